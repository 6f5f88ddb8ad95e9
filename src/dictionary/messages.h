// Message boxes as the dictionary layer sees them.
//
// The standard warnings (warnings.h) and the end of the program after an
// unrepairable file failure go through one service, so the window layer can
// show real boxes and tests can answer them. Until the program installs its
// own service, a headless one answers every box with its default button.
#pragma once

#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace tav::dict {

enum class Icon { Information, Exclamation, None };

// Buttons as the message box numbers them; a set of buttons is their sum.
enum Button : int {
  Button_Ok = 1,
  Button_Yes = 2,
  Button_No = 4,
  Button_Retry = 16,
  Button_Cancel = 64,
};

class MessageService {
 public:
  virtual ~MessageService() = default;
  // Shows a box and returns the button pressed. `text` may hold "|" for a
  // new line; the service renders it.
  virtual int message(const std::string& title, const std::string& text, Icon icon, int buttons,
                      int defaultButton) = 0;
  // Shows `message` and ends the program. Never returns.
  [[noreturn]] virtual void halt(const std::string& message) = 0;
};

// The service in force; never null.
MessageService& Messages();
// Installs `service` (owned by the caller, alive until replaced); nullptr puts
// the headless default back.
void SetMessageService(MessageService* service);

// Thrown by HeadlessMessages::halt: the program would end here. Tests catch
// it; a program running headless lets it end the process.
struct ProgramHalted : std::runtime_error {
  explicit ProgramHalted(const std::string& m) : std::runtime_error(m) {}
};

// Records every box and answers from a script. Safe across threads.
class HeadlessMessages : public MessageService {
 public:
  struct Shown {
    std::string title, text;
    Icon icon;
    int buttons, defaultButton, answer;
  };

  // The next box gets `button`; with the script empty a box gets its default.
  void answer(int button);
  std::vector<Shown> shown() const;
  std::vector<std::string> halts() const;
  void reset();

  int message(const std::string& title, const std::string& text, Icon icon, int buttons,
              int defaultButton) override;
  [[noreturn]] void halt(const std::string& message) override;

 private:
  mutable std::mutex m_;
  std::deque<int> script_;
  std::vector<Shown> shown_;
  std::vector<std::string> halts_;
};

}  // namespace tav::dict
