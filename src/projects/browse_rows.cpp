/*
 * Turns the record buffers a list has just read into display rows: formatted text, colours where
 * an amount meets or crosses a limit, and icon numbers. The project and budget rows first derive
 * their figures through ProsjektTallOf and BudsjettTallOf, so a column and its colour rest on the
 * same number, and BudsjettSummer adds up those same budget figures line by line. No row function
 * takes a record: each reads the shared buffers, so the matching records must be loaded before the
 * call. Nothing here writes to a record.
 */
#include "projects/browse_rows.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "dictionary/files.h"
#include "platform/text/picture.h"
#include "platform/text/types.h"

namespace tav::projects {

using namespace tav::dict;
namespace ui = tav::ui;
using namespace rowcolour;

namespace {

// Compared whole with the clipped text of a budget line or invoice, which turns red when equal;
// one changed character here ends the match.
const char* const kIntegrityText = "Opprettet av integritetstest!";

ui::Cell Text(const std::string& s) { return ui::Cell{s}; }
ui::Cell Number(const char* picture, double v) { return ui::Cell{tav::formatPicture(picture, v)}; }
// The project list's pictures, read once: its rows are built on every step.
ui::Cell Number(const tav::Picture& picture, double v) { return ui::Cell{picture.format(v)}; }
ui::Cell Coloured(ui::Cell c, int32_t fg) {
  c.fg = fg;
  return c;
}
ui::Cell Icon(int icon) {
  ui::Cell c;
  c.icon = icon;
  return c;
}

// Whether a long text (a memo, a file name) holds nothing but blanks and
// NULs: eight bytes at a time, as most of the project list's memos are
// empty and each row asks.
bool LongBlank(std::string_view s) {
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    // Copied rather than read through a cast pointer, since the text may start at an unaligned
    // address.
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    // The mask drops only bit 0x20, so ' ' (0x20) and NUL both become 0 while 'A' (0x41) stays
    // nonzero.
    if (w & 0xDFDFDFDFDFDFDFDFull) return false;  // a byte other than ' ' or NUL
  }
  // The last 0 to 7 bytes: a text of 20 takes two whole words and then four single bytes. An empty
  // text skips both loops and counts as blank.
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) & 0xDF) return false;
  return true;
}

// The first N characters of a text (as the record's code page counts them).
template <int N>
std::string Left(const std::string& s) {
  tav::Str<N> t;
  t = s;
  return t.clip();
}

}  // namespace

// For example 12.346 gives 12.35, and -0.125 gives -0.13.
double Round2(double x) { return std::round(x * 100) / 100; }

ProsjektTall ProsjektTallOf() {
  ProsjektTall t;
  const double kontrakt = PRO.KONTRAKT.get();
  const double budsjett = PRO.BUDSJETT.get();
  // Added first and cut afterwards: 100.6 + 50.6 gives 151, where cutting each part first would
  // give 150.
  t.disponert = WholeOf(kontrakt + PRO.FORVENTET.get());
  t.avsluttet = OPP.FERDIG_DATO != 0;
  // Without a quantity or a budget there is nothing to divide by: the
  // columns stay blank.
  const double mengde = PRO.STAT_MENGDE.get();
  if (mengde != 0) {
    t.fakturertPrEnhet = PRO.FAKTURA.get() / mengde;
    t.budsjettPrEnhet = budsjett / mengde;
  }
  // The budget loses its decimals before the subtraction, so the deviation is a whole number:
  // 1000.9 against 1200 disposed gives -200.
  const long long avvik = static_cast<long long>(PRO.BUDSJETT.get()) - t.disponert;
  t.avvik = avvik;
  // Divides by the uncut budget: -200 on 1000.9 gives -19.98. A zero budget leaves the default 0.
  if (budsjett != 0) t.avvikProsent = Round2(static_cast<double>(avvik) * 100.0 / budsjett);
  return t;
}

ui::Row FormatProsjektRow() {
  static const tav::Picture n15("@n-15.B"), n14("@n-14`2B"), n18("@n-18`2B"), n7("@n-7`2B");
  const ProsjektTall t = ProsjektTallOf();
  const double budsjett = PRO.BUDSJETT.get(), kontrakt = PRO.KONTRAKT.get(), faktura = PRO.FAKTURA.get();
  ui::Cell fakturert = Number(n18, faktura);
  // Green needs the invoiced sum to equal the contracts and stay within the budget. With budget
  // 1000 and contracts 800, 800 is green, 900 keeps the default colour and 1100 is red.
  if (faktura <= budsjett && faktura == kontrakt)
    fakturert.fg = kGreen;
  else if (faktura > budsjett)
    fakturert.fg = kRed;
  // The percentage is coloured by its rounded value: a deviation of -1 on a budget of 100000
  // rounds to zero percent and stays uncoloured, while the amount beside it is red.
  return {Text(PRO.OPPDRAG_NR.clip()),
          Text(OPP.STED.clip()),
          Text(OPP.SAK.clip()),
          Number(n15, budsjett),
          Number(n14, t.budsjettPrEnhet),
          Coloured(Number(n18, kontrakt), kontrakt > budsjett ? kRed : ui::kDefaultColor),
          Number(n15, PRO.FORVENTET.get()),
          Coloured(Number(n15, static_cast<double>(t.disponert)), t.disponert > budsjett ? kRed : ui::kDefaultColor),
          Coloured(Number(n15, static_cast<double>(t.avvik)), t.avvik < 0 ? kRed : ui::kDefaultColor),
          Coloured(Number(n7, t.avvikProsent), t.avvikProsent < 0 ? kRed : ui::kDefaultColor),
          fakturert,
          Number(n14, t.fakturertPrEnhet),
          Icon(t.avsluttet ? 3 : 1),
          Icon(LongBlank(PRO.KOMMENTAR.raw()) ? 0 : 5),
          Icon(PRO.STATUSRAPPORT != 0 ? 4 : 0),
          Icon(LongBlank(PRO.BILDEFILE.raw()) ? 0 : 2)};
}

BudsjettTall BudsjettTallOf() {
  BudsjettTall t;
  t.disponert = Round2(BUD.KONTRAKT.get() + BUD.FORVENTET.get());
  // Rounded again because subtracting doubles can leave a tiny remainder, and a remainder just
  // below zero would colour an exactly used budget red.
  t.avvik = Round2(BUD.BUDSJETT_2.get() - t.disponert);
  return t;
}

ui::Row FormatBudsjettRow() {
  const BudsjettTall t = BudsjettTallOf();
  const std::string konto = BUD.KONTO_NR.clip();
  // Blue marks an expected amount that is flagged on the line itself, or whose account is the
  // project's reserve or VAT account while the matching automatic setting is on. The Prosjekt
  // buffer must therefore hold this line's own project.
  const bool automatic = BUD.FORV_ENDR != 0 || (PRO.AUTO_RESERVE != 0 && konto == PRO.KTO_RESERVE.clip()) ||
                         (PRO.AUTO_AVG_BUDSJ != 0 && (konto == PRO.KTO_MVA_INN.clip() || konto == PRO.KTO_MVA_UT.clip()));
  const double fakt = BUD.FAKTURERT.get(), kontrakt = BUD.KONTRAKT.get();
  const double budsjett2 = BUD.BUDSJETT_2.get();
  int32_t faktFg = ui::kDefaultColor;
  // Red starts above the disposed amount here, not above the budget as in the project list. With
  // budget 1000, contract 600 and expected 200, 600 is green, 700 keeps the default and 900 is
  // red; at 700 the contract cell is already red.
  if (fakt <= budsjett2 && fakt == kontrakt)
    faktFg = kGreen;
  else if (fakt > t.disponert)
    faktFg = kRed;
  return {Text(konto),
          Coloured(Text(BUD.KONTO_TEKST.clip()), BUD.KONTO_TEKST.clip() == kIntegrityText ? kRed : ui::kDefaultColor),
          Number("@N-15.B", BUD.BUDSJETT_1.get()),
          Number("@N-15.B", budsjett2),
          Coloured(Number("@N-18`2B", kontrakt), fakt > kontrakt ? kRed : ui::kDefaultColor),
          Coloured(Number("@N-15.B", BUD.FORVENTET.get()), automatic ? kBlue : ui::kDefaultColor),
          Coloured(Number("@N-15.B", t.disponert), t.disponert > budsjett2 ? kRed : ui::kDefaultColor),
          Coloured(Number("@N-15.B", t.avvik), t.avvik < 0 ? kRed : ui::kDefaultColor),
          Coloured(Number("@N-18`2B", fakt), faktFg),
          Icon(BUD.KOMMENTAR.blank() ? 1 : 2)};
}

// Call once for each line after reading it, on a fresh object for each project. Disposed and
// deviation are added as already rounded per line, the other sums as stored.
void BudsjettSummer::add() {
  const BudsjettTall t = BudsjettTallOf();
  budsjett1 += BUD.BUDSJETT_1.get();
  budsjett2 += BUD.BUDSJETT_2.get();
  kontrakt += BUD.KONTRAKT.get();
  forventet += BUD.FORVENTET.get();
  disponert += t.disponert;
  avvik += t.avvik;
  fakturert += BUD.FAKTURERT.get();
}

// The totals round differently: the two budgets go through WholeOf, contracts keep two places, and
// the other three go to the nearest whole, so 1999.6 expected shows as 2000.
long long BudsjettSummer::totBudsjett1() const { return WholeOf(budsjett1); }
long long BudsjettSummer::totBudsjett2() const { return WholeOf(budsjett2); }
double BudsjettSummer::totKontrakt() const { return Round2(kontrakt); }
double BudsjettSummer::totForventet() const { return std::round(forventet); }
double BudsjettSummer::sumDisponert() const { return std::round(disponert); }
double BudsjettSummer::sumAvvik() const { return std::round(avvik); }

ui::Row FormatForventetRow(int32_t today) {
  int32_t bg = ui::kDefaultColor;
  const int32_t frist = FOR.FRIST_BESTILLING.get();
  // A zero deadline means none is set and must be excluded first, or it would count as long past.
  // If today is day 1000, a deadline of 1000 or earlier is red, 1001 to 1014 yellow, and 1015
  // keeps the default.
  if (frist != 0 && frist <= today)
    bg = kRed;
  else if (frist != 0 && frist < today + 15)
    bg = kYellow;
  ui::Row row{Number("@N4", FOR.FORVENTET_NR.get()),
              Text(Left<4>(FOR.KONTO_NR.clip())),
              Text(Left<20>(BUD.KONTO_TEKST.clip())),
              Coloured(Number("@n_4B", FOR.ENDRING_NR.get()), kRed),
              Text(FOR.TEKST.clip()),
              Number("@d05.B", frist),
              Number("@N-15.B", FOR.BELOP.get())};
  // Applied after the row is built, so the deadline colour lies behind every cell and the red text
  // of the change number is kept.
  for (ui::Cell& c : row) c.bg = bg;
  return row;
}

ui::Row FormatKontraktRow() {
  const double sum = KON.SUM.get(), fakt = KON.FAKTURERT.get();
  int32_t faktFg = ui::kDefaultColor;
  // Equality is tested first, so a contract with both sum and invoiced amount at zero is also
  // green.
  if (fakt == sum)
    faktFg = kGreen;
  else if (fakt > sum)
    faktFg = kRed;
  return {Number("@n4", KON.KONTRAKT_NR.get()),
          Number("@d5.B", KON.GODKJ_DATO.get()),
          Text(KON.KONTR_P_NR.clip()),
          Text(KON.TEKST.clip()),
          Text(K_P.KONTR_PART.clip()),
          Number("@N-17`2B", sum),
          Coloured(Number("@n-17`2B", fakt), faktFg),
          Icon(KON.AVSL_DATO != 0 ? 3 : 1),
          Icon(KON.KOMMENTAR.blank() ? 0 : 2)};
}

ui::Row FormatFakturaRow() {
  return {Number("@n4", FAK.BILAG_NR.get()),
          Number("@n4", FAK.KONTRAKT_NR.get()),
          Text(FAK.KONTR_P_NR.clip()),
          Coloured(Text(FAK.TEKST.clip()), FAK.TEKST.clip() == kIntegrityText ? kRed : ui::kDefaultColor),
          Text(K_P.KONTR_PART.clip()),
          Text(FAK.FAKT_NR.clip()),
          Number("@d5.B", FAK.FAKT_DATO.get()),
          Text(tav::numberText(FAK.SUM.get())),
          Icon(FAK.SLUTTFAKTURA != 0 ? 2 : 1)};
}

ui::Row FormatFinansRow() {
  return {Text(FIN.KONTO.clip()), Text(FIN.TEKST.clip()), Number("@N-18`2B", FIN.BELOP.get())};
}

ui::Row FormatFramdriftRow() {
  const int32_t start = FRA.START.get(), slutt = FRA.SLUTT.get();
  const int32_t fra = PRO.PLANLEGGING_STARTER.get(), til = PRO.GJENNOMF_AVSLUTTES.get();
  int mp = 0;
  // Both ends of the project period are allowed: with 100 to 200, a phase from 100 to 200 passes
  // and one from 150 to 201 gets the warning. The warning takes precedence, so a milestone outside
  // the period does not show its own icon.
  if (start < fra || start > til || slutt < fra || slutt > til)
    mp = 2;
  else if (FRA.MILEPEL.clip() == "Ja")
    mp = 3;
  return {Text(FRA.FASE_NR.clip()), Text(FRA.BESKRIVELSE.clip()), Number("@d05.B", start), Number("@d05.B", slutt),
          Icon(mp), Icon(FRA.KOMMENTAR.blank() ? 0 : 1)};
}

ui::Row FormatGruppeRow() {
  return {Text(GRU.NAVN.clip()),      Text(P_D.FUNKSJON.clip()),     Text(P_D.FIRMA.clip()),
          Text(P_D.ADRESSE.clip()),   Text(P_D.TELEFON.clip()),      Text(P_D.MOBILTELEFON.clip()),
          Text(P_D.TELEFAX.clip()),   Text(P_D.EMAIL.clip())};
}

// Telephone and telefax are cut to nine characters for display only; the record keeps the full
// numbers.
ui::Row FormatKontr_PRow() {
  return {Text(K_P.KONTR_P_NR.clip()), Text(K_P.KONTR_PART.clip()),      Text(K_P.ADRESSE.clip()),
          Text(K_P.POSTNR.clip()),     Text(PAD.POSTADRESSE.clip()),     Text(Left<9>(K_P.TELEFON.clip())),
          Text(Left<9>(K_P.TELEFAX.clip())), Text(K_P.EMAIL.clip())};
}

// Argument order matters: (500, 600) is red, (500, 500) green and (500, 400) blue. Two zeros give
// green.
int32_t FakturertFarge(double kontrakt, double totFakturert) {
  if (kontrakt < totFakturert) return kRed;
  if (kontrakt == totFakturert) return kGreen;
  return kBlue;
}

}  // namespace tav::projects
