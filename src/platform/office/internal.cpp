/*
 * Turns text into what XML may carry and back, reads and writes zip packages through libzip, and
 * swaps a finished file into place of its target. A package goes from ZipIn as bytes to parseXml,
 * and a changed tree goes from toXml to ZipOut::addData, while untouched entries pass across by
 * addCopy. ZipOut writes nothing of its entries before close(). A caller begins a ReplacedFile,
 * writes to its temporary path, closes that, and only then commits; an object that goes earlier
 * takes its temporary file along.
 */
#include "platform/office/internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/os/paths.h"
#include "platform/text/strfun.h"

namespace tav::office::detail {

// ---- XML text ---------------------------------------------------------------

namespace {

// Length of the valid UTF-8 sequence at s[i] and its code point; 0 when the
// bytes there are not UTF-8 (overlong forms and surrogates included).
size_t decode(std::string_view s, size_t i, char32_t* cp) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  unsigned char c = b(0);
  size_t n;
  char32_t v;
  if (c < 0x80) {
    *cp = c;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    // 0xC0 and 0xC1 are not accepted as first bytes, since they could only start overlong forms.
    // The mask keeps the first byte's share of the code point.
    n = 2, v = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, v = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, v = c & 0x07;
  } else {
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end of a sequence cut short.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: C3 A9 starts with v = 3 and gives (3 << 6) | 0x29 = 0xE9.
    v = (v << 6) | (b(k) & 0x3F);
  }
  // E0 80 80 comes out as 0, an overlong form, and F4 90 80 80 as 0x110000, beyond Unicode; both
  // pass the byte tests above and are refused here.
  if ((n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF))) return 0;
  if (v >= 0xD800 && v <= 0xDFFF) return 0;
  *cp = v;
  return n;
}

// The characters XML 1.0 allows: of the control characters below 0x20 only tab, line feed and
// carriage return.
bool xmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether a spreadsheet character code, "_x", four hex digits and "_", starts at s[i]. Needs i <
// s.size(); the other six characters are checked to be there.
bool codeAt(std::string_view s, size_t i) {
  return s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && isHex(s[i + 2]) && isHex(s[i + 3]) &&
         isHex(s[i + 4]) && isHex(s[i + 5]) && s[i + 6] == '_';
}

}  // namespace

// Drops what is not UTF-8 or not allowed in XML, and keeps the rest byte for byte.
std::string xmlClean(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    size_t n = decode(s, i, &cp);
    if (n == 0) {
      // Skips one byte only, so that a valid character right after a broken sequence is still
      // found: "a", FF, "b" gives "ab".
      ++i;
      continue;
    }
    if (xmlChar(cp)) out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

void appendEscaped(std::string& out, std::string_view s, bool spreadsheetString) {
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // A bare carriage return would be read back as a line feed, because XML parsers normalise
      // line ends.
      case '\r': out += "&#13;"; break;
      case '_':
        // Text that merely looks like a code gets its underscore written as a code itself:
        // "_x000D_" becomes "_x005F_x000D_", which reads back as the original seven characters.
        if (spreadsheetString && codeAt(s, i))
          out += "_x005F_";
        else
          out += c;
        break;
      default: out += c;
    }
  }
}

// The same protection without XML escaping. Apply it once: a second pass would escape the codes
// the first one put in.
std::string escapeSpreadsheetCodes(std::string_view clean) {
  std::string out;
  out.reserve(clean.size());
  for (size_t i = 0; i < clean.size(); ++i) {
    // Moves on by one character even after a match, so an underscore that ends one code and begins
    // the next is escaped too.
    if (codeAt(clean, i))
      out += "_x005F_";
    else
      out += clean[i];
  }
  return out;
}

bool parseXml(pugi::xml_document& doc, const std::string& text, std::string_view partName,
              std::string* error) {
  // load_buffer works on a copy, so the tree does not depend on `text` afterwards.
  pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_auto);
  if (r) return true;
  if (error)
    *error = "Invalid XML in " + std::string(partName) + " at byte " + std::to_string(r.offset) + ": " +
             r.description();
  return false;
}

namespace {
struct StringWriter : pugi::xml_writer {
  std::string* out;
  void write(const void* data, size_t size) override {
    out->append(static_cast<const char*>(data), size);
  }
};
}  // namespace

// Raw output adds no indentation, which could become part of the text. A declaration held in the
// tree is still written; only pugixml's default one is left out.
std::string toXml(const pugi::xml_node& doc) {
  std::string out;
  StringWriter w;
  w.out = &out;
  doc.print(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out;
}

// The prefix comes with its colon, "xmlns:w" giving "w:", ready to put before a local name. An
// empty string means the default namespace, unlike nullopt, which means the root does not declare
// the URI.
std::optional<std::string> prefixOf(const pugi::xml_node& root, const char* uri) {
  for (pugi::xml_attribute a : root.attributes()) {
    std::string_view n = a.name();
    if (std::strcmp(a.value(), uri) != 0) continue;
    if (n == "xmlns") return std::string();
    if (n.substr(0, 6) == "xmlns:") return std::string(n.substr(6)) + ":";
  }
  return std::nullopt;
}

bool sameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && tav::upper(a) == tav::upper(b);
}

// ---- packages ---------------------------------------------------------------

std::string resolvePart(std::string_view sourcePart, std::string_view target) {
  std::string path;
  // A leading '/' counts from the package root and is dropped, as entry names have none. Otherwise
  // the target is relative to the source's folder: "word/document.xml" with "header1.xml" gives
  // "word/header1.xml".
  if (!target.empty() && target[0] == '/') {
    path = std::string(target.substr(1));
  } else {
    size_t slash = sourcePart.rfind('/');
    path = (slash == std::string_view::npos ? std::string() : std::string(sourcePart.substr(0, slash + 1))) +
           std::string(target);
  }
  // Fold "." and ".." segments.
  std::vector<std::string> parts;
  std::stringstream ss(path);
  std::string seg;
  while (std::getline(ss, seg, '/')) {
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      // A ".." above the root is ignored.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(seg);
  }
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

// "word/document.xml" gives "word/_rels/document.xml.rels".
std::string relsPartOf(std::string_view part) {
  size_t slash = part.rfind('/');
  if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
  return std::string(part.substr(0, slash + 1)) + "_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

namespace {
std::string zipErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  // Copied before zip_error_fini, which may free the text.
  std::string s = zip_error_strerror(&e);
  zip_error_fini(&e);
  return s;
}
}  // namespace

ZipIn::~ZipIn() {
  if (z_) zip_discard(z_);
}

bool ZipIn::open(const std::string& path, std::string* error) {
  path_ = path;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    *error = message("Cannot read", path, "it is a directory");
    return false;
  }
  int code = 0;
  z_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!z_) {
    *error = message("Cannot read", path, zipErrorText(code));
    return false;
  }
  return true;
}

zip_int64_t ZipIn::count() const { return zip_get_num_entries(z_, 0); }

std::string ZipIn::name(zip_int64_t index) const {
  const char* n = zip_get_name(z_, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
  return n ? n : "";
}

zip_int64_t ZipIn::find(std::string_view name) const {
  // Negative when there is no such entry.
  return zip_name_locate(z_, std::string(name).c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
}

bool ZipIn::read(zip_int64_t index, std::string* out, std::string* error) const {
  out->clear();
  zip_file_t* f = zip_fopen_index(z_, static_cast<zip_uint64_t>(index), 0);
  if (!f) {
    *error = message("Cannot read", path_, std::string(name(index)) + ": " + zip_strerror(z_));
    return false;
  }
  char buf[65536];
  zip_int64_t n;
  while ((n = zip_fread(f, buf, sizeof buf)) > 0) out->append(buf, static_cast<size_t>(n));
  // zip_fread gives 0 at the end and a negative number on failure, so on false *out may hold the
  // part read until then.
  bool ok = n == 0;
  // The error text belongs to `f` and has to be taken before it is closed.
  if (!ok) *error = message("Cannot read", path_, name(index) + ": " + zip_file_strerror(f));
  zip_fclose(f);
  return ok;
}

ZipOut::~ZipOut() {
  if (z_) zip_discard(z_);
}

bool ZipOut::open(const std::string& path, int level, std::string* error) {
  path_ = path;
  level_ = level;
  int code = 0;
  // ZIP_TRUNCATE disregards what the file holds, such as the empty one ReplacedFile::begin makes.
  z_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!z_) {
    *error = message("Cannot write", path, zipErrorText(code));
    return false;
  }
  return true;
}

// Finishes an entry and records the first failure, which close() reports; callers may therefore
// add entries without checking each result.
bool ZipOut::added(zip_int64_t index, const std::string& name) {
  if (index < 0) {
    if (failure_.empty()) failure_ = name + ": " + zip_strerror(z_);
    return false;
  }
  auto i = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(z_, i, ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(level_)) < 0 ||
      (time_ != 0 && zip_file_set_mtime(z_, i, time_, 0) < 0)) {
    if (failure_.empty()) failure_ = name + ": " + zip_strerror(z_);
    return false;
  }
  return true;
}

bool ZipOut::addCopy(const ZipIn& in, zip_int64_t index, const std::string& name) {
  // Takes the whole entry (from 0, length -1). libzip reads it only in close(), so `in` has to
  // stay open until then.
  zip_source_t* s = zip_source_zip(z_, in.archive(), static_cast<zip_uint64_t>(index), 0, 0, -1);
  if (!s) {
    if (failure_.empty()) failure_ = name + ": " + zip_strerror(z_);
    return false;
  }
  return addSource(name, s);
}

bool ZipOut::addData(const std::string& name, std::string data) {
  // libzip neither copies nor frees this buffer, so the bytes must stay at their address until
  // close().
  keep_.push_back(std::move(data));
  zip_source_t* s = zip_source_buffer(z_, keep_.back().data(), keep_.back().size(), 0);
  if (!s) {
    if (failure_.empty()) failure_ = name + ": " + zip_strerror(z_);
    return false;
  }
  return addSource(name, s);
}

bool ZipOut::addSource(const std::string& name, zip_source_t* source) {
  zip_int64_t i = zip_file_add(z_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  // The archive owns the source only once it was added; after a failure it is still ours to free.
  if (i < 0) zip_source_free(source);
  return added(i, name);
}

bool ZipOut::close(std::string* error) {
  if (!failure_.empty()) {
    *error = message("Cannot write", path_, failure_);
    return false;
  }
  // Here the sources are read, compressed and written, so a failure to read a copied entry can
  // also surface at this point.
  if (zip_close(z_) < 0) {
    *error = message("Cannot write", path_, zip_strerror(z_));
    return false;  // the destructor discards it
  }
  z_ = nullptr;
  return true;
}

// ---- replacing a file -------------------------------------------------------

std::string message(std::string_view what, std::string_view path, std::string_view reason) {
  std::string m(what);
  m += ' ';
  m += path;
  if (!reason.empty()) {
    m += ": ";
    m += reason;
  }
  return m;
}

ReplacedFile::~ReplacedFile() {
  // After a commit the temporary name no longer exists as ours, hence the check of done_.
  if (!temp_.empty() && !done_) ::unlink(temp_.c_str());
}

bool ReplacedFile::begin(std::string_view target, std::string* error) {
  target_ = tav::os::nativePath(target);
  if (target_.empty() || target_.back() == '/') {
    *error = message("Cannot write", target_, "no file name");
    return false;
  }
  struct stat st;
  if (::stat(target_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    *error = message("Cannot write", target_, "it is a directory");
    return false;
  }
  size_t slash = target_.rfind('/');
  // The temporary file shares the target's directory, so that the rename in commit() stays within
  // one file system.
  std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The counter separates files begun in one process at the same clock reading; the process id
    // separates processes.
    unsigned long tag = static_cast<unsigned long>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ (counter++ * 2654435761u));
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%d.%06lx", static_cast<int>(::getpid()), tag & 0xFFFFFF);
    std::string path = dir + "." + base + suffix;
    // The mode 0666 under the umask is what a new target would get.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Remembered for commit(), which sets it again on whatever file then has this name.
      if (::fstat(fd, &st) == 0) mode_ = st.st_mode & 07777;
      ::close(fd);
      temp_ = path;
      held_ = std::make_unique<tav::os::WorkPath>(temp_);
      return true;
    }
    // Only a name already taken is worth another try.
    if (errno != EEXIST) break;
  }
  *error = message("Cannot write", target_, std::strerror(errno));
  return false;
}

bool ReplacedFile::commit(std::string* error) {
  // A writer may have replaced the file with one of its own making, with
  // permissions of its own.
  ::chmod(temp_.c_str(), mode_);
  int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (fd < 0 || ::fsync(fd) != 0) {
    *error = message("Cannot write", target_, std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  // Replaces an existing target in one step. On failure the target stays as it was and the
  // destructor removes the temporary file.
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    *error = message("Cannot write", target_, std::strerror(errno));
    return false;
  }
  done_ = true;
  held_.reset();
  return true;
}

}  // namespace tav::office::detail
