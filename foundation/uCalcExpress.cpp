/*
 * Turns a formula text into a tree of TCalcNode by recursive descent and computes its value by
 * walking that tree. SetFormula and SetVariables store their input and call Parse, which runs a
 * TParser over the lower-cased text. The parser looks one token ahead through curlex, and a
 * grammar method that succeeds leaves there the first token it did not use. Evaluate needs only
 * the finished tree and the arguments, so calc can be repeated without parsing again. Parse errors
 * set a flag and end in an empty Tree, while arithmetic faults are thrown as ECalcError.
 */
#include "uCalcExpress.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "uHelpers.h"

// Functions and ckNegate use left only; the binary operators use both children; numbers and
// variables have none.
struct TCalcNode {
  int kind = ckEnd;
  long double number = 0;  // number nodes
  int index = -1;          // variable nodes
  int depth = 1;           // levels of the subtree, this node included
  std::unique_ptr<TCalcNode> left, right;
};

namespace {

struct TFunctionName {
  const char* name;
  TCalcKind kind;
};

// Names must be lower case here because the formula is lower-cased before it is read. Several
// names may share one kind.
constexpr TFunctionName FunctionNames[] = {
    {"cos", ckCos},     {"sin", ckSin},      {"tg", ckTg},         {"ctg", ckCtg},
    {"abs", ckAbs},     {"sgn", ckSgn},      {"sign", ckSgn},      {"sqrt", ckSqrt},
    {"ln", ckLn},       {"exp", ckExp},      {"arcsin", ckArcsin}, {"arccos", ckArccos},
    {"arctg", ckArctg}, {"arctan", ckArctg}, {"arcctg", ckArcctg}, {"sh", ckSh},
    {"sinh", ckSh},     {"ch", ckCh},        {"cosh", ckCh},       {"th", ckTh},
    {"tanh", ckTh},     {"cth", ckCth},      {"coth", ckCth},      {"heaviside", ckHeaviside},
    {"h", ckHeaviside},
};

// Relies on the function kinds being contiguous in TCalcKind; a function kind added outside this
// range would not be parsed as one.
bool IsFunction(int kind) {
  return kind >= ckCos && kind <= ckHeaviside;
}

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

[[noreturn]] void Fault(const char* what) {
  throw ECalcError(what);
}

// A NaN comes from an argument outside the function's domain, such as arcsin(2); an infinity from
// a result too large, such as exp(100000).
long double Checked(long double x) {
  if (std::isnan(x)) Fault("Invalid argument.");
  if (std::isinf(x)) Fault("Arithmetic overflow.");
  return x;
}

// Zero is tested before dividing, otherwise 1/0 would be reported as an overflow and 0/0 as an
// invalid argument.
long double Divide(long double a, long double b) {
  if (b == 0) Fault("Division by zero.");
  return Checked(a / b);
}

long double Evaluate(const TCalcNode& node, std::span<const long double> args) {
  // Evaluated only when called, since leaves have no left child. Each call walks the subtree
  // again, so cases that need the value twice keep it in x.
  const auto arg = [&] { return Evaluate(*node.left, args); };
  switch (node.kind) {
    case ckNumber:
      return node.number;
    case ckVariable:
      if (node.index < 0 || size_t(node.index) >= args.size()) Fault("No value for a variable.");
      return args[size_t(node.index)];
    case ckPlus:
      return Checked(Evaluate(*node.left, args) + Evaluate(*node.right, args));
    case ckMinus:
      return Checked(Evaluate(*node.left, args) - Evaluate(*node.right, args));
    case ckTimes:
      return Checked(Evaluate(*node.left, args) * Evaluate(*node.right, args));
    case ckDivide: {
      // Taking the left operand first fixes the order, so its fault is the one reported when both
      // sides have one.
      const long double a = Evaluate(*node.left, args);
      return Divide(a, Evaluate(*node.right, args));
    }
    case ckPower: {
      const long double a = Evaluate(*node.left, args);
      const long double b = Evaluate(*node.right, args);
      // pow(0, -1) gives infinity, which Checked would call an overflow.
      if (a == 0 && b < 0) Fault("Division by zero.");
      return Checked(std::pow(a, b));
    }
    case ckNegate:
      return -arg();
    case ckCos:
      return Checked(std::cos(arg()));
    case ckSin:
      return Checked(std::sin(arg()));
    case ckTg:
      return Checked(std::tan(arg()));
    case ckCtg:
      return Divide(1, std::tan(arg()));
    case ckAbs:
      return std::fabs(arg());
    case ckSgn: {
      const long double x = arg();
      return x < 0 ? -1 : (x > 0 ? 1 : 0);
    }
    case ckSqrt: {
      const long double x = arg();
      if (x < 0) Fault("Square root of a negative number.");
      return std::sqrt(x);
    }
    case ckLn: {
      const long double x = arg();
      if (x <= 0) Fault("Logarithm of a number not above 0.");
      return std::log(x);
    }
    case ckExp:
      return Checked(std::exp(arg()));
    case ckArcsin:
      return Checked(std::asin(arg()));
    case ckArccos:
      return Checked(std::acos(arg()));
    case ckArctg:
      return std::atan(arg());
    case ckArcctg:
      // acos(-1) / 2 is pi/2, so results lie between 0 and pi: arcctg(0) is pi/2 and arcctg(1) is
      // pi/4.
      return std::acos(-1.0L) / 2 - std::atan(arg());
    case ckSh:
      return Checked(std::sinh(arg()));
    case ckCh:
      return Checked(std::cosh(arg()));
    case ckTh:
      return Checked(std::tanh(arg()));
    case ckCth:
      return Divide(1, std::tanh(arg()));
    case ckHeaviside:
      return arg() >= 0 ? 1 : 0;
    default:
      throw EAbort();
  }
}

}  // namespace

// Recursive descent over the lower-cased formula; the first error stops it.
struct TCalcExpress::TParser {
  const QString& text;
  const QString decimal;
  const QStringList& variables;
  qsizetype pos = 0;
  int curlex = ckEnd, prevlex = ckEnd;
  int tokens = 0;  // tokens read so far
  int bc = 0;      // open parentheses
  bool err = false;
  long double number = 0;
  int index = -1;

  void Error() { err = true; }

  // Past the end this gives a null character, which matches no digit, blank or sign, so look-ahead
  // needs no bounds check of its own.
  QChar At(qsizetype i) const { return i < text.size() ? text[i] : QChar(); }

  // Reads the next token into curlex (number and index for numbers and names).
  void Next() {
    prevlex = curlex;
    // Must be worked out before curlex changes, as it still holds the preceding token here.
    const bool signedNumberAllowed = tokens == 0 || curlex == ckOpen;
    ++tokens;
    while (At(pos) == u' ') ++pos;
    if (pos >= text.size()) {
      curlex = ckEnd;
      return;
    }
    const QChar c = text[pos];
    switch (c.unicode()) {
      case u'(':
        curlex = ckOpen, ++pos;
        return;
      case u')':
        curlex = ckClose, ++pos;
        return;
      case u'+':
        curlex = ckPlus, ++pos;
        return;
      case u'*':
        curlex = ckTimes, ++pos;
        return;
      case u'/':
        curlex = ckDivide, ++pos;
        return;
      case u'^':
        curlex = ckPower, ++pos;
        return;
      case u'-':
        // The digit must follow directly: "-2^2" reads the number -2 and gives 4, while "- 2^2"
        // yields a minus token that Term applies last, giving -4.
        if (signedNumberAllowed && IsDigit(At(pos + 1))) {
          ReadNumber();
        } else {
          curlex = ckMinus, ++pos;
        }
        return;
      default:
        break;
    }
    if (IsDigit(c)) {
      ReadNumber();
    } else if (c.isLetter() || c == u'_') {
      ReadName();
    } else {
      curlex = ckEnd;
      Error();
    }
  }

  void ReadDigits() {
    while (IsDigit(At(pos))) ++pos;
  }

  // Rebuilds the number in dotted with "." for the locale's separator, because TryStrToFloatDot
  // reads that form: with a decimal comma "1,5e3" becomes "1.5e3", which is 1500. Digits are
  // required after the separator and after the exponent mark.
  void ReadNumber() {
    curlex = ckNumber;
    QString dotted;
    const qsizetype start = pos;
    if (At(pos) == u'-') ++pos;
    ReadDigits();
    dotted = text.mid(start, pos - start);
    if (!decimal.isEmpty() && QStringView(text).mid(pos).startsWith(decimal)) {
      pos += decimal.size();
      if (!IsDigit(At(pos))) return Error();  // wrong number
      const qsizetype fraction = pos;
      ReadDigits();
      dotted += u'.' + text.mid(fraction, pos - fraction);
    }
    if (At(pos) == u'e') {
      const qsizetype mark = pos++;
      if (At(pos) == u'+' || At(pos) == u'-') ++pos;
      if (!IsDigit(At(pos))) return Error();  // wrong number
      ReadDigits();
      dotted += text.mid(mark, pos - mark);
    }
    // A number too large for the reals (1e99999) is no number.
    if (!TryStrToFloatDot(dotted, number)) Error();
  }

  void ReadName() {
    const qsizetype start = pos;
    while (pos < text.size() && (text[pos].isLetterOrNumber() || text[pos] == u'_')) ++pos;
    const QString name = text.mid(start, pos - start);
    // Functions are looked up first, so a variable named like one, for example "h", cannot be
    // reached.
    for (const TFunctionName& f : FunctionNames)
      if (name == QLatin1String(f.name)) {
        curlex = f.kind;
        return;
      }
    curlex = ckVariable;
    index = -1;
    // The loop runs to the end, so of two equal names the later position wins.
    for (qsizetype i = 0; i < variables.size(); ++i)
      if (variables[i].compare(name, Qt::CaseInsensitive) == 0) index = int(i);
    if (index < 0) Error();  // an unknown name is an error, never a missing argument
  }

  // Going over the depth limit sets err but still returns the node, so callers test err
  // afterwards. Chains count as well: "1+2+3" folds to depth 3, and a plain sum of 401 numbers is
  // refused. The limit bounds the recursion of Evaluate and of the tree's destruction.
  std::unique_ptr<TCalcNode> Node(int kind, std::unique_ptr<TCalcNode> left,
                                  std::unique_ptr<TCalcNode> right = nullptr) {
    auto node = std::make_unique<TCalcNode>();
    node->kind = kind;
    node->depth = 1 + std::max(left ? left->depth : 0, right ? right->depth : 0);
    if (node->depth > MaxCalcDepth) Error();
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
  }

  // The token's values are copied before Next, which may overwrite number and index.
  std::unique_ptr<TCalcNode> Leaf() {
    auto node = std::make_unique<TCalcNode>();
    node->kind = curlex;
    node->number = number;
    node->index = index;
    Next();
    return node;
  }

  // Parentheses create no node, so Node's limit would not stop a long run of "("; counting them
  // here bounds the parser's own recursion.
  bool Open() {
    if (++bc > MaxCalcDepth) Error();
    Next();
    return !err;
  }

  // Checks err first, so it may be called straight after an Expression that failed. False also
  // means that the token after ")" was bad.
  bool Close() {
    if (err || curlex != ckClose) {
      Error();
      return false;
    }
    --bc;
    Next();
    return !err;
  }

  // Next must load the first token before any grammar method runs. Expression also stops at ")",
  // so a stray one, as in "1)", is caught here.
  std::unique_ptr<TCalcNode> Formula() {
    Next();
    auto node = Expression();
    if (!err && curlex != ckEnd) Error();
    return err ? nullptr : std::move(node);
  }

  // Stops at the end or at ")" without consuming it; the caller decides whether that token fits.
  // Folding to the left makes "7-3-2" equal (7-3)-2 = 2.
  std::unique_ptr<TCalcNode> Expression() {
    auto left = Term();
    while (!err) {
      if (curlex == ckEnd || curlex == ckClose) return left;
      if (curlex != ckPlus && curlex != ckMinus) {
        Error();
        break;
      }
      const int op = curlex;
      Next();
      auto right = Term();
      if (err) break;
      left = Node(op, std::move(left), std::move(right));
    }
    return nullptr;
  }

  std::unique_ptr<TCalcNode> Term() {
    if (err) return nullptr;
    bool negate = false;
    // tokens == 1 means the sign is the formula's first token. Elsewhere a sign reaches Factor and
    // fails, as in "2*-3".
    if ((curlex == ckPlus || curlex == ckMinus) && (tokens == 1 || prevlex == ckOpen)) {
      negate = curlex == ckMinus;
      Next();
    }
    auto left = Factor();
    while (!err && (curlex == ckTimes || curlex == ckDivide)) {
      const int op = curlex;
      Next();
      auto right = Factor();
      if (err) return nullptr;
      left = Node(op, std::move(left), std::move(right));
    }
    if (err) return nullptr;
    return negate ? Node(ckNegate, std::move(left)) : std::move(left);
  }

  // Each further "^" takes the power built so far as its base: "2^3^2" is (2^3)^2 = 64.
  std::unique_ptr<TCalcNode> Factor() {
    auto left = Primary();
    while (!err && curlex == ckPower) {
      Next();
      auto right = Exponent();
      if (err) return nullptr;
      left = Node(ckPower, std::move(left), std::move(right));
    }
    return err ? nullptr : std::move(left);
  }

  std::unique_ptr<TCalcNode> Exponent() {
    if (err) return nullptr;
    if (curlex == ckNumber || curlex == ckVariable) return Leaf();
    // Open must run before the second test of curlex because it moves on to the token inside.
    // "2^(-1)" parses, as -1 is read there as one number, but "2^-1" does not.
    if (curlex == ckOpen && Open() && (curlex == ckNumber || curlex == ckVariable)) {
      auto leaf = Leaf();
      if (Close()) return leaf;
    }
    Error();
    return nullptr;
  }

  std::unique_ptr<TCalcNode> Primary() {
    if (err) return nullptr;
    if (curlex == ckNumber || curlex == ckVariable) return Leaf();
    if (curlex == ckOpen) {
      if (!Open()) return nullptr;
      auto inner = Expression();
      return Close() ? std::move(inner) : nullptr;
    }
    if (IsFunction(curlex)) {
      // Kept because Next overwrites curlex. The parenthesis is required, so "sin x" is an error.
      const int function = curlex;
      Next();
      if (err || curlex != ckOpen) {
        Error();
        return nullptr;
      }
      if (!Open()) return nullptr;
      auto inner = Expression();
      if (!Close()) return nullptr;
      return Node(function, std::move(inner));
    }
    Error();
    return nullptr;
  }
};

TCalcExpress::TCalcExpress(const QLocale& locale) : FLocale(locale) {
  SetFormula(QStringLiteral("0"));
}

// Defined here because unique_ptr needs the complete TCalcNode to delete the tree.
TCalcExpress::~TCalcExpress() = default;

// Lower-casing lets the parser test only for "e" as exponent mark and compare function names
// directly.
void TCalcExpress::SetFormula(const QString& formula) {
  FFormula = formula.toLower();
  Parse();
}

// Variable nodes hold positions in this list, so the old tree is of no use once the names change.
void TCalcExpress::SetVariables(const QStringList& names) {
  FVariables = names;
  Parse();
}

void TCalcExpress::Parse() {
  Tree.reset();
  // The parser refers to FFormula and FVariables without copying them, so neither may change while
  // it runs.
  TParser parser{FFormula, FLocale.decimalPoint(), FVariables};
  Tree = parser.Formula();
  if (parser.err || parser.bc != 0) Tree.reset();
  FLastError = Tree ? QString() : QString::fromLatin1(CalcFormulaError);
}

long double TCalcExpress::calc(std::span<const long double> args) const {
  if (!Tree) throw EAbort();
  return Evaluate(*Tree, args);
}

bool EvaluateFormula(const QString& text, long double& value, const QLocale& locale) {
  if (text.isEmpty()) return false;
  try {
    TCalcExpress evaluator(locale);
    evaluator.SetFormula(text);
    if (!evaluator.IsValid()) return false;
    // Assigned only once calc has returned, so a fault such as "1/0" leaves the caller's value as
    // it was.
    value = evaluator.calc();
    return true;
  } catch (...) {
    return false;
  }
}
