// Numbers in text: the dot routines that every file format of the program relies on, in any user locale.
#include "uHelpers.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct DotCase {
  long double value;
  const char* text;
};

const DotCase kFloatToStrDotCases[] = {
    {0.0L, "0"},
    {-0.0L, "0"},
    {1.0L, "1"},
    {-1.0L, "-1"},
    {1234.5L, "1234.5"},
    {-1234.5L, "-1234.5"},
    {0.1L, "0.1"},
    {0.5L, "0.5"},
    {2.5e-3L, "0.0025"},
    {0.0001L, "0.0001"},
    {0.00001L, "0.00001"},
    {0.0000099L, "9.9E-6"},
    {0.000001L, "1E-6"},
    {-0.000001L, "-1E-6"},
    {1.5e-10L, "1.5E-10"},
    {100.0L, "100"},
    {1e14L, "100000000000000"},
    {999999999999999.0L, "999999999999999"},
    {1e15L, "1E15"},
    {1.5e20L, "1.5E20"},
    {-2.25e300L, "-2.25E300"},
    {1234567890123456.0L, "1.23456789012346E15"},
    {1.0L / 3.0L, "0.333333333333333"},
    {2.0L / 3.0L, "0.666666666666667"},
    {123456.789012345678L, "123456.789012346"},
    {0.1 + 0.2, "0.3"},  // a double sum: 15 digits hide the binary noise
    {static_cast<long double>(0.1), "0.1"},
    {9.99999999999999999e-6L, "0.00001"},  // the rounded value decides the notation
    {std::numeric_limits<long double>::infinity(), "INF"},
    {-std::numeric_limits<long double>::infinity(), "-INF"},
    {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
};

struct ReadCase {
  const char* text;
  bool ok;
  long double value;
};

const ReadCase kStrToFloatDotCases[] = {
    {"1234.5", true, 1234.5L},
    {"-1234.5", true, -1234.5L},
    {"+2", true, 2.0L},
    {"  3.25\t", true, 3.25L},
    {"1E-6", true, 1e-6L},
    {"1e-6", true, 1e-6L},
    {"1.5E+20", true, 1.5e20L},
    {"1.5E20", true, 1.5e20L},
    {".5", true, 0.5L},
    {"5.", true, 5.0L},
    {"0", true, 0.0L},
    {"-0", true, -0.0L},
    {"007", true, 7.0L},
    {"1e-5000", true, 0.0L},  // underflow reads as 0
    {"1,5", false, 0},        // the comma is never a decimal separator
    {"1'000", false, 0},      // no thousands separator
    {"1 000", false, 0},
    {"", false, 0},
    {"   ", false, 0},
    {".", false, 0},
    {"-", false, 0},
    {"E5", false, 0},
    {"1E", false, 0},
    {"1E+", false, 0},
    {"1.2.3", false, 0},
    {"0x10", false, 0},
    {"12abc", false, 0},
    {"abc", false, 0},
    {"1e5000", false, 0},  // overflow
    {"١٢", false, 0},      // Arabic-Indic digits are not read
    {"infinity", false, 0},
};

// Puts a German locale in place for Qt and, when it can be had, a German one that writes a decimal comma for
// the C library too (the Swiss and Liechtenstein ones write a point; a locale that the system lacks is
// compiled into a temporary folder).
class GermanLocale {
 public:
  GermanLocale() {
    savedQt_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* old = std::setlocale(LC_ALL, nullptr);
    savedC_ = old ? old : "C";
    cLocaleSet_ = trySet();
    if (!cLocaleSet_ && dir_.isValid()) {
      const std::string out = dir_.path().toStdString();
      const std::string cmd = "localedef -i de_DE -f UTF-8 '" + out + "/de_DE.utf8' >/dev/null 2>&1";
      [[maybe_unused]] const int rc = std::system(cmd.c_str());  // warnings may still give a locale
      setenv("LOCPATH", out.c_str(), 1);
      cLocaleSet_ = trySet();
    }
  }
  ~GermanLocale() {
    std::setlocale(LC_ALL, savedC_.c_str());
    unsetenv("LOCPATH");
    QLocale::setDefault(savedQt_);
  }
  bool cLocaleSet() const { return cLocaleSet_; }

 private:
  static bool trySet() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_AT.UTF-8", "de_AT.utf8", "de_LU.UTF-8",
                             "de_LU.utf8", "de_BE.UTF-8", "de_BE.utf8"})
      if (std::setlocale(LC_ALL, name) && std::string(std::localeconv()->decimal_point) == ",") return true;
    std::setlocale(LC_ALL, "C");
    return false;
  }
  QLocale savedQt_;
  std::string savedC_;
  bool cLocaleSet_ = false;
  QTemporaryDir dir_;
};

void checkDotRoutines() {
  for (const auto& c : kFloatToStrDotCases)
    EXPECT_EQ(FloatToStrDot(c.value).toStdString(), c.text) << "value " << static_cast<double>(c.value);
  for (const auto& c : kStrToFloatDotCases) {
    long double v = -42;
    const bool ok = TryStrToFloatDot(QString::fromUtf8(c.text), v);
    EXPECT_EQ(ok, c.ok) << "text '" << c.text << "'";
    if (c.ok && ok) {
      EXPECT_EQ(v, c.value) << "text '" << c.text << "'";
      EXPECT_EQ(StrToFloatDot(QString::fromUtf8(c.text)), c.value);
      EXPECT_EQ(StrToFloatDotDef(QString::fromUtf8(c.text), 99), c.value);
    } else if (!c.ok) {
      EXPECT_EQ(v, -42) << "a failed read leaves the value alone";
      EXPECT_THROW(StrToFloatDot(QString::fromUtf8(c.text)), EConvertError) << c.text;
      EXPECT_EQ(StrToFloatDotDef(QString::fromUtf8(c.text), 99), 99) << c.text;
    }
  }
}

}  // namespace

TEST(FloatToStrDot, TableInDefaultLocale) {
  checkDotRoutines();
}

TEST(FloatToStrDot, TableInGermanLocale) {
  GermanLocale german;
  EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
  if (!german.cLocaleSet()) {
    std::cout << "note: no German C library locale with a decimal comma on this machine; only Qt's default "
                 "locale is German\n";
  } else {
    // The C library now writes a decimal comma: the dot routines must not follow it.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    EXPECT_STREQ(buf, "1,5");
  }
  checkDotRoutines();
  EXPECT_EQ(FloatToStrDot(1234.5L), QStringLiteral("1234.5"));
  EXPECT_THROW(StrToFloatDot(QStringLiteral("1,5")), EConvertError);
}

TEST(FloatToStrDot, SpecialValuesReadBack) {
  EXPECT_TRUE(std::isinf(StrToFloatDot(QStringLiteral("INF"))));
  EXPECT_LT(StrToFloatDot(QStringLiteral("-inf")), 0);
  EXPECT_TRUE(std::isnan(StrToFloatDot(QStringLiteral("NAN"))));
  EXPECT_TRUE(std::isnan(StrToFloatDot(QStringLiteral("nan"))));
}

TEST(FloatToStrDot, ErrorMessageNamesTheText) {
  try {
    StrToFloatDot(QStringLiteral("1,5"));
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("'1,5'"), std::string::npos);
  }
}

// Whatever is written reads back as the same value rounded to 15 significant digits, and writing that
// again gives the same text.
TEST(FloatToStrDot, RoundTripOfRandomValues) {
  std::mt19937_64 rng(20240601);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-40, 40);
  for (int i = 0; i < 20000; ++i) {
    const long double x = static_cast<long double>(mantissa(rng)) * std::pow(10.0L, exponent(rng));
    const QString text = FloatToStrDot(x);
    long double back = 0;
    ASSERT_TRUE(TryStrToFloatDot(text, back)) << text.toStdString();
    if (x != 0) {
      EXPECT_LE(std::fabs((back - x) / x), 1e-14L) << text.toStdString();
    }
    EXPECT_EQ(FloatToStrDot(back), text);
    EXPECT_FALSE(text.contains(QLatin1Char(','))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('+'))) << text.toStdString();
  }
}

TEST(FloatToStrDot, DoubleValuesWithFewDigitsRoundTripExactly) {
  // Every double written with at most 15 significant digits reads back as the same double.
  for (double d : {0.1, 0.2, 0.3, 1.1, 2.675, 1e-7, 123.456, 0.035, 6.02214076e23, 1.7976931348623e308}) {
    const QString text = FloatToStrDot(d);
    EXPECT_EQ(static_cast<double>(StrToFloatDot(text)), d) << text.toStdString();
  }
}

// The digits written are those of the C library's "%.14Le" (15 significant digits, correctly rounded, ties
// to even), whether the value is one a double holds exactly or a long double's own: both read back as the
// same value.
TEST(FloatToStrDot, DigitsOfPrintfForDoublesAndLongDoubles) {
  const auto printfValue = [](long double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14Le", x);
    return std::strtold(buf, nullptr);
  };
  std::vector<long double> values;
  std::mt19937_64 rng(20261217);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-320, 300);
  for (int i = 0; i < 5000; ++i) {
    const double d = mantissa(rng) * std::pow(10.0, exponent(rng));
    values.push_back(d);                                           // a double
    values.push_back(static_cast<long double>(d) * (1 + 1e-17L));  // a long double's own
    values.push_back(static_cast<long double>(i) / 3 * std::pow(10.0L, i % 30 - 15));
  }
  for (int k = 0; k < 200; ++k) {
    values.push_back(100000000000000.5 + k);       // halfway at the 15th digit, even and odd
    values.push_back(1e13 + 0.125 * (8 * k + 1));  // likewise, a double
    values.push_back(0.1L * k + 0.05L);            // long doubles near the half
  }
  for (const long double x : values) {
    const QString text = FloatToStrDot(x);
    ASSERT_EQ(StrToFloatDot(text), printfValue(x)) << text.toStdString();
  }
}

TEST(FloatArrayToStr, JoinsFromIndex) {
  const std::array<long double, 4> a{0.5L, 1.0L, -2.25L, 1e-6L};
  EXPECT_EQ(FloatArrayToStr(a, 1, QStringLiteral(",")), QStringLiteral("1,-2.25,1E-6"));
  EXPECT_EQ(FloatArrayToStr(a, -1, QStringLiteral(";")), QStringLiteral("0.5;1;-2.25;1E-6"));
  EXPECT_EQ(FloatArrayToStr(a, 0, QStringLiteral(", ")), QStringLiteral("0.5, 1, -2.25, 1E-6"));
  EXPECT_EQ(FloatArrayToStr(a, 4, QStringLiteral(",")), QString());
  EXPECT_EQ(FloatArrayToStr({}, -1, QStringLiteral(",")), QString());
}

TEST(GetDotFormatSettings, Separators) {
  const TFormatSettings& fs = GetDotFormatSettings();
  EXPECT_EQ(fs.DecimalSeparator, QLatin1Char('.'));
  EXPECT_EQ(fs.ListSeparator, QLatin1Char(','));
  EXPECT_EQ(fs.ThousandSeparator, QLatin1Char('\''));
}
