// The calendar of a date field ("Bet Dato" of the invoice form, "@d05.B"):
// what is typed into it never picks a day the user did not type, and a day
// picked in a year the field cannot show is refused with a beep, the field
// keeping its date. Keys and clicks go through the window system; the date
// the form stores is read back from the data file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "input/qt/burst.h"
#include "input/qt/demo_screen.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "qt_offscreen.h"

namespace fw = tav::framework;
namespace st = tav::store;
using namespace tav::dict;
using tav::testing::First;
using tav::testing::openMessage;
using tav::testing::spinUntil;

namespace {

using tav::testing::burst;
using tav::testing::chars;
using tav::testing::click;
using tav::testing::key;
using tav::testing::Stroke;

// The day the invoice's payment date holds when its form opens.
const QDate kStored(2025, 1, 12);

class CalendarOnScreen : public tav::testing::ProcedureSuite {
 protected:
  static void SetUpTestSuite() { makeDemo("calendar", 3); }

  // The first invoice's payment date as stored; invalid when it has none.
  static QDate stored() {
    OpenFiles f{File_Faktura};
    if (!First(FAK, FAK.FAKT_KEY) || FAK.BET_DATO.get() <= 0) return {};
    const int32_t d = FAK.BET_DATO.get();
    return QDate(tav::Year(d), tav::Month(d), tav::Day(d));
  }
  static void store(QDate d) {
    OpenFiles f{File_Faktura};
    ASSERT_TRUE(First(FAK, FAK.FAKT_KEY)) << "the demo has no invoice";
    FAK.BET_DATO = tav::Date(d.month(), d.day(), d.year());
    FAK.put();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // The invoice form on the first invoice, as its list opens it.
  void openInvoice() {
    start([] {
      OpenFiles f{File_Faktura};
      First(FAK, FAK.FAKT_KEY);
      Thr_Oppdrag_Nr = FAK.OPPDRAG_NR;
      Thr_Request = fw::kChange;
      tav::contracts::FormFaktura();
    }, "FAK_BET_DATO");
  }
  // The calendar dialog once it is up and has the keyboard; null when not.
  static QCalendarWidget* calendar() {
    QCalendarWidget* cal = nullptr;
    spinUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
          if (auto* c = d->findChild<QCalendarWidget*>(); c && QApplication::activeWindow() == d &&
                                                          QApplication::focusWidget() &&
                                                          c->isAncestorOf(QApplication::focusWidget()))
            cal = c;
      return cal != nullptr;
    });
    return cal;
  }
  // Shows year `year` by the calendar's year button (its number typed, a
  // click outside ends it) and clicks a day in the middle of the month it
  // then shows; the day clicked.
  static QDate pickInYear(QCalendarWidget* cal, int year) {
    auto* button = cal->findChild<QToolButton*>("qt_calendar_yearbutton");
    auto* edit = cal->findChild<QSpinBox*>("qt_calendar_yearedit");
    auto* view = cal->findChild<QTableView*>("qt_calendar_calendarview");
    if (!button || !edit || !view) return {};
    click(button, button->rect().center());
    if (!spinUntil([&] { return edit->isVisible() && edit->hasFocus(); })) return {};
    burst(cal->window()->windowHandle(), chars(QString::number(year)));
    const QPoint day = view->visualRect(view->model()->index(3, 4)).center();
    click(view->viewport(), day);
    if (!spinUntil([&] { return !edit->isVisible() && cal->yearShown() == year; })) return {};
    click(view->viewport(), day);
    spinUntil([&] { return cal->selectedDate().year() == year; });
    return cal->selectedDate();
  }
};

// Each way of choosing in the calendar, then Return: typed digits (which
// the calendar has no entry for: refused, heard, the field keeping its
// date, never the first day the calendar could show, 1 January 1801), its
// keys, or a day in another year. A day whose year the field's two digits
// would show as another is refused with one beep, the field keeping its
// date. OK stores the date the field shows.
TEST_F(CalendarOnScreen, ItPicksNoDayNotTypedAndNoneTheFieldCannotShow) {
  const int thisYear = tav::Year(tav::Today());
  struct Case {
    const char* what;
    std::vector<Stroke> keys;       // typed into the calendar, a key every 150 ms
    int year;                       // a day of this year clicked first; 0 none
    std::vector<QDate> shownMayBe;  // what the field may show afterwards; the day clicked if none
    bool refused;                   // what was typed or the day picked is refused, heard
  };
  const QDate the15th(kStored.year(), kStored.month(), 15);
  const std::vector<Case> cases = {
      {"31012027 typed", chars("31012027"), 0, {kStored}, true},
      {"31.01.2027 typed", chars("31.01.2027"), 0, {kStored}, true},
      {"15 typed", chars("15"), 0, {kStored}, true},
      {"Page Down and Right", {key(Qt::Key_PageDown), key(Qt::Key_Right)}, 0, {kStored.addMonths(1).addDays(1)}, false},
      {"a day of the window's last year", {}, thisYear + 19, {}, false},
      {"a day past the window", {}, thisYear + 20, {kStored}, true},
      {"a day before the window", {}, thisYear - 81, {kStored}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store(kStored);
    openInvoice();
    auto* field = qobject_cast<QLineEdit*>(backend.control(h, "FAK_BET_DATO"));
    QWidget* button = backend.control(h, "CALENDAR_BET_DATO");
    ASSERT_TRUE(field && button);
    ASSERT_EQ(field->text().trimmed(), kStored.toString("dd.MM.yy"));
    click(button, button->rect().center());
    QCalendarWidget* cal = calendar();
    ASSERT_NE(cal, nullptr) << "no calendar";
    ASSERT_EQ(cal->selectedDate(), kStored) << "it opened on another day";
    std::vector<QDate> mayBe = c.shownMayBe;
    if (c.year) {
      const QDate day = pickInYear(cal, c.year);
      ASSERT_EQ(day.year(), c.year) << "the calendar did not show the year";
      if (mayBe.empty()) mayBe = {day};
    }
    const int beforeKeys = backend.beeps();
    for (const Stroke& k : c.keys) {
      burst(cal->window()->windowHandle(), {k});
      QTest::qWait(150);
    }
    const int beeps = backend.beeps();
    if (c.refused && !c.keys.empty()) {
      EXPECT_GT(beeps, beforeKeys) << "what was typed was refused unheard";
    }
    burst(cal->window()->windowHandle(), {key(Qt::Key_Return)});
    ASSERT_TRUE(spinUntil([&] { return !cal->isVisible(); })) << "the calendar stayed";
    idle();
    // What the form sent before it waited again is shown.
    QCoreApplication::processEvents();
    const std::string shown = field->text().trimmed().toStdString();
    QDate taken;
    for (const QDate& d : mayBe)
      if (shown == d.toString("dd.MM.yy").toStdString()) taken = d;
    EXPECT_TRUE(taken.isValid()) << "the field shows " << shown;
    if (c.refused) {
      EXPECT_EQ(shown, kStored.toString("dd.MM.yy").toStdString());
    }
    if (c.refused && c.year) {
      EXPECT_EQ(backend.beeps(), beeps + 1) << "the refusal was not heard once";
    }
    // OK stores what the field shows, read as the field reads it.
    QWidget* ok = backend.control(h, "OK");
    click(ok, ok->rect().center());
    ASSERT_TRUE(spinUntil([&] {
      if (QMessageBox* box = openMessage()) box->done(QMessageBox::Yes);
      return !backend.widget(h) || !backend.widget(h)->isVisible();
    })) << "the form stayed";
    ASSERT_TRUE(procedure->wait());
    procedure.reset();
    if (taken.isValid()) {
      EXPECT_EQ(stored(), taken) << "stored another day than the field shows";
    }
  }
}

}  // namespace
