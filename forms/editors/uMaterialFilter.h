#pragma once

// The filters of the material search, as plain functions over plain values so that they can be tested and
// timed without a window.
//
// The search reads once, when it fills its list, what the filters look at of each material
// (TMaterialFilterFacts); a filter pass then reads the controls once (TMaterialFilterControls ->
// TMaterialFilter) and tests every listed or hidden material with MaterialPassesFilter. The state of the
// controls travels as a settings text (FilterSettingsToText / FilterSettingsFromText) stored in the
// option file under "MaterialSearch" of section "config":
//   Na=wool,Tmi=20,Tma=100,la=0.04,mu=1,Ki=2,ref=Custom|Generic,fireComb=5|6q,grp=3,cy=CH,nfs=0,lca=1
// (comma text: an item holding a blank, a comma or a double quote is double-quoted; list values are the
// checked entries, each escaped with '%' for blanks, commas and '|', joined by '|').

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "uLCATypes.h"
#include "uMatDBInfo.h"

class TMaterial;

// Option-file key and section of the settings text.
inline constexpr char kMaterialSearchKey[] = "MaterialSearch";
inline constexpr char kMaterialSearchSection[] = "config";
// The entries of the usage selector, in order: "Tous", "Plafonds", "Murs", "Planchers", "Portes".
enum TMaterialUsageEntry {
  usageEntryAll = 0,
  usageEntryRoof,
  usageEntryWall,
  usageEntryFloor,
  usageEntryDoor
};
inline constexpr int kMaterialUsageEntryCount = 5;
// The no-filter entry of the group selector carries this number.
inline constexpr int kNoGroupFilter = -1;

// What the filters look at of one material; names and identifiers already upper-cased.
struct TMaterialFilterFacts {
  const TMaterial* material = nullptr;
  QString name;       // translated name, upper case
  QString recordId;   // library record identifier, upper case
  QString layerId;    // layer identifier, upper case
  QString reference;  // display reference (library company)
  QString country;    // country code
  int group = 0;
  long double fixedThickness = 0;  // m; 0 = none
  long double conductivity = 0;
  long double muMean = 0;
  TMaterialsDBKindUsages usages;
  bool stillForSale = true;
  bool hasLCA = false;  // an LCA code for the active data version with impacts not all zero
  // Classes of the security group for the material's country; hasSecurity false without group.
  bool hasSecurity = false;
  QString fireRes, fireComb, fireSmoke, fireReact;
};

// Whether a material has usable LCA data (its code for the active data version designates a reference
// entry whose impacts are not all zero): asked of the LCA module by the caller.
using TMaterialLCACheck = std::function<bool(const TMaterial&)>;
// The facts of a material for the country it was made for; lcaCheck null: no LCA data.
TMaterialFilterFacts MaterialFilterFacts(const TMaterial& material, const TMaterialLCACheck& lcaCheck);

// One check list of the filter: its entries' texts, their codes (fire and eco classes: the class code,
// empty for the entry "undefined"; references: the text) and check states.
struct TFilterCheckList {
  QStringList texts;
  QStringList codes;
  QList<bool> checked;

  int count() const { return int(texts.size()); }
  int checkedCount() const;
  // Some but not all entries checked: the list restricts the materials.
  bool restricts() const;
  void setAll(bool on);
  // Adds an entry (code empty: the text is the code), unchecked.
  void add(const QString& text, const QString& code = QString());
};

// The state of every filter control of the search.
struct TMaterialFilterControls {
  QString name;  // edFind
  double thickMinMM = 0, thickMaxMM = 0;
  double conductivityLT = 0;  // 0: no bound
  double muMeanGT = 0;        // <= 0: no bound
  int usageIndex = usageEntryAll;
  QList<int> groupNumbers{kNoGroupFilter};  // group number of each entry of the group selector
  int groupIndex = 0;
  QStringList countries{QString()};  // entries of the country selector; index 0 the no-filter entry
  int countryIndex = 0;
  bool notForSale = false, onlyLCA = false;
  TFilterCheckList references, fireRes, fireComb, fireSmoke, fireReact, ecoProduct;
};

// The inputs of one filter pass.
struct TMaterialFilter {
  const TMaterial* preselected = nullptr;  // always passes
  int group = kNoGroupFilter;
  long double thickMin = 0, thickMax = 0;  // m; 0 = no bound
  long double conductivityLT = 0, muMeanGT = 0;
  bool notForSale = false, onlyLCA = false;
  QStringList references;  // upper case; empty = no restriction
  QString country;
  TMaterialsDBKindUsages usages;  // all four for "Tous"
  QString name;                   // trimmed, upper case
  struct TClassFilter {
    bool active = false;     // some, not all, entries checked
    bool undefined = false;  // the entry "undefined" is checked
    QStringList codes;       // checked codes, upper case
  } fireRes, fireComb, fireSmoke, fireReact;
};

TMaterialFilter MaterialFilterFromControls(const TMaterialFilterControls& controls);
bool MaterialPassesFilter(const TMaterialFilterFacts& facts, const TMaterialFilter& filter);

QString FilterSettingsToText(const TMaterialFilterControls& controls);
// Sets the controls from a settings text; the entries of the lists and selectors stay, only their
// selection and check states change (a list without pair: every entry checked).
void FilterSettingsFromText(const QString& text, TMaterialFilterControls& controls);

// ---- order of the reference list ----
// Where the search keeps the custom order of its reference list and the sort chosen for it.
inline constexpr char kReferenceOrderSection[] = "forms\\TfmEl44ResultChoice";
inline constexpr char kReferenceOrderKey[] = "refOrder";
inline constexpr char kReferenceSortKey[] = "refSort";  // "custom", else alphabetical
// Moves an entry (text, code and check state) from one position to another; positions outside the list
// change nothing.
void MoveFilterCheckEntry(TFilterCheckList& list, int from, int to);
// The stored form of the list's order: one item per entry, its text, "=" and its position from 0, as a
// comma text.
QString ReferenceOrderToText(const TFilterCheckList& list);
// Applies a stored order: each stored entry found in the list (ignoring case), in the stored order, moves
// to the next position from the top; entries not stored follow in their present order.
void ApplyReferenceOrder(TFilterCheckList& list, const QString& text);
// Sorts the entries by text (ignoring case, as the list is filled), keeping their codes and check states.
void SortFilterCheckList(TFilterCheckList& list);

// ---- order of the material list ----
// The order of two materials under a column of the list (-1, 0, 1): 0 the name with its fixed thickness,
// 1 the fixed thickness, 2 the conductivity, 3 the mean diffusion resistance, 4 the year (numbers compared as
// numbers), 5 the reference and 6 the country (ignoring case, in the user's locale), 7 without LCA code
// before with one (dataVersion), then the name, 8 the group's default colour, then its hatch, then the name;
// any other column: equal.
int CompareMaterialsForList(const TMaterial& a, const TMaterial& b, int column,
                            TLCADataVersion dataVersion = datKBOB2022v7);

// ---- typing on the material list ----
// The text that typing on the list is compared with: the translated name and, for a material of fixed
// thickness, " (" + that thickness in mm with two decimals in the user's numbers + " mm)".
QString MaterialTypingText(const TMaterial& m);
// Whether typed text designates a row of that text: the two agree, ignoring case, over the length of the
// shorter of them; empty typed text designates nothing.
bool TypedTextMatches(const QString& typed, const QString& rowText);
