// LCA calculation records: resetters, disposers and copies.
#include "uLCATypes.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Checks the functions that reset, renew, free and copy the LCA calculation records, and the
// tables that go with them. Imp, Transport and the Filled functions build nested records with
// recognisable values: buildings hold elements, elements sections, sections materials, and
// materials transports. A test typically fills a record, runs one function and compares the
// outcome with fixed values or a new record. Reset does not mean new: several functions keep
// certain fields or set them to -1, 1 or red. Lists are shared between copies until written, and
// the later tests check that changing one record leaves its copies alone.
TLCAImpacts Imp(double a, double b, double c, double d) {
  TLCAImpacts i;
  i[1] = a;
  i[2] = b;
  i[3] = c;
  i[4] = d;
  return i;
}

const TLCAImpacts kZero{};

// The uqid is new on each call, so two records built from the same arguments still differ in it. A
// test that needs an equal record has to copy one instead of building it again.
TITr Transport(const char* name, double loss) {
  TITr t;
  t.uqid = QUuid::createUuid();
  t.name = QString::fromLatin1(name);
  t.loss = loss;
  t.distance = 50;
  t.mass = 10;
  t.imp = Imp(1, 2, 3, 4);
  return t;
}

// A material with every field set to something other than its reset value.
TLCAMaterial FilledMaterial(const QString& name) {
  TLCAMaterial m;
  m.id = QStringLiteral("id-") + name;
  TLCAMaterialInput& in = m.input;
  in.name = name;
  in.guid = QUuid::createUuid();
  in.mass = 1;
  in.thickness = 0.2;
  in.density = 1800;
  in.lambda = 0.8;
  in.structure = structBearing;
  in.position = 3;
  in.renovated = true;
  in.reused = true;
  in.lifespan = 40;
  in.isMatDBManuf = true;
  in.isMatDBUser = true;
  in.impMatDB.impTotal = Imp(1, 1, 1, 1);
  in.replRef = QStringLiteral("ref");
  in.air.status = asAirVenAvg;
  in.isHeated = true;
  in.luxInsul = QStringLiteral("lux");
  in.isInsulation = true;
  in.originalLayerID = 7;
  in.ecccbat = QStringLiteral("C01.01");
  TIMat& info = m.info;
  info.category = QStringLiteral("cat");
  // The name texts live in a block of their own that records can share. Writing goes through
  // edit(), reading through "->" or "*".
  TIMatNames& names = info.names.edit();
  names.name_fr = names.name_en = names.name_de = names.name_it = QStringLiteral("n");
  names.desc_fr = names.desc_en = names.desc_de = names.desc_it = QStringLiteral("d");
  info.area = 2;
  // The three densities differ (1800 in the input, 1500 here, 1700 in info.density), so a function
  // that mixes them up or resets the wrong one is noticed.
  info.densityDef = 1500;
  info.areaDensity = 3;
  info.autoLifespan = 30;
  info.lifeSpan = 35;
  info.assLoss = 0.05;
  info.ref = TLCARef::m3;
  info.coff = true;
  info.isManufData = true;
  info.me_manuf = info.me_elim = info.me_total = info.me_infra = info.me_vehicle = info.me_exploit =
      Imp(1, 2, 3, 4);
  info.nbRepl = 1.5;
  info.density = 1700;
  info.massStart = 4;
  info.massFinish = 5;
  info.massElim = 6;
  info.trLoss = 0.9;
  info.totalLoss = 1.1;
  // Two transports per material; the copy tests change them separately and expect the source to
  // keep both.
  info.tr = {Transport("rail", 0.1), Transport("lorry", 0.2)};
  info.index = 9;
  m.output.returnCode = lca_noStruct;
  m.output.impTotal = Imp(5, 6, 7, 8);
  return m;
}

// Materials are named by tag and index from 0: tag "b" with 3 materials gives "b0", "b1" and "b2".
TLCASection FilledSection(int materials, const QString& tag) {
  TLCASection s;
  s.input.areaPercent = 0.5;
  s.input.dec = 0.25;
  for (int i = 0; i < materials; ++i) s.materials << FilledMaterial(tag + QString::number(i));
  s.info = TISec{1, 2, 3, 4, 5};
  s.output.returnCode = lca_matNotExists;
  s.output.impManufacturing = Imp(1, 1, 1, 1);
  return s;
}

// Two sections of three materials each. The renew and copy tests rely on these counts and on the
// tags "a" and "b", so changing them here means changing the expected values there.
TLCAElement FilledElement() {
  TLCAElement e;
  e.id = QStringLiteral("elem");
  TLCAElementInput& in = e.input;
  in.name = QStringLiteral("Wall north");
  in.category = QStringLiteral("Walls");
  in.nb = 3;
  in.typ = LCARoof;
  in.area = 12.5;
  in.slope = 30;
  in.against = LCAagGrd;
  in.impactsBTK.impTotal = Imp(1, 2, 3, 4);
  in.catalogue = true;
  in.isRenoZone = true;
  in.parentZoneCateg = 4;
  in.internal = true;
  e.sections << FilledSection(3, QStringLiteral("a")) << FilledSection(3, QStringLiteral("b"));
  e.info = TIEl{5, 60};
  e.output.returnCode = lca_undefinedError;
  e.output.impTotal = Imp(9, 9, 9, 9);
  e.Uvalue = 0.25;
  return e;
}

// Fills the fields that InitLCABuilding clears as well as those it keeps, so that both halves of
// its contract can be seen. Heating and pv stand in for the other energies and equipment, which
// stay at their defaults.
TLCABuilding FilledBuilding() {
  TLCABuilding b;
  TLCABuildingInput& in = b.input;
  in.meta = TMeta{QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("S"),
                  QStringLiteral("1.0")};
  in.lifeSpan = 60;
  in.catFloorArea.fill(10);
  for (auto& p : in.catFloorAreaE) p = {5, 5};
  in.museumArea = 7;
  in.lengthExc = 10;
  in.widthExc = 8;
  in.heightExc = 3;
  in.excavMode = 1;
  in.excavMachine = QStringLiteral("machine");
  in.excavdistance = 12;
  in.excavDensity = 1900;
  in.excavVehicle = QStringLiteral("vehicle");
  // Equals 10 x 8 x 3 from the lengths above but is stored separately: InitLCABuilding sets the
  // lengths to 0 and leaves this 240.
  in.excavVolume = 240;
  in.excavBackfill = 40;
  in.workType = wtMixed;
  TLCAPrepWork pw;
  pw.input = TLCAPrepWorkInput{QStringLiteral("guid"), QStringLiteral("piles"), 3};
  in.prepworks << pw;
  b.info = TLCABuildingInfo{1, 2};
  b.elements << FilledElement() << FilledElement();
  TLCAEnergyVector v;
  v.input.efficiency = 0.9;
  b.energies.heating.vectors << v;
  b.energies.heating.consumption = 100;
  b.energies.heating.unity = enKwh_ym2;
  b.energies.heating.output = Imp(1, 1, 1, 1);
  TLCAEquipInput ei;
  ei.factor = 2;
  b.equipment.pv.input << ei;
  b.equipment.pv.tr << Transport("t", 0);
  b.equipment.pv.output.impTotal = Imp(1, 1, 1, 1);
  b.output.impTotal = Imp(1, 2, 3, 4);
  b.output.limitMinergie = 5;
  b.output.lcaError = QStringLiteral("error");
  b.output.hasManufData = true;
  return b;
}

// Shared by the tests of InitLCAOutput, InitLCABuilding and FreeLCABuilding, which have to leave
// the same state. Comparing with a new TLCAOutput would not work, because a new one has green
// statuses and a reset one has red.
void ExpectOutputReset(const TLCAOutput& o) {
  EXPECT_EQ(o.impElements, TLCAElemsOutput{});
  for (const TLCAPhasesOutput* p :
       {&o.impPhases, &o.impQuickInternalWalls, &o.impQuickInternalFloors, &o.impQuickZnhElements})
    EXPECT_EQ(*p, TLCAPhasesOutput{});
  EXPECT_EQ(o.impEnergy, TLCAEnergyOutput{});
  EXPECT_EQ(o.impEquipment, TLCAEquipmentOutput{});
  EXPECT_EQ(o.impPrepWork, TLCAPrepWorkOutput{});
  EXPECT_EQ(o.impTotal, kZero);
  EXPECT_EQ(o.limits, TLCALimits{});
  EXPECT_EQ(o.limitMinergie, 0);
  // Statuses are indexed by position from 1 to 4, like the impacts.
  for (TIndPos k = 1; k <= 4; ++k) {
    EXPECT_EQ(o.status[k].mat, LCAred);
    EXPECT_EQ(o.status[k].expl, LCAred);
    EXPECT_EQ(o.status[k].global, LCAred);
  }
  EXPECT_FALSE(o.hasManufData);
  EXPECT_TRUE(o.lcaError.isEmpty());
}

}  // namespace

// The index operator counts from 1 and the items array from 0, so i[1] is items[0] and i[4] is
// items[3]. Loops over positions must run from LCAIndPosFirst to LCAIndPosLast.
TEST(LCATypes, ImpactsAreIndexedByPosition1To4) {
  TLCAImpacts i = Imp(1, 2, 3, 4);
  EXPECT_EQ(i.items[0], 1);
  EXPECT_EQ(i.items[3], 4);
  EXPECT_EQ(i[LCAIndPosFirst], 1);
  EXPECT_EQ(i[LCAIndPosLast], 4);
  ClearLCAImpacts(i);
  EXPECT_EQ(i, kZero);
}

TEST(LCATypes, DefaultRecordsAreZero) {
  const TLCAMaterial m;
  EXPECT_TRUE(m.input.guid.isNull());
  // A new material has position 0, while InitLCAMaterial sets -1, so the two states can be told
  // apart.
  EXPECT_EQ(m.input.position, 0);
  EXPECT_EQ(m.info.ref, TLCARef::kg);
  const TLCAOutput o;
  EXPECT_EQ(o.status[1].mat, LCAgreen);  // a zero-initialised record stays zero until InitLCAOutput
}

// For these plain records reset does equal new. Each one gets a value in some field first, and the
// comparison then covers the whole record.
TEST(LCATypes, ValueResetters) {
  TLCAMatOutput mo;
  mo.returnCode = lca_noStruct;
  mo.impTransport = Imp(1, 1, 1, 1);
  InitLCAMatOutput(mo);
  EXPECT_EQ(mo, TLCAMatOutput{});

  TLCAElemsOutput eo;
  eo.imp[6] = Imp(1, 1, 1, 1);
  eo.area[3] = 4;
  InitLCAElemsOutput(eo);
  EXPECT_EQ(eo, TLCAElemsOutput{});

  TLCAEnergyOutput en;
  en.impEquipment = Imp(1, 2, 3, 4);
  InitLCAEnergyOutput(en);
  EXPECT_EQ(en, TLCAEnergyOutput{});

  TLCAEquipmentOutput eq;
  eq.impElectrical = Imp(1, 2, 3, 4);
  InitLCAEquipmentOutput(eq);
  EXPECT_EQ(eq, TLCAEquipmentOutput{});

  TLCAPrepWorkOutput pw;
  pw.impWaterPumping = Imp(1, 2, 3, 4);
  InitLCAPrepWorkOutput(pw);
  EXPECT_EQ(pw, TLCAPrepWorkOutput{});

  TLCAManufacturerImpacts mi;
  mi.impElimination = Imp(1, 2, 3, 4);
  InitLCAManufacturerImpacts(mi);
  EXPECT_EQ(mi, TLCAManufacturerImpacts{});

  TLCALimits lim;
  lim[2].mob.L2 = 3;
  InitLCALimits(lim);
  EXPECT_EQ(lim, TLCALimits{});
}

// A building that was never computed shows red statuses and zero limits.
TEST(LCATypes, InitLCAOutputSetsEveryField) {
  TLCAOutput o = FilledBuilding().output;
  // The statuses are green by default already, so the reset has to turn all four positions red and
  // not just this one.
  o.status[3].global = LCAgreen;
  o.limits[1].mat.L1 = 3;
  o.impQuickZnhElements.impTotal = Imp(1, 1, 1, 1);
  o.impElements.area[2] = 5;
  InitLCAOutput(o);
  ExpectOutputReset(o);
}

// In TISec all five numbers become -1. In TIEl only the index does, and min_dv becomes 0.
TEST(LCATypes, InitISecAndIEl) {
  TISec s{1, 2, 3, 4, 5};
  InitISec(s);
  EXPECT_EQ(s, (TISec{-1, -1, -1, -1, -1}));
  TIEl e{3, 40};
  InitIEl(e);
  EXPECT_EQ(e, (TIEl{-1, 0}));
}

// InitIMat is a partial reset. A record that is used again still carries the densityDef,
// autoLifespan, isManufData, massElim and index of its former content, so code that refills it
// must set these itself if they matter.
TEST(LCATypes, InitIMatKeepsItsListedFields) {
  TIMat info = FilledMaterial(QStringLiteral("x")).info;
  InitIMat(info);
  EXPECT_TRUE(info.category.isEmpty());
  EXPECT_TRUE(info.names->name_it.isEmpty());
  EXPECT_TRUE(info.names->desc_de.isEmpty());
  EXPECT_EQ(info.area, 0);
  EXPECT_EQ(info.areaDensity, 0);
  EXPECT_EQ(info.assLoss, 0);
  EXPECT_EQ(info.nbRepl, 0);
  EXPECT_EQ(info.density, 0);
  EXPECT_EQ(info.massStart, 0);
  EXPECT_EQ(info.massFinish, 0);
  EXPECT_EQ(info.trLoss, 0);
  EXPECT_EQ(info.totalLoss, 0);
  EXPECT_EQ(info.lifeSpan, 0);
  EXPECT_EQ(info.ref, TLCARef::kg);
  EXPECT_FALSE(info.coff);
  EXPECT_EQ(info.me_manuf, kZero);
  EXPECT_EQ(info.me_exploit, kZero);
  EXPECT_TRUE(info.tr.isEmpty());
  // Kept.
  EXPECT_EQ(info.densityDef, 1500);
  EXPECT_EQ(info.autoLifespan, 30);
  EXPECT_TRUE(info.isManufData);
  EXPECT_EQ(info.massElim, 6);
  EXPECT_EQ(info.index, 9);
}

// The material's info follows the same partial reset as in InitIMat: densityDef and massElim
// survive. In the input, reused, isInsulation, originalLayerID and ecccbat survive too. Adding a
// field to the record means deciding which group it belongs to.
TEST(LCATypes, InitLCAMaterialKeepsItsListedFields) {
  TLCAMaterial m = FilledMaterial(QStringLiteral("brick"));
  InitLCAMaterial(m);
  EXPECT_TRUE(m.id.isEmpty());
  EXPECT_TRUE(m.input.name.isEmpty());
  EXPECT_TRUE(m.input.guid.isNull());
  EXPECT_EQ(m.input.position, -1);
  EXPECT_EQ(m.input.mass, 0);
  EXPECT_EQ(m.input.thickness, 0);
  EXPECT_EQ(m.input.density, 0);
  EXPECT_EQ(m.input.lambda, 0);
  EXPECT_EQ(m.input.structure, structNone);
  EXPECT_FALSE(m.input.renovated);
  EXPECT_EQ(m.input.lifespan, 0);
  EXPECT_FALSE(m.input.isMatDBManuf);
  EXPECT_FALSE(m.input.isMatDBUser);
  EXPECT_EQ(m.input.impMatDB, TLCAManufacturerImpacts{});
  EXPECT_TRUE(m.input.replRef.isEmpty());
  EXPECT_EQ(m.input.air.status, asNoAir);
  EXPECT_FALSE(m.input.isHeated);
  EXPECT_TRUE(m.input.luxInsul.isEmpty());
  EXPECT_TRUE(m.info.tr.isEmpty());
  EXPECT_EQ(m.output, TLCAMatOutput{});
  // Kept.
  EXPECT_TRUE(m.input.reused);
  EXPECT_TRUE(m.input.isInsulation);
  EXPECT_EQ(m.input.originalLayerID, 7);
  EXPECT_EQ(m.input.ecccbat, QStringLiteral("C01.01"));
  EXPECT_EQ(m.info.densityDef, 1500);
  EXPECT_EQ(m.info.massElim, 6);
}

TEST(LCATypes, InitLCASectionKeepsDec) {
  TLCASection s = FilledSection(2, QStringLiteral("s"));
  InitLCASection(s);
  EXPECT_EQ(s.input.areaPercent, 0);
  // 0.25 is the value from FilledSection, so the reset did not touch it.
  EXPECT_EQ(s.input.dec, 0.25);
  EXPECT_TRUE(s.materials.isEmpty());
  EXPECT_EQ(s.info, (TISec{-1, -1, -1, -1, -1}));
  EXPECT_EQ(s.output, TLCAMatOutput{});
}

TEST(LCATypes, InitLCAElementKeepsRenoZoneAndInternal) {
  TLCAElement e = FilledElement();
  InitLCAElement(e);
  EXPECT_TRUE(e.id.isEmpty());
  EXPECT_TRUE(e.input.name.isEmpty());
  EXPECT_TRUE(e.input.category.isEmpty());
  // A reset element counts once, not zero times; the 3 from FilledElement is gone.
  EXPECT_EQ(e.input.nb, 1);
  EXPECT_EQ(e.input.typ, LCAWall);
  EXPECT_EQ(e.input.area, 0);
  EXPECT_EQ(e.input.slope, 0);
  EXPECT_EQ(e.input.against, LCAagExt);
  EXPECT_EQ(e.input.impactsBTK, TLCAPhasesOutput{});
  EXPECT_FALSE(e.input.catalogue);
  EXPECT_EQ(e.input.parentZoneCateg, 0);
  EXPECT_TRUE(e.sections.isEmpty());
  EXPECT_EQ(e.info.index, -1);
  EXPECT_EQ(e.info.min_dv, 0);
  EXPECT_EQ(e.output, TLCAMatOutput{});
  EXPECT_EQ(e.Uvalue, 0);
  EXPECT_TRUE(e.input.isRenoZone);
  EXPECT_TRUE(e.input.internal);
}

// Renewed records equal new ones whatever they held; lists of their own keep their storage, lists shared
// with a copy are left to the copy.
TEST(LCATypes, RenewersGiveNewRecordsAndKeepTheStorage) {
  // The element starts with two sections, so the counts cover emptying, shrinking, keeping and
  // growing the list.
  for (const qsizetype count : {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(4)}) {
    SCOPED_TRACE(count);
    TLCAElement e = FilledElement();
    // Address of the first section's material buffer, taken before the call. Finding the same
    // address afterwards proves that the buffer was reused and not allocated again.
    const TLCAMaterial* storage = e.sections[0].materials.constData();
    RenewLCASections(e.sections, count);
    ASSERT_EQ(e.sections.size(), count);
    for (const TLCASection& s : e.sections) EXPECT_EQ(s, TLCASection());
    if (count > 0) {
      EXPECT_EQ(e.sections[0].materials.constData(), storage);
      // The list is empty now but keeps room for the three materials it held.
      EXPECT_GE(e.sections[0].materials.capacity(), 3);
    }
  }

  TLCAElement e = FilledElement();
  const TLCASection* sections = e.sections.constData();
  // Renewing an element renews its sections in place and keeps their number, here 2. Setting the
  // number is the job of RenewLCASections.
  RenewLCAElement(e);
  ASSERT_EQ(e.sections.size(), 2);
  EXPECT_EQ(e.sections.constData(), sections);
  for (const TLCASection& s : e.sections) EXPECT_EQ(s, TLCASection());
  // The two blank sections are all that still separates the element from a new one, so they go
  // before the comparison.
  e.sections.clear();
  EXPECT_EQ(e, TLCAElement());

  // Shared lists: the copies keep their sections and materials.
  TLCAElement filled = FilledElement();
  const TLCAElement copy = filled;
  // Shares its material list with the second section of both filled and copy. Renewing must
  // therefore let go of shared lists on two levels, sections and materials, and not clear them in
  // place.
  const TLCASection sectionCopy = filled.sections[1];
  RenewLCAElement(filled);
  RenewLCASections(filled.sections, 3);
  EXPECT_EQ(copy.input.name, "Wall north");
  ASSERT_EQ(copy.sections.size(), 2);
  for (const TLCASection& s : {copy.sections[0], copy.sections[1], sectionCopy}) {
    ASSERT_EQ(s.materials.size(), 3);
    EXPECT_EQ(s.materials[2].info.names->name_de, "n");
    EXPECT_EQ(s.info, (TISec{1, 2, 3, 4, 5}));
  }
  EXPECT_EQ(sectionCopy.materials[1].input.name, "b1");
  for (const TLCASection& s : filled.sections) EXPECT_EQ(s, TLCASection());
}

// Neither resetting nor freeing removes the transports of an equipment, so the single one from
// FilledBuilding is still there after both calls.
TEST(LCATypes, InitLCAEquipKeepsTransports) {
  TLCAEquipments eq = FilledBuilding().equipment;
  InitLCAEquipments(eq);
  EXPECT_TRUE(eq.pv.input.isEmpty());
  EXPECT_EQ(eq.pv.output, TLCAPhasesOutput{});
  EXPECT_EQ(eq.pv.tr.size(), 1);
  FreeLCAEquipments(eq);
  EXPECT_EQ(eq.pv.tr.size(), 1);
}

TEST(LCATypes, InitLCAEnergy) {
  TLCAEnergies en = FilledBuilding().energies;
  InitLCAEnergies(en);
  EXPECT_EQ(en, TLCAEnergies{});
  // The unit returns to enMJ_y from the enKwh_ym2 that FilledBuilding sets.
  EXPECT_EQ(en.heating.unity, enMJ_y);
}

// Besides the excavation data and the work type, museumArea and the prepworks list are kept. The
// three excavation lengths are the exception and become 0.
TEST(LCATypes, InitLCABuildingKeepsExcavationAndWorkType) {
  TLCABuilding b = FilledBuilding();
  InitLCABuilding(b);
  EXPECT_EQ(b.input.meta, TMeta{});
  EXPECT_EQ(b.input.lifeSpan, 0);
  for (double a : b.input.catFloorArea) EXPECT_EQ(a, 0);
  for (const auto& p : b.input.catFloorAreaE) EXPECT_EQ(p, (std::array<double, 2>{0, 0}));
  EXPECT_EQ(b.input.lengthExc, 0);
  EXPECT_EQ(b.input.widthExc, 0);
  EXPECT_EQ(b.input.heightExc, 0);
  EXPECT_EQ(b.info, TLCABuildingInfo{});
  EXPECT_TRUE(b.elements.isEmpty());
  EXPECT_TRUE(b.energies.heating.vectors.isEmpty());
  EXPECT_TRUE(b.equipment.pv.input.isEmpty());
  ExpectOutputReset(b.output);
  // Kept.
  EXPECT_EQ(b.input.museumArea, 7);
  EXPECT_EQ(b.input.excavMode, 1);
  EXPECT_EQ(b.input.excavMachine, QStringLiteral("machine"));
  EXPECT_EQ(b.input.excavdistance, 12);
  EXPECT_EQ(b.input.excavDensity, 1900);
  EXPECT_EQ(b.input.excavVehicle, QStringLiteral("vehicle"));
  EXPECT_EQ(b.input.excavVolume, 240);
  EXPECT_EQ(b.input.excavBackfill, 40);
  EXPECT_EQ(b.input.workType, wtMixed);
  // The old entry stays, so code that appends prepworks after a reset adds to it.
  EXPECT_EQ(b.input.prepworks.size(), 1);
}

TEST(LCATypes, Disposers) {
  TLCAMaterial never;  // a material whose name was never set is only reset
  FreeLCAMaterial(never);
  EXPECT_EQ(never.input.position, -1);

  TLCAElement e = FilledElement();
  FreeLCAElement(e);
  EXPECT_TRUE(e.sections.isEmpty());
  EXPECT_TRUE(e.input.name.isEmpty());
  // Freeing leaves the element in its reset state, with a count of 1, so the record can be used
  // again.
  EXPECT_EQ(e.input.nb, 1);

  TLCASection s = FilledSection(2, QStringLiteral("s"));
  FreeLCASection(s);
  EXPECT_TRUE(s.materials.isEmpty());

  TLCABuilding b = FilledBuilding();
  const TLCABuilding kept = b;  // shares the element list: keeps its elements as they were
  // The elements have to be released without writing into the list that kept still shares.
  FreeLCABuilding(b);
  EXPECT_TRUE(b.elements.isEmpty());
  ASSERT_EQ(kept.elements.size(), 2);
  for (const TLCAElement& e : kept.elements) {
    EXPECT_EQ(e.input.name, "Wall north");
    EXPECT_FALSE(e.sections.isEmpty());
  }
  EXPECT_TRUE(b.input.meta.project.isEmpty());
  EXPECT_EQ(b.input.workType, wtMixed);

  // An empty element list only releases the meta texts and resets.
  TLCABuilding empty;
  empty.input.meta.author = QStringLiteral("me");
  FreeLCABuilding(empty);
  EXPECT_TRUE(empty.input.meta.author.isEmpty());
  ExpectOutputReset(empty.output);

  TLCAEnergy en = FilledBuilding().energies.heating;
  FreeLCAEnergy(en);
  EXPECT_EQ(en, TLCAEnergy{});
  TLCAEquip eq = FilledBuilding().equipment.pv;
  FreeLCAEquip(eq);
  // Just the input is checked, since the transports outlive FreeLCAEquip as shown above.
  EXPECT_TRUE(eq.input.isEmpty());
}

// A copy takes over everything except the ids, which are emptied in the element and in its
// materials. That is why the parts are compared one by one: whole records would differ.
TEST(LCATypes, CopyLCAElementCopiesSectionsAndMaterials) {
  const TLCAElement source = FilledElement();
  TLCAElement copy = FilledElement();
  // The destination now has three sections against two in the source, so a copy that merely
  // overwrote the first two would fail the size check below.
  copy.sections << FilledSection(1, QStringLiteral("extra"));  // the destination's own sections are replaced
  CopyLCAElement(source, copy);
  EXPECT_TRUE(copy.id.isEmpty());
  EXPECT_EQ(copy.input, source.input);
  EXPECT_EQ(copy.input.name, QStringLiteral("Wall north"));
  EXPECT_EQ(copy.output, source.output);
  EXPECT_EQ(copy.info, source.info);
  EXPECT_EQ(copy.Uvalue, source.Uvalue);
  ASSERT_EQ(copy.sections.size(), 2);
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(copy.sections[s].input, source.sections[s].input);
    EXPECT_EQ(copy.sections[s].info, source.sections[s].info);
    EXPECT_EQ(copy.sections[s].output, source.sections[s].output);
    ASSERT_EQ(copy.sections[s].materials.size(), 3);
    for (int m = 0; m < 3; ++m) {
      const TLCAMaterial& cm = copy.sections[s].materials[m];
      const TLCAMaterial& sm = source.sections[s].materials[m];
      EXPECT_TRUE(cm.id.isEmpty());
      // The source must keep its id; only the copy loses it.
      EXPECT_FALSE(sm.id.isEmpty());
      EXPECT_EQ(cm.input, sm.input);
      EXPECT_EQ(cm.info, sm.info);
      EXPECT_EQ(cm.output, sm.output);
    }
  }
}

// A calculation on a copy leaves the source untouched: the transport lists, sections and materials of
// the copy are its own.
TEST(LCATypes, CalculationOnACopyLeavesTheSourceUntouched) {
  const TLCAElement pristine = FilledElement();
  // Copied rather than built a second time, because each build creates new transport ids and the
  // comparison at the end needs equal records.
  TLCAElement source = pristine;
  TLCAElement copy;
  CopyLCAElement(source, copy);

  TLCAMaterial& m = copy.sections[0].materials[1];
  m.info.tr[0].mass = 123;   // a calculation sets the transport masses ...
  m.info.tr[1].imp[2] = 99;  // ... and their impacts
  m.info.tr.append(Transport("extra", 0));
  InitIMat(copy.sections[1].materials[0].info);  // "tr emptied"
  m.input.name = QStringLiteral("renamed");
  m.output.impTotal = Imp(0, 0, 0, 1);
  copy.sections[1].materials.removeLast();
  copy.sections[0].output.impTotal = Imp(7, 7, 7, 7);
  copy.input.name.clear();
  FreeLCAElement(copy);  // even disposing of the copy

  EXPECT_EQ(source, pristine);
  // Source and pristine share their lists. A write that slipped through the sharing would change
  // both and leave them equal, so these fixed values (2 transports, mass 10) are checked as well.
  EXPECT_EQ(source.sections[0].materials[1].info.tr.size(), 2);
  EXPECT_EQ(source.sections[0].materials[1].info.tr[0].mass, 10);
  EXPECT_EQ(source.sections[1].materials[0].info.tr.size(), 2);
}

TEST(LCATypes, CopyLCAMaterialAndSection) {
  const TLCAMaterial src = FilledMaterial(QStringLiteral("m"));
  TLCAMaterial dst;
  CopyLCAMaterial(src, dst);
  EXPECT_TRUE(dst.id.isEmpty());
  EXPECT_EQ(dst.input, src.input);
  EXPECT_EQ(dst.info, src.info);
  EXPECT_EQ(dst.output, src.output);
  // Clearing the copy's transport list must not reach the source, which still has its two.
  dst.info.tr.clear();
  EXPECT_EQ(src.info.tr.size(), 2);

  const TLCASection ss = FilledSection(2, QStringLiteral("s"));
  TLCASection ds;
  CopyLCASection(ss, ds);
  EXPECT_EQ(ds.input, ss.input);
  EXPECT_EQ(ds.info, ss.info);
  ASSERT_EQ(ds.materials.size(), 2);
  EXPECT_TRUE(ds.materials[0].id.isEmpty());

  // Copying a record onto itself only empties its ids.
  TLCAElement self = FilledElement();
  const TLCAElement before = self;
  // Source and destination are the same object here. A copy that emptied the destination before
  // reading the source would lose the data; the snapshot taken before shows that it survives.
  CopyLCAElement(self, self);
  EXPECT_TRUE(self.id.isEmpty());
  EXPECT_TRUE(self.sections[1].materials[2].id.isEmpty());
  EXPECT_EQ(self.input, before.input);
  EXPECT_EQ(self.sections[1].materials[2].info, before.sections[1].materials[2].info);
}

// A data set's names are one block shared by the records copied from it; writing them through a copy
// leaves the others as they were, and records compare by the names' texts, not by their block.
TEST(LCATypes, DataSetNamesAreSharedButWrittenApart) {
  const TLCAMaterial src = FilledMaterial(QStringLiteral("m"));
  TLCAMaterial copy = src;
  // Compares addresses, not texts: after a plain copy both records point to the same block.
  EXPECT_EQ(&*copy.info.names, &*src.info.names);
  // As the block is shared, edit() first gives the copy a block of its own with all the texts,
  // then name_de changes there. The copy's desc_it is still "d" afterwards.
  copy.info.names.edit().name_de = QStringLiteral("neu");
  EXPECT_EQ(src.info.names->name_de, "n");
  EXPECT_EQ(copy.info.names->name_de, "neu");
  EXPECT_EQ(copy.info.names->desc_it, "d");
  EXPECT_NE(copy.info, src.info);

  // Names written alike in two blocks are equal; a record without names equals one with empty names.
  TIMat alike;
  TIMatNames& names = alike.names.edit();
  names.name_fr = names.name_en = names.name_de = names.name_it = QStringLiteral("n");
  names.desc_fr = names.desc_en = names.desc_de = names.desc_it = QStringLiteral("d");
  EXPECT_NE(&*alike.names, &*src.info.names);
  EXPECT_EQ(alike.names, src.info.names);
  TIMat none, emptyNames;
  // Creates an empty block, while none has never been written. Both have to compare equal, and
  // reading names from none yields empty texts, so readers need no check first.
  emptyNames.names.edit();
  EXPECT_EQ(none.names, emptyNames.names);
  EXPECT_TRUE(none.names->name_fr.isEmpty());

  // Written alone, a record's block is written in place.
  TIMat own;
  own.names.edit().name_fr = QStringLiteral("a");
  // Only this record holds the block, so the second edit() may write in place and the address
  // stays the same. The name_fr written earlier survives as well.
  const TIMatNames* block = &*own.names;
  own.names.edit().name_en = QStringLiteral("b");
  EXPECT_EQ(&*own.names, block);
  EXPECT_EQ(own.names->name_fr, "a");
}

TEST(LCATypes, DataVersionInfoAndOptionTexts) {
  // Each data version belongs to the database its name says.
  for (int v = 0; v < LCADataVersionCount; ++v) {
    const TLCADataVersionInfoRec& info = LCADataVersionInfo[v];
    const QString name = QString::fromUtf8(info.displayName);
    // Derives the expected database from the start of the display name. Names with neither prefix
    // count as dbLux, so a version added for another database needs a branch here.
    const TLCADataBase expected = name.startsWith("KBOB")     ? dbKBOB
                                  : name.startsWith("Ökobau") ? dbOkobauDat
                                                              : dbLux;
    EXPECT_EQ(info.database, expected) << v;
    // The ver constants index the text tables checked below, where verMECO2023 is the highest one
    // used.
    EXPECT_LE(info.calcVersion, verMECO2023);
  }
  // The number joins the year and the version: 2022 v6.2 becomes 2022.62.
  EXPECT_EQ(LCADataVersionInfo[datKBOB2022v62].versionNumber, 2022.62);
  EXPECT_STREQ(LCADataVersionInfo[datKBOB2022v62].shortName, "2022 v6.2");
  EXPECT_EQ(LCADataVersionInfo[datKBOB2016].calcVersion, verMECO2021);
  EXPECT_EQ(LCADataVersionInfo[datKBOB2022v3].calcVersion, verMECO2023);
  EXPECT_EQ(QString::fromUtf8(LCADataBaseNames[dbOkobauDat]), QStringLiteral("ÖkobauDat"));

  // The enumerators serve as indexes into these arrays, so the texts must stand in the order of
  // the enumerators. A value inserted in the middle needs its text at the same place.
  EXPECT_STREQ(LCAOptionTexts.calcVersionNames[verMECO2023], "Minergie ECO 2023");
  EXPECT_STREQ(LCAOptionTexts.calcVersionYears[verMECO2018], "2018");
  EXPECT_STREQ(LCAOptionTexts.ct2032Versions[ct2032_2020], "2020");
  EXPECT_STREQ(LCAOptionTexts.coffrage[cofAllConcrete], "all");

  EXPECT_EQ(LCARefText(TLCARef::m2sre), QStringLiteral("m²(SRE)"));
  EXPECT_EQ(LCARefText(TLCARef::m2y), QStringLiteral("m²a"));
  EXPECT_EQ(LCARefText(TLCARef::km), QStringLiteral("km"));
}

// A lookup returns the position in the given table, which the enumerators name, or -1 when nothing
// matches, as for an empty text. Lower case, upper case and surrounding blanks are accepted in the
// inputs below.
TEST(LCATypes, IdentifierTables) {
  EXPECT_EQ(IndexOfLCAIdentifier(LCAExcavVehicleIds, "42556be8-5d22-49ab-9a2e-e73ba9a4be89"),
            lcaExcavVehicle320);
  EXPECT_EQ(IndexOfLCAIdentifier(LCAThresholdIds, " AF3D5CB0-8B24-4993-9F39-7DABFA40AEAC "), limSIA3901);
  EXPECT_EQ(IndexOfLCAIdentifier(LCAShutterIds, "00000000-0000-0000-0000-000000000000"), lcaShutterNone);
  EXPECT_EQ(IndexOfLCAIdentifier(LCACalcVersionIds, "{7364DC41-E707-47CC-A442-D2D56BDDEC0E}"), -1);
  EXPECT_EQ(IndexOfLCAIdentifier(LCASmallBuildingIds, ""), -1);
  EXPECT_EQ(IndexOfLCAIdentifier(LCALifespanModeIds, LCACoffrageIds[0]), -1);  // tables do not mix

  // No identifier stands for two values of one table or reappears in another table.
  QSet<QString> all;
  int count = 0;
  // Takes tables of different lengths. The set drops repeated ids while count includes them, so
  // one id used twice makes the two totals differ. Upper case makes ids that differ only in case
  // count as repeated.
  auto add = [&](const auto& table) {
    for (const char* id : table) {
      all.insert(QString::fromLatin1(id).toUpper());
      ++count;
    }
  };
  add(LCAExcavMachineIds);
  add(LCAExcavVehicleIds);
  add(LCACalcVersionIds);
  add(LCAThresholdIds);
  add(LCACoffrageIds);
  add(LCALifespanModeIds);
  add(LCASmallBuildingIds);
  add(LCAShutterIds);
  EXPECT_EQ(all.size(), count);
}
