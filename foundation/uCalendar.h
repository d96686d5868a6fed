// Months and days as the monthly calculations count them: months are numbered FirstMonth..LastMonth, and
// index 0 of a monthly array holds the yearly or design value.
#pragma once

inline constexpr int FirstMonth = 1;
inline constexpr int MonthsPerYear = 12;
inline constexpr int LastMonth = MonthsPerYear;
inline constexpr double SecondsPerDay = 86400.0;
