// Formulas and typed numbers from any text (lone surrogates included): the evaluator and the number reader
// never crash, give finite values only, and a number that reads is shown so that it reads back.
#include <cmath>

#include "FuzzSupport.h"
#include "uCalcExpress.h"
#include "uNumericText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const QString text(reinterpret_cast<const QChar*>(data + 1), qsizetype((size - 1) / 2));
  static const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                                    QLocale(QLocale::German, QLocale::Germany),
                                    QLocale(QLocale::French, QLocale::Switzerland)};
  const QLocale& locale = locales[mode % 3];

  long double v = 0;
  if (EvaluateFormula(text, v, locale)) FUZZ_CHECK(std::isfinite(v));
  TCalcExpress e(locale);
  e.SetVariables({QStringLiteral("x"), QStringLiteral("y")});
  e.SetFormula(text);
  if (e.IsValid()) {
    const long double args[] = {0.5, -2};
    try {
      FUZZ_CHECK(std::isfinite(e.calc(args)));
    } catch (const ECalcError&) {
    }
  }

  TNumericFormat f;
  f.ValueType = TValueType((mode >> 2) % 4);
  f.FloatFormat = TFloatFormat((mode >> 4) % 5);
  f.ScaleValue = mode & 0x80 ? 100 : 1;
  f.AcceptFormula = mode & 2;
  QString formula;
  if (f.TryTextToValue(text, v, locale, &formula) && std::isfinite(v) && std::fabs(v) < 1e15L) {
    f.AcceptFormula = false;
    long double back = 0;
    FUZZ_CHECK(f.TryTextToValue(f.ValueToText(v, true, locale), back, locale));
  }
  return 0;
}
