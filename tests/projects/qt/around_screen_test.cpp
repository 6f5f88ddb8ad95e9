// The forms around a project on the Qt screen (offscreen), grabbed to PNG
// files under the build directory for people to look at; nothing compares
// the pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "projects/around_project.h"
#include "screen.h"

namespace fs = std::filesystem;
using namespace tav::dict;

namespace {

// Writes one project, 24001001, with related rows to a data set of its own, then opens four forms
// on it one after another and saves a picture of each. fill writes the rows, and a kShots entry
// pairs a form with the code that fetches the record it opens on. The started procedure fills the
// buffers, sets the request and runs the form, while the test body finds the window, grabs it and
// closes it. One form must be closed and its procedure ended before the next one starts.
void fill(const fs::path& dir) {
  tav::testing::UseDataSet(dir);
  OpenFiles files{File_Prosjekt, File_Oppdrag,  File_Saksbeh,   File_Gruppetype,
                  File_Gruppe,   File_Prosjektdeltaker, File_Framdrift, File_PostAdr};
  SBH.clear();
  SBH.IDENT = "ANNE";
  SBH.NAVN = "Anne Berg";
  SBH.add();
  PRO.clear();
  PRO.OPPDRAG_NR = "24001001";
  PRO.PROSJEKTLEDER = "ANNE";
  PRO.PLANLEGGING_STARTER = 80000;
  PRO.GJENNOMF_AVSLUTTES = 80300;
  PRO.add();
  OPP.clear();
  OPP.OPPDRAG_NR = "24001001";
  OPP.STED = "Bergen";
  OPP.SAK = "Ny skole";
  OPP.SAKSBEH = "ANNE";
  OPP.ADRESSE = "Skolegata 1";
  OPP.POSTNUMMER = "5003";
  OPP.add();
  PAD.clear();
  PAD.POSTNUMMER = "5003";
  PAD.POSTADRESSE = "Bergen";
  PAD.add();
  GRT.clear();
  GRT.OPPDRAG_NR = "24001001";
  GRT.KODE = "ARK";
  GRT.GRUPPETYPE = "Arkitekter";
  GRT.add();
  P_D.clear();
  P_D.OPPDRAG_NR = "24001001";
  P_D.NAVN = "Kari Holm";
  P_D.FUNKSJON = "Arkitekt";
  P_D.FIRMA = "Tegnestua AS";
  P_D.ADRESSE = "Bryggen 2";
  P_D.POSTNR = "5003";
  P_D.TELEFON = "55 00 00 00";
  P_D.EMAIL = "kari@tegnestua.no";
  P_D.add();
  GRU.clear();
  GRU.OPPDRAG_NR = "24001001";
  GRU.KODE = "ARK";
  GRU.NUMMER = 1;
  GRU.NAVN = "Kari Holm";
  GRU.GRUPPEFUNKSJON = "Prosjekterende";
  GRU.add();
  FRA.clear();
  FRA.OPPDRAG_NR = "24001001";
  FRA.FASE_NR = "1";
  FRA.BESKRIVELSE = "Forprosjekt";
  FRA.START = 79990;
  FRA.SLUTT = 80100;
  FRA.ANSVARLIG = "Kari Holm";
  FRA.MILEPEL = "Nei";
  FRA.add();
}

struct Shot {
  const char* caption;
  const char* file;
  void (*procedure)();
  // Sets the key fields and gets the record by them. It runs inside the started procedure just
  // before the form, and its key values must match what fill wrote.
  void (*read)();
};

const Shot kShots[] = {
    {"Skjema gruppe", "form_gruppe.png", tav::projects::FormGruppe,
     [] {
       GRU.OPPDRAG_NR = "24001001";
       GRU.KODE = "ARK";
       GRU.NUMMER = 1;
       GRU.get(GRU.GRUPPE_KEY);
     }},
    {"Skjema prosjektdeltager", "form_prosjektdeltaker.png", tav::projects::FormProsjektdeltaker,
     [] {
       P_D.OPPDRAG_NR = "24001001";
       P_D.NAVN = "Kari Holm";
       P_D.get(P_D.PROSJEKTDELTAGER_KEY);
     }},
    {"Skjema framdrift", "form_framdrift.png", tav::projects::FormFramdrift,
     [] {
       FRA.OPPDRAG_NR = "24001001";
       FRA.FASE_NR = "1";
       FRA.get(FRA.FRAMDRIFT_KEY);
     }},
    {"Oppdrag", "form_oppdrag.png", tav::projects::FormOppdrag,
     [] {
       OPP.OPPDRAG_NR = "24001001";
       OPP.get(OPP.OPPDRAG_KEY1);
     }},
};

TEST(AroundProjectOnScreen, TheFormsGrabbedToPng) {
  tav::testing::QtScreen screen;
  const fs::path out = tav::testing::freshArtifacts("around_project");
  fill(out / "data");
  Glo_Ident = "VEVOZU";

  for (const Shot& s : kShots) {
    // Capturing s by reference is sound because it refers to an element of kShots, which lives as
    // long as the program.
    tav::testing::Started procedure([&s] {
      OpenFiles files{File_Prosjekt, File_Oppdrag, File_Gruppe, File_Prosjektdeltaker, File_Framdrift};
      PRO.OPPDRAG_NR = "24001001";
      PRO.get(PRO.PROSJEKT_KEY);
      Thr_Oppdrag_Nr = "24001001";
      s.read();
      // Set after the reads and right before the call, so the form opens to change the record now
      // in the buffer.
      Thr_Request = tav::framework::kChange;
      s.procedure();
    });
    QWidget* form = screen.Shown(s.caption);
    ASSERT_NE(form, nullptr) << s.caption;
    // Lets the form work off its waiting events before the grab, since this test does not wait for
    // rows to appear.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tav::testing::grabTo(form, out / s.file)) << s.file;
    // The procedure runs as long as its form is open, so the close has to come before the wait.
    form->close();
    ASSERT_TRUE(procedure.wait()) << s.caption;
  }
}

}  // namespace
