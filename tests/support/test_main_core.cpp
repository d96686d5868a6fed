// main() of the non-GUI test executables: a QCoreApplication, so that Qt's event loop, timers and
// application paths are available to the code under test. A Qt warning fails the running test.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "QtMessageGuard.h"

int main(int argc, char** argv) {
  InstallQtMessageGuard([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  EndQtMessageGuard();
  return result;
}
