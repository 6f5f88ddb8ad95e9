// Directories that a user types or picks.
#pragma once

#include <string_view>

namespace tav::shell {

// 1 when `path` names an existing file or directory, else 0. Leading and
// trailing blanks do not count; only the first 149 characters are tested.
// Never fails.
int PathExists(std::string_view path);

// 1 when the directory exists at the end, else 0. When it is missing, asks
// "Obs! Katalogen: <dir> finnes ikke! Skal den opprettes?" and on Yes creates
// it with any missing parents. One trailing separator is ignored; only the
// first 149 characters are used. The caller's text is never changed.
int EnsureDirectory(std::string_view directory);

}  // namespace tav::shell
