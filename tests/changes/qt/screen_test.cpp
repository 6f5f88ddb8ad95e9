// The windows of the expected changes and change orders on the Qt screen
// (offscreen), grabbed to PNG files under the build directory for people to
// look at; nothing compares the pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <atomic>
#include <filesystem>
#include <functional>

#include "changes/windows.h"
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
using namespace tav::dict;

namespace {

using tav::testing::app;
using tav::testing::spinUntil;
using tav::testing::waitFor;

// Writes one small project to a fresh data set, then runs two browse windows and two forms against
// it, one at a time. Each window's procedure is handed to a Started object while the test waits
// for the window by its title, steps through its tabs, closes it and waits for the procedure to
// return. The rows each tab must show follow from the records fill() writes, so a change there has
// to be carried into the lists given to grabTabs().
constexpr const char* kNr = "24001001";

void fill(const fs::path& dir) {
  tav::testing::UseDataSet(dir);
  OpenFiles files{File_Prosjekt, File_Oppdrag, File_Budsjett, File_Forventet, File_Endring, File_Kontrakt,
                  File_Kontr_L, File_Fakt_L, File_Faktura, File_Kontr_P, File_Varsel};
  PRO.clear();
  PRO.OPPDRAG_NR = kNr;
  PRO.BUDSJETT = 300000;
  // The sum of the two budget lines' expected amounts below, 70 000 + 500.
  PRO.FORVENTET = 70500;
  PRO.add();
  OPP.clear();
  OPP.OPPDRAG_NR = kNr;
  OPP.STED = "Bergen";
  OPP.SAK = "Ny skole";
  OPP.add();
  for (auto [konto, tekst, forventet] : {std::tuple{"21", "Grunn og fundamenter", 70000}, {"2101", "Tømrerarbeid", 500}}) {
    BUD.clear();
    BUD.OPPDRAG_NR = kNr;
    BUD.KONTO_NR = konto;
    BUD.KONTO_TEKST = tekst;
    BUD.BUDSJETT_2 = 100000;
    BUD.KONTRAKT = 40000;
    BUD.FORVENTET = forventet;
    BUD.add();
  }
  END.clear();
  END.OPPDRAG_NR = kNr;
  END.ENDRING_NR = 4;
  END.EKSTERNT_NR = "E-7";
  END.TEKST = "Flytting av sluk i garderobe";
  END.BELOP = 48000;
  END.FRIST_DATO = tav::Today() + 3;
  END.KOMMENTAR = "Rørlegger varslet muntlig.";
  END.add();
  // The buffer is not cleared between the two change orders, so the project number carries over,
  // and the comment has to be blanked by hand.
  END.ENDRING_NR = 5;
  END.EKSTERNT_NR = "E-9";
  END.TEKST = "Ekstra lyspunkt i gang";
  END.BELOP = 9000;
  END.FRIST_DATO = tav::Today() - 2;
  END.KOMMENTAR = "";
  END.add();
  const int32_t t = tav::Today();
  // An endring of 0 means no linked change order; the ENDRING flag is derived from it. The last
  // row has neither amount nor deadline.
  struct F {
    int nr;
    const char* konto;
    int endring;
    int32_t belop, frist;
    const char* tekst;
  } rows[] = {{1, "21", 4, 50000, t, "Ekstra peler"},
              {2, "21", 0, 20000, t + 10, "Drenering"},
              {3, "2101", 0, 500, t + 40, "Lister"},
              {4, "2101", 0, 0, 0, "Dører"}};
  for (const F& f : rows) {
    FOR.clear();
    FOR.OPPDRAG_NR = kNr;
    FOR.FORVENTET_NR = f.nr;
    FOR.KONTO_NR = f.konto;
    FOR.ENDRING = f.endring != 0;
    FOR.ENDRING_NR = f.endring;
    FOR.BELOP = f.belop;
    FOR.FRIST_BESTILLING = f.frist;
    FOR.TEKST = f.tekst;
    FOR.add();
  }
}

// What a tab's lists show: as many rows, among them texts beginning with these.
struct Rows {
  QStringList texts;
  int rows = 0;
};

// Grabs each tab of `w` once its lists show what `shown` says of it (no
// rows for a tab it does not name).
void grabTabs(QWidget* w, const fs::path& out, const std::string& name, const std::vector<Rows>& shown = {}) {
  QTabWidget* tabs = w->findChild<QTabWidget*>();
  // A failed ASSERT leaves only this helper; the calling test goes on to close its window.
  ASSERT_NE(tabs, nullptr);
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    // Tabs past the end of the list must show zero rows, so leaving `shown` out checks that every
    // tab is empty.
    const Rows rows = i < static_cast<int>(shown.size()) ? shown[i] : Rows{};
    // waitRows answers an empty string once the rows match; any other answer is printed as the
    // failure.
    EXPECT_EQ(tav::testing::waitRows(w, rows.texts, rows.rows), "") << name << " tab " << i + 1;
    const fs::path file = out / (name + "_" + std::to_string(i + 1) + ".png");
    EXPECT_TRUE(tav::testing::grabTo(w, file)) << file;
  }
}

TEST(ChangesOnScreen, ExpectedChangeWindowsGrabbedToPng) {
  app();
  const fs::path out = tav::testing::freshArtifacts("changes");
  // Registered before the first window procedure starts, so that the threads ending later release
  // their store connections.
  tav::thread::onThreadEnd(tav::store::releaseThreadConnection);
  fill(out / "data");
  Glo_Ident = "VEVOZU";
  GLO_OPPDRAG_NR = kNr;

  ui::qt::QtBackend backend;
  ui::setBackend(&backend);
  tav::framework::UiMessages messages;
  SetMessageService(&messages);
  tav::testing::Started browseForventet([] {
    tav::changes::BrowseForventet();
  });
  QWidget* browse = waitFor(backend, "Forventede endringer");
  ASSERT_NE(browse, nullptr);
  // By number; on account 21 (the account entry starts at the first line's);
  // by change order; by contract; by the order's deadline.
  const QStringList all = {"Ekstra peler", "Drenering", "Lister", "Dører"};
  grabTabs(browse, out, "browse_forventet", {{all, 4}, {{"Ekstra peler", "Drenering"}, 2}, {all, 4}, {all, 4}, {all, 4}});
  // The procedure returns after its window has closed, so close() has to come before wait().
  browse->close();
  ASSERT_TRUE(browseForventet.wait());

  tav::testing::Started formForventet([] {
    OpenFiles files{File_Forventet};
    Thr_Oppdrag_Nr = kNr;
    FOR.clear();
    FOR.OPPDRAG_NR = kNr;
    FOR.KONTO_NR = "21";  // over the budget: red, with the warning icon
    FOR.ENDRING = 1;
    FOR.ENDRING_NR = 4;
    FOR.TEKST = "Flytting av sluk i garderobe";
    // The prefilled record is never added here: an insert form starts from what the buffer holds.
    Thr_Request = tav::framework::kInsert;
    tav::changes::FormForventet();
  });
  QWidget* form = waitFor(backend, "Forventet endring");
  ASSERT_NE(form, nullptr);
  grabTabs(form, out, "form_forventet");
  form->close();
  ASSERT_TRUE(formForventet.wait());

  tav::testing::Started browseEndring([] {
    tav::changes::BrowseEndring();
  });
  QWidget* endringer = waitFor(backend, "Endringer");
  ASSERT_NE(endringer, nullptr);
  // Both change orders stand on the first tab. The second lists one row, because only expected
  // change 1 is linked to order 4.
  grabTabs(endringer, out, "browse_endring",
           {{{"Flytting av sluk i garderobe", "Ekstra lyspunkt i gang"}, 2}, {{"Ekstra peler"}, 1}});
  endringer->close();
  ASSERT_TRUE(browseEndring.wait());

  tav::testing::Started formEndring([] {
    OpenFiles files{File_Endring};
    Thr_Oppdrag_Nr = kNr;
    END.clear();
    END.OPPDRAG_NR = kNr;
    END.ENDRING_NR = 4;
    // A change form works on a stored record, so the order is read by its key first, unlike the
    // insert above.
    END.get(END.ENDRING_KEY);
    Thr_Request = tav::framework::kChange;
    tav::changes::FormEndring();
  });
  QWidget* endring = waitFor(backend, "Endring");
  ASSERT_NE(endring, nullptr);
  grabTabs(endring, out, "form_endring");
  endring->close();
  ASSERT_TRUE(formEndring.wait());
  // The message service and the backend are locals of this test, so the global pointers to them
  // are reset before they go out of scope.
  SetMessageService(nullptr);
  ui::setBackend(nullptr);
}

}  // namespace
