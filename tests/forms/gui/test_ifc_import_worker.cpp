// The IFC import's worker: whatever the reading or the plan throws ends the job as failed with a message in
// the program's words; a cancel between the reading and the plan, or during the plan, ends it as cancelled
// with what it had read freed; the workers given up on are waited for at the end. The plan reads a library of
// its own, which the window may reload or delete meanwhile; the progress moves on with the reading and the
// plan; a Cancel clicked on the progress still showing is honoured after the worker ended.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>

#include "TestPaths.h"
#include "uDicoText.h"
#include "uIfcImportWorker.h"
#include "uMaterialList.h"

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

QString duplexFile() {
  return testsupport::fixturesDir() + "/ifc/duplex.ifc";
}

// The shipped library of the program folder, as the window holds it.
struct TShippedLibrary {
  TShippedLibrary() { registry.LoadFromDirectories(nullptr); }
  QTemporaryDir custom;
  TMaterialList registry{testsupport::programDir() + "/MCT", custom.path(), nullptr, nullptr};
};

// The library materials the plan proposes, in the order of the model's materials.
QStringList proposals(const TIfcImportPlan& plan) {
  QStringList ids;
  for (const TIfcMaterialChoice& c : plan.materials) ids << c.name + " -> " + c.libraryId;
  return ids;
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

// The plan reads the job's copy of the library: the window's library reloaded or deleted while the plan runs
// (between two of its stages) changes nothing of the plan; deleted after a Cancel, the stopped plan ends
// without it.
TEST(IfcImportWorker, PlanReadsItsOwnLibraryWhileTheWindowReloadsOrDeletesIt) {
  TIfcModel model;
  QString error;
  ASSERT_TRUE(ReadIfcModel(duplexFile(), model, error)) << error.toStdString();
  const TShippedLibrary shipped;
  const QStringList expected = proposals(PlanIfcImport(model, &shipped.registry));
  ASSERT_FALSE(expected.isEmpty());
  ASSERT_TRUE(
      std::any_of(expected.begin(), expected.end(), [](const QString& p) { return !p.endsWith("> "); }));
  enum class TDone { Reload, Delete, CancelAndDelete };
  const struct {
    const char* what;
    TDone done;
  } cases[] = {{"reloaded while the plan runs", TDone::Reload},
               {"deleted while the plan runs", TDone::Delete},
               {"deleted after a Cancel while the plan runs", TDone::CancelAndDelete}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto library = std::make_unique<TShippedLibrary>();
    auto job = jobOf(nullptr, nullptr);
    job->file = duplexFile();
    SetIfcImportPlanner(*job, &library->registry, QString());
    int moves = 0;
    job->progress.advanced = [&](int done) {
      // The plan's first stage is over (the library proposals come next): the window acts on its library.
      if (done <= kIfcImportReadSteps || ++moves != 1) return;
      if (c.done == TDone::CancelAndDelete) job->progress.cancel = true;
      library->registry.clear();
      if (c.done == TDone::Reload)
        library->registry.LoadFromDirectories(nullptr);
      else
        library.reset();
    };
    RunIfcImportJob(*job);
    EXPECT_GE(moves, 1);
    if (c.done == TDone::CancelAndDelete) {
      EXPECT_EQ(job->outcome.load(), TIfcImportOutcome::Cancelled);
      EXPECT_TRUE(job->planned.materials.empty());
    } else {
      ASSERT_EQ(job->outcome.load(), TIfcImportOutcome::Planned);
      EXPECT_EQ(proposals(job->planned), expected);
    }
  }
}

// The copy of the library the plan reads is the library: the same materials under the same identifiers in
// the same order, the same records and libraries.
TEST(IfcImportWorker, LibraryCopyHoldsWhatTheLibraryHolds) {
  TShippedLibrary shipped;
  const std::unique_ptr<TMaterialList> copy = shipped.registry.Snapshot();
  ASSERT_GT(shipped.registry.mctCount(), 0);
  ASSERT_EQ(copy->mctCount(), shipped.registry.mctCount());
  for (int i = 0; i < copy->mctCount(); ++i) {
    const TMaterial* a = shipped.registry.GetMct(i);
    const TMaterial* b = copy->GetMct(i);
    ASSERT_EQ(b->id(), a->id()) << i;
    EXPECT_NE(b->ParentMaterial(), a->ParentMaterial());
    EXPECT_EQ(b->ParentMaterial()->id, a->ParentMaterial()->id);
    EXPECT_EQ(b->DisplayList(), a->DisplayList());
    EXPECT_EQ(double(b->Conductivity()), double(a->Conductivity()));
    EXPECT_EQ(copy->FindMaterial(a->id()), b);
  }
  ASSERT_EQ(copy->MaterialsDBCount(), shipped.registry.MaterialsDBCount());
  for (int i = 0; i < copy->MaterialsDBCount(); ++i) {
    EXPECT_EQ(copy->MaterialsDBPath(i), shipped.registry.MaterialsDBPath(i));
    EXPECT_EQ(copy->MaterialsDBFromIndex(i)->Count(), shipped.registry.MaterialsDBFromIndex(i)->Count());
    EXPECT_EQ(copy->MaterialsDBFromIndex(i)->Origin(), shipped.registry.MaterialsDBFromIndex(i)->Origin());
  }
}

// The progress of an import of the duplex house moves on with the work: through the indexing of the file,
// the relations, the measuring of each element and each stage of the plan, never back, never by more than a
// tenth at once, and full at the end.
TEST(IfcImportWorker, ProgressMovesOnWithTheReadingAndThePlan) {
  TShippedLibrary shipped;
  auto job = jobOf(nullptr, nullptr);
  job->file = duplexFile();
  SetIfcImportPlanner(*job, &shipped.registry, QString());
  std::vector<int> seen{0};
  job->progress.advanced = [&](int done) { seen.push_back(done); };
  RunIfcImportJob(*job);
  ASSERT_EQ(job->outcome.load(), TIfcImportOutcome::Planned);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), TIfcReadProgress::kIfcReadSteps);
  EXPECT_EQ(job->progress.done.load(), TIfcReadProgress::kIfcReadSteps);
  int largestMove = 0;
  for (std::size_t i = 1; i < seen.size(); ++i) largestMove = std::max(largestMove, seen[i] - seen[i - 1]);
  EXPECT_LE(largestMove, TIfcReadProgress::kIfcReadSteps / 10) << ::testing::PrintToString(seen);
  const auto within = [&](int from, int to) {
    return std::count_if(seen.begin(), seen.end(), [&](int d) { return d > from && d < to; });
  };
  // The indexing of the file's 2.4 MB, the rest of the reading, the plan's stages.
  EXPECT_GE(within(0, kIfcImportReadSteps * 3 / 10), 5) << ::testing::PrintToString(seen);
  EXPECT_GE(within(kIfcImportReadSteps / 2, kIfcImportReadSteps), 20) << ::testing::PrintToString(seen);
  EXPECT_GE(within(kIfcImportReadSteps, TIfcReadProgress::kIfcReadSteps), 3)
      << ::testing::PrintToString(seen);
}

// The worker ends while the progress shows, and a Cancel clicked on it reaches the window just after the
// worker's end (the user saw the progress and clicked): the wait is given up, as the user asked, and no
// review opens.
TEST(IfcImportWorker, CancelClickedOnTheProgressAfterTheWorkerEndedIsHonoured) {
  std::atomic<bool> release = false;
  auto job = jobOf(
      [&](const QString& f, TIfcModel& m, QString& e, TIfcReadProgress* p) {
        while (!release && !p->cancel) QThread::msleep(1);
        return readOneWall(f, m, e, p);
      },
      planOfOneGroup);
  std::unique_ptr<QThread> worker(QThread::create([job] { RunIfcImportJob(*job); }));
  // Once the progress shows, the worker ends.
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (progress && progress->isVisible()) release = true;
  });
  // The click comes as the window hears of the worker's end: after the events it has, before the next ones.
  bool clicked = false;
  QObject context;
  QObject::connect(worker.get(), &QThread::finished, &context, [&] {
    auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    QPushButton* cancel = progress ? progress->findChild<QPushButton*>() : nullptr;
    if (!cancel || !progress->isVisible()) return;
    const QPoint centre = cancel->rect().center();
    QCoreApplication::postEvent(
        cancel, new QMouseEvent(QEvent::MouseButtonPress, centre, cancel->mapToGlobal(centre), Qt::LeftButton,
                                Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        cancel, new QMouseEvent(QEvent::MouseButtonRelease, centre, cancel->mapToGlobal(centre),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    clicked = true;
  });
  watch.start();
  worker->start();
  const bool ended = WaitForIfcImport(nullptr, "Import", *worker, *job);
  watch.stop();
  ASSERT_TRUE(clicked);
  EXPECT_EQ(job->outcome.load(), TIfcImportOutcome::Planned);
  EXPECT_FALSE(ended);

  // Not cancelled: the wait ends with the worker.
  release = false;
  auto whole = jobOf(readOneWall, planOfOneGroup);
  std::unique_ptr<QThread> second(QThread::create([whole] { RunIfcImportJob(*whole); }));
  second->start();
  EXPECT_TRUE(WaitForIfcImport(nullptr, "Import", *second, *whole));
  EXPECT_EQ(whole->outcome.load(), TIfcImportOutcome::Planned);
}

// Cancel pressed while the worker reads, and the worker ending before the button is let go (a click takes a
// tenth of a second): the wait is given up from the press, and no review opens.
TEST(IfcImportWorker, CancelPressedBeforeTheWorkerEndsIsFinal) {
  std::atomic<bool> release = false;
  auto job = jobOf(
      [&](const QString& f, TIfcModel& m, QString& e, TIfcReadProgress* p) {
        while (!release) QThread::msleep(1);
        return readOneWall(f, m, e, p);
      },
      planOfOneGroup);
  std::unique_ptr<QThread> worker(QThread::create([job] { RunIfcImportJob(*job); }));
  // Once the progress shows, its Cancel is pressed (not let go); once the press is in, the worker ends.
  bool posted = false;
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    QPushButton* cancel = progress && progress->isVisible() ? progress->findChild<QPushButton*>() : nullptr;
    if (!cancel) return;
    if (!posted) {
      const QPoint centre = cancel->rect().center();
      QCoreApplication::postEvent(
          cancel, new QMouseEvent(QEvent::MouseButtonPress, centre, cancel->mapToGlobal(centre),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
      posted = true;
    } else if (cancel->isDown()) {
      release = true;
    }
  });
  watch.start();
  worker->start();
  const bool ended = WaitForIfcImport(nullptr, "Import", *worker, *job);
  watch.stop();
  release = true;
  worker->wait();
  ASSERT_TRUE(posted);
  EXPECT_FALSE(ended);
}
