// What a window's accept loop hands its procedure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tav::ui {

// Keys and mouse actions a control can alert on, or that reach a list or an
// in-place editor.
enum class Key : int {
  None = 0,
  Enter, Esc, Tab, ShiftTab,
  Up, Down, PgUp, PgDn, Home, End, CtrlHome, CtrlEnd,
  Insert, Delete, CtrlEnter,
  MouseLeft2,      // double click
  MouseRight,      // right mouse button
  Apps,            // the context-menu key
  CtrlApostrophe,  // Ctrl+' : the history key of most forms
  CtrlGrave,       // Ctrl with the key left of 1: the history key of the others
  F1,
  Char,            // a typed character; Event::text holds it (UTF-8)
  Backspace,       // the incremental locators take it back
  CtrlH,           // the history key of the forms that use Ctrl+H
  CtrlRight,       // a tree: open the selected row
  CtrlLeft,        // a tree: close the selected row
  MouseLeft,       // a click: into another editable cell of an in-place editor's row (EditKey)
};
const char* keyName(Key k);

enum class Ev {
  // window events (Event::control is empty)
  OpenWindow,   // the first event of every window
  CloseWindow,  // asked to close: close box, program end, post; closes unless cancelClose()
  GainFocus,
  Sized,        // resized; a list's line count is already updated
  Timer,
  User,         // posted by a procedure; Event::code
  Completed,    // the accept-all pass reached its end
  // control events
  Accepted,     // the user committed a value or pressed a button or menu item
  Rejected,     // the value typed does not fit the picture; the variable is unchanged
  Selected,     // the control got the focus
  NewSelection, // list row, tab or drop-list item chosen; Event::row
  ScrollUp, ScrollDown, PageUp, PageDown, ScrollTop, ScrollBottom,
  ScrollDrag,   // the list's thumb was dragged; Event::thumb
  AlertKey,     // an alerted key; Event::key (and text for Key::Char)
  Drag,         // a row of this list was dropped on a list that accepts it;
                // set the value with Window::dropValue() before the next accept
  Drop,         // a row was dropped here; Event::text is the value, dragId the id
  EditKey,      // a key ended input in a list's in-place editor
  EditLeave,    // the in-place editor lost the focus; Event::text names the
                // control that took it (empty: another window)
  Expanded,     // a tree row's box was opened (or Ctrl+Right on a closed row); Event::row
  Contracted,   // a tree row's box was closed (or Ctrl+Left on an open row); Event::row
};
const char* evName(Ev e);

struct Event {
  Ev kind = Ev::User;
  std::string control;  // the control's id; empty for window events
  Key key = Key::None;
  std::string text;     // typed character, drop value, rejected text, control taking the focus
  int row = 0;          // list row (1-based, 0 none) or tab number
  int column = 0;       // list field (1-based) of a click or an in-place edit
  int thumb = 0;        // ScrollDrag: 0..100
  int code = 0;         // User; EditKey MouseLeft: the list field clicked (1-based)
  std::string dragId;   // Drag, Drop: the id that matched

  bool is(Ev k) const { return kind == k; }
  bool is(Ev k, std::string_view id) const { return kind == k && control == id; }
  bool accepted(std::string_view id) const { return is(Ev::Accepted, id); }
};

}  // namespace tav::ui
