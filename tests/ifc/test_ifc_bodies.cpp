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
