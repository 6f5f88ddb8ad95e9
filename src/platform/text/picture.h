// Display pictures: how a value is shown in a field, a list cell or a text,
// and how typed text is read back.
//
// A picture is parsed once and can be reused: Picture p("@n-9`4B");
// p.format(v); p.parse(text). The leading '@' is optional and letters may be
// either case ("@N4" is "@n4").
//
// Numbers, @n[~prefix~][sign][fill]size[grouping][separator places][~suffix~][B]
//   sign       '-': a leading minus sign for negative values. A picture
//              without it still shows the minus (a value is never shown as
//              its opposite), but does not accept a typed negative value.
//   fill       '_': leading blanks and no thousands grouping unless the
//              grouping character is given; '0': leading zeros, no grouping
//              unless given. Without a fill: leading blanks, with grouping.
//   size       total characters of the number: sign, digits, separators.
//              Without a size the number takes the room it needs.
//   grouping   '.' right after the size when no digit follows it: a point
//              between thousands. '_' there: a blank between thousands.
//   places     '.' or '`' followed by digits: that many decimals after a
//              decimal point ('.') or a decimal comma ('`').
//   defaults   the thousands separator is a comma, or a point when the
//              decimal separator is a comma (and then a typed point that
//              cannot be grouping, as in "12.5", is taken as the decimal).
//   ~text~     literal text before or after the number, outside the size.
//   B          blank (all spaces) when the value shows as zero.
//   A picture whose decimals (and their separator) exceed its size is not
//   ok().
//   Values round to the places, halves away from zero, decimally. A value
//   too wide for the size loses its grouping first; if it still does not
//   fit, the field shows '#' in every position.
//   Examples: "@n-15.B" -1234567 -> "     -1.234.567"; "@n-9`4B" 1.5 ->
//   "   1,5000"; "@n_4" 1234 -> "1234"; "@n7`2~ %~B" 25 -> "  25,00 %".
//
// Dates, @d[0]format[separator][B], value a day number (see date.h):
//   5 dd/mm/yy, 6 dd/mm/yyyy, 11 yymmdd. '0' pads the first part with a zero
//   instead of a blank. The separator is '/' unless given: '.', '-', or '_'
//   for a blank. Date 0 shows zeros ("00.00.00"), or blanks with B; a day
//   number outside the calendar shows '#'.
//   Typed dates: day, month and year in the format's order, separated by
//   any of . / - or blank or the picture's own separator, or as bare digits
//   in the format's layout (ddmmyy, ddmmyyyy, yymmdd). Day and month alone
//   take this year. A two-digit year lies in the century window from 80
//   years before to 19 years after this year (expandYear). Blank text, and
//   the zeros date 0 shows as, are date 0. A date the picture would show
//   as another one (a year outside the window under a two-digit year) is
//   refused.
//
// Times, @t[0]format[separator][B], value a time of day (see date.h):
//   1 hh:mm, 4 hh:mm:ss; '0' and the separator as for dates (':' unless
//   given). Typed times: hh:mm or hh:mm:ss, or bare digits hhmm / hhmmss,
//   separated as dates are. Zeros alone (" 0:00", how time 0 shows) are
//   time 0, not midnight; seconds under format 1, which drops them, are
//   refused.
//
// Text, @s[size]: the text cut or padded with blanks to `size` characters.
//
// Patterns, @p...p[B]: each '#' is one digit position, any other character
//   stands as written. A number fills the positions right-aligned with
//   leading zeros; a text gives its digits the same way ("0150" in
//   "@P####P" stays "0150"). Too many digits show '#' everywhere; with no
//   digit position ("@p p") the literal is shown whatever the value. B: blank
//   for 0 or blank text. Typed text must match the pattern or be just its
//   digits; it reads back as the pattern filled in, blank as no value.
//   Digits written into the pattern ("@P1#P") are literal, never value.
//
// A picture that does not follow these forms is not ok(); it formats a
// number as plain number text and a text as itself, and parses plain text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

class Picture {
 public:
  enum class Kind { Invalid, Number, Date, Time, Text, Pattern };

  explicit Picture(std::string_view picture);

  Kind kind() const { return kind_; }
  bool ok() const { return kind_ != Kind::Invalid; }
  const std::string& text() const { return text_; }
  // Characters of every formatted value; 0 when it varies (no size given).
  size_t width() const;

  // The value shown in the picture. For a text picture a number is written
  // as plain number text; for a number, date or time picture a text is first
  // read as a plain number (non-numeric text is 0).
  std::string format(double value) const;
  std::string format(std::string_view text) const;

  // Typed text read back. nullopt when the text does not fit the picture
  // (the field rejects it). Number: the value rounded to the places; date:
  // the day number; time: the time of day; pattern: the digits as a number;
  // text: the text as a number (plain numbers only).
  std::optional<double> parse(std::string_view text) const;
  // Typed text read back as text: the pattern filled in, the text cut to its
  // size, or for the other kinds the value shown again in the picture.
  std::optional<std::string> parseText(std::string_view text) const;

 private:
  bool parseNumber(std::string_view p);
  bool parseDateTime(std::string_view p, bool time);
  // `overflow`: the value did not fit the size and shows as '#'.
  std::string formatNumber(double v, bool* overflow = nullptr) const;
  std::string formatDate(int32_t d) const;
  std::string formatTime(int32_t t) const;
  std::string formatPattern(std::string digits, bool empty) const;
  std::optional<double> parseNumberText(std::string_view s) const;
  std::optional<double> parseDateText(std::string_view s) const;
  std::optional<double> parseTimeText(std::string_view s) const;
  std::optional<std::string> parsePatternText(std::string_view s) const;

  std::string text_;
  Kind kind_ = Kind::Invalid;
  bool blankZero_ = false;
  // numbers
  bool sign_ = false;
  char fill_ = 0;      // 0, '_' or '0'
  char group_ = 0;     // 0 (none) or the thousands separator
  char decimal_ = '.';
  int places_ = 0;
  int size_ = 0;       // 0: as wide as needed
  std::string prefix_, suffix_;
  // dates and times
  int format_ = 0;
  bool leadZero_ = false;
  char sep_ = '/';
  // patterns
  std::string pattern_;
  int positions_ = 0;
};

// `picture` parsed, kept per thread: lists and windows show their values
// through a few pictures over and over. Valid until the thread's next call.
const Picture& cachedPicture(std::string_view picture);

// One-shot helpers over Picture.
std::string formatPicture(std::string_view picture, double value);
std::string formatPicture(std::string_view picture, std::string_view text);
// The typed text's number; 0 when it does not fit the picture.
double parseNumber(std::string_view picture, std::string_view text);
// The typed text's day number; 0 when it is no valid date.
int32_t parseDate(std::string_view picture, std::string_view text);
// The typed text's time of day; 0 when it is no valid time.
int32_t parseTime(std::string_view picture, std::string_view text);

// A two-digit year (0..99) placed in the window [thisYear - 80, thisYear + 19].
int expandYear(int yy, int thisYear);

}  // namespace tav
