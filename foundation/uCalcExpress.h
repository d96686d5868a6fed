#pragma once

// The formula evaluator behind the numeric edit: a formula such as "2*(3+4)" or "sin(x)^2" is parsed once
// into an expression tree and evaluated in long double (80-bit) reals, variable i taking args[i].
//
// Grammar (loosest binding first):
//   formula    = expression, up to the end of the text
//   expression = term { ("+" | "-") term }                         folded left to right
//   term       = [sign] factor { ("*" | "/") factor }              sign only at the start or right after "(";
//                                                                  a leading "-" negates the whole term
//   factor     = primary { "^" exponent }                          a^b^c = (a^b)^c
//   primary    = number | variable | "(" expression ")" | function "(" expression ")"
//   exponent   = number | variable | "(" (number | variable) ")"
// A "-" directly followed by a digit at the start of the formula or right after "(" is part of a negative
// number, which binds first: "-2^2" is 4, "-(2)^2" is -4. "2*-3", "2+-3" and "2^(1+1)" do not parse.
// Numbers use the decimal separator of the locale given to the evaluator (a "." in a "," locale does not
// parse) and may carry an exponent ("1,5e3"). Names and functions are case-insensitive; blanks are
// skipped. A name that is not a function must be one of Variables(), else the formula does not parse.
//
// Functions (radians): cos sin tg ctg abs sgn|sign sqrt ln exp arcsin arccos arctg|arctan arcctg sh|sinh
// ch|cosh th|tanh cth|coth heaviside|h (1 for x >= 0, else 0).
//
// Arithmetic faults (division by zero, a logarithm of 0 or of a negative number, a square root of a
// negative number, a result that is not finite, a power that overflows) raise ECalcError from calc; calc of a
// formula that does not parse raises EAbort. Formulas nest at most MaxCalcDepth levels deep (an operator or
// function per level), so evaluating never runs out of stack whatever the text.

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>
#include <stdexcept>

// An arithmetic fault met while evaluating a formula.
class ECalcError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Token and node kinds.
enum TCalcKind : int {
  ckEnd = 0,
  ckOpen = 1,
  ckClose = 2,
  ckPlus = 3,
  ckMinus = 4,
  ckTimes = 5,
  ckDivide = 6,
  ckNumber = 7,
  ckVariable = 8,
  ckNegate = 9,  // node only
  ckCos = 10,
  ckSin = 11,
  ckTg = 12,
  ckCtg = 13,
  ckAbs = 14,
  ckSgn = 15,
  ckSqrt = 16,
  ckLn = 17,
  ckExp = 18,
  ckArcsin = 19,
  ckArccos = 20,
  ckArctg = 21,
  ckArcctg = 22,
  ckSh = 23,
  ckCh = 24,
  ckTh = 25,
  ckCth = 26,
  ckHeaviside = 27,
  ckPower = 31,
};

// Deepest expression tree a formula may build.
inline constexpr int MaxCalcDepth = 400;

// The message of every formula that does not parse.
inline constexpr const char* CalcFormulaError = "Error in formula.";

struct TCalcNode;

class TCalcExpress {
 public:
  // Formula "0", no variables; numbers read with the decimal separator of locale.
  explicit TCalcExpress(const QLocale& locale = QLocale());
  ~TCalcExpress();
  TCalcExpress(const TCalcExpress&) = delete;
  TCalcExpress& operator=(const TCalcExpress&) = delete;

  // Writing parses the formula (stored lower-cased); IsValid() tells whether it parsed.
  void SetFormula(const QString& formula);
  const QString& Formula() const { return FFormula; }
  // Writing replaces the variable names (compared without regard to case) and parses the formula again.
  void SetVariables(const QStringList& names);
  const QStringList& Variables() const { return FVariables; }

  bool IsValid() const { return Tree != nullptr; }
  // Empty after a formula that parsed, else CalcFormulaError.
  const QString& LastError() const { return FLastError; }

  // The formula's value, variable i taking args[i]; raises EAbort for a formula that does not parse,
  // ECalcError for an arithmetic fault or a variable without an argument.
  long double calc(std::span<const long double> args = {}) const;

 private:
  struct TParser;
  void Parse();

  QLocale FLocale;
  QString FFormula;
  QStringList FVariables;
  QString FLastError;
  std::unique_ptr<TCalcNode> Tree;
};

// The value of a formula without variables, read with the decimal separator of locale. False for an empty
// text, a formula that does not parse and an arithmetic fault; value is then left alone.
bool EvaluateFormula(const QString& text, long double& value, const QLocale& locale = QLocale());
