// Load speed of the company library reader on a generated library of 10,000 layered materials (names in
// four languages, a country of sale, an explanation and two layers each with geometry, thermal, physical
// and a KBOB link), from the file's bytes to the listed materials. Materials per second are reported as
// items/s; peak memory is seen with /usr/bin/time -v.
#include <benchmark/benchmark.h>

#include "uMatDBLibrary.h"

namespace {

constexpr int kMaterials = 10000;
constexpr int kLayersPerMaterial = 2;

// Sample data made up for the benchmark.
const QByteArray& sampleLibrary() {
  static const QByteArray bytes = [] {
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
      m->information()->setGroupkind(mdbGrpInsulation);
      for (int l = 0; l < kLayersPerMaterial; ++l) {
        auto* layer = m->AddLayer();
        layer->id =
            QString("00000000-0000-4000-9000-%1").arg(i * kLayersPerMaterial + l, 12, 10, QChar(u'0'));
        layer->addGeometry("", 100 + 20 * l, "", "", "");
        layer->addThermal("", 0.035L, 0, 20, 20, 1000, 0, 0, 0, 0, 0);
        layer->addPhysical("", 0, 0, 0, 0, 30, 0, "", "", "", "");
        layer->AddLCA(codes, "");
      }
      lib.add(std::move(m), "");
    }
    QByteArray data;
    lib.SaveToBytes(data, "bench");
    return data;
  }();
  return bytes;
}

void BM_LoadLibrary(benchmark::State& state) {
  const QByteArray& bytes = sampleLibrary();
  for (auto _ : state) {
    TMaterialsDB lib(nullptr, matorgProductor, false);
    if (lib.LoadFromBytes(bytes, "bench") != mdbOk || lib.Count() != kMaterials)
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(lib.Count());
  }
  state.SetItemsProcessed(state.iterations() * kMaterials);
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
