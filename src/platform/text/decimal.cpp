#include "platform/text/decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tav {

Decimal toDecimal(double v, int places) {
  Decimal r;
  if (places < 0) places = 0;
  if (places > 15) places = 15;
  if (!std::isfinite(v) || v == 0) {
    r.whole.assign(1, '0');
    r.fraction.assign(places, '0');
    return r;
  }
  // "d.dddddddddddddde+XX": 15 significant digits and a decimal exponent.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
  std::string mant;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') mant += *p;
  const int exp = std::atoi(p + 1);

  // digits[i] has weight 10^(exp - i). Keep those with weight >= 10^-places.
  const int keep = exp + 1 + places;  // how many leading digits survive
  std::string digits;                 // the kept digits, before carrying
  bool roundUp = false;
  if (keep <= 0) {
    // Everything is below the last kept place; only a leading 5..9 exactly
    // one place below it rounds up.
    roundUp = keep == 0 && mant[0] >= '5';
  } else {
    digits = mant.substr(0, static_cast<size_t>(keep) < mant.size() ? keep : mant.size());
    if (static_cast<size_t>(keep) < mant.size()) roundUp = mant[keep] >= '5';
    if (digits.size() < static_cast<size_t>(keep)) digits.append(keep - digits.size(), '0');
  }
  if (roundUp) {
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i >= 0)
      ++digits[i];
    else
      digits.insert(digits.begin(), '1');
  }
  // Split into whole and fraction, padding with zeros on the left.
  if (digits.size() < static_cast<size_t>(places) + 1)
    digits.insert(0, places + 1 - digits.size(), '0');
  r.whole = digits.substr(0, digits.size() - places);
  r.fraction = digits.substr(digits.size() - places);
  const size_t nz = r.whole.find_first_not_of('0');
  if (nz == std::string::npos)
    r.whole.assign(1, '0');
  else
    r.whole.erase(0, nz);
  r.negative = v < 0 && !r.zero();
  return r;
}

}  // namespace tav
