// Construction elements, situations and the energy use: readiness, copies, options, adjacency, lifespans,
// statuses and their blocks.

#include <gtest/gtest.h>

#include <QTextStream>

#include <sstream>
#include <vector>

#include "ProjectFakes.h"
#include "uHelpersGuid.h"
#include "uOrmaEnergy.h"
#include "uOrmaGroup.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uOrmaWindow.h"

namespace project_test_elements {

using namespace projecttest;

namespace {

// Env registers the first four identifiers as databases and the fifth as a variation of the
// fourth. A test that needs an unknown construction uses an identifier outside this set.
const QString kWallId = "3A1F2B4C-5D6E-4F70-8192-A3B4C5D6E7F8";
const QString kTwoId = "0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9";
const QString kBadId = "11111111-2222-4333-8444-555555555555";
const QString kCatalogueId = "7D8E9F00-1122-4334-8556-778899AABBCC";
const QString kVariationId = "A1B2C3D4-E5F6-4708-9A0B-1C2D3E4F5A6B";

// Tests only declare it, before the project, and never pass it on; it is therefore destroyed after
// the project. The layers are built from brick's raw pointer while Env keeps the ownership, so
// nothing may use the sections once Env is gone.
struct Env {
  FakeTharmelServices dm;
  FakeProjectServices ps;
  std::unique_ptr<TMaterial> brick = makeMaterial("brick", 0.44L, 1100, 0.25L);
  Env() {
    TMatSection s;
    // The 60 is the lifespan that later tests expect back from GetLifespan after SetInfos.
    s.layers = {layer(brick.get(), 0.2L, 60)};
    FakeMatDB& wall = ps.registry.add(kWallId, TProjectMatDBKind::construction, "Mur");
    wall.usages = {mdbUsageWall};
    wall.sections = {s};
    FakeMatDB& two = ps.registry.add(kTwoId, TProjectMatDBKind::construction, "Deux");
    // Two sections of one layer each and no usage: this gives the lifespan tests a list per
    // section, and SetInfos a construction from which it cannot derive an envelope type.
    two.sections = {s, s};
    // Known to the registry but unreadable, so readiness must report it just like an identifier
    // that is not registered.
    ps.registry.add(kBadId, TProjectMatDBKind::construction, "Cassé").parses = false;
    FakeMatDB& cat = ps.registry.add(kCatalogueId, TProjectMatDBKind::catalogue, "Porte");
    cat.usages = {mdbUsageDoor};
    cat.variantU[0] = 1.4L;
    // The variation refers to the catalogue and to position 0, the same position at which variantU
    // is filled above.
    ps.registry.variations[kVariationId.toUpper()] = {kCatalogueId, 0};
  }
};

// Reads one block (its opening line first) into a new element of the project.
template <typename T>
T* readBlock(TOrmaProject& p, const QString& text, QStringList* messages = nullptr) {
  TProjectFileReader r(text);
  // Consumes the BEGIN line, because ReadFromProjectFile starts with the content of the block.
  r.readLine();
  T* elem = nullptr;
  // Decided at compile time: AddItem and AddGroup return different pointer types, so with a plain
  // if one of the two assignments would not compile.
  if constexpr (std::is_same_v<T, TOrmaItem>)
    elem = p.AddItem(false);
  else
    elem = p.AddGroup(false);
  elem->ReadFromProjectFile(r);
  if (messages) *messages = r.messages();
  return elem;
}

// The rows show which input each mode asks for. modECO and modPHBECO need an area; modPHB needs a
// selected group, unless the element is a door or internal. In modPHBECO a missing area is
// reported alone, even though no group is selected either, whereas a missing area and an unusable
// construction are reported together, area first.
TEST(ConstructionElement, Readiness) {
  struct Case {
    TOrmaMode mode;
    long double area;
    bool internal, door, group;
    QString id;
    bool ready;
    QString message;
  };
  const Case cases[] = {
      {modECO, 0, false, false, false, kWallId, false, "errMsgVitrel_Area"},
      {modECO, 5, false, false, false, kWallId, true, ""},
      {modPHB, 0, false, false, false, kWallId, false, "errMsgVitrel_SelectedGroup"},
      {modPHB, 0, false, true, false, kWallId, true, ""},
      {modPHB, 0, true, false, false, kWallId, true, ""},
      {modPHBECO, 5, false, false, true, kWallId, true, ""},
      {modPHBECO, 0, false, false, false, kWallId, false, "errMsgVitrel_Area"},
      // Nothing to compute from: never silently ready.
      {modECO, 5, false, false, false, "", false, "errMsgVitrel_Construction"},
      {modPHB, 5, true, false, false, "99999999-0000-4000-8000-000000000000", false,
       "errMsgVitrel_Construction"},
      {modPHB, 5, true, false, false, kBadId, false, "errMsgVitrel_Construction"},
      {modECO, 0, false, false, false, kBadId, false, "errMsgVitrel_Area<br>errMsgVitrel_Construction"},
      {modPHB, 5, false, true, false, kVariationId, true, ""},
  };
  for (const Case& c : cases) {
    Env env;
    TOrmaProject p;
    p.setMode(c.mode);
    TOrmaItem* item = p.AddItem(false);
    item->SetInfos(c.id, false, false);
    item->setArea(c.area);
    item->setIsInternal(c.internal);
    item->setIsDoor(c.door);
    // Rows without a group leave the selection empty, which is what triggers
    // errMsgVitrel_SelectedGroup in modPHB.
    if (c.group) item->setSelectedGroup(p.AddGroup(false));
    QString err;
    EXPECT_EQ(item->IsReadyForCalculus(err), c.ready) << c.message.toStdString();
    // Compared as a whole, so the order of the messages and the <br> between them count, and a
    // ready element must leave the text empty.
    EXPECT_EQ(err, c.message);
  }
}

// An element bounding zone 0 counts as unheated, an internal one as internal, and one that is
// neither as envelope. A group without elements gives staNOT, one element that is not ready gives
// staKO, otherwise staOk. For example {false, 1, true}, {true, 1, false}, {false, 0, true} gives
// envelope staOk, internal staKO because of the second element, and unheated staOk from the third.
TEST(Project, StatusOfTheElementGroups) {
  // A construction element of a group: internal or not, the zone it bounds (0 the unheated zone), ready or
  // not (no area).
  struct Elem {
    bool internal;
    int zone;
    bool ready;
  };
  struct Case {
    const char* what;
    TOrmaMode mode;
    TOrmaContent content;
    std::vector<Elem> elems;
    TOrmaStatus env, znh, internal;
  };
  const Case cases[] = {
      {"building, no element", modECO, contBuilding, {}, staNOT, staNOT, staNOT},
      {"single elements, none", modECO, contElems, {}, staNOT, staNOT, staNOT},
      // Outside an LCA of the whole building only the presence of elements counts.
      {"single elements", modECO, contElems, {{false, 1, false}}, staOk, staNOT, staNOT},
      {"building physics", modPHB, contBuilding, {{true, 0, false}}, staOk, staNOT, staNOT},
      {"building, internal not ready",
       modECO,
       contBuilding,
       {{false, 1, true}, {true, 1, false}, {false, 0, true}},
       staOk,
       staOk,
       staKO},
      {"building, envelope not ready",
       modPHBECO,
       contBuilding,
       {{false, 2, false}, {true, 0, true}},
       staKO,
       staOk,
       staOk},
      {"building, unheated zone only", modECO, contBuilding, {{false, 0, true}}, staNOT, staOk, staNOT},
      {"building, unheated zone not ready", modECO, contBuilding, {{true, 0, false}}, staNOT, staKO, staKO},
      // An element of two groups counts in both, also when one of them is already known not ready.
      {"building, internal not ready, then an internal one of the unheated zone",
       modECO,
       contBuilding,
       {{true, 1, false}, {true, 0, true}, {false, 1, true}},
       staOk,
       staOk,
       staKO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Env env;
    TOrmaProject p;
    p.setMode(c.mode);
    p.setContent(c.content);
    for (const Elem& e : c.elems) {
      TOrmaItem* it = p.AddItem(false);
      it->SetInfos(kWallId, false, false);
      it->setIsInternal(e.internal);
      it->setParentZone(e.zone);
      // The area is the only thing that decides readiness here, as every element gets the valid
      // wall construction.
      it->setArea(e.ready ? 5 : 0);
      // In this mode a group is selected for each element, so that a staKO can only come from the
      // missing area.
      if (c.mode == modPHBECO) it->setSelectedGroup(p.AddGroup(false));
    }
    // Added in every row, so the rows without elements would no longer give staNOT if windows were
    // counted.
    p.AddWindow(false)->FArea = 0;  // windows are not construction elements
    const TOrmaElemsStatus s = p.StatusElems();
    EXPECT_EQ(s.envelope, c.env);
    EXPECT_EQ(s.unheated, c.znh);
    EXPECT_EQ(s.internal, c.internal);
  }
}

TEST(ConstructionElement, CopyKeepsInternalFlagWithNewIdentifierAndOwnLifespans) {
  Env env;
  TOrmaProject p;
  TOrmaItem* src = p.AddItem(false);
  src->SetInfos(kWallId, true, true);
  src->setIsInternal(true);
  // Must come after SetInfos, which can replace the envelope type, as the next test shows.
  src->setOwnerEnvType(evtp_floor);
  src->setArea(7);
  auto copy = TOrmaItem::CreateCopyOf(src);
  EXPECT_TRUE(copy->IsInternal());
  EXPECT_NE(copy->GUId(), src->GUId());
  EXPECT_EQ(copy->Parent(), &p);
  EXPECT_EQ(copy->ConsOrVariationId(), kWallId);
  EXPECT_EQ(copy->OwnerEnvType(), evtp_floor);
  EXPECT_EQ(copy->area(), 7.0L);
  // The copy has the construction's identifier, checked above, but does not take over a loaded
  // database.
  EXPECT_EQ(copy->MatDB(), nullptr);
  // Changing the copy to 99 must leave the source at 60; this fails if both share one lifespan
  // list.
  copy->SetLifespan(0, 0, 99);
  EXPECT_EQ(src->GetLifespan(0, 0), 60);
  EXPECT_EQ(copy->GetLifespan(0, 0), 99);
  // A null source still yields an element, only without a parent.
  EXPECT_EQ(TOrmaItem::CreateCopyOf(nullptr)->Parent(), nullptr);
}

TEST(ConstructionElement, SetInfosDerivesNameEnvelopeAndLifespans) {
  Env env;
  TOrmaProject p;
  TOrmaItem* item = p.AddItem(false);
  // Set to roof first, so that the change to wall by SetInfos is visible.
  item->setOwnerEnvType(evtp_roof);
  // The suffix after the variation identifier does not disturb the look-up and comes back in the
  // name: "Porte" with "_DE" gives "Porte (DE)".
  item->SetInfos(kVariationId + "_DE", true, false);
  EXPECT_EQ(item->name(), "Porte (DE)");
  EXPECT_EQ(item->OwnerEnvType(), evtp_wall);
  EXPECT_TRUE(item->IsDoor());
  // The catalogue has no sections, hence no layers that could have a lifespan.
  EXPECT_TRUE(item->Lifespans().empty());
  EXPECT_TRUE(item->Modified());
  item->SetInfos(kTwoId, true, false);
  // The name already present is kept; "Deux" does not replace it. The door flag, in contrast,
  // follows the new construction.
  EXPECT_EQ(item->name(), "Porte (DE)");
  EXPECT_FALSE(item->IsDoor());
  EXPECT_EQ(item->OwnerEnvType(), evtp_wall);  // no usage: none, taken as a wall
  EXPECT_EQ(item->Lifespans(), (TLifespans{{60}, {60}}));
  EXPECT_EQ(item->GetLifespan(1, 0), 60);
  // A section or layer out of range reads as -1: the valid sections are 0 and 1, and each has only
  // layer 0.
  EXPECT_EQ(item->GetLifespan(2, 0), -1);
  EXPECT_EQ(item->GetLifespan(0, 1), -1);
  item->SetLifespan(5, 5, 1);  // ignored
  // One layer in each of the two sections; the ignored write above has not enlarged the lists.
  EXPECT_EQ(item->GetNbRenovatedLayers(), 2);
}

// The same roof is read in three situations: with a group in the project's initial mode, in
// modECO, and in modPHB without and then with a group. Its own adjacency and the group's differ on
// purpose, so that each result shows which of them was used.
TEST(ConstructionElement, OptionsAndAdjacencyFollowSituationAndMode) {
  Env env;
  TOrmaProject p;
  p.LCACalcOpts().useDataUser = true;
  p.setProjectType(prjRenov);
  TOrmaGroup* g = p.AddGroup(false);
  TOrmaCalcOptions go = g->ownCalcoptions();
  go.OwnerEnvAgainst = uag_Earth;
  // go is a copy of the group's options, so an edit has no effect on the group until it is set
  // back.
  g->setCalcoptions(go);
  TOrmaItem* roof = p.AddItem(false);
  roof->setOwnerEnvType(evtp_roof);
  roof->setRoofType(roofSlanted);
  roof->setAgainst(LCAagInt);
  roof->setSelectedGroup(g);

  TOrmaCalcOptions o = roof->calcoptions();
  // A slanted roof is taken as 60 in the options.
  EXPECT_EQ(o.Slope, 60.0L);
  EXPECT_EQ(o.OwnerEnvType, evtp_roof);
  // The group's uag_Earth wins over the roof's own LCAagInt; as an LCA adjacency it reads LCAagGrd
  // below.
  EXPECT_EQ(o.OwnerEnvAgainst, uag_Earth);
  EXPECT_TRUE(o.options.contains(ormaOOpt_readonly));
  EXPECT_TRUE(o.LCAUserData);
  EXPECT_FALSE(o.LCAManufData);
  EXPECT_TRUE(o.isRenoZone);
  EXPECT_EQ(roof->GetAgainst(), LCAagGrd);

  p.setMode(modECO);
  // In modECO the group no longer counts: the options fall back to uag_ext, while GetAgainst
  // returns the roof's own LCAagInt.
  EXPECT_EQ(roof->calcoptions().OwnerEnvAgainst, uag_ext);
  EXPECT_EQ(roof->GetAgainst(), LCAagInt);

  p.setMode(modPHB);
  roof->setSelectedGroup(nullptr);
  // Without a group modPHB does not fall back to the roof's own LCAagInt but to outside air.
  EXPECT_EQ(roof->GetAgainst(), LCAagExt);
  go.OwnerEnvAgainst = uag_others;
  g->setCalcoptions(go);
  roof->setSelectedGroup(g);
  EXPECT_EQ(roof->GetAgainst(), LCAagZnh);
  EXPECT_TRUE(p.DeleteGroup(g, false));
  // Deleting the group must clear the selection of the elements that use it, or they would keep a
  // pointer to a deleted group.
  EXPECT_EQ(roof->SelectedGroup(), nullptr);
}

// Lifespans are separated by blanks within a section and by semicolons between sections, then
// fitted to the construction, here two sections of one layer. "40 30 ;50 ;70 ;" becomes {40},
// {50}: the surplus 30 and the third section are dropped. An absent section or value becomes 0,
// and without the key both are 0, not the construction's 60.
TEST(ConstructionElementBlock, ReadsOldKeysRangesAndLifespans) {
  struct Case {
    QString keys;
    int parentZone, month;
    TLifespans lifespans;
    int messages;
  };
  // The old key isZoneNH maps 1 to zone 0 and 0 to -1, but does not override a parentZone read
  // before it. A month above 12 becomes 0 without a message, while each of the three bad values in
  // the last row adds one.
  const Case cases[] = {
      {"isZoneNH = 1\r\nGlaserWantedMonth = 13\r\nlifespans = 40 30 ;50 ;70 ;", 0, 0, {{40}, {50}}, 0},
      {"isZoneNH = 0\r\nGlaserWantedMonth = 12\r\nlifespans = 40 x ;", -1, 12, {{40}, {0}}, 0},
      {"parentZone = 4\r\nisZoneNH = 1\r\nlifespans = ;50 ;", 4, 0, {{0}, {50}}, 0},
      {"parentZone = 4.5\r\nOwnerEnvType = 9\r\nGlaserDrawOpt = -1", -1, 0, {{0}, {0}}, 3},
  };
  for (const Case& c : cases) {
    Env env;
    TOrmaProject p;
    QStringList messages;
    auto* item = readBlock<TOrmaItem>(
        p, "BEGIN ORMAITEM\r\nBTKId = " + kTwoId + "\r\n" + c.keys + "\r\nEND\r\n", &messages);
    EXPECT_EQ(item->ParentZone(), c.parentZone) << c.keys.toStdString();
    EXPECT_EQ(item->GlaserWantedMonth(), c.month);
    EXPECT_EQ(item->Lifespans(), c.lifespans) << c.keys.toStdString();
    EXPECT_EQ(messages.size(), c.messages) << messages.join("\n").toStdString();
  }
}

TEST(ConstructionElementBlock, WritesMonthOnlyWhenSetAndNothingForEmptyTexts) {
  Env env;
  TOrmaProject p;
  TOrmaItem* item = p.AddItem(false);
  QString text;
  QTextStream out(&text);
  item->SaveToProjectFile(out, "  ");
  out.flush();
  EXPECT_FALSE(text.contains("GlaserWantedMonth"));
  EXPECT_FALSE(text.contains("name"));
  EXPECT_FALSE(text.contains("lifespans"));
  // The indent passed in applies to BEGIN and END, and the keys stand two blanks deeper. Lines end
  // in CR LF.
  EXPECT_TRUE(text.startsWith("  BEGIN ORMAITEM\r\n    idxList"));
  EXPECT_TRUE(text.endsWith("\r\n  END\r\n"));
}

TEST(Situation, BlockNameOrderAndOptionFlags) {
  Env env;
  TOrmaProject p;
  // A percent sign is doubled in the file, so "50%%" is read as "50%".
  auto* named = readBlock<TOrmaGroup>(
      p, "BEGIN ORMAGROUP\r\nname = Cave 50%%\r\nBEGIN OrmaCalcOptions\r\nenvag = 1\r\nEND\r\nEND\r\n");
  EXPECT_EQ(named->name(), "Cave 50%");
  EXPECT_EQ(named->ownCalcoptions().OwnerEnvAgainst, uag_Earth);
  // These flags are not in the text: reading an options block sets them on the situation.
  EXPECT_EQ(named->ownCalcoptions().options,
            (TOrmacalcOptOpts{ormaOOpt_hideEnvType, ormaOOpt_lockNorm, ormaOOpt_lockMeteo}));
  auto* late = readBlock<TOrmaGroup>(
      p, "BEGIN ORMAGROUP\r\nBEGIN OrmaCalcOptions\r\nEND\r\nname = Trop tard\r\nEND\r\n");
  // A name that follows the nested block is not taken. The result is empty rather than "Nouvelle
  // situation", so reading also drops the name a new situation starts with.
  EXPECT_EQ(late->name(), "");
  // A second blank before the name makes the block unknown: it is skipped.
  auto* skipped =
      readBlock<TOrmaGroup>(p, "BEGIN ORMAGROUP\r\nBEGIN  ORMAITEM\r\nname = X\r\nEND\r\nEND\r\n");
  // The skipped block must neither create an element nor pass its name on to the situation around
  // it.
  EXPECT_EQ(p.ItemsCount(), 0);
  EXPECT_EQ(skipped->name(), "");
}

TEST(Situation, MergedOptionsTakeTheProjectsClimateAndNorm) {
  Env env;
  TOrmaProject p;
  // The project's options are copied here but set only after the group has its own, so the values
  // found in the merged options show that merging happens when they are asked for.
  TOrmaCalcOptions po = p.calcoptions();
  po.NormForCalc = ormanorm_SIA;
  po.BldAltitude = 1200;
  po.TeMetoMth[3] = -4.5L;
  TOrmaGroup* g = p.AddGroup(false);
  EXPECT_EQ(g->name(), "Nouvelle situation");
  TOrmaCalcOptions own = g->ownCalcoptions();
  own.OwnerEnvAgainst = uag_others;
  own.TiConst = 12;
  g->setCalcoptions(own);
  p.setCalcoptions(po);
  const TOrmaCalcOptions m = g->calcoptions();
  EXPECT_EQ(m.NormForCalc, ormanorm_SIA);
  EXPECT_EQ(m.BldAltitude, 1200.0L);
  EXPECT_EQ(m.TeMetoMth[3], -4.5L);
  // Adjacency and the constant indoor value stay the group's own, whereas norm, altitude and
  // monthly values above come from the project.
  EXPECT_EQ(m.OwnerEnvAgainst, uag_others);
  EXPECT_EQ(m.TiConst, 12.0L);
  EXPECT_TRUE(m.options.contains(ormaOOpt_lockMeteo));
  EXPECT_FALSE(m.options.contains(ormaOOpt_hideEnvAgainst));
  auto copy = TOrmaGroup::CreateCopyOf(g);
  EXPECT_EQ(copy->name(), g->name());
  EXPECT_EQ(copy->ownCalcoptions().TiConst, 12.0L);
  EXPECT_EQ(copy->Parent(), &p);
}

// A use with a consumption needs a valid vector, otherwise the status is staKO. The reverse
// depends on the use: a vector without consumption is an error for heating but not for lighting.
// Complete heating alone remains staNOT; staOk is reached with all six uses filled. Messages name
// each faulty use in bold, followed by its cause.
TEST(EnergyUse, StatusesAndMessages) {
  TLCAEnergyVector good;
  good.input.guid = StrToGUIDEx("6F1C0C5E-0A41-4C2B-9E0D-0D1B2C3D4E5F");
  good.input.cover = 1;
  good.input.efficiency = 0.9;
  // Differs from the good vector only in its efficiency of 0, so the message can have no other
  // cause.
  TLCAEnergyVector dead = good;
  dead.input.efficiency = 0;
  struct Case {
    const char* what;
    std::function<void(TLCAEnergies&)> fill;
    TOrmaStatus status;
    QString message;
  };
  const Case cases[] = {
      {"nothing", [](TLCAEnergies&) {}, staNOT, ""},
      {"heating complete",
       [&](TLCAEnergies& e) {
         e.heating.consumption = 100;
         e.heating.vectors = {good};
       },
       staNOT, ""},
      {"all complete",
       [&](TLCAEnergies& e) {
         for (TLCAEnergy* u : {&e.heating, &e.dhw, &e.cooling, &e.lighting, &e.ventilation, &e.equipment}) {
           u->consumption = 10;
           u->vectors = {good};
         }
       },
       staOk, ""},
      {"heating without vector", [](TLCAEnergies& e) { e.heating.consumption = 100; }, staKO,
       "<b>energyHeating</b><br>errMsgVitrel_Vectors"},
      {"dead vector",
       [&](TLCAEnergies& e) {
         e.lighting.consumption = 5;
         e.lighting.vectors = {dead};
       },
       staKO, "<b>energyLighting</b><br>errMsgVitrel_Efficacité"},
      {"lighting vector only", [&](TLCAEnergies& e) { e.lighting.vectors = {good}; }, staNOT, ""},
      {"heating vector only", [&](TLCAEnergies& e) { e.heating.vectors = {good}; }, staKO,
       "<b>energyHeating</b><br>errMsgVitrel_Consumption"},
      {"two uses",
       [&](TLCAEnergies& e) {
         e.dhw.consumption = 3;
         e.equipment.consumption = 4;
       },
       staKO, "<b>energyDHW</b><br>errMsgVitrel_Vectors<br><b>energyEquipment</b><br>errMsgVitrel_Vectors"},
  };
  for (const Case& c : cases) {
    FakeTharmelServices dm;
    TOrmaEnergy energy(nullptr);
    TLCAEnergies e;
    c.fill(e);
    energy.setInput(e);
    QString err;
    EXPECT_EQ(energy.status(), c.status) << c.what;
    // Energy that is not filled in, staNOT, does not block the calculation; only staKO does.
    EXPECT_EQ(energy.IsReadyForCalculus(err), c.status != staKO) << c.what;
    EXPECT_EQ(err, c.message) << c.what;
  }
}

// The text is the consumption, the unit number, then one entry per vector with identifier, cover,
// efficiency and renovated flag, each part closed by a semicolon. So "120;3;{...} 1 0.9 0;" gives
// 120, enKwh_ym2 and one vector. An empty text is valid and gives zeros, while "abc;9;" returns
// false and leaves 0 and enMJ_y.
TEST(EnergyUse, ValueTexts) {
  struct Case {
    QString text;
    double consumption;
    TLCAEnergyUnity unit;
    int vectors;
    bool numbersRead;
  };
  const Case cases[] = {
      {"50;2;", 50, enKwh_y, 0, true},
      {"120;3;{6F1C0C5E-0A41-4C2B-9E0D-0D1B2C3D4E5F} 1 0.9 0;", 120, enKwh_ym2, 1, true},
      {"7.5;1;6F1C0C5E-0A41-4C2B-9E0D-0D1B2C3D4E5F 0.5 2 1;nonsense 1 1 0;", 7.5, enMJ_ym2, 2, true},
      {"", 0, enMJ_y, 0, true},
      {"abc;9;", 0, enMJ_y, 0, false},
  };
  for (const Case& c : cases) {
    TLCAEnergy e;
    // A vector left from before, so that the rows expecting none prove that reading replaces the
    // list instead of adding to it.
    e.vectors.append(TLCAEnergyVector());
    EXPECT_EQ(TOrmaEnergy::TextToEnergy(c.text, e), c.numbersRead) << c.text.toStdString();
    EXPECT_EQ(e.consumption, c.consumption);
    EXPECT_EQ(e.unity, c.unit);
    EXPECT_EQ(e.vectors.size(), c.vectors);
  }
  TLCAEnergy e;
  TOrmaEnergy::TextToEnergy("7.5;1;6F1C0C5E-0A41-4C2B-9E0D-0D1B2C3D4E5F 0.5 2 1;nonsense 1 1 0;", e);
  EXPECT_EQ(e.vectors[0].input.cover, 0.5);
  EXPECT_EQ(e.vectors[0].input.efficiency, 2);
  EXPECT_TRUE(e.vectors[0].input.renovated);
  // An unreadable identifier becomes the null one; the vector itself is kept and the reading does
  // not count as failed.
  EXPECT_TRUE(e.vectors[1].input.guid.isNull());
  // Writing normalises the identifiers: the first was read without braces and is written with
  // them, and "nonsense" comes out as the null identifier.
  EXPECT_EQ(
      TOrmaEnergy::EnergyToText(e),
      "7.5;1;{6F1C0C5E-0A41-4C2B-9E0D-0D1B2C3D4E5F} 0.5 2 1;{00000000-0000-0000-0000-000000000000} 1 1 0;");
}

TEST(Project, ElementListOperations) {
  Env env;
  TOrmaProject p;
  TOrmaItem* items[4];
  for (TOrmaItem*& i : items) i = p.AddItem(false);
  // Elements added with false do not mark the project as modified.
  EXPECT_FALSE(p.Modified());
  // DeleteItem sets the pointer it is given to null. Only this variable is cleared, so items[1]
  // must not be used after the deletion.
  TOrmaItem* second = items[1];
  EXPECT_TRUE(p.DeleteItem(second, true));
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(p.ItemsCount(), 3);
  // The elements behind the deleted one move up: list indexes 2 and 3 become 1 and 2.
  EXPECT_EQ(items[2]->IdxList(), 1);
  EXPECT_EQ(items[3]->IdxList(), 2);
  EXPECT_TRUE(p.Modified());
  TOrmaItem* none = nullptr;
  EXPECT_FALSE(p.DeleteItem(none, true));
  EXPECT_EQ(p.GetElementById(items[3]->GUId()), items[3]);
  // The look-up by identifier respects letter case.
  EXPECT_EQ(p.GetElementById(items[3]->GUId().toLower()), nullptr);
  p.ResetModified(true);
  EXPECT_FALSE(p.Modified());
  // A change to a single element makes the whole project count as modified.
  items[0]->SetModified();
  EXPECT_TRUE(p.Modified());
}

}  // namespace

namespace {

// The type follows the envelope type and the internal flag, but a door takes precedence over both:
// an internal roof element that is a door gives LCADoor. The slope is 60 only for the slanted
// roof.
TEST(ConstructionElementLCA, RecordHeaderTypesAndAdjacency) {
  struct Case {
    TParentEnveloppeType env;
    bool internal, door, slanted;
    TLCAElementType typ;
    double slope;
  };
  const Case cases[] = {
      {evtp_wall, false, false, false, LCAWall, 0},   {evtp_wall, true, false, false, LCAIntWall, 0},
      {evtp_floor, false, false, false, LCAFloor, 0}, {evtp_floor, true, false, false, LCAIntFloor, 0},
      {evtp_roof, false, false, true, LCARoof, 60},   {evpt_none, false, false, false, LCABTK, 0},
      {evtp_roof, true, true, false, LCADoor, 0},
  };
  Env env;
  int filled = 0;
  // Stands in for the real filler and adds one section, so the header fields can be checked on
  // their own. It is called with the slope already in the record, which is why it can compare it
  // with the options.
  SetConstructionLCAFiller(
      [&](TConstruction& c, TLCAElement& el, const TOrmaCalcOptions& o, TLCACalcVersion v, QString&) {
        ++filled;
        EXPECT_EQ(c.MatSections().size(), 1u);
        EXPECT_EQ(v, verMECO2023);
        EXPECT_EQ(o.Slope, el.input.slope);
        el.sections.append(TLCASection());
        return true;
      });
  for (const Case& c : cases) {
    TOrmaProject p;
    // In modECO the element's own adjacency applies, so LCAagGrd below needs no group.
    p.setMode(modECO);
    p.setProjectType(prjRenov);
    TOrmaItem* item = p.AddItem(false);
    item->SetInfos(kWallId, false, false);
    // SetInfos also derives the envelope type and the door flag, so the row's values have to be
    // set after it.
    item->setOwnerEnvType(c.env);
    item->setIsInternal(c.internal);
    item->setIsDoor(c.door);
    item->setRoofType(c.slanted ? roofSlanted : roofFlat);
    item->setArea(12.5L);
    item->setParentZone(2);
    item->setAgainst(LCAagGrd);
    TLCAElement el;
    ASSERT_TRUE(item->FillLCA(el));
    EXPECT_EQ(el.input.typ, c.typ);
    EXPECT_EQ(el.input.slope, c.slope);
    EXPECT_EQ(el.input.area, 12.5);
    EXPECT_EQ(el.input.nb, 1);
    EXPECT_EQ(el.input.parentZoneCateg, 2);
    EXPECT_TRUE(el.input.isRenoZone);
    EXPECT_EQ(el.input.against, LCAagGrd);
    EXPECT_EQ(el.id, item->GUId());
    EXPECT_EQ(el.sections.size(), 1);
    EXPECT_TRUE(item->QUMOstring().contains(QString("typ=\"%1\"").arg(int(c.typ))));
  }
  // Each row calls the filler twice, once through FillLCA and once through QUMOstring: 14 calls
  // for the 7 rows.
  EXPECT_EQ(filled, 2 * int(std::size(cases)));

  // Nothing to fill from: the record stays empty and no impacts are computed.
  TOrmaProject p;
  TOrmaItem* item = p.AddItem(false);
  // The variation leads to a catalogue without sections.
  item->SetInfos(kVariationId, false, false);
  TLCAElement el;
  // A leftover value, to show that a failed fill clears the record instead of leaving old data in
  // it.
  el.input.name = "old";
  EXPECT_FALSE(item->FillLCA(el));
  EXPECT_FALSE(item->CalcLCA(el));
  EXPECT_TRUE(item->QUMOstring().isEmpty());
  EXPECT_TRUE(el.input.name.isEmpty());
  EXPECT_TRUE(el.sections.isEmpty());
  SetConstructionLCAFiller(nullptr);
  // Now the construction is valid, so the failure below comes from the absent filler alone.
  item->SetInfos(kWallId, false, false);
  EXPECT_FALSE(item->FillLCA(el));
  // An element without a project must refuse the calculation rather than fail on the null parent.
  TOrmaItem orphan(nullptr);
  EXPECT_FALSE(orphan.CalcLCA(el));
}

}  // namespace

namespace {

// Fixes the names, order and number format of the attributes. The area is written as factor, and
// LCAagGrd appears twice, as againstGround="1" and against="2". Fields not set here, such as the
// mass, are still written, as 0.
TEST(ConstructionElementLCA, ElementXmlForTheInsulationTool) {
  TLCAElement el;
  // The angle brackets check the escaping: in an attribute "<" becomes &lt; while ">" stays as it
  // is.
  el.input.name = "Mur <sud>";
  el.input.area = 12.5;
  el.input.slope = 60;
  el.input.nb = 1;
  el.input.against = LCAagGrd;
  el.input.parentZoneCateg = 2;
  el.input.typ = LCABTK;
  TLCASection s;
  s.input.areaPercent = 0.75;
  TLCAMaterial m;
  m.input.guid = StrToGUIDEx("6F1C0C5E-0A41-4C2B-9E0D-0D1B2C3D4E5F");
  m.input.thickness = 0.2;
  m.input.density = 1100;
  m.input.lambda = 0.44;
  m.input.position = 0;
  m.input.renovated = true;
  m.input.lifespan = 60;
  s.materials.append(m);
  el.sections.append(s);
  pugi::xml_document doc;
  WriteLCAElementXML(el, doc.append_child("element"));
  std::ostringstream out;
  // The raw format writes no indentation or line breaks, so the result can be compared as one
  // string. The XML declaration is added by save, not by WriteLCAElementXML.
  doc.save(out, "", pugi::format_raw);
  EXPECT_EQ(
      out.str(),
      "<?xml version=\"1.0\"?><element name=\"Mur &lt;sud>\" factor=\"12.5\" slope=\"60\" "
      "againstGround=\"1\" "
      "nb=\"1\" against=\"2\" parentZoneCateg=\"2\" typ=\"7\"><sections><section id=\"0\" "
      "areaPercent=\"0.75\"><materials><material guid=\"{6F1C0C5E-0A41-4C2B-9E0D-0D1B2C3D4E5F}\" mass=\"0\" "
      "thickness=\"0.2\" density=\"1100\" structure=\"0\" position=\"0\" renovated=\"1\" air=\"0\" "
      "lambda=\"0.44\" isHeated=\"0\" lifespan=\"60\"/></materials></section></sections></element>");
}

}  // namespace

}  // namespace project_test_elements
