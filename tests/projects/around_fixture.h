// Projects with their assignment record, a leader and a member, group types
// and members, participants: the data the windows around a project work on.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/fixture.h"
#include "framework/requests.h"
#include "projects/around_project.h"
#include "projects/projects.h"
#include "registers/registers.h"
#include "wait_until.h"

namespace fwtest {

// The answers to "try to save again?" after a form's save failed: No closes
// the form unsaved after its closing question, Cancel keeps it open.
struct RetryCase {
  const char* name;
  int button;
  bool open;
};
inline const RetryCase kRetries[] = {
    {"NoClosesUnsaved", ui::Button::No, false},
    {"CancelKeepsTheForm", ui::Button::Cancel, true},
};

class AroundProjectTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    tav::projects::RegisterProjectsProcedures();
    tav::registers::RegisterRegisterProcedures();
  }
  // Project `nr` in Bergen, led by `leader`, with `member` as its member.
  static void AddProject(const std::string& nr, const std::string& leader = "LEDER",
                         const std::string& member = "MEDLEM") {
    using namespace tav::dict;
    Open(PRO);
    Open(OPP);
    Open(MED);
    PRO.clear();
    PRO.OPPDRAG_NR = nr;
    PRO.PROSJEKTLEDER = leader;
    PRO.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    OPP.clear();
    OPP.OPPDRAG_NR = nr;
    OPP.STED = "Bergen";
    OPP.SAK = "Skole " + nr;
    OPP.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    MED.clear();
    MED.OPPDRAG_NR = nr;
    MED.IDENT = member;
    MED.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void AddType(const std::string& nr, const std::string& code, const std::string& name) {
    using namespace tav::dict;
    Open(GRT);
    GRT.clear();
    GRT.OPPDRAG_NR = nr;
    GRT.KODE = code;
    GRT.GRUPPETYPE = name;
    GRT.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void AddMember(const std::string& nr, const std::string& code, int number, const std::string& name) {
    using namespace tav::dict;
    Open(GRU);
    GRU.clear();
    GRU.OPPDRAG_NR = nr;
    GRU.KODE = code;
    GRU.NUMMER = static_cast<uint8_t>(number);
    GRU.NAVN = name;
    GRU.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void AddParticipant(const std::string& nr, const std::string& name, const std::string& firm = "") {
    using namespace tav::dict;
    Open(P_D);
    P_D.clear();
    P_D.OPPDRAG_NR = nr;
    P_D.NAVN = name;
    P_D.FIRMA = firm;
    P_D.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // "P1:A=Elektro P1:B=Rør", in key order.
  static std::string Types() {
    using namespace tav::dict;
    return Joined(All(GRT, GRT.GRUPPETYPE_KEY, [] {
      return GRT.OPPDRAG_NR.clip() + ":" + GRT.KODE.clip() + "=" + GRT.GRUPPETYPE.clip();
    }));
  }
  // "P1:A1=Ola P1:A2=Kari", in key order.
  static std::string Members() {
    using namespace tav::dict;
    return Joined(All(GRU, GRU.GRUPPE_KEY, [] {
      return GRU.OPPDRAG_NR.clip() + ":" + GRU.KODE.clip() + std::to_string(GRU.NUMMER.get()) + "=" +
             GRU.NAVN.clip();
    }));
  }
  static std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
  }
  // Starts `procedure` on a thread of its own with `request` and the
  // thread's project `project`, as a caller on that thread would; the
  // outcome's text is what `after` reads there afterwards (else the
  // thread's project).
  Win Start(void (*procedure)(), const std::string& caption, int request = 0,
            const std::string& project = "", std::function<void()> prime = {},
            std::function<std::string()> after = {}) {
    outcome = std::make_shared<Outcome>();
    tav::START([=, o = outcome] {
      using namespace tav::dict;
      // As a list that read the record holds its files open around its call.
      OpenFiles held{File_Prosjektdeltaker, File_Gruppe,   File_Gruppetype, File_Forbindelser,
                     File_Prosjekt,         File_Oppdrag,  File_Medarbeider, File_Framdrift};
      Thr_Oppdrag_Nr = project;
      if (prime) prime();
      Thr_Request = request;
      procedure();
      o->response = Thr_Response;
      o->text = after ? after() : Thr_Oppdrag_Nr.clip();
      o->done = true;
    });
    return drv->waitWindow(caption);
  }
  // What another workstation does meanwhile, with its own buffers.
  static void OtherStation(std::function<void()> f) {
    const tav::ThreadId t = tav::START([f] {
      using namespace tav::dict;
      OpenFiles held{File_Prosjektdeltaker, File_Gruppe, File_Oppdrag};
      f();
    });
    ASSERT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
  }

  std::shared_ptr<Outcome> outcome;
};

}  // namespace fwtest
