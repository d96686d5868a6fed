// Geometry of the construction drawings: colour shades, pixel widths, the matrix of sections and depths,
// the pixel layout of the cross-section and the axes of the Glaser diagram, each against hand-worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ConstructionTestMaterials.h"
#include "uConstructionDraw.h"

namespace physics_test_construction_draw {

namespace {

TMatSection Section(std::vector<TMatLayer> layers, long double proportion = 1, long double offset = 0) {
  TMatSection s;
  s.layers = std::move(layers);
  s.relativeProportion = proportion;
  s.offset = offset;
  return s;
}

}  // namespace

TEST(ConstructionDraw, ShadeColorLightensAndDarkensWithHalvesToEven) {
  struct Case {
    QColor in;
    double factor;
    QColor out;
  };
  const Case cases[] = {
      {{255, 255, 255}, -0.5, {128, 128, 128}},  // 127.5 -> 128
      {{0, 0, 0}, 0.55, {140, 140, 140}},        // 140.25
      {{100, 50, 0}, 0, {100, 50, 0}},
      // 0 + 127.5 -> 128; 2 + 126.5 = 128.5 -> 128; 255 stays
      {{0, 2, 255}, 0.5, {128, 128, 255}},
      // a layer kept in a renovation: 145 + 0.55 x 110 = 205.5 -> 206, 244.65 -> 245, 238.8 -> 239
      {{145, 232, 219}, 0.55, {206, 245, 239}},
      {{200, 100, 50}, -1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.name().toStdString() + " " + std::to_string(c.factor));
    EXPECT_EQ(ShadeColor(c.in, c.factor).rgb(), c.out.rgb());
  }
}

TEST(ConstructionDraw, ProportionalPixelWidths) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<long double> shares;
    int total, minimum;
    std::vector<int> widths;
  };
  const Case cases[] = {
      // 0.01 is raised to 0.06, 0.99 becomes 0.99 / 1.05
      {"thin layer gets the minimum", {0.01L, 0.99L}, 100, 6, {6, 94}},
      {"equal shares", {1, 1, 1}, 90, 0, {30, 30, 30}},
      {"shares scaled to their sum", {2, 6}, 80, 0, {20, 60}},
      // 0.2 / 0.41 x 290 = 141.46, 0.01 / 0.41 x 290 = 7.07
      {"three layers", {0.2L, 0.01L, 0.2L}, 290, 6, {141, 7, 141}},
      {"no share", {}, 100, 6, {}},
      {"negative minimum", {1}, 100, -1, {}},
      {"no pixels", {1}, 0, 0, {}},
      {"shares adding up to 0", {1, -1}, 100, 0, {}},
      {"not a number", {1, nan}, 100, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProportionalPixelWidths(c.shares, c.total, c.minimum), c.widths);
  }
  EXPECT_EQ(PositionDifferences({0, 0.5L, 2}), (std::vector<long double>{0.5L, 1.5L}));
  EXPECT_TRUE(PositionDifferences({3}).empty());
}

TEST(ConstructionDraw, SectionsMatrixHasOneColumnPerDepthInterval) {
  TestMaterials mats;
  const TMatLayer a = mats.Layer(TestMaterials::Plaster, 0.1L), b = mats.Layer(TestMaterials::Concrete, 0.2L);
  const TMatLayer c = mats.Layer(TestMaterials::Timber, 0.1L),
                  d = mats.Layer(TestMaterials::Insulation, 0.2L);
  const TMatLayer e = mats.Layer(TestMaterials::Insulation, 0.25L);

  // Both sections end their layers at the same depths: one column per layer.
  TMatSectionsMatrix m;
  EXPECT_EQ(BuildSectionsMatrix({Section({a, b}, 2), Section({c, d}, 1)}, m), smOk);
  ASSERT_EQ(m.XPositions.size(), 3u);
  EXPECT_NEAR(double(m.XPositions[1]), 0.1, 1e-15);
  EXPECT_NEAR(double(m.XPositions[2]), 0.3, 1e-15);
  EXPECT_EQ(m.YPositions, (std::vector<long double>{0, 2, 3}));
  ASSERT_EQ(m.Cells.size(), 2u);
  EXPECT_EQ(m.Cells[0][0].mat, a.material);
  EXPECT_EQ(m.Cells[0][1].LayerId, 1);
  EXPECT_EQ(m.Cells[1][0].mat, c.material);
  EXPECT_EQ(m.Cells[1][1].mat, d.material);

  // A depth 1e-13 m from another is the same column.
  TMatLayer c2 = c;
  c2.Thickness = 0.1L + 1e-13L;
  EXPECT_EQ(BuildSectionsMatrix({Section({a, b}), Section({c2, d})}, m), smOk);
  EXPECT_EQ(m.XPositions.size(), 3u);

  // An offset shifts the second section: it has no layer where the first starts.
  EXPECT_EQ(BuildSectionsMatrix({Section({a, b}), Section({e}, 1, 0.05L)}, m), smOk);
  ASSERT_EQ(m.XPositions.size(), 4u);  // 0, 0.05, 0.1, 0.3
  ASSERT_EQ(m.Cells[1].size(), 3u);
  EXPECT_EQ(m.Cells[0][0].LayerId, 0);
  EXPECT_EQ(m.Cells[0][1].LayerId, 0);
  EXPECT_EQ(m.Cells[0][2].LayerId, 1);
  EXPECT_EQ(m.Cells[1][0].mat, nullptr);
  EXPECT_EQ(m.Cells[1][0].LayerId, -1);
  EXPECT_EQ(m.Cells[1][1].mat, e.material);
  EXPECT_EQ(m.Cells[1][2].LayerId, 0);
}

TEST(ConstructionDraw, SectionsMatrixCodes) {
  TestMaterials mats;
  const TMatLayer a = mats.Layer(TestMaterials::Plaster, 0.1L), air = mats.Layer(TestMaterials::Air, 0.04L);
  struct Case {
    const char* name;
    TMatSections sections;
    int code;
  };
  const Case cases[] = {
      {"no section", {}, smNoSection},
      {"proportion 0", {Section({a}), Section({a}, 0)}, smProportionNotPositive},
      {"section without layers", {Section({a}), Section({})}, smSectionWithoutLayer},
      {"air only", {Section({a}), Section({air, air})}, smNoDepth},
      {"no layer at all", {Section({})}, smNoDepth},
      {"the later finding counts", {Section({a}, -1), Section({})}, smSectionWithoutLayer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMatSectionsMatrix m;
    EXPECT_EQ(BuildSectionsMatrix(c.sections, m), c.code);
  }
  TMatSectionsMatrix m;
  BuildSectionsMatrix({Section({a})}, m);
  ClearSectionsMatrix(m);
  EXPECT_TRUE(m.XPositions.empty() && m.YPositions.empty() && m.Cells.empty());
}

TEST(ConstructionDraw, GraphicPositionsKeepThinLayersVisibleAndMergeCellsOfOneLayer) {
  TestMaterials mats;
  const TMatLayer thick = mats.Layer(TestMaterials::Concrete, 0.2L);
  const TMatLayer thin = mats.Layer(TestMaterials::Membrane, 0.01L);
  TGraphicPositions p;
  GetGraphicPositions({Section({thick, thin, thick})}, 300, 100, p);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].y, DrawMarginPixels);
  EXPECT_EQ(p[1].y, 100 - DrawMarginPixels);
  ASSERT_EQ(p[0].x.size(), 4u);
  EXPECT_EQ(p[0].x[0], DrawMarginPixels);
  EXPECT_GE(p[0].x[2] - p[0].x[1], DrawMinCellPixels);
  EXPECT_NEAR(p[0].x[3], 300 - DrawMarginPixels, 1);
  EXPECT_EQ(p[0].layers[1].mat, thin.material);

  // Sections of shares 3 and 1 over 400 - 10 px; the first layer of the first section spans two columns.
  const TMatLayer a = mats.Layer(TestMaterials::Plaster, 0.1L), b = mats.Layer(TestMaterials::Concrete, 0.2L);
  const TMatLayer e = mats.Layer(TestMaterials::Insulation, 0.25L);
  GetGraphicPositions({Section({a, b}, 3), Section({e}, 1, 0.05L)}, 310, 400, p);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_NEAR(p[1].y - p[0].y, 0.75 * 390, 1);
  EXPECT_EQ(p[2].y, 395);
  ASSERT_EQ(p[0].layers.size(), 2u);
  ASSERT_EQ(p[1].layers.size(), 2u);
  EXPECT_EQ(p[0].layers[0].LayerId, 0);
  EXPECT_EQ(p[0].layers[1].LayerId, 1);
  EXPECT_EQ(p[1].layers[0].LayerId, -1);
  EXPECT_EQ(p[1].layers[1].mat, e.material);
  EXPECT_NEAR(p[0].x[1] - p[0].x[0], 300 / 3.0, 1);  // 0.1 of 0.3 m
  EXPECT_NEAR(p[1].x[1] - p[1].x[0], 300 / 6.0, 1);  // the offset 0.05 m

  GetGraphicPositions({}, 300, 100, p);
  EXPECT_TRUE(p.empty());
}

TEST(ConstructionDraw, GlaserAxes) {
  struct Case {
    double tInt, tExt;
    TGlaserAxis axis;
  };
  const Case temperatures[] = {
      {20, 20, {5, 15, 25}},   // equal: 10 K around the exterior temperature, step 10 halved
      {20, -5, {5, -5, 20}},   // range 25: step 10 halved
      {20, 3.7, {5, 0, 20}},   // range 16.3
      {0, -60, {10, -60, 0}},  // range 60: six steps of 10
      {-2.5, 22.5, {5, -5, 25}},
  };
  for (const Case& c : temperatures) {
    SCOPED_TRACE(std::to_string(c.tInt) + " " + std::to_string(c.tExt));
    const TGlaserAxis a = GlaserTemperatureAxis(c.tInt, c.tExt);
    EXPECT_DOUBLE_EQ(a.step, c.axis.step);
    EXPECT_DOUBLE_EQ(a.bottom, c.axis.bottom);
    EXPECT_DOUBLE_EQ(a.top, c.axis.top);
  }
  struct PCase {
    double max;
    TGlaserAxis axis;
  };
  const PCase pressures[] = {
      {2337, {500, 0, 2500}},
      {2500, {500, 0, 3000}},  // the next multiple above
      {610.5, {100, 0, 700}},
  };
  for (const PCase& c : pressures) {
    SCOPED_TRACE(c.max);
    const TGlaserAxis a = GlaserPressureAxis(c.max);
    EXPECT_DOUBLE_EQ(a.step, c.axis.step);
    EXPECT_DOUBLE_EQ(a.bottom, 0);
    EXPECT_DOUBLE_EQ(a.top, c.axis.top);
  }
}

TEST(ConstructionDraw, PointsFindTheirSectionAndLayer) {
  TestMaterials mats;
  const TMatLayer a = mats.Layer(TestMaterials::Plaster, 0.1L), b = mats.Layer(TestMaterials::Concrete, 0.2L);
  const TMatLayer e = mats.Layer(TestMaterials::Insulation, 0.25L);
  TGraphicPositions p;
  // Rows 5..200 and 200..395; first row cells 5..105 and 105..305; second row empty 5..55, then 55..305.
  GetGraphicPositions({Section({a, b}), Section({e}, 1, 0.05L)}, 310, 400, p);
  struct Case {
    QPoint point;
    int section, layer;
  };
  const Case cases[] = {
      {{50, 100}, 0, 0},  {{200, 100}, 0, 1},  {{30, 300}, 1, -1},
      {{200, 300}, 1, 0}, {{2, 100}, 0, -1},  // in the margin beside the cells
      {{50, 2}, -1, -1},  {{50, 398}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point.x() * 1000 + c.point.y());
    const TDrawnCell cell = CellAtPoint(p, c.point);
    EXPECT_EQ(cell.section, c.section);
    EXPECT_EQ(cell.layer, c.layer);
  }
  // A roof drawn 100 x 300 is the unturned 300 x 100 drawing with its interior at the bottom.
  EXPECT_EQ(UnturnedPoint({10, 299}, 100, 300, evtp_roof), QPoint(0, 10));
  EXPECT_EQ(UnturnedPoint({99, 0}, 100, 300, evtp_roof), QPoint(299, 99));
  // A floor: interior at the top, the unturned drawing's rows from right to left.
  EXPECT_EQ(UnturnedPoint({99, 0}, 100, 300, evtp_floor), QPoint(0, 0));
  EXPECT_EQ(UnturnedPoint({0, 299}, 100, 300, evtp_floor), QPoint(299, 99));
  EXPECT_EQ(UnturnedPoint({7, 8}, 100, 300, evtp_wall), QPoint(7, 8));
}

}  // namespace physics_test_construction_draw
