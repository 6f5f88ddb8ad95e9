/*
 * Asks for a file to save to and tests whether it can be written, telling the user why if not.
 * `file` takes the new name before the test, so it is changed even when a refused test gives
 * false; a cancelled dialog leaves it as it was.
 */
#include <string>

#include "platform/os/paths.h"
#include "platform/ui/services.h"
#include "reports/exports.h"
#include "reports/file_access.h"

namespace tav::reports {

bool ChooseOutputFile(std::string_view filter, Str<200>& file) {
  std::string chosen = tav::os::nativePath(file.clip());
  if (!ui::fileDialog("Velg file", chosen, filter, ui::FileMode::Save)) return false;
  file = chosen;
  // Read back from the field, so the name tested is the one the caller gets.
  const std::string name = file.clip();
  const FileAccess t = TestOutputFile(name);
  switch (t.access) {
    case Access::Ok: return true;
    case Access::Denied:
      ui::message("Ingen tilgang til " + name + "!|Fila kan allerede være åpen. ", "Advarsel!", ui::Icon::Exclamation);
      return false;
    case Access::Error:
      ui::message("Ingen tilgang til " + name + "!|Feil: " + t.error, "Advarsel!", ui::Icon::Exclamation);
      return false;
  }
  return false;
}

}  // namespace tav::reports
