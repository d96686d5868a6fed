// Technical systems, operational energy and preparatory works on the shipped KBOB data: lifespans and
// replacements of system inputs, renovation and user data, the quick-estimate systems per threshold, work
// type and calculation version, energy carriers, excavation volumes and the excavation lines.
#include <gtest/gtest.h>

#include <cmath>

#include "test_dmlca_support.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uLCAArith.h"
#include "uLCASystems.h"
#include "uLCAUtilsResults.h"

using namespace dmlcatest;

// Readable impact vectors in failure messages (defined with the arithmetic tests).
void PrintTo(const TLCAImpacts& i, std::ostream* os);

namespace {

const QString kSTC = "{ABBEE4A4-2019-4EFC-B3A2-D86BAF11A907}";
const QString kHeatProduction = "{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}";
const QString kElecOffice = "{B7571CF6-B5C8-4201-9197-A5B84AD9C693}";
const QString kElecAverage = "{E2C09054-629C-427A-AD03-783CD0B4B0ED}";
const QString kLorry = "{42556BE8-5D22-49AB-9A2E-E73BA9A4BE89}";
const QString kExcavator = "{99999999-9999-9999-9999-999999999999}";
const QString kShoring = "{1C0034A0-2E93-4622-AB2F-B6C7BDC0A9A4}";  // category 37
const QString kPile = "{B4015EF4-695C-47BF-9CD8-A8AF5CE3C0CB}";     // category 38
const QString kNuclear = "{20CAC964-DF0D-5BB0-AF6D-4EEF916BB8A2}";  // electricity, per kWh
// Well-formed text that matches no data set in these tests: parsing succeeds and the lookup fails,
// unlike the "not a guid" text at the end, which already fails in parsing.
const QString kUnknown = "{01234567-89AB-CDEF-0123-456789ABCDEF}";

// Compares positions 1 to 4 with the expected vector b. The tolerance 1e-9 × (1 + |b|) is absolute
// near zero and relative for large values, so one helper serves both single data sets and sums
// over a whole pit.
void ExpectImpactsNear(const TLCAImpacts& a, const TLCAImpacts& b) {
  for (TIndPos p = 1; p <= 4; ++p) EXPECT_NEAR(a[p], b[p], 1e-9 * (1 + std::abs(b[p]))) << "position " << p;
}

// Sets just the three fields a user would enter. The guid stays text here, so an empty or
// unreadable one gets through to CalcExcavationLCA, where its handling is tested.
TLCAPrepWork Work(const QString& guid, const QString& name, double factor) {
  TLCAPrepWork w;
  w.input.guid = guid;
  w.input.name = name;
  w.input.factor = factor;
  return w;
}

// Exact comparison with a default vector, without tolerance: it is meant for results that must
// have received no contribution, not for small ones.
bool IsZero(const TLCAImpacts& i) {
  return i == TLCAImpacts{};
}

// Fixture for the tests that need real data sets. Each test connects its own module as
// Minergie-ECO with the KBOB 2022 data, and a failed connection ends the test before its body
// runs.
class SystemsLCA : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7)); }

  // Reads the raw data set so that expected values are computed from the connected data instead of
  // being written into the tests. A failed lookup is reported with EXPECT because ASSERT cannot be
  // used in a function that returns a value; the caller then goes on with whatever m holds.
  TIMat data(const QString& guid, TLCAObjectType obj) {
    TIMat m;
    EXPECT_TRUE(s.lca.GetInfos(StrToGUIDEx(guid), obj, m, LCATransportNone)) << guid.toStdString();
    return m;
  }

  // Builds the input through AddEquipInput, as a list entry, so that it has the fields the
  // calculation expects. The version is fixed to verMECO2016 here, whatever options the test later
  // calculates with. Pass renovated = false for a system that is kept in a renovation.
  TLCAEquipInput input(const QString& guid, TTecCateg categ, double factor, bool renovated = true) {
    TLCAEquipInputs list;
    AddEquipInput(list, guid, renovated, false, verMECO2016, categ, QString(), 0, false, factor);
    return list.first();
  }

  // Options without the quick estimate. ct2032version and reuseFactor keep their defaults, and
  // tests that depend on them set their own.
  static TLCACalcOptions options(TLCACalcVersion v = verMECO2016, int year = 60) {
    TLCACalcOptions o;
    o.calcVersion = v;
    o.dataVersion = datKBOB2022v7;
    o.year = year;
    return o;
  }

  Shipped s;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// System inputs

TEST(EquipLifespan, DefaultsByCategoryAndVersion) {
  // tecProd has 20 years in both versions, while tecSTC goes from 20 to 30. The replacement test
  // below relies on that difference.
  EXPECT_EQ(DefaultEquipLifespan(tecProd, ct2032_Old), 20);
  EXPECT_EQ(DefaultEquipLifespan(tecProd, ct2032_2020), 20);
  EXPECT_EQ(DefaultEquipLifespan(tecBHE, ct2032_2020), 40);
  EXPECT_EQ(DefaultEquipLifespan(tecSTC, ct2032_Old), 20);
  EXPECT_EQ(DefaultEquipLifespan(tecSTC, ct2032_2020), 30);
  for (TTecCateg c :
       {tecDistrib, tecDiffusion, tecSanitary, tecElec, tecVMC, tecEvac, tecVPI, tecCanadian, tecPV})
    EXPECT_EQ(DefaultEquipLifespan(c, ct2032_Old), 30) << int(c);
}

// The number of replacements is the study period divided by the lifespan, less the first
// installation: 60 / 20 - 1 = 2, 60 / 30 - 1 = 1 and 60 / 15 - 1 = 3.
TEST_F(SystemsLCA, InputLifespanDecidesTheReplacements) {
  const TIMat stc = data(kSTC, LCAequip);
  // One complete installation of factor 10: a replacement costs the manufacture of the new system
  // and the elimination of the old one.
  const TLCAImpacts once = ScaleImpacts(AddImpacts(stc.me_manuf, stc.me_elim), 10);
  struct Case {
    TLCA2032Version version;
    int ownLifespan, expectedLifespan;
    double replacements;
  } cases[] = {{ct2032_Old, 0, 20, 2}, {ct2032_2020, 0, 30, 1}, {ct2032_Old, 15, 15, 3}};
  for (const Case& c : cases) {
    TLCACalcOptions o = options();
    o.ct2032version = c.version;
    TLCAEquipInput in = input(kSTC, tecSTC, 10);
    // Zero means that no lifespan was entered, so the category's default applies; 15 replaces the
    // default.
    in.lifespan = c.ownLifespan;
    bool own = false;
    const TLCAPhasesOutput r = CalcEquipInputLCA(in, 60, wtNew, own, o, cnMinergieEco);
    // The calculation writes the lifespan it used back into the input, which is why the input is
    // passed as a variable and not as a temporary.
    EXPECT_EQ(in.iEq.lifeSpan, c.expectedLifespan);
    // autoLifespan keeps the default even where an own lifespan wins: in the third case lifeSpan
    // is 15 and autoLifespan 20.
    EXPECT_EQ(in.iEq.autoLifespan, DefaultEquipLifespan(tecSTC, c.version));
    ExpectImpactsNear(r.impManufacturing, ScaleImpacts(stc.me_manuf, 10));
    ExpectImpactsNear(r.impElimination, ScaleImpacts(stc.me_elim, 10));
    ExpectImpactsNear(r.impReplacement, ScaleImpacts(once, c.replacements));
    EXPECT_TRUE(IsZero(r.impTransport));
    // First installation plus replacements: 3, 2 and 4 times one installation in the three cases.
    ExpectImpactsNear(r.impTotal, ScaleImpacts(once, c.replacements + 1));
    EXPECT_FALSE(own);
  }
  // A norm that ignores the input's own lifespan (Luxembourg: no replacements at all).
  TLCAEquipInput in = input(kSTC, tecSTC, 10);
  // Would give three replacements under Minergie-ECO. Here the lifespan falls back to the default
  // of 20 years, and the total stays at a single installation.
  in.lifespan = 15;
  bool own = false;
  const TLCAPhasesOutput lux = CalcEquipInputLCA(in, 60, wtNew, own, options(), cnLux);
  EXPECT_EQ(in.iEq.lifeSpan, 20);
  ExpectImpactsNear(lux.impTotal, once);
}

TEST_F(SystemsLCA, RenovationUserDataReuseAndMissingDataSets) {
  const TIMat stc = data(kSTC, LCAequip);
  const TLCACalcOptions o = options();
  bool own = false;
  // Not renovated means the system stays in place. It costs nothing in a renovation or a mixed
  // project, but in a new building the flag has no effect and the system counts in full.
  TLCAEquipInput kept = input(kSTC, tecSTC, 10, false);
  EXPECT_TRUE(IsZero(CalcEquipInputLCA(kept, 60, wtRenov, own, o, cnMinergieEco).impTotal));
  EXPECT_TRUE(IsZero(CalcEquipInputLCA(kept, 60, wtMixed, own, o, cnMinergieEco).impTotal));
  EXPECT_FALSE(IsZero(CalcEquipInputLCA(kept, 60, wtNew, own, o, cnMinergieEco).impTotal));

  // A guid without a data set gives a zero result and no exception, so one outdated entry does not
  // stop the calculation of a project.
  TLCAEquipInput missing = input(kUnknown, tecSTC, 10);
  EXPECT_TRUE(IsZero(CalcEquipInputLCA(missing, 60, wtNew, own, o, cnMinergieEco).impTotal));

  TLCAEquipInput user = input(kSTC, tecSTC, 10);
  // User data take the place of the data set's manufacturing impacts; elimination then counts
  // nothing. Positions 1 and 3 are filled and the others stay zero.
  user.bUserData = true;
  user.UserData[1] = 100;
  user.UserData[3] = 4;
  const TLCAPhasesOutput u = CalcEquipInputLCA(user, 60, wtNew, own, o, cnMinergieEco);
  // The flag reports to the caller that user data went into the result. It was false after each of
  // the calls above.
  EXPECT_TRUE(own);
  EXPECT_EQ(u.impManufacturing, user.UserData);  // not multiplied by the factor
  EXPECT_TRUE(IsZero(u.impElimination));
  // The lifespan rule still applies to user data: 20 years over 60 give two replacements, so the
  // total is 3 times the entered values.
  ExpectImpactsNear(u.impTotal, ScaleImpacts(user.UserData, 3));

  TLCACalcOptions half = o;
  half.reuseFactor = 0.5;
  TLCAEquipInput reused = input(kSTC, tecSTC, 10);
  // Copied before the reused flag is set, so the two inputs differ in that flag alone.
  TLCAEquipInput fresh = reused;
  reused.reused = true;
  own = false;
  const TLCAPhasesOutput full = CalcEquipInputLCA(fresh, 60, wtNew, own, half, cnMinergieEco);
  const TLCAPhasesOutput r = CalcEquipInputLCA(reused, 60, wtNew, own, half, cnMinergieEco);
  // The reuse factor scales the replacements as well as the first installation, so the whole total
  // is halved.
  ExpectImpactsNear(r.impTotal, ScaleImpacts(full.impTotal, 0.5));
  ExpectImpactsNear(r.impReplacement, ScaleImpacts(full.impReplacement, 0.5));
  // Factor 10 × 3 installations in 60 years = 30. The input that is not reused ignores reuseFactor
  // although the options carry it.
  ExpectImpactsNear(full.impTotal, ScaleImpacts(AddImpacts(stc.me_manuf, stc.me_elim), 30));
}

TEST_F(SystemsLCA, GroupsAddUpAndProjectSystemsStayWithTheQuickEstimate) {
  TLCABuilding b;
  b.input.lifeSpan = 60;
  b.equipment.production.input = {input(kHeatProduction, tecProd, 8)};
  // Two inputs in one group, to show that a group's output is the sum over its inputs: 10 + 5 = 15
  // below.
  b.equipment.stc.input = {input(kSTC, tecSTC, 10), input(kSTC, tecSTC, 5)};
  b.equipment.electrical.input = {input(kElecOffice, tecElec, 100)};
  // User data in a single input of a single group are enough to set the flag for the whole
  // building.
  b.equipment.electrical.input[0].bUserData = true;
  b.equipment.electrical.input[0].UserData[1] = 1;
  const TLCACalcOptions o = options();
  bool own = false;
  // CalcEquipmentsLCA writes outputs into the structure it gets. Working on a copy leaves b
  // without results, so the later call on b has to produce them itself.
  TLCAEquipments copy = b.equipment;
  const TLCAEquipmentOutput r = CalcEquipmentsLCA(copy, 60, wtNew, own, o, cnMinergieEco);
  EXPECT_TRUE(own);
  EXPECT_EQ(copy.stc.output.impTotal, r.impSTC);
  EXPECT_TRUE(IsZero(r.impPV));
  ExpectImpactsNear(r.impTotal, Add3Impacts(r.impProduction, r.impSTC, r.impElectrical));
  ExpectImpactsNear(copy.stc.output.impManufacturing, ScaleImpacts(data(kSTC, LCAequip).me_manuf, 15));

  CalcTechnicalSystemsLCA(b, cnMinergieEco, o);
  EXPECT_EQ(b.output.impEquipment, r);
  EXPECT_TRUE(b.output.hasManufData);

  // With the quick estimate the project's systems are neither used nor changed.
  TLCABuilding q = b;
  // q starts as a copy of a calculated building. Its old results are cleared so that the checks
  // below cannot pass on leftovers.
  q.output = {};
  // Emptied before the snapshot is taken: if the quick estimate wrote into the project's
  // production group, the comparison with before would show it.
  q.equipment.production.output = {};
  // The quick estimate sizes its systems by floor area, so without these 1000 m² it would have
  // nothing to calculate.
  q.input.catFloorAreaE[1][0] = 1000;
  q.input.catFloorArea[1] = 1000;
  TLCACalcOptions quick = o;
  quick.useQuickCalc = true;
  const TLCAEquipments before = q.equipment;
  CalcTechnicalSystemsLCA(q, cnMinergieEco, quick);
  EXPECT_EQ(q.equipment, before);
  // The project's electrical input still carries user data, but the quick estimate does not use
  // that input, so the flag stays false.
  EXPECT_FALSE(q.output.hasManufData);
  EXPECT_FALSE(IsZero(q.output.impEquipment.impProduction));
}

// ---------------------------------------------------------------------------------------------------------
// Quick-estimate systems

namespace {

struct QuickInput {
  QString guid;
  double factor;
  TTecCateg categ;
  bool renovated;
};

// Turns a group into plain values with the guid as text, so it can be compared with the constants.
// The order is kept, and the tests below rely on it by indexing the list.
QList<QuickInput> Inputs(const TLCAEquip& e) {
  QList<QuickInput> list;
  for (const TLCAEquipInput& in : e.input)
    list.append({GUIDToString(in.guid), in.factor, in.categ, in.renovated});
  return list;
}

// A building with heated areas (built new) per category.
TLCABuilding QuickBuilding(TLCAWorkType work, std::initializer_list<std::pair<int, double>> areas) {
  TLCABuilding b;
  b.input.workType = work;
  b.input.lifeSpan = 60;
  for (auto [cat, area] : areas) {
    b.input.catFloorArea[cat] = area;
    // Heated area goes under index 0 for a new building and index 1 for any other work type. A
    // test that adds an area to a renovated or mixed building by hand must fill index 1 and
    // catFloorArea as well.
    b.input.catFloorAreaE[cat][work == wtNew ? 0 : 1] = area;
  }
  return b;
}

TLCACalcOptions QuickOptions(TLCACalcVersion v, TLCAThreshold t = limMinergieEco) {
  TLCACalcOptions o;
  o.calcVersion = v;
  o.threshold = t;
  o.useQuickCalc = true;
  o.year = 60;
  return o;
}

}  // namespace

// The thresholds fall into two classes, 12 and 20 W/m². Over 1000 m² the factor in kW is therefore
// the same number.
TEST(QuickEquipment, HeatProductionPowerByThreshold) {
  const TLCABuilding b = QuickBuilding(wtNew, {{1, 1000}});
  struct Case {
    TLCAThreshold threshold;
    double kW;
  } cases[] = {{limMinergieA, 12},   {limMinergiePEco, 12}, {limMinergieAEco, 12},
               {limMinergieEco, 20}, {limSIA2040_2017, 20}, {limSNBS, 20}};
  for (const Case& c : cases) {
    TLCAEquipments e;
    BuildQuickEquipmentInputs(b, QuickOptions(verMECO2016, c.threshold), e);
    ASSERT_EQ(e.production.input.size(), 1);
    EXPECT_DOUBLE_EQ(e.production.input[0].factor, c.kW) << int(c.threshold);
    EXPECT_EQ(e.production.input[0].categ, tecProd);
    // The emitters of the older versions are sized by the same power.
    BuildQuickEquipmentInputs(b, QuickOptions(verMECO2013, c.threshold), e);
    // Index 1 holds the input sized by power; index 0 is sized by area in these versions.
    EXPECT_DOUBLE_EQ(e.distribution.input[1].factor, c.kW);
  }
}

TEST(QuickEquipment, NewBuildingFromVersion2016) {
  // Housing 600 (categories 1 and 2), administration 200, schools 100, shops 100: P = 1000.
  TLCABuilding b = QuickBuilding(wtNew, {{1, 400}, {2, 200}, {3, 200}, {4, 100}, {5, 100}});
  // No renovation flags are set: a new building gets all its systems without them.
  TLCACalcOptions o = QuickOptions(verMECO2018);
  o.quickParams.useBHE = true;
  o.quickParams.pvPower = 9;
  o.quickParams.pvArea = 50;  // the power wins
  o.quickParams.stcArea = 6;
  TLCAEquipments e;
  BuildQuickEquipmentInputs(b, o, e);
  const QList<QuickInput> production = Inputs(e.production);
  ASSERT_EQ(production.size(), 2);
  EXPECT_DOUBLE_EQ(production[0].factor, 20);
  EXPECT_EQ(production[1].guid, "{8F4488B7-D73E-4329-9BBB-5BEA7DC7270B}");
  // The probe follows from the heating power: 20 kW are 20,000 W, divided by 35 gives about 571.4.
  EXPECT_DOUBLE_EQ(production[1].factor, 20 * 1000 / 35.0);
  EXPECT_EQ(production[1].categ, tecBHE);

  const QList<QuickInput> dist = Inputs(e.distribution);
  ASSERT_EQ(dist.size(), 2);
  EXPECT_EQ(dist[0].guid, "{04124388-7B7A-4884-99D8-FEA4F4B8B9D2}");
  EXPECT_EQ(dist[1].guid, "{519A3C49-EFBE-4804-8336-7FBC318064EE}");
  EXPECT_DOUBLE_EQ(dist[0].factor, 1000);
  EXPECT_EQ(dist[1].categ, tecDistrib);
  EXPECT_TRUE(dist[0].renovated && dist[1].renovated);

  ASSERT_EQ(e.pv.input.size(), 1);
  EXPECT_DOUBLE_EQ(e.pv.input[0].factor, 9);
  ASSERT_EQ(e.stc.input.size(), 1);
  EXPECT_DOUBLE_EQ(e.stc.input[0].factor, 6);

  const QList<QuickInput> sanitary = Inputs(e.sanitary);
  ASSERT_EQ(sanitary.size(), 3);
  // Housing is 400 + 200 from categories 1 and 2. Administration has its own input, and the last
  // one takes the remainder, schools 100 + shops 100.
  EXPECT_DOUBLE_EQ(sanitary[0].factor, 600);
  EXPECT_DOUBLE_EQ(sanitary[1].factor, 200);
  EXPECT_EQ(sanitary[2].guid, "{AD969A4B-7CB9-4CD2-A0DD-AE446D6ACABA}");
  EXPECT_DOUBLE_EQ(sanitary[2].factor, 200);
  const QList<QuickInput> elec = Inputs(e.electrical);
  ASSERT_EQ(elec.size(), 3);
  EXPECT_DOUBLE_EQ(elec[0].factor, 700);  // housing and schools
  EXPECT_EQ(elec[1].guid, kElecOffice);
  EXPECT_DOUBLE_EQ(elec[1].factor, 200);
  EXPECT_EQ(elec[2].guid, kElecAverage);
  EXPECT_DOUBLE_EQ(elec[2].factor, 100);
  const QList<QuickInput> vent = Inputs(e.ventilation);
  ASSERT_EQ(vent.size(), 2);
  EXPECT_EQ(vent[0].categ, tecEvac);
  // Housing gets exhaust ventilation, and the other 400 m² get a full ventilation system.
  EXPECT_DOUBLE_EQ(vent[0].factor, 600);
  EXPECT_EQ(vent[1].categ, tecVMC);
  EXPECT_DOUBLE_EQ(vent[1].factor, 400);
}

// The groups are not split by use here: 300 m² of housing and 200 m² of administration give a
// single input of 500 m² each.
TEST(QuickEquipment, NewBuildingBefore2016HasOneInputPerGroup) {
  const TLCABuilding b = QuickBuilding(wtNew, {{1, 300}, {3, 200}});
  TLCACalcOptions o = QuickOptions(verMECO2013);
  o.quickParams.useBHE = true;
  TLCAEquipments e;
  BuildQuickEquipmentInputs(b, o, e);
  for (const TLCAEquip* g : {&e.ventilation, &e.sanitary, &e.electrical}) {
    ASSERT_EQ(g->input.size(), 1);
    EXPECT_DOUBLE_EQ(g->input[0].factor, 500);
  }
  EXPECT_EQ(GUIDToString(e.ventilation.input[0].guid), "{C6CACBDE-F441-4C37-9592-4B60332735C7}");
  // Another data set than from 2016 on, and another way of sizing: the factor is the power itself,
  // not a value divided by 35.
  EXPECT_EQ(GUIDToString(e.production.input[1].guid), "{30D9A7E5-90AF-4402-81DB-671BAAF46E02}");
  EXPECT_DOUBLE_EQ(e.production.input[1].factor, 10);  // 20 W/m² × 500 m² in kW
  const QList<QuickInput> dist = Inputs(e.distribution);
  ASSERT_EQ(dist.size(), 2);
  EXPECT_EQ(dist[0].categ, tecDiffusion);
  EXPECT_DOUBLE_EQ(dist[0].factor, 500);
  EXPECT_DOUBLE_EQ(dist[1].factor, 10);
}

TEST(QuickEquipment, PhotovoltaicAreaByVersion) {
  const TLCABuilding b = QuickBuilding(wtNew, {{1, 100}});
  // No power is entered, so it is derived from the area: 35 m² / 7 = 5 up to verMECO2021 and 35 m²
  // / 5 = 7 under verMECO2023.
  for (auto [v, factor] : {std::pair{verMECO2021, 5.0}, std::pair{verMECO2023, 7.0}}) {
    TLCACalcOptions o = QuickOptions(v);
    o.quickParams.pvArea = 35;
    TLCAEquipments e;
    BuildQuickEquipmentInputs(b, o, e);
    ASSERT_EQ(e.pv.input.size(), 1);
    EXPECT_DOUBLE_EQ(e.pv.input[0].factor, factor);
    EXPECT_EQ(e.pv.input[0].categ, tecPV);
  }
}

TEST(QuickEquipment, AreasOfTheVersionOrAllZones) {
  // Category 10 does not count under verMECO2016; with useAllZones every heated category does.
  TLCABuilding b = QuickBuilding(wtNew, {{1, 500}, {10, 300}});
  TLCACalcOptions o = QuickOptions(verMECO2016);
  TLCAEquipments e;
  BuildQuickEquipmentInputs(b, o, e);
  EXPECT_DOUBLE_EQ(e.distribution.input[0].factor, 500);
  o.useAllZones = true;
  BuildQuickEquipmentInputs(b, o, e);
  EXPECT_DOUBLE_EQ(e.distribution.input[0].factor, 800);
  // The groups are emptied first.
  BuildQuickEquipmentInputs(b, o, e);
  // This is a repeated call on the same e; appending without emptying would give 4 inputs.
  EXPECT_EQ(e.distribution.input.size(), 2);
}

// With no renovation flag set, the distribution inputs are still listed, but as not renovated. The
// calculation then counts them as zero because the work type is a renovation.
TEST_F(SystemsLCA, RenovationWithoutRenewedSystemsCountsNothing) {
  TLCABuilding b = QuickBuilding(wtRenov, {{1, 800}});
  const TLCACalcOptions o = QuickOptions(verMECO2020);
  TLCAEquipments e;
  BuildQuickEquipmentInputs(b, o, e);
  EXPECT_TRUE(e.production.input.isEmpty());
  ASSERT_EQ(e.distribution.input.size(), 2);
  EXPECT_FALSE(e.distribution.input[0].renovated);
  EXPECT_FALSE(e.distribution.input[1].renovated);
  for (const TLCAEquip* g : {&e.stc, &e.pv, &e.ventilation, &e.sanitary, &e.electrical})
    EXPECT_TRUE(g->input.isEmpty());
  CalcTechnicalSystemsLCA(b, cnMinergieEco, o);
  EXPECT_TRUE(IsZero(b.output.impEquipment.impTotal));
}

TEST(QuickEquipment, RenovationByFlags) {
  // Housing 300, administration 200, schools 100, restaurants (category 6) 150: P = 750.
  TLCABuilding b = QuickBuilding(wtMixed, {{1, 300}, {3, 200}, {4, 100}, {6, 150}});
  TLCACalcOptions o = QuickOptions(verMECO2013);
  TLCAQuickRenovTechnical& rt = o.quickParams.renovTechnical;
  // All eight flags on, so that each group that can be renewed gets its inputs.
  rt = {true, true, true, true, true, true, true, true};
  TLCAEquipments e;
  BuildQuickEquipmentInputs(b, o, e);
  // Before 2016 only categories below 5 count: P = 600.
  ASSERT_EQ(e.production.input.size(), 1);
  // 20 W/m² × 600 m² = 12 kW; the restaurants' 150 m² would have made it 15.
  EXPECT_DOUBLE_EQ(e.production.input[0].factor, 12);
  const QList<QuickInput> vent = Inputs(e.ventilation);
  ASSERT_EQ(vent.size(), 6);  // standard 2, exhaust 1, with ground heat exchanger 3
  EXPECT_EQ(vent[2].guid, "{7221E345-E541-44DA-ACFA-0AFFF51078C8}");
  EXPECT_DOUBLE_EQ(vent[2].factor, 300);
  EXPECT_EQ(vent[3].categ, tecVPI);
  EXPECT_DOUBLE_EQ(vent[4].factor, 150);
  EXPECT_DOUBLE_EQ(vent[5].factor, 150);
  const QList<QuickInput> sanitary = Inputs(e.sanitary);
  ASSERT_EQ(sanitary.size(), 3);  // dwellings, offices, schools; no remainder
  EXPECT_DOUBLE_EQ(sanitary[2].factor, 100);

  // From 2016 the exhaust and ground-heat-exchanger ventilation are gone; the remaining area of other uses
  // gets the office's electrical installation (a new building gives it the average one).
  o.calcVersion = verMECO2016;  // category 6 excluded, 11 included
  // Both arrays are filled by hand, with index 1 because the work type is mixed. This area is the
  // remainder that the checks below look for.
  b.input.catFloorArea[11] = b.input.catFloorAreaE[11][1] = 50;
  BuildQuickEquipmentInputs(b, o, e);
  EXPECT_EQ(e.ventilation.input.size(), 2);
  const QList<QuickInput> elec = Inputs(e.electrical);
  ASSERT_EQ(elec.size(), 3);
  // Housing 300 + schools 100.
  EXPECT_DOUBLE_EQ(elec[0].factor, 400);
  EXPECT_EQ(elec[1].guid, kElecOffice);
  EXPECT_EQ(elec[2].guid, kElecOffice);
  EXPECT_DOUBLE_EQ(elec[2].factor, 50);
  const QList<QuickInput> sanitary16 = Inputs(e.sanitary);
  ASSERT_EQ(sanitary16.size(), 4);
  // The fourth input exists because 50 m² are left over; under verMECO2013 there was no remainder
  // and the list ended at three.
  EXPECT_DOUBLE_EQ(sanitary16[3].factor, 50);
}

// ---------------------------------------------------------------------------------------------------------
// Energy

TEST_F(SystemsLCA, EnergyCarriersTimesTheirQuantities) {
  const TIMat nuclear = data(kNuclear, LCAenergy);
  // The expected quantities below are in kWh, so the data set must be given per kWh for them to
  // hold.
  ASSERT_EQ(nuclear.ref, TLCARef::kwh);
  TLCAEnergy heating;
  heating.consumption = 36;
  heating.unity = enMJ_ym2;
  TLCAEnergyVector v;
  v.input.guid = StrToGUIDEx(kNuclear);
  v.input.cover = 0.5;
  v.input.efficiency = 2;
  // The same vector twice, the second then pointed at a missing data set: it must add nothing and
  // leave the first one's result as it is.
  heating.vectors = {v, v};
  heating.vectors[1].input.guid = StrToGUIDEx(kUnknown);  // skipped
  const TLCAImpacts r = CalcEnergyUseLCA(heating, 60, 100);
  // 36 MJ/m² × 0.5 cover × 60 years / 3.6 = 300 kWh/m², × 100 m² / efficiency 2 = 15,000 kWh.
  const double kWh = 36 * 0.5 * 60 / 3.6 * 100 / 2;
  ExpectImpactsNear(r, ScaleImpacts(nuclear.me_total, kWh));
  // The result is stored in the use and in each of its vectors as well as returned.
  EXPECT_EQ(heating.output, r);
  EXPECT_EQ(heating.vectors[0].output, r);
  EXPECT_TRUE(IsZero(heating.vectors[1].output));

  TLCAEnergies all;
  all.heating = heating;
  all.lighting = heating;
  all.lighting.unity = enKwh_ym2;
  all.lighting.consumption = 10;
  const TLCAEnergyOutput out = CalcEnergyLCA(all, 0, 60, 100);
  // Already in kWh, so the division by 3.6 falls away: 10 × 0.5 × 60 × 100 / 2 = 15,000 kWh, the
  // same quantity as the heating, since 36 MJ are 10 kWh.
  ExpectImpactsNear(out.impLighting, ScaleImpacts(nuclear.me_total, 10 * 0.5 * 60 * 100 / 2.0));
  ExpectImpactsNear(out.impTotal, AddImpacts(out.impHeating, out.impLighting));
  EXPECT_TRUE(IsZero(out.impCooling));
  // The lifespan argument is not used.
  EXPECT_EQ(CalcEnergyLCA(all, 99, 60, 100), out);
}

// ---------------------------------------------------------------------------------------------------------
// Excavation

TEST(ExcavationVolumes, PitFromItsDimensions) {
  TLCABuilding b;
  b.input.lengthExc = 10;
  b.input.widthExc = 8;
  b.input.heightExc = 3;
  double E = 0, B = 0;
  ExcavationVolumes(b, E, B, {}, cnFreeCh);
  EXPECT_NEAR(E, 438.48, 1e-9);
  EXPECT_NEAR(B, 198.48, 1e-9);
  // The backfill is what is dug out beyond the building's own 240 m³, whatever the shape of the
  // pit around it.
  EXPECT_NEAR(E - B, 10 * 8 * 3, 1e-9);
  ExcavationVolumes(b, E, B, {}, cnSNBS);  // no backfill under Minergie-ECO and SNBS
  EXPECT_NEAR(E, 438.48, 1e-9);
  EXPECT_EQ(B, 0);

  // Mode 1 takes the entered volumes and ignores the dimensions, which are still set. An entered
  // backfill counts under Minergie-ECO too, although the computed pit has none there.
  b.input.excavMode = 1;
  b.input.excavVolume = 400;
  b.input.excavBackfill = 100;
  ExcavationVolumes(b, E, B, {}, cnMinergieEco);
  EXPECT_EQ(E, 400);
  EXPECT_EQ(B, 100);

  b.input.excavMode = 2;  // unknown mode, and a norm without preparatory works: nothing is set
  // Marker values: they are still there after a call that leaves its outputs alone. A caller must
  // therefore set both volumes before calling.
  E = B = -1;
  ExcavationVolumes(b, E, B, {}, cnFreeCh);
  EXPECT_EQ(E, -1);
  b.input.excavMode = 1;
  ExcavationVolumes(b, E, B, {}, cnLux);
  EXPECT_EQ(B, -1);
}

TEST(ExcavationVolumes, QuickPitWithSlopes) {
  TLCABuilding b;
  b.input.lengthExc = 10;  // not used by the quick estimate
  TLCACalcOptions o;
  o.useQuickCalc = true;
  o.quickParams.ugFloorNb = 2;
  o.quickParams.intWallAvgHeight = 3;
  o.quickParams.ugFloorArea = 2 * 144;
  // B starts at 5 so that the zero below proves it was written.
  double E = 0, B = 5;
  ExcavationVolumes(b, E, B, o, cnMinergieEco);
  // 288 m² on 2 floors are 144 m² per floor, a square of 12 m; 13.6 is that side plus 1.6 m. The
  // depth is 2 floors × 3 m.
  const double a = 13.6, h = 6;
  // Volume of a square pit whose side grows by 4/3 m per metre of height: 1109.76 + 652.8 + 128 =
  // 1890.56 m³.
  EXPECT_NEAR(E, a * a * h + 4 * a * (h * h / 3) + h * h * h * 16 / 27, 1e-9);
  EXPECT_EQ(B, 0);
  b.input.workType = wtRenov;
  // A renovation digs no pit, and E is set to 0 rather than left at the earlier value.
  ExcavationVolumes(b, E, B, o, cnMinergieEco);
  EXPECT_EQ(E, 0);
  // Other norms ignore the quick parameters.
  b.input.workType = wtNew;
  b.input.widthExc = 8;
  b.input.heightExc = 3;
  // The quick estimate is still switched on; the length of 10 m set at the start, ignored until
  // now, is used here.
  ExcavationVolumes(b, E, B, o, cnFreeCh);
  EXPECT_NEAR(E, 438.48, 1e-9);
  EXPECT_NEAR(B, 198.48, 1e-9);
}

TEST_F(SystemsLCA, ExcavationLinesAndGroups) {
  TLCABuilding b;
  b.input.lengthExc = 10;
  b.input.widthExc = 8;
  b.input.heightExc = 3;
  b.input.excavMachine = kExcavator;
  // Four lines entered by the user: two that can be calculated, one with a missing data set and
  // one without a guid.
  b.input.prepworks.append(Work(kShoring, "Paroi", 20));
  b.input.prepworks.append(Work(kPile, "Pieux", 5));
  b.input.prepworks.append(Work(kUnknown, "Inconnu", 5));
  b.input.prepworks.append(Work(QString(), "Vide", 5));
  CalcExcavationLCA(b, cnFreeCh, {});

  const TLCAPrepWorks& w = b.input.prepworks;
  // The calculation appends its lines for excavation, backfill and transport behind the four
  // entered ones, so the entered indexes stay valid.
  ASSERT_EQ(w.size(), 7);
  EXPECT_EQ(w[4].input.name, s.lca.Translate("Excavation", "Excavation"));
  EXPECT_NEAR(w[4].input.factor, 438.48, 1e-9);
  EXPECT_EQ(w[5].input.name, s.lca.Translate("Backfill", "Remblai"));
  EXPECT_NEAR(w[5].input.factor, 198.48, 1e-9);
  // The building names no vehicle, so the lorry is filled in.
  EXPECT_EQ(w[6].input.guid, kLorry);
  // Distance 10 × 1.4 t/m³ × 240 m³ = 3360. Only the 240 m³ that are not backfilled are carried
  // away. The test sets neither distance nor density, so both come from the defaults.
  EXPECT_NEAR(w[6].input.factor, 10 * 1400 / 1000.0 * 240, 1e-9);

  const TIMat excavator = data(kExcavator, LCATransport), lorry = data(kLorry, LCATransport);
  const TIMat shoring = data(kShoring, LCAmat), pile = data(kPile, LCAmat);
  const TLCAPrepWorkOutput& out = b.output.impPrepWork;
  ExpectImpactsNear(out.impShoring, ScaleImpacts(shoring.me_total, 20));
  ExpectImpactsNear(out.impPiles, ScaleImpacts(pile.me_total, 5));
  EXPECT_TRUE(IsZero(out.impWaterPumping));
  // Excavation and backfill use the same machine, each with its own volume, and the transport
  // belongs to this group too.
  ExpectImpactsNear(out.impExcavation, Add3Impacts(ScaleImpacts(excavator.me_total, 438.48),
                                                   ScaleImpacts(excavator.me_total, 198.48),
                                                   ScaleImpacts(lorry.me_total, 3360)));
  // The total holds these three groups and nothing else, so the lines without a data set or guid
  // add nothing.
  ExpectImpactsNear(out.impTotal, Add3Impacts(out.impExcavation, out.impShoring, out.impPiles));
  EXPECT_TRUE(IsZero(w[2].output));
  ExpectImpactsNear(w[1].output, out.impPiles);
}

TEST_F(SystemsLCA, ExcavationWithGivenVolumesAndVehicle) {
  TLCABuilding b;
  b.input.excavMode = 1;
  b.input.excavVolume = 400;
  b.input.excavBackfill = 100;
  b.input.excavdistance = 10;
  b.input.excavDensity = 1400;
  b.input.excavMachine = kExcavator;
  b.input.excavVehicle = "{36072CC1-2920-4D0D-95AD-7D34993A70DB}";
  CalcExcavationLCA(b, cnMinergieEco, {});
  ASSERT_EQ(b.input.prepworks.size(), 3);
  EXPECT_EQ(b.input.prepworks[2].input.guid, b.input.excavVehicle);
  // (400 - 100) m³ × 1.4 t/m³ × 10 = 4200.
  EXPECT_DOUBLE_EQ(b.input.prepworks[2].input.factor, 4200);

  // No backfill: no backfill line.
  TLCABuilding c = b;
  // b already holds the lines of its own calculation; they are removed so that the count below
  // covers this call alone.
  c.input.prepworks.clear();
  c.input.excavBackfill = 0;
  CalcExcavationLCA(c, cnMinergieEco, {});
  // Excavation and transport remain.
  EXPECT_EQ(c.input.prepworks.size(), 2);
}

// Text that is no guid raises an error, while an empty text or an unknown guid just counts
// nothing. Callers that read guids from outside must be ready for EConvertError.
TEST_F(SystemsLCA, UnreadableGuidTextOfAPreparatoryWorkRaises) {
  TLCABuilding b;
  b.input.excavMachine = kExcavator;
  b.input.prepworks.append(Work("not a guid", "Paroi", 20));
  EXPECT_THROW(CalcExcavationLCA(b, cnFreeCh, {}), EConvertError);
}
