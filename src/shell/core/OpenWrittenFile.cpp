#include "dictionary/messages.h"
#include "platform/os/document.h"
#include "platform/text/types.h"
#include "shell/core/documents.h"

namespace tav::shell {

void OpenWrittenFile(std::string_view file) {
  const std::string path(clipView(file));
  if (tav::os::documentService().canOpen(path)) {
    OpenDocumentMaximized(0, "Open", path);
    return;
  }
  // Nothing would show the file: without a word the export would seem to
  // have done nothing at all.
  tav::dict::Messages().message("Informasjon",
                                "Fila er lagret som|" + path + "|Det finnes ikke noe program her som kan åpne den.",
                                tav::dict::Icon::Information, tav::dict::Button_Ok, tav::dict::Button_Ok);
}

}  // namespace tav::shell
