/*
 * Exercises file type registration, opening and elevating programs, copying, and folder, user,
 * version and time queries against a real file system. Temporary folders and redirected
 * environment variables keep the registration and folder checks out of the user's own settings.
 * Launches go to a recorder instead of starting processes, so a refusal shows as a false result
 * with nothing recorded. The environment, the launcher and the application version belong to the
 * whole process, so each test that changes one puts it back or resets it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "uHelpersFiles.h"
#include "uHelpersSystem.h"

namespace foundation_test_files_system {

namespace {

// Returns an empty array if the file can't be opened, so a missing file makes the content checks
// fail instead of stopping the test.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets environment variables for one test and puts the previous values back.
class EnvGuard {
 public:
  void set(const char* name, const QString& value) {
    // Only the first call for a name saves its value, so setting XDG_DATA_HOME twice in one test
    // still restores the original. A null array marks a variable that was not set, which the
    // destructor then removes.
    if (!saved_.contains(name)) saved_[name] = qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
    qputenv(name, value.toLocal8Bit());
  }
  ~EnvGuard() {
    for (auto it = saved_.begin(); it != saved_.end(); ++it) {
      if (it.value().isNull())
        qunsetenv(it.key().constData());
      else
        qputenv(it.key().constData(), it.value());
    }
  }

 private:
  QMap<QByteArray, QByteArray> saved_;
};

struct Launch {
  QString program;
  QStringList args;
};

// Records each launch and reports success without starting anything. The installed callback holds
// a pointer to this object, so the destructor must take it out before the object goes away.
class Launcher {
 public:
  Launcher() {
    SetProcessLauncher([this](const QString& p, const QStringList& a) {
      calls.push_back({p, a});
      return true;
    });
  }
  ~Launcher() { SetProcessLauncher(nullptr); }
  std::vector<Launch> calls;
};

class Association : public ::testing::Test {
 protected:
  void SetUp() override {
    env.set("HOME", home.path());
    env.set("XDG_DATA_HOME", home.filePath("data"));
    env.set("XDG_CONFIG_HOME", home.filePath("config"));
  }
  // Declared before env on purpose: members are destroyed in reverse order, so the variables are
  // restored before the folder they point to is deleted.
  QTemporaryDir home;
  EnvGuard env;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// File type registration

TEST_F(Association, RoundTrip) {
  // Another application's default stays as it was.
  QDir().mkpath(home.filePath("config"));
  QFile list(home.filePath("config/mimeapps.list"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write(
      "[Default Applications]\ntext/plain=editor.desktop;\n\n[Added "
      "Associations]\nimage/png=viewer.desktop;\n");
  list.close();

  // The blank, dollar sign, quotes and percent sign all need special treatment in a desktop
  // entry's Exec line, and the command read back must still equal this text.
  const QString program = QStringLiteral("/opt/Vitrel $1/bin/Vitrel \"x\" 100%");
  ASSERT_TRUE(RegisterFileAssociation(".orma", "Vitrel.Project", program, "/opt/vitrel/orma.png",
                                      QStringLiteral("Projet Vitrel\nété"), false));
  QString id, command, description, icon;
  ASSERT_TRUE(GetFileAssociation("orma", id, command, false, description, icon));
  EXPECT_EQ(id, "Vitrel.Project");
  EXPECT_EQ(command, program);
  EXPECT_EQ(description, QStringLiteral("Projet Vitrel\nété"));
  EXPECT_EQ(icon, "/opt/vitrel/orma.png");

  const QString data = home.filePath("data");
  const QByteArray desktop = readAll(data + "/applications/Vitrel.Project.desktop");
  EXPECT_TRUE(desktop.contains("MimeType=application/x-vitrel.project;\n")) << desktop.constData();
  // Two layers of escaping apply. Quoting the argument puts a backslash before the dollar sign and
  // the inner quotes, then the rule for string values doubles that backslash. A literal percent
  // sign becomes two, which keeps it apart from the %f placeholder.
  EXPECT_TRUE(desktop.contains("Exec=\"/opt/Vitrel \\\\$1/bin/Vitrel \\\\\"x\\\\\" 100%%\" %f\n"))
      << desktop.constData();
  EXPECT_TRUE(readAll(data + "/mime/packages/Vitrel.Project.xml").contains("<glob pattern=\"*.orma\"/>"));
  const QByteArray apps = readAll(home.filePath("config/mimeapps.list"));
  // The new default must land inside its section, right after the existing entry and before the
  // blank line, not at the end of the file.
  EXPECT_TRUE(
      apps.contains("text/plain=editor.desktop;\napplication/x-vitrel.project=Vitrel.Project.desktop;\n"))
      << apps.constData();
  EXPECT_TRUE(apps.contains("[Added Associations]\nimage/png=viewer.desktop;\n"));
  // The globs2 file is produced by this external tool, so it is checked only where the tool is
  // installed.
  if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
    EXPECT_TRUE(readAll(data + "/mime/globs2").contains("application/x-vitrel.project:*.orma"));
  }

  // Registering again replaces the program and the default; no second line appears.
  ASSERT_TRUE(RegisterFileAssociation("orma", "Vitrel.Project", "/usr/bin/vitrel", "", "", false));
  ASSERT_TRUE(GetFileAssociation(".ORMA", id, command, false, description, icon));
  EXPECT_EQ(command, "/usr/bin/vitrel");
  EXPECT_EQ(description, "Vitrel.Project files");
  EXPECT_EQ(icon, "");
  EXPECT_EQ(readAll(home.filePath("config/mimeapps.list")).count("application/x-vitrel.project="), 1);
}

TEST_F(Association, RefusedAndMissing) {
  QString id, command, description, icon;
  EXPECT_FALSE(GetFileAssociation("orma", id, command, false, description, icon));
  // Names that would make paths or lines of their own are refused before anything is written.
  EXPECT_FALSE(RegisterFileAssociation("orma", "../evil", "/usr/bin/vitrel", "", "", false));
  EXPECT_FALSE(RegisterFileAssociation("or/ma", "Vitrel", "/usr/bin/vitrel", "", "", false));
  EXPECT_FALSE(RegisterFileAssociation("orma", "Vitrel", "relative/vitrel", "", "", false));
  EXPECT_FALSE(RegisterFileAssociation("orma", "Vitrel", "/usr/bin/vi\ntrel", "", "", false));
  // The temporary home starts without this folder, so its absence shows that none of the four
  // refused calls created anything there.
  EXPECT_FALSE(QFileInfo::exists(home.filePath("data")));
  EXPECT_FALSE(QFileInfo::exists(home.filePath("evil.xml")));
  // Registered for another extension only.
  ASSERT_TRUE(RegisterFileAssociation("cel", "Vitrel.Lib", "/usr/bin/vitrel", "", "", false));
  EXPECT_FALSE(GetFileAssociation("orma", id, command, false, description, icon));
}

// ---------------------------------------------------------------------------------------------------------
// Starting things

TEST(ShellOpen, OnlyAddressesAndPlainFiles) {
  QTemporaryDir dir;
  const QString doc = dir.filePath("report.pdf");
  const QString script = dir.filePath("run.sh");
  const QString entry = dir.filePath("x.desktop");
  for (const QString& p : {doc, script, entry}) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Only the script gets the execute bit; the .desktop file is refused without it.
  QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);

  Launcher launcher;
  // An empty expectedArg stands for a refusal, in which case nothing may be launched. Accepted
  // targets may change form: a blank in an address becomes %20, and a file URL becomes a plain
  // path.
  const struct {
    QString target;
    QString expectedArg;  // empty: refused
  } cases[] = {
      {"https://example.org/a b?x=1", "https://example.org/a%20b?x=1"},
      {"http://example.org", "http://example.org"},
      {doc, doc},
      {QUrl::fromLocalFile(doc).toString(), doc},
      {dir.path(), dir.path()},
      {script, ""},
      {entry, ""},
      {dir.filePath("missing.pdf"), ""},
      {"javascript:alert(1)", ""},
      {"ftp://example.org/x", ""},
      {"https://", ""},
      {"mailto:a@b.c", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    launcher.calls.clear();
    const bool ok = ShellOpen(c.target);
    EXPECT_EQ(ok, !c.expectedArg.isEmpty()) << c.target.toStdString();
    if (ok) {
      // Must be an ASSERT, since the next line indexes the first call.
      ASSERT_EQ(launcher.calls.size(), 1u);
      EXPECT_EQ(launcher.calls[0].args.last(), c.expectedArg);
    } else {
      EXPECT_TRUE(launcher.calls.empty()) << c.target.toStdString();
    }
  }
}

TEST(RunElevated, OnlyTheProgramsOwnHelpers) {
  Launcher launcher;
  // The test program itself serves as the helper, as it surely exists in the program folder.
  const QString own = GetAppExeName();
  const QStringList args{"--install", "a b; rm -rf /", "$(x)"};
  ASSERT_TRUE(RunElevated(own, args));
  ASSERT_EQ(launcher.calls.size(), 1u);
  // The arguments travel as a list, untouched; pkexec only precedes the helper when not root.
  const Launch& call = launcher.calls[0];
  EXPECT_EQ(call.args.mid(call.args.size() - 3), args);
  EXPECT_TRUE(call.program == QFileInfo(own).canonicalFilePath() ||
              call.args.first() == QFileInfo(own).canonicalFilePath());
  EXPECT_TRUE(RunElevated(QFileInfo(own).fileName(), {}));  // relative to the program folder

  // Emptied here so that the last check covers just the refused calls.
  launcher.calls.clear();
  EXPECT_FALSE(RunElevated("/bin/sh", {"-c", "true"}));
  EXPECT_FALSE(RunElevated("../../bin/sh", {}));
  EXPECT_FALSE(RunElevated("", {}));
  // A link in the program folder that leads outside is refused too.
  const QString link = GetAppFolder() + "h4-test-link-" + QString::number(QCoreApplication::applicationPid());
  ASSERT_TRUE(QFile::link("/bin/true", link));
  EXPECT_FALSE(RunElevated(link, {}));
  QFile::remove(link);
  EXPECT_TRUE(launcher.calls.empty());
}

TEST(ShellCopy, CopiesFilesAndFoldersReplacing) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("src/sub"));
  QDir().mkpath(dir.filePath("dst"));
  for (const auto& [p, content] :
       {std::pair{"src/a.dat", "A"}, {"src/sub/b.dat", "B"}, {"src/c.txt", "C"}, {"dst/a.dat", "old"}}) {
    QFile f(dir.filePath(p));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  // The pattern picks a.dat, which overwrites "old" with "A", and leaves c.txt behind.
  EXPECT_TRUE(ShellCopy(dir.filePath("src/*.dat"), dir.filePath("dst")));
  EXPECT_EQ(readAll(dir.filePath("dst/a.dat")), "A");
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("dst/c.txt")));
  // The target doesn't exist yet; it is created, and the source folder is placed in it under its
  // own name, giving dst/new/sub/b.dat.
  EXPECT_TRUE(ShellCopy(dir.filePath("src/sub"), dir.filePath("dst/new")));
  EXPECT_EQ(readAll(dir.filePath("dst/new/sub/b.dat")), "B");
  // A pattern that matches nothing counts as a failure, not as an empty success.
  EXPECT_FALSE(ShellCopy(dir.filePath("src/none*"), dir.filePath("dst")));
  EXPECT_FALSE(ShellCopy(dir.filePath("src"), dir.filePath("src/sub")));  // into itself
}

// ---------------------------------------------------------------------------------------------------------
// Folders and system queries

TEST(SystemQueries, FoldersUserVersionTime) {
  QTemporaryDir home;
  EnvGuard env;
  // Two missing levels, so creating the folder must also create its parent; with false the path is
  // only reported.
  env.set("XDG_DATA_HOME", home.filePath("d/e"));
  EXPECT_EQ(GetSpecialFolder(TSpecialFolder::AppData, false), home.filePath("d/e"));
  EXPECT_FALSE(QFileInfo::exists(home.filePath("d/e")));
  EXPECT_EQ(GetSpecialFolder(TSpecialFolder::AppData, true), home.filePath("d/e"));
  EXPECT_TRUE(QFileInfo(home.filePath("d/e")).isDir());
  // A regular file named "file" blocks the creation of a folder below it, so the failure must come
  // back as an empty string.
  env.set("XDG_DATA_HOME", home.filePath("file/below"));
  QFile(home.filePath("file")).open(QIODevice::WriteOnly);
  EXPECT_EQ(GetSpecialFolder(TSpecialFolder::AppData, true), "");

  EXPECT_TRUE(GetAppFolder().endsWith('/'));
  EXPECT_TRUE(QFileInfo(GetAppExeName()).isExecutable());
  EXPECT_FALSE(GetWindowsUserName().isEmpty());
  EXPECT_TRUE(GetUserUniqueId().startsWith(GetWindowsUserName() + '.'));

  const QString before = QCoreApplication::applicationVersion();
  QCoreApplication::setApplicationVersion("3.14.0.27");
  EXPECT_EQ(GetFileVersionString(GetAppExeName()), "3.14 (build 27)");
  // Starting at -1 shows that a failed query leaves major untouched.
  int major = -1, minor = -1, build = -1;
  EXPECT_FALSE(GetFileVersionNumbers("/bin/sh", major, minor, build));
  EXPECT_EQ(major, -1);
  EXPECT_EQ(GetFileVersionString("/bin/sh"), "");
  QCoreApplication::setApplicationVersion(before);

  EXPECT_EQ(NowUTC().timeSpec(), Qt::UTC);
  // secsTo compares points in time, so the local time zone has no effect; five seconds allow for a
  // slow run.
  EXPECT_LE(std::abs(NowUTC().secsTo(QDateTime::currentDateTime())), 5);
}

}  // namespace foundation_test_files_system
