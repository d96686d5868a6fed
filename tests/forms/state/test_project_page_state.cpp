// The project option pages and the options editor without widgets: which controls show and take input for
// a norm, mode, data version and renovation; the excavation status; the floor thicknesses; the one reader
// and writer of the preparatory-works texts; typed numbers; the situation texts.

#include <gtest/gtest.h>

#include "uOrmaOptionsState.h"
#include "uProjectPageState.h"

namespace {

// A whole building with both modes on, which the tests then vary one field at a time. Fields not
// set here, such as quick, renov and the category areas, keep the defaults of TProjectPageInput.
TProjectPageInput lcaBuilding(TLCANorm norm) {
  TProjectPageInput in;
  in.isLCA = true;
  in.isPHB = true;
  in.isBLD = true;
  in.norm = norm;
  in.calcVersion = verMECO2023;
  in.dataVersion = datKBOB2022v7;
  return in;
}

// A name the state does not mention fails the test instead of counting as hidden, so a misspelt
// control cannot satisfy an EXPECT_FALSE. EXPECT is used because ASSERT cannot stand in a function
// that returns a value.
bool shown(const TProjectPageState& s, const char* name) {
  const auto v = s.controls.visible(QLatin1String(name));
  EXPECT_TRUE(v.has_value()) << name;
  return v.value_or(false);
}

// It takes the control states rather than the page state, so the tests of the options editor can
// use it too; an unknown name fails here as well.
bool enabled(const TControlStates& c, const char* name) {
  const auto v = c.enabled(QLatin1String(name));
  EXPECT_TRUE(v.has_value()) << name;
  return v.value_or(false);
}

}  // namespace

// One row per norm (whole-building LCA): what the norm's capabilities open and close.
TEST(ProjectPageState, NormDecidesTheLCAControls) {
  const struct {
    TLCANorm norm;
    // Some columns are checked as enabled and others as shown: loss, transport, repl and allZones
    // lock a control that stays on the page, the others hide it.
    bool loss, transport, repl, bls, limits, lux, quick, prep, foodShop, allZones;
  } cases[] = {
      {cnFreeCh, true, true, true, true, false, false, false, true, false, false},
      {cnLux, false, false, false, false, false, true, false, false, false, false},
      {cnMinergieEco, false, false, false, false, true, false, true, true, false, true},
      {cn2000W, false, false, false, false, true, false, false, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.norm));
    const TProjectPageState s = UpdateProjectPageState(lcaBuilding(c.norm));
    EXPECT_TRUE(shown(s, "ts__OrmaOptionsLCA"));
    EXPECT_EQ(enabled(s.controls, "ck__UseLoss"), c.loss);
    EXPECT_EQ(enabled(s.controls, "cb__UseTransport"), c.transport);
    EXPECT_EQ(enabled(s.controls, "rb__NbReplFrac"), c.repl);
    EXPECT_EQ(shown(s, "edBLS"), c.bls);
    // The field edBLS and the label laBLS replace each other: exactly one of them may be visible.
    EXPECT_NE(shown(s, "laBLS"), c.bls);
    EXPECT_EQ(shown(s, "cbLimits__1"), c.limits);
    EXPECT_EQ(shown(s, "tsLCA__cnLux"), c.lux);
    EXPECT_EQ(shown(s, "ts__QuickCalc"), c.quick);
    EXPECT_EQ(shown(s, "gbProj__Excavations"), c.prep);
    // The same capability opens the excavation box and the report tab of the preparatory works, so
    // the two must not drift apart.
    EXPECT_EQ(shown(s, "ts__RPT_LCARep_PrepWork"), c.prep);
    // This is visibility alone; whether the box takes input depends on the areas as well, which a
    // test further down covers.
    EXPECT_EQ(shown(s, "ck__IsFoodShop"), c.foodShop);
    EXPECT_EQ(enabled(s.controls, "ck__UseAllZones"), c.allZones);
  }
  EXPECT_EQ(UpdateProjectPageState(lcaBuilding(cnFreeCh)).defaultStudyPeriod, 0);
}

// Mode: building physics alone hides the LCA tab and shows the situations with their summary; LCA alone
// keeps the building-physics tab without the global parameters.
TEST(ProjectPageState, ModeDecidesTabsAndBoxes) {
  // Built from the defaults instead of lcaBuilding, so that nothing but building physics is
  // switched on.
  TProjectPageInput phb;
  phb.isPHB = true;
  TProjectPageState s = UpdateProjectPageState(phb);
  EXPECT_FALSE(shown(s, "ts__OrmaOptionsLCA"));
  EXPECT_TRUE(shown(s, "ts__OrmaOptionsPHB"));
  EXPECT_TRUE(shown(s, "htmlGroup"));
  // Hiding the tab is not enough: the controls on it have to be locked too.
  EXPECT_FALSE(enabled(s.controls, "ck__UseLoss"));

  TProjectPageInput lca = lcaBuilding(cnMinergieEco);
  lca.isPHB = false;
  s = UpdateProjectPageState(lca);
  EXPECT_TRUE(shown(s, "ts__OrmaOptionsPHB"));
  EXPECT_FALSE(shown(s, "gb__GlobalPArams"));
  EXPECT_FALSE(shown(s, "htmlGroup"));

  lca.isBLD = false;  // single elements: no areas, no quick calculation, no preparatory works
  // In the table above the same norm shows the quick calculation and the preparatory works for a
  // whole building, so their absence here comes from isBLD.
  s = UpdateProjectPageState(lca);
  EXPECT_FALSE(shown(s, "gb__BuildingAffectationsList"));
  EXPECT_FALSE(shown(s, "ts__QuickCalc"));
  EXPECT_FALSE(shown(s, "ts__RPT_LCARep_PrepWork"));
}

// Calculation and stored data versions open the excavation machine and mode; a quick calculation hides
// the preparatory works; a non-KBOB data version hides the quick-calculation switch.
TEST(ProjectPageState, VersionsDecideExcavationAndQuickCalculation) {
  // Both conditions must hold. The first row has recent data but too old a calculation, the last a
  // sufficient calculation but too old data; only the middle row, verMECO2020 with datKBOB2016,
  // opens the machine.
  const struct {
    TLCACalcVersion calc;
    TLCADataVersion data;
    bool machine;
  } cases[] = {
      {verMECO2018, datKBOB2022, false}, {verMECO2020, datKBOB2016, true}, {verMECO2020, datKBOB2014, false}};
  for (const auto& c : cases) {
    TProjectPageInput in = lcaBuilding(cnFreeCh);
    in.calcVersion = c.calc;
    in.dataVersion = c.data;
    const TProjectPageState s = UpdateProjectPageState(in);
    EXPECT_EQ(enabled(s.controls, "cbLCAexcavMachine"), c.machine) << int(c.calc) << " " << int(c.data);
    EXPECT_EQ(enabled(s.controls, "rb__LCAExcavSpec"), c.machine);
  }
  TProjectPageInput in = lcaBuilding(cnMinergieEco);
  // The norm would allow the preparatory works, so it is the quick calculation that hides their
  // tab while unlocking pcEcoQuick.
  in.quick = true;
  in.excavMode = 1;
  TProjectPageState s = UpdateProjectPageState(in);
  EXPECT_FALSE(shown(s, "ts__RPT_LCARep_PrepWork"));
  EXPECT_TRUE(enabled(s.controls, "pcEcoQuick"));
  // The excavation mode is used directly as the page index: mode 1 opens page 1.
  EXPECT_EQ(s.excavPage, 1);
  EXPECT_TRUE(shown(s, "rg__QuickCalc"));
  // Nothing else changes, and quick stays on: the switch disappears because of the data version
  // even while a quick calculation is set.
  in.dataVersion = datOko2016;
  EXPECT_FALSE(shown(UpdateProjectPageState(in), "rg__QuickCalc"));
}

TEST(ProjectPageState, RenovationSwapsTheQuickCalculationTabs) {
  // Renovation alone brings the production box, but the distribution box also needs recent enough
  // data: datKBOB2014 shows it, datKBOB2012 does not. New data without renovation does not show it
  // either.
  const struct {
    bool renov;
    TLCADataVersion data;
    bool dist;
  } cases[] = {{true, datKBOB2014, true}, {true, datKBOB2012, false}, {false, datKBOB2022v7, false}};
  for (const auto& c : cases) {
    TProjectPageInput in = lcaBuilding(cnMinergieEco);
    in.renov = c.renov;
    in.dataVersion = c.data;
    const TProjectPageState s = UpdateProjectPageState(in);
    EXPECT_EQ(shown(s, "ts__ECORenovation"), c.renov);
    // The excavation and ZNH tabs are the counterpart of the renovation tab: they are visible
    // exactly when it is not.
    EXPECT_NE(shown(s, "ts__Excavation"), c.renov);
    EXPECT_NE(shown(s, "ts__ZNHElements"), c.renov);
    EXPECT_EQ(shown(s, "ck__LCAquickRenovProd"), c.renov);
    EXPECT_EQ(shown(s, "ck__LCAquickRenovDist"), c.dist);
  }
}

TEST(ProjectPageState, AreasAndAltitudeDecideTheirControls) {
  // This norm shows ck__IsFoodShop, but with the areas still at their defaults the box is visible
  // and locked.
  TProjectPageInput in = lcaBuilding(cn2000W);
  TProjectPageState s = UpdateProjectPageState(in);
  EXPECT_FALSE(enabled(s.controls, "ck__IsFoodShop"));
  EXPECT_FALSE(enabled(s.controls, "ck__IsHabitPrescripOccup"));
  EXPECT_EQ(s.zonesNote, TProjectPageState::zn2040);
  in.catArea5 = 10;
  in.catArea2 = 1;
  s = UpdateProjectPageState(in);
  EXPECT_TRUE(enabled(s.controls, "ck__IsFoodShop"));
  EXPECT_TRUE(enabled(s.controls, "ck__IsHabitPrescripOccup"));

  // Altitude: SIA before 2014, ISO from 2014, or an RT2005 station in any case of letters.
  in.phbNorm = ormanorm_ISO;
  // The same input is carried on from here, so the order matters: the old ISO version hides the
  // altitude, then the station alone brings it back, and the later checks run with that station.
  in.phbVersion = unVerOld;
  EXPECT_FALSE(shown(UpdateProjectPageState(in), "enAltitude"));
  in.humref = QStringLiteral("rt2005");
  EXPECT_TRUE(shown(UpdateProjectPageState(in), "enAltitude"));
  // At equal altitudes there is nothing to correct, so the box is locked; 700 m against a station
  // at 500 m unlocks it.
  in.bldAltitude = in.stationAltitude = 500;
  EXPECT_FALSE(enabled(UpdateProjectPageState(in).controls, "ck__ChangeMeteoFromAltitude"));
  in.bldAltitude = 700;
  EXPECT_TRUE(enabled(UpdateProjectPageState(in).controls, "ck__ChangeMeteoFromAltitude"));
  EXPECT_FALSE(enabled(UpdateProjectPageState(in).controls, "dgGroups"));
}

// Three positive numbers are complete and three zeros mean no excavation. A mixture is an error,
// and so is a negative number: -1 is not treated as an empty entry.
TEST(ProjectPageState, ExcavationStatus) {
  EXPECT_EQ(ExcavationStatus(10, 5, 3), staOk);
  EXPECT_EQ(ExcavationStatus(0, 0, 0), staNOT);
  EXPECT_EQ(ExcavationStatus(10, 0, 3), staKO);
  EXPECT_EQ(ExcavationStatus(-1, 5, 3), staKO);
}

TEST(ProjectPageState, FloorThicknessFallsBackToTheTypesFirst) {
  const auto concrete = IntFloorThicknessChoices(ifBetondecke);
  // The size is asserted first because front() and back() on an empty list would be undefined.
  ASSERT_EQ(concrete.size(), 7u);
  EXPECT_EQ(concrete.front().text, "18cm");
  EXPECT_EQ(concrete.front().value, ifT3);
  EXPECT_EQ(concrete.back().text, "40cm");
  // A thickness the type does not offer is replaced by the first one it does, so changing the
  // floor type cannot leave an impossible choice. The next line keeps the same ifT1, because that
  // type offers it.
  EXPECT_EQ(OfferedFloorThickness(ifBetondecke, ifT1), ifT3);  // 14 cm is no concrete thickness
  EXPECT_EQ(OfferedFloorThickness(ifBrettstapeldecke, ifT1), ifT1);
  EXPECT_EQ(IntFloorThicknessChoices(ifHolzhohlkastendecke).back().text, "26cm");
}

// One format: what the page writes is what it and the LCA read, and an entry that does not read is named,
// never taken as 0.
TEST(ProjectPageState, PrepWorkTextRoundTrip) {
  // One value has decimals and one has none: they must be written as 12.5, with a dot, and as 3.
  const QList<TPrepWorkRow> rows = {{"{A1B2C3D4-0000-0000-0000-000000000001}", 12.5},
                                    {"{A1B2C3D4-0000-0000-0000-000000000002}", 3}};
  const QString text = PrepWorkRowsToText(rows);
  EXPECT_EQ(text, "{A1B2C3D4-0000-0000-0000-000000000001}=12.5|{A1B2C3D4-0000-0000-0000-000000000002}=3");
  EXPECT_EQ(PrepWorkTextToRows(text), rows);
  EXPECT_EQ(PrepWorkRowsToText({}), "");
  // A row whose id is blank is left out together with its number, so no entry without a key gets
  // into the text.
  EXPECT_EQ(PrepWorkRowsToText({{"  ", 4}}), "");
  EXPECT_TRUE(PrepWorkTextToRows("").isEmpty());

  QStringList bad;
  // Quotes around an entry are dropped, and a space separates entries just as "|" does, so "c=2 d"
  // reads as c = 2 and a lone "d". Reading goes on after a bad entry: "b=x" and "d" are reported,
  // a and c are kept.
  const QList<TPrepWorkRow> read = PrepWorkTextToRows("\"a=1.5\"|b=x|c=2 d", &bad);
  EXPECT_EQ(read, (QList<TPrepWorkRow>{{"a", 1.5}, {"c", 2}}));
  EXPECT_EQ(bad, (QStringList{"b=x", "d"}));
}

TEST(ProjectPageState, TypedNumbersReadWithCommaOrDot) {
  // Comma and dot are both decimal signs, never thousands separators, so a second one makes the
  // text unreadable: "1,2,3" and "1.2,3" are refused instead of being read in part.
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"12,5", true, 12.5}, {"12.5", true, 12.5}, {" 7 ", true, 7},    {"", false, 0},
               {"abc", false, 0},    {"1,2,3", false, 0},  {"1.2,3", false, 0}, {"-4", true, -4}};
  for (const auto& c : cases) {
    // The start value shows that a refused text leaves the variable untouched: after "abc" or an
    // empty entry it is still -99, not 0.
    double v = -99;
    EXPECT_EQ(ReadTypedNumber(QString::fromUtf8(c.text), v), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -99) << c.text;
  }
}

// The type of each temperature and humidity chooses both the wording and the field the number
// comes from: constant 20 and 0.5 inside, variable 3 outside. The automatic humidity has no
// number.
TEST(ProjectPageState, SituationTexts) {
  TOrmaCalcOptions o;
  o.OwnerEnvAgainst = uag_Earth;
  o.TiType = ormaTT_Constant;
  o.TiConst = 20;
  o.HriType = ormaHT_Constant;
  o.HriConst = 0.5;
  o.TeType = ormaTT_varDelta;
  o.TeVarDelta = 3;
  o.HreType = ormaHT_Ext;
  const TSituationTexts t = SituationTexts(o, {});
  EXPECT_EQ(t.situation, QString::fromUtf8("contre terre"));
  // The comparison is exact, including the two spaces before the slash.
  EXPECT_EQ(t.interior, "temp: const. 20  / humid: const. 0.5");
  // The variable temperature has its own text, not the constant's.
  EXPECT_EQ(t.exterior, "temp: var. 3  / humid: auto");
}

TEST(OrmaOptionsState, FlagsLockWhatTheCallerKeeps) {
  TOrmaCalcOptions o;
  // Read-only overrides the rest: the controls of the situation, the norm, the station and both
  // climates are locked together.
  o.options.include(ormaOOpt_readonly);
  TOrmaOptionsState s = OrmaOptionsState(o);
  for (const char* name : {"rgEnvType", "rg__against_0_Enveloppe", "gb__OrmaNorm", "cbStation", "enAltitude",
                           "gb__Temperature", "enTIConst", "gbExt__Temperature"})
    EXPECT_FALSE(enabled(s.controls, name)) << name;
  EXPECT_TRUE(s.interior.readOnly);

  // An overridable interior is locked until its box is checked.
  o = TOrmaCalcOptions();
  o.options.include(ormaOOpt_InternalOverridable);
  s = OrmaOptionsState(o);
  EXPECT_TRUE(s.interiorCheckable);
  // The group itself stays enabled, since its check box is what unlocks the contents; locking it
  // too would leave the user no way to override.
  EXPECT_TRUE(enabled(s.controls, "gbMInt"));
  EXPECT_FALSE(enabled(s.controls, "gb__Temperature"));
  // The second flag is added to the first, not put in its place: the contents open when the
  // interior may be overridden and has been.
  o.options.include(ormaOOpt_InternalOverriden);
  EXPECT_TRUE(enabled(OrmaOptionsState(o).controls, "gb__Temperature"));

  // Exterior conditions belong to other situations only.
  o = TOrmaCalcOptions();
  // The custom type would call for a table of values, but against the exterior it has no effect;
  // the same type does show them once the situation is uag_others.
  o.TeType = ormaTT_varCustom;
  o.OwnerEnvAgainst = uag_ext;
  s = OrmaOptionsState(o);
  EXPECT_FALSE(enabled(s.controls, "gbExt__Temperature"));
  EXPECT_FALSE(s.exterior.tempValues);
  EXPECT_FALSE(enabled(s.controls, "enDepthEnv"));
  o.OwnerEnvAgainst = uag_others;
  s = OrmaOptionsState(o);
  EXPECT_TRUE(enabled(s.controls, "gbExt__Temperature"));
  EXPECT_TRUE(s.exterior.tempValues);

  // The two flags work differently: one hides the group of environment types, the other leaves the
  // weather controls in place but locked.
  o.options.include(ormaOOpt_hideEnvType);
  o.options.include(ormaOOpt_lockMeteo);
  s = OrmaOptionsState(o);
  // The optional is compared directly, so a state without an entry for this control fails the
  // check instead of passing as hidden.
  EXPECT_EQ(s.controls.visible("rgEnvType"), false);
  EXPECT_FALSE(enabled(s.controls, "cbMeteoCountry"));
}

// The version works in opposite directions: altitude matters for SIA before 2014 and for ISO from
// 2014. An RT2005 station makes it matter for old ISO as well, while another station such as
// SIA2028 does not.
TEST(OrmaOptionsState, AltitudeRelevance) {
  EXPECT_TRUE(AltitudeRelevant(ormanorm_SIA, unVerOld, ""));
  EXPECT_FALSE(AltitudeRelevant(ormanorm_SIA, unVer2014, ""));
  EXPECT_TRUE(AltitudeRelevant(ormanorm_ISO, unVer2014, ""));
  EXPECT_FALSE(AltitudeRelevant(ormanorm_ISO, unVerOld, "SIA2028"));
  EXPECT_TRUE(AltitudeRelevant(ormanorm_ISO, unVerOld, "rt2005"));
}
