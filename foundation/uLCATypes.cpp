/*
 * Resets, renews and copies the LCA records and holds the text and identifier tables that go with
 * them. The resetters are nested like the records: the one for a building calls those of its
 * parts, down to ClearLCAImpacts, and the disposers only call the matching resetter. The renewers
 * reach a fresh state by another way, keeping list storage for the next filling; TLCAMaterialSlots
 * and the PutBack functions do the same for materials and their texts. Tables are read by
 * position, so the order of their entries is part of their meaning.
 */
#include "uLCATypes.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------------------
// Resetters of value-only records

void ClearLCAImpacts(TLCAImpacts& impacts) {
  // The resetters below come down to this for their impact values, so a field added to TLCAImpacts
  // beside items has to be cleared here.
  impacts.items.fill(0.0);
}

void InitLCAMatOutput(TLCAMatOutput& output) {
  // A cleared output reads as lca_ok, so a calculation that fails must set its own code.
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
  // The list holds pointers because a braced list of the records themselves would clear copies.
  // Fields are named one by one: an impact added to the record must be added here, or it keeps its
  // old numbers.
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
  // Starts at LCAred, so an indicator that nobody rates afterwards reads as red and not as passed.
  status.mat = LCAred;
  status.expl = LCAred;
  status.global = LCAred;
}

void InitLCAStatusRec(TLCAStatusRec& status) {
  for (TLCAIndStatus& s : status.items) InitLCAIndStatus(s);
}

void InitLCAIndLimit(TLCAIndLimit& limit) {
  // Assigning a fresh TLCALimit takes over whatever defaults that type declares, so they need no
  // repeating here.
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
  // The three quick results have the same type as impPhases and are cleared apart from it, as none
  // of them is derived from another here.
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
// Shared names of a data set

const TIMatNames& TIMatNamesRef::none() {
  // Created once at the first call and kept until the program ends, so the returned reference
  // stays valid. Being const, it can stand for empty names without being changed.
  static const TIMatNames empty;
  return empty;
}

TIMatNames& TIMatNamesRef::edit() {
  // A block held by this record alone is written as it stands; a shared one is copied first, so that the
  // other records keep their names.
  if (!FNames)
    FNames = std::make_shared<TIMatNames>();
  else if (FNames.use_count() > 1)
    FNames = std::make_shared<TIMatNames>(*FNames);
  // With two records on one block the count is 2, so the writer gets its own copy and both end
  // with a count of 1. Fetch the reference anew for each edit: if the record is copied in between,
  // writing through an old reference would change the names of both.
  return *FNames;
}

// ---------------------------------------------------------------------------------------------------------
// Resetters of records with texts and lists

void InitISec(TISec& info) {
  // These go to -1 and not to 0, so a cleared record can be told from one that really holds 0.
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
  info.category.clear();
  info.names.clear();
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
  // The reference unit has no neutral value here: a cleared record reads as kg, so code that fills
  // it must set the unit along with the amounts.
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
  // A default QUuid is the null id, which isNull() reports.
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
  // The derived info and the output are cleared together with the input, so no result of the
  // former material remains beside new input.
  InitIMat(material.info);
  InitLCAMatOutput(material.output);
}

void InitLCASection(TLCASection& section) {
  section.input.areaPercent = 0;
  // Drops the materials whole; resetting them one by one first would be wasted work.
  section.materials.clear();
  InitISec(section.info);
  InitLCAMatOutput(section.output);
}

void InitLCAElement(TLCAElement& element) {
  element.id.clear();
  TLCAElementInput& in = element.input;
  in.name.clear();
  in.category.clear();
  // Starts at 1 where the area and slope start at 0: a cleared element stands for one piece, of
  // type LCAWall against LCAagExt, until the caller says otherwise.
  in.nb = 1;
  in.typ = LCAWall;
  in.area = 0;
  in.slope = 0;
  in.against = LCAagExt;
  InitLCAPhasesOutput(in.impactsBTK);
  in.catalogue = false;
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
  // The amount and its unit are reset together, since a consumption means nothing without the unit
  // it is given in.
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
  // The entries are arrays themselves, so each is filled in turn; the reference in the loop is
  // needed to reach the stored ones.
  for (auto& pair : in.catFloorAreaE) pair.fill(0.0);
  in.lengthExc = 0;
  in.widthExc = 0;
  in.heightExc = 0;
  building.info.va = 0;
  building.info.vf = 0;
  InitLCAEquipments(building.equipment);
  InitLCAEnergies(building.energies);
  // Releases the whole tree below the building, as sections and materials are held by value inside
  // the elements.
  building.elements.clear();
  InitLCAOutput(building.output);
}

// ---------------------------------------------------------------------------------------------------------
// Renewers

void RenewLCASectionsKeepingMaterials(QList<TLCASection>& sections, qsizetype count) {
  // A list shared with another record would be copied in full at the first change, only to be
  // overwritten. Starting with an empty one avoids that and leaves the other record alone.
  if (!sections.isDetached()) sections = QList<TLCASection>();
  // Shrinks before the loop, so sections about to go are not renewed first. With 5 sections and a
  // count of 3, the last two are dropped and three renewed.
  if (sections.size() > count) sections.resize(count);
  for (TLCASection& section : sections) {
    // Moved out before the section is overwritten, as the assignment would release the list. The
    // materials come back with their old values, so the caller must overwrite or cut them, for
    // instance through TLCAMaterialSlots.
    QList<TLCAMaterial> materials = std::move(section.materials);
    if (!materials.isDetached()) materials = QList<TLCAMaterial>();
    section = TLCASection();
    section.materials = std::move(materials);
  }
  // Only growth is left to do here: with 5 sections and a count of 7, two default sections with
  // empty material lists are added.
  sections.resize(count);
}

void RenewLCASections(QList<TLCASection>& sections, qsizetype count) {
  RenewLCASectionsKeepingMaterials(sections, count);
  // The step before leaves no material list shared, which is what lets clear() drop the entries
  // and keep the memory.
  for (TLCASection& section : sections) section.materials.clear();  // keeps the storage
}

void RenewLCAElementKeepingSections(TLCAElement& element) {
  // The sections must leave the element before it is overwritten. The other fields get the
  // defaults declared by the type, not those set in InitLCAElement, so a default changed in one
  // place has to be checked in the other.
  QList<TLCASection> sections = std::move(element.sections);
  element = TLCAElement();
  element.sections = std::move(sections);
}

void RenewLCAElement(TLCAElement& element) {
  RenewLCAElementKeepingSections(element);
  // The count is passed by value, so it holds even when a shared list is replaced by an empty one
  // on the way: an element with 4 sections ends with 4 renewed, empty ones.
  RenewLCASections(element.sections, element.sections.size());
}

namespace {

// The same code units (what QString's == compares), compared as bytes.
bool sameUnits(QStringView a, QStringView b) {
  // The lengths are compared first, so memcmp reads no further than either text goes. It counts
  // bytes, two for each unit: 3 characters compare 6 bytes.
  return a.size() == b.size() && std::memcmp(a.utf16(), b.utf16(), size_t(a.size()) * sizeof(char16_t)) == 0;
}

}  // namespace

void PutBackText(QString& text, QString& held, const QString& value) {
  // Texts that share their data need only their lengths compared. On a match the held storage
  // moves into text and held must not be relied on afterwards; otherwise text takes the new value
  // and held stays as it was.
  if (held.constData() == value.constData() ? held.size() == value.size() : sameUnits(held, value))
    text = std::move(held);
  else
    text = value;
}

void PutBackText(QString& text, QString& held, QStringView value) {
  if (sameUnits(held, value))
    text = std::move(held);
  else
    text = value.toString();
}

void PutBackJoinedText(QString& text, QString& held, QStringView head, QLatin1String tail) {
  const qsizetype n = head.size();
  // The length is tested first because first(n) requires at least n characters. For the head
  // "Wall" and the tail "_1", held must have 6 characters, of which the first 4 are compared here
  // and the last 2 in the loop.
  bool same = held.size() == n + tail.size() && sameUnits(QStringView(held).first(n), head);
  for (qsizetype i = 0; same && i < tail.size(); ++i) same = held[n + i] == QLatin1Char(tail[i]);
  if (same) {
    text = std::move(held);
  } else {
    text = QString();
    // Reserves the final length, so the two appends need one allocation.
    text.reserve(n + tail.size());
    text.append(head).append(tail);
  }
}

TLCAMaterial& TLCAMaterialSlots::Next(TLCAHeldTexts& held) {
  // FGiven counts the slots handed out and cannot pass the list's size, because the branch for a
  // full list adds an entry as it counts. With 2 old materials and 3 calls, the first two are
  // reused and the third is appended.
  if (FGiven == FMaterials.size()) {
    ++FGiven;
    // Appending may move the list in memory, so a reference from an earlier call must not be used
    // after this one. The held texts are not touched: PutBackText compares before it takes one, so
    // a leftover text cannot end up in the wrong material.
    return FMaterials.emplaceBack();
  }
  TLCAMaterial& m = FMaterials[FGiven++];
  // The three texts are rescued before the assignment below destroys them. Filling the material
  // through PutBackText then gives back the storage of those that did not change.
  held.id = std::move(m.id);
  held.name = std::move(m.input.name);
  held.ecccbat = std::move(m.input.ecccbat);
  m = TLCAMaterial();
  return m;
}

void TLCAMaterialSlots::Finish() {
  // Cuts off old materials that were not handed out again: with 5 before and 3 given, 2 go.
  // Without this call after the last Next they would stay in the section with their former values.
  FMaterials.resize(FGiven);
}

// ---------------------------------------------------------------------------------------------------------
// Disposers. The texts are owning values: releasing them is resetting them. A record's lists are emptied
// whole, without resetting each entry first: the entries go with the list (and a copy that shares the list
// keeps its own entries).

void FreeLCAMaterial(TLCAMaterial& material) {
  // The record remains usable afterwards, in its reset state, and a second call changes nothing
  // more.
  InitLCAMaterial(material);
}

void FreeLCASection(TLCASection& section) {
  InitLCASection(section);
}

void FreeLCAElement(TLCAElement& element) {
  InitLCAElement(element);
}

void FreeLCABuilding(TLCABuilding& building) {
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
  // The id is emptied after the assignment, so source and destination must be different records,
  // or the source would lose its own id.
  destination.id.clear();
}

void CopyLCASection(const TLCASection& source, TLCASection& destination) {
  destination = source;
  // Looping over the non-const list first separates it from the source's, with which it shares its
  // data after the assignment. The source's materials therefore keep their ids.
  for (TLCAMaterial& m : destination.materials) m.id.clear();
}

void CopyLCAElement(const TLCAElement& source, TLCAElement& destination) {
  destination = source;
  destination.id.clear();
  // Both loops go by reference, so the ids are emptied in the stored materials. Each level is
  // separated from the source as it is entered.
  for (TLCASection& s : destination.sections)
    for (TLCAMaterial& m : s.materials) m.id.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Display texts and identifier tables

const std::array<TLCADataVersionInfoRec, LCADataVersionCount> LCADataVersionInfo = {{
    {dbKBOB, "2011", "KBOB 2009/1:2011", 2011, verMECO2011},
    {dbKBOB, "2012", "KBOB 2009/1:2012", 2012, verMECO2013},
    {dbKBOB, "2014", "KBOB 2009/1:2014", 2014, verMECO2016},
    {dbOkobauDat, "2016", "ÖkobauDat 2016", 2016, verMECO2016},
    {dbKBOB, "2016", "KBOB 2009/1:2016", 2016, verMECO2021},
    {dbLux, "2016", "Materialdatenbank Lenoz 2016", 2016, verMECO2021},
    {dbKBOB, "2022", "KBOB 2009/1:2022 (old version)", 2022, verMECO2021},
    {dbKBOB, "2022 v3", "KBOB 2009/1:2022 ver 3.0", 2022.3, verMECO2023},
    {dbKBOB, "2022 v4", "KBOB 2009/1:2022 ver 4.0", 2022.4, verMECO2023},
    {dbKBOB, "2022 v5", "KBOB 2009/1:2022 ver 5.0", 2022.5, verMECO2023},
    {dbKBOB, "2022 v6", "KBOB 2009/1:2022 ver 6.0", 2022.6, verMECO2023},
    {dbKBOB, "2022 v6.2", "KBOB 2009/1:2022 ver 6.2", 2022.62, verMECO2023},
    {dbKBOB, "2022 v7", "KBOB 2009/1:2022 ver 7", 2022.7, verMECO2023},
}};

// The suffixes run in the order of LCADataVersionInfo, so a new data version needs an entry at the
// same place in both. The suffix alone does not identify a version: the fourth, fifth and sixth
// entries, from three databases, share "2016".
QString DataVersionFolderSuffix(TLCADataVersion dv) {
  static const char* const suffixes[LCADataVersionCount] = {"2011",   "2012",    "2014",   "2016",   "2016",
                                                            "2016",   "2022",    "2022v3", "2022v4", "2022v5",
                                                            "2022v6", "2022v62", "2022v7"};
  return dv < LCADataVersionCount ? QString::fromLatin1(suffixes[dv]) : QString();
}

// Two of these names are not plain ASCII, so they are to be converted with fromUtf8; fromLatin1
// would garble the umlauts.
const std::array<const char*, LCADataBaseCount> LCADataBaseNames = {"KBOB", "ÖkobauDat",
                                                                    "Materialdatenbank für LENOZ"};

// Filled by position: the groups follow the fields of TLCAOptionTextsRec. The first two run in
// parallel, so "Minergie ECO 2018" and "2018" both stand at index 3.
const TLCAOptionTextsRec LCAOptionTexts = {
    {"Minergie ECO 2011", "Minergie ECO 2013", "Minergie ECO 2016", "Minergie ECO 2018", "Minergie ECO 2020",
     "Minergie ECO 2021", "Minergie ECO 2023"},
    {"2011", "2013", "2016", "2018", "2020", "2021", "2023"},
    {"2013", "2020"},
    {"none", "armed", "all"},
};

// Indexed by the number of the TLCARef value, so a text has to stand where its unit stands in the
// enum. A missing last entry would not fail to compile: it would be a null pointer, which
// LCARefText turns into an empty text.
const std::array<const char*, LCARefCount> LCARefTexts = {
    "kg",  "m²",  "m³", "MJ",  "kWh", "tkm",  "pkm", "m²(SRE)", "m²(capteur)",
    "kWp", "m²a", "kW", "stk", "m",   "kgkm", "a",   "km"};

QString LCARefText(TLCARef ref) {
  // The unsigned cast turns a negative number into a very large one, so the single comparison
  // below refuses values beyond either end.
  const auto i = static_cast<std::size_t>(ref);
  return i < LCARefTexts.size() ? QString::fromUtf8(LCARefTexts[i]) : QString();
}

// For this and the identifier tables that follow, the position of an id is what
// IndexOfLCAIdentifier returns for it. Moving an entry changes the index that callers get for the
// same id.
const std::array<const char*, 3> LCAExcavMachineIds = {"99999999-9999-9999-9999-999999999999",
                                                       "31C68BD2-24F8-44BD-A763-2DE09AB86940",
                                                       "ED15BCC8-D5D3-4BB1-A1D0-2874A3D25168"};

const std::array<const char*, 4> LCAExcavVehicleIds = {
    "A0E4FC19-6E03-4778-A8EF-CA0AEFEF522E", "36072CC1-2920-4D0D-95AD-7D34993A70DB",
    "42556BE8-5D22-49AB-9A2E-E73BA9A4BE89", "15348E73-20A4-475D-96A0-63C44D761A66"};

const std::array<const char*, LCACalcVersionCount> LCACalcVersionIds = {
    "07F1BA2D-6FC2-478A-B440-20A31795AC2E", "DB1AC798-BFDC-4399-BBBF-EB91C403E5EC",
    "9D140E26-D859-4504-9EC4-8AB75F183892", "CB64ED2D-D062-480E-B898-859D56A7DB54",
    "C158C83D-7123-4740-A264-BEA00EAFFF25", "D8A6244F-F9EC-4674-922D-F92C1A38C460",
    "7364DC41-E707-47CC-A442-D2D56BDDEC0E"};

const std::array<const char*, LCAThresholdCount> LCAThresholdIds = {
    "CCE66E23-02C1-469B-A310-01032DF4BCB1", "5B622791-752F-44E7-9035-42A164821FC9",
    "72127FAC-50F9-4A47-A7B7-7CC00923895C", "D68E2FFE-9227-4639-B001-597AC736DB6D",
    "4F2181B9-2428-468F-B3AC-7EF90B2DD8CD", "40717892-D173-4FC4-9861-277738A6E3A5",
    "48FC3096-307E-4250-96D1-4983C9E65AF7", "88763673-C31D-45D4-AECC-CA293C4F93CB",
    "AF3D5CB0-8B24-4993-9F39-7DABFA40AEAC"};

const std::array<const char*, 3> LCACoffrageIds = {"0C0429D4-D4AB-4BE9-BBEB-6538A6FF8C2F",
                                                   "DDC48B95-3377-4491-B66C-DF12F42B5B8A",
                                                   "49FDE5E2-1AA6-4AF4-8D4B-93D7FA0DB07C"};

const std::array<const char*, 2> LCALifespanModeIds = {"8DAEFF19-EE83-4A03-B9BD-DE2D69B7B561",
                                                       "8BCDD0CF-3FDB-4C24-961E-B4072FE5C87D"};

const std::array<const char*, 3> LCASmallBuildingIds = {"EFFF14FE-D0A5-43BA-896A-10629FA714CC",
                                                        "5B44590F-45F2-41DB-ADBD-7B9504029B5D",
                                                        "B44484B3-08D7-4CA2-B752-C1C8971DFD61"};

const std::array<const char*, 4> LCAShutterIds = {
    "00000000-0000-0000-0000-000000000000", "E236578E-CD94-4A5B-8102-258340AD9D3E",
    "9E4B8BDA-989A-484D-BFB1-E6CB90491CC4", "D69BFDA2-373D-4794-BF31-42FAD621E4FB"};

int IndexOfLCAIdentifier(const char* const* table, int count, const QString& id) {
  // Outer blanks and case do not matter, but braces do: the tables hold none, so an id as
  // QUuid::toString() writes it by default must lose them first.
  const QString key = id.trimmed();
  if (key.isEmpty()) return -1;
  // The table is a bare pointer, so count must not exceed its real length. In LCACalcVersionIds,
  // "c158c83d-7123-4740-a264-bea00eafff25" in small letters gives 4; an id found nowhere gives -1,
  // which callers must test before using it as an index.
  for (int i = 0; i < count; ++i)
    if (key.compare(QLatin1String(table[i]), Qt::CaseInsensitive) == 0) return i;
  return -1;
}
