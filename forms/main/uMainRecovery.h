#pragma once

// The main window's recovery copies: the keeper of the open project's copy (uRecoveryCopies.h) on the central
// data module's project, the offer of the copies left by a program that did not end normally, and the
// command of the interval option (Options › "Copie de récupération..."). A copy that cannot be written is
// said in the status bar, and once for its reason in a message. Told to terminate (SIGTERM), the program
// stops the readings that hold the window, leaves the copy of its unsaved changes for the next start, gives
// its lock up and ends its event loop without a question: a copy that cannot be written then is said in the
// status bar and the log only.

#include <QList>

#include <atomic>
#include <memory>
#include <optional>

#include "uRecoveryCopies.h"

class TdmTharmel;
class TfmMain;

// While it lives, the program told to terminate sets the flag (the cancel flag of a reading that holds the
// window), before anything else of its way out. Made and ended on the window's thread.
class TStopAtTermination {
 public:
  explicit TStopAtTermination(std::atomic<bool>& flag);
  ~TStopAtTermination();
  TStopAtTermination(const TStopAtTermination&) = delete;
  TStopAtTermination& operator=(const TStopAtTermination&) = delete;

 private:
  std::atomic<bool>& FFlag;
};

class TMainRecovery {
 public:
  // Copies go to folder (the user data folder's "recovery/" in the program).
  TMainRecovery(TfmMain& window, TdmTharmel& data, const QString& folder);
  ~TMainRecovery();
  TMainRecovery(const TMainRecovery&) = delete;
  TMainRecovery& operator=(const TMainRecovery&) = delete;

  // The copies left by programs that no longer run, the leftovers of their writes removed first (the
  // recovery folder's removeLeftovers): damaged ones are set aside into "damaged/" and said in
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
  void copyNotWritten(const QString& reason);
  void terminated();

  class TTerminationWatch;
  TfmMain& FWindow;
  TdmTharmel& FData;
  std::unique_ptr<TRecoveryKeeper> FKeeper;
  std::unique_ptr<TTerminationWatch> FTermination;
  std::optional<QString> FFailureSaid;  // the reason a message told last
  bool FLeaving = false;                // told to terminate: nobody is there to answer a message
};
