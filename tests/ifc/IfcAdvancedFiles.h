// Small IFC files of advanced breps (faces bounded by loops of edges along lines, circles and B-spline
// curves, on planes, cylinders and B-spline surfaces) and of a curtain wall made of panels and frames, with
// areas that can be computed by hand. Written around the files of IfcTestFiles.h.
#pragma once

#include <QByteArray>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "IfcTestFiles.h"

namespace ifctest {

// Writes entities numbered from a first id on.
class TStepWriter {
 public:
  explicit TStepWriter(int first) : FId(first) {}
  const QByteArray& text() const { return FText; }
  static QByteArray n(double v) { return QByteArray::number(v, 'f', 9); }
  static QByteArray ref(int id) { return "#" + QByteArray::number(id); }
  static QByteArray refs(const std::vector<int>& ids) {
    QByteArray s;
    for (int id : ids) s += (s.isEmpty() ? "" : ",") + ref(id);
    return "(" + s + ")";
  }
  int add(const QByteArray& entity) {
    FText += ref(FId) + "=" + entity + ";\n";
    return FId++;
  }
  int point(double x, double y, double z) {
    return add("IFCCARTESIANPOINT((" + n(x) + "," + n(y) + "," + n(z) + "))");
  }
  int vertex(double x, double y, double z) { return add("IFCVERTEXPOINT(" + ref(point(x, y, z)) + ")"); }
  int direction(double x, double y, double z) {
    return add("IFCDIRECTION((" + n(x) + "," + n(y) + "," + n(z) + "))");
  }
  // A placement at (x, y, z) with its z along the world's z.
  int placement(double x, double y, double z) {
    return add("IFCAXIS2PLACEMENT3D(" + ref(point(x, y, z)) + ",$,$)");
  }
  int line(double x, double y, double z, double dx, double dy, double dz) {
    const int at = point(x, y, z);
    const int vector = add("IFCVECTOR(" + ref(direction(dx, dy, dz)) + ",1.)");
    return add("IFCLINE(" + ref(at) + "," + ref(vector) + ")");
  }
  int edge(int from, int to, int curve, bool sameSense = true) {
    return add("IFCEDGECURVE(" + ref(from) + "," + ref(to) + "," + ref(curve) + "," +
               (sameSense ? ".T." : ".F.") + ")");
  }
  // An edge along a straight polyline between two vertices at the given points.
  int straight(int from, int to, const std::array<double, 3>& a, const std::array<double, 3>& b) {
    const int line = add("IFCPOLYLINE(" + refs({point(a[0], a[1], a[2]), point(b[0], b[1], b[2])}) + ")");
    return edge(from, to, line);
  }
  // A face of one loop of edges, each run forward (true) or backward, on a surface.
  int face(const std::vector<std::pair<int, bool>>& edges, int surface) {
    std::vector<int> oriented;
    for (const auto& [e, forward] : edges)
      oriented.push_back(add("IFCORIENTEDEDGE(*,*," + ref(e) + "," + (forward ? ".T." : ".F.") + ")"));
    const int loop = add("IFCEDGELOOP(" + refs(oriented) + ")");
    const int bound = add("IFCFACEOUTERBOUND(" + ref(loop) + ",.T.)");
    return add("IFCADVANCEDFACE((" + ref(bound) + ")," + ref(surface) + ",.T.)");
  }
  int plane() { return add("IFCPLANE(#11)"); }

 private:
  int FId;
  QByteArray FText;
};

// A product #200 of the given entity text (its representation #201) whose body is an advanced brep of the
// given faces, written by w.
inline QByteArray advancedProduct(const QByteArray& entity, TStepWriter& w, const std::vector<int>& faces) {
  const int shell = w.add("IFCCLOSEDSHELL(" + TStepWriter::refs(faces) + ")");
  const int brep = w.add("IFCADVANCEDBREP(" + TStepWriter::ref(shell) + ")");
  return entity +
         "#201=IFCPRODUCTDEFINITIONSHAPE($,$,(#202));\n"
         "#202=IFCSHAPEREPRESENTATION($,'Body','AdvancedBrep',(" +
         TStepWriter::ref(brep) + "));\n#203=IFCRELCONTAINEDINSPATIALSTRUCTURE('0C',$,$,$,(#200),#7);\n" +
         w.text();
}

// The faces of a box x 0..a, y 0..b, z 0..c: its corners as vertices, its edges along polylines and
// lines, its faces on planes; the face z = c is the one top draws on its four corners (x, y) = (0, 0),
// (a, 0), (a, b), (0, b), or where it gives -1, one on a plane.
template <class Top>
std::vector<int> advancedBox(TStepWriter& w, double a, double b, double c, Top&& top) {
  int v[2][2][2];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) v[i][j][k] = w.vertex(i * a, j * b, k * c);
  auto at = [&](int i, int j, int k) { return std::array<double, 3>{i * a, j * b, k * c}; };
  // Edges along x (by j, k), along y (by i, k), along z (by i, j).
  int ex[2][2], ey[2][2], ez[2][2];
  for (int p = 0; p < 2; ++p)
    for (int q = 0; q < 2; ++q) {
      ex[p][q] = w.straight(v[0][p][q], v[1][p][q], at(0, p, q), at(1, p, q));
      ey[p][q] = w.edge(v[p][0][q], v[p][1][q], w.line(p * a, 0, q * c, 0, 1, 0));
      ez[p][q] = w.edge(v[p][q][0], v[p][q][1], w.line(p * a, q * b, 0, 0, 0, 1));
    }
  std::vector<int> faces;
  faces.push_back(
      w.face({{ex[0][0], true}, {ey[1][0], true}, {ex[1][0], false}, {ey[0][0], false}}, w.plane()));
  const int drawn = top(v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]);
  faces.push_back(
      drawn >= 0
          ? drawn
          : w.face({{ex[0][1], true}, {ey[1][1], true}, {ex[1][1], false}, {ey[0][1], false}}, w.plane()));
  for (int j = 0; j < 2; ++j)  // y = 0, y = b
    faces.push_back(
        w.face({{ex[j][0], true}, {ez[1][j], true}, {ex[j][1], false}, {ez[0][j], false}}, w.plane()));
  for (int i = 0; i < 2; ++i)  // x = 0, x = a
    faces.push_back(
        w.face({{ey[i][0], true}, {ez[i][1], true}, {ey[i][1], false}, {ez[i][0], false}}, w.plane()));
  return faces;
}

// A curved wall: a quarter of a ring round the z axis between radii 4.85 and 5.15 (0.3 thick about a middle
// radius of 5), from the x axis to the y axis, 3 high. Its sides on cylinders bounded by circles, or on
// rational B-spline surfaces bounded by rational B-spline arcs (a quarter circle of degree 2, its middle
// weight √2/2); its ends and its top and bottom on planes.
inline QByteArray curvedWall(bool bsplines) {
  constexpr double kRadius[2] = {4.85, 5.15}, kHeight = 3;
  const double half = std::sqrt(0.5);
  TStepWriter w(300);
  int v[2][2][2];  // by radius, end (angle 0, π/2), height
  for (int r = 0; r < 2; ++r)
    for (int a = 0; a < 2; ++a)
      for (int z = 0; z < 2; ++z)
        v[r][a][z] = w.vertex(a == 0 ? kRadius[r] : 0, a == 0 ? 0 : kRadius[r], z * kHeight);
  // The arcs (by radius and height), from the x axis to the y axis.
  int arc[2][2];
  for (int r = 0; r < 2; ++r)
    for (int z = 0; z < 2; ++z) {
      const double R = kRadius[r], h = z * kHeight;
      int curve;
      if (bsplines) {
        curve = w.add("IFCRATIONALBSPLINECURVEWITHKNOTS(2," +
                      TStepWriter::refs({w.point(R, 0, h), w.point(R, R, h), w.point(0, R, h)}) +
                      ",.CIRCULAR_ARC.,.F.,.F.,(3,3),(0.,1.),.UNSPECIFIED.,(1.," + TStepWriter::n(half) +
                      ",1.))");
      } else {
        curve = w.add("IFCCIRCLE(" + TStepWriter::ref(w.placement(0, 0, h)) + "," + TStepWriter::n(R) + ")");
        // The outer arcs through a trimmed circle.
        if (r == 1)
          curve = w.add("IFCTRIMMEDCURVE(" + TStepWriter::ref(curve) +
                        ",(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(1.5707963)),.T.,.PARAMETER.)");
      }
      arc[r][z] = w.edge(v[r][0][z], v[r][1][z], curve);
    }
  int up[2][2];  // by radius and end
  for (int r = 0; r < 2; ++r)
    for (int a = 0; a < 2; ++a)
      up[r][a] = w.edge(v[r][a][0], v[r][a][1],
                        w.line(a == 0 ? kRadius[r] : 0, a == 0 ? 0 : kRadius[r], 0, 0, 0, 1));
  int across[2][2];  // by end and height, from the inner radius out
  for (int a = 0; a < 2; ++a)
    for (int z = 0; z < 2; ++z) {
      auto at = [&](int r) {
        return std::array<double, 3>{a == 0 ? kRadius[r] : 0, a == 0 ? 0 : kRadius[r], z * kHeight};
      };
      across[a][z] = w.straight(v[0][a][z], v[1][a][z], at(0), at(1));
    }
  std::vector<int> faces;
  for (int r = 0; r < 2; ++r) {
    const double R = kRadius[r];
    int surface;
    if (bsplines) {
      auto column = [&](double x, double y) {
        return "(" + TStepWriter::ref(w.point(x, y, 0)) + "," + TStepWriter::ref(w.point(x, y, kHeight)) +
               ")";
      };
      surface = w.add("IFCRATIONALBSPLINESURFACEWITHKNOTS(2,1,(" + column(R, 0) + "," + column(R, R) + "," +
                      column(0, R) +
                      "),.CYLINDRICAL_SURF.,.F.,.F.,.F.,(3,3),(2,2),(0.,1.),(0.,1.),.UNSPECIFIED.,"
                      "((1.,1.),(" +
                      TStepWriter::n(half) + "," + TStepWriter::n(half) + "),(1.,1.)))");
    } else {
      surface = w.add("IFCCYLINDRICALSURFACE(#11," + TStepWriter::n(R) + ")");
    }
    faces.push_back(
        w.face({{arc[r][0], true}, {up[r][1], true}, {arc[r][1], false}, {up[r][0], false}}, surface));
  }
  for (int z = 0; z < 2; ++z)
    faces.push_back(w.face(
        {{arc[1][z], true}, {across[1][z], false}, {arc[0][z], false}, {across[0][z], true}}, w.plane()));
  for (int a = 0; a < 2; ++a)
    faces.push_back(w.face({{across[a][0], true}, {up[1][a], true}, {across[a][1], false}, {up[0][a], false}},
                           w.plane()));
  return advancedProduct("#200=IFCWALL('0W',$,'Wall',$,$,#12,#201,$,.NOTDEFINED.);\n", w, faces);
}

// A slab #200 4 x 3, 0.2 thick, whose top is a B-spline surface of degrees p and q through nu x nv control
// points spread evenly over it (the last row of nvLast points), with the multiplicities and knots given as
// written: where they agree, its top is the rectangle 4 x 3 whatever its degrees.
inline QByteArray bsplineTopSlab(int p, int q, int nu, int nv, const QByteArray& uMults,
                                 const QByteArray& uKnots, const QByteArray& vMults, const QByteArray& vKnots,
                                 int nvLast = -1) {
  TStepWriter w(300);
  const auto faces = advancedBox(w, 4, 3, 0.2, [&](int v00, int v10, int v11, int v01) {
    const int front = w.edge(v00, v10, w.line(0, 0, 0.2, 1, 0, 0));
    const int back = w.edge(v01, v11, w.line(0, 3, 0.2, 1, 0, 0));
    const int right = w.edge(v10, v11, w.line(4, 0, 0.2, 0, 1, 0));
    const int left = w.edge(v00, v01, w.line(0, 0, 0.2, 0, 1, 0));
    QByteArray rows;
    for (int i = 0; i < nu; ++i) {
      std::vector<int> row;
      const int count = i == nu - 1 && nvLast >= 0 ? nvLast : nv;
      for (int j = 0; j < count; ++j) row.push_back(w.point(4.0 * i / (nu - 1), 3.0 * j / (nv - 1), 0.2));
      rows += (rows.isEmpty() ? "" : ",") + TStepWriter::refs(row);
    }
    const int surface = w.add("IFCBSPLINESURFACEWITHKNOTS(" + QByteArray::number(p) + "," +
                              QByteArray::number(q) + ",(" + rows + "),.UNSPECIFIED.,.F.,.F.,.F.," + uMults +
                              "," + vMults + "," + uKnots + "," + vKnots + ",.UNSPECIFIED.)");
    return w.face({{front, true}, {right, true}, {back, false}, {left, false}}, surface);
  });
  return advancedProduct("#200=IFCSLAB('0L',$,'Slab',$,$,#12,#201,$,.FLOOR.);\n", w, faces);
}

// The same with spans knot spans of clamped uniform knots in each direction, both of degree p.
inline QByteArray bsplineTopSlabOfSpans(int p, int spans) {
  QByteArray mults = "(" + QByteArray::number(p + 1), knots = "(0.";
  for (int k = 1; k < spans; ++k) {
    mults += ",1";
    knots += "," + QByteArray::number(k) + ".";
  }
  mults += "," + QByteArray::number(p + 1) + ")";
  knots += "," + QByteArray::number(spans) + ".)";
  return bsplineTopSlab(p, p, p + spans, p + spans, mults, knots, mults, knots);
}

}  // namespace ifctest
