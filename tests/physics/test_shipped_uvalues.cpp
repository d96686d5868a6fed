// U-values of the shipped library's constructions whose air layer is ventilated, from the stored
// construction as the program reads it, against a hand calculation after EN ISO 6946 written out here.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "TestPaths.h"
#include "uConstruction.h"
#include "uConstructionCalc.h"
#include "uConstructionString.h"
#include "uLambdaConstruction.h"
#include "uMaterialList.h"

namespace {

std::unique_ptr<TMaterialList> ShippedRegistry(const QTemporaryDir& dir) {
  auto registry = std::make_unique<TMaterialList>(dir.path() + "/", dir.path() + "/", nullptr, nullptr);
  EXPECT_GE(registry->AddMaterialsDB(testsupport::programDir() + "/MCT/VitrelGeneric.cel", matorgApplication,
                                     false, true, nullptr),
            0);
  return registry;
}

const TConstructionMaterialDB* ConstructionByEnglishName(const TMaterialList& registry, const QString& name) {
  for (int d = 0; d < registry.MaterialsDBCount(); ++d) {
    const TMaterialsDB* db = registry.MaterialsDBFromIndex(d);
    for (int i = 0; db && i < db->Count(); ++i)
      if (auto* c = dynamic_cast<const TConstructionMaterialDB*>(db->GetMaterials(i));
          c && c->GetDisplayName("", "en") == name)
        return c;
  }
  return nullptr;
}

}  // namespace

// "External wall, reinforced concrete with ventilated facade": gypsum plaster 10 mm (λ 0.57), reinforced
// concrete 200 mm (λ 2.3), rock wool 200 mm (λ 0.0405), a slightly ventilated vertical air layer 50 mm with
// the opening area A_v = 1000 mm² per m, softwood cladding 27 mm (λ 0.13), as data-src/matdb gives them.
TEST(ShippedUValues, SlightlyVentilatedWallInterpolatesByTheOpeningArea) {
  QTemporaryDir dir;
  auto registry = ShippedRegistry(dir);
  const auto* stored =
      ConstructionByEnglishName(*registry, "External wall, reinforced concrete with ventilated facade");
  ASSERT_NE(stored, nullptr);
  TMatSections sections;
  ASSERT_TRUE(StrToMatSections(registry.get(), stored->construction()->Construction, sections));
  ASSERT_EQ(sections.size(), 1u);
  const TMatLayers& layers = sections[0].layers;
  ASSERT_EQ(layers.size(), 5u);
  for (std::size_t i = 0; i < layers.size(); ++i)
    EXPECT_EQ(layers[i].AirOption, i == 3 ? airLow1000VentilExt : airStatic) << "layer " << i;

  // Surface resistances of a wall, horizontal heat flow: Rsi 0.13, Rse 0.04 m² K/W.
  const double rsi = 0.13, rse = 0.04;
  // Unventilated air layer, d = 50 mm: h_a = max(1.25, 0.025 / d) = 1.25; h_r = E · 4σ · T_m³ with
  // E = 1 / (1/0.9 + 1/0.9 − 1) (no emissivity given: 0.9 on both faces), 4σ = 2.268e-7, T_m = 283.15 K.
  const double e = 1 / (1 / 0.9 + 1 / 0.9 - 1);
  const double hr = e * 2.268e-7 * std::pow(283.15, 3);
  const double rAir = 1 / (1.25 + hr);  // ≈ 0.1831
  const double rInside = 0.010 / 0.57 + 0.200 / 2.3 + 0.200 / 0.0405;
  // Unventilated: every layer counts. Well ventilated: the layers from the cavity outwards do not count and
  // Rse = Rsi.
  const double rtUnventilated = rsi + rInside + rAir + 0.027 / 0.13 + rse;
  const double rtVentilated = rsi + rInside + rsi;
  // Slightly ventilated: R_T = (1500 − A_v)/1000 · R_T,u + (A_v − 500)/1000 · R_T,v.
  const double av = 1000;
  const double rt = (1500 - av) / 1000 * rtUnventilated + (av - 500) / 1000 * rtVentilated;
  EXPECT_NEAR(rtUnventilated, 5.6035, 1e-4);
  EXPECT_NEAR(rtVentilated, 5.3028, 1e-4);

  TConstruction construction(registry.get(), sections);
  TLambdaConstruction lc;
  construction.GetLambdaConstruction(uag_ext, evtp_wall, false, ormanorm_ISO, false, 0, 0, lc);
  ASSERT_TRUE(lc.UValid);
  EXPECT_NEAR(double(lc.U), 1 / rt, 1e-9);
  EXPECT_NEAR(double(lc.U), 0.18338, 1e-5);
}
