/*
 * Keeps typed records in memory with a current row, filter, sort order, searches and change
 * notifications. FRows owns the records in storage order; FView points to those that pass the
 * filter, in sorted order, and is rebuilt on the next read after invalidateView marks it stale.
 * Edits collect in FBuffer, converted to the field types, and post writes them to a record; moving
 * the cursor or changing filter or sort posts a pending edit first. Filter text is parsed once
 * into a tree, which is then evaluated against the rows.
 */
#include "uMemTable.h"

#include "uMemTableNum.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>

// ---------------------------------------------------------------------------------------------------------
// Field types and value conversion

namespace {

struct TTypeName {
  TFieldType type;
  const char* name;
};
// FieldTypeName and FieldTypeFromName both search this list. A type without a row here would be
// written as "string" and could not be read back.
const TTypeName kTypeNames[] = {{TFieldType::String, "string"},     {TFieldType::Integer, "integer"},
                                {TFieldType::LargeInt, "largeint"}, {TFieldType::Float, "float"},
                                {TFieldType::Boolean, "boolean"},   {TFieldType::DateTime, "datetime"},
                                {TFieldType::Memo, "memo"},         {TFieldType::Blob, "blob"}};

// Day 0 of the day numbers used by the program's files.
const QDate kDayZero(1899, 12, 30);

// Accepts a base 10 integer with blanks around it; "12.0" and "1e3" are refused. out is meaningful
// only when the result is true.
bool parseWhole(const QString& text, qint64& out) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  out = t.toLongLong(&ok, 10);
  return ok;
}

QDateTime dateTimeFromDays(double days) {
  // Three million days is roughly 8200 years to either side of day 0. Larger values, infinities
  // and NaN give an invalid date, which callers test for.
  if (!std::isfinite(days) || std::fabs(days) > 3.0e6) return {};
  // floor rather than truncation, so the fraction counts forward from midnight for negative
  // numbers too: -1.25 is day -2 plus 0.75, 28 December 1899 at 18:00. A fraction that rounds up
  // to a whole day is carried over by addMSecs.
  const double whole = std::floor(days);
  const qint64 ms = qint64(std::llround((days - whole) * 86400000.0));
  return QDateTime(kDayZero.addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

// The form the tables are written in, "yyyy-MM-ddTHH:mm:ss" with or without ".zzz", read as a local time
// without the general ISO reader; any other text, or a date or time that does not exist, gives nothing.
std::optional<QDateTime> plainLocalDateTime(QStringView t) {
  constexpr qsizetype kWithoutMs = 19, kWithMs = 23;
  if (t.size() != kWithoutMs && t.size() != kWithMs) return std::nullopt;
  // Reads exactly count ASCII digits, so signs, blanks and other digit characters are refused. The
  // caller has checked the length, which keeps the index in range.
  const auto number = [&](qsizetype from, qsizetype count, int& out) {
    out = 0;
    for (qsizetype i = from; i < from + count; ++i) {
      const char16_t c = t[i].unicode();
      if (c < u'0' || c > u'9') return false;
      out = out * 10 + int(c - u'0');
    }
    return true;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  if (!number(0, 4, year) || t[4] != u'-' || !number(5, 2, month) || t[7] != u'-' || !number(8, 2, day) ||
      t[10] != u'T' || !number(11, 2, hour) || t[13] != u':' || !number(14, 2, minute) || t[16] != u':' ||
      !number(17, 2, second))
    return std::nullopt;
  if (t.size() == kWithMs && (t[19] != u'.' || !number(20, 3, ms))) return std::nullopt;
  // Digits in the right places can still name 30 February or 25 o'clock; the validity checks below
  // sort those out.
  const QDate date(year, month, day);
  const QTime time(hour, minute, second, ms);
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return QDateTime(date, time);
}

QDateTime parseDateTime(const QString& text) {
  const QString t = text.trimmed();
  // The readers run from the most to the least specific: the fixed form, the general ISO form, a
  // date alone taken as the start of its day, and last a day number.
  if (std::optional<QDateTime> plain = plainLocalDateTime(t)) return *plain;
  QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!dt.isValid()) {
    const QDate d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid()) dt = d.startOfDay();
  }
  if (dt.isValid()) {
    // Times in files carry no zone: they are local times of the machine that wrote them.
    if (dt.timeSpec() != Qt::LocalTime) dt = QDateTime(dt.date(), dt.time());
    return dt;
  }
  // A plain number counts days from kDayZero: "45000.5" is noon on 15 March 2023.
  double days = 0;
  if (MemTextToFloat(t, days)) return dateTimeFromDays(days);
  return {};
}

// The caller's own words are accepted besides true/false and 1/0, ignoring case. On failure out is
// left untouched.
bool parseBool(const QString& text, bool& out, const QString& trueText, const QString& falseText) {
  const QString t = text.trimmed();
  if (t.compare(trueText, Qt::CaseInsensitive) == 0 ||
      t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")) {
    out = true;
    return true;
  }
  if (t.compare(falseText, Qt::CaseInsensitive) == 0 ||
      t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) {
    out = false;
    return true;
  }
  return false;
}

bool isNumericVariant(const QVariant& v) {
  // Tests the stored type, not whether a conversion is possible: the text "12" is not a number
  // here and takes the text paths of the callers.
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

bool isIntegralVariant(const QVariant& v) {
  return isNumericVariant(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

QString fieldLabel(const TMemFieldDef& def) {
  return QStringLiteral("'%1'").arg(def.name);
}

}  // namespace

QString FieldTypeName(TFieldType type) {
  for (const auto& tn : kTypeNames)
    if (tn.type == type) return QString::fromLatin1(tn.name);
  return QStringLiteral("string");
}

bool FieldTypeFromName(const QString& name, TFieldType& type) {
  for (const auto& tn : kTypeNames)
    if (name.trimmed().compare(QLatin1String(tn.name), Qt::CaseInsensitive) == 0) {
      type = tn.type;
      return true;
    }
  return false;
}

QString MemValueToText(TFieldType type, const QVariant& value, const QString& trueText,
                       const QString& falseText) {
  // A null becomes an empty text. For types other than text MemValueFromText turns that back into
  // a null.
  if (!value.isValid() || value.isNull()) return {};
  switch (type) {
    case TFieldType::String:
    case TFieldType::Memo:
      return value.toString();
    case TFieldType::Integer:
    case TFieldType::LargeInt:
      return QString::number(value.toLongLong());
    case TFieldType::Float:
      return MemFloatToText(value.toDouble());
    case TFieldType::Boolean:
      return value.toBool() ? trueText : falseText;
    case TFieldType::DateTime: {
      const QDateTime dt = value.toDateTime();
      if (!dt.isValid()) return {};
      // Milliseconds are written only when there are some. Both forms fit the fast reader
      // plainLocalDateTime.
      return dt.toString(dt.time().msec() != 0 ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")
                                               : QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    case TFieldType::Blob:
      return QString::fromLatin1(value.toByteArray().toBase64());
  }
  return {};
}

bool MemValueFromText(TFieldType type, const QString& text, QVariant& value, const QString& trueText,
                      const QString& falseText) {
  // Starts as null, so a failed conversion leaves no stale value behind.
  value = QVariant();
  // Text types take the text untouched, blanks included; for the other types a blank text means
  // null and counts as success.
  if (IsTextFieldType(type)) {
    value = text;
    return true;
  }
  if (text.trimmed().isEmpty()) return true;
  switch (type) {
    case TFieldType::Integer: {
      qint64 n = 0;
      // The text is read as 64 bits first so that a number too large for int is refused instead of
      // wrapping.
      if (!parseWhole(text, n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return false;
      value = int(n);
      return true;
    }
    case TFieldType::LargeInt: {
      qint64 n = 0;
      if (!parseWhole(text, n)) return false;
      value = n;
      return true;
    }
    case TFieldType::Float: {
      double d = 0;
      if (!MemTextToFloat(text, d)) return false;
      value = d;
      return true;
    }
    case TFieldType::Boolean: {
      bool b = false;
      if (!parseBool(text, b, trueText, falseText)) return false;
      value = b;
      return true;
    }
    case TFieldType::DateTime: {
      const QDateTime dt = parseDateTime(text);
      if (!dt.isValid()) return false;
      value = dt;
      return true;
    }
    case TFieldType::Blob: {
      // One character outside the Base64 alphabet refuses the whole text; nothing is decoded
      // partially.
      auto r =
          QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
      if (!r) return false;
      value = *r;
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Records and filter expressions

namespace {

// A value inside a filter expression with the type it is compared as.
struct TOperandValue {
  QVariant v;
  TFieldType type = TFieldType::String;
  bool isBoolLiteral = false;
};

// In filters an empty text counts as empty just like a null, so IS NULL finds both.
bool isEmptyValue(const TOperandValue& o) {
  return o.v.isNull() || !o.v.isValid() || (IsTextFieldType(o.type) && o.v.toString().isEmpty());
}

// Numbers are true when not 0; text must be one of the words parseBool knows, otherwise the
// comparison has no result.
bool toBoolOperand(const TOperandValue& o, bool& out) {
  if (o.type == TFieldType::Boolean || o.isBoolLiteral) {
    out = o.v.toBool();
    return true;
  }
  if (isNumericVariant(o.v)) {
    out = o.v.toDouble() != 0;
    return true;
  }
  return parseBool(o.v.toString(), out, QStringLiteral("True"), QStringLiteral("False"));
}

// Dates and byte arrays are not numbers and give false. For text the answer depends on whether it
// reads as a number.
bool toNumberOperand(const TOperandValue& o, double& out) {
  if (isNumericVariant(o.v)) {
    out = o.v.toDouble();
    return true;
  }
  if (o.v.typeId() == QMetaType::Bool) {
    out = o.v.toBool() ? 1 : 0;
    return true;
  }
  if (o.v.typeId() == QMetaType::QString) return MemTextToFloat(o.v.toString(), out);
  return false;
}

// The text form used for LIKE and for comparisons that end up as text. The Boolean words are fixed
// here, independent of any display texts.
QString toTextOperand(const TOperandValue& o) {
  if (o.v.typeId() == QMetaType::QString) return o.v.toString();
  if (o.type == TFieldType::Boolean || o.isBoolLiteral)
    return o.v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  if (isNumericVariant(o.v))
    return isIntegralVariant(o.v) ? QString::number(o.v.toLongLong()) : MemFloatToText(o.v.toDouble());
  if (o.v.typeId() == QMetaType::QDateTime) return MemValueToText(TFieldType::DateTime, o.v);
  return o.v.toString();
}

// Compares two non-empty operands. false when they cannot be ordered (they count as unequal).
bool compareOperands(const TOperandValue& a, const TOperandValue& b, bool ci, int& result) {
  // The kind of comparison is chosen by either side, tried in the order Boolean, date, number,
  // text. A number against True is therefore compared as a Boolean: 5 = True holds.
  const bool aBool = a.type == TFieldType::Boolean || a.isBoolLiteral;
  const bool bBool = b.type == TFieldType::Boolean || b.isBoolLiteral;
  if (aBool || bBool) {
    bool x = false, y = false;
    if (!toBoolOperand(a, x) || !toBoolOperand(b, y)) return false;
    result = int(x) - int(y);
    return true;
  }
  const bool aDate = a.v.typeId() == QMetaType::QDateTime, bDate = b.v.typeId() == QMetaType::QDateTime;
  if (aDate || bDate) {
    // The side that is not a date is read as one, so a quoted date or a day number can be compared
    // with a date field.
    QDateTime x = aDate ? a.v.toDateTime() : parseDateTime(toTextOperand(a));
    QDateTime y = bDate ? b.v.toDateTime() : parseDateTime(toTextOperand(b));
    if (!x.isValid() || !y.isValid()) return false;
    result = x < y ? -1 : (y < x ? 1 : 0);
    return true;
  }
  const bool aNum = isNumericVariant(a.v), bNum = isNumericVariant(b.v);
  if (aNum || bNum) {
    // Two whole numbers are compared as 64-bit integers, because a double cannot tell neighbours
    // beyond 2^53 apart.
    if (isIntegralVariant(a.v) && isIntegralVariant(b.v)) {
      const qint64 x = a.v.toLongLong(), y = b.v.toLongLong();
      result = x < y ? -1 : (y < x ? 1 : 0);
      return true;
    }
    // A text cell "10" against the number 9 is compared as 10 and 9. Against the quoted '9' it is
    // compared as text, where "10" comes first. A text that is no number falls through to the text
    // comparison.
    double x = 0, y = 0;
    if (toNumberOperand(a, x) && toNumberOperand(b, y)) {
      result = x < y ? -1 : (y < x ? 1 : 0);
      return true;
    }
  }
  result = QString::compare(toTextOperand(a), toTextOperand(b), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
  return true;
}

// Wildcard match: '*' and '%' any run, '?' one character.
bool likeMatch(QStringView text, QStringView pattern, bool ci) {
  const auto eq = [ci](QChar a, QChar b) { return ci ? a.toCaseFolded() == b.toCaseFolded() : a == b; };
  // starP remembers the last wildcard run and starT where its run of text began. Going back to the
  // last one is enough, as an earlier wildcard could not gain anything by taking more text.
  qsizetype t = 0, p = 0, starP = -1, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%')) {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() && (pattern[p] == u'?' || eq(pattern[p], text[t]))) {
      ++p;
      ++t;
    } else if (starP >= 0) {
      // Mismatch: let the wildcard swallow one more character and try again after it. For "abcbd"
      // and "a*bd" the first b fails at c, then the second b matches to the end.
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%')) ++p;
  // The text is used up; trailing wildcards match an empty run, while anything else left in the
  // pattern means no match.
  return p == pattern.size();
}

}  // namespace

// One node of a parsed filter. And and Or use a and b, Not and IsNull use a alone, Compare and
// Like hold their operands in a and b. field is an index into the field list, so a tree is valid
// only for the structure it was parsed against.
struct TMemTable::TFilterNode {
  enum Kind { And, Or, Not, Compare, Like, IsNull, Field, Literal } kind = Literal;
  QString op;  // comparison operator
  bool negate = false;
  int field = -1;
  TOperandValue literal;
  std::shared_ptr<TFilterNode> a, b;
};

namespace {

struct TToken {
  enum Kind { End, Ident, Str, Num, Op, LParen, RParen } kind = End;
  QString text;
  int pos = 0;
};

// Splits the filter text into tokens and closes the list with an End token. The parser depends on
// that last token to look ahead without testing the size.
std::vector<TToken> tokenize(const QString& s) {
  std::vector<TToken> out;
  qsizetype i = 0;
  const qsizetype n = s.size();
  auto err = [&](const QString& what) {
    throw EMemTableError(QStringLiteral("Filter \"%1\": %2 at position %3").arg(s, what).arg(i + 1));
  };
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    TToken tk;
    tk.pos = int(i);
    if (c == u'(') {
      tk.kind = TToken::LParen;
      ++i;
    } else if (c == u')') {
      tk.kind = TToken::RParen;
      ++i;
    } else if (c == u'\'') {
      tk.kind = TToken::Str;
      ++i;
      bool closed = false;
      while (i < n) {
        if (s[i] == u'\'') {
          // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
          if (i + 1 < n && s[i + 1] == u'\'') {
            tk.text += u'\'';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        tk.text += s[i++];
      }
      if (!closed) err(QStringLiteral("unterminated text"));
    } else if (c == u'[' || c == u'"') {
      const QChar close = c == u'[' ? u']' : u'"';
      tk.kind = TToken::Ident;
      ++i;
      while (i < n && s[i] != close) tk.text += s[i++];
      if (i >= n) err(QStringLiteral("unterminated field name"));
      ++i;
    } else if (c == u'<' || c == u'>' || c == u'=' || c == u'!') {
      tk.kind = TToken::Op;
      tk.text = c;
      ++i;
      // Takes the second character of <=, >=, ==, != and <>. A lone ! is refused below.
      if (i < n && (s[i] == u'=' || (c == u'<' && s[i] == u'>'))) tk.text += s[i++];
      if (tk.text == QLatin1String("!")) err(QStringLiteral("unknown operator"));
    } else if (c.isDigit() || c == u'.' ||
               ((c == u'-' || c == u'+') && i + 1 < n && (s[i + 1].isDigit() || s[i + 1] == u'.'))) {
      tk.kind = TToken::Num;
      tk.text += s[i++];
      // Collects characters without judging them; parseOperand decides whether they form a number.
      // A sign is taken only straight after an exponent letter, as in 1e-5.
      while (i < n && (s[i].isDigit() || s[i] == u'.' || s[i] == u'e' || s[i] == u'E' ||
                       ((s[i] == u'-' || s[i] == u'+') && (s[i - 1] == u'e' || s[i - 1] == u'E'))))
        tk.text += s[i++];
    } else if (c.isLetter() || c == u'_') {
      // Hyphens belong to names, so a-b is one field and not a subtraction. A name with blanks
      // must stand in brackets or double quotes.
      tk.kind = TToken::Ident;
      while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'-')) tk.text += s[i++];
    } else {
      err(QStringLiteral("unexpected character '%1'").arg(c));
    }
    out.push_back(tk);
  }
  TToken end;
  end.pos = int(n);
  out.push_back(end);
  return out;
}

bool isKeyword(const TToken& t, const char* kw) {
  return t.kind == TToken::Ident && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
}

}  // namespace

// A recursive descent parser with one method per level of binding: or is weakest, then and, then
// not, then a single comparison. "a = 1 or b = 2 and not c = 3" is read as a = 1 or (b = 2 and
// (not c = 3)). Errors raise EMemTableError with the position counted from 1.
class TMemTableFilterParser {
 public:
  using Node = std::shared_ptr<TMemTable::TFilterNode>;
  TMemTableFilterParser(const TMemTable& table, const QString& text)
      : FTable(table), FText(text), FTokens(tokenize(text)) {}

  Node parse() {
    Node n = parseOr();
    // A complete condition followed by more tokens is an error, so a forgotten "and" is reported
    // instead of the rest being ignored.
    if (peek().kind != TToken::End) fail(QStringLiteral("unexpected \"%1\"").arg(peek().text));
    return n;
  }

 private:
  const TToken& peek() const { return FTokens[FPos]; }
  // The callers take a token only after recognising it, and none recognises End, so FPos stays
  // inside the list.
  const TToken& take() { return FTokens[FPos++]; }
  [[noreturn]] void fail(const QString& what) const {
    throw EMemTableError(
        QStringLiteral("Filter \"%1\": %2 at position %3").arg(FText, what).arg(peek().pos + 1));
  }
  Node make(TMemTable::TFilterNode::Kind k) {
    auto n = std::make_shared<TMemTable::TFilterNode>();
    n->kind = k;
    return n;
  }
  Node parseOr() {
    Node left = parseAnd();
    while (isKeyword(peek(), "or")) {
      take();
      Node n = make(TMemTable::TFilterNode::Or);
      // The tree so far becomes the left branch, which makes a chain of equal operators group from
      // the left.
      n->a = left;
      n->b = parseAnd();
      left = n;
    }
    return left;
  }
  Node parseAnd() {
    Node left = parseNot();
    while (isKeyword(peek(), "and")) {
      take();
      Node n = make(TMemTable::TFilterNode::And);
      n->a = left;
      n->b = parseNot();
      left = n;
    }
    return left;
  }
  Node parseNot() {
    if (isKeyword(peek(), "not")) {
      take();
      Node n = make(TMemTable::TFilterNode::Not);
      // Calling itself allows a repeated "not"; what follows binds tighter than "and".
      n->a = parseNot();
      return n;
    }
    return parsePrimary();
  }
  Node parsePrimary() {
    if (peek().kind == TToken::LParen) {
      take();
      // Parentheses enclose a whole condition, not a single value: (a) = 1 is an error.
      Node n = parseOr();
      if (peek().kind != TToken::RParen) fail(QStringLiteral("missing \")\""));
      take();
      return n;
    }
    Node left = parseOperand();
    if (isKeyword(peek(), "is")) {
      take();
      Node n = make(TMemTable::TFilterNode::IsNull);
      if (isKeyword(peek(), "not")) {
        take();
        n->negate = true;
      }
      if (!isKeyword(peek(), "null")) fail(QStringLiteral("NULL expected"));
      take();
      n->a = left;
      return n;
    }
    bool notLike = false;
    // After an operand, "not" is valid only in front of "like", so one token further is examined
    // before it is consumed.
    if (isKeyword(peek(), "not") && FPos + 1 < FTokens.size() && isKeyword(FTokens[FPos + 1], "like")) {
      take();
      notLike = true;
    }
    if (isKeyword(peek(), "like")) {
      take();
      Node n = make(TMemTable::TFilterNode::Like);
      n->negate = notLike;
      n->a = left;
      n->b = parseOperand();
      return n;
    }
    if (peek().kind != TToken::Op) fail(QStringLiteral("comparison operator expected"));
    Node n = make(TMemTable::TFilterNode::Compare);
    n->op = take().text;
    // Other spellings are reduced here, so evalFilter has six operators to know.
    if (n->op == QLatin1String("!=")) n->op = QStringLiteral("<>");
    if (n->op == QLatin1String("==")) n->op = QStringLiteral("=");
    n->a = left;
    n->b = parseOperand();
    return n;
  }
  Node parseOperand() {
    const TToken& t = peek();
    Node n = make(TMemTable::TFilterNode::Literal);
    switch (t.kind) {
      case TToken::Str:
        n->literal.v = t.text;
        n->literal.type = TFieldType::String;
        take();
        return n;
      case TToken::Num: {
        double d = 0;
        if (!MemTextToFloat(t.text, d)) fail(QStringLiteral("bad number \"%1\"").arg(t.text));
        qint64 whole = 0;
        // A whole number is stored as a 64-bit integer so that compareOperands can compare it
        // exactly with integer fields; other numbers become a double.
        if (parseWhole(t.text, whole))
          n->literal.v = whole;
        else
          n->literal.v = d;
        n->literal.type = TFieldType::Float;
        take();
        return n;
      }
      case TToken::Ident: {
        if (isKeyword(t, "null")) {
          take();
          return n;  // null literal
        }
        if (isKeyword(t, "true") || isKeyword(t, "false")) {
          n->literal.v = isKeyword(t, "true");
          n->literal.isBoolLiteral = true;
          n->literal.type = TFieldType::Boolean;
          take();
          return n;
        }
        // The name is resolved once while parsing. An unknown field is reported when the filter is
        // set, not when rows are tested.
        const int idx = FTable.fieldIndex(t.text);
        if (idx < 0) fail(QStringLiteral("field \"%1\" not found").arg(t.text));
        n->kind = TMemTable::TFilterNode::Field;
        n->field = idx;
        take();
        return n;
      }
      default:
        fail(QStringLiteral("value expected"));
    }
  }

  const TMemTable& FTable;
  QString FText;
  std::vector<TToken> FTokens;
  size_t FPos = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Filter evaluation

namespace {

TOperandValue operandOf(const TMemTable::TFilterNode& n, const std::vector<TMemFieldDef>& fields,
                        const QList<QVariant>& row);

}  // namespace

static bool evalFilter(const TMemTable::TFilterNode& n, const std::vector<TMemFieldDef>& fields,
                       const QList<QVariant>& row, bool ci);

namespace {

TOperandValue operandOf(const TMemTable::TFilterNode& n, const std::vector<TMemFieldDef>& fields,
                        const QList<QVariant>& row) {
  if (n.kind == TMemTable::TFilterNode::Field) {
    TOperandValue o;
    // value() of the list returns an empty variant for an index beyond the row's end, which the
    // filter treats as an empty cell.
    o.v = row.value(n.field);
    o.type = fields[size_t(n.field)].type;
    return o;
  }
  return n.literal;
}

}  // namespace

static bool evalFilter(const TMemTable::TFilterNode& n, const std::vector<TMemFieldDef>& fields,
                       const QList<QVariant>& row, bool ci) {
  using K = TMemTable::TFilterNode;
  switch (n.kind) {
    case K::And:
      return evalFilter(*n.a, fields, row, ci) && evalFilter(*n.b, fields, row, ci);
    case K::Or:
      return evalFilter(*n.a, fields, row, ci) || evalFilter(*n.b, fields, row, ci);
    case K::Not:
      return !evalFilter(*n.a, fields, row, ci);
    case K::IsNull:
      // Both values are plain Booleans, so != turns the result round for IS NOT NULL.
      return isEmptyValue(operandOf(*n.a, fields, row)) != n.negate;
    case K::Like: {
      // An empty cell is matched as an empty text, so LIKE '*' accepts it. A NULL pattern matches
      // nothing, which makes NOT LIKE NULL true for any row.
      const TOperandValue a = operandOf(*n.a, fields, row), b = operandOf(*n.b, fields, row);
      const bool m =
          !b.v.isNull() && likeMatch(isEmptyValue(a) ? QString() : toTextOperand(a), toTextOperand(b), ci);
      return m != n.negate;
    }
    case K::Compare: {
      const TOperandValue a = operandOf(*n.a, fields, row), b = operandOf(*n.b, fields, row);
      const bool ea = isEmptyValue(a), eb = isEmptyValue(b);
      int c = 0;
      bool ordered;
      if (ea || eb) {
        // An empty cell equals only another empty value and has no order.
        if (ea && eb) {
          c = 0;
          ordered = true;
        } else {
          // With one side empty just <> holds: amount < 5 is false for an empty amount, and NOT
          // (amount < 5) is therefore true. There is no third, unknown result as in SQL.
          return n.op == QLatin1String("<>");
        }
      } else {
        ordered = compareOperands(a, b, ci, c);
      }
      // Values that cannot be ordered, such as a date against a text that is no date, count as
      // different.
      if (!ordered) return n.op == QLatin1String("<>");
      if (n.op == QLatin1String("=")) return c == 0;
      if (n.op == QLatin1String("<>")) return c != 0;
      if (n.op == QLatin1String("<")) return c < 0;
      if (n.op == QLatin1String(">")) return c > 0;
      if (n.op == QLatin1String("<=")) return c <= 0;
      if (n.op == QLatin1String(">=")) return c >= 0;
      return false;
    }
    case K::Field:
    case K::Literal: {
      // A bare value: true when it is a true Boolean or a number other than 0.
      bool b = false;
      const TOperandValue o = operandOf(n, fields, row);
      return !isEmptyValue(o) && toBoolOperand(o, b) && b;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// TMemField

const TMemFieldDef& TMemField::def() const {
  // A handle holds a table and a field index, not a value. It reads the table anew at each access
  // and so follows the cursor.
  if (!isValid()) throw EMemTableError(QStringLiteral("Field not found"));
  return FTable->FFields[size_t(FIndex)];
}

QVariant TMemField::value() const {
  // Called for its check: an invalid handle raises before FTable is used.
  def();
  return FTable->value(FIndex);
}

bool TMemField::isNull() const {
  const QVariant v = value();
  return !v.isValid() || v.isNull();
}

QString TMemField::asString() const {
  return MemValueToText(type(), value());
}

int TMemField::asInteger() const {
  // Goes through the 64-bit reader so that an oversized number raises instead of being cut to int.
  const qint64 n = asLargeInt();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    throw EMemTableError(QStringLiteral("Field '%1': %2 is not a valid integer").arg(name()).arg(n));
  return int(n);
}

qint64 TMemField::asLargeInt() const {
  const QVariant v = value();
  if (!v.isValid() || v.isNull()) return 0;
  if (isIntegralVariant(v) || v.typeId() == QMetaType::Bool) return v.toLongLong();
  if (v.typeId() == QMetaType::Double) {
    const double d = v.toDouble();
    // The limit lies just below 2^63 (about 9.223e18), so the cast cannot overflow. 2.0 gives 2,
    // while 2.5 falls through to the exception.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) return qint64(d);
  } else {
    qint64 n = 0;
    const QString t = v.toString();
    if (t.trimmed().isEmpty()) return 0;
    if (parseWhole(t, n)) return n;
  }
  throw EMemTableError(QStringLiteral("Field '%1': \"%2\" is not a valid integer").arg(name(), v.toString()));
}

double TMemField::asFloat() const {
  const QVariant v = value();
  if (!v.isValid() || v.isNull()) return 0;
  if (isNumericVariant(v) || v.typeId() == QMetaType::Bool) return v.toDouble();
  if (v.typeId() == QMetaType::QDateTime) {
    // The reverse of dateTimeFromDays: whole days since kDayZero plus the share of the day, so
    // noon adds 0.5.
    const QDateTime dt = v.toDateTime();
    return double(kDayZero.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
  }
  const QString t = v.toString();
  if (t.trimmed().isEmpty()) return 0;
  double d = 0;
  if (!MemTextToFloat(t, d))
    throw EMemTableError(QStringLiteral("Field '%1': \"%2\" is not a valid number").arg(name(), t));
  return d;
}

bool TMemField::asBoolean() const {
  const QVariant v = value();
  if (!v.isValid() || v.isNull()) return false;
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (isNumericVariant(v)) return v.toDouble() != 0;
  const QString t = v.toString();
  // A blank text reads as false like a null; any other text parseBool does not know raises.
  if (t.trimmed().isEmpty()) return false;
  bool b = false;
  if (!parseBool(t, b, QStringLiteral("True"), QStringLiteral("False")))
    throw EMemTableError(QStringLiteral("Field '%1': \"%2\" is not a valid Boolean").arg(name(), t));
  return b;
}

QDateTime TMemField::asDateTime() const {
  const QVariant v = value();
  if (!v.isValid() || v.isNull()) return {};
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
  if (isNumericVariant(v)) return dateTimeFromDays(v.toDouble());
  // Unreadable text gives an invalid date and no exception, unlike the number and Boolean readers.
  // Callers have to test the result.
  return parseDateTime(v.toString());
}

QByteArray TMemField::asBytes() const {
  const QVariant v = value();
  // Other types are given as the UTF-8 bytes of their text.
  if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
  return v.toString().toUtf8();
}

void TMemField::setValue(const QVariant& v) const {
  def();
  FTable->setValue(FIndex, v);
}

// ---------------------------------------------------------------------------------------------------------
// TMemTable: structure

namespace {

// Change stamps come from one counter of the process, so that a stamp never repeats, not even on another
// table created later at the same address: callers may key their caches by (table, stamp).
quint64 nextChangeStamp() {
  static std::atomic<quint64> counter{0};
  return ++counter;
}

}  // namespace

// A new table takes a stamp at once, so even an unused one differs from the tables before it.
TMemTable::TMemTable(QObject* parent) : QObject(parent), FChangeStamp(nextChangeStamp()) {}
TMemTable::~TMemTable() = default;

void TMemTable::addFieldDef(const QString& name, TFieldType type, int size, bool required) {
  TMemFieldDef d;
  d.name = name;
  d.type = type;
  d.size = size;
  d.required = required;
  addFieldDef(d);
}

void TMemTable::addFieldDef(const TMemFieldDef& def) {
  // Records hold one value per field, so definitions are refused while the table is open. addField
  // is the way that also widens existing rows.
  if (isActive())
    throw EMemTableError(
        QStringLiteral("Cannot add the field definition %1 to an open table").arg(fieldLabel(def)));
  if (def.name.trimmed().isEmpty()) throw EMemTableError(QStringLiteral("A field needs a name"));
  if (fieldIndex(def.name) >= 0)
    throw EMemTableError(QStringLiteral("Duplicate field name %1").arg(fieldLabel(def)));
  FFields.push_back(def);
  indexLastField();
}

void TMemTable::clearFieldDefs() {
  // Closing comes first because it drops the rows, which would otherwise have more values than
  // there are fields.
  close();
  FFields.clear();
  FIndexes.clear();
  FIndexName.clear();
  FSortFields.clear();
  FFilterText.clear();
  // The tree refers to fields by index and would point at other columns under a new structure.
  FFilterTree.reset();
  buildFieldHash();
  notifyReset();
}

void TMemTable::buildFieldHash() {
  FChangeStamp = nextChangeStamp();
  FFieldHash.clear();
  FFieldHashAsDeclared.clear();
  // Two maps lead from name to index: one case folded, for any spelling, and one with the declared
  // spelling, for the quick path in fieldIndex. Both must be renewed whenever FFields is replaced.
  for (size_t i = 0; i < FFields.size(); ++i) {
    FFieldHash.insert(FFields[i].name.toCaseFolded(), int(i));
    FFieldHashAsDeclared.insert(FFields[i].name, int(i));
  }
  FLocateCache.clear();
  FLocateCacheField = -1;
}

void TMemTable::indexLastField() {
  // The name is new (checked by the caller, case folded): both hashes take it as a rebuild would.
  const int i = int(FFields.size()) - 1;
  FChangeStamp = nextChangeStamp();
  FFieldHash.insert(FFields.back().name.toCaseFolded(), i);
  FFieldHashAsDeclared.insert(FFields.back().name, i);
  // The cached column number may mean another field after a change of structure.
  FLocateCache.clear();
  FLocateCacheField = -1;
}

int TMemTable::fieldIndex(const QString& name) const {
  // Most callers spell the name as declared: that look-up needs no case folding.
  const auto declared = FFieldHashAsDeclared.constFind(name);
  if (declared != FFieldHashAsDeclared.constEnd()) return *declared;
  // -1 marks an unknown name; callers either raise on it or pass it on as "no field".
  return FFieldHash.value(name.toCaseFolded(), -1);
}

TMemField TMemTable::field(const QString& name) {
  const int i = fieldIndex(name);
  if (i < 0) throw EMemTableError(QStringLiteral("Field '%1' not found").arg(name));
  return TMemField(this, i);
}

TMemField TMemTable::field(int index) {
  if (index < 0 || index >= fieldCount())
    throw EMemTableError(QStringLiteral("Field index %1 out of range").arg(index));
  return TMemField(this, index);
}

TMemField TMemTable::findField(const QString& name) {
  const int i = fieldIndex(name);
  // Unlike field, answers an unknown name with an invalid handle, for callers that want to ask
  // whether a field exists.
  return i < 0 ? TMemField() : TMemField(this, i);
}

void TMemTable::setDisplayName(const QString& fieldName, const QString& displayName) {
  // Called for its check: an unknown name raises here, so the index below is in range.
  field(fieldName);
  QString& shown = FFields[size_t(fieldIndex(fieldName))].displayName;
  // The same name again (a refill naming its columns) leaves the views as they are.
  if (shown == displayName) return;
  shown = displayName;
  notifyReset();
}

void TMemTable::addField(const QString& name, TFieldType type, int size) {
  if (!isActive()) {
    addFieldDef(name, type, size);
    return;
  }
  // A pending edit is posted first because FBuffer has the width of the old field list and would
  // be one value short.
  checkBrowseMode();
  if (fieldIndex(name) >= 0) throw EMemTableError(QStringLiteral("Duplicate field name '%1'").arg(name));
  if (name.trimmed().isEmpty()) throw EMemTableError(QStringLiteral("A field needs a name"));
  TMemFieldDef d;
  d.name = name;
  d.type = type;
  d.size = size;
  FFields.push_back(d);
  indexLastField();
  // Sorting and searching index the values by field without a range check, so existing records
  // must be widened together with the field list.
  for (auto& r : FRows) r->v.append(QVariant());
  invalidateView();
  notifyReset();
}

void TMemTable::addIndexDef(const TMemIndexDef& def) {
  for (const auto& x : FIndexes)
    if (x.name.compare(def.name, Qt::CaseInsensitive) == 0)
      throw EMemTableError(QStringLiteral("Duplicate index name '%1'").arg(def.name));
  // The parsed columns are dropped and the text is kept: sortOn resolves the names again when the
  // index is chosen.
  parseFieldList(def.fields);  // raises on an unknown field
  FIndexes.push_back(def);
}

void TMemTable::setIndexName(const QString& name) {
  if (name.isEmpty()) {
    FIndexName.clear();
    sortOn(QString());
    return;
  }
  for (const auto& x : FIndexes)
    if (x.name.compare(name, Qt::CaseInsensitive) == 0) {
      sortOn(x.fields, (x.descending ? soDescending : 0u) | (x.caseInsensitive ? soCaseInsensitive : 0u));
      // Set after sortOn, which clears FIndexName because a free sort belongs to no index.
      FIndexName = x.name;
      return;
    }
  throw EMemTableError(QStringLiteral("Index '%1' not found").arg(name));
}

void TMemTable::copyStructureFrom(const TMemTable& source) {
  // Closes this table and drops its rows, filter text and sort order. The source's fields and
  // index definitions are taken over, its rows, filter and sort are not.
  clearFieldDefs();
  FFields = source.FFields;
  FIndexes = source.FIndexes;
  buildFieldHash();
  notifyReset();
}

std::vector<int> TMemTable::parseFieldList(const QString& names) const {
  std::vector<int> out;
  // Names are separated by semicolons; blank parts are skipped, so an empty list gives no columns
  // and no error. The order given is the order of the sort or search keys.
  const QStringList parts = names.split(u';', Qt::SkipEmptyParts);
  for (const QString& p : parts) {
    const QString n = p.trimmed();
    if (n.isEmpty()) continue;
    const int i = fieldIndex(n);
    if (i < 0) throw EMemTableError(QStringLiteral("Field '%1' not found").arg(n));
    out.push_back(i);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------------------
// TMemTable: state, view and notifications

void TMemTable::requireActive() const {
  if (!isActive()) throw EMemTableError(QStringLiteral("Cannot perform this operation on a closed table"));
}

void TMemTable::requireEditing() const {
  if (FState != TDataSetState::Edit && FState != TDataSetState::Insert)
    throw EMemTableError(QStringLiteral("The table is not in edit or insert mode"));
}

void TMemTable::checkBrowseMode() {
  requireActive();
  // Called before moves and changes of the view. post can raise, for a missing required value for
  // instance; the table then stays in edit mode and the caller's operation does not happen.
  if (FState == TDataSetState::Edit || FState == TDataSetState::Insert) post();
}

void TMemTable::setState(TDataSetState s) {
  if (FState == s) return;
  FState = s;
  // The hook runs even while controls are disabled; the signal for views does not.
  if (onStateChange) onStateChange(*this);
  if (FDisableCount == 0) emit stateChanged(s);
}

void TMemTable::invalidateView() {
  // Called after any change that can alter the rows shown or their order. The rebuild itself waits
  // for ensureView, so several changes in a row cost one rebuild.
  FChangeStamp = nextChangeStamp();
  FViewDirty = true;
  FLocateCache.clear();
  FLocateCacheField = -1;
}

void TMemTable::ensureView() const {
  if (FViewDirty) rebuildView();
}

bool TMemTable::passesFilter(int recordIndex) const {
  // recordIndex counts in FRows, not in the view. A predicate should read its cells with rawValue:
  // value, valueAt and recNo call ensureView, which would start the rebuild again while it is
  // still running.
  const QList<QVariant>& row = FRows[size_t(recordIndex)]->v;
  if (FFilterTree && !evalFilter(*FFilterTree, FFields, row, FFilterCaseInsensitive)) return false;
  if (FFilterPredicate && !FFilterPredicate(*this, recordIndex)) return false;
  return true;
}

void TMemTable::rebuildView() const {
  // Saved before the loop resets the positions; it decides which row becomes current if the
  // present one drops out.
  const int oldPos = FCur ? FCur->viewPos : -1;
  FView.clear();
  FView.reserve(FRows.size());
  for (size_t i = 0; i < FRows.size(); ++i) {
    // -1 marks a record outside the view; those that remain get their position after sorting.
    FRows[i]->viewPos = -1;
    if (!FFiltered || passesFilter(int(i))) FView.push_back(FRows[i].get());
  }
  if (!FSortFields.isEmpty()) {
    std::vector<int> cols;
    try {
      cols = parseFieldList(FSortFields);
    } catch (const EMemTableError&) {
      // The view then stays in storage order instead of failing on a read.
      cols.clear();  // a field of the sort order has gone with a new structure
    }
    const bool desc = FSortOptions & soDescending;
    const Qt::CaseSensitivity cs =
        (FSortOptions & soCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Texts sort by the collation of the user's language (accents next to their letter), as lists of
    // names are expected to; the C locale would sort by code points, so it falls back to English rules.
    const QLocale loc = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(loc);
    collator.setCaseSensitivity(cs);
    const auto cmpCell = [&collator](const QVariant& a, const QVariant& b, TFieldType t) -> int {
      const bool na = !a.isValid() || a.isNull(), nb = !b.isValid() || b.isNull();
      // Nulls compare equal to each other and below any value, so they come first ascending and
      // last descending.
      if (na || nb) return int(nb) - int(na) == 0 ? 0 : (na ? -1 : 1);
      switch (t) {
        case TFieldType::String:
        case TFieldType::Memo:
          return collator.compare(a.toString(), b.toString());
        case TFieldType::Integer:
        case TFieldType::LargeInt: {
          const qint64 x = a.toLongLong(), y = b.toLongLong();
          return x < y ? -1 : (y < x ? 1 : 0);
        }
        case TFieldType::Float: {
          const double x = a.toDouble(), y = b.toDouble();
          return x < y ? -1 : (y < x ? 1 : 0);
        }
        case TFieldType::Boolean:
          return int(a.toBool()) - int(b.toBool());
        case TFieldType::DateTime: {
          const QDateTime x = a.toDateTime(), y = b.toDateTime();
          return x < y ? -1 : (y < x ? 1 : 0);
        }
        case TFieldType::Blob:
          return a.toByteArray().compare(b.toByteArray());
      }
      return 0;
    };
    // The sort is stable and the comparison strict, so rows with equal keys keep their storage
    // order, in descending order too: the direction turns the test and not the finished list.
    std::stable_sort(FView.begin(), FView.end(), [&](const TRecord* x, const TRecord* y) {
      for (int c : cols) {
        int r = cmpCell(x->v[c], y->v[c], FFields[size_t(c)].type);
        if (r != 0) return desc ? r > 0 : r < 0;
      }
      return false;
    });
  }
  // Lets recNo and the searches give a row's position without scanning the view.
  for (size_t k = 0; k < FView.size(); ++k) FView[k]->viewPos = int(k);
  // Cleared at the end, as the view becomes usable only now.
  FViewDirty = false;
  FLocateCache.clear();
  FLocateCacheField = -1;
  // The current row left the view (filtered out or deleted): take the row now at its place.
  if (!FCur || FCur->viewPos < 0) {
    // The cursor is adjusted inside a const read because FCur must point into the view or be null.
    // Deleting or hiding row 4 of 0..4 leaves rows 0..3, and the clamp picks row 3.
    auto* self = const_cast<TMemTable*>(this);
    if (FView.empty())
      self->FCur = nullptr;
    else
      self->FCur = FView[size_t(std::clamp(oldPos, 0, int(FView.size()) - 1))];
  }
}

void TMemTable::notifyReset() {
  if (FDisableCount > 0) {
    // Views are not told now; enableControls sends one reset for the whole group of changes.
    FPendingReset = true;
    return;
  }
  emit tableReset();
  emit currentRowChanged(recNo());
}

void TMemTable::scrolled() {
  // While controls are disabled the afterScroll hook is skipped along with the signal, so loops
  // over many rows do not trigger either.
  if (FDisableCount > 0) return;
  if (afterScroll) afterScroll(*this);
  emit currentRowChanged(recNo());
}

void TMemTable::disableControls() {
  ++FDisableCount;
}

void TMemTable::enableControls() {
  // A call without a matching disableControls is ignored, which keeps the counter from going
  // negative.
  if (FDisableCount == 0) return;
  // Calls nest, and the outermost one tells the views. It sends the signals whether or not
  // anything changed in between.
  if (--FDisableCount == 0) {
    FPendingReset = false;
    emit tableReset();
    emit stateChanged(FState);
    emit currentRowChanged(recNo());
  }
}

// ---------------------------------------------------------------------------------------------------------
// TMemTable: open, close, navigation

void TMemTable::open() {
  if (isActive()) return;
  // A table just opened holds no rows, so it stands at its beginning and its end at once.
  FBof = FEof = true;
  FCur = nullptr;
  invalidateView();
  setState(TDataSetState::Browse);
  notifyReset();
}

void TMemTable::close() {
  if (!isActive()) return;
  // A pending edit is dropped, not posted, and the records are released with FRows.
  FBuffer.clear();
  FInsertBefore = nullptr;
  FRows.clear();
  FView.clear();
  FCur = nullptr;
  invalidateView();
  setState(TDataSetState::Inactive);
  notifyReset();
}

void TMemTable::emptyTable() {
  // Emptying a closed table opens it, so the table is open afterwards in either case.
  if (!isActive()) {
    open();
    return;
  }
  FBuffer.clear();
  FInsertBefore = nullptr;
  if (FState != TDataSetState::Browse) setState(TDataSetState::Browse);
  FRows.clear();
  FView.clear();
  // The records are gone, so the cursor must be null before invalidateView lets anyone rebuild the
  // view: rebuildView reads through FCur.
  FCur = nullptr;
  FBof = FEof = true;
  invalidateView();
  notifyReset();
}

int TMemTable::recordCount() const {
  if (!isActive()) return 0;
  // Counts the rows of the view, so records hidden by the filter are not included.
  ensureView();
  return int(FView.size());
}

int TMemTable::recNo() const {
  if (!isActive()) return -1;
  ensureView();
  // Counts from 0; -1 stands for a closed table or one without a current row.
  return FCur ? FCur->viewPos : -1;
}

void TMemTable::moveTo(TRecord* rec) {
  // Staying on the same record runs no hook and sends no signal.
  if (rec == FCur) return;
  FCur = rec;
  scrolled();
}

void TMemTable::first() {
  checkBrowseMode();
  ensureView();
  FBof = true;
  // With at least one row the end flag is cleared, so a loop until the end enters its body for a
  // single row too.
  FEof = FView.empty();
  moveTo(FView.empty() ? nullptr : FView.front());
}

void TMemTable::last() {
  checkBrowseMode();
  ensureView();
  FEof = true;
  FBof = FView.empty();
  moveTo(FView.empty() ? nullptr : FView.back());
}

void TMemTable::next() {
  checkBrowseMode();
  ensureView();
  const int pos = recNo();
  // On the last row the cursor stays where it is and only the end flag is set. A loop of first,
  // then next until the end thus visits the last row once.
  if (pos < 0 || pos + 1 >= int(FView.size())) {
    FEof = true;
    return;
  }
  FBof = false;
  FEof = false;
  moveTo(FView[size_t(pos + 1)]);
}

void TMemTable::prior() {
  checkBrowseMode();
  ensureView();
  const int pos = recNo();
  // The counterpart of next: on the first row the cursor stays and the beginning flag is set.
  if (pos <= 0) {
    FBof = true;
    return;
  }
  FBof = false;
  FEof = false;
  moveTo(FView[size_t(pos - 1)]);
}

void TMemTable::setRecNo(int viewRow) {
  checkBrowseMode();
  ensureView();
  if (FView.empty()) {
    FBof = FEof = true;
    return;
  }
  // Positions out of range go to the nearest row instead of raising: in a table of 5 rows, 9 leads
  // to row 4.
  const int p = std::clamp(viewRow, 0, int(FView.size()) - 1);
  FBof = FEof = false;
  moveTo(FView[size_t(p)]);
}

// ---------------------------------------------------------------------------------------------------------
// TMemTable: values and editing

QVariant TMemTable::convertForField(int fieldIndex, const QVariant& v) const {
  // Brings a value to the stored type of its field, so that sorting, searching and post can rely
  // on it. Null stays null; a value that does not fit raises an error naming the field.
  const TMemFieldDef& d = FFields[size_t(fieldIndex)];
  if (!v.isValid() || v.isNull()) return {};
  const auto bad = [&]() -> EMemTableError {
    return EMemTableError(QStringLiteral("Field '%1': \"%2\" is not a valid %3")
                              .arg(d.name, v.toString(), FieldTypeName(d.type)));
  };
  const int tid = v.typeId();
  switch (d.type) {
    case TFieldType::String:
    case TFieldType::Memo:
      if (tid == QMetaType::QString) return v;
      if (tid == QMetaType::Double || tid == QMetaType::Float) return MemFloatToText(v.toDouble());
      if (tid == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
      if (tid == QMetaType::QDateTime) return MemValueToText(TFieldType::DateTime, v);
      if (tid == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
      return v.toString();
    case TFieldType::Integer:
    case TFieldType::LargeInt: {
      qint64 n = 0;
      if (isIntegralVariant(v) || tid == QMetaType::Bool) {
        n = v.toLongLong();
      } else if (tid == QMetaType::Double || tid == QMetaType::Float) {
        const double x = v.toDouble();
        // Only whole numbers pass: 3.0 becomes 3, 3.5 raises. The limit keeps the cast inside 64
        // bits.
        if (!std::isfinite(x) || x != std::trunc(x) || std::fabs(x) > 9.2e18) throw bad();
        n = qint64(x);
      } else {
        const QString t = v.toString();
        // A blank text means "no value" for number, Boolean and date fields; in a text field it is
        // stored as it is.
        if (t.trimmed().isEmpty()) return {};
        if (!parseWhole(t, n)) throw bad();
      }
      if (d.type == TFieldType::LargeInt) return n;
      // Integer fields share the 64-bit path with LargeInt and are narrowed after this range
      // check.
      if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) throw bad();
      return int(n);
    }
    case TFieldType::Float: {
      if (isNumericVariant(v) || tid == QMetaType::Bool) return v.toDouble();
      double x = 0;
      const QString t = v.toString();
      if (t.trimmed().isEmpty()) return {};
      if (!MemTextToFloat(t, x)) throw bad();
      return x;
    }
    case TFieldType::Boolean: {
      if (tid == QMetaType::Bool) return v;
      if (isNumericVariant(v)) return v.toDouble() != 0;
      bool b = false;
      const QString t = v.toString();
      if (t.trimmed().isEmpty()) return {};
      if (!parseBool(t, b, QStringLiteral("True"), QStringLiteral("False"))) throw bad();
      return b;
    }
    case TFieldType::DateTime: {
      if (tid == QMetaType::QDateTime) return v;
      if (tid == QMetaType::QDate) return v.toDate().startOfDay();
      if (isNumericVariant(v)) {
        const QDateTime dt = dateTimeFromDays(v.toDouble());
        if (!dt.isValid()) throw bad();
        return dt;
      }
      const QString t = v.toString();
      if (t.trimmed().isEmpty()) return {};
      const QDateTime dt = parseDateTime(t);
      if (!dt.isValid()) throw bad();
      return dt;
    }
    case TFieldType::Blob:
      if (tid == QMetaType::QByteArray) return v;
      return v.toString().toUtf8();
  }
  return v;
}

QVariant TMemTable::value(int fieldIndex) const {
  requireActive();
  if (fieldIndex < 0 || fieldIndex >= fieldCount())
    throw EMemTableError(QStringLiteral("Field index %1 out of range").arg(fieldIndex));
  // During an edit the buffer answers, so hooks see what has been entered but not posted. valueAt
  // and rawValue keep showing the stored record.
  if (FState == TDataSetState::Edit || FState == TDataSetState::Insert) return FBuffer.value(fieldIndex);
  ensureView();
  return FCur ? FCur->v.value(fieldIndex) : QVariant();
}

QVariant TMemTable::value(const QString& fieldName) const {
  const int i = fieldIndex(fieldName);
  if (i < 0) throw EMemTableError(QStringLiteral("Field '%1' not found").arg(fieldName));
  return value(i);
}

void TMemTable::setValue(int fieldIndex, const QVariant& v) {
  requireEditing();
  if (fieldIndex < 0 || fieldIndex >= fieldCount())
    throw EMemTableError(QStringLiteral("Field index %1 out of range").arg(fieldIndex));
  // Converted before it is stored: if the conversion raises, the buffer keeps its previous value.
  FBuffer[fieldIndex] = convertForField(fieldIndex, v);
}

void TMemTable::setValue(const QString& fieldName, const QVariant& v) {
  setValue(field(fieldName).index(), v);
}

QVariant TMemTable::valueAt(int viewRow, int fieldIndex) const {
  // Meant for views asking for cells: a closed table or a position out of range gives an empty
  // value, not an exception.
  if (!isActive()) return {};
  ensureView();
  if (viewRow < 0 || viewRow >= int(FView.size()) || fieldIndex < 0 || fieldIndex >= fieldCount()) return {};
  return FView[size_t(viewRow)]->v.value(fieldIndex);
}

QVariant TMemTable::rawValue(int recordIndex, int fieldIndex) const {
  // Counts in storage order and does not touch the view, which makes it usable inside a filter
  // predicate and for rows the filter hides.
  if (recordIndex < 0 || recordIndex >= int(FRows.size()) || fieldIndex < 0 || fieldIndex >= fieldCount())
    return {};
  return FRows[size_t(recordIndex)]->v.value(fieldIndex);
}

QVariant TMemTable::rawValue(int recordIndex, const QString& fieldName) const {
  // An unknown name becomes index -1, which the other overload answers with an empty value.
  return rawValue(recordIndex, fieldIndex(fieldName));
}

void TMemTable::edit() {
  requireActive();
  if (FState == TDataSetState::Edit || FState == TDataSetState::Insert) return;
  ensureView();
  if (!FCur) throw EMemTableError(QStringLiteral("Cannot edit: the table is empty"));
  // The edit works on a copy; the record stays unchanged until post, and cancel has nothing to
  // restore.
  FBuffer = FCur->v;
  setState(TDataSetState::Edit);
}

void TMemTable::insert() {
  checkBrowseMode();
  ensureView();
  // Remembers the record by pointer, which stays valid when FRows moves its elements. In an empty
  // table it is null, and post then appends.
  FInsertBefore = FCur;
  FBuffer = QList<QVariant>(fieldCount());
  // The state must change before the hooks run, since setValue is refused outside edit and insert
  // mode and onNewRecord may want to fill in defaults.
  setState(TDataSetState::Insert);
  if (onNewRecord) onNewRecord(*this);
  if (afterInsert) afterInsert(*this);
}

void TMemTable::append() {
  checkBrowseMode();
  FInsertBefore = nullptr;
  FBuffer = QList<QVariant>(fieldCount());
  setState(TDataSetState::Insert);
  if (onNewRecord) onNewRecord(*this);
  if (afterInsert) afterInsert(*this);
}

void TMemTable::post() {
  if (FState != TDataSetState::Edit && FState != TDataSetState::Insert) return;
  if (beforePost) beforePost(*this);
  if (FState != TDataSetState::Edit && FState != TDataSetState::Insert) return;  // the hook cancelled
  for (size_t i = 0; i < FFields.size(); ++i) {
    // Checked after beforePost, so the hook can still supply a missing value. An exception leaves
    // the buffer and the state as they are, ready for correction or cancel.
    const QVariant& v = FBuffer[qsizetype(i)];
    if (FFields[i].required && (!v.isValid() || v.isNull()))
      throw EMemTableError(QStringLiteral("Field '%1' must have a value").arg(FFields[i].name));
  }
  // Determined before anything is changed: an unsorted view that is up to date can be patched, any
  // other has to be rebuilt.
  const bool simpleView = !FViewDirty && FSortFields.isEmpty();
  int changedRow = -1;
  bool reset = false;
  if (FState == TDataSetState::Edit) {
    FCur->v = FBuffer;
    FChangeStamp = nextChangeStamp();
    // Without sort and filter an edit cannot move or hide the row, so one changed row is reported.
    // The search cache still has to go, as the edited text may be a key in it.
    if (simpleView && !FFiltered) {
      changedRow = FCur->viewPos;
      FLocateCache.clear();
      FLocateCacheField = -1;
    } else {
      invalidateView();
      reset = true;
    }
  } else {
    auto rec = std::make_unique<TRecord>();
    rec->v = FBuffer;
    // rec gives up ownership below; raw still names the record for the view and the cursor.
    TRecord* raw = rec.get();
    if (FInsertBefore) {
      auto it =
          std::find_if(FRows.begin(), FRows.end(), [&](const auto& p) { return p.get() == FInsertBefore; });
      FRows.insert(it, std::move(rec));
      invalidateView();
    } else {
      FRows.push_back(std::move(rec));
      // A new last record belongs at the end of an unsorted view, so filling a table by appending
      // avoids a full rebuild for every row.
      if (simpleView && (!FFiltered || passesFilter(int(FRows.size()) - 1))) {
        FChangeStamp = nextChangeStamp();
        raw->viewPos = int(FView.size());
        FView.push_back(raw);
        FLocateCache.clear();
        FLocateCacheField = -1;
      } else if (!simpleView || FFiltered) {
        invalidateView();
      }
    }
    // The new record becomes current before ensureView runs. If the filter hides it, rebuildView
    // moves the cursor to a row that is visible.
    FCur = raw;
    reset = true;
  }
  // The buffer is emptied and the state set back before views and afterPost are told, so they read
  // the stored record.
  FBuffer.clear();
  FInsertBefore = nullptr;
  FBof = FEof = false;
  setState(TDataSetState::Browse);
  ensureView();
  if (reset)
    notifyReset();
  else if (FDisableCount == 0 && changedRow >= 0)
    emit rowChanged(changedRow);
  if (afterPost) afterPost(*this);
}

void TMemTable::cancel() {
  if (FState != TDataSetState::Edit && FState != TDataSetState::Insert) return;
  FBuffer.clear();
  // The cursor did not move when the insert began, so dropping the buffer brings back the former
  // row.
  FInsertBefore = nullptr;
  setState(TDataSetState::Browse);
  if (afterCancel) afterCancel(*this);
}

void TMemTable::deleteRecord() {
  requireActive();
  // A record being inserted is not in FRows yet; giving up the insert is all that is needed.
  if (FState == TDataSetState::Insert) {
    cancel();
    return;
  }
  if (FState == TDataSetState::Edit) cancel();
  ensureView();
  if (!FCur) throw EMemTableError(QStringLiteral("Cannot delete: the table is empty"));
  // Runs while the record still exists and nothing has changed, so an exception from the hook
  // prevents the deletion.
  if (beforeDelete) beforeDelete(*this);
  TRecord* victim = FCur;
  const int pos = victim->viewPos;
  auto it = std::find_if(FRows.begin(), FRows.end(), [&](const auto& p) { return p.get() == victim; });
  // Must precede the erase: erasing destroys the record, and rebuildView would otherwise read its
  // position through FCur.
  FCur = nullptr;
  FRows.erase(it);
  invalidateView();
  ensureView();
  // The row that moved up into the gap becomes current, or the new last row if the last one was
  // deleted.
  FCur = FView.empty() ? nullptr : FView[size_t(std::clamp(pos, 0, int(FView.size()) - 1))];
  FBof = FView.empty();
  FEof = FView.empty();
  notifyReset();
  if (afterDelete) afterDelete(*this);
}

void TMemTable::appendRecord(const QVariantList& values) {
  append();
  try {
    // Values are matched to fields by position. Surplus values are ignored, and fields without one
    // keep what onNewRecord gave them, or null.
    for (int i = 0; i < values.size() && i < fieldCount(); ++i) setValue(i, values[i]);
    post();
  } catch (...) {
    // Leaves insert mode before passing the error on, so that the next call does not try to post
    // the half-filled row.
    cancel();
    throw;
  }
}

void TMemTable::replaceRows(std::vector<QList<QVariant>>&& rows) {
  FBuffer.clear();
  FInsertBefore = nullptr;
  if (!isActive()) {
    // The state is set directly here; stateChanged goes out at the end, once the rows are in
    // place.
    FState = TDataSetState::Browse;
  } else if (FState != TDataSetState::Browse) {
    setState(TDataSetState::Browse);
  }
  FRows.clear();
  FRows.reserve(rows.size());
  for (auto& r : rows) {
    auto rec = std::make_unique<TRecord>();
    // Rows are taken over without conversion or checks. The caller must supply one value per
    // field, in field order and in the field's type, since sorting and searching index them
    // directly. Hooks for posting and required fields play no part.
    rec->v = std::move(r);
    FRows.push_back(std::move(rec));
  }
  FCur = nullptr;
  invalidateView();
  ensureView();
  // The first row of the view is current afterwards; the former position is not kept.
  FCur = FView.empty() ? nullptr : FView.front();
  FBof = true;
  FEof = FView.empty();
  notifyReset();
  if (FDisableCount == 0) emit stateChanged(FState);
}

// ---------------------------------------------------------------------------------------------------------
// TMemTable: locate

namespace {

bool keyMatches(const QVariant& cell, const QVariant& key, TFieldType type, bool ci, bool partial) {
  const bool nullKey = !key.isValid() || key.isNull();
  const bool nullCell = !cell.isValid() || cell.isNull();
  // In text fields a null and an empty text are the same key. A partial key is a prefix, so an
  // empty one matches any row.
  if (IsTextFieldType(type)) {
    const QString c = nullCell ? QString() : cell.toString();
    const QString k = nullKey ? QString() : key.toString();
    if (partial) return c.startsWith(k, ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c.compare(k, ci ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
  }
  // For other types a null key finds null cells. Key and cell already share a type, as the caller
  // converted the key.
  if (nullKey || nullCell) return nullKey && nullCell;
  return cell == key;
}

}  // namespace

int TMemTable::findRowImpl(const QString& fieldNames, const QVariant& values, TLocateOptions options) const {
  const std::vector<int> cols = parseFieldList(fieldNames);
  if (cols.empty()) throw EMemTableError(QStringLiteral("Locate needs at least one field"));
  QVariantList keys;
  if (cols.size() == 1) {
    // One field takes a bare value or a list holding just that value.
    keys.append(values.typeId() == QMetaType::QVariantList && values.toList().size() == 1
                    ? values.toList().first()
                    : values);
  } else {
    keys = values.toList();
    // With several fields the values are matched by position, so their number must agree.
    if (keys.size() != int(cols.size()))
      throw EMemTableError(QStringLiteral("Locate on %1 fields needs %1 values").arg(cols.size()));
  }
  // A key that does not convert to its field's type matches nothing.
  for (size_t i = 0; i < cols.size(); ++i) {
    try {
      const TFieldType t = FFields[size_t(cols[i])].type;
      if (!IsTextFieldType(t))
        keys[qsizetype(i)] = convertForField(cols[i], keys[qsizetype(i)]);
      else if (keys[qsizetype(i)].isValid() && !keys[qsizetype(i)].isNull())
        keys[qsizetype(i)] = convertForField(cols[i], keys[qsizetype(i)]);
    } catch (const EMemTableError&) {
      return -1;
    }
  }
  ensureView();
  const bool ci = options & loCaseInsensitive;
  const bool partial = options & loPartialKey;
  // One text field looked up exactly: the dictionary's case, called for every text shown.
  if (cols.size() == 1 && IsTextFieldType(FFields[size_t(cols[0])].type) && !partial) {
    // The map is built for one column and one case setting at a time; a search with another pair
    // replaces it. Changes to rows or view clear it, so its record pointers do not outlive the
    // records.
    if (FLocateCacheField != cols[0] || FLocateCacheCi != ci) {
      FLocateCache.clear();
      FLocateCache.reserve(qsizetype(FView.size()));
      for (TRecord* r : FView) {
        const QVariant& c = r->v[cols[0]];
        QString k = (!c.isValid() || c.isNull()) ? QString() : c.toString();
        if (ci) k = k.toCaseFolded();
        // The first record in view order wins, the same row the plain scan below would return for
        // duplicates.
        if (!FLocateCache.contains(k)) FLocateCache.insert(k, r);
      }
      FLocateCacheField = cols[0];
      FLocateCacheCi = ci;
    }
    QString k = keys[0].isValid() && !keys[0].isNull() ? keys[0].toString() : QString();
    if (ci) k = k.toCaseFolded();
    TRecord* r = FLocateCache.value(k, nullptr);
    return r ? r->viewPos : -1;
  }
  // Scans the view from the top, so the first match in the current order is returned and filtered
  // rows are not found.
  for (TRecord* r : FView) {
    bool all = true;
    for (size_t i = 0; i < cols.size() && all; ++i)
      all = keyMatches(r->v[cols[i]], keys[qsizetype(i)], FFields[size_t(cols[i])].type, ci, partial);
    if (all) return r->viewPos;
  }
  return -1;
}

int TMemTable::findRow(const QString& fieldNames, const QVariant& values, TLocateOptions options) const {
  requireActive();
  // Does not post a pending edit, unlike locate: the search sees the stored values.
  return findRowImpl(fieldNames, values, options);
}

bool TMemTable::locate(const QString& fieldNames, const QVariant& values, TLocateOptions options) {
  checkBrowseMode();
  const int p = findRowImpl(fieldNames, values, options);
  // Without a match the cursor and its flags stay as they are, though a pending edit has been
  // posted by then.
  if (p < 0) return false;
  FBof = FEof = false;
  moveTo(FView[size_t(p)]);
  return true;
}

QVariant TMemTable::lookup(const QString& fieldNames, const QVariant& values, const QString& resultField,
                           TLocateOptions options) const {
  // The result field is checked before the search, so a wrong name raises even when no row would
  // match.
  const int rf = fieldIndex(resultField);
  if (rf < 0) throw EMemTableError(QStringLiteral("Field '%1' not found").arg(resultField));
  const int p = findRow(fieldNames, values, options);
  // The view is up to date after findRow, and the cursor does not move.
  return p < 0 ? QVariant() : FView[size_t(p)]->v.value(rf);
}

// ---------------------------------------------------------------------------------------------------------
// TMemTable: filter and sort

void TMemTable::setFilterText(const QString& text) {
  std::shared_ptr<TFilterNode> tree;
  // Parsed before anything is changed: an error in the text raises and leaves the former filter in
  // force.
  if (!text.trimmed().isEmpty()) tree = TMemTableFilterParser(*this, text).parse();
  if (isActive()) checkBrowseMode();
  FFilterText = text;
  FFilterTree = tree;
  // Text and predicate can be set while filtering is off; they take effect when setFiltered turns
  // it on.
  if (FFiltered) {
    invalidateView();
    notifyReset();
  }
}

void TMemTable::setFilterPredicate(std::function<bool(const TMemTable&, int)> predicate) {
  if (isActive()) checkBrowseMode();
  FFilterPredicate = std::move(predicate);
  // Setting a predicate does not remove the filter text: a row must pass both.
  if (FFiltered) {
    invalidateView();
    notifyReset();
  }
}

void TMemTable::setFilterCaseInsensitive(bool on) {
  if (FFilterCaseInsensitive == on) return;
  if (isActive()) checkBrowseMode();
  FFilterCaseInsensitive = on;
  if (FFiltered) {
    invalidateView();
    notifyReset();
  }
}

void TMemTable::setFiltered(bool on) {
  if (FFiltered == on) return;
  // A pending edit is posted under the old view, before rows can disappear from it.
  if (isActive()) checkBrowseMode();
  FFiltered = on;
  invalidateView();
  notifyReset();
}

void TMemTable::sortOn(const QString& fieldNames, TSortOptions options) {
  parseFieldList(fieldNames);  // raises on an unknown field
  if (isActive()) checkBrowseMode();
  // The names are kept as text and resolved again at each rebuild. An empty text brings back
  // storage order. The current record stays current, as rebuildView finds its new position.
  FSortFields = fieldNames.trimmed();
  FSortOptions = options;
  FIndexName.clear();
  invalidateView();
  notifyReset();
}

// ---------------------------------------------------------------------------------------------------------
// TMemTable: copies

void TMemTable::copyRowsFrom(const TMemTable& source, bool allRows) {
  if (&source == this) throw EMemTableError(QStringLiteral("A table cannot copy its own rows"));
  if (!isActive()) open();
  checkBrowseMode();
  // Fields are paired by name, ignoring case. Source fields unknown here are skipped, and fields
  // the source lacks stay null.
  std::vector<std::pair<int, int>> map;  // source field -> this field
  for (int i = 0; i < source.fieldCount(); ++i) {
    const int j = fieldIndex(source.FFields[size_t(i)].name);
    if (j >= 0) map.emplace_back(i, j);
  }
  std::vector<const TRecord*> src;
  if (source.isActive()) {
    if (allRows) {
      for (const auto& r : source.FRows) src.push_back(r.get());
    } else {
      source.ensureView();
      src.assign(source.FView.begin(), source.FView.end());
    }
  }
  // The rows are prepared apart from the table, so a value that does not convert raises before any
  // of them has been added.
  std::vector<std::unique_ptr<TRecord>> added;
  added.reserve(src.size());
  for (const TRecord* s : src) {
    auto rec = std::make_unique<TRecord>();
    rec->v = QList<QVariant>(fieldCount());
    for (auto [i, j] : map) rec->v[j] = convertForField(j, s->v.value(i));
    added.push_back(std::move(rec));
  }
  // Added directly: hooks for posting do not run and required fields are not checked.
  for (auto& r : added) FRows.push_back(std::move(r));
  invalidateView();
  ensureView();
  if (!FCur && !FView.empty()) FCur = FView.front();
  notifyReset();
}

void TMemTable::appendRowFrom(const TMemTable& source) {
  if (&source == this) throw EMemTableError(QStringLiteral("A table cannot copy its own rows"));
  source.requireActive();
  QVariantList values;
  for (int j = 0; j < fieldCount(); ++j) {
    const int i = source.fieldIndex(FFields[size_t(j)].name);
    // value reads the source's current row, or its buffer if it is being edited. The values are
    // gathered before this table changes its state.
    values.append(i >= 0 ? source.value(i) : QVariant());
  }
  if (!isActive()) open();
  checkBrowseMode();
  append();
  try {
    // Each field is overwritten, so defaults from onNewRecord are lost, with null where the source
    // has no such field.
    for (int j = 0; j < fieldCount(); ++j) FBuffer[j] = convertForField(j, values[j]);
    post();
  } catch (...) {
    cancel();
    throw;
  }
}

void AddMemTableField(TMemTable& table, const QString& fieldName, TFieldType fieldType, int size) {
  table.addField(fieldName, fieldType, size);
  // Leaves the table open, so a sequence of calls builds a table field by field; from the second
  // call on the open branch of addField is taken.
  if (!table.isActive()) table.open();
}

void RecreateMemTable(TMemTable& table) {
  // Closing drops the rows and any pending edit; the fields, index definitions, filter and sort
  // order stay.
  table.close();
  table.open();
}
