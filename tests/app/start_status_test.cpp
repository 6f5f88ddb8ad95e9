// The program as a process: a start that fails on its data set ends with a
// failure status, one that does its work with 0.
#ifdef TAVRIK_PROGRAM
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "demo/demo.h"

namespace fs = std::filesystem;

namespace {

// Runs the program in `dir` (its program directory) with `args`, its
// questions before the frame answered No (TAVRIK_START's quiet timer), on
// the offscreen screen. The exit status, or -1 when it did not exit (a hung
// program is killed by its alarm).
int RunProgram(const std::string& dir, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    setenv("TAVRIK_START", "BrowseProsjekt", 1);
    alarm(60);
    std::vector<char*> argv{const_cast<char*>(TAVRIK_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TAVRIK_PROGRAM, argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(StartStatus, AFailedStartEndsWithAFailureStatus) {
  struct Case {
    const char* name;
    std::function<void(const std::string& dir)> breakIt;
    int status;
  } cases[] = {
      {"a sound data set, nothing to do (/V)", [](const std::string&) {}, 0},
      {"a data file that is not a database",
       [](const std::string& dir) { std::ofstream(dir + "/data/Tavrik.db", std::ios::trunc) << "not a database"; }, 1},
      {"the data directory missing", [](const std::string& dir) { fs::remove_all(dir + "/data"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string tmpl = (fs::temp_directory_path() / "tavrik-start-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    const std::string dir = tmpl + "/prog";
    tav::demo::Options o;
    o.dir = dir;
    o.projects = 1;
    tav::demo::Summary summary;
    std::string error;
    ASSERT_TRUE(tav::demo::Generate(o, summary, error)) << error;
    fs::create_directories(dir + "/tmp");
    std::ofstream(dir + "/tmp/Tavrik.ini") << "[Datasett]\r\nDatasett_navn=Demo\r\n";
    c.breakIt(dir);
    EXPECT_EQ(RunProgram(dir, {summary.adminIdent, "/V"}), c.status);
    fs::remove_all(tmpl);
  }
}

}  // namespace
#endif
