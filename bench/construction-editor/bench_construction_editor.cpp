// Time from a changed layer thickness to the redrawn construction editor: U-value, Glaser table of the
// selected section, element LCA with its tables, sections tree and drawing, for a wall of 3 sections of 10
// layers each made of the shipped library's materials and computed with the shipped KBOB 2022 data. Target:
// within one frame (16 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

#include "BenchMain.h"
#include "uCipherKeys.h"
#include "uLCAUtils.h"
#include "uMaterialList.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"
#include "ufmEditMaterials.h"

namespace {

const QString kProgramDir = QStringLiteral(VITREL_PROGRAM_DIR);

// The services an LCA project gives the editor.
class Services : public TTharmelServices {
 public:
  // The options and library folders both lie in this temporary folder, which is deleted with the
  // object, so a run leaves no user files behind.
  QTemporaryDir dir;
  // Settings are kept in memory under "section/key", so equal keys in different sections do not
  // collide.
  QMap<QString, QString> options;
  QString Translate(const QString&, const QString& text) override { return text; }
  QString TranslateNM(const QString&, const QString& text) override { return text; }
  QString ProgramFolder() override { return kProgramDir + u'/'; }
  QString GetOptionsFolder(TOptLocation, bool) override { return dir.path() + u'/'; }
  QString GetLibraryFolder(TLibraryFolderType) override { return dir.path() + u'/'; }
  QString GetConfString(const QString& key, const QString& def, const QString& section) override {
    return options.value(section + u'/' + key, def);
  }
  // A missing setting arrives as an empty text, which toInt rejects just as it rejects "abc"; both
  // cases return def, while "12" returns 12.
  int GetConfInt(const QString& key, int def, const QString& section) override {
    bool ok = false;
    const int v = GetConfString(key, QString(), section).toInt(&ok);
    return ok ? v : def;
  }
  // Returns the default without looking at the stored options, so a number set through
  // SetConfString has no effect here.
  long double GetConfFloat(const QString&, const QString&, long double def) override { return def; }
  void SetConfString(const QString& key, const QString& value, const QString& section) override {
    options[section + u'/' + key] = value;
  }
  QString DelConf(const QString& key, const QString& section) override {
    return options.take(section + u'/' + key);
  }
  bool IsLCA() const override { return true; }
  bool IsPHB() const override { return true; }
  void LCAGetCalcOptions(TLCACalcOptions& opts) const override { opts = lcaOptions(); }
  // Shared by the editor's option query and by the connection of the LCA module, so both work with
  // the same data version, calculation version and study period.
  static TLCACalcOptions lcaOptions() {
    TLCACalcOptions o;
    o.dataVersion = datKBOB2022v7;
    o.calcVersion = DataVersionCalcVersion(o.dataVersion);
    o.year = kDefaultStudyPeriod;
    return o;
  }
};

// Sets up all that a thickness change needs, once per benchmark and outside the timing. Members
// are destroyed in reverse order of declaration, so the form must stay after the registry, and the
// registry after the names and services it was given.
struct Scene {
  Services services;
  TdmLCA lca;
  TTranslater names{static_cast<TTranslaterDico*>(nullptr), 0};
  std::unique_ptr<TMaterialList> registry;
  std::unique_ptr<TfmEditMaterials> form;

  Scene() {
    SetTharmelServices(&services);
    QString key;
    ReadCipherKeySetting(kProgramDir + "/Vitrel.opt", TCipherKey::LCAData, key);
    // The data key is copied from the program folder's option file into the options in memory
    // before the LCA module connects, so that a lookup through the services finds it.
    services.SetConfString(CipherKeySetting(TCipherKey::LCAData), key, kCipherKeySection);
    SetDmLCA(&lca);
    lca.Init(kProgramDir + "/LCA/", kProgramDir + "/predim/");
    lca.Connect(kProgramDir + "/LCA/", cnMinergieEco, Services::lcaOptions(), QString(), 0);
    // The order of the languages fixes the name indexes used below: 0 French, 1 German, 2 English,
    // 3 Italian.
    names.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
    registry = std::make_unique<TMaterialList>(services.dir.path() + "/", services.dir.path() + "/", &names,
                                               nullptr);
    registry->AddMaterialsDB(kProgramDir + "/MCT/VitrelGeneric.cel", matorgApplication, false, true, nullptr);

    // Ten layers of free thickness: copies of shipped materials in the user's library.
    const char* english[] = {"Gypsum plaster",    "Reinforced concrete", "Rock wool", "Softwood (spruce/fir)",
                             "Glass wool",        "OSB board",           "EPS 037",   "Wood fibre board",
                             "Hollow clay brick", "Cellular glass"};
    std::vector<const TMaterial*> mats;
    for (const char* name : english)
      for (int i = 0; i < registry->mctCount(); ++i) {
        const TMaterial* m = registry->GetMct(i);
        // The English name must match exactly, and the first hit ends the search. A name the
        // library does not have adds no material, so the sections would then have fewer than ten
        // layers.
        if (!m || m->GetTranslatedName(2) != QLatin1String(name)) continue;
        TSimpleMatEditRec rec;
        registry->FillSimpleMatEditRec(rec, nullptr, m, m->GroupKind());
        rec.display =
            QStringList{m->GetTranslatedName(0), m->GetTranslatedName(1), name, m->GetTranslatedName(3)};
        // A fixed thickness of 0 leaves the layer free, which the benchmarks need because they
        // change it.
        rec.FixedThicknessMM = 0;
        registry->CreateNewMaterial(rec, matorgUser);
        mats.push_back(rec.mat);
        break;
      }
    TMaterialEditInfo rec;
    rec.ConstructionName = "Bench";
    const long double proportions[] = {1, 0.5, 0.2};
    for (long double p : proportions) {
      TMatSection s;
      s.relativeProportion = p;
      for (const TMaterial* m : mats) {
        TMatLayer l;
        // Layers hold plain pointers to materials of the registry, so the registry has to outlive
        // the form that shows them.
        l.material = m;
        // The thickness grows with the number of layers already added: 0.02 for the first, 0.03
        // for the second and 0.11 for the tenth, 0.65 in all.
        l.Thickness = 0.02L + 0.01L * (long double)(s.layers.size());
        s.layers.push_back(l);
      }
      rec.sections.push_back(s);
    }
    TOrmaCalcOptions o;
    o.NormForCalc = ormanorm_ISO;
    o.NormVersion = unVer2014;
    o.OwnerEnvType = evtp_wall;
    o.EnableCondensationCalc = true;
    o.TiConst = 20;
    o.HriType = ormaHT_Constant;
    o.HriConst = 0.6L;
    o.HreType = ormaHT_Constant;
    o.HreConst = 0.8L;
    o.TeType = ormaTT_Constant;
    o.TeConst = -5;
    form = std::make_unique<TfmEditMaterials>(nullptr, registry.get());
    form->setup("bench", o, rec);
    form->resize(1400, 900);
    form->show();
    // Handles the events of the first showing now, so that they do not count in the first measured
    // round.
    QCoreApplication::processEvents();
  }
  // The form goes first, while the services and the LCA module are still registered; the global
  // pointers are cleared next, before the members they point to are destroyed.
  ~Scene() {
    form.reset();
    SetDmLCA(nullptr);
    SetTharmelServices(nullptr);
  }
};

// One changed thickness: everything recomputed and what changed painted (the window's next frame).
void BM_ThicknessChangeToFrame(benchmark::State& state) {
  Scene scene;
  bool thick = false;
  for (auto _ : state) {
    // Switching between 0.2 and 0.16 makes every round a real change; the same value twice could
    // leave nothing to recompute.
    thick = !thick;
    scene.form->tsConstructionGraph->SetLayerThickness(0, 2, thick ? 0.2L : 0.16L);
    // Painting requested by the change is only posted, so the events have to be handled inside the
    // loop for the drawing to be timed.
    benchsupport::ReturnToEventLoop();
  }
  // Reports the U-value of the last state beside the time. It depends on the number of rounds: an
  // odd number ends at 0.2, an even one at 0.16.
  state.counters["U"] = scene.form->lambdaConstruction().U;
}
BENCHMARK(BM_ThicknessChangeToFrame)->Unit(benchmark::kMillisecond);

// The same with the whole window painted, as when it is uncovered.
void BM_ThicknessChangeToFullRepaint(benchmark::State& state) {
  Scene scene;
  bool thick = false;
  for (auto _ : state) {
    thick = !thick;
    scene.form->tsConstructionGraph->SetLayerThickness(0, 2, thick ? 0.2L : 0.16L);
    // repaint() draws at once without waiting for the event loop, so the full drawing of the form
    // is in the measured time.
    scene.form->repaint();
    benchsupport::ReturnToEventLoop();
  }
}
BENCHMARK(BM_ThicknessChangeToFullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Widgets need a QApplication; a QCoreApplication would not be enough to create the form.
  return benchsupport::RunBenchmarks<QApplication>(argc, argv);
}
