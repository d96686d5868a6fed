// Trimming, character tests, rounding, tolerance comparisons, float lists, comma texts, UTF-8 and URLs.
#include "uHelpers.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

// NaN compares unequal to itself and makes ordered comparisons false, so a test written as "not
// greater than" answers true where "less than" answers false. The tables below pin down which
// answer each routine gives.
const long double kNaN = std::numeric_limits<long double>::quiet_NaN();
const long double kInf = std::numeric_limits<long double>::infinity();

// Restores Qt's default locale after a test that changes it.
class LocaleGuard {
 public:
  // The initialiser runs before the body, so saved_ holds the old default by the time setDefault
  // replaces it. Give the guard a name when using it: an unnamed temporary would restore the old
  // locale at the end of its own statement.
  explicit LocaleGuard(const QLocale& locale) : saved_(QLocale()) { QLocale::setDefault(locale); }
  ~LocaleGuard() { QLocale::setDefault(saved_); }

 private:
  QLocale saved_;
};

}  // namespace

TEST(Trim, Table) {
  // Both ends mix blanks (space, tab) with line breaks, and the order matters: the blank routines
  // stop at the first \r or \n they meet, while the whitespace routines go on to the letters.
  // Blanks between the letters stay in either case.
  const QString t = QStringLiteral(" \t\r\n a b \n\r\t ");
  EXPECT_EQ(TrimLeftBlanks(t), QStringLiteral("\r\n a b \n\r\t "));
  EXPECT_EQ(TrimRightBlanks(t), QStringLiteral(" \t\r\n a b \n\r"));
  EXPECT_EQ(TrimBlanks(t), QStringLiteral("\r\n a b \n\r"));  // line breaks stay
  EXPECT_EQ(TrimLeftWhitespace(t), QStringLiteral("a b \n\r\t "));
  EXPECT_EQ(TrimRightWhitespace(t), QStringLiteral(" \t\r\n a b"));
  EXPECT_EQ(TrimWhitespace(t), QStringLiteral("a b"));
  // A text of nothing but blanks trims down to empty. QString's == treats null and empty as equal,
  // so this does not fix which of the two comes back.
  EXPECT_EQ(TrimBlanks(QStringLiteral(" \t ")), QString());
  EXPECT_EQ(TrimWhitespace(QString()), QString());
  // Other white space (no-break space, vertical tab) is not trimmed.
  EXPECT_EQ(TrimWhitespace(QStringLiteral("\u00a0x\v")), QStringLiteral("\u00a0x\v"));
}

TEST(RemoveCharsInSet, Table) {
  EXPECT_EQ(RemoveWhitespace(QStringLiteral(" a\tb\r\nc ")), QStringLiteral("abc"));
  EXPECT_EQ(RemoveCharsInSet(QStringLiteral("a-b_c"), MakeCharSet(u"-_")), QStringLiteral("abc"));
  // The set holds codes 0 to 255 only, even when a wider range is asked for, so U+0100 and U+0101
  // are not members and survive the removal.
  EXPECT_EQ(RemoveCharsInSet(QStringLiteral("\u0100\u0101"), CharRangeSet(0, 0xFFFF)),
            QStringLiteral("\u0100\u0101"));
}

TEST(CharTests, Table) {
  EXPECT_TRUE(IsCharInSet(QLatin1Char('a'), MakeCharSet(u"abc")));
  EXPECT_FALSE(IsCharInSet(QLatin1Char('d'), MakeCharSet(u"abc")));
  EXPECT_TRUE(IsCharInSet(QChar(0xFF), CharRangeSet(0, 0xFFFF)));
  EXPECT_FALSE(IsCharInSet(QChar(0x100), CharRangeSet(0, 0xFFFF)));  // above 255: never a member
  // U+0141 is left out of the set. Cutting it to its low byte, 0x41, would wrongly add 'A'.
  EXPECT_EQ(MakeCharSet(u"\u0141a"), MakeCharSet(u"a"));
  // Letters are judged by Unicode class, so accented Latin and Cyrillic count as well as ASCII.
  EXPECT_TRUE(CharIsLetter(QChar(0x00E9)));
  EXPECT_TRUE(CharIsLetter(QChar(0x0416)));
  EXPECT_FALSE(CharIsLetter(QLatin1Char('1')));
  EXPECT_TRUE(CharIsDigit(QLatin1Char('7')));
  EXPECT_TRUE(CharIsDigit(QChar(0x0663)));   // Arabic-Indic three
  EXPECT_FALSE(CharIsDigit(QChar(0x00B2)));  // superscript two is no decimal digit
  EXPECT_FALSE(CharIsDigit(QLatin1Char('x')));
}

TEST(PadRight, Table) {
  EXPECT_EQ(PadRight(QStringLiteral("ab"), 5), QStringLiteral("ab   "));
  // The width is a minimum: a longer text is returned whole, not cut, and a negative width adds
  // nothing.
  EXPECT_EQ(PadRight(QStringLiteral("abcdef"), 3), QStringLiteral("abcdef"));
  EXPECT_EQ(PadRight(QString(), 2), QStringLiteral("  "));
  EXPECT_EQ(PadRight(QStringLiteral("ab"), -1), QStringLiteral("ab"));
}

// A character that is no hexadecimal digit gives 0, the same answer as '0', so a caller has to
// check the character first if it must tell them apart. Only ASCII digits count: the Arabic-Indic
// three and the full-width A give 0 too.
TEST(HexDigitValue, Table) {
  const struct {
    char16_t c;
    int v;
  } cases[] = {{u'0', 0}, {u'9', 9}, {u'A', 10}, {u'F', 15},     {u'a', 10},    {u'f', 15},
               {u'G', 0}, {u'g', 0}, {u' ', 0},  {u'\u0663', 0}, {u'\uFF21', 0}};
  for (const auto& c : cases) EXPECT_EQ(HexDigitValue(QChar(c.c)), c.v) << int(c.c);
}

// A negative n rounds to the left of the decimal point: 1250 with n = -2 is scaled to 12.5, goes
// away from zero to 13 and comes back as 1300. With n = 0.5 the factor is the square root of 10: 7
// becomes about 22.14, rounds to 22 and is divided by the root again.
TEST(RoundDecimals, HalfAwayFromZero) {
  const struct {
    long double x, n, expected;
  } cases[] = {
      {2.5L, 0, 3},        {-2.5L, 0, -3},       {2.4L, 0, 2},
      {-2.4L, 0, -2},      {1.25L, 1, 1.3L},     {-1.25L, 1, -1.3L},
      {1234.5L, -2, 1200}, {1250, -2, 1300},     {0, 3, 0},
      {0.125L, 2, 0.13L},  {3.14159L, 2, 3.14L}, {7, 0.5L, 22 / std::sqrt(10.0L)},  // n is a real
  };
  for (const auto& c : cases) EXPECT_NEAR(RoundDecimals(c.x, c.n), c.expected, 1e-15L) << double(c.x);
}

// Ties go to the even digit here, unlike in RoundDecimals: 2.5 gives 2 but 3.5 gives 4, and 98765
// to four digits is 9876.5, so 98760. 1234.5 to three digits is no tie, since 123.45 simply rounds
// down. 9.6 to one digit carries over into 10.
TEST(RoundSignificant, TiesToEven) {
  const struct {
    int digits;
    long double x, expected;
  } cases[] = {
      {1, 2.5L, 2},       {1, 3.5L, 4},         {2, 0.125L, 0.12L},
      {3, 1234.5L, 1230}, {3, -1234.5L, -1230}, {2, 0.0456L, 0.046L},
      {1, 0, 0},          {4, 98765, 98760},    {2, -0.0001234L, -0.00012L},
      {5, 1.0L, 1.0L},    {1, 9.6L, 10},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(RoundSignificant(c.digits, c.x), c.expected, 1e-15L) << c.digits << " " << double(c.x);
}

TEST(FloatToStrRounded, UsesTheUserLocaleForDisplay) {
  {
    // The braces end the guard's life, so the default locale is restored before the German block
    // installs its own.
    LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FloatToStrRounded(3.14159L, 2), QStringLiteral("3.14"));
    // The half goes away from zero, as in RoundDecimals; ties to even would give "2".
    EXPECT_EQ(FloatToStrRounded(2.5L, 0), QStringLiteral("3"));
    EXPECT_EQ(FloatToStrRoundedOrText(QStringLiteral("-"), 1e-13L, 2), QStringLiteral("-"));
    // The number of decimals is an upper limit: no trailing zero is added to make "0.50".
    EXPECT_EQ(FloatToStrRoundedOrText(QStringLiteral("-"), 0.5L, 2), QStringLiteral("0.5"));
    EXPECT_EQ(FormatSignificant(2, QStringLiteral("zero"), 0.0456L), QStringLiteral("0.046"));
    EXPECT_EQ(FormatSignificant(2, QStringLiteral("zero"), 0), QStringLiteral("zero"));
  }
  {
    LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FloatToStrRounded(3.14159L, 2), QStringLiteral("3,14"));
    // Only the decimal separator follows the locale: no thousands separator appears, where German
    // grouping would write -1.230.
    EXPECT_EQ(FormatSignificant(3, QStringLiteral("0"), -1234.5L), QStringLiteral("-1230"));
    // 0.125 is a tie, so the even digit wins and the result is 0,12 rather than 0,13.
    EXPECT_EQ(FormatSignificant(2, QStringLiteral("0"), 0.125L), QStringLiteral("0,12"));
    // The file routines stay with the dot.
    EXPECT_EQ(FloatToStrDot(3.14L), QStringLiteral("3.14"));
  }
}

TEST(ToleranceComparisons, Table) {
  const struct {
    // Less and greater describe b as seen from a: with a = 1 and b = 2, FloatGreaterEps is true
    // and FloatLessEps is false. Swapping the arguments swaps the two answers.
    long double a, b, eps;
    bool equal, less, greater, greaterOrEqual;
  } cases[] = {
      // a, b, eps: equal |a-b|<eps; less a-b>eps; greater b-a>eps; greaterOrEqual greater or equal
      {1.0L, 1.0L, 1e-12L, true, false, false, true}, {1.0L, 1.0L + 1e-13L, 1e-12L, true, false, false, true},
      {1.0L, 2.0L, 1e-12L, false, false, true, true}, {2.0L, 1.0L, 1e-12L, false, true, false, false},
      {1.0L, 1.5L, 0.5L, false, false, false, false},  // exactly eps apart: neither equal nor greater
      {0.0L, 0.0L, 0.0L, false, false, false, false},  // eps 0: nothing is "equal"
      {kNaN, 1.0L, 1e-12L, true, true, true, true},    // a NaN answers true
      {1.0L, kNaN, 1e-12L, true, true, true, true},   {1.0L, 2.0L, kNaN, true, true, true, true},
      {kInf, kInf, 1.0L, true, true, true, true},  // inf − inf is NaN
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatEqualEps(c.a, c.b, c.eps), c.equal) << double(c.a) << " " << double(c.b);
    EXPECT_EQ(FloatLessEps(c.a, c.b, c.eps), c.less) << double(c.a) << " " << double(c.b);
    EXPECT_EQ(FloatGreaterEps(c.a, c.b, c.eps), c.greater) << double(c.a) << " " << double(c.b);
    EXPECT_EQ(FloatGreaterOrEqualEps(c.a, c.b, c.eps), c.greaterOrEqual) << double(c.a) << " " << double(c.b);
  }
}

TEST(ZeroIfTinyAndSafeDivide, Table) {
  EXPECT_EQ(ZeroIfTiny(1e-13L, 1e-12L), 0);
  EXPECT_EQ(ZeroIfTiny(-1e-13L, 1e-12L), 0);
  EXPECT_EQ(ZeroIfTiny(1e-11L, 1e-12L), 1e-11L);
  // NaN is turned into 0 like a tiny value, whereas infinity passes through unchanged.
  EXPECT_EQ(ZeroIfTiny(kNaN, 1e-12L), 0);
  EXPECT_EQ(ZeroIfTiny(kInf, 1e-12L), kInf);

  // (numerator, denominator, default, eps)
  EXPECT_EQ(SafeDivide(6, 3, -1, 1e-12L), 2);
  EXPECT_EQ(SafeDivide(6, 0, -1, 1e-12L), -1);
  // The denominator is compared with eps by size, not just with zero, so 1e-13 already yields the
  // default. A negative denominator of normal size, as in the next line, divides as usual.
  EXPECT_EQ(SafeDivide(6, 1e-13L, -1, 1e-12L), -1);
  EXPECT_EQ(SafeDivide(6, -3, -1, 1e-12L), -2);
  EXPECT_EQ(SafeDivide(6, kNaN, -1, 1e-12L), -1);
  // Only the denominator is guarded: a NaN there gives the default, but a NaN numerator comes
  // through. isnan is needed because NaN would fail an equality check even against itself.
  EXPECT_TRUE(std::isnan(SafeDivide(kNaN, 2, -1, 1e-12L)));
}

TEST(SameFloatArrays, Table) {
  std::array<long double, 13> a{}, b{};
  for (int i = 0; i < 13; ++i) a[i] = b[i] = i * 1.5L;
  b[0] = 99;  // index 0 carried along but no month
  EXPECT_TRUE(SameFloatArrays(a, b, 1, 12, 1e-12L));
  // From -1 and to -1 select the whole array, so index 0 is compared as well, and there 0 meets
  // 99.
  EXPECT_FALSE(SameFloatArrays(a, b, -1, -1, 1e-12L));
  EXPECT_FALSE(SameFloatArrays(a, b, 0, 12, 1e-12L));
  b[12] += 1e-13L;
  EXPECT_TRUE(SameFloatArrays(a, b, 1, 12, 1e-12L));
  b[12] += 1e-3L;
  EXPECT_FALSE(SameFloatArrays(a, b, 1, 12, 1e-12L));

  std::array<long double, 12> c{};
  for (int i = 0; i < 12; ++i) c[i] = a[i];
  EXPECT_FALSE(SameFloatArrays(c, a, 1, 12, 1e-12L));  // lengths 12 and 13, to = 12
  EXPECT_FALSE(SameFloatArrays(c, a, 1, 11, 1e-12L));  // any to other than -1 needs equal lengths
  // The first array has 12 elements, so the range is 1 to 11, which the 13-element array also
  // covers.
  EXPECT_TRUE(SameFloatArrays(c, a, 1, -1, 1e-12L));   // to = -1: the last index of the first array
  EXPECT_FALSE(SameFloatArrays(a, c, 1, -1, 1e-12L));  // ... which the second array lacks
  EXPECT_FALSE(SameFloatArrays(a, a, -2, 5, 1e-12L));  // negative from
  EXPECT_FALSE(SameFloatArrays(a, a, 6, 5, 1e-12L));   // to < from
  EXPECT_TRUE(SameFloatArrays(a, a, 5, 5, 1e-12L));
  // Two empty arrays do not count as the same, even when the whole array is asked for.
  EXPECT_FALSE(SameFloatArrays({}, {}, -1, -1, 1e-12L));
}

TEST(SameFloatArraysExact, Table) {
  std::array<long double, 13> a{}, b{};
  for (int i = 0; i < 13; ++i) a[i] = b[i] = i / 3.0L;
  EXPECT_TRUE(SameFloatArraysExact(a, b, 1, 12));
  // b[3] is exactly 1 here. The step of 1e-18 survives only where long double is finer than
  // double, as in the x87 80-bit format with a spacing of about 1.1e-19 at 1. In a plain double it
  // would be lost and the next check would fail.
  b[3] += 1e-18L;
  EXPECT_FALSE(SameFloatArraysExact(a, b, 1, 12));
  EXPECT_TRUE(SameFloatArraysExact(a, b, 4, 12));
  // A range with to below from counts as equal here, while SameFloatArrays answers false for it.
  EXPECT_TRUE(SameFloatArraysExact(a, b, 5, 4));  // empty range
  EXPECT_FALSE(SameFloatArraysExact(a, b, 0, 13));
  std::array<long double, 1> n{kNaN};
  // Elements are compared by value, not by their bytes, so an array holding NaN differs even from
  // itself.
  EXPECT_FALSE(SameFloatArraysExact(n, n, 0, 0));
}

TEST(ParseFloatListFrom, Table) {
  // The -1 marks slots that were not written, so the checks below can show exactly which ones a
  // call touched.
  std::array<long double, 5> v{-1, -1, -1, -1, -1};
  EXPECT_TRUE(ParseFloatListFrom(QStringLiteral(" 1, 2.5 ,-3 "), 1, v, false, false));
  EXPECT_EQ(v, (std::array<long double, 5>{-1, 1, 2.5L, -3, -1}));

  v.fill(-1);
  EXPECT_FALSE(ParseFloatListFrom(QStringLiteral("1,x,3"), 0, v, false, false));
  EXPECT_EQ(v, (std::array<long double, 5>{1, -1, -1, -1, -1}));  // slots already filled keep their values
  EXPECT_THROW(ParseFloatListFrom(QStringLiteral("1,x,3"), 0, v, true, false), EAbort);

  EXPECT_FALSE(ParseFloatListFrom(QStringLiteral(" \t"), 0, v, false, true));
  // The first flag asks for EAbort instead of a false result; the second makes an empty text one
  // of the errors it applies to. Empty text therefore throws only with both set, and returns false
  // in the other combinations.
  EXPECT_FALSE(ParseFloatListFrom(QString(), 0, v, true, false));
  EXPECT_THROW(ParseFloatListFrom(QString(), 0, v, true, true), EAbort);

  EXPECT_FALSE(ParseFloatListFrom(QStringLiteral("1,,2"), 0, v, false, false));  // an empty item is bad
  // More items than slots: the array is never written past its end.
  v.fill(-1);
  EXPECT_FALSE(ParseFloatListFrom(QStringLiteral("1,2,3"), 3, v, false, false));
  EXPECT_EQ(v, (std::array<long double, 5>{-1, -1, -1, 1, 2}));
  EXPECT_THROW(ParseFloatListFrom(QStringLiteral("1,2,3"), 3, v, true, false), EAbort);
  // The first slot must lie inside the array: 5 is one past the end and -1 is before the start,
  // and both are refused.
  EXPECT_FALSE(ParseFloatListFrom(QStringLiteral("1"), 5, v, false, false));
  EXPECT_FALSE(ParseFloatListFrom(QStringLiteral("1"), -1, v, false, false));
}

TEST(ParseFloatList, MonthlyArrays) {
  std::array<long double, 13> m{};
  // The 7 is neither the default nor an expected item, so a slot that the call failed to reset
  // would show up.
  m.fill(7);
  // Twelve items into months 1..12, slot 0 left at the default.
  EXPECT_TRUE(ParseFloatList(QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"), 1, m, 0, true));
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(m[i], i);
  EXPECT_EQ(m[0], 0);

  // Three items with the count checked: every slot stays at the default.
  m.fill(7);
  // With the check on, the items must exactly fill the slots from the start index to the end: 13
  // slots from index 1 need twelve items, so three are refused.
  EXPECT_FALSE(ParseFloatList(QStringLiteral("1,2,3"), 1, m, -5, true));
  for (long double x : m) EXPECT_EQ(x, -5);

  // A bad item with the count checked: everything back to the default.
  EXPECT_FALSE(ParseFloatList(QStringLiteral("1,2,3,4,5,6,x,8,9,10,11,12"), 1, m, 0, true));
  for (long double x : m) EXPECT_EQ(x, 0);

  // Without the check: the items read before the bad one stay.
  EXPECT_FALSE(ParseFloatList(QStringLiteral("1 2,x"), 1, m, 0, false));
  EXPECT_EQ(m[1], 1);
  EXPECT_EQ(m[2], 2);
  EXPECT_EQ(m[3], 0);

  // Comma-text splitting: blanks separate items too, quoted items are read.
  EXPECT_TRUE(ParseFloatList(QStringLiteral("\"1.5\" 2.5"), 11, m, 0, true));
  EXPECT_EQ(m[11], 1.5L);
  EXPECT_EQ(m[12], 2.5L);

  // An item beyond the last slot stops the reading; without the check the others stay.
  EXPECT_FALSE(ParseFloatList(QStringLiteral("1,2,3"), 11, m, 0, false));
  EXPECT_EQ(m[11], 1);
  EXPECT_EQ(m[12], 2);

  // An empty text leaves the default.
  m.fill(3);
  // The result is false, yet the array has been overwritten with the default. A caller that wants
  // to keep its old values on failure has to save them first.
  EXPECT_FALSE(ParseFloatList(QStringLiteral("  "), 1, m, 9, true));
  for (long double x : m) EXPECT_EQ(x, 9);
}

TEST(SplitCommaText, Table) {
  const struct {
    const char* text;
    // Blanks separate items, but around a comma they merge with it, so " a , b " gives two. Two
    // commas in a row, or one at either end, give an empty item. Quotes protect commas and blanks,
    // a doubled quote inside them stands for one, and an unclosed quote runs to the end of the
    // text. An empty text gives no items at all, not one empty item.
    QStringList items;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a b\tc", {"a", "b", "c"}},
      {"  a , b  ", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {",a", {"", "a"}},
      {"\"x, y\",z", {"x, y", "z"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"open", {"open"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommaText(QString::fromLatin1(c.text)), c.items) << c.text;
}

TEST(CommaTextToVarArray, Table) {
  const QVariantList f = CommaTextToFloatVarArray(QStringLiteral(" 1.5, x ,-2 "));
  ASSERT_EQ(f.size(), 3);
  EXPECT_EQ(f[0].toDouble(), 1.5);
  // An unreadable item becomes 0 instead of being dropped, so later items keep their positions.
  EXPECT_EQ(f[1].toDouble(), 0.0);
  EXPECT_EQ(f[2].toDouble(), -2.0);
  EXPECT_EQ(f[0].typeId(), QMetaType::Double);

  const QVariantList fe = CommaTextToFloatVarArray(QStringLiteral(" \t"));
  ASSERT_EQ(fe.size(), 1);
  // Blank text gives a list of one integer 0, not an empty list. Its type is Int where parsed
  // items are Double, which is the one way to tell it from a real zero.
  EXPECT_EQ(fe[0].typeId(), QMetaType::Int);
  EXPECT_EQ(fe[0].toInt(), 0);

  const QVariantList s = CommaTextToStrVarArray(QStringLiteral("a, \"b c\""));
  ASSERT_EQ(s.size(), 2);
  EXPECT_EQ(s[0].toString(), QStringLiteral("a"));
  EXPECT_EQ(s[1].toString(), QStringLiteral("b c"));
  const QVariantList se = CommaTextToStrVarArray(QString());
  // Here too an empty text gives one element, although SplitCommaText finds no items in it.
  ASSERT_EQ(se.size(), 1);
  EXPECT_EQ(se[0].toString(), QString());
}

TEST(IfThenVarAndTString, Basic) {
  EXPECT_EQ(IfThenVar(true, QVariant(1), QVariant(QStringLiteral("b"))).toInt(), 1);
  EXPECT_EQ(IfThenVar(false, QVariant(1), QVariant(QStringLiteral("b"))).toString(), QStringLiteral("b"));
  const TString t(QStringLiteral("held"));
  EXPECT_EQ(t.Str, QStringLiteral("held"));
}

TEST(ClearStringsWithObjects, FreesEveryObjectAndEmptiesTheList) {
  // Static is required: a member function of a local struct may use the enclosing function's
  // static variables but not its automatic ones.
  static int alive = 0;
  struct Counted {
    Counted() { ++alive; }
    ~Counted() { --alive; }
  };
  TStringsWithObjects<Counted> owned;
  owned.emplace_back(QStringLiteral("a"), std::make_unique<Counted>());
  owned.emplace_back(QStringLiteral("b"), nullptr);
  // This list holds plain pointers, and clearing it deletes them. The objects must therefore come
  // from new and must not be freed or used by anyone else afterwards.
  std::vector<std::pair<QString, Counted*>> raw{{QStringLiteral("c"), new Counted},
                                                {QStringLiteral("d"), nullptr}};
  // Four entries but two objects: a null object is allowed in both kinds of list, and clearing has
  // to cope with it.
  EXPECT_EQ(alive, 2);
  ClearStringsWithObjects(owned);
  ClearStringsWithObjects(raw);
  EXPECT_EQ(alive, 0);
  EXPECT_TRUE(owned.empty());
  EXPECT_TRUE(raw.empty());
}

TEST(WideTextToUTF8, Table) {
  EXPECT_EQ(WideTextToUTF8(QString()), QByteArray());
  EXPECT_EQ(WideTextToUTF8(QStringLiteral("aé€")), QByteArray("a\xC3\xA9\xE2\x82\xAC"));
  // The surrogate pair is joined into one code point and written as a single four-byte sequence,
  // not as two three-byte ones.
  EXPECT_EQ(WideTextToUTF8(QString::fromUtf16(u"\U0001F600")), QByteArray("\xF0\x9F\x98\x80"));
  EXPECT_EQ(WideTextToUTF8(QString(QChar(0xD800))), QByteArray("\xEF\xBF\xBD"));  // lone high
  EXPECT_EQ(WideTextToUTF8(QString(QChar(0xDC00)) + QLatin1Char('x')),
            QByteArray("\xEF\xBF\xBDx"));  // lone low
  // A low surrogate followed by a high one is no pair, so each is replaced by U+FFFD (EF BF BD) on
  // its own.
  EXPECT_EQ(WideTextToUTF8(QString(QChar(0xDC00)) + QChar(0xD800)), QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD"));
  // U+07FF is the last code point that fits in two bytes and U+FFFF the last that fits in three,
  // so these two lines check the upper edges of both lengths.
  EXPECT_EQ(WideTextToUTF8(QString(QChar(0x7FF))), QByteArray("\xDF\xBF"));
  EXPECT_EQ(WideTextToUTF8(QString(QChar(0xFFFF))), QByteArray("\xEF\xBF\xBF"));
  // The expected value is built from a count because a string literal would end at its first zero
  // byte. The zero is kept as a character, not taken as the end of the text.
  EXPECT_EQ(WideTextToUTF8(QString(QChar(0))), QByteArray(1, '\0'));
}

TEST(URLEncodeUTF8, Table) {
  // The outer blanks are trimmed first, then each UTF-8 byte is encoded separately: é is C3 A9 and
  // becomes %C3%A9. The slash is encoded too, so pass single path parts rather than a whole path.
  EXPECT_EQ(URLEncodeUTF8(QStringLiteral(" é/a ")), QStringLiteral("%C3%A9%2Fa"));
  EXPECT_EQ(URLEncodeUTF8(QStringLiteral("a=1&b=x_y-z.~")), QStringLiteral("a=1&b=x_y-z.%7E"));
  // Of these characters only the asterisk is encoded. The percent sign stays as it is, so text
  // that is already encoded is not encoded twice, but a literal percent sign cannot be told from
  // an escape afterwards.
  EXPECT_EQ(URLEncodeUTF8(QStringLiteral("!#$%&'()*+,-.;=@AZ[]^_az")),
            QStringLiteral("!#$%&'()%2A+,-.;=@AZ[]^_az"));
  EXPECT_EQ(URLEncodeUTF8(QStringLiteral("\"<>\\`{|}:?")), QStringLiteral("%22%3C%3E%5C%60%7B%7C%7D%3A%3F"));
  // A space inside the text is kept: the text names a local file.
  EXPECT_EQ(URLEncodeUTF8(QStringLiteral("\r\na b\t")), QStringLiteral("a b"));
  // A character outside the basic plane keeps its code point.
  EXPECT_EQ(URLEncodeUTF8(QString::fromUtf16(u"x\U0001F600")), QStringLiteral("x%F0%9F%98%80"));
  // A lone surrogate turns into U+FFFD, as in WideTextToUTF8, and its three bytes are then
  // encoded.
  EXPECT_EQ(URLEncodeUTF8(QString(QChar(0xD800))), QStringLiteral("%EF%BF%BD"));
  EXPECT_EQ(URLEncodeUTF8(QString()), QString());
}
