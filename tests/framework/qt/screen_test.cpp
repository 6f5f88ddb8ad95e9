// The stand-in window with several lists and the form with a line list on
// the Qt screen (offscreen), inside a frame, grabbed to PNG files under the
// build directory for people to look at; nothing compares the pictures.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPixmap>
#include <QTableView>
#include <atomic>
#include <filesystem>
#include <functional>

#include "dictionary/open.h"
#include "framework/multi_windows.h"
#include "framework/ui_messages.h"
#include "platform/store/file.h"
#include "platform/thread/thread.h"
#include "platform/ui/backend.h"
#include "platform/ui/qt/backend.h"
#include "shell/core/paths.h"
#include "data_set.h"
#include "qt_offscreen.h"

namespace ui = tav::ui;
namespace fs = std::filesystem;
using namespace tav::dict;

namespace {

using tav::testing::app;
using tav::testing::spinUntil;

// Returns 0 when no window has exactly this title, so the same call can be polled for a window to
// appear and for it to be gone. Handles without a widget are skipped.
ui::WindowHandle windowNamed(ui::qt::QtBackend& b, const QString& caption) {
  for (ui::WindowHandle h : b.windows())
    if (QWidget* w = b.widget(h); w && w->windowTitle() == caption) return h;
  return 0;
}

// Delivers the accepted event straight to the window, with no mouse or focus involved.
void press(ui::WindowHandle h, const std::string& id) {
  ui::Input in;
  in.ev.kind = ui::Ev::Accepted;
  in.ev.control = id;
  ui::deliver(h, std::move(in));
}

void save(QWidget* w, const fs::path& file) { EXPECT_TRUE(tav::testing::grabTo(w, file)) << file; }

// A data set of one project with two change orders and their lines.
void fill(const fs::path& dir) {
  tav::testing::UseDataSet(dir);
  OpenFiles files{File_Endring, File_Forventet, File_Varsel, File_Budsjett};
  for (int e = 1; e <= 2; ++e) {
    // Clearing first keeps values of the previous record out of the new one.
    END.clear();
    END.OPPDRAG_NR = "24001001";
    END.ENDRING_NR = e;
    END.TEKST = e == 1 ? "Ekstra fundament" : "Nytt takvindu";
    END.add();
    for (int i = 1; i <= 4; ++i) {
      FOR.clear();
      FOR.OPPDRAG_NR = "24001001";
      FOR.ENDRING_NR = e;
      // Gives 11 to 14 for the first change order and 21 to 24 for the second, so no number occurs
      // twice.
      FOR.FORVENTET_NR = e * 10 + i;
      FOR.KONTO_NR = std::to_string(2000 + i * 10);
      FOR.TEKST = "Forventet endring " + std::to_string(i);
      FOR.BELOP = 1500 * i;
      FOR.add();
    }
    VAR.clear();
    VAR.OPPDRAG_NR = "24001001";
    VAR.ENDRING_NR = e;
    VAR.NR = e;
    VAR.TEKST = "Varsel om endring";
    VAR.add();
  }
  BUD.clear();
  BUD.OPPDRAG_NR = "24001001";
  // Matches the second line of each change order, where 2000 + 2 * 10 = 2020; the other accounts
  // get no budget record.
  BUD.KONTO_NR = "2020";
  BUD.KONTO_TEKST = "Grunnarbeider";
  BUD.add();
}

TEST(FrameworkOnScreen, AWindowWithSeveralListsAndAFormWithItsLinesGrabbedToPng) {
  app();
  const fs::path out = tav::testing::freshArtifacts("framework");
  // Registered before the threads below are started, so that each of them gives up its store
  // connection when it ends.
  tav::thread::onThreadEnd(tav::store::releaseThreadConnection);
  fill(out / "data");

  ui::qt::QtBackend backend;
  ui::setBackend(&backend);
  tav::framework::UiMessages messages;
  SetMessageService(&messages);
  // Written by the frame's thread and polled by the test's, hence atomic.
  std::atomic<ui::WindowHandle> frameWin{0};
  tav::START([&] {
    ui::Window w("Lumo Fenvald");
    w.frame();
    while (auto ev = w.accept()) {
      // The handle is published from within the event loop, so a value other than 0 also means
      // that the frame is taking events.
      if (ev->is(ui::Ev::OpenWindow)) frameWin = w.handle();
      if (ev->accepted("EXIT") || ev->is(ui::Ev::CloseWindow)) w.close();
    }
  });
  // The order of the tests matters: the frame widget may not exist yet, and isVisible() is reached
  // only when it does.
  ASSERT_TRUE(spinUntil([&] { return frameWin != 0 && backend.frame() && backend.frame()->isVisible(); }));
  backend.frame()->resize(1100, 760);

  fwtest::multiSetup = {tav::framework::ListSet::Policy::EveryList, 6};
  tav::START([] {
    Thr_Oppdrag_Nr = "24001001";
    fwtest::ChangeOrdersRun();
  });
  ui::WindowHandle list = 0;
  // The assignment inside the condition keeps the handle from the poll that succeeded.
  ASSERT_TRUE(spinUntil([&] { return (list = windowNamed(backend, "Tabell endringer test")) != 0; }));
  QCoreApplication::processEvents();
  // Data arrives after the window does. Waiting until no table is empty keeps the picture from
  // showing lists that are still unfilled.
  ASSERT_TRUE(spinUntil([&] {
    for (auto* t : backend.widget(list)->findChildren<QTableView*>())
      if (t->model()->rowCount() == 0) return false;
    return true;
  }));
  save(backend.widget(list), out / "several_lists.png");

  tav::START([] {
    OpenFiles files{File_Endring};
    END.clear();
    END.OPPDRAG_NR = "24001001";
    END.ENDRING_NR = 1;
    // Reads the first change order, "Ekstra fundament", by its key on the same thread that then
    // runs the form, so the record is in place when the form opens.
    END.get(END.ENDRING_KEY);
    Thr_Request = 2;
    fwtest::ChangeOrderFormRun();
  });
  ui::WindowHandle form = 0;
  ASSERT_TRUE(spinUntil([&] { return (form = windowNamed(backend, "Skjema endring test")) != 0; }));
  QCoreApplication::processEvents();
  save(backend.widget(form), out / "form_with_lines.png");
  save(backend.frame(), out / "frame.png");

  // Windows are closed from the inside out: form, list, then frame, each of the first two
  // confirmed gone before the next is asked to close.
  press(form, "CANCEL");
  ASSERT_TRUE(spinUntil([&] { return windowNamed(backend, "Skjema endring test") == 0; }));
  press(list, "CLOSE");
  ASSERT_TRUE(spinUntil([&] { return windowNamed(backend, "Tabell endringer test") == 0; }));
  ui::Input close;
  close.ev.kind = ui::Ev::CloseWindow;
  ui::deliver(frameWin, std::move(close));
  // The backend and the message service are locals of this test. All threads must have ended
  // before the pointers to them are cleared and the objects go out of scope.
  ASSERT_TRUE(spinUntil([&] { return tav::thread::running().empty(); }));
  SetMessageService(nullptr);
  ui::setBackend(nullptr);
}

}  // namespace
