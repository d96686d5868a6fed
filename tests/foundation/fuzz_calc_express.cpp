// Random formulas and typed numbers: the evaluator and the number reader never crash, never read outside the
// text, give finite values only, and agree with themselves; a number that reads is shown so that it reads
// back as the value shown.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

#include "uCalcExpress.h"
#include "uNumericText.h"

namespace foundation_fuzz_calc_express {

namespace {

// Draws 0 to maxLen code units from digits, both decimal separators, operators and letters that
// can form function names. The last character of the alphabet takes two units, which are drawn
// separately, hence the lone surrogates.
QString randomText(QRandomGenerator& rng, int maxLen) {
  static const QString alphabet =
      QStringLiteral("0123456789.,eE+-*/^() xyz_sincotgabsqrlnexph\t=é\U0001F600");
  QString s;
  const int len = int(rng.bounded(maxLen + 1));
  for (int i = 0; i < len; ++i) s += alphabet.at(rng.bounded(int(alphabet.size())));
  return s;  // may hold lone surrogates
}

const QLocale Locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                           QLocale(QLocale::German, QLocale::Germany),
                           QLocale(QLocale::French, QLocale::Switzerland)};

}  // namespace

TEST(FuzzCalcExpress, FormulasEvaluateToFiniteValuesOrFail) {
  QRandomGenerator rng(20261213);
  for (int round = 0; round < 20000; ++round) {
    const QString text = randomText(rng, 24);
    const QLocale& locale = Locales[round % 3];
    long double a = 0, b = 0;
    const bool ok = EvaluateFormula(text, a, locale);
    ASSERT_EQ(EvaluateFormula(text, b, locale), ok) << text.toStdString();
    if (ok) {
      ASSERT_TRUE(std::isfinite(a)) << text.toStdString();
      ASSERT_EQ(a, b);
    }
    TCalcExpress e(locale);
    e.SetVariables({QStringLiteral("x"), QStringLiteral("y")});
    e.SetFormula(text);
    // Values in the order of SetVariables: x is 0.5 and y is -2. A valid formula may still fail
    // for these values, so ECalcError is accepted, but a non-finite result is not.
    const long double args[] = {0.5, -2};
    if (e.IsValid()) {
      try {
        ASSERT_TRUE(std::isfinite(e.calc(args)));
      } catch (const ECalcError&) {
      }
    }
  }
}

TEST(FuzzCalcExpress, TypedNumbersReadBackAsShown) {
  QRandomGenerator rng(4242);
  for (int round = 0; round < 20000; ++round) {
    const QString text = randomText(rng, 12);
    const QLocale& locale = Locales[round % 3];
    TNumericFormat f;
    f.ValueType = TValueType(round % 4);
    f.FloatFormat = TFloatFormat(rng.bounded(5));
    f.Decimal = int(rng.bounded(7)) - 3;
    // The scale changes every four rounds while the value type changes every round, so each type
    // meets both scales: type 1 has scale 1 in round 1 and 100 in round 5.
    f.ScaleValue = (round / 4) % 2 ? 100 : 1;
    f.AcceptFormula = round % 5 == 0;
    long double v = 0;
    QString formula;
    if (!f.TryTextToValue(text, v, locale, &formula) || !std::isfinite(v) || std::fabs(v) > 1e15L) continue;
    const QString shown = f.ValueToText(v, true, locale);
    long double back = 0;
    // The shown text has to read as a plain number, without the help of the formula evaluator.
    f.AcceptFormula = false;
    ASSERT_TRUE(f.TryTextToValue(shown, back, locale)) << text.toStdString() << " -> " << shown.toStdString();
    // Compared with the shown value, not with v, because showing may round. The tolerance is 1e-9
    // up to a size of 1 and grows with the value above that: 2e-6 at 2000.
    ASSERT_NEAR(double(back), double(f.ShownValue(v)), 1e-9 * std::max(1.0, std::fabs(double(back))))
        << text.toStdString();
  }
}

}  // namespace foundation_fuzz_calc_express
