// The stress test's chain check: which logged histories of one record are
// an update lost, and which are stations working as they may (a delete made
// on a version newer than the one read, a station killed after its commit,
// a record that comes back after a delete, or goes with its parent).
#include <gtest/gtest.h>

#include "stress/chains.h"

namespace tav::stress {
namespace {

using Logs = std::vector<std::vector<std::string>>;
using Values = std::map<std::string, std::string>;

// Each case hands CheckChains one small history and compares the complete list of problems, so a
// surplus report fails the test just as a missing one does. One lost update can give several: with
// 1 stored first and saves 1 -> 2 and 1 -> 3 both logged as done, the check follows 1 -> 2, ends
// at 2 while 3 is stored, and is left with 1 -> 3 unused, which makes four reports.
TEST(StressChains, LostUpdatesAndWhatIsNotOne) {
  struct Case {
    const char* name;
    // One inner list a station. An "I" without its "O" stands for a station killed around its
    // commit. The "@" times matter only for a delete on a period row's unlogged 0: done at 400 it
    // may have ended a change begun at 200, done at 150 it cannot.
    Logs logs;
    // A record absent from either map counts as "(gone)", so an empty `stored` says the record was
    // deleted, not that it goes unchecked.
    Values first, stored;
    // The exact texts, in whatever order; empty for a history the check must accept.
    std::vector<std::string> problems;
  } cases[] = {
      {"changes in a row", {{"I L:p 1 2", "O L:p 1 2"}, {"I L:p 2 3", "O L:p 2 3"}}, {{"L:p", "1"}},
       {{"L:p", "3"}}, {}},
      {"two changes from one version",
       {{"I L:p 1 2", "O L:p 1 2"}, {"I L:p 1 3", "O L:p 1 3"}},
       {{"L:p", "1"}},
       {{"L:p", "3"}},
       {"L:p: two saves both started from 1", "L:p: stored 3, which no save wrote",
        "L:p: stored 3, the saves end at 2", "L:p: the save 1 -> 3 was undone"}},
      {"a save written back over", {{"I L:p 1 2", "O L:p 1 2"}}, {{"L:p", "1"}}, {{"L:p", "1"}},
       {"L:p: stored 1, which no save wrote", "L:p: stored 1, the saves end at 2"}},
      {"a delete made on a version newer than the one read",
       {{"I L:p 1 2", "O L:p 1 2"}, {"I L:p 1 (gone)", "O L:p 1 (gone)"}},
       {{"L:p", "1"}},
       {},
       {}},
      {"a change after a delete and an add is a new generation",
       {{"I L:p 1 (gone)", "O L:p 1 (gone)"}, {"I L:p (gone) 5", "O L:p (gone) 5"}, {"I L:p 5 6", "O L:p 5 6"}},
       {{"L:p", "1"}},
       {{"L:p", "6"}},
       {}},
      {"gone without a delete", {{"I L:p 1 2", "O L:p 1 2"}}, {{"L:p", "1"}}, {},
       {"L:p: stored (gone), the saves end at 2"}},
      {"a delete that did not take", {{"I L:p 1 (gone)", "O L:p 1 (gone)"}}, {{"L:p", "1"}}, {{"L:p", "1"}},
       {"L:p: the save 1 -> (gone) was undone"}},
      {"killed after its commit: the value goes on",
       {{"I L:p 1 2"}, {"I L:p 2 3", "O L:p 2 3"}},
       {{"L:p", "1"}},
       {{"L:p", "3"}},
       {}},
      {"killed after its commit: its add is stored", {{"I L:p (gone) 4"}}, {}, {{"L:p", "4"}}, {}},
      {"killed after its commit: its delete ended the record", {{"I L:p 1 (gone)"}}, {{"L:p", "1"}}, {}, {}},
      {"an invoice line goes with its invoice",
       {{"I FL:p:3:21 (gone) 1.00", "O FL:p:3:21 (gone) 1.00"}, {"I F:p:3 a (gone)", "O F:p:3 a (gone)"}},
       {{"F:p:3", "a"}},
       {},
       {}},
      {"a period row added unlogged, changed, deleted, added and changed again",
       {{"I P:p:21:2024:1 0 7", "O P:p:21:2024:1 0 7", "I P:p:21:2024:1 7 (gone)", "O P:p:21:2024:1 7 (gone)"},
        {"I P:p:21:2024:1 0 9", "O P:p:21:2024:1 0 9"}},
       {},
       {{"P:p:21:2024:1", "9"}},
       {}},
      {"a period row deleted on its unlogged 0 while another station changed it",
       {{"I P:p:21:2024:1 0 (gone) @100", "O P:p:21:2024:1 0 (gone) @400"},
        {"I P:p:21:2024:1 0 5 @200", "O P:p:21:2024:1 0 5 @300"}},
       {},
       {},
       {}},
      {"a period row deleted on its unlogged 0 before another station changed it",
       {{"I P:p:21:2024:1 0 (gone) @100", "O P:p:21:2024:1 0 (gone) @150"},
        {"I P:p:21:2024:1 0 5 @200", "O P:p:21:2024:1 0 5 @300"}},
       {},
       {},
       {"P:p:21:2024:1: stored (gone), the saves end at 5"}},
  };
  for (const Case& c : cases) {
    // EXPECT_EQ lets the loop go on after a failure, so the name is needed to tell which case
    // failed.
    SCOPED_TRACE(c.name);
    // New for each case because CheckChains adds to it; the totals are not compared here.
    Counts counts;
    auto problems = CheckChains(c.logs, c.first, c.stored, counts);
    auto want = c.problems;
    // CheckChains reports in the order it walks the chains, which the cases do not follow, so both
    // lists are sorted first.
    std::sort(problems.begin(), problems.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(problems, want);
  }
}

}  // namespace
}  // namespace tav::stress
