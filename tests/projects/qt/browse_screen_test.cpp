// The main project browse on the Qt screen (offscreen), each of its nine
// tabs grabbed to PNG files under the build directory for people to look
// at once its lists show their rows; nothing compares the pictures.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <iterator>
#include <filesystem>

#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "projects/projects.h"
#include "qt_windows.h"
#include "screen.h"

namespace fs = std::filesystem;
using namespace tav::dict;

namespace {


// Fills a data set with three projects, opens the main project browse on it and saves one picture
// per tab. Only project 24001001 gets detail rows, and the globals set in the test point at that
// project and its group type A. The browse runs in a started procedure while the test body
// switches tabs, waits until the expected rows show, and grabs the window. Since the expected
// texts and row counts come straight from fill, a change to one needs the same change to the
// other.
void fill(const fs::path& dir) {
  tav::testing::UseDataSet(dir);
  OpenFiles files{File_Prosjekt, File_Oppdrag, File_Finans,  File_Saksbeh, File_Budsjett, File_Kontrakt,
                  File_Faktura,  File_Kontr_P, File_Forventet, File_Gruppe, File_Gruppetype, File_Framdrift};
  SBH.clear();
  SBH.IDENT = "ANNE";
  SBH.NAVN = "Anne Berg";
  SBH.add();
  for (int p = 1; p <= 3; ++p) {
    // The loop counter lands in the middle of the number: p = 2 gives 24002001.
    const std::string nr = "2400" + std::to_string(p) + "001";
    PRO.clear();
    PRO.OPPDRAG_NR = nr;
    PRO.PROSJEKTLEDER = "ANNE";
    PRO.BUDSJETT = 1000000 * p;
    PRO.KONTRAKT = 600000.5 * p;
    PRO.FORVENTET = 500000;
    PRO.FAKTURA = 200000;
    PRO.FINANSIERT = 750000;
    PRO.STAT_MENGDE = 500;
    PRO.PERIODISERT_BUDSJETT = p == 1;
    PRO.KOMMENTAR = p == 1 ? "Byggestart i mars." : "";
    PRO.STATUSRAPPORT = 1;
    PRO.add();
    OPP.clear();
    OPP.OPPDRAG_NR = nr;
    OPP.STED = p == 1 ? "Bergen" : "Voss";
    OPP.SAK = "Ny skole";
    OPP.SAKSBEH = "ANNE";
    OPP.add();
  }
  // From here on the rows belong to the first project alone; the other two have only their project
  // and assignment records.
  const std::string nr = "24001001";
  for (int i = 1; i <= 3; ++i) {
    BUD.clear();
    BUD.OPPDRAG_NR = nr;
    BUD.KONTO_NR = std::to_string(i * 1000);
    BUD.KONTO_TEKST = i == 3 ? "Opprettet av integritetstest!" : "Bygg " + std::to_string(i);
    BUD.BUDSJETT_1 = BUD.BUDSJETT_2 = 300000;
    BUD.KONTRAKT = 200000;
    // Gives 150000, 300000 and 450000 against a budget of 300000, so the three lines lie below, at
    // and above it.
    BUD.FORVENTET = 150000 * i;
    // The first line is invoiced for its whole contract of 200000, the others for 50000 of it.
    BUD.FAKTURERT = i == 1 ? 200000 : 50000;
    BUD.FORV_ENDR = i == 2;
    BUD.add();
    KON.clear();
    KON.OPPDRAG_NR = nr;
    KON.KONTRAKT_NR = i;
    KON.TEKST = "Kontrakt " + std::to_string(i);
    KON.KONTR_P_NR = "P" + std::to_string(i);
    KON.SUM = 100000;
    KON.FAKTURERT = i == 1 ? 100000 : 5000;
    KON.add();
    FAK.clear();
    FAK.OPPDRAG_NR = nr;
    FAK.BILAG_NR = i;
    FAK.KONTR_P_NR = "P" + std::to_string(i);
    FAK.TEKST = "Faktura " + std::to_string(i);
    FAK.SUM = 5000.5 * i;
    FAK.add();
    K_P.clear();
    K_P.OPPDRAG_NR = nr;
    // The same P1 to P3 stand in the contract and invoice rows above, which ties each of them to a
    // party written here.
    K_P.KONTR_P_NR = "P" + std::to_string(i);
    K_P.KONTR_PART = "Entreprenør " + std::to_string(i);
    K_P.EMAIL = "post@e" + std::to_string(i) + ".no";
    K_P.add();
    FOR.clear();
    FOR.OPPDRAG_NR = nr;
    FOR.FORVENTET_NR = i;
    // Matches the account numbers of the budget lines, 1000 to 3000.
    FOR.KONTO_NR = std::to_string(i * 1000);
    FOR.TEKST = "Forventet " + std::to_string(i);
    FOR.BELOP = 10000 * i;
    FOR.add();
    FIN.clear();
    FIN.OPPDRAG_NR = nr;
    FIN.KONTO = std::to_string(10 * i);
    FIN.TEKST = "Finans " + std::to_string(i);
    FIN.BELOP = 250000;
    FIN.add();
    FRA.clear();
    FRA.OPPDRAG_NR = nr;
    FRA.FASE_NR = std::to_string(i);
    FRA.BESKRIVELSE = "Fase " + std::to_string(i);
    FRA.MILEPEL = "Ja";
    FRA.add();
    GRU.clear();
    GRU.OPPDRAG_NR = nr;
    GRU.KODE = "A";
    GRU.NUMMER = i;
    GRU.NAVN = "Medlem " + std::to_string(i);
    GRU.add();
  }
  // One group type is enough, outside the loop, because the three group members share the code A.
  GRT.clear();
  GRT.OPPDRAG_NR = nr;
  GRT.KODE = "A";
  GRT.GRUPPETYPE = "Arkitekter";
  GRT.add();
}

TEST(ProjectsOnScreen, TheMainBrowsesTabsGrabbedToPng) {
  tav::testing::QtScreen screen;
  const fs::path out = tav::testing::freshArtifacts("projects_browse");
  fill(out / "data");
  Glo_Ident = "VEVOZU";
  GLO_OPPDRAG_NR = "24001001";
  // Must equal the code fill gave the group type and its members, whose names the third tab is
  // expected to show.
  GLO_KODE_GRUPPETYPE = "A";

  tav::testing::Started procedure([] { tav::projects::BrowseProsjekt(); });
  QWidget* browse = screen.Shown("Prosjekter i fenvaldet");
  ASSERT_NE(browse, nullptr);
  browse->resize(1400, 700);
  QTabWidget* tabs = browse->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  // What each tab's lists show of the data set (the second tab has none).
  const struct {
    QStringList texts;
    // The rows of the tab's lists taken together: the fourth tab expects three financing lines and
    // three phases, hence 6. The tab without a list has -1 instead of a count.
    int rows;
  } shown[] = {
      {{"24001001", "24002001", "24003001"}, 3},
      {{}, -1},
      {{"Medlem 1", "Medlem 2", "Medlem 3"}, 3},
      {{"Finans 1", "Finans 2", "Finans 3", "Fase 1", "Fase 2", "Fase 3"}, 6},
      {{"Bygg 1", "Bygg 2", "Opprettet av integritetstest!"}, 3},
      {{"Forventet 1", "Forventet 2", "Forventet 3"}, 3},
      {{"Entreprenør 1", "Entreprenør 2", "Entreprenør 3"}, 3},
      {{"Kontrakt 1", "Kontrakt 2", "Kontrakt 3"}, 3},
      {{"Faktura 1", "Faktura 2", "Faktura 3"}, 3},
  };
  // Stops here if a tab is added or removed, since the loop below uses the tab index to look up
  // shown.
  ASSERT_EQ(tabs->count(), static_cast<int>(std::size(shown)));
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    // The window's thread refills the tab's lists.
    EXPECT_EQ(tav::testing::waitRows(browse, shown[i].texts, shown[i].rows), "") << "tab " << i + 1;
    const fs::path file = out / ("browse_prosjekt_" + std::to_string(i + 1) + ".png");
    EXPECT_TRUE(tav::testing::grabTo(browse, file)) << file;
  }
  // Ends the browse so that the wait below can succeed.
  browse->close();
  ASSERT_TRUE(procedure.wait());
}

}  // namespace
