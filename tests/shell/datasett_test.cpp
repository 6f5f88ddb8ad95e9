// The data sets end to end: choosing one (its settings follow), the form's
// saves with their directory checks, and who may edit them when.
#include "dictionary/shared.h"
#include "platform/ini/ini.h"
#include "shell/core/paths.h"
#include "shell/settings.h"
#include "shell/windows.h"
#include "window_fixture.h"

namespace shelltest {
namespace {

using tav::ini::GetIni;
using tav::ini::PutIni;
using ui::Button::No;
using ui::Button::Ok;
using ui::Button::Yes;

constexpr const char* kTitle = "Velg/endre datasett";

class DatasettTest : public ShellWindowTest {
 protected:
  void SetUp() override {
    ShellWindowTest::SetUp();
    archive = root + "/arkiv";
    fs::create_directories(archive);
    AddDataSet("Hoved", root + "/data");
    AddDataSet("Arkiv", archive);
    InForce("Hoved");
  }

  void AddDataSet(const std::string& name, const std::string& data) {
    OpenFiles f{File_Datasett};
    DAT.clear();
    DAT.DATASETT_NAVN = name;
    DAT.DATAKATALOG = data;
    DAT.FELLESFILER = root + "/felles";
    DAT.OPPDRAGFILER = root + "/oppdrag";
    DAT.add();
    ASSERT_EQ(tav::store::errorCode(), 0) << tav::store::errorText();
  }
  // The data set `name` becomes the one in force, as the frame has it.
  void InForce(const std::string& name) {
    OpenFiles f{File_Datasett};
    DAT.clear();
    DAT.DATASETT_NAVN = name;
    DAT.get(DAT.DATASETT_KEY);
    PutDatasettInForce();
  }
  std::vector<std::string> Names() {
    return All(DAT, DAT.DATASETT_KEY, [] { return DAT.DATASETT_NAVN.clip() + ":" + DAT.DOKUMENTFILER.clip(); });
  }
  Win Browse(bool atStartup = false) {
    GLO_OPPSTARTDATASETT = atStartup ? 1 : 0;
    Run(tav::shell::BrowseDatasett);
    return drv->waitWindow(kTitle);
  }
  Win Form(Win w, const char* button) {
    drv->press(w, button);
    return drv->waitWindow("Datasett");
  }

  std::string archive;
};

TEST_F(DatasettTest, ChoosingSavesTheSettingsInForceAndLoadsTheChosenOnes) {
  PutIni("Avgift", "Sats_Mva", "12", archive + "/Tavrik.ini");
  GLO_SATS_MVA = 30.0;
  Win w = Browse();
  // A picker whoever calls, opened on the data set in force.
  EXPECT_FALSE(drv->hidden(w, "SELECT_2"));
  EXPECT_EQ(Current(w, "BROWSE_1"), "Hoved");
  auto rows = drv->rows(w, "BROWSE_1");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Arkiv", archive, root + "/felles", root + "/oppdrag"}));
  const ui::Row shown = drv->control(w, "BROWSE_1").list.rows.at(0);
  EXPECT_EQ(shown[1].fg, ui::rgb(0x80, 0x80, 0x80)) << "the second line is grey";
  EXPECT_EQ(shown[2].fg, ui::kDefaultColor);

  drv->choose(w, "BROWSE_1", 1);
  drv->press(w, "SELECT_2");
  Finish();
  // The data set left kept its settings, and the user's file its name.
  EXPECT_EQ(GetIni("Avgift", "Sats_Mva", "", root + "/data/Tavrik.ini"), "30");
  EXPECT_EQ(GetIni("Datasett", "Datasett_navn", "", temp + "Tavrik.ini"), "Hoved");
  EXPECT_EQ(DAT.DATASETT_NAVN.clip(), "Arkiv");
  EXPECT_EQ(DAT.DATAKATALOG.clip(), archive);
  EXPECT_EQ(GLO_SATS_MVA.load(), 12.0);
}

// The list moves the data sets through the shared buffer; a procedure that
// starts meanwhile on another thread names its files from the data set in
// force, until a choice puts another in force.
TEST_F(DatasettTest, TheDataFilesFollowTheDataSetInForceNotTheHighlightedOne) {
  Win w = Browse();
  drv->choose(w, "BROWSE_1", 1);  // Arkiv
  tav::shell::SetDataFileNames();
  EXPECT_EQ(FileName_Budsjett.clip(), root + "/data\\Budsjett.TPS");
  drv->press(w, "SELECT_2");
  Finish();
  tav::shell::SetDataFileNames();
  EXPECT_EQ(FileName_Budsjett.clip(), archive + "\\Budsjett.TPS");
}

TEST_F(DatasettTest, WithoutAChoiceTheDataSetInForceStays) {
  struct Case {
    const char* name;
    bool atStartup;
    bool closeBox;
    const char* after;  // the shared record's data set afterwards
  } cases[] = {
      {"Lukk from the menu", false, false, "Hoved"},
      {"close box from the menu", false, true, "Hoved"},
      // Start-up has no settings in force yet and goes on with the row.
      {"Lukk at start-up", true, false, "Arkiv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InForce("Hoved");
    GLO_SATS_MVA = 30.0;
    fs::remove(temp + "Tavrik.ini");
    Win w = Browse(c.atStartup);
    drv->choose(w, "BROWSE_1", 1);
    if (c.closeBox)
      drv->closeBox(w);
    else
      drv->press(w, "CLOSE");
    EXPECT_EQ(Finish(), fw::kCancelled);
    EXPECT_EQ(DAT.DATASETT_NAVN.clip(), c.after);
    EXPECT_EQ(GLO_SATS_MVA.load(), 30.0) << "nothing loaded";
    EXPECT_EQ(fs::exists(temp + "Tavrik.ini"), !c.atStartup) << "only the menu saves first";
  }
}

TEST_F(DatasettTest, TheFormSavesOnlyWithEveryDirectoryInPlace) {
  const std::string fresh = root + "/ny/data";
  struct Case {
    const char* name;
    std::string data, common;
    std::vector<int> answers;  // to the questions OK raises, in order
    std::vector<std::string> questions;
    const char* focus;  // where OK leaves the focus when the form stays
    bool saved;
  } cases[] = {
      {"a blank required directory stops at its entry, unasked", root + "/data", "", {}, {}, "DAT_FELLESFILER",
       false},
      {"a missing directory not to be made", fresh, root + "/felles", {No},
       {"Obs! Katalogen: " + fresh + " finnes ikke! Skal den opprettes?"}, "DAT_DATAKATALOG", false},
      {"a name taken in another case", root + "/data", root + "/felles", {Ok},
       {"Adding this record creates a duplicate entry for the key:Nøkkel på datasett_navn"}, "DAT_DATASETT_NAVN",
       false},
      {"a missing directory made with its parents", fresh, root + "/felles", {Yes},
       {"Obs! Katalogen: " + fresh + " finnes ikke! Skal den opprettes?"}, "", true},
  };
  Win w = Browse();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root + "/ny");
    Win f = Form(w, "INSERT_3");
    EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Ny post vil bli lagret");
    drv->set(f, "DAT_DATASETT_NAVN", c.saved ? "Ny" : "hoved");
    drv->set(f, "DAT_DATAKATALOG", c.data);
    drv->set(f, "DAT_FELLESFILER", c.common);
    drv->set(f, "DAT_OPPDRAGFILER", root + "/oppdrag");
    drv->press(f, "OK");
    for (size_t i = 0; i < c.answers.size(); ++i) EXPECT_EQ(Say(c.answers[i]), c.questions[i]);
    if (c.saved) {
      drv->waitClosed(f);
      EXPECT_TRUE(fs::is_directory(fresh));
      EXPECT_EQ(Current(w, "BROWSE_1"), "Ny");
    } else {
      EXPECT_TRUE(drv->isOpen(f));
      EXPECT_EQ(drv->focus(f), c.focus);
      drv->press(f, "CANCEL");
      EXPECT_EQ(Say(No), "Do you want to save the changes to this record?");
      drv->waitClosed(f);
    }
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"Arkiv:", "Hoved:", "Ny:"}));

  // A change: a blank optional directory is never asked about, a given one is.
  drv->choose(w, "BROWSE_1", 1);
  Win f = Form(w, "CHANGE_3");
  EXPECT_EQ(drv->value(f, "DAT_DATASETT_NAVN"), "Arkiv");
  drv->set(f, "DAT_DOKUMENTFILER", archive);
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_FALSE(drv->pending());

  // A delete takes the record only; its directories stay.
  drv->choose(w, "BROWSE_1", 3);
  f = Form(w, "DELETE_3");
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Tast Ok for å slette!");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Arkiv:" + archive, "Hoved:"}));
  EXPECT_TRUE(fs::is_directory(fresh));
  drv->press(w, "CLOSE");
  Finish();
}

TEST_F(DatasettTest, TheDirectoryButtonsAndTheClosingQuestion) {
  Win w = Browse();
  Win f = Form(w, "CHANGE_3");
  drv->press(f, "DAT_BILDEFILER_BUTTON");
  ui::Request d = drv->waitDialog();
  EXPECT_EQ(d.type, ui::Request::Directory);
  EXPECT_EQ(d.title, "Katalog bildefiler");
  EXPECT_EQ(d.path, "");
  drv->answerDialog(d, archive);
  EXPECT_EQ(drv->value(f, "DAT_BILDEFILER"), archive);
  drv->press(f, "DAT_DATAKATALOG_BUTTON");
  d = drv->waitDialog();
  EXPECT_EQ(d.title, "Katalog datafiler");
  EXPECT_EQ(d.path, root + "/data");
  drv->answerDialog(d, std::nullopt);  // cancelled: unchanged
  EXPECT_EQ(drv->value(f, "DAT_DATAKATALOG"), root + "/data");

  drv->press(f, "EXPLORER_BUTTON");
  auto opened = documents.requests();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].target, root + "/data");
  EXPECT_EQ(opened[0].verb, "explore");

  // Closed with a change unsaved: Yes saves it as OK does.
  drv->closeBox(f);
  EXPECT_EQ(Say(Yes), "Do you want to save the changes to this record?");
  drv->waitClosed(f);
  drv->press(w, "CLOSE");
  Finish();
  InForce("Hoved");
  EXPECT_EQ(DAT.BILDEFILER.clip(), archive);
}

TEST_F(DatasettTest, OnlyTheAdministratorEditsDataSetsOnceStartUpIsOver) {
  const std::string refusal = "Krav til å være Systemansvarlig";
  struct Case {
    const char* name;
    const char* ident;
    bool atStartup;
    bool opens;
  } cases[] = {
      {"the administrator", "VEVOZU", false, true},
      {"another user from the menu", "ANNE", false, false},
      {"nobody logged in yet, at start-up", "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Glo_Ident = c.ident;
    Win w = Browse(c.atStartup);
    for (const char* button : {"INSERT_3", "CHANGE_3", "DELETE_3"}) {
      SCOPED_TRACE(button);
      drv->press(w, button);
      if (c.opens) {
        Win f = drv->waitWindow("Datasett");
        drv->press(f, "CANCEL");
        drv->waitClosed(f);
      } else {
        EXPECT_EQ(Say(Ok), refusal);
      }
    }
    drv->press(w, "CLOSE");
    Finish();
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"Arkiv:", "Hoved:"}));
}

TEST_F(DatasettTest, DeletingEveryDataSetLeavesTheCheckOn) {
  Win w = Browse();
  for (int i = 0; i < 2; ++i) {
    Win f = Form(w, "DELETE_3");
    drv->press(f, "OK");
    drv->waitClosed(f);
  }
  EXPECT_TRUE(drv->rows(w, "BROWSE_1").empty());
  EXPECT_TRUE(drv->disabled(w, "CHANGE_3"));
  EXPECT_TRUE(drv->disabled(w, "DELETE_3"));
  EXPECT_FALSE(drv->disabled(w, "INSERT_3"));
  // Somebody logged in edits data sets; an empty list lets nobody past the
  // check for the rest of the run.
  EXPECT_EQ(GLO_OPPSTARTDATASETT.load(), 0);
  Glo_Ident = "ANNE";
  drv->press(w, "INSERT_3");
  EXPECT_EQ(Say(Ok), "Krav til å være Systemansvarlig");
  drv->press(w, "CLOSE");
  Finish();
}

}  // namespace
}  // namespace shelltest
