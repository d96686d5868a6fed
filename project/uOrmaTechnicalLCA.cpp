// The LCA lines of the technical parts, systems and components, and their impacts. Every setting (norm,
// calculation and data versions, LCA options, floor areas, building lifespan, work type, photovoltaic
// self-consumption) is read from the project the part belongs to.
#include <numeric>

#include "uLCAArith.h"
#include "uLCASystems.h"
#include "uOrmaProject.h"
#include "uOrmaTechnical.h"

namespace {

// Turns W into kW: 500 m² at 40 W/m² give 500 * 40 / 1000 = 20 kW.
constexpr double kWPerKW = 1000;
// Share of the photovoltaic yield that counts beyond self-consumption under the norms that credit it.
constexpr long double kPVExportCredit = 0.4;
// Wp/m² per unit of the cell table.
constexpr double kWpM2PerCell = 100;

const char* const kProdStd = "{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}";
const char* const kProbe = "{8F4488B7-D73E-4329-9BBB-5BEA7DC7270B}";
const char* const kHPAirMass = "{2E1D8A40-9D72-4DC8-9437-9F8A09569BC0}";
const char* const kHPAirCount = "{D56A739D-0B27-4A9B-8780-23BA69EC6246}";
const char* const kHPGroundOld = "{30D9A7E5-90AF-4402-81DB-671BAAF46E02}";
const char* const kHPGroundMass = "{4B44A230-A2A7-41AE-981A-6D54C10B2952}";
const char* const kHPGroundCount = "{E565BA02-C4B0-4524-A055-E4190B22270B}";
const char* const kDistribDwelling = "{A3BA8F5A-1D7A-4D50-B18C-DF506CECD8EF}";
const char* const kDistribOther = "{99FA03CE-0015-44D7-8C0A-6E4E523FC82B}";
const char* const kRadiator = "{519A3C49-EFBE-4804-8336-7FBC318064EE}";
const char* const kRadiatorOldArea = "{20B64073-D43C-4EF4-8BAB-EBE0C52E72D3}";
const char* const kRadiatorOldPower = "{046AC952-114A-4369-91FB-DF95A904C675}";
const char* const kFloorHeating = "{B8A571D3-7BCD-428D-8C4F-EA60F95907C1}";
const char* const kAirHeating = "{BF1940B9-788C-4F43-B887-DCA81FA0D4AF}";
const char* const kCeilingHeating = "{5843BD3D-B833-4126-80E3-7313145A824F}";
const char* const kSanDwelling = "{C306397A-A612-4458-A912-5548B7494864}";
const char* const kSanOfficeLow = "{B6F3B94C-2068-4E49-9C23-65794897978A}";
const char* const kSanOfficeHigh = "{AD969A4B-7CB9-4CD2-A0DD-AE446D6ACABA}";
// Indexed by bathroom type, in step with NbBathroom: entry j is the data set for the count
// NbBathroom[j], so the order must not change.
const char* const kBathrooms[BathroomTypeCount] = {
    "{A2322635-AD9F-4610-BA27-56A019308CE5}", "{7E66AE0E-824A-4C2D-9C6F-B470E0C98F20}",
    "{82703BC6-9E9D-4D29-9E04-FB3222FA941D}", "{E7EF4D47-9135-4EDD-A210-D2D6BD89E68C}",
    "{376415A3-3937-4F25-94C1-3A050D92B7EF}", "{32C40B52-2C56-4494-8AE3-2D8780E789C3}"};
const char* const kElecDwelling = "{16BABE8F-EE52-4E18-918F-992878383063}";
const char* const kElecOffice = "{B7571CF6-B5C8-4201-9197-A5B84AD9C693}";
const char* const kElecAverage = "{E2C09054-629C-427A-AD03-783CD0B4B0ED}";
const char* const kExhaust = "{7221E345-E541-44DA-ACFA-0AFFF51078C8}";
const char* const kDuctSteel = "{D9094A5D-0950-4A1F-AD08-4FA91E00DCDA}";
const char* const kDuctHDPE = "{7614691A-66F0-4BB5-8888-52420564BA01}";
const char* const kEarthAirDwelling = "{CCDED6DA-49E0-40C7-97BA-98CCE039469E}";
// Indexed by the value of TVentilAirNeeds, which runs 0..4 whatever the digits in the enumerator
// names: an4 has the value 2 and takes the third entry.
const char* const kAirNeeds[] = {
    "{97BAECD9-31E4-4B67-A936-69C02217B4E6}", "{7DCA353F-694D-426A-9864-E8F29A55AB60}",
    "{C9406643-7F3B-446F-9437-78992E19B823}", "{640EC027-98D0-45A4-8990-C10B68866FC3}",
    "{5B53F7CF-FF5B-4620-BE43-3D1F2AA3BE2F}"};
const char* const kEarthAirShort = "{D573C0C6-81B6-4DB2-84B1-5360BBDD954A}";
const char* const kEarthAirLong = "{50831A85-CFFD-43B4-8553-A191028BF590}";
const char* const kSingleRoom = "{9B5AA59A-BFAC-4650-A16B-025B72CD5C81}";
const char* const kPVFlatRoof = "{E70CE884-3712-40FB-AE6A-1FF28A03E863}";
const char* const kPVFacade = "{A0BD8B29-3071-4CA4-8926-161E6A2D2D62}";
const char* const kPVUndefined = "{C7C556D8-F489-4D45-9C63-127453A26ECC}";
const char* const kPVSlantedRoof = "{DEDC14E8-51BD-4312-A1AB-390A712C5BDB}";
// Indexed by TPVTechno, like the two cell tables below; a new cell type needs an entry in all
// three and a wider knownCell range in TOrmaSysPV::fillLines.
const char* const kPVCells[] = {
    "{11BFCB57-C662-45D7-A709-87EDF595669E}", "{B833386B-D841-47FA-A201-773218827017}",
    "{7D49C45F-4C6F-4CDC-8A8A-FF6D76BC1567}", "{0E201389-8D05-4794-8197-D6E8F9633E49}"};
// Cell values of the automatic specific power, before and from the 2023 calculation version.
constexpr double kPVCellOld[] = {1.0, 0.9, 0.6, 0.6};
// Multiplied by kWpM2PerCell: pvTechnoMono gives 2.15 * 100 = 215 Wp/m² here and 100 Wp/m² with
// the older table.
constexpr double kPVCellNew[] = {2.15, 1.9, 0.6, 0.6};
const char* const kPVTRegen = "{C76BC41B-0C38-4C87-9763-094C24492E42}";
const char* const kPVTStock = "{AE61F436-618D-45ED-B2A3-2B09B2E8C35D}";
const char* const kSTCDhwLarge = "{EFE61E1A-A75F-4C93-855C-5C975CC48644}";
const char* const kSTCDhwSmall = "{85F44327-A5BD-4EA0-BC4B-F57B22F422B2}";
const char* const kSTCFlat = "{892EDD40-AFFD-4A05-BAFD-B73E2E46EE7A}";
const char* const kSTCTube = "{0B85CB5F-94AB-4DEB-8502-5DD5A1D0A778}";

// Categories 1..12 are indices 0..11.
constexpr int kCollDwelling = 0, kIndivDwelling = 1, kAdmin = 2, kSchools = 3, kSales = 4, kRestaurants = 5,
              kHospitals = 10;

// The start value must stay 0.0: std::accumulate sums in the type of that argument, so a plain 0
// would cut off the decimals at each step.
double sum(const TTecAreas& a) {
  return std::accumulate(a.begin(), a.end(), 0.0);
}
double dwelling(const TTecAreas& a) {
  return a[kCollDwelling] + a[kIndivDwelling];
}
// The part of a quantity that follows no area falling on the counted areas: what cfa holds of whole.
double share(double counted, double served, bool isWhole) {
  // A whole calculation returns 1 without looking at the areas, so its mass, count or length stays
  // in full even where no area is served. For a single category, 200 m² out of 800 m² give 0.25,
  // and a served area of 0 gives 0 instead of a division by zero.
  if (isWhole) return 1;
  return served > 0 ? counted / served : 0;
}

// The elemtype test must come before the static_cast, which is only valid for a technical part. An
// element without a parent, one that is its own parent and one under another kind of parent all
// get tecProd.
TTecCateg partKind(const TOrmaElem* elem) {
  const TOrmaElem* p = elem->Parent();
  if (!p || p == elem || p->elemtype() != eltOrmaTechnical) return tecProd;
  return TecCategOfType(static_cast<const TOrmaTechnical*>(p)->tecType(), tecProd);
}

// The group is taken by non-const reference because the result is read back from its output member
// after the call. The hasOwnData flag is needed for the call only and is dropped.
TLCAPhasesOutput calcGroup(const TOrmaProject& p, TLCAEquip& group) {
  bool hasOwnData = false;
  CalcEquipLCA(group, p.bls(), p.LCAWorkType(), hasOwnData, p.LCAGetCalcOptions(), p.LCACalcNorm());
  return group.output;
}

// Shared result of the early returns for a missing project or a category out of range; the
// explicit initialisation gives callers a defined value to add up.
TLCAPhasesOutput zero() {
  TLCAPhasesOutput out;
  InitLCAPhasesOutput(out);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Components

void TOrmaTec::FillLCA(TLCAEquip& tec, bool init) const {
  // With init false the line is added behind those already in tec, which is how a detailed part
  // gathers all its components in one group.
  if (init) InitLCAEquip(tec);
  const TOrmaProject* p = TechnicalProject(this);
  // The stored lifespan goes in as it is; unlike a system's LS(), no automatic default replaces it
  // here. Without a project the line is still built, with verMECO2023 as calculation version.
  AddEquipInput(tec.input, id, true, false, p ? p->LCAGetCalcVersion() : verMECO2023, partKind(this),
                QString(), lifespan, false, double(factor));
}

// Works on the single line rather than on a group: first() relies on FillLCA having just added the
// component's line to the emptied list.
TLCAPhasesOutput TOrmaTec::CalcLCA() const {
  const TOrmaProject* p = TechnicalProject(this);
  if (!p) return zero();
  TLCAEquip group;
  FillLCA(group, true);
  bool hasOwnData = false;
  return CalcEquipInputLCA(group.input.first(), p->bls(), p->LCAWorkType(), hasOwnData,
                           p->LCAGetCalcOptions(), p->LCACalcNorm());
}

// ---------------------------------------------------------------------------------------------------------
// Systems

void TOrmaSys::addLine(TLCAEquipInputs& inputs, const char* guid, TTecCateg kind, double factor) const {
  // The lifespan is that of the system's own equipment. Lines for equipment with another lifespan,
  // such as the borehole probes, must use the overload that takes ls.
  addLine(inputs, guid, kind, factor, LS());
}

void TOrmaSys::addLine(TLCAEquipInputs& inputs, const char* guid, TTecCateg kind, double factor,
                       int ls) const {
  const TOrmaProject* p = TechnicalProject(this);
  AddEquipInput(inputs, QString::fromLatin1(guid), true, false, p ? p->LCAGetCalcVersion() : verMECO2023,
                kind, QString(), ls, false, factor);
}

// Categories are numbered from 1 and the array from 0, so category 3 lands in a[2]. A category
// that the project filters out, or in which it has no floor area, stays 0 and keeps its index.
TTecAreas TOrmaSys::countedAreas() const {
  TTecAreas a{};
  const TOrmaProject* p = TechnicalProject(this);
  if (!p) return a;
  for (int c = 1; c <= TecAreaCount; ++c)
    if (p->LCAZoneCounts(c) && p->catFloorArea(c) > 0) a[size_t(c - 1)] = area(c);
  return a;
}

TLCAPhasesOutput TOrmaSys::CalcLCA() const {
  const TOrmaProject* p = TechnicalProject(this);
  if (!p) return zero();
  TLCAEquip group;
  FillLCA(group.input, countedAreas());
  return calcGroup(*p, group);
}

// Passes two area sets: one holds category idx alone and sets the quantities, whole keeps all
// counted areas for the shares and the choice of data set. With 600 m² in category 1 and 200 m² in
// category 3, idx 3 gives a share of 200 / 800, so a heat pump mass of 400 counts as 100.
TLCAPhasesOutput TOrmaSys::CalcLCAForAffect(int idx) const {
  const TOrmaProject* p = TechnicalProject(this);
  if (!p || idx < 1 || idx > TecAreaCount) return zero();
  const TTecAreas whole = countedAreas();
  TTecAreas one{};
  one[size_t(idx - 1)] = whole[size_t(idx - 1)];
  TLCAEquip group;
  fillLines(group.input, one, whole, false);
  return calcGroup(*p, group);
}

void TOrmaSysProd::fillLines(TLCAEquipInputs& inputs, const TTecAreas& cfa, const TTecAreas& whole,
                             bool isWhole) const {
  const double total = sum(cfa);
  // Applied to mass, number and probe length only. The kW value below already follows the counted
  // areas, and scaling it by k as well would count the share twice.
  const double k = share(total, sum(whole), isWhole);
  // The ordering test relies on the data versions being enumerated in ascending order; a new
  // version must be added in its place.
  const bool newData = dataVersion() >= datKBOB2014;
  const double kW = total * double(Power) / kWPerKW;
  // A production type outside the enumeration matches no case and adds no line.
  switch (ProdType) {
    case prodStd:
      addLine(inputs, kProdStd, tecProd, kW);
      // Standard production can have probes too, but only a positive length adds their line; the
      // probes take ProbeLS() instead of the lifespan of the heat producer.
      if (LenProbe > 0) addLine(inputs, kProbe, tecBHE, double(LenProbe) * k, ProbeLS());
      break;
    case prodPAC:
      if (!newData)
        addLine(inputs, kProdStd, tecProd, kW);
      else if (IsMass)
        addLine(inputs, kHPAirMass, tecProd, double(mass) * k);
      else
        addLine(inputs, kHPAirCount, tecProd, nb * k);
      break;
    case prodBHE:
      // Before datKBOB2014 a ground heat pump is described by power alone, with two lines on the
      // same kW value; mass, number and probe length are then not used.
      if (!newData) {
        addLine(inputs, kProdStd, tecProd, kW);
        addLine(inputs, kHPGroundOld, tecProd, kW);
      } else {
        if (IsMass)
          addLine(inputs, kHPGroundMass, tecProd, double(mass) * k);
        else
          addLine(inputs, kHPGroundCount, tecProd, nb * k);
        // Added whatever the length, so a length of 0 gives a line with quantity 0, unlike under
        // prodStd.
        addLine(inputs, kProbe, tecBHE, double(LenProbe) * k, ProbeLS());
      }
      break;
  }
}

void TOrmaSysDistrib::fillLines(TLCAEquipInputs& inputs, const TTecAreas& cfa, const TTecAreas&, bool) const {
  const double total = sum(cfa), dwell = dwelling(cfa);
  const bool newData = dataVersion() >= datKBOB2014;
  // Older data versions get no separate distribution lines, only the emission lines below. With
  // newer data, 300 m² of dwellings and 200 m² of other use give distribution lines of 300 and 200
  // and one emission line of 500.
  if (newData) {
    if (dwell > 0) addLine(inputs, kDistribDwelling, tecDistrib, dwell);
    if (total - dwell > 0) addLine(inputs, kDistribOther, tecDistrib, total - dwell);
  }
  switch (Distrib) {
    case distribRadiator:
      if (newData) {
        addLine(inputs, kRadiator, tecDiffusion, total);
      } else {
        // Older radiator data is split in two, one line per m² and one per kW, and both are needed
        // together. For 500 m² at 40 W/m² the quantities are 500 and 20. This is the only place
        // where the distribution system's Power is used.
        addLine(inputs, kRadiatorOldArea, tecDiffusion, total);
        addLine(inputs, kRadiatorOldPower, tecDiffusion, total * double(Power) / kWPerKW);
      }
      break;
    case distribFloor:
      addLine(inputs, kFloorHeating, tecDiffusion, total);
      break;
    case distribAir:
      addLine(inputs, kAirHeating, tecDiffusion, total);
      break;
    case distribCeiling:
      addLine(inputs, kCeilingHeating, tecDiffusion, total);
      break;
  }
}

void TOrmaSysSanitary::fillLines(TLCAEquipInputs& inputs, const TTecAreas& cfa, const TTecAreas& whole,
                                 bool isWhole) const {
  const double total = sum(cfa), dwell = dwelling(cfa);
  // Without the automatic choice, the entered type applies to the total area whatever its
  // categories, and Degree and the bathroom counts are ignored.
  if (!sanitaryAuto) {
    switch (sanitaryTyp) {
      case lcaSanitaryDwelling:
        addLine(inputs, kSanDwelling, tecSanitary, total);
        break;
      case lcaSanitaryOfficeSimple:
        addLine(inputs, kSanOfficeLow, tecSanitary, total);
        break;
      case lcaSanitaryOfficeComplex:
        addLine(inputs, kSanOfficeHigh, tecSanitary, total);
        break;
      case lcaSanitaryAverageDwellingOfficeComplex:
        break;
    }
    return;
  }
  // Restaurants count as office area here, whereas the automatic choice for electrical systems
  // leaves them in its remainder.
  const double office = cfa[kAdmin] + cfa[kRestaurants];
  const double rest = total - dwell - office;
  // Tested on whole, not on cfa, so that each category of a split calculation takes the same
  // branch as the whole one.
  if (dwelling(whole) > 0) {
    // Bathroom counts are used only with datKBOB2012 and isHomeAuto off; otherwise the dwelling
    // area is the quantity. With 2 bathrooms and dwelling areas of 300 and 100 m², the second
    // category gets k = 100 / 400 and a quantity of 0.5. A category that is no dwelling gets k = 0
    // and no bathroom line.
    if (isHomeAuto || dataVersion() != datKBOB2012) {
      if (dwell > 0) addLine(inputs, kSanDwelling, tecSanitary, dwell);
    } else {
      // Bathrooms serve the dwellings: a category gets its share of the dwelling area.
      const double k = share(dwell, dwelling(whole), isWhole);
      for (int j = 0; j < BathroomTypeCount; ++j)
        if (NbBathroom[size_t(j)] > 0 && k > 0)
          addLine(inputs, kBathrooms[j], tecSanitary, NbBathroom[size_t(j)] * k);
    }
  }
  // A degree outside the enumeration adds no office line.
  if (office > 0 && (Degree == sanOfficeLow || Degree == sanOfficeHigh))
    addLine(inputs, Degree == sanOfficeHigh ? kSanOfficeHigh : kSanOfficeLow, tecSanitary, office);
  // The area that is neither dwelling nor office counts as dwelling sanitary, also beside office area.
  if (rest > 0) addLine(inputs, kSanDwelling, tecSanitary, rest);
}

void TOrmaSysElectrical::fillLines(TLCAEquipInputs& inputs, const TTecAreas& cfa, const TTecAreas&,
                                   bool) const {
  const double total = sum(cfa);
  // One data set for the total area; a type that is neither office nor average falls back to the
  // dwelling one.
  if (!elecAuto) {
    const char* guid = elecTyp == lcaElecOffice    ? kElecOffice
                       : elecTyp == lcaElecAverage ? kElecAverage
                                                   : kElecDwelling;
    addLine(inputs, guid, tecElec, total);
    return;
  }
  const bool newData = dataVersion() >= datKBOB2014;
  const double dwell = dwelling(cfa);
  // Sales and hospitals share a line because both change data set together: kElecAverage from
  // datKBOB2014, kElecOffice before. Schools also change at that version, but to the dwelling data
  // set, so they keep a line of their own.
  const double mixed = cfa[kSales] + cfa[kHospitals];
  if (dwell > 0) addLine(inputs, kElecDwelling, tecElec, dwell);
  if (cfa[kSchools] > 0) addLine(inputs, newData ? kElecDwelling : kElecOffice, tecElec, cfa[kSchools]);
  if (cfa[kAdmin] > 0) addLine(inputs, kElecOffice, tecElec, cfa[kAdmin]);
  if (mixed > 0) addLine(inputs, newData ? kElecAverage : kElecOffice, tecElec, mixed);
  // What the lines above have not taken, counted as office. With 1000 m² in total, of which 400
  // dwellings, 100 administration, 200 schools and 150 mixed, the remainder is 150 m². A category
  // handled separately above must also be subtracted here, or it counts twice.
  const double rest = total - (dwell + cfa[kAdmin] + cfa[kSchools] + mixed);
  if (rest > 0) addLine(inputs, kElecOffice, tecElec, rest);
}

void TOrmaSysVentil::fillLines(TLCAEquipInputs& inputs, const TTecAreas& cfa, const TTecAreas& whole,
                               bool isWhole) const {
  const double total = sum(cfa), dwell = dwelling(cfa);
  // A duct, air flow or earth-air length outside its enumeration adds no line of its own.
  if (IsEvac) addLine(inputs, kExhaust, tecEvac, total);
  // Dwellings are described by duct material and the other categories by air flow, so a system
  // serving both adds lines of both sorts, each for its own area.
  if (IsVMC) {
    if (dwell > 0) {
      if (Channels == chanSteel || Channels == chanHDPE)
        addLine(inputs, Channels == chanHDPE ? kDuctHDPE : kDuctSteel, tecVMC, dwell);
      // Dwellings have a single earth-air data set; CanadianLength matters only for the other
      // categories below.
      if (IsCanadian) addLine(inputs, kEarthAirDwelling, tecCanadian, dwell);
    }
    if (total - dwell > 0) {
      // The range test also protects the table access, since a project file may hold any integer
      // for AirNeeds.
      if (AirNeeds >= an1 && AirNeeds <= an8) addLine(inputs, kAirNeeds[AirNeeds], tecVMC, total - dwell);
      if (IsCanadian && (CanadianLength == clShort || CanadianLength == clLong))
        addLine(inputs, CanadianLength == clLong ? kEarthAirLong : kEarthAirShort, tecCanadian,
                total - dwell);
    }
  }
  // Independent of IsEvac and IsVMC. The quantity is a number of units, so a single category gets
  // a fraction: 10 units with a quarter of the served area count as 2.5.
  if (IndivRoom > 0 && dataVersion() >= datKBOB2014)
    addLine(inputs, kSingleRoom, tecVPI, IndivRoom * share(total, sum(whole), isWhole));
}

void TOrmaSysPV::fillLines(TLCAEquipInputs& inputs, const TTecAreas& cfa, const TTecAreas& whole,
                           bool isWhole) const {
  const TOrmaProject* p = TechnicalProject(this);
  // Factor on the peak power. It stays 1 without a project, and under the other norms before
  // verMECO2023.
  long double k = 1;
  bool newCells = false;
  if (p) {
    const long double s = p->PVAutoConso;
    const TLCACalcVersion v = p->LCAGetCalcVersion();
    newCells = v >= verMECO2023;
    const TLCANorm norm = p->LCACalcNorm();
    // These three norms let the project choose the mode; the others use the mode 0 formula from
    // verMECO2023 on. With a self-consumption s of 0.3, mode 0 gives 0.7 * 0.4 + 0.3 = 0.58, mode
    // 1 gives 1 and another mode gives 0.3.
    if (norm == cnFreeCh || norm == cn2000W || norm == cnDGNB) {
      const int mode = p->PVAutoConsoMode;
      k = mode == 0 ? (1 - s) * kPVExportCredit + s : mode == 1 ? 1 : s;
    } else if (newCells) {
      k = (1 - s) * kPVExportCredit + s;
    }
  }
  // Must guard each access to the cell tables, as techno may hold any integer read from a file. An
  // unknown cell type gives 0 Wp/m² in the automatic calculation.
  const bool knownCell = techno >= pvTechnoMono && techno <= pvTechnoCIS;
  long double kWp;
  if (powerAuto) {
    const double perM2 = FactorWpM2Auto
                             ? (knownCell ? kWpM2PerCell * (newCells ? kPVCellNew : kPVCellOld)[techno] : 0)
                             : FactorWpM2;
    // The member area is the module area and hides the base class's area(int). For 50 m² at 215
    // Wp/m² and k = 0.58 the result is 50 * 215 * 0.58 / 1000 = 6.235 kWp.
    kWp = area * perM2 * k / kWPerKW;
  } else {
    kWp = power * k;
  }
  const char* guid = "";
  switch (montage) {
    case pvMontFlatRoof:
      guid = kPVFlatRoof;
      break;
    case pvMontFacade:
      guid = kPVFacade;
      break;
    case pvMontUndefined:
      guid = kPVUndefined;
      break;
    // Only this mounting looks at dataType: 0 takes one data set for all cell types, another value
    // takes the one of the cell type.
    case pvMontSlantedRoof:
      guid = dataType == 0 ? kPVSlantedRoof : knownCell ? kPVCells[techno] : "";
      break;
  }
  // The peak power follows no floor area, so a single category gets it in proportion to the area
  // it has in the system.
  addLine(inputs, guid, tecPV, double(kWp) * share(sum(cfa), sum(whole), isWhole));
}

void TOrmaSysSTC::fillLines(TLCAEquipInputs& inputs, const TTecAreas& cfa, const TTecAreas& whole,
                            bool isWhole) const {
  const char* guid = "";
  // The two PVT types are tested first and so take precedence over usage; the flat and tube types
  // matter only when the usage is not stcECS.
  if (techno == stcTechnoPVTregen) {
    guid = kPVTRegen;
  } else if (techno == stcTechnoPVTstock) {
    guid = kPVTStock;
  } else if (usage == stcECS) {
    // Compares the individual dwellings served with x, the project's area outside categories 1 and
    // 2 plus the collective dwellings served. With sre 1000, categories 1 and 2 at 300 and 600 m²
    // and all of it served, x is 100 + 300 = 400, against 600. Reading whole keeps the data set
    // the same for each category of a split calculation.
    const TOrmaProject* p = TechnicalProject(this);
    const double x =
        (p ? double(p->sre()) - p->catFloorArea(1) - p->catFloorArea(2) : 0) + whole[kCollDwelling];
    guid = whole[kIndivDwelling] > x ? kSTCDhwLarge : kSTCDhwSmall;
  } else if (techno == stcTechnoTube || techno == stcTecnoFlat) {
    guid = techno == stcTechnoTube ? kSTCTube : kSTCFlat;
  }  // another collector type: the line has no data set
  addLine(inputs, guid, tecSTC, double(area) * share(sum(cfa), sum(whole), isWhole));
}

// ---------------------------------------------------------------------------------------------------------
// Parts

void TOrmaTechnical::FillLCA(TLCAEquip& tec, bool init) const {
  // Emptying comes before the isValid test, so an unused part leaves an empty group and not the
  // lines of an earlier calculation.
  if (init) InitLCAEquip(tec);
  if (!isValid()) return;
  if (isDetails()) {
    // Passing init as true here would make each component wipe the lines of the one before.
    for (const auto& t : FTecList) t->FillLCA(tec, false);
    return;
  }
  // Only the zone filter applies here, whereas TOrmaSys::countedAreas also requires a floor area
  // in the project. Without a project the areas stay 0 but the systems are still called, and
  // quantities that follow no area are then added in full.
  const TOrmaProject* p = TechnicalProject(this);
  for (const auto& s : FSysList) {
    TTecAreas a{};
    if (p)
      for (int c = 1; c <= TecAreaCount; ++c)
        if (p->LCAZoneCounts(c)) a[size_t(c - 1)] = s->area(c);
    s->FillLCA(tec.input, a);
  }
}

// Calculates the lines of all systems or components as one group, with the settings of the part's
// own project.
TLCAPhasesOutput TOrmaTechnical::CalcLCA() const {
  const TOrmaProject* p = TechnicalProject(this);
  if (!p) return zero();
  TLCAEquip group;
  FillLCA(group, true);
  return calcGroup(*p, group);
}
