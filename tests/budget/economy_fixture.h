// A throw-away data set for the economy's tests, with builders for the
// records the saves start from (projects, budget lines, change orders) and
// a way to read the stored tables straight through SQLite.
//
// Header-only: the budget, contracts and changes tests each include it.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "budget/upkeep.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "platform/store/error.h"
#include "platform/store/file.h"

namespace tav::economy_testing {

namespace fs = std::filesystem;
using tav::store::Directory;

// The directory `d` of a data set under `root`.
inline std::string DataSetDir(const std::string& root, Directory d) {
  switch (d) {
    case Directory::Data: return root + "/data";
    case Directory::Common: return root + "/common";
    case Directory::Assignment: return root + "/oppdrag";
    case Directory::Program: return root + "/program";
  }
  return root;
}

// The data set's directories under a temporary root, or all files in one
// directory (one database: a test that changes the database's schema needs
// only one).
class EconomyDataSet {
 public:
  // The files of the economy, which a station (a thread) opens to save.
  static constexpr int kFiles[] = {
      dict::File_Oppdrag,  dict::File_Prosjekt, dict::File_Budsjett, dict::File_Budsjett_Perioder,
      dict::File_Konto_Pl, dict::File_Kontrakt, dict::File_Kontr_L,  dict::File_Kontr_P,
      dict::File_Faktura,  dict::File_Fakt_L,   dict::File_Forventet, dict::File_Endring,
      dict::File_Varsel,   dict::File_Varsel_L, dict::File_Finans};
  static constexpr int kFileCount = sizeof kFiles / sizeof kFiles[0];

  explicit EconomyDataSet(bool oneDirectory = false) : one_(oneDirectory) {
    // A memory file system where there is one: these tests commit often, and
    // a commit's syncs are what they would otherwise spend their time on.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    std::string tmpl = (base / "tavrik-eco-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) abort();
    root_ = tmpl;
    for (auto d : {Directory::Data, Directory::Common, Directory::Assignment, Directory::Program})
      fs::create_directories(dir(d));
    for (int i = 0; i < dict::FileCount; ++i) {
      const auto& decl = dict::DeclOf(i);
      dict::FileNameOf(i) = dir(decl.directory) + "\\" + decl.diskName;
    }
    DAT.DATAKATALOG = dir(Directory::Data);
    tav::dict::PutDatasettInForce();
    dict::Glo_Ident = "TEST";
    dict::SetMessageService(&messages);
    // The files of the economy, created empty by their first open.
    files_ = new dict::OpenFiles(kFiles, kFileCount);
  }
  ~EconomyDataSet() {
    tav::store::rollback();
    delete files_;
    for (int i = 0; i < dict::FileCount; ++i) dict::FileOf(i).close();
    tav::store::closeThreadConnection();
    dict::SetMessageService(nullptr);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  EconomyDataSet(const EconomyDataSet&) = delete;
  EconomyDataSet& operator=(const EconomyDataSet&) = delete;

  std::string dir(Directory d) const {
    return one_ ? root_ + "/all" : DataSetDir(root_, d);
  }
  std::string database(Directory d) const { return dir(d) + "/Tavrik.db"; }
  const std::string& root() const { return root_; }

  // Texts of the message boxes shown so far.
  std::vector<std::string> said() const {
    std::vector<std::string> out;
    for (const auto& m : messages.shown()) out.push_back(m.text);
    return out;
  }

  dict::HeadlessMessages messages;

 private:
  bool one_;
  std::string root_;
  dict::OpenFiles* files_ = nullptr;
};

// ---- builders ----

struct ProsjektData {
  std::string nr = "24001001";
  bool autoBudsj = false, autoKontr = false, autoFakt = false, autoReserve = false;
  bool periodisert = false;
  int antallPerioder = 12;
  int32_t start = 0, slutt = 0;  // planning start, completion
  std::string ktoInn = "95", ktoUt = "96", ktoInv = "97", ktoReserve = "";
  double satsMva = 25, andelUt = 50, satsInv = 7;
  int32_t finansiert = 0;
};

// The assignment and the project (the project form is not part of a save).
inline void AddProsjekt(const ProsjektData& s) {
  OPP.clear();
  OPP.OPPDRAG_NR = s.nr;
  OPP.STED = "Sted " + s.nr;
  OPP.SAK = "Sak " + s.nr;
  OPP.add();
  PRO.clear();
  PRO.OPPDRAG_NR = s.nr;
  PRO.KTO_MVA_INN = s.ktoInn;
  PRO.KTO_MVA_UT = s.ktoUt;
  PRO.KTO_INV = s.ktoInv;
  PRO.KTO_RESERVE = s.ktoReserve;
  PRO.SATS_MVA = s.satsMva;
  PRO.ANDEL_MVA_UT = s.andelUt;
  PRO.SATS_INV = s.satsInv;
  PRO.AUTO_AVG_BUDSJ = s.autoBudsj;
  PRO.AUTO_AVG_KONTR = s.autoKontr;
  PRO.AUTO_AVG_FAKT = s.autoFakt;
  PRO.AUTO_RESERVE = s.autoReserve;
  PRO.PERIODISERT_BUDSJETT = s.periodisert;
  PRO.ANTALL_PERIODER = s.periodisert ? s.antallPerioder : 0;
  PRO.PLANLEGGING_STARTER = s.start;
  PRO.GJENNOMF_AVSLUTTES = s.slutt;
  PRO.FINANSIERT = s.finansiert;
  PRO.add();
}

struct BudsjettData {
  std::string konto;
  int32_t b1 = 0, b2 = 0, forventet = 0;
  bool inn = false, ut = false, inv = false;
  double sats = 25, andel = 50;
  bool forvEndr = false, autoPaalopt = false;
  std::string gruppe;  // "" = none
};

// A budget line added as the budget form would leave it: the project's
// approved and expected totals include it.
inline void AddBudsjett(const std::string& project, const BudsjettData& s) {
  BUD.clear();
  BUD.OPPDRAG_NR = project;
  BUD.KONTO_NR = s.konto;
  BUD.KTO_GRUPPE = s.gruppe;
  BUD.KONTO_TEKST = "Konto " + s.konto;
  BUD.BUDSJETT_1 = s.b1;
  BUD.BUDSJETT_2 = s.b2;
  BUD.FORVENTET = s.forventet;
  BUD.AVG_MVA_INN = s.inn;
  BUD.AVG_MVA_UT = s.ut;
  BUD.AVG_INV = s.inv;
  BUD.AVG_MVA_SATS = s.sats;
  BUD.ANDEL_MVA_UT = s.andel;
  BUD.FORV_ENDR = s.forvEndr;
  BUD.AUTO_PAALOPT = s.autoPaalopt;
  BUD.add();
  PRO.OPPDRAG_NR = project;
  PRO.get(PRO.PROSJEKT_KEY);
  PRO.BUDSJETT += s.b2;
  PRO.FORVENTET += s.forventet;
  PRO.put();
}

// A financing line of the project, with the project's financed total.
inline void AddFinans(const std::string& project, int lnr, int32_t belop) {
  FIN.clear();
  FIN.OPPDRAG_NR = project;
  FIN.KONTO = "1";
  FIN.LNR = lnr;
  FIN.BELOP = belop;
  FIN.add();
}

inline void AddEndring(const std::string& project, int nr) {
  END.clear();
  END.OPPDRAG_NR = project;
  END.ENDRING_NR = nr;
  END.TEKST = "Endring " + std::to_string(nr);
  END.add();
}

inline void AddPeriode(const std::string& project, const std::string& konto,
                       const std::string& aar, int periode, int32_t b2 = 0) {
  B_P.clear();
  B_P.OPPDRAG_NR = project;
  B_P.KONTO_NR = konto;
  B_P.AAR = aar;
  B_P.PERIODE = periode;
  B_P.BUDSJETT_2 = b2;
  B_P.add();
}

// ---- reading back ----

inline dict::BudsjettRecord Budsjett(const std::string& project, const std::string& konto) {
  BUD.clear();
  BUD.OPPDRAG_NR = project;
  BUD.KONTO_NR = konto;
  BUD.get(BUD.BUDSJETT_KEY);
  if (tav::store::errorCode() != 0) BUD.clear();
  return BUD;
}
inline dict::ProsjektRecord Prosjekt(const std::string& project) {
  PRO.clear();
  PRO.OPPDRAG_NR = project;
  PRO.get(PRO.PROSJEKT_KEY);
  return PRO;
}
inline bool HasBudsjett(const std::string& project, const std::string& konto) {
  BUD.clear();
  BUD.OPPDRAG_NR = project;
  BUD.KONTO_NR = konto;
  BUD.get(BUD.BUDSJETT_KEY);
  return tav::store::errorCode() == 0;
}

// One number from SQL run on a database of its own connection (an oracle
// that shares nothing with the code under test); NaN when the query fails.
inline double SqlNumber(const std::string& database, const std::string& sql) {
  sqlite3* db = nullptr;
  double v = 0.0 / 0.0;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      v = sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return v;
}

}  // namespace tav::economy_testing
