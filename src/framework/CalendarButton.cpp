/*
 * Lets the user pick a day from a calendar and stores it in date. build keeps the picture of the
 * entry before the button, and pressed takes a chosen day only if that picture can show it, else
 * it beeps. With no day chosen, date stays unchanged.
 */
#include "framework/calendar_button.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"

namespace tav::framework {

namespace ui = tav::ui;

namespace {

// Whether a field of `picture` shows day number `day` as itself.
bool showsDay(const std::string& picture, int32_t day) {
  if (picture.empty()) return true;
  const Picture& p = cachedPicture(picture);
  if (p.kind() != Picture::Kind::Date) return true;
  // A picture that drops part of the date parses back to another day or none.
  const auto back = p.parse(p.format(day));
  return back && *back == day;
}

}  // namespace

ui::Control& CalendarButton::build(ui::Control& parent) const {
  ui::Control& b = parent.button(id, "").icon("Calendar.ico").tip(tip);
  ui::Window& w = parent.window();
  const std::string entry = w.entryBefore(id);
  picture = entry.empty() ? std::string() : w[entry].state().picture;
  return b;
}

bool CalendarButton::pressed(const ui::Event& ev) const {
  if (!ev.accepted(id)) return false;
  const auto day = ui::calendar(title, static_cast<int32_t>(date.getNumber()));
  if (day && showsDay(picture, *day))
    date.setNumber(*day);
  else if (day)
    ui::beep();
  ui::flushTopWindow();
  return true;
}

}  // namespace tav::framework
