#include "platform/text/decimal.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tav {
namespace {

// The 15 significant digits of `a` (> 0, finite) and the decimal exponent
// of the first: the digits "%.14e" gives. Every value a list shows goes
// through here, so the common range is done in exact integer arithmetic:
// a = m * 2^e with m < 2^53, and m * 10^k (< 2^128 for k <= 22) shifted
// right by -e, rounded half to even on the exact remainder as the C library
// rounds; outside that range the library itself.
int significant(double a, char (&mant)[15]) {
  int ex2 = 0;
  const double f = std::frexp(a, &ex2);  // a = f * 2^ex2, f in [0.5, 1)
  const auto m = static_cast<uint64_t>(std::ldexp(f, 53));
  const int e = ex2 - 53;
  const int est = static_cast<int>(std::floor(std::log10(a)));
  uint64_t q = 0;
  int exp10 = est;
  bool done = false;
  for (int tries = 0; tries < 3 && !done; ++tries) {
    const int k = 14 - exp10;  // q = a * 10^k rounded, 15 digits when exp10 is right
    if (k < 0 || k > 22 || e < -127) break;
    unsigned __int128 p10 = 1;
    for (int i = 0; i < k; ++i) p10 *= 10;
    unsigned __int128 num = static_cast<unsigned __int128>(m) * p10;
    if (e >= 0) {
      if (e > 10) break;  // a >= 2^63: not in range anyway
      q = static_cast<uint64_t>(num << e);
    } else {
      const int s = -e;
      const unsigned __int128 one = 1;
      unsigned __int128 whole = num >> s;
      const unsigned __int128 rem = num & ((one << s) - 1), half = one << (s - 1);
      if (rem > half || (rem == half && (whole & 1))) ++whole;
      if (whole >> 64) break;
      q = static_cast<uint64_t>(whole);
    }
    if (q >= 1000000000000000ULL)
      ++exp10;
    else if (q < 100000000000000ULL)
      --exp10;
    else
      done = true;
  }
  if (done) {
    for (int i = 14; i >= 0; --i, q /= 10) mant[i] = static_cast<char>('0' + q % 10);
    return exp10;
  }
  // "d.dddddddddddddde+XX".
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", a);
  int n = 0;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.' && n < 15) mant[n++] = *p;
  return std::atoi(p + 1);
}

}  // namespace

Decimal toDecimal(double v, int places) {
  Decimal r;
  if (places < 0) places = 0;
  if (places > 15) places = 15;
  if (!std::isfinite(v) || v == 0) {
    r.whole.assign(1, '0');
    r.fraction.assign(places, '0');
    return r;
  }
  char mant[15];
  const int exp = significant(std::fabs(v), mant);

  // mant[i] has weight 10^(exp - i). Keep those with weight >= 10^-places.
  const int keep = exp + 1 + places;  // how many leading digits survive
  std::string digits;                 // the kept digits, before carrying
  bool roundUp = false;
  if (keep <= 0) {
    // Everything is below the last kept place; only a leading 5..9 exactly
    // one place below it rounds up.
    roundUp = keep == 0 && mant[0] >= '5';
  } else {
    digits.assign(mant, keep < 15 ? keep : 15);
    if (keep < 15) roundUp = mant[keep] >= '5';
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
