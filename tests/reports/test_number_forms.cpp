// One figure written in each place that shows impact values: the screens' switch to the scientific form, the
// reports' (decimal point), the exports' whole numbers, the plain form of columns and of chart marks.
#include <gtest/gtest.h>
#include <QLocale>

#include "uDisplayNumbers.h"
#include "uLCAChartsData.h"
#include "uLCAUtilsFormat.h"

namespace {

struct Form {
  int digits;
  double value;
  const char* screen;  // FormatImpactValueDigits: grids, labels, targets
  const char* report;  // the same with the decimal point: report documents
  const char* file;    // FormatImpactValueForExportDigits: CSV and spreadsheets
  const char* plain;   // FormatImpactValuePlainDigits: figures among plain ones
  const char* mark;    // ChartMarkText: value marks against the plain value axis
};

struct DefaultLocale {
  QLocale saved;
  explicit DefaultLocale(const QLocale& l) { QLocale::setDefault(l); }
  ~DefaultLocale() { QLocale::setDefault(saved); }
};

}  // namespace

TEST(NumberForms, EachPlaceWritesTheFigureInItsForm) {
  const DefaultLocale english(DisplayLocale(2));
  const Form forms[] = {
      // The scientific form keeps three significant digits, zeros included.
      {0, 30048000, "3.00E+07", "3.00E+07", "30048000", "30,048,000", "30,048,000"},
      {0, 7104000, "7.10E+06", "7.10E+06", "7104000", "7,104,000", "7,104,000"},
      {0, 48991688, "4.90E+07", "4.90E+07", "48991688", "48,991,688", "48,991,688"},
      {0, 156000000, "1.56E+08", "1.56E+08", "156000000", "156,000,000", "156,000,000"},
      {1, 15000000, "1.50E+07", "1.50E+07", "15000000", "15,000,000", "15,000,000"},
      {1, 1280000, "1.28E+06", "1.28E+06", "1280000", "1,280,000", "1,280,000"},
      {1, 356900.5, "356900.5", "356900.5", "356900.5", "356,900.5", "356,900.5"},
      {1, 279900, "279900", "279900", "279900", "279,900", "279,900"},
      // Below one unit of the last decimal: scientific on screens, three significant digits elsewhere.
      {1, 0.0863, "8.63E-02", "8.63E-02", "0.0863", "0.0863", "0.0863"},
      {1, 0.099, "9.90E-02", "9.90E-02", "0.099", "0.099", "0.099"},
      {2, 0.004, "4.00E-03", "4.00E-03", "0.004", "0.004", "0.004"},
      {1, 26.6, "26.6", "26.6", "26.6", "26.6", "26.6"},
      {1, 0, "0", "0", "0", "0", "0"},
      {1, -1234567.4, "-1234567.4", "-1234567.4", "-1234567.4", "-1,234,567.4", "-1,234,567.4"},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.value);
    EXPECT_EQ(FormatImpactValueDigits(f.digits, false, f.value), f.screen);
    EXPECT_EQ(FormatImpactValueDigits(f.digits, true, f.value), f.report);
    EXPECT_EQ(FormatImpactValueForExportDigits(f.digits, true, f.value), f.file);
    EXPECT_EQ(FormatImpactValuePlainDigits(f.digits, f.value), f.plain);
    EXPECT_EQ(ChartMarkText(1, 7, f.digits, f.value), f.mark);
  }
}

// The other languages group thousands with an apostrophe; the decimal mark stays a point on screen.
TEST(NumberForms, PlainFiguresInEachLanguage) {
  const char* grouped[] = {"30’048’000", "30’048’000", "30,048,000", "30’048’000"};
  for (int lang = 0; lang < 4; ++lang) {
    const DefaultLocale l(DisplayLocale(lang));
    EXPECT_EQ(FormatImpactValuePlainDigits(0, 30048000), QString::fromUtf8(grouped[lang])) << lang;
    EXPECT_EQ(FormatImpactValueDigits(0, false, 30048000), "3.00E+07") << lang;
    EXPECT_EQ(ChartMarkText(1, 7, 1, 0.0863), "0.0863") << lang;
  }
}
