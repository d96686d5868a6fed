#pragma once

// LCA calculation records: the value records in which a building, its elements, sections, materials,
// energy uses, technical systems and preparatory works are handed to the LCA engine and in which the engine
// returns impacts, limits and statuses; the enumerations of norms, data versions, thresholds, units and
// options; the calculation options; two small data classes of the reference data; and the routines that
// reset, release and copy these records.
//
// Texts are owning QString values and lists are value containers, so a copy of a record never shares
// anything that a calculation on the copy could change in the source, and no text is freed twice.
// A default-constructed record is all zeros (empty texts, null GUIDs, first enumeration values), like a
// zero-initialised record; the Init routines give the documented reset values.

#include <QList>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <array>
#include <cassert>
#include <memory>

// Luxembourg internal wall and floor constructions (uLuxembourg); only their names are needed here.
enum TLuxIntWall : quint8;
enum TLuxIntFloor : quint8;

// ---------------------------------------------------------------------------------------------------------
// Indicator positions and arrays

// TIndPos: the position 1..4 of one of the four current indicators (the reference data decide which
// indicator sits at which position).
using TIndPos = int;
constexpr TIndPos LCAIndPosFirst = 1;
constexpr TIndPos LCAIndPosLast = 4;
constexpr int LCAIndCount = 4;

// An array indexed by indicator position 1..4.
template <typename T>
struct TIndArray {
  std::array<T, LCAIndCount> items{};

  T& operator[](TIndPos pos) {
    assert(pos >= LCAIndPosFirst && pos <= LCAIndPosLast);
    return items[static_cast<std::size_t>(pos - LCAIndPosFirst)];
  }
  const T& operator[](TIndPos pos) const {
    assert(pos >= LCAIndPosFirst && pos <= LCAIndPosLast);
    return items[static_cast<std::size_t>(pos - LCAIndPosFirst)];
  }
  friend bool operator==(const TIndArray&, const TIndArray&) = default;
};

// The impact of one thing for the four current indicators, in the indicators' own units.
using TLCAImpacts = TIndArray<double>;

// TLCAZone: a building (zone) category 0..12; 0 is the unheated category, 1..12 the heated ones.
using TLCAZone = int;
constexpr TLCAZone LCAZoneFirst = 0;
constexpr TLCAZone LCAZoneLast = 12;
constexpr int LCAZoneCount = 13;

// Floor area per category (m²).
using TCatFloorArea = std::array<double, LCAZoneCount>;
// Per category: [0] the area built new, [1] the area renovated (m²).
using TCatFloorAreaE = std::array<std::array<double, 2>, LCAZoneCount>;

// ---------------------------------------------------------------------------------------------------------
// Enumerations (values in order, from 0)

enum TLCANorm : quint8 { cnMinergieEco, cnFreeCh, cn2000W, cnDGNB, cnSNBS, cnLux, cn3901 };
constexpr int LCANormCount = 7;
static_assert(cn3901 == 6, "norm numbering is fixed");

enum TLCADataBase : quint8 { dbKBOB, dbOkobauDat, dbLux };
constexpr int LCADataBaseCount = 3;

enum TLCADataVersion : quint8 {
  datKBOB2011,
  datKBOB2012,
  datKBOB2014,
  datOko2016,
  datKBOB2016,
  datLux2016,
  datKBOB2022,
  datKBOB2022v3,
  datKBOB2022v4,
  datKBOB2022v5,
  datKBOB2022v6,
  datKBOB2022v62,
  datKBOB2022v7
};
constexpr int LCADataVersionCount = 13;
static_assert(datLux2016 == 5 && datKBOB2022v7 == LCADataVersionCount - 1, "data-version numbering is fixed");

enum TLCA2032Version : quint8 { ct2032_Old, ct2032_2020 };

enum TLCACalcVersion : quint8 {
  verMECO2011,
  verMECO2013,
  verMECO2016,
  verMECO2018,
  verMECO2020,
  verMECO2021,
  verMECO2023
};
constexpr int LCACalcVersionCount = 7;
static_assert(verMECO2023 == LCACalcVersionCount - 1, "calculation-version numbering is fixed");

enum TLCAThreshold : quint8 {
  limNone,
  limMinergieEco,
  limMinergiePEco,
  limMinergieA,
  limMinergieAEco,
  limSIA2040_2011,
  limSNBS,
  limSIA2040_2017,
  limSIA3901
};
constexpr int LCAThresholdCount = 9;
static_assert(limSIA2040_2017 == 7 && limSIA3901 == LCAThresholdCount - 1, "threshold numbering is fixed");

// What an element borders: exterior, unheated zone, ground, interior.
enum TLCAAgainst : quint8 { LCAagExt, LCAagZnh, LCAagGrd, LCAagInt };

enum TLCAConsumer : quint8 {
  enHeating,
  enDHW,
  enCooling,
  enVentilation,
  enLighting,
  enEquipment,
  enELectricity
};
static_assert(enELectricity == 6, "consumer numbering is fixed");

enum TLCAObjectType : quint8 { LCAmat, LCAequip, LCAenergy, LCATransport, LCAcomp, LCAundefined };

// MJ per year, MJ per year and m², kWh per year, kWh per year and m².
enum TLCAEnergyUnity : quint8 { enMJ_y, enMJ_ym2, enKwh_y, enKwh_ym2 };

// LCABTK is a catalogue component of no other type: its phase impacts come with the element (impactsBTK).
// A component of another type (a window, a wall ...) keeps that type and is marked by input.catalogue.
enum TLCAElementType : quint8 {
  LCAWall,
  LCARoof,
  LCAFloor,
  LCAWindow,
  LCADoor,
  LCAIntWall,
  LCAIntFloor,
  LCABTK
};
static_assert(LCABTK == 7, "element-type numbering is fixed");

// Reference unit of a data set (scoped: its value names are short common words).
enum class TLCARef : quint8 {
  kg,
  m2,
  m3,
  mj,
  kwh,
  tkm,
  pkm,
  m2sre,
  m2col,
  kwp,
  m2y,
  kw,
  stk,
  m,
  kgkm,
  a,
  km
};
constexpr int LCARefCount = 17;
static_assert(static_cast<int>(TLCARef::m2sre) == 7 && static_cast<int>(TLCARef::km) == LCARefCount - 1,
              "reference-unit numbering is fixed");

enum TLCAStatus : quint8 { LCAgreen, LCAyellow, LCAred };

// Role of a material layer in the supporting structure.
enum TLCATypeStructure : quint8 { structNone, structNotBearing, structBearing };

enum TLCATypeRenovation : quint8 { renov_a, renov_b, renov_c };

enum TLCAIntWallType : quint8 { iwLeichtbau, iwMassivbau, iwGlasbau };

enum TLCAIntFloorType : quint8 { ifBetondecke, ifBrettstapeldecke, ifHolzhohlkastendecke };

enum TLCAIntFloorThickness : quint8 { ifT1, ifT2, ifT3, ifT4, ifT5, ifT6, ifT7, ifT8, ifT9, ifT10 };
static_assert(ifT10 == 9, "floor-thickness numbering is fixed");

enum TLCANoiseProtect : quint8 { npAvg, npHigh };

enum TLCAIntWallDegree : quint8 { degLow, degAvg, degHigh };

enum TLCAWorkType : quint8 { wtNew, wtRenov, wtMixed };

// The outcome of a material's calculation. lca_matNotLinked: the material is linked to no data set (a
// placeholder of an imported model, a library material without LCA data): its layer is left out of the
// computation, which is said as such and is no failure.
enum TLCAReturn : quint8 { lca_ok, lca_matNotExists, lca_noStruct, lca_undefinedError, lca_matNotLinked };
static_assert(lca_undefinedError == 3 && lca_matNotLinked == 4, "calculation-outcome numbering is fixed");

enum TLCATransportType : quint8 { LCATransportNone, LCATRansportStd, LCATransportUser };

enum TLuxIEco12Method : quint8 {
  luxIEco12MethodTab12Only,
  luxIEco12MethodCalcLambda,
  luxIEco12MethodCalcLambdaDensity,
  luxIEco12MethodTab12orCalc1,
  luxIEco12MethodTab12orCalc2
};
static_assert(luxIEco12MethodTab12orCalc2 == 4, "Luxembourg method numbering is fixed");

// Formwork counted: none, for reinforced concrete, for all concrete.
enum TLCACoffrage : quint8 { cofNone, cofReinforcedConcrete, cofAllConcrete };

enum TLCASmallBuilding : quint8 { small1000tot, small1000, small500 };

// Lifespans from the material data or from the ECCC-Bat lifespan tables.
enum TLCALifespanMode : quint8 { lcaLifespanModeOld, lcaLifespanModeEccc };

enum TLCAExcavMachine : quint8 { lcaExcavMachineAvg, lcaExcavMachineFAP, lcaExcavMachinenoFAP };

enum TLCAExcavVehicle : quint8 {
  lcaExcavVehicle75,
  lcaExcavVehicle160,
  lcaExcavVehicle320,
  lcaExcavVehicle400
};

enum TLCAShutter : quint8 {
  lcaShutterNone,
  lcaShutterAustellStorenMotor,
  lcaShutterLamellenStorenMotor,
  lcaRolladenStorenMotor
};
static_assert(lcaRolladenStorenMotor == 3, "blind numbering is fixed");

enum TLCAElectrical : quint8 { lcaElecDwelling, lcaElecOffice, lcaElecAverage };

enum TLCASanitary : quint8 {
  lcaSanitaryDwelling,
  lcaSanitaryOfficeSimple,
  lcaSanitaryOfficeComplex,
  lcaSanitaryAverageDwellingOfficeComplex
};

// Category of one technical-system input.
enum TTecCateg : quint8 {
  tecProd,
  tecBHE,
  tecDistrib,
  tecDiffusion,
  tecSanitary,
  tecElec,
  tecVMC,
  tecEvac,
  tecVPI,
  tecCanadian,
  tecSTC,
  tecPV
};
static_assert(tecPV == 11, "technical-system numbering is fixed");

// Air layer of a material: none, unventilated, weakly, moderately, strongly ventilated.
enum TAirStatus : quint8 { asNoAir, asAirVenNot, asAirVenLow, asAirVenAvg, asAirVenHigh };
static_assert(asAirVenHigh == 4, "air-layer numbering is fixed");

// How the number of replacements is counted: rounded, fractional, rounded up, none.
enum TLCANbReplType : quint8 { nrRound, nrFrac, nrRoundSup, nrNone };
static_assert(nrNone == 3, "replacement-count numbering is fixed");

// The LCA codes of one material, one per data version.
using TLCADataVersionLCACode = std::array<QString, LCADataVersionCount>;

// ---------------------------------------------------------------------------------------------------------
// Result records

// Impacts per life-cycle phase and their total.
struct TLCAPhasesOutput {
  TLCAImpacts impManufacturing, impTransport, impReplacement, impElimination, impTotal;
  friend bool operator==(const TLCAPhasesOutput&, const TLCAPhasesOutput&) = default;
};

// Result of a material, a section or an element.
struct TLCAMatOutput {
  TLCAReturn returnCode = lca_ok;
  TLCAImpacts impManufacturing, impTransport, impReplacement, impElimination, impTotal;
  friend bool operator==(const TLCAMatOutput&, const TLCAMatOutput&) = default;
};

// Impacts that a manufacturer declares for a material.
struct TLCAManufacturerImpacts {
  TLCAImpacts impManufacturing, impElimination, impTotal;
  friend bool operator==(const TLCAManufacturerImpacts&, const TLCAManufacturerImpacts&) = default;
};

// Element groups of a building result: 0 walls and every other type not listed, 1 roofs, 2 floors,
// 3 windows and doors, 4 internal walls (and internal windows and doors), 5 internal floors, 6 elements of
// unheated zones (and the quick-estimate elements of unheated zones).
constexpr int LCAElemsGroupCount = 7;
struct TLCAElemsOutput {
  std::array<TLCAImpacts, LCAElemsGroupCount> imp{};
  std::array<double, LCAElemsGroupCount> area{};  // m²
  friend bool operator==(const TLCAElemsOutput&, const TLCAElemsOutput&) = default;
};

struct TLCAEnergyOutput {
  TLCAImpacts impHeating, impDHW, impCooling, impLighting, impVentilation, impEquipment, impTotal;
  friend bool operator==(const TLCAEnergyOutput&, const TLCAEnergyOutput&) = default;
};

struct TLCAEquipmentOutput {
  TLCAImpacts impProduction, impSTC, impPV, impDistribution, impVentilation, impSanitary, impElectrical,
      impTotal;
  friend bool operator==(const TLCAEquipmentOutput&, const TLCAEquipmentOutput&) = default;
};

struct TLCAPrepWorkOutput {
  TLCAImpacts impExcavation, impShoring, impPiles, impWaterPumping, impTotal;
  friend bool operator==(const TLCAPrepWorkOutput&, const TLCAPrepWorkOutput&) = default;
};

// The two limit values of one target.
struct TLCALimit {
  double L1 = 0, L2 = 0;
  friend bool operator==(const TLCALimit&, const TLCALimit&) = default;
};

// Limits for construction (materials), operation and mobility of one indicator.
struct TLCAIndLimit {
  TLCALimit mat, expl, mob;
  friend bool operator==(const TLCAIndLimit&, const TLCAIndLimit&) = default;
};

// Statuses of one indicator for construction, operation and the whole.
struct TLCAIndStatus {
  TLCAStatus mat = LCAgreen, expl = LCAgreen, global = LCAgreen;
  friend bool operator==(const TLCAIndStatus&, const TLCAIndStatus&) = default;
};

using TLCALimits = TIndArray<TLCAIndLimit>;
using TLCAStatusRec = TIndArray<TLCAIndStatus>;

// The result of a building.
struct TLCAOutput {
  TLCAElemsOutput impElements;
  TLCAPhasesOutput impPhases;
  // The quick-estimate results for internal walls, internal floors and elements of unheated zones.
  TLCAPhasesOutput impQuickInternalWalls, impQuickInternalFloors, impQuickZnhElements;
  TLCAEnergyOutput impEnergy;
  TLCAEquipmentOutput impEquipment;
  TLCAPrepWorkOutput impPrepWork;
  TLCAImpacts impTotal;
  TLCALimits limits;
  double limitMinergie = 0;  // the Minergie limit value
  TLCAStatusRec status;
  bool hasManufData = false;  // manufacturer data entered the result
  QString lcaError;           // the calculation's error text
  friend bool operator==(const TLCAOutput&, const TLCAOutput&) = default;
};

// One material whose calculation failed: indices into the building's elements, the element's sections and
// the section's materials, and the outcome.
struct TLCALineReturn {
  int element = 0, section = 0, material = 0;
  TLCAReturn returnCode = lca_ok;  // outcome of the material's calculation
  friend bool operator==(const TLCALineReturn&, const TLCALineReturn&) = default;
};
using TLCATabLineReturn = QList<TLCALineReturn>;

// ---------------------------------------------------------------------------------------------------------
// Reference-data records

// One transport step of a material.
struct TITr {
  QUuid uqid;        // the transport data set
  TLCAImpacts imp;   // impacts of the step
  QString name;      // short text of the step
  int no = 0;        // number of the step
  int distance = 0;  // km
  double loss = 0;   // loss fraction of the step
  double mass = 0;   // kg carried
  friend bool operator==(const TITr&, const TITr&) = default;
};
using TtabItr = QList<TITr>;

// The names and descriptions of a data set in the four languages.
struct TIMatNames {
  QString name_fr, name_en, name_de, name_it;
  QString desc_fr, desc_en, desc_de, desc_it;
  friend bool operator==(const TIMatNames&, const TIMatNames&) = default;
};

// A data set's names, shared by the records that hold them: a building's calculation copies a data set's
// record into each of its materials, thousands of times per refresh, and one shared block costs one
// reference count where eight texts cost eight. Read through -> (an empty block when none is held); written
// through edit(), which first gives the record a block of its own. Compared by value.
class TIMatNamesRef {
 public:
  const TIMatNames& operator*() const { return FNames ? *FNames : none(); }
  const TIMatNames* operator->() const { return &**this; }
  TIMatNames& edit();
  void clear() { FNames.reset(); }
  friend bool operator==(const TIMatNamesRef& a, const TIMatNamesRef& b) {
    return a.FNames == b.FNames || *a == *b;
  }

 private:
  static const TIMatNames& none();
  std::shared_ptr<TIMatNames> FNames;
};

// What the reference data say of one data set, plus working values of the calculation.
struct TIMat {
  QString category;
  TIMatNamesRef names;
  double area = 0;         // m², number of elements × element area × section share
  double densityDef = 0;   // default density kg/m³
  double areaDensity = 0;  // kg/m²
  int autoLifespan = 0;    // years, the lifespan that the data give
  int lifeSpan = 0;        // years, the lifespan used
  double assLoss = 0;      // loss at assembly
  TLCARef ref = TLCARef::kg;
  bool coff = false;  // formwork counted
  bool isManufData = false;
  // Impacts per reference unit.
  TLCAImpacts me_manuf, me_elim, me_total, me_infra, me_vehicle, me_exploit;
  double nbRepl = 0;   // number of replacements
  double density = 0;  // kg/m³
  // Quantity produced with its losses, built in, eliminated over the building's life (kg, or m³ for data
  // sets per m³).
  double massStart = 0, massFinish = 0, massElim = 0;
  double trLoss = 0, totalLoss = 0;  // transport-loss factor, total-loss factor
  TtabItr tr;                        // the transport steps
  int index = 0;
  friend bool operator==(const TIMat&, const TIMat&) = default;
};

// Positions set by the element calculation; -1 means unset or none.
struct TISec {
  int index = 0, min_struct = 0, max_Struct = 0, min_bearing_struct = 0, max_bearing_struct = 0;
  friend bool operator==(const TISec&, const TISec&) = default;
};

struct TIEl {
  int index = 0;   // -1 when unset
  int min_dv = 0;  // years: set to the building's lifespan before the element is computed
  friend bool operator==(const TIEl&, const TIEl&) = default;
};

// ---------------------------------------------------------------------------------------------------------
// Input records

struct TAirInput {
  TAirStatus status = asNoAir;
  friend bool operator==(const TAirInput&, const TAirInput&) = default;
};

// One material layer as the construction hands it over.
struct TLCAMaterialInput {
  QString name;          // display name
  QUuid guid;            // the LCA data set; the null GUID when the material has no valid LCA code
  double mass = 0;       // kg, given directly for layers that are only counted in the LCA, else 0
  double thickness = 0;  // m
  double density = 0;    // kg/m³
  double lambda = 0;     // W/(m·K)
  TLCATypeStructure structure = structNone;
  int position = 0;  // index in its section, -1 when unset
  bool renovated = false, reused = false;
  int lifespan = 0;                                // years
  bool isMatDBManuf = false, isMatDBUser = false;  // from a manufacturer library, from a user library
  TLCAManufacturerImpacts impMatDB;                // manufacturer impacts read from the materials database
  QString replRef;
  TAirInput air;
  bool isHeated = false;
  QString luxInsul;  // Luxembourg insulation-material identifier
  bool isInsulation = false;
  int originalLayerID = 0;  // index of the layer in the construction section
  QString ecccbat;          // ECCC-Bat code of the layer
  friend bool operator==(const TLCAMaterialInput&, const TLCAMaterialInput&) = default;
};

struct TLCAMaterial {
  QString id;
  TLCAMaterialInput input;
  TIMat info;
  TLCAMatOutput output;
  friend bool operator==(const TLCAMaterial&, const TLCAMaterial&) = default;
};

struct TLCASectionInput {
  double areaPercent = 0;  // share of the element area, fraction 0..1
  double dec = 0;
  friend bool operator==(const TLCASectionInput&, const TLCASectionInput&) = default;
};

struct TLCASection {
  TLCASectionInput input;
  QList<TLCAMaterial> materials;
  TISec info;
  TLCAMatOutput output;
  friend bool operator==(const TLCASection&, const TLCASection&) = default;
};

struct TLCAElementInput {
  QString name, category;
  int nb = 0;  // number of identical elements
  TLCAElementType typ = LCAWall;
  double area = 0;   // m² of one element
  double slope = 0;  // degrees
  TLCAAgainst against = LCAagExt;
  TLCAPhasesOutput impactsBTK;  // the given impacts of a component
  bool catalogue = false;       // a catalogue component: its impacts are impactsBTK, whatever its type
  bool isRenoZone = false;      // the element belongs to a renovated zone
  int parentZoneCateg = 0;      // category of the element's zone, 0 for an unheated zone
  bool internal = false;
  friend bool operator==(const TLCAElementInput&, const TLCAElementInput&) = default;
};

struct TLCAElement {
  QString id;
  TLCAElementInput input;
  QList<TLCASection> sections;
  TIEl info;
  TLCAMatOutput output;
  double Uvalue = 0;  // W/(m²·K)
  friend bool operator==(const TLCAElement&, const TLCAElement&) = default;
};
using TLCAElements = QList<TLCAElement>;

// Whether the element's impacts are those it carries (impactsBTK): a catalogue component, of type LCABTK or
// of another type.
inline bool CarriesItsImpacts(const TLCAElementInput& input) {
  return input.catalogue || input.typ == LCABTK;
}

struct TLCAEnergyVectorInput {
  QUuid guid;  // energy-carrier data set
  double efficiency = 0;
  double cover = 0;  // share of the use covered by this carrier
  bool renovated = false;
  friend bool operator==(const TLCAEnergyVectorInput&, const TLCAEnergyVectorInput&) = default;
};

struct TLCAEnergyVector {
  TLCAEnergyVectorInput input;
  TIMat info;
  TLCAImpacts output;
  friend bool operator==(const TLCAEnergyVector&, const TLCAEnergyVector&) = default;
};

// One energy use.
struct TLCAEnergy {
  QList<TLCAEnergyVector> vectors;
  double consumption = 0;
  TLCAEnergyUnity unity = enMJ_y;
  TLCAImpacts output;
  friend bool operator==(const TLCAEnergy&, const TLCAEnergy&) = default;
};

struct TLCAEnergies {
  TLCAEnergy heating, dhw, cooling, lighting, ventilation, equipment;
  friend bool operator==(const TLCAEnergies&, const TLCAEnergies&) = default;
};

// One technical-system input.
struct TLCAEquipInput {
  double factor = 0;  // quantity
  bool renovated = false, reused = false;
  QUuid guid;        // data set
  int lifespan = 0;  // years
  TIMat iEq;
  bool bUserData = false;  // user impacts given
  TLCAImpacts UserData;    // the user impacts
  TTecCateg categ = tecProd;
  friend bool operator==(const TLCAEquipInput&, const TLCAEquipInput&) = default;
};
using TLCAEquipInputs = QList<TLCAEquipInput>;

// One technical-system group.
struct TLCAEquip {
  TLCAEquipInputs input;
  TtabItr tr;  // transports
  TLCAPhasesOutput output;
  friend bool operator==(const TLCAEquip&, const TLCAEquip&) = default;
};

struct TLCAEquipments {
  TLCAEquip production, stc, pv, distribution, ventilation, sanitary, electrical;
  friend bool operator==(const TLCAEquipments&, const TLCAEquipments&) = default;
};

struct TLCAPrepWorkInput {
  QString guid;  // data-set GUID text
  QString name;
  double factor = 0;  // quantity
  friend bool operator==(const TLCAPrepWorkInput&, const TLCAPrepWorkInput&) = default;
};

struct TLCAPrepWork {
  TLCAPrepWorkInput input;
  TIMat info;
  TLCAImpacts output;
  friend bool operator==(const TLCAPrepWork&, const TLCAPrepWork&) = default;
};
using TLCAPrepWorks = QList<TLCAPrepWork>;

// Descriptive texts of a building.
struct TMeta {
  QString project, author, collab, softwareName, softwareVersion;
  friend bool operator==(const TMeta&, const TMeta&) = default;
};

struct TLCABuildingInput {
  TMeta meta;
  int lifeSpan = 0;              // years, the building's lifespan
  TCatFloorArea catFloorArea{};  // [0] the unheated floor area, [1..12] the heated floor area per category
  TCatFloorAreaE catFloorAreaE{};
  double museumArea = 0;                              // m²
  double lengthExc = 0, widthExc = 0, heightExc = 0;  // m: the excavation pit
  // 0: the volumes follow from the pit and the transport takes default values; 1: the given volumes,
  // distance, density and vehicle are used.
  int excavMode = 0;
  QString excavMachine;                       // data-set GUID text of the excavating machine
  double excavdistance = 0;                   // km, transport distance of the soil
  double excavDensity = 0;                    // kg/m³
  QString excavVehicle;                       // data-set GUID text of the transport vehicle
  double excavVolume = 0, excavBackfill = 0;  // m³, the given volumes
  TLCAWorkType workType = wtNew;
  TLCAPrepWorks prepworks;  // shoring, piles and water pumping
  friend bool operator==(const TLCABuildingInput&, const TLCABuildingInput&) = default;
};

// The two volumes shown with the quick excavation results.
struct TLCABuildingInfo {
  double va = 0, vf = 0;
  friend bool operator==(const TLCABuildingInfo&, const TLCABuildingInfo&) = default;
};

struct TLCABuilding {
  TLCABuildingInput input;
  TLCABuildingInfo info;
  TLCAElements elements;
  TLCAEnergies energies;
  TLCAEquipments equipment;
  TLCAOutput output;
  friend bool operator==(const TLCABuilding&, const TLCABuilding&) = default;
};

// ---------------------------------------------------------------------------------------------------------
// Option records

// Which technical systems the quick estimate of a renovation counts as renewed.
struct TLCAQuickRenovTechnical {
  bool renovHeatProd = false, renovHeatDist = false, renovHeatDiff = false, renovVentilEvac = false,
       renovVentilStd = false, renovVentilCanadian = false, renovSanitary = false, renovElectrical = false;
  friend bool operator==(const TLCAQuickRenovTechnical&, const TLCAQuickRenovTechnical&) = default;
};

// Quick estimate of the parts not described element by element.
struct TQuickParams {
  TLCAIntWallType intWallType = iwLeichtbau;
  TLCAIntWallDegree intWallDegree = degLow;
  TLCANoiseProtect intWallNoiseProtect = npAvg;
  double intWallAvgHeight = 0;  // m
  TLCAIntFloorType intFloorType = ifBetondecke;
  TLCAIntFloorThickness intFloorThickness = ifT1;
  double floorAreaAgainstNH = 0;  // m², floor area against unheated zones
  int nhFloorNb = 0;              // number of heated floors
  double ugFloorArea = 0;         // m², underground floor area
  int ugFloorNb = 0;              // number of underground floors
  bool useBHE = false;            // borehole heat exchanger
  double pvArea = 0;              // m²
  double pvPower = 0;             // kW peak
  double stcArea = 0;             // m² of solar collectors
  TLCATypeRenovation renovationType = renov_a;
  TLCAQuickRenovTechnical renovTechnical;
  friend bool operator==(const TQuickParams&, const TQuickParams&) = default;
};

struct TLCALuxOpts {
  double avgFloorHeight = 0;  // m
  int nbFloors = 0;
  bool autoIntWall = false, autoIntFloor = false;  // internal walls and floors estimated automatically
  TLuxIntWall intWall = static_cast<TLuxIntWall>(0);
  TLuxIntFloor intFloor = static_cast<TLuxIntFloor>(0);
  TLuxIEco12Method iEco12Method = luxIEco12MethodTab12Only;
  friend bool operator==(const TLCALuxOpts&, const TLCALuxOpts&) = default;
};

// LCA options of a project.
struct TLCACalcOptions {
  TLCACalcVersion calcVersion = verMECO2011;
  TLCADataVersion dataVersion = datKBOB2011;
  TLCA2032Version ct2032version = ct2032_Old;
  TLCAThreshold threshold = limNone;
  bool useQuickCalc = false;
  TQuickParams quickParams;
  // The number of years over which impacts are computed: the building's lifespan, or a given year for the
  // evolution over the building's life.
  int year = 0;
  bool useLoss = false;  // losses counted
  TLCATransportType useTransport = LCATransportNone;
  bool useFixedLifespans = false;
  TLCANbReplType nbReplType = nrRound;
  bool useAllZones = false;  // every zone category counts, also those that the norm excludes
  bool useDataManuf = false,
       useDataUser = false;  // manufacturer and user-library data may replace reference data
  TLCALuxOpts LuxOpts;
  bool is2040OccupPrecrip = false, is2040FoodShop = false;  // SIA 2040 options
  bool doUserData = false;
  QString indStr;  // the list of indicators chosen
  TLCACoffrage coffrage = cofNone;
  TLCALifespanMode lifespanMode = lcaLifespanModeOld;
  TLCASmallBuilding smallBuilding = small1000tot;
  bool isCorrLimitRenov = false;  // the limits of renovations are corrected
  double reuseFactor = 0;         // the factor applied to reused materials
  friend bool operator==(const TLCACalcOptions&, const TLCACalcOptions&) = default;
};

// Norm, climate-station index and form factor of the pre-dimensioning tables.
struct TPredimParams {
  int norm = 0, meteo = 0;
  double factForm = 0;
  friend bool operator==(const TPredimParams&, const TPredimParams&) = default;
};

// ---------------------------------------------------------------------------------------------------------
// Data classes of the reference data (the reference-data module creates, fills and owns them)

class TLCAIndicator {
 public:
  QString id, dbcolumn, abr, classe;
  QString name_fr, name_de, name_eng, name_it;
  QString short_fr, short_de, short_eng, short_it;
  QString desc, fullname, unity;
  int digits = 0;  // number of decimals shown
};
// References to indicators owned by the reference-data module, in indicator-position order.
using TLCAIndicators = QList<TLCAIndicator*>;

// One entry of the reference-data browser.
class TLCAMatInfo {
 public:
  bool isMat = false, isOld = false;
  QString guid, kbob_id, name, categ, desc, unitRef;
  TLCAImpacts impacts;
  QString categID;
};

// ---------------------------------------------------------------------------------------------------------
// Resetters of value-only records

void ClearLCAImpacts(TLCAImpacts& impacts);                         // the four values 0
void InitLCAMatOutput(TLCAMatOutput& output);                       // lca_ok, the five vectors 0
void InitLCAElemsOutput(TLCAElemsOutput& output);                   // seven vectors and areas 0
void InitLCAPhasesOutput(TLCAPhasesOutput& output);                 // the five vectors 0
void InitLCAManufacturerImpacts(TLCAManufacturerImpacts& impacts);  // the three vectors 0
void InitLCAEnergyOutput(TLCAEnergyOutput& output);                 // the seven vectors 0
void InitLCAEquipmentOutput(TLCAEquipmentOutput& output);           // the eight vectors 0
void InitLCAPrepWorkOutput(TLCAPrepWorkOutput& output);             // the five vectors 0
void InitLCAIndStatus(TLCAIndStatus& status);                       // mat, expl, global LCAred
void InitLCAStatusRec(TLCAStatusRec& status);                       // the four indicators so
void InitLCAIndLimit(TLCAIndLimit& limit);                          // every L1, L2 0
void InitLCALimits(TLCALimits& limits);                             // the four indicators so
// Every field: impacts and limits 0, every status LCAred, no manufacturer data, no error text.
void InitLCAOutput(TLCAOutput& output);

// ---------------------------------------------------------------------------------------------------------
// Resetters of records with texts and lists. Each sets exactly the fields named; the others keep their
// values (a filler that reuses a record sets those itself).

// Every position -1.
void InitISec(TISec& info);
// index -1, min_dv 0.
void InitIEl(TIEl& info);
// Texts empty, working values 0, lifeSpan 0, ref kg, coff false, impact vectors 0, tr emptied.
// Kept: densityDef, autoLifespan, isManufData, massElim, index.
void InitIMat(TIMat& info);
// Kept: input.reused, input.isInsulation, input.originalLayerID, input.ecccbat.
void InitLCAMaterial(TLCAMaterial& material);
// input.areaPercent 0 (input.dec kept), materials emptied, info and output reset.
void InitLCASection(TLCASection& section);
// nb 1, info.index -1, sections emptied. Kept: input.isRenoZone, input.internal.
void InitLCAElement(TLCAElement& element);
// input emptied, output 0. Kept: tr.
void InitLCAEquip(TLCAEquip& equip);
void InitLCAEquipments(TLCAEquipments& equipments);
// vectors emptied, consumption 0, unity enMJ_y, output 0.
void InitLCAEnergy(TLCAEnergy& energy);
void InitLCAEnergies(TLCAEnergies& energies);
// Kept: museumArea, excavMode, excavMachine, excavdistance, excavDensity, excavVehicle, excavVolume,
// excavBackfill, workType, prepworks.
void InitLCABuilding(TLCABuilding& building);

// ---------------------------------------------------------------------------------------------------------
// Renewers, for a filler that writes a record again at every refresh: the record becomes a new one
// (default-constructed) while the lists it held lend their storage, so that a refill of thousands of
// elements allocates almost nothing. A list shared with a copy is left to that copy (the record takes a
// list of its own).

// count sections, each equal to a new TLCASection; the sections held before and their materials lists keep
// their storage.
void RenewLCASections(QList<TLCASection>& sections, qsizetype count);
// Every field as a new element's, except the sections: their number stays, each renewed as by
// RenewLCASections. The filler sets the sections itself (RenewLCASections with its count, or clear).
void RenewLCAElement(TLCAElement& element);
// Every field as a new element's, except the sections, which stay as they are for the filler to renew
// (RenewLCASectionsKeepingMaterials).
void RenewLCAElementKeepingSections(TLCAElement& element);

// A filler that writes the same element again and again can also keep its material records: a material
// record is large (a dozen texts, lists, impact vectors), and a refresh would otherwise destroy and make
// thousands of them. The sections are renewed keeping their materials lists as they are; the filler then
// takes the records of each section in order through a TLCAMaterialSlots, each made new in its place, and
// puts back the texts the record held where it writes the same text again (PutBackText,
// PutBackJoinedText), so that no text is made and no reference counted. The record after the fill equals
// a new record filled alike.

// count sections, each a new TLCASection except for its materials: the records it held stay (a list
// shared with a copy is left to the copy and the section starts with an empty list of its own).
void RenewLCASectionsKeepingMaterials(QList<TLCASection>& sections, qsizetype count);

// The texts of a material record that a refill of the same element mostly writes again unchanged: held
// back while the record is made new, for PutBackText and PutBackJoinedText.
struct TLCAHeldTexts {
  QString id, name, ecccbat;
};

// text := value; the held text is taken instead when it is the same text (the same data, or equal
// content), so that the record keeps its own text.
void PutBackText(QString& text, QString& held, const QString& value);
// The same for a text put together in place: a new text is made only when the held one differs.
void PutBackText(QString& text, QString& held, QStringView value);
// text := head followed by tail; the held text is taken instead when it is that text (compared in place,
// no text is made for the comparison).
void PutBackJoinedText(QString& text, QString& held, QStringView head, QLatin1String tail);

// The material records of one section in fill order: Next gives the next record the section held, made
// new in its place (its texts held back), or a new one at the end; Finish drops what the section held
// beyond the last record given. The record Next gave stays in its place until the next call of Next
// (Finish only drops the records after it).
class TLCAMaterialSlots {
 public:
  explicit TLCAMaterialSlots(QList<TLCAMaterial>& materials) : FMaterials(materials) {}
  TLCAMaterial& Next(TLCAHeldTexts& held);
  qsizetype Given() const { return FGiven; }
  void Finish();

 private:
  QList<TLCAMaterial>& FMaterials;
  qsizetype FGiven = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Disposers: release what the record owns (its texts, its nested records in order), then reset it.

void FreeLCAMaterial(TLCAMaterial& material);
void FreeLCASection(TLCASection& section);
void FreeLCAElement(TLCAElement& element);
void FreeLCABuilding(TLCABuilding& building);
void FreeLCAEquip(TLCAEquip& equip);  // = InitLCAEquip
void FreeLCAEquipments(TLCAEquipments& equipments);
void FreeLCAEnergy(TLCAEnergy& energy);  // = InitLCAEnergy

// ---------------------------------------------------------------------------------------------------------
// Copies (source, destination): to compute an element a second time under other options while the source
// stays untouched. The copy has its own texts and lists.

// The destination's id becomes empty; input, info (transport steps included) and output are the source's.
void CopyLCAMaterial(const TLCAMaterial& source, TLCAMaterial& destination);
// input, info and output are the source's; the materials are copied entry by entry.
void CopyLCASection(const TLCASection& source, TLCASection& destination);
// input, output, info and Uvalue are the source's; id becomes empty; the sections are copied entry by
// entry.
void CopyLCAElement(const TLCAElement& source, TLCAElement& destination);

// ---------------------------------------------------------------------------------------------------------
// Display texts and identifier tables of the enumerations. Texts are UTF-8 (QString::fromUtf8); the display
// texts are the untranslated defaults that forms and reports show or pass to the translation.

// What belongs to one data version: its reference database, short and display names, version number and
// the calculation version that goes with it.
struct TLCADataVersionInfoRec {
  TLCADataBase database;
  const char* shortName;    // "2011" … "2022 v7"
  const char* displayName;  // "KBOB 2009/1:2011" …
  double versionNumber;     // 2011 … 2022.7
  TLCACalcVersion calcVersion;
};
// Indexed by TLCADataVersion.
extern const std::array<TLCADataVersionInfoRec, LCADataVersionCount> LCADataVersionInfo;
// The version text of a data version, which names its files and folder and, within its database, the
// version entries of a material's LCA links: "2011", "2012", "2014", "2016", "2016", "2016", "2022",
// "2022v3", "2022v4", "2022v5", "2022v6", "2022v62", "2022v7"; empty for a value outside the enumeration.
QString DataVersionFolderSuffix(TLCADataVersion dv);
// Display names of the databases, indexed by TLCADataBase: "KBOB", "ÖkobauDat", "Materialdatenbank für
// LENOZ".
extern const std::array<const char*, LCADataBaseCount> LCADataBaseNames;

// Display texts of option enumerations, indexed by ordinal.
struct TLCAOptionTextsRec {
  std::array<const char*, LCACalcVersionCount> calcVersionNames;  // "Minergie ECO 2011" …
  std::array<const char*, LCACalcVersionCount> calcVersionYears;  // "2011" …
  std::array<const char*, 2> ct2032Versions;                      // TLCA2032Version: "2013", "2020"
  std::array<const char*, 3> coffrage;  // TLCACoffrage (formwork): "none", "armed", "all"
};
extern const TLCAOptionTextsRec LCAOptionTexts;

// Reference-unit texts, indexed by TLCARef: "kg", "m²", "m³", "MJ", "kWh", …
extern const std::array<const char*, LCARefCount> LCARefTexts;
QString LCARefText(TLCARef ref);

// Identifiers (GUID texts without braces) under which project files store option values, indexed by
// ordinal. The shutter identifiers are also the LCA data sets of the motorised shading.
extern const std::array<const char*, 3> LCAExcavMachineIds;                   // TLCAExcavMachine
extern const std::array<const char*, 4> LCAExcavVehicleIds;                   // TLCAExcavVehicle
extern const std::array<const char*, LCACalcVersionCount> LCACalcVersionIds;  // TLCACalcVersion
extern const std::array<const char*, LCAThresholdCount> LCAThresholdIds;      // TLCAThreshold
extern const std::array<const char*, 3> LCACoffrageIds;                       // TLCACoffrage
extern const std::array<const char*, 2> LCALifespanModeIds;                   // TLCALifespanMode
extern const std::array<const char*, 3> LCASmallBuildingIds;                  // TLCASmallBuilding
extern const std::array<const char*, 4> LCAShutterIds;                        // TLCAShutter

// The index of the identifier in a table, comparing without regard to case (white space around it
// ignored, braces not accepted); -1 when no entry matches.
int IndexOfLCAIdentifier(const char* const* table, int count, const QString& id);
template <std::size_t N>
int IndexOfLCAIdentifier(const std::array<const char*, N>& table, const QString& id) {
  return IndexOfLCAIdentifier(table.data(), int(N), id);
}
