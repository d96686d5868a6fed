// Where an imported construction has its outside, where the ground is, and the energy reference area of
// the storeys: on a small box building written here (figures by hand from its coordinates) and on the
// shared models.

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "TestPaths.h"
#include "uConstruction.h"
#include "uConstructionMaterial.h"
#include "uConstructionString.h"
#include "uDicoText.h"
#include "uGlaser.h"
#include "uIfcImport.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"

namespace project_test_ifc_import_layout {

namespace {

const QString kBrickSolid = "7FD5064D-81FC-5373-8403-7382088C7D3F";
const QString kGypsumBoard = "BFF97CF3-0456-5302-B297-73E470A929B5";

QString num(double v) {
  return QString::number(v, 'f', 12);
}

// A STEP file written entity by entity (numbers from 100; #1..#12 are the project, units and context).
class TBoxWriter {
 public:
  int add(const QString& entity) {
    FData += QStringLiteral("#%1=%2;\n").arg(FNext).arg(entity);
    return FNext++;
  }
  QString ref(int n) const { return QStringLiteral("#%1").arg(n); }
  int point(double x, double y, double z) {
    return add(QStringLiteral("IFCCARTESIANPOINT((%1,%2,%3))").arg(num(x), num(y), num(z)));
  }
  int direction(double x, double y, double z) {
    return add(QStringLiteral("IFCDIRECTION((%1,%2,%3))").arg(num(x), num(y), num(z)));
  }
  int placement3(int origin, int axis, int refDirection) {
    return add(QStringLiteral("IFCAXIS2PLACEMENT3D(#%1,%2,%3)")
                   .arg(origin)
                   .arg(axis < 0 ? QStringLiteral("$") : ref(axis),
                        refDirection < 0 ? QStringLiteral("$") : ref(refDirection)));
  }
  int shape(int solid) {
    const int rep = add(QStringLiteral("IFCSHAPEREPRESENTATION(#3,'Body','SweptSolid',(#%1))").arg(solid));
    return add(QStringLiteral("IFCPRODUCTDEFINITIONSHAPE($,$,(#%1))").arg(rep));
  }
  QByteArray file() const {
    QString f = QStringLiteral(
        "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('box.ifc','',(''),(''),'','','');\n"
        "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
        "#1=IFCPROJECT('0P',$,'Box',$,$,$,$,(#3),#10);\n"
        "#3=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.0E-05,#6,$);\n"
        "#5=IFCCARTESIANPOINT((0.,0.,0.));\n#6=IFCAXIS2PLACEMENT3D(#5,$,$);\n"
        "#10=IFCUNITASSIGNMENT((#11,#12));\n#11=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
        "#12=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n");
    f += FData;
    f += QStringLiteral("ENDSEC;\nEND-ISO-10303-21;\n");
    return f.toUtf8();
  }

 private:
  QString FData;
  int FNext = 100;
};

// How the south wall's layer set is bound to it: through a layer set usage, the set itself bound to the
// wall, or bound to the wall's type.
enum class TLayerBond { Usage, Direct, Type };

// Where the south wall's layer set lies: its placement (origin on the wall's centre line, x along the
// wall) and its layer set usage.
struct TWallLayout {
  double x, refX;  // the placement's origin x (y is 0.15) and its x direction (1 or -1, along world x)
  bool positive;   // DirectionSense
  double offset;   // OffsetFromReferenceLine
  TLayerBond bond = TLayerBond::Usage;
  // The north wall has a layer set of its own ('Block wall', block 0.2 and lime plaster 0.1) through a
  // usage whose DirectionSense is NEGATIVE.
  bool northNegative = false;
};

// One storey at level 3.0 holding one space, enclosed by four walls 0.3 thick whose outer faces run along
// x = 0, x = 10, y = 0 and y = 6; the south wall (y from 0 to 0.3, said external) is brick 0.1 and gypsum
// plaster 0.2. With a roof: a plane slab 0.2 thick whose underside rises from 3.5 at x = 0 by 0.25 per
// metre of x (tilted by its solid's position), over the whole box. With a floor: a slab 10 x 6, 0.2 thick,
// its top at the storey's level, open over 3 x 4 (an opening through it) and 1 x 2 (a void of its profile),
// with a recess 1 x 1 that stops within it. Screened: four more walls 0.3 thick without material stand
// 0.7 m outside the box (outer faces x = -1, x = 11, y = -1, y = 7), so that the storey's outline holds both
// sides of the south wall. With a space body of some height: the space stands instead on a storey "Top" at
// level 6.0 that holds nothing else, its body 2.8 × 0.1 in plan (x from 3.6 to 6.4, y from 2.95 to 3.05)
// rising from 6.0 by that height. Tapered: the north wall is a faceted body (as exporters write a tapered
// wall), 0.3 thick at its foot and 0.2 at its top: its outer face at y = 6 upright, its inner face from
// y = 5.7 at the storey's level 3.0 to 5.8 at 5.5. With a footing (and a floor): a base slab 1.5 x 1.5,
// 0.5 thick, under the floor slab, its top at the floor's underside 2.8.
QByteArray boxModel(const TWallLayout& south, bool roof, bool floor = false, bool screened = false,
                    double spaceHeight = 0, bool tapered = false, bool footing = false) {
  TBoxWriter w;
  const int site = w.add("IFCSITE('0W',$,'Site',$,$,$,$,$,.ELEMENT.,$,$,$,$,$)");
  const int building = w.add("IFCBUILDING('0B',$,'Box',$,$,$,$,$,.ELEMENT.,$,$,$)");
  const int storey = w.add("IFCBUILDINGSTOREY('0S',$,'Upper',$,$,$,$,$,.ELEMENT.,3.)");
  int spaceStorey = storey;
  QString spacePlace = QStringLiteral("$"), spaceShape = QStringLiteral("$");
  if (spaceHeight > 0) {
    spaceStorey = w.add("IFCBUILDINGSTOREY('0T',$,'Top',$,$,$,$,$,.ELEMENT.,6.)");
    const int centre = w.add(QStringLiteral("IFCAXIS2PLACEMENT2D(#%1,$)").arg(w.point(0, 0, 0)));
    const int rect = w.add(QStringLiteral("IFCRECTANGLEPROFILEDEF(.AREA.,$,#%1,2.8,0.1)").arg(centre));
    const int solid = w.add(QStringLiteral("IFCEXTRUDEDAREASOLID(#%1,#%2,#%3,%4)")
                                .arg(rect)
                                .arg(w.placement3(w.point(0, 0, 0), -1, -1))
                                .arg(w.direction(0, 0, 1))
                                .arg(num(spaceHeight)));
    spacePlace =
        w.ref(w.add(QStringLiteral("IFCLOCALPLACEMENT($,#%1)").arg(w.placement3(w.point(5, 3, 6), -1, -1))));
    spaceShape = w.ref(w.shape(solid));
  }
  const int space = w.add(QStringLiteral("IFCSPACE('0R',$,'1',$,$,%1,%2,'Room',.ELEMENT.,.INTERNAL.,$)")
                              .arg(spacePlace, spaceShape));
  w.add(QStringLiteral("IFCRELAGGREGATES('0A1',$,$,$,#1,(#%1))").arg(site));
  w.add(QStringLiteral("IFCRELAGGREGATES('0A2',$,$,$,#%1,(#%2))").arg(site).arg(building));
  w.add(spaceStorey == storey
            ? QStringLiteral("IFCRELAGGREGATES('0A3',$,$,$,#%1,(#%2))").arg(building).arg(storey)
            : QStringLiteral("IFCRELAGGREGATES('0A3',$,$,$,#%1,(#%2,#%3))")
                  .arg(building)
                  .arg(storey)
                  .arg(spaceStorey));
  w.add(QStringLiteral("IFCRELAGGREGATES('0A4',$,$,$,#%1,(#%2))").arg(spaceStorey).arg(space));
  const int up = w.direction(0, 0, 1);
  QStringList contained;
  auto wall = [&](const char* name, double x, double y, double dx, double dy, double length) {
    const int place = w.add(QStringLiteral("IFCLOCALPLACEMENT($,#%1)")
                                .arg(w.placement3(w.point(x, y, 3), up, w.direction(dx, dy, 0))));
    const int profileCentre = w.add(QStringLiteral("IFCCARTESIANPOINT((%1,0.))").arg(num(length / 2)));
    const int profilePlace = w.add(QStringLiteral("IFCAXIS2PLACEMENT2D(#%1,$)").arg(profileCentre));
    const int profile = w.add(
        QStringLiteral("IFCRECTANGLEPROFILEDEF(.AREA.,$,#%1,%2,0.3)").arg(profilePlace).arg(num(length)));
    const int solid = w.add(QStringLiteral("IFCEXTRUDEDAREASOLID(#%1,#%2,#%3,2.5)")
                                .arg(profile)
                                .arg(w.placement3(w.point(0, 0, 0), -1, -1))
                                .arg(up));
    const int e = w.add(QStringLiteral("IFCWALL('0%1',$,'%1',$,$,#%2,#%3,$,.NOTDEFINED.)")
                            .arg(QString::fromLatin1(name))
                            .arg(place)
                            .arg(w.shape(solid)));
    contained << w.ref(e);
    return e;
  };
  const int southWall = wall("South", south.x, 0.15, south.refX, 0, 10);
  int northWall = 0;
  if (tapered) {
    const int corners[8] = {w.point(0, 5.7, 3),  w.point(10, 5.7, 3),  w.point(10, 6, 3),
                            w.point(0, 6, 3),    w.point(0, 5.8, 5.5), w.point(10, 5.8, 5.5),
                            w.point(10, 6, 5.5), w.point(0, 6, 5.5)};
    QStringList faces;
    for (const std::array<int, 4>& f :
         {std::array{0, 1, 2, 3}, std::array{7, 6, 5, 4}, std::array{3, 2, 6, 7}, std::array{0, 4, 5, 1},
          std::array{0, 3, 7, 4}, std::array{1, 5, 6, 2}}) {
      const int loop = w.add(QStringLiteral("IFCPOLYLOOP((#%1,#%2,#%3,#%4))")
                                 .arg(corners[f[0]])
                                 .arg(corners[f[1]])
                                 .arg(corners[f[2]])
                                 .arg(corners[f[3]]));
      const int bound = w.add(QStringLiteral("IFCFACEOUTERBOUND(#%1,.T.)").arg(loop));
      faces << w.ref(w.add(QStringLiteral("IFCFACE((#%1))").arg(bound)));
    }
    const int shell = w.add(QStringLiteral("IFCCLOSEDSHELL((%1))").arg(faces.join(u',')));
    const int brep = w.add(QStringLiteral("IFCFACETEDBREP(#%1)").arg(shell));
    const int rep = w.add(QStringLiteral("IFCSHAPEREPRESENTATION(#3,'Body','Brep',(#%1))").arg(brep));
    const int shape = w.add(QStringLiteral("IFCPRODUCTDEFINITIONSHAPE($,$,(#%1))").arg(rep));
    const int place =
        w.add(QStringLiteral("IFCLOCALPLACEMENT($,#%1)").arg(w.placement3(w.point(0, 0, 0), -1, -1)));
    northWall =
        w.add(QStringLiteral("IFCWALL('0North',$,'North',$,$,#%1,#%2,$,.NOTDEFINED.)").arg(place).arg(shape));
    contained << w.ref(northWall);
  } else {
    northWall = wall("North", 0, 5.85, 1, 0, 10);
  }
  wall("West", 0.15, 0.3, 0, 1, 5.4);
  wall("East", 9.85, 0.3, 0, 1, 5.4);
  if (screened) {
    wall("ScreenS", -1, -0.85, 1, 0, 12);
    wall("ScreenN", -1, 6.85, 1, 0, 12);
    wall("ScreenW", -0.85, -0.7, 0, 1, 7.4);
    wall("ScreenE", 10.85, -0.7, 0, 1, 7.4);
  }
  const int brick = w.add("IFCMATERIAL('Brick',$,$)");
  const int plaster = w.add("IFCMATERIAL('Gypsum plaster',$,$)");
  const int l1 = w.add(QStringLiteral("IFCMATERIALLAYER(#%1,0.1,$,$,$,$,$)").arg(brick));
  const int l2 = w.add(QStringLiteral("IFCMATERIALLAYER(#%1,0.2,$,$,$,$,$)").arg(plaster));
  const int set = w.add(QStringLiteral("IFCMATERIALLAYERSET((#%1,#%2),'Brick wall',$)").arg(l1).arg(l2));
  if (south.bond == TLayerBond::Usage) {
    const int usage = w.add(QStringLiteral("IFCMATERIALLAYERSETUSAGE(#%1,.AXIS2.,%2,%3,$)")
                                .arg(set)
                                .arg(south.positive ? ".POSITIVE." : ".NEGATIVE.")
                                .arg(num(south.offset)));
    w.add(QStringLiteral("IFCRELASSOCIATESMATERIAL('0M',$,$,$,(#%1),#%2)").arg(southWall).arg(usage));
  } else if (south.bond == TLayerBond::Direct) {
    w.add(QStringLiteral("IFCRELASSOCIATESMATERIAL('0M',$,$,$,(#%1),#%2)").arg(southWall).arg(set));
  } else {
    const int type = w.add("IFCWALLTYPE('0T',$,'Brick wall type',$,$,$,$,$,$,.STANDARD.)");
    w.add(QStringLiteral("IFCRELDEFINESBYTYPE('0DT',$,$,$,(#%1),#%2)").arg(southWall).arg(type));
    w.add(QStringLiteral("IFCRELASSOCIATESMATERIAL('0M',$,$,$,(#%1),#%2)").arg(type).arg(set));
  }
  if (south.northNegative) {
    const int block = w.add("IFCMATERIAL('Concrete block',$,$)");
    const int lime = w.add("IFCMATERIAL('Lime plaster',$,$)");
    const int b1 = w.add(QStringLiteral("IFCMATERIALLAYER(#%1,0.2,$,$,$,$,$)").arg(block));
    const int b2 = w.add(QStringLiteral("IFCMATERIALLAYER(#%1,0.1,$,$,$,$,$)").arg(lime));
    const int blockSet =
        w.add(QStringLiteral("IFCMATERIALLAYERSET((#%1,#%2),'Block wall',$)").arg(b1).arg(b2));
    const int usage =
        w.add(QStringLiteral("IFCMATERIALLAYERSETUSAGE(#%1,.AXIS2.,.NEGATIVE.,0.15,$)").arg(blockSet));
    w.add(QStringLiteral("IFCRELASSOCIATESMATERIAL('0MN',$,$,$,(#%1),#%2)").arg(northWall).arg(usage));
  }
  const int external = w.add("IFCPROPERTYSINGLEVALUE('IsExternal',$,IFCBOOLEAN(.T.),$)");
  const int pset = w.add(QStringLiteral("IFCPROPERTYSET('0P1',$,'Pset_WallCommon',$,(#%1))").arg(external));
  w.add(QStringLiteral("IFCRELDEFINESBYPROPERTIES('0D',$,$,$,(#%1),#%2)").arg(southWall).arg(pset));
  if (roof) {
    // Slope 0.25: cos a = 1 / sqrt(1.0625), sin a = 0.25 / sqrt(1.0625); the profile runs 10 / cos a along
    // the slope, so that it ends above x = 10.
    const double c = 1 / std::sqrt(1.0625), s = 0.25 / std::sqrt(1.0625), along = 10 / c;
    const int p0 = w.add("IFCCARTESIANPOINT((0.,0.))");
    const int p1 = w.add(QStringLiteral("IFCCARTESIANPOINT((%1,0.))").arg(num(along)));
    const int p2 = w.add(QStringLiteral("IFCCARTESIANPOINT((%1,6.))").arg(num(along)));
    const int p3 = w.add("IFCCARTESIANPOINT((0.,6.))");
    const int line =
        w.add(QStringLiteral("IFCPOLYLINE((#%1,#%2,#%3,#%4,#%1))").arg(p0).arg(p1).arg(p2).arg(p3));
    const int profile = w.add(QStringLiteral("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#%1)").arg(line));
    const int position = w.placement3(w.point(0, 0, 3.5), w.direction(-s, 0, c), w.direction(c, 0, s));
    const int solid =
        w.add(QStringLiteral("IFCEXTRUDEDAREASOLID(#%1,#%2,#%3,0.2)").arg(profile).arg(position).arg(up));
    const int place =
        w.add(QStringLiteral("IFCLOCALPLACEMENT($,#%1)").arg(w.placement3(w.point(0, 0, 0), -1, -1)));
    const int slab =
        w.add(QStringLiteral("IFCSLAB('0F',$,'Roof',$,$,#%1,#%2,$,.ROOF.)").arg(place).arg(w.shape(solid)));
    contained << w.ref(slab);
  }
  if (floor) {
    auto polyline = [&](std::initializer_list<std::pair<double, double>> corners) {
      QStringList points;
      for (const auto& [x, y] : corners)
        points << w.ref(w.add(QStringLiteral("IFCCARTESIANPOINT((%1,%2))").arg(num(x), num(y))));
      points << points.front();
      return w.add(QStringLiteral("IFCPOLYLINE((%1))").arg(points.join(u',')));
    };
    const int outer = polyline({{0, 0}, {10, 0}, {10, 6}, {0, 6}});
    const int well = polyline({{7, 1}, {8, 1}, {8, 3}, {7, 3}});
    const int profile =
        w.add(QStringLiteral("IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$,#%1,(#%2))").arg(outer).arg(well));
    const int solid = w.add(QStringLiteral("IFCEXTRUDEDAREASOLID(#%1,#%2,#%3,0.2)")
                                .arg(profile)
                                .arg(w.placement3(w.point(0, 0, 2.8), -1, -1))
                                .arg(up));
    const int origin =
        w.add(QStringLiteral("IFCLOCALPLACEMENT($,#%1)").arg(w.placement3(w.point(0, 0, 0), -1, -1)));
    const int slab = w.add(
        QStringLiteral("IFCSLAB('0G',$,'Floor',$,$,#%1,#%2,$,.FLOOR.)").arg(origin).arg(w.shape(solid)));
    contained << w.ref(slab);
    // A rectangle centred on (x, y), from z up by depth, voiding the slab.
    auto opening = [&](const char* id, double x, double y, double dx, double dy, double z, double depth) {
      const int centre = w.add(QStringLiteral("IFCCARTESIANPOINT((%1,%2))").arg(num(x), num(y)));
      const int rect = w.add(QStringLiteral("IFCRECTANGLEPROFILEDEF(.AREA.,$,#%1,%2,%3)")
                                 .arg(w.add(QStringLiteral("IFCAXIS2PLACEMENT2D(#%1,$)").arg(centre)))
                                 .arg(num(dx), num(dy)));
      const int body = w.add(QStringLiteral("IFCEXTRUDEDAREASOLID(#%1,#%2,#%3,%4)")
                                 .arg(rect)
                                 .arg(w.placement3(w.point(0, 0, z), -1, -1))
                                 .arg(up)
                                 .arg(num(depth)));
      const int o = w.add(QStringLiteral("IFCOPENINGELEMENT('0%1',$,$,$,$,#%2,#%3,$,.OPENING.)")
                              .arg(QString::fromLatin1(id))
                              .arg(origin)
                              .arg(w.shape(body)));
      w.add(QStringLiteral("IFCRELVOIDSELEMENT('0V%1',$,$,$,#%2,#%3)")
                .arg(QString::fromLatin1(id))
                .arg(slab)
                .arg(o));
    };
    opening("Void", 3.5, 3, 3, 4, 2.7, 0.4);
    opening("Recess", 9, 4.5, 1, 1, 2.9, 0.2);
    if (footing) {
      const int centre = w.add("IFCCARTESIANPOINT((5.75,1.5))");
      const int rect = w.add(QStringLiteral("IFCRECTANGLEPROFILEDEF(.AREA.,$,#%1,1.5,1.5)")
                                 .arg(w.add(QStringLiteral("IFCAXIS2PLACEMENT2D(#%1,$)").arg(centre))));
      const int body = w.add(QStringLiteral("IFCEXTRUDEDAREASOLID(#%1,#%2,#%3,0.5)")
                                 .arg(rect)
                                 .arg(w.placement3(w.point(0, 0, 2.3), -1, -1))
                                 .arg(up));
      contained << w.ref(w.add(QStringLiteral("IFCSLAB('0H',$,'Footing',$,$,#%1,#%2,$,.BASESLAB.)")
                                   .arg(origin)
                                   .arg(w.shape(body))));
    }
  }
  w.add(QStringLiteral("IFCRELCONTAINEDINSPATIALSTRUCTURE('0C',$,$,$,(%1),#%2)")
            .arg(contained.join(u','))
            .arg(storey));
  return w.file();
}

// Two rooms side by side on a storey at level 0: four walls 0.3 thick (said external) whose outer faces run
// along x = 0, x = 10, y = 0 and y = 6, and between the rooms a wall 0.2 thick from x = 4.9 to 5.1 (said
// external too, as an export marks a wall between two dwellings). The east wall and the middle one are
// drawn by their faces (faceted breps in world coordinates, their placement's axes the world's: y runs
// along them, not across). The rooms West
// (x 0.3 .. 4.9) and East (5.1 .. 9.7), y 0.3 .. 5.7, are bounded by it as their space boundaries say
// (physical, external). What the walls' IsExternal says is external; without rooms the model has no space
// and no space boundary. With the west wall placed across: its placement's x runs across it (along world
// x) and its profile runs along the placement's y.
QByteArray pairModel(std::optional<bool> external = true, bool rooms = true, bool westPlacedAcross = false) {
  TBoxWriter w;
  const int site = w.add("IFCSITE('0W',$,'Site',$,$,$,$,$,.ELEMENT.,$,$,$,$,$)");
  const int building = w.add("IFCBUILDING('0B',$,'Pair',$,$,$,$,$,.ELEMENT.,$,$,$)");
  const int storey = w.add("IFCBUILDINGSTOREY('0S',$,'Ground',$,$,$,$,$,.ELEMENT.,0.)");
  w.add(QStringLiteral("IFCRELAGGREGATES('0A1',$,$,$,#1,(#%1))").arg(site));
  w.add(QStringLiteral("IFCRELAGGREGATES('0A2',$,$,$,#%1,(#%2))").arg(site).arg(building));
  w.add(QStringLiteral("IFCRELAGGREGATES('0A3',$,$,$,#%1,(#%2))").arg(building).arg(storey));
  const int up = w.direction(0, 0, 1);
  const int origin =
      w.add(QStringLiteral("IFCLOCALPLACEMENT($,#%1)").arg(w.placement3(w.point(0, 0, 0), -1, -1)));
  // A rectangle x0 .. x1, y0 .. y1 extruded up by height.
  auto box = [&](double x0, double y0, double x1, double y1, double height) {
    const int centre =
        w.add(QStringLiteral("IFCCARTESIANPOINT((%1,%2))").arg(num((x0 + x1) / 2), num((y0 + y1) / 2)));
    const int rect = w.add(QStringLiteral("IFCRECTANGLEPROFILEDEF(.AREA.,$,#%1,%2,%3)")
                               .arg(w.add(QStringLiteral("IFCAXIS2PLACEMENT2D(#%1,$)").arg(centre)))
                               .arg(num(x1 - x0), num(y1 - y0)));
    return w.shape(w.add(QStringLiteral("IFCEXTRUDEDAREASOLID(#%1,#%2,#%3,%4)")
                             .arg(rect)
                             .arg(w.placement3(w.point(0, 0, 0), -1, -1))
                             .arg(up)
                             .arg(num(height))));
  };
  QStringList contained;
  std::vector<int> walls;
  auto wall = [&](const char* name, int place, int shape) {
    const int e = w.add(QStringLiteral("IFCWALL('0%1',$,'%1',$,$,#%2,#%3,$,.NOTDEFINED.)")
                            .arg(QString::fromLatin1(name))
                            .arg(place)
                            .arg(shape));
    contained << w.ref(e);
    walls.push_back(e);
    return e;
  };
  // An extruded wall 0.3 thick: its placement on its centre line at (x, y), its x along the wall.
  auto extrudedWall = [&](const char* name, double x, double y, double dx, double dy, double length) {
    const int place = w.add(QStringLiteral("IFCLOCALPLACEMENT($,#%1)")
                                .arg(w.placement3(w.point(x, y, 0), up, w.direction(dx, dy, 0))));
    return wall(name, place, box(0, -0.15, length, 0.15, 2.5));
  };
  // A wall drawn by the faces of the box x0 .. x1, y0 .. y1, z 0 .. 2.5.
  auto facedWall = [&](const char* name, double x0, double y0, double x1, double y1) {
    const std::pair<double, double> plan[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::vector<int> corner;
    for (const double z : {0.0, 2.5})
      for (const auto& [x, y] : plan) corner.push_back(w.point(x, y, z));
    // The corners of each face: its bottom, its top, its four sides.
    const std::array<int, 4> loops[] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                        {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    QStringList faces;
    for (const auto& loop : loops) {
      QStringList points;
      for (const int k : loop) points << w.ref(corner[size_t(k)]);
      const int polyLoop = w.add(QStringLiteral("IFCPOLYLOOP((%1))").arg(points.join(u',')));
      const int bound = w.add(QStringLiteral("IFCFACEOUTERBOUND(#%1,.T.)").arg(polyLoop));
      faces << w.ref(w.add(QStringLiteral("IFCFACE((#%1))").arg(bound)));
    }
    const int shell = w.add(QStringLiteral("IFCCLOSEDSHELL((%1))").arg(faces.join(u',')));
    const int brep = w.add(QStringLiteral("IFCFACETEDBREP(#%1)").arg(shell));
    const int rep = w.add(QStringLiteral("IFCSHAPEREPRESENTATION(#3,'Body','Brep',(#%1))").arg(brep));
    return wall(name, origin, w.add(QStringLiteral("IFCPRODUCTDEFINITIONSHAPE($,$,(#%1))").arg(rep)));
  };
  extrudedWall("South", 0, 0.15, 1, 0, 10);
  extrudedWall("North", 0, 5.85, 1, 0, 10);
  if (westPlacedAcross) {
    const int place = w.add(QStringLiteral("IFCLOCALPLACEMENT($,#%1)")
                                .arg(w.placement3(w.point(0.15, 0.3, 0), up, w.direction(1, 0, 0))));
    wall("West", place, box(-0.15, 0, 0.15, 5.4, 2.5));
  } else {
    extrudedWall("West", 0.15, 0.3, 0, 1, 5.4);
  }
  facedWall("East", 9.7, 0.3, 10, 5.7);
  const int middle = facedWall("Middle", 4.9, 0.3, 5.1, 5.7);
  if (external) {
    const int said = w.add(QStringLiteral("IFCPROPERTYSINGLEVALUE('IsExternal',$,IFCBOOLEAN(%1),$)")
                               .arg(*external ? QStringLiteral(".T.") : QStringLiteral(".F.")));
    const int pset = w.add(QStringLiteral("IFCPROPERTYSET('0P1',$,'Pset_WallCommon',$,(#%1))").arg(said));
    QStringList wallRefs;
    for (const int e : walls) wallRefs << w.ref(e);
    w.add(
        QStringLiteral("IFCRELDEFINESBYPROPERTIES('0D',$,$,$,(%1),#%2)").arg(wallRefs.join(u',')).arg(pset));
  }
  w.add(QStringLiteral("IFCRELCONTAINEDINSPATIALSTRUCTURE('0C',$,$,$,(%1),#%2)")
            .arg(contained.join(u','))
            .arg(storey));
  if (!rooms) return w.file();
  // The rooms, and what bounds them.
  QStringList spaces;
  auto space = [&](const char* name, double x0, double x1, std::initializer_list<int> bounding) {
    const int sp = w.add(QStringLiteral("IFCSPACE('0R%1',$,'%1',$,$,#%2,#%3,'Room',.ELEMENT.,.INTERNAL.,$)")
                             .arg(QString::fromLatin1(name))
                             .arg(origin)
                             .arg(box(x0, 0.3, x1, 5.7, 2.5)));
    spaces << w.ref(sp);
    int k = 0;
    for (const int element : bounding)
      w.add(QStringLiteral("IFCRELSPACEBOUNDARY('0B%1%2',$,$,$,#%3,#%4,$,.PHYSICAL.,.EXTERNAL.)")
                .arg(QString::fromLatin1(name))
                .arg(k++)
                .arg(sp)
                .arg(element));
  };
  space("West", 0.3, 4.9, {walls[0], walls[1], walls[2], middle});
  space("East", 5.1, 9.7, {walls[0], walls[1], walls[3], middle});
  w.add(QStringLiteral("IFCRELAGGREGATES('0A4',$,$,$,#%1,(%2))").arg(storey).arg(spaces.join(u',')));
  return w.file();
}

// How a floor's or roof's layer set is bound to it: through a layer set usage (AXIS3) of either sense, or
// the set bound alone.
enum class TSlabBond { Positive, Negative, Alone };

// One floor or roof of slabsModel: a slab 4 x 3 in plan and 0.3 thick whose top lies at the given height;
// its placement at that top, its z axis up or turned down (x along world x); its body extruded 0.3 from its
// extrusion's position, which lies at the slab's top with its z axis down in the world (extruded down, as
// exporters write a floor from its finished level) or at its underside with its z axis up; its layer set of
// the two named materials, 0.1 and 0.2 thick, in that order.
struct TSlabSpec {
  const char* name;
  bool roof;  // an IfcRoof, else an IfcSlab of type FLOOR
  double top;
  bool placementDown, extrudedDown;
  TSlabBond bond;
  const char* first;
  const char* last;
};

// One storey at level 0 holding the slabs (see TSlabSpec), each of a layer set of its own.
QByteArray slabsModel(const std::vector<TSlabSpec>& slabs) {
  TBoxWriter w;
  const int building = w.add("IFCBUILDING('0B',$,'Slabs',$,$,$,$,$,.ELEMENT.,$,$,$)");
  const int storey = w.add("IFCBUILDINGSTOREY('0S',$,'Ground',$,$,$,$,$,.ELEMENT.,0.)");
  w.add(QStringLiteral("IFCRELAGGREGATES('0A1',$,$,$,#1,(#%1))").arg(building));
  w.add(QStringLiteral("IFCRELAGGREGATES('0A2',$,$,$,#%1,(#%2))").arg(building).arg(storey));
  const int xAxis = w.direction(1, 0, 0), up = w.direction(0, 0, 1), down = w.direction(0, 0, -1);
  const int profile =
      w.add(QStringLiteral("IFCRECTANGLEPROFILEDEF(.AREA.,$,#%1,4.,3.)")
                .arg(w.add(QStringLiteral("IFCAXIS2PLACEMENT2D(#%1,$)").arg(w.point(0, 0, 0)))));
  QStringList contained;
  int k = 0;
  for (const TSlabSpec& s : slabs) {
    ++k;
    const int place = w.add(QStringLiteral("IFCLOCALPLACEMENT($,#%1)")
                                .arg(w.placement3(w.point(0, 0, s.top), s.placementDown ? down : up, xAxis)));
    // The extrusion's position in the placement's frame: at its origin (the top) or 0.3 under it, its z
    // axis down or up in the world.
    const double under = s.placementDown ? 0.3 : -0.3;
    const bool localUp = s.extrudedDown == s.placementDown;
    const int position =
        w.placement3(s.extrudedDown ? w.point(0, 0, 0) : w.point(0, 0, under), localUp ? up : down, xAxis);
    const int solid =
        w.add(QStringLiteral("IFCEXTRUDEDAREASOLID(#%1,#%2,#%3,0.3)").arg(profile).arg(position).arg(up));
    const int e = w.add((s.roof ? QStringLiteral("IFCROOF('0E%1',$,'%2',$,$,#%3,#%4,$,.NOTDEFINED.)")
                                : QStringLiteral("IFCSLAB('0E%1',$,'%2',$,$,#%3,#%4,$,.FLOOR.)"))
                            .arg(k)
                            .arg(QString::fromLatin1(s.name))
                            .arg(place)
                            .arg(w.shape(solid)));
    contained << w.ref(e);
    const int first = w.add(QStringLiteral("IFCMATERIAL('%1',$,$)").arg(QString::fromLatin1(s.first)));
    const int last = w.add(QStringLiteral("IFCMATERIAL('%1',$,$)").arg(QString::fromLatin1(s.last)));
    const int set = w.add(QStringLiteral("IFCMATERIALLAYERSET((#%1,#%2),'%3',$)")
                              .arg(w.add(QStringLiteral("IFCMATERIALLAYER(#%1,0.1,$,$,$,$,$)").arg(first)))
                              .arg(w.add(QStringLiteral("IFCMATERIALLAYER(#%1,0.2,$,$,$,$,$)").arg(last)))
                              .arg(QString::fromLatin1(s.name)));
    const int bound = s.bond == TSlabBond::Alone
                          ? set
                          : w.add(QStringLiteral("IFCMATERIALLAYERSETUSAGE(#%1,.AXIS3.,%2,0.,$)")
                                      .arg(set)
                                      .arg(s.bond == TSlabBond::Positive ? ".POSITIVE." : ".NEGATIVE."));
    w.add(QStringLiteral("IFCRELASSOCIATESMATERIAL('0M%1',$,$,$,(#%2),#%3)").arg(k).arg(e).arg(bound));
  }
  w.add(QStringLiteral("IFCRELCONTAINEDINSPATIALSTRUCTURE('0C',$,$,$,(%1),#%2)")
            .arg(contained.join(u','))
            .arg(storey));
  return w.file();
}

// The construction of the group of the elements of that name; null where there is none.
const TIfcConstructionPlan* constructionOf(const TIfcImportPlan& plan, const QString& name,
                                           bool* roof = nullptr) {
  for (const TIfcElementGroup& g : plan.groups)
    if (g.name.startsWith(name) && g.construction >= 0) {
      if (roof) *roof = g.kind == TIfcElementGroup::Kind::Roof;
      return &plan.constructions[size_t(g.construction)];
    }
  return nullptr;
}

TIfcModel readBytes(const QByteArray& bytes) {
  TIfcModel model;
  QString error;
  EXPECT_TRUE(ReadIfcModelFromBytes(bytes, "box.ifc", model, error)) << error.toStdString();
  return model;
}

TIfcModel readShared(const char* name) {
  TIfcModel model;
  QString error;
  EXPECT_TRUE(ReadIfcModel(testsupport::fixturesDir() + "/ifc/" + name, model, error)) << error.toStdString();
  return model;
}

class IfcLayoutOnLibrary : public ::testing::Test {
 protected:
  void SetUp() override { registry.LoadFromDirectories(nullptr); }
  QTemporaryDir custom;
  TMaterialList registry{testsupport::programDir() + "/MCT", custom.path(), nullptr, nullptr};

  // The construction's layers in the program's order (interior first).
  TMatSections sections(const TIfcModel& model, const TIfcImportPlan& plan, const TIfcConstructionPlan& c) {
    TMatSections out;
    EXPECT_TRUE(StrToMatSections(&registry, IfcConstructionString(model, plan, c, &registry, {}), out));
    return out;
  }
  static QString record(const TMatLayer& l) {
    return l.material && l.material->ParentMaterial() ? l.material->ParentMaterial()->id.toUpper()
                                                      : QString();
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Layer sides

// The south wall's outside is y < 0 (the box lies at y > 0). The layers follow one another from the
// reference line + offset along the placement's y (z up, x the RefDirection: y = z × x) in the usage's
// sense; the first layer is at the start. By hand, with the wall's centre line at y = 0.15:
//  placement x = +x: y = +y (inwards); x = -x: y = -y (outwards, the wall "mirrored" in its placement).
// Screened, both sides of the south wall lie within the storey's outline: the side towards the outline's
// centre (5, 3) is the inside, which gives the same sides.
TEST(IfcLayerSides, WallKeepsItsSidesWhateverItsPlacement) {
  struct Case {
    const char* what;
    TWallLayout layout;
    const char* outside;
  };
  const Case cases[] = {
      // start at y 0.15 - 0.15 = 0 (outer face), going +y: brick first, outside.
      {"placement along +x, positive sense", {0, 1, true, -0.15}, "Brick"},
      // start at local y +0.15 = world y 0 (outer face), going local -y = world +y: brick outside.
      {"mirrored placement, negative sense", {10, -1, false, 0.15}, "Brick"},
      // start at local y -0.15 = world y 0.3 (inner face), going world -y: brick inside.
      {"mirrored placement, positive sense", {10, -1, true, -0.15}, "Gypsum plaster"},
      // start at world y 0.3 (inner face), going -y: brick inside.
      {"placement along +x, negative sense", {0, 1, false, 0.15}, "Gypsum plaster"},
  };
  for (const Case& c : cases)
    for (const bool screened : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (screened ? ", screened" : ""));
      const TIfcModel model = readBytes(boxModel(c.layout, false, false, screened));
      const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
      ASSERT_EQ(plan.constructions.size(), 1u);
      const TIfcConstructionPlan& brickWall = plan.constructions[0];
      EXPECT_TRUE(brickWall.sideFromModel);
      EXPECT_EQ(brickWall.outsideLayerName().toStdString(), c.outside);
    }
}

// A wall whose layer set is bound without a usage (to the wall, or to its type) takes the direction of its
// layers from its placement and the file's own habit: the sense most of the file's walls with a usage take,
// else IFC's default (from the reference line towards the placement's +y); the side towards the inside is
// then found as for any wall. By hand, the south wall's centre line at y = 0.15, the box at y > 0:
//  default sense: placement along +x, local +y = world +y (inwards): the first layer (brick) is the outer
//   one; mirrored, local +y = world -y: the brick is the inner one, the plaster outside.
//  the north wall's usage NEGATIVE: along +x the layers run world -y: the brick is the inner one; mirrored,
//   they run world +y: the brick is outside.
// Screened, both sides lie within the storey's outline: the side towards its centre is the inside.
TEST(IfcLayerSides, WallWithoutUsageTakesItsPlacementAndTheFilesSense) {
  struct Case {
    const char* what;
    double x, refX;
    bool northNegative;
    const char* outside;
  };
  const Case cases[] = {
      {"placement along +x, default sense", 0, 1, false, "Brick"},
      {"mirrored placement, default sense", 10, -1, false, "Gypsum plaster"},
      {"placement along +x, the file's walls NEGATIVE", 0, 1, true, "Gypsum plaster"},
      {"mirrored placement, the file's walls NEGATIVE", 10, -1, true, "Brick"},
  };
  for (const Case& c : cases)
    for (const TLayerBond bond : {TLayerBond::Direct, TLayerBond::Type})
      for (const bool screened : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (bond == TLayerBond::Type ? ", through the type" : ", direct") +
                     (screened ? ", screened" : ""));
        const TIfcModel model =
            readBytes(boxModel({c.x, c.refX, true, 0, bond, c.northNegative}, false, false, screened));
        const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
        const TIfcConstructionPlan* brickWall = nullptr;
        for (const TIfcConstructionPlan& k : plan.constructions)
          if (k.firstLayerName == "Brick") brickWall = &k;
        ASSERT_NE(brickWall, nullptr);
        EXPECT_TRUE(brickWall->sideFromModel);
        EXPECT_EQ(brickWall->outsideLayerName().toStdString(), c.outside);
      }
}

// Which layer of a floor or roof lies on top: the usage's layers start at the plane of the body's extrusion's
// position and run along its z axis (POSITIVE) or against it (NEGATIVE), whatever way the element's
// placement is turned. By hand, of each slab (first layer 0.1, second 0.2):
//  extruded down (the position's z down in the world): POSITIVE runs down from the top, the first layer on
//   top; NEGATIVE runs up, the first layer at the bottom;
//  extruded up (z up): POSITIVE runs up, the first layer at the bottom; NEGATIVE runs down, first on top.
// A roof's top is its outside, a floor's its inside.
TEST(IfcLayerSides, FloorOrRoofTopFromItsUsageAndItsExtrusion) {
  struct Case {
    const char* what;
    TSlabSpec slab;
    const char* top;
  };
  const Case cases[] = {
      {"floor written top first, NEGATIVE, its placement upside down",
       {"Floor", false, 0, true, false, TSlabBond::Negative, "Cement screed", "Concrete"},
       "Cement screed"},
      {"floor written top first, NEGATIVE",
       {"Floor", false, 0, false, false, TSlabBond::Negative, "Cement screed", "Concrete"},
       "Cement screed"},
      {"floor extruded down from its top, POSITIVE",
       {"Floor", false, 0, false, true, TSlabBond::Positive, "Cement screed", "Concrete"},
       "Cement screed"},
      {"floor extruded down, its placement upside down, NEGATIVE",
       {"Floor", false, 0, true, true, TSlabBond::Negative, "Concrete", "Cement screed"},
       "Cement screed"},
      {"floor written bottom first, POSITIVE",
       {"Floor", false, 0, false, false, TSlabBond::Positive, "Concrete", "Cement screed"},
       "Cement screed"},
      {"roof extruded down from its top, POSITIVE",
       {"Roof", true, 3, false, true, TSlabBond::Positive, "Bitumen membrane", "Concrete"},
       "Bitumen membrane"},
      {"roof written top first, NEGATIVE, its placement upside down",
       {"Roof", true, 3, true, false, TSlabBond::Negative, "Bitumen membrane", "Concrete"},
       "Bitumen membrane"},
      {"roof written bottom first, POSITIVE, its placement upside down",
       {"Roof", true, 3, true, false, TSlabBond::Positive, "Concrete", "Bitumen membrane"},
       "Bitumen membrane"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TIfcModel model = readBytes(slabsModel({c.slab}));
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    bool roof = false;
    const TIfcConstructionPlan* k = constructionOf(plan, c.slab.name, &roof);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(roof, c.slab.roof);
    EXPECT_TRUE(k->sideFromModel);
    EXPECT_FALSE(k->sideGuessed());
    EXPECT_EQ(k->topLayerName(roof).toStdString(), c.top);
  }
}

// A roof whose layer set is bound without usage lays its layers as most of the file's floors with a usage
// do: two floors extruded down from their tops with POSITIVE usages lay their first layers on top (the
// roof's first layer on top too); written bottom first (extruded up, POSITIVE), at the bottom. The roof's
// materials tell no kind: the file's habit decides, nothing is guessed.
TEST(IfcLayerSides, RoofWithoutUsageTakesTheWayOfTheFilesSlabs) {
  for (const bool topFirst : {true, false}) {
    SCOPED_TRACE(topFirst ? "the file's floors top first" : "the file's floors bottom first");
    const TSlabSpec floor{"Floor",         false,     0, false, topFirst, TSlabBond::Positive,
                          "Cement screed", "Concrete"};
    TSlabSpec upper = floor;
    upper.name = "Upper floor";
    upper.top = 3;
    const TIfcModel model = readBytes(
        slabsModel({floor,
                    upper,
                    {"Roof", true, 6, false, true, TSlabBond::Alone, "Roof sheet one", "Roof sheet two"}}));
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    const TIfcConstructionPlan* roof = constructionOf(plan, "Roof");
    ASSERT_NE(roof, nullptr);
    EXPECT_TRUE(roof->sideFromModel);
    EXPECT_FALSE(roof->sideGuessed());
    EXPECT_EQ(roof->topLayerName(true).toStdString(), topFirst ? "Roof sheet one" : "Roof sheet two");
  }
}

// In a file without any usage, a floor's or roof's top is guessed from the kinds of its end layers, and
// said to be guessed: a floor's screed lies up, a roof's tiles lie over its concrete, the plaster of a
// ceiling lies down; two ends of one kind tell nothing (the first layer stays the inside one, as for any
// set whose side nothing tells). Turned round, the side is the user's, no longer the guess.
TEST(IfcLayerSides, FloorOrRoofWithoutAnyUsageJudgedByItsLayersKinds) {
  struct Case {
    TSlabSpec slab;
    const char* top;  // empty: nothing guessed
  };
  const Case cases[] = {
      {{"Floor", false, 0, false, false, TSlabBond::Alone, "Concrete", "Cement screed"}, "Cement screed"},
      {{"Floor", false, 0, false, false, TSlabBond::Alone, "Ceramic tile", "Gypsum plaster"}, "Ceramic tile"},
      {{"Roof", true, 3, false, false, TSlabBond::Alone, "Concrete", "Clay roof tile"}, "Clay roof tile"},
      {{"Roof", true, 3, false, false, TSlabBond::Alone, "Gypsum plaster", "Mineral wool"}, "Mineral wool"},
      {{"Floor", false, 0, false, false, TSlabBond::Alone, "Concrete", "Concrete"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slab.first) + " / " + c.slab.last);
    const TIfcModel model = readBytes(slabsModel({c.slab}));
    TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    bool roof = false;
    const TIfcConstructionPlan* found = constructionOf(plan, c.slab.name, &roof);
    ASSERT_NE(found, nullptr);
    TIfcConstructionPlan& k = plan.constructions[size_t(found - plan.constructions.data())];
    EXPECT_FALSE(k.sideFromModel);
    const bool guessed = *c.top != 0;
    EXPECT_EQ(k.sideGuessed(), guessed);
    const QString said = translated("IfcRemarkTopGuessed",
                                    "Couche du dessus supposée d'après les matériaux "
                                    "(le modèle ne dit pas le sens des couches) :");
    EXPECT_EQ(plan.remarks.filter(said).size(), guessed ? 1 : 0) << plan.remarks.join('\n').toStdString();
    if (!guessed) {
      EXPECT_EQ(k.topLayerName(roof).toStdString(), roof ? c.slab.last : c.slab.first);
      continue;
    }
    EXPECT_EQ(k.topLayerName(roof).toStdString(), c.top);
    k.outsideFirst = !k.outsideFirst;
    EXPECT_FALSE(k.sideGuessed());
    k.outsideFirst = !k.outsideFirst;
    EXPECT_TRUE(k.sideGuessed());
  }
}

// The layers go into the construction from the interior: the last one is the outside one, and turning the
// construction round in the review swaps them.
TEST_F(IfcLayoutOnLibrary, ConstructionListsTheLayersFromTheInterior) {
  const TIfcModel model = readBytes(boxModel({10, -1, false, 0.15}, false));
  TIfcImportPlan plan = PlanIfcImport(model, &registry);
  ASSERT_EQ(plan.constructions.size(), 1u);
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned);
    plan.constructions[0].outsideFirst = !turned;
    const TMatSections s = sections(model, plan, plan.constructions[0]);
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(s[0].layers.size(), 2u);
    EXPECT_NEAR(double(s[0].layers[turned ? 0 : 1].FileThickness), 0.1, 1e-9);  // the brick
    EXPECT_EQ(record(s[0].layers[turned ? 0 : 1]), kBrickSolid);
  }
}

// The duplex's exterior wall: brick outside, plasterboard beside the room; in a winter month the Glaser
// temperature falls from the plasterboard towards the brick.
TEST_F(IfcLayoutOnLibrary, DuplexExteriorWallHasItsBrickOutside) {
  const TIfcModel model = readShared("duplex.ifc");
  const TIfcImportPlan plan = PlanIfcImport(model, &registry);
  int found = 0;
  for (const TIfcConstructionPlan& c : plan.constructions) {
    if (c.layerSet < 0 || model.layerSets[size_t(c.layerSet)].layers.size() != 6) continue;
    if (!c.firstLayerName.startsWith("Masonry - Brick") && !c.lastLayerName.startsWith("Masonry - Brick"))
      continue;
    ++found;
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_TRUE(c.sideFromModel);
    EXPECT_TRUE(c.outsideLayerName().startsWith("Masonry - Brick")) << c.outsideLayerName().toStdString();
    const TMatSections s = sections(model, plan, c);
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(s[0].layers.size(), 6u);
    EXPECT_EQ(record(s[0].layers.front()), kGypsumBoard);
    EXPECT_EQ(record(s[0].layers.back()), kBrickSolid);
    TConstruction construction(&registry, s);
    TOrmaCalcOptions o;
    o.NormForCalc = ormanorm_ISO;
    o.OwnerEnvAgainst = uag_ext;
    o.OwnerEnvType = evtp_wall;
    o.TiType = ormaTT_Constant;
    o.TiConst = 20;
    o.HriType = ormaHT_Constant;
    o.HriConst = 0.5;
    for (int m = 1; m <= 12; ++m) {
      o.TeMetoMth[m] = -5;
      o.HreMth[m] = 0.8;
    }
    std::vector<TGlaserProblem> problems;
    const TGlaserSection g = construction.CalcGlaserSection(o, 0, problems);
    ASSERT_FALSE(g.sublayers.empty());
    const int january = 1;
    double previous = g.months[january].TSupInt;
    for (const TGlaserSubLayer& sub : g.sublayers) {
      EXPECT_LT(sub.glasers[january].T, previous + 1e-9);
      previous = sub.glasers[january].T;
    }
    // The brick is the last Glaser layer, the coldest.
    ASSERT_FALSE(g.layers.empty());
    ASSERT_NE(g.layers.back().mat, nullptr);
    ASSERT_NE(g.layers.back().mat->ParentMaterial(), nullptr);
    EXPECT_EQ(g.layers.back().mat->ParentMaterial()->id.toUpper(), kBrickSolid);
    EXPECT_LT(g.sublayers.back().glasers[january].T, 0);
  }
  EXPECT_GE(found, 1);
}

// The duplex's green roof: its layer set is written grass first, stacked downwards (AXIS3, NEGATIVE) from the
// plane of its slab's extrusion, whose position's z axis points up: the grass is on top, outside.
TEST(IfcLayerSides, DuplexGreenRoofHasItsGrassOutside) {
  const TIfcModel model = readShared("duplex.ifc");
  const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
  int found = 0;
  for (const TIfcElementGroup& g : plan.groups) {
    if (g.kind != TIfcElementGroup::Kind::Roof || g.construction < 0) continue;
    const TIfcConstructionPlan& c = plan.constructions[size_t(g.construction)];
    if (c.firstLayerName != "Site - Grass" && c.lastLayerName != "Site - Grass") continue;
    ++found;
    EXPECT_TRUE(c.sideFromModel);
    EXPECT_EQ(c.outsideLayerName().toStdString(), "Site - Grass");
  }
  EXPECT_EQ(found, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Situations

// The duplex, each element's situation from what lies on either side. Its foundation storey (T/FDN, -1.25,
// no spaces) lies below Level 1, the lowest storey with spaces, whose floor slabs lie on the ground; its Roof
// storey has no roof above it. The model says the slabs on grade are not external: the review asks. Its
// party walls (said external) have rooms of both dwellings on either side: the review asks, the interior
// found against the model's word. Nothing
// heated lies on either side of the foundation walls, the parapets of the Roof storey or the patios (slabs
// outside the walls' outline): proposed interior and asked. The finish floors and ceilings lie on (hang
// under) the slabs and are counted with them: interior, so the ground floor is counted once. The skylights
// sit in the roof: exterior.
TEST(IfcSituations, DuplexFromBothSides) {
  const TIfcModel model = readShared("duplex.ifc");
  const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
  const auto groupOf = [&](int element) -> const TIfcElementGroup* {
    for (const TIfcElementGroup& g : plan.groups)
      if (std::find(g.elements.begin(), g.elements.end(), element) != g.elements.end()) return &g;
    return nullptr;
  };
  const struct {
    const char* name;  // the start of the elements' names
    const char* storey;
    TIfcSituation situation, contradicted, proposed;
    double area;  // m², of the elements of that name and storey
  } cases[] = {
      {"Basic Wall:Party Wall", "Level 1", TIfcSituation::Unknown, TIfcSituation::Interior,
       TIfcSituation::Unknown, 29.6},
      // One wall drawn by its faces (a surface model): 16.966 long, 2.9 high (its faces' corners; its two
      // recesses 0.057 deep do not pass through it): 16.966 x 2.9 = 49.20 m².
      {"Basic Wall:Party Wall", "Level 2", TIfcSituation::Unknown, TIfcSituation::Interior,
       TIfcSituation::Unknown, 49.2},
      {"Basic Wall:Exterior", "Level 2", TIfcSituation::Exterior, TIfcSituation::Unknown,
       TIfcSituation::Unknown, 0},
      {"Basic Wall:Foundation", "T/FDN", TIfcSituation::Unknown, TIfcSituation::Unknown,
       TIfcSituation::Interior, 76.9},
      {"Basic Wall:Exterior", "Roof", TIfcSituation::Unknown, TIfcSituation::Unknown, TIfcSituation::Interior,
       31.4},
      {"Basic Wall:Exterior", "Level 1", TIfcSituation::Exterior, TIfcSituation::Unknown,
       TIfcSituation::Unknown, 0},
      {"Floor:127mm Slab on Grade", "Level 1", TIfcSituation::Unknown, TIfcSituation::Ground,
       TIfcSituation::Unknown, 129.7},
      {"Floor:150mm Exterior Slab on Grade", "Level 1", TIfcSituation::Unknown, TIfcSituation::Unknown,
       TIfcSituation::Interior, 50.8},
      {"Floor:Finish Floor", "Level 1", TIfcSituation::Interior, TIfcSituation::Unknown,
       TIfcSituation::Unknown, 0},
      {"Compound Ceiling", "Level 1", TIfcSituation::Interior, TIfcSituation::Unknown, TIfcSituation::Unknown,
       0},
      {"M_Skylight", "Roof", TIfcSituation::Exterior, TIfcSituation::Unknown, TIfcSituation::Unknown, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name + std::string(" on ") + k.storey);
    int count = 0;
    double area = 0;
    for (size_t i = 0; i < model.elements.size(); ++i) {
      const TIfcElement& e = model.elements[i];
      if (!e.name.startsWith(k.name) || e.storey < 0 || model.storeys[size_t(e.storey)].name != k.storey)
        continue;
      const TIfcElementGroup* g = groupOf(int(i));
      ASSERT_NE(g, nullptr);
      ++count;
      area += e.area.value;
      EXPECT_EQ(g->situation, k.situation) << e.name.toStdString();
      EXPECT_EQ(g->contradicted, k.contradicted) << e.name.toStdString();
      EXPECT_EQ(g->proposed, k.proposed) << e.name.toStdString();
    }
    EXPECT_GT(count, 0);
    if (k.area > 0) {
      EXPECT_NEAR(area, k.area, 0.05);
    }
  }
  // What lies against the ground, or is asked about as such: the slabs on grade alone.
  double ground = 0;
  for (const TIfcElementGroup& g : plan.groups)
    if (g.situation == TIfcSituation::Ground || g.contradicted == TIfcSituation::Ground) ground += g.area;
  EXPECT_NEAR(ground, 129.7, 0.05);
  // The review names each asked group with what was found or proposed: the slabs on grade; the party walls
  // (the model's word with what was found), the two foundation walls' constructions, the parapets and the
  // patios.
  const QStringList missing = IfcPlanMissing(plan);
  EXPECT_EQ(missing.filter(IfcSituationText(TIfcSituation::Ground)).size(), 1)
      << missing.join('\n').toStdString();
  EXPECT_EQ(missing.filter(IfcSituationText(TIfcSituation::Interior)).size(), 5)
      << missing.join('\n').toStdString();
  EXPECT_EQ(
      missing
          .filter(QStringLiteral("Party Wall - CMU Residential Unit Dimising Wall (") +
                  translated("IfcMissingContradictedExterior", "le modèle le dit extérieur ; trouvé :") +
                  u' ' + IfcSituationText(TIfcSituation::Interior) + u')')
          .size(),
      1)
      << missing.join('\n').toStdString();
  EXPECT_TRUE(plan.envelopeGaps.isEmpty());
}

// The wall between two rooms drawn by its faces, not extruded: probed across the middle plane measured on
// its faces, it has a room on either side and both within the storey's outline: the interior is found, and
// asked as the model and its space boundaries call it external. The walls around the rooms stay against the
// outside.
TEST(IfcSituations, WallDrawnByItsFacesBetweenTwoRoomsIsFoundInterior) {
  const TIfcModel model = readBytes(pairModel());
  const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
  const struct {
    const char* name;
    int sidesOutside, sidesInSpace;
    TIfcSituation situation, contradicted;
  } cases[] = {
      {"Middle", 0, 2, TIfcSituation::Unknown, TIfcSituation::Interior},
      {"South", 1, 1, TIfcSituation::Exterior, TIfcSituation::Unknown},
      {"North", 1, 1, TIfcSituation::Exterior, TIfcSituation::Unknown},
      {"West", 1, 1, TIfcSituation::Exterior, TIfcSituation::Unknown},
      {"East", 1, 1, TIfcSituation::Exterior, TIfcSituation::Unknown},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    int found = -1;
    for (size_t i = 0; i < model.elements.size(); ++i)
      if (model.elements[i].name == k.name) found = int(i);
    ASSERT_GE(found, 0);
    const TIfcElement& e = model.elements[size_t(found)];
    EXPECT_EQ(e.sidesOutside, k.sidesOutside);
    EXPECT_EQ(e.sidesInSpace, k.sidesInSpace);
    const TIfcElementGroup* group = nullptr;
    for (const TIfcElementGroup& g : plan.groups)
      if (std::find(g.elements.begin(), g.elements.end(), found) != g.elements.end()) group = &g;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->situation, k.situation);
    EXPECT_EQ(group->contradicted, k.contradicted);
  }
  // The east wall's faces close the storey's outline as an extruded wall does: 10 x 6 within the outer
  // faces.
  ASSERT_EQ(model.storeys.size(), 1u);
  EXPECT_NEAR(model.storeys[0].outlineArea, 60, 60 * 5e-3);
}

// The group holding the element, null where none does.
const TIfcElementGroup* groupHolding(const TIfcImportPlan& plan, int element) {
  for (const TIfcElementGroup& g : plan.groups)
    if (std::find(g.elements.begin(), g.elements.end(), element) != g.elements.end()) return &g;
  return nullptr;
}

// The west wall placed across itself (its placement's y runs along it): probed across its footprint, one
// side lies outside the storey's outline and the other in the room West, as when it is placed along; it
// stays against the outside, no wall between two rooms.
TEST(IfcSituations, ExtrudedWallPlacedAcrossIsProbedAcrossItsFootprint) {
  const TIfcModel model = readBytes(pairModel(true, true, true));
  const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
  int found = -1;
  for (size_t i = 0; i < model.elements.size(); ++i)
    if (model.elements[i].name == "West") found = int(i);
  ASSERT_GE(found, 0);
  const TIfcElement& west = model.elements[size_t(found)];
  EXPECT_EQ(west.sidesOutside, 1);
  EXPECT_EQ(west.sidesInSpace, 1);
  // 5.4 long, 2.5 high.
  EXPECT_NEAR(west.area.value, 5.4 * 2.5, 0.01);
  const TIfcElementGroup* g = groupHolding(plan, found);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->situation, TIfcSituation::Exterior);
}

// The two-room box by what the model says of its walls. Said interior, the outer walls (one side outside the
// outline, the other in a room or on a storey with rooms) are asked with the exterior found against the
// model's word; said nothing, asked with the exterior found; said exterior, exterior. The middle wall, both
// its sides within the heated storey's outline (rooms on both sides, or the storey holding walls without
// spaces), is interior where the model says interior or, between rooms, nothing; said exterior, it is asked
// with the interior found against the model's word, rooms or none; without rooms and said nothing, asked
// with the interior found.
TEST(IfcSituations, WallOnTheOutlineByWhatTheModelSays) {
  constexpr TIfcSituation X = TIfcSituation::Exterior, I = TIfcSituation::Interior,
                          U = TIfcSituation::Unknown;
  const struct {
    std::optional<bool> external;
    bool rooms;
    TIfcSituation outer, outerContradicted, outerFound, middle, middleContradicted, middleFound;
  } cases[] = {
      {false, true, U, X, U, I, U, U},        {false, false, U, X, U, I, U, U},
      {true, true, X, U, U, U, I, U},         {true, false, X, U, U, U, I, U},
      {std::nullopt, true, U, U, X, I, U, U}, {std::nullopt, false, U, U, X, U, U, I},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "external " << (k.external ? int(*k.external) : -1) << " rooms "
                                    << k.rooms);
    const TIfcModel model = readBytes(pairModel(k.external, k.rooms));
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    int outer = 0;
    for (size_t i = 0; i < model.elements.size(); ++i) {
      const TIfcElement& e = model.elements[i];
      SCOPED_TRACE(e.name.toStdString());
      const TIfcElementGroup* g = groupHolding(plan, int(i));
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->proposed, U);
      const bool middle = e.name == "Middle";
      if (!middle) {
        ++outer;
        EXPECT_EQ(e.sidesOutside, 1);
      }
      EXPECT_EQ(g->situation, middle ? k.middle : k.outer);
      EXPECT_EQ(g->contradicted, middle ? k.middleContradicted : k.outerContradicted);
      EXPECT_EQ(g->found, middle ? k.middleFound : k.outerFound);
    }
    EXPECT_EQ(outer, 4);
  }
}

// IfcOpenHouse says nothing of its four walls, each with one side outside the storey's outline: the review's
// line of their group names what was found.
TEST(IfcSituations, OpenHouseWallsTheModelSaysNothingOfAreProposedByTheirSides) {
  const TIfcModel house = readShared("IfcOpenHouse_IFC4.ifc");
  const TIfcImportPlan plan = PlanIfcImport(house, nullptr);
  int walls = 0;
  for (size_t i = 0; i < house.elements.size(); ++i) {
    const TIfcElement& e = house.elements[i];
    if (e.kind != TIfcElementKind::Wall) continue;
    SCOPED_TRACE(e.name.toStdString());
    ++walls;
    ASSERT_FALSE(e.isExternal.has_value());
    const TIfcElementGroup* g = groupHolding(plan, int(i));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->found, TIfcSituation::Exterior);
    const QString line = translated("IfcMissingSituation", "Situation à préciser :") + u' ' + g->name +
                         QStringLiteral(" (") +
                         translated("IfcMissingFound", "le modèle n'en dit rien ; trouvé :") + u' ' +
                         IfcSituationText(TIfcSituation::Exterior) + u')';
    EXPECT_TRUE(IfcPlanMissing(plan).contains(line)) << IfcPlanMissing(plan).join(u'\n').toStdString();
  }
  EXPECT_EQ(walls, 4);
}

// The shared models whose walls all say IsExternal false. bricscad_roofs: on Level 0 four walls 0.3 thick
// enclose 25 x 10 m (wall_01 and wall_02 25 long, wall_03 and wall_04 9.3998 between them); wall_01 and
// wall_02 are cut at 4.18 but for a gable 17.2409 wide rising to 8.2, wall_03 and wall_04 rise from 4.18
// at their ends to 7.045 at their middle: 2 x (25 x 4.18 + 17.2409 x 4.02 / 2) + 2 x (9.3998 x 4.18 +
// 9.3998 x 2.865 / 2) = 2 x 139.154 + 2 x 52.754 = 383.82 m². tested_sample_project: three walls 3.0 high,
// 16.885 long with nine openings 1.0 x 2.3, 7.3 long with a door's 0.8 x 2.1, 16.785 long: 50.655 - 20.7 +
// 21.9 - 1.68 + 50.355 = 100.53 m²; its windows and door, said internal too, sit in them. The review's
// line of each group asked names the model's word and what was found.
TEST(IfcSituations, SharedModelsOuterWallsSaidInteriorAreAsked) {
  const struct {
    const char* file;
    std::vector<const char*> names;  // the starts of the elements' names
    double area;                     // m², of the walls among them
  } cases[] = {
      {"bricscad_roofs.ifc", {"wall_01", "wall_02", "wall_03", "wall_04"}, 383.82},
      {"tested_sample_project.ifc", {"Muro b", "Ventana simple", "Puerta de 1 hoja"}, 100.53},
  };
  const QString found = translated("IfcMissingContradicted", "le modèle le dit intérieur ; trouvé :") + u' ' +
                        IfcSituationText(TIfcSituation::Exterior);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file);
    const TIfcModel model = readShared(k.file);
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    double walls = 0;
    int count = 0;
    QSet<QString> asked;
    for (size_t i = 0; i < model.elements.size(); ++i) {
      const TIfcElement& e = model.elements[i];
      if (std::none_of(k.names.begin(), k.names.end(), [&](const char* n) { return e.name.startsWith(n); }))
        continue;
      SCOPED_TRACE(e.name.toStdString());
      ++count;
      ASSERT_EQ(e.isExternal, std::optional<bool>(false));
      const TIfcElementGroup* g = groupHolding(plan, int(i));
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->situation, TIfcSituation::Unknown);
      EXPECT_EQ(g->contradicted, TIfcSituation::Exterior);
      if (e.kind == TIfcElementKind::Wall) walls += e.area.value;
      asked.insert(g->name);
    }
    // The review's line names the model's word and what was found.
    const QStringList missing = IfcPlanMissing(plan);
    for (const QString& name : asked)
      EXPECT_EQ(missing.filter(name + QStringLiteral(" (") + found).size(), 1)
          << missing.join(u'\n').toStdString();
    EXPECT_GE(count, int(k.names.size()));
    EXPECT_NEAR(walls, k.area, 0.02);
  }
}

// The box's floor slab lies on the only storey: against the ground, 10 x 6 - 3 x 4 - 1 x 2 = 46 m² (the
// recess leaves a floor). The footing under it (its top at the floor's underside) is structure under the
// floor, no floor of a room: interior, no area against the ground.
TEST(IfcSituations, FootingUnderTheFloorAddsNoGroundArea) {
  const TIfcModel model = readBytes(boxModel({0, 1, true, -0.15}, false, true, false, 0, false, true));
  const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
  double ground = 0;
  int footings = 0;
  for (size_t i = 0; i < model.elements.size(); ++i) {
    const TIfcElement& e = model.elements[i];
    const TIfcElementGroup* g = groupHolding(plan, int(i));
    ASSERT_NE(g, nullptr);
    if (g->situation == TIfcSituation::Ground) ground += e.area.value;
    if (e.name != "Footing") continue;
    ++footings;
    EXPECT_NEAR(e.area.value, 1.5 * 1.5, 0.01);
    EXPECT_EQ(g->situation, TIfcSituation::Interior);
  }
  EXPECT_EQ(footings, 1);
  EXPECT_NEAR(ground, 46, 46 * 5e-3);
}

// A model whose heated storeys have no roof, and one without floor under them: the review says so.
TEST(IfcSituations, OpenEnvelopeIsSaid) {
  const struct {
    const char* file;
    const char* gap;
  } cases[] = {
      {"example.ifc", "IfcGapNoRoof"},
      {"IfcOpenHouse_IFC4.ifc", "IfcGapNoFloor"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file);
    const TIfcImportPlan plan = PlanIfcImport(readShared(k.file), nullptr);
    ASSERT_EQ(plan.envelopeGaps.size(), 1);
    EXPECT_EQ(
        plan.envelopeGaps[0],
        QString(k.gap) == "IfcGapNoRoof"
            ? translated("IfcGapNoRoof",
                         "Le modèle n'a pas de toit au-dessus des étages chauffés : l'enveloppe est ouverte "
                         "en haut.")
            : translated("IfcGapNoFloor",
                         "Le modèle n'a pas de plancher sous l'étage chauffé le plus bas : l'enveloppe est "
                         "ouverte en bas."));
    EXPECT_TRUE(plan.remarks.contains(plan.envelopeGaps[0]));
  }
  EXPECT_TRUE(PlanIfcImport(readShared("renga_house.ifc"), nullptr).envelopeGaps.isEmpty());
}

// ---------------------------------------------------------------------------------------------------------
// Energy reference area

// The box: the outer faces of its walls enclose 10 × 6 = 60 m²; the roof's underside, 3.5 + 0.25 x, is
// less than 1.0 above the storey's level 3.0 where 3.5 + 0.25 x < 4.0, i.e. x < 2: 2 × 6 = 12 m² left out.
// Its floor slab is open over 3 × 4 + 1 × 2 = 14 m² (the recess leaves a floor). The cells of the plan are
// 2 cm: a tenth of a per cent of these areas.
TEST(IfcEnergyReferenceArea, OutlineOfTheWallsLessTheFloorUnderALowRoofAndTheFloorsVoids) {
  struct Case {
    bool roof, floor;
    double outline, low, voids;
  };
  for (const Case& c : {Case{false, false, 60, 0, 0}, Case{true, false, 60, 12, 0},
                        Case{false, true, 60, 0, 14}, Case{true, true, 60, 12, 14}}) {
    SCOPED_TRACE(testing::Message() << "roof " << c.roof << " floor " << c.floor);
    const TIfcModel model = readBytes(boxModel({0, 1, true, -0.15}, c.roof, c.floor));
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    ASSERT_EQ(plan.eraStoreys.size(), 1u);
    const TIfcEraStorey& s = plan.eraStoreys[0];
    EXPECT_TRUE(s.heated);
    EXPECT_EQ(s.outline, TIfcOutlineSource::Walls);
    EXPECT_NEAR(s.outlineArea, c.outline, c.outline * 1e-3);
    EXPECT_NEAR(s.lowRoofArea, c.low, 0.1);
    EXPECT_NEAR(s.voidArea, c.voids, 0.1);
    EXPECT_NEAR(plan.energyReferenceArea, c.outline - c.low - c.voids, 0.1);
    EXPECT_EQ(plan.energyReferenceOrigin, TIfcFigureOrigin::Geometry);
    // The storey's line tells how much the voids take off.
    EXPECT_EQ(
        IfcEraStoreyText(s).contains(QString::number(s.voidArea, 'f', 2) + QStringLiteral(" m² de vides")),
        c.floor)
        << IfcEraStoreyText(s).toStdString();
  }
}

// A space whose body is lower than a room (a beam exported as a space, 0.1 m high) is no room: it is left out
// with a remark, the model then has no spaces and the storey its walls enclose counts with their outline,
// 10 × 6 = 60 m². A space of a room's height (2.5 m) stays: its storey "Top", without outline, counts with
// its floor area 2.8 × 0.1 = 0.28 m², and the walled storey, without space, does not count.
TEST(IfcEnergyReferenceArea, ASpaceLowerThanARoomIsNoRoom) {
  struct Case {
    double spaceHeight;
    size_t spaces;
    double era;
  };
  for (const Case& c : {Case{0.1, 0, 60}, Case{2.5, 1, 2.8 * 0.1}}) {
    SCOPED_TRACE(c.spaceHeight);
    const TIfcModel model = readBytes(boxModel({0, 1, true, -0.15}, false, false, false, c.spaceHeight));
    EXPECT_EQ(model.spaces.size(), c.spaces);
    EXPECT_EQ(model.remarks.filter(QStringLiteral("ce n'est pas un local")).size(), qsizetype(1 - c.spaces))
        << model.remarks.join(u'\n').toStdString();
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    ASSERT_EQ(plan.eraStoreys.size(), 2u);
    EXPECT_EQ(plan.eraStoreys[0].heated, c.spaces == 0);
    EXPECT_NEAR(plan.energyReferenceArea, c.era, c.era * 1e-3);
  }
}

// A storey whose walls close only with a faceted one (a tapered wall): its footprint, seen from above, closes
// the outline all the same, the outer faces enclosing 10 × 6 = 60 m² (the storey's one space has no body,
// so no other figure stands in).
TEST(IfcEnergyReferenceArea, FacetedWallClosesTheOutline) {
  const TIfcModel model = readBytes(boxModel({0, 1, true, -0.15}, false, false, false, 0, true));
  const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
  ASSERT_EQ(plan.eraStoreys.size(), 1u);
  EXPECT_EQ(plan.eraStoreys[0].outline, TIfcOutlineSource::Walls);
  EXPECT_NEAR(plan.energyReferenceArea, 60, 60 * 1e-3);
}

// Each storey of the shared models against its outline by hand from the file's coordinates (cells of 2 cm:
// within half a per cent).
//  duplex.ifc, Level 1: the four exterior walls (0.417 thick, centred on their axes) run from (0, -0.2085)
//   along +x for 8.8, from (8.5915, -0.417) along -y for 17.383, from (8.383, -17.5915) along -x for
//   8.383, from (0.2085, -17.383) along +y for 16.966: outer faces x = 0 and 8.8, y = 0 and -17.8,
//   8.8 x 17.8 = 156.64 m². Level 2: its four walls from (0, -0.2085), (8.5915, 0), (8.8, -17.5915),
//   (0.2085, -17.8): the same faces, 156.64 m². The flat roof at 6.0 is 2.9 above Level 2: nothing left
//   out. T/FDN (-1.25, top at 0) lies below the ground; the Roof storey (6.0, one space) has no roof above.
//  IfcOpenHouse_IFC4.ifc (mm): south and north walls 10 000 long, 360 thick, on y = 0 and 5 000; east and
//   west walls on x = ±4 820: outer faces x = ±5.0, y = -0.18 and 5.18, 10.0 x 5.36 = 53.60 m²; the roof
//   starts on the walls' tops 3 m up.
//  tested_sample_project.ifc: no spaces; on Nivel 1 three walls 0.1 thick (outer faces x = -4.183 and
//   3.217, y = 9.385, reaching down to y = -7.5) and the curtain wall across the south side, drawn by its
//   panels and frames alone (its frames' outer face y = -7.515, x -4.083..3.117), close around 7.4 x 16.9
//   less the two corners the frames do not reach, 2 x 0.1 x 0.015: 125.057 m². Nivel 2 holds no wall (its
//   slab covers Nivel 1).
//  revit2015_ifc4_house.ifc: on Ground Floor the north wall's brep (outer face y = 4.6986), the east wall's
//   (x = 6.4102) and the south wall's (y = -1.3914, x -2.8348..6.4102), and two curtain walls drawn by their
//   panels and frames: the west one's frames' outer face x = -7.7498, the south one's y = -1.2614 (x
//   -7.7498..-2.8348): 14.16 x 6.09 less 4.915 x 0.13 = 85.596 m². Roof (2.5): no walls, its floor slab
//   #78145, its profile 13.968 x 5.767 less 9.068 x 0.032 = 80.263 m² (a room 1 m high on it), all of it
//   under the roof less than 1.0 m above its floor: none of it counts (see the test below).
//  example.ifc: its one IfcSpace, on Level 2, is a steel tube (see below) 0.11 m high: no room, left out.
//   The model then has no spaces and Level 1 holds its walls, which do not close: its slabs' outline counts,
//   the union in plan of the foundation slab #917 (a hexagon of 164.948 m² by the shoelace formula over the
//   six corners the file gives) with what reaches beyond it of the slab #2480, the strip footing #2413 (two
//   solids), the footings #2238, #2302, #9704 and #13815 (two solids) and the faceted footings #9420 and
//   #9634 (2.0 × 2.5 and 2.0 × 2.75 seen from above): 173.303 m², the union worked out row by row 0.5 mm
//   apart from the corners of their profiles placed as the file places them. Level 2 holds four walls that
//   enclose nothing and no slab: no outline, no figure.
//  revit2022_floors_in_parts.ifc: its thirteen walls on 0 - Piano Terra, five of them tapered and written as
//   faceted breps, enclose 381.94 m² within their outer faces: the footprints of the extruded walls (their
//   profiles placed as the file places them) and of the breps (their faces seen from above) filled on 5 mm
//   cells and the outside flooded from a corner. The floor slab #1908 is open over three openings of 0.5 x
//   5.9, 1.9 x 2.8 and 2.34 m² (the file's quantity): 381.94 - 10.61 = 371.33 m². 1 - Piano Primo holds no
//   wall: not heated.
TEST(IfcEnergyReferenceArea, SharedModelsStoreyByStorey) {
  struct Storey {
    const char* name;
    bool heated;
    TIfcOutlineSource outline;
    double area;
  };
  struct Case {
    const char* file;
    std::vector<Storey> storeys;
    double era;
  };
  const Case cases[] = {
      {"duplex.ifc",
       {{"T/FDN", false, TIfcOutlineSource::Walls, 0},
        {"Level 1", true, TIfcOutlineSource::Walls, 8.8 * 17.8},
        {"Level 2", true, TIfcOutlineSource::Walls, 8.8 * 17.8},
        // The Roof storey's walls are its parapets, 1.0 m tall with open air over them: they bound nothing.
        {"Roof", false, TIfcOutlineSource::None, 0}},
       2 * 8.8 * 17.8},
      {"IfcOpenHouse_IFC4.ifc", {{"#38", true, TIfcOutlineSource::Walls, 10.0 * 5.36}}, 10.0 * 5.36},
      {"tested_sample_project.ifc",
       {{"Nivel 1", true, TIfcOutlineSource::Walls, 16.9 * 7.4 - 2 * 0.1 * 0.015},
        {"Nivel 2", false, TIfcOutlineSource::Slabs, 0}},
       16.9 * 7.4 - 2 * 0.1 * 0.015},
      {"revit2015_ifc4_house.ifc",
       {{"Ground Floor", true, TIfcOutlineSource::Walls, 14.16 * 6.09 - 4.915 * 0.13},
        {"Roof", false, TIfcOutlineSource::Slabs, 0}},
       14.16 * 6.09 - 4.915 * 0.13},
      // example.ifc's one IfcSpace, on Level 2, is a 100 x 100 mm steel tube (#9989, "100x6.0SHS") extruded
      // 2.815 m along x, its section turned 4.5 degrees about x (#9972): 0.1 * (cos 4.5° + sin 4.5°) =
      // 0.1075 m high, no room.
      {"example.ifc",
       {{"Level 1", true, TIfcOutlineSource::Slabs, 173.303}, {"Level 2", true, TIfcOutlineSource::None, 0}},
       173.303},
      {"revit2022_floors_in_parts.ifc",
       {{"0 - Piano Terra", true, TIfcOutlineSource::Walls, 381.94 - (0.5 * 5.9 + 1.9 * 2.8 + 2.34)},
        {"1 - Piano Primo", false, TIfcOutlineSource::None, 0}},
       381.94 - (0.5 * 5.9 + 1.9 * 2.8 + 2.34)},
  };
  constexpr double kGridShare = 0.005;
  constexpr double kRoundedCornersShare = 0.03;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const TIfcModel model = readShared(c.file);
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    ASSERT_EQ(plan.eraStoreys.size(), c.storeys.size());
    for (size_t i = 0; i < c.storeys.size(); ++i) {
      const TIfcEraStorey& s = plan.eraStoreys[i];
      SCOPED_TRACE(s.name.toStdString());
      EXPECT_EQ(s.name.toStdString(), c.storeys[i].name);
      EXPECT_EQ(s.heated, c.storeys[i].heated);
      EXPECT_EQ(s.outline, c.storeys[i].outline);
      EXPECT_NEAR(
          s.area(), c.storeys[i].area,
          c.storeys[i].area * (s.outline == TIfcOutlineSource::None ? kRoundedCornersShare : kGridShare));
      EXPECT_FALSE(IfcEraStoreyText(s).isEmpty());
      // A heated storey that neither encloses anything nor holds a room counts nothing, and says so.
      const bool nothing = s.heated && s.outline == TIfcOutlineSource::None && c.storeys[i].area == 0;
      EXPECT_EQ(
          IfcEraStoreyText(s).contains(translated("IfcEraNoOutlineNoSpaces", "ni contour fermé ni locaux")),
          nothing);
      EXPECT_EQ(
          plan.remarks.contains(translated("IfcRemarkEraNone",
                                           "Étage chauffé sans contour fermé ni locaux : il ne compte pas "
                                           "dans la surface de référence énergétique :") +
                                u' ' + s.name),
          nothing);
    }
    const bool fromSpaces = std::any_of(c.storeys.begin(), c.storeys.end(), [](const Storey& s) {
      return s.outline == TIfcOutlineSource::None && s.area > 0;
    });
    EXPECT_NEAR(plan.energyReferenceArea, c.era, c.era * (fromSpaces ? kRoundedCornersShare : kGridShare));
    EXPECT_EQ(plan.energyReferenceOrigin, c.era > 0 ? TIfcFigureOrigin::Geometry : TIfcFigureOrigin::None);
    EXPECT_EQ(IfcPlanMissing(plan).join(' ').contains("surface de référence énergétique"), c.era == 0);
  }
}

// The floor under roofs drawn by their faces (faceted breps), by hand from the file's coordinates (mm):
//  renga_house.ifc, "Уровень 2" at 2.85: the roof #14967's underside slopes 0.839 per metre (its faces'
//   corners: 2.93 at y = 2.4 up to 7.084 at y = -2.55, and 2.93 at y = -7.5 up to 7.084 at y = -2.55), so it
//   lies under 3.85 for y > 2.4 - 0.92 / 0.839 = 1.3035 and for y < -7.5 + 1.0965 = -6.4035. The storey's
//   outline (the outer faces of its walls) ends at y = 1.9 for x 5.6 .. 11 along the north knee wall and at
//   y = -7.0 for x 5.2 .. 11 along the south one: 5.4 x 0.5965 + 5.8 x 0.5965 = 6.681 m². Its other roofs
//   come no lower than 4.83 over the outline (the roof #14767 comes down low over the ground floor's
//   annex, beyond this storey's outline).
//  revit2015_ifc4_house.ifc, "Roof" at 2.5: the attic under the roof, whose clear height stays under 0.9 m
//   (the model's "Roof" space, unheated for it): all of its floor lies under the roof less than 1.0 m above
//   it; nothing of it counts.
// The plan's cells are 2 cm: the strips' inner edges fall up to a cell off.
TEST(IfcEnergyReferenceArea, SharedModelsFloorUnderRoofsDrawnByTheirFaces) {
  struct Case {
    const char* file;
    const char* storey;
    double low;  // negative: the whole outline
    double tolerance;
    bool heated;
  };
  for (const Case& c : {Case{"renga_house.ifc", "Уровень 2", (5.4 + 5.8) * 0.5965, 11.2 * 0.02, true},
                        Case{"revit2015_ifc4_house.ifc", "Roof", -1, 0, false}}) {
    SCOPED_TRACE(c.file);
    const TIfcModel model = readShared(c.file);
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    const auto s = std::find_if(plan.eraStoreys.begin(), plan.eraStoreys.end(), [&](const TIfcEraStorey& e) {
      return e.name == QString::fromUtf8(c.storey);
    });
    ASSERT_NE(s, plan.eraStoreys.end());
    EXPECT_EQ(s->heated, c.heated);
    if (c.low >= 0) {
      EXPECT_NEAR(s->lowRoofArea, c.low, c.tolerance);
      EXPECT_NEAR(s->area(), s->outlineArea - c.low, c.tolerance);
    } else {
      EXPECT_GT(s->outlineArea, 0);
      EXPECT_NEAR(s->lowRoofArea, s->outlineArea, 1e-9);
      EXPECT_NEAR(s->area(), 0, 1e-9);
    }
  }
}

// revit2022_floors_in_parts.ifc, storey "0 - Piano Terra": five of its walls are drawn by their faces
// (breps), three of them on the building's edge; their footprints close the outline with the extruded ones.
// By hand from the walls' axes (placements and Axis curves) and bodies: walls 0.3 thick centred on their
// axes, but the two of variable thickness (#674 on x = 13.3012, its body 0.421 towards world +x; #2238 on y =
// -10.126, its body 0.697 towards world -y). Outer faces: x = -11.8488, y = 8.424 to x = -1.5488, down to y
// = 4.424, to x = 13.7224, down to y = -10.823, back to x = -1.9238, up to y = -5.876, back to x = -11.8488:
//   10.3 x 14.3 + 15.2712 x 10.3 + 15.6462 x 4.947 = 147.29 + 157.293 + 77.402 = 381.985 m².
// The brep walls on the edge (#556, #2165 of "Generico - 30 cm") have one side outside it.
TEST(IfcEnergyReferenceArea, WallsDrawnByTheirFacesCloseTheStoreysOutline) {
  const TIfcModel model = readShared("revit2022_floors_in_parts.ifc");
  ASSERT_FALSE(model.storeys.empty());
  const TIfcStorey& ground = model.storeys[0];
  EXPECT_EQ(ground.name.toStdString(), "0 - Piano Terra");
  EXPECT_EQ(ground.outline, TIfcOutlineSource::Walls);
  const double byHand = 10.3 * 14.3 + 15.2712 * 10.3 + 15.6462 * 4.947;
  EXPECT_NEAR(ground.outlineArea, byHand, byHand * 0.005);
  for (const int entity : {556, 2165}) {
    SCOPED_TRACE(entity);
    const auto e = std::find_if(model.elements.begin(), model.elements.end(),
                                [&](const TIfcElement& x) { return x.entity == entity; });
    ASSERT_NE(e, model.elements.end());
    EXPECT_EQ(e->sidesOutside, 1);
  }
}

}  // namespace project_test_ifc_import_layout
