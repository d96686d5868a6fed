// Recovery copies and records under random damage: listing and reading never fail; a copy is handed over
// only whole (its bytes as on disk, a project that the reader's check takes), never half-read; a copy cut
// off inside its project is always refused; setting aside keeps every damaged file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>
#include <random>

#include "ByteMutation.h"
#include "ShellTestFolders.h"
#include "TestPaths.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uRecoveryCopies.h"
#include "udmTharmel.h"

namespace {

TEST(FuzzRecoveryCopies, DamagedCopiesAndRecords) {
  ShellTestFolders folders;
  for (const char* name : {"dico.kbm", "Vitrel.opt"})
    ShellTestFolders::write(folders.program + name,
                            ShellTestFolders::read(testsupport::programDir() + "/" + name));
  auto dm = std::make_unique<TdmTharmel>();
  const QString recovery = uRecovery::RecoveryFolder(false);
  TOrmaProject p;
  const QByteArray whole = EncodeProjectText(p.ProjectFileText());
  const qsizetype projectBlock = whole.indexOf("BEGIN ORMAGROUPS");
  ASSERT_GT(projectBlock, 0);

  std::mt19937 rng(20261217);
  int setAside = 0;
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    QString error, token;
    {
      TRecoveryFolder writer(recovery);
      ASSERT_TRUE(writer.writeCopy(whole, {"P", folders.userConfig + "p.orma"}, error))
          << error.toStdString();
      token = writer.token();
    }
    const QString copyFile = QDir(recovery).filePath(token + uRecovery::kCopySuffix);
    const QString recordFile = QDir(recovery).filePath(token + uRecovery::kRecordSuffix);
    // The copy cut off inside its project, or mutated; the record mutated now and then.
    const bool cut = round % 4 == 0;
    const QByteArray bytes =
        cut ? whole.left(projectBlock + 1 + qsizetype(rng() % (whole.size() - projectBlock - 8)))
            : fuzzsupport::MutateBytes(whole, rng, "\r\n =BEGINEND\t\x00\xff");
    ShellTestFolders::write(copyFile, bytes);
    if (round % 3 == 0)
      ShellTestFolders::write(
          recordFile, fuzzsupport::MutateBytes(ShellTestFolders::read(recordFile), rng, "[]=\"\\\n%/"));

    TRecoveryFolder next(recovery);
    QList<TRecoveryCopy> left;
    EXPECT_NO_THROW(left = next.leftCopies());
    ASSERT_EQ(left.size(), 1);
    QByteArray read;
    const bool readable = TRecoveryFolder::readCopy(left.first(), read, error);
    if (readable) {
      EXPECT_FALSE(cut) << "a copy cut off inside its project was taken";
      EXPECT_EQ(read, bytes);
      EXPECT_NO_THROW(TOrmaProject::CheckProjectFile(read, copyFile));
      EXPECT_TRUE(TRecoveryFolder::discard(left.first()));
    } else {
      EXPECT_TRUE(read.isEmpty());
      EXPECT_FALSE(error.isEmpty());
      ASSERT_TRUE(next.setAside(left.first(), error)) << error.toStdString();
      ++setAside;
    }
    EXPECT_TRUE(next.leftCopies().isEmpty());
  }
  // Nothing set aside was lost: one copy per damaged round.
  const QDir damaged(QDir(recovery).filePath(uRecovery::kDamagedFolderName));
  EXPECT_EQ(damaged.entryList({"*.orma"}, QDir::Files).size(), setAside);
  EXPECT_GE(setAside, 30);
}

}  // namespace
