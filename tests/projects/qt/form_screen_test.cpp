// The project form on the Qt screen (offscreen), each of its tabs grabbed to
// PNG files under the build directory for people to look at; nothing
// compares the pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <atomic>
#include <filesystem>

#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "framework/ui_messages.h"
#include "platform/store/file.h"
#include "platform/thread/thread.h"
#include "platform/ui/backend.h"
#include "platform/ui/qt/backend.h"
#include "projects/projects.h"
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
  MED.IDENT = "ANNE";
  MED.add();
  for (int i = 1; i <= 2; ++i) {
    FIN.clear();
    FIN.OPPDRAG_NR = "24001001";
    FIN.KONTO = i == 1 ? "10" : "20";
    FIN.LNR = 1;
    FIN.TEKST = i == 1 ? "Kommunen" : "Fylket";
    FIN.BELOP = i == 1 ? 500000 : 250000;
    FIN.add();
  }
}

TEST(ProjectsOnScreen, TheProjectFormsTabsGrabbedToPng) {
  app();
  const fs::path out = tav::testing::freshArtifacts("projects");
  tav::thread::onThreadEnd(tav::store::closeThreadConnection);
  fill(out / "data");
  Glo_Ident = "VEVOZU";

  ui::qt::QtBackend backend;
  ui::setBackend(&backend);
  tav::framework::UiMessages messages;
  SetMessageService(&messages);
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
  QWidget* form = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    for (ui::WindowHandle h : backend.windows())
      if (QWidget* w = backend.widget(h); w && w->windowTitle() == "Skjema Prosjekt" && w->isVisible()) form = w;
    return form != nullptr;
  }));
  QTabWidget* tabs = form->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const fs::path file = out / ("form_prosjekt_" + std::to_string(i + 1) + ".png");
    EXPECT_TRUE(tav::testing::grabTo(form, file)) << file;
  }
  form->close();
  ASSERT_TRUE(procedure.wait());
  SetMessageService(nullptr);
  ui::setBackend(nullptr);
}

}  // namespace
