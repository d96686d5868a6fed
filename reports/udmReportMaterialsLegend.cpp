// The one-page summary of each construction that the element page shows beside its construction report
// ("frMaterialsLegend"): per record a page 250 mm wide, as tall as its content, with the sections and their
// layers (number, material swatch, name, thickness, declared conductivity, density). The drawing, U-value
// and description are the construction report's; this summary leaves them out.
#include <QPainter>

#include "uMatModelsSources.h"
#include "uReportLayoutHelpers.h"
#include "udmReportModels.h"

namespace {

using namespace reportstyle;

// Layout, millimetres; fonts in points.
constexpr double kLegendWidth = 250;
// The width that the grid shares out. The fixed columns take 8 + 12 + 2 + 3 * 26 = 100 mm, and the
// name column gets the rest, so widening a fixed column narrows the names.
constexpr double kBody = kLegendWidth - 2 * DefaultReportMarginMm;
constexpr double kLegendRow = 5.2;
constexpr double kLegendFont = 9;
constexpr double kLegendTitleFont = 12;
constexpr double kLegendSectionFont = 10;
constexpr double kNo = 8, kSwatch = 12, kGap = 2, kLegendValue = 26;  // column widths
constexpr int kThicknessDecimals = 1, kRsiDecimals = 3, kRhoDecimals = 0;

const QString kColumns = QStringLiteral("leg");

// Makes a cell for one column of the grid. The left edge 0 and width 10 are the same for each cell
// because the column binding settles the horizontal place; callers change only the vertical one.
// The cell comes back by reference so that they can go on setting it up.
TReportObject& legendCell(TReportBand& b, const QString& name, const char* column, const QString& t,
                          int align = kLeft) {
  TReportObject& o = ReportTextCell(b, name, {0, 0, 10, kLegendRow}, t, align, kLegendFont);
  o.bindColumns(kColumns, QString::fromLatin1(column));
  return o;
}

// Builds the bracket expression that the report fills in from the current record: a source named X
// and the field "Display" give [X.Display].
QString field(const QString& source, const char* f) {
  return u'[' + source + u'.' + QString::fromLatin1(f) + u']';
}

}  // namespace

// Lays out the report once, from the constructor; records may be added later, since they are read
// when the report is prepared. FMatModels has to exist before this call, and RetranslateModule may
// only run after it because it dereferences FLegend.
void TdmReportModels::buildMaterialsLegend() {
  FLegend = std::make_unique<TReport>(QStringLiteral("frMaterialsLegend"));
  TReport& rpt = *FLegend;
  rpt.defaultFont.setPointSizeF(kLegendFont);
  // The swatch drawing keeps this plain pointer long after the function has returned. It stays
  // valid because EmptyTables clears the models object instead of replacing it.
  TMatModels* mm = FMatModels.get();

  // The records, their sections and the layers of each section, through the cursors of the records.
  const TMatModelsSources models = AddMatModelsSources(rpt, mm);
  TReportDataSource *walls = models.walls, *sections = models.sections, *layers = models.layers;
  const QString W = walls->name(), S = sections->name(), L = layers->name();

  TReportColumnSet& cols = rpt.addColumnSet(kColumns, 0);
  cols.addColumn(QStringLiteral("no"), kNo);
  cols.addColumn(QStringLiteral("swatch"), kSwatch);
  cols.addColumn(QStringLiteral("gap"), kGap);
  cols.addColumn(QStringLiteral("name"), kBody - kNo - kSwatch - kGap - 3 * kLegendValue);
  cols.addColumn(QStringLiteral("thick"), kLegendValue);
  cols.addColumn(QStringLiteral("lambda"), kLegendValue);
  cols.addColumn(QStringLiteral("rho"), kLegendValue);

  TReportPage& pg = rpt.addPage(QStringLiteral("Page1"));
  pg.paperSize = QSizeF(kLegendWidth, A4HeightMm);
  pg.endlessHeight = true;
  pg.printIfEmpty = false;

  // One page per record, headed by its name.
  TReportBand& mat = pg.addData(QStringLiteral("baMat"), walls, 9);
  mat.startNewPage = true;
  TReportObject& name = ReportBold(ReportTextCell(mat, QStringLiteral("meDisplay"), {0, 1, kBody, 6},
                                                  field(W, "Display"), kLeft, kLegendTitleFont));
  name.color = kAccent;
  TReportObject& line = mat.addLine(QStringLiteral("meDisplayRule"), QLineF(0, 8, kBody, 8));
  line.color = kAccent;
  line.lineWidth = 0.4;

  // Sections: name, column titles, the inner surface resistance.
  TReportBand& sec = mat.addDetail(QStringLiteral("baSections"), sections, 4 + 3 * kLegendRow);
  // Evaluated during preparation, so W is captured by value; a reference would dangle by then. A
  // record of another kind keeps its name heading but shows no section band.
  sec.visibleRule = [W](const TReportContext& c) {
    return c.value(W, QStringLiteral("basicmattype")).toInt() == MatModelConstruction;
  };
  ReportBold(ReportTextCell(sec, QStringLiteral("meSectionName"), {0, 1, kBody, kLegendRow},
                            field(S, "SectionName"), kLeft, kLegendSectionFont));
  // The band is 4 + 3 * 5.2 = 19.6 mm high. This fill covers 6.7 to 12.9 mm, the titles sit inside
  // it from 7.2 to 12.4, and the Rsi row runs from 13.4 to 18.6. A change to one offset has to
  // keep these three apart.
  TReportObject& head =
      sec.addRect(QStringLiteral("meSectionHead"), {0, 1.5 + kLegendRow, kBody, kLegendRow + 1});
  head.fill = kHeadFill;
  head.color = kHeadFill;
  struct Title {
    const char* name;
    const char* column;
    const char* text;
    int align;
  };
  // The column keys must match those added to the column set above. The texts hold λ, ρ and ³, so
  // they are read with fromUtf8, while the names are plain ASCII and fromLatin1 is enough.
  const Title titles[] = {{"meLegColName__RptMatName", "name", "Nom matériel", kLeft},
                          {"meLegColThick__RptThick", "thick", "Epaiss. [cm]", kRight},
                          {"meLegColLambda", "lambda", "λ [W/mK]", kRight},
                          {"meLegColRho", "rho", "ρ [kg/m³]", kRight}};
  for (const Title& t : titles) {
    TReportObject& o = ReportBold(
        legendCell(sec, QString::fromLatin1(t.name), t.column, QString::fromUtf8(t.text), t.align));
    o.rect.moveTop(2 + kLegendRow);
  }
  TReportObject& rsi = legendCell(sec, QStringLiteral("meRsiRow"), "name",
                                  QStringLiteral("Rsi ") + field(S, "Rsi") + QStringLiteral(" [m²K/W]"));
  rsi.rect.moveTop(3 + 2 * kLegendRow);
  rsi.decimals = kRsiDecimals;

  // Layers, from the inner side.
  TReportBand& lay = sec.addDetail(QStringLiteral("baLayers"), layers, kLegendRow);
  legendCell(lay, QStringLiteral("meLayerId"), "no", field(L, "LayerId"));
  TReportObject& swatch = lay.addPicture(QStringLiteral("imMat"), {0, 0.5, 10, kLegendRow - 1});
  swatch.bindColumns(kColumns, QStringLiteral("swatch"));
  // The picture has no data field: it is painted for the layer on which the models' cursor stands,
  // so it depends on the layers source moving that cursor row by row.
  swatch.draw = [mm](QPainter& p, const QRectF& target, const TReportContext&) {
    mm->Layers_DrawCurrent(p, target);
  };
  TReportObject& lname =
      legendCell(lay, QStringLiteral("meCompanyMatName"), "name", field(L, "CompanyMatName"));
  // A long name wraps and makes its cell taller instead of being cut at one row.
  lname.wordWrap = true;
  lname.stretch = true;
  legendCell(lay, QStringLiteral("meThickness"), "thick", field(L, "Thickness"), kRight).decimals =
      kThicknessDecimals;
  legendCell(lay, QStringLiteral("meLambda0"), "lambda", field(L, "sLambda0"), kRight);
  legendCell(lay, QStringLiteral("meRho"), "rho", field(L, "Rho"), kRight).decimals = kRhoDecimals;
  // The footer hangs on the layers band, so the thin rule closes the list of layers of each
  // section.
  TReportBand& foot = lay.addFooter(QStringLiteral("baSectionsFooter"), 2);
  TReportObject& rule = foot.addLine(QStringLiteral("meFootRule"), QLineF(0, 0.5, kBody, 0.5));
  rule.color = kRuleColor;
  rule.lineWidth = 0.1;
}

// Needs no call of PrepareMaterialReport first, as it sets no report variables. The pages are
// cleared before the record check, so a false result leaves the caller with an empty report and
// not with the previous one.
bool TdmReportModels::PrepareMaterialsLegend(TPreparedReport& pages) {
  pages.clear();
  if (FMatModels->RecordCount() == 0) return false;
  RetranslateModule();
  pages = FLegend->prepare();
  return true;
}
