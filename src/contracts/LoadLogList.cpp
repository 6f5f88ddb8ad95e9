/*
 * Loads a log file into a vector of lines, a portion at each timer tick, behind a progress window
 * that the user can cancel. LoadLogList settles the name, the opening and the size before the
 * window appears, and then has progress.run call the reader until LogFile reports its end. LogFile
 * cuts the bytes into lines and counts those it consumes; that count gives both the tick's limit
 * and the percentage.
 */
#include <algorithm>
#include <cstdio>

#include "contracts/integrity_window.h"
#include "dictionary/warnings.h"
#include "platform/os/paths.h"
#include "platform/text/picture.h"
#include "platform/text/types.h"
#include "platform/ui/progress.h"

namespace tav::contracts {

namespace ui = tav::ui;

namespace {

// Bytes read in one timer tick, so the window stays responsive while a
// long log loads.
constexpr long kBytesPerTick = 20000;
constexpr size_t kLineWidth = 255;

class LogFile {
 public:
  explicit LogFile(const std::string& name) : f_(std::fopen(tav::os::nativePath(name).c_str(), "rb")) {}
  ~LogFile() {
    if (f_) std::fclose(f_);
  }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool ok() const { return f_ != nullptr; }
  // Leaves the file at its start, so it has to be called before the first line is read. A failure
  // gives a negative size.
  long size() {
    if (std::fseek(f_, 0, SEEK_END) != 0) return -1;
    const long n = std::ftell(f_);
    std::rewind(f_);
    return n;
  }
  long read() const { return read_; }
  bool atEnd() const { return end_; }

  // The next line without its CR LF; a longer line goes on in the next one.
  std::string line() {
    std::string s;
    bool ended = false;
    while (s.size() < kLineWidth) {
      const int c = get();
      if (c == EOF) break;
      if (c == '\n' || (c == '\r' && follows('\n'))) {
        ended = true;
        break;
      }
      s += static_cast<char>(c);
    }
    // A full line's own terminator is not a line of its own.
    if (!ended && s.size() == kLineWidth && !follows('\n') && follows('\r')) follows('\n');
    // Looked up after each line, so a closing line break adds no empty line: "a\n" gives one line.
    end_ = peek() == EOF;
    return fromCp1252(s);
  }

 private:
  int get() {
    const int c = std::fgetc(f_);
    if (c != EOF) ++read_;
    return c;
  }
  int peek() {
    const int c = std::fgetc(f_);
    // The character goes back uncounted, so read_ covers consumed bytes alone.
    if (c != EOF) std::ungetc(c, f_);
    return c;
  }
  // Takes the next character when it is `c`.
  bool follows(int c) {
    if (peek() != c) return false;
    get();
    return true;
  }

  std::FILE* f_;
  long read_ = 0;
  bool end_ = false;
};

}  // namespace

LogLoad LoadLogList(const std::string& fileName, std::vector<std::string>& lines) {
  lines.clear();
  if (clipView(fileName).empty()) return LogLoad::NoName;
  LogFile file(fileName);
  if (!file.ok()) return LogLoad::Unreadable;
  const long size = file.size();
  if (size < 0) return LogLoad::Unreadable;
  if (size == 0) return LogLoad::Empty;

  ui::ProgressWindow progress("Reading File");
  progress.text("LogFile").percentText("0% Completed");
  progress.confirmCancel([&] { return tav::dict::ShowWarningText(27, fileName) == tav::dict::Button_Ok; });
  const auto outcome = progress.run([&] {
    const long start = file.read();
    while (!file.atEnd() && file.read() - start < kBytesPerTick) lines.push_back(file.line());
    // Size cannot be zero here. With 50000 bytes, the first 20000 give 40; the cap holds if the
    // file grows meanwhile.
    const int now = static_cast<int>(std::min<long>(100, file.read() * 100 / size));
    if (now != progress.percent())
      progress.percent(now, formatPicture("@n3", now) + "% Completed (" + std::to_string(file.read()) + ") bytes");
    return !file.atEnd();
  });
  // After a stop, the lines read so far remain in the vector.
  const LogLoad result = outcome == ui::ProgressWindow::Outcome::Done ? LogLoad::Loaded : LogLoad::Stopped;
  return result;
}

}  // namespace tav::contracts
