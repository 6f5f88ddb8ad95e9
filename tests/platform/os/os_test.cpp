/*
 * Checks path translation, the opening of documents and the choice of printer by calling the
 * functions directly and comparing what they return. The cases share process-wide state:
 * environment variables, the installed document service and the printer provider. A case that
 * changes any of these must put it back before it ends, or later cases in the same process would
 * see the change. Directories and files are made under a fresh temporary directory that goes away
 * with its scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/document.h"
#include "platform/os/paths.h"
#include "platform/os/printer.h"

namespace fs = std::filesystem;
using namespace tav::os;

namespace {

class TempDir {
 public:
  TempDir() {
    std::string t = (fs::temp_directory_path() / "tav_os_XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, which is why it gets the string's own
    // writable buffer.
    path_ = ::mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Restores an environment variable when the test ends.
class EnvGuard {
 public:
  // Only the pointer to the name is kept, so the name must outlive the guard; the string literals
  // used here do.
  explicit EnvGuard(const char* name) : name_(name) {
    const char* v = std::getenv(name);
    had_ = v != nullptr;
    // The value is copied because a later setenv or unsetenv may invalidate the pointer getenv
    // returned.
    if (had_) old_ = v;
  }
  ~EnvGuard() {
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  // Tells a variable that was unset from one set to an empty string, since old_ is empty in both
  // cases.
  bool had_ = false;
  std::string old_;
};

}  // namespace

TEST(Paths, BackslashesAndDoubledSeparatorsReachTheFileSystem) {
  TempDir t;
  // Each backslash becomes one slash and doubled separators are not collapsed, hence c//d.
  EXPECT_EQ(nativePath("a\\b/c\\\\d"), "a/b/c//d");
  EXPECT_TRUE(makeDirectory(t.path() + "\\sub"));
  EXPECT_TRUE(fs::is_directory(t.path() + "/sub"));
  EXPECT_FALSE(makeDirectory(t.path() + "\\sub"));          // exists already
  EXPECT_FALSE(makeDirectory(t.path() + "\\x\\y"));         // parent missing
  EXPECT_TRUE(pathExists(t.path() + "\\\\sub"));
  EXPECT_FALSE(pathExists(t.path() + "\\none"));
  EXPECT_FALSE(pathExists(""));
}

TEST(Paths, TempDirectoryEndsInASeparator) {
  // The guard must be made before the first setenv, so that it saves the value from outside the
  // test.
  EnvGuard g("TMPDIR");
  ::setenv("TMPDIR", "/var/tmp/u", 1);
  EXPECT_EQ(tempDirectory(), "/var/tmp/u/");
  ::setenv("TMPDIR", "/var/tmp/u/", 1);
  EXPECT_EQ(tempDirectory(), "/var/tmp/u/");
  ::unsetenv("TMPDIR");
  EXPECT_EQ(tempDirectory(), "/tmp/");
}

TEST(Paths, CurrentDirectoryIsAbsolute) {
  std::string cwd = currentDirectory();
  ASSERT_FALSE(cwd.empty());
  EXPECT_EQ(cwd.front(), '/');
  // The root directory, one character long, is the only path that may end in a slash.
  EXPECT_TRUE(cwd.size() == 1 || cwd.back() != '/');
}

TEST(Documents, TheTargetIsOneArgumentNeverShellText) {
  struct Case {
    const char* target;
    const char* argument;
  } cases[] = {
      {"https://example.com/a?b=1&c=2", "https://example.com/a?b=1&c=2"},
      {"mailto:a@b.no?subject=Sted%20-%20Sak", "mailto:a@b.no?subject=Sted%20-%20Sak"},
      {"/data\\docs\\Brev.docx", "/data/docs/Brev.docx"},
      {"C:\\docs\\x.pdf", "C:/docs/x.pdf"},  // a drive is no scheme
      {"-n", "./-n"},
      {"x; rm -rf ~ $(id) `id`", "x; rm -rf ~ $(id) `id`"},
  };
  // A target with a scheme passes unchanged, while a path gets its backslashes turned. "-n" gains
  // "./" so that the opener can't read it as an option.
  for (const auto& c : cases) {
    std::vector<std::string> argv = desktopOpenArgv(c.target);
    ASSERT_EQ(argv.size(), 2u) << c.target;
    EXPECT_EQ(argv[0], "xdg-open");
    EXPECT_EQ(argv[1], c.argument) << c.target;
  }
}

TEST(Documents, AnInstalledServiceReceivesTheRequests) {
  RecordingDocumentService rec;
  setDocumentService(&rec);
  openDocument("mailto:x@y.no");
  openDocument("/d/a.docx", "Open", ShowMode::Maximized);
  // rec lives on this stack frame, so it is uninstalled before the test can return; the ASSERT
  // below would leave early on failure.
  setDocumentService(nullptr);
  auto r = rec.requests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].target, "mailto:x@y.no");
  EXPECT_EQ(r[0].verb, "");
  EXPECT_EQ(r[0].show, ShowMode::Normal);
  EXPECT_EQ(r[1].verb, "Open");
  EXPECT_EQ(r[1].show, ShowMode::Maximized);
  EXPECT_NE(&documentService(), &rec);
}

TEST(Printer, ProviderThenEnvironment) {
  EnvGuard p("PRINTER"), l("LPDEST");
  ::unsetenv("PRINTER");
  ::setenv("LPDEST", "lp2", 1);
  // LPDEST counts only while PRINTER is unset; once both are set, PRINTER wins with "lp1".
  EXPECT_EQ(currentPrinterName(), "lp2");
  ::setenv("PRINTER", "lp1", 1);
  EXPECT_EQ(currentPrinterName(), "lp1");
  setCurrentPrinterProvider([] { return std::string("Kontor"); });
  EXPECT_EQ(currentPrinterName(), "Kontor");
  // An empty function removes the provider, and the name comes from the environment again.
  setCurrentPrinterProvider({});
  EXPECT_EQ(currentPrinterName(), "lp1");
}

// The desktop has a program for a file when the MIME database gives its type
// and an installed program is associated with that type.
TEST(Documents, TheMimeDatabaseSaysWhetherAProgramOpensAFile) {
  struct Env {
    const char* name;
    std::string old;
    bool had;
  } env[] = {{"XDG_DATA_HOME"}, {"XDG_DATA_DIRS"}, {"XDG_CONFIG_HOME"}, {"XDG_CONFIG_DIRS"}};
  for (Env& e : env) {
    const char* v = std::getenv(e.name);
    e.had = v != nullptr;
    e.old = v ? v : "";
  }
  TempDir tmp;
  auto write = [&](const std::string& rel, const std::string& text) {
    fs::create_directories(fs::path(tmp.path() + "/" + rel).parent_path());
    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // anything reads it.
    std::ofstream(tmp.path() + "/" + rel) << text;
  };
  const std::string sheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
  write("share/mime/globs2", "50:" + sheet + ":*.xlsx\n50:text/plain:*.txt\n50:image/png:*.png\n");
  // Of the three programs named in these files only calc.desktop exists, which makes it the only
  // installed one.
  write("share/applications/calc.desktop", "[Desktop Entry]\n");
  write("share/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=editor.desktop;\n");
  write("config/mimeapps.list", "[Default Applications]\nimage/png=viewer.desktop;calc.desktop;\n");
  // All four variables point into the temporary directory, so the programs installed on the
  // machine can't affect the answers.
  setenv("XDG_DATA_HOME", (tmp.path() + "/home").c_str(), 1);
  setenv("XDG_DATA_DIRS", (tmp.path() + "/share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (tmp.path() + "/config").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (tmp.path() + "/none").c_str(), 1);
  struct Case {
    const char* file;
    bool opens;
  } const cases[] = {
      {"/d/Rapport 240101.XLSX", false},  // a type, but no program takes it
      {"/d/notat.txt", false},            // a program is named, but not installed
      {"/d/bilde.png", true},             // the second program named is installed
      {"/d/ukjent.abc", false},           // no type
  };
  for (const Case& c : cases) EXPECT_EQ(desktopHasProgramFor(c.file), c.opens) << c.file;
  // The same question now gets the opposite answer, so a result may not be remembered across a
  // change to this file.
  write("share/applications/mimeinfo.cache", "[MIME Cache]\n" + sheet + "=calc.desktop;\n");
  EXPECT_TRUE(desktopHasProgramFor("/d/Rapport 240101.XLSX"));
  // The checks above are EXPECTs, which continue after a failure, so this restoring loop is still
  // reached.
  for (const Env& e : env) {
    if (e.had) setenv(e.name, e.old.c_str(), 1);
    else unsetenv(e.name);
  }
}
