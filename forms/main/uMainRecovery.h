#pragma once

// The main window's recovery copies: the keeper of the open project's copy (uRecoveryCopies.h) on the central
// data module's project, the offer of the copies left by a program that did not end normally, and the
// command of the interval option (Options › "Copie de récupération...").

#include <QList>

#include <memory>

#include "uRecoveryCopies.h"

class TdmTharmel;
class TfmMain;

class TMainRecovery {
 public:
  // Copies go to folder (the user data folder's "recovery/" in the program).
  TMainRecovery(TfmMain& window, TdmTharmel& data, const QString& folder);
  ~TMainRecovery();
  TMainRecovery(const TMainRecovery&) = delete;
  TMainRecovery& operator=(const TMainRecovery&) = delete;

  // The copies left by programs that no longer run: damaged ones are set aside into "damaged/" and said in
  // one message; the others are listed in the offer (TfmRecoveryCopies). True when a copy was restored: it is
  // then the current project, modified, under its original file name, and its copy is this program's.
  bool offerLeftCopies();
  // The project's state may have changed (called whenever the window updates its commands).
  void touched();
  // The program ends normally.
  void end();
  TRecoveryKeeper& keeper() { return *FKeeper; }

 private:
  bool restore(const TRecoveryCopy& copy);
  // Sets a damaged copy aside; the line that says it in the message.
  QString setAside(const TRecoveryCopy& copy, const QString& reason);
  void showDamaged(const QStringList& lines);
  void askInterval();

  TfmMain& FWindow;
  TdmTharmel& FData;
  std::unique_ptr<TRecoveryKeeper> FKeeper;
};
