// Typed numbers: the lenient reader in English and German, the text of a value by kind, format, scale and
// bounds, the value a text gives, and the value the user sees.
#include <gtest/gtest.h>

#include <cmath>

#include "uNumericText.h"

namespace {

// Fixed locales keep the expected texts independent of the settings of the machine that runs the
// tests.
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

}  // namespace

TEST(NumericText, LenientReaderTakesBothDecimalMarks) {
  // An exponent without digits is dropped, so "5E" and "5E-" give 5, while a second mark, a second
  // exponent or trailing letters refuse the whole text. "1e99999" is well formed but too large for
  // a long double and is refused too.
  struct {
    const char* text;
    bool reads;
    long double value;
  } const cases[] = {
      {"1.5", true, 1.5}, {"1,5", true, 1.5},   {"-1,25", true, -1.25}, {"+2.5", true, 2.5},
      {",5", true, 0.5},  {"2.5E2", true, 250}, {"2,5e-1", true, 0.25}, {"5E", true, 5},
      {"5E-", true, 5},   {"  7 ", true, 7},    {"", false, 0},         {"-", false, 0},
      {".", false, 0},    {"abc", false, 0},    {"1.5.5", false, 0},    {"1,5,5", false, 0},
      {"1.5x", false, 0}, {"1E5E5", false, 0},  {"--1", false, 0},      {"1e99999", false, 0},
  };
  for (const QLocale& locale : {English, German})
    for (const auto& c : cases) {
      // Reset for each case, so a result left over from the previous text cannot pass for a new
      // one.
      long double v = -42;
      EXPECT_EQ(TryTextToFloat(QString::fromLatin1(c.text), v, locale), c.reads)
          << c.text << " " << locale.name().toStdString();
      if (c.reads) {
        EXPECT_NEAR(double(v), double(c.value), 1e-15) << c.text;
      }
    }
  // The locale's own form with its thousands separators.
  long double v = 0;
  // With both marks in the text the locale decides which one groups: German takes the point for
  // thousands and the comma for decimals, English the reverse.
  EXPECT_TRUE(TryTextToFloat(QStringLiteral("1.234,5"), v, German));
  EXPECT_EQ(v, 1234.5L);
  EXPECT_TRUE(TryTextToFloat(QStringLiteral("1,234.5"), v, English));
  EXPECT_EQ(v, 1234.5L);
}

TEST(NumericText, ValueToTextByKindFormatAndScale) {
  struct {
    // Hexadecimal shows negative values as 32-bit two's complement, so -1 is FFFFFFFF. For IPv4
    // the first number is the lowest byte: 1 + 2 * 256 + 3 * 65536 + 4 * 16777216 is 1.2.3.4.
    TValueType type;
    TFloatFormat format;
    // Has no effect on the integer kinds, and ffGeneral shows 0.125 in full although 2 is given.
    int decimal;
    // The text shows the value times the scale: 0.0125 with scale 1000 is 12.5.
    long double scale;
    // Ties are not handled alike: the integer kind turns 2.5 into 2, while ffNumber with one
    // decimal turns 1234567.25 into 1,234,567.3.
    long double value;
    const char* english;
    const char* german;
  } const cases[] = {
      {vtInteger, ffFixed, 2, 1, 2.5, "2", "2"},  // halves to even
      {vtInteger, ffFixed, 2, 1, 3.5, "4", "4"},
      {vtInteger, ffFixed, 2, 1, -7.2, "-7", "-7"},
      {vtFloat, ffFixed, 2, 1, 1234.5, "1234.50", "1234,50"},
      {vtFloat, ffFixed, -2, 1, 0.5, "0.50", "0,50"},  // the magnitude of Decimal counts
      {vtFloat, ffNumber, 1, 1, 1234567.25, "1,234,567.3", "1.234.567,3"},
      {vtFloat, ffGeneral, 2, 1, 0.125, "0.125", "0,125"},
      {vtFloat, ffFixed, 0, 100, 0.25, "25", "25"},
      {vtFloat, ffFixed, 1, 1000, 0.0125, "12.5", "12,5"},
      {vtHex, ffFixed, 2, 1, 255, "FF", "FF"},
      {vtHex, ffFixed, 2, 1, -1, "FFFFFFFF", "FFFFFFFF"},
      {vtIP, ffFixed, 2, 1, 1 + 2 * 256 + 3 * 65536 + 4 * 16777216.0L, "1.2.3.4", "1.2.3.4"},
      {vtIP, ffFixed, 2, 1, -1, "255.255.255.255", "255.255.255.255"},
  };
  for (const auto& c : cases) {
    TNumericFormat f;
    f.ValueType = c.type;
    f.FloatFormat = c.format;
    f.Decimal = c.decimal;
    f.ScaleValue = c.scale;
    EXPECT_EQ(f.ValueToText(c.value, true, English), QString::fromLatin1(c.english)) << c.english;
    EXPECT_EQ(f.ValueToText(c.value, true, German), QString::fromLatin1(c.german)) << c.german;
    // Every text written reads back (hexadecimal, IPv4 and thousands separators included).
    for (const QLocale& locale : {English, German}) {
      long double back = 0;
      ASSERT_TRUE(f.TryTextToValue(f.ValueToText(c.value, true, locale), back, locale)) << c.english;
      // The text is rounded, so it is compared with the shown value, not the original: 1234567.25
      // reads back as 1234567.3.
      EXPECT_NEAR(double(back), double(f.ShownValue(c.value)), 1e-12) << c.english;
    }
  }
}

TEST(NumericText, ClampKeepsBoundsAndRange) {
  struct {
    TValueRange range;
    // Bounds are divided by the scale before they apply to the value: with scale 100, -273 and 200
    // limit it to -2.73 and 2.
    long double min, max, scale, value, clamped;
  } const cases[] = {
      {vrAll, 0, 0, 1, -5, -5},            // 0 and 0: no bounds
      {vrAll, -273, 200, 100, -3, -2.73},  // bounds in display units
      {vrAll, -273, 200, 100, 5, 2},
      {vrAll, -273, 200, 100, 1, 1},
      {vrAll, -273, 200, 100, NAN, -2.73},  // NaN takes the lower bound
      {vrAll, 0, 0, 1, NAN, 0},
      {vrPositive, 0, 0, 1, 0, 1},
      {vrPositive, 0, 0, 100, -4, 0.01},  // shows as 1
      {vrPositiveOrNull, 0, 0, 1, -4, 0},
      {vrNegative, 0, 0, 1, 0, -1},
      {vrNegativeOrNull, 0, 0, 1, 3, 0},
  };
  for (const auto& c : cases) {
    TNumericFormat f;
    // Even for this kind vrPositive and vrNegative move a value outside their range to one whole
    // shown unit: 0 becomes 1 at scale 1, and -4 becomes 1 / 100 = 0.01 at scale 100.
    f.ValueType = vtFloat;
    f.ValueRange = c.range;
    f.MinValue = c.min;
    f.MaxValue = c.max;
    f.ScaleValue = c.scale;
    EXPECT_NEAR(double(f.Clamp(c.value)), double(c.clamped), 1e-15) << double(c.value);
  }
}

TEST(NumericText, TextToValueNeverTakesUnreadableTextForTheMinimum) {
  TNumericFormat f;
  f.ValueType = vtFloat;
  f.MinValue = -273;
  f.MaxValue = 200;
  f.ScaleValue = 100;
  // A failed reading must leave the caller's variable untouched, so it starts with a value that
  // none of the texts could give.
  long double v = 0.5;
  for (const char* text : {"", "  ", "abc", "=1+1"}) {  // formulas are not accepted
    EXPECT_FALSE(f.TryTextToValue(QString::fromLatin1(text), v, English)) << text;
    EXPECT_EQ(v, 0.5L);
  }
  EXPECT_TRUE(f.TryTextToValue(QStringLiteral("-300"), v, English));  // read as typed, not clamped
  EXPECT_EQ(v, -3);

  f.AcceptFormula = true;
  QString formula;
  EXPECT_TRUE(f.TryTextToValue(QStringLiteral("=2*3"), v, English, &formula));
  EXPECT_EQ(v, 6);  // a formula gives value units, not divided by the scale
  EXPECT_EQ(formula, QStringLiteral("2*3"));
  EXPECT_TRUE(f.TryTextToValue(QStringLiteral("=1,5*2"), v, German, &formula));
  EXPECT_EQ(v, 3);
  // Plain numbers accept either decimal mark, but a formula follows the locale, so the point is
  // refused in German. The formula text is handed out even though the evaluation fails, and v
  // keeps the 3 of the previous formula.
  EXPECT_FALSE(f.TryTextToValue(QStringLiteral("=1.5*2"), v, German, &formula));
  EXPECT_EQ(formula, QStringLiteral("1.5*2"));
  EXPECT_FALSE(f.TryTextToValue(QStringLiteral("=1/0"), v, German, &formula));
  EXPECT_EQ(v, 3);

  struct {
    // "FFFFFFFF" is read as a signed 32-bit number and gives -1; "100000000" needs 33 bits and is
    // refused. In hexadecimal "96" is 150, which the scale of 100 reduces to 1.5 and truncation to
    // 1; -150 gives -1, so truncation goes towards zero.
    TValueType type;
    const char* text;
    bool reads;
    long double value;
    long double scale = 1;
  } const kinds[] = {
      // The integer kinds read whole values in value units: the shown number divided by the scale, truncated.
      {vtInteger, "150", true, 1, 100},  {vtInteger, "-150", true, -1, 100},
      {vtHex, "96", true, 1, 100},       {vtInteger, "12", true, 12},
      {vtInteger, "1.234", true, 1234},  // German grouping
      {vtInteger, "2.5", false, 0},      {vtInteger, "", false, 0},
      {vtHex, "ff", true, 255},          {vtHex, "FFFFFFFF", true, -1},
      {vtHex, "G1", false, 0},           {vtHex, "100000000", false, 0},
      {vtIP, "1.2.3.4", true, 67305985}, {vtIP, "10.0.0.1..", true, 16777226},
      {vtIP, "1.2.3", false, 0},         {vtIP, "1.2.3.256", false, 0},
  };
  for (const auto& c : kinds) {
    TNumericFormat k;
    k.ValueType = c.type;
    k.ScaleValue = c.scale;
    long double got = -99;
    // Only the grouped integer needs German, as English would take its point for a decimal mark.
    // Wrapping the text in a QByteArray compares characters instead of pointers.
    const QLocale& locale = c.type == vtInteger && QByteArray(c.text) == "1.234" ? German : English;
    EXPECT_EQ(k.TryTextToValue(QString::fromLatin1(c.text), got, locale), c.reads) << c.text;
    if (c.reads) {
      EXPECT_EQ(got, c.value) << c.text;
    }
  }
}

TEST(NumericText, ShownValueIsWhatTheTextShowsInValueUnits) {
  TNumericFormat f;
  f.ValueType = vtFloat;
  f.ScaleValue = 100;
  f.Decimal = 0;
  EXPECT_EQ(f.ShownValue(0.25L), 0.25L);  // shows "25"
  // 0.2549 times 100 is 25.49, shown as "25", and 25 / 100 gives 0.25.
  EXPECT_NEAR(double(f.ShownValue(0.2549L)), 0.25, 1e-15);
  f.ScaleValue = 1;
  f.Decimal = 1;
  f.FloatFormat = ffNumber;
  EXPECT_NEAR(double(f.ShownValue(12345.67L)), 12345.7, 1e-9);  // thousands separators read back
}
