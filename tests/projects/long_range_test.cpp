// Stored whole-number totals at both ends of what their field holds. A save
// that would carry a total past the end is refused with words that name the
// total and the limit, and nothing of it is written; up to the end it is
// saved, and a save back toward the range always is, also where the sum
// was past the range before. The integrity test logs a sum its field cannot
// hold and leaves the stored value.
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "around_fixture.h"
#include "contracts/integrity.h"
#include "contracts/ops.h"
#include "dictionary/long_range.h"
#include "framework/requests.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace eco = tav::economy_testing;
namespace fw = tav::framework;

constexpr long long kEdge = 2147483000;  // where each case's total starts, times the sign
std::string P;  // a project of its own for each case and end

class LongRangeTest : public AroundProjectTest {
 protected:
  void SetUp() override {
    AroundProjectTest::SetUp();
    // The economy's saves run on this thread: their boxes are recorded, not
    // waited on. The forms' own boxes still come to the driver.
    SetMessageService(&said);
    held = std::make_unique<OpenFiles>(eco::EconomyDataSet::kFiles, eco::EconomyDataSet::kFileCount);
    Thr_Oppdrag_Nr = "99999999";
  }
  void TearDown() override {
    held.reset();
    AroundProjectTest::TearDown();
  }

  HeadlessMessages said;
  std::unique_ptr<OpenFiles> held;
};

// What a case's save works with beside the store.
struct Station {
  Driver* drv;
  std::string root;                   // the data set's directory
  std::vector<std::string> refusals;  // the boxes of the forms, as answered
};

// ---- the cases ----

struct Case {
  const char* name;
  const char* total;  // the total as the refusal or the log names it
  // The data, with the total at `sign` x kEdge and the case's record at 0.
  void (*build)(int sign);
  // Saves the case's record with `amount`; true when it went through.
  // `refusal` says whether the case expects the save refused.
  bool (*save)(Station& t, long long amount, bool refusal);
  long long (*stored)();  // the total as stored
  long long (*own)();     // the record's own amount as stored; null: not kept
  bool logged = false;    // the run logs it in place of a refusal said
};

long long ProsjektBudsjett() { return eco::Prosjekt(P).BUDSJETT; }
long long ProsjektForventet() { return eco::Prosjekt(P).FORVENTET; }
long long ProsjektFinansiert() { return eco::Prosjekt(P).FINANSIERT; }

long long Rad(const std::string& konto, Long Budsjett_PerioderRecord::*field) {
  if (!eco::LesPeriodeRad(P, konto, "2024", 3)) return -1;
  return (B_P.*field).get();
}

long long FinansBelop() {
  FIN.clear();
  FIN.OPPDRAG_NR = P;
  FIN.KONTO = "1";
  FIN.LNR = 2;
  FIN.get(FIN.FINANS_L_KEY);
  return tav::store::errorCode() == 0 ? static_cast<long long>(FIN.BELOP) : -1;
}

// A budget line saved through the budget form's entry: the project's
// approved total follows.
const Case kBudsjett{
    "BudgetLine", "Pro:Budsjett",
    [](int sign) {
      eco::AddProsjekt({.nr = P});
      eco::AddBudsjett(P, {.konto = "21", .b2 = static_cast<int32_t>(sign * kEdge)});
      ASSERT_EQ(eco::NyBudsjettLinje(P, "22", [] { BUD.FORV_ENDR = 0; }).response, 1);
    },
    [](Station&, long long amount, bool) {
      return eco::EndreBudsjett(P, "22", [amount] { BUD.BUDSJETT_2 = amount; }).response == 1;
    },
    ProsjektBudsjett, [] { return static_cast<long long>(eco::Budsjett(P, "22").BUDSJETT_2); }};

// A period row: the VAT row of its period sums the flagged rows.
const Case kPeriode{
    "PeriodRow", "B_p:Budsjett_2 kto: 95 Periode: 2024/3",
    [](int sign) {
      eco::AddProsjekt({.nr = P, .autoBudsj = true, .periodisert = true});
      eco::AddBudsjett(P, {.konto = "21", .inn = true, .sats = 100});
      eco::AddBudsjett(P, {.konto = "22", .inn = true, .sats = 100});
      eco::AddBudsjett(P, {.konto = "95"});
      eco::AddPeriode(P, "21", "2024", 3);
      eco::AddPeriode(P, "22", "2024", 3, static_cast<int32_t>(sign * kEdge));
      eco::AddPeriode(P, "95", "2024", 3, static_cast<int32_t>(sign * kEdge));
    },
    [](Station&, long long amount, bool) {
      return eco::EndrePeriodeRad(P, "21", "2024", 3, [amount] { B_P.BUDSJETT_2 = amount; }).response == 1;
    },
    [] { return Rad("95", &Budsjett_PerioderRecord::BUDSJETT_2); },
    [] { return Rad("21", &Budsjett_PerioderRecord::BUDSJETT_2); }};

// An expected change: its budget line's and the project's expected totals.
const Case kForventet{
    "ExpectedChange", "Pro:Forventet",
    [](int sign) {
      eco::AddProsjekt({.nr = P});
      eco::AddBudsjett(P, {.konto = "21", .forventet = static_cast<int32_t>(sign * kEdge)});
      eco::AddBudsjett(P, {.konto = "22"});
      ASSERT_EQ(eco::NyForventet(P, 1, "22", 0).response, 1);
    },
    [](Station&, long long amount, bool) {
      return eco::EndreForventet(P, 1, false, [amount] { FOR.BELOP = amount; }).response == 1;
    },
    ProsjektForventet,
    [] { return eco::LesForventet(P, 1) ? static_cast<long long>(FOR.BELOP) : -1; }};

// An invoice line: the accrued amount of its period row follows the
// row's invoiced amount.
const Case kFaktura{
    "InvoiceLine", "B_p:Paalopt kto: 21 Periode: 2024/3",
    [](int sign) {
      eco::AddProsjekt({.nr = P, .periodisert = true});
      eco::AddBudsjett(P, {.konto = "21", .autoPaalopt = true});
      ASSERT_EQ(eco::NyKontrakt(P, 1).response, 1);
      ASSERT_EQ(eco::NyKontr_L(P, 1, "21", 0).response, 1);
      ASSERT_EQ(eco::NyFaktura(P, 1, 1, "2024", 3).response, 1);
      ASSERT_EQ(eco::NyFakt_L(P, 1, "21", 0).response, 1);
      // The row's earlier invoices, as stored.
      ASSERT_TRUE(eco::LesPeriodeRad(P, "21", "2024", 3));
      B_P.FAKTURERT = static_cast<double>(sign * kEdge);
      B_P.PAALOPT = sign * kEdge;
      B_P.put();
      ASSERT_EQ(tav::store::errorCode(), 0);
    },
    [](Station&, long long amount, bool) {
      return eco::EndreFakt_L(P, 1, "21", 0, [amount] { F_L.BELOP = static_cast<double>(amount); }).response == 1;
    },
    [] { return Rad("21", &Budsjett_PerioderRecord::PAALOPT); },
    [] { return eco::LesFakt_L(P, 1, "21") ? static_cast<long long>(F_L.BELOP.get()) : -1; }};

// A financing line through its form: the project's financed total.
const Case kFinans{
    "FinancingLine", "Pro:Finansiert",
    [](int sign) {
      eco::AddProsjekt({.nr = P, .finansiert = static_cast<int32_t>(sign * kEdge)});
      eco::AddFinans(P, 1, static_cast<int32_t>(sign * kEdge));
      eco::AddFinans(P, 2, 0);
    },
    [](Station& t, long long amount, bool refusal) {
      const long long was = FinansBelop();
      tav::START([] {
        OpenFiles files{File_Prosjekt, File_Finans};
        PRO.OPPDRAG_NR = P;
        PRO.get(PRO.PROSJEKT_KEY);
        FIN.clear();
        FIN.OPPDRAG_NR = P;
        FIN.KONTO = "1";
        FIN.LNR = 2;
        FIN.get(FIN.FINANS_L_KEY);
        Thr_Oppdrag_Nr = P;
        Thr_Request = fw::kChange;
        tav::projects::FormFinans();
      });
      Win w = t.drv->waitWindow("Finansiering [" + P + "]");
      t.drv->set(w, "FIN_BELOP", std::to_string(amount));
      t.drv->press(w, "OK");
      if (!refusal) {
        t.drv->waitClosed(w);
        return true;
      }
      const ui::Request r = t.drv->waitMessage();
      t.refusals.push_back(r.text);
      t.drv->answer(r, ui::Button::Ok);
      t.drv->settle(w);
      EXPECT_TRUE(t.drv->isOpen(w)) << "the form stays open on the refused amount";
      // Left as it was opened: no question on the way out.
      t.drv->set(w, "FIN_BELOP", std::to_string(was));
      t.drv->press(w, "CANCEL");
      t.drv->waitClosed(w);
      return false;
    },
    ProsjektFinansiert, FinansBelop};

// The integrity test: the project's approved total from its lines. The
// "save" is a line's amount changed behind the totals' back, then the run.
std::vector<std::string> ReadLog(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(tav::fromCp1252(line));
  }
  return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const Case kIntegritet{
    "IntegrityTest", "Pro:Budsjett",
    [](int sign) {
      eco::AddProsjekt({.nr = P});
      eco::AddBudsjett(P, {.konto = "21", .b2 = static_cast<int32_t>(sign * kEdge)});
      eco::AddBudsjett(P, {.konto = "22"});
    },
    [](Station& t, long long amount, bool refusal) {
      const long long sum = eco::Budsjett(P, "21").BUDSJETT_2 + amount;
      eco::Budsjett(P, "22");
      BUD.BUDSJETT_2 = amount;
      BUD.put();
      EXPECT_EQ(tav::store::errorCode(), 0);
      tav::contracts::IntegritetOptions o;
      o.fraOppdrag = o.tilOppdrag = P;
      std::vector<std::string> status(5);
      const auto r = tav::contracts::RunIntegritetstest(o, [&](int n, const std::string& s) { status[n] = s; });
      EXPECT_FALSE(r.brokenOff);
      const std::vector<std::string> log = ReadLog(t.root + "/data/Logfile.txt");
      const std::string limit = sum > 0 ? "over grensen 2.147.483.647" : "under grensen -2.147.483.648";
      const std::string line = "Kan ikke lagre Pro:Budsjett, summen kr. " + LongRangeAmount(static_cast<double>(sum)) +
                               " er " + limit + ", lagret verdi beholdt";
      EXPECT_EQ(Has(log, line), refusal);
      EXPECT_EQ(r.unstorable, refusal ? 1 : 0);
      EXPECT_EQ(r.corrections, refusal ? 0 : 1) << "a total that cannot be stored is no correction";
      EXPECT_EQ(Has(log, "Alt var i orden!"), false);
      EXPECT_EQ(Has(log, "Antall feil korrigert:   0"), refusal);
      EXPECT_EQ(Has(log, "Antall summer som ikke kunne lagres:   1"), refusal);
      EXPECT_EQ(status[4], refusal ? "Antall summer som ikke kunne lagres:   1" : "");
      return !refusal || ProsjektBudsjett() == sum;
    },
    ProsjektBudsjett, nullptr, true};

TEST_F(LongRangeTest, ATotalIsSavedUpToTheEndOfItsFieldRefusedPastItAndSavedBackTowardIt) {
  const Case* const cases[] = {&kBudsjett, &kPeriode, &kForventet, &kFaktura, &kFinans, &kIntegritet};
  int n = 0;
  for (const Case* c : cases)
    for (int sign : {1, -1}) {
      SCOPED_TRACE(std::string(c->name) + (sign > 0 ? " upper end" : " lower end"));
      P = std::to_string(24001000 + ++n);
      const long long inside = sign > 0 ? 647 : -648;
      const long long limit = sign > 0 ? tav::kLongMax : tav::kLongMin;
      c->build(sign);
      if (HasFatalFailure()) return;
      said.reset();
      Station station{drv.get(), root, {}};

      // Up to the end of the range.
      EXPECT_TRUE(c->save(station, inside, false));
      EXPECT_EQ(c->stored(), limit);
      if (c->own) {
        EXPECT_EQ(c->own(), inside);
      }

      // One past it: refused, nothing written.
      EXPECT_FALSE(c->save(station, inside + sign, true));
      EXPECT_EQ(c->stored(), limit);
      if (c->own) {
        EXPECT_EQ(c->own(), inside) << "the record itself is not written either";
      }
      if (!c->logged) {
        std::vector<std::string> texts = station.refusals;
        for (const auto& m : said.shown()) texts.push_back(m.text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], LongRangeText(c->total, static_cast<double>(limit + sign)));
      }

      // Back toward the range.
      said.reset();
      EXPECT_TRUE(c->save(station, inside - sign * 1000, false));
      EXPECT_EQ(c->stored(), limit - sign * 1000);
      if (c->own) {
        EXPECT_EQ(c->own(), inside - sign * 1000);
      }
      EXPECT_TRUE(said.shown().empty());
    }
}

// ---- totals whose lines already sum past the range ----
//
// Data written before sums were checked may hold a total worked out from
// lines that already sum past its field, the field holding whatever an older
// save left. A save that brings the sum toward the range, still past it,
// goes through and the total keeps its stored value (the integrity test
// reports it); one that takes the sum farther is refused with nothing
// written; one that brings it inside stores it.

constexpr long long kLeft = 1000000;  // what the total holds, as an older save left it

struct PastCase {
  const char* name;
  const char* total;
  void (*build)();  // the sum past the range, the total at kLeft
  bool (*save)(long long amount);
  long long (*stored)();  // the total
  long long (*own)();     // the saved record's own amount
  long long toward, farther, inside;  // amounts saved, in that order
  long long towardSum, fartherSum, insideSum;  // the total's sum after each
  bool integrity = false;  // the integrity test, run after the save toward, logs the total
};

bool SaveBudsjett22(long long amount) {
  return eco::EndreBudsjett(P, "22", [amount] { BUD.BUDSJETT_2 = amount; }).response == 1;
}

// The VAT budget line sums its flagged lines (at 100 %); two lines outside
// the VAT keep the project's approved total inside the range.
const PastCase kPastMvaLinje{
    "VatBudgetLine", "Bud:Budsjett_2 kto: 95",
    [] {
      eco::AddProsjekt({.nr = P, .autoBudsj = true});
      eco::AddBudsjett(P, {.konto = "23", .b2 = -1100000000});
      eco::AddBudsjett(P, {.konto = "24", .b2 = -1100000000});
      eco::AddBudsjett(P, {.konto = "21", .b2 = 2147483000, .inn = true, .sats = 100});
      eco::AddBudsjett(P, {.konto = "22", .b2 = 1000000, .inn = true, .sats = 100});
      eco::AddBudsjett(P, {.konto = "95", .b2 = kLeft});
      // An automatic expected amount the integrity test corrects, which
      // makes it work out the VAT lines again.
      eco::AddBudsjett(P, {.konto = "25", .forventet = 5, .forvEndr = true});
    },
    SaveBudsjett22,
    [] { return static_cast<long long>(eco::Budsjett(P, "95").BUDSJETT_2); },
    [] { return static_cast<long long>(eco::Budsjett(P, "22").BUDSJETT_2); },
    500000, 2000000, -1000, 2147983000, 2149483000, 2147482000, true};

const PastCase kPastMvaRad{
    "VatPeriodRow", "B_p:Budsjett_2 kto: 95 Periode: 2024/3",
    [] {
      eco::AddProsjekt({.nr = P, .autoBudsj = true, .periodisert = true});
      eco::AddBudsjett(P, {.konto = "21", .inn = true, .sats = 100});
      eco::AddBudsjett(P, {.konto = "22", .inn = true, .sats = 100});
      eco::AddBudsjett(P, {.konto = "95"});
      eco::AddPeriode(P, "21", "2024", 3, 2147483000);
      eco::AddPeriode(P, "22", "2024", 3, 1000000);
      eco::AddPeriode(P, "95", "2024", 3, kLeft);
    },
    [](long long amount) {
      return eco::EndrePeriodeRad(P, "22", "2024", 3, [amount] { B_P.BUDSJETT_2 = amount; }).response == 1;
    },
    [] { return Rad("95", &Budsjett_PerioderRecord::BUDSJETT_2); },
    [] { return Rad("22", &Budsjett_PerioderRecord::BUDSJETT_2); },
    500000, 2000000, -1000, 2147983000, 2149483000, 2147482000};

// The reserve with output VAT at 100 %: twice the financing less the other
// lines, 2 x (1 000 000 000 - line 21 + 100 000 000).
const PastCase kPastReserve{
    "Reserve", "Bud:Budsjett_2 kto: 90",
    [] {
      eco::AddProsjekt({.nr = P, .autoReserve = true, .ktoReserve = "90", .finansiert = 1000000000});
      eco::AddBudsjett(P, {.konto = "23", .b2 = -100000000});
      eco::AddBudsjett(P, {.konto = "21"});
      eco::AddBudsjett(P, {.konto = "90", .b2 = kLeft, .forventet = 2000000000, .ut = true, .sats = 100});
    },
    [](long long amount) {
      return eco::EndreBudsjett(P, "21", [amount] { BUD.BUDSJETT_2 = amount; }).response == 1;
    },
    [] { return static_cast<long long>(eco::Budsjett(P, "90").BUDSJETT_2); },
    [] { return static_cast<long long>(eco::Budsjett(P, "21").BUDSJETT_2); },
    10000000, 0, 30000000, 2180000000, 2200000000, 2140000000};

// An invoice line on a contract line of 0: what its budget line has
// invoiced, as an older save left it.
void InvoicedPast(bool periods) {
  eco::AddProsjekt({.nr = P, .periodisert = periods});
  eco::AddBudsjett(P, {.konto = "21", .forvEndr = !periods, .autoPaalopt = periods});
  ASSERT_EQ(eco::NyKontrakt(P, 1).response, 1);
  ASSERT_EQ(eco::NyKontr_L(P, 1, "21", 0).response, 1);
  ASSERT_EQ(eco::NyFaktura(P, 1, 1, "2024", 3).response, 1);
  ASSERT_EQ(eco::NyFakt_L(P, 1, "21", 0).response, 1);
  if (periods) {
    ASSERT_TRUE(eco::LesPeriodeRad(P, "21", "2024", 3));
    B_P.FAKTURERT = 2200000000.0;
    B_P.PAALOPT = static_cast<int32_t>(kLeft);
    B_P.put();
  } else {
    eco::Budsjett(P, "21");
    BUD.FAKTURERT = 2200000000.0;
    BUD.FORVENTET = static_cast<int32_t>(kLeft);
    BUD.put();
  }
  ASSERT_EQ(tav::store::errorCode(), 0);
}

bool SaveFakt_L(long long amount) {
  return eco::EndreFakt_L(P, 1, "21", 0, [amount] { F_L.BELOP = static_cast<double>(amount); }).response == 1;
}

long long OwnFakt_L() { return eco::LesFakt_L(P, 1, "21") ? static_cast<long long>(F_L.BELOP.get()) : -1; }

// The automatic expected amount: what is invoiced past what is contracted.
const PastCase kPastForventet{
    "ExpectedAmount", "Bud:Forventet kto: 21", [] { InvoicedPast(false); }, SaveFakt_L,
    [] { return static_cast<long long>(eco::Budsjett(P, "21").FORVENTET); }, OwnFakt_L,
    -10000000, 0, -60000000, 2190000000, 2200000000, 2140000000};

// The accrued amount of a period row follows what it has invoiced.
const PastCase kPastPaalopt{
    "AccruedAmount", "B_p:Paalopt kto: 21 Periode: 2024/3", [] { InvoicedPast(true); }, SaveFakt_L,
    [] { return Rad("21", &Budsjett_PerioderRecord::PAALOPT); }, OwnFakt_L,
    -10000000, 0, -60000000, 2190000000, 2200000000, 2140000000};

TEST_F(LongRangeTest, ASumAlreadyPastTheRangeMaySaveTowardItButNotFarther) {
  const PastCase* const cases[] = {&kPastMvaLinje, &kPastMvaRad, &kPastReserve, &kPastForventet,
                                   &kPastPaalopt};
  int n = 0;
  for (const PastCase* c : cases) {
    SCOPED_TRACE(c->name);
    P = std::to_string(24002000 + ++n);
    c->build();
    if (HasFatalFailure()) return;
    said.reset();

    // Toward the range, still past it: saved, the total as it was.
    EXPECT_TRUE(c->save(c->toward));
    EXPECT_EQ(c->own(), c->toward);
    EXPECT_EQ(c->stored(), kLeft);
    EXPECT_TRUE(said.shown().empty());

    if (c->integrity) {
      tav::contracts::IntegritetOptions o;
      o.fraOppdrag = o.tilOppdrag = P;
      o.kontrollForvent = true;
      const auto r = tav::contracts::RunIntegritetstest(o, [](int, const std::string&) {});
      EXPECT_EQ(r.unstorable, 1);
      const std::vector<std::string> log = ReadLog(root + "/data/Logfile.txt");
      EXPECT_TRUE(Has(log, std::string("Kan ikke lagre ") + c->total + ", summen kr. " +
                               LongRangeAmount(static_cast<double>(c->towardSum)) +
                               " er over grensen 2.147.483.647, lagret verdi beholdt"));
      EXPECT_EQ(c->stored(), kLeft);
    }

    // Farther past it: refused, nothing written.
    said.reset();
    EXPECT_FALSE(c->save(c->farther));
    EXPECT_EQ(c->own(), c->toward);
    EXPECT_EQ(c->stored(), kLeft);
    ASSERT_EQ(said.shown().size(), 1u);
    EXPECT_EQ(said.shown()[0].text, LongRangeText(c->total, static_cast<double>(c->fartherSum)));

    // Inside it: stored.
    said.reset();
    EXPECT_TRUE(c->save(c->inside));
    EXPECT_EQ(c->own(), c->inside);
    EXPECT_EQ(c->stored(), c->insideSum);
    EXPECT_TRUE(said.shown().empty());
  }
}

}  // namespace
}  // namespace fwtest
