#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FakeTharmelServices.h"
#include "TestPaths.h"
#include "uHelpersFiles.h"
#include "uMemTable.h"
#include "uMemTableCsv.h"
#include "uTranslater.h"
#include "uWriteFailure.h"

namespace foundation_test_files {

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

void makeReadOnly(const QString& path) {
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
}

// Every file of the folder with its content, to compare whole states of the disk.
QMap<QString, QByteArray> snapshot(const QString& folder) {
  QMap<QString, QByteArray> m;
  for (const QString& n : QDir(folder).entryList(QDir::Files | QDir::Hidden))
    m[n] = readAll(folder + "/" + n);
  return m;
}

struct FileOpHookGuard {
  ~FileOpHookGuard() { SetFileOpHook(nullptr); }
};

class Backups : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Backup rotation

TEST_F(Backups, ChainOfTenCopies) {
  const QString file = path("x.cel");
  writeAll(file, "v0");
  QString backup;
  for (int i = 1; i <= 12; ++i) {
    ASSERT_TRUE(RotateBackupFiles(file, ".old", 0, backup, 10));
    EXPECT_FALSE(QFileInfo::exists(file));
    writeAll(file, "v" + QByteArray::number(i));
  }
  EXPECT_EQ(backup, file + ".old");
  QMap<QString, QByteArray> expected{{"x.cel", "v12"}, {"x.cel.old", "v11"}};
  for (int n = 2; n <= 10; ++n)
    expected["x.cel." + QString::number(n) + ".old"] = "v" + QByteArray::number(12 - n);
  EXPECT_EQ(snapshot(dir.path()), expected);
}

TEST_F(Backups, NamesAndTrivialCases) {
  QString backup;
  writeAll(path("x.cel"), "a");
  ASSERT_TRUE(RotateBackupFiles(" " + path("x.cel") + "\t", ".old", bfReplaceExtension, backup, 1));
  EXPECT_EQ(backup, path("x.old"));
  EXPECT_EQ(snapshot(dir.path()), (QMap<QString, QByteArray>{{"x.old", "a"}}));

  writeAll(path("x.cel"), "b");
  ASSERT_TRUE(RotateBackupFiles(path("x.cel"), ".old", bfReplaceExtension, backup, 3));
  EXPECT_EQ(snapshot(dir.path()), (QMap<QString, QByteArray>{{"x.old", "b"}, {"x.2.old", "a"}}));

  // A missing file leaves the copies alone; an empty name does nothing.
  ASSERT_TRUE(RotateBackupFiles(path("x.cel"), ".old", bfReplaceExtension, backup, 3));
  EXPECT_EQ(snapshot(dir.path()), (QMap<QString, QByteArray>{{"x.old", "b"}, {"x.2.old", "a"}}));
  EXPECT_TRUE(RotateBackupFiles("  ", ".old", 0, backup, 3));
  EXPECT_TRUE(backup.isEmpty());
  // A backup name equal to the file would destroy it.
  writeAll(path("y"), "y");
  EXPECT_THROW(RotateBackupFiles(path("y"), "", 0, backup, 1), EFileError);
  EXPECT_EQ(readAll(path("y")), "y");
}

TEST_F(Backups, ReadOnlyCopiesRotate) {
  const QString file = path("lib.xml");
  writeAll(file, "new");
  writeAll(file + ".old", "old");
  writeAll(file + ".2.old", "older");
  for (const QString& n : {file, file + ".old", file + ".2.old"}) makeReadOnly(n);
  QString backup;
  ASSERT_TRUE(RotateBackupFiles(file, ".old", 0, backup, 2));
  EXPECT_EQ(snapshot(dir.path()),
            (QMap<QString, QByteArray>{{"lib.xml.old", "new"}, {"lib.xml.2.old", "old"}}));
  EXPECT_FALSE(IsFileReadOnly(file + ".old"));
}

TEST_F(Backups, FailedStepUndoesTheRotation) {
  const QString file = path("x.cel");
  writeAll(file, "v5");
  for (int n = 1; n <= 4; ++n)
    writeAll(n == 1 ? file + ".old" : file + "." + QString::number(n) + ".old",
             "v" + QByteArray::number(5 - n));
  const auto before = snapshot(dir.path());

  // Each step in turn fails: the oldest shift, one in the middle, the move of the file itself, and the
  // setting aside of the copy that drops out.
  const QStringList refused{file + ".3.old", file + ".old", file, file + ".4.old"};
  QString backup;
  for (const QString& refuse : refused) {
    FileOpHookGuard guard;
    SetFileOpHook([&](const QString& op, const QString& p) { return !(op == "rename" && p == refuse); });
    EXPECT_THROW(RotateBackupFiles(file, ".old", 0, backup, 4), EFileError) << refuse.toStdString();
    EXPECT_EQ(snapshot(dir.path()), before) << refuse.toStdString();
    EXPECT_FALSE(RotateBackupFiles(file, ".old", bfNoRaise, backup, 4)) << refuse.toStdString();
    EXPECT_EQ(snapshot(dir.path()), before) << refuse.toStdString();
  }
}

TEST_F(Backups, RealFileSystemFailureKeepsTheFile) {
  // The backup would lie below a regular file: the file system refuses the move.
  const QString file = path("x.cel");
  writeAll(file, "data");
  QString backup;
  EXPECT_THROW(RotateBackupFiles(file, "/old", 0, backup, 1), EFileError);
  EXPECT_FALSE(RotateBackupFiles(file, "/old", bfNoRaise, backup, 1));
  EXPECT_EQ(readAll(file), "data");
}

TEST_F(Backups, Restore) {
  const QString file = path("p.orma");
  QString backup;
  writeAll(file, "current");
  EXPECT_TRUE(RestoreBackupFile(file, ".bak", 0, backup));  // no backup: nothing happens
  EXPECT_EQ(backup, file + ".bak");
  EXPECT_EQ(readAll(file), "current");

  writeAll(file + ".bak", "saved");
  makeReadOnly(file);
  makeReadOnly(file + ".bak");
  EXPECT_TRUE(RestoreBackupFile(file, ".bak", 0, backup));
  EXPECT_EQ(snapshot(dir.path()), (QMap<QString, QByteArray>{{"p.orma", "saved"}}));

  // A folder in place of the file is an error, and the backup stays.
  QDir().mkpath(path("d.orma"));
  writeAll(path("d.orma.bak"), "b");
  EXPECT_THROW(RestoreBackupFile(path("d.orma"), ".bak", 0, backup), EFileError);
  EXPECT_FALSE(RestoreBackupFile(path("d.orma"), ".bak", bfNoRaise, backup));
  EXPECT_EQ(readAll(path("d.orma.bak")), "b");
}

TEST_F(Backups, RestoreAfterAFailedWrite) {
  // The caller's sequence: rotate, write the new file, put the backup back when the write failed.
  const QString file = path("opts.ini");
  writeAll(file, "good");
  QString backup;
  ASSERT_TRUE(RotateBackupFiles(file, ".old", 0, backup, 3));
  {
    FileOpHookGuard guard;
    SetFileOpHook([](const QString& op, const QString&) { return op != "rename"; });
    EXPECT_THROW(SaveTextToFile(file, "new"), EFileError);
  }
  EXPECT_FALSE(QFileInfo::exists(file));
  ASSERT_TRUE(RestoreBackupFile(file, ".old", 0, backup));
  EXPECT_EQ(snapshot(dir.path()), (QMap<QString, QByteArray>{{"opts.ini", "good"}}));
}

TEST_F(Backups, SaveWithBackups) {
  const QString file = path("lib.xml");
  auto writer = [](QByteArray content) {
    return [content](QIODevice& out, QString&) { return out.write(content) == content.size(); };
  };
  EXPECT_EQ(SaveFileWithBackups(file, ".old", 0, 10, writer("1")), "");
  EXPECT_EQ(SaveFileWithBackups(file, ".old", 0, 10, writer("2")), "");
  const QMap<QString, QByteArray> good{{"lib.xml", "2"}, {"lib.xml.old", "1"}};
  EXPECT_EQ(snapshot(dir.path()), good);

  // The writer fails half way: nothing changes, no temporary is left.
  const QString err = SaveFileWithBackups(file, ".old", 0, 10, [](QIODevice& out, QString& e) {
    out.write("partial");
    e = "disk full";
    return false;
  });
  EXPECT_EQ(err, "disk full");
  EXPECT_EQ(snapshot(dir.path()), good);

  // Rotation fails: nothing changes.
  {
    FileOpHookGuard guard;
    SetFileOpHook(
        [&](const QString& op, const QString& p) { return !(op == "rename" && p == file + ".old"); });
    EXPECT_NE(SaveFileWithBackups(file, ".old", 0, 10, writer("3")), "");
  }
  EXPECT_EQ(snapshot(dir.path()), good);

  // The new file cannot be moved into place: the previous one and its copies come back.
  for (int count : {1, 2}) {
    FileOpHookGuard guard;
    SetFileOpHook(
        [](const QString& op, const QString& p) { return !(op == "rename" && p.endsWith(".tmp")); });
    EXPECT_NE(SaveFileWithBackups(file, ".old", 0, count, writer("3")), "");
    EXPECT_EQ(snapshot(dir.path()), good) << count;
  }

  // Targets that are no regular file are refused and left alone.
  EXPECT_NE(SaveFileWithBackups("/dev/full", ".old", 0, 1, writer("x")), "");
  struct stat st;
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_NE(SaveFileWithBackups(dir.path(), ".old", 0, 1, writer("x")), "");

  // The previous file is never moved away: its backup is a second name for it made first, then the new
  // file replaces it in one rename. When that second name cannot be made, nothing changes.
  {
    FileOpHookGuard guard;
    SetFileOpHook([&](const QString& op, const QString& p) { return !(op == "link" && p == file); });
    EXPECT_NE(SaveFileWithBackups(file, ".old", 0, 10, writer("3")), "");
    EXPECT_EQ(snapshot(dir.path()), good);
    QStringList ops;
    SetFileOpHook([&](const QString& op, const QString& p) {
      ops << op + u' ' + QFileInfo(p).fileName();
      return true;
    });
    EXPECT_EQ(SaveFileWithBackups(file, ".old", 0, 10, writer("3")), "");
    EXPECT_FALSE(ops.contains("rename lib.xml")) << ops.join(", ").toStdString();
    ASSERT_EQ(ops.filter(QRegularExpression("^rename lib\\.xml\\..*\\.tmp$")).size(), 1);
    EXPECT_EQ(ops.last(), ops.filter(QRegularExpression("\\.tmp$")).first());
    EXPECT_TRUE(ops.contains("link lib.xml")) << ops.join(", ").toStdString();
  }
  EXPECT_EQ(snapshot(dir.path()),
            (QMap<QString, QByteArray>{{"lib.xml", "3"}, {"lib.xml.old", "2"}, {"lib.xml.2.old", "1"}}));
}

// A save killed before its end (here as the new file is about to take the old one's place) leaves its
// temporary file and the backup it set aside beside the file, the file itself whole; the next save of the
// file removes them, and nothing else of the folder.
TEST_F(Backups, NextSaveRemovesWhatAKilledSaveLeftAndNothingElse) {
  const QString file = path("house.orma");
  auto writer = [](QByteArray content) {
    return [content](QIODevice& out, QString&) { return out.write(content) == content.size(); };
  };
  auto save = [&](const char* content) {
    return SaveFileWithBackups(file, ".bak", bfReplaceExtension, 1, writer(content));
  };
  ASSERT_EQ(save("1"), "");
  ASSERT_EQ(save("2"), "");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SetFileOpHook([](const QString& op, const QString& p) {
      if (op == "rename" && p.endsWith(".tmp")) ::_exit(0);
      return true;
    });
    save("3");
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save was not killed on its way";
  EXPECT_EQ(readAll(file), "2");
  const QStringList left = QDir(dir.path()).entryList(QDir::Files);
  ASSERT_EQ(left.filter(QRegularExpression("^house\\.orma\\.vitrel-save-[A-Za-z0-9]{6}\\.tmp$")).size(), 1)
      << left.join(", ").toStdString();
  ASSERT_EQ(left.filter(QRegularExpression("^house\\.bak\\.vitrel-save-[0-9a-f]{8}\\.drop$")).size(), 1)
      << left.join(", ").toStdString();
  // Files of other names, or of other kinds, that look alike.
  const char* others[] = {"house.orma.notes.tmp",
                          "house.orma.vitrel-save-Ab12Cd.tmp.txt",
                          "other.orma.vitrel-save-Ab12Cd.tmp",
                          "house.bak.vitrel-save-0123ABCD.drop",
                          "house.bak.vitrel-save-.drop",
                          "house.orma.vitrel-save.tmp",
                          "house.bak.vitrel-save-0123abcd.drop.txt",
                          "house.orma.vitrel-save-Ab12Cd.tmp2"};
  for (const char* name : others) writeAll(path(name), name);
  ASSERT_TRUE(QDir(dir.path()).mkdir("house.orma.vitrel-save-Zz12Zz.tmp"));
  ASSERT_TRUE(QFile::link(path("house.orma.notes.tmp"), path("house.bak.vitrel-save-89abcdef.drop")));
  const QStringList before =
      QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

  ASSERT_EQ(save("4"), "");
  QStringList expected;
  for (const QString& name : before)
    if (!name.contains(QRegularExpression(
            "^house\\.(orma\\.vitrel-save-[A-Za-z0-9]{6}\\.tmp|bak\\.vitrel-save-[0-9a-f]{8}\\.drop)$")) ||
        QFileInfo(path(name)).isSymLink() || QFileInfo(path(name)).isDir())
      expected << name;
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), expected);
  EXPECT_EQ(expected.size(), before.size() - 2);
  EXPECT_EQ(readAll(file), "4");
  EXPECT_EQ(readAll(path("house.bak")), "2");
  for (const char* name : others) EXPECT_EQ(readAll(path(name)), name);
}

// A save removes only the files that saves themselves make (their names carry the save's mark), never the
// user's own files beside the project, however alike their names: names a save made without the mark in
// earlier versions cannot be told from a user's, and stay too.
TEST_F(Backups, SaveRemovesOnlyItsOwnLeftoversAndKeepsTheUsersFilesOfLikeNames) {
  const QString file = path("house.orma");
  auto save = [&](QByteArray content) {
    return SaveFileWithBackups(file, ".bak", bfReplaceExtension, 3, [content](QIODevice& out, QString&) {
      return out.write(content) == content.size();
    });
  };
  ASSERT_EQ(save("1"), "");
  ASSERT_EQ(save("2"), "");
  const char* usersFiles[] = {"house.orma.backup.tmp",   "house.orma.copie2.tmp",
                              "house.bak.12345678.drop", "house.2.bak.0123abcd.drop",
                              "house.orma.Ab12Cd.tmp",   "house.3.bak.deadbeef.drop"};
  // What a save killed on its way leaves: its temporary file and copies set aside.
  const char* leftovers[] = {"house.orma.vitrel-save-Ab12Cd.tmp", "house.bak.vitrel-save-0123abcd.drop",
                             "house.2.bak.vitrel-save-89abcdef.drop",
                             "house.3.bak.vitrel-save-00000000.drop"};
  for (const char* name : usersFiles) writeAll(path(name), name);
  for (const char* name : leftovers) writeAll(path(name), name);

  ASSERT_EQ(save("3"), "");
  QMap<QString, QByteArray> expected{{"house.orma", "3"}, {"house.bak", "2"}, {"house.2.bak", "1"}};
  for (const char* name : usersFiles) expected[name] = name;
  const QMap<QString, QByteArray> after = snapshot(dir.path());
  EXPECT_EQ(after, expected) << QStringList(after.keys()).join(", ").toStdString();
}

// ---------------------------------------------------------------------------------------------------------
// Text files

TEST(TextFiles, CSVCellsThatASpreadsheetWouldRunAreMarkedAsText) {
  const struct {
    const char* cell;
    const char* written;
  } cases[] = {
      {"=1+1", "'=1+1"},
      {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
      {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1:A2)", "'@SUM(A1:A2)"},
      {"\tx", "'\tx"},
      {"-", "'-"},
      {"-12.5", "-12.5"},
      {"-12,5", "-12,5"},
      {"+3", "+3"},
      {"-1'234.5", "-1'234.5"},
      {"-1 234,5", "-1 234,5"},
      {"-1.5E-3", "-1.5E-3"},
      {"-5 %", "-5 %"},
      {"Wall = north", "Wall = north"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CSVFormulaSafe(QString::fromUtf8(c.cell)), QString::fromUtf8(c.written)) << c.cell;
}

TEST(TextFiles, ReadWithByteOrderMarks) {
  QTemporaryDir dir;
  const QString p = dir.filePath("t.txt");
  const QString expected = QStringLiteral("é€\u03A9");
  const struct {
    QByteArray bytes;
    TTextEncoding encoding;
  } cases[] = {
      {QByteArray("\xEF\xBB\xBF") + expected.toUtf8(), TTextEncoding::UTF8},
      {QByteArray("\xFF\xFE\xE9\x00\xAC\x20\xA9\x03", 8), TTextEncoding::UTF16LE},
      {QByteArray("\xFE\xFF\x00\xE9\x20\xAC\x03\xA9", 8), TTextEncoding::UTF16BE},
  };
  for (const auto& c : cases) {
    writeAll(p, c.bytes);
    EXPECT_EQ(ReadTextFileLimited(p), expected);
    EXPECT_EQ(ReadTextFileLimited(p, 2), expected.left(2));
    TTextEncoding detected = TTextEncoding::ANSI;
    DecodeTextBytes(c.bytes, &detected);
    EXPECT_EQ(detected, c.encoding);
  }
  writeAll(p, "\xE9\x80 plain");  // no mark: Windows-1252
  EXPECT_EQ(ReadTextFileLimited(p), QStringLiteral("é€ plain"));
  EXPECT_EQ(ReadTextFileLimited(p, 2), QStringLiteral("é€"));
  // A cut long text reads as the start of the whole text, wherever the cut falls in a character of four
  // UTF-8 bytes (two UTF-16 units).
  const QString clefs = QStringLiteral("a\U0001D11E").repeated(500);
  writeAll(p, QByteArray("\xEF\xBB\xBF") + clefs.toUtf8());
  for (int n : {1, 2, 3, 4, 5, 100, 1499, 1500, 2000})
    EXPECT_EQ(ReadTextFileLimited(p, n), clefs.left(n)) << n;
  EXPECT_THROW(ReadTextFileLimited(dir.filePath("missing.txt")), EFileError);
  EXPECT_THROW(ReadTextFileLimited(dir.path()), EFileError);
}

TEST(TextFiles, SaveEncodings) {
  QTemporaryDir dir;
  const QString p = dir.filePath("a/b/c.txt");  // folders are created
  SaveTextToFile(p, QStringLiteral("é"));
  EXPECT_EQ(readAll(p), QByteArray("\xE9"));
  SaveTextToFile(p, QStringLiteral("é"), TTextEncoding::UTF8);
  EXPECT_EQ(readAll(p), QByteArray("\xC3\xA9"));
  SaveTextToFile(p, QStringLiteral("é"), TTextEncoding::UTF8, true);
  EXPECT_EQ(readAll(p), QByteArray("\xEF\xBB\xBF\xC3\xA9"));
  SaveTextToFile(p, QStringLiteral("é"), TTextEncoding::UTF16LE);
  EXPECT_EQ(readAll(p), QByteArray("\xFF\xFE\xE9\x00", 4));
  // ANSI cannot hold omega: written as UTF-8 with a mark, read back whole.
  SaveTextToFile(p, QStringLiteral("é\u03A9"));
  EXPECT_EQ(readAll(p), QByteArray("\xEF\xBB\xBF\xC3\xA9\xCE\xA9"));
  EXPECT_EQ(ReadTextFileLimited(p), QStringLiteral("é\u03A9"));
  EXPECT_TRUE(FitsAnsi(QStringLiteral("€ŒŸ\u0081")));
  EXPECT_FALSE(FitsAnsi(QStringLiteral("\u0100")));

  EXPECT_EQ(TrySaveTextToFile(p, "ok"), "");
  EXPECT_NE(TrySaveTextToFile(p + "/under-a-file.txt", "x"), "");  // parent is a regular file
  EXPECT_NE(TrySaveTextToFile("/dev/full", "x"), "");
  EXPECT_NE(TrySaveTextToFile("", "x"), "");
  EXPECT_EQ(readAll(p), "ok");
}

// ---------------------------------------------------------------------------------------------------------
// File tests

TEST(FileTests, WritableAndDelete) {
  QTemporaryDir dir;
  const QString f = dir.filePath("f");
  EXPECT_FALSE(IsFileWritable("", true));
  EXPECT_FALSE(IsFileWritable(f, true));
  EXPECT_FALSE(IsFileWritable(dir.path(), true));
  writeAll(f, "x");
  EXPECT_TRUE(IsFileWritable(f, false));
  makeReadOnly(f);
  EXPECT_FALSE(IsFileWritable(f, false));
  EXPECT_TRUE(IsFileReadOnly(f));
  EXPECT_TRUE(IsFileWritable(f, true));
  EXPECT_FALSE(IsFileReadOnly(f));

  makeReadOnly(f);
  EXPECT_TRUE(ForceDeleteFile(f));
  EXPECT_FALSE(QFileInfo::exists(f));
  EXPECT_TRUE(ForceDeleteFile(f));
  EXPECT_TRUE(ForceDeleteFile(""));
  EXPECT_FALSE(ForceDeleteFile(dir.path()));
  EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST(FileTests, FileNames) {
  const struct {
    const char* name;
    bool check;
    bool valid;
  } cases[] = {
      {"", false, false},           {"a<b", false, false},    {"a]", false, false},
      {"dir/a|b", false, false},    {"dir/a;b", false, true}, {"dir/a;b", true, false},
      {"c:dir/ok.txt", true, true}, {"dir/a:b", true, false}, {"sub\\x", true, false},
      {"../up/ok.txt", true, true},  // paths pass here: outside names go through SafePathUnder
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidFileName(c.name, c.check), c.valid) << c.name;
}

TEST(FileTests, SafePathUnder) {
  QTemporaryDir dir;
  const QString root = QFileInfo(dir.path()).canonicalFilePath();
  EXPECT_EQ(SafePathUnder(root, "lib.xml"), root + "/lib.xml");
  EXPECT_EQ(SafePathUnder(root + "/", "a..b"), root + "/a..b");
  for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", "x\ny"})
    EXPECT_EQ(SafePathUnder(root, bad), "") << bad;
  EXPECT_EQ(SafePathUnder("", "x"), "");
  // A link inside the folder that leads out of it is refused.
  ASSERT_TRUE(QFile::link("/etc", root + "/link"));
  EXPECT_EQ(SafePathUnder(root, "link"), "");
}

TEST(FileTests, ListFileNames) {
  QTemporaryDir dir;
  writeAll(dir.filePath("A.xml"), "");
  writeAll(dir.filePath("b.XML"), "");
  writeAll(dir.filePath("c.txt"), "");
  QDir().mkpath(dir.filePath("d.xml"));
  QStringList list{"a.XML"};
  ListFileNames(list, dir.filePath("*.xml"));
  EXPECT_EQ(list, (QStringList{"a.XML", "b.XML"}));
  ListFileNames(list, dir.filePath("*.xml"), QDir::Dirs);
  EXPECT_EQ(list, (QStringList{"a.XML", "b.XML", "d.xml"}));
}

TEST(Files, WriteFailureNamesAReadOnlyFolderOrAFullDisk) {
  constexpr qint64 kNeeded = 1000;
  const struct {
    bool writable, volumeReadOnly;
    qint64 available;
    TWriteFailure cause;
  } cases[] = {
      {false, false, 1 << 30, TWriteFailure::readOnly},
      {true, true, 1 << 30, TWriteFailure::readOnly},
      {true, false, 0, TWriteFailure::diskFull},
      {true, false, kNeeded, TWriteFailure::diskFull},  // no room for the temporary copy beside it
      {true, false, 1 << 30, TWriteFailure::other},
      {true, false, -1, TWriteFailure::other},  // a volume that tells nothing
  };
  for (const auto& c : cases)
    EXPECT_EQ(WriteFailureOf(c.writable, c.volumeReadOnly, c.available, kNeeded), c.cause)
        << c.writable << c.volumeReadOnly << c.available;
  QTemporaryDir dir;
  EXPECT_EQ(WriteFailureOfFolder(dir.path(), kNeeded), TWriteFailure::other);
}

// A file that cannot be written is named in the program's language, French without a dictionary, the
// system's reason after it as it stands.
TEST(Files, FileNotWrittenIsSaidInTheProgramsLanguage) {
  QTemporaryDir dir;
  const QString file = dir.filePath("p.orma");
  writeAll(file, "kept");
  makeReadOnly(file);
  const auto saveMessage = [&] {
    try {
      SaveTextToFile(file, "new");
    } catch (const EFileError& e) {
      return e.message().toStdString();
    }
    return std::string();
  };
  EXPECT_EQ(
      saveMessage(),
      ("Le fichier \"" + file + "\" n'a pas pu être écrit : le fichier est en lecture seule.").toStdString());

  FakeTharmelServices services;
  services.programFolder = testsupport::programDir() + "/";
  services.UseShippedDictionary()->SetActiveLang(1);
  EXPECT_EQ(saveMessage(),
            ("Die Datei \"" + file + "\" konnte nicht geschrieben werden: die Datei ist schreibgeschützt.")
                .toStdString());
  // The CSV writer says it alike, the system's reason after it.
  const QString missing = dir.filePath("no-folder/t.csv");
  const QString csvPrefix = "Die Datei \"" + missing + "\" konnte nicht geschrieben werden: ";
  TMemTable table;
  table.addFieldDef("a", TFieldType::String);
  try {
    TMemTableCsv::saveToFile(table, missing, csvRefTableFormat());
    ADD_FAILURE() << "written into a missing folder";
  } catch (const EMemTableError& e) {
    EXPECT_TRUE(e.message().startsWith(csvPrefix) && e.message().size() > csvPrefix.size()) << e.what();
  }
  EXPECT_EQ(readAll(file), "kept");
}

// Files that cannot be read, saved or kept aside are said in the program's language, the system's reason
// after it as it stands.
TEST(Files, FileFailuresAreSaidInTheProgramsLanguage) {
  QTemporaryDir dir;
  const QString missing = dir.filePath("missing.txt");
  const QString folder = dir.filePath("sub");
  const QString file = dir.filePath("lib.xml");
  const QString underAFile = dir.filePath("plain/t.txt");
  ASSERT_TRUE(QDir().mkpath(folder));
  writeAll(file, "2");
  writeAll(file + ".old", "1");
  writeAll(dir.filePath("plain"), "0");
  const auto thrown = [](const std::function<void()>& action) {
    try {
      action();
    } catch (const EFileError& e) {
      return e.message();
    }
    return QString();
  };
  const auto writer = [](QIODevice& out, QString&) { return out.write("3") == 1; };
  const auto refused = [](const QString& op, const QString& path) {
    return [=](const QString& o, const QString& p) { return !(o == op && p == path); };
  };
  FakeTharmelServices services;
  services.programFolder = testsupport::programDir() + "/";
  services.UseShippedDictionary()->SetActiveLang(1);
  const struct {
    const char* name;
    std::function<QString()> message;
    QString expected;
    bool whole;  // otherwise the message starts with the expected text and the system's reason follows
  } cases[] = {
      {"missing file", [&] { return thrown([&] { ReadTextFileLimited(missing); }); },
       "Die Datei \"" + missing + "\" konnte nicht geöffnet werden: ", false},
      {"folder read", [&] { return thrown([&] { ReadTextFileLimited(folder); }); },
       "Die Datei \"" + folder + "\" konnte nicht geöffnet werden: es ist ein Ordner.", true},
      {"no name", [] { return TrySaveTextToFile("", "x"); }, "Es ist kein Dateiname angegeben.", true},
      {"folder written", [&] { return TrySaveTextToFile(folder, "x"); },
       "Die Datei \"" + folder + "\" konnte nicht geschrieben werden: es ist keine gewöhnliche Datei.", true},
      {"folder under a file", [&] { return TrySaveTextToFile(underAFile, "x"); },
       "Die Datei \"" + underAFile + "\" konnte nicht geschrieben werden: der Ordner \"" +
           QFileInfo(underAFile).absolutePath() + "\" kann nicht erstellt werden.",
       true},
      {"backup not linked",
       [&] {
         FileOpHookGuard guard;
         SetFileOpHook(refused("link", file));
         return SaveFileWithBackups(file, ".old", 0, 1, writer);
       },
       "\"" + file + "\" konnte nicht als \"" + file +
           ".old\" aufbewahrt werden: der Vorgang wird verweigert.",
       true},
      {"backup not moved",
       [&] {
         FileOpHookGuard guard;
         SetFileOpHook(refused("rename", file + ".old"));
         return SaveFileWithBackups(file, ".old", 0, 2, writer);
       },
       "\"" + file + ".old\" konnte nicht nach \"" + dir.filePath("lib.xml.2.old") +
           "\" verschoben werden: der Vorgang wird verweigert.",
       true},
  };
  for (const auto& c : cases) {
    const QString message = c.message();
    if (c.whole)
      EXPECT_EQ(message.toStdString(), c.expected.toStdString()) << c.name;
    else
      EXPECT_TRUE(message.startsWith(c.expected) && message.size() > c.expected.size())
          << c.name << ": " << message.toStdString();
  }
  EXPECT_EQ(snapshot(dir.path()),
            (QMap<QString, QByteArray>{{"lib.xml", "2"}, {"lib.xml.old", "1"}, {"plain", "0"}}));
}

}  // namespace foundation_test_files
