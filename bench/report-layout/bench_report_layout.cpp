// Time to lay out a 50-page band report and to export it to PDF. The report is shaped like the construction
// report: one record per page (new page per record) with a drawing, a section with its layer table (header,
// 30 rows with per-row colours, sums in the footer) and page header and footer with "page N of M". The
// target is layout and export of the 50 pages together within 1 s.
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "uReportEngine.h"
#include "uReportRender.h"

namespace {

// The wall source ends after this many records, and BM_Layout50Pages expects the same number of
// pages, which holds only while one record fits on one page.
constexpr int Records = 50;
// Height used per page by the bands below: 12 page header + 70 wall band + 6 layer header + 30 * 5
// rows + 6 sums + 8 page footer = 252. More rows can push a record onto a second page, and the
// page check then fails.
constexpr int LayersPerRecord = 30;

// The callbacks of the report keep a raw pointer to this struct, so it must stay at one heap
// address while the report is in use: hand on the unique_ptr, not the content. As the last member,
// report is destroyed before the counter its callbacks use.
struct BenchReport {
  int record = 0;
  std::unique_ptr<TReport> report;
};

std::unique_ptr<BenchReport> MakeReport() {
  auto b = std::make_unique<BenchReport>();
  BenchReport* d = b.get();
  d->report = std::make_unique<TReport>(QStringLiteral("frModels"));
  TReport& r = *d->report;
  // The first callback puts the counter back to 0, so the same report can be prepared again in
  // each iteration. The end test turns true at record 50, so records 0 to 49 give "Construction 1"
  // to "Construction 50", whatever field is asked for.
  auto* walls = r.addSource(std::make_unique<TReportUserSource>(
      QStringLiteral("dfModelsWall"),
      TReportUserCallbacks{
          [d] { d->record = 0; },
          [d] { ++d->record; },
          {},
          [d] { return d->record >= Records; },
          [d](const QString&) -> QVariant { return QStringLiteral("Construction %1").arg(d->record + 1); }}));
  // The rows do not depend on the current wall. A field other than name and thick gets the lambda
  // value, 0.035 in row 0 up to 0.325 in row 29.
  auto* layers = r.addSource(std::make_unique<TReportRowSource>(
      QStringLiteral("dfModelsLayers"), [] { return LayersPerRecord; },
      [](int row, const QString& f) -> QVariant {
        if (f == QLatin1String("name"))
          return QStringLiteral("Material layer %1 with a longer name").arg(row + 1);
        if (f == QLatin1String("thick")) return 0.5 + row;
        return 0.035 + row * 0.01;
      }));
  TReportPage& pg = r.addPage(QStringLiteral("Page2"));
  TReportBand& head = pg.pageHeader(12);
  head.addText(QStringLiteral("mePrinted"), {0, 0, 100, 5}, QStringLiteral("imprimé le: [DATE] [TIME]"));
  head.addText(QStringLiteral("mePage"), {120, 0, 70, 5}, QStringLiteral("page [PAGE#] de [TOTALPAGES#]"))
      .align = Qt::AlignRight | Qt::AlignTop;
  head.addLine(QStringLiteral("liHead"), QLineF(0, 10, 190, 10));
  pg.pageFooter(8).addText(QStringLiteral("meFoot"), {0, 0, 190, 5},
                           QStringLiteral("* Facteur appliqué pour des matériaux issus du réemploi"));
  TReportBand& mat = pg.addData(QStringLiteral("baMat"), walls, 70);
  mat.startNewPage = true;
  mat.addText(QStringLiteral("meName"), {0, 0, 190, 6}, QStringLiteral("[dfModelsWall.display]"))
      .font.setBold(true);
  TReportObject& pic = mat.addPicture(QStringLiteral("DisplayPicture"), {0, 8, 120, 60});
  // Position and band height come from the target; the hatch step of 8 is fixed, so a wider target
  // draws more lines.
  pic.draw = [](QPainter& p, const QRectF& target, const TReportContext&) {
    constexpr int Bands = 6;
    for (int i = 0; i < Bands; ++i) {
      const QRectF band(target.x(), target.y() + i * target.height() / Bands, target.width(),
                        target.height() / Bands);
      p.fillRect(band, QColor::fromHsv(i * 40, 120, 230));
      // A new path for each band: a shared one would draw the lines of the earlier bands again.
      QPainterPath hatch;
      for (double x = band.left(); x < band.right(); x += 8) {
        hatch.moveTo(x, band.bottom());
        hatch.lineTo(x + 8, band.top());
      }
      p.drawPath(hatch);
    }
  };
  mat.addRichText(QStringLiteral("riU"), {125, 8, 65, 6}, QStringLiteral("U = 0.18 W/(m²K), CO<sub>2</sub>"));
  TReportBand& lay = mat.addDetail(QStringLiteral("baLayers"), layers, 5);
  lay.addHeader(QStringLiteral("baLayersHead"), 6)
      .addText(QStringLiteral("meLayersHead"), {0, 0, 190, 6},
               QStringLiteral("Nom matériel  Epaiss. [cm]  λ [W/mK]"));
  TReportObject& name =
      lay.addText(QStringLiteral("meLayer"), {0, 0, 120, 5}, QStringLiteral("[dfModelsLayers.name]"));
  // Thickness is 0.5 + row, so rows 20 to 29 (20.5 to 29.5) turn red.
  name.beforePrint = [](TReportObject& o, const TReportContext& ctx) {
    if (ctx.value(QStringLiteral("dfModelsLayers"), QStringLiteral("thick")).toDouble() > 20)
      o.color = Qt::red;
  };
  lay.addText(QStringLiteral("meThick"), {120, 0, 30, 5}, QStringLiteral("[dfModelsLayers.thick]")).decimals =
      1;
  lay.addText(QStringLiteral("meLambda"), {150, 0, 40, 5}, QStringLiteral("[dfModelsLayers.lambda]"))
      .decimals = 3;
  // The thicknesses of one record add up to 30 * 0.5 + 435 = 450.
  lay.addFooter(QStringLiteral("baLayersFoot"), 6)
      .addText(QStringLiteral("meSum"), {0, 0, 190, 6}, QStringLiteral("RT [SUM(thick)]"));
  return b;
}

// The report is built outside the loop, so the time covers prepare() and not MakeReport().
void BM_Layout50Pages(benchmark::State& state) {
  auto b = MakeReport();
  for (auto _ : state) {
    TPreparedReport rep = b->report->prepare();
    benchmark::DoNotOptimize(rep.pages.data());
    if (rep.pageCount() != Records) state.SkipWithError("unexpected page count");
  }
}

void BM_LayoutAndExport50Pages(benchmark::State& state) {
  auto b = MakeReport();
  QTemporaryDir dir;
  // Each iteration writes to this same path; the folder is removed when dir goes out of scope.
  const QString file = dir.filePath(QStringLiteral("bench.pdf"));
  for (auto _ : state) {
    TPreparedReport rep = b->report->prepare();
    QString error;
    if (!ExportReportToPdf(rep, file, error)) state.SkipWithError(error.toStdString().c_str());
  }
}

BENCHMARK(BM_Layout50Pages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutAndExport50Pages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarks<QGuiApplication>(argc, argv);
}
