// Files in the older office formats (.xls, .doc), made and read through an
// office suite's converter run without a window ("soffice --headless
// --convert-to").
//
// The program writes only the newer formats itself. A workbook or letter
// wanted in an older format is written as today and then converted; a
// template of the older kind is converted into a newer file first. The
// converter runs with a profile of the program's own, never the user's, so
// an office suite the user has open does not take the job and leave it
// undone. Conversions run one at a time (they share that profile). Each
// works in a hidden directory of its own beside its target, because the
// converter names its output itself; it counts as done only when that
// output is there, and only then does the output replace the target. The
// converter's process (and whatever it started) is ended once it stands
// still past a time limit, or runs far past it.
// Nothing of the work is left behind, whatever the outcome.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os/work_paths.h"

namespace tav::office {

// The converter to run: `named` (a path, or a program name to look for on
// PATH) when not blank, else "soffice" or "libreoffice" on PATH. Empty when
// there is none; `*looked` then says what was looked for.
std::string findConverter(std::string_view named, std::string* looked);

struct Conversion {
  std::string program;  // as findConverter found it
  std::string profile;  // the profile directory (made when missing)
  // Ended once it has not been at work for this long (it waits on
  // something that never comes: neither runs nor waits its turn to, nor
  // uses processor time); working, however slowly a busy machine lets it,
  // it goes on, up to ten times this in all.
  std::chrono::milliseconds limit{std::chrono::minutes(2)};
};

enum class Converted {
  Done,      // the target holds the converted file
  Failed,    // no output (detail: the converter's last words or the error)
  TimedOut,  // ended: it stood still for the limit, or ran ten times it
};

struct ConvertResult {
  Converted outcome = Converted::Failed;
  std::string detail;
  bool stalled = false;  // TimedOut: it stood still (not: it ran too long)
};

// Converts `source` into `target` in `format` (the converter's name for it:
// "xls", "doc", "xlsx", "docx"). On Done the target was replaced by the
// converted file; otherwise the target is as it was. Paths (the program's
// too) may use '\' or '/' and be relative to the current directory. Blocks
// the calling thread until done or the limit.
ConvertResult convertFile(const Conversion& how, std::string_view source, std::string_view target,
                          std::string_view format);

// Whether the file is a zip package (a workbook or document of the newer
// kind); false for the older kinds, and for a file that cannot be read.
bool isZipPackage(std::string_view path);

// A hidden directory beside `file`, removed with everything in it when the
// object goes (or at the program's end, when its procedure never got
// there: os::removeWorkLeft).
class WorkDirectory {
 public:
  // nullptr with the reason in *error when it cannot be made.
  static std::unique_ptr<WorkDirectory> beside(std::string_view file, std::string* error);
  ~WorkDirectory();
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;
  const std::string& path() const { return path_; }

 private:
  explicit WorkDirectory(std::string path) : path_(std::move(path)), held_(path_) {}
  std::string path_;
  tav::os::WorkPath held_;
};

}  // namespace tav::office
