// Time of the stages after the hourly global irradiation (split, temperature, façades, cloud cover,
// humidity, long wave, wind) on a synthetic year, without the data files.
#include <benchmark/benchmark.h>

#include <cmath>

#include "KgDiffuseTilt.h"
#include "KgHumidity.h"
#include "KgTemperature.h"
#include "KgWind.h"
#include "StageTestSupport.h"

namespace {

using namespace klimgen::stages;

// Builds a made-up station record: three site values, twelve monthly blocks and three closing
// values. Slots not assigned here stay zero from the initialisation.
TtdistrRecord station() {
  TtdistrRecord r{};
  r[1] = 8500;
  r[2] = 47400;
  r[3] = 420;
  for (int m = 1; m <= 12; ++m) {
    // Each month owns 26 slots starting at 4: January begins at 4, February at 30 and December at
    // 290. December's block ends at 315, so the closing values from 316 on do not overlap it.
    const int b = 4 + 26 * (m - 1);
    const int q[5] = {-20, 20, 100, 180, 220};
    for (int i = 0; i < 5; ++i) r[b + i] = q[i];
    r[b + 7] = 100, r[b + 8] = 50, r[b + 9] = 150, r[b + 13] = 20, r[b + 14] = 5, r[b + 15] = 30;
    r[b + 17] = -250, r[b + 18] = 260, r[b + 19] = -400, r[b + 20] = 300;
    r[b + 21] = 50, r[b + 22] = 150, r[b + 23] = -150;
  }
  r[316] = -80, r[317] = 100, r[318] = 100;
  return r;
}

// Runs the stages in the order of their data: the split yields the diffuse part, daily
// temperatures feed the hourly ones, these feed the humidity, and its dew points feed the long
// wave radiation.
void BM_LateStagesZurich(benchmark::State& state) {
  klimgen::State s = stagetest::siteState(47.38f, 8.57f, 556.0f);
  // A table filled with ones stands in for the one read from file, so the split can call the
  // direct-normal model without data files.
  s.planes.DirintTable.v.fill(1.0f);
  // This sun table only serves to make the irradiation that the rounds start from, and it is not
  // timed.
  const SolarYear sunOnce = buildSolarYear(s);
  const stagetest::Irradiation base = stagetest::syntheticIrradiation(sunOnce);
  // Twelve monthly values are followed by their rounded mean: the temperatures add up to 113, and
  // 113 / 12 = 9.4 is entered as 9.
  Monthly mt = {0, 1, 5, 9, 13, 17, 19, 18, 15, 10, 5, 1, 9};
  const Monthly mdpTarget = {-3, -3, 0, 3, 7, 11, 13, 13, 10, 6, 2, -2, 5};
  Monthly mws = {3.1f, 3.3f, 3.5f, 3.2f, 2.9f, 2.6f, 2.5f, 2.4f, 2.6f, 2.8f, 3.0f, 3.2f, 2.9f};
  const TtdistrRecord rec = station();
  for (auto _ : state) {
    // The split receives the global irradiation through its outputs as well, so each round works
    // on its own copy and base stays the same for the next. The copying is part of the measured
    // time.
    stagetest::Irradiation irr = base;
    const SolarYear sun = buildSolarYear(s);  // the pipeline builds the sun table once per call
    Hourly diffuse(kHoursPerYear), direct(kHoursPerYear);
    Monthly md{}, mb{};
    SplitInputs sin{&irr.monthlyGlobal,
                    &irr.dailyGlobal,
                    &irr.clearGlobal,
                    &irr.clearDiffuse,
                    &sun,
                    [&s](float a, float b, float c, float d, float e, float f, float g, float h) {
                      return klimgen::DirintDirectNormal(s, a, b, c, d, e, f, g, h);
                    }};
    splitDirectDiffuse(sin, {&irr.global, &diffuse, &direct, &md, &mb});

    // Daily temperature, humidity and wind are handed this same generator in turn, so changing
    // their order could change the numbers each one gets.
    StateRandom random(s);
    const TemperatureStatistics st = deriveTemperatureStatistics(rec, mt, mdpTarget, 47.38f);
    DailyTemperatureInputs din{&mt, &irr.monthlyGlobal, &irr.dailyGlobal, &irr.dailyClear, 47.38f};
    const Daily td = generateDailyTemperature(din, st, random);
    HourlyTemperatureInputs hin{&mt,
                                &irr.monthlyGlobal,
                                &td,
                                &irr.dailyGlobal,
                                &irr.global,
                                &diffuse,
                                &irr.clearGlobal,
                                &irr.clearDiffuse,
                                &sun};
    HourlyTemperatureResult ht = generateHourlyTemperature(hin, st);
    benchmark::DoNotOptimize(computeDesignMinTemperature(td));

    Hourly pg[4], pd[4];
    Monthly pm[4];
    PlanesInputs pin{&mt, 47.38f, &irr.global, &irr.clearGlobal, &irr.clearDiffuse, &irr.clearness, &sun};
    PlanesOutputs pout;
    pout.hourlyDiffuse = &diffuse;
    // The commas join the three assignments into one loop body, so each of the four planes gets
    // all its output arrays. The arrays must outlive the call below, since only their addresses
    // are stored.
    for (int p = 0; p < 4; ++p)
      pout.hourlyGlobalPlane[p] = &pg[p], pout.hourlyDiffusePlane[p] = &pd[p],
      pout.monthlyGlobalPlane[p] = &pm[p];
    irradiateVerticalPlanes(pin, pout);

    CloudCoverInputs cin{&irr.clearness, &irr.global, &irr.clearGlobal, &diffuse, &irr.clearDiffuse,
                         &sun,           47.38f};
    const Hourly cloud = computeCloudCover(cin);
    // The dew points start as a copy of the target because the humidity stage gets their address
    // as an output; the target itself stays constant over the rounds.
    Monthly mdp = mdpTarget, mrh{};
    Monthly12 up{}, lo{};
    // These arrays hold just the twelve months, indexed from 0, without the thirteenth value that
    // the Monthly arrays carry.
    for (int m = 0; m < 12; ++m) up[m] = st.dewPointUpperBound[m], lo[m] = st.dewPointLowerBound[m];
    Hourly hdp, hrh, hap, hmr;
    HumidityInputs hmin{&mt,
                        &irr.monthlyGlobal,
                        &irr.monthlyExtra,
                        &irr.clearness,
                        &irr.dailyExtra,
                        &td,
                        &ht.temperature,
                        &irr.global,
                        &cloud,
                        &up,
                        &lo,
                        556.0f};
    // Has to come before the long wave stage, which reads the hourly dew points filled in here.
    generateHumidity(hmin, {&mdp, &mrh, &ht.hourOfMinimum, &hdp, &hrh, &hap, &hmr}, random);
    Hourly lw;
    Monthly mlw{};
    computeLongWaveRadiation({&irr.global, &ht.temperature, &hdp, &sun, 47.38f}, lw, mlw);

    // The scale factor is supplied as a callback, so the wind stage gets it as a double whatever
    // type the function returns.
    WindInputs win{&mws, 0, 100, 47.38f, &irr.dailyExtra, &irr.dailyGlobal, [](double k) {
                     return static_cast<double>(klimgen::WeibullScaleFactor(k));
                   }};
    benchmark::DoNotOptimize(generateHourlyWind(win, random));
    benchmark::DoNotOptimize(mlw);
  }
}

BENCHMARK(BM_LateStagesZurich)->Unit(benchmark::kMillisecond);

}  // namespace
