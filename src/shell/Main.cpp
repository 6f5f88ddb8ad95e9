#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/procedures.h"
#include "platform/os/paths.h"
#include "platform/os/printer.h"
#include "platform/os/work_paths.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"
#include "platform/thread/thread.h"
#include "platform/ui/backend.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "shell/frame.h"
#include "shell/frame_commands.h"
#include "shell/windows.h"

namespace tav::shell {
namespace {

using namespace tav::dict;
using tav::framework::CallProcedure;
using tav::framework::StartProcedure;
using ui::Ev;

// The frame's own event: refresh the title once a resize has been handled.
constexpr int kRefreshTitle = 1;
// The browses the overdue check asks for.
constexpr size_t kBrowseStack = 25000;
// How long a halt (another window's "Disk Error") lets the other procedures
// close their windows and files before the program ends anyway.
constexpr std::chrono::seconds kHaltWait{30};

// False when the title could not read its assignment (another station's
// lock) and should be asked again.
bool UpdateFrameTitle(ui::Window& w) {
  bool complete = true;
  w.caption(FrameTitle(&complete));
  w.display();
  return complete;
}

void build(ui::Window& w) {
  w.frame().help("Hovedmeny").icon("Tavrik.ico");
  // Zone 1 takes the menu items' status texts and the rest of the width;
  // zone 3 the date, zone 4 the time of day.
  w.status({0, 60, 40, 40});
  for (const FrameMenu& m : FrameMenus()) {
    ui::Control& menu = w.menu(m.id, m.text);
    if (*m.msg) menu.msg(m.msg);
    for (const FrameCommand& c : FrameCommands()) {
      if (std::string_view(c.parent) != m.id) continue;
      if (!c.id) {
        menu.separator();
        continue;
      }
      ui::Control& item = menu.item(c.id, c.text);
      if (*c.key) item.shortcut(c.key);
      if (*c.msg) item.msg(c.msg);
    }
  }
  ui::Control& bar = w.toolbar(kFrameToolbar);
  for (const FrameCommand& c : FrameCommands()) {
    if (std::string_view(c.parent) != kFrameToolbar) continue;
    ui::Control& b = bar.button(c.id, c.text);
    if (*c.tip) b.tip(c.tip);
    if (*c.icon) b.icon(c.icon);
    if (*c.key) b.shortcut(c.key);
  }
}

void printSetup() {
  std::string printer = tav::os::currentPrinterName();
  if (ui::printerDialog("Print Setup", printer))
    tav::os::setCurrentPrinterProvider([printer] { return printer; });
}

void run(const FrameCommand& c, ui::Window& w) {
  switch (c.action) {
    case FrameAction::Start:
      // The browse tests and clears the tag at its start.
      if (c.kaller) GLO_KALLER = "Main";
      StartProcedure(c.procedure, c.stack);
      if (c.backHome) {
        std::error_code ignored;
        std::filesystem::current_path(tav::os::nativePath(GLO_PROGRAMPATH.clip()), ignored);
      }
      break;
    case FrameAction::Call:
      CallProcedure(c.procedure);
      // The data-set browse may have put another data set in force.
      UpdateFrameTitle(w);
      break;
    case FrameAction::PrintSetup: printSetup(); break;
    case FrameAction::Exit: w.post(Ev::CloseWindow); break;
    case FrameAction::Cut: ui::clipboardAction(ui::ClipAction::Cut); break;
    case FrameAction::Copy: ui::clipboardAction(ui::ClipAction::Copy); break;
    case FrameAction::Paste: ui::clipboardAction(ui::ClipAction::Paste); break;
    case FrameAction::Tile: ui::arrangeWindows(ui::Arrange::Tile); break;
    case FrameAction::Cascade: ui::arrangeWindows(ui::Arrange::Cascade); break;
    case FrameAction::Arrange: ui::arrangeWindows(ui::Arrange::Icons); break;
  }
}

std::string timeOfDay() { return tav::formatPicture("@t04", tav::Clock()); }
std::string today() { return tav::formatPicture("@d05.", tav::Today()); }

// What a procedure the exit waits on is called on screen.
std::string procedureName(ThreadId id) {
  std::string name = ui::threadCaption(id);
  if (name.empty()) name = tav::thread::name(id);
  if (name.empty()) name = "prosedyre " + std::to_string(id);
  return name;
}

// The question about procedures that neither end nor wait for anybody:
// each named, and each window of theirs that holds what its user typed
// (a form on a new record or a change) named once more, for it goes too.
std::string StuckQuestion(const std::vector<ThreadId>& stuck) {
  std::string names;
  for (size_t i = 0; i < stuck.size(); ++i)
    names += std::string(i == 0 ? "" : i + 1 == stuck.size() ? " og " : ", ") + "«" + procedureName(stuck[i]) + "»";
  const bool one = stuck.size() == 1;
  std::string text = names + (one ? " er ikke ferdig" : " er ikke ferdige") + " og venter ikke på svar." +
                     "|Vil du vente på " + (one ? "den" : "dem") + ", eller avslutte programmet nå?" +
                     "|Det som ikke er lagret der, går tapt om du avslutter.";
  for (ThreadId id : stuck)
    for (const std::string& window : UnsavedInput::heldBy(id))
      text += "|«" + window + "»: det som er skrevet der, går tapt.";
  return text;
}

// The exit: every other procedure is asked to close its windows, and the
// program ends only when they all have. One whose window stays (its user
// kept it, or its new record's number could not be given back) stops the
// exit; one that waits for its user (a closing question) or waits out
// another station's lock is waited for as long as it takes, and so is
// everybody else meanwhile: the status bar says whom the frame waits on.
// Only when nothing is left but procedures that neither end nor wait for
// anybody are they named, and the user chooses whether to wait on or to
// end the program over them; the question goes by itself once one of them
// ends, refuses or waits again (or another procedure starts), and the exit
// goes on from there. The frame's clock goes on meanwhile.
bool CloseProcedures(ui::Window& w, std::chrono::milliseconds patience) {
  struct ClearStatus {
    ui::Window& w;
    ~ClearStatus() {
      try {
        w.statusText(1, "");
        w.display();
      } catch (...) {
      }
    }
  } clear{w};
  auto names = [](const std::vector<ThreadId>& ids) {
    std::string s;
    for (ThreadId id : ids) s += (s.empty() ? "" : ", ") + procedureName(id);
    return s;
  };
  const auto tick = [&w] {
    w.statusText(4, timeOfDay());
    w.display();
  };
  tav::thread::CloseRound round;
  for (;;) {
    const tav::thread::Closing c = round.wait(patience, [&](const std::vector<ThreadId>& left) {
      if (!left.empty()) w.statusText(1, "Avslutter – venter på: " + names(left));
      tick();
    });
    if (!c.refused.empty()) {
      // A close box or Exit made while the round ran was for this exit.
      ui::dropHeldInput();
      return false;
    }
    if (c.left.empty()) return true;
    constexpr int kWait = 1, kEnd = 2;
    const int choice = ui::messageUnless(StuckQuestion(c.working), "Avslutt", ui::Icon::Question, "&Vent|&Avslutt",
                                         kWait, kWait, [&] {
                                           tick();
                                           const tav::thread::Closing now = round.look();
                                           return !now.refused.empty() || !now.onlyWorking();
                                         });
    if (choice == kEnd) return true;
  }
}

}  // namespace

bool EndProcedures() {
  const bool left = !tav::thread::closeAll(std::chrono::seconds(2)).empty();
  tav::os::removeWorkLeft();
  return left;
}

void Main() {
  const StartupOptions options = StartupOptionsInForce();
  MainState state;
  StartupHooks hooks;
  hooks.browseDatasett = BrowseDatasett;
  hooks.loginDialog = LoginDialog;
  hooks.beep = [] { ui::beep(); };
  const StartupResult start = RunStartup(state, options, hooks);
  if (start.end == StartupEnd::Halt) ui::halt(start.message);
  if (start.end == StartupEnd::Ended) return;

  ui::Window w("Fenvald");
  build(w);
  if (w.timer() < 1 || w.timer() > 100) w.timer(100);
  w.statusText(3, today());
  w.statusText(4, timeOfDay());

  std::optional<std::string> shown;  // the project number the title shows
  while (auto ev = w.accept()) {
    // A project chosen on another thread reaches the title at the next
    // event, at the latest at the next tick.
    const std::string current = GLO_OPPDRAG_NR.clip();
    if (current != shown) {
      shown = current;
      if (!UpdateFrameTitle(w)) shown.reset();  // asked again at the next event
    }
    switch (ev->kind) {
      case Ev::OpenWindow:
        UpdateFrameTitle(w);
        // The overdue check's Yes answers, the alert browse first.
        for (const std::string& name : start.browses) StartProcedure(name, kBrowseStack);
        break;
      case Ev::GainFocus:
        UpdateFrameTitle(w);
        w.statusText(3, today());
        break;
      case Ev::Timer:
        w.statusText(4, timeOfDay());
        break;
      case Ev::Sized:
        w.post(Ev::User, {}, kRefreshTitle);
        break;
      case Ev::User:
        if (ev->code == kRefreshTitle) UpdateFrameTitle(w);
        break;
      case Ev::Rejected:
        w.refuseInput(ev->control);
        break;
      case Ev::Accepted:
        if (const FrameCommand* c = FindFrameCommand(ev->control)) run(*c, w);
        break;
      case Ev::CloseWindow:
        // The other procedures close their own windows and files first, so
        // what they leave in the settings globals is what gets saved. A
        // halt ends the program whatever they answer.
        if (tav::ui::halted()) {
          tav::thread::closeAll(kHaltWait);
        } else if (!CloseProcedures(w, options.exitPatience)) {
          w.cancelClose();
          break;
        }
        CloseMain(state);
        break;
      default:
        break;
    }
  }
  CloseMain(state);  // saves nothing twice: the first call cleared the files-opened flag
}

}  // namespace tav::shell
