// Start-up cost of the LCA reference data: Init (dictionary, conversions, indicators, quick-estimate
// tables) and the first Connect, on the program folder's shipped data. Run by hand:
//   build/bench/bench_lca_load

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>

#include "BenchMain.h"
#include "ProgramFolder.h"
#include "dmLCATestAccess.h"
#include "uLCAUtils.h"
#include "udmLCA.h"

namespace {

using benchsupport::ProgramDir;

TLCACalcOptions optionsFor(TLCADataVersion dv) {
  TLCACalcOptions o;
  o.dataVersion = dv;
  o.calcVersion = DataVersionCalcVersion(dv);
  return o;
}

bool connect(TdmLCA& lca, TLCADataVersion dv) {
  return lca.Connect(ProgramDir() + "LCA/", GetDataVersionCalcNorm(dv), optionsFor(dv), QString(), 0);
}

// What the program does at start-up and for its first project: a new module, Init, one KBOB connection.
void BM_StartupInitAndConnect(benchmark::State& state) {
  const QByteArray k = benchsupport::LCADataKey();
  for (auto _ : state) {
    TdmLCA lca;
    lca.setKeyText(k);
    lca.Init(ProgramDir() + "LCA/", ProgramDir() + "predim/");
    if (!connect(lca, datKBOB2022v7)) state.SkipWithError("connection failed");
    benchmark::DoNotOptimize(tablesOf(lca).mtMaterials.totalRecordCount());
  }
}
BENCHMARK(BM_StartupInitAndConnect)->Unit(benchmark::kMillisecond);

// Reconnecting an initialised module to one data version (a project of another database is opened).
void BM_Connect(benchmark::State& state) {
  const TLCADataVersion dv = TLCADataVersion(state.range(0));
  TdmLCA lca;
  lca.setKeyText(benchsupport::LCADataKey());
  lca.Init(ProgramDir() + "LCA/", ProgramDir() + "predim/");
  for (auto _ : state)
    if (!connect(lca, dv)) state.SkipWithError("connection failed");
}
BENCHMARK(BM_Connect)
    ->Arg(datKBOB2016)
    ->Arg(datKBOB2022v7)
    ->Arg(datOko2016)
    ->Arg(datLux2016)
    ->Unit(benchmark::kMillisecond);

// Init and one connection of every data version (the LCA-codes dialog opens them all).
void BM_InitAndConnectEveryDataVersion(benchmark::State& state) {
  const QByteArray k = benchsupport::LCADataKey();
  for (auto _ : state) {
    TdmLCA lca;
    lca.setKeyText(k);
    lca.Init(ProgramDir() + "LCA/", ProgramDir() + "predim/");
    for (int dv = 0; dv < LCADataVersionCount; ++dv)
      if (!connect(lca, TLCADataVersion(dv))) state.SkipWithError("connection failed");
  }
}
BENCHMARK(BM_InitAndConnectEveryDataVersion)->Unit(benchmark::kMillisecond);

// One data set with its standard transports, as the calculation asks for every layer.
void BM_GetInfosWithTransports(benchmark::State& state) {
  TdmLCA lca;
  lca.setKeyText(benchsupport::LCADataKey());
  lca.Init(ProgramDir() + "LCA/", ProgramDir() + "predim/");
  TdmLCA* previous = SetDmLCA(&lca);
  connect(lca, datKBOB2022v7);
  const TGUID guid = StrToGUIDEx(tablesOf(lca).mtTransports.rawValue(0, "id_mat").toString());
  TIMat m;
  for (auto _ : state) benchmark::DoNotOptimize(lca.GetInfos(guid, LCAmat, m, LCATRansportStd));
  SetDmLCA(previous);
}
BENCHMARK(BM_GetInfosWithTransports);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarks<QCoreApplication>(argc, argv);
}
