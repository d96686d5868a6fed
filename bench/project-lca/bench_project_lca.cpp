// Opening a project and computing its building LCA, as the program does when a project is opened and its
// results page shown: a generated project file (the shipped sample house grown to 2,000 and to 4,400
// construction elements and windows of the shipped library constructions, glazings and window products;
// 2.3 MB and 5 MB) is read with the program's material registry, glazing catalogue and window-product
// database, then its building LCA is computed on the shipped KBOB 2022 data under Minergie-ECO. The open, the
// LCA and the two together are measured apart; the target is 200 ms for both. Run by hand:
//   build/release/bench/bench_project_lca

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

#include "BenchMain.h"
#include "GeneratedProject.h"
#include "ShippedProgram.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uOrmaWindow.h"

namespace {

using benchsupport::ProgramDir;

// The program's libraries and LCA data, handed to the project model as the data module does; set up once
// for the run (the start of the program is not part of what is measured).
struct TProgram : benchsupport::TShippedProgram {
  std::map<int, QString> files;  // by element count

  TProgram() : TShippedProgram(true) {}

  // The sample house grown to that many elements: copies of its construction elements and windows; the
  // file is written once per count. Empty when the sample does not load.
  QString file(int elements) {
    QString& name = files[elements];
    if (!name.isEmpty()) return name;
    TOrmaProject p;
    p.LoadProject(benchsupport::SampleFile(benchsupport::kSampleHouse));
    if (!benchsupport::GrowProject(p, elements)) return QString();
    name = custom.filePath(QStringLiteral("generated-%1.orma").arg(elements));
    p.SaveProject(name);
    return name;
  }
};

TProgram& program() {
  static auto* p = new TProgram;  // kept for the run
  return *p;
}

// The generated project of state.range(0) elements; empty (and the benchmark skipped) when the program's
// data did not load.
QString generated(benchmark::State& state) {
  const QString f = program().ready ? program().file(int(state.range(0))) : QString();
  if (f.isEmpty()) state.SkipWithError("the program's libraries, LCA data or sample project did not load");
  return f;
}

void counters(benchmark::State& state, const QString& file) {
  state.counters["file MB"] = double(QFileInfo(file).size()) / 1e6;
}

void BM_OpenProject(benchmark::State& state) {
  const QString f = generated(state);
  if (f.isEmpty()) return;
  for (auto _ : state) {
    TOrmaProject p;
    p.LoadProject(f);
    benchmark::DoNotOptimize(p.ElementsCount());
  }
  counters(state, f);
}

void BM_BuildingLCAOfOpenedProject(benchmark::State& state) {
  const QString f = generated(state);
  if (f.isEmpty()) return;
  TOrmaProject p;
  p.LoadProject(f);
  for (auto _ : state) {
    if (!p.CalcLCA(-1)) {
      state.SkipWithError("the project did not compute");
      break;
    }
    benchmark::DoNotOptimize(p.LCABuilding().output.impTotal);
  }
  counters(state, f);
}

void BM_OpenAndComputeProject(benchmark::State& state) {
  const QString f = generated(state);
  if (f.isEmpty()) return;
  for (auto _ : state) {
    TOrmaProject p;
    p.LoadProject(f);
    if (!p.CalcLCA(-1)) {
      state.SkipWithError("the project did not compute");
      break;
    }
    benchmark::DoNotOptimize(p.LCABuilding().output.impTotal);
  }
  counters(state, f);
}

// About 2,000 elements (2.3 MB in this format) and a file of about 5 MB (4,400 elements).
BENCHMARK(BM_OpenProject)->ArgName("elements")->Arg(2000)->Arg(4400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildingLCAOfOpenedProject)
    ->ArgName("elements")
    ->Arg(2000)
    ->Arg(4400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndComputeProject)->ArgName("elements")->Arg(2000)->Arg(4400)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarks<QCoreApplication>(argc, argv);
}
