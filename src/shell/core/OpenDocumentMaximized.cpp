/*
 * Opens a document maximized with a given shell verb, after clipping both texts and cutting them
 * to fixed lengths.
 */
#include "platform/os/document.h"
#include "platform/text/types.h"
#include "shell/core/documents.h"

namespace tav::shell {

void OpenDocumentMaximized(int32_t /*handle*/, std::string_view verb, std::string_view file) {
  Str<19> operation;
  operation = clipView(verb);
  Str<255> path;
  path = clipView(file);
  tav::os::openDocument(path.clip(), operation.clip(), tav::os::ShowMode::Maximized);
}

}  // namespace tav::shell
