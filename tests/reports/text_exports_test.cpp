// The merge file and the schedule file, byte for byte as their readers
// take them: Windows-1252, CR LF, their separators and quoting.
#include <fstream>

#include "dictionary/shared.h"
#include "platform/os/paths.h"
#include "reports/export_fixture.h"
#include "reports/text_exports.h"

namespace reports_testing {
namespace {

using tav::reports::ExportFlettefil;
using tav::reports::ExportMSProject;

// The name goes through nativePath because the schedule file's default name contains a backslash.
// Binary mode keeps CR LF and the Windows-1252 bytes as written; a file that is missing reads as
// an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(tav::os::nativePath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TextExportTest : public ExportTest {
 protected:
  // Both exports work on this one project. Dates are given as month, day, year, so the planning
  // start is 1 March and the end 31 December 2024. The quotes in the comment are there to show the
  // doubling in the schedule file's notes.
  void SetUp() override {
    ExportTest::SetUp();
    GLO_SKILLETEGN = ";";
    GLO_FILNAVN = root + "/dok/flett.txt";
    Project("24006001", "Skolen", "Tilbygg");
    PRO.PROSJEKTLEDER = "VEVOZU";
    PRO.PLANLEGGING_STARTER = tav::Date(3, 1, 2024);
    PRO.GJENNOMF_AVSLUTTES = tav::Date(12, 31, 2024);
    PRO.KOMMENTAR = "Skole \"nord\"";
    Add(PRO);
  }
  // These globals outlast the test, so they are put back for the next one.
  void TearDown() override {
    GLO_FILNAVN = "";
    GLO_SKILLETEGN = ";";
    ExportTest::TearDown();
  }
  // A member holds only a group code, a number and a name. The rest of a merge line comes from the
  // participant with the same name in the project.
  static void Member(const std::string& kode, int nr, const std::string& name) {
    GRU.clear();
    GRU.OPPDRAG_NR = "24006001";
    GRU.KODE = kode;
    GRU.NUMMER = nr;
    GRU.NAVN = name;
    Add(GRU);
  }
  static void Participant(const std::string& name, const std::string& firma, const std::string& postnr,
                          const std::string& avdeling = "") {
    P_D.clear();
    P_D.OPPDRAG_NR = "24006001";
    P_D.NAVN = name;
    P_D.FUNKSJON = "Leder";
    P_D.FIRMA = firma;
    P_D.AVDELING = avdeling;
    P_D.ADRESSE = "Storgata 1";
    P_D.POSTNR = postnr;
    P_D.TELEFON = "22 00 00 00";
    P_D.LOKAL_EMAIL = "lokal@bygg.no";
    P_D.EMAIL = "post@bygg.no";
    Add(P_D);
  }
  // Gives three lines for the group STYR: one complete, one whose postcode has no place, and one
  // with nothing but a name. The member of ANDR must not appear.
  void Members() {
    AddPostAdr("0150", "OSLO");
    Member("STYR", 1, "Øystein Ås");
    Participant("Øystein Ås", "Bygg, Anlegg AS", "0150", "Avd \"Nord\"");
    Member("STYR", 2, "Kari Nordmann");
    Participant("Kari Nordmann", "Kari AS", "9999");  // no such postcode
    Member("STYR", 3, "Ukjent");                      // no participant
    Member("ANDR", 1, "Annen gruppe");
  }
  // The merge window on a thread of its own, as RunRapport starts it.
  Win OpenMerge() {
    // The project and group are set inside the new thread, where the export reads them. OpenMerge
    // returns as soon as the window is up, with the export still running, so the caller must
    // answer the window and then call Finish.
    thread = tav::START([] {
      Thr_Oppdrag_Nr = "24006001";
      THR_KODE_GRUPPETYPE = "STYR";
      ExportFlettefil();
    });
    return drv->waitWindow("Lager flettefile");
  }
  Win OpenSchedule() {
    thread = tav::START([] {
      Thr_Oppdrag_Nr = "24006001";
      ExportMSProject();
    });
    return drv->waitWindow("Angi filnavn");
  }
};

TEST_F(TextExportTest, MergeFileWithEachSeparator) {
  Members();
  const std::string head[] = {"Navn", "Funksjon", "Firma", "Avdeling", "Adresse", "Postadresse", "Telefon",
                              "Mobiltelefon", "Telefaks", "Email"};
  // A field is quoted when it contains the separator or a quote, and inner quotes are doubled.
  // "Bygg, Anlegg AS" is therefore quoted only in the comma case, but the department in all of
  // them. The postal address is postcode, blank, place, so an unknown postcode gives "9999 " and
  // an unknown participant a lone blank. A blank separator writes nothing between the fields.
  struct Case {
    std::string sep;
    std::string file;
  } cases[] = {
      {";",
       "Navn;Funksjon;Firma;Avdeling;Adresse;Postadresse;Telefon;Mobiltelefon;Telefaks;Email\r\n"
       "\xD8ystein \xC5s;Leder;Bygg, Anlegg AS;\"Avd \"\"Nord\"\"\";Storgata 1;0150 OSLO;22 00 00 00;;;post@bygg.no\r\n"
       "Kari Nordmann;Leder;Kari AS;;Storgata 1;9999 ;22 00 00 00;;;post@bygg.no\r\n"
       "Ukjent;;;;; ;;;;\r\n"},
      {",",
       "Navn,Funksjon,Firma,Avdeling,Adresse,Postadresse,Telefon,Mobiltelefon,Telefaks,Email\r\n"
       "\xD8ystein \xC5s,Leder,\"Bygg, Anlegg AS\",\"Avd \"\"Nord\"\"\",Storgata 1,0150 OSLO,22 00 00 00,,,post@bygg.no\r\n"
       "Kari Nordmann,Leder,Kari AS,,Storgata 1,9999 ,22 00 00 00,,,post@bygg.no\r\n"
       "Ukjent,,,,, ,,,,\r\n"},
      {":",
       "Navn:Funksjon:Firma:Avdeling:Adresse:Postadresse:Telefon:Mobiltelefon:Telefaks:Email\r\n"
       "\xD8ystein \xC5s:Leder:Bygg, Anlegg AS:\"Avd \"\"Nord\"\"\":Storgata 1:0150 OSLO:22 00 00 00:::post@bygg.no\r\n"
       "Kari Nordmann:Leder:Kari AS::Storgata 1:9999 :22 00 00 00:::post@bygg.no\r\n"
       "Ukjent::::: ::::\r\n"},
      {" ",
       "NavnFunksjonFirmaAvdelingAdressePostadresseTelefonMobiltelefonTelefaksEmail\r\n"
       "\xD8ystein \xC5sLederBygg, Anlegg AS\"Avd \"\"Nord\"\"\"Storgata 10150 OSLO22 00 00 00post@bygg.no\r\n"
       "Kari NordmannLederKari ASStorgata 19999 22 00 00 00post@bygg.no\r\n"
       "Ukjent \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("separator '" + c.sep + "'");
    GLO_SKILLETEGN = c.sep;
    // A file left by the case before would bring up the overwrite question, and the export would
    // wait for an answer that this loop does not give.
    std::filesystem::remove(root + "/dok/flett.txt");
    Win w = OpenMerge();
    drv->press(w, "OK");
    Finish();
    EXPECT_EQ(ReadBytes(root + "/dok/flett.txt"), c.file);
  }
  EXPECT_TRUE(Opened().empty());  // the merge file is not opened
}

TEST_F(TextExportTest, MergeFileNameOverwriteAndFailure) {
  // No members: the header line only; the name chosen through the dialog.
  Win w = OpenMerge();
  drv->press(w, "VELGFIL");
  ui::Request d = drv->waitDialog();
  EXPECT_EQ(d.title, "Velg en file");
  EXPECT_EQ(d.path, root + "/dok/flett.txt");
  drv->answerDialog(d, root + "/dok/ny.txt");
  // The answer from the file dialog lands in the window's own field, and the export takes it from
  // there when OK is pressed.
  EXPECT_EQ(drv->value(w, "GLO_FILNAVN"), root + "/dok/ny.txt");
  drv->set(w, "GLO_SKILLETEGN", ",");
  drv->press(w, "OK");
  Finish();
  // The chosen name stays in the global after the window closes, so the next window opened below
  // starts with it.
  EXPECT_EQ(GLO_FILNAVN.get().clip(), root + "/dok/ny.txt");
  EXPECT_EQ(ReadBytes(root + "/dok/ny.txt"),
            "Navn,Funksjon,Firma,Avdeling,Adresse,Postadresse,Telefon,Mobiltelefon,Telefaks,Email\r\n");
  // An existing file is replaced only on Yes.
  std::ofstream(root + "/dok/ny.txt", std::ios::binary) << "old";
  w = OpenMerge();
  drv->press(w, "OK");
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.text, "Fila finnes fra før! Skal den overskrives?");
  EXPECT_EQ(m.title, "Advarsel");
  // No is the default, so confirming the question without thinking leaves the old file alone.
  EXPECT_EQ(m.defaultButton, ui::Button::No);
  drv->answer(m, ui::Button::No);
  Finish();
  EXPECT_EQ(ReadBytes(root + "/dok/ny.txt"), "old");
  // A file that cannot be made is reported.
  GLO_FILNAVN = root + "/mangler/flett.txt";
  // The directory in this name does not exist, so there is no file to ask about and the first
  // message is the failure itself.
  w = OpenMerge();
  drv->press(w, "OK");
  m = drv->waitMessage();
  EXPECT_EQ(m.text, "Kan ikke opprette fila " + root + "/mangler/flett.txt");
  drv->answer(m, ui::Button::Ok);
  Finish();
}

TEST_F(TextExportTest, ScheduleFileOfPhasesAndTheirContracts) {
  SBH.clear();
  SBH.IDENT = "VEVOZU";
  SBH.NAVN = "Vera Vozu";
  Add(SBH);
  SBH.clear();  // the shared buffer: the export must leave it alone
  SBH.NAVN = "someone else's";
  // Fills one phase of the project. FASE_NR is the link that a contract's own FASE_NR refers to.
  auto phase = [](const std::string& nr, const std::string& text, int32_t start, int32_t end, const std::string& milepel) {
    FRA.clear();
    FRA.OPPDRAG_NR = "24006001";
    FRA.FASE_NR = nr;
    FRA.BESKRIVELSE = text;
    FRA.START = start;
    FRA.SLUTT = end;
    FRA.MILEPEL = milepel;
    FRA.ANSVARLIG = "Ola";
    Add(FRA);
  };
  // Phase 1 lasts 10 days in the file, the end date less the start date. Phase 2 starts and ends
  // on the same day, so its duration and deadline are left blank.
  phase("1", "Grunnarbeid", tav::Date(3, 1, 2024), tav::Date(3, 11, 2024), "");
  phase("2", "Overlevering", tav::Date(12, 1, 2024), tav::Date(12, 1, 2024), "Ja");
  K_P.clear();
  K_P.OPPDRAG_NR = "24006001";
  K_P.KONTR_P_NR = "P1";
  K_P.KONTR_PART = "Graveren AS";
  K_P.KONTAKTPERSON = "Per";
  Add(K_P);
  // Only contract 1 is given a party; the others have a blank party number.
  auto contract = [](int nr, const std::string& fase, int32_t start, int32_t frist, int32_t overtatt, double sum,
                     double fakturert) {
    KON.clear();
    KON.OPPDRAG_NR = "24006001";
    KON.KONTRAKT_NR = nr;
    KON.FASE_NR = fase;
    KON.TEKST = "Kontrakt " + std::to_string(nr);
    KON.KONTR_P_NR = nr == 1 ? "P1" : "";
    KON.STARTER = start;
    KON.FRIST = frist;
    KON.OVERTATT = overtatt;
    KON.SUM = sum;
    KON.FAKTURERT = fakturert;
    Add(KON);
  };
  // The takeover on 11 March sets the end, while the 15 March deadline goes in its own column.
  // Both end days count for a contract: 11 - 1 + 1 = 11 days, against 10 for the phase with the
  // same dates. Invoiced 333.3 of 1000 is written as 33 percent.
  contract(1, "1", tav::Date(3, 1, 2024), tav::Date(3, 15, 2024), tav::Date(3, 11, 2024), 1000, 333.3);
  // With no takeover and the deadline passed, the contract runs until today. A sum of 0 gives 0
  // percent although 50 is invoiced, since there is nothing to divide by.
  contract(2, "1", tav::Date(1, 1, 2020), tav::Date(2, 1, 2020), 0, 0, 50);  // deadline passed, no sum
  contract(3, "9", tav::Date(1, 1, 2024), 0, 0, 10, 1);                      // no such phase
  GLO_FILNAVN = "C:\\Flett\\flettefil.txt";

  Win w = OpenSchedule();
  // The suggested name is built from the document directory and a fixed file name, not from the
  // merge file's name set above.
  const std::string name = root + "/dok\\Tavrik2MSProj.txt";
  EXPECT_EQ(drv->value(w, "LOC_FILNAVN"), name);
  drv->press(w, "OK");
  Finish();
  const int32_t today = tav::Today();
  const std::string todayText = tav::formatPicture("@d05.", today);
  // Counted as for contract 1, with both the first day and today included.
  const std::string days2 = std::to_string(today - tav::Date(1, 1, 2020) + 1);
  // Fields are separated by tabs and all are quoted, the empty ones too. The first column counts
  // the lines through, while the second numbers phases 1, 2 and their contracts 1.1, 1.2; the
  // third is the level. Each phase is followed by its contracts. Contract 2 has no party, so its
  // name begins with " - ", and contract 3 is left out because phase 9 does not exist.
  const std::string expected =
      "\"ID\"\t\"WBS\"\t\"Disposisjonsniv\xE5\"\t\"Navn\"\t\"Varighet\"\t\"Start\"\t\"Slutt\"\t\"Tidsfrist\"\t"
      "\"% fullf\xF8rt\"\t\"Navn_p\xE5_ressurser\"\t\"Kontaktperson\"\t\"Milep\xE6l\"\t\"Betingelsestype\"\t"
      "\"Betingelsesdato\"\t\"Notater\"\r\n"
      "\"1\"\t\"0\"\t\"1\"\t\"24006001-Skolen-Tilbygg\"\t\"\"\t\"01.03.24\"\t\"\"\t\"31.12.24\"\t\"\"\t\"\"\t"
      "\"Vera Vozu\"\t\"\"\t\"S\xE5 snart som mulig\"\t\"\"\t\"Skole \"\"nord\"\"\"\r\n"
      "\"2\"\t\"1\"\t\"2\"\t\"Grunnarbeid\"\t\"10\"\t\"01.03.24\"\t\"11.03.24\"\t\"11.03.24\"\t\"\"\t\"\"\t"
      "\"Ola\"\t\"\"\t\"Ferdig tidligst\"\t\"\"\t\"\"\r\n"
      "\"3\"\t\"1.1\"\t\"3\"\t\"Graveren AS - Kontrakt 1\"\t\"11\"\t\"01.03.24\"\t\"11.03.24\"\t\"15.03.24\"\t"
      "\"33\"\t\"Kontrakt 1\"\t\"Per\"\t\"Nei\"\t\"Ferdig tidligst\"\t\"11.03.24\"\t\"\"\r\n"
      "\"4\"\t\"1.2\"\t\"3\"\t\" - Kontrakt 2\"\t\"" + days2 + "\"\t\"01.01.20\"\t\"" + todayText +
      "\"\t\"01.02.20\"\t\"0\"\t\"Kontrakt 2\"\t\"\"\t\"Nei\"\t\"Ferdig tidligst\"\t\"01.02.20\"\t\"\"\r\n"
      "\"5\"\t\"2\"\t\"2\"\t\"Overlevering\"\t\"\"\t\"01.12.24\"\t\"01.12.24\"\t\"\"\t\"\"\t\"\"\t"
      "\"Ola\"\t\"Ja\"\t\"Ferdig tidligst\"\t\"\"\t\"\"\r\n";
  EXPECT_EQ(ReadBytes(name), expected);
  // The merge file's name is a separate setting, and the schedule export must not overwrite it
  // with its own.
  EXPECT_EQ(GLO_FILNAVN.get().clip(), "C:\\Flett\\flettefil.txt");
  EXPECT_EQ(SBH.NAVN.clip(), "someone else's");
  EXPECT_TRUE(Opened().empty());  // the schedule file is not opened
}

TEST_F(TextExportTest, ScheduleFieldsAreCutAndTheDefaultNameComesBack) {
  PRO.OPPDRAG_NR = "24006001";
  // The stored record is read in by its key first, so that put changes only the comment and keeps
  // the other fields.
  PRO.get(PRO.PROSJEKT_KEY);
  PRO.KOMMENTAR = std::string(250, 'x') + "   ";
  PRO.put();
  OPP.OPPDRAG_NR = "24006001";
  OPP.get(OPP.OPPDRAG_KEY1);
  OPP.SAK = std::string(45, 's');
  OPP.put();
  Win w = OpenSchedule();
  // The name takes 79 characters, as typed.
  drv->set(w, "LOC_FILNAVN", std::string(100, 'n'));
  // The window cuts the entry itself, so the limit shows before OK is pressed.
  EXPECT_EQ(drv->value(w, "LOC_FILNAVN"), std::string(79, 'n'));
  drv->set(w, "LOC_FILNAVN", "");
  // Clearing the field brings the suggested name back at once, so the export is not left without a
  // file name.
  EXPECT_EQ(drv->value(w, "LOC_FILNAVN"), root + "/dok\\Tavrik2MSProj.txt");
  drv->set(w, "LOC_FILNAVN", root + "/dok/plan.txt");
  drv->press(w, "OK");
  Finish();
  const std::string file = ReadBytes(root + "/dok/plan.txt");
  // Drops the header line, so that the searches look only at the data.
  const std::string line = file.substr(file.find("\r\n") + 2);
  // "24006001-Skolen-" takes 16 characters, which leaves room for 34 of the 45 in the case name
  // before the cut at 50.
  EXPECT_NE(line.find("\"" + ("24006001-Skolen-" + std::string(45, 's')).substr(0, 50) + "\""), std::string::npos);
  // The notes are cut to 200 of the 250 characters. They are the last column, so the closing quote
  // is followed directly by CR LF.
  EXPECT_NE(line.find("\"" + std::string(200, 'x') + "\"\r\n"), std::string::npos);
  EXPECT_EQ(file.size() - file.find("\r\n") - 2, line.size());
}

// Without a document directory the window opens on the data directory, but
// an entry cleared by the user is refilled from the document directory only.
TEST_F(TextExportTest, ScheduleNameWithoutDocumentDirectory) {
  DAT.DOKUMENTFILER = "";
  DAT.DATAKATALOG = root + "/data";
  // Changes to the DAT record count only once the data set is put in force, so this has to come
  // before the window opens.
  tav::dict::PutDatasettInForce();
  Win w = OpenSchedule();
  EXPECT_EQ(drv->value(w, "LOC_FILNAVN"), root + "/data\\Tavrik2MSProj.txt");
  drv->set(w, "LOC_FILNAVN", "");
  EXPECT_EQ(drv->value(w, "LOC_FILNAVN"), "\\Tavrik2MSProj.txt");
  // Only the suggested names matter here, so the window is closed without writing a file.
  drv->press(w, "AVBRYT");
  Finish();
}

}  // namespace
}  // namespace reports_testing
