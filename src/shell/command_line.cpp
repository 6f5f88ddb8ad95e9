/*
 * Looks up start-up arguments without regard to letter case: CommandValue reads name=value pairs,
 * CommandFlag bare arguments.
 */
#include <cctype>

#include "shell/startup.h"

namespace tav::shell {
namespace {

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string CommandValue(const std::vector<std::string>& args, std::string_view name) {
  for (const std::string& a : args) {
    std::string_view s = a;
    // "/Ini=a=b" matches the name "ini" and gives "a=b": one leading slash goes, and the first "="
    // splits.
    if (!s.empty() && s[0] == '/') s.remove_prefix(1);
    size_t eq = s.find('=');
    if (eq != std::string_view::npos && sameLetters(s.substr(0, eq), name))
      return std::string(s.substr(eq + 1));
  }
  // A missing name and an empty value look the same to the caller.
  return "";
}

bool CommandFlag(const std::vector<std::string>& args, std::string_view flag) {
  // The whole argument must match, slash included.
  for (const std::string& a : args)
    if (sameLetters(a, flag)) return true;
  return false;
}

}  // namespace tav::shell
