// Lists on the screen: Enter and Esc on a form's line list, a
// click into another cell of a row edited in place moves the editing
// there, and the sums under a list stand under their columns. Real windows
// over a demo data set, keys and clicks handed to the window system, the
// records read back from their files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <functional>
#include <string>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/procedures.h"
#include "framework/requests.h"
#include "input/qt/burst.h"
#include "input/qt/demo_screen.h"
#include "platform/store/error.h"
#include "qt_offscreen.h"

namespace fw = tav::framework;
namespace st = tav::store;
namespace ui = tav::ui;
using namespace tav::dict;
using tav::testing::spinUntil;

namespace {

using tav::testing::burst;
using tav::testing::chars;
using tav::testing::click;
using tav::testing::key;

class ListsOnScreen : public tav::testing::ProcedureSuite {
 protected:
  static void SetUpTestSuite() { makeDemo("lists", 3); }

  // Whether a window other than the case's own, holding `control`, is shown.
  bool shown(const char* control) {
    for (ui::WindowHandle w : backend.windows())
      if (QWidget* t = backend.widget(w); w != h && t && t->isVisible() && backend.control(w, control)) return true;
    return false;
  }
  // The captions of the windows shown, for a failure to name them.
  std::string captions() {
    std::string out;
    for (ui::WindowHandle w : backend.windows())
      if (QWidget* t = backend.widget(w); t && t->isVisible()) out += "[" + t->windowTitle().toStdString() + "]";
    return out;
  }
  // Closes what the case opened, the questions answered No, and waits for
  // its procedure to end.
  void finish() {
    tav::testing::closeNewWindows(backend, {}, tav::testing::answerNo);
    if (procedure) {
      EXPECT_TRUE(procedure->wait());
    }
    procedure.reset();
    h = 0;
  }
  // The centre of row `row`'s (1-based) cell in the view's column `column` (0-based).
  static QPoint cellAt(ui::qt::ListView* v, int row, int column) {
    return v->visualRect(v->model()->index(row - 1, column)).center();
  }
  // Until the list's editor stands in column `column` of row `row`, with the
  // keyboard (false after the wait of spinUntil without).
  static bool editorAt(ui::qt::ListView* v, int row, int column) {
    return spinUntil([&] {
      QLineEdit* e = v->editor();
      return e && e->isVisible() && e->hasFocus() &&
             v->visualRect(v->model()->index(row - 1, column)).contains(e->geometry().center());
    });
  }
};

// The first record of `f` in the order of `k`, read into its buffer.
bool FirstOf(st::File& f, const st::Key& k) {
  f.clear();
  f.set(k);
  f.next();
  return st::errorCode() == 0;
}

// What the procedure a case started answered (Thr_Response).
std::atomic<int> answered{-1};

// Enter on a form's line list is the list's change button only where the
// list takes it (the invoice's lines: the line's form opens and the
// invoice's stays open); on the others it presses the form's OK. Esc on a
// line list is the form's Cancel, in a row edited in place the row's No.
// Real keys through the window system.
TEST_F(ListsOnScreen, EnterAndEscOnAFormsLineList) {
  const std::function<void()> invoice = [] {
    OpenFiles f{File_Fakt_L, File_Faktura};
    ASSERT_TRUE(FirstOf(F_L, F_L.FAKT_L_KEY));
    FAK.clear();
    FAK.OPPDRAG_NR = F_L.OPPDRAG_NR;
    FAK.BILAG_NR = F_L.BILAG_NR.get();
    FAK.get(FAK.FAKT_KEY);
    Thr_Request = fw::kChange;
    fw::CallProcedure("FormFaktura");
    answered = Thr_Response;
  };
  const std::function<void()> contract = [] {
    OpenFiles f{File_Kontr_L, File_Kontrakt};
    ASSERT_TRUE(FirstOf(K_L, K_L.KONTR_L_KEY));
    KON.clear();
    KON.OPPDRAG_NR = K_L.OPPDRAG_NR;
    KON.KONTRAKT_NR = K_L.KONTRAKT_NR.get();
    KON.get(KON.KONTR_KEY);
    Thr_Request = fw::kChange;
    fw::CallProcedure("FormKontrakt");
    answered = Thr_Response;
  };
  const std::function<void()> budget = [] {
    OpenFiles f{File_Budsjett_Perioder, File_Budsjett};
    ASSERT_TRUE(FirstOf(B_P, B_P.BUDSJETT_PERIODER_KEY1));
    BUD.clear();
    BUD.OPPDRAG_NR = B_P.OPPDRAG_NR;
    BUD.KONTO_NR = B_P.KONTO_NR;
    BUD.get(BUD.BUDSJETT_KEY);
    Thr_Oppdrag_Nr = B_P.OPPDRAG_NR;
    Thr_Request = fw::kChange;
    fw::CallProcedure("FormBudjsett");
    answered = Thr_Response;
  };
  const std::function<void()> project = [] {
    OpenFiles f{File_Medarbeider, File_Prosjekt, File_Oppdrag};
    ASSERT_TRUE(FirstOf(MED, MED.MEDARBEIDER_KEY));
    PRO.clear();
    PRO.OPPDRAG_NR = MED.OPPDRAG_NR;
    PRO.get(PRO.PROSJEKT_KEY);
    // The project's assignment with it, as the project browse reads them.
    OPP.clear();
    OPP.OPPDRAG_NR = MED.OPPDRAG_NR;
    OPP.get(OPP.OPPDRAG_KEY1);
    Thr_Oppdrag_Nr = MED.OPPDRAG_NR;
    Thr_Request = fw::kChange;
    fw::CallProcedure("FormProsjekt");
    answered = Thr_Response;
  };
  enum class Then { OpensLine, Ok, Cancel, RowNo };
  struct Case {
    const char* what;
    const std::function<void()>& open;  // on the form's thread
    const char* list;
    Qt::Key key;
    bool editing;  // the row edited in place (Ctrl+Enter) when the key comes
    Then then;
  } cases[] = {
      {"Enter on the invoice form's lines", invoice, "BROWSE_2", Qt::Key_Return, false, Then::OpensLine},
      {"Enter on the contract form's lines", contract, "BROWSE_2", Qt::Key_Return, false, Then::Ok},
      {"Enter on the budget form's periods", budget, "PERIODELISTE", Qt::Key_Return, false, Then::Ok},
      {"Enter on the project form's members", project, "MEDARBEIDER_LIST", Qt::Key_Return, false, Then::Ok},
      {"Esc on the invoice form's lines", invoice, "BROWSE_2", Qt::Key_Escape, false, Then::Cancel},
      {"Esc on the contract form's lines", contract, "BROWSE_2", Qt::Key_Escape, false, Then::Cancel},
      {"Esc on the project form's members", project, "MEDARBEIDER_LIST", Qt::Key_Escape, false, Then::Cancel},
      {"Esc in a period row edited in place", budget, "PERIODELISTE", Qt::Key_Escape, true, Then::RowNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answered = -1;
    start(c.open, c.list);
    ui::qt::ListView* v = list(c.list);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(spinUntil([&] { return v->model()->rowCount() >= 1; })) << "no lines";
    idle();
    click(v->viewport(), cellAt(v, 1, 0));
    idle();
    ASSERT_TRUE(v->hasFocus());
    if (c.editing) {
      burst(top->windowHandle(), {key(Qt::Key_Return, Qt::ControlModifier)});
      ASSERT_TRUE(editorAt(v, 1, 0)) << "no editor";
    }
    burst(top->windowHandle(), {key(c.key)});
    switch (c.then) {
      case Then::OpensLine:
        EXPECT_TRUE(spinUntil([&] { return shown("F_L_BELOP"); })) << "no line form; shown: " << captions();
        EXPECT_TRUE(backend.widget(h) && backend.widget(h)->isVisible()) << "the form closed";
        break;
      case Then::Ok:
      case Then::Cancel:
        EXPECT_TRUE(spinUntil([&] { return answered != -1 || tav::testing::openMessage(); }))
            << "the form stayed open; shown: " << captions();
        if (QMessageBox* box = tav::testing::openMessage()) ADD_FAILURE() << "asked: " << box->text().toStdString();
        EXPECT_EQ(answered.load(), c.then == Then::Ok ? fw::kCompleted : fw::kCancelled);
        break;
      case Then::RowNo:
        EXPECT_TRUE(spinUntil([&] { return !v->editor(); })) << "the row is still edited";
        idle();
        EXPECT_TRUE(backend.widget(h) && backend.widget(h)->isVisible()) << "the form closed";
        break;
    }
    finish();
  }
}

// A row edited in place, its editor in one cell: a click into another of
// its cells moves the editing there and the keys typed next go into it, the
// row still in editing; Enter then stores the row with what was typed in
// each cell. The account-group table, a new row and a changed one.
TEST_F(ListsOnScreen, AClickIntoAnotherCellOfTheRowInEditingMovesTheEditingThere) {
  struct Case {
    const char* what;
    bool insert;                // a new row; else the first row changed (Ctrl+Enter)
    int first;                  // the column edited first (Tab to the second)
    const char* group;          // typed into column 1 ("" nothing)
    const char* text;           // typed into column 2
    const char* storedGroup;    // the row stored
  } cases[] = {
      {"a new row, the group then a click into its text", true, 0, "7", "Sju", "7"},
      {"a new row, its text then a click back into its group", true, 1, "8", "Åtte", "8"},
      {"a row changed, a click into its text", false, 0, "", "Endret tekst", "1"},
  };
  start([] { fw::CallProcedure("BrowseKonto_gruppe"); }, "LIST");
  ui::qt::ListView* v = list("LIST");
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(spinUntil([&] { return v->model()->rowCount() >= 1; }));
  idle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    click(v->viewport(), cellAt(v, 1, 0));
    idle();
    burst(top->windowHandle(), {c.insert ? key(Qt::Key_Insert) : key(Qt::Key_Return, Qt::ControlModifier)});
    const int row = c.insert ? 2 : 1;
    ASSERT_TRUE(editorAt(v, row, 0)) << "no editor in the first column";
    if (c.first == 1) {
      burst(top->windowHandle(), {key(Qt::Key_Tab)});
      ASSERT_TRUE(editorAt(v, row, 1));
    }
    // The cell edited first, then a click into the other one and its keys.
    const int other = 1 - c.first;
    auto typed = [&](int column) { return QString::fromUtf8(column == 0 ? c.group : c.text); };
    if (!typed(c.first).isEmpty()) burst(top->windowHandle(), chars(typed(c.first)));
    click(v->viewport(), cellAt(v, row, other));
    burst(top->windowHandle(), chars(typed(other)));
    EXPECT_TRUE(editorAt(v, row, other)) << "the editing did not move";
    burst(top->windowHandle(), {key(Qt::Key_Return)});
    ASSERT_TRUE(spinUntil([&] { return !v->editor() && backend.answered(h); }));
    idle();
    OpenFiles f{File_Konto_gruppe};
    K_G.clear();
    K_G.KTO_GRUPPE = c.storedGroup;
    K_G.get(K_G.KKTO_GRUPPE_KEY);
    ASSERT_EQ(st::errorCode(), 0) << "group " << c.storedGroup << " not stored";
    EXPECT_EQ(K_G.KTO_GRUPPE_TEKST.clip(), c.text);
  }
}

// The contract-party table's sums stand each under its own column, their
// figures ending where the column's figures end, and follow the column when
// a column before it is made wider.
TEST_F(ListsOnScreen, TheContractPartysSumsStandUnderTheirColumns) {
  struct Case {
    const char* sum;
    const char* list;
    const char* heading;
  } cases[] = {
      {"LOC_SUM_TOTALT", "BROWSE_KONTRAKT", "Sum"},
      {"LOC_FAKTURERT", "BROWSE_KONTRAKT", "Fakturert"},
      {"LOC_SUMFAKTURA", "BROWSE_FAKTURA", "Sum"},
  };
  {
    OpenFiles f{File_Kontr_P};
    ASSERT_TRUE(FirstOf(K_P, K_P.KONTR_P_KEY));
    GLO_OPPDRAG_NR = K_P.OPPDRAG_NR.clip();  // a project with parties: the tabs of their contracts usable
  }
  start([] { fw::CallProcedure("BrowseKontr_P"); }, "BROWSE_KONTRAKT");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sum) + " under " + c.heading);
    QWidget* sum = backend.control(h, c.sum);
    ui::qt::ListView* v = list(c.list);
    ASSERT_TRUE(sum && v);
    tav::testing::showPage(sum);
    idle();
    int col = -1;
    for (int i = 0; i < v->model()->columnCount(); ++i)
      if (v->model()->headerData(i, Qt::Horizontal).toString() == c.heading) col = i;
    ASSERT_GE(col, 1);
    // Where the column ends, and where the sum's figures end, on the screen.
    auto columnEnd = [&] {
      return v->viewport()->mapToGlobal(QPoint(v->columnViewportPosition(col) + v->columnWidth(col), 0)).x();
    };
    auto sumEnd = [&] { return sum->mapToGlobal(QPoint(sum->width(), 0)).x(); };
    auto under = [&] { return sumEnd() <= columnEnd() && sumEnd() >= columnEnd() - 10; };
    EXPECT_TRUE(spinUntil(under)) << "the sum ends at " << sumEnd() << ", its column at " << columnEnd();
    v->horizontalHeader()->resizeSection(col - 1, v->columnWidth(col - 1) + 60);
    EXPECT_TRUE(spinUntil(under)) << "a wider column before it: the sum ends at " << sumEnd()
                                         << ", its column at " << columnEnd();
  }
}

}  // namespace
