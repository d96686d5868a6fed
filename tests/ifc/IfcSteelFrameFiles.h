// A steel frame as a steel-fabrication tool writes it: members of I-sections and hollow boxes, each with its
// own extrusion and placement, bolt holes as openings of their own (one pair overlapping, a slotted hole),
// and every other member coped at its end by a half-space (a Boolean clipping result).
#pragma once

#include <QByteArray>

#include <utility>
#include <vector>

#include "IfcTestFiles.h"

namespace ifctest {

// members members 6 m long, beams along x on a grid and every fifth a column standing up; each with
// holesPerEnd holes of 22 mm through its web at both ends and a slot of two overlapping holes at its
// middle; every fourth member a 0.2 x 0.1 m box, the others an I-section 300 x 150 mm.
inline QByteArray steelFrame(int members, int holesPerEnd) {
  auto id = [](long long n) { return "#" + QByteArray::number(n); };
  auto num = [](double v) { return QByteArray::number(v, 'g', 10); };
  // The I-section (flanges 10.7 mm, web 7.1 mm), centred on the profile's origin, and the box (6 mm walls).
  QByteArray d =
      "#300=IFCCARTESIANPOINT((-0.075,-0.15));\n#301=IFCCARTESIANPOINT((0.075,-0.15));\n"
      "#302=IFCCARTESIANPOINT((0.075,-0.1393));\n#303=IFCCARTESIANPOINT((0.00355,-0.1393));\n"
      "#304=IFCCARTESIANPOINT((0.00355,0.1393));\n#305=IFCCARTESIANPOINT((0.075,0.1393));\n"
      "#306=IFCCARTESIANPOINT((0.075,0.15));\n#307=IFCCARTESIANPOINT((-0.075,0.15));\n"
      "#308=IFCCARTESIANPOINT((-0.075,0.1393));\n#309=IFCCARTESIANPOINT((-0.00355,0.1393));\n"
      "#310=IFCCARTESIANPOINT((-0.00355,-0.1393));\n#311=IFCCARTESIANPOINT((-0.075,-0.1393));\n"
      "#312=IFCPOLYLINE((#300,#301,#302,#303,#304,#305,#306,#307,#308,#309,#310,#311,#300));\n"
      "#313=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,'HEA300',#312);\n"
      "#320=IFCCARTESIANPOINT((-0.05,-0.1));\n#321=IFCCARTESIANPOINT((0.05,-0.1));\n"
      "#322=IFCCARTESIANPOINT((0.05,0.1));\n#323=IFCCARTESIANPOINT((-0.05,0.1));\n"
      "#324=IFCPOLYLINE((#320,#321,#322,#323,#320));\n"
      "#325=IFCCARTESIANPOINT((-0.044,-0.094));\n#326=IFCCARTESIANPOINT((0.044,-0.094));\n"
      "#327=IFCCARTESIANPOINT((0.044,0.094));\n#328=IFCCARTESIANPOINT((-0.044,0.094));\n"
      "#329=IFCPOLYLINE((#325,#326,#327,#328,#325));\n"
      "#330=IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,'RHS200x100x6',#324,(#329));\n"
      // The hole: a circle of 11 mm radius, 0.1 m deep, its axis along its placement's z.
      "#340=IFCCIRCLEPROFILEDEF(.AREA.,'D22',#341,0.011);\n#341=IFCAXIS2PLACEMENT2D(#14,$);\n"
      "#342=IFCEXTRUDEDAREASOLID(#340,#11,#13,0.1);\n"
      "#343=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#342));\n"
      "#344=IFCPRODUCTDEFINITIONSHAPE($,$,(#343));\n"
      // The cope: the half-space beyond 5.9 m along the member.
      "#350=IFCCARTESIANPOINT((0.,0.,5.9));\n#351=IFCAXIS2PLACEMENT3D(#350,#13,#17);\n#352=IFCPLANE(#351);\n"
      "#353=IFCHALFSPACESOLID(#352,.F.);\n";
  d.reserve(qsizetype(members) * (900 + 420 * (2 * holesPerEnd + 2)));
  constexpr long long kFirst = 1000, kPerMember = 1000;
  constexpr double kLength = 6;
  for (int m = 0; m < members; ++m) {
    const long long e = kFirst + kPerMember * m;
    const bool column = m % 5 == 4, box = m % 4 == 3, coped = m % 2 == 1;
    // Beams along x (their placement's z) in rows 2 m apart; columns standing at their row's start.
    const double x = column ? 0 : kLength * (m % 10), y = 2.0 * (m / 10), z = column ? 0 : 3;
    d += id(e) + (column ? "=IFCCOLUMN('C" : "=IFCBEAM('B") + QByteArray::number(m) + "',$,'" +
         (box ? "RHS200x100x6" : "HEA300") + "',$,$," + id(e + 1) + "," + id(e + 3) + ",$);\n";
    d += id(e + 1) + "=IFCLOCALPLACEMENT(#12," + id(e + 2) + ");\n";
    d += id(e + 2) + "=IFCAXIS2PLACEMENT3D(" + id(e + 9) + "," + (column ? "#13,#17" : "#17,#16") + ");\n";
    d += id(e + 9) + "=IFCCARTESIANPOINT((" + num(x) + "," + num(y) + "," + num(z) + "));\n";
    d += id(e + 3) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + id(e + 4) + "));\n";
    d += id(e + 4) + "=IFCSHAPEREPRESENTATION($,'Body','" + (coped ? "Clipping" : "SweptSolid") + "',(" +
         id(coped ? e + 6 : e + 5) + "));\n";
    d += id(e + 5) + "=IFCEXTRUDEDAREASOLID(" + (box ? "#330" : "#313") + ",#11,#13," + num(kLength) + ");\n";
    if (coped) d += id(e + 6) + "=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.," + id(e + 5) + ",#353);\n";
    // The holes through the web (the member's y-z plane): along the member's x, holesPerEnd at each end
    // 0.1 m apart, then the slot of two holes 15 mm apart at the middle.
    std::vector<std::pair<double, double>> holes;  // (height on the web, place along the member)
    for (int k = 0; k < holesPerEnd; ++k) {
      const double along = 0.05 + 0.1 * (k / 2), up = k % 2 ? 0.05 : -0.05;
      holes.push_back({up, along});
      holes.push_back({up, kLength - along});
    }
    holes.push_back({0, kLength / 2});
    holes.push_back({0, kLength / 2 + 0.015});
    for (std::size_t k = 0; k < holes.size(); ++k) {
      const long long o = e + 20 + 10 * static_cast<long long>(k);
      d += id(o) + "=IFCOPENINGELEMENT('O" + QByteArray::number(m) + "_" + QByteArray::number(qsizetype(k)) +
           "',$,$,$,$," + id(o + 1) + ",#344,$);\n";
      d += id(o + 1) + "=IFCLOCALPLACEMENT(" + id(e + 1) + "," + id(o + 2) + ");\n";
      d += id(o + 2) + "=IFCAXIS2PLACEMENT3D(" + id(o + 3) + ",#17,#13);\n";
      d += id(o + 3) + "=IFCCARTESIANPOINT((-0.05," + num(holes[k].first) + "," + num(holes[k].second) +
           "));\n";
      d += id(o + 4) + "=IFCRELVOIDSELEMENT('V',$,$,$," + id(e) + "," + id(o) + ");\n";
    }
  }
  return ifcFile("IFC2X3", kMetre, d);
}

}  // namespace ifctest
