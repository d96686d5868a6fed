// Program entry of Vitrel.
#include <QApplication>

#include "ufmMain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vitrel"));
  QApplication::setOrganizationName(QStringLiteral("Vitrel"));

  TfmMain mainWindow;
  mainWindow.show();
  return QApplication::exec();
}
