// Program entry of Vitrel.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "uProgramStart.h"
#include "udmTharmel.h"
#include "ufmMain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vitrel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Vitrel"));
  QApplication::setOrganizationName(QStringLiteral("Vitrel"));
  QApplication::setApplicationVersion(QStringLiteral(VITREL_VERSION));

  // The main window first: until the data module exists it uses only the folder and option routines.
  TfmMain mainWindow;

  // The data module (dictionary, translator, libraries) and the LCA reference data. Without a dictionary
  // nothing later can work: the start ends with the message.
  TProgramModules modules;
  QString error;
  if (!modules.Create(error)) {
    QMessageBox::critical(nullptr, QStringLiteral("Vitrel"), error);
    return 1;
  }
  TdmTharmel& data = *modules.dataModule();
  data.setMessageHandler([&mainWindow](const QString& caption, const QString& text) {
    QMessageBox::warning(&mainWindow, caption, text);
  });
  if (!modules.initMessages().isEmpty())
    QMessageBox::warning(nullptr, QStringLiteral("Vitrel"), modules.initMessages().join(QLatin1Char('\n')));

  mainWindow.show();
  // Once the window shows: the libraries and the LCA connection; whatever did not load is listed at once.
  QTimer::singleShot(0, &mainWindow, [&] {
    QStringList messages;
    if (!modules.LoadLibraries(messages) && !messages.isEmpty())
      QMessageBox::warning(
          &mainWindow,
          data.Translate(QStringLiteral("LoadErrorsCaption"), QStringLiteral("Erreurs de chargement")),
          messages.join(QLatin1Char('\n')));
  });
  return QApplication::exec();
}
