/*
 * Turns numbers, dates, times and text into the form a display picture asks for, and reads typed
 * text back. The constructor parses the picture string once into fields; format and parse then
 * branch on the kind found there and leave the object unchanged. Numbers are rounded through
 * toDecimal in both directions, so a stored value matches what is shown. Parsing refuses a value
 * its picture could not show: typed numbers are run through formatNumber as a trial, and dates and
 * times have their own checks. The helpers at the end wrap this for callers holding just a picture
 * string, two of them through a per-thread cache.
 */
#include "platform/text/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/text/date.h"
#include "platform/text/decimal.h"
#include "platform/text/strfun.h"

namespace tav {
namespace {

// A plain range test: bytes of non-ASCII text may be negative as char, which std::isdigit does not
// accept, and here they simply count as no digit.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Trailing NUL characters go along with the blanks; at the front only blanks are dropped. The
// result is a view into the caller's text and must not outlive it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

std::string spaces(size_t n) { return std::string(n, ' '); }

// "1234567" grouped by threes with `sep`: "1.234.567".
std::string groupDigits(const std::string& whole, char sep) {
  if (!sep) return whole;
  std::string r;
  const size_t n = whole.size();
  for (size_t i = 0; i < n; ++i) {
    // The count runs from the right end: with 7 digits a separator falls before index 1 (6 left)
    // and index 4 (3 left). The i > 0 test keeps "123456" from starting with one.
    if (i > 0 && (n - i) % 3 == 0) r += sep;
    r += whole[i];
  }
  return r;
}

std::string twoDigits(int v, char lead) {
  std::string r = std::to_string(v);
  if (r.size() < 2) r.insert(r.begin(), lead);
  return r;
}

// Reads "~text~" at p[i]; advances i past it.
bool readLiteral(std::string_view p, size_t& i, std::string& out) {
  // A missing literal is no error: `out` and i stay as they were. Only an opening '~' without its
  // partner fails.
  if (i >= p.size() || p[i] != '~') return true;
  const size_t end = p.find('~', i + 1);
  if (end == std::string_view::npos) return false;
  out = std::string(p.substr(i + 1, end - i - 1));
  i = end + 1;
  return true;
}

// Splits trimmed text into runs of digits, each pair separated by one
// character of `seps` (blanks around it allowed) or by blanks alone.
// Empty result: anything else was in the text.
std::vector<std::string> digitGroups(std::string_view s, std::string_view seps) {
  std::vector<std::string> g;
  size_t i = 0;
  while (true) {
    const size_t at = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    // No digits where a group must start. This catches empty text, a leading separator, two
    // separators in a row and a trailing one, as in "1/2/".
    if (i == at) return {};
    g.emplace_back(s.substr(at, i - at));
    if (i == s.size()) return g;
    const size_t blanksAt = i;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i < s.size() && seps.find(s[i]) != std::string_view::npos) {
      ++i;
      while (i < s.size() && s[i] == ' ') ++i;
    } else if (i == blanksAt) {
      // A foreign character straight after the digits. If blanks came first, the loop goes on and
      // the check for digits at its top rejects the character instead.
      return {};
    }
  }
}

// Whether every group holds only zeros: the picture's own image of date or
// time 0 (" 0/00/00", " 0:00"), which reads back as 0.
bool allZero(const std::vector<std::string>& groups) {
  for (const auto& g : groups)
    if (g.find_first_not_of('0') != std::string::npos) return false;
  // An empty list means the text was malformed, so it must not pass for zero.
  return !groups.empty();
}

}  // namespace

int expandYear(int yy, int thisYear) {
  const int base = thisYear - 80;
  // Takes the century of the window's first year, then moves up 100 if that lands before the
  // window. With thisYear 2025 the base is 1945: 45 gives 1945, while 44 gives 1944, below the
  // base, and so 2044. The double remainder keeps the century offset in 0..99 even for a negative
  // base.
  int y = base - ((base % 100) + 100) % 100 + yy;
  if (y < base) y += 100;
  return y;
}

// ---- parsing the picture ----------------------------------------------------

Picture::Picture(std::string_view picture) : text_(picture) {
  // kind_ is set only after the whole picture has parsed. A failed parse may leave some fields
  // filled, but the Invalid branches of the other methods do not read them.
  std::string_view p = picture;
  if (!p.empty() && p[0] == '@') p.remove_prefix(1);
  if (p.empty()) return;
  const char k = lower(p[0]);
  bool good = false;
  if (k == 'n') {
    good = parseNumber(p.substr(1));
    if (good) kind_ = Kind::Number;
  } else if (k == 'd' || k == 't') {
    good = parseDateTime(p.substr(1), k == 't');
    if (good) kind_ = k == 't' ? Kind::Time : Kind::Date;
  } else if (k == 's') {
    std::string_view r = p.substr(1);
    good = std::all_of(r.begin(), r.end(), isDigit) && r.size() <= 5;
    if (good) {
      size_ = r.empty() ? 0 : std::atoi(std::string(r).c_str());
      kind_ = Kind::Text;
    }
  } else if (k == 'p') {
    // The pattern runs to the last 'p'; a 'B' may follow it.
    std::string_view r = p.substr(1);
    size_t close = std::string_view::npos;
    // Searching from the end lets the pattern itself contain the letter p.
    for (size_t i = r.size(); i-- > 0;)
      if (lower(r[i]) == 'p') {
        close = i;
        break;
      }
    if (close != std::string_view::npos) {
      const std::string_view tail = r.substr(close + 1);
      if (tail.empty() || (tail.size() == 1 && lower(tail[0]) == 'b')) {
        blankZero_ = !tail.empty();
        pattern_ = std::string(r.substr(0, close));
        // formatPattern relies on this being exactly the number of '#' in pattern_.
        positions_ = static_cast<int>(std::count(pattern_.begin(), pattern_.end(), '#'));
        kind_ = Kind::Pattern;
        good = true;
      }
    }
  }
  if (!good) kind_ = Kind::Invalid;
}

bool Picture::parseNumber(std::string_view p) {
  size_t i = 0;
  if (!readLiteral(p, i, prefix_)) return false;
  if (i < p.size() && p[i] == '-') sign_ = true, ++i;
  if (i < p.size() && (p[i] == '_' || p[i] == '0')) fill_ = p[i++];
  const size_t sizeAt = i;
  while (i < p.size() && isDigit(p[i])) ++i;
  if (i - sizeAt > 3) return false;
  size_ = i > sizeAt ? std::atoi(std::string(p.substr(sizeAt, i - sizeAt)).c_str()) : 0;
  // A digit after the mark tells decimals from grouping: in "15." the point groups thousands, in
  // "15.2" it starts two decimals. In "15_.2" both parts are present.
  const auto digitAt = [&](size_t j) { return j < p.size() && isDigit(p[j]); };
  if (i < p.size() && (p[i] == '.' || p[i] == '_') && !digitAt(i + 1)) {
    group_ = p[i] == '.' ? '.' : ' ';
    ++i;
  }
  if (i < p.size() && (p[i] == '.' || p[i] == '`') && digitAt(i + 1)) {
    decimal_ = p[i] == '.' ? '.' : ',';
    ++i;
    const size_t at = i;
    while (digitAt(i)) ++i;
    if (i - at > 2) return false;
    places_ = std::atoi(std::string(p.substr(at, i - at)).c_str());
    // 15 is the most decimals toDecimal accepts.
    if (places_ > 15) return false;
  }
  if (!readLiteral(p, i, suffix_)) return false;
  if (i < p.size() && lower(p[i]) == 'b') blankZero_ = true, ++i;
  if (i != p.size()) return false;
  // With one character in both roles, shown text could not be read back unambiguously.
  if (places_ > 0 && group_ == decimal_) return false;
  // The decimals and their separator must fit in the size, or no value
  // could ever be shown.
  if (size_ && places_ > 0 && places_ >= size_) return false;
  if (!group_ && !fill_) group_ = decimal_ == ',' && places_ > 0 ? '.' : ',';
  return true;
}

bool Picture::parseDateTime(std::string_view p, bool time) {
  size_t i = 0;
  // The zero is a flag only when another digit follows: "05" is format 5 with a leading zero, and
  // "011" is format 11.
  if (i + 1 < p.size() && p[i] == '0' && isDigit(p[i + 1])) leadZero_ = true, ++i;
  const size_t at = i;
  while (i < p.size() && isDigit(p[i])) ++i;
  if (i == at || i - at > 2) return false;
  format_ = std::atoi(std::string(p.substr(at, i - at)).c_str());
  if (time ? (format_ != 1 && format_ != 4) : (format_ != 5 && format_ != 6 && format_ != 11))
    return false;
  sep_ = time ? ':' : '/';
  if (i < p.size() && (p[i] == '.' || p[i] == '-' || p[i] == '_' || p[i] == '/' || p[i] == ':'))
    sep_ = p[i] == '_' ? ' ' : p[i], ++i;
  if (i < p.size() && lower(p[i]) == 'b') blankZero_ = true, ++i;
  return i == p.size();
}

size_t Picture::width() const {
  switch (kind_) {
    case Kind::Number:
      // Without a size this is 0, so a blanked zero then comes out as an empty string.
      return size_ ? size_ + charCount(prefix_) + charCount(suffix_) : 0;
    case Kind::Date:
      return format_ == 5 ? 8 : format_ == 6 ? 10 : 6;
    case Kind::Time:
      return format_ == 1 ? 5 : 8;
    case Kind::Text:
      return size_;
    case Kind::Pattern:
      return charCount(pattern_);
    default:
      return 0;
  }
}

// ---- formatting -------------------------------------------------------------

std::string Picture::format(double value) const {
  switch (kind_) {
    case Kind::Number:
      return formatNumber(value);
    case Kind::Date:
    case Kind::Time: {
      // Day numbers and times are whole; a fraction is dropped, not rounded.
      const double t = value > 4e9 ? 4e9 : value < -4e9 ? -4e9 : value;
      // The clamp keeps the cast to long long defined. 4e9 then wraps to a negative int32_t and
      // NaN becomes -1, both of which show as '#'. For times, -4e9 wraps to 294967296, far past
      // the upper limit of 8640000, with the same result.
      const auto n = static_cast<int32_t>(std::isfinite(t) ? static_cast<long long>(t) : -1);
      return kind_ == Kind::Date ? formatDate(n) : formatTime(n);
    }
    case Kind::Text:
      return format(std::string_view(numberText(value)));
    case Kind::Pattern: {
      // A pattern has no place for a sign. One nine more than there are positions makes
      // formatPattern overflow on purpose; nines are used because zeros could be stripped or
      // blanked.
      if (value < 0) return formatPattern(std::string(positions_ + 1, '9'), false);  // shows '#'
      const Decimal d = toDecimal(value, 0);
      return formatPattern(d.whole, d.zero());
    }
    default:
      return numberText(value);
  }
}

std::string Picture::format(std::string_view text) const {
  switch (kind_) {
    case Kind::Text: {
      if (!size_) return std::string(text);
      std::string r = sub(text, 1, size_);
      // The subtraction is unsigned, so it depends on sub having left at most size_ characters.
      return r + spaces(size_ - charCount(r));
    }
    case Kind::Pattern: {
      const std::string_view t = trim(text);
      // Text already in the pattern's form must be returned before digits are collected, or
      // literal digits would count as value. For "@p1#p", "15" is kept; collecting would find two
      // digits for one position and show '#'.
      if (t.size() == pattern_.size() && parsePatternText(t)) return std::string(t);
      std::string digits;
      // Characters that occur in the pattern are skipped wherever they stand: "1-5" in "@p##-##p"
      // gives the digits "15" and shows "00-15".
      for (char c : t) {
        if (isDigit(c))
          digits += c;
        else if (pattern_.find(c) == std::string::npos || c == '#')
          return formatPattern(std::string(positions_ + 1, '9'), false);  // not showable: '#'
      }
      return formatPattern(digits, t.empty());
    }
    case Kind::Invalid:
      return std::string(text);
    default:
      return format(deformat(text));
  }
}

std::string Picture::formatNumber(double v, bool* overflow) const {
  if (overflow) *overflow = false;
  const Decimal d = toDecimal(v, places_);
  // Tested after rounding, so 0.004 with two places is blank too.
  if (blankZero_ && d.zero()) return spaces(width());
  const std::string frac = places_ ? std::string(1, decimal_) + d.fraction : "";
  const std::string sign = d.negative ? "-" : "";
  std::string num;
  // The first pass groups, the second does not. In "@n7.2", 1234.5 is too wide as "1,234.50" (8)
  // but fits as "1234.50" (7); 12345.5 needs 8 even ungrouped and shows "#######".
  for (const bool grouped : {true, false}) {
    const std::string core = groupDigits(d.whole, grouped ? group_ : 0) + frac;
    const size_t len = sign.size() + core.size();
    if (!size_) {
      num = sign + core;
      break;
    }
    if (len <= static_cast<size_t>(size_)) {
      // Zeros go between sign and digits, blanks before the sign: -12 in "@n-05" is "-0012", in
      // "@n-5" it is "  -12".
      num = fill_ == '0' ? sign + std::string(size_ - len, '0') + core : spaces(size_ - len) + sign + core;
      break;
    }
    if (!group_) break;  // nothing more to drop
  }
  // The digits before the point are never empty, so an empty num can only mean that nothing
  // fitted.
  if (num.empty()) {
    num = std::string(size_, '#');
    if (overflow) *overflow = true;
  }
  return prefix_ + num + suffix_;
}

std::string Picture::formatDate(int32_t d) const {
  if (d == 0 && blankZero_) return spaces(width());
  if (d < 0 || d > kLastDay) return std::string(width(), '#');
  const int day = Day(d), month = Month(d), year = Year(d);  // all 0 for date 0
  // The zero year is spelled out as "0000" because to_string would give a single digit and break
  // the fixed width.
  const std::string yy = format_ == 6 ? (d ? std::to_string(year) : "0000") : twoDigits(year % 100, '0');
  if (format_ == 11) return yy + twoDigits(month, '0') + twoDigits(day, '0');
  return twoDigits(day, leadZero_ ? '0' : ' ') + sep_ + twoDigits(month, '0') + sep_ + yy;
}

std::string Picture::formatTime(int32_t t) const {
  if (t == 0 && blankZero_) return spaces(width());
  if (t < 0 || t > 8640000) return std::string(width(), '#');
  // A time of day is hundredths of a second since midnight plus one, which leaves 0 free for "no
  // time". 4500001 becomes 4500000, 45000 seconds, 12:30:00. The upper limit 8640000 is the last
  // hundredth of the day, and parts not shown are cut, not rounded.
  const int cs = t ? t - 1 : 0;
  const int secs = cs / 100;
  std::string r = twoDigits(secs / 3600, leadZero_ ? '0' : ' ') + sep_ + twoDigits(secs / 60 % 60, '0');
  if (format_ == 4) r += sep_ + twoDigits(secs % 60, '0');
  return r;
}

std::string Picture::formatPattern(std::string digits, bool empty) const {
  // Comes before the blank test, so a picture that is all literal shows even for zero with 'B'.
  if (positions_ == 0) return pattern_;
  if (blankZero_ && (empty || digits.find_first_not_of('0') == std::string::npos))
    return spaces(width());
  while (digits.size() > static_cast<size_t>(positions_) && digits[0] == '0') digits.erase(0, 1);
  // Leading zeros have been dropped only as far as needed to fit: in four positions "00150"
  // becomes "0150", and what is still too long cannot be shown.
  if (digits.size() > static_cast<size_t>(positions_)) return std::string(width(), '#');
  digits.insert(0, positions_ - digits.size(), '0');
  std::string r = pattern_;
  size_t k = 0;
  // digits now holds exactly positions_ characters, one for each '#', so k stays in range.
  for (char& c : r)
    if (c == '#') c = digits[k++];
  return r;
}

// ---- parsing typed text -------------------------------------------------------

std::optional<double> Picture::parse(std::string_view text) const {
  switch (kind_) {
    case Kind::Number:
      return parseNumberText(text);
    case Kind::Date:
      return parseDateText(text);
    case Kind::Time:
      return parseTimeText(text);
    case Kind::Pattern: {
      const auto s = parsePatternText(text);
      if (!s) return std::nullopt;
      // Only the digit positions carry the value; a digit written into the
      // pattern is part of its literal.
      std::string digits;
      // Blank input comes back as an empty string, skips this loop and yields 0. For "@p1#p", "15"
      // yields 5.
      if (s->size() == pattern_.size())
        for (size_t i = 0; i < s->size(); ++i)
          if (pattern_[i] == '#') digits += (*s)[i];
      return digits.empty() ? 0.0 : std::strtod(digits.c_str(), nullptr);
    }
    default:
      if (trim(text).empty()) return 0.0;
      if (!isNumeric(text)) return std::nullopt;
      return deformat(text);
  }
}

std::optional<std::string> Picture::parseText(std::string_view text) const {
  switch (kind_) {
    case Kind::Text:
      return size_ ? sub(text, 1, size_) : std::string(text);
    case Kind::Pattern:
      return parsePatternText(text);
    case Kind::Invalid:
      return std::string(text);
    default: {
      const auto v = parse(text);
      if (!v) return std::nullopt;
      // Formatting the parsed value again normalises the text: "1.2.2024" under "@d6" comes back
      // as " 1/02/2024".
      return format(*v);
    }
  }
}

std::optional<double> Picture::parseNumberText(std::string_view text) const {
  std::string_view s = trim(text);
  if (s.empty()) return 0.0;
  const std::string_view pre = trim(prefix_), suf = trim(suffix_);
  // Prefix and suffix are optional in typed text and compared without their outer blanks, so "25%"
  // fits a suffix of " %".
  if (!pre.empty() && s.starts_with(pre)) s = trim(s.substr(pre.size()));
  if (!suf.empty() && s.ends_with(suf)) s = trim(s.substr(0, s.size() - suf.size()));
  bool neg = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    neg = s.front() == '-';
    s = trim(s.substr(1));
  } else if (!s.empty() && s.back() == '-') {
    neg = true;
    s = trim(s.substr(0, s.size() - 1));
  }
  if (s.empty() || (neg && !sign_)) return std::nullopt;

  // The typed separators: the picture's, or the defaults it implies.
  const char defGroup = (places_ > 0 && decimal_ == ',') ? '.' : ',';
  // A picture that shows no grouping still accepts typed separators, using the default character.
  const char group = group_ ? group_ : defGroup;
  const char dec = places_ > 0 ? decimal_ : (group == '.' ? ',' : '.');
  size_t decAt = s.find(dec);
  if (decAt != std::string_view::npos && s.find(dec, decAt + 1) != std::string_view::npos)
    return std::nullopt;
  if (decAt == std::string_view::npos && group != ' ') {
    // One separator that cannot be grouping ("12.5" where '.' groups) is the
    // decimal separator the user meant.
    const size_t g = s.find(group);
    // Three characters after the separator make it grouping: where '.' groups, "1.234" is 1234,
    // but "12.5" leaves one and is read as 12.5.
    if (g != std::string_view::npos && s.find(group, g + 1) == std::string_view::npos &&
        s.size() - g - 1 != 3)
      decAt = g;
  }
  std::string digits;
  // Rebuilds the number with '.' as its decimal point, whatever was typed. Without a decimal
  // separator decAt is npos, so i < decAt always holds; with one, grouping characters and blanks
  // after it are refused.
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (isDigit(c))
      digits += c;
    else if (i == decAt)
      digits += '.';
    else if (i < decAt && (c == group || c == ' '))
      continue;
    else
      return std::nullopt;
  }
  // Refuses a lone separator, which strtod would turn into 0.
  if (digits.find_first_of("0123456789") == std::string::npos) return std::nullopt;
  double v = std::strtod(digits.c_str(), nullptr);
  // Rounds exactly as formatNumber does, so 2.675 under two places is stored as 2.68, the value
  // shown.
  const Decimal d = toDecimal(neg ? -v : v, places_);
  v = std::strtod((d.whole + "." + d.fraction).c_str(), nullptr);
  if (d.negative) v = -v;
  // A value the field cannot show is refused rather than stored unseen.
  bool overflow = false;
  // A trial run whose text is thrown away; only the overflow flag matters. 12345 under "@n4" is
  // refused here.
  formatNumber(v, &overflow);
  if (overflow) return std::nullopt;
  return v;
}

std::optional<double> Picture::parseDateText(std::string_view text) const {
  const std::string_view s = trim(text);
  if (s.empty()) return 0.0;
  // The separators anyone types, and the one this picture shows.
  std::string seps = "./-";
  // A blank need not be listed, since digitGroups already accepts blanks between groups.
  if (sep_ != ' ') seps += sep_;
  const auto g = digitGroups(s, seps);
  // Comes before the length checks, so even a single "0" is date 0.
  if (allZero(g)) return 0.0;
  const bool ymd = format_ == 11;
  const int thisYear = Year(Today());
  std::string ds, ms, ys;
  if (g.size() == 1) {
    const std::string& a = g[0];
    if (a.size() != 6 && a.size() != 8) return std::nullopt;
    // Month and day take four digits and the year gets the rest, two or four.
    const size_t yl = a.size() - 4;
    if (ymd)
      ys = a.substr(0, yl), ms = a.substr(yl, 2), ds = a.substr(yl + 2, 2);
    else
      ds = a.substr(0, 2), ms = a.substr(2, 2), ys = a.substr(4);
  } else if (g.size() == 2 && !ymd) {
    ds = g[0], ms = g[1], ys = std::to_string(thisYear);
  } else if (g.size() == 3) {
    if (ymd)
      ys = g[0], ms = g[1], ds = g[2];
    else
      ds = g[0], ms = g[1], ys = g[2];
  } else {
    // Reached when digitGroups rejected the text, with more than three groups, or with two under
    // format 11, where day and month alone are not accepted.
    return std::nullopt;
  }
  if (ds.size() > 2 || ms.size() > 2 || (ys.size() != 1 && ys.size() != 2 && ys.size() != 4))
    return std::nullopt;
  int year = std::atoi(ys.c_str());
  if (ys.size() <= 2) year = expandYear(year, thisYear);
  const int month = std::atoi(ms.c_str()), day = std::atoi(ds.c_str());
  if (!ValidDate(month, day, year)) return std::nullopt;
  // A picture that shows two digits of the year would show another date
  // than the one typed: refused rather than stored unseen.
  if (format_ != 6 && expandYear(year % 100, thisYear) != year) return std::nullopt;
  // In 2025, a typed 1930 under format 5 does not get here: it would show as 30, which expandYear
  // places in 2030.
  return Date(month, day, year);
}

std::optional<double> Picture::parseTimeText(std::string_view text) const {
  const std::string_view s = trim(text);
  if (s.empty()) return 0.0;
  std::string seps = ":.";
  if (sep_ != ' ') seps += sep_;
  const auto g = digitGroups(s, seps);
  if (allZero(g)) return 0.0;
  std::vector<int> parts;
  // One or two digits alone are an hour, so "9" is 9:00; longer runs are split into pairs, "0930"
  // into 9 and 30.
  if (g.size() == 1 && g[0].size() > 2) {
    const std::string& a = g[0];
    if (a.size() != 4 && a.size() != 6) return std::nullopt;
    for (size_t i = 0; i < a.size(); i += 2) parts.push_back(std::atoi(a.substr(i, 2).c_str()));
  } else {
    if (g.empty() || g.size() > 3) return std::nullopt;
    for (const auto& x : g) {
      if (x.size() > 2) return std::nullopt;
      parts.push_back(std::atoi(x.c_str()));
    }
  }
  // Minutes and seconds that were not typed become 0.
  parts.resize(3, 0);
  // Seconds the picture does not show would be stored unseen.
  if (format_ == 1 && parts[2] != 0) return std::nullopt;
  const int32_t t = TimeOf(parts[0], parts[1], parts[2]);
  // 0 here means the parts form no time of day; typed zeros have already returned above.
  if (!t) return std::nullopt;
  return t;
}

std::optional<std::string> Picture::parsePatternText(std::string_view text) const {
  std::string_view s = text;
  // Text that already has the pattern's length is left untrimmed, so blanks at the pattern's own
  // ends can still match.
  if (s.size() != pattern_.size()) s = trim(text);
  // Blank is no value, as a picture with 'B' shows it.
  if (positions_ > 0 && trim(text).empty()) return std::string();
  if (s.size() == pattern_.size()) {
    bool match = true;
    for (size_t i = 0; i < s.size() && match; ++i)
      match = pattern_[i] == '#' ? isDigit(s[i]) : s[i] == pattern_[i];
    if (match) return std::string(s);
  }
  // Bare digits must fill the positions exactly: "1234" in "##-##" becomes "12-34", while "123" is
  // refused.
  if (positions_ > 0 && s.size() == static_cast<size_t>(positions_) &&
      std::all_of(s.begin(), s.end(), isDigit))
    return formatPattern(std::string(s), false);
  return std::nullopt;
}

// ---- one-shot helpers -----------------------------------------------------------

namespace {
// is_transparent here, together with std::equal_to<>, lets find take a string_view without
// building a std::string for each lookup.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

const Picture& cachedPicture(std::string_view picture) {
  // Pictures made up at run time could grow it without end: it starts over.
  constexpr size_t kKept = 256;
  thread_local std::unordered_map<std::string, Picture, TextHash, std::equal_to<>> kept;
  auto it = kept.find(picture);
  if (it != kept.end()) return it->second;
  // Clearing destroys the stored pictures, which is why a returned reference holds only until the
  // thread's next call. Being thread_local, the map needs no lock.
  if (kept.size() >= kKept) kept.clear();
  return kept.emplace(std::string(picture), Picture(picture)).first->second;
}

std::string formatPicture(std::string_view picture, double value) { return cachedPicture(picture).format(value); }

std::string formatPicture(std::string_view picture, std::string_view text) {
  return cachedPicture(picture).format(text);
}

// Refused text and a typed zero both give 0; callers that must tell them apart need
// Picture::parse.
double parseNumber(std::string_view picture, std::string_view text) {
  return Picture(picture).parse(text).value_or(0);
}

int32_t parseDate(std::string_view picture, std::string_view text) {
  const Picture p(picture);
  // Another kind of picture could also yield a number, but it would not be a day number.
  if (p.kind() != Picture::Kind::Date) return 0;
  return static_cast<int32_t>(p.parse(text).value_or(0));
}

int32_t parseTime(std::string_view picture, std::string_view text) {
  const Picture p(picture);
  if (p.kind() != Picture::Kind::Time) return 0;
  return static_cast<int32_t>(p.parse(text).value_or(0));
}

}  // namespace tav
