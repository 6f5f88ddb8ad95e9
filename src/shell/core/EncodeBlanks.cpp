#include "platform/text/types.h"
#include "shell/core/documents.h"

namespace tav::shell {

std::string EncodeBlanks(std::string_view text) {
  constexpr size_t kWidth = 200;
  // Work in the code page, so the cut counts characters as a STRING does.
  std::string cp = toCp1252(text);
  std::string_view in = clipView(cp);
  std::string out;
  out.reserve(kWidth);
  for (char c : in) {
    if (out.size() >= kWidth) break;
    if (c == ' ')
      out += "%20";
    else
      out += c;
  }
  if (out.size() > kWidth) out.resize(kWidth);
  return fromCp1252(out);
}

}  // namespace tav::shell
