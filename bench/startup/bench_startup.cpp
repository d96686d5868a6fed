// Start-up time of the program on the shipped program folder, with a private user folder and the offscreen
// platform. Run by hand:
//   build/release/bench/bench_startup
// It prints first the time from the start of this process to the main window shown with the libraries
// loaded and the LCA data connected (one cold start), then the benchmarks of the repeated start-up steps.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>
#include <cstdio>

#include "uProgramStart.h"
#include "udmTharmel.h"
#include "ufmMain.h"

namespace {

QString programDir() {
  const QByteArray env = qgetenv("VITREL_PROGRAM_DIR");
  return QDir(env.isEmpty() ? QStringLiteral(VITREL_PROGRAM_DIR) : QString::fromLocal8Bit(env))
             .absolutePath() +
         "/";
}

// Seconds since this process started, from /proc (clock-tick resolution).
double secondsSinceProcessStart() {
  QFile stat(QStringLiteral("/proc/self/stat")), uptime(QStringLiteral("/proc/uptime"));
  if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly)) return -1;
  const QByteArray s = stat.readAll();
  // Field 22 (start time in ticks) counted after the closing parenthesis of the command name.
  const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
  constexpr int kStartTimeField = 22 - 3;
  const double startTicks = fields.value(kStartTimeField).toDouble();
  const double up = uptime.readAll().split(' ').value(0).toDouble();
  return up - startTicks / double(sysconf(_SC_CLK_TCK));
}

// One start as the program makes it: main window, modules, window shown, libraries and LCA connection.
bool startOnce(bool showWindow) {
  TfmMain window;
  TProgramModules modules;
  QString error;
  if (!modules.Create(error)) return false;
  if (showWindow) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
  }
  QStringList messages;
  return modules.LoadLibraries(messages);
}

void BM_StartModulesAndLibraries(benchmark::State& state) {
  for (auto _ : state) {
    TProgramModules modules;
    QString error;
    if (!modules.Create(error)) state.SkipWithError("the modules could not be created");
    QStringList messages;
    if (!modules.LoadLibraries(messages)) state.SkipWithError("the libraries did not load");
  }
}
BENCHMARK(BM_StartModulesAndLibraries)->Unit(benchmark::kMillisecond);

void BM_StartWithMainWindowShown(benchmark::State& state) {
  for (auto _ : state)
    if (!startOnce(true)) state.SkipWithError("start failed");
}
BENCHMARK(BM_StartWithMainWindowShown)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
  qputenv("XDG_CONFIG_DIRS", QFile::encodeName(home.path() + "/etc"));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
  QApplication app(argc, argv);
  udmTharmel::SetProgramFolder(programDir());
  const bool ok = startOnce(true);
  std::printf("process start to main window shown with libraries and LCA data: %.0f ms%s\n",
              secondsSinceProcessStart() * 1000.0, ok ? "" : " (start FAILED)");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
