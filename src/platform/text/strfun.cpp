#include "platform/text/strfun.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/text/decimal.h"
#include "platform/text/types.h"

namespace tav {
namespace {

// Length in bytes of the character that starts at s[i], by the same rule
// as the conversion to a field, so LEN and the stored field agree.
size_t charLen(std::string_view s, size_t i) { return utf8Length(s, i); }

// Byte offsets of every character start, plus s.size() at the end.
std::vector<size_t> charStarts(std::string_view s) {
  std::vector<size_t> v;
  for (size_t i = 0; i < s.size(); i += charLen(s, i)) v.push_back(i);
  v.push_back(s.size());
  return v;
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string clip(std::string_view s) { return std::string(clipView(s)); }

std::string upper(std::string_view s) { return upperUtf8(s); }

namespace {
// Every field and cell passes through here: a text of plain ASCII, the
// usual one, has a character per byte and needs no table of starts.
bool ascii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
}  // namespace

size_t charCount(std::string_view s) { return ascii(s) ? s.size() : charStarts(s).size() - 1; }

std::string sub(std::string_view s, long start, long len) {
  const bool plain = ascii(s);
  const auto at = plain ? std::vector<size_t>() : charStarts(s);
  const long n = plain ? static_cast<long>(s.size()) : static_cast<long>(at.size()) - 1;
  if (start < 0) start = n + start + 1;  // -1 is the last character
  if (start < 1) start = 1;
  if (start > n) return {};
  const long end = (len < 0 || len > n - start + 1) ? n + 1 : start + len;
  if (plain) return std::string(s.substr(start - 1, end - start));
  return std::string(s.substr(at[start - 1], at[end - 1] - at[start - 1]));
}

long instring(std::string_view needle, std::string_view haystack, long step, long start) {
  if (needle.empty() || step < 1) return 0;
  if (start < 1) start = 1;
  const auto at = charStarts(haystack);
  const long n = static_cast<long>(at.size()) - 1;
  for (long pos = start; pos <= n; pos += step) {
    if (haystack.substr(at[pos - 1]).starts_with(needle)) return (pos - 1) / step + 1;
  }
  return 0;
}

std::string left(std::string_view s, long width) {
  size_t lead = 0;
  while (lead < s.size() && s[lead] == ' ') ++lead;
  std::string r(s.substr(lead));
  r.append(lead, ' ');
  if (width < 0) return r;
  const std::string cut = sub(r, 1, width);
  return cut + std::string(width - charCount(cut), ' ');
}

std::string right(std::string_view s, long width) {
  const std::string_view body = clipView(s);
  std::string r(s.size() - body.size(), ' ');
  r += body;
  if (width < 0) return r;
  const long n = static_cast<long>(charCount(r));
  if (n >= width) return sub(r, n - width + 1, width);  // keep the right end
  return std::string(width - n, ' ') + r;
}

bool isNumeric(std::string_view s) {
  s = trimBlanks(s);
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  size_t digits = 0, points = 0;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9')
      ++digits;
    else if (s[i] == '.' && ++points == 1)
      continue;
    else
      return false;
  }
  return digits > 0;
}

double deformat(std::string_view s) {
  if (!isNumeric(s)) return 0;
  return std::strtod(std::string(trimBlanks(s)).c_str(), nullptr);
}

std::string numberText(double v) {
  if (!std::isfinite(v) || v == 0) return "0";
  // Round to 15 significant digits first, then drop the zeros after them.
  int mag = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  int places = 14 - mag;
  if (places < 0) places = 0;
  if (places > 15) places = 15;
  Decimal d = toDecimal(v, places);
  while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
  if (d.zero()) return "0";
  std::string r = d.negative ? "-" : "";
  r += d.whole;
  if (!d.fraction.empty()) r += "." + d.fraction;
  return r;
}

double roundTo(double v, double step) {
  if (!(step > 0) || !std::isfinite(v) || !std::isfinite(step)) return v;
  // Count steps decimally, then multiply back; the product is read back as
  // its 15 significant digits so 268 * 0.01 gives 2.68, not 2.6800000000000002.
  // A value too large to count in steps is already as round as a double
  // can hold it; it is kept, never turned into 0.
  const double steps = v / step;
  if (!std::isfinite(steps)) return v;
  const Decimal q = toDecimal(steps, 0);
  double n = std::strtod(q.whole.c_str(), nullptr);
  if (q.negative) n = -n;
  return std::strtod(numberText(n * step).c_str(), nullptr);
}

}  // namespace tav
