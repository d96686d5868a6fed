// The undo history of a project (uProjectUndo.h) with the program's libraries and LCA data:
// - one step on the shipped sample house: an element's area changed, the parts it reaches written and
//   recorded, then undone: the parts the step holds read back into the project in place, alone and with the
//   project's building LCA computed again;
// - one step on the sample house grown to 2,000 elements (an area changed, the parts it reaches written and
//   recorded), and 100 such steps: their time and the bytes the history keeps ("history MB"), beside the
//   size of one state text ("state MB");
// - one step on that project recorded and undone, the part it holds read back into the project in place;
// - the first element of that project deleted and recorded from the whole state, as the window records a
//   command: its time and the bytes the step keeps ("step KB").
// Run by hand:
//   build/release/bench/bench_project_undo

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

#include "BenchMain.h"
#include "GeneratedProject.h"
#include "ShippedProgram.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uProjectUndo.h"

namespace {

// The 2,000-element benchmark project.
constexpr int kLargeProject = 2000;
// Steps whose memory is measured.
constexpr int kSteps = 100;

benchsupport::TShippedProgram& program() {
  static auto* p = new benchsupport::TShippedProgram(true);  // kept for the run
  return *p;
}

// The sample house, grown to elements when more than it holds; null (the benchmark skipped) when the
// program's data did not load.
std::unique_ptr<TOrmaProject> project(benchmark::State& state, int elements) {
  if (!program().ready) {
    state.SkipWithError("the program's libraries or LCA data did not load");
    return nullptr;
  }
  auto p = std::make_unique<TOrmaProject>();
  p->LoadProject(benchsupport::SampleFile(benchsupport::kSampleHouse));
  if (elements > p->ElementsCount() && !benchsupport::GrowProject(*p, elements)) {
    state.SkipWithError("the sample house did not grow");
    return nullptr;
  }
  return p;
}

// An area typed into the first construction element.
void typeArea(TOrmaProject& p, int step) {
  TOrmaItem* item = p.Items(0);
  item->setArea(10 + step % 50);
  item->SetModified();
}

// The step of the typed area, as the window records it: the parts the change of that element can reach.
bool recordArea(TProjectUndoHistory& history, TOrmaProject& p) {
  TProjectState parts;
  for (const TStatePartId id : ProjectStatePartsReached({p.Items(0)->Number()}))
    parts.push_back({id, ProjectStatePartText(p, id)});
  return history.recordParts([] { return QString(); }, parts);
}

void oneStep(benchmark::State& state, bool computeLCA, int elements = 0) {
  std::unique_ptr<TOrmaProject> p = project(state, elements);
  if (!p) return;
  TProjectUndoHistory history;
  history.reset(ProjectState(*p), true);
  int step = 0;
  for (auto _ : state) {
    typeArea(*p, ++step);
    recordArea(history, *p);
    TStatePartsRead read;
    if (!ReadStatePartsInPlace(*p, history.undoChange().parts, read)) {
      state.SkipWithError("the step did not read back in place");
      break;
    }
    if (computeLCA && !p->CalcLCA(-1)) {
      state.SkipWithError("the project did not compute");
      break;
    }
  }
  state.counters["state KB"] = double(history.current().size() * 2) / 1e3;
}

void BM_UndoStepSampleHouse(benchmark::State& state) {
  oneStep(state, false);
}

void BM_UndoStepSampleHouseWithLCA(benchmark::State& state) {
  oneStep(state, true);
}

// One typed area recorded on the large project and undone, read back in place.
void BM_UndoStepLargeProject(benchmark::State& state) {
  oneStep(state, false, int(state.range(0)));
}

// One typed area recorded on the large project.
void BM_StepLargeProject(benchmark::State& state) {
  std::unique_ptr<TOrmaProject> p = project(state, int(state.range(0)));
  if (!p) return;
  TProjectUndoHistory history;
  history.reset(ProjectState(*p), true);
  int step = 0;
  for (auto _ : state) {
    typeArea(*p, ++step);
    benchmark::DoNotOptimize(recordArea(history, *p));
  }
}

void BM_HundredStepsLargeProject(benchmark::State& state) {
  std::unique_ptr<TOrmaProject> p = project(state, int(state.range(0)));
  if (!p) return;
  qsizetype historyBytes = 0, stateBytes = 0;
  for (auto _ : state) {
    TProjectUndoHistory history;
    history.reset(ProjectState(*p), true);
    for (int i = 1; i <= kSteps; ++i) {
      typeArea(*p, i);
      recordArea(history, *p);
    }
    historyBytes = history.bytes();
    stateBytes = history.current().toUtf8().size();
    benchmark::DoNotOptimize(history.undoCount());
  }
  state.counters["history MB"] = double(historyBytes) / 1e6;
  state.counters["state MB"] = double(stateBytes) / 1e6;
  state.counters["steps"] = kSteps;
}

// The first element deleted, recorded from the whole state; then (not measured) a copy of it added at the
// end, so that the project keeps its size.
void BM_DeleteElementLargeProject(benchmark::State& state) {
  std::unique_ptr<TOrmaProject> p = project(state, int(state.range(0)));
  if (!p) return;
  TProjectUndoHistory history;
  history.reset(ProjectState(*p), true);
  qsizetype stepBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TOrmaItem> copy = TOrmaItem::CreateCopyOf(p->Items(0));
    TOrmaItem* first = p->Items(0);
    const qsizetype before = history.bytes();
    state.ResumeTiming();
    p->DeleteItem(first, true);
    benchmark::DoNotOptimize(history.record([] { return QString(); }, ProjectState(*p)));
    state.PauseTiming();
    stepBytes = history.bytes() - before;
    p->AddElem(std::move(copy), true);
    history.record([] { return QString(); }, ProjectState(*p));
    state.ResumeTiming();
  }
  state.counters["step KB"] = double(stepBytes) / 1e3;
  state.counters["state MB"] = double(history.current().toUtf8().size()) / 1e6;
}

BENCHMARK(BM_UndoStepSampleHouse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoStepSampleHouseWithLCA)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoStepLargeProject)->ArgName("elements")->Arg(kLargeProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepLargeProject)->ArgName("elements")->Arg(kLargeProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteElementLargeProject)
    ->ArgName("elements")
    ->Arg(kLargeProject)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredStepsLargeProject)
    ->ArgName("elements")
    ->Arg(kLargeProject)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarks<QCoreApplication>(argc, argv);
}
