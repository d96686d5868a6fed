// Time from a changed area on the construction element page to the page showing the element's new
// U-value, Glaser verdict and LCA: the program's main window (offscreen) on the shipped sample house, whose
// first wall is given a construction of ten layers (its own layers, repeated and thinner, as a record of the
// project library), under the shipped KBOB 2022 data. Measured: the recalculation alone (ComputeItemResults)
// and the whole path from the typed value to the painted page. Target: within one frame (16 ms). Run by
// hand:
//   build/release/bench/bench_element_page
// Then Ctrl+Z on the project grown to 2,000 elements, to the restored and painted page (target: 50 ms), and
// Redo of the same step.
// The last benchmark grows the project to 4,400 elements (GeneratedProject.h) and measures a selection in
// the tree: the element's node focused, its page filled for it (recomputed as the page does when shown) and
// painted. Target: 30 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

#include "BenchMain.h"
#include "GeneratedProject.h"
#include "ProgramFolder.h"
#include "uConstructionString.h"
#include "uItemResults.h"
#include "uMatDBMaterials.h"
#include "uNumericEdit.h"
#include "uOrmaItem.h"
#include "uOrmaPravix.h"
#include "uOrmaProject.h"
#include "uProgramStart.h"
#include "uProjectServices.h"
#include "uProjectTree.h"
#include "udmTharmel.h"
#include "ufmMain.h"
#include "utsItem.h"

namespace {

using benchsupport::ProgramDir;

constexpr int kLayers = 10;
// The large project of the selection benchmark.
constexpr int kElements = 4400;
// The large project of the undo benchmark.
constexpr int kUndoElements = 2000;

// The program with the sample house open and its first wall on a construction of ten layers, shown on its
// page. Built once for the run; its set-up is not measured.
struct Scene {
  TProgramModules modules;
  std::unique_ptr<TfmMain> window;
  TOrmaItem* wall = nullptr;
  TtsItem* page = nullptr;
  TNumericEdit* area = nullptr;
  QString error;

  Scene() {
    if (!modules.Create(error)) return;
    window = std::make_unique<TfmMain>();
    window->resize(1280, 900);
    window->show();
    window->StartUp(modules, {benchsupport::SampleFile(benchsupport::kSampleHouse)});
    TOrmaProject* p = modules.dataModule()->project();
    if (!p || p->ItemsCount() == 0) {
      error = "the sample project did not open";
      return;
    }
    wall = p->Items(0);
    if (!tenLayers()) return;
    window->findChild<TProjectTree*>()->SelectElementNode(wall);
    page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
    area = page ? page->findChild<TNumericEdit*>(QStringLiteral("edItemArea")) : nullptr;
    if (!area) error = "the element page did not show";
    QApplication::processEvents();
  }

  // The wall's sections with their layers repeated (thinner) up to ten layers each, as a new record.
  bool tenLayers() {
    TMatSections sections;
    TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
    if (!registry || !wall->GetSections(sections) || sections.empty()) {
      error = "the wall's construction did not read";
      return false;
    }
    for (TMatSection& s : sections) {
      const std::vector<TMatLayer> own = s.layers;
      if (own.empty()) continue;
      s.layers.clear();
      for (int i = 0; i < kLayers; ++i) {
        TMatLayer l = own[size_t(i) % own.size()];
        l.Thickness = l.Thickness * own.size() / kLayers;
        s.layers.push_back(l);
      }
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    std::unique_ptr<TBasicMaterialDB> record = TBasicMaterialDB::createFromString(
        PravixConstructionRecordText(id, QStringLiteral("Ten layers"), MatSectionsToStr(sections)), false);
    if (!record || !registry->AddProjectRecord(record)) {
      error = "the ten-layer record could not be added";
      return false;
    }
    wall->RedirectConstruction(id);
    TMatSections check;
    if (!wall->GetSections(check) || check.empty() || int(check[0].layers.size()) != kLayers) {
      error = "the wall does not read as ten layers";
      return false;
    }
    return true;
  }
};

Scene& scene() {
  static auto* s = new Scene;  // kept for the run
  return *s;
}

bool ready(benchmark::State& state) {
  if (!scene().error.isEmpty()) state.SkipWithError(qPrintable(scene().error));
  return scene().error.isEmpty();
}

// The element recomputed: U-value, dynamic values, Glaser check of every section and the LCA.
void BM_ElementRecalculation(benchmark::State& state) {
  if (!ready(state)) return;
  TdmTharmel* dm = scene().modules.dataModule();
  for (auto _ : state) {
    const TItemResults r = ComputeItemResults(*scene().wall, dm->IsPHB(), dm->IsLCA());
    benchmark::DoNotOptimize(r.u.U);
  }
  const TItemResults r = ComputeItemResults(*scene().wall, dm->IsPHB(), dm->IsLCA());
  state.counters["U"] = double(r.u.U);
  state.counters["glaser checked"] = r.glaserAsked && r.glaserAllChecked;
  state.counters["LCA ok"] = r.lcaOk;
}

// A typed area: stored, the element recomputed once, the page filled and painted.
void BM_AreaChangeToPaintedPage(benchmark::State& state) {
  if (!ready(state)) return;
  Scene& s = scene();
  bool big = false;
  const int before = s.page->recalcCount();
  for (auto _ : state) {
    big = !big;
    s.area->selectAll();
    s.area->insert(QLocale().toString(big ? 24.5 : 12.25));
    s.area->FlushChange();
    s.window->FlushRecalc();
    s.page->repaint();
    benchsupport::ReturnToEventLoop();
  }
  state.counters["recalcs per change"] = double(s.page->recalcCount() - before) /
                                         double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// Ctrl+Z on the project grown to 2,000 elements: an area typed on the wall's page and recorded as a step
// (not measured), then undone through the Edit menu's command: the project read back, the page filled for
// the same element and painted. With redo, the step is undone first (not measured) and redone.
void stepOnLargeProject(benchmark::State& state, bool redo) {
  if (!ready(state)) return;
  Scene& s = scene();
  TdmTharmel* dm = s.modules.dataModule();
  // The grown project saved and opened, as a user opens a large project.
  static QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("large.orma"));
  if (dm->project()->ElementsCount() < kUndoElements) {
    if (!benchsupport::GrowProject(*dm->project(), kUndoElements)) {
      state.SkipWithError("the sample project could not be grown");
      return;
    }
    dm->project()->SaveProject(file);
    s.window->doFileOpen(file);
    benchsupport::ReturnToEventLoop();
  }
  if (dm->project()->ElementsCount() < kUndoElements) {
    state.SkipWithError("the grown project did not open");
    return;
  }
  auto* tree = s.window->findChild<TProjectTree*>();
  tree->updateInspector();
  QAction* undo = s.window->action(QStringLiteral("ac__EditUndo"));
  QAction* measured = redo ? s.window->action(QStringLiteral("ac__EditRedo")) : undo;
  bool big = false;
  int done = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tree->SelectElementNode(dm->project()->Items(0));
    big = !big;
    s.area->selectAll();
    s.area->insert(QLocale().toString(big ? 24.5 : 12.25));
    s.area->FlushChange();
    s.window->FlushRecalc();
    benchsupport::ReturnToEventLoop();
    const long double typed = dm->project()->Items(0)->area();
    if (redo) {
      undo->trigger();
      s.page->repaint();
      benchsupport::ReturnToEventLoop();
    }
    state.ResumeTiming();
    measured->trigger();
    s.page->repaint();
    benchsupport::ReturnToEventLoop();
    done += (dm->project()->Items(0)->area() == typed) == redo;
  }
  state.counters["elements"] = dm->project()->ElementsCount();
  state.counters[redo ? "redone" : "undone"] =
      double(done) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void BM_UndoToPaintedPageLargeProject(benchmark::State& state) {
  stepOnLargeProject(state, false);
}

void BM_RedoToPaintedPageLargeProject(benchmark::State& state) {
  stepOnLargeProject(state, true);
}

// A construction element selected in the tree of a 4,400-element project: its page filled and painted.
// Runs last, as it grows the project of the scene.
void BM_SelectedElementSheet(benchmark::State& state) {
  if (!ready(state)) return;
  Scene& s = scene();
  TOrmaProject* p = s.modules.dataModule()->project();
  if (p->ElementsCount() < kElements && !benchsupport::GrowProject(*p, kElements)) {
    state.SkipWithError("the sample project could not be grown");
    return;
  }
  auto* tree = s.window->findChild<TProjectTree*>();
  tree->updateInspector();
  // Construction elements far down the list (the generated ones at odd positions), one after the other.
  const int first = kElements / 2 + 1;
  int i = first, filled = 0;
  for (auto _ : state) {
    TOrmaElem* e = p->Element(i);
    tree->SelectElementNode(e);
    s.page->repaint();
    benchsupport::ReturnToEventLoop();
    filled += s.page->item() == e;
    i = i + benchsupport::kWindowEvery < kElements ? i + benchsupport::kWindowEvery : first;
  }
  state.counters["elements"] = p->ElementsCount();
  state.counters["pages filled"] =
      double(filled) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

BENCHMARK(BM_ElementRecalculation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaChangeToPaintedPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoToPaintedPageLargeProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoToPaintedPageLargeProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectedElementSheet)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
  qputenv("XDG_CONFIG_DIRS", QFile::encodeName(home.path() + "/etc"));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
  QApplication app(argc, argv);
  udmTharmel::SetProgramFolder(ProgramDir());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
