// The alert rules, one for every place that judges a notice: the alert
// tree's colours and icons, the notice form and the start-up check.
//
// A notice (Varsel_L) is open while its handled date is 0. It is due from
// its deadline less the days before of its type (a type that is not found
// counts 0 days) and overdue from the deadline itself. A type's deadline
// rule is a count and a unit: "Dager", "Uker", "Måneder" or "År".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tav::dict {

enum class NoticeState {
  Handled,  // a handled date is set
  Waiting,  // open, not yet due
  Due,      // open, inside the days before its deadline
  Overdue,  // open, the deadline has come (a deadline of 0 too)
};

// The state on day `today` of an open or handled notice.
NoticeState VarselState(int32_t frist, int32_t handled, int32_t daysBefore, int32_t today);
inline bool IsDue(NoticeState s) { return s == NoticeState::Due || s == NoticeState::Overdue; }

// Reads the type of the notice in this thread's V_L buffer into V_T (by
// standard and type; cleared when there is none) and returns its days before.
int32_t ReadVarselType();

// The days before of the notices' types for a scan over many notices: each
// type is read once (by ReadVarselType, so V_T holds the type last read from
// the file); a type changed meanwhile is seen by the next scan.
class VarselTypeDays {
 public:
  // The days before of the type of the notice in V_L.
  int32_t operator()();

 private:
  std::unordered_map<std::string, int32_t> days_;
};

// The deadline that `count` of `unit` gives from the received date: days,
// weeks, calendar months (a day beyond the month's end runs on into the
// next month) or years. Nothing for another unit (compared exactly, blanks
// after the word not counting), for no received date, or for a date
// outside the calendar.
std::optional<int32_t> VarselFrist(int32_t received, int count, std::string_view unit);

}  // namespace tav::dict
