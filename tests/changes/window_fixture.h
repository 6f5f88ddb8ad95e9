// Windows of the expected changes and change orders over a throw-away data
// set: builders for the records they show, and the integrity oracle.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "changes/windows.h"
#include "contracts/oracle.h"
#include "framework/fixture.h"
#include "framework/requests.h"
#include "wait_until.h"

namespace fwtest {

using namespace tav::dict;
namespace fw = tav::framework;

// Prepares a window test for the expected-change form: SetUp opens the data files, the builders
// store records through the global file buffers, and the readers fetch them back by key. Call runs
// the form on a thread of its own and returns its window; the test drives that window, and Finish
// waits for the form to return before its Outcome is read. Builders and readers overwrite the
// current record of the file they use, so a buffer holds whatever the last call left. A project
// has to be stored before its budget lines.
class ChangesWindowTest : public WindowTest {
 protected:
  using ForventetRecord = tav::dict::ForventetRecord;
  void SetUp() override {
    WindowTest::SetUp();
    using namespace tav::dict;
    for (st::File* f : std::initializer_list<st::File*>{&FIN, &K_L, &F_L, &FAK, &KON, &FOR, &B_P, &END, &OPP, &PRO, &BUD, &VAR})
      Open(*f);
  }
  static void AddProject(const char* nr) {
    PRO.clear();
    PRO.OPPDRAG_NR = nr;
    PRO.add();
    // A failed ASSERT here leaves only this helper; the calling test records the failure and runs
    // on.
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void AddLine(const char* nr, const char* konto, int b2, int forventet, double kontrakt = 0) {
    BUD.clear();
    BUD.OPPDRAG_NR = nr;
    BUD.KONTO_NR = konto;
    BUD.BUDSJETT_2 = b2;
    BUD.FORVENTET = forventet;
    BUD.KONTRAKT = kontrakt;
    BUD.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    // The project's totals follow, as the budget form keeps them.
    PRO.OPPDRAG_NR = nr;
    // The stored project is read before the amounts are added, so lines accumulate: 5000 and then
    // 3000 raise BUDSJETT by 8000.
    PRO.get(PRO.PROSJEKT_KEY);
    PRO.BUDSJETT += b2;
    PRO.FORVENTET += forventet;
    PRO.put();
  }
  // An expected change on file, counted in the totals by the test itself.
  static void AddForventet(const char* nr, int number, const char* konto, int32_t belop) {
    FOR.clear();
    FOR.OPPDRAG_NR = nr;
    FOR.FORVENTET_NR = number;
    FOR.KONTO_NR = konto;
    FOR.BELOP = belop;
    FOR.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // Any expected change, filled by `fill` after the project and number.
  static void AddForventet(const char* nr, int number, const std::function<void()>& fill) {
    FOR.clear();
    FOR.OPPDRAG_NR = nr;
    FOR.FORVENTET_NR = number;
    fill();
    FOR.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void AddEndring(const char* nr, int number, const char* tekst, const char* eksternt = "") {
    END.clear();
    END.OPPDRAG_NR = nr;
    END.ENDRING_NR = number;
    END.TEKST = tekst;
    END.EKSTERNT_NR = eksternt;
    END.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void AddKontrakt(const char* nr, int number, const char* tekst) {
    KON.clear();
    KON.OPPDRAG_NR = nr;
    KON.KONTRAKT_NR = number;
    KON.TEKST = tekst;
    KON.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // Opens the expected-change form as the browses do; `prime` fills the new record.
  Win Call(Outcome& out, int request, const std::string& nr, int number, std::function<void()> prime = {}) {
    out.done = false;
    out.awaited = true;
    // `out` is captured by reference and must outlive the form, hence Finish; the other arguments
    // are copied, since Call returns while the form is still open.
    tav::START([&out, request, nr, number, prime] {
      Thr_Oppdrag_Nr = nr;
      OpenDataFile(FOR);
      FOR.clear();
      FOR.OPPDRAG_NR = nr;
      if (request == fw::kInsert) {
        if (prime) prime();
      } else {
        FOR.FORVENTET_NR = number;
        FOR.get(FOR.FORVENTET_KEY);
      }
      Thr_Request = request;
      tav::changes::FormForventet();
      out.response = Thr_Response;
      // Set last, so that whoever sees `done` also finds the response in place.
      out.done = true;
    });
    return drv->waitWindow("Forventet endring");
  }
  void Finish(Outcome& out) {
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return out.done.load(); }));
  }
  static std::vector<std::string> Numbers(const char* nr) {
    std::vector<std::string> v;
    // Each record becomes a text such as "100/2=500", and the part after the slash, "2=500", is
    // kept. The slash in the prefix keeps project 1001 out of the list for 100.
    for (auto& s : All(FOR, FOR.FORVENTET_KEY, [] { return FOR.OPPDRAG_NR.clip() + "/" + std::to_string(FOR.FORVENTET_NR.get()) + "=" + std::to_string(FOR.BELOP.get()); }))
      if (s.rfind(std::string(nr) + "/", 0) == 0) v.push_back(s.substr(s.find('/') + 1));
    return v;
  }
  static int32_t LineForventet(const char* nr, const char* konto) {
    BUD.OPPDRAG_NR = nr;
    BUD.KONTO_NR = konto;
    BUD.get(BUD.BUDSJETT_KEY);
    return BUD.FORVENTET.get();
  }
  static int32_t ProjectForventet(const char* nr) {
    PRO.OPPDRAG_NR = nr;
    PRO.get(PRO.PROSJEKT_KEY);
    return PRO.FORVENTET.get();
  }
  std::vector<std::string> OracleSays() {
    tav::economy_testing::Oracle o(root + "/data/Tavrik.db", root + "/oppdrag/Tavrik.db");
    return o.disagreements(false);
  }
  static std::string Trim(std::string s) {
    // A text of blanks only is emptied here; the next line then erases from position 0 of an empty
    // string, which is allowed.
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
};


}  // namespace fwtest
