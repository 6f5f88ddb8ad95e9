// The login window of start-up, driven as a user would.
#include "frame_fixture.h"

using namespace tav::dict;
using namespace shelltest;

namespace {

constexpr const char* kLogin = "Lumo Fenvald - Påmelding";

}  // namespace

TEST_F(FrameTest, IdentOnTheCommandLineLogsInWithoutTheWindow) {
  Win w = open({"anne"});
  EXPECT_EQ(Glo_Ident.clip(), "ANNE");
  for (Win other : drv.windows()) EXPECT_NE(drv.window(other).caption, kLogin);
  drv.press(w, "EXIT");
  waitEnded();
}

TEST_F(FrameTest, LoginWindowKeepsTheUserUntilIdentAndPasswordMatch) {
  start({"/V"});  // not an ident: shown in the ident field
  Win login = drv.waitWindow(kLogin);
  EXPECT_EQ(drv.value(login, "GLO_IDENT"), "/V");
  EXPECT_TRUE(drv.control(login, "GLO_IDENT").upper);
  EXPECT_TRUE(drv.control(login, "LOC_PASSORD").upper);
  EXPECT_TRUE(drv.control(login, "LOC_PASSORD").password);
  EXPECT_EQ(drv.value(login, "VERSION"), "Versjon 2.02 (21.10.19)");

  struct Step {
    const char* what;
    const char* ident;     // typed when not null
    const char* password;  // typed when not null
    bool ok;               // then OK is pressed
    int beeps;             // beeps this step adds
    const char* focus;     // where the focus is afterwards
  } steps[] = {
      {"OK with no known ident", nullptr, nullptr, true, 1, "GLO_IDENT"},
      {"an unknown ident", "ola", nullptr, false, 1, "GLO_IDENT"},
      {"a blank ident never logs in", "", nullptr, true, 2, "GLO_IDENT"},
      {"a known ident, no password yet", "anne", nullptr, true, 1, "LOC_PASSORD"},
      {"a wrong password", nullptr, "feil", true, 2, "LOC_PASSORD"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const int before = drv.beeps();
    if (s.ident) drv.set(login, "GLO_IDENT", s.ident);
    if (s.password) drv.set(login, "LOC_PASSORD", s.password);
    if (s.ok) drv.press(login, "OKBUTTON");
    EXPECT_TRUE(drv.isOpen(login));
    EXPECT_EQ(drv.beeps() - before, s.beeps);
    EXPECT_EQ(drv.focus(login), s.focus);
  }

  // The right password typed in small letters matches the one stored in capitals.
  drv.set(login, "LOC_PASSORD", "hemmelig");
  drv.press(login, "OKBUTTON");
  drv.waitClosed(login);
  // "/V" and nothing due: the program ends after start-up, settings saved.
  waitEnded();
  EXPECT_EQ(Glo_Ident.clip(), "ANNE");
  EXPECT_EQ(tav::ini::GetIni("Datasett", "Datasett_navn", "", userIni()), "Hoved");
}

TEST_F(FrameTest, LoginCancelledEndsTheProgramBeforeTheFrame) {
  enum How { Avbryt, CloseBox };
  for (How how : {Avbryt, CloseBox}) {
    SCOPED_TRACE(how == Avbryt ? "Avbryt" : "close box");
    start({});
    Win login = drv.waitWindow(kLogin);
    // A known ident and its password typed, but never confirmed with OK.
    drv.set(login, "GLO_IDENT", "anne");
    drv.set(login, "LOC_PASSORD", "hemmelig");
    if (how == Avbryt)
      drv.press(login, "CANCELBUTTON");
    else
      drv.closeBox(login);
    tav::ui::Request stop = drv.waitMessage();
    EXPECT_EQ(stop.text, "Påmelding avbrutt!");
    drv.answer(stop, tav::ui::Button::Ok);
    waitEnded();
    EXPECT_EQ(drv.halted(), "Påmelding avbrutt!");
    for (Win w : drv.windows()) ADD_FAILURE() << "left open: " << drv.window(w).caption;
    EXPECT_FALSE(std::filesystem::exists(dataIni())) << "nothing is saved";
  }
}

// A data set whose case-officer register is empty refuses every login; OK
// then says why and names the data set's data directory, and only
// "Avbryt" leaves.
TEST_F(FrameTest, ADataSetWithoutCaseOfficersSaysSoWhenOkIsRefused) {
  WithDataFiles([] {
    tav::dict::OpenDataFile(SBH);
    SBH.clear();
    SBH.set(SBH.SAKSBEH_KEY);
    for (SBH.next(); tav::store::errorCode() == 0; SBH.next()) SBH.erase();
  });
  start({});
  Win login = drv.waitWindow(kLogin);
  drv.set(login, "GLO_IDENT", "anne");
  const int before = drv.beeps();
  drv.press(login, "OKBUTTON");
  tav::ui::Request m = drv.waitMessage();
  EXPECT_EQ(m.text, "Datasettet har ingen saksbehandlere, så ingen kan melde seg på.|Datakatalog: " + data);
  EXPECT_EQ(m.title, "Advarsel!");
  drv.answer(m, tav::ui::Button::Ok);
  EXPECT_EQ(drv.beeps() - before, 1);
  EXPECT_TRUE(drv.isOpen(login));
  drv.press(login, "CANCELBUTTON");
  tav::ui::Request stop = drv.waitMessage();
  EXPECT_EQ(stop.text, "Påmelding avbrutt!");
  drv.answer(stop, tav::ui::Button::Ok);
  waitEnded();
}
