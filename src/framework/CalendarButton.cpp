#include "framework/calendar_button.h"
#include "platform/ui/services.h"

namespace tav::framework {

namespace ui = tav::ui;

ui::Control& CalendarButton::build(ui::Control& parent) const {
  return parent.button(id, "").icon("Calendar.ico").tip(tip);
}

bool CalendarButton::pressed(const ui::Event& ev) const {
  if (!ev.accepted(id)) return false;
  const auto day = ui::calendar(title, static_cast<int32_t>(date.getNumber()));
  if (day) date.setNumber(*day);
  ui::flushThreadWindows();
  return true;
}

}  // namespace tav::framework
