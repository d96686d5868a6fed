// Calendar of the synthetic year: 365 days, no leap year.
#include "klimgen_state.h"

namespace klimgen {

int Cum(int month) {
  static constexpr int kCum[14] = {-31, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  assert(month >= -1 && month <= 12);
  return kCum[month + 1];
}

int MonthOfDay(int day) {
  int m = 1;
  while (m < 12 && day > Cum(m)) ++m;
  return m;
}

}  // namespace klimgen
