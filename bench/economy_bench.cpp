// The economy on a generated data set of 1,000 projects and 1,000,000
// invoice lines, each measured beside plain SQLite doing the same work:
//   SaveInvoiceLine  one invoice line saved with its full upkeep (the
//                    invoice's VAT line, the budget's and period's VAT, the
//                    reserve), median of many saves, beside a plain SQLite
//                    transaction writing the same rows;
//   IntegrityTest    the integrity test over every project, beside plain
//                    SQL recomputing the same totals in one transaction.
// The data set is built once and kept in the temp directory ($TMPDIR or
// /tmp, "tavrik-bench/economy") for later runs. Project 0 keeps its VAT,
// periods and reserve automatically and was built through the saves; the
// others are written directly with their totals summed as they are written.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "contracts/contracts.h"
#include "contracts/integrity.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "platform/store/error.h"

namespace {

namespace fs = std::filesystem;
namespace st = tav::store;
namespace dict = tav::dict;
using Clock = std::chrono::steady_clock;

constexpr int kProjects = 1000;
constexpr int kContracts = 5, kContractLines = 10, kInvoices = 100;  // 1,000 lines a project
constexpr int kAccounts = 20;
const char* const kKonti[kAccounts] = {"11", "12", "13", "21", "22", "23", "24", "25", "31", "32",
                                       "33", "41", "42", "43", "51", "52", "61", "62", "71", "72"};

std::string Dir() {
  const char* tmp = std::getenv("TMPDIR");
  return (fs::path(tmp && *tmp ? tmp : "/tmp") / "tavrik-bench" / "economy").string();
}

std::string ProjectNr(int i) {
  char nr[16];
  std::snprintf(nr, sizeof nr, "%02d%03d001", 20 + i / 999, i % 999 + 1);
  return nr;
}

void SetFileNames(const std::string& dir) {
  for (int i = 0; i < dict::FileCount; ++i) {
    const auto& d = dict::DeclOf(i);
    const char* sub = d.directory == st::Directory::Assignment ? "oppdrag"
                      : d.directory == st::Directory::Common   ? "felles"
                      : d.directory == st::Directory::Program  ? "program"
                                                               : "data";
    fs::create_directories(dir + "/" + sub);
    dict::FileNameOf(i) = dir + "/" + sub + "\\" + d.diskName;
  }
  DAT.DATAKATALOG = dir + "/data";
  tav::dict::PutDatasettInForce();
}

const std::initializer_list<int> kFiles = {
    dict::File_Oppdrag, dict::File_Prosjekt, dict::File_Budsjett, dict::File_Budsjett_Perioder,
    dict::File_Konto_Pl, dict::File_Kontrakt, dict::File_Kontr_L, dict::File_Faktura,
    dict::File_Fakt_L, dict::File_Forventet, dict::File_Endring, dict::File_Varsel,
    dict::File_Varsel_L, dict::File_Finans, dict::File_Kontr_P};

void Must(const char* what) {
  if (st::errorCode() == 0) return;
  std::fprintf(stderr, "economy_bench: %s failed: %d %s %s\n", what, st::errorCode(),
               st::errorText().c_str(), st::fileErrorText().c_str());
  std::exit(1);
}

void MustSave(const tav::budget::SaveResult& r, const char* what) {
  if (r.response == 1) return;
  std::fprintf(stderr, "economy_bench: the save of %s was refused\n", what);
  std::exit(1);
}

double Amount(int b, int j) { return 100 + (b * 31 + j * 17) % 900 + 0.5; }

// ---- the data set -------------------------------------------------------------

// A project written directly, every total the sum of what is written.
void WriteProject(int i) {
  const std::string nr = ProjectNr(i);
  const bool periodised = i % 4 == 1;
  std::map<std::string, double> kontrakt, fakturert;
  std::map<std::string, double> period;  // account|year|period
  double proKontrakt = 0, proFaktura = 0;
  int64_t budsjett = 0, forventet = 0;

  for (int c = 1; c <= kContracts; ++c) {
    double sum = 0, invoiced = 0;
    for (int b = c; b <= kInvoices; b += kContracts) {
      double fsum = 0;
      for (int j = 0; j < kContractLines; ++j) fsum += Amount(b, j);
      invoiced += fsum;
    }
    for (int j = 0; j < kContractLines; ++j) {
      const char* konto = kKonti[(2 * c + j) % kAccounts];
      double lineInvoiced = 0;
      for (int b = c; b <= kInvoices; b += kContracts) lineInvoiced += Amount(b, j);
      K_L.clear();
      K_L.OPPDRAG_NR = nr;
      K_L.KONTRAKT_NR = c;
      K_L.KONTO_NR = konto;
      K_L.BELOP = 50000.25 + j * 1000;
      K_L.FAKTURERT = lineInvoiced;
      K_L.add();
      Must("add Kontr_L");
      sum += K_L.BELOP;
      kontrakt[konto] += K_L.BELOP;
    }
    KON.clear();
    KON.OPPDRAG_NR = nr;
    KON.KONTRAKT_NR = c;
    KON.TEKST = "Entreprise " + std::to_string(c);
    KON.SUM = sum;
    KON.FAKTURERT = invoiced;
    KON.add();
    Must("add Kontrakt");
    proKontrakt += sum;
  }
  for (int b = 1; b <= kInvoices; ++b) {
    const int c = (b - 1) % kContracts + 1;
    const std::string aar = b <= 50 ? "2024" : "2025";
    const int per = (b - 1) % 12 + 1;
    double sum = 0;
    for (int j = 0; j < kContractLines; ++j) {
      const char* konto = kKonti[(2 * c + j) % kAccounts];
      F_L.clear();
      F_L.OPPDRAG_NR = nr;
      F_L.BILAG_NR = b;
      F_L.KONTO_NR = konto;
      F_L.KONTRAKT_NR = c;
      F_L.BELOP = Amount(b, j);
      F_L.add();
      Must("add Fakt_L");
      sum += F_L.BELOP;
      fakturert[konto] += F_L.BELOP;
      period[std::string(konto) + "|" + aar + "|" + std::to_string(per)] += F_L.BELOP;
    }
    FAK.clear();
    FAK.OPPDRAG_NR = nr;
    FAK.BILAG_NR = b;
    FAK.KONTRAKT_NR = c;
    FAK.TEKST = "Avdrag " + std::to_string(b);
    FAK.AAR = aar;
    FAK.PERIODE = per;
    FAK.SUM = sum;
    FAK.add();
    Must("add Faktura");
    proFaktura += sum;
  }
  for (const char* konto : kKonti) {
    BUD.clear();
    BUD.OPPDRAG_NR = nr;
    BUD.KONTO_NR = konto;
    BUD.KTO_GRUPPE = tav::budget::CalcKontoGruppe(konto);
    BUD.KONTO_TEKST = "Konto " + std::string(konto);
    BUD.BUDSJETT_1 = BUD.BUDSJETT_2 = 600000;
    BUD.FORVENTET = 100000;
    BUD.KONTRAKT = kontrakt[konto];
    BUD.FAKTURERT = fakturert[konto];
    BUD.add();
    Must("add Budsjett");
    budsjett += BUD.BUDSJETT_2;
    forventet += BUD.FORVENTET;
    if (periodised)
      for (const char* aar : {"2024", "2025"})
        for (int per = 1; per <= 12; ++per) {
          B_P.clear();
          B_P.OPPDRAG_NR = nr;
          B_P.KONTO_NR = konto;
          B_P.AAR = aar;
          B_P.PERIODE = per;
          B_P.BUDSJETT_2 = 25000;
          B_P.FAKTURERT = period[std::string(konto) + "|" + aar + "|" + std::to_string(per)];
          B_P.add();
          Must("add Budsjett_Perioder");
        }
  }
  FIN.clear();
  FIN.OPPDRAG_NR = nr;
  FIN.KONTO = "1";
  FIN.LNR = 1;
  FIN.BELOP = 20000000;
  FIN.add();
  Must("add Finans");
  OPP.clear();
  OPP.OPPDRAG_NR = nr;
  OPP.STED = "Sted " + nr;
  OPP.SAK = "Sak " + nr;
  OPP.add();
  Must("add Oppdrag");
  PRO.clear();
  PRO.OPPDRAG_NR = nr;
  PRO.KTO_MVA_INN = "95";
  PRO.KTO_MVA_UT = "96";
  PRO.KTO_INV = "97";
  PRO.SATS_MVA = 25.0;
  PRO.PERIODISERT_BUDSJETT = periodised;
  PRO.ANTALL_PERIODER = periodised ? 12 : 0;
  PRO.BUDSJETT = budsjett;
  PRO.FORVENTET = forventet;
  PRO.KONTRAKT = proKontrakt;
  PRO.FAKTURA = proFaktura;
  PRO.FINANSIERT = 20000000;
  PRO.add();
  Must("add Prosjekt");
}

// Project 0: every switch on, its budget and periods written as the budget
// form leaves them, everything else through the saves.
void WriteLiveProject() {
  const std::string nr = ProjectNr(0);
  st::begin({&OPP, &PRO, &BUD, &B_P, &FIN}, 30);
  OPP.clear();
  OPP.OPPDRAG_NR = nr;
  OPP.STED = "Sted " + nr;
  OPP.SAK = "Sak " + nr;
  OPP.add();
  PRO.clear();
  PRO.OPPDRAG_NR = nr;
  PRO.KTO_MVA_INN = "95";
  PRO.KTO_MVA_UT = "96";
  PRO.KTO_INV = "97";
  PRO.KTO_RESERVE = "19";
  PRO.SATS_MVA = 25.0;
  PRO.SATS_INV = 7.0;
  PRO.AUTO_AVG_BUDSJ = PRO.AUTO_AVG_KONTR = PRO.AUTO_AVG_FAKT = PRO.AUTO_RESERVE = 1;
  PRO.PERIODISERT_BUDSJETT = 1;
  PRO.ANTALL_PERIODER = 12;
  PRO.FINANSIERT = 20000000;
  int64_t budsjett = 0;
  for (int k = 0; k < kAccounts; ++k) {
    BUD.clear();
    BUD.OPPDRAG_NR = nr;
    BUD.KONTO_NR = kKonti[k];
    BUD.KTO_GRUPPE = tav::budget::CalcKontoGruppe(kKonti[k]);
    BUD.BUDSJETT_1 = BUD.BUDSJETT_2 = 600000;
    BUD.AVG_MVA_INN = k % 3 != 2;
    BUD.AVG_MVA_UT = k % 5 == 0;
    BUD.AVG_INV = k % 4 == 0;
    BUD.AVG_MVA_SATS = 25.0;
    BUD.ANDEL_MVA_UT = 50.0;
    BUD.FORV_ENDR = 1;
    BUD.AUTO_PAALOPT = 1;
    BUD.FORVENTET = 600000;
    BUD.add();
    budsjett += 600000;
    for (const char* aar : {"2024", "2025"})
      for (int per = 1; per <= 12; ++per) {
        B_P.clear();
        B_P.OPPDRAG_NR = nr;
        B_P.KONTO_NR = kKonti[k];
        B_P.AAR = aar;
        B_P.PERIODE = per;
        B_P.BUDSJETT_2 = 25000;
        B_P.add();
      }
  }
  BUD.clear();
  BUD.OPPDRAG_NR = nr;
  BUD.KONTO_NR = "19";
  BUD.KTO_GRUPPE = "1";
  BUD.add();
  PRO.BUDSJETT = budsjett;
  PRO.FORVENTET = budsjett;
  PRO.add();
  FIN.clear();
  FIN.OPPDRAG_NR = nr;
  FIN.KONTO = "1";
  FIN.LNR = 1;
  FIN.BELOP = 20000000;
  FIN.add();
  Must("write project 0");
  st::commit();
  Must("commit project 0");

  using namespace tav::contracts;
  for (int c = 1; c <= kContracts; ++c) {
    KON.clear();
    KON.OPPDRAG_NR = nr;
    KON.KONTRAKT_NR = c;
    KON.TEKST = "Entreprise " + std::to_string(c);
    const dict::KontraktRecord k = KON;
    MustSave(SaveKontrakt(1, k), "a contract");
    for (int j = 0; j < kContractLines; ++j) {
      K_L.clear();
      K_L.OPPDRAG_NR = nr;
      K_L.KONTRAKT_NR = c;
      K_L.KONTO_NR = kKonti[(2 * c + j) % kAccounts];
      K_L.BELOP = 50000.25 + j * 1000;
      dict::Kontr_LRecord opening = K_L;
      opening.BELOP = 0.0;
      MustSave(SaveKontr_L(1, opening), "a contract line");
    }
  }
  for (int b = 1; b <= kInvoices; ++b) {
    const int c = (b - 1) % kContracts + 1;
    FAK.clear();
    FAK.OPPDRAG_NR = nr;
    FAK.BILAG_NR = b;
    FAK.KONTRAKT_NR = c;
    FAK.AAR = b <= 50 ? "2024" : "2025";
    FAK.PERIODE = (b - 1) % 12 + 1;
    const dict::FakturaRecord f = FAK;
    MustSave(SaveFaktura(1, f), "an invoice");
    for (int j = 0; j < kContractLines; ++j) {
      F_L.clear();
      F_L.OPPDRAG_NR = nr;
      F_L.BILAG_NR = b;
      const dict::Fakt_LRecord opening = F_L;
      F_L.KONTRAKT_NR = c;
      F_L.KONTO_NR = kKonti[(2 * c + j) % kAccounts];
      F_L.BELOP = Amount(b, j);
      MustSave(SaveFakt_L(1, opening), "an invoice line");
    }
  }
}

// Opens the data set, building it when it is not complete.
void Fixture() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  const std::string dir = Dir();
  const std::string marker = dir + "/complete";
  if (!fs::exists(marker)) {
    fs::remove_all(dir);
    std::fprintf(stderr, "economy_bench: building %d projects with %d invoice lines in %s "
                         "(kept for later runs)\n",
                 kProjects, kProjects * kInvoices * kContractLines, dir.c_str());
  }
  SetFileNames(dir);
  static dict::OpenFiles* files = new dict::OpenFiles(kFiles);
  (void)files;
  if (fs::exists(marker)) return;
  for (int first = 1; first < kProjects; first += 50) {
    st::begin({&OPP, &PRO, &BUD, &B_P, &KON, &K_L, &FAK, &F_L, &FIN}, 30);
    Must("begin");
    for (int i = first; i < std::min(kProjects, first + 50); ++i) WriteProject(i);
    st::commit();
    Must("commit");
  }
  WriteLiveProject();
  std::ofstream(marker) << "ok\n";
}

// ---- plain SQLite -------------------------------------------------------------

int CollateNoCase(void*, int n1, const void* p1, int n2, const void* p2) {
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

struct Plain {
  sqlite3* db = nullptr;
  Plain() {
    const std::string dir = Dir();
    sqlite3_open_v2((dir + "/data/Tavrik.db").c_str(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(db, 10000);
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
    const dict::Fakt_LRecord old = F_L;
    MustSave(tav::contracts::SaveFakt_L(3, old), "a delete");
  }

  // The rows the save writes, written by hand in one transaction.
  Plain plain;
  const std::string fl1 = plain.cond("FAKT_L_KEY"), fak = plain.cond("FAKT_KEY"),
                    kon = plain.cond("KONTR_KEY"), kl = plain.cond("KONTR_L_KEY"),
                    bud = plain.cond("BUDSJETT_KEY"), bp = plain.cond("BUDSJETT_PERIODER_KEY1");
  sqlite3_stmt* ins = plain.prepare(
      "INSERT INTO Fakt_L (OPPDRAG_NR, BILAG_NR, KONTO_NR, ENDRING_NR, MVAKODE, KONTRAKT_NR, BELOP) "
      "VALUES (?1, ?2, ?3, 0, '', ?4, ?5)");
  sqlite3_stmt* del = plain.prepare("DELETE FROM Fakt_L WHERE OPPDRAG_NR = ?1 AND BILAG_NR = ?2 "
                                    "AND KONTO_NR = ?3 AND ENDRING_NR = 0 AND MVAKODE = '' AND " + fl1);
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
  for (size_t i = 1; i < ordinary; ++i) updates.push_back(updates[i]);
  sqlite3_stmt* vatLine = plain.prepare(
      "UPDATE Fakt_L SET BELOP = BELOP + ?5, _rev = _rev + 1 WHERE OPPDRAG_NR = ?1 AND BILAG_NR = "
      "?2 AND KONTO_NR = ?3 AND ENDRING_NR = 0 AND MVAKODE = '' AND " + fl1);
  updates.push_back(vatLine);

  auto plainSave = [&](bool in, double amount) {
    plain.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* first = in ? ins : del;
    sqlite3_bind_text(first, 1, nr.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int(first, 2, bilag);
    sqlite3_bind_text(first, 3, konto, -1, SQLITE_STATIC);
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
      sqlite3_bind_double(u, 5, (in ? 1 : -1) * (vat ? amount / 4 : amount));
      sqlite3_step(u);
      sqlite3_reset(u);
    }
    plain.exec("COMMIT");
  };

  std::vector<double> saves, plains;
  for (auto _ : state) {
    for (int n = 0; n < 101; ++n) {
      F_L.clear();
      F_L.OPPDRAG_NR = nr;
      F_L.BILAG_NR = bilag;
      const dict::Fakt_LRecord opening = F_L;
      F_L.KONTRAKT_NR = c;
      F_L.KONTO_NR = konto;
      F_L.BELOP = 1234.5;
      auto t0 = Clock::now();
      MustSave(tav::contracts::SaveFakt_L(1, opening), "the benchmarked line");
      auto t1 = Clock::now();
      saves.push_back(std::chrono::duration<double>(t1 - t0).count());
      les();
      const dict::Fakt_LRecord old = F_L;
      MustSave(tav::contracts::SaveFakt_L(3, old), "the benchmarked line's delete");

      auto t2 = Clock::now();
      plainSave(true, 1234.5);
      auto t3 = Clock::now();
      plains.push_back(std::chrono::duration<double>(t3 - t2).count());
      plainSave(false, 1234.5);
    }
    state.SetIterationTime(Median(saves));
  }
  sqlite3_finalize(ins);
  sqlite3_finalize(del);
  for (size_t i = 0; i < ordinary; ++i) sqlite3_finalize(updates[i]);
  sqlite3_finalize(vatLine);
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
    plain.exec("BEGIN IMMEDIATE");
    for (const auto& sql : recompute) plain.exec(sql);
    plain.exec("COMMIT");
    auto t2 = Clock::now();
    runs += std::chrono::duration<double>(t1 - t0).count();
    plainRuns += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["integrity_s"] = runs / state.iterations();
  state.counters["plain_s"] = plainRuns / state.iterations();
  state.counters["ratio"] = runs / plainRuns;
  state.counters["corrections"] = corrections;
}

BENCHMARK(SaveInvoiceLine)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(IntegrityTest)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
