#include "framework/procedures.h"
#include "platform/ui/services.h"

namespace tav::framework {

namespace ui = tav::ui;

// No help file comes with the program, so the help buttons and the help
// menu say that plainly instead of opening an empty window.
void ShowHelp() { ui::message(kNoHelpText, kNoHelpTitle, ui::Icon::Information); }

}  // namespace tav::framework
