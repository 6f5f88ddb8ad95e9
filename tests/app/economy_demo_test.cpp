// The demo's contracts, invoices and expected changes, made through the
// save entries: the integrity test finds nothing to correct in the data set
// and the oracle's sums agree with every stored total.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "contracts/integrity.h"
#include "contracts/oracle.h"
#include "demo/demo.h"
#include "demo/economy.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "platform/store/error.h"

namespace fs = std::filesystem;

namespace {

// A directory removed with everything in it, also when a test stops early.
struct TempDir {
  std::string path;
  TempDir() {
    path = (fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path())
               .append("tavrik-ecodemo-XXXXXX")
               .string();
    if (!mkdtemp(path.data())) path.clear();
  }
  ~TempDir() {
    for (int i = 0; i < tav::dict::FileCount; ++i) tav::dict::FileOf(i).close();
    tav::store::closeThreadConnection();
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

TEST(EconomyDemo, TheDemoBuiltThroughTheSavesHasNothingToCorrect) {
  TempDir root;
  ASSERT_FALSE(root.path.empty());
  tav::demo::Options options;
  options.dir = root.path + "/demo";
  options.projects = 8;
  options.seed = 7;
  tav::demo::Summary summary;
  std::string error;
  ASSERT_TRUE(tav::demo::Generate(options, summary, error)) << error;

  // The generator leaves the data set in the shared Datasett buffer.
  tav::demo::SetDemoFileNames(options.dir);

  {
    using namespace tav::dict;
    OpenFiles files{File_Prosjekt, File_Faktura, File_Fakt_L, File_Kontr_L, File_Forventet};
    EXPECT_GT(FAK.records(), 0u);
    EXPECT_GT(F_L.records(), 0u);
    EXPECT_GT(FOR.records(), 0u);
    PRO.clear();
    PRO.set(PRO.PROSJEKT_KEY);
    std::vector<std::pair<std::string, bool>> projects;
    for (PRO.next(); tav::store::errorCode() == 0; PRO.next())
      projects.push_back({PRO.OPPDRAG_NR.clip(), PRO.PERIODISERT_BUDSJETT != 0});
    for (const auto& [nr, periodised] : projects) {
      tav::contracts::IntegritetOptions o;
      o.fraOppdrag = o.tilOppdrag = nr;
      o.kontrollForvent = o.kontrollGruppe = true;
      o.kontrollerPeriode = periodised;
      const auto r = tav::contracts::RunIntegritetstest(o);
      EXPECT_FALSE(r.brokenOff) << nr;
      EXPECT_EQ(r.corrections, 0) << nr;
    }
  }
  tav::economy_testing::Oracle oracle(DAT.DATAKATALOG.clip() + "/Tavrik.db",
                                      DAT.OPPDRAGFILER.clip() + "/Tavrik.db");
  EXPECT_EQ(oracle.disagreements(true), std::vector<std::string>{});
  // Every record is numbered as its form numbers it.
  EXPECT_EQ(oracle.rows("SELECT COUNT(*) FROM Forventet WHERE FORVENTET_NR < 1")[0][0], "0");
  EXPECT_EQ(oracle.rows("SELECT COUNT(*) FROM Faktura WHERE BILAG_NR < 1")[0][0], "0");
}

}  // namespace
