// Time to draw the four impact charts of n records (side by side, stacked, pie) and to render one of them
// into an 800 × 400 image. n runs from a single element's materials (25) to the elements of a large project
// (400); the records take their colours from a running list of 24, as the result views do.
#include <QApplication>
#include <QtCharts/QChart>

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchMain.h"
#include "uLCAChartsDisplay.h"

namespace {

constexpr int RunningColours = 24;

TTabImpactGraphique Records(int n) {
  TTabImpactGraphique records;
  for (int i = 0; i < n; ++i) {
    TLCAImpacts impacts;
    for (TIndPos p = LCAIndPosFirst; p <= LCAIndPosLast; ++p) impacts[p] = 1 + (i * 37 + p * 11) % 100;
    AddImpactGraphique(records, impacts, (i % RunningColours) * 0x0A0B0C, Qt::SolidPattern, 1 + i % 2,
                       QStringLiteral("Element %1").arg(i + 1), false);
  }
  return records;
}

void DrawAndRender(benchmark::State& state, TChartTypes type) {
  TLCAIndicator indicators[LCAIndCount];
  TLCAIndicators list;
  for (auto& i : indicators) {
    i.abr = "GWP";
    i.unity = "kg";
    i.digits = 2;
    list << &i;
  }
  std::unique_ptr<QChart> charts[LCAIndCount];
  for (auto& c : charts) c = std::make_unique<QChart>();
  const TLCACharts all{charts[0].get(), charts[1].get(), charts[2].get(), charts[3].get()};
  const TTabImpactGraphique records = Records(int(state.range(0)));
  TChartParams params;
  params.chartType = type;
  params.showValues = 1;
  params.showLimits = true;
  params.limits[1].mat = {40, 80};
  for (auto _ : state) {
    DisplayImpactCharts(all, list, records, params);
    benchmark::DoNotOptimize(RenderChartToImage(charts[0].get(), QSize(800, 400)));
    benchsupport::ReturnToEventLoop();
  }
}

void BM_SideCharts(benchmark::State& state) {
  DrawAndRender(state, TChartTypes::side);
}
void BM_StackedCharts(benchmark::State& state) {
  DrawAndRender(state, TChartTypes::stacked);
}
void BM_PieCharts(benchmark::State& state) {
  DrawAndRender(state, TChartTypes::pie);
}

}  // namespace

BENCHMARK(BM_SideCharts)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StackedCharts)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PieCharts)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarks<QApplication>(argc, argv);
}
