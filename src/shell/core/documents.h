// Documents, web addresses and mail links, handed to the desktop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tav::shell {

// Opens a document, a web address or a "mailto:" link with the program the
// desktop associates with it, in a normal window. `handle` names the calling
// window (the owner of anything the desktop shows); the text is clipped and
// cut at 255 characters. Reports nothing.
void OpenDocument(int32_t handle, std::string_view text);

// Opens `file` with the shell verb `verb` (cut at 19 characters; every
// caller passes "Open") in a maximized window. Reports nothing.
void OpenDocumentMaximized(int32_t handle, std::string_view verb, std::string_view file);

// The clipped text with every blank replaced by "%20", cut at 200
// characters. Nothing else is encoded.
std::string EncodeBlanks(std::string_view text);

}  // namespace tav::shell
