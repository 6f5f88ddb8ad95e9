// Choosing the workbook's file and the cells a workbook export writes.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "reports/export_fixture.h"
#include "reports/exports.h"

namespace reports_testing {
namespace {

using tav::reports::ChooseOutputFile;
using tav::reports::MakeCellRef;

class ChooseOutputFileTest : public ExportTest {
 protected:
  // ChooseOutputFile on a procedure thread; the dialog answered with `path`.
  bool Choose(const std::string& start, std::optional<std::string> path, std::string* chosen = nullptr) {
    auto result = std::make_shared<std::atomic<int>>(-1);
    auto name = std::make_shared<std::string>();
    tav::ThreadId t = tav::START([start, result, name] {
      Str<200> file;
      file = start;
      *result = ChooseOutputFile("Excelfiler|*.xlsx|Alle filer|*.*", file);
      *name = file.clip();
    });
    ui::Request d = drv->waitDialog();
    EXPECT_EQ(d.path, start);
    EXPECT_EQ(d.filter, "Excelfiler|*.xlsx|Alle filer|*.*");
    drv->answerDialog(d, path);
    if (drv->pending()) {
      ui::Request m = drv->waitMessage();
      said = m.text;
      EXPECT_EQ(m.title, "Advarsel!");
      drv->answer(m, ui::Button::Ok);
    }
    EXPECT_TRUE(tav::thread::join(t, std::chrono::seconds(5)));
    if (chosen) *chosen = *name;
    return *result == 1;
  }
  std::string said;
};

TEST_F(ChooseOutputFileTest, NewExistingLockedAndUnwritable) {
  const std::string dok = root + "/dok";
  std::ofstream(dok + "/old.xlsx") << "old";
  std::ofstream(dok + "/open.xlsx") << "in use";
  std::ofstream(dok + "/.~lock.open.xlsx#") << "someone";
  std::ofstream(dok + "/plain") << "a file, no directory";
  struct Case {
    std::string path;
    bool ok;
    std::string message;
  } cases[] = {
      {dok + "/new.xlsx", true, ""},
      {dok + "/old.xlsx", true, ""},
      {dok + "/open.xlsx", false, "Ingen tilgang til " + dok + "/open.xlsx!|Fila kan allerede være åpen. "},
      {dok + "/plain/x.xlsx", false, "Ingen tilgang til " + dok + "/plain/x.xlsx!|Feil: Not a directory"},
      {dok, false, "Ingen tilgang til " + dok + "!|Feil: Is a directory"},
  };
  for (const Case& c : cases) {
    said.clear();
    std::string chosen;
    EXPECT_EQ(Choose(dok + "/start.xlsx", c.path, &chosen), c.ok) << c.path;
    EXPECT_EQ(chosen, c.path);
    EXPECT_EQ(said, c.message) << c.path;
  }
  // Nothing was deleted or made: the writer replaces a file when its new one is complete.
  std::ifstream old(dok + "/old.xlsx");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
  EXPECT_FALSE(std::filesystem::exists(dok + "/new.xlsx"));
}

TEST_F(ChooseOutputFileTest, CancelKeepsTheNameAndSaysNothing) {
  std::string chosen;
  EXPECT_FALSE(Choose(root + "/dok/a.xlsx", std::nullopt, &chosen));
  EXPECT_EQ(chosen, root + "/dok/a.xlsx");
  EXPECT_EQ(said, "");
}

TEST_F(ChooseOutputFileTest, ADirectoryThatTakesNoFileIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  const std::string dir = root + "/dok/ro";
  std::filesystem::create_directories(dir);
  chmod(dir.c_str(), 0555);
  EXPECT_FALSE(Choose(dir + "/x.xlsx", dir + "/x.xlsx"));
  EXPECT_EQ(said, "Ingen tilgang til " + dir + "/x.xlsx!|Fila kan allerede være åpen. ");
  chmod(dir.c_str(), 0755);
}

TEST(MakeCellRefTest, EveryDigitKept) {
  EXPECT_EQ(MakeCellRef(5, 2), "R5C2");
  EXPECT_EQ(MakeCellRef(12, 11), "R12C11");
  EXPECT_EQ(MakeCellRef(10000, 1), "R10000C1");
}

}  // namespace
}  // namespace reports_testing
