#pragma once

// Numbers as the user types and reads them: the settings of a numeric edit (kind, range, bounds, scale,
// format) and the conversions between its text and its value, without any widget, so that the edit, the
// tables that edit numbers in cells and the tests share one reading of a typed number.
//
// Values are in value units; the text shows value × ScaleValue (a share 0.25 with scale 100 shows "25").
// MinValue and MaxValue bound the shown number (display units); MinValue >= MaxValue means no bounds. A text
// that does not read gives no value at all (the Try functions return false): it is never taken for the
// minimum or for 0.

#include <QLocale>
#include <QString>

enum TValueType { vtInteger, vtFloat, vtHex, vtIP };
enum TValueRange { vrAll, vrNegative, vrNegativeOrNull, vrPositive, vrPositiveOrNull };
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

struct TNumericFormat {
  TValueType ValueType = vtInteger;
  TValueRange ValueRange = vrAll;
  TFloatFormat FloatFormat = ffFixed;
  long double MinValue = 0;  // display units
  long double MaxValue = 0;  // display units
  long double ScaleValue = 1;
  int Decimal = 2;             // decimals of a real; the magnitude counts (-2 shows like 2)
  int Precision = 15;          // significant digits of the general and exponent formats; the magnitude counts
  bool AcceptFormula = false;  // a vtFloat text "=formula" is evaluated

  // ScaleValue, or 1 when it is 0.
  long double Scale() const { return ScaleValue == 0 ? 1 : ScaleValue; }
  // The value kept inside the bounds and the range; a NaN takes the lower bound (or the range's value).
  long double Clamp(long double value) const;
  // The text of a value: clamped, times the scale when scaled, in the kind's form and the locale's
  // separators. Integers, hexadecimal and IPv4 round halves to even.
  QString ValueToText(long double value, bool scaled, const QLocale& locale) const;
  // The number the text of a value shows, in value units: the clamped value rounded as shown (an integer
  // for the integer kinds, |Decimal| decimals in display units for the fixed and number formats). 0.25
  // shown as "25" with scale 100 and no decimals is 0.25.
  long double ShownValue(long double value) const;
  // Reads a text as ValueToText(…, true, …) writes it and as the user types it; no clamping. A vtFloat
  // text beginning with "=" is a formula when formulas are accepted: *formula receives the text after "="
  // (also when it does not evaluate) and the value is its result, not divided by the scale. False (value
  // left alone) when the text does not read: an empty text, garbage, a formula that does not evaluate.
  bool TryTextToValue(const QString& text, long double& value, const QLocale& locale,
                      QString* formula = nullptr) const;
};

// The lenient reader of a real: the locale's form first ("1.234,5" in German), else either "." or "," as
// decimal mark with an optional sign and exponent, so that "1.5" and "1,5" read as 1.5 in every locale. An
// "E" followed by nothing or by a sign alone is ignored ("5E" is 5). False for an empty text and garbage.
bool TryTextToFloat(const QString& text, long double& value, const QLocale& locale);
