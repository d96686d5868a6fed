/*
 * Converts doubles to dotted text and back through the dot routines, leaving x untouched when a
 * text is refused.
 */
#include "uMemTableNum.h"

#include "uHelpers.h"

#include <cmath>

QString MemFloatToText(double x) {
  return FloatToStrDot(x);
}

bool MemTextToFloat(const QString& text, double& x) {
  long double v = 0;
  if (!TryStrToFloatDot(text, v)) return false;
  const double d = double(v);
  if (std::isinf(d) && !std::isinf(v)) return false;  // beyond the range of a double
  x = d;
  return true;
}
