// Whether the desktop has a program for a file: the freedesktop MIME
// database (the glob patterns of shared-mime-info) gives the file's type,
// and the applications' caches and association lists name the programs
// that take it. Read as the desktop's opener reads them, so a "no" here
// means the opener would find nothing either.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/document.h"
#include "platform/os/paths.h"

namespace tav::os {
namespace {

std::vector<std::string> splitDirs(const char* value, const char* fallback) {
  std::string v = value && *value ? value : fallback;
  std::vector<std::string> out;
  std::stringstream ss(v);
  for (std::string d; std::getline(ss, d, ':');)
    if (!d.empty()) out.push_back(d);
  return out;
}

std::string home() {
  const char* h = std::getenv("HOME");
  return h ? h : "";
}

// Data directories, the user's first.
std::vector<std::string> dataDirs() {
  const char* dh = std::getenv("XDG_DATA_HOME");
  std::vector<std::string> out{dh && *dh ? std::string(dh) : home() + "/.local/share"};
  for (auto& d : splitDirs(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share")) out.push_back(d);
  return out;
}

std::vector<std::string> configDirs() {
  const char* ch = std::getenv("XDG_CONFIG_HOME");
  std::vector<std::string> out{ch && *ch ? std::string(ch) : home() + "/.config"};
  for (auto& d : splitDirs(std::getenv("XDG_CONFIG_DIRS"), "/etc/xdg")) out.push_back(d);
  return out;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The type of a file name by the "*.ext" patterns of globs2 ("weight:type:glob"),
// the heaviest and longest match winning; "" when none matches.
std::string typeOf(const std::string& path) {
  const std::string name = lower(path.substr(path.find_last_of('/') + 1));
  std::string best;
  int bestWeight = -1;
  size_t bestLength = 0;
  for (const std::string& d : dataDirs()) {
    std::ifstream in(d + "/mime/globs2");
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      const size_t a = line.find(':'), b = line.find(':', a + 1);
      if (a == std::string::npos || b == std::string::npos) continue;
      std::string glob = line.substr(b + 1);
      glob = glob.substr(0, glob.find(':'));
      if (glob.size() < 2 || glob[0] != '*' || glob.find_first_of("*?[", 1) != std::string::npos) continue;
      const std::string tail = lower(glob.substr(1));
      if (name.size() < tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) continue;
      const int weight = std::atoi(line.c_str());
      if (weight > bestWeight || (weight == bestWeight && tail.size() > bestLength)) {
        best = line.substr(a + 1, b - a - 1);
        bestWeight = weight;
        bestLength = tail.size();
      }
    }
  }
  return best;
}

// The programs a "type=a.desktop;b.desktop;" line of the sections `sections`
// of an INI-like file names for `type`.
void programsFor(const std::string& file, const std::string& type, const std::vector<std::string>& sections,
                 std::vector<std::string>& out) {
  std::ifstream in(file);
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '[') {
      inSection = std::find(sections.begin(), sections.end(), line.substr(0, line.find(']') + 1)) != sections.end();
      continue;
    }
    if (!inSection || line.compare(0, type.size() + 1, type + "=") != 0) continue;
    std::stringstream ss(line.substr(type.size() + 1));
    for (std::string p; std::getline(ss, p, ';');)
      if (!p.empty()) out.push_back(p);
  }
}

bool programExists(const std::string& desktopFile) {
  for (const std::string& d : dataDirs())
    if (pathExists(d + "/applications/" + desktopFile)) return true;
  return false;
}

}  // namespace

bool desktopHasProgramFor(std::string_view file) {
  const std::string type = typeOf(std::string(file));
  if (type.empty()) return false;
  std::vector<std::string> programs;
  const std::vector<std::string> lists = {"[Default Applications]", "[Added Associations]"};
  for (const std::string& d : configDirs()) programsFor(d + "/mimeapps.list", type, lists, programs);
  for (const std::string& d : dataDirs()) {
    programsFor(d + "/applications/mimeapps.list", type, lists, programs);
    programsFor(d + "/applications/mimeinfo.cache", type, {"[MIME Cache]"}, programs);
  }
  return std::any_of(programs.begin(), programs.end(), programExists);
}

bool onPath(std::string_view program) {
  for (const std::string& d : splitDirs(std::getenv("PATH"), "/usr/bin:/bin"))
    if (::access((d + "/" + std::string(program)).c_str(), X_OK) == 0) return true;
  return false;
}

}  // namespace tav::os
