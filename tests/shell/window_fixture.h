// The shell's windows on the headless driver: the window fixture of the
// framework's tests with the per-user directory, the data-set file's name,
// the settings globals at their start values and a recording document
// service.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "fixture.h"
#include "framework/fixture.h"
#include "framework/requests.h"
#include "platform/os/document.h"
#include "platform/thread/thread.h"
#include "seed.h"

namespace shelltest {

namespace fw = tav::framework;
namespace ui = tav::ui;
using fwtest::Win;

class ShellWindowTest : public fwtest::WindowTest {
 protected:
  void SetUp() override {
    ResetGlobals();
    WindowTest::SetUp();
    temp = root + "/tmp/";
    std::filesystem::create_directories(temp);
    tav::dict::GLO_TEMPPATH = temp;
    tav::dict::FileName_Datasett = root + "/program\\Datasett.tps";
    tav::os::setDocumentService(&documents);
  }

  void TearDown() override {
    WindowTest::TearDown();
    tav::os::setDocumentService(nullptr);
    ResetGlobals();
  }

  // Runs `procedure` on a thread of its own with `request` in Thr_Request;
  // Finish() waits for it and gives its response.
  void Run(void (*procedure)(), int request = 0) {
    thread = tav::START([procedure, request, o = outcome] {
      Thr_Request = request;
      procedure();
      o->response = tav::dict::Thr_Response;
    });
  }
  int Finish() {
    EXPECT_TRUE(tav::thread::join(thread, drv->timeout())) << "the procedure did not end";
    return outcome->response;
  }

  // The text of the next message box (answered with `button`).
  std::string Say(int button) {
    ui::Request m = drv->waitMessage();
    drv->answer(m, button);
    return m.text;
  }

  std::string temp;
  tav::os::RecordingDocumentService documents;
  std::shared_ptr<fwtest::Outcome> outcome = std::make_shared<fwtest::Outcome>();
  tav::ThreadId thread = 0;
};

}  // namespace shelltest
