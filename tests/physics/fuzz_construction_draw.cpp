// Random constructions and sizes through the geometry of the cross-section drawing: widths are never
// negative, rows and cells describe the sections, and every point finds at most one cell of the drawing.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "PhysicsTestSupport.h"
#include "uConstructionDraw.h"
#include "uConstructionMaterial.h"

namespace physics_fuzz_construction_draw {

namespace {

using physicstest::Pick;

// Feeds random numbers, including NaN, infinity and negatives, through the geometry of a
// construction drawing. One seeded generator supplies every draw, so a round can only be
// reproduced by running the ones before it. Each round first tests the pixel widths alone, then
// builds random sections and passes them to the matrix builder and to the positions, in which a
// random point is finally looked up.
constexpr int kRounds = 2000;

}  // namespace

TEST(FuzzConstructionDraw, RandomSectionsAndSizes) {
  QRandomGenerator rng(104);
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  std::vector<std::unique_ptr<TMaterial>> materials;
  for (int i = 0; i < 4; ++i) {
    TMaterialValues v;
    v.forceId = QString("R%1").arg(i);
    // Material 0 is fixed as air, so air layers occur whatever groups the other three draw.
    v.groupKind = i == 0 ? mdbGrpAir : TMaterialsDBGroupKind(rng.bounded(kMaterialsDBGroupCount));
    materials.push_back(std::make_unique<TMaterial>(nullptr, nullptr, nullptr, v, nullptr));
  }
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    std::vector<long double> shares(std::size_t(rng.bounded(8)));
    for (long double& s : shares) s = Pick(rng, {0, 1, 0.001L, -1, 1e-300L, 1e300L, nan, inf});
    const int total = int(Pick(rng, {0, 1, 100, 1e9L, -5})), minimum = int(Pick(rng, {0, 6, 1000, -1}));
    for (const int w : ProportionalPixelWidths(shares, total, minimum)) EXPECT_GE(w, 0);

    TMatSections sections(std::size_t(rng.bounded(5)));
    for (TMatSection& s : sections) {
      s.relativeProportion = Pick(rng, {1, 3, 0, -1, 1e-12L, 1e12L, nan});
      s.offset = Pick(rng, {0, 0.05L, -0.1L, 1e9L, nan});
      s.layers.resize(std::size_t(rng.bounded(6)));
      for (TMatLayer& l : s.layers) {
        // Layers hold raw pointers into the materials vector, which therefore has to outlive the
        // sections. About one layer in eight has no material.
        l.material = rng.bounded(8) == 0 ? nullptr : materials[std::size_t(rng.bounded(4))].get();
        l.Thickness = Pick(rng, {0.2L, 0.001L, 0, -0.1L, 1e-13L, 1e6L, nan, inf});
      }
    }
    TMatSectionsMatrix m;
    const int code = BuildSectionsMatrix(sections, m);
    EXPECT_GE(code, smOk);
    EXPECT_LE(code, smNoDepth);
    EXPECT_TRUE(std::is_sorted(m.XPositions.begin(), m.XPositions.end()));
    for (const auto& row : m.Cells)
      for (const TMatCell& cell : row) EXPECT_GE(cell.LayerId, -1);

    const int w = int(Pick(rng, {0, 10, 300, 5000})), h = int(Pick(rng, {0, 10, 200}));
    TGraphicPositions p;
    GetGraphicPositions(sections, w, h, p);
    if (p.empty()) continue;
    // One entry more than there are sections: the last one only closes the drawing, so the loop
    // below stops before it and can compare each y with the next.
    ASSERT_EQ(p.size(), sections.size() + 1);
    for (std::size_t r = 0; r + 1 < p.size(); ++r) {
      EXPECT_LE(p[r].y, p[r + 1].y);
      // Cells lie between neighbouring x positions, so three layers need four positions; a row
      // without positions must have no layers either.
      EXPECT_TRUE(p[r].x.empty() ? p[r].layers.empty() : p[r].x.size() == p[r].layers.size() + 1);
      EXPECT_TRUE(std::is_sorted(p[r].x.begin(), p[r].x.end()));
      for (const TMatCell& cell : p[r].layers) {
        if (cell.LayerId >= 0) {
          EXPECT_LT(std::size_t(cell.LayerId), sections[r].layers.size());
        }
      }
    }
    // A width or height of 0 still gives a bound of 1, and the point then lies at 0.
    const TDrawnCell cell = CellAtPoint(p, QPoint(rng.bounded(std::max(1, w)), rng.bounded(std::max(1, h))));
    EXPECT_LT(cell.section, int(sections.size()));
  }
}

}  // namespace physics_fuzz_construction_draw
