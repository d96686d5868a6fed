// The project tree of a large project, as the main window shows it: the shipped sample house grown to 4,400
// construction elements and windows (GeneratedProject.h), with the program's material registry, glazing
// catalogue and window-product database. Measured apart:
// - building the tree: the model rebuilt from the project, the project node focused and the visible rows
//   painted (captions, U-values, pictures and readiness marks of what fits in the pane);
// - showing a selected element: focusing its node (which asks for its page), its hint and its whole row
//   painted.
// Targets: 50 ms and 30 ms. Run by hand (offscreen):
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_project_tree

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTreeView>

#include "BenchMain.h"
#include "GeneratedProject.h"
#include "ShippedProgram.h"
#include "uProjectTree.h"

namespace {

using benchsupport::ProgramDir;

constexpr int kElements = 4400;
// The size of the tree pane on a usual screen.
constexpr int kPaneWidth = 320, kPaneHeight = 900;

struct TProgram : benchsupport::TShippedProgram {
  TOrmaProject project;

  TProgram() : TShippedProgram(false) {
    project.LoadProject(benchsupport::SampleFile(benchsupport::kSampleHouse));
    ready = benchsupport::GrowProject(project, kElements);
  }
};

TProgram& program() {
  static auto* p = new TProgram;  // kept for the run
  return *p;
}

void BM_BuildTree(benchmark::State& state) {
  if (!program().ready) {
    state.SkipWithError("the sample project did not load");
    return;
  }
  TProjectTree tree;
  tree.resize(kPaneWidth, kPaneHeight);
  tree.model()->setProject(&program().project);
  for (auto _ : state) {
    tree.updateInspector();
    benchmark::DoNotOptimize(tree.grab());
  }
  state.counters["elements"] = program().project.ElementsCount();
}

void BM_SelectElement(benchmark::State& state) {
  if (!program().ready) {
    state.SkipWithError("the sample project did not load");
    return;
  }
  TProjectTree tree;
  tree.resize(kPaneWidth, kPaneHeight);
  tree.model()->setProject(&program().project);
  tree.updateInspector();
  // The pane laid out and painted once, as the window shows it before the user selects a node.
  benchmark::DoNotOptimize(tree.grab());
  int shown = 0;
  QObject::connect(&tree, &TProjectTree::nodeFocused, [&shown](const TProjectNodeData&) { ++shown; });
  // Elements far down the list, one after the other.
  int i = kElements / 2;
  for (auto _ : state) {
    TOrmaElem* e = program().project.Element(i);
    const QModelIndex idx = tree.SelectElementNode(e);
    tree.showHintFor(idx);
    // The selected row painted whole, the name and the U value beside it.
    const QRect cell = tree.view()->visualRect(idx);
    benchmark::DoNotOptimize(
        tree.view()->viewport()->grab(QRect(0, cell.top(), tree.view()->viewport()->width(), cell.height())));
    i = i + 1 < kElements ? i + 1 : kElements / 2;
  }
  state.counters["pages"] = shown;
}

BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectElement)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarks<QApplication>(argc, argv);
}
