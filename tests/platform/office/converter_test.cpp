// The converter runner with a stand-in converter: the target is replaced
// only by an output that is there, a converter past its limit is ended,
// and no work file is left behind.
#include "platform/office/converter.h"

#include <signal.h>

#include <cstdlib>
#include <thread>

#include "platform/office/fake_converter.h"
#include "platform/office/fixture.h"
#include "wait_until.h"

namespace tav::office::testing {
namespace {

class ConverterTest : public OfficeTest {
 protected:
  void SetUp() override {
    OfficeTest::SetUp();
    fs::create_directories(path("bin"));
    fs::create_directories(path("work"));
    const char* p = std::getenv("PATH");
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    savedPath_ = p ? p : "";
  }
  void TearDown() override {
    ::setenv("PATH", savedPath_.c_str(), 1);
    OfficeTest::TearDown();
  }
  Conversion With(Fake mode, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const std::string script = path("bin/convert");
    writeFakeConverter(script, mode);
    return {script, path("profile dir"), limit};
  }
  std::vector<std::string> WorkNames() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(path("work"))) out.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted to compare with a fixed list.
    // Sorting is by byte, which puts "Bok.xls" before "bok.xlsx".
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string savedPath_;
};

TEST_F(ConverterTest, OnlyAnOutputThatIsThereReplacesTheTarget) {
  struct Case {
    Fake mode;
    Converted outcome;
    std::string detail;
  } cases[] = {
      {Fake::Copy, Converted::Done, ""},
      {Fake::Fail, Converted::Failed, "Error: source file could not be loaded"},
      {Fake::Nothing, Converted::Failed, "exit 0"},
  };
  // Both files are written again for each mode, so an old target that survives was left alone in
  // this round. An exit status of 0 is not enough: with no output the result is Failed, with "exit
  // 0" as the detail.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    writeFile(path("work/bok.xlsx"), "the new workbook");
    writeFile(path("work/Bok.xls"), "the old one");
    const ConvertResult r = convertFile(With(c.mode), path("work/bok.xlsx"), path("work\\Bok.xls"), "xls");
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.detail, c.detail);
    EXPECT_EQ(readFile(path("work/Bok.xls")), c.outcome == Converted::Done ? "the new workbook" : "the old one");
    EXPECT_EQ(WorkNames(), (std::vector<std::string>{"Bok.xls", "bok.xlsx"}));
  }
  // The program's own profile, made when missing, handed over as a URL.
  EXPECT_TRUE(fs::is_directory(path("profile dir")));
  EXPECT_EQ(readFile(path("bin/convert.runs")).substr(0, 29), "-env:UserInstallation=file://");
  EXPECT_NE(readFile(path("bin/convert.runs")).find("/profile%20dir\n"), std::string::npos);
}

// The converter starts in a work directory of its own: a program, source
// or target named relative to where the process stands is still found
// there, not taken for a converter that is missing.
TEST_F(ConverterTest, RelativePathsAreTakenFromWhereTheProcessStands) {
  writeFakeConverter(path("bin/convert"), Fake::Copy);
  fs::create_directories(path("work/sub"));
  // The current directory is shared by the whole process. It is remembered when this object is
  // made, before the change below, and restored when the test body ends, also after a failure, so
  // TearDown does not run from inside the directory under test.
  struct Here {
    fs::path was = fs::current_path();
    ~Here() { fs::current_path(was); }
  } here;
  fs::current_path(path("work"));
  struct Case {
    // `written` names the target from the fixture's directory, while the others are taken from
    // "work": "sub\\Bok.xls" there is "work/sub/Bok.xls" here.
    std::string program, source, target, written;
  } cases[] = {
      {"../bin/convert", "bok.xlsx", "Bok.xls", "work/Bok.xls"},
      {"..\\bin\\convert", "..\\work\\bok.xlsx", "sub\\Bok.xls", "work/sub/Bok.xls"},
      {path("bin/convert"), "./bok.xlsx", "../work/Bok.xls", "work/Bok.xls"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.target);
    writeFile(path("work/bok.xlsx"), "the new workbook");
    writeFile(path(c.written), "the old one");
    const ConvertResult r = convertFile({c.program, "profil", std::chrono::seconds(30)}, c.source, c.target, "xls");
    EXPECT_EQ(r.outcome, Converted::Done) << r.detail;
    EXPECT_EQ(readFile(path(c.written)), "the new workbook");
    fs::remove(path(c.written));
    // The relative profile lands in "work" too, with its lock file beside it. Both stay between
    // conversions; anything more in the list would be a leftover.
    EXPECT_EQ(WorkNames(), (std::vector<std::string>{"bok.xlsx", "profil", "profil.lock", "sub"}));
  }
}

// A process that has ended: gone, or a zombie no one has reaped yet.
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The program name stands in parentheses and may itself hold blanks or a ')', so the last one is
  // sought. The state letter comes two places on: in "123 (sh) Z 1" the ')' is at 7 and the Z at
  // 9.
  const size_t close = line.rfind(')');
  return close != std::string::npos && line.compare(close + 2, 1, "Z") == 0;
}

TEST_F(ConverterTest, AConverterPastItsLimitIsEndedWithWhatItStarted) {
  writeFile(path("work/brev.docx"), "letter");
  const ConvertResult r =
      convertFile(With(Fake::Hang, std::chrono::seconds(1)), path("work/brev.docx"), path("work/brev.doc"), "doc");
  EXPECT_EQ(r.outcome, Converted::TimedOut);
  EXPECT_TRUE(r.stalled);
  EXPECT_EQ(WorkNames(), std::vector<std::string>{"brev.docx"});
  std::ifstream ids(path("bin/convert.pids"));
  pid_t script = 0, child = 0;
  // The script's own id comes first, then that of the process it started. Without this stop both
  // would stay 0, and since /proc has no entry for 0, Ended would call them ended and the test
  // would pass for nothing.
  ASSERT_TRUE(ids >> script >> child) << "the converter did not start";
  const auto giveUp = std::chrono::steady_clock::now() + tav::testing::kGiveUp;
  // A killed process may take a moment to leave /proc, so its end is polled for up to a fixed
  // time.
  while (!(Ended(script) && Ended(child)) && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(Ended(script));
  EXPECT_TRUE(Ended(child));
  // A child that outlived the converter is ended here, so a failed test leaves no process running.
  if (!Ended(child)) ::kill(child, SIGKILL);
}

// On a busy machine the converter works slowly: working, it is not ended
// at the limit, which only a converter standing still reaches.
TEST_F(ConverterTest, AConverterAtWorkPastItsLimitGoesOn) {
  writeFile(path("work/bok.xlsx"), "the new workbook");
  const ConvertResult r = convertFile(With(Fake::Busy, std::chrono::milliseconds(400)), path("work/bok.xlsx"),
                                      path("work/bok.xls"), "xls");
  // No target existed beforehand, so the contents read below can only come from this conversion.
  EXPECT_EQ(r.outcome, Converted::Done) << r.detail;
  EXPECT_EQ(readFile(path("work/bok.xls")), "the new workbook");
}

TEST_F(ConverterTest, ConversionsRunOneAtATime) {
  // The script is written once, before any thread starts; the threads only read the shared
  // Conversion.
  const Conversion how = With(Fake::Serial);
  std::vector<std::thread> threads;
  // Sized in advance, so each thread fills its own element and the vector never moves under them.
  // The index is captured by value because the loop goes on changing it.
  std::vector<ConvertResult> results(4);
  for (int i = 0; i < 4; ++i) {
    writeFile(path("work/s" + std::to_string(i) + ".xlsx"), "book " + std::to_string(i));
    threads.emplace_back([&, i] {
      results[i] = convertFile(how, path("work/s" + std::to_string(i) + ".xlsx"),
                               path("work/s" + std::to_string(i) + ".xls"), "xls");
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(results[i].outcome, Converted::Done) << results[i].detail;
    EXPECT_EQ(readFile(path("work/s" + std::to_string(i) + ".xls")), "book " + std::to_string(i));
  }
}

TEST_F(ConverterTest, TheConverterIsTheOneNamedOrFoundOnThePath) {
  writeFakeConverter(path("bin/soffice"), Fake::Copy);
  writeFile(path("bin/plain"), "not a program");
  ::setenv("PATH", (path("bin") + ":/nonexistent").c_str(), 1);
  // `looked` is the name that was sought, reported also when nothing is found. Blanks around a
  // name are cut, a name that is then empty becomes "soffice", and backslashes become slashes. An
  // existing file that is no program, or a directory, gives an empty result. PATH holds just "bin"
  // and a directory that does not exist, so an installed soffice cannot slip in.
  struct Case {
    std::string named, found, looked;
  } cases[] = {
      {"", path("bin/soffice"), "soffice"},
      {"  ", path("bin/soffice"), "soffice"},
      {path("bin/soffice") + "  ", path("bin/soffice"), path("bin/soffice")},
      {"soffice", path("bin/soffice"), "soffice"},
      {path("bin/plain"), "", path("bin/plain")},
      {"C:\\Programfiler\\Excel.exe", "", "C:/Programfiler/Excel.exe"},
      {path("bin"), "", path("bin")},
  };
  for (const Case& c : cases) {
    std::string looked;
    EXPECT_EQ(findConverter(c.named, &looked), c.found) << c.named;
    EXPECT_EQ(looked, c.looked) << c.named;
  }
  fs::remove(path("bin/soffice"));
  std::string looked;
  EXPECT_EQ(findConverter("", &looked), "");
  EXPECT_EQ(looked, "soffice");
}

// The contents decide, not the extension: the names here are at odds with what the files hold. A
// missing file counts as no package.
TEST_F(ConverterTest, TheOlderKindIsWhatIsNoZipPackage) {
  writeZip(path("ny.doc"), {{"a", "b"}});
  writeFile(path("gammel.docx"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "...");
  EXPECT_TRUE(isZipPackage(path("ny.doc")));
  EXPECT_FALSE(isZipPackage(path("gammel.docx")));
  EXPECT_FALSE(isZipPackage(path("mangler.xlsx")));
}

}  // namespace
}  // namespace tav::office::testing
