// A shipped sample project to the PDF of its construction report, as the print command makes it: the
// records of its elements built (U-values, dynamic values, drawings, Glaser analysis with a monthly climate,
// element LCA documents), the report laid out with every part and written to a PDF file. Each shipped sample
// is measured, opened once with the program's libraries and the shipped KBOB 2022 data; the target is 500 ms
// for the larger sample. Also what the element page's preview rebuilds for one element. Run by hand
// (offscreen without a display):
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_construction_report

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <array>

#include "BenchMain.h"
#include "ShippedProgram.h"
#include "uMeteos.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uReportRender.h"
#include "udmReportModels.h"

namespace {

const char* const kSamples[] = {benchsupport::kSampleHouse, benchsupport::kSampleApartments};
constexpr std::array<double, 12> kClimate = {-3, -1, 4, 8, 13, 16, 18, 18, 14, 9, 3, -1};

struct TProgram : benchsupport::TShippedProgram {
  TProgram() : TShippedProgram(true) {}
};

TProgram& program() {
  static TProgram p;
  return p;
}

// The elements' options with a monthly climate, so that every section is checked for condensation.
void giveClimate(TOrmaProject& project, TMeteo& meteo) {
  TOrmaCalcOptions o = project.calcoptions();
  o.meteo = &meteo;
  o.EnableCondensationCalc = true;
  o.TiType = ormaTT_Constant;
  o.TiConst = 20;
  o.HriType = ormaHT_Constant;
  o.HriConst = 0.5L;
  for (int m = 1; m <= 12; ++m) {
    o.TeMetoMth[m] = kClimate[size_t(m - 1)];
    o.HreMth[m] = 0.8L;
  }
  project.setCalcoptions(o);
}

// The sample of the benchmark's argument opened with that climate, and a construction report module over the
// program's libraries.
struct TSampleReport {
  TOrmaProject project;
  TMeteo meteo;
  TdmReportModels module;

  bool open(benchmark::State& state) {
    TProgram& p = program();
    if (!p.ready) {
      state.SkipWithError("the shipped LCA data did not connect");
      return false;
    }
    project.LoadProject(benchsupport::SampleFile(kSamples[state.range(0)]));
    giveClimate(project, meteo);
    module.matModels().setMaterialList(&p.materials);
    return true;
  }
};

void BM_ConstructionReportToPdf(benchmark::State& state) {
  TSampleReport sample;
  if (!sample.open(state)) return;
  TOrmaProject& project = sample.project;
  TdmReportModels& module = sample.module;
  QTemporaryDir dir;
  const QString pdf = dir.filePath("constructions.pdf");
  qint64 bytes = 0;
  int pages = 0;
  for (auto _ : state) {
    module.EmptyTables();
    QStringList missing;
    AddProjectToReportModels(module, project, missing);
    TPreparedReport prepared;
    QString error;
    if (!module.PrepareMaterialReport(&project, MatReportOptionChecks(matrptO_All), prepared) ||
        !ExportReportToPdf(prepared, pdf, error)) {
      state.SkipWithError("the report could not be made");
      return;
    }
    pages = prepared.pageCount();
    bytes = QFile(pdf).size();
  }
  state.counters["records"] = module.matModels().RecordCount();
  state.counters["pages"] = pages;
  state.counters["pdf_kB"] = double(bytes) / 1024;
  state.SetLabel(kSamples[state.range(0)]);
}
BENCHMARK(BM_ConstructionReportToPdf)->ArgName("sample")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the element page's preview rebuilds 350 ms after the last change of an element: the records of that
// one element, its construction report without title, comments and LCA, and the summary of its
// construction, laid out (the previews draw the page shown). Every element of the sample in turn.
void BM_ElementPreviewReports(benchmark::State& state) {
  TSampleReport sample;
  if (!sample.open(state)) return;
  TOrmaProject& project = sample.project;
  TdmReportModels& module = sample.module;
  int element = 0, pages = 0;
  for (auto _ : state) {
    TOrmaItem* item = project.Items(element);
    element = (element + 1) % project.ItemsCount();
    module.EmptyTables();
    QStringList missing;
    TPreparedReport report, legend;
    if (!AddItemToReportModels(module, *item, missing) ||
        !module.PrepareMaterialReport(
            &project, MatReportOptionChecks(matrptO_AllExceptFirstAndCommentsAndLCA), report) ||
        !module.PrepareMaterialsLegend(legend)) {
      state.SkipWithError("the element's reports could not be made");
      return;
    }
    pages = report.pageCount() + legend.pageCount();
  }
  state.counters["elements"] = project.ItemsCount();
  state.counters["pages"] = pages;
  state.SetLabel(kSamples[state.range(0)]);
}
BENCHMARK(BM_ElementPreviewReports)->ArgName("sample")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarks<QApplication>(argc, argv);
}
