/*
 * Checks how data file paths are built and how directories are tested and created.
 * SetDataFileNames joins a directory of the data set in force and a fixed file name with a
 * backslash, and the tests read the result through FileNameOf. A changed directory in DAT counts
 * only after PutDatasettInForce, so that call comes before SetDataFileNames. PathExists and
 * EnsureDirectory take both kinds of slash, and EnsureDirectory asks before it creates anything.
 */
#include <set>

#include "dictionary/shared.h"
#include "fixture.h"
#include "shell/directories.h"
#include "shell/core/paths.h"

using namespace tav::dict;
using namespace tav::shell;
using shelltest::ShellTest;
namespace fs = std::filesystem;

namespace {

std::string nameOf(int file) { return FileNameOf(file).clip(); }

}  // namespace

TEST_F(ShellTest, SetDataFileNamesFollowsTheTable) {
  UseDataSet();
  SetDataFileNames();
  struct Row {
    int file;
    std::string path;
  } rows[] = {
      {File_Oppdrag, assignment + "\\oppdrag.tps"},
      {File_Oppdr_a, assignment + "\\Oppdr_a.tps"},
      {File_Lever, common + "\\Leverand.tps"},
      {File_I_Type, common + "\\Ind_type.tps"},
      {File_Konto_gruppe, common + "\\Konto_gruppe.tps"},
      {File_Budsjett, data + "\\Budsjett.TPS"},
      {File_Saksbeh, data + "\\Saksbeh.tps"},
      {File_Kontr_P, data + "\\Kontr_p.tps"},
      {File_Endring_Type, data + "\\Endr_T.tps"},
      {File_Varsel_Type, data + "\\Varsel_T.tps"},
      {File_Prosjektdeltaker, data + "\\Prosdelt.tps"},
      {File_Rapport, prog + "\\Rapport.tps"},
  };
  // The comparison is exact, so the letter case of each name counts too, as in "Budsjett.TPS"
  // beside "Saksbeh.tps".
  for (const Row& r : rows) EXPECT_EQ(nameOf(r.file), r.path) << DeclOf(r.file).label;

  // Every file but Datasett once, with the directory counts of the table.
  std::set<int> seen;
  int perDir[4] = {};
  for (const DataFilePath& p : DataFilePaths()) {
    // insert() reports false for a file already in the set, so a file listed twice fails here by
    // name.
    EXPECT_TRUE(seen.insert(p.file).second) << DeclOf(p.file).label;
    ++perDir[static_cast<int>(p.dir)];
  }
  // The four directory counts below add up to this: 3 + 10 + 24 + 1 = 38. A new table entry
  // changes the total and one of them.
  EXPECT_EQ(seen.size(), 38u);
  EXPECT_EQ(seen.count(File_Datasett), 0u);
  EXPECT_EQ(perDir[static_cast<int>(DataDir::Assignment)], 3);
  EXPECT_EQ(perDir[static_cast<int>(DataDir::Common)], 10);
  EXPECT_EQ(perDir[static_cast<int>(DataDir::Data)], 24);
  EXPECT_EQ(perDir[static_cast<int>(DataDir::Program)], 1);
  // SetDataFileNames does not name Datasett, so it is still blank here; the next test names it
  // first and finds it untouched.
  EXPECT_EQ(nameOf(File_Datasett), "");
}

TEST_F(ShellTest, SetDataFileNamesUsesDirectoriesAsStored) {
  UseDataSet();
  DAT.FELLESFILER = common + "   ";  // padding goes
  DAT.DATAKATALOG = data + "\\";    // a separator stays: doubled
  DAT.OPPDRAGFILER = "";           // blank: the root
  tav::dict::PutDatasettInForce();
  FileName_Datasett = prog + "\\Datasett.tps";
  SetDataFileNames();
  EXPECT_EQ(nameOf(File_Kunder), common + "\\Kunder.tps");
  EXPECT_EQ(nameOf(File_Budsjett), data + "\\\\Budsjett.TPS");
  EXPECT_EQ(nameOf(File_Prosjekt), "\\Prosjekt.tps");
  EXPECT_EQ(nameOf(File_Datasett), prog + "\\Datasett.tps");

  // Cut at 200 characters.
  DAT.DATAKATALOG = std::string(195, 'd');
  tav::dict::PutDatasettInForce();
  SetDataFileNames();
  // 195 letters and the separator make 196, which leaves room for just the 4 letters "Saks" of the
  // file name.
  EXPECT_EQ(nameOf(File_Saksbeh), std::string(195, 'd') + "\\Saks");
}

TEST_F(ShellTest, PathExistsTestsFilesAndDirectories) {
  shelltest::writeFile(data + "/f.txt", "x");
  EXPECT_EQ(PathExists(data), 1);
  // Blanks around the path are ignored and the backslash works as a separator.
  EXPECT_EQ(PathExists("  " + data + "\\f.txt  "), 1);
  EXPECT_EQ(PathExists(data + "\\none"), 0);
  EXPECT_EQ(PathExists(""), 0);
  EXPECT_EQ(PathExists("    "), 0);
}

TEST_F(ShellTest, EnsureDirectoryAsksAndCreatesParents) {
  struct Case {
    std::string dir;
    int answer;        // 0: no question expected
    int result;
    std::string made;  // a directory that must exist afterwards ("" none)
  } cases[] = {
      {data, 0, 1, data},
      {data + "\\", 0, 1, data},
      {data + "/a\\b\\c", Button_Yes, 1, data + "/a/b/c"},
      {data + "\\x\\y\\", Button_No, 0, ""},
      {data + "\\f.txt", 0, 1, ""},  // an existing file passes
  };
  // Written before the loop, because the last case needs the file to be there already.
  shelltest::writeFile(data + "/f.txt", "x");
  for (const Case& c : cases) {
    // Clears the messages of the case before, so the count below covers this case alone.
    messages.reset();
    if (c.answer) messages.answer(c.answer);
    EXPECT_EQ(EnsureDirectory(c.dir), c.result) << c.dir;
    auto shown = messages.shown();
    if (!c.answer) {
      EXPECT_TRUE(shown.empty()) << c.dir;
      continue;
    }
    ASSERT_EQ(shown.size(), 1u) << c.dir;
    EXPECT_EQ(shown[0].title, "Advarsel");
    EXPECT_EQ(shown[0].icon, Icon::Exclamation);
    EXPECT_EQ(shown[0].buttons, Button_Yes | Button_No);
    EXPECT_EQ(shown[0].defaultButton, Button_Yes);
    std::string working = c.dir;
    if (working.back() == '\\') working.pop_back();
    EXPECT_EQ(shown[0].text, "Obs! Katalogen: " + working + " finnes ikke! Skal den opprettes?");
    if (!c.made.empty()) { EXPECT_TRUE(fs::is_directory(c.made)) << c.made; }
  }
  // After No, not even the parent of the refused directory has been made.
  EXPECT_FALSE(fs::exists(data + "/x"));
}

TEST_F(ShellTest, EnsureDirectoryUsesTheFirst149Characters) {
  // The path is 201 characters long whatever the length of data, well over the 149 that are used.
  std::string dir = data + "/" + std::string(200 - data.size(), 'k');
  messages.answer(Button_Yes);
  EXPECT_EQ(EnsureDirectory(dir), 1);
  EXPECT_TRUE(fs::is_directory(dir.substr(0, 149)));
  EXPECT_FALSE(fs::exists(dir));
}
