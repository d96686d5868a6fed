#pragma once

// Text and number routines shared by every layer: trimming and cutting texts, numbers written and read
// independently of the user's locale (the file formats of the program depend on them), tolerance
// comparisons of reals, escaping of texts for line-oriented files, UTF-8 and URL encoding.
//
// Texts are QString (UTF-16); positions inside are 0-based. Reals are long double (80-bit extended) unless
// said otherwise. A character set holds byte values 0..255; a character above 255 is never a member.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QVariantList>

#include <bitset>
#include <exception>
#include <memory>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------------------
// Character sets

using TSysCharSet = std::bitset<256>;

// The set of the given characters (characters above 255 are left out).
TSysCharSet MakeCharSet(QStringView chars);
// The set of the characters first..last (inclusive, clipped to 0..255).
TSysCharSet CharRangeSet(char16_t first, char16_t last);

// {tab, space}
const TSysCharSet& BlankSet();
// {tab, line feed, carriage return, space}
const TSysCharSet& WhitespaceSet();

bool IsCharInSet(QChar c, const TSysCharSet& set);
// Unicode letter / Unicode decimal digit.
bool CharIsLetter(QChar c);
bool CharIsDigit(QChar c);

// ---------------------------------------------------------------------------------------------------------
// Errors

// The conversion error raised by StrToFloatDot for a text that is not a number.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The silent abort: travels to the caller's handler like any exception and shows no message.
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

// ---------------------------------------------------------------------------------------------------------
// Trimming and character tests

QString TrimLeftBlanks(const QString& text);
QString TrimRightBlanks(const QString& text);
QString TrimBlanks(const QString& text);
QString TrimLeftWhitespace(const QString& text);
QString TrimRightWhitespace(const QString& text);
QString TrimWhitespace(const QString& text);

// Deletes every character of the set anywhere in the text.
QString RemoveCharsInSet(const QString& text, const TSysCharSet& set);
// RemoveCharsInSet with the white-space set.
QString RemoveWhitespace(const QString& text);

// The two texts are equal when case is ignored.
bool SameText(const QString& a, const QString& b);

// Appends spaces up to the width; a longer text is returned unchanged.
QString PadRight(const QString& text, int width);

// 0..15 for "0".."9", "A".."F", "a".."f"; 0 for any other character.
int HexDigitValue(QChar c);

// ---------------------------------------------------------------------------------------------------------
// Cutting texts. The Extract routines take the source by reference and remove what they return.

// The n-th item of the separated source (the text between the (n-1)-th and the n-th separator); the source
// loses everything up to and including the n-th separator. With fewer than n separators: the text after
// the last separator (the whole source when there is none), and the source becomes empty. For n < 1: an
// empty text, the source unchanged.
QString ExtractToken(QString& source, QChar separator, int n);

// The text before the first character of the source that is one of the delimiters; it is deleted together
// with that delimiter. Without any delimiter: the whole source, which becomes empty.
QString ExtractUpToDelimiters(QString& source, QStringView delimiters);

// When the source begins with a double or single quote and holds the same quote again later: the text
// between the two quotes, deleted with both quotes. Otherwise an empty text, the source unchanged.
QString ExtractQuoted(QString& source);

// False for an empty source. Otherwise every line break of the source (CR, LF or CR LF) becomes CR LF; the
// line is the text before the first CR LF, deleted with it; without one the whole source, which becomes
// empty.
bool ExtractLine(QString& source, QString& line);

// The longest prefix whose first character lies in firstSet and whose other characters lie in otherSet;
// it is deleted, and with eatNext the character after it too (even when the prefix is empty).
QString ExtractCharRun(QString& source, const TSysCharSet& firstSet, const TSysCharSet& otherSet,
                       bool eatNext);
// ExtractCharRun with the identifier sets (A-Z, _, a-z then also 0-9) and eatNext.
QString ExtractIdentifier(QString& source);

// Returns the text after the last occurrence of c; the source keeps the text before it. Without c the
// result is the whole source, which becomes empty.
QString SplitAtLastChar(QString& source, QChar c);

// False when the text holds no "="; otherwise name and value are the texts before and after the first
// "=", both trimmed by TrimBlanks.
bool SplitNameValue(const QString& text, QString& name, QString& value);

// The text's first character is taken as the quote character and the quoted text extracted (a doubled
// quote inside stands for one quote; an unclosed quote runs to the end). Empty text gives empty text.
QString DequoteText(const QString& text);

// Replaces every occurrence of the second, third … separator by the first one; with dropEmpty the items
// are rejoined with the first separator without the empty ones. Empty separators leave the text as it is.
QString NormalizeSeparators(const QString& text, QStringView separators, bool dropEmpty);

// The 0-based index of the first item of the list (split at any of the separators, empty items kept)
// equal to the token: exactly, or without regard to case when exact is false. -1 when there is none, or
// when the token or the separators are empty.
int IndexOfToken(const QString& list, const QString& token, QStringView separators, bool exact = false);

// Splits a text by the comma-text rule: items are separated by commas and also by blanks and control
// characters; a double-quoted item may contain them (a doubled quote stands for one quote).
QStringList SplitCommaText(const QString& text);

// The text (trimmed by TrimBlanks) split as a comma text; each trimmed item becomes a double read by
// StrToFloatDotDef (default 0), resp. a text. An empty text gives {int 0}, resp. {""}.
QVariantList CommaTextToFloatVarArray(const QString& text);
QVariantList CommaTextToStrVarArray(const QString& text);

// A copy of a when the condition holds, else of b.
QVariant IfThenVar(bool condition, const QVariant& a, const QVariant& b);

// A class that only holds one text, to hang texts on list entries.
class TString {
 public:
  explicit TString(QString str = QString()) : Str(std::move(str)) {}
  QString Str;
};

// A list of texts each with an object hung on it (TString or any other class); the list owns the objects.
template <typename T>
using TStringsWithObjects = std::vector<std::pair<QString, std::unique_ptr<T>>>;

// Frees the object of every entry, then empties the list. Works on lists of (text, object) pairs whose
// object is a std::unique_ptr or an owning raw pointer (deleted here); null objects are skipped.
template <typename List>
void ClearStringsWithObjects(List& list) {
  for (auto& entry : list) {
    if constexpr (std::is_pointer_v<std::remove_reference_t<decltype(entry.second)>>) {
      delete entry.second;
      entry.second = nullptr;
    } else {
      entry.second.reset();
    }
  }
  list.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Numbers in text. Every number in a file of the program is written by FloatToStrDot and read by
// StrToFloatDot / TryStrToFloatDot / StrToFloatDotDef, whatever the user's locale.

struct TFormatSettings {
  QChar DecimalSeparator;
  QChar ThousandSeparator;
  QChar ListSeparator;
};
// The dot format settings: decimal separator ".", list separator ",", thousands separator "'".
const TFormatSettings& GetDotFormatSettings();

// General format with 15 significant digits and "." as decimal separator: fixed notation when the rounded
// value is at least 0.00001 in magnitude and has at most 15 integer digits, otherwise scientific with "E",
// a minus sign only for negative exponents and no leading zeros in the exponent ("1E-6", "1.5E20");
// trailing zeros and an unneeded point are dropped; no thousands separator. -0 gives "0"; NaN "NAN",
// infinities "INF" and "-INF".
QString FloatToStrDot(long double x);

// Reads a number written with "." as decimal separator: optional blanks (tab, space) around it, an
// optional sign, digits with at most one ".", at least one digit, an optional exponent "E"/"e" with an
// optional sign and at least one digit; also "INF" and "NAN" in any case, with an optional sign, as
// FloatToStrDot writes them. No thousands separators, no ",". A value too large for long double is not a
// number; one too small reads as 0 (or a denormal).
// StrToFloatDot raises EConvertError on a bad text; the Try and Def forms never raise.
long double StrToFloatDot(const QString& text);
bool TryStrToFloatDot(const QString& text, long double& value);
long double StrToFloatDotDef(const QString& text, long double defaultValue);

// The values from index `from` (-1 means 0) to the last, each by FloatToStrDot, joined with separator.
QString FloatArrayToStr(std::span<const long double> values, int from, const QString& separator);

// Rounds half away from zero to n decimals: Int(x × 10^n + 0.5 × sign x) / 10^n.
long double RoundDecimals(long double x, long double n);

// RoundDecimals, then the general format in the user's locale (locale decimal separator; display only).
// The argument order is (value, decimals).
QString FloatToStrRounded(long double x, int n);
// The given text when x is 0 within 1e-12, else FloatToStrRounded(x, n).
QString FloatToStrRoundedOrText(const QString& text, long double x, int n);
// Guards against the (decimals, value) order: such a call does not compile (nor does one with an integer
// value: convert it to a real first).
QString FloatToStrRounded(int, double) = delete;
QString FloatToStrRoundedOrText(const QString&, int, double) = delete;

// 0 stays 0; otherwise with f = 10^(digits − ⌊log10 |x|⌋ − 1): round(|x| × f) / f with the sign of x,
// rounding ties to even.
long double RoundSignificant(int digits, long double x);
// The given text when RoundSignificant gives 0; otherwise that value in the general format of the user's
// locale.
QString FormatSignificant(int digits, const QString& text, long double x);

// ---------------------------------------------------------------------------------------------------------
// Tolerance comparisons (the tolerance is the last argument). A comparison that meets a NaN answers true.

bool FloatEqualEps(long double a, long double b, long double eps);           // |a − b| < eps
bool FloatLessEps(long double a, long double b, long double eps);            // a − b > eps
bool FloatGreaterEps(long double a, long double b, long double eps);         // b − a > eps
bool FloatGreaterOrEqualEps(long double a, long double b, long double eps);  // b − a > eps or |a − b| < eps

// 0 when |x| < eps (or x is NaN), else x.
long double ZeroIfTiny(long double x, long double eps);
// The default when |denominator| < eps (or it is NaN), else numerator / denominator.
// The argument order is (numerator, denominator, default, eps).
long double SafeDivide(long double numerator, long double denominator, long double defaultValue,
                       long double eps);

// Compares a[i] and b[i] by FloatEqualEps for i = from..to. from −1 means 0; to −1 means the last index of
// a, any other to requires both arrays to have the same length. False when to exceeds the last index of
// either array, when from is negative or when to < from.
bool SameFloatArrays(std::span<const long double> a, std::span<const long double> b, int from, int to,
                     long double eps);
// True when a[i] = b[i] exactly for i = from..to (true for an empty range); false when the range does not
// lie inside both arrays.
bool SameFloatArraysExact(std::span<const long double> a, std::span<const long double> b, int from, int to);

// ---------------------------------------------------------------------------------------------------------
// Lists of numbers into arrays

// The text (TrimBlanks) cut at each ","; every trimmed item read by TryStrToFloatDot into the next slot
// from index start on. An empty text gives false, and raises EAbort when both abortOnError and required
// are set. At the first bad item (or an item that finds no slot left in the array) raises EAbort when
// abortOnError is set, else gives false; slots already filled keep their values. True when every item was
// read.
bool ParseFloatListFrom(const QString& text, int start, std::span<long double> values, bool abortOnError,
                        bool required);

// Every slot is first set to the default; an empty text leaves it so. The text is split as a comma text;
// with checkCount the number of items must equal the number of slots from index from to the last, else
// the array stays at the default. The items fill the slots from index from on (TryStrToFloatDot); a bad
// item, or one beyond the last slot, stops the reading, and with checkCount sets every slot back to the
// default. Returns true when every item was read into a slot.
bool ParseFloatList(const QString& text, int from, std::span<long double> values, long double defaultValue,
                    bool checkCount);

// ---------------------------------------------------------------------------------------------------------
// Escaping for line-oriented files. The callers use "%" for project and option files, "\" for material
// records and "&" for construction strings.

// Characters of keepSet are copied unchanged. Otherwise backspace, tab, line feed, form feed and carriage
// return become the escape character and "b", "t", "n", "f", "r"; the other control characters 0..31, the
// double quote, the single quote, ",", ";" and DEL become the escape character, "x" and two upper-case
// hexadecimal digits; the escape character itself is doubled; a character of escapeSet becomes the escape
// character, "x" and two hexadecimal digits; every other character is copied.
// The argument order is (text, escape character, set kept, set escaped). The kept set must not hold the
// escape character, or the text does not read back.
QString EscapeString(const QString& text, QChar escapeChar, const TSysCharSet& keepSet,
                     const TSysCharSet& escapeSet = TSysCharSet());

// Reverses EscapeString: after the escape character, b/t/n/f/r give the control characters; "x" and two
// hexadecimal digits, "u" or "U" and four, give that UTF-16 code unit; three octal digits give the
// character of that value; a second escape character gives one; any other character is copied without the
// escape character. Missing hexadecimal digits after x/u/U: the escape character is written and the
// letter read again as ordinary text; missing octal digits: the same with the first digit. An escape
// character in the last position is copied.
QString UnescapeString(const QString& text, QChar escapeChar);

// ---------------------------------------------------------------------------------------------------------
// UTF-8 and URLs

// The UTF-8 bytes of a UTF-16 text; a lone surrogate becomes U+FFFD.
QByteArray WideTextToUTF8(const QString& text);

// The text trimmed by TrimWhitespace; the safe characters (space, "!", "#" to ")", "+" to ".", "0" to "9",
// ";", "=", "@" to "[", "]" to "_", "a" to "z") are copied, every other character is written as its UTF-8
// bytes, each "%" and two upper-case hexadecimal digits. A character outside the basic plane gives the four
// bytes of its code point. (A library downloaded as "X AG" is saved as "X AG.cel".)
QString URLEncodeUTF8(const QString& text);
