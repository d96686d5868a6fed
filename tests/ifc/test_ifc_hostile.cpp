// The IFC reader on hostile files: each is read or refused at once, with figures that are a building's, and a
// message or remark that names the fault and where it is. The cost of the big ones is measured by
// bench/ifc-import.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <zip.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <optional>

#include "IfcAdvancedFiles.h"
#include "IfcHostileFiles.h"
#include "IfcHostileGeometryFiles.h"
#include "IfcHostileModelFiles.h"
#include "uDicoText.h"
#include "uIfcGeometry.h"
#include "uIfcModel.h"
#include "uIfcOutline.h"
#include "uStepReader.h"

using namespace ifctest;

namespace {

// A .ifczip of one member m.ifc holding content, stored, whose announced size is then overwritten with
// announced (both in its local header and in the central directory), as a crafted archive would announce.
QByteArray zipAnnouncing(const QByteArray& content, quint32 announced) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("m.ifczip"));
  int err = 0;
  zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE, &err);
  zip_source_t* s = zip_source_buffer(z, content.constData(), zip_uint64_t(content.size()), 0);
  const zip_int64_t index = zip_file_add(z, "m.ifc", s, 0);
  zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
  zip_close(z);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = f.readAll();
  if (announced == 0) return bytes;
  auto put = [&](qsizetype at) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = char((announced >> (8 * k)) & 0xFF);
  };
  constexpr qsizetype kLocalSizeAt = 22, kCentralSizeAt = 24;
  put(kLocalSizeAt);
  put(bytes.indexOf("PK\x01\x02") + kCentralSizeAt);
  return bytes;
}

const TIfcElement* slab(const TIfcModel& m) {
  for (const TIfcElement& e : m.elements)
    if (e.kind == TIfcElementKind::Slab) return &e;
  return nullptr;
}

bool remarksName(const TIfcModel& m, const QString& what) {
  return std::any_of(m.remarks.begin(), m.remarks.end(), [&](const QString& r) { return r.contains(what); });
}

}  // namespace

struct THostileRefused {
  const char* name;
  QByteArray bytes;
  const char* fileName;
  QString mustSay;  // the message holds this (an entity, a limit, the fault in the program's words)
};

class IfcHostileRefused : public testing::TestWithParam<THostileRefused> {};

TEST_P(IfcHostileRefused, IsRefusedWithAMessageNamingTheFault) {
  const THostileRefused& c = GetParam();
  TIfcModel m;
  QString error;
  EXPECT_FALSE(ReadIfcModelFromBytes(c.bytes, QString::fromLatin1(c.fileName), m, error));
  EXPECT_TRUE(error.contains(c.mustSay))
      << error.toStdString() << "\nshould say: " << c.mustSay.toStdString();
  EXPECT_TRUE(m.elements.empty());
}

namespace {
const QByteArray kSquareSlab = slabOf(squareProfile("4."));
const QByteArray kGoodFile = ifcFile("IFC2X3", kMetre, kSquareSlab);
constexpr quint32 kThreeGigabytes = 3u * 1024 * 1024 * 1024;
QByteArray nestedZip() {
  return zipAnnouncing(zipAnnouncing(kGoodFile, 0), 0);
}
// A slab whose body is a faceted brep of one triangle: its shell #230 names faces, its face #231 bounds, its
// loop #233 points (the triangle's are #201 to #203).
QByteArray brepSlab(const char* faces, const char* bounds, const char* points) {
  return ifcFile(
      "IFC2X3", kMetre,
      slabOfFaceSet(QByteArray("#209=IFCFACETEDBREP(#230);\n#230=IFCCLOSEDSHELL((") + faces +
                    "));\n#231=IFCFACE((" + bounds +
                    "));\n#232=IFCFACEOUTERBOUND(#233,.T.);\n#233=IFCPOLYLOOP((" + points +
                    "));\n#201=IFCCARTESIANPOINT((0.,0.,0.));\n#202=IFCCARTESIANPOINT((1.,0.,0.));\n"
                    "#203=IFCCARTESIANPOINT((1.,1.,0.));\n"));
}
QString missing(const char* entity, int id) {
  return translated("IfcMissingEntity", "L'entité %1 renvoie à l'entité #%2, absente du fichier.")
      .arg(QString::fromLatin1(entity))
      .arg(id);
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Files, IfcHostileRefused,
    testing::Values(
        THostileRefused{"empty", "", "t.ifc", translated("IfcEmptyFile", "Le fichier est vide.")},
        THostileRefused{"blank", " \n\r\n", "t.ifc", translated("IfcEmptyFile", "Le fichier est vide.")},
        THostileRefused{"ifczip_not_a_zip", kGoodFile, "t.ifczip",
                        translated("IfcNotZip", "Ce fichier .ifczip n'est pas une archive zip.")},
        // Refused from the size the archive announces: nothing of the 3 GB is inflated.
        THostileRefused{"ifczip_announcing_3_GB", zipAnnouncing(kGoodFile, kThreeGigabytes), "t.ifczip",
                        QStringLiteral("3072")},
        THostileRefused{
            "ifczip_in_ifczip", nestedZip(), "t.ifczip",
            translated("IfcZipInZip", "le fichier .ifc de l'archive .ifczip est lui-même une archive.")},
        THostileRefused{
            "unbalanced_parenthesis",
            QByteArray(kGoodFile).replace("#201=IFCCARTESIANPOINT((0.,0.));",
                                          "#201=IFCCARTESIANPOINT((0.,0.);"),
            "t.ifc",
            translated("IfcUnbalanced", "les parenthèses de l'entité #%1 ne se ferment pas.").arg(201)},
        // 10^18 m: areas of 10^37 m².
        THostileRefused{"exa_metre",
                        ifcFile("IFC2X3", "#3=IFCSIUNIT(*,.LENGTHUNIT.,.EXA.,.METRE.);", kSquareSlab),
                        "t.ifc", QStringLiteral("#3 (IFCSIUNIT)")},
        // A foot of 0.3048 of itself: 0.3048^9 m once unrolled.
        THostileRefused{"unit_naming_itself",
                        ifcFile("IFC2X3",
                                "#3=IFCCONVERSIONBASEDUNIT(#9,.LENGTHUNIT.,'FOOT',#18);\n#9="
                                "IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);\n#18=IFCMEASUREWITHUNIT("
                                "IFCLENGTHMEASURE(0.3048),#3);",
                                kSquareSlab),
                        "t.ifc", QStringLiteral("#3 (IFCCONVERSIONBASEDUNIT)")},
        THostileRefused{"storey_at_1E308",
                        QByteArray(kGoodFile).replace("'Ground',$,$,$,$,$,.ELEMENT.,0.)",
                                                      "'Ground',$,$,$,$,$,.ELEMENT.,1.E308)"),
                        "t.ifc", QStringLiteral("#7 (IFCBUILDINGSTOREY)")},
        // The points of a polyline read in place from the bytes are entities of the file as well.
        THostileRefused{
            "polyline_naming_a_missing_point",
            QByteArray(kGoodFile).replace("#203,#204,#201))", "#203,#999,#201))"), "t.ifc",
            translated("IfcMissingEntity", "L'entité %1 renvoie à l'entité #%2, absente du fichier.")
                .arg(QStringLiteral("#207 (IFCPOLYLINE)"))
                .arg(999)},
        THostileRefused{"point_of_four_coordinates",
                        QByteArray(kGoodFile).replace("#202=IFCCARTESIANPOINT((4.,0.));",
                                                      "#202=IFCCARTESIANPOINT((4.,0.,0.,0.));"),
                        "t.ifc", QStringLiteral("#202 (IFCCARTESIANPOINT)")},
        THostileRefused{"point_of_a_word",
                        QByteArray(kGoodFile).replace("#202=IFCCARTESIANPOINT((4.,0.));",
                                                      "#202=IFCCARTESIANPOINT((4.,.T.));"),
                        "t.ifc", QStringLiteral("#202 (IFCCARTESIANPOINT)")},
        // The lists of a brep's shells, faces and loops are read in place as well.
        THostileRefused{"brep_shell_naming_a_missing_face", brepSlab("#231,#997", "#232", "#201,#202,#203"),
                        "t.ifc", missing("#230 (IFCCLOSEDSHELL)", 997)},
        THostileRefused{"brep_face_naming_a_missing_bound", brepSlab("#231", "#998", "#201,#202,#203"),
                        "t.ifc", missing("#231 (IFCFACE)", 998)},
        THostileRefused{"brep_loop_naming_a_missing_point", brepSlab("#231", "#232", "#201,#999,#203"),
                        "t.ifc", missing("#233 (IFCPOLYLOOP)", 999)},
        THostileRefused{"polyline_naming_an_entity_beyond_any_number",
                        QByteArray(kGoodFile).replace("#203,#204,#201))", "#203,#99999999999,#201))"),
                        "t.ifc", QStringLiteral("#207")},
        // An index no integer holds.
        THostileRefused{"line_index_1E300", ifcFile("IFC4", kMetre, slabOf(indexedSquare("1E300"))), "t.ifc",
                        QStringLiteral("#207 (IFCINDEXEDPOLYCURVE)")}),
    [](const auto& info) { return std::string(info.param.name); });

// A square slab 4 x 4 m whose material or geometry is hostile: the file reads, and the slab either keeps
// its area of 16 m² or has none with a remark naming it.
struct THostileRead {
  const char* name;
  QByteArray bytes;
  bool keepsArea;
};

class IfcHostileRead : public testing::TestWithParam<THostileRead> {};

TEST_P(IfcHostileRead, ReadsWithTheSlabMeasuredOrNamedInARemark) {
  const THostileRead& c = GetParam();
  TIfcModel m;
  QString error;
  ASSERT_TRUE(ReadIfcModelFromBytes(c.bytes, QStringLiteral("t.ifc"), m, error)) << error.toStdString();
  const TIfcElement* s = slab(m);
  ASSERT_NE(s, nullptr);
  if (c.keepsArea) {
    EXPECT_NEAR(s->area.value, 16, 1e-9);
  } else {
    EXPECT_FALSE(s->area.known()) << s->area.value;
    EXPECT_TRUE(remarksName(m, QStringLiteral("#200"))) << m.remarks.join('\n').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, IfcHostileRead,
    testing::Values(
        // The usage names itself instead of a profile set: no material, and no end to following it.
        THostileRead{"profile_set_usage_naming_itself",
                     ifcFile("IFC4", kMetre,
                             kSquareSlab + "#400=IFCMATERIALPROFILESETUSAGE(#400,$,$);\n"
                                           "#401=IFCRELASSOCIATESMATERIAL('0M',$,$,$,(#200),#400);\n"),
                     true},
        THostileRead{"coordinates_1E308", ifcFile("IFC2X3", kMetre, slabOf(squareProfile("1.E308"))), false},
        // Coordinates written with blanks, a comment, signs and exponents read as written plainly.
        THostileRead{"coordinates_with_blanks_and_exponents",
                     QByteArray(kGoodFile)
                         .replace("#202=IFCCARTESIANPOINT((4.,0.));",
                                  "#202=IFCCARTESIANPOINT( ( 4.0E0 , /* x */ -0. ) );")
                         .replace("#203=IFCCARTESIANPOINT((4.,4.));", "#203=IFCCARTESIANPOINT((+4,40.E-1));"),
                     true},
        // 1 km and a little more on a side.
        THostileRead{"side_beyond_a_kilometre", ifcFile("IFC2X3", kMetre, slabOf(squareProfile("1001."))),
                     false},
        // A polyline written plainly is read from the bytes in place, any other writing through its values:
        // the same square either way.
        THostileRead{"polyline_with_blanks",
                     QByteArray(kGoodFile).replace("((#201,#202,#203,#204,#201))",
                                                   "( ( #201 ,\n#202,\t#203 , #204,#201 ) )"),
                     true},
        THostileRead{"polyline_with_a_comment",
                     QByteArray(kGoodFile).replace("((#201,#202,", "((#201,/* corner */#202,"), true},
        THostileRead{"polyline_with_a_null_point",
                     QByteArray(kGoodFile).replace("((#201,#202,", "((#201,$,#202,"), true},
        THostileRead{
            "extruded_along_no_direction",
            ifcFile("IFC2X3", kMetre, slabOf(squareProfile("4."), "#19") + "#19=IFCDIRECTION((0.,0.,0.));\n"),
            false}),
    [](const auto& info) { return std::string(info.param.name); });

// A slab whose body is the unit square 0.25 thick drawn as a face set given by indices: read whole, it has
// its 1 m²; a face set whose index names no point (0, past the points, past PnIndex, a number no integer
// holds, no number), whose face has fewer than 3 points, or whose point has not 3 coordinates, is refused
// whole, and the slab has no area and a remark naming it and the fault.
struct TFaceSetCase {
  const char* name;
  QByteArray faceSet;
  QString fault;  // empty: read, 1 m²
};

class IfcHostileFaceSet : public testing::TestWithParam<TFaceSetCase> {};

TEST_P(IfcHostileFaceSet, IsMeasuredOrRefusedWithARemarkNamingTheFault) {
  const TFaceSetCase& c = GetParam();
  TIfcModel m;
  QString error;
  ASSERT_TRUE(ReadIfcModelFromBytes(ifcFile("IFC4", kMetre, slabOfFaceSet(c.faceSet)),
                                    QStringLiteral("t.ifc"), m, error))
      << error.toStdString();
  const TIfcElement* s = slab(m);
  ASSERT_NE(s, nullptr);
  if (c.fault.isEmpty()) {
    EXPECT_NEAR(s->area.value, 1, 1e-9) << m.remarks.join('\n').toStdString();
    return;
  }
  EXPECT_FALSE(s->area.known()) << s->area.value;
  const bool said = std::any_of(m.remarks.begin(), m.remarks.end(), [&](const QString& r) {
    return r.startsWith(QStringLiteral("#200 ")) && r.contains(c.fault);
  });
  EXPECT_TRUE(said) << m.remarks.join('\n').toStdString() << "\nshould say: " << c.fault.toStdString();
}

namespace {
const QByteArray kTriangles = unitSquareTriangles();
const QByteArray kPolygons = unitSquarePolygons();
const QString kTriangleSet = QStringLiteral("#209 (IFCTRIANGULATEDFACESET)");
const QString kPolygonSet = QStringLiteral("#209 (IFCPOLYGONALFACESET)");
QString badIndex(const QString& set) {
  return translated("IfcFacesBadIndex", "faces %1 dont un indice de point est hors de la liste").arg(set);
}
QString fewPoints(const QString& set) {
  return translated("IfcFacesFewPoints", "faces %1 dont une face a moins de 3 points").arg(set);
}
QString badPoint(const QString& set) {
  return translated("IfcFacesBadPoint", "faces %1 dont un point n'a pas 3 coordonnées").arg(set);
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Files, IfcHostileFaceSet,
    testing::Values(
        TFaceSetCase{"triangles", kTriangles, {}},
        TFaceSetCase{"triangles_through_pn_index", unitSquareTriangles("(1,2,3,4,5,6,7,8)"), {}},
        TFaceSetCase{"polygons", kPolygons, {}},
        TFaceSetCase{"index_0", QByteArray(kTriangles).replace("(1,3,2)", "(0,3,2)"), badIndex(kTriangleSet)},
        TFaceSetCase{"index_past_the_points", QByteArray(kTriangles).replace("(1,3,2)", "(9,3,2)"),
                     badIndex(kTriangleSet)},
        TFaceSetCase{"index_negative", QByteArray(kTriangles).replace("(1,3,2)", "(-1,3,2)"),
                     badIndex(kTriangleSet)},
        TFaceSetCase{"index_1E300", QByteArray(kTriangles).replace("(1,3,2)", "(1.E300,3,2)"),
                     badIndex(kTriangleSet)},
        TFaceSetCase{"index_not_a_number", QByteArray(kTriangles).replace("(1,3,2)", "(1,'3',2)"),
                     badIndex(kTriangleSet)},
        TFaceSetCase{"index_past_pn_index", unitSquareTriangles("(1,2,3,4,5,6,7)"), badIndex(kTriangleSet)},
        TFaceSetCase{"pn_index_past_the_points", unitSquareTriangles("(1,2,3,4,5,6,7,9)"),
                     badIndex(kTriangleSet)},
        TFaceSetCase{"triangle_of_2_points", QByteArray(kTriangles).replace("(1,3,2)", "(1,3)"),
                     fewPoints(kTriangleSet)},
        TFaceSetCase{"polygon_of_2_points", unitSquarePolygons("(1,4)"), fewPoints(kPolygonSet)},
        TFaceSetCase{"polygon_of_no_list", unitSquarePolygons("$"), fewPoints(kPolygonSet)},
        TFaceSetCase{
            "void_of_2_points",
            QByteArray(kPolygons).replace("#221=IFCINDEXEDPOLYGONALFACE((5,6,7,8))",
                                          "#221=IFCINDEXEDPOLYGONALFACEWITHVOIDS((5,6,7,8),((5,6)))"),
            fewPoints(kPolygonSet)},
        TFaceSetCase{
            "void_index_past_the_points",
            QByteArray(kPolygons).replace("#221=IFCINDEXEDPOLYGONALFACE((5,6,7,8))",
                                          "#221=IFCINDEXEDPOLYGONALFACEWITHVOIDS((5,6,7,8),((5,6,9)))"),
            badIndex(kPolygonSet)},
        TFaceSetCase{"point_of_2_coordinates", QByteArray(kTriangles).replace("(0.,0.,0.)", "(0.,0.)"),
                     badPoint(kTriangleSet)},
        TFaceSetCase{"points_not_a_list_of_points",
                     QByteArray(kPolygons).replace("IFCCARTESIANPOINTLIST3D", "IFCCARTESIANPOINTLIST2D"),
                     badPoint(kPolygonSet)}),
    [](const auto& info) { return std::string(info.param.name); });

// A roof whose own body is a face set refused for an index that names no point, and that has no parts: no
// area, and its remark names the face set and the fault.
TEST(IfcHostile, RoofOfARefusedFaceSetSaysWhy) {
  TIfcModel m;
  QString error;
  const QByteArray roof = QByteArray(slabOfFaceSet(QByteArray(kTriangles).replace("(1,3,2)", "(9,3,2)")))
                              .replace("IFCSLAB('0L',$,'Slab',$,$,#12,#210,$,.FLOOR.)",
                                       "IFCROOF('0R',$,'Roof',$,$,#12,#210,$,.FLAT_ROOF.)");
  ASSERT_TRUE(ReadIfcModelFromBytes(ifcFile("IFC4", kMetre, roof), QStringLiteral("t.ifc"), m, error))
      << error.toStdString();
  ASSERT_EQ(m.elements.size(), 1u);
  EXPECT_EQ(m.elements[0].kind, TIfcElementKind::Roof);
  EXPECT_FALSE(m.elements[0].area.known());
  EXPECT_TRUE(remarksName(m, badIndex(kTriangleSet))) << m.remarks.join('\n').toStdString();
}

TEST(IfcHostile, CircleTrimmedFarFromItsFirstTurnIsDrawnWithinOneTurn) {
  // From the parameter 10^15 rad to 0, counter-clockwise: 10^15 rad is 10^15 mod 2π within the first turn, so
  // the outline is an arc of the unit circle closed by its chord, whatever the angle: between 0 and π m².
  TIfcModel m;
  QString error;
  ASSERT_TRUE(ReadIfcModelFromBytes(ifcFile("IFC2X3", kMetre, slabOf(circleTrimmedAt("1.E15"))),
                                    QStringLiteral("t.ifc"), m, error))
      << error.toStdString();
  const TIfcElement* s = slab(m);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->area.known());
  EXPECT_GT(s->area.value, 0);
  EXPECT_LE(s->area.value, std::numbers::pi);
  // The same arc from the parameter brought within the first turn by hand.
  const double within = std::fmod(1e15, 2 * std::numbers::pi);
  TIfcModel n;
  ASSERT_TRUE(ReadIfcModelFromBytes(
      ifcFile("IFC2X3", kMetre, slabOf(circleTrimmedAt(QByteArray::number(within, 'g', 17).constData()))),
      QStringLiteral("t.ifc"), n, error));
  EXPECT_NEAR(s->area.value, slab(n)->area.value, 1e-9);
}

TEST(IfcHostile, SlabsSharingABodyEachHaveItsArea) {
  // 2^10 unit squares in each slab's body, by ten levels of representations of two mapped items, all mapped
  // to the same place: they lie on one another, so each slab covers the one square metre.
  constexpr int kSlabs = 20, kLevels = 10;
  TIfcModel m;
  QString error;
  ASSERT_TRUE(
      ReadIfcModelFromBytes(slabsSharingBranchingBody(kSlabs, kLevels), QStringLiteral("t.ifc"), m, error))
      << error.toStdString();
  ASSERT_EQ(m.elements.size(), std::size_t(kSlabs));
  for (const TIfcElement& e : m.elements) EXPECT_NEAR(e.area.value, 1.0, 1e-6);
}

// Each slab mapping the one body has the area and thickness of its own place: 2 m² and 0.25 m whether turned
// or stood up, 4 x 2 = 8 m² and 0.5 m scaled by 2, 2 - 0.5 x 0.5 = 1.75 m² with its opening.
TEST(IfcHostile, SlabsMappingOneBodyEachHaveTheirOwnArea) {
  TIfcModel m;
  QString error;
  ASSERT_TRUE(ReadIfcModelFromBytes(slabsMappingOneBody(), QStringLiteral("t.ifc"), m, error))
      << error.toStdString();
  const double areas[] = {2, 2, 2, 8, 1.75}, thicknesses[] = {0.25, 0.25, 0.25, 0.5, 0.25};
  std::vector<const TIfcElement*> slabs;
  for (const TIfcElement& e : m.elements)
    if (e.kind == TIfcElementKind::Slab) slabs.push_back(&e);
  ASSERT_EQ(slabs.size(), std::size(areas));
  for (std::size_t k = 0; k < slabs.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(slabs[k]->area.value, areas[k], 1e-9);
    EXPECT_NEAR(slabs[k]->thickness.value, thicknesses[k], 1e-9);
  }
}

// Slabs sharing a branching body, on a storey: its plan is drawn from their footprints, which all lie on the
// one square metre, so the storey's outline is that square: 50 x 50 cells of 0.02 m whose centres lie inside
// it, 1 m².
TEST(IfcHostile, SlabsSharingABodyOnAStoreyOutlineIt) {
  constexpr int kSlabs = 20, kLevels = 10;
  TIfcModel m;
  QString error;
  ASSERT_TRUE(ReadIfcModelFromBytes(slabsSharingBranchingBody(kSlabs, kLevels, true), QStringLiteral("t.ifc"),
                                    m, error))
      << error.toStdString();
  ASSERT_EQ(m.elements.size(), std::size_t(kSlabs));
  for (const TIfcElement& e : m.elements) {
    EXPECT_EQ(e.storey, 0);
    EXPECT_NEAR(e.area.value, 1.0, 1e-6);
  }
  ASSERT_EQ(m.storeys.size(), std::size_t(2));
  EXPECT_EQ(m.storeys[0].outline, TIfcOutlineSource::Slabs);
  EXPECT_NEAR(m.storeys[0].outlineArea, 1.0, 1e-6);
  EXPECT_EQ(m.storeys[1].outline, TIfcOutlineSource::None);
}

// The footprints a storey's plan keeps stay within their byte budget. Every solid of every slab's body
// (2^10 unit squares each, lying on one another) gives the same footprint: the storey keeps it once. A
// storey of as many unit squares side by side passes a budget of 100 footprints: it keeps none, and the
// footprints of the first storey, kept, are all the bytes held.
TEST(IfcHostile, StoreyPlanKeepsItsFootprintsWithinTheirBudget) {
  constexpr int kSlabs = 6, kLevels = 10, kSolids = 1 << kLevels;
  const QByteArray bytes = slabsSharingBranchingBody(kSlabs, kLevels, true);
  TStepFile file;
  file.Open(bytes);
  TIfcGeometry geometry(file, 1, 1);
  constexpr std::size_t kFootprintBytes = 4 * sizeof(TVec2) + sizeof(std::vector<TVec2>);
  const std::size_t budget = 100 * (kFootprintBytes + 5 * sizeof(std::size_t));
  TIfcPlanPrints prints(2, budget);
  for (const int slab : file.ofType(TStepType::IfcSlab)) {
    const TIfcBody body = geometry.body(slab);
    ASSERT_EQ(body->solids.size(), std::size_t(kSolids));
    for (const TIfcSolid& s : body->solids) prints.add(0, false, IfcSolidFootprint(s));
  }
  const std::vector<std::vector<TVec2>>& kept = prints.footprints(0, false);
  ASSERT_EQ(kept.size(), std::size_t(1));
  EXPECT_NEAR(std::abs(PolygonArea(kept[0])), 1.0, 1e-12);
  const std::size_t first = prints.keptBytes();
  EXPECT_GE(first, kFootprintBytes);
  for (int k = 0; k < kSolids; ++k) {
    prints.add(1, false, {{double(k), 2}, {k + 1.0, 2}, {k + 1.0, 3}, {double(k), 3}});
    EXPECT_LE(prints.keptBytes(), budget);
  }
  EXPECT_TRUE(prints.dropped(1));
  EXPECT_TRUE(prints.footprints(1, false).empty());
  EXPECT_FALSE(prints.dropped(0));
  EXPECT_EQ(prints.keptBytes(), first);
  // A wall's footprint is kept apart from the slabs' of its storey, even where it is the same.
  prints.add(0, true, kept[0]);
  EXPECT_EQ(prints.footprints(0, true).size(), std::size_t(1));
  EXPECT_EQ(prints.keptBytes(), 2 * first);
}

// A storey whose footprints would make more runs of cells than its plan's budget gets no outline and a
// remark that says why: 100 slabs 1 m wide side by side, 1,000 km long, cross the 50,000 rows of the storey's
// grid each (5 million runs). 20 of them (1 million runs) give the storey its outline.
TEST(IfcHostile, StoreyPlanKeepsItsRunsOfCellsWithinTheirBudget) {
  for (const int strips : {100, 20}) {
    SCOPED_TRACE(strips);
    TIfcModel m;
    QString error;
    ASSERT_TRUE(
        ReadIfcModelFromBytes(slabStripsAcrossTheStorey(strips, 1e6), QStringLiteral("t.ifc"), m, error))
        << error.toStdString();
    ASSERT_EQ(m.elements.size(), std::size_t(strips));
    ASSERT_FALSE(m.storeys.empty());
    const bool said = remarksName(m, QStringLiteral("Ground"));
    if (strips == 100) {
      EXPECT_EQ(m.storeys[0].outline, TIfcOutlineSource::None);
      EXPECT_TRUE(said) << m.remarks.join('\n').toStdString();
    } else {
      EXPECT_EQ(m.storeys[0].outline, TIfcOutlineSource::Slabs);
      EXPECT_GT(m.storeys[0].outlineArea, 0);
      EXPECT_FALSE(said) << m.remarks.join('\n').toStdString();
    }
  }
}

// The bodies a reading keeps stay within their byte budget: with room for two slabs' bodies of 2^10 unit
// squares, the first two are kept (asked again, the same body), the others are measured anew at each call,
// whole: 1024 solids 0.25 thick, on the one square metre.
TEST(IfcHostile, BodiesKeptStayWithinTheirBudget) {
  constexpr int kSlabs = 6, kLevels = 10, kSolids = 1 << kLevels;
  const QByteArray bytes = slabsSharingBranchingBody(kSlabs, kLevels);  // the file reads them in place
  TStepFile file;
  file.Open(bytes);
  const std::vector<int>& slabs = file.ofType(TStepType::IfcSlab);
  ASSERT_EQ(slabs.size(), std::size_t(kSlabs));
  std::size_t oneBody = 0;
  {
    TIfcGeometry measuring(file, 1, 1);
    measuring.body(slabs[0]);
    oneBody = measuring.keptBodyBytes();
  }
  ASSERT_GT(oneBody, kSolids * sizeof(TIfcSolid));
  const std::size_t budget = 2 * oneBody + oneBody / 2;
  TIfcGeometry geometry(file, 1, 1, budget);
  for (const int slab : slabs) {
    SCOPED_TRACE(slab);
    const TIfcBody first = geometry.body(slab), again = geometry.body(slab);
    EXPECT_EQ(first == again, slab == slabs[0] || slab == slabs[1]);
    for (const TIfcBody& body : {first, again}) {
      ASSERT_EQ(body->solids.size(), std::size_t(kSolids));
      const auto plane = TIfcGeometry::middlePlane(*body, false);
      ASSERT_TRUE(plane.has_value());
      EXPECT_NEAR(plane->thickness, 0.25, 1e-9);
      EXPECT_NEAR(TIfcGeometry::outline(*body, *plane, {}).net, 1.0, 1e-6);
    }
    EXPECT_LE(geometry.keptBodyBytes(), budget);
  }
  EXPECT_EQ(geometry.keptBodyBytes(), 2 * oneBody);
}

// Files whose geometry would cost a careless reader gigabytes or hours: each is read; the element whose
// geometry passes what the reading may build for it has no area and a remark naming it and why, the others
// (and the same families at a size that fits) have the area their squares add up to.
struct THostileElement {
  const char* name;
  QByteArray bytes;
  int entity;                  // the element looked at
  std::optional<double> area;  // its area, m²; none when it has none
  QString remark;              // a remark naming the element says this (empty: no remark)
};

class IfcHostileElement : public testing::TestWithParam<THostileElement> {};

TEST_P(IfcHostileElement, IsMeasuredOrNamedInARemarkAndTheRestIsRead) {
  const THostileElement& c = GetParam();
  TIfcModel m;
  QString error;
  ASSERT_TRUE(ReadIfcModelFromBytes(c.bytes, QStringLiteral("t.ifc"), m, error)) << error.toStdString();
  const auto e = std::find_if(m.elements.begin(), m.elements.end(),
                              [&](const TIfcElement& x) { return x.entity == c.entity; });
  ASSERT_NE(e, m.elements.end());
  if (c.area) {
    ASSERT_TRUE(e->area.known()) << m.remarks.join('\n').toStdString();
    EXPECT_NEAR(e->area.value, *c.area, 1e-6 * std::max(1.0, *c.area));
  } else {
    EXPECT_FALSE(e->area.known()) << e->area.value;
  }
  const QString named = QStringLiteral("#%1 ").arg(c.entity);
  const bool said = std::any_of(m.remarks.begin(), m.remarks.end(), [&](const QString& r) {
    return r.startsWith(named) && !c.remark.isEmpty() && r.contains(c.remark);
  });
  EXPECT_EQ(said, !c.remark.isEmpty()) << m.remarks.join('\n').toStdString();
  // The other elements are read whole.
  for (const TIfcElement& other : m.elements)
    EXPECT_TRUE(other.entity == c.entity || other.kind != TIfcElementKind::Slab || other.area.known())
        << other.entity;
}

namespace {
// The remark of an element refused for the union of its outlines, up to the figures it gives.
QString unionRefused() {
  return translated("IfcOutlineOperationOverBudget",
                    "%1 de contours de %2 et %3 points trop longue pour la lecture : surface inconnue.")
      .arg(translated("IfcOutlineUnion", "union"))
      .section(u'%', 0, 0);
}

QString tooManySolids() {
  return translated("IfcTooManySolids",
                    "corps de trop de solides (plus de %1 solides et courbes) : surface inconnue.")
      .arg(200000);
}
// The text of a B-spline's fault after the entity it names (its %1).
QString bsplineFault(const char* key, const char* french) {
  return translated(key, french).section(QStringLiteral("%1"), 1).section(u'%', 0, 0);
}
QString overBudget() {
  // The figure of megabytes depends on the file's size: the text before it.
  return translated("IfcElementOverBudget", "géométrie de plus de %1 Mo : surface inconnue.")
      .section(u'%', 0, 0);
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Files, IfcHostileElement,
    testing::Values(
        // 200,005 solids in one body: too many, said as such; the slab beside it is read.
        THostileElement{"flat_solids_200005", slabOfFlatSolids(200005), 200, std::nullopt, tooManySolids()},
        THostileElement{"flat_solids_1000", slabOfFlatSolids(1000), 200, 1.0, {}},
        // 2^30 solids by thirty levels of representations of two mapped items: they pass the slab's budget
        // of bytes long before the count of solids.
        THostileElement{"branching_mapped_items_2_to_the_30", slabsSharingBranchingBody(1, 30), 100000,
                        std::nullopt, overBudget()},
        // A union of 2^15 solids, each cut by the one bounded half-space of 10,000 points: the cut is shared,
        // and the polygon operations it would take pass the slab's budget.
        THostileElement{"bounded_cut_over_32768_solids", slabCutByAManyPointBoundary(15, 10000), 200,
                        std::nullopt, overBudget()},
        // The same over 8 solids, 100 points: the square cut 0.2 above its underside, 1 m².
        THostileElement{"bounded_cut_over_8_solids", slabCutByAManyPointBoundary(3, 100), 200, 1.0, {}},
        // One polyline running 1,000 times round the unit square, and ending on a triangle of three of its
        // corners: that square.
        THostileElement{"polyline_round_a_square_1000_times", polylineOfPointReferences(4001), 200, 1.0, {}},
        THostileElement{
            "polyline_round_a_square_ending_on_a_triangle", polylineOfPointReferences(4000), 200, 1.0, {}},
        // 2^12 unit squares apart on a grid of pitch 2, and touching on a grid of pitch 1.
        THostileElement{"squares_apart", slabsOfASquareGrid(2, 12, 2), 100000, 4096.0, {}},
        THostileElement{"squares_touching", slabsOfASquareGrid(2, 12, 1), 100010, 4096.0, {}},
        THostileElement{"roof_slabs_of_squares", slabsOfASquareGrid(3, 10, 2, true), 100020, 1024.0, {}},
        // A wall 1,000 m long and 3 m high less 1,000 openings of 0.25 m².
        THostileElement{"wall_with_1000_openings", wallWithManyOpenings(1000), 300, 3000 - 250.0, {}},
        // Ten unit squares side by side scaled by 2 through the mapping: 10 x 4 m² in each slab.
        THostileElement{"body_mapped_scaled", slabsMappingAScaledBody(3, 10), 100010, 40.0, {}},
        // A face set whose underside runs 1,500,000 times round the unit square: its points pass the slab's
        // budget before they are built. Run 1,000 times round: that square.
        THostileElement{"face_run_round_a_square_1500000_times", unitSquareRunRound(6000000), 200,
                        std::nullopt, overBudget()},
        THostileElement{"face_run_round_a_square_1000_times", unitSquareRunRound(4000), 200, 1.0, {}},
        // Two combs of 3 teeth, 6 m long, crossed: each 5.5 m² of spine and 18 m² of teeth, 9 m² where
        // their teeth cross counted once.
        THostileElement{"crossed_combs_3_teeth", slabOfCrossedCombs(3), 200, 2 * (5.5 + 18) - 9, {}},
        // The same at 37, 55 and 109 KB: thousands of crossings, a hole in the union at nearly each; the
        // union passes the slab's budget of steps.
        THostileElement{"crossed_combs_37_kb", slabOfCrossedCombs(crossedCombTeethFor(37'000)), 200,
                        std::nullopt, unionRefused()},
        THostileElement{"crossed_combs_55_kb", slabOfCrossedCombs(crossedCombTeethFor(55'000)), 200,
                        std::nullopt, unionRefused()},
        THostileElement{"crossed_combs_109_kb", slabOfCrossedCombs(crossedCombTeethFor(109'000)), 200,
                        std::nullopt, unionRefused()},
        // The top of a slab 4 x 3 drawn by a B-spline surface: 12 m² where its knots agree with its degrees
        // and control points, else the slab refused with a remark that says why.
        THostileElement{"bspline_top_of_3_by_3_spans",
                        ifcFile("IFC4", kMetre, bsplineTopSlabOfSpans(3, 3)),
                        200,
                        12.0,
                        {}},
        THostileElement{
            "bspline_knots_disagree",
            ifcFile("IFC4", kMetre, bsplineTopSlab(2, 1, 3, 2, "(3,2)", "(0.,1.)", "(2,2)", "(0.,1.)")), 200,
            std::nullopt,
            bsplineFault("IfcBSplineBadKnots",
                         "%1 dont les nœuds ne s'accordent pas au degré et aux points de contrôle")},
        THostileElement{
            "bspline_more_knots_than_multiplicities",
            ifcFile("IFC4", kMetre, bsplineTopSlab(2, 1, 3, 2, "(3,3)", "(0.,0.5,1.)", "(2,2)", "(0.,1.)")),
            200, std::nullopt,
            bsplineFault("IfcBSplineBadKnots",
                         "%1 dont les nœuds ne s'accordent pas au degré et aux points de contrôle")},
        THostileElement{
            "bspline_degree_1000",
            ifcFile("IFC4", kMetre, bsplineTopSlab(1000, 1, 3, 2, "(3,3)", "(0.,1.)", "(2,2)", "(0.,1.)")),
            200, std::nullopt, bsplineFault("IfcBSplineBadDegree", "%1 de degré hors de 1 à %2")},
        THostileElement{
            "bspline_rows_of_unequal_counts",
            ifcFile("IFC4", kMetre, bsplineTopSlab(2, 1, 3, 2, "(3,3)", "(0.,1.)", "(2,2)", "(0.,1.)", 3)),
            200, std::nullopt,
            bsplineFault("IfcBSplineRows", "%1 dont les rangées de points de contrôle diffèrent")},
        // Degree 15 both ways over 8 x 8 knot spans: 481 x 481 points of 256 terms each, past the slab's
        // budget before one is made.
        THostileElement{"bspline_degree_15_over_8_by_8_spans",
                        ifcFile("IFC4", kMetre, bsplineTopSlabOfSpans(15, 8)), 200, std::nullopt,
                        translated("IfcTessellationOverBudget",
                                   "surfaces courbes de plus de %1 points : surface inconnue.")
                            .section(u'%', 0, 0)},
        // Two slabs of B-spline tops, one of its knots or weights no building's: that slab alone is refused,
        // its remark showing the number, and the other slabs are measured.
        THostileElement{"bspline_knot_1E308", bsplineSlabsOfNumbers("1.E308", "2."), 200, std::nullopt,
                        QStringLiteral("1.0E+308")},
        THostileElement{"bspline_knot_minus_1E9", bsplineSlabsOfNumbers("-1.E9", "2."), 200, std::nullopt,
                        QStringLiteral("-1.0E+09")},
        THostileElement{"bspline_knots_falling", bsplineSlabsOfNumbers("-1.", "2."), 200, std::nullopt,
                        QStringLiteral("-1.0E+00")},
        THostileElement{"bspline_weight_1E308", bsplineSlabsOfNumbers("1.", "1.E308"), 100200, std::nullopt,
                        QStringLiteral("1.0E+308")},
        THostileElement{"bspline_weight_0", bsplineSlabsOfNumbers("1.", "0."), 100200, std::nullopt,
                        QStringLiteral("0.0E+00")},
        THostileElement{"bspline_weight_2E6", bsplineSlabsOfNumbers("1.", "2.E6"), 100200, std::nullopt,
                        QStringLiteral("2.0E+06")},
        THostileElement{"bspline_weights_of_a_building", bsplineSlabsOfNumbers("1.", "2."), 100200, 12.0, {}},
        // A wall 501 m long and 3 m high less 1,000 openings of 0.25 m² in two rows whose boxes touch.
        THostileElement{"wall_with_1000_staggered_openings",
                        wallWithStaggeredOpenings(1000),
                        300,
                        501 * 3 - 1000 * 0.25,
                        {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Slabs mapping one body through a scale have the body's solids scaled: 0.25 m thick becomes 0.5 m, as the
// body measured in the scaled frame has it.
TEST(IfcHostile, BodyMappedThroughAScaleHasItsThicknessScaled) {
  TIfcModel m;
  QString error;
  ASSERT_TRUE(ReadIfcModelFromBytes(slabsMappingAScaledBody(3, 10), QStringLiteral("t.ifc"), m, error));
  ASSERT_EQ(m.elements.size(), std::size_t(3));
  for (const TIfcElement& e : m.elements) EXPECT_NEAR(e.thickness.value, 0.5, 1e-9);
}

// A reading asked to stop stops in the middle of an element's geometry: the body of a slab of 2^10 squares
// and the outline of one already measured both throw the reading's cancellation.
// A beam of many faces less its opening, and a beam of few faces with the same opening: each keeps its
// volume, 0.3 - 0.2 x 0.2 x 0.3 m³. (Where a volume does run out of budget, its remark says so, not that no
// geometry was read.)
TEST(IfcHostile, MemberOfManyFacesLessItsOpeningKeepsItsVolume) {
  struct TCase {
    int squares;
    std::optional<double> volume;
  };
  // The 200 x 200 squares' beam (80,000 triangles) is measured within its budget since the volumes are
  // clipped only where boxes meet: its volume by hand, as the small one's.
  for (const TCase& c : {TCase{200, 0.3 - 0.2 * 0.2 * 0.3}, TCase{2, 0.3 - 0.2 * 0.2 * 0.3}}) {
    TIfcModel m;
    QString error;
    ASSERT_TRUE(
        ReadIfcModelFromBytes(beamOfManyTrianglesWithAnOpening(c.squares), QStringLiteral("t.ifc"), m, error))
        << error.toStdString();
    const auto beam = std::find_if(m.elements.begin(), m.elements.end(),
                                   [](const TIfcElement& e) { return e.entity == 200; });
    ASSERT_NE(beam, m.elements.end());
    if (c.volume) {
      ASSERT_TRUE(beam->volume.known()) << m.remarks.join('\n').toStdString();
      EXPECT_NEAR(beam->volume.value, *c.volume, 1e-6);
      continue;
    }
    EXPECT_FALSE(beam->volume.known()) << beam->volume.value;
    const QString said = translated("IfcVolumeOverBudget",
                                    "volume non mesuré : le budget de géométrie de l'élément est épuisé.");
    EXPECT_TRUE(std::any_of(m.remarks.begin(), m.remarks.end(), [&](const QString& r) {
      return r.startsWith(QStringLiteral("#200 ")) && r.contains(said);
    })) << m.remarks.join('\n').toStdString();
  }
}

TEST(IfcHostile, CancelIsPolledWithinTheGeometry) {
  const QByteArray bytes = slabsOfASquareGrid(1, 10, 2);
  TStepFile file;
  file.Open(bytes);
  TIfcGeometry geometry(file, 1, 1);
  const int slab = file.ofType(TStepType::IfcSlab).front();
  std::atomic<bool> cancel{false};
  geometry.budget().setCancel(&cancel);
  const TIfcBudget::TScope scope(geometry.budget());
  const TIfcBody body = geometry.body(slab);
  const auto plane = TIfcGeometry::middlePlane(*body, false);
  ASSERT_TRUE(plane.has_value());
  cancel = true;
  const QString cancelled = translated("IfcReadCancelled", "la lecture a été annulée.");
  try {
    TIfcGeometry::outline(*body, *plane, {});
    ADD_FAILURE() << "the outline was not stopped";
  } catch (const EStepError& e) {
    EXPECT_EQ(e.message, cancelled);
  }
  TIfcGeometry again(file, 1, 1);
  again.budget().setCancel(&cancel);
  try {
    again.body(slab);
    ADD_FAILURE() << "the body was not stopped";
  } catch (const EStepError& e) {
    EXPECT_EQ(e.message, cancelled);
  }
}

TEST(IfcHostile, SchemaReadAsAnotherIsSaidInTheRemarks) {
  TIfcModel m;
  QString error;
  ASSERT_TRUE(
      ReadIfcModelFromBytes(ifcFile("IFC4X3_ADD2", kMetre, kSquareSlab), QStringLiteral("t.ifc"), m, error));
  EXPECT_EQ(m.schema, TIfcSchema::Ifc4);
  EXPECT_TRUE(remarksName(m, QStringLiteral("IFC4X3_ADD2"))) << m.remarks.join('\n').toStdString();
}
