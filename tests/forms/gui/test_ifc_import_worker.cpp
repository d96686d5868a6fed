// The IFC import's worker: whatever the reading or the plan throws ends the job as failed with a message in
// the program's words; a cancel between the reading and the plan, or during the plan, ends it as cancelled
// with what it had read freed; the workers given up on are waited for at the end.
#include <gtest/gtest.h>

#include <QThread>

#include <new>
#include <stdexcept>

#include "uDicoText.h"
#include "uIfcImportWorker.h"

namespace {

// A model of one wall, as a reader gives it.
bool readOneWall(const QString&, TIfcModel& model, QString&, TIfcReadProgress*) {
  TIfcElement wall;
  wall.kind = TIfcElementKind::Wall;
  model.elements = {wall};
  return true;
}

TIfcImportPlan planOfOneGroup(const TIfcModel&, const TIfcReadProgress*) {
  TIfcImportPlan plan;
  plan.groups.resize(1);
  return plan;
}

std::shared_ptr<TIfcImportJob> jobOf(TIfcImportJob::TReader read, TIfcImportJob::TPlanner plan) {
  auto job = std::make_shared<TIfcImportJob>();
  job->file = "/models/house.ifc";
  job->read = std::move(read);
  job->plan = std::move(plan);
  return job;
}

}  // namespace

TEST(IfcImportWorker, WhatTheReadingOrThePlanThrowsEndsTheJobWithAMessage) {
  const QString outOfMemory = translated("IfcImportOutOfMemory",
                                         "La mémoire ne suffit pas pour ce modèle. Le "
                                         "projet ouvert reste tel quel.");
  const struct {
    const char* what;
    TIfcImportJob::TReader read;
    TIfcImportJob::TPlanner plan;
    TIfcImportFault fault;
    QString said;
  } cases[] = {
      {"memory runs out in the reading",
       [](const QString&, TIfcModel& m, QString&, TIfcReadProgress*) -> bool {
         m.elements.resize(3);
         throw std::bad_alloc();
       },
       planOfOneGroup, TIfcImportFault::OutOfMemory, outOfMemory},
      {"memory runs out in the plan", readOneWall,
       [](const TIfcModel&, const TIfcReadProgress*) -> TIfcImportPlan { throw std::bad_alloc(); },
       TIfcImportFault::OutOfMemory, outOfMemory},
      {"an exception of the plan", readOneWall,
       [](const TIfcModel&, const TIfcReadProgress*) -> TIfcImportPlan {
         throw std::out_of_range("vector index 7");
       },
       TIfcImportFault::Exception, "vector index 7"},
      {"something else thrown", readOneWall,
       [](const TIfcModel&, const TIfcReadProgress*) -> TIfcImportPlan { throw 42; },
       TIfcImportFault::Exception, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto job = jobOf(c.read, c.plan);
    QThread* worker = QThread::create([job] { RunIfcImportJob(*job); });
    worker->start();
    ASSERT_TRUE(worker->wait());
    delete worker;
    EXPECT_EQ(job->outcome.load(), TIfcImportOutcome::Failed);
    EXPECT_EQ(job->fault, c.fault);
    EXPECT_TRUE(job->model.elements.empty());
    EXPECT_TRUE(job->planned.groups.empty());
    const QString message = IfcImportFailure(*job);
    EXPECT_TRUE(message.contains("house.ifc")) << message.toStdString();
    EXPECT_TRUE(message.contains(c.said)) << message.toStdString();
  }
}

TEST(IfcImportWorker, CancelBetweenTheReadingAndThePlanOrDuringThePlan) {
  int plans = 0;
  auto cancelledAfterReading = jobOf(
      [](const QString& f, TIfcModel& m, QString& e, TIfcReadProgress* p) {
        p->cancel = true;
        return readOneWall(f, m, e, p);
      },
      [&](const TIfcModel& m, const TIfcReadProgress* p) {
        ++plans;
        return planOfOneGroup(m, p);
      });
  RunIfcImportJob(*cancelledAfterReading);
  EXPECT_EQ(cancelledAfterReading->outcome.load(), TIfcImportOutcome::Cancelled);
  EXPECT_EQ(plans, 0);
  EXPECT_TRUE(cancelledAfterReading->model.elements.empty());

  auto cancelledInThePlan = jobOf(readOneWall, [&](const TIfcModel& m, const TIfcReadProgress* p) {
    const_cast<TIfcReadProgress*>(p)->cancel = true;
    return planOfOneGroup(m, p);
  });
  RunIfcImportJob(*cancelledInThePlan);
  EXPECT_EQ(cancelledInThePlan->outcome.load(), TIfcImportOutcome::Cancelled);
  EXPECT_TRUE(cancelledInThePlan->model.elements.empty());
  EXPECT_TRUE(cancelledInThePlan->planned.groups.empty());

  auto whole = jobOf(readOneWall, planOfOneGroup);
  RunIfcImportJob(*whole);
  EXPECT_EQ(whole->outcome.load(), TIfcImportOutcome::Planned);
  EXPECT_EQ(whole->model.elements.size(), 1u);
  EXPECT_EQ(whole->planned.groups.size(), 1u);
}

// A worker given up on is cancelled and kept while it runs; the end waits for it. A close asked for while
// the window waits for a job cancels that job and is remembered once.
TEST(IfcImportWorker, ParkedWorkersAreCancelledAndWaitedFor) {
  auto job = jobOf(
      [](const QString& f, TIfcModel& m, QString& e, TIfcReadProgress* p) {
        while (!p->cancel) QThread::msleep(1);
        return readOneWall(f, m, e, p);
      },
      planOfOneGroup);
  TIfcImportWorkers workers;
  EXPECT_FALSE(workers.stopActive());
  workers.setActive(job);
  EXPECT_TRUE(workers.stopActive());
  EXPECT_TRUE(job->progress.cancel);
  EXPECT_TRUE(workers.takeCloseWish());
  EXPECT_FALSE(workers.takeCloseWish());
  workers.setActive(nullptr);

  job->progress.cancel = false;
  std::unique_ptr<QThread> worker(QThread::create([job] { RunIfcImportJob(*job); }));
  worker->start();
  workers.park(std::move(worker), job);
  EXPECT_TRUE(job->progress.cancel);
  workers.settle();
  EXPECT_EQ(workers.running(), 0);
  EXPECT_EQ(job->outcome.load(), TIfcImportOutcome::Cancelled);
}
