/*
 * Builds a data set of 1,000 projects on disk once and leaves a marker so that later runs can
 * reuse it. Build() names and opens the files, writes projects 1 to 999 directly in batches of 50,
 * then puts project 0 through the contract saves, and writes the marker last. Rows are filled in
 * shared global record buffers, so each one is cleared before it is filled. The contract and
 * invoice figures come from the same formulas in both paths, which lets the direct writer sum its
 * totals without reading anything back.
 */
#include "economy_data.h"

#include <errno.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "budget/budget.h"
#include "contracts/contracts.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "platform/store/error.h"

namespace tav::bench::economy {

namespace fs = std::filesystem;
namespace st = tav::store;
namespace dict = tav::dict;
using namespace tav::dict;

// Contract c books its line j on index 2c + j, which runs from 2 to 19. So "11" and "12" get
// budget lines but no contract or invoice lines, while "33" (index 10) is shared by all five
// contracts. Reordering the list moves the amounts to other accounts.
const char* const kKonti[kAccounts] = {"11", "12", "13", "21", "22", "23", "24", "25", "31", "32",
                                       "33", "41", "42", "43", "51", "52", "61", "62", "71", "72"};

std::string Dir() {
  const char* tmp = std::getenv("TMPDIR");
  // A TMPDIR that is set but empty counts as unset, and /tmp is used.
  return (fs::path(tmp && *tmp ? tmp : "/tmp") / "tavrik-bench" / "economy").string();
}

std::string ProjectNr(int i) {
  char nr[16];
  // The three middle digits run from 001 to 999 and then carry into the first two: 0 gives
  // 20001001, 998 gives 20999001 and 999 gives 21001001. The numbers are therefore unique and sort
  // in the order of i.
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

const std::vector<int>& Files() {
  // Made on the first call and kept until the process ends, so the reference and its data pointer
  // stay valid for callers.
  static const std::vector<int> files = {
      dict::File_Oppdrag, dict::File_Prosjekt, dict::File_Budsjett, dict::File_Budsjett_Perioder,
      dict::File_Konto_Pl, dict::File_Kontrakt, dict::File_Kontr_L, dict::File_Faktura,
      dict::File_Fakt_L, dict::File_Forventet, dict::File_Endring, dict::File_Varsel,
      dict::File_Varsel_L, dict::File_Finans, dict::File_Kontr_P};
  return files;
}

void Must(const char* what) {
  if (st::errorCode() == 0) return;
  std::fprintf(stderr, "%s: %s failed: %d %s %s\n", program_invocation_short_name, what, st::errorCode(),
               st::errorText().c_str(), st::fileErrorText().c_str());
  // Exits without unwinding, so Build() never gets to its marker and the next run starts the data
  // set over.
  std::exit(1);
}

void MustSave(const tav::budget::SaveResult& r, const char* what) {
  // Only a response of 1 counts as saved; every other value ends the run.
  if (r.response == 1) return;
  std::fprintf(stderr, "%s: the save of %s was refused\n", program_invocation_short_name, what);
  std::exit(1);
}

// Ranges from 100.5 to 999.5 and depends on nothing but b and j: b = 1, j = 0 gives 131.5, and b =
// 30, j = 0 wraps to 130.5. WriteProject relies on this to work out invoiced totals before the
// invoices exist. Halves are exact in a double, so the order of summing makes no difference.
double Amount(int b, int j) { return 100 + (b * 31 + j * 17) % 900 + 0.5; }

namespace {

// A period row of a budget line.
void AddPeriodRow(const std::string& nr, const char* konto, const char* aar, int per, double fakturert) {
  B_P.clear();
  B_P.OPPDRAG_NR = nr;
  B_P.KONTO_NR = konto;
  B_P.AAR = aar;
  B_P.PERIODE = per;
  // Two years of 12 periods at 25,000 make 600,000, the budget of the account's own line. Change
  // one and the other must follow.
  B_P.BUDSJETT_2 = 25000;
  B_P.FAKTURERT = fakturert;
  B_P.add();
}

// The project's one financing line.
void AddFinancing(const std::string& nr) {
  FIN.clear();
  FIN.OPPDRAG_NR = nr;
  FIN.KONTO = "1";
  FIN.LNR = 1;
  // The same amount goes into PRO.FINANSIERT in both project writers, so the three places change
  // together.
  FIN.BELOP = 20000000;
  FIN.add();
}

// A project written directly, every total the sum of what is written.
void WriteProject(int i) {
  const std::string nr = ProjectNr(i);
  // Holds for 1, 5, 9 and so on up to 997, which is 250 of the directly written projects.
  const bool periodised = i % 4 == 1;
  std::map<std::string, double> kontrakt, fakturert;
  std::map<std::string, double> period;  // account|year|period
  double proKontrakt = 0, proFaktura = 0;
  int64_t budsjett = 0, forventet = 0;

  for (int c = 1; c <= kContracts; ++c) {
    double sum = 0, invoiced = 0;
    // Walks the invoices of contract c: 3, 8, 13 up to 98 for c = 3, 20 in all. It must agree with
    // the way the invoice loop below derives c from b.
    for (int b = c; b <= kInvoices; b += kContracts) {
      double fsum = 0;
      for (int j = 0; j < kContractLines; ++j) fsum += Amount(b, j);
      invoiced += fsum;
    }
    for (int j = 0; j < kContractLines; ++j) {
      const char* konto = kKonti[(2 * c + j) % kAccounts];
      double lineInvoiced = 0;
      // The same line j over the contract's 20 invoices, as each invoice repeats the contract's
      // accounts in the same order.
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
      // Added rather than assigned, because contracts overlap on accounts: "33" collects five
      // lines, 270,001.25 in all.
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
    // Deals the invoices out to contracts 1 to 5 in turn: 5 goes to 5, 6 goes back to 1.
    const int c = (b - 1) % kContracts + 1;
    const std::string aar = b <= 50 ? "2024" : "2025";
    // The period follows the invoice number and doesn't restart with the year, so invoice 50 is
    // 2024 period 2 and invoice 51 is 2025 period 3.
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
      // The key has to be put together exactly as in the period loop below, or the lookup there
      // finds 0.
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
  // Comes after the contracts and invoices because it needs their sums per account. An account
  // without lines is missing from the maps, and operator[] then gives 0.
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
    // Adds 480 rows to a periodised project: 20 accounts by 24 periods.
    if (periodised)
      for (const char* aar : {"2024", "2025"})
        for (int per = 1; per <= 12; ++per) {
          AddPeriodRow(nr, konto, aar, per, period[std::string(konto) + "|" + aar + "|" + std::to_string(per)]);
          Must("add Budsjett_Perioder");
        }
  }
  AddFinancing(nr);
  Must("add Finans");
  OPP.clear();
  OPP.OPPDRAG_NR = nr;
  OPP.STED = "Sted " + nr;
  OPP.SAK = "Sak " + nr;
  OPP.add();
  Must("add Oppdrag");
  // Written last, when every total is known. The budget comes to 12,000,000 and the expected
  // amount to 2,000,000.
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
  // "19" is not among kKonti, so its budget line is added separately after the loop.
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
    // The remainders give the accounts differing mixes of the three switches: 14 accounts have the
    // first, 4 the second and 5 the third.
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
        // Nothing is invoiced yet, as the invoices come through the saves further down.
        AddPeriodRow(nr, kKonti[k], aar, per, 0);
      }
  }
  BUD.clear();
  BUD.OPPDRAG_NR = nr;
  BUD.KONTO_NR = "19";
  BUD.KTO_GRUPPE = "1";
  BUD.add();
  // PRO has stayed filled in its buffer through the loop and is added only now, when the budget
  // sum is complete.
  PRO.BUDSJETT = budsjett;
  PRO.FORVENTET = budsjett;
  PRO.add();
  AddFinancing(nr);
  Must("write project 0");
  st::commit();
  Must("commit project 0");

  using namespace tav::contracts;
  for (int c = 1; c <= kContracts; ++c) {
    KON.clear();
    KON.OPPDRAG_NR = nr;
    KON.KONTRAKT_NR = c;
    KON.TEKST = "Entreprise " + std::to_string(c);
    // Copied after the fields are set, so the copy and the global buffer agree when the save is
    // called.
    const dict::KontraktRecord k = KON;
    MustSave(SaveKontrakt(1, k), "a contract");
    for (int j = 0; j < kContractLines; ++j) {
      K_L.clear();
      K_L.OPPDRAG_NR = nr;
      K_L.KONTRAKT_NR = c;
      K_L.KONTO_NR = kKonti[(2 * c + j) % kAccounts];
      K_L.BELOP = 50000.25 + j * 1000;
      dict::Kontr_LRecord opening = K_L;
      // Only the copy is zeroed. The buffer keeps the line's amount, so the two differ by all of
      // it when the save is called.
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
      // Taken before the contract, account and amount are filled in, so the copy carries only the
      // project and invoice numbers.
      const dict::Fakt_LRecord opening = F_L;
      F_L.KONTRAKT_NR = c;
      F_L.KONTO_NR = kKonti[(2 * c + j) % kAccounts];
      F_L.BELOP = Amount(b, j);
      MustSave(SaveFakt_L(1, opening), "an invoice line");
    }
  }
}

}  // namespace

void Build() {
  const std::string dir = Dir();
  const std::string marker = dir + "/complete";
  if (fs::exists(marker)) return;
  // Without the marker, whatever is there comes from an unfinished build and is thrown away whole.
  fs::remove_all(dir);
  std::fprintf(stderr, "%s: building %d projects with %d invoice lines in %s (kept for later runs)\n",
               program_invocation_short_name, kProjects, kProjects * kInvoices * kContractLines, dir.c_str());
  SetFileNames(dir);
  const dict::OpenFiles files(Files().data(), static_cast<int>(Files().size()));
  // Makes 20 transactions, starting at 1, 51 and so on to 951. The last holds 49 projects, because
  // min() stops it at kProjects.
  for (int first = 1; first < kProjects; first += 50) {
    st::begin({&OPP, &PRO, &BUD, &B_P, &KON, &K_L, &FAK, &F_L, &FIN}, 30);
    Must("begin");
    for (int i = first; i < std::min(kProjects, first + 50); ++i) WriteProject(i);
    st::commit();
    Must("commit");
  }
  WriteLiveProject();
  // Has to stay the last step, since its existence is all that a later run checks.
  std::ofstream(marker) << "ok\n";
}

}  // namespace tav::bench::economy
