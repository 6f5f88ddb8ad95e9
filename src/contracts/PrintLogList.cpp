#include "contracts/integrity_window.h"
#include "platform/os/print_text.h"
#include "platform/ui/services.h"

namespace tav::contracts {

bool PrintLogList(const std::string& fileName, const std::vector<std::string>& lines) {
  std::string error;
  bool printed;
  {
    tav::ui::WaitCursor busy;
    // The log's columns line up only in a fixed-pitch font.
    printed = tav::os::textPrinter().printText({fileName, "Fixedsys", lines}, error);
  }
  if (!printed)
    tav::ui::message("Loggfila kunne ikke skrives ut.|" + error, "Skriv ut loggfila", tav::ui::Icon::Exclamation);
  return printed;
}

}  // namespace tav::contracts
