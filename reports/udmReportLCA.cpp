/*
 * Turns the XML results document of a building's LCA into a printable report, and drives three
 * further reports that are created on first use. PrepareBuildingLCAReport calculates the project,
 * has the document built and hands it to PrepareReport, which sets locale and texts, fills tables,
 * variables and charts through a TFiller, then lays out the pages. Model rows are not copied: the
 * getters at the end read them from the parsed document through FModels and FPos, so FXML must
 * stay loaded while pages are laid out. A failure while filling travels as an exception to
 * FillLCAReport, which turns it into an error text.
 */
#include "udmReportLCA.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <map>
#include <stdexcept>

#include "uBaseDatatypes.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uHelpers.h"
#include "uHelpersXml.h"
#include "uLCAArith.h"
#include "uLCAPrefs.h"
#include "uLCAReport.h"
#include "uLCAUtils.h"
#include "uLCAUtilsResults.h"
#include "uLCAVersions.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uReportConcrete.h"
#include "uReportElementLCA.h"
#include "uReportLenoz.h"
#include "uReportServices.h"
#include "uReportSettings.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "uTranslaterForFastReport.h"
#include "udmLCA.h"
#include "udmTharmel.h"

namespace {

// The registered module, not owned. The destructor of TdmReportLCA clears it when it points to the
// object being destroyed.
TdmReportLCA* GReportLCA = nullptr;

// Raised while filling: the message says what of the document could not be read.
class EReportFill : public std::runtime_error {
 public:
  // toStdString gives UTF-8 and FillLCAReport reads what() back as UTF-8, so accented messages
  // arrive unchanged.
  explicit EReportFill(const QString& message) : std::runtime_error(message.toStdString()) {}
};

constexpr int kLuxembourgNorm = cnLux;
// Categories after this position get "-" in place of a number in fillAffectations.
constexpr int kAffectationIdLast = 12;
constexpr double kLCAPerCent = 100;
constexpr int kUnitLast = 3;

constexpr int kRed = LCAColorRgb(255, 0, 0), kYellow = LCAColorRgb(255, 255, 0),
              kGreen = LCAColorRgb(0, 128, 0);
// Indexed directly by the result of GetLimitRatingClass without a range check, so that function
// must stay within 0 to 6 and any new class needs a colour here.
constexpr std::array<int, 7> kRatingColors = {0,
                                              LCAColorRgb(255, 0, 0),
                                              LCAColorRgb(235, 105, 11),
                                              LCAColorRgb(255, 237, 0),
                                              LCAColorRgb(201, 210, 0),
                                              LCAColorRgb(87, 171, 39),
                                              LCAColorRgb(0, 144, 54)};

// The year of each data version as the report shows it.
constexpr std::array<const char*, LCADataVersionCount> kKbobVersions = {
    "2011",   "2012",   "2014",   "2016",   "2016",    "2016",  "2022",
    "2022.3", "2022.4", "2022.5", "2022.6", "2022.62", "2022.7"};

// The reference units of the preparatory works, in TLCARef order.
const char* const kRefUnits[] = {"kg",  "m²",  "m³", "MJ",  "kWh", "tkm",  "pkm", "m²(SRE)", "m²(capteur)",
                                 "kWp", "m²a", "kW", "stk", "m",   "kgkm", "a",   "km"};

QString reportFlagText(bool b) {
  return b ? QStringLiteral("1") : QStringLiteral("0");
}

// ---- case-blind access to the document ----
bool sameName(const char* a, const QString& b) {
  return QString::fromUtf8(a).compare(b, Qt::CaseInsensitive) == 0;
}
// Only elements count; text and comment nodes are passed over, and of several equal names the
// first wins. A missing child gives a null node, which pugixml lets callers query further as if it
// were empty.
pugi::xml_node child(pugi::xml_node n, const QString& name) {
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element && sameName(c.name(), name)) return c;
  return {};
}
// Walks one name per step: "elements/envelopes" looks for elements, then for envelopes below it.
// When a step is missing the rest runs on null nodes, so a loop over the result simply does
// nothing.
pugi::xml_node path(pugi::xml_node n, const QString& p) {
  for (const QString& part : p.split(u'/')) n = child(n, part);
  return n;
}
std::vector<pugi::xml_node> elements(pugi::xml_node n) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element) out.push_back(c);
  return out;
}
// The substitute applies only when the attribute is missing; one that is present but empty gives
// an empty text.
QString attr(pugi::xml_node n, const QString& name, const QString& absent = QString()) {
  for (pugi::xml_attribute a : n.attributes())
    if (sameName(a.name(), name)) return QString::fromUtf8(a.value());
  return absent;
}
QString xmlText(pugi::xml_node n) {
  return QString::fromUtf8(n.child_value());
}
// The number of a text with '.' decimals; 0 when it is not a number.
double numberOr0(const QString& s) {
  // Infinite and not-a-number values also become 0, so they cannot reach sums, charts or rounding.
  long double v = 0;
  return TryStrToFloatDot(s.trimmed(), v) && std::isfinite(double(v)) ? double(v) : 0;
}
// The number of an attribute that must hold one.
double requiredNumber(pugi::xml_node n, const QString& name) {
  // Unlike numberOr0 this ends the filling: the exception names the value, the attribute and the
  // element, and FillLCAReport returns it as the error text.
  const QString s = attr(n, name);
  long double v = 0;
  if (!TryStrToFloatDot(s.trimmed(), v) || !std::isfinite(double(v)))
    throw EReportFill(translated("LCAReportValueNotANumber",
                                 "La valeur \"%1\" de \"%2\" dans l'élément \"%3\" n'est pas un nombre.")
                          .arg(s, name, QString::fromUtf8(n.name())));
  return double(v);
}
// Whole numbers only: "12" gives 12, while "2.5" and an empty text give 0.
int intOr0(const QString& s) {
  bool ok = false;
  const int v = s.trimmed().toInt(&ok);
  return ok ? v : 0;
}

// The result contains markup, so it suits only texts that the report prints as HTML.
QString co2Sub(QString s) {
  return s.replace(QStringLiteral("CO2"), QStringLiteral("CO<sub>2</sub>"));
}

bool meco2020OrLater(TLCACalcVersion v) {
  return v == verMECO2020 || v == verMECO2021 || v == verMECO2023;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

int LCAReportBarColor(TLCANorm norm, double value, double target, double limit) {
  // SNBS has a finer scale of rating classes. Elsewhere there are three colours, and a value equal
  // to a bound still belongs to the better side: with target 8 and limit 12, the value 8 is green,
  // 12 yellow and 12.1 red.
  if (norm == cnSNBS) return kRatingColors[GetLimitRatingClass(value, target, limit)];
  if (value > limit) return kRed;
  if (value > target) return kYellow;
  return kGreen;
}

bool LCAReportUsesTwoIndicators(TLCANorm norm, TLCACalcVersion calcVersion, TIndPos indpos1,
                                TIndPos indpos2) {
  // Positions 1 and 2 count as two indicators for Minergie-ECO from version 2020 on and for the
  // other norms in each version; equal positions count as one in any case.
  return (norm != cnMinergieEco || meco2020OrLater(calcVersion)) && indpos1 != indpos2;
}

QString ReuseFactorText(double factor) {
  // A factor is a fraction: 0.25 prints as "25%".
  return FloatToStrDot(factor * kLCAPerCent) + u'%';
}

TLCAReportArgs LCAReportArgsOf(const TReportOpts& reportOpts, bool showEcccBat, TLCANorm norm,
                               const TLCACalcOptions& opts) {
  // Indicators and unit come from the user's report options, norm and calculation options from the
  // caller; the full report, the totals and the limits are switched on here regardless of the
  // options.
  TLCAReportArgs a;
  a.full = true;
  a.indpos1 = reportOpts.indicator1;
  a.indpos2 = reportOpts.indicator2;
  a.unitType = reportOpts.unitType;
  a.showAllTotals = true;
  a.showEcccBat = showEcccBat;
  a.showLimits = true;
  a.norm = norm;
  a.opts = opts;
  return a;
}

TdmReportLCA* dmReportLCA() {
  return GReportLCA;
}
// Hands back the former module so that the caller can put it back later. Ownership does not change
// in either direction.
TdmReportLCA* SetDmReportLCA(TdmReportLCA* module) {
  TdmReportLCA* previous = GReportLCA;
  GReportLCA = module;
  return previous;
}

// ---------------------------------------------------------------------------------------------------------
// Tables

TdmReportLCA::TTables::TTables() {
  // The four impact columns hold the indicators at positions 1 to 4, in that order; the variables
  // INDfield1 and INDfield2 name the column to print, for instance "imp3" for position 3.
  const auto impacts = [](TMemTable& t) {
    for (const char* f : {"imp1", "imp2", "imp3", "imp4"})
      t.addFieldDef(QString::fromLatin1(f), TFieldType::Float);
  };
  const auto s = [](TMemTable& t, const char* name, int size = 20) {
    t.addFieldDef(QString::fromLatin1(name), TFieldType::String, size);
  };
  const auto f = [](TMemTable& t, const char* name, TFieldType type = TFieldType::Float) {
    t.addFieldDef(QString::fromLatin1(name), type);
  };
  // The field names are the contract with appendRow, which addresses columns by name. Envelopes,
  // unheated elements and internal walls carry the same fields because appendElement fills all
  // three tables.
  s(envs, "id"), s(envs, "name", 255), impacts(envs), s(envs, "typ"), s(envs, "against"), f(envs, "area");
  s(envs, "idModel"), s(envs, "kavoname");
  s(nhElements, "id"), s(nhElements, "name", 255), s(nhElements, "typ"), s(nhElements, "against");
  f(nhElements, "area"), s(nhElements, "kavoname"), s(nhElements, "idModel"), impacts(nhElements);
  s(internalWalls, "id"), s(internalWalls, "name", 255), s(internalWalls, "typ"), s(internalWalls, "against");
  f(internalWalls, "area"), s(internalWalls, "idModel"), s(internalWalls, "kavoname"), impacts(internalWalls);
  s(technical, "id"), s(technical, "name", 255), s(technical, "factor", 255), s(technical, "unity");
  f(technical, "lifespan", TFieldType::Integer), s(technical, "renovated"), s(technical, "reused", 1);
  f(technical, "mLs", TFieldType::Boolean), f(technical, "hasManufDataWarning", TFieldType::Integer);
  impacts(technical);
  s(affectations, "id"), s(affectations, "name", 255), f(affectations, "area");
  s(energy, "id"), s(energy, "name", 255), f(energy, "conso"), impacts(energy);
  // The area is a text here, unlike in the element tables, because a total without an area shows
  // "-".
  s(elemRes, "name", 255), s(elemRes, "area"), impacts(elemRes);
  s(prepWork, "id"), s(prepWork, "name", 255), f(prepWork, "factor"), s(prepWork, "unity"), impacts(prepWork);
  s(ecccBat, "code"), s(ecccBat, "name", 255), f(ecccBat, "level", TFieldType::Integer);
  f(ecccBat, "row", TFieldType::Integer), impacts(ecccBat);
  // Fields are defined first and the tables opened last, so a new field belongs above this loop.
  for (TMemTable* t : all()) t->open();
}

// Opening, emptying and rewinding all go through this list. A new table must be entered here, with
// the array size raised, and in table() to be found by name.
std::array<TMemTable*, 9> TdmReportLCA::TTables::all() {
  return {&affectations, &envs,    &energy,   &internalWalls, &nhElements,
          &technical,    &elemRes, &prepWork, &ecccBat};
}

namespace {
// Columns not named in the list are left unset; the id columns of most tables, for example, get no
// value from the filler.
void appendRow(TMemTable& t, const std::initializer_list<std::pair<const char*, QVariant>>& values) {
  t.append();
  for (const auto& [name, v] : values) t.setValue(QString::fromLatin1(name), v);
  t.post();
}
}  // namespace

// Names are compared without regard to case and an unknown one gives null. The pointers lead into
// FTables and remain the module's property.
TMemTable* TdmReportLCA::table(const QString& name) const {
  const std::pair<const char*, TMemTable*> tables[] = {{"kbmEnvs", &FTables->envs},
                                                       {"kbmNhElements", &FTables->nhElements},
                                                       {"kbmInternalWalls", &FTables->internalWalls},
                                                       {"kbmTechnical", &FTables->technical},
                                                       {"kbmAffectations", &FTables->affectations},
                                                       {"kbmEnergy", &FTables->energy},
                                                       {"kbmElemRes", &FTables->elemRes},
                                                       {"kbmPrepWork", &FTables->prepWork},
                                                       {"kbmEcccBat", &FTables->ecccBat}};
  for (const auto& [n, t] : tables)
    if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return t;
  return nullptr;
}

// The cost lines must go together with the tables, because the "row" column of ecccBat is an index
// into FEcccDetails.
void TdmReportLCA::clearReportTables() {
  for (TMemTable* t : FTables->all()) t->emptyTable();
  FEcccDetails.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Filling

class TdmReportLCA::TFiller {
 public:
  // Works for a single run and keeps references only: module, arguments and report must outlive
  // it.
  TFiller(TdmReportLCA& m, const TLCAReportArgs& a) : m(m), a(a), r(*m.FReport) {}

  // The order matters: the checks come first, then the indicator names, as these are the attribute
  // names under which impacts are read, then the flags that steer the rest. Each part that follows
  // relies on P1, P2, N, quick and two being set.
  void run() {
    TdmLCA* lca = dmLCA();
    if (!lca)
      throw EReportFill(translated("LCAReportDataNotLoaded",
                                   "Les données de référence de l'écobilan ne sont pas chargées."));
    // Both positions index FInd below, so they are refused here before any lookup.
    if (a.indpos1 < LCAIndPosFirst || a.indpos1 > LCAIndPosLast || a.indpos2 < LCAIndPosFirst ||
        a.indpos2 > LCAIndPosLast)
      throw EReportFill(
          translated("LCAReportIndicatorPositions",
                     "Les indicateurs %1 et %2 du rapport ne sont pas des positions d'indicateur.")
              .arg(a.indpos1)
              .arg(a.indpos2));
    // Units run from 0 to kUnitLast; perM2 and perYear split the number into its two meanings.
    if (a.unitType < 0 || a.unitType > kUnitLast)
      throw EReportFill(
          translated("LCAReportUnknownUnit", "L'unité de rapport %1 est inconnue.").arg(a.unitType));
    root = m.FXML.document_element();
    if (!sameName(root.name(), QStringLiteral("LCAreport")))
      throw EReportFill(
          translated("LCAReportNotBuildingDocument",
                     "Le document n'est pas un document des résultats de l'écobilan d'un bâtiment."));
    // FInd is indexed by position, so its entry 0 is not used. The names serve as element names in
    // the results and as attribute names in the rows.
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) m.FInd[size_t(k)] = lca->GetIndicatorName(k);
    P1 = m.FInd[size_t(a.indpos1)];
    P2 = m.FInd[size_t(a.indpos2)];
    params = child(root, QStringLiteral("params"));
    results = child(root, QStringLiteral("results"));
    // N is the norm written in the document, a.norm the one the caller passed. What the report
    // shows or hides follows N, while the number of indicators and the bar colours follow a.norm.
    N = intOr0(p(QStringLiteral("calcNorm")));
    quick = p(QStringLiteral("quickCalc")) == QLatin1String("1");
    two = LCAReportUsesTwoIndicators(a.norm, a.opts.calcVersion, a.indpos1, a.indpos2);
    m.FDataVersion = a.opts.dataVersion;
    // Clears the variables of an earlier run; some are set only in certain cases, such as the
    // second limits or the quick ones, and would otherwise keep old values.
    r.clearVariables();

    setGeneralVariables(*lca);
    setLimitFlags();
    fillAffectations();
    setResultVariables();
    drawCharts();
    // The preparatory works are grouped in the document; the groups are flattened into one table.
    // A quick calculation gets no rows here, only the excavation variables from setQuickVariables.
    if (!quick)
      for (pugi::xml_node group : elements(child(root, QStringLiteral("prepwork"))))
        for (pugi::xml_node item : elements(group)) appendPrepWork(item);
    for (pugi::xml_node e : elements(path(root, QStringLiteral("elements/envelopes"))))
      appendElement(m.FTables->envs, e);
    if (quick) {
      setQuickVariables();
      // The results document writes the quick estimate's technical entries right under quickTechnical,
      // each named after its group.
      if (N != kLuxembourgNorm)
        for (pugi::xml_node e : elements(path(root, QStringLiteral("quickCalcResults/quickTechnical"))))
          appendTechnical(e);
    } else {
      // Walls come before floors in the shared table because the groups are read in this order.
      for (const char* g : {"elements/internalWalls", "elements/internalFloors"})
        for (pugi::xml_node e : elements(path(root, QString::fromLatin1(g))))
          appendElement(m.FTables->internalWalls, e);
      for (pugi::xml_node e : elements(path(root, QStringLiteral("elements/nhElements"))))
        appendElement(m.FTables->nhElements, e);
      for (pugi::xml_node e : elements(child(root, QStringLiteral("technical")))) appendTechnical(e);
    }
    for (pugi::xml_node e : elements(child(root, QStringLiteral("energy"))))
      appendRow(m.FTables->energy, {{"name", attr(e, "name")},
                                    {"conso", requiredNumber(e, "conso")},
                                    {"imp1", imp(e, 1)},
                                    {"imp2", imp(e, 2)},
                                    {"imp3", imp(e, 3)},
                                    {"imp4", imp(e, 4)}});
    // The index in this list is the group number that currentModel and currentSection take;
    // windows must stay at 3, which windowPart and windowPartRows use directly.
    pugi::xml_node models = child(root, QStringLiteral("models"));
    const char* groups[] = {"mod_envelope", "mod_internal", "mod_door", "mod_window"};
    for (size_t g = 0; g < 4; ++g) {
      m.FModels[g] = elements(child(models, QString::fromLatin1(groups[g])));
      // Starts every group at its beginning: the first number is the current model, the second the
      // current section within it.
      m.FPos[g] = {0, 0, 0};
    }
    m.FWinPart = {0, 0, 0};
    pugi::xml_node totals = child(root, QStringLiteral("elemTotalRes"));
    // This list, not the document, sets the order of the total rows. A group missing from the
    // document gives no row.
    for (const char* name : {"prepwork", "envWalls", "envRoofs", "envFloors", "envWinDoors", "intWalls",
                             "intFloors", "elZnh", "technical", "energy"}) {
      pugi::xml_node e = child(totals, QString::fromLatin1(name));
      if (!e) continue;
      appendRow(m.FTables->elemRes, {{"name", attr(e, "name")},
                                     {"area", attr(e, "area", QStringLiteral("-"))},
                                     {"imp1", imp(e, 1)},
                                     {"imp2", imp(e, 2)},
                                     {"imp3", imp(e, 3)},
                                     {"imp4", imp(e, 4)}});
    }
    fillCostCategories();
    // The texts of what was left out are joined with one line each; the flag lets the report tell
    // an empty list from a filled one.
    QStringList problems;
    for (pugi::xml_node e : elements(child(root, QStringLiteral("problems")))) problems << xmlText(e);
    set("hasLeftOut", reportFlagText(!problems.isEmpty()));
    set("leftOut", problems.join(u'\n'));
    pugi::xml_node groupTotals = child(root, QStringLiteral("elemTotalImp"));
    const std::pair<const char*, const char*> groupVariables[] = {{"prepwork", "tot_prepwork"},
                                                                  {"envelope", "tot_env"},
                                                                  {"internal", "tot_internal"},
                                                                  {"nhelems", "tot_nhelems"},
                                                                  {"technical", "tot_technical"}};
    // Group totals are passed on as the document's text, without conversion; a missing group or
    // attribute leaves the variable empty.
    for (const auto& [element, variable] : groupVariables) {
      pugi::xml_node e = child(groupTotals, QString::fromLatin1(element));
      set(QString::fromLatin1(variable), attr(e, P1));
      set(QString::fromLatin1(variable) + QStringLiteral("_ind2"), attr(e, P2));
    }
    // Puts the tables back on their first row, so that the layout starts from the top and not from
    // where the filling ended.
    for (TMemTable* t : m.FTables->all()) t->first();
  }

 private:
  QString p(const QString& name) const { return xmlText(child(params, name)); }
  QString res(const QString& name) const { return xmlText(child(results, name)); }
  double imp(pugi::xml_node e, TIndPos k) const { return requiredNumber(e, m.FInd[size_t(k)]); }
  void set(const QString& name, const QVariant& v) { r.setVariable(name, v); }
  void set(const char* name, const QVariant& v) { r.setVariable(QString::fromLatin1(name), v); }
  // The range test has to come before the cast, since N is whatever number the document held.
  bool limitsKnown() const {
    return N >= 0 && N < LCANormCount && NormSwitch(TLCANorm(N), TNormSwitch::hasTargetValues);
  }
  static bool nreOrGwp(const QString& ind) {
    return ind.compare(QLatin1String("NRE"), Qt::CaseInsensitive) == 0 ||
           ind.compare(QLatin1String("GWP"), Qt::CaseInsensitive) == 0;
  }
  static bool isGwp(const QString& ind) {
    return ind.compare(QLatin1String("GWP"), Qt::CaseInsensitive) == 0;
  }
  // Unit 0 is per m² and year, 1 per year, 2 per m², and 3 neither, so this test and the next one
  // cover the four cases.
  bool perM2() const { return a.unitType == 0 || a.unitType == 2; }
  bool perYear() const { return a.unitType == 0 || a.unitType == 1; }

  void setGeneralVariables(TdmLCA& lca) {
    TTharmelServices* s = dmTharmel();
    // The module may be missing; language 0 and default names are then used, and the report can
    // still be filled.
    TTranslater* dico = s ? s->dico() : nullptr;
    const int lang = dico ? dico->ActiveLang() : 0;
    set("isFull", reportFlagText(a.full));
    set("lang", QString::number(lang));
    set("showAllTotals", reportFlagText(a.showAllTotals));
    set("showEcccBat", reportFlagText(a.showEcccBat));
    set("indicator", QString::number(a.indpos1));
    // The index is capped at 2, so the last name also serves for any higher database number.
    const char* dbNames[] = {"KBOB", "ÖkobauDat", "LENOZ"};
    set("MaterialFromLCADB", translated("Material", "Matériau") + u' ' +
                                 QString::fromUtf8(dbNames[std::min<int>(lca.database(), 2)]));
    // Everything is offered for the four positions, whether chosen or not; the variables ending in
    // 1 and 2 further down repeat the chosen pair.
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
      const QString n = QString::number(k);
      set(QStringLiteral("ind") + n, m.FInd[size_t(k)]);
      set(QStringLiteral("indname_") + n, lca.GetIndicatorFullName(k));
      set(QStringLiteral("INDunit_") + n, co2Sub(lca.GetIndicatorUnit(k, perM2(), perYear(), false, true)));
      set(QStringLiteral("INDdigits_") + n, lca.GetIndicatorDigits(k));
    }
    set("nbIndicators", two ? QStringLiteral("2") : QStringLiteral("1"));
    // Yields "full name (short name)". With two indicators the heading puts both names on separate
    // lines, with one it shows the first alone.
    const QString name1 = lca.GetIndicatorFullName(a.indpos1) + QStringLiteral(" (") + P1 + u')';
    const QString name2 = lca.GetIndicatorFullName(a.indpos2) + QStringLiteral(" (") + P2 + u')';
    set("indname", two ? name1 + QStringLiteral("\r\n") + name2 : name1);
    set("INDfield1", QStringLiteral("imp") + QString::number(a.indpos1));
    set("INDfield2", QStringLiteral("imp") + QString::number(a.indpos2));
    set("INDdigits1", lca.GetIndicatorDigits(a.indpos1));
    set("INDdigits2", lca.GetIndicatorDigits(a.indpos2));
    set("indname1", name1);
    set("indname2", name2);
    set("INDunit1", co2Sub(lca.GetIndicatorNameAndUnit(a.indpos1, perM2(), perYear(), true)));
    set("INDunit2", co2Sub(lca.GetIndicatorNameAndUnit(a.indpos2, perM2(), perYear(), true)));
    pugi::xml_node meta = child(root, QStringLiteral("meta"));
    set("projectname", xmlText(child(meta, QStringLiteral("project"))));
    auto* data = dynamic_cast<TdmTharmel*>(s);
    const QString version = ProjectProgramVersion();
    set("ApplicationName", QStringLiteral("Vitrel"));
    set("MaterialGui", translated("MaterialGUI", "Matériau").simplified() + QStringLiteral(" Vitrel"));
    set("ApplicationNameVersion", udmTharmel::FormatRPTApplicationTitle(lang, version));
    set("ApplicationOwner", udmTharmel::FormatRPTApplicationOwner(
                                lang, data ? data->ApplicationOwner() : QStringLiteral("Vitrel")));
    set("projectFileName",
        udmTharmel::FormatRPTProjectFilename(lang, data ? data->currentfilenamename() : QString()));
    set("variantName", QString());
    set("author", xmlText(child(meta, QStringLiteral("author"))));
    set("collab", xmlText(child(meta, QStringLiteral("collab"))));
    set("ct2032Version", p(QStringLiteral("ct2032Version")));
    set("kbobVersion",
        QString::fromLatin1(kKbobVersions[std::min<size_t>(a.opts.dataVersion, LCADataVersionCount - 1)]));
    // The document stores the shuttering choice as one of three words, which are matched by index
    // with the keys of their translations. A word that is not in the list is shown as it stands.
    const char* cofNames[] = {"cofNone", "cofReinforcedConcrete", "cofAllConcrete"};
    const char* cofTexts[] = {"none", "armed", "all"};
    QString shuttering = p(QStringLiteral("shuttering"));
    for (int i = 0; i < 3; ++i)
      if (shuttering.compare(QLatin1String(cofTexts[i]), Qt::CaseInsensitive) == 0)
        shuttering = translatedNM(QString::fromLatin1(cofNames[i]), QStringLiteral("coffrage"));
    set("shuttering", shuttering);
    set("hasManufDataWarning", p(QStringLiteral("hasManufDataWarning")));
    set("version", N != 0 && N != 2 ? p(QStringLiteral("dataVersion"))
                                    : p(QStringLiteral("calcVersion")) + QStringLiteral(" / ") +
                                          p(QStringLiteral("dataVersion")));
    set("quickCalc", p(QStringLiteral("quickCalc")));
    set("renovation",
        p(QStringLiteral("workType")) == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1"));
    set("buildingLifespan", p(QStringLiteral("buildingLifeSpan")));
    set("refFloorArea", FloatToStrDot(numberOr0(p(QStringLiteral("refFloorArea")))));
    set("isLux", reportFlagText(N == kLuxembourgNorm));
    set("isMECOSNBS", reportFlagText(N == cnMinergieEco || N == cnSNBS));
    set("norm",
        N != 0 && N >= 0 && N < LCANormCount ? GetCalcNormName(TLCANorm(N)) : p(QStringLiteral("norm")));
    set("surfRefTxt",
        N == cnDGNB ? translatedNM(QStringLiteral("Area_B_Zone"), QStringLiteral("Surface brute de plancher"))
                    : translatedNM(QStringLiteral("RPT_LCArep_Sre"),
                                   QString::fromUtf8("Surface de référence énergétique")));
    // An unknown norm number hides the technical, excavation and energy parts, because NormSwitch
    // may only be asked about a norm inside the enumeration.
    const bool known = N >= 0 && N < LCANormCount;
    set("showTechnical", reportFlagText(known && NormSwitch(TLCANorm(N), TNormSwitch::countSystems)));
    set("showExcav", reportFlagText(known && NormSwitch(TLCANorm(N), TNormSwitch::countPrepWorks)));
    set("showEnergy", reportFlagText(known && NormSwitch(TLCANorm(N), TNormSwitch::countEnergy)));
    set("limitsUnknown",
        reportFlagText(p(QStringLiteral("dataVersion"))
                           .compare(QString::fromUtf8(LCADataVersionInfo[datKBOB2022].displayName),
                                    Qt::CaseInsensitive) == 0));
    set("reUseFactor", ReuseFactorText(numberOr0(p(QStringLiteral("reuseFactor")))));
    set("projectType", p(QStringLiteral("projectType")));
    // The excavation measures belong to the detailed calculation; a quick one leaves these two
    // variables undefined.
    if (!quick) {
      set("excArea", FloatToStrDot(numberOr0(p(QStringLiteral("excArea")))));
      set("excHeight", FloatToStrDot(numberOr0(p(QStringLiteral("excHeight")))));
    }
  }

  // Decides which limit columns the report shows. All three flags are set in every case, to "0"
  // when args.showLimits is off, so the report can test them without checking that they exist.
  void setLimitFlags() {
    QString l1 = QStringLiteral("0"), l2 = QStringLiteral("0"), lm = QStringLiteral("0");
    if (a.showLimits) {
      // The Minergie limit needs four things together: norm 0, work type "0", calculation version
      // 2023 and GWP among the two chosen indicators. It does not depend on how many indicators
      // are shown.
      lm = reportFlagText(N == 0 && p(QStringLiteral("workType")) == QLatin1String("0") &&
                          a.opts.calcVersion == verMECO2023 && (isGwp(P1) || isGwp(P2)));
      // With two indicators each column is judged by its own indicator: NRE next to some third
      // indicator shows limits for the first column only.
      if (two) {
        l1 = reportFlagText(limitsKnown() && nreOrGwp(P1));
        l2 = reportFlagText(limitsKnown() && nreOrGwp(P2));
      } else if (N == 0) {
        // With a single indicator only norm 0 can show limits: for NRE or GWP from version 2020
        // on, for NRE alone before that.
        const bool recent = meco2020OrLater(a.opts.calcVersion);
        l1 = reportFlagText(
            limitsKnown() &&
            (recent ? nreOrGwp(P1) : P1.compare(QLatin1String("NRE"), Qt::CaseInsensitive) == 0));
      }
    }
    set("showLimits1", l1);
    set("showLimits2", l2);
    set("showLimitsMinergie", lm);
  }

  void fillAffectations() {
    int i = 0;
    for (pugi::xml_node c : elements(child(params, QStringLiteral("catFloorArea")))) {
      // Counted before the skip, so a number belongs to the category's place in the document: if
      // the second of three has area 0, the rows are numbered 1 and 3.
      ++i;
      // The test compares the text, so exactly "0" is skipped; any other value must be a number,
      // or the filling fails.
      if (attr(c, "area") == QLatin1String("0")) continue;
      appendRow(m.FTables->affectations,
                {{"id", i <= kAffectationIdLast ? QString::number(i) : QStringLiteral("-")},
                 {"name", attr(c, "name")},
                 {"area", requiredNumber(c, "area")}});
    }
  }

  void setResultVariables() {
    // Nothing counted yet (a new, empty project): the report says so.
    bool nothingCounted = true;
    // Looks at all four indicators, not only the chosen ones: one total other than 0 is enough for
    // the report to count as filled. A missing or unreadable total reads as 0.
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
      set(QStringLiteral("imptotal_") + QString::number(k), res(m.FInd[size_t(k)]));
      if (numberOr0(res(m.FInd[size_t(k)])) != 0) nothingCounted = false;
    }
    set("nothingCounted", reportFlagText(nothingCounted));
    set("imp_total", res(P1));
    set("imp_mat", res(P1 + QStringLiteral("_mat")));
    set("imp_expl", res(P1 + QStringLiteral("_expl")));
    set("imp_total_ind2", res(P2));
    set("imp_mat_ind2", res(P2 + QStringLiteral("_mat")));
    set("imp_expl_ind2", res(P2 + QStringLiteral("_expl")));
    TdmLCA* lca = dmLCA();
    set("unitLimit", lca->GetIndicatorUnit(a.indpos1, true, true, false, false));
    // In the document each limit carries the indicator as a suffix, such as "limitMat1_GWP"; the
    // report variable drops it and marks the second indicator with "_ind2". The first indicator is
    // rounded with 1 digit, the second with 2.
    const char* limits[] = {"limit1", "limit2", "limitMat1", "limitMat2", "limitExpl1", "limitExpl2"};
    for (const char* x : limits) {
      const QString name = QString::fromLatin1(x);
      setLimitVariable(name, numberOr0(res(name + u'_' + P1)), 1);
      if (two) setLimitVariable(name + QStringLiteral("_ind2"), numberOr0(res(name + u'_' + P2)), 2);
    }
    if (two) set("unitLimit_ind2", lca->GetIndicatorUnit(a.indpos2, true, true, false, false));
  }
  // The test for zero comes after the rounding, so a limit that rounds to 0 prints as not
  // available, just like one missing from the document.
  void setLimitVariable(const QString& name, double value, int digits) {
    const double v = double(RoundToDigits(value, digits));
    set(name, v == 0 ? translated("notAvailable", "Non disponible") : FloatToStrDot(v));
  }

  void drawCharts() {
    // Gathers what the drawing needs into one record. Numbers missing from the results become 0,
    // and the bar colour is fixed here from the norm in the arguments.
    const auto chartOf = [&](TIndPos pos, const QString& ind) {
      TLCAReportChart c;
      c.position = pos;
      c.value = numberOr0(res(ind));
      c.target = numberOr0(res(QStringLiteral("limitMat1_") + ind));
      c.limit = numberOr0(res(QStringLiteral("limitMat2_") + ind));
      c.barColor = LCAReportBarColor(a.norm, c.value, c.target, c.limit);
      c.threshold = a.opts.threshold;
      c.perM2 = perM2();
      c.perYear = perYear();
      c.drawn = true;
      return c;
    };
    m.FCharts[0] = chartOf(a.indpos1, P1);
    m.FCharts[1] = chartOf(a.indpos2, P2);
    // Reset in each run, because the third chart is filled only when one of the chosen indicators
    // is GWP; otherwise it stays marked as not drawn.
    m.FCharts[2] = TLCAReportChart{};
    const double minergie = numberOr0(res(QStringLiteral("limitMinergie")));
    if (isGwp(P1) || isGwp(P2)) {
      // If the first indicator is GWP it is taken, else the second. The Minergie limit then goes
      // into target or limit accordingly and the other one is set to 0, so the place of the number
      // tells which indicator the chart belongs to.
      const bool first = isGwp(P1);
      TLCAReportChart c = chartOf(first ? a.indpos1 : a.indpos2, first ? P1 : P2);
      c.target = first ? minergie : 0;
      c.limit = first ? 0 : minergie;
      // There is one bound here, hence two colours: with a limit of 10 the value 10 is green and
      // 10.5 red.
      c.barColor = c.value > minergie ? kRed : kGreen;
      m.FCharts[2] = c;
    }
  }

  // The cost categories and their lines; a line without area (a technical system) has no mass or volume,
  // nor has a line without them in the document (a catalogue element).
  void fillCostCategories() {
    for (pugi::xml_node c : elements(child(root, QStringLiteral("ecccBat")))) {
      std::vector<TEcccDetail> lines;
      for (pugi::xml_node d : elements(c)) {
        TEcccDetail line;
        line.element = attr(d, "element");
        line.material = attr(d, "material");
        line.unit = attr(d, "unit");
        const QString mass = attr(d, "mass"), volume = attr(d, "volume");
        // One of the two is enough. The flag keeps a missing mass apart from a mass of 0, which
        // the number alone could not do.
        line.massKnown = !mass.isEmpty() || !volume.isEmpty();
        line.mass = numberOr0(mass);
        line.area = numberOr0(attr(d, "area"));
        line.volume = numberOr0(volume);
        // The impacts of a line are stored from index 0, whereas FInd counts from 1; hence k - 1.
        for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) line.imp[size_t(k - 1)] = imp(d, k);
        lines.push_back(line);
      }
      // The row number is taken before the lines are pushed below, so it equals their later index:
      // the first category gets 0, the third 2. Swapping the two steps would shift every category
      // by one.
      appendRow(m.FTables->ecccBat, {{"code", attr(c, "code")},
                                     {"name", attr(c, "name")},
                                     {"level", intOr0(attr(c, "level"))},
                                     {"row", int(m.FEcccDetails.size())},
                                     {"imp1", imp(c, 1)},
                                     {"imp2", imp(c, 2)},
                                     {"imp3", imp(c, 3)},
                                     {"imp4", imp(c, 4)}});
      m.FEcccDetails.push_back(std::move(lines));
    }
  }

  void appendPrepWork(pugi::xml_node e) {
    // The reference is an index into kRefUnits: 1 gives "m²". A number outside the table gives an
    // empty unit instead of a failure.
    const int ref = intOr0(attr(e, "ref"));
    const int refCount = int(std::size(kRefUnits));
    appendRow(m.FTables->prepWork,
              {{"name", attr(e, "name")},
               {"factor", requiredNumber(e, "factor")},
               {"unity", ref >= 0 && ref < refCount ? QString::fromUtf8(kRefUnits[ref]) : QString()},
               {"imp1", imp(e, 1)},
               {"imp2", imp(e, 2)},
               {"imp3", imp(e, 3)},
               {"imp4", imp(e, 4)}});
  }

  // The type and side of the model an element row names: the last model of that id in document order.
  void modelOf(const QString& idModel, QString& typ, QString& against) {
    // The index is built on the first request and kept for the run, so later rows need no new walk
    // through the models. Later entries overwrite earlier ones with the same id.
    if (modelIndex.empty())
      for (pugi::xml_node g : elements(child(root, QStringLiteral("models"))))
        for (pugi::xml_node model : elements(g)) modelIndex[attr(model, "id")] = model;
    auto it = modelIndex.find(idModel);
    // For an unknown id type and side stay as the caller set them, which in appendElement is
    // empty.
    if (it == modelIndex.end()) return;
    typ = attr(it->second, "typ");
    against = attr(it->second, "against");
  }

  // Shared by the three element tables. An area or impact that is not a number stops the whole
  // filling, while a missing name or model only leaves its column empty.
  void appendElement(TMemTable& t, pugi::xml_node e) {
    QString typ, against;
    const QString idModel = attr(e, "idModel");
    modelOf(idModel, typ, against);
    appendRow(t, {{"name", attr(e, "name")},
                  {"area", requiredNumber(e, "area")},
                  {"idModel", idModel},
                  {"typ", typ},
                  {"against", against},
                  {"imp1", imp(e, 1)},
                  {"imp2", imp(e, 2)},
                  {"imp3", imp(e, 3)},
                  {"imp4", imp(e, 4)}});
  }

  void appendTechnical(pugi::xml_node e) {
    // Impacts must be numbers, but the other columns are lenient: an unreadable lifespan becomes
    // 0, and missing renovated or reused marks count as "0".
    appendRow(m.FTables->technical, {{"name", attr(e, "name")},
                                     {"factor", attr(e, "factor")},
                                     {"lifespan", intOr0(attr(e, "lifespan"))},
                                     {"mLs", attr(e, "mLs") == QLatin1String("1")},
                                     {"unity", attr(e, "unity")},
                                     {"renovated", attr(e, "renovated", QStringLiteral("0"))},
                                     {"reused", attr(e, "reused", QStringLiteral("0"))},
                                     {"imp1", imp(e, 1)},
                                     {"imp2", imp(e, 2)},
                                     {"imp3", imp(e, 3)},
                                     {"imp4", imp(e, 4)},
                                     {"hasManufDataWarning", intOr0(attr(e, "hasManufDataWarning"))}});
  }

  // Norms split here: Luxembourg has its own few inputs with a "Lux" prefix, the others the long
  // list. Internal walls and floors are set for both, unheated elements and excavation only
  // outside Luxembourg.
  void setQuickVariables() {
    pugi::xml_node qp = child(root, QStringLiteral("quickParams"));
    pugi::xml_node qr = child(root, QStringLiteral("quickCalcResults"));
    const auto q = [&](const char* name) { return xmlText(child(qp, QString::fromLatin1(name))); };
    if (N == kLuxembourgNorm) {
      set("LuxQuickIntWallAuto", q("intWallAuto"));
      set("LuxQuickIntFloorAuto", q("intFloorAuto"));
      set("LuxQuickIntWall", q("intWallType"));
      set("LuxQuickIntFloor", q("intFloorType"));
      set("LuxAvgFloorHeight", q("avgFloorHeight"));
      set("LuxNbFloors", q("nbFloors"));
    } else {
      for (const char* name : {"intWallType",     "intWallDegree",     "intWallNoiseProtect",
                               "intFloorType",    "intFloorThickness", "nhFloorNb",
                               "useBHE",          "pvPower",           "pvArea",
                               "stcArea",         "renovationType",    "intWallAvgHeight",
                               "ugFloorNb",       "ugFloorArea",       "floorAreaAgainstNH",
                               "renovHeatProd",   "renovHeatDist",     "renovHeatDiff",
                               "renovVentilEvac", "renovVentilStd",    "renovVentilCanadian",
                               "renovSanitary",   "renovElectrical"}) {
        // The variable name is the document's name with a capital first letter behind "quick":
        // "pvPower" becomes "quickPvPower".
        QString n = QString::fromLatin1(name);
        n[0] = n[0].toUpper();
        set(QStringLiteral("quick") + n, q(name));
      }
    }
    // The endings 1 and 2 stand for the first and second chosen indicator, whose short names are
    // the attributes read here.
    pugi::xml_node walls = child(qr, QStringLiteral("quickInternalWalls"));
    set("quickIntWallArea", attr(walls, "area"));
    set("quickIntWall1", attr(walls, P1));
    set("quickIntWall2", attr(walls, P2));
    pugi::xml_node floors = child(qr, QStringLiteral("quickInternalFloors"));
    set("quickIntFloorArea", attr(floors, "area"));
    set("quickIntFloor1", attr(floors, P1));
    set("quickIntFloor2", attr(floors, P2));
    if (N != kLuxembourgNorm) {
      pugi::xml_node znh = child(qr, QStringLiteral("quickZNhElements"));
      set("quickZNhAreaFloor", attr(znh, "areaFloor"));
      set("quickZNhAreaWall", attr(znh, "areaWall"));
      set("quickZNH1", attr(znh, P1));
      set("quickZNH2", attr(znh, P2));
      pugi::xml_node exc = child(qr, QStringLiteral("quickExcavation"));
      set("excVa", attr(exc, "va"));
      set("excVf", attr(exc, "vf"));
      set("imp_exc", attr(exc, P1));
    }
  }

  TdmReportLCA& m;
  const TLCAReportArgs& a;
  TReport& r;
  // These nodes are handles into the module's FXML and own nothing; loading another document makes
  // them invalid.
  pugi::xml_node root, params, results;
  QString P1, P2;
  int N = 0;
  bool quick = false, two = false;
  std::map<QString, pugi::xml_node> modelIndex;
};

// Tables, charts and model lists are emptied before anything is read, so a document that fails to
// load leaves no data of the previous report. The order also matters for FModels, whose nodes
// point into the document about to be replaced.
bool TdmReportLCA::FillLCAReport(const QString& xmlString, const TLCAReportArgs& args, QString& error) {
  error.clear();
  clearReportTables();
  FReusedPrinted = false;
  for (TLCAReportChart& c : FCharts) c = TLCAReportChart{};
  for (auto& g : FModels) g.clear();
  if (!XMLLoadDocument(FXML, xmlString.toUtf8())) {
    // Drops whatever the parser had read up to the fault, so no later access finds half a
    // document.
    FXML.reset();
    error = translated("LCAReportDocumentUnreadable",
                       "Le document des résultats de l'écobilan ne peut pas être lu.");
    return false;
  }
  // The customer's logo of the page header.
  if (!FCustomerLogoSet) {
    // Read again at each filling as long as no logo was set explicitly, so a changed image shows
    // in the next report.
    FCustomerLogo = udmTharmel::LoadCustomerBMP();
  }
  try {
    TFiller(*this, args).run();
    return true;
  } catch (const std::exception& e) {
    // The filling may have stopped halfway; rows and models are discarded so that a partial report
    // cannot be laid out as if complete.
    clearReportTables();
    for (auto& g : FModels) g.clear();
    error = QString::fromUtf8(e.what());
    return false;
  }
}

// On failure pages stays empty and error holds the reason. Locale and language are brought up to
// date before the filling, since numbers and fixed texts of the layout depend on them.
bool TdmReportLCA::PrepareReport(const QString& xmlString, const TLCAReportArgs& args, TPreparedReport& pages,
                                 QString& error) {
  pages.clear();
  RetranslateModule();
  if (!FillLCAReport(xmlString, args, error)) return false;
  FReusedPrinted = false;
  pages = FReport->prepare();
  return true;
}

TPreparedReport TdmReportLCA::PrepareAgain(const TReportPageSetup& setup) {
  // The footnote of reused materials shows from the page where the first of them printed, as at the first
  // layout.
  FReusedPrinted = false;
  return FReport->prepare(setup);
}

namespace {

// Only the translator's extensions made for reports are applied. Without a translator the report
// keeps its built-in texts.
void translateReport(TReport& report) {
  TTharmelServices* s = dmTharmel();
  TTranslater* dico = s ? s->dico() : nullptr;
  if (!dico) return;
  for (const auto& ext : dico->Extensions())
    if (auto* fr = dynamic_cast<TTranslaterForFastReport*>(ext.get())) fr->TranslateReport(report);
}

}  // namespace

void TdmReportLCA::RetranslateModule() {
  // The numbers of the screen, also in a module made before the display language was set.
  FReport->locale = ReportLocale(true);
  // The further reports exist only once they have been asked for, hence the test on each. The main
  // and the element report use ReportLocale with true, the concrete and the Lenoz report without
  // it.
  if (FElementReport) FElementReport->report().locale = ReportLocale(true);
  if (FConcreteReport) FConcreteReport->report().locale = ReportLocale();
  if (FLenozReport) {
    FLenozReport->report().locale = ReportLocale();
    FLenozReport->normReport().locale = ReportLocale();
  }
  TTharmelServices* s = dmTharmel();
  TTranslater* dico = s ? s->dico() : nullptr;
  // Locales above are renewed on each call, but texts only when the language has changed since the
  // last time, which FLang remembers.
  if (!dico || dico->ActiveLang() == FLang) return;
  translateReport(*FReport);
  if (FElementReport) translateReport(FElementReport->report());
  if (FConcreteReport) translateReport(FConcreteReport->report());
  if (FLenozReport) {
    translateReport(FLenozReport->report());
    translateReport(FLenozReport->normReport());
  }
  // Stored after all existing reports have been translated. A report created later is translated
  // where it is created, as this function would skip it while the language stays the same.
  FLang = dico->ActiveLang();
}

// The layout has to exist before it can be given a locale and translated.
TdmReportLCA::TdmReportLCA(QObject* parent) : QObject(parent), FTables(std::make_unique<TTables>()) {
  buildReport();
  RetranslateModule();
}

TdmReportLCA::~TdmReportLCA() {
  // Another module may have been registered meanwhile; that one must stay.
  if (GReportLCA == this) GReportLCA = nullptr;
}

// Created on first request and kept until the module is destroyed, so the reference stays valid
// that long.
TElementLCAReport& TdmReportLCA::elementReport() {
  if (!FElementReport) {
    FElementReport = std::make_unique<TElementLCAReport>();
    translateReport(FElementReport->report());
  }
  return *FElementReport;
}

TConcreteReport& TdmReportLCA::concreteReport() {
  if (!FConcreteReport) {
    FConcreteReport = std::make_unique<TConcreteReport>();
    translateReport(FConcreteReport->report());
  }
  return *FConcreteReport;
}

// Holds two layouts, report and normReport; both need locale and translation, here at creation and
// in RetranslateModule afterwards.
TLenozReport& TdmReportLCA::lenozReport() {
  if (!FLenozReport) {
    FLenozReport = std::make_unique<TLenozReport>();
    FLenozReport->report().locale = ReportLocale();
    FLenozReport->normReport().locale = ReportLocale();
    translateReport(FLenozReport->report());
    translateReport(FLenozReport->normReport());
  }
  return *FLenozReport;
}

// The report of a single element: it takes its own document and touches neither FXML nor the
// tables of the building report. On failure pages is empty and error set.
bool TdmReportLCA::PrepareOrmaReport(const QString& xmlString, TPreparedReport& pages, QString& error) {
  pages.clear();
  RetranslateModule();
  TElementLCAReport& rpt = elementReport();
  if (!rpt.Fill(xmlString, error)) return false;
  pages = rpt.report().prepare();
  return true;
}

void TdmReportLCA::PrepareConcreteReport(const TLCAInventory& inv, const TLCAImpact& impElim,
                                         const QStringList& sl) {
  RetranslateModule();
  TConcreteReport& rpt = concreteReport();
  // The page header of the program's reports: the program with its version, and its owner.
  auto* data = dynamic_cast<TdmTharmel*>(dmTharmel());
  TTranslater* dico = data ? data->dico() : nullptr;
  const int lang = dico ? dico->ActiveLang() : 0;
  // Needed here although RetranslateModule sets it too: at the first call the concrete report did
  // not exist yet when that function ran.
  rpt.report().locale = ReportLocale();
  rpt.SetApplication(udmTharmel::FormatRPTApplicationTitle(lang, ProjectProgramVersion()),
                     udmTharmel::FormatRPTApplicationOwner(
                         lang, data ? data->ApplicationOwner() : udmTharmel::kApplicationName));
  rpt.Fill(inv, impElim, sl);
  // The composite is emptied by hand, so appending without the clear flag still leaves just this
  // report's pages in it.
  FComposite.clear();
  AddToCompositeReport(FComposite, rpt.report(), false);
}

void TdmReportLCA::PrepareLenozReport(const TLuxEcoResult& res, double An, double surfEnv, bool isReno,
                                      const TLCALuxOpts& luxOpts, const QDate& lenozDate,
                                      const QString& expertNr) {
  RetranslateModule();
  TLenozReport& rpt = lenozReport();
  // Emptied before the filling, so old pages are gone even if the filling does not finish.
  FComposite.clear();
  rpt.Fill(res, An, surfEnv, isReno, luxOpts, lenozDate, expertNr);
  AddToCompositeReport(FComposite, rpt.report(), true);
}

void TdmReportLCA::SetReportNorm(TLCANorm aNorm) {
  // May be the first call to need the Lenoz report, which is then created here; the norm is kept
  // by that report and not by the module.
  lenozReport().SetReportNorm(aNorm);
}

// ---------------------------------------------------------------------------------------------------------
// Model datasets

pugi::xml_node TdmReportLCA::currentModel(int group) const {
  // The group must be 0 to 3, which is not tested here. A position before the first or past the
  // last model gives a null node, from which the value getters return their substitutes.
  const auto& models = FModels[size_t(group)];
  const int i = FPos[size_t(group)][0];
  return i >= 0 && i < int(models.size()) ? models[size_t(i)] : pugi::xml_node();
}

pugi::xml_node TdmReportLCA::currentSection(int group) const {
  // The sections are gathered anew at each call, so they follow the current model without a cache
  // that would need resetting when the model changes.
  const std::vector<pugi::xml_node> sections = elements(currentModel(group));
  const int i = FPos[size_t(group)][1];
  return i >= 0 && i < int(sections.size()) ? sections[size_t(i)] : pugi::xml_node();
}

pugi::xml_node TdmReportLCA::windowPart(int part) const {
  // Parts are told apart by their order below the window model, not by name. Only the upper end is
  // tested, so callers must pass 0 or more.
  const std::vector<pugi::xml_node> parts = elements(currentModel(3));
  return part < int(parts.size()) ? parts[size_t(part)] : pugi::xml_node();
}

// Tells how many rows a part of the window prints, 0 or 1. The first always has one, the second
// has one except with the Lux2016 data, and the third depends on both the data version and the
// document. The comparison with datKBOB2022 relies on the versions being declared in ascending
// order.
int TdmReportLCA::windowPartRows(int part) const {
  switch (part) {
    case 0:
      return 1;
    case 1:
      return FDataVersion == datLux2016 ? 0 : 1;
    default:
      // A shutter part without a material (a window without shutter) gives no row either.
      return elements(currentModel(3)).size() >= 3 && windowPart(2).first_child() &&
                     (FDataVersion == datKBOB2016 || FDataVersion >= datKBOB2022)
                 ? 1
                 : 0;
  }
}

// "renovated" is the one field returned as a boolean, false when missing; other fields are texts,
// with "unknown" for an attribute the model lacks.
QVariant TdmReportLCA::modelValue(pugi::xml_node model, const QString& field) const {
  if (field.compare(QLatin1String("renovated"), Qt::CaseInsensitive) == 0)
    return intOr0(attr(model, field, QStringLiteral("0"))) != 0;
  return attr(model, field, QStringLiteral("unknown"));
}

QVariant TdmReportLCA::nodeValue(pugi::xml_node node, const QString& field) {
  return attr(node, field, QStringLiteral("unknown"));
}

QVariant TdmReportLCA::layerValue(pugi::xml_node layer, const QString& field) const {
  if (field.compare(QLatin1String("renovated"), Qt::CaseInsensitive) == 0)
    return intOr0(attr(layer, field, QStringLiteral("0"))) != 0;
  // The columns imp1 to imp4 do not exist in the document under these names: "imp2" is translated
  // into the short name of the second indicator and read from there. FInd must therefore have been
  // filled by a run before. The value is returned as text, "0" when missing.
  for (int k = 1; k <= 4; ++k)
    if (field.compare(QStringLiteral("imp") + QString::number(k), Qt::CaseInsensitive) == 0)
      return attr(layer, FInd[size_t(k)], QStringLiteral("0"));
  return attr(layer, field, QStringLiteral("unknown"));
}

// ---------------------------------------------------------------------------------------------------------

QStringList BuildingLCAProblems(const TOrmaProject& project) {
  // The error of the calculation itself comes first, followed by the messages about single
  // entries.
  QStringList lines = project.LCAMessages();
  const QString& error = project.LCABuilding().output.lcaError;
  if (!error.isEmpty()) lines.prepend(error);
  return lines;
}

bool PrepareBuildingLCAReport(TdmReportLCA& module, TOrmaProject& project, const TLCAReportArgs& args,
                              int lang, TPreparedReport& pages, QString& xml, QString& error) {
  // All three outputs are emptied at the start, so a failure at any step leaves no pages or texts
  // of an earlier call.
  pages.clear();
  xml.clear();
  error.clear();
  // The names the calculation gives its own entries (the preparatory works) in the report's language.
  if (TdmLCA* lca = dmLCA(); lca && TLCALang(lang).isValid()) lca->SetDicoLang(TLCALang(lang));
  const bool whole = project.CalcLCA(-1);
  // What the filling left out (an element whose construction is missing, a preparatory work that does not
  // read) is counted nowhere: the report prints without it and names it. A calculation that failed gives
  // no report.
  const QStringList leftOut = project.LCAMessages();
  // Two cases end without a report: the calculation reports an error, or it is incomplete and
  // gives no message why. An incomplete calculation with messages goes on, for example with one
  // element left out and named in leftOut.
  if (!project.LCABuilding().output.lcaError.isEmpty() || (!whole && leftOut.isEmpty())) {
    const QStringList why = BuildingLCAProblems(project);
    error = translated("LCAReportCalcFailed",
                       "L'écobilan du projet n'a pas pu être calculé: aucun rapport n'est imprimé.") +
            (why.isEmpty() ? QString() : u'\n' + why.join(u'\n'));
    return false;
  }
  // The versions the project's norm allows, as the program's other views of the project take them.
  TLCAReportArgs resolved = args;
  // Works on a copy, because args belongs to the caller and must keep the options as given.
  resolved.opts = ResolvedLCACalcOptions(args.norm, args.opts);
  QString buildError;
  if (!BuildLCAReportXML(project.LCABuilding(), project.LCACalcNorm(), project.LCAGetCalcOptions(),
                         TLCALang(lang), args.unitType, xml, buildError, leftOut)) {
    error =
        translated(
            "LCAReportDocumentFailed",
            "Le document des résultats de l'écobilan n'a pas pu être créé: aucun rapport n'est imprimé.") +
        u'\n' + buildError;
    return false;
  }
  QString fillError;
  // At this point xml is already filled, so the caller receives the document even when the filling
  // fails and only pages is empty.
  if (!module.PrepareReport(xml, resolved, pages, fillError)) {
    error = translated("LCAReportFillFailed",
                       "Le rapport d'écobilan n'a pas pu être rempli: aucun rapport n'est imprimé.") +
            u'\n' + fillError;
    return false;
  }
  return true;
}
