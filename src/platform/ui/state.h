// Snapshots of windows, and the messages between a procedure and a backend.
//
// The procedure thread owns its window model; a backend (the Qt screen, the
// headless test driver) only ever sees copies of these plain structures,
// sent when the procedure displays, and answers with Input messages posted
// to the procedure's mailbox. Nothing here refers to a toolkit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/thread/thread.h"
#include "platform/ui/event.h"

namespace tav::ui {

using WindowHandle = uint64_t;  // 0 is no window; never reused

enum class Kind {
  Window,     // the window's own root container
  Prompt,     // a label; followed by an input control, the two form one form row
  String,     // display-only text (literal or bound)
  Entry,      // one-line input with a picture
  Memo,       // multi-line text
  Check,
  Option,     // a group of radios sharing one variable
  Radio,
  Button,
  List,
  DropList,   // choose one of the items
  Combo,      // type or choose
  Spin,       // a whole number typed or stepped with arrows, within its range
  Sheet,      // tabs; children are Tab
  Tab,
  Group,      // a titled box
  Image,
  Region,     // an area without contents of its own
  Panel,      // a plain box
  Row,        // children side by side (button rows and the like)
  Menu,       // in the window's menu bar (or a sub-menu)
  Item,       // menu item
  Separator,  // in a menu
  Toolbar,
  Progress,   // a bar over 0..100: its value is the percentage shown
};
const char* kindName(Kind k);
// Controls whose value the user edits and the accept-all pass visits.
bool takesInput(Kind k);
// Controls that hold other controls.
bool isContainer(Kind k);

// ---- lists ------------------------------------------------------------------

enum class Align { Left, Center, Right };

// One field of a list row: a value the list carries and (unless hidden) shows.
struct Field {
  std::string heading;
  int width = 10;           // characters: a format's width in dialog units over four
  Align align = Align::Left;
  std::string picture;      // how the procedure formatted the text, and how an in-place editor parses it
  bool hidden = false;      // carried in the row, never shown
};

// A column shows one or more fields: stacked on lines, side by side within a line.
struct Column {
  std::string group;                    // heading over a group of columns (consecutive columns with the same group)
  std::vector<std::vector<int>> lines;  // field indexes (0-based) per line
};

// Consecutive columns shown side by side within a narrower width, moved
// sideways by a scroll bar of their own; the list's other columns stay put.
struct ScrolledGroup {
  int first = 0;  // 0-based column
  int count = 1;  // columns
  int width = 0;  // characters shown, as a field's width counts them
};

struct ListFormat {
  std::vector<Field> fields;
  std::vector<Column> columns;
  std::vector<ScrolledGroup> scrolled;

  ListFormat& add(Field f);      // in a new column
  ListFormat& below(Field f);    // on a new line of the last column
  ListFormat& beside(Field f);   // after the last field of the last column's last line
  ListFormat& hidden(Field f);   // in the row only
  ListFormat& group(std::string heading, int columns);  // heading over the last `columns` columns
  // The last `columns` columns shown within `width` characters, with a
  // horizontal scroll bar of their own (one column: a text that scrolls).
  ListFormat& scroll(int columns, int width);
  // The scrolled group holding column `column` (0-based), or null.
  const ScrolledGroup* scrolledGroup(int column) const;
  // The fields shown, in reading order (column by column, line by line).
  std::vector<int> shownFields() const;
  // The most lines any column has (a row's height in text lines).
  int rowLines() const;
};

// How the columns of a scrolled group show when scrolled `offset` into
// their full widths (any unit: characters, pixels): per column the width
// shown and how much of its start lies out of sight to the left. The shown
// widths add up to `shown`, or to the whole when that is narrower.
struct ColumnSpan {
  int shown = 0;
  int cut = 0;
  bool operator==(const ColumnSpan&) const = default;
};
std::vector<ColumnSpan> scrolledSpans(const std::vector<int>& widths, int shown, int offset);
// How far such a group scrolls: its columns' whole width beyond `shown`.
int scrolledRange(const std::vector<int>& widths, int shown);

constexpr int32_t kDefaultColor = -1;
constexpr int32_t rgb(int r, int g, int b) { return (r << 16) | (g << 8) | b; }
// A colour written the old way, 0x00BBGGRR (red 0xFF, green 0x8000,
// yellow 0xFFFF), taken as written; -1 (the default colour) stays -1.
constexpr int32_t bgr(int32_t bbggrr) {
  return bbggrr < 0 ? kDefaultColor : rgb(bbggrr & 0xFF, (bbggrr >> 8) & 0xFF, (bbggrr >> 16) & 0xFF);
}

struct Cell {
  std::string text;  // as shown
  int32_t fg = kDefaultColor, bg = kDefaultColor;
  int32_t selFg = kDefaultColor, selBg = kDefaultColor;
  int icon = 0;      // 1-based into ListState::icons; 0 none
  int style = 0;     // 1-based into ListState::styles; 0 the list's own
};
using Row = std::vector<Cell>;  // one cell per field of the format

struct CellStyle {
  std::string font;
  int size = 0;  // points; 0 the list's own
  bool bold = false;
  int32_t fg = kDefaultColor, bg = kDefaultColor;
  int32_t selFg = kDefaultColor, selBg = kDefaultColor;
};

// An in-place editor over one cell.
struct CellEdit {
  int row = 0;    // 1-based; 0 = not editing
  int field = 0;  // 1-based field of the format
  std::string value;
  std::string picture;
  bool upper = false;
  int maxChars = 0;  // the most characters the user may type or paste; 0 no limit
  // The row's fields the editor may stand in (1-based): a click into one of
  // them moves it there (EditKey MouseLeft), the row still in editing.
  std::vector<int> cells;
};

struct ListState {
  ListFormat format;
  std::vector<Row> rows;  // the page the procedure holds
  uint64_t page = 0;      // which page that is: a new number each time the rows are sent
  int selected = 0;       // 1-based; 0 none
  int items = 10;         // lines the control shows: the screen reports it, the design height until then
  bool imm = false;       // every move key reaches the procedure as a scroll event (page-loaded lists)
  int thumb = 0;          // 0..100
  bool scrollbar = true;  // vertical scroll bar shown
  std::vector<std::string> dragIds, dropIds;
  std::vector<std::string> icons;
  std::vector<CellStyle> styles;
  CellEdit edit;
  // A tree holds all its rows (never a page) and one level per row: 0 the
  // root, 1 below it and so on. A negative level is a closed row with rows
  // under it (shown with a box to open it); a row followed by deeper rows
  // is open (its box closes it).
  bool tree = false;
  std::vector<int> levels;
};

// The box in front of tree row `row` (1-based) of `levels`: closed, open,
// or none for a row with nothing under it (and a row out of range).
enum class TreeBox { None, Closed, Open };
TreeBox treeBox(const std::vector<int>& levels, int row);

// One row of a tree as a procedure builds it.
struct TreeRow {
  int level = 0;  // see ListState::levels
  Row cells;
};

// ---- controls and windows ---------------------------------------------------

struct ControlState {
  std::string id;
  Kind kind = Kind::String;
  std::string parent;  // empty: the window's root
  std::string text;    // caption, prompt, button text, tab title, literal string, menu text
  std::string value;   // what an input or bound string shows; check: its true or false value;
                       // option: the chosen radio's value; drop list: the chosen item's value
  std::string tip, icon, picture;
  std::string shortcut;  // "Ctrl+X", "Alt+X"
  std::string msg;       // status-bar text while highlighted or focused
  int width = 0;         // characters; 0 from the picture or the contents
  int height = 0;        // lines (memo, list design height)
  int x = -1, y = -1, w = -1, h = -1;  // position hint in dialog units; layouts may ignore x, y
  bool hidden = false, disabled = false, required = false;
  // Hidden, it keeps its room: nothing beside or below it moves when the
  // procedure hides or shows it (under the mouse, between two clicks).
  bool keepSpace = false;
  // In a row: stands under field `underField` (1-based) of list `underList`,
  // ending where that column ends (a sum under its column); 0 none.
  std::string underList;
  int underField = 0;
  bool upper = false, password = false, readOnly = false, isDefault = false;
  // Entry, combo, memo: what it shows was typed, and the procedure did not
  // take it (its act was stopped); leaving the control hands it over again.
  bool owed = false;
  // Entry, combo, memo: the most characters the user may type or paste (a
  // text picture's size, or what the variable holds when that is less); 0
  // no limit. A number, date or pattern picture refuses what it cannot hold.
  int maxChars = 0;
  int32_t fontColor = kDefaultColor, backColor = kDefaultColor;
  std::string font;      // typeface; empty the window's
  int fontSize = 0;      // points; 0 the window's
  bool bold = false;
  int low = 0, high = 0;  // spin: the range
  bool link = false;  // button: shown as a link (hand pointer, purple while the pointer is on it)
  std::string trueValue = "1", falseValue = "0";  // check
  std::string radioValue;                         // radio
  std::vector<std::string> items, itemValues;     // drop list, combo (a tab in an item: its columns)
  int choice = 0;                                 // sheet: the tab shown (1-based)
  std::vector<Key> alerts;
  bool alertChars = false;  // typed characters reach the procedure as Key::Char
  ListState list;           // kind List only
};

// A drop list's or combo's choice `i` (0-based) as its closed box shows
// it: the first column of its text ("BM" of "BM\tByggemøte").
std::string choiceText(const ControlState& c, size_t i);
// Whether a combo's choices carry values of their own (codes beside their
// names): it then hands over the value of the choice its text names.
bool comboHasValues(const ControlState& c);
// The choice (0-based) whose closed-box text a combo's text is, letter
// case ignored; -1 none.
int comboChoice(const ControlState& c, std::string_view text);
// What a combo hands over for the text it shows: the value of the choice
// that text names when its choices carry values, else the text itself.
std::string comboValue(const ControlState& c, std::string_view text);
// What a combo shows for its value: the closed-box text of the choice with
// that value when its choices carry values, else the value itself.
std::string comboText(const ControlState& c, std::string_view value);

enum class WindowKind { Mdi, Modal, Frame };

struct WindowState {
  std::string caption, help, icon;
  WindowKind kind = WindowKind::Mdi;
  std::string positionKey;  // windows with the same key reopen where the first was placed
  int timer = 0;            // hundredths of a second; 0 none
  std::vector<int> statusWidths;
  std::vector<std::string> statusTexts;
  bool resizable = true;
  int w = -1, h = -1;       // size hint in dialog units
};

// What a procedure sends: the whole window at open, then what changed.
struct Update {
  std::optional<WindowState> window;
  std::vector<ControlState> controls;  // new or changed controls, whole, parents before children
  std::string focus;                   // give this control the focus
  uint64_t seq = 0;                    // counts the window's updates, the opening's 1
  bool empty() const { return !window && controls.empty() && focus.empty(); }
};

// What a backend posts to a window's thread: an event, with the state the
// user left behind, which reaches the model (and the bound variables) before
// the procedure sees the event.
struct Input {
  Event ev;
  std::optional<std::string> value;  // the control's (or in-place editor's) value
  int items = -1;                    // list: lines it shows now
  bool silent = false;               // state only, no event
  WindowHandle dropWindow = 0;       // Drag: where the row went
  uint64_t page = 0;                 // a list's row: on the page with this number (0: the page now)
  std::string dropControl;
  // What the user saw when acting: the seq of the window's last update the
  // screen had shown (0: not the user's, never held back).
  uint64_t shown = 0;
  // The screen's count of what it has posted to this window, so it knows
  // when the procedure has answered it (Backend::waiting); 0 not counted.
  uint64_t number = 0;
};

// ---- services ---------------------------------------------------------------

enum class Icon { None, Information, Question, Exclamation, Hand };

// Message-box buttons, summed to choose several; the answer is one of them.
namespace Button {
constexpr int Ok = 1, Yes = 2, No = 4, Abort = 8, Retry = 16, Ignore = 32, Cancel = 64, Help = 128;
}

// A question a procedure waits on: the backend answers through ui::answer().
struct Request {
  enum Type { Message, Popup, OpenFile, SaveFile, Directory, Printer, Clipboard, Calendar } type = Message;
  uint64_t id = 0;
  ThreadId thread = 0;
  WindowHandle window = 0;  // the asking thread's top window; 0 none
  std::string title;
  std::string text;         // message (with '|' line breaks) or popup menu
  Icon icon = Icon::None;
  int buttons = Button::Ok;           // standard buttons, summed
  int defaultButton = 0;              // a button value, or a 1-based index of `custom`
  int escapeButton = 0;               // the same for what Esc and the close box answer; 0 escapeAnswer()'s rule
  std::vector<std::string> custom;    // own button texts; the answer is their 1-based index
  std::string path, filter;           // dialogs: starting path, file patterns
  int32_t date = 0;                   // calendar: the day number it opens on (0 today)

  std::vector<std::string> lines() const;  // text split at '|'
  // The answer when the user dismisses the box (Esc, close box): its own
  // escape button when it names one; else Cancel, No, OK, Abort or Ignore,
  // the first it has; the last of its own buttons.
  int escapeAnswer() const;
};

struct Answer {
  uint64_t request = 0;
  int result = 0;    // button, popup item (0 none), 1 chosen / 0 cancelled for dialogs
  std::string text;  // dialogs: the path or printer; clipboard: its text
  int32_t date = 0;  // calendar: the day number picked
};

// Things a procedure tells the screen without waiting.
struct Notice {
  enum Type {
    Beep,
    WaitCursor,
    HoldInput,
    DropHeld,
    SetClipboard,
    ClipboardAction,
    FrameStatus,
    Halt,
    ArrangeWindows,
    LockWait
  } type = Beep;
  ThreadId thread = 0;
  int n = 0;          // WaitCursor: 1 on, 0 off; HoldInput (the thread's windows drop input): 1 hold, 0 release;
                      // ClipboardAction: 1 cut, 2 copy, 3 paste; FrameStatus: zone;
                      // ArrangeWindows: 1 tile, 2 cascade, 3 arrange icons;
                      // LockWait (the thread waits out another station's lock, in steps): 1 a wait's first
                      // step begins, 2 a later step begins, 0 a step ended
  std::string text;
};

// A popup menu string parsed: items separated by '|', "-" a separator, a
// leading '~' greys an item. Items are numbered from 1, separators not counted.
struct PopupItem {
  std::string text;  // without '~' (the '&' mnemonic kept)
  bool grey = false;
  bool separator = false;
  int number = 0;    // 0 for separators
};
std::vector<PopupItem> parsePopup(std::string_view menu);

}  // namespace tav::ui
