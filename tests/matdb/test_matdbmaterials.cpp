// Material kinds: new materials and validity, layers by identifier, alias and thickness, display names,
// countries of sale, links, comparison, and the text forms (copies, updates, project-file blocks).

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDate>

#include "uHelpers.h"
#include "uHelpersXml.h"
#include "uMatDBMaterials.h"

namespace matdb_test_matdbmaterials {

namespace {

// Counts whole days from 30 December 1899, so 1 January 1900 is 2. There is no time of day in the
// result.
TDateTime dayNumber(const QDate& d) {
  return double(QDate(1899, 12, 30).daysTo(d));
}

// The common sample for most tests below: three names, a 150 mm layer with thermal data, and a
// second layer of 175 mm in general and 180 mm in Germany that also answers to an alias. Mind the
// argument order: addName takes the language before the country, GetDisplayName the country before
// the language.
std::unique_ptr<TSimpleMaterialDB> layered() {
  auto m = std::make_unique<TSimpleMaterialDB>();
  m->initNew("Brick", "Sample producer");
  m->addName("fr", "", "Brique");
  m->addName("de", "CH", "Backstein");
  // initNew already provides the first layer; only the second has to be added.
  auto* l = m->GetLayer(0);
  l->addGeometry("", 150, "", "", "");
  l->addThermal("", 0.44L, 0, 5, 10, 900, 0, 0, 0, 0, 0);
  auto* l2 = m->AddLayer();
  l2->addGeometry("", 175, "", "", "");
  l2->addGeometry("DE", 180, "", "", "");
  l2->aliases = "OLD-ID";
  return m;
}

TEST(MatDBMaterials, NewMaterialAndValidity) {
  auto m = std::make_unique<TSimpleMaterialDB>();
  EXPECT_TRUE(m->readonly);
  // The answer tells whether something had to be repaired. The first call fills in the missing
  // identifier and supplies a layer with its own; the second finds nothing left to do. The 36
  // characters are an identifier with its hyphens but without braces.
  EXPECT_TRUE(m->CheckAndUpdateValidity());
  EXPECT_EQ(m->id.size(), 36);
  ASSERT_EQ(m->LayerCount(), 1);
  EXPECT_EQ(m->GetLayer(0)->id.size(), 36);
  EXPECT_FALSE(m->CheckAndUpdateValidity());

  TBTKMaterialDB b;
  b.initNew("", "Co");
  // initNew gives a BTK material its first variation, but leaves a construction without subtypes.
  // An empty name adds no name entry.
  EXPECT_EQ(b.VariationCount(), 1);
  EXPECT_EQ(b.FCompany, "Co");
  EXPECT_TRUE(b.information()->Names.empty());
  TConstructionMaterialDB c;
  c.initNew("Wall", "Co");
  EXPECT_EQ(c.subtypeCount(), 0);
  // Each name is written as language-country:text, with "*" for a code that is empty.
  EXPECT_EQ(c.NamesText(), "*-*:Wall");
}

TEST(MatDBMaterials, LayersByIdentifierAliasAndThickness) {
  auto m = layered();
  // Held as copies, because the first layer is deleted below and its identifier goes with it.
  const QString id1 = m->GetLayer(0)->id, id2 = m->GetLayer(1)->id;
  EXPECT_EQ(m->FindLayerIndex("{" + id2.toLower() + "}", false), 1);
  EXPECT_EQ(m->FindLayer("old-id", false), nullptr);
  EXPECT_EQ(m->FindLayer("old-id", true), m->GetLayer(1));
  EXPECT_EQ(m->FindLayerByThickness(150, "CH"), m->GetLayer(0));
  // The German entry takes precedence over the general one of the same layer, so 180 is found for
  // DE.
  EXPECT_EQ(m->FindLayerByThickness(180, "DE"), m->GetLayer(1));
  EXPECT_EQ(m->FindLayerByThickness(180, "CH"), nullptr);  // CH falls back to the 175 mm entry
  // An index outside the range on either side gives nullptr and does not raise.
  EXPECT_EQ(m->GetLayer(2), nullptr);
  EXPECT_EQ(m->GetLayer(-1), nullptr);
  EXPECT_FALSE(m->DeleteLayer("OLD-ID"));  // aliases do not count for deletion
  EXPECT_TRUE(m->DeleteLayer(id1));
  EXPECT_EQ(m->LayerCount(), 1);
  // Deleting closes the gap: the former second layer now has index 0, so indexes kept from before
  // no longer fit.
  EXPECT_EQ(m->GetLayer(0)->id, id2);
}

TEST(MatDBMaterials, DisplayNameByCountryAndLanguage) {
  auto m = layered();  // names: (general) Brick, fr Brique, de-CH Backstein
  // The rows follow the order of preference: both codes, then the country, then the language, then
  // the entry without codes, and at last the first entry. A "*" matches no particular country, so
  // the language decides.
  const struct {
    const char *country, *lang, *expected;
  } cases[] = {
      {"CH", "de", "Backstein"},  // both match
      {"ch", "fr", "Backstein"},  // country only beats language only
      {"FR", "fr", "Brique"},     // language only
      {"", "", "Brick"},          // entry without codes
      {"IT", "it", "Brick"},      // nothing matches: the first entry
      {"*", "fr", "Brique"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(m->GetDisplayName(c.country, c.lang), c.expected) << c.country << c.lang;
  EXPECT_EQ(m->NamesText(),
            QString("*-*:Brick") + QChar(0xA6) + "fr-*:Brique" + QChar(0xA6) + "de-CH:Backstein");
  EXPECT_EQ(TSimpleMaterialDB().GetDisplayName("*", "*"), "");
  EXPECT_EQ(m->GetValueOf("", "", "id", false).toString(), m->id);
  // The path follows the element names, and country and language select the entry, as they do for
  // the display name. A path into the layers gives no valid value from here.
  EXPECT_EQ(m->GetValueOf("CH", "de", "information.Name.text", true).toString(), "Backstein");
  EXPECT_FALSE(m->GetValueOf("", "", "layers.id", true).isValid());
}

TEST(MatDBMaterials, CountriesAndSale) {
  TSimpleMaterialDB m;
  // The count is not the number of entries: it is 1 with none, and still 1 after the three calls
  // below. It cannot serve as the bound for Countries.
  EXPECT_EQ(m.CountryCount(), 1);
  EXPECT_TRUE(m.IsStillForSale("DE"));  // no entry: no end
  // Thirty days on either side keep the outcome the same even when the test runs across midnight.
  const TDateTime past = dayNumber(QDate::currentDate().addDays(-30));
  const TDateTime future = dayNumber(QDate::currentDate().addDays(30));
  m.information()->addcountry("CH", 0, past);
  m.information()->addcountry("", 0, 0);
  m.information()->addcountry("XX", 0, 0);
  EXPECT_EQ(m.CountryCount(), 1);
  EXPECT_EQ(m.GetCountry(0), "CH");
  EXPECT_EQ(m.GetCountry(1), "");
  // DE: no entry; the entry without code ends at 0, so the first entry (CH, past) decides.
  EXPECT_FALSE(m.IsStillForSale("DE"));
  EXPECT_FALSE(m.IsStillForSale("ch"));
  // The array holds the base type, so the entry has to be cast before its end date can be changed.
  static_cast<TOMatdb_country&>(*m.information()->Countries[0]).sellinguntil = future;
  EXPECT_TRUE(m.IsStillForSale("CH"));
  static_cast<TOMatdb_country&>(*m.information()->Countries[0]).sellinguntil = 0;
  // DE still falls back to the CH entry, whose end of 0 now means that the sale has no end.
  EXPECT_TRUE(m.IsStillForSale("DE"));
}

TEST(MatDBMaterials, LinksAndImageHash) {
  TBTKMaterialDB m;
  // Entries are appended in the order of the calls, and the search for an image takes the first
  // that fits, so the order of the three calls below matters.
  auto add = [&](const char* lang, const char* mime, const char* href) {
    m.AppendArrayItem(m.information()->Webinfos, TOMatdb_webinfo::StaticClass());
    auto& w = static_cast<TOMatdb_webinfo&>(*m.information()->Webinfos.back());
    w.lang = lang;
    w.mime = mime;
    w.href = href;
  };
  add("de", "image/png", "http://x/de.png");
  add("", "application/pdf", "http://x/doc.pdf");
  add("", "image/jpeg", "http://x/any.jpg");
  QString url, hash;
  ASSERT_TRUE(m.FindFirstImageURLAndHash("fr", url, hash));
  // For French, the PNG is passed over because it is marked German and the PDF because it is no
  // image. The JPEG has no language and fits any.
  EXPECT_EQ(url, "http://x/any.jpg");
  // The cache name: MD5 of the address, each group of four bytes reversed, in lower-case hex.
  QByteArray md5 = QCryptographicHash::hash("http://x/any.jpg", QCryptographicHash::Md5);
  // Works on four groups of four bytes: 01 02 03 04 becomes 04 03 02 01, while the groups keep
  // their places.
  for (int i = 0; i < md5.size(); i += 4) std::reverse(md5.begin() + i, md5.begin() + i + 4);
  EXPECT_EQ(hash, QString::fromLatin1(md5.toHex()) + ".jpg");
  ASSERT_TRUE(m.FindFirstImageURLAndHash("DE", url, hash));
  EXPECT_EQ(url, "http://x/de.png");
  QStringList lines;
  // With "*" the links of all languages are listed, but still only those of the kind asked for, so
  // the PDF is missing.
  m.FindURLS(linkImage, "*", &lines);
  EXPECT_EQ(lines, QStringList({".png=http://x/de.png", ".jpg=http://x/any.jpg"}));
  m.FindURLS(linkImage, "fr", nullptr);
}

TEST(MatDBMaterials, Comparison) {
  auto a = layered();
  // CreateCopy answers the base type. Ownership is released and taken up again under the real
  // kind, which is known because the source is a simple material.
  auto b = std::unique_ptr<TSimpleMaterialDB>(static_cast<TSimpleMaterialDB*>(a->CreateCopy().release()));
  b->AddLayer()->addGeometry("", 300, "", "", "");
  // The comparison is one-sided: each of the two layers of a has its match in b, but the 300 mm
  // layer of b has none in a.
  EXPECT_TRUE(a->SameAs(b.get(), chkOptID));
  EXPECT_FALSE(b->SameAs(a.get(), chkOptID));
  TSimpleMaterialDB empty1, empty2;
  // Two materials without content are not the same, unlike two empty LCA entries.
  EXPECT_FALSE(empty1.SameAs(&empty2, TCheckOptions()));

  TConstructionMaterialDB c1, c2;
  c1.id = "abc";
  c2.id = "ABC";
  c1.construction()->Construction = "S1";
  // The construction text is compared without regard to case. The differing source below counts
  // only when all properties are asked for.
  c2.construction()->Construction = "s1";
  c2.construction()->source = "other";
  EXPECT_TRUE(c1.SameAs(&c2, chkOptID));
  EXPECT_FALSE(c1.SameAs(&c2, chkOptID | chkOptAllProps));
  c2.id = "abd";
  EXPECT_FALSE(c1.SameAs(&c2, chkOptID));
  EXPECT_TRUE(c1.SameAs(&c2, TCheckOptions()));
  EXPECT_FALSE(c1.SameAs(nullptr, TCheckOptions()));
}

TEST(MatDBMaterials, TextFormCopiesEveryKind) {
  auto m = layered();
  m->information()->Explanations.clear();
  m->AppendArrayItem(m->information()->Explanations, TOMatdb_explanation::StaticClass());
  // Holds the characters that could break the text forms: a line break for the line-based project
  // file, a semicolon for the parts of the header, and a quote for XML.
  static_cast<TOMatdb_explanation&>(*m->information()->Explanations[0]).text = "line 1\nline 2; \"q\"";
  const QString text = m->SaveToXMLString();
  EXPECT_TRUE(text.startsWith("V4;simple;<material "));
  auto copy = TBasicMaterialDB::createFromString(text, false);
  ASSERT_EQ(copy->getMaterialType(), mdbmatTypeSimple);
  EXPECT_EQ(copy->SaveToXMLString().toStdString(), text.toStdString());
  EXPECT_EQ(copy->GetElementText(), m->GetElementText());
  // The company is not in the text form, so whoever creates a material from text has to set it.
  EXPECT_TRUE(copy->FCompany.isEmpty());

  // The project-file block stays on three lines and reads back.
  const QStringList block = m->SaveToProjectFile();
  ASSERT_EQ(block.size(), 3);
  EXPECT_EQ(block[0], "  BEGIN " + m->id);
  EXPECT_EQ(block[2], "  END");
  ASSERT_TRUE(block[1].startsWith("    MaterialDB=V4;simple;"));
  EXPECT_FALSE(block[1].contains(u'\n'));
  EXPECT_TRUE(block[1].contains("line 1\\nline 2; \"q\""));
  // Skips the four blanks and "MaterialDB=", 4 + 11 = 15 characters. The second argument is true
  // because line breaks are written as \n in this block; the plain text form above is read with
  // false.
  auto back = TBasicMaterialDB::createFromString(block[1].mid(15), true);
  EXPECT_EQ(back->SaveToXMLString(), text);

  TConstructionMaterialDB c;
  c.initNew("Roof", "Co");
  c.construction()->Construction = "sections";
  c.construction()->DesignUsage = consDesignForFloor;
  auto cc = TBasicMaterialDB::createFromString(c.SaveToXMLString(), false);
  ASSERT_EQ(cc->getMaterialType(), mdbmatTypeConstruction);
  EXPECT_EQ(static_cast<TConstructionMaterialDB&>(*cc).construction()->DesignUsage, consDesignForFloor);
  EXPECT_EQ(cc->GetElementText(), c.GetElementText());
}

TEST(MatDBMaterials, TextFormsThatDoNotLoadRaise) {
  const char* bad[] = {
      "V4;wall;<material id=\"x\"><information/></material>",  // unknown kind
      "V4;simple;<material id=\"x\"",                          // malformed XML
      "V4;simple;<material id=\"x\"/>",                        // no information block
      "V4;simple;<other><information/></other>",               // not a material
  };
  for (const char* t : bad) EXPECT_THROW(TBasicMaterialDB::createFromString(t, false), EMatDBLoadError) << t;
  // An information block is all a material needs in order to load, and the kind may be written in
  // capitals.
  auto m = TBasicMaterialDB::createFromString("V4;BTK;<material id=\"x\"><information/></material>", false);
  EXPECT_EQ(m->getMaterialType(), mdbmatTypeBTK);
}

TEST(MatDBMaterials, UpdateFromStringKeepsContentOnFailure) {
  auto m = layered();
  const QString before = m->SaveToXMLString();
  TConstructionMaterialDB c;
  c.initNew("Wall", "");
  // A text of another kind is refused, as is malformed XML below. Where createFromString raises,
  // updateFromString answers false and leaves the material as it was.
  EXPECT_FALSE(m->updateFromString(c.SaveToXMLString(), false));
  EXPECT_EQ(m->SaveToXMLString(), before);
  EXPECT_FALSE(m->updateFromString("V4;simple;<material", false));
  EXPECT_EQ(m->SaveToXMLString(), before);

  auto other = layered();
  other->DeleteLayer(other->GetLayer(1)->id);
  EXPECT_TRUE(m->updateFromString(other->SaveToXMLString(), false));
  EXPECT_EQ(m->id, other->id);
  EXPECT_EQ(m->LayerCount(), 1);
  // The text carries no company, so the update keeps the one the material had.
  EXPECT_EQ(m->FCompany, "Sample producer");
}

TEST(MatDBMaterials, ValueStreamAndCountries) {
  auto m = layered();
  m->information()->addcountry("AT", 0, 0);
  auto copy = m->duplicate();
  EXPECT_EQ(copy->GetElementText(), m->GetElementText());
  QStringList countries;
  m->FillAllCountries(countries);
  // The empty code and CH come from the names, AT from the countries of sale and DE from the
  // geometry of the second layer. Each code is listed once, and filling the same list again adds
  // nothing.
  EXPECT_EQ(countries, QStringList({"", "CH", "AT", "DE"}));
  m->FillAllCountries(countries);
  EXPECT_EQ(countries.size(), 4);
}

}  // namespace

}  // namespace matdb_test_matdbmaterials
