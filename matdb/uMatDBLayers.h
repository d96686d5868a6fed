#pragma once

// Layers (TOMatdb_layer: one thickness of a layered material) and variations (TOMatdb_variation: one
// variant of a component). Both are named by an identifier (a GUID text) that constructions and projects
// refer to, keep former identifiers as aliases, and hold per-country property groups (uMatDBGroups.h) and
// LCA links (uMatDBLCA.h), each group an array saved directly inside the element, in a fixed order.
//
// Entry points for the material kinds and the registry:
//   - create with the material as owner; LoadFromXML / SaveToXML / BinaryRead / BinaryWrite;
//   - per country: IndexOfThermal, GetThermalInfo(country) (the entry to use), addThermal(country, …) and
//     the same for the other groups;
//   - LCA: GetLCACodes (one code per data version), AddLCA / AddLCIA, GetLCIAInfo, GetLCAInfo(db);
//   - GetValueOf(country, language, "thermal.lambda_value", …) for values by path.
//
// Loading a layer converts older files: an impact entry's KBOB code becomes a KBOB LCA entry (versions
// 2011 and 2014), impact values kept on LCA entries move to the impact entry, and air flow resistivities
// noted by older thermal entries move to the acoustic group.

#include <QFlags>

#include "uMatDBGroups.h"
#include "uMatDBLCA.h"

// What a comparison of layers includes.
enum TCheckOption { chkOptID = 0x1, chkOptAllProps = 0x2, chkOptLCA = 0x4 };
Q_DECLARE_FLAGS(TCheckOptions, TCheckOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCheckOptions)

// What layers and variations share: identifier, aliases, order, and the groups both hold.
class TOMatdb_layerBase : public TOMatDBSubInfo {
  MATDB_CLASS(TOMatdb_layerBase)
 public:
  using TOMatDBSubInfo::TOMatDBSubInfo;
  QString id;
  QString aliases;  // former identifiers, upper case, separated by commas without blanks
  qint32 displayorder = 0;
  // The reference that routes tabular rows to this layer or variation during an import; empty otherwise.
  QString FRefHelperWhenLoading;

  TArrayOfOMatDB geometry, thermal, acoustic, other, lcia, lca;

  // One group: its path name, the class of its entries and its array.
  struct TGroup {
    const char* name;
    const TOMatDBClass* itemClass;
    TArrayOfOMatDB TOMatdb_layerBase::*items;
  };
  // The groups in their fixed order (of saving, of the value stream and of the normalised text).
  virtual std::vector<TGroup> Groups() const = 0;

  // Identifier, aliases and loading reference emptied, every group freed (displayorder kept).
  void clear() override;
  void LoadFromXML(pugi::xml_node item, int XMLVersion) override;
  pugi::xml_node SaveToXML(pugi::xml_node ParentItem) const override;
  void BinaryRead(TMatDBReader& reader) override;
  void BinaryWrite(TMatDBWriter& writer) const override;
  QString GetElementText() const override;
  void FillAllCountries(QStringList& Countries) const override;
  std::vector<TMatDBPathGroup> PathGroups() const override;

  // True when the identifier (trimmed, upper-cased, not empty) is one of the aliases.
  bool IsAliasOf(const QString& anId) const;
  // For each data version the first non-empty code of the LCA entries, in array order.
  TLCADataVersionLCACode GetLCACodes() const;
  // The first impact entry; the first LCA entry of a database; none.
  TOMatdb_lcia* GetLCIAInfo() const;
  TOMatdb_lca* GetLCAInfo(TLCADataBase db) const;
  // The XML text of a document holding only this element.
  QString SaveToXMLString() const;
  // An object of the same class that compares the same with every option.
  bool SameAs(const TOMatDBSubInfo* aSub) const override;

 protected:
  // Whether every entry of mine has a same entry (SameAs) in theirs, with equal counts.
  static bool ArraysMatch(const TArrayOfOMatDB& mine, const TArrayOfOMatDB& theirs);
  // The comparison shared by layers and variations, over the named groups.
  bool SameLayerAs(const TOMatdb_layerBase& other, TCheckOptions chkOpts) const;
};

class TOMatdb_layer : public TOMatdb_layerBase {
  MATDB_CLASS(TOMatdb_layer)
 public:
  using TOMatdb_layerBase::SameAs;
  using TOMatdb_layerBase::TOMatdb_layerBase;
  TArrayOfOMatDB physical, security, emission;

  std::vector<TGroup> Groups() const override;
  void clear() override;
  // The groups, then the conversions of older files.
  void LoadFromXML(pugi::xml_node item, int XMLVersion) override;
  // Every property group by country, duplicates removed; impact and LCA entries are kept as they are.
  void SimplifyArrays() override;
  std::vector<TMatDBPathGroup> PathGroups() const override;

  // ---- per country ----
  int IndexOfGeometry(const QString& acountry) const { return IndexOfCountryItem(geometry, acountry); }
  TOMatdb_geometry* GetGeometryInfo(const QString& acountry) const;
  // Texts trimmed; without texts and thickness the country's entry is deleted and -1 answered.
  int addGeometry(const QString& acountry, long double aThick, const QString& alength, const QString& awidth,
                  const QString& adesign);
  int IndexOfThermal(const QString& acountry) const { return IndexOfCountryItem(thermal, acountry); }
  TOMatdb_thermal* GetThermalInfo(const QString& acountry) const;
  int addThermal(const QString& acountry, long double alambda_value, long double alambda_value_dry,
                 long double amu_min, long double amu_max, long double atherm_capa, long double aW80_coef,
                 long double aWf_coef, long double aA_coef, long double aB_coef, long double aAllwd_Moisture);
  int IndexOfPhysical(const QString& acountry) const { return IndexOfCountryItem(physical, acountry); }
  TOMatdb_physical* GetPhysicalInfo(const QString& acountry) const;
  int addPhysical(const QString& acountry, long double aMinElas, long double aMaxElas,
                  long double aResCompMin, long double aResTractMin, long double adensity,
                  long double aPorosity, const QString& aT, const QString& aCP, const QString& aWS,
                  const QString& aDS_TH);
  int IndexOfSecurity(const QString& acountry) const { return IndexOfCountryItem(security, acountry); }
  TOMatdb_security* GetSecurityInfo(const QString& acountry) const;
  int IndexOfAcoustic(const QString& acountry) const { return IndexOfCountryItem(acoustic, acountry); }
  TOMatdb_acoustic* GetAcousticInfo(const QString& acountry) const;
  int addAcoustic(const QString& acountry, long double an125, long double an250, long double an500,
                  long double an1000, long double an2000, long double an4000, long double afree_space,
                  long double aSD, long double aair_flow_resistivity);
  int IndexOfOther(const QString& acountry) const { return IndexOfCountryItem(other, acountry); }
  TOMatdb_other* GetOtherInfo(const QString& acountry) const;
  int addOther(const QString& acountry, long double aRademissivity, long double aRadabsorp,
               long double ausetemplimit, const QString& aProductCode, const QString& amaterialtype,
               long double aTargetPrice);
  int IndexOfEmission(const QString& acountry) const { return IndexOfCountryItem(emission, acountry); }
  TOMatdb_emission* GetEmissionInfo(const QString& acountry) const;
  int addemission(const QString& acountry, long double aTVOC, long double aFormaldehide, long double aAmmonia,
                  long double aCarginogenic);

  // ---- LCA ----
  // The Luxembourg insulation category of the first Luxembourg LCA entry; empty.
  QString GetLuxInsulation() const;
  // Afterwards the layer has one LCA entry per database holding a version entry for each data version of
  // that database with a code ("-": no data set, kept as a disabled entry).
  void AddLCA(const TLCADataVersionLCACode& aLCACodes, const QString& aLuxInsulation);
  // Stores the values of the positions that are not 0 under their indicator names (MatDBLCAServices) in
  // the first impact entry, made when there is none. All or nothing: without services, or for a name that
  // is no impact property, EMatDBPropertyError is raised and the layer is left as it was.
  void AddLCIA(const TLCAImpacts& aManufData);
  // The name=value lines into the first impact entry (made when there is none); all or nothing as above.
  void AddLCIA(const QStringList& sl, bool aEcoProduct);
  // Identifiers (chkOptID), thermal, physical, impact and geometry groups, LCA entries (strictly with
  // chkOptLCA, otherwise no version of the same database may name another code), and with chkOptAllProps
  // the acoustic, emission, security and other groups.
  bool SameAs(const TOMatdb_layer* aLayer, TCheckOptions chkOpts) const;
};

class TOMatdb_variation : public TOMatdb_layerBase {
  MATDB_CLASS(TOMatdb_variation)
 public:
  using TOMatdb_layerBase::SameAs;
  using TOMatdb_layerBase::TOMatdb_layerBase;

  std::vector<TGroup> Groups() const override;
  // Geometry, thermal and other by country, acoustic by country and language, duplicates removed.
  void SimplifyArrays() override;

  int IndexOfGeometry(const QString& acountry) const { return IndexOfCountryItem(geometry, acountry); }
  TOMatdb_vgeometry* GetGeometryInfo(const QString& acountry) const;
  // -1 when the thickness is not above 0.
  int addGeometry(const QString& acountry, long double aThick, long double aDensity);
  int IndexOfThermal(const QString& acountry) const { return IndexOfCountryItem(thermal, acountry); }
  TOMatdb_vthermal* GetThermalInfo(const QString& acountry) const;
  int addThermal(const QString& acountry, long double aU_value_without, long double aU_value_with,
                 long double aETA1, long double aETA2, long double aU24, long double aCM1, long double aCM2,
                 bool aMetalCaldding);
  int IndexOfOther(const QString& acountry) const { return IndexOfCountryItem(other, acountry); }
  TOMatdb_vother* GetOtherInfo(const QString& acountry) const;
  int addOther(const QString& acountry, long double aRademissivity, long double aRadabsorp,
               const QString& aProductCode);

  // Replaces the LCA entries: one per database with a code, holding a version entry per data version with
  // a code ("-" kept as a disabled entry). The values and aKBOB_eq are not used.
  void AddLCIA(long double aUBP, long double aCED, long double aNRE, long double aGWP,
               const QString& aKBOB_eq, const TLCADataVersionLCACode& aLCACodes);
  // The same comparison as for layers over the groups of a variation (thermal, impact, geometry, LCA; with
  // chkOptAllProps acoustic and other).
  bool SameAs(const TOMatdb_variation* aVariation, TCheckOptions chkOpts) const;
};
