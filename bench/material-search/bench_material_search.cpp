// One keystroke in the material search: the shipped libraries (the program folder's "MCT") plus a generated
// library of 10,000 layered materials (names in four languages, a country of sale, one layer with geometry,
// thermal, physical, security and a KBOB link). BM_FilterPass times the filter over every material's facts;
// BM_DialogKeystroke a typed character in the dialog's name field up to the list and the status count brought
// up to date. Target: 50 ms each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "BenchMain.h"
#include "ProgramFolder.h"
#include "uMatDBLibrary.h"
#include "uMatDBMaterials.h"
#include "uMaterialFilter.h"
#include "uMaterialList.h"
#include "uTranslater.h"
#include "ufmMaterialSearch.h"

namespace {

constexpr int kMaterials = 10000;
// What the user types, one character per keystroke.
const QString kTyped = QStringLiteral("material 12");

// Sample data made up for the benchmark.
QByteArray generatedLibrary() {
  TMaterialsDB lib(nullptr, matorgProductor, false);
  lib.SetCompany("Benchmark producer");
  lib.SetVersion(1);
  TLCADataVersionLCACode codes;
  codes[datKBOB2022] = "{9F6CB547-DC00-4900-8FB4-A37135F510B4}";
  for (int i = 0; i < kMaterials; ++i) {
    auto m = std::make_unique<TSimpleMaterialDB>();
    m->id = QString("00000000-0000-4000-8000-%1").arg(i, 12, 10, QChar(u'0'));
    for (const char* lang : {"de", "fr", "it", "en"})
      m->addName(lang, "", QString("Material %1 %2").arg(i).arg(lang));
    m->information()->addcountry("CH", 0, 0);
    m->information()->setGroupkind(TMaterialsDBGroupKind(i % 20));
    auto* layer = m->AddLayer();
    layer->id = QString("00000000-0000-4000-9000-%1").arg(i, 12, 10, QChar(u'0'));
    layer->addGeometry("", 10 * (i % 40), "", "", "");
    layer->addThermal("", 0.02L + 0.001L * (i % 100), 0, 1 + i % 50, 2 + i % 70, 1000, 0, 0, 0, 0, 0);
    layer->addPhysical("", 0, 0, 0, 0, 30, 0, "", "", "", "");
    layer->AddLCA(codes, "");
    lib.add(std::move(m), "");
  }
  QByteArray data;
  lib.SaveToBytes(data, "bench");
  return data;
}

struct Scene {
  QTemporaryDir dir;
  TTranslater names{static_cast<TTranslaterDico*>(nullptr), 0};
  std::unique_ptr<TMaterialList> registry;
  Scene() {
    names.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
    registry = std::make_unique<TMaterialList>(dir.path() + "/", dir.path() + "/", &names, nullptr);
    for (const QFileInfo& f : QDir(benchsupport::ProgramDir() + "MCT").entryInfoList({"*.cel"}, QDir::Files))
      registry->AddMaterialsDB(f.absoluteFilePath(), matorgApplication, false, true, nullptr);
    const QString generated = dir.filePath("Generated.cel");
    QFile out(generated);
    if (out.open(QIODevice::WriteOnly)) out.write(generatedLibrary());
    out.close();
    registry->AddMaterialsDB(generated, matorgProductor, false, true, nullptr);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void BM_FilterPass(benchmark::State& state) {
  TMaterialList& reg = *scene().registry;
  std::vector<TMaterialFilterFacts> facts;
  for (int i = 0; i < reg.mctCount(); ++i)
    facts.push_back(
        MaterialFilterFacts(*reg.GetMct(i), [](const TMaterial& m) { return m.IsLCAOk(datKBOB2022); }));
  if (facts.size() < size_t(kMaterials)) state.SkipWithError("library not loaded");
  TMaterialFilterControls controls;
  int typed = 0, shown = 0;
  for (auto _ : state) {
    typed = typed % kTyped.size() + 1;
    controls.name = kTyped.left(typed);
    const TMaterialFilter filter = MaterialFilterFromControls(controls);
    shown = 0;
    for (const TMaterialFilterFacts& f : facts) shown += MaterialPassesFilter(f, filter);
    benchmark::DoNotOptimize(shown);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(facts.size()));
}
BENCHMARK(BM_FilterPass)->Unit(benchmark::kMillisecond);

void BM_DialogKeystroke(benchmark::State& state) {
  TfmMaterialSearch dlg(scene().registry.get(), TfmMaterialSearch::modeBrowse);
  dlg.setPreselected(nullptr, 0);
  dlg.show();
  if (dlg.visibleRowCount() < kMaterials) state.SkipWithError("list not filled");
  int typed = 0;
  for (auto _ : state) {
    typed = typed % kTyped.size() + 1;
    dlg.edFind->setText(kTyped.left(typed));
    QApplication::processEvents();
    benchmark::DoNotOptimize(dlg.visibleRowCount());
  }
}
BENCHMARK(BM_DialogKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarks<QApplication>(argc, argv);
}
