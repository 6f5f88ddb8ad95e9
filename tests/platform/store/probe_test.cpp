// Whether a key has a record from given values on within a prefix of its
// components: the answer a walk from setAt() would give, without a walk.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixture.h"

namespace tav::store::testing {
namespace {

struct Lines : Files {
  Lines() {
    // LINE_KEY3 is (project, group, account level 1, level 2).
    addLine(line, "26001001", "1000", "a1", 0, "A");
    addLine(line, "26001001", "2000", "a2", 0, "A");
    addLine(line, "26001001", "3000", "b1", 0, "B");
    addLine(line, "26003001", "1500", "c1", 0, "A");
  }
};

TEST(StoreProbe, AnswersAsAWalkWithinThePrefix) {
  struct Case {
    const char* what;
    const char* project;
    const char* group;
    const char* konto;
    int prefix;
    bool found;
  };
  const Case cases[] = {
      {"before the first of the range", "26001001", "A", "", 2, true},
      {"at a record", "26001001", "A", "1000", 2, true},
      {"between records", "26001001", "A", "1500", 2, true},
      {"after the last of the range", "26001001", "A", "2500", 2, false},
      {"range of another group", "26001001", "B", "", 2, true},
      {"letter case as the key compares", "26001001", "a", "2000", 2, true},
      {"empty range", "26002001", "", "", 1, false},
      {"later project outside the prefix", "26002001", "A", "", 1, false},
      {"later project with no prefix", "26002001", "", "", 0, true},
      {"past every record", "26009001", "", "", 0, false},
      {"whole key equal", "26001001", "A", "2000", 4, true},
      {"whole key between records", "26001001", "A", "1100", 4, false},
      {"prefix longer than the key counts as the whole key", "26003001", "A", "1500", 9, true},
  };
  Lines f;
  Line_File& l = f.line;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    l.clear(-1);
    l.OPPDRAG_NR = c.project;
    l.KTO_GRUPPE = c.group;
    if (*c.konto) l.KONTO_NR = c.konto;
    EXPECT_EQ(l.exists(l.LINE_KEY3, c.prefix), c.found);
    EXPECT_EQ(errorCode(), NoError);
  }
}

TEST(StoreProbe, LeavesBufferAndWalkAndSeesOwnTransaction) {
  Lines f;
  Line_File& l = f.line;
  l.clear();
  l.OPPDRAG_NR = "26001001";
  l.setAt(l.LINE_KEY3);
  l.next();
  ASSERT_EQ(errorCode(), NoError);
  EXPECT_EQ(l.NAVN.rawClip(), "a1");
  const Position at = l.position();

  // Another project's values in the buffer, probed, put back as read.
  LineRecord before;
  l.OPPDRAG_NR = "26003001";
  std::memcpy(&before, static_cast<LineRecord*>(&l), sizeof before);
  EXPECT_TRUE(l.exists(l.LINE_KEY3, 1));
  EXPECT_EQ(std::memcmp(&before, static_cast<LineRecord*>(&l), sizeof before), 0);
  EXPECT_EQ(l.position(), at);
  l.next();
  EXPECT_EQ(l.NAVN.rawClip(), "a2");

  // A record this thread added in its open transaction is there to it.
  File* files[] = {&l};
  begin(files, 1);
  ASSERT_EQ(errorCode(), NoError);
  addLine(l, "26002001", "1000", "d1", 0, "A");
  l.clear(-1);
  l.OPPDRAG_NR = "26002001";
  EXPECT_TRUE(l.exists(l.LINE_KEY3, 1));
  rollback();
  EXPECT_FALSE(l.exists(l.LINE_KEY3, 1));

  l.close();
  EXPECT_FALSE(l.exists(l.LINE_KEY3, 1));
  EXPECT_EQ(errorCode(), NotOpenErr);
}

}  // namespace
}  // namespace tav::store::testing
