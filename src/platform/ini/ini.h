// Settings files in the private-profile format: "[Section]" lines and
// "Key=Value" lines below them.
//
// Sections and keys match without regard to letter case (Latin-1 letters
// too). Text is Windows-1252 on disk and UTF-8 here. A path may separate its
// parts with '\' or '/', and doubled separators are one separator, because
// callers build names as directory + "\Name.ini" from directories that may
// already end in a separator. A name without a directory is taken relative to
// the current directory.
//
// The functions are safe to call from any thread; every read and write of a
// settings file in this process is serialised.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tav::ini {

// The value of `key` in `section` of the file at `path`, with surrounding
// blanks removed. A missing file, section or key gives `def` (a key that is
// present with an empty value gives ""). The first matching section and the
// first matching key in it win. Never fails.
std::string GetIni(std::string_view section, std::string_view key,
                   std::string_view def, std::string_view path);

// Sets `key` in `section` of the file at `path` to `value`, keeping every
// other byte of the file as it was (other keys, sections, comments, blank
// lines, their order and their line ends). Creates the file and the section
// when missing (the directory must exist). Line breaks in `value` become
// blanks, so a value stays one line; characters the code page lacks become
// '?'. The file is replaced as a whole, so a reader never sees it half
// written. Returns false, the file left as it was, when the file or its
// directory cannot be written, or the section or key is refused: empty, a
// line break, ']' in the section, '=' in the key, a key starting with '['
// or ';', or a character outside Windows-1252 (two such names would be
// written as one).
bool PutIni(std::string_view section, std::string_view key,
            std::string_view value, std::string_view path);

struct IniKey {
  std::string section, key, value;
};
// Sets several keys, in order, in one replacement of the file: either all
// of them are written or, when one is refused or the file cannot be
// written, none. Returns whether they were written.
bool PutIniKeys(std::span<const IniKey> keys, std::string_view path);

}  // namespace tav::ini
