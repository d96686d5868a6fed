#include "uProgramEntry.h"

#include <QApplication>
#include <QTimer>

#include "uDicoText.h"
#include "uMessageDlg.h"
#include "uProgramStart.h"
#include "udmTharmel.h"
#include "ufmBigMessage.h"

namespace {

void showBox(QWidget* parent, const QString& caption, const QString& text, TMsgDlgType type) {
  std::unique_ptr<QMessageBox> box(CreateMessageDlgEx(QString(), text, type, QMessageBox::Ok, parent));
  if (!caption.isEmpty()) box->setWindowTitle(caption);
  box->exec();
}

// A message of more lines than this is shown in a box of its own size that scrolls the text (a message box
// grows with its text, past the screen's bottom with its OK button).
constexpr int kMostLinesInABox = 20;

void warn(QWidget* parent, const QString& caption, const QString& text) {
  if (text.count(u'\n') >= kMostLinesInABox) {
    ShowBigMessage(caption, text, {translated("ok", "OK")}, 0, 0);
    return;
  }
  showBox(parent, caption, text, TMsgDlgType::mtWarning);
}

}  // namespace

std::function<void(const QString& caption, const QString& text)> ProgramMessages(QWidget* window) {
  return [window](const QString& caption, const QString& text) { warn(window, caption, text); };
}

void CheckProjectFileAssociation(TdmTharmel& data) {
  data.CheckFilesAssociation([&data](const QString& question) {
    return data.MessageDlgEx(QString(), question, TMsgDlgType::mtWarning, mbYes | mbNo, 0) == mbYes;
  });
}

bool LoadLibrariesAtStart(TProgramModules& modules) {
  TdmTharmel& data = *modules.dataModule();
  QStringList messages;
  constexpr int kCloseProgram = 1;
  if (!modules.LoadLibraries(messages) && !messages.isEmpty() &&
      ShowBigMessage(data.Translate(QStringLiteral("warning"), QStringLiteral("Attention")),
                     messages.join(u'\n'),
                     {data.Translate(QStringLiteral("ok"), QStringLiteral("OK")),
                      data.Translate(QStringLiteral("CloseProgram"), QStringLiteral("Fermer l'application"))},
                     0, kCloseProgram) == kCloseProgram)
    return false;
  return true;
}

int RunProgram(const std::function<std::unique_ptr<QWidget>()>& createMainWindow,
               const std::function<void(TProgramModules&, QWidget&)>& afterLoad,
               const std::function<void(TProgramModules&, QWidget&)>& startUp,
               const std::function<std::unique_ptr<QObject>()>& createReportModule) {
  // The main window first: until the data module exists it may use only the folder and option routines.
  std::unique_ptr<QWidget> mainWindow = createMainWindow();
  {
    TProgramModules modules;
    QString error;
    if (!modules.Create(error, createReportModule)) {
      // Without the dictionary there is no translator and no library: nothing later could work.
      mainWindow.reset();
      QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), error);
      return 1;
    }
    TdmTharmel& data = *modules.dataModule();
    QWidget* window = mainWindow.get();
    data.setMessageHandler(ProgramMessages(window));
    // A missing LCA dictionary has its own error box; the other files that did not load share one warning.
    if (!modules.initError().isEmpty())
      showBox(nullptr, QApplication::applicationDisplayName(), modules.initError(), TMsgDlgType::mtError);
    if (!modules.initMessages().isEmpty())
      warn(nullptr, QApplication::applicationDisplayName(), modules.initMessages().join(u'\n'));

    mainWindow->show();
    QTimer::singleShot(0, window, [&] {
      if (startUp) {
        startUp(modules, *window);
        return;
      }
      CheckProjectFileAssociation(data);
      if (!LoadLibrariesAtStart(modules)) {
        window->close();
        return;
      }
      if (afterLoad) afterLoad(modules, *window);
    });
    const int result = QApplication::exec();
    // The main window goes first: its pages and its destructor still use the modules. Messages of the
    // modules' own freeing then have no window to stand over.
    mainWindow.reset();
    data.setMessageHandler(ProgramMessages(nullptr));
    return result;
  }
}
