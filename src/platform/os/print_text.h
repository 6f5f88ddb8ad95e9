// Plain text lines sent to the current printer.
//
// Until the print layer renders pages on the desktop's printers, a list of
// lines is handed to the system's print spooler (lp(1)) on the printer the
// platform currently prints on. Tests install a recording printer instead.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace tav::os {

struct TextPrintJob {
  std::string title;               // the spooler's job name
  std::string font;                // the fixed-pitch font the lines are laid out for
  std::vector<std::string> lines;  // UTF-8, one printed line each
};

class TextPrinter {
 public:
  virtual ~TextPrinter() = default;
  // True when the job was handed over; otherwise `error` says why.
  virtual bool printText(const TextPrintJob& job, std::string& error) = 0;
};

// The printer in force: the spooler's unless a test installed another.
TextPrinter& textPrinter();
// Installs `printer` (not owned) for the whole program; nullptr restores the
// spooler's.
void setTextPrinter(TextPrinter* printer);

// The argument vector given to the spooler: lp, the printer when one is
// known, the job's title. The text itself goes to lp's standard input, never
// through a shell.
std::vector<std::string> spoolerArgv(const std::string& printer, const std::string& title);

// Keeps the jobs instead of printing them.
class RecordingTextPrinter : public TextPrinter {
 public:
  bool printText(const TextPrintJob& job, std::string& error) override;
  std::vector<TextPrintJob> jobs() const;

 private:
  mutable std::mutex m_;
  std::vector<TextPrintJob> jobs_;
};

}  // namespace tav::os
