// The runtime's string and number functions, on UTF-8 text.
//
// Positions and lengths count characters, not bytes: every character of the
// code page is one position, as it is in a field. A byte that is not valid
// UTF-8 counts as one character of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tav {

// Trailing blanks removed (CLIP).
std::string clip(std::string_view s);
// Upper-cased, Latin-1 letters too (UPPER).
std::string upper(std::string_view s);

// Number of characters.
size_t charCount(std::string_view s);

// `len` characters from position `start` (1-based) (SUB). A negative start
// counts from the end (-1 is the last character); start 0 is taken as 1.
// Whatever lies outside the text is left out, so the result may be shorter.
std::string sub(std::string_view s, long start, long len = -1);

// Where `needle` occurs in `haystack` (INSTRING), looking at the positions
// start, start + step, start + 2*step ... (1-based). The result is the step
// number of the match counted from position 1, (position - 1) / step + 1,
// which for step 1 is the position itself; 0 when not found, for an empty
// needle, and for a step below 1.
long instring(std::string_view needle, std::string_view haystack, long step = 1, long start = 1);

// Left-justified (LEFT): leading blanks moved to the end, cut or padded to
// `width` characters; width -1 keeps the text's own length.
std::string left(std::string_view s, long width = -1);
// Right-justified (RIGHT): trailing blanks moved to the front.
std::string right(std::string_view s, long width = -1);

// Whether the text, blanks around it ignored, is a plain number: an optional
// sign, digits, and at most one decimal point with digits on one side of it
// at least (NUMERIC). Blank text is not numeric.
bool isNumeric(std::string_view s);
// The number a plain-number text holds; 0 for anything not numeric.
double deformat(std::string_view s);

// A number written as text the way the runtime writes a REAL into a string:
// up to 15 significant digits, no exponent, no trailing zeros, no point for
// a whole number (2.5 -> "2.5", 3.0 -> "3", -0.25 -> "-0.25").
std::string numberText(double v);

// ROUND(v, step): v rounded to a whole multiple of step, halves away from
// zero, decimally (ROUND(2.675, 0.01) is 2.68). A step of 0 or below, or a
// value that is not finite, returns v unchanged.
double roundTo(double v, double step);

}  // namespace tav
