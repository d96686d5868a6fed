/*
 * Computes the impacts of a building's technical systems, energy use and preparatory works and
 * stores or returns them by group. Each item names a data set by GUID, which is looked up in the
 * program's LCA module, scaled by the item's quantity and added to its group; a set that is not
 * found adds nothing. Technical systems come either from the building's own inputs or, with the
 * quick estimate, from a temporary list derived from floor areas, and both take the same path
 * through CalcEquipmentsLCA. Excavation first derives its volumes, then turns them into works that
 * are summed with those already entered.
 */
#include "uLCASystems.h"

#include <cmath>
#include <exception>

#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uLCAArith.h"
#include "uLCAUtilsResults.h"
#include "udmLCA.h"

const char* const LCAExcavDefaultVehicle = "{42556BE8-5D22-49AB-9A2E-E73BA9A4BE89}";

// Gives the years a system lasts by its category. Only the solar collectors depend on the version:
// 30 years with ct2032_2020, 20 otherwise. Categories without a case of their own, photovoltaics
// among them, last 30 years.
int DefaultEquipLifespan(TTecCateg categ, TLCA2032Version version) {
  switch (categ) {
    case tecProd:
      return 20;
    case tecBHE:
      return 40;
    case tecSTC:
      return version == ct2032_2020 ? 30 : 20;
    default:
      return 30;
  }
}

namespace {

// The data set into imat from the program's module; false without a module or when not found.
bool lookUpSystem(const TGUID& guid, TLCAObjectType obj, TIMat& imat) {
  TdmLCA* lca = dmLCA();
  return lca && lca->GetInfos(guid, obj, imat, LCATransportNone);
}

// Without the module the default text is returned, so the names of the works are still filled in.
QString translate(const QString& id, const QString& defaultText) {
  TdmLCA* lca = dmLCA();
  return lca ? lca->Translate(id, defaultText) : defaultText;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Technical systems

TLCAPhasesOutput CalcEquipInputLCA(TLCAEquipInput& input, int studyPeriod, TLCAWorkType workType,
                                   bool& hasOwnData, const TLCACalcOptions& options, TLCANorm norm) {
  TLCAPhasesOutput r;
  InitLCAPhasesOutput(r);
  const bool renovation = workType != wtNew;
  // In any work other than new building, a system that is kept costs nothing; in a new building
  // the renovated mark is not looked at.
  if (renovation && !input.renovated) return r;
  // The look-up fills input.iEq, so the data set found stays with the input for the caller. The
  // early return also leaves hasOwnData as it was.
  if (!lookUpSystem(input.guid, LCAequip, input.iEq)) return r;

  const int tableLifespan = DefaultEquipLifespan(input.categ, options.ct2032version);
  int lifespan = tableLifespan;
  // A lifespan entered by the user counts only under a norm that asks for it, and 0 means that
  // none was entered. Both the table's value and the one used are kept in iEq.
  if (NormSwitch(norm, TNormSwitch::systemsNeedLifespan) && input.lifespan != 0) lifespan = input.lifespan;
  input.iEq.autoLifespan = tableLifespan;
  input.iEq.lifeSpan = lifespan;
  // n counts the first installation as well as the replacements. If GetReplacementCount gives 1, n
  // is 2 and the replacement phase below is (manufacture + elimination) × 1.
  const double n = GetReplacementCount(lifespan, studyPeriod, lifespan, options, norm, renovation) + 1;

  if (input.bUserData) {
    // Photovoltaic user impacts were already multiplied by the factor when the input was added.
    r.impManufacturing = input.UserData;
    // Own data fills manufacture only. Elimination keeps its initial value, so each replacement
    // costs the user's figure alone. The flag is only ever raised here; CalcEquipmentsLCA resets
    // it once for all groups.
    hasOwnData = true;
  } else {
    r.impManufacturing = ScaleImpacts(input.iEq.me_manuf, input.factor);
    r.impElimination = ScaleImpacts(input.iEq.me_elim, input.factor);
  }
  r.impReplacement = ScaleImpacts(AddImpacts(r.impManufacturing, r.impElimination), n - 1);
  r.impTotal = Add4Impacts(r.impManufacturing, r.impReplacement, r.impTransport, r.impElimination);
  // Scaling comes after the total is formed, so phases and total shrink by the same factor and
  // still agree.
  if (input.reused) r = ScalePhasesOutput(r, options.reuseFactor);
  return r;
}

TLCAImpacts CalcEquipLCA(TLCAEquip& equip, int studyPeriod, TLCAWorkType workType, bool& hasOwnData,
                         const TLCACalcOptions& options, TLCANorm norm) {
  // The sum starts afresh on each call, so computing the same group again does not add to the
  // earlier result. The phases stay in equip.output; the caller gets only their total.
  InitLCAPhasesOutput(equip.output);
  for (TLCAEquipInput& input : equip.input)
    equip.output = AddPhasesOutputs(
        equip.output, CalcEquipInputLCA(input, studyPeriod, workType, hasOwnData, options, norm));
  return equip.output.impTotal;
}

TLCAEquipmentOutput CalcEquipmentsLCA(TLCAEquipments& equipments, int studyPeriod, TLCAWorkType workType,
                                      bool& hasOwnData, const TLCACalcOptions& options, TLCANorm norm) {
  // Cleared once before the seven groups, so that own data in any one of them marks the whole
  // result.
  hasOwnData = false;
  TLCAEquipmentOutput r;
  r.impProduction = CalcEquipLCA(equipments.production, studyPeriod, workType, hasOwnData, options, norm);
  r.impSTC = CalcEquipLCA(equipments.stc, studyPeriod, workType, hasOwnData, options, norm);
  r.impPV = CalcEquipLCA(equipments.pv, studyPeriod, workType, hasOwnData, options, norm);
  r.impDistribution = CalcEquipLCA(equipments.distribution, studyPeriod, workType, hasOwnData, options, norm);
  r.impVentilation = CalcEquipLCA(equipments.ventilation, studyPeriod, workType, hasOwnData, options, norm);
  r.impSanitary = CalcEquipLCA(equipments.sanitary, studyPeriod, workType, hasOwnData, options, norm);
  r.impElectrical = CalcEquipLCA(equipments.electrical, studyPeriod, workType, hasOwnData, options, norm);
  r.impTotal = AddImpacts(Add4Impacts(r.impDistribution, r.impVentilation, r.impSanitary, r.impElectrical),
                          Add3Impacts(r.impProduction, r.impSTC, r.impPV));
  return r;
}

namespace {

// Data sets of the quick estimate of technical systems.
const QString kHeatProducer = "{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}";
// The sets named 2016 are used from verMECO2016 on and those named Old before it. The three
// kCanadian sets also serve only the versions before verMECO2016, and only in renovation.
const QString kBorehole2016 = "{8F4488B7-D73E-4329-9BBB-5BEA7DC7270B}";
const QString kBoreholeOld = "{30D9A7E5-90AF-4402-81DB-671BAAF46E02}";
const QString kDistribution2016 = "{04124388-7B7A-4884-99D8-FEA4F4B8B9D2}";
const QString kDiffusion2016 = "{519A3C49-EFBE-4804-8336-7FBC318064EE}";
const QString kDiffusionOldArea = "{20B64073-D43C-4EF4-8BAB-EBE0C52E72D3}";
const QString kDiffusionOldPower = "{046AC952-114A-4369-91FB-DF95A904C675}";
const QString kPV = "{C7C556D8-F489-4D45-9C63-127453A26ECC}";
const QString kSTC = "{ABBEE4A4-2019-4EFC-B3A2-D86BAF11A907}";
const QString kSanitaryDwelling = "{C306397A-A612-4458-A912-5548B7494864}";
const QString kSanitaryOffice = "{B6F3B94C-2068-4E49-9C23-65794897978A}";
const QString kSanitaryAverage = "{AD969A4B-7CB9-4CD2-A0DD-AE446D6ACABA}";
const QString kElecDwelling = "{16BABE8F-EE52-4E18-918F-992878383063}";
const QString kElecOffice = "{B7571CF6-B5C8-4201-9197-A5B84AD9C693}";
const QString kElecAverage = "{E2C09054-629C-427A-AD03-783CD0B4B0ED}";
const QString kVentilDwelling = "{D9094A5D-0950-4A1F-AD08-4FA91E00DCDA}";
const QString kVentilOther = "{C9406643-7F3B-446F-9437-78992E19B823}";
const QString kVentilOld = "{C6CACBDE-F441-4C37-9592-4B60332735C7}";
const QString kSanitaryOld = "{9C1E6F26-EEA5-4F7B-ADAF-E914D93E5030}";
const QString kElecOld = "{316F4B0B-B7EB-4F15-A62F-20E790C58FF0}";
const QString kVentilEvacOld = "{7221E345-E541-44DA-ACFA-0AFFF51078C8}";
const QString kCanadianDwelling = "{CCDED6DA-49E0-40C7-97BA-98CCE039469E}";
const QString kCanadianOther1 = "{D573C0C6-81B6-4DB2-84B1-5360BBDD954A}";
const QString kCanadianOther2 = "{50831A85-CFFD-43B4-8553-A191028BF590}";

}  // namespace

// Replaces the inputs of all seven groups by estimated ones. Most factors are the area P, a part
// of it, or the heating power D * P. In renovation, some systems are added only when marked as
// renewed, others are added with their mark and left to CalcEquipInputLCA to skip.
void BuildQuickEquipmentInputs(const TLCABuilding& building, const TLCACalcOptions& options,
                               TLCAEquipments& equipments) {
  const TQuickParams& qp = options.quickParams;
  const TLCACalcVersion v = options.calcVersion;
  const bool isNew = building.input.workType == wtNew;
  const bool v16 = v >= verMECO2016;
  const double D = (options.threshold == limMinergiePEco || options.threshold == limMinergieA ||
                    options.threshold == limMinergieAEco)
                       ? 12
                       : 20;  // W/m²
  const double A = ZoneAreaSum(building.input.catFloorAreaE, v, 2);
  const double P = options.useAllZones ? GetReferenceArea(building, cnMinergieEco) : A;
  const TCatFloorArea& cat = building.input.catFloorArea;
  const double q = cat[1] + cat[2];  // housing
  const double r = cat[3];           // administration
  const double s = cat[4];           // schools

  // The groups are emptied first so that the estimate stands alone and a repeated call does not
  // pile up inputs.
  for (TLCAEquip* e : {&equipments.production, &equipments.stc, &equipments.pv, &equipments.distribution,
                       &equipments.ventilation, &equipments.sanitary, &equipments.electrical})
    e->input.clear();

  auto add = [&](TLCAEquip& group, const QString& guid, double factor, TTecCateg categ,
                 bool renovated = true) {
    AddEquipInput(group.input, guid, renovated, options.doUserData, v, categ, QString(), 0, false, factor);
  };

  const TLCAQuickRenovTechnical& rt = qp.renovTechnical;
  // D is in W/m², so dividing by 1000 gives kW: 20 W/m² on 700 m² is a factor of 14.
  if (isNew || rt.renovHeatProd) add(equipments.production, kHeatProducer, D * P / 1000, tecProd);
  if (qp.useBHE) {
    // The two borehole sets take different quantities for the same power: 20 W/m² on 700 m² gives
    // 14000 / 35 = 400 for the newer set and 14 kW for the older one.
    if (v16)
      add(equipments.production, kBorehole2016, D * P / 35, tecBHE);
    else
      add(equipments.production, kBoreholeOld, D * P / 1000, tecBHE);
  }
  if (v16) {
    add(equipments.distribution, kDistribution2016, P, tecDistrib, isNew || rt.renovHeatDist);
    add(equipments.distribution, kDiffusion2016, P, tecDistrib, isNew || rt.renovHeatDiff);
  } else {
    // Before verMECO2016 heat diffusion is made of two sets, one by area and one by power, which
    // share the same renewal mark.
    add(equipments.distribution, kDiffusionOldArea, P, tecDiffusion, isNew || rt.renovHeatDiff);
    add(equipments.distribution, kDiffusionOldPower, D * P / 1000, tecDiffusion, isNew || rt.renovHeatDiff);
  }
  // A power that is given wins over the area. Otherwise the area is converted by version: 35 m²
  // counts as 7 from verMECO2023 on and as 5 before.
  if (qp.pvPower > 0)
    add(equipments.pv, kPV, qp.pvPower, tecPV);
  else if (qp.pvArea > 0)
    add(equipments.pv, kPV, v >= verMECO2023 ? qp.pvArea * 0.2 : qp.pvArea / 7, tecPV);
  if (qp.stcArea > 0) add(equipments.stc, kSTC, qp.stcArea, tecSTC);

  if (isNew) {
    // Each kind of system shares out the whole area P. With P 1000, housing 600, administration
    // 100 and schools 200, sanitary gets 600, 100 and 300, electrical 800, 100 and 100,
    // ventilation 600 and 400. The tests keep out a remainder that is zero, or negative when the
    // listed uses exceed P.
    if (v16) {
      if (q > 0) add(equipments.sanitary, kSanitaryDwelling, q, tecSanitary);
      if (r > 0) add(equipments.sanitary, kSanitaryOffice, r, tecSanitary);
      if (P - q - r > 0) add(equipments.sanitary, kSanitaryAverage, P - q - r, tecSanitary);
      if (q + s > 0) add(equipments.electrical, kElecDwelling, q + s, tecElec);
      if (r > 0) add(equipments.electrical, kElecOffice, r, tecElec);
      if (P - q - r - s > 0) add(equipments.electrical, kElecAverage, P - q - r - s, tecElec);
      if (q > 0) add(equipments.ventilation, kVentilDwelling, q, tecEvac);
      if (P - q > 0) add(equipments.ventilation, kVentilOther, P - q, tecVMC);
    } else {
      add(equipments.ventilation, kVentilOld, P, tecVMC);
      add(equipments.sanitary, kSanitaryOld, P, tecSanitary);
      add(equipments.electrical, kElecOld, P, tecElec);
    }
    return;
  }

  // Renovation or mixed work: the systems the quick parameters mark as renewed.
  if (rt.renovVentilStd) {
    // This split holds for every calculation version, unlike the extraction and kCanadian inputs
    // below, which stop with verMECO2016.
    if (q > 0) add(equipments.ventilation, kVentilDwelling, q, tecEvac);
    if (P - q > 0) add(equipments.ventilation, kVentilOther, P - q, tecVMC);
  }
  if (!v16 && rt.renovVentilEvac) add(equipments.ventilation, kVentilEvacOld, q, tecVMC);
  if (!v16 && rt.renovVentilCanadian) {
    if (q > 0) add(equipments.ventilation, kCanadianDwelling, q, tecVPI);
    if (P - q > 0) {
      // The area outside housing is halved over two sets: with P 1000 and housing 600, each gets
      // 200.
      add(equipments.ventilation, kCanadianOther1, (P - q) / 2, tecVPI);
      add(equipments.ventilation, kCanadianOther2, (P - q) / 2, tecVPI);
    }
  }
  if (rt.renovSanitary) {
    if (q > 0) add(equipments.sanitary, kSanitaryDwelling, q, tecSanitary);
    if (r > 0) add(equipments.sanitary, kSanitaryOffice, r, tecSanitary);
    // Schools and the remaining uses take the same average set in two inputs. With P 1000, housing
    // 600, administration 100 and schools 200 that is 200 and 100, together the 300 a new building
    // enters at once.
    if (s > 0) add(equipments.sanitary, kSanitaryAverage, s, tecSanitary);
    if (P - q - r - s > 0) add(equipments.sanitary, kSanitaryAverage, P - q - r - s, tecSanitary);
  }
  if (rt.renovElectrical) {
    if (q + s > 0) add(equipments.electrical, kElecDwelling, q + s, tecElec);
    if (r > 0) add(equipments.electrical, kElecOffice, r, tecElec);
    // The areas of other uses take the office installation when renewed.
    if (P - q - s - r > 0) add(equipments.electrical, kElecOffice, P - q - s - r, tecElec);
  }
}

void CalcTechnicalSystemsLCA(TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options) {
  int studyPeriod = building.input.lifeSpan;
  // The period is adjusted in a local copy, so building.input.lifeSpan keeps its value.
  GetStudyPeriod(studyPeriod, norm);
  bool hasOwnData = false;
  if (NormSwitch(norm, TNormSwitch::quickEstimate) && options.useQuickCalc) {
    // The estimated inputs live only for this call. The building's own equipment is left
    // untouched, and only the group totals reach building.output.
    TLCAEquipments quick;
    BuildQuickEquipmentInputs(building, options, quick);
    building.output.impEquipment =
        CalcEquipmentsLCA(quick, studyPeriod, building.input.workType, hasOwnData, options, norm);
  } else {
    building.output.impEquipment = CalcEquipmentsLCA(building.equipment, studyPeriod, building.input.workType,
                                                     hasOwnData, options, norm);
  }
  // Joined with the earlier value, so own data found elsewhere in the building is not forgotten
  // when the systems have none.
  building.output.hasManufData = building.output.hasManufData || hasOwnData;
}

// ---------------------------------------------------------------------------------------------------------
// Energy

TLCAImpacts CalcEnergyUseLCA(TLCAEnergy& energy, int years, double refArea) {
  ClearLCAImpacts(energy.output);
  try {
    for (TLCAEnergyVector& vector : energy.vectors) {
      if (!lookUpSystem(vector.input.guid, LCAenergy, vector.info)) continue;
      // Each carrier covers its own part of the consumption, given by its cover and efficiency,
      // over the given years. The quantity is expressed in the reference unit of the data set just
      // looked up.
      const double amount = GetEnergyCarrierQuantity(energy.unity, vector.info.ref, years, energy.consumption,
                                                     vector.input.efficiency, vector.input.cover, refArea);
      vector.output = ScaleImpacts(vector.info.me_total, amount);
      energy.output = AddImpacts(energy.output, vector.output);
    }
  } catch (const std::exception&) {
    // If one carrier fails, the whole use comes out as zero rather than as the sum of the carriers
    // before it.
    ClearLCAImpacts(energy.output);
  }
  return energy.output;
}

TLCAEnergyOutput CalcEnergyLCA(TLCAEnergies& energies, int lifeSpan, int years, double refArea) {
  // Only years sets the quantities; lifeSpan has no effect on the result.
  Q_UNUSED(lifeSpan);
  TLCAEnergyOutput r;
  InitLCAEnergyOutput(r);
  try {
    // Each use catches its own exceptions, so one that fails counts zero while the other five are
    // still added up.
    r.impHeating = CalcEnergyUseLCA(energies.heating, years, refArea);
    r.impDHW = CalcEnergyUseLCA(energies.dhw, years, refArea);
    r.impCooling = CalcEnergyUseLCA(energies.cooling, years, refArea);
    r.impLighting = CalcEnergyUseLCA(energies.lighting, years, refArea);
    r.impVentilation = CalcEnergyUseLCA(energies.ventilation, years, refArea);
    r.impEquipment = CalcEnergyUseLCA(energies.equipment, years, refArea);
    r.impTotal = AddImpacts(Add3Impacts(r.impHeating, r.impDHW, r.impCooling),
                            Add3Impacts(r.impLighting, r.impVentilation, r.impEquipment));
  } catch (const std::exception&) {
    InitLCAEnergyOutput(r);
  }
  return r;
}

// ---------------------------------------------------------------------------------------------------------
// Preparatory works

void ExcavationVolumes(const TLCABuilding& building, double& excavated, double& backfill,
                       const TLCACalcOptions& options, TLCANorm norm) {
  // The two volumes are then left as they were, as they also are for an excavMode other than 0 or
  // 1. The caller must set them beforehand; CalcExcavationLCA starts both at 0.
  if (!NormSwitch(norm, TNormSwitch::countPrepWorks)) return;
  const TLCABuildingInput& in = building.input;
  const bool Q = norm == cnMinergieEco || norm == cnSNBS;
  if (Q && options.useQuickCalc && in.workType == wtRenov) {
    excavated = 0;
    backfill = 0;
    return;
  }
  if (Q && options.useQuickCalc) {
    const int n = options.quickParams.ugFloorNb;
    const double h = n * options.quickParams.intWallAvgHeight;  // depth
    // The test avoids dividing by zero. With no underground floor h is 0 as well, so every term of
    // the volume vanishes.
    const double d = n >= 1 ? options.quickParams.ugFloorArea / n : 0;
    // Two floors of 200 m² in all and 2.5 m height give h 5, d 100 and a 11.6. The volume is then
    // 672.8 for the core, 386.7 for the four sloped sides and 74.1 for the four corner pyramids,
    // about 1133.5 m³.
    const double a = std::sqrt(d) + 1.6;  // the floor's side and the working space
    // The pit with slopes of 2 in 3 on its four sides and at its corners.
    excavated = a * a * h + 4 * a * (h * h * 2 / 3 / 2) + h * h * h * 4 / 27 * 4;
    backfill = 0;
    return;
  }
  if (in.excavMode == 0) {
    // For 10 × 8 × 3 m, L is 11.6 and W 9.6, giving 438.48 dug and 198.48 refilled. The difference
    // is 240, the building's own 10 × 8 × 3, because the last three terms are the same in both
    // formulas.
    const double L = in.lengthExc + 1.6, W = in.widthExc + 1.6, H = in.heightExc;
    excavated = L * W * H + 1.5 * H * L + 1.5 * H * W + 9 * H / 3;
    // The pit less the building's own volume.
    backfill = Q ? 0 : 1.6 * L * H + 1.6 * in.widthExc * H + 1.5 * H * L + 1.5 * H * W + 9 * H / 3;
  } else if (in.excavMode == 1) {
    excavated = in.excavVolume;
    backfill = in.excavBackfill;
  }
}

namespace {

void addPrepWork(TLCAPrepWorks& works, const QString& name, const QString& guid, double factor) {
  TLCAPrepWork w;
  w.input.name = name;
  w.input.guid = guid;
  w.input.factor = factor;
  works.append(w);
}

}  // namespace

// Expects a building whose prepworks do not yet hold the derived works, since they are appended to
// that list. Works the user entered are kept and counted along with them.
void CalcExcavationLCA(TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options) {
  TLCAPrepWorkOutput& out = building.output.impPrepWork;
  InitLCAPrepWorkOutput(out);
  double E = 0, B = 0;
  ExcavationVolumes(building, E, B, options, norm);

  TLCABuildingInput& in = building.input;
  addPrepWork(in.prepworks, translate("Excavation", "Excavation"), in.excavMachine, E);
  // Refilling takes the same machine as digging and is listed only when there is some; the other
  // two works are listed even with a quantity of 0.
  if (B > 0) addPrepWork(in.prepworks, translate("Backfill", "Remblai"), in.excavMachine, B);
  const bool given = in.excavMode == 1;
  const QString vehicle = given ? in.excavVehicle : QString::fromLatin1(LCAExcavDefaultVehicle);
  const double distance = given ? in.excavdistance : LCAExcavDefaultDistance;
  const double density = given ? in.excavDensity : LCAExcavDefaultDensity;
  // Only the soil that is not refilled is carried away. With distance 20, density 1800, 150 m³ dug
  // and 50 m³ refilled, the factor is 20 * 1800 / 1000 * 100 = 3600.
  addPrepWork(in.prepworks, translate("ExcTransport", "Transport"), vehicle,
              distance * density / 1000 * (E - B));

  for (TLCAPrepWork& w : in.prepworks) {
    const QString text = w.input.guid.trimmed();
    if (text.isEmpty()) continue;  // no data set chosen
    TGUID guid;
    // An empty GUID is passed over, but a malformed one throws and ends the calculation before the
    // total is set.
    if (!TryStrToGUIDEx(text, guid))
      throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(w.input.guid).toStdString());
    // The GUID may belong to a material or to a means of transport, so both kinds are tried; a
    // GUID known to neither adds nothing.
    if (!lookUpSystem(guid, LCAmat, w.info) && !lookUpSystem(guid, LCATransport, w.info)) continue;
    w.output = ScaleImpacts(w.info.me_total, w.input.factor);
    const QString categ = w.info.category.trimmed();
    // Excavation is the group for every category not singled out below, so digging, refilling and
    // transport land there unless their data set carries one of the three codes.
    TLCAImpacts* group = &out.impExcavation;
    if (categ == QLatin1String("37"))
      group = &out.impShoring;
    else if (categ == QLatin1String("38"))
      group = &out.impPiles;
    else if (categ == QLatin1String("39"))
      group = &out.impWaterPumping;
    *group = AddImpacts(*group, w.output);
  }
  out.impTotal = Add4Impacts(out.impExcavation, out.impShoring, out.impPiles, out.impWaterPumping);
}
