// The change-order letters: the name a letter gets, the change order
// written first, and the 23 items filled into the template's bookmarks.
#include <fstream>

#include "changes/letter.h"
#include "changes/windows.h"
#include "framework/requests.h"
#include "framework/procedures.h"
#include "platform/office/templates.h"
#include "platform/os/paths.h"
#include "platform/text/strfun.h"
#include "reports/export_fixture.h"
#include "reports/exports.h"
#include "reports/letters.h"
#include "reports/office_templates.h"

namespace reports_testing {
namespace {

using tav::office::testing::readBookmarks;

// Takes off the leading blanks that a date picture can pad with. The text must hold at least one
// non-blank character: for an empty or all-blank string find_first_not_of gives npos, and substr
// throws std::out_of_range.
std::string Trimmed(const std::string& s) { return s.substr(s.find_first_not_of(' ')); }

// Each test starts from the same project, contract, contractor, post code and change order 7, and
// makes its letters on a program thread while the test thread answers messages. Results are read
// after Finish(). Files that a test expects not to be there are looked for in root + "/dok", where
// letters go when the project names no directory.
class LettersTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    // With 1 a new letter name ends in ".docx"; a test that needs ".doc" sets 0 itself.
    GLO_DOCX = 1;
    // A marker value: the first test checks that making a letter leaves this global as it was.
    GLO_FILNAVN = "C:\\Flett\\flettefil.txt";
    templ = root + "/program/Endringsbrev.docx";
    std::string error;
    ASSERT_TRUE(tav::reports::MakeEndringsbrev(templ, &error)) << error;
    Project("24005001", "Skolen", "Tilbygg");
    Add(PRO);
    KON.clear();
    // The records form a chain that the letter follows: change order 7 names contract 3, the
    // contract names contractor P1, and the contractor's post code 0150 leads to OSLO. If a key
    // here is changed, the record pointing to it must change too, or the address items come out
    // different.
    KON.OPPDRAG_NR = "24005001";
    KON.KONTRAKT_NR = 3;
    KON.KONTR_P_NR = "P1";
    Add(KON);
    K_P.clear();
    K_P.OPPDRAG_NR = "24005001";
    K_P.KONTR_P_NR = "P1";
    K_P.KONTR_PART = "Bygg & Betong AS";
    K_P.KONTAKTPERSON = "Kari Nordmann";
    K_P.ADRESSE = "Storgata 1";
    K_P.POSTNR = "0150";
    Add(K_P);
    PAD.clear();
    PAD.POSTNUMMER = "0150";
    PAD.POSTADRESSE = "OSLO";
    Add(PAD);
    SBH.clear();
    SBH.IDENT = "VEVOZU";
    SBH.NAVN = "Vera Vozu";
    Add(SBH);
    END.clear();
    END.OPPDRAG_NR = "24005001";
    END.ENDRING_NR = 7;
    END.EKSTERNT_NR = "E12";
    // Date takes month, day, year: this is 7 March, expected in the letter as "7.03.24".
    END.MOTTATT_DATO = tav::Date(3, 7, 2024);
    END.KONTRAKT_NR = 3;
    END.TEKST = "Ekstra vindu";
    END.KOMMENTAR = "Etter befaring";
    // Both this flag and REGNINGSARBEIDE are set on purpose: the letter then says that there is no
    // price consequence. The ordering-letter test clears this one alone and gets the sentence
    // about REGNINGSARBEIDE instead.
    END.IKKE_PRISKONSEKVENS = 1;
    END.REGNINGSARBEIDE = 1;
    END.FRISTFORLENGELSE = 1;
    END.ANSVARLIG_IDENT = "VEVOZU";
    END.BESTILT_DATO = tav::Date(12, 25, 2024);
    END.BELOP = 125000;
    // Both letter kinds use the same template, so a test can press 'H' or 'B' without further
    // preparation.
    END.MAL_HANDLING = templ;
    END.MAL_BESTILLING = templ;
    Add(END);
  }
  void TearDown() override {
    GLO_FILNAVN = "";
    ExportTest::TearDown();
  }
  // A letter button pressed on change order `nr`, after `edit` changed the
  // form's record; the stored letter name afterwards.
  void Press(char letter, int nr = 7, std::function<void()> edit = {}) {
    // A fresh string for each press, shared with the thread: the lambda holds its own pointer, so
    // the string stays alive for the thread even if `named` is replaced by a later press.
    named = std::make_shared<std::string>();
    thread = tav::START([letter, nr, edit, n = named] {
      tav::dict::OpenFiles files{File_Endring};
      END.OPPDRAG_NR = "24005001";
      END.ENDRING_NR = nr;
      END.watch();
      // Reads the stored change order by the project and number set just above, so the press
      // starts from a complete record and not from leftovers in the buffer.
      END.get(END.ENDRING_KEY);
      // Runs after the read, so its changes stand in the record buffer alone, like unsaved typing
      // on a form, until MergeEndringsbrev writes the change order.
      if (edit) edit();
      tav::reports::MergeEndringsbrev(letter);
      *n = (letter == 'B' ? END.FILNAVN_BESTILLING : END.FILNAVN_HANDLING).clip();
    });
  }
  std::string Stored(const std::string& field, int nr = 7) {
    auto r = Sql("SELECT IFNULL(" + field + ", '') FROM Endring WHERE ENDRING_NR = " + std::to_string(nr));
    return r.empty() ? "<none>" : r[0][0];
  }
  // The name expected for a new letter, built independently of the program. With directory D,
  // number 7 and mark "-H " it is D\24005001-Endr. 7-H , then today's date and the ending. The
  // mark carries its own trailing blank.
  static std::string Letter(const std::string& dir, const std::string& mark, const std::string& nr = "7",
                            const std::string& ext = ".docx") {
    return dir + "\\24005001-Endr. " + nr + mark + tav::formatPicture("@d11", tav::Today()) + ext;
  }
  int Runs() const {
    std::ifstream in(converter + ".runs");
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }
  std::string templ;
  // The letter name as the record buffer held it when the press ended; compare it with Stored() to
  // see whether the buffer and the database agree.
  std::shared_ptr<std::string> named;
};

TEST_F(LettersTest, TheHandlingLetterWithItsTwentyThreeItems) {
  Press('H');
  Finish();
  const std::string name = Letter(root + "/dok", "-H ");
  EXPECT_EQ(*named, name);
  EXPECT_EQ(Stored("FILNAVN_HANDLING"), name);  // written with the change order
  // The name has a backslash before the file part, so nativePath must turn it into a path the file
  // system knows before the letter can be opened.
  auto items = readBookmarks(tav::os::nativePath(name));
  // The values are compared with their padding: the number is right-aligned in three places, "
  // 7", and the amount keeps its leading blanks. Riggkostnader and Tilbud_dato are blank because
  // SetUp gives the change order nothing for them.
  const std::map<std::string, std::string> expected = {
      {"Oppdrag_Nr", "24005001"},
      {"Sted", "Skolen"},
      {"Sak", "Tilbygg"},
      {"Endring_Nr", "  7"},
      {"Eksternt_Nr", "E12"},
      {"Mottatt_dato", "7.03.24"},
      {"Kontrakt_Nr", "3"},
      {"Tekst", "Ekstra vindu"},
      {"Kommentar", "Etter befaring"},
      {"Kontr_part", "Bygg & Betong AS"},
      {"Kontaktperson", "Kari Nordmann"},
      {"Adresse", "Storgata 1"},
      {"Postnr", "0150"},
      {"Postadresse", "OSLO"},
      {"Priskonsekvens", "Endringen har ikke priskonsekvens"},
      {"Fristforlengelse", "Fristorlengelse"},
      {"Riggkostnader", ""},
      {"Ansvarlig_ident", "VEVOZU"},
      {"Tilbud_dato", ""},
      {"Bestilt_dato", "25.12.24"},
      {"Belop", "    125.000 kr"},
      {"Dato", Trimmed(tav::formatPicture("@d5.", tav::Today()))},
      {"Saksbehandler", "Vera Vozu"},
  };
  for (const auto& [item, value] : expected) EXPECT_EQ(items[item], value) << item;
  EXPECT_EQ(Opened(), std::vector<std::string>{name});
  // Still the value from SetUp.
  EXPECT_EQ(GLO_FILNAVN.get().str(), "C:\\Flett\\flettefil.txt");
}

TEST_F(LettersTest, OrderingLetterWithoutContractInTheProjectsOwnDirectory) {
  std::filesystem::create_directories(root + "/prosjekt");
  PRO.OPPDRAG_NR = "24005001";
  // The whole project is read first, so that put() below changes the directory and writes the
  // other fields back unchanged.
  PRO.get(PRO.PROSJEKT_KEY);
  PRO.DATAKAT = root + "/prosjekt";
  PRO.put();
  // Contract 0 cuts the chain to the contractor, though the contractor and post code records still
  // exist. The edited number 1234 goes into both the file name and the bookmark.
  Press('B', 7, [] {
    END.KONTRAKT_NR = 0;
    END.ENDRING_NR = 1234;  // a number of four digits, kept whole
    END.IKKE_PRISKONSEKVENS = 0;
    END.FRISTFORLENGELSE = 0;
  });
  Finish();
  const std::string name = Letter(root + "/prosjekt", "-B ", "1234");
  EXPECT_EQ(*named, name);
  auto items = readBookmarks(tav::os::nativePath(name));
  EXPECT_EQ(items["Endring_Nr"], "1234");
  EXPECT_EQ(items["Kontrakt_Nr"], "0");
  // Five of these are reached through the contract; the sixth is blank because its flag was
  // cleared.
  for (auto item : {"Kontr_part", "Kontaktperson", "Adresse", "Postnr", "Postadresse", "Fristforlengelse"})
    EXPECT_EQ(items[item], "") << item;
  EXPECT_EQ(items["Priskonsekvens"], "Arbeidet utføres som regningsarbeide");
}

TEST_F(LettersTest, TheFormsLetterButtonCallsItByName) {
  // The call below finds the procedure by its name, so the names must be registered first.
  tav::reports::RegisterReportExports();
  named = std::make_shared<std::string>();
  thread = tav::START([n = named] {
    tav::dict::OpenFiles files{File_Endring};
    END.OPPDRAG_NR = "24005001";
    END.ENDRING_NR = 7;
    END.get(END.ENDRING_KEY);
    // A call by name passes no argument, so the kind of letter is handed over in this variable,
    // set on the calling thread before the call.
    tav::changes::Thr_Endringsbrev = 'B';
    tav::framework::CallProcedure("MergeEndringsbrev");
    *n = END.FILNAVN_BESTILLING.clip();
  });
  Finish();
  EXPECT_EQ(*named, Letter(root + "/dok", "-B "));
  EXPECT_EQ(Opened(), std::vector<std::string>{*named});
}

// The letter buttons of the change-order form itself: each makes its letter
// from the record on the form, stores its name and shows it there.
TEST_F(LettersTest, TheChangeFormsLetterButtonsMakeTheLetters) {
  tav::reports::RegisterReportExports();
  thread = tav::START([] {
    Thr_Oppdrag_Nr = "24005001";
    tav::dict::OpenFiles files{File_Endring};
    END.clear();
    END.OPPDRAG_NR = "24005001";
    END.ENDRING_NR = 7;
    END.get(END.ENDRING_KEY);
    // The record must be in the buffer and the request set before the form opens: the form works
    // on what it finds there.
    Thr_Request = tav::framework::kChange;
    tav::changes::FormEndring();
  });
  Win w = drv->waitWindow("Endring");
  drv->chooseTab(w, "HANDLING");
  struct Case {
    const char* button;
    const char* field;
    const char* mark;
  };
  // The names in the order the buttons are pressed. Opened() must match that order, and the names
  // are compared again after OK.
  std::vector<std::string> made;
  for (const Case& c : {Case{"END_FILNAVN_HANDLING_NY", "FILNAVN_HANDLING", "-H "},
                        Case{"END_FILNAVN_BESTILLING_NY", "FILNAVN_BESTILLING", "-B "}}) {
    SCOPED_TRACE(c.button);
    drv->press(w, c.button);
    drv->settle(w);
    const std::string name = Letter(root + "/dok", c.mark);
    made.push_back(name);
    // Checked while the form is still open: the letter itself writes the name to the database,
    // before OK is pressed.
    EXPECT_EQ(Stored(c.field), name);
    EXPECT_EQ(drv->value(w, std::string("END_") + c.field), name);
    auto items = readBookmarks(tav::os::nativePath(name));
    EXPECT_EQ(items["Endring_Nr"], "  7");
    EXPECT_EQ(items["Belop"], "    125.000 kr");
  }
  EXPECT_EQ(Opened(), made);
  // The form saves over the record the letters wrote, without a question.
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish();
  EXPECT_EQ(Stored("FILNAVN_HANDLING"), made[0]);
  EXPECT_EQ(Stored("FILNAVN_BESTILLING"), made[1]);
}

// A letter on a new change order writes that change order alone: what the
// project holds without a change order (number 0) stays so, and Cancel
// takes the new change order away again.
TEST_F(LettersTest, ALetterOnANewChangeOrderLeavesTheProjectsOtherRecordsWhereTheyAre) {
  tav::reports::RegisterReportExports();
  // One record in each of four files, belonging to the project but to no change order: clear()
  // leaves ENDRING_NR at 0, and the checks below expect it to stay "0" both after the letter and
  // after Cancel.
  FOR.clear();
  FOR.OPPDRAG_NR = "24005001";
  FOR.KONTO_NR = "21";
  FOR.FORVENTET_NR = 1;
  Add(FOR);
  K_L.clear();
  K_L.OPPDRAG_NR = "24005001";
  K_L.KONTRAKT_NR = 3;
  K_L.KONTO_NR = "21";
  Add(K_L);
  F_L.clear();
  F_L.OPPDRAG_NR = "24005001";
  F_L.BILAG_NR = 1;
  F_L.KONTO_NR = "21";
  Add(F_L);
  VAR.clear();
  VAR.OPPDRAG_NR = "24005001";
  VAR.NR = 1;
  Add(VAR);
  thread = tav::START([] {
    Thr_Oppdrag_Nr = "24005001";
    END.clear();
    END.OPPDRAG_NR = "24005001";
    Thr_Request = tav::framework::kInsert;
    tav::changes::FormEndring();
  });
  Win w = drv->waitWindow("Endring");
  drv->chooseTab(w, "HANDLING");
  // The new record starts from clear() with just the project number, and a blank template would
  // give a name but no letter.
  drv->set(w, "END_MAL_HANDLING", templ);
  drv->press(w, "END_FILNAVN_HANDLING_NY");
  drv->settle(w);
  // The new change order is expected to get number 8, the one after the 7 from SetUp.
  const std::string name = Letter(root + "/dok", "-H ", "8");
  EXPECT_EQ(Stored("FILNAVN_HANDLING", 8), name);
  EXPECT_EQ(Stored("REG_IDENT", 8), "");  // no registration stamps
  EXPECT_EQ(readBookmarks(tav::os::nativePath(name))["Endring_Nr"], "  8");
  for (const char* file : {"Forventet", "Kontr_L", "Fakt_L", "Varsel"})
    EXPECT_EQ(Sql(std::string("SELECT ENDRING_NR FROM ") + file), (std::vector<std::vector<std::string>>{{"0"}}))
        << file;
  drv->press(w, "CANCEL");
  drv->answer(drv->waitMessage(), ui::Button::No);
  drv->waitClosed(w);
  Finish();
  EXPECT_EQ(Stored("ENDRING_NR", 8), "<none>");
  for (const char* file : {"Forventet", "Kontr_L", "Fakt_L", "Varsel"})
    EXPECT_EQ(Sql(std::string("SELECT ENDRING_NR FROM ") + file), (std::vector<std::vector<std::string>>{{"0"}}))
        << file;
}

// A letter name of more than 72 characters is refused before any letter is
// made; the name stays in the record as built, so a shorter one can be typed.
// Characters are counted as the field holds them: the project's directory
// has letters of two UTF-8 bytes and is cut to give the name its length.
TEST_F(LettersTest, ALetterNameLongerThanSeventyTwoCharactersIsRefused) {
  // With an empty directory this is the backslash and the file name, so dir + built is the full
  // letter name.
  const std::string built = Letter("", "-H ");
  // The two sides of the limit: 72 is the longest name accepted, 73 the shortest refused.
  for (size_t length : {72u, 73u}) {
    SCOPED_TRACE(length);
    std::string dir = root + "/brev-æøå-";
    // Guards the subtraction below: the lengths are unsigned, so a base name already longer than
    // the target would wrap round to a huge count.
    ASSERT_LT(tav::charCount(dir + built), length);
    // Pads the directory to the exact length. If dir + built counts 60 characters, 12 are added
    // for 72 and 13 for 73.
    dir += std::string(length - tav::charCount(dir + built), 'x');
    std::filesystem::create_directories(tav::os::nativePath(dir));
    Sql("UPDATE Prosjekt SET DATAKAT = '" + dir + "'", true);
    // A stored name is kept by the next press, so without this the second round would reuse the
    // 72-character name and not build a new one.
    Sql("UPDATE Endring SET FILNAVN_HANDLING = ''", true);
    // Opened() still holds the letter from the first round, so each round counts its own addition.
    const size_t before = Opened().size();
    Press('H');
    if (length > 72) {
      ui::Request m = drv->waitMessage();
      EXPECT_EQ(m.text, "Obs! Filnavn kan ikke være lenger enn 72 karakterer for å kjøre denne funksjonen!|"
                        "Forsøk med et kortere filnavn.");
      EXPECT_EQ(m.title, "");
      EXPECT_EQ(m.buttons, ui::Button::Ok);
      drv->answer(m, ui::Button::Ok);
    }
    Finish();
    const std::string name = dir + built;
    EXPECT_EQ(tav::charCount(name), length);
    EXPECT_EQ(*named, name);
    EXPECT_EQ(Stored("FILNAVN_HANDLING"), name);
    EXPECT_EQ(std::filesystem::exists(tav::os::nativePath(name)), length == 72);
    EXPECT_EQ(Opened().size() - before, length == 72 ? 1u : 0u);
    EXPECT_FALSE(drv->pending());
  }
}

TEST_F(LettersTest, AnExistingLetterIsOverwrittenOnlyOnYes) {
  Press('H');
  Finish();
  const std::string name = *named;
  const std::string path = tav::os::nativePath(name);
  // Replaces the finished letter with known text, which shows afterwards whether the file was
  // touched.
  std::ofstream(path, std::ios::trunc) << "the letter as the user left it";
  // No must come first: it leaves the known text for the second round, where Yes replaces it.
  for (int answer : {ui::Button::No, ui::Button::Yes}) {
    Press('H');
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.text, "Fila " + name + " finnes fra før!| Skal den overskrives?");
    EXPECT_EQ(m.defaultButton, ui::Button::No);
    drv->answer(m, answer);
    Finish();
    std::ifstream in(path);
    const std::string content(std::istreambuf_iterator<char>(in), {});
    // Compares two truths: the text must survive after No and must be gone after Yes.
    EXPECT_EQ(content == "the letter as the user left it", answer == ui::Button::No);
  }
  // The first letter and the one after Yes; answering No opens nothing.
  EXPECT_EQ(Opened().size(), 2u);
}

TEST_F(LettersTest, NoLetterWithoutTemplate) {
  // A blank template: the name is made and written, and nothing else.
  Press('H', 7, [] { END.MAL_HANDLING = ""; });
  Finish();
  EXPECT_EQ(Stored("FILNAVN_HANDLING"), Letter(root + "/dok", "-H "));
  EXPECT_FALSE(std::filesystem::exists(tav::os::nativePath(*named)));
  EXPECT_FALSE(drv->pending());
}

TEST_F(LettersTest, AChangeOrderThatCannotBeWrittenGetsNoLetter) {
  // Another station deletes the change order while the form shows it.
  Press('H', 7, [this] { Sql("DELETE FROM Endring WHERE ENDRING_NR = 7", true); });
  ui::Request m = drv->waitMessage();
  // The test does not fix which message appears: it presses Ok if the message has that button and
  // No otherwise, so the thread can end.
  drv->answer(m, m.buttons & ui::Button::Ok ? ui::Button::Ok : ui::Button::No);
  Finish();
  EXPECT_TRUE(Opened().empty());
  // Counts the entries in the letter directory; 0 also rules out a half-made letter or a work
  // file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root + "/dok"), {}), 0);
}

TEST_F(LettersTest, AStoredDocNameStaysAndAMissingTemplateIsReported) {
  // The stored name differs from the default in ending and letter case, and GLO_DOCX is 1, yet it
  // must be kept as typed. The template is missing, so the checks below also show that the name is
  // written although no letter comes of it.
  Press('H', 7, [this] {
    END.FILNAVN_HANDLING = root + "/dok/brev.DOC";
    END.MAL_HANDLING = root + "/program/mangler.docx";
  });
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.text, "Kan ikke åpne " + root + "/program/mangler.docx");
  drv->answer(m, ui::Button::Ok);
  Finish();
  EXPECT_EQ(*named, root + "/dok/brev.DOC");
  EXPECT_EQ(Stored("FILNAVN_HANDLING"), root + "/dok/brev.DOC");
  EXPECT_TRUE(Opened().empty());
}

TEST_F(LettersTest, ADocumentWithoutNameIsTheDefaultOneAndABlankTemplateDoesNothing) {
  for (const char* ending : {".docx", ".doc"}) {
    SCOPED_TRACE(ending);
    GLO_DOCX = std::string(ending) == ".docx";
    // Empties the list from the round before, so that Opened() below shows this round's document
    // alone.
    documents.clear();
    auto made = std::make_shared<std::vector<std::string>>();
    thread = tav::START([this, made] {
      // The blank template comes first, and `document` starts empty each time. MakeWordDocument
      // fills it with the default name in the round that succeeds, while with no template it
      // returns false and leaves it empty.
      for (std::string templ : {std::string(), this->templ}) {
        std::string document;
        tav::reports::WordDocument doc;
        const bool ok = tav::reports::MakeWordDocument(document, templ, doc);
        made->push_back((ok ? "made " : "not made ") + document);
        // Closed just when the document was made; after a false return there is nothing to finish.
        if (ok) tav::reports::CloseWordDocument(doc);
      }
    });
    Finish();
    const std::string def = root + "/dok\\$Default" + ending;
    EXPECT_EQ(*made, (std::vector<std::string>{"not made ", "made " + def}));
    EXPECT_FALSE(drv->pending());
    EXPECT_EQ(Opened(), std::vector<std::string>{def});
    EXPECT_TRUE(std::filesystem::exists(root + "/dok/$Default" + ending));
  }
}

// A letter's format follows its name: with the setting off a new letter is
// named ".doc", and a name ending so that the change order holds already
// gives a .doc letter whatever the setting; both go through the converter
// (here a stand-in that copies, so the letter reads back as written).
TEST_F(LettersTest, ADocNameGivesALetterThroughTheConverter) {
  // The first case gets ".doc" from the setting, the second from the stored name although the
  // setting asks for docx.
  struct Case {
    uint8_t setting;
    std::string stored;  // the letter name the change order holds
    std::string expected;
  } cases[] = {
      {0, "", Letter(root + "/dok", "-H ", "7", ".doc")},
      {1, root + "/dok/lagret.doc", root + "/dok/lagret.doc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    GLO_DOCX = c.setting;
    // The run count carries over between cases, so the check below uses the difference: one
    // letter, one conversion.
    const int before = Runs();
    Press('H', 7, [c] { END.FILNAVN_HANDLING = c.stored; });
    Finish();
    EXPECT_EQ(*named, c.expected);
    EXPECT_EQ(Runs() - before, 1);
    EXPECT_EQ(readBookmarks(tav::os::nativePath(c.expected))["Belop"], "    125.000 kr");
  }
  std::vector<std::string> files;
  for (auto& e : std::filesystem::directory_iterator(root + "/dok")) files.push_back(e.path().filename().string());
  EXPECT_EQ(files.size(), 2u);  // the two letters, no work files
}

// No converter, or one that fails: the word processor cannot be reached,
// as the letters have always said, with what is missing and the setting
// that avoids it; a letter already there stays as it was.
TEST_F(LettersTest, WithoutAWorkingConverterNoDocLetterIsWritten) {
  const std::string name = root + "/dok/brev.doc";
  const std::string missing = root + "/mangler/soffice";
  const std::string hint =
      "Velg programmet under «Programfile MS Word:» i Innstillinger, eller slå på «Word i Docx-Format» på fanen "
      "«Innstillinger» i Rapporter og gi brevet et navn som ender på .docx.";
  std::ofstream(tav::os::nativePath(name)) << "as the user left it";
  // First a converter path that does not exist, then a program that is there but fails; the two
  // give different middle parts in the message.
  for (bool present : {false, true}) {
    SCOPED_TRACE(present);
    tav::office::testing::writeFakeConverter(converter, tav::office::testing::Fake::Fail);
    GLO_WORDFILE = present ? converter : missing;
    Press('H', 7, [name] { END.FILNAVN_HANDLING = name; });
    // The question about the existing file comes before the conversion is tried. Even after Yes
    // the old letter must survive, since the new one cannot be made.
    drv->answer(drv->waitMessage(), ui::Button::Yes);  // replace the letter there
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.text, "Oppnår ikke kontakt med MS-Word!|Brevet kan ikke lages i Doc-format.|" +
                          (present ? "Programmet " + converter + " klarte ikke å lage " + name +
                                         ": Error: source file could not be loaded"
                                   : "Finner ikke programmet " + missing + ".") +
                          "|" + hint);
    drv->answer(m, ui::Button::Ok);
    Finish();
    std::ifstream in(tav::os::nativePath(name));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "as the user left it");
    // The one entry is the old letter, so the failed attempt leaves no work files behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root + "/dok"), {}), 1);
    EXPECT_TRUE(Opened().empty());
  }
}

TEST_F(LettersTest, ATemplateOfTheOlderKindNeedsTheConverter) {
  const std::string old = root + "/program/gammel.docx";  // older content, whatever the name says
  std::ofstream(old, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << "...";
  // No program exists here, so the older template cannot be converted. The letter is to be a
  // .docx, which shows that it is the template's content, and not its name or the letter's ending,
  // that calls for the converter.
  GLO_WORDFILE = root + "/mangler";
  Press('H', 7, [old] { END.MAL_HANDLING = old; });
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.text, "Oppnår ikke kontakt med MS-Word!|Malen " + old + " er i et eldre format og kan ikke leses.|" +
                        "Finner ikke programmet " + root + "/mangler.|Velg programmet under «Programfile MS Word:» i "
                        "Innstillinger, eller velg en mal i Docx-format.");
  drv->answer(m, ui::Button::Ok);
  Finish();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root + "/dok"), {}), 0);
}

TEST_F(LettersTest, ATemplateWithoutSomeBookmarksMakesItsLetter) {
  tav::office::LetterTemplate few;
  // Two paragraphs of text pieces, each piece with its text and its bookmark, blank for none. The
  // first bookmark holds a placeholder "x" that must be replaced, the second is empty and must be
  // filled.
  few.body = {{{"Til ", ""}, {"x", "Kontr_part"}}, {{"Sum ", ""}, {"", "BELOP"}}};
  std::string error;
  ASSERT_TRUE(tav::office::writeLetter(root + "/program/kort.docx", few, &error)) << error;
  Press('H', 7, [this] { END.MAL_HANDLING = root + "/program/kort.docx"; });
  Finish();
  auto items = readBookmarks(tav::os::nativePath(*named));
  EXPECT_EQ(items["Kontr_part"], "Bygg & Betong AS");
  EXPECT_EQ(items["BELOP"], "    125.000 kr");  // bookmark names without case
  // The other 21 items have no bookmark in this template: they are passed over without a message
  // and add nothing to the letter.
  EXPECT_EQ(items.size(), 2u);
}

}  // namespace
}  // namespace reports_testing
