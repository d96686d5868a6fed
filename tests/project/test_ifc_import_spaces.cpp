// The spaces of a model: their footprints and heights read from their bodies, whether each is heated, and
// what the energy reference area and the situations of the walls and slabs around them take from that; on
// small models written here, whose figures are worked out by hand from their coordinates.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cmath>
#include <optional>
#include <vector>

#include "IfcHouseWriter.h"
#include "uDicoText.h"
#include "uIfcImport.h"

namespace project_test_ifc_import_spaces {

using namespace ifc_house_writer;

namespace {

const TIfcSpace* spaceNamed(const TIfcModel& model, const QString& name) {
  for (const TIfcSpace& sp : model.spaces)
    if (sp.name == name) return &sp;
  return nullptr;
}

// The situation of the plan's group holding the element of that name.
TIfcSituation situationOf(const TIfcModel& model, const TIfcImportPlan& plan, const QString& name) {
  for (const TIfcElementGroup& g : plan.groups)
    for (const int i : g.elements)
      if (model.elements[size_t(i)].name == name) return g.situation;
  return TIfcSituation::Unknown;
}

// The situation proposed for the plan's group holding the element of that name.
TIfcSituation proposedOf(const TIfcModel& model, const TIfcImportPlan& plan, const QString& name) {
  for (const TIfcElementGroup& g : plan.groups)
    for (const int i : g.elements)
      if (model.elements[size_t(i)].name == name) return g.proposed;
  return TIfcSituation::Unknown;
}

// A house 10 x 8 and its garage 6 x 8 on one storey at 0: walls 0.3 thick, 2.7 high, whose outer faces run
// round 0..16 x 0..8, and a wall "Between" at x 10..10.3; the room "Living" fills the house inside the walls
// (0.3..10 x 0.3..7.7), the other space, as the case names it, the garage (10.3..15.7 x 0.3..7.7), both
// 2.5 high.
QByteArray houseAndGarage(const QString& name, const TSpaceClaims& claims) {
  THouseWriter w;
  const int ground = w.storey("Ground", 0);
  w.walls(ground, "W", 0, 0, 16, 8, 0, 2.7);
  w.element(ground, "IFCWALL", "Between", {10, 0.3, 10.3, 7.7, 0, 2.7});
  w.space(ground, "Living", TBlock{0.3, 0.3, 10, 7.7, 0, 2.5});
  w.space(ground, name, TBlock{10.3, 0.3, 15.7, 7.7, 0, 2.5}, claims);
  return w.file();
}

// The area of plan polygons (world x, y), each counted whole.
double printsArea(const std::vector<std::vector<TVec2>>& prints) {
  double area = 0;
  for (const std::vector<TVec2>& p : prints) area += std::abs(PolygonArea(p));
  return area;
}

}  // namespace

// A room 4 x 3 from z 3.0 to 5.5 on a storey at 3.0 keeps its plan (12 m²) and its heights; a room without a
// body keeps no footprint and the remarks name it.
TEST(IfcSpaces, FootprintAndHeightsFromTheBody) {
  THouseWriter w;
  const int upper = w.storey("Upper", 3.0);
  w.space(upper, "Room", TBlock{2, 1, 6, 4, 3.0, 5.5});
  w.space(upper, "Drawn", std::nullopt);
  const TIfcModel model = readBytes(w.file());
  const TIfcSpace* room = spaceNamed(model, "Room");
  ASSERT_NE(room, nullptr);
  ASSERT_EQ(room->footprint.size(), 1u);
  EXPECT_NEAR(printsArea(room->footprint), 12.0, 1e-9);
  double xMin = 1e9, yMax = -1e9;
  for (const TVec2& p : room->footprint.front()) {
    xMin = std::min(xMin, p.x);
    yMax = std::max(yMax, p.y);
  }
  EXPECT_NEAR(xMin, 2.0, 1e-9);
  EXPECT_NEAR(yMax, 4.0, 1e-9);
  ASSERT_TRUE(room->baseZ && room->topZ);
  EXPECT_NEAR(*room->baseZ, 3.0, 1e-9);
  EXPECT_NEAR(*room->topZ, 5.5, 1e-9);

  const TIfcSpace* drawn = spaceNamed(model, "Drawn");
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(drawn->footprint.empty());
  EXPECT_FALSE(drawn->baseZ.has_value());
  EXPECT_TRUE(model.remarks.join('\n').contains(QStringLiteral("#%1").arg(drawn->entity)))
      << model.remarks.join('\n').toStdString();
}

// The garage of a house (see houseAndGarage) as its model tells it, by a design temperature, else by a word
// of its name, long name, object type, reference or category in one of five languages (a whole word: the
// "cave" of "Cavendish" is none; an attic or a cellar named a room people live in, "Attic room", is heated).
// Unheated, its floor within the outline (5.4 x 7.4 = 39.96 m²) leaves the
// outline's 16 x 8 = 128 m²: 88.04 m² (an engineer measuring to the heated rooms' outer faces sets 10.3 x 8
// = 82.4 m²; the garage's own outer walls, 5.64 m², stay in), and the wall between the house and the garage
// stands against unheated rooms. Heated, all 128 m² count and the wall between two rooms is interior.
TEST(IfcSpaces, GarageBesideAHeatedHouse) {
  struct Case {
    const char* name;
    TSpaceClaims claims;
    bool heated;
  };
  const Case cases[] = {
      {"Garage", {}, false},
      {"G1", {"Autorimessa", {}, {}, {}, {}}, false},
      {"R3", {{}, "Tiefgarage", {}, {}, {}}, false},
      {"R4", {{}, {}, "Cochera", {}, {}}, false},
      {"R5", {{}, {}, {}, "Jardin d'hiver", {}}, false},
      {"Carport", {{}, {}, {}, {}, 4.0}, false},
      {"Cavendish Room", {}, true},
      {"Garage", {{}, {}, {}, {}, 18.0}, true},
      // A room people live in under the roof or in the cellar is heated; a garage stays a garage.
      {"Attic room", {}, true},
      {"R6", {{}, "Chambre sous combles", {}, {}, {}}, true},
      {"Soffitta", {}, false},
      {"Garage room", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TIfcModel model = readBytes(houseAndGarage(c.name, c.claims));
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    const double era = c.heated ? 128 : 128 - 5.4 * 7.4;
    EXPECT_NEAR(plan.energyReferenceArea, era, era * 5e-3);
    EXPECT_EQ(situationOf(model, plan, "Between"),
              c.heated ? TIfcSituation::Interior : TIfcSituation::Unheated);
    ASSERT_EQ(plan.eraStoreys.size(), 1u);
    EXPECT_EQ(plan.eraStoreys[0].leftOut.size(), c.heated ? 0 : 1)
        << plan.eraStoreys[0].leftOut.join(u'\n').toStdString();
    EXPECT_EQ(IfcEraStoreyText(plan.eraStoreys[0]).contains(QString::fromUtf8(c.name)), !c.heated);
  }
}

// A basement at -2.7 under a ground floor at 0, each within walls whose outer faces run round 0..10 x 0..8
// (80 m²), each holding one room. The basement's room counts whatever its depth when its design temperature
// says it is heated (20 °C) or nothing says it is not ("Hobby"): 160 m²; a room kept at 5 °C or named a
// cellar ("Keller") leaves the basement out: 80 m². Its walls stand against the ground where it is heated;
// an unheated cellar's walls have no heated room on either side (the cellar, the ground): no envelope,
// proposed interior.
TEST(IfcSpaces, HeatedBasementBelowTheGroundCounts) {
  struct Case {
    const char* name;
    std::optional<double> temperature;
    double era;
  };
  for (const Case& c : {Case{"Hobby", 20.0, 160}, Case{"Hobby", std::nullopt, 160}, Case{"Hobby", 5.0, 80},
                        Case{"Keller", std::nullopt, 80}}) {
    SCOPED_TRACE(c.name + QString::number(c.temperature.value_or(-1)).toStdString());
    THouseWriter w;
    const int basement = w.storey("Basement", -2.7);
    const int ground = w.storey("Ground", 0);
    w.walls(basement, "B", 0, 0, 10, 8, -2.7, 0);
    w.walls(ground, "G", 0, 0, 10, 8, 0, 2.7);
    w.element(basement, "IFCSLAB", "BaseSlab", {0, 0, 10, 8, -2.95, -2.7}, ".BASESLAB.");
    w.space(basement, c.name, TBlock{0.3, 0.3, 9.7, 7.7, -2.7, -0.2}, {{}, {}, {}, {}, c.temperature});
    w.space(ground, "Living", TBlock{0.3, 0.3, 9.7, 7.7, 0, 2.5});
    const TIfcModel model = readBytes(w.file());
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    EXPECT_NEAR(plan.energyReferenceArea, c.era, c.era * 5e-3);
    ASSERT_EQ(plan.eraStoreys.size(), 2u);
    EXPECT_EQ(plan.eraStoreys[0].heated, c.era > 100);
    const bool heated = c.era > 100;
    EXPECT_EQ(situationOf(model, plan, "BS"), heated ? TIfcSituation::Ground : TIfcSituation::Unknown);
    if (!heated) {
      EXPECT_EQ(proposedOf(model, plan, "BS"), TIfcSituation::Interior);
    }
  }
}

// A ground floor at 0 within walls round 0..10 x 0..8 (80 m², a room inside), and an attic at 2.8 on a floor
// slab 10 x 8 under a roof of one pitch drawn by its faces, its underside rising along x from 2.9 at x 0 to
// 3.7 at x 10. The attic's room "Studio" is drawn 1.0 m high (2.8 .. 3.8, through the roof): under the roof
// its floor is at most 0.9 m clear (at x 10), less than a room's 1.0 m: the attic is no energy reference
// area, 80 m² in all. A roof 1.0 m higher (3.9 .. 4.7) leaves the attic 1.0 m clear and the space reaches its
// top 3.8 short of the roof: its 80 m² count, 160 m².
TEST(IfcSpaces, AtticUnderAClearHeightOfOneMetreIsOut) {
  for (const double lift : {0.0, 1.0}) {
    SCOPED_TRACE(lift);
    THouseWriter w;
    const int ground = w.storey("Ground", 0);
    const int attic = w.storey("Attic", 2.8);
    w.walls(ground, "G", 0, 0, 10, 8, 0, 2.6);
    w.element(attic, "IFCSLAB", "AtticFloor", {0, 0, 10, 8, 2.6, 2.8}, ".FLOOR.");
    w.pitchedRoof(attic, "Roof", 0, 0, 10, 8, 2.9 + lift, 3.7 + lift, 0.2);
    w.space(ground, "Living", TBlock{0.3, 0.3, 9.7, 7.7, 0, 2.5});
    w.space(attic, "Studio", TBlock{0.3, 0.3, 9.7, 7.7, 2.8, 3.8});
    const TIfcModel model = readBytes(w.file());
    const TIfcSpace* space = spaceNamed(model, "Studio");
    ASSERT_NE(space, nullptr);
    ASSERT_TRUE(space->clearTopZ.has_value());
    // The highest probe of the footprint lies at x 0.3 + 9.4 * 15 / 16 = 9.1125, under 2.9 + 0.08 * 9.1125.
    EXPECT_NEAR(*space->clearTopZ, lift > 0 ? 3.8 : 2.9 + 0.08 * 9.1125, 1e-6);
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    const double era = lift > 0 ? 160 : 80;
    EXPECT_NEAR(plan.energyReferenceArea, era, era * 5e-3);
    ASSERT_EQ(plan.eraStoreys.size(), 2u);
    EXPECT_EQ(plan.eraStoreys[1].heated, lift > 0);
    // The attic's line says why it is not heated: its room is not, not for lying below the ground.
    EXPECT_EQ(IfcEraStoreyText(plan.eraStoreys[1])
                  .contains(translated("IfcEraSpacesNotHeated", "non chauffé (ses locaux ne le sont pas)")),
              lift == 0)
        << IfcEraStoreyText(plan.eraStoreys[1]).toStdString();
    ASSERT_EQ(plan.spaces.size(), 2u);
    // Clear, the studio is heated as a room people stay in.
    EXPECT_EQ(plan.spaces[1].heating.reason, lift > 0 ? TIfcSpaceReason::Use : TIfcSpaceReason::ClearHeight);
    if (lift == 0) {
      EXPECT_EQ(situationOf(model, plan, "AtticFloor"), TIfcSituation::Unheated);
    }
  }
}

// The review turns the garage heated (see houseAndGarage): the storey's share and the energy reference area
// take its 39.96 m² back, 128 m², the storey's line names it no more; turned back, 88.04 m² again.
TEST(IfcSpaces, ReviewChoiceTurnsASpaceHeated) {
  const TIfcModel model = readBytes(houseAndGarage("Garage", {}));
  TIfcImportPlan plan = PlanIfcImport(model, nullptr);
  ASSERT_EQ(plan.spaces.size(), 2u);
  TIfcSpaceChoice& garage = plan.spaces[1];
  ASSERT_EQ(garage.name, "Garage");
  EXPECT_FALSE(garage.heating.heated);
  EXPECT_EQ(garage.heating.reason, TIfcSpaceReason::Name);
  const double without = plan.energyReferenceArea;
  EXPECT_NEAR(without, 128 - 5.4 * 7.4, 0.5);
  garage.heating = {true, TIfcSpaceReason::Chosen, {}};
  IfcRecountEnergyReference(plan);
  EXPECT_NEAR(plan.energyReferenceArea, 128, 0.5);
  EXPECT_TRUE(plan.eraStoreys[0].leftOut.isEmpty());
  EXPECT_FALSE(IfcEraStoreyText(plan.eraStoreys[0]).contains("Garage"));
  garage.heating = garage.found;
  IfcRecountEnergyReference(plan);
  EXPECT_DOUBLE_EQ(plan.energyReferenceArea, without);
}

// The wall between the house and the garage follows the garage turned in the review (see houseAndGarage):
// against unheated rooms while the garage is unheated, interior once it is heated, against unheated rooms
// again when turned back; a group whose situation the user set stays as set.
TEST(IfcSpaces, WallBesideFollowsTheSpaceTurned) {
  const TIfcModel model = readBytes(houseAndGarage("Garage", {}));
  TIfcImportPlan plan = PlanIfcImport(model, nullptr);
  ASSERT_EQ(plan.spaces.size(), 2u);
  ASSERT_EQ(situationOf(model, plan, "Between"), TIfcSituation::Unheated);
  const size_t groups = plan.groups.size();
  plan.spaces[1].heating = {true, TIfcSpaceReason::Chosen, {}};
  EXPECT_FALSE(IfcFollowSpaceHeating(model, plan, {}).empty());
  EXPECT_EQ(situationOf(model, plan, "Between"), TIfcSituation::Interior);
  EXPECT_EQ(plan.groups.size(), groups);  // the wall stands alone in its group: nothing to split
  // Its group's name, told apart from the other walls' by its situation, says the new one.
  for (const TIfcElementGroup& g : plan.groups) {
    if (g.situation == TIfcSituation::Interior) {
      EXPECT_FALSE(g.name.contains(IfcSituationText(TIfcSituation::Unheated))) << g.name.toStdString();
    }
  }
  plan.spaces[1].heating = plan.spaces[1].found;
  IfcFollowSpaceHeating(model, plan, {});
  EXPECT_EQ(situationOf(model, plan, "Between"), TIfcSituation::Unheated);
  // Set by the user: kept.
  std::vector<bool> setByUser(plan.groups.size(), true);
  plan.spaces[1].heating = {true, TIfcSpaceReason::Chosen, {}};
  EXPECT_TRUE(IfcFollowSpaceHeating(model, plan, setByUser).empty());
  EXPECT_EQ(situationOf(model, plan, "Between"), TIfcSituation::Unheated);
}

// A space's words as an engineer reads them, whatever the language, the accents and the compounds: a room
// people stay in is heated even when it also names a cellar ("Keller Büro", "Cave aménagée"); a garage is
// unheated whatever else it names; German and Russian words count as parts of a word ("Doppelgarage",
// "Kellerbüro", "Гаражи"), the other languages' as whole words only ("Cavendish" is no cave).
TEST(IfcSpaces, NamesReadAsAnEngineerReadsThem) {
  struct Case {
    const char* name;
    const char* longName;
    bool heated;
    TIfcSpaceReason reason;
  };
  using R = TIfcSpaceReason;
  const Case cases[] = {
      // German
      {"Keller Büro", "", true, R::Use},
      {"Büro im Keller", "", true, R::Use},
      {"Kellerbüro", "", true, R::Use},
      {"KELLER BUERO", "", true, R::Use},
      {"Keller Buro", "", true, R::Use},
      {"Hobbyraum", "", true, R::Use},
      {"K12", "Werkstatt Keller", true, R::Use},
      {"Keller", "", false, R::Name},
      {"Weinkeller", "", false, R::Name},
      {"Doppelgarage", "", false, R::Name},
      {"Einzelgarage", "", false, R::Name},
      {"Tiefgarage", "", false, R::Name},
      {"Autoeinstellhalle", "", false, R::Name},
      {"Garage", "Büro", false, R::Name},
      {"Raum 3", "unbeheizt", false, R::Name},
      // French
      {"Cave aménagée", "", true, R::Use},
      {"Cave amenagee", "", true, R::Use},
      {"Cave", "", false, R::Name},
      {"Garage double", "", false, R::Name},
      {"Local non chauffé", "", false, R::Name},
      // English
      {"Cellar workshop", "", true, R::Use},
      {"Cellar", "", false, R::Name},
      {"Cavendish", "", true, R::Default},
      // Italian
      {"Cantina", "", false, R::Name},
      {"Ufficio in cantina", "", true, R::Use},
      {"Autorimessa", "", false, R::Name},
      // Spanish
      {"Trastero", "", false, R::Name},
      {"Oficina", "Sótano", true, R::Use},
      // Russian
      {"Гараж", "", false, R::Name},
      {"Гаражи", "", false, R::Name},
      {"Подвал", "", false, R::Name},
      {"Кабинет в подвале", "", true, R::Use},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.longName);
    TIfcSpace sp;
    sp.name = QString::fromUtf8(c.name);
    sp.longName = QString::fromUtf8(c.longName);
    const TIfcSpaceHeating h = IfcSpaceHeatingOf(sp);
    EXPECT_EQ(h.heated, c.heated);
    EXPECT_EQ(h.reason, c.reason);
    // The reason names the text that told it.
    if (c.reason != R::Default) {
      EXPECT_TRUE(IfcSpaceHeatingText(h).contains(QString::fromUtf8(c.name)) ||
                  IfcSpaceHeatingText(h).contains(QString::fromUtf8(c.longName)))
          << IfcSpaceHeatingText(h).toStdString();
    }
  }
}

// A name of megabytes is read for its first IfcSpaceNameChars characters: a cellar named so at its start is
// a cellar, a word past them tells nothing; its reason shows the name cut short.
TEST(IfcSpaces, ALongNameIsReadForItsStart) {
  TIfcSpace sp;
  sp.name = QStringLiteral("Keller ") + QString(1 << 20, u'x');
  TIfcSpaceHeating h = IfcSpaceHeatingOf(sp);
  EXPECT_FALSE(h.heated);
  EXPECT_LE(h.why.size(), IfcShortChars + 1);
  sp.name = QString(1 << 20, u'x') + QStringLiteral(" Keller");
  h = IfcSpaceHeatingOf(sp);
  EXPECT_TRUE(h.heated);
  EXPECT_EQ(h.reason, TIfcSpaceReason::Default);
}

// A basement at -2.7 under a ground floor at 0, each within walls whose outer faces run round 0..10 x 0..8
// (80 m²). The basement holds a hobby room kept at 20 °C (0.3..4.9 x 0.3..7.7) and two cellars kept at 10 °C
// (a frost-free store and a cellar, 5.0..9.7 x 0.3..4.0 and x 4.0..7.7: 4.7 x 3.7 = 17.39 m² each), as the
// file's unit writes them: degrees Celsius; Fahrenheit (IFC4's unit with offset: 68 °F = (68 + 459.67) / 1.8
// = 293.15 K = 20 °C, 50 °F = 283.15 K = 10 °C); the store's property in its own unit, kelvin (283.15 K) in
// a Fahrenheit file, or Fahrenheit in a Celsius file. By SIA 416/1 by hand: the ground floor's 80 m² and the
// basement's 80 less the cellars' 2 x 17.39: 160 - 34.78 = 125.22 m²; the cellars' reason is their
// temperature.
TEST(IfcSpaces, CellarsAtTenDegreesBesideAHobbyRoom) {
  struct Case {
    const char* name;
    const char* projectUnit;  // the project's temperature unit, written as #unit; empty: Celsius by SI
    double hobby, cellar, store;
    bool storeOwnUnit;  // the store's property names its own unit: kelvin, or Fahrenheit in a Celsius file
  };
  const char* kCelsius = "IFCSIUNIT(*,.THERMODYNAMICTEMPERATUREUNIT.,$,.DEGREE_CELSIUS.)";
  const char* kFahrenheit =
      "IFCCONVERSIONBASEDUNITWITHOFFSET(#%1,.THERMODYNAMICTEMPERATUREUNIT.,'Fahrenheit',#%2,-459.67)";
  const Case cases[] = {
      {"celsius", kCelsius, 20, 10, 10, false},
      {"fahrenheit", kFahrenheit, 68, 50, 50, false},
      {"fahrenheit, store in kelvin", kFahrenheit, 68, 50, 283.15, true},
      {"celsius, store in fahrenheit", kCelsius, 20, 10, 50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THouseWriter w;
    const int kelvin = w.add("IFCSIUNIT(*,.THERMODYNAMICTEMPERATUREUNIT.,$,.KELVIN.)");
    const int dims = w.add("IFCDIMENSIONALEXPONENTS(0,0,0,0,1,0,0)");
    const int degree = w.add(QStringLiteral("IFCMEASUREWITHUNIT(IFCTHERMODYNAMICTEMPERATUREMEASURE(%1),#%2)")
                                 .arg(num(1 / 1.8))
                                 .arg(kelvin));
    const int fahrenheit = w.add(QString::fromLatin1(kFahrenheit).arg(dims).arg(degree));
    const bool projectInFahrenheit = c.projectUnit == kFahrenheit;
    w.temperatureUnit(projectInFahrenheit ? fahrenheit : w.add(kCelsius));
    const QString storeUnit =
        !c.storeOwnUnit ? QString() : QStringLiteral("#%1").arg(projectInFahrenheit ? kelvin : fahrenheit);
    const int basement = w.storey("Basement", -2.7);
    const int ground = w.storey("Ground", 0);
    w.walls(basement, "B", 0, 0, 10, 8, -2.7, 0);
    w.walls(ground, "G", 0, 0, 10, 8, 0, 2.7);
    w.element(basement, "IFCSLAB", "BaseSlab", {0, 0, 10, 8, -2.95, -2.7}, ".BASESLAB.");
    w.space(basement, "R1", TBlock{0.3, 0.3, 4.9, 7.7, -2.7, -0.2}, {"Hobby", {}, {}, {}, c.hobby});
    w.space(basement, "R2", TBlock{5.0, 0.3, 9.7, 4.0, -2.7, -0.2},
            {"Lager", {}, {}, {}, c.store, storeUnit});
    w.space(basement, "R3", TBlock{5.0, 4.0, 9.7, 7.7, -2.7, -0.2}, {"Raum", {}, {}, {}, c.cellar});
    w.space(ground, "Living", TBlock{0.3, 0.3, 9.7, 7.7, 0, 2.5});
    const TIfcModel model = readBytes(w.file());
    ASSERT_EQ(model.spaces.size(), 4u);
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    EXPECT_NEAR(plan.energyReferenceArea, 160 - 2 * 4.7 * 3.7, 0.5);
    ASSERT_EQ(plan.spaces.size(), 4u);
    for (const TIfcSpaceChoice& sp : plan.spaces) {
      SCOPED_TRACE(sp.name.toStdString());
      const bool cellar = sp.name.startsWith("R2") || sp.name.startsWith("R3");
      EXPECT_EQ(sp.heating.heated, !cellar);
      if (sp.name.startsWith("R")) {
        EXPECT_EQ(sp.heating.reason, TIfcSpaceReason::Temperature);
        EXPECT_EQ(sp.heating.why, cellar ? "10.0 °C" : "20.0 °C");
      }
    }
  }
}

// A design temperature of -1E308 °C is none of a building's: refused with its value shown short in the
// remarks, the garage is judged by its name (see houseAndGarage: unheated, 88.04 m²); so is one of 90 °C.
TEST(IfcSpaces, AnImpossibleDesignTemperatureIsRefused) {
  for (const double t : {-1e308, 90.0}) {
    SCOPED_TRACE(t);
    const TIfcModel model = readBytes(houseAndGarage("Garage", {{}, {}, {}, {}, t}));
    ASSERT_EQ(model.spaces.size(), 2u);
    EXPECT_FALSE(model.spaces[1].winterTemperature.has_value());
    const QStringList refused = model.remarks.filter(t < 0 ? "-1.0E+308 °C" : "90.0 °C");
    ASSERT_EQ(refused.size(), 1) << model.remarks.join('\n').toStdString();
    EXPECT_LT(refused[0].size(), 120);
    EXPECT_TRUE(refused[0].contains("Garage"));
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    EXPECT_EQ(plan.spaces[1].heating.reason, TIfcSpaceReason::Name);
    EXPECT_NEAR(plan.energyReferenceArea, 128 - 5.4 * 7.4, 0.5);
  }
}

}  // namespace project_test_ifc_import_spaces
