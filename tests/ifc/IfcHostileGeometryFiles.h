// IFC files whose bodies are small in bytes but whose outlines make the polygon operations long: two combs
// laid across one another, whose union has a hole at every crossing of their teeth, and a wall of many
// openings, whose net outline is a rectangle less as many squares. Written here at run time at the size
// asked for, around the files of IfcTestFiles.h.
#pragma once

#include <QByteArray>

#include <algorithm>
#include <utility>
#include <vector>

#include "IfcHostileFiles.h"

namespace ifctest {

// A slab on the storey #7 whose body is two combs of teeth teeth each, 0.25 thick and extruded from the
// same level: the first's spine runs along y at x from -1 to 0 and its teeth, 1 m wide and 2 m apart, along
// x from 0 to 2 teeth; the second is the first mirrored across the diagonal x = y (its teeth along y) and
// shifted by half a metre, so that every tooth of one crosses every tooth of the other and no edge of one
// lies on an edge of the other. Each comb is a polyline of its own points (4 per tooth): the union of the
// two outlines has (teeth - 1)² holes, a cell of 1 x 1 m between each two teeth of each comb.
inline QByteArray slabOfCrossedCombs(int teeth) {
  using detail::id;
  const double span = 2.0 * teeth;
  auto num = [](double v) { return QByteArray::number(v, 'f', 2); };
  // The corners of one comb, counter-clockwise, in its own axes (x along the teeth).
  std::vector<std::pair<double, double>> corners;
  corners.reserve(std::size_t(teeth) * 4 + 3);
  corners.push_back({-1, 0.25});
  corners.push_back({-1, span - 0.25});
  corners.push_back({0, span - 0.25});
  for (int k = teeth - 1; k >= 0; --k) {
    const double y0 = 2.0 * k + 0.25, y1 = y0 + 1;
    corners.push_back({0, y1});
    corners.push_back({span, y1});
    corners.push_back({span, y0});
    corners.push_back({0, y0});
  }
  QByteArray d =
      "#200=IFCSLAB('0L',$,'Combs',$,$,#12,#210,$,.FLOOR.);\n#210=IFCPRODUCTDEFINITIONSHAPE($,$,(#216));\n"
      "#216=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#220,#230));\n"
      "#220=IFCEXTRUDEDAREASOLID(#221,#11,#13,0.25);\n#221=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#222);\n"
      "#230=IFCEXTRUDEDAREASOLID(#231,#11,#13,0.25);\n#231=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#232);\n"
      "#217=IFCRELCONTAINEDINSPATIALSTRUCTURE('0C',$,$,$,(#200),#7);\n";
  d.reserve(qsizetype(corners.size()) * 2 * 56 + d.size());
  for (int comb = 0; comb < 2; ++comb) {
    const long long first = 1000000 + 1000000LL * comb;
    d += id(222 + 10 * comb) + "=IFCPOLYLINE((" + detail::joinedIds(first, (long long)corners.size()) + "," +
         id(first) + "));\n";
    for (std::size_t k = 0; k < corners.size(); ++k) {
      // The second comb's corners turn the other way (mirrored): the reader orders them.
      const auto [x, y] = corners[k];
      const QByteArray at = comb == 0 ? num(x) + "," + num(y) : num(y + 0.5) + "," + num(x - 0.5);
      d += id(first + (long long)k) + "=IFCCARTESIANPOINT((" + at + "));\n";
    }
  }
  return ifcFile("IFC2X3", kMetre, d);
}

// The number of teeth each comb of slabOfCrossedCombs has in a file of about bytes bytes.
inline int crossedCombTeethFor(qsizetype bytes) {
  const qsizetype frame = slabOfCrossedCombs(1).size(), perTooth = slabOfCrossedCombs(2).size() - frame;
  int teeth = int(std::max<qsizetype>(1, 1 + (bytes - frame) / perTooth));
  while (teeth > 1 && slabOfCrossedCombs(teeth).size() > bytes) --teeth;
  return teeth;
}

// A wall 3 m high and 0.2 m thick with openings of 0.5 x 0.5 m in two rows, one opening every half metre
// along it in turn in the lower row (1 m up) and the upper (1.8 m up): the box of each opening touches the
// next one's, in the other row, though the openings lie apart. All share one body and are placed on their
// own.
inline QByteArray wallWithStaggeredOpenings(int openings) {
  using detail::id;
  const QByteArray length = QByteArray::number(openings / 2 + 1) + ".";
  QByteArray d =
      "#300=IFCWALL('0W',$,'Wall',$,$,#12,#301,$);\n#301=IFCPRODUCTDEFINITIONSHAPE($,$,(#302));\n"
      "#302=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#303));\n"
      "#303=IFCEXTRUDEDAREASOLID(#304,#11,#13,3.);\n#304=IFCRECTANGLEPROFILEDEF(.AREA.,$,#305," +
      length + ",0.2);\n#305=IFCAXIS2PLACEMENT2D(#306,$);\n#306=IFCCARTESIANPOINT((" +
      QByteArray::number((openings / 2 + 1) / 2.0) +
      ",0.1));\n#310=IFCPRODUCTDEFINITIONSHAPE($,$,(#311));\n"
      "#311=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#312));\n"
      "#312=IFCEXTRUDEDAREASOLID(#313,#11,#13,1.);\n"
      "#313=IFCRECTANGLEPROFILEDEF(.AREA.,$,#314,0.5,0.5);\n#314=IFCAXIS2PLACEMENT2D(#14,$);\n";
  d.reserve(qsizetype(openings) * 240 + d.size());
  for (int k = 0; k < openings; ++k) {
    const long long e = 1000000 + 10 * k;
    // The opening's body runs along y through the wall (its placement's axis), its profile in the x-z plane.
    d += id(e) + "=IFCOPENINGELEMENT('O" + QByteArray::number(k) + "',$,$,$,$," + id(e + 1) + ",#310,$);\n" +
         id(e + 1) + "=IFCLOCALPLACEMENT(#12," + id(e + 2) + ");\n" + id(e + 2) + "=IFCAXIS2PLACEMENT3D(" +
         id(e + 3) + ",#16,#17);\n" + id(e + 3) + "=IFCCARTESIANPOINT((" + QByteArray::number(0.5 * k + 0.5) +
         ",-0.5," + (k % 2 ? "1.8" : "1.") + "));\n" + id(e + 4) + "=IFCRELVOIDSELEMENT('V',$,$,$,#300," +
         id(e) + ");\n";
  }
  return ifcFile("IFC2X3", kMetre, d);
}

}  // namespace ifctest
