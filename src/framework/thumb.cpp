/*
 * Turns a low and a high key into 100 evenly spaced entries and finds a key's place among them by
 * binary search. Text goes through upperPadded, becomes numbers in the alphabet's base, is stepped
 * and written back; numbers are stepped directly. Each build clears both vectors first, so
 * position() gives 0 for the other kind of key, as before a build. The low key must not exceed the
 * high one, or the search meets descending entries.
 */
#include "framework/thumb.h"

#include <algorithm>
#include <cmath>

#include "platform/text/types.h"

namespace tav::framework {
namespace {

constexpr int kDigits = 4;

// The alphabet in byte order: the keys compare upper-cased bytes.
const std::string& alphabet() {
  static const std::string a = [] {
    std::string s = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // An int counter, as an unsigned char would wrap after 0xFF and never end the loop.
    for (int c = 0x80; c <= 0xFF; ++c) {
      const auto u = static_cast<unsigned char>(c);
      // An upper-case letter is one that upper-casing leaves and that has a
      // lower-case partner mapping onto it.
      bool upper = false;
      for (int l = 0x80; l <= 0xFF && !upper; ++l)
        upper = l != c && upperCp1252(static_cast<unsigned char>(l)) == u;
      if (upper) s += static_cast<char>(u);
    }
    return s;
  }();
  return a;
}

int digitOf(char c) {
  const auto at = alphabet().find(c);
  return at == std::string::npos ? 0 : static_cast<int>(at);
}

}  // namespace

std::string upperPadded(std::string_view cp, size_t width) {
  std::string s(cp.substr(0, std::min(cp.size(), width)));
  s.resize(width, ' ');
  for (auto& c : s) c = static_cast<char>(upperCp1252(static_cast<unsigned char>(c)));
  return s;
}

void ThumbTable::buildText(std::string_view low, std::string_view high, size_t width) {
  clear();
  const std::string lo = upperPadded(low, width), hi = upperPadded(high, width);
  size_t prefix = 0;
  while (prefix < width && lo[prefix] == hi[prefix]) ++prefix;
  // Equal keys leave no digits, so all entries repeat the low key.
  const size_t digits = std::min<size_t>(kDigits, width - prefix);
  const double base = static_cast<double>(alphabet().size());
  auto value = [&](const std::string& s) {
    double v = 0;
    for (size_t i = 0; i < digits; ++i) v = v * base + digitOf(s[prefix + i]);
    return v;
  };
  const double a = value(lo), b = value(hi);
  text_.reserve(kEntries);
  for (int k = 1; k <= kEntries; ++k) {
    // Narrow ranges repeat entries: "A" to "B" at width 1 is 11 to 12, giving 99 times "A", then
    // "B".
    double v = std::floor(a + (b - a) * (k - 1) / (kEntries - 1));
    std::string e = lo.substr(0, prefix);
    std::string tail(digits, ' ');
    // The last digit comes out first, as the remainder by the base.
    for (size_t i = digits; i-- > 0;) {
      tail[i] = alphabet()[static_cast<size_t>(std::fmod(v, base))];
      v = std::floor(v / base);
    }
    e += tail;
    e.resize(width, ' ');
    text_.push_back(std::move(e));
  }
}

void ThumbTable::buildNumber(double low, double high) {
  clear();
  numbers_.reserve(kEntries);
  for (int k = 1; k <= kEntries; ++k)
    numbers_.push_back(std::trunc(low + (high - low) * (k - 1) / (kEntries - 1)));
}

int ThumbTable::position(std::string_view key) const {
  if (text_.empty()) return 0;
  const std::string k = upperPadded(key, text_.front().size());
  const auto it = std::lower_bound(text_.begin(), text_.end(), k,
                                   [](const std::string& e, const std::string& v) {
                                     return std::lexicographical_compare(
                                         e.begin(), e.end(), v.begin(), v.end(),
                                         [](char x, char y) {
                                           // Where plain char is signed, bytes from 0x80 up would
                                           // sort before the blank and break the search.
                                           return static_cast<unsigned char>(x) <
                                                  static_cast<unsigned char>(y);
                                         });
                                   });
  if (it == text_.end()) return kEntries;
  const int e = static_cast<int>(it - text_.begin()) + 1;
  // Entry 1 is reported as 0, so 1 is never returned.
  return e == 1 ? 0 : e;
}

int ThumbTable::position(double key) const {
  if (numbers_.empty()) return 0;
  // With 1 to 1000, entry 2 is trunc(1 + 999 / 99) = 11, so key 5 gives 2.
  const auto it = std::lower_bound(numbers_.begin(), numbers_.end(), key);
  if (it == numbers_.end()) return kEntries;
  const int e = static_cast<int>(it - numbers_.begin()) + 1;
  return e == 1 ? 0 : e;
}

}  // namespace tav::framework
