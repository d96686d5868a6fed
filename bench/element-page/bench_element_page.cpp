// Time from a changed area on the construction element page to the page showing the element's new
// U-value, Glaser verdict and LCA: the program's main window (offscreen) on the shipped sample house, whose
// first wall is given a construction of ten layers (its own layers, repeated and thinner, as a record of the
// project library), under the shipped KBOB 2022 data. Measured: the recalculation alone (ComputeItemResults)
// and the whole path from the typed value to the painted page. Target: within one frame (16 ms). Run by
// hand:
//   build/release/bench/bench_element_page
// The same change made while the recovery copy of the changes before it is due (its interval passed, the
// copy not yet written), beside the same change with no copy due, on the sample house and on the project
// grown to 2,000 elements: the copy must not show in the change's time. What the copy's bytes and its write
// cost by themselves is measured beside.
// Then Ctrl+Z on the project grown to 2,000 elements, to the restored and painted page (target: 50 ms), and
// Redo of the same step.
// The last benchmark grows the project to 4,400 elements (GeneratedProject.h) and measures a selection in
// the tree: the element's node focused, its page filled for it (recomputed as the page does when shown) and
// painted. Target: 30 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

#include "BenchMain.h"
#include "GeneratedProject.h"
#include "ProgramFolder.h"
#include "uConstructionString.h"
#include "uItemResults.h"
#include "uMainRecovery.h"
#include "uMatDBMaterials.h"
#include "uNumericEdit.h"
#include "uOrmaItem.h"
#include "uOrmaPravix.h"
#include "uOrmaProject.h"
#include "uProgramStart.h"
#include "uProjectServices.h"
#include "uProjectTree.h"
#include "uRecoveryCopies.h"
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
// The longest a benchmark waits for a recovery copy to reach the disk between two measured changes.
constexpr qint64 kCopyGuardMs = 10000;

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

// The recovery keeper's clock: steady, moved on by the benchmarks to make a copy due without waiting. It
// starts a day ahead of the program's own, so that a change planned by that one is due at once.
struct MovableClock {
  static constexpr qint64 kDayMs = 24 * 3600 * 1000;
  QElapsedTimer real;
  qint64 ahead = kDayMs;
  MovableClock() { real.start(); }
  qint64 now() const { return real.elapsed() + ahead; }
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

// The area typed on the page: stored, the element recomputed, the page filled and painted.
void typeArea(Scene& s, double area) {
  s.area->selectAll();
  s.area->insert(QLocale().toString(area));
  s.area->FlushChange();
  s.window->FlushRecalc();
  s.page->repaint();
  benchsupport::ReturnToEventLoop();
}

// A typed area: stored, the element recomputed once, the page filled and painted.
void BM_AreaChangeToPaintedPage(benchmark::State& state) {
  if (!ready(state)) return;
  Scene& s = scene();
  bool big = false;
  const int before = s.page->recalcCount();
  for (auto _ : state) {
    big = !big;
    typeArea(s, big ? 24.5 : 12.25);
  }
  state.counters["recalcs per change"] = double(s.page->recalcCount() - before) /
                                         double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// The scene's project grown to 2,000 elements, saved and opened as a user opens a large project (once for
// the run); false, the benchmark skipped, when it could not be.
bool largeProject(benchmark::State& state) {
  Scene& s = scene();
  TdmTharmel* dm = s.modules.dataModule();
  static QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("large.orma"));
  if (dm->project()->ElementsCount() < kUndoElements) {
    if (!benchsupport::GrowProject(*dm->project(), kUndoElements)) {
      state.SkipWithError("the sample project could not be grown");
      return false;
    }
    dm->project()->SaveProject(file);
    s.window->doFileOpen(file);
    benchsupport::ReturnToEventLoop();
  }
  if (dm->project()->ElementsCount() < kUndoElements) {
    state.SkipWithError("the grown project did not open");
    return false;
  }
  return true;
}

// An area typed on the wall's page while the recovery copy of the change before it is due (range 1: the
// keeper's interval passed, the copy not yet written) or not (range 0), to the painted page. Not measured:
// the change before (typed the same way), the keeper's clock moved on past the interval, and after the
// measured change the copy let through (the clock moved on again) until it is on disk. Counter "copies per
// change": 1 when a copy was due, 0 otherwise.
void areaChangeWithCopy(benchmark::State& state) {
  Scene& s = scene();
  TdmTharmel* dm = s.modules.dataModule();
  TRecoveryKeeper& keeper = s.window->recovery()->keeper();
  static MovableClock clock;
  keeper.setClock([] { return clock.now(); });
  const bool due = state.range(0) != 0;
  const qint64 interval = qint64(uRecovery::RecoveryInterval()) * 1000;
  const QString copy = QDir(keeper.recoveryFolder().folder())
                           .filePath(keeper.recoveryFolder().token() + uRecovery::kCopySuffix);
  const auto copyTime = [&copy] { return QFileInfo(copy).lastModified(); };
  // A copy still to be written is let through, to its record on disk: the runs start alike.
  const auto letCopyThrough = [&](const QDateTime& before) {
    if (dm->project()->Modified() && copyTime() == before) {
      clock.ahead += interval + uRecovery::kTypingPauseMs;
      keeper.intervalChanged();
    }
    QElapsedTimer guard;
    guard.start();
    while (dm->project()->Modified() && (copyTime() == before || keeper.pending()) &&
           guard.elapsed() < kCopyGuardMs)
      benchsupport::ReturnToEventLoop();
  };
  s.window->findChild<TProjectTree*>()->SelectElementNode(dm->project()->Items(0));
  benchsupport::ReturnToEventLoop();
  letCopyThrough(copyTime());
  bool big = false;
  int copies = 0;
  for (auto _ : state) {
    state.PauseTiming();
    big = !big;
    typeArea(s, big ? 18.5 : 9.75);
    if (due) {
      clock.ahead += interval;
      keeper.intervalChanged();
    }
    const QDateTime before = copyTime();
    state.ResumeTiming();
    typeArea(s, big ? 24.5 : 12.25);
    state.PauseTiming();
    if (due) letCopyThrough(before);
    copies += copyTime() != before;
    state.ResumeTiming();
  }
  keeper.setClock({});
  state.counters["elements"] = dm->project()->ElementsCount();
  state.counters["copies per change"] =
      double(copies) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void BM_AreaChangeWithCopyDue(benchmark::State& state) {
  if (ready(state)) areaChangeWithCopy(state);
}

void BM_AreaChangeWithCopyDueLargeProject(benchmark::State& state) {
  if (ready(state) && largeProject(state)) areaChangeWithCopy(state);
}

// What a recovery copy costs by itself on the project open (range 0: the sample house, 1: 2,000 elements):
// the project's bytes as a save makes them, and their write with the record into the recovery folder.
void BM_RecoveryCopyBytes(benchmark::State& state) {
  if (!ready(state) || (state.range(0) != 0 && !largeProject(state))) return;
  TdmTharmel* dm = scene().modules.dataModule();
  qint64 size = 0;
  for (auto _ : state) size = dm->ProjectSaveBytes().size();
  state.counters["elements"] = dm->project()->ElementsCount();
  state.counters["bytes"] = double(size);
}

void BM_RecoveryCopyWrite(benchmark::State& state) {
  if (!ready(state) || (state.range(0) != 0 && !largeProject(state))) return;
  TdmTharmel* dm = scene().modules.dataModule();
  static QTemporaryDir folder;
  TRecoveryFolder recovery(folder.path());
  const QByteArray bytes = dm->ProjectSaveBytes();
  QString error;
  for (auto _ : state)
    if (!recovery.writeCopy(bytes, {QStringLiteral("Bench"), QString()}, error)) {
      state.SkipWithError(qPrintable(error));
      break;
    }
  recovery.end();
  state.counters["elements"] = dm->project()->ElementsCount();
}

// Ctrl+Z on the project grown to 2,000 elements: an area typed on the wall's page and recorded as a step
// (not measured), then undone through the Edit menu's command: the project read back, the page filled for
// the same element and painted. With redo, the step is undone first (not measured) and redone.
void stepOnLargeProject(benchmark::State& state, bool redo) {
  if (!ready(state)) return;
  Scene& s = scene();
  TdmTharmel* dm = s.modules.dataModule();
  if (!largeProject(state)) return;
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
BENCHMARK(BM_AreaChangeWithCopyDue)->ArgName("due")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecoveryCopyBytes)->ArgName("large")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecoveryCopyWrite)->ArgName("large")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoToPaintedPageLargeProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoToPaintedPageLargeProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaChangeWithCopyDueLargeProject)
    ->ArgName("due")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecoveryCopyBytes)->ArgName("large")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecoveryCopyWrite)->ArgName("large")->Arg(1)->Unit(benchmark::kMillisecond);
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
