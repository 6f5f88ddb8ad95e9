#include <string>

#include "platform/text/types.h"
#include "shell/core/documents.h"

namespace tav::shell {
namespace {

// Every byte of the UTF-8 text escaped but the letters, digits and "-._~"
// (and `keep`), so that no "&", "?", "#", "%" or "," of a name or an address
// can end the part it is in.
std::string escape(std::string_view text, std::string_view keep = {}) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || keep.find(static_cast<char>(c)) != keep.npos;
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string MailLink(const std::vector<std::string>& addresses, std::string_view subject) {
  std::string link = "mailto:";
  bool first = true;
  for (const std::string& a : addresses) {
    std::string_view address = clipView(a);
    while (!address.empty() && address.front() == ' ') address.remove_prefix(1);
    if (address.empty()) continue;
    if (!first) link += ',';
    first = false;
    link += escape(address, "@");
  }
  const std::string_view s = clipView(subject);
  if (!s.empty()) link += "?subject=" + escape(s);
  return link;
}

}  // namespace tav::shell
