// Random sequences of saves against an independent oracle.
//
// Projects with every combination of the VAT and period switches get random
// inserts, changes and deletes of contracts, contract lines, invoices,
// invoice lines, expected changes, budget lines and period rows, with period
// creation, accrued amounts set from invoiced ones and reserve runs between
// them, made as the forms make them. After every save, plain SQL sums over
// the database files must agree with every stored total, VAT line and VAT
// period row; after a sequence, the integrity test must find nothing to
// correct.
//
// Seeded and repeatable: a fixed pair of seeds; TAVRIK_PROPERTY_SEEDS (seeds 1 to n) and
// TAVRIK_PROPERTY_OPS (saves per seed) make a longer run; a failure prints
// the seed and the shortest sequence of saves that still fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "contracts/integrity.h"
#include "contracts/ops.h"
#include "contracts/oracle.h"
#include "platform/text/date.h"

namespace tav::contracts {
namespace {

using namespace tav::economy_testing;

// Deterministic on every platform: the engine is the same in every library,
// the mapping to a range is ours.
struct Rng {
  std::mt19937_64 e;
  explicit Rng(uint64_t seed) : e(seed) {}
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(e() % static_cast<uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  // An amount in kroner and øre; now and then a credit.
  double amount() {
    const int64_t cents = chance(10) ? -below(500000) : below(5000000) + 1;
    return static_cast<double>(cents) / 100;
  }
  template <class T>
  const T& pick(const std::vector<T>& v) { return v[below(static_cast<int>(v.size()))]; }
};

const std::vector<std::string> kKonti = {"21", "22", "23", "31", "41", "51"};
// The accounts a budget line may be added under or moved to: those above,
// and some no line starts with.
const std::vector<std::string> kAlleKonti = {"21", "22", "23", "24", "25", "31",
                                             "32", "41", "42", "51", "52", "61"};

enum Kind {
  NyKontrakt_, SlettKontrakt_, NyKontrL, EndreKontrL, SlettKontrL, NyFaktura_, EndreFaktura_,
  SlettFaktura_, NyFaktL, EndreFaktL, SlettFaktL, NyForventet_, EndreForventet_, SlettForventet_,
  NyBudsjett_, EndreBudsjett_, SlettBudsjett_, NyPeriode_, EndrePeriode_, SlettPeriode_,
  OpprettPerioder_, PaaloptFraFaktura_, AvstemReserve_, kKinds,
};
const char* const kKindNames[] = {
    "NyKontrakt", "SlettKontrakt", "NyKontr_L", "EndreKontr_L", "SlettKontr_L",
    "NyFaktura", "EndreFaktura", "SlettFaktura", "NyFakt_L", "EndreFakt_L",
    "SlettFakt_L", "NyForventet", "EndreForventet", "SlettForventet",
    "NyBudsjett", "EndreBudsjett", "SlettBudsjett", "NyPeriode", "EndrePeriode", "SlettPeriode",
    "OpprettPerioder", "PaaloptFraFakt", "AvstemReserve",
};

// One save, with everything it needs written down, so a sequence can be
// replayed (and shortened) without the generator.
struct Op {
  Kind kind;
  std::string p;
  int nr = 0, endring = 0;        // contract / invoice / expected-change number
  std::string konto;
  int nr2 = 0, endring2 = -1;     // a new contract number, a new change number
  std::string konto2, aar;
  double amount = 0, innest = 0;
  int periode = 0, flag = -1;
  bool replace = false;
  // Budget lines and period rows: the amounts typed (unset: left as they
  // are), the VAT flags (1 input, 2 output, 4 levy) and the expected-amount
  // switch (8), rate and share; a period row's new year and period.
  std::optional<int32_t> b1, b2, forv, paalopt, produsert;
  int bits = -1;
  double sats = -1, andel = -1;
  std::string aar2;
  int periode2 = 0;

  std::string str() const {
    std::ostringstream o;
    o << kKindNames[kind] << "(" << p << " nr=" << nr;
    if (!konto.empty()) o << " konto=" << konto << " endr=" << endring;
    if (!konto2.empty()) o << " -> konto=" << konto2;
    if (endring2 >= 0) o << " -> endr=" << endring2;
    if (nr2) o << " kontrakt=" << nr2;
    if (amount != 0) o << " belop=" << amount;
    if (!aar.empty()) o << " periode=" << aar << "/" << periode;
    if (flag >= 0) o << " flag=" << flag;
    if (replace) o << " replace";
    if (b1) o << " b1=" << *b1;
    if (b2) o << " b2=" << *b2;
    if (forv) o << " forventet=" << *forv;
    if (paalopt) o << " paalopt=" << *paalopt;
    if (produsert) o << " produsert=" << *produsert;
    if (bits >= 0) o << " bits=" << bits;
    if (sats >= 0) o << " sats=" << sats;
    if (andel >= 0) o << " andel=" << andel;
    if (!aar2.empty()) o << " -> periode=" << aar2 << "/" << periode2;
    o << ")";
    return o.str();
  }
};

struct ProjectSetup {
  std::string nr;
  bool periodisert;
  int antall;
};

// The projects: every combination of automatic budget, contract and invoice
// VAT and periods; every other project keeps its reserve automatically.
std::vector<ProjectSetup> MakeProjects() {
  std::vector<ProjectSetup> out;
  const int antall[] = {12, 4, 0, 6, 3, 1, 2, 12};
  for (int i = 0; i < 16; ++i) {
    ProjectSetup s{"24" + std::to_string(100 + i) + "001", (i & 8) != 0, antall[i % 8]};
    ProsjektData p;
    p.nr = s.nr;
    p.autoBudsj = i & 1;
    p.autoKontr = i & 2;
    p.autoFakt = i & 4;
    p.periodisert = s.periodisert;
    p.antallPerioder = s.antall;
    p.autoReserve = ((i >> 1) ^ i) & 1;
    p.ktoReserve = "19";
    p.finansiert = 3000000;
    p.start = Date(1, 1, 2024);
    p.slutt = Date(12, 31, 2025);
    AddProsjekt(p);
    AddFinans(s.nr, 1, 3000000);
    // Lines of every kind: flagged for each type, automatic expected amounts,
    // accrued amounts kept automatically, and a reserve line.
    AddBudsjett(s.nr, {.konto = "19", .gruppe = "1"});
    AddBudsjett(s.nr, {.konto = "21", .b2 = 200000, .forventet = 200000, .inn = true,
                       .forvEndr = true, .autoPaalopt = true, .gruppe = "1"});
    AddBudsjett(s.nr, {.konto = "22", .b2 = 150000, .forventet = 5000, .ut = true, .sats = 25,
                       .andel = 50, .gruppe = "1"});
    AddBudsjett(s.nr, {.konto = "23", .b2 = 80000, .forventet = 80000, .inv = true, .sats = 15,
                       .forvEndr = true, .gruppe = "1"});
    AddBudsjett(s.nr, {.konto = "31", .b2 = 120000, .inn = true, .inv = true, .sats = 12,
                       .autoPaalopt = true, .gruppe = "1"});
    AddBudsjett(s.nr, {.konto = "41", .b2 = 60000, .forventet = 60000, .forvEndr = true,
                       .gruppe = "1"});
    AddBudsjett(s.nr, {.konto = "51", .b2 = 40000, .forventet = 1000, .gruppe = "1"});
    for (int e = 1; e <= 3; ++e) AddEndring(s.nr, e);
    // The lines were added without their upkeep: a save of a line of each
    // VAT type brings the VAT lines in line with them.
    for (const char* konto : {"21", "22", "23"})
      if (EndreBudsjett(s.nr, konto, [] {}).response != 1) ADD_FAILURE() << s.nr << " " << konto;
    out.push_back(s);
  }
  return out;
}

class Generator {
 public:
  // A seed works on half the projects, so that its saves build deeper on
  // each (contracts with lines, invoices with lines); either half has every
  // switch on somewhere, and odd and even seeds take turns.
  Generator(const Oracle& db, const std::vector<ProjectSetup>& projects, uint64_t seed)
      : db_(db), rng_(seed) {
    for (size_t i = 0; i < projects.size(); ++i)
      if (static_cast<uint64_t>(__builtin_popcount(static_cast<unsigned>(i)) & 1) == (seed & 1))
        projects_.push_back(projects[i]);
  }

  Op next() {
    static const int weights[] = {5, 2, 16, 10, 4, 8, 5, 3, 20, 10, 5, 6, 4, 3,
                                  3, 10, 2, 4, 12, 3, 2, 2, 3};
    static_assert(sizeof weights / sizeof weights[0] == kKinds);
    int total = 0;
    for (int w : weights) total += w;
    for (;;) {
      int r = rng_.below(total), k = 0;
      while (r >= weights[k]) r -= weights[k++];
      const ProjectSetup& p = rng_.pick(projects_);
      Op op{static_cast<Kind>(k), p.nr};
      if (make(op, p)) return op;
    }
  }

 private:
  using Rows = Oracle::Rows;

  Rows q(const std::string& sql) const { return db_.rows(sql); }
  int max(const std::string& sql) const {
    auto r = q(sql);
    return r.empty() || r[0][0].empty() ? 0 : std::stoi(r[0][0]);
  }
  std::string where(const std::string& p) const { return " WHERE OPPDRAG_NR = '" + p + "'"; }
  int periods(const ProjectSetup& p) const { return p.antall == 0 ? 12 : p.antall; }

  bool make(Op& op, const ProjectSetup& p) {
    const std::string ordinary = " AND KONTO_NR NOT IN ('95', '96', '97')";
    switch (op.kind) {
      case NyKontrakt_:
        op.nr = max("SELECT MAX(KONTRAKT_NR) FROM Kontrakt" + where(op.p)) + 1;
        return true;
      case SlettKontrakt_: {
        auto r = q("SELECT KONTRAKT_NR FROM Kontrakt" + where(op.p));
        if (r.empty()) return false;
        op.nr = std::stoi(rng_.pick(r)[0]);
        return true;
      }
      case NyKontrL: {
        auto r = q("SELECT KONTRAKT_NR FROM Kontrakt" + where(op.p));
        if (r.empty()) return false;
        op.nr = std::stoi(rng_.pick(r)[0]);
        op.konto = rng_.pick(kKonti);
        op.endring = rng_.chance(70) ? 0 : 1 + rng_.below(3);
        op.amount = rng_.amount();
        return true;
      }
      case EndreKontrL:
      case SlettKontrL: {
        auto r = q("SELECT KONTRAKT_NR, KONTO_NR, ENDRING_NR FROM Kontr_L" + where(op.p) + ordinary);
        if (r.empty()) return false;
        const auto& l = rng_.pick(r);
        op.nr = std::stoi(l[0]);
        op.konto = l[1];
        op.endring = std::stoi(l[2]);
        if (op.kind == EndreKontrL) {
          const int what = rng_.below(4);  // amount, account, change number, all
          if (what == 0 || what == 3) op.amount = rng_.amount();
          if (what == 1 || what == 3) op.konto2 = rng_.pick(kKonti);
          if (what == 2 || what == 3) op.endring2 = rng_.below(4);
        }
        return true;
      }
      case NyFaktura_: {
        auto r = q("SELECT KONTRAKT_NR FROM Kontrakt" + where(op.p));
        if (r.empty()) return false;
        op.nr2 = std::stoi(rng_.pick(r)[0]);
        op.nr = max("SELECT MAX(BILAG_NR) FROM Faktura" + where(op.p)) + 1;
        op.aar = rng_.chance(70) ? "2024" : "2025";
        op.periode = 1 + rng_.below(periods(p));
        op.innest = rng_.chance(30) ? rng_.amount() : 0;
        return true;
      }
      case EndreFaktura_:
      case SlettFaktura_: {
        auto r = q("SELECT BILAG_NR FROM Faktura" + where(op.p));
        if (r.empty()) return false;
        op.nr = std::stoi(rng_.pick(r)[0]);
        if (op.kind == EndreFaktura_) {
          if (rng_.chance(60)) {
            op.aar = rng_.chance(70) ? "2024" : "2025";
            op.periode = 1 + rng_.below(periods(p));
          }
          if (rng_.chance(30)) op.flag = rng_.below(2);
          if (rng_.chance(30)) op.innest = rng_.amount();
        }
        return true;
      }
      case NyFaktL: {
        auto r = q("SELECT i.BILAG_NR, k.KONTO_NR, k.ENDRING_NR FROM Faktura i JOIN Kontr_L k ON "
                   "k.OPPDRAG_NR = i.OPPDRAG_NR AND k.KONTRAKT_NR = i.KONTRAKT_NR WHERE "
                   "i.OPPDRAG_NR = '" + op.p + "' AND k.KONTO_NR NOT IN ('95', '96', '97')");
        if (r.empty()) return false;
        const auto& l = rng_.pick(r);
        op.nr = std::stoi(l[0]);
        op.konto = l[1];
        op.endring = std::stoi(l[2]);
        op.amount = rng_.amount();
        return true;
      }
      case EndreFaktL:
      case SlettFaktL: {
        auto r = q("SELECT BILAG_NR, KONTO_NR, ENDRING_NR, KONTRAKT_NR FROM Fakt_L" + where(op.p) +
                   ordinary);
        if (r.empty()) return false;
        const auto& l = rng_.pick(r);
        op.nr = std::stoi(l[0]);
        op.konto = l[1];
        op.endring = std::stoi(l[2]);
        if (op.kind == EndreFaktL) {
          if (rng_.chance(60)) op.amount = rng_.amount();
          if (rng_.chance(50)) {
            // Another line of the same contract.
            auto k = q("SELECT KONTO_NR, ENDRING_NR FROM Kontr_L" + where(op.p) +
                       " AND KONTRAKT_NR = " + l[3] + ordinary);
            const auto& to = rng_.pick(k);
            op.konto2 = to[0];
            op.endring2 = std::stoi(to[1]);
          }
        }
        return true;
      }
      case NyForventet_: {
        op.nr = max("SELECT MAX(FORVENTET_NR) FROM Forventet" + where(op.p)) + 1;
        op.konto = rng_.pick(kKonti);
        op.amount = rng_.below(60000) - 5000;
        if (rng_.chance(30)) {
          auto r = q("SELECT KONTRAKT_NR FROM Kontrakt" + where(op.p));
          if (!r.empty()) op.nr2 = std::stoi(rng_.pick(r)[0]);
        }
        op.replace = asked(op.p, op.konto, 0);
        return true;
      }
      case EndreForventet_:
      case SlettForventet_: {
        auto r = q("SELECT FORVENTET_NR, KONTO_NR FROM Forventet" + where(op.p));
        if (r.empty()) return false;
        const auto& l = rng_.pick(r);
        op.nr = std::stoi(l[0]);
        op.konto = l[1];
        if (op.kind == EndreForventet_) {
          if (rng_.chance(60)) op.amount = rng_.below(60000) - 5000;
          if (rng_.chance(50)) {
            op.konto2 = rng_.pick(kKonti);
            if (op.konto2 != op.konto) op.replace = asked(op.p, op.konto2, op.nr);
          }
        }
        return true;
      }
      case NyBudsjett_: {
        std::vector<std::string> free;
        for (const auto& k : kAlleKonti)
          if (!hasLine(op.p, k)) free.push_back(k);
        if (free.empty()) return false;
        op.konto = rng_.pick(free);
        op.b2 = belop();
        op.b1 = rng_.chance(50) ? *op.b2 : belop();
        op.bits = rng_.below(16);
        if (!(op.bits & 8)) op.forv = belop();
        op.sats = rate();
        op.andel = share();
        return true;
      }
      case EndreBudsjett_:
      case SlettBudsjett_: {
        auto r = q("SELECT KONTO_NR FROM Budsjett" + where(op.p) + ordinary);
        if (r.empty()) return false;
        op.konto = rng_.pick(r)[0];
        if (op.kind == SlettBudsjett_) return true;
        const int what = rng_.below(6);  // amounts, flags, rate, account, expected, all
        if (what == 0 || what == 5) {
          op.b2 = belop();
          if (rng_.chance(50)) op.b1 = belop();
        }
        // The reserve line's expected amount is the reserve run's: its
        // switch stays off (the run and the switch would each claim it).
        if (what == 1 || what == 4 || what == 5)
          op.bits = rng_.below(16) & (op.konto == "19" ? 7 : 15);
        if (what == 2 || what == 5) {
          if (rng_.chance(70)) op.sats = rate();
          if (rng_.chance(70)) op.andel = share();
        }
        if (what == 4 || what == 5) op.forv = belop();
        if (what == 3) {
          std::vector<std::string> free;
          for (const auto& k : kAlleKonti)
            if (!hasLine(op.p, k)) free.push_back(k);
          if (free.empty()) return false;
          op.konto2 = rng_.pick(free);
        }
        return true;
      }
      case NyPeriode_: {
        if (!p.periodisert) return false;
        auto r = q("SELECT KONTO_NR FROM Budsjett" + where(op.p) + ordinary);
        if (r.empty()) return false;
        op.konto = rng_.pick(r)[0];
        op.aar = rng_.chance(60) ? "2024" : "2025";
        op.periode = 1 + rng_.below(periods(p));
        if (hasRow(op.p, op.konto, op.aar, op.periode)) return false;
        op.b2 = rng_.below(50000);
        if (rng_.chance(50)) op.paalopt = rng_.below(50000);
        return true;
      }
      case EndrePeriode_:
      case SlettPeriode_: {
        if (!p.periodisert) return false;
        auto r = q("SELECT KONTO_NR, rtrim(AAR), PERIODE FROM Budsjett_Perioder" + where(op.p) +
                   ordinary);
        if (r.empty()) return false;
        const auto& row = rng_.pick(r);
        op.konto = row[0];
        op.aar = row[1];
        op.periode = std::stoi(row[2]);
        // A row the invoice lines of its period book to is not taken away
        // from them: the saves of those lines keep it.
        const bool invoiced = hasInvoiceLines(op.p, op.konto, op.aar, op.periode);
        if (op.kind == SlettPeriode_) return !invoiced;
        if (rng_.chance(60)) op.b2 = rng_.below(50000);
        if (rng_.chance(30)) op.b1 = rng_.below(50000);
        if (rng_.chance(40)) op.paalopt = rng_.below(50000) - 2000;
        if (rng_.chance(20)) op.produsert = rng_.below(50000);
        if (!invoiced && rng_.chance(50)) {
          op.aar2 = rng_.chance(60) ? "2024" : "2025";
          op.periode2 = 1 + rng_.below(periods(p));
          if (hasRow(op.p, op.konto, op.aar2, op.periode2)) op.aar2.clear();
        }
        return true;
      }
      case OpprettPerioder_:
      case PaaloptFraFaktura_: {
        if (!p.periodisert) return false;
        auto r = q("SELECT KONTO_NR FROM Budsjett" + where(op.p) + ordinary);
        if (r.empty()) return false;
        op.konto = rng_.pick(r)[0];
        if (op.kind == OpprettPerioder_) op.flag = rng_.below(2);
        return true;
      }
      case AvstemReserve_:
        op.flag = rng_.below(2);
        return true;
      case kKinds:
        break;
    }
    return false;
  }

  // Budgets in whole kroner; now and then a credit.
  int32_t belop() { return rng_.chance(5) ? -rng_.below(20000) : rng_.below(300000); }
  double rate() { return std::vector<double>{0, 12, 15, 25}[rng_.below(4)]; }
  double share() { return std::vector<double>{0, 40, 50, 100}[rng_.below(4)]; }
  bool hasLine(const std::string& p, const std::string& konto) const {
    return max("SELECT COUNT(*) FROM Budsjett" + where(p) + " AND KONTO_NR = '" + konto + "'") > 0;
  }
  bool hasRow(const std::string& p, const std::string& konto, const std::string& aar,
              int periode) const {
    return max("SELECT COUNT(*) FROM Budsjett_Perioder" + where(p) + " AND KONTO_NR = '" +
               konto + "' AND rtrim(AAR) = '" + aar + "' AND PERIODE = " +
               std::to_string(periode)) > 0;
  }
  bool hasInvoiceLines(const std::string& p, const std::string& konto, const std::string& aar,
                       int periode) const {
    return max("SELECT COUNT(*) FROM Fakt_L f JOIN Faktura i ON i.OPPDRAG_NR = f.OPPDRAG_NR AND "
               "i.BILAG_NR = f.BILAG_NR WHERE f.OPPDRAG_NR = '" + p + "' AND f.KONTO_NR = '" +
               konto + "' AND rtrim(substr(i.AAR, 1, 4)) = '" + aar + "' AND i.PERIODE = " +
               std::to_string(periode)) > 0;
  }

  // The form's replace question: the new account's line carries an expected
  // amount and no expected change yet. Only a Yes saves, so it is answered Yes.
  bool asked(const std::string& p, const std::string& konto, int self) const {
    return max("SELECT FORVENTET <> 0 FROM Budsjett" + where(p) + " AND KONTO_NR = '" + konto +
               "'") != 0 &&
           max("SELECT COUNT(*) FROM Forventet" + where(p) + " AND KONTO_NR = '" + konto +
               "' AND FORVENTET_NR <> " + std::to_string(self)) == 0;
  }

  const Oracle& db_;
  std::vector<ProjectSetup> projects_;
  Rng rng_;
};

// What the budget form leaves in the line's buffer when the user types
// `op`'s values: with the expected-changes note shown, the expected amount
// and its switch are not the user's; with the switch on, the form computes
// the expected amount from the budget and the line's stored totals.
void TypeBudsjett(const Op& op, bool note) {
  if (op.b1) BUD.BUDSJETT_1 = *op.b1;
  if (op.b2) BUD.BUDSJETT_2 = *op.b2;
  if (op.bits >= 0) {
    BUD.AVG_MVA_INN = (op.bits & 1) != 0;
    BUD.AVG_MVA_UT = (op.bits & 2) != 0;
    BUD.AVG_INV = (op.bits & 4) != 0;
    if (!note) BUD.FORV_ENDR = (op.bits & 8) != 0;
  }
  if (op.sats >= 0) BUD.AVG_MVA_SATS = op.sats;
  if (op.andel >= 0) BUD.ANDEL_MVA_UT = op.andel;
  if (!note) {
    if (BUD.FORV_ENDR != 0)
      BUD.FORVENTET = budget::CalcForventet();
    else if (op.forv)
      BUD.FORVENTET = *op.forv;
  }
  if (!op.konto2.empty()) {
    BUD.KONTO_NR = op.konto2;
    BUD.KTO_GRUPPE = budget::CalcKontoGruppe(op.konto2);
  } else {
    BUD.KTO_GRUPPE = budget::CalcKontoGruppe(BUD.KONTO_NR.clip());
  }
}

// Runs one save as its form would; a save that is refused (a record that is
// gone, a guard, a duplicate key) is part of the test too.
int Apply(const Op& op) {
  budget::SaveResult r;
  r.response = 0;  // not run: the record is gone
  switch (op.kind) {
    case NyKontrakt_:
      r = NyKontrakt(op.p, op.nr);
      break;
    case SlettKontrakt_:
      if (LesKontrakt(op.p, op.nr)) r = SlettKontrakt(op.p, op.nr);
      break;
    case NyKontrL:
      r = NyKontr_L(op.p, op.nr, op.konto, op.amount, op.endring);
      break;
    case EndreKontrL:
      if (LesKontr_L(op.p, op.nr, op.konto, op.endring))
        r = EndreKontr_L(op.p, op.nr, op.konto, op.endring, [&] {
          if (op.amount != 0) K_L.BELOP = op.amount;
          if (!op.konto2.empty()) K_L.KONTO_NR = op.konto2;
          if (op.endring2 >= 0) {
            K_L.ENDRING = op.endring2 != 0;
            K_L.ENDRING_NR = op.endring2;
          }
        });
      break;
    case SlettKontrL:
      if (LesKontr_L(op.p, op.nr, op.konto, op.endring)) r = SlettKontr_L(op.p, op.nr, op.konto, op.endring);
      break;
    case NyFaktura_:
      FAK.clear();
      FAK.OPPDRAG_NR = op.p;
      FAK.BILAG_NR = op.nr;
      FAK.KONTRAKT_NR = op.nr2;
      FAK.AAR = op.aar;
      FAK.PERIODE = op.periode;
      FAK.INNEST = op.innest;
      {
        const dict::FakturaRecord primed = FAK;
        r = SaveFaktura(1, primed);
      }
      break;
    case EndreFaktura_:
      if (LesFaktura(op.p, op.nr))
        r = EndreFaktura(op.p, op.nr, [&] {
          if (!op.aar.empty()) {
            FAK.AAR = op.aar;
            FAK.PERIODE = op.periode;
          }
          if (op.flag >= 0) {
            FAK.SLUTTFAKTURA = op.flag;
            FAK.FAKT_DATO = Date(6, 1, 2024);
          }
          if (op.innest != 0) FAK.INNEST = op.innest;
        });
      break;
    case SlettFaktura_:
      if (LesFaktura(op.p, op.nr)) r = SlettFaktura(op.p, op.nr);
      break;
    case NyFaktL:
      if (LesFaktura(op.p, op.nr)) r = NyFakt_L(op.p, op.nr, op.konto, op.amount, op.endring);
      break;
    case EndreFaktL:
      if (LesFakt_L(op.p, op.nr, op.konto, op.endring))
        r = EndreFakt_L(op.p, op.nr, op.konto, op.endring, [&] {
          if (op.amount != 0) F_L.BELOP = op.amount;
          if (!op.konto2.empty()) {
            F_L.KONTO_NR = op.konto2;
            F_L.ENDRING_NR = op.endring2;
          }
        });
      break;
    case SlettFaktL:
      if (LesFakt_L(op.p, op.nr, op.konto, op.endring)) r = SlettFakt_L(op.p, op.nr, op.konto, op.endring);
      break;
    case NyForventet_:
      r = NyForventet(op.p, op.nr, op.konto, static_cast<int32_t>(op.amount), op.replace, op.nr2);
      break;
    case EndreForventet_:
      if (LesForventet(op.p, op.nr))
        r = EndreForventet(op.p, op.nr, op.replace, [&] {
          if (op.amount != 0) FOR.BELOP = static_cast<int32_t>(op.amount);
          if (!op.konto2.empty()) FOR.KONTO_NR = op.konto2;
        });
      break;
    case SlettForventet_:
      if (LesForventet(op.p, op.nr)) r = SlettForventet(op.p, op.nr);
      break;
    case NyBudsjett_:
      r = NyBudsjettLinje(op.p, op.konto, [&] { TypeBudsjett(op, false); });
      break;
    case EndreBudsjett_:
      if (LesBudsjett(op.p, op.konto))
        r = EndreBudsjett(op.p, op.konto, [&] {
          TypeBudsjett(op, budget::ExistsForventet(op.konto, op.p));
        });
      break;
    case SlettBudsjett_:
      if (LesBudsjett(op.p, op.konto)) r = SlettBudsjett(op.p, op.konto);
      break;
    case NyPeriode_:
      r = NyPeriodeRad(op.p, op.konto, op.aar, op.periode, *op.b2, op.paalopt.value_or(0));
      break;
    case EndrePeriode_:
      if (LesPeriodeRad(op.p, op.konto, op.aar, op.periode))
        r = EndrePeriodeRad(op.p, op.konto, op.aar, op.periode, [&] {
          if (op.b1) B_P.BUDSJETT_1 = *op.b1;
          if (op.b2) B_P.BUDSJETT_2 = *op.b2;
          if (op.paalopt) B_P.PAALOPT = *op.paalopt;
          if (op.produsert) B_P.PRODUSERT = *op.produsert;
          if (!op.aar2.empty()) {
            B_P.AAR = op.aar2;
            B_P.PERIODE = op.periode2;
          }
        });
      break;
    case SlettPeriode_:
      if (LesPeriodeRad(op.p, op.konto, op.aar, op.periode))
        r = SlettPeriodeRad(op.p, op.konto, op.aar, op.periode);
      break;
    case OpprettPerioder_:
      r.response = budget::CreateBudsjettPerioder(op.p, op.konto, op.flag != 0) ? 1 : 2;
      break;
    case PaaloptFraFaktura_:
      r.response = budget::SetPaaloptFromFakturert(op.p, op.konto) ? 1 : 2;
      break;
    case AvstemReserve_:
      r.response = budget::SaveReconcileReserve(op.p, op.flag != 0) ? 1 : 2;
      break;
    case kKinds:
      break;
  }
  return r.response;
}

// The disagreements after `ops` on a fresh data set; empty when all is well.
// Saves run and saves completed, per kind, of the generated sequences.
struct Tally {
  int run[kKinds] = {}, done[kKinds] = {};
};

std::vector<std::string> RunOps(const std::vector<Op>& ops, std::vector<Op>* generated = nullptr,
                                uint64_t seed = 0, int count = 0, Tally* tally = nullptr) {
  EconomyDataSet ds;
  const auto projects = MakeProjects();
  Oracle oracle(ds.database(tav::store::Directory::Data),
                ds.database(tav::store::Directory::Assignment));
  // After every save: the stored totals, VAT lines and VAT period rows.
  const auto after = [&](const Op& op, size_t i) {
    // A save writes the totals and VAT lines of its own project only.
    std::vector<std::string> out = oracle.disagreements(false, op.p);
    for (auto& v : oracle.vatDisagreements(op.p)) out.push_back(std::move(v));
    if (!out.empty()) out.insert(out.begin(), "after save " + std::to_string(i + 1) + " " + op.str());
    return out;
  };
  std::vector<std::string> out;
  if (generated) {
    Generator g(oracle, projects, seed);
    for (int i = 0; i < count; ++i) {
      generated->push_back(g.next());
      const int response = Apply(generated->back());
      if (tally) {
        tally->run[generated->back().kind]++;
        if (response == 1) tally->done[generated->back().kind]++;
      }
      out = after(generated->back(), generated->size() - 1);
      if (!out.empty()) return out;
    }
  } else {
    for (size_t i = 0; i < ops.size(); ++i) {
      Apply(ops[i]);
      out = after(ops[i], i);
      if (!out.empty()) return out;
    }
  }
  out = oracle.disagreements(false);
  for (auto& v : oracle.vatDisagreements()) out.push_back(std::move(v));
  if (!out.empty()) return out;
  // The integrity test, project by project (periods are checked for a
  // periodised project, as its window offers), must correct nothing.
  for (const auto& p : projects) {
    IntegritetOptions o;
    o.fraOppdrag = o.tilOppdrag = p.nr;
    o.kontrollForvent = o.kontrollGruppe = true;
    o.kontrollerPeriode = p.periodisert;
    const IntegritetResult r = RunIntegritetstest(o);
    if (r.brokenOff || r.corrections != 0)
      out.push_back("the integrity test corrected " + std::to_string(r.corrections) +
                    (r.brokenOff ? " and broke off" : "") + " in " + p.nr);
  }
  if (!out.empty()) return out;
  return oracle.disagreements(true);
}

// The shortest failing sequence we can find cheaply: the shortest failing
// prefix, then each save left out in turn while the rest still fails.
std::vector<Op> Shorten(std::vector<Op> ops) {
  size_t lo = 1, hi = ops.size();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (!RunOps({ops.begin(), ops.begin() + mid}).empty())
      hi = mid;
    else
      lo = mid + 1;
  }
  ops.resize(hi);
  for (size_t i = ops.size(); i-- > 0;) {
    std::vector<Op> without = ops;
    without.erase(without.begin() + i);
    if (!without.empty() && !RunOps(without).empty()) ops = without;
  }
  return ops;
}

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

TEST(Property, StoredTotalsAgreeWithTheirDefinitionsAfterRandomSaves) {
  // A fixed pair by default, an odd and an even one (each works on its half
  // of the projects), whose sequences move VAT-flagged period rows between
  // periods; TAVRIK_PROPERTY_SEEDS=n runs seeds 1 to n instead.
  std::vector<uint64_t> seedList = {2, 5};
  if (const int n = EnvInt("TAVRIK_PROPERTY_SEEDS", 0); n > 0) {
    seedList.clear();
    for (int s = 1; s <= n; ++s) seedList.push_back(static_cast<uint64_t>(s));
  }
  const int count = EnvInt("TAVRIK_PROPERTY_OPS", 150);
  Tally tally;
  for (const uint64_t s : seedList) {
    std::vector<Op> ops;
    const auto found = RunOps({}, &ops, s, count, &tally);
    if (found.empty()) continue;
    std::string report = "seed " + std::to_string(s) + ":\n";
    for (const auto& f : found) report += "  " + f + "\n";
    report += "shortest failing sequence:\n";
    for (const auto& op : Shorten(ops)) report += "  " + op.str() + "\n";
    ADD_FAILURE() << report;
    return;
  }
  // A sequence whose saves were all refused would prove nothing.
  for (int k = 0; k < kKinds; ++k) {
    std::printf("  %-15s %4d saved of %4d\n", kKindNames[k], tally.done[k], tally.run[k]);
    EXPECT_GT(tally.done[k], 0) << kKindNames[k];
  }
}

}  // namespace
}  // namespace tav::contracts
