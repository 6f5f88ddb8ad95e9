// Services a procedure calls outside its window's loop.
//
// The blocking ones (message, popup, dialogs, reading the clipboard) send a
// request to the backend and wait on the calling thread's mailbox for the
// answer; the thread's window events stay queued meanwhile, and windows of
// other threads go on working. Before waiting they display what changed in
// the thread's windows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/state.h"

namespace tav::ui {

// A message box. `text` breaks lines at '|'. `buttons` is a sum of Button
// values; the answer is the button pressed. `defaultButton` 0 means the first.
int message(std::string_view text, std::string_view title = {}, Icon icon = Icon::None,
            int buttons = Button::Ok, int defaultButton = 0);
// A message box with its own buttons ("Ja|Nei"); the answer is the 1-based
// number of the button pressed.
int message(std::string_view text, std::string_view title, Icon icon, std::string_view buttons,
            int defaultButton = 1);
// The same, asked only while `moot` is false: looked at a few times a second
// while the box is up, and once it is true the box goes by itself, with
// the answer 0 (unless the user answered first). Esc and the box's close
// box answer `escapeButton`.
int messageUnless(std::string_view text, std::string_view title, Icon icon, std::string_view buttons,
                  int defaultButton, int escapeButton, const std::function<bool()>& moot);

// A popup menu at the mouse (see parsePopup). Returns the number of the item
// chosen, 0 when the menu was dismissed.
int popup(std::string_view menu);

enum class FileMode { Open, Save, Directory };
// A file or directory dialog starting at `path`; on true `path` holds the
// choice. `filter` is "Text|*.txt|All|*.*".
bool fileDialog(std::string_view title, std::string& path, std::string_view filter = {},
                FileMode mode = FileMode::Open);
// The printer dialog; on true `printer` names the printer chosen.
bool printerDialog(std::string_view title, std::string& printer);

// The calendar titled `title` ("Velg en dato"), opened on day number `date`
// (today when 0). The day picked; nullopt when the user closed it without.
std::optional<int32_t> calendar(std::string_view title, int32_t date);

void beep();
// What the user did in the calling thread's windows while it worked, and
// the screen still holds for it, is dropped, heard: it was meant for an
// outcome that did not come (an exit that was refused).
void dropHeldInput();
// The wait cursor over the program while at least one is alive on any thread.
//
// What the user does meanwhile in the calling thread's windows waits in the
// thread's mailbox and is acted on when the wait is over, as typing ahead
// during a moment's work should be. A wait of another program that may
// last minutes (an office conversion) is made with `Input::Dropped`: while
// it lasts the thread's windows take no input at all, and a click or key
// made on them is dropped, never acted on afterwards, when it would no
// longer mean what the user meant by it. Windows of other threads work on.
class WaitCursor {
 public:
  enum class Input { Queued, Dropped };
  explicit WaitCursor(Input input = Input::Queued);
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool dropped_;
};

std::string clipboard();
void setClipboard(std::string_view text);
enum class ClipAction { Cut = 1, Copy = 2, Paste = 3 };
// The clipboard action on the control that has the focus (the Edit menu).
void clipboardAction(ClipAction a);

// Text in a zone (1-based) of the application frame's status bar.
void frameStatus(int zone, std::string_view text);

// Arranges the frame's MDI windows (the Window menu).
enum class Arrange { Tile = 1, Cascade = 2, Icons = 3 };
void arrangeWindows(Arrange a);

// Ends the program: shows `text` (when not empty) and waits for OK, asks
// every procedure thread to close its windows, and unwinds the calling
// thread with thread::Halted.
[[noreturn]] void halt(std::string_view text = {});
// Whether halt() has ended the program in this run (a program ended so
// did not do its work: its process exits with a failure status).
bool halted();

}  // namespace tav::ui
