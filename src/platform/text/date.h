// Dates and times of day.
//
// A date is a LONG day number: days elapsed since 28 December 1800, so day 1
// is 29 December 1800 (a Monday), 1 January 1801 (a Thursday) is day 4, and
// 0 means "no date". Stored files, pictures and
// the date functions below all use this one origin. Day numbers run up to
// 31 December 9999; the functions treat anything outside 1..that as no date.
//
// A time of day is a LONG as well: centiseconds since midnight plus one, so
// 1 is midnight, 8640000 is 23:59:59.99 and 0 means "no time".
#pragma once

#include <cstdint>

namespace tav {

constexpr int32_t kLastDay = 2994626;  // 31 December 9999

// The day number of (month, day, year), carrying out-of-range parts the way
// calendar arithmetic does: month 13 is January of the next year, month 0
// December of the year before; day 32 of January is 1 February, day 0 the
// last day of the month before. The year is taken as written (no century
// guessing). A result before day 1 or after kLastDay gives 0.
int32_t Date(int month, int day, int year);

// Parts of a day number; 0 for no date (0, negative or beyond kLastDay).
int Day(int32_t date);
int Month(int32_t date);
int Year(int32_t date);

// Day of the week, 0 for Monday .. 6 for Sunday; -1 for no date.
int Weekday(int32_t date);

// Whether (month, day, year) names a real calendar day in range.
bool ValidDate(int month, int day, int year);

// The system's local date as a day number, and the local time of day.
int32_t Today();
int32_t Clock();

// A time of day from its parts (hours 0..23 etc.); 0 when out of range.
int32_t TimeOf(int hours, int minutes, int seconds, int centiseconds = 0);

}  // namespace tav
