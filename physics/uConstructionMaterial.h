#pragma once

// The material of a construction layer as the building-physics and LCA code sees it: one layer of one
// library material record, for one country, with its physical values, drawing colour and hatch, LCA codes
// per data version and emission values. The material registry creates the materials, keeps them under
// their identifier and frees them; construction layers refer to them without owning them. A material does
// not change after creation except through the registry when the user edits it.

#include <QList>
#include <QString>
#include <QStringList>

#include "uLCATypes.h"
#include "uMatDBInfo.h"
#include "uMaterialsDB.h"

class TMaterialList;
class TBasicMaterialDB;
class TSimpleMaterialDB;
class TOMatdb_layer;
class TOMatdb_lcia;
class TTranslater;
class TBasicMaterialDB;

// Conductivity below which a material that is not air counts as insulation, W/(m K).
constexpr long double InsulationConductivityLimit = 0.095L;
// An emission value that was not given.
constexpr long double EmissionNotGiven = -1000.0L;

// The values a material is made of, as the registry takes them from a library record.
struct TMaterialValues {
  // Identifier of the library layer; the material's identifier is built from it. Empty for a material
  // without a library layer, which takes forceId.
  QString layerId;
  QString countrySpecifier;
  QStringList displayNames;  // "language code=name" lines
  TMaterialsDBGroupKind groupKind = mdbGrpOthers;
  TMaterialsDBKindUsages kindUsages;  // the element kinds the material is meant for
  int color = 0;                      // drawing colour (0x00BBGGRR)
  int brushStyle = 0;                 // hatch of the drawing brush
  TDateTime date = 0;                 // date of the material data (day number)
  TLCADataVersionLCACode lcaCodes;
  QString luxInsulation;
  QString ecoProduct;
  long double formaldehide = EmissionNotGiven;
  long double tvoc = EmissionNotGiven;
  bool locked = false;
  long double fixedThickness = 0;  // m; 0 = the layer's own thickness applies
  long double conductivity = 0;    // W/(m K)
  long double emissivity = 0;      // 0..1
  long double muMin = 0, muMax = 0;
  long double density = 0;    // kg/m3
  long double thermCapa = 0;  // specific heat capacity, Wh/(kg K)
  QString gbId;               // identifier used by building-model imports
  QString forceId;            // identifier of a material without library layer
};

// Library material records in the order first met, each once.
using TUsedMaterialsDB = QList<const TBasicMaterialDB*>;

class TMaterial {
 public:
  // aList: the registry (not owned; may be null). aMatDB, aMatLayer: the library record and layer the
  // material comes from (not owned; may be null). translator: the registry's translator, whose languages
  // order the display names; with no registry or translator the display list stays empty.
  TMaterial(TMaterialList* aList, const TSimpleMaterialDB* aMatDB, const TOMatdb_layer* aMatLayer,
            const TMaterialValues& values, const TTranslater* translator);
  virtual ~TMaterial() = default;
  TMaterial(const TMaterial&) = delete;
  TMaterial& operator=(const TMaterial&) = delete;

  const TSimpleMaterialDB* ParentMaterial() const { return FParentMaterial; }
  const TOMatdb_layer* ParentMatLayer() const { return FParentMatLayer; }
  TMaterialList* Parent() const { return FParent; }
  QString Parentcountry() const { return FParentcountry; }
  QString CountryCode() const { return FParentcountry; }
  // The layer identifier followed by "." and the upper-case country specifier when there is one.
  QString id() const { return FId; }
  QString gbId() const { return FgbId; }
  bool IsAir() const { return FIsAir; }
  TMaterialsDBGroupKind GroupKind() const { return FGroupKind; }
  // The element kinds (wall, roof, floor, door) the material is meant for.
  TMaterialsDBKindUsages kindUsages() const { return FkindUsages; }
  int Color() const { return FColor; }
  int BrushStyle() const { return FBrushStyle; }
  TDateTime Date() const { return FDate; }
  // Year of the material date.
  int yeardate() const;
  const QStringList& DisplayList() const { return FDisplayList; }
  bool Locked() const { return FLocked; }
  long double Density() const { return FDensity; }
  long double Conductivity() const { return FConductivity; }
  long double Therm_capa() const { return FTherm_capa; }
  long double Mu_Min() const { return FMu_Min; }
  long double Mu_Max() const { return FMu_Max; }
  long double Mu_Mean() const { return (FMu_Min + FMu_Max) / 2; }
  long double Emissivity() const { return FEmissivity; }
  long double FixedThickness() const { return FFixedThickness; }
  const TLCADataVersionLCACode& LCACodes() const { return FLCACodes; }
  QString LuxInsulation() const { return FLuxInsulation; }
  QString EcoProduct() const { return FEcoProduct; }
  long double Formaldehide() const { return FFormaldehide; }
  long double TVOC() const { return FTVOC; }

  // Display name of language aLang (0 French, 1 German, 2 English, 3 Italian); empty beyond the list.
  QString GetTranslatedName(int aLang) const;
  // Display name in the active language of the program's translator (French without one).
  QString TranslatedName() const;
  // The name a user reads for the material: TranslatedName, or for a material made without the program's
  // translator (it holds no names of its own) its library record's name in the active language.
  QString DisplayName() const;
  // The LCA data-set identifier for the data version, falling back to older versions of its database;
  // empty when there is none.
  QString LCACode(TLCADataVersion dataVersion) const;
  bool IsLCAOk(TLCADataVersion dataVersion) const { return !LCACode(dataVersion).isEmpty(); }
  // Conductivity below 0.095 W/(m K) (or not a number), and not air.
  bool IsInsulation() const;
  bool IsWood() const { return FGroupKind == mdbGrpWood_Timberproducts; }
  // Both emission values given.
  bool IsHealthyOk() const { return FFormaldehide != EmissionNotGiven && FTVOC != EmissionNotGiven; }
  // Heat capacity per m2 over the thickness limited to the remaining depth, kJ/(m2 K):
  // density x specific heat x 3600 x min(depth, thickness) / 1000.
  long double AreaHeatCapacity(long double depth, long double thickness) const;
  // The company of the library record the material comes from; empty without one.
  QString displayReference() const;
  // Appends the library record the material comes from to the list unless it is listed already.
  void AddParentMaterialDB(QList<const TBasicMaterialDB*>& str) const;

 protected:
  friend class TMaterialList;  // the registry updates a material the user edits

  const TSimpleMaterialDB* FParentMaterial = nullptr;
  const TOMatdb_layer* FParentMatLayer = nullptr;
  QString FParentcountry;
  bool FIsAir = false;
  TMaterialsDBGroupKind FGroupKind = mdbGrpOthers;
  TMaterialsDBKindUsages FkindUsages;
  QString FId;
  QString FgbId;
  TMaterialList* FParent = nullptr;
  int FColor = 0;
  int FBrushStyle = 0;
  TDateTime FDate = 0;
  QStringList FDisplayList;
  bool FLocked = false;
  long double FDensity = 0;
  long double FConductivity = 0;
  long double FTherm_capa = 0;
  long double FMu_Min = 0, FMu_Max = 0;
  long double FEmissivity = 0;
  long double FFixedThickness = 0;
  TLCADataVersionLCACode FLCACodes;
  QString FLuxInsulation;
  QString FEcoProduct;
  long double FFormaldehide = EmissionNotGiven;
  long double FTVOC = EmissionNotGiven;
};

// The identifier of a material made from a library layer for a country: the layer identifier, followed by
// "." and the upper-case country specifier when that is not empty.
QString MaterialIdOfLayer(const QString& layerId, const QString& countrySpecifier);

// The manufacturer's figures of an impact entry at the positions 1..4 of the program's LCA reference data
// (by the indicators' abbreviations). The manufacturer's energy figures (NRE, CED) are given in MJ; the
// calculation versions that report kWh get them divided by 3.6. All zero without reference data.
TLCAImpacts ManufacturerImpacts(const TOMatdb_lcia& lcia, TLCACalcVersion calcVersion);
