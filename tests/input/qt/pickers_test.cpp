// A "..." beside a field opens its picker on the value the field holds: the
// real windows on the Qt screen (offscreen) over a demo data set, the button
// clicked with the mouse, and the row the picker's list highlights read
// from its view.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/procedures.h"
#include "contracts/windows.h"
#include "demo/demo.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "framework/ui_messages.h"
#include "platform/store/error.h"
#include "platform/store/file.h"
#include "platform/thread/thread.h"
#include "platform/ui/backend.h"
#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/list.h"
#include "projects/projects.h"
#include "input/qt/demo_screen.h"
#include "qt_offscreen.h"
#include "qt_windows.h"

namespace fs = std::filesystem;
namespace fw = tav::framework;
namespace st = tav::store;
namespace ui = tav::ui;
using namespace tav::dict;
using tav::testing::spinUntil;

namespace {

// Every record of `f` in the order of `key`, as `value` gives it.
template <class File, class Key, class Value>
std::vector<std::string> All(File& f, const Key& key, Value value) {
  std::vector<std::string> out;
  f.clear();
  f.set(key);
  for (f.next(); st::errorCode() == 0; f.next()) out.push_back(value());
  return out;
}

class PickersOnScreen : public tav::testing::DemoScreen {
 protected:
  static void SetUpTestSuite() {
    tav::testing::app();
    // A directory of this process's own: ctest runs each test in a process
    // of its own, side by side.
    dir = tav::testing::freshArtifacts("pickers-" + std::to_string(::getpid()));
    ready = tav::testing::startDemo(dir, 3, setupError);
  }
  static void TearDownTestSuite() {
    tav::testing::closeDemo();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static inline fs::path dir;
  // A data set that could not be made fails every test (a failure in the
  // suite's set-up would only skip them).
  static inline bool ready = false;
  static inline std::string setupError;
  void SetUp() override {
    ASSERT_TRUE(ready) << setupError;
    DemoScreen::SetUp();
  }

  // The shown window with this caption, once it is there; 0 when it never came.
  ui::WindowHandle waitWindow(const std::string& caption) {
    return tav::testing::waitShown(backend, QString::fromStdString(caption));
  }

  // Opens the form with `open` on a thread of its own, clicks `button`, and
  // answers the first column of the row the picker `picker` highlights once
  // its list has rows. Every window it opened is closed again.
  std::string highlighted(const std::function<void()>& open, const std::string& form, const std::string& button,
                          const std::string& picker) {
    tav::testing::Started procedure(open);
    struct Closer {
      ui::qt::QtBackend& backend;
      ~Closer() { tav::testing::closeNewWindows(backend, {}, tav::testing::answerNo); }
    } closer{backend};
    const ui::WindowHandle f = waitWindow(form);
    if (f == 0) {
      ADD_FAILURE() << "no window " << form;
      return {};
    }
    QWidget* b = backend.control(f, button);
    if (!b || !spinUntil([&] { return b->isVisible() && b->isEnabled(); })) {
      ADD_FAILURE() << "no button " << button;
      return {};
    }
    QTest::mouseClick(b, Qt::LeftButton);
    const ui::WindowHandle p = waitWindow(picker);
    if (p == 0) {
      ADD_FAILURE() << "no picker " << picker;
      return {};
    }
    auto* box = qobject_cast<ui::qt::ListBox*>(backend.control(p, "BROWSE_1"));
    if (!box) {
      ADD_FAILURE() << "no list";
      return {};
    }
    QTableView* view = box->view();
    if (!spinUntil([&] { return view->model()->rowCount() > 0 && view->currentIndex().isValid(); })) {
      ADD_FAILURE() << "no row highlighted";
      return {};
    }
    // The page and its selection arrive together; the last of them counts.
    QCoreApplication::processEvents();
    const QModelIndex at = view->model()->index(view->currentIndex().row(), 0);
    const std::string text = at.data().toString().trimmed().toStdString();
    QTest::mouseClick(backend.control(p, "CLOSE"), Qt::LeftButton);
    return text;
  }
};

TEST_F(PickersOnScreen, TheCaseOfficerPickerOpensOnTheIdentGiven) {
  std::vector<std::string> idents;
  std::string project;
  {
    OpenFiles files{File_Saksbeh, File_Prosjekt};
    idents = All(SBH, SBH.SAKSBEH_KEY, [] { return SBH.IDENT.clip(); });
    PRO.clear();
    PRO.set(PRO.PROSJEKT_KEY);
    PRO.next();
    project = PRO.OPPDRAG_NR.clip();
  }
  ASSERT_GE(idents.size(), 3u);
  ASSERT_FALSE(project.empty());
  // Neither the first row nor the last page's fallback.
  const std::string ident = idents[idents.size() / 2];
  static std::string given;
  static std::string nr;
  given = ident;
  nr = project;

  // The member form's "...".
  EXPECT_EQ(highlighted(
                [] {
                  OpenFiles files{File_Medarbeider};
                  MED.clear();
                  MED.OPPDRAG_NR = nr;
                  MED.IDENT = given;
                  Thr_Request = fw::kInsert;
                  tav::projects::FormMedarbeider();
                },
                "Skjema medarbeider", "IDENT_BUTTON", "Tabell saksbehandlere"),
            ident);
  // The project form's leader "...".
  EXPECT_EQ(highlighted(
                [] {
                  OpenFiles files{File_Prosjekt, File_Oppdrag};
                  PRO.clear();
                  PRO.OPPDRAG_NR = nr;
                  PRO.get(PRO.PROSJEKT_KEY);
                  OPP.clear();
                  OPP.OPPDRAG_NR = nr;
                  OPP.get(OPP.OPPDRAG_KEY1);
                  PRO.PROSJEKTLEDER = given;
                  Thr_Request = fw::kChange;
                  tav::projects::FormProsjekt();
                },
                "Skjema Prosjekt", "PROSJEKTLEDER_BUTTON", "Tabell saksbehandlere"),
            ident);
}

TEST_F(PickersOnScreen, TheContractPartyPickerOpensOnTheContractsParty) {
  // A contract of a project with more than one party, given the party whose
  // name comes last.
  static std::string nr;
  static int kontrakt = 0;
  static std::string party;
  std::string name;
  {
    OpenFiles files{File_Kontrakt, File_Kontr_P};
    for (const std::string& key : All(KON, KON.KONTR_KEY, [] {
           return KON.OPPDRAG_NR.clip() + "|" + std::to_string(KON.KONTRAKT_NR.get());
         })) {
      const std::string p = key.substr(0, key.find('|'));
      std::vector<std::string> parties;
      K_P.clear();
      K_P.OPPDRAG_NR = p;
      K_P.set(K_P.KONTR_P_KEY2);
      for (K_P.next(); st::errorCode() == 0 && K_P.OPPDRAG_NR.clip() == p; K_P.next())
        parties.push_back(K_P.KONTR_P_NR.clip() + "|" + K_P.KONTR_PART.clip());
      if (parties.size() < 2) continue;
      nr = p;
      kontrakt = std::stoi(key.substr(key.find('|') + 1));
      party = parties.back().substr(0, parties.back().find('|'));
      name = parties.back().substr(parties.back().find('|') + 1);
      break;
    }
  }
  ASSERT_FALSE(nr.empty()) << "no project with two parties and a contract";
  EXPECT_EQ(highlighted(
                [] {
                  OpenFiles files{File_Kontrakt};
                  Thr_Oppdrag_Nr = nr;
                  KON.clear();
                  KON.OPPDRAG_NR = nr;
                  KON.KONTRAKT_NR = kontrakt;
                  KON.get(KON.KONTR_KEY);
                  KON.KONTR_P_NR = party;
                  Thr_Request = fw::kChange;
                  tav::contracts::FormKontrakt();
                },
                "Kontrakt/Bestilling", "CALLLOOKUP", "Kontraktsparter [" + nr + "]"),
            name);
}

}  // namespace
