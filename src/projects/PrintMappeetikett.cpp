#include <filesystem>
#include <string>
#include <system_error>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/procedures.h"
#include "platform/os/paths.h"
#include "platform/store/error.h"
#include "projects/projects.h"

namespace tav::projects {

using namespace tav::dict;

// The label printer stands in for the report printer while the label is
// printed; the report may have moved the current directory.
void PrintMappeetikett() {
  RAP.clear();
  RAP.RAPPORT = "Mappeetikett (Dymo)";
  RAP.get(RAP.RAPPORTKEY);
  if (tav::store::errorCode() != tav::store::NoError) return;
  const std::string saved = GLO_PRINTERDEVICE.clip();
  GLO_PRINTERDEVICE = GLO_PRINTERDEVICE_ETIKETT.clip();
  tav::framework::CallProcedure("RunRapport");
  std::error_code ignored;
  std::filesystem::current_path(tav::os::nativePath(GLO_PROGRAMPATH.clip()), ignored);
  GLO_PRINTERDEVICE = saved;
}

}  // namespace tav::projects
