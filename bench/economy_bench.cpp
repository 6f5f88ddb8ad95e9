// The economy on a generated data set of 1,000 projects and 1,000,000
// invoice lines, each measured beside plain SQLite doing the same work:
//   SaveInvoiceLine  one invoice line saved with its full upkeep (the
//                    invoice's VAT line, the budget's and period's VAT, the
//                    reserve), median of many saves, beside a plain SQLite
//                    transaction writing the same rows;
//   IntegrityTest    the integrity test over every project, beside plain
//                    SQL recomputing the same totals in one transaction.
// The data set is economy_data.h's, made here when no benchmark made it
// before.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "contracts/contracts.h"
#include "contracts/integrity.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "economy_data.h"
#include "platform/store/error.h"
#include "run.h"

namespace {

namespace fs = std::filesystem;
namespace st = tav::store;
namespace dict = tav::dict;
using Clock = std::chrono::steady_clock;

using namespace tav::dict;
using namespace tav::bench::economy;

// Opens the data set, building it when it is not complete.
void Fixture() {
  // The flag makes every call after the first return at once, so both benchmarks share one opened
  // data set. The steps depend on each other: the data set must exist before the file names point
  // into it, and the names must be set before the files are opened.
  static bool ready = false;
  if (ready) return;
  ready = true;
  Build();
  SetFileNames(Dir());
  // Allocated with new and never deleted, so the files stay open from one benchmark to the next
  // and no destructor runs at exit.
  static dict::OpenFiles* files = new dict::OpenFiles(Files().data(), static_cast<int>(Files().size()));
  (void)files;
}

// ---- plain SQLite -------------------------------------------------------------

int CollateNoCase(void*, int n1, const void* p1, int n2, const void* p2) {
  // Compares as if the shorter text were padded with blanks, so "ab" equals "AB  ". Only the
  // letters a to z are folded; other bytes, including those of UTF-8 letters such as ø, compare by
  // their unsigned value. Every index that SQLite keeps under this collation depends on this
  // order.
  auto a = static_cast<const unsigned char*>(p1);
  auto b = static_cast<const unsigned char*>(p2);
  int n = n1 > n2 ? n1 : n2;
  for (int i = 0; i < n; ++i) {
    unsigned char x = i < n1 ? a[i] : ' ', y = i < n2 ? b[i] : ' ';
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// One connection with the oppdrag database attached as opp. Statements from prepare belong to the
// caller and must be finalized before this object goes, because sqlite3_close refuses to close a
// connection that still has open statements.
struct Plain {
  sqlite3* db = nullptr;
  Plain() {
    const std::string dir = Dir();
    sqlite3_open_v2((dir + "/data/Tavrik.db").c_str(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A lock held by another connection is waited for up to 10 seconds before a statement fails as
    // busy; exec would end the process on that failure.
    sqlite3_busy_timeout(db, 10000);
    // Registered before other statements are compiled, since SQLite rejects a statement that needs
    // a collation the connection does not know.
    sqlite3_create_collation_v2(db, "TAVNOCASE", SQLITE_UTF8, nullptr, CollateNoCase, nullptr);
    exec("ATTACH DATABASE '" + dir + "/oppdrag/Tavrik.db' AS opp");
  }
  ~Plain() { sqlite3_close(db); }
  void exec(const std::string& sql) const {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
      std::fprintf(stderr, "economy_bench: %s: %s\n", sql.c_str(), msg ? msg : "");
      std::exit(1);
    }
  }
  // The condition of an index's partial WHERE, for a query that must use it.
  std::string cond(const char* index) const {
    // Reads the index's CREATE text from the main database and returns what follows the first "
    // WHERE ", which is 7 characters long: "... ON t(a) WHERE a > 0" gives "a > 0". An index that
    // is not found or not partial gives "1", so the result can always be joined on with AND. The
    // schema of opp is not searched.
    sqlite3_stmt* s = nullptr;
    std::string sql;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?", -1,
                       &s, nullptr);
    sqlite3_bind_text(s, 1, index, -1, SQLITE_STATIC);
    if (sqlite3_step(s) == SQLITE_ROW) sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    const auto w = sql.find(" WHERE ");
    return w == std::string::npos ? "1" : sql.substr(w + 7);
  }
  sqlite3_stmt* prepare(const std::string& sql) const {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "economy_bench: %s: %s\n", sql.c_str(), sqlite3_errmsg(db));
      std::exit(1);
    }
    return s;
  }
};

// Takes a copy, so the caller's order is kept. With an even count the upper of the two middle
// values is returned: {4, 1, 3, 2} gives 3. An empty list gives 0.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// ---- one invoice line with its upkeep -----------------------------------------

void SaveInvoiceLine(benchmark::State& state) {
  Fixture();
  dict::HeadlessMessages quiet;
  dict::SetMessageService(&quiet);
  const std::string nr = ProjectNr(0);
  const int bilag = 50, c = (bilag - 1) % kContracts + 1;
  const char* konto = kKonti[(2 * c) % kAccounts];
  // Reads the line into the shared record F_L and tells whether it was found. The clear keeps
  // values left by an earlier record out of the lookup.
  auto les = [&] {
    F_L.clear();
    F_L.OPPDRAG_NR = nr;
    F_L.BILAG_NR = bilag;
    F_L.KONTO_NR = konto;
    F_L.get(F_L.FAKT_L_KEY);
    return st::errorCode() == 0;
  };
  // The line the loop saves again and again is taken out first.
  if (les()) {
    // The copy is needed because F_L is a global record that the next read or clear overwrites.
    const dict::Fakt_LRecord old = F_L;
    MustSave(tav::contracts::SaveFakt_L(3, old), "a delete");
  }

  // The rows the save writes, written by hand in one transaction.
  Plain plain;
  // SQLite uses a partial index only when the query's own WHERE implies the index's condition, so
  // each statement below repeats that condition.
  const std::string fl1 = plain.cond("FAKT_L_KEY"), fak = plain.cond("FAKT_KEY"),
                    kon = plain.cond("KONTR_KEY"), kl = plain.cond("KONTR_L_KEY"),
                    bud = plain.cond("BUDSJETT_KEY"), bp = plain.cond("BUDSJETT_PERIODER_KEY1");
  sqlite3_stmt* ins = plain.prepare(
      "INSERT INTO Fakt_L (OPPDRAG_NR, BILAG_NR, KONTO_NR, ENDRING_NR, MVAKODE, KONTRAKT_NR, BELOP) "
      "VALUES (?1, ?2, ?3, 0, '', ?4, ?5)");
  sqlite3_stmt* del = plain.prepare("DELETE FROM Fakt_L WHERE OPPDRAG_NR = ?1 AND BILAG_NR = ?2 "
                                    "AND KONTO_NR = ?3 AND ENDRING_NR = 0 AND MVAKODE = '' AND " + fl1);
  // All updates number their parameters alike: ?1 project, ?2 invoice, ?3 account, ?4 contract, ?5
  // amount. Each uses ?5, so one loop can bind all five even where a statement skips some of them.
  std::vector<sqlite3_stmt*> updates = {
      plain.prepare("UPDATE Faktura SET SUM = SUM + ?5, _rev = _rev + 1 WHERE OPPDRAG_NR = ?1 AND "
                    "BILAG_NR = ?2 AND " + fak),
      plain.prepare("UPDATE Kontrakt SET FAKTURERT = FAKTURERT + ?5, _rev = _rev + 1 WHERE "
                    "OPPDRAG_NR = ?1 AND KONTRAKT_NR = ?4 AND " + kon),
      plain.prepare("UPDATE Kontr_L SET FAKTURERT = FAKTURERT + ?5, _rev = _rev + 1 WHERE "
                    "OPPDRAG_NR = ?1 AND KONTRAKT_NR = ?4 AND KONTO_NR = ?3 AND ENDRING_NR = 0 "
                    "AND " + kl),
      plain.prepare("UPDATE Budsjett SET FAKTURERT = FAKTURERT + ?5, _rev = _rev + 1 WHERE "
                    "OPPDRAG_NR = ?1 AND KONTO_NR = ?3 AND " + bud),
      plain.prepare("UPDATE opp.Prosjekt SET FAKTURA = FAKTURA + ?5, _rev = _rev + 1 WHERE "
                    "OPPDRAG_NR = ?1"),
      plain.prepare("UPDATE Budsjett_Perioder SET FAKTURERT = FAKTURERT + ?5, _rev = _rev + 1 "
                    "WHERE OPPDRAG_NR = ?1 AND KONTO_NR = ?3 AND AAR = '2024' AND PERIODE = 2 AND " +
                    bp),
  };
  // The same rows once more for the invoice's VAT line (account 95).
  const size_t ordinary = updates.size();
  // Starts at 1, so the Faktura update at index 0 is not repeated. The handles are copied, not
  // prepared again: with 6 ordinary updates, entries 6 to 10 are the same statements as 1 to 5,
  // and vatLine becomes entry 11.
  for (size_t i = 1; i < ordinary; ++i) updates.push_back(updates[i]);
  sqlite3_stmt* vatLine = plain.prepare(
      "UPDATE Fakt_L SET BELOP = BELOP + ?5, _rev = _rev + 1 WHERE OPPDRAG_NR = ?1 AND BILAG_NR = "
      "?2 AND KONTO_NR = ?3 AND ENDRING_NR = 0 AND MVAKODE = '' AND " + fl1);
  updates.push_back(vatLine);

  // With `in` the line is inserted and the amounts are added; without it the line is deleted and
  // the same amounts are subtracted, so a pair of calls brings the totals back.
  auto plainSave = [&](bool in, double amount) {
    plain.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* first = in ? ins : del;
    sqlite3_bind_text(first, 1, nr.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int(first, 2, bilag);
    sqlite3_bind_text(first, 3, konto, -1, SQLITE_STATIC);
    // The delete has only three parameters, so contract and amount are bound for the insert alone.
    if (in) {
      sqlite3_bind_int(first, 4, c);
      sqlite3_bind_double(first, 5, amount);
    }
    sqlite3_step(first);
    sqlite3_reset(first);
    for (size_t i = 0; i < updates.size(); ++i) {
      sqlite3_stmt* u = updates[i];
      const bool vat = i >= ordinary;
      sqlite3_bind_text(u, 1, nr.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int(u, 2, bilag);
      sqlite3_bind_text(u, 3, vat ? "95" : konto, -1, SQLITE_STATIC);
      sqlite3_bind_int(u, 4, c);
      // Entries from `ordinary` on carry a quarter of the amount: 1234.5 gives 308.625 on account
      // 95, and both turn negative when the line is taken out.
      sqlite3_bind_double(u, 5, (in ? 1 : -1) * (vat ? amount / 4 : amount));
      sqlite3_step(u);
      // A statement must be reset before it can be bound again, and the shared handles come round
      // a second time within this same loop.
      sqlite3_reset(u);
    }
    plain.exec("COMMIT");
  };

  std::vector<double> saves, plains;
  for (auto _ : state) {
    // An odd count gives a true middle value: index 50 of the 101 sorted times.
    for (int n = 0; n < 101; ++n) {
      F_L.clear();
      F_L.OPPDRAG_NR = nr;
      F_L.BILAG_NR = bilag;
      // Copied before contract, account and amount are filled in, so it holds the line as it stood
      // before the entry.
      const dict::Fakt_LRecord opening = F_L;
      F_L.KONTRAKT_NR = c;
      F_L.KONTO_NR = konto;
      F_L.BELOP = 1234.5;
      auto t0 = Clock::now();
      MustSave(tav::contracts::SaveFakt_L(1, opening), "the benchmarked line");
      auto t1 = Clock::now();
      saves.push_back(std::chrono::duration<double>(t1 - t0).count());
      // Reads the stored line back so that the delete starts from it. Both deletes lie outside the
      // timed spans, and each side removes its line before the other inserts one with the same
      // key.
      les();
      const dict::Fakt_LRecord old = F_L;
      MustSave(tav::contracts::SaveFakt_L(3, old), "the benchmarked line's delete");

      auto t2 = Clock::now();
      plainSave(true, 1234.5);
      auto t3 = Clock::now();
      plains.push_back(std::chrono::duration<double>(t3 - t2).count());
      plainSave(false, 1234.5);
    }
    // Reports the median of a single save in seconds, not the time of the whole loop.
    state.SetIterationTime(Median(saves));
  }
  sqlite3_finalize(ins);
  sqlite3_finalize(del);
  // Stops at `ordinary` because the entries after it repeat these handles, and finalizing one
  // twice is an error; vatLine is finalized on its own.
  for (size_t i = 0; i < ordinary; ++i) sqlite3_finalize(updates[i]);
  sqlite3_finalize(vatLine);
  // Must come before `quiet` goes out of scope, or the message service would point to a dead
  // object.
  dict::SetMessageService(nullptr);
  state.counters["save_median_ms"] = Median(saves) * 1e3;
  state.counters["plain_median_ms"] = Median(plains) * 1e3;
  state.counters["ratio"] = Median(saves) / Median(plains);
}

// ---- the integrity test -------------------------------------------------------

void IntegrityTest(benchmark::State& state) {
  Fixture();
  Plain plain;
  auto c = [&](const char* index) { return plain.cond(index); };
  // The order matters: Kontrakt and Prosjekt add up the Faktura sums written first, and Prosjekt
  // also reads the new Kontrakt and Budsjett totals. IFNULL turns a sum over no rows into 0.
  // Budsjett.FORVENTET is the exception: a sum of 0 becomes NULL through NULLIF and the old value
  // stays, so 500 remains 500 when Forventet has no rows, while a sum of 700 replaces it.
  const std::vector<std::string> recompute = {
      "UPDATE Faktura SET SUM = (SELECT IFNULL(SUM(f.BELOP), 0) FROM Fakt_L f WHERE f.OPPDRAG_NR "
      "= Faktura.OPPDRAG_NR AND f.BILAG_NR = Faktura.BILAG_NR AND " + c("FAKT_L_KEY") + ")",
      "UPDATE Kontr_L SET FAKTURERT = (SELECT IFNULL(SUM(f.BELOP), 0) FROM Fakt_L f WHERE "
      "f.OPPDRAG_NR = Kontr_L.OPPDRAG_NR AND f.KONTRAKT_NR = Kontr_L.KONTRAKT_NR AND f.KONTO_NR = "
      "Kontr_L.KONTO_NR AND f.ENDRING_NR = Kontr_L.ENDRING_NR AND " + c("FAKT_L_KEY_3") + ")",
      "UPDATE Kontrakt SET SUM = (SELECT IFNULL(SUM(k.BELOP), 0) FROM Kontr_L k WHERE "
      "k.OPPDRAG_NR = Kontrakt.OPPDRAG_NR AND k.KONTRAKT_NR = Kontrakt.KONTRAKT_NR AND " +
          c("KONTR_L_KEY") + "), FAKTURERT = (SELECT IFNULL(SUM(i.SUM), 0) FROM Faktura i WHERE "
          "i.OPPDRAG_NR = Kontrakt.OPPDRAG_NR AND i.KONTRAKT_NR = Kontrakt.KONTRAKT_NR AND " +
          c("FAKT_KEY3") + "), INNEST = (SELECT IFNULL(SUM(i.INNEST), 0) FROM Faktura i WHERE "
          "i.OPPDRAG_NR = Kontrakt.OPPDRAG_NR AND i.KONTRAKT_NR = Kontrakt.KONTRAKT_NR AND " +
          c("FAKT_KEY3") + ")",
      "UPDATE Budsjett SET KONTRAKT = (SELECT IFNULL(SUM(k.BELOP), 0) FROM Kontr_L k WHERE "
      "k.OPPDRAG_NR = Budsjett.OPPDRAG_NR AND k.KONTO_NR = Budsjett.KONTO_NR AND " +
          c("KONTR_L_KEY2") + "), FAKTURERT = (SELECT IFNULL(SUM(f.BELOP), 0) FROM Fakt_L f WHERE "
          "f.OPPDRAG_NR = Budsjett.OPPDRAG_NR AND f.KONTO_NR = Budsjett.KONTO_NR AND " +
          c("FAKT_L_KEY_2") + "), FORVENTET = IFNULL(NULLIF((SELECT IFNULL(SUM(e.BELOP), 0) FROM "
          "Forventet e WHERE e.OPPDRAG_NR = Budsjett.OPPDRAG_NR AND e.KONTO_NR = "
          "Budsjett.KONTO_NR AND " + c("FORVENTET_KEY2") + "), 0), FORVENTET)",
      "UPDATE opp.Prosjekt SET FINANSIERT = (SELECT IFNULL(SUM(n.BELOP), 0) FROM main.Finans n "
      "WHERE n.OPPDRAG_NR = Prosjekt.OPPDRAG_NR), FAKTURA = (SELECT IFNULL(SUM(i.SUM), 0) FROM "
      "main.Faktura i WHERE i.OPPDRAG_NR = Prosjekt.OPPDRAG_NR AND " + c("FAKT_KEY") + "), "
      "INNESTAAENDE = (SELECT IFNULL(SUM(i.INNEST), 0) FROM main.Faktura i WHERE i.OPPDRAG_NR = "
      "Prosjekt.OPPDRAG_NR AND " + c("FAKT_KEY") + "), KONTRAKT = (SELECT IFNULL(SUM(k.SUM), 0) "
      "FROM main.Kontrakt k WHERE k.OPPDRAG_NR = Prosjekt.OPPDRAG_NR AND " + c("KONTR_KEY") +
          "), BUDSJETT = (SELECT IFNULL(SUM(b.BUDSJETT_2), 0) FROM main.Budsjett b WHERE "
          "b.OPPDRAG_NR = Prosjekt.OPPDRAG_NR AND " + c("BUDSJETT_KEY") + "), FORVENTET = (SELECT "
          "IFNULL(SUM(b.FORVENTET), 0) FROM main.Budsjett b WHERE b.OPPDRAG_NR = "
          "Prosjekt.OPPDRAG_NR AND " + c("BUDSJETT_KEY") + ")",
  };
  double runs = 0, plainRuns = 0;
  int corrections = 0;
  for (auto _ : state) {
    tav::contracts::IntegritetOptions o;
    o.fraOppdrag = "00000000";
    o.tilOppdrag = "99999999";
    o.kontrollForvent = o.kontrollGruppe = true;
    auto t0 = Clock::now();
    const auto r = tav::contracts::RunIntegritetstest(o);
    auto t1 = Clock::now();
    corrections += r.corrections;
    // One transaction means one commit for all the updates, and IMMEDIATE takes the write lock at
    // the start instead of at the first update.
    plain.exec("BEGIN IMMEDIATE");
    for (const auto& sql : recompute) plain.exec(sql);
    plain.exec("COMMIT");
    auto t2 = Clock::now();
    runs += std::chrono::duration<double>(t1 - t0).count();
    plainRuns += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  // The time is averaged over the iterations, while `corrections` below is their total.
  state.counters["integrity_s"] = runs / state.iterations();
  state.counters["plain_s"] = plainRuns / state.iterations();
  state.counters["ratio"] = runs / plainRuns;
  state.counters["corrections"] = corrections;
}

// The iteration count is fixed at 1 because the function repeats the save itself; UseManualTime
// makes the reported time the one given to SetIterationTime.
BENCHMARK(SaveInvoiceLine)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(IntegrityTest)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return tav::bench::BenchMain(argc, argv); }
