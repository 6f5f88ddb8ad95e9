// A small project for the economy overviews: budget lines in three account
// groups, a heading account for "2" but not for "3", ordinary and
// change-order contract lines, a VAT account with its automatic line, and
// period rows over two years.
#pragma once

#include "platform/text/picture.h"
#include "report_fixture.h"

namespace fwtest {

using namespace tav::dict;

class OkonomiTest : public ReportTest {
 protected:
  void Build(const std::string& inn, const std::string& ut) {
    for (st::File* f : std::initializer_list<st::File*>{&BUD, &B_P, &K_L, &PRO, &OPP, &KUN, &K_G}) Open(*f);
    OPP.clear();
    OPP.OPPDRAG_NR = "24001001";
    OPP.STED = "Skolen";
    OPP.SAK = "Tilbygg";
    OPP.KUNDE_NR = "K1";
    OPP.add();
    KUN.clear();
    KUN.KUNDE_NR = "K1";
    KUN.NAVN = "Kommunen";
    KUN.add();
    PRO.clear();
    PRO.OPPDRAG_NR = "24001001";
    PRO.KTO_MVA_INN = inn;
    PRO.KTO_MVA_UT = ut;
    PRO.FINANSIERT = 500000;
    PRO.add();
    for (auto [g, t] : {std::pair{"A", "Bygningsmessig"}, {"B", "VVS"}, {"C", "Merverdiavgift"}}) {
      K_G.clear();
      K_G.KTO_GRUPPE = g;
      K_G.KTO_GRUPPE_TEKST = t;
      K_G.add();
    }
    struct Line {
      const char* konto;
      const char* gruppe;
      const char* tekst;
      int b2, forv;
      bool inn;
    };
    for (const Line& l : {Line{"2", "A", "Bygg", 0, 0, false}, Line{"2100", "A", "Grunnarbeid", 100000, 10000, true},
                          Line{"2200", "A", "Betong", 50000, 0, false}, Line{"3100", "B", "Sanitær", 20000, 0, false},
                          Line{"4100", "B", "Elektro", 0, 0, false}, Line{"9500", "C", "Inngående mva", 0, 0, false}}) {
      BUD.clear();
      BUD.OPPDRAG_NR = "24001001";
      BUD.KONTO_NR = l.konto;
      BUD.KTO_GRUPPE = l.gruppe;
      BUD.KONTO_TEKST = l.tekst;
      BUD.BUDSJETT_2 = l.b2;
      BUD.FORVENTET = l.forv;
      BUD.AVG_MVA_INN = l.inn;
      BUD.AVG_MVA_SATS = 25.0;
      BUD.add();
    }
    AddKl("2100", 1, 0, 40000, 10000);
    AddKl("2100", 2, 1, 8000, 2000);
    AddKl("2200", 1, 0, 30000, 0);
    AddKl("3100", 3, 2, 1000, 1000);
    AddKl("9500", 1, 0, 12000, 3000);
    // Periods over three years; years compare as text.
    AddBp("2100", "2023", 12, 10, 5);
    AddBp("2100", "2024", 1, 20, 10);
    AddBp("2100", "2024", 3, 30, 15);
    AddBp("2100", "2024", 4, 40, 20);
    AddBp("2100", "2025", 1, 50, 25);
    AddBp("2200", "2024", 1, 7, 7);
    // The stored totals of the budget lines, as the upkeep keeps them.
    for (const char* k : {"2100", "2200", "3100", "9500"}) {
      BUD.OPPDRAG_NR = "24001001";
      BUD.KONTO_NR = k;
      BUD.get(BUD.BUDSJETT_KEY);
      BUD.KONTRAKT = Sql(std::string("SELECT IFNULL(SUM(BELOP),0) FROM Kontr_L WHERE KONTO_NR='") + k + "'");
      BUD.FAKTURERT = Sql(std::string("SELECT IFNULL(SUM(FAKTURERT),0) FROM Kontr_L WHERE KONTO_NR='") + k + "'");
      BUD.put();
    }
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void AddKl(const char* konto, int kontrakt, int endring, double belop, double fakturert) {
    K_L.clear();
    K_L.OPPDRAG_NR = "24001001";
    K_L.KONTRAKT_NR = kontrakt;
    K_L.KONTO_NR = konto;
    K_L.ENDRING = endring != 0;
    K_L.ENDRING_NR = endring;
    K_L.BELOP = belop;
    K_L.FAKTURERT = fakturert;
    K_L.add();
  }
  static void AddBp(const char* konto, const char* aar, int periode, int budsjett, int paalopt) {
    B_P.clear();
    B_P.OPPDRAG_NR = "24001001";
    B_P.KONTO_NR = konto;
    B_P.AAR = aar;
    B_P.PERIODE = periode;
    B_P.BUDSJETT_2 = budsjett;
    B_P.PAALOPT = paalopt;
    B_P.add();
  }
  // A value as its picture shows it, without the blanks around it; ""
  // when it shows blank.
  static std::string Shown(const char* picture, double v) {
    std::string s = tav::formatPicture(picture, v);
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  // A printed line: the texts given, the blank ones left out.
  static std::vector<std::string> Printed(std::initializer_list<std::string> texts) {
    std::vector<std::string> out;
    for (const auto& t : texts)
      if (!t.empty()) out.push_back(t);
    return out;
  }
  print::Document Only() {
    auto s = previews.shown();
    EXPECT_EQ(s.size(), 1u);
    return s.empty() ? print::Document{} : s[0].document;
  }
};

}  // namespace fwtest
