// IFC files whose hostile part is the model's layout rather than one body: spaces of huge footprints or in
// huge numbers, roofs of many faces or many slabs over spaces, many storeys, many beams, B-splines of many
// control points or of knots and weights no building has, long names. Written here at run time at the size
// asked for, around the files of IfcTestFiles.h.
#pragma once

#include <QByteArray>

#include <cmath>
#include <numbers>

#include "IfcAdvancedFiles.h"
#include "IfcHostileFiles.h"

namespace ifctest {

namespace model {
using detail::id;

inline QByteArray num(double v) {
  return QByteArray::number(v, 'f', 3);
}

// A space named name on the storey of the rel #relId (its aggregation written by the caller), whose body
// #e+1 .. is a box x0..x1, y0..y1 from z0 up height; the space is #e.
inline QByteArray boxSpace(long long e, const QByteArray& name, double x0, double y0, double x1, double y1,
                           double z0, double height) {
  return id(e) + "=IFCSPACE('R" + QByteArray::number(e) + "',$,'" + name + "',$,$," + id(e + 1) + "," +
         id(e + 4) + ",$,.ELEMENT.,.INTERNAL.,$);\n" + id(e + 1) + "=IFCLOCALPLACEMENT($," + id(e + 2) +
         ");\n" + id(e + 2) + "=IFCAXIS2PLACEMENT3D(" + id(e + 3) + ",$,$);\n" + id(e + 3) +
         "=IFCCARTESIANPOINT((" + num(x0) + "," + num(y0) + "," + num(z0) + "));\n" + id(e + 4) +
         "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + id(e + 5) + "));\n" + id(e + 5) +
         "=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" + id(e + 6) + "));\n" + id(e + 6) +
         "=IFCEXTRUDEDAREASOLID(" + id(e + 7) + ",#11,#13," + num(height) + ");\n" + id(e + 7) +
         "=IFCRECTANGLEPROFILEDEF(.AREA.,$," + id(e + 8) + "," + num(x1 - x0) + "," + num(y1 - y0) + ");\n" +
         id(e + 8) + "=IFCAXIS2PLACEMENT2D(" + id(e + 9) + ",$);\n" + id(e + 9) + "=IFCCARTESIANPOINT((" +
         num((x1 - x0) / 2) + "," + num((y1 - y0) / 2) + "));\n";
}

// A floor slab #e 0.25 thick over x0..x1, y0..y1 at z (#e+1 .. #e+9).
inline QByteArray boxSlab(long long e, double x0, double y0, double x1, double y1, double z,
                          const char* type = ".FLOOR.") {
  return id(e) + "=IFCSLAB('L" + QByteArray::number(e) + "',$,'Slab',$,$," + id(e + 1) + "," + id(e + 4) +
         ",$," + type + ");\n" + id(e + 1) + "=IFCLOCALPLACEMENT($," + id(e + 2) + ");\n" + id(e + 2) +
         "=IFCAXIS2PLACEMENT3D(" + id(e + 3) + ",$,$);\n" + id(e + 3) + "=IFCCARTESIANPOINT((" + num(x0) +
         "," + num(y0) + "," + num(z) + "));\n" + id(e + 4) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + id(e + 5) +
         "));\n" + id(e + 5) + "=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" + id(e + 6) + "));\n" +
         id(e + 6) + "=IFCEXTRUDEDAREASOLID(" + id(e + 7) + ",#11,#13,0.25);\n" + id(e + 7) +
         "=IFCRECTANGLEPROFILEDEF(.AREA.,$," + id(e + 8) + "," + num(x1 - x0) + "," + num(y1 - y0) + ");\n" +
         id(e + 8) + "=IFCAXIS2PLACEMENT2D(" + id(e + 9) + ",$);\n" + id(e + 9) + "=IFCCARTESIANPOINT((" +
         num((x1 - x0) / 2) + "," + num((y1 - y0) / 2) + "));\n";
}

// The relations #rel and #rel+1 that put the elements on the storey #storey and the spaces under it.
inline QByteArray onStorey(long long rel, long long storey, const QByteArray& elements,
                           const QByteArray& spaces) {
  QByteArray d;
  if (!elements.isEmpty())
    d += id(rel) + "=IFCRELCONTAINEDINSPATIALSTRUCTURE('C" + QByteArray::number(rel) + "',$,$,$,(" +
         elements + ")," + id(storey) + ");\n";
  if (!spaces.isEmpty())
    d += id(rel + 1) + "=IFCRELAGGREGATES('A" + QByteArray::number(rel) + "',$,$,$," + id(storey) + ",(" +
         spaces + "));\n";
  return d;
}

inline void append(QByteArray& list, long long entity) {
  if (!list.isEmpty()) list += ',';
  list += id(entity);
}

}  // namespace model

// One space on the storey #7 whose footprint is a polygon of points points round a circle of radius 100 m
// (an indexed poly curve of a point list), 3 m high, on a floor slab 250 x 250 m.
inline QByteArray spaceOfManyPoints(int points) {
  using detail::id;
  QByteArray list;
  list.reserve(qsizetype(points) * 28 + 64);
  for (int k = 0; k < points; ++k) {
    const double a = 2 * std::numbers::pi * k / points;
    list += (k ? ",(" : "(") + QByteArray::number(125 + 100 * std::cos(a), 'f', 5) + "," +
            QByteArray::number(125 + 100 * std::sin(a), 'f', 5) + ")";
  }
  QByteArray d = model::boxSlab(200, 0, 0, 250, 250, -0.25);
  d += "#300=IFCSPACE('0R',$,'Round',$,$,#12,#301,$,.ELEMENT.,.INTERNAL.,$);\n"
       "#301=IFCPRODUCTDEFINITIONSHAPE($,$,(#302));\n#302=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#303)"
       ");"
       "\n#303=IFCEXTRUDEDAREASOLID(#304,#11,#13,3.);\n#304=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#305);\n"
       "#305=IFCINDEXEDPOLYCURVE(#306,$,$);\n#306=IFCCARTESIANPOINTLIST2D((";
  d += list + "));\n" + model::onStorey(400, 7, "#200", "#300");
  return ifcFile("IFC4", kMetre, d);
}

// A roof slab whose body is a triangulated face set of faces triangles, a pyramid over 0..100 x 0..100 m
// from 3 m at its eaves to 4 m at its top in the middle, each triangle from the top to two points next to
// one another along the eaves (long thin triangles, each over many spaces), over spaces spaces 2.5 m high
// side by side in a square grid below it on the storey #7, on a floor slab of the same extent.
inline QByteArray roofOfManyFacesOverSpaces(int faces, int spaces) {
  using detail::id;
  constexpr double kSide = 100;
  faces = std::max(4, faces / 4 * 4);
  const int perSide = faces / 4;
  QByteArray pts = "(50.,50.,4.)", tris;
  pts.reserve(qsizetype(faces) * 24 + 16);
  tris.reserve(qsizetype(faces) * 24);
  for (int k = 0; k < faces; ++k) {
    const int side = k / perSide;
    const double t = kSide * (k % perSide) / perSide;
    const double x = side == 0 ? t : side == 1 ? kSide : side == 2 ? kSide - t : 0;
    const double y = side == 0 ? 0 : side == 1 ? t : side == 2 ? kSide : kSide - t;
    pts += ",(" + model::num(x) + "," + model::num(y) + ",3.)";
    // The points of the eaves are 2 .. faces + 1; the top is 1.
    tris += (k ? ",(1," : "(1,") + QByteArray::number(k + 2) + "," + QByteArray::number((k + 1) % faces + 2) +
            ")";
  }
  QByteArray d =
      "#200=IFCSLAB('0F',$,'Roof',$,$,#12,#201,$,.ROOF.);\n#201=IFCPRODUCTDEFINITIONSHAPE($,$,(#202));\n"
      "#202=IFCSHAPEREPRESENTATION($,'Body','Tessellation',(#203));\n"
      "#203=IFCTRIANGULATEDFACESET(#204,$,.F.,(" +
      tris + "),$);\n#204=IFCCARTESIANPOINTLIST3D((" + pts + "));\n";
  d += model::boxSlab(210, 0, 0, kSide, kSide, -0.25);
  const int g = std::max(1, int(std::ceil(std::sqrt(double(spaces)))));
  QByteArray list;
  const double side = kSide / g;
  for (int s = 0; s < spaces; ++s) {
    const long long e = 1000 + 10 * s;
    const double x = side * (s % g), y = side * (s / g);
    d += model::boxSpace(e, "S" + QByteArray::number(s), x, y, x + side, y + side, 0, 2.5);
    model::append(list, e);
  }
  d += model::onStorey(400, 7, "#200,#210", list);
  return ifcFile("IFC4", kMetre, d);
}

// slabs roof slabs of 1 x 1 m, 0.25 thick, 3 m up, of one shared body, each at its own place on a grid of
// 2 m pitch, over spaces spaces 2.5 m high side by side in a square grid below them on the storey #7.
inline QByteArray manyRoofSlabsOverSpaces(int slabs, int spaces) {
  using detail::id;
  const int g = std::max(1, int(std::ceil(std::sqrt(double(slabs)))));
  const double extent = 2.0 * g;
  QByteArray d =
      "#300=IFCPRODUCTDEFINITIONSHAPE($,$,(#301));\n#301=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#209))"
      ";"
      "\n#209=IFCEXTRUDEDAREASOLID(#208,#11,#13,0.25);\n" +
      squareProfile("1.");
  d.reserve(qsizetype(slabs) * 160 + spaces * 800 + 4096);
  QByteArray elements;
  elements.reserve(qsizetype(slabs) * 9);
  for (int s = 0; s < slabs; ++s) {
    const long long e = 1000000 + 4 * s;
    d += id(e) + "=IFCSLAB('F" + QByteArray::number(s) + "',$,$,$,$," + id(e + 1) + ",#300,$,.ROOF.);\n" +
         id(e + 1) + "=IFCLOCALPLACEMENT($," + id(e + 2) + ");\n" + id(e + 2) + "=IFCAXIS2PLACEMENT3D(" +
         id(e + 3) + ",$,$);\n" + id(e + 3) + "=IFCCARTESIANPOINT((" + QByteArray::number(2 * (s % g)) +
         ".," + QByteArray::number(2 * (s / g)) + ".,3.));\n";
    model::append(elements, e);
  }
  const int sg = std::max(1, int(std::ceil(std::sqrt(double(spaces)))));
  const double side = extent / sg;
  QByteArray list;
  for (int s = 0; s < spaces; ++s) {
    const long long e = 1000 + 10 * s;
    const double x = side * (s % sg), y = side * (s / sg);
    d += model::boxSpace(e, "S" + QByteArray::number(s), x, y, x + side, y + side, 0, 2.5);
    model::append(list, e);
  }
  d += model::boxSlab(210, 0, 0, extent, extent, -0.25);
  model::append(elements, 210);
  d += model::onStorey(400, 7, elements, list);
  return ifcFile("IFC2X3", kMetre, d);
}

// storeys storeys 1 m apart (the file's #7 and #8 and more: 10,000 reach the highest level a storey may
// have), each with a floor slab 10 x 10 m and a space of the same plan 0.7 m high.
inline QByteArray storeysWithSlabsAndSpaces(int storeys) {
  using detail::id;
  QByteArray d, storeyList;
  d.reserve(qsizetype(storeys) * 1400);
  for (int s = 0; s < storeys; ++s) {
    const long long base = 1000 + 40 * (long long)s;
    const long long storey = s == 0 ? 7 : s == 1 ? 8 : base;
    const double z = 1.0 * s;
    if (s >= 2) {
      d += id(storey) + "=IFCBUILDINGSTOREY('T" + QByteArray::number(s) + "',$,'Storey " +
           QByteArray::number(s) + "',$,$,$,$,$,.ELEMENT.," + model::num(z) + ");\n";
    }
    model::append(storeyList, storey);
    d += model::boxSlab(base + 10, 0, 0, 10, 10, z - 0.25);
    d += model::boxSpace(base + 20, "R" + QByteArray::number(s), 0, 0, 10, 10, z, 0.7);
    d += model::onStorey(base + 30, storey, id(base + 10), id(base + 20));
  }
  d += "#900=IFCRELAGGREGATES('0A',$,$,$,#6,(" + storeyList + "));\n";
  // The file's storey #8 stands at 3000 in its header: the second storey is at 1 m here.
  QByteArray f = ifcFile("IFC2X3", kMetre, d);
  f.replace("'Upper',$,$,$,$,$,.ELEMENT.,3000.)", "'Upper',$,$,$,$,$,.ELEMENT.,1.)");
  return f;
}

// A slab whose body is an advanced brep, a box 4 x 3 x 0.2 whose top's front edge runs along a B-spline
// curve of degree 3 through points control points on the straight line from (0, 0, 0.2) to (4, 0, 0.2).
inline QByteArray bsplineEdgeOfManyPoints(int points) {
  points = std::max(points, 4);
  TStepWriter w(300);
  const auto faces = advancedBox(w, 4, 3, 0.2, [&](int v00, int v10, int v11, int v01) {
    std::vector<int> cp;
    cp.reserve(std::size_t(points));
    for (int k = 0; k < points; ++k) cp.push_back(w.point(4.0 * k / (points - 1), 0, 0.2));
    QByteArray mults = "(4", knots = "(0.";
    const int spans = points - 3;
    for (int k = 1; k < spans; ++k) {
      mults += ",1";
      knots += "," + QByteArray::number(k) + ".";
    }
    mults += ",4)";
    knots += "," + QByteArray::number(spans) + ".)";
    const int curve = w.add("IFCBSPLINECURVEWITHKNOTS(3," + TStepWriter::refs(cp) +
                            ",.UNSPECIFIED.,.F.,.F.," + mults + "," + knots + ",.UNSPECIFIED.)");
    const int front = w.edge(v00, v10, curve);
    const int back = w.edge(v01, v11, w.line(0, 3, 0.2, 1, 0, 0));
    const int right = w.edge(v10, v11, w.line(4, 0, 0.2, 0, 1, 0));
    const int left = w.edge(v00, v01, w.line(0, 0, 0.2, 0, 1, 0));
    return w.face({{front, true}, {right, true}, {back, false}, {left, false}}, w.plane());
  });
  return ifcFile("IFC4", kMetre,
                 advancedProduct("#200=IFCSLAB('0L',$,'Slab',$,$,#12,#201,$,.FLOOR.);\n", w, faces));
}

// Two slabs 4 x 3 m whose tops are rational B-spline surfaces of degree 1 over 2 x 2 control points: the
// first of knots (0, knot) along u, the second of the weights weight (the surfaces' other numbers right),
// and a plain slab 2 x 3 m beside them (6 m²).
inline QByteArray bsplineSlabsOfNumbers(const char* knot, const char* weight) {
  auto slab = [](const QByteArray& uKnots, const QByteArray& weights, int first) {
    QByteArray f = bsplineTopSlab(1, 1, 2, 2, "(2,2)", uKnots, "(2,2)", "(0.,1.)");
    f.replace("'0L'", "'" + QByteArray::number(first) + "L'");
    // The surface made rational: its weights after the kind of its knots.
    f.replace("IFCBSPLINESURFACEWITHKNOTS(", "IFCRATIONALBSPLINESURFACEWITHKNOTS(");
    f.replace(",.UNSPECIFIED.)", ",.UNSPECIFIED.," + weights + ")");
    // Its entities renumbered past the other slab's (those of the frame, #1 .. #29, kept).
    QByteArray out;
    for (const QByteArray& line : f.split('\n')) {
      if (line.isEmpty()) continue;
      QByteArray l;
      for (qsizetype k = 0; k < line.size();) {
        if (line[k] == '#') {
          qsizetype e = k + 1;
          while (e < line.size() && line[e] >= '0' && line[e] <= '9') ++e;
          const long long n = line.mid(k + 1, e - k - 1).toLongLong();
          l += "#" + QByteArray::number(n >= 200 ? n + first : n);
          k = e;
        } else {
          l += line[k++];
        }
      }
      out += l + "\n";
    }
    return out;
  };
  QByteArray d = slab("(0.," + QByteArray(knot) + ")", "((1.,1.),(1.,1.))", 0);
  d += slab("(0.,1.)", "((" + QByteArray(weight) + ",1.),(1.," + QByteArray(weight) + "))", 100000);
  d += model::boxSlab(900, 10, 0, 12, 3, 0);
  return ifcFile("IFC4", kMetre, d);
}

// beams beams of one shared body (a box 0.2 x 0.3 m, 4 m high) at one placement, on the storey #7.
inline QByteArray manyBeams(int beams) {
  using detail::id;
  QByteArray d =
      "#300=IFCPRODUCTDEFINITIONSHAPE($,$,(#301));\n#301=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#302))"
      ";"
      "\n#302=IFCEXTRUDEDAREASOLID(#303,#11,#13,4.);\n#303=IFCRECTANGLEPROFILEDEF(.AREA.,$,#304,0.2,0.3);\n"
      "#304=IFCAXIS2PLACEMENT2D(#14,$);\n";
  d.reserve(qsizetype(beams) * 56 + 1024);
  QByteArray list;
  list.reserve(qsizetype(beams) * 9);
  for (int b = 0; b < beams; ++b) {
    const long long e = 1000000 + b;
    d += id(e) + "=IFCBEAM('B" + QByteArray::number(b) + "',$,$,$,$,#12,#300,$);\n";
    model::append(list, e);
  }
  d += model::onStorey(400, 7, list, {});
  return ifcFile("IFC2X3", kMetre, d);
}

// spaces spaces 4 x 4 m 2.5 m high side by side on the storey #7, on a floor slab under them all.
inline QByteArray manySpaces(int spaces) {
  const int g = std::max(1, int(std::ceil(std::sqrt(double(spaces)))));
  QByteArray d, list;
  d.reserve(qsizetype(spaces) * 800);
  for (int s = 0; s < spaces; ++s) {
    const long long e = 1000000 + 10 * (long long)s;
    const double x = 4.0 * (s % g), y = 4.0 * (s / g);
    d += model::boxSpace(e, "S" + QByteArray::number(s), x, y, x + 4, y + 4, 0, 2.5);
    model::append(list, e);
  }
  d += model::boxSlab(200, 0, 0, 4.0 * g, 4.0 * g, -0.25);
  d += model::onStorey(400, 7, "#200", list);
  return ifcFile("IFC2X3", kMetre, d);
}

// spaces spaces as manySpaces, all named by one thermal property set of temperatures design temperatures.
inline QByteArray spacesSharingTemperatures(int spaces, int temperatures) {
  using detail::id;
  QByteArray f = manySpaces(spaces);
  QByteArray d = "#500=IFCPROPERTYSET('0P',$,'Pset_SpaceThermalRequirements',$,(";
  for (int t = 0; t < temperatures; ++t) d += (t ? "," : "") + id(600000 + t);
  d += "));\n";
  for (int t = 0; t < temperatures; ++t)
    d += id(600000 + t) +
         "=IFCPROPERTYSINGLEVALUE('SpaceTemperatureMin',$,IFCTHERMODYNAMICTEMPERATUREMEASURE(" +
         QByteArray::number(15 + t % 10) + ".),$);\n";
  QByteArray list;
  for (int s = 0; s < spaces; ++s) model::append(list, 1000000 + 10 * (long long)s);
  d += "#501=IFCRELDEFINESBYPROPERTIES('0D',$,$,$,(" + list + "),#500);\n";
  f.insert(f.lastIndexOf("ENDSEC;"), d);
  return f;
}

// Two spaces side by side, each named by a string of bytes / 2 characters.
inline QByteArray spacesOfLongNames(int bytes) {
  QByteArray d = model::boxSpace(1000, QByteArray(bytes / 2, 'x'), 0, 0, 4, 4, 0, 2.5);
  d += model::boxSpace(1010, QByteArray(bytes / 2, 'y'), 4, 0, 8, 4, 0, 2.5);
  d += model::boxSlab(200, 0, 0, 8, 4, -0.25);
  d += model::onStorey(400, 7, "#200", "#1000,#1010");
  return ifcFile("IFC2X3", kMetre, d);
}

// squares slabs 1 x 1 m spread 1 km apart on a square grid on the storey #7, each of its own body.
inline QByteArray squaresSpreadWide(int squares) {
  const int g = std::max(1, int(std::ceil(std::sqrt(double(squares)))));
  QByteArray d, list;
  d.reserve(qsizetype(squares) * 520);
  for (int s = 0; s < squares; ++s) {
    const long long e = 1000000 + 10 * (long long)s;
    const double x = 1000.0 * (s % g), y = 1000.0 * (s / g);
    d += model::boxSlab(e, x, y, x + 1, y + 1, 0);
    model::append(list, e);
  }
  d += model::onStorey(400, 7, list, {});
  return ifcFile("IFC2X3", kMetre, d);
}

// A beam #200, a box 1 x 1 m and 0.3 m high as a triangulated face set whose top is cut into n x n squares
// of two triangles each, through which an opening #300 of 0.2 x 0.2 m runs from below to above: its volume,
// the box's less the opening's, is worked out tetrahedron by tetrahedron for each of the opening's faces.
inline QByteArray beamOfManyTrianglesWithAnOpening(int n) {
  const int top = (n + 1) * (n + 1);
  auto at = [n](int i, int j) { return QByteArray::number(1 + i * (n + 1) + j); };
  const QByteArray b00 = QByteArray::number(top + 1), b10 = QByteArray::number(top + 2),
                   b11 = QByteArray::number(top + 3), b01 = QByteArray::number(top + 4);
  const QByteArray t00 = at(0, 0), t10 = at(n, 0), t11 = at(n, n), t01 = at(0, n);
  QByteArray pts, tris;
  pts.reserve(qsizetype(top) * 24);
  tris.reserve(qsizetype(n) * n * 40);
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
      pts += (pts.isEmpty() ? "(" : ",(") + model::num(double(i) / n) + "," + model::num(double(j) / n) +
             ",0.3)";
  pts += ",(0.,0.,0.),(1.,0.,0.),(1.,1.,0.),(0.,1.,0.)";
  auto tri = [&](const QByteArray& a, const QByteArray& b, const QByteArray& c) {
    tris += (tris.isEmpty() ? "(" : ",(") + a + "," + b + "," + c + ")";
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      tri(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      tri(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  tri(b00, b11, b10);  // the underside
  tri(b00, b01, b11);
  tri(b00, b10, t10);  // y = 0
  tri(b00, t10, t00);
  tri(b10, b11, t11);  // x = 1
  tri(b10, t11, t10);
  tri(b11, b01, t01);  // y = 1
  tri(b11, t01, t11);
  tri(b01, b00, t00);  // x = 0
  tri(b01, t00, t01);
  QByteArray d =
      "#200=IFCBEAM('0B',$,'Beam',$,$,#12,#201,$);\n#201=IFCPRODUCTDEFINITIONSHAPE($,$,(#202));\n"
      "#202=IFCSHAPEREPRESENTATION($,'Body','Tessellation',(#203));\n"
      "#203=IFCTRIANGULATEDFACESET(#204,$,.T.,(" +
      tris + "),$);\n#204=IFCCARTESIANPOINTLIST3D((" + pts + "));\n";
  d += "#300=IFCOPENINGELEMENT('0O',$,$,$,$,#12,#301,$);\n#301=IFCPRODUCTDEFINITIONSHAPE($,$,(#302));\n"
       "#302=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#303));\n"
       "#303=IFCEXTRUDEDAREASOLID(#304,#307,#13,0.5);\n#304=IFCRECTANGLEPROFILEDEF(.AREA.,$,#305,0.2,0.2);\n"
       "#305=IFCAXIS2PLACEMENT2D(#306,$);\n#306=IFCCARTESIANPOINT((0.5,0.5));\n"
       "#307=IFCAXIS2PLACEMENT3D(#308,$,$);\n#308=IFCCARTESIANPOINT((0.,0.,-0.1));\n"
       "#309=IFCRELVOIDSELEMENT('0V',$,$,$,#200,#300);\n" +
       model::onStorey(400, 7, "#200", {});
  return ifcFile("IFC4", kMetre, d);
}

}  // namespace ifctest
