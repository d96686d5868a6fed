// The project tree of a large project, as the main window shows it: the shipped sample house grown to 4,400
// construction elements and windows (GeneratedProject.h), with the program's material registry, glazing
// catalogue and window-product database. Measured apart:
// - building the tree: the model rebuilt from the project, the project node focused and the visible rows
//   painted (captions, U-values, pictures and readiness marks of what fits in the pane);
// - showing a selected element: focusing its node (which asks for its page), its hint and its row painted.
// Targets: 50 ms and 30 ms. Run by hand (offscreen):
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_project_tree

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeView>

#include "GeneratedProject.h"
#include "uGlazing.h"
#include "uMaterialList.h"
#include "uProjectMaterialRegistry.h"
#include "uProjectTree.h"
#include "uWinDB.h"

namespace {

constexpr int kElements = 4400;
// The size of the tree pane on a usual screen.
constexpr int kPaneWidth = 320, kPaneHeight = 900;

QString programDir() {
  const QByteArray env = qgetenv("VITREL_PROGRAM_DIR");
  return QDir(env.isEmpty() ? QStringLiteral(VITREL_PROGRAM_DIR) : QString::fromLocal8Bit(env))
             .absolutePath() +
         "/";
}

struct TProgram : TProjectServices {
  QTemporaryDir custom;
  TMaterialList materials{programDir() + "MCT/", custom.path() + "/", nullptr, nullptr};
  TMaterialListProjectRegistry registry{[this] { return &materials; }};
  TGlazingList glazings{programDir() + "GLZ", QString(), nullptr};
  TWinDBList products{programDir() + "winDB", QString()};
  TOrmaProject project;
  bool ready = false;

  TProgram() {
    QStringList comments;
    materials.LoadFromDirectories(&comments);
    glazings.loadFromGL4(glazings.MainFolder() + "glazings.GL4", nullptr);
    products.LoadFromWDBFile(products.MainFolder() + "sample-alpha.wdb", nullptr);
    SetProjectServices(this);
    project.LoadProject(programDir() + "samples/Sample single-family house.orma");
    ready = benchsupport::GrowProject(project, kElements);
  }
  TGlazingList* GlazingList() override { return &glazings; }
  TWinDBList* WinDBList() override { return &products; }
  TProjectMaterialRegistry* MaterialRegistry() override { return &registry; }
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
  int shown = 0;
  QObject::connect(&tree, &TProjectTree::nodeFocused, [&shown](const TProjectNodeData&) { ++shown; });
  // Elements far down the list, one after the other.
  int i = kElements / 2;
  for (auto _ : state) {
    TOrmaElem* e = program().project.Element(i);
    const QModelIndex idx = tree.SelectElementNode(e);
    tree.showHintFor(idx);
    benchmark::DoNotOptimize(tree.view()->viewport()->grab(tree.view()->visualRect(idx)));
    i = i + 1 < kElements ? i + 1 : kElements / 2;
  }
  state.counters["pages"] = shown;
}

BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectElement)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
