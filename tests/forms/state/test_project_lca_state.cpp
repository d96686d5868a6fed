// The arithmetic of the building LCA page without a window: the unit divisor and the headings after the same
// switches, the rows of the result grid, and the targets with their verdicts under Minergie-ECO, SNBS and
// SIA 2040.

#include <gtest/gtest.h>

#include "../../meImpacts/test_material_lca_support.h"
#include "uLCAArith.h"
#include "uLCATargets.h"
#include "uNodeLCAState.h"
#include "uProjectLCAState.h"
#include "udmLCA.h"

namespace {

// Tests put nonzero values in one position per group and zeros elsewhere, so a result taken from
// the wrong part of the building or the wrong indicator compares unequal.
TLCAImpacts v(double a, double b, double c, double d) {
  return TLCAImpacts{{a, b, c, d}};
}

}  // namespace

// The floor applies to each switched factor before they are multiplied, not to the product. With
// both switches on, 0 m² and 60 years give 1 * 60 = 60, whereas flooring the product would give 1.
// A switch that is off contributes 1 whatever the area or period, so 250 m² and 60 years without
// switches leave the totals undivided.
TEST(ProjectLCAState, DivisorFloorsEachSwitchedFactorAtOne) {
  const struct {
    TLCAUnitSwitches units;
    double sRef;
    int bls;
    double x;
  } cases[] = {
      {{false, false}, 250, 60, 1},   {{true, false}, 250, 60, 250}, {{false, true}, 250, 60, 60},
      {{true, true}, 250, 60, 15000}, {{true, true}, 0, 60, 60},     {{true, false}, 0.4, 60, 1},
      {{false, true}, 250, 0, 1},     {{true, true}, 0.5, 0, 1},     {{false, false}, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.units.byM2 << c.units.byYear << " " << c.sRef << " " << c.bls);
    EXPECT_DOUBLE_EQ(ProjectLCADivisor(c.units, c.sRef, c.bls), c.x);
  }
}

// The grid's headings take their units from the switches that divide its values.
TEST(ProjectLCAState, HeadingsFollowTheDivisorSwitches) {
  // A null module ends the test at the next line, before the guard and the headings work with it.
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  const struct {
    TLCAUnitSwitches units;
    const char* suffix;  // of the GWP unit
  } cases[] = {{{false, false}, "kg CO2-eq]"},
               {{true, false},
                "/"
                "m\u00b2]"},
               {{false, true}, "/an]"},
               {{true, true}, "/m\u00b2a]"}};
  // Indicator positions count from 1 and the heading list from 0, hence the index gwp - 1 below.
  const TIndPos gwp = lcatest::PosOf(*lca, "GWP");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suffix);
    const QStringList h = ProjectLCAHeadings(lca, c.units);
    ASSERT_EQ(h.size(), 4);
    // The start is checked as well as the end, so that a suffix found on another indicator's
    // heading cannot pass for the GWP one.
    EXPECT_TRUE(h[gwp - 1].startsWith("GWP [")) << h[gwp - 1].toStdString();
    EXPECT_TRUE(h[gwp - 1].endsWith(QString::fromUtf8(c.suffix))) << h[gwp - 1].toStdString();
    EXPECT_EQ(h[gwp - 1].contains('/'), c.units.byM2 || c.units.byYear);
  }
  // Without a module the list keeps its four entries, all empty, so code that indexes it by
  // position still finds an entry.
  EXPECT_EQ(ProjectLCAHeadings(nullptr, {}), QStringList(4, QString()));
}

// Every unit view (building, technical, energy and folder views; element and window views) divides by the
// area exactly when its headings say "per m²" and by the study period exactly when they say "per year": no
// totals under per-m²-and-year headings, whatever the switches and the mode.
TEST(ProjectLCAState, UnitViewsDivideAsTheirHeadingsSay) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  const TIndPos gwp = lcatest::PosOf(*lca, "GWP");
  // The two areas and the study period differ from one another and from 1, so a divisor shows
  // which factors went into it: 7, 250, 60, 7 * 60 = 420 or 250 * 60 = 15000. Neither area may be
  // set to 1, because the element loop reads "area != 1" as "divided by an area".
  constexpr double kElementArea = 7, kRefArea = 250;
  constexpr int kStudyPeriod = 60;
  // The GWP heading's unit: per m² (and year), per year, or a total.
  const auto headingSays = [&](const TLCAUnitView& v, bool& perM2, bool& perYear) {
    // ASSERT needs a function returning void, so the answers come back through the references. A
    // failed ASSERT leaves this lambda only: the caller goes on with both flags still false and
    // the loop tries the remaining combinations.
    ASSERT_EQ(v.headings.size(), 4);
    const QString h = v.headings[gwp - 1];
    ASSERT_TRUE(h.startsWith("GWP [")) << h.toStdString();
    perM2 = h.contains(QString::fromUtf8("m\u00b2"));
    // The year is written in two ways: "a]" closes the combined unit per m² and year, "/an]" the
    // unit per year alone. Both endings have to be accepted, or one of the two headings would
    // count as a total.
    perYear = h.endsWith("a]") || h.endsWith("/an]");
  };
  for (const bool byM2 : {false, true})
    for (const bool byYear : {false, true}) {
      SCOPED_TRACE(testing::Message() << "building view " << byM2 << byYear);
      const TLCAUnitView v = ProjectLCAUnitView(lca, {byM2, byYear}, kRefArea, kStudyPeriod);
      bool perM2 = false, perYear = false;
      headingSays(v, perM2, perYear);
      EXPECT_EQ(perM2, byM2);
      EXPECT_EQ(perYear, byYear);
      // Titles and divisor are checked against the same switches: with only byYear the divisor is
      // 60 and the heading must not mention m²; with both it is 15000.
      EXPECT_DOUBLE_EQ(v.divisor, (byM2 ? kRefArea : 1) * (byYear ? kStudyPeriod : 1));
    }
  for (const bool isBLD : {false, true})
    for (int bits = 0; bits < 8; ++bits) {
      // Bits 0, 1 and 2 stand for the element area, the reference area and the year, so 0 to 7
      // runs through every combination. For instance 6 asks for reference area and year: 250 * 60
      // = 15000 in building mode, but 60 otherwise.
      const TElementUnitSwitches s{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
      SCOPED_TRACE(testing::Message()
                   << "element view " << s.byM2Element << s.byM2SRE << s.byYear << " BLD " << isBLD);
      const TLCAUnitView v = ElementLCAUnitView(lca, s, isBLD, kElementArea, kRefArea, kStudyPeriod);
      bool perM2 = false, perYear = false;
      headingSays(v, perM2, perYear);
      // The order of the conditions is the rule: the element's own area wins when both area
      // switches are on (7 in either mode), and the reference area counts only in building mode.
      // Outside it, byM2SRE alone leaves the factor at 1, and the heading must then not say "per
      // m²".
      const double area = s.byM2Element ? kElementArea : (isBLD && s.byM2SRE) ? kRefArea : 1;
      EXPECT_EQ(perM2, area != 1);
      EXPECT_EQ(perYear, s.byYear);
      EXPECT_DOUBLE_EQ(v.divisor, area * (s.byYear ? kStudyPeriod : 1));
    }
  // Without reference data the divisor stands and the titles are empty.
  const TLCAUnitView none = ProjectLCAUnitView(nullptr, {true, true}, kRefArea, kStudyPeriod);
  EXPECT_DOUBLE_EQ(none.divisor, kRefArea * kStudyPeriod);
  EXPECT_EQ(none.headings, QStringList(4, QString()));
}

// The pattern is found in any case, but one occurrence is replaced: in the second row the first
// becomes SNBS and the later "*CalcNorm*" stays as typed. A text without the pattern comes back
// unchanged.
TEST(ProjectLCAState, ZonesWarningNamesTheNormAtTheFirstPatternInAnyCase) {
  EXPECT_EQ(ZonesWarningText("Zones *calcnorm*.", "SIA 2040"), "Zones SIA 2040.");
  EXPECT_EQ(ZonesWarningText("*CALCNORM* et *CalcNorm*", "SNBS"), "SNBS et *CalcNorm*");
  EXPECT_EQ(ZonesWarningText("sans norme", "SNBS"), "sans norme");
}

// Each group writes to its own indicator position: materials to the first, equipment to the
// second, energy to the third, preparatory works to the fourth. Within a group the numbers differ
// too, so a swapped row is noticed.
TEST(ProjectLCAState, GridRowsTakeEveryPartOfTheBuilding) {
  TLCABuilding b;
  InitLCAOutput(b.output);
  TLCAOutput& o = b.output;
  // The fifth entry is the materials total, 1 + 2 + 3 + 4 = 10, expected in grid row 5.
  o.impPhases = {v(1, 0, 0, 0), v(2, 0, 0, 0), v(3, 0, 0, 0), v(4, 0, 0, 0), v(10, 0, 0, 0)};
  TLCAEquip* parts[] = {&b.equipment.production, &b.equipment.distribution, &b.equipment.sanitary,
                        &b.equipment.electrical, &b.equipment.ventilation,  &b.equipment.pv,
                        &b.equipment.stc};
  // The parts stand in the order of grid rows 6 to 12 and get 100 to 106. No technical total is
  // set here, so the 721 expected in row 13 (100 + 101 + ... + 106) has to be summed from the
  // parts.
  for (int i = 0; i < 7; ++i) parts[i]->output.impTotal = v(0, 100 + i, 0, 0);
  TLCAEnergy* uses[] = {&b.energies.heating,  &b.energies.dhw,         &b.energies.cooling,
                        &b.energies.lighting, &b.energies.ventilation, &b.energies.equipment};
  // The uses get the same numbers as the entries of impEnergy below, so the expected rows hold
  // whichever of the two places is read. The last entry of impEnergy is their sum, 6015.
  for (int i = 0; i < 6; ++i) uses[i]->output = v(0, 0, 1000 + i, 0);
  o.impEnergy = {v(0, 0, 1000, 0), v(0, 0, 1001, 0), v(0, 0, 1002, 0), v(0, 0, 1003, 0),
                 v(0, 0, 1004, 0), v(0, 0, 1005, 0), v(0, 0, 6015, 0)};
  o.impPrepWork.impTotal = v(0, 0, 0, 7);
  // The nines are deliberately not the sum of the groups, which would be 10, 721, 6015 and 7: row
  // 22 must take the stored building total, not add up the rows above it.
  o.impTotal = v(9, 9, 9, 9);

  const QList<TLCAGridRow> rows = ProjectLCAGridRowsOf(b);
  // The list has one entry fewer than the grid has rows, since grid row 0 has no entry: grid row n
  // is found at rows[n - 1]. The ASSERT keeps the indexing below within the list.
  ASSERT_EQ(rows.size(), ProjectLCAGridRows - 1);
  const struct {
    int row;  // grid row, from 1
    TLCAImpacts impacts;
    const char* id;
    const char* background;
  } cases[] = {{1, v(1, 0, 0, 0), "phManufacturing", "e5e9ff"},
               {2, v(2, 0, 0, 0), "phTransport", "e5e9ff"},
               {3, v(3, 0, 0, 0), "phReplacement", "e5e9ff"},
               {4, v(4, 0, 0, 0), "phEelimination", "e5e9ff"},
               {5, v(10, 0, 0, 0), "totalMaterials", "c5cfff"},
               {6, v(0, 100, 0, 0), "tecProduction", "ffe7e5"},
               {7, v(0, 101, 0, 0), "tecDistribDiff", "ffe7e5"},
               {9, v(0, 103, 0, 0), "tecElectrical", "ffe7e5"},
               {11, v(0, 105, 0, 0), "tecPV", "ffe7e5"},
               {12, v(0, 106, 0, 0), "tecSTC", "ffe7e5"},
               {13, v(0, 721, 0, 0), "totalTechnical", "ffd0cb"},
               {14, v(0, 0, 1000, 0), "energyHeating", "d2ffd1"},
               {19, v(0, 0, 1005, 0), "energyEquipment", "d2ffd1"},
               {20, v(0, 0, 6015, 0), "totalEnergy", "b9ffb7"},
               {21, v(0, 0, 0, 7), "Excavations", "ffe5a7"},
               {22, v(9, 9, 9, 9), "Total", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const TLCAGridRow& r = rows[c.row - 1];
    EXPECT_EQ(r.impacts, c.impacts);
    // The ids are compared character by character, so the spelling "phEelimination" is part of
    // what is expected; changing it on one side alone breaks the match.
    EXPECT_STREQ(r.titleId, c.id);
    // STREQ tells a null pointer from an empty string: the total row must give "" as its
    // background, not null.
    EXPECT_STREQ(r.background, c.background);
  }
}

// Minergie-ECO and SNBS share one sheet; MecoTargetsOf tells them apart by its threshold argument.
TEST(ProjectLCAState, TargetSheetByNorm) {
  EXPECT_EQ(TargetSheetOf(cnMinergieEco), TLCATargetSheet::meco);
  EXPECT_EQ(TargetSheetOf(cnSNBS), TLCATargetSheet::meco);
  EXPECT_EQ(TargetSheetOf(cn2000W), TLCATargetSheet::sia2040);
  for (TLCANorm n : {cnFreeCh, cnDGNB, cnLux, cn3901}) EXPECT_EQ(TargetSheetOf(n), TLCATargetSheet::none);
}

// Minergie-ECO and SNBS: embodied impacts per m² and year against the construction target and limit.
TEST(ProjectLCAState, MecoAndSnbsTargets) {
  // The positions are handed in as plain numbers, so the targets can be tested without loading a
  // data module.
  const TIndPos nre = 1, gwp = 3;
  const double sRef = 500, bls = 60, d = sRef * bls;
  const struct {
    const char* name;
    TLCANorm norm;
    TLCACalcVersion version;
    TLCAThreshold threshold;
    // A quantity of 0 stands for a building without reference area. It makes the value and both
    // limits 0, yet the verdict expected is "exceeded", not "good".
    double refQuantity;   // d
    double nrePerM2Year;  // embodied NRE / d
    TLCALimit nreMat;
    TLCAVerdict nreVerdict;
    // In the Minergie-ECO rows GWP is shown with verMECO2020 and verMECO2023 but not with the two
    // earlier ones; under SNBS it is shown even with verMECO2016.
    bool gwpVisible;
  } cases[] = {
      {"below the target",
       cnMinergieEco,
       verMECO2023,
       limMinergieEco,
       d,
       90,
       {100, 130},
       TLCAVerdict::good,
       true},
      {"on the target",
       cnMinergieEco,
       verMECO2023,
       limMinergieEco,
       d,
       100,
       {100, 130},
       TLCAVerdict::good,
       true},
      {"between",
       cnMinergieEco,
       verMECO2020,
       limMinergieEco,
       d,
       120,
       {100, 130},
       TLCAVerdict::acceptable,
       true},
      {"above the limit",
       cnMinergieEco,
       verMECO2018,
       limMinergieEco,
       d,
       131,
       {100, 130},
       TLCAVerdict::exceeded,
       false},
      {"old version",
       cnMinergieEco,
       verMECO2016,
       limMinergieEco,
       d,
       50,
       {100, 130},
       TLCAVerdict::good,
       false},
      {"no reference area",
       cnMinergieEco,
       verMECO2023,
       limMinergieEco,
       0,
       0,
       {0, 0},
       TLCAVerdict::exceeded,
       true},
      // The building calculation rates a missing target green.
      {"missing targets", cnMinergieEco, verMECO2023, limNone, d, 50, {0, 0}, TLCAVerdict::good, true},
      {"no target, a limit",
       cnMinergieEco,
       verMECO2023,
       limMinergieEco,
       d,
       150,
       {0, 130},
       TLCAVerdict::good,
       true},
      {"SNBS", cnSNBS, verMECO2016, limSNBS, d, 131, {100, 130}, TLCAVerdict::none, true},
  };
  // The divisor is 1 in the first pass and 500 * 60 = 30000 in the second. Values and limits scale
  // with it, the verdict must not.
  for (const TLCAUnitSwitches units : {TLCAUnitSwitches{false, false}, TLCAUnitSwitches{true, true}}) {
    const double x = ProjectLCADivisor(units, sRef, int(bls));
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " x=" << x);
      TLCAOutput o;
      InitLCAOutput(o);
      // The embodied total is the elements, the equipment and the preparatory works.
      o.impPhases.impTotal[nre] = 0.5 * c.nrePerM2Year * c.refQuantity;
      // The shares 0.5, 0.25 and 0.25 add up to the whole: for 90 per m² and year they are
      // 1350000, 675000 and 675000, and 2700000 / 30000 is 90 again. Leaving out one of the three
      // would change the value.
      o.impEquipment.impTotal[nre] = 0.25 * c.nrePerM2Year * c.refQuantity;
      o.impPrepWork.impTotal[nre] = 0.25 * c.nrePerM2Year * c.refQuantity;
      // If this were counted, it would add about 33333 per m² and year and push each row far above
      // its limit of 130.
      o.impEnergy.impTotal[nre] = 1e9;  // operation does not count
      o.limits[nre].mat = c.nreMat;
      o.limits[gwp].mat = {10, 12};
      // This has to follow the impacts and limits, which it rates, and precede MecoTargetsOf,
      // which reads the resulting status. The area handed over is 30000 / 60 = 500, or 0 in the
      // row without reference area.
      CalcLCAStatuses(o, int(bls), c.refQuantity / bls);  // the verdict is the calculation's status
      const TMecoTargets t = MecoTargetsOf(o, c.norm, c.version, c.threshold, c.refQuantity, x, nre, gwp);
      ASSERT_TRUE(t.updated);
      EXPECT_EQ(t.gwpVisible, c.gwpVisible);
      // SNBS mode follows from the threshold argument, not from the norm. It suppresses the
      // verdict: 131 against a limit of 130 gives "none".
      EXPECT_EQ(t.snbsMode, c.threshold == limSNBS);
      EXPECT_EQ(t.nre.verdict, c.nreVerdict);
      EXPECT_NEAR(t.nre.value, c.nrePerM2Year * c.refQuantity / x, 1e-9);
      // A target of 0 means there is none: limit1 stays empty instead of holding 0, while the
      // gauge still receives the 0. For {0, 130} in units per m² and year the gauge gets 0 and
      // 130.
      EXPECT_EQ(t.nre.limit1.has_value(), c.nreMat.L1 > 0);
      if (t.nre.limit1) {
        EXPECT_NEAR(*t.nre.limit1, c.nreMat.L1 * c.refQuantity / x, 1e-9);
      }
      EXPECT_EQ(t.nre.gauge, (TLCAGaugeInput{t.nre.value, c.nreMat.L1 * c.refQuantity / x,
                                             c.nreMat.L2 * c.refQuantity / x}));
      EXPECT_EQ(t.gwp.position, gwp);
    }
  }
  TLCAOutput o;
  InitLCAOutput(o);
  // The page's reference quantity is 0 (no reference area) while the calculation rated the building green
  // (it rates against the norm's own reference area): the verdict is "not met" all the same (none in SNBS
  // mode, which shows no verdict).
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) o.status[k] = TLCAIndStatus{};
  // The norm stays cnMinergieEco in both passes, so the difference in the verdict comes from the
  // threshold alone.
  for (const TLCAThreshold threshold : {limMinergieEco, limSNBS}) {
    const TMecoTargets t = MecoTargetsOf(o, cnMinergieEco, verMECO2023, threshold, 0, 1, nre, gwp);
    const TLCAVerdict expected = threshold == limSNBS ? TLCAVerdict::none : TLCAVerdict::exceeded;
    EXPECT_EQ(t.nre.verdict, expected);
    EXPECT_EQ(t.gwp.verdict, expected);
  }
  // Both indicator positions are needed: if either is absent, the whole sheet is left as not
  // updated.
  EXPECT_FALSE(MecoTargetsOf(o, cnMinergieEco, verMECO2023, limMinergieEco, d, 1, std::nullopt, gwp).updated);
  EXPECT_FALSE(MecoTargetsOf(o, cnMinergieEco, verMECO2023, limMinergieEco, d, 1, nre, std::nullopt).updated);
}

// SIA 2040: the building total against construction + operation targets; the norm gives targets only.
TEST(ProjectLCAState, Sia2040Targets) {
  const TIndPos nre = 2, gwp = 4;
  const double d = 500.0 * 60;
  // (edition, NRE targets construction / operation per m² and year, total per m² and year, verdict)
  const struct {
    const char* edition;
    // The first pair is construction, the second operation, each as target and limit. Their sums
    // decide: 72 + 252 = 324 is still good at 324 and exceeded at 350.2, because limits of 0 leave
    // no range in between. With limits, 110 + 200 = 310 and 130 + 220 = 350, so 340 is acceptable
    // and 351 exceeded.
    TLCAIndLimit nre;
    double totalPerM2Year;
    TLCAVerdict verdict;
  } cases[] = {
      {"2017, MJ", {{72, 0}, {252, 0}, {}}, 324, TLCAVerdict::good},
      {"2017, MJ", {{72, 0}, {252, 0}, {}}, 350.2, TLCAVerdict::exceeded},
      {"2017, kWh", {{20, 0}, {70, 0}, {}}, 89, TLCAVerdict::good},
      {"2017, kWh", {{20, 0}, {70, 0}, {}}, 95, TLCAVerdict::exceeded},
      {"2011 with limits", {{110, 130}, {200, 220}, {}}, 340, TLCAVerdict::acceptable},
      {"2011 with limits", {{110, 130}, {200, 220}, {}}, 351, TLCAVerdict::exceeded},
      {"missing targets", {}, 10, TLCAVerdict::good},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.edition << " " << c.totalPerM2Year);
    TLCAOutput o;
    InitLCAOutput(o);
    // The total is set on its own beside its two parts, 0.1 for construction and 0.9 for
    // operation, so that the gauges and the total can be checked separately.
    o.impTotal[nre] = c.totalPerM2Year * d;
    o.impPhases.impTotal[nre] = 0.1 * c.totalPerM2Year * d;
    o.impEnergy.impTotal[nre] = 0.9 * c.totalPerM2Year * d;
    o.limits[nre] = c.nre;
    CalcLCAStatuses(o, 60, d / 60);
    // The three divisors give totals, values per year and values per m² and year; the verdict has
    // to be the same for each.
    for (double x : {1.0, 60.0, d}) {
      // An absent GWP position hides that indicator only and the sheet still counts as updated,
      // unlike MecoTargetsOf, which needs both positions.
      const TSia2040Targets t = Sia2040TargetsOf(o, d, x, nre, std::nullopt);
      ASSERT_TRUE(t.updated);
      EXPECT_TRUE(t.nre.shown);
      EXPECT_FALSE(t.gwp.shown);
      EXPECT_EQ(t.nre.verdict, c.verdict);
      const double e = d / x;
      // The second limit of the gauge is 0 even for the rows that have limits of 130 and 220:
      // those affect the verdict but are not drawn.
      EXPECT_EQ(t.nre.construction, (TLCAGaugeInput{0.1 * c.totalPerM2Year * d / x, c.nre.mat.L1 * e, 0}));
      EXPECT_EQ(t.nre.operation, (TLCAGaugeInput{0.9 * c.totalPerM2Year * d / x, c.nre.expl.L1 * e, 0}));
      EXPECT_NEAR(t.nre.total.target, (c.nre.mat.L1 + c.nre.expl.L1) * e, 1e-9);
      // The totals reach about 10 million at a divisor of 1, where neighbouring doubles lie some
      // 2e-9 apart, so the tolerance is wider than the 1e-9 used elsewhere.
      EXPECT_NEAR(t.nre.total.value, c.totalPerM2Year * d / x, 1e-6);
    }
  }
  // Without a reference area (or a divisor) the sheet is not updated.
  TLCAOutput o;
  InitLCAOutput(o);
  EXPECT_FALSE(Sia2040TargetsOf(o, 0, 1, nre, gwp).updated);
  EXPECT_FALSE(Sia2040TargetsOf(o, d, 0, nre, gwp).updated);
  EXPECT_TRUE(Sia2040TargetsOf(o, d, 1, nre, gwp).gwp.shown);
}

// Each pair is compared, since two inequalities in a row would still let the first and the last
// colour be equal.
TEST(ProjectLCAState, VerdictColoursDiffer) {
  const int good = VerdictColor(TLCAVerdict::good), acceptable = VerdictColor(TLCAVerdict::acceptable),
            exceeded = VerdictColor(TLCAVerdict::exceeded);
  EXPECT_NE(good, acceptable);
  EXPECT_NE(acceptable, exceeded);
  EXPECT_NE(good, exceeded);
  EXPECT_EQ(VerdictColor(TLCAVerdict::none), 0);
}
