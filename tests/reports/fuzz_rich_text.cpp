// The RTF reader under random, cut and mutated texts: it ends, and its HTML keeps every tag it opens closed
// and every other '<' escaped.
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <random>

#include "uReportRichText.h"

namespace {

constexpr unsigned Seed = 20261213;
constexpr int Rounds = 3000;
constexpr int MaxLength = 200;

const QString Seeds[] = {
    R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 CO{\sub 2} \b emissions\b0\par \u8364? \'e9})",
    R"({\rtf1\uc2{\*\generator x;}\i\super 2\nosupersub\plain\line\tab\~\-\{\}\\})",
};
// Mixes RTF syntax, letters of control words and the HTML specials, so random draws hit both
// parsing and escaping.
const char16_t Alphabet[] = u"{}\\'*abcdefilnoprsuptx0123456789- \n<>&\"é€";

// Compares counts of opening and closing tags, not their nesting order.
void CheckHtml(const QString& html, const QString& input) {
  for (const char* tag : {"b", "i", "u", "sub", "sup"}) {
    const QString open = QStringLiteral("<%1>").arg(tag), close = QStringLiteral("</%1>").arg(tag);
    ASSERT_EQ(html.count(open), html.count(close)) << tag << " in " << input.toStdString();
  }
  // With the known tags gone, a '<' left over came through unescaped; <br> has no closing tag, so
  // it is handled only here.
  QString rest = html;
  rest.remove(QRegularExpression("</?(b|i|u|sub|sup)>|<br>"));
  ASSERT_FALSE(rest.contains(u'<')) << input.toStdString();
}

TEST(ReportRichTextFuzz, RandomCutAndMutatedTexts) {
  std::mt19937 rng(Seed);
  // std::size counts the literal's terminating null, so one is taken off to keep it out of the
  // draws.
  const int alphabetSize = int(std::size(Alphabet)) - 1;
  for (int round = 0; round < Rounds; ++round) {
    QString input;
    // Each kind of input gets 1000 of the 3000 rounds.
    switch (round % 3) {
      case 0: {
        const int len = int(rng() % MaxLength);
        for (int k = 0; k < len; ++k) input += QChar(Alphabet[rng() % alphabetSize]);
        break;
      }
      case 1: {
        const QString& s = Seeds[rng() % std::size(Seeds)];
        // The + 1 lets the cut range from the empty text to the whole seed.
        input = s.left(int(rng() % (s.size() + 1)));
        break;
      }
      default: {
        input = Seeds[rng() % std::size(Seeds)];
        const int edits = 1 + int(rng() % 8);
        for (int e = 0; e < edits && !input.isEmpty(); ++e)
          input[int(rng() % input.size())] = QChar(Alphabet[rng() % alphabetSize]);
        break;
      }
    }
    CheckHtml(RtfToHtml(input), input);
  }
  // 100000 groups never closed: a reader recursing once per brace could exhaust the stack.
  QString deep(100000, u'{');
  deep += QStringLiteral("x");
  EXPECT_EQ(RtfToHtml(deep), "x") << "deep nesting is read flat";
}

}  // namespace
