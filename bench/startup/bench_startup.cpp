// Start-up time of the program on the shipped program folder, with a private user folder and the offscreen
// platform. Run by hand:
//   build/release/bench/bench_startup
// It prints first the time from the start of this process to a usable main window: the window's own
// start-up run with the sample house on the command line (libraries loaded, LCA data connected, the project
// open), with the machine's load; then the benchmarks of the repeated start-up steps.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>
#include <cstdio>

#include "ProgramFolder.h"
#include "uProgramStart.h"
#include "udmTharmel.h"
#include "ufmMain.h"

namespace {

using benchsupport::ProgramDir;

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

const char kSample[] = "samples/Sample single-family house.orma";

// The machine's load averages over 1, 5 and 15 minutes.
QString loadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("unknown");
  return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

// The program's start as the user sees it: the main window's start-up with the sample project on the
// command line, until the window is usable with the project open.
bool startWithProject() {
  TfmMain window;
  TProgramModules modules;
  QString error;
  if (!modules.Create(error)) return false;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return false;
  window.StartUp(modules, {ProgramDir() + kSample});
  const bool ok = window.Initialized() && window.startupFailures().isEmpty() &&
                  modules.dataModule()->project() != nullptr &&
                  modules.dataModule()->CurrentFileName() == ProgramDir() + kSample;
  window.action(QStringLiteral("acOptions__WarnIfProjectNotSaved"))->setChecked(false);
  window.close();
  return ok;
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

void BM_StartWithSampleProject(benchmark::State& state) {
  for (auto _ : state)
    if (!startWithProject()) state.SkipWithError("start failed");
}
BENCHMARK(BM_StartWithSampleProject)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
  qputenv("XDG_CONFIG_DIRS", QFile::encodeName(home.path() + "/etc"));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
  QApplication app(argc, argv);
  udmTharmel::SetProgramFolder(ProgramDir());
  const bool ok = startWithProject();
  std::printf(
      "process start to a usable main window with the sample project open: %.0f ms%s (load average %s)\n",
      secondsSinceProcessStart() * 1000.0, ok ? "" : " (start FAILED)", qUtf8Printable(loadAverage()));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
