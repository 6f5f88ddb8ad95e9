/*
 * Turns the plain window structures into answers that procedures and backends can share: tree
 * boxes, printable names, combo texts and values, list layouts, scroll geometry and parsed menus.
 * A ListFormat is built by chained calls that act on its last columns, so their order decides the
 * layout; fields and columns are separate lists, joined by the field indexes each column holds.
 * The remaining functions compute their result from their arguments alone and keep no state
 * between calls.
 */
#include "platform/ui/state.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/text/types.h"

namespace tav::ui {

// Rows are 1-based and the vector 0-based, so levels[row] is the row after this one. With levels
// {0, -1, 1}, row 1 is Open (1 is deeper than 0), row 2 is Closed by its sign, and row 3, the
// last, is None.
TreeBox treeBox(const std::vector<int>& levels, int row) {
  if (row < 1 || row > static_cast<int>(levels.size())) return TreeBox::None;
  const int level = levels[row - 1];
  if (level < 0) return TreeBox::Closed;
  // The next row may itself be closed and so negative; its absolute value is its depth.
  if (row < static_cast<int>(levels.size()) && std::abs(levels[row]) > level) return TreeBox::Open;
  return TreeBox::None;
}

// The switch has no default, so a compiler that warns of unhandled enumerators can point out a key
// added without a name. The names are string literals and stay valid for the whole run.
const char* keyName(Key k) {
  switch (k) {
    case Key::None: return "None";
    case Key::Enter: return "Enter";
    case Key::Esc: return "Esc";
    case Key::Tab: return "Tab";
    case Key::ShiftTab: return "ShiftTab";
    case Key::Up: return "Up";
    case Key::Down: return "Down";
    case Key::PgUp: return "PgUp";
    case Key::PgDn: return "PgDn";
    case Key::Home: return "Home";
    case Key::End: return "End";
    case Key::CtrlHome: return "CtrlHome";
    case Key::CtrlEnd: return "CtrlEnd";
    case Key::Insert: return "Insert";
    case Key::Delete: return "Delete";
    case Key::CtrlEnter: return "CtrlEnter";
    case Key::MouseLeft2: return "MouseLeft2";
    case Key::MouseLeft: return "MouseLeft";
    case Key::MouseRight: return "MouseRight";
    case Key::Apps: return "Apps";
    case Key::CtrlApostrophe: return "CtrlApostrophe";
    case Key::CtrlGrave: return "CtrlGrave";
    case Key::F1: return "F1";
    case Key::Char: return "Char";
    case Key::Backspace: return "Backspace";
    case Key::CtrlH: return "CtrlH";
    case Key::CtrlRight: return "CtrlRight";
    case Key::CtrlLeft: return "CtrlLeft";
  }
  return "?";
}

const char* evName(Ev e) {
  switch (e) {
    case Ev::OpenWindow: return "OpenWindow";
    case Ev::CloseWindow: return "CloseWindow";
    case Ev::GainFocus: return "GainFocus";
    case Ev::Sized: return "Sized";
    case Ev::Timer: return "Timer";
    case Ev::User: return "User";
    case Ev::Completed: return "Completed";
    case Ev::Accepted: return "Accepted";
    case Ev::Rejected: return "Rejected";
    case Ev::Selected: return "Selected";
    case Ev::NewSelection: return "NewSelection";
    case Ev::ScrollUp: return "ScrollUp";
    case Ev::ScrollDown: return "ScrollDown";
    case Ev::PageUp: return "PageUp";
    case Ev::PageDown: return "PageDown";
    case Ev::ScrollTop: return "ScrollTop";
    case Ev::ScrollBottom: return "ScrollBottom";
    case Ev::ScrollDrag: return "ScrollDrag";
    case Ev::AlertKey: return "AlertKey";
    case Ev::Drag: return "Drag";
    case Ev::Drop: return "Drop";
    case Ev::EditKey: return "EditKey";
    case Ev::EditLeave: return "EditLeave";
    case Ev::Expanded: return "Expanded";
    case Ev::Contracted: return "Contracted";
  }
  return "?";
}

// These names are lower case, unlike those of keyName and evName.
const char* kindName(Kind k) {
  switch (k) {
    case Kind::Window: return "window";
    case Kind::Prompt: return "prompt";
    case Kind::String: return "string";
    case Kind::Entry: return "entry";
    case Kind::Memo: return "memo";
    case Kind::Check: return "check";
    case Kind::Option: return "option";
    case Kind::Radio: return "radio";
    case Kind::Button: return "button";
    case Kind::List: return "list";
    case Kind::DropList: return "droplist";
    case Kind::Combo: return "combo";
    case Kind::Spin: return "spin";
    case Kind::Sheet: return "sheet";
    case Kind::Tab: return "tab";
    case Kind::Group: return "group";
    case Kind::Image: return "image";
    case Kind::Region: return "region";
    case Kind::Panel: return "panel";
    case Kind::Row: return "row";
    case Kind::Menu: return "menu";
    case Kind::Item: return "item";
    case Kind::Separator: return "separator";
    case Kind::Toolbar: return "toolbar";
    case Kind::Progress: return "progress";
  }
  return "?";
}

// A kind not listed counts as taking no input, so a new input kind must be added here. Option is
// listed and Radio is not, because the chosen value is held by the option around the radios.
bool takesInput(Kind k) {
  switch (k) {
    case Kind::Entry:
    case Kind::Memo:
    case Kind::Check:
    case Kind::Option:
    case Kind::DropList:
    case Kind::Combo:
    case Kind::Spin:
      return true;
    default:
      return false;
  }
}

// Option appears here as well as in takesInput: it holds its radios and carries their common
// value.
bool isContainer(Kind k) {
  switch (k) {
    case Kind::Window:
    case Kind::Option:
    case Kind::Sheet:
    case Kind::Tab:
    case Kind::Group:
    case Kind::Panel:
    case Kind::Region:
    case Kind::Row:
    case Kind::Menu:
    case Kind::Toolbar:
      return true;
    default:
      return false;
  }
}

// ---- choices --------------------------------------------------------------------

std::string choiceText(const ControlState& c, size_t i) {
  if (i >= c.items.size()) return {};
  const std::string& t = c.items[i];
  // Without a tab, find gives npos and substr returns the whole text.
  return t.substr(0, t.find('\t'));
}

// Compares the whole item texts, later columns included: the item "BM\tByggemøte" with the value
// "BM" counts as having values.
bool comboHasValues(const ControlState& c) { return c.kind == Kind::Combo && c.itemValues != c.items; }

int comboChoice(const ControlState& c, std::string_view text) {
  const std::string want = upperUtf8(text);
  // When two choices show the same text in their first column, the first one wins.
  for (size_t i = 0; i < c.items.size(); ++i)
    if (upperUtf8(choiceText(c, i)) == want) return static_cast<int>(i);
  return -1;
}

std::string comboValue(const ControlState& c, std::string_view text) {
  if (!comboHasValues(c)) return std::string(text);
  const int i = comboChoice(c, text);
  // Text that names no choice is handed over as typed, and so is text whose choice has no entry in
  // a shorter itemValues.
  return i >= 0 && i < static_cast<int>(c.itemValues.size()) ? c.itemValues[i] : std::string(text);
}

// Values are compared exactly, letter case included, unlike the texts in comboChoice. A value that
// belongs to no choice is shown as it is.
std::string comboText(const ControlState& c, std::string_view value) {
  if (!comboHasValues(c)) return std::string(value);
  for (size_t i = 0; i < c.itemValues.size(); ++i)
    if (c.itemValues[i] == value) return choiceText(c, i);
  return std::string(value);
}

// ---- list formats -------------------------------------------------------------

ListFormat& ListFormat::add(Field f) {
  f.hidden = false;
  fields.push_back(std::move(f));
  // The field is already pushed, so its index is the new size less one. Hidden fields take an
  // index but no column: after add, hidden, add, the second column holds field 2.
  columns.push_back(Column{{}, {{static_cast<int>(fields.size()) - 1}}});
  return *this;
}

ListFormat& ListFormat::below(Field f) {
  if (columns.empty()) return add(std::move(f));
  f.hidden = false;
  fields.push_back(std::move(f));
  columns.back().lines.push_back({static_cast<int>(fields.size()) - 1});
  return *this;
}

ListFormat& ListFormat::beside(Field f) {
  if (columns.empty()) return add(std::move(f));
  f.hidden = false;
  fields.push_back(std::move(f));
  // lines.back() needs a column with at least one line; add() starts each column with one.
  columns.back().lines.back().push_back(static_cast<int>(fields.size()) - 1);
  return *this;
}

ListFormat& ListFormat::hidden(Field f) {
  f.hidden = true;
  fields.push_back(std::move(f));
  return *this;
}

ListFormat& ListFormat::group(std::string heading, int count) {
  if (count < 1 || count > static_cast<int>(columns.size()))
    throw std::out_of_range("a column group covers existing columns");
  // The check above keeps the subtraction from wrapping below zero. With five columns and a count
  // of 2, columns 3 and 4 get the heading.
  for (size_t i = columns.size() - count; i < columns.size(); ++i) columns[i].group = heading;
  return *this;
}

// All checks come before the push, so a call that throws leaves the format unchanged.
ListFormat& ListFormat::scroll(int count, int width) {
  if (count < 1 || count > static_cast<int>(columns.size()))
    throw std::out_of_range("a scrolled group covers existing columns");
  if (width < 1) throw std::invalid_argument("a scrolled group shows some width");
  const int first = static_cast<int>(columns.size()) - count;
  // A new group ends at the last column, so comparing its start with the end of each earlier group
  // is enough. If an earlier group covers columns 2 and 3 of six, a count of 2 starts at 4 and
  // fits, while 3 starts at 3 and throws.
  for (const ScrolledGroup& g : scrolled)
    if (first < g.first + g.count) throw std::invalid_argument("scrolled groups do not overlap");
  scrolled.push_back({first, count, width});
  return *this;
}

// The pointer goes into `scrolled`, so a later scroll() call may invalidate it.
const ScrolledGroup* ListFormat::scrolledGroup(int column) const {
  for (const ScrolledGroup& g : scrolled)
    if (column >= g.first && column < g.first + g.count) return &g;
  return nullptr;
}

// Negative widths count as zero, as in scrolledSpans, so both agree on the whole width.
int scrolledRange(const std::vector<int>& widths, int shown) {
  int whole = 0;
  for (int w : widths) whole += std::max(0, w);
  return std::max(0, whole - std::max(0, shown));
}

// Each column is cut to the window from offset to end. Widths 10, 20, 30 with 25 shown at offset
// 15 give a window of 15 to 40: the columns show 0, 15 and 10, with 10, 5 and 0 cut.
std::vector<ColumnSpan> scrolledSpans(const std::vector<int>& widths, int shown, int offset) {
  // An offset past the range would leave part of the shown width unfilled.
  offset = std::clamp(offset, 0, scrolledRange(widths, shown));
  const int end = offset + std::max(0, shown);
  std::vector<ColumnSpan> out;
  int at = 0;  // where the column starts in the whole width
  for (int w : widths) {
    w = std::max(0, w);
    const int from = std::clamp(offset, at, at + w), to = std::clamp(end, at, at + w);
    out.push_back({to - from, from - at});
    at += w;
  }
  return out;
}

// Hidden fields drop out because no column refers to them.
std::vector<int> ListFormat::shownFields() const {
  std::vector<int> out;
  for (auto& c : columns)
    for (auto& line : c.lines) out.insert(out.end(), line.begin(), line.end());
  return out;
}

int ListFormat::rowLines() const {
  // Starts at 1, so a format without columns still has a row one line high.
  size_t n = 1;
  for (auto& c : columns) n = std::max(n, c.lines.size());
  return static_cast<int>(n);
}

// ---- services -------------------------------------------------------------------

std::vector<std::string> Request::lines() const {
  // Starts with one line, so an empty text gives one empty line, and "a||b" gives three.
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '|')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

int Request::escapeAnswer() const {
  if (escapeButton) return escapeButton;
  if (!custom.empty()) return static_cast<int>(custom.size());
  // The order decides, not the bit values: Yes and No together (6) answer No (4).
  for (int b : {Button::Cancel, Button::No, Button::Ok, Button::Abort, Button::Ignore})
    if (buttons & b) return b;
  return defaultButton;
}

// "Open|-|~Print" gives Open as number 1, a separator with number 0, and a grey Print as number 2.
// An empty string gives one item without text, number 1.
std::vector<PopupItem> parsePopup(std::string_view menu) {
  std::vector<PopupItem> out;
  int number = 0;
  size_t start = 0;
  for (;;) {
    size_t bar = menu.find('|', start);
    std::string_view part = menu.substr(start, bar == std::string_view::npos ? bar : bar - start);
    PopupItem it;
    // Tested before the '~' is removed, so "~-" is a grey item with the text "-", not a separator.
    if (part == "-") {
      it.separator = true;
    } else {
      if (!part.empty() && part.front() == '~') {
        it.grey = true;
        part.remove_prefix(1);
      }
      it.text = std::string(part);
      it.number = ++number;
    }
    out.push_back(std::move(it));
    // Leaves only after the push, so the part behind the last bar is kept.
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  // Every bar starts an item: "a|-||" has two items without text after its
  // separator, each chosen by its number as any other.
  return out;
}

}  // namespace tav::ui
