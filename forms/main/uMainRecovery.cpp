#include "uMainRecovery.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <exception>
#include <functional>
#include <iterator>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

#include "uDicoText.h"
#include "uOrmaProject.h"
#include "udmTharmel.h"
#include "ufmMain.h"
#include "ufmRecoveryCopies.h"

namespace main_recovery {

const char kIntervalAction[] = "acOptions__RecoveryInterval";

// How a copy is named in messages: its project (uRecovery::ProjectNameOf) and the time of the copy; a copy
// without record by its own file.
QString copyName(const TRecoveryCopy& copy) {
  if (!copy.copiedAt.isValid()) return QDir::toNativeSeparators(copy.copyFile);
  return translated("RecoveryCopyName", "\"%1\" du %2")
      .arg(uRecovery::ProjectNameOf(copy), QLocale().toString(copy.copiedAt, QLocale::ShortFormat));
}

// The write end of the pipe the termination signal is told through; -1 while none is installed.
volatile std::sig_atomic_t terminationPipe = -1;

void onTerminationSignal(int) {
  const int saved = errno;
  const char byte = 1;
  // Only what a signal handler may do: a full pipe already wakes the loop.
  if (terminationPipe >= 0 && ::write(terminationPipe, &byte, 1) < 0) {
  }
  errno = saved;
}

// The flags the termination sets (TStopAtTermination), on the window's thread only.
std::vector<std::atomic<bool>*>& stopFlags() {
  static std::vector<std::atomic<bool>*> flags;
  return flags;
}

}  // namespace main_recovery

TStopAtTermination::TStopAtTermination(std::atomic<bool>& flag) : FFlag(flag) {
  main_recovery::stopFlags().push_back(&FFlag);
}

TStopAtTermination::~TStopAtTermination() {
  std::erase(main_recovery::stopFlags(), &FFlag);
}

// Turns the signals that tell the program to end (SIGTERM from the system, SIGINT from Ctrl+C in the terminal
// that started it, SIGHUP when that terminal closes) into a call in the event loop: the handler writes a
// byte into a socket pair, whose other end wakes the loop. A second signal of a kind ends the program at
// once, as it would without the watch. The previous handlers come back when the watch goes.
class TMainRecovery::TTerminationWatch {
 public:
  explicit TTerminationWatch(std::function<void()> terminated) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, FPipe) != 0) {
      FPipe[0] = FPipe[1] = -1;
      return;
    }
    FNotifier = std::make_unique<QSocketNotifier>(FPipe[0], QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FNotifier.get(),
                     [this, terminated = std::move(terminated)] {
                       char bytes[16];
                       while (::read(FPipe[0], bytes, sizeof bytes) > 0) {
                       }
                       terminated();
                     });
    FPreviousPipe = main_recovery::terminationPipe;
    main_recovery::terminationPipe = FPipe[1];
    struct sigaction action {};
    action.sa_handler = main_recovery::onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &FPrevious[i]);
  }
  ~TTerminationWatch() {
    if (FPipe[0] < 0) return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &FPrevious[i], nullptr);
    main_recovery::terminationPipe = FPreviousPipe;
    FNotifier.reset();
    ::close(FPipe[0]);
    ::close(FPipe[1]);
  }
  TTerminationWatch(const TTerminationWatch&) = delete;
  TTerminationWatch& operator=(const TTerminationWatch&) = delete;

 private:
  static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
  int FPipe[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> FNotifier;
  struct sigaction FPrevious[std::size(kSignals)]{};
  std::sig_atomic_t FPreviousPipe = -1;
};

TMainRecovery::TMainRecovery(TfmMain& window, TdmTharmel& data, const QString& folder)
    : FWindow(window), FData(data) {
  TRecoveryKeeper::THooks hooks = uRecovery::DataModuleHooks(FData);
  hooks.failed = [this](const QString& reason) { copyNotWritten(reason); };
  FKeeper = std::make_unique<TRecoveryKeeper>(folder, std::move(hooks));
  FWindow.setActionHandler(QLatin1String(main_recovery::kIntervalAction), [this] { askInterval(); });
  FTermination = std::make_unique<TTerminationWatch>([this] { terminated(); });
}

TMainRecovery::~TMainRecovery() = default;

void TMainRecovery::copyNotWritten(const QString& reason) {
  FWindow.ShowStatus(TStatusSentence::Fixed(
      translated("RecoveryCopyNotWritten", "La copie de récupération n'a pas pu être écrite :") + u' ' +
      reason));
  const QString failure =
      translated("RecoveryCopyNotWrittenIn",
                 "La copie de récupération du projet n'a pas pu être écrite dans \"%1\" : %2")
          .arg(QDir::toNativeSeparators(FKeeper->recoveryFolder().folder()), reason);
  // On the way out a message would wait for an answer that never comes: the log keeps the failure.
  if (FLeaving) {
    qWarning("%s", qUtf8Printable(failure));
    return;
  }
  // The message once for a reason (an empty one too): the copy is tried again at each change, and fails
  // alike.
  if (FFailureSaid && reason == *FFailureSaid) return;
  FFailureSaid = reason;
  FData.ShowMessage(translated("warning", "Attention"),
                    failure + u'\n' +
                        translated("RecoveryChangesOnlyInProgram",
                                   "Tant qu'elle ne peut pas l'être, seul le programme garde les "
                                   "modifications : enregistrez le projet pour ne pas les perdre."));
}

void TMainRecovery::terminated() {
  // Asked to end by the system (a logout, a shutdown): nobody answers a question, the unsaved changes wait
  // for the next start in their copy, and the program ends as it does normally otherwise. A reading that
  // holds the window stops first: it would hold the end as long.
  FLeaving = true;
  for (std::atomic<bool>* flag : main_recovery::stopFlags()) *flag = true;
  FKeeper->leave();
  QCoreApplication::exit(0);
}

void TMainRecovery::touched() {
  FKeeper->touched();
}

void TMainRecovery::end() {
  FKeeper->end();
}

void TMainRecovery::askInterval() {
  TfmRecoveryInterval dialog(uRecovery::RecoveryInterval(), &FWindow);
  if (dialog.exec() != QDialog::Accepted) return;
  if (!uRecovery::SetRecoveryInterval(dialog.seconds()))
    FData.ShowMessage(translated("warning", "Attention"),
                      translated("RecoveryIntervalNotSaved",
                                 "L'intervalle des copies de récupération n'a pas pu être enregistré dans "
                                 "les options."));
  FKeeper->intervalChanged();
}

QString TMainRecovery::setAside(const TRecoveryCopy& copy, const QString& reason) {
  QString error;
  QString line = main_recovery::copyName(copy) + QStringLiteral(": ") + reason;
  if (!FKeeper->recoveryFolder().setAside(copy, error))
    line +=
        u'\n' + translated("RecoveryNotSetAside", "La copie n'a pas pu être mise de côté :") + u' ' + error;
  return line;
}

void TMainRecovery::showDamaged(const QStringList& lines) {
  if (lines.isEmpty()) return;
  const QString damaged = QDir::toNativeSeparators(
      QDir(FKeeper->recoveryFolder().folder()).filePath(uRecovery::kDamagedFolderName));
  FData.ShowMessage(translated("RecoveryDamagedTitle", "Copie de récupération endommagée"),
                    translated("RecoveryDamaged",
                               "Ces copies de récupération ne peuvent pas être lues entières : elles ne sont "
                               "pas ouvertes et ont été mises de côté dans \"%1\".")
                            .replace(QLatin1String("%1"), damaged) +
                        u'\n' + lines.join(u'\n'));
}

bool TMainRecovery::offerLeftCopies() {
  FKeeper->recoveryFolder().removeLeftovers();
  QList<TRecoveryCopy> whole;
  QStringList damaged;
  for (const TRecoveryCopy& copy : FKeeper->recoveryFolder().leftCopies()) {
    QByteArray bytes;
    QString error;
    if (TRecoveryFolder::readCopy(copy, bytes, error))
      whole << copy;
    else
      damaged << setAside(copy, error);
  }
  showDamaged(damaged);
  if (whole.isEmpty()) return false;
  TfmRecoveryCopies::THooks hooks;
  hooks.confirmDiscard = [this](const TRecoveryCopy& copy, qsizetype older) {
    // The number first: the copy's name may hold a "%2" of its own.
    const QString question =
        older > 0
            ? translated("RecoveryDiscardProjectQuestion",
                         "Supprimer les %2 copies de récupération de ce projet, de la plus récente, %1, "
                         "à la plus ancienne ? Les modifications qu'elles gardent seront perdues.")
                  .replace(QLatin1String("%2"), QLocale().toString(qlonglong(older) + 1))
            : translated("RecoveryDiscardQuestion",
                         "Supprimer la copie de récupération de %1 ? Les modifications "
                         "qu'elle garde seront perdues.");
    return FData.MessageDlgEx(QString(),
                              QString(question).replace(QLatin1String("%1"), main_recovery::copyName(copy)),
                              TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) == mbYes;
  };
  hooks.discard = [](const TRecoveryCopy& copy) { return TRecoveryFolder::discard(copy); };
  TfmRecoveryCopies dialog(whole, std::move(hooks), &FWindow);
  if (dialog.exec() != QDialog::Accepted || !dialog.chosen()) return false;
  return restore(*dialog.chosen());
}

bool TMainRecovery::restore(const TRecoveryCopy& copy) {
  QByteArray bytes;
  QString error;
  // Read again: the copy may have changed since it was listed.
  if (!TRecoveryFolder::readCopy(copy, bytes, error)) {
    showDamaged({setAside(copy, error)});
    return false;
  }
  try {
    // The elements in the order the window's sort choice gives, as a project opened from its file.
    const auto* sort = FWindow.findChild<const QCheckBox*>(QStringLiteral("ck__AutoSort"));
    if (!FData.RestoreProject(bytes, copy.originalFile, copy.fileDate, copy.fileReadCut,
                              sort && sort->isChecked()))
      return false;
  } catch (const std::exception& e) {
    FData.ShowMessage(
        translated("RecoveryRestoreFailedTitle", "Restauration impossible"),
        translated("RecoveryRestoreFailed", "La copie de récupération n'a pas pu être restaurée :") + u'\n' +
            QString::fromUtf8(e.what()));
    return false;
  }
  // This program's own copy takes the place of the restored one, which goes only once that is written.
  if (FKeeper->writeNow()) TRecoveryFolder::discard(copy);
  FWindow.EnableActions();
  return true;
}
