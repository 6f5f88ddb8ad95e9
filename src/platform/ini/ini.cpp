#include "platform/ini/ini.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/text/types.h"

namespace tav::ini {
namespace {

// One lock for every settings file of the process: a put is a read, a change
// and a rewrite of the whole file, and two threads writing the same file must
// not lose each other's key.
std::mutex gIniLock;

// '\' and '/' both separate; a run of separators is one.
std::string normalisePath(std::string_view p) {
  std::string out;
  out.reserve(p.size());
  for (char c : p) {
    if (c == '\\') c = '/';
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\0'; }

std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Both sides are Windows-1252 and already trimmed.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upperCp1252(static_cast<unsigned char>(a[i])) !=
        upperCp1252(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Whether the line is a "[Name]" line; `name` is then its section.
bool sectionOf(std::string_view line, std::string_view& name) {
  std::string_view t = trim(line);
  if (t.empty() || t.front() != '[') return false;
  t.remove_prefix(1);
  size_t close = t.find(']');
  name = trim(close == std::string_view::npos ? t : t.substr(0, close));
  return true;
}

// The key and value of a "Key=Value" line. A line without '=' (a comment, a
// stray word) has no key.
bool keyOf(std::string_view line, std::string_view& key, std::string_view& value) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = trim(line.substr(0, eq));
  value = trim(line.substr(eq + 1));
  return true;
}

struct IniText {
  std::vector<std::string> lines;  // Windows-1252, without line ends
  bool crlf = true;                // a new file gets the code page's line ends
};

// Reads the whole file. False when it cannot be read (missing, a directory,
// no permission).
bool load(const std::string& path, IniText& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string data;
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) return false;

  size_t firstEnd = data.find('\n');
  out.crlf = firstEnd == std::string::npos || (firstEnd > 0 && data[firstEnd - 1] == '\r');
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    std::string_view line(data.data() + pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.lines.emplace_back(line);
    pos = end + 1;
  }
  return true;
}

// Writes the lines to a temporary file beside `path` and renames it over
// `path`, so the old file stays whole until the new one is complete.
bool store(const std::string& path, const IniText& text) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string target = path;
  if (fs::is_symlink(target, ec)) {
    fs::path real = fs::canonical(target, ec);
    if (ec) return false;
    target = real.string();
  }
  struct stat st{};
  bool exists = ::stat(target.c_str(), &st) == 0;
  // A file marked read-only stays as it is, for every user (root included).
  if (exists && (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 ||
                 ::access(target.c_str(), W_OK) != 0))
    return false;

  std::string tmp = target + ".~" + std::to_string(::getpid());
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  const char* eol = text.crlf ? "\r\n" : "\n";
  bool ok = true;
  for (const auto& l : text.lines) {
    ok = ok && std::fwrite(l.data(), 1, l.size(), f) == l.size();
    ok = ok && std::fputs(eol, f) >= 0;
  }
  ok = (std::fflush(f) == 0) && ok;
  ok = (::fsync(::fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (ok && exists) ::chmod(tmp.c_str(), st.st_mode & 07777);
  if (!ok || std::rename(tmp.c_str(), target.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool hasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::string GetIni(std::string_view section, std::string_view key,
                   std::string_view def, std::string_view path) {
  const std::string sec = toCp1252(trim(section));
  const std::string k = toCp1252(trim(key));
  const std::string file = normalisePath(path);
  if (file.empty()) return std::string(def);

  IniText text;
  {
    std::lock_guard<std::mutex> g(gIniLock);
    if (!load(file, text)) return std::string(def);
  }
  bool inSection = false;
  for (const auto& line : text.lines) {
    std::string_view name, lk, lv;
    if (sectionOf(line, name)) {
      // Only the first section of the name counts.
      if (inSection) break;
      inSection = sameName(name, sec);
    } else if (inSection && keyOf(line, lk, lv) && sameName(lk, k)) {
      return fromCp1252(lv);
    }
  }
  return std::string(def);
}

void PutIni(std::string_view section, std::string_view key,
            std::string_view value, std::string_view path) {
  const std::string_view secT = trim(section), keyT = trim(key);
  // A name that would not read back as the same section or key is refused:
  // writing it would damage the file's structure.
  if (secT.empty() || keyT.empty() || hasLineBreak(section) || hasLineBreak(key) ||
      secT.find(']') != std::string_view::npos || keyT.find('=') != std::string_view::npos ||
      keyT.front() == '[' || keyT.front() == ';')
    return;
  const std::string file = normalisePath(path);
  if (file.empty()) return;

  const std::string sec = toCp1252(secT);
  const std::string k = toCp1252(keyT);
  std::string v = toCp1252(value);
  for (auto& c : v)
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';

  std::lock_guard<std::mutex> g(gIniLock);
  IniText text;
  load(file, text);  // a missing file is an empty one

  auto& lines = text.lines;
  size_t i = 0;
  std::string_view name, lk, lv;
  while (i < lines.size() && !(sectionOf(lines[i], name) && sameName(name, sec))) ++i;
  if (i == lines.size()) {
    lines.push_back("[" + sec + "]");
    lines.push_back(k + "=" + v);
  } else {
    // Within the section: replace the key's line, or add the key after the
    // section's last non-blank line so blank lines before the next section
    // stay where they are.
    size_t last = i;
    bool replaced = false;
    for (size_t j = i + 1; j < lines.size(); ++j) {
      if (sectionOf(lines[j], name)) break;
      if (keyOf(lines[j], lk, lv) && sameName(lk, k)) {
        lines[j] = std::string(lk) + "=" + v;
        replaced = true;
        break;
      }
      if (!trim(lines[j]).empty()) last = j;
    }
    if (!replaced) lines.insert(lines.begin() + static_cast<long>(last) + 1, k + "=" + v);
  }
  store(file, text);
}

}  // namespace tav::ini
