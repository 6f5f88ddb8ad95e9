/*
 * Checks an INI reader and writer against real files in a scratch directory, often comparing the
 * whole file byte for byte, because line ends, blanks and untouched lines are part of the
 * contract. The fixture gives a test its own empty directory; the test then puts starting bytes
 * there or lets the writer create the file, and looks at the value returned or the bytes left
 * behind. Names and values pass through the functions as UTF-8 while the file holds Windows-1252,
 * so for a letter like ø the expected value and the expected bytes differ. Refused writes,
 * batches, permissions and two competing threads are covered as well.
 */
#include "platform/ini/ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using tav::ini::GetIni;
using tav::ini::IniKey;
using tav::ini::PutIni;
using tav::ini::PutIniKeys;

namespace {

class IniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes that run side by side out of each
    // other's files. A process id can come round again, so whatever an earlier run left under the
    // same name is removed before the directory is made.
    dir_ = fs::temp_directory_path() /
           ("tavrik-ini-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next call sees all the bytes. Binary mode keeps "\r\n" as given, and an existing file is
    // replaced, not added to.
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, so a match with non-empty text also
  // shows that the file exists.
  std::string read(const std::string& name) const {
    std::ifstream f(path(name), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

// The settings file as a user's machine might hold it: a comment, blanks
// around values, an empty value, a second section of the same name, a
// Windows-1252 letter (0xF8 is ø, 0xD8 is Ø).
const char kSettings[] =
    "; Tavrik\r\n"
    "[RAPPORT]\r\n"
    "Xlsx=1\r\n"
    "WordFile =  C:\\Program Files\\Word.exe  \r\n"
    "\r\n"
    "[Oppdrag]\r\n"
    "Oppdrag=P-2024\r\n"
    "Tom=\r\n"
    "\r\n"
    "[\xD8konomi]\r\n"
    "Navn=Bj\xF8rn\r\n"
    "[rapport]\r\n"
    "Xlsx=2\r\n";

// Sections and keys match without regard to case, also beyond ASCII: "økonomi" in UTF-8 has to
// find the section stored with the byte 0xD8, and the stored 0xF8 has to come back as the UTF-8 ø
// in "Bjørn".
TEST_F(IniTest, ReadsWithPrivateProfileRules) {
  write("Tavrik.ini", kSettings);
  const std::string file = path("Tavrik.ini");
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    const char* file;  // nullptr: the settings file
    const char* want;
  } cases[] = {
      {"RAPPORT", "Xlsx", "", nullptr, "1"},
      {"rapport", "XLSX", "", nullptr, "1"},  // the first section of the name wins
      {"RAPPORT", "WordFile", "", nullptr, "C:\\Program Files\\Word.exe"},
      {"Oppdrag", "oppdrag", "", nullptr, "P-2024"},
      {"Oppdrag", "Tom", "x", nullptr, ""},  // present but empty: not the default
      {"Oppdrag", "Mangler", "", nullptr, ""},
      {"Oppdrag", "Mangler", "standard", nullptr, "standard"},
      {"Mangler", "Xlsx", "", nullptr, ""},
      {"Oppdrag", "Xlsx", "", nullptr, ""},  // a key of another section
      {"økonomi", "NAVN", "", nullptr, "Bjørn"},
      {"RAPPORT", "Xlsx", "0", "Finnes.ikke.ini", "0"},
      {"RAPPORT", "Xlsx", "0", "", "0"},  // the directory itself
  };
  for (const auto& c : cases) {
    std::string f = c.file ? path(c.file) : file;
    // An empty name stands for the directory itself. path("") would end in a separator, so the
    // plain directory name is used; reading it must give the default "0", not an error.
    if (c.file && !*c.file) f = dir_.string();
    EXPECT_EQ(GetIni(c.section, c.key, c.def, f), c.want) << c.section << "/" << c.key;
  }
}

TEST_F(IniTest, PathsWithEitherAndDoubledSeparators) {
  write("Tavrik.ini", kSettings);
  // How callers build names: a directory that already ends in a separator,
  // then "\Tavrik.ini".
  const std::string d = dir_.string();
  // On Linux a backslash is an ordinary character in a file name, so these forms find the file
  // only if the functions turn it into a separator and accept doubled ones. The last form also
  // doubles the separator at the very start.
  const std::string forms[] = {d + "/\\Tavrik.ini", d + "\\\\Tavrik.ini", d + "//Tavrik.ini",
                               "/" + d + "\\Tavrik.ini"};
  for (const auto& f : forms) EXPECT_EQ(GetIni("Oppdrag", "Oppdrag", "", f), "P-2024") << f;

  // Written through the mixed form and read through the plain one, so both must lead to the same
  // file.
  PutIni("Oppdrag", "Oppdrag", "P-2025", d + "/\\Tavrik.ini");
  EXPECT_EQ(GetIni("Oppdrag", "Oppdrag", "", path("Tavrik.ini")), "P-2025");
  EXPECT_FALSE(fs::exists(d + "/\\Tavrik.ini"));  // no file with a backslash in its name
}

TEST_F(IniTest, WritesKeepEveryOtherLine) {
  struct Case {
    const char* name;
    const char* before;  // nullptr: no file
    // Section, key and value, applied in this order to one file. In the missing-file case the
    // third entry replaces the first, so LIBRARY ends as "b.txr" but keeps its place ahead of
    // REPORT.
    std::vector<std::array<const char*, 3>> puts;
    // An added line takes the line end in use around it: "\n" after "z=3\n", but "\r\n" in a new
    // file. In a value each line break character becomes one blank, so "a\r\nb" is stored with
    // two.
    const char* after;
  } cases[] = {
      {"replace a value, other lines untouched", kSettings, {{"oppdrag", "OPPDRAG", "P-9"}},
       "; Tavrik\r\n[RAPPORT]\r\nXlsx=1\r\nWordFile =  C:\\Program Files\\Word.exe  \r\n\r\n"
       "[Oppdrag]\r\nOppdrag=P-9\r\nTom=\r\n\r\n[\xD8konomi]\r\nNavn=Bj\xF8rn\r\n"
       "[rapport]\r\nXlsx=2\r\n"},
      {"new key goes after the section's last line, before the blank line",
       "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", {{"a", "z", "3"}},
       "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
      {"new section at the end", "[A]\nx=1\n", {{"Variables", "Rpt:Bilag_Nr", "17"}},
       "[A]\nx=1\n[Variables]\nRpt:Bilag_Nr=17\n"},
      {"missing file is created", nullptr,
       {{"Run", "LIBRARY", "rapp.txr   "}, {"Run", "REPORT", "R1"}, {"Run", "LIBRARY", "b.txr"}},
       "[Run]\r\nLIBRARY=b.txr\r\nREPORT=R1\r\n"},
      {"last line keeps having no line end", "[A]\r\nx=1", {{"A", "x", "2"}}, "[A]\r\nx=2"},
      {"a line added after a last line without line end", "[A]\r\nx=1", {{"A", "y", "2"}},
       "[A]\r\nx=1\r\ny=2\r\n"},
      {"each line keeps its own line end", "[A]\nx=1\r\r\ny=2\r\n\r\r\n[B]\rz=3\n",
       {{"A", "y", "5"}, {"B", "w", "6"}},
       "[A]\nx=1\r\r\ny=5\r\n\r\r\n[B]\rz=3\nw=6\n"},
      {"Latin-1 text is Windows-1252 on disk", nullptr, {{"Økonomi", "Navn", "Åse Ærø"}},
       "[\xD8konomi]\r\nNavn=\xC5se \xC6r\xF8\r\n"},
      {"a line break in a value stays on one line", nullptr, {{"A", "x", "a\r\nb"}},
       "[A]\r\nx=a  b\r\n"},
      {"values keep their blanks and quotes as given", nullptr,
       {{"Variables", "Rpt:FraKonto", "\"4000      \""}},
       "[Variables]\r\nRpt:FraKonto=\"4000      \"\r\n"},
      {"comments and stray lines stay", "[A]\n;x=1\nnoise\n", {{"A", "x", "2"}},
       "[A]\n;x=1\nnoise\nx=2\n"},
  };
  for (const auto& c : cases) {
    // The case before left its file here, and a case without starting bytes must begin with no
    // file at all.
    fs::remove(path("t.ini"));
    if (c.before) write("t.ini", c.before);
    for (const auto& p : c.puts) PutIni(p[0], p[1], p[2], path("t.ini"));
    EXPECT_EQ(read("t.ini"), c.after) << c.name;
  }
  // A value written with blanks reads back trimmed.
  PutIni("Run", "LIBRARY", "  rapp.txr   ", path("t.ini"));
  EXPECT_EQ(GetIni("run", "library", "", path("t.ini")), "rapp.txr");
}

TEST_F(IniTest, FailedWritesAreReportedAndHarmless) {
  write("t.ini", "[A]\r\nx=1\r\n");
  fs::create_directory(path("adir"));
  // Section, key and file; the value is "2" throughout. The refused names could not be read back
  // as what was written: "y=z" would come back as key "y" with value "z=2".
  const std::string cases[][3] = {
      {"A", "x", path("mangler/t.ini")},  // the directory does not exist
      {"A", "x", path("adir")},           // a directory, not a file
      {"A", "x", ""},
      {"A", "y=z", path("t.ini")},  // would read back as another key
      {"A", "", path("t.ini")},
      {"", "x", path("t.ini")},
      {"A]", "x", path("t.ini")},
      {"A", "x\ny", path("t.ini")},
      {"A", "[B]", path("t.ini")},
      {"A", "x\xE2\x9C\x93", path("t.ini")},  // a key outside the code page
      {"\xE2\x9C\x93", "x", path("t.ini")},
      {"A", "x\xC3", path("t.ini")},           // not UTF-8
  };
  for (const auto& c : cases) EXPECT_FALSE(PutIni(c[0], c[1], "2", c[2])) << c[1] << " " << c[2];
  EXPECT_EQ(read("t.ini"), "[A]\r\nx=1\r\n");
  EXPECT_FALSE(fs::exists(path("mangler")));
  EXPECT_TRUE(fs::is_directory(path("adir")));
  // Still empty, so the refused write left no work file inside the directory either.
  EXPECT_TRUE(fs::is_empty(dir_ / "adir"));
}

// The two marks have no place in Windows-1252. Dropped, they would both become "Merke" and
// overwrite its "1"; swapped for a common substitute, they would share one key. Reading such a key
// gives the default for the same reason.
TEST_F(IniTest, KeysDifferingOutsideTheCodePageAreNotMerged) {
  const std::string f = path("t.ini");
  EXPECT_TRUE(PutIni("A", "Merke", "1", f));
  EXPECT_FALSE(PutIni("A", "Merke\xE2\x9C\x93", "2", f));  // ✓
  EXPECT_FALSE(PutIni("A", "Merke\xE2\x9C\x97", "3", f));  // ✗
  EXPECT_EQ(read("t.ini"), "[A]\r\nMerke=1\r\n");
  EXPECT_EQ(GetIni("A", "Merke\xE2\x9C\x93", "def", f), "def");
  EXPECT_TRUE(PutIni("A", "Merke\xE2\x82\xAC", "4", f));  // € is in the code page
  EXPECT_EQ(GetIni("A", "Merke\xE2\x82\xAC", "", f), "4");
}

// Several keys in one write: all or none, and the caller learns which.
TEST_F(IniTest, BatchWriteIsAllOrNothing) {
  const std::string f = path("t.ini");
  write("t.ini", "; keep\r\n[Run]\r\nREPORT=old\r\n");
  std::vector<IniKey> keys;
  for (int i = 1; i <= 27; ++i) keys.push_back({"Variables", "Rpt:V" + std::to_string(i), std::to_string(i)});
  keys.push_back({"Run", "REPORT", "Prosjektliste"});
  ASSERT_TRUE(PutIniKeys(keys, f));
  for (int i = 1; i <= 27; ++i) EXPECT_EQ(GetIni("Variables", "Rpt:V" + std::to_string(i), "", f), std::to_string(i));
  EXPECT_EQ(GetIni("Run", "REPORT", "", f), "Prosjektliste");
  // rfind with position 0 tests only the start of the file. REPORT came last in the batch yet is
  // changed in its existing section, while the new section follows after it.
  EXPECT_EQ(read("t.ini").rfind("; keep\r\n[Run]\r\nREPORT=Prosjektliste\r\n[Variables]\r\nRpt:V1=1\r\n", 0), 0u);

  const std::string before = read("t.ini");
  // The sixth entry is made invalid while the first carries a valid change. Entries applied one by
  // one would have put "changed" in the file before the bad key was met.
  keys[5].key = "bad=key";
  keys[0].value = "changed";
  EXPECT_FALSE(PutIniKeys(keys, f));
  EXPECT_EQ(read("t.ini"), before);
  // An empty batch still depends on the file: it fails where the directory is missing and succeeds
  // on a file that can be written.
  EXPECT_FALSE(PutIniKeys({}, path("mangler/t.ini")));
  EXPECT_TRUE(PutIniKeys({}, f));
}

TEST_F(IniTest, ReadOnlyFileIsLeftAlone) {
  write("t.ini", "[A]\nx=1\n");
  // This replaces all the mode bits, so the file can be read by its owner and written by nobody.
  // The directory stays writable, so a new file renamed over this one would get past the mode
  // unless the file itself is checked.
  fs::permissions(path("t.ini"), fs::perms::owner_read);
  EXPECT_FALSE(PutIni("A", "x", "2", path("t.ini")));
  EXPECT_EQ(GetIni("A", "x", "", path("t.ini")), "1");
}

// Each write has to carry over the other thread's lines. Without exclusion from reading the old
// file to putting the new one in place, one thread would write back a copy that lacks the other's
// latest key. The file does not exist at the start, so its creation is contested too.
TEST_F(IniTest, TwoThreadsWritingOneFileLoseNoKey) {
  const std::string f = path("t.ini");
  constexpr int kKeys = 25;
  auto writer = [&](const char* section) {
    for (int i = 0; i < kKeys; ++i) PutIni(section, "k" + std::to_string(i), std::to_string(i), f);
  };
  std::thread a(writer, "A"), b(writer, "B");
  a.join();
  b.join();
  for (const char* s : {"A", "B"})
    for (int i = 0; i < kKeys; ++i)
      EXPECT_EQ(GetIni(s, "k" + std::to_string(i), "", f), std::to_string(i)) << s << i;
}

}  // namespace
