// The table behind a list's dynamic scroll thumb.
//
// A list over a whole register cannot know where a row stands among all
// its records without counting them, so the thumb stands on 100 key values
// spread evenly from the first key of the view (entry 1) to the last
// (entry 100): a row's thumb position is the first entry not below its key,
// and dragging the thumb to p locates the list on entry p.
//
// Text keys are spread over their first differing characters: after the
// prefix the low and high keys share, up to four further characters are
// read as digits over an alphabet (blank, digits, A..Z, then the upper-case
// Latin-1 letters, all in the keys' byte order; any other character counts
// as a blank) and the entries are even steps between the two numbers,
// written back the same way. The alphabet's order is the keys' order, so
// the entries ascend.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tav::framework {

class ThumbTable {
 public:
  static constexpr int kEntries = 100;

  void clear() { text_.clear(), numbers_.clear(); }
  bool built() const { return !text_.empty() || !numbers_.empty(); }
  bool numeric() const { return !numbers_.empty(); }

  // Keys in the code page, `width` bytes wide (blank padded).
  void buildText(std::string_view low, std::string_view high, size_t width);
  // Entry k is low + (high - low) * (k - 1) / 99, truncated.
  void buildNumber(double low, double high);

  // 0..100: 0 when the first entry is not below the key, 100 when none is.
  int position(std::string_view key) const;
  int position(double key) const;
  // Entry p (1..100).
  const std::string& textEntry(int p) const { return text_.at(p - 1); }
  double numberEntry(int p) const { return numbers_.at(p - 1); }

 private:
  std::vector<std::string> text_;
  std::vector<double> numbers_;
};

// The code-page text upper-cased and padded with blanks (or cut) to `width`.
std::string upperPadded(std::string_view cp, size_t width);

}  // namespace tav::framework
