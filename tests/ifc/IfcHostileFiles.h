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
