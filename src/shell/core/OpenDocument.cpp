#include "platform/os/document.h"
#include "platform/text/types.h"
#include "shell/core/documents.h"

namespace tav::shell {

void OpenDocument(int32_t /*handle*/, std::string_view text) {
  // The desktop has no owner window to pass; the handle stays in the
  // signature because every caller hands over its own.
  Str<255> file;
  file = clipView(text);
  tav::os::openDocument(file.clip(), {}, tav::os::ShowMode::Normal);
}

}  // namespace tav::shell
