// The demo's templates for workbooks and letters.
#pragma once

#include <string>

namespace tav::demo {

// Writes the workbook templates and the sample change-order letter into the
// program directory `program`, and registers the letter as a standard
// document of type "Endring". False with a message when a file cannot be
// written.
bool WriteOfficeFiles(const std::string& program, std::string& error);

}  // namespace tav::demo
