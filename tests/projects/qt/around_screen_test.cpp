// The forms around a project on the Qt screen (offscreen), grabbed to PNG
// files under the build directory for people to look at; nothing compares
// the pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <atomic>
#include <filesystem>
#include <string>

#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "framework/ui_messages.h"
#include "platform/store/file.h"
#include "platform/thread/thread.h"
#include "platform/ui/backend.h"
#include "platform/ui/qt/backend.h"
#include "projects/around_project.h"
#include "qt_offscreen.h"
#include "shell/core/paths.h"

namespace ui = tav::ui;
namespace fs = std::filesystem;
using namespace tav::dict;

namespace {

using tav::testing::app;
using tav::testing::spinUntil;

void fill(const fs::path& dir) {
  for (const char* d : {"data", "felles", "oppdrag", "program"}) fs::create_directories(dir / d);
  DAT.clear();
  DAT.DATASETT_NAVN = "Test";
  DAT.DATAKATALOG = (dir / "data").string();
  DAT.FELLESFILER = (dir / "felles").string();
  DAT.OPPDRAGFILER = (dir / "oppdrag").string();
  GLO_PROGRAMPATH = (dir / "program").string();
  tav::shell::SetDataFileNames();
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
  app();
  const fs::path out = tav::testing::freshArtifacts("around_project");
  tav::thread::onThreadEnd(tav::store::closeThreadConnection);
  fill(out / "data");
  Glo_Ident = "VEVOZU";

  ui::qt::QtBackend backend;
  ui::setBackend(&backend);
  tav::framework::UiMessages messages;
  SetMessageService(&messages);
  for (const Shot& s : kShots) {
    tav::testing::Started procedure([&s] {
      OpenFiles files{File_Prosjekt, File_Oppdrag, File_Gruppe, File_Prosjektdeltaker, File_Framdrift};
      PRO.OPPDRAG_NR = "24001001";
      PRO.get(PRO.PROSJEKT_KEY);
      Thr_Oppdrag_Nr = "24001001";
      s.read();
      Thr_Request = tav::framework::kChange;
      s.procedure();
    });
    QWidget* form = nullptr;
    ASSERT_TRUE(spinUntil([&] {
      for (ui::WindowHandle h : backend.windows())
        if (QWidget* w = backend.widget(h); w && w->windowTitle() == s.caption && w->isVisible()) form = w;
      return form != nullptr;
    })) << s.caption;
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tav::testing::grabTo(form, out / s.file)) << s.file;
    form->close();
    ASSERT_TRUE(procedure.wait()) << s.caption;
  }
  SetMessageService(nullptr);
  ui::setBackend(nullptr);
}

}  // namespace
