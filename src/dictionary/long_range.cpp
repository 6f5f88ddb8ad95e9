/*
 * Words the refusal of a total that a LONG cannot hold, and guards the store itself: the value is
 * tested as a double, before any conversion could lose it.
 */
#include "dictionary/long_range.h"

#include "dictionary/messages.h"
#include "platform/text/picture.h"

namespace tav::dict {

std::string LongRangeAmount(double value) {
  std::string t = formatPicture("@n-26.", static_cast<double>(WholeOf(value)));
  // Padding from the picture would leave a gap in the middle of the sentence.
  t.erase(0, t.find_first_not_of(' '));
  return t;
}

// The sign alone picks the limit, so call it only for a value that does not fit.
std::string LongRangeLimit(double value) {
  return value > 0 ? "over grensen " + LongRangeAmount(static_cast<double>(kLongMax))
                   : "under grensen " + LongRangeAmount(static_cast<double>(kLongMin));
}

std::string LongRangeText(std::string_view total, double value) {
  return std::string(total) + " ville bli " + LongRangeAmount(value) + " og gå " + LongRangeLimit(value) +
         "!|Ingenting er endret.";
}

bool SetLongOrSay(Long& field, double value, std::string_view total) {
  if (LongFits(value)) {
    field = value;
    return true;
  }
  Messages().message("Advarsel", LongRangeText(total, value), Icon::Exclamation, Button_Ok, Button_Ok);
  return false;
}

}  // namespace tav::dict
