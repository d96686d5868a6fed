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
#include <QTemporaryDir>

#include <memory>

#include "uCipherKeys.h"
#include "uGlazing.h"
#include "uLCAEvolution.h"
#include "uMaterialList.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaWindow.h"
#include "uProjectMaterialRegistry.h"
#include "uWinDB.h"
#include "udmLCA.h"
#include "utsProjectLCA.h"

namespace {

constexpr int kWindowEvery = 2;  // every second added element is a window
constexpr int kGeneratedElements = 4400;

QString programDir() {
  const QByteArray env = qgetenv("VITREL_PROGRAM_DIR");
  return QDir(env.isEmpty() ? QStringLiteral(VITREL_PROGRAM_DIR) : QString::fromLocal8Bit(env))
             .absolutePath() +
         "/";
}

QString sampleHouse() {
  return programDir() + "samples/Sample single-family house.orma";
}

// The program's libraries and LCA data, set up once for the run.
struct TProgram : TProjectServices {
  QTemporaryDir custom;
  TMaterialList materials{programDir() + "MCT/", custom.path() + "/", nullptr, nullptr};
  TMaterialListProjectRegistry registry{[this] { return &materials; }};
  TGlazingList glazings{programDir() + "GLZ", QString(), nullptr};
  TWinDBList products{programDir() + "winDB", QString()};
  TdmLCA lca;
  bool ready = false;

  TProgram() {
    QStringList comments;
    materials.LoadFromDirectories(&comments);
    glazings.loadFromGL4(glazings.MainFolder() + "glazings.GL4", nullptr);
    products.LoadFromWDBFile(products.MainFolder() + "sample-alpha.wdb", nullptr);
    products.LoadFromWDBFile(products.MainFolder() + "sample-beta.wdb", nullptr);
    SetProjectServices(this);
    SetConstructionLCAFiller(ConstructionLCABridge());
    QString key;
    ReadCipherKeySetting(programDir() + "Vitrel.opt", TCipherKey::LCAData, key);
    lca.setKeyText(CipherKeyTextFromSetting(TCipherKey::LCAData, key));
    lca.Init(programDir() + "LCA/", programDir() + "predim/");
    TLCACalcOptions o;
    o.calcVersion = verMECO2023;
    o.dataVersion = datKBOB2022v7;
    if (!lca.Connect(programDir() + "LCA/", cnMinergieEco, o, QString(), 0)) return;
    SetDmLCA(&lca);
    ready = true;
  }
  TGlazingList* GlazingList() override { return &glazings; }
  TWinDBList* WinDBList() override { return &products; }
  TProjectMaterialRegistry* MaterialRegistry() override { return &registry; }
};

TProgram& program() {
  static auto* p = new TProgram;  // kept for the run
  return *p;
}

// The sample house grown to that many elements with copies of its construction elements and windows.
std::unique_ptr<TOrmaProject> generatedProject(int elements) {
  auto p = std::make_unique<TOrmaProject>();
  p->LoadProject(sampleHouse());
  if (p->ItemsCount() == 0 || p->WindowsCount() == 0) return nullptr;
  const int items = p->ItemsCount(), windows = p->WindowsCount();
  for (int i = p->ElementsCount(); i < elements; ++i) {
    if (i % kWindowEvery == 0) {
      auto w = TOrmaWindow::CreateCopyOf(*p->Windows(i % windows));
      w->FName = QStringLiteral("Window %1").arg(i);
      p->AddElem(std::move(w), false);
    } else {
      auto item = TOrmaItem::CreateCopyOf(p->Items(i % items));
      item->setName(QStringLiteral("Element %1").arg(i));
      item->setArea(10 + i % 17);
      p->AddElem(std::move(item), false);
    }
  }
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
  }
  state.counters["elements"] = double(p.project->ElementsCount());
}

void BM_PageRefreshWithRecalculation(benchmark::State& state) {
  if (skipped(state, program().ready)) return;
  TPage p;
  if (skipped(state, p.project != nullptr)) return;
  for (auto _ : state) benchmark::DoNotOptimize(p.page.ShowBuildingLCA(true));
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
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
