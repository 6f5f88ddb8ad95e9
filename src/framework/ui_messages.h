// The dictionary's message boxes on the screen.
//
// Standard warnings and the file layer's "end the program" reach the user
// through tav::dict::Messages(); the program installs this service so they
// become the window layer's message boxes, answered on the screen (or by the
// headless driver in tests) like every other box.
#pragma once

#include "dictionary/messages.h"

namespace tav::framework {

class UiMessages final : public tav::dict::MessageService {
 public:
  int message(const std::string& title, const std::string& text, tav::dict::Icon icon, int buttons,
              int defaultButton) override;
  // Shows the message, asks every procedure thread to close and unwinds the
  // calling thread (ui::halt).
  [[noreturn]] void halt(const std::string& message) override;
};

}  // namespace tav::framework
