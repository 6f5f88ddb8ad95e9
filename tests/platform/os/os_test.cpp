#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
  explicit EnvGuard(const char* name) : name_(name) {
    const char* v = std::getenv(name);
    had_ = v != nullptr;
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
  bool had_ = false;
  std::string old_;
};

}  // namespace

TEST(Paths, BackslashesAndDoubledSeparatorsReachTheFileSystem) {
  TempDir t;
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
  EXPECT_EQ(currentPrinterName(), "lp2");
  ::setenv("PRINTER", "lp1", 1);
  EXPECT_EQ(currentPrinterName(), "lp1");
  setCurrentPrinterProvider([] { return std::string("Kontor"); });
  EXPECT_EQ(currentPrinterName(), "Kontor");
  setCurrentPrinterProvider({});
  EXPECT_EQ(currentPrinterName(), "lp1");
}
