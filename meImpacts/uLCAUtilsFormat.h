#pragma once

// Number texts and colours of unit uLCAUtils, kept in a file of their own: impact values written with the
// decimals of their indicator (scientific form for the very small and the very large), the same per unit
// of a divisor, and the colour value of a hexadecimal RGB text. Nothing here keeps state.

#include <QString>

#include "uLCATypes.h"

// The value with up to `digits` decimals (trailing zeros and an unneeded separator dropped) and no thousands
// grouping. Scientific form "m.mmE+xx" (mantissa with two decimals, zeros included, and up to `digits`
// decimals where the value has them, so three significant digits at least: 131234567 without decimals is
// "1.31E+08", 30048000 "3.00E+07"; signed exponent of at least two digits) when 0 < value < 10^−digits or
// value > 999999; negative values always take the fixed form. The decimal separator is "." with
// pointDecimal, else that of the user's locale. A value that rounds to zero is "0" (never "-0"); NaN gives
// "NAN", infinities "INF" and "-INF".
QString FormatImpactValueDigits(int digits, bool pointDecimal, double value);

// FormatImpactValueDigits with the decimals of the indicator at aPos of the program's LCA reference data
// module (0 without a module or indicator).
QString FormatImpactValue(TIndPos aPos, bool pointDecimal, double value);
// The number of decimals of the indicator at aPos of the program's LCA reference data module (0 without a
// module or indicator).
int ImpactIndicatorDigits(TIndPos aPos);
// The whole value for files read by other programs (CSV and spreadsheet exports): never the scientific form,
// no thousands grouping, the indicator's decimals or more so that a value below 100 keeps three significant
// digits (0.07312 with one decimal is "0.0731", 3.25 without decimals "3.25"), trailing zeros dropped;
// 131234567 without decimals is "131234567". Decimal separator as in FormatImpactValueDigits; NaN and
// infinities as there.
QString FormatImpactValueForExportDigits(int digits, bool pointDecimal, double value);
QString FormatImpactValueForExport(TIndPos aPos, bool pointDecimal, double value);
// The value as the screens write a figure beside plain ones (a column, a chart against its value axis):
// never the scientific form; the indicator's decimals, more only for a value below 1 so that it keeps three
// significant digits (0.08634 with one decimal is "0.0863", 3.25 without decimals "3"); trailing zeros
// dropped; thousands grouped and the decimal mark of the default locale ("1’280’000" where the locale groups
// with "’"). A value that rounds to zero is "0". NaN and infinities as in FormatImpactValueDigits.
QString FormatImpactValuePlainDigits(int digits, double value);
QString FormatImpactValuePlain(TIndPos aPos, double value);
// FormatImpactValue with "." as decimal separator.
QString FormatImpactValueForXML(TIndPos aPos, double value);
// "-" when the divisor is 0, else FormatImpactValue of impacts[aPos] / divisor.
QString FormatImpactPerUnit(const TLCAImpacts& impacts, TIndPos aPos, bool pointDecimal, double divisor);
QString FormatImpactPerUnitForXML(const TLCAImpacts& impacts, TIndPos aPos, double divisor);

// The colour value (Windows order 0x00BBGGRR, as in the LCA preferences) of a text of six hexadecimal digits
// red, green, blue ("FF8000" → 0x0080FF). Raises EConvertError when the text is not six hexadecimal digits.
int HexToColor(const QString& text);
