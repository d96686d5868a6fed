// Areas of bodies drawn as breps, parts and recesses, on small written files, each against a figure computed
// by hand from the file's coordinates.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "IfcFaceSetFiles.h"
#include "IfcTestFiles.h"
#include "uIfcModel.h"

using namespace ifctest;

namespace {

TIfcModel readBodies(const QByteArray& data) {
  TIfcModel m;
  QString error;
  EXPECT_TRUE(ReadIfcModelFromBytes(ifcFile("IFC4", kMetre, data), QStringLiteral("t.ifc"), m, error))
      << error.toStdString();
  return m;
}

const TIfcElement& byEntity(const TIfcModel& m, int entity) {
  for (const TIfcElement& e : m.elements)
    if (e.entity == entity) return e;
  static const TIfcElement none;
  ADD_FAILURE() << "no element #" << entity;
  return none;
}

// The six faces of the parallelepiped at origin with edges a, b, c, as IfcFace entities numbered from id on
// (its 8 points, then 6 loops, bounds and faces); "#f1,#f2,..." is appended to faces.
QByteArray box(int& id, const TPoint3& o, const TPoint3& a, const TPoint3& b, const TPoint3& c,
               QByteArray& faces) {
  QByteArray d;
  int p[8];
  const std::array<TPoint3, 8> q = corners(o, a, b, c);
  for (int k = 0; k < 8; ++k) {
    p[k] = id++;
    const TPoint3& x = q[std::size_t(k)];
    d += "#" + QByteArray::number(p[k]) + "=IFCCARTESIANPOINT((" + coordinate(x[0]) + "," + coordinate(x[1]) +
         "," + coordinate(x[2]) + "));\n";
  }
  for (const auto& quad : kBoxQuads) {
    const int loop = id++, bound = id++, face = id++;
    d += "#" + QByteArray::number(loop) + "=IFCPOLYLOOP((#" + QByteArray::number(p[quad[0]]) + ",#" +
         QByteArray::number(p[quad[1]]) + ",#" + QByteArray::number(p[quad[2]]) + ",#" +
         QByteArray::number(p[quad[3]]) + "));\n";
    d += "#" + QByteArray::number(bound) + "=IFCFACEOUTERBOUND(#" + QByteArray::number(loop) + ",.T.);\n";
    d += "#" + QByteArray::number(face) + "=IFCFACE((#" + QByteArray::number(bound) + "));\n";
    faces += (faces.isEmpty() ? "#" : ",#") + QByteArray::number(face);
  }
  return d;
}

// A product whose body is one faceted brep of the given boxes' faces.
QByteArray brepProduct(const QByteArray& entity, const QByteArray& boxes, const QByteArray& faces) {
  return entity +
         "#201=IFCPRODUCTDEFINITIONSHAPE($,$,(#202));\n"
         "#202=IFCSHAPEREPRESENTATION($,'Body','Brep',(#203));\n#203=IFCFACETEDBREP(#204);\n"
         "#204=IFCCLOSEDSHELL((" +
         faces + "));\n" + boxes;
}

}  // namespace

// A pitched roof drawn as one brep of two sloping plates 0.2 thick (along the slope's normal (0, ∓1, 2) /
// √5), each 4 long and rising 1.5 over a run of 3: a slope of √(3² + 1.5²) = 3.3541, 2 x 4 x 3.3541 = 26.833.
TEST(IfcBodies, PitchedRoofOfOneBrepMeasuredOnEachSlope) {
  const double across = 0.2 / std::sqrt(5.0);
  int id = 300;
  QByteArray faces;
  QByteArray boxes = box(id, {0, 0, 3}, {4, 0, 0}, {0, 3, 1.5}, {0, -across, 2 * across}, faces);
  boxes += box(id, {0, 6, 3}, {4, 0, 0}, {0, -3, 1.5}, {0, across, 2 * across}, faces);
  const TIfcModel m =
      readBodies(brepProduct("#200=IFCROOF('0R',$,'Roof',$,$,#12,#201,$,.NOTDEFINED.);\n", boxes, faces));
  const TIfcElement& roof = byEntity(m, 200);
  EXPECT_EQ(roof.area.source, TIfcSource::Geometry);
  EXPECT_NEAR(roof.area.value, 8 * std::sqrt(9 + 2.25), 1e-6);
}

namespace {

// The polygons' faces as IfcFace entities numbered from id on (their points, then a loop, bound and face
// each); "#f1,#f2,..." is appended to faces.
QByteArray polygons(int& id, const std::vector<std::vector<TPoint3>>& loops, QByteArray& faces) {
  auto n = [](double v) { return QByteArray::number(v, 'f', 6); };
  QByteArray d;
  for (const auto& loop : loops) {
    QByteArray refs;
    for (const TPoint3& q : loop) {
      refs += (refs.isEmpty() ? "#" : ",#") + QByteArray::number(id);
      d += "#" + QByteArray::number(id++) + "=IFCCARTESIANPOINT((" + n(q[0]) + "," + n(q[1]) + "," + n(q[2]) +
           "));\n";
    }
    const int loopId = id++, bound = id++, face = id++;
    d += "#" + QByteArray::number(loopId) + "=IFCPOLYLOOP((" + refs + "));\n";
    d += "#" + QByteArray::number(bound) + "=IFCFACEOUTERBOUND(#" + QByteArray::number(loopId) + ",.T.);\n";
    d += "#" + QByteArray::number(face) + "=IFCFACE((#" + QByteArray::number(bound) + "));\n";
    faces += (faces.isEmpty() ? "#" : ",#") + QByteArray::number(face);
  }
  return d;
}

// A barrel vault 4 long over x, its outside a half circle of radius 3 in 8 facets, its inside of radius 2.8
// in facets whose corners lie halfway between the outside's (7 whole facets and a half at each springing): no
// facet is parallel to another, the only parallel faces are the two ends.
QByteArray barrelVault(int& id, QByteArray& faces) {
  constexpr double kLength = 4, kOuter = 3, kInner = 2.8, kPi = 3.14159265358979323846;
  constexpr int kFacets = 8;
  std::vector<double> outside, inside{0};
  for (int k = 0; k <= kFacets; ++k) outside.push_back(kPi * k / kFacets);
  for (int k = 0; k < kFacets; ++k) inside.push_back(kPi * (k + 0.5) / kFacets);
  inside.push_back(kPi);
  auto at = [](double x, double r, double a) { return TPoint3{x, r * std::cos(a), r * std::sin(a)}; };
  std::vector<std::vector<TPoint3>> loops;
  for (const auto& [r, angles] : {std::pair{kOuter, outside}, std::pair{kInner, inside}})
    for (std::size_t k = 0; k + 1 < angles.size(); ++k)
      loops.push_back({at(0, r, angles[k]), at(0, r, angles[k + 1]), at(kLength, r, angles[k + 1]),
                       at(kLength, r, angles[k])});
  for (const double a : {0.0, kPi})  // the springings
    loops.push_back({at(0, kOuter, a), at(kLength, kOuter, a), at(kLength, kInner, a), at(0, kInner, a)});
  for (const double x : {0.0, kLength}) {  // the ends: the outside's arc, back along the inside's
    std::vector<TPoint3> end;
    for (const double a : outside) end.push_back(at(x, kOuter, a));
    for (auto a = inside.rbegin(); a != inside.rend(); ++a) end.push_back(at(x, kInner, *a));
    loops.push_back(end);
  }
  return polygons(id, loops, faces);
}

}  // namespace

// Roofs drawn as one brep with faces in no plate, each on its middle surface: the mean of its two sides.
TEST(IfcBodies, BrepRoofsWhoseSidesAreNotPlates) {
  const double across = 0.2 / std::sqrt(5.0);
  int id = 300;
  QByteArray barrelFaces, dormerFaces;
  const QByteArray barrel = barrelVault(id, barrelFaces);
  // The pitched roof of PitchedRoofOfOneBrepMeasuredOnEachSlope between two upright pieces 2 x 2.5, 0.2
  // thick, at its ends (x -0.2 to 0 and 4 to 4.2): their faces are parallel to the slopes' ends and 4.4
  // apart in all.
  QByteArray dormer = box(id, {0, 0, 3}, {4, 0, 0}, {0, 3, 1.5}, {0, -across, 2 * across}, dormerFaces);
  dormer += box(id, {0, 6, 3}, {4, 0, 0}, {0, -3, 1.5}, {0, across, 2 * across}, dormerFaces);
  dormer += box(id, {-0.2, 0.5, 0}, {0.2, 0, 0}, {0, 2, 0}, {0, 0, 2.5}, dormerFaces);
  dormer += box(id, {4, 0.5, 0}, {0.2, 0, 0}, {0, 2, 0}, {0, 0, 2.5}, dormerFaces);
  // A slope of 45 degrees, 0.2 thick, cut upright at its eave and ridge: the line across from the middle of
  // an upright cut meets the slope's underside 0.141 away, as near as the thickness, at 45 degrees.
  QByteArray slopeFaces;
  const QByteArray slope = box(id, {0, 0, 0}, {4, 0, 0}, {0, 3, 3}, {0, 0, 0.2 * std::sqrt(2.0)}, slopeFaces);
  // By hand: the vault's outside 8 x 2 x 3 sin(pi/16) x 4, its inside (7 x 2 x 2.8 sin(pi/16) + 2 x 2 x 2.8
  // sin(pi/32)) x 4, their mean 36.219; the pitched roof 8 x 3.3541 = 26.833 and its two upright pieces
  // 2 x 2 x 2.5 = 10; the slope 4 x 3 sqrt(2) = 16.971.
  const double pi = 3.14159265358979323846;
  const struct {
    const char* name;
    QByteArray points, faces;
    double hand;
  } cases[] = {
      {"barrel vault in facets of unmatched sides", barrel, barrelFaces,
       (8 * 2 * 3 * std::sin(pi / 16) + 7 * 2 * 2.8 * std::sin(pi / 16) + 2 * 2 * 2.8 * std::sin(pi / 32)) *
           4 / 2},
      {"pitched roof with upright pieces far apart on one set of parallel faces", dormer, dormerFaces,
       8 * std::sqrt(9 + 2.25) + 2 * 2 * 2.5},
      {"slope cut upright, whose cuts are no sides", slope, slopeFaces, 4 * 3 * std::sqrt(2.0)},
  };
  for (const auto& c : cases) {
    const TIfcModel m = readBodies(
        brepProduct("#200=IFCROOF('0R',$,'Roof',$,$,#12,#201,$,.NOTDEFINED.);\n", c.points, c.faces));
    const TIfcElement& roof = byEntity(m, 200);
    EXPECT_EQ(roof.area.source, TIfcSource::Geometry) << c.name;
    EXPECT_NEAR(roof.area.value, c.hand, 1e-3 * c.hand) << c.name;
  }
}

namespace {

// A slab 3 x 3, 0.6 thick (z 0 to 0.6), with an opening 1 x 1 in plan from z0 up by depth, written with the
// given ObjectType and PredefinedType.
QByteArray slabWithOpening(const char* objectType, const char* predefined, double z0, double depth) {
  auto n = [](double v) { return QByteArray::number(v, 'f', 6); };
  return QByteArray(
             "#200=IFCSLAB('0L',$,'Slab',$,$,#12,#201,$,.FLOOR.);\n"
             "#201=IFCPRODUCTDEFINITIONSHAPE($,$,(#202));\n"
             "#202=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#203));\n"
             "#203=IFCEXTRUDEDAREASOLID(#204,#11,#13,0.6);\n"
             "#204=IFCRECTANGLEPROFILEDEF(.AREA.,$,#205,3.,3.);\n#205=IFCAXIS2PLACEMENT2D(#206,#15);\n"
             "#206=IFCCARTESIANPOINT((1.5,1.5));\n"
             "#210=IFCOPENINGELEMENT('0O',$,$,$,") +
         objectType + ",#211,#214,$," + predefined +
         ");\n#211=IFCLOCALPLACEMENT(#12,#212);\n#212=IFCAXIS2PLACEMENT3D(#213,$,$);\n"
         "#213=IFCCARTESIANPOINT((1.,1.," +
         n(z0) +
         "));\n#214=IFCPRODUCTDEFINITIONSHAPE($,$,(#215));\n"
         "#215=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#216));\n"
         "#216=IFCEXTRUDEDAREASOLID(#217,$,#13," +
         n(depth) +
         ");\n#217=IFCRECTANGLEPROFILEDEF(.AREA.,$,#218,1.,1.);\n#218=IFCAXIS2PLACEMENT2D(#219,#15);\n"
         "#219=IFCCARTESIANPOINT((0.5,0.5));\n#220=IFCRELVOIDSELEMENT('0V',$,$,$,#200,#210);\n";
}

struct TRecessCase {
  const char* name;
  const char* objectType;
  const char* predefined;
  double z0, depth, area;
};

}  // namespace

// An opening through the slab takes its 1 x 1 off the 3 x 3: 8. A recess takes nothing off: 9, whether the
// model calls it one (Renga writes ObjectType 'Recess'; IFC4 has the type RECESS) or it stops inside the
// slab (0.45 deep from the top of 0.6, as Renga's).
TEST(IfcBodies, RecessesAreNotHoles) {
  const TRecessCase cases[] = {
      {"through", "$", "$", -0.1, 0.8, 8},
      {"object type Recess", "'Recess'", "$", -0.1, 0.8, 9},
      {"predefined type RECESS", "$", ".RECESS.", -0.1, 0.8, 9},
      {"stops inside from the top", "$", ".OPENING.", 0.15, 0.55, 9},
      {"stops inside from below", "$", "$", -0.1, 0.3, 9},
  };
  for (const TRecessCase& c : cases) {
    const TIfcModel m = readBodies(slabWithOpening(c.objectType, c.predefined, c.z0, c.depth));
    EXPECT_NEAR(byEntity(m, 200).area.value, c.area, 1e-6) << c.name;
  }
}

// A wall exported as its skins: no body of its own, two building element parts 5 long and 2.5 high, 0.2 and
// 0.1 thick side by side (y 0 to 0.2, 0.2 to 0.3), an opening 1.2 x 1.5 through both. Measured as one wall:
// 5 x 2.5 - 1.2 x 1.5 = 10.7, 0.3 thick.
TEST(IfcBodies, WallMeasuredThroughItsBuildingElementParts) {
  auto skin = [](int id, double y0, double thickness) {
    auto n = [](double v) { return QByteArray::number(v, 'f', 6); };
    const QByteArray i = QByteArray::number(id);
    auto at = [&](int k) { return "#" + QByteArray::number(id + k); };
    return at(0) + "=IFCBUILDINGELEMENTPART('0P" + i + "',$,'Skin',$,$,#101," + at(1) + ",$,$);\n" + at(1) +
           "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + at(2) + "));\n" + at(2) +
           "=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" + at(3) + "));\n" + at(3) +
           "=IFCEXTRUDEDAREASOLID(" + at(4) + ",#11,#13,2.5);\n" + at(4) +
           "=IFCRECTANGLEPROFILEDEF(.AREA.,$," + at(5) + ",5.," + n(thickness) + ");\n" + at(5) +
           "=IFCAXIS2PLACEMENT2D(" + at(6) + ",#15);\n" + at(6) + "=IFCCARTESIANPOINT((2.5," +
           n(y0 + thickness / 2) + "));\n";
  };
  const TIfcModel m = readBodies(
      "#100=IFCWALL('0W',$,'W',$,$,#101,$,$,$);\n#101=IFCLOCALPLACEMENT(#12,#11);\n" + skin(300, 0, 0.2) +
      skin(310, 0.2, 0.1) + "#320=IFCRELAGGREGATES('0G',$,$,$,#100,(#300,#310));\n" +
      "#330=IFCOPENINGELEMENT('0O',$,$,$,$,#331,#334,$,$);\n#331=IFCLOCALPLACEMENT(#101,#332);\n"
      "#332=IFCAXIS2PLACEMENT3D(#333,#16,#17);\n#333=IFCCARTESIANPOINT((2.,-0.1,1.2));\n"
      "#334=IFCPRODUCTDEFINITIONSHAPE($,$,(#335));\n#335=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#336))"
      ";\n"
      "#336=IFCEXTRUDEDAREASOLID(#337,$,#13,0.5);\n#337=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.2,1.5);\n"
      "#338=IFCRELVOIDSELEMENT('0V',$,$,$,#100,#330);\n");
  const TIfcElement& wall = byEntity(m, 100);
  EXPECT_EQ(wall.area.source, TIfcSource::Geometry);
  EXPECT_NEAR(wall.area.value, 10.7, 1e-6);
  EXPECT_NEAR(wall.thickness.value, 0.3, 1e-6);
}

// A skylight in a flat roof drawn as a container of one slab (4 x 4, 0.3 thick): its opening a vertical prism
// 1.0 x 1.1 through the slab, the window's overall size 1.2 wide and 0.6 high (its sloped frame). The
// window is the opening in the roof's plane: 1.0 x 1.1 = 1.1.
TEST(IfcBodies, SkylightByItsOpeningInTheRoofsPlane) {
  const TIfcModel m = readBodies(
      "#200=IFCROOF('0R',$,'Roof',$,$,#12,$,$,.FLAT_ROOF.);\n"
      "#210=IFCSLAB('0L',$,'Roof slab',$,$,#12,#211,$,.ROOF.);\n#211=IFCPRODUCTDEFINITIONSHAPE($,$,(#212));\n"
      "#212=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#213));\n#213=IFCEXTRUDEDAREASOLID(#214,#11,#13,0."
      "3);\n"
      "#214=IFCRECTANGLEPROFILEDEF(.AREA.,$,#215,4.,4.);\n#215=IFCAXIS2PLACEMENT2D(#216,#15);\n"
      "#216=IFCCARTESIANPOINT((2.,2.));\n#217=IFCRELAGGREGATES('0G',$,$,$,#200,(#210));\n"
      "#220=IFCOPENINGELEMENT('0O',$,$,$,$,#221,#224,$,$);\n#221=IFCLOCALPLACEMENT(#12,#222);\n"
      "#222=IFCAXIS2PLACEMENT3D(#223,$,$);\n#223=IFCCARTESIANPOINT((1.,1.,-1.));\n"
      "#224=IFCPRODUCTDEFINITIONSHAPE($,$,(#225));\n#225=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#226))"
      ";\n"
      "#226=IFCEXTRUDEDAREASOLID(#227,$,#13,3.);\n#227=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.1);\n"
      "#228=IFCRELVOIDSELEMENT('0V',$,$,$,#200,#220);\n"
      "#230=IFCWINDOW('0N',$,'Skylight',$,$,$,$,$,0.6,1.2,.SKYLIGHT.,$,$);\n"
      "#231=IFCRELFILLSELEMENT('0F',$,$,$,#220,#230);\n");
  EXPECT_NEAR(byEntity(m, 230).area.value, 1.1, 1e-6);
}

// Roofs drawn by their own extrusions, each a slab 4 x 3, 0.2 thick, in a plane sloping 1 in 2 (its normal
// (0, -1, 2) / √5, or (0, 1, 2) / √5 for the other side), extruded along that normal: each slab is measured
// on its own middle plane, 4 x 3 = 12, whether the roof is one slab or two.
TEST(IfcBodies, RoofOfExtrudedSlabsMeasuredOnEachSlab) {
  const QByteArray slabs =
      "#201=IFCPRODUCTDEFINITIONSHAPE($,$,(#202));\n"
      "#203=IFCEXTRUDEDAREASOLID(#204,#205,#13,0.2);\n#204=IFCRECTANGLEPROFILEDEF(.AREA.,$,#207,4.,3.);\n"
      "#207=IFCAXIS2PLACEMENT2D(#208,#15);\n#208=IFCCARTESIANPOINT((2.,1.5));\n"
      "#205=IFCAXIS2PLACEMENT3D(#206,#209,#17);\n#206=IFCCARTESIANPOINT((0.,0.,3.));\n"
      "#209=IFCDIRECTION((0.,-1.,2.));\n"
      "#213=IFCEXTRUDEDAREASOLID(#204,#215,#13,0.2);\n#215=IFCAXIS2PLACEMENT3D(#216,#219,#17);\n"
      "#216=IFCCARTESIANPOINT((0.,6.,3.));\n#219=IFCDIRECTION((0.,1.,2.));\n";
  const struct {
    const char* items;
    double area;
  } cases[] = {{"#203", 12}, {"#203,#213", 24}};
  for (const auto& c : cases) {
    const TIfcModel m = readBodies("#200=IFCROOF('0R',$,'Roof',$,$,#12,#201,$,.GABLE_ROOF.);\n" + slabs +
                                   "#202=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" + c.items + "));\n");
    const TIfcElement& roof = byEntity(m, 200);
    EXPECT_EQ(roof.area.source, TIfcSource::Geometry) << c.items;
    EXPECT_NEAR(roof.area.value, c.area, 1e-6) << c.items;
  }
}

// A strip footing 5 long drawn as Revit does, a base slab of two extrusions: a stem 0.3 wide and 0.8 high
// (z 0.2 to 1.0) on a foot 0.6 wide and 0.2 high, the stem over the foot's middle. Its side faces are its
// largest, yet it is measured by its plan: 5 x 0.6 = 3.0.
TEST(IfcBodies, FootingByItsPlan) {
  const TIfcModel m = readBodies(
      "#200=IFCSLAB('0L',$,'Strip footing',$,$,#12,#201,$,.BASESLAB.);\n"
      "#201=IFCPRODUCTDEFINITIONSHAPE($,$,(#202));\n"
      "#202=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#203,#210));\n"
      "#203=IFCEXTRUDEDAREASOLID(#204,#207,#13,0.8);\n#204=IFCRECTANGLEPROFILEDEF(.AREA.,$,#205,5.,0.3);\n"
      "#205=IFCAXIS2PLACEMENT2D(#206,#15);\n#206=IFCCARTESIANPOINT((2.5,0.3));\n"
      "#207=IFCAXIS2PLACEMENT3D(#208,$,$);\n#208=IFCCARTESIANPOINT((0.,0.,0.2));\n"
      "#210=IFCEXTRUDEDAREASOLID(#211,#11,#13,0.2);\n#211=IFCRECTANGLEPROFILEDEF(.AREA.,$,#212,5.,0.6);\n"
      "#212=IFCAXIS2PLACEMENT2D(#213,#15);\n#213=IFCCARTESIANPOINT((2.5,0.3));\n");
  const TIfcElement& footing = byEntity(m, 200);
  EXPECT_NEAR(footing.area.value, 3.0, 1e-6);
  EXPECT_NEAR(footing.thickness.value, 1.0, 1e-6);
}

// A gable 6 long, 0.3 thick (y 0 to 0.3), 5 high, less a brep solid whose underside slopes across the
// thickness, z = 4 + y: the front face is kept up to 4, the back face up to 4.3. Each face is cut where the
// solid cuts it and the two averaged: 6 x (4 + 4.3) / 2 = 24.9 (the volume over the thickness). The solid's
// whole outline on the middle plane would take off all above 3.9.
TEST(IfcBodies, GableLessABrepCutOnEachFace) {
  int id = 300;
  QByteArray faces;
  const QByteArray boxes = box(id, {-1, -0.1, 3.9}, {8, 0, 0}, {0, 0.5, 0.5}, {0, 0, 2.5}, faces);
  const TIfcModel m =
      readBodies(wall(6, 0.3, 5, "#140") +
                 "#140=IFCBOOLEANRESULT(.DIFFERENCE.,#109,#203);\n#203=IFCFACETEDBREP(#204);\n"
                 "#204=IFCCLOSEDSHELL((" +
                 faces + "));\n" + boxes);
  EXPECT_NEAR(byEntity(m, 100).area.value, 24.9, 1e-6);
}

// A wall 5 long, 0.3 thick (y 0 to 0.3), 2.5 high, with an opening 1 x 1 (x, z) extruded at 45° in plan,
// along (1, 1, 0), from y -0.5 to 0.8: it cuts 1 x 1 out of each face, 0.3 apart along x. Taken off each
// face where it cuts it: 12.5 - 1.0 = 11.5 (the volume it takes, 1 x 1 x 0.3, over the thickness). Its whole
// outline on the middle plane, 2.3 x 1, would leave 10.2.
TEST(IfcBodies, OpeningAtASlantTakenOffEachFaceWhereItCuts) {
  const TIfcModel m =
      readBodies(wall(5, 0.3, 2.5) +
                 "#120=IFCOPENINGELEMENT('0O',$,$,$,$,#121,#126,$,$);\n#121=IFCLOCALPLACEMENT(#101,#122);\n"
                 "#122=IFCAXIS2PLACEMENT3D(#123,#16,#17);\n#123=IFCCARTESIANPOINT((2.,-0.5,1.25));\n"
                 "#124=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);\n#131=IFCDIRECTION((1.,0.,1.));\n"
                 "#125=IFCEXTRUDEDAREASOLID(#124,$,#131," +
                 QByteArray::number(1.3 * std::sqrt(2.0), 'f', 9) +
                 ");\n#126=IFCPRODUCTDEFINITIONSHAPE($,$,(#127));\n"
                 "#127=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#125));\n#128=IFCRELVOIDSELEMENT('0V',$,"
                 "$,$,#100,#120);\n");
  EXPECT_NEAR(byEntity(m, 100).area.value, 11.5, 1e-6);
}

namespace {
struct TFaceSetSlabCase {
  const char* name;
  TFaceSetKind kind;
  bool withPn, mapped;
};
}  // namespace

// A slab 5 x 4, 0.2 thick, drawn as a face set given by indices, measured as a brep of the same faces:
// 5 x 4 = 20, 0.2 thick, whether of triangles or polygons, its points named through PnIndex or not, its body
// mapped or not.
TEST(IfcBodies, SlabOfAFaceSetMeasuredAsABrep) {
  const TFaceSetSlabCase cases[] = {
      {"triangles", TFaceSetKind::Triangles, false, false},
      {"triangles through PnIndex", TFaceSetKind::Triangles, true, false},
      {"polygons", TFaceSetKind::Polygons, false, false},
      {"polygons through PnIndex", TFaceSetKind::Polygons, true, false},
      {"triangles mapped", TFaceSetKind::Triangles, false, true},
      {"polygons through PnIndex mapped", TFaceSetKind::Polygons, true, true},
  };
  for (const TFaceSetSlabCase& c : cases) {
    const TIfcModel m = readBodies(faceSetSlab(c.kind, c.withPn, c.mapped));
    const TIfcElement& slab = byEntity(m, 200);
    EXPECT_EQ(slab.area.source, TIfcSource::Geometry) << c.name;
    EXPECT_NEAR(slab.area.value, kFaceSetSlabArea, 1e-6) << c.name;
    EXPECT_NEAR(slab.thickness.value, 0.2, 1e-6) << c.name;
  }
}

// A wall of polygonal faces less the window opening through it: 5 x 2.5 - 1.2 x 1.5 = 10.7, 0.3 thick. A
// slab of polygonal faces whose top and underside have a void 1 x 1: 5 x 4 - 1 = 19.
TEST(IfcBodies, FaceSetsLessTheirOpeningsAndVoids) {
  const TIfcModel wall = readBodies(faceSetWallWithOpening());
  EXPECT_NEAR(byEntity(wall, 200).area.value, kFaceSetWallArea, 1e-6);
  EXPECT_NEAR(byEntity(wall, 200).thickness.value, 0.3, 1e-6);
  const TIfcModel slab = readBodies(faceSetSlabWithVoid());
  EXPECT_NEAR(byEntity(slab, 200).area.value, kFaceSetSlabWithVoidArea, 1e-6);
}

// A pitched roof of one face set, triangles or polygons, split into its two sloping plates as a brep roof
// is: 2 x 4 x √(3² + 1.5²) = 26.833.
TEST(IfcBodies, RoofOfOneFaceSetMeasuredOnEachSlope) {
  for (const TFaceSetKind kind : {TFaceSetKind::Triangles, TFaceSetKind::Polygons}) {
    const TIfcModel m = readBodies(faceSetRoof(kind));
    const TIfcElement& roof = byEntity(m, 200);
    EXPECT_EQ(roof.area.source, TIfcSource::Geometry) << int(kind);
    EXPECT_NEAR(roof.area.value, kFaceSetRoofArea, 1e-6) << int(kind);
  }
}

// A slab 5 x 4, 0.2 thick, drawn as a faceted brep or as a surface model of the same faces, each measured by
// the same faces: 5 x 4 = 20, 0.2 thick.
TEST(IfcBodies, SurfaceModelsMeasuredAsBreps) {
  const char* const bodies[][2] = {
      {"#203=IFCFACETEDBREP(#204);\n#204=IFCCLOSEDSHELL(",
       "#203=IFCFACETEDBREP(#204);\n#204=IFCCLOSEDSHELL("},
      {"#203=IFCFACETEDBREP(#204);\n#204=IFCCLOSEDSHELL(",
       "#203=IFCSHELLBASEDSURFACEMODEL((#204));\n#204=IFCOPENSHELL("},
      {"#203=IFCFACETEDBREP(#204);\n#204=IFCCLOSEDSHELL(",
       "#203=IFCFACEBASEDSURFACEMODEL((#204));\n#204=IFCCONNECTEDFACESET("},
  };
  for (const auto& body : bodies) {
    int id = 300;
    QByteArray faces;
    const QByteArray boxes = box(id, {0, 0, 0}, {5, 0, 0}, {0, 4, 0}, {0, 0, 0.2}, faces);
    const TIfcModel m =
        readBodies(brepProduct("#200=IFCSLAB('0L',$,'Slab',$,$,#12,#201,$,.FLOOR.);\n", boxes, faces)
                       .replace(body[0], body[1]));
    const TIfcElement& slab = byEntity(m, 200);
    EXPECT_NEAR(slab.area.value, 20, 1e-6) << body[1];
    EXPECT_NEAR(slab.thickness.value, 0.2, 1e-6) << body[1];
  }
  // A ceiling board drawn as one face 4 x 3 of an open shell.
  const TIfcModel m = readBodies(
      "#200=IFCCOVERING('0C',$,'Board',$,$,#12,#201,$,.CEILING.);\n#201=IFCPRODUCTDEFINITIONSHAPE($,$,(#202))"
      ";\n"
      "#202=IFCSHAPEREPRESENTATION($,'Body','SurfaceModel',(#203));\n#203=IFCSHELLBASEDSURFACEMODEL((#204));"
      "\n"
      "#204=IFCOPENSHELL((#205));\n#205=IFCFACE((#206));\n#206=IFCFACEOUTERBOUND(#207,.T.);\n"
      "#207=IFCPOLYLOOP((#208,#209,#210,#211));\n#208=IFCCARTESIANPOINT((0.,0.,2.5));\n"
      "#209=IFCCARTESIANPOINT((4.,0.,2.5));\n#210=IFCCARTESIANPOINT((4.,3.,2.5));\n"
      "#211=IFCCARTESIANPOINT((0.,3.,2.5));\n");
  EXPECT_NEAR(byEntity(m, 200).area.value, 12, 1e-6);
}

namespace {

// A rectangle in a wall's plane, x from x0 and z from z0, w wide and h high.
struct TRect {
  double x0, z0, w, h;
};

// Writes faces of a faceted brep: each a list of loops, the first the outer bound, of points (x, y, z).
class TFaceWriter {
 public:
  explicit TFaceWriter(int id) : FId(id) {}
  void face(const std::vector<std::vector<TPoint3>>& loops) {
    QByteArray bounds;
    for (std::size_t k = 0; k < loops.size(); ++k) {
      QByteArray points;
      for (const TPoint3& p : loops[k]) {
        const int pt = FId++;
        FData += at(pt) + "=IFCCARTESIANPOINT((" + n(p[0]) + "," + n(p[1]) + "," + n(p[2]) + "));\n";
        points += (points.isEmpty() ? "" : ",") + at(pt);
      }
      const int loop = FId++, bound = FId++;
      FData += at(loop) + "=IFCPOLYLOOP((" + points + "));\n";
      FData += at(bound) + (k == 0 ? "=IFCFACEOUTERBOUND(" : "=IFCFACEBOUND(") + at(loop) + ",.T.);\n";
      bounds += (bounds.isEmpty() ? "" : ",") + at(bound);
    }
    const int f = FId++;
    FData += at(f) + "=IFCFACE((" + bounds + "));\n";
    FFaces += (FFaces.isEmpty() ? "" : ",") + at(f);
  }
  // The rectangle x0..x1, z0..z1 on the plane y.
  void xz(double y, double x0, double x1, double z0, double z1, const std::vector<TRect>& holes = {}) {
    std::vector<std::vector<TPoint3>> loops{{{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}};
    for (const TRect& r : holes)
      loops.push_back(
          {{r.x0, y, r.z0}, {r.x0, y, r.z0 + r.h}, {r.x0 + r.w, y, r.z0 + r.h}, {r.x0 + r.w, y, r.z0}});
    face(loops);
  }
  // The rectangle x0..x1, y0..y1 on the level z.
  void xy(double z, double x0, double x1, double y0, double y1) {
    face({{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}});
  }
  // The rectangle y0..y1, z0..z1 on the plane x.
  void yz(double x, double y0, double y1, double z0, double z1) {
    face({{{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}}});
  }
  const QByteArray& data() const { return FData; }
  const QByteArray& faces() const { return FFaces; }

 private:
  static QByteArray at(int id) { return "#" + QByteArray::number(id); }
  static QByteArray n(double v) { return QByteArray::number(v, 'f', 6); }
  int FId;
  QByteArray FData, FFaces;
};

// A wall of faces length x thickness x height (x, y from 0, z from 0), its holes cut through its faces: each
// side face with the holes as inner bounds (or, split, as the four rectangles round a single hole), and the
// four reveal faces of each hole.
QByteArray cutWallFaces(double length, double thickness, double height, const std::vector<TRect>& holes,
                        bool split, QByteArray& faces) {
  TFaceWriter w(300);
  for (const double y : {0.0, thickness}) {
    if (!split) {
      w.xz(y, 0, length, 0, height, holes);
      continue;
    }
    const TRect& r = holes.front();
    w.xz(y, 0, r.x0, 0, height);
    w.xz(y, r.x0 + r.w, length, 0, height);
    w.xz(y, r.x0, r.x0 + r.w, 0, r.z0);
    w.xz(y, r.x0, r.x0 + r.w, r.z0 + r.h, height);
  }
  w.xy(0, 0, length, 0, thickness);
  w.xy(height, 0, length, 0, thickness);
  w.yz(0, 0, thickness, 0, height);
  w.yz(length, 0, thickness, 0, height);
  for (const TRect& r : holes) {
    w.xy(r.z0, r.x0, r.x0 + r.w, 0, thickness);
    w.xy(r.z0 + r.h, r.x0, r.x0 + r.w, 0, thickness);
    w.yz(r.x0, 0, thickness, r.z0, r.z0 + r.h);
    w.yz(r.x0 + r.w, 0, thickness, r.z0, r.z0 + r.h);
  }
  faces = w.faces();
  return w.data();
}

// An opening element #id voiding the wall #100: the rectangle r in the wall's plane, from y0 to y1 across it.
QByteArray openingThrough(int id, const TRect& r, double y0, double y1) {
  auto n = [](double v) { return QByteArray::number(v, 'f', 6); };
  auto at = [&](int k) { return "#" + QByteArray::number(id + k); };
  return at(0) + "=IFCOPENINGELEMENT('0O" + QByteArray::number(id) + "',$,$,$,$," + at(1) + "," + at(4) +
         ",$,$);\n" + at(1) + "=IFCLOCALPLACEMENT(#101," + at(2) + ");\n" + at(2) + "=IFCAXIS2PLACEMENT3D(" +
         at(3) + ",#16,#17);\n" + at(3) + "=IFCCARTESIANPOINT((" + n(r.x0 + r.w / 2) + "," + n(y0) + "," +
         n(r.z0 + r.h / 2) + "));\n" + at(4) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + at(5) + "));\n" + at(5) +
         "=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" + at(6) + "));\n" + at(6) +
         "=IFCEXTRUDEDAREASOLID(" + at(7) + ",$,#13," + n(y1 - y0) + ");\n" + at(7) +
         "=IFCRECTANGLEPROFILEDEF(.AREA.,$,$," + n(r.w) + "," + n(r.h) + ");\n" + at(8) +
         "=IFCRELVOIDSELEMENT('0V" + QByteArray::number(id) + "',$,$,$,#100," + at(0) + ");\n";
}

// The wall #100 whose body is the brep of the given faces, as its own item or through a mapped item.
QByteArray brepWall(const QByteArray& faces, bool mapped) {
  QByteArray d =
      "#100=IFCWALL('0W',$,'W',$,$,#101,#110,$,$);\n#101=IFCLOCALPLACEMENT(#12,#11);\n"
      "#110=IFCPRODUCTDEFINITIONSHAPE($,$,(#111));\n#203=IFCFACETEDBREP(#204);\n#204=IFCCLOSEDSHELL((" +
      faces + "));\n";
  if (!mapped) return d + "#111=IFCSHAPEREPRESENTATION($,'Body','Brep',(#203));\n";
  return d +
         "#111=IFCSHAPEREPRESENTATION($,'Body','MappedRepresentation',(#112));\n"
         "#112=IFCMAPPEDITEM(#113,#115);\n#113=IFCREPRESENTATIONMAP(#11,#114);\n"
         "#114=IFCSHAPEREPRESENTATION($,'Body','Brep',(#203));\n"
         "#115=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#10,1.,$);\n";
}

struct TCutWallCase {
  const char* name;
  bool mapped, split;
  std::vector<TRect> cut, open;  // holes in the faces; openings voiding the wall
  double area;
};

}  // namespace

// A brep wall 5 x 3, 0.2 thick, whose faces are already cut for some of its openings: an opening whose area
// its faces already lack is not taken off again, one they do not lack is. 15 - 1 x 1.5 = 13.5 for the hole
// cut and voided; 15 - 1.5 - 1 x 2 = 11.5 with a second opening the faces do not show.
TEST(IfcBodies, BrepAlreadyCutLosesEachOpeningOnce) {
  const TRect window{1, 1, 1, 1.5}, door{3, 0, 1, 2};
  const TCutWallCase cases[] = {
      {"hole as inner bounds", false, false, {window}, {window}, 13.5},
      {"hole between split faces", false, true, {window}, {window}, 13.5},
      {"mapped brep", true, false, {window}, {window}, 13.5},
      {"mapped, split faces", true, true, {window}, {window}, 13.5},
      {"one cut, one not", false, false, {window}, {window, door}, 11.5},
      {"mapped, one cut, one not", true, false, {window}, {door, window}, 11.5},
      {"no hole cut", false, false, {}, {window, door}, 11.5},
      {"hole cut, no opening", false, false, {window}, {}, 13.5},
  };
  for (const TCutWallCase& c : cases) {
    QByteArray faces;
    const QByteArray body = cutWallFaces(5, 0.2, 3, c.cut, c.split, faces);
    QByteArray openings;
    for (std::size_t k = 0; k < c.open.size(); ++k)
      openings += openingThrough(int(1000 + 20 * k), c.open[k], -0.1, 0.3);
    const TIfcModel m = readBodies(brepWall(faces, c.mapped) + body + openings);
    EXPECT_NEAR(byEntity(m, 100).area.value, c.area, 1e-6) << c.name;
  }
}

namespace {

// The wall #100 whose body is one extrusion of the closed outline points (in the profile's x, y), placed by
// the placement position (#11: the profile in plan, extruded up; kSection) and extruded depth along its z.
QByteArray profileWall(const std::vector<std::array<double, 2>>& points, const QByteArray& position,
                       double depth) {
  auto n = [](double v) { return QByteArray::number(v, 'f', 6); };
  QByteArray d =
      "#100=IFCWALL('0W',$,'W',$,$,#101,#110,$,$);\n#101=IFCLOCALPLACEMENT(#12,#11);\n"
      "#110=IFCPRODUCTDEFINITIONSHAPE($,$,(#111));\n#111=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#112))"
      ";\n#112=IFCEXTRUDEDAREASOLID(#113," +
      position + ",#13," + n(depth) +
      ");\n#113=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#114);\n#115=IFCAXIS2PLACEMENT3D(#10,#17,#16);\n";
  QByteArray refs;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const QByteArray id = "#" + QByteArray::number(300 + k);
    d += id + "=IFCCARTESIANPOINT((" + n(points[k][0]) + "," + n(points[k][1]) + "));\n";
    refs += id + ",";
  }
  return d + "#114=IFCPOLYLINE((" + refs + "#300));\n";
}

// The placement of a profile drawn in the wall's y-z section, extruded along x.
const char* const kSection = "#115";

// Wall outlines 5 long (in plan, x, y) or 3 high (in section, y, z) whose thickness steps.
using TOutline = std::vector<std::array<double, 2>>;
// In plan, 0.30 thick over x 0 to 2.5 and thinner beyond, flush on y = 0.
TOutline planFlush(double thin) {
  return {{0, 0}, {5, 0}, {5, thin}, {2.5, thin}, {2.5, 0.3}, {0, 0.3}};
}
// In section, a base 0.5 high and thicker under a wall 0.20 thick, flush on y = 0.
TOutline baseFlush(double base) {
  return {{0, 0}, {base, 0}, {base, 0.5}, {0.2, 0.5}, {0.2, 3}, {0, 3}};
}

struct TStepCase {
  const char* name;
  TOutline outline;
  bool section;                 // the outline in y, z extruded 5 along x; else in x, y extruded 3 up
  double openingY0, openingY1;  // the span across the wall of an opening 1 x 1.5 at x 3, z 1; none if equal
  double area;
};

}  // namespace

// Walls 5 long and 3 high whose thickness steps, in plan or up the wall, on one face or both: seen from
// either side each is 5 x 3, whichever of its faces lies on, before or behind the plane halfway through its
// greatest thickness: 15, less 1 x 1.5 for an opening through it, where the wall is thin too (a recess takes
// nothing off). Each face belongs to the side it faces from, not to the side of that plane it lies on.
TEST(IfcBodies, WallWithAStepMeasuredOnBothItsFaces) {
  const TStepCase cases[] = {
      {"plan, 0.30 then 0.15 flush: a face on the middle plane", planFlush(0.15), false, 0, 0, 15},
      {"plan, 0.30 then 0.10 flush: a face behind it", planFlush(0.1), false, 0, 0, 15},
      {"plan, 0.30 then 0.20 flush", planFlush(0.2), false, 0, 0, 15},
      {"plan, 0.30 then 0.10 centred",
       {{0, 0}, {2.5, 0}, {2.5, 0.1}, {5, 0.1}, {5, 0.2}, {2.5, 0.2}, {2.5, 0.3}, {0, 0.3}},
       false,
       0,
       0,
       15},
      {"plan, three thicknesses flush",
       {{0, 0}, {5, 0}, {5, 0.1}, {3, 0.1}, {3, 0.2}, {1.5, 0.2}, {1.5, 0.4}, {0, 0.4}},
       false,
       0,
       0,
       15},
      {"plan, 0.30 then 0.10 flush, an opening through all", planFlush(0.1), false, -0.1, 0.4, 13.5},
      {"plan, 0.30 then 0.10 flush, an opening just through the thin part", planFlush(0.1), false, 0, 0.1,
       13.5},
      {"plan, 0.30 then 0.15 flush, an opening just through the thin part", planFlush(0.15), false, 0, 0.15,
       13.5},
      {"plan, 0.30 then 0.10 flush, a recess in the thin part", planFlush(0.1), false, -0.1, 0.05, 15},
      {"section, base 0.40 then 0.20 flush: a face on the middle plane", baseFlush(0.4), true, 0, 0, 15},
      {"section, base 0.50 then 0.20 flush: a face behind it", baseFlush(0.5), true, 0, 0, 15},
      {"section, base 0.50 then 0.20 flush, an opening through all", baseFlush(0.5), true, -0.1, 0.6, 13.5},
      {"section, base 0.50 then 0.20 flush, an opening just through the wall above", baseFlush(0.5), true, 0,
       0.2, 13.5},
      {"section, base 0.50 then 0.20 centred",
       {{0, 0}, {0.5, 0}, {0.5, 0.5}, {0.35, 0.5}, {0.35, 3}, {0.15, 3}, {0.15, 0.5}, {0, 0.5}},
       true,
       0,
       0,
       15},
  };
  for (const TStepCase& c : cases) {
    const QByteArray opening =
        c.openingY1 > c.openingY0 ? openingThrough(1000, {3, 1, 1, 1.5}, c.openingY0, c.openingY1) : "";
    const TIfcModel m =
        readBodies(profileWall(c.outline, c.section ? kSection : "#11", c.section ? 5 : 3) + opening);
    EXPECT_NEAR(byEntity(m, 100).area.value, c.area, 1e-6) << c.name;
  }
}

// Walls 5 long whose top slopes across their thickness (a roof's slope), drawn in section and run 5 along
// x: the top of the middle plane is the mean of the two faces' tops, however the faces between them lie.
// Inner face 2.9 high, the slope rising to 3.1 at 0.2 deep, then a notch down to the outer leaf's 3.0: seen
// from outside 3.1 (the leaf and the face behind the notch), from inside 2.9 (the slope hides the rest):
// 5 x 3 = 15. The same slope over a plinth 0.5 thick and 0.5 high: 15. A top that steps level in both
// faces (inner leaf 3.1, outer 3.0) is a step, seen 3.1 high from either side: 15.5.
TEST(IfcBodies, WallTopSlopedAcrossItsThicknessIsNoStep) {
  const TOutline notch{{0, 0}, {0.3, 0}, {0.3, 3.0}, {0.2, 3.0}, {0.2, 3.1}, {0, 2.9}};
  const TStepCase cases[] = {
      {"slope, no notch", {{0, 0}, {0.3, 0}, {0.3, 3.1}, {0, 2.9}}, true, 0, 0, 15},
      {"slope, then a notch down to the outer leaf", notch, true, 0, 0, 15},
      {"slope and notch, an opening through it", notch, true, -0.1, 0.4, 13.5},
      {"slope over a plinth",
       {{0, 0}, {0.5, 0}, {0.5, 0.5}, {0.2, 0.5}, {0.2, 3.1}, {0, 2.9}},
       true,
       0,
       0,
       15},
      {"level step in both faces",
       {{0, 0}, {0.3, 0}, {0.3, 3.0}, {0.2, 3.0}, {0.2, 3.1}, {0, 3.1}},
       true,
       0,
       0,
       15.5},
  };
  for (const TStepCase& c : cases) {
    const QByteArray opening =
        c.openingY1 > c.openingY0 ? openingThrough(1000, {3, 1, 1, 1.5}, c.openingY0, c.openingY1) : "";
    const TIfcModel m = readBodies(profileWall(c.outline, kSection, 5) + opening);
    EXPECT_NEAR(byEntity(m, 100).area.value, c.area, 1e-6) << c.name;
  }
}

namespace {

// An opening element #id voiding the wall #100 drawn without a body, filled by a window of overall size
// r.w x r.h whose body (when asked for) is the rectangle r in the wall's plane, 0.1 thick in the wall's
// middle (y 0.05 to 0.15).
QByteArray unshapedOpening(int id, const TRect& r, bool fillerBody) {
  auto n = [](double v) { return QByteArray::number(v, 'f', 6); };
  auto at = [&](int k) { return "#" + QByteArray::number(id + k); };
  const QByteArray tag = QByteArray::number(id);
  return at(0) + "=IFCOPENINGELEMENT('0O" + tag + "',$,$,$,$,#101,$,$,$);\n" + at(1) +
         "=IFCRELVOIDSELEMENT('0V" + tag + "',$,$,$,#100," + at(0) + ");\n" + at(2) + "=IFCWINDOW('0N" + tag +
         "',$,'Window',$,$," + at(4) + "," + (fillerBody ? at(7) : "$") + ",$," + n(r.h) + "," + n(r.w) +
         ");\n" + at(3) + "=IFCRELFILLSELEMENT('0F" + tag + "',$,$,$," + at(0) + "," + at(2) + ");\n" +
         at(4) + "=IFCLOCALPLACEMENT(#101," + at(5) + ");\n" + at(5) + "=IFCAXIS2PLACEMENT3D(" + at(6) +
         ",#16,#17);\n" + at(6) + "=IFCCARTESIANPOINT((" + n(r.x0 + r.w / 2) + ",0.05," + n(r.z0 + r.h / 2) +
         "));\n" + at(7) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + at(8) + "));\n" + at(8) +
         "=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" + at(9) + "));\n" + at(9) +
         "=IFCEXTRUDEDAREASOLID(" + at(10) + ",$,#13,0.1);\n" + at(10) +
         "=IFCRECTANGLEPROFILEDEF(.AREA.,$,$," + n(r.w) + "," + n(r.h) + ");\n";
}

struct TUnshapedCase {
  const char* name;
  std::vector<TRect> cut, open;    // holes in the faces; openings without a body, filled by a window
  bool fillerBody, mapped, split;  // the windows have a body; the wall's brep is mapped; its faces split
  double area;
};

}  // namespace

// Openings drawn without a body are taken off by their window's overall size, save where the wall's faces
// already lack the window's outline: a brep wall 5 x 3, 0.2 thick, cut for a window 1 x 1.5 loses it once,
// 13.5; a second window 1 x 2 where the faces are whole is taken off, 11.5; cut for a door 1 x 2 at its foot
// (a notch in its faces' outline), 13. A wall whose faces are whole loses both, 11.5; a window beside the
// wall or without a body is no hole cut in it and is taken off, 13.5.
TEST(IfcBodies, OpeningWithoutBodyTakenOffUnlessTheFacesLackIt) {
  const TRect window{1, 1, 1, 1.5}, door{3, 0, 1, 2}, beside{6, 1, 1, 1.5};
  const TUnshapedCase cases[] = {
      {"cut for its window", {window}, {window}, true, false, false, 13.5},
      {"mapped, cut for its window", {window}, {window}, true, true, false, 13.5},
      {"cut for one of two", {window}, {window, door}, true, false, false, 11.5},
      {"mapped, cut for one of two", {window}, {door, window}, true, true, false, 11.5},
      {"cut for a door at its foot", {door}, {door}, true, false, true, 13},
      {"not cut", {}, {window, door}, true, false, false, 11.5},
      {"window beside the wall", {}, {beside}, true, false, false, 13.5},
      {"window without a body", {}, {window}, false, false, false, 13.5},
  };
  for (const TUnshapedCase& c : cases) {
    QByteArray faces;
    const QByteArray body = cutWallFaces(5, 0.2, 3, c.cut, c.split, faces);
    QByteArray openings;
    for (std::size_t k = 0; k < c.open.size(); ++k)
      openings += unshapedOpening(int(1000 + 20 * k), c.open[k], c.fillerBody);
    const TIfcModel m = readBodies(brepWall(faces, c.mapped) + body + openings);
    EXPECT_NEAR(byEntity(m, 100).area.value, c.area, 1e-6) << c.name;
  }
}

namespace {

// A box of an opening's body: the rectangle r in the wall's plane, from y0 to y1 across it.
struct TOpeningBox {
  TRect r;
  double y0, y1;
};

// An opening element #id voiding the wall #100, its body one extrusion per box; filled (when asked) by a
// window of the first box's size.
QByteArray openingOfBoxes(int id, const std::vector<TOpeningBox>& boxes, bool filled) {
  auto n = [](double v) { return QByteArray::number(v, 'f', 6); };
  auto at = [&](int k) { return "#" + QByteArray::number(id + k); };
  const QByteArray tag = QByteArray::number(id);
  QByteArray items, d;
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    const TOpeningBox& b = boxes[k];
    const int item = 10 + 4 * int(k);
    items += (k ? "," : "") + at(item);
    d += at(item) + "=IFCEXTRUDEDAREASOLID(" + at(item + 1) + "," + at(item + 2) + ",#13," + n(b.y1 - b.y0) +
         ");\n" + at(item + 1) + "=IFCRECTANGLEPROFILEDEF(.AREA.,$,$," + n(b.r.w) + "," + n(b.r.h) + ");\n" +
         at(item + 2) + "=IFCAXIS2PLACEMENT3D(" + at(item + 3) + ",#16,#17);\n" + at(item + 3) +
         "=IFCCARTESIANPOINT((" + n(b.r.x0 + b.r.w / 2) + "," + n(b.y0) + "," + n(b.r.z0 + b.r.h / 2) +
         "));\n";
  }
  d += at(0) + "=IFCOPENINGELEMENT('0O" + tag + "',$,$,$,$," + at(1) + "," + at(2) + ",$,$);\n" + at(1) +
       "=IFCLOCALPLACEMENT(#101,#11);\n" + at(2) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + at(3) + "));\n" +
       at(3) + "=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" + items + "));\n" + at(4) +
       "=IFCRELVOIDSELEMENT('0V" + tag + "',$,$,$,#100," + at(0) + ");\n";
  if (filled)
    d += at(5) + "=IFCWINDOW('0N" + tag + "',$,'Window',$,$,$,$,$," + n(boxes.front().r.h) + "," +
         n(boxes.front().r.w) + ");\n" + at(6) + "=IFCRELFILLSELEMENT('0F" + tag + "',$,$,$," + at(0) + "," +
         at(5) + ");\n";
  return d;
}

struct TOpeningBoxCase {
  const char* name;
  std::vector<TOpeningBox> boxes;
  bool filled;
  double area;
};

}  // namespace

// A wall 5 long, 0.3 thick (y 0 to 0.3), 3 high loses of an opening only what cuts it: a box through it
// 1 x 1.5, 13.5, whatever other box of the opening lies wholly in front of it; a window's opening lying
// wholly in front of or behind the wall, nothing, 15; one through the wall's end, half over it, 0.75 off,
// 14.25; one drawn within the wall's thickness, 13.5.
TEST(IfcBodies, OpeningTakenOffOnlyWhereItCutsTheWall) {
  const TRect window{1, 1, 1, 1.5}, other{3, 1, 1, 1}, atEnd{4.5, 1, 1, 1.5};
  const TOpeningBoxCase cases[] = {
      {"through", {{window, -0.1, 0.4}}, false, 13.5},
      {"through, a box wholly in front", {{window, -0.1, 0.4}, {other, 0.5, 0.8}}, false, 13.5},
      {"through, a box in front touching the face", {{window, -0.1, 0.4}, {other, 0.3, 0.6}}, false, 13.5},
      {"filled, wholly in front", {{window, 0.5, 0.8}}, true, 15},
      {"filled, wholly behind", {{window, -0.6, -0.2}}, true, 15},
      {"half over the wall's end", {{atEnd, -0.1, 0.4}}, false, 14.25},
      {"filled, within the thickness", {{window, 0.1, 0.2}}, true, 13.5},
  };
  for (const TOpeningBoxCase& c : cases) {
    const TIfcModel m = readBodies(profileWall({{0, 0}, {5, 0}, {5, 0.3}, {0, 0.3}}, "#11", 3) +
                                   openingOfBoxes(1000, c.boxes, c.filled));
    EXPECT_NEAR(byEntity(m, 100).area.value, c.area, 1e-6) << c.name;
  }
}

struct TThinWallCase {
  const char* name;
  TPoint3 a, b, c;  // the box's edges: along the wall, up its big faces, across it
  double area;
};

// A wall drawn as a brep box is measured on its two big faces, whichever way they face: 20 mm thin, 1 long
// and 1.039 across its big faces, upright, lying level or leaning 45°, 1.039; never on an edge face (0.02 x
// 1). A low wall 10 long, 0.3 high and 0.4 thick, whose level faces are larger than its upright ones but no
// thinner across, is measured upright: 3.
TEST(IfcBodies, ThinWallMeasuredOnItsBigFaces) {
  const double lean = 1.039 / std::sqrt(2.0), across = 0.02 / std::sqrt(2.0);
  const TThinWallCase cases[] = {
      {"upright", {1, 0, 0}, {0, 0, 1.039}, {0, 0.02, 0}, 1.039},
      {"lying level", {1, 0, 0}, {0, 1.039, 0}, {0, 0, 0.02}, 1.039},
      {"leaning 45°", {1, 0, 0}, {0, lean, lean}, {0, across, -across}, 1.039},
      {"low and thick", {10, 0, 0}, {0, 0, 0.3}, {0, 0.4, 0}, 3},
  };
  for (const TThinWallCase& c : cases) {
    int id = 300;
    QByteArray faces;
    const QByteArray boxes = box(id, {0, 0, 1}, c.a, c.b, c.c, faces);
    const TIfcModel m = readBodies(brepProduct("#200=IFCWALL('0W',$,'W',$,$,#12,#201,$,$);\n", boxes, faces));
    EXPECT_NEAR(byEntity(m, 200).area.value, c.area, 1e-6) << c.name;
  }
}

// The inner leaf of a two-leaf wall, a brep 5 x 3, 0.15 thick, already cut for its own opening 1.0 x 1.3
// round the frame of a window 1.2 x 1.5 overall that fills the opening, drawn without a body: the leaf
// lacks the opening's own 1.3, not the window's 1.8: 13.7, whether the window has a body (placed at its
// lower corner when it has none).
TEST(IfcBodies, InnerLeafLosesItsOpeningNotTheWindowsSize) {
  const TRect hole{2.1, 1.1, 1.0, 1.3}, window{2, 1, 1.2, 1.5};
  for (const bool fillerBody : {true, false}) {
    QByteArray faces;
    const QByteArray body = cutWallFaces(5, 0.15, 3, {hole}, false, faces);
    QByteArray opening = unshapedOpening(1000, window, fillerBody);
    // Without a body, the window placed at its lower corner, its z up, as such a window is found by.
    if (!fillerBody)
      opening.replace("=IFCCARTESIANPOINT((2.600000,0.05,1.750000));", "=IFCCARTESIANPOINT((2.,0.,1.));")
          .replace("=IFCAXIS2PLACEMENT3D(#1006,#16,#17);", "=IFCAXIS2PLACEMENT3D(#1006,$,$);");
    const TIfcModel m = readBodies(brepWall(faces, false) + body + opening);
    EXPECT_NEAR(byEntity(m, 100).area.value, 13.7, 1e-6) << (fillerBody ? "window's body" : "no body");
  }
}
