// A shipped sample project to the PDF of its building LCA report, as the print command does it: the building
// LCA computed over the whole lifespan, the results document written, the report filled and laid out (five
// pages with the limit charts) and written to a PDF file. Each shipped sample is measured, opened once with
// the program's libraries and the shipped KBOB 2022 data under Minergie-ECO; the target is 300 ms. Run by
// hand (offscreen without a display):
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_lca_report

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "uCipherKeys.h"
#include "uGlazing.h"
#include "uLCAReportShow.h"
#include "uMaterialList.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uProjectMaterialRegistry.h"
#include "uWinDB.h"
#include "udmLCA.h"

namespace {

QString programDir() {
  const QByteArray env = qgetenv("VITREL_PROGRAM_DIR");
  return QDir(env.isEmpty() ? QStringLiteral(VITREL_PROGRAM_DIR) : QString::fromLocal8Bit(env))
             .absolutePath() +
         "/";
}

const char* const kSamples[] = {"Sample single-family house.orma",
                                "Sample renovated apartment building.orma"};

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
    for (const char* f : {"sample-alpha.wdb", "sample-beta.wdb"})
      products.LoadFromWDBFile(products.MainFolder() + QLatin1String(f), nullptr);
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
  static TProgram p;
  return p;
}

void BM_SampleProjectToPdf(benchmark::State& state) {
  TProgram& p = program();
  if (!p.ready) {
    state.SkipWithError("the shipped LCA data did not connect");
    return;
  }
  TOrmaProject project;
  project.LoadProject(programDir() + "samples/" + QLatin1String(kSamples[state.range(0)]));
  std::unique_ptr<TdmReportLCA> module = CreateReportLCAModule();
  const TLCAReportArgs args =
      LCAReportArgsOf(TReportOpts{}, false, project.LCACalcNorm(), project.LCACalcOpts());
  QTemporaryDir dir;
  const QString pdf = dir.filePath("report.pdf");
  qint64 bytes = 0;
  for (auto _ : state) {
    QString error;
    if (!ExportBuildingLCAReportPdf(*module, project, args, 0, pdf, error)) {
      state.SkipWithError(error.toUtf8().constData());
      return;
    }
    bytes = QFile(pdf).size();
  }
  state.counters["pdf_kB"] = double(bytes) / 1024;
  state.SetLabel(kSamples[state.range(0)]);
}
BENCHMARK(BM_SampleProjectToPdf)->ArgName("sample")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
