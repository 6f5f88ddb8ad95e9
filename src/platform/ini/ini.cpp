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

// A file as lines, each with the line end it had (one or more '\r' and a
// '\n', or nothing for a last line without one), so a rewrite puts back
// every byte it did not change.
struct Line {
  std::string text;  // Windows-1252, without its line end
  std::string eol;
};
struct IniText {
  std::vector<Line> lines;
  std::string eol = "\r\n";  // for new lines: the code page's, or the file's own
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

  bool first = true;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find('\n', pos);
    Line l;
    if (end == std::string::npos) {
      l.text = data.substr(pos);
      pos = data.size();
    } else {
      size_t textEnd = end;
      while (textEnd > pos && data[textEnd - 1] == '\r') --textEnd;
      l.text = data.substr(pos, textEnd - pos);
      l.eol = data.substr(textEnd, end + 1 - textEnd);
      pos = end + 1;
      if (first) out.eol = l.eol.size() > 1 ? "\r\n" : "\n";
      first = false;
    }
    out.lines.push_back(std::move(l));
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
  bool ok = true;
  for (const auto& l : text.lines) {
    ok = ok && std::fwrite(l.text.data(), 1, l.text.size(), f) == l.text.size();
    ok = ok && std::fwrite(l.eol.data(), 1, l.eol.size(), f) == l.eol.size();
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

// Whether a name survives the trip to the code page and back. Two names
// that differ only in characters the code page lacks would be written as
// one and overwrite each other's value.
bool inCodePage(std::string_view utf8) { return fromCp1252(toCp1252(utf8)) == utf8; }

// A section and key that read back as themselves; Windows-1252 in `sec`, `k`.
bool validName(std::string_view section, std::string_view key, std::string& sec, std::string& k) {
  const std::string_view secT = trim(section), keyT = trim(key);
  // A name that would not read back as the same section or key is refused:
  // writing it would damage the file's structure.
  if (secT.empty() || keyT.empty() || hasLineBreak(section) || hasLineBreak(key) ||
      secT.find(']') != std::string_view::npos || keyT.find('=') != std::string_view::npos ||
      keyT.front() == '[' || keyT.front() == ';' || !inCodePage(secT) || !inCodePage(keyT))
    return false;
  sec = toCp1252(secT);
  k = toCp1252(keyT);
  return true;
}

// Sets the key in the lines (Windows-1252 throughout).
void setKey(IniText& text, const std::string& sec, const std::string& k, std::string v) {
  for (auto& c : v)
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  auto& lines = text.lines;
  auto newLine = [&](std::string t) { return Line{std::move(t), text.eol}; };
  // A line that gets a line after it needs a line end of its own.
  auto endLine = [&](size_t at) {
    if (at < lines.size() && lines[at].eol.empty()) lines[at].eol = text.eol;
  };
  size_t i = 0;
  std::string_view name, lk, lv;
  while (i < lines.size() && !(sectionOf(lines[i].text, name) && sameName(name, sec))) ++i;
  if (i == lines.size()) {
    if (!lines.empty()) endLine(lines.size() - 1);
    lines.push_back(newLine("[" + sec + "]"));
    lines.push_back(newLine(k + "=" + v));
    return;
  }
  // Within the section: replace the key's line, or add the key after the
  // section's last non-blank line so blank lines before the next section
  // stay where they are.
  size_t last = i;
  for (size_t j = i + 1; j < lines.size(); ++j) {
    if (sectionOf(lines[j].text, name)) break;
    if (keyOf(lines[j].text, lk, lv) && sameName(lk, k)) {
      lines[j].text = std::string(lk) + "=" + v;
      return;
    }
    if (!trim(lines[j].text).empty()) last = j;
  }
  endLine(last);
  lines.insert(lines.begin() + static_cast<long>(last) + 1, newLine(k + "=" + v));
}

}  // namespace

std::string GetIni(std::string_view section, std::string_view key,
                   std::string_view def, std::string_view path) {
  // A name outside the code page cannot be in the file.
  if (!inCodePage(trim(section)) || !inCodePage(trim(key))) return std::string(def);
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
  for (const auto& l : text.lines) {
    const std::string& line = l.text;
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

bool PutIni(std::string_view section, std::string_view key, std::string_view value,
            std::string_view path) {
  const IniKey one{std::string(section), std::string(key), std::string(value)};
  return PutIniKeys(std::span<const IniKey>(&one, 1), path);
}

bool PutIniKeys(std::span<const IniKey> keys, std::string_view path) {
  const std::string file = normalisePath(path);
  if (file.empty()) return false;
  struct Named {
    std::string sec, k, v;
  };
  std::vector<Named> named;
  named.reserve(keys.size());
  for (const IniKey& e : keys) {
    Named n;
    if (!validName(e.section, e.key, n.sec, n.k)) return false;
    n.v = toCp1252(e.value);
    named.push_back(std::move(n));
  }

  std::lock_guard<std::mutex> g(gIniLock);
  IniText text;
  load(file, text);  // a missing file is an empty one
  for (const Named& n : named) setKey(text, n.sec, n.k, n.v);
  return store(file, text);
}

}  // namespace tav::ini
