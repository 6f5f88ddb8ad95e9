// Walks: order, ends, and where a walk goes on after the thread changed the
// records under it.
#include <gtest/gtest.h>

#include <vector>

#include "fixture.h"

namespace tav::store::testing {
namespace {

std::string rest(Person_File& p, bool forward = true) {
  std::string out;
  for (forward ? p.next() : p.previous(); errorCode() == 0; forward ? p.next() : p.previous())
    out += p.NR.clip() + " ";
  EXPECT_EQ(errorCode(), NoRecErr);
  return out;
}

class StoreWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* nr : {"A", "B", "C", "D", "E"}) addPerson(f.person, nr, "x");
    ASSERT_EQ(errorCode(), 0);
  }
  Files f;
  Person_File& p = f.person;
};

TEST_F(StoreWalk, BothDirectionsAndBothEnds) {
  p.set(p.PERSON_KEY1);
  EXPECT_EQ(rest(p), "A B C D E ");
  p.set(p.PERSON_KEY1);
  EXPECT_EQ(rest(p, false), "E D C B A ");
  // Turning round reads back from the record last read.
  p.set(p.PERSON_KEY1);
  p.next();
  p.next();
  p.next();
  p.previous();
  EXPECT_EQ(p.NR.clip(), "B");
  // setAt stands at the buffer's values: next from there includes an equal
  // record, previous reads the ones at or before.
  p.NR = "C";
  p.setAt(p.PERSON_KEY1);
  EXPECT_EQ(rest(p), "C D E ");
  p.NR = "Bz";
  p.setAt(p.PERSON_KEY1);
  EXPECT_EQ(rest(p, false), "B A ");
  // No walk set: nothing to read.
  Files other;
  other.person.next();
  EXPECT_EQ(errorCode(), NoRecErr);
}

TEST_F(StoreWalk, AfterEraseNextReadsTheRecordThatFollowed) {
  p.set(p.PERSON_KEY1);
  p.next();
  p.next();
  ASSERT_EQ(p.NR.clip(), "B");
  p.erase();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(rest(p), "C D E ");
  // Erasing every record while walking visits each once.
  p.set(p.PERSON_KEY2);
  for (p.next(); errorCode() == 0; p.next()) p.erase();
  EXPECT_EQ(p.records(), 0u);
}

TEST_F(StoreWalk, AfterAKeyChangingPutNextGoesOnFromTheOldPlace) {
  p.set(p.PERSON_KEY1);
  p.next();
  p.next();
  ASSERT_EQ(p.NR.clip(), "B");
  p.NR = "Z";
  p.put();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(rest(p), "C D E Z ");  // moved forward: met again
  p.set(p.PERSON_KEY1);
  p.next();
  p.next();
  p.next();
  ASSERT_EQ(p.NR.clip(), "D");
  p.NR = "0";
  p.put();
  EXPECT_EQ(rest(p), "E Z ");  // moved back: not met again
}

TEST_F(StoreWalk, EqualKeysComeInTheOrderAddedAcrossBatches) {
  // More equal values than any one batch holds, on a duplicate key, with a
  // record on either side.
  addPerson(p, "a0", "AAA");
  for (int i = 1; i <= 150; ++i) addPerson(p, ("d" + std::to_string(i)).c_str(), i % 2 ? "Mid" : "MID");
  addPerson(p, "z0", "zzz");
  std::vector<std::string> seen;
  p.clear();
  p.NAVN = "mid";
  p.setAt(p.PERSON_KEY2);
  for (p.next(); errorCode() == 0; p.next()) seen.push_back(p.NR.clip());
  ASSERT_EQ(seen.size(), 156u);  // the 150, the five "x", then "zzz"
  for (int i = 1; i <= 150; ++i) EXPECT_EQ(seen[i - 1], "d" + std::to_string(i));
  EXPECT_EQ(seen[150], "A");
  EXPECT_EQ(seen.back(), "z0");

  seen.clear();
  p.NAVN = "MID";
  p.setAt(p.PERSON_KEY2);
  for (p.previous(); errorCode() == 0; p.previous()) seen.push_back(p.NR.clip());
  ASSERT_EQ(seen.size(), 151u);  // the 150, then "AAA"
  EXPECT_EQ(seen.front(), "d150");
  EXPECT_EQ(seen[149], "d1");
  EXPECT_EQ(seen[150], "a0");
}

TEST_F(StoreWalk, RecordOrderAndPositions) {
  p.set();
  p.next();
  p.next();
  const Position b = p.position();
  EXPECT_EQ(p.NR.clip(), "B");
  EXPECT_EQ(rest(p), "C D E ");
  p.reget(b);
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(p.NR.clip(), "B");
  p.erase();
  p.clear();
  p.reget(b);
  EXPECT_EQ(errorCode(), RecNotFoundErr);
  EXPECT_TRUE(p.NR.blank());  // a failed read leaves the buffer alone
  p.set();
  EXPECT_EQ(rest(p, false), "E D C A ");
}

TEST_F(StoreWalk, AddedRecordIsCurrentAndSeenByAWalkInProgress) {
  p.set(p.PERSON_KEY1);
  p.next();
  addPerson(p, "BB", "new");
  const Position added = p.position();
  EXPECT_NE(added, 0);
  p.NAVN = "changed";
  p.put();  // changes the record just added
  p.reget(added);
  EXPECT_EQ(p.NAVN.clip(), "changed");
  EXPECT_EQ(rest(p), "B BB C D E ");
}

}  // namespace
}  // namespace tav::store::testing
