// Recovery copies in their folder: what a copy and its record hold, which copies are left for the next
// start (a running writer's are not), damaged copies set aside whole, when the keeper writes and removes
// its copy and why it cannot write one, its copies made at an idle moment and written off the window's thread
// (the newest one on disk whatever the write under way when the project changes, is saved or the program
// ends), and the save of a restored copy that asks before it replaces a file written since the copy or read
// cut off.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QTimeZone>
#include <QUuid>

#include <atomic>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

#include "ShellTestFolders.h"
#include "TestPaths.h"
#include "Waiting.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uRecoveryCopies.h"
#include "udmTharmel.h"

namespace shell_test_recovery_copies {

namespace {

// The data module over a private program and user folder (the project reader's messages need it).
struct Env {
  ShellTestFolders folders;
  std::unique_ptr<TdmTharmel> dm;
  QString recovery;
  Env() {
    for (const char* name : {"dico.kbm", "Vitrel.opt"})
      ShellTestFolders::write(folders.program + name,
                              ShellTestFolders::read(testsupport::programDir() + "/" + name));
    dm = std::make_unique<TdmTharmel>();
    recovery = uRecovery::RecoveryFolder(false);
  }
  // A new project's file text.
  static QByteArray projectBytes() {
    TOrmaProject p;
    return EncodeProjectText(p.ProjectFileText());
  }
};

// A keeper's clock the test moves on: a copy is made due without waiting for the interval.
struct ManualClock {
  qint64 ms = 0;
  void attach(TRecoveryKeeper& keeper) {
    keeper.setClock([this] { return ms; });
  }
  // The interval and the idle wait passed since the last change: the keeper plans again, its copy due.
  void makeDue(TRecoveryKeeper& keeper) {
    ms += qint64(uRecovery::RecoveryInterval()) * 1000 + uRecovery::kIdleMs;
    keeper.intervalChanged();
  }
};

// The keeper's copy as it lies on disk (empty when there is none).
QByteArray copyOnDisk(TRecoveryKeeper& keeper) {
  const QString file = QDir(keeper.recoveryFolder().folder())
                           .filePath(keeper.recoveryFolder().token() + uRecovery::kCopySuffix);
  return QFileInfo::exists(file) ? ShellTestFolders::read(file) : QByteArray();
}

// The project's file text without the time it was written at.
QByteArray withoutWriteTime(const QByteArray& bytes) {
  return QString::fromLatin1(bytes).remove(QRegularExpression("WRITEN_DATE=[^\r\n]*")).toLatin1();
}

// A lock file as a program killed while it held it leaves it (its process gone).
void leaveStaleLock(const QString& file) {
  const pid_t child = ::fork();
  if (child == 0) {
    QLockFile lock(file);
    ::_exit(lock.tryLock(0) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << file.toStdString();
}

// A project text told apart by its name.
QByteArray projectNamed(const QString& name) {
  TOrmaProject p;
  p.ProjectAddr.company = name;
  return EncodeProjectText(p.ProjectFileText());
}

}  // namespace

TEST(RecoveryCopyDelay, WaitsForTheIntervalAndForTheTypingToPause) {
  using uRecovery::CopyDelayMs;
  using uRecovery::kTypingPauseMs;
  struct Case {
    qint64 changedAgo, typedAgo;
    int interval;
    qint64 expected;
  } const cases[] = {
      {0, -1, 60, 60000},                      // just changed
      {45000, -1, 60, 15000},                  // part of the interval passed
      {60000, -1, 60, 0},                      // due
      {90000, -1, 60, 0},                      // overdue
      {60000, 500, 60, kTypingPauseMs - 500},  // due, but a key was pressed just now
      {60000, kTypingPauseMs, 60, 0},          // the typing paused long enough
      {1000, 100, 60, 59000},                  // typing ends well before the interval does
      {0, -1, 0, -1},                          // switched off
      {90000, 10, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CopyDelayMs(c.changedAgo, c.typedAgo, c.interval), c.expected)
        << c.changedAgo << " " << c.typedAgo << " " << c.interval;
}

TEST(RecoveryFolder, CopyOfARunningWriterIsNotLeftAndOneOfAWriterGoneIsWithItsRecord) {
  Env env;
  const QByteArray bytes = Env::projectBytes();
  const QString original = env.folders.userConfig + "projects/house.orma";
  auto writer = std::make_unique<TRecoveryFolder>(env.recovery);
  QString error;
  // The file's date to the millisecond, in a time zone other than UTC.
  const QDateTime fileDate(QDate(2026, 3, 28), QTime(14, 30, 15, 123), QTimeZone(3600));
  ASSERT_TRUE(
      writer->writeCopy(bytes, {QString::fromUtf8("Maison « Müller »"), original, fileDate, true}, error))
      << error.toStdString();
  const QString copyFile = QDir(env.recovery).filePath(writer->token() + uRecovery::kCopySuffix);
  EXPECT_EQ(ShellTestFolders::read(copyFile), bytes);
  // The copy lies in the user data folder, never beside the project.
  EXPECT_TRUE(env.recovery.startsWith(env.folders.userFolder())) << env.recovery.toStdString();

  TRecoveryFolder next(env.recovery);
  EXPECT_TRUE(next.leftCopies().isEmpty()) << "the writer still runs: its lock is held";
  EXPECT_TRUE(writer->leftCopies().isEmpty()) << "an instance is not offered its own copy";

  // The writer goes without ending normally: its lock is free, its copy stays.
  const QString token = writer->token();
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  writer.reset();
  const QList<TRecoveryCopy> left = next.leftCopies();
  ASSERT_EQ(left.size(), 1);
  const TRecoveryCopy& c = left.first();
  EXPECT_EQ(c.token, token);
  EXPECT_EQ(c.projectName, QString::fromUtf8("Maison « Müller »"));
  EXPECT_EQ(c.originalFile, original);
  EXPECT_EQ(c.fileDate, fileDate);
  EXPECT_TRUE(c.fileReadCut);
  EXPECT_EQ(c.pid, QCoreApplication::applicationPid());
  EXPECT_TRUE(c.copiedAt.isValid() && c.copiedAt >= before && c.copiedAt <= QDateTime::currentDateTime());
  QByteArray read;
  EXPECT_TRUE(TRecoveryFolder::readCopy(c, read, error)) << error.toStdString();
  EXPECT_EQ(read, bytes);

  EXPECT_TRUE(TRecoveryFolder::discard(c));
  EXPECT_TRUE(next.leftCopies().isEmpty());
  EXPECT_TRUE(QDir(env.recovery).entryList(QDir::Files).isEmpty()) << "no record, copy or lock stays";
}

// Copies left by several crashes, gathered by the file they are of: each project's newest copy first with its
// older ones behind it, newest first, the projects newest first; a never-saved project's copies stand alone.
TEST(RecoveryFolder, CopiesOfOneFileAreGatheredBehindTheNewest) {
  Env env;
  const QByteArray bytes = Env::projectBytes();
  const QString projects = env.folders.userConfig + "projects/";
  const QString house = projects + "house.orma", flats = projects + "flats.orma";
  const QDateTime now = QDateTime::currentDateTime();
  // Written in an order other than that of their times; one names the house's file another way.
  const struct {
    const char* label;
    QString file;
    int minutesAgo;
  } made[] = {
      {"house 2", house, 20}, {"house 3", projects + "./house.orma", 5}, {"flats", flats, 10},
      {"house 1", house, 40}, {"never saved 1", QString(), 30},          {"never saved 2", QString(), 50}};
  QMap<QString, QString> labelOf;  // token -> label
  for (const auto& m : made) {
    TRecoveryFolder writer(env.recovery);
    QString error;
    ASSERT_TRUE(writer.writeCopy(bytes, {QString(), m.file}, error)) << error.toStdString();
    QFile copy(QDir(env.recovery).filePath(writer.token() + uRecovery::kCopySuffix));
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    ASSERT_TRUE(copy.setFileTime(now.addSecs(-60 * m.minutesAgo), QFileDevice::FileModificationTime));
    labelOf[writer.token()] = m.label;
  }
  QStringList gathered;
  for (const TRecoveryProjectCopies& p :
       uRecovery::CopiesByProject(TRecoveryFolder(env.recovery).leftCopies())) {
    QStringList labels{labelOf.value(p.newest.token)};
    for (const TRecoveryCopy& c : p.older) labels << labelOf.value(c.token);
    gathered << labels.join(" > ");
  }
  EXPECT_EQ(gathered,
            (QStringList{"house 3 > house 2 > house 1", "flats", "never saved 1", "never saved 2"}));
}

TEST(RecoveryFolder, NeverSavedProjectKeepsNoFileAndANormalEndLeavesNothing) {
  Env env;
  TRecoveryFolder writer(env.recovery);
  QString error;
  ASSERT_TRUE(writer.writeCopy(Env::projectBytes(), {"New", QString()}, error));
  ASSERT_TRUE(writer.hasCopy());
  writer.end();
  EXPECT_FALSE(writer.hasCopy());
  EXPECT_TRUE(QDir(env.recovery).entryList(QDir::Files).isEmpty());

  // A never-saved project's copy, its writer gone without ending: left, with no original file.
  auto second = std::make_unique<TRecoveryFolder>(env.recovery);
  ASSERT_TRUE(second->writeCopy(Env::projectBytes(), {"New", QString()}, error));
  const QString token = second->token();
  second.reset();
  const QList<TRecoveryCopy> left = TRecoveryFolder(env.recovery).leftCopies();
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left.first().token, token);
  EXPECT_TRUE(left.first().originalFile.isEmpty());
}

TEST(RecoveryFolder, DamagedCopiesAreRefusedAndSetAsideWhole) {
  Env env;
  const QByteArray whole = Env::projectBytes();
  struct Case {
    const char* what;
    QByteArray bytes;
    bool record;
  } const cases[] = {
      {"cut inside the project block", whole.left(whole.indexOf("BEGIN OrmaCalcOptions") + 30), true},
      {"empty", QByteArray(), true},
      {"no project", QByteArray("not a project\r\n"), true},
      {"binary", QByteArray("\x00\x01\x02\xff", 4), true},
      {"without its record", QByteArray("not a project\r\n"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString error;
    {
      TRecoveryFolder writer(env.recovery);
      ASSERT_TRUE(writer.writeCopy(whole, {"P", QString()}, error));
      const QString copy = QDir(env.recovery).filePath(writer.token() + uRecovery::kCopySuffix);
      ShellTestFolders::write(copy, c.bytes);
      if (!c.record) QFile::remove(QDir(env.recovery).filePath(writer.token() + uRecovery::kRecordSuffix));
    }
    TRecoveryFolder next(env.recovery);
    const QList<TRecoveryCopy> left = next.leftCopies();
    ASSERT_EQ(left.size(), 1);
    QByteArray bytes;
    EXPECT_FALSE(TRecoveryFolder::readCopy(left.first(), bytes, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(bytes.isEmpty()) << "nothing half-read is handed over";
    ASSERT_TRUE(next.setAside(left.first(), error)) << error.toStdString();
    EXPECT_TRUE(next.leftCopies().isEmpty());
  }
  // Every damaged copy is kept, none replaced by another of the same name.
  const QDir damaged(QDir(env.recovery).filePath(uRecovery::kDamagedFolderName));
  EXPECT_EQ(damaged.entryList({"*.orma"}, QDir::Files).size(), int(std::size(cases)));
  EXPECT_EQ(damaged.entryList({"*.ini"}, QDir::Files).size(), int(std::size(cases)) - 1);
}

// A program ended (killed) between the record and the copy: at its first copy it leaves a record alone, which
// holds nothing to offer and goes with the leftovers; at a later one its previous copy, whole, with the
// record of its project, offered as the copy it is. A copy without record (an earlier version wrote the copy
// first) is offered too, as a project never saved.
TEST(RecoveryFolder, ProgramEndedBetweenTheRecordAndTheCopyLeavesACopyToOfferOrNone) {
  Env env;
  const QByteArray previous = projectNamed("Before"), next = projectNamed("After");
  for (int copiesBefore : {0, 1}) {
    SCOPED_TRACE(copiesBefore);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TRecoveryFolder writer(env.recovery);
      QString error;
      if (copiesBefore == 1 && !writer.writeCopy(previous, {"Maison", "/p/house.orma"}, error)) ::_exit(2);
      writer.setRecordWritten([] { ::_exit(0); });
      writer.writeCopy(next, {"Maison", "/p/house.orma"}, error);
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write was not ended between";
    // The killed program's lock stays, free.
    const QStringList locks =
        QDir(env.recovery).entryList(QDir::Files).filter(QRegularExpression("^[0-9a-f-]{36}\\.lock$"));
    ASSERT_EQ(locks.size(), 1) << QDir(env.recovery).entryList(QDir::Files).join(", ").toStdString();
    const QString token = locks.first().chopped(uRecovery::kLockSuffix.size());
    TRecoveryFolder start(env.recovery);
    start.removeLeftovers();
    const QList<TRecoveryCopy> left = start.leftCopies();
    if (copiesBefore == 0) {
      EXPECT_TRUE(left.isEmpty());
      EXPECT_TRUE(QDir(env.recovery).entryList(QDir::Files).isEmpty())
          << QDir(env.recovery).entryList(QDir::Files).join(", ").toStdString();
      continue;
    }
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().originalFile, "/p/house.orma");
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(TRecoveryFolder::readCopy(left.first(), bytes, error)) << error.toStdString();
    EXPECT_EQ(bytes, previous);
    EXPECT_EQ(QDir(env.recovery).entryList(QDir::Files),
              (QStringList{token + uRecovery::kRecordSuffix, token + uRecovery::kCopySuffix}));
    // Written by an earlier version, first the copy: without its record it is offered as never saved.
    ASSERT_TRUE(QFile::remove(left.first().recordFile));
    const QList<TRecoveryCopy> alone = start.leftCopies();
    ASSERT_EQ(alone.size(), 1);
    EXPECT_TRUE(alone.first().originalFile.isEmpty());
    EXPECT_EQ(alone.first().copiedAt, QFileInfo(alone.first().copyFile).lastModified());
    ASSERT_TRUE(TRecoveryFolder::readCopy(alone.first(), bytes, error)) << error.toStdString();
    EXPECT_EQ(bytes, previous);
    ASSERT_TRUE(TRecoveryFolder::discard(alone.first()));
  }
}

// What writers gone left besides their copies goes at the next start, by the program's own names only: a
// running writer's files, a copy with its record and every other file stay.
TEST(RecoveryFolder, LeftoversOfWritersGoneAreRemovedAndNothingElse) {
  Env env;
  QString error;
  TRecoveryFolder running(env.recovery);
  ASSERT_TRUE(running.writeCopy(Env::projectBytes(), {"Running", QString()}, error));
  QString goneWithCopy;
  {
    TRecoveryFolder gone(env.recovery);
    ASSERT_TRUE(gone.writeCopy(Env::projectBytes(), {"Gone", QString()}, error));
    goneWithCopy = gone.token();
  }
  const QString dead = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QStringList removed = {dead + ".lock",         dead + ".ini",         dead + ".ini.new",
                               dead + ".ini.new.lock", dead + ".orma.aB3xY9", dead + ".ini.new.Qw12Er",
                               goneWithCopy + ".lock"};
  const QStringList kept = {running.token() + ".ini.new",
                            running.token() + ".orma.aB3xY9",
                            dead + ".orma.aB3xY",
                            dead + ".ini.old",
                            "notes.txt",
                            dead.toUpper() + ".lock",
                            dead + ".lock.txt"};
  for (const QString& name : removed + kept) {
    const QString file = QDir(env.recovery).filePath(name);
    if (name.endsWith(uRecovery::kLockSuffix))
      leaveStaleLock(file);
    else
      ShellTestFolders::write(file, "x");
  }
  const QStringList before = QDir(env.recovery).entryList(QDir::Files);

  TRecoveryFolder(env.recovery).removeLeftovers();
  QStringList expected;
  for (const QString& name : before)
    if (!removed.contains(name)) expected << name;
  EXPECT_EQ(QDir(env.recovery).entryList(QDir::Files).join(", ").toStdString(),
            expected.join(", ").toStdString());
  for (const QString& name : {running.token() + ".lock", running.token() + ".orma", running.token() + ".ini",
                              goneWithCopy + ".orma", goneWithCopy + ".ini"})
    EXPECT_TRUE(expected.contains(name)) << name.toStdString();
  EXPECT_EQ(TRecoveryFolder(env.recovery).leftCopies().size(), 1);
}

TEST(RecoveryKeeper, WritesWhatASaveWritesWhileModifiedAndRemovesItOnceSavedOrClosed) {
  Env env;
  TRecoveryKeeper::TProject state{true, true};
  QByteArray bytes = Env::projectBytes();
  QString file = "/somewhere/p.orma";
  TRecoveryKeeper::THooks hooks;
  hooks.state = [&] { return state; };
  hooks.bytes = [&] { return bytes; };
  hooks.project = [&] { return TRecoveryProject{"P", file}; };
  TRecoveryKeeper keeper(env.recovery, hooks);
  TRecoveryFolder other(env.recovery);
  const auto copyOnDisk = [&] {
    return ShellTestFolders::read(QDir(env.recovery).filePath(keeper.recoveryFolder().token() + ".orma"));
  };

  // A change plans the copy; it is written when due.
  keeper.touched();
  EXPECT_TRUE(keeper.pending());
  ASSERT_TRUE(keeper.writeNow()) << keeper.lastError().toStdString();
  EXPECT_EQ(copyOnDisk(), bytes);
  bytes += "  ";  // another change
  ASSERT_TRUE(keeper.writeNow());
  EXPECT_EQ(copyOnDisk(), bytes);

  // Saved: no change left, no copy.
  state.modified = false;
  keeper.touched();
  EXPECT_FALSE(keeper.recoveryFolder().hasCopy());
  EXPECT_FALSE(keeper.pending());

  // Changed again, then closed.
  state.modified = true;
  ASSERT_TRUE(keeper.writeNow());
  EXPECT_TRUE(keeper.recoveryFolder().hasCopy());
  state = {false, false};
  keeper.touched();
  EXPECT_FALSE(keeper.recoveryFolder().hasCopy());

  // The option 0 writes none, and removes the one there was.
  state = {true, true};
  ASSERT_TRUE(keeper.writeNow());
  ASSERT_TRUE(uRecovery::SetRecoveryInterval(0));
  EXPECT_EQ(uRecovery::RecoveryInterval(), 0);
  keeper.intervalChanged();
  EXPECT_FALSE(keeper.recoveryFolder().hasCopy());
  keeper.touched();
  EXPECT_FALSE(keeper.pending());
  ASSERT_TRUE(keeper.writeNow());
  EXPECT_FALSE(keeper.recoveryFolder().hasCopy());
  ASSERT_TRUE(uRecovery::SetRecoveryInterval(uRecovery::kDefaultIntervalSeconds));

  // A normal end leaves nothing, whatever the state.
  ASSERT_TRUE(keeper.writeNow());
  keeper.end();
  EXPECT_FALSE(keeper.recoveryFolder().hasCopy());
  EXPECT_TRUE(other.leftCopies().isEmpty());
  EXPECT_TRUE(QDir(env.recovery).entryList(QDir::Files).isEmpty());
}

TEST(RecoveryKeeper, LeavingCopiesTheChangesAtOnceAndGivesTheLockUp) {
  Env env;
  TRecoveryKeeper::TProject state{true, true};
  const QByteArray bytes = Env::projectBytes();
  TRecoveryKeeper::THooks hooks;
  hooks.state = [&] { return state; };
  hooks.bytes = [&] { return bytes; };
  hooks.project = [] { return TRecoveryProject{"P", QString()}; };
  const QString locks = QLatin1Char('*') + uRecovery::kLockSuffix;
  {
    TRecoveryKeeper keeper(env.recovery, hooks);
    // Changed just now: the copy waits for the interval, the program is told to end.
    keeper.touched();
    ASSERT_TRUE(keeper.pending());
    keeper.leave();
    EXPECT_FALSE(keeper.pending());
    EXPECT_TRUE(QDir(env.recovery).entryList({locks}, QDir::Files).isEmpty()) << "no lock is left";
    // Whatever the program does while it ends, the copy stays.
    keeper.touched();
    keeper.end();
  }
  const QList<TRecoveryCopy> left = TRecoveryFolder(env.recovery).leftCopies();
  ASSERT_EQ(left.size(), 1);
  QByteArray read;
  QString error;
  ASSERT_TRUE(TRecoveryFolder::readCopy(left.first(), read, error)) << error.toStdString();
  EXPECT_EQ(read, bytes);
  ASSERT_TRUE(TRecoveryFolder::discard(left.first()));

  // Without unsaved changes nothing is left, the copy written before neither.
  TRecoveryKeeper keeper(env.recovery, hooks);
  ASSERT_TRUE(keeper.writeNow());
  state.modified = false;
  keeper.leave();
  EXPECT_TRUE(QDir(env.recovery).entryList(QDir::Files).isEmpty());
}

// A copy that cannot be written says why in the program's words, as the file of a project that cannot be
// saved does.
TEST(RecoveryKeeper, CopyThatCannotBeWrittenSaysWhy) {
  Env env;
  // The recovery folder's place is taken by a file.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(QDir::cleanPath(env.recovery)).absolutePath()));
  ShellTestFolders::write(QDir::cleanPath(env.recovery), "not a folder");
  QStringList said;
  TRecoveryKeeper::THooks hooks;
  hooks.state = [] { return TRecoveryKeeper::TProject{true, true}; };
  hooks.bytes = [] { return Env::projectBytes(); };
  hooks.failed = [&](const QString& reason) { said << reason; };
  TRecoveryKeeper keeper(env.recovery, hooks);
  EXPECT_FALSE(keeper.writeNow());
  const QString expected = QString("le dossier \"%1\" ne peut pas être créé.")
                               .arg(QDir::toNativeSeparators(QDir::cleanPath(env.recovery)));
  EXPECT_EQ(keeper.lastError(), expected);
  EXPECT_EQ(said, QStringList{expected});
}

// A copy due is made at an idle moment, never in the turn of the user's input, and holds what the save then
// writes (but the time of writing).
TEST(RecoveryKeeper, CopyDueIsMadeWhenTheProgramIsIdleAndHoldsWhatTheSaveWrites) {
  Env env;
  env.dm->setMessageHandler([](const QString&, const QString&) {});
  const QString file = env.folders.userConfig + "house.orma";
  TOrmaProject* p = env.dm->NewProject({});
  p->AddItem(true)->setName("Mur nord");
  ASSERT_TRUE(env.dm->SaveProject(file, {}));
  p->AddItem(true)->setName("Sol");
  p->SetModified();
  TRecoveryKeeper::THooks hooks = uRecovery::DataModuleHooks(*env.dm);
  int made = 0;
  hooks.bytes = [&] {
    ++made;
    return env.dm->ProjectSaveBytes();
  };
  TRecoveryKeeper keeper(env.recovery, hooks);
  ManualClock clock;
  clock.attach(keeper);
  keeper.touched();
  clock.makeDue(keeper);
  // A click comes as the copy falls due: the copy waits for the program to be idle again.
  QObject target;
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &click);
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(keeper.pending());
  EXPECT_TRUE(copyOnDisk(keeper).isEmpty());
  clock.ms += uRecovery::kIdleMs;
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !keeper.pending(); }));
  EXPECT_EQ(made, 1);
  const QByteArray copy = copyOnDisk(keeper);
  ASSERT_TRUE(copy.contains("Sol"));
  ASSERT_TRUE(env.dm->SaveProject(file, {}));
  EXPECT_EQ(withoutWriteTime(copy), withoutWriteTime(ShellTestFolders::read(file)));
}

// The project changes while a copy is written: the copy waiting for the write gives way to a newer one, and
// the newest is on disk once the writes are done.
TEST(RecoveryKeeper, ChangesWhileACopyIsWrittenEndWithTheNewestOnDisk) {
  Env env;
  QByteArray bytes = projectNamed("v1");
  QSemaphore entered, gate;
  std::atomic<int> writes{0};
  int made = 0;
  TRecoveryKeeper::THooks hooks;
  hooks.state = [] { return TRecoveryKeeper::TProject{true, true}; };
  hooks.bytes = [&] {
    ++made;
    return bytes;
  };
  hooks.writing = [&] {
    ++writes;
    entered.release();
    gate.acquire();
  };
  TRecoveryKeeper keeper(env.recovery, hooks);
  ManualClock clock;
  clock.attach(keeper);
  keeper.touched();
  clock.makeDue(keeper);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return entered.tryAcquire(); }));
  // v1 is being written; v2, then v3, are made meanwhile.
  for (const char* name : {"v2", "v3"}) {
    bytes = projectNamed(name);
    keeper.touched();
    clock.makeDue(keeper);
    const int before = made;
    ASSERT_TRUE(testsupport::WaitUntil([&] { return made > before; }));
  }
  EXPECT_TRUE(keeper.pending());
  EXPECT_EQ(writes, 1);
  gate.release(2);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !keeper.pending(); }));
  EXPECT_EQ(writes, 2) << "v2 gave way to v3 before it was written";
  EXPECT_EQ(copyOnDisk(keeper), bytes) << "v3 on disk";
  EXPECT_TRUE(keeper.lastError().isEmpty());
}

// A write under way when the project is saved, the copy written at once or the program ends: the program's
// action waits for it, and leaves what it says.
TEST(RecoveryKeeper, WriteUnderWayEndsBeforeTheSaveTheNormalEndOrTheLeave) {
  enum class Then { saved, writeNow, end, leave };
  const struct {
    const char* what;
    Then then;
    bool copyLeft;  // the newest copy (else none)
    bool lockLeft;
  } cases[] = {
      {"saved", Then::saved, false, true},
      {"written at once", Then::writeNow, true, true},
      {"normal end", Then::end, false, false},
      {"told to terminate", Then::leave, true, false},
  };
  // How long the write is held once it began: the program's action comes meanwhile.
  constexpr unsigned long kWriteHeldMs = 100;
  // Made once: a project's text carries the time it is made.
  const QByteArray v1 = projectNamed("v1"), v2 = projectNamed("v2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Env env;
    TRecoveryKeeper::TProject state{true, true};
    QByteArray bytes = v1;
    QSemaphore entered;
    TRecoveryKeeper::THooks hooks;
    hooks.state = [&] { return state; };
    hooks.bytes = [&] { return bytes; };
    hooks.project = [] { return TRecoveryProject{"P", QString()}; };
    hooks.writing = [&] {
      entered.release();
      QThread::msleep(kWriteHeldMs);
    };
    auto keeper = std::make_unique<TRecoveryKeeper>(env.recovery, hooks);
    ManualClock clock;
    clock.attach(*keeper);
    keeper->touched();
    clock.makeDue(*keeper);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return entered.tryAcquire(); }));
    // Changed again while v1 is written.
    bytes = v2;
    switch (c.then) {
      case Then::saved:
        state.modified = false;
        keeper->touched();
        break;
      case Then::writeNow:
        ASSERT_TRUE(keeper->writeNow());
        break;
      case Then::end:
        keeper->end();
        break;
      case Then::leave:
        keeper->leave();
        break;
    }
    const auto files = [&] { return QDir(env.recovery).entryList(QDir::Files, QDir::Name); };
    const QString token = keeper->recoveryFolder().token();
    const QStringList expected =
        QStringList{c.copyLeft ? token + ".ini" : QString(), c.lockLeft ? token + ".lock" : QString(),
                    c.copyLeft ? token + ".orma" : QString()}
            .filter(QRegularExpression("."));
    EXPECT_EQ(files(), expected);
    EXPECT_EQ(copyOnDisk(*keeper), c.copyLeft ? v2 : QByteArray());
    // Nothing of the write that was under way comes later.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !keeper->pending(); }));
    keeper.reset();
    if (c.lockLeft) continue;
    EXPECT_EQ(files(), expected);
    if (c.copyLeft) {
      const QList<TRecoveryCopy> left = TRecoveryFolder(env.recovery).leftCopies();
      ASSERT_EQ(left.size(), 1);
      QByteArray read;
      QString error;
      ASSERT_TRUE(TRecoveryFolder::readCopy(left.first(), read, error)) << error.toStdString();
      EXPECT_EQ(read, v2);
    }
  }
}

// A write that fails on the writing thread is told on the window's thread, with its reason in the program's
// words; the copy written before stays.
TEST(RecoveryKeeper, WriteThatFailsOffTheWindowsThreadIsToldOnIt) {
  Env env;
  QByteArray bytes = projectNamed("v1");
  QStringList said;
  bool saidOnWindowsThread = true;
  TRecoveryKeeper::THooks hooks;
  hooks.state = [] { return TRecoveryKeeper::TProject{true, true}; };
  hooks.bytes = [&] { return bytes; };
  hooks.failed = [&](const QString& reason) {
    said << reason;
    saidOnWindowsThread = saidOnWindowsThread && QThread::currentThread() == qApp->thread();
  };
  TRecoveryKeeper keeper(env.recovery, hooks);
  ManualClock clock;
  clock.attach(keeper);
  keeper.touched();
  clock.makeDue(keeper);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !keeper.pending(); }));
  const QByteArray v1 = bytes;
  ASSERT_EQ(copyOnDisk(keeper), v1);
  // The folder goes away and a file takes its place (its lock kept elsewhere): the next write fails.
  const QString folder = QDir::cleanPath(env.recovery);
  ASSERT_TRUE(QDir().rename(folder, folder + "-moved"));
  ShellTestFolders::write(folder, "not a folder");
  bytes = projectNamed("v2");
  keeper.touched();
  clock.makeDue(keeper);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !keeper.pending(); }));
  const QString expected =
      QString("le dossier \"%1\" ne peut pas être créé.").arg(QDir::toNativeSeparators(folder));
  EXPECT_EQ(said, QStringList{expected});
  EXPECT_TRUE(saidOnWindowsThread);
  EXPECT_EQ(keeper.lastError(), expected);
  EXPECT_EQ(ShellTestFolders::read(folder + "-moved/" + keeper.recoveryFolder().token() + ".orma"), v1);
  // The folder back, for the lock to go with the keeper.
  ASSERT_TRUE(QFile::remove(folder));
  ASSERT_TRUE(QDir().rename(folder + "-moved", folder));
}

// The program that made a copy read the file at a date, maybe cut off; the copy restored keeps what it knew,
// so that its save asks before it replaces a file written since the copy or one read cut off, as that
// program would have asked. A file as that program left it is replaced without a question.
TEST(RecoveryRestore, SaveAsksBeforeItReplacesAFileWrittenSinceTheCopyOrReadCut) {
  const struct {
    const char* what;
    bool readCut, rewrittenAfterCopy;
    const char* question;  // a part of the question asked before the save; null: none
  } cases[] = {
      {"file as the copy's program left it", false, false, nullptr},
      {"file rewritten after the copy", false, true, "modifié par quelqu'un d'autre"},
      {"file read cut off", true, false, "était incomplet à son ouverture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Env env;
    QStringList asked;
    int answer = mbNo;
    env.dm->setDialogHandler([&](const QString& text, TMsgDlgType, TMsgDlgButtons) {
      asked << text;
      return answer;
    });
    env.dm->setMessageHandler([](const QString&, const QString&) {});
    // The project's file: two walls, the second left out when the file is cut.
    const QString file = env.folders.userConfig + "house.orma";
    TOrmaProject* p = env.dm->NewProject({});
    p->AddItem(true)->setName("Mur nord");
    p->AddItem(true)->setName("Toit");
    ASSERT_TRUE(env.dm->SaveProject(file, {}));
    if (c.readCut) {
      const QByteArray whole = ShellTestFolders::read(file);
      ShellTestFolders::write(file, whole.left(whole.indexOf("Toit")));
    }
    // The program that reads it, changes it, keeps its copy and is killed.
    ASSERT_TRUE(env.dm->LoadProject(file, false));
    ASSERT_EQ(env.dm->project()->LoadIncomplete(), c.readCut);
    env.dm->project()->AddItem(true)->setName("Sol");
    {
      TRecoveryKeeper keeper(env.recovery, uRecovery::DataModuleHooks(*env.dm));
      ASSERT_TRUE(keeper.writeNow()) << keeper.lastError().toStdString();
    }
    if (c.rewrittenAfterCopy) {
      // Another program writes the file, its date a minute after the copy.
      ShellTestFolders::write(file, ShellTestFolders::read(file) + "\r\n");
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    const QByteArray onDisk = ShellTestFolders::read(file);

    // The next start: the copy is offered, said older than the file when that was written since, and
    // restored.
    ASSERT_TRUE(env.dm->CloseProject(false));
    const QList<TRecoveryCopy> left = TRecoveryFolder(env.recovery).leftCopies();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(uRecovery::FileNewerThanCopy(left.first()), c.rewrittenAfterCopy);
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(TRecoveryFolder::readCopy(left.first(), bytes, error)) << error.toStdString();
    ASSERT_TRUE(env.dm->RestoreProject(bytes, left.first().originalFile, left.first().fileDate,
                                       left.first().fileReadCut, false));
    ASSERT_EQ(env.dm->CurrentFileName(), file);

    asked.clear();
    if (!c.question) {
      EXPECT_TRUE(env.dm->SaveProject(file, {psa_checklastwrite}));
      EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    } else {
      // No: the file stays as it is; Yes: the copy's project replaces it.
      EXPECT_FALSE(env.dm->SaveProject(file, {psa_checklastwrite}));
      ASSERT_EQ(asked.size(), 1);
      EXPECT_TRUE(asked[0].contains(QString::fromUtf8(c.question))) << asked[0].toStdString();
      EXPECT_EQ(ShellTestFolders::read(file), onDisk);
      answer = mbYes;
      EXPECT_TRUE(env.dm->SaveProject(file, {psa_checklastwrite}));
      EXPECT_EQ(asked.size(), 2);
    }
    EXPECT_TRUE(ShellTestFolders::read(file).contains("Sol"));
    EXPECT_FALSE(env.dm->project()->Modified());
  }
}

}  // namespace shell_test_recovery_copies
