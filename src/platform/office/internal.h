// What the workbook and document writers share: XML text, OPC packages read
// with libzip, and files that replace their target only when complete.
// Not part of the library's interface.
#pragma once

#include <zip.h>

#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "platform/os/work_paths.h"

namespace tav::office::detail {

// ---- XML text ---------------------------------------------------------------

// `s` without what XML 1.0 cannot carry: control characters other than TAB,
// LF and CR, U+FFFE and U+FFFF, surrogates, and bytes that are not UTF-8.
std::string xmlClean(std::string_view s);

// Appends clean text escaped for element content or an attribute value
// ('"' escaped too). CR is written as a character reference, since a parser
// would otherwise turn it into LF. With `spreadsheetString`, an underscore
// that starts a "_xHHHH_" sequence is escaped itself, so the spreadsheet
// reads the text as written and not as an encoded character.
void appendEscaped(std::string& out, std::string_view clean, bool spreadsheetString = false);

// `clean` with each underscore that starts a "_xHHHH_" sequence written as
// "_x005F_": a spreadsheet reads such a sequence as an encoded character.
std::string escapeSpreadsheetCodes(std::string_view clean);

// Parsing keeps whitespace-only text (a run holding one blank, a string of
// blanks) and the XML declaration.
inline constexpr unsigned kParseFlags =
    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration;
bool parseXml(pugi::xml_document& doc, const std::string& text, std::string_view partName,
              std::string* error);
// The document as written, without indentation and without a declaration
// it did not have.
std::string toXml(const pugi::xml_node& doc);

// "" when `uri` is the root element's default namespace, "p:" when it is
// bound to prefix p there; nullopt when the root does not declare it.
std::optional<std::string> prefixOf(const pugi::xml_node& root, const char* uri);

// Letters compared without case (ASCII and Latin-1 letters alike).
bool sameNoCase(std::string_view a, std::string_view b);

// ---- packages ---------------------------------------------------------------

// The part a relationship target names, resolved against the directory of
// the part that holds the relationship ("xl/" for "xl/workbook.xml"), as a
// zip entry name (no leading '/').
std::string resolvePart(std::string_view sourcePart, std::string_view target);
// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml"; "_rels/.rels" for "".
std::string relsPartOf(std::string_view part);

// A package opened for reading only, so a read-only template is accepted.
class ZipIn {
 public:
  ZipIn() = default;
  ZipIn(const ZipIn&) = delete;
  ZipIn& operator=(const ZipIn&) = delete;
  ~ZipIn();

  bool open(const std::string& path, std::string* error);
  zip_t* archive() const { return z_; }
  zip_int64_t count() const;
  std::string name(zip_int64_t index) const;
  // The entry's index, letter case ignored as package part names are; -1.
  zip_int64_t find(std::string_view name) const;
  // The entry's data; false with a message when it cannot be read.
  bool read(zip_int64_t index, std::string* out, std::string* error) const;

 private:
  zip_t* z_ = nullptr;
  std::string path_;
};

// A new package written at `path` (which the caller replaces its target
// with). Entries are deflated at `level`; the data added is kept until close.
class ZipOut {
 public:
  ZipOut() = default;
  ZipOut(const ZipOut&) = delete;
  ZipOut& operator=(const ZipOut&) = delete;
  ~ZipOut();

  bool open(const std::string& path, int level, std::string* error);
  // With a time set, every entry carries it (identical input, identical file).
  void setTime(std::time_t t) { time_ = t; }
  bool addCopy(const ZipIn& in, zip_int64_t index, const std::string& name);
  bool addData(const std::string& name, std::string data);
  // Takes `source` over, also on failure.
  bool addSource(const std::string& name, zip_source_t* source);
  zip_t* archive() const { return z_; }
  // Writes the archive; false with a message (the first failure of any add).
  bool close(std::string* error);

 private:
  bool added(zip_int64_t index, const std::string& name);
  zip_t* z_ = nullptr;
  int level_ = 6;
  std::time_t time_ = 0;
  std::string path_;
  std::string failure_;
  std::deque<std::string> keep_;
};

// ---- replacing a file -------------------------------------------------------

// A file written beside its target and renamed over it when complete: the
// target keeps its old contents until commit, and nothing is left behind
// when the writer fails (the temporary file goes with this object unless
// committed). The temporary name starts with '.' and the target's name.
class ReplacedFile {
 public:
  ReplacedFile() = default;
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;
  ~ReplacedFile();

  // Creates the temporary file (empty). False with a message when the target
  // is a directory or its directory takes no new file.
  bool begin(std::string_view target, std::string* error);
  const std::string& tempPath() const { return temp_; }
  const std::string& target() const { return target_; }
  // Flushes the temporary file to disk, gives it the permissions a new file
  // gets, and renames it over the target.
  bool commit(std::string* error);

 private:
  std::string target_;
  std::string temp_;
  std::unique_ptr<tav::os::WorkPath> held_;  // the temporary file, till it is the target or gone
  unsigned mode_ = 0644;
  bool done_ = false;
};

// "<what> <path>: <reason>", the form of every message of this library.
std::string message(std::string_view what, std::string_view path, std::string_view reason);

}  // namespace tav::office::detail
