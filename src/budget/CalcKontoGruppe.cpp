#include "budget/budget.h"

namespace tav::budget {

namespace {
// The runtime's string comparison: byte by byte, the shorter side padded
// with blanks.
int compare(std::string_view a, std::string_view b) {
  const size_t n = a.size() > b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

bool within(std::string_view k, std::string_view lo, std::string_view hi) {
  return compare(k, lo) >= 0 && compare(k, hi) < 0;
}
}  // namespace

// The one-character bounds bound only the first character; the last upper
// bound is the whole "99999999", so that account itself has no group.
std::string CalcKontoGruppe(std::string_view konto) {
  const std::string k = toCp1252(konto);
  if (within(k, "0", "1")) return "4";
  if (within(k, "1", "7")) return "1";
  if (within(k, "7", "8")) return "2";
  if (within(k, "8", "9")) return "3";
  if (within(k, "9", "99999999")) return "4";
  return "";
}

}  // namespace tav::budget
