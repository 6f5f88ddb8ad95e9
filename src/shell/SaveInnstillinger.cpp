/*
 * Writes the data set's name to the user's ini file, then every setting in the table to the user's
 * or the data set's file, as its row says.
 */
#include "dictionary/files.h"
#include "dictionary/shared.h"
#include "platform/ini/ini.h"
#include "shell/settings.h"
#include "shell/settings_table.h"

namespace tav::shell {

void SaveInnstillinger() {
  using namespace detail;
  const std::string user = UserIniPath();
  const std::string dataSet = DataSetIniPath();
  tav::ini::PutIni("Datasett", "Datasett_navn", tav::dict::DatasettInForce().DATASETT_NAVN.clip(), user);
  for (const SettingKey& k : SettingKeys())
    tav::ini::PutIni(k.section, k.key, k.save(), k.file == IniFile::User ? user : dataSet);
}

}  // namespace tav::shell
