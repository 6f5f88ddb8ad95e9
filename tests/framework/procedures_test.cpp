// Procedures by name: real ones win over placeholders in any order, and
// nothing that is started is ever dead.
#include <gtest/gtest.h>

#include <atomic>

#include "dictionary/globals.h"
#include "framework/procedures.h"
#include "framework/requests.h"
#include "platform/thread/thread.h"
#include "platform/ui/headless.h"
#include "platform/ui/window.h"
#include "wait_until.h"

namespace fw = tav::framework;
namespace ui = tav::ui;

namespace {

// A stand-in for a real procedure: a window named after it.
fw::Procedure real(std::string caption) {
  return [caption] {
    ui::Window w(caption);
    w.button("CLOSEBUTTON", "Lukk");
    while (auto ev = w.accept())
      if (ev->accepted("CLOSEBUTTON")) w.close();
  };
}

class Procedures : public ::testing::Test {
 protected:
  void TearDown() override { tav::thread::closeAll(tav::testing::kGiveUp); }

  // Starts `name` and returns the caption of the window it opened.
  std::string opens(const std::string& name, const std::string& caption) {
    const tav::ThreadId t = fw::StartProcedure(name, 25000);
    ui::headless::Driver::Win w = drv.waitWindow(caption);
    EXPECT_EQ(drv.thread(w), t);
    const std::string text = drv.text(w, "PLACEHOLDER");
    drv.closeBox(w);
    drv.waitClosed(w);
    return text;
  }

  ui::headless::Driver drv;
};

}  // namespace

TEST_F(Procedures, RealProcedureWinsWhateverTheOrder) {
  fw::RegisterPlaceholder("TestFirstPlaceholder", "Kommer senere.");
  fw::RegisterProcedure("TestFirstPlaceholder", real("Ekte 1"));
  fw::RegisterProcedure("TestFirstReal", real("Ekte 2"));
  fw::RegisterPlaceholder("TestFirstReal", "Kommer senere.");
  for (auto [name, caption] : {std::pair{"TestFirstPlaceholder", "Ekte 1"}, {"TestFirstReal", "Ekte 2"}}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fw::IsImplemented(name));
    fw::StartProcedure(name, 25000);
    auto w = drv.waitWindow(caption);
    drv.closeBox(w);
    drv.waitClosed(w);
  }
}

TEST_F(Procedures, WithoutARealOneThePlaceholderSaysWhatItWillBe) {
  fw::RegisterPlaceholder("TestWithdrawn", "Testvinduet.");
  fw::RegisterProcedure("TestWithdrawn", real("Ekte"));
  fw::RegisterProcedure("TestWithdrawn", {});
  EXPECT_FALSE(fw::IsImplemented("TestWithdrawn"));
  EXPECT_EQ(opens("TestWithdrawn", "TestWithdrawn"), "TestWithdrawn: kommer");

  // A name nobody registered still opens a window that names it.
  EXPECT_FALSE(fw::IsImplemented("TestNobody"));
  fw::StartProcedure("TestNobody", 25000);
  auto w = drv.waitWindow("TestNobody");
  EXPECT_EQ(drv.text(w, "PLACEHOLDER"), "TestNobody: kommer");
  EXPECT_EQ(drv.text(w, "PURPOSE"), "Ingen prosedyre er registrert under dette navnet.");
  drv.press(w, "CLOSEBUTTON");
  drv.waitClosed(w);
}

TEST_F(Procedures, CallRunsOnTheCallersThreadAndReturnsWhenItHasEnded) {
  fw::RegisterPlaceholder("TestCalled", "Kalt på rammens tråd.");
  std::atomic<bool> returned{false};
  const tav::ThreadId caller = tav::START([&] {
    fw::CallProcedure("TestCalled");
    returned = true;
  });
  auto w = drv.waitWindow("TestCalled");
  EXPECT_EQ(drv.thread(w), caller);
  EXPECT_FALSE(returned);
  drv.press(w, "CLOSEBUTTON");
  ASSERT_TRUE(tav::thread::join(caller, drv.timeout()));
  EXPECT_TRUE(returned);
}

// A form or picker not built yet answers as a cancelled one, so a caller
// never reads the request or answer of an earlier call.
TEST_F(Procedures, APlaceholderInPlaceOfAFormAnswersCancelled) {
  fw::RegisterPlaceholder("TestPicker", "Velger.");
  std::atomic<int> request{-1}, response{-1};
  const tav::ThreadId caller = tav::START([&] {
    tav::dict::Thr_Request = fw::kSelect;
    tav::dict::Thr_Response = fw::kCompleted;  // left by an earlier call
    fw::CallProcedure("TestPicker");
    request = tav::dict::Thr_Request;
    response = tav::dict::Thr_Response;
  });
  auto w = drv.waitWindow("TestPicker");
  drv.closeBox(w);
  ASSERT_TRUE(tav::thread::join(caller, drv.timeout()));
  EXPECT_EQ(request, 0);
  EXPECT_EQ(response, fw::kCancelled);
}
