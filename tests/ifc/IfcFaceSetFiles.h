// Elements whose body is a face set given by indices (IfcTriangulatedFaceSet, IfcPolygonalFaceSet), written
// for the tests around the files of IfcTestFiles.h, each with its area computed by hand from its coordinates.
#pragma once

#include <QByteArray>

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace ifctest {

using TPoint3 = std::array<double, 3>;

inline QByteArray coordinate(double v) {
  return QByteArray::number(v, 'f', 6);
}

// The corners of the parallelepiped at origin o with edges a, b, c: corner k adds a when bit 0 of k is set,
// b for bit 1, c for bit 2.
inline std::array<TPoint3, 8> corners(const TPoint3& o, const TPoint3& a, const TPoint3& b,
                                      const TPoint3& c) {
  std::array<TPoint3, 8> q;
  for (std::size_t k = 0; k < 8; ++k) {
    q[k] = o;
    for (std::size_t i = 0; i < 3; ++i)
      q[k][i] += ((k & 1) ? a[i] : 0) + ((k & 2) ? b[i] : 0) + ((k & 4) ? c[i] : 0);
  }
  return q;
}

// Its six sides by corner.
inline constexpr int kBoxQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};

// A parallelepiped: its origin and its three edges, a right-handed set (the sides then face out).
using TBox = std::array<TPoint3, 4>;

enum class TFaceSetKind { Triangles, Polygons };

// How far the points are turned round in a list read through PnIndex.
inline constexpr std::size_t kPnShift = 3;

// A face set #203 of the sides of the given boxes, its points #204 the corners of each box in turn: each side
// two triangles, or one polygon (an IfcIndexedPolygonalFace #300 on). withPn: the list of points starts at
// the fourth (the corner a + b) and runs round, each face naming them through PnIndex, which puts them back
// in order; read without it, the faces would join corners apart.
inline QByteArray boxesFaceSet(const std::vector<TBox>& boxes, TFaceSetKind kind, bool withPn) {
  std::vector<TPoint3> points;
  for (const TBox& b : boxes)
    for (const TPoint3& p : corners(b[0], b[1], b[2], b[3])) points.push_back(p);
  const std::size_t n = points.size();
  QByteArray list, pn;
  for (std::size_t k = 0; k < n; ++k) {
    const TPoint3& p = points[withPn ? (k + kPnShift) % n : k];
    list += (k ? ",(" : "(") + coordinate(p[0]) + "," + coordinate(p[1]) + "," + coordinate(p[2]) + ")";
    pn += (k ? "," : "") + QByteArray::number(qsizetype((k + n - kPnShift) % n + 1));
  }
  const QByteArray pnIndex = withPn ? "(" + pn + ")" : QByteArray("$");
  QByteArray faces, entities;
  int id = 300;
  for (std::size_t b = 0; b < boxes.size(); ++b)
    for (const auto& quad : kBoxQuads) {
      int i[4];
      for (int k = 0; k < 4; ++k) i[k] = int(8 * b) + quad[k] + 1;
      auto loop = [&](std::initializer_list<int> at) {
        QByteArray l;
        for (int k : at) l += (l.isEmpty() ? "(" : ",") + QByteArray::number(i[k]);
        return l + ")";
      };
      if (kind == TFaceSetKind::Triangles) {
        faces += (faces.isEmpty() ? "" : ",") + loop({0, 1, 2}) + "," + loop({0, 2, 3});
      } else {
        entities += "#" + QByteArray::number(id) + "=IFCINDEXEDPOLYGONALFACE(" + loop({0, 1, 2, 3}) + ");\n";
        faces += (faces.isEmpty() ? "#" : ",#") + QByteArray::number(id++);
      }
    }
  const QByteArray set = kind == TFaceSetKind::Triangles
                             ? "#203=IFCTRIANGULATEDFACESET(#204,$,.T.,(" + faces + ")," + pnIndex + ");\n"
                             : "#203=IFCPOLYGONALFACESET(#204,.T.,(" + faces + ")," + pnIndex + ");\n";
  return set + "#204=IFCCARTESIANPOINTLIST3D((" + list + "));\n" + entities;
}

// A product (entity, placed by #12 unless it says otherwise, its shape #201) whose body is the face set #203;
// mapped: through a mapped item that shifts it 10 m along x.
inline QByteArray faceSetProduct(const QByteArray& entity, const QByteArray& faceSet, bool mapped = false) {
  if (!mapped)
    return entity + "#201=IFCPRODUCTDEFINITIONSHAPE($,$,(#202));\n" +
           "#202=IFCSHAPEREPRESENTATION($,'Body','Tessellation',(#203));\n" + faceSet;
  return entity + "#201=IFCPRODUCTDEFINITIONSHAPE($,$,(#202));\n" +
         "#202=IFCSHAPEREPRESENTATION($,'Body','MappedRepresentation',(#205));\n" +
         "#205=IFCMAPPEDITEM(#206,#207);\n#206=IFCREPRESENTATIONMAP(#11,#208);\n" +
         "#207=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#209,$,$);\n#209=IFCCARTESIANPOINT((10.,0.,0.));\n" +
         "#208=IFCSHAPEREPRESENTATION($,'Body','Tessellation',(#203));\n" + faceSet;
}

// A slab 5 x 4, 0.2 thick: 5 x 4 = 20 m².
inline QByteArray faceSetSlab(TFaceSetKind kind, bool withPn, bool mapped) {
  return faceSetProduct("#200=IFCSLAB('0L',$,'Slab',$,$,#12,#201,$,.FLOOR.);\n",
                        boxesFaceSet({{{{0, 0, 0}, {5, 0, 0}, {0, 4, 0}, {0, 0, 0.2}}}}, kind, withPn),
                        mapped);
}
inline constexpr double kFaceSetSlabArea = 5 * 4;

// A wall 5 long, 0.3 thick (y 0 to 0.3), 2.5 high, of polygonal faces, and an opening 1.2 x 1.5 (x 1.4 to
// 2.6, z 0.45 to 1.95) through it from y -0.1 to 0.4: 5 x 2.5 - 1.2 x 1.5 = 10.7 m².
inline QByteArray faceSetWallWithOpening() {
  return faceSetProduct("#200=IFCWALL('0W',$,'Wall',$,$,#12,#201,$,$);\n",
                        boxesFaceSet({{{{0, 0, 0}, {5, 0, 0}, {0, 0.3, 0}, {0, 0, 2.5}}}},
                                     TFaceSetKind::Polygons, false)) +
         "#220=IFCOPENINGELEMENT('0O',$,$,$,$,#221,#224,$,$);\n#221=IFCLOCALPLACEMENT(#12,#222);\n"
         "#222=IFCAXIS2PLACEMENT3D(#223,#16,#17);\n#223=IFCCARTESIANPOINT((2.,-0.1,1.2));\n"
         "#224=IFCPRODUCTDEFINITIONSHAPE($,$,(#225));\n"
         "#225=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#226));\n"
         "#226=IFCEXTRUDEDAREASOLID(#227,$,#13,0.5);\n#227=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.2,1.5);\n"
         "#228=IFCRELVOIDSELEMENT('0V',$,$,$,#200,#220);\n";
}
inline constexpr double kFaceSetWallArea = 5 * 2.5 - 1.2 * 1.5;

// A pitched roof of one face set: two sloping plates 0.2 thick (along the slope's normal (0, ∓1, 2) / √5),
// each 4 long and rising 1.5 over a run of 3: a slope of √(3² + 1.5²) = 3.3541, 2 x 4 x 3.3541 = 26.833 m².
inline QByteArray faceSetRoof(TFaceSetKind kind) {
  const double across = 0.2 / std::sqrt(5.0);
  return faceSetProduct("#200=IFCROOF('0R',$,'Roof',$,$,#12,#201,$,.GABLE_ROOF.);\n",
                        boxesFaceSet({{{{0, 0, 3}, {4, 0, 0}, {0, 3, 1.5}, {0, -across, 2 * across}}},
                                      {{{4, 6, 3}, {-4, 0, 0}, {0, -3, 1.5}, {0, across, 2 * across}}}},
                                     kind, false));
}
inline const double kFaceSetRoofArea = 2 * 4 * std::sqrt(3 * 3 + 1.5 * 1.5);

// A slab 5 x 4, 0.2 thick, of polygonal faces, with a void 1 x 1 (x 2 to 3, y 1.5 to 2.5) through it: its top
// and underside faces with voids, the void's four sides faces of their own. 5 x 4 - 1 x 1 = 19 m².
inline QByteArray faceSetSlabWithVoid() {
  return faceSetProduct(
      "#200=IFCSLAB('0L',$,'Slab',$,$,#12,#201,$,.FLOOR.);\n",
      "#203=IFCPOLYGONALFACESET(#204,.T.,(#300,#301,#302,#303,#304,#305,#306,#307,#308,#309),$);\n"
      "#204=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(5.,0.,0.),(5.,4.,0.),(0.,4.,0.),(0.,0.,0.2),(5.,0.,0.2),"
      "(5.,4.,0.2),(0.,4.,0.2),(2.,1.5,0.),(3.,1.5,0.),(3.,2.5,0.),(2.,2.5,0.),(2.,1.5,0.2),(3.,1.5,0.2),"
      "(3.,2.5,0.2),(2.,2.5,0.2)));\n"
      "#300=IFCINDEXEDPOLYGONALFACEWITHVOIDS((1,4,3,2),((9,10,11,12)));\n"
      "#301=IFCINDEXEDPOLYGONALFACEWITHVOIDS((5,6,7,8),((13,16,15,14)));\n"
      "#302=IFCINDEXEDPOLYGONALFACE((1,2,6,5));\n#303=IFCINDEXEDPOLYGONALFACE((2,3,7,6));\n"
      "#304=IFCINDEXEDPOLYGONALFACE((3,4,8,7));\n#305=IFCINDEXEDPOLYGONALFACE((4,1,5,8));\n"
      "#306=IFCINDEXEDPOLYGONALFACE((9,13,14,10));\n#307=IFCINDEXEDPOLYGONALFACE((10,14,15,11));\n"
      "#308=IFCINDEXEDPOLYGONALFACE((11,15,16,12));\n#309=IFCINDEXEDPOLYGONALFACE((12,16,13,9));\n");
}
inline constexpr double kFaceSetSlabWithVoidArea = 5 * 4 - 1 * 1;

}  // namespace ifctest
