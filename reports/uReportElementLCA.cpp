/*
 * Builds the fixed layout of the element report once and fills it from an XML document as often as
 * needed. The constructor calls build, which places cells whose bracket expressions name variables
 * or fields of two row sources. Fill parses the document, copies root attributes into variables
 * and keeps the section nodes. The row sources read those nodes only while the engine lays out
 * pages, so the parsed document and this object must stay alive until preparation has finished.
 * The layer source depends on the current row of the section source, so it has to run as its
 * detail.
 */
#include "uReportElementLCA.h"
#include "uReportLayoutHelpers.h"

#include <QFont>

#include "uDisplayNumbers.h"
#include "uProgramLogo.h"
#include "uReportServices.h"

namespace {

// Text for a root attribute the document lacks. build also sets it for the variables before the
// first Fill.
const QString kUndefined = QStringLiteral("undefined");
const QString kUnknown = QStringLiteral("unknown");

// Layout, millimetres.
constexpr double kElementRow = 4.5;
constexpr double kElementFont = 8;
constexpr double kElementSmallFont = 7;
constexpr double kElementTitleFont = 13;
constexpr double kLogoSide = 10;
// Layer columns: name, thickness, density, data label, four impacts, lifespan, structure, renovated.
constexpr double kColName = 0, kWName = 40;
// From here each left edge is the sum of the widths before it: thickness starts at 40, density at
// 52, the data label at 64, the impacts at 74, lifespan at 74 + 4 * 19 = 150, structure at 162 and
// the renovated column at 184. That last column takes what is left of the body width, so widening
// another one narrows it.
constexpr double kColThick = kColName + kWName, kWThick = 12;
constexpr double kColDensity = kColThick + kWThick, kWDensity = 12;
constexpr double kColLabel = kColDensity + kWDensity, kWLabel = 10;
constexpr double kColImpact = kColLabel + kWLabel, kWImpact = 19;
constexpr int kImpactCount = 4;
constexpr double kColLife = kColImpact + kImpactCount * kWImpact, kWLife = 12;
constexpr double kColStructure = kColLife + kWLife, kWStructure = 22;
constexpr double kColRenovated = kColStructure + kWStructure, kWRenovated = A4BodyWidthMm - kColRenovated;
// Header impact block: label, unit, reference data, own data.
constexpr double kHeadLabel = 62, kHeadUnit = 28, kHeadValue = 40;

// The order must match the impacts and impactHeads arrays in build, because one index picks the
// attribute stem, the label, the unit and the column head. The stem gets "_kbob" or "_manuf"
// appended to form the attribute name.
const char* const kIndicators[kImpactCount] = {"nre", "ced", "gwp", "ubp"};
const QColor kLifespanChanged(0x00, 0x00, 0xFF);

// Supplies this report's default alignment and font size. The reference returned is the cell
// inside the band, so callers can go on to change its font, rule or wrapping.
TReportObject& elementCell(TReportBand& band, const QString& name, QRectF rect, const QString& text,
                           int align = Qt::AlignLeft | Qt::AlignVCenter, double size = kElementFont) {
  return ReportTextCell(band, name, rect, text, align, size);
}

}  // namespace

// Lookup goes by name, so the order does not matter. The length 16 is repeated in the header's
// declaration, and both have to change when a name is added.
const char* const ElementReportRootAttributes[16] = {
    "renovation", "projectType", "bls",      "name",     "typ",       "slope",     "against",   "lifespan",
    "nre_kbob",   "ced_kbob",    "gwp_kbob", "ubp_kbob", "nre_manuf", "ced_manuf", "gwp_manuf", "ubp_manuf"};

// Walks the attributes in document order and returns the first match. An attribute that is present
// but empty gives an empty text, not the missing text. A null node has no attributes and so gives
// the missing text, which layer relies on.
QString ReportAttributeText(pugi::xml_node node, const QString& name, const QString& missing) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
    if (QString::fromUtf8(a.name()).compare(name, Qt::CaseInsensitive) == 0)
      return QString::fromUtf8(a.value());
  return missing;
}

TElementLCAReport::TElementLCAReport() {
  build();
}

TElementLCAReport::~TElementLCAReport() = default;

// On failure the sections are empty, but the variables still hold what an earlier Fill or build
// gave them.
bool TElementLCAReport::Fill(const QString& xmlString, QString& error) {
  error.clear();
  // The section nodes are handles into FXML, so they go before the document they point into is
  // reset.
  FSections.clear();
  FXML.reset();
  const QByteArray utf8 = xmlString.toUtf8();
  // load_buffer works on its own copy of the data, so the local byte array may go out of scope
  // while the nodes live on.
  const pugi::xml_parse_result parsed = FXML.load_buffer(utf8.constData(), size_t(utf8.size()));
  const pugi::xml_node root = FXML.document_element();
  // The root name is compared with its exact case, unlike the attribute names. A document that
  // parses but has another root reports "no element document"; otherwise the parser's own
  // description is shown.
  if (!parsed || QString::fromUtf8(root.name()) != QLatin1String("LCAreportElement")) {
    FXML.reset();
    error =
        QStringLiteral("The element report document does not read: %1")
            .arg(parsed ? QStringLiteral("no element document") : QString::fromUtf8(parsed.description()));
    return false;
  }
  TReport& r = *FReport;
  // Each name is set again on every successful Fill, so no value of a previously shown element
  // stays behind.
  for (const char* name : ElementReportRootAttributes) {
    const QString n = QString::fromLatin1(name);
    r.setVariable(n, ReportAttributeText(root, n, kUndefined));
  }
  // The document names the work type (0 new, 1 renovation, 2 both); the renovated column shows for any
  // renovation.
  if (ReportAttributeText(root, QStringLiteral("renovation"), QString()).isEmpty()) {
    // A worktype of "2" sets the variable to "1" and a worktype of "0" sets it to "0". If this is
    // missing too, the variable keeps "undefined" or the empty text, and the renovated column
    // stays hidden because its rule asks for exactly "1".
    const QString workType = ReportAttributeText(root, QStringLiteral("worktype"), QString()).trimmed();
    if (!workType.isEmpty())
      r.setVariable(QStringLiteral("renovation"),
                    workType == QLatin1String("1") || workType == QLatin1String("2") ? QStringLiteral("1")
                                                                                     : QStringLiteral("0"));
  }
  AddFastReportVariables(&r, AllCommonReportVariables);
  // Any child node of the sections element counts as a section, whatever its name. Without that
  // element the loop does not run, and the report is filled with no section rows.
  for (pugi::xml_node s = root.child("sections").first_child(); s; s = s.next_sibling())
    FSections.push_back(s);
  return true;
}

// Finds a layer by stepping through the siblings from the first one, so row 2 takes two steps. The
// section is the one the section source currently stands on. A row or section out of range gives a
// null node, whose attributes read as missing.
pugi::xml_node TElementLCAReport::layer(int row) const {
  const int sec = FiSecOrma ? FiSecOrma->row() : -1;
  if (sec < 0 || sec >= int(FSections.size()) || row < 0) return {};
  pugi::xml_node m = FSections[size_t(sec)].child("materials").first_child();
  for (int i = 0; m && i < row; ++i) m = m.next_sibling();
  return m;
}

// Counts the same nodes that layer walks, so that the valid rows are 0 to count - 1. The result
// changes with the section source's row and is therefore not stored.
int TElementLCAReport::layerCount() const {
  const int sec = FiSecOrma ? FiSecOrma->row() : -1;
  if (sec < 0 || sec >= int(FSections.size())) return 0;
  int n = 0;
  for (pugi::xml_node m = FSections[size_t(sec)].child("materials").first_child(); m; m = m.next_sibling())
    ++n;
  return n;
}

// Runs once, before any data exists. Whatever depends on the document must be written as a bracket
// expression, a rule or a callback, since those are evaluated during layout. The callbacks capture
// this, which ties them to this one object.
void TElementLCAReport::build() {
  FReport = std::make_unique<TReport>(QStringLiteral("frLCAOrma"));
  TReport& r = *FReport;
  r.locale = ReportLocale(true);
  r.defaultFont.setPointSizeF(kElementFont);
  // The engine leaves the token of an unset variable in the text, so without these values a report
  // prepared before Fill would print "[name]" and the like.
  for (const char* name : ElementReportRootAttributes) r.setVariable(QString::fromLatin1(name), kUndefined);

  // The report owns the source and FiSecOrma merely points to it. The cast holds because the
  // object was created as a TReportRowSource in the same statement. It has to be assigned before
  // layers are read, as layer and layerCount ask it for its row.
  FiSecOrma = static_cast<TReportRowSource*>(r.addSource(std::make_unique<TReportRowSource>(
      QStringLiteral("dfLCAOrmaSections"), [this] { return int(FSections.size()); },
      [this](int row, const QString& field) -> QVariant {
        if (row < 0 || row >= int(FSections.size())) return kUnknown;
        return ReportAttributeText(FSections[size_t(row)], field, kUnknown);
      })));
  TReportDataSource* layers = r.addSource(std::make_unique<TReportRowSource>(
      QStringLiteral("dfLCAOrmaLayers"), [this] { return layerCount(); },
      [this](int row, const QString& field) -> QVariant {
        const pugi::xml_node m = layer(row);
        // An empty default is used here so that a missing name can still fall back to nameKBOB
        // before "unknown" is decided.
        QString v = ReportAttributeText(m, field, QString());
        // The reference name of the layer.
        if (v.isEmpty() && field.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0)
          v = ReportAttributeText(m, QStringLiteral("nameKBOB"), QString());
        // An attribute that exists but is empty prints as nothing, and one that is absent prints
        // "unknown".
        return v.isEmpty() && !m.attribute(field.toUtf8().constData()) ? kUnknown : v;
      }));

  TReportPage& pg = r.addPage(QStringLiteral("Page1"));
  const auto center = Qt::AlignHCenter | Qt::AlignVCenter;
  const auto right = Qt::AlignRight | Qt::AlignVCenter;

  // Page header: program mark, program and owner, print date, project file.
  TReportBand& head = pg.pageHeader(kLogoSide + 2);
  TReportObject& logo = head.addPicture(QStringLiteral("imLogo"), {0, 0, kLogoSide, kLogoSide});
  // The mark is painted by a callback, which the engine records at layout time for the page being
  // started.
  logo.draw = [](QPainter& p, const QRectF& target, const TReportContext&) { PaintProgramLogo(p, target); };
  // The two text columns share what is left beside the logo, starting at 13 mm. Their two rows of
  // 4.5 mm end at 9, above the line at 11 in a header 12 mm high.
  const double textLeft = kLogoSide + 3, half = (A4BodyWidthMm - textLeft) / 2;
  elementCell(head, QStringLiteral("meAppName"), {textLeft, 0, half, kElementRow},
              QStringLiteral("[ApplicationNameVersion]"));
  elementCell(head, QStringLiteral("meOwner"), {textLeft, kElementRow, half, kElementRow},
              QStringLiteral("[ApplicationOwner]"));
  elementCell(head, QStringLiteral("meDate"), {textLeft + half, 0, half, kElementRow},
              QStringLiteral("[DATE]"), right);
  elementCell(head, QStringLiteral("meFile"), {textLeft + half, kElementRow, half, kElementRow},
              QStringLiteral("[projectfilename]"), right);
  head.addLine(QStringLiteral("liHead"), QLineF(0, kLogoSide + 1, A4BodyWidthMm, kLogoSide + 1));

  // The element and its impacts.
  TReportBand& title = pg.addBand(QStringLiteral("baElement"), 10 * kElementRow, TReportBandKind::Title);
  TReportObject& name =
      ReportBold(elementCell(title, QStringLiteral("meName"), {0, 1, A4BodyWidthMm, 2 * kElementRow},
                             QStringLiteral("[name]"), Qt::AlignLeft | Qt::AlignVCenter, kElementTitleFont));
  name.rect.setHeight(2 * kElementRow);
  // Shared by two tables. In pairs the last member is the name of a variable, in impacts it is the
  // unit text.
  struct Pair {
    const char* labelObject;
    const char* label;
    const char* variable;
  };
  const Pair pairs[] = {{"Me__ElemType", "Type:", "typ"},
                        {"Me__ElemAgainst", "Contre:", "against"},
                        {"Me__ElemLifespan", "Durée de vie:", "bls"},
                        {"Me__ElemProjectType", "Type de projet:", "projectType"}};
  constexpr double kPairLabel = 30, kPairValue = A4BodyWidthMm / 2 - kPairLabel;
  for (int i = 0; i < 4; ++i) {
    // Fills two columns row by row: index 0 is left and 1 right at y = 10, then 2 is left and 3
    // right at y = 14.5.
    const double x = (i % 2) * A4BodyWidthMm / 2, y = (2 + i / 2) * kElementRow + 1;
    elementCell(title, QString::fromLatin1(pairs[i].labelObject), {x, y, kPairLabel, kElementRow},
                QString::fromUtf8(pairs[i].label));
    ReportBold(elementCell(title, QStringLiteral("me_") + QString::fromLatin1(pairs[i].variable),
                           {x + kPairLabel, y, kPairValue, kElementRow},
                           QStringLiteral("[%1]").arg(QString::fromLatin1(pairs[i].variable))));
  }
  const double blockTop = 4.5 * kElementRow;
  const double colKbob = kHeadLabel + kHeadUnit, colManuf = colKbob + kHeadValue;
  ReportBold(elementCell(title, QStringLiteral("Me__DataKBOB"), {colKbob, blockTop, kHeadValue, kElementRow},
                         QStringLiteral("données KBOB"), right));
  ReportBold(elementCell(title, QStringLiteral("Me__DataManuf"),
                         {colManuf, blockTop, kHeadValue, kElementRow}, QStringLiteral("données fabricants"),
                         right));
  // The square brackets of the units survive printing because the engine copies a token unchanged
  // when it names no source or variable. A variable called "MJ/m²" would replace the unit.
  const Pair impacts[] = {{"Me__ElemNRE", "Energie non renouvelable:", "[MJ/m²]"},
                          {"Me__ElemCED", "Energie grise totale:", "[MJ/m²]"},
                          {"Me__ElemGWP", "CO2 équivalent:", "[kgCO2/m²]"},
                          {"Me__ElemUBP", "Ecopoints :", "[pt/m²]"}};
  for (int i = 0; i < kImpactCount; ++i) {
    // Row 0 of the block holds the two column titles, so the impacts start one row lower.
    const double y = blockTop + (i + 1) * kElementRow;
    const QString ind = QString::fromLatin1(kIndicators[i]);
    elementCell(title, QString::fromLatin1(impacts[i].labelObject), {0, y, kHeadLabel, kElementRow},
                QString::fromUtf8(impacts[i].label));
    elementCell(title, QStringLiteral("meUnit_") + ind, {kHeadLabel, y, kHeadUnit, kElementRow},
                QString::fromUtf8(impacts[i].variable));
    ReportBold(elementCell(title, QStringLiteral("me_") + ind + QStringLiteral("_kbob"),
                           {colKbob, y, kHeadValue, kElementRow}, QStringLiteral("[%1_kbob]").arg(ind),
                           right));
    ReportBold(elementCell(title, QStringLiteral("me_") + ind + QStringLiteral("_manuf"),
                           {colManuf, y, kHeadValue, kElementRow}, QStringLiteral("[%1_manuf]").arg(ind),
                           right));
  }

  // Sections with their column titles, then their layers.
  const TReportRule renovation = [](const TReportContext& c) {
    return c.variable(QStringLiteral("renovation")).toString().trimmed() == QLatin1String("1");
  };
  TReportBand& sec = pg.addData(QStringLiteral("baSection"), FiSecOrma, 1.5 * kElementRow);
  // A section is laid out together with its layers and may be longer than a page. With
  // keepTogether on, the engine would restart such a section on a new page instead of letting it
  // run on from where it stands.
  sec.keepTogether = false;
  ReportBold(elementCell(sec, QStringLiteral("meSectionName"),
                         {0, 0.5 * kElementRow, A4BodyWidthMm / 2, kElementRow},
                         QStringLiteral("[dfLCAOrmaSections.name]"), Qt::AlignLeft | Qt::AlignVCenter, 9));
  elementCell(sec, QStringLiteral("Me__AreaPercent"), {A4BodyWidthMm / 2, 0.5 * kElementRow, 40, kElementRow},
              QStringLiteral("Pourcentage de surface:"));
  ReportBold(elementCell(sec, QStringLiteral("meAreaPercent"),
                         {A4BodyWidthMm / 2 + 40, 0.5 * kElementRow, A4BodyWidthMm / 2 - 40, kElementRow},
                         QStringLiteral("[dfLCAOrmaSections.areaPercent]")));
  // The titles are a child band, so they print once after each section line. The engine repeats
  // band headers after a page break, not child bands.
  TReportBand& cols = sec.addChild(QStringLiteral("baSectionColumns"), 2 * kElementRow + 1);
  const auto colHead = [&](const char* obj, double x, double w, const QString& text,
                           int align) -> TReportObject& {
    TReportObject& o = ReportBold(elementCell(cols, QString::fromLatin1(obj), {x, 0, w, 2 * kElementRow},
                                              text, align, kElementSmallFont));
    // The titles are wider than most columns and have two rows to wrap into.
    o.wordWrap = true;
    return o;
  };
  colHead("Me__MaterialGUIKBOB", kColName, kWName, QStringLiteral("Matériau GUI\nMatériau KBOB"),
          Qt::AlignLeft | Qt::AlignVCenter);
  colHead("Me__LayerThick", kColThick, kWThick, QStringLiteral("Epaiss. [cm]"), center);
  colHead("Me__LayerDensity", kColDensity, kWDensity, QStringLiteral("Masse [kg/m3]"), center);
  const char* impactHeads[kImpactCount] = {"NRE", "CED", "GWP", "UBP"};
  // The object name is built in a temporary that lives until the end of the statement; colHead
  // copies it into a QString before that.
  for (int i = 0; i < kImpactCount; ++i)
    colHead((QByteArray("meHead") + impactHeads[i]).constData(), kColImpact + i * kWImpact, kWImpact,
            QString::fromLatin1(impactHeads[i]) + QStringLiteral("\n/ m² an"), center);
  colHead("Me__LayerLifespan", kColLife, kWLife, QStringLiteral("Durée vie [années]"), center);
  colHead("Me__LayerStructure", kColStructure, kWStructure, QStringLiteral("Structure"), center);
  colHead("Me__LayerRenovated", kColRenovated, kWRenovated, QStringLiteral("R"), center).visibleRule =
      renovation;
  cols.addLine(QStringLiteral("liColumns"),
               QLineF(0, 2 * kElementRow + 0.5, A4BodyWidthMm, 2 * kElementRow + 0.5));

  // As a detail of the section band this source is run from its first row again for each section.
  TReportBand& lay = sec.addDetail(QStringLiteral("baLayer"), layers, 2 * kElementRow);
  const auto layerCell = [&](const QString& obj, QRectF rect, const QString& text,
                             int align) -> TReportObject& {
    return elementCell(lay, obj, rect, text, align, kElementSmallFont);
  };
  layerCell(QStringLiteral("meLayerNameGui"), {kColName, 0, kWName, kElementRow},
            QStringLiteral("[dfLCAOrmaLayers.nameGui]"), Qt::AlignLeft | Qt::AlignVCenter)
      .font.setBold(true);
  layerCell(QStringLiteral("meLayerName"), {kColName, kElementRow, kWName, kElementRow},
            QStringLiteral("[dfLCAOrmaLayers.name]"), Qt::AlignLeft | Qt::AlignVCenter);
  layerCell(QStringLiteral("meLayerThick"), {kColThick, 0, kWThick, 2 * kElementRow},
            QStringLiteral("[dfLCAOrmaLayers.thickness]"), center);
  layerCell(QStringLiteral("meLayerDensity"), {kColDensity, 0, kWDensity, 2 * kElementRow},
            QStringLiteral("[dfLCAOrmaLayers.density]"), center);
  layerCell(QStringLiteral("Me__LineKBOB"), {kColLabel, 0, kWLabel, kElementRow}, QStringLiteral("KBOB"),
            Qt::AlignLeft | Qt::AlignVCenter);
  layerCell(QStringLiteral("Me__LineManuf"), {kColLabel, kElementRow, kWLabel, kElementRow},
            QStringLiteral("Fabr."), Qt::AlignLeft | Qt::AlignVCenter);
  // The reference values fill the upper row and the manufacturer values the lower one, in line
  // with the "KBOB" and "Fabr." labels. For index 2 the cells start at 74 + 2 * 19 = 112 mm.
  for (int i = 0; i < kImpactCount; ++i) {
    const QString ind = QString::fromLatin1(kIndicators[i]);
    const double x = kColImpact + i * kWImpact;
    layerCell(QStringLiteral("meLayer_") + ind + QStringLiteral("_kbob"), {x, 0, kWImpact, kElementRow},
              QStringLiteral("[dfLCAOrmaLayers.%1_kbob]").arg(ind), right);
    layerCell(QStringLiteral("meLayer_") + ind + QStringLiteral("_manuf"),
              {x, kElementRow, kWImpact, kElementRow}, QStringLiteral("[dfLCAOrmaLayers.%1_manuf]").arg(ind),
              right);
  }
  TReportObject& life = layerCell(QStringLiteral("meLayerLifespan"), {kColLife, 0, kWLife, 2 * kElementRow},
                                  QStringLiteral("[dfLCAOrmaLayers.lifespan]"), center);
  // A lifespan the user changed shows in blue and bold.
  life.beforePrint = [](TReportObject& copy, const TReportContext& c) {
    // A layer without this attribute yields "unknown", which ReportFlag reads as false. The engine
    // passes a copy made for this print, so the blue does not carry over to the next layer.
    if (ReportFlag(c.value(QStringLiteral("dfLCAOrmaLayers"), QStringLiteral("mLS")))) {
      copy.color = kLifespanChanged;
      copy.font.setBold(true);
    }
  };
  TReportObject& structure =
      layerCell(QStringLiteral("meLayerStructure"), {kColStructure, 0, kWStructure, 2 * kElementRow},
                QStringLiteral("[dfLCAOrmaLayers.structure]"), center);
  structure.wordWrap = true;
  // The engine expands the expression and reads it as a flag, so "1" or "true" ticks the box, and
  // "unknown" leaves it empty.
  lay.addCheckBox(QStringLiteral("cbLayerRenovated"), {kColRenovated + 1.5, kElementRow / 2, 3, 3},
                  QStringLiteral("[dfLCAOrmaLayers.renovated]"))
      .visibleRule = renovation;
  lay.addLine(QStringLiteral("liLayer"), QLineF(0, 2 * kElementRow, A4BodyWidthMm, 2 * kElementRow))
      .lineWidth = 0.1;
}
