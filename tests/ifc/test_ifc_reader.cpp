// The IFC reader on small written files: areas from geometry computed by hand, units, properties, string
// encodings, and the files it refuses.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <numbers>

#include "IfcTestFiles.h"
#include "TestPaths.h"
#include "uIfcModel.h"
#include "uStepReader.h"

using namespace ifctest;

namespace {

bool read(const QByteArray& bytes, TIfcModel& model, QString& error) {
  return ReadIfcModelFromBytes(bytes, QStringLiteral("t.ifc"), model, error);
}

const TIfcElement& element(const TIfcModel& m, TIfcElementKind kind) {
  for (const TIfcElement& e : m.elements)
    if (e.kind == kind) return e;
  static const TIfcElement none;
  ADD_FAILURE() << "no element of kind " << int(kind);
  return none;
}

}  // namespace

struct TUnitCase {
  const char* name;
  const char* unit;
  double perMetre;
  const char* symbol;
};

class IfcAreasInUnit : public testing::TestWithParam<TUnitCase> {};

// Hand figures: wall 5 x 2.5 = 12.5 less the window 1.2 x 1.5 = 1.8 and the door 0.9 x 2.0 = 1.8 → 8.9;
// slab 6 x 4 − 2 x 2 − 1 x 1 = 19.
TEST_P(IfcAreasInUnit, WallLessOpeningsAndSlabLessVoidFromGeometry) {
  const TUnitCase& c = GetParam();
  TIfcModel m;
  QString error;
  ASSERT_TRUE(
      read(ifcFile("IFC2X3", c.unit, wallWithOpenings(c.perMetre) + slabWithVoid(c.perMetre)), m, error))
      << error.toStdString();
  EXPECT_EQ(m.lengthUnit, QLatin1String(c.symbol));
  const TIfcElement& wall = element(m, TIfcElementKind::Wall);
  EXPECT_EQ(wall.area.source, TIfcSource::Geometry);
  EXPECT_NEAR(wall.area.value, 8.9, 1e-6);
  EXPECT_NEAR(wall.thickness.value, 0.3, 1e-6);
  const TIfcElement& window = element(m, TIfcElementKind::Window);
  EXPECT_NEAR(window.width.value, 1.2, 1e-6);
  EXPECT_NEAR(window.height.value, 1.5, 1e-6);
  EXPECT_EQ(window.host, 0);
  EXPECT_EQ(window.containedStorey, 1);
  const TIfcElement& slab = element(m, TIfcElementKind::Slab);
  EXPECT_EQ(slab.area.source, TIfcSource::Geometry);
  EXPECT_NEAR(slab.area.value, 19, 1e-6);
  EXPECT_NEAR(slab.thickness.value, 0.25, 1e-6);
  EXPECT_EQ(slab.slabType, TIfcSlabType::BaseSlab);
  ASSERT_EQ(m.storeys.size(), 2u);
  EXPECT_NEAR(m.storeys[1].elevation, 3000 / c.perMetre, 1e-9);
  EXPECT_EQ(slab.storey, 0);
  EXPECT_EQ(wall.containedStorey, 1);
  // Filed under the storey at 3.0, the wall's body stands from 0 to 2.5 and the window's in it: both stand on
  // the storey at 0.
  EXPECT_EQ(wall.storey, 0);
  EXPECT_EQ(window.storey, 0);
}

INSTANTIATE_TEST_SUITE_P(Units, IfcAreasInUnit,
                         testing::Values(TUnitCase{"metre", kMetre, 1, "m"},
                                         TUnitCase{"millimetre", kMilli, 1000, "mm"},
                                         TUnitCase{"foot", kFoot, 1 / 0.3048, "ft"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The wall of wallWithOpenings (5 x 2.5, its window's opening 1.2 x 1.5 filled by a fills relation, its
// door's bodiless opening 0.9 x 2.0 filled too) with a third opening 1.0 x 1.2 at x 3.0..4.0, z 0.4..1.6 that
// nothing fills; windows no fills relation places: one without body whose placement (its lower corner at
// x 3.0, z 0.4) and size 1.0 x 1.2 set it in that opening, one whose body (x 1.9..2.7, z 0.7..1.7) stands in
// the wall away from its openings, one 20 m away, and one whose centre lies in two crossing walls (which of
// the two is not known: none). Hand figures: the wall 12.5 - 1.8 - 1.8 - 1.2 = 7.7.
TEST(IfcReader, WindowsWithoutFillsRelationTakeTheWallTheyStandIn) {
  QByteArray d = wallWithOpenings(1);
  d += "#160=IFCOPENINGELEMENT('0Q',$,$,$,$,#161,#165,$);\n#161=IFCLOCALPLACEMENT(#101,#162);\n";
  d += "#162=IFCAXIS2PLACEMENT3D(#163,#16,#17);\n#163=IFCCARTESIANPOINT((3.5,-0.15,1.));\n";
  d += "#164=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.2);\n#166=IFCEXTRUDEDAREASOLID(#164,$,#13,0.3);\n";
  d += "#165=IFCPRODUCTDEFINITIONSHAPE($,$,(#167));\n";
  d += "#167=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#166));\n";
  d += "#168=IFCRELVOIDSELEMENT('0R',$,$,$,#100,#160);\n";
  d += "#170=IFCWINDOW('0U',$,'Standing',$,$,#171,$,$,1.2,1.);\n#171=IFCLOCALPLACEMENT(#101,#172);\n";
  d += "#172=IFCAXIS2PLACEMENT3D(#173,$,$);\n#173=IFCCARTESIANPOINT((3.,0.,0.4));\n";
  d += "#180=IFCWINDOW('0Y',$,'In wall',$,$,#181,#186,$,1.,0.8);\n#181=IFCLOCALPLACEMENT(#101,#182);\n";
  d += "#182=IFCAXIS2PLACEMENT3D(#183,$,$);\n#183=IFCCARTESIANPOINT((2.3,-0.05,0.7));\n";
  d += "#184=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.8,0.1);\n#185=IFCEXTRUDEDAREASOLID(#184,$,#13,1.);\n";
  d += "#186=IFCPRODUCTDEFINITIONSHAPE($,$,(#187));\n";
  d += "#187=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#185));\n";
  d += "#190=IFCWINDOW('0Z',$,'Far',$,$,#191,$,$,1.,1.);\n#191=IFCLOCALPLACEMENT(#12,#192);\n";
  d += "#192=IFCAXIS2PLACEMENT3D(#193,$,$);\n#193=IFCCARTESIANPOINT((20.,20.,1.));\n";
  // Two more walls crossing at x 12, y 0 and a window without body whose centre lies in both.
  d += "#300=IFCWALLSTANDARDCASE('0a',$,'Wall C',$,$,#301,#110,$);\n#301=IFCLOCALPLACEMENT(#12,#302);\n";
  d += "#302=IFCAXIS2PLACEMENT3D(#303,$,$);\n#303=IFCCARTESIANPOINT((10.,0.,0.));\n";
  d += "#310=IFCWALLSTANDARDCASE('0b',$,'Wall D',$,$,#311,#110,$);\n#311=IFCLOCALPLACEMENT(#12,#312);\n";
  d += "#312=IFCAXIS2PLACEMENT3D(#313,#13,#16);\n#313=IFCCARTESIANPOINT((12.,-2.5,0.));\n";
  d += "#320=IFCWINDOW('0c',$,'Between',$,$,#321,$,$,1.,1.);\n#321=IFCLOCALPLACEMENT(#12,#322);\n";
  d += "#322=IFCAXIS2PLACEMENT3D(#323,$,$);\n#323=IFCCARTESIANPOINT((11.5,0.,0.5));\n";
  TIfcModel m;
  QString error;
  ASSERT_TRUE(read(ifcFile("IFC2X3", kMetre, d), m, error)) << error.toStdString();
  const TIfcElement& wall = element(m, TIfcElementKind::Wall);
  EXPECT_NEAR(wall.area.value, 7.7, 1e-6);
  const int wallIndex = int(&wall - m.elements.data());
  const struct {
    const char* name;
    bool hosted;
    double area;  // by hand: its overall width x height
  } cases[] = {{"Window", true, 1.8},  {"Door", true, 1.8}, {"Standing", true, 1.2},
               {"In wall", true, 0.8}, {"Far", false, 1.0}, {"Between", false, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto e = std::find_if(m.elements.begin(), m.elements.end(),
                                [&](const TIfcElement& x) { return x.name == QLatin1String(c.name); });
    ASSERT_NE(e, m.elements.end());
    EXPECT_EQ(e->host, c.hosted ? wallIndex : -1);
    EXPECT_EQ(e->storey, c.hosted ? wall.storey : -1);
    EXPECT_NEAR(e->area.value, c.area, 1e-6);
  }
}

TEST(IfcReader, NamesTypesPropertiesAndQuantitiesOfTheModel) {
  QByteArray d = wallWithOpenings(1);
  d += "#300=IFCWALLTYPE('0Y',$,'Exterior 300',$,$,(#303),$,$,$,.STANDARD.);\n";
  d += "#301=IFCRELDEFINESBYTYPE('0Z',$,$,$,(#100),#300);\n";
  // IsExternal on the type only, a quantity set on the window.
  d += "#302=IFCPROPERTYSINGLEVALUE('IsExternal',$,IFCBOOLEAN(.T.),$);\n";
  d += "#303=IFCPROPERTYSET('0Q',$,'Pset_WallCommon',$,(#302));\n";
  d += "#304=IFCQUANTITYAREA('Area',$,$,1.79);\n#305=IFCELEMENTQUANTITY('0R',$,'BaseQuantities',$,$,(#304));"
       "\n";
  d += "#306=IFCRELDEFINESBYPROPERTIES('0U',$,$,$,(#129),#305);\n";
  d += "#307=IFCPROPERTYSINGLEVALUE('IsExternal',$,IFCBOOLEAN(.F.),$);\n";
  d += "#308=IFCPROPERTYSET('0K',$,'Pset_DoorCommon',$,(#307));\n#309=IFCRELDEFINESBYPROPERTIES('0J',$,$,$,(#"
       "142),#308);\n";
  TIfcModel m;
  QString error;
  ASSERT_TRUE(read(ifcFile("IFC2X3", kMetre, d), m, error)) << error.toStdString();
  EXPECT_EQ(m.projectName, QStringLiteral("Long project name"));
  EXPECT_EQ(m.buildingName, QStringLiteral("House"));
  const TIfcElement& wall = element(m, TIfcElementKind::Wall);
  EXPECT_EQ(wall.name, QStringLiteral("Wall \u00C9t\u00E9"));  // \X2\00C9\X0\ and \S\i
  EXPECT_EQ(wall.typeName, QStringLiteral("Exterior 300"));
  EXPECT_EQ(wall.isExternal, std::optional<bool>(true));
  EXPECT_EQ(element(m, TIfcElementKind::Door).isExternal, std::optional<bool>(false));
  EXPECT_FALSE(element(m, TIfcElementKind::Window).isExternal.has_value());
  EXPECT_EQ(element(m, TIfcElementKind::Window).area.source, TIfcSource::Quantity);
  EXPECT_DOUBLE_EQ(element(m, TIfcElementKind::Window).area.value, 1.79);
}

// Base quantities of the model within 3 % of its geometry (wall 8.9 m², slab 19 m² measured) are taken: the
// net figure over the gross one whatever their order, the wall's Width as its thickness; a space's net floor
// area likewise.
TEST(IfcReader, BaseQuantitiesOfWallsSlabsAndSpaces) {
  QByteArray d = wallWithOpenings(1) + slabWithVoid(1);
  d += "#400=IFCQUANTITYAREA('GrossSideArea',$,$,12.5);\n#401=IFCQUANTITYAREA('NetSideArea',$,$,8.75);\n";
  d += "#402=IFCQUANTITYLENGTH('Width',$,$,0.32);\n";
  d += "#403=IFCELEMENTQUANTITY('0A',$,'Qto_WallBaseQuantities',$,$,(#400,#401,#402));\n";
  d += "#404=IFCRELDEFINESBYPROPERTIES('0B',$,$,$,(#100),#403);\n";
  d += "#410=IFCQUANTITYAREA('GrossArea',$,$,24.);\n#411=IFCQUANTITYAREA('NetArea',$,$,18.5);\n";
  d += "#412=IFCELEMENTQUANTITY('0E',$,'Qto_SlabBaseQuantities',$,$,(#410,#411));\n";
  d += "#413=IFCRELDEFINESBYPROPERTIES('0H',$,$,$,(#200),#412);\n";
  d += "#420=IFCSPACE('0I',$,'R1',$,$,$,$,'Living',.ELEMENT.,.INTERNAL.,$);\n";
  d += "#421=IFCRELAGGREGATES('0J',$,$,$,#7,(#420));\n";
  d += "#422=IFCQUANTITYAREA('GrossFloorArea',$,$,45.);\n#423=IFCQUANTITYAREA('NetFloorArea',$,$,41.75);\n";
  d += "#424=IFCELEMENTQUANTITY('0M',$,'Qto_SpaceBaseQuantities',$,$,(#422,#423));\n";
  d += "#425=IFCRELDEFINESBYPROPERTIES('0N',$,$,$,(#420),#424);\n";
  TIfcModel m;
  QString error;
  ASSERT_TRUE(read(ifcFile("IFC2X3", kMetre, d), m, error)) << error.toStdString();
  const TIfcElement& wall = element(m, TIfcElementKind::Wall);
  EXPECT_EQ(wall.area.source, TIfcSource::Quantity);
  EXPECT_DOUBLE_EQ(wall.area.value, 8.75);
  EXPECT_EQ(wall.thickness.source, TIfcSource::Quantity);
  EXPECT_DOUBLE_EQ(wall.thickness.value, 0.32);
  const TIfcElement& slab = element(m, TIfcElementKind::Slab);
  EXPECT_EQ(slab.area.source, TIfcSource::Quantity);
  EXPECT_DOUBLE_EQ(slab.area.value, 18.5);
  ASSERT_EQ(m.spaces.size(), 1u);
  EXPECT_EQ(m.spaces[0].netFloorArea.source, TIfcSource::Quantity);
  EXPECT_DOUBLE_EQ(m.spaces[0].netFloorArea.value, 41.75);
}

// A slab's stated Width that its body cannot hold is no thickness: an exporter writes the slab's width in
// plan (19.79 m) of a slab whose body is 0.25 m thick (slabWithVoid's extrusion), and the slab takes the
// thickness measured across its faces; a wall's Width near its body's (0.32 m for 0.3 m) stands.
TEST(IfcReader, StatedWidthBeyondTheBodyIsNoThickness) {
  QByteArray d = wallWithOpenings(1) + slabWithVoid(1);
  d += "#402=IFCQUANTITYLENGTH('Width',$,$,0.32);\n";
  d += "#403=IFCELEMENTQUANTITY('0A',$,'Qto_WallBaseQuantities',$,$,(#402));\n";
  d += "#404=IFCRELDEFINESBYPROPERTIES('0B',$,$,$,(#100),#403);\n";
  d += "#410=IFCQUANTITYLENGTH('Width',$,$,19.79);\n";
  d += "#412=IFCELEMENTQUANTITY('0E',$,'Qto_SlabBaseQuantities',$,$,(#410));\n";
  d += "#413=IFCRELDEFINESBYPROPERTIES('0H',$,$,$,(#200),#412);\n";
  TIfcModel m;
  QString error;
  ASSERT_TRUE(read(ifcFile("IFC2X3", kMetre, d), m, error)) << error.toStdString();
  const TIfcElement& slab = element(m, TIfcElementKind::Slab);
  EXPECT_EQ(slab.thickness.source, TIfcSource::Geometry);
  EXPECT_NEAR(slab.thickness.value, 0.25, 1e-9);
  const TIfcElement& wall = element(m, TIfcElementKind::Wall);
  EXPECT_EQ(wall.thickness.source, TIfcSource::Quantity);
  EXPECT_DOUBLE_EQ(wall.thickness.value, 0.32);
}

TEST(IfcReader, SlabOutlineOfLinesAndAnArc) {
  // A 2 x 2 square closed by a half circle of radius 1 drawn clockwise from 180° to 0° (radians in the file):
  // 4 + π/2, the arc followed within 0.2 %.
  const QByteArray d =
      "#500=IFCSLAB('0S',$,'Apse',$,$,#12,#501,$,.FLOOR.);\n"
      "#501=IFCPRODUCTDEFINITIONSHAPE($,$,(#502));\n#502=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#503))"
      ";\n"
      "#503=IFCEXTRUDEDAREASOLID(#504,#11,#13,0.2);\n#504=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#505);\n"
      "#505=IFCCOMPOSITECURVE((#506,#507),.F.);\n"
      "#506=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#510);\n#507=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,"
      "#515);\n"
      "#511=IFCCARTESIANPOINT((1.,0.));\n#512=IFCCARTESIANPOINT((1.,-2.));\n#513=IFCCARTESIANPOINT((-1.,-2.))"
      ";\n"
      "#514=IFCCARTESIANPOINT((-1.,0.));\n#510=IFCPOLYLINE((#511,#512,#513,#514));\n"
      "#516=IFCAXIS2PLACEMENT2D(#14,$);\n#517=IFCCIRCLE(#516,1.);\n"
      "#515=IFCTRIMMEDCURVE(#517,(IFCPARAMETERVALUE(3.14159265358979)),(IFCPARAMETERVALUE(0.)),.F.,."
      "PARAMETER.);\n";
  TIfcModel m;
  QString error;
  ASSERT_TRUE(read(ifcFile("IFC2X3", kMetre, d), m, error)) << error.toStdString();
  const TIfcElement& slab = element(m, TIfcElementKind::Slab);
  EXPECT_NEAR(slab.area.value, 4 + std::numbers::pi / 2, 0.002 * (4 + std::numbers::pi / 2));
  EXPECT_NEAR(slab.thickness.value, 0.2, 1e-9);
}

TEST(IfcReader, StringEncodings) {
  const struct {
    const char* raw;
    QString decoded;
  } cases[] = {
      {"it''s", QStringLiteral("it's")},
      {"\\X\\E9t\\X\\E9", QStringLiteral("\u00E9t\u00E9")},
      {"M\\X2\\00FC\\X0\\ller", QStringLiteral("M\u00FCller")},
      {"\\X2\\03B103B2\\X0\\", QStringLiteral("\u03B1\u03B2")},
      {"\\X4\\0001F600\\X0\\", QString::fromUcs4(U"\U0001F600")},
      {"B\\S\\|ro", QStringLiteral("B\u00FCro")},
      {"a\\\\b", QStringLiteral("a\\b")},
  };
  for (const auto& c : cases) {
    QString out;
    EXPECT_TRUE(TStepFile::decodeString(c.raw, out)) << c.raw;
    EXPECT_EQ(out, c.decoded) << c.raw;
  }
  QString out;
  EXPECT_FALSE(TStepFile::decodeString("\\X2\\00G1\\X0\\", out));
}

TEST(IfcReader, ReadsTheSyntaxAuthoringToolsWrite) {
  // Comments, an entity over several lines, nested lists, typed values, enumerations, $ and *.
  QByteArray d =
      "/* a comment; with ( and ' */\n#400=IFCMATERIAL('Brick');\n"
      "#401=IFCMATERIALLAYER(#400,\n  0.2, .T.);\n#402=IFCMATERIALLAYER($,0.05,$);\n"
      "#403=IFCMATERIALLAYERSET((#401,#402),'Set "
      "(a)');\n#404=IFCMATERIALLAYERSETUSAGE(#403,.AXIS2.,.POSITIVE.,0.);\n";
  d += "#405=IFCWALL('0A',*,'W',$,$,$,$,$);\n#406=IFCRELASSOCIATESMATERIAL('0M',$,$,$,(#405),#404);\n";
  d += "#407=IFCPROPERTYLISTVALUE('L',$,((1,2),(IFCLABEL('x'),3.E-2)),$);\n";
  TIfcModel m;
  QString error;
  // IFC4X3 files keep the IFC4 entities read here: they read as IFC4.
  ASSERT_TRUE(read(ifcFile("IFC4X3_ADD2", kMetre, d), m, error)) << error.toStdString();
  EXPECT_EQ(m.schema, TIfcSchema::Ifc4);
  ASSERT_EQ(m.layerSets.size(), 1u);
  const TIfcLayerSet& set = m.layerSets[0];
  EXPECT_EQ(set.name, QStringLiteral("Set (a)"));
  ASSERT_EQ(set.layers.size(), 2u);
  EXPECT_TRUE(set.layers[0].isAirLayer);  // ventilated
  EXPECT_EQ(m.materials[std::size_t(set.layers[0].material)].name, QStringLiteral("Brick"));
  EXPECT_EQ(set.layers[1].material, -1);
  EXPECT_EQ(element(m, TIfcElementKind::Wall).layerSet, 0);
}

// A layer is of air where its material's name has a word of air in English, German, French, Spanish or
// Italian, a word standing alone (not inside "repair" or "chair") in any case.
TEST(IfcReader, TellsALayerOfAirByItsMaterialsName) {
  const struct {
    const char* name;  // as written in the file
    bool air;
  } cases[] = {
      {"Air Space", true},
      {"Misc. Air Layers - Air Space", true},
      {"AIRSPACE 40", true},
      {"Luftschicht ruhend", true},
      {"lame d''air", true},
      {"Lame d air 20 mm", true},
      {"C\\X2\\00E1\\X0\\mara de aire", true},
      {"Intercapedine d''aria", true},
      {"Repair mortar", false},
      {"Chair rail", false},
      {"Fairfaced brick", false},
      {"Aerated concrete", false},
  };
  QByteArray d;
  QByteArray layers;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const QByteArray material = "#" + QByteArray::number(500 + int(i));
    const QByteArray layer = "#" + QByteArray::number(600 + int(i));
    d += material + "=IFCMATERIAL('" + cases[i].name + "');\n";
    d += layer + "=IFCMATERIALLAYER(" + material + ",0.02,$);\n";
    layers += (i ? "," : "") + layer;
  }
  d += "#700=IFCMATERIALLAYERSET((" + layers + "),'Set');\n";
  d += "#701=IFCWALL('0A',*,'W',$,$,$,$,$);\n#702=IFCRELASSOCIATESMATERIAL('0M',$,$,$,(#701),#700);\n";
  TIfcModel m;
  QString error;
  ASSERT_TRUE(read(ifcFile("IFC4", kMetre, d), m, error)) << error.toStdString();
  ASSERT_EQ(m.layerSets.size(), 1u);
  const TIfcLayerSet& set = m.layerSets[0];
  ASSERT_EQ(set.layers.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(set.layers[i].isAirLayer, cases[i].air) << cases[i].name;
}

// A layer set against the body of the wall that uses it (5 x 0.3 x 2.5 m, in a file of metres): layers
// whose sum is a thousandth of the body's 0.3 m (millimetres written as metres) or a thousand times it
// (millimetres in a file of metres) take the body's scale, each layer in proportion, and the remarks say
// so; a set as thick as the body, or thinner without a unit's factor (a set that leaves a layer out), is
// kept as written.
TEST(IfcReader, LayerSetWrittenInAnotherUnitTakesItsBodysScale) {
  struct Case {
    const char *first, *second;      // the layers' thicknesses as written
    double firstTaken, secondTaken;  // m
    bool remarked;
  };
  const Case cases[] = {
      {"0.0002", "0.0001", 0.2, 0.1, true},
      {"200.", "100.", 0.2, 0.1, true},
      {"0.2", "0.1", 0.2, 0.1, false},
      {"0.1", "0.1", 0.1, 0.1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " + " + c.second);
    QByteArray d = wall(5, 0.3, 2.5);
    d += "#400=IFCMATERIAL('Brick');\n#401=IFCMATERIAL('Plaster');\n";
    d += QByteArray("#402=IFCMATERIALLAYER(#400,") + c.first + ",$);\n";
    d += QByteArray("#403=IFCMATERIALLAYER(#401,") + c.second + ",$);\n";
    d += "#404=IFCMATERIALLAYERSET((#402,#403),'Wall set');\n";
    d += "#405=IFCMATERIALLAYERSETUSAGE(#404,.AXIS2.,.POSITIVE.,0.);\n";
    d += "#406=IFCRELASSOCIATESMATERIAL('0M',$,$,$,(#100),#405);\n";
    TIfcModel m;
    QString error;
    ASSERT_TRUE(read(ifcFile("IFC2X3", kMetre, d), m, error)) << error.toStdString();
    ASSERT_EQ(m.layerSets.size(), 1u);
    ASSERT_EQ(m.layerSets[0].layers.size(), 2u);
    EXPECT_NEAR(m.layerSets[0].layers[0].thickness, c.firstTaken, 1e-9);
    EXPECT_NEAR(m.layerSets[0].layers[1].thickness, c.secondTaken, 1e-9);
    EXPECT_EQ(m.remarks.filter(QStringLiteral("Wall set")).size(), c.remarked ? 1 : 0)
        << m.remarks.join(u'\n').toStdString();
  }
}

TEST(IfcReader, ReadsTheIfcFileOfAnIfczip) {
  const QByteArray ifc = ifcFile("IFC2X3", kMetre, slabWithVoid(1));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("m.ifczip"));
  int err = 0;
  zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE, &err);
  ASSERT_NE(z, nullptr);
  zip_source_t* readme = zip_source_buffer(z, "notes", 5, 0);
  zip_file_add(z, "readme.txt", readme, 0);
  zip_source_t* s = zip_source_buffer(z, ifc.constData(), zip_uint64_t(ifc.size()), 0);
  zip_file_add(z, "model/m.IFC", s, 0);
  ASSERT_EQ(zip_close(z), 0);
  TIfcModel m;
  QString error;
  ASSERT_TRUE(ReadIfcModel(path, m, error)) << error.toStdString();
  EXPECT_NEAR(element(m, TIfcElementKind::Slab).area.value, 19, 1e-6);
}

// An .ifczip of two models: both are listed in the archive's order, the first is read unless another is
// named, and a name the archive does not hold is refused with a message naming it.
TEST(IfcReader, ReadsTheModelOfAnIfczipThatIsAskedFor) {
  const QByteArray one = ifcFile("IFC2X3", kMetre, slabWithVoid(1));
  const QByteArray two = ifcFile("IFC2X3", kMetre, slabWithVoid(2));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("two.ifczip"));
  int err = 0;
  zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE, &err);
  ASSERT_NE(z, nullptr);
  zip_file_add(z, "readme.txt", zip_source_buffer(z, "notes", 5, 0), 0);
  zip_file_add(z, "a.ifc", zip_source_buffer(z, one.constData(), zip_uint64_t(one.size()), 0), 0);
  zip_file_add(z, "b/b.IFC", zip_source_buffer(z, two.constData(), zip_uint64_t(two.size()), 0), 0);
  ASSERT_EQ(zip_close(z), 0);
  EXPECT_EQ(IfcZipModels(path), (QStringList{"a.ifc", "b/b.IFC"}));
  EXPECT_TRUE(IfcZipModels(dir.filePath(QStringLiteral("none.ifczip"))).isEmpty());

  TIfcModel first, second, none;
  QString error;
  ASSERT_TRUE(ReadIfcModel(path, first, error)) << error.toStdString();
  ASSERT_TRUE(ReadIfcModelMember(path, QStringLiteral("b/b.IFC"), second, error)) << error.toStdString();
  EXPECT_NEAR(element(first, TIfcElementKind::Slab).area.value, 19, 1e-6);
  EXPECT_NE(element(second, TIfcElementKind::Slab).area.value,
            element(first, TIfcElementKind::Slab).area.value);
  EXPECT_FALSE(ReadIfcModelMember(path, QStringLiteral("c.ifc"), none, error));
  EXPECT_TRUE(error.contains(QStringLiteral("c.ifc"))) << error.toStdString();
  EXPECT_TRUE(none.elements.empty());
}

struct TBadCase {
  const char* name;
  QByteArray bytes;
  const char* mustName;  // the message names this (a schema, an entity number, a line)
};

class IfcBadFile : public testing::TestWithParam<TBadCase> {};

TEST_P(IfcBadFile, IsRefusedWithAMessageNamingWhereAndAnEmptyModel) {
  const TBadCase& c = GetParam();
  TIfcModel m;
  m.projectName = QStringLiteral("left over");
  QString error;
  EXPECT_FALSE(read(c.bytes, m, error));
  EXPECT_TRUE(error.contains(QLatin1String(c.mustName))) << error.toStdString();
  EXPECT_TRUE(m.elements.empty());
  EXPECT_TRUE(m.projectName.isEmpty());
}

namespace {
QByteArray cut(const QByteArray& f, const char* at) {
  return f.left(f.indexOf(at) + 12);
}
const QByteArray kGood = ifcFile("IFC2X3", kMetre, slabWithVoid(1));
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Files, IfcBadFile,
    testing::Values(
        TBadCase{"not_step", "PK-not a model at all", "STEP"}, TBadCase{"text", "hello;\nworld", "STEP"},
        TBadCase{"schema_ifc2x2", ifcFile("IFC2X2_FINAL", kMetre, ""), "IFC2X2_FINAL"},
        TBadCase{"schema_cis2", ifcFile("STRUCTURAL_FRAME_SCHEMA", kMetre, ""), "STRUCTURAL_FRAME_SCHEMA"},
        TBadCase{"cut_in_an_entity", cut(kGood, "#207="), "#207"},
        TBadCase{"cut_after_an_entity", kGood.left(kGood.indexOf("#208=")), "#215"},
        TBadCase{"unreadable_entity",
                 ifcFile("IFC2X3", kMetre,
                         slabWithVoid(1).replace("#209=IFCEXTRUDEDAREASOLID(#208,",
                                                 "#209=IFCEXTRUDEDAREASOLID(#208 @,")),
                 "#209"},
        TBadCase{"unreadable_layer",
                 ifcFile("IFC2X3", kMetre,
                         "#400=IFCMATERIAL('M');\n#401=IFCMATERIALLAYER(#400,'thick',$);\n#402="
                         "IFCMATERIALLAYERSET((#401),$);\n#403=IFCSLAB('0',$,$,$,$,$,$,$,$);\n#404="
                         "IFCRELASSOCIATESMATERIAL('1',$,$,$,(#403),#402);\n"),
                 "#401"},
        TBadCase{"dangling_reference",
                 ifcFile("IFC2X3", kMetre, slabWithVoid(1).replace("(#208,#11,#13", "(#9999,#11,#13")),
                 "#9999"},
        TBadCase{"placement_cycle",
                 ifcFile("IFC2X3", kMetre,
                         slabWithVoid(1).replace("IFCSLAB('0L',$,'Slab',$,$,#12",
                                                 "IFCSLAB('0L',$,'Slab',$,$,#218") +
                             "#218=IFCLOCALPLACEMENT(#219,#11);\n#219=IFCLOCALPLACEMENT(#218,#11);\n"),
                 "#218"},
        TBadCase{"deep_lists",
                 ifcFile("IFC2X3", kMetre,
                         "#400=IFCBUILDINGSTOREY(" + QByteArray(200, '(') + QByteArray(200, ')') + ");\n"),
                 "#400"}),
    [](const auto& info) { return std::string(info.param.name); });
