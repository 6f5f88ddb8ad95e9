// A text field takes no more characters than its field holds: the real
// windows on the Qt screen (offscreen) over a demo data set, typed into with
// real key events and pasted into from the clipboard; what is typed past the
// room is refused (heard, never lost without a word) and what is stored is
// what the field showed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "budget/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "input/qt/demo_screen.h"
#include "platform/store/error.h"
#include "platform/text/picture.h"
#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/list.h"
#include "projects/around_project.h"
#include "qt_offscreen.h"

namespace fw = tav::framework;
namespace ui = tav::ui;
using namespace tav::dict;
using tav::testing::First;
using tav::testing::openMessage;
using tav::testing::spinUntil;

namespace {

void Account() {
  OpenFiles f{File_Konto_Pl, File_Kostrakonto};
  First(KPL, KPL.KONTO_PL_KEY);
  Thr_Request = fw::kChange;
  tav::budget::FormKonto_Pl();
}

std::string StoredAccountText() {
  OpenFiles f{File_Konto_Pl};
  return First(KPL, KPL.KONTO_PL_KEY) ? KPL.KONTO_TEKST.clip() : "(none)";
}

void Phase() {
  OpenFiles f{File_Framdrift, File_Prosjekt};
  First(FRA, FRA.FRAMDRIFT_KEY);
  PRO.clear();
  PRO.OPPDRAG_NR = FRA.OPPDRAG_NR;
  PRO.get(PRO.PROSJEKT_KEY);
  Thr_Oppdrag_Nr = FRA.OPPDRAG_NR;
  Thr_Request = fw::kChange;
  tav::projects::FormFramdrift();
}

std::string StoredPhaseComment() {
  OpenFiles f{File_Framdrift};
  return First(FRA, FRA.FRAMDRIFT_KEY) ? FRA.KOMMENTAR.clip() : "(none)";
}

std::string StoredPhaseStart() {
  OpenFiles f{File_Framdrift};
  return First(FRA, FRA.FRAMDRIFT_KEY) ? tav::formatPicture("@d06.", FRA.START) : "(none)";
}

// Group "3", whose text the demo names "Generelle kostnader".
std::string StoredGroupText() {
  OpenFiles f{File_Konto_gruppe};
  K_G.clear();
  K_G.KTO_GRUPPE = "3";
  K_G.get(K_G.KKTO_GRUPPE_KEY);
  return tav::store::errorCode() == 0 ? K_G.KTO_GRUPPE_TEKST.clip() : "(none)";
}

// How the text goes in: typed over what the field shows, typed after it,
// or pasted over it.
enum class Way { TypedOver, TypedAfter, PastedOver };

struct Case {
  const char* what;
  void (*open)();
  const char* control;  // an entry or memo; "LIST": the text of group 3's row, edited in place
  Way way;
  QString input;
  QString shows;  // what the field shows then
  bool heard;     // the field refused some of it
  std::function<std::string()> stored;
  std::string expected;  // stored after OK (Enter in the list)
  bool refused = false;  // left by OK, refused: heard, the form stays with the field to type again
};

const QString k25 = QStringLiteral("Parker og hager og lek 12");
const QString k20 = QStringLiteral("Parker og hager og l");

class Room : public tav::testing::DemoSuite {
 protected:
  static void SetUpTestSuite() { makeDemo("room-", 1); }

  // The line edit or memo the text goes into, with the focus, and how its
  // refusals are heard.
  QWidget* target(ui::WindowHandle h, const Case& c, const std::string& stored) {
    if (std::string(c.control) != "LIST") {
      QWidget* w = backend.control(h, c.control);
      tav::testing::showPage(w);
      auto* memo = qobject_cast<QPlainTextEdit*>(w);
      QTest::mouseClick(memo ? memo->viewport() : w, Qt::LeftButton, {}, QPoint(5, 5));
      return spinUntil([w] { return w->hasFocus(); }) ? w : nullptr;
    }
    // Group 3's row, changed, its text column reached with Tab.
    auto* view = qobject_cast<ui::qt::ListBox*>(backend.control(h, "LIST"))->view();
    int row = -1;
    spinUntil([&] {
      for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, 0).data().toString() == "3") row = r;
      return row >= 0;
    });
    if (row < 0) return nullptr;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
    QTest::mouseClick(backend.control(h, "CHANGE"), Qt::LeftButton);
    if (!spinUntil([&] { return view->editor() && view->editor()->hasFocus(); })) return nullptr;
    QTest::keyClick(view->editor(), Qt::Key_Tab);
    if (!spinUntil([&] { return view->editor() && view->editor()->text() == QString::fromStdString(stored); }))
      return nullptr;
    return view->editor();
  }

  void run(const Case& c) {
    SCOPED_TRACE(c.what);
    const std::string before = c.stored();
    std::set<ui::WindowHandle> old;
    for (ui::WindowHandle h : backend.windows()) old.insert(h);
    tav::testing::Started procedure(c.open);
    struct Dismiss {
      ui::qt::QtBackend& backend;
      const std::set<ui::WindowHandle>& old;
      ~Dismiss() { tav::testing::closeNewWindows(backend, old, tav::testing::answerNo); }
    } dismiss{backend, old};
    ui::WindowHandle h = 0;
    ASSERT_TRUE(spinUntil([&] {
      for (ui::WindowHandle w : backend.windows())
        if (!old.count(w) && backend.widget(w)->isVisible() && backend.control(w, c.control)) h = w;
      return h != 0;
    }));
    QWidget* top = backend.widget(h);
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top, tav::testing::kGiveUpMs));
    ASSERT_TRUE(spinUntil([&] { return top->isEnabled() && backend.control(h, c.control)->isEnabled(); }));

    QWidget* w = target(h, c, before);
    ASSERT_TRUE(w) << "no field to type into";
    auto* line = qobject_cast<QLineEdit*>(w);
    auto* memo = qobject_cast<QPlainTextEdit*>(w);
    ASSERT_TRUE(line || memo);
    const QString was = line ? line->text() : memo->toPlainText();
    QSignalSpy heard(w, SIGNAL(inputRejected()));
    if (c.way == Way::TypedAfter)
      QTest::keyClick(w, Qt::Key_End, memo ? Qt::ControlModifier : Qt::NoModifier);
    else
      QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    if (c.way == Way::PastedOver) {
      QApplication::clipboard()->setText(c.input);
      QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClicks(w, c.input);
    }
    EXPECT_EQ((line ? line->text() : memo->toPlainText()).toStdString(), c.shows.toStdString());
    EXPECT_EQ(!heard.isEmpty(), c.heard);

    const bool list = std::string(c.control) == "LIST";
    if (c.refused) {
      const int beeps = backend.beeps();
      QTest::mouseClick(backend.control(h, "OK"), Qt::LeftButton);
      ASSERT_TRUE(spinUntil([&] { return backend.beeps() > beeps && w->hasFocus(); })) << "not refused";
      EXPECT_FALSE(openMessage()) << "said " << openMessage()->text().toStdString();
      EXPECT_TRUE(top->isVisible()) << "the form closed";
      EXPECT_EQ(line->text().toStdString(), was.toStdString()) << "the field shows another value";
      tav::testing::closeNewWindows(backend, old, tav::testing::answerNo);
      ASSERT_TRUE(procedure.wait());
      EXPECT_EQ(c.stored(), before);
      return;
    }
    if (list)
      QTest::keyClick(w, Qt::Key_Return);
    else
      QTest::mouseClick(backend.control(h, "OK"), Qt::LeftButton);
    if (list) {
      // The row ends, said or not, and the list stays open.
      auto* view = qobject_cast<ui::qt::ListBox*>(backend.control(h, "LIST"))->view();
      ASSERT_TRUE(spinUntil([&] { return !view->editor() || openMessage(); }));
      EXPECT_FALSE(openMessage()) << "said " << openMessage()->text().toStdString();
      EXPECT_TRUE(top->isVisible()) << "the list closed";
      QTest::mouseClick(backend.control(h, "CLOSE"), Qt::LeftButton);
    }
    ASSERT_TRUE(spinUntil([&] { return !backend.widget(h) || !backend.widget(h)->isVisible() || openMessage(); }));
    EXPECT_FALSE(openMessage()) << "said " << openMessage()->text().toStdString();
    ASSERT_TRUE(procedure.wait());
    EXPECT_EQ(c.stored(), c.expected.empty() ? before : c.expected);
  }
};

TEST_F(Room, WhatIsTypedPastAFieldsRoomIsRefusedAndTheRestStored) {
  const QString memo1005 = QString(1000, QChar(0xF8)) + QStringLiteral("12345");  // "ø", one byte each as stored
  const Case cases[] = {
      {"account text: 25 characters typed", Account, "KPL_KONTO_TEKST", Way::TypedOver, k25, k20, true,
       StoredAccountText, k20.toStdString()},
      {"account text: a paste past the room", Account, "KPL_KONTO_TEKST", Way::PastedOver,
       QStringLiteral("Vei, gate og plass for alle"), QStringLiteral("Vei, gate og plass f"), true, StoredAccountText,
       "Vei, gate og plass f"},
      {"account text: a paste that fits", Account, "KPL_KONTO_TEKST", Way::PastedOver, QStringLiteral("Uteareal"),
       QStringLiteral("Uteareal"), false, StoredAccountText, "Uteareal"},
      {"phase comment: a paste past the memo's room", Phase, "FRA_KOMMENTAR", Way::PastedOver, memo1005,
       memo1005.left(1000), true, StoredPhaseComment, memo1005.left(1000).toStdString()},
      // A date takes one typed in full, its year in four digits, though
      // its picture shows two ("@d05.B"); no eleventh character. A year
      // that picture would show as another is refused when the field is left.
      {"phase start: a date typed in full", Phase, "FRA_START", Way::TypedOver, QStringLiteral("15.12.2025"),
       QStringLiteral("15.12.2025"), false, StoredPhaseStart, "15.12.2025"},
      {"phase start: an eleventh character", Phase, "FRA_START", Way::TypedOver, QStringLiteral("24.12.20259"),
       QStringLiteral("24.12.2025"), true, StoredPhaseStart, "24.12.2025"},
      {"phase start: a paste past the date's room", Phase, "FRA_START", Way::PastedOver,
       QStringLiteral("02.03.20266"), QStringLiteral("02.03.2026"), true, StoredPhaseStart, "02.03.2026"},
      {"phase start: a year its picture cannot show", Phase, "FRA_START", Way::TypedOver,
       QStringLiteral("15.12.1925"), QStringLiteral("15.12.1925"), false, StoredPhaseStart, "", true},
      // The blank takes the last place; the Y finds none. The text then is
      // the one stored: Enter writes nothing.
      {"account group text: \" Y\" after \"Generelle kostnader\"", tav::budget::BrowseKonto_gruppe, "LIST",
       Way::TypedAfter, QStringLiteral(" Y"), QStringLiteral("Generelle kostnader "), true, StoredGroupText, ""},
      {"account group text: 25 characters typed in the list", tav::budget::BrowseKonto_gruppe, "LIST",
       Way::TypedOver, k25, k20, true, StoredGroupText, k20.toStdString()},
      {"account group text: a paste past the room in the list", tav::budget::BrowseKonto_gruppe, "LIST",
       Way::PastedOver, QStringLiteral("Felles kostnader for hele prosjektet"), QStringLiteral("Felles kostnader for"),
       true, StoredGroupText, "Felles kostnader for"},
  };
  for (const Case& c : cases) {
    run(c);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
