#include "uMainRecovery.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>

#include <exception>

#include "uDicoText.h"
#include "uOrmaProject.h"
#include "udmTharmel.h"
#include "ufmMain.h"
#include "ufmRecoveryCopies.h"

namespace main_recovery {

const char kIntervalAction[] = "acOptions__RecoveryInterval";

// How a copy is named in messages: its project's name, else its original file, else its own file.
QString copyName(const TRecoveryCopy& copy) {
  if (!copy.projectName.isEmpty()) return copy.projectName;
  if (!copy.originalFile.isEmpty()) return QDir::toNativeSeparators(copy.originalFile);
  return QDir::toNativeSeparators(copy.copyFile);
}

}  // namespace main_recovery

TMainRecovery::TMainRecovery(TfmMain& window, TdmTharmel& data, const QString& folder)
    : FWindow(window), FData(data) {
  TRecoveryKeeper::THooks hooks;
  hooks.state = [this] {
    const TOrmaProject* p = FData.project();
    return TRecoveryKeeper::TProject{p != nullptr, p && p->Modified()};
  };
  hooks.bytes = [this] { return FData.ProjectSaveBytes(); };
  hooks.name = [this] { return FData.project() ? FData.project()->Getcaption() : QString(); };
  hooks.file = [this] { return FData.CurrentFileName(); };
  hooks.failed = [this](const QString& reason) {
    FWindow.ShowStatus(TStatusSentence::Fixed(
        translated("RecoveryCopyNotWritten", "La copie de récupération n'a pas pu être écrite :") + u' ' +
        reason));
  };
  FKeeper = std::make_unique<TRecoveryKeeper>(folder, std::move(hooks));
  FWindow.setActionHandler(QLatin1String(main_recovery::kIntervalAction), [this] { askInterval(); });
}

TMainRecovery::~TMainRecovery() = default;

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
  hooks.confirmDiscard = [this](const TRecoveryCopy& copy) {
    return FData.MessageDlgEx(QString(),
                              translated("RecoveryDiscardQuestion",
                                         "Supprimer la copie de récupération de \"%1\" ? Les modifications "
                                         "qu'elle garde seront perdues.")
                                  .replace(QLatin1String("%1"), main_recovery::copyName(copy)),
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
    if (!FData.RestoreProject(bytes, copy.originalFile, sort && sort->isChecked())) return false;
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
