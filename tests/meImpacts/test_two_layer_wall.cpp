// A two-layer exterior wall computed on the shipped KBOB 2022 data, checked phase by phase against a hand
// calculation from the published KBOB figures.
#include "uLCAMaterials.h"

#include "test_material_lca_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// KBOB 2009/1:2022 v4.0, per kg: production, disposal and total of one indicator.
struct TKbobFigure {
  double production, disposal, total;

  // The data of 2022 (from v3 on) scale production and disposal so that they add up to the published
  // total (the energy splits are published as rounded integers); a split of 0 puts the total on production.
  double manufacture() const {
    const double s = production + disposal;
    return s > 0 ? production * total / s : total;
  }
  double elimination() const {
    const double s = production + disposal;
    return s > 0 ? disposal * total / s : 0;
  }
};

struct TKbobMaterial {
  TKbobFigure ubp, nre, ced, gwp;  // UBP; primary energy non-renewable and total (kWh); GWP (kg CO2-eq)
};

// 02.001 Backstein (brick), uuid 958BA083-03C8-4336-BFC5-0DB5B6BC1B43.
const TKbobMaterial kBrick{{328, 42.5, 371}, {1, 0, 0.79}, {1, 0, 0.87}, {0.254, 0.0127, 0.266}};
// 10.008 Steinwolle (stone wool), uuid A3BBA042-97AF-4B5C-AF00-E049CEF1A557.
const TKbobMaterial kStoneWool{{1670, 116, 1790}, {4, 0, 4.5}, {5, 0, 5}, {1.13, 0.0592, 1.19}};

// Expected phases of one material of mass q (kg) replaced n times: manufacture q·m, replacement
// q·n·(m + e), elimination q·e, total the three (the norm counts no transport).
struct TExpected {
  double manufacture = 0, transport = 0, replacement = 0, elimination = 0, total = 0;
};
TExpected Expect(const TKbobFigure& f, double q, double n) {
  TExpected e;
  e.manufacture = q * f.manufacture();
  e.replacement = q * n * (f.manufacture() + f.elimination());
  e.elimination = q * f.elimination();
  e.total = e.manufacture + e.replacement + e.elimination;
  return e;
}
TExpected Sum(const TExpected& a, const TExpected& b) {
  return {a.manufacture + b.manufacture, a.transport + b.transport, a.replacement + b.replacement,
          a.elimination + b.elimination, a.total + b.total};
}

void ExpectPhases(const TLCAMatOutput& o, TIndPos p, const TExpected& e, const char* what) {
  const auto near = [](double actual, double expected) {
    return std::abs(actual - expected) <= 1e-9 * std::max(1.0, std::abs(expected));
  };
  EXPECT_EQ(o.returnCode, lca_ok) << what;
  EXPECT_PRED2(near, o.impManufacturing[p], e.manufacture) << what << " manufacture, position " << p;
  EXPECT_PRED2(near, o.impTransport[p], e.transport) << what << " transport, position " << p;
  EXPECT_PRED2(near, o.impReplacement[p], e.replacement) << what << " replacement, position " << p;
  EXPECT_PRED2(near, o.impElimination[p], e.elimination) << what << " elimination, position " << p;
  EXPECT_PRED2(near, o.impTotal[p], e.total) << what << " total, position " << p;
}

}  // namespace

TEST(TwoLayerWall, EveryPhaseMatchesTheHandCalculationFromKbobFigures) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);

  TLCACalcOptions options;
  options.calcVersion = verMECO2023;
  options.dataVersion = datKBOB2022v7;
  options.year = 60;

  // 10 m² of exterior wall: 15 cm bearing brick (900 kg/m³) inside, 20 cm stone wool (100 kg/m³) outside.
  TLCAElement wall;
  InitLCAElement(wall);
  wall.input.typ = LCAWall;
  wall.input.against = LCAagExt;
  wall.input.area = 10;
  TLCASection section;
  InitLCASection(section);
  section.input.areaPercent = 1;
  const auto layer = [](const char* guid, double thickness, double density, TLCATypeStructure st, int pos) {
    TLCAMaterial m;
    InitLCAMaterial(m);
    m.input.guid = QUuid(QString::fromLatin1(guid));
    m.input.thickness = thickness;
    m.input.density = density;
    m.input.structure = st;
    m.input.position = pos;
    m.input.renovated = true;  // new in the building
    return m;
  };
  section.materials = {layer("{958BA083-03C8-4336-BFC5-0DB5B6BC1B43}", 0.15, 900, structBearing, 0),
                       layer("{A3BBA042-97AF-4B5C-AF00-E049CEF1A557}", 0.20, 100, structNone, 1)};
  wall.sections = {section};

  const TLCAMatOutput result = CalcElementLCA(wall, 60, wtNew, options, cnMinergieEco);

  // Masses: 0.15 m × 10 m² × 900 kg/m³ = 1350 kg of brick, 0.20 × 10 × 100 = 200 kg of stone wool.
  // Lifespans over a 60-year study period: the bearing brick lasts the whole period (no replacement); the
  // insulation outside the structure lasts 40 years, counted as 60 / 40 − 1 = 0.5 replacements.
  const TLCAMaterial& brick = wall.sections[0].materials[0];
  const TLCAMaterial& wool = wall.sections[0].materials[1];
  EXPECT_DOUBLE_EQ(brick.info.massStart, 1350);
  EXPECT_DOUBLE_EQ(wool.info.massStart, 200);
  EXPECT_EQ(brick.info.lifeSpan, 60);
  EXPECT_EQ(wool.info.lifeSpan, 40);
  EXPECT_DOUBLE_EQ(brick.info.nbRepl, 0);
  EXPECT_DOUBLE_EQ(wool.info.nbRepl, 0.5);

  struct {
    const char* abr;
    TKbobFigure TKbobMaterial::*figure;
  } indicators[] = {{"UBP", &TKbobMaterial::ubp},
                    {"NRE", &TKbobMaterial::nre},
                    {"CED", &TKbobMaterial::ced},
                    {"GWP", &TKbobMaterial::gwp}};
  for (const auto& ind : indicators) {
    const TIndPos p = lcatest::PosOf(*lca, ind.abr);
    const TExpected b = Expect(kBrick.*ind.figure, 1350, 0);
    const TExpected w = Expect(kStoneWool.*ind.figure, 200, 0.5);
    SCOPED_TRACE(ind.abr);
    ExpectPhases(brick.output, p, b, "brick");
    ExpectPhases(wool.output, p, w, "stone wool");
    ExpectPhases(wall.sections[0].output, p, Sum(b, w), "section");
    ExpectPhases(result, p, Sum(b, w), "element");
  }
  EXPECT_EQ(wall.output, result);

  // A plain figure to read: the wall's greenhouse gas total,
  // 1350 × 0.266 + 200 × 1.5 × 1.19 = 359.1 + 357 = 716.1 kg CO2-eq.
  EXPECT_NEAR(result.impTotal[lcatest::PosOf(*lca, "GWP")], 716.1, 1e-9);
}
