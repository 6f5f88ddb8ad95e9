#include "dictionary/globals.h"
#include "framework/procedures.h"
#include "framework/requests.h"
#include "platform/ui/window.h"

namespace tav::framework {

void Placeholder(std::string_view name, std::string_view purpose) {
  // Started in place of a form or a picker, it takes the request as they do
  // and answers "cancelled", so no caller reads a request or an answer left
  // over from before.
  tav::dict::Thr_Request = 0;
  tav::dict::Thr_Response = 0;
  struct Answer {
    ~Answer() { tav::dict::Thr_Response = kCancelled; }
  } answer;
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
