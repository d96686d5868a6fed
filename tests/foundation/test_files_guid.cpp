/*
 * Checks the helpers that normalise, judge, parse, create and Base64-encode GUID text. A bare and
 * a braced spelling of one upper-case identifier serve as both input and expected output. The
 * tests change no shared state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "uHelpersGuid.h"

namespace {
const QString kId = QStringLiteral("904BB35D-B323-4090-A16A-70F5C694ED62");
// Must stay below kId, because globals in one file are initialised from top to bottom and this one
// reads kId.
const QString kBraced = u'{' + kId + u'}';
}  // namespace

TEST(GuidText, Normalize) {
  struct Case {
    QString in;
    bool onlyIf36;
    QString out;
  };
  // With the flag set, braces go only on text that is 36 characters long after trimming: tab, kId
  // and blank make 38, yet pass, while ABC stays bare.
  const Case cases[] = {
      {kId, true, kBraced},
      {kBraced, true, kBraced},
      {QStringLiteral(" \t") + kBraced + QStringLiteral(" "), false, kBraced},
      {QStringLiteral("\t") + kId + QStringLiteral(" "), true, kBraced},
      {QStringLiteral("ABC"), true, QStringLiteral("ABC")},
      {QStringLiteral("ABC"), false, QStringLiteral("{ABC}")},
      {QStringLiteral("{ABC"), false, QStringLiteral("{ABC}")},
      {QString(), true, QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeGUIDString(c.in, c.onlyIf36), c.out) << c.in.toStdString();
  EXPECT_EQ(StripGUIDBraces(QStringLiteral(" ") + kBraced), kId);
  EXPECT_EQ(StripGUIDBraces(kId), kId);
}

TEST(GuidText, Validity) {
  EXPECT_FALSE(IsValidGUIDString(kId, false));
  EXPECT_TRUE(IsValidGUIDString(kId, true));
  EXPECT_TRUE(IsValidGUIDString(kBraced, false));
  EXPECT_TRUE(IsValidGUIDString(kId.toLower(), true));
  EXPECT_FALSE(IsValidGUIDString(QStringLiteral(" ") + kBraced, false));  // blanks around count as a change
  EXPECT_TRUE(IsValidGUIDString(QStringLiteral(" ") + kBraced, true));
  // The fourth entry has 36 characters but a misplaced hyphen, so a length check alone would
  // accept it; left(37) drops the closing brace.
  for (const QString& bad :
       {QString(), QStringLiteral("{}"), QStringLiteral("904BB35D-B323-4090-A16A-70F5C694ED6Z"),
        QStringLiteral("904BB35DB323-4090-A16A-70F5C694ED62-"), kBraced.left(37),
        QStringLiteral("{904BB35D-B323-4090-A16A-70F5C694ED62}}")})
    EXPECT_FALSE(IsValidGUIDString(bad, true)) << bad.toStdString();
}

TEST(GuidText, ParseAndNew) {
  const TGUID g = StrToGUIDEx(kId);
  EXPECT_FALSE(g.isNull());
  EXPECT_TRUE(SameGUID(g, StrToGUIDEx(kBraced.toLower())));
  EXPECT_EQ(GUIDToString(g), kBraced);
  EXPECT_TRUE(StrToGUIDEx(QStringLiteral("nonsense")).isNull());

  // Starts from a real value, so the null result shows that a failed parse clears the output.
  TGUID out = g;
  EXPECT_FALSE(TryStrToGUIDEx(QString(), out));
  EXPECT_TRUE(out.isNull());
  EXPECT_FALSE(TryStrToGUIDEx(QStringLiteral("{1234}"), out));
  EXPECT_TRUE(TryStrToGUIDEx(kId, out));
  EXPECT_EQ(out, g);

  const QString a = NewGUIDString(), b = NewGUIDString();
  EXPECT_EQ(a.size(), 36);
  EXPECT_EQ(a, a.toUpper());
  EXPECT_NE(a, b);
  EXPECT_TRUE(IsValidGUIDString(a, true));
}

TEST(GuidText, Base64) {
  EXPECT_EQ(GUIDToBase64(TGUID(), true), QString(22, u'A'));
  EXPECT_EQ(GUIDToBase64(TGUID(), false), QString(22, u'A') + QStringLiteral("=="));
  // Bytes in text order: 00 01 02 … 0F.
  const TGUID g = StrToGUIDEx(QStringLiteral("00010203-0405-0607-0809-0A0B0C0D0E0F"));
  // Storing the first field low byte first would start with 03 02 01, giving AwIB instead of AAEC.
  EXPECT_EQ(GUIDToBase64(g, false), QStringLiteral("AAECAwQFBgcICQoLDA0ODw=="));
  // 128 one bits make 21 groups of six, each a slash; the last two bits and four zeros make
  // 110000, or 48, which is w.
  EXPECT_EQ(GUIDToBase64(StrToGUIDEx(QStringLiteral("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF")), true),
            QStringLiteral("/////////////////////w"));
}
