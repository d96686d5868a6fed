// Building LCA: quick estimates of new buildings, unheated zones and the Luxembourg method on the shipped
// reference data, the elements a norm skips, failing materials and their error text, and when target
// values and statuses are computed.

#include <gtest/gtest.h>

#include <QUuid>

#include "uLCAArith.h"
#include "uLCABuilding.h"
#include "uLuxembourg.h"

#include "test_material_lca_support.h"

namespace meImpacts_test_building_lca {

namespace {

constexpr const char* kBrick = "{958BA083-03C8-4336-BFC5-0DB5B6BC1B43}";
constexpr const char* kStoneWool = "{A3BBA042-97AF-4B5C-AF00-E049CEF1A557}";
constexpr const char* kUnknown = "{00000000-1111-2222-3333-444444444444}";

TLCACalcOptions options2023() {
  TLCACalcOptions o;
  o.calcVersion = verMECO2023;
  o.dataVersion = datKBOB2022v7;
  o.threshold = limMinergieEco;
  o.year = 60;
  return o;
}

TLCAMaterial layer(const QString& name, const char* guid, double thickness, double density) {
  TLCAMaterial m;
  InitLCAMaterial(m);
  m.input.name = name;
  m.input.guid = QUuid::fromString(QLatin1String(guid));
  m.input.thickness = thickness;
  m.input.density = density;
  m.input.structure = structBearing;
  m.input.renovated = true;
  return m;
}

TLCAElement element(const QString& name, TLCAElementType typ, int zone, QList<TLCAMaterial> materials = {}) {
  TLCAElement e;
  InitLCAElement(e);
  e.input.name = name;
  e.input.typ = typ;
  e.input.parentZoneCateg = zone;
  e.input.area = 10;
  if (!materials.isEmpty()) {
    TLCASection s;
    InitLCASection(s);
    s.input.areaPercent = 1;
    s.materials = materials;
    e.sections = {s};
  }
  return e;
}

TLCAPhasesOutput phasesOf(TdmLCA& lca, const char* guid, TLCAObjectType obj, double f, bool sumTotal) {
  TIMat m;
  EXPECT_TRUE(lca.GetInfos(QUuid::fromString(QLatin1String(guid)), obj, m, LCATransportNone)) << guid;
  TLCAPhasesOutput r;
  r.impManufacturing = ScaleImpacts(m.me_manuf, f);
  r.impElimination = ScaleImpacts(m.me_elim, f);
  r.impTotal = sumTotal ? AddImpacts(r.impManufacturing, r.impElimination) : ScaleImpacts(m.me_total, f);
  return r;
}

void expectPhasesNear(const TLCAPhasesOutput& actual, const TLCAPhasesOutput& expected) {
  for (TIndPos p = LCAIndPosFirst; p <= LCAIndPosLast; ++p) {
    EXPECT_NEAR(actual.impManufacturing[p], expected.impManufacturing[p],
                1e-9 * std::abs(expected.impTotal[p]));
    EXPECT_EQ(actual.impTransport[p], 0);
    EXPECT_EQ(actual.impReplacement[p], 0);
    EXPECT_NEAR(actual.impElimination[p], expected.impElimination[p], 1e-9 * std::abs(expected.impTotal[p]));
    EXPECT_NEAR(actual.impTotal[p], expected.impTotal[p], 1e-9 * std::abs(expected.impTotal[p]));
  }
}

}  // namespace

TEST(BuildingLCAQuick, NewInternalWallsAndFloors) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  TLCABuilding b;
  b.input.lifeSpan = 60;
  b.input.catFloorArea[1] = 1000;
  TLCACalcOptions o = options2023();
  o.quickParams.intWallAvgHeight = 2.6;
  o.quickParams.intWallDegree = degAvg;
  o.quickParams.intWallType = iwLeichtbau;
  o.quickParams.floorAreaAgainstNH = 100;
  o.quickParams.intFloorType = ifBetondecke;
  o.quickParams.intFloorThickness = ifT3;
  EXPECT_EQ(CalcQuickNewInternalWallsLCA(b, o), TLCAPhasesOutput{});  // no quick estimate asked
  o.useQuickCalc = true;
  // f = 60 years × 2.6 m × 1000 m² × 0.4 = 62400.
  expectPhasesNear(CalcQuickNewInternalWallsLCA(b, o),
                   phasesOf(*lca, "{D10643DB-10B7-48D9-9EDC-2F9F8FF59926}", LCAcomp, 62400, true));
  o.quickParams.intWallNoiseProtect = npHigh;
  expectPhasesNear(CalcQuickNewInternalWallsLCA(b, o),
                   phasesOf(*lca, "{A21E5BD7-7B06-4251-8B82-6D24553C16B5}", LCAcomp, 62400, true));
  // Floors: (1000 − 100) m² × 60 years.
  expectPhasesNear(CalcQuickNewInternalFloorsLCA(b, o),
                   phasesOf(*lca, "{66B184CE-51CC-4178-9D7F-36E81AC73454}", LCAcomp, 900 * 60, true));
  // A type and thickness without a data set gives nothing, and does not fail.
  o.quickParams.intFloorThickness = ifT1;
  EXPECT_EQ(CalcQuickNewInternalFloorsLCA(b, o), TLCAPhasesOutput{});
}

TEST(BuildingLCAQuick, ElementsOfUnheatedZones) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  TLCABuildingInput in;
  in.lifeSpan = 60;
  in.catFloorArea[0] = 400;
  TLCACalcOptions o = options2023();
  o.useQuickCalc = true;
  o.quickParams.nhFloorNb = 4;
  o.quickParams.intWallAvgHeight = 3;
  o.quickParams.ugFloorNb = 2;
  o.quickParams.ugFloorArea = 300;
  o.quickParams.floorAreaAgainstNH = 50;
  double wallArea = 0, floorArea = 0;
  const TLCAPhasesOutput all = CalcQuickZnhElementsLCA(in, wallArea, floorArea, o);
  // Walls: √(400 / 4) × 4 × 3 × 6 = 720 m²; floors: 300 / 2 − 50 + 400 = 500 m².
  EXPECT_DOUBLE_EQ(wallArea, 720);
  EXPECT_DOUBLE_EQ(floorArea, 500);
  const TLCAPhasesOutput walls =
      phasesOf(*lca, "{C89CD809-A771-4007-90BB-303A605473D7}", LCAcomp, 60 * 720, false);
  const TLCAPhasesOutput floors =
      phasesOf(*lca, "{20AFE5C4-B2DC-4063-9AF4-EEEDFD9C3603}", LCAcomp, 60 * 500, false);
  expectPhasesNear(all, AddPhasesOutputs(walls, floors));
  // Later versions estimate unheated zones of new buildings only; without the quick estimate nothing.
  in.workType = wtRenov;
  EXPECT_EQ(CalcQuickZnhElementsLCA(in, wallArea, floorArea, o), TLCAPhasesOutput{});
  in.workType = wtNew;
  o.useQuickCalc = false;
  EXPECT_EQ(CalcQuickZnhElementsLCA(in, wallArea, floorArea, o), TLCAPhasesOutput{});
}

TEST(BuildingLCAQuick, UnheatedFloorOf2011IsAMaterialSpreadOverTheLifespanInRenovations) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2011, verMECO2011);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  TLCABuildingInput in;
  in.lifeSpan = 60;
  in.catFloorArea[0] = 400;
  TLCACalcOptions o;
  o.calcVersion = verMECO2011;
  o.dataVersion = datKBOB2011;
  o.useQuickCalc = true;
  TIMat m;
  ASSERT_TRUE(lca->GetInfos(QUuid::fromString(QLatin1String("{95281C17-4FFF-4040-8E0B-8DD75B0B1820}")),
                            LCAmat, m, LCATransportNone));
  const double f = m.densityDef * 0.34 * 400;
  ASSERT_GT(f, 0);
  double area = 0;
  const TLCAPhasesOutput fresh = CalcQuickZnhFloorsLCA(in, area, o);
  EXPECT_DOUBLE_EQ(area, 400);
  expectPhasesNear(fresh, phasesOf(*lca, "{95281C17-4FFF-4040-8E0B-8DD75B0B1820}", LCAmat, f, false));
  in.workType = wtRenov;
  expectPhasesNear(CalcQuickZnhFloorsLCA(in, area, o), DividePhasesOutput(fresh, 60));
}

TEST(BuildingLCAQuick, LuxembourgInternalWallsAndFloors) {
  TdmLCA* lca = lcatest::ShippedModule(cnLux, datLux2016, verMECO2021);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  TLCALuxOpts lux;
  lux.intWall = LuxMurIntBlocBetonEnduitPlatre;
  lux.avgFloorHeight = 2.5;  // 2.5 m × 160 m² × 0.25 = 100 m² of walls
  EXPECT_EQ(CalcLuxInternalWallsLCA(lux, 160), TLCAPhasesOutput{});
  lux.autoIntWall = true;
  const TLCAPhasesOutput walls = CalcLuxInternalWallsLCA(lux, 160);
  const TIndPos ienv = lcatest::PosOf(*lca, "Ienv"), iprim = lcatest::PosOf(*lca, "Iprim"),
                ieco = lcatest::PosOf(*lca, "Ieco"), ieco12 = lcatest::PosOf(*lca, "Ieco12");
  EXPECT_NEAR(walls.impManufacturing[ienv], 430, 1e-9);
  EXPECT_NEAR(walls.impManufacturing[iprim], 7100, 1e-9);
  EXPECT_NEAR(walls.impManufacturing[ieco], 5700, 1e-9);
  EXPECT_EQ(walls.impManufacturing[ieco12], 0);
  EXPECT_EQ(walls.impTotal, walls.impManufacturing);
  EXPECT_EQ(walls.impElimination, TLCAImpacts{});
  // Floors: the last type (6.9 / 335) over 200 m² ÷ 4 floors × 3 = 150 m².
  lux.autoIntFloor = true;
  lux.nbFloors = 4;
  lux.intFloor = luxDalleIntBetonCouleSurPlaceIsolationAcoustiqueChapeGranulesBetonCellulaire;
  const TLCAPhasesOutput floors = CalcLuxInternalFloorsLCA(lux, 200);
  EXPECT_NEAR(floors.impManufacturing[ienv], 150 * 6.9, 1e-9);
  EXPECT_NEAR(floors.impManufacturing[ieco], 150 * (335 + 69) * 0.5, 1e-9);
}

// Which elements a norm computes: a skipped element keeps the output it had.
TEST(BuildingLCAElements, NormsSkipReplacedAndUnheatedElements) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  struct Case {
    TLCANorm norm;
    TLCAWorkType work;
    bool quick, luxWalls;
    bool computed[4];  // external wall, internal wall, internal floor, wall of an unheated zone
  };
  const Case cases[] = {
      {cnMinergieEco, wtRenov, true, false, {true, false, false, false}},
      {cnMinergieEco, wtNew, false, false, {true, true, true, true}},
      {cnFreeCh, wtRenov, true, false, {true, true, true, true}},  // no quick estimate under this norm
      {cnLux, wtNew, true, true, {true, false, true, false}},
      {cnLux, wtNew, true, false, {true, true, true, false}},
  };
  for (const Case& c : cases) {
    TLCABuilding b;
    b.input.workType = c.work;
    b.input.catFloorArea[1] = 500;
    b.input.catFloorAreaE[1][c.work == wtNew ? 0 : 1] = 500;
    b.elements = {element("ext", LCAWall, 1), element("int", LCAIntWall, 1), element("slab", LCAIntFloor, 1),
                  element("znh", LCAWall, 0)};
    for (TLCAElement& e : b.elements) e.output.impTotal[1] = -1;  // marks an element left alone
    TLCACalcOptions o = options2023();
    o.useQuickCalc = c.quick;
    o.quickParams.intWallAvgHeight = 2.6;
    o.LuxOpts.autoIntWall = c.luxWalls;
    o.LuxOpts.avgFloorHeight = 2.5;
    TLCATabLineReturn failures;
    EXPECT_TRUE(CalcElementsLCA(b, c.norm, o, failures));
    SCOPED_TRACE(testing::Message() << "norm " << int(c.norm) << " quick " << c.quick << " lux "
                                    << c.luxWalls);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.elements[i].output.impTotal[1] != -1, c.computed[i]) << i;
    if (c.norm == cnMinergieEco && c.quick) {
      EXPECT_NE(b.output.impQuickInternalWalls.impTotal, TLCAImpacts{});  // the renovation estimate
    }
    EXPECT_EQ(b.input.lifeSpan, NormSettings[c.norm].studyPeriod);
  }
}

// A catalogue element is skipped as any element of its type: an internal wall or floor of the catalogue is
// replaced by the quick estimate and by Luxembourg's automatic internal walls and floors, which stand for all
// of the building's; a catalogue window and an element of the catalogue type count always.
TEST(BuildingLCAElements, CatalogueElementsAreSkippedAsTheirType) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  const auto catalogue = [](const char* name, TLCAElementType typ) {
    TLCAElement e = element(name, typ, 1);
    e.input.catalogue = typ != LCABTK;
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
      e.input.impactsBTK.impManufacturing[k] = e.input.impactsBTK.impTotal[k] = 100 * k;
    return e;
  };
  struct Case {
    TLCANorm norm;
    bool quick, luxAuto;
    bool counted[4];  // internal wall, internal floor, window, element of the catalogue type
  };
  const Case cases[] = {{cnMinergieEco, true, false, {false, false, true, true}},
                        {cnMinergieEco, false, false, {true, true, true, true}},
                        {cnLux, true, true, {false, false, true, true}},
                        {cnLux, true, false, {true, true, true, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "norm " << int(c.norm) << " quick " << c.quick << " lux "
                                    << c.luxAuto);
    TLCABuilding b;
    b.input.workType = wtNew;
    b.input.catFloorArea[1] = b.input.catFloorAreaE[1][0] = 500;
    b.elements = {catalogue("Paroi", LCAIntWall), catalogue("Dalle", LCAIntFloor),
                  catalogue("Fenêtre", LCAWindow), catalogue("Composant", LCABTK)};
    TLCACalcOptions o = options2023();
    o.useQuickCalc = c.quick;
    o.quickParams.intWallAvgHeight = 2.6;
    o.LuxOpts.autoIntWall = o.LuxOpts.autoIntFloor = c.luxAuto;
    o.LuxOpts.avgFloorHeight = 2.5;
    o.year = NormSettings[c.norm].studyPeriod;  // the figures as they are
    TLCATabLineReturn failures;
    EXPECT_TRUE(CalcElementsLCA(b, c.norm, o, failures));
    double counted = 0;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(b.elements[i].output.impTotal[1] == 100, c.counted[i]) << i;
      if (c.counted[i]) counted += 100;
    }
    EXPECT_DOUBLE_EQ(b.output.impPhases.impTotal[1], counted);
  }
}

// A catalogue element counts over the years as a layer that lasts the study period does (the default
// lifespan of a component's layers; the bearing brick of a wall has it too): year by year its total is the
// same share of its whole-life total as the brick's, under each replacement rule (fractional: the share
// y / 60; rounded and rounded up: the whole from the first year); over the study period it is the figures
// it carries, phase by phase.
TEST(BuildingLCAElements, CatalogueElementCountsOverTheYearsAsALayerOfTheStudyPeriod) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  TLCAElement window = element("Fenêtre du catalogue", LCAWindow, 1);
  window.input.catalogue = true;
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
    window.input.impactsBTK.impManufacturing[k] = 1000 * k;
    window.input.impactsBTK.impElimination[k] = 100 * k;
    window.input.impactsBTK.impTotal[k] = 1100 * k;
  }
  const struct {
    TLCANorm norm;
    TLCANbReplType replacements;
    bool share;                                 // the years count their share of the whole life
  } cases[] = {{cnMinergieEco, nrRound, true},  // the norm's fractional rule, whatever the options say
               {cnFreeCh, nrFrac, true},
               {cnFreeCh, nrRound, false},
               {cnFreeCh, nrRoundSup, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "norm " << int(c.norm) << " rule " << int(c.replacements));
    TLCABuilding b;
    b.input.lifeSpan = 60;
    b.input.catFloorArea[1] = 100;
    b.elements = {element("Mur", LCAWall, 1, {layer("Brique", kBrick, 0.2, 1100)}), window};
    TLCACalcOptions o = options2023();
    o.nbReplType = c.replacements;
    TLCATabLineReturn failures;
    ASSERT_TRUE(CalcElementsLCA(b, c.norm, o, failures));
    ASSERT_EQ(b.input.lifeSpan, 60);
    const TLCAMatOutput wholeWall = b.elements[0].output, wholeWindow = b.elements[1].output;
    const TLCAPhasesOutput& given = window.input.impactsBTK;
    EXPECT_EQ(wholeWindow.impManufacturing, given.impManufacturing);
    EXPECT_EQ(wholeWindow.impReplacement, given.impReplacement);
    EXPECT_EQ(wholeWindow.impElimination, given.impElimination);
    EXPECT_EQ(wholeWindow.impTotal, given.impTotal);
    for (const int year : {1, 10, 30, 59}) {
      SCOPED_TRACE(year);
      o.year = year;
      ASSERT_TRUE(CalcElementsLCA(b, c.norm, o, failures));
      const double expected = c.share ? year / 60.0 : 1;
      for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
        ASSERT_GT(wholeWall.impTotal[k], 0);
        const double wall = b.elements[0].output.impTotal[k] / wholeWall.impTotal[k];
        const double catalogue = b.elements[1].output.impTotal[k] / wholeWindow.impTotal[k];
        EXPECT_NEAR(wall, expected, 1e-12) << k;
        EXPECT_NEAR(catalogue, expected, 1e-12) << k;
        // Manufacture and elimination of the first piece; the replacements make up the rest.
        EXPECT_EQ(b.elements[1].output.impManufacturing[k], given.impManufacturing[k]);
        EXPECT_NEAR(b.elements[1].output.impManufacturing[k] + b.elements[1].output.impReplacement[k] +
                        b.elements[1].output.impElimination[k],
                    b.elements[1].output.impTotal[k], 1e-9 * given.impTotal[k]);
      }
      // The phases of the building add the window's.
      EXPECT_NEAR(b.output.impPhases.impTotal[1],
                  b.elements[0].output.impTotal[1] + b.elements[1].output.impTotal[1],
                  1e-9 * b.output.impPhases.impTotal[1]);
    }
  }
}

TEST(BuildingLCA, EmptyBuildingAndFailingMaterial) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  TLCACalcOptions o = options2023();
  TLCABuilding b;
  b.input.catFloorArea[1] = 600;
  b.input.catFloorAreaE[1][0] = 600;
  QString error = "old";
  EXPECT_TRUE(CalcBuildingLCA(b, cnMinergieEco, o, error));
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(b.output.impPhases, TLCAPhasesOutput{});
  EXPECT_EQ(b.output.impElements, TLCAElemsOutput{});
  EXPECT_EQ(b.input.lifeSpan, 60);
  const TIndPos nre = lcatest::PosOf(*lca, "NRE");
  // 600 m² of housing in all: a small building (at most 1000 m² under verMECO2023).
  EXPECT_EQ(b.output.limits[nre].mat, (TLCALimit{28, 37}));
  EXPECT_EQ(b.output.status[nre].mat, LCAgreen);

  // One material of the second element is unknown: the building fails, names it, keeps the good element
  // and the failed element's partial sums, computes the limits but leaves the statuses red.
  b.elements = {element("Mur sud", LCAWall, 1, {layer("Brique", kBrick, 0.15, 900)}),
                element("Mur nord", LCAWall, 1,
                        {layer("Laine", kStoneWool, 0.2, 100), layer("Inconnu", kUnknown, 0.1, 500)})};
  EXPECT_FALSE(CalcBuildingLCA(b, cnMinergieEco, o, error));
  EXPECT_EQ(error, QString::fromUtf8(
                       "Erreur de calcul dans \"Mur nord\", section \"1\", mat\u00e9riau \"Inconnu\""));
  EXPECT_EQ(b.output.lcaError, error);
  EXPECT_EQ(b.elements[1].output.returnCode, lca_matNotExists);
  EXPECT_NEAR(b.output.impPhases.impTotal[nre],
              b.elements[0].output.impTotal[nre] + b.elements[1].output.impTotal[nre], 1e-9);
  EXPECT_GT(b.elements[1].output.impTotal[nre], 0);  // the stone wool before the unknown material
  EXPECT_EQ(b.output.limits[nre].mat, (TLCALimit{28, 37}));
  for (TIndPos p = LCAIndPosFirst; p <= LCAIndPosLast; ++p)
    EXPECT_EQ(b.output.status[p], (TLCAIndStatus{LCAred, LCAred, LCAred}));
}

// What a layer is decides how it is told: a layer linked to no data set at all (a placeholder material of an
// imported model, a library material without LCA data) is left out of the computation as not linked, which
// is no error: the building computes, its error text stays empty, the element counts its other layers and
// the layer carries lca_matNotLinked (the project names it, see TOrmaProject::LCAMessages). A layer linked
// to a data set the reference data does not hold is a calculation error, told as such beside it.
TEST(BuildingLCA, LayerLinkedToNoDataSetIsLeftOutNotAnError) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  const TLCACalcOptions o = options2023();
  const TIndPos nre = lcatest::PosOf(*lca, "NRE");
  TLCABuilding brickOnly;
  brickOnly.input.catFloorArea[1] = 600;
  brickOnly.input.catFloorAreaE[1][0] = 600;
  brickOnly.elements = {element("Mur est", LCAWall, 1, {layer("Brique", kBrick, 0.15, 900)})};
  QString error;
  ASSERT_TRUE(CalcBuildingLCA(brickOnly, cnMinergieEco, o, error));

  TLCABuilding b = brickOnly;
  b.elements = {element("Mur est", LCAWall, 1,
                        {layer("Brique", kBrick, 0.15, 900), layer("Unobtainium", "", 0.16, 30)})};
  error = "old";
  EXPECT_TRUE(CalcBuildingLCA(b, cnMinergieEco, o, error));
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_TRUE(b.output.lcaError.isEmpty());
  EXPECT_EQ(b.elements[0].output.returnCode, lca_ok);
  EXPECT_EQ(b.elements[0].sections[0].materials[1].output.returnCode, lca_matNotLinked);
  EXPECT_EQ(b.elements[0].sections[0].materials[1].output.impTotal, TLCAImpacts{});
  EXPECT_GT(b.elements[0].output.impTotal[nre], 0);
  EXPECT_DOUBLE_EQ(b.elements[0].output.impTotal[nre], brickOnly.elements[0].output.impTotal[nre]);
  EXPECT_EQ(b.output.status[nre], brickOnly.output.status[nre]);

  // Beside a layer of a data set the reference data lacks: that one alone is the error.
  b.elements.append(element("Mur nord", LCAWall, 1, {layer("Inconnu", kUnknown, 0.1, 500)}));
  EXPECT_FALSE(CalcBuildingLCA(b, cnMinergieEco, o, error));
  EXPECT_EQ(error, QString::fromUtf8(
                       "Erreur de calcul dans \"Mur nord\", section \"1\", mat\u00e9riau \"Inconnu\""));
  EXPECT_EQ(b.elements[0].output.returnCode, lca_ok);
}

TEST(BuildingLCA, WhenTargetValuesAndStatusesAreComputed) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  const TIndPos nre = lcatest::PosOf(*lca, "NRE");
  TLCACalcOptions o = options2023();
  QString error;

  // Mixed work: no target values; the statuses against zero limits are green.
  TLCABuilding mixed;
  mixed.input.workType = wtMixed;
  mixed.input.catFloorArea[1] = 600;
  mixed.input.catFloorAreaE[1] = {300, 300};
  mixed.elements = {element("Mur", LCAWall, 1, {layer("Brique", kBrick, 0.15, 900)})};
  EXPECT_TRUE(CalcBuildingLCA(mixed, cnMinergieEco, o, error));
  EXPECT_EQ(mixed.output.limits, TLCALimits{});
  EXPECT_EQ(mixed.output.limitMinergie, 0);
  EXPECT_EQ(mixed.output.status[nre], (TLCAIndStatus{LCAgreen, LCAgreen, LCAgreen}));

  // No reference area: neither limits nor statuses.
  TLCABuilding empty = mixed;
  empty.input.workType = wtNew;
  empty.input.catFloorArea = {};
  empty.input.catFloorAreaE = {};
  EXPECT_TRUE(CalcBuildingLCA(empty, cnMinergieEco, o, error));
  EXPECT_EQ(empty.output.limits, TLCALimits{});
  EXPECT_EQ(empty.output.status[nre], (TLCAIndStatus{LCAred, LCAred, LCAred}));

  // A norm without target values leaves the reset output.
  TLCABuilding free = mixed;
  free.input.lifeSpan = 50;
  EXPECT_TRUE(CalcBuildingLCA(free, cnFreeCh, o, error));
  EXPECT_EQ(free.input.lifeSpan, 50);  // this norm keeps the building's own lifespan
  EXPECT_EQ(free.output.limits, TLCALimits{});
  EXPECT_EQ(free.output.status[nre], (TLCAIndStatus{LCAred, LCAred, LCAred}));
  EXPECT_GT(free.output.impTotal[nre], 0);
}

}  // namespace meImpacts_test_building_lca
