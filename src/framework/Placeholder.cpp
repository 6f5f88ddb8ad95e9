#include "framework/procedures.h"
#include "platform/ui/window.h"

namespace tav::framework {

void Placeholder(std::string_view name, std::string_view purpose) {
  ui::Window w{std::string(name)};
  w.icon("Tavrik.ico");
  w.string("PLACEHOLDER", std::string(name) + ": kommer");
  w.string("PURPOSE", std::string(purpose));
  w.row().button("CLOSEBUTTON", "&Lukk").defaultButton();
  while (auto ev = w.accept()) {
    if (ev->accepted("CLOSEBUTTON")) w.close();
  }
}

}  // namespace tav::framework
