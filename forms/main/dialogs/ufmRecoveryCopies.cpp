#include "ufmRecoveryCopies.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "uDicoText.h"

namespace fm_recovery_copies {

// The dialog's least size, the room a cell needs beside its text and the room left around it on screen.
constexpr int kMinWidth = 640;
constexpr int kMinHeight = 260;
constexpr int kCellPadding = 32;
constexpr int kScreenMargin = 80;

QString localTime(const QDateTime& t) {
  return QLocale().toString(t, QLocale::ShortFormat);
}

}  // namespace fm_recovery_copies

// ---------------------------------------------------------------------------------------------------------
// TfmRecoveryCopies

QStringList TfmRecoveryCopies::RowTexts(const TRecoveryCopy& copy) {
  QString file, fileTime;
  if (copy.originalFile.isEmpty()) {
    file = translated("RecoveryNeverSaved", "jamais enregistré");
  } else {
    file = QDir::toNativeSeparators(copy.originalFile);
    const QFileInfo onDisk(copy.originalFile);
    fileTime = onDisk.exists() ? fm_recovery_copies::localTime(onDisk.lastModified())
                               : translated("RecoveryFileAbsent", "absent");
    if (uRecovery::FileNewerThanCopy(copy))
      fileTime = translated("RecoveryFileNewer", "%1, plus récent que la copie").arg(fileTime);
  }
  return {uRecovery::ProjectNameOf(copy), file, fm_recovery_copies::localTime(copy.copiedAt), fileTime};
}

TfmRecoveryCopies::TfmRecoveryCopies(QList<TRecoveryCopy> copies, THooks hooks, QWidget* parent)
    : QDialog(parent), FCopies(std::move(copies)), FHooks(std::move(hooks)) {
  setObjectName(QStringLiteral("fmRecoveryCopies"));
  setWindowTitle(translated("RecoveryOfferTitle", "Copies de récupération"));
  auto* layout = new QVBoxLayout(this);
  FIntro = new QLabel(translated("RecoveryOfferIntro",
                                 "Le programme s'est arrêté sans enregistrer les modifications de ces "
                                 "projets. Choisissez une copie pour la restaurer, l'ignorer ou la garder "
                                 "pour le prochain démarrage."),
                      this);
  FIntro->setObjectName(QStringLiteral("laRecoveryIntro"));
  FIntro->setWordWrap(true);
  layout->addWidget(FIntro);

  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("lvRecoveryCopies"));
  FList->setRootIsDecorated(false);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setHeaderLabels({translated("RecoveryColProject", "Projet"),
                          translated("RecoveryColFile", "Fichier"),
                          translated("RecoveryColCopyTime", "Copie du"),
                          translated("RecoveryColFileTime", "Fichier sur le disque du")});
  FList->header()->setStretchLastSection(false);
  FList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // The file takes the room left.
  FList->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  layout->addWidget(FList, 1);

  FButtons = new QDialogButtonBox(this);
  FRestore = FButtons->addButton(translated("RecoveryRestore", "Restaurer"), QDialogButtonBox::AcceptRole);
  FRestore->setObjectName(QStringLiteral("btRecoveryRestore"));
  FDiscard = FButtons->addButton(translated("RecoveryDiscard", "Ignorer"), QDialogButtonBox::DestructiveRole);
  FDiscard->setObjectName(QStringLiteral("btRecoveryDiscard"));
  FLater = FButtons->addButton(translated("RecoveryLater", "Plus tard"), QDialogButtonBox::RejectRole);
  FLater->setObjectName(QStringLiteral("btRecoveryLater"));
  layout->addWidget(FButtons);
  connect(FRestore, &QPushButton::clicked, this, &TfmRecoveryCopies::restoreSelected);
  connect(FDiscard, &QPushButton::clicked, this, &TfmRecoveryCopies::discardSelected);
  connect(FLater, &QPushButton::clicked, this, &QDialog::reject);
  connect(FList, &QTreeWidget::itemSelectionChanged, this, &TfmRecoveryCopies::updateButtons);
  connect(FList, &QTreeWidget::itemDoubleClicked, this, &TfmRecoveryCopies::restoreSelected);

  fillList();
  // Wide enough for the whole rows (file names are long), within the screen.
  int rowWidth = 2 * FList->frameWidth();
  for (int c = 0; c < FList->columnCount(); ++c) {
    int column = qMax(FList->header()->sectionSizeHint(c),
                      FList->header()->fontMetrics().horizontalAdvance(FList->headerItem()->text(c)));
    for (int r = 0; r < FList->topLevelItemCount(); ++r)
      column = qMax(column, FList->fontMetrics().horizontalAdvance(FList->topLevelItem(r)->text(c)));
    rowWidth += column + fm_recovery_copies::kCellPadding;
  }
  const QMargins margins = layout->contentsMargins();
  int width = qMax(rowWidth + margins.left() + margins.right(), fm_recovery_copies::kMinWidth);
  if (const QScreen* s = screen())
    width = qMin(width, s->availableGeometry().width() - fm_recovery_copies::kScreenMargin);
  resize(width, qMax(sizeHint().height(), fm_recovery_copies::kMinHeight));
}

void TfmRecoveryCopies::fillList() {
  FList->clear();
  for (const TRecoveryCopy& copy : FCopies) new QTreeWidgetItem(FList, RowTexts(copy));
  if (FList->topLevelItemCount() > 0) FList->setCurrentItem(FList->topLevelItem(0));
  updateButtons();
}

int TfmRecoveryCopies::selectedRow() const {
  const QList<QTreeWidgetItem*> selected = FList->selectedItems();
  return selected.isEmpty() ? -1 : FList->indexOfTopLevelItem(selected.first());
}

void TfmRecoveryCopies::updateButtons() {
  const bool any = selectedRow() >= 0;
  FRestore->setEnabled(any);
  FDiscard->setEnabled(any);
  FRestore->setDefault(any);
}

void TfmRecoveryCopies::restoreSelected() {
  const int row = selectedRow();
  if (row < 0) return;
  FChosen = row;
  accept();
}

void TfmRecoveryCopies::discardSelected() {
  const int row = selectedRow();
  if (row < 0) return;
  const TRecoveryCopy& copy = FCopies[row];
  if (FHooks.confirmDiscard && !FHooks.confirmDiscard(copy)) return;
  if (FHooks.discard && !FHooks.discard(copy)) return;
  FCopies.removeAt(row);
  fillList();
  // Nothing left to choose from.
  if (FCopies.isEmpty()) reject();
}

// ---------------------------------------------------------------------------------------------------------
// TfmRecoveryInterval

TfmRecoveryInterval::TfmRecoveryInterval(int seconds, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmRecoveryInterval"));
  setWindowTitle(translated("RecoveryIntervalTitle", "Copie de récupération"));
  auto* layout = new QVBoxLayout(this);
  auto* label =
      new QLabel(translated("RecoveryIntervalText",
                            "Tant que le projet a des modifications non enregistrées, en garder une "
                            "copie de récupération écrite au plus tard après (0 : aucune copie) :"),
                 this);
  label->setObjectName(QStringLiteral("laRecoveryInterval"));
  label->setWordWrap(true);
  layout->addWidget(label);
  FSeconds = new QSpinBox(this);
  FSeconds->setObjectName(QStringLiteral("edRecoveryInterval"));
  FSeconds->setRange(0, uRecovery::kMaxIntervalSeconds);
  FSeconds->setSuffix(QStringLiteral(" s"));
  FSeconds->setValue(seconds);
  label->setBuddy(FSeconds);
  layout->addWidget(FSeconds);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(translated("ok", "OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(translated("Cancel", "&Annuler"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int TfmRecoveryInterval::seconds() const {
  return FSeconds->value();
}
