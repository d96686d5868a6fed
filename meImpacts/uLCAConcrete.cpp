/*
 * Composes one cubic metre of concrete as an LCA inventory and handles the recipes it comes from.
 * LoadConcreteRecipes fills a recipe table, and BuildConcreteInventory turns its current row into
 * entries: constituents, production process, two resource corrections and, if the recipe has any,
 * steel. The entries are not valued there. The caller must run the inventory's Calc() before
 * ConcreteMaterialValues, ConcreteChartSlices or ConcreteResult, which read its density and
 * impacts. Entry positions are shared knowledge: the builder's order has to match
 * TConcreteEntryPos.
 */
#include "uLCAConcrete.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "uHelpers.h"
#include "uLCAArith.h"
#include "uLCAFiles.h"
#include "uMemTable.h"
#include "uMemTableCsv.h"
#include "uTharmelServices.h"
#include "udmLCA.h"

namespace {

// The UVEK energy values are in kWh, the material values in MJ (kMJPerKWh).
constexpr double kPerCent = 100;

const QString kLorryPrefix = QStringLiteral("lorry_");
const QString kTrainPrefix = QStringLiteral("train_");

// A missing column counts as 0, so a table with fewer recipe columns still gives an inventory.
double number(const TMemTable& t, const QString& column) {
  return t.hasField(column) ? t.value(column).toDouble() : 0;
}

// Init() comes first so that the members not set here have defined values. forDensity is set for
// the constituents and the steel, which are given in kg, and left off for the process, the
// corrections and the transport distances.
TLCAEntry makeEntry(const QString& id, const QString& name, TLCAObjectType kind, double quantity,
                    bool forDensity) {
  TLCAEntry e;
  e.Init();
  e.id = id;
  e.name = name;
  e.isKBOB = false;
  e.kind = kind;
  e.quantity = quantity;
  e.forDensity = forDensity;
  return e;
}

// The transport of a constituent when the recipe has its column and a distance > 0.
void addTransport(const TMemTable& t, TLCAEntry& parent, const QString& column, const QString& dataSet,
                  const QString& what) {
  if (!t.hasField(column)) return;
  const double distance = t.value(column).toDouble();
  // Written as a negated test so that a NaN distance is dropped as well as zero and negative ones.
  if (!(distance > 0)) return;
  parent.subdata.push_back(makeEntry(dataSet, parent.name + QStringLiteral(" - transport by ") + what,
                                     LCATransport, distance, false));
}

QString dot(double value, int decimals) {
  return FloatToStrDot(RoundDecimals(value, decimals));
}

}  // namespace

// The list is built at the first call and lives until the program ends, so references to it stay
// valid. It must keep exactly ten rows in this order, because cepBase = 10 and the positions after
// it count on them.
const std::vector<TConcreteConstituent>& ConcreteConstituents() {
  static const std::vector<TConcreteConstituent> list = {
      {"gravelRound", "4D8DF218-5B0E-4FF1-BFAB-4D5508D4C6C0", "Gravier naturel, rond", "gravelRound", 128,
       128, 128},
      {"gravelCrushed", "9374C788-3163-4D76-BEF8-5CA80B761097", "Gravier naturel, concassé", "gravelCrushed",
       192, 192, 192},
      {"sand", "09E54AF8-CA55-4767-A5B8-5805F62BC314", "Sable", "sand", 255, 255, 0},
      {"recC", "D395B249-A8AF-42C1-94A4-7781B4A653AE", "Aggregats provenant du recyclage du béton (Rc)",
       "rcc", 166, 202, 240},
      {"recM", "C73F6C1E-22E9-4CE1-B75D-85AA59ED95B2", "Aggregats mixtes, non triés (Rb)", "rcm", 128, 128,
       0},
      {"cement", QString(), "Ciment", "cement", 192, 220, 192},
      {"flyash", "7689E4A8-F209-460E-B172-2B28035DFA2E", "Cendres volantes", "flyAsh", 128, 0, 0},
      {"water", "C4C060D3-0B39-440B-855F-DDD80452384C", "Eau", "water", 0, 255, 255},
      {"reduce", "B6F513C2-31D2-448A-87E0-A1E81DE6D161", "Adjuvant réducteur d'eau, superplastifiant",
       "reducer", 255, 0, 255},
      {"otheradd", "AB3CF4B3-8BDE-449A-ACA5-CEE19D059A2C",
       "Autres additifs (accélérateurs, retardateurs, etc.)", "otherAdj", -1, -1, -1},
  };
  return list;
}

QString ConcreteNameColumn(int lang) {
  switch (lang) {
    case 1:
      return QStringLiteral("name_de");
    case 2:
      return QStringLiteral("name_en");
    case 3:
      return QStringLiteral("name_it");
    default:
      return QStringLiteral("name_fr");
  }
}

QString ConcreteCementDataSet(const QString& cementType) {
  TdmLCA* lca = dmLCA();
  return lca ? lca->GetUVEKCementDataSet(cementType) : QString();
}

QString ConcreteProcessDataSet(const QString& use) {
  if (use.compare(QLatin1String("piles"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("AD47AA7F-BA98-4FBC-9D78-880B61B3A139");
  if (use.compare(QLatin1String("civil"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("31E126A4-D09C-4763-9D02-594F02884D51");
  if (use.compare(QLatin1String("lean"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("C0979536-1165-45EC-938D-ECA463F67A5C");
  return QStringLiteral("D12E74A0-9DDD-4E06-B091-4F52B94869D5");
}

// With steelunit 0, 157 kg give 157 / 7850 = 0.02; with steelunit 1, 2 % give the same 0.02. A
// missing steelunit column reads as 0 and so selects the kilograms. The two quantities are never
// added: the one the unit does not select is ignored.
double ConcreteSteelVolumeFraction(const TMemTable& recipes, bool* capped) {
  const int unit = int(number(recipes, QStringLiteral("steelunit")));
  const double kg = number(recipes, QStringLiteral("steelKgM3"));
  const double percent = number(recipes, QStringLiteral("steelPercentVol"));
  double v = 0;
  if (unit == 0 && kg > 0)
    v = kg / ConcreteSteelDensity;
  else if (unit == 1 && percent > 0)
    v = percent / kPerCent;
  // More steel than the cubic metre holds would scale the other constituents below 0.
  const bool over = v > 1;
  // Written on every call, also with false, so the caller need not preset it.
  if (capped) *capped = over;
  return over ? 1 : v;
}

// Adds the entries in their fixed order at full quantity and scales them only at the end, once the
// steel share is known. Whatever inv held before is discarded.
void BuildConcreteInventory(const TMemTable& recipes, int lang, TLCAInventory& inv, bool* steelCapped) {
  inv.Init();
  inv.name = recipes.hasField(ConcreteNameColumn(lang)) ? recipes.value(ConcreteNameColumn(lang)).toString()
                                                        : QString();
  // The cement is the one constituent whose data set depends on the recipe, so it is looked up
  // once here and used below for the list row with an empty dataSet.
  const QString cement = ConcreteCementDataSet(recipes.value(QStringLiteral("cementType")).toString());

  if (recipes.isActive() && recipes.recordCount() > 0) {
    for (const TConcreteConstituent& c : ConcreteConstituents()) {
      TLCAEntry e =
          makeEntry(c.dataSet.isEmpty() ? cement : c.dataSet, c.name, LCAmat, number(recipes, c.name), true);
      // The transports must be attached before AddEntry, while e is still the local entry being
      // filled.
      addTransport(recipes, e, kLorryPrefix + c.name, ConcreteLorryDataSet, QStringLiteral("lorry"));
      addTransport(recipes, e, kTrainPrefix + c.name, ConcreteTrainDataSet, QStringLiteral("train"));
      inv.AddEntry(e);
    }
  }

  // The corrections start from the unreduced aggregates and are scaled with them later. 700 kg
  // round and 500 kg crushed gravel give −0.9 × 1200 = −1080 kg.
  const double gravel = number(recipes, QStringLiteral("gravelRound")) + number(recipes, "gravelCrushed");
  const double sand = number(recipes, QStringLiteral("sand"));
  inv.AddEntry(makeEntry(ConcreteProcessDataSet(recipes.value(QStringLiteral("use")).toString()),
                         QStringLiteral("base"), LCAmat, 1, false));
  inv.AddEntry(makeEntry(ConcreteGravelCorrectionDataSet, QStringLiteral("Resource correction, gravel"),
                         LCAmat, -ConcreteAggregateCorrection * gravel, false));
  inv.AddEntry(makeEntry(ConcreteSandCorrectionDataSet, QStringLiteral("Resource correction, sand"), LCAmat,
                         -ConcreteAggregateCorrection * sand, false));

  const double v = ConcreteSteelVolumeFraction(recipes, steelCapped);
  // For v = 0.02, 700 kg of gravel become 686 kg, the process 0.98 m³ and a correction of −1080 kg
  // becomes −1058.4 kg, then 157 kg of steel are added. The steel has to be appended after the
  // scaling, or it would shrink too. With the capped share 1 the other entries drop to 0 and 7850
  // kg of steel remain.
  if (v * ConcreteSteelDensity > 0) {
    // The steel takes the share v of the cubic metre: the mass of every other entry shrinks by (1 − v).
    // Only the entries' own quantities scale: a transport sub-entry is a distance per tonne of its
    // constituent, which the steel does not shorten.
    for (TLCAEntry& e : inv.entries) e.quantity *= 1 - v;
    const bool electric = int(number(recipes, QStringLiteral("steelType"))) == 1;
    inv.AddEntry(makeEntry(electric ? ConcreteElectricSteelDataSet : ConcreteSteelDataSet,
                           QStringLiteral("steel"), LCAmat, v * ConcreteSteelDensity, true));
  }
}

// Values a single entry that belongs to no inventory, which keeps the elimination out of the
// inventory's density and entries.
TLCAImpact CalcConcreteElimination(double mass) {
  TLCAEntry e = makeEntry(ConcreteEliminationDataSet, QStringLiteral("elim"), LCAmat, mass, true);
  return e.Calc();
}

bool LoadConcreteRecipes(const QString& fileName, TMemTable& recipes, QString* error) {
  // The columns must exist before loading: LoadPlainLCATable recognises a recipe table by them and
  // then reads its Booleans as "1" and "0".
  if (!recipes.hasField(QStringLiteral("cementType")))
    DefineLCATable(recipes, TLCATableKind::ConcreteRecipes);
  if (!LoadPlainLCATable(fileName, recipes, error)) return false;
  const int st = recipes.fieldIndex(QStringLiteral("steelType"));
  // Turns an empty steelType into an explicit 0, which BuildConcreteInventory takes as the
  // non-electric steel.
  if (st >= 0) {
    for (recipes.first(); !recipes.eof(); recipes.next()) {
      if (recipes.value(st).toString().trimmed().isEmpty()) {
        recipes.edit();
        recipes.setValue(st, 0);
        recipes.post();
      }
    }
  }
  recipes.first();
  return true;
}

bool SaveConcreteRecipes(const QString& fileName, TMemTable& recipes, QString* error) {
  TMemTableCsvFormat format = csvRefTableFormat();
  // These two texts must stay the same as those LoadPlainLCATable sets for recipe tables, or the
  // readonly column would not read back.
  format.trueText = QStringLiteral("1");
  format.falseText = QStringLiteral("0");
  format.allRows = true;
  try {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    TMemTableCsv::saveToFile(recipes, fileName, format);
    return true;
  } catch (const EMemTableError& e) {
    if (error) *error = e.message();
    return false;
  }
}

QString ConcreteDefaultRecipesFile(const QString& lcaPath) {
  // Joined without a separator, so lcaPath has to end with a slash.
  return lcaPath + QStringLiteral("concrete/concreteDefault.dat");
}

QString ConcreteUserRecipesFile() {
  TTharmelServices* s = dmTharmel();
  if (!s) return QString();
  const QString folder = s->GetOptionsFolder(TOptLocation::optLocation_user, false);
  if (folder.isEmpty()) return QString();
  return folder + QStringLiteral("customdata/concrete.dat");
}

void AppendConcreteRecipeCopy(const TMemTable& source, TMemTable& recipes) {
  // The values are collected by column name in the order of recipes' fields before anything is
  // appended. A column that source lacks becomes null, and source may be the same table, since its
  // current row is read before the new one is added.
  QVariantList values;
  for (const TMemFieldDef& f : recipes.fieldDefs())
    values << (source.hasField(f.name) ? source.value(f.name) : QVariant());
  recipes.appendRecord(values);
  recipes.last();
  recipes.edit();
  recipes.setValue(QStringLiteral("readonly"), false);
  recipes.setValue(QStringLiteral("name_fr"), QStringLiteral("nouveau"));
  recipes.setValue(QStringLiteral("name_de"), QStringLiteral("neu"));
  recipes.setValue(QStringLiteral("name_en"), QStringLiteral("new"));
  recipes.setValue(QStringLiteral("name_it"), QStringLiteral("nuovo"));
  recipes.post();
}

bool ConcreteMaterialValues(const TLCAInventory& inv, const TLCAImpact& elimPerKg, int& density,
                            QStringList& lines) {
  const double d = inv.density;
  // Tested before the divisions below; the negated form also refuses a NaN density.
  if (!(d > 0)) return false;
  const TLCAImpact& i = inv.impact;
  // Only the stored density is rounded (2400.5 becomes 2400); the values below divide by the exact
  // d. An energy of 240 kWh per m³ at 2400 kg/m³ is 0.1 kWh per kg; with 0.01 for the elimination
  // that makes 0.11 kWh, or 0.396 MJ, rounded to 0.4.
  density = int(std::nearbyint(d));
  lines = QStringList{
      QStringLiteral("NRE=") + dot((i.CEDnre / d + elimPerKg.CEDnre) * kMJPerKWh, 2),
      QStringLiteral("CED=") + dot((i.CEDtot / d + elimPerKg.CEDtot) * kMJPerKWh, 2),
      QStringLiteral("GWP=") + dot(i.GWP / d + elimPerKg.GWP, 3),
      QStringLiteral("UBP=") + dot(i.UBP / d + elimPerKg.UBP, 0),
      QStringLiteral("CBIO=") + dot(i.Cbio / d + elimPerKg.Cbio, 3),
  };
  return true;
}

std::vector<TConcreteSlice> ConcreteChartSlices(const TLCAInventory& inv, const QString& indicator) {
  const auto pick = [&](const TLCAImpact& i) {
    if (indicator.compare(QLatin1String("NRE"), Qt::CaseInsensitive) == 0) return i.CEDnre;
    if (indicator.compare(QLatin1String("CED"), Qt::CaseInsensitive) == 0) return i.CEDtot;
    if (indicator.compare(QLatin1String("UBP"), Qt::CaseInsensitive) == 0) return i.UBP;
    return i.GWP;
  };
  std::vector<TConcreteSlice> slices;
  for (size_t p = 0; p < inv.entries.size(); ++p) {
    const TLCAEntry& e = inv.entries[p];
    // Entries at 0 or below have no slice. The corrections are recognised by their position, so
    // this depends on the order BuildConcreteInventory adds them in.
    if (!(e.quantity > 0) || int(p) == cepGravelCorrection || int(p) == cepSandCorrection) continue;
    slices.push_back({int(p), e.name, pick(e.impact)});
  }
  return slices;
}

// inv must be calculated, because the mass to eliminate is its density, the kilograms in one cubic
// metre.
TLCAImpact ConcreteResult(const TLCAInventory& inv, bool withElimination) {
  return withElimination ? inv.impact + CalcConcreteElimination(inv.density) : inv.impact;
}
