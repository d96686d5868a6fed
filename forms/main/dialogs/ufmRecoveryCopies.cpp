/*
 * Builds two dialogs: one offers leftover recovery copies grouped by project, the other asks for
 * the recovery interval. In the first, the grouped copies are the model and the tree is only a
 * view of them: each row carries its copy's token, and every action turns the selected row back
 * into a place in the groups through that token. Discarding goes through the caller's hooks,
 * changes the groups, then rebuilds the tree. Restoring only records the chosen copy and closes,
 * so the caller does the actual restoring.
 */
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
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "uDicoText.h"

namespace fm_recovery_copies {

// The dialog's least size, the room a cell needs beside its text and the room left around it on screen.
constexpr int kMinWidth = 640;
constexpr int kMinHeight = 260;
constexpr int kCellPadding = 32;
constexpr int kScreenMargin = 80;

// The role of a row's data that holds its copy's token.
constexpr int kTokenRole = Qt::UserRole;

QString localTime(const QDateTime& t) {
  return QLocale().toString(t, QLocale::ShortFormat);
}

}  // namespace fm_recovery_copies

// ---------------------------------------------------------------------------------------------------------
// TfmRecoveryCopies

QStringList TfmRecoveryCopies::RowTexts(const TRecoveryCopy& copy) {
  // A never-saved project leaves fileTime empty, as there is no file to look up on disk. The four
  // texts must keep the order of the header labels, and ProjectRowTexts relies on the copy's time
  // being at index 2.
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

QStringList TfmRecoveryCopies::ProjectRowTexts(const TRecoveryProjectCopies& project) {
  QStringList texts = RowTexts(project.newest);
  const qsizetype older = project.older.size();
  // One older copy has its own wording for the singular; with none the time stays bare. With three
  // the cell ends in "(+ 3 copies plus anciennes)". Both values go in through a single arg call,
  // so a percent sign in the time could not be taken for a place marker.
  if (older == 1)
    texts[2] = translated("RecoveryOneOlderCopy", "%1 (+ 1 copie plus ancienne)").arg(texts[2]);
  else if (older > 1)
    texts[2] = translated("RecoveryOlderCopies", "%1 (+ %2 copies plus anciennes)")
                   .arg(texts[2], QLocale().toString(qlonglong(older)));
  return texts;
}

TfmRecoveryCopies::TfmRecoveryCopies(const QList<TRecoveryCopy>& copies, THooks hooks, QWidget* parent)
    : QDialog(parent), FProjects(uRecovery::CopiesByProject(copies)), FHooks(std::move(hooks)) {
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
  // A project's older copies are folded under its row.
  FList->setRootIsDecorated(true);
  FList->setItemsExpandable(true);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setHeaderLabels({translated("RecoveryColProject", "Projet"),
                          translated("RecoveryColFile", "Fichier"),
                          translated("RecoveryColCopyTime", "Copie du"),
                          translated("RecoveryColFileTime", "Fichier sur le disque du")});
  // The last section must not stretch, or it would compete with the file column for the spare
  // width.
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

  // The rows must exist before the width is worked out, since the loop below measures their texts.
  fillList();
  // Wide enough for the whole rows (file names are long), within the screen.
  int rowWidth = 2 * FList->frameWidth();
  // The iterator also visits folded rows, so unfolding a project needs no more width than was
  // planned. With an indentation of 20, a text of 100 in the first column counts 120 on a
  // project's row and 140 on an older copy's; the cell padding comes on top.
  for (int c = 0; c < FList->columnCount(); ++c) {
    int column = qMax(FList->header()->sectionSizeHint(c),
                      FList->header()->fontMetrics().horizontalAdvance(FList->headerItem()->text(c)));
    // The first column's rows are indented for the fold's mark, an older copy's once more.
    for (QTreeWidgetItemIterator it(FList); *it; ++it)
      column = qMax(column, FList->fontMetrics().horizontalAdvance((*it)->text(c)) +
                                (c == 0 ? FList->indentation() * ((*it)->parent() ? 2 : 1) : 0));
    rowWidth += column + fm_recovery_copies::kCellPadding;
  }
  const QMargins margins = layout->contentsMargins();
  int width = qMax(rowWidth + margins.left() + margins.right(), fm_recovery_copies::kMinWidth);
  // Applied after the minimum width, so the screen wins: on one with 700 available, 700 - 80 = 620
  // is asked for although the minimum is 640.
  if (const QScreen* s = screen())
    width = qMin(width, s->availableGeometry().width() - fm_recovery_copies::kScreenMargin);
  resize(width, qMax(sizeHint().height(), fm_recovery_copies::kMinHeight));
}

void TfmRecoveryCopies::fillList(const QString& selectToken) {
  // Clearing deletes the items, so a selection can be carried over only by its token, not by an
  // item pointer.
  FList->clear();
  QTreeWidgetItem* select = nullptr;
  auto row = [&](QTreeWidgetItem* item, const TRecoveryCopy& copy) {
    item->setData(0, fm_recovery_copies::kTokenRole, copy.token);
    if (!selectToken.isEmpty() && copy.token == selectToken) select = item;
  };
  for (const TRecoveryProjectCopies& project : FProjects) {
    auto* item = new QTreeWidgetItem(FList, ProjectRowTexts(project));
    row(item, project.newest);
    for (const TRecoveryCopy& copy : project.older) row(new QTreeWidgetItem(item, RowTexts(copy)), copy);
  }
  // With no token given, or one no longer listed, the first project's row is taken; an empty list
  // leaves nothing selected.
  if (!select && FList->topLevelItemCount() > 0) select = FList->topLevelItem(0);
  if (select) {
    FList->setCurrentItem(select);
    FList->scrollToItem(select);
  }
  // Called directly as well as by the selection signal, so that the buttons are also right when
  // filling selects nothing, as with an empty list.
  updateButtons();
}

TfmRecoveryCopies::TPlace TfmRecoveryCopies::selectedPlace() const {
  const QList<QTreeWidgetItem*> selected = FList->selectedItems();
  if (selected.isEmpty()) return {};
  // The token is looked up rather than the row's position, so the tree and FProjects need not be
  // matched by index. A token found nowhere gives the same result as no selection.
  const QString token = selected.first()->data(0, fm_recovery_copies::kTokenRole).toString();
  for (qsizetype p = 0; p < FProjects.size(); ++p) {
    if (FProjects[p].newest.token == token) return {p, -1};
    for (qsizetype o = 0; o < FProjects[p].older.size(); ++o)
      if (FProjects[p].older[o].token == token) return {p, o};
  }
  return {};
}

void TfmRecoveryCopies::updateButtons() {
  const bool any = selectedPlace().project >= 0;
  FRestore->setEnabled(any);
  FDiscard->setEnabled(any);
  // Enter goes to Restore only while there is a row to restore.
  FRestore->setDefault(any);
}

void TfmRecoveryCopies::restoreSelected() {
  const TPlace place = selectedPlace();
  // A double click arrives here without passing by the button, so its disabled state is not enough
  // of a guard.
  if (place.project < 0) return;
  const TRecoveryProjectCopies& project = FProjects[place.project];
  // Set before accept(), so that chosen() already answers when the caller sees the dialog close.
  // It is a copy, independent of FProjects.
  FChosen = place.older < 0 ? project.newest : project.older[place.older];
  accept();
}

void TfmRecoveryCopies::discardSelected() {
  const TPlace place = selectedPlace();
  if (place.project < 0) return;
  TRecoveryProjectCopies& project = FProjects[place.project];
  // True when the copy may leave the list: either the hook deleted it or there is no discard hook
  // at all. Likewise, a missing confirmDiscard hook means no question is asked.
  auto discarded = [this](const TRecoveryCopy& copy) { return !FHooks.discard || FHooks.discard(copy); };
  if (place.older >= 0) {
    // An older copy alone; its project's row is selected next.
    const TRecoveryCopy copy = project.older[place.older];
    if (FHooks.confirmDiscard && !FHooks.confirmDiscard(copy, 0)) return;
    if (!discarded(copy)) return;
    // Removed from the list only once the hook has succeeded; a refusal or a failure above leaves
    // the list as it was.
    project.older.removeAt(place.older);
    fillList(project.newest.token);
    return;
  }
  // The project's row: its newest copy and the older ones under it; those that cannot be deleted stay.
  if (FHooks.confirmDiscard && !FHooks.confirmDiscard(project.newest, project.older.size())) return;
  // Gathered newest first, so the first one kept can take over as the project's newest. With
  // newest A and older B and C, if only B cannot be deleted, the project becomes B with no older
  // copies.
  QList<TRecoveryCopy> kept;
  if (!discarded(project.newest)) kept << project.newest;
  for (const TRecoveryCopy& copy : project.older)
    if (!discarded(copy)) kept << copy;
  QString select;
  if (kept.isEmpty()) {
    // This ends the life of the project reference, which is why it is used only in the other
    // branch. The empty token then makes fillList select the first remaining project.
    FProjects.removeAt(place.project);
  } else {
    project = {kept.first(), kept.mid(1)};
    select = project.newest.token;
  }
  fillList(select);
  // Nothing left to choose from.
  if (FProjects.isEmpty()) reject();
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
  // The range must come before the value: a spin box starts with 0 to 99, so a value of 300 set
  // first would be cut to 99. A value outside this range is brought to the nearest limit.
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
  // Reads the box however the dialog was closed, so the caller must check the dialog's result to
  // tell OK from Cancel.
  return FSeconds->value();
}
