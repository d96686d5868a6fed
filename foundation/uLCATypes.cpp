#include "uLCATypes.h"

// ---------------------------------------------------------------------------------------------------------
// Resetters of value-only records

void ClearLCAImpacts(TLCAImpacts& impacts) {
  impacts.items.fill(0.0);
}

void InitLCAMatOutput(TLCAMatOutput& output) {
  output.returnCode = lca_ok;
  ClearLCAImpacts(output.impManufacturing);
  ClearLCAImpacts(output.impTransport);
  ClearLCAImpacts(output.impReplacement);
  ClearLCAImpacts(output.impElimination);
  ClearLCAImpacts(output.impTotal);
}

void InitLCAElemsOutput(TLCAElemsOutput& output) {
  for (TLCAImpacts& imp : output.imp) ClearLCAImpacts(imp);
  output.area.fill(0.0);
}

void InitLCAPhasesOutput(TLCAPhasesOutput& output) {
  ClearLCAImpacts(output.impManufacturing);
  ClearLCAImpacts(output.impTransport);
  ClearLCAImpacts(output.impReplacement);
  ClearLCAImpacts(output.impElimination);
  ClearLCAImpacts(output.impTotal);
}

void InitLCAManufacturerImpacts(TLCAManufacturerImpacts& impacts) {
  ClearLCAImpacts(impacts.impManufacturing);
  ClearLCAImpacts(impacts.impElimination);
  ClearLCAImpacts(impacts.impTotal);
}

void InitLCAEnergyOutput(TLCAEnergyOutput& output) {
  for (TLCAImpacts* imp : {&output.impHeating, &output.impDHW, &output.impCooling, &output.impLighting,
                           &output.impVentilation, &output.impEquipment, &output.impTotal})
    ClearLCAImpacts(*imp);
}

void InitLCAEquipmentOutput(TLCAEquipmentOutput& output) {
  for (TLCAImpacts* imp :
       {&output.impProduction, &output.impSTC, &output.impPV, &output.impDistribution, &output.impVentilation,
        &output.impSanitary, &output.impElectrical, &output.impTotal})
    ClearLCAImpacts(*imp);
}

void InitLCAPrepWorkOutput(TLCAPrepWorkOutput& output) {
  for (TLCAImpacts* imp : {&output.impExcavation, &output.impShoring, &output.impPiles,
                           &output.impWaterPumping, &output.impTotal})
    ClearLCAImpacts(*imp);
}

void InitLCAIndStatus(TLCAIndStatus& status) {
  status.mat = LCAred;
  status.expl = LCAred;
  status.global = LCAred;
}

void InitLCAStatusRec(TLCAStatusRec& status) {
  for (TLCAIndStatus& s : status.items) InitLCAIndStatus(s);
}

void InitLCAIndLimit(TLCAIndLimit& limit) {
  limit.mat = TLCALimit{};
  limit.expl = TLCALimit{};
  limit.mob = TLCALimit{};
}

void InitLCALimits(TLCALimits& limits) {
  for (TLCAIndLimit& l : limits.items) InitLCAIndLimit(l);
}

void InitLCAOutput(TLCAOutput& output) {
  InitLCAElemsOutput(output.impElements);
  InitLCAPhasesOutput(output.impPhases);
  InitLCAPhasesOutput(output.impQuickInternalWalls);
  InitLCAPhasesOutput(output.impQuickInternalFloors);
  InitLCAPhasesOutput(output.impQuickZnhElements);
  InitLCAEnergyOutput(output.impEnergy);
  InitLCAEquipmentOutput(output.impEquipment);
  InitLCAPrepWorkOutput(output.impPrepWork);
  ClearLCAImpacts(output.impTotal);
  InitLCALimits(output.limits);
  output.limitMinergie = 0;
  InitLCAStatusRec(output.status);
  output.hasManufData = false;
  output.lcaError.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Resetters of records with texts and lists

void InitISec(TISec& info) {
  info.index = -1;
  info.min_struct = -1;
  info.max_Struct = -1;
  info.min_bearing_struct = -1;
  info.max_bearing_struct = -1;
}

void InitIEl(TIEl& info) {
  info.index = -1;
  info.min_dv = 0;
}

void InitIMat(TIMat& info) {
  for (QString* text : {&info.category, &info.name_fr, &info.name_en, &info.name_de, &info.name_it,
                        &info.desc_fr, &info.desc_en, &info.desc_de, &info.desc_it})
    text->clear();
  info.area = 0;
  info.areaDensity = 0;
  info.assLoss = 0;
  info.nbRepl = 0;
  info.density = 0;
  info.massStart = 0;
  info.massFinish = 0;
  info.trLoss = 0;
  info.totalLoss = 0;
  info.lifeSpan = 0;
  info.ref = TLCARef::kg;
  info.coff = false;
  for (TLCAImpacts* imp :
       {&info.me_manuf, &info.me_elim, &info.me_total, &info.me_infra, &info.me_vehicle, &info.me_exploit})
    ClearLCAImpacts(*imp);
  info.tr.clear();
}

void InitLCAMaterial(TLCAMaterial& material) {
  material.id.clear();
  TLCAMaterialInput& in = material.input;
  in.name.clear();
  in.guid = QUuid();
  in.mass = 0;
  in.thickness = 0;
  in.density = 0;
  in.lambda = 0;
  in.structure = structNone;
  in.position = -1;
  in.renovated = false;
  in.lifespan = 0;
  in.isMatDBManuf = false;
  in.isMatDBUser = false;
  InitLCAManufacturerImpacts(in.impMatDB);
  in.replRef.clear();
  in.air.status = asNoAir;
  in.isHeated = false;
  in.luxInsul.clear();
  InitIMat(material.info);
  InitLCAMatOutput(material.output);
}

void InitLCASection(TLCASection& section) {
  section.input.areaPercent = 0;
  section.materials.clear();
  InitISec(section.info);
  InitLCAMatOutput(section.output);
}

void InitLCAElement(TLCAElement& element) {
  element.id.clear();
  TLCAElementInput& in = element.input;
  in.name.clear();
  in.category.clear();
  in.nb = 1;
  in.typ = LCAWall;
  in.area = 0;
  in.slope = 0;
  in.against = LCAagExt;
  InitLCAPhasesOutput(in.impactsBTK);
  in.parentZoneCateg = 0;
  element.sections.clear();
  InitIEl(element.info);
  InitLCAMatOutput(element.output);
  element.Uvalue = 0;
}

void InitLCAEquip(TLCAEquip& equip) {
  equip.input.clear();
  InitLCAPhasesOutput(equip.output);
}

void InitLCAEquipments(TLCAEquipments& equipments) {
  for (TLCAEquip* e : {&equipments.production, &equipments.stc, &equipments.pv, &equipments.distribution,
                       &equipments.ventilation, &equipments.sanitary, &equipments.electrical})
    InitLCAEquip(*e);
}

void InitLCAEnergy(TLCAEnergy& energy) {
  energy.vectors.clear();
  energy.consumption = 0;
  energy.unity = enMJ_y;
  ClearLCAImpacts(energy.output);
}

void InitLCAEnergies(TLCAEnergies& energies) {
  for (TLCAEnergy* e : {&energies.heating, &energies.dhw, &energies.cooling, &energies.lighting,
                        &energies.ventilation, &energies.equipment})
    InitLCAEnergy(*e);
}

void InitLCABuilding(TLCABuilding& building) {
  TLCABuildingInput& in = building.input;
  in.meta = TMeta{};
  in.lifeSpan = 0;
  in.catFloorArea.fill(0.0);
  for (auto& pair : in.catFloorAreaE) pair.fill(0.0);
  in.lengthExc = 0;
  in.widthExc = 0;
  in.heightExc = 0;
  building.info.va = 0;
  building.info.vf = 0;
  InitLCAEquipments(building.equipment);
  InitLCAEnergies(building.energies);
  building.elements.clear();
  InitLCAOutput(building.output);
}

// ---------------------------------------------------------------------------------------------------------
// Disposers. The texts are owning values: releasing them is resetting them.

void FreeLCAMaterial(TLCAMaterial& material) {
  InitLCAMaterial(material);
}

void FreeLCASection(TLCASection& section) {
  for (TLCAMaterial& m : section.materials) FreeLCAMaterial(m);
  InitLCASection(section);
}

void FreeLCAElement(TLCAElement& element) {
  for (TLCASection& s : element.sections) FreeLCASection(s);
  InitLCAElement(element);
}

void FreeLCABuilding(TLCABuilding& building) {
  for (TLCAElement& e : building.elements) FreeLCAElement(e);
  InitLCABuilding(building);
}

void FreeLCAEquip(TLCAEquip& equip) {
  InitLCAEquip(equip);
}

void FreeLCAEquipments(TLCAEquipments& equipments) {
  InitLCAEquipments(equipments);
}

void FreeLCAEnergy(TLCAEnergy& energy) {
  InitLCAEnergy(energy);
}

// ---------------------------------------------------------------------------------------------------------
// Copies

// Every field of these records is copied (the ids then emptied), so a copy is the record's value: its own
// texts, sections, materials and transport lists, which a calculation on the copy changes alone.

void CopyLCAMaterial(const TLCAMaterial& source, TLCAMaterial& destination) {
  destination = source;
  destination.id.clear();
}

void CopyLCASection(const TLCASection& source, TLCASection& destination) {
  destination = source;
  for (TLCAMaterial& m : destination.materials) m.id.clear();
}

void CopyLCAElement(const TLCAElement& source, TLCAElement& destination) {
  destination = source;
  destination.id.clear();
  for (TLCASection& s : destination.sections)
    for (TLCAMaterial& m : s.materials) m.id.clear();
}
