// Decimal rounding of doubles.
//
// Amounts are kept in binary doubles, so 2.675 is stored as 2.67499999...
// The user typed 2.675 and expects 2.68. Every place that rounds for the
// user (pictures, ROUND, numbers written as text) therefore first reads the
// double back as the 15 significant digits it was meant to be, and rounds
// that decimal string half away from zero.
#pragma once

#include <string>

namespace tav {

struct Decimal {
  bool negative = false;  // never set for a value that rounds to zero
  std::string whole;      // digits before the point, at least "0", no leading zeros
  std::string fraction;   // exactly `places` digits
  bool zero() const { return whole == "0" && fraction.find_first_not_of('0') == std::string::npos; }
};

// |v| rounded to `places` decimals (0..15). NaN and infinities give zero.
Decimal toDecimal(double v, int places);

}  // namespace tav
