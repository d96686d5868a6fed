#pragma once

// The main() of a benchmark program: the Qt application it needs (App: QCoreApplication, or QApplication
// drawing offscreen unless QT_QPA_PLATFORM says otherwise), then Google Benchmark's run.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QtGlobal>

namespace benchsupport {

// What the event loop does between two user actions: the posted events handled and the objects deleted
// later freed (the charts free the drawing items of their removed series and axes that way). A measured
// loop without it piles those items up and slows down run after run.
inline void ReturnToEventLoop() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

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
