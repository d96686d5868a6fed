/*
 * Builds the categories and items of a material's data sheet and moves values between those items
 * and an edit record. MaterialPropertyRows makes plain items, each tied to one place in the record
 * by a field code and, where needed, an index. PropItemValue and SetPropItemValue resolve that
 * code through the same two lookups, so a number or usage is read from where it was written.
 * Nothing is kept between calls. Values are stored one by one, so a record may be incomplete
 * meanwhile; MaterialEditDataValid judges it as a whole.
 */
#include "uMaterialPropertyRows.h"

#include <algorithm>

#include "uHelpers.h"

namespace {

// Codes of the calculated items: the reference entry's name, its unit, then the four indicators.
constexpr int kCalcName = 1;
constexpr int kCalcUnit = 2;
// The indicators follow on from here by position: the first gets code 3, the second 4, and so on.
constexpr int kCalcFirstIndicator = 3;

TPropItem item(const char* ident, const char* label, const char* unit, TPropItemKind kind, TPropField field,
               int index = 0, bool readOnly = false) {
  // Labels and units go through UTF-8 because they hold accented letters; the data names are plain
  // ASCII.
  return {QString::fromLatin1(ident),
          QString::fromUtf8(label),
          QString::fromUtf8(unit),
          kind,
          field,
          index,
          readOnly};
}

// The record's number or usage field of an item (const or not, as the record); null for other fields.
template <class Rec>
auto numberField(Rec& r, TPropField f) -> decltype(&r.Conductivity) {
  // The return type follows the record's constness: a const record gives a pointer to const, so
  // one switch serves both the reading and the writing function.
  switch (f) {
    case TPropField::Conductivity:
      return &r.Conductivity;
    case TPropField::Density:
      return &r.Density;
    case TPropField::ThermCapa:
      return &r.Therm_capa;
    case TPropField::MuMin:
      return &r.Mu_Min;
    case TPropField::MuMax:
      return &r.Mu_Max;
    case TPropField::Emissivity:
      return &r.Emissivity;
    case TPropField::FixedThickness:
      return &r.FixedThicknessMM;
    default:
      return nullptr;
  }
}

// Same scheme as numberField, kept apart because the usages have another type than the numbers. A
// field belongs to at most one of the two lookups.
template <class Rec>
auto usageField(Rec& r, TPropField f) -> decltype(&r.KindUsageRoof) {
  switch (f) {
    case TPropField::UsageRoof:
      return &r.KindUsageRoof;
    case TPropField::UsageWall:
      return &r.KindUsagewall;
    case TPropField::UsageFloor:
      return &r.KindUsageFloor;
    case TPropField::UsageDoor:
      return &r.KindUsageDoor;
    default:
      return nullptr;
  }
}

// Guards the access to LCAManufView, which is indexed by the position itself and not by an offset
// from LCAIndPosFirst.
bool validPosition(int pos) {
  return pos >= LCAIndPosFirst && pos <= LCAIndPosLast;
}

}  // namespace

std::vector<TPropCategory> MaterialPropertyRows(const TPropertyContext& context) {
  using K = TPropItemKind;
  using F = TPropField;
  std::vector<TPropCategory> out;

  // The leading "_" of these data names makes PropItemCaption show the language's name as it
  // stands instead of looking up a translation.
  TPropCategory names{QStringLiteral("Translations"), QStringLiteral("Traductions"), true, {}, {}};
  for (int i = 0; i < context.languageNames.size(); ++i)
    names.items.push_back({QStringLiteral("_display%1").arg(i), context.languageNames[i], QString(), K::Text,
                           F::Display, i, false});
  out.push_back(std::move(names));

  out.push_back({QStringLiteral("References"),
                 QString::fromUtf8("Références"),
                 true,
                 {},
                 {item("DescMctGroupe", "Groupe", "", K::Group, F::Group),
                  item("DescMctReferences", "Référence", "", K::Text, F::Reference, 0, true)}});

  out.push_back({QStringLiteral("KindUsage"),
                 QStringLiteral("Utilisations possibles"),
                 true,
                 {},
                 {item("KindUsageRoof", "Toiture/plafond", "", K::YesNo, F::UsageRoof),
                  item("KindUsageWall", "Mur", "", K::YesNo, F::UsageWall),
                  item("KindUsageFloor", "Plancher", "", K::YesNo, F::UsageFloor),
                  item("KindUsageDoor", "Porte", "", K::YesNo, F::UsageDoor)}});

  out.push_back({QStringLiteral("PhysicalProperties"),
                 QString::fromUtf8("Caractéristiques physiques"),
                 true,
                 {},
                 {item("DescMctConductivity", "Conductivité", "[W/m K]", K::Number, F::Conductivity),
                  item("DescMctWeightVolume", "Masse volumique", "[kg/m3]", K::Number, F::Density),
                  item("Therm_capa", "Capacité thermique massique", "[Wh/(kg.K)]", K::Number, F::ThermCapa),
                  item("DescMctMu_Min", "Mu min", "[-]", K::Number, F::MuMin),
                  item("DescMctMu_Max", "Mu max", "[-]", K::Number, F::MuMax),
                  item("DescMctEmissivity", "Emissivité", "[-]", K::Number, F::Emissivity),
                  item("DescMctFixedThickness", "Epaisseur fixe", "[mm]", K::Number, F::FixedThickness)}});

  TPropCategory reference{
      QStringLiteral("BTK_LCIA"), QStringLiteral("LCIA KBOB"), false, context.referenceSource, {}};
  reference.items.push_back(
      item("LCACode", "LCA code", "", K::Calculated, F::LCACalculated, kCalcName, true));
  reference.items.push_back(item("LCAUnit", "LCAUnit", "", K::Calculated, F::LCACalculated, kCalcUnit, true));
  TPropCategory manufacturer{
      QStringLiteral("BTK_LCIA_Prod"), QStringLiteral("LCIA Producteurs"), false, {}, {}};
  // One loop fills both LCA categories, so their indicators stand in the same order. The context's
  // array starts at 0, hence the subtraction of LCAIndPosFirst.
  for (int pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos) {
    const TPropIndicator& ind = context.indicators[size_t(pos - LCAIndPosFirst)];
    // A reference item carries a text code in its index, while the manufacturer item below carries
    // the position itself, since its value is read from and written to the record.
    reference.items.push_back({QStringLiteral("_ind%1").arg(pos), ind.abbreviation,
                               ReferenceValueUnit(ind.unit, context.perUnit), K::Calculated, F::LCACalculated,
                               kCalcFirstIndicator + pos - LCAIndPosFirst, true});
    manufacturer.items.push_back({QStringLiteral("_prod%1").arg(pos), ind.abbreviation,
                                  ManufacturerValueUnit(context.calcVersion, ind.abbreviation, ind.unit),
                                  K::Number, F::Manufacturer, pos, false});
  }
  out.push_back(std::move(reference));
  out.push_back(std::move(manufacturer));
  return out;
}

QString ReferenceValueUnit(const QString& indicatorUnit, const QString& perUnit) {
  // Works on a copy, as replace changes the string in place. A unit without "]" comes back
  // unchanged, so an indicator without a unit does not show a lone perUnit.
  QString unit = indicatorUnit;
  return unit.replace(QLatin1Char(']'), perUnit + QLatin1Char(']'));
}

QString ManufacturerValueUnit(TLCACalcVersion version, const QString& abbreviation, const QString& unit) {
  const bool perMJ = (version == verMECO2021 || version == verMECO2023) &&
                     (abbreviation.compare(QLatin1String("NRE"), Qt::CaseInsensitive) == 0 ||
                      abbreviation.compare(QLatin1String("CED"), Qt::CaseInsensitive) == 0);
  // The indicator's own unit is dropped here, whatever it says. Otherwise "[kg CO2-eq]" becomes
  // "[kg CO2-eq/kg]", and a text without "]" stays as it is.
  if (perMJ) return QStringLiteral("[MJ/kg]");
  QString out = unit;
  const qsizetype at = out.indexOf(QLatin1Char(']'));
  if (at >= 0) out.replace(at, 1, QStringLiteral("/kg]"));
  return out;
}

QString PropItemCaption(const TPropItem& item, const TPropTranslate& translate) {
  // Without a translate function the default label is used, for example "Conductivité [W/m K]"
  // once the unit is added.
  QString caption =
      item.ident.startsWith(QLatin1Char('_')) || !translate ? item.label : translate(item.ident, item.label);
  if (!item.unit.isEmpty()) caption += QLatin1Char(' ') + item.unit;
  return caption;
}

// Fields with a place of their own are answered in the switch; the rest fall through to the usage
// lookup and then the number lookup. An unknown display language reads as an empty text, a bad
// indicator position as an invalid QVariant.
QVariant PropItemValue(const TSimpleMatEditRec& record, const TPropItem& item) {
  switch (item.field) {
    case TPropField::Display:
      return record.display.value(item.index);
    case TPropField::Group:
      return int(record.GroupKind);
    case TPropField::Reference:
      return record.Reference;
    case TPropField::LCACalculated:
      return item.index;
    case TPropField::Manufacturer:
      return validPosition(item.index) ? QVariant(record.LCAManufView[item.index]) : QVariant();
    default:
      break;
  }
  // A stored usage other than 1, say 2, reads as 0, in line with PropYesNoText.
  if (const int* u = usageField(record, item.field)) return *u == 1 ? 1 : 0;
  // QVariant has no long double, so the value is narrowed to double here.
  if (const long double* v = numberField(record, item.field)) return double(*v);
  return {};
}

// Each branch converts and checks before it assigns, so a refused value leaves the record as it
// was.
bool SetPropItemValue(TSimpleMatEditRec& record, const TPropItem& item, const QVariant& value) {
  if (item.readOnly || item.kind == TPropItemKind::Calculated) return false;
  bool ok = true;
  switch (item.field) {
    case TPropField::Display:
      // Writing does not add languages: the list must already hold an entry for this index.
      if (item.index < 0 || item.index >= record.display.size()) return false;
      record.display[item.index] = value.toString();
      return true;
    case TPropField::Group: {
      const int g = value.toInt(&ok);
      // There is no upper limit here: 20 would be stored, and MaterialEditDataValid then refuses
      // the record.
      if (!ok || g < 0) return false;
      record.GroupKind = TMaterialsDBGroupKind(g);
      return true;
    }
    case TPropField::Manufacturer: {
      const double v = value.toDouble(&ok);
      if (!ok || !validPosition(item.index)) return false;
      record.LCAManufView[item.index] = v;
      return true;
    }
    default:
      break;
  }
  // A number that converts but is not 1 is stored as 0, so the record holds just the two values
  // after a write.
  if (int* u = usageField(record, item.field)) {
    const int v = value.toInt(&ok);
    if (!ok) return false;
    *u = v == 1 ? 1 : 0;
    return true;
  }
  if (long double* n = numberField(record, item.field)) {
    const double v = value.toDouble(&ok);
    if (!ok) return false;
    *n = v;
    return true;
  }
  // Reached by fields that have no writable place, such as the reference, when an item is not
  // already refused as read only.
  return false;
}

QString PropGroupText(const TPropGroupNames& groups, int number) {
  // The first entry with the number wins if the list holds it twice.
  for (const auto& [name, g] : groups)
    if (g == number) return name;
  return {};
}

QString PropYesNoText(int value, const QString& yes, const QString& no) {
  return value == 1 ? yes : no;
}

bool MaterialEditDataValid(const TSimpleMatEditRec& record) {
  // The negated form "!(x > 0)" also refuses a value that is not a number, which "x <= 0" would
  // let pass.
  if (int(record.GroupKind) >= kMaterialGroupCount || !(record.Conductivity > 0) || !(record.Mu_Min > 0) ||
      !(record.Mu_Max > 0))
    return false;
  // One usable name in one language is enough; an empty list of names gives false.
  return std::any_of(record.display.cbegin(), record.display.cend(),
                     [](const QString& s) { return !TrimBlanks(s).isEmpty(); });
}
