// The contract and invoice windows on the headless driver: a project with
// budget lines, contracts, parties and lines made the way the windows find
// them, pickers of other areas as stand-ins registered by name, and the
// oracle of the stored totals.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "budget/budget.h"
#include "contracts/integrity_window.h"
#include "contracts/oracle.h"
#include "contracts/windows.h"
#include "framework/fixture.h"
#include "framework/procedures.h"
#include "framework/requests.h"
#include "wait_until.h"

namespace fwtest {

using namespace tav::dict;
namespace fw = tav::framework;

class ContractWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (st::File* f : std::initializer_list<st::File*>{&FIN, &K_L, &F_L, &FAK, &KON, &FOR, &B_P, &BUD, &PRO, &OPP,
                                                        &K_P, &END, &FRA, &LEV, &STD})
      Open(*f);
    // The windows call each other by name, as the program does.
    tav::contracts::RegisterContractsProcedures();
  }
  void TearDown() override {
    GLO_AUTONYFAKTURA = 0;
    for (const std::string& n : standIns_) fw::RegisterProcedure(n, {});
    WindowTest::TearDown();
  }

  // The writes `on` names (a trigger's "BEFORE UPDATE ON Table") in the
  // database of `dir` fail from now on, as a full disk would; "" lifts it.
  void RefuseWrites(const std::string& dir, const std::string& on) {
    const std::string sql = on.empty() ? "DROP TRIGGER IF EXISTS refuse;"
                                       : "CREATE TRIGGER refuse " + on + " BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open((root + "/" + dir + "/Tavrik.db").c_str(), &c), SQLITE_OK);
    sqlite3_busy_timeout(c, tav::testing::kGiveUpMs);
    char* e = nullptr;
    const int rc = sqlite3_exec(c, sql.c_str(), nullptr, nullptr, &e);
    const std::string err = e ? e : "";
    sqlite3_free(e);
    sqlite3_close(c);
    ASSERT_EQ(rc, SQLITE_OK) << err;
  }

  // A picker of another area: `pick` runs on the caller's thread and
  // answers 1 when it returns true.
  void StandIn(const std::string& name, std::function<bool()> pick) {
    standIns_.push_back(name);
    fw::RegisterProcedure(name, [pick] {
      Thr_Request = 0;
      Thr_Response = pick() ? fw::kCompleted : fw::kCancelled;
    });
  }

  static void AddProject(const char* nr, int32_t start = 0, int32_t end = 0) {
    PRO.clear();
    PRO.OPPDRAG_NR = nr;
    PRO.PLANLEGGING_STARTER = start;
    PRO.GJENNOMF_AVSLUTTES = end;
    PRO.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    OPP.clear();
    OPP.OPPDRAG_NR = nr;
    OPP.STED = "Bergen";
    OPP.add();
  }
  static void AddBudget(const char* nr, const char* konto, int b2, int forventet = 0, bool forvEndr = false) {
    BUD.clear();
    BUD.OPPDRAG_NR = nr;
    BUD.KONTO_NR = konto;
    BUD.KONTO_TEKST = std::string("Konto ") + konto;
    BUD.KTO_GRUPPE = tav::budget::CalcKontoGruppe(konto);
    BUD.BUDSJETT_2 = b2;
    BUD.FORVENTET = forventet;
    BUD.FORV_ENDR = forvEndr;
    BUD.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    PRO.OPPDRAG_NR = nr;
    PRO.get(PRO.PROSJEKT_KEY);
    PRO.BUDSJETT = PRO.BUDSJETT.get() + b2;
    PRO.FORVENTET = PRO.FORVENTET.get() + forventet;
    PRO.put();
  }
  static void AddParty(const char* nr, const char* party, const char* name = "Bygg AS") {
    K_P.clear();
    K_P.OPPDRAG_NR = nr;
    K_P.KONTR_P_NR = party;
    K_P.KONTR_PART = name;
    K_P.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void AddKontrakt(const char* nr, int k, const char* party = "P1", const char* tekst = "Grunnarbeid") {
    KON.clear();
    KON.OPPDRAG_NR = nr;
    KON.KONTRAKT_NR = k;
    KON.KONTR_P_NR = party;
    KON.TEKST = tekst;
    KON.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void AddPhase(const char* nr, const char* fase, int32_t start, int32_t slutt, const char* milepel = "Nei") {
    FRA.clear();
    FRA.OPPDRAG_NR = nr;
    FRA.FASE_NR = fase;
    FRA.START = start;
    FRA.SLUTT = slutt;
    FRA.MILEPEL = milepel;
    FRA.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // A line as the windows would have stored it, without the totals upkeep
  // (for display tests only).
  static void AddLineRaw(const char* nr, int k, const char* konto, double belop, double fakturert,
                         int endringNr = 0) {
    K_L.clear();
    K_L.OPPDRAG_NR = nr;
    K_L.KONTRAKT_NR = k;
    K_L.KONTO_NR = konto;
    K_L.ENDRING = endringNr != 0;
    K_L.ENDRING_NR = endringNr;
    K_L.BELOP = belop;
    K_L.FAKTURERT = fakturert;
    K_L.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }

  // Opens the contract form as a browse does: the contract in the buffer.
  Win CallKontrakt(Outcome& out, int request, const std::string& nr, int k = 0,
                   std::function<void()> after = {}) {
    StartKontrakt(out, request, nr, k, std::move(after));
    return drv->waitWindow("Kontrakt/Bestilling");
  }
  // Starts the contract form without waiting for its window.
  void StartKontrakt(Outcome& out, int request, const std::string& nr, int k = 0,
                     std::function<void()> after = {}) {
    out.done = false;
    out.awaited = true;
    tav::START([&out, request, nr, k, after] {
      Thr_Oppdrag_Nr = nr;
      OpenDataFile(KON);
      KON.clear();
      KON.OPPDRAG_NR = nr;
      if (request != fw::kInsert) {
        KON.KONTRAKT_NR = k;
        KON.get(KON.KONTR_KEY);
      }
      Thr_Request = request;
      tav::contracts::FormKontrakt();
      out.response = Thr_Response;
      if (after) after();
      out.done = true;
    });
  }
  // Opens the line form: `prime` fills the Kontr_L buffer on its thread.
  void StartKontr_L(Outcome& out, int request, std::function<void()> prime) {
    out.done = false;
    out.awaited = true;
    tav::START([&out, request, prime] {
      OpenDataFile(K_L);
      K_L.clear();
      prime();
      if (request != fw::kInsert) K_L.get(K_L.KONTR_L_KEY);
      Thr_Request = request;
      tav::contracts::FormKontr_L();
      out.response = Thr_Response;
      out.done = true;
    });
  }
  void Finish(Outcome& out) {
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return out.done.load(); }));
  }
  // Opens a list window on project `nr` as the menu does, and closes it.
  Win StartBrowse(Outcome& out, void (*browse)(), const char* caption, const char* nr) {
    out.done = false;
    out.awaited = true;
    tav::START([&out, browse, nr] {
      GLO_OPPDRAG_NR = nr;
      browse();
      out.done = true;
    });
    return drv->waitWindow(caption);
  }
  void Close(Win w, Outcome& out) {
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
    Finish(out);
  }
  std::vector<std::string> OracleSays() {
    tav::economy_testing::Oracle o(root + "/data/Tavrik.db", root + "/oppdrag/Tavrik.db");
    return o.disagreements(false);
  }
  static std::vector<int> Contracts(const char* nr) {
    std::vector<int> out;
    for (const std::string& s : All(KON, KON.KONTR_KEY, [] { return KON.OPPDRAG_NR.clip() + ":" + std::to_string(KON.KONTRAKT_NR.get()); }))
      if (s.substr(0, s.find(':')) == nr) out.push_back(std::stoi(s.substr(s.find(':') + 1)));
    return out;
  }
  static std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }

 private:
  std::vector<std::string> standIns_;
};

}  // namespace fwtest
