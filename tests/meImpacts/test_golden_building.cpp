// Golden buildings on the shipped reference data: a new housing building under Minergie-ECO with the
// current KBOB data and the quick estimates, and a renovated housing building under SIA 2040. The phase
// results per m² and year are frozen figures of these data (a change in them needs a reason); the target
// values are worked out by hand from the target tables.

#include <gtest/gtest.h>

#include <QUuid>

#include <cmath>

#include "uLCAArith.h"
#include "uLCABuilding.h"

#include "test_material_lca_support.h"

namespace meImpacts_test_golden_building {

namespace {

constexpr const char* kBrick = "{958BA083-03C8-4336-BFC5-0DB5B6BC1B43}";
constexpr const char* kStoneWool = "{A3BBA042-97AF-4B5C-AF00-E049CEF1A557}";
constexpr const char* kConcrete = "{E13EE05E-FD34-4FB5-A178-0FC4164A96F2}";
constexpr const char* kCementScreed = "{B0F22D3F-709D-408F-9ACA-1533FA4C7F45}";
constexpr const char* kTripleGlazing = "{43101D99-1D7B-4082-B62D-BF509227B57E}";
constexpr const char* kWoodFrame = "{E65D5066-3C25-440A-A67B-44AACF067AD5}";
constexpr const char* kElectricityCH = "{1A97BFB4-83B0-594C-9CE9-55AEDB8BA053}";
constexpr const char* kNaturalGas = "{FA26C5F7-643D-5F00-9F9D-274E4D2B6D46}";
constexpr const char* kExcavator = "{99999999-9999-9999-9999-999999999999}";

TLCAMaterial layer(const char* name, const char* guid, double thickness, double density, TLCATypeStructure st,
                   bool renovated = true) {
  TLCAMaterial m;
  InitLCAMaterial(m);
  m.input.name = QString::fromUtf8(name);
  m.input.guid = QUuid::fromString(QLatin1String(guid));
  m.input.thickness = thickness;
  m.input.density = density;
  m.input.structure = st;
  m.input.renovated = renovated;
  return m;
}

TLCASection section(double share, QList<TLCAMaterial> materials) {
  TLCASection s;
  InitLCASection(s);
  s.input.areaPercent = share;
  for (int i = 0; i < materials.size(); ++i) materials[i].input.position = i;
  s.materials = materials;
  return s;
}

TLCAElement element(const char* name, TLCAElementType typ, TLCAAgainst against, int nb, double area,
                    QList<TLCASection> sections, int zone = 1, bool renoZone = false) {
  TLCAElement e;
  InitLCAElement(e);
  e.input.name = QString::fromUtf8(name);
  e.input.typ = typ;
  e.input.against = against;
  e.input.nb = nb;
  e.input.area = area;
  e.input.parentZoneCateg = zone;
  e.input.isRenoZone = renoZone;
  e.sections = sections;
  return e;
}

TLCAEnergy energyUse(double kWhPerM2Year, const char* carrier, double efficiency) {
  TLCAEnergy e;
  InitLCAEnergy(e);
  e.consumption = kWhPerM2Year;
  e.unity = enKwh_ym2;
  TLCAEnergyVector v;
  v.input.guid = QUuid::fromString(QLatin1String(carrier));
  v.input.efficiency = efficiency;
  v.input.cover = 1;
  v.input.renovated = true;
  e.vectors = {v};
  return e;
}

// The phases and totals of a building result per m² and year, at one indicator position.
struct TPerM2Year {
  double manufacture, transport, replacement, elimination, elements;  // the elements' phases and total
  double quickWalls, quickFloors, quickZnh, systems, prepWorks, energy, total;
};

TPerM2Year perM2Year(const TLCAOutput& o, TIndPos p, double x) {
  return {o.impPhases.impManufacturing[p] / x,
          o.impPhases.impTransport[p] / x,
          o.impPhases.impReplacement[p] / x,
          o.impPhases.impElimination[p] / x,
          o.impPhases.impTotal[p] / x,
          o.impQuickInternalWalls.impTotal[p] / x,
          o.impQuickInternalFloors.impTotal[p] / x,
          o.impQuickZnhElements.impTotal[p] / x,
          o.impEquipment.impTotal[p] / x,
          o.impPrepWork.impTotal[p] / x,
          o.impEnergy.impTotal[p] / x,
          o.impTotal[p] / x};
}

void expectPerM2Year(const TPerM2Year& a, const TPerM2Year& e, const char* what) {
  SCOPED_TRACE(what);
  // The figures are kept to nine significant digits.
  const auto near = [](double actual, double expected) {
    return std::abs(actual - expected) <= 1e-8 * std::abs(expected) + 1e-12;
  };
  EXPECT_PRED2(near, a.manufacture, e.manufacture) << "manufacture";
  EXPECT_PRED2(near, a.transport, e.transport) << "transport";
  EXPECT_PRED2(near, a.replacement, e.replacement) << "replacement";
  EXPECT_PRED2(near, a.elimination, e.elimination) << "elimination";
  EXPECT_PRED2(near, a.elements, e.elements) << "elements";
  EXPECT_PRED2(near, a.quickWalls, e.quickWalls) << "quick internal walls";
  EXPECT_PRED2(near, a.quickFloors, e.quickFloors) << "quick internal floors";
  EXPECT_PRED2(near, a.quickZnh, e.quickZnh) << "quick unheated zones";
  EXPECT_PRED2(near, a.systems, e.systems) << "technical systems";
  EXPECT_PRED2(near, a.prepWorks, e.prepWorks) << "preparatory works";
  EXPECT_PRED2(near, a.energy, e.energy) << "energy";
  EXPECT_PRED2(near, a.total, e.total) << "total";
}

}  // namespace

// 800 m² of new housing over 200 m² of unheated basement: façades, roof, ground slab and windows entered as
// elements; internal walls, internal floors, the unheated zone and the technical systems (with 10 kWp of
// photovoltaics and a borehole) by the quick estimate; heating and hot water by a heat pump (not counted by
// Minergie-ECO); the excavation of one basement floor.
TEST(GoldenBuilding, NewHousingUnderMinergieEcoWithCurrentKbobData) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);

  TLCABuilding b;
  b.input.workType = wtNew;
  b.input.catFloorArea[1] = 800;
  b.input.catFloorAreaE[1][0] = 800;
  b.input.catFloorArea[0] = 200;
  b.input.excavMode = 0;
  b.input.lengthExc = 20;
  b.input.widthExc = 10;
  b.input.heightExc = 3;
  b.input.excavMachine = QString::fromLatin1(kExcavator);
  b.elements = {
      element("Façades", LCAWall, LCAagExt, 4, 120,
              {section(1, {layer("Brique", kBrick, 0.175, 900, structBearing),
                           layer("Laine de roche", kStoneWool, 0.20, 100, structNone)})}),
      element("Toiture", LCARoof, LCAagExt, 1, 200,
              {section(1, {layer("Béton", kConcrete, 0.25, 2400, structBearing),
                           layer("Laine de roche", kStoneWool, 0.24, 100, structNone)})}),
      element("Dalle sur terrain", LCAFloor, LCAagGrd, 1, 200,
              {section(1, {layer("Chape", kCementScreed, 0.085, 2000, structNone),
                           layer("Béton", kConcrete, 0.30, 2400, structBearing)})}),
      element("Fenêtres", LCAWindow, LCAagExt, 20, 2,
              {section(0.75, {layer("Vitrage", kTripleGlazing, 0.036, 0, structNone)}),
               section(0.25, {layer("Cadre", kWoodFrame, 0.08, 0, structNone)})}),
      // Left to the quick estimate:
      element("Cloisons", LCAIntWall, LCAagInt, 1, 300,
              {section(1, {layer("Brique", kBrick, 0.10, 900, structNone)})}),
      element("Mur de cave", LCAWall, LCAagGrd, 1, 100,
              {section(1, {layer("Béton", kConcrete, 0.25, 2400, structBearing)})}, 0),
  };
  b.energies.heating = energyUse(25, kElectricityCH, 3.5);
  b.energies.dhw = energyUse(12, kElectricityCH, 2.8);

  TLCACalcOptions o;
  o.calcVersion = verMECO2023;
  o.dataVersion = datKBOB2022v7;
  o.threshold = limMinergieEco;
  o.smallBuilding = small500;
  o.year = 60;
  o.useQuickCalc = true;
  TQuickParams& q = o.quickParams;
  q.intWallType = iwMassivbau;
  q.intWallDegree = degAvg;
  q.intWallAvgHeight = 2.7;
  q.intFloorType = ifBetondecke;
  q.intFloorThickness = ifT4;
  q.floorAreaAgainstNH = 200;
  q.nhFloorNb = 3;
  q.ugFloorNb = 1;
  q.ugFloorArea = 250;
  q.pvPower = 10;
  q.useBHE = true;

  QString error;
  ASSERT_TRUE(CalcBuildingLCA(b, cnMinergieEco, o, error)) << error.toStdString();
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(b.input.lifeSpan, 60);
  const double x = 60 * 800.0;
  const TIndPos nre = lcatest::PosOf(*lca, "NRE"), gwp = lcatest::PosOf(*lca, "GWP");

  // The quick estimate replaced the internal wall and the basement wall; every part was computed.
  EXPECT_EQ(b.elements[4].output, TLCAMatOutput{});
  EXPECT_EQ(b.elements[5].output, TLCAMatOutput{});
  for (int i = 0; i < 4; ++i) EXPECT_GT(b.elements[i].output.impTotal[nre], 0) << i;
  EXPECT_EQ(b.output.impEnergy, TLCAEnergyOutput{});  // operation is not part of this norm's result
  EXPECT_GT(b.output.impEquipment.impPV[nre], 0);
  EXPECT_GT(b.output.impPrepWork.impExcavation[nre], 0);

  // Per m² and year (NRE in kWh, GWP in kg CO2-eq): the elements' phases and total, the quick internal
  // walls, floors and unheated zone, the systems, the excavation, the energy and the building total.
  expectPerM2Year(perM2Year(b.output, nre, x),
                  {3.95258333, 0, 1.29875, 0.00291666667, 5.25425, 1.2096, 1.1925, 0.811845589, 3.27261905,
                   0.211961404, 0, 11.952776},
                  "NRE per m² and year");
  expectPerM2Year(perM2Year(b.output, gwp, x),
                  {1.35274167, 0, 0.3794375, 0.12014583, 1.852325, 0.486, 0.51, 0.345283669, 0.869404762,
                   0.0610065732, 0, 4.12402},
                  "GWP per m² and year");
  // The quick internal walls by hand: 2.7 m × 0.4 of the 800 m² over 60 years, per 800 m² and 60 years.
  const TLCAPhasesOutput wall = lca->GetImpacts("{871C4A29-EDA7-49C2-9995-CDD481C1777C}", LCAcomp);
  EXPECT_NEAR(b.output.impQuickInternalWalls.impTotal[nre] / x, 2.7 * 0.4 * wall.impTotal[nre], 1e-12);

  // Targets (version 7): housing 800 m² (not small under small500) and the basement 200 m², with 10 kWp
  // of photovoltaics at 5 m²/kWp and the borehole bonus.
  const TLCAIndLimit& n = b.output.limits[nre];
  const TLCAIndLimit& g = b.output.limits[gwp];
  EXPECT_NEAR(n.mat.L1, (800 * 28 + 200 * 8.3 + 50 * 25.5) / 800 + 1.4, 1e-9);
  EXPECT_NEAR(n.mat.L2, (800 * 35 + 200 * 13.3 + 50 * 25.5) / 800 + 1.4, 1e-9);
  EXPECT_NEAR(g.mat.L1, (800 * 8 + 200 * 2.8 + 50 * 7.1) / 800 + 0.3, 1e-9);
  EXPECT_NEAR(g.mat.L2, (800 * 10 + 200 * 4.5 + 50 * 7.1) / 800 + 0.3, 1e-9);
  EXPECT_NEAR(b.output.limitMinergie, (800 * 12.4 + 200 * 5.5 + 50 * 7.1) / 800 + 0.3, 1e-9);
  EXPECT_EQ(n.expl, TLCALimit{});
  // 11.95 kWh and 4.12 kg per m² and year are within the targets; no operation targets.
  EXPECT_EQ(b.output.status[nre], (TLCAIndStatus{LCAgreen, LCAgreen, LCAgreen}));
  EXPECT_EQ(b.output.status[gwp], (TLCAIndStatus{LCAgreen, LCAgreen, LCAgreen}));

  // A second calculation of the refilled project gives the same result.
  TLCABuilding again = b;
  again.input.prepworks.clear();
  ASSERT_TRUE(CalcBuildingLCA(again, cnMinergieEco, o, error));
  EXPECT_EQ(again.output, b.output);
}

// 500 m² of renovated housing under SIA 2040: new insulation on the old walls and roof, new windows, a new
// heat pump and sanitary installations; operation with gas heating and electric hot water.
TLCABuilding renovatedHousing(TLCACalcVersion cv) {
  TLCABuilding b;
  b.input.workType = wtRenov;
  b.input.catFloorArea[1] = 500;
  b.input.catFloorAreaE[1][1] = 500;
  b.elements = {
      element("Façades", LCAWall, LCAagExt, 1, 420,
              {section(1, {layer("Brique existante", kBrick, 0.30, 900, structBearing, false),
                           layer("Laine de roche", kStoneWool, 0.16, 100, structNone)})},
              1, true),
      element("Toiture", LCARoof, LCAagExt, 1, 180,
              {section(1, {layer("Béton existant", kConcrete, 0.20, 2400, structBearing, false),
                           layer("Laine de roche", kStoneWool, 0.24, 100, structNone)})},
              1, true),
      element("Fenêtres", LCAWindow, LCAagExt, 30, 1.8,
              {section(0.75, {layer("Vitrage", kTripleGlazing, 0.036, 0, structNone)}),
               section(0.25, {layer("Cadre", kWoodFrame, 0.08, 0, structNone)})},
              1, true),
  };
  b.energies.heating = energyUse(45, kNaturalGas, 0.95);
  b.energies.dhw = energyUse(15, kElectricityCH, 1);
  AddEquipInput(b.equipment.production.input, "{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}", true, false, cv,
                tecProd, QString(), 0, false, 15);
  AddEquipInput(b.equipment.sanitary.input, "{C306397A-A612-4458-A912-5548B7494864}", true, false, cv,
                tecSanitary, QString(), 0, false, 500);
  AddEquipInput(b.equipment.electrical.input, "{16BABE8F-EE52-4E18-918F-992878383063}", false, false, cv,
                tecElec, QString(), 0, false, 500);
  return b;
}

// The renovated housing under SIA 2040 (2017 edition) on MJ data.
TEST(GoldenBuilding, RenovatedHousingUnderSia2040) {
  TdmLCA* lca = lcatest::ShippedModule(cn2000W, datKBOB2016, verMECO2020);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);

  TLCABuilding b = renovatedHousing(verMECO2020);

  TLCACalcOptions o;
  o.calcVersion = verMECO2020;
  o.dataVersion = datKBOB2016;
  o.threshold = limSIA2040_2017;
  o.year = 60;

  QString error;
  ASSERT_TRUE(CalcBuildingLCA(b, cn2000W, o, error)) << error.toStdString();
  const double x = 60 * 500.0;
  const TIndPos nre = lcatest::PosOf(*lca, "NRE"), gwp = lcatest::PosOf(*lca, "GWP");
  EXPECT_EQ(b.output.impEquipment.impElectrical, TLCAImpacts{});  // not renewed: counts nothing
  EXPECT_GT(b.output.impEnergy.impHeating[nre], 0);

  // Per m² and year (NRE in MJ): no quick estimates and no excavation under this norm; operation counts.
  expectPerM2Year(
      perM2Year(b.output, nre, x),
      {8.3945808, 0, 6.4595232, 0.0244944, 14.8785984, 0, 0, 0, 3.10368, 0, 332.185263, 350.167542},
      "NRE per m² and year");
  expectPerM2Year(
      perM2Year(b.output, gwp, x),
      {0.592159184, 0, 0.477730401, 0.0348448176, 1.1047344, 0, 0, 0, 0.237416667, 0, 12.312, 13.6541511},
      "GWP per m² and year");
  // Heating by hand: 45 kWh/m²a of gas at 95 %.
  TIMat gas;
  ASSERT_TRUE(lca->GetInfos(QUuid::fromString(QLatin1String(kNaturalGas)), LCAenergy, gas, LCATransportNone));
  EXPECT_NEAR(b.output.impEnergy.impHeating[nre] / x, 45 / 0.95 * gas.me_total[nre], 1e-9);

  // Targets of renovated housing (class 1): NRE construction 20 and operation 70 kWh/m²a, in MJ; GWP 5
  // and 5 kg/m²a. SIA 2040 gives targets only (no upper limits).
  EXPECT_NEAR(b.output.limits[nre].mat.L1, 72, 1e-9);
  EXPECT_NEAR(b.output.limits[nre].expl.L1, 252, 1e-9);
  EXPECT_NEAR(b.output.limits[gwp].mat.L1, 5, 1e-9);
  EXPECT_NEAR(b.output.limits[gwp].expl.L1, 5, 1e-9);
  EXPECT_EQ(b.output.limits[nre].mat.L2, 0);
  EXPECT_EQ(b.output.limitMinergie, 0);
  // Construction (18 MJ, 1.34 kg) is within its targets, operation (332 MJ, 12.3 kg) and the whole are
  // above theirs. The targets serve as limits: construction is not red merely for lacking an upper limit.
  EXPECT_EQ(b.output.status[nre], (TLCAIndStatus{LCAgreen, LCAred, LCAred}));
  EXPECT_EQ(b.output.status[gwp], (TLCAIndStatus{LCAgreen, LCAred, LCAred}));
}

// The same building under the 2023 calculation version, whose KBOB data give NRE in kWh: the SIA 2040 NRE
// targets (20 and 70 kWh/m²a for renovated housing) are taken in kWh, not converted to MJ.
TEST(GoldenBuilding, RenovatedHousingUnderSia2040WithKWhData) {
  TdmLCA* lca = lcatest::ShippedModule(cn2000W, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  const TIndPos nre = lcatest::PosOf(*lca, "NRE"), gwp = lcatest::PosOf(*lca, "GWP");
  ASSERT_EQ(lca->GetIndicatorAtPos(nre)->unity, "kWh");

  TLCABuilding b = renovatedHousing(verMECO2023);
  TLCACalcOptions o;
  o.calcVersion = verMECO2023;
  o.dataVersion = datKBOB2022v7;
  o.threshold = limSIA2040_2017;
  o.year = 60;
  QString error;
  ASSERT_TRUE(CalcBuildingLCA(b, cn2000W, o, error)) << error.toStdString();
  const double x = 60 * 500.0;

  EXPECT_NEAR(b.output.limits[nre].mat.L1, 20, 1e-9);
  EXPECT_NEAR(b.output.limits[nre].expl.L1, 70, 1e-9);
  EXPECT_NEAR(b.output.limits[gwp].mat.L1, 5, 1e-9);
  EXPECT_NEAR(b.output.limits[gwp].expl.L1, 5, 1e-9);
  EXPECT_EQ(b.output.limits[nre].mat.L2, 0);

  // Heating by hand, in kWh: 45 kWh/m²a of gas at 95 %.
  TIMat gas;
  ASSERT_TRUE(lca->GetInfos(QUuid::fromString(QLatin1String(kNaturalGas)), LCAenergy, gas, LCATransportNone));
  EXPECT_NEAR(b.output.impEnergy.impHeating[nre] / x, 45 / 0.95 * gas.me_total[nre], 1e-9);
  // The statuses compare kWh with kWh: construction (about 5 kWh/m²a) is within its 20, operation (about
  // 90 kWh/m²a of gas and electricity) above its 70; with targets in MJ (72 and 252) operation would pass.
  const double construction = GetEmbodiedTotal(b.output)[nre] / x,
               operation = b.output.impEnergy.impTotal[nre] / x;
  EXPECT_LT(construction, 20);
  EXPECT_GT(operation, 70);
  EXPECT_LT(operation, 252);
  EXPECT_EQ(b.output.status[nre], (TLCAIndStatus{LCAgreen, LCAred, LCAred}));
}

}  // namespace meImpacts_test_golden_building
