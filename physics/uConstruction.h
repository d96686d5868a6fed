#pragma once

// The construction model: a construction (wall, roof, floor, door) is a list of sections side by side, each
// section a stack of layers listed from the interior surface (index 0) to the exterior surface. Thicknesses,
// depths and lengths are metres, depths measured from the interior surface.
//
// The records are plain values: copying a TMatSections copies every section and layer (texts share their
// storage until one copy changes them), so a calculation that works on its own copy never changes the
// caller's construction. A layer refers to its material without owning it; the material registry owns the
// materials. TConstruction is a short-lived object that owns one copy of a construction and carries the
// operations on it.

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

#include "uBaseDatatypes.h"
#include "uConstructionMaterial.h"
#include "uLCATypes.h"
#include "uMathematique.h"

class TMaterial;
class TMaterialList;
class TConstructionMaterialDB;
struct TLambdaConstruction;  // uLambdaConstruction.h
struct TUValueResult;        // uConstructionCalc.h
enum TAgainst_p : quint8;    // uConstructionCalc.h
enum TCalcNorm : quint8;     // uConstructionCalc.h
class TMaterialResolver;
struct TGlaserSection;      // uGlaser.h
struct TGlaserProblem;      // uGlaser.h
enum TGlaserRisk : quint8;  // uGlaser.h
class QColor;
class QPainter;
struct TGraphicsXPos;  // uConstructionDraw.h
// Pixel positions of a drawn cross-section (uConstructionDraw.h).
using TGraphicPositions = std::vector<TGraphicsXPos>;

// ---------------------------------------------------------------------------------------------------------
// Layer options

// Ventilation of an air layer: unventilated; slightly ventilated towards the exterior with the opening
// class 750, 1000 or 1250 (mm2 per m); strongly ventilated towards the exterior.
enum TMatLayerAirOption : quint8 {
  airStatic,
  airLow750VentilExt,
  airLow1000VentilExt,
  airLow1250VentilExt,
  airStrongVentilExt
};
constexpr int MatLayerAirOptionCount = 5;

// Heating integrated in the layer; layer kept (not renewed) in a renovation; part of the bearing structure;
// part of the non-bearing structure; not counted in the U-value (its LCA mass is massLCA); reused material.
enum TMatLayerOtherOption : quint8 {
  layOptIntegratedHeating,
  layOptNotRenewed,
  layOptSupStruct,
  layOptSupStructNonBearing,
  layOptNotInUValue,
  layOptReused
};
constexpr int MatLayerOtherOptionCount = 6;
using TMatLayerOtherOptions = TEnumSet<TMatLayerOtherOption, quint8>;

// Air-void correction level (EN ISO 6946 levels 0, 1, 2).
enum TMatLayerAirVoidsLevel : quint8 { airVo_none, airVo_noCirculation, airVo_Circulation };
constexpr int MatLayerAirVoidsLevelCount = 3;

// Mechanical fasteners: correction computed from the fastener's data; given point thermal transmittance and
// number per m2; given linear thermal transmittance and length per m2.
enum TMechFastType : quint8 { mfCalc, mfChi, mfPSI };
constexpr int MechFastTypeCount = 3;

// Mechanical fasteners crossing a layer.
struct TMatLayerMechFastener {
  QString MeFaProduct;               // product name
  TMechFastType MeFaType = mfCalc;   // which of the values below apply
  long double MeFaChi = 0;           // point thermal transmittance of one fastener, W/K (mfChi)
  long double MeFaPsi = 0;           // linear thermal transmittance, W/(m K) (mfPSI)
  long double meFaPsiLength = 0;     // length of the linear bridge per m2 of construction, m/m2 (mfPSI)
  long double MeFaLambda = 0;        // conductivity of the fastener, W/(m K) (mfCalc)
  long double MeFaNumPerM2 = 0;      // number per m2 (mfCalc, mfChi)
  long double MeFaArea = 0;          // cross-section of one fastener, m2 (mfCalc)
  long double MeFad1 = 0;            // length that penetrates the layer, m (mfCalc)
  bool MeFaTotalypenetrate = false;  // passes through the whole layer (mfCalc)

  friend bool operator==(const TMatLayerMechFastener&, const TMatLayerMechFastener&) = default;
};

// Inverted-roof correction of an insulation layer above the waterproofing.
struct TMatLayerInvertedRoof {
  bool IvRfIsCorrection = false;      // apply the correction
  long double IvRfAvgRain = 0;        // average rainfall in the heating season, mm per day
  bool IvRfCalcfx = false;            // use the two factors below (else the fixed product f x = 0.04)
  long double IvRfDrainage = 0;       // drainage factor f
  long double IvRfThermalLosses = 0;  // factor x of the increased heat loss

  friend bool operator==(const TMatLayerInvertedRoof&, const TMatLayerInvertedRoof&) = default;
};

// LCA data of the mechanical fixings of a layer.
struct TMatLayerMechFixLCA {
  bool meFixIsLCA = false;  // the fixings are counted in the LCA
  int meFixDataType = 0;    // 0: an LCA data set named by meFixKBOB; 1: the impacts per kg below
  QString meFixKBOB;        // GUID text of the LCA data set (type 0)
  long double meFixImpNRE = 0, meFixImpGWP = 0, meFixImpCED = 0, meFixImpUBP = 0;  // per kg (type 1)
  bool meFixIsMass = false;                                                        // meFixMass is given
  long double meFixMass = 0;                                                       // mass of one fixing, kg
  long double meFixL2 = 0;       // length of the fixing beyond the layer, m
  bool meFixIsDensity = false;   // meFixDensity is given (else the density of the LCA data set)
  long double meFixDensity = 0;  // density of the fixing material, kg/m3

  friend bool operator==(const TMatLayerMechFixLCA&, const TMatLayerMechFixLCA&) = default;
};

// ---------------------------------------------------------------------------------------------------------
// Layers, sections, constructions

struct TMatLayer {
  const TMaterial* material = nullptr;  // not owned; never null in a parsed layer
  // Thickness in m (the construction-string reader puts the material's fixed thickness here when it has one).
  long double Thickness = 0;
  int Lifespan = 0;  // years given by the user; 0 = the LCA engine's default
  QString eBKPh;     // building-element cost code of the layer; empty = derived by the lifespan tables
  TMatLayerAirOption AirOption = airStatic;
  TMatLayerOtherOptions OtherOptions;
  TMatLayerAirVoidsLevel AirVoidsLevel = airVo_none;
  TMatLayerMechFastener MechFastener;
  TMatLayerInvertedRoof InvertedRoof;
  // Index of the layer among the effective layers of its section in the U-value calculation (-1 when it
  // does not count); 0 after parsing.
  int LRef = 0;
  long double FileThickness = 0;  // thickness as written in the construction string
  long double massLCA = 0;        // LCA mass in kg per m2 of element, for a layer not counted in the U-value
  TMatLayerMechFixLCA MechFixLCA;
};
using TMatLayers = std::vector<TMatLayer>;

struct TMatSection {
  TMatLayers layers;  // interior first
  // Share of the section in the construction's area on any positive scale (users divide by the sum).
  long double relativeProportion = 1;
  // Area shown for the first section; another section shows this times its relativeProportion. A value not
  // greater than 0 counts as 1.
  long double FirstSectionDisplayArea = 1;
  long double offset = 0;  // depth at which the first layer starts, from the interior reference face
  QString caption;
  int ref = 0;
  long double Rse = 0, Rsi = 0;  // surface resistances in m2 K/W, 0 when not set
};
using TMatSections = std::vector<TMatSection>;

// ---------------------------------------------------------------------------------------------------------
// Keywords and compact codes of the layer options. Keywords compare without regard to case; an unknown
// keyword gives the first value (no option for the other options). Numbers are written by FloatToStrDot and
// read by TryStrToFloatDot.

// "", "SLE750", "SLE1000", "SLE1250", "SVE"
QString AirOptionToStr(TMatLayerAirOption option);
TMatLayerAirOption StrToAirOption(const QString& keyword);
// Construction-string keywords "IH", "NR", "SP", "SN", "NU", "RU".
QString OtherOptionToStr(TMatLayerOtherOption option);
TMatLayerOtherOptions StrToOtherOption(const QString& keyword);
// The keywords of the options in enumeration order joined by the separator.
QString OtherOptionsToStr(TMatLayerOtherOptions options, const QString& separator);
// XML element names "integratedHeating", "notRenewed", "structureNotReplaced", "structureReplaced",
// "notForThermal", "reUsed".
QString OtherOptionToXMLName(TMatLayerOtherOption option);
TMatLayerOtherOptions XMLNameToOtherOption(const QString& name);
// "", "L1", "L2"
QString AirVoidsLevelToStr(TMatLayerAirVoidsLevel level);
TMatLayerAirVoidsLevel StrToAirVoidsLevel(const QString& keyword);
// XML names "calc", "chi", "psi".
QString MechFastTypeToXMLName(TMechFastType type);
TMechFastType XMLNameToMechFastType(const QString& name);

void InitMechFastener(TMatLayerMechFastener& fastener);
// mfChi "c<chi>n<number>^<product>", mfPSI "p<psi>l<length>^<product>", mfCalc
// "l<lambda>n<number>A<area>d<depth>p<1|0>" (empty when none of the four values is positive).
QString MechFastenerToStr(const TMatLayerMechFastener& fastener);
// Reads a fastener code; what does not parse keeps its reset value and parsing stops there.
TMatLayerMechFastener StrToMechFastener(const QString& code);
// "0" when not counted, else "1t<type>" + "<GUID>" (type 0) or "<nre=..,gwp=..,ced=..,ubp=..>" (type 1)
// + "s<1|0>m<mass>l<L2>e<1|0>d<density>".
QString MechFixLCAToStr(const TMatLayerMechFixLCA& fix);
// The program's text for a material linked to no LCA data set of the active LCA database (translated).
QString LCANotLinkedText(const QString& materialName);
TMatLayerMechFixLCA StrToMechFixLCA(const QString& code);
// "<1|0>r<rain>f<1|0>d<drainage>t<losses>"; never empty.
QString InvertedRoofToStr(const TMatLayerInvertedRoof& roof);
TMatLayerInvertedRoof StrToInvertedRoof(const QString& code);

// ---------------------------------------------------------------------------------------------------------
// Record routines

// Material null, thickness, lifespan and LCA mass 0, no options, fastener reset, inverted roof and fixings
// cleared, LRef 0; eBKPh and FileThickness keep their values.
void ClearMatLayer(TMatLayer& layer);
// Layers removed; caption empty, proportion and display area 1, offset, ref, Rse and Rsi 0.
void ClearMatSection(TMatSection& section);
void ClearMatSections(TMatSections& sections);
// The destination becomes an independent copy of the source.
void CopyMatSections(const TMatSections& source, TMatSections& destination);
// Same material object, thickness, options, fastener values of its type, inverted roof, lifespan, cost
// code, LCA mass and fixings (reals exactly, texts with case). LRef and FileThickness are not compared.
bool SameMatLayer(const TMatLayer& a, const TMatLayer& b);
bool SameMatSections(const TMatSections& a, const TMatSections& b);

// ---------------------------------------------------------------------------------------------------------
// Warnings of the U-value calculation about the data of a construction (uLambdaConstruction.h).

enum TNormalizeMatWarning : quint8 {
  wnmatPropotionNegOrNul,           // the section's proportion is not positive
  wnmatEmptySec,                    // no layer of the section is left
  wnmatThickNegOrNul,               // a layer without positive thickness
  wnmatSectionOutOfRange,           // kept for stored sets; never set by the calculation
  wnmatBorderInAir,                 // air layers on a border were dropped
  wnmatLayerWithIntegratedHeating,  // the section was cut at a heating layer (internal)
  wnmatNoSections,                  // no usable section
  wnmatLayerWithNullLambda,         // a material without positive conductivity
  wnmatLayerWithNullMu,      // a material whose smallest or largest vapour resistance factor is not positive
  wnmatEmissivityOutOfRange  // an air layer or a layer facing one whose material's emissivity is not in 0..1
};
using TNormalizeMatWarnings = TEnumSet<TNormalizeMatWarning, quint16>;

// ---------------------------------------------------------------------------------------------------------

// One construction for the time of one operation: owns a copy of the sections given to it.
class TConstruction {
 public:
  TConstruction(TMaterialList* aMaterialList, const TMatSections& aMatSections);
  // The sections of a construction string parsed against the registry; none when it does not parse.
  TConstruction(TMaterialList* aMaterialList, const QString& aConstructionAsString);
  // The same with the construction string of a stored construction; none for null.
  TConstruction(TMaterialList* aMaterialList, const TConstructionMaterialDB* MatDB);
  virtual ~TConstruction();
  TConstruction(const TConstruction&) = delete;
  TConstruction& operator=(const TConstruction&) = delete;

  const TMatSections& MatSections() const { return FMatSections; }
  TMaterialList* MaterialList() const { return FMaterialList; }

  // Leaves an empty construction.
  void clear();
  // Reverses the layers of one section, or of every section for -1; another index changes nothing.
  void InvertLayersOrder(int aSectionID);
  // opts: union of the other options of all layers; air: some air layer is ventilated; airVoid: some layer
  // has an air-void level; fix: some layer has a fastener code.
  void GetOptions(bool& air, bool& airVoid, bool& fix, TMatLayerOtherOptions& opts) const;
  // Number of layers over all sections that are kept (not renewed) in a renovation.
  int GetNbNonRenovatedLayers() const;
  // The layer takes the thickness thick (m); when one of lambda (W/(m K)), density (kg/m3) and mu is above
  // 0, its material is replaced by a new material of the user's library made from the registry's material
  // with these values. Indexes out of range change nothing.
  void ReplaceMaterial(int idSec, int idLay, long double thick, long double lambda, long double density,
                       long double mu);

  // ---- Building physics (uConstructionCalc.cpp). Surface resistances in m2 K/W; the user's resistances
  // count only with isUserResistances, which also keeps the layers before a heating layer and the exterior
  // resistance behind a ventilated air layer.

  // The U-value calculation on the construction's own sections (it writes their Rsi, Rse and ref and the
  // layers' LRef). The warnings say what was wrong with the data; LambdaConstruction.UValid says whether
  // LambdaConstruction.U is a result.
  TNormalizeMatWarnings GetLambdaConstruction(TOrmaAgainst aOwnerEnvAg, TParentEnveloppeType anEnvType,
                                              bool isDoor, TOrmaNorm aNormForUCalc, bool isUserResistances,
                                              long double userRsi, long double userRse,
                                              TLambdaConstruction& LambdaConstruction);
  // The U-value in W/(m2 K) rounded half away from zero to 4 decimals. A failed calculation (bad data or an
  // exception) comes back with valid false and U 0.
  TUValueResult CalcUValue(TOrmaAgainst ExternalType, TParentEnveloppeType anEnvType, bool IsDoor,
                           TOrmaNorm aNormForUCalc, bool isUserResistances, long double userRsi,
                           long double userRse);
  // As CalcUValue, rounded to 3 decimals; aTotalThickness (m, unrounded) is 0 when the calculation raised.
  TUValueResult CalcUValueAndThickness(TOrmaAgainst ExternalType, TParentEnveloppeType anEnvType, bool IsDoor,
                                       TOrmaNorm aNormForUCalc, bool isUserResistances, long double userRsi,
                                       long double userRse, long double& aTotalThickness);
  // CalcUValue for a fine situation and a calculation norm (converted by their tables; no envelope type
  // computes a wall against the exterior air), with the effective heat capacities within the two depths
  // (kJ/(m2 K); 0 for a depth that is not positive or when a material has no heat capacity).
  TUValueResult CalcUValueAndCM(TAgainst_p ExternalType, TParentEnveloppeType anEnvType, bool isDoor,
                                TCalcNorm aNorm, bool isUserResistances, long double userRsi,
                                long double userRse, long double aMaxCM1Thick, long double aMaxCM2Thick,
                                long double& cm1, long double& cm2);
  // First section: the summed thickness (m) of its insulation layers; res their thermal resistance (m2 K/W).
  // 0 and 0 without section.
  long double CalcInsulationThick(long double& res) const;
  // The sum of the sections' proportions, whatever their sign.
  long double TotalProportion() const;
  // The first air layer met (sections and layers in order) is strongly ventilated.
  bool CheckIfVentilated() const;
  // One section that is one layer, or a layer between thin mineral layers (two layers: the thinner one
  // thin and mineral).
  bool IsMonolithic() const;
  // The effective areal heat capacity within maxThick from the interior surface, kJ/(m2 K), weighted by
  // the sections' proportions; 0 with InvalidMat set to the first material met without heat capacity.
  long double calcCM(long double maxThick, const TMaterial*& InvalidMat) const;

  // Text forms (uConstructionString).
  // Identifier of the construction, from its construction string (ConstructionHashGUID).
  QString GetHashGUID() const;
  // A new document whose element "construction" (attribute "id", empty "name", "sections") holds the
  // construction.
  std::unique_ptr<pugi::xml_document> SaveToXML() const;
  // The text of that "construction" element, indented by two blanks, without XML declaration.
  QString SaveToXMLStr() const;
  // Replaces the sections by those of a "construction" element, the first section getting proportion 1
  // and the others their share relative to it (none when a later section has no "areaPercent"); a layer
  // whose material the registry does not know is kept without a material. False, leaving no sections, for
  // no element, a first section whose share is missing or not above 0, or a share that is not a number
  // or below 0.
  bool LoadFromXML(pugi::xml_node it, const TMaterialResolver* materialList);

  // ---- Dynamic thermal characteristics for the daily period (uConstructionDynamic.cpp)

  // The heat-transfer matrix of every section (in order, whatever its proportion) from its exterior to its
  // interior layer, layers not counted in the U-value left out, with the surface resistances of the U-value
  // when asked for. A section without any counting layer gets the zero matrix (no transmittance). Empty
  // when the calculation fails.
  TCplxNumberArrays CalcUDynValue(TOrmaAgainst ExternalType, TParentEnveloppeType anEnvType, bool isDoor,
                                  TOrmaNorm aNormForUCalc, bool WithRsi, bool WithRse, bool isUserResistances,
                                  long double userRsi, long double userRse);
  // The U-value of the options into lc, completed by its dynamic values: the periodic thermal transmittance
  // (UDynAvg, W/(m2 K)) of the mean of the sections' transmittances weighted by their shares, the time shift
  // by which the heat flow follows the exterior temperature (dUDynAvg in [0, 24) h; dUDynAvg24 the same in
  // (0, 24] h) and the mean internal and external areal heat capacities (k1Avg, k2Avg, kJ/(m2 K)). normused
  // names the norm of the surface resistances. False, with every dynamic value 0, when the construction has
  // no usable section, no valid U-value, or a section (of positive share) without transmittance (no
  // counting layer, a material without penetration depth).
  bool GetDynamicValues(TLambdaConstruction& lc, const TOrmaCalcOptions& calcOpts, QString& normused);
  // The sum over all sections and layers of thickness x specific heat x density, Wh/(m2 K), not weighted.
  double ThermCapa() const;
  // The interior half of the construction (of its inverted layers with aInvert) up to the middle of each
  // section, behind its first strongly ventilated air layer removed; owned by the caller. Null without
  // section. The middle is half the section's remaining thickness, reached by a depth that starts at the
  // section's offset: a section offset at or beyond it keeps no layer.
  std::unique_ptr<TConstruction> CreateHalfIntConstruction(bool aInvert) const;
  // U-value, periodic transmittance and surface resistances of the options, the areal heat capacities of
  // the interior (ki), exterior (ke) side and of the middle plane (km), kJ/(m2 K); sides swapped with
  // bInvert. False when any of them fails; what did compute is still given (the surface resistances
  // always, the U-value when it is valid, ki and ke when the dynamic values are, km when those of the half
  // construction are), the rest is 0.
  bool GetUandK(bool bInvert, const TOrmaCalcOptions& opts, double& Uval, double& UdynAvg, double& ki,
                double& km, double& ke, double& Rsi, double& Rse);

  // ---- Life-cycle assessment (uConstructionLCA.cpp). The LCA reference data, the lifespan tables, the
  // lifespan mode and the translator are those of the program's modules when registered.

  // One LCA section per construction section (share of the element area) and one LCA material per layer with
  // a material, plus one for the mechanical fixings a user entered for the LCA. Problems are appended to
  // LCAError as lines (an air layer without a data set is none); only a construction without positive
  // proportions or without layers stops the filling.
  void FillLCA(TLCAElement& LCAelement, const TOrmaCalcOptions& aOpts, TLCACalcVersion aLCACalcVersion,
               QString& LCAError);
  // Whether FillLCA writes into the construction: in the ECCC lifespan mode it first gives the layers
  // without code the codes derived for the element's options (FillECCCbat), so that a construction filled
  // for one element would carry that element's codes to the next. Otherwise FillLCA leaves the construction
  // as it is, and one construction may fill the records of every element built with it.
  static bool FillLCAWritesLayerCodes();
  // A new element of 1 m2 filled from the options; computed with the study period and work type given
  // (studyPeriod 0: only filled). ErrMsg receives the error lines.
  TLCAElement FillAndCalcLCA(const TOrmaCalcOptions& opts, TLCANorm calcNorm, const TLCACalcOptions& calcOpts,
                             int studyPeriod, TLCAWorkType workType, QString& ErrMsg);
  // The impacts per phase of 1 m2 of the construction, computed as FillAndCalcLCA does (zeros when it is
  // only filled).
  TLCAPhasesOutput CalcLCA(const TOrmaCalcOptions& opts, TLCANorm calcNorm, const TLCACalcOptions& calcOpts,
                           int studyPeriod, TLCAWorkType workType, QString& ErrMsg);
  // Every layer of positive thickness, in a section of positive proportion, that is renewed has a material
  // with LCA data for the data version; an air layer needs none (air has no material impacts).
  bool isLCAOk(TLCADataVersion dataVersion) const;
  // Appends the library record of each layer's material, each record once, in the order first met.
  void FillUsedMaterialsDB(TUsedMaterialsDB& list) const;
  // The default lifespan in years of one layer: by its ECCC-Bat code (a bearing layer keeps the project's
  // building lifespan), or by the position rules of the LCA engine for an element of the type, situation
  // and slope of opts, with the project's options and the calculation version ver. 0 for indexes out of
  // range or a layer without material.
  int GetLayerLifespan(int isec, int ilay, TLCACalcVersion ver, TLCALifespanMode mode,
                       const TOrmaCalcOptions& opts);
  // Writes the default lifespans into the layers without lifespan (every layer with bAllLayers).
  void FillLifespans(TLCACalcVersion ver, TLCALifespanMode mode, const TOrmaCalcOptions& opts,
                     bool bAllLayers);
  // Writes the codes the lifespan tables derive into the layers without code (and without lifespan unless
  // bAllLayers).
  void FillECCCbat(const TOrmaCalcOptions& opts, bool bAllLayers);
  // The standard lifespan in years of one layer by its code (its own or the derived one); a bearing layer
  // takes fixedBearingLifespan when it is above 0. 0 for indexes out of range or an unknown code.
  int GetLayerLifespanECCC(int isec, int ilay, const TOrmaCalcOptions& opts, int fixedBearingLifespan) const;

  // ---- Condensation and temperature factors (uGlaser.cpp)

  // The monthly Glaser check of section sectionId with the climate and surface resistances of the options;
  // problems lists its condensation zones that reach the problem quantity. An index out of range gives an
  // unchecked, empty section.
  TGlaserSection CalcGlaserSection(const TOrmaCalcOptions& OrmaCalcOpts, int sectionId,
                                   std::vector<TGlaserProblem>& problems);
  // The options with which the program checks section sectionId for condensation: those given, with the
  // surface resistances of GlaserCheckResistances as the user's (under SIA, behind a strongly ventilated
  // first air layer, the exterior one is GlaserVentilatedRse, also when the user set the resistances).
  TOrmaCalcOptions GlaserCheckOptions(const TOrmaCalcOptions& OrmaCalcOpts, int sectionId) const;
  // The most serious risk of the sections, each checked with GlaserCheckOptions, with all their problems.
  // allChecked (when given) tells whether every section was checked: false without section or when a
  // section's data do not allow the check, so that glarisk_never is not mistaken for a result.
  TGlaserRisk CalcGlaser(const TOrmaCalcOptions& OrmaCalcOpts, std::vector<TGlaserProblem>& problems,
                         bool* allChecked = nullptr);
  // The minimum temperature factor of the interior surface for month aMonth (1..12: against mould, surface
  // humidity 80 %; 0: against surface condensation at the design condition). FRsiNone for a month beyond
  // 0..12 or interior and exterior temperatures that are equal.
  static long double calcFRsiMinN(const TOrmaCalcOptions& opts, int aMonth);
  // The larger of the factor against condensation and the largest against mould over October..April.
  static long double calcFRsiMin(const TOrmaCalcOptions& opts, long double& frsiMinConde,
                                 long double& frsiminMoist);
  // The temperature factor the interior surface of a construction of U (W/(m2 K), including the correction
  // dUCor) reaches with the surface resistances of the temperature factor. None when U is not positive, U
  // equals dUCor, or the resistance left for the construction is not positive. isDoor is not read: the
  // options' door flag decides.
  static std::optional<long double> calcFRsi(const TOrmaCalcOptions& opts, bool isDoor, long double U,
                                             long double dUCor);

  // ---- Drawing (uConstructionDraw.cpp). The painter is left as it was found.

  // Paints the w x h drawing (and one pixel around it) in the colour.
  static void ClearCanvas(QPainter& canvas, int w, int h, const QColor& color);
  // The cross-section on white, interior at the left; returns the pixel positions of the sections and
  // their cells (empty with noGraphicPositions).
  TGraphicPositions DrawTo(QPainter& canvas, int w, int h, bool noGraphicPositions) const;
  // DrawTo turned for the envelope element: a roof with its interior at the bottom, a floor with its
  // interior at the top, others as DrawTo. The positions are those of the unturned drawing (h x w).
  TGraphicPositions Draw2(QPainter& canvas, int w, int h, TParentEnveloppeType envType,
                          bool noGraphicPositions) const;
  // The Glaser diagram of month m (1..12) of a checked section; the section's layers get their drawing
  // widths and scales. White only for a section without layers or a month out of range.
  static void DrawGlaserTo(TGlaserSection& glsect, int m, QPainter& canvas, int w, int h, int minPix,
                           TGlaserDrawOption drawOption, int fontSize, bool dottedLines);

 protected:
  TMaterialList* FMaterialList = nullptr;  // not owned
  TMatSections FMatSections;
};
