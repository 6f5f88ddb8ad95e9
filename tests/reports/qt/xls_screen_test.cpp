// The report catalogue on the screen with the real program's procedures: on
// the tab "&Innstillinger" "Excel Xlsx-format" is switched off by a click,
// and the project report, printed from the tab "&Rapporter", comes out as
// a real .xls workbook made by the office suite. Skipped without
// LibreOffice. Pictures go to build/artifacts/reports-xls.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/procedures.h"
#include "demo/demo.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "framework/ui_messages.h"
#include "platform/office/soffice.h"
#include "platform/os/document.h"
#include "platform/store/file.h"
#include "platform/thread/thread.h"
#include "platform/ui/qt/backend.h"
#include "qt_offscreen.h"
#include "reports/catalogue.h"
#include "shell/frame.h"

namespace {

namespace fs = std::filesystem;
namespace ui = tav::ui;
using tav::testing::spinUntil;

// Plays a user at the real widgets while the program's procedures run on threads of their own. The
// test thread handles Qt events inside spinUntil(), so each step is an action followed by a wait
// for its visible effect. The path runs from demo data and start-up through the catalogue's
// settings and report list to the file dialog, the conversion and the bytes of the finished file.
// The backend and services are locals registered globally, so the program is closed and its
// threads have ended before they are withdrawn.
QMessageBox* OpenMessage() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  return nullptr;
}

// Clicks the first visible tab whose text matches exactly, with the "&" of the shortcut included.
// Hidden bars are passed over, so a tab on an inner page can be clicked only after its outer page
// is shown. A missing tab is recorded as a failure, but the test goes on.
void ClickTab(QWidget* top, const QString& text) {
  for (QTabBar* bar : top->findChildren<QTabBar*>())
    for (int i = 0; i < bar->count(); ++i)
      if (bar->tabText(i) == text && bar->isVisible()) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        return;
      }
  ADD_FAILURE() << "no tab " << text.toStdString();
}

TEST(CatalogueOnScreen, XlsxFormatSwitchedOffMakesTheProjectReportAnXlsWorkbook) {
  const std::string soffice = tav::office::testing::findSoffice();
  if (soffice.empty()) GTEST_SKIP() << "soffice is not installed";
  tav::testing::app();
  const fs::path out = tav::testing::freshArtifacts("reports-xls");
  // The directory has to exist before the ini file is written, as an ofstream does not create one.
  fs::create_directories(out / "tmp");
  tav::demo::Options o;
  o.dir = (out / "program").string();
  o.projects = 2;
  tav::demo::Summary summary;
  std::string error;
  ASSERT_TRUE(tav::demo::Generate(o, summary, error)) << error;
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the program starts.
  std::ofstream(out / "tmp" / "Tavrik.ini") << "[Datasett]\nDatasett_navn=Demo\n[Oppdrag]\nOppdrag=24001001\n";

  ui::qt::QtBackend backend;
  tav::framework::UiMessages messages;
  tav::os::RecordingDocumentService documents;  // nothing is opened on the desktop
  // These registrations come before the first START, so the procedures find the backend and the
  // services in place from the beginning.
  ui::setBackend(&backend);
  tav::dict::SetMessageService(&messages);
  tav::os::setDocumentService(&documents);
  tav::thread::onThreadEnd(tav::store::releaseThreadConnection);
  tav::app::RegisterAllProcedures();
  tav::shell::StartupOptions options;
  options.args = {"VEVOZU"};
  options.programPath = o.dir;
  options.tempPath = (out / "tmp").string() + "/";
  tav::shell::SetStartupOptions(options);
  tav::START(tav::shell::Main);
  ASSERT_TRUE(spinUntil([&] {
    // A message during start-up would hold the program back, so it is dismissed as long as the
    // main frame is not visible.
    if (QMessageBox* box = OpenMessage(); box && !(backend.frame() && backend.frame()->isVisible())) box->reject();
    return backend.frame() && backend.frame()->isVisible();
  }));
  tav::dict::GLO_REGNEARKFILE = soffice;
  tav::dict::GLO_XLSX = 1;

  tav::START(tav::reports::BrowseRapport);
  QWidget* top = nullptr;
  ui::WindowHandle h = 0;
  // Keeps both forms of the window: the widget for tabs and pictures, the handle for asking the
  // backend for controls by name.
  ASSERT_TRUE(spinUntil([&] {
    for (ui::WindowHandle w : backend.windows())
      if (QWidget* q = backend.widget(w); q && q->windowTitle() == "Rapporter" && q->isVisible()) {
        top = q;
        h = w;
      }
    return top != nullptr;
  }));
  top->window()->resize(1000, 700);

  ClickTab(top, "&Innstillinger");
  auto* xlsx = qobject_cast<QCheckBox*>(backend.control(h, "GLO_XLSX"));
  ASSERT_NE(xlsx, nullptr);
  ASSERT_TRUE(spinUntil([&] { return xlsx->isVisible(); }));
  EXPECT_TRUE(xlsx->isChecked());
  // Clicks near the left edge, on the box itself: a check box can be wider than its text, and a
  // click to the right of the text does not toggle it.
  QTest::mouseClick(xlsx, Qt::LeftButton, {}, QPoint(8, xlsx->height() / 2));
  // The global may follow the click with a delay; the report must not be printed until it reads 0.
  ASSERT_TRUE(spinUntil([&] { return tav::dict::GLO_XLSX.load() == 0; }));
  tav::testing::grabTo(top->window(), out / "innstillinger.png");

  // The outer tab first: the bar with "&Prosjekt" must be visible before ClickTab() accepts it.
  ClickTab(top, "&Rapporter");
  ClickTab(top, "&Prosjekt");
  // The list is filled anew for the tab: the row is clicked until it is the
  // current one.
  QAbstractItemView* list = nullptr;
  // Each pass reads the model afresh and does one thing: it either finds the row current and ends,
  // or clicks it and returns false, so that events are handled before the next look. A click lost
  // while the list is being refilled is thus repeated.
  ASSERT_TRUE(spinUntil([&] {
    for (QAbstractItemView* v : top->findChildren<QAbstractItemView*>())
      if (v->isVisible() && v->model())
        for (int r = 0; r < v->model()->rowCount(); ++r) {
          const QModelIndex row = v->model()->index(r, 0);
          if (!row.data().toString().startsWith("Prosjektrapport")) continue;
          if (v->currentIndex().row() == r) {
            list = v;
            return true;
          }
          QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(row).center());
          return false;
        }
    return false;
  }));
  QTest::mouseClick(backend.control(h, "SKRIVUT"), Qt::LeftButton);

  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
    return dialog != nullptr;
  })) << [&] {
    // Runs just when the wait has failed: it collects the class, title and message text of each
    // visible top-level window, to tell what came up in place of the dialog.
    std::string seen;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) {
        seen += std::string(w->metaObject()->className()) + " '" + w->windowTitle().toStdString() + "' ";
        if (auto* box = qobject_cast<QMessageBox*>(w)) seen += box->text().toStdString() + " ";
      }
    tav::testing::grabTo(top->window(), out / "no-dialog.png");
    return seen;
  }();
  // The closing parenthesis matters: "*.xls" alone would also be found in "*.xlsx)".
  EXPECT_TRUE(dialog->nameFilters().front().contains("*.xls)")) << dialog->nameFilters().join("|").toStdString();
  const std::vector<std::string> files = dialog->selectedFiles().isEmpty()
                                             ? std::vector<std::string>{}
                                             : std::vector<std::string>{dialog->selectedFiles().front().toStdString()};
  ASSERT_EQ(files.size(), 1u);
  const std::string chosen = files.front();
  // The last four characters of a name ending in ".xlsx" are "xlsx", so that format fails here.
  EXPECT_EQ(chosen.substr(chosen.size() - 4), ".xls") << chosen;
  tav::testing::grabTo(dialog, out / "dialog.png");
  // accept() is protected in QFileDialog, so it is called by name through Qt's meta-object system.
  QMetaObject::invokeMethod(dialog, "accept");

  // The office suite converts it: the wait cursor shows meanwhile.
  bool busy = false;
  ASSERT_TRUE(spinUntil(
      [&] {
        // The cursor may be back to normal by the time the document is ready, so one sighting in
        // any pass is remembered.
        busy = busy || QApplication::overrideCursor() != nullptr;
        // A message here counts as a failure, but it is still accepted so that the program can go
        // on and the wait can end.
        if (QMessageBox* box = OpenMessage()) {
          ADD_FAILURE() << box->text().toStdString();
          box->accept();
        }
        return !documents.requests().empty();
      },
      240000));
  EXPECT_TRUE(busy);
  EXPECT_EQ(documents.requests().front().target, chosen);
  std::ifstream in(chosen, std::ios::binary);
  // An .xlsx file is a zip archive with other leading bytes, so a workbook merely named .xls is
  // caught. If the file cannot be read, the array stays zero and the comparison fails.
  char magic[4] = {};
  in.read(magic, 4);
  EXPECT_EQ(std::string(magic, 4), std::string("\xD0\xCF\x11\xE0", 4)) << chosen;
  tav::testing::grabTo(top->window(), out / "rapporter.png");

  tav::dict::GLO_REGNEARKFILE = "";
  tav::dict::GLO_XLSX = 1;
  // Sends EXIT to the main frame alone, as if its button had been pressed, and leaves it to the
  // program to close the rest.
  for (ui::WindowHandle w : backend.windows())
    if (backend.widget(w) == backend.frame()) {
      ui::Input in;
      in.ev.kind = ui::Ev::Accepted;
      in.ev.control = "EXIT";
      ui::deliver(w, std::move(in));
    }
  // Messages that come up while closing are dismissed, or their threads would not end. No thread
  // may be running when the services below are withdrawn.
  EXPECT_TRUE(spinUntil([&] {
    if (QMessageBox* box = OpenMessage()) box->reject();
    return tav::thread::running().empty();
  }));
  tav::os::setDocumentService(nullptr);
  tav::dict::SetMessageService(nullptr);
  ui::setBackend(nullptr);
}

}  // namespace
