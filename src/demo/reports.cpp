// The report headers' organisation: the data set's settings, as the
// catalogue's settings tab keeps them.
#include "demo/generator.h"
#include "platform/ini/ini.h"

namespace tav::demo {

void WriteReportSettings(const std::string& dataDirectory) {
  const std::string ini = dataDirectory + "/Tavrik.ini";
  if (!tav::ini::PutIni("RAPPORT", "Organisasjon", "Eiendomsetaten", ini) ||
      !tav::ini::PutIni("RAPPORT", "Postnr", "0150", ini))
    throw Failure{"cannot write \"" + ini + "\""};
}

}  // namespace tav::demo
