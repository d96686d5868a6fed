// main() of the GUI test executables: a QApplication on the offscreen platform unless told otherwise. A Qt
// warning fails the running test.
#include <QApplication>

#include <gtest/gtest.h>

#include "QtMessageGuard.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  InstallQtMessageGuard([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  EndQtMessageGuard();
  return result;
}
