// Windows on the headless driver over a throw-away data set.
//
// Each test gets a program directory with the data set's three directories
// in a temporary place, the file names set from the shared data-set record
// as the program sets them, the administrator logged in, and message boxes
// (standard warnings included) answered through the driver. Procedures run
// on threads of their own; the driver closes what a test leaves open.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data_set.h"
#include "thread_failures.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "dictionary/open.h"
#include "framework/ui_messages.h"
#include "platform/store/error.h"
#include "platform/store/file.h"
#include "platform/thread/thread.h"
#include "platform/ui/headless.h"
#include "shell/core/paths.h"
#include "wait_until.h"

namespace fwtest {

namespace st = tav::store;
namespace ui = tav::ui;
using Driver = ui::headless::Driver;
using Win = Driver::Win;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    static std::once_flag hooks;
    std::call_once(hooks, [] { tav::thread::onThreadEnd(st::releaseThreadConnection); });  // as the program does
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "tavrik-fw-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    root = tmpl;
    tav::testing::UseDataSet(root);
    using namespace tav::dict;
    Glo_Ident = "VEVOZU";
    GLO_OPPDRAG_NR = "";
    tav::dict::SetMessageService(&boxes);
    drv = std::make_unique<Driver>();
    failures.start();
  }

  void TearDown() override {
    drv.reset();
    for (tav::ThreadId t : tav::thread::closeAll(tav::testing::kGiveUp))
      ADD_FAILURE() << "thread " << t << " still running";
    failures.check();
    using namespace tav::dict;
    st::rollback();
    for (int i = 0; i < FileCount; ++i) FileOf(i).close();
    st::closeThreadConnection();
    tav::dict::SetMessageService(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // Opens `file` on the test thread (creating it when missing).
  static void Open(st::File& f) {
    if (!f.isOpen()) tav::dict::OpenDataFile(f);
  }
  static void AddPostAdr(const std::string& code, const std::string& place) {
    using tav::dict::PAD;
    Open(PAD);
    PAD.clear();
    PAD.POSTNUMMER = code;
    PAD.POSTADRESSE = place;
    PAD.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void AddLever(const std::string& nr, const std::string& name, const std::string& postnr = "") {
    using tav::dict::LEV;
    Open(LEV);
    LEV.clear();
    LEV.LEVER_NR = nr;
    LEV.NAVN = name;
    LEV.POSTNR = postnr;
    LEV.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // Every record of `f` in the order of `key`: `show` of each.
  template <class F>
  static std::vector<std::string> All(st::File& f, const st::Key& key, F show) {
    Open(f);
    std::vector<std::string> out;
    f.set(key);
    for (f.next(); st::errorCode() == 0; f.next()) out.push_back(show());
    return out;
  }
  static std::string Codes() {
    using tav::dict::PAD;
    std::string s;
    for (auto& c : All(PAD, PAD.POSTADR_KEY1, [] { return PAD.POSTNUMMER.clip() + "=" + PAD.POSTADRESSE.clip(); }))
      s += (s.empty() ? "" : " ") + c;
    return s;
  }

  // The shown texts of one column of a list.
  std::vector<std::string> Column(Win w, const std::string& list, size_t col = 0) {
    std::vector<std::string> out;
    for (auto& r : drv->rows(w, list)) out.push_back(col < r.size() ? r[col] : "");
    return out;
  }
  // The text of the list's highlighted row, column `col`.
  std::string Current(Win w, const std::string& list, size_t col = 0) {
    const int sel = drv->selected(w, list);
    auto rows = drv->rows(w, list);
    if (sel < 1 || sel > static_cast<int>(rows.size())) return "<none>";
    return rows[sel - 1][col];
  }
  // Answers the next message box, after checking its text.
  void Answer(const std::string& text, int button) {
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.text, text);
    drv->answer(m, button);
  }

  std::string root;
  tav::framework::UiMessages boxes;
  std::unique_ptr<Driver> drv;
  tav::testing::ThreadFailures failures;
};

// What a procedure left behind, read by the test after the driver has
// settled that procedure's thread.
struct Outcome {
  std::atomic<int> response{-1};
  std::atomic<bool> done{false};
  std::string text;  // what the caller found in a buffer afterwards
  // Set by a helper whose window thread writes here and ends with `done`:
  // the outcome then lives until that last write, however late the thread
  // runs after its window has closed.
  std::atomic<bool> awaited{false};
  Outcome() = default;
  Outcome(const Outcome&) = delete;
  ~Outcome() {
    tav::testing::WaitUntil([&] { return !awaited || done; });
  }
};

}  // namespace fwtest
