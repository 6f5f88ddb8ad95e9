// The invoice overviews: a row per invoice (or per invoice line) of the
// range, the amount split off on the input-VAT account only.
#include "dictionary/shared.h"
#include "reports/export_fixture.h"
#include "reports/exports.h"

namespace reports_testing {
namespace {

using tav::reports::ExportFakturaoversikt1;
using tav::reports::ExportFakturaoversikt2;

std::string Cents(const std::string& v) {
  if (v.empty()) return "";
  const double d = std::round(std::stod(v) * 100) / 100;
  if (d == 0) return "";
  std::ostringstream s;
  s << d;
  return s.str();
}
std::string Whole(const std::string& v) { return v.empty() || std::stol(v) == 0 ? "" : v; }
std::string Date(const std::string& v) {
  return v.empty() || v == "0" ? "" : tav::formatPicture("@d05.", std::stod(v));
}

class FakturaoversiktTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    DAT.DATASETT_NAVN = "Byggeprosjekter AS";
    tav::dict::PutDatasettInForce();
    Project("24003001");
    Add(PRO);
    Party("P1", "Graveren AS");
    Contract(1, "Grunnarbeid", "P1");
    Invoice(1, "F-100", "2019", 3, 1, 1250.5, 80000, 80030, 0);
    InvoiceLine(1, "10", 0, 1000.4);
    InvoiceLine(1, "95", 0, 250.1);  // input VAT: split off
    InvoiceLine(1, "96", 2, 10);     // output VAT counts as before VAT
    Invoice(2, "F-101", "2019", 0, 1, 99, 0, 0, 80040);  // no lines, period 0
    Project("24003002", "", "");
    PRO.KTO_MVA_INN = "2710";
    Add(PRO);
    Invoice(1, "", "2020", 12, 7, 40, 80100, 0, 0);  // contract 7 is missing
    InvoiceLine(1, "2710", 0, 40);
    Project("24003003");
    Add(PRO);
    Invoice(1, "Z", "2021", 1, 0, 5, 0, 0, 0);
    InvoiceLine(1, "10", 0, 5);
  }
  static void Party(const std::string& nr, const std::string& name) {
    K_P.clear();
    K_P.OPPDRAG_NR = PRO.OPPDRAG_NR;
    K_P.KONTR_P_NR = nr;
    K_P.KONTR_PART = name;
    Add(K_P);
  }
  static void Contract(int nr, const std::string& text, const std::string& party) {
    KON.clear();
    KON.OPPDRAG_NR = PRO.OPPDRAG_NR;
    KON.KONTRAKT_NR = nr;
    KON.TEKST = text;
    KON.KONTR_P_NR = party;
    Add(KON);
  }
  static void Invoice(int bilag, const std::string& nr, const std::string& aar, int periode, int kontrakt, double sum,
                      int32_t dato, int32_t forfall, int32_t betalt) {
    FAK.clear();
    FAK.OPPDRAG_NR = PRO.OPPDRAG_NR;
    FAK.BILAG_NR = bilag;
    FAK.FAKT_NR = nr;
    FAK.AAR = aar;
    FAK.PERIODE = periode;
    FAK.KONTRAKT_NR = kontrakt;
    FAK.KONTR_P_NR = kontrakt == 1 ? "P1" : "";
    FAK.TEKST = "Faktura " + nr;
    FAK.SUM = sum;
    FAK.FAKT_DATO = dato;
    FAK.FORFALL_DATO = forfall;
    FAK.BET_DATO = betalt;
    Add(FAK);
  }
  static void InvoiceLine(int bilag, const std::string& konto, int endring, double belop) {
    F_L.clear();
    F_L.OPPDRAG_NR = PRO.OPPDRAG_NR;
    F_L.BILAG_NR = bilag;
    F_L.KONTO_NR = konto;
    F_L.ENDRING_NR = endring;
    F_L.BELOP = belop;
    Add(F_L);
    BUD.clear();
    BUD.OPPDRAG_NR = PRO.OPPDRAG_NR;
    BUD.KONTO_NR = konto;
    BUD.KONTO_TEKST = "Konto " + konto;
    Open(BUD);
    BUD.add();  // once per account
  }
  void Run(void (*procedure)(), const std::string& from, const std::string& to, const std::string& name) {
    Start(procedure, from, to);
    Save(name);
    Win w = drv->waitWindow("Processing Records");
    while (drv->isOpen(w)) drv->tick(w);
    Finish();
    EXPECT_EQ(*response, 1);
    Read(name);
    EXPECT_EQ(At(1, 1), "Byggeprosjekter AS");
    EXPECT_EQ(At(2, 1), std::string(tav::clipView("Oppdrag: " + from + " - " + to)));
    EXPECT_EQ(At(2, 15), "Utskrevet " + tav::formatPicture("@d05.", tav::Today()));
  }
  // The invoice's own columns, from the SQL row's fields 2..11.
  void InvoiceColumns(int row, int c, const std::vector<std::string>& s) {
    EXPECT_EQ(At(row, c), s[2]);
    EXPECT_EQ(At(row, c + 1), s[3] + "-" + Whole(s[4]));
    EXPECT_EQ(At(row, c + 2), Date(s[5]));
    EXPECT_EQ(At(row, c + 3), Date(s[6]));
    EXPECT_EQ(At(row, c + 4), Date(s[7]));
    EXPECT_EQ(At(row, c + 5), s[8]);
    EXPECT_EQ(At(row, c + 6), s[9]);
    EXPECT_EQ(At(row, c + 7), s[10]);
    EXPECT_EQ(At(row, c + 8), Whole(s[11]));
    EXPECT_EQ(At(row, c + 9), s[12]);
  }
  static constexpr const char* kInvoiceFields =
      "f.OPPDRAG_NR, f.BILAG_NR, f.FAKT_NR, f.AAR, f.PERIODE, f.FAKT_DATO, f.FORFALL_DATO, f.BET_DATO, f.TEKST, "
      "f.KONTR_P_NR, IFNULL(kp.KONTR_PART, ''), f.KONTRAKT_NR, IFNULL(k.TEKST, '')";
  static constexpr const char* kInvoiceJoins =
      " LEFT JOIN Kontrakt k ON k.OPPDRAG_NR = f.OPPDRAG_NR AND k.KONTRAKT_NR = f.KONTRAKT_NR"
      " LEFT JOIN Kontr_P kp ON kp.OPPDRAG_NR = k.OPPDRAG_NR AND kp.KONTR_P_NR = k.KONTR_P_NR"
      " LEFT JOIN opp.Prosjekt p ON p.OPPDRAG_NR = f.OPPDRAG_NR";
};

TEST_F(FakturaoversiktTest, InvoicesOfTheRangeWithTheInputVatSplitOff) {
  Run(ExportFakturaoversikt1, "24003001", "24003002", "f1.xlsx");
  auto rows = Sql(std::string("SELECT ") + kInvoiceFields +
                  ", (SELECT SUM(l.BELOP) FROM Fakt_L l WHERE l.OPPDRAG_NR = f.OPPDRAG_NR AND l.BILAG_NR = "
                  "f.BILAG_NR AND l.KONTO_NR IS NOT p.KTO_MVA_INN), (SELECT SUM(l.BELOP) FROM Fakt_L l WHERE "
                  "l.OPPDRAG_NR = f.OPPDRAG_NR AND l.BILAG_NR = f.BILAG_NR AND l.KONTO_NR = p.KTO_MVA_INN), f.SUM "
                  "FROM Faktura f" + kInvoiceJoins +
                  " WHERE f.OPPDRAG_NR <= '24003002' ORDER BY f.OPPDRAG_NR, f.BILAG_NR");
  ASSERT_EQ(rows.size(), 3u);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = 5 + static_cast<int>(i);
    const auto& s = rows[i];
    EXPECT_EQ(At(row, 1), s[0]);
    EXPECT_EQ(At(row, 2), Whole(s[1]));
    InvoiceColumns(row, 3, s);
    EXPECT_EQ(At(row, 13), Cents(s[13])) << row;
    EXPECT_EQ(At(row, 14), Cents(s[14])) << row;
    EXPECT_EQ(At(row, 15), Cents(s[15])) << row;
  }
  // The cases the data was made for, spelled out.
  EXPECT_EQ(At(5, 4), "2019-3");
  EXPECT_EQ(At(5, 13), "1010.4");
  EXPECT_EQ(At(5, 14), "250.1");
  EXPECT_EQ(At(6, 4), "2019-");
  EXPECT_EQ(At(6, 13), "");
  EXPECT_EQ(At(6, 15), "99");
  EXPECT_EQ(At(7, 10), "");      // no contract, no party
  EXPECT_EQ(At(7, 14), "40");    // the project's own input-VAT account
  EXPECT_EQ(At(8, 1), "");       // past the range
  EXPECT_EQ(Cell(5, 5).type, "inlineStr");  // dates stay text
  // The voucher number keeps room after it before the invoice number.
  EXPECT_EQ(Cell(5, 2).format, "0_0_0");
  EXPECT_EQ(Opened(), std::vector<std::string>{Out("f1.xlsx")});
}

TEST_F(FakturaoversiktTest, InvoiceLinesOfTheRange) {
  Run(ExportFakturaoversikt2, "24003001", "24003002", "f2.xlsx");
  auto rows = Sql(std::string("SELECT ") + kInvoiceFields +
                  ", l.KONTO_NR, l.ENDRING_NR, IFNULL(b.KONTO_TEKST, ''), CASE WHEN l.KONTO_NR IS p.KTO_MVA_INN "
                  "THEN 0 ELSE l.BELOP END, CASE WHEN l.KONTO_NR IS p.KTO_MVA_INN THEN l.BELOP ELSE 0 END, l.BELOP "
                  "FROM Fakt_L l JOIN Faktura f ON f.OPPDRAG_NR = l.OPPDRAG_NR AND f.BILAG_NR = l.BILAG_NR"
                  " LEFT JOIN Budsjett b ON b.OPPDRAG_NR = l.OPPDRAG_NR AND b.KONTO_NR = l.KONTO_NR" +
                  kInvoiceJoins + " WHERE l.OPPDRAG_NR <= '24003002' ORDER BY l.OPPDRAG_NR, l.BILAG_NR, l.KONTO_NR");
  ASSERT_EQ(rows.size(), 4u);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = 5 + static_cast<int>(i);
    const auto& s = rows[i];
    EXPECT_EQ(At(row, 1), s[0]);
    EXPECT_EQ(At(row, 2), Whole(s[1]));
    EXPECT_EQ(At(row, 3), s[13]);
    EXPECT_EQ(At(row, 4), Whole(s[14]));
    EXPECT_EQ(At(row, 5), s[15]);
    InvoiceColumns(row, 6, s);
    EXPECT_EQ(At(row, 16), Cents(s[16])) << row;
    EXPECT_EQ(At(row, 17), Cents(s[17])) << row;
    EXPECT_EQ(At(row, 18), Cents(s[18])) << row;
  }
  EXPECT_EQ(At(6, 17), "250.1");
  EXPECT_EQ(At(7, 16), "10");   // output VAT counts as before input VAT
  EXPECT_EQ(At(9, 1), "");
}

TEST_F(FakturaoversiktTest, BlankRangeListsEveryInvoice) {
  Run(ExportFakturaoversikt1, "", "", "all.xlsx");
  EXPECT_EQ(At(5, 1), "24003001");
  EXPECT_EQ(At(8, 1), "24003003");
  EXPECT_EQ(At(9, 1), "");
}

// Cancel ends the walk: the rows written so far are saved and the workbook
// opened, and the catalogue hears the walk did not run to the end. The user
// is told the workbook holds only part of the export, also where no program
// here opens it (no "saved as" as after a whole run). The invoice overview
// reads 25 invoices a tick, the line overview a time slice a tick, each the
// first at once when its window opens.
TEST_F(FakturaoversiktTest, CancelKeepsTheRowsWrittenSoFar) {
  Project("24003009");
  Add(PRO);
  for (int i = 1; i <= 30; ++i) {
    Invoice(i, "C" + std::to_string(i), "2022", 1, 0, i, 0, 0, 0);
    InvoiceLine(i, "10", 0, i);
  }
  struct Case {
    void (*procedure)();
    const char* name;
    int ticks;
    int rows;
    bool program;  // a program here opens workbooks
  };
  for (const Case& c : {Case{ExportFakturaoversikt1, "c1.xlsx", 1, 26, true},
                        Case{ExportFakturaoversikt2, "c2.xlsx", 0, 1, true},
                        Case{ExportFakturaoversikt1, "c3.xlsx", 0, 1, false}}) {
    SCOPED_TRACE(c.name);
    documents.clear();
    if (!c.program) documents.noProgramFor(".xlsx");
    Start(c.procedure, "24003009", "24003009");
    Save(c.name);
    Win w = drv->waitWindow("Processing Records");
    for (int i = 0; i < c.ticks; ++i) drv->tick(w);
    drv->press(w, "PROGRESS_CANCEL");
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.text, "Eksporten ble avbrutt. Arbeidsboka inneholder bare en del av rapporten:|" + Out(c.name) +
                          (c.program ? "" : "|Det finnes ikke noe program her som kan åpne den."));
    EXPECT_EQ(m.title, "Informasjon");
    drv->answer(m, ui::Button::Ok);
    Finish();
    EXPECT_EQ(*response, 2);
    Read(c.name);
    EXPECT_EQ(At(5, 1), "24003009");
    EXPECT_EQ(At(4 + c.rows, 2), std::to_string(c.rows));
    EXPECT_EQ(At(5 + c.rows, 1), "");
    EXPECT_EQ(Opened(), c.program ? std::vector<std::string>{Out(c.name)} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace reports_testing
