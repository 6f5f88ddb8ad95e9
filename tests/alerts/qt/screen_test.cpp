// The alert windows on the Qt screen (offscreen), grabbed to PNG files under
// the build directory for people to look at; nothing compares the pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <atomic>
#include <filesystem>
#include <functional>

#include "alerts/alerts.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "framework/ui_messages.h"
#include "platform/store/file.h"
#include "platform/text/date.h"
#include "platform/thread/thread.h"
#include "platform/ui/backend.h"
#include "platform/ui/qt/backend.h"
#include "data_set.h"
#include "qt_offscreen.h"
#include "qt_windows.h"
#include "shell/core/paths.h"

namespace ui = tav::ui;
namespace fs = std::filesystem;
namespace fw = tav::framework;
using namespace tav::dict;

namespace {

using tav::testing::app;
using tav::testing::spinUntil;

// Builds a small data set: one project with a contract, a standard and one type, three cases, and
// four notices on the first case. Dates count from today, so the pictures show the same states
// whatever day the test runs.
void seed(const fs::path& dir) {
  tav::testing::UseDataSet(dir);
  OpenFiles files{File_Prosjekt, File_Oppdrag, File_Varsel, File_Varsel_L, File_Varsel_Type, File_Standard,
                  File_Kontrakt};
  PRO.clear();
  PRO.OPPDRAG_NR = "24001001";
  PRO.add();
  OPP.clear();
  OPP.OPPDRAG_NR = "24001001";
  OPP.STED = "Bergen";
  OPP.SAK = "Ny skole";
  OPP.SAKSBEH = "ANNE";
  OPP.add();
  KON.clear();
  KON.OPPDRAG_NR = "24001001";
  KON.KONTRAKT_NR = 1;
  KON.TEKST = "Grunnarbeider";
  KON.add();
  STD.clear();
  STD.STANDARD = "NS 8405";
  STD.add();
  V_T.clear();
  V_T.STANDARD = "NS 8405";
  V_T.TYPE = "Fristforlengelse";
  V_T.TEKST = "Krav om forlengelse av frist";
  V_T.FRIST = 14;
  V_T.FRISTTYPE = "Dager";
  V_T.ABSOLUTT = 1;
  V_T.VARSEL = 1;
  // Warns from 3 days before the deadline: of the notices below, T + 2 already falls inside those
  // days, T + 20 does not.
  V_T.VARSELDAGER = 3;
  V_T.BETEGNELSEFILNAVNSVAR1 = "Svar - godtatt";
  V_T.add();
  const int32_t T = tav::Today();
  for (int c = 1; c <= 3; ++c) {
    VAR.clear();
    VAR.OPPDRAG_NR = "24001001";
    VAR.NR = c;
    VAR.SAK_NR = "2025/10" + std::to_string(c);
    VAR.KONTRAKT_NR = 1;
    VAR.TEKST = c == 1 ? "Uforutsette grunnforhold" : c == 2 ? "Endret takløsning" : "Forsinket levering";
    // 0 means not handled; of the three cases only the last carries a date.
    VAR.IVARETATT_DATO = c == 3 ? T - 2 : 0;
    VAR.add();
  }
  // One deadline for each state: far off, inside the days before, past, and past but handled,
  // which the fourth gets from its IVARETATT_DATO.
  const int32_t frister[] = {T + 20, T + 2, T - 4, T - 10};
  for (int n = 1; n <= 4; ++n) {
    V_L.clear();
    V_L.OPPDRAG_NR = "24001001";
    // All four notices hang on case 1, so opening the whole tree adds rows under the first case
    // only.
    V_L.NR = 1;
    V_L.VARSEL_NR = n;
    V_L.STANDARD = "NS 8405";
    V_L.TYPE = "Fristforlengelse";
    // Counted back by the type's 14 days, so the record agrees with its type: the notice due at T
    // + 2 was received at T - 12.
    V_L.DATO = frister[n - 1] - 14;
    V_L.FRIST = frister[n - 1];
    V_L.IVARETATT_DATO = n == 4 ? T - 5 : 0;
    V_L.TEKST = "Varsel " + std::to_string(n);
    V_L.ANSVARLIG = "ANNE";
    V_L.add();
  }
}

class AlertsOnScreen : public ::testing::Test {
 protected:
  // The order matters: Qt needs its application object before any widget exists, the thread-end
  // hook must be in place before a procedure gets its own thread, and the records must be stored
  // before a window reads them.
  void SetUp() override {
    app();
    out = tav::testing::freshArtifacts("alerts");
    tav::thread::onThreadEnd(tav::store::releaseThreadConnection);
    seed(out / "data");
    Glo_Ident = "VEVOZU";
    GLO_OPPDRAG_NR = "24001001";
    Glo_Standard = "NS 8405";
    ui::setBackend(&backend);
    SetMessageService(&messages);
  }
  // The backend and the message service are members of the fixture, so the global pointers to them
  // are cleared before they are destroyed.
  void TearDown() override {
    SetMessageService(nullptr);
    ui::setBackend(nullptr);
  }
  // Looks through the backend's windows again on each pass, because the procedure's thread opens
  // its window at its own pace. The title must match whole, which keeps "Varsel" apart from
  // "Varsel sak". Returns null, with `handle` untouched, if no such window turned up.
  QWidget* waitFor(const QString& title, ui::WindowHandle& handle) {
    QWidget* found = nullptr;
    spinUntil([&] {
      for (ui::WindowHandle h : backend.windows())
        if (QWidget* w = backend.widget(h); w && w->windowTitle() == title && w->isVisible()) {
          found = w;
          handle = h;
        }
      return found != nullptr;
    });
    return found;
  }
  // Runs `procedure` on its own thread, grabs each tab of its window
  // `title` to <name>_<n>.png once its lists show `rows` (as many rows, and
  // texts beginning with those), and closes it.
  void grab(const std::function<void()>& procedure, const QString& title, const std::string& name,
            const char* press = nullptr, const QStringList& rows = {}) {
    tav::testing::Started started(procedure);
    ui::WindowHandle h = 0;
    QWidget* w = waitFor(title, h);
    // A failed ASSERT leaves only this function, so the test still goes on to the remaining
    // windows.
    ASSERT_NE(w, nullptr) << name;
    w->resize(900, 520);
    // Hands the window the event of a pressed button instead of a mouse click. The effect is not
    // awaited here; waitRows below does that before the picture is taken.
    if (press) {
      ui::Input in;
      in.ev.kind = ui::Ev::Accepted;
      in.ev.control = press;
      ui::deliver(h, std::move(in));
    }
    // A window without tabs is treated as having one, so its picture ends in _1.
    QTabWidget* tabs = w->findChild<QTabWidget*>();
    const int n = tabs ? tabs->count() : 1;
    for (int i = 0; i < n; ++i) {
      if (tabs) tabs->setCurrentIndex(i);
      EXPECT_EQ(tav::testing::waitRows(w, rows, static_cast<int>(rows.size())), "") << name << " tab " << i + 1;
      const fs::path file = out / (name + "_" + std::to_string(i + 1) + ".png");
      EXPECT_TRUE(tav::testing::grabTo(w, file)) << file;
    }
    // Closing the window lets the procedure return, and the wait makes sure its thread is done
    // before the next window is started.
    w->close();
    EXPECT_TRUE(started.wait()) << name;
  }

  fs::path out;
  ui::qt::QtBackend backend;
  fw::UiMessages messages;
};

// Passes when each of the five windows appears, shows the rows asked for, can be saved as a
// picture and ends its thread after closing.
TEST_F(AlertsOnScreen, TheTreeTheFormsAndTheTypesGrabbedToPng) {
  // The tree opened whole: the cases of the project, the notices of the first.
  grab([] { tav::alerts::BrowseVarsel(); }, "Varsler", "tree", "EXPAND",
       {"Saker med varsler", "Sak: 2025/101 Kontr: 1 - Uforutsette grunnforhold", "Varsel nr. 1 Type: Fristforlengelse",
        "Varsel nr. 2 Type: Fristforlengelse", "Varsel nr. 3 Type: Fristforlengelse",
        "Varsel nr. 4 Type: Fristforlengelse", "Sak: 2025/102 Kontr: 1 - Endret takløsning",
        "Sak: 2025/103 Kontr: 1 - Forsinket levering"});
  // The form works on the record in its thread's buffer, so the lambda itself, running on that
  // thread, reads the notice by its full key and sets the request before calling it. The file
  // stays open until the form returns.
  grab(
      [] {
        OpenFiles f{File_Varsel_L};
        V_L.OPPDRAG_NR = "24001001";
        V_L.NR = 1;
        V_L.VARSEL_NR = 2;
        V_L.get(V_L.VARSEL_L_KEY);
        Thr_Request = fw::kChange;
        tav::alerts::FormVarsel_L();
      },
      "Varsel", "notice");
  grab(
      [] {
        OpenFiles f{File_Varsel};
        VAR.OPPDRAG_NR = "24001001";
        VAR.NR = 1;
        VAR.get(VAR.VARSEL_KEY);
        Thr_Request = fw::kChange;
        tav::alerts::FormVarsel();
      },
      "Varsel sak", "case");
  grab(
      [] {
        OpenFiles f{File_Varsel_Type};
        V_T.STANDARD = "NS 8405";
        V_T.TYPE = "Fristforlengelse";
        V_T.get(V_T.VARSEL_T_KEY);
        Thr_Request = fw::kChange;
        tav::alerts::FormVarsel_Type();
      },
      "Varseltype", "type");
  // The type list finds its row through the standard that SetUp put in Glo_Standard.
  grab([] { tav::alerts::BrowseVarsel_Type(); }, "Varseltyper", "types", nullptr, {"Fristforlengelse"});
}

}  // namespace
