/*
 * Trims, cuts, parses, formats and escapes texts, and rounds and compares long double values. The
 * Extract functions and SplitAtLastChar consume their source: they return one piece and leave the
 * remainder in the caller's string, so a caller can repeat them until it is empty. Numbers in text
 * pass through one strict parser, parseDotNumber, and one writer, FloatToStrDot, both bound to "."
 * whatever the system locale is. Display functions round first, let FloatToStrDot write the digits
 * and put in the user's decimal mark last. The tolerance comparisons answer true when they meet a
 * NaN, unlike the plain operators.
 */
#include "uHelpers.h"

#include <QLocale>
#include <QStringList>

#include <locale.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------------------------------------
// Character sets

TSysCharSet MakeCharSet(QStringView chars) {
  // A set covers the codes 0 to 255 only; characters above are left out without notice, and
  // IsCharInSet answers false for them.
  TSysCharSet set;
  for (QChar c : chars)
    if (c.unicode() < 256) set.set(c.unicode());
  return set;
}

TSysCharSet CharRangeSet(char16_t first, char16_t last) {
  TSysCharSet set;
  for (unsigned c = first; c <= last && c < 256; ++c) set.set(c);
  return set;
}

const TSysCharSet& BlankSet() {
  // Built at the first call, so static initialisers elsewhere can use it regardless of their
  // order.
  static const TSysCharSet set = MakeCharSet(u"\t ");
  return set;
}

const TSysCharSet& WhitespaceSet() {
  static const TSysCharSet set = MakeCharSet(u"\t\n\r ");
  return set;
}

bool IsCharInSet(QChar c, const TSysCharSet& set) {
  return c.unicode() < 256 && set.test(c.unicode());
}

bool CharIsLetter(QChar c) {
  return c.isLetter();
}

bool CharIsDigit(QChar c) {
  // Decimal digits of every script count here, whereas HexDigitValue and parseDotNumber know only
  // '0' to '9'.
  return c.category() == QChar::Number_DecimalDigit;
}

// ---------------------------------------------------------------------------------------------------------
// Trimming

namespace {

QString trimLeftSet(const QString& text, const TSysCharSet& set) {
  qsizetype i = 0;
  while (i < text.size() && IsCharInSet(text[i], set)) ++i;
  return text.mid(i);
}

QString trimRightSet(const QString& text, const TSysCharSet& set) {
  qsizetype n = text.size();
  while (n > 0 && IsCharInSet(text[n - 1], set)) --n;
  return text.left(n);
}

QString trimSet(const QString& text, const TSysCharSet& set) {
  return trimLeftSet(trimRightSet(text, set), set);
}

}  // namespace

QString TrimLeftBlanks(const QString& text) {
  return trimLeftSet(text, BlankSet());
}
QString TrimRightBlanks(const QString& text) {
  return trimRightSet(text, BlankSet());
}
QString TrimBlanks(const QString& text) {
  return trimSet(text, BlankSet());
}
bool SameText(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}
QString TrimLeftWhitespace(const QString& text) {
  return trimLeftSet(text, WhitespaceSet());
}
QString TrimRightWhitespace(const QString& text) {
  return trimRightSet(text, WhitespaceSet());
}
QString TrimWhitespace(const QString& text) {
  return trimSet(text, WhitespaceSet());
}

QString RemoveCharsInSet(const QString& text, const TSysCharSet& set) {
  QString result;
  result.reserve(text.size());
  for (QChar c : text)
    if (!IsCharInSet(c, set)) result.append(c);
  return result;
}

QString RemoveWhitespace(const QString& text) {
  return RemoveCharsInSet(text, WhitespaceSet());
}

QString PadRight(const QString& text, int width) {
  // A text that is already too long is returned uncut, so the result can exceed width.
  if (text.size() >= width) return text;
  return text + QString(width - text.size(), QLatin1Char(' '));
}

int HexDigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  // A character that is no hex digit gives the same 0 as '0', so callers that must tell them apart
  // check first, as UnescapeString does with isHexDigit.
  return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Cutting texts

QString ExtractToken(QString& source, QChar separator, int n) {
  // The items before the n-th are dropped along with it: "a;b;c" with n = 2 returns "b" and leaves
  // "c". With too few items the last one is returned and the source emptied, so "a;b" with n = 5
  // also returns "b".
  if (n < 1) return QString();
  qsizetype start = 0;  // start of the current item
  for (int i = 1; i <= n; ++i) {
    const qsizetype pos = source.indexOf(separator, start);
    if (pos < 0) {
      // Fewer than n separators: the text after the last one.
      const QString token = source.mid(start);
      source.clear();
      return token;
    }
    if (i == n) {
      const QString token = source.mid(start, pos - start);
      source.remove(0, pos + 1);
      return token;
    }
    start = pos + 1;
  }
  return QString();  // not reached
}

QString ExtractUpToDelimiters(QString& source, QStringView delimiters) {
  // The delimiter found is consumed too, and two in a row are not merged: "a,;b" gives "a", then
  // an empty token, then "b". An empty token is therefore no sign of the end; an empty source is.
  for (qsizetype i = 0; i < source.size(); ++i) {
    if (delimiters.contains(source[i])) {
      const QString token = source.left(i);
      source.remove(0, i + 1);
      return token;
    }
  }
  QString token = source;
  source.clear();
  return token;
}

QString ExtractQuoted(QString& source) {
  if (source.isEmpty()) return QString();
  const QChar quote = source[0];
  if (quote != QLatin1Char('"') && quote != QLatin1Char('\'')) return QString();
  // The next quote of the same kind closes the text, even when it is doubled, unlike in
  // extractQuotedStr. Without a closing quote the source stays untouched, while a pair of quotes
  // with nothing between them also returns an empty text but is consumed.
  const qsizetype close = source.indexOf(quote, 1);
  if (close < 0) return QString();
  const QString token = source.mid(1, close - 1);
  source.remove(0, close + 1);
  return token;
}

bool ExtractLine(QString& source, QString& line) {
  // A line break at the very end starts no further line: "a" followed by CR LF gives one line and
  // an empty source, and the next call returns false. An empty line within the text is returned as
  // an empty line with true.
  if (source.isEmpty()) return false;
  // Normalise every line break to CR LF.
  QString normalized;
  normalized.reserve(source.size() + 16);
  for (qsizetype i = 0; i < source.size(); ++i) {
    const QChar c = source[i];
    if (c == QLatin1Char('\r')) {
      normalized += QLatin1String("\r\n");
      // CR LF is one break, so its LF is skipped; a CR or LF standing alone counts as a break of
      // its own.
      if (i + 1 < source.size() && source[i + 1] == QLatin1Char('\n')) ++i;
    } else if (c == QLatin1Char('\n')) {
      normalized += QLatin1String("\r\n");
    } else {
      normalized += c;
    }
  }
  const qsizetype pos = normalized.indexOf(QLatin1String("\r\n"));
  if (pos < 0) {
    line = normalized;
    source.clear();
  } else {
    line = normalized.left(pos);
    // The remainder goes back with its breaks normalised, so the source can change beyond the line
    // taken off.
    source = normalized.mid(pos + 2);
  }
  return true;
}

QString ExtractCharRun(QString& source, const TSysCharSet& firstSet, const TSysCharSet& otherSet,
                       bool eatNext) {
  qsizetype n = 0;
  if (!source.isEmpty() && IsCharInSet(source[0], firstSet)) {
    n = 1;
    while (n < source.size() && IsCharInSet(source[n], otherSet)) ++n;
  }
  const QString token = source.left(n);
  // With eatNext the character after the run goes as well, even when the run is empty:
  // ExtractIdentifier on "=5" returns an empty text and leaves "5". At the end of the text there
  // is nothing more to remove, and QString::remove accepts the larger count.
  source.remove(0, eatNext ? n + 1 : n);
  return token;
}

QString ExtractIdentifier(QString& source) {
  // Digits are allowed only after the first character, so "a1=5" gives "a1" and leaves "5", the
  // "=" being eaten.
  static const TSysCharSet first = CharRangeSet('A', 'Z') | CharRangeSet('a', 'z') | MakeCharSet(u"_");
  static const TSysCharSet other = first | CharRangeSet('0', '9');
  return ExtractCharRun(source, first, other, true);
}

QString SplitAtLastChar(QString& source, QChar c) {
  // "a/b/c" cut at '/' returns "c" and leaves "a/b". Without the character the whole text is the
  // tail and the source ends up empty.
  const qsizetype pos = source.lastIndexOf(c);
  if (pos < 0) {
    QString tail = source;
    source.clear();
    return tail;
  }
  const QString tail = source.mid(pos + 1);
  source.truncate(pos);
  return tail;
}

bool SplitNameValue(const QString& text, QString& name, QString& value) {
  // Only the first "=" divides, so the value may hold others: "a = b=c" gives "a" and "b=c". When
  // false is returned, name and value keep what they held.
  const qsizetype pos = text.indexOf(QLatin1Char('='));
  if (pos < 0) return false;
  name = TrimBlanks(text.left(pos));
  value = TrimBlanks(text.mid(pos + 1));
  return true;
}

namespace {

// The quoted-string rule: text[pos] must be the quote; reads up to the closing quote (a doubled quote
// stands for one) or the end of the text. pos is left after the closing quote.
QString extractQuotedStr(const QString& text, qsizetype& pos, QChar quote) {
  QString result;
  if (pos >= text.size() || text[pos] != quote) return result;
  ++pos;
  while (pos < text.size()) {
    if (text[pos] == quote) {
      if (pos + 1 < text.size() && text[pos + 1] == quote) {
        result += quote;
        pos += 2;
        continue;
      }
      ++pos;
      break;
    }
    result += text[pos++];
  }
  return result;
}

}  // namespace

QString DequoteText(const QString& text) {
  if (text.isEmpty()) return QString();
  qsizetype pos = 0;
  // Whatever character comes first serves as the quote, so "xabx" gives "ab". Text after the
  // closing quote is dropped.
  return extractQuotedStr(text, pos, text[0]);
}

QString NormalizeSeparators(const QString& text, QStringView separators, bool dropEmpty) {
  if (separators.isEmpty()) return text;
  const QChar first = separators[0];
  QString result = text;
  // The search starts at 1 because the first separator is the one all others turn into: "a;b,c"
  // with the separators ",;" becomes "a,b,c".
  for (qsizetype i = 0; i < result.size(); ++i)
    if (separators.indexOf(result[i], 1) >= 0) result[i] = first;
  if (dropEmpty) {
    // Empty items vanish at the ends too: ",a,,b," becomes "a,b".
    QStringList items = result.split(first, Qt::SkipEmptyParts);
    result = items.join(first);
  }
  return result;
}

int IndexOfToken(const QString& list, const QString& token, QStringView separators, bool exact) {
  if (token.isEmpty() || separators.isEmpty()) return -1;
  // Empty items are kept here so that the index counts positions: in "a,,b" the token "b" has
  // index 2. Items are compared with their blanks, which are not trimmed.
  const QStringList items = NormalizeSeparators(list, separators, false).split(separators[0]);
  for (int i = 0; i < items.size(); ++i)
    if (items[i].compare(token, exact ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QStringList SplitCommaText(const QString& text) {
  // A NUL character ends the text: what follows it is not part of the list.
  const qsizetype nul = text.indexOf(QChar(0));
  const QString s = nul >= 0 ? text.left(nul) : text;
  // Every code up to the blank counts as space, control characters included.
  auto isSpace = [&](qsizetype i) { return i < s.size() && s[i].unicode() <= ' '; };
  const QChar quote = QLatin1Char('"'), delimiter = QLatin1Char(',');
  QStringList items;
  qsizetype p = 0;
  while (isSpace(p)) ++p;
  while (p < s.size()) {
    if (s[p] == quote) {
      items << extractQuotedStr(s, p, quote);
    } else {
      // An unquoted item ends at a space as well as at a comma, so "a b,c" gives three items. An
      // item that must hold either has to be quoted.
      const qsizetype p1 = p;
      while (p < s.size() && s[p].unicode() > ' ' && s[p] != delimiter) ++p;
      items << s.mid(p1, p - p1);
    }
    while (isSpace(p)) ++p;
    if (p < s.size() && s[p] == delimiter) {
      // A comma as the last character announces one more, empty item: "a," gives "a" and an empty
      // text. The loop would otherwise end before adding it.
      if (p + 1 >= s.size()) items << QString();
      do {
        ++p;
      } while (isSpace(p));
    }
  }
  return items;
}

QVariantList CommaTextToFloatVarArray(const QString& text) {
  const QString trimmed = TrimBlanks(text);
  // A blank text gives a list with a single 0, not an empty list.
  if (trimmed.isEmpty()) return QVariantList{QVariant(0)};
  QVariantList result;
  // An item that is no number becomes 0 instead of being skipped, so the items after it keep their
  // positions.
  for (const QString& item : SplitCommaText(trimmed))
    result << QVariant(static_cast<double>(StrToFloatDotDef(TrimBlanks(item), 0)));
  return result;
}

QVariantList CommaTextToStrVarArray(const QString& text) {
  const QString trimmed = TrimBlanks(text);
  if (trimmed.isEmpty()) return QVariantList{QVariant(QString())};
  QVariantList result;
  for (const QString& item : SplitCommaText(trimmed)) result << QVariant(TrimBlanks(item));
  return result;
}

// Both a and b are evaluated before the call, unlike with the ?: operator, so neither may rely on
// the condition.
QVariant IfThenVar(bool condition, const QVariant& a, const QVariant& b) {
  return condition ? a : b;
}

// ---------------------------------------------------------------------------------------------------------
// Numbers in text

const TFormatSettings& GetDotFormatSettings() {
  static const TFormatSettings settings{QLatin1Char('.'), QLatin1Char('\''), QLatin1Char(',')};
  return settings;
}

QString FloatToStrDot(long double x) {
  // These words are the ones parseDotNumber reads back. The test for zero below also turns −0 into
  // "0".
  if (std::isnan(x)) return QStringLiteral("NAN");
  if (std::isinf(x)) return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  if (x == 0) return QStringLiteral("0");

  // 15 significant digits, correctly rounded, independent of any locale: "-d.dddddddddddddde+XX". A value
  // that a double holds exactly has the same digits as a double, which are found much faster.
  constexpr int kDigits = 15;
  char buf[64];
  const double asDouble = static_cast<double>(x);
  const auto res =
      static_cast<long double>(asDouble) == x
          ? std::to_chars(buf, buf + sizeof buf, asDouble, std::chars_format::scientific, kDigits - 1)
          : std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, kDigits - 1);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const bool negative = sci[0] == '-';
  const std::size_t ePos = sci.find('e');
  char digits[kDigits + 1];
  int count = 0;
  for (std::size_t i = negative ? 1 : 0; i < ePos && count < kDigits; ++i)
    if (sci[i] != '.') digits[count++] = sci[i];
  int exponent = 0;
  // from_chars accepts a minus sign but no plus, so a plus is stepped over.
  std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  while (count > 1 && digits[count - 1] == '0') --count;

  // At most a sign, "0.", 5 zeros and the digits, or the digits with zeros up to 15 places and a point.
  char out[48];
  int n = 0;
  const auto put = [&](char c) { out[n++] = c; };
  const auto putDigits = [&](int from, int to) {
    for (int i = from; i < to; ++i) put(digits[i]);
  };
  if (negative) put('-');
  // 1234.5 arrives as 1.23450000000000e+03: the digits are 12345 without their trailing zeros and
  // the exponent is 3, so four digits go before the point. From exponent −5 to 14 the plain form
  // is used: 0.00001 stays as it is, while 0.000001 is written "1E-6".
  if (exponent >= -5 && exponent <= 14) {
    if (exponent >= 0) {
      const int intDigits = exponent + 1;
      if (count <= intDigits) {
        putDigits(0, count);
        // Puts back the zeros that were stripped from the end: 1200 has the digits 12 and exponent
        // 3, hence two zeros.
        for (int i = count; i < intDigits; ++i) put('0');
      } else {
        putDigits(0, intDigits);
        put('.');
        putDigits(intDigits, count);
      }
    } else {
      put('0');
      put('.');
      for (int i = 0; i < -exponent - 1; ++i) put('0');
      putDigits(0, count);
    }
  } else {
    put(digits[0]);
    if (count > 1) {
      put('.');
      putDigits(1, count);
    }
    put('E');
    n = int(std::to_chars(out + n, out + sizeof out, exponent).ptr - out);
  }
  return QString::fromLatin1(out, n);
}

namespace {

locale_t cLocale() {
  // Created once and kept until the program ends. Its decimal mark is ".", so strtold_l does not
  // depend on the locale the process runs in.
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

bool parseDotNumber(const QString& text, long double& value) {
  // The form is checked by hand before strtold_l converts, because that function would also take
  // hexadecimal numbers and other spellings of infinity. value is written only on success.
  const QString t = TrimBlanks(text);
  if (t.isEmpty()) return false;
  std::string s;
  s.reserve(t.size());
  for (QChar c : t) {
    // A NUL would end the C string early and hide what follows it.
    if (c.unicode() >= 128 || c.unicode() == 0) return false;
    s += static_cast<char>(c.unicode());
  }
  std::size_t i = 0;
  bool negative = false;
  // The sign is stepped over for the checks and matters here only for INF; strtold_l later gets
  // the whole text and reads the sign itself.
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  std::string rest = s.substr(i);
  for (char& c : rest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (rest == "INF") {
    value = negative ? -HUGE_VALL : HUGE_VALL;
    return true;
  }
  if (rest == "NAN") {
    value = std::nanl("");
    return true;
  }
  // digits [ "." digits ] with at least one digit, then an optional exponent.
  std::size_t digitCount = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digitCount;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digitCount;
  }
  // Digits on one side of the point are enough: ".5" and "5." pass, "." alone does not. An
  // exponent letter likewise needs at least one digit, so "1E" is refused.
  if (digitCount == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != s.size()) return false;

  // strtold_l sets errno on a range error but does not clear it, so an old ERANGE would otherwise
  // be taken for one of this call.
  errno = 0;
  char* end = nullptr;
  const long double v = strtold_l(s.c_str(), &end, cLocale());
  if (end != s.c_str() + s.size()) return false;
  if (errno == ERANGE && std::isinf(v)) return false;  // overflow; underflow reads as 0 or a denormal
  value = v;
  return true;
}

}  // namespace

long double StrToFloatDot(const QString& text) {
  long double value = 0;
  if (!parseDotNumber(text, value))
    throw EConvertError("'" + text.toStdString() + "' is not a valid floating point value");
  return value;
}

bool TryStrToFloatDot(const QString& text, long double& value) {
  return parseDotNumber(text, value);
}

long double StrToFloatDotDef(const QString& text, long double defaultValue) {
  long double value = 0;
  return parseDotNumber(text, value) ? value : defaultValue;
}

QString FloatArrayToStr(std::span<const long double> values, int from, const QString& separator) {
  // A negative start counts as 0; a start past the end gives an empty text.
  if (from < 0) from = 0;
  QStringList parts;
  for (std::size_t i = static_cast<std::size_t>(from); i < values.size(); ++i)
    parts << FloatToStrDot(values[i]);
  return parts.join(separator);
}

long double RoundDecimals(long double x, long double n) {
  const long double f = std::pow(10.0L, n);
  // trunc cuts towards zero, so the half added must carry the sign of x. Halves thus move away
  // from zero: with n = 0, 2.5 gives 3 and −2.5 gives −3. A negative n rounds before the point:
  // 1260 with n = −2 gives 1300.
  const long double sign = x > 0 ? 1.0L : (x < 0 ? -1.0L : 0.0L);
  return std::trunc(x * f + 0.5L * sign) / f;
}

namespace {

// The general format with 15 digits in the user's locale (display only).
QString generalLocaleFormat(long double x) {
  // Only the decimal mark is localised; no thousands separators are added.
  QString s = FloatToStrDot(x);
  const QString point = QLocale().decimalPoint();
  if (point != QLatin1String(".")) s.replace(QLatin1Char('.'), point);
  return s;
}

}  // namespace

QString FloatToStrRounded(long double x, int n) {
  return generalLocaleFormat(RoundDecimals(x, n));
}

QString FloatToStrRoundedOrText(const QString& text, long double x, int n) {
  // The test looks at x before rounding: 0.001 with n = 2 is written "0", not as the given text. A
  // NaN counts as equal to 0 in FloatEqualEps and so gives the text.
  return FloatEqualEps(x, 0, 1e-12L) ? text : FloatToStrRounded(x, n);
}

long double RoundSignificant(int digits, long double x) {
  // Zero has no logarithm, and NaN and infinities have no digits to round, so they are returned
  // unchanged.
  if (x == 0 || std::isnan(x) || std::isinf(x)) return x;
  const long double ax = std::fabs(x);
  // The factor brings the wanted digits before the point. For 3 digits of 1234.5 the logarithm's
  // floor is 3, so f = 10^(3 − 3 − 1) = 0.1; 123.45 rounds to 123, and dividing by f gives 1230.
  const long double f = std::pow(10.0L, static_cast<long double>(digits) - std::floor(std::log10(ax)) - 1);
  const long double r = std::nearbyint(ax * f) / f;  // default rounding: to nearest, ties to even
  return x < 0 ? -r : r;
}

QString FormatSignificant(int digits, const QString& text, long double x) {
  const long double r = RoundSignificant(digits, x);
  if (r == 0) return text;
  return generalLocaleFormat(r);
}

// ---------------------------------------------------------------------------------------------------------
// Tolerance comparisons

// The comparison meets a NaN when an argument is one or when the difference is one (inf − inf).
namespace {
bool meetsNaN(long double difference, long double eps) {
  return std::isnan(difference) || std::isnan(eps);
}
}  // namespace

bool FloatEqualEps(long double a, long double b, long double eps) {
  // A difference of exactly eps is not equal, so an eps of 0 makes even identical numbers unequal.
  const long double d = a - b;
  return meetsNaN(d, eps) || std::fabs(d) < eps;
}

bool FloatLessEps(long double a, long double b, long double eps) {
  // True when a lies above b by more than eps: with eps = 0.1 the arguments (2, 1) give true and
  // (1, 2) false.
  const long double d = a - b;
  return meetsNaN(d, eps) || d > eps;
}

bool FloatGreaterEps(long double a, long double b, long double eps) {
  // The difference is taken the other way round than in FloatLessEps, so true means that b lies
  // above a by more than eps.
  const long double d = b - a;
  return meetsNaN(d, eps) || d > eps;
}

bool FloatGreaterOrEqualEps(long double a, long double b, long double eps) {
  const long double d = b - a;
  return meetsNaN(d, eps) || d > eps || std::fabs(d) < eps;
}

long double ZeroIfTiny(long double x, long double eps) {
  // A NaN is turned into 0 as well, so it does not spread into later sums.
  if (std::isnan(x) || std::fabs(x) < eps) return 0;
  return x;
}

long double SafeDivide(long double numerator, long double denominator, long double defaultValue,
                       long double eps) {
  // Only the denominator is checked: a NaN there gives the default, while a NaN in the numerator
  // passes into the result.
  if (std::isnan(denominator) || std::fabs(denominator) < eps) return defaultValue;
  return numerator / denominator;
}

bool SameFloatArrays(std::span<const long double> a, std::span<const long double> b, int from, int to,
                     long double eps) {
  // −1 stands for the first index in from and for the last index of a in to. With an explicit to,
  // arrays of different lengths are unequal even if the range itself would match.
  if (from == -1) from = 0;
  if (to == -1) {
    to = static_cast<int>(a.size()) - 1;
  } else if (a.size() != b.size()) {
    return false;
  }
  if (from < 0 || to < from) return false;
  if (to >= static_cast<int>(a.size()) || to >= static_cast<int>(b.size())) return false;
  for (int i = from; i <= to; ++i)
    if (!FloatEqualEps(a[i], b[i], eps)) return false;
  return true;
}

bool SameFloatArraysExact(std::span<const long double> a, std::span<const long double> b, int from, int to) {
  // An empty range is equal here, whereas SameFloatArrays answers false for it.
  if (to < from) return true;
  if (from < 0 || to >= static_cast<int>(a.size()) || to >= static_cast<int>(b.size())) return false;
  // Compares with ==, so a NaN differs even from itself, while FloatEqualEps would let it pass.
  for (int i = from; i <= to; ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Lists of numbers into arrays

bool ParseFloatListFrom(const QString& text, int start, std::span<long double> values, bool abortOnError,
                        bool required) {
  const QString trimmed = TrimBlanks(text);
  if (trimmed.isEmpty()) {
    // A blank text throws only when both flags are set; otherwise it returns false and leaves the
    // array as it was.
    if (abortOnError && required) throw EAbort();
    return false;
  }
  const QStringList items = trimmed.split(QLatin1Char(','));
  // A negative start is mapped to the array's size, so the first item already finds no slot and
  // fails.
  std::size_t slot = start < 0 ? values.size() : static_cast<std::size_t>(start);
  for (const QString& item : items) {
    long double v = 0;
    // An item with no slot left counts as a bad item: the array is never written past its end.
    if (slot >= values.size() || !TryStrToFloatDot(TrimBlanks(item), v)) {
      // Values written before the bad item stay in the array in either case. An empty item, as in
      // "1,,2", is a bad one too.
      if (abortOnError) throw EAbort();
      return false;
    }
    values[slot++] = v;
  }
  return true;
}

bool ParseFloatList(const QString& text, int from, std::span<long double> values, long double defaultValue,
                    bool checkCount) {
  // Filling first means that slots outside the list hold the default: those before from, and those
  // after the last item when checkCount is off.
  for (long double& v : values) v = defaultValue;
  const QString trimmed = TrimBlanks(text);
  if (trimmed.isEmpty()) return false;
  // SplitCommaText also splits at blanks, so "1 2,3" is three numbers here; in ParseFloatListFrom,
  // which splits at commas only, "1 2" is a bad item.
  const QStringList items = SplitCommaText(trimmed);
  // An array of 13 values filled from index 1 has 13 − 1 = 12 slots, so checkCount then demands
  // exactly 12 items.
  const qsizetype slotCount = from < 0 ? 0 : static_cast<qsizetype>(values.size()) - from;
  if (checkCount && items.size() != slotCount) return false;
  qsizetype slot = from;
  for (const QString& item : items) {
    long double v = 0;
    if (slot < 0 || slot >= static_cast<qsizetype>(values.size()) || !TryStrToFloatDot(item, v)) {
      // With checkCount the result is all or nothing, so the items already stored are taken back.
      // Without it they stay, and only the rest keeps the default.
      if (checkCount)
        for (long double& x : values) x = defaultValue;
      return false;
    }
    values[slot++] = v;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Escaping

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

void appendHexEscape(QString& out, QChar escapeChar, char16_t code) {
  out += escapeChar;
  out += QLatin1Char('x');
  // Only the low byte is written. That is enough for EscapeString, which passes control
  // characters, ASCII marks and members of a character set, all below 256.
  out += QLatin1Char(kHexDigits[(code >> 4) & 0xF]);
  out += QLatin1Char(kHexDigits[code & 0xF]);
}

bool isHexDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

bool isOctalDigit(QChar c) {
  return c.unicode() >= '0' && c.unicode() <= '7';
}

}  // namespace

QString EscapeString(const QString& text, QChar escapeChar, const TSysCharSet& keepSet,
                     const TSysCharSet& escapeSet) {
  // Most values (numbers, identifiers, plain names) hold no character to escape: they are the text itself.
  const auto asIs = [&](QChar c) {
    // These conditions mirror the loop below. A character newly escaped there must be excluded
    // here too, or a text holding no other special character is returned unescaped.
    const char16_t u = c.unicode();
    if (IsCharInSet(c, keepSet)) return true;
    return u >= 32 && u != '"' && u != '\'' && u != ',' && u != ';' && u != 127 && c != escapeChar &&
           !IsCharInSet(c, escapeSet);
  };
  if (std::all_of(text.begin(), text.end(), asIs)) return text;
  QString out;
  out.reserve(text.size() + text.size() / 8 + 4);
  for (QChar c : text) {
    const char16_t u = c.unicode();
    // keepSet comes before every other rule, so a character in it is written as it is even if it
    // is a control character or the escape character.
    if (IsCharInSet(c, keepSet)) {
      out += c;
      continue;
    }
    switch (u) {
      case 8:
        out += escapeChar;
        out += QLatin1Char('b');
        continue;
      case 9:
        out += escapeChar;
        out += QLatin1Char('t');
        continue;
      case 10:
        out += escapeChar;
        out += QLatin1Char('n');
        continue;
      case 12:
        out += escapeChar;
        out += QLatin1Char('f');
        continue;
      case 13:
        out += escapeChar;
        out += QLatin1Char('r');
        continue;
      default:
        break;
    }
    // With '%' as escape character, "a,b%" becomes "a%x2Cb%%": the comma as its hex code 2C, the
    // escape character doubled.
    if (u < 32 || u == '"' || u == '\'' || u == ',' || u == ';' || u == 127) {
      appendHexEscape(out, escapeChar, u);
    } else if (c == escapeChar) {
      out += escapeChar;
      out += escapeChar;
    } else if (IsCharInSet(c, escapeSet)) {
      appendHexEscape(out, escapeChar, u);
    } else {
      out += c;
    }
  }
  return out;
}

QString UnescapeString(const QString& text, QChar escapeChar) {
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text[i];
    // An escape character at the very end has nothing to introduce and stands for itself.
    if (c != escapeChar || i + 1 >= n) {
      out += c;
      ++i;
      continue;
    }
    const QChar next = text[i + 1];
    const char16_t u = next.unicode();
    switch (u) {
      case 'b':
        out += QChar(8);
        i += 2;
        continue;
      case 't':
        out += QChar(9);
        i += 2;
        continue;
      case 'n':
        out += QChar(10);
        i += 2;
        continue;
      case 'f':
        out += QChar(12);
        i += 2;
        continue;
      case 'r':
        out += QChar(13);
        i += 2;
        continue;
      default:
        break;
    }
    if (next == escapeChar) {
      out += escapeChar;
      i += 2;
    } else if (u == 'x' || u == 'u' || u == 'U') {
      // 'x' takes exactly two hex digits, 'u' and 'U' four: "%x2C" is a comma and "%u00E9" is "é".
      // Further digits belong to the text that follows.
      const int count = u == 'x' ? 2 : 4;
      bool ok = i + 2 + count <= n;
      for (int k = 0; ok && k < count; ++k) ok = isHexDigit(text[i + 2 + k]);
      if (ok) {
        char16_t code = 0;
        for (int k = 0; k < count; ++k)
          code = static_cast<char16_t>(code * 16 + HexDigitValue(text[i + 2 + k]));
        out += QChar(code);
        i += 2 + count;
      } else {
        // Missing digits: the escape character, then the letter is read again as ordinary text.
        out += escapeChar;
        i += 1;
      }
    } else if (isOctalDigit(next)) {
      // An octal escape needs all three digits: "%101" is 1 × 64 + 0 × 8 + 1 = 65, the letter "A".
      // With fewer, the escape character is kept and the digits are read as ordinary text.
      if (i + 3 < n && isOctalDigit(text[i + 2]) && isOctalDigit(text[i + 3])) {
        const int code = (u - '0') * 64 + (text[i + 2].unicode() - '0') * 8 + (text[i + 3].unicode() - '0');
        out += QChar(static_cast<char16_t>(code));
        i += 4;
      } else {
        out += escapeChar;
        i += 1;
      }
    } else {
      // Before any other character the escape character is dropped, so "%," gives ",".
      out += next;
      i += 2;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------------------
// UTF-8 and URLs

namespace {

void appendUtf8(QByteArray& out, char32_t cp) {
  // The lead byte tells the length, and each following byte carries six bits: "é" (U+00E9) becomes
  // 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

QByteArray WideTextToUTF8(const QString& text) {
  QByteArray out;
  // Three bytes per UTF-16 unit is the upper limit: a surrogate pair takes four bytes for its two
  // units.
  out.reserve(text.size() * 3);
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = text[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
      // Each half carries ten bits above 0x10000: D83D DE00 gives 0xF400 + 0x200 + 0x10000 =
      // 0x1F600.
      const char32_t cp =
          ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1].unicode()) - 0xDC00) + 0x10000;
      appendUtf8(out, cp);
      ++i;
    } else if (QChar::isSurrogate(u)) {
      // A surrogate without its partner has no UTF-8 form, so the replacement character takes its
      // place.
      appendUtf8(out, 0xFFFD);
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

QString URLEncodeUTF8(const QString& text) {
  // Everything outside this set is written as %XX, "/", ":" and "?" among them. '%' lies in the
  // range '#' to ')', so sequences already encoded, such as "%20", are not encoded a second time;
  // blanks inside the text also stay.
  static const TSysCharSet safe = MakeCharSet(u" !;=") | CharRangeSet('#', ')') | CharRangeSet('+', '.') |
                                  CharRangeSet('0', '9') | CharRangeSet('@', '[') | CharRangeSet(']', '_') |
                                  CharRangeSet('a', 'z');
  const QString t = TrimWhitespace(text);
  QString out;
  out.reserve(t.size() * 3);
  const qsizetype n = t.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = t[i];
    if (IsCharInSet(c, safe)) {
      out += c;
      continue;
    }
    // A surrogate pair is converted as one code point.
    qsizetype len = 1;
    if (c.isHighSurrogate() && i + 1 < n && t[i + 1].isLowSurrogate()) len = 2;
    // Each UTF-8 byte gives one escape, so "é" becomes "%C3%A9". Converted singly, the halves of a
    // surrogate pair would each turn into the replacement character.
    for (char b : WideTextToUTF8(t.mid(i, len))) {
      const auto ub = static_cast<unsigned char>(b);
      out += QLatin1Char('%');
      out += QLatin1Char(kHexDigits[ub >> 4]);
      out += QLatin1Char(kHexDigits[ub & 0xF]);
    }
    // The loop adds one itself, so this skips just the second half of a pair.
    i += len - 1;
  }
  return out;
}
