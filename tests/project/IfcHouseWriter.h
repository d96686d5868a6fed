// A writer of small IFC files of storeys, elements and spaces whose bodies are blocks, for the tests of the
// plan: figures worked out by hand from their coordinates.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace ifc_house_writer {

inline QString num(double v) {
  return QString::number(v, 'f', 12);
}

// A block of a body: x0..x1, y0..y1 in plan, z0..z1 in height (m).
struct TBlock {
  double x0, y0, x1, y1, z0, z1;
};

// What a space's model says of it beyond its name: its long name, object type, Pset_SpaceCommon
// Reference and Category, and the winter design temperature of Pset_SpaceThermalRequirements (°C).
struct TSpaceClaims {
  QString longName, objectType, reference, category;
  std::optional<double> winterTemperature;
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
  // A storey at the elevation.
  int storey(const QString& name, double elevation) {
    const int s = add(
        QStringLiteral("IFCBUILDINGSTOREY('0S%1',$,'%1',$,$,$,$,$,.ELEMENT.,%2)").arg(name, num(elevation)));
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
          {QStringLiteral("#%1").arg(add(QStringLiteral("IFCPROPERTYSINGLEVALUE('SpaceTemperatureMin',$,"
                                                        "IFCTHERMODYNAMICTEMPERATUREMEASURE(%1),$)")
                                             .arg(num(*claims.winterTemperature))))});
    return sp;
  }
  // An element of the entity type (IFCWALL, IFCSLAB ...), its body the block, filed under the storey;
  // predefined: its PredefinedType.
  int element(int storey, const QString& type, const QString& name, const TBlock& b,
              const QString& predefined = QStringLiteral(".NOTDEFINED.")) {
    const QString shape = body(b);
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
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    QStringList faceRefs;
    for (const auto& f : faces) {
      const int loop = add(QStringLiteral("IFCPOLYLOOP((#%1,#%2,#%3,#%4))")
                               .arg(p[f[0]])
                               .arg(p[f[1]])
                               .arg(p[f[2]])
                               .arg(p[f[3]]));
      const int bound = add(QStringLiteral("IFCFACEOUTERBOUND(#%1,.T.)").arg(loop));
      faceRefs << QStringLiteral("#%1").arg(add(QStringLiteral("IFCFACE((#%1))").arg(bound)));
    }
    const int shell = add(QStringLiteral("IFCCLOSEDSHELL((%1))").arg(faceRefs.join(u',')));
    const int brep = add(QStringLiteral("IFCFACETEDBREP(#%1)").arg(shell));
    const int rep = add(QStringLiteral("IFCSHAPEREPRESENTATION(#3,'Body','Brep',(#%1))").arg(brep));
    const int shape = add(QStringLiteral("IFCPRODUCTDEFINITIONSHAPE($,$,(#%1))").arg(rep));
    const int place = add(QStringLiteral("IFCLOCALPLACEMENT($,#%1)").arg(FIdentity));
    const int e = add(QStringLiteral("IFCROOF('0E%1',$,'%2',$,$,#%3,#%4,$,.SHED_ROOF.)")
                          .arg(FNext)
                          .arg(name)
                          .arg(place)
                          .arg(shape));
    FContained[storey] << QStringLiteral("#%1").arg(e);
    return e;
  }
  // Four walls 0.3 thick whose outer faces run round x0..x1, y0..y1, standing z0..z1, filed under the
  // storey; the names end in S, N, W and E.
  void walls(int storey, const QString& name, double x0, double y0, double x1, double y1, double z0,
             double z1) {
    constexpr double t = 0.3;
    element(storey, "IFCWALL", name + "S", {x0, y0, x1, y0 + t, z0, z1});
    element(storey, "IFCWALL", name + "N", {x0, y1 - t, x1, y1, z0, z1});
    element(storey, "IFCWALL", name + "W", {x0, y0 + t, x0 + t, y1 - t, z0, z1});
    element(storey, "IFCWALL", name + "E", {x1 - t, y0 + t, x1, y1 - t, z0, z1});
  }
  QByteArray file() {
    QString f = QStringLiteral(
        "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('house.ifc','',(''),(''),'','','');"
        "\n"
        "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
        "#1=IFCPROJECT('0P',$,'House',$,$,$,$,(#3),#10);\n"
        "#3=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.0E-05,#6,$);\n"
        "#5=IFCCARTESIANPOINT((0.,0.,0.));\n#6=IFCAXIS2PLACEMENT3D(#5,$,$);\n"
        "#10=IFCUNITASSIGNMENT((#11,#12));\n#11=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
        "#12=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n");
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
  // The block as an extruded rectangle placed at its centre in plan and its base.
  QString body(const TBlock& b) {
    const int centre =
        add(QStringLiteral("IFCAXIS2PLACEMENT2D(#%1,$)").arg(add("IFCCARTESIANPOINT((0.,0.))")));
    const int rect = add(QStringLiteral("IFCRECTANGLEPROFILEDEF(.AREA.,$,#%1,%2,%3)")
                             .arg(centre)
                             .arg(num(b.x1 - b.x0), num(b.y1 - b.y0)));
    const int origin = add(QStringLiteral("IFCCARTESIANPOINT((%1,%2,%3))")
                               .arg(num((b.x0 + b.x1) / 2), num((b.y0 + b.y1) / 2), num(b.z0)));
    const int position = add(QStringLiteral("IFCAXIS2PLACEMENT3D(#%1,$,$)").arg(origin));
    const int solid = add(QStringLiteral("IFCEXTRUDEDAREASOLID(#%1,#%2,#%3,%4)")
                              .arg(rect)
                              .arg(position)
                              .arg(FUp)
                              .arg(num(b.z1 - b.z0)));
    const int rep = add(QStringLiteral("IFCSHAPEREPRESENTATION(#3,'Body','SweptSolid',(#%1))").arg(solid));
    return QStringLiteral("#%1").arg(add(QStringLiteral("IFCPRODUCTDEFINITIONSHAPE($,$,(#%1))").arg(rep)));
  }

  QString FData;
  int FNext = 100;
  const int FUp = add("IFCDIRECTION((0.,0.,1.))");
  const int FIdentity = add("IFCAXIS2PLACEMENT3D(#5,$,$)");
  std::vector<int> FStoreys;
  std::map<int, QStringList> FContained;
};

}  // namespace ifc_house_writer
