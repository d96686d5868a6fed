// Calendar of the synthetic year and the missing-value mark, shared by every stage of the climate library.
//
// The year has 365 days (no leap year) of 24 hours. Months, days and hours are numbered from 1 in the
// algorithms: month m (1..12), day t (1..365) of the year, hour k (1..24) of a day.
#pragma once

#include <cassert>

namespace klimgen {

// Mark of a missing value in every series and data file.
inline constexpr float kMissing = -999.0f;

inline constexpr int kMonthsPerYear = 12;
inline constexpr int kDaysPerYear = 365;
inline constexpr int kHoursPerDay = 24;
inline constexpr int kHoursPerYear = kDaysPerYear * kHoursPerDay;

// Cumulative day table: Cum(m) = days before the end of month m; Cum(0) = 0 and Cum(-1) = -31 makes the month
// before January 31 days long (December of the year before).
constexpr int Cum(int month) {
  constexpr int kCum[14] = {-31, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  assert(month >= -1 && month <= 12);
  return kCum[month + 1];
}
// Days of month m (0..12; 0 is the December before).
constexpr int DaysInMonth(int month) {
  return Cum(month) - Cum(month - 1);
}
// Days of the year before month m (1..12): day j (1..DaysInMonth(m)) of month m is day MonthStart(m) + j.
constexpr int MonthStart(int month) {
  return Cum(month - 1);
}
// Month 1..12 of day t (1..365).
constexpr int MonthOfDay(int day) {
  int m = 1;
  while (m < kMonthsPerYear && day > Cum(m)) ++m;
  return m;
}
// Index of hour k (1..24) of day t (1..365) in an hourly series stored from 0.
constexpr int HourIndex(int day, int hour) {
  return kHoursPerDay * (day - 1) + (hour - 1);
}

}  // namespace klimgen
