// An air layer without an LCA data set in the results documents: a valid layer that carries no impacts,
// named by its material with a label that says so, never drawn as a missing data set. Shown on the shipped
// library's ventilated concrete wall.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "lca_report_support.h"
#include "uConstruction.h"
#include "uConstructionString.h"
#include "uLCAReport.h"
#include "uMaterialList.h"

using namespace lcareporttest;

namespace {

constexpr const char* kNullId = "{00000000-0000-0000-0000-000000000000}";

class AirLayerDocument : public ShippedData {};

}  // namespace

TEST_F(AirLayerDocument, ShippedVentilatedWallNamesItsAirLayerAndDrawsNoError) {
  QTemporaryDir dir;
  TMaterialList registry(dir.path() + "/", dir.path() + "/", nullptr, nullptr);
  ASSERT_GE(registry.AddMaterialsDB(testsupport::programDir() + "/MCT/VitrelGeneric.cel", matorgApplication,
                                    false, true, nullptr),
            0);
  const TConstructionMaterialDB* stored = nullptr;
  for (int d = 0; d < registry.MaterialsDBCount() && !stored; ++d) {
    const TMaterialsDB* db = registry.MaterialsDBFromIndex(d);
    for (int i = 0; db && i < db->Count() && !stored; ++i)
      if (auto* c = dynamic_cast<const TConstructionMaterialDB*>(db->GetMaterials(i));
          c && c->GetDisplayName("", "en") == "External wall, reinforced concrete with ventilated facade")
        stored = c;
  }
  ASSERT_NE(stored, nullptr);
  TMatSections sections;
  ASSERT_TRUE(StrToMatSections(&registry, stored->construction()->Construction, sections));
  TConstruction construction(&registry, sections);
  TOrmaCalcOptions opts;
  opts.OwnerEnvType = evtp_wall;
  QString fillError;
  TLCAElement wall = construction.FillAndCalcLCA(opts, cnMinergieEco, options2023(), 0, wtNew, fillError);
  EXPECT_TRUE(fillError.isEmpty()) << fillError.toStdString();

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
