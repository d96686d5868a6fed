#pragma once

// The main() of a benchmark program: the Qt application it needs (App: QCoreApplication, or QApplication
// drawing offscreen unless QT_QPA_PLATFORM says otherwise), then Google Benchmark's run.

#include <benchmark/benchmark.h>

#include <QtGlobal>

namespace benchsupport {

template <class App>
int RunBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  App app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchsupport
