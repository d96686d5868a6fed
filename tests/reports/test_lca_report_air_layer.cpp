// An air layer without an LCA data set in the results documents: a valid layer that carries no impacts,
// named by its material with a label that says so, never drawn as a missing data set. Shown on the shipped
// library's ventilated concrete wall.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "lca_report_support.h"
#include "uConstruction.h"
#include "uConstructionString.h"
#include "uLCABuilding.h"
#include "uLCAReport.h"
#include "uMaterialList.h"

using namespace lcareporttest;

namespace {

constexpr const char* kNullId = "{00000000-0000-0000-0000-000000000000}";

// The shipped library in a registry of its own, with the shipped reference data.
class AirLayerDocument : public ShippedData {
 protected:
  void SetUp() override {
    ShippedData::SetUp();
    registry = std::make_unique<TMaterialList>(dir.path() + "/", dir.path() + "/", nullptr, nullptr);
    ASSERT_GE(registry->AddMaterialsDB(testsupport::programDir() + "/MCT/VitrelGeneric.cel",
                                       matorgApplication, false, true, nullptr),
              0);
  }
  // The shipped "External wall, reinforced concrete with ventilated facade" as a wall element of 1 m²
  // filled by the construction (computed over studyPeriod years; 0: only filled).
  TLCAElement shippedWall(int studyPeriod);

  QTemporaryDir dir;
  std::unique_ptr<TMaterialList> registry;
};

TLCAElement AirLayerDocument::shippedWall(int studyPeriod) {
  const TConstructionMaterialDB* stored = nullptr;
  for (int d = 0; d < registry->MaterialsDBCount() && !stored; ++d) {
    const TMaterialsDB* db = registry->MaterialsDBFromIndex(d);
    for (int i = 0; db && i < db->Count() && !stored; ++i)
      if (auto* c = dynamic_cast<const TConstructionMaterialDB*>(db->GetMaterials(i));
          c && c->GetDisplayName("", "en") == "External wall, reinforced concrete with ventilated facade")
        stored = c;
  }
  EXPECT_NE(stored, nullptr);
  if (!stored) return {};
  TMatSections sections;
  EXPECT_TRUE(StrToMatSections(registry.get(), stored->construction()->Construction, sections));
  TConstruction construction(registry.get(), sections);
  TOrmaCalcOptions opts;
  opts.OwnerEnvType = evtp_wall;
  QString fillError;
  TLCAElement wall =
      construction.FillAndCalcLCA(opts, cnMinergieEco, options2023(), studyPeriod, wtNew, fillError);
  EXPECT_TRUE(fillError.isEmpty()) << fillError.toStdString();
  return wall;
}

}  // namespace

TEST_F(AirLayerDocument, ShippedVentilatedWallNamesItsAirLayerAndDrawsNoError) {
  const TLCAElement wall = shippedWall(0);
  ASSERT_EQ(wall.sections.size(), 1);

  QString xml, error;
  ASSERT_TRUE(
      BuildLCAElementReportXML(wall, 60, wtNew, cnMinergieEco, options2023(), TLCALang::French, xml, error))
      << error.toStdString();
  EXPECT_VALID_DOCUMENT(xml);

  pugi::xml_document doc;
  const pugi::xml_node materials = parse(doc, xml).child("sections").child("section").child("materials");
  ASSERT_EQ(XMLCountChildren(materials, "material"), 5);
  int index = 0;
  for (pugi::xml_node m = materials.first_child(); m; m = m.next_sibling(), ++index) {
    SCOPED_TRACE(attr(m, "nameGui").toStdString());
    const bool air = index == 3;  // plaster, concrete, rock wool, air layer, cladding
    EXPECT_EQ(attr(m, "noImpacts"), air ? "1" : "0");
    if (air) {
      // Names as data-src/matdb/materials.csv gives them (French: the program's language without a
      // translator); the label is the LCA dictionary's French text.
      EXPECT_EQ(attr(m, "nameGui"), QString::fromUtf8("Lame d'air verticale faiblement ventilée"));
      EXPECT_EQ(attr(m, "nameKBOB"),
                QString::fromUtf8("Lame d'air verticale faiblement ventilée (sans impacts)"));
      EXPECT_EQ(attr(m, "id"), kNullId);
      for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
        EXPECT_EQ(attr(m, ind(k) + "_kbob").toDouble(), 0) << ind(k).toStdString();
    } else {
      EXPECT_FALSE(attr(m, "nameKBOB").isEmpty());
      EXPECT_NE(attr(m, "id"), kNullId);
    }
    EXPECT_EQ(LCAReportLayerStyle(attr(m, "id"), attr(m, "noImpacts"), attr(m, "manufDataWarning"), true,
                                  attr(m, "lifespan")),
              TLCAReportLayerStyle::Plain);
  }
}

// The same layer in the construction models of a building document (the wall's element computed and set in
// a building of 250 m² over 60 years by hand).
TEST_F(AirLayerDocument, BuildingModelNamesTheAirLayerToo) {
  TLCAElement wall = shippedWall(60);
  ASSERT_EQ(wall.sections.size(), 1);
  wall.input.nb = 1;
  TLCABuilding b;
  b.input.lifeSpan = 60;
  b.input.catFloorArea[1] = 250;
  b.elements = {wall};
  QString xml, error;
  ASSERT_TRUE(BuildLCAReportXML(b, cnMinergieEco, options2023(), TLCALang::French, 0, xml, error))
      << error.toStdString();
  EXPECT_VALID_DOCUMENT(xml);
  pugi::xml_document doc;
  const pugi::xml_node section =
      parse(doc, xml).child("models").child("mod_envelope").child("model").child("section");
  ASSERT_EQ(XMLCountChildren(section, "material"), 5);
  pugi::xml_node air = section.first_child();
  for (int i = 0; i < 3; ++i) air = air.next_sibling();
  EXPECT_EQ(attr(air, "name"), QString::fromUtf8("Lame d'air verticale faiblement ventilée (sans impacts)"));
  EXPECT_EQ(attr(air, "noImpacts"), "1");
  EXPECT_EQ(attr(air, "manufDataWarning"), "0");
  EXPECT_EQ(attr(section.first_child(), "noImpacts"), "0");
  EXPECT_EQ(LCAReportLayerStyle(attr(air, "id"), attr(air, "noImpacts"), attr(air, "manufDataWarning"), true,
                                attr(air, "lifespan")),
            TLCAReportLayerStyle::Plain);
}

TEST(LCAReportLayerStyle, OnlyAMissingDataSetOrLifespanIsAnError) {
  const QString guid = QStringLiteral("{958BA083-03C8-4336-BFC5-0DB5B6BC1B43}");
  const struct {
    QString id, noImpacts, manufDataWarning;
    bool envelope;
    QString lifespan;
    TLCAReportLayerStyle style;
  } cases[] = {
      {guid, "0", "0", true, "60", TLCAReportLayerStyle::Plain},
      {kNullId, "0", "0", true, "60", TLCAReportLayerStyle::Error},  // missing data set
      {kNullId, "1", "0", true, "40", TLCAReportLayerStyle::Plain},  // air layer without data set
      {guid, "0", "0", true, "0", TLCAReportLayerStyle::Error},      // envelope layer without lifespan
      {guid, "0", "0", false, "0", TLCAReportLayerStyle::Plain},     // other elements may have none
      {guid, "0", "1", true, "60", TLCAReportLayerStyle::Warning},   // manufacturer or user data
      {guid, "0", "2", true, "60", TLCAReportLayerStyle::Plain},     // shown by the name's colour only
      {kNullId, "1", "0", true, "0", TLCAReportLayerStyle::Plain},   // its lifespan is left at 0
  };
  for (const auto& c : cases)
    EXPECT_EQ(LCAReportLayerStyle(c.id, c.noImpacts, c.manufDataWarning, c.envelope, c.lifespan), c.style)
        << c.id.toStdString() << " " << c.noImpacts.toStdString() << " " << c.manufDataWarning.toStdString()
        << " " << c.envelope << " " << c.lifespan.toStdString();
}
