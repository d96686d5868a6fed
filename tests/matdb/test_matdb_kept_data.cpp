// What a save and a reload of materials keep: line breaks of element texts, the usage of a construction in
// the tabular form, the order of names, the clean-up of a tabular import, the physical group in the
// comparison of layers, and the older "kinds/kind" form of the usage flags.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "MatDBTestSupport.h"
#include "uMatDBCsv.h"
#include "uMatDBLibrary.h"
#include "uMatDBMaterials.h"

namespace matdb_test_matdb_kept_data {

namespace {

// The tests build materials or layers in memory, or read a short literal text, and check what is
// left after a save, a reload, an import or a comparison. Expected values are fixed or recorded
// before the library takes over the material. The text here holds a CR LF pair and a lone CR
// because XML parsing turns both into LF: written unescaped, it would come back as "a\nb\nc".
const QString kBroken = QStringLiteral("a\r\nb\rc");

std::unique_ptr<TSimpleMaterialDB> materialWithBrokenTexts() {
  auto m = std::make_unique<TSimpleMaterialDB>();
  m->initNew("Wool", "Producer");
  TOMatdb_information& info = *m->information();
  info.addName("fr", "", kBroken);
  info.addCompanyRef("EAN", kBroken);
  // The appended entry is reached through back(), and the cast is valid only because the class
  // given here is the type cast to. The same pairing holds for the labels and webinfos below.
  m->AppendArrayItem(info.Explanations, TOMatdb_explanation::StaticClass());
  static_cast<TOMatdb_explanation&>(*info.Explanations.back()).text = kBroken;
  m->AppendArrayItem(info.Labels, TOMatdb_label::StaticClass());
  static_cast<TOMatdb_label&>(*info.Labels.back()).text = kBroken;
  m->AppendArrayItem(info.Webinfos, TOMatdb_webinfo::StaticClass());
  static_cast<TOMatdb_webinfo&>(*info.Webinfos.back()).text = kBroken;
  return m;
}

// The texts the test set, each in its entry.
QStringList brokenTexts(const TBasicMaterialDB& m) {
  const TOMatdb_information& info = *m.information();
  QStringList texts;
  // The name is asked for by language because initNew was given a name as well. The other four
  // arrays are listed whole, so a lost or extra entry changes the length of the list and fails the
  // comparison.
  texts << m.GetDisplayName("", "fr");
  for (const TArrayOfOMatDB* a : {&info.CompanyRefs, &info.Explanations, &info.Labels, &info.Webinfos})
    for (const auto& e : *a) texts << e->GetPropValue("text").toString();
  return texts;
}

TEST(MatDBKeptData, LineBreaksOfElementTextsKeepTheirCarriageReturn) {
  auto m = materialWithBrokenTexts();
  // Five texts: the French name and one entry in each of the four arrays.
  const QStringList expected(5, kBroken);
  // Checked before any save, so that a later difference can only come from saving or loading.
  ASSERT_EQ(brokenTexts(*m), expected);

  // The copy text, the project-file block and the library file.
  auto copy = TBasicMaterialDB::createFromString(m->SaveToXMLString(), false);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(brokenTexts(*copy), expected);
  const QStringList block = m->SaveToProjectFile();
  ASSERT_EQ(block.size(), 3);
  // The middle line of the block carries the material; cutting the prefix by its length leaves the
  // text to parse. The size check above keeps this index in range.
  auto fromBlock =
      TBasicMaterialDB::createFromString(block[1].mid(QStringLiteral("    MaterialDB=").size()), true);
  ASSERT_NE(fromBlock, nullptr);
  EXPECT_EQ(brokenTexts(*fromBlock), expected);

  QTemporaryDir dir;
  const QString file = dir.filePath("lib.cel");
  TMaterialsDB lib(nullptr, matorgUser, true);
  lib.SetCompany("Producer");
  // The library takes ownership and m is empty from here on, so the copy and the project block had
  // to be made first.
  lib.add(std::move(m), QString());
  ASSERT_EQ(lib.SaveToFile(file), 0) << lib.LastError().toStdString();
  TMaterialsDB back(nullptr, matorgUser, true);
  ASSERT_EQ(back.LoadFromFile(file), 0) << back.LastError().toStdString();
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(brokenTexts(*back.GetMaterials(0)), expected);
}

TEST(MatDBKeptData, ConstructionUsageSurvivesTheTabularForm) {
  TMaterialsDB lib(nullptr, matorgUser, true);
  lib.SetCompany("Producer");
  // Three different usages, so a reader that gave every construction the same default would fail.
  // The array also serves as the expected result, by position, which means the table must keep the
  // order of the constructions.
  const TMaterialsDBConsDesignUsage usages[] = {consDesignForWall, consDesignForRoof, consDesignForFloor};
  for (TMaterialsDBConsDesignUsage u : usages) {
    auto c = std::make_unique<TConstructionMaterialDB>();
    c->initNew(QStringLiteral("Construction %1").arg(int(u)), "Producer");
    c->construction()->DesignUsage = u;
    c->construction()->Construction = "sample";
    lib.add(std::move(c), QString());
  }
  QTemporaryDir dir;
  const QString file = dir.filePath("lib.csv");
  ASSERT_EQ(SaveToCSVFile(lib, file), 0) << lib.LastError().toStdString();
  TMaterialsDB back(nullptr, matorgUser, true);
  ASSERT_EQ(LoadFromCSVFile(back, file), 0) << back.LastError().toStdString();
  // Stops the test on a wrong count, before the loop indexes the materials.
  ASSERT_EQ(back.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    const auto* c = dynamic_cast<TConstructionMaterialDB*>(back.GetMaterials(i));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->construction()->DesignUsage, usages[i]) << i;
  }
}

TEST(MatDBKeptData, TabularImportPutsTheGeneralEntriesFirstAndDropsRepeatedOnes) {
  // A Swiss thermal row before the general one, and the Swiss row twice.
  const QString text = QStringLiteral(
      "id;reflayerorvar;type;lang;country;name;lambda_value\r\n"
      "A1B2C3D4-0000-4000-8000-000000000001;;simple;;;\r\n"
      ";;;fr;;Laine\r\n"
      ";1;;;CH;;0.9\r\n"
      ";1;;;;;0.5\r\n"
      ";1;;;ch;;0.8\r\n");
  TMaterialsDB lib(nullptr, matorgUser, true);
  lib.SetCompany("Importer");
  LibraryFromCSV(lib, text);
  ASSERT_EQ(lib.Count(), 1);
  const auto* s = dynamic_cast<TSimpleMaterialDB*>(lib.GetMaterials(0));
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->LayerCount(), 1);
  const TArrayOfOMatDB& thermal = s->GetLayer(0)->thermal;
  // Three thermal rows leave two entries. The row without country (0.5) moves to the front, the
  // first Swiss row (0.9) follows, and the row "ch" (0.8) is dropped, because the country matches
  // "CH" without regard to case.
  ASSERT_EQ(thermal.size(), 2u);
  const auto& first = static_cast<const TOMatdb_thermal&>(*thermal[0]);
  EXPECT_TRUE(first.country.isEmpty());
  EXPECT_EQ(double(first.lambda_value), 0.5);
  // Narrowed to double because the literal is one: where long double is wider, its nearest value
  // to 0.9 is a different number.
  EXPECT_EQ(double(static_cast<const TOMatdb_thermal&>(*thermal[1]).lambda_value), 0.9);
}

TEST(MatDBKeptData, NamesKeepTheirOrderThroughTheLibraryFile) {
  auto m = std::make_unique<TSimpleMaterialDB>();
  m->initNew("", "Producer");
  // Leaves just the two names added below, with the Swiss one deliberately ahead of the general
  // one. A reload that put the general name first would change the names text.
  m->information()->Names.clear();
  m->addName("fr", "CH", "Laine CH");
  m->addName("fr", "", "Laine");
  // Austria has no name of its own, so this records which of the two is chosen for it. It is read
  // before the material moves into the library.
  const QString shownAT = m->GetDisplayName("AT", "fr");
  const QString namesText = m->NamesText();
  QTemporaryDir dir;
  const QString file = dir.filePath("lib.cel");
  TMaterialsDB lib(nullptr, matorgUser, true);
  lib.SetCompany("Producer");
  lib.add(std::move(m), QString());
  ASSERT_EQ(lib.SaveToFile(file), 0);
  TMaterialsDB back(nullptr, matorgUser, true);
  ASSERT_EQ(back.LoadFromFile(file), 0);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.GetMaterials(0)->NamesText(), namesText);
  EXPECT_EQ(back.GetMaterials(0)->GetDisplayName("AT", "fr"), shownAT);
  EXPECT_EQ(back.GetNormalizedText(), lib.GetNormalizedText());
}

TEST(MatDBKeptData, LayersThatDifferInTheirPhysicalGroupAreNotTheSame) {
  // Id and thermal entry are the same in each layer built here, so a difference can only come from
  // the physical group. The elasticity fills two arguments of addPhysical.
  const auto layer = [](long double density, long double elasticity, long double porosity) {
    auto l = std::make_unique<TOMatdb_layer>();
    l->id = "A1B2C3D4-0000-4000-8000-0000000000A1";
    l->addThermal("", 0.04L, 0, 1, 1, 1000, 0, 0, 0, 0, 0);
    l->addPhysical("", elasticity, elasticity, 0, 0, density, porosity, "", "", "", "");
    return l;
  };
  const auto base = layer(100, 5, 0.5);
  // The first row is the control, equal to the base; each later row changes exactly one value.
  const struct {
    long double density, elasticity, porosity;
    bool same;
  } cases[] = {
      {100, 5, 0.5, true},
      {900, 5, 0.5, false},
      {100, 7, 0.5, false},
      {100, 5, 0.9, false},
  };
  for (const auto& c : cases) {
    const auto other = layer(c.density, c.elasticity, c.porosity);
    // The verdict must be the same with no options, with the id option and with all properties, so
    // an equal id must not hide a different density.
    for (TCheckOptions opts : {TCheckOptions(), TCheckOptions(chkOptID), TCheckOptions(chkOptAllProps)})
      EXPECT_EQ(base->SameAs(other.get(), opts), c.same)
          << double(c.density) << " " << double(c.elasticity) << " " << double(c.porosity) << " "
          << int(opts.toInt());
  }
}

TEST(MatDBKeptData, OlderKindElementGivesDefaultsForWhatItLacks) {
  pugi::xml_document doc;
  // The node is a handle into doc, which therefore has to outlive the load.
  const pugi::xml_node root = matdbtest::loadRoot(
      doc, "<information group=\"Insulation\" roof=\"1\"><kinds><kind wall=\"1\"/></kinds></information>");
  TOMatdb_information info;
  info.LoadFromXML(root, 4);
  // With a kind element present, the flags come from it: wall is set there, while roof and group,
  // given only on the outer element, end up at their defaults.
  EXPECT_TRUE(info.wall);
  EXPECT_FALSE(info.roof);
  EXPECT_TRUE(info.group.isEmpty());
}

}  // namespace

}  // namespace matdb_test_matdb_kept_data
