// The budget-account picker on the Qt screen (offscreen), grabbed to PNG
// files under the build directory for people to look at: the text and the
// KOSTRA parts at the start of their scroll bar and at its end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <filesystem>

#include "budget/windows.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "framework/ui_messages.h"
#include "platform/store/file.h"
#include "platform/thread/thread.h"
#include "platform/ui/backend.h"
#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/list.h"
#include "data_set.h"
#include "qt_offscreen.h"
#include "qt_windows.h"
#include "shell/core/paths.h"

namespace ui = tav::ui;
namespace fs = std::filesystem;
using namespace tav::dict;

namespace {

using tav::testing::app;
using tav::testing::spinUntil;
using tav::testing::waitFor;

// Fills a small data set with one project and four budget lines, then opens the account picker
// through the Qt backend and drives its scroll bar. The picker runs in a started call while the
// test body polls for the window, its list and its bar, so each check waits for a state to be
// reached. One picture is taken at each end of the bar, and closing the window lets the call
// return.
constexpr const char* kNr = "24001001";

void fill(const fs::path& dir) {
  tav::testing::UseDataSet(dir);
  OpenFiles files{File_Prosjekt, File_Budsjett};
  PRO.clear();
  PRO.OPPDRAG_NR = kNr;
  PRO.add();
  // The four rows differ in text length, parts and flags, and one has a budget of 0, so the
  // pictures show both set and unset values.
  struct L {
    const char* konto;
    const char* tekst;
    const char* ansvar;
    const char* tjeneste;
    const char* art;
    int32_t budsjett;
    bool inn, ut, inv;
  } lines[] = {{"21", "Grunn og fundamenter", "1100", "2220", "0230", 100000, true, false, false},
               {"2101", "Tømrerarbeid i fløy A og B", "1100", "2220", "0230", 0, true, true, false},
               {"22", "Bæresystemer", "1200", "2221", "0240", 250000, false, false, true},
               {"23", "Yttervegger", "1200", "2221", "0250", 75000, false, true, false}};
  for (const L& l : lines) {
    // The record is cleared for each row so that no value from the row before is carried into the
    // next add.
    BUD.clear();
    BUD.OPPDRAG_NR = kNr;
    BUD.KONTO_NR = l.konto;
    BUD.KONTO_TEKST = l.tekst;
    BUD.ANSVAR = l.ansvar;
    BUD.TJENESTE = l.tjeneste;
    BUD.ART = l.art;
    BUD.FRI = "7";
    BUD.BUDSJETT_2 = l.budsjett;
    BUD.AVG_MVA_INN = l.inn;
    BUD.AVG_MVA_UT = l.ut;
    BUD.AVG_INV = l.inv;
    BUD.add();
  }
}

TEST(BudgetOnScreen, TheBudgetAccountPickerScrollsItsTextGroupSideways) {
  app();
  const fs::path out = tav::testing::freshArtifacts("budget");
  tav::thread::onThreadEnd(tav::store::releaseThreadConnection);
  fill(out / "data");
  Glo_Ident = "VEVOZU";

  ui::qt::QtBackend backend;
  ui::setBackend(&backend);
  tav::framework::UiMessages messages;
  SetMessageService(&messages);
  // The lambda sets its own input before the call: the project, the select request and account 22
  // in a cleared record.
  tav::testing::Started picker([] {
    Thr_Oppdrag_Nr = kNr;
    Thr_Request = tav::framework::kSelect;
    BUD.clear();
    BUD.KONTO_NR = "22";
    tav::budget::BrowseBudsjettKonto();
  });
  QWidget* w = waitFor(backend, "Budsjett");
  ASSERT_NE(w, nullptr);
  auto* box = w->findChild<ui::qt::ListBox*>();
  ASSERT_NE(box, nullptr);
  QScrollBar* bar = nullptr;
  // The bar may not exist yet when the list is found, so the condition fetches it again on each
  // try and keeps the pointer for the steps below.
  ASSERT_TRUE(spinUntil([&] { return (bar = box->groupBar(0)) != nullptr; }));
  // The picker's lines, its text group at the start of its bar.
  ui::qt::ListView* view = box->view();
  // Four rows match the four lines filled in. The maximum must be above 0, or moving the bar to
  // its maximum below would change nothing.
  EXPECT_TRUE(spinUntil([&] { return view->model()->rowCount() == 4 && bar->isVisible() && bar->maximum() > 0; }))
      << view->model()->rowCount() << " rows, bar " << bar->isVisible() << " to " << bar->maximum();
  EXPECT_FALSE(view->isColumnHidden(1));
  EXPECT_TRUE(tav::testing::grabTo(w, out / "budsjettkonto_1.png"));
  bar->setValue(bar->maximum());
  // The text is out of sight, the parts in it.
  EXPECT_TRUE(spinUntil([&] { return view->isColumnHidden(1) && !view->isColumnHidden(5); }));
  EXPECT_TRUE(tav::testing::grabTo(w, out / "budsjettkonto_2.png"));
  w->close();
  // The picker must have ended before the message service and the backend are withdrawn, as both
  // are locals of this test.
  ASSERT_TRUE(picker.wait());
  SetMessageService(nullptr);
  ui::setBackend(nullptr);
}

}  // namespace
