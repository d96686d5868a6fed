// Bodies of every kind of profile and sweep, each against its area or volume worked out by hand: the
// parametric profiles of steel sections with their radii, derived and composite profiles, faces written the
// other way round, tapered, revolved and swept solids, curved walls and surface models.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "IfcAdvancedFiles.h"
#include "IfcTestFiles.h"
#include "IfcTestModels.h"
#include "uIfcModel.h"

using namespace ifctest;

namespace ifc_test_ifc_sweeps {

namespace {

// A product of the given type (IFCBEAM, IFCWALL...) placed at the origin, its body the given items, contained
// in the ground storey; its id.
int product(TStepWriter& w, const char* type, const std::vector<int>& items, const char* predefined = "$") {
  const int rep = w.add("IFCSHAPEREPRESENTATION($,'Body','SweptSolid'," + TStepWriter::refs(items) + ")");
  const int shape = w.add("IFCPRODUCTDEFINITIONSHAPE($,$,(" + TStepWriter::ref(rep) + "))");
  const int id = w.add(QByteArray(type) + "('0" + QByteArray::number(shape) + "',$,'P',$,$,#12," +
                       TStepWriter::ref(shape) + ",$," + predefined + ")");
  w.add("IFCRELCONTAINEDINSPATIALSTRUCTURE('0C" + QByteArray::number(id) + "',$,$,$,(" +
        TStepWriter::ref(id) + "),#7)");
  return id;
}

// The profile extruded up by depth from the origin.
int extrusion(TStepWriter& w, int profile, double depth) {
  return w.add("IFCEXTRUDEDAREASOLID(" + TStepWriter::ref(profile) + ",#11,#13," + TStepWriter::n(depth) +
               ")");
}

// mm -> m, and mm² -> m².
constexpr double kMm = 1e-3, kMm2 = 1e-6;
// Arcs are drawn as chords every 5 degrees: a whole circle's polygon has 1 - sin 5°/5° = 0.127 % less area
// than the circle, a fillet's much less.
constexpr double kChords = 1.5e-3;

}  // namespace

// Each parametric profile extruded 1 m along a member: its volume in m³ is its area in m², against the area
// of the section worked out from its sizes (mm). A radius r of a 90° corner adds (filleted inner corner) or
// takes off (rounded outer corner) r²(1 - π/4).
TEST(IfcProfiles, EveryKindAgainstItsAreaByHand) {
  const double k = 1 - std::numbers::pi / 4;
  struct TCase {
    const char* name;
    QByteArray profile;  // the profile's entity, its Position #14's placement being written as $ or #P
    double area;         // mm²
    bool arcs;           // drawn with arcs: within kChords
  };
  const std::vector<TCase> cases = {
      // IPE 200: 2 flanges 100 x 8.5, the web (200 - 2 x 8.5) x 5.6, 4 root fillets of 12.
      {"I", "IFCISHAPEPROFILEDEF(.AREA.,'IPE200',$,0.1,0.2,0.0056,0.0085,0.012,$,$)",
       2 * 100 * 8.5 + 183 * 5.6 + 4 * 144 * k, true},
      // Bottom flange 200 x 20, top flange 100 x 10, the web (300 - 30) x 10.
      {"asymmetric I", "IFCASYMMETRICISHAPEPROFILEDEF(.AREA.,$,$,0.2,0.3,0.01,0.02,$,0.1,0.01,$,$,$,$,$)",
       200 * 20 + 100 * 10 + 270 * 10, false},
      // L 100 x 100 x 10: 100 x 10 + 90 x 10, its root fillet of 12 and its 2 toes rounded by 6.
      {"L", "IFCLSHAPEPROFILEDEF(.AREA.,$,$,0.1,0.1,0.01,0.012,0.006,$)", 1900 + 144 * k - 2 * 36 * k, true},
      // U 200 x 75: 2 flanges 75 x 11.5 and the web (200 - 23) x 8.5.
      {"U", "IFCUSHAPEPROFILEDEF(.AREA.,$,$,0.2,0.075,0.0085,0.0115,$,$,$)", 2 * 75 * 11.5 + 177 * 8.5,
       false},
      // T 120 deep, flange 100 x 10, web 110 x 8, its 2 root fillets of 10.
      {"T", "IFCTSHAPEPROFILEDEF(.AREA.,$,$,0.12,0.1,0.008,0.01,0.01,$,$,$,$)",
       100 * 10 + 110 * 8 + 2 * 100 * k, true},
      // Z 200 deep, flanges 80 wide (the web's 6 included) x 10: 2 x 80 x 10 + (200 - 20) x 6.
      {"Z", "IFCZSHAPEPROFILEDEF(.AREA.,$,$,0.2,0.08,0.006,0.01,$,$)", 2 * 80 * 10 + 180 * 6, false},
      // C 200 x 75 x 3, lips 20: 3 x 200 + 2 x 3 x (75 - 3) + 2 x 3 x (20 - 3) sharp; each of the 4 bends
      // (inside radius 3, outside 6) takes (6² - 3²)(1 - π/4) off.
      {"C", "IFCCSHAPEPROFILEDEF(.AREA.,$,$,0.2,0.075,0.003,0.02,0.003)", 600 + 6 * 72 + 6 * 17 - 4 * 27 * k,
       true},
      // RHS 200 x 100 x 8: the outline rounded by 16 less the void 184 x 84 rounded by 8.
      {"RHS", "IFCRECTANGLEHOLLOWPROFILEDEF(.AREA.,$,$,0.2,0.1,0.008,0.008,0.016)",
       (200 * 100 - 4 * 256 * k) - (184 * 84 - 4 * 64 * k), true},
      // CHS 100 x 5: π (50² - 45²).
      {"CHS", "IFCCIRCLEHOLLOWPROFILEDEF(.AREA.,$,$,0.05,0.005)", std::numbers::pi * (2500 - 2025), true},
      // Ellipse of semi-axes 100 and 50: π x 100 x 50.
      {"ellipse", "IFCELLIPSEPROFILEDEF(.AREA.,$,$,0.1,0.05)", std::numbers::pi * 5000, true},
      // Trapezium 300 at the bottom, 200 at the top, 150 high: (300 + 200) / 2 x 150.
      {"trapezium", "IFCTRAPEZIUMPROFILEDEF(.AREA.,$,$,0.3,0.2,0.15,0.05)", 250 * 150, false},
      // Rounded rectangle 400 x 200, its 4 corners rounded by 25.
      {"rounded rectangle", "IFCROUNDEDRECTANGLEPROFILEDEF(.AREA.,$,$,0.4,0.2,0.025)",
       400 * 200 - 4 * 625 * k, true},
  };
  for (const TCase& c : cases) {
    TStepWriter w(300);
    const int member = product(w, "IFCMEMBER", {extrusion(w, w.add(c.profile), 1)});
    const TIfcModel m = readIfc4(w.text());
    const TIfcElement& e = elementOf(m, member);
    EXPECT_EQ(e.volume.source, TIfcSource::Geometry) << c.name << "\n" << allRemarks(m).toStdString();
    EXPECT_NEAR(e.volume.value, c.area * kMm2, c.area * kMm2 * (c.arcs ? kChords : 1e-9)) << c.name;
  }
}

// An IPE 200 beam 4 m long: 28.48 cm² with its root radii (2 x 100 x 8.5 + 183 x 5.6 + 4 x 12² (1 - π/4) =
// 2848.41 mm²), 2848.41 mm² x 4 m = 0.011394 m³; without the radii it would be 0.010899 m³.
TEST(IfcProfiles, IpeBeamWithItsRootRadii) {
  TStepWriter w(300);
  const int beam = product(
      w, "IFCBEAM",
      {extrusion(w, w.add("IFCISHAPEPROFILEDEF(.AREA.,'IPE200',$,0.1,0.2,0.0056,0.0085,0.012,$,$)"), 4)});
  const TIfcModel m = readIfc4(w.text());
  const TIfcElement& e = elementOf(m, beam);
  EXPECT_EQ(e.volume.source, TIfcSource::Geometry) << allRemarks(m).toStdString();
  EXPECT_NEAR(e.volume.value, 0.011394, 5e-6);
}

// Derived and composite profiles, extruded 1 m: a rectangle 100 x 50 mirrored about x (Axis2 turned down) and
// scaled 2 along x is 200 x 50 = 10000 mm²; a mirrored profile keeps the area of its parent (the L of
// EveryKindAgainstItsAreaByHand without radii, 1900 mm²); a composite of a rectangle 100 x 50 and one 40 x 80
// beside it is 5000 + 3200 = 8200 mm².
TEST(IfcProfiles, DerivedAndCompositeProfiles) {
  struct TCase {
    const char* name;
    double area;  // mm²
  };
  const std::vector<TCase> cases = {{"derived", 10000}, {"mirrored", 1900}, {"composite", 8200}};
  for (const TCase& c : cases) {
    TStepWriter w(300);
    int profile = -1;
    const QByteArray name = c.name;
    if (name == "derived") {
      const int parent = w.add("IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.1,0.05)");
      const int op = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR2DNONUNIFORM(#15," +
                           TStepWriter::ref(w.add("IFCDIRECTION((0.,-1.))")) + ",#14,2.,1.)");
      profile = w.add("IFCDERIVEDPROFILEDEF(.AREA.,$," + TStepWriter::ref(parent) + "," +
                      TStepWriter::ref(op) + ",$)");
    } else if (name == "mirrored") {
      const int parent = w.add("IFCLSHAPEPROFILEDEF(.AREA.,$,$,0.1,0.1,0.01,$,$,$)");
      profile = w.add("IFCMIRROREDPROFILEDEF(.AREA.,$," + TStepWriter::ref(parent) + ",*,$)");
    } else {
      const int first = w.add("IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.1,0.05)");
      const int at =
          w.add("IFCAXIS2PLACEMENT2D(" + TStepWriter::ref(w.add("IFCCARTESIANPOINT((0.2,0.))")) + ",$)");
      const int second = w.add("IFCRECTANGLEPROFILEDEF(.AREA.,$," + TStepWriter::ref(at) + ",0.04,0.08)");
      profile = w.add("IFCCOMPOSITEPROFILEDEF(.AREA.,$," + TStepWriter::refs({first, second}) + ",$)");
    }
    const int member = product(w, "IFCMEMBER", {extrusion(w, profile, 1)});
    const TIfcModel m = readIfc4(w.text());
    const TIfcElement& e = elementOf(m, member);
    EXPECT_EQ(e.volume.source, TIfcSource::Geometry) << c.name << "\n" << allRemarks(m).toStdString();
    EXPECT_NEAR(e.volume.value, c.area * kMm2, 1e-12) << c.name;
  }
}

namespace {

// A pad footing 1 x 1 x 0.5 as a faceted brep whose top face is written the other way round: either its
// bound says so (orientation false) or nothing does. Its stated net volume 0.5.
QByteArray footingWithTopReversed(TStepWriter& w, bool saidByBound, int& footing) {
  const double x[2] = {0, 1}, y[2] = {0, 1}, z[2] = {0, 0.5};
  int p[8];
  for (int k = 0; k < 8; ++k) p[k] = w.point(x[k & 1], y[(k >> 1) & 1], z[k >> 2]);
  // Each face's corners turning outwards (the top's inwards, as written).
  const std::vector<std::vector<int>> faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                               {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
  std::vector<int> ids;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    std::vector<int> corners;
    for (int c : faces[f]) corners.push_back(p[c]);
    const bool top = f == 1;
    if (top) std::reverse(corners.begin(), corners.end());
    const int loop = w.add("IFCPOLYLOOP(" + TStepWriter::refs(corners) + ")");
    const int bound = w.add("IFCFACEOUTERBOUND(" + TStepWriter::ref(loop) + "," +
                            (top && saidByBound ? ".F." : ".T.") + ")");
    ids.push_back(w.add("IFCFACE((" + TStepWriter::ref(bound) + "))"));
  }
  const int brep = w.add("IFCFACETEDBREP(" +
                         TStepWriter::ref(w.add("IFCCLOSEDSHELL(" + TStepWriter::refs(ids) + ")")) + ")");
  footing = product(w, "IFCFOOTING", {brep}, ".PAD_FOOTING.");
  const int q = w.add("IFCQUANTITYVOLUME('NetVolume',$,$,0.5,$)");
  const int set =
      w.add("IFCELEMENTQUANTITY('0Q',$,'Qto_FootingBaseQuantities',$,$,(" + TStepWriter::ref(q) + "))");
  w.add("IFCRELDEFINESBYPROPERTIES('0D',$,$,$,(" + TStepWriter::ref(footing) + ")," + TStepWriter::ref(set) +
        ")");
  return w.text();
}

}  // namespace

// A closed shell with one face written the other way round holds 1 x 1 x 0.5 = 0.5 m³ as with all its faces
// outwards (not 0.5 - 2 x 1 x 0.25 / 3 = 0.333, the top face's cone from the middle counted against it), so
// that the stated 0.5 agrees and is taken.
TEST(IfcBrepFaces, FaceWrittenTheOtherWayRound) {
  for (const bool saidByBound : {true, false}) {
    TStepWriter w(300);
    int footing = -1;
    const TIfcModel m = readIfc4(footingWithTopReversed(w, saidByBound, footing));
    const TIfcElement& e = elementOf(m, footing);
    EXPECT_EQ(e.volume.source, TIfcSource::Quantity) << saidByBound << "\n" << allRemarks(m).toStdString();
    EXPECT_NEAR(e.volume.value, 0.5, 1e-9) << saidByBound;
  }
}

// Tapered, revolved and swept solids against their volumes by hand:
// - a glulam beam 0.2 wide, 0.6 high at one end and 0.3 at the other (its end profile derived from the first
//   by a scale of 0.5 along y), 10 long: 0.2 x (0.6 + 0.3) / 2 x 10 = 0.9 m³;
// - a ring: a rectangle 0.2 x 0.4 centred 2 from the axis, turned about it once: 2π x 2 x 0.08 = 1.00531 m³
//   (Pappus; between its 72 sections, each point sweeps a triangle of sin 5°/5° = 0.99873 of its sector);
// - a rod of radius 0.05 along a polyline of legs 2 and 1 with a right-angled corner: π 0.05² x 3 =
//   0.023562 m³ (a mitred corner adds nothing along the middle line);
// - the same rod of 0.05 round a half circle of radius 2 (a swept disk on a trimmed circle): π 0.05² x 2π =
//   0.049348 m³;
// - a bar 0.2 x 0.1 swept along that half circle, its y along a fixed reference up: 0.02 x 2π = 0.125664 m³.
TEST(IfcSweeps, SolidsAgainstTheirVolumesByHand) {
  struct TCase {
    const char* name;
    double volume;  // m³
    double within;  // relative
  };
  const double pi = std::numbers::pi;
  const std::vector<TCase> cases = {{"tapered", 0.9, 1e-9},
                                    {"revolved", 2 * pi * 2 * 0.08, kChords},
                                    {"disk along polyline", pi * 0.0025 * 3, kChords},
                                    {"disk along arc", pi * 0.0025 * 2 * pi, 2 * kChords},
                                    {"fixed reference", 0.02 * 2 * pi, 1e-3}};
  for (const TCase& c : cases) {
    TStepWriter w(300);
    const QByteArray name = c.name;
    int item = -1;
    auto halfCircle = [&] {
      const int circle = w.add("IFCCIRCLE(#11,2.)");
      return w.add("IFCTRIMMEDCURVE(" + TStepWriter::ref(circle) +
                   ",(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(" + TStepWriter::n(pi) +
                   ")),.T.,.PARAMETER.)");
    };
    if (name == "tapered") {
      const int start = w.add("IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.2,0.6)");
      const int op = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR2DNONUNIFORM($,$,#14,1.,0.5)");
      const int end = w.add("IFCDERIVEDPROFILEDEF(.AREA.,$," + TStepWriter::ref(start) + "," +
                            TStepWriter::ref(op) + ",$)");
      item = w.add("IFCEXTRUDEDAREASOLIDTAPERED(" + TStepWriter::ref(start) + ",#11,#13,10.," +
                   TStepWriter::ref(end) + ")");
    } else if (name == "revolved") {
      const int at =
          w.add("IFCAXIS2PLACEMENT2D(" + TStepWriter::ref(w.add("IFCCARTESIANPOINT((2.,0.))")) + ",$)");
      const int profile = w.add("IFCRECTANGLEPROFILEDEF(.AREA.,$," + TStepWriter::ref(at) + ",0.2,0.4)");
      const int axis = w.add("IFCAXIS1PLACEMENT(#10,#16)");
      item = w.add("IFCREVOLVEDAREASOLID(" + TStepWriter::ref(profile) + ",#11," + TStepWriter::ref(axis) +
                   "," + TStepWriter::n(2 * pi) + ")");
    } else if (name == "disk along polyline") {
      const int line = w.add("IFCPOLYLINE(" +
                             TStepWriter::refs({w.point(0, 0, 0), w.point(2, 0, 0), w.point(2, 1, 0)}) + ")");
      item = w.add("IFCSWEPTDISKSOLID(" + TStepWriter::ref(line) + ",0.05,$,$,$)");
    } else if (name == "disk along arc") {
      item = w.add("IFCSWEPTDISKSOLID(" + TStepWriter::ref(halfCircle()) + ",0.05,$,$,$)");
    } else {
      const int profile = w.add("IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.2,0.1)");
      item = w.add("IFCFIXEDREFERENCESWEPTAREASOLID(" + TStepWriter::ref(profile) + ",#11," +
                   TStepWriter::ref(halfCircle()) + ",$,$,#13)");
    }
    const int member = product(w, "IFCMEMBER", {item});
    const TIfcModel m = readIfc4(w.text());
    const TIfcElement& e = elementOf(m, member);
    EXPECT_EQ(e.volume.source, TIfcSource::Geometry) << c.name << "\n" << allRemarks(m).toStdString();
    EXPECT_NEAR(e.volume.value, c.volume, c.volume * c.within) << c.name;
  }
}

// A half-circle wall of radius 5 (to its middle), 0.3 thick and 3 high is measured on its middle surface:
// π x 5 x 3 = 47.124 m² (its 36 facets of 5 degrees span 36 x 2 x 5 sin 2.5° x 3 = 47.118 m²), whether it is
// an extrusion of an outline along two arcs (trimmed circles, or arcs of an indexed curve through three
// points each) or a rectangle 0.3 x 3 swept along the half circle on the level plane.
TEST(IfcCurvedWalls, MeasuredOnTheirMiddleSurface) {
  const double pi = std::numbers::pi;
  for (const int kind : {0, 1, 2}) {
    const bool swept = kind == 1;
    TStepWriter w(300);
    auto arc = [&](double r) {
      const int circle = w.add("IFCCIRCLE(#11," + TStepWriter::n(r) + ")");
      return w.add("IFCTRIMMEDCURVE(" + TStepWriter::ref(circle) +
                   ",(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(" + TStepWriter::n(pi) +
                   ")),.T.,.PARAMETER.)");
    };
    int item = -1;
    if (swept) {
      const int at =
          w.add("IFCAXIS2PLACEMENT2D(" + TStepWriter::ref(w.add("IFCCARTESIANPOINT((0.,1.5))")) + ",$)");
      const int profile = w.add("IFCRECTANGLEPROFILEDEF(.AREA.,$," + TStepWriter::ref(at) + ",0.3,3.)");
      item = w.add("IFCSURFACECURVESWEPTAREASOLID(" + TStepWriter::ref(profile) + ",#11," +
                   TStepWriter::ref(arc(5)) + ",$,$," + TStepWriter::ref(w.plane()) + ")");
    } else if (kind == 2) {
      const int list =
          w.add("IFCCARTESIANPOINTLIST2D(((5.15,0.),(0.,5.15),(-5.15,0.),(-4.85,0.),(0.,4.85),(4.85,0.)),$)");
      const int outline = w.add("IFCINDEXEDPOLYCURVE(" + TStepWriter::ref(list) +
                                ",(IFCARCINDEX((1,2,3)),IFCLINEINDEX((3,4)),IFCARCINDEX((4,5,6)),"
                                "IFCLINEINDEX((6,1))),$)");
      item =
          extrusion(w, w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + TStepWriter::ref(outline) + ")"), 3);
    } else {
      auto segment = [&](int curve, bool same) {
        return w.add("IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.," + QByteArray(same ? ".T." : ".F.") + "," +
                     TStepWriter::ref(curve) + ")");
      };
      auto line = [&](double x0, double x1) {
        return w.add("IFCPOLYLINE((" +
                     TStepWriter::ref(w.add("IFCCARTESIANPOINT((" + TStepWriter::n(x0) + ",0.))")) + "," +
                     TStepWriter::ref(w.add("IFCCARTESIANPOINT((" + TStepWriter::n(x1) + ",0.))")) + "))");
      };
      const int outline =
          w.add("IFCCOMPOSITECURVE(" +
                TStepWriter::refs({segment(arc(5.15), true), segment(line(-5.15, -4.85), true),
                                   segment(arc(4.85), false), segment(line(4.85, 5.15), true)}) +
                ",.F.)");
      item =
          extrusion(w, w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + TStepWriter::ref(outline) + ")"), 3);
    }
    const int wall = product(w, "IFCWALL", {item}, ".NOTDEFINED.");
    const TIfcModel m = readIfc4(w.text());
    const TIfcElement& e = elementOf(m, wall);
    EXPECT_EQ(e.area.source, TIfcSource::Geometry) << kind << "\n" << allRemarks(m).toStdString();
    EXPECT_NEAR(e.area.value, 36 * 2 * 5 * std::sin(pi / 72) * 3, 1e-3) << kind;
    // Across two facets of 5 degrees facing one another: within 0.3 (1 - cos 2.5°) = 0.0003 of 0.3.
    EXPECT_NEAR(e.thickness.value, 0.3, 3e-4) << kind;
  }
}

namespace {

// The faces of the boxes x0..x1, y0..y1, z0..z1, each its own faceted brep, as items; each face's loop
// turning outwards.
std::vector<int> boxBreps(TStepWriter& w, const std::vector<std::array<double, 6>>& boxes) {
  std::vector<int> items;
  for (const auto& b : boxes) {
    int p[8];
    for (int k = 0; k < 8; ++k) p[k] = w.point(b[(k & 1) ? 1 : 0], b[(k & 2) ? 3 : 2], b[(k & 4) ? 5 : 4]);
    const std::vector<std::vector<int>> faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                 {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
    std::vector<int> ids;
    for (const auto& f : faces) {
      const int loop = w.add("IFCPOLYLOOP(" + TStepWriter::refs({p[f[0]], p[f[1]], p[f[2]], p[f[3]]}) + ")");
      const int bound = w.add("IFCFACEOUTERBOUND(" + TStepWriter::ref(loop) + ",.T.)");
      ids.push_back(w.add("IFCFACE((" + TStepWriter::ref(bound) + "))"));
    }
    items.push_back(w.add("IFCFACETEDBREP(" +
                          TStepWriter::ref(w.add("IFCCLOSEDSHELL(" + TStepWriter::refs(ids) + ")")) + ")"));
  }
  return items;
}

}  // namespace

// A flat roof 8 x 6 drawn as one closed brep per layer (0.02 membrane, 0.2 insulation, 0.05 screed, 0.2
// concrete, stacked): one element of 8 x 6 = 48 m², not four; a slab of two layers likewise.
TEST(IfcLayeredBodies, OneSolidPerLayerCountsOnce) {
  for (const char* type : {"IFCROOF", "IFCSLAB"}) {
    TStepWriter w(300);
    const std::vector<std::array<double, 6>> layers =
        QByteArray(type) == "IFCROOF"
            ? std::vector<std::array<double, 6>>{{0, 8, 0, 6, 0, 0.2},
                                                 {0, 8, 0, 6, 0.2, 0.25},
                                                 {0, 8, 0, 6, 0.25, 0.45},
                                                 {0, 8, 0, 6, 0.45, 0.47}}
            : std::vector<std::array<double, 6>>{{0, 8, 0, 6, 0, 0.2}, {0, 8, 0, 6, 0.2, 0.28}};
    const int element = product(w, type, boxBreps(w, layers), ".NOTDEFINED.");
    const TIfcModel m = readIfc4(w.text());
    const TIfcElement& e = elementOf(m, element);
    EXPECT_EQ(e.area.source, TIfcSource::Geometry) << type << "\n" << allRemarks(m).toStdString();
    EXPECT_NEAR(e.area.value, 48, 1e-6) << type;
  }
}

// A gable wall drawn as a surface model of one face bounded by edges (an advanced face on a plane), a
// rectangle 6 x 2.5 under a triangle 6 wide and 1.5 high: 6 x 2.5 + 6 x 1.5 / 2 = 19.5 m².
TEST(IfcSurfaceModels, GableWallOfOneFaceBoundedByEdges) {
  TStepWriter w(300);
  const std::vector<std::array<double, 3>> corners = {
      {0, 0, 0}, {6, 0, 0}, {6, 0, 2.5}, {3, 0, 4}, {0, 0, 2.5}};
  std::vector<int> vertices;
  for (const auto& c : corners) vertices.push_back(w.vertex(c[0], c[1], c[2]));
  std::vector<std::pair<int, bool>> edges;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const std::size_t next = (k + 1) % corners.size();
    edges.push_back({w.straight(vertices[k], vertices[next], corners[k], corners[next]), true});
  }
  const int face = w.face(edges, w.plane());
  const int item = w.add("IFCSHELLBASEDSURFACEMODEL((" +
                         TStepWriter::ref(w.add("IFCOPENSHELL((" + TStepWriter::ref(face) + "))")) + "))");
  const int wall = product(w, "IFCWALL", {item}, ".NOTDEFINED.");
  const TIfcModel m = readIfc4(w.text());
  const TIfcElement& e = elementOf(m, wall);
  EXPECT_EQ(e.area.source, TIfcSource::Geometry) << allRemarks(m).toStdString();
  EXPECT_NEAR(e.area.value, 19.5, 1e-6);
}

// The same wall of a face bounded by a poly loop, as an open shell or a face-based surface model.
TEST(IfcSurfaceModels, GableWallOfOneFace) {
  for (const bool shellBased : {true, false}) {
    TStepWriter w(300);
    const int loop = w.add("IFCPOLYLOOP(" +
                           TStepWriter::refs({w.point(0, 0, 0), w.point(6, 0, 0), w.point(6, 0, 2.5),
                                              w.point(3, 0, 4), w.point(0, 0, 2.5)}) +
                           ")");
    const int face =
        w.add("IFCFACE((" + TStepWriter::ref(w.add("IFCFACEOUTERBOUND(" + TStepWriter::ref(loop) + ",.T.)")) +
              "))");
    const int item =
        shellBased
            ? w.add("IFCSHELLBASEDSURFACEMODEL((" +
                    TStepWriter::ref(w.add("IFCOPENSHELL((" + TStepWriter::ref(face) + "))")) + "))")
            : w.add("IFCFACEBASEDSURFACEMODEL((" +
                    TStepWriter::ref(w.add("IFCCONNECTEDFACESET((" + TStepWriter::ref(face) + "))")) + "))");
    const int wall = product(w, "IFCWALL", {item}, ".NOTDEFINED.");
    const TIfcModel m = readIfc4(w.text());
    const TIfcElement& e = elementOf(m, wall);
    EXPECT_EQ(e.area.source, TIfcSource::Geometry) << shellBased << "\n" << allRemarks(m).toStdString();
    EXPECT_NEAR(e.area.value, 19.5, 1e-6) << shellBased;
  }
}

}  // namespace ifc_test_ifc_sweeps
