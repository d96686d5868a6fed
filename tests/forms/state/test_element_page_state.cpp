// The rules of the construction element and window pages as tables: visibility by analysis mode and data
// version, element-type buttons, user LCA texts, product shapes and the frame calculator.
#include <gtest/gtest.h>

#include "uElementPageState.h"
#include "uItemResults.h"

namespace forms_state_test_element_page_state {

namespace {

// ---- Element page

TEST(ItemPageState, ModesDecideGroupOrSituationAndConstructionControls) {
  struct Case {
    bool isLCA, isPHB, isConstruction, isDoor;
    bool groupChoice, lcaSituation, construction, resumeU, elemType, internalEnabled;
    bool isCatalogue = false;
    bool isWindow = false;
  };
  const Case cases[] = {
      // building physics: the group combo, not the LCA situation; no LCA parts
      {false, true, true, false, true, false, false, true, true, false},
      // LCA: the reverse
      {true, false, true, false, false, true, true, false, true, true},
      // both
      {true, true, true, false, true, false, true, true, true, true},
      // a single material (not a construction) hides area, summary and LCA even in LCA mode
      {true, false, false, false, false, true, false, false, true, true},
      // a door has no element-type buttons
      {true, false, true, true, false, true, true, false, false, true},
      // a catalogue variation has its area, summary and LCA in LCA mode, none in building physics alone
      {true, false, false, false, false, true, true, false, true, true, true},
      {false, true, false, false, true, false, false, true, true, false, true},
      // a window of the catalogue has the type of its component: no element-type buttons
      {true, false, false, false, false, true, true, false, false, true, true, true},
  };
  for (const Case& c : cases) {
    TItemPageInput in;
    in.hasProject = true;
    in.isLCA = c.isLCA;
    in.isPHB = c.isPHB;
    in.isConstruction = c.isConstruction;
    in.isCatalogue = c.isCatalogue;
    in.isDoor = c.isDoor;
    in.isWindow = c.isWindow;
    const TItemPageState s = ItemPageState(in);
    SCOPED_TRACE(testing::Message() << c.isLCA << c.isPHB << c.isConstruction << c.isDoor << c.isCatalogue
                                    << c.isWindow);
    EXPECT_EQ(s.groupChoice, c.groupChoice);
    EXPECT_EQ(s.lcaSituation, c.lcaSituation);
    EXPECT_EQ(s.construction, c.construction);
    EXPECT_EQ(s.resumeU, c.resumeU);
    EXPECT_EQ(s.elemType, c.elemType);
    EXPECT_EQ(s.internalEnabled, c.internalEnabled);
    EXPECT_TRUE(s.situationBox);
  }
  // Without a project nothing of the element shows.
  TItemPageInput none;
  none.isLCA = none.isPHB = true;
  EXPECT_FALSE(ItemPageState(none).situationBox);
  EXPECT_FALSE(ItemPageState(none).construction);
}

TEST(ItemPageState, TypeButtonsRoundTripAndKeepTheRoofType) {
  struct Case {
    TParentEnveloppeType env;
    bool internal;
    TOrmaRoofType roof;
    int tag;
  };
  const Case cases[] = {{evtp_wall, false, roofFlat, 1}, {evtp_roof, false, roofSlanted, 2},
                        {evtp_roof, false, roofFlat, 3}, {evtp_floor, false, roofFlat, 4},
                        {evtp_wall, true, roofFlat, 5},  {evtp_floor, true, roofSlanted, 6},
                        {evtp_roof, true, roofFlat, 0},  {evpt_none, false, roofFlat, 0}};
  for (const Case& c : cases) EXPECT_EQ(ItemTypeTag(c.env, c.internal, c.roof), c.tag) << c.env << c.internal;

  // An interior floor keeps the slanted roof type it had; a roof button sets it.
  TParentEnveloppeType env = evtp_roof;
  bool internal = false;
  TOrmaRoofType roof = roofSlanted;
  ApplyItemTypeTag(6, env, internal, roof);
  EXPECT_EQ(env, evtp_floor);
  EXPECT_TRUE(internal);
  EXPECT_EQ(roof, roofSlanted);
  ApplyItemTypeTag(3, env, internal, roof);
  EXPECT_EQ(env, evtp_roof);
  EXPECT_FALSE(internal);
  EXPECT_EQ(roof, roofFlat);
  ApplyItemTypeTag(0, env, internal, roof);  // no button: nothing changes
  EXPECT_EQ(env, evtp_roof);
}

// The month shown for condensation that dries out: the latest month by which a zone has dried, never
// below January (also when the check reports no zone, or a zone that never dries).
TEST(ItemPageState, MonthByWhichCondensationHasDried) {
  const auto problem = [](int dry) {
    TGlaserProblem p;
    p.FirstDryMonth = dry;
    return p;
  };
  const struct {
    TGlaserProblems problems;
    int month;
  } cases[] = {{{}, 1}, {{problem(4)}, 4}, {{problem(3), problem(7), problem(5)}, 7}, {{problem(-1)}, 1}};
  for (const auto& c : cases) EXPECT_EQ(GlaserDryMonth(c.problems), c.month) << c.problems.size();
}

TEST(ItemPageState, AdjacencyChoice) {
  EXPECT_EQ(AgainstOfIndex(0), LCAagExt);
  EXPECT_EQ(AgainstOfIndex(1), LCAagGrd);
  EXPECT_EQ(AgainstOfIndex(2), LCAagZnh);
  for (TLCAAgainst a : {LCAagExt, LCAagGrd, LCAagZnh}) EXPECT_EQ(AgainstOfIndex(AgainstIndex(a)), a);
  EXPECT_EQ(AgainstIndex(LCAagInt), 0);
}

// ---- Window page

// The captions beside the element page's construction picture: exterior above a roof, below a floor and
// right of a wall; an internal element has the interior on both sides.
TEST(ItemPageState, ConstructionPictureSideCaptions) {
  struct Case {
    TParentEnveloppeType env;
    bool internal;
    TConsSideLabels expected;  // topLeftExterior, secondExterior, secondIsBottom, topRight, bottom
  };
  const Case cases[] = {
      {evtp_roof, true, {false, false, true, false, true}},
      {evtp_floor, true, {false, false, true, false, true}},
      {evtp_wall, true, {false, false, false, true, false}},
      {evpt_none, true, {false, false, false, false, false}},
      {evtp_roof, false, {true, false, true, false, true}},
      {evtp_floor, false, {false, true, true, false, true}},
      {evtp_wall, false, {false, true, false, true, false}},
      {evpt_none, false, {false, true, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.env) << c.internal);
    EXPECT_EQ(ConstructionSideLabels(c.env, c.internal), c.expected);
  }
}

TEST(WindowPageState, DataVersionsDecideShutterAndKBOBGlazing) {
  struct Case {
    TLCADataVersion dv;
    bool shutter, kbob;
  };
  const Case cases[] = {{datKBOB2014, false, true}, {datOko2016, false, false}, {datKBOB2016, true, true},
                        {datLux2016, false, false}, {datKBOB2022, true, true},  {datKBOB2022v7, true, true}};
  for (const Case& c : cases) {
    TWindowPageInput in;
    in.hasProject = true;
    in.isLCA = true;
    in.dataVersion = c.dv;
    const TWindowPageState s = WindowPageState(in);
    EXPECT_EQ(s.shutter, c.shutter) << int(c.dv);
    EXPECT_EQ(s.lcaGlazingVisible, c.kbob) << int(c.dv);
  }
}

TEST(WindowPageState, StandardControlsFollowTheWindowsChoices) {
  TWindowPageInput in;
  in.hasProject = true;
  in.isPHB = true;
  in.isLCA = true;
  TWindowPageState s = WindowPageState(in);
  EXPECT_FALSE(s.productPage);
  EXPECT_EQ(s.typeHeight, kWinTypeStdHeight);
  EXPECT_TRUE(s.areaEdit);
  EXPECT_FALSE(s.areaLabel);
  EXPECT_TRUE(s.fractionCheck);
  EXPECT_FALSE(s.fractionEdit);
  EXPECT_TRUE(s.fractionLabel);
  EXPECT_TRUE(s.frameBar);
  EXPECT_TRUE(s.frameTypeCombo);
  EXPECT_FALSE(s.frameU);
  EXPECT_TRUE(s.glazingLookup);
  EXPECT_FALSE(s.glazingValues);
  EXPECT_FALSE(s.frameCalculatorEnabled);
  EXPECT_FALSE(s.lcaGlazingEnabled);

  in.ratioFrameCheck = in.interLengthCheck = in.winFrameCheck = in.winGlazingCheck = in.isLCAGlazing = true;
  s = WindowPageState(in);
  EXPECT_TRUE(s.fractionEdit);
  EXPECT_TRUE(s.interLengthEdit);
  EXPECT_FALSE(s.frameBar);  // both given: no bar
  EXPECT_FALSE(s.frameTypeCombo);
  EXPECT_TRUE(s.menuiserie);
  EXPECT_TRUE(s.frameU);
  EXPECT_FALSE(s.glazingLookup);
  EXPECT_TRUE(s.glazingValues);
  EXPECT_TRUE(s.lcaGlazingEnabled);

  // Detailed dimensions: area from the calculator, no fraction controls, the calculator button enabled.
  in.dimType = 1;
  s = WindowPageState(in);
  EXPECT_FALSE(s.areaEdit);
  EXPECT_TRUE(s.areaLabel);
  EXPECT_FALSE(s.fractionCheck);
  EXPECT_FALSE(s.fractionEdit);
  EXPECT_FALSE(s.frameBar);
  EXPECT_TRUE(s.frameCalculatorEnabled);

  // LCA only: no building-physics values or tab; a product window shows its own page, taller.
  in = TWindowPageInput{};
  in.hasProject = true;
  in.isLCA = true;
  in.isBLD = true;
  in.isWinDBProduct = true;
  in.renovation = true;
  in.lifespanAuto = false;
  s = WindowPageState(in);
  EXPECT_TRUE(s.productPage);
  EXPECT_EQ(s.typeHeight, kWinTypeProductHeight);
  EXPECT_FALSE(s.phbTab);
  EXPECT_TRUE(s.ecobilanTab);
  EXPECT_TRUE(s.nbObjects);
  EXPECT_TRUE(s.horsLCA);
  EXPECT_TRUE(s.lifespanEdit);
  EXPECT_FALSE(s.lifespanDefault);
  EXPECT_EQ(WindowPageState(TWindowPageInput{}), TWindowPageState{});
}

TEST(UserLCAText, BuildsAndReadsTheFourValues) {
  const QStringList names{"UBP", "NRE", "GWP", "RE"};
  TUserLCAValues v;
  v.checked = true;
  v.values = {1500, 36.5, 2, 0};
  const QString text = BuildUserLCAText(v, names);
  EXPECT_EQ(text, "1#UBP=1500 NRE=36.5 GWP=2 RE=0 ");
  const TUserLCAValues back = ReadUserLCAValues(text, names);
  EXPECT_TRUE(back.checked);
  EXPECT_EQ(back.values, v.values);

  struct Case {
    const char* text;
    bool checked;
    std::array<long double, 4> values;
  };
  const Case cases[] = {
      {"0#UBP=1 NRE=2 GWP=3 RE=4 ", false, {1, 2, 3, 4}},  // unchecked, values still shown
      {"", false, {0, 0, 0, 0}},
      {"1", true, {0, 0, 0, 0}},
      {"1#gwp=7 NRE=abc XYZ=9", true, {0, 0, 7, 0}},  // name case ignored; unreadable and unknown give 0
      {"1#NRE=1.5e2", true, {0, 150, 0, 0}},
  };
  for (const Case& c : cases) {
    const TUserLCAValues r = ReadUserLCAValues(QString::fromLatin1(c.text), names);
    EXPECT_EQ(r.checked, c.checked) << c.text;
    EXPECT_EQ(r.values, c.values) << c.text;
  }
}

// ---- Window products

TEST(WinDBPageState, ShapesLeavesPostAndTransom) {
  struct Case {
    int shape, fix;
    int max;
    bool post, transom;
  };
  const Case cases[] = {
      {4, 2, 4, true, false},   // shape 4: up to 4 fixed leaves; 2 fixed leaves leave room for the post
      {4, 3, 4, false, false},  // 3 do not
      {5, 0, 2, false, true},   // shape 5: no post, the transom height
      {6, 0, 2, false, true},  {1, 0, 1, false, false}, {3, 1, 3, true, false}, {0, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    TWinDBPageInput in;
    in.hasSpacer = true;
    in.shape = c.shape;
    in.fixNumber = c.fix;
    const TWinDBPageState s = WinDBPageState(in);
    EXPECT_EQ(s.fixMax, c.max) << c.shape;
    EXPECT_EQ(s.postEnabled, c.post) << c.shape << "/" << c.fix;
    EXPECT_EQ(s.transomEnabled, c.transom) << c.shape;
    EXPECT_EQ(s.fixAndFrameEnabled, c.max > 0) << c.shape;
    EXPECT_TRUE(s.shapesEnabled);
  }
  // Without spacer every shape choice, the post and the transom are disabled.
  TWinDBPageInput noSpacer;
  noSpacer.shape = 5;
  const TWinDBPageState s = WinDBPageState(noSpacer);
  EXPECT_FALSE(s.shapesEnabled);
  EXPECT_FALSE(s.postEnabled);
  EXPECT_FALSE(s.transomEnabled);
}

TEST(WinDBPageState, GroupKindsShowTheirShapes) {
  using A = std::array<bool, 6>;
  TWinDBPageInput in;
  in.kind = TWinDBGroupKind::window;
  EXPECT_EQ(WinDBPageState(in).shapeVisible, (A{true, true, true, true, true, true}));
  in.kind = TWinDBGroupKind::door;
  EXPECT_EQ(WinDBPageState(in).shapeVisible, (A{true, false, false, false, false, false}));
  EXPECT_TRUE(WinDBPageState(in).doorImage);
  in.kind = TWinDBGroupKind::windowDoor;
  EXPECT_EQ(WinDBPageState(in).shapeVisible, (A{false, true, true, true, false, false}));
  EXPECT_EQ(WinDBGroupKindOfId(kWinGroupTypeDoorId.toLower()), TWinDBGroupKind::door);
  EXPECT_EQ(WinDBGroupKindOfId(kWinGroupTypeWindowDoorId), TWinDBGroupKind::windowDoor);
  EXPECT_EQ(WinDBGroupKindOfId("unknown"), TWinDBGroupKind::window);
  for (auto k : {TWinDBGroupKind::window, TWinDBGroupKind::door, TWinDBGroupKind::windowDoor})
    EXPECT_EQ(WinDBGroupKindOfId(WinDBGroupTypeId(k)), k);
}

TEST(WinDBPageState, ShapeChoiceStoresTheFixedLeavesOfTheShape) {
  using K = TWinDBGroupKind;
  struct Case {
    K kind;
    int shape, fix;
  };
  const Case cases[] = {{K::door, 1, 1},       {K::door, 2, 1},       {K::windowDoor, 3, 2},
                        {K::windowDoor, 4, 2}, {K::windowDoor, 2, 1}, {K::window, 3, 0}};
  for (const Case& c : cases) EXPECT_EQ(WinDBFixNumberForShape(c.kind, c.shape), c.fix) << c.shape;
}

// ---- Frame calculator

TFrameDims dims(long double N1, long double N2, long double C1, long double D1, long double B1,
                long double w) {
  return {N1, N2, C1, D1, B1, w, w, w, w, w, w};
}

TEST(FrameCalculator, WorkedExample) {
  const TFrameCalcResults r = FrameCalculatorResults(dims(0, 0, 100, 150, 0, 10));
  ASSERT_TRUE(r.hasArea);
  EXPECT_DOUBLE_EQ(double(r.framePercent), 30.7);
  EXPECT_DOUBLE_EQ(double(r.frameM2), 0.5);
  EXPECT_DOUBLE_EQ(double(r.glazingPercent), 69.3);
  EXPECT_DOUBLE_EQ(double(r.glazingM2), 1.0);
  EXPECT_DOUBLE_EQ(double(r.spacerM), 4.2);
  EXPECT_DOUBLE_EQ(double(r.panes), 1);
  EXPECT_DOUBLE_EQ(double(r.paneHeight), 130);
  EXPECT_DOUBLE_EQ(double(r.paneWidth), 80);
  EXPECT_TRUE(FrameCalculatorProblem(dims(0, 0, 100, 150, 0, 10), {}).isEmpty());
}

TEST(FrameCalculator, AVerticalBarHalvesThePanesAndAddsItsFrame) {
  TFrameDims d = dims(1, 0, 100, 150, 0, 10);
  d[fdA2] = 5;
  const TFrameCalcResults r = FrameCalculatorResults(d);
  EXPECT_DOUBLE_EQ(double(r.panes), 2);
  EXPECT_DOUBLE_EQ(double(r.paneWidth), 37.5);  // (100 - 10 - 10 - 5) / 2
  // frame area 1500 + 1500 + 150·5 + 75·10·2 = 5250 cm² of 15000
  EXPECT_DOUBLE_EQ(double(r.framePercent), 35.0);
}

TEST(FrameCalculator, NoAreaShowsZeroAndImpossibleGeometryIsRefused) {
  EXPECT_FALSE(FrameCalculatorResults(dims(0, 0, 0, 150, 0, 10)).hasArea);
  struct Case {
    TFrameDims d;
    const char* id;
  };
  const auto say = [](const QString& id, const QString&) { return id; };
  TFrameDims negative = dims(0, 0, 100, 150, 0, 10);
  negative[fdB3] = -1;
  TFrameDims fractional = dims(0, 0, 100, 150, 0, 10);
  fractional[fdN1] = 1.5;
  TFrameDims tooManyBars = dims(9, 0, 100, 150, 0, 10);
  const Case cases[] = {{negative, "FrameCalcNegative"},
                        {fractional, "FrameCalcWholeBars"},
                        {dims(0, 0, 19, 150, 0, 10), "FrameCalcTooWide"},
                        {tooManyBars, "FrameCalcTooWide"},
                        {dims(0, 0, 0, 150, 0, 10), "FrameCalcTooWide"},
                        {dims(0, 0, 100, 19, 0, 10), "FrameCalcTooHigh"},
                        {dims(0, 0, 100, 0, 200, 10), "FrameCalcTooHigh"},
                        // frames that fill the window exactly: no glass, accepted
                        {dims(0, 0, 20, 150, 0, 10), ""},
                        {dims(0, 0, 100, 20, 0, 10), ""},
                        {dims(0, 0, 100, 0, 200, 0), ""}};
  for (const Case& c : cases) EXPECT_EQ(FrameCalculatorProblem(c.d, say), QString::fromLatin1(c.id));
  // An unglazed panel (no glazed part) is all frame.
  const TFrameCalcResults panel = FrameCalculatorResults(dims(0, 0, 100, 0, 200, 0));
  ASSERT_TRUE(panel.hasArea);
  EXPECT_DOUBLE_EQ(double(panel.framePercent), 100);
  EXPECT_DOUBLE_EQ(double(panel.glazingPercent), 0);
  EXPECT_DOUBLE_EQ(double(panel.frameM2), 2);
  EXPECT_DOUBLE_EQ(double(panel.paneHeight), 0);
  // Nothing described yet is no error.
  EXPECT_TRUE(FrameCalculatorProblem(TFrameDims{}, say).isEmpty());
}

}  // namespace

}  // namespace forms_state_test_element_page_state
