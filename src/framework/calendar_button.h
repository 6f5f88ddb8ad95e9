// The calendar button beside a date entry of a form.
//
//   fw::CalendarButton dato{"CALENDAR", ui::bind(BUD.DATO), "Velg dato"};   // a member
//   // build():
//   auto& row = w.row("DATO_ROW");
//   field(row, "BUD_DATO", BUD.DATO, "@d6");
//   dato.build(row);
//   // handle():
//   if (dato.pressed(ev)) { refreshForm(); return true; }
//
// The button's tooltip is "Kalender" unless the form gives its own.
// Pressing the button opens the calendar titled as given ("Velg en dato"
// unless said otherwise) on the entry's date; a day picked replaces the
// date and the window shows it. A day the entry's picture cannot show as
// itself (under a two-digit year, one outside its century window) is
// refused as a typed one is: a beep, and the date stays. The form's refresh
// routine follows either way.
#pragma once

#include <string>

#include "platform/ui/window.h"

namespace tav::framework {

struct CalendarButton {
  std::string id;                      // the button
  tav::ui::Binding date;               // the date entry's variable (a day number)
  std::string title = "Velg en dato";  // the calendar's caption
  std::string tip = "Kalender";        // the button's tooltip
  // The date entry's picture, taken from the entry standing before the
  // button in its container when the button is built.
  mutable std::string picture = {};

  // The button, with the calendar's picture and tip, after its date entry.
  tav::ui::Control& build(tav::ui::Control& parent) const;
  // Whether `ev` pressed the button; then the calendar has been asked and
  // a picked day the entry can show is in the date.
  bool pressed(const tav::ui::Event& ev) const;
};

}  // namespace tav::framework
