#include "dictionary/messages.h"
#include "platform/os/document.h"
#include "platform/text/strfun.h"
#include "platform/text/types.h"
#include "shell/core/documents.h"

namespace tav::shell {

void OpenDocument(int32_t /*handle*/, std::string_view text) {
  // The desktop has no owner window to pass; the handle stays in the
  // signature because every caller hands over its own.
  const std::string_view clipped = clipView(text);
  if (upper(sub(clipped, 1, 7)) == "MAILTO:") {
    if (charCount(clipped) > kMailLinkLimit) {
      tav::dict::Messages().message(
          "Advarsel!", "E-postlenken er for lang (over 2000 tegn). Send til færre mottakere om gangen.",
          tav::dict::Icon::Exclamation, tav::dict::Button_Ok, tav::dict::Button_Ok);
      return;
    }
    tav::os::openDocument(clipped, {}, tav::os::ShowMode::Normal);
    return;
  }
  Str<255> file;
  file = clipped;
  tav::os::openDocument(file.clip(), {}, tav::os::ShowMode::Normal);
}

}  // namespace tav::shell
