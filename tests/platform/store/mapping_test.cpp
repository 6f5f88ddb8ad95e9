// How files appear in the database: an outside tool must find the tables,
// columns and keys named and shaped as the record layouts say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "fixture.h"

namespace tav::store::testing {
namespace {

// The columns _id and _rev belong to the store and come before those of the record. Long, Byte and
// Short all become INTEGER, so their widths are not visible in the table.
TEST(StoreMapping, ColumnsFollowTheLayoutWithWholeAndSplitGroups) {
  Files f;
  RawDb db(f.data);
  // ID is a frame (its members are the columns), OPPDRAG_NR and KONTO_NR are
  // stored whole, KOSTRA as its members; the memo comes last.
  EXPECT_EQ(db.rows("SELECT name, type FROM pragma_table_info('Line')"),
            "_id|INTEGER;_rev|INTEGER;OPPDRAG_NR|TEXT;KONTO_NR|TEXT;KTO_GRUPPE|TEXT;ANSVAR|TEXT;"
            "ART|TEXT;NAVN|TEXT;BELOP|INTEGER;SATS|REAL;FLAGG|INTEGER;KORT|INTEGER;KOMMENTAR|TEXT");
  EXPECT_TRUE(std::filesystem::exists(f.data + "/Tavrik.db"));
  RawDb common(f.common);
  // An underscore in LIKE matches any one character, so it is escaped to leave out just the names
  // that begin with _tav.
  EXPECT_EQ(common.rows("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE '\\_tav%' ESCAPE '\\' ORDER BY name"),
            "Person;Rate");
}

// In the first query the two numbers after each name are uniqueness and whether the index is
// partial. In the collation query, "WHERE key" drops the rowid that SQLite appends to each index
// entry.
TEST(StoreMapping, KeysAreIndexesNamedByTheKey) {
  Files f;
  RawDb db(f.data);
  // The two parts of the account in LINE_KEY3 are its whole column; the
  // KOSTRA group in LINE_KEY2 is its members; ID is project and account.
  EXPECT_EQ(db.rows("SELECT i.name, i.\"unique\", i.partial, group_concat(c.name) "
                    "FROM pragma_index_list('Line') i, pragma_index_info(i.name) c "
                    "GROUP BY i.name ORDER BY i.name"),
            "LINE_KEY|1|1|OPPDRAG_NR,KONTO_NR;LINE_KEY2|0|1|OPPDRAG_NR,ANSVAR,ART;"
            "LINE_KEY3|0|1|OPPDRAG_NR,KTO_GRUPPE,KONTO_NR;LINE_NAVN_KEY|0|1|NAVN");
  // The condition leaves out a record when all three columns are empty. A record with a project
  // but no ANSVAR or ART is still in the index.
  EXPECT_EQ(db.text("SELECT sql FROM sqlite_master WHERE name='LINE_KEY2'"),
            "CREATE INDEX \"LINE_KEY2\" ON \"Line\"(\"OPPDRAG_NR\",\"ANSVAR\",\"ART\") "
            "WHERE NOT (\"OPPDRAG_NR\" = '' AND \"ANSVAR\" = '' AND \"ART\" = '')");
  // Index columns compare case-insensitively through the store's collation.
  EXPECT_EQ(db.rows("SELECT coll FROM pragma_index_xinfo('LINE_KEY3') WHERE key"),
            "TAVNOCASE;TAVNOCASE;TAVNOCASE");
  RawDb common(f.common);
  // This key keeps empty records, so its index has no WHERE clause and covers every row.
  EXPECT_EQ(common.text("SELECT sql FROM sqlite_master WHERE name='RATE_KEY'"),
            "CREATE UNIQUE INDEX \"RATE_KEY\" ON \"Rate\"(\"SATS\")");
}

// Checks both directions: the stored row is read through a plain connection, then the record is
// fetched back through the store into a cleared buffer.
TEST(StoreMapping, TextIsStoredClippedUtf8AndReadBackFixedWidth) {
  Files f;
  f.line.clear();
  f.line.OPPDRAG_NR = "24001001";
  f.line.KONTO_NR = "1000";
  f.line.NAVN = "Ærlig Ødegård € Š";
  f.line.ANSVAR = "ab";
  f.line.BELOP = -7;
  f.line.SATS = 25.5;
  // 300 - 256 = 44, which is the value expected both in the table and after the read.
  f.line.FLAGG = 300;  // a byte keeps its low byte
  f.line.KORT = -2;
  f.line.KOMMENTAR = "Tekst med æøå";
  f.line.add();
  ASSERT_EQ(errorCode(), 0) << errorText();

  RawDb db(f.data);
  EXPECT_EQ(db.rows("SELECT OPPDRAG_NR, KONTO_NR, KTO_GRUPPE, NAVN, ANSVAR, BELOP, SATS, FLAGG, "
                    "KORT, KOMMENTAR, length(KONTO_NR) FROM Line"),
            "24001001|1000||Ærlig Ødegård € Š|ab|-7|25.5|44|-2|Tekst med æøå|4");

  // Clearing first means that the values checked below come from the database. The two fields
  // assigned next make up ID, the sole component of LINE_KEY.
  f.line.clear();
  f.line.OPPDRAG_NR = "24001001";
  f.line.KONTO_NR = "1000";
  f.line.get(f.line.LINE_KEY);
  ASSERT_EQ(errorCode(), 0) << errorText();
  // The name has 17 characters and the field 20, so three blanks follow. Its UTF-8 form is longer
  // in bytes, but the width counts code page characters.
  EXPECT_EQ(f.line.NAVN.str(), "Ærlig Ødegård € Š   ");
  EXPECT_EQ(f.line.KTO_NIVAA_1.str(), "1");
  // The account was stored as "1000", four characters. Read back at width 8, its first character
  // goes to KTO_NIVAA_1 and the other seven, padding included, here.
  EXPECT_EQ(f.line.KTO_NIVAA_2.str(), "000    ");
  EXPECT_EQ(f.line.BELOP.get(), -7);
  EXPECT_EQ(f.line.SATS.get(), 25.5);
  EXPECT_EQ(f.line.FLAGG.get(), 44);
  EXPECT_EQ(f.line.KORT.get(), -2);
  EXPECT_EQ(f.line.KOMMENTAR.clip(), "Tekst med æøå");
}

TEST(StoreMapping, TextTheCodePageLacksReadsAsQuestionMark) {
  Files f;
  f.rate.clear();
  f.rate.add();
  RawDb db(f.common);
  ASSERT_EQ(db.exec("UPDATE Rate SET TEKST = 'a\u4e2db'"), SQLITE_OK);
  // The buffer still holds the blank TEKST from the add; reading by position brings in what the
  // other connection wrote.
  f.rate.reget(f.rate.position());
  ASSERT_EQ(errorCode(), 0) << errorText();
  EXPECT_EQ(f.rate.TEKST.clip(), "a?b");
}

TEST(StoreMapping, NullTextWrittenByAnotherToolReadsBlank) {
  Files f;
  f.line.clear();
  f.line.OPPDRAG_NR = "1";
  f.line.KONTO_NR = "1";
  f.line.NAVN = "Navn";
  f.line.KOMMENTAR = "Merknad";
  f.line.add();
  ASSERT_EQ(errorCode(), 0);
  // Another tool made the table without the store's NOT NULL and wrote NULLs.
  RawDb db(f.data);
  // The indexes of Line name this collation, and SQLite refuses to compare by one the connection
  // lacks. This substitute compares bytes and then length, so "ab" against "abc" gives 2 - 3 = -1,
  // without the store's case folding.
  sqlite3_create_collation(db.db(), "TAVNOCASE", SQLITE_UTF8, nullptr,
                           [](void*, int n1, const void* a, int n2, const void* b) {
                             const int c = std::memcmp(a, b, static_cast<size_t>(std::min(n1, n2)));
                             return c ? c : n1 - n2;
                           });
  // CREATE TABLE AS copies column names and values but neither constraints nor indexes, which is
  // what lets the UPDATE write NULL. The rename puts the copy where the store expects its table.
  for (const char* sql : {"CREATE TABLE Copy AS SELECT * FROM Line", "DROP TABLE Line",
                          "ALTER TABLE Copy RENAME TO Line",
                          "UPDATE Line SET NAVN = NULL, ANSVAR = NULL, KOMMENTAR = NULL"})
    ASSERT_EQ(db.exec(sql), SQLITE_OK) << sql << ": " << db.error();
  f.line.reget(f.line.position());
  ASSERT_EQ(errorCode(), 0) << errorText();
  // A NULL must overwrite the old "Navn" with blanks over the full width, not leave the buffer as
  // it was. OPPDRAG_NR below shows that the record itself was read.
  EXPECT_EQ(f.line.NAVN.str(), std::string(f.line.NAVN.size(), ' '));
  EXPECT_TRUE(f.line.ANSVAR.blank());
  EXPECT_EQ(f.line.KOMMENTAR.clip(), "");
  EXPECT_EQ(f.line.OPPDRAG_NR.clip(), "1");
}

TEST(StoreMapping, AMemoOfExactlyItsSizeComesBackWhole) {
  Files f;
  std::string memo;
  // Gives 17 €, 17 ø and 16 x: 50 characters, but 17 * 3 + 17 * 2 + 16 = 101 bytes in UTF-8. A
  // size limit counted in UTF-8 bytes would cut the memo short. The last character is ø, so
  // clipping removes nothing.
  for (int i = 0; i < 50; ++i) memo += (i % 3 == 0) ? "€" : (i % 3 == 1) ? "ø" : "x";
  f.line.clear();
  f.line.OPPDRAG_NR = "1";
  f.line.KONTO_NR = "1";
  f.line.KOMMENTAR = memo;
  ASSERT_EQ(f.line.KOMMENTAR.clip(), memo);  // all 50 fit
  f.line.add();
  ASSERT_EQ(errorCode(), 0);
  // Empties the memo as well, so the final comparison cannot pass on text left from the add.
  f.line.clear();
  EXPECT_EQ(f.line.KOMMENTAR.clip(), "");
  f.line.reget(f.line.position());
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(f.line.KOMMENTAR.clip(), memo);
}

TEST(StoreMapping, PathsWithEitherOrDoubledSeparatorsReachOneDatabase) {
  Files f;
  addLine(f.line, "1", "1");
  FileName other;
  Line_File line2(&other);
  for (const std::string& p : {f.data + "\\\\Line.TPS", f.data + "//Line.TPS", f.data + "/./Line.TPS"}) {
    // line2 holds a pointer to this name, so assigning it while the file is closed decides what
    // the next open() reaches. Finding the one record added through f.line shows that it is the
    // same database.
    other = p;
    line2.open();
    ASSERT_EQ(errorCode(), 0) << p;
    EXPECT_EQ(line2.records(), 1u) << p;
    line2.close();
  }
}

TEST(StoreMapping, AKeyNamedLikeItsFileTakesItsFullName) {
  // Tables and indexes share one namespace, letter case ignored.
  static const int16_t comps[] = {0};
  // These declarations are static because a local class such as Kind cannot use automatic
  // variables of the function around it.
  static const KeyDecl keys[] = {{"KIND", comps, 1, true, false, false}};
  // "K_I" is the prefix that goes before the key's name when the short one is taken: the index
  // KIND would clash with the table Kind, so it becomes K_I:KIND.
  static const FileDecl kindDecl = {"Kind", "K_I", "Kind.tps", Directory::Common, false, 40,
                                kPersonFields, 3, keys, 1, nullptr, 0};
  struct Kind : File, PersonRecord {
    explicit Kind(FileName* n) : File(kindDecl, static_cast<PersonRecord*>(this), nullptr, n) { clear(); }
  };
  TempDir tmp;
  FileName name;
  name = tmp.path() + "/Kind.tps";
  Kind k(&name);
  k.create();
  k.open();
  ASSERT_EQ(errorCode(), 0) << fileErrorText();
  EXPECT_EQ(RawDb(tmp.path()).rows("SELECT name FROM sqlite_master WHERE tbl_name NOT LIKE '\\_tav%' ESCAPE '\\' ORDER BY name"), "K_I:KIND;Kind");
}

// SQLite attaches at most 10 databases to a connection by default, so 14 directories force some to
// be detached. All the files stay open as far as the test is concerned.
TEST(StoreMapping, AThreadMayUseMoreDirectoriesThanCanBeAttachedAtOnce) {
  TempDir tmp;
  std::vector<std::unique_ptr<FileName>> names;
  std::vector<std::unique_ptr<Person_File>> files;
  for (int i = 0; i < 14; ++i) {
    // Files keep pointers to their names, and keys refer to their file. Holding both through
    // unique_ptr keeps those addresses fixed while the vectors grow.
    names.push_back(std::make_unique<FileName>());
    *names.back() = tmp.sub("set" + std::to_string(i)) + "/Person.tps";
    files.push_back(std::make_unique<Person_File>(names.back().get()));
    files.back()->create();
    files.back()->open();
    addPerson(*files.back(), std::to_string(i).c_str(), "x");
    ASSERT_EQ(errorCode(), 0) << i << " " << fileErrorText();
  }
  // The first ones were let go to make room; using them attaches them again.
  for (int i = 0; i < 14; ++i) {
    files[i]->set();
    files[i]->next();
    ASSERT_EQ(errorCode(), 0) << i << " " << fileErrorText();
    // Each directory got a record with its own number, so reading from the wrong one after
    // attaching again would show here.
    EXPECT_EQ(files[i]->NR.clip(), std::to_string(i));
  }
  // The files go before the names they point to and before tmp closes the connection.
  files.clear();
}

}  // namespace
}  // namespace tav::store::testing
