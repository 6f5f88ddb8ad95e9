// The integrity test on a data set built through the saves and then damaged
// by hand: it corrects exactly the damage, creates the missing parents, and
// logs each correction in the exact words and pictures of the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "budget/budget.h"
#include "contracts/integrity.h"
#include "contracts/ops.h"
#include "contracts/oracle.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"

namespace tav::contracts {
namespace {

using namespace tav::economy_testing;

const std::string kSeparator = [] {
  std::string s;
  for (int i = 0; i < 56; ++i) s += "- ";
  return s + "-";
}();

// The log as lines of UTF-8, the run's first line (its date and time) left
// out; each line must end in CR LF.
std::vector<std::string> ReadLog(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_FALSE(line.empty() || line.back() != '\r') << "no CR LF: " << line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(fromCp1252(line));
  }
  if (!lines.empty()) {
    EXPECT_EQ(lines[0].rfind("Test av filenes integritet den: ", 0), 0u) << lines[0];
    lines.erase(lines.begin());
  }
  return lines;
}

class Integrity : public ::testing::Test {
 protected:
  EconomyDataSet ds;
  const std::string P = "24001001";
  std::string log() const { return ds.dir(tav::store::Directory::Data) + "/Logfile.txt"; }

  // A project whose totals are right: built through the saves.
  void Build() {
    AddProsjekt({.nr = P, .periodisert = true, .antallPerioder = 12});
    AddBudsjett(P, {.konto = "21", .b2 = 1000, .gruppe = "1"});
    AddBudsjett(P, {.konto = "22", .b2 = 500, .forventet = 500, .forvEndr = true, .gruppe = "1"});
    ASSERT_EQ(NyKontrakt(P, 1).response, 1);
    ASSERT_EQ(NyKontr_L(P, 1, "21", 600).response, 1);
    ASSERT_EQ(NyKontr_L(P, 1, "22", 300).response, 1);
    ASSERT_EQ(NyFaktura(P, 1, 1, "2020", 1).response, 1);
    ASSERT_EQ(NyFakt_L(P, 1, "21", 250).response, 1);
    ASSERT_EQ(NyForventet(P, 1, "21", 100).response, 1);
  }
  static IntegritetOptions All(const std::string& p) {
    IntegritetOptions o;
    o.fraOppdrag = o.tilOppdrag = p;
    o.kontrollForvent = o.kontrollGruppe = o.kontrollerPeriode = true;
    return o;
  }
};

TEST_F(Integrity, ADataSetBuiltThroughTheSavesHasNothingToCorrect) {
  Build();
  std::vector<std::string> status(5);
  const auto r = RunIntegritetstest(All(P), [&](int n, const std::string& t) { status[n] = t; });
  EXPECT_FALSE(r.brokenOff);
  EXPECT_EQ(r.corrections, 0);
  EXPECT_EQ(status[1], "Oppdrag: 24001001 - Sted 24001001, Sak 24001001" + std::string(38, ' '));
  EXPECT_EQ(status[2], "Ferdig!");
  EXPECT_EQ(status[3], "Alt var i orden!");
  EXPECT_EQ(ReadLog(log()),
            (std::vector<std::string>{kSeparator, "Oppdrag nr.: 24001001", "- Sted 24001001",
                                      "- Sak 24001001", "Alt var i orden!", kSeparator, "Ferdig!",
                                      "Alt var i orden!"}));
}

TEST_F(Integrity, CorrectsExactlyTheDamageAndLogsEachCorrection) {
  Build();
  // Totals changed by hand.
  auto edit = [](tav::store::File& f, const tav::store::Key& k, const std::function<void()>& e) {
    f.get(k);
    ASSERT_EQ(tav::store::errorCode(), 0);
    e();
    f.put();
  };
  BUD.OPPDRAG_NR = P;
  BUD.KONTO_NR = "21";
  edit(BUD, BUD.BUDSJETT_KEY, [] { BUD.KONTRAKT = 999.0; });
  BUD.KONTO_NR = "22";
  edit(BUD, BUD.BUDSJETT_KEY, [] { BUD.KTO_GRUPPE = "3"; });
  FAK.OPPDRAG_NR = P;
  FAK.BILAG_NR = 1;
  edit(FAK, FAK.FAKT_KEY, [] {
    FAK.SUM = 200.0;
    FAK.INNEST = 12.5;
  });
  LesKontr_L(P, 1, "21");
  edit(K_L, K_L.KONTR_L_KEY, [] { K_L.FAKTURERT = 0.0; });
  KON.OPPDRAG_NR = P;
  KON.KONTRAKT_NR = 1;
  edit(KON, KON.KONTR_KEY, [] { KON.FAKTURERT = 1.0; });  // corrected without a word
  B_P.clear();
  B_P.OPPDRAG_NR = P;
  B_P.KONTO_NR = "21";
  B_P.AAR = "2020";
  B_P.PERIODE = 1;
  edit(B_P, B_P.BUDSJETT_PERIODER_KEY1, [] { B_P.FAKTURERT = 50.0; });
  PRO.OPPDRAG_NR = P;
  edit(PRO, PRO.PROSJEKT_KEY, [] {
    PRO.FINANSIERT = 123;
    PRO.BUDSJETT = 1499;
  });
  // Orphans: two lines of a deleted invoice, a line of a deleted contract,
  // and an expected change on an account without a budget line.
  for (auto [konto, belop] : {std::pair{"21", 10.0}, std::pair{"22", 20.0}}) {
    F_L.clear();
    F_L.OPPDRAG_NR = P;
    F_L.BILAG_NR = 9;
    F_L.KONTRAKT_NR = 1;
    F_L.KONTO_NR = konto;
    F_L.BELOP = belop;
    F_L.add();
  }
  K_L.clear();
  K_L.OPPDRAG_NR = P;
  K_L.KONTRAKT_NR = 7;
  K_L.KONTO_NR = "22";
  K_L.BELOP = 40.0;
  K_L.add();
  FOR.clear();
  FOR.OPPDRAG_NR = P;
  FOR.FORVENTET_NR = 2;
  FOR.KONTO_NR = "61";
  FOR.BELOP = 70;
  FOR.add();

  const auto r = RunIntegritetstest(All(P));
  EXPECT_FALSE(r.brokenOff);

  // The created invoice lies in today's period.
  const std::string year = std::to_string(Year(Today()));
  const std::string now = formatPicture("@n3", budget::CalcPeriodeNr(12, Today()));
  const std::vector<std::string> expected = {
      kSeparator,
      "Oppdrag nr.: 24001001",
      "- Sted 24001001",
      "- Sak 24001001",
      "Oppretter faktura9",
      "Korrigerer Fak:Sum Bilag:1 fra kr.          200 til kr.          250",
      "Legger til manglende B_p:Fakturert: 21",
      "Legger til manglende B_p:Fakturert: 22",
      "Korrigerer Fak:Sum Bilag:9 fra kr.            0 til kr.           30",
      "Oppretter kontrakt:   7",
      "Korrigerer K_l:Fakturert Kontr.nr. 1 Kto: 21       fra kr.            0 til kr.          250",
      "Korrigerer Kon:Sum Kontr.nr. 7 fra kr.            0 til kr.           40",
      "Legger til manglende Bud:Budsjett_2 kto: 61",
      "Korrigerer Bud:Kontrakt   kto: 21       fra kr.          999 til kr.          600",
      "Korrigerer Bud:Fakturert  kto: 21       fra kr.          250 til kr.          260",
      "Korrigerer Kontogruppe  kto: 22       fra gr. 3 til gr. 1",
      "Korrigerer Bud:Kontrakt   kto: 22       fra kr.          300 til kr.          340",
      "Korrigerer Bud:Forventet  kto: 22       fra kr.          200 til kr.          160",
      "Korrigerer Bud:Fakturert  kto: 22       fra kr.            0 til kr.           20",
      "Korrigerer Bud:Forventet  kto: 61       fra kr.            0 til kr.           70",
      "Korrigerer B_p:Fakturert konto: 21 Periode:   1, fra kr.           50 til kr.          250",
      "Korrigerer B_p:Fakturert konto: 21 Periode: " + now +
          ", fra kr.            0 til kr.           10",
      "Korrigerer B_p:Fakturert konto: 22 Periode: " + now +
          ", fra kr.            0 til kr.           20",
      "Korrigerer Pro:Finansiert fra kr.            123 til kr.",
      "Korrigerer Pro:Kontrakt fra   kr.          900,00 til kr.          940,00",
      "Korrigerer Pro:Forventet fra  kr.            300 til kr.            330",
      "Korrigerer Pro:Faktura fra    kr.          250,00 til kr.          280,00",
      "Korrigerer Pro:Budsjett fra   kr.          1.499 til kr.          1.500",
      kSeparator,
      "Ferdig!",
      "Antall feil korrigert:  24",
  };
  EXPECT_EQ(ReadLog(log()), expected);
  EXPECT_EQ(r.corrections, 24);

  // The created records carry the marker; the orphan lines now point to
  // their new invoice's contract (0), and every total is right again.
  LesFaktura(P, 9);
  EXPECT_EQ(FAK.TEKST, "Opprettet av integritetstest!");
  EXPECT_EQ(FAK.AAR, year);
  EXPECT_EQ(FAK.KONTRAKT_NR, 0);
  LesKontrakt(P, 7);
  EXPECT_EQ(KON.TEKST, "Opprettet av integritetstest!");
  EXPECT_EQ(Budsjett(P, "61").KONTO_TEKST, "Opprettet av integritetstest!");
  EXPECT_EQ(Budsjett(P, "61").KTO_GRUPPE, "1");
  LesFakt_L(P, 9, "21");
  EXPECT_EQ(F_L.KONTRAKT_NR, 0);
  Oracle oracle(ds.database(tav::store::Directory::Data),
                ds.database(tav::store::Directory::Assignment));
  EXPECT_EQ(oracle.disagreements(true), std::vector<std::string>{});

  // A second run finds nothing.
  EXPECT_EQ(RunIntegritetstest(All(P)).corrections, 0);
}

// An automatic expected amount saved from a stale copy of the line's
// totals, with the VAT line's share and the project's total of it: the test
// corrects the amount, the VAT line follows, and the project counts both.
// A second run finds nothing more.
TEST_F(Integrity, ACorrectedExpectedAmountCarriesIntoTheVatLineAndTheProject) {
  AddProsjekt({.nr = P, .autoBudsj = true});
  AddBudsjett(P, {.konto = "31", .b2 = 1000000, .forventet = 1000000, .inn = true, .forvEndr = true});
  AddBudsjett(P, {.konto = "95", .b2 = 250000, .forventet = 250000});
  ASSERT_EQ(NyKontrakt(P, 1).response, 1);
  ASSERT_EQ(NyKontr_L(P, 1, "31", 5000).response, 1);
  // What a save from the stale copy left: the amount of no contract.
  const auto put = [this](const char* konto, int32_t forventet) {
    BUD.clear();
    BUD.OPPDRAG_NR = P;
    BUD.KONTO_NR = konto;
    BUD.get(BUD.BUDSJETT_KEY);
    ASSERT_EQ(tav::store::errorCode(), 0);
    BUD.FORVENTET = forventet;
    BUD.put();
  };
  put("31", 1000000);
  put("95", 250000);
  PRO.OPPDRAG_NR = P;
  PRO.get(PRO.PROSJEKT_KEY);
  PRO.FORVENTET = 1250000;
  PRO.put();

  const auto r = RunIntegritetstest(All(P));
  EXPECT_FALSE(r.brokenOff);
  EXPECT_EQ(Budsjett(P, "31").FORVENTET, 995000);
  EXPECT_EQ(Budsjett(P, "95").FORVENTET, 248750);
  EXPECT_EQ(Prosjekt(P).FORVENTET, 995000 + 248750);
  const std::vector<std::string> lines = ReadLog(log());
  for (const std::string& l : {std::string("Korrigerer Bud:Forventet  kto: 31       fra kr.    1.000.000 til kr.      995.000"),
                               std::string("Korrigerer Pro:Forventet fra  kr.      1.250.000 til kr.      1.243.750")})
    EXPECT_NE(std::find(lines.begin(), lines.end(), l), lines.end()) << l << ::testing::PrintToString(lines);
  Oracle oracle(ds.database(tav::store::Directory::Data),
                ds.database(tav::store::Directory::Assignment));
  EXPECT_EQ(oracle.disagreements(true), std::vector<std::string>{});
  EXPECT_EQ(RunIntegritetstest(All(P)).corrections, 0);
}

TEST_F(Integrity, ANumberedRecordNotYetSavedIsLeftAloneAndMakesNoBudgetLine) {
  Build();
  // An expected change a form added when it opened, on another station that
  // may still have it open (or died with it): no account yet.
  FOR.clear();
  FOR.OPPDRAG_NR = P;
  FOR.FORVENTET_NR = 2;
  FOR.add();
  ASSERT_EQ(tav::store::errorCode(), 0);
  const auto r = RunIntegritetstest(All(P));
  EXPECT_EQ(r.corrections, 0);
  EXPECT_FALSE(HasBudsjett(P, ""));
  EXPECT_TRUE(LesForventet(P, 2));
  EXPECT_EQ(ReadLog(log()),
            (std::vector<std::string>{kSeparator, "Oppdrag nr.: 24001001", "- Sted 24001001",
                                      "- Sak 24001001", "Alt var i orden!", kSeparator, "Ferdig!",
                                      "Alt var i orden!"}));
}

TEST_F(Integrity, TheRangeAndTheUnfinishedSwitchChooseTheProjects) {
  AddProsjekt({.nr = "24001001"});
  AddProsjekt({.nr = "24002001"});
  AddProsjekt({.nr = "24003001"});
  OPP.OPPDRAG_NR = "24002001";
  OPP.get(OPP.OPPDRAG_KEY1);
  OPP.FERDIG_DATO = Date(1, 1, 2024);
  OPP.put();
  for (const char* p : {"24001001", "24002001", "24003001"}) {
    PRO.OPPDRAG_NR = p;
    PRO.get(PRO.PROSJEKT_KEY);
    PRO.BUDSJETT = 1;
    PRO.put();
  }
  dict::GLO_IKKEAVSLUTTET = 1;
  IntegritetOptions o;
  o.fraOppdrag = "24001001";
  o.tilOppdrag = "24002999";
  EXPECT_EQ(RunIntegritetstest(o).corrections, 1);  // the finished one is skipped
  dict::GLO_IKKEAVSLUTTET = 0;
  o.tilOppdrag = "";  // a blank end tests nothing
  EXPECT_EQ(RunIntegritetstest(o).corrections, 0);
  EXPECT_EQ(ReadLog(log()),
            (std::vector<std::string>{kSeparator, "Ferdig!", "Alt var i orden!"}));
  EXPECT_EQ(Prosjekt("24003001").BUDSJETT, 1);
}

}  // namespace
}  // namespace tav::contracts
