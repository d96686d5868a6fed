// Small IFC files written for the tests, with areas that can be computed by hand.
#pragma once

#include <QByteArray>

namespace ifctest {

// A model of one storey around the given DATA lines; #1..#29 are taken by the header entities below.
inline QByteArray ifcFile(const char* schema, const char* lengthUnit, const QByteArray& data) {
  QByteArray f =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
      "FILE_NAME('t.ifc','2024-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('";
  f += schema;
  f += "'));\nENDSEC;\nDATA;\n";
  f += "#1=IFCPROJECT('0P',$,'Project name',$,$,'Long project name',$,$,#2);\n";
  f += "#2=IFCUNITASSIGNMENT((#3,#4,#5));\n";
  f += lengthUnit;
  f += "\n#4=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);\n#5=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n";
  f += "#6=IFCBUILDING('0B',$,'House',$,$,$,$,$,.ELEMENT.,$,$,$);\n";
  f += "#7=IFCBUILDINGSTOREY('0S',$,'Ground',$,$,$,$,$,.ELEMENT.,0.);\n";
  f += "#8=IFCBUILDINGSTOREY('0T',$,'Upper',$,$,$,$,$,.ELEMENT.,3000.);\n";
  f += "#10=IFCCARTESIANPOINT((0.,0.,0.));\n#11=IFCAXIS2PLACEMENT3D(#10,$,$);\n#12=IFCLOCALPLACEMENT($,#11);"
       "\n";
  f += "#13=IFCDIRECTION((0.,0.,1.));\n#14=IFCCARTESIANPOINT((0.,0.));\n#15=IFCDIRECTION((1.,0.));\n";
  f += "#16=IFCDIRECTION((0.,1.,0.));\n#17=IFCDIRECTION((1.,0.,0.));\n";
  f += data;
  f += "ENDSEC;\nEND-ISO-10303-21;\n";
  return f;
}

inline const char* const kMetre = "#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);";
inline const char* const kMilli = "#3=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);";
inline const char* const kFoot =
    "#3=IFCCONVERSIONBASEDUNIT(#9,.LENGTHUNIT.,'FOOT',#18);\n#9=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);\n"
    "#18=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.3048),#19);\n#19=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);";

// A wall 5 long, 0.3 thick, 2.5 high (in the file's unit k per metre) on axis x, with a window opening
// 1.2 x 1.5 and a door filling an opening whose geometry is not given (0.9 x 2.0 from the door).
inline QByteArray wallWithOpenings(double k) {
  auto n = [k](double m) { return QByteArray::number(m * k, 'f', 6); };
  QByteArray d;
  d += "#100=IFCWALLSTANDARDCASE('0W',$,'Wall \\X2\\00C9\\X0\\t\\S\\i','',$,#101,#110,$);\n";
  d += "#101=IFCLOCALPLACEMENT(#12,#102);\n#102=IFCAXIS2PLACEMENT3D(#10,#13,#17);\n";
  d += "#103=IFCCARTESIANPOINT((" + n(5) + ",0.));\n#104=IFCPOLYLINE((#14,#103));\n";
  d += "#105=IFCSHAPEREPRESENTATION($,'Axis','Curve2D',(#104));\n";
  d += "#106=IFCCARTESIANPOINT((" + n(2.5) + ",0.));\n#107=IFCAXIS2PLACEMENT2D(#106,#15);\n";
  d += "#108=IFCRECTANGLEPROFILEDEF(.AREA.,$,#107," + n(5) + "," + n(0.3) + ");\n";
  d += "#109=IFCEXTRUDEDAREASOLID(#108,#11,#13," + n(2.5) + ");\n";
  d += "#110=IFCPRODUCTDEFINITIONSHAPE($,$,(#105,#111));\n#111=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',("
       "#109));\n";
  // The window opening: a 1.2 x 1.5 rectangle in the wall's plane (x, z), extruded through the wall (y).
  d += "#120=IFCOPENINGELEMENT('0O',$,$,$,$,#121,#126,$);\n#121=IFCLOCALPLACEMENT(#101,#122);\n";
  d += "#122=IFCAXIS2PLACEMENT3D(#123,#16,#17);\n#123=IFCCARTESIANPOINT((" + n(1) + ",0.," + n(1) + "));\n";
  d += "#124=IFCRECTANGLEPROFILEDEF(.AREA.,$,$," + n(1.2) + "," + n(1.5) + ");\n";
  d += "#125=IFCEXTRUDEDAREASOLID(#124,$,#13," + n(0.3) + ");\n";
  d += "#126=IFCPRODUCTDEFINITIONSHAPE($,$,(#127));\n#127=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#125)"
       ");\n";
  d += "#128=IFCRELVOIDSELEMENT('0V',$,$,$,#100,#120);\n";
  d += "#129=IFCWINDOW('0N',$,'Window',$,$,$,$,$," + n(1.5) + "," + n(1.2) + ");\n";
  d += "#130=IFCRELFILLSELEMENT('0F',$,$,$,#120,#129);\n";
  d += "#140=IFCOPENINGELEMENT('0P',$,$,$,$,$,$,$);\n#141=IFCRELVOIDSELEMENT('0X',$,$,$,#100,#140);\n";
  d += "#142=IFCDOOR('0D',$,'Door',$,$,$,$,$," + n(2) + "," + n(0.9) + ");\n";
  d += "#143=IFCRELFILLSELEMENT('0G',$,$,$,#140,#142);\n";
  d += "#150=IFCRELCONTAINEDINSPATIALSTRUCTURE('0C',$,$,$,(#100,#129,#142),#8);\n";
  return d;
}

// A slab: an L-shaped outline 6 x 4 less a 2 x 2 corner (area 20) with a 1 x 1 void, 0.25 thick.
inline QByteArray slabWithVoid(double k) {
  auto p = [k](int id, double x, double y) {
    return "#" + QByteArray::number(id) + "=IFCCARTESIANPOINT((" + QByteArray::number(x * k, 'f', 6) + "," +
           QByteArray::number(y * k, 'f', 6) + "));\n";
  };
  QByteArray d;
  d += "#200=IFCSLAB('0L',$,'Slab',$,$,#12,#210,$,.BASESLAB.);\n";
  d += p(201, 0, 0) + p(202, 6, 0) + p(203, 6, 2) + p(204, 4, 2) + p(205, 4, 4) + p(206, 0, 4);
  d += "#207=IFCPOLYLINE((#201,#202,#203,#204,#205,#206,#201));\n";
  d += p(211, 1, 1) + p(212, 2, 1) + p(213, 2, 2) + p(214, 1, 2);
  d += "#215=IFCPOLYLINE((#211,#212,#213,#214,#211));\n";
  d += "#208=IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$,#207,(#215));\n";
  d += "#209=IFCEXTRUDEDAREASOLID(#208,#11,#13," + QByteArray::number(0.25 * k, 'f', 6) + ");\n";
  d += "#210=IFCPRODUCTDEFINITIONSHAPE($,$,(#216));\n#216=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#209)"
       ");\n";
  d += "#217=IFCRELCONTAINEDINSPATIALSTRUCTURE('0D',$,$,$,(#200),#7);\n";
  return d;
}

// A wall along x from the origin, its profile length x thickness (y from 0 to thickness) extruded height up
// (#100, its placement #101, its extrusion #109); body lists the items of its body.
inline QByteArray wall(double length, double thickness, double height, const QByteArray& body = "#109") {
  auto n = [](double v) { return QByteArray::number(v, 'f', 6); };
  return "#100=IFCWALLSTANDARDCASE('0W',$,'W',$,$,#101,#110,$);\n#101=IFCLOCALPLACEMENT(#12,#11);\n"
         "#106=IFCCARTESIANPOINT((" +
         n(length / 2) + "," + n(thickness / 2) +
         "));\n#107=IFCAXIS2PLACEMENT2D(#106,#15);\n"
         "#108=IFCRECTANGLEPROFILEDEF(.AREA.,$,#107," +
         n(length) + "," + n(thickness) + ");\n#109=IFCEXTRUDEDAREASOLID(#108,#11,#13," + n(height) +
         ");\n"
         "#110=IFCPRODUCTDEFINITIONSHAPE($,$,(#111));\n#111=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" +
         body + "));\n#150=IFCRELCONTAINEDINSPATIALSTRUCTURE('0C',$,$,$,(#100),#7);\n";
}

// A knee wall 5 long, 0.3 thick (y 0 to 0.3), 3 high, under a roof plane z = 1 + y that slopes across its
// thickness (a bounded half-space), the bound limited to x below 2.5.
inline QByteArray kneeWall() {
  return wall(5, 0.3, 3, "#140") +
         "#140=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#109,#142);\n"
         "#142=IFCPOLYGONALBOUNDEDHALFSPACE(#143,.F.,#11,#153);\n#143=IFCPLANE(#144);\n"
         "#144=IFCAXIS2PLACEMENT3D(#145,#151,$);\n#145=IFCCARTESIANPOINT((0.,0.,1.));\n"
         "#151=IFCDIRECTION((0.,-1.,1.));\n"
         "#154=IFCCARTESIANPOINT((-1.,-1.));\n#155=IFCCARTESIANPOINT((2.5,-1.));\n"
         "#156=IFCCARTESIANPOINT((2.5,1.));\n#157=IFCCARTESIANPOINT((-1.,1.));\n"
         "#153=IFCPOLYLINE((#154,#155,#156,#157,#154));\n";
}

}  // namespace ifctest
