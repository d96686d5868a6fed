// Recovery copies on the main road: kept while changed and held while the user types, offered after a kill
// or a termination (the copies of one project as one row, the older ones folded under its newest), set aside
// when damaged, said once when they cannot be written, and restored so that a save asks before it replaces a
// file written since.
#include "MainRoadFixture.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QSettings>
#include <QTreeWidget>

#include <utility>
#include <vector>

#include "QtMessageGuard.h"
#include "Waiting.h"
#include "uLCATypes.h"
#include "uMainRecovery.h"
#include "uMessageDlg.h"
#include "uProgramEntry.h"
#include "uRecoveryCopies.h"
#include "ufmRecoveryCopies.h"

namespace {

// The environment of a child program run by a test: the parent's folders, the project to open and the file
// to report to.
const char kChildEnv[] = "VITREL_RECOVERY_CHILD";
const char kChildConfig[] = "VITREL_RECOVERY_CONFIG";
const char kChildConfigDirs[] = "VITREL_RECOVERY_CONFIG_DIRS";
const char kChildData[] = "VITREL_RECOVERY_DATA";
const char kChildProject[] = "VITREL_RECOVERY_PROJECT";
const char kChildTest[] = "MainRoadRecovery.ChildProgramEditsAndKeepsItsCopy";
const char kChildWithItsMessages[] = "MainRoadRecovery.ChildProgramWithItsOwnMessagesKeepsAChangeUncopied";
const char kChildReading[] = "MainRoadRecovery.ChildProgramReadsAModel";
// How long a program told to end may take before it counts as waiting for something that never comes.
constexpr int kEndGuardMs = 30000;

// The project text after its header (which carries the time of writing).
QByteArray bodyOf(const QByteArray& bytes) {
  qsizetype at = 0;
  for (int line = 0; line < 4 && at >= 0; ++line) {
    at = bytes.indexOf('\n', at);
    if (at >= 0) ++at;
  }
  return at < 0 ? bytes : bytes.mid(at);
}

// What the user sees of a project's results: each element's U-value and the building's LCA totals.
QString figuresOf(TOrmaProject& p) {
  QStringList lines;
  for (int i = 0; i < p.ItemsCount(); ++i)
    lines << p.Items(i)->name() + " U=" + QString::number(double(p.Items(i)->UValue().U), 'g', 15);
  const bool computed = p.CalcLCA(-1);
  lines << QString("LCA computed=%1").arg(computed);
  for (TIndPos k = 1; k <= 4; ++k)
    lines << QString("LCA %1=%2").arg(k).arg(p.LCABuilding().output.impTotal[k], 0, 'g', 15);
  return lines.join('\n');
}

// Counts the offers shown while it lives and acts on each (once it is up, in its own event loop).
class OfferWatch : public QObject {
 public:
  explicit OfferWatch(std::function<void(TfmRecoveryCopies&)> act) : FAct(std::move(act)) {
    QApplication::instance()->installEventFilter(this);
  }
  ~OfferWatch() override { QApplication::instance()->removeEventFilter(this); }
  int shown = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show) return false;
    auto* d = qobject_cast<TfmRecoveryCopies*>(o);
    if (!d) return false;
    ++shown;
    QTimer::singleShot(0, this, [this, d = QPointer<TfmRecoveryCopies>(d)] {
      if (!d) return;
      FAct(*d);
      if (d && d->isVisible()) d->reject();
    });
    return false;
  }

 private:
  std::function<void(TfmRecoveryCopies&)> FAct;
};

// The class names of the windows that show while it lives; act is called with each as it shows.
class ShownWindows : public QObject {
 public:
  explicit ShownWindows(std::function<void(QWidget&)> act = {}) : FAct(std::move(act)) {
    QApplication::instance()->installEventFilter(this);
  }
  ~ShownWindows() override { QApplication::instance()->removeEventFilter(this); }
  QStringList shown;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show || !o->isWidgetType() || !static_cast<QWidget*>(o)->isWindow())
      return false;
    shown << QString::fromLatin1(o->metaObject()->className());
    if (FAct) FAct(*static_cast<QWidget*>(o));
    return false;
  }

 private:
  std::function<void(QWidget&)> FAct;
};

// The test's report written whole under its name (through a temporary name).
void writeReport(const QString& report, const QByteArray& text) {
  ShellTestFolders::write(report + ".part", text);
  QFile::remove(report);
  QFile::rename(report + ".part", report);
}

// A model of `copies` times the duplex (each copy's entity numbers moved past the previous copy's): one whose
// reading takes seconds.
bool writeLargeModel(const QString& file, int copies) {
  const QByteArray text = ShellTestFolders::read(testsupport::fixturesDir() + "/ifc/duplex.ifc");
  const qsizetype dataStart = text.indexOf("DATA;") + 5;
  const qsizetype dataEnd = text.lastIndexOf("ENDSEC;");
  if (dataStart < 5 || dataEnd < dataStart) return false;
  const QString data = QString::fromLatin1(text.mid(dataStart, dataEnd - dataStart));
  struct Reference {
    qsizetype start, end;
    qint64 number;
  };
  std::vector<Reference> references;
  qint64 last = 0;
  for (const QRegularExpressionMatch& m : QRegularExpression("#([0-9]+)").globalMatch(data)) {
    references.push_back({m.capturedStart(), m.capturedEnd(), m.captured(1).toLongLong()});
    last = std::max(last, references.back().number);
  }
  QByteArray model = text.left(dataStart);
  for (int k = 0; k < copies; ++k) {
    qsizetype from = 0;
    for (const Reference& r : references) {
      model += data.mid(from, r.start - from).toLatin1() + '#' + QByteArray::number(r.number + k * last);
      from = r.end;
    }
    model += data.mid(from).toLatin1();
  }
  model += text.mid(dataEnd);
  ShellTestFolders::write(file, model);
  return QFileInfo(file).size() == model.size();
}

// The next message box that shows gets the answer clicked; its text goes to text when given.
void answerNextBox(QMessageBox::StandardButton button, QString* text = nullptr) {
  onShown<QMessageBox>([button, text](QMessageBox& box) {
    if (text) *text = box.text();
    ASSERT_NE(box.button(button), nullptr);
    box.button(button)->click();
  });
}

// The rows of the offer as the user reads them.
QStringList rowsOf(const TfmRecoveryCopies& d) {
  QStringList rows;
  for (int i = 0; i < d.list()->topLevelItemCount(); ++i) {
    QStringList cells;
    for (int c = 0; c < d.list()->columnCount(); ++c) cells << d.list()->topLevelItem(i)->text(c);
    rows << cells.join(" | ");
  }
  return rows;
}

// The rows folded under a row of the offer, as the user reads them.
QStringList foldedRowsOf(const QTreeWidgetItem* row) {
  QStringList rows;
  for (int i = 0; i < row->childCount(); ++i) {
    QStringList cells;
    for (int c = 0; c < row->columnCount(); ++c) cells << row->child(i)->text(c);
    rows << cells.join(" | ");
  }
  return rows;
}

}  // namespace

class MainRoadRecovery : public MainRoad {
 protected:
  void SetUp() override {
    // A child program works in its parent's folders.
    if (qEnvironmentVariableIsSet(kChildEnv)) {
      qputenv("XDG_CONFIG_HOME", qgetenv(kChildConfig));
      qputenv("XDG_CONFIG_DIRS", qgetenv(kChildConfigDirs));
      qputenv("XDG_DATA_HOME", qgetenv(kChildData));
    }
    MainRoad::SetUp();
  }

  // The user data folder's "recovery/" (the parent's, in a child program).
  QString recoveryFolder() const { return uRecovery::RecoveryFolder(false); }
  // The copies and records in the recovery folder (locks left out).
  QStringList recoveryFiles() const {
    return QDir(recoveryFolder()).entryList({"*.orma", "*.ini"}, QDir::Files);
  }
  QString reportFile() const { return folders.userConfig + "child-report"; }

  // The interval set in Options › "Copie de récupération..." as the user sets it.
  void setIntervalThroughTheMenu(int seconds) {
    EXPECT_TRUE(actOnDialog<TfmRecoveryInterval>("acOptions__RecoveryInterval", [&](TfmRecoveryInterval& d) {
      d.edit()->setFocus();
      d.edit()->selectAll();
      QTest::keyClicks(d.edit(), QString::number(seconds));
      QTest::keyClick(d.edit(), Qt::Key_Return);
    }));
    EXPECT_EQ(uRecovery::RecoveryInterval(), seconds);
  }

  // The wall's area doubled on its page, as the user types it.
  void editTheWall() {
    auto* tree = window->findChild<TProjectTree*>();
    ASSERT_NE(tree, nullptr);
    TOrmaItem* wall = dm->project()->Items(0);
    ASSERT_NE(wall, nullptr);
    tree->SelectElementNode(wall);
    auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
    ASSERT_NE(page, nullptr);
    typeInto(page->findChild<TNumericEdit*>("edItemArea"),
             QLocale().toString(double(wall->area() * 2), 'f', 2));
    ASSERT_TRUE(dm->project()->Modified());
  }

  // Copies left by programs gone: one per entry, of the house with its comment title set to the entry's label
  // (of the apartments when the label is empty) and dated the given minutes ago; their tokens, in order.
  QStringList leaveCopies(const std::vector<std::pair<QByteArray, int>>& copies) {
    const QString house = work + kHouse;
    const QByteArray text = ShellTestFolders::read(house);
    QStringList tokens;
    for (const auto& [label, minutesAgo] : copies) {
      TRecoveryFolder writer(recoveryFolder());
      const QString file = label.isEmpty() ? work + kApartments : house;
      QByteArray bytes = ShellTestFolders::read(file);
      if (!label.isEmpty()) bytes.replace("= Sample project", "= " + label);
      QString error;
      EXPECT_TRUE(writer.writeCopy(bytes, {QString(), file, QFileInfo(file).lastModified()}, error))
          << error.toStdString();
      QFile copy(recoveryFolder() + writer.token() + uRecovery::kCopySuffix);
      EXPECT_TRUE(copy.open(QIODevice::ReadWrite) &&
                  copy.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                                   QFileDevice::FileModificationTime));
      tokens << writer.token();
    }
    return tokens;
  }

  bool waitForCopy() {
    return testsupport::WaitUntil([this] { return recoveryFiles().size() == 2; });
  }

  // This test program run again as a child (by default the one that edits the house, keeps its copy and
  // waits to be killed) on a file; its errors are read by the test when asked, passed on otherwise.
  void startChild(QProcess& child, const QString& project, const char* childTest = kChildTest,
                  bool readErrors = false) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
      env.remove(name);
    env.insert(kChildEnv, reportFile());
    env.insert(kChildConfig, qEnvironmentVariable("XDG_CONFIG_HOME"));
    env.insert(kChildConfigDirs, qEnvironmentVariable("XDG_CONFIG_DIRS"));
    env.insert(kChildData, qEnvironmentVariable("XDG_DATA_HOME"));
    env.insert(kChildProject, project);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(readErrors ? QProcess::ForwardedOutputChannel
                                           : QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=") + childTest});
    ASSERT_TRUE(child.waitForStarted());
  }
  // The child's report once it wrote one (false when it ended first).
  bool childReported(QProcess& child) {
    return testsupport::WaitUntil(
               [&] { return QFile::exists(reportFile()) || child.state() == QProcess::NotRunning; }) &&
           QFile::exists(reportFile());
  }
  // The child told to terminate has ended by itself (it is killed otherwise).
  static bool endsWhenTerminated(QProcess& child) {
    child.terminate();
    if (child.waitForFinished(kEndGuardMs)) return true;
    child.kill();
    child.waitForFinished();
    return false;
  }
  // The child started on the project, and its report once its copy is on disk: its figures, then its project
  // text. False when it reported nothing.
  bool childKeepsItsCopy(QProcess& child, const QString& project, QString& figures, QByteArray& text) {
    startChild(child, project);
    if (child.state() == QProcess::NotRunning) return false;
    const bool reported = testsupport::WaitUntil(
        [&] { return QFile::exists(reportFile()) || child.state() == QProcess::NotRunning; });
    if (!reported || !QFile::exists(reportFile())) return false;
    const QByteArray report = ShellTestFolders::read(reportFile());
    const qsizetype split = report.indexOf("\n\f\n");
    figures = QString::fromUtf8(report.left(split));
    text = report.mid(split + 3);
    return split > 0;
  }
};

// Not a test of its own: the child program of the tests below (skipped when run by itself).
TEST_F(MainRoadRecovery, ChildProgramEditsAndKeepsItsCopy) {
  if (!qEnvironmentVariableIsSet(kChildEnv)) GTEST_SKIP() << "run as the child of a recovery test";
  start({qEnvironmentVariable(kChildProject)});
  setIntervalThroughTheMenu(1);
  editTheWall();
  ASSERT_TRUE(waitForCopy());
  const QString report = qEnvironmentVariable(kChildEnv);
  ShellTestFolders::write(report + ".part",
                          figuresOf(*dm->project()).toUtf8() + "\n\f\n" + dm->ProjectSaveBytes());
  ASSERT_TRUE(QFile::rename(report + ".part", report));
  // Killed here, or told to terminate: the program's event loop ends, then the program frees its window
  // without closing it.
  QEventLoop loop;
  QTimer::singleShot(testsupport::kHangGuardMs, &loop, &QEventLoop::quit);
  loop.exec();
  window.reset();
}

TEST_F(MainRoadRecovery, KilledProgramsCopyRestoresTheSameProjectAndItsSaveAsksOverAFileWrittenSince) {
  const QString house = work + kHouse;
  const QByteArray onDisk = ShellTestFolders::read(house);
  QProcess child;
  QString figures;
  QByteArray text;
  ASSERT_TRUE(childKeepsItsCopy(child, house, figures, text)) << "the child did not keep a copy";
  child.kill();  // SIGKILL
  ASSERT_TRUE(child.waitForFinished());
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  // The kill left the copy and its record, in the user data folder only: the project file is untouched and
  // nothing was written beside it.
  ASSERT_EQ(recoveryFiles().size(), 2) << recoveryFiles().join(", ").toStdString();
  EXPECT_EQ(recoveryFolder(), folders.userFolder() + "recovery/");
  EXPECT_EQ(ShellTestFolders::read(house), onDisk);
  EXPECT_EQ(QDir(work).entryList(QDir::Files), (QStringList{kApartments, kHouse}));
  const QString copyFile = recoveryFolder() + QDir(recoveryFolder()).entryList({"*.orma"}).first();
  EXPECT_EQ(bodyOf(ShellTestFolders::read(copyFile)), bodyOf(text));
  // Another program writes the house after the copy.
  const QByteArray written = onDisk + "\r\n";
  {
    ShellTestFolders::write(house, written);
    QFile f(house);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  }

  QStringList rows;
  OfferWatch offer([&](TfmRecoveryCopies& d) {
    rows = rowsOf(d);
    d.grab().save(QDir::currentPath() + "/recovery_offer_killed.png");
    d.restoreButton()->click();
  });
  start({});
  ASSERT_EQ(offer.shown, 1);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_TRUE(rows[0].contains(QDir::toNativeSeparators(house))) << rows[0].toStdString();
  const QString newer = dm->Translate("RecoveryFileNewer", "%1, plus récent que la copie").arg("");
  EXPECT_TRUE(rows[0].endsWith(newer)) << rows[0].toStdString();

  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(dm->CurrentFileName(), house);
  EXPECT_TRUE(p->Modified());
  EXPECT_TRUE(window->windowTitle().contains(QFileInfo(house).fileName()))
      << window->windowTitle().toStdString();
  EXPECT_EQ(figuresOf(*p), figures);
  EXPECT_EQ(bodyOf(dm->ProjectSaveBytes()), bodyOf(text));
  // The restored copy gave way to this program's own.
  EXPECT_FALSE(QFile::exists(copyFile));
  EXPECT_EQ(recoveryFiles().size(), 2);

  // The save asks before it replaces the file written since: No keeps it as it is.
  answer = mbNo;
  window->action("ac__FileSave")->trigger();
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions[0].contains("modifié par quelqu'un d'autre")) << questions[0].toStdString();
  EXPECT_EQ(ShellTestFolders::read(house), written);
  EXPECT_TRUE(p->Modified());
  // Yes writes the project back to its own file and takes every recovery copy away.
  answer = mbYes;
  window->action("ac__FileSave")->trigger();
  EXPECT_EQ(questions.size(), 2);
  EXPECT_FALSE(p->Modified());
  EXPECT_EQ(bodyOf(ShellTestFolders::read(house)), bodyOf(text));
  EXPECT_TRUE(recoveryFiles().isEmpty()) << recoveryFiles().join(", ").toStdString();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(MainRoadRecovery, CopyOfAProgramStillRunningIsNotOffered) {
  QProcess child;
  QString figures;
  QByteArray text;
  ASSERT_TRUE(childKeepsItsCopy(child, work + kHouse, figures, text)) << "the child did not keep a copy";
  const QStringList childsCopy = recoveryFiles();
  ASSERT_EQ(childsCopy.size(), 2);

  OfferWatch offer([](TfmRecoveryCopies& d) { d.laterButton()->click(); });
  start({});
  EXPECT_EQ(offer.shown, 0);
  EXPECT_EQ(recoveryFiles(), childsCopy) << "the running program's copy stays as it is";
  child.kill();
  child.waitForFinished();
}

// Told to terminate (a logout, a shutdown), the program ends by itself without a question: its copy stays
// for the next start, its lock does not.
TEST_F(MainRoadRecovery, TerminatedProgramLeavesItsCopyAndNoLock) {
  QProcess child;
  QString figures;
  QByteArray text;
  ASSERT_TRUE(childKeepsItsCopy(child, work + kHouse, figures, text)) << "the child did not keep a copy";
  child.terminate();  // SIGTERM
  ASSERT_TRUE(child.waitForFinished());
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0);
  const QStringList left = QDir(recoveryFolder()).entryList(QDir::Files);
  ASSERT_EQ(left.size(), 2) << left.join(", ").toStdString();
  EXPECT_TRUE(QDir(recoveryFolder()).entryList({"*.lock"}, QDir::Files).isEmpty());

  QStringList rows;
  OfferWatch offer([&](TfmRecoveryCopies& d) {
    rows = rowsOf(d);
    d.restoreButton()->click();
  });
  start({});
  ASSERT_EQ(offer.shown, 1);
  ASSERT_EQ(rows.size(), 1);
  ASSERT_NE(dm->project(), nullptr);
  EXPECT_EQ(bodyOf(dm->ProjectSaveBytes()), bodyOf(text));
}

// Not a test of its own: the child program of the test below, with the program's own message boxes and
// questions (skipped when run by itself). It keeps a copy, then makes a change whose copy is an hour away.
TEST_F(MainRoadRecovery, ChildProgramWithItsOwnMessagesKeepsAChangeUncopied) {
  if (!qEnvironmentVariableIsSet(kChildEnv)) GTEST_SKIP() << "run as the child of a recovery test";
  start({qEnvironmentVariable(kChildProject)});
  dm->setMessageHandler(ProgramMessages(window.get()));
  InstallMessageDlg();
  setIntervalThroughTheMenu(1);
  editTheWall();
  ASSERT_TRUE(waitForCopy());
  setIntervalThroughTheMenu(uRecovery::kMaxIntervalSeconds);
  editTheWall();
  const TExpectQtMessage logged("La copie de récupération du projet n'a pas pu être écrite");
  writeReport(qEnvironmentVariable(kChildEnv), "changed");
  QEventLoop loop;
  QTimer::singleShot(testsupport::kHangGuardMs, &loop, &QEventLoop::quit);
  loop.exec();
  window.reset();
  EXPECT_EQ(logged.count(), 1);
}

// Told to terminate when the copy of its last change cannot be written, the program asks nothing (its message
// would wait for an answer nobody gives): the log says what failed, and it ends. The copy written before
// stays for the next start.
TEST_F(MainRoadRecovery, TerminatedProgramWhoseCopyCannotBeWrittenSaysItInItsLogAndEnds) {
  QProcess child;
  startChild(child, work + kHouse, kChildWithItsMessages, true);
  ASSERT_TRUE(childReported(child)) << "the child did not make its change";
  const QStringList locks = QDir(recoveryFolder()).entryList({"*.lock"}, QDir::Files);
  ASSERT_EQ(locks.size(), 1);
  // A folder where the record's temporary file goes: neither the record nor the copy can be written.
  const QString blocked = recoveryFolder() + QFileInfo(locks.first()).completeBaseName() + ".ini.new";
  ASSERT_TRUE(QDir().mkpath(blocked));
  ASSERT_TRUE(endsWhenTerminated(child)) << "the program waits for an answer";
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0);
  const QString log = QString::fromUtf8(child.readAllStandardError());
  // With its folder and the reason why.
  EXPECT_TRUE(
      log.contains(QRegularExpression("La copie de récupération du projet n'a pas pu être écrite dans "
                                      "\"[^\"]+\" : \\S")))
      << log.toStdString();

  ASSERT_TRUE(QDir(blocked).removeRecursively());
  QStringList rows;
  OfferWatch offer([&](TfmRecoveryCopies& d) {
    rows = rowsOf(d);
    d.laterButton()->click();
  });
  start({});
  EXPECT_EQ(offer.shown, 1);
  EXPECT_EQ(rows.size(), 1);
}

// Not a test of its own: the child program of the test below (skipped when run by itself). It imports the
// model it is given, reports once the reading shows its progress, and after the import the windows shown.
TEST_F(MainRoadRecovery, ChildProgramReadsAModel) {
  if (!qEnvironmentVariableIsSet(kChildEnv)) GTEST_SKIP() << "run as the child of a recovery test";
  start({});
  openAnswer = qEnvironmentVariable(kChildProject);
  const QString report = qEnvironmentVariable(kChildEnv);
  ShownWindows watch([&](QWidget& w) {
    if (qobject_cast<QProgressDialog*>(&w)) writeReport(report, "reading");
  });
  window->action("ac__ImportIfc")->trigger();
  writeReport(report + ".end", watch.shown.join(u',').toUtf8());
  window.reset();
}

// Told to terminate while a model is read, the program stops the reading and ends: it neither waits for the
// reading's end nor goes on to the review.
TEST_F(MainRoadRecovery, TerminationStopsAModelsReading) {
  const QString model = work + "large.ifc";
  ASSERT_TRUE(writeLargeModel(model, 40));
  QProcess child;
  startChild(child, model, kChildReading);
  ASSERT_TRUE(childReported(child)) << "the reading showed no progress";
  ASSERT_TRUE(endsWhenTerminated(child));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0);
  const QString shown = QString::fromUtf8(ShellTestFolders::read(reportFile() + ".end"));
  EXPECT_TRUE(shown.contains("QProgressDialog")) << shown.toStdString();
  EXPECT_FALSE(shown.contains("TfmIfcImport")) << "the reading went on to its end: " << shown.toStdString();
}

// The copy waits while the user types, however long the interval passed: a key pressed anywhere holds it
// until the typing pauses. The keys come slower than the idle moment a copy waits for, so that only the
// hold of the key presses keeps the copy back between them.
TEST_F(MainRoadRecovery, CopyWaitsWhileTheUserTypes) {
  start({work + kHouse});
  setIntervalThroughTheMenu(1);
  window->action("ac__OrmaOptionsLCA")->trigger();
  auto* name = window->sheet(TfmMain::TSheet::tsProject)->findChild<QLineEdit*>("edName_Bat");
  ASSERT_NE(name, nullptr);
  name->setFocus();
  name->selectAll();
  // A key every three idle moments (well within the typing pause), for four times the interval.
  constexpr int kKeyEveryMs = 3 * int(uRecovery::kIdleMs);
  static_assert(kKeyEveryMs < uRecovery::kTypingPauseMs / 2);
  QElapsedTimer typing;
  typing.start();
  while (typing.elapsed() < 4000) {
    QTest::keyClick(name, Qt::Key_A);
    ASSERT_TRUE(dm->project()->Modified());
    QTest::qWait(kKeyEveryMs);
    ASSERT_TRUE(recoveryFiles().isEmpty())
        << "copied while the user types, after " << typing.elapsed() << " ms";
  }
  EXPECT_TRUE(waitForCopy());
}

// A copy that cannot be written is said with its reason, in a message once and in the status bar each time.
TEST_F(MainRoadRecovery, CopyThatCannotBeWrittenIsSaidOnceWithItsReason) {
  const QString folder = QDir::cleanPath(recoveryFolder());
  ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
  ShellTestFolders::write(folder, "not a folder");
  start({work + kHouse});
  setIntervalThroughTheMenu(1);
  editTheWall();
  ASSERT_TRUE(testsupport::WaitUntil([this] { return !messages.isEmpty(); }));
  const QString reason =
      QString("le dossier \"%1\" ne peut pas être créé.").arg(QDir::toNativeSeparators(folder));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(reason)) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains("enregistrez le projet")) << messages[0].toStdString();
  EXPECT_TRUE(window->statusBar()->currentMessage().endsWith(reason))
      << window->statusBar()->currentMessage().toStdString();
  // Changed again: the copy fails alike, the status bar says it, no second message.
  window->statusBar()->clearMessage();
  editTheWall();
  ASSERT_TRUE(window->recovery()->keeper().pending());
  ASSERT_TRUE(testsupport::WaitUntil([this] { return !window->recovery()->keeper().pending(); }));
  EXPECT_TRUE(window->statusBar()->currentMessage().endsWith(reason));
  EXPECT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
}

TEST_F(MainRoadRecovery, DamagedCopyIsSetAsideWithAMessageAndLaterKeepsTheOthers) {
  QString error;
  // A never-saved project's copy and a copy cut off inside its project, their writers gone.
  QString wholeToken, cutToken;
  {
    TRecoveryFolder whole(recoveryFolder()), cut(recoveryFolder());
    ASSERT_TRUE(whole.writeCopy(ShellTestFolders::read(work + kApartments), {"Immeuble", QString()}, error));
    const QByteArray house = ShellTestFolders::read(work + kHouse);
    ASSERT_TRUE(cut.writeCopy(house, {"Maison", work + kHouse}, error));
    ShellTestFolders::write(recoveryFolder() + cut.token() + ".orma", house.left(house.size() / 2));
    wholeToken = whole.token();
    cutToken = cut.token();
  }
  QStringList rows;
  OfferWatch offer([&](TfmRecoveryCopies& d) {
    rows = rowsOf(d);
    d.laterButton()->click();
  });
  start({});
  // The damaged copy is said, set aside whole and not offered.
  ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
  // The copy named by its project and its time.
  EXPECT_TRUE(messages[0].contains("\"Maison\" du ")) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(recoveryFolder() + "damaged")))
      << messages[0].toStdString();
  EXPECT_EQ(QDir(recoveryFolder() + "damaged").entryList(QDir::Files),
            (QStringList{cutToken + ".ini", cutToken + ".orma"}));
  ASSERT_EQ(offer.shown, 1);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_TRUE(rows[0].startsWith("Immeuble | " + dm->Translate("RecoveryNeverSaved", "jamais enregistré")))
      << rows[0].toStdString();
  // Later: the copy waits for the next start; the project the start opened stays.
  EXPECT_EQ(recoveryFiles(), (QStringList{wholeToken + ".ini", wholeToken + ".orma"}));
  ASSERT_NE(dm->project(), nullptr);
  EXPECT_FALSE(dm->project()->Modified());
}

TEST_F(MainRoadRecovery, DiscardAsksFirstAndANeverSavedCopyRestoresAsANewProject) {
  QString error;
  const QString gone = work + "moved away.orma";
  QString neverSaved;
  {
    TRecoveryFolder moved(recoveryFolder()), unsaved(recoveryFolder());
    ASSERT_TRUE(moved.writeCopy(ShellTestFolders::read(work + kHouse), {"Maison", gone}, error));
    ASSERT_TRUE(
        unsaved.writeCopy(ShellTestFolders::read(work + kApartments), {"Immeuble", QString()}, error));
    neverSaved = unsaved.token();
    // The moved project's copy the older one.
    QFile older(recoveryFolder() + moved.token() + uRecovery::kCopySuffix);
    ASSERT_TRUE(older.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        older.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
  }
  QStringList rows, rowsAfterNo, rowsAfterYes;
  QString question;
  OfferWatch offer([&](TfmRecoveryCopies& d) {
    rows = rowsOf(d);
    // The second row (the older copy) chosen, then Discard: No keeps it, Yes deletes it.
    d.list()->setCurrentItem(d.list()->topLevelItem(1));
    answerNextBox(QMessageBox::No, &question);
    d.discardButton()->click();
    rowsAfterNo = rowsOf(d);
    answerNextBox(QMessageBox::Yes);
    d.discardButton()->click();
    rowsAfterYes = rowsOf(d);
    d.restoreButton()->click();
  });
  start({});
  ASSERT_EQ(offer.shown, 1);
  ASSERT_EQ(rows.size(), 2);
  const QString absent = dm->Translate("RecoveryFileAbsent", "absent");
  EXPECT_TRUE(rows[1].startsWith("Maison | " + QDir::toNativeSeparators(gone))) << rows[1].toStdString();
  EXPECT_TRUE(rows[1].endsWith(" | " + absent)) << rows[1].toStdString();
  // The question names the copy by its project and its time.
  EXPECT_TRUE(question.contains("\"Maison\" du ")) << question.toStdString();
  EXPECT_EQ(rowsAfterNo, rows);
  EXPECT_EQ(rowsAfterYes, rows.mid(0, 1));
  // The never-saved copy: a new project without file, modified, whose copy is now this program's.
  ASSERT_NE(dm->project(), nullptr);
  EXPECT_TRUE(dm->CurrentFileName().isEmpty());
  EXPECT_TRUE(dm->project()->Modified());
  const QByteArray sample = ShellTestFolders::read(work + kApartments);
  ASSERT_GT(sample.count("BEGIN ORMAITEM"), 0);
  EXPECT_EQ(dm->ProjectSaveBytes().count("BEGIN ORMAITEM"), sample.count("BEGIN ORMAITEM"));
  const QStringList left = recoveryFiles();
  EXPECT_EQ(left.size(), 2);
  EXPECT_FALSE(left.contains(neverSaved + ".orma"));
  EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(MainRoadRecovery, SaveCloseAndQuitRemoveTheCopyAndTheIntervalZeroWritesNone) {
  const QString house = work + kHouse;
  start({house});
  setIntervalThroughTheMenu(1);
  // Saved.
  editTheWall();
  ASSERT_TRUE(waitForCopy());
  window->action("ac__FileSave")->trigger();
  EXPECT_FALSE(dm->project()->Modified());
  EXPECT_TRUE(recoveryFiles().isEmpty());
  // Closed without saving after the question.
  editTheWall();
  ASSERT_TRUE(waitForCopy());
  answer = mbNo;
  window->action("ac__FileClose")->trigger();
  ASSERT_FALSE(questions.isEmpty());
  EXPECT_EQ(dm->project(), nullptr);
  EXPECT_TRUE(recoveryFiles().isEmpty());
  // A new project never saved has its copy too; the program's normal end removes it.
  window->action("ac__FileNew")->trigger();
  ASSERT_NE(dm->project(), nullptr);
  window->action("ac__OrmaOptionsLCA")->trigger();
  auto* name = window->sheet(TfmMain::TSheet::tsProject)->findChild<QLineEdit*>("edName_Bat");
  ASSERT_NE(name, nullptr);
  name->selectAll();
  QTest::keyClicks(name, "Maison neuve");
  ASSERT_TRUE(dm->project()->Modified());
  ASSERT_TRUE(waitForCopy());
  const QString record = recoveryFolder() + QDir(recoveryFolder()).entryList({"*.ini"}).first();
  EXPECT_TRUE(QSettings(record, QSettings::IniFormat).value("Project/File").toString().isEmpty());
  // The interval 0: the copy goes, a change writes none.
  setIntervalThroughTheMenu(0);
  EXPECT_TRUE(recoveryFiles().isEmpty());
  QTest::keyClicks(name, " 2");
  EXPECT_FALSE(window->recovery()->keeper().pending());
  setIntervalThroughTheMenu(1);
  ASSERT_TRUE(waitForCopy());
  answer = mbNo;
  EXPECT_TRUE(window->close());
  window.reset();
  EXPECT_TRUE(QDir(recoveryFolder()).entryList(QDir::Files).isEmpty()) << "no copy, record or lock left";
}

TEST_F(MainRoadRecovery, OfferShowsItsTextsWholeInFourLanguages) {
  start({});
  QString error;
  TRecoveryCopy saved, unsaved;
  saved.projectName = "Maison familiale";
  saved.originalFile = work + kHouse;
  saved.fileDate = QFileInfo(saved.originalFile).lastModified();
  saved.copiedAt = QDateTime::currentDateTime();
  unsaved.projectName = "Immeuble";
  unsaved.copiedAt = saved.copiedAt.addSecs(-600);
  TRecoveryCopy absent = saved;
  absent.originalFile = work + "moved away.orma";
  // A file written after the copy's program read it, and a project without name never saved.
  TRecoveryCopy newer = saved;
  newer.projectName.clear();
  newer.originalFile = work + "flats.orma";
  ShellTestFolders::write(newer.originalFile, ShellTestFolders::read(work + kApartments));
  newer.fileDate = QFileInfo(newer.originalFile).lastModified().addSecs(-3600);
  TRecoveryCopy newerKnown = newer;
  newerKnown.fileDate = QFileInfo(newer.originalFile).lastModified();
  TRecoveryCopy unnamed = unsaved;
  unnamed.projectName.clear();
  // Two older copies of the house, folded under its row.
  TRecoveryCopy older = saved, oldest = saved;
  older.copiedAt = saved.copiedAt.addSecs(-3600);
  oldest.copiedAt = saved.copiedAt.addSecs(-7200);
  // Each copy by its own token, as the offer tells its rows apart.
  saved.token = "saved";
  older.token = "older";
  oldest.token = "oldest";
  unsaved.token = "unsaved";
  absent.token = "absent";
  newer.token = "newer";
  unnamed.token = "unnamed";
  const char* langs[] = {"fr", "de", "en", "it"};
  for (int lang = 0; lang < 4; ++lang) {
    SCOPED_TRACE(langs[lang]);
    window->SetLanguage(lang);
    TfmRecoveryCopies d({oldest, unsaved, saved, absent, newer, older, unnamed}, {}, window.get());
    const QStringList rows = rowsOf(d);
    ASSERT_EQ(rows.size(), 5) << rows.join('\n').toStdString();
    const QString newerText = dm->Translate("RecoveryFileNewer", "%1, plus récent que la copie").arg("");
    EXPECT_FALSE(rows[0].contains(newerText)) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].contains(dm->Translate("RecoveryOlderCopies", "%1 (+ %2 copies plus anciennes)")
                                     .arg(TfmRecoveryCopies::RowTexts(saved)[2], "2")))
        << rows[0].toStdString();
    EXPECT_EQ(foldedRowsOf(d.list()->topLevelItem(0)),
              (QStringList{TfmRecoveryCopies::RowTexts(older).join(" | "),
                           TfmRecoveryCopies::RowTexts(oldest).join(" | ")}));
    EXPECT_TRUE(rows[2].startsWith("flats | ")) << rows[2].toStdString();
    EXPECT_TRUE(rows[2].endsWith(dm->Translate("RecoveryFileNewer", "%1, plus récent que la copie")
                                     .arg(TfmRecoveryCopies::RowTexts(newerKnown).last())))
        << rows[2].toStdString();
    EXPECT_TRUE(rows[4].startsWith(dm->Translate("RecoveryUnnamed", "(sans nom)") + " | "))
        << rows[4].toStdString();
    // The folded copies shown, to be seen whole too.
    d.list()->expandAll();
    // As wide as it opens on the smallest screen the program is made for (the offscreen screen is smaller).
    d.resize(std::min(d.width() + (kSmallestScreen.width() - d.screen()->availableGeometry().width()),
                      kSmallestScreen.width()),
             d.height());
    d.show();
    QApplication::processEvents();
    EXPECT_TRUE(CutTexts(&d).isEmpty()) << CutTexts(&d).join('\n').toStdString();
    EXPECT_TRUE(OversizedWindow(&d).isEmpty()) << OversizedWindow(&d).join('\n').toStdString();
    EXPECT_TRUE(d.grab().save(QDir::currentPath() + "/recovery_offer_" + langs[lang] + ".png"));
    TfmRecoveryInterval interval(60, window.get());
    interval.show();
    QApplication::processEvents();
    EXPECT_TRUE(CutTexts(&interval).isEmpty()) << CutTexts(&interval).join('\n').toStdString();
    EXPECT_TRUE(interval.grab().save(QDir::currentPath() + "/recovery_interval_" + langs[lang] + ".png"));
  }
  window->SetLanguage(0);
}

// After several crashes the copies of one project make one row, that of its newest copy, the older ones
// folded under it: the newest project is selected and Enter restores its newest copy; the other copies stay
// for the next start.
TEST_F(MainRoadRecovery, EnterRestoresTheNewestCopyAndTheOlderOnesAreFoldedUnderIt) {
  // The house's copies (the newest written second) and one of the apartments made between them.
  const QStringList tokens = leaveCopies({{"Copy 1", 40}, {"Copy 3", 5}, {"", 20}, {"Copy 2", 10}});
  ASSERT_EQ(tokens.size(), 4);
  QStringList rows, folded;
  QString selected;
  bool expanded = true;
  OfferWatch offer([&](TfmRecoveryCopies& d) {
    rows = rowsOf(d);
    QTreeWidgetItem* house = d.list()->topLevelItem(0);
    folded = foldedRowsOf(house);
    expanded = house->isExpanded();
    selected = d.list()->currentItem() == house && house->isSelected() ? house->text(2) : QString();
    d.grab().save(QDir::currentPath() + "/recovery_offer_folded.png");
    d.list()->setFocus();
    QTest::keyClick(d.list(), Qt::Key_Return);
  });
  start({});
  ASSERT_EQ(offer.shown, 1);
  ASSERT_EQ(rows.size(), 2) << rows.join('\n').toStdString();
  EXPECT_TRUE(rows[0].startsWith(QFileInfo(kHouse).completeBaseName() + " | ")) << rows[0].toStdString();
  EXPECT_TRUE(
      rows[0].contains(dm->Translate("RecoveryOlderCopies", "%1 (+ %2 copies plus anciennes)").arg("", "2")))
      << rows[0].toStdString();
  EXPECT_TRUE(rows[1].startsWith(QFileInfo(kApartments).completeBaseName() + " | ")) << rows[1].toStdString();
  EXPECT_FALSE(selected.isEmpty()) << "the newest project's row is not the one selected";
  EXPECT_FALSE(expanded) << "the older copies are folded";
  ASSERT_EQ(folded.size(), 2);
  // The older copies newest first, each at its own time.
  const QList<TRecoveryCopy> left = TRecoveryFolder(recoveryFolder()).leftCopies();
  auto timeOf = [&](const QString& token) {
    for (const TRecoveryCopy& c : left)
      if (c.token == token) return QLocale().toString(c.copiedAt, QLocale::ShortFormat);
    return QString("<none>");
  };
  EXPECT_TRUE(folded[0].contains(" | " + timeOf(tokens[3]) + " | ")) << folded[0].toStdString();
  EXPECT_TRUE(folded[1].contains(" | " + timeOf(tokens[0]) + " | ")) << folded[1].toStdString();

  // Enter restored the newest copy of the house.
  ASSERT_NE(dm->project(), nullptr);
  EXPECT_EQ(dm->CurrentFileName(), work + kHouse);
  EXPECT_TRUE(dm->project()->Modified());
  const QByteArray restored = dm->ProjectSaveBytes();
  EXPECT_TRUE(restored.contains("Copy 3")) << "the newest copy was not the one restored";
  EXPECT_FALSE(restored.contains("Copy 1") || restored.contains("Copy 2"));
  // It gave way to this program's own copy; the others wait for the next start.
  const QStringList files = recoveryFiles();
  EXPECT_FALSE(files.contains(tokens[1] + ".orma"));
  for (const QString& token : {tokens[0], tokens[2], tokens[3]})
    EXPECT_TRUE(files.contains(token + ".orma") && files.contains(token + ".ini"))
        << files.join(", ").toStdString();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Discard on a project's row asks for all its copies and deletes them together; on an older copy's row it
// asks for that copy alone. No keeps them all.
TEST_F(MainRoadRecovery, DiscardOnAProjectsRowTakesItsOlderCopiesAlongAfterSayingHowMany) {
  const QStringList tokens = leaveCopies({{"Copy 1", 40}, {"Copy 3", 5}, {"", 20}, {"Copy 2", 10}});
  ASSERT_EQ(tokens.size(), 4);
  QString olderQuestion, projectQuestion;
  QStringList rowsAfterOlder, rowsAfterNo, rowsAfterYes, foldedAfterOlder;
  OfferWatch offer([&](TfmRecoveryCopies& d) {
    QTreeWidgetItem* house = d.list()->topLevelItem(0);
    // The second of the older copies alone.
    d.list()->setCurrentItem(house->child(1));
    answerNextBox(QMessageBox::Yes, &olderQuestion);
    d.discardButton()->click();
    rowsAfterOlder = rowsOf(d);
    foldedAfterOlder = foldedRowsOf(d.list()->topLevelItem(0));
    // The project's row: No keeps everything, Yes takes its two copies.
    d.list()->setCurrentItem(d.list()->topLevelItem(0));
    answerNextBox(QMessageBox::No, &projectQuestion);
    d.discardButton()->click();
    rowsAfterNo = rowsOf(d);
    d.list()->setCurrentItem(d.list()->topLevelItem(0));
    answerNextBox(QMessageBox::Yes);
    d.discardButton()->click();
    rowsAfterYes = rowsOf(d);
    d.laterButton()->click();
  });
  start({});
  ASSERT_EQ(offer.shown, 1);
  const QString houseName = QFileInfo(kHouse).completeBaseName();
  EXPECT_TRUE(olderQuestion.contains("\"" + houseName + "\" du ")) << olderQuestion.toStdString();
  EXPECT_FALSE(olderQuestion.contains("copies")) << olderQuestion.toStdString();
  ASSERT_EQ(rowsAfterOlder.size(), 2);
  EXPECT_TRUE(rowsAfterOlder[0].contains(
      dm->Translate("RecoveryOneOlderCopy", "%1 (+ 1 copie plus ancienne)").arg("")))
      << rowsAfterOlder[0].toStdString();
  EXPECT_EQ(foldedAfterOlder.size(), 1);
  EXPECT_TRUE(projectQuestion.contains("les 2 copies")) << projectQuestion.toStdString();
  EXPECT_TRUE(projectQuestion.contains("\"" + houseName + "\" du ")) << projectQuestion.toStdString();
  EXPECT_EQ(rowsAfterNo, rowsAfterOlder);
  ASSERT_EQ(rowsAfterYes.size(), 1);
  EXPECT_TRUE(rowsAfterYes[0].startsWith(QFileInfo(kApartments).completeBaseName() + " | "));
  // Later: the apartments' copy alone waits for the next start.
  EXPECT_EQ(recoveryFiles(), (QStringList{tokens[2] + ".ini", tokens[2] + ".orma"}));
}

// A restored copy is no file's text: an area typed, then undone, leaves the project modified and its copy
// kept, and File › Quit asks before the work goes.
TEST_F(MainRoadRecovery, UndoAfterARestoreKeepsTheCopyUnsaved) {
  const QString house = work + kHouse;
  QString error;
  {
    TRecoveryFolder copy(recoveryFolder());
    ASSERT_TRUE(copy.writeCopy(ShellTestFolders::read(house),
                               {"Maison", house, QFileInfo(house).lastModified()}, error))
        << error.toStdString();
  }
  OfferWatch offer([](TfmRecoveryCopies& d) { d.restoreButton()->click(); });
  start({});
  ASSERT_EQ(offer.shown, 1);
  ASSERT_NE(dm->project(), nullptr);
  ASSERT_TRUE(dm->project()->Modified());
  QApplication::processEvents();
  editTheWall();
  QApplication::processEvents();
  window->action("ac__EditUndo")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(dm->project()->Modified());
  EXPECT_TRUE(window->action("ac__FileSave")->isEnabled());
  EXPECT_EQ(recoveryFiles().size(), 2) << recoveryFiles().join(", ").toStdString();
  questions.clear();
  answer = mbCancel;
  window->action("ac__FileQuit")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(questions.size(), 1);
  EXPECT_TRUE(window->isVisible());
}
