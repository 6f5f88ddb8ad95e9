#include <string>

#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/procedures.h"
#include "platform/ini/ini.h"
#include "platform/os/paths.h"
#include "platform/store/error.h"

namespace tav::contracts {

using namespace tav::dict;

namespace {
// What GetIni answers for a key the file does not have.
constexpr const char* kAbsent = "\x01";
}  // namespace

void RunAttestasjon(int bilagNr) {
  // "Tavrikrp.ini" named without a directory is the program directory's.
  const std::string local = tav::os::nativePath(GLO_PROGRAMPATH.clip() + "\\Tavrikrp.ini");
  const std::string rapport = tav::ini::GetIni("RAPPORT", "PostAnvRapp", kAbsent, local);
  // A file without the key leaves the user's own choice as it is.
  if (rapport != kAbsent) GLO_POSTERINGSANVRAPPORT = rapport;
  tav::ini::PutIni("Variables", "Rpt:Bilag_Nr", std::to_string(bilagNr),
                   tav::os::nativePath(GLO_TEMPPATH.clip() + "\\Tavrikrp.ini"));
  RAP.clear();
  RAP.RAPPORT = GLO_POSTERINGSANVRAPPORT.clip();
  RAP.get(RAP.RAPPORTKEY);
  if (tav::store::errorCode() != tav::store::NoError) return;
  // The posting instruction has a printer of its own, for this one print.
  const std::string printer = GLO_PRINTERDEVICE.clip();
  GLO_PRINTERDEVICE = GLO_PRINTERDEVICE_ANVISNING.clip();
  tav::framework::CallProcedure("RunRapport");
  GLO_PRINTERDEVICE = printer;
}

}  // namespace tav::contracts
