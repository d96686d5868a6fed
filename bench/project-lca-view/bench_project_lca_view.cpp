// The building LCA page and the evolution of impacts, as the user meets them: the page refreshed on a
// generated project of 4,400 construction elements and windows (the shipped sample house grown with copies of
// its elements), with its building LCA already computed (a unit switch clicked: grid, targets and the four
// charts redrawn; target 100 ms) and with the recalculation the page's command starts; and the evolution of
// the sample house's impacts over its 60 years (60 building calculations; target 200 ms). The page is drawn
// offscreen. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_project_lca_view

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>

#include <memory>

#include "BenchMain.h"
#include "GeneratedProject.h"
#include "ShippedProgram.h"
#include "uLCAEvolution.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaWindow.h"
#include "utsProjectLCA.h"

namespace {

using benchsupport::ProgramDir;

constexpr int kGeneratedElements = 4400;

QString sampleHouse() {
  return benchsupport::SampleFile(benchsupport::kSampleHouse);
}

// The program's libraries and LCA data, set up once for the run.
struct TProgram : benchsupport::TShippedProgram {
  TProgram() : TShippedProgram(true) {}
};

TProgram& program() {
  static auto* p = new TProgram;  // kept for the run
  return *p;
}

// The sample house grown to that many elements with copies of its construction elements and windows.
std::unique_ptr<TOrmaProject> generatedProject(int elements) {
  auto p = std::make_unique<TOrmaProject>();
  p->LoadProject(sampleHouse());
  if (!benchsupport::GrowProject(*p, elements)) return nullptr;
  return p;
}

// The page showing the generated project, its building computed once.
struct TPage {
  std::unique_ptr<TOrmaProject> project = generatedProject(kGeneratedElements);
  TtsProjectLCA page;
  TPage() {
    page.resize(1200, 800);
    page.show();
    if (project) page.setProject(project.get());
  }
};

bool skipped(benchmark::State& state, bool ok) {
  if (!ok) state.SkipWithError("the program's libraries, LCA data or sample project did not load");
  return !ok;
}

void BM_PageRefreshWithoutRecalculation(benchmark::State& state) {
  if (skipped(state, program().ready)) return;
  TPage p;
  if (skipped(state, p.project != nullptr)) return;
  p.page.ShowBuildingLCA(true);
  bool m2 = false;
  for (auto _ : state) {
    m2 = !m2;
    p.page.byM2Switch()->setChecked(m2);  // the switch's click refreshes the page
    benchsupport::ReturnToEventLoop();
  }
  state.counters["elements"] = double(p.project->ElementsCount());
}

void BM_PageRefreshWithRecalculation(benchmark::State& state) {
  if (skipped(state, program().ready)) return;
  TPage p;
  if (skipped(state, p.project != nullptr)) return;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.page.ShowBuildingLCA(true));
    benchsupport::ReturnToEventLoop();
  }
  state.counters["elements"] = double(p.project->ElementsCount());
}

void BM_EvolutionOfTheSampleHouse(benchmark::State& state) {
  if (skipped(state, program().ready)) return;
  TOrmaProject project;
  project.LoadProject(sampleHouse());
  if (skipped(state, project.ElementsCount() > 0)) return;
  QList<TLCAOutput> years;
  for (auto _ : state) {
    ComputeLCAEvolution(&project, years);
    benchmark::DoNotOptimize(years.size());
  }
  state.counters["years"] = double(years.size());
}

BENCHMARK(BM_PageRefreshWithoutRecalculation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageRefreshWithRecalculation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvolutionOfTheSampleHouse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarks<QApplication>(argc, argv);
}
