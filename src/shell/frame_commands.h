// The frame's menu and toolbar: every command, its texts, and what it does.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tav::shell {

enum class FrameAction {
  Start,       // the procedure on a new thread; the frame goes on at once
  Call,        // the procedure on the frame's thread; the frame waits for it
  PrintSetup,  // the printer dialog; the choice becomes the current printer
  Exit,        // the frame's own close request
  Cut, Copy, Paste,         // the clipboard action on the focused control
  Tile, Cascade, Arrange,   // the MDI windows
};

struct FrameMenu {
  const char* id;
  const char* text;
  const char* msg;  // status text while highlighted
};

struct FrameCommand {
  const char* parent;     // the menu's id, or kFrameToolbar
  const char* id;         // nullptr: a separator
  const char* text;
  const char* key;        // shortcut
  const char* msg;        // status text while highlighted
  const char* tip;
  const char* icon;
  FrameAction action;
  const char* procedure;  // Start, Call
  size_t stack;           // Start
  bool kaller;            // GLO_KALLER := "Main" right before the start
  bool backHome;          // afterwards the current directory is GLO_PROGRAMPATH again
};

inline constexpr const char* kFrameToolbar = "TOOLBAR1";

// In the order the menu bar shows them.
std::span<const FrameMenu> FrameMenus();
// Menu items (menu by menu, in order) and then the toolbar's buttons.
std::span<const FrameCommand> FrameCommands();
// The command with control id `id`; null when there is none.
const FrameCommand* FindFrameCommand(std::string_view id);

// Every procedure the frame can start, with what it is for (the placeholder
// names it until the procedure is built).
struct FrameProcedure {
  const char* name;
  const char* purpose;
};
std::span<const FrameProcedure> FrameProcedures();

}  // namespace tav::shell
