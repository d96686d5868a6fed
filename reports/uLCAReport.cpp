/*
 * Writes the life-cycle results of one element or of a whole building as an XML text with labels
 * in the report language. Both build functions first get the connected reference module, then a
 * TReportWriter that holds the indicator names and formats texts and numbers, and they turn an
 * exception into a false result with a message. The element document is computed here on copies,
 * with reference data and, where the element has them, with its own data. The building document
 * reads the results already stored in the record; TBuildingDocument sorts the elements and groups
 * equal ones into models before it writes the sections. One divisor and one multiplier from
 * LCAReportUnitFactors bring results and limits to the chosen unit.
 */
#include "uLCAReport.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <pugixml.hpp>

#include "uDicoText.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uHelpersXml.h"
#include "uLCAArith.h"
#include "uLCABuilding.h"
#include "uLCAMaterials.h"
#include "uLCASystems.h"
#include "uLCAUtils.h"
#include "uLCAUtilsFormat.h"
#include "uLCAUtilsGrids.h"
#include "uLCAUtilsResults.h"
#include "uLuxembourg.h"
#include "udmECCCbat.h"
#include "udmLCA.h"

namespace {

// The heat-emission line of older data that the report folds into the next line of its group.
const char* const kFoldedEquipmentGUID = "{20B64073-D43C-4EF4-8BAB-EBE0C52E72D3}";

// Floor-area limits of the small-building labels (m²).
constexpr int kSmallBuildingLimit1000 = 1000;
constexpr int kSmallBuildingLimit500 = 500;

// Heated categories of the floor areas and the categories whose 2023 label names the building size.
constexpr int kHeatedCategoryFirst = 1;
// The bounds are inclusive and index catFloorArea directly; index 0 of that array is the unheated
// area, which is written apart from the heated categories.
constexpr int kHeatedCategoryLast = 12;

// Prepwork categories of the reference data.
const char* const kCategoryShoring = "37";
const char* const kCategoryPiles = "38";
const char* const kCategoryWaterPumping = "39";

// Element groups of the building result (TLCAElemsOutput), in order.
constexpr int kGroupEnvWalls = 0, kGroupEnvWinDoors = 3, kGroupIntWalls = 4, kGroupIntFloors = 5,
              kGroupZnh = 6;

// Meters to centimetres, fractions to per cent.
constexpr double kCentimetresPerMetre = 100;
constexpr double kPerCent = 100;
// Used for technical lines whose reference unit is the kilowatt, which the document shows in watts
// per square metre of reference area.
constexpr double kWattsPerKilowatt = 1000;

// Raised while writing: the message says what could not be described.
class EReportError : public std::runtime_error {
 public:
  explicit EReportError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// EReportError stores its message with toStdString, which is UTF-8, so reading what() as UTF-8
// gives accented letters and quoted names back unchanged.
QString errorMessage(const std::exception& e) {
  return QString::fromUtf8(e.what());
}

// The text with the characters XML 1.0 cannot hold replaced by U+FFFD: control characters other than tab,
// line feed and carriage return, unpaired surrogates, U+FFFE and U+FFFF.
QString xmlSafeText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const char16_t u = c.unicode();
    // A high surrogate followed by a low one is a valid character outside the basic plane: both
    // units are copied and the index moves past the second. Without the extra step the low half
    // would be met alone on the next turn and replaced.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      out += c;
      out += text.at(++i);
    } else if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || c.isSurrogate() || u == 0xFFFE ||
               u == 0xFFFF) {
      // One bad unit becomes one replacement character, so the length of the text stays the same.
      out += QChar(QChar::ReplacementCharacter);
    } else {
      out += c;
    }
  }
  return out;
}

// Whether the text can name an XML element or attribute of the documents (letters of ASCII, digits, "_",
// "-", "."; not beginning with a digit, "-" or ".").
bool isXmlName(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.\\-]*$"));
  return re.match(name).hasMatch();
}

// What both documents share: the module, the indicator names, the number texts and the writers.
class TReportWriter {
 public:
  TReportWriter(TdmLCA& lca, TLCALang lang) : FLca(lca), FLang(lang) {
    // The indicator names become element and attribute names, alone or with additions such as
    // "limit1_" and "_mat". An unusable name therefore stops the run here, before a node has been
    // written.
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
      const QString name = lca.GetIndicatorName(k);
      if (!isXmlName(name))
        throw EReportError(translated("LCAReportIndicatorName",
                                      "L'indicateur \"%1\" en position %2 ne peut pas nommer une valeur du "
                                      "document des résultats.")
                               .arg(name)
                               .arg(k));
      FIndicators[k] = name;
    }
  }

  // The writer keeps a reference to the module, which must stay alive as long as the writer does.
  TdmLCA& lca() { return FLca; }
  TLCALang lang() const { return FLang; }

  // The data-set name of a layer (the "KBOB" name; removeCode drops the data set's number). An air layer
  // without a data set carries no impacts by design: it is named by its material with the label that says
  // so, in place of an empty data-set name.
  QString dataSetName(const TLCAMaterialInput& in, bool removeCode) {
    // The test comes before the data-set lookup because such a layer has no data set whose name
    // could be fetched.
    if (IsAirWithoutDataSet(in))
      return in.name + QStringLiteral(" (") + T("LCANoImpacts", QStringLiteral("sans impacts")) + u')';
    return FLca.GetName(in.guid, LCAmat, FLang, false, removeCode);
  }
  // The name of data that a manufacturer or the user gives in place of a data set.
  QString ownDataName() {
    return T("ManufOrUserLCAData", QStringLiteral("Donn\u00e9e fabricant ou utilisateur"));
  }
  // The texts "1" and "0" are part of the document's format: LCAReportLayerStyle compares the flag
  // with "1" to draw such a layer plainly.
  static QString noImpactsFlag(const TLCAMaterialInput& in) {
    return IsAirWithoutDataSet(in) ? QStringLiteral("1") : QStringLiteral("0");
  }
  const QString& ind(TIndPos k) const { return FIndicators[k]; }

  // ---- texts of the dictionary ----
  QString T(const char* id, const QString& defaultText = QString()) {
    return FLca.Translate(QString::fromLatin1(id), defaultText);
  }
  QString T(const QString& id, const QString& defaultText = QString()) {
    return FLca.Translate(id, defaultText);
  }
  QString TNM(const char* id, const QString& defaultText = QString()) {
    return FLca.TranslateNM(QString::fromLatin1(id), defaultText);
  }

  // ---- numbers ----
  // IMP: the value with the decimals of indicator k.
  QString imp(double v, TIndPos k) const { return FormatImpactValueForXML(k, finite(v)); }
  // PER: "-" when q is 0, else IMP of x[k] / q.
  QString per(const TLCAImpacts& x, TIndPos k, double q) const {
    // The two calls are made for their exception alone: a value or divisor that is not finite
    // stops the writing here, before the division can turn it into some text.
    finite(x[k]);
    finite(q);
    return FormatImpactPerUnitForXML(x, k, q);
  }
  // F: the general format.
  static QString F(double v) { return FloatToStrDot(finite(v)); }
  // R1, R2, R3: rounded to n decimals, then the general format.
  static QString R(int n, double v) { return RoundedFloatToStrForXML(n, finite(v)); }
  // Enumerations such as the work type and the norm are also written through this as their plain
  // numbers, so renumbering their values changes the meaning of the documents.
  static QString I(long long n) { return QString::number(n); }

  // ---- nodes ----
  static pugi::xml_node node(pugi::xml_node parent, const QString& name) {
    // The temporary UTF-8 buffer lives until the end of the statement, which is enough because
    // pugixml copies the name.
    return parent.append_child(name.toUtf8().constData());
  }
  static pugi::xml_node elem(pugi::xml_node parent, const QString& name, const QString& value) {
    pugi::xml_node n = node(parent, name);
    // pugixml escapes markup characters when it saves; xmlSafeText takes care of those that XML
    // 1.0 cannot hold even when escaped.
    n.append_child(pugi::node_pcdata).set_value(xmlSafeText(value).toUtf8().constData());
    return n;
  }
  static void attr(pugi::xml_node n, const QString& name, const QString& value) {
    // The attribute is appended without a look for an existing one, so a name must be written once
    // per node, and the order of the calls is the order in the document.
    n.append_attribute(name.toUtf8().constData()).set_value(xmlSafeText(value).toUtf8().constData());
  }
  // The four indicator attributes {I1} … {I4} (with a suffix) of PER(x, k, q).
  void impactAttrs(pugi::xml_node n, const TLCAImpacts& x, double q, const QString& suffix = QString()) {
    // The values go out one by one, so a value that is not finite throws with the earlier
    // attributes already on the node. A caller that wants to go on after that has to remove the
    // node, as writeRows does.
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) attr(n, ind(k) + suffix, per(x, k, q));
  }
  void noImpactAttrs(pugi::xml_node n, const QString& suffix) {
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) attr(n, ind(k) + suffix, QStringLiteral("-"));
  }

  // ---- labels ----
  QString elementTypeLabel(TLCAElementType typ) {
    // Interior walls and floors share the wording of the outer ones. A type without a label here,
    // such as LCABTK, gives an empty text.
    switch (typ) {
      case LCAWall:
      case LCAIntWall:
        return T("repElementTypeWall", QStringLiteral("Mur"));
      case LCARoof:
        return T("repElementTypeRoof", QStringLiteral("Plafond"));
      case LCAFloor:
      case LCAIntFloor:
        return T("repElementTypeFloor", QStringLiteral("Plancher"));
      case LCAWindow:
        return T("repElementTypeWindow", QString::fromUtf8("Fen\u00eatre"));
      case LCADoor:
        return T("repElementTypeDoor", QStringLiteral("Porte"));
      default:
        return QString();
    }
  }
  QString againstLabel(TLCAAgainst against) {
    switch (against) {
      case LCAagExt:
        return T("exterior", QString::fromUtf8("Ext\u00e9rieur"));
      case LCAagZnh:
        return T("znh", QString::fromUtf8("Zone non chauff\u00e9e"));
      case LCAagGrd:
        return T("ground", QStringLiteral("Terre"));
      default:
        // LCAagInt and any value not listed above both read as interior.
        return interiorLabel();
    }
  }
  QString interiorLabel() { return T("interior", QString::fromUtf8("Int\u00e9rieur")); }
  // The work type of the study; a mixed building and a mixed element are worded differently.
  QString projectTypeLabel(TLCAWorkType workType, bool building) {
    switch (workType) {
      case wtNew:
        return T("newBuilding", QString::fromUtf8("Nouveau b\u00e2timent"));
      case wtRenov:
        return T("renovation", QString::fromUtf8("R\u00e9novation"));
      case wtMixed:
        return building ? T("mixed", QString::fromUtf8("Nouveau / R\u00e9novation"))
                        : T("mixedNewRenov", QString::fromUtf8("R\u00e9novation / Nouveau"));
    }
    // A value outside the three work types gives an empty text, and the callers then leave the
    // projectType entry out.
    return QString();
  }
  QString structureLabel(TLCATypeStructure s) {
    switch (s) {
      case structNotBearing:
        return T("notBearing", QStringLiteral("Structure non porteuse"));
      case structBearing:
        return T("bearing", QStringLiteral("Structure porteuse"));
      default:
        return QString();
    }
  }
  QString sectionName(qsizetype index) {
    // Sections are counted from 0 in the code and from 1 for the reader: index 0 gives "section
    // 1". failedMaterialText counts in the same way.
    return T("section", QStringLiteral("section")) + " " + I(index + 1);
  }
  QString yesNo(bool b) { return b ? T("yes", QStringLiteral("oui")) : T("no", QStringLiteral("non")); }

 private:
  // Every number of the documents passes here: a value that is not a number cannot be described.
  static double finite(double v) {
    // What the exception ends depends on where it is thrown: writeRows drops the one row, write()
    // drops the rest of the parameters, and anywhere else the whole document fails with this
    // message.
    if (!std::isfinite(v))
      throw EReportError(translated(
          "LCAReportNotANumber", "Le résultat de l'écobilan contient une valeur qui n'est pas un nombre."));
    return v;
  }

  TdmLCA& FLca;
  TLCALang FLang;
  TIndArray<QString> FIndicators;
};

QString documentText(const pugi::xml_document& doc) {
  return QString::fromUtf8(XMLDocumentToBytes(doc));
}

// The reference data module, connected, with its dictionary in the report language.
TdmLCA& reportModule(TLCALang lang) {
  // This runs before a TReportWriter is created, because the writer's constructor already asks the
  // module for names.
  TdmLCA* lca = dmLCA();
  if (!lca || !lca->isConnected())
    throw EReportError(
        translated("LCAReportNoData",
                   "Les données de référence de l'écobilan ne sont pas chargées: aucun document des "
                   "résultats ne peut être créé."));
  // The language must be known before its index is used, here for the dictionary and later to pick
  // a name column of the cost category table.
  if (!lang.isValid())
    throw EReportError(
        translated("LCAReportUnknownLanguage", "La langue de rapport %1 est inconnue.").arg(lang.index()));
  // The language is set on the module itself, so texts fetched through it from here on are in the
  // report language.
  lca->SetDicoLang(lang);
  return *lca;
}

// The calculation error of the first material of the element that could not be computed (a layer linked to
// no data set is left out, no error).
QString failedMaterialText(TdmLCA& lca, const TLCAElement& element) {
  QString pattern = lca.Translate(QStringLiteral("LCACalcError"),
                                  QString::fromUtf8("Erreur de calcul dans \"#elem\", section \"#sec\", "
                                                    "mat\u00e9riau \"#mat\""));
  // Sections and layers are searched in their stored order and the first failure is the one named.
  // A failure in the second section is reported as section 2.
  for (qsizetype s = 0; s < element.sections.size(); ++s)
    for (const TLCAMaterial& m : element.sections[s].materials)
      if (m.output.returnCode != lca_ok && m.output.returnCode != lca_matNotLinked)
        return pattern.replace(QLatin1String("#elem"), element.input.name)
            .replace(QLatin1String("#sec"), QString::number(s + 1))
            .replace(QLatin1String("#mat"), m.input.name);
  // Reached when the element failed but none of its layers holds an error code, for example when
  // it has no layers at all.
  return translated("LCAElementNotComputed", "L'écobilan de l'élément \"%1\" n'a pas pu être calculé.")
      .arg(element.input.name);
}

// ---------------------------------------------------------------------------------------------------------
// Element document

void writeElementDocument(TReportWriter& w, pugi::xml_node root, const TLCAElement& e, const TLCAElement& ref,
                          const TLCAElement* own, int lifespan, TLCAWorkType workType, TLCANorm norm,
                          const TLCACalcOptions& options) {
  // Impacts are written per square metre and year. With 60 years and 10 m² the divisor is 600, so
  // a total of 1200 is written as 2. An area or lifespan of 0 makes it 0, and per() then writes
  // "-".
  const double x = double(lifespan) * e.input.area;
  w.attr(root, "name", e.input.name);
  w.attr(root, "worktype", w.I(workType));
  w.attr(root, "norm", GetCalcNormName(norm));
  w.attr(root, "bls", w.I(lifespan) + " " + w.T("years", QStringLiteral("ans")));
  w.attr(root, "typ", w.elementTypeLabel(e.input.typ));
  w.attr(root, "slope", w.F(e.input.slope));
  w.attr(root, "area", w.F(e.input.area));
  if (const QString type = w.projectTypeLabel(workType, false); !type.isEmpty())
    w.attr(root, "projectType", type);
  // The attribute is left out for an element that faces the interior, so its absence carries that
  // meaning.
  if (e.input.against != LCAagInt) w.attr(root, "against", w.againstLabel(e.input.against));
  if (CarriesItsImpacts(e.input)) {
    // A catalogue element: no layers, the manufacturer's or user's figures it carries and none of the
    // reference data.
    w.noImpactAttrs(root, QStringLiteral("_kbob"));
    w.impactAttrs(root, ref.output.impTotal, x, QStringLiteral("_manuf"));
  } else {
    w.impactAttrs(root, ref.output.impTotal, x, QStringLiteral("_kbob"));
    // The own-data result is there only when the element uses such data; otherwise the attributes
    // are still written, with "-", so the root has the same set in each case.
    if (own)
      w.impactAttrs(root, own->output.impTotal, x, QStringLiteral("_manuf"));
    else
      w.noImpactAttrs(root, QStringLiteral("_manuf"));
  }

  pugi::xml_node sections = w.node(root, "sections");
  // Inputs come from e, calculated values from ref and own. All three are read with the same
  // section and layer index, so the copies must keep the sections and layers of e in the same
  // order.
  for (qsizetype s = 0; s < e.sections.size(); ++s) {
    const TLCASection& sec = e.sections[s];
    pugi::xml_node sn = w.node(sections, "section");
    w.attr(sn, "name", w.sectionName(s));
    // The share is rounded to a whole per cent, halves going to the even number in the default
    // rounding mode: 0.256 gives 26 %, 0.125 gives 12 %. The building document keeps three
    // decimals instead.
    w.attr(sn, "areaPercent", w.I(std::llrint(sec.input.areaPercent * kPerCent)) + " %");
    pugi::xml_node materials = w.node(sn, "materials");
    for (qsizetype i = 0; i < sec.materials.size(); ++i) {
      const TLCAMaterial& m = sec.materials[i];
      const TLCAMaterial& rm = ref.sections[s].materials[i];
      pugi::xml_node mn = w.node(materials, "material");
      w.attr(mn, "nameGui", m.input.name);
      w.attr(mn, "nameKBOB", w.dataSetName(m.input, true));
      w.attr(mn, "id", GUIDToString(m.input.guid));
      w.attr(mn, "noImpacts", TReportWriter::noImpactsFlag(m.input));
      w.attr(mn, "mass", w.R(2, m.input.mass));
      // Stored in metres and shown in centimetres: 0.25 is written as 25.
      w.attr(mn, "thickness", w.F(m.input.thickness * kCentimetresPerMetre));
      w.attr(mn, "density", w.R(1, m.input.density));
      w.attr(mn, "structure", w.structureLabel(m.input.structure));
      // The lifespan is read from the calculated copy and not from e, whose own info may not
      // belong to this calculation.
      w.attr(mn, "lifespan", w.I(rm.info.lifeSpan));
      // "1" marks a lifespan that differs from the automatic one, that is, one that was set for
      // this layer.
      w.attr(mn, "mLS", rm.info.lifeSpan != rm.info.autoLifespan ? QStringLiteral("1") : QStringLiteral("0"));
      w.attr(mn, "position", w.I(m.input.position));
      w.attr(mn, "renovated", w.I(m.input.renovated ? 1 : 0));
      w.attr(mn, "reused", w.I(m.input.reused ? 1 : 0));
      const TLCAImpacts& db = m.input.impMatDB.impTotal;
      const bool noDBImpacts = db[1] == 0 && db[2] == 0 && db[3] == 0 && db[4] == 0;
      w.attr(mn, "isMaterialsDB", noDBImpacts ? QStringLiteral("1") : QStringLiteral("0"));
      w.attr(mn, "ecccbat", m.input.ecccbat);
      w.impactAttrs(mn, rm.output.impTotal, x, QStringLiteral("_kbob"));
      const TLCAMaterial* om = own ? &own->sections[s].materials[i] : nullptr;
      // An own-data result of the element does not mean that each layer has own data: the layers
      // that use the reference data show "-" in this column.
      if (om && UsesOwnLCAData(*om, options))
        w.impactAttrs(mn, om->output.impTotal, x, QStringLiteral("_manuf"));
      else
        w.noImpactAttrs(mn, QStringLiteral("_manuf"));
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Building document

// A construction model of the building document: one per group of equal elements.
struct TReportModel {
  QString id, display;
  // Points into the building's element list, so that list must not change while the models are in
  // use.
  const TLCAElement* el = nullptr;  // the element that stands for the model (not owned)
};
using TReportModels = QList<TReportModel>;
using TTabModelIDs = QList<QString>;

// Same layers with the same data: elements that one model describes. Name, area and count do not matter.
bool sameModelElement(const TLCAElement& a, const TLCAElement& b) {
  // Equal section counts are required here because the loop below reads both elements with one
  // index; the layer counts are compared for the same reason. Numbers are compared exactly, so a
  // thickness that differs in its last digit makes a second model.
  if (a.input.typ != b.input.typ || a.input.catalogue != b.input.catalogue ||
      a.input.slope != b.input.slope || a.input.against != b.input.against ||
      a.sections.size() != b.sections.size())
    return false;
  // A catalogue element has no layers: its figures are what it is.
  if (CarriesItsImpacts(a.input)) {
    // All phases are compared and not just the total, since two products can reach the same total
    // with different shares for manufacture and replacement.
    const TLCAPhasesOutput &pa = a.input.impactsBTK, &pb = b.input.impactsBTK;
    if (!SameImpacts(pa.impManufacturing, pb.impManufacturing) ||
        !SameImpacts(pa.impTransport, pb.impTransport) ||
        !SameImpacts(pa.impReplacement, pb.impReplacement) ||
        !SameImpacts(pa.impElimination, pb.impElimination) || !SameImpacts(pa.impTotal, pb.impTotal))
      return false;
  }
  for (qsizetype s = 0; s < a.sections.size(); ++s) {
    const TLCASection& sa = a.sections[s];
    const TLCASection& sb = b.sections[s];
    if (sa.input.areaPercent != sb.input.areaPercent || sa.materials.size() != sb.materials.size())
      return false;
    for (qsizetype i = 0; i < sa.materials.size(); ++i) {
      const TLCAMaterialInput& ma = sa.materials[i].input;
      const TLCAMaterialInput& mb = sb.materials[i].input;
      if (ma.thickness != mb.thickness || ma.guid != mb.guid || ma.density != mb.density ||
          ma.structure != mb.structure || ma.renovated != mb.renovated || ma.reused != mb.reused ||
          ma.isMatDBManuf != mb.isMatDBManuf || ma.isMatDBUser != mb.isMatDBUser)
        return false;
    }
    if (!sa.materials.isEmpty()) {
      const TLCAMaterialInput& first = sa.materials.first().input;
      if ((first.isMatDBManuf || first.isMatDBUser) &&
          !SameManufacturerImpacts(first.impMatDB, sb.materials.first().input.impMatDB))
        return false;
    }
  }
  return true;
}

// A renovation leaves out the elements of renovated zones that have no renovated material; a catalogue
// element, which has no layers, counts with the impacts it carries.
bool leftOutOfRenovation(const TLCABuilding& b, const TLCAElement& e) {
  // For a new building the first test already fails, so nothing is left out whatever the zones
  // say.
  return b.input.workType != wtNew && e.input.isRenoZone && !CarriesItsImpacts(e.input) &&
         !HasRenovatedMaterials(e);
}

// Writes the building document in two steps. The constructor settles the unit factors, the
// quick-calculation flag, the sorted element list and the models; write() then emits the sections
// in a fixed order and relies on all of that. The object keeps references to the writer, the
// building and the options, which must outlive it. Problems met on the way are gathered and
// written at the end.
class TBuildingDocument {
 public:
  // leftOut: what the caller could not put into the building record (one line each); the document
  // names it with what it could not write itself.
  TBuildingDocument(TReportWriter& w, const TLCABuilding& b, TLCANorm norm, const TLCACalcOptions& o,
                    int unitType, const QStringList& leftOut)
      : w(w), b(b), out(b.output), norm(norm), o(o), unitType(unitType), problems(leftOut) {
    // The reference area has to be known first, because the divisor D and the multiplier M of the
    // next line are derived from it.
    refArea = GetReferenceArea(b, norm);
    // The result is not tested here: BuildLCAReportXML has already refused an unknown unit before
    // it creates this object.
    LCAReportUnitFactors(unitType, b.input.lifeSpan, refArea, D, M);
    // Q means that interior constructions come from a quick estimate and not from drawn elements.
    // For the Luxembourg norm one automatic part, walls or floors, is enough to set it; the other
    // norms follow the quick-calculation option.
    Q = norm == cnLux ? (o.LuxOpts.autoIntWall || o.LuxOpts.autoIntFloor) : o.useQuickCalc;
    renovation = b.input.workType != wtNew;
    // When set, own data are marked "2" instead of "1" on layers and technical lines, and the
    // general warning of the parameters stays "0".
    ownDataFlag = NormSwitch(norm, TNormSwitch::manufDataWarning2);
    // The list comes before the models: it sizes modelIds and fixes the order in which the models
    // are found and numbered.
    buildElementList();
    buildModels();
  }

  void write(pugi::xml_node root) {
    w.node(root, "building");
    // A value of the parameters that cannot be written leaves the rest of them out; the results follow.
    try {
      // What was written before the exception stays. An unknown option, for instance, leaves an
      // empty params node and no quickParams, while the results still follow.
      writeMeta(root);
      writeParams(root);
      writeQuickParams(root);
    } catch (const std::exception& e) {
      problems << translated("LCAReportParamsProblem", "Problème dans les paramètres du bâtiment: %1")
                      .arg(errorMessage(e));
    }
    // From here on there is no such net: apart from single element rows, an exception ends the
    // whole document.
    writeResults(root);
    writeElements(root);
    // In a quick calculation technical systems and excavation are written by writeQuickResults, so
    // the detailed sections are left out.
    if (!Q) {
      writeTechnical(w.node(root, "technical"), b.equipment);
      writePrepwork(root);
    }
    writeQuickResults(root);
    writeModels(root);
    writeEnergy(root);
    writeTotals(root);
    writeCostCategories(root);
    // The list is written last because writing the parameters and the element rows can still add
    // lines to it.
    if (!problems.isEmpty()) {
      pugi::xml_node list = w.node(root, "problems");
      for (const QString& line : problems) w.elem(list, "problem", line);
    }
  }

 private:
  // ---- ordered element list and models ----
  void buildElementList() {
    // With the quick option the elements of unheated zones (category 0) are dropped here, and so
    // they get neither a row nor a model nor a cost line.
    for (const TLCAElement& e : b.elements)
      if (!o.useQuickCalc || e.input.parentZoneCateg != 0) list.append(&e);
    // Sorted by type, then by name in character code order; elements equal in both keep the
    // building's order because the sort is stable. This order decides the model numbers and the
    // element number in problem messages.
    std::stable_sort(list.begin(), list.end(), [](const TLCAElement* x, const TLCAElement* y) {
      if (x->input.typ != y->input.typ) return x->input.typ < y->input.typ;
      return x->input.name < y->input.name;
    });
    // One empty id per element, at the same index as in list. An element that no pass takes keeps
    // its empty id, which its row then shows.
    modelIds = TTabModelIDs(list.size());
  }

  // The models of the elements of these types; a catalogue element (no layers, whatever its type) is an
  // envelope model, catalogue true for that pass.
  void buildModelPass(TReportModels& models, std::initializer_list<TLCAElementType> types, bool catalogue,
                      const char* prefix) {
    // Each element is first compared with the models this pass has made so far, and takes the id
    // of an equal one. Only when none matches can it start a model itself. The element met first
    // in the sorted list therefore stands for the whole group.
    for (qsizetype n = 0; n < list.size(); ++n) {
      const TLCAElement& e = *list[n];
      auto same = std::find_if(models.cbegin(), models.cend(),
                               [&](const TReportModel& m) { return sameModelElement(*m.el, e); });
      if (same != models.cend()) {
        modelIds[n] = same->id;
        continue;
      }
      // A catalogue element is decided by the pass alone and not by its type, so a catalogue
      // window becomes an envelope model and no window model.
      const bool typed = CarriesItsImpacts(e.input)
                             ? catalogue
                             : std::find(types.begin(), types.end(), e.input.typ) != types.end();
      if (!typed || e.input.against == LCAagInt) continue;
      TReportModel m;
      // The number is the count of models before this one is added, so it starts at 0 and the
      // third envelope model is "Env_2". The prefix keeps ids from different passes apart.
      m.id = m.display = QString::fromLatin1(prefix) + "_" + QString::number(models.size());
      m.el = &e;
      models.append(m);
      modelIds[n] = m.id;
    }
  }

  void buildModels() {
    // The passes ask for separate types, and only the first accepts catalogue elements, so an
    // element cannot start a model in two lists.
    buildModelPass(envModels, {LCAWall, LCARoof, LCAFloor}, true, "Env");
    buildModelPass(doorModels, {LCADoor}, false, "Door");
    buildModelPass(intModels, {LCAIntWall, LCAIntFloor}, false, "Int");
    buildModelPass(windowModels, {LCAWindow}, false, "Window");
  }

  // ---- meta, params, quick params ----
  void writeMeta(pugi::xml_node root) {
    pugi::xml_node meta = w.node(root, "meta");
    w.elem(meta, "project", b.input.meta.project);
    w.elem(meta, "software", b.input.meta.softwareName + " " + b.input.meta.softwareVersion);
    w.elem(meta, "author", b.input.meta.author);
    w.elem(meta, "collab", b.input.meta.collab);
    // The day on which the document is written, not a date of the project: the same building gives
    // a different text on another day.
    w.elem(meta, "date", QDate::currentDate().toString(Qt::ISODate));
  }

  QString thresholdName() {
    // The label names are proper names and stay the same in each language; only the fallback goes
    // through the dictionary.
    switch (o.threshold) {
      case limMinergieEco:
        return QStringLiteral("Minergie ECO");
      case limMinergiePEco:
        return QStringLiteral("Minergie-P ECO");
      case limMinergieA:
        return QStringLiteral("Minergie-A");
      case limMinergieAEco:
        return QStringLiteral("Minergie-A ECO");
      case limSIA2040_2011:
        return QStringLiteral("SIA2040:2011");
      case limSIA2040_2017:
        return QStringLiteral("SIA2040:2017");
      default:
        return w.T("other", QStringLiteral("Autre"));
    }
  }

  // The label of heated category i (1..12).
  QString categoryLabel(int i) {
    // Only the 2023 version splits categories 1, 2 and 4 by building size; the other combinations
    // keep the plain category name.
    const bool sizeLabel = o.calcVersion == verMECO2023 && (i == 1 || i == 2 || i == 4);
    if (!sizeLabel) return w.T("catAffectation_" + QString::number(i));
    // The size test starts from the category's own floor area and 1000 m²; the options can lower
    // the limit to 500 or compare the whole reference area instead. An area of 800 m² is small
    // under small1000 ("<= 1000") and normal under small500 ("> 500").
    double v = b.input.catFloorArea[size_t(i)];
    int limit = kSmallBuildingLimit1000;
    QString s = w.T("SRE", QStringLiteral("SRE"));
    switch (o.smallBuilding) {
      case small1000:
        break;
      case small500:
        limit = kSmallBuildingLimit500;
        break;
      case small1000tot:
        v = refArea;
        s = w.T("SREtot", QStringLiteral("SRE tot"));
        break;
    }
    const QString n = QString::number(i);
    // An area equal to the limit still counts as small, which agrees with the "<=" in the label.
    if (v <= limit)
      return w.T("catAffectationSmall_" + n) + " (" + s + " <= " + w.I(limit) + QString::fromUtf8("m\u00b2)");
    return w.T("catAffectationNormal_" + n) + " (" + s + " > " + w.I(limit) + QString::fromUtf8("m\u00b2)");
  }

  void writeParams(pugi::xml_node root) {
    pugi::xml_node p = w.node(root, "params");
    const auto& texts = LCAOptionTexts;
    const int cv = o.calcVersion;
    // These values index the text tables below, so they must be checked before the first access. A
    // new version or option therefore needs its texts in the tables before it can be written.
    if (cv < 0 || cv >= LCACalcVersionCount || o.dataVersion >= LCADataVersionCount ||
        o.coffrage > cofAllConcrete || o.ct2032version > ct2032_2020)
      throw EReportError(
          translated("LCAReportUnknownOption", "Une option de l'écobilan a une valeur inconnue."));
    w.elem(p, "calcVersion", QString::fromUtf8(texts.calcVersionNames[size_t(cv)]));
    w.elem(p, "calcVersionYear", QString::fromUtf8(texts.calcVersionYears[size_t(cv)]));
    w.elem(p, "dataVersion", QString::fromUtf8(LCADataVersionInfo[o.dataVersion].displayName));
    w.elem(p, "ct2032Version", QString::fromUtf8(texts.ct2032Versions[o.ct2032version]));
    // The general warning appears only when the result contains own data and the norm does not ask
    // for the other marking (see ownDataFlag).
    w.elem(p, "hasManufDataWarning",
           out.hasManufData && !ownDataFlag ? QStringLiteral("1") : QStringLiteral("0"));
    w.elem(p, "shuttering", QString::fromUtf8(texts.coffrage[o.coffrage]));
    w.elem(p, "reuseFactor", w.F(o.reuseFactor));
    w.elem(p, "refFloorArea", w.R(1, refArea));
    // The "norm" entry carries the name of the limit set, while the calculation norm follows as a
    // number in "calcNorm".
    w.elem(p, "norm", thresholdName());
    w.elem(p, "calcNorm", w.I(norm));
    if (const QString type = w.projectTypeLabel(b.input.workType, true); !type.isEmpty())
      w.elem(p, "projectType", type);
    // The size of the pit is an input of the detailed calculation only; the quick one shows its
    // excavation in writeQuickResults.
    if (!o.useQuickCalc) {
      w.elem(p, "excArea", w.R(1, b.input.lengthExc * b.input.widthExc));
      w.elem(p, "excHeight", w.R(1, b.input.heightExc));
    }
    w.elem(p, "buildingLifeSpan", w.I(b.input.lifeSpan));
    w.elem(p, "workType", w.I(b.input.workType));
    w.elem(p, "quickCalc", Q ? QStringLiteral("1") : QStringLiteral("0"));
    w.elem(p, "unheatedFloorArea", w.R(1, b.input.catFloorArea[0]));
    pugi::xml_node cats = w.node(p, "catFloorArea");
    for (int i = kHeatedCategoryFirst; i <= kHeatedCategoryLast; ++i) {
      pugi::xml_node c = w.node(cats, "cat_" + QString::number(i));
      w.attr(c, "name", categoryLabel(i));
      w.attr(c, "area", w.F(b.input.catFloorArea[size_t(i)]));
    }
    // The unheated area comes after the twelve heated categories and rounded to one decimal,
    // whereas their areas are written unrounded. The same figure is also in unheatedFloorArea
    // above.
    pugi::xml_node c0 = w.node(cats, "cat_0");
    w.attr(c0, "name", w.T("catAffectation_0"));
    w.attr(c0, "area", w.R(1, b.input.catFloorArea[0]));
  }

  void writeQuickParams(pugi::xml_node root) {
    if (!Q) return;
    pugi::xml_node q = w.node(root, "quickParams");
    // The Luxembourg norm has its own small set of quick options and returns early; the entries
    // after this block belong to the other norms.
    if (norm == cnLux) {
      const TLCALuxOpts& l = o.LuxOpts;
      // The construction numbers index the name tables a few lines down, so a number past their
      // end has to stop here.
      if (l.intWall >= LuxIntWallNames.size() || l.intFloor >= LuxIntFloorNames.size())
        throw EReportError(
            translated("LCAReportUnknownLuxConstruction", "Une construction luxembourgeoise est inconnue."));
      w.elem(q, "intWallAuto", w.I(l.autoIntWall ? 1 : 0));
      w.elem(q, "intFloorAuto", w.I(l.autoIntFloor ? 1 : 0));
      w.elem(q, "intWallType", QString::fromUtf8(LuxIntWallNames[l.intWall]));
      w.elem(q, "intFloorType", QString::fromUtf8(LuxIntFloorNames[l.intFloor]));
      w.elem(q, "avgFloorHeight", w.F(l.avgFloorHeight));
      w.elem(q, "nbFloors", w.I(l.nbFloors));
      return;
    }
    const TQuickParams& qp = o.quickParams;
    // The dictionary key is the prefix followed by the stored number, so type 2 of the interior
    // wall is looked up as "intWallType2". A new choice needs a dictionary entry under its number.
    auto numbered = [&](const char* id, int n) { return w.T(QString::fromLatin1(id) + QString::number(n)); };
    w.elem(q, "intWallType", numbered("intWallType", qp.intWallType));
    w.elem(q, "intWallDegree", numbered("intWallDegree", qp.intWallDegree));
    w.elem(q, "intWallNoiseProtect", numbered("intNoiseProtect", qp.intWallNoiseProtect));
    w.elem(q, "intWallAvgHeight", w.F(qp.intWallAvgHeight));
    w.elem(q, "intFloorType", numbered("intFloorType", qp.intFloorType));
    w.elem(q, "intFloorThickness", numbered("intFloorThickness", qp.intFloorThickness));
    w.elem(q, "floorAreaAgainstNH", w.F(qp.floorAreaAgainstNH));
    w.elem(q, "nhFloorNb", w.I(qp.nhFloorNb));
    w.elem(q, "ugFloorNb", w.I(qp.ugFloorNb));
    w.elem(q, "ugFloorArea", w.F(qp.ugFloorArea));
    w.elem(q, "useBHE", w.yesNo(qp.useBHE));
    const TLCAQuickRenovTechnical& r = qp.renovTechnical;
    w.elem(q, "renovHeatProd", w.yesNo(r.renovHeatProd));
    w.elem(q, "renovHeatDist", w.yesNo(r.renovHeatDist));
    w.elem(q, "renovHeatDiff", w.yesNo(r.renovHeatDiff));
    w.elem(q, "renovVentilEvac", w.yesNo(r.renovVentilEvac));
    w.elem(q, "renovVentilStd", w.yesNo(r.renovVentilStd));
    w.elem(q, "renovVentilCanadian", w.yesNo(r.renovVentilCanadian));
    w.elem(q, "renovSanitary", w.yesNo(r.renovSanitary));
    w.elem(q, "renovElectrical", w.yesNo(r.renovElectrical));
    w.elem(q, "pvPower", w.F(qp.pvPower));
    w.elem(q, "pvArea", w.F(qp.pvArea));
    w.elem(q, "stcArea", w.F(qp.stcArea));
    w.elem(q, "renovationType", numbered("renovationType", qp.renovationType));
  }

  // ---- results ----
  QString target(double t, TIndPos k) { return t == 0 ? QStringLiteral("-") : w.imp(t * M, k); }

  void writeResults(pugi::xml_node root) {
    pugi::xml_node r = w.node(root, "results");
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) w.elem(r, w.ind(k), w.per(out.impTotal, k, D));
    // The "_mat" values are the embodied share of the total and "_expl" the operating energy.
    const TLCAImpacts embodied = GetEmbodiedTotal(out);
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
      w.elem(r, w.ind(k) + "_mat", w.per(embodied, k, D));
      // An energy impact of exactly 0 is shown as "-", unlike an embodied value of 0, which is
      // written as a number.
      w.elem(r, w.ind(k) + "_expl",
             out.impEnergy.impTotal[k] == 0 ? QStringLiteral("-") : w.per(out.impEnergy.impTotal, k, D));
    }
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
      const TLCAIndLimit& l = out.limits[k];
      // The overall limit is the sum of the material and the operating limit, so "-" appears only
      // when the sum is 0; with one of them set, that one alone is the overall limit.
      w.elem(r, "limit1_" + w.ind(k), target(l.mat.L1 + l.expl.L1, k));
      w.elem(r, "limit2_" + w.ind(k), target(l.mat.L2 + l.expl.L2, k));
      w.elem(r, "limitMat1_" + w.ind(k), target(l.mat.L1, k));
      w.elem(r, "limitMat2_" + w.ind(k), target(l.mat.L2, k));
      w.elem(r, "limitExpl1_" + w.ind(k), target(l.expl.L1, k));
      w.elem(r, "limitExpl2_" + w.ind(k), target(l.expl.L2, k));
    }
    w.elem(r, "limitMinergie", out.limitMinergie == 0 ? QStringLiteral("-") : w.F(out.limitMinergie * M));
  }

  // ---- element rows ----
  enum TRowGroup { rgEnvelopes, rgInternalWalls, rgInternalFloors, rgNhElements };

  // Decides whether an element has a row in a group. The cost categories use the same test, so
  // their lines cover the elements that have a row and no others.
  bool takesRow(TRowGroup g, const TLCAElement& e) {
    // Written as a negation so that a count or area of 0, a negative one and one that is not a
    // number all give no row.
    if (!(e.input.nb * e.input.area > 0)) return false;
    if (leftOutOfRenovation(b, e)) return false;
    const bool heated = e.input.parentZoneCateg != 0;
    // The unheated group takes only elements of category 0, the three others only heated ones. The
    // comparison is true in just the two cases that do not fit: unheated group with a heated
    // element, and another group with an unheated one.
    if ((g == rgNhElements) == heated) return false;
    const TLCAElementType t = e.input.typ;
    const bool opening = t == LCAWindow || t == LCADoor;
    // Windows and doors have one type whether they are in the envelope or in an interior wall; the
    // internal flag sends them to one of the two groups and never to both.
    if (opening && g == rgEnvelopes && e.input.internal) return false;
    if (opening && g == rgInternalWalls && !e.input.internal) return false;
    // A catalogue element counts with the envelope walls in the building's totals (or with the elements
    // of unheated zones): its row stands with them.
    switch (g) {
      case rgEnvelopes:
        return t == LCAWall || t == LCARoof || t == LCAFloor || opening || t == LCABTK;
      case rgInternalWalls:
        return opening || t == LCAIntWall;
      case rgInternalFloors:
        return t == LCAIntFloor;
      case rgNhElements:
        // This relies on the order of the element types: each type up to LCABTK is accepted, so a
        // type inserted before it would be accepted too.
        return t <= LCABTK;
    }
    return false;
  }

  void writeRows(pugi::xml_node parent, TRowGroup g) {
    // The index runs over the sorted list because modelIds is read at the same position.
    for (qsizetype n = 0; n < list.size(); ++n) {
      const TLCAElement& e = *list[n];
      if (!takesRow(g, e)) continue;
      // A row that cannot be written is left out and named; the other rows follow.
      pugi::xml_node row = w.node(parent, "element");
      try {
        w.attr(row, "name", e.input.name);
        // The area of all pieces together: 4 windows of 1.5 m² are written as 6.
        w.attr(row, "area", w.F(e.input.nb * e.input.area));
        w.attr(row, "idModel", modelIds[n]);
        w.impactAttrs(row, e.output.impTotal, D);
      } catch (const std::exception& ex) {
        // The row was attached to its parent before it was filled, so a half-written one has to be
        // taken out again. The message gives the position in the sorted list, counted from 0, with
        // the name.
        parent.remove_child(row);
        problems << translated("LCAReportElementProblem", "Problème dans l'élément %1 (\"%2\"): %3")
                        .arg(QString::number(n), e.input.name, errorMessage(ex));
      }
    }
  }

  void writeElements(pugi::xml_node root) {
    pugi::xml_node el = w.node(root, "elements");
    writeRows(w.node(el, "envelopes"), rgEnvelopes);
    // In a quick calculation only the envelope is made of elements; the interior and unheated
    // parts are estimated and written in quickCalcResults.
    if (Q) return;
    writeRows(w.node(el, "internalWalls"), rgInternalWalls);
    writeRows(w.node(el, "internalFloors"), rgInternalFloors);
    writeRows(w.node(el, "nhElements"), rgNhElements);
  }

  // ---- technical entries ----
  struct TTecRow {
    TLCAEquipInput input;
    TLCAImpacts total;
  };

  void writeTecRow(pugi::xml_node parent, const char* group, const TTecRow& row) {
    const TLCAEquipInput& in = row.input;
    pugi::xml_node n = w.node(parent, group);
    w.attr(n, "id", GUIDToString(in.guid));
    // An own value has no data set, so the name is made from the category number, and unit and
    // factor have nothing to show. If the dictionary lacks the category, the key itself, such as
    // "tec3", appears.
    if (in.bUserData) {
      const QString c = QString::number(in.categ);
      w.attr(n, "name",
             w.T("tec" + c, "tec" + c) + " - " +
                 w.TNM("LCAManufOrUserData", QStringLiteral("valeur fabricant ou utilisateur")));
      w.attr(n, "unity", QStringLiteral("-"));
      w.attr(n, "factor", QStringLiteral("-"));
      w.attr(n, "hasManufDataWarning", ownDataFlag ? QStringLiteral("2") : QStringLiteral("1"));
    } else {
      w.attr(n, "name", w.lca().GetName(in.guid, LCAequip, w.lang(), false, false));
      w.attr(n, "unity", LCARefUnitText(in.iEq.ref, w.lang()));
      // A power is shown per square metre of reference area: a factor of 30 kW on 150 m² becomes
      // 30 × 1000 / 150 = 200 W/m². The area is taken as at least 1 so that a building without one
      // does not divide by 0.
      w.attr(n, "factor",
             in.iEq.ref == TLCARef::kw ? w.R(1, in.factor * kWattsPerKilowatt / std::max(refArea, 1.0))
                                       : w.R(1, in.factor));
      w.attr(n, "hasManufDataWarning", QStringLiteral("0"));
    }
    w.attr(n, "renovated", w.I(in.renovated ? 1 : 0));
    w.attr(n, "reused", w.I(in.reused ? 1 : 0));
    w.attr(n, "lifespan", w.I(in.iEq.lifeSpan));
    w.attr(n, "mLS", in.iEq.lifeSpan != in.iEq.autoLifespan ? QStringLiteral("1") : QStringLiteral("0"));
    w.impactAttrs(n, row.total, D);
  }

  // The rows of a technical group as the document lists them.
  QList<TTecRow> tecRows(const TLCAEquip& equip) {
    // Recalculates the lines of a group and folds the special line into its neighbour, so that its
    // impacts are counted without a row of its own. With lines of 10, then a folded 4, then 20,
    // the rows are 10 and 24.
    QList<TTecRow> rows;
    TLCAImpacts carried;
    bool carrying = false;
    TTecRow folded;
    for (const TLCAEquipInput& source : equip.input) {
      // Skipped before the calculation, so in a renovation a folded line that is not renovated
      // adds nothing to its neighbour.
      if (renovation && !source.renovated) continue;
      TTecRow row{source, {}};
      bool ownData = false;
      row.total = CalcEquipInputLCA(row.input, b.input.lifeSpan, b.input.workType, ownData, o, norm).impTotal;
      // Several folded lines in a row add up in carried; the input of the first is kept in case no
      // normal line turns up to take the sum.
      if (GUIDToString(source.guid) == QLatin1String(kFoldedEquipmentGUID)) {
        carried = AddImpacts(carried, row.total);
        if (!carrying) folded = row;
        carrying = true;
        continue;
      }
      row.total = AddImpacts(row.total, carried);
      // Must follow the addition and be reset for each normal row, or the same folded impacts
      // would be added again to the rows after it.
      ClearLCAImpacts(carried);
      carrying = false;
      rows.append(row);
    }
    // A folded line that no line follows still counts: with the last line of its group, or on its own.
    if (carrying) {
      // With lines of 10 and then a folded 4 the last row becomes 14; a group that holds only the
      // folded line gives one row of 4.
      if (rows.isEmpty()) {
        folded.total = carried;
        rows.append(folded);
      } else {
        rows.last().total = AddImpacts(rows.last().total, carried);
      }
    }
    return rows;
  }

  void writeTecGroup(pugi::xml_node parent, const char* group, const TLCAEquip& equip) {
    for (const TTecRow& row : tecRows(equip)) writeTecRow(parent, group, row);
  }

  void writeTechnical(pugi::xml_node parent, const TLCAEquipments& eq) {
    // Serves both the building's own systems and the set built for the quick calculation, so both
    // appear with the same groups in the same order.
    writeTecGroup(parent, "production", eq.production);
    writeTecGroup(parent, "distribution", eq.distribution);
    writeTecGroup(parent, "sanitary", eq.sanitary);
    writeTecGroup(parent, "electrical", eq.electrical);
    writeTecGroup(parent, "ventilation", eq.ventilation);
    writeTecGroup(parent, "stc", eq.stc);
    writeTecGroup(parent, "pv", eq.pv);
  }

  // ---- preparatory works ----
  void writePrepwork(pugi::xml_node root) {
    const TLCAPrepWorkOutput& pw = out.impPrepWork;
    pugi::xml_node p = w.node(root, "prepwork");
    w.impactAttrs(p, pw.impTotal, D);
    // The four group nodes are made first with their totals from the building result. They exist
    // even without items, and the items below are sorted into them in input order.
    pugi::xml_node excavation = w.node(p, "excavation");
    w.impactAttrs(excavation, pw.impExcavation, D);
    pugi::xml_node shoring = w.node(p, "shoring");
    w.impactAttrs(shoring, pw.impShoring, D);
    pugi::xml_node piles = w.node(p, "piles");
    w.impactAttrs(piles, pw.impPiles, D);
    pugi::xml_node pumping = w.node(p, "waterpumping");
    w.impactAttrs(pumping, pw.impWaterPumping, D);
    for (const TLCAPrepWork& item : b.input.prepworks) {
      // The category is trimmed before it is compared; one that is none of the three known codes
      // puts the item under excavation, so no item is lost.
      const QString categ = item.info.category.trimmed();
      pugi::xml_node group = categ == QLatin1String(kCategoryShoring)        ? shoring
                             : categ == QLatin1String(kCategoryPiles)        ? piles
                             : categ == QLatin1String(kCategoryWaterPumping) ? pumping
                                                                             : excavation;
      pugi::xml_node n = w.node(group, "item");
      w.attr(n, "id", item.input.guid);
      TGUID guid;
      const bool hasGuid = TryStrToGUIDEx(item.input.guid, guid);
      QString name;
      // An item with a name of its own has its identifier looked up among the transports and added
      // after the name; one without a name takes that of the material. If the identifier cannot be
      // read and there is no name, the name stays empty.
      if (!item.input.name.isEmpty())
        name = item.input.name + " - " +
               (hasGuid ? w.lca().GetName(guid, LCATransport, w.lang(), false, false) : QString());
      else if (hasGuid)
        name = w.lca().GetName(guid, LCAmat, w.lang(), false, false);
      w.attr(n, "name", name);
      w.attr(n, "factor", w.F(item.input.factor));
      w.attr(n, "ref", w.I(int(item.info.ref)));
      w.impactAttrs(n, item.output, D);
    }
  }

  // ---- quick results ----
  void writeQuickResults(pugi::xml_node root) {
    if (!Q) return;
    pugi::xml_node q = w.node(root, "quickCalcResults");
    // The reference area without the floors against unheated rooms; used for the interior floors
    // and for the unheated parts of the non-Luxembourg norms.
    const double floorArea = refArea - o.quickParams.floorAreaAgainstNH;
    if (norm == cnLux) {
      pugi::xml_node walls = w.node(q, "quickInternalWalls");
      w.impactAttrs(walls, out.impQuickInternalWalls.impTotal, D);
      // The results hold impacts but no areas for the estimated parts, so the areas are worked out
      // again from the options.
      w.attr(walls, "area", w.F(double(LuxInternalWallArea(o.LuxOpts.avgFloorHeight, refArea))));
      pugi::xml_node floors = w.node(q, "quickInternalFloors");
      w.impactAttrs(floors, out.impQuickInternalFloors.impTotal, D);
      w.attr(floors, "area", w.F(double(LuxInternalFloorArea(o.LuxOpts.nbFloors, refArea))));
      return;
    }
    pugi::xml_node exc = w.node(q, "quickExcavation");
    // The first indicator is written alone so that va and vf stand between it and the others; the
    // loop below continues with the second one.
    w.attr(exc, w.ind(1), w.per(out.impPrepWork.impExcavation, 1, D));
    w.attr(exc, "va", w.R(1, b.info.va));
    w.attr(exc, "vf", w.R(1, b.info.vf));
    for (TIndPos k = 2; k <= LCAIndPosLast; ++k)
      w.attr(exc, w.ind(k), w.per(out.impPrepWork.impExcavation, k, D));
    pugi::xml_node walls = w.node(q, "quickInternalWalls");
    w.impactAttrs(walls, out.impQuickInternalWalls.impTotal, D);
    w.attr(walls, "area", w.F(GetInternalWallArea(b, norm, o)));
    pugi::xml_node floors = w.node(q, "quickInternalFloors");
    w.impactAttrs(floors, out.impQuickInternalFloors.impTotal, D);
    w.attr(floors, "area", w.F(floorArea));
    pugi::xml_node znh = w.node(q, "quickZNhElements");
    w.impactAttrs(znh, out.impQuickZnhElements.impTotal, D);
    w.attr(znh, "area", w.F(floorArea));
    double wallArea = 0, znhFloorArea = 0;
    // Called for the two areas it hands back; the impacts written above are those stored in the
    // building result.
    CalcQuickZnhElementsLCA(b.input, wallArea, znhFloorArea, o);
    w.attr(znh, "areaWall", w.R(1, wallArea));
    w.attr(znh, "areaFloor", w.R(1, znhFloorArea));
    pugi::xml_node tec = w.node(q, "quickTechnical");
    w.impactAttrs(tec, out.impEquipment.impTotal, D);
    // The technical lines of the quick calculation are not in the building record. They are built
    // again from the options and listed like the detailed ones, while the totals on the node come
    // from the stored result.
    TLCAEquipments quick;
    BuildQuickEquipmentInputs(b, o, quick);
    writeTechnical(tec, quick);
  }

  // ---- models ----
  void writeModel(pugi::xml_node parent, const TReportModel& model) {
    const TLCAElement& e = *model.el;
    if (leftOutOfRenovation(b, e)) return;
    pugi::xml_node n = w.node(parent, "model");
    w.attr(n, "display", model.display);
    w.attr(n, "id", model.id);
    w.attr(n, "typ", w.elementTypeLabel(e.input.typ));
    w.attr(n, "slope", w.F(e.input.slope));
    const bool internal = e.input.typ == LCAIntWall || e.input.typ == LCAIntFloor;
    w.attr(n, "against", internal ? w.interiorLabel() : w.againstLabel(e.input.against));
    // Models are shown per square metre of the element and not of the reference area, so only the
    // time part of the report unit matters: the lifespan for the yearly units, 1 for the others.
    const double J = unitType == lcaUnitPerM2Year || unitType == lcaUnitPerYear ? b.input.lifeSpan : 1;
    for (qsizetype s = 0; s < e.sections.size(); ++s) {
      const TLCASection& sec = e.sections[s];
      pugi::xml_node sn = w.node(n, "section");
      w.attr(sn, "name", w.sectionName(s));
      w.attr(sn, "areaPercent", w.R(3, sec.input.areaPercent * kPerCent) + " %");
      for (const TLCAMaterial& m : sec.materials) {
        pugi::xml_node mn = w.node(sn, "material");
        // Own data are decided layer by layer: one model can mix layers named after a data set
        // with others that carry the general name for own data.
        const bool own = UsesOwnLCAData(m, o);
        w.attr(mn, "nameGui", m.input.name);
        w.attr(mn, "manufDataWarning",
               own ? (ownDataFlag ? QStringLiteral("2") : QStringLiteral("1")) : QStringLiteral("0"));
        w.attr(mn, "name", own ? w.ownDataName() : w.dataSetName(m.input, true));
        w.attr(mn, "id", GUIDToString(m.input.guid));
        w.attr(mn, "noImpacts", TReportWriter::noImpactsFlag(m.input));
        w.attr(mn, "mass", w.F(m.input.mass));
        w.attr(mn, "thickness", w.F(m.input.thickness * kCentimetresPerMetre));
        w.attr(mn, "density", w.F(m.input.density));
        w.attr(mn, "structure", w.structureLabel(m.input.structure));
        w.attr(mn, "lifespan", w.I(m.info.lifeSpan));
        w.attr(mn, "nbRepl", w.I(LCAReportReplacements(b.input.lifeSpan, m.info.lifeSpan)));
        w.attr(mn, "mLS", m.info.lifeSpan != m.info.autoLifespan ? QStringLiteral("1") : QStringLiteral("0"));
        // The calculated mass is given per square metre of element, which needs an area; without
        // one the entry is "-".
        w.attr(mn, "massCalc",
               e.input.area > 0 ? w.R(1, m.info.massStart / e.input.area) : QStringLiteral("-"));
        w.attr(mn, "position", w.I(m.input.position));
        w.attr(mn, "renovated", w.I(m.input.renovated ? 1 : 0));
        w.attr(mn, "reused", w.I(m.input.reused ? 1 : 0));
        w.attr(mn, "isMaterialsDB",
               m.input.isMatDBManuf || m.input.isMatDBUser ? QStringLiteral("1") : QStringLiteral("0"));
        // A layer entered with a fixed mass belongs to the piece and not to its surface, so its
        // impacts are divided by the count only. For 4 pieces of 2 m² and an impact of 80 that
        // gives 20 per piece, against 80 / 8 = 10 per square metre for an ordinary layer.
        const bool perElement = m.input.mass > 0 && m.input.mass == m.info.massFinish;
        const TLCAImpacts x =
            DivideImpacts(m.output.impTotal, perElement ? double(e.input.nb) : e.input.nb * e.input.area);
        if (J == 0)
          w.noImpactAttrs(mn, QString());
        else
          w.impactAttrs(mn, x, J);
      }
    }
  }

  void writeModels(pugi::xml_node root) {
    pugi::xml_node models = w.node(root, "models");
    const std::array<std::pair<const char*, const TReportModels*>, 4> groups{{{"mod_envelope", &envModels},
                                                                              {"mod_internal", &intModels},
                                                                              {"mod_Window", &windowModels},
                                                                              {"mod_Door", &doorModels}}};
    // Each group node is written even when it holds no model.
    for (const auto& [name, array] : groups) {
      pugi::xml_node g = w.node(models, QString::fromLatin1(name));
      for (const TReportModel& m : *array) writeModel(g, m);
    }
  }

  // ---- energy and totals ----
  void writeEnergy(pugi::xml_node root) {
    pugi::xml_node en = w.node(root, "energy");
    const TLCAEnergyOutput& ie = out.impEnergy;
    // Each entry ties a dictionary key to the consumption and the result of the same use; the
    // three must stay together when a use is added.
    const std::array<std::tuple<const char*, const TLCAEnergy*, const TLCAImpacts*>, 6> uses{
        {{"heating", &b.energies.heating, &ie.impHeating},
         {"dhw", &b.energies.dhw, &ie.impDHW},
         {"cooling", &b.energies.cooling, &ie.impCooling},
         {"ventilation", &b.energies.ventilation, &ie.impVentilation},
         {"lighting", &b.energies.lighting, &ie.impLighting},
         {"equipment", &b.energies.equipment, &ie.impEquipment}}};
    for (const auto& [id, use, impacts] : uses) {
      pugi::xml_node n = w.node(en, "enegyItem");
      w.attr(n, "name", w.T(id));
      // The consumption is converted to one fixed unit per square metre whatever the report unit
      // is; only the impacts on the next line follow it.
      w.attr(n, "conso", w.R(1, ConvertEnergyConsumption(*use, enKwh_ym2, refArea)));
      w.impactAttrs(n, *impacts, D);
    }
  }

  void totalRow(pugi::xml_node parent, const char* element, const QString& name, const QString& area,
                const TLCAImpacts& x) {
    // The area arrives as finished text so that rows without one, such as energy, can pass "-".
    pugi::xml_node n = w.node(parent, QString::fromLatin1(element));
    w.attr(n, "name", name);
    w.attr(n, "area", area);
    w.impactAttrs(n, x, D);
  }

  void writeTotals(pugi::xml_node root) {
    const TLCAElemsOutput& ie = out.impElements;
    pugi::xml_node res = w.node(root, "elemTotalRes");
    // The position in this array is the index into the areas and impacts of the result, so the
    // names must keep the order of the group constants.
    const std::array<const char*, 6> groups{"envWalls",    "envRoofs", "envFloors",
                                            "envWinDoors", "intWalls", "intFloors"};
    for (size_t c = 0; c < groups.size(); ++c)
      totalRow(res, groups[c], w.T(QStringLiteral("Elem") + QString::fromLatin1(groups[c])),
               w.R(1, ie.area[c]), ie.imp[c]);
    totalRow(res, "elZnh", w.T("ElemZNH"), w.R(1, ie.area[kGroupZnh]), ie.imp[kGroupZnh]);
    totalRow(res, "technical", w.T("equipEquipment"), QStringLiteral("-"), out.impEquipment.impTotal);
    totalRow(res, "energy", w.TNM("Operation"), QStringLiteral("-"), out.impEnergy.impTotal);
    totalRow(res, "prepwork", w.TNM("PrepWork", QStringLiteral("Preparatory work")), QStringLiteral("-"),
             out.impPrepWork.impTotal);

    // A coarser view of the same results: the four envelope groups are added into one and the two
    // interior groups into another. The operating energy is not part of it.
    pugi::xml_node imp = w.node(root, "elemTotalImp");
    w.impactAttrs(w.node(imp, "prepwork"), out.impPrepWork.impTotal, D);
    TLCAImpacts envelope;
    for (int c = kGroupEnvWalls; c <= kGroupEnvWinDoors; ++c)
      envelope = AddImpacts(envelope, ie.imp[size_t(c)]);
    w.impactAttrs(w.node(imp, "envelope"), envelope, D);
    w.impactAttrs(w.node(imp, "internal"), AddImpacts(ie.imp[kGroupIntWalls], ie.imp[kGroupIntFloors]), D);
    w.impactAttrs(w.node(imp, "nhelems"), ie.imp[kGroupZnh], D);
    w.impactAttrs(w.node(imp, "technical"), out.impEquipment.impTotal, D);
  }

  // ---- cost categories ----
  // One line under a cost category: a layer of a counted element, a catalogue element (whose mass and
  // volume are unknown), or a technical system (area 0).
  struct TCostDetail {
    QString element, material, unit;
    double mass = 0, area = 0, volume = 0;
    bool massKnown = true;  // mass and volume
    TLCAImpacts impacts;
  };

  // The eCCC-Bât categories of the lifespan tables with the impacts of the layers that carry their codes,
  // each level summing the levels under it, in the tables' order; only categories that hold something.
  // Layers whose code the tables do not know and catalogue elements (no layers, no code: one line each,
  // their manufacturer's figures), then the technical systems, follow in categories of their own. So
  // every element the building counts is on a line.
  void writeCostCategories(pugi::xml_node root) {
    pugi::xml_node node = w.node(root, "ecccBat");
    // Layers with a known code are gathered by that code first; the sums over the levels follow
    // once all elements have been read.
    QHash<QString, QList<TCostDetail>> byCode;
    QList<TCostDetail> noCode, technical;
    TdmECCCbat* eccc = dmECCCbat();
    QHash<QString, std::pair<QString, QString>> parents;  // code -> its level-0 and level-1 codes
    QStringList order;
    QHash<QString, int> levels;
    QHash<QString, QString> names;
    // Without the table no code is known, so all layers end up in the category for missing codes
    // and are still listed.
    if (eccc) {
      const TMemTable& t = eccc->kbmECCCbat();
      const int fCode = t.fieldIndex(QStringLiteral("code")), fL0 = t.fieldIndex(QStringLiteral("L0")),
                fL1 = t.fieldIndex(QStringLiteral("L1")), fCode0 = t.fieldIndex(QStringLiteral("code_0")),
                fCode1 = t.fieldIndex(QStringLiteral("code_1"));
      const char* nameFields[] = {"name_fr", "name_de", "name_en", "name_it"};
      // The language index selects the column, so this array must keep the order of the report
      // languages.
      const int fName = t.fieldIndex(QString::fromLatin1(nameFields[w.lang().index()]));
      for (int row = 0; row < t.recordCount(); ++row) {
        const QString code = t.valueAt(row, fCode).toString().trimmed();
        // The first row of a code counts; blank codes and repeated ones are passed over, which
        // keeps each category once in the order list.
        if (code.isEmpty() || levels.contains(code)) continue;
        order << code;
        // The level follows from which code column is filled: code_0 makes it 0, otherwise code_1
        // makes it 1, and with both blank it is 2.
        levels.insert(code, !t.valueAt(row, fCode0).toString().trimmed().isEmpty()   ? 0
                            : !t.valueAt(row, fCode1).toString().trimmed().isEmpty() ? 1
                                                                                     : 2);
        names.insert(code, t.valueAt(row, fName).toString());
        parents.insert(code,
                       {t.valueAt(row, fL0).toString().trimmed(), t.valueAt(row, fL1).toString().trimmed()});
      }
    }
    for (const TLCAElement* e : list) {
      // In a quick calculation only the envelope rows count, as in writeElements.
      const bool counted =
          takesRow(rgEnvelopes, *e) || (!Q && (takesRow(rgInternalWalls, *e) ||
                                               takesRow(rgInternalFloors, *e) || takesRow(rgNhElements, *e)));
      if (!counted) continue;
      if (CarriesItsImpacts(e->input)) {
        TCostDetail d;
        d.element = e->input.name;
        d.material = w.ownDataName();
        d.area = e->input.nb * e->input.area;
        d.massKnown = false;
        d.impacts = e->output.impTotal;
        noCode.append(d);
        continue;
      }
      for (const TLCASection& sec : e->sections)
        for (const TLCAMaterial& m : sec.materials) {
          // In a renovation the layers that stay in place are not listed, even when the element
          // itself counts because of another layer.
          if (renovation && !m.input.renovated) continue;
          TCostDetail d;
          d.element = e->input.name;
          d.material = m.input.name;
          d.area = m.info.area;
          // For 50 m² and 0.2 m the volume is 10 m³; with a density of 2400 the mass below is
          // 24000. A layer given with a mass of 30 in an element that occurs 4 times counts 120
          // instead.
          d.volume = m.info.area * m.input.thickness;
          // A mass given for the layer counts as it is; otherwise its volume and density make it.
          d.mass = m.input.mass > 0 ? m.input.mass * e->input.nb : d.volume * m.input.density;
          d.impacts = m.output.impTotal;
          const QString code = m.input.ecccbat.trimmed();
          (levels.contains(code) ? byCode[code] : noCode).append(d);
        }
    }
    if (!Q) {
      const TLCAEquipments& eq = b.equipment;
      for (const TLCAEquip* group :
           {&eq.production, &eq.distribution, &eq.sanitary, &eq.electrical, &eq.ventilation, &eq.stc, &eq.pv})
        for (const TTecRow& row : tecRows(*group)) {
          TCostDetail d;
          d.material = row.input.bUserData
                           ? w.T("tec" + QString::number(row.input.categ))
                           : w.lca().GetName(row.input.guid, LCAequip, w.lang(), false, false);
          d.unit = row.input.bUserData
                       ? QString()
                       : w.R(1, row.input.factor) + u' ' + LCARefUnitText(row.input.iEq.ref, w.lang());
          d.impacts = row.total;
          technical.append(d);
        }
    }

    // The sums of each category: its own lines and those of the categories under it.
    QHash<QString, TLCAImpacts> sums;
    QSet<QString> held;
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it) {
      const auto& [l0, l1] = parents.value(it.key());
      // Each code adds its lines to itself and to its level-0 and level-1 codes. The set matters
      // for upper categories: where a code is its own parent it would otherwise be added twice.
      // Codes the table does not list, such as a blank parent, are skipped.
      QSet<QString> codes{it.key(), l0, l1};
      for (const QString& code : codes) {
        if (!levels.contains(code)) continue;
        for (const TCostDetail& d : it.value()) sums[code] = AddImpacts(sums[code], d.impacts);
        held.insert(code);
      }
    }
    // Hash containers have no useful order, so the output follows the table. A category held only
    // through its sub-categories is written with its sum and no detail lines.
    for (const QString& code : order) {
      if (!held.contains(code)) continue;
      writeCostCategory(node, code, levels.value(code), names.value(code), sums.value(code),
                        byCode.value(code));
    }
    const auto sumOf = [](const QList<TCostDetail>& details) {
      TLCAImpacts total;
      for (const TCostDetail& d : details) total = AddImpacts(total, d.impacts);
      return total;
    };
    // The last two categories have an empty code and level 0, so a reader must tell them apart by
    // name and not by code.
    if (!noCode.isEmpty())
      writeCostCategory(node, QString(), 0, translated("EcccBatNoCode", "Sans code eCCC-Bât connu"),
                        sumOf(noCode), noCode);
    if (!technical.isEmpty())
      writeCostCategory(node, QString(), 0, w.T("equipEquipment"), sumOf(technical), technical);
  }

  void writeCostCategory(pugi::xml_node parent, const QString& code, int level, const QString& name,
                         const TLCAImpacts& sum, const QList<TCostDetail>& details) {
    pugi::xml_node c = w.node(parent, "category");
    w.attr(c, "code", code);
    w.attr(c, "level", w.I(level));
    w.attr(c, "name", name);
    w.impactAttrs(c, sum, D);
    for (const TCostDetail& d : details) {
      pugi::xml_node n = w.node(c, "detail");
      w.attr(n, "element", d.element);
      w.attr(n, "material", d.material);
      w.attr(n, "unit", d.unit);
      // For a catalogue element the mass and volume attributes are missing altogether, so unknown
      // is not confused with a value of 0.
      if (d.massKnown) w.attr(n, "mass", w.R(1, d.mass));
      w.attr(n, "area", w.R(2, d.area));
      if (d.massKnown) w.attr(n, "volume", w.R(3, d.volume));
      w.impactAttrs(n, d.impacts, D);
    }
  }

  TReportWriter& w;
  const TLCABuilding& b;
  const TLCAOutput& out;
  TLCANorm norm;
  const TLCACalcOptions& o;
  int unitType;
  // D divides the impacts and M multiplies the limits. Both are set in the constructor and stay
  // the same for the whole document, apart from the models, which use their own divisor.
  double refArea = 0, D = 1, M = 1;
  bool Q = false, renovation = false, ownDataFlag = false;
  QList<const TLCAElement*> list;
  // Runs parallel to list: the entry at a position is the model id of the element at that
  // position, so the list must not be sorted or filtered again afterwards.
  TTabModelIDs modelIds;
  TReportModels envModels, doorModels, intModels, windowModels;
  // Starts with the lines handed in by the caller and grows while the document is written.
  QStringList problems;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------

bool LCAReportUnitFactors(int unitType, int lifespan, double referenceArea, double& divisor,
                          double& multiplier) {
  // Divisor times multiplier is lifespan times area in each case, so results and limits stay
  // comparable in any unit. For 60 years and 200 m² the pairs are 12000 and 1 per m² and year, 60
  // and 200 per year, 200 and 60 per m², 1 and 12000 for the total.
  const double life = lifespan;
  switch (unitType) {
    case lcaUnitPerM2Year:
      divisor = life * referenceArea;
      multiplier = 1;
      break;
    case lcaUnitPerYear:
      divisor = life;
      multiplier = referenceArea;
      break;
    case lcaUnitPerM2:
      divisor = referenceArea;
      multiplier = life;
      break;
    case lcaUnitTotal:
      divisor = 1;
      multiplier = life * referenceArea;
      break;
    default:
      // Both output values are left as they were, so the caller has to look at the result before
      // using them.
      return false;
  }
  // A lifespan or area of 0 would otherwise divide by 0. The floor also acts on fractions: an area
  // of 0.5 m² counts as 1 in the divisor, while the multiplier is not floored.
  divisor = std::max(divisor, 1.0);
  return true;
}

int LCAReportReplacements(int buildingLife, int lifespan) {
  // The number of installations is the rounded ratio, and the first is no replacement: 60 years
  // over 30 gives 2 and so 1 replacement. Halves go to the even number in the default rounding
  // mode, so 60 over 24 (2.5) also gives 1.
  const double ratio = double(buildingLife) / double(std::max(lifespan, 1));
  // A layer that outlasts the building by far, such as 20 years over 60, rounds to 0 installations
  // and would give -1 without the lower bound. A lifespan of 0 is taken as 1 year.
  return std::max(0, int(std::nearbyint(ratio)) - 1);
}

bool BuildLCAElementReportXML(const TLCAElement& element, int lifespan, TLCAWorkType workType, TLCANorm norm,
                              const TLCACalcOptions& options, TLCALang lang, QString& xml,
                              QString& errorText) {
  // Both outputs are emptied first, so afterwards exactly one outcome shows: a document with no
  // message, or a message with no document.
  xml.clear();
  errorText.clear();
  try {
    TdmLCA& lca = reportModule(lang);
    TReportWriter w(lca, lang);

    // The reference-data result, then the own-data result when the element uses such data.
    const bool usesOwnData = ElementUsesOwnLCAData(element, options);
    // The reference result ignores own data of both kinds; the remaining options stay the same, so
    // the two results differ only by the source of the data.
    TLCACalcOptions refOptions = options;
    refOptions.useDataManuf = false;
    refOptions.useDataUser = false;
    TLCAElement ref;
    // The calculation writes its results into the element it is given, and the caller's element
    // must stay unchanged, so each run works on a copy.
    CopyLCAElement(element, ref);
    CalcElementLCA(ref, lifespan, workType, refOptions, norm);
    if (ref.output.returnCode != lca_ok) throw EReportError(failedMaterialText(lca, ref));
    TLCAElement own;
    // The second calculation is made only when it can differ. Its failure also ends the document,
    // although the reference result is already there.
    if (usesOwnData) {
      CopyLCAElement(element, own);
      CalcElementLCA(own, lifespan, workType, options, norm);
      if (own.output.returnCode != lca_ok) throw EReportError(failedMaterialText(lca, own));
    }

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("LCAreportElement");
    writeElementDocument(w, root, element, ref, usesOwnData ? &own : nullptr, lifespan, workType, norm,
                         options);
    xml = documentText(doc);
    return true;
  } catch (const std::exception& e) {
    xml.clear();
    errorText = errorMessage(e);
    return false;
  }
}

bool BuildLCAReportXML(const TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options,
                       TLCALang lang, int unitType, QString& xml, QString& errorText,
                       const QStringList& leftOut) {
  xml.clear();
  errorText.clear();
  try {
    double divisor = 1, multiplier = 1;
    // Only the unit is checked here, hence the area of 0; the factors that count are computed in
    // TBuildingDocument with the real reference area.
    if (!LCAReportUnitFactors(unitType, building.input.lifeSpan, 0, divisor, multiplier))
      throw EReportError(
          translated("LCAReportUnknownUnit", "L'unité de rapport %1 est inconnue.").arg(unitType));
    // The building is not calculated here: its stored output is written as it stands, so the
    // caller must have calculated it with the same norm and options. An error recorded there
    // becomes the message of this function.
    if (!building.output.lcaError.isEmpty()) throw EReportError(building.output.lcaError);
    TdmLCA& lca = reportModule(lang);
    TReportWriter w(lca, lang);
    // The element list and the models are built at this point, so a failure there ends the run
    // before the document is begun.
    TBuildingDocument document(w, building, norm, options, unitType, leftOut);
    pugi::xml_document doc;
    document.write(doc.append_child("LCAreport"));
    xml = documentText(doc);
    return true;
  } catch (const std::exception& e) {
    xml.clear();
    errorText = errorMessage(e);
    return false;
  }
}

TLCAReportLayerStyle LCAReportLayerStyle(const QString& id, const QString& noImpacts,
                                         const QString& manufDataWarning, bool envelope,
                                         const QString& lifespan) {
  // A layer that carries no impacts by design has neither a data set nor a lifespan of its own.
  if (noImpacts.trimmed() == QLatin1String("1")) return TLCAReportLayerStyle::Plain;
  // An identifier that was never set means that no data set is linked. A lifespan of "0" counts as
  // an error for envelope models only.
  if (id.trimmed() == GUIDToString(TGUID()) || (envelope && lifespan.trimmed() == QLatin1String("0")))
    return TLCAReportLayerStyle::Error;
  // Only the mark "1" gives a warning; "2", which is written when ownDataFlag is set, is drawn
  // plainly.
  if (manufDataWarning.trimmed() == QLatin1String("1")) return TLCAReportLayerStyle::Warning;
  return TLCAReportLayerStyle::Plain;
}
