/*
 * Thin wrappers over POSIX and std::filesystem path calls that turn backslashes into slashes first
 * and report failure through the return value.
 */
#include "platform/os/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tav::os {

std::string nativePath(std::string_view path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

bool pathExists(std::string_view path) {
  if (path.empty()) return false;
  return ::access(nativePath(path).c_str(), F_OK) == 0;
}

bool makeDirectory(std::string_view path) {
  if (path.empty()) return false;
  // The process's umask narrows 0777.
  return ::mkdir(nativePath(path).c_str(), 0777) == 0;
}

std::string currentDirectory() {
  std::error_code ec;
  // getcwd gives the full physical path, the long form of the directory.
  auto cwd = std::filesystem::current_path(ec);
  // "." still works as a relative path when the real one cannot be read.
  if (ec) return ".";
  std::string s = cwd.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string tempDirectory() {
  const char* env = std::getenv("TMPDIR");
  std::string dir = (env && *env) ? nativePath(env) : std::string("/tmp");
  // An empty TMPDIR has already become /tmp, so back() has a character to read.
  if (dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace tav::os
