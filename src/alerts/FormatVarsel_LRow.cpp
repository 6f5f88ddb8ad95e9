/*
 * Turns the notice in V_L into a tree row. The text comes from the record, colour and icon from
 * the state that VarselState() finds for `today`, and a second cell carries the record position,
 * which RowPosition() reads back.
 */
#include "alerts/alerts.h"
#include "dictionary/alert_rules.h"
#include "dictionary/files.h"
#include "platform/text/picture.h"

namespace tav::alerts {

using namespace tav::dict;

namespace {
// Brought into the code page like the record's texts, so that the row has one byte per character
// until it is converted.
std::string date(int32_t d) { return tav::toCp1252(tav::formatPicture("@d5.B", static_cast<double>(d))); }
}  // namespace

tav::ui::TreeRow FormatVarsel_LRow(int32_t today, VarselTypeDays& types) {
  const tav::store::Position at = V_L.position();
  std::string t = "Varsel nr. " + std::to_string(V_L.VARSEL_NR.get()) + " Type: " + std::string(V_L.TYPE.rawClip()) +
                  " Mottatt: " + date(V_L.DATO) + "  Frist: " + date(V_L.FRIST);
  if (V_L.IVARETATT_DATO != 0) t += " Ivaretatt: " + date(V_L.IVARETATT_DATO);
  t += " - " + std::string(V_L.TEKST.raw());
  // The cut must come before the conversion, while 200 bytes are still 200 characters.
  if (t.size() > 200) t.resize(200);

  tav::ui::Cell c{tav::fromCp1252(t)};
  const int32_t days = types();
  switch (VarselState(V_L.FRIST, V_L.IVARETATT_DATO, days, today)) {
    case NoticeState::Handled:
      c.icon = kIconMark;
      break;
    case NoticeState::Waiting:
      c.fg = tav::ui::rgb(255, 0, 0);
      c.icon = kIconRemind;
      break;
    case NoticeState::Due:
      c.fg = tav::ui::rgb(255, 0, 0);
      c.icon = kIconDue;
      break;
    case NoticeState::Overdue:
      c.fg = tav::ui::rgb(198, 198, 0);
      c.icon = kIconDue;
      break;
  }
  return {kNoticeLevel, {c, tav::ui::Cell{std::to_string(at)}}};
}

}  // namespace tav::alerts
