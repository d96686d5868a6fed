#pragma once

// A three-level test report: walls (memory table) → sections (user callbacks) → layers (row source), with
// repeated headers, section, wall and grand sums, a page header "page N of M", per-row colours and a footnote
// that shows once a reused layer has printed. And the report preview reached as it shows.

#include <QApplication>
#include <QColor>
#include <QFontMetricsF>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "uMemTable.h"
#include "uReportEngine.h"
#include "ufmReportPreview.h"

namespace reporttest {

// Runs body on the report preview as soon as it shows (modal), then closes it.
inline void OnPreview(std::function<void(TfmReportPreview&)> body) {
  QTimer::singleShot(0, [body] {
    auto* preview = qobject_cast<TfmReportPreview*>(QApplication::activeModalWidget());
    if (!preview) {
      ADD_FAILURE() << "no preview shown";
      if (QApplication::activeModalWidget()) QApplication::activeModalWidget()->close();
      return;
    }
    body(*preview);
    preview->reject();
  });
}

// Whether a laid-out text item holds its whole text: not wider than its rectangle (wrapped when it wraps)
// nor taller, and inside the printable width of an A4 page.
inline bool ReportItemFits(const TReportItem& it) {
  const QFontMetricsF fm(ReportRefFont(it.font));
  const QRectF room(0, 0, it.rect.width() * ReportRefDotsPerMm, 1e7);
  const QRectF needed = fm.boundingRect(room, it.align | (it.wordWrap ? Qt::TextWordWrap : 0), it.text);
  constexpr double kTolerance = 1e-6;
  return needed.width() / ReportRefDotsPerMm <= it.rect.width() + kTolerance &&
         needed.height() / ReportRefDotsPerMm <= it.rect.height() + kTolerance &&
         it.rect.right() <= A4WidthMm - DefaultReportMarginMm + kTolerance;
}

constexpr int WallCount = 3;
constexpr int SectionsPerWall = 2;
constexpr int LayersPerSection = 25;
// Layer l (0-based) is l + 1 cm thick: a section sums to 1 + 2 + … + 25 = 325, a wall to 2 × 325 = 650, the
// three walls to 3 × 650 = 1950.
constexpr int SectionTotal = 325;
constexpr int WallTotal = 650;
constexpr int GrandTotal = 1950;
// Every seventh layer from the fourth on is drawn red; the eleventh layer of the second wall's second
// section is a reused one.
inline bool LayerWarns(int layer) {
  return layer % 7 == 3;
}
constexpr int ReusedWall = 1, ReusedSection = 1, ReusedLayer = 10;

struct WallReport {
  TMemTable walls;
  int section = 0;
  bool reusedSeen = false;
  std::unique_ptr<TReport> report;
  TReportRowSource* layers = nullptr;
};

inline std::unique_ptr<WallReport> MakeWallReport(int wallCount = WallCount) {
  auto w = std::make_unique<WallReport>();
  WallReport* d = w.get();
  d->walls.addFieldDef("name", TFieldType::String, 40);
  d->walls.open();
  for (int i = 0; i < wallCount; ++i) d->walls.appendRecord({QStringLiteral("Wall %1").arg(QChar(u'A' + i))});

  d->report = std::make_unique<TReport>(QStringLiteral("frWalls"));
  TReport& r = *d->report;
  r.locale = QLocale::c();
  auto* walls = r.addSource(std::make_unique<TReportTableSource>(QStringLiteral("dfWalls"), &d->walls));
  auto* sections = r.addSource(std::make_unique<TReportUserSource>(
      QStringLiteral("dfSections"),
      TReportUserCallbacks{[d] { d->section = 0; }, [d] { ++d->section; },
                           [d] {
                             if (d->section > 0) --d->section;
                           },
                           [d] { return d->section >= SectionsPerWall; },
                           [d](const QString& f) -> QVariant {
                             if (f == QLatin1String("name"))
                               return QStringLiteral("Section %1").arg(d->section + 1);
                             return {};
                           }}));
  auto layers = std::make_unique<TReportRowSource>(
      QStringLiteral("dfLayers"), [] { return LayersPerSection; },
      [d](int row, const QString& f) -> QVariant {
        if (f == QLatin1String("name")) return QStringLiteral("Layer %1").arg(row + 1);
        if (f == QLatin1String("thick")) return row + 1;
        if (f == QLatin1String("reused"))
          return d->walls.recNo() == ReusedWall && d->section == ReusedSection && row == ReusedLayer;
        return {};
      });
  d->layers = layers.get();
  r.addSource(std::move(layers));

  TReportPage& pg = r.addPage(QStringLiteral("Page1"));
  TReportBand& head = pg.pageHeader(10);
  head.addText(QStringLiteral("mePage"), {0, 0, 190, 5}, QStringLiteral("page [PAGE#] of [TOTALPAGES#]"));
  TReportBand& foot = pg.pageFooter(8);
  foot.addText(QStringLiteral("meFootnote"), {0, 0, 190, 5}, QStringLiteral("* reused material"));
  foot.visibleRule = [d](const TReportContext&) { return d->reusedSeen; };

  TReportBand& wall = pg.addData(QStringLiteral("baWall"), walls, 8);
  wall.addText(QStringLiteral("meWall"), {0, 0, 190, 6}, QStringLiteral("[dfWalls.\"name\"]"));
  wall.addFooter(QStringLiteral("baWallsFooter"), 8)
      .addText(QStringLiteral("meGrandTotal"), {0, 0, 190, 6},
               QStringLiteral("Grand total [SUM(dfLayers.thick)]"));

  TReportBand& sec = wall.addDetail(QStringLiteral("baSection"), sections, 6);
  sec.addText(QStringLiteral("meSection"), {0, 0, 190, 6}, QStringLiteral("[dfSections.name]"));
  sec.addFooter(QStringLiteral("baSectionsFooter"), 6)
      .addText(QStringLiteral("meWallTotal"), {0, 0, 190, 6},
               QStringLiteral("Wall total [SUM(dfLayers.thick)]"));

  TReportBand& lay = sec.addDetail(QStringLiteral("baLayer"), d->layers, 5);
  lay.addHeader(QStringLiteral("baLayerHead"), 6)
      .addText(QStringLiteral("meLayerHead"), {0, 0, 190, 6}, QStringLiteral("Material  Thickness [cm]"));
  TReportObject& name =
      lay.addText(QStringLiteral("meLayerName"), {0, 0, 100, 5}, QStringLiteral("[dfLayers.name]"));
  name.beforePrint = [d](TReportObject& o, const TReportContext& ctx) {
    if (LayerWarns(d->layers->row())) {
      o.color = Qt::red;
      o.font.setBold(true);
    }
    if (ReportFlag(ctx.value(QStringLiteral("dfLayers"), QStringLiteral("reused"))))
      o.text += QStringLiteral(" *");
  };
  lay.afterPrint = [d](const TReportContext& ctx) {
    if (ReportFlag(ctx.value(QStringLiteral("dfLayers"), QStringLiteral("reused")))) d->reusedSeen = true;
  };
  lay.addText(QStringLiteral("meLayerThick"), {100, 0, 40, 5}, QStringLiteral("[dfLayers.thick]"));
  lay.addFooter(QStringLiteral("baLayersFooter"), 6)
      .addText(QStringLiteral("meSectionTotal"), {0, 0, 190, 6}, QStringLiteral("Total [SUM(thick)]"));
  return w;
}

}  // namespace reporttest
