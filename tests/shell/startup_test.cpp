/*
 * Runs the program's start-up against files in the fixture's directories and checks which way it
 * ends: the frame opens, it halts with a message, or it closes down after a /V check. Hooks take
 * the place of the data-set browse and the login window, and message answers are queued
 * beforehand. Record buffers, settings and the store connection are shared and outlive a run, so
 * what one run leaves behind has to be cleared before the next. A start that opened the frame is
 * closed with CloseMain. The last test calls the login functions directly.
 */
#include <functional>

#include "fixture.h"
#include "platform/ini/ini.h"
#include "platform/text/date.h"
#include "seed.h"
#include "shell/core/paths.h"
#include "shell/startup.h"

using namespace tav::dict;
using namespace tav::shell;
using namespace shelltest;
using tav::ini::GetIni;
using tav::ini::PutIni;

namespace {

// Leaves records on disk, with the files closed and the globals reset, so the start-up has to find
// its way to them itself. SetDataFileNames comes before the first add, which needs the names of
// the files.
class StartupTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    UseDataSet("Hoved");
    SetDataFileNames();
    AddOfficer("ANNE", "HEMMELIG");
    AddOfficer("VEVOZU", "");
    AddProject("24001001", "Bjørvika", "Kontorbygg");
    AddProject("24002002", "Lysaker", "Skole");
    AddAlertType("Frist", "", 0);
    for (int i = 0; i < FileCount; ++i) FileOf(i).close();
    ResetGlobals();
    DAT.clear();
    PutIni("Oppdrag", "Oppdrag", "24002002", userIni());
  }

  // The data-set file with "Hoved" on this fixture's directories.
  void MakeDataSetFile() {
    FileName_Datasett = prog + "\\Datasett.tps";
    DAT.create();
    DAT.open();
    UseDataSet("Hoved");
    DAT.add();
    ASSERT_EQ(tav::store::errorCode(), 0);
    DAT.close();
    DAT.clear();
  }

  StartupOptions options(std::vector<std::string> args) {
    StartupOptions o;
    o.args = std::move(args);
    o.programPath = prog;
    o.tempPath = temp;
    return o;
  }
};

// What the login window does in a case: it must not appear, it lets ANNE in after one wrong
// password, or it is cancelled.
enum class Dialog { NotShown, AcceptAnne, Cancel };

}  // namespace

// Each case is one start from a rebuilt set of files. In the project column, 24002002 comes from
// the per-user file, OPPDRAG= replaces it, and an alert answered Yes moves to the alert's own
// project, 24001001. When the chosen data set is gone, a browse that picks nothing is offered
// twice, and then the start halts for want of directories.
TEST_F(StartupTest, Paths) {
  struct Case {
    const char* name;
    bool dataSetFile;       // "Datasett.tps" with "Hoved" exists
    bool directoryKeys;     // the per-user [Directory] keys name the directories
    const char* chosen;     // the per-user data set
    const char* browsePick; // what the data-set browse chooses ("" nothing)
    std::vector<std::string> args;
    Dialog dialog;
    bool alertDue;
    std::vector<int> answers;
    // expected
    StartupEnd end;
    const char* message;
    int browseCalls;
    const char* ident;
    const char* project;
    std::vector<std::string> browses;
  } cases[] = {
      {"no data-set file: the first data set from the per-user directories", false, true, "", "", {"anne"},
       Dialog::NotShown, false, {}, StartupEnd::OpenFrame, "", 0, "ANNE", "24002002", {}},
      {"no data-set file and blank directories", false, false, "", "", {"ANNE"}, Dialog::NotShown, false, {},
       StartupEnd::Halt, "Alle kataloger må være angitt!", 1, "", "24002002", {}},
      {"a good data set", true, false, "Hoved", "", {"ANNE"}, Dialog::NotShown, false, {},
       StartupEnd::OpenFrame, "", 0, "ANNE", "24002002", {}},
      {"a data set that no longer exists, chosen in the browse", true, false, "Borte", "Hoved", {"ANNE"},
       Dialog::NotShown, false, {}, StartupEnd::OpenFrame, "", 1, "ANNE", "24002002", {}},
      {"a data set that no longer exists, browse cancelled", true, false, "Borte", "", {"ANNE"},
       Dialog::NotShown, false, {}, StartupEnd::Halt, "Alle kataloger må være angitt!", 2, "", "", {}},
      {"an unknown ident opens the login window", true, false, "Hoved", "", {"OLA"}, Dialog::AcceptAnne,
       false, {}, StartupEnd::OpenFrame, "", 0, "ANNE", "24002002", {}},
      {"login cancelled", true, false, "Hoved", "", {}, Dialog::Cancel, false, {}, StartupEnd::Halt,
       "Påmelding avbrutt!", 0, "", "24002002", {}},
      {"OPPDRAG= sets the current project", true, false, "Hoved", "", {"ANNE", "OPPDRAG=24001001"},
       Dialog::NotShown, false, {}, StartupEnd::OpenFrame, "", 0, "ANNE", "24001001", {}},
      {"OPPDRAG= cut to 8 characters", true, false, "Hoved", "", {"ANNE", "oppdrag=24001001XYZ"},
       Dialog::NotShown, false, {}, StartupEnd::OpenFrame, "", 0, "ANNE", "24001001", {}},
      {"/V with nothing due ends after saving", true, false, "Hoved", "", {"ANNE", "/V"}, Dialog::NotShown,
       false, {}, StartupEnd::Ended, "", 0, "ANNE", "24002002", {}},
      {"/V with an alert answered Yes opens the frame", true, false, "Hoved", "", {"ANNE", "/V"},
       Dialog::NotShown, true, {Button_Yes}, StartupEnd::OpenFrame, "", 0, "ANNE", "24001001",
       {"BrowseVarsel"}},
      {"/V with an alert answered No ends", true, false, "Hoved", "", {"ANNE", "/V"}, Dialog::NotShown, true,
       {Button_No}, StartupEnd::Ended, "", 0, "ANNE", "24002002", {}},
      {"/V given first is shown in the login window", true, false, "Hoved", "", {"/V"}, Dialog::AcceptAnne,
       false, {}, StartupEnd::Ended, "", 0, "ANNE", "24002002", {}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGlobals();
    DAT.clear();
    DAT.close();
    // The connection goes before the file it is open on is deleted; otherwise the next case could
    // go on using the removed database.
    tav::store::closeThreadConnection();
    fs::remove(prog + "/Tavrik.db");
    fs::remove(userIni());
    PutIni("Oppdrag", "Oppdrag", "24002002", userIni());
    if (c.dataSetFile) MakeDataSetFile();
    if (c.directoryKeys) {
      PutIni("Directory", "DataDir", data, userIni());
      PutIni("Directory", "SkelvoDir", assignment, userIni());
      PutIni("Directory", "FellesDir", common, userIni());
    }
    if (*c.chosen) PutIni("Datasett", "Datasett_navn", c.chosen, userIni());
    // The data set and names are set just long enough to create the alert file and add the alert.
    // Below they are blanked again, so a name found after the run was set by the start-up.
    UseDataSet();
    SetDataFileNames();
    // A new alert file for the case, so that an alert from an earlier one cannot come up.
    V_L.create();
    // Type Frist was stored with 0 warning days, so a deadline of yesterday is already due.
    if (c.alertDue) AddAlert("ANNE", "24001001", 1, tav::Today() - 1, "Frist");
    DAT.clear();
    for (int i = 0; i < FileCount; ++i) FileNameOf(i) = "";
    messages.reset();
    for (int a : c.answers) messages.answer(a);

    int browseCalls = 0, dialogCalls = 0;
    std::vector<int> flagDuringBrowse;
    std::string identInDialog;
    StartupHooks hooks;
    hooks.browseDatasett = [&] {
      ++browseCalls;
      flagDuringBrowse.push_back(GLO_OPPSTARTDATASETT.load());
      // A pick reads the record into DAT, as choosing it would; without one DAT stays untouched,
      // which stands for a cancelled browse.
      if (*c.browsePick) {
        DAT.DATASETT_NAVN = c.browsePick;
        DAT.get(DAT.DATASETT_KEY);
      }
    };
    hooks.loginDialog = [&] {
      ++dialogCalls;
      identInDialog = Glo_Ident.clip();
      if (c.dialog != Dialog::AcceptAnne) return false;
      Glo_Ident = "ANNE";
      // LoginFindIdent comes first, since LoginAccepts checks the password of the officer it
      // found. The wrong password before the right one shows that a refusal does not spoil the
      // next try.
      EXPECT_TRUE(LoginFindIdent());
      EXPECT_EQ(LoginAccepts("feil"), LoginCheck::WrongPassword);
      EXPECT_EQ(LoginAccepts("hemmelig"), LoginCheck::Accepted);
      return true;
    };
    hooks.beep = [] {};

    MainState state;
    StartupResult r = RunStartup(state, options(c.args), hooks);

    EXPECT_EQ(r.end, c.end);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.browses, c.browses);
    EXPECT_EQ(browseCalls, c.browseCalls);
    for (int f : flagDuringBrowse) EXPECT_EQ(f, 1);
    EXPECT_EQ(GLO_OPPSTARTDATASETT.load(), 0);  // lowered after the browse
    EXPECT_EQ(dialogCalls, c.dialog == Dialog::NotShown ? 0 : 1);
    // The first argument is taken as the ident even when it is a switch, so "/V" turns up in the
    // window too. With no arguments there is nothing to compare.
    if (c.dialog != Dialog::NotShown && !c.args.empty()) { EXPECT_EQ(identInDialog, std::string(c.args[0])); }
    EXPECT_EQ(Glo_Ident.clip(), c.ident);
    if (c.end != StartupEnd::Halt || std::string(c.message) == "Påmelding avbrutt!") {
      EXPECT_EQ(GLO_OPPDRAG_NR.clip(), c.project);
    }

    if (c.end == StartupEnd::OpenFrame) {
      EXPECT_TRUE(state.filesOpened);
      EXPECT_EQ(FileName_Budsjett.clip(), data + "\\Budsjett.TPS");
      EXPECT_EQ(OPP.OPPDRAG_NR.clip(), c.project);
      EXPECT_EQ(OPP.STED.clip(), std::string(c.project) == "24001001" ? "Bjørvika" : "Lysaker");
      // A count of 1 means that the start-up holds each of these files open once, with no opening
      // left over from an earlier case.
      for (int f : {File_Endring, File_Oppdrag, File_Prosjekt, File_Varsel_L, File_Varsel_Type})
        EXPECT_EQ(UseCount(f), 1) << DeclOf(f).label;
      EXPECT_TRUE(tav::expr::isBound("END:Kommentar"));
      EXPECT_TRUE(tav::expr::isBound("PRO:PROSJEKTLEDER"));
      EXPECT_EQ(GLO_SATS_MVA.load(), 25.0);  // settings loaded
      auto periods = P_Q.get();
      ASSERT_EQ(periods.size(), 4u);
      EXPECT_EQ(periods[0].BESKRIVELSE.clip(), "Periode  1");
      EXPECT_EQ(periods[3].PERIODE.get(), 4);
      EXPECT_TRUE(periods[3].AAR.blank());
      CloseMain(state);
      EXPECT_FALSE(tav::expr::isBound("END:Kommentar"));
    }
    if (c.end == StartupEnd::Ended) {
      // The close sequence ran: settings saved, frame files closed.
      EXPECT_FALSE(state.filesOpened);
      EXPECT_EQ(UseCount(File_Oppdrag), 0);
      EXPECT_EQ(GetIni("Datasett", "Datasett_navn", "", userIni()), "Hoved");
      EXPECT_EQ(GetIni("Avgift", "Sats_Mva", "", dataIni()), "25");
      EXPECT_EQ(Thr_Response, 2);
    }
    if (c.end == StartupEnd::Halt) { EXPECT_FALSE(fs::exists(dataIni())); }
    if (!c.dataSetFile) {
      // The first data set was made and recorded.
      EXPECT_EQ(DAT.DATASETT_NAVN.clip(), "Datasett nr. 1");
      EXPECT_EQ(GetIni("Datasett", "Datasett_navn", "", userIni()), "Datasett nr. 1");
      // Without the directory keys the first data set is still recorded, but with a blank
      // directory; that is what makes the start halt.
      EXPECT_EQ(DAT.DATAKATALOG.clip(), c.directoryKeys ? data : "");
    }
    // Must go, or the check that a halt writes no such file would find this case's.
    fs::remove(dataIni());
    DAT.close();
  }
}

// The file is brought up to 2.02 of 21.10.19 when either part is behind: in the second case the
// number matches and just the date is old. A file already up to date keeps its bytes, and a
// missing one is not created.
TEST_F(StartupTest, VersionFile) {
  struct Case {
    const char* version;  // nullptr: no version file
    const char* date;
    const char* text;
    bool rewritten;
  } cases[] = {
      {"2.01", "01.02.18", "Versjon 2.02 (21.10.19)", true},
      {"2.02", "01.01.19", "Versjon 2.02 (21.10.19)", true},
      {"2.02", "21.10.19", "Versjon 2.02 (21.10.19)", false},
      {nullptr, nullptr, "Versjon 2.02 (21.10.19)", false},
  };
  MakeDataSetFile();
  PutIni("Datasett", "Datasett_navn", "Hoved", userIni());
  const std::string file = prog + "/Versjon.ini";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version ? c.version : "none");
    fs::remove(file);
    if (c.version) {
      PutIni("Versjon", "Versjon", c.version, file);
      PutIni("Versjon", "Versjon_dato", c.date, file);
    }
    std::string content = readFile(file);
    MainState state;
    StartupResult r = RunStartup(state, options({"ANNE"}), {});
    EXPECT_EQ(r.end, StartupEnd::OpenFrame);
    EXPECT_EQ(GLO_VERSJON_STRING.clip(), c.text);
    if (!c.version) {
      EXPECT_FALSE(fs::exists(file));
      EXPECT_EQ(GLO_VERSJON.clip(), "");
    } else {
      EXPECT_EQ(GetIni("Versjon", "Versjon", "", file), "2.02");
      EXPECT_EQ(GetIni("Versjon", "Versjon_dato", "", file), "21.10.19");
      if (!c.rewritten) { EXPECT_EQ(readFile(file), content); }
    }
    CloseMain(state);
    DAT.close();
  }
}

// 4096 bytes of 'x' are no database, so the file exists but will not open. The start must not
// treat this as a first run, which would make "Datasett nr. 1"; it reports the file, offers the
// browse twice and halts, leaving the bytes as they were.
TEST_F(StartupTest, ADataSetFileThatDoesNotOpenIsKept) {
  DAT.close();
  tav::store::closeThreadConnection();
  const std::string db = prog + "/Tavrik.db";
  writeFile(db, std::string(4096, 'x'));
  PutIni("Datasett", "Datasett_navn", "Hoved", userIni());
  int browseCalls = 0;
  StartupHooks hooks;
  hooks.browseDatasett = [&] { ++browseCalls; };
  MainState state;
  StartupResult r = RunStartup(state, options({"ANNE"}), hooks);
  EXPECT_EQ(r.end, StartupEnd::Halt);
  EXPECT_EQ(r.message, "Alle kataloger må være angitt!");
  EXPECT_EQ(browseCalls, 2);
  ASSERT_FALSE(messages.shown().empty());
  EXPECT_EQ(messages.shown()[0].text, "Kan ikke åpne fila: Datasett.tps");
  EXPECT_EQ(messages.shown()[0].buttons, Button_Ok);
  EXPECT_EQ(readFile(db), std::string(4096, 'x'));
  // Nothing was made in its place, and the per-user file still names the
  // data set it named.
  EXPECT_EQ(GetIni("Datasett", "Datasett_navn", "", userIni()), "Hoved");
}

TEST_F(StartupTest, LoginChecks) {
  UseDataSet();
  struct Case {
    const char* ident;
    const char* password;
    bool known;
    LoginCheck check;
  } cases[] = {
      {"ANNE", "hemmelig", true, LoginCheck::Accepted},  // typed letters become capitals
      {"ANNE", "HEMMELIG  ", true, LoginCheck::Accepted},
      {"ANNE", "feil", true, LoginCheck::WrongPassword},
      {"ANNE", "", true, LoginCheck::WrongPassword},
      {"anne", "HEMMELIG", true, LoginCheck::Accepted},   // the key ignores case
      {"VEVOZU", "", true, LoginCheck::Accepted},         // no password kept: none asked
      {"OLA", "", false, LoginCheck::UnknownIdent},
      {"", "", false, LoginCheck::UnknownIdent},
  };
  SetDataFileNames();
  // Held open for the whole test, which is why the count at the end is 1 and not 0.
  OpenFiles f{File_Saksbeh};
  for (const Case& c : cases) {
    // LoginAccepts is also called when the ident was not found. OLA follows VEVOZU, who has no
    // password, so the blank password must not be accepted on the strength of the officer found
    // before.
    Glo_Ident = c.ident;
    EXPECT_EQ(LoginFindIdent(), c.known) << c.ident;
    EXPECT_EQ(LoginAccepts(c.password), c.check) << c.ident << " / " << c.password;
  }

  // The command line: a known ident in small letters needs no window.
  int dialogs = 0;
  // Counts its calls and answers as a cancelled window, so Login fails for an unknown ident.
  auto dialog = [&] {
    ++dialogs;
    return false;
  };
  EXPECT_TRUE(Login("anne", dialog));
  EXPECT_EQ(Glo_Ident.clip(), "ANNE");
  EXPECT_EQ(SBH.NAVN.clip(), "Navn ANNE");
  EXPECT_EQ(dialogs, 0);
  EXPECT_FALSE(Login("ukjent", dialog));
  EXPECT_EQ(Glo_Ident.clip(), "UKJENT");
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(UseCount(File_Saksbeh), 1);  // Login left the counter as it found it
}
