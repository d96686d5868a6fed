// Opening the review of an IFC import: the dialog (TfmIfcImport) made on the plan of a model, given the
// model (its groups' U-values computed) and the two choosers, shown and painted once, its groups' rows then
// filled to the last (a large model's in slices between the window's events), as the main window opens it
// after reading a model. The model is duplex.ifc copied 40 and 150 times into one (each copy's
// entity numbers moved past the previous copy's), read and planned once with the shipped library, outside
// the measure. All of it runs on the window's thread: what it takes, the window waits (target: 100 ms).
// Run by hand:
//   build/release/bench/bench_ifc_review
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "ProgramFolder.h"
#include "uIfcImport.h"
#include "uIfcModel.h"
#include "uMaterialList.h"
#include "uProgramStart.h"
#include "udmTharmel.h"
#include "ufmIfcImport.h"
#include "ufmMain.h"

namespace {

using benchsupport::ProgramDir;

// duplex.ifc's data copied `copies` times into one model, each copy's entity numbers moved past the
// previous copy's.
QByteArray repeatedModel(const QByteArray& text, int copies) {
  const qsizetype dataStart = text.indexOf("DATA;") + 5;
  const qsizetype dataEnd = text.lastIndexOf("ENDSEC;");
  if (dataStart < 5 || dataEnd < dataStart) return {};
  const QByteArray data = text.mid(dataStart, dataEnd - dataStart);
  const auto numberEnd = [&data](qsizetype i) {
    qsizetype j = i + 1;
    while (j < data.size() && data[j] >= '0' && data[j] <= '9') ++j;
    return j;
  };
  qint64 last = 0;
  for (qsizetype i = data.indexOf('#'); i >= 0; i = data.indexOf('#', i + 1))
    last = std::max(last, data.mid(i + 1, numberEnd(i) - i - 1).toLongLong());
  QByteArray out = text.left(dataStart);
  out.reserve(text.size() * copies + text.size() / 8 * copies);
  for (int k = 0; k < copies; ++k) {
    qsizetype from = 0;
    for (qsizetype i = data.indexOf('#'); i >= 0; i = data.indexOf('#', i + 1)) {
      const qsizetype j = numberEnd(i);
      if (j == i + 1) continue;
      out += data.mid(from, i + 1 - from);
      out += QByteArray::number(data.mid(i + 1, j - i - 1).toLongLong() + k * last);
      from = j;
    }
    out += data.mid(from);
  }
  out += text.mid(dataEnd);
  return out;
}

// The program's window with its libraries loaded, and the models read and planned, each once for the run.
struct Scene {
  TProgramModules modules;
  std::unique_ptr<TfmMain> window;
  TMaterialList* registry = nullptr;
  struct Planned {
    TIfcModel model;
    TIfcImportPlan plan;
    QString error;
  };
  std::map<int, std::unique_ptr<Planned>> models;
  QString error;

  Scene() {
    if (!modules.Create(error)) return;
    window = std::make_unique<TfmMain>();
    window->resize(1280, 900);
    window->show();
    window->StartUp(modules, {benchsupport::SampleFile(benchsupport::kSampleHouse)});
    registry = modules.dataModule()->MaterialList().materialList();
    if (!registry) error = "the library did not load";
  }

  const Planned& planned(int copies) {
    std::unique_ptr<Planned>& p = models[copies];
    if (p) return *p;
    p = std::make_unique<Planned>();
    QFile in(QStringLiteral(VITREL_IFC_FIXTURES "/duplex.ifc"));
    if (!in.open(QIODevice::ReadOnly)) {
      p->error = QStringLiteral("duplex.ifc not found");
      return *p;
    }
    const QByteArray bytes = repeatedModel(in.readAll(), copies);
    if (ReadIfcModelFromBytes(bytes, QStringLiteral("duplex x%1.ifc").arg(copies), p->model, p->error))
      p->plan = PlanIfcImport(p->model, registry);
    return *p;
  }
};

Scene& scene() {
  static auto* s = new Scene;  // kept for the run
  return *s;
}

void BM_OpenIfcReview(benchmark::State& state) {
  Scene& s = scene();
  if (!s.error.isEmpty()) {
    state.SkipWithError(s.error.toStdString().c_str());
    return;
  }
  const Scene::Planned& p = s.planned(int(state.range(0)));
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  for (auto _ : state) {
    TIfcImportPlan plan = p.plan;
    {
      TfmIfcImport review(plan, s.registry, s.window.get());
      review.setModel(&p.model);
      review.setMaterialChooser([](QWidget*, QString&) { return false; });
      review.setConstructionChooser([](QWidget*, TParentEnveloppeType, QString&, QString&) { return false; });
      review.show();
      review.repaint();
      QApplication::processEvents();
      // A large model's rows filled in slices between the events, to the last.
      while (review.property("filling").toBool()) QApplication::processEvents();
      state.PauseTiming();
      review.hide();
    }
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  state.counters["groups"] = double(p.plan.groups.size());
  state.counters["materials"] = double(p.plan.materials.size());
}
BENCHMARK(BM_OpenIfcReview)->Arg(40)->Arg(150)->Unit(benchmark::kMillisecond)->UseRealTime();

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
