// Cutting texts: tokens, delimiters, quotes, lines, identifiers, name/value pairs, separators.
#include "uHelpers.h"

#include <gtest/gtest.h>

namespace {

// Feeds literal texts to the text-cutting helpers and compares the piece they return with what
// remains. The Extract functions and SplitAtLastChar shorten the text they are given, so their
// tests check the source after the call as well as the result. SplitNameValue fills two output
// strings, while DequoteText, NormalizeSeparators and IndexOfToken are judged by their return
// value. This struct and its table serve the first test; the other tables are local to their
// tests.
struct TokenCase {
  const char* source;
  char sep;
  // Item number counted from 1. The items before it are dropped with it: item 2 of
  // "key:sub:rest:more" is "sub" and leaves "rest:more". A number past the end gives the last
  // item, and 0 or less gives nothing and leaves the source whole.
  int n;
  const char* token;
  const char* rest;
};

const TokenCase kTokenCases[] = {
    {"a;b;c", ';', 1, "a", "b;c"},
    {"a;b;c", ';', 2, "b", "c"},
    {"a;b;c", ';', 3, "c", ""},
    {"a;b;c", ';', 5, "c", ""},
    {"a;b;c", ';', 0, "", "a;b;c"},
    {"a;b;c", ';', -1, "", "a;b;c"},
    {"abc", ';', 1, "abc", ""},
    {"abc", ';', 2, "abc", ""},
    {";x", ';', 1, "", "x"},
    {"x;", ';', 1, "x", ""},
    {"x;", ';', 2, "", ""},
    {";;", ';', 2, "", ""},
    {"", ';', 1, "", ""},
    {"1#NRE=3", '#', 1, "1", "NRE=3"},
    {"key:sub:rest:more", ':', 2, "sub", "rest:more"},
};

}  // namespace

TEST(ExtractToken, Table) {
  for (const auto& c : kTokenCases) {
    QString source = QString::fromLatin1(c.source);
    const QString token = ExtractToken(source, QLatin1Char(c.sep), c.n);
    EXPECT_EQ(token, QString::fromLatin1(c.token)) << c.source << " n=" << c.n;
    EXPECT_EQ(source, QString::fromLatin1(c.rest)) << c.source << " n=" << c.n;
  }
}

// Taking item 1 repeatedly keeps empty items in the middle: "y,,z" gives "y", then ",z" gives "".
// The loop stops on an empty source, so a trailing separator would add no last empty item.
TEST(ExtractToken, SuccessiveCallsWalkTheItems) {
  QString s = QStringLiteral("x,y,,z");
  QStringList got;
  while (!s.isEmpty()) got << ExtractToken(s, QLatin1Char(','), 1);
  EXPECT_EQ(got, (QStringList{"x", "y", "", "z"}));
}

// The earliest delimiter in the text ends the token, whatever its place in the set, and just that
// one character is consumed. An empty set takes the whole text.
TEST(ExtractUpToDelimiters, Table) {
  struct {
    const char* source;
    const char* delims;
    const char* token;
    const char* rest;
  } cases[] = {
      {"ab;cd,ef", ",;", "ab", "cd,ef"},
      {"ab,cd;ef", ",;", "ab", "cd;ef"},
      {"abc", ",;", "abc", ""},
      {";x", ";", "", "x"},
      {"", ";", "", ""},
      {"a b", "", "a b", ""},
  };
  for (const auto& c : cases) {
    QString s = QString::fromLatin1(c.source);
    EXPECT_EQ(ExtractUpToDelimiters(s, QString::fromLatin1(c.delims)), QString::fromLatin1(c.token))
        << c.source;
    EXPECT_EQ(s, QString::fromLatin1(c.rest)) << c.source;
  }
}

// The quote must be the first character, and only the same kind closes it. An empty result is
// ambiguous: for an empty pair of quotes the source shrinks, for an unclosed or missing quote it
// stays as it was.
TEST(ExtractQuoted, Table) {
  struct {
    const char* source;
    const char* token;
    const char* rest;
  } cases[] = {
      {"\"abc\" rest", "abc", " rest"},
      {"'a b'c", "a b", "c"},
      {"'a\"b'", "a\"b", ""},
      {"\"\"x", "", "x"},
      {"\"unclosed", "", "\"unclosed"},
      {"abc", "", "abc"},
      {" \"abc\"", "", " \"abc\""},
      {"'it''s'", "it", "'s'"},  // quotes are not escaped inside
      {"", "", ""},
  };
  for (const auto& c : cases) {
    QString s = QString::fromLatin1(c.source);
    EXPECT_EQ(ExtractQuoted(s), QString::fromLatin1(c.token)) << c.source;
    EXPECT_EQ(s, QString::fromLatin1(c.rest)) << c.source;
  }
}

// Cutting off one line also rewrites the breaks left in the source as CR LF: "one\ntwo\rthree"
// leaves "two\r\nthree".
TEST(ExtractLine, Table) {
  struct {
    const char* source;
    bool ok;
    const char* line;
    const char* rest;
  } cases[] = {
      {"", false, "", ""},
      {"one", true, "one", ""},
      {"one\r\ntwo", true, "one", "two"},
      {"one\ntwo\rthree", true, "one", "two\r\nthree"},
      {"one\rtwo", true, "one", "two"},
      {"\r\n", true, "", ""},
      {"\n\n", true, "", "\r\n"},
      {"a\n\rb", true, "a", "\r\nb"},  // LF then CR: two breaks
  };
  for (const auto& c : cases) {
    QString s = QString::fromLatin1(c.source);
    // This start value matches no expected line, so a call that returns true without setting the
    // line fails.
    QString line = QStringLiteral("untouched");
    EXPECT_EQ(ExtractLine(s, line), c.ok) << c.source;
    if (c.ok) {
      EXPECT_EQ(line, QString::fromLatin1(c.line)) << c.source;
    }
    EXPECT_EQ(s, QString::fromLatin1(c.rest)) << c.source;
  }
}

TEST(ExtractLine, WalksAllLines) {
  QString s = QStringLiteral("a\rb\nc\r\nd");
  QString line;
  QStringList got;
  while (ExtractLine(s, line)) got << line;
  EXPECT_EQ(got, (QStringList{"a", "b", "c", "d"}));
}

// The character that stops the identifier is swallowed, even when nothing was found: "abc(x)"
// leaves "x)" and "1abc" loses its "1".
TEST(ExtractIdentifier, Table) {
  struct {
    const char* source;
    const char* token;
    const char* rest;
  } cases[] = {
      {"abc(x)", "abc", "x)"}, {"1abc", "", "abc"}, {"_a1 = 2", "_a1", "= 2"},
      {"Name", "Name", ""},    {"", "", ""},        {"a", "a", ""},
  };
  for (const auto& c : cases) {
    QString s = QString::fromLatin1(c.source);
    EXPECT_EQ(ExtractIdentifier(s), QString::fromLatin1(c.token)) << c.source;
    EXPECT_EQ(s, QString::fromLatin1(c.rest)) << c.source;
  }
}

// With the last argument false the stopping character stays in the source, so a second call on
// "abc" finds no digit and changes nothing.
TEST(ExtractCharRun, WithoutEatNext) {
  QString s = QStringLiteral("123abc");
  EXPECT_EQ(ExtractCharRun(s, CharRangeSet('0', '9'), CharRangeSet('0', '9'), false), QStringLiteral("123"));
  EXPECT_EQ(s, QStringLiteral("abc"));
  EXPECT_EQ(ExtractCharRun(s, CharRangeSet('0', '9'), CharRangeSet('0', '9'), false), QString());
  EXPECT_EQ(s, QStringLiteral("abc"));
  // Characters above 255 are never in a set.
  QString w = QStringLiteral("é\u0100x");
  // The range asks for everything up to 0xFFFF, yet the run stops after "é" (233) because the next
  // character is 256.
  EXPECT_EQ(ExtractCharRun(w, CharRangeSet(0, 0xFFFF), CharRangeSet(0, 0xFFFF), false), QStringLiteral("é"));
}

// The separator itself ends up in neither part. Without one, the whole text is returned and the
// source becomes empty.
TEST(SplitAtLastChar, Table) {
  QString s = QStringLiteral("a/b/c");
  EXPECT_EQ(SplitAtLastChar(s, QLatin1Char('/')), QStringLiteral("c"));
  EXPECT_EQ(s, QStringLiteral("a/b"));
  QString t = QStringLiteral("abc");
  EXPECT_EQ(SplitAtLastChar(t, QLatin1Char('/')), QStringLiteral("abc"));
  EXPECT_EQ(t, QString());
  QString u = QStringLiteral("abc/");
  EXPECT_EQ(SplitAtLastChar(u, QLatin1Char('/')), QString());
  EXPECT_EQ(u, QStringLiteral("abc"));
}

TEST(SplitNameValue, Table) {
  QString name = QStringLiteral("n"), value = QStringLiteral("v");
  EXPECT_FALSE(SplitNameValue(QStringLiteral("novalue"), name, value));
  EXPECT_TRUE(SplitNameValue(QStringLiteral(" key \t= a=b "), name, value));
  EXPECT_EQ(name, QStringLiteral("key"));
  EXPECT_EQ(value, QStringLiteral("a=b"));
  // Both variables still hold "key" and "a=b" from the call before, so this shows that empty parts
  // overwrite old content.
  EXPECT_TRUE(SplitNameValue(QStringLiteral("="), name, value));
  EXPECT_EQ(name, QString());
  EXPECT_EQ(value, QString());
  EXPECT_TRUE(SplitNameValue(QStringLiteral("k=\n"), name, value));
  EXPECT_EQ(value, QStringLiteral("\n"));  // only blanks are trimmed
}

TEST(DequoteText, Table) {
  EXPECT_EQ(DequoteText(QString()), QString());
  // The result ends at the closing quote, so the second argument is dropped.
  EXPECT_EQ(DequoteText(QStringLiteral("\"C:\\a b\\x.exe\" \"%1\"")), QStringLiteral("C:\\a b\\x.exe"));
  // A doubled quote stands for one here, whereas ExtractQuoted stops at it and returns "it" for
  // the same text.
  EXPECT_EQ(DequoteText(QStringLiteral("'it''s'")), QStringLiteral("it's"));
  EXPECT_EQ(DequoteText(QStringLiteral("\"open")), QStringLiteral("open"));
  EXPECT_EQ(DequoteText(QStringLiteral("\"\"")), QString());
}

TEST(NormalizeSeparators, Table) {
  // The first character of the separator list replaces the others. The flag decides whether empty
  // items are dropped, as in the next line, or kept.
  EXPECT_EQ(NormalizeSeparators(QStringLiteral("a;b c,d"), u",; ", false), QStringLiteral("a,b,c,d"));
  EXPECT_EQ(NormalizeSeparators(QStringLiteral(";a;;b, ,"), u",; ", true), QStringLiteral("a,b"));
  EXPECT_EQ(NormalizeSeparators(QStringLiteral(";a;;b"), u",;", false), QStringLiteral(",a,,b"));
  EXPECT_EQ(NormalizeSeparators(QStringLiteral("a;b"), u"", true), QStringLiteral("a;b"));
  EXPECT_EQ(NormalizeSeparators(QString(), u",", true), QString());
}

TEST(IndexOfToken, Table) {
  EXPECT_EQ(IndexOfToken(QStringLiteral("a,b,c"), QStringLiteral("b"), u",", true), 1);
  EXPECT_EQ(IndexOfToken(QStringLiteral("a,B,c"), QStringLiteral("b"), u",", true), -1);
  EXPECT_EQ(IndexOfToken(QStringLiteral("a,B,c"), QStringLiteral("b"), u",", false), 1);
  EXPECT_EQ(IndexOfToken(QStringLiteral("a,B,c"), QStringLiteral("b"), u","), 1);   // case ignored by default
  EXPECT_EQ(IndexOfToken(QStringLiteral(",,x;y"), QStringLiteral("y"), u",;"), 3);  // empty items count
  EXPECT_EQ(IndexOfToken(QStringLiteral("a,b"), QString(), u","), -1);
  // Without separators nothing is found, not even a text that the source begins with.
  EXPECT_EQ(IndexOfToken(QStringLiteral("a,b"), QStringLiteral("a"), u""), -1);
  EXPECT_EQ(IndexOfToken(QStringLiteral("a,b"), QStringLiteral("z"), u","), -1);
  EXPECT_EQ(IndexOfToken(QStringLiteral("Ärger,öl"), QStringLiteral("ÖL"), u","), 1);
}
