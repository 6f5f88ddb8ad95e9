// The report catalogue on the Qt screen (offscreen) over a demo data set,
// driven with real keys and clicks: the group-type box hands over the
// group typed or picked, whose members the merge file then holds; and a
// double click on a report starts that report, though the criteria it asks
// for differ from those of the report highlighted before.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/procedures.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/procedures.h"
#include "input/qt/demo_screen.h"
#include "platform/store/error.h"
#include "platform/text/types.h"
#include "platform/thread/mailbox.h"
#include "platform/ui/qt/list.h"
#include "qt_combo.h"
#include "qt_offscreen.h"
#include "qt_windows.h"
#include "reports/catalogue.h"

namespace fs = std::filesystem;
namespace st = tav::store;
namespace ui = tav::ui;
using namespace tav::dict;
using tav::testing::spinUntil;

namespace {

constexpr const char* kProject = "24001001";

class CatalogueWindowOnScreen : public tav::testing::DemoScreen {
 protected:
  void SetUp() override {
    DemoScreen::SetUp();
    std::string error;
    ASSERT_TRUE(tav::testing::startRunDemo("catalogue-", 2, dir_, error)) << error;
    GLO_OPPDRAG_NR = kProject;
    GLO_KODE_GRUPPETYPE = "";
  }
  void TearDown() override {
    tav::testing::closeNewWindows(backend, {}, tav::testing::answerNo);
    procedure_.reset();
    tav::testing::closeDemo();
    GLO_KODE_GRUPPETYPE = "";
    DemoScreen::TearDown();
  }

  // The catalogue started on a thread of its own, shown and waiting.
  ui::WindowHandle openCatalogue() {
    procedure_ = std::make_unique<tav::testing::Started>(tav::reports::BrowseRapport);
    const ui::WindowHandle h = waitWindow("Rapporter");
    if (h == 0) return 0;
    backend.widget(h)->window()->resize(1000, 760);
    settled(h);
    return h;
  }

  ui::WindowHandle waitWindow(const std::string& caption) {
    return tav::testing::waitShown(backend, QString::fromStdString(caption));
  }

  // The window's thread waits for input again and the screen shows what it sent.
  bool settled(ui::WindowHandle h) {
    auto mb = tav::thread::mailboxOf(backend.owner(h));
    const bool idle = spinUntil([&] { return !mb || mb->idle(); });
    QCoreApplication::processEvents();
    return idle;
  }

  QAbstractItemView* list(ui::WindowHandle h) {
    auto* box = qobject_cast<ui::qt::ListBox*>(backend.control(h, "LIST"));
    return box ? box->view() : nullptr;
  }

  // Clicks the report named `report` until it is the highlighted one.
  bool highlight(ui::WindowHandle h, const QString& report) {
    QAbstractItemView* v = list(h);
    return v && spinUntil([&] {
      for (int r = 0; r < v->model()->rowCount(); ++r) {
        const QModelIndex row = v->model()->index(r, 0);
        if (row.data().toString().trimmed() != report) continue;
        if (v->currentIndex().row() == r && settled(h)) return true;
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(row).center());
        return false;
      }
      return false;
    });
  }

  fs::path dir_;
  std::unique_ptr<tav::testing::Started> procedure_;
};

// The group types of the project, by code, with the names of their members
// in member order.
struct Group {
  std::string code, name;
  std::vector<std::string> members;
};

std::vector<Group> GroupsOf(const std::string& project) {
  OpenFiles files{File_Gruppetype, File_Gruppe};
  std::vector<Group> out;
  GRT.clear();
  GRT.OPPDRAG_NR = project;
  GRT.setAt(GRT.GRUPPETYPE_KEY);
  for (GRT.next(); st::errorCode() == 0 && GRT.OPPDRAG_NR.clip() == project; GRT.next())
    out.push_back({GRT.KODE.clip(), GRT.GRUPPETYPE.clip(), {}});
  for (Group& g : out) {
    GRU.clear();
    GRU.OPPDRAG_NR = project;
    GRU.KODE = g.code;
    GRU.setAt(GRU.GRUPPE_KEY);
    for (GRU.next(); st::errorCode() == 0 && GRU.OPPDRAG_NR.clip() == project && GRU.KODE.clip() == g.code;
         GRU.next())
      g.members.push_back(GRU.NAVN.clip());
  }
  return out;
}

// The names in a merge file: the first value of each line after the header.
std::vector<std::string> MergedNames(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::vector<std::string> names;
  std::string line;
  bool header = true;
  for (std::istringstream lines(all.str()); std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::exchange(header, false)) continue;
    names.push_back(tav::fromCp1252(line.substr(0, line.find(';'))));
  }
  return names;
}

TEST_F(CatalogueWindowOnScreen, TheMergeFileHoldsTheMembersOfTheGroupTypedOrPicked) {
  const std::vector<Group> groups = GroupsOf(kProject);
  // The first group is the one shown at the opening: the others are chosen.
  std::vector<const Group*> chosen;
  for (size_t i = 1; i < groups.size(); ++i)
    if (!groups[i].members.empty()) chosen.push_back(&groups[i]);
  ASSERT_GE(chosen.size(), 2u) << "the demo project has too few groups with members";
  GLO_SKILLETEGN = ";";

  const ui::WindowHandle h = openCatalogue();
  ASSERT_NE(h, 0u);
  auto* sheet = qobject_cast<QTabWidget*>(backend.control(h, "KATEGORI_SHEET"));
  ASSERT_NE(sheet, nullptr);
  tav::testing::clickTab(sheet, 0);  // "&Oppdrag"
  ASSERT_TRUE(highlight(h, "Flettefil gruppemedlemmer"));
  auto* box = qobject_cast<QComboBox*>(backend.control(h, "THR_KODE_GRUPPETYPE"));
  auto* name = qobject_cast<QLabel*>(backend.control(h, "LOC_GRUPPETYPE"));
  ASSERT_TRUE(box && name);
  ASSERT_TRUE(spinUntil([&] { return box->isVisible() && box->currentText().toStdString() == groups[0].code; }))
      << box->currentText().toStdString();

  enum class How { Typed, Picked };
  struct Case {
    How how;
    const Group* group;
  };
  for (const Case c : {Case{How::Typed, chosen[0]}, Case{How::Picked, chosen[1]}}) {
    SCOPED_TRACE((c.how == How::Typed ? "typed " : "picked ") + c.group->code);
    if (c.how == How::Typed) {
      QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, QPoint(5, 5));
      ASSERT_TRUE(spinUntil([&] { return box->lineEdit()->hasFocus(); }));
      QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box->lineEdit(), QString::fromStdString(c.group->code));
      QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
    } else {
      // Opened with a click on its arrow; the row clicked a moment later.
      QAbstractItemView* view = tav::testing::openComboList(box);
      ASSERT_NE(view, nullptr);
      QTest::qWait(QApplication::doubleClickInterval() + 100);
      int row = -1;
      for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, 0).data().toString().toStdString() == c.group->code) row = r;
      ASSERT_GE(row, 0);
      // The open list shows each code with its group's name beside it.
      EXPECT_EQ(view->model()->index(row, 1).data().toString().toStdString(), c.group->name);
      const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
      QTest::mouseMove(view->viewport(), at);
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
      ASSERT_TRUE(spinUntil([&] { return !view->isVisible(); }));
    }
    // The program keeps the group chosen, and its name shows beside the code.
    EXPECT_TRUE(spinUntil([&] { return GLO_KODE_GRUPPETYPE.get().clip() == c.group->code; }))
        << GLO_KODE_GRUPPETYPE.get().clip();
    EXPECT_TRUE(spinUntil([&] { return name->text().toStdString() == c.group->name; })) << name->text().toStdString();
    EXPECT_EQ(box->currentText().toStdString(), c.group->code);
    ASSERT_TRUE(settled(h));

    QTest::mouseClick(backend.control(h, "SKRIVUT"), Qt::LeftButton);
    const ui::WindowHandle merge = waitWindow("Lager flettefile");
    ASSERT_NE(merge, 0u);
    const fs::path file = dir_ / ("flettefil-" + c.group->code + ".txt");
    auto* path = qobject_cast<QLineEdit*>(backend.control(merge, "GLO_FILNAVN"));
    ASSERT_NE(path, nullptr);
    QTest::mouseClick(path, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(spinUntil([&] { return path->hasFocus(); }));
    QTest::keyClick(path, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(path, QString::fromStdString(file.string()));
    QTest::mouseClick(backend.control(merge, "OK"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] {
      for (ui::WindowHandle w : backend.windows())
        if (w == merge && backend.widget(w) && backend.widget(w)->isVisible()) return false;
      return true;
    }));
    ASSERT_TRUE(settled(h));
    EXPECT_EQ(MergedNames(file), c.group->members);
  }
}

// The reports the catalogue runs, recorded by name on the catalogue's thread
// in place of the reports themselves.
struct Started {
  std::mutex m;
  std::vector<std::string> names;
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> g(m);
    return std::exchange(names, {});
  }
};
Started started;

// A user's click at `pos` of the window: through the platform, stamped `at`
// ms, so two of them 100 ms apart at one place make a double click, whatever
// the window did between them.
void ClickAt(QWindow* win, QPointF pos, int at) {
  const QPointF global = win->mapToGlobal(pos);
  qt_handleMouseEvent(win, pos, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, at);
  qt_handleMouseEvent(win, pos, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, at + 10);
  QCoreApplication::processEvents();
}

TEST_F(CatalogueWindowOnScreen, ADoubleClickOnEachReportOfATabStartsThatReport) {
  for (const char* report : {"ExportFlettefil", "ReportTertial", "ReportOkonomi", "ReportOkonomiKontogruppe",
                             "ReportOkonomiKontogruppeEnkel", "ExportMSProject", "ExportProsjektrapport",
                             "ReportEndringer", "ExportOkonomi", "ExportFakturaoversikt1", "ExportFakturaoversikt2",
                             "ReportOkonomiPeriodeKontogruppe", "ExportBudsjettPerioder", "ReportOkonomiPeriode"})
    tav::framework::RegisterProcedure(report, [] {
      std::lock_guard<std::mutex> g(started.m);
      started.names.push_back(RAP.RAPPORTNAVN.clip());
    });
  // Room for both clicks however slow the machine.
  const int interval = QApplication::doubleClickInterval();
  QApplication::setDoubleClickInterval(60000);

  const ui::WindowHandle h = openCatalogue();
  ASSERT_NE(h, 0u);
  QWindow* win = backend.widget(h)->window()->windowHandle();
  ASSERT_NE(win, nullptr);
  auto* sheet = qobject_cast<QTabWidget*>(backend.control(h, "KATEGORI_SHEET"));
  ASSERT_NE(sheet, nullptr);
  QAbstractItemView* v = list(h);
  ASSERT_NE(v, nullptr);
  int clicked = 0;
  for (int tab = 0; tab < sheet->count(); ++tab) {
    SCOPED_TRACE(sheet->tabText(tab).toStdString());
    if (sheet->currentIndex() != tab) tav::testing::clickTab(sheet, tab);
    // The list as the window last filled it: a print refreshes the window,
    // and what its thread sent may still be on its way to the screen.
    const auto filled = [&] {
      return spinUntil([&] {
        if (!settled(h)) return false;
        tav::testing::runPosted();
        if (!settled(h)) return false;
        for (int r = 0; r < v->model()->rowCount(); ++r)
          if (v->model()->index(r, 0).data().toString().trimmed().isEmpty()) return false;
        return true;
      });
    };
    ASSERT_TRUE(filled());
    // Each report in turn, and then back to the first, each time from
    // another highlighted report than itself.
    std::vector<int> rows;
    for (int r = 0; r < v->model()->rowCount(); ++r) rows.push_back(r);
    if (rows.size() > 1) rows.push_back(0);
    for (int r : rows) {
      ASSERT_TRUE(filled());
      const QModelIndex row = v->model()->index(r, 0);
      const std::string report = row.data().toString().trimmed().toStdString();
      const std::string name = v->model()->index(r, 1).data().toString().trimmed().toStdString();
      SCOPED_TRACE(report);
      const QPointF pos = win->mapFromGlobal(v->viewport()->mapToGlobal(QPointF(v->visualRect(row).center())));
      const int at = QTest::lastMouseTimestamp + 100000;
      ClickAt(win, pos, at);
      // The catalogue shows the criteria of the report clicked.
      ASSERT_TRUE(settled(h));
      ClickAt(win, pos, at + 100);
      QTest::lastMouseTimestamp = at + 100000;
      EXPECT_TRUE(spinUntil([&] {
        std::lock_guard<std::mutex> g(started.m);
        return !started.names.empty();
      }));
      ASSERT_TRUE(settled(h));
      EXPECT_EQ(started.take(), std::vector<std::string>{name});
      ++clicked;
    }
  }
  EXPECT_GE(clicked, 10) << "the demo catalogue lists its reports";
  QApplication::setDoubleClickInterval(interval);
  tav::app::RegisterAllProcedures();  // the reports themselves again
}

// On a small screen the criteria keep their room and the window still
// shows its buttons and a list of several reports, whichever report is
// highlighted.
TEST_F(CatalogueWindowOnScreen, OnASmallScreenTheButtonsAndSeveralReportsShow) {
  const ui::WindowHandle h = openCatalogue();
  ASSERT_NE(h, 0u);
  QWidget* top = backend.widget(h)->window();
  top->resize(1000, 620);
  settled(h);
  auto* sheet = qobject_cast<QTabWidget*>(backend.control(h, "KATEGORI_SHEET"));
  ASSERT_NE(sheet, nullptr);
  QAbstractItemView* v = list(h);
  ASSERT_NE(v, nullptr);
  QWidget* close = backend.control(h, "CLOSE");
  ASSERT_NE(close, nullptr);
  for (int tab = 0; tab < sheet->count(); ++tab) {
    SCOPED_TRACE(sheet->tabText(tab).toStdString());
    if (sheet->currentIndex() != tab) tav::testing::clickTab(sheet, tab);
    ASSERT_TRUE(settled(h));
    for (int r = 0; r < v->model()->rowCount(); ++r) {
      const QString report = v->model()->index(r, 0).data().toString().trimmed();
      ASSERT_TRUE(highlight(h, report));
      SCOPED_TRACE(report.toStdString());
      EXPECT_LE(top->minimumSizeHint().height(), top->height());
      const QRect shown(close->mapTo(top, QPoint(0, 0)), close->size());
      EXPECT_TRUE(top->rect().contains(shown));
      EXPECT_GE(v->viewport()->height(), 5 * v->sizeHintForRow(0));
    }
  }
}

}  // namespace
