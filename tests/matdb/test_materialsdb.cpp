// Library header sniff, identifier split, group/kind/code tables and library signatures.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "uMaterialsDB.h"

namespace {

// The QFile closes when it goes out of scope, so the content is on disk before the caller opens
// the path. The check is an EXPECT because ASSERT cannot be used in a function that returns a
// value.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

// A comment long enough to push the root tag beyond the characters the fast path looks at.
QByteArray longComment() {
  // The filler holds no double hyphen, so the comment stays well-formed and the XML parser can
  // read past it to the root tag.
  return "<!--" + QByteArray(1100, 'x') + "-->\n";
}

// A file's content and what the header reader must answer and fill in for it.
struct HeaderCase {
  const char* what;
  QByteArray content;
  bool answer;
  const char* company;
  // "~" where the file is accepted without a usable id, empty where it is refused.
  const char* companyId;
  // Text that is no number, as in crd=x, gives 0 and does not make the file fail.
  double crd;
  int version;
  // Filled on the fast path only: the parsed case also carries verXML="4" but expects 0.
  int verXML;
};

// The long comment decides which path a case takes. Both trim the company name and ignore the case
// of the root tag, but the fast path also takes single quotes, an unquoted value and a file broken
// after the root tag.
TEST(MaterialsDBHeader, FastAndParsedPaths) {
  const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const HeaderCase cases[] = {
      // The fast path does not parse: the broken rest of the file does not matter.
      {"fast path, empty company id",
       decl + "<materials company=\"Producer AG\" companyid=\"\" crd=\"44927.5\" ver=\"12\" verXML=\"4\">"
              "<material unclosed",
       true, "Producer AG", "~", 44927.5, 12, 4},
      {"fast path, no company id reads like the parsed path",
       decl + "<materials company=\" X \" ver=\"3\"></materials>", true, "X", "~", 0, 3, 0},
      {"single quotes, blanks around =, prefixed name skipped",
       decl + "<materials xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" company = 'A B'\tver= 7 "
              "companyid ='ID-1' crd=x>",
       true, "A B", "ID-1", 0, 7, 0},
      {"root tag in capitals", "<MATERIALS Company=\"Q\" CompanyId=\"c\" VER=\"2\" >", true, "Q", "c", 0, 2,
       0},
      {"attributes after > are not read", "<materials company=\"Q\"> ver=\"9\"", true, "Q", "~", 0, 0, 0},
      {"parsed path, no company id",
       decl + longComment() + "<materials company=\" P \" crd=\" 45000.25 \" ver=\" 5 \" verXML=\"4\"/>",
       true, "P", "~", 45000.25, 5, 0},
      {"parsed path, company id", decl + longComment() + "<Materials companyid=\" K9 \"/>", true, "", "K9", 0,
       0, 0},
      {"parsed path, other root", decl + longComment() + "<construction company=\"P\"/>", false, "", "", 0, 0,
       0},
      {"no XML at all", "just some text without the tag", false, "", "", 0, 0, 0},
      {"tag without blank", "<materials>", false, "", "", 0, 0, 0},
  };
  QTemporaryDir dir;
  int n = 0;
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new name for each case, so that no case reads the file of another.
    const QString path = writeFile(dir, QString("lib%1.xml").arg(n++), c.content);
    TMaterialsDBFileInfo info;
    // Old values put in on purpose: the refused cases expect an empty company and version 0, so
    // the reader must reset the record even when it answers false.
    info.Company = "stale";
    info.Version = 99;
    EXPECT_EQ(ReadMaterialsDBFileInfo(path, info), c.answer);
    EXPECT_EQ(info.Company, QString::fromUtf8(c.company));
    EXPECT_EQ(info.CompanyId, QString::fromUtf8(c.companyId));
    EXPECT_DOUBLE_EQ(info.CreationDate, c.crd);
    EXPECT_EQ(info.Version, c.version);
    EXPECT_EQ(info.verXML, c.verXML);
    // A missing attribute and an empty one both read "~", but only the empty one counts as given.
    EXPECT_EQ(info.CompanyIdGiven, c.answer && c.content.toLower().contains("companyid"));
  }
}

TEST(MaterialsDBHeader, MissingFileAnswersFalse) {
  TMaterialsDBFileInfo info;
  EXPECT_FALSE(ReadMaterialsDBFileInfo("/nonexistent/folder/lib.xml", info));
  EXPECT_TRUE(info.Company.isEmpty());
}

TEST(MaterialsDBIdentifiers, SplitSuffix) {
  // 36 characters, so the id with ".CH" has 39 and the braced one 38. The id ending in X also has
  // 39 with its suffix, but X is no hexadecimal digit and the text stays whole.
  const QString guid = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
  // The id as the call leaves it, and the suffix, where "keep" means that no suffix was split off
  // and the caller's value must survive. Blanks around the id are trimmed first.
  struct Case {
    QString id, expectId, expectSuffix;
  } cases[] = {
      {guid + ".CH", guid, "CH"},
      {" " + guid + ".DE ", guid, "DE"},
      {"{" + guid + "}", guid, "keep"},
      {"{" + guid + "}.CH", guid + "}.CH", "keep"},  // 41 characters: only the leading brace goes
      {"ABC.CH", "ABC.CH", "keep"},
      {"3F2504E0-4F89-11D3-9A0C-0305E82C330X.CH", "3F2504E0-4F89-11D3-9A0C-0305E82C330X.CH", "keep"},
      {"", "", "keep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.toStdString());
    // The call changes both strings in place, so it works on a copy of the case.
    QString id = c.id;
    QString suffix = "keep";
    SplitMaterialIdSuffix(id, suffix);
    EXPECT_EQ(id, c.expectId);
    EXPECT_EQ(suffix, c.expectSuffix);
  }
}

TEST(MaterialsDBIdentifiers, RemoveNulChars) {
  // The text is put together with QChar(0) because a plain literal would end at its first NUL.
  EXPECT_EQ(RemoveNulChars(QString("a") + QChar(0) + "b" + QChar(0)), "ab");
  EXPECT_EQ(RemoveNulChars("plain"), "plain");
}

TEST(MaterialsDBTables, GroupsColoursAndHatches) {
  struct Case {
    const char* name;
    TMaterialsDBGroupKind kind;
    // The low byte is red: 0x399954 for Concrete means blue 0x39, green 0x99, red 0x54.
    std::uint32_t color;  // 0x00BBGGRR
    TMaterialsDBHatch hatch;
  } cases[] = {
      {"Others", mdbGrpOthers, 0xC0C0C0, hatchClear},
      {"Concrete", mdbGrpConcrete, 0x399954, hatchDiagCross},
      {"Wood_Timberproducts", mdbGrpWood_Timberproducts, 0x184F99, hatchBDiagonal},
      {"Insulation", mdbGrpInsulation, 0xE4A9E7, hatchCross},
      {"Masonry", mdbGrpMasonry, 0x4A5BD1, hatchFDiagonal},
      {"Stone", mdbGrpStone, 0xC56226, hatchBDiagonal},
      {"Glas", mdbGrpGlas, 0xFFC0C0, hatchClear},
      {"Water_Proof", mdbGrpWater_Proof, 0x5F5F5F, hatchVertical},
      {"Drywall", mdbGrpDrywall, 0xE887A9, hatchBDiagonal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GroupKindName(c.kind), c.name);
    EXPECT_EQ(GroupKindColor(c.kind), c.color);
    EXPECT_EQ(GroupKindHatch(c.kind), c.hatch);
    // The lookup by name ignores case, so the lower-case form must find the same group.
    EXPECT_EQ(GroupKindFromName(QString(c.name).toLower()), c.kind);
  }
  // The table spells the name "Glas"; a near miss is not matched but falls back to Others, as an
  // empty name does.
  EXPECT_EQ(GroupKindFromName("Glass"), mdbGrpOthers);
  EXPECT_EQ(GroupKindFromName(""), mdbGrpOthers);
  // A number outside the enumeration must also give a name rather than read past the table.
  EXPECT_EQ(GroupKindName(static_cast<TMaterialsDBGroupKind>(40)), "Others");
}

TEST(MaterialsDBTables, MaterialKinds) {
  EXPECT_EQ(MaterialTypeFromName("BTK"), 1);
  EXPECT_EQ(MaterialTypeFromName("simple"), 0);
  EXPECT_EQ(MaterialTypeFromName("Construction"), 2);
  // An unknown name answers 255, so a caller can tell it from simple, which is 0. An unknown
  // number, such as 7 below, falls back to simple instead.
  EXPECT_EQ(MaterialTypeFromName("layer"), 255);
  EXPECT_EQ(MaterialTypeFromName(""), 255);
  EXPECT_EQ(MaterialTypeOfNumber(1), mdbmatTypeBTK);
  EXPECT_EQ(MaterialTypeOfNumber(2), mdbmatTypeConstruction);
  EXPECT_EQ(MaterialTypeOfNumber(0), mdbmatTypeSimple);
  EXPECT_EQ(MaterialTypeOfNumber(7), mdbmatTypeSimple);
  EXPECT_EQ(MaterialTypeName(mdbmatTypeBTK), "btk");
}

// The codes stand in lists joined by "|", so a plain substring search would accept "d", "|" or a
// piece across a separator such as "H|CI". Case counts as well: "de" is a language, "DE" a
// country.
TEST(MaterialsDBTables, CodesCompareWholeCodes) {
  struct Case {
    const char* code;
    bool lang, country;
  } cases[] = {
      {"de", true, false},   {"CH", false, true},   {"ch", false, false},   {"XQ", false, false},
      {"DE", false, true},   {"AN", false, true},   {"zu", true, false},    {"aa", true, false},
      {"d", false, false},   {"C", false, false},   {"", false, false},     {"|", false, false},
      {"de|", false, false}, {"e|d", false, false}, {"H|CI", false, false}, {"de ", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(IsValidLangCode(c.code), c.lang);
    EXPECT_EQ(IsValidCountryCode(c.code), c.country);
  }
  // Skipping empty parts keeps separators at the ends of the list out of the count. Adding or
  // removing a code means changing these totals.
  EXPECT_EQ(LangCodeListText().split('|', Qt::SkipEmptyParts).size(), 139);
  EXPECT_EQ(CountryCodeListText().split('|', Qt::SkipEmptyParts).size(), 239);
}

class MaterialsDBSignature : public ::testing::Test {
 protected:
  // Runs once for the whole suite, as making a 2048-bit key pair is slow. The tests share the pair
  // and must not change it.
  static void SetUpTestSuite() { MakeMaterialsKeyPair(2048, pub, priv, exp); }
  static QString pub, priv, exp;
};
// Static members that are not inline need a definition outside the class, or the program does not
// link.
QString MaterialsDBSignature::pub;
QString MaterialsDBSignature::priv;
QString MaterialsDBSignature::exp;

TEST_F(MaterialsDBSignature, SignedTextVerifiesAndAnyChangeFails) {
  // NUL characters and a letter outside ASCII are in the text so that the signature is tested on
  // more than plain characters.
  const QString text = QString("<MATERIAL") + QChar(0) + "+ID=ABC" + QChar(0) + "+NAME=BÉTON" + QChar(0);
  QString sig;
  SignMaterialsText(pub, priv, exp, sig, text);
  EXPECT_TRUE(VerifyMaterialsSignature(pub, exp, sig, text));
  EXPECT_EQ(exp, kMaterialsSignatureExponent);  // 65537 = 0x010001

  QString changedText = text;
  // Index 10 is the "+" just behind the first NUL ("<MATERIAL" fills 0 to 8, the NUL is at 9). A
  // digest that stopped at the NUL would miss this change.
  changedText[10] = 'J';
  EXPECT_FALSE(VerifyMaterialsSignature(pub, exp, sig, changedText));

  QByteArray raw = QByteArray::fromBase64(sig.toLatin1());
  // Flips one bit in the middle of the decoded signature and encodes it again. It stays valid
  // base64 of the same length, so the refusal must come from the signature check and not from
  // decoding.
  raw[raw.size() / 2] = char(raw[raw.size() / 2] ^ 0x01);
  EXPECT_FALSE(VerifyMaterialsSignature(pub, exp, QString::fromLatin1(raw.toBase64()), text));

  QString otherPub, otherPriv, otherExp;
  MakeMaterialsKeyPair(2048, otherPub, otherPriv, otherExp);
  // The signature and the text still belong together; only the key is another, and that alone must
  // fail.
  EXPECT_FALSE(VerifyMaterialsSignature(otherPub, otherExp, sig, text));

  // The padding is randomised: a second signature differs and verifies as well.
  QString sig2;
  SignMaterialsText(pub, priv, exp, sig2, text);
  EXPECT_NE(sig, sig2);
  EXPECT_TRUE(VerifyMaterialsSignature(pub, exp, sig2, text));
}

TEST_F(MaterialsDBSignature, BadKeysAndSignatures) {
  QString sig;
  SignMaterialsText(pub, priv, exp, sig, "text");
  // Empty, not base64, and base64 of three zero bytes, which decodes but gives the number zero.
  const QString badTexts[] = {QString(), QString("not base64 !"), QString("AAAA")};
  for (const QString& bad : badTexts) {
    // Each bad text stands in turn for the signature, the public key and the exponent. Verifying
    // answers false for all of them and does not throw, unlike signing below.
    EXPECT_FALSE(VerifyMaterialsSignature(pub, exp, bad, "text"));
    EXPECT_FALSE(VerifyMaterialsSignature(bad, exp, sig, "text"));
    EXPECT_FALSE(VerifyMaterialsSignature(pub, bad, sig, "text"));
  }
  // Private keys that are empty, no base64, zero, or a number that is not the private exponent.
  for (const QString& bad : {badTexts[0], badTexts[1], badTexts[2], exp}) {
    // Shows that a failed signing leaves the output as it was, so the signature may be assigned
    // only after all steps succeed. The public exponent is a well-formed number here, so only a
    // check that the keys belong together can refuse it.
    QString out = "unchanged";
    EXPECT_THROW(SignMaterialsText(pub, bad, exp, out, "text"), EMatDBSignatureError);
    EXPECT_EQ(out, "unchanged");
  }
}

}  // namespace
