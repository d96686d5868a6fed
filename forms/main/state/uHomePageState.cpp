/*
 * Works out what the home page shows for a project: the choices its norm allows for threshold,
 * calculation version and data version, the HTML summary of the norm, and the status tiles.
 * HomePageLists builds the choices and replaces a value the norm does not allow, but only in its
 * result. ApplyHomePageCorrections then writes those replacements into the project and returns the
 * sentences that tell the user about them. The tiles take a separate path: HomeStatusInputOf reads
 * the project into a plain struct, and HomeStatusTiles turns that struct into tiles without
 * touching the project.
 */
#include "uHomePageState.h"

#include <algorithm>

#include "uDicoText.h"
#include "uLCAArith.h"
#include "uLCAUtils.h"
#include "uLCAVersions.h"
#include "uOrmaEnergy.h"
#include "uOrmaProject.h"
#include "uOrmaTechnical.h"
#include "uProjectPageState.h"

namespace {

// The position in each of these tables is the numeric value of the matching enum, so names must
// stay in enum order. A table with too few names still compiles and leaves null pointers at its
// end; one with too many does not compile.
const char* const kThresholdNames[LCAThresholdCount] = {"Aucune limite", "Minergie-ECO",   "Minergie-P ECO",
                                                        "Minergie-A",    "Minergie-A ECO", "SIA2040:2011",
                                                        "SNBS",          "SIA2040:2017",   "SIA3901:2025"};
const char* const kCalcVersionNames[LCACalcVersionCount] = {"2011", "2013", "2016", "2018",
                                                            "2020", "2021", "2023"};
const char* const kDataVersionNames[LCADataVersionCount] = {"KBOB 2009/1:2011",
                                                            "KBOB 2009/1:2012",
                                                            "KBOB 2009/1:2014",
                                                            "ÖkobauDat 2016",
                                                            "KBOB 2009/1:2016",
                                                            "Materialdatenbank Lenoz 2016",
                                                            "KBOB 2009/1:2022 (old version)",
                                                            "KBOB 2009/1:2022 ver 3.0",
                                                            "KBOB 2009/1:2022 ver 4.0",
                                                            "KBOB 2009/1:2022 ver 5.0",
                                                            "KBOB 2009/1:2022 ver 6.0",
                                                            "KBOB 2009/1:2022 ver 6.2",
                                                            "KBOB 2009/1:2022 ver 7"};
const char* const kDataBaseNames[LCADataBaseCount] = {"KBOB", "ÖkobauDat", "Materialdatenbank für LENOZ"};

// The summary table's cell and border styles.
const char kCellStyle[] = "padding:2px 10px 2px 10px;";
const char kTableStyle[] = "border-width:1px; border-style:solid; border-color:DarkGray;";

// An index outside the table gives an empty string, so a number from an unknown version shows as
// blank instead of reading past the end. The conversion is from UTF-8 because some names hold
// non-ASCII letters.
QString nameOf(const char* const* names, int count, int i) {
  return i >= 0 && i < count ? QString::fromUtf8(names[i]) : QString();
}

}  // namespace

// Each branch allows at least one threshold, and HomePageLists relies on that to have a first
// entry to fall back to. A norm without a case of its own gets "no limit" alone.
TLCAThresholdSet NormThresholds(TLCANorm norm) {
  TLCAThresholdSet s;
  switch (norm) {
    case cnMinergieEco:
      // Needs the Minergie thresholds to be consecutive in the enum; a value inserted between
      // these two ends would become allowed as well.
      for (int t = limMinergieEco; t <= limMinergieAEco; ++t) s.set(size_t(t));
      break;
    case cn2000W:
      s.set(limSIA2040_2011).set(limSIA2040_2017);
      break;
    case cnSNBS:
      s.set(limSNBS);
      break;
    case cn3901:
      s.set(limSIA3901);
      break;
    default:
      s.set(limNone);
      break;
  }
  return s;
}

QString ThresholdName(int threshold) {
  // The other thresholds are names of labels and norms, the same in every language.
  if (threshold == limNone) return translated("NoThresholdLimit", "Aucune limite");
  return nameOf(kThresholdNames, LCAThresholdCount, threshold);
}
QString CalcVersionName(int calcVersion) {
  return nameOf(kCalcVersionNames, LCACalcVersionCount, calcVersion);
}
QString DataVersionName(int dataVersion) {
  return nameOf(kDataVersionNames, LCADataVersionCount, dataVersion);
}

QString NormDataSetNames(TLCANorm norm) {
  QStringList names;
  const TLCADataBaseSet dbs = NormDatabases(norm);
  for (int db = 0; db < LCADataBaseCount; ++db)
    if (dbs.test(size_t(db))) names << QString::fromUtf8(kDataBaseNames[db]);
  return names.join(QStringLiteral(", "));
}

// Fixed text that is not derived from the norm's settings, so a change to a norm's indicators has
// to be repeated here.
QString NormIndicatorsText(TLCANorm norm) {
  switch (norm) {
    case cnFreeCh:
      return QStringLiteral("CED, NRE, GWP, UBP");
    case cnDGNB:
      return QStringLiteral("CED, NRE, GWP");
    case cnLux:
      return QStringLiteral("Ienv, Iprim, Ieco12");
    default:
      return QStringLiteral("NRE, GWP");
  }
}

// The order of the steps matters: the threshold depends on the norm alone, the calculation version
// is settled next, and the data versions are then filtered by that settled version. The result
// starts with the caller's values and changes one only together with its "corrected" flag, so a
// caller can tell a kept choice from a replaced one.
THomePageLists HomePageLists(TLCANorm norm, bool isLCA, int threshold, int calcVersion, int dataVersion) {
  THomePageLists l;
  l.threshold = threshold;
  l.calcVersion = calcVersion;
  l.dataVersion = dataVersion;

  const TLCAThresholdSet ths = NormThresholds(norm);
  for (int t = 0; t < LCAThresholdCount; ++t)
    if (ths.test(size_t(t))) l.thresholds.push_back({ThresholdName(t), t});
  for (size_t i = 0; i < l.thresholds.size(); ++i)
    if (l.thresholds[i].value == threshold) l.thresholdIndex = int(i);
  // A threshold that is not in the list gives way to the first allowed one: limNone under cnSNBS
  // becomes limSNBS, the single entry there.
  if (l.thresholdIndex < 0 && !l.thresholds.empty()) {
    l.thresholdIndex = 0;
    l.threshold = l.thresholds.front().value;
    l.thresholdCorrected = true;
  }
  // Without LCA the version lists stay empty and both versions keep the caller's values, yet the
  // threshold may already have been corrected above.
  if (!isLCA) return l;

  const TLCACalcVersionSet cvs = NormCalcVersions(norm);
  for (int v = 0; v < LCACalcVersionCount; ++v)
    if (cvs.test(size_t(v))) l.calcVersions.push_back({CalcVersionName(v), v});
  // A version the norm does not allow becomes the one the project computes with instead.
  const int resolved = int(ResolvedLCACalcVersion(norm, TLCACalcVersion(calcVersion)));
  for (size_t i = 0; i < l.calcVersions.size(); ++i)
    if (l.calcVersions[i].value == resolved) l.calcVersionIndex = int(i);
  // The replacement is taken only if it is in the list itself; otherwise the caller's version
  // stays and no entry is selected.
  if (resolved != calcVersion && l.calcVersionIndex >= 0) {
    l.calcVersion = resolved;
    l.calcVersionCorrected = true;
  }

  // Tests against l.calcVersion, not the parameter, so that the data versions suit the version
  // that was just corrected.
  for (int d = 0; d < LCADataVersionCount; ++d)
    if (IsDataVersionAllowed(TLCADataVersion(d), norm, TLCACalcVersion(l.calcVersion)))
      l.dataVersions.push_back({DataVersionName(d), d});
  // Sorting moves the entries, so the index of the selected one can be looked up only afterwards.
  std::stable_sort(l.dataVersions.begin(), l.dataVersions.end(),
                   [](const TChoiceEntry& a, const TChoiceEntry& b) {
                     return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
                   });
  for (size_t i = 0; i < l.dataVersions.size(); ++i)
    if (l.dataVersions[i].value == dataVersion) l.dataVersionIndex = int(i);
  // The fallback is the last entry by name, not by enum value. With "ver 6.2" and "ver 7" of the
  // same KBOB set allowed, it is "ver 7"; a name starting with a later letter would come after
  // both.
  if (l.dataVersionIndex < 0 && !l.dataVersions.empty()) {
    l.dataVersionIndex = int(l.dataVersions.size()) - 1;
    l.dataVersion = l.dataVersions.back().value;
    l.dataVersionCorrected = true;
  }
  return l;
}

// The data version comes from the caller and may differ from the one stored in the options; the
// threshold and the calculation version are the stored ones.
THomePageLists HomePageListsOf(const TOrmaProject& project, int effectiveDataVersion) {
  const TLCACalcOptions& o = project.LCACalcOpts();
  return HomePageLists(project.LCACalcNorm(), project.IsLCA(), o.threshold, o.calcVersion,
                       effectiveDataVersion);
}

// The three numbers are the values before correction. A sentence appears only if the flag is set
// and the number really differs, for example "Version de calcul : choix non admis par la norme,
// 2011 remplacé par 2016". The multi-argument arg() fills the markers in one pass, so a percent
// sign inside a name is not taken for a marker.
QStringList HomePageCorrectionTexts(int threshold, int calcVersion, int dataVersion,
                                    const THomePageLists& lists, const TTranslateProc& translate) {
  QStringList said;
  const QString pattern =
      TranslateOrDefault(translate, QStringLiteral("ValueNotAllowedByNorm"),
                         QStringLiteral("%1 : choix non admis par la norme, %2 remplacé par %3"));
  if (lists.thresholdCorrected && threshold != lists.threshold)
    said << pattern.arg(
        TranslateOrDefault(translate, QStringLiteral("Threshold"), QStringLiteral("Valeurs limites")),
        ThresholdName(threshold), ThresholdName(lists.threshold));
  if (lists.calcVersionCorrected && calcVersion != lists.calcVersion)
    said << pattern.arg(
        TranslateOrDefault(translate, QStringLiteral("CalcVersion"), QStringLiteral("Version de calcul")),
        CalcVersionName(calcVersion), CalcVersionName(lists.calcVersion));
  // If the lists were built for an effective version other than the stored one, the stored one may
  // already equal the replacement; then there is nothing to report.
  if (lists.dataVersionCorrected && dataVersion != lists.dataVersion)
    said << pattern.arg(
        TranslateOrDefault(translate, QStringLiteral("DataVersion"), QStringLiteral("Version des données")),
        DataVersionName(dataVersion), DataVersionName(lists.dataVersion));
  return said;
}

// The sentences must be built before the options are written: o refers to the project's own
// options, so afterwards old and new values would be equal, no sentence would result and the
// project would not be marked as modified.
QStringList ApplyHomePageCorrections(TOrmaProject& project, const THomePageLists& lists,
                                     const TTranslateProc& translate) {
  TLCACalcOptions& o = project.LCACalcOpts();
  const QStringList said =
      HomePageCorrectionTexts(o.threshold, o.calcVersion, o.dataVersion, lists, translate);
  if (lists.thresholdCorrected) o.threshold = TLCAThreshold(lists.threshold);
  if (lists.calcVersionCorrected) project.SetLCACalcVersion(TLCACalcVersion(lists.calcVersion));
  if (lists.dataVersionCorrected) o.dataVersion = TLCADataVersion(lists.dataVersion);
  if (!said.isEmpty()) project.SetModified();
  return said;
}

// The key doubles as the default text, so a missing translation shows the key itself. Escaping
// comes after translation, which makes markup characters in either text appear literally.
QString HomePageRow(const QString& labelKey, const QString& value, bool translateValue,
                    const TTranslateProc& translate) {
  const QString label = TranslateOrDefault(translate, labelKey, labelKey);
  const QString text = translateValue ? TranslateOrDefault(translate, value, value) : value;
  const QString cell = QStringLiteral("<td style=\"%1\">").arg(QLatin1String(kCellStyle));
  return QStringLiteral("<tr>") + cell + label.toHtmlEscaped() + QStringLiteral("</td>") + cell +
         text.toHtmlEscaped() + QStringLiteral("</td></tr>");
}

// Any mode other than 0 and 1 takes the last key, so the result is never empty.
QString ModeDescriptionKey(int mode) {
  switch (mode) {
    case 0:
      return QStringLiteral("OrmaModeDescElemsPHB");
    case 1:
      return QStringLiteral("OrmaModeDescECO");
    default:
      return QStringLiteral("OrmaModeDescPHBECO");
  }
}

// Without LCA only the mode's description is returned. With it, norm indexes NormSettings directly
// and so must be a valid norm.
QString HomePageHtml(int mode, bool isLCA, TLCANorm norm, const QString& normName,
                     const TTranslateProc& translate) {
  const QString key = ModeDescriptionKey(mode);
  QString html = QStringLiteral("<p>") + TranslateOrDefault(translate, key, key).toHtmlEscaped() +
                 QStringLiteral("</p>");
  if (!isLCA) return html;
  const TNormSettings& ns = NormSettings[norm];
  html += QStringLiteral("<hr><h3><font color=\"blue\">") + normName.toHtmlEscaped() +
          QStringLiteral("</font></h3>");
  html += QStringLiteral("<table style=\"%1\">").arg(QLatin1String(kTableStyle));
  html += HomePageRow(QStringLiteral("lcadata"), NormDataSetNames(norm), false, translate);
  html += HomePageRow(QStringLiteral("indicators"), NormIndicatorsText(norm), false, translate);
  html += HomePageRow(QStringLiteral("areaRef"), QStringLiteral("lcaAreaRef_%1").arg(ns.areaReference), true,
                      translate);
  QString zones;
  // These texts are already translated here, hence the false passed to HomePageRow below; true
  // would look up the translated text as if it were a key.
  if (norm == cnMinergieEco || norm == cnSNBS)
    zones = TranslateOrDefault(translate, QStringLiteral("OnlyMecoZones"), QStringLiteral("meco"));
  else if (norm == cn2000W)
    zones = TranslateOrDefault(translate, QStringLiteral("Only2040Zones"), QStringLiteral("2040"));
  else
    zones = TranslateOrDefault(translate, QStringLiteral("AllZoneTypes"),
                               QStringLiteral("Tous types d'affectations"));
  html += HomePageRow(QStringLiteral("zoneTypes"), zones, false, translate);
  html += HomePageRow(
      QStringLiteral("info_materials"),
      norm == cnLux ? QStringLiteral("lca_info_materials_lenoz") : QStringLiteral("lca_info_materials"), true,
      translate);
  // The note is used as an index and capped at the last entry, so a value of 3 also reads
  // "lca_info_transport".
  const char* transport[] = {"no", "yes", "lca_info_transport"};
  html += HomePageRow(QStringLiteral("matTransport"),
                      QLatin1String(transport[std::min<int>(ns.transportNote, 2)]), true, translate);
  // The key carries the norm's number, so a norm that counts energy needs a translation under its
  // own number, or the bare key is shown.
  html += HomePageRow(QStringLiteral("operation"),
                      NormSwitch(norm, TNormSwitch::countEnergy)
                          ? QStringLiteral("lca_info_operations_%1").arg(int(norm))
                          : QStringLiteral("no"),
                      true, translate);
  if (NormSwitch(norm, TNormSwitch::userStudyPeriod))
    html += HomePageRow(QStringLiteral("evalspan"), QStringLiteral("lca_info_evalspan_any"), true, translate);
  else
    html += HomePageRow(QStringLiteral("evalspan"), QString::number(ns.studyPeriod), false, translate);
  // Either the user may choose the mode, or the key is made from the norm's default: a default of
  // 1 looks up "LCAnbReplType_1".
  html += HomePageRow(QStringLiteral("matrepl"),
                      NormSwitch(norm, TNormSwitch::userReplacementMode)
                          ? QStringLiteral("lca_info_matrepl_any")
                          : QStringLiteral("LCAnbReplType_%1").arg(int(ns.defaultNbReplType)),
                      true, translate);
  html += HomePageRow(QStringLiteral("quickcalc"),
                      NormSwitch(norm, TNormSwitch::quickEstimate) ? QStringLiteral("lca_info_quickcalc")
                                                                   : QStringLiteral("no"),
                      true, translate);
  html += QStringLiteral("</table>");
  return html;
}

// ---------------------------------------------------------------------------------------------------------
// Status tiles

THomeStatusInput HomeStatusInputOf(TOrmaProject& p, bool isLCATechnical, bool isLCAEnergy) {
  THomeStatusInput in;
  in.isLCA = p.IsLCA();
  in.isLCATechnical = isLCATechnical;
  in.isLCAEnergy = isLCAEnergy;
  in.wholeBuilding = p.Content() == contBuilding;
  in.prepWorksCounted = NormSwitch(p.LCACalcNorm(), TNormSwitch::countPrepWorks);
  const TOrmaElemsStatus elems = p.StatusElems();
  in.envelope = elems.envelope;
  in.internal = elems.internal;
  in.unheated = elems.unheated;
  // A technical part the project does not have keeps the initial status of the input struct, as
  // does the energy below.
  for (size_t k = 0; k < in.technical.size(); ++k)
    if (TOrmaTechnical* t = p.Technical(TOrmaTecType(k))) in.technical[k] = t->status();
  if (TOrmaEnergy* e = p.energy()) in.energy = e->status();
  in.excavation = ExcavationStatus(double(p.ExcavLength), double(p.ExcavWidth), double(p.ExcavHeight));
  return in;
}

// Hidden tiles are returned too, with visible set to false, so the number and order of the tiles
// do not depend on the project. The table of names must have a row for each entry of in.technical,
// in the same order.
std::vector<THomeTile> HomeStatusTiles(const THomeStatusInput& in) {
  // The technical parts in TOrmaTecType order: name part of the tile, add button.
  static const char* const tec[7][2] = {{"TecProduction", "bbDescAddProd"},
                                        {"TecDistribution", "bbDescAddDistrib"},
                                        {"TecSanitary", "bbDescAddSanitary"},
                                        {"TecElectrical", "bbDescAddElec"},
                                        {"TecVentilation", "bbDescAddVentil"},
                                        {"TecPV", "bbDescAddPV"},
                                        {"TecSTC", "bbDescAddSTC"}};
  std::vector<THomeTile> tiles;
  // The widget names are built from the part: "TecPV" gives "cd__TecPV" and "paTecPV". An empty
  // add name means the tile has no add button.
  const auto tile = [&tiles](const QString& part, const char* add, bool visible, TOrmaStatus status) {
    tiles.push_back(
        {QStringLiteral("cd__") + part, QStringLiteral("pa") + part, QLatin1String(add), visible, status});
  };
  tile(QStringLiteral("ThermalEnvelope"), "bbAddThermalEnvelope", true, in.envelope);
  tile(QStringLiteral("InternalElements"), "bbDescAddInternal", in.isLCA, in.internal);
  tile(QStringLiteral("ElementsNH"), "bbDescAddZNH", in.isLCA, in.unheated);
  for (size_t k = 0; k < in.technical.size(); ++k)
    tile(QLatin1String(tec[k][0]), tec[k][1], in.isLCATechnical, in.technical[k]);
  tile(QStringLiteral("EnergyConso"), "", in.isLCAEnergy, in.energy);
  // Excavation shows only when LCA is on, the project covers the whole building and its norm
  // counts the preparatory works.
  tile(QStringLiteral("Excavation"), "", in.isLCA && in.wholeBuilding && in.prepWorksCounted, in.excavation);
  return tiles;
}

// The colours are 0xRRGGBB without alpha. Every status other than staOk and staKO is silver,
// including any added to the enum later.
quint32 HomeTileColor(TOrmaStatus status) {
  constexpr quint32 kLightGreen = 0x90EE90, kCoral = 0xFF7F50, kSilver = 0xC0C0C0;
  return status == staOk ? kLightGreen : status == staKO ? kCoral : kSilver;
}
