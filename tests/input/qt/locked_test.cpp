// The real windows on the Qt screen (offscreen) over a demo data set, used
// with real key and mouse events while another station holds the lock of
// one of the data set's directories: a read refused for the lock is never
// taken for a missing record. Each road is said once, as the lock; the
// window keeps what it showed and stays where it was; once the lock is gone
// the same act goes through, and the stored record has changed in nothing
// but what was typed (and what the save stamps).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <strings.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "alerts/alerts.h"
#include "budget/windows.h"
#include "changes/windows.h"
#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "input/qt/demo_screen.h"
#include "other_station_lock.h"
#include "platform/store/error.h"
#include "platform/store/file.h"
#include "platform/thread/mailbox.h"
#include "platform/thread/thread.h"
#include "projects/projects.h"
#include "qt_offscreen.h"
#include "registers/registers.h"

namespace fs = std::filesystem;
namespace fw = tav::framework;
namespace st = tav::store;
namespace ui = tav::ui;
using namespace tav::dict;
using tav::testing::openMessage;
using tav::testing::showPage;
using tav::testing::spinUntil;

namespace {

// An assignment that no project has yet.
#define FREE_ASSIGNMENT "18001001"
// A budget line with its VAT code and input VAT at a rate, the expected
// amount following the budget.
#define VAT_LINE "MVAKODE <> '' AND AVG_MVA_INN = 1 AND AVG_MVA_SATS > 0 AND FORV_ENDR = 1"

fs::path& dataSet() {
  static fs::path dir;
  return dir;
}

// ---- the stored rows, read with SQL ------------------------------------------------

using Row = std::map<std::string, std::string>;

// The keys compare without case, as the program's own connections do.
int noCase(void*, int n1, const void* a, int n2, const void* b) {
  const int r = strncasecmp(static_cast<const char*>(a), static_cast<const char*>(b), std::min(n1, n2));
  return r != 0 ? r : n1 - n2;
}

// Every row `sql` selects in `dir`'s database, column by column.
std::vector<Row> Select(const std::string& dir, const std::string& sql) {
  std::vector<Row> rows;
  sqlite3* db = nullptr;
  const std::string file = (dataSet() / dir / "Tavrik.db").string();
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << file << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return rows;
  }
  sqlite3_busy_timeout(db, tav::testing::kGiveUpMs);
  sqlite3_create_collation(db, "TAVNOCASE", SQLITE_UTF8, nullptr, noCase);
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
  while (s && sqlite3_step(s) == SQLITE_ROW) {
    Row r;
    for (int i = 0; i < sqlite3_column_count(s); ++i) {
      const unsigned char* v = sqlite3_column_text(s, i);
      r[sqlite3_column_name(s, i)] = v ? reinterpret_cast<const char*>(v) : "";
    }
    rows.push_back(std::move(r));
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rows;
}

// The record a road works on: the first row of `table` (in `dir`) that
// `where` selects.
struct Stored {
  const char* dir;
  const char* table;
  const char* where;

  st::Position find() const {
    const auto rows =
        Select(dir, std::string("SELECT _id FROM ") + table + " WHERE " + where + " ORDER BY _id LIMIT 1");
    return rows.empty() ? 0 : std::stoll(rows.front().at("_id"));
  }
  Row read(st::Position at) const {
    const auto rows = Select(dir, std::string("SELECT * FROM ") + table + " WHERE _id = " + std::to_string(at));
    return rows.empty() ? Row{} : rows.front();
  }
};

// ---- the windows, opened on the record found ------------------------------------------

using Open = void (*)(st::Position);

// A form to change the record at `at` of FILE, on that record's project.
#define CHANGE(FILE, REC, FORM)       \
  [](st::Position at) {               \
    OpenFiles f{FILE};                \
    REC.reget(at);                    \
    Thr_Oppdrag_Nr = REC.OPPDRAG_NR;  \
    Thr_Request = fw::kChange;        \
    FORM();                           \
  }

void InvoiceLine(st::Position at) {
  OpenFiles f{File_Fakt_L, File_Faktura};
  F_L.reget(at);
  FAK.clear();
  FAK.OPPDRAG_NR = F_L.OPPDRAG_NR;
  FAK.BILAG_NR = F_L.BILAG_NR.get();
  FAK.get(FAK.FAKT_KEY);
  Thr_Oppdrag_Nr = F_L.OPPDRAG_NR;
  Thr_Request = fw::kChange;
  tav::contracts::FormFakt_L();
}

void Account(st::Position at) {
  OpenFiles f{File_Konto_Pl};
  KPL.reget(at);
  Thr_Request = fw::kChange;
  tav::budget::FormKonto_Pl();
}

void Customer(st::Position at) {
  OpenFiles f{File_Kunder};
  KUN.reget(at);
  Thr_Request = fw::kChange;
  tav::registers::FormKunde();
}

// The project browse on the project of the phase at `at`.
void ProjectOfPhase(st::Position at) {
  {
    OpenFiles f{File_Framdrift};
    FRA.reget(at);
  }
  GLO_OPPDRAG_NR = FRA.OPPDRAG_NR.clip();
  tav::projects::BrowseProsjekt();
}

// The contract list on the project of the contract at `at`.
void ContractsOf(st::Position at) {
  {
    OpenFiles f{File_Kontrakt};
    KON.reget(at);
  }
  GLO_OPPDRAG_NR = KON.OPPDRAG_NR.clip();
  tav::contracts::BrowseKontrakt();
}

void NewProject(st::Position) {
  PRO.clear();
  OPP.clear();
  Thr_Request = fw::kInsert;
  tav::projects::FormProsjekt();
}

// ---- the roads -------------------------------------------------------------------------

// Type: clicked into, all selected, the text typed and Tab. Leave: clicked
// into and left with Tab, nothing typed. Click: a button. Tab: the tab of a
// sheet's page (the page's id) clicked. Resize: the window made larger, as
// by its frame.
enum class Do { Type, Leave, Click, Tab, Resize };
struct Step {
  Do what;
  const char* control;  // in the newest window that has it
  const char* text = "";
};

struct Road {
  const char* what;
  Open open;                  // on the window's own thread
  std::vector<Step> before;   // without the lock
  const char* dir;            // whose database another station locks
  Step locked;                // under the lock: said once, and nothing else happens
  std::vector<const char*> kept;  // controls that show the same through it
  Step after;                 // once the lock is gone: it goes through
  const char* opens;          // a control of the window `after` opens; "": `after`'s window closes
  Stored stored;
  // The columns the save after the lock changes, with their value ("" any);
  // no other column changes but the save's stamp.
  std::vector<std::pair<const char*, const char*>> changes;
  // A field the lock stopped: once the lock is gone, leaving it again
  // (nothing typed) does what its accept does; this control then shows this.
  std::pair<const char*, const char*> leftShows{};
};

constexpr const char* kTyped = "Endret under låsen";

const Road kRoads[] = {
    {"budget line: the approved budget typed, then OK",
     CHANGE(File_Budsjett, BUD, tav::budget::FormBudjsett),
     {{Do::Type, "BUD_BUDSJETT_2", "2.400.000"}},
     "data",
     {Do::Click, "OK"},
     {"BUD_MVAKODE", "MVA_BESKRIVELSE", "BUD_AVG_MVA_INN", "BUD_AVG_MVA_SATS", "BUD_BUDSJETT_2", "LOC_DISPONERT"},
     {Do::Click, "OK"},
     "",
     {"data", "Budsjett", VAT_LINE " AND KTO_GRUPPE = '3'"},
     {{"BUDSJETT_2", "2400000"}, {"GODKJ_DATO_2", ""}, {"FORVENTET", ""}}},
    {"invoice with lines: its text typed, then the lines' tab",
     CHANGE(File_Faktura, FAK, tav::contracts::FormFaktura),
     {{Do::Type, "FAK_TEKST", kTyped}},
     "data",
     {Do::Tab, "LINJERTAB"},
     {"FAK_KONTR_P_NR", "K_P_KONTR_PART", "KON_TEKST", "LOC_FAKTURERBARTKONTRAKT", "FAK_KONTRAKT_NR", "KONTRAKTBUTTON"},
     {Do::Click, "OK"},
     "",
     {"data", "Faktura",
      "EXISTS (SELECT 1 FROM Fakt_L l WHERE l.OPPDRAG_NR = Faktura.OPPDRAG_NR AND l.BILAG_NR = Faktura.BILAG_NR)"},
     {{"TEKST", kTyped}}},
    {"expected change: its text typed, then the comment's tab",
     CHANGE(File_Forventet, FOR, tav::changes::FormForventet),
     {{Do::Type, "FOR_TEKST", kTyped}},
     "data",
     {Do::Tab, "KOMMENTAR"},
     {"LOC_DISPONIBELTBUDSJETT", "BUD_KONTO_TEKST"},
     {Do::Click, "OK"},
     "",
     {"data", "Forventet", "KONTO_NR <> ''"},
     {{"TEKST", kTyped}}},
    {"alert case: its text typed, then the window resized",
     CHANGE(File_Varsel, VAR, tav::alerts::FormVarsel),
     {{Do::Type, "VAR_TEKST", kTyped}},
     "oppdrag",
     {Do::Resize, "VAR_TEKST"},
     {"OPP_STED", "OPP_SAK", "VAR_ANSVARLIG", "SBH_NAVN"},
     {Do::Click, "OK"},
     "",
     {"data", "Varsel", "ANSVARLIG <> ''"},
     {{"TEKST", kTyped}}},
    {"alert notice: its text typed, then the other tab",
     CHANGE(File_Varsel_L, V_L, tav::alerts::FormVarsel_L),
     {{Do::Type, "V_L_TEKST", kTyped}},
     "oppdrag",
     {Do::Tab, "HANDLING"},
     {"OPP_STED", "OPP_SAK", "V_L_ANSVARLIG", "SBH_NAVN"},
     {Do::Click, "OK"},
     "",
     {"data", "Varsel_L", "ANSVARLIG <> ''"},
     {{"TEKST", kTyped}}},
    {"account plan: its text typed, then the KOSTRA picker",
     Account,
     {{Do::Type, "KPL_KONTO_TEKST", "Endret"}},
     "data",
     {Do::Click, "KOSTRA_BUTTON"},
     {"KPL_MVAKODE", "KPL_ANSVAR", "KPL_TJENESTE", "KPL_ART", "KPL_FRI", "KKO_TEKST"},
     {Do::Click, "OK"},
     "",
     {"data", "Konto_Pl", "MVAKODE <> ''"},
     {{"KONTO_TEKST", "Endret"}}},
    {"phase list: Endre",
     ProjectOfPhase,
     {{Do::Tab, "TAB_FINANS"}},
     "data",
     {Do::Click, "FRA_CHANGE"},
     {},
     {Do::Click, "FRA_CHANGE"},
     "FRA_KOMMENTAR",
     {"data", "Framdrift", "1"},
     {}},
    {"postcode picker from the customer: Velg",
     Customer,
     {{Do::Click, "POSTNR_BUTTON"}},
     "felles",
     {Do::Click, "SELECT_2"},
     {"KUN_POSTNR"},
     {Do::Click, "SELECT_2"},
     "",
     {"felles", "Kunder", "POSTNR <> ''"},
     {}},
    {"new project: an existing assignment's number typed",
     NewProject,
     {},
     "oppdrag",
     {Do::Type, "PRO_OPPDRAG_NR", FREE_ASSIGNMENT},
     {"OPP_STED", "OPP_SAK", "PRO_PROSJEKTLEDER"},
     {Do::Click, "OK"},
     "",
     {"oppdrag", "Oppdrag", "OPPDRAG_NR = '" FREE_ASSIGNMENT "'"},
     {},
     {"OPP_STED", "Gamle skolen"}},
    {"contract list: another project typed in its header",
     ContractsOf,
     {},
     "oppdrag",
     {Do::Type, "THR_OPPDRAG_NR", "25902001"},
     {"LOC_STED"},
     {Do::Click, "CLOSE"},
     "",
     {"data", "Kontrakt", "1"},
     {},
     {"LOC_STED", "Lia skole"}},
    {"invoice line: its account typed again",
     InvoiceLine,
     {},
     "data",
     {Do::Type, "F_L_KONTO_NR", ""},
     {"LOC_KONTOTEKST", "LOC_DISPONIBELTBUDSJETT", "LOC_FAKTURERBART"},
     {Do::Click, "OK"},
     "",
     {"data", "Fakt_L", "KONTO_NR <> ''"},
     {}},
};

// ---- the screen --------------------------------------------------------------------------

struct Said {
  std::string title, text;
};

std::string Text(QWidget* w) {
  std::string t;
  if (auto* e = qobject_cast<QLineEdit*>(w)) t = e->text().toStdString();
  else if (auto* c = qobject_cast<QComboBox*>(w)) t = c->currentText().toStdString();
  else if (auto* b = qobject_cast<QCheckBox*>(w)) t = b->isChecked() ? "[x]" : "[ ]";
  else if (auto* l = qobject_cast<QLabel*>(w)) t = l->text().toStdString();
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) t = b->text().toStdString();
  return t + (w->isEnabled() ? "" : " (disabled)");
}

class LockedOnScreen : public tav::testing::DemoScreen {
 protected:
  static void SetUpTestSuite() {
    fs::path dir;
    std::string error;
    ASSERT_TRUE(tav::testing::startRunDemo("locked-", 3, dir, error)) << error;
    dataSet() = dir / "demo";
    OpenFiles f{File_Oppdrag, File_Budsjett};
    // The line's group chosen over the one its account gives.
    BUD.reget(Stored{"data", "Budsjett", VAT_LINE}.find());
    BUD.KTO_GRUPPE = "3";
    BUD.put();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    OPP.clear();
    OPP.OPPDRAG_NR = FREE_ASSIGNMENT;
    OPP.STED = "Gamle skolen";
    OPP.SAK = "Ombygging";
    OPP.SAKSBEH = "JOBE";
    OPP.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void TearDownTestSuite() { tav::testing::closeDemo(); }

  void SetUp() override {
    DemoScreen::SetUp();
    project_ = GLO_OPPDRAG_NR.clip();
  }
  void TearDown() override {
    GLO_OPPDRAG_NR = project_;
    DemoScreen::TearDown();
  }

  // The window shown that has `id`, the newest first; 0 none.
  ui::WindowHandle windowWith(const char* id) {
    ui::WindowHandle found = 0;
    for (ui::WindowHandle w : backend.windows())
      if (!old_.count(w) && backend.widget(w) && backend.widget(w)->isVisible() && backend.control(w, id))
        found = std::max(found, w);
    return found;
  }
  std::set<ui::WindowHandle> shown() {
    std::set<ui::WindowHandle> s;
    for (ui::WindowHandle w : backend.windows())
      if (!old_.count(w) && backend.widget(w) && backend.widget(w)->isVisible()) s.insert(w);
    return s;
  }

  // Runs the screen until the windows' thread has had nothing to do, with
  // no message open, for a while and on two passes in a row (the events
  // between them handled); every message meanwhile is noted and answered
  // with its first button (OK, Yes).
  std::vector<Said> settle() {
    std::vector<Said> said;
    tav::testing::settleAnswering(
        [&](QMessageBox* box) {
          said.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
          QAbstractButton* b = box->button(QMessageBox::Yes);
          if (!b) b = box->button(QMessageBox::Ok);
          if (!b && !box->buttons().isEmpty()) b = box->buttons().front();
          QTest::mouseClick(b, Qt::LeftButton);
        },
        [&] {
          auto mb = tav::thread::mailboxOf(thread_);
          return mb && !mb->idle();
        },
        std::chrono::milliseconds(250));
    return said;
  }

  // Takes the step; returns the window it was taken in.
  ui::WindowHandle take(const Step& s) {
    ui::WindowHandle h = 0;
    EXPECT_TRUE(spinUntil([&] { return (h = windowWith(s.control)) != 0; })) << "no window has " << s.control;
    if (!h) return 0;
    QWidget* top = backend.widget(h);
    QWidget* c = backend.control(h, s.control);
    top->activateWindow();
    switch (s.what) {
      case Do::Type: {
        showPage(c);
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(5, 5));
        // No text: what the field shows, typed again.
        const QString text = *s.text ? QString::fromUtf8(s.text) : qobject_cast<QLineEdit*>(c)->text().trimmed();
        QTest::keyClick(c, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(c, text);
        QTest::keyClick(c, Qt::Key_Tab);
        break;
      }
      case Do::Leave:
        showPage(c);
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(c, Qt::Key_Tab);
        break;
      case Do::Click:
        showPage(c);
        QTest::mouseClick(c, Qt::LeftButton);
        break;
      case Do::Tab:
        showPage(c);
        break;
      case Do::Resize:
        top->resize(top->width() + 40, top->height() + 30);
        break;
    }
    return h;
  }

  void run(const Road& r) {
    SCOPED_TRACE(r.what);
    const st::Position at = r.stored.find();
    ASSERT_NE(at, 0) << "the demo has no record for the road";
    const Row before = r.stored.read(at);
    old_.clear();
    for (ui::WindowHandle h : backend.windows()) old_.insert(h);
    tav::testing::Started procedure([open = r.open, at] { open(at); });
    struct Dismiss {
      ui::qt::QtBackend& backend;
      const std::set<ui::WindowHandle>& old;
      ~Dismiss() { tav::testing::closeNewWindows(backend, old, tav::testing::answerNo); }
    } dismiss{backend, old_};

    ASSERT_TRUE(spinUntil([&] { return !shown().empty(); }));
    thread_ = backend.owner(*shown().begin());
    QWidget* top = backend.widget(*shown().begin());
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top, tav::testing::kGiveUpMs));
    EXPECT_TRUE(settle().empty()) << "said while opening";
    for (const Step& s : r.before) {
      take(s);
      const auto said = settle();
      ASSERT_TRUE(said.empty()) << "before the lock: " << said.front().title << ": " << said.front().text;
    }

    // Under the lock.
    tav::testing::OtherStationLock other((dataSet() / r.dir / "Tavrik.db").string());
    ASSERT_TRUE(spinUntil([&] { return windowWith(r.locked.control) != 0; })) << r.locked.control;
    std::map<std::string, std::string> shows;
    for (const char* id : r.kept) {
      ASSERT_NE(windowWith(id), 0u) << id;
      shows[id] = Text(backend.control(windowWith(id), id));
    }
    const std::set<ui::WindowHandle> windows = shown();
    other.hold();
    take(r.locked);
    const std::vector<Said> said = settle();
    other.release();
    ASSERT_EQ(said.size(), 1u) << "said: " << ::testing::PrintToString([&] {
      std::vector<std::string> t;
      for (const Said& s : said) t.push_back(s.title + ": " + s.text);
      return t;
    }());
    EXPECT_EQ(said.front().title, "Record Retrieval Error");
    EXPECT_NE(said.front().text.find("Error: (File Is Locked (32)) attempting to access a record from the "),
              std::string::npos)
        << said.front().text;
    EXPECT_EQ(shown(), windows) << "a window opened or closed";
    for (const char* id : r.kept) EXPECT_EQ(Text(backend.control(windowWith(id), id)), shows[id]) << id;
    EXPECT_EQ(r.stored.read(at), before) << "stored under the lock";

    // Without it.
    if (const auto& [id, text] = r.leftShows; id) {
      take({Do::Leave, r.locked.control});
      for (const Said& s : settle()) ADD_FAILURE() << "said on leaving: " << s.title << ": " << s.text;
      EXPECT_EQ(Text(backend.control(windowWith(id), id)), text) << "left again after the lock";
    }
    const ui::WindowHandle acted = take(r.after);
    const auto saidAfter = settle();
    for (const Said& s : saidAfter) ADD_FAILURE() << "said after the lock: " << s.title << ": " << s.text;
    if (*r.opens)
      EXPECT_TRUE(spinUntil([&] { return windowWith(r.opens) != 0; })) << "no window with " << r.opens << " opened";
    else
      EXPECT_TRUE(spinUntil([&] { return !shown().count(acted); })) << "the window stayed open";
    tav::testing::closeNewWindows(backend, old_, tav::testing::answerNo);
    ASSERT_TRUE(procedure.wait());

    const Row now = r.stored.read(at);
    for (const auto& [column, value] : before) {
      if (column == "_rev" || column == "REG_DATO" || column == "REG_IDENT") continue;
      const auto c = std::find_if(r.changes.begin(), r.changes.end(), [&](auto& p) { return column == p.first; });
      if (c == r.changes.end()) {
        EXPECT_EQ(now.at(column), value) << column << " changed";
      } else if (*c->second) {
        EXPECT_EQ(now.at(column), c->second) << column;
      }
    }
  }

  std::string project_;
  std::set<ui::WindowHandle> old_;
  tav::ThreadId thread_ = 0;
};

TEST_F(LockedOnScreen, AReadRefusedForALockIsSaidOnceAndChangesNothing) {
  for (const Road& r : kRoads) run(r);
}

}  // namespace
