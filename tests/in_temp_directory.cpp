// Every test program runs in a directory of its own under the temporary
// directory, whatever directory it was started from, and removes it at its
// end: a file a test makes where it stands (a database of a file named
// without a directory) never lands in the source tree.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct InTempDirectory {
  std::string dir;
  InTempDirectory() {
    const char* t = std::getenv("TMPDIR");
    std::string tmpl = std::string(t && *t ? t : "/tmp") + "/tavrik-test-XXXXXX";
    if (mkdtemp(tmpl.data()) && chdir(tmpl.c_str()) == 0) dir = tmpl;
  }
  ~InTempDirectory() {
    if (dir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
} inTempDirectory;

}  // namespace
