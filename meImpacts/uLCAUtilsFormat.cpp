#include "uLCAUtilsFormat.h"

#include <QLocale>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "uHelpers.h"
#include "udmLCA.h"

namespace {

// Values above this take the scientific form.
constexpr double kLargestFixedImpact = 999999;
// More decimals than a double holds make no sense.
constexpr int kMaxImpactDigits = 15;
// Decimals of the mantissa in the scientific form at the least: three significant digits ("1.31E+08"), so
// that an indicator without decimals does not shrink 131 million to "1E+08".
constexpr int kLeastMantissaDecimals = 2;
// Significant digits an exported value keeps at the least, however few decimals its indicator has.
constexpr int kLeastExportSignificantDigits = 3;

// Drops trailing zeros of the fraction beyond its first `keep` decimals, and then an unneeded point ("1.50" →
// "1.5", "2.00" → "2"; with keep 2, "3.000" → "3.00").
QString StripFraction(QString s, int keep = 0) {
  const qsizetype point = s.indexOf('.');
  if (point < 0) return s;
  while (s.endsWith('0') && s.size() - point - 1 > keep) s.chop(1);
  if (s.endsWith('.')) s.chop(1);
  return s;
}

// At least `digits` decimals, more where the least significant digits of a non-zero value ask for them
// (0.07312 → 4: "0.0731").
int DecimalsKeepingSignificantDigits(double value, int digits) {
  const int leading = int(std::floor(std::log10(std::fabs(value))));
  return std::clamp(kLeastExportSignificantDigits - 1 - leading, digits, kMaxImpactDigits);
}

}  // namespace

QString FormatImpactValueDigits(int digits, bool pointDecimal, double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  const int d = std::clamp(digits, 0, kMaxImpactDigits);
  const QString point = pointDecimal ? QStringLiteral(".") : QLocale().decimalPoint();
  const double smallest = std::pow(10.0, -d);

  QString text;
  if ((value > 0 && value < smallest) || value > kLargestFixedImpact) {
    // QString::number writes "1.23e+06": mantissa, "e", sign and at least two exponent digits.
    const QString s = QString::number(value, 'e', std::max(d, kLeastMantissaDecimals));
    const qsizetype e = s.indexOf('e');
    // The mantissa keeps its three significant digits, zeros included ("3.00E+07"): they say how precise
    // the figure is.
    text = StripFraction(s.left(e), kLeastMantissaDecimals) + QStringLiteral("E") + s.mid(e + 1);
  } else {
    text = StripFraction(QString::number(value, 'f', d));
    if (text == QStringLiteral("-0")) text = QStringLiteral("0");
  }
  text.replace('.', point);
  return text;
}

QString FormatImpactValue(TIndPos aPos, bool pointDecimal, double value) {
  return FormatImpactValueDigits(ImpactIndicatorDigits(aPos), pointDecimal, value);
}

int ImpactIndicatorDigits(TIndPos aPos) {
  const TdmLCA* lca = dmLCA();
  return lca ? lca->GetIndicatorDigits(aPos) : 0;
}

QString FormatImpactValueForExportDigits(int digits, bool pointDecimal, double value) {
  if (!std::isfinite(value)) return FormatImpactValueDigits(digits, pointDecimal, value);
  int d = std::clamp(digits, 0, kMaxImpactDigits);
  if (value != 0) d = DecimalsKeepingSignificantDigits(value, d);
  QString text = StripFraction(QString::number(value, 'f', d));
  if (text == QStringLiteral("-0")) text = QStringLiteral("0");
  if (!pointDecimal) text.replace('.', QLocale().decimalPoint());
  return text;
}

QString FormatImpactValueForExport(TIndPos aPos, bool pointDecimal, double value) {
  return FormatImpactValueForExportDigits(ImpactIndicatorDigits(aPos), pointDecimal, value);
}

QString FormatImpactValuePlainDigits(int digits, double value) {
  if (!std::isfinite(value)) return FormatImpactValueDigits(digits, true, value);
  int d = std::clamp(digits, 0, kMaxImpactDigits);
  if (value != 0 && std::fabs(value) < 1) d = DecimalsKeepingSignificantDigits(value, d);
  const QString plain = StripFraction(QString::number(value, 'f', d));
  if (plain == QStringLiteral("0") || plain == QStringLiteral("-0")) return QStringLiteral("0");
  const qsizetype point = plain.indexOf(QLatin1Char('.'));
  return QLocale().toString(value, 'f', point < 0 ? 0 : int(plain.size() - point - 1));
}

QString FormatImpactValuePlain(TIndPos aPos, double value) {
  return FormatImpactValuePlainDigits(ImpactIndicatorDigits(aPos), value);
}

QString FormatImpactValueForXML(TIndPos aPos, double value) {
  return FormatImpactValue(aPos, true, value);
}

QString FormatImpactPerUnit(const TLCAImpacts& impacts, TIndPos aPos, bool pointDecimal, double divisor) {
  if (divisor == 0) return QStringLiteral("-");
  return FormatImpactValue(aPos, pointDecimal, impacts[aPos] / divisor);
}

QString FormatImpactPerUnitForXML(const TLCAImpacts& impacts, TIndPos aPos, double divisor) {
  return FormatImpactPerUnit(impacts, aPos, true, divisor);
}

int HexToColor(const QString& text) {
  constexpr int kHexDigits = 6;
  bool ok = text.size() == kHexDigits;
  for (const QChar c : text) ok = ok && c.unicode() < 0x80 && std::isxdigit(c.unicode());
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid colour value").arg(text).toStdString());
  const int red = text.mid(0, 2).toInt(nullptr, 16);
  const int green = text.mid(2, 2).toInt(nullptr, 16);
  const int blue = text.mid(4, 2).toInt(nullptr, 16);
  return red + 256 * green + 65536 * blue;
}
