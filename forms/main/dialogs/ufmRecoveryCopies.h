#pragma once

// The offer of recovery copies at start (TfmRecoveryCopies): one row per copy left by a program that ended
// without removing it — the project's name (uRecovery::ProjectNameOf), its file (or "never saved"), the time
// of the copy and the time of the file on disk (or "absent"), said newer than the copy when it was written
// after the copy's program read or wrote it. "Restore" closes the dialog with the selected copy chosen,
// "Discard" deletes the selected copy after a question, "Later" closes the dialog and keeps every copy left
// for the next start.
//
// The recovery interval (TfmRecoveryInterval): seconds between a change and its copy, 0 for none.

#include <QDialog>
#include <QList>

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
  // confirmDiscard asks whether to delete a copy (the copy's project name or file given); discard deletes
  // it (false: it stays listed).
  struct THooks {
    std::function<bool(const TRecoveryCopy&)> confirmDiscard;
    std::function<bool(const TRecoveryCopy&)> discard;
  };
  TfmRecoveryCopies(QList<TRecoveryCopy> copies, THooks hooks, QWidget* parent = nullptr);

  // The copy to restore once the dialog closed with Restore; none otherwise.
  const TRecoveryCopy* chosen() const { return FChosen >= 0 ? &FCopies[FChosen] : nullptr; }
  // The copies still listed.
  const QList<TRecoveryCopy>& copies() const { return FCopies; }
  QTreeWidget* list() const { return FList; }
  QPushButton* restoreButton() const { return FRestore; }
  QPushButton* discardButton() const { return FDiscard; }
  QPushButton* laterButton() const { return FLater; }

  // The texts of a row: project, file, time of the copy, time of the file on disk.
  static QStringList RowTexts(const TRecoveryCopy& copy);

 private:
  void fillList();
  void updateButtons();
  int selectedRow() const;
  void restoreSelected();
  void discardSelected();

  QList<TRecoveryCopy> FCopies;
  THooks FHooks;
  int FChosen = -1;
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
