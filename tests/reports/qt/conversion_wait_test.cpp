// A conversion by the office suite can take minutes. Meanwhile the window
// that started it takes no input: what the user clicks or types there is
// dropped, not acted on once the conversion is over, while another
// thread's window works on. The converter is a stand-in that waits for a
// gate the test opens; the input goes in through the window system, as a
// user's does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/office/converter.h"
#include "platform/office/fake_converter.h"
#include "platform/thread/mailbox.h"
#include "platform/thread/thread.h"
#include "platform/ui/backend.h"
#include "platform/ui/qt/backend.h"
#include "platform/ui/window.h"
#include "qt_offscreen.h"
#include "qt_windows.h"
#include "reports/office_conversion.h"

namespace {

namespace fs = std::filesystem;
namespace ui = tav::ui;
using tav::office::testing::Fake;
using tav::testing::spinUntil;

// A click at the middle of `w`, made on its window as the window system
// hands one over.
void clickOn(QWidget* w) {
  QWidget* top = w->window();
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, w->rect().center()));
}

int lines(const fs::path& file) {
  std::ifstream in(file);
  int n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

TEST(ConversionOnScreen, WhatIsDoneInTheWaitingWindowMeanwhileIsDroppedNotDoneAfterwards) {
  tav::testing::app();
  const fs::path dir = tav::testing::freshArtifacts("conversion-wait");
  const std::string converter = (dir / "convert").string();
  tav::office::testing::writeFakeConverter(converter, Fake::Gate);
  std::ofstream(dir / "bok.xlsx") << "the workbook";
  const tav::office::Conversion how{converter, (dir / "profile").string(), std::chrono::seconds(30)};
  const std::string target = (dir / "bok.xls").string();

  ui::qt::QtBackend backend;
  ui::setBackend(&backend);
  std::atomic<int> printed{0}, converted{0}, others{0};
  tav::testing::Started catalogue([&] {
    std::string text;
    ui::Window w("Rapporter");
    w.entry("TEKST", ui::bind(text), "@s20");
    w.button("SKRIVUT", "Skriv ut").defaultButton();
    while (auto ev = w.accept()) {
      if (!ev->accepted("SKRIVUT")) continue;
      ++printed;
      std::string why;
      if (tav::reports::ConvertWaiting(how, (dir / "bok.xlsx").string(), target, "xls", target, &why)) ++converted;
    }
  });
  tav::testing::Started other([&] {
    ui::Window w("Annet vindu");
    w.button("OK", "OK");
    while (auto ev = w.accept())
      if (ev->accepted("OK")) ++others;
  });
  QWidget* top = tav::testing::waitFor(backend, "Rapporter");
  QWidget* otherTop = tav::testing::waitFor(backend, "Annet vindu");
  ASSERT_NE(top, nullptr);
  ASSERT_NE(otherTop, nullptr);
  ui::WindowHandle h = 0;
  for (ui::WindowHandle w : backend.windows())
    if (backend.widget(w) == top) h = w;
  auto* print = qobject_cast<QPushButton*>(backend.control(h, "SKRIVUT"));
  auto* entry = qobject_cast<QLineEdit*>(backend.control(h, "TEKST"));
  auto* ok = otherTop->findChild<QPushButton*>();
  ASSERT_TRUE(print && entry && ok);
  // Side by side, as a user's desktop shows them: offscreen, which of two
  // windows over one another takes a click there follows no stacking, and a
  // click held while the window is busy goes on only where nothing lies in
  // front of it.
  otherTop->move(top->frameGeometry().right() + 20, top->y());
  top->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(top, tav::testing::kGiveUpMs));
  QWindow* window = top->windowHandle();

  // Typed into the entry, printed with Enter: the conversion starts.
  clickOn(entry);
  for (char c : {'a', 'b', 'c'}) QTest::keyClick(window, c);
  QTest::keyClick(window, Qt::Key_Return);
  ASSERT_TRUE(spinUntil([&] { return fs::exists(converter + ".runs") && QApplication::overrideCursor(); }))
      << "the conversion did not start";
  // Under the wait cursor: typing, Enter, "Skriv ut" clicked, the close box.
  const int beeps = backend.beeps();
  QTest::keyClick(window, 'x');
  QTest::keyClick(window, Qt::Key_Return);
  clickOn(print);
  top->close();
  // Another thread's window works on meanwhile.
  clickOn(ok);
  EXPECT_TRUE(spinUntil([&] { return others == 1; }));
  EXPECT_EQ(converted, 0);
  EXPECT_GT(backend.beeps(), beeps) << "dropped unheard";
  // A click back into the waiting window and a space: the click activates
  // nothing, but the space was meant for the window clicked, not for the
  // other window's button, which still has the keyboard.
  otherTop->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(otherTop, tav::testing::kGiveUpMs));
  ASSERT_EQ(otherTop->focusWidget(), ok);
  clickOn(entry);
  QTest::keyClick(otherTop->windowHandle(), Qt::Key_Space);
  QTest::qWait(50);
  EXPECT_EQ(others, 1) << "the key went to the window that had the keyboard";
  // A click straight into a window that takes input ends that: its keys work.
  clickOn(ok);
  EXPECT_TRUE(spinUntil([&] { return others == 2; }));
  QTest::keyClick(otherTop->windowHandle(), Qt::Key_Space);
  EXPECT_TRUE(spinUntil([&] { return others == 3; }));

  std::ofstream(converter + ".go") << "go";
  const auto mailbox = tav::thread::mailboxOf(backend.owner(h));
  ASSERT_TRUE(mailbox);
  ASSERT_TRUE(spinUntil([&] { return converted >= 1 && !QApplication::overrideCursor() && mailbox->idle(); }));
  QCoreApplication::processEvents();
  ASSERT_TRUE(mailbox->waitIdle(tav::testing::kGiveUp));
  // Nothing of it was acted on afterwards: one print, one conversion, the
  // entry as typed before, the focus still there, the window open.
  EXPECT_EQ(printed, 1);
  EXPECT_EQ(lines(converter + ".runs"), 1);
  EXPECT_EQ(entry->text(), "abc");
  EXPECT_EQ(top->focusWidget(), entry);
  EXPECT_TRUE(top->isVisible());
  std::ifstream made(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(made), {}), "the workbook");

  // Once it is over, the window takes input again.
  clickOn(print);
  // The close comes after the wait has handed the window its input back:
  // the hold's release reaches the screen after the conversion returns.
  EXPECT_TRUE(spinUntil([&] { return converted == 2 && !backend.dropsInput(backend.owner(h)); }));
  EXPECT_EQ(printed, 2);
  top->close();
  otherTop->close();
  EXPECT_TRUE(catalogue.wait());
  EXPECT_TRUE(other.wait());
  ui::setBackend(nullptr);
}

}  // namespace
