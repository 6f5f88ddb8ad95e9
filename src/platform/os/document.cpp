/*
 * Sends requests to open something through one replaceable service. The free functions build a
 * DocumentRequest and pass it to documentService(), which is the installed service or else the
 * desktop's. The desktop's service starts xdg-open on the target, while the recording one keeps
 * the requests in a list guarded by a mutex.
 */
#include "platform/os/document.h"

#include <atomic>
#include <cctype>

#include "platform/os/paths.h"
#include "platform/os/program.h"

namespace tav::os {
namespace {

// "scheme:" of a URL. A single letter before the colon is a drive ("C:"),
// not a scheme.
bool hasUrlScheme(std::string_view s) {
  size_t colon = s.find(':');
  // Below 2 covers a leading colon as well as a drive; "mailto:x" has its colon at 6 and goes on
  // to the character checks.
  if (colon == std::string_view::npos || colon < 2) return false;
  if (!std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

class DesktopDocumentService : public DocumentService {
 public:
  void openDocument(const DocumentRequest& request) override {
    // What became of it is the desktop's to show; the request reports nothing.
    if (!request.target.empty()) startProgram(desktopOpenArgv(request.target));
  }
  bool canOpen(std::string_view path) override {
    return onPath(desktopOpenArgv(std::string(path)).front()) && desktopHasProgramFor(path);
  }
};

DesktopDocumentService desktop;
std::atomic<DocumentService*> installed{nullptr};

}  // namespace

std::vector<std::string> desktopOpenArgv(std::string_view target) {
  std::string t(target);
  if (!hasUrlScheme(t)) {
    // Only paths are converted; a URL is passed on as it came. The '-' test looks at the converted
    // path: "-a.pdf" becomes "./-a.pdf".
    t = nativePath(t);
    if (!t.empty() && t[0] == '-') t = "./" + t;
  }
  return {"xdg-open", t};
}

DocumentService& documentService() {
  // Loaded once, so a change from another thread can't put a null between the test and the use.
  // The installed object must outlive its callers.
  DocumentService* s = installed.load();
  return s ? *s : desktop;
}

void setDocumentService(DocumentService* service) { installed.store(service); }

void openDocument(std::string_view target, std::string_view verb, ShowMode show) {
  documentService().openDocument({std::string(target), std::string(verb), show});
}

void openDirectory(std::string_view path) {
  documentService().openDocument({std::string(path), "explore", ShowMode::Normal});
}

void RecordingDocumentService::openDocument(const DocumentRequest& request) {
  std::lock_guard<std::mutex> g(m_);
  requests_.push_back(request);
}

bool RecordingDocumentService::canOpen(std::string_view path) {
  std::lock_guard<std::mutex> g(m_);
  // The endings are compared byte by byte: ".xlsx" matches "a.xlsx" but not "a.XLSX". The size
  // test comes first because substr would throw on a path shorter than the ending.
  for (const std::string& e : unopened_)
    if (path.size() >= e.size() && path.substr(path.size() - e.size()) == e) return false;
  return true;
}

void RecordingDocumentService::noProgramFor(std::string ending) {
  std::lock_guard<std::mutex> g(m_);
  unopened_.push_back(std::move(ending));
}

// Returns a copy made under the lock, so the caller can read it while other threads go on
// recording.
std::vector<DocumentRequest> RecordingDocumentService::requests() const {
  std::lock_guard<std::mutex> g(m_);
  return requests_;
}

// Forgets the requests only; endings given to noProgramFor stay in force.
void RecordingDocumentService::clear() {
  std::lock_guard<std::mutex> g(m_);
  requests_.clear();
}

}  // namespace tav::os
