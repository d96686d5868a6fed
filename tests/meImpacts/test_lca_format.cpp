// Impact value texts, the numbers of the four languages and hexadecimal colours.
#include <gtest/gtest.h>
#include <QDate>
#include <QLocale>

#include <cmath>
#include <limits>

#include "uDisplayNumbers.h"
#include "uHelpers.h"
#include "uLCAUtilsFormat.h"
#include "uNumericText.h"

namespace {

struct ValueCase {
  int digits;
  double value;
  const char* text;
};

// Restores the default locale at the end of a test.
struct LocaleGuard {
  QLocale saved;
  ~LocaleGuard() { QLocale::setDefault(saved); }
};

}  // namespace

TEST(ImpactValueText, FixedOrScientificAfterTheIndicatorsDecimals) {
  const ValueCase cases[] = {
      {2, 0.004, "4.00E-03"},     // below 10^-2: scientific
      {2, 0.01, "0.01"},          // 10^-2 itself: fixed
      {2, 1234567, "1.23E+06"},   // above 999999: scientific, mantissa with two decimals
      {2, 999999, "999999"},      // no thousands grouping
      {2, -0.004, "0"},           // negative values stay fixed; no "-0"
      {2, -1234567, "-1234567"},  // negative values stay fixed
      {2, 12.5, "12.5"},          // trailing zeros dropped
      {2, 3, "3"},                // and an unneeded point
      {2, 0, "0"},
      {2, 0.00001234, "1.23E-05"},
      {0, 0.5, "5.00E-01"},  // no decimals: everything below 1 is small
      {0, 2.4, "2"},
      {3, 1.23456, "1.235"},
      // The scientific form keeps three significant digits however few decimals the indicator has.
      {0, 131234567, "1.31E+08"},
      {0, 1318000, "1.32E+06"},
      {0, 0.4567, "4.57E-01"},
      {1, 0.07312, "7.31E-02"},
      // Its mantissa keeps the zeros of those three digits: they say how precise the figure is.
      {0, 130000000, "1.30E+08"},
      {0, 30048000, "3.00E+07"},
      {0, 7104000, "7.10E+06"},
      {0, 48991688, "4.90E+07"},
      {1, 15000000, "1.50E+07"},
      // Decimals beyond the three are the indicator's, trailing zeros dropped.
      {4, 0.000012, "1.20E-05"},
      {4, 0.0000123456, "1.2346E-05"},
      {8, 1e-9, "1.00E-09"},
  };
  for (const ValueCase& c : cases)
    EXPECT_EQ(FormatImpactValueDigits(c.digits, true, c.value), c.text) << c.digits << " " << c.value;
  EXPECT_EQ(FormatImpactValueDigits(2, true, std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FormatImpactValueDigits(2, true, -std::numeric_limits<double>::infinity()), "-INF");
}

TEST(ImpactValueText, DecimalSeparatorOfTheUsersLocaleUnlessDot) {
  LocaleGuard guard;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(FormatImpactValueDigits(2, false, 1234.5), "1234,5");  // comma, no grouping
  EXPECT_EQ(FormatImpactValueDigits(2, false, 0.004), "4,00E-03");
  EXPECT_EQ(FormatImpactValueDigits(2, false, 2e7), "2,00E+07");
  EXPECT_EQ(FormatImpactValueDigits(2, false, 2.5e7), "2,50E+07");
  EXPECT_EQ(FormatImpactValueDigits(2, true, 1234.5), "1234.5");
}

// Exports write the whole number: never the scientific form, the indicator's decimals or as many as three
// significant digits of a value below 1 ask for.
TEST(ImpactValueText, ExportsWriteTheWholeNumber) {
  const ValueCase cases[] = {
      {0, 131234567.4, "131234567"},
      {0, 1318000, "1318000"},
      {2, 1234567.891, "1234567.89"},
      {1, 0.07312, "0.0731"},
      {0, 0.4567, "0.457"},
      {2, 0.004, "0.004"},
      {2, 12.5, "12.5"},
      {0, -1234567, "-1234567"},
      {2, 0, "0"},
      {2, -0.0000001234, "-0.000000123"},
  };
  for (const ValueCase& c : cases)
    EXPECT_EQ(FormatImpactValueForExportDigits(c.digits, true, c.value), c.text)
        << c.digits << " " << c.value;
  LocaleGuard guard;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(FormatImpactValueForExportDigits(2, false, 1234567.5), "1234567,5");  // comma, no grouping
}

TEST(ImpactValueText, PerUnitGivesADashForNoDivisor) {
  TLCAImpacts impacts;
  impacts[2] = 10;
  EXPECT_EQ(FormatImpactPerUnit(impacts, 2, true, 0), "-");
  EXPECT_EQ(FormatImpactPerUnitForXML(impacts, 2, 0), "-");
  // Without reference data the indicator has no decimals.
  EXPECT_EQ(FormatImpactPerUnitForXML(impacts, 2, 3), "3");
}

TEST(HexColour, RedGreenBlueBecomeAWindowsColourValue) {
  EXPECT_EQ(HexToColor("FF8000"), 0x0080FF);
  EXPECT_EQ(HexToColor("ccffb2"), 0xB2FFCC);
  EXPECT_EQ(HexToColor("000000"), 0);
  for (const char* bad : {"", "FF80", "FF80000", "GG0000", " FF800", "FF80 0"})
    EXPECT_THROW(HexToColor(bad), EConvertError) << bad;
}

// One value in the four languages of the program: "." as decimal mark in each, thousands grouped by an
// apostrophe in French, German and Italian and by "," in English; impact values never grouped, in the
// scientific form only above 999999 or below the indicator's last decimal; dates in the language's words.
TEST(DisplayNumbers, OneValueInTheFourLanguages) {
  LocaleGuard guard;
  struct Language {
    int lang;
    const char* grouped;  // 1234567.891 with two decimals
    const char* density;  // 1150 without decimals
    const char* impact;   // 1234.567 with two digits
    const char* large;    // 1234567 with two digits
    const char* date;     // 14 December 2026
  };
  const Language languages[] = {
      {0, "1’234’567.89", "1’150", "1234.57", "1.23E+06", "14 déc. 2026"},
      {1, "1’234’567.89", "1’150", "1234.57", "1.23E+06", "14 Dez. 2026"},
      {2, "1,234,567.89", "1,150", "1234.57", "1.23E+06", "14 Dec 2026"},
      {3, "1’234’567.89", "1’150", "1234.57", "1.23E+06", "14 dic 2026"},
  };
  for (const Language& l : languages) {
    SCOPED_TRACE(l.lang);
    SetDisplayLanguage(l.lang);
    EXPECT_EQ(DisplayLanguage(), l.lang);
    EXPECT_EQ(FormatDisplayNumber(1234567.891, 2), QString::fromUtf8(l.grouped));
    EXPECT_EQ(QLocale().toString(1150.0, 'f', 0), QString::fromUtf8(l.density));
    EXPECT_EQ(FormatImpactValueDigits(2, false, 1234.567), QString::fromUtf8(l.impact));
    EXPECT_EQ(FormatImpactValueDigits(2, false, 1234567), QString::fromUtf8(l.large));
    EXPECT_EQ(FormatDisplayDate(QDate(2026, 12, 14)), QString::fromUtf8(l.date));
    // A typed apostrophe groups thousands as the shown one does; files keep the C locale's plain form.
    long double typed = 0;
    EXPECT_TRUE(TryTextToFloat(QString::fromUtf8(l.lang == 2 ? "1,150.5" : "1'150.5"), typed, QLocale()));
    EXPECT_EQ(typed, 1150.5L);
    EXPECT_EQ(QString::number(1150.5), "1150.5");
  }
}
