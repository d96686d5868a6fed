// Areas of bodies drawn as breps, parts and recesses, on small written files, each against a figure computed
// by hand from the file's coordinates.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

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

using TPoint3 = std::array<double, 3>;

// The six faces of the parallelepiped at origin with edges a, b, c, as IfcFace entities numbered from id on
// (its 8 points, then 6 loops, bounds and faces); "#f1,#f2,..." is appended to faces.
QByteArray box(int& id, const TPoint3& o, const TPoint3& a, const TPoint3& b, const TPoint3& c,
               QByteArray& faces) {
  auto n = [](double v) { return QByteArray::number(v, 'f', 6); };
  QByteArray d;
  int p[8];
  for (int k = 0; k < 8; ++k) {
    TPoint3 q = o;
    for (int i = 0; i < 3; ++i)
      q[std::size_t(i)] += ((k & 1) ? a[std::size_t(i)] : 0) + ((k & 2) ? b[std::size_t(i)] : 0) +
                           ((k & 4) ? c[std::size_t(i)] : 0);
    p[k] = id++;
    d += "#" + QByteArray::number(p[k]) + "=IFCCARTESIANPOINT((" + n(q[0]) + "," + n(q[1]) + "," + n(q[2]) +
         "));\n";
  }
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
  for (const auto& q : quads) {
    const int loop = id++, bound = id++, face = id++;
    d += "#" + QByteArray::number(loop) + "=IFCPOLYLOOP((#" + QByteArray::number(p[q[0]]) + ",#" +
         QByteArray::number(p[q[1]]) + ",#" + QByteArray::number(p[q[2]]) + ",#" +
         QByteArray::number(p[q[3]]) + "));\n";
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
