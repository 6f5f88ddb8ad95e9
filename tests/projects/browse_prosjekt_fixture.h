// The main project browse over a small data set: five projects of three
// leaders, started on a thread of its own as the frame starts it.
#pragma once

#include <string>

#include "framework/fixture.h"
#include "framework/procedures.h"
#include "framework/requests.h"
#include "projects/projects.h"
#include "project_records.h"

namespace fwtest {

using namespace tav::dict;
namespace fw = tav::framework;

// Gives a test the running project browse over known data and settings. SetUp registers the
// project procedures, resets the shared settings and stores the leaders and projects; a test then
// adds totals, budget lines or invoices before Open sets the current project and user and starts
// the browse. Close waits until the window is gone, so that the next Open, which finds its window
// by the same caption, can't pick up the old one.
inline const char* const kCaption = "Prosjekter i fenvaldet";

// Procedures a test may stand in for; withdrawn after each test.
inline const char* const kStandIns[] = {"FormFaktura", "BrowseRapportKategori", "FormGruppe", "TransferForventet",
                                        "FormKontr_L", "BrowseBudsjettKonto", "FormProsjekt",
                                        "BrowseProsjektdeltaker", "RunRapport"};

class BrowseProsjektTest : public ProjectRecordsTest {
 protected:
  void SetUp() override {
    ProjectRecordsTest::SetUp();
    tav::projects::RegisterProjectsProcedures();
    // Globals that outlive a window: a leader or switch left by one test would narrow the next
    // test's project list.
    Glo_Prosjektleder = "";
    GLO_IKKEAVSLUTTET = 0;
    GLO_AUTONYFAKTURA = 0;
    GLO_OPPDATERPROSJEKT = 0;
    GLO_KODE_GRUPPETYPE = "";
    GLO_PRINTERDEVICE_ETIKETT = "";
    AddLeader("ANNE", "Anne Berg");
    AddLeader("BOB", "Bob Dal");
    AddLeader("VEVOZU", "Vera Vozu");
    //          nr    leader   place     case        finished
    AddProject("100", "ANNE", "Bergen", "Ny skole", 0);
    // The one project with a finished date, so the unfinished switch leaves BOB with 400 alone.
    AddProject("200", "BOB", "Voss", "Hall", 20000);
    // Lower case, so that listing ANNE's own projects gives 100 and 300 only if the case is
    // ignored.
    AddProject("300", "anne", "Odda", "Bru", 0);
    AddProject("400", "BOB", "Stord", "Kai", 0);
    AddProject("500", "VEVOZU", "Os", "Vei", 0);
  }
  void TearDown() override {
    // An empty procedure withdraws the name; a lambda left here would answer calls in later tests.
    for (const char* n : kStandIns) tav::framework::RegisterProcedure(n, {});
    ProjectRecordsTest::TearDown();
  }
  // Stored totals of a project, as the economy keeps them.
  static void SetTotals(const std::string& nr, int32_t budsjett, double kontrakt, double faktura, int32_t finansiert,
                        const std::string& reserve = "") {
    Open(PRO);
    PRO.OPPDRAG_NR = nr;
    // Updates a stored record, so nr must already be added. A failed ASSERT leaves only this
    // helper, and the test goes on.
    PRO.get(PRO.PROSJEKT_KEY);
    ASSERT_EQ(st::errorCode(), 0);
    PRO.BUDSJETT = budsjett;
    PRO.KONTRAKT = kontrakt;
    PRO.FAKTURA = faktura;
    PRO.FINANSIERT = finansiert;
    PRO.KTO_RESERVE = reserve;
    PRO.put();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void AddBudget(const std::string& nr, const std::string& konto, int32_t b2, double kontrakt,
                        int32_t forventet, double fakturert) {
    Open(BUD);
    BUD.clear();
    BUD.OPPDRAG_NR = nr;
    BUD.KONTO_NR = konto;
    BUD.KONTO_TEKST = "Konto " + konto;
    BUD.BUDSJETT_1 = b2;
    BUD.BUDSJETT_2 = b2;
    BUD.KONTRAKT = kontrakt;
    BUD.FORVENTET = forventet;
    BUD.FAKTURERT = fakturert;
    BUD.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void AddInvoice(const std::string& nr, int bilag, double sum) {
    Open(FAK);
    FAK.clear();
    FAK.OPPDRAG_NR = nr;
    FAK.BILAG_NR = bilag;
    FAK.TEKST = "Faktura " + std::to_string(bilag);
    FAK.SUM = sum;
    FAK.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }

  Win Open(const std::string& current, const std::string& ident = "VEVOZU") {
    // Both are set before START, because the browse opens on its own thread and takes its position
    // and rights from them.
    GLO_OPPDRAG_NR = current;
    Glo_Ident = ident;
    tav::START(tav::projects::BrowseProsjekt);
    return drv->waitWindow(kCaption);
  }
  using WindowTest::Open;
  void Close(Win w) {
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
  }
};

}  // namespace fwtest
