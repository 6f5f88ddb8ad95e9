// The real program on the Qt screen (offscreen): a small demo data set, the
// frame started as the program starts it, logged in as the administrator.
// Pictures go to build/artifacts/registers for people to look at.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QStatusBar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/icon/program_icon.h"
#include "demo/demo.h"
#include "dictionary/files.h"
#include "dictionary/messages.h"
#include "framework/ui_messages.h"
#include "platform/store/file.h"
#include "platform/thread/thread.h"
#include "platform/ui/backend.h"
#include "platform/ui/qt/backend.h"
#include "registers/registers.h"
#include "shell/frame.h"
#include "qt_offscreen.h"

namespace tav::testing {

using tav::testing::app;
using tav::testing::spinUntil;

namespace ui = tav::ui;
namespace fs = std::filesystem;

// What a click on a button or menu item posts.
inline void press(ui::WindowHandle h, const std::string& id) {
  ui::Input in;
  in.ev.kind = ui::Ev::Accepted;
  in.ev.control = id;
  ui::deliver(h, std::move(in));
}

inline void save(QWidget* w, const fs::path& file) {
  ASSERT_NE(w, nullptr);
  const QPixmap shot = w->grab();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString(file.string()))) << file;
}

// The open message box; null when there is none.
inline QMessageBox* openMessage() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  return nullptr;
}

class ProgramOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    doubleClickInterval_ = QApplication::doubleClickInterval();
    out = fs::path(TAVRIK_ARTIFACTS) / "registers";
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const fs::path run = out / ("run-" + name);
    std::error_code ec;
    fs::remove_all(run, ec);
    fs::create_directories(run / "tmp");
    tav::demo::Options o;
    dataSet = run / "program";
    o.dir = dataSet.string();
    o.projects = projects;
    tav::demo::Summary summary;
    std::string error;
    ASSERT_TRUE(tav::demo::Generate(o, summary, error)) << error;
    std::ofstream(run / "tmp" / "Tavrik.ini") << "[Datasett]\nDatasett_navn=Demo\n";

    ui::setBackend(&backend);
    tav::app::InstallProgramIcon(backend);
    tav::dict::SetMessageService(&messages);
    tav::thread::onThreadEnd(tav::store::releaseThreadConnection);
    tav::shell::RegisterShellProcedures();
    tav::registers::RegisterRegisterProcedures();
    tav::shell::StartupOptions options;
    options.args = {"VEVOZU"};
    options.programPath = o.dir;
    options.tempPath = (run / "tmp").string() + "/";
    tav::shell::SetStartupOptions(options);
    tav::START(tav::shell::Main);

    // The demo has alerts and change orders due for its user: the start-up
    // questions on them are answered No.
    ASSERT_TRUE(spinUntil([&] {
      if (QMessageBox* box = openMessage(); box && !(backend.frame() && backend.frame()->isVisible()))
        box->reject();
      return backend.frame() && backend.frame()->isVisible();
    }));
    frame = backend.frame();
    frame->resize(1200, 800);
    for (ui::WindowHandle h : backend.windows())
      if (backend.widget(h) == frame) frameWin = h;
    ASSERT_NE(frameWin, 0u);
  }

  void TearDown() override {
    if (frameWin) {
      press(frameWin, "EXIT");
      EXPECT_TRUE(spinUntil([&] {
        if (QMessageBox* box = openMessage()) box->reject();  // a question left open
        return tav::thread::running().empty();
      }));
    }
    // The program leaves the data-set file open for the process's end to
    // close (and with it the path of this test's data set); the next test
    // would find it open and never open its own.
    for (int i = 0; i < tav::dict::FileCount; ++i) tav::dict::FileOf(i).close();
    tav::store::closeThreadConnection();
    tav::store::closePooledConnections();
    tav::dict::SetMessageService(nullptr);
    ui::setBackend(nullptr);
    QApplication::setDoubleClickInterval(doubleClickInterval_);
  }

  // The open window with this caption, once it has shown (as a user sees
  // it before acting in it: a window opened ahead drops what was done before
  // it showed); 0 when it does not come.
  ui::WindowHandle waitWindow(const QString& caption) {
    ui::WindowHandle found = 0;
    spinUntil([&] {
      found = 0;
      for (ui::WindowHandle h : backend.windows())
        if (QWidget* w = backend.widget(h); w && w->windowTitle() == caption) found = h;
      return found != 0 && backend.shown(found);
    });
    return found != 0 && backend.shown(found) ? found : 0;
  }
  bool waitClosed(const QString& caption) {
    return spinUntil([&] {
      for (ui::WindowHandle h : backend.windows())
        if (QWidget* w = backend.widget(h); w && w->windowTitle() == caption) return false;
      return true;
    });
  }
  // The text a zone (1-based) of the frame's status bar shows.
  QString zone(int n) const {
    auto* l = frame->statusBar()->findChild<QLabel*>(QStringLiteral("zone%1").arg(n));
    return l ? l->text() : QStringLiteral("<no zone>");
  }

  int projects = 2;  // in the demo data set, set before SetUp (three or more have invoices)
  fs::path out;
  fs::path dataSet;  // the demo data set the program works on
  ui::qt::QtBackend backend;
  tav::framework::UiMessages messages;
  QMainWindow* frame = nullptr;
  ui::WindowHandle frameWin = 0;

 private:
  int doubleClickInterval_ = 0;  // a test may change it; TearDown puts it back
};

}  // namespace tav::testing
