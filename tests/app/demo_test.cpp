// The demo generator: the directory it makes, read back with plain SQLite.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "demo/budget.h"
#include "demo/budget_projects.h"
#include "demo/demo.h"
#include "dictionary/files.h"
#include "platform/ini/ini.h"
#include "platform/text/date.h"

namespace fs = std::filesystem;
using namespace tav::demo;

namespace {

// A seed whose three projects include a periodised one and one with
// automatic VAT lines, so every kind of record is written.
constexpr uint64_t kSeed = 7;

struct Db {
  sqlite3* db = nullptr;
  ~Db() { sqlite3_close(db); }
};

// Runs `sql` and returns its rows, each column as text ("" for NULL).
std::vector<std::vector<std::string>> query(sqlite3* db, const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    return rows;
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      auto t = sqlite3_column_text(st, c);
      row.push_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    rows.push_back(row);
  }
  sqlite3_finalize(st);
  return rows;
}

// The store declares its key columns with the collation TAVNOCASE; a plain
// connection needs one by that name to compare them. The demo's key texts
// are ASCII, so folding ASCII letters is enough here.
int collateNoCase(void*, int n1, const void* p1, int n2, const void* p2) {
  auto a = static_cast<const unsigned char*>(p1);
  auto b = static_cast<const unsigned char*>(p2);
  for (int i = 0; i < std::max(n1, n2); ++i) {
    int x = std::toupper(i < n1 ? a[i] : ' '), y = std::toupper(i < n2 ? b[i] : ' ');
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

bool isSqliteFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  char head[16] = {};
  in.read(head, 16);
  return in && std::string(head, 16) == std::string("SQLite format 3\0", 16);
}

// The database in `dir` that holds `table` (opened read-only), or null.
std::unique_ptr<Db> openTable(const fs::path& dir, const std::string& table) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file() || !isSqliteFile(e.path())) continue;
    auto db = std::make_unique<Db>();
    if (sqlite3_open_v2(e.path().c_str(), &db->db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) continue;
    sqlite3_create_collation_v2(db->db, "TAVNOCASE", SQLITE_UTF8, nullptr, collateNoCase, nullptr);
    if (!query(db->db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='" + table + "'").empty())
      return db;
  }
  return nullptr;
}

fs::path dirOf(const fs::path& root, tav::store::Directory d) {
  switch (d) {
    case tav::store::Directory::Data: return root / "data";
    case tav::store::Directory::Common: return root / "felles";
    case tav::store::Directory::Assignment: return root / "oppdrag";
    case tav::store::Directory::Program: break;
  }
  return root;
}

// The columns a declaration maps to: every plain field, except members of
// OPPDRAG_NR and KONTO_NR, which are one column each; other groups are
// their members; the memo is KOMMENTAR.
std::vector<std::string> expectedColumns(const tav::store::FileDecl& d) {
  auto wholeGroup = [&](int f) {
    std::string n = d.fields[f].name;
    return d.fields[f].type == tav::store::FieldType::Group && (n == "OPPDRAG_NR" || n == "KONTO_NR");
  };
  std::vector<std::string> cols;
  for (int f = 0; f < d.fieldCount; ++f) {
    bool insideWhole = false;
    for (int p = d.fields[f].parent; p >= 0; p = d.fields[p].parent) insideWhole |= wholeGroup(p);
    if (insideWhole) continue;
    if (d.fields[f].type == tav::store::FieldType::Group && !wholeGroup(f)) continue;
    cols.push_back(d.fields[f].name);
  }
  if (d.memoName) cols.push_back("KOMMENTAR");
  return cols;
}

fs::path freshDir(const std::string& name) {
  // In memory where the machine has it: every save of the demo is a commit,
  // and a disk sync per commit would make the test take seconds.
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path p = base / ("tavrik-demo-test-" + std::to_string(getpid())) / name;
  fs::remove_all(p);
  return p;
}

class DemoDirectory : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = freshDir("a");
    Options o;
    o.dir = root_.string();
    o.projects = 3;
    o.seed = kSeed;
    Summary s;
    std::string error;
    ok_ = Generate(o, s, error);
    error_ = error;
  }
  static void TearDownTestSuite() { fs::remove_all(root_.parent_path()); }
  void SetUp() override { ASSERT_TRUE(ok_) << error_; }

  static std::unique_ptr<Db> open(int file) {
    const auto& d = tav::dict::DeclOf(file);
    return openTable(dirOf(root_, d.directory), d.label);
  }

  static inline fs::path root_;
  static inline bool ok_ = false;
  static inline std::string error_;
};

TEST_F(DemoDirectory, HasEveryTableWithItsColumnsAndIndexes) {
  for (int i = 0; i < tav::dict::FileCount; ++i) {
    const auto& d = tav::dict::DeclOf(i);
    SCOPED_TRACE(d.label);
    auto db = open(i);
    ASSERT_NE(db, nullptr) << "no table in " << dirOf(root_, d.directory);

    std::vector<std::string> cols;
    for (const auto& row : query(db->db, std::string("PRAGMA table_info(\"") + d.label + "\")"))
      if (row[1][0] != '_') cols.push_back(row[1]);  // the store's own columns start with '_'
    EXPECT_EQ(cols, expectedColumns(d));

    // An index is named by its key; SQLite's one namespace for tables and
    // indexes may make the store qualify a name (the key I_TYPE of I_Type).
    std::vector<std::string> indexes;
    for (const auto& row : query(db->db, std::string("PRAGMA index_list(\"") + d.label + "\")"))
      indexes.push_back(row[1]);
    for (int k = 0; k < d.keyCount; ++k) {
      const std::string key = d.keys[k].name;
      EXPECT_TRUE(std::any_of(indexes.begin(), indexes.end(), [&](const std::string& i) {
        return i.size() >= key.size() && i.compare(i.size() - key.size(), key.size(), key) == 0;
      })) << key;
    }
  }
}

TEST_F(DemoDirectory, WritesContractsInvoicesChangeOrdersAndAlerts) {
  using namespace tav::dict;
  for (int i : {File_Kontrakt, File_Kontr_L, File_Faktura, File_Fakt_L, File_Endring, File_Varsel, File_Varsel_L}) {
    auto db = open(i);
    ASSERT_NE(db, nullptr);
    EXPECT_NE(query(db->db, std::string("SELECT count(*) FROM \"") + DeclOf(i).label + "\"")[0][0], "0")
        << DeclOf(i).label;
  }
}

TEST_F(DemoDirectory, ProjectTotalsAreTheSumsOfTheirLines) {
  auto pro = open(tav::dict::File_Prosjekt);
  auto data = open(tav::dict::File_Budsjett);
  ASSERT_TRUE(pro && data);
  auto projects = query(pro->db,
                        "SELECT OPPDRAG_NR, BUDSJETT, FORVENTET, FINANSIERT, KONTRAKT, FAKTURA, INNESTAAENDE, "
                        "AUTO_AVG_BUDSJ, PERIODISERT_BUDSJETT FROM Prosjekt ORDER BY OPPDRAG_NR");
  // Three generated, and those whose budgets are made through the budget's saves.
  const size_t count = 3 + tav::demo::kBudgetProjects;
  ASSERT_EQ(projects.size(), count);
  EXPECT_EQ(query(pro->db, "SELECT count(*) FROM Oppdrag o JOIN Prosjekt p USING (OPPDRAG_NR)")[0][0],
            std::to_string(count));

  bool sawVat = false, sawPeriods = false;
  for (const auto& p : projects) {
    const std::string nr = p[0];
    SCOPED_TRACE(nr);
    auto sums = query(data->db,
                      "SELECT coalesce(sum(BUDSJETT_2),0), coalesce(sum(FORVENTET),0), count(*) "
                      "FROM Budsjett WHERE OPPDRAG_NR='" + nr + "'");
    EXPECT_NE(sums[0][2], "0") << "a project without budget lines";
    EXPECT_EQ(p[1], sums[0][0]) << "PRO:BUDSJETT";
    EXPECT_EQ(p[2], sums[0][1]) << "PRO:FORVENTET";
    EXPECT_EQ(p[3], query(data->db, "SELECT coalesce(sum(BELOP),0) FROM Finans WHERE OPPDRAG_NR='" + nr + "'")[0][0])
        << "PRO:FINANSIERT";

    // The automatic input-VAT line holds 25 % of the flagged lines' budget
    // (whole thousands, so no truncation shows; the expected amounts move
    // with the expected changes, which the economy's oracle checks).
    if (p[7] == "1") {
      sawVat = true;
      auto vat = query(data->db, "SELECT BUDSJETT_2, FORVENTET, KTO_GRUPPE FROM Budsjett WHERE OPPDRAG_NR='" + nr +
                                     "' AND KONTO_NR='95'");
      auto base = query(data->db, "SELECT sum(BUDSJETT_2), sum(FORVENTET) FROM Budsjett WHERE OPPDRAG_NR='" + nr +
                                      "' AND AVG_MVA_INN=1 AND KONTO_NR NOT IN ('95','96')");
      ASSERT_EQ(vat.size(), 1u);
      EXPECT_EQ(std::stoll(vat[0][0]) * 4, std::stoll(base[0][0]));
      EXPECT_EQ(vat[0][2], "4");
    }
    // Period rows add up to their budget line.
    if (p[8] == "1") {
      sawPeriods = true;
      auto off = query(data->db,
                       "SELECT b.KONTO_NR, b.BUDSJETT_1, b.BUDSJETT_2, sum(p.BUDSJETT_1), sum(p.BUDSJETT_2) "
                       "FROM Budsjett b JOIN Budsjett_Perioder p USING (OPPDRAG_NR, KONTO_NR) "
                       "WHERE b.OPPDRAG_NR='" + nr + "' AND b.KONTO_NR <> '95' GROUP BY b.KONTO_NR "
                       "HAVING b.BUDSJETT_1 <> sum(p.BUDSJETT_1) OR b.BUDSJETT_2 <> sum(p.BUDSJETT_2)");
      EXPECT_TRUE(off.empty()) << "line " << off[0][0];
      EXPECT_NE(query(data->db, "SELECT count(*) FROM Budsjett_Perioder WHERE OPPDRAG_NR='" + nr + "'")[0][0], "0");
    }
  }
  EXPECT_TRUE(sawVat && sawPeriods) << "the seed no longer covers VAT lines and periods; pick another";
}

TEST_F(DemoDirectory, ProgramDirectoryNamesTheDataSet) {
  auto db = open(tav::dict::File_Datasett);
  ASSERT_NE(db, nullptr);
  auto rows = query(db->db, "SELECT DATASETT_NAVN, DATAKATALOG, FELLESFILER, OPPDRAGFILER, DOKUMENTFILER FROM Datasett");
  ASSERT_EQ(rows.size(), 1u);
  std::string root = fs::absolute(root_).lexically_normal().string();
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Demo", root + "/data", root + "/felles", root + "/oppdrag",
                                                root + "/dokumenter"}));
  EXPECT_TRUE(fs::is_directory(root_ / "dokumenter"));
  EXPECT_NE(query(open(tav::dict::File_Rapport)->db, "SELECT count(*) FROM Rapport")[0][0], "0");

  const std::string ini = (root_ / "Versjon.ini").string();
  EXPECT_EQ(tav::ini::GetIni("Versjon", "Versjon", "", ini), "2.02");
  EXPECT_EQ(tav::ini::GetIni("Versjon", "Versjon_dato", "", ini), "21.10.19");

  auto sbh = open(tav::dict::File_Saksbeh);
  auto admin = query(sbh->db, "SELECT PASSORD FROM Saksbeh WHERE IDENT='VEVOZU'");
  ASSERT_EQ(admin.size(), 1u);
  EXPECT_EQ(admin[0][0], "ADMIN");
  EXPECT_EQ(query(sbh->db, "SELECT count(*) FROM Saksbeh WHERE PASSORD <> upper(PASSORD)")[0][0], "0");

  // A project shows a picture of its building: a bitmap in the picture directory.
  auto pictures = query(open(tav::dict::File_Prosjekt)->db,
                        "SELECT BILDEFILE, BILDETEKST FROM Prosjekt WHERE BILDEFILE <> ''");
  ASSERT_FALSE(pictures.empty());
  for (const auto& p : pictures) {
    EXPECT_EQ(fs::path(p[0]).parent_path(), root_ / "bilder") << p[0];
    std::ifstream f(p[0], std::ios::binary);
    char magic[2] = {};
    f.read(magic, 2);
    EXPECT_TRUE(magic[0] == 'B' && magic[1] == 'M') << p[0];
    EXPECT_EQ(p[1], fs::path(p[0]).stem().string());
  }

  // The workbook templates and the sample letter, registered for change orders.
  for (const char* t : {"$prosjektrapport.xlsx", "$Økonomisk oversikt1.xlsx", "$Fakturaoversikt1.xlsx",
                        "$Fakturaoversikt2.xlsx", "Endringsbrev.docx"})
    EXPECT_TRUE(fs::is_regular_file(root_ / t)) << t;
  auto letters = query(open(tav::dict::File_Standard_dokument)->db,
                       "SELECT DOKUMENTTYPE, DOKUMENTNAVN, BREVMAL FROM Standard_dokument");
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters[0], (std::vector<std::string>{"Endring", "Endringsbrev", root + "/Endringsbrev.docx"}));
}

TEST_F(DemoDirectory, SameSeedGivesTheSameDataAndAnExistingDataSetIsKept) {
  fs::path again = freshDir("b");
  Options o;
  o.dir = again.string();
  o.projects = 3;
  o.seed = kSeed;
  Summary s;
  std::string error;
  ASSERT_TRUE(Generate(o, s, error)) << error;
  for (int i : {tav::dict::File_Prosjekt, tav::dict::File_Budsjett, tav::dict::File_Lever,
                tav::dict::File_Budsjett_Perioder}) {
    const auto& d = tav::dict::DeclOf(i);
    auto a = openTable(dirOf(root_, d.directory), d.label);
    auto b = openTable(dirOf(again, d.directory), d.label);
    std::string sql = std::string("SELECT * FROM \"") + d.label + "\" ORDER BY rowid";
    // The same data, but for the directory it lies in (a project's picture
    // is named by its full path).
    auto within = [](std::vector<std::vector<std::string>> rows, const fs::path& dir) {
      const std::string prefix = dir.string();
      for (auto& r : rows)
        for (auto& cell : r)
          if (cell.rfind(prefix, 0) == 0) cell = "<dir>" + cell.substr(prefix.size());
      return rows;
    };
    EXPECT_EQ(within(query(a->db, sql), root_), within(query(b->db, sql), again)) << d.label;
  }

  // A second run into a directory with a data set refuses and keeps it.
  EXPECT_FALSE(Generate(o, s, error));
  EXPECT_NE(error.find("already holds"), std::string::npos) << error;
  auto pro = openTable(again / "oppdrag", "Prosjekt");
  ASSERT_NE(pro, nullptr);
  EXPECT_EQ(query(pro->db, "SELECT count(*) FROM Prosjekt")[0][0], std::to_string(3 + tav::demo::kBudgetProjects));
}

TEST(DemoGenerate, RefusesADirectoryItsPathsCannotHold) {
  // The data set stores its directories in 200 Windows-1252 bytes; a name
  // that does not fit would be cut or garbled into another path.
  const fs::path base = freshDir("c");
  const std::string cases[] = {(base / std::string(190, 'x')).string(), (base / "byggeplass-\xF0\x9F\x8F\x97").string()};
  for (const auto& dir : cases) {
    Options o;
    o.dir = dir;
    o.projects = 1;
    Summary s;
    std::string error;
    EXPECT_FALSE(Generate(o, s, error)) << dir;
    EXPECT_NE(error.find("directory"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir)) << "nothing is made for a refused directory";
  }
}

TEST(DemoArguments, ParsesAndRefuses) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    int projects;
    uint64_t seed;
  };
  const Case cases[] = {
      {{"--out", "/x", "--projects", "5"}, true, 5, 1},
      {{"--projects", "0", "--out", "/x", "--seed", "42"}, true, 0, 42},
      {{"--out", "/x"}, false, 0, 0},
      {{"--out", "/x", "--projects", "-1"}, false, 0, 0},
      {{"--out", "/x", "--projects", "12abc"}, false, 0, 0},
      {{"--out", "/x", "--projects", "2000000"}, false, 0, 0},
      {{"--out", "/x", "--projects"}, false, 0, 0},
      {{"--out", "", "--projects", "1"}, false, 0, 0},
      {{"--out", "/x", "--projects", "1", "--seed", "x"}, false, 0, 0},
      {{"--out", "/x", "--projects", "1", "--verbose"}, false, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"tavrik-demo"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Options o;
    std::string error;
    bool ok = ParseArguments(static_cast<int>(argv.size()), argv.data(), o, error);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(ok, c.ok) << error;
    if (ok) {
      EXPECT_EQ(o.dir, "/x");
      EXPECT_EQ(o.projects, c.projects);
      EXPECT_EQ(o.seed, c.seed);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(DemoBudget, VatRunningSumTruncatesAfterEachLine) {
  // Three lines of 10 at 25 % give 6, not 7; a credit truncates toward 0.
  int32_t s = 0;
  for (int i = 0; i < 3; ++i) s = AddVat(s, 10, 25);
  EXPECT_EQ(s, 6);
  EXPECT_EQ(AddVat(0, -10, 25), -2);
}

TEST(DemoBudget, PeriodsOfAProject) {
  auto p = ProjectPeriods(4, tav::Date(11, 15, 2005), tav::Date(2, 10, 2007));
  std::vector<std::pair<int, int>> got;
  for (auto x : p) got.push_back({x.year, x.period});
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{2005, 4}, {2006, 1}, {2006, 2}, {2006, 3}, {2006, 4}, {2007, 1}}));
  EXPECT_TRUE(ProjectPeriods(4, tav::Date(11, 15, 2005), tav::Date(2, 10, 2005)).empty());
  EXPECT_TRUE(ProjectPeriods(4, 0, tav::Date(2, 10, 2005)).empty());

  for (int32_t amount : {0, 7, 1000, -1001}) {
    auto parts = SplitEvenly(amount, 3);
    EXPECT_EQ(parts[0] + parts[1] + parts[2], amount);
  }
}

}  // namespace
