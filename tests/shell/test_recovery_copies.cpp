// Recovery copies in their folder: what a copy and its record hold, which copies are left for the next
// start (a running writer's are not), damaged copies set aside whole, and when the keeper writes and removes
// its copy.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <memory>

#include "ShellTestFolders.h"
#include "TestPaths.h"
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
  ASSERT_TRUE(writer->writeCopy(bytes, QString::fromUtf8("Maison « Müller »"), original, error))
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
  EXPECT_EQ(c.pid, QCoreApplication::applicationPid());
  EXPECT_TRUE(c.copiedAt.isValid() && c.copiedAt >= before && c.copiedAt <= QDateTime::currentDateTime());
  QByteArray read;
  EXPECT_TRUE(TRecoveryFolder::readCopy(c, read, error)) << error.toStdString();
  EXPECT_EQ(read, bytes);

  EXPECT_TRUE(TRecoveryFolder::discard(c));
  EXPECT_TRUE(next.leftCopies().isEmpty());
  EXPECT_TRUE(QDir(env.recovery).entryList(QDir::Files).isEmpty()) << "no record, copy or lock stays";
}

TEST(RecoveryFolder, NeverSavedProjectKeepsNoFileAndANormalEndLeavesNothing) {
  Env env;
  TRecoveryFolder writer(env.recovery);
  QString error;
  ASSERT_TRUE(writer.writeCopy(Env::projectBytes(), "New", QString(), error));
  ASSERT_TRUE(writer.hasCopy());
  writer.end();
  EXPECT_FALSE(writer.hasCopy());
  EXPECT_TRUE(QDir(env.recovery).entryList(QDir::Files).isEmpty());

  // A never-saved project's copy, its writer gone without ending: left, with no original file.
  auto second = std::make_unique<TRecoveryFolder>(env.recovery);
  ASSERT_TRUE(second->writeCopy(Env::projectBytes(), "New", QString(), error));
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
      {"without its record", whole, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString error;
    {
      TRecoveryFolder writer(env.recovery);
      ASSERT_TRUE(writer.writeCopy(whole, "P", QString(), error));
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

TEST(RecoveryKeeper, WritesWhatASaveWritesWhileModifiedAndRemovesItOnceSavedOrClosed) {
  Env env;
  TRecoveryKeeper::TProject state{true, true};
  QByteArray bytes = Env::projectBytes();
  QString file = "/somewhere/p.orma";
  TRecoveryKeeper::THooks hooks;
  hooks.state = [&] { return state; };
  hooks.bytes = [&] { return bytes; };
  hooks.name = [] { return QStringLiteral("P"); };
  hooks.file = [&] { return file; };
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

}  // namespace shell_test_recovery_copies
