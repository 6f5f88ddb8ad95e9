// The rows of the main project browse's lists: the project figures with
// their colours and icons, the budget line's colours and the tab's sums,
// the expected change's deadline colours, contracts, phases, and the
// colour of the invoiced totals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dictionary/files.h"
#include "projects/browse_rows.h"

namespace {

using namespace tav::dict;
using namespace tav::projects;
using namespace tav::projects::rowcolour;
// Checks the figures, colours and icons that the list rows get from the current records. The row
// functions take no record: a case clears the shared buffers such as PRO, BUD or KON, fills the
// fields it needs, and calls the function, which reads them back. A buffer that isn't cleared
// carries values from the case before into the next. Colours are compared with the rowcolour
// constants, and kDef stands for a cell left uncoloured. Nothing is stored in a file, so no
// database or window is needed.
constexpr int32_t kDef = tav::ui::kDefaultColor;

// A cell's text without the picture's padding.
std::string Shown(const std::string& s) {
  // A cell of blanks alone gives npos here and comes back as an empty string, which is how the
  // blank columns are recognised below.
  const size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Columns of the project row.
enum { P_KONTRAKT = 5, P_DISPONERT = 7, P_AVVIK = 8, P_PROSENT = 9, P_FAKTURERT = 10, P_MARK = 12, P_KOMMENTAR,
       // The count runs on from P_MARK = 12: the comment is 13, the status 14 and the picture 15.
       // A column inserted earlier in the row shifts them all.
       P_STATUS, P_BILDE };

// Disposed is contracts plus expected changes, cut to a whole number, and the deviation is budget
// less disposed: 600 + 500 = 1100 against 1000 gives -100, or -10 per cent. The 30000000 case
// would pass the 32-bit limit if multiplied by 100 as an integer. Rounding is to hundredths, half
// away from zero: 1 of 800 is 0.125 and shows as 0.13, and -0.125 as -0.13.
TEST(ProsjektRow, FiguresAndColours) {
  struct Case {
    const char* name;
    int32_t budsjett;
    double kontrakt;
    int32_t forventet;
    double faktura, mengde;
    int32_t disponert, avvik;
    double prosent, budsjettPrEnhet;
    int32_t kontraktFg, disponertFg, avvikFg, prosentFg, fakturertFg;
  } cases[] = {
      {"overrun by expected", 1000, 600, 500, 0, 0, 1100, -100, -10, 0, kDef, kRed, kRed, kRed, kDef},
      {"fraction of contracts cut off", 0, 1234.56, 0, 0, 0, 1234, -1234, 0, 0, kRed, kRed, kRed, kDef, kDef},
      {"no 32-bit overflow in the percentage", 60000000, 30000000, 0, 0, 0, 30000000, 30000000, 50, 0, kDef, kDef,
       kDef, kDef, kDef},
      {"invoiced equals contracts within budget", 1000, 800, 0, 800, 4, 800, 200, 20, 250, kDef, kDef, kDef, kDef,
       kGreen},
      {"invoiced above budget", 1000, 1200, 0, 1200, 0, 1200, -200, -20, 0, kRed, kRed, kRed, kRed, kRed},
      {"invoiced below contracts", 1000, 900, 0, 100, 0, 900, 100, 10, 0, kDef, kDef, kDef, kDef, kDef},
      {"half a hundredth away from zero", 800, 799, 0, 0, 0, 799, 1, 0.13, 0, kDef, kDef, kDef, kDef, kDef},
      {"negative half a hundredth", 800, 801, 0, 0, 0, 801, -1, -0.13, 0, kRed, kRed, kRed, kRed, kDef},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PRO.clear();
    OPP.clear();
    PRO.BUDSJETT = c.budsjett;
    PRO.KONTRAKT = c.kontrakt;
    PRO.FORVENTET = c.forventet;
    PRO.FAKTURA = c.faktura;
    // The quantity divides the budget: 1000 over 4 gives 250 per unit, and a quantity of 0 gives 0
    // instead of a division.
    PRO.STAT_MENGDE = c.mengde;
    const ProsjektTall t = ProsjektTallOf();
    EXPECT_EQ(t.disponert, c.disponert);
    EXPECT_EQ(t.avvik, c.avvik);
    EXPECT_DOUBLE_EQ(t.avvikProsent, c.prosent);
    EXPECT_DOUBLE_EQ(t.budsjettPrEnhet, c.budsjettPrEnhet);
    const tav::ui::Row r = FormatProsjektRow();
    EXPECT_EQ(r[P_KONTRAKT].fg, c.kontraktFg);
    EXPECT_EQ(r[P_DISPONERT].fg, c.disponertFg);
    EXPECT_EQ(r[P_AVVIK].fg, c.avvikFg);
    EXPECT_EQ(r[P_PROSENT].fg, c.prosentFg);
    // Invoiced turns green when it equals the contracts, but red wins when it is above the budget:
    // 1200 of 1200 is red against 1000. With nothing invoiced and no contracts at stake it stays
    // uncoloured.
    EXPECT_EQ(r[P_FAKTURERT].fg, c.fakturertFg);
    // Without a quantity or a budget the divided columns stay blank.
    if (c.mengde == 0) { EXPECT_EQ(Shown(r[4].text), ""); }
    // The figure itself is 0 then, so the blank has to come from the row and not from the
    // calculation.
    if (c.budsjett == 0) { EXPECT_EQ(Shown(r[P_PROSENT].text), ""); }
  }
}

TEST(ProsjektRow, ShowsTextsAndIcons) {
  PRO.clear();
  OPP.clear();
  PRO.OPPDRAG_NR = "24001001";
  PRO.BUDSJETT = 1000;
  PRO.KONTRAKT = 600;
  PRO.FORVENTET = 500;
  OPP.STED = "Bergen";
  OPP.SAK = "Ny skole";
  // The first row is formatted with only the figures and texts set: the mark still has icon 1,
  // while the other three icon columns are 0.
  tav::ui::Row r = FormatProsjektRow();
  EXPECT_EQ(r[0].text, "24001001");
  EXPECT_EQ(r[1].text, "Bergen");
  EXPECT_EQ(r[2].text, "Ny skole");
  EXPECT_EQ(Shown(r[P_PROSENT].text), "-10,00");
  EXPECT_EQ(r[P_MARK].icon, 1);
  EXPECT_EQ(r[P_KOMMENTAR].icon, 0);
  EXPECT_EQ(r[P_STATUS].icon, 0);
  EXPECT_EQ(r[P_BILDE].icon, 0);
  // No clear before this half: the four fields are added to the same project, so the changes in
  // the icons come from them alone. The finished date turns the mark from 1 to 3.
  OPP.FERDIG_DATO = 80000;
  PRO.KOMMENTAR = "Merk";
  PRO.STATUSRAPPORT = 1;
  PRO.BILDEFILE = "c:\\bilder\\hus.jpg";
  r = FormatProsjektRow();
  EXPECT_EQ(r[P_MARK].icon, 3);
  EXPECT_EQ(r[P_KOMMENTAR].icon, 5);
  EXPECT_EQ(r[P_STATUS].icon, 4);
  EXPECT_EQ(r[P_BILDE].icon, 2);
}

// The comment and picture icons ask whether anything stands anywhere in
// the memo and the file name: one character at either end counts, blanks
// and NULs do not.
TEST(ProsjektRow, TheCommentAndPictureIconsSeeACharacterAnywhere) {
  // The positions cover the first byte, the middle and the last two, so a scan that stops early or
  // skips the tail fails a case.
  struct Case {
    size_t at;     // where the one character stands (npos: none)
    char c;
    bool icon;
  } cases[] = {
      {std::string::npos, 0, false}, {0, 'x', true}, {999, '.', true}, {1998, 'A', true},
      {1999, '1', true}, {1999, '\xA0', true},  // a hard space is a character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    PRO.clear();
    OPP.clear();
    std::string memo(2000, ' ');
    // A NUL at every third byte, starting with the first, means that a search ending at the first
    // NUL would miss all the later characters.
    for (size_t i = 0; i < memo.size(); i += 3) memo[i] = '\0';  // blanks and NULs mixed
    std::string file(200, '\0');
    // npos is the empty case and must not be used as an index.
    if (c.at != std::string::npos) {
      memo[c.at] = c.c;
      // The file name is 200 bytes, so the position wraps: 999 and 1999 land on its last byte,
      // 199, and 1998 on 198.
      file[c.at % 200] = c.c;
    }
    // Raw copies fill the fields byte for byte, NULs included; both fields must hold at least 2000
    // and 200 bytes.
    std::memcpy(PRO.KOMMENTAR.b, memo.data(), memo.size());
    std::memcpy(PRO.BILDEFILE.b, file.data(), file.size());
    const tav::ui::Row r = FormatProsjektRow();
    EXPECT_EQ(r[P_KOMMENTAR].icon, c.icon ? 5 : 0);
    EXPECT_EQ(r[P_BILDE].icon, c.icon ? 2 : 0);
  }
}

// Columns of the budget row.
enum { B_TEKST = 1, B_KONTRAKT = 4, B_FORVENTET = 5, B_DISPONERT = 6, B_AVVIK = 7, B_FAKTURERT = 8, B_ICON = 9 };

// Disposed and deviation turn red together when contracts plus expected exceed the second budget:
// 900 + 200 = 1100 against 1000. Invoiced is green when equal to contracts, even when both are 0,
// and red above disposed, where 1200 against 1000 turns the contract cell red too.
TEST(BudsjettRow, Colours) {
  struct Case {
    const char* name;
    const char* konto;
    const char* tekst;
    int forvEndr;
    int32_t budsjett2;
    double kontrakt;
    int32_t forventet;
    double fakturert;
    int32_t tekstFg, kontraktFg, forventetFg, disponertFg, avvikFg, fakturertFg;
  } cases[] = {
      {"made by the integrity test", "1000", "Opprettet av integritetstest!", 0, 0, 0, 0, 0, kRed, kDef, kDef, kDef,
       kDef, kGreen},
      {"automatic expected amount", "1000", "Bygg", 1, 1000, 0, 500, 0, kDef, kDef, kBlue, kDef, kDef, kGreen},
      {"reserve line kept automatically", "1900", "Reserve", 0, 1000, 0, 0, 0, kDef, kDef, kBlue, kDef, kDef, kGreen},
      {"VAT line kept automatically", "2710", "MVA inn", 0, 1000, 0, 0, 0, kDef, kDef, kBlue, kDef, kDef, kGreen},
      {"investment levy line not coloured", "2720", "Inv.avg", 0, 1000, 0, 0, 0, kDef, kDef, kDef, kDef, kDef,
       kGreen},
      {"invoiced equal to contracts", "1000", "Bygg", 0, 1500, 1000, 0, 1000, kDef, kDef, kDef, kDef, kDef, kGreen},
      {"invoiced above disposed", "1000", "Bygg", 0, 1500, 1000, 0, 1200, kDef, kRed, kDef, kDef, kDef, kRed},
      {"overrun", "1000", "Bygg", 0, 1000, 900, 200, 0, kDef, kDef, kDef, kRed, kRed, kDef},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PRO.clear();
    // The same project settings hold for every case, so only the account number decides whether
    // the expected amount is blue: 1900 and 2710 are, while 2720 is not although it is also set on
    // the project.
    PRO.AUTO_RESERVE = 1;
    PRO.KTO_RESERVE = "1900";
    PRO.AUTO_AVG_BUDSJ = 1;
    PRO.KTO_MVA_INN = "2710";
    PRO.KTO_MVA_UT = "2711";
    PRO.KTO_INV = "2720";
    BUD.clear();
    BUD.KONTO_NR = c.konto;
    BUD.KONTO_TEKST = c.tekst;
    BUD.FORV_ENDR = c.forvEndr;
    BUD.BUDSJETT_2 = c.budsjett2;
    BUD.KONTRAKT = c.kontrakt;
    BUD.FORVENTET = c.forventet;
    BUD.FAKTURERT = c.fakturert;
    const tav::ui::Row r = FormatBudsjettRow();
    EXPECT_EQ(r[B_TEKST].fg, c.tekstFg);
    EXPECT_EQ(r[B_KONTRAKT].fg, c.kontraktFg);
    EXPECT_EQ(r[B_FORVENTET].fg, c.forventetFg);
    EXPECT_EQ(r[B_DISPONERT].fg, c.disponertFg);
    EXPECT_EQ(r[B_AVVIK].fg, c.avvikFg);
    EXPECT_EQ(r[B_FAKTURERT].fg, c.fakturertFg);
    EXPECT_EQ(r[B_ICON].icon, 1);
  }
}

// The sums keep the fractions and round only at the end. Contracts add up to 0.25 + 0.25 + 1000 =
// 1000.5, so disposed is 1001; rounding each line first would give 1000.
TEST(BudsjettRow, SumsRoundHalfAwayFromZeroAndWholeTotalsCut) {
  struct Line {
    int32_t b1, b2;
    double kontrakt;
    int32_t forventet;
    double fakturert;
  };
  BudsjettSummer s;
  for (const Line& l : {Line{100, 200, 0.25, 0, 0.5}, Line{100, 200, 0.25, 0, 0}, Line{50, 50, 1000, 0, 1000}}) {
    BUD.clear();
    BUD.BUDSJETT_1 = l.b1;
    BUD.BUDSJETT_2 = l.b2;
    BUD.KONTRAKT = l.kontrakt;
    BUD.FORVENTET = l.forventet;
    BUD.FAKTURERT = l.fakturert;
    // Adds the line now in BUD, so the buffer must be filled completely before the call.
    s.add();
  }
  EXPECT_EQ(s.totBudsjett1(), 250);
  EXPECT_EQ(s.totBudsjett2(), 450);
  EXPECT_DOUBLE_EQ(s.totKontrakt(), 1000.5);
  EXPECT_DOUBLE_EQ(s.sumDisponert(), 1001);  // 1000.5 away from zero
  // The second budgets make 450, and 450 - 1000.5 = -550.5 rounds to -551.
  EXPECT_DOUBLE_EQ(s.sumAvvik(), -551);      // -550.5 away from zero
  EXPECT_DOUBLE_EQ(s.fakturert, 1000.5);
}

// Both limits belong to the warning: a deadline today is already red, and one 14 days ahead,
// 80014, is still yellow, while 80015 is plain. A deadline of 0 means none and stays uncoloured,
// though 0 is below today.
TEST(ForventetRow, DeadlineColoursTheWholeRow) {
  const int32_t today = 80000;
  struct Case {
    int32_t frist;
    int32_t bg;
  } cases[] = {{today - 3, kRed}, {today, kRed}, {today + 14, kYellow}, {today + 15, kDef}, {0, kDef}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frist);
    FOR.clear();
    BUD.clear();
    FOR.FRIST_BESTILLING = c.frist;
    FOR.ENDRING_NR = 3;
    const tav::ui::Row r = FormatForventetRow(today);
    for (const tav::ui::Cell& cell : r) EXPECT_EQ(cell.bg, c.bg);
    // The text of this column is red whatever the deadline.
    EXPECT_EQ(r[3].fg, kRed);
  }
}

// Equal amounts are green and a hundredth too much, 1000.01 against 1000, is red. Less invoiced
// leaves the default colour here, where FakturertFarge answers blue. A date in AVSL_DATO changes
// the first icon from 1 to 3, and a comment sets the second to 2.
TEST(KontraktRow, InvoicedColourAndIcons) {
  struct Case {
    double sum, fakturert;
    int32_t avsl;
    const char* kommentar;
    int32_t fg;
    int a, k;
  } cases[] = {{1000, 1000, 0, "", kGreen, 1, 0}, {1000, 1000.01, 80000, "Se brev", kRed, 3, 2}, {1000, 10, 0, "", kDef, 1, 0}};
  for (const Case& c : cases) {
    KON.clear();
    K_P.clear();
    KON.SUM = c.sum;
    KON.FAKTURERT = c.fakturert;
    KON.AVSL_DATO = c.avsl;
    KON.KOMMENTAR = c.kommentar;
    const tav::ui::Row r = FormatKontraktRow();
    EXPECT_EQ(r[6].fg, c.fg);
    EXPECT_EQ(r[7].icon, c.a);
    EXPECT_EQ(r[8].icon, c.k);
  }
  FAK.clear();
  FAK.TEKST = "Opprettet av integritetstest!";
  // The same text that reddens a budget line reddens the invoice's text column.
  EXPECT_EQ(FormatFakturaRow()[3].fg, kRed);
}

// The warning, icon 2, is tested before the milestone, icon 3: a start of 80 before planning at 90
// warns even with "Ja". Dates of 0 are compared as they are, so an undated phase starts before 90
// and warns, and an execution end of 0 lies before any dated end.
TEST(FramdriftRow, WarningBeforeMilestone) {
  struct Case {
    const char* name;
    int32_t start, slutt, planStart, gjSlutt;
    const char* milepel;
    int icon;
  } cases[] = {
      {"milestone inside the span", 100, 110, 90, 200, "Ja", 3},
      {"starts before planning", 80, 110, 90, 200, "Ja", 2},
      {"ends after execution", 100, 210, 90, 200, "", 2},
      {"no execution end: every dated phase warns", 100, 110, 90, 0, "", 2},
      {"no dates, project with a planning start", 0, 0, 90, 200, "", 2},
      {"plain phase inside", 100, 110, 90, 200, "Nei", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FRA.clear();
    PRO.clear();
    FRA.START = c.start;
    FRA.SLUTT = c.slutt;
    FRA.MILEPEL = c.milepel;
    PRO.PLANLEGGING_STARTER = c.planStart;
    PRO.GJENNOMF_AVSLUTTES = c.gjSlutt;
    EXPECT_EQ(FormatFramdriftRow()[4].icon, c.icon);
  }
}

// The first argument is the contracts and the second the invoiced amount; swapping them would
// exchange red and blue.
TEST(FakturertFarge, ContractsAgainstInvoiced) {
  EXPECT_EQ(FakturertFarge(1000, 1000), kGreen);
  EXPECT_EQ(FakturertFarge(1000, 1000.01), kRed);
  EXPECT_EQ(FakturertFarge(1000.01, 1000), kBlue);
}

}  // namespace
