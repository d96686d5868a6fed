// A shipped sample project to the PDF of its building LCA report, as the print command does it: the building
// LCA computed over the whole lifespan, the results document written, the report filled and laid out (five
// pages with the limit charts) and written to a PDF file. Each shipped sample is measured, opened once with
// the program's libraries and the shipped KBOB 2022 data under Minergie-ECO; the target is 300 ms. Run by
// hand (offscreen without a display):
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_lca_report

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "BenchMain.h"
#include "ShippedProgram.h"
#include "uLCAReportShow.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"

namespace {

using benchsupport::ProgramDir;

const char* const kSamples[] = {benchsupport::kSampleHouse, benchsupport::kSampleApartments};

struct TProgram : benchsupport::TShippedProgram {
  TProgram() : TShippedProgram(true) {}
};

TProgram& program() {
  static TProgram p;
  return p;
}

void BM_SampleProjectToPdf(benchmark::State& state) {
  TProgram& p = program();
  if (!p.ready) {
    state.SkipWithError("the shipped LCA data did not connect");
    return;
  }
  TOrmaProject project;
  project.LoadProject(benchsupport::SampleFile(kSamples[state.range(0)]));
  std::unique_ptr<TdmReportLCA> module = CreateReportLCAModule();
  const TLCAReportArgs args =
      LCAReportArgsOf(TReportOpts{}, false, project.LCACalcNorm(), project.LCACalcOpts());
  QTemporaryDir dir;
  const QString pdf = dir.filePath("report.pdf");
  qint64 bytes = 0;
  for (auto _ : state) {
    QString error;
    if (!ExportBuildingLCAReportPdf(*module, project, args, 0, pdf, error)) {
      state.SkipWithError(error.toUtf8().constData());
      return;
    }
    bytes = QFile(pdf).size();
  }
  state.counters["pdf_kB"] = double(bytes) / 1024;
  state.SetLabel(kSamples[state.range(0)]);
}
BENCHMARK(BM_SampleProjectToPdf)->ArgName("sample")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarks<QApplication>(argc, argv);
}
