// Start of the material registry (LoadFromDirectories) on a generated producer library of 10,000 layered
// materials, and on the shipped libraries (the folder named by VITREL_BENCH_MATERIALS, skipped when unset):
// once from the library files (the caches are deleted before each run) and once from the caches written by
// the previous start. The counters base_MiB and peak_MiB give the resident memory before a start and its
// peak during the start (Linux: the peak is reset before each start; elsewhere they stay 0).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "uMaterialList.h"

namespace {

constexpr int kMaterials = 10000;

// Sample data made up for the benchmark: one layer per material, names in four languages.
struct Generated {
  QTemporaryDir dir;
  QString main, cust;
  Generated() {
    main = dir.path() + "/main/";
    cust = dir.path() + "/cust/";
    QDir().mkpath(main);
    QDir().mkpath(cust);
    TMaterialsDB lib(nullptr, matorgProductor, true);
    lib.SetCompany("Benchmark producer");
    lib.SetCompanyId("3C1D2B4A-5E6F-4708-9A1B-2C3D4E5F6071");
    lib.SetVersion(1);
    for (int i = 0; i < kMaterials; ++i) {
      auto m = std::make_unique<TSimpleMaterialDB>();
      m->id = QString("00000000-0000-4000-8000-%1").arg(i, 12, 10, QChar(u'0'));
      for (const char* lang : {"de", "fr", "it", "en"})
        m->addName(lang, "", QString("Material %1 %2").arg(i).arg(lang));
      m->information()->addcountry("CH", 0, 0);
      m->information()->setGroupkind(mdbGrpInsulation);
      auto* layer = m->AddLayer();
      layer->id = QString("00000000-0000-4000-9000-%1").arg(i, 12, 10, QChar(u'0'));
      layer->addGeometry("", 100, "", "", "");
      layer->addThermal("", 0.035L, 0, 20, 20, 0.28L, 0, 0, 0, 0, 0);
      layer->addPhysical("", 0, 0, 0, 0, 30, 0, "", "", "", "");
      lib.add(std::move(m), "");
    }
    lib.SaveToFile(main + "generated.cel");
  }
};

Generated& generated() {
  static Generated g;
  return g;
}

// Resident memory in MiB from /proc/self/status ("VmRSS", "VmHWM"); 0 where there is none.
double residentMiB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

// Frees what the allocator keeps and makes the current resident size the peak.
void resetPeak() {
  malloc_trim(0);
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

void removeCaches(const QString& cust) {
  for (const char* name : {kProducersCacheName, kOthersCacheName, kCustomsCacheName})
    QFile::remove(QDir(cust).filePath(QString::fromLatin1(name)));
}

void run(benchmark::State& state, const QString& main, const QString& cust, bool fromCache) {
  {
    TMaterialList warm(main, cust, nullptr, nullptr);  // writes the caches
    removeCaches(cust);
    warm.LoadFromDirectories(nullptr);
  }
  int count = 0;
  double base = 0, peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!fromCache) removeCaches(cust);
    resetPeak();
    base = std::max(base, residentMiB("VmRSS:"));
    state.ResumeTiming();
    {
      TMaterialList list(main, cust, nullptr, nullptr);
      list.LoadFromDirectories(nullptr);
      count = list.mctCount();
      benchmark::DoNotOptimize(count);
      state.PauseTiming();
      peak = std::max(peak, residentMiB("VmHWM:"));
      state.ResumeTiming();
    }
  }
  state.counters["materials"] = count;
  state.counters["base_MiB"] = base;
  state.counters["peak_MiB"] = peak;
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_GeneratedFromFiles(benchmark::State& state) {
  run(state, generated().main, generated().cust, false);
}
void BM_GeneratedFromCaches(benchmark::State& state) {
  run(state, generated().main, generated().cust, true);
}

void shipped(benchmark::State& state, bool fromCache) {
  const QString folder = qEnvironmentVariable("VITREL_BENCH_MATERIALS");
  if (folder.isEmpty() || QDir(folder).entryList({"*.cel"}, QDir::Files).isEmpty()) {
    state.SkipWithError("VITREL_BENCH_MATERIALS names no folder with libraries");
    return;
  }
  QTemporaryDir cust;
  run(state, folder, cust.path(), fromCache);
}
void BM_ShippedFromFiles(benchmark::State& state) {
  shipped(state, false);
}
void BM_ShippedFromCaches(benchmark::State& state) {
  shipped(state, true);
}

BENCHMARK(BM_GeneratedFromFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratedFromCaches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShippedFromFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShippedFromCaches)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
