// The settings window: what it edits, what OK saves and what "Avbryt" puts
// back, its dialogs and the report catalogue behind its drop list.
#include "other_station_lock.h"
#include "platform/ini/ini.h"
#include "shell/windows.h"
#include "window_fixture.h"

namespace shelltest {
namespace {

using tav::ini::GetIni;

// Gives each test the same starting settings in the globals, so a later 25.0 or "2710" shows
// whether a value was kept, changed or put back. The window edits these globals directly, which is
// why the tests read them as well as the ini files.
class InnstillingerTest : public ShellWindowTest {
 protected:
  void SetUp() override {
    ShellWindowTest::SetUp();
    GLO_SATS_MVA = 25.0;
    GLO_KTO_MVA_INN = "2710";
    GLO_KTO_MVA_UT = "2700";
    GLO_SATS_INV = 5.0;
    GLO_KTO_INV = "2740";
    GLO_POSTERINGSANVRAPPORT = "Beta";
    GLO_PRINTERDEVICE = "Gammel";
  }
  // Adds one record per name in the order given; the records stay for the rest of the test, so a
  // second call adds to the first. A failed ASSERT_EQ leaves only this helper, and the calling
  // test goes on.
  static void Reports(std::vector<std::string> names) {
    OpenFiles f{File_Rapport};
    for (const std::string& n : names) {
      RAP.clear();
      RAP.RAPPORT = n;
      RAP.add();
      ASSERT_EQ(tav::store::errorCode(), 0) << tav::store::errorText();
    }
  }
  // Returns once the window is up, so the driver can act on it at once. Each test closes the
  // window and then calls Finish() before it looks at what was saved or put back.
  Win Open() {
    Run(tav::shell::EditInnstillinger);
    return drv->waitWindow("Innstillinger");
  }
  // Printers, the Docx flag and the posting report are read back from this file; tax rates, the
  // deadline and program paths from the one in the data directory.
  std::string userIni() const { return temp + "Tavrik.ini"; }
  std::string dataIni() const { return root + "/data/Tavrik.ini"; }
};

TEST_F(InnstillingerTest, OkSavesBothFilesWithWhatTheDialogsChose) {
  Reports({"Zeta", "Anvisning", "Beta"});
  Win w = Open();
  EXPECT_EQ(drv->focus(w), "GLO_CWPRINTFILE");
  // The names were added as Zeta, Anvisning, Beta, so this order shows that the list is sorted by
  // name and not by when a record was added.
  EXPECT_EQ(drv->control(w, "GLO_POSTERINGSANVRAPPORT").items,
            (std::vector<std::string>{"Anvisning", "Beta", "Zeta"}));
  EXPECT_EQ(drv->value(w, "GLO_POSTERINGSANVRAPPORT"), "Beta");
  EXPECT_FALSE(drv->disabled(w, "GLO_SATS_MVA"));

  struct Dialog {
    const char* button;
    ui::Request::Type type;
    const char* title;
    const char* filter;
    std::optional<std::string> choice;  // nullopt: cancelled
    const char* field;
    const char* shown;
  } dialogs[] = {
      {"CWPRINTFILE_BUTTON", ui::Request::OpenFile, "Velg en programfile", "Programfiler|*.exe|All Files|*.*",
       "/opt/cw/cwprint.exe", "GLO_CWPRINTFILE", "/opt/cw/cwprint.exe"},
      {"STANDARDRAPPORTFILE_BUTTON", ui::Request::OpenFile, "Velg en rapportfile",
       "Rapportfiler|*.txr|All Files|*.*", "/opt/cw/std.txr", "GLO_STANDARDRAPPORTFILE", "/opt/cw/std.txr"},
      {"REGNEARKFILE_BUTTON", ui::Request::OpenFile, "Velg en programfile", "Programfiler|*.exe|Alle filer|*.*",
       std::nullopt, "GLO_REGNEARKFILE", ""},
      {"PRINTERDEVICE_ANVISNING_BUTTON", ui::Request::Printer, "Velg skriver", "", "Laser2",
       "GLO_PRINTERDEVICE_ANVISNING", "Laser2"},
      {"PRINTERDEVICE_BUTTON", ui::Request::Printer, "Velg skriver", "", std::nullopt, "GLO_PRINTERDEVICE",
       "Gammel"},
  };
  // The request is checked before it is answered, and the field after. A cancelled dialog must
  // leave its field as it was: empty for GLO_REGNEARKFILE, "Gammel" from SetUp for
  // GLO_PRINTERDEVICE.
  for (const Dialog& d : dialogs) {
    SCOPED_TRACE(d.button);
    drv->press(w, d.button);
    ui::Request r = drv->waitDialog();
    EXPECT_EQ(r.type, d.type);
    EXPECT_EQ(r.title, d.title);
    EXPECT_EQ(r.filter, d.filter);
    drv->answerDialog(r, d.choice);
    EXPECT_EQ(drv->value(w, d.field), d.shown);
  }
  drv->press(w, "EXPLORER_BUTTON");
  // An assertion that ends the test here, because the next lines index the first request.
  ASSERT_EQ(documents.requests().size(), 1u);
  EXPECT_EQ(documents.requests()[0].target, temp);
  EXPECT_EQ(documents.requests()[0].verb, "explore");

  // Typed with a decimal comma but saved with a point: "12,5" is read back below as "12.5".
  drv->set(w, "GLO_SATS_MVA", "12,5");
  drv->set(w, "GLO_VARSLINGSFRIST", "7");
  // A spin box of two digits: nothing beyond its range can be typed.
  EXPECT_EQ(drv->control(w, "GLO_VARSLINGSFRIST").kind, tav::ui::Kind::Spin);
  // The refused entry must not disturb the field either: the file read at the end still holds the
  // 7 typed before it.
  EXPECT_THROW(drv->set(w, "GLO_VARSLINGSFRIST", "100"), std::logic_error);
  drv->check(w, "GLO_DOCX", true);
  drv->set(w, "GLO_POSTERINGSANVRAPPORT", "Zeta");
  drv->press(w, "OKBUTTON");
  Finish();
  // Everything is read from disk after Finish(), so these lines prove the save itself and not just
  // the globals. The two files are checked separately because a value written to the wrong one
  // would come back as the empty default.
  EXPECT_EQ(GetIni("RAPPORT", "CwPrintFile", "", dataIni()), "/opt/cw/cwprint.exe");
  EXPECT_EQ(GetIni("RAPPORT", "StandardRapportFile", "", dataIni()), "/opt/cw/std.txr");
  EXPECT_EQ(GetIni("Avgift", "Sats_Mva", "", dataIni()), "12.5");
  EXPECT_EQ(GetIni("Periode", "Varslingsfrist", "", dataIni()), "7");
  EXPECT_EQ(GetIni("RAPPORT", "PrinterDevice_anvisning", "", userIni()), "Laser2");
  EXPECT_EQ(GetIni("RAPPORT", "Docx", "", userIni()), "1");
  EXPECT_EQ(GetIni("PostAnv", "PostAnvRapp", "", userIni()), "Zeta");
}

// The settings are edited in place: while the window is open, a list the
// menu starts on another thread that meets another station's lock says it
// once and does not open, and the program goes on with what was typed.
TEST_F(InnstillingerTest, AListUnderALockWhileTheWindowIsOpenEndsNothing) {
  Win w = Open();
  // Typed before the lock appears and saved only after it has gone, so the last line of the test
  // shows that the edit survived the failed list.
  drv->set(w, "GLO_CWRWFILE", "/opt/cw/rw.exe");
  tav::testing::OtherStationLock other(root + "/data/Tavrik.db");
  // The lock must be held before the list starts, or the list could open its file first and no
  // message would come.
  other.hold();
  const tav::ThreadId list = tav::START(tav::shell::BrowseSaksbeh);
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.text, "File (" + SBH.path() + ") could not be opened.  Error: File Is Locked (32).");
  drv->answer(m, ui::Button::Ok);
  // The list's thread has to end by itself once the message is answered. The lock is released only
  // afterwards, so the list cannot succeed on a late attempt.
  EXPECT_TRUE(tav::thread::join(list, drv->timeout()));
  other.release();
  EXPECT_FALSE(drv->pending()) << "said once";
  EXPECT_FALSE(drv->halted());
  // The settings window is the only one left, which shows that the list never stayed open.
  EXPECT_EQ(drv->windows(), std::vector<Win>{w});
  drv->press(w, "OKBUTTON");
  Finish();
  EXPECT_EQ(GetIni("RAPPORT", "CwRwFile", "", dataIni()), "/opt/cw/rw.exe");
}

TEST_F(InnstillingerTest, AnotherUserKeepsToTheWorkstationGroup) {
  // Must be set before the window opens. Under the fixture's own ident the tax rate is enabled, as
  // the first test checks; under this one the tax fields, the deadline and the button for standard
  // values are disabled.
  Glo_Ident = "ANNE";
  Win w = Open();
  for (const char* id : {"GLO_SATS_MVA", "GLO_KTO_MVA_INN", "GLO_KTO_MVA_UT", "GLO_VARSLINGSFRIST", "STANDARD_BUTTON"})
    EXPECT_TRUE(drv->disabled(w, id)) << id;
  EXPECT_FALSE(drv->disabled(w, "GLO_CWRWFILE"));
  drv->set(w, "GLO_CWRWFILE", "/opt/cw/rw.exe");
  drv->press(w, "OKBUTTON");
  Finish();
  // The data set's file is written all the same, with its values unchanged.
  EXPECT_EQ(GetIni("RAPPORT", "CwRwFile", "", dataIni()), "/opt/cw/rw.exe");
  // The rate 25.0 is written without decimals, as "25".
  EXPECT_EQ(GetIni("Avgift", "Sats_Mva", "", dataIni()), "25");
  EXPECT_EQ(GetIni("Avgift", "Kto_MVA_Inn", "", dataIni()), "2710");
}

TEST_F(InnstillingerTest, AvbrytPutsBackTheTaxAndReportValuesOnly) {
  Reports({"Beta", "Zeta"});
  struct Case {
    const char* name;
    bool standard;   // "Standard- innstillinger avgift" first
    bool closeBox;   // else "Avbryt"
  } cases[] = {{"edited, then Avbryt", false, false}, {"the standard values, then the close box", true, true}};
  // Both ways of leaving without OK go through the same checks: the first pass edits by hand and
  // presses the button, the second takes the standard values and uses the close box.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Win w = Open();
    if (c.standard) {
      drv->press(w, "STANDARD_BUTTON");
      // The standard rate equals the starting rate of 25, so this line alone would not show that
      // the button worked. The accounts do: "2710" and "2700" become "95" and "96".
      EXPECT_EQ(drv->value(w, "GLO_SATS_MVA"), "25,00");
      EXPECT_EQ(drv->value(w, "GLO_KTO_MVA_INN"), "95");
      EXPECT_EQ(drv->value(w, "GLO_KTO_MVA_UT"), "96");
      // The investment rate and account are read from the globals, which the button clears at
      // once, before OK or "Avbryt".
      EXPECT_EQ(GLO_SATS_INV.load(), 0.0);
      EXPECT_EQ(GLO_KTO_INV.clip(), "");
    } else {
      drv->set(w, "GLO_SATS_MVA", "30");
      drv->set(w, "GLO_POSTERINGSANVRAPPORT", "Zeta");
    }
    drv->set(w, "GLO_PRINTERDEVICE", "Ny");
    drv->set(w, "GLO_VARSLINGSFRIST", "9");
    if (c.closeBox)
      drv->closeBox(w);
    else
      drv->press(w, "CANCELBUTTON");
    Finish();
    // From here the values must be those of SetUp, whichever way they were changed: 30 goes back
    // to 25, "95" to "2710", and the cleared investment pair to 5 and "2740".
    EXPECT_EQ(GLO_SATS_MVA.load(), 25.0);
    EXPECT_EQ(GLO_KTO_MVA_INN.clip(), "2710");
    EXPECT_EQ(GLO_KTO_MVA_UT.clip(), "2700");
    EXPECT_EQ(GLO_SATS_INV.load(), 5.0);
    EXPECT_EQ(GLO_KTO_INV.clip(), "2740");
    EXPECT_EQ(GLO_POSTERINGSANVRAPPORT.clip(), "Beta");
    // The other edits stay in memory until the next save.
    EXPECT_EQ(GLO_PRINTERDEVICE.clip(), "Ny");
    EXPECT_EQ(GLO_VARSLINGSFRIST.load(), 9);
    // No settings file exists after either pass, so leaving without OK writes nothing to the data
    // directory.
    EXPECT_FALSE(fs::exists(dataIni()));
    // "Avbryt" does not restore the printer, so the test does it to give the next pass the same
    // start.
    GLO_PRINTERDEVICE = "Gammel";
  }
}

TEST_F(InnstillingerTest, TheReportMustBeInTheCatalogue) {
  // With an empty catalogue the stored name is blanked when the window opens. With one that holds
  // only "Beta", the unknown "Borte" stays in the global although the list does not offer it.
  struct Case {
    std::vector<std::string> catalogue;
    const char* after;  // the posting-instruction report once the window is open
  } cases[] = {{{}, ""}, {{"Beta"}, "Borte"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    // Records from one pass remain in the next, so the empty catalogue has to come first; after
    // it, "Beta" is the only record.
    Reports(c.catalogue);
    GLO_POSTERINGSANVRAPPORT = "Borte";
    Win w = Open();
    EXPECT_EQ(GLO_POSTERINGSANVRAPPORT.clip(), c.after);
    EXPECT_EQ(drv->control(w, "GLO_POSTERINGSANVRAPPORT").items, c.catalogue);
    drv->press(w, "CANCELBUTTON");
    Finish();
  }
}

}  // namespace
}  // namespace shelltest
