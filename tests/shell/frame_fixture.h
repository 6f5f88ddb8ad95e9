// The frame on the headless driver: a program directory with the data set
// "Hoved" chosen in the per-user settings, two case officers and two
// projects; Main started on its own thread as the program starts it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "dictionary/open.h"
#include "fixture.h"
#include "framework/ui_messages.h"
#include "platform/ini/ini.h"
#include "platform/thread/thread.h"
#include "platform/ui/headless.h"
#include "seed.h"
#include "thread_failures.h"
#include "shell/frame.h"
#include "shell/core/paths.h"
#include "wait_until.h"

namespace shelltest {

class FrameTest : public ShellTest {
 protected:
  using Win = tav::ui::headless::Driver::Win;

  static constexpr const char* kTitle = "Lumo Fenvald [Hoved: 24002002-Lysaker, Skole]";

  void SetUp() override {
    ShellTest::SetUp();
    using namespace tav::dict;
    UseDataSet("Hoved");
    tav::shell::SetDataFileNames();
    AddOfficer("ANNE", "HEMMELIG");
    AddOfficer("VEVOZU", "");
    AddProject("24001001", "Bjørvika", "Kontorbygg");
    AddProject("24002002", "Lysaker", "Skole");
    AddAlertType("Frist", "", 0);
    FileName_Datasett = prog + "\\Datasett.tps";
    DAT.create();
    DAT.open();
    UseDataSet("Hoved");
    DAT.add();
    ASSERT_EQ(tav::store::errorCode(), 0);
    for (int i = 0; i < FileCount; ++i) FileOf(i).close();
    tav::store::closeThreadConnection();
    ResetGlobals();
    DAT.clear();
    tav::ini::PutIni("Datasett", "Datasett_navn", "Hoved", userIni());
    tav::ini::PutIni("Oppdrag", "Oppdrag", "24002002", userIni());
    tav::dict::SetMessageService(&boxes);
    tav::shell::RegisterShellProcedures();
    failures.start();
  }

  void TearDown() override {
    if (frameThread) tav::thread::requestClose(frameThread);
    for (tav::ThreadId t : tav::thread::closeAll(tav::testing::kGiveUp))
      ADD_FAILURE() << "thread " << t << " still running";
    failures.check();
    ShellTest::TearDown();
  }

  // Runs `seed` with the data set's files named, as the test thread's own;
  // leaves them closed and unnamed again, as the program finds them.
  template <class F>
  void WithDataFiles(F seed) {
    using namespace tav::dict;
    UseDataSet("Hoved");
    tav::shell::SetDataFileNames();
    seed();
    for (int i = 0; i < FileCount; ++i) FileOf(i).close();
    for (int i = 0; i < FileCount; ++i) FileNameOf(i) = "";
    DAT.clear();
  }

  // Starts the program with these command-line parameters.
  void start(std::vector<std::string> args) {
    tav::shell::StartupOptions o;
    o.args = std::move(args);
    o.programPath = prog;
    o.tempPath = temp;
    o.exitPatience = exitPatience;
    tav::shell::SetStartupOptions(o);
    frameThread = tav::START(tav::shell::Main);
  }

  Win open(std::vector<std::string> args = {"anne"}) {
    start(std::move(args));
    return drv.waitWindow(kTitle);
  }

  // Waits for the frame's thread to end (the program has ended).
  void waitEnded() {
    ASSERT_TRUE(tav::thread::join(frameThread, drv.timeout())) << "the frame did not end";
    frameThread = 0;
  }

  tav::ui::headless::Driver drv;
  tav::testing::ThreadFailures failures;
  tav::framework::UiMessages boxes;
  tav::ThreadId frameThread = 0;
  // How long the exit lets a procedure work unseen before naming it.
  std::chrono::milliseconds exitPatience{10000};
};

}  // namespace shelltest
