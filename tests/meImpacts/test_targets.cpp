// Target value tables, target values of new and renovated buildings under Minergie-ECO, SNBS and SIA 2040,
// and the statuses of a result against its limits.

#include <gtest/gtest.h>

#include <QUuid>

#include "uLCAArith.h"
#include "uLCATargetTables.h"
#include "uLCATargets.h"
#include "udmLCA.h"

namespace {

// Current indicators as the KBOB data order them: NRE, CED, GWP, UBP.
constexpr TIndPos kNRE = 1, kGWP = 3;

class TargetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* abrs[] = {"NRE", "CED", "GWP", "UBP"};
    for (int i = 0; i < 4; ++i) indicators_[i].abr = QString::fromLatin1(abrs[i]);
    SetLCACurrentIndicatorsSource([this] {
      return TLCAIndicators{&indicators_[0], &indicators_[1], &indicators_[2], &indicators_[3]};
    });
  }
  void TearDown() override {
    SetLCACurrentIndicatorsSource(nullptr);
    if (dmLCA()) SetDmLCA(dmLCA());  // give the program's module its indicators back
  }

  TLCAIndicator indicators_[4];
};

TLCACalcOptions optionsOf(TLCACalcVersion cv, TLCADataVersion dv, TLCAThreshold t) {
  TLCACalcOptions o;
  o.calcVersion = cv;
  o.dataVersion = dv;
  o.threshold = t;
  return o;
}

// A building with the given new (kind 0) or renovated (kind 1) area per category.
void setArea(TLCABuilding& b, int category, double area, int kind) {
  b.input.catFloorArea[category] += area;
  if (category > 0) b.input.catFloorAreaE[category][kind] += area;
}

TLCAEquipInput equipInput(const char* guid, bool renovated, double factor = 1) {
  TLCAEquipInput in;
  in.guid = QUuid::fromString(QLatin1String(guid));
  in.renovated = renovated;
  in.factor = factor;
  return in;
}

TLCAElement element(TLCAElementType typ, int zone, int nb, double area, bool renovated) {
  TLCAElement e;
  e.input.typ = typ;
  e.input.parentZoneCateg = zone;
  e.input.nb = nb;
  e.input.area = area;
  e.input.isRenoZone = renovated;
  TLCASection s;
  TLCAMaterial m;
  m.input.renovated = renovated;
  s.materials.append(m);
  e.sections.append(s);
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Tables

TEST(TargetTables, CellsAsPublished) {
  // New buildings.
  EXPECT_EQ(NewBuildingTargets(3, trSmall12), (TLCANewBuildingTarget{100, 145, 0, 0, 0}));
  EXPECT_EQ(NewBuildingTargets(3, trSmall4), (TLCANewBuildingTarget{90, 130, 0, 0, 0}));
  EXPECT_EQ(NewBuildingTargets(2, trCat3), (TLCANewBuildingTarget{110, 150, 8.2, 11.8, 0}));
  EXPECT_EQ(NewBuildingTargets(6, trCat0), (TLCANewBuildingTarget{8.3, 13.9, 2.8, 4.7, 0}));
  EXPECT_EQ(NewBuildingTargets(7, trCat11), (TLCANewBuildingTarget{39, 50, 11, 14, 17.4}));
  EXPECT_EQ(NewBuildingTargets(7, trCat7), (TLCANewBuildingTarget{0, 0, 0, 0, 17.4}));
  EXPECT_EQ(NewBuildingTargets(5, trCat10), TLCANewBuildingTarget{});
  // Solar, photovoltaics, boreholes.
  EXPECT_EQ(SolarTargets(4), (TLCABonusTarget{177, 0, 0}));
  EXPECT_EQ(PVTargets(2), (TLCABonusTarget{132.857, 9.667, 0}));
  EXPECT_EQ(BHEBonusNew(2, 1), (TLCABonusTarget{7.867, 0.455, 0}));
  EXPECT_EQ(BHEBonusRenov(1, 0), (TLCABonusTarget{6.856, 0, 0}));
  EXPECT_EQ(BHEBonusRenov(7, 1), (TLCABonusTarget{1.4, 0.3, 0.3}));
  // Renovated element groups.
  EXPECT_EQ(RenovationTargets(5, trCat9, 4), (TLCARenovationTarget{15, 25, 1.05, 1.75}));
  EXPECT_EQ(RenovationTargets(3, trCat6, 0), TLCARenovationTarget{});  // cat6..9 only from version 4
  EXPECT_EQ(RenovationTargets(4, trCat6, 0), (TLCARenovationTarget{15, 25, 0, 0}));
  EXPECT_EQ(RenovationTargets(7, trSmall12, 2), (TLCARenovationTarget{4.2, 6.9, 1.43, 2.35}));
  EXPECT_EQ(RenovGroupFactors(0), 1.2);
  EXPECT_EQ(RenovGroupFactors(4), 1);
  // Renovated technical systems: GWP of versions 3, 4 is 0, of 5 the "version 5 only" values.
  EXPECT_EQ(TechRenovTargets(4, false, trCat1).nre[3], 5.8);
  EXPECT_EQ(TechRenovTargets(4, false, trCat1).gwp[3], 0);
  EXPECT_EQ(TechRenovTargets(5, false, trCat1).gwp[3], 0.406);
  EXPECT_EQ(TechRenovTargets(3, false, trCat6).nre[5], 0);  // cat6 only from version 4
  EXPECT_EQ(TechRenovTargets(4, false, trCat6).nre[5], 31);
  // pFlag 1 differs in group 0 (and 2 in version 2) of the rows listed; version 7 not at all.
  EXPECT_EQ(TechRenovTargets(2, true, trCat3).nre[0], 0.527);
  EXPECT_EQ(TechRenovTargets(2, true, trCat3).nre[2], 3.226);
  EXPECT_EQ(TechRenovTargets(2, true, trCat3).gwp[2], 0.195);
  EXPECT_EQ(TechRenovTargets(2, true, trCat3).nre[4], 16.7);
  EXPECT_EQ(TechRenovTargets(5, true, trCat8).nre[0], 0.5);
  EXPECT_EQ(TechRenovTargets(6, true, trCat8).nre[0], 0.12);
  EXPECT_EQ(TechRenovTargets(7, true, trCat8), TechRenovTargets(7, false, trCat8));
  EXPECT_EQ(TechRenovTargets(5, true, trCat10), TLCATechRenovTarget{});
  // SIA 2040.
  EXPECT_EQ(Sia2040Targets(0, 3).nreOperRenov, 350);
  EXPECT_EQ(Sia2040Targets(1, 6).gwpOperNew, 29);
  EXPECT_EQ(Sia2040Targets(0, 5), TLCASia2040Target{});
}

TEST(TargetTables, VersionZeroAndOutsideRangesAreZero) {
  for (int r = 0; r < LCATargetRowCount; ++r) {
    const auto row = static_cast<TLCATargetRow>(r);
    EXPECT_EQ(NewBuildingTargets(0, row), TLCANewBuildingTarget{});
    EXPECT_EQ(NewBuildingTargets(8, row), TLCANewBuildingTarget{});
    for (int g = 0; g < LCARenovGroupCount; ++g)
      EXPECT_EQ(RenovationTargets(0, row, g), TLCARenovationTarget{});
    EXPECT_EQ(TechRenovTargets(0, true, row), TLCATechRenovTarget{});
  }
  EXPECT_EQ(SolarTargets(0), TLCABonusTarget{});
  EXPECT_EQ(PVTargets(-1), TLCABonusTarget{});
  EXPECT_EQ(BHEBonusNew(0, 0), TLCABonusTarget{});
  EXPECT_EQ(RenovationTargets(5, trCat1, 5), TLCARenovationTarget{});
  EXPECT_EQ(Sia2040Targets(2, 1), TLCASia2040Target{});
}

// ---------------------------------------------------------------------------------------------------------
// Limits version

TEST(TargetLimitsVersion, ByThresholdCalcAndDataVersion) {
  struct Case {
    TLCAThreshold t;
    TLCACalcVersion cv;
    TLCADataVersion dv;
    int expected;
  };
  const Case cases[] = {
      {limMinergieEco, verMECO2011, datKBOB2011, 1},   {limMinergieEco, verMECO2016, datKBOB2014, 3},
      {limMinergieEco, verMECO2020, datKBOB2016, 5},   {limMinergieEco, verMECO2021, datKBOB2022, 6},
      {limMinergieEco, verMECO2023, datKBOB2022v3, 7}, {limMinergieEco, verMECO2023, datKBOB2022, 0},
      {limSNBS, verMECO2021, datKBOB2011, 6},          {limSNBS, verMECO2023, datKBOB2022v7, 7},
      {limSNBS, verMECO2023, datKBOB2016, 0},          {limSNBS, verMECO2016, datKBOB2012, 2},
      {limSNBS, verMECO2018, datKBOB2014, 3},          {limSNBS, verMECO2020, datKBOB2016, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetLimitsVersion(optionsOf(c.cv, c.dv, c.t)), c.expected)
        << int(c.t) << " " << int(c.cv) << " " << int(c.dv);
}

// ---------------------------------------------------------------------------------------------------------
// New buildings

TEST_F(TargetsTest, NewBuildingRowsBySmallBuildingRule) {
  struct Case {
    TLCACalcVersion cv;
    TLCADataVersion dv;
    TLCASmallBuilding small;
    double cat1, cat3;
    double nreL1, nreL2, gwpL1, gwpL2, minergie;
  };
  const Case cases[] = {
      // version 5: 400 m² of housing is small, 600 m² is not
      {verMECO2020, datKBOB2016, small1000, 400, 0, 100, 145, 9, 14.5, 0},
      {verMECO2020, datKBOB2016, small1000, 600, 0, 90, 130, 9, 13, 0},
      // verMECO2023: small1000 makes 600 m² small, small500 does not; version 7 has the Minergie value
      {verMECO2023, datKBOB2022v7, small1000, 600, 0, 28, 37, 8, 10.5, 13.6},
      {verMECO2023, datKBOB2022v7, small500, 600, 0, 28, 35, 8, 10, 12.4},
      // small1000tot: 300 m² of a 2000 m² building is not small; per category it is
      {verMECO2020, datKBOB2016, small1000tot, 300, 1700, 107, 147, 9, 14.7, 0},
      {verMECO2020, datKBOB2016, small1000, 300, 1700, 108.5, 149.25, 9, 14.925, 0},
  };
  for (const Case& c : cases) {
    TLCABuilding b;
    setArea(b, 1, c.cat1, 0);
    setArea(b, 3, c.cat3, 0);
    TLCACalcOptions o = optionsOf(c.cv, c.dv, limMinergieEco);
    o.smallBuilding = c.small;
    TLCALimits limits;
    double minergie = -1;
    CalcNewBuildingLimits(b, cnMinergieEco, o, minergie, limits);
    SCOPED_TRACE(testing::Message() << c.cat1 << " " << int(c.small) << " " << int(c.cv));
    EXPECT_NEAR(limits[kNRE].mat.L1, c.nreL1, 1e-9);
    EXPECT_NEAR(limits[kNRE].mat.L2, c.nreL2, 1e-9);
    EXPECT_NEAR(limits[kGWP].mat.L1, c.gwpL1, 1e-9);
    EXPECT_NEAR(limits[kGWP].mat.L2, c.gwpL2, 1e-9);
    EXPECT_NEAR(minergie, c.minergie, 1e-9);
    EXPECT_EQ(limits[kNRE].expl, TLCALimit{});
    EXPECT_EQ(limits[2], TLCAIndLimit{});  // CED gets nothing
  }
}

TEST_F(TargetsTest, NewBuildingUnheatedAreaAddsItsRowButNotItsArea) {
  TLCABuilding b;
  setArea(b, 1, 600, 0);
  setArea(b, 0, 150, 0);
  TLCALimits limits;
  double minergie = 0;
  CalcNewBuildingLimits(b, cnMinergieEco, optionsOf(verMECO2020, datKBOB2016, limMinergieEco), minergie,
                        limits);
  EXPECT_NEAR(limits[kNRE].mat.L1, (600 * 90 + 150 * 30) / 600.0, 1e-9);
  EXPECT_NEAR(limits[kNRE].mat.L2, (600 * 130 + 150 * 50) / 600.0, 1e-9);
  EXPECT_NEAR(limits[kGWP].mat.L1, (600 * 9 + 150 * 3) / 600.0, 1e-9);
}

TEST_F(TargetsTest, NewBuildingBonusesAndMuseum) {
  // Version 7 with quick solar collectors, photovoltaics by power (5 m²/kWp) and a borehole.
  TLCABuilding b;
  setArea(b, 1, 1000, 0);
  TLCACalcOptions o = optionsOf(verMECO2023, datKBOB2022v7, limMinergieEco);
  o.smallBuilding = small500;
  o.useQuickCalc = true;
  o.quickParams.stcArea = 10;
  o.quickParams.pvPower = 4;
  o.quickParams.useBHE = true;
  TLCALimits limits;
  double minergie = 0;
  CalcNewBuildingLimits(b, cnMinergieEco, o, minergie, limits);
  EXPECT_NEAR(limits[kNRE].mat.L1, (28000 + 10 * 22.2 + 20 * 25.5) / 1000 + 1.4, 1e-9);
  EXPECT_NEAR(limits[kNRE].mat.L2, (35000 + 10 * 22.2 + 20 * 25.5) / 1000 + 1.4, 1e-9);
  EXPECT_NEAR(limits[kGWP].mat.L1, (8000 + 10 * 5.6 + 20 * 7.1) / 1000 + 0.3, 1e-9);
  EXPECT_NEAR(minergie, (12400 + 10 * 5.6 + 20 * 7.1) / 1000 + 0.3, 1e-9);

  // Museum area inside category 3.
  TLCABuilding m;
  setArea(m, 3, 1000, 0);
  m.input.museumArea = 200;
  CalcNewBuildingLimits(m, cnMinergieEco, optionsOf(verMECO2023, datKBOB2022v7, limMinergieEco), minergie,
                        limits);
  EXPECT_NEAR(limits[kNRE].mat.L1, (800 * 28 + 200 * 39) / 1000.0, 1e-9);
  EXPECT_NEAR(limits[kNRE].mat.L2, (800 * 39 + 200 * 50) / 1000.0, 1e-9);
  EXPECT_NEAR(minergie, 13.6, 1e-9);
}

TEST_F(TargetsTest, NewBuildingGwpByVersionAndSnbsDerivation) {
  TLCABuilding b;
  setArea(b, 1, 600, 0);
  TLCALimits limits;
  double minergie = 0;
  // Minergie-ECO version 4: no GWP targets.
  CalcNewBuildingLimits(b, cnMinergieEco, optionsOf(verMECO2018, datKBOB2014, limMinergieEco), minergie,
                        limits);
  EXPECT_EQ(limits[kNRE].mat, (TLCALimit{90, 130}));
  EXPECT_EQ(limits[kGWP], TLCAIndLimit{});
  // SNBS version 4: GWP = NRE × 0.0815 to one decimal (90 → 7.3, 130 → 10.6).
  CalcNewBuildingLimits(b, cnSNBS, optionsOf(verMECO2020, datKBOB2016, limSNBS), minergie, limits);
  EXPECT_EQ(limits[kNRE].mat, (TLCALimit{90, 130}));
  EXPECT_NEAR(limits[kGWP].mat.L1, 7.3, 1e-12);
  EXPECT_NEAR(limits[kGWP].mat.L2, 10.6, 1e-12);
  EXPECT_EQ(limits[kGWP].expl, TLCALimit{});
}

TEST_F(TargetsTest, NoTargetValuesCases) {
  TLCABuilding b;
  setArea(b, 1, 600, 0);
  struct Case {
    TLCANorm norm;
    TLCACalcOptions o;
  };
  TLCACalcOptions allZones = optionsOf(verMECO2016, datKBOB2014, limMinergieEco);
  allZones.useAllZones = true;
  TLCABuilding withCat7 = b;
  setArea(withCat7, 7, 100, 0);
  const Case cases[] = {
      {cnMinergieEco, optionsOf(verMECO2021, datKBOB2022, limMinergieEco)},  // data version 2022
      {cnSNBS, optionsOf(verMECO2023, datKBOB2016, limSNBS)},                // limits version 0
      {cnMinergieEco, optionsOf(verMECO2020, datKBOB2012, limMinergieEco)},  // data version not allowed
      {cnFreeCh, optionsOf(verMECO2020, datKBOB2016, limMinergieEco)},
      {cnLux, optionsOf(verMECO2020, datKBOB2016, limMinergieEco)},
      {cnMinergieEco, optionsOf(verMECO2020, datKBOB2016, limMinergieA)},  // Minergie-A only 2011, 2013
  };
  for (const Case& c : cases) {
    TLCALimits limits;
    limits[kNRE].mat.L1 = 99;  // every entry starts from zero
    double minergie = 99;
    CalcNewBuildingLimits(b, c.norm, c.o, minergie, limits);
    EXPECT_EQ(limits, TLCALimits{}) << int(c.norm) << " " << int(c.o.calcVersion);
    EXPECT_EQ(minergie, 0);
  }
  // Every category invalid for the version with area, with useAllZones: none; without: ignored.
  TLCALimits limits;
  double minergie = 0;
  CalcNewBuildingLimits(withCat7, cnMinergieEco, allZones, minergie, limits);
  EXPECT_EQ(limits, TLCALimits{});
  allZones.useAllZones = false;
  CalcNewBuildingLimits(withCat7, cnMinergieEco, allZones, minergie, limits);
  EXPECT_GT(limits[kNRE].mat.L1, 0);
}

TEST_F(TargetsTest, MinergieAOnOldVersionsAndIndicatorsNotCurrent) {
  TLCABuilding b;
  setArea(b, 1, 600, 0);
  TLCALimits limits;
  double minergie = 0;
  for (TLCAThreshold t : {limMinergieA, limMinergieAEco}) {
    CalcNewBuildingLimits(b, cnMinergieEco, optionsOf(verMECO2013, datKBOB2012, t), minergie, limits);
    EXPECT_EQ(limits[kNRE].mat, (TLCALimit{180, 180}));
    EXPECT_EQ(limits[kGWP], TLCAIndLimit{});
  }
  // Minergie-A-ECO in later versions follows the new-building rule with k = 1.
  TLCACalcOptions o = optionsOf(verMECO2020, datKBOB2016, limMinergieAEco);
  o.useQuickCalc = true;
  o.quickParams.useBHE = true;
  CalcNewBuildingLimits(b, cnMinergieEco, o, minergie, limits);
  EXPECT_NEAR(limits[kNRE].mat.L1, 90 + 3, 1e-9);

  // Without a current "GWP" indicator only NRE is stored.
  indicators_[2].abr = QStringLiteral("ODP");
  CalcNewBuildingLimits(b, cnMinergieEco, optionsOf(verMECO2020, datKBOB2016, limMinergieEco), minergie,
                        limits);
  EXPECT_EQ(limits[kNRE].mat, (TLCALimit{90, 130}));
  EXPECT_EQ(limits[kGWP], TLCAIndLimit{});
}

// ---------------------------------------------------------------------------------------------------------
// Renovations

class RenovationTargetsTest : public TargetsTest {
 protected:
  // 600 m² of renovated housing; walls 2 × 100 m², a roof of 150 m², ten windows of 2 m², an internal wall,
  // and a large wall of the unheated zone that never counts, nor do the components of the catalogue, of no
  // other type or a window. The heat production is renewed.
  TLCABuilding building(bool renovatedWalls) {
    TLCABuilding b;
    b.input.workType = wtRenov;
    setArea(b, 1, 600, 1);
    TLCAElement catalogueWindow = element(LCAWindow, 1, 1, 500, true);
    catalogueWindow.input.catalogue = true;
    b.elements = {element(LCAWall, 1, 2, 100, renovatedWalls),
                  element(LCARoof, 1, 1, 150, false),
                  element(LCAWindow, 1, 10, 2, false),
                  element(LCAIntWall, 1, 1, 40, true),
                  element(LCAWall, 0, 1, 1000, true),
                  element(LCABTK, 1, 1, 500, true),
                  catalogueWindow};
    b.equipment.production.input = {equipInput("{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}", true)};
    return b;
  }
};

TEST_F(RenovationTargetsTest, ElementGroupsByBuiltAreasWithTechnicalSystems) {
  TLCALimits limits;
  CalcRenovationLimits(building(false), cnMinergieEco, optionsOf(verMECO2020, datKBOB2016, limMinergieEco),
                       limits);
  // M_g = the row's rate (one category, a_1 = AR); factors 200/600, 150/600, 0, 20/600 and 1 (internal);
  // plus heat production 0.8 (GWP 0.056).
  EXPECT_NEAR(limits[kNRE].mat.L1, 10 / 3.0 + 15 * 0.25 + 45 / 30.0 + 5 + 0.8, 1e-9);
  EXPECT_NEAR(limits[kNRE].mat.L2, 20 / 3.0 + 25 * 0.25 + 65 / 30.0 + 10 + 0.8, 1e-9);
  EXPECT_NEAR(limits[kGWP].mat.L1, 0.7 / 3 + 1.05 * 0.25 + 3.15 / 30 + 0.35 + 0.056, 1e-9);
  EXPECT_NEAR(limits[kGWP].mat.L2, 1.4 / 3 + 1.75 * 0.25 + 4.55 / 30 + 0.7 + 0.056, 1e-9);

  // Minergie-P-ECO: groups 0..3 × 1.2, heat production 0.5.
  CalcRenovationLimits(building(false), cnMinergieEco, optionsOf(verMECO2020, datKBOB2016, limMinergiePEco),
                       limits);
  EXPECT_NEAR(limits[kNRE].mat.L1, 1.2 * (10 / 3.0 + 15 * 0.25 + 45 / 30.0) + 5 + 0.5, 1e-9);
}

TEST_F(RenovationTargetsTest, CorrectedByRenovatedElements) {
  TLCACalcOptions o = optionsOf(verMECO2020, datKBOB2016, limMinergieEco);
  o.isCorrLimitRenov = true;
  TLCALimits limits;
  // Only the renovated walls (200 m²) and the internal wall (the category's area) count.
  CalcRenovationLimits(building(true), cnMinergieEco, o, limits);
  EXPECT_NEAR(limits[kNRE].mat.L1, 200 * 10 / 600.0 + 600 * 5 / 600.0 + 0.8, 1e-9);
  EXPECT_NEAR(limits[kNRE].mat.L2, 200 * 20 / 600.0 + 600 * 10 / 600.0 + 0.8, 1e-9);
  CalcRenovationLimits(building(false), cnMinergieEco, o, limits);
  EXPECT_NEAR(limits[kNRE].mat.L1, 5 + 0.8, 1e-9);
}

TEST_F(RenovationTargetsTest, SpecialCases) {
  TLCALimits limits;
  // No renovated area: nothing.
  TLCABuilding fresh = building(true);
  fresh.input.catFloorAreaE[1] = {600, 0};
  CalcRenovationLimits(fresh, cnMinergieEco, optionsOf(verMECO2020, datKBOB2016, limMinergieEco), limits);
  EXPECT_EQ(limits, TLCALimits{});
  // Minergie-A on old versions: 180.
  CalcRenovationLimits(building(true), cnMinergieEco, optionsOf(verMECO2011, datKBOB2011, limMinergieA),
                       limits);
  EXPECT_EQ(limits[kNRE].mat, (TLCALimit{180, 180}));
  // SNBS version 4: GWP = NRE × 0.0682 to one decimal.
  CalcRenovationLimits(building(false), cnSNBS, optionsOf(verMECO2020, datKBOB2016, limSNBS), limits);
  const double nre = 10 / 3.0 + 15 * 0.25 + 45 / 30.0 + 5 + 0.8;
  EXPECT_NEAR(limits[kNRE].mat.L1, nre, 1e-9);
  EXPECT_NEAR(limits[kGWP].mat.L1, std::trunc(nre * 0.0682 * 10 + 0.5) / 10, 1e-12);
  // A borehole that is renovated counts in a renovation, one that is not does not.
  TLCABuilding bhe = building(false);
  bhe.equipment.production.input.append(equipInput("{8F4488B7-D73E-4329-9BBB-5BEA7DC7270B}", false));
  CalcRenovationLimits(bhe, cnMinergieEco, optionsOf(verMECO2020, datKBOB2016, limMinergieEco), limits);
  const double without = limits[kNRE].mat.L1;
  bhe.equipment.production.input.last().renovated = true;
  CalcRenovationLimits(bhe, cnMinergieEco, optionsOf(verMECO2020, datKBOB2016, limMinergieEco), limits);
  EXPECT_NEAR(limits[kNRE].mat.L1 - without, 5, 1e-9);
}

// ---------------------------------------------------------------------------------------------------------
// SIA 2040

TEST_F(TargetsTest, Sia2040ConstructionAndOperationTargets) {
  struct Case {
    TLCAThreshold t;
    int kind;
    double nreMat, nreExpl, gwpMat, gwpExpl;
  };
  const Case cases[] = {
      {limSIA2040_2011, 0, 110, 200, 8.5, 2.5},
      {limSIA2040_2011, 1, 60, 250, 5, 5},
      {limSIA2040_2017, 0, 108, 216, 9, 3},
  };
  for (const Case& c : cases) {
    for (bool renovation : {false, true}) {
      TLCABuilding b;
      b.input.workType = renovation ? wtRenov : wtNew;
      setArea(b, 1, 100, c.kind);
      TLCACalcOptions o = optionsOf(verMECO2021, datKBOB2016, c.t);
      TLCALimits limits;
      double minergie = 0;
      if (renovation)
        CalcRenovationLimits(b, cn2000W, o, limits);
      else
        CalcNewBuildingLimits(b, cn2000W, o, minergie, limits);
      SCOPED_TRACE(testing::Message() << int(c.t) << " kind " << c.kind << " renov " << renovation);
      EXPECT_NEAR(limits[kNRE].mat.L1, c.nreMat, 1e-9);
      EXPECT_NEAR(limits[kNRE].expl.L1, c.nreExpl, 1e-9);
      EXPECT_NEAR(limits[kGWP].mat.L1, c.gwpMat, 1e-9);
      EXPECT_NEAR(limits[kGWP].expl.L1, c.gwpExpl, 1e-9);
      EXPECT_EQ(limits[kNRE].mat.L2, 0);  // SIA 2040 gives targets only
    }
  }
}

TEST_F(TargetsTest, Sia2040NreTargetsInTheUnitOfTheNreIndicator) {
  struct Case {
    TLCAThreshold t;
    const char* unit;
    int kind;
    double nreMat, nreExpl;
  };
  const Case cases[] = {
      // the 2017 edition gives kWh: converted for MJ data, taken as they are for kWh data
      {limSIA2040_2017, "MJ", 0, 108, 216},
      {limSIA2040_2017, "MJ", 1, 72, 252},
      {limSIA2040_2017, "kWh", 0, 30, 60},
      {limSIA2040_2017, "kWh", 1, 20, 70},
      {limSIA2040_2017, " KWH ", 0, 30, 60},
      // the 2011 edition gives MJ
      {limSIA2040_2011, "MJ", 0, 110, 200},
      {limSIA2040_2011, "kWh", 0, 110 / 3.6, 200 / 3.6},
      {limSIA2040_2011, "kWh", 1, 60 / 3.6, 250 / 3.6},
  };
  for (const Case& c : cases) {
    indicators_[0].unity = QString::fromLatin1(c.unit);
    for (TLCACalcVersion cv : {verMECO2020, verMECO2023}) {
      TLCABuilding b;
      b.input.workType = c.kind == 1 ? wtRenov : wtNew;
      setArea(b, 1, 100, c.kind);
      TLCALimits limits;
      double minergie = 0;
      const TLCACalcOptions o = optionsOf(cv, cv == verMECO2023 ? datKBOB2022v7 : datKBOB2016, c.t);
      if (c.kind == 1)
        CalcRenovationLimits(b, cn2000W, o, limits);
      else
        CalcNewBuildingLimits(b, cn2000W, o, minergie, limits);
      SCOPED_TRACE(testing::Message()
                   << int(c.t) << " " << c.unit << " kind " << c.kind << " cv " << int(cv));
      EXPECT_NEAR(limits[kNRE].mat.L1, c.nreMat, 1e-9);
      EXPECT_NEAR(limits[kNRE].expl.L1, c.nreExpl, 1e-9);
      // GWP is in kg whatever the energy unit
      EXPECT_NEAR(limits[kGWP].mat.L1, c.t == limSIA2040_2017 ? (c.kind ? 5 : 9) : (c.kind ? 5 : 8.5), 1e-9);
    }
  }
}

TEST_F(TargetsTest, Sia2040AveragesOverTheCategoriesThatCarryValues) {
  // 100 m² of housing and 100 m² of shops under the 2017 edition: the mean of 108 and 144, not their sum
  // over the housing area alone.
  TLCABuilding b;
  setArea(b, 1, 100, 0);
  setArea(b, 5, 100, 0);
  TLCALimits limits;
  double minergie = 0;
  CalcNewBuildingLimits(b, cn2000W, optionsOf(verMECO2021, datKBOB2016, limSIA2040_2017), minergie, limits);
  EXPECT_NEAR(limits[kNRE].mat.L1, (108 + 144) / 2.0, 1e-9);
  EXPECT_NEAR(limits[kNRE].expl.L1, 3.6 * (60 + 130) / 2, 1e-9);
  // A food shop is class 6.
  TLCACalcOptions food = optionsOf(verMECO2021, datKBOB2016, limSIA2040_2017);
  food.is2040FoodShop = true;
  CalcNewBuildingLimits(b, cn2000W, food, minergie, limits);
  EXPECT_NEAR(limits[kGWP].expl.L1, (3 + 29) / 2.0, 1e-9);
  // Under the 2011 edition shops are not valid: no values at all.
  CalcNewBuildingLimits(b, cn2000W, optionsOf(verMECO2021, datKBOB2016, limSIA2040_2011), minergie, limits);
  EXPECT_EQ(limits, TLCALimits{});
}

// ---------------------------------------------------------------------------------------------------------
// Statuses

TEST(TargetStatuses, GreenYellowRedPerPart) {
  struct Case {
    TLCALimit mat, expl;
    double embodied, energy;  // per m² and year
    TLCAStatus sMat, sExpl, sGlobal;
  };
  const Case cases[] = {
      {{10, 20}, {}, 10, 0, LCAgreen, LCAgreen, LCAgreen},      // equal to the target: within it
      {{10, 20}, {}, 15, 0, LCAyellow, LCAgreen, LCAyellow},    //
      {{10, 20}, {}, 20, 0, LCAyellow, LCAgreen, LCAyellow},    // equal to the limit: within it
      {{10, 20}, {}, 20.5, 0, LCAred, LCAgreen, LCAred},        //
      {{0, 20}, {}, 500, 0, LCAgreen, LCAgreen, LCAgreen},      // no target: green whatever the value
      {{10, 20}, {5, 8}, 9, 6, LCAgreen, LCAyellow, LCAgreen},  // overall 15 against 15 / 28
      {{10, 20}, {5, 8}, 21, 7, LCAred, LCAyellow, LCAyellow},  // overall 28
      {{10, 20}, {5, 8}, 12, 17, LCAyellow, LCAred, LCAred},    // overall 29
      // A target without a limit (SIA 2040): the target is the limit, so not every result is red.
      {{10, 0}, {5, 0}, 9, 4, LCAgreen, LCAgreen, LCAgreen},
      {{10, 0}, {5, 0}, 11, 4, LCAred, LCAgreen, LCAgreen},  // overall 15 against 15
      {{10, 0}, {5, 0}, 11, 5, LCAred, LCAgreen, LCAred},
  };
  constexpr int lifeSpan = 60;
  constexpr double area = 100;
  for (const Case& c : cases) {
    TLCAOutput out;
    InitLCAOutput(out);
    out.limits[2].mat = c.mat;
    out.limits[2].expl = c.expl;
    // The embodied part spread over elements, quick estimates, systems and preparatory works.
    const double x = lifeSpan * area;
    out.impPhases.impTotal[2] = c.embodied * x * 0.5;
    out.impQuickInternalWalls.impTotal[2] = c.embodied * x * 0.2;
    out.impEquipment.impTotal[2] = c.embodied * x * 0.2;
    out.impPrepWork.impTotal[2] = c.embodied * x * 0.1;
    out.impEnergy.impTotal[2] = c.energy * x;
    out.impTotal[2] = (c.embodied + c.energy) * x;
    CalcLCAStatuses(out, lifeSpan, area);
    SCOPED_TRACE(testing::Message() << c.embodied << " " << c.energy << " " << c.mat.L2);
    EXPECT_EQ(out.status[2], (TLCAIndStatus{c.sMat, c.sExpl, c.sGlobal}));
    EXPECT_EQ(out.status[1], (TLCAIndStatus{LCAgreen, LCAgreen, LCAgreen}));  // no limits
  }
  // Without area or years nothing can be rated: every status red.
  TLCAOutput out;
  InitLCAOutput(out);
  out.status[1].mat = LCAgreen;
  CalcLCAStatuses(out, 60, 0);
  EXPECT_EQ(out.status[1], (TLCAIndStatus{LCAred, LCAred, LCAred}));
}

// ---------------------------------------------------------------------------------------------------------
// Inputs of the project

TEST(TargetInputs, SolarPhotovoltaicsBoreholesAndRenewedSystems) {
  TLCABuilding b;
  b.input.workType = wtRenov;
  b.equipment.stc.input = {equipInput("{ABBEE4A4-2019-4EFC-B3A2-D86BAF11A907}", true, 12),
                           equipInput("{ABBEE4A4-2019-4EFC-B3A2-D86BAF11A907}", false, 30)};
  TLCACalcOptions o = optionsOf(verMECO2020, datKBOB2016, limMinergieEco);
  EXPECT_EQ(GetSTCArea(b, o), 12);
  b.input.workType = wtNew;
  EXPECT_EQ(GetSTCArea(b, o), 42);

  o.useQuickCalc = true;
  o.quickParams.stcArea = 7;
  o.quickParams.pvArea = 35;
  EXPECT_EQ(GetSTCArea(b, o), 7);
  EXPECT_EQ(GetPVArea(b, o), 35);
  o.quickParams.pvPower = 4;
  EXPECT_EQ(GetPVArea(b, o), 28);
  o.calcVersion = verMECO2023;
  EXPECT_EQ(GetPVArea(b, o), 20);

  TLCAEquip production;
  production.input = {equipInput("{30D9A7E5-90AF-4402-81DB-671BAAF46E02}", false)};
  o.useQuickCalc = false;
  EXPECT_TRUE(UsesBHE(production, o, false));
  EXPECT_FALSE(UsesBHE(production, o, true));
  production.input[0].guid = QUuid::fromString(QLatin1String("{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}"));
  EXPECT_FALSE(UsesBHE(production, o, false));

  // Renewed systems: the second ventilation set never under verMECO2016, the exhaust data set counts as
  // ventilation only from verMECO2016 on; a renovated input is needed.
  TLCABuilding r;
  r.equipment.ventilation.input = {equipInput("{CCDED6DA-49E0-40C7-97BA-98CCE039469E}", true),
                                   equipInput("{7221E345-E541-44DA-ACFA-0AFFF51078C8}", true)};
  r.equipment.sanitary.input = {equipInput("{C306397A-A612-4458-A912-5548B7494864}", false)};
  r.equipment.electrical.input = {equipInput("{16BABE8F-EE52-4E18-918F-992878383063}", true)};
  TLCACalcOptions v13 = optionsOf(verMECO2013, datKBOB2012, limMinergieEco);
  TLCACalcOptions v16 = optionsOf(verMECO2016, datKBOB2014, limMinergieEco);
  TLCACalcOptions v18 = optionsOf(verMECO2018, datKBOB2014, limMinergieEco);
  const bool expected13[] = {false, false, false, false, true, false, true, true};
  const bool expected16[] = {false, false, false, false, true, true, false, false};
  const bool expected18[] = {false, false, false, false, true, true, true, true};
  for (int t = 0; t < 8; ++t) {
    EXPECT_EQ(IsTechRenovated(r, t, v13), expected13[t]) << t;
    EXPECT_EQ(IsTechRenovated(r, t, v16), expected16[t]) << t;
    EXPECT_EQ(IsTechRenovated(r, t, v18), expected18[t]) << t;
  }
  v16.useQuickCalc = true;
  v16.quickParams.renovTechnical.renovVentilEvac = true;
  EXPECT_TRUE(IsTechRenovated(r, 7, v16));
  EXPECT_FALSE(IsTechRenovated(r, 4, v16));
}
