/*
 * Sends lines of text to the lp spooler, or to a printer installed in its place. One atomic
 * pointer selects the target on each textPrinter() call. The spooler's job runs through
 * programService(), so a service installed there receives print jobs as well.
 */
#include "platform/os/print_text.h"

#include <atomic>

#include "platform/os/printer.h"
#include "platform/os/program.h"

namespace tav::os {
namespace {

class SpoolerPrinter : public TextPrinter {
 public:
  bool printText(const TextPrintJob& job, std::string& error) override {
    ProgramRequest r;
    r.argv = spoolerArgv(currentPrinterName(), job.title);
    // The last line gets its newline too: lines "a" and "b" are sent as "a\nb\n".
    for (const std::string& l : job.lines) r.input += l + "\n";
    // The spooler's exit status says whether it took the job.
    r.waitForExit = true;
    return programService().start(r, error);
  }
};

SpoolerPrinter spooler;
std::atomic<TextPrinter*> installed{nullptr};

}  // namespace

std::vector<std::string> spoolerArgv(const std::string& printer, const std::string& title) {
  std::vector<std::string> args{"lp"};
  // Without -d, lp chooses its own default destination.
  if (!printer.empty()) args.insert(args.end(), {"-d", printer});
  if (!title.empty()) args.insert(args.end(), {"-t", title});
  return args;
}

TextPrinter& textPrinter() {
  TextPrinter* p = installed.load();
  return p ? *p : spooler;
}

void setTextPrinter(TextPrinter* printer) { installed.store(printer); }

bool RecordingTextPrinter::printText(const TextPrintJob& job, std::string& /*error*/) {
  std::lock_guard<std::mutex> g(m_);
  jobs_.push_back(job);
  return true;
}

std::vector<TextPrintJob> RecordingTextPrinter::jobs() const {
  std::lock_guard<std::mutex> g(m_);
  return jobs_;
}

}  // namespace tav::os
