/*
 * Turns numbers into the text shown to a user and typed text back into numbers, for reals,
 * integers, hexadecimal and dotted addresses. A value is held in value units and shown multiplied
 * by Scale(), so limits and typed numbers are divided by it. ValueToText clamps, scales, then
 * formats; TryTextToValue goes the other way but does not clamp, which leaves Clamp to its caller.
 * ShownValue chains the two to find the number that the displayed text stands for.
 */
#include "uNumericText.h"

#include <QStringList>

#include <cmath>

#include "uCalcExpress.h"
#include "uHelpers.h"

namespace {

constexpr long double TwoPow32 = 4294967296.0L;

// The low 32 bits of x rounded (halves to even); 0 for a NaN or an infinity.
quint32 Low32Bits(long double x) {
  if (!std::isfinite(x)) return 0;
  long double m = std::fmod(std::nearbyint(x), TwoPow32);
  // fmod keeps the sign of x, and a negative real has no defined conversion to quint32. Adding
  // 2^32 gives the two's complement pattern: -1 becomes 4294967295, shown in hexadecimal as
  // FFFFFFFF.
  if (m < 0) m += TwoPow32;
  return quint32(m);
}

bool AllDigits(const QString& s) {
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// The locale's reading of a real, as a long double where the dotted form of the text reads.
bool TryLocaleFloat(const QString& typed, long double& value, const QLocale& locale) {
  // The keyboard's apostrophe stands for the typographic one that Swiss locales group thousands with.
  QString text = typed;
  if (locale.groupSeparator() == QStringLiteral("\u2019")) text.replace(u'\'', QChar(0x2019));
  bool ok = false;
  // The locale alone decides whether the text is a number; the dotted copy built below only
  // recovers the digits that a double would lose.
  const double d = locale.toDouble(text, &ok);
  if (!ok) return false;
  QString dotted = text.trimmed();
  // Group separators must go before the decimal mark is replaced: with '.' grouping and ','
  // decimals, "1.234,5" becomes "1234,5", then "1234.5". In the other order both dots would be
  // removed, giving 12345.
  dotted.remove(locale.groupSeparator());
  dotted.replace(locale.decimalPoint(), QStringLiteral("."));
  dotted.replace(locale.negativeSign(), QStringLiteral("-"));
  dotted.replace(locale.positiveSign(), QStringLiteral("+"));
  dotted.replace(locale.exponential(), QStringLiteral("e"), Qt::CaseInsensitive);
  if (!TryStrToFloatDot(dotted, value)) value = d;
  return true;
}

// 4 dotted decimal bytes, the first the lowest.
bool TryTextToIP(const QString& text, qint32& address) {
  QString t = text.trimmed();
  while (t.endsWith(u'.')) t.chop(1);
  const QStringList parts = t.split(u'.');
  if (parts.size() != 4) return false;
  quint32 u = 0;
  for (int i = 0; i < 4; ++i) {
    const QString& p = parts[i];
    if (p.isEmpty() || p.size() > 3 || !AllDigits(p)) return false;
    const uint byte = p.toUInt();
    if (byte > 255) return false;
    u |= quint32(byte) << (8 * i);
  }
  address = qint32(u);
  return true;
}

}  // namespace

static bool TryTextToFloatAnyValue(const QString& text, long double& value, const QLocale& locale);

bool TryTextToFloat(const QString& text, long double& value, const QLocale& locale) {
  long double v = 0;
  if (!TryTextToFloatAnyValue(text, v, locale) || !std::isfinite(v)) return false;  // no "inf", no "nan"
  value = v;
  return true;
}

// Fallback for texts the locale refuses: takes the text apart by hand and rebuilds it in dotted
// form, filling in a missing integer part, so ",5" is read as "0.5".
static bool TryTextToFloatAnyValue(const QString& text, long double& value, const QLocale& locale) {
  if (TryLocaleFloat(text, value, locale)) return true;
  QString t = text.trimmed().toUpper();
  if (t.isEmpty()) return false;
  QString sign;
  if (t.startsWith(u'+') || t.startsWith(u'-')) {
    if (t[0] == u'-') sign = QStringLiteral("-");
    t.remove(0, 1);
  }
  QString mark = locale.decimalPoint();
  // When the locale's mark is absent, the other of ',' and '.' is tried, so "1.5" can still be
  // read where the decimal mark is ','.
  if (!t.contains(mark)) {
    if (mark == QStringLiteral(","))
      mark = QStringLiteral(".");
    else if (mark == QStringLiteral("."))
      mark = QStringLiteral(",");
  }
  QString integer, rest = t;
  const qsizetype at = t.indexOf(mark);
  if (at >= 0) {
    integer = t.left(at);
    rest = t.mid(at + mark.size());
  }
  const qsizetype e = rest.indexOf(u'E');
  QString digits = e >= 0 ? rest.left(e) : rest;
  QString exponent = e >= 0 ? rest.mid(e + 1) : QString();
  // Without a decimal mark the digits before the "E" are the integer part.
  QString fraction;
  if (at >= 0)
    fraction = digits;
  else
    integer = digits;
  if (!AllDigits(integer) || !AllDigits(fraction)) return false;
  if (integer.isEmpty() && fraction.isEmpty()) return false;
  QString dotted = sign + (integer.isEmpty() ? QStringLiteral("0") : integer);
  if (!fraction.isEmpty()) dotted += u'.' + fraction;
  if (e >= 0) {
    QString expSign;
    if (exponent.startsWith(u'+') || exponent.startsWith(u'-')) {
      expSign = exponent.left(1);
      exponent.remove(0, 1);
    }
    if (!AllDigits(exponent)) return false;
    if (!exponent.isEmpty()) dotted += u'E' + expSign + exponent;  // "5E" and "5E-" ignore the mark
  }
  return TryStrToFloatDot(dotted, value);
}

long double TNumericFormat::Clamp(long double value) const {
  const long double s = Scale();
  long double v = value;
  // A NaN fails every comparison and would slip through the limits below, so it is replaced first.
  if (std::isnan(v)) v = MinValue / s;
  // The limits are in shown units and apply only when MinValue is below MaxValue; equal or
  // reversed limits switch them off.
  if (MinValue < MaxValue) {
    if (v < MinValue / s) v = MinValue / s;
    if (v > MaxValue / s) v = MaxValue / s;
  }
  // The sign rule comes after the limits and so has the last word. Where zero is excluded, the
  // nearest value taken is one shown unit: with a Scale() of 100, vrPositive turns 0 into 0.01,
  // shown as 1.
  switch (ValueRange) {
    case vrAll:
      break;
    case vrNegative:
      if (!(v < 0)) v = -1 / s;
      break;
    case vrNegativeOrNull:
      if (v > 0) v = 0;
      break;
    case vrPositive:
      if (!(v > 0)) v = 1 / s;
      break;
    case vrPositiveOrNull:
      if (v < 0) v = 0;
      break;
  }
  return v;
}

QString TNumericFormat::ValueToText(long double value, bool scaled, const QLocale& locale) const {
  const long double y = Clamp(value) * (scaled ? Scale() : 1);
  const int decimals = std::abs(Decimal);
  const int precision = std::max(1, std::abs(Precision));
  switch (ValueType) {
    case vtInteger: {
      const long double r = std::nearbyint(y);
      // Below 9e18 the rounded value fits a qint64; larger ones are written through a double
      // instead of overflowing the conversion.
      if (std::fabs(r) < 9e18L) return QString::number(qint64(r));
      return QLocale::c().toString(double(r), 'f', 0);
    }
    case vtHex:
      return QString::number(Low32Bits(y), 16).toUpper();
    case vtIP: {
      const quint32 u = Low32Bits(y);
      return QStringLiteral("%1.%2.%3.%4").arg(u & 255).arg((u >> 8) & 255).arg((u >> 16) & 255).arg(u >> 24);
    }
    case vtFloat:
      break;
  }
  QLocale plain = locale;
  plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  QLocale grouped = locale;
  grouped.setNumberOptions(locale.numberOptions() & ~QLocale::NumberOptions(QLocale::OmitGroupSeparator));
  switch (FloatFormat) {
    case ffGeneral:
      return plain.toString(double(y), 'g', precision);
    case ffExponent:
      // 'e' counts the digits after the decimal mark, hence one less than the significant digits:
      // precision 3 gives 1.23e+04.
      return plain.toString(double(y), 'e', precision - 1);
    case ffFixed:
      return plain.toString(double(y), 'f', decimals);
    case ffNumber:
    case ffCurrency:  // shown as a number: a currency sign would not read back
      return grouped.toString(double(y), 'f', decimals);
  }
  return plain.toString(double(y), 'f', decimals);
}

long double TNumericFormat::ShownValue(long double value) const {
  // The shown text read back the way the user's typing is read (C locale: the separators do not matter).
  const QLocale locale = QLocale::c();
  long double shown = 0;
  TNumericFormat plain = *this;
  plain.AcceptFormula = false;
  // With two fixed decimals and a Scale() of 1, 1.237 is shown as "1.24" and comes back as 1.24. A
  // text that does not read back, such as an integer beyond 32 bits, falls through to the clamped
  // value.
  if (plain.TryTextToValue(ValueToText(value, true, locale), shown, locale)) return shown;
  return Clamp(value);
}

bool TNumericFormat::TryTextToValue(const QString& text, long double& value, const QLocale& locale,
                                    QString* formula) const {
  const long double s = Scale();
  switch (ValueType) {
    case vtInteger: {
      bool ok = false;
      qint32 n = locale.toInt(text, &ok);
      if (!ok) n = text.trimmed().toInt(&ok);
      if (!ok) return false;
      value = std::trunc(n / s);  // the integer kinds keep whole values in value units too
      return true;
    }
    case vtHex: {
      bool ok = false;
      const QString t = text.trimmed();
      if (t.isEmpty() || t.size() > 8) return false;
      // Checked by hand because toUInt with base 16 would also accept a "0x" prefix or a sign.
      for (QChar c : t)
        if (!c.isDigit() && !(c.toUpper() >= u'A' && c.toUpper() <= u'F')) return false;
      const quint32 u = t.toUInt(&ok, 16);
      if (!ok) return false;
      // The 32 bits are read as signed, the reverse of Low32Bits: FFFFFFFF gives -1 when Scale()
      // is 1.
      value = std::trunc(qint32(u) / s);
      return true;
    }
    case vtIP: {
      qint32 address = 0;
      if (!TryTextToIP(text, address)) return false;
      value = address / s;
      return true;
    }
    case vtFloat:
      break;
  }
  // The '=' must be the very first character. The formula's text is handed out before evaluation,
  // so the caller gets it even when false is returned, and the result is taken without dividing by
  // Scale().
  if (AcceptFormula && text.startsWith(u'=')) {
    if (formula) *formula = text.mid(1);
    long double v = 0;
    if (!EvaluateFormula(text.mid(1), v, locale)) return false;
    value = v;
    return true;
  }
  long double n = 0;
  if (!TryTextToFloat(text, n, locale)) return false;
  value = n / s;
  return true;
}
