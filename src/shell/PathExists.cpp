#include "platform/os/paths.h"
#include "platform/text/types.h"
#include "shell/directories.h"

namespace tav::shell {

int PathExists(std::string_view path) {
  std::string cp = toCp1252(path);
  size_t first = cp.find_first_not_of(' ');
  std::string_view p = first == std::string::npos ? std::string_view() : std::string_view(cp).substr(first);
  if (p.size() > 149) p = p.substr(0, 149);
  // A field's padding is no part of a name.
  p = clipView(p);
  return tav::os::pathExists(fromCp1252(p)) ? 1 : 0;
}

}  // namespace tav::shell
