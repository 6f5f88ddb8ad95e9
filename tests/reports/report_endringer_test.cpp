// The change-order report: sums per change order, change type and project
// against the stored rows, the grey sub-lines above their change order,
// and a change order whose type is missing.
#include "platform/text/picture.h"
#include "report_fixture.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace rp = tav::reports;

// Tests the report on a small, fixed set of rows whose sums can be worked out by hand. SetUp()
// writes them through the Add helpers, RunWith() runs the report and answers its window, and the
// tests read the recorded document by line and by print order. Expected amounts come from SQL over
// the same rows or are written out. The response tells the outcome: 1 after a shown report, 2 when
// there was nothing to show or the user cancelled.
class ReportEndringerTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // The list's type is spelled out because the files are objects of different types that share
    // the base st::File.
    for (st::File* f : std::initializer_list<st::File*>{&END, &E_T, &FOR, &K_L, &F_L, &OPP, &PRO}) Open(*f);
    OPP.clear();
    OPP.OPPDRAG_NR = "24001001";
    OPP.STED = "Skolen";
    OPP.SAK = "Tilbygg";
    OPP.add();
    E_T.clear();
    E_T.ENDRING_TYPE = "A";
    E_T.BESKRIVELSE = "Tillegg";
    E_T.add();
    AddEnd("24001001", 1, "A", "01");
    AddEnd("24001001", 2, "A", "02");
    AddEnd("24001001", 3, "X", "03");  // a type without its record
    AddEnd("24001002", 1, "A", "01");  // another project
    // For change order 1 the rows give 1000 + 500 = 1500 expected, 2000.5 contracted and 300.25
    // invoiced. Change order 2 has no amounts, and change order 3 has 100 contracted.
    AddFor("24001001", 1, 1, "3000", 1000);
    AddFor("24001001", 2, 1, "3100", 500);
    AddKl("24001001", 1, 1, "3000", 2000.5);
    AddFl("24001001", 7, 1, "3000", 300.25);
    AddKl("24001001", 2, 3, "3000", 100);
    // Same change order number but another project: if the report or a query left out the project,
    // this large amount would show in the sums.
    AddKl("24001002", 1, 1, "3000", 99999);
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // The text is built from the external number, as in "Endring 01", and is the label by which the
  // tests find the change order's line. clear() keeps values of the previous row from slipping
  // into the new one.
  static void AddEnd(const char* p, int nr, const char* type, const char* ext) {
    END.clear();
    END.OPPDRAG_NR = p;
    END.ENDRING_NR = nr;
    END.ENDRING_TYPE = type;
    END.EKSTERNT_NR = ext;
    END.TEKST = std::string("Endring ") + ext;
    END.add();
  }
  static void AddFor(const char* p, int nr, int endring, const char* konto, int belop) {
    FOR.clear();
    FOR.OPPDRAG_NR = p;
    FOR.FORVENTET_NR = nr;
    FOR.ENDRING = 1;
    FOR.ENDRING_NR = endring;
    FOR.KONTO_NR = konto;
    FOR.BELOP = belop;
    FOR.add();
  }
  static void AddKl(const char* p, int kontrakt, int endring, const char* konto, double belop) {
    K_L.clear();
    K_L.OPPDRAG_NR = p;
    K_L.KONTRAKT_NR = kontrakt;
    K_L.KONTO_NR = konto;
    K_L.ENDRING = 1;
    K_L.ENDRING_NR = endring;
    K_L.BELOP = belop;
    K_L.add();
  }
  // Unlike the two helpers above, this one sets no ENDRING flag: the change order number alone
  // makes the tie.
  static void AddFl(const char* p, int bilag, int endring, const char* konto, double belop) {
    F_L.clear();
    F_L.OPPDRAG_NR = p;
    F_L.BILAG_NR = bilag;
    F_L.KONTO_NR = konto;
    F_L.ENDRING_NR = endring;
    F_L.BELOP = belop;
    F_L.add();
  }
  // Runs the report with the switches of the "Spsifiser" window.
  void RunWith(bool forventet, bool kontrakt, bool faktura, const std::string& project = "24001001") {
    // All three switches are set explicitly, on or off, so the result does not depend on how the
    // window starts out.
    Run(rp::ReportEndringer, project, [&] {
      Win w = drv->waitWindow("Spsifiser");
      drv->check(w, "LOC_FORVENTET", forventet);
      drv->check(w, "LOC_KONTRAKT", kontrakt);
      drv->check(w, "LOC_FAKTURA", faktura);
      drv->press(w, "OK");
    });
  }
  static std::string Trim(std::string s) { return s.erase(0, s.find_first_not_of(' ')); }
  // The form of the Forventet column, in whole numbers; Decimal() gives that of the contract and
  // invoice columns. LineOf() returns whole texts, so the expected strings must match exactly.
  static std::string Whole(double v) { return Trim(tav::formatPicture("@N-12.", v)); }
  static std::string Decimal(double v) { return Trim(tav::formatPicture("@N-15`2", v)); }
};

TEST_F(ReportEndringerTest, SumsPerChangeOrderTypeAndProjectMatchTheRows) {
  RunWith(false, false, false);
  ASSERT_EQ(previews.shown().size(), 1u);
  EXPECT_EQ(*response, 1);
  const auto shown = previews.shown();
  const print::Document& d = shown[0].document;
  EXPECT_EQ(d.title, "Endringer");
  const std::string p = "OPPDRAG_NR = '24001001'";
  auto sum = [&](const char* table, const std::string& where) {
    return Sql(std::string("SELECT IFNULL(SUM(BELOP), 0) FROM ") + table + " WHERE " + where);
  };
  // Takes in change orders 1 and 2 and leaves out 3, which has type X: 1500, 2000.5 and 300.25.
  const std::string typeA = p + " AND ENDRING_NR IN (SELECT ENDRING_NR FROM Endring WHERE " + p +
                            " AND ENDRING_TYPE = 'A')";
  EXPECT_EQ(LineOf(d, "Endring 01"),
            (std::vector<std::string>{"1", "01", "Endring 01", Whole(sum("Forventet", p + " AND ENDRING_NR = 1")),
                                      Decimal(sum("Kontr_L", p + " AND ENDRING_NR = 1")),
                                      Decimal(sum("Fakt_L", p + " AND ENDRING_NR = 1"))}));
  EXPECT_EQ(LineOf(d, "Endring 02"), (std::vector<std::string>{"2", "02", "Endring 02"}));  // zero sums are blank
  EXPECT_EQ(LineOf(d, "Tillegg", 1),  // the type's footer (its header is the first)
            (std::vector<std::string>{"Sum endring:", "Tillegg", Whole(sum("Forventet", typeA)),
                                      Decimal(sum("Kontr_L", typeA)), Decimal(sum("Fakt_L", typeA))}));
  // The project total crosses the types, so the 100 under type X is included and the contract sum
  // becomes 2100.5.
  EXPECT_EQ(LineOf(d, "Sum totalt:"),
            (std::vector<std::string>{"Sum totalt:", Whole(sum("Forventet", p + " AND ENDRING_NR > 0")),
                                      Decimal(sum("Kontr_L", p + " AND ENDRING_NR > 0")),
                                      Decimal(sum("Fakt_L", p + " AND ENDRING_NR > 0"))}));
  // The type without its record prints in a group of its own, blank.
  EXPECT_EQ(LineOf(d, "Endring:", 1), (std::vector<std::string>{"Endring:"}));
  // The second group holds change order 3 alone. Its type has no description and two of its sums
  // are zero, so just the label and the 100 are left on the line.
  EXPECT_EQ(LineOf(d, "Sum endring:", 1), (std::vector<std::string>{"Sum endring:", Decimal(100)}));
  const auto all = AllTexts(d);
  EXPECT_EQ(std::count(all.begin(), all.end(), "Kontrakt:"), 0);
  EXPECT_EQ(all[0], "Test");  // the organisation: the data set's name when none is set
  EXPECT_NE(std::find(all.begin(), all.end(), "Skolen"), all.end());
}

TEST_F(ReportEndringerTest, SubLinesStandGreyAboveTheirChangeOrderAndAddNothing) {
  RunWith(true, true, true);
  ASSERT_EQ(previews.shown().size(), 1u);
  const auto shown = previews.shown();
  const print::Document& d = shown[0].document;
  const auto all = AllTexts(d);
  // The place of the nth occurrence in print order, counted from 0. With nth = 1 the first hit
  // lowers the counter and the search goes on behind it. A label that is not found gives
  // all.size().
  auto at = [&](const std::string& s, int nth = 0) {
    auto it = all.begin();
    for (;; ++it) {
      it = std::find(it, all.end(), s);
      if (it == all.end() || nth-- == 0) break;
    }
    return it - all.begin();
  };
  // Change order 1 has two expected changes, one contract line and one invoice line; they must
  // come in that order, with the change order's own line after them.
  EXPECT_LT(at("Forventet:"), at("Forventet:", 1));
  EXPECT_LT(at("Forventet:", 1), at("Kontrakt:"));
  EXPECT_LT(at("Kontrakt:"), at("Bilag nr:"));
  EXPECT_LT(at("Bilag nr:"), at("Endring 01"));
  EXPECT_LT(at("Endring 02"), at("Kontrakt:", 1));  // change order 3's line, under its own type
  for (const print::Text* t : d.pages[0].all<print::Text>())
    if (t->text == "Bilag nr:" || t->text == "Forventet:") { EXPECT_EQ(t->color, print::kGrey); }
  // The same totals as without sub-lines: 1000 + 500, 2000.5 + 100 and 300.25. Counting the
  // sub-lines as well would double them.
  EXPECT_EQ(LineOf(d, "Sum totalt:"),
            (std::vector<std::string>{"Sum totalt:", Whole(1500), Decimal(2100.5), Decimal(300.25)}));
}

TEST_F(ReportEndringerTest, NoChangeOrdersOrAvbrytShowNothing) {
  // A project without rows: the window is still asked and answered, and the report ends with 2
  // afterwards.
  RunWith(true, true, true, "24009999");
  EXPECT_EQ(*response, 2);
  Run(rp::ReportEndringer, "24001001", [&] {
    Win w = drv->waitWindow("Spsifiser");
    drv->press(w, "AVBRYT");
  });
  EXPECT_EQ(*response, 2);
  // Covers both runs above, as the recorded previews add up within a test.
  EXPECT_TRUE(previews.shown().empty());
}

}  // namespace
}  // namespace fwtest
