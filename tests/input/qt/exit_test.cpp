// The program's exit over the real windows on the Qt screen (offscreen): the
// frame started as the program starts it on a demo data set of the run's
// own, File > Exit, Alt+X and the close boxes used as the user uses them,
// another station's lock held and its deletes made through a connection of
// its own, and what was stored read back with SQL. A row edited in place is
// ended by the exit as by its window's close, once; the exit stops for a
// window that stays, at once, and only then for a procedure really stuck,
// once nothing else is left; it closes a preview or a dialog a procedure
// waits on, and removes the work of a procedure the program ends over.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <strings.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "budget/windows.h"
#include "changes/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "input/qt/burst.h"
#include "input/qt/demo_screen.h"
#include "other_station_lock.h"
#include "platform/store/error.h"
#include "platform/store/file.h"
#include "platform/office/fake_converter.h"
#include "platform/print/preview.h"
#include "platform/print/qt/preview.h"
#include "platform/thread/thread.h"
#include "platform/ui/qt/list.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "projects/around_project.h"
#include "projects/projects.h"
#include "qt_offscreen.h"
#include "registers/registers.h"
#include "shell/frame.h"
#include "shell/startup.h"

namespace fs = std::filesystem;
namespace fw = tav::framework;
namespace st = tav::store;
namespace ui = tav::ui;
using namespace tav::dict;
using tav::testing::First;
using tav::testing::openMessage;
using tav::testing::spinUntil;

namespace {

// The demo project whose group types the group-type list shows.
#define PROJECT "23001001"

// ---- the stored rows, read as another program reads them ------------------------

// The keys compare without case, as the program's own connections do.
int noCase(void*, int n1, const void* a, int n2, const void* b) {
  const int r = strncasecmp(static_cast<const char*>(a), static_cast<const char*>(b), std::min(n1, n2));
  return r != 0 ? r : n1 - n2;
}

// Runs `sql` on the database of the data set's directory `dir` (a second
// connection: another station); the first column of each row it selects.
std::vector<std::string> Sql(const fs::path& data, const std::string& dir, const std::string& sql) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  const std::string file = (data / dir / "Tavrik.db").string();
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    ADD_FAILURE() << file << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return out;
  }
  sqlite3_busy_timeout(db, tav::testing::kGiveUpMs);
  sqlite3_create_collation(db, "TAVNOCASE", SQLITE_UTF8, nullptr, noCase);
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
  while (s && sqlite3_step(s) == SQLITE_ROW) {
    const unsigned char* v = sqlite3_column_text(s, 0);
    out.push_back(v ? reinterpret_cast<const char*>(v) : "");
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

std::string One(const std::vector<std::string>& rows) { return rows.empty() ? "(none)" : rows.front(); }

// What a box says, as "title: text".
std::string Said(const QMessageBox* box) { return (box->windowTitle() + ": " + box->text()).toStdString(); }

// Answers the box with one of its standard buttons (a box without that
// button is closed with it as its answer).
void Press(QMessageBox* box, QMessageBox::StandardButton b) {
  if (QAbstractButton* pb = box->button(b)) {
    pb->click();
    return;
  }
  box->done(b);
}

class ProgramExit : public tav::testing::DemoSuite {
 protected:
  static void SetUpTestSuite() { makeDemo("exit", 3); }

  void TearDown() override {
    if (running()) {
      leaveFrame(Leave::FileExit);
      EXPECT_TRUE(spinUntil([&] {
        if (QMessageBox* box = openMessage()) Press(box, box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok);
        return !running();
      }));
    }
    endRun();
    DemoScreen::TearDown();
  }

  // The program, started as its user starts it, in front with its frame.
  void start(std::chrono::milliseconds patience = std::chrono::seconds(10)) {
    const fs::path tmp = dataDir() / "tmp";
    fs::create_directories(tmp);
    std::ofstream(tmp / "Tavrik.ini") << "[Datasett]\nDatasett_navn=Demo\n[Oppdrag]\nOppdrag=" PROJECT "\n";
    tav::shell::StartupOptions o;
    o.args = {"VEVOZU"};
    o.programPath = (dataDir() / "demo").string();
    o.tempPath = tmp.string() + "/";
    o.exitPatience = patience;
    tav::shell::SetStartupOptions(o);
    main_ = tav::START(tav::shell::Main);
    // The start-up questions about what is due are answered No.
    ASSERT_TRUE(spinUntil([&] {
      if (QMessageBox* box = openMessage(); box && !(backend.frame() && backend.frame()->isVisible())) box->reject();
      return backend.frame() && backend.frame()->isVisible();
    }));
    frame = backend.frame();
    frame->resize(1200, 800);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame, tav::testing::kGiveUpMs));
  }
  bool running() const { return main_ && !tav::thread::ended(main_); }
  // Once the program has ended: what it left is closed, so that it can be
  // started again.
  void endRun() {
    if (main_) {
      EXPECT_TRUE(tav::thread::join(main_, tav::testing::kGiveUp));
    }
    main_ = 0;
    // The screen has taken every window down, the frame too: the next start
    // waits for a frame of its own.
    EXPECT_TRUE(spinUntil([&] { return backend.windows().empty(); }));
    frame = nullptr;
    for (int i = 0; i < FileCount; ++i) FileOf(i).close();
    st::closeThreadConnection();
    st::closePooledConnections();
  }
  // Waits until the program has ended, saying nothing on the way.
  bool ends(int ms = tav::testing::kGiveUpMs) {
    std::vector<std::string> said;
    const bool ended = spinUntil([&] {
      if (QMessageBox* box = openMessage()) {
        said.push_back(Said(box));
        Press(box, QMessageBox::Ok);
      }
      return !running();
    }, ms);
    EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
    return ended;
  }

  // A menu item of the frame, by its text.
  QAction* menuItem(const QString& text) {
    std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) -> QAction* {
      for (QAction* a : actions) {
        if (a->text() == text) return a;
        if (a->menu())
          if (QAction* in = find(a->menu()->actions())) return in;
      }
      return nullptr;
    };
    return find(frame->menuBar()->actions());
  }
  void command(const QString& text) {
    QAction* a = menuItem(text);
    ASSERT_NE(a, nullptr) << text.toStdString();
    a->trigger();
  }

  enum class Leave { FileExit, AltX, FrameCloseBox };
  // The exit, as the user makes it.
  void leaveFrame(Leave how) {
    switch (how) {
      case Leave::FileExit:
        command("E&xit");
        break;
      case Leave::AltX:
        qt_handleKeyEvent(frame->windowHandle(), QEvent::KeyPress, Qt::Key_X, Qt::AltModifier, QString());
        qt_handleKeyEvent(frame->windowHandle(), QEvent::KeyRelease, Qt::Key_X, Qt::AltModifier, QString());
        break;
      case Leave::FrameCloseBox:
        frame->close();
        break;
    }
  }

  // The newest open window with this caption, once it is there and its
  // thread waits for its user; 0 when none came.
  ui::WindowHandle waitWindow(const QString& caption) {
    ui::WindowHandle found = 0;
    if (!spinUntil([&] {
      found = 0;
      for (ui::WindowHandle h : backend.windows())
        if (QWidget* w = backend.widget(h); w && w->isVisible() && w->windowTitle() == caption) found = h;
      return found != 0 && idle(found);
    })) {
      std::string shown;
      for (ui::WindowHandle h : backend.windows())
        if (QWidget* w = backend.widget(h); w && w->isVisible()) shown += " '" + w->windowTitle().toStdString() + "'";
      if (QMessageBox* box = openMessage()) shown += " and the box " + Said(box);
      ADD_FAILURE() << "no window '" << caption.toStdString() << "' waiting for its user; shown:" << shown;
      return 0;
    }
    return found;
  }
  bool idle(ui::WindowHandle h) {
    QCoreApplication::processEvents();
    auto mailbox = tav::thread::mailboxOf(backend.owner(h));
    return mailbox && mailbox->idle() && backend.answered(h);
  }
  // The customer form on customer `nr`, on a thread of its own.
  static void changeCustomer(const std::string& nr) {
    tav::START([nr] {
      OpenFiles f{File_Kunder};
      KUN.clear();
      KUN.KUNDE_NR = nr;
      KUN.get(KUN.KUNDER_KEY);
      Thr_Request = fw::kChange;
      tav::registers::FormKunde();
    });
  }
  bool open(ui::WindowHandle h) { return backend.widget(h) && backend.widget(h)->isVisible(); }
  ui::qt::ListView* listOf(ui::WindowHandle h, const char* id) {
    auto* box = qobject_cast<ui::qt::ListBox*>(backend.control(h, id));
    if (!box) return nullptr;
    tav::testing::showPage(box);
    return box->view();
  }
  // The first row of the list showing `text` in `column`; -1 none.
  static int rowOf(ui::qt::ListView* view, int column, const QString& text) {
    for (int r = 0; r < view->model()->rowCount(); ++r)
      if (view->model()->index(r, column).data().toString().trimmed() == text) return r;
    return -1;
  }
  static QString cell(ui::qt::ListView* view, int row, int column) {
    return view->model()->index(row, column).data().toString().trimmed();
  }
  // Double-clicks a cell and waits for its editor.
  QLineEdit* editCell(ui::qt::ListView* view, int row, int column) {
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, column)).center());
    if (!spinUntil([&] { return view->editor() && view->editor()->isVisible() && view->editor()->hasFocus(); }))
      return nullptr;
    return view->editor();
  }
  static void retype(QLineEdit* editor, const QString& text) {
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
  }
  // A list's row in editing, with `text` in its editor.
  static bool editing(ui::qt::ListView* view, const QString& text) {
    return view->editor() && view->editor()->isVisible() && view->editor()->text() == text;
  }

  // Runs the screen until the program is quiet: no box up and every
  // procedure thread waiting for its user (or held by the test, `held`),
  // for a while and on two passes in a row, the events between them
  // handled. Each box meanwhile is noted and answered by `answer`.
  std::vector<std::string> settle(const std::function<void(QMessageBox*)>& answer,
                                  const std::function<bool(tav::ThreadId)>& held = {}) {
    std::vector<std::string> said;
    tav::testing::settleAnswering(
        [&](QMessageBox* box) {
          said.push_back(Said(box));
          answer(box);
        },
        [&] {
          for (tav::ThreadId t : tav::thread::running())
            if (!tav::thread::waiting(t) && !(held && held(t))) return true;
          return false;
        },
        std::chrono::milliseconds(300));
    return said;
  }
  static void answerOk(QMessageBox* box) { Press(box, QMessageBox::Ok); }
  // Warning 16 ("try again?") answered No; everything else OK.
  static void answerNoToTryAgain(QMessageBox* box) {
    Press(box, box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok);
  }

  // The department list from the frame's menu.
  ui::WindowHandle departments() {
    command("&Avdelinger");
    return waitWindow("Avdelinger");
  }

  // The budget form of a line of a project that keeps VAT automatically and
  // is periodised, on its own thread as its browse opens it, its period list
  // in front: the period row's year and period, and the line's VAT account
  // and rate, in `line`.
  struct Line {
    std::string nr, konto, aar, vatKonto;
    int periode = 0;
    double rate = 0;
  };
  static Line VatLine() {
    Line l;
    OpenFiles f{File_Budsjett_Perioder, File_Budsjett, File_Prosjekt};
    B_P.clear();
    B_P.set(B_P.BUDSJETT_PERIODER_KEY1);
    for (B_P.next(); st::errorCode() == 0; B_P.next()) {
      PRO.clear();
      PRO.OPPDRAG_NR = B_P.OPPDRAG_NR;
      PRO.get(PRO.PROSJEKT_KEY);
      BUD.clear();
      BUD.OPPDRAG_NR = B_P.OPPDRAG_NR;
      BUD.KONTO_NR = B_P.KONTO_NR;
      BUD.get(BUD.BUDSJETT_KEY);
      if (!PRO.AUTO_AVG_BUDSJ || !BUD.AVG_MVA_INN || PRO.KTO_MVA_INN.clip().empty() ||
          B_P.KONTO_NR.clip() == PRO.KTO_MVA_INN.clip())
        continue;
      l = {B_P.OPPDRAG_NR.clip(), B_P.KONTO_NR.clip(), B_P.AAR.clip(), PRO.KTO_MVA_INN.clip(), B_P.PERIODE,
           BUD.AVG_MVA_SATS};
      break;
    }
    return l;
  }
  ui::WindowHandle budgetForm(const Line& l) {
    std::vector<ui::WindowHandle> before = backend.windows();
    tav::START([nr = l.nr, konto = l.konto] {
      OpenFiles f{File_Budsjett, File_Forventet};
      BUD.clear();
      BUD.OPPDRAG_NR = nr;
      BUD.KONTO_NR = konto;
      BUD.get(BUD.BUDSJETT_KEY);
      Thr_Oppdrag_Nr = nr;
      Thr_Request = fw::kChange;
      tav::budget::FormBudjsett();
    });
    ui::WindowHandle h = 0;
    spinUntil([&] {
      for (ui::WindowHandle w : backend.windows())
        if (std::find(before.begin(), before.end(), w) == before.end() && open(w) &&
            backend.control(w, "PERIODELISTE"))
          h = w;
      return h != 0;
    });
    return h;
  }
  // A period row's amount as stored; -1 when the row is not there.
  long long storedPeriod(const Line& l, const std::string& konto, const char* column = "BUDSJETT_2") {
    const auto v = Sql(dataDir() / "demo", "data",
                       std::string("SELECT ") + column + " FROM Budsjett_Perioder WHERE OPPDRAG_NR = '" + l.nr +
                           "' AND KONTO_NR = '" + konto + "' AND AAR = '" + l.aar +
                           "' AND PERIODE = " + std::to_string(l.periode));
    return v.empty() ? -1 : std::stoll(v.front());
  }
  std::string dataFile(const char* dir) const { return (dataDir() / "demo" / dir / "Tavrik.db").string(); }
  // How many departments are stored with this name.
  std::string departmentsNamed(const std::string& name) {
    return One(Sql(dataDir() / "demo", "felles", "SELECT count(*) FROM Avdeling WHERE AVDELINGSNAVN = '" + name + "'"));
  }
  // The row of the period list showing the line's period.
  static int periodRow(ui::qt::ListView* view, const Line& l) {
    for (int r = 0; r < view->model()->rowCount(); ++r)
      if (cell(view, r, 0) == QString::fromStdString(l.aar) && cell(view, r, 1).toInt() == l.periode) return r;
    return -1;
  }

  // The exit's question about procedures that neither end nor wait, when
  // it is in sight.
  static QMessageBox* stuckQuestion() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->windowTitle() == "Avslutt")
        return box;
    return nullptr;
  }
  // Whether that question comes within `ms`.
  static bool asksWithin(int ms) { return spinUntil([] { return stuckQuestion() != nullptr; }, ms); }
  // The box in sight saying `text`.
  static QMessageBox* boxSaying(const QString& text) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text() == text) return box;
    return nullptr;
  }
  static QMessageBox* waitBox(const QString& text) {
    QMessageBox* box = nullptr;
    spinUntil([&] { return (box = boxSaying(text)) != nullptr; });
    return box;
  }
  QString zone(int n) const {
    auto* label = frame->statusBar()->findChild<QLabel*>("zone" + QString::number(n));
    return label ? label->text() : QString("(no zone)");
  }
  std::string membersStored() {
    return One(Sql(dataDir() / "demo", "data", "SELECT count(*) FROM Gruppe WHERE OPPDRAG_NR = '" PROJECT "'"));
  }
  // The group form on a new member of the project's first group type, on a
  // thread of its own.
  void startNewMember() {
    const std::string code =
        One(Sql(dataDir() / "demo", "data", "SELECT KODE FROM Gruppetype WHERE OPPDRAG_NR = '" PROJECT "'"));
    tav::START([code] {
      Thr_Oppdrag_Nr = PROJECT;
      OpenFiles f{File_Gruppe};
      GRU.clear();
      GRU.OPPDRAG_NR = PROJECT;
      GRU.KODE = code;
      Thr_Request = fw::kInsert;
      tav::projects::FormGruppe();
    });
  }
  // The same, shown and waiting, with `typed` in the member's function.
  ui::WindowHandle newMember(const QString& typed) {
    startNewMember();
    const ui::WindowHandle h = waitWindow("Skjema gruppe");
    if (!h) return 0;
    auto* field = qobject_cast<QLineEdit*>(backend.control(h, "GRU_GRUPPEFUNKSJON"));
    if (!field) return 0;
    tav::testing::showPage(field);
    field->setFocus();
    QTest::keyClicks(field, typed);
    return h;
  }

  QMainWindow* frame = nullptr;
  tav::ThreadId main_ = 0;
};

// ---- a row in editing at the exit ------------------------------------------------------

// A row typed in place and not yet ended, then the exit: the row is saved
// without a question, as closing its window saves it, and the program
// ends. A period amount brings its VAT period row along, as on Enter.
TEST_F(ProgramExit, TheExitSavesARowInEditingAndEnds) {
  const Line line = VatLine();
  ASSERT_FALSE(line.nr.empty()) << "the demo has no period row on a line that feeds a VAT row";
  enum What { NewDepartment, ChangedDepartment, PeriodAmount };
  struct Case {
    const char* what;
    What row;
    Leave leave;
  } cases[] = {
      {"a new department, File > Exit", NewDepartment, Leave::FileExit},
      {"a new department, the frame's close box", NewDepartment, Leave::FrameCloseBox},
      {"a changed department, Alt+X", ChangedDepartment, Leave::AltX},
      {"a period amount, File > Exit", PeriodAmount, Leave::FileExit},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    const std::string name = "Exitrad " + std::to_string(++n);
    long long vat0 = 0, was = 0;
    const long long amount = 440000 + n;
    std::string renamed;
    if (c.row == PeriodAmount) {
      vat0 = storedPeriod(line, line.vatKonto);
      was = storedPeriod(line, line.konto);
      ui::WindowHandle h = budgetForm(line);
      ASSERT_NE(h, 0u);
      ui::qt::ListView* view = listOf(h, "PERIODELISTE");
      ASSERT_TRUE(spinUntil([&] { return view->model()->rowCount() > 0 && idle(h); }));
      const int row = periodRow(view, line);
      ASSERT_GE(row, 0);
      QLineEdit* editor = editCell(view, row, 3);
      ASSERT_NE(editor, nullptr);
      retype(editor, QString::number(amount));
    } else {
      ui::WindowHandle h = departments();
      ASSERT_NE(h, 0u);
      ui::qt::ListView* view = listOf(h, "BROWSE_1");
      ASSERT_TRUE(spinUntil([&] { return view->model()->rowCount() > 0; }));
      QLineEdit* editor = nullptr;
      if (c.row == NewDepartment) {
        QTest::mouseClick(backend.control(h, "INSERT_3"), Qt::LeftButton);
        ASSERT_TRUE(spinUntil([&] { return (editor = view->editor()) && editor->hasFocus(); }));
        QTest::keyClicks(editor, QString::fromStdString(name));
      } else {
        const QString old = cell(view, 0, 0);
        renamed = old.toStdString() + " endret";
        editor = editCell(view, 0, 0);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, " endret");
      }
    }
    leaveFrame(c.leave);
    ASSERT_TRUE(ends()) << "the program did not end";
    endRun();
    if (c.row != PeriodAmount) {
      EXPECT_EQ(departmentsNamed(c.row == NewDepartment ? name : renamed), "1");
    }
    if (c.row == PeriodAmount) {
      EXPECT_EQ(storedPeriod(line, line.konto), amount);
      const auto vat = [&](long long a) { return static_cast<long long>(std::trunc(a * line.rate / 100)); };
      EXPECT_EQ(storedPeriod(line, line.vatKonto), vat0 - vat(was) + vat(amount)) << "the VAT row of the period";
    }
  }
}

// The same under another station's lock: the save is refused and said
// once (for a department warnings 15 and 16, "try again?" answered No),
// the window stays with the row in editing and what was typed, and the
// program runs on. Once the lock is gone the same close stores the row.
// The list's own close box says the refusal once too.
TEST_F(ProgramExit, UnderALockTheRowIsSaidOnceAndKeptAndTheNextExitStoresIt) {
  const Line line = VatLine();
  ASSERT_FALSE(line.nr.empty());
  enum Close { FileExit, ListCloseBox };
  struct Case {
    const char* what;
    bool period;
    Close close;
    std::vector<std::string> titles;  // the titles of what is said, once each ("": any)
  } cases[] = {
      {"a changed department, File > Exit", false, FileExit, {"Update Operation Error", "Record Update Error"}},
      {"a changed department, the list's close box", false, ListCloseBox,
       {"Update Operation Error", "Record Update Error"}},
      {"a period amount, File > Exit", true, FileExit, {""}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    const long long amount = 550000 + ++n;
    ui::WindowHandle h = 0;
    ui::qt::ListView* view = nullptr;
    QString typed;
    std::string name;
    if (c.period) {
      h = budgetForm(line);
      ASSERT_NE(h, 0u);
      view = listOf(h, "PERIODELISTE");
      ASSERT_TRUE(spinUntil([&] { return view->model()->rowCount() > 0 && idle(h); }));
      QLineEdit* editor = editCell(view, periodRow(view, line), 3);
      ASSERT_NE(editor, nullptr);
      retype(editor, QString::number(amount));
    } else {
      h = departments();
      ASSERT_NE(h, 0u);
      view = listOf(h, "BROWSE_1");
      ASSERT_TRUE(spinUntil([&] { return view->model()->rowCount() > 0; }));
      QLineEdit* editor = editCell(view, 0, 0);
      ASSERT_NE(editor, nullptr);
      typed = "Laasrad " + QString::number(n);
      name = typed.toStdString();
      retype(editor, typed);
    }
    const long long was = storedPeriod(line, line.konto);
    {
      tav::testing::OtherStationLock other(dataFile(c.period ? "data" : "felles"));
      other.hold();
      if (c.close == FileExit)
        leaveFrame(Leave::FileExit);
      else
        backend.widget(h)->close();
      const std::vector<std::string> said = settle(answerNoToTryAgain);
      ASSERT_EQ(said.size(), c.titles.size()) << ::testing::PrintToString(said);
      for (size_t i = 0; i < said.size(); ++i)
        if (!c.titles[i].empty()) { EXPECT_EQ(said[i].substr(0, c.titles[i].size()), c.titles[i]) << said[i]; }
      EXPECT_TRUE(running()) << "the program ended";
      EXPECT_TRUE(open(h)) << "the window closed";
      ASSERT_NE(view->editor(), nullptr) << "the row left editing";
      if (!c.period) { EXPECT_TRUE(editing(view, typed)) << view->editor()->text().toStdString(); }
      other.release();
    }
    if (c.period) { EXPECT_EQ(storedPeriod(line, line.konto), was) << "stored under the lock"; }
    if (!c.period) { EXPECT_EQ(departmentsNamed(name), "0") << "stored under the lock"; }
    if (c.close == ListCloseBox) {
      backend.widget(h)->close();
      EXPECT_TRUE(settle(answerOk).empty());
      EXPECT_FALSE(open(h));
    }
    leaveFrame(Leave::FileExit);
    ASSERT_TRUE(ends());
    endRun();
    if (c.period) { EXPECT_EQ(storedPeriod(line, line.konto), amount); }
    if (!c.period) { EXPECT_EQ(departmentsNamed(name), "1"); }
  }
}

// A command of the frame that opens a list (from the menu) leaves a row in
// editing as it is: nothing saved, nothing dropped, the editor keeps what
// was typed.
TEST_F(ProgramExit, AMenuCommandLeavesARowInEditingAsItIs) {
  const Line line = VatLine();
  ASSERT_FALSE(line.nr.empty());
  start();
  const long long was = storedPeriod(line, line.konto);
  ui::WindowHandle h = budgetForm(line);
  ASSERT_NE(h, 0u);
  ui::qt::ListView* view = listOf(h, "PERIODELISTE");
  ASSERT_TRUE(spinUntil([&] { return view->model()->rowCount() > 0 && idle(h); }));
  QLineEdit* editor = editCell(view, periodRow(view, line), 3);
  ASSERT_NE(editor, nullptr);
  retype(editor, "660000");
  command("K&under");
  EXPECT_NE(waitWindow("Tabell kunder"), 0u);
  EXPECT_TRUE(settle(answerOk).empty());
  EXPECT_TRUE(editing(view, "660000")) << (view->editor() ? view->editor()->text().toStdString() : "no editor");
  EXPECT_EQ(storedPeriod(line, line.konto), was);
}

// ---- a record another station deleted while its row was edited ------------------------

// A row in editing whose record another station deleted meanwhile, then
// Enter or the exit: said once ("This record was changed by another
// station."; a period row's save, the economy's, says a failed write and
// asks to try again), the row leaves editing and the list, which shows what is
// stored (its sums too). The window then works on: its own close closes it;
// after the exit, which stopped once for the user to see it, the next exit
// ends the program.
TEST_F(ProgramExit, ARowWhoseRecordWasDeletedMeanwhileIsSaidOnceAndLeavesTheList) {
  const Line line = VatLine();
  ASSERT_FALSE(line.nr.empty());
  enum List { Periods, Departments, GroupTypes };
  enum End { Enter, Exit };
  struct Case {
    const char* what;
    List list;
    End end;
  } cases[] = {
      {"a period row, Enter", Periods, Enter},         {"a period row, File > Exit", Periods, Exit},
      {"a department, Enter", Departments, Enter},     {"a department, File > Exit", Departments, Exit},
      {"a group type, Enter", GroupTypes, Enter},      {"a group type, File > Exit", GroupTypes, Exit},
  };
  const fs::path demo = dataDir() / "demo";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    ui::WindowHandle h = 0;
    ui::qt::ListView* view = nullptr;
    int column = 0;
    std::string dir, remove;
    if (c.list == Periods) {
      h = budgetForm(line);
      ASSERT_NE(h, 0u);
      view = listOf(h, "PERIODELISTE");
      column = 3;
      dir = "data";
    } else if (c.list == Departments) {
      h = departments();
      view = listOf(h, "BROWSE_1");
      dir = "felles";
    } else {
      command("&Gruppetyper");
      h = waitWindow("Tabell gruppetype");
      view = listOf(h, "BROWSE_1");
      column = 1;
      dir = "data";
    }
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(spinUntil([&] { return view->model()->rowCount() > 0 && idle(h); }));
    const int rows = view->model()->rowCount();
    const QString key = cell(view, 0, 0), key2 = cell(view, 0, 1);
    if (c.list == Periods)
      remove = "DELETE FROM Budsjett_Perioder WHERE _id IN (SELECT _id FROM Budsjett_Perioder WHERE OPPDRAG_NR = '" +
               line.nr + "' AND KONTO_NR = '" + line.konto + "' AND AAR = '" + key.toStdString() +
               "' AND PERIODE = " + std::to_string(key2.toInt()) + " LIMIT 1)";
    else if (c.list == Departments)
      remove = "DELETE FROM Avdeling WHERE AVDELINGSNAVN = '" + key.toStdString() + "'";
    else
      remove = "DELETE FROM Gruppetype WHERE OPPDRAG_NR = '" PROJECT "' AND KODE = '" + key.toStdString() + "'";
    QLineEdit* editor = editCell(view, 0, column);
    ASSERT_NE(editor, nullptr);
    retype(editor, c.list == Periods ? "4444" : "Borte");
    Sql(demo, dir, remove);
    if (c.end == Enter)
      QTest::keyClick(editor, Qt::Key_Return);
    else
      leaveFrame(Leave::FileExit);
    const std::vector<std::string> said = settle(answerOk);
    if (c.list == Periods)
      // The economy's save: a record gone is a failed write, asked about.
      EXPECT_EQ(said, (std::vector<std::string>{
                          "Update Operation Error: An error (Record Not Found (35)) was experienced when attempting "
                          "to update a record from the file.  Probable Cause: Budsjett_Perioder.",
                          "Record Update Error: An error was experienced changing this record.  Do you want to try "
                          "to save again?",
                          " : Transaksjonen er avbrudt! Forsøk igjen eller avbryt"}));
    else
      EXPECT_EQ(said, std::vector<std::string>{"Update Operation Error: This record was changed by another station."});
    ASSERT_TRUE(running());
    ASSERT_TRUE(open(h));
    EXPECT_EQ(view->editor(), nullptr) << "the row stayed in editing";
    EXPECT_EQ(view->model()->rowCount(), rows - 1);
    if (c.list != Periods) { EXPECT_EQ(rowOf(view, 0, key), -1) << "the row is still shown"; }
    if (c.list == Periods) {
      const QString sum = qobject_cast<QLabel*>(backend.control(h, "SUM_BUDSJETT_2"))->text();
      std::string digits;
      for (QChar ch : sum)
        if (ch.isDigit()) digits += ch.toLatin1();
      EXPECT_EQ(digits, One(Sql(demo, "data",
                               "SELECT sum(BUDSJETT_2) FROM Budsjett_Perioder WHERE OPPDRAG_NR = '" + line.nr +
                                   "' AND KONTO_NR = '" + line.konto + "'")));
    }
    if (c.end == Enter) {
      // The window closes as it would without the delete.
      QTest::mouseClick(backend.control(h, c.list == Periods ? "CANCEL" : "CLOSE"), Qt::LeftButton);
      settle([](QMessageBox* box) { Press(box, box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok); });
      EXPECT_FALSE(open(h)) << "the window stayed";
    }
    leaveFrame(Leave::FileExit);
    ASSERT_TRUE(ends());
    endRun();
  }
}

// A row in editing whose record another station changed meanwhile, then
// the exit: said once, and with no later edit to offer the typed values to,
// the row stays in editing with them and the program runs on. The next
// exit writes them over the other station's change.
TEST_F(ProgramExit, AtTheExitARowAnotherStationChangedKeepsWhatWasTyped) {
  start();
  const fs::path demo = dataDir() / "demo";
  ui::WindowHandle h = departments();
  ASSERT_NE(h, 0u);
  ui::qt::ListView* view = listOf(h, "BROWSE_1");
  ASSERT_TRUE(spinUntil([&] { return view->model()->rowCount() > 0; }));
  const std::string was = cell(view, 0, 0).toStdString();
  QLineEdit* editor = editCell(view, 0, 0);
  ASSERT_NE(editor, nullptr);
  retype(editor, "Vår endring");
  Sql(demo, "felles",
      "UPDATE Avdeling SET AVDELINGSNAVN = 'Deres endring', _rev = _rev + 1000000 WHERE AVDELINGSNAVN = '" + was + "'");
  leaveFrame(Leave::FileExit);
  EXPECT_EQ(settle(answerOk),
            std::vector<std::string>{"Update Operation Error: This record was changed by another station."});
  ASSERT_TRUE(running()) << "the program ended";
  EXPECT_TRUE(editing(view, "Vår endring")) << (view->editor() ? view->editor()->text().toStdString() : "no editor");
  EXPECT_EQ(departmentsNamed("Deres endring"), "1");
  leaveFrame(Leave::FileExit);
  ASSERT_TRUE(ends());
  endRun();
  EXPECT_EQ(departmentsNamed("Vår endring"), "1");
  EXPECT_EQ(departmentsNamed("Deres endring"), "0");
}

// ---- the exit and a window that stays --------------------------------------------------

// A window asked to close by the exit that stays (No to "save?" and a new
// member's number that cannot be given back under the lock; Yes, a save
// refused under the lock, and Cancel) tells the frame at once, before the
// refresh that follows its message waits out the lock: the program stays
// with the form, and no question about a procedure that neither ends nor
// waits comes, though the refresh's wait outlasts the exit's patience.
// Once the lock is gone the exit goes through, and no empty member is left.
TEST_F(ProgramExit, AWindowThatStaysStopsTheExitAtOnceAndNothingIsCalledUnfinished) {
  constexpr auto kPatience = std::chrono::milliseconds(1000);
  enum Road { NewMember, Customer };
  struct Case {
    const char* what;
    Road road;
    QMessageBox::StandardButton save;  // the answer to "save the changes?"
  } cases[] = {{"the group form on a new member, No", NewMember, QMessageBox::No},
               {"the customer form, Yes and the save refused, Cancel", Customer, QMessageBox::Yes}};
  const fs::path demo = dataDir() / "demo";
  const std::string customer = One(Sql(demo, "felles", "SELECT KUNDE_NR FROM Kunder ORDER BY KUNDE_NR"));
  const std::string customerName = "SELECT NAVN FROM Kunder WHERE KUNDE_NR = '" + customer + "'";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(kPatience);
    const std::string membersBefore = membersStored();
    const std::string nameBefore = One(Sql(demo, "felles", customerName));
    if (c.road == NewMember) {
      startNewMember();
    } else {
      changeCustomer(customer);
    }
    const ui::WindowHandle h = waitWindow(c.road == NewMember ? "Skjema gruppe" : "Skjema kunder");
    ASSERT_NE(h, 0u);
    auto* field = qobject_cast<QLineEdit*>(backend.control(h, c.road == NewMember ? "GRU_GRUPPEFUNKSJON" : "KUN_NAVN"));
    ASSERT_NE(field, nullptr);
    tav::testing::showPage(field);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "Exitprove4");
    const tav::ThreadId form = backend.owner(h);

    // What the form writes and reads meets the lock at once and is refused;
    // a wait that begins once it has told the frame that it stays (the
    // refresh after its last message) is held until the release.
    tav::testing::OtherStationLock other(dataFile(c.road == NewMember ? "data" : "felles"));
    tav::testing::LockWaitsSeen waits(
        [form](tav::ThreadId t) { return t == form && tav::thread::closeRefused(form); });
    other.hold();
    const auto exitAt = std::chrono::steady_clock::now();
    leaveFrame(Leave::FileExit);
    const std::vector<std::string> said = settle([&](QMessageBox* box) {
      if (box->windowTitle() == "Avslutt") {
        box->buttons().front()->click();  // "Vent"
        return;
      }
      if (box->text() == "Do you want to save the changes to this record?") {
        Press(box, c.save);
        return;
      }
      Press(box, box->button(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok);
    }, [&](tav::ThreadId t) { return t == form && waits.held(form) > 0 && tav::thread::waitingOutside(form); });
    // Past the exit's patience, the refresh still waiting: nothing asked.
    spinUntil([&] { return stuckQuestion() || std::chrono::steady_clock::now() - exitAt > 2 * kPatience; });
    EXPECT_EQ(stuckQuestion(), nullptr) << "asked about the form whose refresh waits";
    for (const std::string& s : said) EXPECT_EQ(s.find("Avslutt:"), std::string::npos) << s;
    // The frame is back from its exit while the form's refresh, which began
    // after the form told it, still waits out the lock.
    EXPECT_TRUE(zone(1).isEmpty() && waits.held(form) > 0 && tav::thread::waitingOutside(form))
        << "the frame heard of the form only after its refresh";
    EXPECT_TRUE(running()) << "the program ended";
    EXPECT_TRUE(open(h)) << "the form closed";
    EXPECT_EQ(field->text(), "Exitprove4");
    other.release();
    waits.release();

    leaveFrame(Leave::FileExit);
    ASSERT_TRUE(spinUntil([&] {
      if (QMessageBox* box = openMessage()) Press(box, QMessageBox::No);
      return !running();
    }));
    endRun();
    EXPECT_EQ(membersStored(), membersBefore) << "a member left behind";
    EXPECT_EQ(One(Sql(demo, "felles", customerName)), nameBefore);
  }
}

// The frame's close box and Alt+X, made while the exit waits on a form's
// question: the form's user keeps it (Cancel), the exit stops, and neither
// is handed on afterwards for a second exit. The question comes once, the
// program and the form stay, and what was dropped is heard.
TEST_F(ProgramExit, WhatIsDoneInTheFrameWhileARefusedExitRanIsDropped) {
  start();
  const fs::path demo = dataDir() / "demo";
  const std::string customer = One(Sql(demo, "felles", "SELECT KUNDE_NR FROM Kunder ORDER BY KUNDE_NR"));
  changeCustomer(customer);
  const ui::WindowHandle h = waitWindow("Skjema kunder");
  ASSERT_NE(h, 0u);
  auto* field = qobject_cast<QLineEdit*>(backend.control(h, "KUN_NAVN"));
  ASSERT_NE(field, nullptr);
  tav::testing::showPage(field);
  field->setFocus();
  QTest::keyClicks(field, " Exitprove5");
  const QString typed = field->text();
  leaveFrame(Leave::FileExit);
  QMessageBox* box = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (box = openMessage()) != nullptr; }));
  ASSERT_EQ(box->text().toStdString(), "Do you want to save the changes to this record?");
  const int drops = backend.drops();
  QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(frame->windowHandle());
  tav::testing::burst(frame->windowHandle(), {{Qt::Key_X, Qt::AltModifier}});
  Press(box, QMessageBox::Cancel);
  const std::vector<std::string> said = settle(answerOk);
  EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
  EXPECT_TRUE(running()) << "the program ended";
  EXPECT_TRUE(open(h)) << "the form closed";
  EXPECT_EQ(field->text(), typed);
  EXPECT_GT(backend.drops(), drops) << "the close box and Alt+X went unheard";
}

// ---- the question about a procedure that works on ---------------------------------------

// A procedure that works past the exit's patience, while a form on a new
// member waits on its closing question (warning 33): nothing is asked about
// the procedure until that question is answered, for its answer may keep
// the program. Cancel keeps the form and the program, and nothing more is
// asked. No gives the member's number back, and only then is the procedure
// named, alone, and the frame's clock goes on while it is up. Esc or the
// close box on that question waits on, and it comes again; it goes by
// itself once the procedure is done, and the program ends.
TEST_F(ProgramExit, AProcedureAtWorkIsNamedOnlyWhenNothingElseIsLeft) {
  constexpr auto kPatience = std::chrono::milliseconds(300);
  const QString k33 = "Do you want to save the changes to this record?";
  start(kPatience);
  static std::atomic<bool> release;
  release = false;
  tav::START([] {
    ui::Window w("Beregning");
    w.button("OK", "OK");
    while (auto ev = w.accept())
      if (ev->is(ui::Ev::User))
        while (!release) std::this_thread::yield();
  });
  const ui::WindowHandle busy = waitWindow("Beregning");
  ASSERT_NE(busy, 0u);
  ui::post(busy, 1);  // at work from now on, until released
  const std::string membersBefore = membersStored();
  const ui::WindowHandle form = newMember("Exitprove5");
  ASSERT_NE(form, 0u);
  ASSERT_NE(membersStored(), membersBefore) << "the new member has no number";

  leaveFrame(Leave::FileExit);
  QMessageBox* asked = waitBox(k33);
  ASSERT_NE(asked, nullptr);
  EXPECT_FALSE(asksWithin(10 * kPatience.count())) << "asked over the form's question";
  Press(asked, QMessageBox::Cancel);
  EXPECT_TRUE(spinUntil([&] { return zone(1).isEmpty(); })) << "the exit went on: " << zone(1).toStdString();
  EXPECT_FALSE(asksWithin(5 * kPatience.count())) << "asked after the form was kept";
  EXPECT_TRUE(running());
  ASSERT_TRUE(open(form));
  EXPECT_EQ(qobject_cast<QLineEdit*>(backend.control(form, "GRU_GRUPPEFUNKSJON"))->text(), "Exitprove5");

  leaveFrame(Leave::FileExit);
  asked = waitBox(k33);
  ASSERT_NE(asked, nullptr);
  Press(asked, QMessageBox::No);
  ASSERT_TRUE(asksWithin(tav::testing::kGiveUpMs));
  EXPECT_EQ(membersStored(), membersBefore) << "the member's number was not given back first";
  QPointer<QMessageBox> question = stuckQuestion();
  EXPECT_EQ(question->text().toStdString(),
            "«Beregning» er ikke ferdig og venter ikke på svar.\nVil du vente på den, eller avslutte programmet "
            "nå?\nDet som ikke er lagret der, går tapt om du avslutter.");
  const QString clock = zone(4);
  EXPECT_TRUE(spinUntil([&] { return zone(4) != clock; })) << "the frame's clock stopped at " << clock.toStdString();
  QTest::keyClick(question, Qt::Key_Escape);
  EXPECT_TRUE(spinUntil([&] { return !question || !question->isVisible(); })) << "Esc did nothing";
  EXPECT_TRUE(running()) << "Esc ended the program";
  ASSERT_TRUE(asksWithin(tav::testing::kGiveUpMs)) << "not asked again after Esc";
  question = stuckQuestion();
  question->close();  // its close box
  EXPECT_TRUE(spinUntil([&] { return !question || !question->isVisible(); })) << "the close box did nothing";
  EXPECT_TRUE(running()) << "the close box ended the program";
  ASSERT_TRUE(asksWithin(tav::testing::kGiveUpMs)) << "not asked again after the close box";
  release = true;
  EXPECT_TRUE(spinUntil([] { return !stuckQuestion(); })) << "the question stayed";
  EXPECT_TRUE(ends());
}

// The procedure at work holds a form on a new record itself: a
// change-order letter made from the form waits on the office suite's
// converter. The exit names it, and says that what was typed in the form
// goes. "Avslutt" ends the program over it; the change order's number
// stays as it is while its procedure runs, and what the conversion was
// working in is removed as the program leaves.
TEST_F(ProgramExit, AProcedureAtWorkOnAFormsNewRecordIsNamedWithItsFormAndItsWorkGoes) {
  namespace office = tav::office::testing;
  constexpr auto kPatience = std::chrono::milliseconds(300);
  start(kPatience);
  const fs::path demo = dataDir() / "demo";
  const std::string converter = (dataDir() / "convert").string();
  office::writeFakeConverter(converter, office::Fake::Gate);
  GLO_WORDFILE = converter;
  GLO_DOCX = 0;  // a letter in the older format: written, then converted
  // The letter's name, with its directory, within the 72 characters a
  // letter's name may have wherever the test's data set stands.
  const fs::path letters = fs::path("/tmp") / ("tavrik-brev-" + std::to_string(::getpid()));
  fs::remove_all(letters);
  fs::create_directories(letters);
  const std::string project = " WHERE OPPDRAG_NR = '" PROJECT "'";
  const std::string ownDirectory = One(Sql(demo, "oppdrag", "SELECT DATAKAT FROM Prosjekt" + project));
  Sql(demo, "oppdrag", "UPDATE Prosjekt SET DATAKAT = '" + letters.string() + "'" + project);
  const auto workLeft = [&] {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(letters))
      if (e.path().filename().string().rfind(".tavrik-", 0) == 0) found.push_back(e.path().string());
    return found;
  };
  const std::string orders = "SELECT count(*) FROM Endring WHERE OPPDRAG_NR = '" PROJECT "'";
  const std::string ordersBefore = One(Sql(demo, "data", orders));
  tav::START([] {
    Thr_Oppdrag_Nr = PROJECT;
    OpenFiles f{File_Endring};
    END.clear();
    END.OPPDRAG_NR = PROJECT;
    Thr_Request = fw::kInsert;
    tav::changes::FormEndring();
  });
  const ui::WindowHandle form = waitWindow("Endring");
  ASSERT_NE(form, 0u);
  const std::string ordersWithNew = One(Sql(demo, "data", orders));
  ASSERT_NE(ordersWithNew, ordersBefore) << "the new change order has no number";
  auto* heading = qobject_cast<QLineEdit*>(backend.control(form, "END_TEKST"));
  auto* templ = qobject_cast<QLineEdit*>(backend.control(form, "END_MAL_HANDLING"));
  ASSERT_TRUE(heading && templ);
  tav::testing::showPage(heading);
  heading->setFocus();
  QTest::keyClicks(heading, "Esc-prove");
  tav::testing::showPage(templ);
  templ->setFocus();
  QTest::keyClicks(templ, QString::fromStdString((demo / "Endringsbrev.docx").string()));
  QTest::mouseClick(backend.control(form, "END_FILNAVN_HANDLING_NY"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return fs::exists(converter + ".runs"); })) << "the conversion did not start";
  ASSERT_FALSE(workLeft().empty());

  leaveFrame(Leave::FileExit);
  ASSERT_TRUE(asksWithin(tav::testing::kGiveUpMs));
  QPointer<QMessageBox> question = stuckQuestion();
  EXPECT_EQ(question->text().toStdString(),
            "«Endring» er ikke ferdig og venter ikke på svar.\nVil du vente på den, eller avslutte programmet "
            "nå?\nDet som ikke er lagret der, går tapt om du avslutter.\n«Endring»: det som er skrevet der, går "
            "tapt.");
  question->buttons().back()->click();  // "Avslutt"
  ASSERT_TRUE(spinUntil([&] { return !running(); }));
  EXPECT_EQ(One(Sql(demo, "data", orders)), ordersWithNew) << "the change order was taken from its procedure";
  // The program's last step, as the program takes it, the screen serving.
  auto ending = std::async(std::launch::async, [] { return tav::shell::EndProcedures(); });
  ASSERT_TRUE(spinUntil([&] { return ending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_TRUE(ending.get()) << "the procedure at work ended";
  EXPECT_EQ(workLeft(), std::vector<std::string>{});

  // What is left of the procedure goes as it would have, had the program
  // not left: the letter could not be made, the form is let go.
  std::ofstream(converter + ".go") << "go";
  const tav::ThreadId procedure = backend.owner(form);
  EXPECT_TRUE(spinUntil([&] {
    if (QMessageBox* box = openMessage()) Press(box, box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok);
    return tav::thread::ended(procedure);
  }));
  GLO_WORDFILE = "";
  Sql(demo, "oppdrag", "UPDATE Prosjekt SET DATAKAT = '" + ownDirectory + "'" + project);
  fs::remove_all(letters);
}

// ---- what the exit closes -----------------------------------------------------------------

// A procedure waits on a window outside the window model: a report's print
// preview, a file dialog, the calendar, the printer set-up. The exit closes
// it as its close box or Cancel does, the procedure goes on from that
// answer to its window's close, and the program ends within seconds, with
// no question.
TEST_F(ProgramExit, TheExitClosesAPreviewOrADialogAProcedureWaitsOnAndEnds) {
  enum Outside { Preview, FileDialog, Calendar, PrinterSetup };
  struct Case {
    const char* what;
    Outside outside;
  } cases[] = {{"a print preview", Preview},
               {"a file dialog", FileDialog},
               {"the calendar", Calendar},
               {"the printer set-up", PrinterSetup}};
  tav::print::qt::QtPreview previews(&backend);
  tav::print::PreviewService* before = tav::print::previewService();
  tav::print::setPreviewService(&previews);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    // What the procedure got back: -1 nothing yet, 1 a choice, 0 none.
    static std::atomic<int> got;
    got = -1;
    tav::START([outside = c.outside] {
      ui::Window w("Utskrift");
      w.button("VIS", "Vis");
      while (auto ev = w.accept()) {
        if (!ev->accepted("VIS")) continue;
        if (outside == Preview) {
          tav::print::Document doc;
          doc.title = "Økonomisk oversikt";
          doc.pages.emplace_back();
          got = tav::print::preview(doc).printed ? 1 : 0;
        } else if (outside == FileDialog) {
          std::string path = tav::dict::GLO_PROGRAMPATH.clip();
          got = ui::fileDialog("Velg fil", path) ? 1 : 0;
        } else if (outside == Calendar) {
          got = ui::calendar("Velg en dato", 0) ? 1 : 0;
        } else {
          std::string printer;
          got = ui::printerDialog("Print Setup", printer) ? 1 : 0;
        }
      }
    });
    const ui::WindowHandle h = waitWindow("Utskrift");
    ASSERT_NE(h, 0u);
    const tav::ThreadId procedure = backend.owner(h);
    const auto shownBefore = QApplication::topLevelWidgets();
    QTest::mouseClick(backend.control(h, "VIS"), Qt::LeftButton);
    // Shown, and the procedure waits on it.
    ASSERT_TRUE(spinUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !shownBefore.contains(w)) return tav::thread::waiting(procedure);
      return false;
    }));
    leaveFrame(Leave::FileExit);
    EXPECT_TRUE(ends(10000)) << "the program is still running";
    EXPECT_EQ(got, 0);
    endRun();
  }
  tav::print::setPreviewService(before);
}

}  // namespace
