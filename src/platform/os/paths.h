// Files and directories as the system names them.
//
// The business code builds paths the way the data sets store them: a
// directory, a backslash and a name ("/srv/data\Budsjett.TPS"), sometimes with
// a doubled separator where a directory already ended in one. These functions
// accept '\' and '/' alike and hand the file system a path with '/'.
#pragma once

#include <string>
#include <string_view>

namespace tav::os {

// `path` with every '\' turned into '/'.
std::string nativePath(std::string_view path);

// True when `path` names an existing file or directory. Reads no
// permissions. An empty path never exists.
bool pathExists(std::string_view path);

// Creates the one directory `path` names (its parent must exist). False when
// it could not be created, also when it exists already.
bool makeDirectory(std::string_view path);

// The process's current directory, absolute, without a trailing separator
// (except for the root itself).
std::string currentDirectory();

// The user's directory for temporary files: $TMPDIR when set, else /tmp.
// It always ends in a separator, so callers may append a name directly.
std::string tempDirectory();

}  // namespace tav::os
