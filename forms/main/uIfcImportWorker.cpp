#include "uIfcImportWorker.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <exception>
#include <new>

#include "uDicoText.h"

namespace {

bool cancelled(const TIfcImportJob& job) {
  return job.progress.cancel.load(std::memory_order_relaxed);
}

// Frees what the job read and planned (after a failure or a cancel: the memory goes back at once).
void dropResults(TIfcImportJob& job) noexcept {
  job.model = TIfcModel();
  job.planned = TIfcImportPlan();
}

TIfcImportOutcome readAndPlan(TIfcImportJob& job) {
  const TIfcImportJob::TReader& read = job.read ? job.read : TIfcImportJob::TReader(ReadIfcModel);
  if (!read(job.file, job.model, job.error, &job.progress))
    return cancelled(job) ? TIfcImportOutcome::Cancelled : TIfcImportOutcome::Failed;
  if (cancelled(job)) return TIfcImportOutcome::Cancelled;
  // The reading is done: the progress is full while the plan is made.
  job.progress.done = TIfcReadProgress::kIfcReadSteps;
  job.planned = job.plan ? job.plan(job.model, &job.progress) : TIfcImportPlan();
  return cancelled(job) ? TIfcImportOutcome::Cancelled : TIfcImportOutcome::Planned;
}

}  // namespace

void RunIfcImportJob(TIfcImportJob& job) noexcept {
  TIfcImportOutcome outcome = TIfcImportOutcome::Failed;
  try {
    outcome = readAndPlan(job);
  } catch (const std::bad_alloc&) {
    dropResults(job);
    job.fault = TIfcImportFault::OutOfMemory;
  } catch (const std::exception& e) {
    dropResults(job);
    job.fault = TIfcImportFault::Exception;
    try {
      job.exceptionText = e.what();
    } catch (...) {
      job.fault = TIfcImportFault::OutOfMemory;
    }
  } catch (...) {
    dropResults(job);
    job.fault = TIfcImportFault::Exception;
  }
  if (outcome != TIfcImportOutcome::Planned) dropResults(job);
  if (cancelled(job)) outcome = TIfcImportOutcome::Cancelled;
  job.outcome.store(outcome);
}

QString IfcImportFailure(const TIfcImportJob& job) {
  switch (job.fault) {
    case TIfcImportFault::Message:
      break;
    case TIfcImportFault::OutOfMemory:
      return translated("IfcCannotImport", "Le modèle IFC « %1 » ne peut pas être importé. %2")
          .arg(QFileInfo(job.file).fileName(),
               translated("IfcImportOutOfMemory",
                          "La mémoire ne suffit pas pour ce modèle. Le projet ouvert reste tel quel."));
    case TIfcImportFault::Exception:
      return translated("IfcCannotImport", "Le modèle IFC « %1 » ne peut pas être importé. %2")
          .arg(QFileInfo(job.file).fileName(),
               translated("IfcImportError", "Erreur inattendue : %1. Le projet ouvert reste tel quel.")
                   .arg(QString::fromStdString(job.exceptionText)));
  }
  return job.error;
}

TIfcImportWorkers::~TIfcImportWorkers() {
  settle();
}

void TIfcImportWorkers::prune() {
  std::erase_if(FParked, [](const TParked& p) { return p.worker->isFinished(); });
}

void TIfcImportWorkers::park(std::unique_ptr<QThread> worker, std::shared_ptr<TIfcImportJob> job) {
  prune();
  job->progress.cancel = true;
  if (worker->isFinished()) return;
  FParked.push_back({std::move(worker), std::move(job)});
}

bool TIfcImportWorkers::stopActive() {
  if (!FActive) return false;
  FActive->progress.cancel = true;
  FCloseWish = true;
  return true;
}

void TIfcImportWorkers::settle() {
  for (TParked& p : FParked) p.job->progress.cancel = true;
  for (TParked& p : FParked) p.worker->wait();
  FParked.clear();
}

int TIfcImportWorkers::running() const {
  return int(std::count_if(FParked.begin(), FParked.end(),
                           [](const TParked& p) { return !p.worker->isFinished(); }));
}
