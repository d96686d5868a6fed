// The formula evaluator: values of the documented formulas, the texts that do not parse, the arithmetic
// faults, the decimal separator of the locale, variables and the depth limit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "uCalcExpress.h"
#include "uHelpers.h"

namespace foundation_test_calc_express {

namespace {

// Fixed locales keep the results independent of the machine's settings: English writes 1.5, German
// 1,5.
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

struct TFormulaCase {
  const char* formula;
  long double value;
};

}  // namespace

TEST(CalcExpress, FormulasGiveTheirValues) {
  // Function names are read in any case, as SIN and SGN show. Equal operators fold from the left:
  // 2^3^2 is (2^3)^2 = 64, and 10-4-3 is 6-3 = 3.
  const TFormulaCase cases[] = {
      {"2*(3+4)", 14},
      {"-2^2", 4},     // the negative number binds first
      {"-(2)^2", -4},  // the sign negates the term
      {"- 2^2", -4},   // a "-" not directly before a digit is a sign
      {"2^3^2", 64},   // folded left
      {"2*(-3)", -6},
      {"2^(-1)", 0.5},
      {"SIN(0)", 0},
      {"h(0)", 1},
      {"heaviside(-0.5)", 0},
      {"sgn(-3)+sign(0)+SGN(7)", 0},
      {"abs(-2.5)", 2.5},
      {"sqrt(16)/ln(exp(2))", 2},
      {"10-4-3", 3},
      {"8/4/2", 1},
      {"+5*2", 10},
      {"1.5e3", 1500},
      {"2.5E-1*4", 1},
      {"  ( ( 1 ) )  ", 1},
      {"arctg(1)*4-arctan(1)*4", 0},
      {"arcctg(0)*2", std::acos(-1.0L)},
      {"th(1000)+cth(1000)", 2},  // no overflow through e^x
      {"ch(0)+sh(0)", 1},
  };
  for (const TFormulaCase& c : cases) {
    // A start value that no case expects, so a call that reports success without storing a result
    // is caught.
    long double v = -12345;
    const bool ok = EvaluateFormula(QString::fromLatin1(c.formula), v, English);
    ASSERT_TRUE(ok) << c.formula;
    EXPECT_NEAR(double(v), double(c.value), 1e-12) << c.formula;
  }
}

TEST(CalcExpress, BadFormulasAndArithmeticFaultsGiveNoValue) {
  // Syntax errors and arithmetic faults are reported alike. A sign cannot follow an operator: 2*-3
  // fails where 2*(-3) gives -6. An exponent in brackets may be -1 but not the sum 1+1. Results
  // too large for the type, as in exp(1e6), are refused rather than returned as infinity.
  const char* bad[] = {
      "",         "2^(1+1)", "2*-3",     "2+-3",       "2^-3",      "(1+2",     "1+2)",   "()",
      "2(3)",     "2x",      "1.",       "1e",         "1e+",       "sin 0",    "foo(1)", "x+1",
      "1,5",      "1/0",     "1/(2-2)",  "ln(0)",      "ln(-1)",    "sqrt(-1)", "0^-1",   "0^(-1)",
      "10^99999", "1e99999", "exp(1e6)", "(-8)^(0.5)", "arcsin(2)", "ctg(0)",   "cth(0)", "1 $ 2",
      "2^^3",     "*2",      "2*",       "sin()",      "--2",       "+-2",      "1 2",    "tg",
  };
  for (const char* formula : bad) {
    long double v = 7;
    EXPECT_FALSE(EvaluateFormula(QString::fromLatin1(formula), v, English)) << formula;
    EXPECT_EQ(v, 7) << formula;  // left alone
  }
}

// The other locale's separator is an error, not skipped as digit grouping, which would silently
// turn 1.5*2 into 15*2 = 30 in German.
TEST(CalcExpress, DecimalSeparatorIsTheLocales) {
  long double v = 0;
  EXPECT_TRUE(EvaluateFormula(QStringLiteral("1,5*2"), v, German));
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(EvaluateFormula(QStringLiteral("1.5*2"), v, German));
  EXPECT_TRUE(EvaluateFormula(QStringLiteral("1.5*2"), v, English));
  EXPECT_FALSE(EvaluateFormula(QStringLiteral("1,5*2"), v, English));
}

TEST(CalcExpress, VariablesTakeTheirArguments) {
  TCalcExpress e(English);
  EXPECT_TRUE(e.IsValid());  // "0"
  // The formula is kept although its names are still unknown; calc then throws EAbort, unlike the
  // ECalcError of a valid formula that fails while calculating.
  e.SetFormula(QStringLiteral("X*2+y"));
  EXPECT_FALSE(e.IsValid());
  EXPECT_EQ(e.LastError(), QString::fromLatin1(CalcFormulaError));
  EXPECT_THROW((void)e.calc(), EAbort);
  // Naming the variables makes the stored formula valid without setting it again. Names match in
  // any case, and their order is that of the arguments: x = 3 and y = 1 give 3*2+1 = 7.
  e.SetVariables({QStringLiteral("x"), QStringLiteral("Y")});
  ASSERT_TRUE(e.IsValid());
  EXPECT_TRUE(e.LastError().isEmpty());
  const long double args[] = {3, 1};
  EXPECT_EQ(e.calc(args), 7);
  EXPECT_THROW((void)e.calc(std::span<const long double>(args, 1)), ECalcError);  // y has no argument
  e.SetFormula(QStringLiteral("x^y"));
  EXPECT_EQ(e.calc(args), 3);
  // The names stay in force for a new formula. This one is valid, but y = 1 makes the divisor
  // zero, which shows only in calc.
  e.SetFormula(QStringLiteral("x/(y-1)"));
  EXPECT_THROW((void)e.calc(args), ECalcError);
}

TEST(CalcExpress, DeepFormulasAreRefusedNotOverflowingTheStack) {
  long double v = 0;
  const auto nested = [](int n) { return QString(n, u'(') + u'1' + QString(n, u')'); };
  EXPECT_TRUE(EvaluateFormula(nested(50), v, English));
  EXPECT_FALSE(EvaluateFormula(nested(100000), v, English));
  // A sum without brackets meets a limit too: 101 terms give 101, while 100101 terms are refused.
  QString sum = QStringLiteral("1");
  for (int i = 0; i < 100; ++i) sum += QStringLiteral("+1");
  EXPECT_TRUE(EvaluateFormula(sum, v, English));
  EXPECT_EQ(v, 101);
  for (int i = 0; i < 100000; ++i) sum += QStringLiteral("+1");
  EXPECT_FALSE(EvaluateFormula(sum, v, English));
  // Two signs in a row are already an error, so what counts here is that the call returns at all.
  EXPECT_FALSE(EvaluateFormula(QString(100000, u'-') + u'1', v, English));
}

}  // namespace foundation_test_calc_express
