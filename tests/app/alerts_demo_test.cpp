// The demo's alert cases: notices in every state the alert tree shows, and
// due ones for the demo's administrator, which the start-up check reports.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>

#include "demo/demo.h"
#include "dictionary/alert_rules.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "dictionary/open.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "shell/startup.h"

namespace fs = std::filesystem;

namespace {

TEST(AlertsDemo, EveryStateAndDueAlertsForTheAdministrator) {
  std::string dir = (fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path())
                        .append("tavrik-alertdemo-XXXXXX")
                        .string();
  // mkdtemp writes the real name over the six X's inside the string's own buffer, so dir names a
  // real directory only from here on.
  ASSERT_TRUE(mkdtemp(dir.data()));
  tav::demo::Options options;
  options.dir = dir + "/demo";
  options.projects = 6;
  tav::demo::Summary summary;
  std::string error;
  ASSERT_TRUE(tav::demo::Generate(options, summary, error)) << error;
  tav::demo::SetDemoFileNames(options.dir);

  using namespace tav::dict;
  {
    OpenFiles files{File_Endring, File_Oppdrag, File_Prosjekt, File_Varsel, File_Varsel_L, File_Varsel_Type};
    std::set<NoticeState> states;
    int mine = 0;
    // No key value is given, so the walk starts at the first record of the key; next() sets the
    // error code once the records run out, which ends the loop.
    V_L.set(V_L.VARSEL_L_KEY);
    for (V_L.next(); tav::store::errorCode() == 0; V_L.next()) {
      states.insert(VarselState(V_L.FRIST, V_L.IVARETATT_DATO, ReadVarselType(), tav::Today()));
      if (V_L.ANSVARLIG.clip() == summary.adminIdent) ++mine;
    }
    // The sets must be equal, so a state that no notice shows fails the test as much as one
    // outside these four.
    EXPECT_EQ(states, (std::set<NoticeState>{NoticeState::Handled, NoticeState::Waiting, NoticeState::Due,
                                             NoticeState::Overdue}));
    EXPECT_GT(mine, 0);

    HeadlessMessages prompts;
    prompts.answer(Button_No);
    prompts.answer(Button_No);
    SetMessageService(&prompts);
    Glo_Ident = summary.adminIdent;
    bool alert = false, change = false;
    tav::shell::CheckOverdue(alert, change, nullptr);
    SetMessageService(nullptr);
    ASSERT_FALSE(prompts.shown().empty());
    // rfind from position 0 can match only at the start, so the text that follows this sentence is
    // free to vary.
    EXPECT_EQ(prompts.shown()[0].text.rfind("Et eller flere varsler er forfalt!", 0), 0u);
  }
  // The block above has ended, so its OpenFiles object is already gone; files and connection close
  // before their directory is deleted.
  for (int i = 0; i < FileCount; ++i) FileOf(i).close();
  tav::store::closeThreadConnection();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
