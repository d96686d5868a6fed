/*
 * Gives fuzz harnesses one application object and one scratch folder, both kept for the life of
 * the process; a failed setup step ends in Fail, which aborts.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzzsupport {

void EnsureApplication() {
  // Qt keeps references to argc and argv, so they must live as long as the application.
  static int argc = 1;
  static char name[] = "harness";
  static char* argv[] = {name, nullptr};
  static const std::unique_ptr<QCoreApplication> app(
      QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv));
}

namespace {

QTemporaryDir& Scratch() {
  static QTemporaryDir dir;
  return dir;
}

}  // namespace

QString ScratchFile(const QString& name) {
  if (!Scratch().isValid()) Fail("no scratch folder");
  return Scratch().filePath(name);
}

QString WriteScratchFile(const QString& name, const QByteArray& bytes) {
  const QString path = ScratchFile(name);
  QFile f(path);
  // A short write fails too, so no reader gets a truncated input.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    Fail("cannot write the scratch file");
  return path;
}

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace fuzzsupport
