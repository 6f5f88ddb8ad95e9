// Running a catalogue report: the report writer's INI file byte for byte,
// the print program's argument list, and the internal reports by name.
#include <filesystem>
#include <fstream>

#include "framework/fixture.h"
#include "framework/procedures.h"
#include "platform/ini/ini.h"
#include "platform/os/paths.h"
#include "platform/os/program.h"
#include "reports/run_rapport.h"
#include "shell/settings.h"
#include "wait_until.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace rp = tav::reports;

// Fills the text with blanks to n characters: "BUDSJETT1" has 9, so Pad(..., 50) adds 41. The text
// must not be longer than n, because the unsigned difference would wrap to a huge count.
std::string Pad(std::string s, size_t n) { return s + std::string(n - s.size(), ' '); }

// Sets up every global, setting and record that a run reads, so that the INI file can be predicted
// to the byte. The print program is never started; the recording service only notes what was asked
// for.
class RunRapportTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    tmp = root + "/tmp";
    // The directory has to be there before a run: a report that cannot write its INI file stops at
    // a message instead of going on to the print program.
    std::filesystem::create_directories(tmp);
    GLO_TEMPPATH = tmp;
    GLO_STANDARDRAPPORTFILE = "C:\\Rapporter\\Standard.txr";
    GLO_CWPRINTFILE = "/opt/rw/cwprint";
    GLO_PRINTERDEVICE = "Kontorskriver";
    GLO_KOPIER = 1;
    THR_KONTR_P_NR = "";
    THR_FRAKONTO = "";
    THR_TILKONTO = "";
    tav::os::setProgramService(&programs);
    Open(SBH);
    SBH.clear();
    SBH.IDENT = "VEVOZU";
    SBH.AVDELING = "Byggavdelingen";
    SBH.add();
    SBH.clear();  // the shared buffer: a report must not move it
    SBH.IDENT = "ANNEN";
    AddPostAdr("0150", "OSLO");
    // Organisasjon comes back in the file as Rpt:User. Postnr is looked up among the postal
    // addresses, so 0150 gives Rpt:User_Postadresse="OSLO" through the record added just above.
    tav::ini::PutIni("RAPPORT", "Organisasjon", "Byggeetaten Øst", tav::shell::DataSetIniPath());
    tav::ini::PutIni("RAPPORT", "Postnr", "0150", tav::shell::DataSetIniPath());
  }
  void TearDown() override {
    // The service is a member of this fixture, so the global pointer to it is taken back before
    // the fixture is destroyed.
    tav::os::setProgramService(nullptr);
    WindowTest::TearDown();
  }

  std::string IniPath() const { return tmp + "/Tavrikrp.ini"; }
  // Binary mode keeps CR LF as two characters, which the comparisons need. A file that does not
  // exist reads as an empty string.
  std::string IniBytes() const {
    std::ifstream in(IniPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs the report in `setup`'s RAP on a thread of its own and waits for it.
  void Run(std::function<void()> setup) {
    // RAP is cleared and filled inside the started thread, just before the call, so that the
    // report finds the record its own thread has set up.
    auto id = tav::START([setup] {
      RAP.clear();
      setup();
      rp::RunRapport();
    });
    // The wait has a limit, so a report held up by an unexpected message fails the test instead of
    // hanging it. The ASSERT leaves only Run; the calling test goes on with its own checks.
    ASSERT_TRUE(tav::thread::join(id, tav::testing::kGiveUp));
  }

  std::string tmp;
  tav::os::RecordingProgramService programs;
};

// The file as the report writer expects it; written out here by hand.
std::string Expected(const std::string& library, const std::string& report, const std::string& copies,
                     const std::string& variables, const std::string& root) {
  // Each directory ends in a backslash although root is written with forward slashes. The wildcard
  // lines send tables to data, and the lines after them name the single tables kept in oppdrag or
  // felles.
  const std::string d = root + "/data\\", a = root + "/oppdrag\\", f = root + "/felles\\";
  return "[Run]\r\nLIBRARY=" + library + "\r\nREPORT=" + report + "\r\nCOPIES=" + copies + "\r\n" +
         "[Variables]\r\n" + variables + "[Paths]\r\n*.TPS=" + d + "\r\n*.dbf=" + d + "\r\nOppdrag.tps=" + a +
         "\r\nProsjekt.tps=" + a + "\r\nOppdr_a.tps=" + a + "\r\nLeverand.tps=" + f + "\r\nPostAdr.tps=" + f +
         "\r\nKonto_Pl.tps=" + f + "\r\nAvdeling.tps=" + f + "\r\nSeksjon.tps=" + f + "\r\nI_Type.tps=" + f +
         "\r\nForbind.tps=" + f + "\r\nKonto_gruppe.tps=" + f + "\r\n";
}

TEST_F(RunRapportTest, TheIniFileIsWrittenByteForByte) {
  struct Case {
    const char* name;
    std::string library, filter, fra, til, ident;
    int copies;
    std::string wantLibrary, wantVariables;
  };
  // A hex escape takes in every hex digit that follows it. It ends here because "s" is not one; a
  // text going on with a digit or a to f would need the literal split.
  const std::string org = "\"Byggeetaten \xD8st\"";  // Ø as one byte of the code page
  // The first case shows the fallbacks: a blank library becomes the standard report file, and a
  // blank filter is written as a bare 1 without quotes. The second has its own library and a
  // quoted filter, and an officer without a record, which leaves Avdeling empty. Account numbers
  // are filled to ten characters inside the quotes, even when blank.
  const std::vector<Case> cases = {
      {"blank library, blank filter, account range",
       "", "", "3000", "3999", "VEVOZU", 2,
       Pad("C:\\Rapporter\\Standard.txr", 200),
       "Rpt:Oppdrag_Nr=\"24001001\"\r\nRpt:Til_Oppdrag_Nr=\"24001009\"\r\nRpt:Kontr_P_Nr=\"\"\r\n"
       "Rpt:Kontrakt_Nr=\"12\"\r\nRpt:Kode_Gruppetype=\"ENT\"\r\nRpt:FraKonto=\"3000      \"\r\n"
       "Rpt:TilKonto=\"3999      \"\r\nRpt:User=" + org + "\r\nRpt:Avdeling=\"Byggavdelingen\"\r\n"
       "Rpt:User_Postadresse=\"OSLO\"\r\nRpt:Filter=1\r\n"},
      {"own library, filter, unknown officer",
       "D:\\Egne.txr", "Pro:Oppdrag_Nr = '2'", "", "", "UKJENT", 1,
       Pad("D:\\Egne.txr", 200),
       "Rpt:Oppdrag_Nr=\"24001001\"\r\nRpt:Til_Oppdrag_Nr=\"24001009\"\r\nRpt:Kontr_P_Nr=\"\"\r\n"
       "Rpt:Kontrakt_Nr=\"12\"\r\nRpt:Kode_Gruppetype=\"ENT\"\r\nRpt:FraKonto=\"          \"\r\n"
       "Rpt:TilKonto=\"          \"\r\nRpt:User=" + org + "\r\nRpt:Avdeling=\"\"\r\n"
       "Rpt:User_Postadresse=\"OSLO\"\r\nRpt:Filter=\"Pro:Oppdrag_Nr = '2'\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has to start without a file, since a run keeps unknown keys and the order of those
    // already there.
    std::filesystem::remove(IniPath());
    Glo_Ident = c.ident;
    THR_FRAKONTO = c.fra;
    THR_TILKONTO = c.til;
    GLO_KOPIER = c.copies;
    Run([&c] {
      Thr_Oppdrag_Nr = "24001001";
      THR_OPPDRAG_NR2 = "24001009";
      THR_KONTRAKT_NR = "12";
      THR_KODE_GRUPPETYPE = "ENT";
      RAP.RAPPORT = "Budsjettoversikt";
      RAP.RAPPFILE = c.library;
      RAP.FILTER = c.filter;
      RAP.RAPPORTNAVN = "BUDSJETT1";
    });
    EXPECT_EQ(IniBytes(), Expected(c.wantLibrary, Pad("BUDSJETT1", 50), std::to_string(c.copies),
                                   c.wantVariables, root));
  }
  // The buffer every thread shares is left as it was.
  EXPECT_EQ(SBH.IDENT.clip(), "ANNEN");
}

TEST_F(RunRapportTest, ASecondRunReplacesKeysInPlaceAndKeepsTheVoucherNumber) {
  {
    // The old file holds a key that the report does not write, Rpt:Bilag_Nr, placed ahead of one
    // that it does. It has no [Paths] section.
    std::ofstream out(IniPath(), std::ios::binary);
    out << "[Run]\r\nLIBRARY=old\r\nREPORT=old\r\nCOPIES=9\r\n[Variables]\r\nRpt:Bilag_Nr=\"1234\"\r\n"
           "Rpt:Oppdrag_Nr=\"11111111\"\r\n";
  }
  Run([] {
    Thr_Oppdrag_Nr = "24001001";
    RAP.RAPPORTNAVN = "R1";
  });
  Run([] {
    Thr_Oppdrag_Nr = "24001002";
    RAP.RAPPORTNAVN = "R2";
  });
  const std::string ini = IniBytes();
  // Position 0 means that the file begins with this text. The voucher line keeps its place, the
  // project number is replaced where it stood, and Rpt:Til_Oppdrag_Nr, new to the file, comes
  // after the old keys.
  EXPECT_EQ(ini.find("[Run]\r\nLIBRARY=" + Pad("C:\\Rapporter\\Standard.txr", 200) + "\r\nREPORT=" + Pad("R2", 50) +
                     "\r\nCOPIES=1\r\n[Variables]\r\nRpt:Bilag_Nr=\"1234\"\r\nRpt:Oppdrag_Nr=\"24001002\"\r\n"
                     "Rpt:Til_Oppdrag_Nr=\"\"\r\n"),
            0u)
      << ini;
  EXPECT_EQ(ini.find("24001001"), std::string::npos);
  // The search starts at position 1 to pass the section at the top; a second [Run] would mean that
  // a run had appended instead of replacing.
  EXPECT_EQ(ini.find("[Run]", 1), std::string::npos);
}

TEST_F(RunRapportTest, ThePrintProgramGetsItsArgumentsAndTheCallersPrinter) {
  GLO_PRINTERDEVICE = "Etikettskriver";  // the label printer, put there by the caller
  GLO_KOPIER = 3;
  Run([] { RAP.RAPPORTNAVN = "ETIKETT"; });
  auto req = programs.requests();
  ASSERT_EQ(req.size(), 1u);
  // The INI name is joined with a backslash here, while IniPath uses a slash for the same file.
  // Each argument is one element, with its switch and value together.
  EXPECT_EQ(req[0].argv, (std::vector<std::string>{"/opt/rw/cwprint", "/I" + tmp + "\\Tavrikrp.ini",
                                                    "/DEtikettskriver", "/W"}));
  EXPECT_FALSE(req[0].waitForExit);
  EXPECT_EQ(GLO_PRINTERDEVICE.get().clip(), "Etikettskriver");
  EXPECT_NE(IniBytes().find("COPIES=3\r\n"), std::string::npos);
}

TEST_F(RunRapportTest, NoPrintProgramOrOneThatCannotStartIsSaid) {
  GLO_CWPRINTFILE = "";
  // Started directly and not through Run, which would wait for the thread before the message could
  // be answered.
  tav::START([] { RAP.clear(); RAP.RAPPORTNAVN = "R"; rp::RunRapport(); });
  Answer("Utskriftsprogrammet for rapportgeneratoren er ikke angitt.|Velg det under Innstillinger i rapportkatalogen.",
         ui::Button::Ok);
  EXPECT_TRUE(programs.requests().empty());

  GLO_CWPRINTFILE = "/opt/rw/cwprint";
  // The service now refuses to start the program, so the second message comes from the failed
  // start and not from a missing setting.
  programs.fail("No such file");
  tav::START([] { RAP.clear(); RAP.RAPPORTNAVN = "R"; rp::RunRapport(); });
  Answer("Kan ikke starte /opt/rw/cwprint", ui::Button::Ok);
}

TEST_F(RunRapportTest, AnIniFileThatCannotBeWrittenIsSaid) {
  GLO_TEMPPATH = root + "/finnes-ikke";
  tav::START([] { RAP.clear(); RAP.RAPPORTNAVN = "R"; rp::RunRapport(); });
  Answer("Kan ikke skrive " + root + "/finnes-ikke\\Tavrikrp.ini", ui::Button::Ok);
  // Without its INI file the print program has nothing to go by, so it must not be asked for at
  // all.
  EXPECT_TRUE(programs.requests().empty());
}

TEST_F(RunRapportTest, InternalReportsAreCalledByNameInAnyCase) {
  // The names vary in case, and one ends in a blank, which must not matter. RAPPORT13 has no
  // procedure, and running it must call nothing.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"fletterapport", "ExportFlettefil"},
      {"Rapport01", "ReportTertial"},
      {"RAPPORT02", "ReportOkonomi"},
      {"rapport03", "ReportOkonomiKontogruppe"},
      {"rapport031", "ReportOkonomiKontogruppeEnkel"},
      {"RAPPORT04 ", "ExportMSProject"},
      {"rapport05", "ExportProsjektrapport"},
      {"rapport06", "ReportEndringer"},
      {"RaPpOrT07", "ExportOkonomi"},
      {"rapport08", "ExportFakturaoversikt1"},
      {"rapport09", "ExportFakturaoversikt2"},
      {"rapport10", "ReportOkonomiPeriodeKontogruppe"},
      {"rapport11", "ExportBudsjettPerioder"},
      {"rapport12", "ReportOkonomiPeriode"},
      {"RAPPORT13", ""},
  };
  // The registered procedures share ownership of the list and its lock, as they are called on the
  // report's thread and are held outside this test.
  auto called = std::make_shared<std::vector<std::string>>();
  auto mutex = std::make_shared<std::mutex>();
  for (const auto& [name, proc] : table)
    if (!proc.empty())
      fw::RegisterProcedure(proc, [called, mutex, p = proc, dir = root] {
        std::lock_guard g(*mutex);
        called->push_back(p);
        std::filesystem::current_path(dir);  // a report may move the current directory
      });
  for (const auto& [name, proc] : table) {
    SCOPED_TRACE(name);
    // Starting in tmp gives the later check its force: the run must end in the program directory,
    // not merely return to where it began. This holds for RAPPORT13 too, where no procedure runs.
    std::filesystem::current_path(tmp);
    called->clear();
    Run([n = name] {
      RAP.INTERN = 1;
      RAP.RAPPORTNAVN = n;
    });
    EXPECT_EQ(*called, proc.empty() ? std::vector<std::string>{} : std::vector<std::string>{proc});
    EXPECT_EQ(tav::os::currentDirectory(), root + "/program");
  }
  // Replaces the recorders with empty functions, so that they do not stay registered after this
  // test.
  for (const auto& [name, proc] : table)
    if (!proc.empty()) fw::RegisterProcedure(proc, {});
  EXPECT_TRUE(programs.requests().empty());
}

}  // namespace
}  // namespace fwtest
