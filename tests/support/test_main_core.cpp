// main() of the non-GUI test executables: a QCoreApplication, so that Qt's event loop, timers and
// application paths are available to the code under test.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
