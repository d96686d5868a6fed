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

}  // namespace ifctest
