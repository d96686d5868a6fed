#pragma once

// The offer of recovery copies at start (TfmRecoveryCopies): one row per project whose copies were left by
// programs that ended without removing them (uRecovery::CopiesByProject), the projects newest first — the
// project's name (uRecovery::ProjectNameOf), its file (or "never saved"), the time of its newest copy (with
// the number of older copies, if any) and the time of the file on disk (or "absent"), said newer than the
// copy when it was written after the copy's program read or wrote it. The older copies of a project are
// folded under its row, newest first, each a row of its own. The newest project's row is selected: Enter
// restores its newest copy. "Restore" closes the dialog with the selected copy chosen; "Discard" deletes,
// after a question that says how many copies go, the selected copy — on a project's row its newest copy and
// the older ones folded under it, on an older copy's row that copy alone; "Later" closes the dialog and keeps
// every copy for the next start.
//
// The recovery interval (TfmRecoveryInterval): seconds between a change and its copy, 0 for none.

#include <QDialog>
#include <QList>

#include <optional>

#include "uRecoveryCopies.h"

QT_BEGIN_NAMESPACE
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;
QT_END_NAMESPACE

class TfmRecoveryCopies : public QDialog {
  Q_OBJECT

 public:
  // confirmDiscard asks whether to delete a copy (the copy's project name or file given) and the older
  // copies of its project that go with it (their number, 0 for none); discard deletes one copy (false: it
  // stays listed).
  struct THooks {
    std::function<bool(const TRecoveryCopy&, qsizetype older)> confirmDiscard;
    std::function<bool(const TRecoveryCopy&)> discard;
  };
  TfmRecoveryCopies(const QList<TRecoveryCopy>& copies, THooks hooks, QWidget* parent = nullptr);

  // The copy to restore once the dialog closed with Restore; none otherwise.
  const TRecoveryCopy* chosen() const { return FChosen ? &*FChosen : nullptr; }
  // The copies still listed, by project.
  const QList<TRecoveryProjectCopies>& projects() const { return FProjects; }
  QTreeWidget* list() const { return FList; }
  QPushButton* restoreButton() const { return FRestore; }
  QPushButton* discardButton() const { return FDiscard; }
  QPushButton* laterButton() const { return FLater; }

  // The texts of a row: project, file, time of the copy, time of the file on disk.
  static QStringList RowTexts(const TRecoveryCopy& copy);
  // The texts of a project's row: its newest copy's, the time of the copy followed by the number of older
  // copies when there are any.
  static QStringList ProjectRowTexts(const TRecoveryProjectCopies& project);

 private:
  // Where a row's copy is: its project and its place among the older copies (-1: the newest).
  struct TPlace {
    qsizetype project = -1;
    qsizetype older = -1;
  };
  // The list filled again from FProjects; the row of the copy of token selected (the first row when it is
  // no longer listed).
  void fillList(const QString& selectToken = QString());
  void updateButtons();
  // The place of the selected row's copy (project -1: none selected).
  TPlace selectedPlace() const;
  void restoreSelected();
  void discardSelected();

  QList<TRecoveryProjectCopies> FProjects;
  THooks FHooks;
  std::optional<TRecoveryCopy> FChosen;
  QLabel* FIntro = nullptr;
  QTreeWidget* FList = nullptr;
  QDialogButtonBox* FButtons = nullptr;
  QPushButton* FRestore = nullptr;
  QPushButton* FDiscard = nullptr;
  QPushButton* FLater = nullptr;
};

class TfmRecoveryInterval : public QDialog {
  Q_OBJECT

 public:
  explicit TfmRecoveryInterval(int seconds, QWidget* parent = nullptr);
  int seconds() const;
  QSpinBox* edit() const { return FSeconds; }

 private:
  QSpinBox* FSeconds = nullptr;
};
