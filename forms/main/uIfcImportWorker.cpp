#include "uIfcImportWorker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <limits>
#include <new>

#include "uDicoText.h"
#include "uMaterialList.h"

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
  job.progress.setSpan(0, kIfcImportReadSteps);
  if (!read(job.file, job.model, job.error, &job.progress))
    return cancelled(job) ? TIfcImportOutcome::Cancelled : TIfcImportOutcome::Failed;
  if (cancelled(job)) return TIfcImportOutcome::Cancelled;
  job.progress.setSpan(kIfcImportReadSteps, TIfcReadProgress::kIfcReadSteps);
  job.progress.advance(0);
  job.planned = job.plan ? job.plan(job.model, &job.progress) : TIfcImportPlan();
  job.progress.advance(TIfcReadProgress::kIfcReadSteps);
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

void SetIfcImportPlanner(TIfcImportJob& job, const TMaterialList* registry, const QString& choicesFile) {
  job.library = registry ? std::shared_ptr<const TMaterialList>(registry->Snapshot()) : nullptr;
  job.plan = [library = job.library.get(), choicesFile](const TIfcModel& m, TIfcReadProgress* progress) {
    return PlanIfcImport(m, library, choicesFile, progress);
  };
}

namespace {

// How long a reading goes on before its progress shows (a small model opens its review at once, without a
// flash of progress), and how often the progress is looked at.
constexpr int kIfcProgressDelayMs = 300;
constexpr int kIfcProgressPollMs = 50;

// Runs the events until the worker ends or loop is quit; the user's input is kept for later with
// userInputLater.
void runUntilEnded(QThread& worker, QEventLoop& loop, bool userInputLater) {
  QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
  if (!worker.isFinished())
    loop.exec(userInputLater ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
}

}  // namespace

bool WaitForIfcImport(QWidget* parent, const QString& title, QThread& worker, TIfcImportJob& job) {
  QProgressDialog progress(
      translated("IfcReading", "Lecture du modèle IFC « %1 »…").arg(QFileInfo(job.file).fileName()),
      translated("Cancel", "&Annuler"), 0, TIfcReadProgress::kIfcReadSteps, parent);
  progress.setObjectName(QStringLiteral("dlgIfcReading"));
  progress.setWindowTitle(title);
  progress.setWindowModality(Qt::WindowModal);
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  progress.setMinimumDuration(std::numeric_limits<int>::max());
  // Cancel counts from the moment its button is pressed: a worker that ends between the press and the
  // release (a click takes a tenth of a second) does not open the review the user has already declined.
  auto* cancel = new QPushButton(translated("Cancel", "&Annuler"), &progress);
  cancel->setObjectName(QStringLiteral("bb__Cancel"));
  progress.setCancelButton(cancel);
  bool cancelPressed = false;
  QObject::connect(cancel, &QPushButton::pressed, &progress, [&] {
    cancelPressed = true;
    job.progress.cancel = true;
  });
  {
    QEventLoop loop;
    QTimer::singleShot(kIfcProgressDelayMs, &loop, &QEventLoop::quit);
    runUntilEnded(worker, loop, true);
  }
  if (worker.isFinished()) return true;
  progress.setValue(job.progress.done);
  progress.show();
  QEventLoop loop;
  QObject::connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
  QObject::connect(cancel, &QPushButton::pressed, &loop, &QEventLoop::quit);
  QTimer poll;
  poll.setInterval(kIfcProgressPollMs);
  QObject::connect(&poll, &QTimer::timeout, &progress, [&] { progress.setValue(job.progress.done); });
  poll.start();
  runUntilEnded(worker, loop, false);
  poll.stop();
  // The worker's end may come before a click on the progress that still shows (the user saw it and clicked
  // Cancel): what is waiting is taken before the progress goes.
  if (!progress.wasCanceled() && !cancelPressed) QCoreApplication::processEvents();
  return worker.isFinished() && !progress.wasCanceled() && !cancelPressed;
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
