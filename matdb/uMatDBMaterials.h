#pragma once

// The three kinds of material a company library holds, over the property objects of uMatDBBase.h:
//
//   - TSimpleMaterialDB: a layered material, a product sold in one or more thicknesses (its layers);
//   - TBTKMaterialDB: a building component (window, wall system …) whose variations carry their own thermal
//     and LCA values;
//   - TConstructionMaterialDB: a stored construction (a construction string with its design usage).
//
// All three derive from TBasicMaterialDB: identifier, company, read-only flag, gbXML identifier and the
// information block (names, countries of sale, explanations, web links …). A material is owned by the
// library that lists it (uMatDBLibrary.h) or by whoever created it on its own.
//
// Forms: the XML element "material" (its "type" attribute names the kind), the value stream of the
// registry caches, the normalised text of a library's signature, and the one-line text form
// "V4;<type>;<xml>" used in project files and for copies (SaveToXMLString / createFromString).
//
// Entry points for the registry: createFromString / CreateCopy, updateFromString, FindLayer (by identifier
// or alias), GetDisplayName, GetValueOf ("information.Name.text" …), SaveToProjectFile.

#include <QDate>
#include <QStringList>

#include <memory>

#include "uMatDBInfo.h"
#include "uMatDBLayers.h"

// The reference kind that marks a record held for one project only (TBasicMaterialDB::IsProjectOnly).
inline constexpr char kProjectOnlyRefType[] = "ProjectOnly";

// The element kind a stored construction is designed for.
enum TMaterialsDBConsDesignUsage : std::uint8_t { consDesignForWall, consDesignForRoof, consDesignForFloor };

// A material or text form that could not be loaded; the message says what was wrong.
class EMatDBLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  explicit EMatDBLoadError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The construction of a stored construction: the construction string (sections and layers that name
// material layers by identifier), its source, the company reference and the design usage.
class TOMatdb_construction : public TOMatDBBase {
  MATDB_CLASS(TOMatdb_construction)
 public:
  QString Construction, source, consref;
  TMaterialsDBConsDesignUsage DesignUsage = consDesignForWall;

  void clear() override;
  // Construction strings equal ignoring case; with chkOptAllProps also the design usage, and source and
  // company reference ignoring case. False for null.
  bool SameAs(const TOMatdb_construction* aCons, TCheckOptions chkOpts) const;
};

class TBasicMaterialDB : public TOMatDBBase {
  MATDB_CLASS(TBasicMaterialDB)
 public:
  TBasicMaterialDB();
  ~TBasicMaterialDB() override;

  QString id;            // GUID text without braces
  bool readonly = true;  // true after clear; the registry forces it for libraries the user may not edit
  QString gbId;          // identifier in a gbXML exchange file
  QString FCompany;      // company of the library holding the material (not part of the XML element)

  TOMatdb_information* information() const { return Finformation.get(); }
  virtual TMDBMaterialType getMaterialType() const = 0;
  // The number of layers or variations.
  virtual int subtypeCount() const { return 0; }

  // Identifier, company and information emptied, read-only set; the kinds free their layers, variations
  // or clear their construction.
  void clear() override;
  // A new material of the company with a new identifier, a general name when aDefaultMatName is not
  // empty, and one new layer (layered material) or variation (component).
  virtual void initNew(const QString& aDefaultMatName, const QString& aCompany);
  // Gives a new identifier to the material, its layers or variations where missing, and a first layer or
  // variation when there is none; true when anything was added.
  virtual bool CheckAndUpdateValidity();

  int addName(const QString& alang, const QString& acountry, const QString& aCaption);
  // The name for a country and language: an entry matching both, else the first matching the country,
  // else the first matching the language, else the first of all; "" without names. "*" matches every
  // entry, "" only entries without code; case is ignored.
  QString GetDisplayName(const QString& CountrySpec, const QString& langSpec) const;
  // The position in the information block's names of the entry GetDisplayName answers; -1 without names.
  int DisplayNameIndex(const QString& CountrySpec, const QString& langSpec) const;
  // A path without "." names one of the material's own properties; "information.<path>" is answered by the
  // information block; any other path gives null.
  QVariant GetValueOf(const QString& CountrySpec, const QString& langSpec, const QString& fullpropname,
                      bool ReturnDefaultIfNotFound) const override;

  // A record held for one open project only: a material an imported model named that no library matches (its
  // values are placeholders), or a construction that names such a material. The project's file carries it
  // (the mark is a reference of the kind kProjectOnlyRefType, which every text form of the record keeps and
  // older readers keep as any reference); no library writes it into its file, its cache or its signature.
  bool IsProjectOnly() const;
  void SetProjectOnly(bool projectOnly);

  // The valid country codes of the countries of sale; at least 1.
  int CountryCount() const;
  // The upper-cased code of the idx-th valid country of sale; "" out of range.
  QString GetCountry(int idx) const;
  TOMatdb_country* GetCountryInfo(const QString& aCountry) const;
  TOMatdb_explanation* GetExplanationInfo(const QString& aLang) const;
  TOMatdb_webinfo* GetWebinfoInfo(int idx) const;
  void FillAllCountries(QStringList& Countries) const override;

  // "lang-country:name" per name ("*" for an empty code), joined by the broken bar U+00A6; "*-*:" for a
  // material without names.
  QString NamesText() const;
  // The first image link for the language (or without language): its address and the MD5 hex digest of
  // the address followed by the file extension.
  bool FindFirstImageURLAndHash(const QString& alang, QString& BTKImageUrl,
                                QString& BTKImageHashfilename) const;
  // Lines "extension=address" of the links of a document kind for a language ("*" or "": any).
  void FindURLS(int aDocType, const QString& aLang, QStringList* aList) const;
  // Whether the material is still sold in the country (selling-until date 0 or today or later).
  bool IsStillForSale(const QString& aCountry) const;

  // ---- text forms ----

  // "V4;" + type name + ";" + the element, unindented, without declaration.
  QString SaveToXMLString() const;
  // The element indented by tabs, without the version and type head.
  QString SaveToXMLZevuz() const;
  // The three lines of a project file's material block: "  BEGIN <id>", "    MaterialDB=<escaped text
  // form>", "  END".
  QStringList SaveToProjectFile() const;
  // A new material from a text form (backslash escapes undone first when unCEscapeSrc). Raises
  // EMatDBLoadError naming what was wrong for malformed XML, an unknown kind or a material that does not
  // load: a caller never gets a partly loaded material.
  static std::unique_ptr<TBasicMaterialDB> createFromString(const QString& src, bool unCEscapeSrc);
  static std::unique_ptr<TBasicMaterialDB> CreateCopyFrom(const TBasicMaterialDB& aMat);
  std::unique_ptr<TBasicMaterialDB> CreateCopy() const { return CreateCopyFrom(*this); }
  // Reloads the material from a text form of its own kind; false, the material unchanged, for another
  // kind or a text that does not load.
  bool updateFromString(const QString& src, bool unCEscapeSrc);

  // ---- generic forms ----
  void LoadFromXML(pugi::xml_node item, int XMLVersion) override;
  pugi::xml_node SaveToXML(pugi::xml_node ParentItem) const override;
  void BinaryRead(TMatDBReader& reader) override;
  void BinaryWrite(TMatDBWriter& writer) const override;
  QString GetPropertiesText() const override;
  bool SimplifyPropertiesArray() override;

  // A new empty material of a kind.
  static std::unique_ptr<TBasicMaterialDB> CreateOfType(TMDBMaterialType type);

 protected:
  // The kind's own part of each form (after the information block).
  virtual void LoadKindFromXML(pugi::xml_node, int) {}
  virtual void SaveKindToXML(pugi::xml_node) const {}
  virtual void ReadKindBinary(TMatDBReader&) {}
  virtual void WriteKindBinary(TMatDBWriter&) const {}
  virtual QString KindText() const { return QString(); }

 private:
  std::unique_ptr<TOMatdb_information> Finformation;
};

class TSimpleMaterialDB : public TBasicMaterialDB {
  MATDB_CLASS(TSimpleMaterialDB)
 public:
  TArrayOfOMatDB FLayers;  // TOMatdb_layer, owned by the material

  TMDBMaterialType getMaterialType() const override { return mdbmatTypeSimple; }
  int subtypeCount() const override { return LayerCount(); }
  int LayerCount() const { return int(FLayers.size()); }
  TOMatdb_layer* GetLayer(int idx) const;
  // Appends the layer, or a new cleared one when null; a layer without identifier gets a new one.
  TOMatdb_layer* AddLayer(std::unique_ptr<TOMatdb_layer> aLayer = nullptr);
  // By identifier only; false when absent.
  bool DeleteLayer(const QString& aLayerId);
  // Braces removed, ignoring case, first match; with SearchAlsoAliases also a layer naming it as alias.
  TOMatdb_layer* FindLayer(const QString& aLayerId, bool SearchAlsoAliases) const;
  int FindLayerIndex(const QString& aLayerId, bool SearchAlsoAliases) const;
  // The first layer whose thickness (mm) for the country equals aThick within 1e-12.
  TOMatdb_layer* FindLayerByThickness(long double aThick, const QString& aCountry) const;
  void ClearLayers() { FreeArray(FLayers); }
  // Every layer of mine has a same layer in aMat; false when I have none.
  bool SameAs(const TSimpleMaterialDB* aMat, TCheckOptions chkOpts) const;

  // The registry's last construction material made from this one (not owned).
  void* getCutomReference() const { return FCustomRef; }
  void setCutomReference(void* aRef) { FCustomRef = aRef; }

  void clear() override;
  void initNew(const QString& aDefaultMatName, const QString& aCompany) override;
  bool CheckAndUpdateValidity() override;
  void FillAllCountries(QStringList& Countries) const override;

 protected:
  void LoadKindFromXML(pugi::xml_node item, int XMLVersion) override;
  void SaveKindToXML(pugi::xml_node elem) const override;
  void ReadKindBinary(TMatDBReader& reader) override;
  void WriteKindBinary(TMatDBWriter& writer) const override;
  QString KindText() const override;

 private:
  void* FCustomRef = nullptr;
};

class TBTKMaterialDB : public TBasicMaterialDB {
  MATDB_CLASS(TBTKMaterialDB)
 public:
  TArrayOfOMatDB FVariations;  // TOMatdb_variation, owned by the material

  TMDBMaterialType getMaterialType() const override { return mdbmatTypeBTK; }
  int subtypeCount() const override { return VariationCount(); }
  int VariationCount() const { return int(FVariations.size()); }
  TOMatdb_variation* GetVariation(int idx) const;
  TOMatdb_variation* AddVariation(std::unique_ptr<TOMatdb_variation> aVariation = nullptr);
  TOMatdb_variation* FindVariation(const QString& aVariationId, bool SearchAlsoAliases, int& varId) const;
  void ClearVariations() { FreeArray(FVariations); }

  void clear() override;
  void initNew(const QString& aDefaultMatName, const QString& aCompany) override;
  bool CheckAndUpdateValidity() override;
  void FillAllCountries(QStringList& Countries) const override;

 protected:
  void LoadKindFromXML(pugi::xml_node item, int XMLVersion) override;
  void SaveKindToXML(pugi::xml_node elem) const override;
  void ReadKindBinary(TMatDBReader& reader) override;
  void WriteKindBinary(TMatDBWriter& writer) const override;
  QString KindText() const override;
};

class TConstructionMaterialDB : public TBasicMaterialDB {
  MATDB_CLASS(TConstructionMaterialDB)
 public:
  TConstructionMaterialDB();
  TMDBMaterialType getMaterialType() const override { return mdbmatTypeConstruction; }
  TOMatdb_construction* construction() const { return FConstruction.get(); }
  // With chkOptID the identifiers equal ignoring case; then the construction objects.
  bool SameAs(const TConstructionMaterialDB* aCons, TCheckOptions chkOpts) const;
  void clear() override;

 protected:
  void LoadKindFromXML(pugi::xml_node item, int XMLVersion) override;
  void SaveKindToXML(pugi::xml_node elem) const override;
  void ReadKindBinary(TMatDBReader& reader) override;
  void WriteKindBinary(TMatDBWriter& writer) const override;
  QString KindText() const override;

 private:
  std::unique_ptr<TOMatdb_construction> FConstruction;
};

// The element kinds a record is meant for: those its information names, else, for a construction, the kind it
// was designed for (the shipped constructions name theirs so); none for a record without either.
TMaterialsDBKindUsages RecordKindUsages(const TBasicMaterialDB& record);
