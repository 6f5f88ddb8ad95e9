// Key semantics: case-insensitive uniqueness, records left out of a key when
// its components are empty, numeric keys, and keys over group members.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixture.h"
#include "platform/store/internal.h"

namespace tav::store::testing {
namespace {

std::vector<std::string> walkNames(Person_File& p, const Key& key) {
  std::vector<std::string> out;
  p.set(key);
  for (p.next(); errorCode() == 0; p.next()) out.push_back(p.NR.clip() + ":" + p.NAVN.clip());
  EXPECT_EQ(errorCode(), NoRecErr);
  return out;
}

TEST(StoreKeys, CollationComparesUpperCasedCodePageTextAtEqualWidth) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"abc", "ABC", 0},   {"ab", "ab  ", 0},  {"a", "b", -1},     {"a", "a\x01", 1},
      {"æøå", "ÆØÅ", 0},   {"z", "æ", -1},     {"Å", "Æ", -1},     {"ÿÿ", "ŸŸ", 1},
      {"ÿ", "zzzz", 1},    {"€", "a", 1},      {"a\xff", "a?", 0},  // malformed UTF-8 reads as '?'
      {"", "", 0},         {"", "  ", 0},      {"", "a", -1},
  };
  for (const Case& c : cases) {
    const int r = collate(nullptr, static_cast<int>(std::strlen(c.a)), c.a,
                          static_cast<int>(std::strlen(c.b)), c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    const int back = collate(nullptr, static_cast<int>(std::strlen(c.b)), c.b,
                             static_cast<int>(std::strlen(c.a)), c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
  }
}

TEST(StoreKeys, UniqueKeyComparesWithoutLetterCase) {
  struct Case {
    const char* first;
    const char* second;
    int code;
  };
  const Case cases[] = {
      {"Ab", "AB", DupKeyErr}, {"æ", "Æ", DupKeyErr},  {"ø1", "Ø1", DupKeyErr},
      {"a", "b", NoError}, {"A", "Å", NoError},
      {"ÿ", "Ÿ", NoError},  // ÿ is not folded: a text of ÿ stays the highest value
  };
  for (const Case& c : cases) {
    Files f;
    addPerson(f.person, c.first, "x");
    ASSERT_EQ(errorCode(), 0) << c.first;
    addPerson(f.person, c.second, "y");
    EXPECT_EQ(errorCode(), c.code) << c.first << " / " << c.second;
    // A refused add leaves the buffer and the file as they were.
    EXPECT_EQ(f.person.NR.clip(), c.second);
    EXPECT_EQ(f.person.records(), c.code ? 1u : 2u);
  }
}

TEST(StoreKeys, DuplicateKeyAllowsEqualValuesAndPutIsCheckedToo) {
  Files f;
  addPerson(f.person, "1", "Hansen");
  addPerson(f.person, "2", "HANSEN");  // PERSON_KEY2 allows duplicates
  ASSERT_EQ(errorCode(), 0);
  f.person.NR = "1";  // changing 2 into an existing number
  f.person.put();
  EXPECT_EQ(errorCode(), DupKeyErr);
  f.person.NR = "3";
  f.person.put();
  EXPECT_EQ(errorCode(), 0);
  EXPECT_EQ(walkNames(f.person, f.person.PERSON_KEY1),
            (std::vector<std::string>{"1:Hansen", "3:HANSEN"}));
}

TEST(StoreKeys, RecordWithEmptyKeyIsStoredButLeftOutOfThatKey) {
  Files f;
  addPerson(f.person, "", "Blank nummer");
  addPerson(f.person, "", "Også blank");  // a unique key does not refuse a second one
  addPerson(f.person, "7", "");
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(f.person.records(), 3u);
  EXPECT_EQ(walkNames(f.person, f.person.PERSON_KEY1), (std::vector<std::string>{"7:"}));
  EXPECT_EQ(walkNames(f.person, f.person.PERSON_KEY2),
            (std::vector<std::string>{":Blank nummer", ":Også blank"}));
  f.person.clear();
  f.person.get(f.person.PERSON_KEY1);
  EXPECT_EQ(errorCode(), RecNotFoundErr);
  // In record order every record is met.
  f.person.set();
  int n = 0;
  for (f.person.next(); errorCode() == 0; f.person.next()) ++n;
  EXPECT_EQ(n, 3);
}

TEST(StoreKeys, RealKeyThatKeepsEmptyRecordsOrdersNumerically) {
  Files f;
  for (double s : {25.0, 12.0, 0.0, 25.5, -1.5}) {
    f.rate.clear();
    f.rate.SATS = s;
    f.rate.add();
    ASSERT_EQ(errorCode(), 0) << s;
  }
  f.rate.clear();
  f.rate.SATS = 25.0;
  f.rate.add();
  EXPECT_EQ(errorCode(), DupKeyErr);

  std::vector<double> seen;
  f.rate.set(f.rate.RATE_KEY);
  for (f.rate.next(); errorCode() == 0; f.rate.next()) seen.push_back(f.rate.SATS);
  EXPECT_EQ(seen, (std::vector<double>{-1.5, 0.0, 12.0, 25.0, 25.5}));

  f.rate.clear();  // SATS 0 is a key value like any other
  f.rate.get(f.rate.RATE_KEY);
  EXPECT_EQ(errorCode(), 0);
}

TEST(StoreKeys, KeyOverGroupMembersOrdersLikeTheWholeGroup) {
  Files f;
  // LINE_KEY3 is project, account group, then the account's two parts.
  addLine(f.line, "24001001", "3000", "c", 0, "B");
  addLine(f.line, "24001001", "1000", "a", 0, "B");
  addLine(f.line, "24001001", "2000", "b", 0, "A");
  addLine(f.line, "24001001", "11", "d", 0, "B");
  std::string order;
  f.line.set(f.line.LINE_KEY3);
  for (f.line.next(); errorCode() == 0; f.line.next()) order += f.line.NAVN.clip();
  EXPECT_EQ(order, "badc");
}

TEST(StoreKeys, HighestValuesThenPreviousFindsTheLastOfAPrefix) {
  Files f;
  addLine(f.line, "24001001", "1000");
  addLine(f.line, "24001001", "4711");
  addLine(f.line, "24001001", "ÆØÅ");
  addLine(f.line, "24001002", "0001");
  // The "highest number + 1" idiom: fix the leading component, the rest at
  // their highest, stand there and read backwards.
  f.line.clear(1);
  f.line.OPPDRAG_NR = "24001001";
  f.line.setAt(f.line.LINE_KEY);
  f.line.previous();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(f.line.KONTO_NR.clip(), "ÆØÅ");
  f.line.previous();
  EXPECT_EQ(f.line.KONTO_NR.clip(), "4711");
  // And the lowest values with next finds the first of the prefix.
  f.line.clear(-1);
  f.line.OPPDRAG_NR = "24001002";
  f.line.setAt(f.line.LINE_KEY);
  f.line.next();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(f.line.KONTO_NR.clip(), "0001");
  f.line.next();
  EXPECT_EQ(errorCode(), NoRecErr);
}

TEST(StoreKeys, ClearFillsEveryFieldByItsType) {
  Files f;
  f.line.clear(1);
  EXPECT_EQ(f.line.OPPDRAG_NR.raw(), std::string(8, '\xff'));
  EXPECT_EQ(f.line.BELOP.get(), INT32_MAX);
  EXPECT_EQ(f.line.KORT.get(), INT16_MAX);
  EXPECT_EQ(f.line.FLAGG.get(), 255);
  EXPECT_GT(f.line.SATS.get(), 1e300);
  f.line.clear(-1);
  EXPECT_TRUE(f.line.NAVN.blank());
  EXPECT_EQ(f.line.BELOP.get(), INT32_MIN);
  EXPECT_LT(f.line.SATS.get(), -1e300);
  f.line.clear();
  EXPECT_EQ(f.line.ID.raw(), std::string(16, ' '));
  EXPECT_EQ(f.line.SATS.get(), 0.0);
  EXPECT_EQ(f.line.KOMMENTAR.raw(), std::string(50, ' '));
}

}  // namespace
}  // namespace tav::store::testing
