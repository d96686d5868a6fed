#pragma once

// An opaque construction element of a project (TOrmaItem): a wall, roof, floor or door of the building, or an
// internal wall or floor, or a window of the catalogue. It refers to a construction record of the materials
// database, or to a variation of a catalogue record, by identifier (a GUID, optionally followed by a
// separator and a country code); holds its area, adjacency, situation and the lifespans of its layers; and
// writes and reads its block "ORMAITEM" of the project file.
//
// The record is resolved through the material registry (uProjectServices.h) and the result cached until
// the identifier changes or the block is read again. An identifier that resolves to nothing, or to a
// construction whose layers do not parse, makes the element not ready for calculation
// ("errMsgVitrel_Construction"); its U-value is then not valid and never taken as 0.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <pugixml.hpp>

#include "uBaseDatatypes.h"
#include "uConstruction.h"
#include "uLCATypes.h"
#include "uOrmaElem.h"

class QPainter;
class TBasicMaterialDB;
class TOrmaGroup;
class TProjectMatDB;
class TProjectKeyList;

// Fills the sections and materials of an element record from a construction under the element's options and
// the calculation version; false (error says why) when it cannot. The construction layer installs it; while
// none is installed, element records get no sections and FillLCA answers false.
using TConstructionLCAFiller =
    std::function<bool(TConstruction& construction, TLCAElement& el, const TOrmaCalcOptions& options,
                       TLCACalcVersion version, QString& error)>;
// Installs the routine (nullptr removes it); returns the previous one.
TConstructionLCAFiller SetConstructionLCAFiller(TConstructionLCAFiller filler);
// The construction layer's own filler (TConstruction::FillLCA): false only when the construction has no
// section of positive proportion or no layer; other problems come back as lines in the error text.
TConstructionLCAFiller ConstructionLCABridge();

// A U-value of an element: valid is false when there is nothing to compute it from (the construction does not
// resolve or its calculation failed); U is then 0 and error says why.
struct TOrmaItemUValue {
  long double U = 0;  // W/(m2 K)
  bool valid = false;
  QString error;
};

class TOrmaItem : public TOrmaElem {
 public:
  explicit TOrmaItem(TOrmaElem* aParent);
  ~TOrmaItem() override;

  // A new element (own identifier) under the source's parent with the source's data, its internal flag
  // included, and its own copy of the lifespans; the resolution starts empty. A null source gives a plain new
  // element without parent.
  static std::unique_ptr<TOrmaItem> CreateCopyOf(const TOrmaItem* aSrcItem);

  // ---- TOrmaElem
  TOrmaElemType elemtype() const override { return eltOrmaItem; }
  QString Getcaption() const override { return FName; }
  void Setcaption(const QString& value) override { FName = value; }
  void SaveToProjectFile(QTextStream& file, const QString& indent) override;
  void ReadFromProjectFile(TProjectFileReader& file) override;
  // LCA projects: the area must be above 0 ("Area"). Building-physics projects: the element must be
  // internal, a door or have a situation ("SelectedGroup"). Always: the identifier must resolve to a
  // catalogue variation or to a construction whose layers parse ("Construction").
  bool IsReadyForCalculus(QString& err) override;

  // ---- Data
  QString name() const { return FName; }
  void setName(const QString& value) { FName = value; }
  QString ConsOrVariationId() const { return FConsOrVariationId; }
  bool PresentInReport() const { return FPresentInReport; }
  void setPresentInReport(bool value) { FPresentInReport = value; }
  TParentEnveloppeType OwnerEnvType() const { return FOwnerEnvType; }
  void setOwnerEnvType(TParentEnveloppeType value) { FOwnerEnvType = value; }
  bool IsInternal() const { return FIsInternal; }
  void setIsInternal(bool value) { FIsInternal = value; }
  int GlaserWantedMonth() const { return FGlaserWantedMonth; }
  void setGlaserWantedMonth(int value) { FGlaserWantedMonth = value; }
  TGlaserDrawOption GlaserDrawOpt() const { return FGlaserDrawOpt; }
  void setGlaserDrawOpt(TGlaserDrawOption value) { FGlaserDrawOpt = value; }
  bool IsDoor() const { return FIsDoor; }
  void setIsDoor(bool value) { FIsDoor = value; }
  // A window: not a door, and its record is a catalogue component that is a window (TProjectMatDB::isWindow).
  // Its type is that of its record, not one the element's type buttons choose. Resolves the record.
  bool IsWindow();
  long double area() const { return Farea; }
  void setArea(long double value) { Farea = value; }
  TOrmaRoofType RoofType() const { return FRoofType; }
  void setRoofType(TOrmaRoofType value) { FRoofType = value; }
  // Building category 0..12 of the zone the element bounds (0 the unheated zone); -1 none.
  int ParentZone() const { return FParentZone; }
  void setParentZone(int value) { FParentZone = value; }
  bool IsUserResistances() const { return FIsUserResistances; }
  void setIsUserResistances(bool value) { FIsUserResistances = value; }
  long double USerRsi() const { return FUSerRsi; }
  void setUSerRsi(long double value) { FUSerRsi = value; }
  long double UserRse() const { return FUserRse; }
  void setUserRse(long double value) { FUserRse = value; }
  // The adjacency as stored (used when the project does not include building physics).
  void setAgainst(TLCAAgainst value) { FAgainst = value; }
  TLCAAgainst StoredAgainst() const { return FAgainst; }
  TOrmaGroup* SelectedGroup() const { return FSelectedGroup; }
  void setSelectedGroup(TOrmaGroup* value) { FSelectedGroup = value; }
  const TLCAMatOutput& Impacts() const { return FImpacts; }

  // ---- Lifespans: -1 for a row or entry that does not exist; writes outside the array are ignored.
  const TLifespans& Lifespans() const { return FLifespans; }
  void setLifespans(const TLifespans& value) { FLifespans = value; }
  int GetLifespan(int idx1, int idx2) const;
  void SetLifespan(int idx1, int idx2, int value);
  void SetLifespansLength(int len);
  void SetLifespansLength(int idx, int len);
  // One row per section of the construction, one entry per layer, as reading the project sizes them: the
  // entries held are kept, missing ones are 0. Left as they are while the construction is not at hand.
  void FitLifespansToConstruction();

  // ---- The record
  // Sets the record reference and derives name, envelope type and lifespans from the record; marks the
  // element modified.
  void SetInfos(const QString& aConsOrVariationId, bool forceUpdateEnvType, bool forceUpdateName);
  // Points the element at another construction record that stands for its own (the same layers, so the
  // lifespans, name and country stay); the resolution starts again. Not marked modified.
  void RedirectConstruction(const QString& aConsId);
  // Resolves the identifier (again unless useCacheIfPossible and a record is held that the registry has
  // not freed or replaced since, TProjectMaterialRegistry::generation); true when found.
  bool LoadMatDB(bool useCacheIfPossible);
  // Resolves without touching the cache: the record, the country of the identifier, its display name and
  // the variation index.
  const TProjectMatDB* getBasicMaterialDB(QString& aCountry, QString& anOrgName, int& aVarId) const;
  // The same through the cache (cleared when nothing is found, resolved again after the registry freed or
  // replaced records).
  const TProjectMatDB* getMatDBInfos(QString& aCountry, QString& anOrgName, int& aVarId);
  const TProjectMatDB* GetMatDB();
  const TProjectMatDB* MatDB() const { return FMatDB; }
  int MatDBListId() const { return FMatDBListId; }
  // The sections of the construction record; false when the record is no construction or does not parse.
  bool GetSections(TMatSections& sections, QString* error = nullptr);

  // ---- Calculations
  // What the element stands against for the LCA: the situation's adjacency when the project includes
  // building physics (the exterior without situation), else the stored one.
  TLCAAgainst GetAgainst() const;
  // The calculation options of the element: its situation's, else its project's, else the defaults, with the
  // element's own envelope type, door and internal flags, slope and surface resistances.
  TOrmaCalcOptions calcoptions() const;
  // The U-value: of the construction under the element's options (adjacency, envelope type, door, norm and
  // its own surface resistances), rounded to 3 decimals; of a catalogue variation, its stated value for the
  // element's country. Not valid (U 0) when nothing resolves or the calculation fails.
  TOrmaItemUValue UValue();
  // The U-value of these sections (their materials those of materials, which may be null) under the
  // element's options, as UValue computes that of its own construction.
  TOrmaItemUValue UValueOf(const TMatSections& sections, TMaterialList* materials) const;
  // The dynamic values of the daily period under the element's options: the mean periodic transmittance
  // uDyn (W/(m2 K)) and the mean interior areal heat capacity capa (kJ/(m2 K)); a catalogue variation gives
  // its stated U-value and no capacity. False, both 0, when nothing resolves or the calculation fails.
  bool CalcDynamicValues(long double& uDyn, long double& capa);
  // The element record of the LCA: reset, then identifier, area, slope, count 1, name, zone category,
  // renovation flag, element type and adjacency, then the construction's sections and materials; for a
  // variation of a catalogue record, the LCA data the material registry gives for it (FillLCAFromElem).
  // False, the record left reset and error (when given) saying why, when the record cannot be found or
  // gives nothing to fill from.
  bool FillLCA(TLCAElement& el, QString* error = nullptr);
  // The same from the sections of the element's construction, already read (GetSections).
  bool FillLCA(TLCAElement& el, const TMatSections& sections);
  // The same from the element's construction, already made of those sections. The fill may write into it
  // (TConstruction::FillLCAWritesLayerCodes): elements share one only while it does not.
  bool FillLCA(TLCAElement& el, TConstruction& construction);
  // The materials of the construction's layers that are linked to no LCA data set of the project's data
  // version (air layers and layers kept as they are aside), each named once: the element's LCA leaves those
  // layers out and counts the others. Empty for a catalogue variation or a record that does not resolve.
  QStringList LayersWithoutLCA();
  // The same from the construction's sections, already read (GetSections).
  QStringList LayersWithoutLCA(const TMatSections& sections);
  // FillLCA, then the element's impacts over the project's building lifespan into Impacts(). False, with
  // Impacts() all zero, without project, when the record cannot be filled, or when the calculation fails.
  bool CalcLCA(TLCAElement& el);
  // The element record as an XML text for the optimal-insulation tool (root "element", see
  // WriteLCAElementXML); empty when the record cannot be filled.
  QString QUMOstring();
  // Fills the element from one element of another LCA tool's project export (see uOrmaPravix.h); nothing
  // for no element. Returns the construction record the element refers to, for the project library (null
  // when its identifier is no GUID or the record does not load).
  std::unique_ptr<TBasicMaterialDB> LoadFromPravixXML(pugi::xml_node elem);
  // Draws the cross-section of the construction for the element's envelope type into the width x height
  // area of the painter; nothing (false) when the painter is not active or there is no construction.
  bool DrawTo(QPainter& canvas, int width, int height);
  // Number of layers over all sections that are renewed in a renovation; 0 without a construction.
  int GetNbRenovatedLayers();
  // The layers over all sections that are renewed in a renovation (no layOptNotRenewed).
  static int RenovatedLayers(const TMatSections& sections);
  // Adds the records the element uses to list, each once.
  void FillUsedMaterialsDB(QList<const TProjectMatDB*>& list);

 protected:
  // The identifying fields of the element record (identifier to adjacency), on a reset record; a window
  // (IsWindow, its record resolved) is an LCAWindow.
  void fillLCAHeader(TLCAElement& el) const;
  // The record held is a window's (IsWindow without resolving).
  bool windowRecord() const;
  // Back to the defaults of a new element (the fields noted in the header stay).
  void reset();
  void clearResolution();
  // The record held is the registry's still (no reload or removal since it was found).
  bool resolutionCurrent() const;
  // Messages about values that do not read go to file when given.
  void applyKeys(const TProjectKeyList& keys, TProjectFileReader* file);

  QString FName;
  QString FConsOrVariationId;
  bool FPresentInReport = true;
  TParentEnveloppeType FOwnerEnvType = evtp_wall;
  bool FIsInternal = false;
  int FGlaserWantedMonth = 0;
  TGlaserDrawOption FGlaserDrawOpt = gldwopt_AirThickAsX;
  bool FIsDoor = false;
  long double Farea = 1;
  TOrmaRoofType FRoofType = roofFlat;
  int FParentZone = 0;
  bool FIsUserResistances = false;
  long double FUSerRsi = 0;
  long double FUserRse = 0;
  long double FcachedUValue = -1;
  const TProjectMatDB* FMatDB = nullptr;  // owned by the material registry
  quint64 FMatDBGeneration = 0;           // the registry's generation when FMatDB was found
  int FMatDBListId = 0;
  int FMatDBVarId = 0;
  QString FMatDBCountry;
  QString FMatDBName;
  TLCAMatOutput FImpacts;
  TLifespans FLifespans;
  TLCAAgainst FAgainst = LCAagExt;
  TOrmaGroup* FSelectedGroup = nullptr;  // not owned
};

// While one is open (on this thread), construction elements of one record share the reading of its
// construction string (GetSections): for work during which the registry does not change, such as reading a
// project file. Scopes nest; the outermost one ends the sharing.
class TOrmaItemReadScope {
 public:
  TOrmaItemReadScope();
  ~TOrmaItemReadScope();
  TOrmaItemReadScope(const TOrmaItemReadScope&) = delete;
  TOrmaItemReadScope& operator=(const TOrmaItemReadScope&) = delete;

 private:
  bool FOwner = false;
};

// Writes an element record as attributes of root: "name", "factor" (area), "slope", "againstGround",
// "nb", "against", "parentZoneCateg", "typ" (0..6, any other type 7), then "sections" with one "section" per
// section ("id", "areaPercent") holding "materials" with one "material" per material ("guid" in braces,
// "mass", "thickness", "density", "structure", "position", "renovated", "air", "lambda", "isHeated",
// "lifespan"). Reals with '.' as decimal separator.
void WriteLCAElementXML(const TLCAElement& el, pugi::xml_node root);

// Keys of the block "ORMAITEM".
inline constexpr char OrmaItemBlock[] = "ORMAITEM";
