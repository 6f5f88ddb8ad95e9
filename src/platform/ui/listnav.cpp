/*
 * Maps a key to a list event and a row without keeping state: scroll events carry the selected row
 * unchanged, other moves a computed one.
 */
#include "platform/ui/listnav.h"

#include <algorithm>

namespace tav::ui {

std::optional<ListMove> listMove(Key k, bool imm, int rows, int selected, int pageLines) {
  if (imm) {
    switch (k) {
      case Key::Up: return ListMove{Ev::ScrollUp, selected};
      case Key::Down: return ListMove{Ev::ScrollDown, selected};
      case Key::PgUp: return ListMove{Ev::PageUp, selected};
      case Key::PgDn: return ListMove{Ev::PageDown, selected};
      case Key::Home:
      case Key::CtrlHome: return ListMove{Ev::ScrollTop, selected};
      case Key::End:
      case Key::CtrlEnd: return ListMove{Ev::ScrollBottom, selected};
      default: return std::nullopt;
    }
  }
  // Tested after the imm branch, so an empty page-loaded list still scrolls; std::clamp below
  // needs rows to be at least 1.
  if (rows <= 0) return std::nullopt;
  const int page = std::max(1, pageLines);
  int to = selected;
  switch (k) {
    case Key::Up: to = selected - 1; break;
    case Key::Down: to = selected + 1; break;
    case Key::PgUp: to = selected - page; break;
    case Key::PgDn: to = selected + page; break;
    case Key::Home:
    case Key::CtrlHome: to = 1; break;
    case Key::End:
    case Key::CtrlEnd: to = rows; break;
    default: return std::nullopt;
  }
  // With 10 rows, row 8 selected and a page of 5, PgDn gives 13, clamped to 10.
  to = std::clamp(to, 1, rows);
  if (to == selected) return std::nullopt;
  return ListMove{Ev::NewSelection, to};
}

}  // namespace tav::ui
