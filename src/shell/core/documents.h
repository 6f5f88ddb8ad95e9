// Documents, web addresses and mail links, handed to the desktop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tav::shell {

// Opens a document, a web address or a "mailto:" link with the program the
// desktop associates with it, in a normal window. `handle` names the calling
// window (the owner of anything the desktop shows); the text is clipped and
// cut at 255 characters. A mail link is never cut (a cut link loses
// recipients or ends inside an escape): one longer than kMailLinkLimit is
// not opened, and the user is told to send to fewer at a time. Reports
// nothing else.
void OpenDocument(int32_t handle, std::string_view text);

// A web address as the desktop opens it in the browser: one stored without
// a scheme ("www.firma.no") gets "http://" before it, since the desktop's
// opener takes a bare name for a file. Clipped; blank stays blank.
std::string WebLink(std::string_view address);

// The longest mail link the desktop's mail programs take whole.
inline constexpr size_t kMailLinkLimit = 2000;

// "mailto:" with the addresses (blank ones left out) joined by ",", and
// "?subject=" with the subject when it is not blank. Addresses and subject
// are percent-encoded in UTF-8 (all but letters, digits, "-._~" and an
// address's "@"), so no character of a name can cut the link short.
std::string MailLink(const std::vector<std::string>& addresses, std::string_view subject = {});

// Opens `file` with the shell verb `verb` (cut at 19 characters; every
// caller passes "Open") in a maximized window. Reports nothing.
void OpenDocumentMaximized(int32_t handle, std::string_view verb, std::string_view file);

// A file an export has written: opened maximized with the desktop's program
// for its type; when the desktop has none, the user is told where the file
// lies ("Fila er lagret som|<path>|...").
void OpenWrittenFile(std::string_view file);

// The clipped text with every blank replaced by "%20", cut at 200
// characters. Nothing else is encoded.
std::string EncodeBlanks(std::string_view text);

}  // namespace tav::shell
