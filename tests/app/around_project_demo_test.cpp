// The demo's phases renumbered and deleted through the phase save, with the
// demo's contracts placed in them first: the integrity test then finds
// nothing to correct and every stored total is the sum of its records.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "contracts/contracts.h"
#include "contracts/integrity.h"
#include "contracts/oracle.h"
#include "demo/demo.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "dictionary/open.h"
#include "platform/store/error.h"
#include "projects/around_project.h"

namespace fs = std::filesystem;

namespace {

using namespace tav::dict;
namespace st = tav::store;

struct TempDir {
  std::string path;
  TempDir() {
    path = (fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path())
               .append("tavrik-phasedemo-XXXXXX")
               .string();
    if (!mkdtemp(path.data())) path.clear();
  }
  // Files and the thread's connection close before the directory goes. The test declares its
  // TempDir first, so this runs after its other locals are destroyed, also when an ASSERT returns
  // early. An empty path means mkdtemp failed, and nothing is removed.
  ~TempDir() {
    for (int i = 0; i < FileCount; ++i) FileOf(i).close();
    st::closeThreadConnection();
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};


TEST(AroundProjectDemo, PhaseDeletesAndRenumberingsLeaveNothingToCorrect) {
  TempDir root;
  ASSERT_FALSE(root.path.empty());
  tav::demo::Options options;
  options.dir = root.path + "/demo";
  options.projects = 8;
  options.seed = 7;
  tav::demo::Summary summary;
  std::string error;
  ASSERT_TRUE(tav::demo::Generate(options, summary, error)) << error;
  tav::demo::SetDemoFileNames(options.dir);
  HeadlessMessages quiet;
  SetMessageService(&quiet);

  OpenFiles files{File_Prosjekt, File_Framdrift, File_Kontrakt, File_Faktura, File_Fakt_L, File_Kontr_L,
                  File_Forventet};
  // The numbers are gathered before anything is changed, so the saves below can't disturb the walk
  // through the projects.
  std::vector<std::string> projects;
  PRO.clear();
  PRO.set(PRO.PROSJEKT_KEY);
  for (PRO.next(); st::errorCode() == 0; PRO.next()) projects.push_back(PRO.OPPDRAG_NR.clip());

  int touched = 0;
  for (const std::string& nr : projects) {
    std::vector<std::string> phases;
    FRA.clear(-1);
    FRA.OPPDRAG_NR = nr;
    FRA.setAt(FRA.FRAMDRIFT_KEY);
    // Stops at the first phase of another project as well as at the end of the file.
    for (FRA.next(); st::errorCode() == 0 && FRA.OPPDRAG_NR.clip() == nr; FRA.next())
      phases.push_back(FRA.FASE_NR.clip());
    std::vector<int> contracts;
    KON.clear(-1);
    KON.OPPDRAG_NR = nr;
    KON.setAt(KON.KONTR_KEY);
    for (KON.next(); st::errorCode() == 0 && KON.OPPDRAG_NR.clip() == nr; KON.next())
      contracts.push_back(KON.KONTRAKT_NR.get());
    // One phase is renumbered and another deleted, so a project needs two, and at least one
    // contract to follow them.
    if (phases.size() < 2 || contracts.empty()) continue;
    ++touched;
    // The contracts spread over the first two phases, through the contract save.
    for (size_t i = 0; i < contracts.size(); ++i) {
      KON.clear();
      KON.OPPDRAG_NR = nr;
      KON.KONTRAKT_NR = contracts[i];
      KON.get(KON.KONTR_KEY);
      // Copied before FASE_NR changes: the save is handed the record as it was read, while the new
      // values stay in the KON buffer.
      const KontraktRecord old = KON;
      // Even indexes go to the first phase and odd ones to the second: of three contracts, 0 and 2
      // land in phases[0] and 1 in phases[1].
      KON.FASE_NR = phases[i % 2];
      ASSERT_EQ(tav::contracts::SaveKontrakt(2, old).response, 1) << nr;
    }
    // The first phase renumbered, the second deleted with its contracts.
    FRA.clear();
    FRA.OPPDRAG_NR = nr;
    FRA.FASE_NR = phases[0];
    FRA.get(FRA.FRAMDRIFT_KEY);
    FramdriftRecord old = FRA;
    FRA.FASE_NR = "Z" + phases[0];
    ASSERT_EQ(tav::projects::SaveFramdrift(2, old).response, 1) << nr;
    FRA.clear();
    FRA.OPPDRAG_NR = nr;
    FRA.FASE_NR = phases[1];
    FRA.get(FRA.FRAMDRIFT_KEY);
    // Until here old still holds the first phase, so it must be taken again from the record just
    // read.
    old = FRA;
    ASSERT_EQ(tav::projects::SaveFramdrift(3, old).response, 1) << nr;

    int moved = 0, gone = 0;
    KON.clear(-1);
    KON.OPPDRAG_NR = nr;
    KON.setAt(KON.KONTR_KEY);
    for (KON.next(); st::errorCode() == 0 && KON.OPPDRAG_NR.clip() == nr; KON.next()) {
      moved += KON.FASE_NR.clip() == "Z" + phases[0];
      gone += KON.FASE_NR.clip() == phases[1];
    }
    // The first phase got the even indexes, so the count rounds up: three contracts give (3 + 1) /
    // 2 = 2, and a single one gives 1.
    EXPECT_EQ(moved, static_cast<int>((contracts.size() + 1) / 2)) << nr;
    EXPECT_EQ(gone, 0) << nr;
  }
  // Without this, a demo where every project was skipped would pass with nothing renumbered or
  // deleted.
  EXPECT_GT(touched, 0);

  for (const std::string& nr : projects) {
    PRO.OPPDRAG_NR = nr;
    PRO.get(PRO.PROSJEKT_KEY);
    tav::contracts::IntegritetOptions o;
    o.fraOppdrag = o.tilOppdrag = nr;
    o.kontrollForvent = o.kontrollGruppe = true;
    o.kontrollerPeriode = PRO.PERIODISERT_BUDSJETT != 0;
    const auto r = tav::contracts::RunIntegritetstest(o);
    EXPECT_FALSE(r.brokenOff) << nr;
    std::string log = tav::contracts::IntegritetLogPath();
    for (char& ch : log)
      if (ch == '\\') ch = '/';
    std::ifstream in(log);
    EXPECT_EQ(r.corrections, 0) << nr << "\n" << std::string(std::istreambuf_iterator<char>(in), {});
  }
  tav::economy_testing::Oracle oracle(DAT.DATAKATALOG.clip() + "/Tavrik.db", DAT.OPPDRAGFILER.clip() + "/Tavrik.db");
  EXPECT_EQ(oracle.disagreements(true), std::vector<std::string>{});
  // quiet is a local, so the message service must let go of it before the test returns.
  SetMessageService(nullptr);
}

}  // namespace
