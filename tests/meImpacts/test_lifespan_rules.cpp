// Default lifespans of material layers from their place in the element's structure.
#include "uLCALifespans.h"
#include "udmLCA.h"

#include <gtest/gtest.h>

#include <QMap>

#include <climits>

namespace meImpacts_test_lifespan_rules {

namespace {

// Data sets of this test with their categories.
const QUuid kInsulation(QStringLiteral("{11111111-0000-0000-0000-000000000011}"));
// Category 15 is the one that gets the finish rule in the exterior wall and floor cases below;
// swapping it would change their expected 30.
const QUuid kPlaster(QStringLiteral("{11111111-0000-0000-0000-000000000015}"));
const QUuid kBrick(QStringLiteral("{11111111-0000-0000-0000-000000000001}"));
// Left out of the map in categoryOf on purpose of the cases using it: its 40 years under
// generation 0 follow from the data set itself, not from a category.
const QUuid kFortyYear(QStringLiteral("{2DEEC4B0-D3FE-4124-A08A-0DD398A65220}"));

// Replaces a lookup in loaded data, so the rules run on three known categories. QMap::value gives
// an empty string for a GUID that is not in the map, which is what kFortyYear receives.
QString categoryOf(const QUuid& guid) {
  static const QMap<QUuid, QString> categs = {
      {kInsulation, QStringLiteral("11")}, {kPlaster, QStringLiteral("15")}, {kBrick, QStringLiteral("3")}};
  return categs.value(guid);
}

// Sets just the data set, the structural role and the position. No lifespan is entered, so the
// expected years come from the default rules.
TLCAMaterial Layer(const QUuid& guid, TLCATypeStructure structure, int position) {
  TLCAMaterial m;
  m.input.guid = guid;
  m.input.structure = structure;
  m.input.position = position;
  return m;
}

// Builds an element with a single section covering the whole area (share 1). The section info is
// not filled here; Lifespans or the test itself has to do that before asking for a layer's years.
TLCAElement Element(TLCAElementType typ, TLCAAgainst against, QList<TLCAMaterial> layers, double slope = 0) {
  TLCAElement e;
  e.input.typ = typ;
  e.input.against = against;
  e.input.slope = slope;
  TLCASection s;
  s.input.areaPercent = 1;
  s.materials = std::move(layers);
  e.sections.append(s);
  return e;
}

// The second argument matters for verMECO2020, which belongs to generation 1 with ct2032_Old and
// to generation 2 with ct2032_2020.
TLCACalcOptions Options(TLCACalcVersion v, TLCA2032Version ct = ct2032_Old) {
  TLCACalcOptions o;
  o.calcVersion = v;
  o.ct2032version = ct;
  return o;
}

// Lifespans of every layer of the one section, after its structure info is filled.
QList<int> Lifespans(TLCAElement e, const TLCACalcOptions& o, int D = 60) {
  // The rules read the place of a layer from this info, so it has to be filled before the loop.
  // The element is a by-value copy, which leaves the caller's const element untouched.
  GetSectionStructureInfo(e.sections[0].info, e, 0);
  QList<int> r;
  for (int m = 0; m < e.sections[0].materials.size(); ++m)
    r.append(GetMaterialDefaultLifespan(D, e, 0, o, m, categoryOf));
  return r;
}

// Insulation inside, bearing brick, then the given outer layers.
TLCAElement ExteriorWall(QList<TLCAMaterial> outer, TLCAAgainst against = LCAagExt) {
  // Positions 0 and 1 are taken here, so the outer layers passed in start at position 2. The
  // bearing brick at index 1 is the border between inside and outside.
  QList<TLCAMaterial> layers = {Layer(kInsulation, structNone, 0), Layer(kBrick, structBearing, 1)};
  layers += outer;
  return Element(LCAWall, against, layers);
}

}  // namespace

// Generation 0 holds up to verMECO2016, generation 1 covers 2018 and 2020, and generation 2 starts
// with 2021, or with 2020 once the ct2032_2020 option is set. The other tests choose their
// versions by these steps.
TEST(LifespanRules, GenerationFollowsCalcVersion) {
  EXPECT_EQ(LifespanRuleGeneration(Options(verMECO2011)), 0);
  EXPECT_EQ(LifespanRuleGeneration(Options(verMECO2016)), 0);
  EXPECT_EQ(LifespanRuleGeneration(Options(verMECO2018)), 1);
  EXPECT_EQ(LifespanRuleGeneration(Options(verMECO2020)), 1);
  EXPECT_EQ(LifespanRuleGeneration(Options(verMECO2020, ct2032_2020)), 2);
  EXPECT_EQ(LifespanRuleGeneration(Options(verMECO2021)), 2);
  EXPECT_EQ(LifespanRuleGeneration(Options(verMECO2023)), 2);
}

TEST(LifespanRules, SectionStructureInfoScansStructuralAndBearingLayers) {
  TLCAElement e = Element(LCARoof, LCAagExt,
                          {Layer(kPlaster, structNone, 0), Layer(kBrick, structBearing, 1),
                           Layer(kBrick, structNotBearing, 2), Layer(kBrick, structBearing, 3),
                           Layer(kInsulation, structNotBearing, 4), Layer(kPlaster, structNone, 5)});
  TISec info;
  EXPECT_TRUE(GetSectionStructureInfo(info, e, 0));
  // In order: section 0, first and last structural layer (1 and 4, bearing or not), first and last
  // bearing layer (1 and 3). The plasters at both ends are not structural and stay outside both
  // ranges.
  EXPECT_EQ(info, (TISec{0, 1, 4, 1, 3}));

  TLCAElement none = Element(LCAWall, LCAagExt, {Layer(kPlaster, structNone, 0)});
  // The same info object is reused, so the -1 values also show that results of the previous scan
  // are overwritten when no structural layer is found.
  EXPECT_TRUE(GetSectionStructureInfo(info, none, 0));
  EXPECT_EQ(info, (TISec{0, -1, -1, -1, -1}));
  // The requested index is still stored and the call still returns true, so the return value does
  // not tell whether the section exists.
  EXPECT_TRUE(GetSectionStructureInfo(info, none, 3));  // no such section
  EXPECT_EQ(info, (TISec{3, -1, -1, -1, -1}));
}

TEST(LifespanRules, ExteriorWallLayersByPlaceAndGeneration) {
  const TLCAElement bare = ExteriorWall({Layer(kBrick, structNone, 2)});
  // Insulation inside 30, bearing brick D, outer layer without finish rule 40.
  EXPECT_EQ(Lifespans(bare, Options(verMECO2023)), (QList<int>{30, 60, 40}));
  // With a study period of 50 only the bearing layer moves, from 60 to 50; 30 and 40 are fixed
  // years.
  EXPECT_EQ(Lifespans(bare, Options(verMECO2023), 50), (QList<int>{30, 50, 40}));
  // An outer plaster alone satisfies the finish rule; with an outer insulation beside it it does not.
  EXPECT_EQ(Lifespans(ExteriorWall({Layer(kPlaster, structNone, 2)}), Options(verMECO2023)),
            (QList<int>{30, 60, 30}));
  EXPECT_EQ(Lifespans(ExteriorWall({Layer(kInsulation, structNone, 2), Layer(kPlaster, structNone, 3)}),
                      Options(verMECO2023)),
            (QList<int>{30, 60, 40, 40}));

  // Generation 0: a bearing layer of one of the four listed data sets keeps 40 years.
  TLCAElement forty = bare;
  // Only the data set changes while place and role stay the same, so the 40 against the 60 of the
  // plain brick under verMECO2016 is due to the GUID.
  forty.sections[0].materials[1].input.guid = kFortyYear;
  EXPECT_EQ(Lifespans(forty, Options(verMECO2016))[1], 40);
  EXPECT_EQ(Lifespans(forty, Options(verMECO2018))[1], 60);
  EXPECT_EQ(Lifespans(bare, Options(verMECO2016))[1], 60);

  // A non-bearing structural layer outside the bearing part: 40.
  const TLCAElement ns = ExteriorWall({Layer(kBrick, structNotBearing, 2)});
  EXPECT_EQ(Lifespans(ns, Options(verMECO2023)), (QList<int>{30, 60, 40}));

  // Against ground: inside 30, outside D from generation 1 on, 40 before.
  const TLCAElement ground = ExteriorWall({Layer(kPlaster, structNone, 2)}, LCAagGrd);
  EXPECT_EQ(Lifespans(ground, Options(verMECO2023)), (QList<int>{30, 60, 60}));
  EXPECT_EQ(Lifespans(ground, Options(verMECO2011)), (QList<int>{30, 60, 40}));
}

// The bearing part runs from the first to the last bearing layer, here 1 to 3. Layer 2 is not
// bearing itself but lies within it and gets D, while layer 4 with the same role lies beyond it
// and gets 40 in generation 2.
TEST(LifespanRules, LayerBetweenBearingLayersCountsAsBearing) {
  const TLCAElement roof = Element(
      LCARoof, LCAagExt,
      {Layer(kBrick, structNone, 0), Layer(kBrick, structBearing, 1), Layer(kBrick, structNotBearing, 2),
       Layer(kBrick, structBearing, 3), Layer(kBrick, structNotBearing, 4), Layer(kBrick, structNone, 5)},
      20);
  // 0 inside (G = 2: 30); 1..3 bearing: D; 4 structural, not bearing: 40; 5 outside, steep: 40.
  EXPECT_EQ(Lifespans(roof, Options(verMECO2023)), (QList<int>{30, 60, 60, 60, 40, 40}));
  // Generation 0: structural layers all D, inside 40.
  EXPECT_EQ(Lifespans(roof, Options(verMECO2016)), (QList<int>{40, 60, 60, 60, 60, 40}));
}

TEST(LifespanRules, RoofOuterLayersBySlopeAndGround) {
  struct Case {
    double slope;
    TLCAAgainst against;
    int expected;
  };
  // The slope limit includes 10: that roof still gets 30, and 10.5 gets 40. The ground case has
  // slope 0, on the flat side of the limit, so its 40 comes from what the roof borders.
  for (const Case& c :
       {Case{10, LCAagExt, 30}, Case{10.5, LCAagExt, 40}, Case{0, LCAagGrd, 40}, Case{45, LCAagZnh, 40}}) {
    const TLCAElement roof = Element(
        LCARoof, c.against, {Layer(kBrick, structBearing, 0), Layer(kPlaster, structNone, 1)}, c.slope);
    EXPECT_EQ(Lifespans(roof, Options(verMECO2023))[1], c.expected) << c.slope << " " << c.against;
  }
}

TEST(LifespanRules, FloorOuterLayersByWhatTheyBorder) {
  struct Case {
    TLCAAgainst against;
    TLCACalcVersion version;
    TLCAMaterial outer;
    int expected;
  };
  const TLCAMaterial plaster = Layer(kPlaster, structNone, 1);
  const TLCAMaterial other = Layer(kBrick, structNone, 1);
  // The 60 of the internal and ground cases equals the study period that Lifespans uses by
  // default. The exterior cases separate two conditions: plaster gets 40 under verMECO2011 but 30
  // under verMECO2023, where the brick still gets 40.
  for (const Case& c : {Case{LCAagZnh, verMECO2023, other, 30}, Case{LCAagInt, verMECO2023, other, 60},
                        Case{LCAagGrd, verMECO2023, other, 60}, Case{LCAagExt, verMECO2011, plaster, 40},
                        Case{LCAagExt, verMECO2023, plaster, 30}, Case{LCAagExt, verMECO2023, other, 40}}) {
    const TLCAElement floor = Element(LCAFloor, c.against, {Layer(kBrick, structBearing, 0), c.outer});
    EXPECT_EQ(Lifespans(floor, Options(c.version))[1], c.expected) << c.against << " " << c.version;
  }
  // Inside the structure: 30.
  const TLCAElement floor =
      Element(LCAFloor, LCAagInt, {Layer(kBrick, structNone, 0), Layer(kBrick, structBearing, 1)});
  EXPECT_EQ(Lifespans(floor, Options(verMECO2023)), (QList<int>{30, 60}));
}

TEST(LifespanRules, OpeningsInternalElementsAndComponents) {
  const QList<TLCAMaterial> layers = {Layer(kBrick, structBearing, 0), Layer(kPlaster, structNone, 1)};
  // For windows and doors the structural role has no effect: even the bearing layer gets 30.
  EXPECT_EQ(Lifespans(Element(LCAWindow, LCAagExt, layers), Options(verMECO2023)), (QList<int>{30, 30}));
  EXPECT_EQ(Lifespans(Element(LCADoor, LCAagInt, layers), Options(verMECO2023)), (QList<int>{30, 30}));
  EXPECT_EQ(Lifespans(Element(LCAIntWall, LCAagInt, layers), Options(verMECO2023)), (QList<int>{60, 30}));
  // This type takes the study period for both layers, including the plaster that gets 30 in an
  // internal wall.
  EXPECT_EQ(Lifespans(Element(LCABTK, LCAagExt, layers), Options(verMECO2023)), (QList<int>{60, 60}));
  const QList<TLCAMaterial> floorLayers = {Layer(kBrick, structNotBearing, 0),
                                           Layer(kBrick, structBearing, 1), Layer(kPlaster, structNone, 2)};
  // The non-bearing structural layer lies before the bearing one, so it is not enclosed by bearing
  // layers and gets 40. Under verMECO2013 it still counts like a bearing layer and gets 60.
  EXPECT_EQ(Lifespans(Element(LCAIntFloor, LCAagInt, floorLayers), Options(verMECO2023)),
            (QList<int>{40, 60, 30}));
  EXPECT_EQ(Lifespans(Element(LCAIntFloor, LCAagInt, floorLayers), Options(verMECO2013)),
            (QList<int>{60, 60, 30}));
}

TEST(LifespanRules, IndicesOutsideTheElementGiveTheDefault) {
  TLCAElement e = ExteriorWall({});
  GetSectionStructureInfo(e.sections[0].info, e, 0);
  const TLCACalcOptions o = Options(verMECO2023);
  // The study period of 55 differs from the fixed 30 and 40 years, so a returned 55 can only be
  // the fallback. The wall has layers 0 and 1, which makes 2 the first invalid index.
  EXPECT_EQ(GetMaterialDefaultLifespan(55, e, 0, o, 2, categoryOf), 55);
  EXPECT_EQ(GetMaterialDefaultLifespan(55, e, 0, o, -1, categoryOf), 55);
  EXPECT_EQ(GetMaterialDefaultLifespan(55, e, 1, o, 0, categoryOf), 55);
  EXPECT_EQ(GetMaterialDefaultLifespan(55, e, 0, o, 0, categoryOf), 30);
}

// GetElementMinLifespan fills the section infos itself, so callers need not run
// GetSectionStructureInfo first. The layers give 30, 60 and 30 in the first section and 60 in the
// second, hence a minimum of 30.
TEST(LifespanRules, ElementMinimumFillsEverySection) {
  TLCAElement e = ExteriorWall({Layer(kPlaster, structNone, 2)});
  TLCASection second;
  second.materials = {Layer(kBrick, structBearing, 0)};
  e.sections.append(second);
  for (TLCASection& s : e.sections) InitISec(s.info);
  EXPECT_EQ(GetElementMinLifespan(e, 60, Options(verMECO2023), categoryOf), 30);
  EXPECT_EQ(e.sections[0].info, (TISec{0, 1, 1, 1, 1}));
  EXPECT_EQ(e.sections[1].info, (TISec{1, 0, 0, 0, 0}));

  TLCAElement bearingOnly;
  bearingOnly.input.typ = LCAWall;
  bearingOnly.sections = {second};
  EXPECT_EQ(GetElementMinLifespan(bearingOnly, 45, Options(verMECO2023), categoryOf), 45);

  TLCAElement empty;
  empty.sections = {TLCASection{}, TLCASection{}};
  for (TLCASection& s : empty.sections) InitISec(s.info);
  // Without a single layer the minimum keeps its start value INT_MAX, not the study period. A
  // caller must handle this before using the result as a number of years.
  EXPECT_EQ(GetElementMinLifespan(empty, 60, Options(verMECO2023), categoryOf), INT_MAX);
  EXPECT_EQ(empty.sections[0].info, (TISec{0, -1, -1, -1, -1}));
  EXPECT_EQ(empty.sections[1].info, (TISec{1, -1, -1, -1, -1}));
}

TEST(LifespanRules, LayerLifespansOfAnElementAnswerForThatElementAlone) {
  // The rules are shared by the whole program, so they are saved here and put back at the end;
  // otherwise later tests would run with the rule registered below.
  const TLCALifespanRules saved = LCALifespanRules();
  SetLCALifespanRules(TLCALifespanRules{});
  RegisterLCAMaterialLifespanRule();
  const auto rule = LCALifespanRules().materialDefaultLifespan;
  // A wall of two sections; the second a bearing layer that keeps 40 years under the first generation.
  TLCAElement wall = ExteriorWall({Layer(kPlaster, structNone, 2)});
  TLCASection second;
  second.materials = {Layer(kFortyYear, structBearing, 0)};
  wall.sections.append(second);
  TLCAElement roof = wall;
  roof.input.typ = LCARoof;
  // The roof is a copy of the wall with another type and gets no TElementLayerLifespans of its
  // own, so its infos are filled by hand before the rules read them.
  for (int s = 0; s < roof.sections.size(); ++s) GetSectionStructureInfo(roof.sections[s].info, roof, s);
  const TLCACalcOptions recent = Options(verMECO2023), first = Options(verMECO2011);
  // The reference minimum is computed on a copy, because GetElementMinLifespan writes into the
  // element it is given.
  TLCAElement alone = wall;
  const int minimum = GetElementMinLifespan(alone, 60, recent);
  {
    // While this object lives, the registered rule can answer for this wall, period and options
    // from the lifespans worked out here. The enclosing block ends its life before the saved rules
    // are restored.
    const TElementLayerLifespans known(wall, 60, recent);
    EXPECT_EQ(known.minimum(), minimum);
    for (int s = 0; s < wall.sections.size(); ++s)
      for (int m = 0; m < wall.sections[s].materials.size(); ++m)
        EXPECT_EQ(rule(60, wall, s, recent, m), GetMaterialDefaultLifespan(60, wall, s, recent, m));
    // Another element, study period or set of options, and indices outside the element, are computed.
    struct TCase {
      const char* what;
      const TLCAElement& element;
      int D;
      const TLCACalcOptions& options;
      int section, material;
    };
    // The second section shows the difference best: its bearing layer gets 60 for the wall as
    // known, 45 with the shorter study period, and 40 with the generation 0 options. Reusing the
    // known value would give 60 in both.
    const TCase cases[] = {{"roof", roof, 60, recent, 0, 2},
                           {"study period", wall, 45, recent, 1, 0},
                           {"options", wall, 60, first, 1, 0},
                           {"no such section", wall, 60, recent, 2, 0},
                           {"no such layer", wall, 60, recent, 1, 1}};
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.what);
      const int own = GetMaterialDefaultLifespan(c.D, c.element, c.section, c.options, c.material);
      EXPECT_EQ(rule(c.D, c.element, c.section, c.options, c.material), own);
      // The two cases with indices outside the element are skipped: they keep the wall, period and
      // options, so both sides would be the same question.
      if (c.section < 2 && c.material < c.element.sections[c.section].materials.size()) {
        EXPECT_NE(own, rule(60, wall, c.section, recent, c.material));  // the case asks something else
      }
    }
  }
  // The checks above are EXPECT macros, which let the function go on after a failure, so the
  // restore is reached then too. An ASSERT in the body would return before it.
  SetLCALifespanRules(saved);
}

}  // namespace meImpacts_test_lifespan_rules
