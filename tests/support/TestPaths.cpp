/*
 * Turns folder paths fixed at compile time into cleaned paths for tests, without checking that the
 * folders exist.
 */
#include "TestPaths.h"

#include <QByteArray>
#include <QDir>

namespace testsupport {

QString programDir() {
  // A variable set to nothing counts as unset, so the default still applies.
  const QByteArray env = qgetenv("VITREL_PROGRAM_DIR");
  return QDir::cleanPath(env.isEmpty() ? QStringLiteral(VITREL_DEFAULT_PROGRAM_DIR)
                                       : QString::fromLocal8Bit(env));
}

QString fixturesDir() {
  return QDir::cleanPath(QStringLiteral(VITREL_FIXTURES_DIR));
}

}  // namespace testsupport
