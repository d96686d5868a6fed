// IFC files that a careless reader would spend hours or gigabytes on, or read into figures that are not a
// building. Each is made of a slab whose body or material is the hostile part, around the files of
// IfcTestFiles.h; the big ones are written here at run time at the size asked for.
#pragma once

#include <QByteArray>

#include <cmath>

#include "IfcTestFiles.h"

namespace ifctest {

// A slab #200 extruded 0.25 along direction from the profile #208 that profile defines (#2xx entities).
inline QByteArray slabOf(const QByteArray& profile, const char* direction = "#13") {
  return "#200=IFCSLAB('0L',$,'Slab',$,$,#12,#210,$,.FLOOR.);\n#209=IFCEXTRUDEDAREASOLID(#208,#11," +
         QByteArray(direction) +
         ",0.25);\n#210=IFCPRODUCTDEFINITIONSHAPE($,$,(#216));\n"
         "#216=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#209));\n" +
         profile;
}

// A square profile #208 of the given side (file units), by a polyline of the points #201..#204.
inline QByteArray squareProfile(const char* side) {
  const QByteArray s(side);
  return "#201=IFCCARTESIANPOINT((0.,0.));\n#202=IFCCARTESIANPOINT((" + s + ",0.));\n" +
         "#203=IFCCARTESIANPOINT((" + s + "," + s + "));\n#204=IFCCARTESIANPOINT((0.," + s + "));\n" +
         "#207=IFCPOLYLINE((#201,#202,#203,#204,#201));\n#208=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#207);\n";
}

// A profile #208 outlined by a circle of radius 1 trimmed from the parameter from to the parameter 0.
inline QByteArray circleTrimmedAt(const char* from) {
  return "#205=IFCAXIS2PLACEMENT2D(#14,$);\n#206=IFCCIRCLE(#205,1.);\n"
         "#207=IFCTRIMMEDCURVE(#206,(IFCPARAMETERVALUE(" +
         QByteArray(from) +
         ")),(IFCPARAMETERVALUE(0.)),.T.,.PARAMETER.);\n"
         "#208=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#207);\n";
}

// A unit square profile #208 through an indexed poly curve whose last index is index.
inline QByteArray indexedSquare(const char* index) {
  return "#206=IFCCARTESIANPOINTLIST2D(((0.,0.),(1.,0.),(1.,1.),(0.,1.)));\n"
         "#207=IFCINDEXEDPOLYCURVE(#206,(IFCLINEINDEX((1,2,3,4," +
         QByteArray(index) + "))),$);\n#208=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#207);\n";
}

// slabs slabs sharing one body: a representation of two mapped items of the next level, levels deep, down
// to one unit square 0.25 thick: 2^levels solids in each slab's body. onStorey: all on the storey #7.
inline QByteArray slabsSharingBranchingBody(int slabs, int levels, bool onStorey = false) {
  QByteArray d = "#300=IFCPRODUCTDEFINITIONSHAPE($,$,(#1000));\n";
  for (int i = 0; i < levels; ++i) {
    const QByteArray rep = QByteArray::number(1000 + 3 * i), item = QByteArray::number(1001 + 3 * i),
                     map = QByteArray::number(1002 + 3 * i), next = QByteArray::number(1000 + 3 * (i + 1));
    d += "#" + rep + "=IFCSHAPEREPRESENTATION($,'Body','MappedRepresentation',(#" + item + ",#" + item +
         "));\n#" + item + "=IFCMAPPEDITEM(#" + map + ",$);\n#" + map + "=IFCREPRESENTATIONMAP(#11,#" + next +
         ");\n";
  }
  d += "#" + QByteArray::number(1000 + 3 * levels) +
       "=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#209));\n";
  d += "#209=IFCEXTRUDEDAREASOLID(#208,#11,#13,0.25);\n" + squareProfile("1.");
  for (int s = 0; s < slabs; ++s)
    d += "#" + QByteArray::number(100000 + s) + "=IFCSLAB('S" + QByteArray::number(s) +
         "',$,$,$,$,#12,#300,$,.FLOOR.);\n";
  if (onStorey) {
    d += "#99999=IFCRELCONTAINEDINSPATIALSTRUCTURE('0C',$,$,$,(";
    for (int s = 0; s < slabs; ++s) d += (s ? ",#" : "#") + QByteArray::number(100000 + s);
    d += "),#7);\n";
  }
  return ifcFile("IFC2X3", kMetre, d);
}

// One representation, a slab 2 x 1 m and 0.25 thick, mapped by five slabs: as it is; turned a quarter about
// the vertical and shifted 5 m; stood on its long edge (its placement's axis along y); scaled by 2 (4 x 2 m,
// 0.5 thick); and as it is with an opening of 0.5 x 0.5 through it.
inline QByteArray slabsMappingOneBody() {
  QByteArray d =
      "#500=IFCREPRESENTATIONMAP(#11,#501);\n#501=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#509));\n"
      "#509=IFCEXTRUDEDAREASOLID(#508,#11,#13,0.25);\n#508=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#507);\n"
      "#507=IFCPOLYLINE((#502,#503,#504,#505,#502));\n#502=IFCCARTESIANPOINT((0.,0.));\n"
      "#503=IFCCARTESIANPOINT((2.,0.));\n#504=IFCCARTESIANPOINT((2.,1.));\n#505=IFCCARTESIANPOINT((0.,1.));\n"
      "#510=IFCCARTESIANPOINT((5.,0.,0.));\n#511=IFCAXIS2PLACEMENT3D(#510,#13,#16);\n"
      "#512=IFCLOCALPLACEMENT($,#511);\n#513=IFCAXIS2PLACEMENT3D(#10,#16,#17);\n"
      "#514=IFCLOCALPLACEMENT($,#513);\n#515=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#10,2.,$);\n"
      "#700=IFCOPENINGELEMENT('0O',$,$,$,$,#12,#701,$);\n#701=IFCPRODUCTDEFINITIONSHAPE($,$,(#702));\n"
      "#702=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#703));\n"
      "#703=IFCEXTRUDEDAREASOLID(#708,#704,#13,1.);\n#704=IFCAXIS2PLACEMENT3D(#705,$,$);\n"
      "#705=IFCCARTESIANPOINT((0.5,0.25,-0.5));\n#708=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#707);\n"
      "#707=IFCPOLYLINE((#201,#202,#203,#204,#201));\n#201=IFCCARTESIANPOINT((0.,0.));\n"
      "#202=IFCCARTESIANPOINT((0.5,0.));\n#203=IFCCARTESIANPOINT((0.5,0.5));\n"
      "#204=IFCCARTESIANPOINT((0.,0.5));\n#710=IFCRELVOIDSELEMENT('0V',$,$,$,#640,#700);\n";
  struct TSlab {
    const char* placement;
    const char* target;
  };
  const TSlab slabs[] = {{"#12", "$"}, {"#512", "$"}, {"#514", "$"}, {"#12", "#515"}, {"#12", "$"}};
  for (int k = 0; k < 5; ++k) {
    const QByteArray n = QByteArray::number(600 + 10 * k);
    const QByteArray shape = QByteArray::number(600 + 10 * k + 1), rep = QByteArray::number(600 + 10 * k + 2),
                     item = QByteArray::number(600 + 10 * k + 3);
    d += "#" + n + "=IFCSLAB('S" + QByteArray::number(k) + "',$,$,$,$," + slabs[k].placement + ",#" + shape +
         ",$,.FLOOR.);\n#" + shape + "=IFCPRODUCTDEFINITIONSHAPE($,$,(#" + rep + "));\n#" + rep +
         "=IFCSHAPEREPRESENTATION($,'Body','MappedRepresentation',(#" + item + "));\n#" + item +
         "=IFCMAPPEDITEM(#500," + slabs[k].target + ");\n";
  }
  return ifcFile("IFC2X3", kMetre, d);
}
// A slab outlined by one polyline of references running round the unit square count / 4 times.
inline QByteArray polylineOfPointReferences(int count) {
  QByteArray d = slabOf(
      "#201=IFCCARTESIANPOINT((0.,0.));\n#202=IFCCARTESIANPOINT((1.,0.));\n#203=IFCCARTESIANPOINT((1.,1.));"
      "\n#204=IFCCARTESIANPOINT((0.,1.));\n#208=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#207);\n"
      "#207=IFCPOLYLINE((");
  static const char* const kRefs[] = {"#201,", "#202,", "#203,", "#204,"};
  d.reserve(d.size() + qsizetype(count) * 5 + 1024);
  for (int i = 0; i < count - 1; ++i) d += kRefs[i % 4];
  d += "#201));\n";
  return ifcFile("IFC2X3", kMetre, d);
}

// A slab #200 whose body is the face set #209 that faceSet defines (#2xx entities).
inline QByteArray slabOfFaceSet(const QByteArray& faceSet) {
  return "#200=IFCSLAB('0L',$,'Slab',$,$,#12,#210,$,.FLOOR.);\n#210=IFCPRODUCTDEFINITIONSHAPE($,$,(#216));\n"
         "#216=IFCSHAPEREPRESENTATION($,'Body','Tessellation',(#209));\n" +
         faceSet;
}

// The unit square 0.25 thick: its 8 corners, the underside's then the top's, in the point list #206.
inline const QByteArray kUnitSquareCorners =
    "#206=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.),(1.,1.,0.),(0.,1.,0.),(0.,0.,0.25),(1.,0.,0.25),"
    "(1.,1.,0.25),(0.,1.,0.25)));\n";

// Its sides as a triangulated face set #209, each two triangles; pnIndex its PnIndex ("$": none).
inline QByteArray unitSquareTriangles(const char* pnIndex = "$") {
  return kUnitSquareCorners +
         "#209=IFCTRIANGULATEDFACESET(#206,$,.T.,((1,3,2),(1,4,3),(5,6,7),(5,7,8),(1,2,6),(1,6,5),(2,3,7),"
         "(2,7,6),(3,4,8),(3,8,7),(4,1,5),(4,5,8))," +
         pnIndex + ");\n";
}

// Its sides as a polygonal face set #209 of the faces #220 (the underside, whose indices are underside) to
// #225 (the top first).
inline QByteArray unitSquarePolygons(const QByteArray& underside = "(1,4,3,2)") {
  return kUnitSquareCorners +
         "#209=IFCPOLYGONALFACESET(#206,.T.,(#221,#220,#222,#223,#224,#225),$);\n"
         "#220=IFCINDEXEDPOLYGONALFACE(" +
         underside +
         ");\n#221=IFCINDEXEDPOLYGONALFACE((5,6,7,8));\n#222=IFCINDEXEDPOLYGONALFACE((1,2,6,5));\n"
         "#223=IFCINDEXEDPOLYGONALFACE((2,3,7,6));\n#224=IFCINDEXEDPOLYGONALFACE((3,4,8,7));\n"
         "#225=IFCINDEXEDPOLYGONALFACE((4,1,5,8));\n";
}

// The unit square's polygonal face set whose underside runs round its corners count / 4 times.
inline QByteArray unitSquareRunRound(int count) {
  QByteArray underside = "(";
  underside.reserve(qsizetype(count) * 2 + 2);
  static const char* const kCorners[] = {"1,", "4,", "3,", "2,"};
  for (int i = 0; i < count; ++i) underside += kCorners[i % 4];
  underside.back() = ')';
  return ifcFile("IFC4", kMetre, slabOfFaceSet(unitSquarePolygons(underside)));
}

namespace detail {
inline QByteArray id(long long n) {
  return "#" + QByteArray::number(n);
}
inline QByteArray joinedIds(long long first, long long count) {
  QByteArray d;
  d.reserve(qsizetype(count) * 8);
  for (long long k = 0; k < count; ++k) d += (k ? "," : "") + id(first + k);
  return d;
}
}  // namespace detail

// slabs slabs of one body of 2^levels unit squares 0.25 thick side by side on a grid of the given pitch (m):
// a chain of representations each of two mapped items of the next, the second shifted by the width reached
// so far, along x and along y in turn. A pitch of 2 leaves the squares apart, 1 has them touch. Each slab
// maps the chain through its own mapped item, at the place of its own placement, 100 m further along y each;
// the slabs are roof slabs (ROOF) when roofs, and all on the storey #7.
inline QByteArray slabsOfASquareGrid(int slabs, int levels, double pitch, bool roofs = false) {
  using detail::id;
  QByteArray d;
  for (int i = 0; i < levels; ++i) {
    const long long base = 1000 + 10 * i, next = base + 10;
    const double shift = pitch * double(1LL << (i / 2));
    const QByteArray offset = i % 2 ? "0.," + QByteArray::number(shift) : QByteArray::number(shift) + ",0.";
    d += id(base) + "=IFCSHAPEREPRESENTATION($,'Body','MappedRepresentation',(" + id(base + 1) + "," +
         id(base + 2) + "));\n" + id(base + 1) + "=IFCMAPPEDITEM(" + id(base + 3) + ",$);\n" + id(base + 2) +
         "=IFCMAPPEDITEM(" + id(base + 3) + "," + id(base + 4) + ");\n" + id(base + 3) +
         "=IFCREPRESENTATIONMAP(#11," + id(next) + ");\n" + id(base + 4) +
         "=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + id(base + 5) + ",$,$);\n" + id(base + 5) +
         "=IFCCARTESIANPOINT((" + offset + ",0.));\n";
  }
  d += id(1000 + 10 * levels) + "=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#209));\n";
  d += "#209=IFCEXTRUDEDAREASOLID(#208,#11,#13,0.25);\n" + squareProfile("1.");
  d += "#999=IFCREPRESENTATIONMAP(#11,#1000);\n";
  for (int s = 0; s < slabs; ++s) {
    const long long e = 100000 + 10 * s;
    d += id(e) + "=IFCSLAB('S" + QByteArray::number(s) + "',$,$,$,$," + id(e + 1) + "," + id(e + 4) + ",$," +
         (roofs ? ".ROOF." : ".FLOOR.") + ");\n" + id(e + 1) + "=IFCLOCALPLACEMENT($," + id(e + 2) + ");\n" +
         id(e + 2) + "=IFCAXIS2PLACEMENT3D(" + id(e + 3) + ",$,$);\n" + id(e + 3) +
         "=IFCCARTESIANPOINT((0.," + QByteArray::number(100 * s) + ",0.));\n" + id(e + 4) +
         "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + id(e + 5) + "));\n" + id(e + 5) +
         "=IFCSHAPEREPRESENTATION($,'Body','MappedRepresentation',(" + id(e + 6) + "));\n" + id(e + 6) +
         "=IFCMAPPEDITEM(#999,$);\n";
  }
  d += "#99999=IFCRELCONTAINEDINSPATIALSTRUCTURE('0C',$,$,$,(";
  for (int s = 0; s < slabs; ++s) d += (s ? "," : "") + id(100000 + 10 * s);
  d += "),#7);\n";
  return ifcFile("IFC2X3", kMetre, d);
}

// strips slabs 1 m wide side by side on the storey #7, each length (m) long and 0.25 thick, each of its own
// rectangle: a plan whose every footprint crosses every row of the storey's grid.
inline QByteArray slabStripsAcrossTheStorey(int strips, double length) {
  using detail::id;
  const QByteArray l = QByteArray::number(length, 'f', 1);
  QByteArray d;
  for (int s = 0; s < strips; ++s) {
    const long long e = 100000 + 20 * s;
    const QByteArray x0 = QByteArray::number(s) + ".", x1 = QByteArray::number(s + 1) + ".";
    d += id(e) + "=IFCSLAB('S" + QByteArray::number(s) + "',$,$,$,$,#12," + id(e + 1) + ",$,.FLOOR.);\n" +
         id(e + 1) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + id(e + 2) + "));\n" + id(e + 2) +
         "=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" + id(e + 3) + "));\n" + id(e + 3) +
         "=IFCEXTRUDEDAREASOLID(" + id(e + 4) + ",#11,#13,0.25);\n" + id(e + 4) +
         "=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + id(e + 5) + ");\n" + id(e + 5) + "=IFCPOLYLINE((" +
         id(e + 6) + "," + id(e + 7) + "," + id(e + 8) + "," + id(e + 9) + "," + id(e + 6) + "));\n" +
         id(e + 6) + "=IFCCARTESIANPOINT((" + x0 + ",0.));\n" + id(e + 7) + "=IFCCARTESIANPOINT((" + x1 +
         ",0.));\n" + id(e + 8) + "=IFCCARTESIANPOINT((" + x1 + "," + l + "));\n" + id(e + 9) +
         "=IFCCARTESIANPOINT((" + x0 + "," + l + "));\n";
  }
  d += "#99999=IFCRELCONTAINEDINSPATIALSTRUCTURE('0C',$,$,$,(";
  for (int s = 0; s < strips; ++s) d += (s ? "," : "") + id(100000 + 20 * s);
  d += "),#7);\n";
  return ifcFile("IFC2X3", kMetre, d);
}

// A wall 1 m long per opening, 3 m high and 0.2 m thick, with openings of 0.5 x 0.5 m, one a metre, each
// placed on its own and all of one shared body.
inline QByteArray wallWithManyOpenings(int openings) {
  using detail::id;
  const QByteArray length = QByteArray::number(openings) + ".";
  QByteArray d =
      "#300=IFCWALL('0W',$,'Wall',$,$,#12,#301,$);\n#301=IFCPRODUCTDEFINITIONSHAPE($,$,(#302));\n"
      "#302=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#303));\n#303=IFCEXTRUDEDAREASOLID(#304,#11,#13,3.)"
      ";\n"
      "#304=IFCRECTANGLEPROFILEDEF(.AREA.,$,#305," +
      length + ",0.2);\n#305=IFCAXIS2PLACEMENT2D(#306,$);\n#306=IFCCARTESIANPOINT((" +
      QByteArray::number(openings / 2.0) +
      ",0.1));\n#310=IFCPRODUCTDEFINITIONSHAPE($,$,(#311));\n"
      "#311=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#312));\n#312=IFCEXTRUDEDAREASOLID(#313,#11,#13,1.)"
      ";\n"
      "#313=IFCRECTANGLEPROFILEDEF(.AREA.,$,#314,0.5,0.5);\n#314=IFCAXIS2PLACEMENT2D(#14,$);\n";
  d.reserve(qsizetype(openings) * 240 + d.size());
  for (int k = 0; k < openings; ++k) {
    const long long e = 1000000 + 10 * k;
    // The opening's body runs along y through the wall (its placement's axis), its profile in the x-z plane.
    d += id(e) + "=IFCOPENINGELEMENT('O" + QByteArray::number(k) + "',$,$,$,$," + id(e + 1) + ",#310,$);\n" +
         id(e + 1) + "=IFCLOCALPLACEMENT(#12," + id(e + 2) + ");\n" + id(e + 2) + "=IFCAXIS2PLACEMENT3D(" +
         id(e + 3) + ",#16,#17);\n" + id(e + 3) + "=IFCCARTESIANPOINT((" + QByteArray::number(k + 0.5) +
         ",-0.5,1.5));\n" + id(e + 4) + "=IFCRELVOIDSELEMENT('V',$,$,$,#300," + id(e) + ");\n";
  }
  return ifcFile("IFC2X3", kMetre, d);
}

// A slab whose body is a union of 2^levels unit squares, one on the other (each union of the one below with
// itself), cut by a bounded half-space whose boundary is a polygon of boundaryPoints points (around a
// circle of radius 10 m, its plane at 0.2 m above the slab's underside, cutting away what lies above: the
// middle plane at 0.125 m is whole).
inline QByteArray slabCutByAManyPointBoundary(int levels, int boundaryPoints) {
  using detail::id;
  QByteArray d =
      "#200=IFCSLAB('0L',$,'Slab',$,$,#12,#210,$,.FLOOR.);\n#210=IFCPRODUCTDEFINITIONSHAPE($,$,(#216));\n"
      "#216=IFCSHAPEREPRESENTATION($,'Body','Clipping',(#400));\n"
      "#400=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#1000,#401);\n"
      "#401=IFCPOLYGONALBOUNDEDHALFSPACE(#402,.F.,#11,#405);\n#402=IFCPLANE(#403);\n"
      "#403=IFCAXIS2PLACEMENT3D(#404,$,$);\n#404=IFCCARTESIANPOINT((0.,0.,0.2));\n#405=IFCPOLYLINE((";
  d += detail::joinedIds(2000000, boundaryPoints) + ",#2000000));\n";
  for (int k = 0; k < boundaryPoints; ++k) {
    const double a = 2 * 3.141592653589793 * k / boundaryPoints;
    d += id(2000000 + k) + "=IFCCARTESIANPOINT((" + QByteArray::number(10 * std::cos(a), 'g', 12) + "," +
         QByteArray::number(10 * std::sin(a), 'g', 12) + "));\n";
  }
  for (int i = 0; i < levels; ++i) {
    const QByteArray next = i + 1 < levels ? id(1000 + i + 1) : QByteArray("#209");
    d += id(1000 + i) + "=IFCBOOLEANRESULT(.UNION.," + next + "," + next + ");\n";
  }
  d += "#209=IFCEXTRUDEDAREASOLID(#208,#11,#13,0.25);\n" + squareProfile("1.");
  return ifcFile("IFC2X3", kMetre, d);
}

// A slab whose body lists the one unit square 0.25 thick count times.
inline QByteArray slabOfFlatSolids(int count) {
  QByteArray d =
      "#200=IFCSLAB('0L',$,'Slab',$,$,#12,#210,$,.FLOOR.);\n#210=IFCPRODUCTDEFINITIONSHAPE($,$,(#216));\n"
      "#216=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(";
  d.reserve(qsizetype(count) * 5 + 1024);
  for (int k = 0; k < count; ++k) d += k ? ",#209" : "#209";
  d += "));\n#209=IFCEXTRUDEDAREASOLID(#208,#11,#13,0.25);\n" + squareProfile("1.");
  // A slab of its own beside it, read whole.
  d += "#300=IFCSLAB('0M',$,'Other',$,$,#12,#310,$,.FLOOR.);\n#310=IFCPRODUCTDEFINITIONSHAPE($,$,(#316));\n"
       "#316=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#209));\n";
  return ifcFile("IFC2X3", kMetre, d);
}

// slabs slabs mapping one body of solids unit squares 0.25 thick side by side along x, each slab through an
// operator that scales it by 2 (so 2 x 2 m squares 0.5 thick, side by side along x: 4 solids m² each) and
// places it 100 m further along y.
inline QByteArray slabsMappingAScaledBody(int slabs, int solids) {
  using detail::id;
  QByteArray d = "#500=IFCREPRESENTATIONMAP(#11,#501);\n#501=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" +
                 detail::joinedIds(3000000, solids) + "));\n" + squareProfile("1.");
  for (int k = 0; k < solids; ++k)
    d += id(3000000 + k) + "=IFCEXTRUDEDAREASOLID(#208," + id(4000000 + k) + ",#13,0.25);\n" +
         id(4000000 + k) + "=IFCAXIS2PLACEMENT3D(" + id(5000000 + k) + ",$,$);\n" + id(5000000 + k) +
         "=IFCCARTESIANPOINT((" + QByteArray::number(k) + ".,0.,0.));\n";
  for (int s = 0; s < slabs; ++s) {
    const long long e = 100000 + 10 * s;
    d += id(e) + "=IFCSLAB('S" + QByteArray::number(s) + "',$,$,$,$,#12," + id(e + 1) + ",$,.FLOOR.);\n" +
         id(e + 1) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + id(e + 2) + "));\n" + id(e + 2) +
         "=IFCSHAPEREPRESENTATION($,'Body','MappedRepresentation',(" + id(e + 3) + "));\n" + id(e + 3) +
         "=IFCMAPPEDITEM(#500," + id(e + 4) + ");\n" + id(e + 4) +
         "=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + id(e + 5) + ",2.,$);\n" + id(e + 5) +
         "=IFCCARTESIANPOINT((0.," + QByteArray::number(100 * s) + ".,0.));\n";
  }
  return ifcFile("IFC2X3", kMetre, d);
}

// A model of count points no entity refers to.
inline QByteArray unreferencedPoints(int count) {
  QByteArray d;
  d.reserve(qsizetype(count) * 40);
  for (int i = 0; i < count; ++i)
    d += "#" + QByteArray::number(100000 + i) + "=IFCCARTESIANPOINT((1.25,2.5,3.75));\n";
  return ifcFile("IFC2X3", kMetre, d);
}

// A material named by a string of bytes characters.
inline QByteArray longString(int bytes) {
  return ifcFile("IFC2X3", kMetre, "#30=IFCMATERIAL('" + QByteArray(bytes, 'x') + "');\n");
}

}  // namespace ifctest
