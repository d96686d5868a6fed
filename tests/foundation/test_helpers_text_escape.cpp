// Escaping of texts for line-oriented files, and the round trip that the file formats depend on.
#include "uHelpers.h"

#include <gtest/gtest.h>

#include <random>

namespace {

QString S(const char16_t* s) {
  return QString::fromUtf16(s);
}

struct EscapeCase {
  const char16_t* text;
  char16_t esc;
  const char16_t* keep;
  const char16_t* extra;
  const char16_t* expected;
};

const EscapeCase kEscapeCases[] = {
    {u"50% A,B", u'%', u",;", u"", u"50%% A,B"},
    {u"50% A,B", u'%', u"", u"", u"50%% A%x2CB"},
    {u"a\tb\nc\rd\be\ff", u'\\', u"", u"", u"a\\tb\\nc\\rd\\be\\ff"},
    {u"\x01\x1f\x7f", u'%', u"", u"", u"%x01%x1F%x7F"},
    {u"\"'", u'%', u"", u"", u"%x22%x27"},
    {u"\"'", u'\\', u"\"'", u"", u"\"'"},
    {u";,", u'&', u"", u"", u"&x3B&x2C"},
    {u"a\\b", u'\\', u"", u"", u"a\\\\b"},
    {u"a&b", u'&', u"", u"", u"a&&b"},
    {u"a&b", u'%', u"", u"", u"a&b"},
    {u"x/<y>", u'%', u",;", u"\"/<>", u"x%x2F%x3Cy%x3E"},
    {u"[a:b]", u'&', u"", u"\"':;[]", u"&x5Ba&x3Ab&x5D"},
    {u"tab\tkept", u'%', u"\t", u"", u"tab\tkept"},
    {u"\u00e9\u20ac\U0001F600", u'%', u"", u"", u"\u00e9\u20ac\U0001F600"},  // only byte values are escaped
    {u"", u'%', u"", u"", u""},
    {u"%%", u'%', u"", u"", u"%%%%"},
    {u"\x0b", u'\\', u"", u"", u"\\x0B"},  // vertical tab has no letter
};

struct UnescapeCase {
  const char16_t* text;
  char16_t esc;
  const char16_t* expected;
};

const UnescapeCase kUnescapeCases[] = {
    {u"50%% A,B", u'%', u"50% A,B"},
    {u"a\\x4", u'\\', u"a\\x4"},  // missing hexadecimal digit
    {u"\\101", u'\\', u"A"},      // octal
    {u"\\0411", u'\\', u"!1"},
    {u"\\t\\n\\r\\b\\f", u'\\', u"\t\n\r\b\f"},
    {u"\\x41\\x4a\\x4A", u'\\', u"AJJ"},
    {u"\\u20AC\\U00e9", u'\\', u"\u20ac\u00e9"},
    {u"\\u20A", u'\\', u"\\u20A"},  // too few digits for u
    {u"\\uZZZZ", u'\\', u"\\uZZZZ"},
    {u"%xZ", u'%', u"%xZ"},  // missing digits keep the escape character, not a backslash
    {u"&x4", u'&', u"&x4"},
    {u"&x41&&", u'&', u"A&"},
    {u"\\12", u'\\', u"\\12"},  // an octal digit without two more
    {u"\\18", u'\\', u"\\18"},
    {u"\\8", u'\\', u"8"},  // 8 is no octal digit: copied without the escape
    {u"\\q\\\"", u'\\', u"q\""},
    {u"end\\", u'\\', u"end\\"},  // an escape in the last position stays
    {u"%", u'%', u"%"},
    {u"\\\\x41", u'\\', u"\\x41"},
    {u"\\777", u'\\', u"\u01ff"},
    {u"", u'%', u""},
    {u"plain", u'%', u"plain"},
};

}  // namespace

TEST(EscapeString, Table) {
  for (const auto& c : kEscapeCases) {
    const QString got =
        EscapeString(S(c.text), QChar(c.esc), MakeCharSet(S(c.keep)), MakeCharSet(S(c.extra)));
    EXPECT_EQ(got, S(c.expected)) << "text '" << S(c.text).toStdString() << "'";
  }
}

TEST(EscapeString, DefaultEscapeSetIsEmpty) {
  EXPECT_EQ(EscapeString(QStringLiteral("a/b"), QLatin1Char('%'), TSysCharSet()), QStringLiteral("a/b"));
}

TEST(UnescapeString, Table) {
  for (const auto& c : kUnescapeCases)
    EXPECT_EQ(UnescapeString(S(c.text), QChar(c.esc)), S(c.expected))
        << "text '" << S(c.text).toStdString() << "'";
}

// The property the file formats rely on: for the three escape characters, any text (any UTF-16 code
// units, control characters and lone surrogates included) comes back unchanged, with the keep and escape
// sets the callers use and with random ones.
TEST(EscapeString, RoundTripOverRandomTexts) {
  std::mt19937 rng(1234567);
  // Characters that matter most: the escape characters, the escape letters, digits, controls, quotes.
  const QString interesting =
      S(u"%\\&xuUbtnfr0123456789abcdefABCDEF\"',;/<>[]: \t\n\r\b\f\x01\x7f\u00e9\u20ac");
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(interesting.size()) - 1);
  std::uniform_int_distribution<int> any(0, 0xFFFF);
  std::uniform_int_distribution<int> byte(0, 255);
  const struct {
    char16_t esc;
    const char16_t* keep;
    const char16_t* extra;
  } callers[] = {
      {u'%', u",;", u"\"/<>"},  // project and option files
      {u'\\', u"\"',;", u""},   // material records
      {u'&', u"", u"\"':;[]"},  // construction strings
      {u'%', u"", u""},        {u'\\', u"", u""}, {u'&', u"", u""},
  };
  for (int round = 0; round < 20000; ++round) {
    QString text;
    const int n = length(rng);
    for (int i = 0; i < n; ++i) {
      const int k = kind(rng);
      if (k < 6)
        text += interesting[pick(rng)];
      else if (k < 8)
        text += QChar(static_cast<char16_t>(byte(rng)));
      else
        text += QChar(static_cast<char16_t>(any(rng)));
    }
    for (const auto& c : callers) {
      const QChar esc(c.esc);
      const QString escaped = EscapeString(text, esc, MakeCharSet(S(c.keep)), MakeCharSet(S(c.extra)));
      ASSERT_EQ(UnescapeString(escaped, esc), text) << "escaped '" << escaped.toStdString() << "'";
      // No line break, and none of the escaped characters, is left in the escaped text.
      for (QChar ch : escaped) {
        if (IsCharInSet(ch, MakeCharSet(S(c.keep)))) continue;
        ASSERT_FALSE(ch.unicode() < 32 || ch.unicode() == 127) << escaped.toStdString();
        ASSERT_FALSE(IsCharInSet(ch, MakeCharSet(S(c.extra)))) << escaped.toStdString();
      }
    }
    // Random keep and escape sets that leave the escape character alone.
    TSysCharSet keep, extra;
    for (int i = 0; i < 8; ++i) keep.set(byte(rng));
    for (int i = 0; i < 8; ++i) extra.set(byte(rng));
    for (char16_t e : {u'%', u'\\', u'&'}) {
      TSysCharSet k = keep;
      k.reset(e);
      const QString escaped = EscapeString(text, QChar(e), k, extra);
      ASSERT_EQ(UnescapeString(escaped, QChar(e)), text);
    }
  }
}
