// Starting programs: the argument vector reaches the program as given, a
// program that cannot be started is reported, and the desktop opener and
// the spooler go through the one service (a recording one in tests).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/document.h"
#include "platform/os/print_text.h"
#include "platform/os/printer.h"
#include "platform/os/program.h"

namespace {

namespace fs = std::filesystem;
using namespace tav::os;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Program, ArgumentsArriveWholeAndUninterpreted) {
  const fs::path dir = fs::temp_directory_path() / ("tav_prog_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path prog = dir / "show args";
  // One argument per line, then the standard input.
  std::ofstream(prog) << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" << (dir / "out").string()
                      << "'\ncat >> '" << (dir / "out").string() << "'\n";
  ::chmod(prog.c_str(), 0755);
  std::string error;
  ASSERT_TRUE(programService().start({{prog.string(), "a b", "$(id)", "x;y", "\"q\"", ""}, "inn\n", true}, error))
      << error;
  EXPECT_EQ(read(dir / "out"), "[a b]\n[$(id)]\n[x;y]\n[\"q\"]\n[]\ninn\n");
  fs::remove_all(dir);
}

TEST(Program, AProgramThatCannotStartIsReported) {
  std::string error;
  EXPECT_FALSE(startProgram({"/no/such/program", "x"}, &error));
  EXPECT_NE(error.find("/no/such/program"), std::string::npos) << error;
  EXPECT_FALSE(startProgram({}, &error));
  EXPECT_FALSE(error.empty());
}

// The double stands in for every start: the desktop's opener and the
// spooler hand it their argument vectors.
TEST(Program, TheRecordingDoubleSeesEveryStart) {
  RecordingProgramService rec;
  setProgramService(&rec);
  setCurrentPrinterProvider([] { return std::string("Kontor-1"); });
  openDocument("mailto:a@b.no?subject=Sted%20-%20Sak");
  openDirectory("/data\\Prosjekt");
  std::string error;
  EXPECT_TRUE(textPrinter().printText({"Logfile.txt", "Fixedsys", {"linje 1", "linje 2"}}, error));
  rec.fail("lp exit 1");
  EXPECT_FALSE(textPrinter().printText({"Logfile.txt", "Fixedsys", {"x"}}, error));
  EXPECT_EQ(error, "lp exit 1");
  setCurrentPrinterProvider({});
  setProgramService(nullptr);

  const auto r = rec.requests();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].argv, (std::vector<std::string>{"xdg-open", "mailto:a@b.no?subject=Sted%20-%20Sak"}));
  EXPECT_FALSE(r[0].waitForExit);
  EXPECT_EQ(r[1].argv, (std::vector<std::string>{"xdg-open", "/data/Prosjekt"}));
  EXPECT_EQ(r[2].argv, (std::vector<std::string>{"lp", "-d", "Kontor-1", "-t", "Logfile.txt"}));
  EXPECT_EQ(r[2].input, "linje 1\nlinje 2\n");
  EXPECT_TRUE(r[2].waitForExit);
  EXPECT_NE(&programService(), &rec);
}

}  // namespace
