#include "platform/ini/ini.h"
#include "shell/settings.h"
#include "shell/settings_table.h"

namespace tav::shell {

void LoadInnstillinger() {
  using namespace detail;
  // Both names are taken once: the data set in force when the load starts
  // decides which data set's file is read.
  const std::string user = UserIniPath();
  const std::string dataSet = DataSetIniPath();
  for (const SettingKey& k : SettingKeys())
    k.load(tav::ini::GetIni(k.section, k.key, "", k.file == IniFile::User ? user : dataSet));
}

}  // namespace tav::shell
