#include "dictionary/messages.h"
#include "platform/os/paths.h"
#include "platform/text/types.h"
#include "shell/directories.h"

namespace tav::shell {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

int EnsureDirectory(std::string_view directory) {
  using namespace tav::dict;
  // The working path, in code-page bytes so the cut counts characters.
  std::string cp(clipView(toCp1252(directory)));
  // One trailing separator goes; the root itself stays the root.
  if (cp.size() > 1 && isSeparator(cp.back())) cp.pop_back();
  if (cp.size() > 149) cp.resize(149);
  cp = std::string(clipView(cp));
  const std::string path = fromCp1252(cp);

  if (PathExists(path)) return 1;

  int answer = Messages().message("Advarsel",
                                  "Obs! Katalogen: " + path + " finnes ikke!" + " Skal den opprettes?",
                                  Icon::Exclamation, Button_Yes | Button_No, Button_Yes);
  if (answer == Button_No) return 0;

  if (tav::os::makeDirectory(path)) return 1;

  // Create the missing parents from the left. The walk starts after the
  // first separator, so a leading root or drive is never created.
  size_t first = 0;
  for (size_t i = 0; i < cp.size(); ++i)
    if (isSeparator(cp[i])) {
      first = i;
      break;
    }
  for (size_t i = first + 1; i < cp.size(); ++i) {
    if (!isSeparator(cp[i])) continue;
    const std::string parent = fromCp1252(std::string_view(cp).substr(0, i));
    if (PathExists(parent)) continue;
    if (!tav::os::makeDirectory(parent)) break;
  }
  if (PathExists(path)) return 1;
  return tav::os::makeDirectory(path) ? 1 : 0;
}

}  // namespace tav::shell
