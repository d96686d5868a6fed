#include "uProgramEntry.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <climits>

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
// So is a message whose text, wrapped as a message box wraps it, stands taller than this share of the
// screen's height: a few long lines wrap into as many lines as a long list.
constexpr double kMostScreenShareOfABox = 0.5;
// The widest a message box lays its text out (px), and the share of the screen's width it keeps to on a
// narrower screen.
constexpr int kBoxTextWidth = 500;
constexpr int kBoxTextScreenDivisor = 2;

// Whether the text is too tall for a message box on the screen the parent stands on.
bool tooTallForABox(QWidget* parent, const QString& text) {
  if (text.count(u'\n') >= kMostLinesInABox) return true;
  const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  if (!screen) return false;
  const QRect available = screen->availableGeometry();
  const int width = std::min(kBoxTextWidth, available.width() / kBoxTextScreenDivisor);
  const QFontMetrics metrics(parent ? parent->font() : QApplication::font());
  const int height = metrics.boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap, text).height();
  return height > available.height() * kMostScreenShareOfABox;
}

void warn(QWidget* parent, const QString& caption, const QString& text) {
  if (tooTallForABox(parent, text)) {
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
