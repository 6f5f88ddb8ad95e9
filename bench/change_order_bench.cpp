// The change-order browse over one project with 2,000 change orders, 5,000
// expected changes, 10,000 contract lines and 50,000 invoice lines carrying
// change numbers, and 2,000 alert cases; headless, beside plain SQLite
// reading the same rows:
//   FirstShow  the window started on its thread until every list shows its
//              first page with its sum; against the project's header records,
//              the change orders' first page and sum and, for the first one,
//              each list's first page (with its joined records) and sum.
//   Forced     the window regaining the focus: every list read again (the
//              same reads on the plain side).
//   NextOrder  one row down in the change-order list until the other lists
//              show the next change order's rows and sums.
// The data set is built once and kept in $TMPDIR/tavrik-bench/changes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "bench.h"
#include "changes/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/ui_messages.h"
#include "platform/store/error.h"
#include "platform/thread/thread.h"
#include "platform/ui/headless.h"
#include "shell/core/paths.h"
#include "run.h"

namespace {

namespace st = tav::store;
namespace ui = tav::ui;
namespace fw = tav::framework;
using namespace tav::dict;
using tav::bench::benchDir;
using tav::bench::Clock;
using tav::bench::nameFiles;
using tav::bench::ok;
using tav::bench::drain;
using tav::bench::report;
using tav::bench::seconds;
using tav::bench::since;
using tav::bench::Timing;

constexpr const char* kProject = "24001001";
constexpr int kOrders = 2'000;
constexpr int kExpectedPer = 5;  // on the first 1,000 change orders
constexpr int kLinesPer = 5;
constexpr int kInvoicesPer = 5;  // per contract line
constexpr int kPage = 10;

// Builds the project unless the data set holds it already; main has named
// and opened the files.
bool fixture(const std::string& dir) {
  if (END.records() == static_cast<uint64_t>(kOrders)) return true;
  std::fprintf(stderr, "change_order_bench: building the project in %s (kept for later runs)\n", dir.c_str());
  st::begin({&END, &FOR, &K_L, &F_L, &VAR, &PRO}, 30);
  PRO.clear();
  PRO.OPPDRAG_NR = kProject;
  PRO.add();
  int bilag = 0;
  for (int n = 1; n <= kOrders; ++n) {
    END.clear();
    END.OPPDRAG_NR = kProject;
    END.ENDRING_NR = n;
    END.TEKST = "Endring " + std::to_string(n);
    END.BELOP = n * 100;
    END.FRIST_DATO = 80000 + n;
    END.add();
    if (!ok("add")) return false;
    if (n <= kOrders / 2)
      for (int e = 1; e <= kExpectedPer; ++e) {
        FOR.clear();
        FOR.OPPDRAG_NR = kProject;
        FOR.FORVENTET_NR = (n - 1) * kExpectedPer + e;
        FOR.ENDRING = 1;
        FOR.ENDRING_NR = n;
        FOR.KONTO_NR = std::to_string(2000 + e);
        FOR.BELOP = e * 10;
        FOR.add();
      }
    for (int l = 1; l <= kLinesPer; ++l) {
      K_L.clear();
      K_L.OPPDRAG_NR = kProject;
      K_L.KONTRAKT_NR = l;
      K_L.KONTO_NR = std::to_string(2000 + l);
      K_L.ENDRING = 1;
      K_L.ENDRING_NR = n;
      K_L.BELOP = 1000.0 * l;
      K_L.add();
      for (int f = 1; f <= kInvoicesPer; ++f) {
        F_L.clear();
        F_L.OPPDRAG_NR = kProject;
        F_L.BILAG_NR = ++bilag % 30000 + 1;
        F_L.KONTRAKT_NR = l;
        F_L.KONTO_NR = std::to_string(2000 + l);
        F_L.ENDRING_NR = n;
        F_L.MVAKODE = std::to_string(f);
        F_L.BELOP = 10.5 * f;
        F_L.add();
      }
    }
    VAR.clear();
    VAR.OPPDRAG_NR = kProject;
    VAR.NR = n;
    VAR.ENDRING_NR = n;
    VAR.TEKST = "Sak " + std::to_string(n);
    VAR.add();
    if (!ok("add lines")) return false;
  }
  st::commit();
  return ok("commit");
}

// The plain program: a page of change orders, and each list's page (with
// the records the list joins to every row) and sum for change order `nr`
// (the invoice lines of its first contract line). A first show and a
// forced refresh also read the header's project records and the sum of
// every change order of the project, as the window does.
struct Plain {
  sqlite3* db = nullptr;
  sqlite3_stmt* orders = nullptr;
  sqlite3_stmt* orderSum = nullptr;
  sqlite3_stmt* header[2] = {};
  sqlite3_stmt* pages[4] = {};
  sqlite3_stmt* sums[4] = {};
  explicit Plain(const std::string& dir) {
    db = tav::bench::openPlain(dir);
    auto prep = [&](const std::string& sql, sqlite3_stmt** s) { tav::bench::prepare(db, sql, s); };
    // Each query names its key's own condition, so SQLite walks that
    // (partial) index as the list does.
    const std::string ordersWhere =
        " FROM \"Endring\" WHERE NOT (\"OPPDRAG_NR\" = '' AND \"ENDRING_NR\" = 0) AND \"OPPDRAG_NR\"=?";
    prep("SELECT *" + ordersWhere + " AND \"ENDRING_NR\">=? ORDER BY \"OPPDRAG_NR\",\"ENDRING_NR\" LIMIT 10", &orders);
    prep("SELECT \"BELOP\"" + ordersWhere, &orderSum);
    prep("SELECT * FROM \"Prosjekt\" WHERE NOT (\"OPPDRAG_NR\" = '') AND \"OPPDRAG_NR\"=?", &header[0]);
    prep("SELECT * FROM \"Oppdrag\" WHERE NOT (\"OPPDRAG_NR\" = '') AND \"OPPDRAG_NR\"=?", &header[1]);
    const char* files[4] = {"Forventet", "Kontr_L", "Varsel", "Fakt_L"};
    const char* order[4] = {"l.\"KONTO_NR\",l.\"FORVENTET_NR\"", "l.\"KONTRAKT_NR\",l.\"KONTO_NR\"", "l.\"NR\"",
                            "l.\"MVAKODE\""};
    const char* sum[4] = {"\"BELOP\"", "\"BELOP\"+\"FAKTURERT\"", "1", "\"BELOP\""};
    const char* key[4] = {
        "NOT (l.\"OPPDRAG_NR\" = '' AND l.\"ENDRING_NR\" = 0 AND l.\"KONTO_NR\" = '' AND l.\"FORVENTET_NR\" = 0)",
        "NOT (l.\"OPPDRAG_NR\" = '' AND l.\"ENDRING_NR\" = 0 AND l.\"KONTRAKT_NR\" = 0 AND l.\"KONTO_NR\" = '')",
        "NOT (l.\"OPPDRAG_NR\" = '' AND l.\"ENDRING_NR\" = 0 AND l.\"NR\" = 0)",
        "NOT (l.\"OPPDRAG_NR\" = '' AND l.\"KONTRAKT_NR\" = 0 AND l.\"KONTO_NR\" = '' AND l.\"ENDRING_NR\" = 0 AND "
        "l.\"MVAKODE\" = '')"};
    // The records each list reads with every row of its page, by their keys.
    const std::string kontrP = " LEFT JOIN \"Kontr_P\" p ON p.\"OPPDRAG_NR\"=j.\"OPPDRAG_NR\" AND "
                               "p.\"KONTR_P_NR\"=j.\"KONTR_P_NR\" AND NOT (p.\"OPPDRAG_NR\" = '' AND p.\"KONTR_P_NR\" = '')";
    const std::string joins[4] = {
        " LEFT JOIN \"Budsjett\" j ON j.\"OPPDRAG_NR\"=l.\"OPPDRAG_NR\" AND j.\"KONTO_NR\"=l.\"KONTO_NR\" AND "
        "NOT (j.\"OPPDRAG_NR\" = '' AND j.\"KONTO_NR\" = '')",
        " LEFT JOIN \"Kontrakt\" j ON j.\"OPPDRAG_NR\"=l.\"OPPDRAG_NR\" AND j.\"KONTRAKT_NR\"=l.\"KONTRAKT_NR\" AND "
        "NOT (j.\"OPPDRAG_NR\" = '' AND j.\"KONTRAKT_NR\" = 0)" + kontrP,
        "",
        " LEFT JOIN \"Faktura\" j ON j.\"OPPDRAG_NR\"=l.\"OPPDRAG_NR\" AND j.\"BILAG_NR\"=l.\"BILAG_NR\" AND "
        "NOT (j.\"OPPDRAG_NR\" = '' AND j.\"BILAG_NR\" = 0)" + kontrP};
    for (int i = 0; i < 4; ++i) {
      std::string where = std::string(" WHERE ") + key[i] + " AND l.\"OPPDRAG_NR\"=? AND l.\"ENDRING_NR\"=?";
      if (i == 3) where += " AND l.\"KONTRAKT_NR\"=1 AND l.\"KONTO_NR\"='2001'";
      const std::string from = std::string(" FROM \"") + files[i] + "\" l";
      prep("SELECT *" + from + joins[i] + where + " ORDER BY " + order[i] + " LIMIT 10", &pages[i]);
      prep(std::string("SELECT ") + sum[i] + from + where, &sums[i]);
    }
  }
  ~Plain() {
    for (sqlite3_stmt* s : {orders, orderSum, header[0], header[1]}) sqlite3_finalize(s);
    for (int i = 0; i < 4; ++i) {
      sqlite3_finalize(pages[i]);
      sqlite3_finalize(sums[i]);
    }
    sqlite3_close(db);
  }
  static double total(sqlite3_stmt* s) {
    double t = 0;
    while (sqlite3_step(s) == SQLITE_ROW) t += sqlite3_column_double(s, 0);
    sqlite3_reset(s);
    return t;
  }
  // `whole`: the header and the change orders' sum too (a first show, a
  // forced refresh).
  void show(int first, int nr, bool whole) {
    if (whole) {
      for (sqlite3_stmt* s : {header[0], header[1], orderSum}) sqlite3_bind_text(s, 1, kProject, -1, SQLITE_STATIC);
      drain(header[0]);
      drain(header[1]);
      benchmark::DoNotOptimize(total(orderSum));
    }
    sqlite3_bind_text(orders, 1, kProject, -1, SQLITE_STATIC);
    sqlite3_bind_int(orders, 2, first);
    drain(orders);
    for (int i = 0; i < 4; ++i) {
      for (sqlite3_stmt* s : {pages[i], sums[i]}) {
        sqlite3_bind_text(s, 1, kProject, -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 2, nr);
      }
      drain(pages[i]);
      benchmark::DoNotOptimize(total(sums[i]));
    }
  }
};

struct Screen {
  fw::UiMessages boxes;
  ui::headless::Driver drv{std::chrono::seconds(60)};
  Screen() {
    SetMessageService(&boxes);
    GLO_OPPDRAG_NR = kProject;
  }
  ~Screen() { SetMessageService(nullptr); }
  ui::WindowHandle open() {
    tav::START([] { tav::changes::BrowseEndring(); });
    return drv.waitWindow("Endringer");
  }
  void close(ui::WindowHandle w) {
    drv.press(w, "CLOSE");
    drv.waitClosed(w);
  }
  bool full(ui::WindowHandle w) {
    return drv.rows(w, "LIST").size() >= static_cast<size_t>(kPage) && !drv.rows(w, "LIST_2").empty() &&
           !drv.rows(w, "LIST_4").empty() && !drv.rows(w, "LIST_5").empty();
  }
};

void FirstShow(benchmark::State& state) {
  const std::string dir = benchDir("changes");
  if (!fixture(dir)) return state.SkipWithError("the project could not be stored");
  Plain plain(dir);
  Screen screen;
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    plain.show(1, 1, true);
    t.plain += since(t0);
    t0 = Clock::now();
    const auto w = screen.open();
    t.list += since(t0);
    t.own += seconds(screen.drv.busy(w));
    if (!screen.full(w)) return state.SkipWithError("window: lists not full");
    state.PauseTiming();
    screen.close(w);
    state.ResumeTiming();
    ++t.n;
  }
  report(state, t, "window_ms");
}

void Forced(benchmark::State& state) {
  const std::string dir = benchDir("changes");
  if (!fixture(dir)) return state.SkipWithError("the project could not be stored");
  Plain plain(dir);
  Screen screen;
  const auto w = screen.open();
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    plain.show(1, 1, true);
    t.plain += since(t0);
    const auto busy0 = screen.drv.busy(w);
    t0 = Clock::now();
    screen.drv.activate(w);
    t.list += since(t0);
    t.own += seconds(screen.drv.busy(w) - busy0);
    ++t.n;
  }
  if (!screen.full(w)) return state.SkipWithError("window: lists not full");
  screen.close(w);
  report(state, t, "window_ms");
}

void NextOrder(benchmark::State& state) {
  const std::string dir = benchDir("changes");
  if (!fixture(dir)) return state.SkipWithError("the project could not be stored");
  Plain plain(dir);
  Screen screen;
  const auto w = screen.open();
  Timing t;
  int at = 1;
  for (auto _ : state) {
    if (at + 1 >= kOrders) {
      state.PauseTiming();
      screen.drv.key(w, "LIST", ui::Key::Home);
      at = 1;
      state.ResumeTiming();
    }
    ++at;
    auto t0 = Clock::now();
    plain.show(at < kPage ? 1 : at - kPage + 1, at, false);
    t.plain += since(t0);
    const auto busy0 = screen.drv.busy(w);
    t0 = Clock::now();
    screen.drv.key(w, "LIST", ui::Key::Down);
    t.list += since(t0);
    t.own += seconds(screen.drv.busy(w) - busy0);
    ++t.n;
  }
  if (!screen.full(w)) return state.SkipWithError("window: lists not full");
  screen.close(w);
  report(state, t, "window_ms");
}

}  // namespace

BENCHMARK(FirstShow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(Forced)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
BENCHMARK(NextOrder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

int main(int argc, char** argv) {
  int errors = 0;
  tav::thread::onThreadEnd(st::releaseThreadConnection);
  benchmark::Initialize(&argc, argv);
  {
    // Files of the main thread, which end with it after main returns: open
    // only while main runs.
    nameFiles(benchDir("changes"));
    OpenFiles files{File_Budsjett, File_Endring, File_Fakt_L,  File_Faktura,  File_Forventet, File_Kontr_L,
                    File_Kontr_P,  File_Kontrakt, File_Oppdrag, File_Prosjekt, File_Varsel};
    errors = tav::bench::RunBenchmarks();
    tav::thread::closeAll(std::chrono::seconds(10));
  }
  return errors > 0 ? 1 : 0;
}
