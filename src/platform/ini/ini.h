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
// Both functions are safe to call from any thread; every read and write of a
// settings file in this process is serialised.
#pragma once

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
// other line (other keys, sections, comments, blank lines) and their order.
// Creates the file and the section when missing (the directory must exist).
// A failure (unwritable file or directory, a key containing '=' or a line
// break, an empty key or section) leaves the file as it was and is not
// reported. Line breaks in `value` become blanks, so a value stays one line.
// The file is replaced as a whole, so a reader never sees it half written.
void PutIni(std::string_view section, std::string_view key,
            std::string_view value, std::string_view path);

}  // namespace tav::ini
