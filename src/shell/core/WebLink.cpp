#include "platform/text/strfun.h"
#include "platform/text/types.h"
#include "shell/core/documents.h"

namespace tav::shell {

std::string WebLink(std::string_view address) {
  const std::string a(clipView(address));
  if (a.empty()) return a;
  // An address that names its scheme ("https://", "mailto:") goes as it is.
  if (a.find("://") != std::string::npos || upper(sub(a, 1, 7)) == "MAILTO:") return a;
  return "http://" + a;
}

}  // namespace tav::shell
