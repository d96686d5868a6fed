// A writer of small IFC files of storeys, elements and spaces whose bodies are blocks, for the tests of the
// plan: figures worked out by hand from their coordinates.
#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "uIfcGeometry.h"
#include "uIfcModel.h"

namespace ifc_house_writer {

inline QString num(double v) {
  return QString::number(v, 'f', 12);
}

// A block of a body: x0..x1, y0..y1 in plan, z0..z1 in height (m).
struct TBlock {
  double x0, y0, x1, y1, z0, z1;
};

// How a block is drawn: extruded, as a closed faceted brep, or as an open shell of its four upright sides
// (a surface model without top or bottom).
enum class TDrawn { Extruded, Brep, Sides };
struct TItem {
  TBlock block;
  TDrawn drawn = TDrawn::Extruded;
};

// What a space's model says of it beyond its name: its long name, object type, Pset_SpaceCommon
// Reference and Category, and the winter design temperature of Pset_SpaceThermalRequirements (in the file's
// temperature unit, else in temperatureUnit, the entity of the property's own unit: "#14").
struct TSpaceClaims {
  QString longName, objectType, reference, category;
  std::optional<double> winterTemperature;
  QString temperatureUnit{};
};

// A STEP file of storeys, elements and spaces (numbers from 100; #1..#12 are the project, units and
// context). Elements and spaces are contained in the storey they are filed under; storeys are aggregated in
// one building.
class THouseWriter {
 public:
  int add(const QString& entity) {
    FData += QStringLiteral("#%1=%2;\n").arg(FNext).arg(entity);
    return FNext++;
  }
  // A storey at the elevation; no elevation: written $.
  int storey(const QString& name, std::optional<double> elevation) {
    const int s = add(QStringLiteral("IFCBUILDINGSTOREY('0S%1',$,'%1',$,$,$,$,$,.ELEMENT.,%2)")
                          .arg(name, elevation ? num(*elevation) : QStringLiteral("$")));
    FStoreys.push_back(s);
    return s;
  }
  // A space filed under the storey, its body the block (none: no body), with what its model says of it.
  int space(int storey, const QString& name, std::optional<TBlock> b, const TSpaceClaims& claims = {}) {
    QString place = QStringLiteral("$"), shape = QStringLiteral("$");
    if (b) {
      place = QStringLiteral("#%1").arg(add(QStringLiteral("IFCLOCALPLACEMENT($,#%1)").arg(FIdentity)));
      shape = body(*b);
    }
    auto text = [](const QString& t) {
      return t.isEmpty() ? QStringLiteral("$") : "'" + QString(t).replace(u'\'', QStringLiteral("''")) + "'";
    };
    const int sp = add(QStringLiteral("IFCSPACE('0R%1',$,'%2',$,%3,%4,%5,%6,.ELEMENT.,.INTERNAL.,$)")
                           .arg(FNext)
                           .arg(name, text(claims.objectType), place, shape, text(claims.longName)));
    FContained[storey] << QStringLiteral("#%1").arg(sp);
    QStringList common;
    if (!claims.reference.isEmpty())
      common << QStringLiteral("#%1").arg(
          add(QStringLiteral("IFCPROPERTYSINGLEVALUE('Reference',$,IFCIDENTIFIER(%1),$)")
                  .arg(text(claims.reference))));
    if (!claims.category.isEmpty())
      common << QStringLiteral("#%1").arg(add(
          QStringLiteral("IFCPROPERTYSINGLEVALUE('Category',$,IFCLABEL(%1),$)").arg(text(claims.category))));
    if (!common.isEmpty()) properties(sp, QStringLiteral("Pset_SpaceCommon"), common);
    if (claims.winterTemperature)
      properties(
          sp, QStringLiteral("Pset_SpaceThermalRequirements"),
          {QStringLiteral("#%1").arg(add(
              QStringLiteral("IFCPROPERTYSINGLEVALUE('SpaceTemperatureMin',$,"
                             "IFCTHERMODYNAMICTEMPERATUREMEASURE(%1),%2)")
                  .arg(temperature(*claims.winterTemperature),
                       claims.temperatureUnit.isEmpty() ? QStringLiteral("$") : claims.temperatureUnit)))});
    return sp;
  }
  // A room filed under the storey, its identifier taken from its name and its long name "Room", its body
  // the block (none: no body); external: the model calls it an outside space.
  int room(int storey, const QString& name, std::optional<TBlock> b = std::nullopt, bool external = false) {
    QString place = QStringLiteral("$"), shape = QStringLiteral("$");
    if (b) {
      place = QStringLiteral("#%1").arg(add(QStringLiteral("IFCLOCALPLACEMENT($,#%1)").arg(FIdentity)));
      shape = body(*b);
    }
    const int r = add(QStringLiteral("IFCSPACE('0R%1',$,'%1',$,$,%2,%3,'Room',.ELEMENT.,%4,$)")
                          .arg(name, place, shape, external ? ".EXTERNAL." : ".INTERNAL."));
    FContained[storey] << QStringLiteral("#%1").arg(r);
    return r;
  }
  // An element of the entity type whose body is the shape (a product definition shape; $: none), filed
  // under the storey (-1: none, a part).
  int product(int storey, const QString& type, const QString& name, const QString& shape,
              const QString& predefined) {
    const int place = add(QStringLiteral("IFCLOCALPLACEMENT($,#%1)").arg(FIdentity));
    const int e = add(QStringLiteral("%1('0E%2',$,'%3',$,$,#%4,%5,$,%6)")
                          .arg(type)
                          .arg(FNext)
                          .arg(name)
                          .arg(place)
                          .arg(shape, predefined));
    if (storey >= 0) FContained[storey] << QStringLiteral("#%1").arg(e);
    return e;
  }
  // An element of the entity type whose body is the items, filed under the storey (-1: none, a part).
  int drawn(int storey, const QString& type, const QString& name, const std::vector<TItem>& items) {
    return product(storey, type, name, body(items), QStringLiteral(".NOTDEFINED."));
  }
  // An element of the entity type without body of its own (a curtain wall), filed under the storey, the
  // parts (elements written under no storey) aggregated into it.
  int aggregate(int storey, const QString& type, const QString& name, const std::vector<int>& parts) {
    const int e = product(storey, type, name, QStringLiteral("$"), QStringLiteral(".NOTDEFINED."));
    QStringList held;
    for (const int p : parts) held << QStringLiteral("#%1").arg(p);
    add(QStringLiteral("IFCRELAGGREGATES('0G%1',$,$,$,#%2,(%3))").arg(FNext).arg(e).arg(held.join(u',')));
    return e;
  }
  // An element of the entity type (IFCWALL, IFCSLAB ...), its body the block, filed under the storey (-1:
  // none, a part); predefined: its PredefinedType (a window's or a door's after its height and width, the
  // block's); external: Pset_*Common.IsExternal written true.
  int element(int storey, const QString& type, const QString& name, const TBlock& b,
              const QString& predefined = QStringLiteral(".NOTDEFINED."), bool external = false) {
    const QString tail =
        type == QLatin1String("IFCWINDOW") || type == QLatin1String("IFCDOOR")
            ? QStringLiteral("%1,%2,%3,$,$").arg(num(b.z1 - b.z0), num(b.x1 - b.x0), predefined)
            : predefined;
    const int e = product(storey, type, name, body(b), tail);
    if (external) {
      const QString pset = type == QLatin1String("IFCSLAB")   ? QStringLiteral("Pset_SlabCommon")
                           : type == QLatin1String("IFCWALL") ? QStringLiteral("Pset_WallCommon")
                                                              : QStringLiteral("Pset_WindowCommon");
      properties(e, pset,
                 {QStringLiteral("#%1").arg(
                     add(QStringLiteral("IFCPROPERTYSINGLEVALUE('IsExternal',$,IFCBOOLEAN(.T.),$)")))});
    }
    return e;
  }
  // Writes IsExternal of the element in the property set (Pset_WallCommon, Pset_SlabCommon ...) as said.
  void saysExternal(int element, const QString& pset, bool said) {
    properties(element, pset,
               {QStringLiteral("#%1").arg(
                   add(QStringLiteral("IFCPROPERTYSINGLEVALUE('IsExternal',$,IFCBOOLEAN(%1),$)")
                           .arg(said ? ".T." : ".F.")))});
  }
  // A roof of one pitch drawn by its faces (a faceted brep), filed under the storey: its underside rises
  // along x from zLow at x0 to zHigh at x1 over y0..y1, its top thickness above it.
  int pitchedRoof(int storey, const QString& name, double x0, double y0, double x1, double y1, double zLow,
                  double zHigh, double thickness) {
    const double c[8][3] = {{x0, y0, zLow},
                            {x1, y0, zHigh},
                            {x1, y1, zHigh},
                            {x0, y1, zLow},
                            {x0, y0, zLow + thickness},
                            {x1, y0, zHigh + thickness},
                            {x1, y1, zHigh + thickness},
                            {x0, y1, zLow + thickness}};
    int p[8];
    for (int k = 0; k < 8; ++k)
      p[k] =
          add(QStringLiteral("IFCCARTESIANPOINT((%1,%2,%3))").arg(num(c[k][0]), num(c[k][1]), num(c[k][2])));
    return product(storey, QStringLiteral("IFCROOF"), name, facetedBrep(p), QStringLiteral(".SHED_ROOF."));
  }
  // A plate drawn in world coordinates by the corners of its underside (a quadrilateral, in order) lifted
  // by lift for its top: as a faceted brep of six faces, or as the extrusion of the underside along lift
  // (then lift is square to it and x runs along its first edge).
  QString plate(const std::array<TVec3, 4>& under, const TVec3& lift, bool brep) {
    auto point = [&](const TVec3& p) {
      return add(QStringLiteral("IFCCARTESIANPOINT((%1,%2,%3))").arg(num(p.x), num(p.y), num(p.z)));
    };
    if (brep) {
      int corners[8];
      for (int k = 0; k < 4; ++k) {
        corners[k] = point(under[size_t(k)]);
        const TVec3& u = under[size_t(k)];
        corners[k + 4] = point({u.x + lift.x, u.y + lift.y, u.z + lift.z});
      }
      return facetedBrep(corners);
    }
    // The profile in the underside's plane: x along its first edge, y along its last edge backwards.
    const TVec3 o = under[0];
    const TVec3 ex{under[1].x - o.x, under[1].y - o.y, under[1].z - o.z};
    const TVec3 ey{under[3].x - o.x, under[3].y - o.y, under[3].z - o.z};
    const double lx = std::sqrt(ex.x * ex.x + ex.y * ex.y + ex.z * ex.z);
    const double ly = std::sqrt(ey.x * ey.x + ey.y * ey.y + ey.z * ey.z);
    const double lz = std::sqrt(lift.x * lift.x + lift.y * lift.y + lift.z * lift.z);
    auto direction = [&](const TVec3& d, double l) {
      return add(QStringLiteral("IFCDIRECTION((%1,%2,%3))").arg(num(d.x / l), num(d.y / l), num(d.z / l)));
    };
    const int centre =
        add(QStringLiteral("IFCAXIS2PLACEMENT2D(#%1,$)")
                .arg(add(QStringLiteral("IFCCARTESIANPOINT((%1,%2))").arg(num(lx / 2), num(ly / 2)))));
    const int rect =
        add(QStringLiteral("IFCRECTANGLEPROFILEDEF(.AREA.,$,#%1,%2,%3)").arg(centre).arg(num(lx), num(ly)));
    const int position = add(QStringLiteral("IFCAXIS2PLACEMENT3D(#%1,#%2,#%3)")
                                 .arg(point(o))
                                 .arg(direction(lift, lz))
                                 .arg(direction(ex, lx)));
    const int solid = add(
        QStringLiteral("IFCEXTRUDEDAREASOLID(#%1,#%2,#%3,%4)").arg(rect).arg(position).arg(FUp).arg(num(lz)));
    const int rep = add(QStringLiteral("IFCSHAPEREPRESENTATION(#3,'Body','SweptSolid',(#%1))").arg(solid));
    return QStringLiteral("#%1").arg(add(QStringLiteral("IFCPRODUCTDEFINITIONSHAPE($,$,(#%1))").arg(rep)));
  }
  // An opening through the host, its body the block; returns the opening.
  int hole(int host, const TBlock& b) {
    const int place = add(QStringLiteral("IFCLOCALPLACEMENT($,#%1)").arg(FIdentity));
    const int opening = add(QStringLiteral("IFCOPENINGELEMENT('0O%1',$,$,$,$,#%2,%3,$,.OPENING.)")
                                .arg(FNext)
                                .arg(place)
                                .arg(body(b)));
    add(QStringLiteral("IFCRELVOIDSELEMENT('0V%1',$,$,$,#%2,#%3)").arg(FNext).arg(host).arg(opening));
    return opening;
  }
  // A window filling an opening of the wall, both bodies the block.
  int window(int wall, const QString& name, const TBlock& b) {
    const int opening = hole(wall, b);
    const int w = element(-1, QStringLiteral("IFCWINDOW"), name, b);
    add(QStringLiteral("IFCRELFILLSELEMENT('0F%1',$,$,$,#%2,#%3)").arg(FNext).arg(opening).arg(w));
    return w;
  }
  // Four walls 0.3 thick whose outer faces run round x0..x1, y0..y1, standing z0..z1, filed under the
  // storey; the names end in S, N, W and E; external: said external. Returns the first (the south wall,
  // y0 .. y0 + 0.3).
  int walls(int storey, const QString& name, double x0, double y0, double x1, double y1, double z0, double z1,
            bool external = false) {
    constexpr double t = 0.3;
    const QString type = QStringLiteral("IFCWALL"), predefined = QStringLiteral(".NOTDEFINED.");
    const int south = element(storey, type, name + "S", {x0, y0, x1, y0 + t, z0, z1}, predefined, external);
    element(storey, type, name + "N", {x0, y1 - t, x1, y1, z0, z1}, predefined, external);
    element(storey, type, name + "W", {x0, y0 + t, x0 + t, y1 - t, z0, z1}, predefined, external);
    element(storey, type, name + "E", {x1 - t, y0 + t, x1, y1 - t, z0, z1}, predefined, external);
    return south;
  }
  // The project's temperature unit: the entity written (an IFCSIUNIT, IFCCONVERSIONBASEDUNITWITHOFFSET ...)
  // in the project's unit assignment.
  void temperatureUnit(int unit) { FTemperatureUnit = QStringLiteral(",#%1").arg(unit); }
  QByteArray file() {
    QString f = QStringLiteral(
                    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('house.ifc','',(''),(''"
                    "),'','','');"
                    "\n"
                    "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
                    "#1=IFCPROJECT('0P',$,'House',$,$,$,$,(#3),#10);\n"
                    "#3=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.0E-05,#6,$);\n"
                    "#5=IFCCARTESIANPOINT((0.,0.,0.));\n#6=IFCAXIS2PLACEMENT3D(#5,$,$);\n"
                    "#10=IFCUNITASSIGNMENT((#11,#12%1));\n#11=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
                    "#12=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n")
                    .arg(FTemperatureUnit);
    const int building = add("IFCBUILDING('0B',$,'House',$,$,$,$,$,.ELEMENT.,$,$,$)");
    QStringList storeys;
    for (const int s : FStoreys) storeys << QStringLiteral("#%1").arg(s);
    add(QStringLiteral("IFCRELAGGREGATES('0A',$,$,$,#1,(#%1))").arg(building));
    add(QStringLiteral("IFCRELAGGREGATES('0AS',$,$,$,#%1,(%2))").arg(building).arg(storeys.join(u',')));
    for (const auto& [storey, held] : FContained)
      add(QStringLiteral("IFCRELCONTAINEDINSPATIALSTRUCTURE('0C%1',$,$,$,(%2),#%1)")
              .arg(storey)
              .arg(held.join(u',')));
    f += FData;
    f += QStringLiteral("ENDSEC;\nEND-ISO-10303-21;\n");
    return f.toUtf8();
  }

 private:
  void properties(int object, const QString& set, const QStringList& props) {
    const int p =
        add(QStringLiteral("IFCPROPERTYSET('0P%1',$,'%2',$,(%3))").arg(FNext).arg(set, props.join(u',')));
    add(QStringLiteral("IFCRELDEFINESBYPROPERTIES('0D%1',$,$,$,(#%2),#%3)").arg(FNext).arg(object).arg(p));
  }
  // The block as one extruded body representation.
  QString body(const TBlock& b) { return body(std::vector<TItem>{{b}}); }
  // The items as one body representation.
  QString body(const std::vector<TItem>& items) {
    QStringList drawn;
    for (const TItem& it : items)
      drawn << QStringLiteral("#%1").arg(it.drawn == TDrawn::Extruded ? extruded(it.block)
                                                                      : faces(it.block, it.drawn));
    const bool swept =
        std::all_of(items.begin(), items.end(), [](const TItem& it) { return it.drawn == TDrawn::Extruded; });
    const int rep = add(QStringLiteral("IFCSHAPEREPRESENTATION(#3,'Body','%1',(%2))")
                            .arg(swept ? "SweptSolid" : "SolidModel", drawn.join(u',')));
    return QStringLiteral("#%1").arg(add(QStringLiteral("IFCPRODUCTDEFINITIONSHAPE($,$,(#%1))").arg(rep)));
  }
  // A faceted brep body of six faces on the corners (points written): the underside's four in order, then
  // the top's above them.
  QString facetedBrep(const int (&corner)[8]) {
    static constexpr int kFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                         {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    QStringList faceRefs;
    for (const auto& f : kFaces) {
      const int loop = add(QStringLiteral("IFCPOLYLOOP((#%1,#%2,#%3,#%4))")
                               .arg(corner[f[0]])
                               .arg(corner[f[1]])
                               .arg(corner[f[2]])
                               .arg(corner[f[3]]));
      const int bound = add(QStringLiteral("IFCFACEOUTERBOUND(#%1,.T.)").arg(loop));
      faceRefs << QStringLiteral("#%1").arg(add(QStringLiteral("IFCFACE((#%1))").arg(bound)));
    }
    const int shell = add(QStringLiteral("IFCCLOSEDSHELL((%1))").arg(faceRefs.join(u',')));
    const int solid = add(QStringLiteral("IFCFACETEDBREP(#%1)").arg(shell));
    const int rep = add(QStringLiteral("IFCSHAPEREPRESENTATION(#3,'Body','Brep',(#%1))").arg(solid));
    return QStringLiteral("#%1").arg(add(QStringLiteral("IFCPRODUCTDEFINITIONSHAPE($,$,(#%1))").arg(rep)));
  }
  // The block drawn by its faces: all six in a closed shell (a faceted brep), or its four upright sides in an
  // open shell (a shell based surface model).
  int faces(const TBlock& b, TDrawn drawn) {
    int corner[8];
    for (int k = 0; k < 8; ++k)
      corner[k] = add(QStringLiteral("IFCCARTESIANPOINT((%1,%2,%3))")
                          .arg(num(k & 1 ? b.x1 : b.x0), num(k & 2 ? b.y1 : b.y0), num(k & 4 ? b.z1 : b.z0)));
    // Bottom, top, then the sides at y0, x1, y1, x0: each turning outwards.
    static constexpr int kSides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
    QStringList faceList;
    for (int f = drawn == TDrawn::Brep ? 0 : 2; f < 6; ++f) {
      const int loop = add(QStringLiteral("IFCPOLYLOOP((#%1,#%2,#%3,#%4))")
                               .arg(corner[kSides[f][0]])
                               .arg(corner[kSides[f][1]])
                               .arg(corner[kSides[f][2]])
                               .arg(corner[kSides[f][3]]));
      const int bound = add(QStringLiteral("IFCFACEOUTERBOUND(#%1,.T.)").arg(loop));
      faceList << QStringLiteral("#%1").arg(add(QStringLiteral("IFCFACE((#%1))").arg(bound)));
    }
    if (drawn == TDrawn::Brep)
      return add(QStringLiteral("IFCFACETEDBREP(#%1)")
                     .arg(add(QStringLiteral("IFCCLOSEDSHELL((%1))").arg(faceList.join(u',')))));
    return add(QStringLiteral("IFCSHELLBASEDSURFACEMODEL((#%1))")
                   .arg(add(QStringLiteral("IFCOPENSHELL((%1))").arg(faceList.join(u',')))));
  }
  // The block as an extruded rectangle placed at its centre in plan and its base.
  int extruded(const TBlock& b) {
    const int centre =
        add(QStringLiteral("IFCAXIS2PLACEMENT2D(#%1,$)").arg(add("IFCCARTESIANPOINT((0.,0.))")));
    const int rect = add(QStringLiteral("IFCRECTANGLEPROFILEDEF(.AREA.,$,#%1,%2,%3)")
                             .arg(centre)
                             .arg(num(b.x1 - b.x0), num(b.y1 - b.y0)));
    const int origin = add(QStringLiteral("IFCCARTESIANPOINT((%1,%2,%3))")
                               .arg(num((b.x0 + b.x1) / 2), num((b.y0 + b.y1) / 2), num(b.z0)));
    const int position = add(QStringLiteral("IFCAXIS2PLACEMENT3D(#%1,$,$)").arg(origin));
    return add(QStringLiteral("IFCEXTRUDEDAREASOLID(#%1,#%2,#%3,%4)")
                   .arg(rect)
                   .arg(position)
                   .arg(FUp)
                   .arg(num(b.z1 - b.z0)));
  }

  // A temperature as STEP writes it: a figure beyond a million in scientific notation ("-1.000000E+308").
  static QString temperature(double v) {
    constexpr double kPlainBelow = 1e6;
    return std::abs(v) < kPlainBelow ? num(v) : QString::number(v, 'E', 6);
  }
  QString FData;
  QString FTemperatureUnit;  // ",#n" of the project's temperature unit, or empty
  int FNext = 100;
  const int FUp = add("IFCDIRECTION((0.,0.,1.))");
  const int FIdentity = add("IFCAXIS2PLACEMENT3D(#5,$,$)");
  std::vector<int> FStoreys;
  std::map<int, QStringList> FContained;
};

// The model a written file holds, read as the import reads it (a reading that fails fails the test).
inline TIfcModel readBytes(const QByteArray& bytes) {
  TIfcModel model;
  QString error;
  EXPECT_TRUE(ReadIfcModelFromBytes(bytes, "house.ifc", model, error)) << error.toStdString();
  return model;
}

}  // namespace ifc_house_writer
