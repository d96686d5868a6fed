// Impact arithmetic, per-norm settings and building helpers of the LCA engine.
#include "uLCAArith.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

// Readable failure messages for impact vectors.
void PrintTo(const TLCAImpacts& i, std::ostream* os) {
  *os << "(" << i[1] << ", " << i[2] << ", " << i[3] << ", " << i[4] << ")";
}

namespace meImpacts_test_lca_arith {

namespace {

// Positions in an impact vector start at 1, so the four arguments land on i[1] to i[4]. Read an
// expectation at position 2 as the second argument here.
TLCAImpacts Imp(double a, double b, double c, double d) {
  TLCAImpacts i;
  i[1] = a;
  i[2] = b;
  i[3] = c;
  i[4] = d;
  return i;
}

const TLCAImpacts kZero{};

// Gives the five records different values, so that mixed-up phases show in a test: Phases(1) holds
// 1, 2, 3, 4 and a total of 5. The total is base + 4 and not the sum of the phases (10 for base
// 1), which tells a total that is carried through an operation from one that is worked out again.
TLCAPhasesOutput Phases(double base) {
  TLCAPhasesOutput p;
  p.impManufacturing = Imp(base, base, base, base);
  p.impTransport = Imp(base + 1, base + 1, base + 1, base + 1);
  p.impReplacement = Imp(base + 2, base + 2, base + 2, base + 2);
  p.impElimination = Imp(base + 3, base + 3, base + 3, base + 3);
  p.impTotal = Imp(base + 4, base + 4, base + 4, base + 4);
  return p;
}

// Has the same figures as Phases(base), plus the return code. MatOut(2) therefore holds 2, 3, 4, 5
// and a total of 6, the numbers behind the expectations on divided and cleared records.
TLCAMatOutput MatOut(double base, TLCAReturn code = lca_ok) {
  const TLCAPhasesOutput p = Phases(base);
  TLCAMatOutput m;
  m.returnCode = code;
  m.impManufacturing = p.impManufacturing;
  m.impTransport = p.impTransport;
  m.impReplacement = p.impReplacement;
  m.impElimination = p.impElimination;
  m.impTotal = p.impTotal;
  return m;
}

// The replacement type given here takes effect in GetReplacementCount for cnFreeCh; the rows of
// the replacement table show other norms applying their own rule whatever is passed.
TLCACalcOptions Options(int year, TLCACalcVersion v = verMECO2016, TLCANbReplType repl = nrRound) {
  TLCACalcOptions o;
  o.year = year;
  o.calcVersion = v;
  o.nbReplType = repl;
  return o;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Per-norm settings

TEST(NormSettings, Table) {
  // The expected phaseFlags of cnFreeCh (15) and of the norms with 13 differ by 2. The checks
  // after the loop tie this to transport, which counts under cnFreeCh and not under cnMinergieEco.
  const struct {
    TLCANorm norm;
    int studyPeriod, areaReference;
    TLCANbReplType repl;
    int transportNote, phaseFlags;
  } rows[] = {
      {cnMinergieEco, 60, 0, nrFrac, 0, 13}, {cnFreeCh, 0, 0, nrRound, 2, 15},
      {cn2000W, 60, 0, nrFrac, 0, 13},       {cnDGNB, 50, 1, nrRoundSup, 2, 13},
      {cnSNBS, 60, 0, nrFrac, 0, 13},        {cnLux, 30, 0, nrNone, 0, 1},
      {cn3901, 60, 0, nrFrac, 0, 13},
  };
  for (const auto& r : rows) {
    // NormSettings is indexed by the enum value, so its entries must stand in the order of
    // TLCANorm. The rows above name their norm and may stand in any order.
    const TNormSettings& s = NormSettings[r.norm];
    EXPECT_TRUE(s.listed);
    EXPECT_EQ(s.studyPeriod, r.studyPeriod) << r.norm;
    EXPECT_EQ(s.areaReference, r.areaReference) << r.norm;
    EXPECT_EQ(s.defaultNbReplType, r.repl) << r.norm;
    EXPECT_EQ(s.transportNote, r.transportNote) << r.norm;
    EXPECT_EQ(s.phaseFlags, r.phaseFlags) << r.norm;
  }
  EXPECT_TRUE(NormCountsPhase(cnFreeCh, lcaPhaseTransport));
  EXPECT_FALSE(NormCountsPhase(cnMinergieEco, lcaPhaseTransport));
  EXPECT_TRUE(NormCountsPhase(cnMinergieEco, lcaPhaseReplacement));
  EXPECT_FALSE(NormCountsPhase(cnLux, lcaPhaseElimination));
  EXPECT_TRUE(NormCountsPhase(cnLux, lcaPhaseManufacture));
}

TEST(NormSwitches, Table) {
  // One row per switch; columns MECO, FreeCh, 2000W, DGNB, SNBS, Lux, 3901.
  const struct {
    TNormSwitch sw;
    // The character at index n is the expectation for the norm whose enum value is n. The strings
    // thus depend on the order of TLCANorm, and a norm added to the enum needs a further character
    // in every row.
    const char* columns;
  } rows[] = {
      {TNormSwitch::countTransport, "0100000"},    {TNormSwitch::countLosses, "0100000"},
      {TNormSwitch::countEnergy, "0111001"},       {TNormSwitch::countSystems, "1111101"},
      {TNormSwitch::countMobility, "0110001"},     {TNormSwitch::countPrepWorks, "1111101"},
      {TNormSwitch::hasTargetValues, "1010101"},   {TNormSwitch::notRead7, "1111101"},
      {TNormSwitch::dataVersionChoice, "1111111"}, {TNormSwitch::userStudyPeriod, "0100000"},
      {TNormSwitch::userLayerLifespan, "1111101"}, {TNormSwitch::systemsNeedLifespan, "1111101"},
      {TNormSwitch::quickEstimate, "1000110"},     {TNormSwitch::userReplacementMode, "0100000"},
      {TNormSwitch::manufDataWarning2, "1111111"}, {TNormSwitch::countElementsWithoutZone, "1111101"},
  };
  // A switch added to TNormSwitch without a row here stops the compilation, so its value for each
  // norm has to be decided.
  static_assert(std::size(rows) == NormSwitchCount);
  for (const auto& r : rows)
    for (int n = 0; n < LCANormCount; ++n)
      EXPECT_EQ(NormSwitch(static_cast<TLCANorm>(n), r.sw), r.columns[n] == '1')
          << "switch " << static_cast<int>(r.sw) << " norm " << n;
}

TEST(NormSettings, CalcVersionsInKWh) {
  // Runs through every calculation version, so a new one is expected to be in MJ until it is named
  // here. The same split decides whether ParseIndicatorValues divides NRE and CED by 3.6.
  for (int v = 0; v < LCACalcVersionCount; ++v)
    EXPECT_EQ(IsCalcVersionInKWh(static_cast<TLCACalcVersion>(v)), v == verMECO2021 || v == verMECO2023) << v;
}

// ---------------------------------------------------------------------------------------------------------
// Vector arithmetic

TEST(ImpactArithmetic, Vectors) {
  // The values lie a decade apart, so a missing or doubled addend shows in the digits (1 + 10 +
  // 100 = 111). Halves are exact in binary, which allows exact comparison.
  const TLCAImpacts a = Imp(1, 2, 3, 4), b = Imp(10, 20, 30, 40), c = Imp(100, 200, 300, 400),
                    d = Imp(0.5, 0.5, 0.5, 0.5);
  EXPECT_EQ(AddImpacts(a, b), Imp(11, 22, 33, 44));
  EXPECT_EQ(Add3Impacts(a, b, c), Imp(111, 222, 333, 444));
  EXPECT_EQ(Add4Impacts(a, b, c, d), Imp(111.5, 222.5, 333.5, 444.5));
  EXPECT_EQ(MulImpacts(a, b), Imp(10, 40, 90, 160));
  EXPECT_EQ(ScaleImpacts(a, -2), Imp(-2, -4, -6, -8));
  EXPECT_EQ(DivideImpacts(a, 2), Imp(0.5, 1, 1.5, 2));
  // A divisor of zero or below gives a zero vector, not infinities or values with the sign turned.
  EXPECT_EQ(DivideImpacts(a, 0), kZero);
  EXPECT_EQ(DivideImpacts(a, -2), kZero);
  // The second argument is the position and the third the divisor: a[3] = 3 becomes 3 / 2 = 1.5
  // and the other positions stay. Unlike DivideImpacts, a divisor of zero or below leaves the
  // vector as it was.
  EXPECT_EQ(DivideImpactsIndicator(a, 3, 2), Imp(1, 2, 1.5, 4));
  EXPECT_EQ(DivideImpactsIndicator(a, 3, 0), a);
  EXPECT_EQ(DivideImpactsIndicator(a, 1, -1), a);
  // Each position follows its own divisor: 10 / 2 = 5 and 40 / 8 = 5, while the divisors 0 and -1
  // give 0 at their positions without touching the others.
  EXPECT_EQ(DivideImpactsByImpacts(b, Imp(2, 0, -1, 8)), Imp(5, 0, 0, 5));
}

TEST(ImpactArithmetic, Add4ImpactsSumsInOrder) {
  // (1e16 + 1) + 1 − 1e16 differs from 1e16 − 1e16 + 1 + 1 in doubles: the order is part of the result.
  const TLCAImpacts big = Imp(1e16, 1e16, 1e16, 1e16), one = Imp(1, 1, 1, 1),
                    minusBig = Imp(-1e16, -1e16, -1e16, -1e16);
  // Near 1e16 neighbouring doubles are 2 apart, so 1e16 + 1 falls back to 1e16 and the whole sum
  // is 0. Adding the two big terms first would give 2. The comparison is exact, so regrouping the
  // terms in Add4Impacts breaks it.
  const double expected = ((1e16 + 1.0) + 1.0) + -1e16;
  EXPECT_EQ(Add4Impacts(big, one, one, minusBig)[1], expected);
}

TEST(ImpactArithmetic, SameImpacts) {
  EXPECT_TRUE(SameImpacts(Imp(1, 2, 3, 4), Imp(1, 2, 3, 4)));
  EXPECT_FALSE(SameImpacts(Imp(1, 2, 3, 4), Imp(1, 2, 3, 4.0000001)));
  // Equality is that of the == operator on doubles, not of their bits: 0 and -0.0 are the same,
  // and a NaN differs even from itself. A vector holding a NaN is therefore reported as changed at
  // every comparison.
  EXPECT_TRUE(SameImpacts(Imp(0, 0, 0, 0), Imp(-0.0, 0, 0, 0)));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(SameImpacts(Imp(nan, 0, 0, 0), Imp(nan, 0, 0, 0)));

  // The totals agree and a single figure of the elimination phase differs, so comparing totals
  // alone would not pass this.
  TLCAManufacturerImpacts m1, m2;
  m1.impTotal = m2.impTotal = Imp(1, 1, 1, 1);
  EXPECT_TRUE(SameManufacturerImpacts(m1, m2));
  m2.impElimination[4] = 1;
  EXPECT_FALSE(SameManufacturerImpacts(m1, m2));
}

// ---------------------------------------------------------------------------------------------------------
// Phase records

TEST(PhaseArithmetic, PhasesOutputs) {
  // p holds 1 to 5 and q holds 10 to 14 from manufacture to total. The summed total is 5 + 14 =
  // 19, and the elimination of the sum of four is 4 + 13 + 4 + 13 = 34.
  const TLCAPhasesOutput p = Phases(1), q = Phases(10);
  const TLCAPhasesOutput sum = AddPhasesOutputs(p, q);
  EXPECT_EQ(sum.impManufacturing, Imp(11, 11, 11, 11));
  EXPECT_EQ(sum.impTotal, Imp(19, 19, 19, 19));
  const TLCAPhasesOutput sum4 = Add4PhasesOutputs(p, q, p, q);
  EXPECT_EQ(sum4.impElimination, Imp(34, 34, 34, 34));
  EXPECT_EQ(ScalePhasesOutput(p, 2).impTransport, Imp(4, 4, 4, 4));
  EXPECT_EQ(DividePhasesOutput(p, 0), p);  // unchanged
  EXPECT_EQ(DividePhasesOutput(p, 2).impReplacement, Imp(1.5, 1.5, 1.5, 1.5));
  EXPECT_EQ(DividePhasesOutput(p, -2), TLCAPhasesOutput{});  // a negative divisor gives zeros
}

TEST(PhaseArithmetic, MatOutputs) {
  // Return code of a sum: n's when m's is not lca_ok, lca_ok otherwise.
  EXPECT_EQ(AddMatOutputs(MatOut(1, lca_ok), MatOut(2, lca_matNotExists)).returnCode, lca_ok);
  // Under this rule a sum carries an error code just when both summands have one, and then it is
  // the second one's. The impacts are added whatever the codes are.
  EXPECT_EQ(AddMatOutputs(MatOut(1, lca_noStruct), MatOut(2, lca_matNotExists)).returnCode, lca_matNotExists);
  EXPECT_EQ(AddMatOutputs(MatOut(1, lca_noStruct), MatOut(2, lca_ok)).returnCode, lca_ok);
  EXPECT_EQ(AddMatOutputs(MatOut(1), MatOut(2)).impTransport, Imp(5, 5, 5, 5));

  // Scaling keeps the return code, whereas DivideMatOutput below resets it to lca_ok even for a
  // valid divisor. Replacing a division by a scaling with the inverse would change the code.
  const TLCAMatOutput scaled = ScaleMatOutput(MatOut(1, lca_noStruct), 3);
  EXPECT_EQ(scaled.returnCode, lca_noStruct);
  EXPECT_EQ(scaled.impTotal, Imp(15, 15, 15, 15));

  // Divided by 0: all zeros with lca_ok; by 2: all five phases halved, transport included.
  EXPECT_EQ(DivideMatOutput(MatOut(1, lca_noStruct), 0), TLCAMatOutput{});
  const TLCAMatOutput half = DivideMatOutput(MatOut(2, lca_noStruct), 2);
  EXPECT_EQ(half.returnCode, lca_ok);
  EXPECT_EQ(half.impManufacturing, Imp(1, 1, 1, 1));
  EXPECT_EQ(half.impTransport, Imp(1.5, 1.5, 1.5, 1.5));
  EXPECT_EQ(half.impTotal, Imp(3, 3, 3, 3));
  EXPECT_EQ(DivideMatOutput(MatOut(2), -1), TLCAMatOutput{});

  const TLCAMatOutput m = MatOut(2, lca_noStruct);
  EXPECT_EQ(DivideMatOutputIndicator(m, 2, 0), m);
  EXPECT_EQ(DivideMatOutputIndicator(m, 2, -4), m);
  // Position 2 is divided by 4 in each phase and in the total: 2 becomes 0.5 and the total of 6
  // becomes 1.5. The return code survives here, unlike in DivideMatOutput.
  const TLCAMatOutput d = DivideMatOutputIndicator(m, 2, 4);
  EXPECT_EQ(d.returnCode, lca_noStruct);
  EXPECT_EQ(d.impManufacturing, Imp(2, 0.5, 2, 2));
  EXPECT_EQ(d.impTotal, Imp(6, 1.5, 6, 6));

  // ClearMatOutputIndicator changes its argument in place, hence the fresh record. The total loses
  // position 4 too, so it needs no new calculation afterwards.
  TLCAMatOutput c = MatOut(2, lca_noStruct);
  ClearMatOutputIndicator(c, 4);
  EXPECT_EQ(c.impManufacturing, Imp(2, 2, 2, 0));
  EXPECT_EQ(c.impTransport, Imp(3, 3, 3, 0));
  EXPECT_EQ(c.impTotal, Imp(6, 6, 6, 0));
  EXPECT_EQ(c.returnCode, lca_noStruct);
}

// ---------------------------------------------------------------------------------------------------------
// Zones and areas

TEST(Zones, ValidForCalcVersion) {
  // Rows: calc version; columns: categories 0..12.
  const struct {
    TLCACalcVersion v;
    // The character at index c stands for category c. Versions 2011 and 2013 take 0 to 4, version
    // 2016 adds 5 and 11, and the versions from 2018 on add 6 to 9. Categories 10 and 12 are
    // refused by all of these.
    const char* valid;
  } rows[] = {
      {verMECO2011, "1111100000000"}, {verMECO2013, "1111100000000"}, {verMECO2016, "1111110000010"},
      {verMECO2018, "1111111111010"}, {verMECO2020, "1111111111010"}, {verMECO2021, "1111111111010"},
      {verMECO2023, "1111111111010"},
  };
  for (const auto& r : rows)
    for (int c = 0; c <= 12; ++c)
      EXPECT_EQ(IsZoneValidForCalcVersion(c, r.v), r.valid[c] == '1') << r.v << " " << c;
}

TEST(Zones, ValidForThresholdAndNorm) {
  // The expectation rests on the order of TLCAThreshold: values below 7 accept categories 0 to 4,
  // those from 7 on also accept 5. A threshold inserted earlier in the enum would shift this
  // border.
  for (int t = 0; t < LCAThresholdCount; ++t)
    for (int c = 0; c <= 12; ++c)
      EXPECT_EQ(IsZoneValidForThreshold(c, static_cast<TLCAThreshold>(t)), t < 7 ? c < 5 : c < 6)
          << t << " " << c;

  // Category 5: invalid for verMECO2013, valid for limSIA2040_2017.
  EXPECT_FALSE(IsZoneValidForLCA(5, cnMinergieEco, verMECO2013, limSIA2040_2017));
  // cnMinergieEco and cnSNBS judge a zone by the calculation version, cn2000W and cn3901 by the
  // threshold. Category 5 is accepted by one criterion and refused by the other in these calls,
  // which shows which of them each norm asks.
  EXPECT_FALSE(IsZoneValidForLCA(5, cnSNBS, verMECO2013, limSIA2040_2017));
  EXPECT_TRUE(IsZoneValidForLCA(5, cn2000W, verMECO2013, limSIA2040_2017));
  EXPECT_TRUE(IsZoneValidForLCA(5, cn3901, verMECO2013, limSIA2040_2017));
  EXPECT_FALSE(IsZoneValidForLCA(5, cn2000W, verMECO2023, limSIA2040_2011));
  // These three norms set no limit on categories: even 12, which no calculation version in the
  // table above accepts, passes.
  for (TLCANorm n : {cnFreeCh, cnDGNB, cnLux}) EXPECT_TRUE(IsZoneValidForLCA(12, n, verMECO2011, limNone));
}

TEST(Zones, HasAreaInvalid) {
  TCatFloorArea areas{};
  areas[1] = 100;
  EXPECT_FALSE(HasAreaInvalidForCalcVersion(areas, verMECO2011));
  EXPECT_FALSE(HasAreaInvalidForThreshold(areas, limNone));
  // An area in category 5 is the probe for the checks that follow, since its validity changes
  // between versions 2013 and 2016 and between the 2011 and 2017 editions of SIA 2040.
  areas[5] = 10;
  EXPECT_TRUE(HasAreaInvalidForCalcVersion(areas, verMECO2013));
  EXPECT_FALSE(HasAreaInvalidForCalcVersion(areas, verMECO2016));
  EXPECT_TRUE(HasAreaInvalidForThreshold(areas, limSIA2040_2011));
  EXPECT_FALSE(HasAreaInvalidForThreshold(areas, limSIA2040_2017));
  EXPECT_TRUE(HasAreaInZoneNotValidForLCA(areas, cnMinergieEco, verMECO2013, limSIA2040_2017));
  EXPECT_FALSE(HasAreaInZoneNotValidForLCA(areas, cnSNBS, verMECO2016, limSIA2040_2011));
  EXPECT_TRUE(HasAreaInZoneNotValidForLCA(areas, cn2000W, verMECO2016, limSIA2040_2011));
  EXPECT_FALSE(HasAreaInZoneNotValidForLCA(areas, cn3901, verMECO2013, limSIA2040_2017));
  EXPECT_FALSE(HasAreaInZoneNotValidForLCA(areas, cnFreeCh, verMECO2011, limNone));
  EXPECT_FALSE(HasAreaInZoneNotValidForLCA(areas, cnDGNB, verMECO2011, limNone));
  areas[5] = 0;
  areas[12] = -1;  // only an area above 0 counts
  EXPECT_FALSE(HasAreaInvalidForCalcVersion(areas, verMECO2023));
}

TEST(Areas, Sums) {
  TLCABuilding b;
  // Category c gets c + 1 m², so category 0 is not empty and its 1 m² shows up wherever it is
  // counted: 90 without it, 91 with it.
  for (int c = 0; c <= 12; ++c) b.input.catFloorArea[c] = c + 1;  // category 0 has 1 m²
  EXPECT_EQ(TotalCategoryArea(b.input), 90);                      // 2 + … + 13
  // This sum takes categories 1 to 4 and gives 14, leaving out the unheated area and the later
  // categories whatever they hold.
  EXPECT_EQ(Sum2040Area(b.input.catFloorArea), 2 + 3 + 4 + 5);
  EXPECT_EQ(GetZnhFloorArea(b.input), 1);
  EXPECT_EQ(GetReferenceArea(b, cnMinergieEco), 90);
  EXPECT_EQ(GetReferenceArea(b, cnDGNB), 91);  // the unheated area counts for cnDGNB only
  for (TLCANorm n : {cnFreeCh, cn2000W, cnSNBS, cnLux, cn3901}) EXPECT_EQ(GetReferenceArea(b, n), 90);

  TCatFloorAreaE e{};
  // The second column is 100 times the first, so the factor in a result tells which columns were
  // summed: 1 for the first, 100 for the second, 101 for both.
  for (int c = 0; c <= 12; ++c) e[c] = {double(c), 100.0 * c};
  e[0] = {1000, 1000};  // category 0 never counts
  EXPECT_EQ(ZoneAreaSum(e, verMECO2011, 0), 1 + 2 + 3 + 4);
  EXPECT_EQ(ZoneAreaSum(e, verMECO2011, 1), 100 * (1 + 2 + 3 + 4));
  EXPECT_EQ(ZoneAreaSum(e, verMECO2011, 2), 101 * (1 + 2 + 3 + 4));
  // Both 2 and -1 as the last argument sum the two columns. The categories follow the calculation
  // version: 1 to 5 and 11 add up to 26 here, so the sum is 26 × 101 = 2626.
  EXPECT_EQ(ZoneAreaSum(e, verMECO2016, -1), 101 * (1 + 2 + 3 + 4 + 5 + 11));
  EXPECT_EQ(ZoneAreaSum(e, verMECO2023, 0), 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 11);
}

TEST(Areas, InternalWallArea) {
  TLCABuilding b;
  b.input.catFloorArea[1] = 200;
  b.input.catFloorArea[0] = 50;
  TLCAElement wall, iw1, iw2;
  wall.input.typ = LCAWall;
  // An external wall is not an internal one, so its 1000 m² must stay out of the sum. Without the
  // quick calculation the result is 30 + 12 = 42.
  wall.input.area = 1000;
  iw1.input.typ = LCAIntWall;
  iw1.input.area = 30;
  iw1.input.nb = 3;  // the element count is not applied
  iw2.input.typ = LCAIntWall;
  iw2.input.area = 12;
  b.elements << wall << iw1 << iw2;

  TLCACalcOptions o;
  o.quickParams.intWallAvgHeight = 2.5;
  EXPECT_EQ(GetInternalWallArea(b, cnMinergieEco, o), 42);  // no quick calculation
  o.useQuickCalc = true;
  o.quickParams.intWallDegree = degLow;
  // The estimate replaces the entered walls and depends on height, heated area and degree: 2.5 ×
  // 200 × 0.25 = 125 m². The 50 m² of category 0 do not enter, otherwise it would be 156.25.
  EXPECT_DOUBLE_EQ(GetInternalWallArea(b, cnMinergieEco, o), 2.5 * 200 * 0.25);
  o.quickParams.intWallDegree = degAvg;
  EXPECT_DOUBLE_EQ(GetInternalWallArea(b, cnSNBS, o), 2.5 * 200 * 0.4);
  o.quickParams.intWallDegree = degHigh;
  // cnLux follows useQuickCalc here, whereas ComputeBuildingTotals goes by the automatic wall and
  // floor options of LuxOpts for the same norm.
  EXPECT_DOUBLE_EQ(GetInternalWallArea(b, cnLux, o), 2.5 * 200 * 0.5);
  EXPECT_EQ(GetInternalWallArea(b, cnDGNB, o), 42);  // no quick estimate under cnDGNB
  EXPECT_EQ(GetInternalWallArea(b, cnFreeCh, o), 42);
}

// ---------------------------------------------------------------------------------------------------------
// Study period and replacements

TEST(StudyPeriod, Table) {
  const struct {
    TLCANorm norm;
    int lifeSpan, expected;
  } cases[] = {
      {cnSNBS, 45, 60},   {cnSNBS, 0, 60},  {cnMinergieEco, 80, 60}, {cnDGNB, 45, 50},  {cnLux, 60, 30},
      {cnFreeCh, 45, 45}, {cnFreeCh, 0, 0}, {cn2000W, 0, 60},        {cn3901, 100, 60},
  };
  for (const auto& c : cases) {
    int lifeSpan = c.lifeSpan;
    // The life span is an in-out argument, hence the copy. Each norm but cnFreeCh overwrites it
    // with its own period, even when it was 0. cnFreeCh keeps what it is given, so a 0 stays 0 and
    // is left to the caller.
    GetStudyPeriod(lifeSpan, c.norm);
    EXPECT_EQ(lifeSpan, c.expected) << c.norm << " " << c.lifeSpan;
  }
}

TEST(ReplacementCount, Table) {
  const struct {
    TLCANorm norm;
    TLCACalcVersion v;
    TLCANbReplType repl;
    // Y becomes the year of the options; the others are passed on as L, P, R, not in the order of
    // the columns. The fractional rows give Y / L - 1: 60 / 30 - 1 = 1, and 45 / 30 - 1 = 0.5
    // although P is 60. A result below zero is kept, as in 60 / 80 - 1 = -0.25. Under cnDGNB a
    // layer of 25 years counts 2 over 50 years, but one of 50 years counts 0.
    int Y, P, L, R;
    bool renov;
    double expected;
  } cases[] = {
      // Fractional rule (cnMinergieEco after 2011, cn2000W, cnSNBS, cn3901).
      {cnMinergieEco, verMECO2016, nrRound, 60, 60, 30, 30, false, 1},
      {cnMinergieEco, verMECO2016, nrRound, 60, 60, 80, 80, false, -0.25},
      {cnMinergieEco, verMECO2016, nrRound, 60, 60, 0, 0, false, 59},  // L = 0 is taken as 1
      {cnMinergieEco, verMECO2023, nrRound, 45, 60, 30, 30, true, 0.5},
      {cn2000W, verMECO2011, nrRound, 60, 60, 40, 40, false, 0.5},
      {cnSNBS, verMECO2011, nrRound, 60, 60, 25, 25, false, 1.4},
      {cn3901, verMECO2011, nrRound, 60, 60, 120, 120, false, -0.5},
      // Rounded rule (cnMinergieEco 2011), halves to even.
      {cnMinergieEco, verMECO2011, nrFrac, 60, 60, 40, 40, false, 1},  // round(1.5) − 1
      {cnMinergieEco, verMECO2011, nrFrac, 60, 60, 24, 24, false, 1},  // round(2.5) − 1
      {cnMinergieEco, verMECO2011, nrFrac, 60, 60, 17, 17, false, 3},  // round(3.53) − 1
      {cnMinergieEco, verMECO2011, nrFrac, 60, 60, 17, 20, true, 2},   // renovation: L := R = 20
      {cnMinergieEco, verMECO2011, nrFrac, 60, 60, 80, 20, true, 2},
      {cnMinergieEco, verMECO2011, nrFrac, 60, 60, 30, 0, true, 59},      // R = 0 is taken as 1
      {cnMinergieEco, verMECO2011, nrFrac, 45, 60, 20, 20, false, 2},     // Y ≠ P: Int(45 / 20)
      {cnMinergieEco, verMECO2011, nrFrac, 60, 60, 120, 120, false, -1},  // round(0.5) − 1
      // Rounded-up rule (cnDGNB).
      {cnDGNB, verMECO2016, nrRound, 50, 50, 50, 50, false, 0},
      {cnDGNB, verMECO2016, nrRound, 50, 50, 25, 25, false, 2},
      {cnDGNB, verMECO2016, nrRound, 50, 50, 30, 30, false, 1},
      {cnDGNB, verMECO2016, nrRound, 20, 50, 30, 30, false, 0},
      {cnDGNB, verMECO2016, nrRound, 50, 50, 60, 60, false, 0},
      // cnFreeCh follows the options.
      {cnFreeCh, verMECO2016, nrNone, 60, 60, 30, 30, false, 0},
      {cnFreeCh, verMECO2016, nrRound, 60, 60, 40, 40, false, 1},
      {cnFreeCh, verMECO2016, nrFrac, 60, 60, 40, 40, false, 0.5},
      {cnFreeCh, verMECO2016, nrRoundSup, 60, 60, 40, 40, false, 1},
      {cnFreeCh, verMECO2016, nrRoundSup, 60, 60, 60, 60, false, 0},
      {cnFreeCh, verMECO2011, nrRound, 30, 60, 40, 40, true, 0},  // Y ≠ P: Int(30 / 40); no L := R
      // cnLux: always 0.
      {cnLux, verMECO2016, nrFrac, 60, 60, 10, 10, false, 0},
      {cnLux, verMECO2011, nrRound, 30, 30, 1, 1, true, 0},
  };
  // Quotients such as 60 / 25 have no exact double, so the comparison allows for the last bits.
  // The repl value of a row often contradicts the rule expected, which shows that the options are
  // ignored outside cnFreeCh.
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(GetReplacementCount(c.L, c.P, c.R, Options(c.Y, c.v, c.repl), c.norm, c.renov),
                     c.expected)
        << "norm " << c.norm << " v " << c.v << " Y " << c.Y << " P " << c.P << " L " << c.L << " R " << c.R;
}

// ---------------------------------------------------------------------------------------------------------
// Transports

TEST(Transports, LossFactorAndMasses) {
  TIMat m;
  TITr a, b;
  a.loss = 0.1;
  b.loss = 0.2;
  m.tr << a << b;
  // The index is the first transport still to come, counted from 0, and the factor is the product
  // of 1 - loss from there on: 0.9 × 0.8 = 0.72, then 0.8. An index at or past the end gives 1, so
  // no range check is needed before the call.
  EXPECT_DOUBLE_EQ(GetTransportLossFactor(m, 0), 0.72);
  EXPECT_DOUBLE_EQ(GetTransportLossFactor(m, 1), 0.8);
  EXPECT_DOUBLE_EQ(GetTransportLossFactor(m, 2), 1);
  EXPECT_DOUBLE_EQ(GetTransportLossFactor(m, 7), 1);

  m.massFinish = 90;
  m.assLoss = 0.1;
  // The mass is traced back from the finished one by dividing by what is kept in assembly and in
  // the remaining transports: 90 / (0.9 × 0.8) = 125. After the last transport just the assembly
  // loss is left, 90 / 0.9 = 100, and before the first it is about 138.9.
  EXPECT_DOUBLE_EQ(GetTransportMass(1, m), 90 / (0.9 * 0.8));
  EXPECT_DOUBLE_EQ(GetTransportMass(2, m), 100);
  EXPECT_DOUBLE_EQ(GetStartMass(m), 90 / (0.9 * 0.72));
  EXPECT_DOUBLE_EQ(GetStartMass(m), GetTransportMass(0, m));

  // Without transports and losses the start mass equals the finished mass.
  TIMat none;
  none.massFinish = 5;
  EXPECT_DOUBLE_EQ(GetStartMass(none), 5);
}

// ---------------------------------------------------------------------------------------------------------
// Totals

TEST(Totals, MatOutputTotal) {
  TLCAMatOutput m = MatOut(1);  // manufacture 1, transport 2, replacement 3, elimination 4
  ComputeMatOutputTotal(m, cnMinergieEco);
  EXPECT_EQ(m.impTotal, Imp(8, 8, 8, 8));  // transport left out
  // The same record is totalled again, and its earlier 8 does not enter: the total is set anew
  // from the phases, 1 + 2 + 3 + 4 = 10.
  ComputeMatOutputTotal(m, cnFreeCh);
  EXPECT_EQ(m.impTotal, Imp(10, 10, 10, 10));  // transport added
  // cnLux also gets 1 + 3 + 4 = 8 although its phaseFlags are 1, so this total does not filter
  // phases by those flags.
  for (TLCANorm n : {cn2000W, cnDGNB, cnSNBS, cnLux, cn3901}) {
    ComputeMatOutputTotal(m, n);
    EXPECT_EQ(m.impTotal, Imp(8, 8, 8, 8)) << n;
  }
}

TEST(Totals, BuildingTotals) {
  TLCAOutput o;
  // Each part occupies its own decimal place, so the digits of a total name the parts in it: 1101
  // is elements, systems and preparatory works, 1111 has the energy as well, and the three quick
  // estimates add 1110000.
  o.impPhases.impTotal = Imp(1, 0, 0, 0);
  o.impEnergy.impTotal = Imp(10, 0, 0, 0);
  o.impEquipment.impTotal = Imp(100, 0, 0, 0);
  o.impPrepWork.impTotal = Imp(1000, 0, 0, 0);
  o.impQuickInternalWalls.impTotal = Imp(10000, 0, 0, 0);
  o.impQuickInternalFloors.impTotal = Imp(100000, 0, 0, 0);
  o.impQuickZnhElements.impTotal = Imp(1000000, 0, 0, 0);
  const double quick = 1110000;

  const struct {
    TLCANorm norm;
    bool useQuickCalc, luxAutoWall, luxAutoFloor;
    double expected;
  } cases[] = {
      {cnMinergieEco, false, false, false, 1101},
      {cnMinergieEco, true, false, false, 1101 + quick},
      {cnFreeCh, true, false, false, 1111},  // no quick estimate under cnFreeCh
      {cn2000W, true, false, false, 1111},
      {cnDGNB, true, false, false, 1111},
      {cnSNBS, true, false, false, 1101 + quick},
      {cnLux, true, false, false, 1},  // cnLux: options.useQuickCalc does not count
      {cnLux, false, true, false, 1 + quick},
      {cnLux, false, false, true, 1 + quick},
      {cn3901, true, false, false, 1111},
  };
  for (const auto& c : cases) {
    TLCACalcOptions opt;
    opt.useQuickCalc = c.useQuickCalc;
    // Under cnLux either of the two options is enough to bring in all three quick estimates, the
    // unheated zone included. Systems, works and energy stay out, which leaves 1 of the 1111.
    opt.LuxOpts.autoIntWall = c.luxAutoWall;
    opt.LuxOpts.autoIntFloor = c.luxAutoFloor;
    TLCAOutput out = o;
    // Starts from a wrong total, so that a function adding to the old value instead of replacing
    // it would fail.
    out.impTotal = Imp(-5, -5, -5, -5);
    ComputeBuildingTotals(out, c.norm, opt);
    EXPECT_EQ(out.impTotal, Imp(c.expected, 0, 0, 0)) << "norm " << c.norm;
  }

  // These two take neither norm nor options: they add the quick estimates whenever the record
  // holds some. The embodied total adds systems and preparatory works to the elements, 1 + 100 +
  // 1000, and leaves the energy out.
  EXPECT_EQ(GetElementsTotal(o), Imp(1 + quick, 0, 0, 0));
  EXPECT_EQ(GetEmbodiedTotal(o), Imp(1101 + quick, 0, 0, 0));
}

TEST(Totals, EnergiesAndEquipments) {
  TLCAEnergies en;
  // Powers of two make each subset of uses give a different sum; all six give 63.
  en.heating.output = Imp(1, 0, 0, 0);
  en.dhw.output = Imp(2, 0, 0, 0);
  en.cooling.output = Imp(4, 0, 0, 0);
  en.lighting.output = Imp(8, 0, 0, 0);
  en.ventilation.output = Imp(16, 0, 0, 0);
  en.equipment.output = Imp(32, 1, 0, 0);
  EXPECT_EQ(GetEnergiesTotal(en), Imp(63, 1, 0, 0));

  TLCAEquipments eq;
  TLCAEquip* groups[] = {&eq.production,  &eq.stc,      &eq.pv,        &eq.distribution,
                         &eq.ventilation, &eq.sanitary, &eq.electrical};
  double w = 1;
  for (TLCAEquip* g : groups) {
    // With bases 1, 2, 4 up to 64 the manufacture sums to 127. Each of the seven groups adds 1
    // more for transport (134) and 4 more for the total (127 + 28 = 155).
    g->output = Phases(w);
    w *= 2;
  }
  const TLCAPhasesOutput t = GetEquipmentsTotal(eq);
  EXPECT_EQ(t.impManufacturing, Imp(127, 127, 127, 127));
  EXPECT_EQ(t.impTransport, Imp(134, 134, 134, 134));
  EXPECT_EQ(t.impTotal, Imp(127 + 28, 127 + 28, 127 + 28, 127 + 28));
}

// ---------------------------------------------------------------------------------------------------------
// Own data

TEST(OwnData, Table) {
  TLCAMaterial user, manuf, plain;
  user.input.isMatDBUser = true;
  manuf.input.isMatDBManuf = true;
  TLCACalcOptions none, useUser, useManuf;
  useUser.useDataUser = true;
  useManuf.useDataManuf = true;
  // Own data need both the mark on the material and the option of the same kind; a user material
  // with just the manufacturer option does not qualify.
  EXPECT_FALSE(UsesOwnLCAData(user, none));
  EXPECT_TRUE(UsesOwnLCAData(user, useUser));
  EXPECT_FALSE(UsesOwnLCAData(user, useManuf));
  EXPECT_TRUE(UsesOwnLCAData(manuf, useManuf));
  EXPECT_FALSE(UsesOwnLCAData(manuf, useUser));
  EXPECT_FALSE(UsesOwnLCAData(plain, useUser));

  TLCAElement e;
  TLCASection s1, s2;
  s1.materials << plain << plain;
  s2.materials << plain << manuf;
  // The manufacturer material is the last one of the last section, so the search has to go through
  // all sections and layers. One match is enough, and an element without sections has none.
  e.sections << s1 << s2;
  EXPECT_FALSE(ElementUsesOwnLCAData(e, none));
  EXPECT_FALSE(ElementUsesOwnLCAData(e, useUser));
  EXPECT_TRUE(ElementUsesOwnLCAData(e, useManuf));
  EXPECT_FALSE(ElementUsesOwnLCAData(TLCAElement{}, useManuf));
}

// ---------------------------------------------------------------------------------------------------------
// Indicator texts and equipment inputs

namespace {

// Puts four known indicators in place of a loaded module: UBP, NRE, GWP and CED at positions 1 to
// 4. The source is shared by the whole process and hands out pointers to members of the fixture,
// so it has to be removed before the fixture is destroyed.
class IndicatorsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* abbreviations[] = {"UBP", "NRE", "GWP", "CED"};
    for (int i = 0; i < 4; ++i) indicators_[i].abr = QString::fromLatin1(abbreviations[i]);
    TLCAIndicators current;
    for (auto& i : indicators_) current << &i;
    // The lambda copies the list but not the indicators behind its pointers; these stay valid as
    // long as the fixture object lives.
    SetLCACurrentIndicatorsSource([current] { return current; });
  }
  // Also restores the state in which the test without a module runs, which expects that no
  // indicator is known.
  void TearDown() override { SetLCACurrentIndicatorsSource(nullptr); }

  TLCAIndicator indicators_[4];
};

}  // namespace

TEST_F(IndicatorsFixture, ParseIndicatorValues) {
  const struct {
    // The part before '#' is the flag, the part after it holds name=value pairs separated by
    // blanks, with names in either case. Under the kWh versions NRE and CED are divided by 3.6, so
    // 36 gives 10 and 7.2 gives 2, while GWP and UBP stay as written.
    const char* text;
    TLCACalcVersion v;
    bool hasValues;
    TLCAImpacts values;
  } cases[] = {
      {"1#NRE=36 gwp=2", verMECO2021, true, Imp(0, 10, 2, 0)},
      {"1#NRE=36 gwp=2", verMECO2023, true, Imp(0, 10, 2, 0)},
      {"1#NRE=36 gwp=2", verMECO2020, true, Imp(0, 36, 2, 0)},
      {"1#nre=36 ced=7.2 UBP=1000", verMECO2021, true, Imp(1000, 10, 0, 2)},
      {"0#NRE=36 GWP=2", verMECO2021, false, kZero},  // flag 0: zeros whatever follows
      {"1", verMECO2021, true, kZero},                // a text without '#' is all flag
      {"NRE=36", verMECO2021, false, kZero},
      {"", verMECO2021, false, kZero},
      {"1#XYZ=5 GWP=x  UBP=1.5e3 GWP", verMECO2016, true, Imp(1500, 0, 0, 0)},  // unknown, bad, doubled blank
      {"1#GWP=3 GWP=4", verMECO2016, true, Imp(0, 0, 4, 0)},                    // the last pair wins
  };
  for (const auto& c : cases) {
    // Both outputs start with values that differ from the expected ones, so a call that leaves one
    // untouched fails, also where zeros or false are expected.
    bool has = !c.hasValues;
    TLCAImpacts values = Imp(9, 9, 9, 9);
    ParseIndicatorValues(QString::fromLatin1(c.text), c.v, has, values);
    EXPECT_EQ(has, c.hasValues) << c.text;
    for (TIndPos k = 1; k <= 4; ++k) EXPECT_DOUBLE_EQ(values[k], c.values[k]) << c.text << " position " << k;
  }
}

TEST(ParseIndicatorValuesWithoutModule, NoIndicatorMatches) {
  // The flag is read from the text alone and becomes true, although no name can be matched. The
  // old values are still cleared.
  bool has = false;
  TLCAImpacts values = Imp(1, 1, 1, 1);
  ParseIndicatorValues(QStringLiteral("1#GWP=2"), verMECO2016, has, values);
  EXPECT_TRUE(has);
  EXPECT_EQ(values, kZero);

  // With the indicators passed in.
  TLCAIndicator gwp;
  gwp.abr = QStringLiteral("GWP");
  // A null entry in the list is skipped but keeps its place, so GWP counts as position 2.
  ParseIndicatorValues(QStringLiteral("1#GWP=2"), verMECO2016, has, values, TLCAIndicators{nullptr, &gwp});
  EXPECT_EQ(values, Imp(0, 2, 0, 0));
}

TEST_F(IndicatorsFixture, AddEquipInput) {
  TLCAEquipInputs inputs;
  const QString guid = QStringLiteral("2E9E1A67-6E0F-4C55-9E11-4AF1A3C2B0D1");
  // The two flags after the guid are renovated and user data; the one before the final factor is
  // reused. The guid is accepted with braces, without them and, further down, after a blank.
  AddEquipInput(inputs, QLatin1Char('{') + guid + QLatin1Char('}'), true, true, verMECO2021, tecPV,
                QStringLiteral("1#NRE=36 GWP=2"), 25, false, 3);
  AddEquipInput(inputs, guid, false, true, verMECO2016, tecProd, QStringLiteral("1#GWP=2"), 20, true, 3);
  AddEquipInput(inputs, QStringLiteral(" ") + guid, false, false, verMECO2016, tecSTC,
                QStringLiteral("1#GWP=2"), 0, false, 1.5);
  // A text that is no guid still adds an input, with a null guid, so the list keeps one entry per
  // call.
  AddEquipInput(inputs, QStringLiteral("not a guid"), false, false, verMECO2016, tecElec, QString(), 0, false,
                1);
  // Stops the test on a wrong size, because the references below index the list.
  ASSERT_EQ(inputs.size(), 4);

  const TLCAEquipInput& pv = inputs[0];
  EXPECT_EQ(pv.guid, QUuid::fromString(guid));
  EXPECT_TRUE(pv.bUserData);
  EXPECT_DOUBLE_EQ(pv.UserData[2], 30);  // 36 / 3.6 × factor 3: photovoltaics per unit of the factor
  EXPECT_DOUBLE_EQ(pv.UserData[3], 6);
  EXPECT_EQ(pv.factor, 3);
  EXPECT_TRUE(pv.renovated);
  EXPECT_FALSE(pv.reused);
  EXPECT_EQ(pv.lifespan, 25);
  EXPECT_EQ(pv.categ, tecPV);
  // The data record of the equipment stays at its default; adding an input does not look it up.
  EXPECT_EQ(pv.iEq, TIMat{});

  const TLCAEquipInput& prod = inputs[1];
  EXPECT_EQ(prod.guid, QUuid::fromString(guid));
  EXPECT_EQ(prod.UserData, Imp(0, 0, 2, 0));  // not multiplied by the factor
  EXPECT_TRUE(prod.reused);

  const TLCAEquipInput& stc = inputs[2];
  // Without the user data flag the text is ignored, even though it starts with 1 and holds a valid
  // pair.
  EXPECT_FALSE(stc.bUserData);
  EXPECT_EQ(stc.UserData, kZero);
  EXPECT_EQ(stc.guid, QUuid::fromString(guid));
  EXPECT_EQ(stc.factor, 1.5);

  EXPECT_TRUE(inputs[3].guid.isNull());
}

}  // namespace meImpacts_test_lca_arith
