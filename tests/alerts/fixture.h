// The alert windows over a throw-away data set: a project with its
// assignment, contracts, change orders, cases, notices and types, seeded
// on the test thread.
#pragma once

#include <string>

#include "alerts/alerts.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/fixture.h"
#include "framework/procedures.h"
#include "framework/requests.h"
#include "platform/text/date.h"

namespace alertstest {

using namespace fwtest;
using namespace tav::dict;
namespace fw = tav::framework;
using ui::Key;

// Call it straight after the file operation, before another one replaces the error code. The
// assertion returns only from this function: the test is marked failed, but the helper that called
// it goes on.
inline void Stored(const char* what) { ASSERT_EQ(st::errorCode(), 0) << what << ": " << st::errorText(); }

// Seeds and reads back the data set for the alert tests. Each Add helper opens its file, fills the
// record buffer and adds it, so the buffer holds the seeded record afterwards. Fields a test has
// put there itself are lost.
class AlertTest : public WindowTest {
 protected:
  // Writes two records under the same number: the leader goes into the project, the case officer
  // into the assignment. The form tests expect a new case to take "LEDER" and a new notice
  // "SAKSBEH" as the responsible.
  static void AddProject(const std::string& nr, const std::string& leader = "LEDER",
                         const std::string& officer = "SAKSBEH") {
    Open(PRO);
    Open(OPP);
    // Clearing first keeps values from the previous record out of the fields that are not set
    // here.
    PRO.clear();
    PRO.OPPDRAG_NR = nr;
    PRO.PROSJEKTLEDER = leader;
    PRO.add();
    Stored("Prosjekt");
    OPP.clear();
    OPP.OPPDRAG_NR = nr;
    OPP.STED = "Bjørvika";
    OPP.SAK = "Kontorbygg";
    OPP.SAKSBEH = officer;
    OPP.add();
    Stored("Oppdrag");
  }
  static void AddContract(const std::string& project, int nr, const std::string& text) {
    Open(KON);
    KON.clear();
    KON.OPPDRAG_NR = project;
    KON.KONTRAKT_NR = nr;
    KON.TEKST = text;
    KON.add();
    Stored("Kontrakt");
  }
  static void AddChangeOrder(const std::string& project, int nr, const std::string& text) {
    Open(END);
    END.clear();
    END.OPPDRAG_NR = project;
    END.ENDRING_NR = nr;
    END.TEKST = text;
    END.add();
    Stored("Endring");
  }
  // Tests fill this by position, as in {"24001001", 1, "S", "T"}, so a new field belongs at the
  // end and needs a default.
  struct Case {
    std::string project;
    int nr;
    std::string sakNr, text;
    int contract = 0, change = 0;
    // A day number on the scale of tav::Today(); 0 means the case is still open.
    int32_t handled = 0;
  };
  static void AddCase(const Case& c) {
    Open(VAR);
    VAR.clear();
    VAR.OPPDRAG_NR = c.project;
    VAR.NR = c.nr;
    VAR.SAK_NR = c.sakNr;
    VAR.TEKST = c.text;
    VAR.KONTRAKT_NR = c.contract;
    VAR.ENDRING_NR = c.change;
    VAR.IVARETATT_DATO = c.handled;
    VAR.add();
    Stored("Varsel");
  }
  struct Notice {
    std::string project;
    int caseNr, nr;
    // Also a day number, so Today() + 3 is a deadline three days ahead.
    int32_t frist;
    std::string type = "Frist", standard = "";
    int32_t handled = 0;
    std::string responsible = "ANNE";
    int32_t received = 0;
  };
  // Writes the notice alone; the case it belongs to has to be added with AddCase.
  static void AddNotice(const Notice& n) {
    Open(V_L);
    V_L.clear();
    V_L.OPPDRAG_NR = n.project;
    V_L.NR = n.caseNr;
    V_L.VARSEL_NR = n.nr;
    V_L.FRIST = n.frist;
    V_L.TYPE = n.type;
    V_L.STANDARD = n.standard;
    V_L.IVARETATT_DATO = n.handled;
    V_L.ANSVARLIG = n.responsible;
    V_L.DATO = n.received;
    V_L.TEKST = "Varsel " + std::to_string(n.nr);
    V_L.add();
    Stored("Varsel_L");
  }
  // With {"", "Uker", 3, 2, "Uker", 1} the deadline is two weeks after the received date and the
  // warning starts three days before it: day 14 and day 11.
  struct Type {
    std::string standard, type;
    int daysBefore = 0;
    int count = 0;
    std::string unit = "Dager";
    int absolute = 0;
  };
  static void AddType(const Type& t) {
    Open(V_T);
    V_T.clear();
    V_T.STANDARD = t.standard;
    V_T.TYPE = t.type;
    // The flag follows from the number of days: 3 turns it on, 0 leaves it off.
    V_T.VARSEL = t.daysBefore != 0;
    V_T.VARSELDAGER = t.daysBefore;
    V_T.FRIST = t.count;
    V_T.FRISTTYPE = t.unit;
    V_T.ABSOLUTT = t.absolute;
    V_T.TEKST = t.type + " tekst";
    V_T.add();
    Stored("Varsel_Type");
  }
  static void AddStandard(const std::string& s) {
    Open(STD);
    STD.clear();
    STD.STANDARD = s;
    STD.add();
    Stored("Standard");
  }

  // Every case of the data set as "project/nr:date", in key order.
  static std::string Cases() {
    // One case not yet handled gives "24001001/1:0", and an empty file gives "". A test can
    // compare the whole file with one string.
    std::string s;
    // The function takes no argument and reads VAR, so the walk overwrites whatever the test had
    // in that buffer.
    for (auto& c : All(VAR, VAR.VARSEL_KEY, [] {
           return VAR.OPPDRAG_NR.clip() + "/" + std::to_string(VAR.NR.get()) + ":" +
                  std::to_string(VAR.IVARETATT_DATO.get());
         }))
      s += (s.empty() ? "" : " ") + c;
    return s;
  }
  // Every notice as "project/case/nr", in key order.
  static std::string Notices() {
    // Two notices in different cases give "24001001/20/4 24001001/21/9"; dates are left out.
    std::string s;
    for (auto& c : All(V_L, V_L.VARSEL_L_KEY, [] {
           return V_L.OPPDRAG_NR.clip() + "/" + std::to_string(V_L.NR.get()) + "/" +
                  std::to_string(V_L.VARSEL_NR.get());
         }))
      s += (s.empty() ? "" : " ") + c;
    return s;
  }
  // Reads notice (project, case, nr) into V_L; false when missing.
  static bool ReadNotice(const std::string& project, int caseNr, int nr) {
    Open(V_L);
    // All three parts of the key must be in the buffer before get looks the record up.
    V_L.OPPDRAG_NR = project;
    V_L.NR = caseNr;
    V_L.VARSEL_NR = nr;
    V_L.get(V_L.VARSEL_L_KEY);
    return st::errorCode() == 0;
  }
  // On true the case is in VAR, where the test then reads its fields.
  static bool ReadCase(const std::string& project, int nr) {
    Open(VAR);
    VAR.OPPDRAG_NR = project;
    VAR.NR = nr;
    VAR.get(VAR.VARSEL_KEY);
    return st::errorCode() == 0;
  }

  // Starts the alert tree on `project`.
  Win StartTree(const std::string& project) {
    // Set before the thread starts, so the tree finds the project when it opens.
    GLO_OPPDRAG_NR = project;
    tav::START(tav::alerts::BrowseVarsel);
    return drv->waitWindow("Varsler");
  }
};

}  // namespace alertstest
