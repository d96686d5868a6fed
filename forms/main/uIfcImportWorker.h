#pragma once

// An IFC model read and planned away from the window: the worker thread reads the file and makes the plan of
// the import (PlanIfcImport), each looking at the job's cancel flag as it goes and moving its progress on
// (the reading the first kIfcImportReadSteps, the plan the rest); every exception either throws (memory that
// runs out among them) ends the job as failed, with the kind of failure kept for the window to tell. The job
// is shared by the window and the worker: a window that stops waiting leaves it to the worker, which ends on
// its own soon after cancel is set and frees what it had read. The worker holds nothing of the window's: the
// plan reads the job's own copy of the material library (SetIfcImportPlanner), which the window may reload,
// change or free while the worker runs.

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "uIfcImport.h"
#include "uIfcModel.h"

class QThread;
class QWidget;

enum class TIfcImportOutcome { Running, Planned, Failed, Cancelled };
// Why a job failed: the reader's own message, memory that ran out, or another exception.
enum class TIfcImportFault { Message, OutOfMemory, Exception };

struct TIfcImportJob {
  using TReader =
      std::function<bool(const QString& file, TIfcModel& model, QString& error, TIfcReadProgress* progress)>;
  using TPlanner = std::function<TIfcImportPlan(const TIfcModel& model, TIfcReadProgress* progress)>;

  QString file;
  TReader read;  // ReadIfcModel unless told otherwise
  TPlanner plan;
  // The library the plan reads, the job's own (see SetIfcImportPlanner); null: none.
  std::shared_ptr<const TMaterialList> library;
  TIfcReadProgress progress;
  // Written by the worker; read by the window once the worker has ended.
  TIfcModel model;
  TIfcImportPlan planned;
  QString error;  // the reader's message (fault Message)
  TIfcImportFault fault = TIfcImportFault::Message;
  std::string exceptionText;  // what the exception said (fault Exception)
  std::atomic<TIfcImportOutcome> outcome{TIfcImportOutcome::Running};
};

// The part of the progress the reading fills; the plan, which takes a fiftieth of the reading's time or less
// (a model of many duplex houses), fills the rest.
inline constexpr int kIfcImportReadSteps = 980;

// Gives the job its plan: PlanIfcImport with the choices remembered in choicesFile, on a copy of registry
// (TMaterialList::Snapshot) that the job owns, made here on the caller's thread before the worker starts.
void SetIfcImportPlanner(TIfcImportJob& job, const TMaterialList* registry, const QString& choicesFile);

// Reads and plans the job's file; never throws. A job cancelled before it ends is Cancelled with its model
// and plan freed.
void RunIfcImportJob(TIfcImportJob& job) noexcept;

// Waits for the worker without holding the window: the events go on, the user's input kept for later the
// first moment (a job that ends soon shows nothing), then taken by a progress over parent whose Cancel gives
// the wait up. True when the worker ended and the user did not cancel: a Cancel clicked on the progress while
// it still shows is honoured, even once the worker has ended. False when the wait was given up (Cancel, or
// the program quitting).
bool WaitForIfcImport(QWidget* parent, const QString& title, QThread& worker, TIfcImportJob& job);

// The message of a failed job in the program's words, naming the file.
QString IfcImportFailure(const TIfcImportJob& job);

// The worker threads of the imports the window stopped waiting for: each ends on its own soon after its
// cancel; a thread that has ended is deleted at the next park, and settle waits for those still running
// (the program's closing).
class TIfcImportWorkers {
 public:
  TIfcImportWorkers() = default;
  TIfcImportWorkers(const TIfcImportWorkers&) = delete;
  TIfcImportWorkers& operator=(const TIfcImportWorkers&) = delete;
  ~TIfcImportWorkers();

  // The job the window waits for (null when none): stopActive cancels it and asks for the window to be
  // closed once the wait has ended (takeCloseWish).
  void setActive(std::shared_ptr<TIfcImportJob> job) { FActive = std::move(job); }
  bool stopActive();
  bool takeCloseWish() { return std::exchange(FCloseWish, false); }
  // Keeps a worker whose job is cancelled until it ends.
  void park(std::unique_ptr<QThread> worker, std::shared_ptr<TIfcImportJob> job);
  // Cancels every parked job and waits for its worker.
  void settle();
  // The parked workers still running.
  int running() const;

 private:
  struct TParked {
    std::unique_ptr<QThread> worker;
    std::shared_ptr<TIfcImportJob> job;
  };
  void prune();
  std::vector<TParked> FParked;
  std::shared_ptr<TIfcImportJob> FActive;
  bool FCloseWish = false;
};
