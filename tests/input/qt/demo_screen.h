// The real windows on the Qt screen (offscreen) over a demo data set of the
// test process's own: making the data set and reading it, the screen a test
// of it runs on, bringing a control's page to the front, and clearing that
// screen again after a case.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/procedures.h"
#include "demo/demo.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "framework/ui_messages.h"
#include "platform/store/error.h"
#include "platform/store/file.h"
#include "platform/thread/mailbox.h"
#include "platform/thread/thread.h"
#include "platform/ui/backend.h"
#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/list.h"
#include "qt_offscreen.h"

namespace tav::testing {

// The message box in sight, if any.
inline QMessageBox* openMessage() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  return nullptr;
}

// Runs the screen until the program is quiet: no box in sight and `busy`
// false on two passes in a row, the events between them handled, and for
// `quiet` at least. Each box met meanwhile goes to `answer`, which closes it.
inline bool settleAnswering(const std::function<void(QMessageBox*)>& answer, const std::function<bool()>& busy,
                            std::chrono::milliseconds quiet) {
  auto quietSince = std::chrono::steady_clock::now();
  int quietPasses = 0;
  return spinUntil([&] {
    const auto now = std::chrono::steady_clock::now();
    if (QMessageBox* box = openMessage()) {
      answer(box);
      spinUntil([&] { return openMessage() != box; });
      quietSince = now;
      quietPasses = 0;
      return false;
    }
    ++quietPasses;
    if (busy()) {
      quietSince = now;
      quietPasses = 0;
    }
    return quietPasses >= 2 && now - quietSince > quiet;
  });
}

// The popup menu a procedure waits on, once it is up.
inline QMenu* procedureMenu() {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  return menu && menu->property("tavRequest").isValid() ? menu : nullptr;
}

// Reads the first record of `f` in the order of `key` into its buffer.
template <class File, class Key>
bool First(File& f, const Key& key) {
  f.clear();
  f.set(key);
  f.next();
  return tav::store::errorCode() == 0;
}

// The sheets `w` stands in, innermost first, each with the index of the
// page holding it.
inline std::vector<std::pair<QTabWidget*, int>> sheetsOf(QWidget* w) {
  std::vector<std::pair<QTabWidget*, int>> out;
  for (QWidget* p = w; p && p->parentWidget(); p = p->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget()))
      if (const int i = tabs->indexOf(p); i >= 0) out.emplace_back(tabs, i);
  return out;
}

// Clicks the tab `i` of `tabs` and waits until its page is in front.
inline void clickTab(QTabWidget* tabs, int i) {
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
  ASSERT_TRUE(spinUntil([&] { return tabs->currentIndex() == i; }));
}

// Brings the control's tabs to the front, the outer sheet's first.
inline void showPage(QWidget* w) {
  auto sheets = sheetsOf(w);
  for (auto it = sheets.rbegin(); it != sheets.rend(); ++it)
    if (it->first->currentIndex() != it->second) clickTab(it->first, it->second);
}

// A demo data set with `projects` projects made in `dir`/demo, which the
// program's files then name, with every procedure registered. False with
// why in `error` when it could not be made.
inline bool startDemo(const std::filesystem::path& dir, int projects, std::string& error) {
  app();
  tav::demo::Options o;
  o.dir = (dir / "demo").string();
  o.projects = projects;
  tav::demo::Summary summary;
  if (!tav::demo::Generate(o, summary, error)) return false;
  tav::demo::SetDemoFileNames(o.dir);
  tav::dict::GLO_PROGRAMPATH = o.dir;  // where a window that names its files again finds the program's
  tav::thread::onThreadEnd(tav::store::releaseThreadConnection);
  tav::app::RegisterAllProcedures();
  return true;
}

// startDemo in a folder of this run's own, named from `prefix` and the test
// filter: ctest runs each test in a process of its own, side by side.
inline bool startRunDemo(const std::string& prefix, int projects, std::filesystem::path& dir, std::string& error) {
  app();
  std::string run = prefix;
  for (char ch : ::testing::GTEST_FLAG(filter))
    if (std::isalnum(static_cast<unsigned char>(ch))) run += ch;
  dir = freshArtifacts(run.substr(0, 80));
  return startDemo(dir, projects, error);
}

// Closes what startDemo opened on the test's own thread.
inline void closeDemo() {
  for (int i = 0; i < tav::dict::FileCount; ++i) tav::dict::FileOf(i).close();
  tav::store::closeThreadConnection();
}

// Closes every shown window but the frame and those in `old`, with
// `answer` answering the questions in sight each time round, until none is
// left.
inline void closeNewWindows(tav::ui::qt::QtBackend& backend, const std::set<tav::ui::WindowHandle>& old,
                            const std::function<void()>& answer) {
  spinUntil([&] {
    bool open = false;
    answer();
    for (tav::ui::WindowHandle w : backend.windows())
      if (QWidget* top = backend.widget(w); !old.count(w) && top && top->isVisible() && top != backend.frame()) {
        open = true;
        top->close();
      }
    return !open;
  });
}

// Answers No to every question in sight.
inline void answerNo() {
  // The button itself: a box that also offers Cancel gives that when only
  // dismissed.
  while (QMessageBox* box = openMessage()) {
    if (QAbstractButton* no = box->button(QMessageBox::No))
      no->click();
    else
      box->done(QMessageBox::No);
  }
}

// A test on the Qt screen as the user "VEVOZU", its messages shown there.
class DemoScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    tav::ui::setBackend(&backend);
    tav::dict::SetMessageService(&messages);
    tav::dict::Glo_Ident = "VEVOZU";
  }
  void TearDown() override {
    tav::dict::SetMessageService(nullptr);
    tav::ui::setBackend(nullptr);
  }

  tav::ui::qt::QtBackend backend;
  tav::framework::UiMessages messages;
};

// A DemoScreen whose suite shares one demo data set of the run's own
// (startRunDemo), made before its first test and removed after its last.
class DemoSuite : public DemoScreen {
 protected:
  static void makeDemo(const std::string& prefix, int projects) {
    std::string error;
    ASSERT_TRUE(startRunDemo(prefix, projects, dataDir(), error)) << error;
  }
  static void TearDownTestSuite() {
    closeDemo();
    std::error_code ec;
    std::filesystem::remove_all(dataDir(), ec);
  }
  static std::filesystem::path& dataDir() {
    static std::filesystem::path dir;
    return dir;
  }
  // The data set's file of the project records, for another station's lock.
  static std::string dataFile() { return (dataDir() / "demo" / "data" / "Tavrik.db").string(); }
};

// A DemoSuite whose case runs one procedure on a thread of its own and
// works in its window `h` (`top` on the screen).
class ProcedureSuite : public DemoSuite {
 protected:
  void TearDown() override {
    // Whatever a failed case left open is closed, its questions answered No.
    closeNewWindows(backend, {}, answerNo);
    if (procedure) {
      EXPECT_TRUE(procedure->wait());
    }
    procedure.reset();
    DemoScreen::TearDown();
  }

  // Starts `open` on a thread of its own and waits for its window, the one
  // holding `control`, active and with its thread waiting for input.
  void start(std::function<void()> open, const char* control) {
    // Not a window of an earlier procedure, on its way out.
    const std::vector<tav::ui::WindowHandle> before = backend.windows();
    procedure = std::make_unique<Started>(std::move(open));
    h = 0;
    ASSERT_TRUE(spinUntil([&] {
      for (tav::ui::WindowHandle w : backend.windows())
        if (QWidget* shown = backend.widget(w); shown && shown->isVisible() && backend.control(w, control) &&
                                                std::find(before.begin(), before.end(), w) == before.end())
          h = w;
      return h != 0 || openMessage();
    }));
    QMessageBox* box = openMessage();
    ASSERT_EQ(box, nullptr) << "asked: " << box->text().toStdString();
    top = backend.widget(h);
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top, kGiveUpMs));
    showPage(backend.control(h, control));
    idle();
  }
  // Clicks the window's OK and answers Yes to what it asks until it is gone.
  void okUntilClosed() {
    QTest::mouseClick(backend.control(h, "OK"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] {
      if (QMessageBox* box = openMessage()) box->done(QMessageBox::Yes);
      return !backend.widget(h);
    }));
  }
  // Runs the screen until the window's thread has taken in all it was sent.
  void idle() {
    ASSERT_TRUE(spinUntil([&] {
      QCoreApplication::processEvents();
      if (openMessage()) return true;
      auto mailbox = tav::thread::mailboxOf(backend.owner(h));
      return top->isEnabled() && mailbox && mailbox->idle();
    }));
    QMessageBox* box = openMessage();
    ASSERT_EQ(box, nullptr) << "asked: " << box->text().toStdString();
  }
  tav::ui::qt::ListView* list(const char* id) {
    auto* box = qobject_cast<tav::ui::qt::ListBox*>(backend.control(h, id));
    return box ? box->view() : nullptr;
  }

  std::unique_ptr<Started> procedure;
  tav::ui::WindowHandle h = 0;
  QWidget* top = nullptr;
};

}  // namespace tav::testing
