// Workbooks and letters in the older formats (.xls, .doc): the office
// suite's converter that the settings name, and what the user is told when
// it is missing or fails.
#pragma once

#include <string>
#include <string_view>

#include "platform/office/converter.h"

namespace tav::reports {

// The name ends in `ending` (".xls"), letter case ignored, trailing blanks
// not counted.
bool EndsIn(std::string_view name, std::string_view ending);

// The converter the setting `program` names (blank: found on the path),
// with the program's own profile in the user's temporary directory. False
// with what was looked for in *looked.
bool FindConverter(std::string_view program, office::Conversion& how, std::string* looked);

// What a failed conversion of `file` comes to, for a message.
std::string ConversionFailure(const office::Conversion& how, const office::ConvertResult& result,
                              std::string_view file);
// Converts `source` into `target` in `format` ("xls") under the wait
// cursor, the converter taking its time; the calling thread's windows take
// no input meanwhile. False with why not, naming `file` (the one the user
// knows of), in *why.
bool ConvertWaiting(const office::Conversion& how, std::string_view source, std::string_view target,
                    std::string_view format, std::string_view file, std::string* why);
// The converter `looked` for is not there.
std::string ConverterMissing(std::string_view looked);

// The message lines that say how the settings avoid the converter: for a
// workbook, for a letter in the older format, for a template of the older
// kind.
std::string WorkbookSettingsHint();
std::string LetterSettingsHint(bool template_);

}  // namespace tav::reports
