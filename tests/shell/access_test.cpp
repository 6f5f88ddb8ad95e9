/*
 * Checks whom CheckAccess lets through for the rights "S", "P" and blank, and what a refused user
 * is told. The fixture stores MEDLEM and LEDER2 as members of project 24001001, and each test
 * fills the shared PRO buffer itself, because the leader is taken from that buffer while
 * membership is looked up in the stored records.
 */
#include "dictionary/open.h"
#include "fixture.h"
#include "shell/core/access.h"
#include "shell/core/paths.h"

using namespace tav::dict;
using namespace tav::shell;
using shelltest::ShellTest;
namespace fs = std::filesystem;

namespace {

class AccessTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    UseDataSet();
    SetDataFileNames();
    // The data set and the file names must be in place before the file is opened. The file is
    // released when SetUp ends, which RightsByUser relies on when it expects a use count of 0.
    OpenFiles files{File_Medarbeider};
    for (const char* who : {"MEDLEM", "LEDER2"}) {
      MED.clear();
      MED.OPPDRAG_NR = "24001001";
      MED.IDENT = who;
      MED.add();
      ASSERT_EQ(tav::store::errorCode(), 0);
    }
  }
};

const char* kSystem = "Krav til å være Systemansvarlig";
const char* kLeader = "Krav til å være Prosjektansvarlig";
const char* kMember = "Krav til å være Prosjektmedarbeider";

}  // namespace

TEST_F(AccessTest, RightsByUser) {
  struct Case {
    const char* ident;
    const char* right;
    int allowed;
    const char* refusal;
  } cases[] = {
      {"VEVOZU", "S", 1, nullptr},  {"VEVOZU", "P", 1, nullptr}, {"VEVOZU", "", 1, nullptr},
      {"LEDER", "S", 0, kSystem},   {"LEDER", "P", 1, nullptr},  {"LEDER", "", 1, nullptr},
      {"MEDLEM", "S", 0, kSystem},  {"MEDLEM", "P", 0, kLeader}, {"MEDLEM", "", 1, nullptr},
      {"ANNEN", "S", 0, kSystem},   {"ANNEN", "P", 0, kLeader},  {"ANNEN", "", 0, kMember},
      {"ANNEN", "s", 0, kMember},   // a small "s" is no "S"
      {"medlem", "", 1, nullptr},   // the member lookup ignores case
      {"leder", "P", 0, kLeader},   // the leader test does not
      {"VEVOZU  ", "S", 1, nullptr},
  };
  for (const Case& c : cases) {
    messages.reset();
    // Refilled for each case because the leader test reads this buffer: LEDER gets "P" through
    // PROSJEKTLEDER, not through a member record added here.
    PRO.clear();
    PRO.OPPDRAG_NR = "24001001";
    PRO.PROSJEKTLEDER = "LEDER";
    EXPECT_EQ(CheckAccess("24001001", c.ident, c.right), c.allowed) << c.ident << " '" << c.right << "'";
    auto shown = messages.shown();
    if (!c.refusal) {
      EXPECT_TRUE(shown.empty()) << c.ident << " '" << c.right << "'";
      continue;
    }
    ASSERT_EQ(shown.size(), 1u) << c.ident << " '" << c.right << "'";
    EXPECT_EQ(shown[0].title, "Manglende autorisasjon!");
    EXPECT_EQ(shown[0].text, c.refusal);
    EXPECT_EQ(shown[0].icon, Icon::Information);
    EXPECT_EQ(shown[0].buttons, Button_Ok);
  }
  // The files it opened are closed again.
  for (int f : {File_Medarbeider, File_Oppdrag, File_Prosjekt, File_Saksbeh}) EXPECT_EQ(UseCount(f), 0);
}

TEST_F(AccessTest, LeaderFromTheBufferMemberFromTheProjectPassed) {
  // The buffer holds another project led by LEDER2, who is a member of
  // 24001001 but leads nothing there.
  PRO.clear();
  PRO.OPPDRAG_NR = "24009009";
  PRO.PROSJEKTLEDER = "LEDER2";
  EXPECT_EQ(CheckAccess("24001001", "LEDER2", "P"), 1);
  // Membership follows the project number passed: MEDLEM is stored for 24001001 only, so 24002002
  // is refused whatever the buffer holds.
  EXPECT_EQ(CheckAccess("24002002", "MEDLEM", ""), 0);
  EXPECT_EQ(CheckAccess("24001001", "MEDLEM", ""), 1);
}
