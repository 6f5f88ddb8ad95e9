/*
 * Runs the start-up check for overdue alerts and change orders against a table of cases, each in
 * its own data directory. CheckOverdue asks about at most one alert and then one change order in
 * these cases; Yes sets the matching flag and puts the project's number in GLO_OPPDRAG_NR, while
 * No leaves both alone. Answers are queued before the call, and the prompts, beeps, flags and
 * project are compared after it. Whenever the directory changes, the data set must be put in force
 * and the file names set again before anything is seeded.
 */
#include <functional>

#include "dictionary/shared.h"
#include "fixture.h"
#include "platform/text/date.h"
#include "seed.h"
#include "shell/core/paths.h"
#include "shell/startup.h"

using namespace tav::dict;
using namespace tav::shell;
using namespace shelltest;

namespace {

const std::string kAlert1 =
    "Et eller flere varsler er forfalt!|Dette gjelder bla oppdrag: 24001001|Bjørvika - Kontorbygg|Vil du "
    "behandle disse nå?";
const std::string kAlert2 =
    "Et eller flere varsler er forfalt!|Dette gjelder bla oppdrag: 24002002|Lysaker - Skole|Vil du behandle "
    "disse nå?";
// The number must come already formatted as the prompt shows it: right-aligned to five places with
// a point for thousands, so 7 is "    7" and 1234 is "1.234".
std::string changeText(const char* nr, const char* place, const char* number) {
  return std::string("En eller flere endringerer er forfalt!|Dette gjelder bla oppdrag: ") + nr + "|" + place +
         "|Endring: " + number + "|Vil du behandle disse nå?";
}

class OverdueTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    UseDataSet();
    SetDataFileNames();
    AddProject("24001001", "Bjørvika", "Kontorbygg");
    AddProject("24002002", "Lysaker", "Skole");
    // The date 100 days back marks this project as finished; the two above have none and count as
    // active.
    AddProject("23009009", "Ferdig", "Avsluttet", tav::Today() - 100);
    Glo_Ident = "ANNE";
  }
};

}  // namespace

TEST_F(OverdueTest, PromptsFlagsAndProject) {
  // Read once and copied into the seeds, so the deadlines within a case are all counted from the
  // same day.
  const int32_t today = tav::Today();
  struct Case {
    const char* name;
    std::function<void()> seed;
    int horizon;
    std::vector<int> answers;
    std::vector<std::string> prompts;
    int beeps;
    bool alert, change;
    const char* project;  // GLO_OPPDRAG_NR afterwards ("START" unchanged)
  } cases[] = {
      {"nothing due", [] {}, 0, {}, {}, 0, false, false, "START"},
      {"type gives 5 warning days",
       [=] {
         // Due because the deadline is 3 days off and the type warns 5 days ahead.
         AddAlertType("Fem", "", 5);
         AddAlert("ANNE", "24001001", 1, today + 3, "Fem");
       },
       0, {Button_Yes}, {kAlert1}, 1, true, false, "24001001"},
      {"2 warning days: passed over, a later due alert instead",
       [=] {
         // Here 2 warning days do not reach a deadline 3 days off, so the scan moves on to the
         // second alert, which is a day late. The answer No then leaves the flag and the project
         // unchanged.
         AddAlertType("To", "", 2);
         AddAlert("ANNE", "24001001", 1, today + 3, "To");
         AddAlert("ANNE", "24002002", 1, today - 1, "Frist");
       },
       0, {Button_No}, {kAlert2}, 1, false, false, "START"},
      {"no deadline counts as due", [=] { AddAlert("ANNE", "24001001", 1, 0, "Frist"); }, 0, {Button_Yes},
       {kAlert1}, 1, true, false, "24001001"},
      {"the alert's own standard decides",
       [=] {
         // The loop also adds a "Frist" type with a blank standard and 0 warning days. Under that
         // one a deadline 8 days off would not be due; the 10 days of the alert's own standard
         // make it so.
         AddAlertType("Frist", "NS 8405", 10);
         AddAlert("ANNE", "24001001", 1, today + 8, "Frist", "NS 8405");
       },
       0, {Button_Yes}, {kAlert1}, 1, true, false, "24001001"},
      {"handled alerts and other users never prompt",
       [=] {
         // The last argument is the day the alert was handled, which takes it out of the scan
         // although its deadline has passed.
         AddAlert("ANNE", "24001001", 1, today - 5, "Frist", "", today - 1);
         AddAlert("BJARNE", "24001001", 2, today - 5, "Frist");
         AddAlert("ANNE", "24002002", 1, today + 9, "Frist");  // not yet due
       },
       0, {}, {}, 0, false, false, "START"},
      {"finished project: a beep, no alert prompt, the change scan runs",
       [=] {
         // The finished project's alert ends the alert scan with its beep: the second alert is
         // just as late, yet no prompt appears for it.
         AddAlert("ANNE", "23009009", 1, today - 5, "Frist");
         AddAlert("ANNE", "24001001", 1, today - 5, "Frist");
         AddChange("ANNE", "24002002", 7, today);
       },
       0, {Button_Yes}, {changeText("24002002", "Lysaker - Skole", "    7")}, 1, false, true, "24002002"},
      {"the latest deadline within the horizon is reported",
       [=] {
         AddChange("ANNE", "24001001", 1, today - 300);
         // With a horizon of 5 days, today + 3 is the latest open deadline that fits: today + 4 is
         // already ordered and today + 20 is too far off. The older order, 300 days late, is not
         // the one named.
         AddChange("ANNE", "24002002", 1234, today + 3);
         AddChange("ANNE", "24001001", 2, today + 4, today);  // ordered
         AddChange("ANNE", "24001001", 3, today + 20);        // beyond the horizon
       },
       5, {Button_No}, {changeText("24002002", "Lysaker - Skole", "1.234")}, 0, false, false, "START"},
      {"an old change order is reported when nothing later is open",
       [=] { AddChange("ANNE", "24001001", 12, today - 300); }, 0, {Button_Yes},
       {changeText("24001001", "Bjørvika - Kontorbygg", "   12")}, 0, false, true, "24001001"},
      {"horizon 0 leaves tomorrow out; no deadline never reported",
       [=] {
         AddChange("ANNE", "24001001", 1, today + 1);
         AddChange("ANNE", "24001001", 2, 0);
       },
       0, {}, {}, 0, false, false, "START"},
      {"both Yes: the change order's project wins",
       [=] {
         // The alert is asked about first and sets 24001001; the change order comes second and
         // overwrites it with 24002002. Only the alert beeps.
         AddAlert("ANNE", "24001001", 1, today, "Frist");
         AddChange("ANNE", "24002002", 3, today - 1);
       },
       0, {Button_Yes, Button_Yes}, {kAlert1, changeText("24002002", "Lysaker - Skole", "    3")}, 1, true,
       true, "24002002"},
      {"idents differing in letter case are the same user",
       [=] {
         AddAlert("anne", "24001001", 1, today - 1, "Frist");
         AddChange("Anne", "24002002", 4, today);
       },
       0, {Button_No, Button_Yes}, {kAlert1, changeText("24002002", "Lysaker - Skole", "    4")}, 1, false, true,
       "24002002"},
      {"a missing project: no prompt", [=] { AddChange("ANNE", "24004004", 5, today); }, 0, {}, {}, 0,
       false, false, "START"},
      {"a missing assignment gives a blank place and case",
       [=] {
         // Writes the project record alone, with no assignment to take a place and case from. The
         // prompt still comes, with nothing on either side of " - ", unlike the case above where
         // the project itself is missing.
         OpenFiles f{File_Prosjekt};
         PRO.clear();
         PRO.OPPDRAG_NR = "24003003";
         PRO.add();
         AddChange("ANNE", "24003003", 5, today);
       },
       0, {Button_No}, {changeText("24003003", " - ", "    5")}, 0, false, false, "START"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh data directory per case; the projects stay.
    std::string dir = data + "/" + std::to_string(&c - cases);
    fs::create_directories(dir);
    DAT.DATAKATALOG = dir;
    // The order matters: the new directory takes effect here, and only then can the file names be
    // built from it.
    tav::dict::PutDatasettInForce();
    SetDataFileNames();
    // With 0 warning days a "Frist" alert is due from the deadline day itself, which the cases
    // dated today rely on.
    AddAlertType("Frist", "", 0);
    c.seed();
    GLO_VARSLINGSFRIST = c.horizon;
    // A value no project has, so an unchanged project can be told from one that was set.
    GLO_OPPDRAG_NR = "START";
    messages.reset();
    for (int a : c.answers) messages.answer(a);
    // The files are opened after seeding and stay open during the check.
    OpenFiles frame{File_Endring, File_Oppdrag, File_Prosjekt, File_Varsel_L, File_Varsel_Type};
    bool alert = false, change = false;
    int beeps = 0;
    CheckOverdue(alert, change, [&] { ++beeps; });

    std::vector<std::string> prompts;
    for (const auto& s : messages.shown()) {
      prompts.push_back(s.text);
      EXPECT_EQ(s.title, "Advarsel-Fenvald");
      EXPECT_EQ(s.icon, Icon::Information);
      EXPECT_EQ(s.buttons, Button_Yes | Button_No);
      EXPECT_EQ(s.defaultButton, Button_Yes);
    }
    // Compares the whole list, so an extra, missing or misplaced prompt fails the case.
    EXPECT_EQ(prompts, c.prompts);
    EXPECT_EQ(beeps, c.beeps);
    EXPECT_EQ(alert, c.alert);
    EXPECT_EQ(change, c.change);
    EXPECT_EQ(GLO_OPPDRAG_NR.clip(), c.project);
  }
}
