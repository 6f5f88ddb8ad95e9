// The print preview: a report's pages shown to the user, who prints them,
// saves them as PDF or closes the preview.
//
// preview() blocks the calling procedure thread until the user has closed
// the preview; the GUI thread and the windows of other threads go on. The
// program installs the Qt preview; tests install a RecordingPreview.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/print/page.h"
#include "platform/thread/thread.h"

namespace tav::print {

// What the user did before closing the preview. Printing ends the preview;
// saving as PDF leaves it open, so both can have happened.
struct PreviewResult {
  bool printed = false;  // sent to the job's printer
  std::string pdf;       // the last PDF file saved; "" none
};

class PreviewService {
 public:
  virtual ~PreviewService() = default;
  // Shows the pages (at least one) and returns when the preview has been
  // closed. "Skriv ut" prints on `job`. Called on a procedure thread.
  virtual PreviewResult preview(const Document& doc, const PrintJob& job) = 0;
};

// Shows `doc` with the installed service. A document without pages is not
// shown: the answer is "closed". Throws std::logic_error when no service is
// installed.
PreviewResult preview(const Document& doc, const PrintJob& job = {});

// Installs `service` (owned by the caller, alive until replaced) for the
// whole program; nullptr removes it.
void setPreviewService(PreviewService* service);
PreviewService* previewService();

// Keeps every document shown and answers from a script. Installs itself
// for its lifetime and puts the previous service back when it goes. Safe
// across threads.
class RecordingPreview final : public PreviewService {
 public:
  struct Shown {
    Document document;
    PrintJob job;
    PreviewResult answer;
  };

  RecordingPreview();
  ~RecordingPreview() override;
  RecordingPreview(const RecordingPreview&) = delete;
  RecordingPreview& operator=(const RecordingPreview&) = delete;

  // The next preview gets `r`; with the script empty a preview is closed
  // without printing.
  void answer(PreviewResult r);
  std::vector<Shown> shown() const;

  PreviewResult preview(const Document& doc, const PrintJob& job) override;

 private:
  mutable std::mutex m_;
  std::vector<PreviewResult> script_;
  std::vector<Shown> shown_;
  PreviewService* previous_;
};

// ---- for preview services that show the pages on another thread ----------

// A ticket for one preview; the asking thread waits on it in its mailbox,
// leaving its window events queued meanwhile.
uint64_t newTicket();
PreviewResult waitAnswer(uint64_t ticket);
// Posts the answer from any thread; false when the asking thread has ended.
bool answer(ThreadId thread, uint64_t ticket, PreviewResult result);

}  // namespace tav::print
