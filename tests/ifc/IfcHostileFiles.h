// IFC files that a careless reader would spend hours or gigabytes on, or read into figures that are not a
// building. Each is made of a slab whose body or material is the hostile part, around the files of
// IfcTestFiles.h; the big ones are written here at run time at the size asked for.
#pragma once

#include <QByteArray>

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
