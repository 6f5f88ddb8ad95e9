/*
 * Checks that the settings travel correctly between the shared globals and two INI files, one per
 * user and one per data set. The tests put keys in the files, call LoadInnstillinger and look at
 * the globals, or set the globals, call SaveInnstillinger and read the files back. Which data-set
 * file is used depends on the data set in force, so that has to be in place before a load or save.
 * KunEgne stands apart, as it is kept per thread.
 */
#include <thread>

#include "dictionary/shared.h"
#include "fixture.h"
#include "platform/ini/ini.h"
#include "platform/os/printer.h"
#include "shell/settings.h"

using namespace tav::dict;
using namespace tav::shell;
using tav::ini::GetIni;
using tav::ini::PutIni;
using shelltest::ShellTest;
namespace fs = std::filesystem;

namespace {

// Fixes the printer name and the data set, so the defaults do not depend on the machine. The
// printer provider outlives a test and is therefore emptied again in TearDown, before the base
// class clears up.
class SettingsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    tav::os::setCurrentPrinterProvider([] { return std::string("Kontorskriver"); });
    UseDataSet("Hoved");
  }
  void TearDown() override {
    tav::os::setCurrentPrinterProvider({});
    ShellTest::TearDown();
  }
};

}  // namespace

TEST_F(SettingsTest, MissingFilesLoadTheDefaults) {
  LoadInnstillinger();
  EXPECT_EQ(GLO_SATS_MVA.load(), 25.0);
  EXPECT_EQ(GLO_KTO_MVA_INN.clip(), "95");
  EXPECT_EQ(GLO_KTO_MVA_UT.clip(), "96");
  EXPECT_EQ(GLO_SATS_INV.load(), 0.0);
  EXPECT_EQ(GLO_KTO_INV.clip(), "");
  EXPECT_EQ(GLO_VARSLINGSFRIST.load(), 0);
  EXPECT_EQ(GLO_SKILLETEGN.clip(), ";");
  EXPECT_EQ(GLO_PRINTERDEVICE.clip(), "Kontorskriver");
  EXPECT_EQ(GLO_PRINTERDEVICE_ANVISNING.clip(), "Kontorskriver");
  EXPECT_EQ(GLO_PRINTERDEVICE_ETIKETT.clip(), "Kontorskriver");
  EXPECT_EQ(GLO_OPPDRAG_NR.clip(), "");
  // A new user makes workbooks and letters; a stored 0 still turns them off.
  EXPECT_EQ(GLO_XLSX.load(), 1);
  EXPECT_EQ(GLO_DOCX.load(), 1);
  PutIni("RAPPORT", "Xlsx", "0", userIni());
  LoadInnstillinger();
  EXPECT_EQ(GLO_XLSX.load(), 0);
  // Xlsx alone was stored, so Docx keeps its default: a default is applied key by key, not file by
  // file.
  EXPECT_EQ(GLO_DOCX.load(), 1);

  // The next save writes the defaults into the data set's own file.
  SaveInnstillinger();
  // A whole number is written without decimals: 25.0 becomes "25".
  EXPECT_EQ(GetIni("Avgift", "Sats_Mva", "", dataIni()), "25");
  EXPECT_EQ(GetIni("Avgift", "Kto_MVA_Inn", "", dataIni()), "95");
  EXPECT_EQ(GetIni("Avgift", "Kto_MVA_Ut", "", dataIni()), "96");
  EXPECT_EQ(GetIni("Avgift", "Sats_Inv", "", dataIni()), "0");
  EXPECT_EQ(GetIni("Periode", "Varslingsfrist", "", dataIni()), "0");
  EXPECT_EQ(GetIni("Fletterapport", "Skilletegn", "", userIni()), ";");
  EXPECT_EQ(GetIni("Datasett", "Datasett_navn", "", userIni()), "Hoved");
  // Each key in its own file.
  EXPECT_EQ(GetIni("Avgift", "Sats_Mva", "?", userIni()), "?");
  // "?" is the fallback passed to GetIni, so getting it back shows that the key is absent from
  // that file.
  EXPECT_EQ(GetIni("Oppdrag", "Oppdrag", "?", dataIni()), "?");
}

TEST_F(SettingsTest, ValuesAreReadAsTheirTypes) {
  struct Case {
    const char* file;  // "u" per user, "d" per data set
    const char* section;
    const char* key;
    const char* text;
  } cases[] = {
      {"d", "Avgift", "Sats_Mva", "0"},          // 0 -> 25.0
      {"d", "Periode", "Varslingsfrist", "300"},  // low byte: 44
      {"u", "Oppdrag", "IkkeAvsluttet", "ja"},    // no number: 0
      {"u", "Brytere", "AutoNyFaktura", "1"},
      {"u", "Oppdrag", "Oppdrag", "24001001-LANG"},  // cut to 8
      {"d", "Avgift", "Sats_Inv", "5.5"},
      {"d", "Avgift", "Kto_Inv", "2710"},
      {"u", "Fletterapport", "Skilletegn", ""},
      {"u", "RAPPORT", "PrinterDevice", "Laser 2"},
  };
  for (const Case& c : cases) PutIni(c.section, c.key, c.text, c.file[0] == 'u' ? userIni() : dataIni());
  LoadInnstillinger();
  EXPECT_EQ(GLO_SATS_MVA.load(), 25.0);
  EXPECT_EQ(GLO_VARSLINGSFRIST.load(), 44);
  EXPECT_EQ(GLO_IKKEAVSLUTTET.load(), 0);
  EXPECT_EQ(GLO_AUTONYFAKTURA.load(), 1);
  EXPECT_EQ(GLO_OPPDRAG_NR.clip(), "24001001");
  EXPECT_EQ(GLO_SATS_INV.load(), 5.5);
  EXPECT_EQ(GLO_KTO_INV.clip(), "2710");
  EXPECT_EQ(GLO_SKILLETEGN.clip(), ";");
  EXPECT_EQ(GLO_PRINTERDEVICE.clip(), "Laser 2");
  // A name stored for PrinterDevice does not spread to this one, which keeps the current printer.
  EXPECT_EQ(GLO_PRINTERDEVICE_ETIKETT.clip(), "Kontorskriver");

  SaveInnstillinger();
  // The save writes back what was loaded, not what stood in the file: 300 is replaced by 44.
  EXPECT_EQ(GetIni("Periode", "Varslingsfrist", "", dataIni()), "44");
  EXPECT_EQ(GetIni("Fletterapport", "Skilletegn", "", userIni()), ";");
}

TEST_F(SettingsTest, EveryKeyRoundTrips) {
  GLO_OPPDRAG_NR = "24017002";
  GLO_IKKEAVSLUTTET = 1;
  GLO_KUNEGNE = 1;
  GLO_AUTONYKONTRAKT = 1;
  GLO_AUTONYFAKTURA = 1;
  GLO_XLSX = 1;
  GLO_WORDFILE = "/usr/bin/lowriter";
  GLO_DOCX = 1;
  GLO_REGNEARKFILE = "/usr/bin/localc";
  GLO_PRINTERDEVICE = "A";
  GLO_PRINTERDEVICE_ANVISNING = "B";
  GLO_PRINTERDEVICE_ETIKETT = "C";
  // Gives the three slots different values, so that a mixed-up index shows: slot 0 gets 1, "Type 1
  // æøå" and "PRO:TYPE = 1".
  for (int i = 0; i < 3; ++i) {
    GLO_PROSJEKTTYPE[i] = i + 1;
    GLO_PROSJEKTBESKRIVELSE[i] = "Type " + std::to_string(i + 1) + " æøå";
    Glo_Prosjektfilter[i] = "PRO:TYPE = " + std::to_string(i + 1);
  }
  GLO_FILNAVN = "/home/u/flett.txt";
  GLO_SKILLETEGN = ",";
  GLO_POSTERINGSANVRAPPORT = "Posteringsanvisning";
  GLO_CWPRINTFILE = "/opt/rw/print";
  GLO_CWRWFILE = "/opt/rw/design";
  GLO_STANDARDRAPPORTFILE = "/opt/rw/std.lib";
  GLO_SATS_MVA = 15.5;
  GLO_KTO_MVA_INN = "2700";
  GLO_KTO_MVA_UT = "2701";
  GLO_SATS_INV = 0.1;
  GLO_KTO_INV = "2710";
  GLO_VARSLINGSFRIST = 14;
  SaveInnstillinger();

  // Forgets the values set above, so those checked below have to come from the files. GLO_TEMPPATH
  // is put back by hand before the load.
  shelltest::ResetGlobals();
  GLO_TEMPPATH = temp;
  LoadInnstillinger();
  EXPECT_EQ(GLO_OPPDRAG_NR.clip(), "24017002");
  for (auto* b : {&GLO_IKKEAVSLUTTET, &GLO_AUTONYKONTRAKT, &GLO_AUTONYFAKTURA, &GLO_XLSX, &GLO_DOCX})
    EXPECT_EQ(b->load(), 1);
  EXPECT_EQ(GLO_KUNEGNE, 1);
  EXPECT_EQ(GLO_WORDFILE.clip(), "/usr/bin/lowriter");
  EXPECT_EQ(GLO_REGNEARKFILE.clip(), "/usr/bin/localc");
  EXPECT_EQ(GLO_PRINTERDEVICE.clip(), "A");
  EXPECT_EQ(GLO_PRINTERDEVICE_ANVISNING.clip(), "B");
  EXPECT_EQ(GLO_PRINTERDEVICE_ETIKETT.clip(), "C");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GLO_PROSJEKTTYPE[i].load(), i + 1);
    EXPECT_EQ(GLO_PROSJEKTBESKRIVELSE[i].clip(), "Type " + std::to_string(i + 1) + " æøå");
    EXPECT_EQ(Glo_Prosjektfilter[i].clip(), "PRO:TYPE = " + std::to_string(i + 1));
  }
  EXPECT_EQ(GLO_FILNAVN.get().str(), "/home/u/flett.txt");
  EXPECT_EQ(GLO_SKILLETEGN.clip(), ",");
  EXPECT_EQ(GLO_POSTERINGSANVRAPPORT.clip(), "Posteringsanvisning");
  EXPECT_EQ(GLO_CWPRINTFILE.clip(), "/opt/rw/print");
  EXPECT_EQ(GLO_CWRWFILE.clip(), "/opt/rw/design");
  EXPECT_EQ(GLO_STANDARDRAPPORTFILE.clip(), "/opt/rw/std.lib");
  EXPECT_EQ(GLO_SATS_MVA.load(), 15.5);
  EXPECT_EQ(GLO_KTO_MVA_INN.clip(), "2700");
  EXPECT_EQ(GLO_KTO_MVA_UT.clip(), "2701");
  // 0.1 has no exact binary form, yet it is compared exactly: the saved text must read back as the
  // very same double.
  EXPECT_EQ(GLO_SATS_INV.load(), 0.1);
  EXPECT_EQ(GLO_KTO_INV.clip(), "2710");
  EXPECT_EQ(GLO_VARSLINGSFRIST.load(), 14);
}

// The worker's load sets its own copy to 1 while this thread's stays 0; join() makes sure the load
// is over before that is checked.
TEST_F(SettingsTest, KunEgneIsTheRunningThreadsCopy) {
  PutIni("Oppdrag", "KunEgne", "1", userIni());
  std::thread([] {
    LoadInnstillinger();
    EXPECT_EQ(GLO_KUNEGNE, 1);
  }).join();
  EXPECT_EQ(GLO_KUNEGNE, 0);

  // A save writes the saving thread's copy.
  GLO_KUNEGNE = 0;
  std::thread([] {
    GLO_KUNEGNE = 1;
    SaveInnstillinger();
  }).join();
  EXPECT_EQ(GetIni("Oppdrag", "KunEgne", "", userIni()), "1");
  // Both threads write the same key, so the last save wins and this thread's 0 replaces the
  // worker's 1.
  SaveInnstillinger();
  EXPECT_EQ(GetIni("Oppdrag", "KunEgne", "", userIni()), "0");
}

TEST_F(SettingsTest, TheDataSetInTheSharedRecordPicksItsFile) {
  fs::create_directories(data + "2");
  PutIni("Avgift", "Kto_MVA_Inn", "2711", data + "2/Tavrik.ini");
  DAT.DATAKATALOG = data + "2";
  // Puts the new directory in force before the load; the save then follows it too, and the first
  // directory gets no file.
  tav::dict::PutDatasettInForce();
  LoadInnstillinger();
  EXPECT_EQ(GLO_KTO_MVA_INN.clip(), "2711");
  GLO_KTO_MVA_INN = "2712";
  SaveInnstillinger();
  EXPECT_EQ(GetIni("Avgift", "Kto_MVA_Inn", "", data + "2/Tavrik.ini"), "2712");
  EXPECT_FALSE(fs::exists(dataIni()));
}

// The data directory does not exist. The save must neither create it nor put the data-set keys in
// the user's file instead, while the per-user half is still written.
TEST_F(SettingsTest, AnUnwritableDirectoryIsPassedOverSilently) {
  DAT.DATAKATALOG = data + "/finnes-ikke";
  tav::dict::PutDatasettInForce();
  LoadInnstillinger();
  SaveInnstillinger();
  EXPECT_FALSE(fs::exists(data + "/finnes-ikke"));
  EXPECT_EQ(GetIni("Avgift", "Sats_Mva", "", userIni()), "");
  EXPECT_EQ(GetIni("Datasett", "Datasett_navn", "", userIni()), "Hoved");
}
