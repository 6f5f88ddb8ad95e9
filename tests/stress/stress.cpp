// Several stations saving on the same few projects at once, as processes of
// their own: every save is made as a form makes it (read under watch, keep
// the opening copy, think, save or delete through the save entry). They
// change, add and delete contract lines, invoice lines, invoices, expected
// changes (also handing them over to new contract lines), budget lines
// (with automatic expected amounts) and period rows, and change contracts,
// projects and their assignments. Optionally, stations are killed at random
// moments and replaced.
//
// Afterwards no saved work may have been undone by another station: every
// save a station logs says which value of its record it started from and
// which it wrote, so the saves of one record form chains. A record lives in
// generations: one from its first value or from an add, ended by a delete
// (of the record, or of the parent whose delete takes it along) or still
// stored. A delete acts on the version stored when it is made, whichever
// the station read, so it ends the chain wherever the chain then stood. Two
// successful changes from the same value, or a stored value that is not the
// end of a chain, is an update lost. The stored totals must agree with an
// independent SQL oracle, the integrity test may add back only the period
// rows that stations deleted (and give those their invoiced amount), and
// every database must pass SQLite's integrity check.
//
//   tavrik_stress [--procs N] [--seconds S] [--seed K] [--kill] [--dir D] [--ops A,B,...]
//
// --ops: only these operations (names in kOps; all by default).
//
// Exit status 0 when everything holds.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "budget/budget.h"
#include "changes/changes.h"
#include "changes/transfer.h"
#include "contracts/contracts.h"
#include "contracts/integrity.h"
#include "contracts/oracle.h"
#include "contracts/ops.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "platform/store/error.h"
#include "projects/projects.h"
#include "stress/chains.h"

namespace {

namespace fs = std::filesystem;
namespace st = tav::store;
namespace dict = tav::dict;
using namespace tav::economy_testing;
using Clock = std::chrono::steady_clock;
using tav::stress::kGone;

const char* const kProjects[] = {"24001001", "24002001", "24003001"};
// The last project keeps its budget by periods (four a year); its invoices
// lie in the periods of this year.
const char* const kPeriodised = "24003001";
const char* const kYear = "2024";
const char* const kAccounts[] = {"21", "22", "23", "24"};
// Invoice 1 is only ever changed, invoice 2 keeps lines that come and go,
// invoices 3 and 4 come and go themselves, with their lines.
const int kInvoices[] = {1, 2, 3, 4};
const int kExpectedNumbers = 20;

dict::HeadlessMessages gMessages;

// A text as one word of a log line.
std::string Word(std::string s) {
  for (char& c : s)
    if (c == ' ') c = '_';
  return s.empty() ? "_" : s;
}

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// The records whose saves are chained, by name.
std::string LineRec(const std::string& p, const std::string& k, int endring) {
  return (endring ? "LE:" : "L:") + p + ":" + k;
}
std::string InvoiceLineRec(const std::string& p, int bilag, const std::string& k) {
  return "FL:" + p + ":" + std::to_string(bilag) + ":" + k;
}
std::string InvoiceRec(const std::string& p, int bilag) { return "F:" + p + ":" + std::to_string(bilag); }
std::string ExpectedRec(const std::string& p, int nr) { return "E:" + p + ":" + std::to_string(nr); }
std::string BudgetRec(const std::string& p, const std::string& k) { return "B:" + p + ":" + k; }
std::string PeriodRec(const std::string& p, const std::string& k, const std::string& aar, int per) {
  return "P:" + p + ":" + k + ":" + aar + ":" + std::to_string(per);
}

int NoCase(void*, int n1, const void* p1, int n2, const void* p2) {
  const int r = sqlite3_strnicmp(static_cast<const char*>(p1), static_cast<const char*>(p2), std::min(n1, n2));
  return r ? r : n1 - n2;
}

void UseDataSet(const std::string& root, const std::string& ident) {
  for (int i = 0; i < dict::FileCount; ++i) {
    const auto& decl = dict::DeclOf(i);
    dict::FileNameOf(i) = DataSetDir(root, decl.directory) + "\\" + decl.diskName;
  }
  DAT.DATAKATALOG = DataSetDir(root, st::Directory::Data);
  tav::dict::PutDatasettInForce();
  dict::Glo_Ident = ident;
  dict::SetMessageService(&gMessages);
}

struct Economy {
  dict::OpenFiles files{EconomyDataSet::kFiles, EconomyDataSet::kFileCount};
};

// Runs the integrity test over the stress projects with every check, "Kontroller
// periode" only for the periodised project (it would give the others period
// rows that no save keeps). Its log goes to `dir`: stations running it at
// once would otherwise write one file. Two runs, two logs: `dir`-1 and -2.
tav::contracts::IntegritetResult Integrity(const std::string& dir) {
  tav::contracts::IntegritetResult all;
  const std::string data = DAT.DATAKATALOG.clip();
  for (int run : {1, 2}) {
    tav::contracts::IntegritetOptions o;
    o.fraOppdrag = run == 1 ? kProjects[0] : kPeriodised;
    o.tilOppdrag = run == 1 ? kProjects[1] : kPeriodised;
    o.kontrollForvent = o.kontrollGruppe = true;
    o.kontrollerPeriode = run == 2;
    const std::string log = dir + "-" + std::to_string(run);
    fs::create_directories(log);
    DAT.DATAKATALOG = log;
    tav::dict::PutDatasettInForce();
    const auto r = tav::contracts::RunIntegritetstest(o);
    all.brokenOff = all.brokenOff || r.brokenOff;
    all.corrections += r.corrections;
    if (r.corrections == 0) fs::remove_all(log);
  }
  DAT.DATAKATALOG = data;
  tav::dict::PutDatasettInForce();
  gMessages.reset();
  return all;
}

// The logs of an integrity run that corrected something.
std::vector<std::string> IntegrityLogs(const std::string& dir) {
  std::vector<std::string> out;
  for (int run : {1, 2}) {
    const std::string log = dir + "-" + std::to_string(run) + "/Logfile.txt";
    if (fs::exists(log)) out.push_back(log);
  }
  return out;
}

// ---- the log of a station --------------------------------------------------------

// One line per event, written straight to the file so that a killed station
// leaves every line it wrote: "I rec from to" before a save, "O rec from to"
// after it succeeded (to "(gone)": a delete, from "(gone)": an add), "S" an
// unchained save done, "R" refused (changed by another station), "L" not
// saved for a lock not had in time, "N" refused otherwise (a guard, a record
// gone or a key taken meanwhile), "D rec" an empty numbered record removed,
// "C n file" an integrity run's corrections with its log kept in `file`.
class Log {
 public:
  explicit Log(const std::string& path) { fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644); }
  ~Log() { ::close(fd_); }
  // Each line ends with the time (µs of the machine's monotonic clock), for
  // whoever reads in what order the stations' saves went.
  void line(const std::string& s) {
    const auto t = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch());
    const std::string l = s + " @" + std::to_string(t.count()) + "\n";
    if (::write(fd_, l.data(), l.size()) < 0) std::perror("log");
  }

 private:
  int fd_;
};

// ---- a station --------------------------------------------------------------------

struct Station {
  int id;
  std::mt19937_64 rng;
  Log log;
  std::string root;
  int n = 0;

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  // The account of an expected change: seldom 23 and 24, whose budget lines
  // keep their expected amount automatically while none is filed on them.
  std::string expectedAccount() {
    const int w = pick(0, 99);
    return w < 40 ? "21" : w < 80 ? "22" : w < 92 ? "24" : "23";
  }
  void think() { std::this_thread::sleep_for(std::chrono::microseconds(pick(0, 3000))); }
  // Values no other save writes: station ids are never reused, and a station
  // retires before its count reaches the next station's range.
  std::string marker() { return "w" + std::to_string(id) + "n" + std::to_string(++n); }
  // A period row's budget: whole, and never written twice; a row's budget
  // feeds no total but its period's VAT row.
  int32_t amount() { return id * 100000 + (++n); }
  // Contract and invoice amounts, under a million with three decimals: the
  // expected amounts they feed are whole numbers (LONG) summed up to the
  // project.
  double sum() { return (id * 100000.0 + (++n)) / 1000; }
  // Budgets and expected changes are summed into a project's LONG totals:
  // amounts of a real project, which need not differ from one another
  // (their chains follow a text).
  int32_t budget() { return pick(50, 2000) * 1000; }
  bool spent() const { return n > 99000; }
  // Period rows that only this station adds: a year of its own, which no
  // invoice and no other station uses, so that no period ever holds two rows.
  std::string ownYear() const {
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string y = "S";
    for (int d = 36 * 36, v = id; d; v %= d, d /= 36) y += digits[(v / d) % 36];
    return y;
  }

  void intent(const std::vector<std::string>& chained) {
    for (const auto& c : chained) log.line("I " + c);
  }

  bool said(const char* text) const {
    for (const auto& m : gMessages.shown())
      if (m.text.find(text) != std::string::npos) return true;
    return false;
  }

  // What a save's answer tells; `chained` name the chained changes it made
  // when it succeeded.
  void outcome(const SaveResult& r, const std::vector<std::string>& chained) {
    const bool lock = said("Feil ved lagring av posten");
    gMessages.reset();
    if (r.response == 1) {
      if (chained.empty()) log.line("S");
      for (const auto& c : chained) log.line("O " + c);
    } else if (lock) {
      log.line("L");
    } else if (r.reread) {
      log.line("R");
    } else {
      log.line("N");
    }
  }

  // A contract line of contract 1; lines with change order 1 are the ones
  // expected changes are handed over to.
  void contractLine(const std::string& p) {
    const std::string konto = kAccounts[pick(0, 3)];
    const int endring = pick(0, 3) == 0 ? 1 : 0;
    const std::string rec = LineRec(p, konto, endring);
    K_L.clear();
    K_L.OPPDRAG_NR = p;
    K_L.KONTRAKT_NR = 1;
    K_L.KONTO_NR = konto;
    K_L.ENDRING_NR = endring;
    K_L.watch();
    K_L.get(K_L.KONTR_L_KEY);
    if (st::errorCode() != 0) {
      // A new line, as its form leaves it: primed, then the amount typed.
      K_L.clear();
      K_L.OPPDRAG_NR = p;
      K_L.KONTRAKT_NR = 1;
      K_L.KONTO_NR = konto;
      K_L.ENDRING = endring;
      K_L.ENDRING_NR = endring;
      const dict::Kontr_LRecord primed = K_L;
      think();
      K_L.BELOP = sum();
      const std::string c = rec + " " + kGone + " " + Fixed(K_L.BELOP, 3);
      intent({c});
      outcome(tav::contracts::SaveKontr_L(1, primed), {c});
      return;
    }
    const dict::Kontr_LRecord opening = K_L;
    think();
    if (pick(0, 5) == 0) {
      const std::string c = rec + " " + Fixed(opening.BELOP, 3) + " " + kGone;
      intent({c});
      outcome(tav::contracts::SaveKontr_L(3, opening), {c});
      return;
    }
    K_L.BELOP = sum();
    const std::string c = rec + " " + Fixed(opening.BELOP, 3) + " " + Fixed(K_L.BELOP, 3);
    intent({c});
    outcome(tav::contracts::SaveKontr_L(2, opening), {c});
  }

  void contractText(const std::string& p) {
    KON.clear();
    KON.OPPDRAG_NR = p;
    KON.KONTRAKT_NR = 1;
    KON.watch();
    KON.get(KON.KONTR_KEY);
    if (st::errorCode() != 0) return;
    const dict::KontraktRecord opening = KON;
    think();
    const std::string to = marker();
    const std::string c = "K:" + p + " " + Word(opening.TEKST.clip()) + " " + to;
    KON.TEKST = to;
    intent({c});
    outcome(tav::contracts::SaveKontrakt(2, opening), {c});
  }

  // An invoice: its text changed, in the periodised project sometimes its
  // period too; invoices 3 and 4 are also added and deleted (their lines go
  // with them).
  void invoice(const std::string& p) {
    const int bilag = pick(0, 2) == 0 ? 1 : kInvoices[pick(1, 3)];
    const bool periodised = p == kPeriodised;
    const std::string rec = InvoiceRec(p, bilag);
    FAK.clear();
    FAK.OPPDRAG_NR = p;
    FAK.BILAG_NR = bilag;
    FAK.watch();
    FAK.get(FAK.FAKT_KEY);
    if (st::errorCode() != 0) {
      if (bilag < 3) return;
      FAK.clear();
      FAK.OPPDRAG_NR = p;
      FAK.BILAG_NR = bilag;
      FAK.KONTRAKT_NR = 1;
      if (periodised) {
        FAK.AAR = kYear;
        FAK.PERIODE = pick(1, 4);
      }
      const dict::FakturaRecord primed = FAK;
      think();
      FAK.TEKST = marker();
      const std::string c = rec + " " + kGone + " " + FAK.TEKST.clip();
      intent({c});
      outcome(tav::contracts::SaveFaktura(1, primed), {c});
      return;
    }
    const dict::FakturaRecord opening = FAK;
    const std::string from = Word(opening.TEKST.clip());
    think();
    if (bilag >= 3 && pick(0, 3) == 0) {
      const std::string c = rec + " " + from + " " + kGone;
      intent({c});
      outcome(tav::contracts::SaveFaktura(3, opening), {c});
      return;
    }
    FAK.TEKST = marker();
    if (periodised && pick(0, 2) == 0) FAK.PERIODE = pick(1, 4);
    const std::string c = rec + " " + from + " " + FAK.TEKST.clip();
    intent({c});
    outcome(tav::contracts::SaveFaktura(2, opening), {c});
  }

  // An invoice line of invoice 2, 3 or 4, booked on the contract line
  // without change order.
  void invoiceLine(const std::string& p) {
    const int bilag = kInvoices[pick(1, 3)];
    const std::string konto = kAccounts[pick(0, 3)];
    const std::string rec = InvoiceLineRec(p, bilag, konto);
    F_L.clear();
    F_L.OPPDRAG_NR = p;
    F_L.BILAG_NR = bilag;
    F_L.KONTO_NR = konto;
    F_L.watch();
    F_L.get(F_L.FAKT_L_KEY);
    if (st::errorCode() != 0) {
      // The invoice form's line list opens the line form on its invoice.
      if (!LesFaktura(p, bilag)) return;
      F_L.clear();
      F_L.OPPDRAG_NR = p;
      F_L.BILAG_NR = bilag;
      const dict::Fakt_LRecord primed = F_L;
      think();
      F_L.KONTRAKT_NR = FAK.KONTRAKT_NR.get();
      F_L.KONTO_NR = konto;
      F_L.BELOP = sum();
      const std::string c = rec + " " + kGone + " " + Fixed(F_L.BELOP, 3);
      intent({c});
      outcome(tav::contracts::SaveFakt_L(1, primed), {c});
      return;
    }
    const dict::Fakt_LRecord opening = F_L;
    think();
    if (pick(0, 2) == 0) {
      const std::string c = rec + " " + Fixed(opening.BELOP, 3) + " " + kGone;
      intent({c});
      outcome(tav::contracts::SaveFakt_L(3, opening), {c});
      return;
    }
    F_L.BELOP = sum();
    const std::string c = rec + " " + Fixed(opening.BELOP, 3) + " " + Fixed(F_L.BELOP, 3);
    intent({c});
    outcome(tav::contracts::SaveFakt_L(2, opening), {c});
  }

  // The expected-change form's replace question, from the budget line of
  // `konto` as the form's first test reads it: asked when the line has an
  // expected amount and fewer than `n` expected changes are filed on the
  // account. These users always answer Yes: the amount the expected changes
  // make up is then the line's, as the integrity test has it.
  tav::changes::ReplaceQuestion replaceAnswer(const std::string& p, const std::string& konto, int nOnFile) {
    tav::changes::ReplaceQuestion q;
    if (!HasBudsjett(p, konto) || BUD.FORVENTET == 0) return q;
    const int32_t shown = BUD.FORVENTET;
    int found = 0;
    FOR.clear(-1);
    FOR.OPPDRAG_NR = p;
    FOR.KONTO_NR = konto;
    FOR.set(FOR.FORVENTET_KEY2);
    for (FOR.next(); st::errorCode() == 0 && found < nOnFile; FOR.next()) {
      if (FOR.OPPDRAG_NR.clip() != p || FOR.KONTO_NR.clip() != konto) break;
      ++found;
    }
    if (found < nOnFile) {
      q.yes = true;
      q.shown = shown;
    }
    return q;
  }

  // The expected-change form's save: when the budget line holds another
  // amount than the question showed (or one where none was asked), the
  // question comes again with the amount as stored, and the user says Yes.
  SaveResult saveForventet(int request, const dict::ForventetRecord& opening, tav::changes::ReplaceQuestion q) {
    for (int asked = 0;; ++asked) {
      const SaveResult r = tav::changes::SaveForventet(request, opening, q);
      if (!q.askAgain || asked == 5) return r;
      const int32_t stored = *q.askAgain;
      q = {};
      q.yes = true;
      q.shown = stored;
    }
  }

  // An expected change of contract 1 and change order 1: added as its form
  // does (the number taken first, a record without an account, then saved
  // over), changed, deleted, or handed over to a new contract line.
  void expected(const std::string& p) {
    const int nr = pick(1, kExpectedNumbers);
    const std::string rec = ExpectedRec(p, nr);
    FOR.clear();
    FOR.OPPDRAG_NR = p;
    FOR.FORVENTET_NR = nr;
    FOR.watch();
    FOR.get(FOR.FORVENTET_KEY);
    if (st::errorCode() == 0) {
      if (FOR.KONTO_NR.rawClip().empty()) {
        // Another station's form is open on it, or a killed station left it:
        // now and then a user removes such an empty one.
        if (pick(0, 7) == 0) {
          FOR.erase();
          if (st::errorCode() == 0) log.line("D " + rec);
        }
        return;
      }
      const dict::ForventetRecord opening = FOR;
      const st::Position at = FOR.position();
      const std::string from = Word(opening.TEKST.clip());
      const int what = pick(0, 9);
      if (what < 3) {
        think();
        const std::string c = rec + " " + from + " " + kGone;
        intent({c});
        outcome(tav::changes::SaveForventet(3, opening, false), {c});
      } else if (what < 7) {
        const bool moved = pick(0, 3) == 0;
        const std::string konto = moved ? expectedAccount() : opening.KONTO_NR.clip();
        const auto replace = konto != opening.KONTO_NR.clip() ? replaceAnswer(p, konto, 2)
                                                              : tav::changes::ReplaceQuestion{};
        // The form goes back to its record (the watched version stays the
        // one it knows) and to its edits.
        FOR.reget(at);
        static_cast<dict::ForventetRecord&>(FOR) = opening;
        think();
        FOR.KONTO_NR = konto;
        FOR.BELOP = budget() / 10;
        FOR.TEKST = marker();
        const std::string c = rec + " " + from + " " + FOR.TEKST.clip();
        intent({c});
        outcome(saveForventet(2, opening, replace), {c});
      } else {
        transfer(p, opening);
      }
      return;
    }
    FOR.clear();
    FOR.OPPDRAG_NR = p;
    FOR.FORVENTET_NR = nr;
    FOR.add();
    if (st::errorCode() != 0) return;
    const st::Position own = FOR.position();
    FOR.watch();
    FOR.reget(own);
    const dict::ForventetRecord added = FOR;
    const std::string konto = expectedAccount();
    const auto replace = replaceAnswer(p, konto, 1);
    static_cast<dict::ForventetRecord&>(FOR) = added;
    think();
    FOR.KONTO_NR = konto;
    FOR.KONTRAKT = 1;
    FOR.KONTRAKT_NR = 1;
    FOR.ENDRING = 1;
    FOR.ENDRING_NR = 1;
    FOR.BELOP = budget() / 10;
    FOR.TEKST = marker();
    const std::string c = rec + " " + kGone + " " + FOR.TEKST.clip();
    intent({c});
    const SaveResult r = saveForventet(1, added, replace);
    outcome(r, {c});
    if (r.response != 1) {
      // The form's Cancel takes its numbered record away again: its own,
      // where it added it. (Another station may have removed it as empty
      // meanwhile and added one of the same number: not this form's.)
      FOR.reget(own);
      if (st::errorCode() == 0 && FOR.KONTO_NR.rawClip().empty()) {
        FOR.erase();
        if (st::errorCode() == 0) log.line("D " + rec + " cancel");
      }
    }
  }

  // "Kontrakt" on the expected change as read: a new contract line primed
  // from it, the user says Yes to deleting the expected amount, types an
  // amount of his own and saves; the line's save deletes the expected change.
  void transfer(const std::string& p, const dict::ForventetRecord& read) {
    if (read.KONTRAKT_NR == 0) return;
    const std::string konto = read.KONTO_NR.clip();
    const int endring = read.ENDRING_NR.get();
    if (LesKontr_L(p, read.KONTRAKT_NR.get(), konto, endring)) return;  // "finnes allerede"
    K_L.clear();
    K_L.OPPDRAG_NR = p;
    K_L.KONTRAKT_NR = read.KONTRAKT_NR.get();
    K_L.KONTO_NR = konto;
    K_L.ENDRING_NR = endring;
    K_L.ENDRING = read.ENDRING.get();
    K_L.BELOP = static_cast<double>(read.BELOP.get());
    dict::Kontr_LRecord primed = K_L;
    primed.BELOP = 0.0;
    const tav::changes::PendingForventet pending{read, tav::changes::NewTransferTicket()};
    think();
    K_L.BELOP = sum();
    const std::string line = LineRec(p, konto, endring) + " " + kGone + " " + Fixed(K_L.BELOP, 3);
    const std::string gone = ExpectedRec(p, read.FORVENTET_NR.get()) + " " + Word(read.TEKST.clip()) + " " + kGone;
    intent({line, gone});
    const SaveResult r = tav::contracts::SaveKontr_L(1, primed, &pending);
    // Deleted by another station meanwhile: the line was saved alone.
    const bool alone = said("Den kan allerede være slettet");
    outcome(r, alone ? std::vector<std::string>{line} : std::vector<std::string>{line, gone});
  }

  // The budget form on a line: a new line (the switch "Forventet endres fra
  // kontrakt/fakt" on, as the form primes it), a delete, or a new approved
  // budget and text. While no expected change is filed on the account the user may
  // turn the switch on; while it is on the expected amount follows the
  // form's CalcForventet.
  void budgetLine(const std::string& p) {
    const std::string konto = kAccounts[pick(0, 3)];
    const std::string rec = BudgetRec(p, konto);
    if (!LesBudsjett(p, konto)) {
      PRO.clear();
      PRO.OPPDRAG_NR = p;
      PRO.get(PRO.PROSJEKT_KEY);
      if (st::errorCode() != 0) return;
      BUD.clear();
      BUD.OPPDRAG_NR = p;
      BUD.AVG_MVA_INN = 1;
      BUD.FORV_ENDR = 1;
      const dict::BudsjettRecord primed = BUD;
      BUD.AVG_MVA_INN = PRO.AUTO_AVG_BUDSJ && !PRO.KTO_MVA_INN.blank();
      BUD.AVG_MVA_SATS = BUD.AVG_MVA_INN ? PRO.SATS_MVA.get() : 0.0;
      think();
      BUD.KONTO_NR = konto;
      BUD.KONTO_TEKST = marker();
      BUD.KTO_GRUPPE = "1";
      BUD.BUDSJETT_2 = budget();
      BUD.FORVENTET = tav::budget::CalcForventet();
      const std::string c = rec + " " + kGone + " " + BUD.KONTO_TEKST.clip();
      intent({c});
      outcome(tav::budget::SaveBudsjett(1, primed), {c});
      return;
    }
    const dict::BudsjettRecord opening = BUD;
    const std::string from = Word(opening.KONTO_TEKST.clip());
    const bool expectedFiled = tav::budget::ExistsForventet(konto, p);
    think();
    if (pick(0, 4) == 0) {
      const std::string c = rec + " " + from + " " + kGone;
      intent({c});
      outcome(tav::budget::SaveBudsjett(3, opening), {c});
      return;
    }
    if (!expectedFiled && !BUD.FORV_ENDR && pick(0, 1) == 0) BUD.FORV_ENDR = 1;
    BUD.KONTO_TEKST = marker();
    BUD.BUDSJETT_2 = budget();
    if (!expectedFiled && BUD.FORV_ENDR) BUD.FORVENTET = tav::budget::CalcForventet();
    const std::string c = rec + " " + from + " " + BUD.KONTO_TEKST.clip();
    intent({c});
    outcome(tav::budget::SaveBudsjett(2, opening), {c});
  }

  // The period list of the budget form, edited in place: a row of an
  // invoiced period changed or deleted (an invoice-line save or the
  // integrity test adds it again), a row of the station's own year added,
  // changed or deleted.
  void periodRow(const std::string& p) {
    const std::string konto = kAccounts[pick(0, 3)];
    const bool own = pick(0, 2) == 0;
    const std::string aar = own ? ownYear() : kYear;
    const int periode = own ? pick(1, 2) : pick(1, 4);
    const std::string rec = PeriodRec(p, konto, aar, periode);
    if (!LesPeriodeRad(p, konto, aar, periode)) {
      if (!own || !HasBudsjett(p, konto)) return;
      B_P.clear();
      B_P.OPPDRAG_NR = p;
      B_P.KONTO_NR = konto;
      const dict::Budsjett_PerioderRecord primed = B_P;
      think();
      B_P.AAR = aar;
      B_P.PERIODE = periode;
      B_P.BUDSJETT_2 = amount();
      const std::string c = rec + " " + kGone + " " + std::to_string(B_P.BUDSJETT_2.get());
      intent({c});
      outcome(tav::budget::SaveBudsjett_Perioder(1, primed), {c});
      return;
    }
    const dict::Budsjett_PerioderRecord opening = B_P;
    const std::string from = std::to_string(opening.BUDSJETT_2.get());
    think();
    if (pick(0, 2) == 0) {
      const std::string c = rec + " " + from + " " + kGone;
      intent({c});
      outcome(tav::budget::SaveBudsjett_Perioder(3, opening), {c});
      return;
    }
    B_P.BUDSJETT_2 = amount();
    const std::string c = rec + " " + from + " " + std::to_string(B_P.BUDSJETT_2.get());
    intent({c});
    outcome(tav::budget::SaveBudsjett_Perioder(2, opening), {c});
  }

  // The project form: the project read under watch with its assignment, one
  // field of either changed, and both saved.
  void project(const std::string& p) {
    PRO.clear();
    PRO.OPPDRAG_NR = p;
    PRO.watch();
    PRO.get(PRO.PROSJEKT_KEY);
    if (st::errorCode() != 0) return;
    OPP.clear();
    OPP.OPPDRAG_NR = p;
    OPP.get(OPP.OPPDRAG_KEY1);
    if (st::errorCode() != 0) return;
    PRO.PROSJEKTLEDER = OPP.SAKSBEH;
    const dict::ProsjektRecord opening = PRO;
    tav::projects::ProsjektSave o;
    o.assignment = tav::projects::AssignmentRead::InBuffer(true);
    think();
    const std::string to = marker();
    std::string c;
    switch (pick(0, 2)) {
      case 0:
        c = "PR:" + p + " " + Word(PRO.STAT_BETEGN.clip()) + " " + to;
        PRO.STAT_BETEGN = to;
        break;
      case 1:
        c = "OS:" + p + " " + Word(OPP.STED.clip()) + " " + to;
        OPP.STED = to;
        break;
      default:
        c = "OK:" + p + " " + Word(OPP.SAK.clip()) + " " + to;
        OPP.SAK = to;
        break;
    }
    intent({c});
    outcome(tav::projects::SaveProsjekt(2, opening, o), {c});
  }

  void integrity() {
    const std::string dir = root + "/integrity-" + std::to_string(id) + "-" + std::to_string(++n);
    const auto r = Integrity(dir);
    if (r.brokenOff) return;
    log.line("C " + std::to_string(r.corrections) + " " + dir);
  }

  void periods(const std::string&) { periodRow(kPeriodised); }
  void integrity(const std::string&) {
    // Every fourth station now and then; the others pick again.
    if (id % 4 == 0) integrity();
  }

  // `ops`: which operations of kOps this station does.
  void run(Clock::time_point until, const std::set<std::string>& ops);
};

// The operations, by name (--ops), and how often each is picked.
const struct Operation {
  const char* name;
  int weight;
  void (Station::*run)(const std::string& project);
} kOps[] = {
    {"contract-lines", 18, &Station::contractLine}, {"invoices", 10, &Station::invoice},
    {"contracts", 6, &Station::contractText},       {"invoice-lines", 18, &Station::invoiceLine},
    {"expected", 18, &Station::expected},           {"budget", 10, &Station::budgetLine},
    {"periods", 10, &Station::periods},             {"projects", 8, &Station::project},
    {"integrity", 2, &Station::integrity},
};

void Station::run(Clock::time_point until, const std::set<std::string>& ops) {
  int total = 0;
  for (const Operation& o : kOps) total += o.weight;
  while (Clock::now() < until && !spent()) {
    const std::string p = kProjects[pick(0, 2)];
    int what = pick(0, total - 1);
    const Operation* op = kOps;
    while (what >= op->weight) what -= (op++)->weight;
    if (ops.count(op->name)) (this->*op->run)(p);
  }
}

std::set<std::string> Ops(const std::string& list) {
  std::set<std::string> out;
  std::istringstream in(list);
  for (std::string name; std::getline(in, name, ',');) out.insert(name);
  return out;
}

int Worker(const std::string& root, int id, uint64_t seed, double seconds, const std::string& ops) {
  UseDataSet(root, "W" + std::to_string(id));
  try {
    Economy open;
    Station s{id, std::mt19937_64(seed), Log(root + "/log-" + std::to_string(id) + ".txt"), root};
    s.run(Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)), Ops(ops));
  } catch (const dict::ProgramHalted&) {
    // What ended it, for the run's report.
    for (const auto& m : gMessages.shown())
      std::fprintf(stderr, "station %d: %s: %s\n", id, m.title.c_str(), m.text.c_str());
    throw;
  }
  return 0;
}

// ---- the data set ----------------------------------------------------------------

void Build(const std::string& root) {
  fs::remove_all(root);
  for (auto d : {st::Directory::Data, st::Directory::Common, st::Directory::Assignment,
                 st::Directory::Program})
    fs::create_directories(DataSetDir(root, d));
  UseDataSet(root, "SETUP");
  {
    // Every data file created here, before stations open them at once.
    std::vector<int> all;
    for (int i = 0; i < dict::FileCount; ++i) all.push_back(i);
    dict::OpenFiles created(all.data(), static_cast<int>(all.size()));
    Economy open;
    for (const char* p : kProjects) {
      const bool periodised = std::string(p) == kPeriodised;
      // The first and the periodised project keep their VAT budget lines.
      AddProsjekt({.nr = p,
                   .autoBudsj = p != std::string(kProjects[1]),
                   .autoKontr = true,
                   .autoFakt = true,
                   .periodisert = periodised,
                   .antallPerioder = 4});
      AddEndring(p, 1);
      // Budget lines as the budget form saves them; 23 and 24 with the
      // automatic expected amount.
      const struct {
        const char* konto;
        int32_t b2;
        bool inn, auto_;
      } lines[] = {{"21", 100000, true, false}, {"22", 50000, false, false},
                   {"23", 70000, true, true}, {"24", 30000, false, true}};
      for (const auto& l : lines)
        NyBudsjettLinje(p, l.konto, [&] {
          BUD.KTO_GRUPPE = "1";
          BUD.BUDSJETT_2 = l.b2;
          BUD.AVG_MVA_INN = l.inn;
          BUD.AVG_MVA_SATS = l.inn ? 25 : 0;
          BUD.FORV_ENDR = l.auto_;
          BUD.FORVENTET = l.auto_ ? l.b2 : 0;
        });
      NyKontrakt(p, 1);
      for (const char* k : kAccounts) NyKontr_L(p, 1, k, 1000);
      for (int bilag : {1, 2}) NyFaktura(p, bilag, 1, periodised ? kYear : "", periodised ? bilag : 0);
      NyFakt_L(p, 1, "21", 300);
    }
  }
  st::closeThreadConnection();
}

// ---- checking -------------------------------------------------------------------

// The chained records' values, as stored; a record not on file is absent.
std::map<std::string, std::string> Values(const std::string& root, std::vector<std::string>& problems) {
  std::map<std::string, std::string> v;
  UseDataSet(root, "CHECK");
  {
    Economy open;
    for (const char* p : kProjects) {
      for (const char* k : kAccounts) {
        for (int endring : {0, 1})
          if (LesKontr_L(p, 1, k, endring)) v[LineRec(p, k, endring)] = Fixed(K_L.BELOP, 3);
        for (int bilag : kInvoices)
          if (LesFakt_L(p, bilag, k)) v[InvoiceLineRec(p, bilag, k)] = Fixed(F_L.BELOP, 3);
        if (HasBudsjett(p, k)) v[BudgetRec(p, k)] = Word(BUD.KONTO_TEKST.clip());
      }
      for (int bilag : kInvoices)
        if (LesFaktura(p, bilag)) v[InvoiceRec(p, bilag)] = Word(FAK.TEKST.clip());
      for (int nr = 1; nr <= kExpectedNumbers; ++nr)
        if (LesForventet(p, nr) && !FOR.KONTO_NR.rawClip().empty()) v[ExpectedRec(p, nr)] = Word(FOR.TEKST.clip());
      if (LesKontrakt(p, 1)) v["K:" + std::string(p)] = Word(KON.TEKST.clip());
      v["PR:" + std::string(p)] = Word(Prosjekt(p).STAT_BETEGN.clip());
      OPP.clear();
      OPP.OPPDRAG_NR = p;
      OPP.get(OPP.OPPDRAG_KEY1);
      v["OS:" + std::string(p)] = Word(OPP.STED.clip());
      v["OK:" + std::string(p)] = Word(OPP.SAK.clip());
      // Every period row of the stations' accounts; two rows of one period
      // would make its invoiced amount ambiguous.
      B_P.clear(-1);
      B_P.OPPDRAG_NR = p;
      B_P.set(B_P.BUDSJETT_PERIODER_KEY1);
      for (B_P.next(); st::errorCode() == 0 && B_P.OPPDRAG_NR.clip() == p; B_P.next()) {
        const std::string k = B_P.KONTO_NR.clip();
        if (std::find(std::begin(kAccounts), std::end(kAccounts), k) == std::end(kAccounts)) continue;
        const std::string rec = PeriodRec(p, k, B_P.AAR.clip(), B_P.PERIODE.get());
        if (v.count(rec)) problems.push_back(rec + ": two period rows");
        v[rec] = std::to_string(B_P.BUDSJETT_2.get());
      }
    }
  }
  st::closeThreadConnection();
  return v;
}

// The corrections of an integrity log that the stations' work does not
// explain. A period row a station deleted is added back ("Legger til
// manglende B_p:Fakturert") and then given its invoiced amount from 0; the
// account's budget line may have taken the row along too. Anything else is
// a stored total some save left wrong.
std::vector<std::string> Unexplained(const std::string& logPath, const std::set<std::string>& deletedRows) {
  std::vector<std::string> out;
  std::ifstream in(logPath);
  std::string line, project;
  std::set<std::string> added;  // accounts whose row this project's run added
  const auto tail = [](const std::string& s, const std::string& head) {
    std::string t = s.substr(head.size());
    while (!t.empty() && (t.back() == ' ' || t.back() == '\r')) t.pop_back();
    return t;
  };
  while (std::getline(in, line)) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string oppdrag = "Oppdrag nr.: ", legger = "Legger til manglende B_p:Fakturert: ",
                      periode = "Korrigerer B_p:Fakturert konto: ";
    if (line.rfind(oppdrag, 0) == 0) {
      project = tail(line, oppdrag);
      added.clear();
    } else if (line.rfind(legger, 0) == 0) {
      const std::string konto = tail(line, legger);
      added.insert(konto);
      if (!deletedRows.count(project + ":" + konto)) out.push_back(project + " " + line);
    } else if (line.rfind(periode, 0) == 0) {
      // "... konto: K Periode: P, fra kr. OLD til kr. NEW"
      const std::string rest = tail(line, periode);
      const std::string konto = rest.substr(0, rest.find(' '));
      const size_t fra = rest.find("fra kr."), til = rest.find(" til kr.");
      std::string old = fra == std::string::npos || til == std::string::npos
                            ? "?" : rest.substr(fra + 7, til - fra - 7);
      old.erase(0, old.find_first_not_of(' '));
      if (!added.count(konto) || old != "0") out.push_back(project + " " + line);
    } else if (line.rfind("Korrigerer", 0) == 0 || line.rfind("Legger til", 0) == 0 ||
               line.rfind("Oppretter", 0) == 0) {
      out.push_back(project + " " + line);
    }
  }
  return out;
}

// "project:account" of every period row a station deleted or may have
// deleted, directly or with its budget line.
std::set<std::string> DeletedRows(const std::string& root) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(root)) {
    if (e.path().filename().string().rfind("log-", 0) != 0) continue;
    std::ifstream in(e.path());
    std::string text;
    while (std::getline(in, text)) {
      std::istringstream words(text);
      std::string kind, rec, from, to;
      words >> kind >> rec >> from >> to;
      if (to != kGone || (rec.rfind("P:", 0) != 0 && rec.rfind("B:", 0) != 0)) continue;
      // "P:project:account:year:period" or "B:project:account"
      std::vector<std::string> parts;
      std::istringstream fields(rec);
      for (std::string f; std::getline(fields, f, ':');) parts.push_back(f);
      if (parts.size() >= 3) out.insert(parts[1] + ":" + parts[2]);
    }
  }
  return out;
}

// What a problem's line is about: "lost update OK" (an assignment's case),
// "oracle BUD:FORVENTET (automatic)", "integrity Korrigerer B_p:Fakturert" ...
std::string Kind(const std::string& problem) {
  const auto after = [&](const std::string& head) { return problem.substr(head.size()); };
  if (problem.rfind("lost update: ", 0) == 0) {
    const std::string rest = after("lost update: ");
    const char* const hows[][2] = {{"two saves both", "two saves from one version"},
                                   {"was undone", "a save undone"},
                                   {"which no save wrote", "a stored value no save wrote"},
                                   {"the saves end at", "stored is not where the saves end"},
                                   {"deleted twice", "deleted twice"}};
    std::string how = "?";
    for (const auto& h : hows)
      if (rest.find(h[0]) != std::string::npos) how = h[1];
    return "lost update " + rest.substr(0, rest.find(':')) + ": " + how;
  }
  if (problem.rfind("station ended", 0) == 0) return problem.substr(0, problem.find(':'));
  if (problem.rfind("oracle", 0) == 0) {
    const size_t at = problem.find(": ");
    const std::string rest = problem.substr(at + 2);
    return problem.substr(0, at) + " " + rest.substr(0, rest.find(':'));
  }
  if (problem.rfind("integrity correction", 0) == 0) {
    const size_t at = problem.find("): ");
    std::string rest = problem.substr(at + 3);
    rest = rest.substr(rest.find(' ') + 1);  // the project
    return "integrity " + rest.substr(0, rest.find(':'));
  }
  return problem;
}

std::string IntegrityCheck(const std::string& db) {
  sqlite3* h = nullptr;
  std::string out = "?";
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_create_collation(h, "TAVNOCASE", SQLITE_UTF8, nullptr, NoCase);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(h);
  return out;
}

// How station `id` ended, from its wait status.
std::string Ended(int id, int status) {
  return "station ended other than by a kill: " + std::to_string(id) +
         (WIFSIGNALED(status) ? " by signal " + std::to_string(WTERMSIG(status))
                              : " with exit status " + std::to_string(WEXITSTATUS(status)));
}

pid_t Spawn(const std::string& self, const std::string& root, int id, uint64_t seed, double seconds,
            const std::string& ops) {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string a[] = {self, "--worker", root, std::to_string(id), std::to_string(seed),
                             std::to_string(seconds), ops};
    execl(a[0].c_str(), a[0].c_str(), a[1].c_str(), a[2].c_str(), a[3].c_str(), a[4].c_str(),
          a[5].c_str(), a[6].c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && std::string(argv[1]) == "--worker")
    return Worker(argv[2], std::atoi(argv[3]), std::strtoull(argv[4], nullptr, 10), std::atof(argv[5]),
                  argv[6]);

  int procs = 8;
  double seconds = 3;
  uint64_t seed = 1;
  bool kill = false;
  std::string ops;
  for (const Operation& o : kOps) ops += (ops.empty() ? "" : ",") + std::string(o.name);
  std::string root = (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
                     "/tavrik-stress-" + std::to_string(getpid());
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--procs" && i + 1 < argc) procs = std::atoi(argv[++i]);
    else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--dir" && i + 1 < argc) root = argv[++i];
    else if (a == "--kill") kill = true;
    else if (a == "--ops" && i + 1 < argc) ops = argv[++i];
    else {
      std::fprintf(stderr, "usage: %s [--procs N] [--seconds S] [--seed K] [--kill] [--dir D] [--ops A,B,...]\n"
                   "operations: %s\n", argv[0], ops.c_str());
      return 2;
    }
  }
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  Build(root);
  std::vector<std::string> problems;
  const auto first = Values(root, problems);

  std::mt19937_64 rng(seed);
  std::map<pid_t, int> running;
  std::vector<std::string> ended;  // stations that ended other than by a kill
  int nextId = 1, killed = 0;
  const auto start = Clock::now();
  const auto until = start + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  for (int i = 0; i < procs; ++i, ++nextId) running[Spawn(self, root, nextId, rng(), seconds, ops)] = nextId;
  while (!running.empty()) {
    if (kill && Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 200)(rng)));
      auto victim = running.begin();
      std::advance(victim, static_cast<long>(rng() % running.size()));
      ::kill(victim->first, SIGKILL);
      int status = 0;
      ::waitpid(victim->first, &status, 0);
      // It may have ended by itself before the kill came: judged as below.
      if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        ended.push_back(Ended(victim->second, status));
      running.erase(victim);
      ++killed;
      const double left = std::chrono::duration<double>(until - Clock::now()).count();
      if (left > 0.05) {
        running[Spawn(self, root, nextId, rng(), left, ops)] = nextId;
        ++nextId;
      }
      continue;
    }
    int status = 0;
    const pid_t done = ::waitpid(-1, &status, 0);
    if (done < 0) break;
    // Only the kills above may end a station early: anything else is a
    // crash, or a station that gave up, and its work cannot be judged.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      ended.push_back(Ended(running[done], status));
    running.erase(done);
  }
  const double took = std::chrono::duration<double>(Clock::now() - start).count();

  // The chains are judged on what the stations left, before the integrity
  // test adds back the period rows they deleted.
  const auto last = Values(root, problems);
  tav::stress::Counts counts;
  std::vector<std::vector<std::string>> stationLogs;
  for (const auto& e : fs::directory_iterator(root)) {
    if (e.path().filename().string().rfind("log-", 0) != 0) continue;
    std::ifstream in(e.path());
    stationLogs.emplace_back();
    for (std::string line; std::getline(in, line);) stationLogs.back().push_back(line);
  }
  for (const auto& p : tav::stress::CheckChains(stationLogs, first, last, counts))
    problems.push_back("lost update: " + p);
  std::vector<std::string> logs;
  for (const auto& run : counts.integrityRuns)
    for (const auto& l : IntegrityLogs(run)) logs.push_back(l);
  const size_t lost = problems.size();

  // The stored totals as the saves left them; a period row missing is one a
  // station deleted (with its budget line, maybe).
  const std::set<std::string> deletedRows = DeletedRows(root);
  int mismatches = 0;
  std::set<std::string> before;
  const auto oracle = [&](const std::string& when) {
    Oracle o(DataSetDir(root, st::Directory::Data) + "/Tavrik.db",
             DataSetDir(root, st::Directory::Assignment) + "/Tavrik.db");
    std::vector<std::string> found = o.disagreements(false);
    for (const auto& d : o.vatDisagreements()) found.push_back(d);
    for (const auto& d : found) {
      std::istringstream words(d.rfind("B_P missing: ", 0) == 0 ? d.substr(13) : "");
      std::string project, konto;
      words >> project >> konto;
      if (deletedRows.count(project + ":" + konto) || !before.insert(d).second) continue;
      problems.push_back("oracle" + when + ": " + d);
      ++mismatches;
    }
  };
  oracle("");

  // The integrity test after the load, and during it, corrects nothing the
  // stations' deletes do not explain.
  UseDataSet(root, "CHECK");
  {
    Economy open;
    const std::string dir = root + "/integrity-final";
    const auto r = Integrity(dir);
    if (r.brokenOff) problems.push_back("the integrity test after the load broke off");
    for (const auto& l : IntegrityLogs(dir)) logs.push_back(l);
  }
  st::closeThreadConnection();
  int corrections = 0;
  for (const std::string& log : logs)
    for (const auto& c : Unexplained(log, deletedRows)) {
      ++corrections;
      problems.push_back("integrity correction (" + fs::path(log).parent_path().filename().string() + "): " + c);
    }
  // What the integrity test corrected agrees with the oracle, and what it
  // does not keep (the VAT lines) still does.
  oracle(" after the integrity test");
  for (auto d : {st::Directory::Data, st::Directory::Common, st::Directory::Assignment}) {
    const std::string db = DataSetDir(root, d) + "/Tavrik.db";
    if (fs::exists(db) && IntegrityCheck(db) != "ok") problems.push_back(db + ": " + IntegrityCheck(db));
  }

  auto& k = counts.kinds;
  const int saves = k['O'] + k['S'] + k['R'] + k['L'] + k['N'];
  // Stations that all failed to save leave nothing to judge, and so nothing
  // lost: that is no pass.
  if (k['O'] + k['S'] == 0) problems.push_back("no save succeeded");
  for (const auto& e : ended) problems.push_back(e);
  std::printf("%d stations%s, %.1f s: %d saves (%d deletes; %d refused as changed by another station, "
              "%d not saved for a lock, %d refused otherwise), %d integrity runs (%zu correcting), "
              "%d stations killed; %.0f saves/s\n",
              nextId - 1, kill ? " with kills" : "", took, saves, counts.deletes, k['R'], k['L'], k['N'],
              k['C'], logs.size(), killed, saves / took);
  std::printf("%zu lost updates, %d oracle mismatches, %d unexplained integrity corrections\n", lost,
              mismatches, corrections);
  // By kind (the record's kind, the oracle's check, the correction), a few
  // of each: one fault tends to show many times.
  std::map<std::string, std::vector<std::string>> kinds;
  for (const auto& p : problems) kinds[Kind(p)].push_back(p);
  for (const auto& [kind, ps] : kinds) {
    std::printf("%5zu x %s\n", ps.size(), kind.c_str());
    for (size_t i = 0; i < ps.size() && i < 6; ++i) std::printf("        PROBLEM %s\n", ps[i].c_str());
  }
  if (problems.empty()) fs::remove_all(root);
  else std::printf("data set kept in %s\n", root.c_str());
  return problems.empty() ? 0 : 1;
}
