// The project form on the Qt screen (offscreen), each of its tabs grabbed to
// PNG files under the build directory for people to look at; nothing
// compares the pictures.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <filesystem>
#include <iterator>

#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "projects/projects.h"
#include "qt_windows.h"
#include "screen.h"

namespace fs = std::filesystem;
using namespace tav::dict;

namespace {

// Writes one project with its assignment, one staff member and two financing lines, opens the
// project form on it for a change, and saves one picture per tab. The started procedure reads the
// project and assignment into the buffers before it calls the form. Meanwhile the test body waits
// for the window, steps through the tabs and checks their rows before each grab. Closing the form
// at the end lets the procedure finish.
void fill(const fs::path& dir) {
  tav::testing::UseDataSet(dir);
  OpenFiles files{File_Prosjekt, File_Oppdrag, File_Finans, File_Medarbeider, File_Saksbeh};
  SBH.clear();
  SBH.IDENT = "ANNE";
  SBH.NAVN = "Anne Berg";
  SBH.add();
  PRO.clear();
  PRO.OPPDRAG_NR = "24001001";
  PRO.PROSJEKTLEDER = "ANNE";
  PRO.BUDSJETT = 1000000;
  PRO.KONTRAKT = 600000;
  PRO.FORVENTET = 50000;
  PRO.FINANSIERT = 750000;
  PRO.STAT_ENHET = "m2";
  PRO.STAT_MENGDE = 500;
  PRO.KOMMENTAR = "Byggestart i mars.";
  PRO.add();
  OPP.clear();
  OPP.OPPDRAG_NR = "24001001";
  OPP.STED = "Bergen";
  OPP.SAK = "Ny skole";
  OPP.SAKSBEH = "ANNE";
  OPP.add();
  MED.clear();
  MED.OPPDRAG_NR = "24001001";
  // The staff row holds only the ident; the name Anne Berg expected on the third tab is stored in
  // the SBH row with the same ident.
  MED.IDENT = "ANNE";
  MED.add();
  for (int i = 1; i <= 2; ++i) {
    FIN.clear();
    FIN.OPPDRAG_NR = "24001001";
    FIN.KONTO = i == 1 ? "10" : "20";
    FIN.LNR = 1;
    FIN.TEKST = i == 1 ? "Kommunen" : "Fylket";
    // The two amounts, 500000 and 250000, add up to the 750000 stored as FINANSIERT on the
    // project.
    FIN.BELOP = i == 1 ? 500000 : 250000;
    FIN.add();
  }
}

TEST(ProjectsOnScreen, TheProjectFormsTabsGrabbedToPng) {
  tav::testing::QtScreen screen;
  const fs::path out = tav::testing::freshArtifacts("projects");
  fill(out / "data");
  Glo_Ident = "VEVOZU";

  tav::testing::Started procedure([] {
    OpenFiles files{File_Prosjekt, File_Oppdrag};
    PRO.clear();
    PRO.OPPDRAG_NR = "24001001";
    PRO.get(PRO.PROSJEKT_KEY);
    OPP.OPPDRAG_NR = "24001001";
    OPP.get(OPP.OPPDRAG_KEY1);
    Thr_Request = tav::framework::kChange;
    tav::projects::FormProsjekt();
  });
  QWidget* form = screen.Shown("Skjema Prosjekt");
  ASSERT_NE(form, nullptr);
  QTabWidget* tabs = form->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  // What the tabs' lists show: the project's staff, its financing lines.
  const struct {
    QStringList texts;
    int rows;
  } shown[] = {{{}, 0}, {{}, 0}, {{"Anne Berg"}, 1}, {{"Kommunen", "Fylket"}, 2}, {{}, 0}, {{}, 0}};
  // Guards the lookup in shown, which has one entry per tab in tab order.
  ASSERT_EQ(tabs->count(), static_cast<int>(std::size(shown)));
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    EXPECT_EQ(tav::testing::waitRows(form, shown[i].texts, shown[i].rows), "") << "tab " << i + 1;
    const fs::path file = out / ("form_prosjekt_" + std::to_string(i + 1) + ".png");
    EXPECT_TRUE(tav::testing::grabTo(form, file)) << file;
  }
  form->close();
  ASSERT_TRUE(procedure.wait());
}

}  // namespace
