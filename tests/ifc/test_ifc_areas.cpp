// Wall, slab, window and door areas on small written files, one per way a model draws them, each against a
// figure computed by hand from the file's coordinates.
#include <gtest/gtest.h>

#include <numbers>

#include "IfcTestFiles.h"
#include "uIfcModel.h"

using namespace ifctest;

namespace {

TIfcModel readData(const QByteArray& data) {
  TIfcModel m;
  QString error;
  EXPECT_TRUE(ReadIfcModelFromBytes(ifcFile("IFC4", kMetre, data), QStringLiteral("t.ifc"), m, error))
      << error.toStdString();
  return m;
}

const TIfcElement& first(const TIfcModel& m, TIfcElementKind kind) {
  for (const TIfcElement& e : m.elements)
    if (e.kind == kind) return e;
  static const TIfcElement none;
  ADD_FAILURE() << "no element of kind " << int(kind);
  return none;
}

// An opening in the wall #100 placed at (x, 0, z) with its local z across the wall (world y) and its body
// items; a window of the given overall size fills it.
QByteArray opening(double x, double z, const QByteArray& items, double width, double height) {
  auto n = [](double v) { return QByteArray::number(v, 'f', 6); };
  return "#120=IFCOPENINGELEMENT('0O',$,$,$,$,#121,#126,$);\n#121=IFCLOCALPLACEMENT(#101,#122);\n"
         "#122=IFCAXIS2PLACEMENT3D(#123,#16,#17);\n#123=IFCCARTESIANPOINT((" +
         n(x) + ",0.," + n(z) +
         "));\n"
         "#126=IFCPRODUCTDEFINITIONSHAPE($,$,(#127));\n#127=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" +
         items +
         "));\n#128=IFCRELVOIDSELEMENT('0V',$,$,$,#100,#120);\n"
         "#129=IFCWINDOW('0N',$,'Window',$,$,$,$,$," +
         n(height) + "," + n(width) + ");\n#130=IFCRELFILLSELEMENT('0F',$,$,$,#120,#129);\n";
}

}  // namespace

// ArchiCAD draws an opening as two extrusions of one profile from the wall's reference line, one each way
// through the wall. The hole is 1.2 x 1.5 once: 5 x 2.5 - 1.8 = 10.7; the window filling it is not taken
// off again.
TEST(IfcAreas, OpeningOfTwoOppositeExtrusionsIsOneHole) {
  const TIfcModel m = readData(
      wall(5, 0.3, 2.5) + opening(2, 1.5, "#125,#132", 1.2, 1.5) +
      "#124=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.2,1.5);\n#125=IFCEXTRUDEDAREASOLID(#124,$,#13,0.3);\n"
      "#131=IFCDIRECTION((0.,0.,-1.));\n#132=IFCEXTRUDEDAREASOLID(#124,$,#131,0.3);\n");
  EXPECT_NEAR(first(m, TIfcElementKind::Wall).area.value, 10.7, 1e-6);
  EXPECT_NEAR(first(m, TIfcElementKind::Window).area.value, 1.8, 1e-6);
}

// The 'Axis' runs 4.25 along the reference line into the walls it meets; the body is 3.71 long: 3.71 x 2.5.
TEST(IfcAreas, LengthFromTheBodyNotTheAxis) {
  QByteArray d = wall(3.71, 0.3, 2.5);
  d.replace("#110=IFCPRODUCTDEFINITIONSHAPE($,$,(#111));",
            "#110=IFCPRODUCTDEFINITIONSHAPE($,$,(#105,#111));");
  d += "#102=IFCCARTESIANPOINT((-0.27,0.));\n#103=IFCCARTESIANPOINT((3.98,0.));\n"
       "#104=IFCPOLYLINE((#102,#103));\n#105=IFCSHAPEREPRESENTATION($,'Axis','Curve2D',(#104));\n";
  const TIfcModel m = readData(d);
  EXPECT_NEAR(first(m, TIfcElementKind::Wall).area.value, 3.71 * 2.5, 1e-6);
  EXPECT_NEAR(first(m, TIfcElementKind::Wall).thickness.value, 0.3, 1e-6);
}

// A gable 6 long extruded 5 high, clipped by two roof planes from the eaves (x 0 and 6, z 3) to the ridge
// (x 3, z 5): 6 x 3 + 6 x 2 / 2 = 24. The left plane's normal points at the part cut away (flag false),
// the right one's away from it (flag true).
TEST(IfcAreas, GableClippedByTwoRoofPlanes) {
  const TIfcModel m = readData(
      wall(6, 0.3, 5, "#140") +
      "#140=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#141,#146);\n"
      "#141=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#109,#142);\n"
      "#142=IFCHALFSPACESOLID(#143,.F.);\n#143=IFCPLANE(#144);\n#144=IFCAXIS2PLACEMENT3D(#145,#151,$);\n"
      "#145=IFCCARTESIANPOINT((0.,0.,3.));\n#151=IFCDIRECTION((-2.,0.,3.));\n"
      "#146=IFCHALFSPACESOLID(#147,.T.);\n#147=IFCPLANE(#148);\n#148=IFCAXIS2PLACEMENT3D(#149,#152,$);\n"
      "#149=IFCCARTESIANPOINT((6.,0.,3.));\n#152=IFCDIRECTION((-2.,0.,-3.));\n");
  EXPECT_NEAR(first(m, TIfcElementKind::Wall).area.value, 24, 1e-5);
}

// A wall 5 long, 0.3 thick, drawn 3.5 high and clipped by a sloped half-space through (0, 0, 2.5) and
// (5, 0, 3.5) (its normal points at the part cut away): 2.5 high at one end, 3.5 at the other, 5 x 3 = 15.
TEST(IfcAreas, WallTopClippedByASlopeAlongItsLength) {
  const TIfcModel m = readData(
      wall(5, 0.3, 3.5, "#140") +
      "#140=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#109,#142);\n"
      "#142=IFCHALFSPACESOLID(#143,.F.);\n#143=IFCPLANE(#144);\n#144=IFCAXIS2PLACEMENT3D(#145,#151,$);\n"
      "#145=IFCCARTESIANPOINT((0.,0.,2.5));\n#151=IFCDIRECTION((-1.,0.,5.));\n");
  EXPECT_NEAR(first(m, TIfcElementKind::Wall).area.value, 15, 1e-6);
}

// The knee wall of kneeWall(): 5 long, 0.3 thick, 3 high, under a roof plane z = 1 + y, bounded to x below
// 2.5: there the middle plane (y 0.15) stops at 1.15, beyond it the wall keeps
// its 3: 2.5 x 1.15 + 2.5 x 3 = 10.375.
TEST(IfcAreas, KneeWallClippedAcrossItsThicknessWithinABoundary) {
  const TIfcModel m = readData(kneeWall());
  EXPECT_NEAR(first(m, TIfcElementKind::Wall).area.value, 10.375, 1e-5);
}

// A round opening of diameter 1 through the wall, filled by a window whose overall size is 1 x 1: the
// window is π/4 (not 1), the wall 5 x 2.5 - π/4. The circle is drawn as a polygon within 0.2 %.
TEST(IfcAreas, RoundWindowByItsOpeningsProfile) {
  const TIfcModel m = readData(wall(5, 0.3, 2.5) + opening(2, 1.2, "#125", 1, 1) +
                               "#124=IFCCIRCLEPROFILEDEF(.AREA.,$,$,0.5);\n"
                               "#125=IFCEXTRUDEDAREASOLID(#124,$,#13,0.3);\n");
  const double disc = std::numbers::pi / 4;
  EXPECT_NEAR(first(m, TIfcElementKind::Window).area.value, disc, 0.002 * disc);
  EXPECT_EQ(first(m, TIfcElementKind::Window).area.source, TIfcSource::Geometry);
  EXPECT_NEAR(first(m, TIfcElementKind::Wall).area.value, 12.5 - disc, 0.002 * disc);
}

// A wall drawn as a faceted brep 4 long, 0.2 thick, its top sloping from 2 to 3 high: measured on its side
// faces, 4 x 2.5 = 10.
TEST(IfcAreas, FacetedBrepMeasuredOnItsFaces) {
  QByteArray d =
      "#100=IFCWALL('0W',$,'W',$,$,#101,#110,$);\n#101=IFCLOCALPLACEMENT(#12,#11);\n"
      "#110=IFCPRODUCTDEFINITIONSHAPE($,$,(#111));\n#111=IFCSHAPEREPRESENTATION($,'Body','Brep',(#112));\n"
      "#112=IFCFACETEDBREP(#113);\n#113=IFCCLOSEDSHELL((#171,#172,#173,#174,#175,#176));\n";
  // Corners: 1..4 at the bottom, 5..8 above them (y 0 then 0.2; x 0 then 4).
  const char* corners[] = {"0.,0.,0.", "4.,0.,0.", "4.,0.2,0.", "0.,0.2,0.",
                           "0.,0.,2.", "4.,0.,3.", "4.,0.2,3.", "0.,0.2,2."};
  for (int i = 0; i < 8; ++i)
    d += "#" + QByteArray::number(160 + i) + "=IFCCARTESIANPOINT((" + corners[i] + "));\n";
  const char* loops[] = {"#160,#163,#162,#161", "#164,#165,#166,#167", "#160,#161,#165,#164",
                         "#162,#163,#167,#166", "#161,#162,#166,#165", "#163,#160,#164,#167"};
  for (int i = 0; i < 6; ++i) {
    const QByteArray k = QByteArray::number(i);
    d += "#17" + QByteArray::number(i + 1) + "=IFCFACE((#18" + k + "));\n#18" + k + "=IFCFACEOUTERBOUND(#19" +
         k + ",.T.);\n#19" + k + "=IFCPOLYLOOP((" + loops[i] + "));\n";
  }
  d += "#150=IFCRELCONTAINEDINSPATIALSTRUCTURE('0C',$,$,$,(#100),#7);\n";
  const TIfcModel m = readData(d);
  EXPECT_NEAR(first(m, TIfcElementKind::Wall).area.value, 10, 1e-6);
  EXPECT_NEAR(first(m, TIfcElementKind::Wall).thickness.value, 0.2, 1e-6);
}

// A slab 6 x 4, 0.25 thick, cut off beyond x 5 by a vertical half-space, with an opening 1 x 1 drawn as
// two extrusions up and down from its middle: 5 x 4 - 1 = 19.
TEST(IfcAreas, SlabClippedLessItsOpening) {
  const QByteArray d =
      "#200=IFCSLAB('0L',$,'Slab',$,$,#12,#210,$,.FLOOR.);\n"
      "#201=IFCCARTESIANPOINT((3.,2.));\n#202=IFCAXIS2PLACEMENT2D(#201,#15);\n"
      "#203=IFCRECTANGLEPROFILEDEF(.AREA.,$,#202,6.,4.);\n#204=IFCEXTRUDEDAREASOLID(#203,#11,#13,0.25);\n"
      "#205=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#204,#206);\n#206=IFCHALFSPACESOLID(#207,.F.);\n"
      "#207=IFCPLANE(#208);\n#208=IFCAXIS2PLACEMENT3D(#209,#17,#16);\n#209=IFCCARTESIANPOINT((5.,0.,0.));\n"
      "#210=IFCPRODUCTDEFINITIONSHAPE($,$,(#211));\n#211=IFCSHAPEREPRESENTATION($,'Body','Clipping',(#205));"
      "\n"
      "#220=IFCOPENINGELEMENT('0O',$,$,$,$,#221,#226,$);\n#221=IFCLOCALPLACEMENT(#12,#222);\n"
      "#222=IFCAXIS2PLACEMENT3D(#223,$,$);\n#223=IFCCARTESIANPOINT((2.,2.,0.125));\n"
      "#224=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);\n#225=IFCEXTRUDEDAREASOLID(#224,$,#13,0.2);\n"
      "#230=IFCDIRECTION((0.,0.,-1.));\n#231=IFCEXTRUDEDAREASOLID(#224,$,#230,0.2);\n"
      "#226=IFCPRODUCTDEFINITIONSHAPE($,$,(#227));\n#227=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#225,"
      "#231));\n#228=IFCRELVOIDSELEMENT('0V',$,$,$,#200,#220);\n"
      "#250=IFCRELCONTAINEDINSPATIALSTRUCTURE('0C',$,$,$,(#200),#7);\n";
  const TIfcModel m = readData(d);
  EXPECT_NEAR(first(m, TIfcElementKind::Slab).area.value, 19, 1e-6);
  EXPECT_NEAR(first(m, TIfcElementKind::Slab).thickness.value, 0.25, 1e-6);
}

namespace {

// Quantity sets of one element: each set a list of (name, value) areas.
using TQuantitySets = std::vector<std::vector<std::pair<const char*, double>>>;
QByteArray withQuantities(QByteArray d, int element, const TQuantitySets& sets, int id = 400) {
  for (const auto& set : sets) {
    QByteArray items;
    for (const auto& [name, value] : set) {
      d += "#" + QByteArray::number(id) + "=IFCQUANTITYAREA('" + name + "',$,$," +
           QByteArray::number(value, 'f', 3) + ");\n";
      items += (items.isEmpty() ? "#" : ",#") + QByteArray::number(id++);
    }
    const QByteArray q = QByteArray::number(id++), r = QByteArray::number(id++);
    d += "#" + q + "=IFCELEMENTQUANTITY('0Q" + q + "',$,'BaseQuantities',$,$,(" + items + "));\n";
    d += "#" + r + "=IFCRELDEFINESBYPROPERTIES('0R" + r + "',$,$,$,(#" + QByteArray::number(element) + "),#" +
         q + ");\n";
  }
  return d;
}

// A slab #id, a rectangle dx x dy from (x, 0), 0.2 thick; without a body when dx is 0.
QByteArray rectangleSlab(int id, double x, double dx, double dy) {
  auto n = [](double v) { return QByteArray::number(v, 'f', 6); };
  const QByteArray i = QByteArray::number(id);
  auto ref = [&](int k) { return "#" + QByteArray::number(id + k); };
  if (dx == 0) return "#" + i + "=IFCSLAB('0S" + i + "',$,'Slab " + i + "',$,$,#12,$,$,.FLOOR.);\n";
  return "#" + i + "=IFCSLAB('0S" + i + "',$,'Slab " + i + "',$,$,#12," + ref(4) + ",$,.FLOOR.);\n" + ref(1) +
         "=IFCCARTESIANPOINT((" + n(x + dx / 2) + "," + n(dy / 2) + "));\n" + ref(2) +
         "=IFCAXIS2PLACEMENT2D(" + ref(1) + ",#15);\n" + ref(3) + "=IFCRECTANGLEPROFILEDEF(.AREA.,$," +
         ref(2) + "," + n(dx) + "," + n(dy) + ");\n" + ref(5) + "=IFCEXTRUDEDAREASOLID(" + ref(3) +
         ",#11,#13,0.2);\n" + ref(4) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(6) + "));\n" + ref(6) +
         "=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" + ref(5) + "));\n";
}

// A floor drawn as a container without a body (#300) of two slabs 4 x 5 (#310) and 6 x 5 (#320), each
// stating the whole floor's 50 m² as its own, as the container does.
QByteArray floorInParts() {
  QByteArray d = rectangleSlab(300, 0, 0, 0) + rectangleSlab(310, 0, 4, 5) + rectangleSlab(320, 4, 6, 5);
  d += "#330=IFCRELAGGREGATES('0A',$,$,$,#300,(#310,#320));\n";
  d += "#331=IFCRELCONTAINEDINSPATIALSTRUCTURE('0C',$,$,$,(#300),#7);\n";
  d = withQuantities(d, 300, {{{"NetArea", 50}}}, 400);
  d = withQuantities(d, 310, {{{"NetArea", 50}}}, 410);
  return withQuantities(d, 320, {{{"NetArea", 50}}}, 420);
}

// A file in millimetres that declares no area unit.
QByteArray noAreaUnit(const QByteArray& data) {
  QByteArray f = ifcFile("IFC2X3", kMilli, data);
  f.replace("#4=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);", "#4=IFCSIUNIT(*,.VOLUMEUNIT.,$,.CUBIC_METRE.);");
  return f;
}

const TIfcElement& element(const TIfcModel& m, int entity) {
  for (const TIfcElement& e : m.elements)
    if (e.entity == entity) return e;
  static const TIfcElement none;
  ADD_FAILURE() << "no element #" << entity;
  return none;
}

}  // namespace

// The model's area quantities are checked against the area measured on the body: taken where they agree
// within 3 % (net with net; a gross figure with the gross outline, then less the openings), else the measure
// is taken and the remarks name the element and both figures under the cause seen. The wall of
// wallWithOpenings is 5 x 2.5 = 12.5 gross, less a window opening 1.2 x 1.5 and a door 0.9 x 2.0 in an
// opening without a body: 8.9 net; its window is 1.2 x 1.5 = 1.8. The L-shaped slab of slabWithVoid is 19.
TEST(IfcAreas, ModelQuantitiesTakenWhereTheyAgreeWithTheGeometry) {
  auto metre = [](const QByteArray& d) { return ifcFile("IFC4", kMetre, d); };
  const struct {
    const char* name;
    QByteArray file;
    int entity;
    double area;
    TIfcSource source;
    const char* remark;  // what the remarks say of it; null: nothing
  } cases[] = {
      {"gross alone", metre(withQuantities(wallWithOpenings(1), 100, {{{"GrossSideArea", 12.5}}})), 100, 8.9,
       TIfcSource::Quantity, nullptr},
      {"net within 3 %", metre(withQuantities(wallWithOpenings(1), 100, {{{"NetSideArea", 9.1}}})), 100, 9.1,
       TIfcSource::Quantity, nullptr},
      {"net then gross",
       metre(withQuantities(wallWithOpenings(1), 100, {{{"NetSideArea", 9.1}}, {{"GrossSideArea", 12.5}}})),
       100, 9.1, TIfcSource::Quantity, nullptr},
      {"gross then net",
       metre(withQuantities(wallWithOpenings(1), 100, {{{"GrossSideArea", 12.5}}, {{"NetSideArea", 9.1}}})),
       100, 9.1, TIfcSource::Quantity, nullptr},
      {"both in one set",
       metre(withQuantities(wallWithOpenings(1), 100, {{{"GrossSideArea", 12.5}, {"NetSideArea", 9.1}}})),
       100, 9.1, TIfcSource::Quantity, nullptr},
      {"net 7 % off", metre(withQuantities(wallWithOpenings(1), 100, {{{"NetSideArea", 9.5}}})), 100, 8.9,
       TIfcSource::Geometry,
       "écart de plus de 3 % à la géométrie) : #100 « Wall Été » : modèle 9.50 m², mesuré 8.90 m²"},
      {"gross already net", metre(withQuantities(wallWithOpenings(1), 100, {{{"GrossSideArea", 8.9}}})), 100,
       8.9, TIfcSource::Geometry,
       "surface brute déjà nette des ouvertures) : #100 « Wall Été » : modèle 8.90 m², mesuré 12.50 m²"},
      {"window of width x height", metre(wallWithOpenings(1)), 129, 1.8, TIfcSource::WidthHeight, nullptr},
      {"door of width x height", metre(wallWithOpenings(1)), 142, 1.8, TIfcSource::WidthHeight, nullptr},
      {"window's Area agrees", metre(withQuantities(wallWithOpenings(1), 129, {{{"Area", 1.8}}})), 129, 1.8,
       TIfcSource::Quantity, nullptr},
      {"window's Area not width x height", metre(withQuantities(wallWithOpenings(1), 129, {{{"Area", 2.9}}})),
       129, 1.8, TIfcSource::WidthHeight,
       "autre que largeur × hauteur) : #129 « Window » : modèle 2.90 m², mesuré 1.80 m²"},
      {"mm² under no area unit", noAreaUnit(withQuantities(slabWithVoid(1000), 200, {{{"NetArea", 19e6}}})),
       200, 19, TIfcSource::Geometry,
       "surfaces en mm² sans unité de surface déclarée) : #200 « Slab » : modèle 19000000.00 m², mesuré "
       "19.00 m²"},
      {"mm² under an area unit",
       ifcFile("IFC2X3", kMilli, withQuantities(slabWithVoid(1000), 200, {{{"NetArea", 19e6}}})), 200, 19,
       TIfcSource::Geometry, "écart de plus de 3 % à la géométrie) : #200"},
      {"part repeating its container's area", metre(floorInParts()), 310, 20, TIfcSource::Geometry,
       "chaque partie répète la surface de tout l'ensemble) : #310 « Slab 310 » : modèle 50.00 m², mesuré "
       "20.00 m² ; #320 « Slab 320 » : modèle 50.00 m², mesuré 30.00 m²"},
      {"the other part", metre(floorInParts()), 320, 30, TIfcSource::Geometry,
       "#320 « Slab 320 » : modèle 50.00 m², mesuré 30.00 m²"},
      {"the container: its parts together", metre(floorInParts()), 300, 50, TIfcSource::Quantity, nullptr},
      {"no body: the quantity kept",
       metre(withQuantities(rectangleSlab(300, 0, 0, 0), 300, {{{"NetArea", 7}}})), 300, 7,
       TIfcSource::Quantity,
       "#300 « Slab 300 » : aucune géométrie mesurable : la surface du modèle est gardée (7.00 m²)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TIfcModel m;
    QString error;
    ASSERT_TRUE(ReadIfcModelFromBytes(c.file, QStringLiteral("t.ifc"), m, error)) << error.toStdString();
    const TIfcElement& e = element(m, c.entity);
    EXPECT_NEAR(e.area.value, c.area, 1e-6);
    EXPECT_EQ(e.area.source, c.source);
    const QString remarks = m.remarks.join(u'\n');
    if (c.remark)
      EXPECT_TRUE(remarks.contains(QString::fromUtf8(c.remark))) << remarks.toStdString();
    else
      EXPECT_FALSE(remarks.contains(QStringLiteral("#%1 ").arg(c.entity))) << remarks.toStdString();
  }
}
