// The spooler printer against a stand-in lp(1) found first on PATH: the
// lines reach its standard input, the printer and title its arguments, and
// a spooler that fails is reported, not taken for printed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/print_text.h"
#include "platform/os/printer.h"

namespace {

namespace fs = std::filesystem;
using namespace tav::os;

class SpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "tav_lp_XXXXXX").string();
    dir = ::mkdtemp(t.data());
    oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
    setCurrentPrinterProvider([] { return std::string("Kontor-1"); });
  }
  void TearDown() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    setCurrentPrinterProvider({});
    fs::remove_all(dir);
  }
  // An lp that keeps its arguments and input, then exits with `rc`.
  void FakeLp(int rc) {
    const std::string lp = dir + "/lp";
    std::ofstream(lp) << "#!/bin/sh\necho \"$@\" > '" << dir << "/args'\ncat > '" << dir << "/text'\nexit " << rc
                      << "\n";
    ::chmod(lp.c_str(), 0755);
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir, oldPath;
};

TEST_F(SpoolerTest, LinesGoToTheSpoolerOnTheCurrentPrinter) {
  FakeLp(0);
  std::string error;
  ASSERT_TRUE(textPrinter().printText({"Logfile.txt", "Fixedsys", {"Oppdrag nr.: 1", "Ferdig!"}}, error)) << error;
  EXPECT_EQ(Read("args"), "-d Kontor-1 -t Logfile.txt\n");
  EXPECT_EQ(Read("text"), "Oppdrag nr.: 1\nFerdig!\n");
}

TEST_F(SpoolerTest, AFailingSpoolerIsReported) {
  FakeLp(3);
  std::string error;
  EXPECT_FALSE(textPrinter().printText({"Logfile.txt", "Fixedsys", {"x"}}, error));
  EXPECT_EQ(error, "lp exit 3");
}

TEST(SpoolerArgv, NamesThePrinterOnlyWhenOneIsKnown) {
  EXPECT_EQ(spoolerArgv("", "Logg"), (std::vector<std::string>{"lp", "-t", "Logg"}));
  EXPECT_EQ(spoolerArgv("-x", ""), (std::vector<std::string>{"lp", "-d", "-x"}));
}

}  // namespace
