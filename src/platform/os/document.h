// Opening documents, web addresses and mail links with the desktop.
//
// The desktop picks the program associated with the target (a document's
// type, "http:", "mailto:") and starts it; nothing here waits for that
// program or reports what became of the request.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tav::os {

enum class ShowMode { Normal, Maximized };

struct DocumentRequest {
  std::string target;  // a path, a web address or a link
  std::string verb;    // "" for the target type's default action
  ShowMode show = ShowMode::Normal;
};

class DocumentService {
 public:
  virtual ~DocumentService() = default;
  virtual void openDocument(const DocumentRequest& request) = 0;
  // Whether a program of the desktop would open the file `path` (its type
  // has one): a file nothing opens is better pointed out to the user.
  virtual bool canOpen(std::string_view path) = 0;
};

// The service in force: the desktop's unless a test installed another.
DocumentService& documentService();
// Installs `service` (not owned) for the whole program; nullptr restores the
// desktop's.
void setDocumentService(DocumentService* service);

// documentService().openDocument({target, verb, show}).
void openDocument(std::string_view target, std::string_view verb = {},
                  ShowMode show = ShowMode::Normal);

// Shows the directory `path` in the desktop's file manager (the request's
// verb is "explore"); nothing waits for it.
void openDirectory(std::string_view path);

// The argument vector the desktop service starts for `target`. The target is
// always one argument of its own, never text for a shell, so nothing in it
// is interpreted. A path gets '/' separators, and one that starts with '-'
// is prefixed with "./" so it cannot pass for an option.
std::vector<std::string> desktopOpenArgv(std::string_view target);

// Whether the desktop's opener is installed and the MIME database names an
// installed program for the type of `file` (by its name).
bool desktopHasProgramFor(std::string_view file);
// Whether `program` is an executable in a directory of PATH.
bool onPath(std::string_view program);

// Keeps the requests instead of opening anything. It opens every file unless
// told that nothing opens files of some endings.
class RecordingDocumentService : public DocumentService {
 public:
  void openDocument(const DocumentRequest& request) override;
  bool canOpen(std::string_view path) override;
  // Files whose names end so (".xlsx") have no program.
  void noProgramFor(std::string ending);
  std::vector<DocumentRequest> requests() const;
  void clear();

 private:
  mutable std::mutex m_;
  std::vector<DocumentRequest> requests_;
  std::vector<std::string> unopened_;
};

}  // namespace tav::os
