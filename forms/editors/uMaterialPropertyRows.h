#pragma once

// The rows of the material data page's property grid, as plain values: which categories it shows,
// which items each holds in which order, what each item is bound to in the edit record, how its caption
// and its value read, and when the record may be stored. The widgets (uMaterialPropertyGrid.h) only show
// what these functions give.
//
//   TPropertyContext ctx;                       // languages, the four current indicators, versions
//   for (const TPropCategory& c : MaterialPropertyRows(ctx)) ...
//   SetPropItemValue(record, item, QVariant(0.04));
//   bool storable = MaterialEditDataValid(record);

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "uLCATypes.h"
#include "uMaterialList.h"

// Number of material groups; a group number at or above it is not valid.
inline constexpr int kMaterialGroupCount = 20;

enum class TPropItemKind {
  Text,        // free text
  Group,       // a material group, chosen from the translated group names
  YesNo,       // 1 yes, 0 no, chosen from the two words
  Number,      // a number typed in the user's locale
  Calculated,  // read only: a text computed from the record's LCA link (code 1 to 6)
};

// What an item is bound to in the edit record.
enum class TPropField {
  Display,  // display name of the language `index`
  Group,
  Reference,
  UsageRoof,
  UsageWall,
  UsageFloor,
  UsageDoor,
  Conductivity,
  Density,
  ThermCapa,
  MuMin,
  MuMax,
  Emissivity,
  FixedThickness,
  LCACalculated,  // the calculated text of code `index`
  Manufacturer,   // the manufacturer's value of indicator position `index`
};

struct TPropItem {
  QString ident;  // data name: "_display0", "DescMctGroupe" …; "_" first: the label is not translated
  QString label;  // default label (French), or the shown label of a "_" item
  QString unit;   // "[W/m K]" …, empty when none
  TPropItemKind kind = TPropItemKind::Text;
  TPropField field = TPropField::Display;
  int index = 0;          // language index, calculated code or indicator position
  bool readOnly = false;  // never editable (reference, calculated items)
};

struct TPropCategory {
  QString ident;       // "Translations" …
  QString label;       // default caption (French)
  bool manual = true;  // caption through the manual texts ("manual_" + ident); false: as given
  QString suffix;      // appended to the translated caption
  std::vector<TPropItem> items;
};

struct TPropIndicator {
  QString abbreviation;  // "GWP" …; empty when the reference data are not loaded
  QString unit;          // bracketed unit, "[kg CO2-eq]"
};

// What the item list depends on besides the record.
struct TPropertyContext {
  QStringList languageNames;  // one per dictionary language, in the translator's order
  std::array<TPropIndicator, LCAIndCount> indicators;
  TLCACalcVersion calcVersion = verMECO2023;   // the project's LCA calculation version
  QString perUnit = QStringLiteral("/unité");  // translation of "unit"
  QString referenceSource;  // " - " + database + " " + data version, after the LCA category's caption
};

// The categories and items in the order the property grid shows them.
std::vector<TPropCategory> MaterialPropertyRows(const TPropertyContext& context);
// Unit of a reference value per unit of the reference entry: every "]" of the indicator's unit becomes
// perUnit + "]" ("[kg CO2-eq]" -> "[kg CO2-eq/unité]").
QString ReferenceValueUnit(const QString& indicatorUnit, const QString& perUnit);
// Unit of a manufacturer's value: "[MJ/kg]" for "NRE" and "CED" (any case) under the calculation versions
// 2021 and 2023, else the indicator's unit with its first "]" made "/kg]".
QString ManufacturerValueUnit(TLCACalcVersion version, const QString& abbreviation, const QString& unit);

// An item's caption: the label as given for a "_" item, else translate(ident, label); the unit after a
// blank when there is one.
using TPropTranslate = std::function<QString(const QString& ident, const QString& defaultText)>;
QString PropItemCaption(const TPropItem& item, const TPropTranslate& translate);

// The item's value in the record: a text (Text), the group number or 0/1 (Group, YesNo), a double (Number),
// the code (Calculated).
QVariant PropItemValue(const TSimpleMatEditRec& record, const TPropItem& item);
// Stores a value into the record; false (nothing changed) for a read-only item, a value that does not
// convert, a negative group number or a language the record does not hold.
bool SetPropItemValue(TSimpleMatEditRec& record, const TPropItem& item, const QVariant& value);

// A group choice: the translated names with their group numbers, in the order offered.
using TPropGroupNames = std::vector<std::pair<QString, int>>;
// The name of the group with that number; empty when the list has none.
QString PropGroupText(const TPropGroupNames& groups, int number);
// The words of a yes/no item: 1 shows yes, anything else no.
QString PropYesNoText(int value, const QString& yes, const QString& no);

// The record may be stored: a group number below the number of groups, conductivity, μ min and μ max above
// 0, and at least one display name that is not blank once blanks and tabs around it are removed.
bool MaterialEditDataValid(const TSimpleMatEditRec& record);
