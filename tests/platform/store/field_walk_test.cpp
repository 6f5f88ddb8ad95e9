// Walks that read part of each record: the same records in the same order
// as a whole-record walk, the named fields and the key as stored, the rest
// of the buffer untouched.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"

namespace tav::store::testing {
namespace {

struct Lines : Files {
  Lines() {
    // Three projects, accounts out of order, a memo on each; the second key
    // (project, blank KOSTRA) has equal values.
    const char* projects[] = {"26001001", "26002001", "26003001"};
    int n = 0;
    for (const char* p : projects)
      for (const char* konto : {"3000", "1000", "2000", "1100", "4000", "2100", "1500"}) {
        line.clear();
        line.OPPDRAG_NR = p;
        line.KONTO_NR = konto;
        line.KTO_GRUPPE = n % 3 == 0 ? "A" : "B";
        line.NAVN = ("line " + std::to_string(n)).c_str();
        line.BELOP = 100 * n + 7;
        line.SATS = n * 0.25;
        line.KOMMENTAR = ("memo " + std::to_string(n)).c_str();
        line.add();
        ++n;
      }
  }
};

TEST(StoreFieldWalk, SameRecordsAndSumsAsWholeRecords) {
  struct Case {
    const char* what;
    int key;             // -1: record order
    const char* project; // a range on the key's first field ("" none)
    bool forward;
  };
  const Case cases[] = {
      {"record order", -1, "", true},
      {"record order backwards", -1, "", false},
      {"key over project and account group", 2, "", true},
      {"one project's range", 2, "26002001", true},
      {"one project's range backwards", 2, "26002001", false},
      {"non-unique key with equal values", 1, "26001001", true},
      {"unique key", 0, "", true},
  };
  Lines f;
  Line_File& l = f.line;
  const Key* keys[] = {&l.LINE_KEY, &l.LINE_KEY2, &l.LINE_KEY3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = [&](bool part) {
      l.clear();
      if (part) {
        const File::Bytes b[] = {{57, 4}, {61, 8}};  // BELOP, SATS
        l.readOnly(b);
      }
      if (c.key < 0) {
        l.set();
      } else if (*c.project) {
        l.clear(c.forward ? -1 : 1);
        l.OPPDRAG_NR = c.project;
        l.setAt(*keys[c.key]);
      } else {
        l.set(*keys[c.key]);
      }
      l.NAVN = "untouched";
      l.KOMMENTAR = "memo untouched";
      std::string rows;
      int64_t belop = 0;
      double sats = 0;
      for (c.forward ? l.next() : l.previous(); errorCode() == NoError; c.forward ? l.next() : l.previous()) {
        if (*c.project && l.OPPDRAG_NR.clip() != c.project) break;
        rows += std::to_string(l.position()) + ":" + std::to_string(l.BELOP.get()) + ";";
        belop += l.BELOP.get();
        sats += l.SATS.get();
        if (part) {
          EXPECT_EQ(l.NAVN.clip(), "untouched");
          EXPECT_EQ(l.KOMMENTAR.clip(), "memo untouched");
        }
      }
      l.readAll();
      return rows + " " + std::to_string(belop) + " " + std::to_string(sats);
    };
    const std::string whole = run(false);
    EXPECT_EQ(run(true), whole);
    EXPECT_NE(whole.find(';'), std::string::npos);
  }
}

TEST(StoreFieldWalk, WatchedReadsAndReadAllGetWholeRecords) {
  Lines f;
  Line_File& l = f.line;
  const File::Bytes belop[] = {{57, 4}};
  l.readOnly(belop);
  l.set(l.LINE_KEY3);
  l.NAVN = "stale";
  l.next();
  EXPECT_EQ(l.NAVN.clip(), "stale");  // not read
  l.watch();
  l.next();  // under watch: the whole record, its memo too
  EXPECT_EQ(l.NAVN.clip().rfind("line ", 0), 0u);
  EXPECT_EQ(l.KOMMENTAR.clip().rfind("memo ", 0), 0u);
  l.NAVN = "checked";
  l.put();  // the known version is the whole record: no false 89
  EXPECT_EQ(errorCode(), NoError) << errorText();
  l.readAll();
  l.next();  // rows read ahead partially are not served after readAll
  EXPECT_EQ(l.NAVN.clip().rfind("line ", 0), 0u);
  EXPECT_EQ(l.KOMMENTAR.clip().rfind("memo ", 0), 0u);
}

}  // namespace
}  // namespace tav::store::testing
