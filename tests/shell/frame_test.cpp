#include <atomic>
#include <future>
#include <thread>
#include <regex>

#include "frame_fixture.h"
#include "other_station_lock.h"
#include "wait_until.h"
#include "framework/procedures.h"
#include "platform/os/document.h"
#include "platform/os/paths.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "shell/frame_commands.h"

using namespace tav::dict;
using namespace shelltest;
using tav::ini::GetIni;
using tav::ui::Kind;

namespace {

struct Expected {
  const char* parent;
  const char* id;
  const char* text;
  const char* key;
  const char* msg;
  const char* tip;
};

// The menu bar and toolbar as the users know them.
const Expected kMenus[] = {
    {"", "FILEMENU", "&File", "", "", ""},
    {"", "EDITMENU", "&Edit", "", "", ""},
    {"", "PROSJEKT2", "&Prosjekt", "", "", ""},
    {"", "MENU1", "&Window", "", "Create and Arrange windows", ""},
    {"", "HJELP", "&Hjelp", "", "Windows Help", ""},
};

const Expected kItems[] = {
    {"FILEMENU", "PRINTSETUP", "P&rint Setup...", "", "Setup Printer", ""},
    {"FILEMENU", "FILEDATASETT", "&Datasett", "", "", ""},
    {"FILEMENU", "FILESAKSBEHANDLERE", "&Saksbehandlere", "", "", ""},
    {"FILEMENU", "FILEAVDELINGER", "&Avdelinger", "", "", ""},
    {"FILEMENU", "FILEKUNDER", "K&under", "", "", ""},
    {"FILEMENU", "FILEOPPDRAG", "&Oppdrag", "", "", ""},
    {"FILEMENU", "FILELEVERANDØRER", "&Leverandører", "", "", ""},
    {"FILEMENU", "FILEFORBINDELSER", "&Forbindelser", "", "", ""},
    {"FILEMENU", "FILEENDRINGSTYPER", "&Endringstyper", "", "", ""},
    {"FILEMENU", "FILEKONTOPLANNS34513", "&Kontoplan (NS3451/3)", "", "", ""},
    {"FILEMENU", "FILEKONTOPLANKOSTRA", "Kontoplan KOSTRA", "", "", ""},
    {"FILEMENU", "FILEKONTRAKTSTANDARDER", "&Kontraktstandarder", "", "", ""},
    {"FILEMENU", "FILESTANDARDDOKUMENTER", "&Standarddokumenter", "", "", ""},
    {"FILEMENU", "FILEMVAKODER", "&MVA-koder", "", "", ""},
    {"FILEMENU", "FILEMVASATSER", "MVA-satser", "", "", ""},
    {"FILEMENU", "FILEOPPDRAGSARTER", "Opp&dragsarter", "", "", ""},
    {"FILEMENU", "FILEVARSELTYPER", "&Varseltyper", "", "", ""},
    {"FILEMENU", "FILEKONTOGRUPPER", "Konto &grupper", "", "", ""},
    {"FILEMENU", "FILEINNSTILLINGER", "&Innstillinger", "", "", ""},
    {"FILEMENU", "FILEINDEKSERINGAVDATAFILER", "In&deksering av datafiler", "", "", ""},
    {"FILEMENU", "EXIT", "E&xit", "Ctrl+X", "Exit this application", ""},
    {"EDITMENU", "CUT", "Cu&t", "", "Remove item to Windows Clipboard", ""},
    {"EDITMENU", "COPY", "&Copy", "", "Copy item to Windows Clipboard", ""},
    {"EDITMENU", "PASTE", "&Paste", "", "Paste contents of Windows Clipboard", ""},
    {"PROSJEKT2", "OPPDRAGPROSJEKT", "&Prosjekt", "Ctrl+P", "", ""},
    {"PROSJEKT2", "FILEGRUPPETYPER", "&Gruppetyper", "", "", ""},
    {"PROSJEKT2", "OPPDRAGBUDSJETT", "&Budsjett", "Ctrl+B", "", ""},
    {"PROSJEKT2", "OPPDRAGFORVENTET", "&Forventet", "Ctrl+F", "", ""},
    {"PROSJEKT2", "OPPDRAGKONTRAKTSPART", "Kontrakts&Part", "", "", ""},
    {"PROSJEKT2", "OPPDRAGPROSJEKTDELTAGER", "Prosjekt&deltager", "", "", ""},
    {"PROSJEKT2", "OPPDRAGKONTRAKT", "&Kontrakt", "Ctrl+K", "", ""},
    {"PROSJEKT2", "OPPDRAGENDRINGER", "&Endringer", "", "", ""},
    {"PROSJEKT2", "OPPDRAGVARSLER", "&Varsler", "", "", ""},
    {"PROSJEKT2", "OPPDRAGFAKTURA", "F&aktura", "Ctrl+A", "", ""},
    {"MENU1", "TILE", "T&ile", "", "Make all open windows visible", ""},
    {"MENU1", "CASCADE", "&Cascade", "", "Stack all open windows", ""},
    {"MENU1", "ARRANGE", "&Arrange Icons", "", "Align all window icons", ""},
    {"HJELP", "HELPINDEX", "&Innhold", "", "View the contents of the help file", ""},
    {"HJELP", "HELPSEARCH", "&Søk etter hjelp for ...", "", "Search for help on a subject", ""},
    {"HJELP", "HELPONHELP", "&Hvordan bruke windows-hjelp", "", "How to use Windows Help", ""},
    {"HJELP", "HELPOMLUMOFENVALD", "Om Lumo-Fenvald", "", "", ""},
};

const Expected kButtons[] = {
    {"TOOLBAR1", "EXIT_2", "", "Alt+X", "", "Avslutt programmet"},
    {"TOOLBAR1", "PROSJEKT", "&Prosjekt", "", "", "Prosjekt"},
    {"TOOLBAR1", "BUDSJETT", "&Budsjett", "", "", "Budsjett"},
    {"TOOLBAR1", "FORVENTET", "&Forventet", "", "", "Forventede endringer"},
    {"TOOLBAR1", "KONTRAKTSPART", "Ko&ntr.part", "", "", "Kontraktsparter"},
    {"TOOLBAR1", "KONTRAKT", "&Kontrakt", "", "", "Kontrakter"},
    {"TOOLBAR1", "FAKTURA", "F&aktura", "", "", "Fakturaer"},
    {"TOOLBAR1", "ENDRING", "&Endring", "", "", "Endringer"},
    {"TOOLBAR1", "VARSELBUTTON", "&Varsel", "", "", ""},
    {"TOOLBAR1", "RAPPORTBUTTON", "", "", "", "Rapporter"},
    {"TOOLBAR1", "HJELPBUTTON", "", "", "", "Hjelp"},
};

enum Where { NewThread, FrameThread };

// What each command opens: the procedure's window (its placeholder until the
// procedure is built), on which thread, and the button that closes it
// (the placeholder's when none is given).
struct Starts {
  const char* id;
  const char* window;
  Where where;
  const char* close = "";
} const kStarts[] = {
    {"FILEDATASETT", "Velg/endre datasett", FrameThread, "CLOSE"},
    {"FILESAKSBEHANDLERE", "Tabell saksbehandlere", NewThread, "CLOSE"},
    {"FILEAVDELINGER", "BrowseAvdeling", NewThread},
    {"FILEKUNDER", "BrowseKunder", NewThread},
    {"FILEOPPDRAG", "BrowseOppdrag", NewThread},
    {"FILELEVERANDØRER", "BrowseLeverand", NewThread},
    {"FILEFORBINDELSER", "BrowseForbindelser", NewThread},
    {"FILEENDRINGSTYPER", "BrowseEndring_Type", NewThread},
    {"FILEKONTOPLANNS34513", "BrowseKonto_Pl", NewThread},
    {"FILEKONTOPLANKOSTRA", "BrowseKostrakonto", NewThread},
    {"FILEKONTRAKTSTANDARDER", "BrowseStandard", NewThread},
    {"FILESTANDARDDOKUMENTER", "BrowseStandard_dokument", NewThread},
    {"FILEMVAKODER", "BrowseMVAkode", NewThread},
    {"FILEMVASATSER", "BrowseMVA_sats", NewThread},
    {"FILEOPPDRAGSARTER", "BrowseOppdr_a", NewThread},
    {"FILEVARSELTYPER", "BrowseVarsel_Type", NewThread},
    {"FILEKONTOGRUPPER", "BrowseKonto_gruppe", NewThread},
    {"FILEINNSTILLINGER", "Innstillinger", FrameThread, "CANCELBUTTON"},
    {"FILEINDEKSERINGAVDATAFILER", "Indekser registre", FrameThread, "CANCELBUTTON"},
    {"OPPDRAGPROSJEKT", "BrowseProsjekt", NewThread},
    {"FILEGRUPPETYPER", "BrowseGruppetype", NewThread},
    {"OPPDRAGBUDSJETT", "BrowseBudsjett", NewThread},
    {"OPPDRAGFORVENTET", "BrowseForventet", NewThread},
    {"OPPDRAGKONTRAKTSPART", "BrowseKontr_P", NewThread},
    {"OPPDRAGPROSJEKTDELTAGER", "BrowseProsjektdeltaker", NewThread},
    {"OPPDRAGKONTRAKT", "BrowseKontrakt", NewThread},
    {"OPPDRAGENDRINGER", "BrowseEndring", NewThread},
    {"OPPDRAGVARSLER", "BrowseVarsel", NewThread},
    {"OPPDRAGFAKTURA", "BrowseFaktura", NewThread},
    {"HELPOMLUMOFENVALD", "Om Lumo Fenvald", NewThread, "CLOSEBUTTON"},
    {"PROSJEKT", "BrowseProsjekt", NewThread},
    {"BUDSJETT", "BrowseBudsjett", NewThread},
    {"FORVENTET", "BrowseForventet", NewThread},
    {"KONTRAKTSPART", "BrowseKontr_P", NewThread},
    {"KONTRAKT", "BrowseKontrakt", NewThread},
    {"FAKTURA", "BrowseFaktura", NewThread},
    {"ENDRING", "BrowseEndring", NewThread},
    {"VARSELBUTTON", "BrowseVarsel", NewThread},
    {"RAPPORTBUTTON", "BrowseRapport", NewThread},
};

}  // namespace

TEST_F(FrameTest, MenuAndToolbarCarryEveryCommandAsUsersKnowIt) {
  Win w = open();
  auto check = [&](const Expected& e, Kind kind) {
    SCOPED_TRACE(e.id);
    tav::ui::ControlState c = drv.control(w, e.id);
    EXPECT_EQ(c.kind, kind);
    EXPECT_EQ(c.parent, e.parent);
    EXPECT_EQ(c.text, e.text);
    EXPECT_EQ(c.shortcut, e.key);
    EXPECT_EQ(c.msg, e.msg);
    EXPECT_EQ(c.tip, e.tip);
  };
  for (const Expected& e : kMenus) check(e, Kind::Menu);
  for (const Expected& e : kItems) check(e, Kind::Item);
  for (const Expected& e : kButtons) check(e, Kind::Button);
  EXPECT_EQ(drv.control(w, "EXIT_2").icon, "Exit.ico");

  // Nothing beyond the table: every command the frame knows is in it.
  size_t expected = std::size(kItems) + std::size(kButtons);
  size_t commands = 0;
  for (const tav::shell::FrameCommand& c : tav::shell::FrameCommands()) commands += c.id != nullptr;
  EXPECT_EQ(commands, expected);

  const tav::ui::WindowState ws = drv.window(w);
  EXPECT_EQ(ws.kind, tav::ui::WindowKind::Frame);
  EXPECT_EQ(ws.help, "Hovedmeny");
  EXPECT_EQ(ws.timer, 100);
  ASSERT_GE(ws.statusTexts.size(), 4u);
  EXPECT_TRUE(std::regex_match(ws.statusTexts[3], std::regex("\\d\\d:\\d\\d:\\d\\d"))) << ws.statusTexts[3];
}

TEST_F(FrameTest, EveryCommandOpensItsProcedureOrThePlaceholderNamingIt) {
  const auto startDirectory = std::filesystem::current_path();
  Win w = open({"vevozu"});  // the administrator: re-indexing opens for nobody else
  for (const Starts& s : kStarts) {
    SCOPED_TRACE(s.id);
    drv.press(w, s.id);
    Win p = drv.waitWindow(s.window);
    if (s.where == FrameThread)
      EXPECT_EQ(drv.thread(p), drv.thread(w)) << "the frame waits for it";
    else
      EXPECT_NE(drv.thread(p), drv.thread(w));
    if (!*s.close) {
      EXPECT_EQ(drv.text(p, "PLACEHOLDER"), std::string(s.window) + ": kommer");
      EXPECT_FALSE(drv.text(p, "PURPOSE").empty());
    }
    drv.press(p, *s.close ? s.close : "CLOSEBUTTON");
    drv.waitClosed(p);
  }
  // The report catalogue may leave another directory current; the frame
  // takes the program directory back.
  EXPECT_EQ(tav::os::currentDirectory(), prog);
  std::filesystem::current_path(startDirectory);
}

// There is no help file: the three help items and the toolbar's "Hjelp"
// say so in one box, on a thread of their own (the frame goes on), and open
// no window.
TEST_F(FrameTest, TheHelpCommandsSayThereIsNoHelpFile) {
  Win w = open();
  const size_t windows = drv.windows().size();
  for (const char* id : {"HELPINDEX", "HELPSEARCH", "HELPONHELP", "HJELPBUTTON"}) {
    SCOPED_TRACE(id);
    drv.press(w, id);
    tav::ui::Request m = drv.waitMessage();
    EXPECT_EQ(m.text, "Programmet har ingen hjelpefil.");
    EXPECT_EQ(m.title, "Hjelp");
    EXPECT_NE(m.thread, drv.thread(w));
    EXPECT_EQ(drv.windows().size(), windows);
    drv.answer(m, tav::ui::Button::Ok);
  }
}

TEST_F(FrameTest, RealProceduresReplacePlaceholdersAndReadTheCallerTag) {
  static std::string kaller[3];
  const char* names[] = {"BrowseGruppetype", "BrowseProsjektdeltaker", "BrowseProsjekt"};
  for (int i = 0; i < 3; ++i) {
    kaller[i] = "?";
    tav::framework::RegisterProcedure(names[i], [i, name = std::string(names[i])] {
      // As the browses do: take the tag and clear it.
      kaller[i] = GLO_KALLER.clip();
      GLO_KALLER = "";
      tav::ui::Window w("Ekte " + name);
      w.button("CLOSEBUTTON", "Lukk");
      while (auto ev = w.accept())
        if (ev->accepted("CLOSEBUTTON")) w.close();
    });
  }
  Win w = open();
  const char* commands[] = {"FILEGRUPPETYPER", "OPPDRAGPROSJEKTDELTAGER", "OPPDRAGPROSJEKT"};
  for (int i = 0; i < 3; ++i) {
    drv.press(w, commands[i]);
    Win real = drv.waitWindow("Ekte " + std::string(names[i]));
    drv.press(real, "CLOSEBUTTON");
    drv.waitClosed(real);
  }
  for (const char* n : names) tav::framework::RegisterProcedure(n, {});
  EXPECT_EQ(kaller[0], "Main");
  EXPECT_EQ(kaller[1], "Main");
  EXPECT_EQ(kaller[2], "") << "only the two browses that test it are given the tag";

  drv.press(w, "OPPDRAGPROSJEKT");
  Win placeholder = drv.waitWindow("BrowseProsjekt");
  EXPECT_EQ(drv.text(placeholder, "PLACEHOLDER"), "BrowseProsjekt: kommer") << "withdrawn: the placeholder again";
}

TEST_F(FrameTest, TitleFollowsTheCurrentProject) {
  Win w = open();
  EXPECT_EQ(drv.window(w).caption, kTitle);

  struct Case {
    const char* project;
    const char* title;
  } cases[] = {
      {"24001001", "Lumo Fenvald [Hoved: 24001001-Bjørvika, Kontorbygg]"},
      {"99999999", "Lumo Fenvald [Hoved: 99999999-, ]"},  // no such assignment: place and case blank
      {"", "Lumo Fenvald [Hoved: -, ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    GLO_OPPDRAG_NR = c.project;  // as a browse on another thread does
    drv.tick(w);                 // at the latest at the next tick
    EXPECT_EQ(drv.window(w).caption, c.title);
  }

  drv.activate(w);
  EXPECT_EQ(drv.window(w).statusTexts.at(2), tav::formatPicture("@d05.", tav::Today()));
}

// A read of the assignment refused for another station's lock is no
// missing assignment: the title keeps its place and case, and a project
// chosen meanwhile gets them once the lock is gone.
TEST_F(FrameTest, TitleUnderAnotherStationsLock) {
  Win w = open();
  tav::testing::OtherStationLock lock(assignment + "/Tavrik.db");
  lock.hold();
  drv.activate(w);  // the frame reads its title again
  EXPECT_EQ(drv.window(w).caption, kTitle);

  GLO_OPPDRAG_NR = "24001001";
  drv.tick(w);
  EXPECT_EQ(drv.window(w).caption, "Lumo Fenvald [Hoved: 24001001-, ]");
  lock.release();
  drv.tick(w);
  EXPECT_EQ(drv.window(w).caption, "Lumo Fenvald [Hoved: 24001001-Bjørvika, Kontorbygg]");
}

TEST_F(FrameTest, ClosingSavesBothSettingsFilesAndClosesTheOtherWindows) {
  enum How { MenuExit, ToolbarExit, CloseBox };
  for (How how : {MenuExit, ToolbarExit, CloseBox}) {
    SCOPED_TRACE(how);
    std::filesystem::remove(dataIni());
    tav::ini::PutIni("Oppdrag", "Oppdrag", "24002002", userIni());
    Win w = open();
    drv.press(w, "PROSJEKT");
    Win other = drv.waitWindow("BrowseProsjekt");
    GLO_OPPDRAG_NR = "24001001";
    if (how == MenuExit) drv.press(w, "EXIT");
    if (how == ToolbarExit) drv.press(w, "EXIT_2");
    if (how == CloseBox) drv.closeBox(w);
    waitEnded();
    EXPECT_FALSE(drv.isOpen(w));
    EXPECT_FALSE(drv.isOpen(other));
    EXPECT_EQ(GetIni("Oppdrag", "Oppdrag", "", userIni()), "24001001");
    EXPECT_EQ(GetIni("Datasett", "Datasett_navn", "", userIni()), "Hoved");
    EXPECT_TRUE(std::filesystem::exists(dataIni()));
  }
}

// The exit asks each form first and waits on its question as long as the
// user takes; a form the user keeps (No to "cancel?") stops the exit: the
// program runs on with the form and what was typed in it, nothing saved or
// closed by the frame. Asked again, Yes lets the form go and the program ends.
TEST_F(FrameTest, AnExitStopsWhenAFormIsKeptAndGoesThroughWhenItIsLetGo) {
  std::filesystem::remove(dataIni());
  Win w = open();
  drv.press(w, "FILESAKSBEHANDLERE");
  Win list = drv.waitWindow("Tabell saksbehandlere");
  drv.choose(list, "BROWSE_1", 1);
  drv.press(list, "CHANGE_3");
  Win form = drv.waitWindow("Saksbehandler");
  drv.set(form, "SBH_STILLING", "Exitprove");

  drv.press(w, "EXIT");
  tav::ui::Request question = drv.waitMessage();
  EXPECT_EQ(question.text, "Are you sure you want to cancel?");
  ASSERT_FALSE(drv.window(w).statusTexts.empty());
  EXPECT_EQ(drv.window(w).statusTexts[0], "Avslutter – venter på: Saksbehandler");
  drv.answer(question, tav::ui::Button::No);
  // The frame hears of the kept form and is back in its loop at once, not
  // when some time has run out.
  ASSERT_TRUE(tav::testing::WaitUntil([&] { return drv.window(w).statusTexts[0].empty(); }, drv.timeout()));
  drv.settle(w);
  EXPECT_TRUE(drv.isOpen(w));
  EXPECT_TRUE(drv.isOpen(list));
  EXPECT_TRUE(drv.isOpen(form));
  EXPECT_EQ(drv.value(form, "SBH_STILLING"), "Exitprove");
  EXPECT_FALSE(std::filesystem::exists(dataIni())) << "the settings are saved only by an exit that goes through";

  // The form's caller is not left asked to close: a form opened again from
  // it stays open.
  drv.press(form, "CANCEL");
  drv.answer(drv.waitMessage(), tav::ui::Button::Yes);
  drv.waitClosed(form);
  EXPECT_TRUE(drv.isOpen(list));
  drv.press(list, "CHANGE_3");
  form = drv.waitWindow("Saksbehandler");
  drv.set(form, "SBH_STILLING", "Exitprove");

  drv.press(w, "EXIT");
  drv.answer(drv.waitMessage(), tav::ui::Button::Yes);
  waitEnded();
  EXPECT_FALSE(drv.isOpen(form));
  EXPECT_FALSE(drv.isOpen(list));
  EXPECT_TRUE(std::filesystem::exists(dataIni()));
  WithDataFiles([] {
    OpenFiles f{File_Saksbeh};
    SBH.IDENT = "ANNE";
    SBH.get(SBH.SAKSBEH_KEY);
    EXPECT_EQ(SBH.STILLING.clip(), "");
  });
}

// A procedure that neither ends nor waits for its user is named once the
// exit has waited on it a while; the user waits on (and is asked again while
// it goes on) or ends the program over it.
TEST_F(FrameTest, AnExitNamesAProcedureThatNeitherEndsNorAsks) {
  exitPatience = std::chrono::milliseconds(50);
  for (const int choice : {1, 2}) {  // "Vent", "Avslutt"
    SCOPED_TRACE(choice);
    static std::atomic<bool> release;
    release = false;
    tav::framework::RegisterProcedure("Regnestykke", [] {
      while (!release) std::this_thread::yield();
    });
    Win w = open();
    const tav::ThreadId busy = tav::framework::StartProcedure("Regnestykke", 0);
    drv.press(w, "EXIT");
    tav::ui::Request named = drv.waitMessage();
    EXPECT_EQ(named.text,
              "«Regnestykke» er ikke ferdig og venter ikke på svar.|Vil du vente på den, eller avslutte "
              "programmet nå?|Det som ikke er lagret der, går tapt om du avslutter.");
    EXPECT_EQ(named.custom, (std::vector<std::string>{"&Vent", "&Avslutt"}));
    if (choice == 1) {
      drv.answer(named, 1);
      named = drv.waitMessage();
      EXPECT_FALSE(tav::thread::ended(frameThread)) << "the frame waits on";
      // The procedure ends while it is named: the question goes by itself,
      // and the exit goes on.
      release = true;
      ASSERT_TRUE(tav::thread::join(busy, drv.timeout()));
      waitEnded();
      EXPECT_FALSE(drv.pending()) << "the question stayed";
    } else {
      drv.answer(named, 2);
      waitEnded();
      EXPECT_FALSE(tav::thread::ended(busy)) << "ended with the program, not waited for";
      release = true;
      ASSERT_TRUE(tav::thread::join(busy, drv.timeout()));
    }
    tav::framework::RegisterProcedure("Regnestykke", {});
  }
}

// A procedure named to the user for neither ending nor waiting that gets
// back to waiting for its user before the user answers: the question goes
// by itself. Its window kept (its close refused), the exit stops there and
// the program runs on with it; closed, the exit goes on and the program
// ends.
TEST_F(FrameTest, TheQuestionAboutAStuckProcedureGoesWhenItWaitsForItsUserAgain) {
  exitPatience = std::chrono::milliseconds(50);
  static std::atomic<bool> release, keep;
  tav::framework::RegisterProcedure("Regnestykke", [] {
    tav::ui::Window w("Regnestykke");
    w.button("OK", "OK");
    while (auto ev = w.accept()) {
      if (ev->is(tav::ui::Ev::User))
        while (!release) std::this_thread::yield();
      if (ev->is(tav::ui::Ev::CloseWindow) && keep) w.cancelClose();
    }
  });
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "its window kept" : "its window closed");
    release = false;
    keep = kept;
    Win w = open();
    tav::framework::StartProcedure("Regnestykke", 0);
    Win busy = drv.waitWindow("Regnestykke");
    tav::ui::post(busy, 1);  // at work from now on, until released
    drv.press(w, "EXIT");
    const tav::ui::Request named = drv.waitMessage();
    EXPECT_EQ(named.text.substr(0, named.text.find('|')), "«Regnestykke» er ikke ferdig og venter ikke på svar.");
    release = true;
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return !drv.pending(); }, drv.timeout())) << "the question stayed";
    if (kept) {
      ASSERT_TRUE(tav::testing::WaitUntil([&] { return drv.window(w).statusTexts[0].empty(); }, drv.timeout()));
      drv.settle(w);
      EXPECT_TRUE(drv.isOpen(w));
      EXPECT_TRUE(drv.isOpen(busy));
      EXPECT_FALSE(drv.pending());
      keep = false;
      drv.press(w, "EXIT");
    }
    waitEnded();
    EXPECT_FALSE(drv.isOpen(busy));
  }
  tav::framework::RegisterProcedure("Regnestykke", {});
}

// An exit refused by one procedure leaves no close standing with the
// others: one at work meanwhile keeps its window once its work is done, and
// of one that was answering, only the window whose question was answered
// goes, not the list it was called from.
TEST_F(FrameTest, ARefusedExitLeavesNoCloseStandingWithTheOthers) {
  namespace Button = tav::ui::Button;
  using tav::ui::Ev;
  static std::atomic<bool> release;
  release = false;
  tav::framework::RegisterProcedure("Regnestykke", [] {
    tav::ui::Window w("Regnestykke");
    w.button("OK", "OK");
    while (auto ev = w.accept())
      if (ev->is(Ev::User))
        while (!release) std::this_thread::yield();
  });
  // A list and its form, which asks before it closes; B's form keeps
  // itself as soon as A's question is up.
  static std::atomic<bool> asking, keep;
  asking = false;
  keep = true;
  const auto notes = [](std::string name) {
    return [name] {
      tav::ui::Window list(name + " liste");
      list.button("OK", "OK");
      while (auto ev = list.accept()) {
        if (!ev->is(Ev::OpenWindow)) continue;
        tav::ui::Window form(name);
        form.button("OK", "OK");
        while (auto fe = form.accept()) {
          if (!fe->is(Ev::CloseWindow)) continue;
          if (name == "Notat B") {
            while (!asking) std::this_thread::yield();
            if (keep) form.cancelClose();
          } else {
            asking = true;
            if (tav::ui::message("Lukke?", name, tav::ui::Icon::Question, Button::Yes | Button::No) == Button::No)
              form.cancelClose();
          }
        }
      }
    };
  };
  tav::framework::RegisterProcedure("Notat A", notes("Notat A"));
  tav::framework::RegisterProcedure("Notat B", notes("Notat B"));

  Win w = open();
  tav::framework::StartProcedure("Regnestykke", 0);
  Win busy = drv.waitWindow("Regnestykke");
  tav::framework::StartProcedure("Notat A", 0);
  Win listA = drv.waitWindow("Notat A liste");
  Win formA = drv.waitWindow("Notat A");
  tav::framework::StartProcedure("Notat B", 0);
  Win formB = drv.waitWindow("Notat B");
  tav::ui::post(busy, 1);  // at work from now on, until released

  drv.press(w, "EXIT");
  const tav::ui::Request question = drv.waitMessage();
  EXPECT_EQ(question.title, "Notat A");
  // B kept its form: the exit is refused.
  ASSERT_TRUE(tav::testing::WaitUntil([&] { return drv.window(w).statusTexts[0].empty(); }, drv.timeout()));
  drv.answer(question, Button::Yes);
  drv.waitClosed(formA);
  release = true;
  drv.settle(busy);
  drv.settle(listA);
  EXPECT_TRUE(drv.isOpen(busy));
  EXPECT_TRUE(drv.isOpen(listA));
  EXPECT_TRUE(drv.isOpen(formB));
  EXPECT_TRUE(drv.isOpen(w));
  EXPECT_FALSE(drv.pending());
  keep = false;
  drv.press(w, "EXIT");
  waitEnded();
  for (const char* name : {"Regnestykke", "Notat A", "Notat B"}) tav::framework::RegisterProcedure(name, {});
}

// The exit names what it waits on as the user knows it: a list whose open
// another station's lock refused (its message up, its window never shown)
// by the title its window would have had, not by its procedure's name.
TEST_F(FrameTest, TheExitNamesAListWhoseOpenWasRefusedByItsTitle) {
  Win w = open();
  drv.press(w, "FILESAKSBEHANDLERE");
  Win list = drv.waitWindow("Tabell saksbehandlere");
  drv.choose(list, "BROWSE_1", 1);
  drv.press(list, "CHANGE_3");
  Win form = drv.waitWindow("Saksbehandler");
  drv.set(form, "SBH_STILLING", "Exitprove");  // unsaved: a lock met elsewhere refuses, not ends the program

  tav::testing::OtherStationLock lock(data + "/Tavrik.db");
  lock.hold();
  drv.press(w, "FILESAKSBEHANDLERE");
  const tav::ui::Request refused = drv.waitMessage();
  EXPECT_EQ(refused.title, "File Access Error");
  drv.press(w, "EXIT");  // the form asks its question, the list's message stays up
  ASSERT_TRUE(tav::testing::WaitUntil(
      [&] {
        return drv.window(w).statusTexts[0] == "Avslutter – venter på: Saksbehandler, Tabell saksbehandlere";
      },
      drv.timeout()))
      << drv.window(w).statusTexts[0];
  lock.release();
  drv.answer(refused, tav::ui::Button::Ok);
  const tav::ui::Request cancel = drv.waitMessage();
  EXPECT_EQ(cancel.text, "Are you sure you want to cancel?");
  drv.answer(cancel, tav::ui::Button::Yes);
  waitEnded();
  EXPECT_FALSE(drv.isOpen(form));
}

TEST_F(FrameTest, OverdueAlertAnsweredYesOpensTheAlertBrowseWithTheFrame) {
  WithDataFiles([] { AddAlert("ANNE", "24001001", 1, tav::Today() - 1, "Frist"); });
  start({"anne"});
  tav::ui::Request prompt = drv.waitMessage();
  EXPECT_EQ(prompt.title, "Advarsel-Fenvald");
  drv.answer(prompt, tav::ui::Button::Yes);
  Win w = drv.waitWindow("Lumo Fenvald [Hoved: 24001001-Bjørvika, Kontorbygg]");
  Win alerts = drv.waitWindow("BrowseVarsel");
  EXPECT_NE(drv.thread(alerts), drv.thread(w));
}

TEST_F(FrameTest, WindowMenuArrangesTheWindows) {
  Win w = open();
  struct Case {
    const char* id;
    tav::ui::Arrange a;
  } cases[] = {{"TILE", tav::ui::Arrange::Tile},
               {"CASCADE", tav::ui::Arrange::Cascade},
               {"ARRANGE", tav::ui::Arrange::Icons}};
  for (const Case& c : cases) {
    drv.press(w, c.id);
    EXPECT_EQ(drv.arranged(), static_cast<int>(c.a)) << c.id;
  }
}

TEST_F(FrameTest, StartupWithoutAChosenDataSetOpensTheDataSetBrowse) {
  // The data set named in the user's settings is gone: the browse opens
  // before anybody has logged in, and only then its form opens unchecked.
  struct Case {
    const char* name;
    bool choose;  // else the one data set is deleted
  } cases[] = {{"a data set chosen", true}, {"the last data set deleted", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tav::ini::PutIni("Datasett", "Datasett_navn", "Borte", userIni());
    start({"anne"});
    Win b = drv.waitWindow("Velg/endre datasett");
    ASSERT_EQ(drv.rows(b, "BROWSE_1").size(), 1u);
    if (c.choose) {
      drv.press(b, "SELECT_2");
      Win w = drv.waitWindow(kTitle);
      // Logged in now: the form wants the administrator again.
      drv.press(w, "FILEDATASETT");
      Win again = drv.waitWindow("Velg/endre datasett");
      drv.press(again, "INSERT_3");
      tav::ui::Request refused = drv.waitMessage();
      EXPECT_EQ(refused.text, "Krav til å være Systemansvarlig");
      drv.answer(refused, tav::ui::Button::Ok);
      drv.press(again, "CLOSE");
      drv.waitClosed(again);
      EXPECT_EQ(drv.window(w).caption, kTitle);
      drv.press(w, "EXIT");
      waitEnded();
      EXPECT_EQ(GetIni("Datasett", "Datasett_navn", "", userIni()), "Hoved");
    } else {
      drv.press(b, "DELETE_3");
      Win f = drv.waitWindow("Datasett");
      drv.press(f, "OK");
      drv.waitClosed(f);
      EXPECT_TRUE(drv.rows(b, "BROWSE_1").empty());
      drv.press(b, "CLOSE");
      // Still no directories: start-up offers the browse once more, then stops.
      b = drv.waitWindow("Velg/endre datasett");
      drv.press(b, "CLOSE");
      tav::ui::Request stop = drv.waitMessage();
      EXPECT_EQ(stop.text, "Alle kataloger må være angitt!");
      drv.answer(stop, tav::ui::Button::Ok);
      waitEnded();
      EXPECT_EQ(drv.halted(), "Alle kataloger må være angitt!");
    }
    EXPECT_EQ(GLO_OPPSTARTDATASETT.load(), 0);
  }
}

TEST_F(FrameTest, ReindexingLeavesTheFramesFilesOpen) {
  struct Case {
    const char* ident;
    bool opens;
  } cases[] = {{"anne", false}, {"vevozu", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ident);
    Win w = open({c.ident});
    drv.press(w, "FILEINDEKSERINGAVDATAFILER");
    if (!c.opens) {
      tav::ui::Request m = drv.waitMessage();
      EXPECT_EQ(m.title, "Manglende autorisasjon!");
      EXPECT_EQ(m.text, "Du er ikke autorisert for tilgang til denne funksjonen!");
      drv.answer(m, tav::ui::Button::Ok);
      EXPECT_EQ(drv.windows().size(), 1u);
    } else {
      Win r = drv.waitWindow("Indekser registre");
      EXPECT_EQ(drv.control(r, "PROSJEKT_CHECK").text, "Indeksering av  Prosjekt fullført");
      for (int run = 0; run < 2; ++run) {
        drv.press(r, "OKBUTTON");
        EXPECT_EQ(drv.value(r, "LOC_MELDING"), "Ferdig");
        EXPECT_EQ(drv.value(r, "OPPDRAG_CHECK"), "1");
        EXPECT_EQ(drv.value(r, "ENDRING_CHECK"), "1");
        EXPECT_EQ(drv.value(r, "KONTR_L_CHECK"), "0") << "no such file in this data set";
      }
      drv.press(r, "CANCELBUTTON");
      drv.waitClosed(r);
      // The title still finds the project: the frame's files are open again.
      GLO_OPPDRAG_NR = "24001001";
      drv.tick(w);
      EXPECT_EQ(drv.window(w).caption, "Lumo Fenvald [Hoved: 24001001-Bjørvika, Kontorbygg]");
    }
    drv.press(w, "EXIT");
    waitEnded();
  }
}

TEST_F(FrameTest, ReindexingSkipsWhatAnotherWindowHasOpen) {
  using namespace tav::dict;
  Win w = open({"vevozu"});
  drv.press(w, "FILEINDEKSERINGAVDATAFILER");
  Win r = drv.waitWindow("Indekser registre");

  // Another thread (a browse of the economy) keeps two of the files open.
  std::promise<void> opened, release;
  std::thread browse([&] {
    OpenFiles f{File_Budsjett, File_Faktura};
    opened.set_value();
    release.get_future().wait();
  });
  opened.get_future().wait();
  drv.press(r, "OKBUTTON");
  EXPECT_FALSE(drv.pending()) << "no message box";
  EXPECT_EQ(drv.value(r, "LOC_MELDING"), "Ferdig");
  EXPECT_EQ(drv.value(r, "BUDSJETT_CHECK"), "0");
  EXPECT_EQ(drv.value(r, "FAKTURA_CHECK"), "0");
  for (const char* packed : {"OPPDRAG_CHECK", "PROSJEKT_CHECK", "ENDRING_CHECK"})
    EXPECT_EQ(drv.value(r, packed), "1") << packed << ": the run went on";
  release.set_value();
  browse.join();

  // Once it has closed them they are packed as well.
  drv.press(r, "OKBUTTON");
  EXPECT_EQ(drv.value(r, "BUDSJETT_CHECK"), "1");
  EXPECT_EQ(drv.value(r, "FAKTURA_CHECK"), "1");
  drv.press(r, "CANCELBUTTON");
  drv.waitClosed(r);
  drv.press(w, "EXIT");
  waitEnded();
}

TEST_F(FrameTest, AboutWindowShowsTheVersionAndOpensItsLinks) {
  tav::os::RecordingDocumentService docs;
  tav::os::setDocumentService(&docs);
  Win w = open();
  drv.press(w, "HELPOMLUMOFENVALD");
  Win about = drv.waitWindow("Om Lumo Fenvald");
  EXPECT_EQ(drv.value(about, "VERSION"), "Versjon 2.02 (21.10.19)");
  EXPECT_EQ(drv.control(about, "TAB1").text, "&Leverandørdata");
  for (const char* link : {"WEB_LINK", "MAIL_LINK"}) {
    // Blue link texts with the hand pointer, purple under it.
    EXPECT_TRUE(drv.control(about, link).link) << link;
    EXPECT_EQ(drv.control(about, link).fontColor, tav::ui::rgb(0, 0, 255)) << link;
  }
  drv.press(about, "WEB_LINK");
  drv.press(about, "MAIL_LINK");
  drv.press(about, "CLOSEBUTTON");
  drv.waitClosed(about);
  tav::os::setDocumentService(nullptr);
  auto opened = docs.requests();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].target, tav::shell::kSupplierWeb);
  EXPECT_EQ(opened[1].target, "mailto:" + std::string(tav::shell::kSupplierMail));
}
