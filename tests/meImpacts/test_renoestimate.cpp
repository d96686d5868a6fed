// Quick estimate of renovated internal walls and floors on the shipped reference data, against recipes
// worked out by hand.
#include "uLCARenoEstimate.h"

#include "uLCAArith.h"

#include "test_material_lca_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString K1 = "{B0813DDB-CFA8-4537-BDD2-9DF2B05B4DE0}", K2 = "{98E46D96-6615-4F5B-9F20-77D15F14B36A}",
              K3 = "{1005F758-88B8-4687-B343-520BE327E647}", K4 = "{F40950F9-1FFD-483C-8BB3-E0D4B0A4D524}",
              K5 = "{27F6DB3E-9E4E-4131-BDDA-B0837E069BEC}", K6 = "{614D081D-E819-47CD-8949-C89D29878ED3}";
const QString M1 = "{767D89CB-9927-4BDD-ACD3-FCC79C32B97E}", M2 = "{76D9CFC6-6174-4644-829E-1020C95D5322}",
              M3 = "{01F3810B-0D6E-4F58-A703-A563CC3DE216}", M4 = "{42081EC1-4421-4C06-9332-3EFC5DDB6B31}",
              M5 = "{1F33844F-91D2-4363-B328-904E15110A1C}", M6 = "{4DC70979-B6CA-4DA5-A291-6F1A082EE475}",
              M7 = "{10ACA0B7-B75D-4F51-A3AB-976B923ACA8A}", M8 = "{1B09CAF3-BE03-49C6-B014-9CC4B99F2E57}",
              M9 = "{86EA5252-1410-479C-A5C9-7856B8D218E1}";
const QString Massivbau = "{871C4A29-EDA7-49C2-9995-CDD481C1777C}";
const QString Leichtbau = "{D10643DB-10B7-48D9-9EDC-2F9F8FF59926}";

bool Near(const TLCAPhasesOutput& a, const TLCAPhasesOutput& b) {
  const TLCAImpacts* x[] = {&a.impManufacturing, &a.impTransport, &a.impReplacement, &a.impElimination,
                            &a.impTotal};
  const TLCAImpacts* y[] = {&b.impManufacturing, &b.impTransport, &b.impReplacement, &b.impElimination,
                            &b.impTotal};
  for (int i = 0; i < 5; ++i)
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
      if (!std::isfinite((*x[i])[k]) ||
          std::abs((*x[i])[k] - (*y[i])[k]) > 1e-9 * std::max(1.0, std::abs((*y[i])[k])))
        return false;
  return true;
}

class RenoEstimate : public ::testing::Test {
 protected:
  void SetUp() override {
    lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
    ASSERT_NE(lca, nullptr);
    use = std::make_unique<lcatest::TUseModule>(lca);
    // 1000 m² of heated floor, a 60-year study period, 2.5 m walls at the average degree: with the quick
    // estimate the internal-wall area is 2.5 × 1000 × 0.4 = 1000 m².
    building.input.lifeSpan = 60;
    building.input.catFloorArea[1] = 1000;
    options.calcVersion = verMECO2023;
    options.dataVersion = datKBOB2022v7;
    options.useQuickCalc = true;
    options.quickParams.intWallAvgHeight = 2.5;
    options.quickParams.intWallDegree = degAvg;
    options.quickParams.intWallType = iwMassivbau;
    options.quickParams.renovationType = renov_c;
  }
  // Data set × k.
  TLCAPhasesOutput Imp(const QString& guid, double k, TLCAObjectType obj = LCAcomp) {
    const TLCAPhasesOutput p = lca->GetImpacts(guid, obj);
    EXPECT_NE(p, TLCAPhasesOutput{}) << guid.toStdString();
    return ScalePhasesOutput(p, k);
  }
  TLCAPhasesOutput Mat(const QString& guid, double kg) { return Imp(guid, kg, LCAmat); }
  static TLCAPhasesOutput Sum(std::initializer_list<TLCAPhasesOutput> parts) {
    TLCAPhasesOutput s;
    for (const TLCAPhasesOutput& p : parts) s = AddPhasesOutputs(s, p);
    return s;
  }

  TdmLCA* lca = nullptr;
  std::unique_ptr<lcatest::TUseModule> use;
  TLCABuilding building;
  TLCACalcOptions options;
};

}  // namespace

TEST(RenoEstimateFactors, RowsDifferInTheGroupsTwoToFour) {
  EXPECT_EQ(RenovWallFactor(2, renov_a, true), 0);
  EXPECT_EQ(RenovWallFactor(2, renov_a, false), 0.0000001);
  EXPECT_EQ(RenovWallFactor(4, renov_b, true), 0.5);
  EXPECT_EQ(RenovWallFactor(4, renov_b, false), 0.05);
  EXPECT_EQ(RenovWallFactor(4, renov_c, false), 0.14);
  EXPECT_EQ(RenovWallFactor(3, renov_c, true), 0.13);
  EXPECT_EQ(RenovWallFactor(6, renov_a, true), 1);
  EXPECT_EQ(RenovFloorScreedFactor(renov_b), 0.1);
  EXPECT_EQ(RenovFloorCoveringFactor(renov_c), 1);
  // Outside the table (a value read from an older or damaged file): no factor, no read past the table.
  EXPECT_EQ(RenovWallFactor(7, renov_c, false), 0);
  EXPECT_EQ(RenovWallFactor(-1, renov_c, true), 0);
  EXPECT_EQ(RenovWallFactor(2, static_cast<TLCATypeRenovation>(3), false), 0);
}

TEST_F(RenoEstimate, LaterVersionWallsWorkedExample) {
  // renov_c: x = W × (0.1, 0.1, 0.27, 0.13, 0.14, 0.05, 1) = 100, 100, 270, 130, 140, 50, 1000 m².
  const TLCAPhasesOutput G0 = Imp(K1, 100);
  const TLCAPhasesOutput G1 = Imp(K2, 100);
  const TLCAPhasesOutput G2 = Imp(K3, 0.4 * 1000 * 0.27 + 2.5);  // 110.5
  // [K4 × (2.5 + 0.13 × 0.4 × 1000) / 130 + K5 / 2.5 + K2 × 2.5 / 130] × 130
  const TLCAPhasesOutput G3 = Sum({Imp(K4, 54.5), Imp(K5, 52), Imp(K2, 2.5)});
  const TLCAPhasesOutput G4 = Imp(Massivbau, 140);
  const TLCAPhasesOutput G5 = Mat(M2, 0.02 * 50 * 1100 / 30);   // plaster at its 1100 kg/m³
  const TLCAPhasesOutput G6 = Mat(M7, 0.78 * 1000 / 0.3 / 30);  // paint at 0.3 kg/m²
  const TLCAPhasesOutput expected = ScalePhasesOutput(Sum({G0, G1, G2, G3, G4, G5, G6}), 60);
  EXPECT_TRUE(Near(CalcQuickRenovInternalWallsLCA(building, options), expected));
}

TEST_F(RenoEstimate, UnknownWallTypeBuildsNoNewWalls) {
  // renov_c: the new walls are group 4, 140 m² of the wall type's component over 60 years. A wall type the
  // table does not hold leaves out just that group.
  const TLCAPhasesOutput known = CalcQuickRenovInternalWallsLCA(building, options);
  options.quickParams.intWallType = static_cast<TLCAIntWallType>(7);
  const TLCAPhasesOutput unknown = CalcQuickRenovInternalWallsLCA(building, options);
  EXPECT_TRUE(Near(AddPhasesOutputs(unknown, Imp(Massivbau, 140 * 60)), known));
  // The same under verMECO2011, where the group-4 area is W × 0.5 × 0.27 = 135 m².
  options.calcVersion = verMECO2011;
  const TLCAPhasesOutput unknown11 = CalcQuickRenovInternalWallsLCA(building, options);
  options.quickParams.intWallType = iwMassivbau;
  EXPECT_TRUE(Near(AddPhasesOutputs(unknown11, Imp(Massivbau, 135 * 60)),
                   CalcQuickRenovInternalWallsLCA(building, options)));
}

TEST_F(RenoEstimate, V11WallsWorkedExample) {
  options.calcVersion = verMECO2011;
  // renov_c under verMECO2011: x = 100, 100, 270, 130, 500 (new walls × the group-2 factor: 135), 50, 1000.
  const double c = 0.753;
  const TLCAPhasesOutput finishes = Sum(
      {Mat(M2, 0.01 * c * 1100), Mat(M3, (c + 0.02) * 0.02 * 850), Mat(M4, 0.045 * 7850), Mat(M5, 4.725)});
  const TLCAPhasesOutput G0 =
      ScalePhasesOutput(Sum({Mat(M1, 1), ScalePhasesOutput(finishes, 1 / 1.85)}), 100.0 / 30);
  const TLCAPhasesOutput G1 = Imp(K2, 100);
  // Partitions of 270 m² at 2.5 m: perimeter 2 × 270 / 2.5 + 5 = 221, c = 33.15.
  const TLCAPhasesOutput G2 =
      ScalePhasesOutput(Sum({Mat(M2, 0.01 * 33.15 * 1100), Mat(M3, 0.02 * 33.15 * 850)}), 1.0 / 30);
  // Openings of 130 m²: perimeter 2 × 130 / 2.5 + 5 = 109, c = 16.35; steel 30 × 130 / 2.5 = 1560 kg.
  const TLCAPhasesOutput G3 =
      Sum({ScalePhasesOutput(Sum({Mat(M2, 0.01 * 16.35 * 1100), Mat(M3, 0.02 * 16.35 * 850), Mat(M6, 1560)}),
                             1.0 / 30),
           Imp(K2, 2.5)});
  const TLCAPhasesOutput G4 = Imp(Massivbau, 1000 * 0.5 * 0.27);
  const TLCAPhasesOutput G5 = Mat(M2, 0.02 * 50 * 1100 / 30);
  const TLCAPhasesOutput G6 = ScalePhasesOutput(Sum({Mat(M8, 600), Mat(M9, 180)}), 1.0 / 30);
  const TLCAPhasesOutput expected = ScalePhasesOutput(Sum({G0, G1, G2, G3, G4, G5, G6}), 60);
  EXPECT_TRUE(Near(CalcQuickRenovInternalWallsLCA(building, options), expected));
}

TEST_F(RenoEstimate, RenovationTypeAAndNoWalls) {
  // renov_a under verMECO2011: partitions, openings and new walls vanish, so the wall type plays no part.
  options.calcVersion = verMECO2011;
  options.quickParams.renovationType = renov_a;
  const TLCAPhasesOutput massive = CalcQuickRenovInternalWallsLCA(building, options);
  options.quickParams.intWallType = iwLeichtbau;
  EXPECT_TRUE(Near(CalcQuickRenovInternalWallsLCA(building, options), massive));
  options.quickParams.renovationType = renov_b;
  EXPECT_FALSE(Near(CalcQuickRenovInternalWallsLCA(building, options), massive));

  // No internal walls (estimate off, no wall elements): nothing under verMECO2011; later versions keep the
  // partitions of the floor area, dominated by the wall height for renov_a.
  options.useQuickCalc = false;
  options.quickParams.renovationType = renov_a;
  EXPECT_EQ(CalcQuickRenovInternalWallsLCA(building, options), TLCAPhasesOutput{});
  options.calcVersion = verMECO2023;
  EXPECT_TRUE(
      Near(CalcQuickRenovInternalWallsLCA(building, options), Imp(K3, (2.5 + 0.0000001 * 0.4 * 1000) * 60)));
  options.quickParams.renovationType = renov_b;
  EXPECT_TRUE(
      Near(CalcQuickRenovInternalWallsLCA(building, options), Imp(K3, (0.4 * 1000 * 0.1 + 2.5) * 60)));
}

TEST_F(RenoEstimate, Floors) {
  options.quickParams.floorAreaAgainstNH = 100;
  // verMECO2011: the component per m² and year over 900 m² / 30, whatever the lifespan.
  options.calcVersion = verMECO2011;
  EXPECT_TRUE(Near(CalcQuickRenovInternalFloorsLCA(building, options), Imp(K6, 30)));
  building.input.lifeSpan = 45;
  EXPECT_TRUE(Near(CalcQuickRenovInternalFloorsLCA(building, options), Imp(K6, 30)));

  // Later versions over 45 years: screed 0.1 × 900 m² × 1 cm at the plaster's density, covering 0.3 kg/m².
  options.calcVersion = verMECO2023;
  const TLCAPhasesOutput recent = ScalePhasesOutput(Sum({Mat(M2, 0.9 * 1100 / 30), Mat(M7, 900.0 / 30)}), 45);
  EXPECT_TRUE(Near(CalcQuickRenovInternalFloorsLCA(building, options), recent));
  // Data up to KBOB 2014: 1200 kg/m³ and 0.3 kg/m², so the covering is M7 × 900 / 30.
  options.dataVersion = datKBOB2014;
  const TLCAPhasesOutput old = ScalePhasesOutput(Sum({Mat(M2, 0.9 * 1200 / 30), Mat(M7, 900.0 / 30)}), 45);
  EXPECT_TRUE(Near(CalcQuickRenovInternalFloorsLCA(building, options), old));
}

TEST(RenoEstimateMissingData, MissingDataSetsCountNothing) {
  // The Luxembourg data hold none of these data sets: every contribution is zero, none is undefined.
  TdmLCA* lux = lcatest::ShippedModule(cnLux, datLux2016, verMECO2023);
  ASSERT_NE(lux, nullptr);
  lcatest::TUseModule use(lux);
  TLCABuilding b;
  b.input.lifeSpan = 60;
  b.input.catFloorArea[1] = 1000;
  TLCACalcOptions o;
  o.calcVersion = verMECO2023;
  o.dataVersion = datKBOB2022v7;
  o.useQuickCalc = true;
  o.quickParams.intWallAvgHeight = 2.5;
  o.quickParams.renovationType = renov_c;
  EXPECT_EQ(CalcQuickRenovInternalWallsLCA(b, o), TLCAPhasesOutput{});
  EXPECT_EQ(CalcQuickRenovInternalFloorsLCA(b, o), TLCAPhasesOutput{});
}
