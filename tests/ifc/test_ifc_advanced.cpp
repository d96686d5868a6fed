// Areas of bodies drawn as advanced breps (faces on planes, cylinders and B-spline surfaces bounded by edges
// along lines, circles and B-spline curves) and of a curtain wall measured through its panels and frames,
// each against a figure computed by hand from the file's coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "IfcAdvancedFiles.h"
#include "IfcTestFiles.h"
#include "IfcTestModels.h"
#include "uIfcModel.h"

using namespace ifctest;

namespace {

constexpr const char* kSlab = "#200=IFCSLAB('0L',$,'Slab',$,$,#12,#201,$,.FLOOR.);\n";
constexpr const char* kWall = "#200=IFCWALL('0W',$,'Wall',$,$,#12,#201,$,.NOTDEFINED.);\n";

// The B-spline curve of degree 2 through the control points (0, y, z), (1, y, z), (4, y, z): the straight
// line from x 0 to 4, its parameter running unevenly along it; rational with the weights 1, 2, 1.
int unevenLine(TStepWriter& w, double y, double z, bool rational) {
  const QByteArray points = TStepWriter::refs({w.point(0, y, z), w.point(1, y, z), w.point(4, y, z)});
  return rational ? w.add("IFCRATIONALBSPLINECURVEWITHKNOTS(2," + points +
                          ",.POLYLINE_FORM.,.F.,.F.,(3,3),(0.,1.),.UNSPECIFIED.,(1.,2.,1.))")
                  : w.add("IFCBSPLINECURVEWITHKNOTS(2," + points +
                          ",.POLYLINE_FORM.,.F.,.F.,(3,3),(0.,1.),.UNSPECIFIED.)");
}

}  // namespace

// A box of faces on planes, bounded by edges along polylines and lines: its area is that of its largest
// faces, exactly.
TEST(IfcAdvancedBrep, BoxOfPlanarFacesIsMeasuredExactly) {
  const struct {
    const char* name;
    const char* entity;
    double a, b, c, hand;
  } cases[] = {
      {"slab 4 x 3, 0.2 thick", kSlab, 4, 3, 0.2, 4 * 3},
      {"wall 5 long, 0.3 thick, 2.5 high", kWall, 5, 0.3, 2.5, 5 * 2.5},
  };
  for (const auto& c : cases) {
    TStepWriter w(300);
    const auto faces = advancedBox(w, c.a, c.b, c.c, [](int, int, int, int) { return -1; });
    const TIfcModel m = readIfc4(advancedProduct(c.entity, w, faces));
    const TIfcElement& e = elementOf(m, 200);
    EXPECT_EQ(e.area.source, TIfcSource::Geometry) << c.name << "\n" << allRemarks(m).toStdString();
    EXPECT_NEAR(e.area.value, c.hand, 1e-9) << c.name;
  }
}

// A curved wall's side area: the mean of its two curved sides, 5 x π/2 x 3 = 23.562 by hand, within 0.5 %
// (the arcs followed by facets), whether its sides lie on cylinders or on rational B-spline surfaces.
TEST(IfcAdvancedBrep, CurvedWallOnCylindersOrBSplines) {
  const double hand = 5 * std::numbers::pi / 2 * 3;
  for (const bool bsplines : {false, true}) {
    const TIfcModel m = readIfc4(curvedWall(bsplines));
    const TIfcElement& wall = elementOf(m, 200);
    EXPECT_EQ(wall.area.source, TIfcSource::Geometry) << bsplines << "\n" << allRemarks(m).toStdString();
    EXPECT_NEAR(wall.area.value, hand, 0.005 * hand) << (bsplines ? "B-splines" : "cylinders");
    EXPECT_NEAR(wall.thickness.value, 0.3, 0.01) << (bsplines ? "B-splines" : "cylinders");
  }
}

// A slab 4 x 3, 0.2 thick, whose top is a B-spline surface of degrees 2 and 1 whose control points lie on
// its plane unevenly (x 0, 1, 4 along its first direction), bounded by B-spline curves along x: 12 m² by
// hand, the surface flat, so within rounding; the same with weights.
TEST(IfcAdvancedBrep, SlabWithAFlatBSplineTop) {
  for (const bool rational : {false, true}) {
    TStepWriter w(300);
    const auto faces = advancedBox(w, 4, 3, 0.2, [&](int v00, int v10, int v11, int v01) {
      const int front = w.edge(v00, v10, unevenLine(w, 0, 0.2, rational));
      const int back = w.edge(v01, v11, unevenLine(w, 3, 0.2, rational));
      const int right = w.edge(v10, v11, w.line(4, 0, 0.2, 0, 1, 0));
      const int left = w.edge(v00, v01, w.line(0, 0, 0.2, 0, 1, 0));
      auto column = [&](double x) {
        return "(" + TStepWriter::ref(w.point(x, 0, 0.2)) + "," + TStepWriter::ref(w.point(x, 3, 0.2)) + ")";
      };
      const QByteArray common = "(" + column(0) + "," + column(1) + "," + column(4) +
                                "),.PLANE_SURF.,.F.,.F.,.F.,(3,3),(2,2),(0.,1.),(0.,1.),.UNSPECIFIED.";
      const int surface =
          rational ? w.add("IFCRATIONALBSPLINESURFACEWITHKNOTS(2,1," + common + ",((1.,1.),(2.,2.),(1.,1.)))")
                   : w.add("IFCBSPLINESURFACEWITHKNOTS(2,1," + common + ")");
      return w.face({{front, true}, {right, true}, {back, false}, {left, false}}, surface);
    });
    const TIfcModel m = readIfc4(advancedProduct(kSlab, w, faces));
    const TIfcElement& slab = elementOf(m, 200);
    EXPECT_EQ(slab.area.source, TIfcSource::Geometry) << rational << "\n" << allRemarks(m).toStdString();
    EXPECT_NEAR(slab.area.value, 12, 1e-6) << (rational ? "rational" : "not rational");
  }
}

namespace {

// A curtain wall #200 without a body of its own, 6 long and 3 high in the plane y = 0: 4 panels 1.5 x 3 side
// by side, each of two panes 6 mm thick (y 0 to 0.006 and 0.022 to 0.028), and frames 0.15 deep (y -0.05 to
// 0.1) within its outline: mullions 0.05 wide at both ends and over the 3 joints, transoms 0.05 high at its
// foot and head.
QByteArray curtainWall() {
  TStepWriter w(300);
  const int along = w.direction(1, 0, 0), across = w.direction(0, 1, 0);
  std::vector<int> parts;
  auto product = [&](const char* type, const std::vector<int>& solids) {
    const int rep = w.add("IFCSHAPEREPRESENTATION($,'Body','SweptSolid'," + TStepWriter::refs(solids) + ")");
    const int shape = w.add("IFCPRODUCTDEFINITIONSHAPE($,$,(" + TStepWriter::ref(rep) + "))");
    parts.push_back(w.add(QByteArray(type) + "('0" + QByteArray::number(parts.size()) +
                          "',$,'Part',$,$,#12," + TStepWriter::ref(shape) + ",$,.NOTDEFINED.)"));
  };
  // A box x0..x1, y0..y1, z0..z1 as a rectangle in plan extruded up.
  auto box = [&](double x0, double x1, double y0, double y1, double z0, double z1) {
    const int centre = w.add("IFCAXIS2PLACEMENT2D(" +
                             TStepWriter::ref(w.add("IFCCARTESIANPOINT((" + TStepWriter::n((x0 + x1) / 2) +
                                                    "," + TStepWriter::n((y0 + y1) / 2) + "))")) +
                             ",#15)");
    const int profile = w.add("IFCRECTANGLEPROFILEDEF(.AREA.,$," + TStepWriter::ref(centre) + "," +
                              TStepWriter::n(x1 - x0) + "," + TStepWriter::n(y1 - y0) + ")");
    return w.add("IFCEXTRUDEDAREASOLID(" + TStepWriter::ref(profile) + "," +
                 TStepWriter::ref(w.placement(0, 0, z0)) + ",#13," + TStepWriter::n(z1 - z0) + ")");
  };
  // A pane x0..x1 from y0, 3 high, as a rectangle in the x-z plane extruded along y.
  auto pane = [&](double x0, double x1, double y0) {
    const int at = w.add("IFCAXIS2PLACEMENT3D(" + TStepWriter::ref(w.point((x0 + x1) / 2, y0, 1.5)) + "," +
                         TStepWriter::ref(across) + "," + TStepWriter::ref(along) + ")");
    const int profile = w.add("IFCRECTANGLEPROFILEDEF(.AREA.,$,$," + TStepWriter::n(x1 - x0) + ",3.)");
    return w.add("IFCEXTRUDEDAREASOLID(" + TStepWriter::ref(profile) + "," + TStepWriter::ref(at) +
                 ",#13,0.006)");
  };
  for (int k = 0; k < 4; ++k)
    product("IFCPLATE", {pane(1.5 * k, 1.5 * k + 1.5, 0), pane(1.5 * k, 1.5 * k + 1.5, 0.022)});
  for (const double x : {0.025, 1.5, 3.0, 4.5, 5.975})
    product("IFCMEMBER", {box(x - 0.025, x + 0.025, -0.05, 0.1, 0, 3)});
  for (const double z : {0.0, 2.95}) product("IFCMEMBER", {box(0, 6, -0.05, 0.1, z, z + 0.05)});
  w.add("IFCRELAGGREGATES('0A',$,$,$,#200," + TStepWriter::refs(parts) + ")");
  return "#200=IFCCURTAINWALL('0K',$,'Curtain wall',$,$,#12,$,$,.NOTDEFINED.);\n"
         "#203=IFCRELCONTAINEDINSPATIALSTRUCTURE('0C',$,$,$,(#200),#7);\n" +
         w.text();
}

}  // namespace

// A curtain wall is measured as one element: the plane its panels and frames span, 6 x 3 = 18 m² by hand,
// once (not each pane of each panel, nor the frames over the panels again).
TEST(IfcCurtainWall, MeasuredOnThePlaneItsPartsSpan) {
  const TIfcModel m = readIfc4(curtainWall());
  const TIfcElement& wall = elementOf(m, 200);
  EXPECT_EQ(wall.kind, TIfcElementKind::CurtainWall);
  EXPECT_EQ(wall.area.source, TIfcSource::Geometry) << allRemarks(m).toStdString();
  EXPECT_NEAR(wall.area.value, 18, 1e-6);
}
