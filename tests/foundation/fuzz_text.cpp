// Random texts through the text routines that read lines of project files, material records and
// construction strings: nothing reads or writes outside its text or array, escaped texts read back, and
// numbers read back as they were written.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <array>
#include <cmath>

#include "uHelpers.h"

namespace {

QString randomText(QRandomGenerator& rng, int maxLen) {
  // Escape characters, hexadecimal and octal digits, quotes, separators, numbers and a few wide characters.
  static const QString alphabet = QStringLiteral(
      "%\\&xuUbtnfr0178aAfFgG\"',; \t\r\n=.+-eE9"
      "\x01\x7f"
      "é€\U0001F600");
  QString s;
  const int len = int(rng.bounded(maxLen + 1));
  for (int i = 0; i < len; ++i) s += alphabet.at(rng.bounded(int(alphabet.size())));
  return s;  // may hold lone surrogates: the routines must cope with them
}

}  // namespace

TEST(FuzzText, EscapedTextsReadBack) {
  QRandomGenerator rng(4711);
  const QChar escapes[] = {u'%', u'\\', u'&'};
  for (int round = 0; round < 3000; ++round) {
    const QString text = randomText(rng, 40);
    const QChar esc = escapes[round % 3];
    TSysCharSet keep = MakeCharSet(u",;");
    keep.reset(esc.unicode());
    const TSysCharSet escapeSet = MakeCharSet(u"\"/<>");
    const QString escaped = EscapeString(text, esc, keep, escapeSet);
    ASSERT_EQ(UnescapeString(escaped, esc), text) << "round " << round;
    // Any text unescapes without reading past its end.
    (void)UnescapeString(text, esc);
  }
}

TEST(FuzzText, CuttingRoutinesStayInsideTheText) {
  QRandomGenerator rng(99);
  for (int round = 0; round < 3000; ++round) {
    const QString text = randomText(rng, 30);
    QString s = text;
    const QString token = ExtractToken(s, u',', int(rng.bounded(5)));
    ASSERT_LE(token.size() + s.size(), text.size());
    s = text;
    (void)ExtractUpToDelimiters(s, u";=");
    s = text;
    (void)ExtractQuoted(s);
    s = text;
    QString line;
    while (ExtractLine(s, line)) {
    }
    s = text;
    (void)ExtractIdentifier(s);
    s = text;
    (void)SplitAtLastChar(s, u'.');
    (void)DequoteText(text);
    (void)NormalizeSeparators(text, u";, ", rng.bounded(2) == 1);
    (void)IndexOfToken(text, QStringLiteral("a"), u";,", false);
    (void)SplitCommaText(text);
    (void)CommaTextToFloatVarArray(text);
    (void)URLEncodeUTF8(text);
    (void)WideTextToUTF8(text);
  }
}

TEST(FuzzText, NumberListsStayInsideTheirArrays) {
  QRandomGenerator rng(2024);
  static const QString numbers = QStringLiteral("0123456789.,-+eE \t");
  for (int round = 0; round < 3000; ++round) {
    QString text;
    const int len = int(rng.bounded(60));
    for (int i = 0; i < len; ++i) text += numbers.at(rng.bounded(int(numbers.size())));
    // Guard slots on both sides of a 13-slot monthly array must never change.
    std::array<long double, 15> guarded;
    guarded.fill(-777);
    const std::span<long double> months(guarded.data() + 1, 13);
    (void)ParseFloatList(text, int(rng.bounded(15)) - 1, months, 0, rng.bounded(2) == 1);
    try {
      (void)ParseFloatListFrom(text, int(rng.bounded(16)) - 1, months, rng.bounded(2) == 1, true);
    } catch (const EAbort&) {
    }
    ASSERT_EQ(guarded.front(), -777) << text.toStdString();
    ASSERT_EQ(guarded.back(), -777) << text.toStdString();

    // A number that reads is written so that it reads back to the same 15 significant digits.
    long double v = 0;
    if (TryStrToFloatDot(text, v) && std::isfinite(v)) {
      long double back = 0;
      ASSERT_TRUE(TryStrToFloatDot(FloatToStrDot(v), back)) << text.toStdString();
      ASSERT_EQ(FloatToStrDot(back), FloatToStrDot(v)) << text.toStdString();
    }
  }
}
