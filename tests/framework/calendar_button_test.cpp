// The calendar button beside a form's date entry, on a stand-in form over
// the assignments: the calendar opens on the entry's date under the form's
// title, a picked day replaces the date, and the refresh routine follows.
#include <atomic>
#include <memory>

#include "fixture.h"
#include "framework/calendar_button.h"
#include "framework/requests.h"
#include "framework/update_form.h"
#include "platform/text/date.h"

using namespace fwtest;
using namespace tav::dict;
namespace fw = tav::framework;

namespace {

std::atomic<int> refreshes{0};

class DateForm final : public fw::UpdateForm {
 public:
  DateForm() : UpdateForm("Skjema dato", OPP) { files = {File_Oppdrag}; }

 private:
  fw::CalendarButton mottatt{"CALENDAR", ui::bind(OPP.MOTTATT_DATO), "Velg dato"};

  void build(ui::Window& w) override {
    field(w.root(), "OPP_OPPDRAG_NR", "Oppdrag:", OPP.OPPDRAG_NR, "@s8");
    w.prompt("OPP_MOTTATT_DATO_PROMPT", "Mottatt:");
    auto& row = w.row("MOTTATT_ROW");
    field(row, "OPP_MOTTATT_DATO", OPP.MOTTATT_DATO, "@d6.B");
    mottatt.build(row);
    auto& buttons = w.row();
    buttons.button(okId, "OK").defaultButton();
    buttons.button(cancelId, "Avbryt");
  }
  void refresh() override { ++refreshes; }
  bool handle(const ui::Event& ev) override {
    if (!mottatt.pressed(ev)) return false;
    refreshForm();
    return true;
  }
};

class CalendarButtonTest : public WindowTest {};

TEST_F(CalendarButtonTest, APickedDayReplacesTheDateAndClosingItLeavesIt) {
  const int32_t picked = tav::Date(3, 14, 2024), other = tav::Date(4, 2, 2024);
  tav::START([] {
    OpenFiles files{File_Oppdrag};
    OPP.clear();
    Thr_Request = fw::kInsert;
    DateForm().run();
  });
  Win f = drv->waitWindow("Skjema dato");
  drv->set(f, "OPP_OPPDRAG_NR", "24001001");
  EXPECT_EQ(drv->text(f, "CALENDAR"), "");
  EXPECT_EQ(drv->control(f, "CALENDAR").icon, "Calendar.ico");

  const int before = refreshes;
  drv->press(f, "CALENDAR");
  ui::Request r = drv->waitCalendar();
  EXPECT_EQ(r.title, "Velg dato");
  EXPECT_EQ(r.date, 0);  // no date yet: it opens on today
  drv->answerCalendar(r, picked);
  EXPECT_EQ(drv->value(f, "OPP_MOTTATT_DATO"), "14.03.2024");
  EXPECT_EQ(refreshes, before + 1);

  drv->press(f, "CALENDAR");
  r = drv->waitCalendar();
  EXPECT_EQ(r.date, picked);
  drv->answerCalendar(r, std::nullopt);  // closed without a day
  EXPECT_EQ(drv->value(f, "OPP_MOTTATT_DATO"), "14.03.2024");
  EXPECT_EQ(refreshes, before + 2);

  drv->press(f, "CALENDAR");
  drv->answerCalendar(drv->waitCalendar(), other);
  drv->press(f, "OK");
  drv->waitClosed(f);

  Open(OPP);
  OPP.clear();
  OPP.OPPDRAG_NR = "24001001";
  OPP.get(OPP.OPPDRAG_KEY1);
  ASSERT_EQ(st::errorCode(), 0);
  EXPECT_EQ(OPP.MOTTATT_DATO.get(), other);
}

}  // namespace
