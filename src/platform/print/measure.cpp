#include "platform/print/measure.h"

#include <atomic>

namespace tav::print {
namespace {

const FixedMeasure kFixed;
std::atomic<const MeasureService*> installed{nullptr};

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offsets where the code points of `s` begin, and s.size() last.
std::vector<size_t> boundaries(std::string_view s) {
  std::vector<size_t> out;
  for (size_t i = 0; i < s.size(); ++i)
    if (!continuation(s[i])) out.push_back(i);
  out.push_back(s.size());
  return out;
}

class Wrapper {
 public:
  Wrapper(const MeasureService& m, const Font& f, double width, std::vector<std::string>& out)
      : m_(m), f_(f), width_(width), out_(out) {}

  void paragraph(std::string_view p) {
    std::string line;
    bool start = true;  // nothing of this paragraph placed yet: its leading spaces count
    size_t i = 0;
    while (i < p.size()) {
      size_t j = i;
      while (j < p.size() && p[j] == ' ') ++j;
      size_t k = j;
      while (k < p.size() && p[k] != ' ') ++k;
      const std::string_view spaces = p.substr(i, j - i), word = p.substr(j, k - j);
      i = k;
      if (word.empty()) break;  // spaces ending the paragraph print nothing
      std::string candidate = line.empty() && !start ? std::string(word) : line + std::string(spaces) + std::string(word);
      start = false;
      if (fits(candidate)) {
        line = std::move(candidate);
        continue;
      }
      if (!line.empty()) {
        out_.push_back(std::move(line));
        line.clear();
        candidate = std::string(word);
        if (fits(candidate)) {
          line = std::move(candidate);
          continue;
        }
      }
      line = cut(candidate);
    }
    // An empty paragraph is an empty line.
    out_.push_back(std::move(line));
  }

 private:
  bool fits(std::string_view s) const { return m_.width(f_, s) <= width_ + 1e-9; }

  // Sends the longest prefixes of `s` that fit as lines and returns what is
  // left, which fits.
  std::string cut(std::string_view s) {
    while (!fits(s)) {
      const std::vector<size_t> b = boundaries(s);
      // The most code points that fit, at least one.
      size_t lo = 1, hi = b.size() - 1;
      while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (fits(s.substr(0, b[mid])))
          lo = mid;
        else
          hi = mid - 1;
      }
      if (b[lo] >= s.size()) break;  // one code point wider than the box
      out_.emplace_back(s.substr(0, b[lo]));
      s.remove_prefix(b[lo]);
    }
    return std::string(s);
  }

  const MeasureService& m_;
  const Font& f_;
  double width_;
  std::vector<std::string>& out_;
};

}  // namespace

double FixedMeasure::width(const Font& font, std::string_view text) const {
  size_t n = 0;
  for (char c : text)
    if (!continuation(c)) ++n;
  return static_cast<double>(n) * ptToMm(font.size / 2);
}

const MeasureService& measure() {
  const MeasureService* m = installed.load();
  return m ? *m : kFixed;
}

void setMeasureService(const MeasureService* service) { installed = service; }

double textWidth(const Font& font, std::string_view text) { return measure().width(font, text); }

std::vector<std::string> wrap(std::string_view text, const Font& font, double width) {
  std::vector<std::string> out;
  Wrapper w(measure(), font, width, out);
  std::string p;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i++];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
      w.paragraph(p);
      p.clear();
    } else {
      p += c == '\t' ? ' ' : c;
    }
  }
  if (!p.empty()) w.paragraph(p);
  return out;
}

}  // namespace tav::print
