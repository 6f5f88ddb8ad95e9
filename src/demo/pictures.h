// The demo projects' pictures.
#pragma once

#include <string>

namespace tav::demo {

// Writes a small drawing of a building to `path` (a bitmap); `variant` varies
// its colours and storeys. False when the file cannot be written.
bool WriteProjectPicture(const std::string& path, int variant);

}  // namespace tav::demo
