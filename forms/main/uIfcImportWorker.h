#pragma once

// An IFC model read and planned away from the window: the worker thread reads the file and makes the plan of
// the import (PlanIfcImport), each looking at the job's cancel flag as it goes; every exception either
// throws (memory that runs out among them) ends the job as failed, with the kind of failure kept for the
// window to tell. The job is shared by the window and the worker: a window that stops waiting leaves it to
// the worker, which ends on its own soon after cancel is set and frees what it had read.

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

enum class TIfcImportOutcome { Running, Planned, Failed, Cancelled };
// Why a job failed: the reader's own message, memory that ran out, or another exception.
enum class TIfcImportFault { Message, OutOfMemory, Exception };

struct TIfcImportJob {
  using TReader =
      std::function<bool(const QString& file, TIfcModel& model, QString& error, TIfcReadProgress* progress)>;
  using TPlanner = std::function<TIfcImportPlan(const TIfcModel& model, const TIfcReadProgress* progress)>;

  QString file;
  TReader read;  // ReadIfcModel unless told otherwise
  TPlanner plan;
  TIfcReadProgress progress;
  // Written by the worker; read by the window once the worker has ended.
  TIfcModel model;
  TIfcImportPlan planned;
  QString error;  // the reader's message (fault Message)
  TIfcImportFault fault = TIfcImportFault::Message;
  std::string exceptionText;  // what the exception said (fault Exception)
  std::atomic<TIfcImportOutcome> outcome{TIfcImportOutcome::Running};
};

// Reads and plans the job's file; never throws. A job cancelled before it ends is Cancelled with its model
// and plan freed.
void RunIfcImportJob(TIfcImportJob& job) noexcept;

// The message of a failed job in the program's words, naming the file.
QString IfcImportFailure(const TIfcImportJob& job);

// The worker threads of the imports the window stopped waiting for: each ends on its own soon after its
// cancel; a thread that has ended is deleted at the next park, and settle waits for those still running
// (the program's closing, before the library they read goes).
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
