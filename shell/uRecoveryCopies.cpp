#include "uRecoveryCopies.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "uDicoText.h"
#include "uOrmaProject.h"
#include "uWriteFailure.h"
#include "udmTharmel.h"

namespace uRecovery {

QString RecoveryFolder(bool force) {
  return udmTharmel::GetUserFolder(kFolderName, force);
}

int RecoveryInterval() {
  return std::clamp(udmTharmel::ReadUserOptionInt(kOptionSection, kOptionInterval, kDefaultIntervalSeconds),
                    0, kMaxIntervalSeconds);
}

bool SetRecoveryInterval(int seconds) {
  return udmTharmel::WriteUserOptionInt(kOptionSection, kOptionInterval,
                                        std::clamp(seconds, 0, kMaxIntervalSeconds));
}

qint64 CopyDelayMs(qint64 changedAgoMs, qint64 typedAgoMs, int intervalSeconds) {
  if (intervalSeconds <= 0) return -1;
  qint64 wait = qint64(intervalSeconds) * 1000 - changedAgoMs;
  if (typedAgoMs >= 0 && typedAgoMs < kTypingPauseMs) wait = std::max(wait, kTypingPauseMs - typedAgoMs);
  return std::max<qint64>(wait, 0);
}

QString ProjectNameOf(const TRecoveryCopy& copy) {
  const QString name = copy.projectName.trimmed();
  if (!name.isEmpty()) return name;
  if (!copy.originalFile.isEmpty()) return QFileInfo(copy.originalFile).completeBaseName();
  return translated("RecoveryUnnamed", "(sans nom)");
}

bool FileNewerThanCopy(const TRecoveryCopy& copy) {
  if (copy.originalFile.isEmpty()) return false;
  const QFileInfo onDisk(copy.originalFile);
  if (!onDisk.exists()) return false;
  // A file the project knew no date of was made after it.
  return !copy.fileDate.isValid() || onDisk.lastModified() > copy.fileDate;
}

bool SameProject(const TRecoveryCopy& a, const TRecoveryCopy& b) {
  // A copy without file is of its own project only: the same copy (its token) and no other.
  if (a.originalFile.isEmpty() || b.originalFile.isEmpty())
    return a.originalFile.isEmpty() && b.originalFile.isEmpty() && !a.token.isEmpty() && a.token == b.token;
  return QDir::cleanPath(QFileInfo(a.originalFile).absoluteFilePath()) ==
         QDir::cleanPath(QFileInfo(b.originalFile).absoluteFilePath());
}

QList<TRecoveryProjectCopies> CopiesByProject(const QList<TRecoveryCopy>& copies) {
  QList<TRecoveryCopy> newestFirst = copies;
  std::stable_sort(newestFirst.begin(), newestFirst.end(),
                   [](const TRecoveryCopy& a, const TRecoveryCopy& b) { return a.copiedAt > b.copiedAt; });
  QList<TRecoveryProjectCopies> projects;
  for (const TRecoveryCopy& copy : newestFirst) {
    const auto project = std::find_if(projects.begin(), projects.end(), [&](const TRecoveryProjectCopies& p) {
      return SameProject(p.newest, copy);
    });
    if (project == projects.end())
      projects.append({copy, {}});
    else
      project->older.append(copy);
  }
  return projects;
}

}  // namespace uRecovery

namespace recovery_copies {

using namespace uRecovery;

// Record keys.
const QString kKeyName = QStringLiteral("Project/Name");
const QString kKeyFile = QStringLiteral("Project/File");
const QString kKeyFileDate = QStringLiteral("Project/FileDate");
const QString kKeyFileReadCut = QStringLiteral("Project/FileReadCut");
const QString kKeyTime = QStringLiteral("Copy/Time");
const QString kKeyPid = QStringLiteral("Copy/Pid");
const QString kKeyToken = QStringLiteral("Copy/Instance");

// The text after the file's header (its four lines carry the time of writing): two copies with the same
// text after it hold the same project.
QByteArrayView bodyOf(const QByteArray& bytes) {
  qsizetype at = 0;
  for (int line = 0; line < 4 && at >= 0; ++line) {
    at = bytes.indexOf('\n', at);
    if (at >= 0) ++at;
  }
  return at < 0 ? QByteArrayView(bytes) : QByteArrayView(bytes).sliced(at);
}

// Why no file can be made in the folder, as the system says it (a temporary file is tried there); empty
// when one can.
QString folderRefusal(const QString& folder) {
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("XXXXXX.probe")));
  return probe.open() ? QString() : probe.errorString();
}

// Why a file of the recovery folder could not be written: in the program's words for a folder that cannot
// be made, a read-only folder or a full disk, else the system's text (that of the folder when the writer
// gave none).
QString notWrittenReason(const QString& file, qint64 bytes, const QString& systemError) {
  return WriteFailureText(
      file, bytes, systemError.isEmpty() ? folderRefusal(QFileInfo(file).absolutePath()) : systemError);
}

using TWriteFault = TRecoveryFolder::TWriteFault;

bool writeAtomically(const QString& fileName, const QByteArray& bytes, TWriteFault& fault) {
  QSaveFile out(fileName);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    fault = {fileName, bytes.size(), out.errorString()};
    out.cancelWriting();
    return false;
  }
  return true;
}

// Writes the record through a temporary file that then takes its place.
bool writeRecord(const QString& fileName, const TRecoveryProject& project, const QString& token,
                 TWriteFault& fault) {
  const QString temporary = fileName + QStringLiteral(".new");
  QFile::remove(temporary);
  {
    QSettings record(temporary, QSettings::IniFormat);
    record.setValue(kKeyName, project.name);
    record.setValue(kKeyFile, project.file);
    // In UTC: the date reads back as the same instant whatever the time zone.
    record.setValue(kKeyFileDate, project.fileDate.isValid()
                                      ? project.fileDate.toUTC().toString(Qt::ISODateWithMs)
                                      : QString());
    record.setValue(kKeyFileReadCut, project.fileReadCut);
    record.setValue(kKeyTime, QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    record.setValue(kKeyPid, QCoreApplication::applicationPid());
    record.setValue(kKeyToken, token);
    record.sync();
    if (record.status() != QSettings::NoError) {
      // The settings give no reason: the file opened for writing gives the system's.
      QFile probe(temporary);
      fault = {temporary, 0, probe.open(QIODevice::WriteOnly) ? QString() : probe.errorString()};
      QFile::remove(temporary);
      return false;
    }
  }
  std::error_code failed;
  std::filesystem::rename(QFile::encodeName(temporary).toStdString(),
                          QFile::encodeName(fileName).toStdString(), failed);
  if (failed) {
    fault = {fileName, 0, QString::fromLocal8Bit(failed.message())};
    QFile::remove(temporary);
    return false;
  }
  return true;
}

// What the copy's record says of its project, when it has one that reads.
void readRecord(TRecoveryCopy& copy) {
  if (!QFileInfo::exists(copy.recordFile)) return;
  QSettings record(copy.recordFile, QSettings::IniFormat);
  if (record.status() != QSettings::NoError) return;
  copy.projectName = record.value(kKeyName).toString();
  copy.originalFile = record.value(kKeyFile).toString();
  // A record without the file's date (an earlier version's) gives the time of the copy: the file was not
  // written later than that.
  copy.fileDate = record.contains(kKeyFileDate)
                      ? QDateTime::fromString(record.value(kKeyFileDate).toString(), Qt::ISODateWithMs)
                      : QDateTime::fromString(record.value(kKeyTime).toString(), Qt::ISODateWithMs);
  copy.fileReadCut = record.value(kKeyFileReadCut, false).toBool();
  copy.pid = record.value(kKeyPid).toLongLong();
}

// A name in folder that no file holds yet: name, else "base-2.suffix", "base-3.suffix", …
QString freeName(const QDir& folder, const QString& name) {
  if (!folder.exists(name)) return folder.filePath(name);
  const QFileInfo info(name);
  for (int i = 2;; ++i) {
    const QString other = info.completeBaseName() + QLatin1Char('-') + QString::number(i) +
                          (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix());
    if (!folder.exists(other)) return folder.filePath(other);
  }
}

}  // namespace recovery_copies

// ---------------------------------------------------------------------------------------------------------
// TRecoveryFolder

TRecoveryFolder::TRecoveryFolder(QString folder)
    : FFolder(std::move(folder)), FToken(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

TRecoveryFolder::~TRecoveryFolder() = default;

QString TRecoveryFolder::fileOf(const QString& token, const QString& suffix) const {
  return QDir(FFolder).filePath(token + suffix);
}

bool TRecoveryFolder::lock(QString& error) {
  if (FLock) return true;
  const QString lockFile = fileOf(FToken, uRecovery::kLockSuffix);
  if (FFolder.isEmpty()) {
    // No user data folder to make it in.
    error = FolderCannotBeMadeText(uRecovery::kFolderName);
    return false;
  }
  if (!QDir().mkpath(FFolder)) {
    error = recovery_copies::notWrittenReason(lockFile, 0, QString());
    return false;
  }
  auto lock = std::make_unique<QLockFile>(lockFile);
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) {
    error = recovery_copies::notWrittenReason(lockFile, 0, QString());
    return false;
  }
  FLock = std::move(lock);
  return true;
}

bool TRecoveryFolder::writeCopy(const QByteArray& bytes, const TRecoveryProject& project, QString& error) {
  if (!lock(error)) return false;
  TWriteFault fault;
  if (writeFiles(bytes, project, fault)) return true;
  error = reasonOf(fault);
  return false;
}

bool TRecoveryFolder::writeFiles(const QByteArray& bytes, const TRecoveryProject& project,
                                 TWriteFault& fault) const {
  // The record first: a copy on disk always has a record of its project, and a record without a copy holds
  // nothing to lose.
  if (!recovery_copies::writeRecord(fileOf(FToken, uRecovery::kRecordSuffix), project, FToken, fault))
    return false;
  if (FRecordWritten) FRecordWritten();
  return recovery_copies::writeAtomically(fileOf(FToken, uRecovery::kCopySuffix), bytes, fault);
}

QString TRecoveryFolder::reasonOf(const TWriteFault& fault) {
  return recovery_copies::notWrittenReason(fault.file, fault.bytes, fault.systemError);
}

void TRecoveryFolder::removeCopy() {
  if (FFolder.isEmpty()) return;
  // The copy first: what an end between the two leaves is a record alone, never a copy offered again.
  QFile::remove(fileOf(FToken, uRecovery::kCopySuffix));
  QFile::remove(fileOf(FToken, uRecovery::kRecordSuffix));
}

bool TRecoveryFolder::hasCopy() const {
  if (FFolder.isEmpty()) return false;
  return QFileInfo::exists(fileOf(FToken, uRecovery::kCopySuffix)) ||
         QFileInfo::exists(fileOf(FToken, uRecovery::kRecordSuffix));
}

void TRecoveryFolder::end() {
  removeCopy();
  FLock.reset();
}

void TRecoveryFolder::leave() {
  FLock.reset();
}

bool TRecoveryFolder::writerRunning(const TRecoveryCopy& copy) const {
  return tokenRunning(copy.token);
}

bool TRecoveryFolder::tokenRunning(const QString& token) const {
  if (token == FToken) return true;
  const QString lockFile = fileOf(token, uRecovery::kLockSuffix);
  if (!QFileInfo::exists(lockFile)) return false;
  QLockFile probe(lockFile);
  // Only a writer that is gone gives its lock up: however old the lock, a running writer keeps it.
  probe.setStaleLockTime(0);
  if (probe.tryLock(0)) {
    probe.unlock();
    return false;
  }
  return probe.error() == QLockFile::LockFailedError;
}

QList<TRecoveryCopy> TRecoveryFolder::leftCopies() const {
  QList<TRecoveryCopy> copies;
  const QDir dir(FFolder);
  if (FFolder.isEmpty() || !dir.exists()) return copies;
  for (const QString& name : dir.entryList({QLatin1Char('*') + uRecovery::kCopySuffix}, QDir::Files)) {
    TRecoveryCopy copy;
    copy.token = QFileInfo(name).completeBaseName();
    copy.copyFile = fileOf(copy.token, uRecovery::kCopySuffix);
    copy.recordFile = fileOf(copy.token, uRecovery::kRecordSuffix);
    if (writerRunning(copy)) continue;
    // The time of what the copy holds: its record may be one written for a copy that never came.
    copy.copiedAt = QFileInfo(copy.copyFile).lastModified();
    recovery_copies::readRecord(copy);
    copies << copy;
  }
  std::stable_sort(copies.begin(), copies.end(),
                   [](const TRecoveryCopy& a, const TRecoveryCopy& b) { return a.copiedAt < b.copiedAt; });
  return copies;
}

void TRecoveryFolder::removeLeftovers() const {
  const QDir dir(FFolder);
  if (FFolder.isEmpty() || !dir.exists()) return;
  static const QRegularExpression leftover(QStringLiteral(
      "^([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})"
      "(\\.lock|\\.ini|\\.ini\\.new|\\.ini\\.new\\.lock|(?:\\.orma|\\.ini\\.new)\\.[A-Za-z0-9]{6})$"));
  for (const QString& name : dir.entryList(QDir::Files)) {
    const QRegularExpressionMatch match = leftover.match(name);
    if (!match.hasMatch() || tokenRunning(match.captured(1))) continue;
    // A record stays with its copy, for the offer.
    if (match.captured(2) == uRecovery::kRecordSuffix &&
        QFileInfo::exists(fileOf(match.captured(1), uRecovery::kCopySuffix)))
      continue;
    QFile::remove(dir.filePath(name));
  }
}

bool TRecoveryFolder::readCopy(const TRecoveryCopy& copy, QByteArray& bytes, QString& error) {
  try {
    bytes = TOrmaProject::ReadProjectFileBytes(copy.copyFile);
    TOrmaProject::CheckProjectFile(bytes, copy.copyFile);
    return true;
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  bytes.clear();
  return false;
}

bool TRecoveryFolder::discard(const TRecoveryCopy& copy) {
  const bool record = !QFileInfo::exists(copy.recordFile) || QFile::remove(copy.recordFile);
  const bool text = !QFileInfo::exists(copy.copyFile) || QFile::remove(copy.copyFile);
  return record && text;
}

bool TRecoveryFolder::setAside(const TRecoveryCopy& copy, QString& error) const {
  const QDir damaged(QDir(FFolder).filePath(uRecovery::kDamagedFolderName));
  if (!damaged.exists() && !QDir().mkpath(damaged.path())) {
    error = QDir::toNativeSeparators(damaged.path());
    return false;
  }
  for (const QString& file : {copy.copyFile, copy.recordFile}) {
    if (!QFileInfo::exists(file)) continue;
    const QString target = recovery_copies::freeName(damaged, QFileInfo(file).fileName());
    if (!QFile::rename(file, target)) {
      error = QDir::toNativeSeparators(file) + QStringLiteral(" → ") + QDir::toNativeSeparators(target);
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// TRecoveryKeeper

namespace recovery_copies {

QElapsedTimer& recoveryClock() {
  static QElapsedTimer c = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return c;
}

// The event that asks for the copy at an idle moment: posted below every other priority, it comes after all
// the events waiting before it (the paint of the last change among them).
const QEvent::Type kIdleEvent = QEvent::Type(QEvent::registerEventType());
constexpr int kIdlePriority = Qt::LowEventPriority - 1;

// The user's input: it holds a copy due until the program is idle again.
bool isInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    default:
      return false;
  }
}

}  // namespace recovery_copies

// The outcome of a write on the writing thread, told on the keeper's.
struct TRecoveryKeeper::TOutcome {
  quint64 generation = 0;
  bool written = false;
  TRecoveryFolder::TWriteFault fault;
};

// The copies' writes, one at a time on a thread of its own (started by the first): a copy handed over while
// another is written waits, and a newer one takes its place. Each outcome is posted to the keeper.
class TRecoveryKeeper::TWriter {
 public:
  struct TJob {
    QByteArray bytes;
    TRecoveryProject project;
    quint64 generation = 0;
  };

  explicit TWriter(TRecoveryKeeper& keeper) : FKeeper(keeper) {}
  ~TWriter() {
    {
      std::lock_guard lock(FMutex);
      FStop = true;
      FQueued.reset();
    }
    FWake.notify_all();
    if (FThread.joinable()) FThread.join();
  }
  TWriter(const TWriter&) = delete;
  TWriter& operator=(const TWriter&) = delete;

  void submit(TJob job) {
    {
      std::lock_guard lock(FMutex);
      FNewest = job.bytes;
      FQueued = std::move(job);
      if (!FThread.joinable()) FThread = std::thread([this] { run(); });
    }
    FWake.notify_all();
  }
  // Drops the write waiting and waits for the one under way.
  void settle() {
    std::unique_lock lock(FMutex);
    FQueued.reset();
    FDone.wait(lock, [this] { return !FRunning; });
    FNewest = FOnDisk;
  }
  // Writes on the caller's thread, the writes settled.
  bool writeHere(const TJob& job, TRecoveryFolder::TWriteFault& fault) {
    const bool written = FKeeper.FFolder.writeFiles(job.bytes, job.project, fault);
    std::lock_guard lock(FMutex);
    if (written) FOnDisk = job.bytes;
    FNewest = FOnDisk;
    return written;
  }
  // The copy was removed.
  void forget() {
    std::lock_guard lock(FMutex);
    FOnDisk = FNewest = QByteArray();
  }
  // The bytes of the newest copy handed over, or of the one on disk when none is on its way.
  QByteArray newest() const {
    std::lock_guard lock(FMutex);
    return FNewest;
  }
  bool busy() const {
    std::lock_guard lock(FMutex);
    return FQueued || FRunning;
  }
  // newest() and busy() read together, so that no write ends between the two.
  std::pair<QByteArray, bool> newestAndBusy() const {
    std::lock_guard lock(FMutex);
    return {FNewest, FQueued || FRunning};
  }
  // How many outcomes were posted to the keeper.
  quint64 posted() const {
    std::lock_guard lock(FMutex);
    return FPosted;
  }

 private:
  void run() {
    std::unique_lock lock(FMutex);
    for (;;) {
      FWake.wait(lock, [this] { return FStop || FQueued; });
      if (FStop) return;
      const TJob job = std::move(*FQueued);
      FQueued.reset();
      FRunning = true;
      lock.unlock();
      if (FKeeper.FHooks.writing) FKeeper.FHooks.writing();
      TOutcome outcome{job.generation, false, {}};
      outcome.written = FKeeper.FFolder.writeFiles(job.bytes, job.project, outcome.fault);
      lock.lock();
      if (outcome.written) FOnDisk = job.bytes;
      // Failed with no newer copy on its way: the newest is the one on disk.
      else if (!FQueued)
        FNewest = FOnDisk;
      ++FPosted;
      QMetaObject::invokeMethod(
          &FKeeper, [keeper = &FKeeper, outcome] { keeper->told(outcome); }, Qt::QueuedConnection);
      FRunning = false;
      FDone.notify_all();
    }
  }

  TRecoveryKeeper& FKeeper;
  mutable std::mutex FMutex;
  std::condition_variable FWake, FDone;
  std::optional<TJob> FQueued;
  bool FRunning = false;
  bool FStop = false;
  QByteArray FOnDisk, FNewest;
  quint64 FPosted = 0;
  std::thread FThread;
};

TRecoveryKeeper::TRecoveryKeeper(QString folder, THooks hooks, QObject* parent)
    : QObject(parent),
      FFolder(std::move(folder)),
      FHooks(std::move(hooks)),
      FTimer(new QTimer(this)),
      FWriter(std::make_unique<TWriter>(*this)) {
  FTimer->setSingleShot(true);
  connect(FTimer, &QTimer::timeout, this, &TRecoveryKeeper::due);
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

TRecoveryKeeper::~TRecoveryKeeper() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  // A write under way ends before the folder goes.
  FWriter.reset();
}

bool TRecoveryKeeper::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress) FTypedAt = now();
  if (recovery_copies::isInput(type)) FActiveAt = now();
  return QObject::eventFilter(watched, event);
}

bool TRecoveryKeeper::event(QEvent* event) {
  if (event->type() != recovery_copies::kIdleEvent) return QObject::event(event);
  FIdleAsked = false;
  if (FEnded || FChangedAt < 0) return true;
  // Input or a change came since the idle moment was asked for: it is still to come.
  if (FActiveAt != FIdleFrom || copyDelay() != 0)
    planNext();
  else
    copy();
  return true;
}

qint64 TRecoveryKeeper::now() const {
  return FClock ? FClock() : recovery_copies::recoveryClock().elapsed();
}

void TRecoveryKeeper::setClock(std::function<qint64()> clock) {
  FClock = std::move(clock);
}

bool TRecoveryKeeper::pending() const {
  return FTimer->isActive() || FIdleAsked || FWriter->busy() || FWriter->posted() != FHandled;
}

void TRecoveryKeeper::touched() {
  if (FEnded) return;
  FActiveAt = now();
  follow();
}

void TRecoveryKeeper::follow() {
  const TProject p = FHooks.state ? FHooks.state() : TProject{};
  if (!p.open || !p.modified) {
    FTimer->stop();
    FChangedAt = -1;
    removeCopy();
    return;
  }
  if (FChangedAt < 0) FChangedAt = now();
  if (!FTimer->isActive() && !FIdleAsked) planNext();
}

qint64 TRecoveryKeeper::copyDelay() const {
  const qint64 at = now();
  return uRecovery::CopyDelayMs(at - FChangedAt, FTypedAt < 0 ? -1 : at - FTypedAt,
                                uRecovery::RecoveryInterval());
}

void TRecoveryKeeper::planIn(qint64 ms) {
  FTimer->start(int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
}

void TRecoveryKeeper::planNext() {
  const qint64 wait = copyDelay();
  if (wait < 0) {
    // Copies are switched off: none is left either.
    FChangedAt = -1;
    removeCopy();
    return;
  }
  planIn(wait);
}

void TRecoveryKeeper::due() {
  if (FEnded || FChangedAt < 0) return;
  const qint64 wait = copyDelay();
  if (wait != 0) {
    if (wait > 0)
      planIn(wait);
    else
      FChangedAt = -1;
    return;
  }
  // Due: the bytes wait until the program is idle, the last input or change processed and painted.
  const qint64 quiet = FActiveAt < 0 ? uRecovery::kIdleMs : now() - FActiveAt;
  if (quiet < uRecovery::kIdleMs) {
    planIn(uRecovery::kIdleMs - std::max<qint64>(quiet, 0));
    return;
  }
  FIdleAsked = true;
  FIdleFrom = FActiveAt;
  QCoreApplication::postEvent(this, new QEvent(recovery_copies::kIdleEvent), recovery_copies::kIdlePriority);
}

void TRecoveryKeeper::copy() {
  // A later change plans the next copy.
  FChangedAt = -1;
  const TProject p = FHooks.state ? FHooks.state() : TProject{};
  if (!p.open || !p.modified) {
    follow();
    return;
  }
  if (uRecovery::RecoveryInterval() <= 0) return;
  QByteArray bytes = FHooks.bytes ? FHooks.bytes() : QByteArray();
  if (alreadyCopied(bytes)) return;
  QString error;
  if (!FFolder.lock(error)) {
    failed(error);
    return;
  }
  FWriter->submit({std::move(bytes), FHooks.project ? FHooks.project() : TRecoveryProject{}, FGeneration});
}

bool TRecoveryKeeper::alreadyCopied(const QByteArray& bytes) const {
  const auto [newest, busy] = FWriter->newestAndBusy();
  return !newest.isNull() && recovery_copies::bodyOf(bytes) == recovery_copies::bodyOf(newest) &&
         (busy || FFolder.hasCopy());
}

void TRecoveryKeeper::settleWrites() {
  FWriter->settle();
  ++FGeneration;
}

void TRecoveryKeeper::removeCopy() {
  if (!FWriter->busy() && FWriter->newest().isNull() && !FFolder.hasCopy()) return;
  settleWrites();
  FFolder.removeCopy();
  FWriter->forget();
}

void TRecoveryKeeper::told(const TOutcome& outcome) {
  ++FHandled;
  if (outcome.generation != FGeneration) return;
  if (outcome.written)
    FLastError.clear();
  else
    failed(TRecoveryFolder::reasonOf(outcome.fault));
}

void TRecoveryKeeper::failed(const QString& reason) {
  FLastError = reason;
  if (FHooks.failed) FHooks.failed(reason);
}

bool TRecoveryKeeper::writeNow() {
  if (FEnded) return true;
  const TProject p = FHooks.state ? FHooks.state() : TProject{};
  if (!p.open || !p.modified) {
    follow();
    return true;
  }
  if (uRecovery::RecoveryInterval() <= 0) return true;
  const QByteArray bytes = FHooks.bytes ? FHooks.bytes() : QByteArray();
  // This copy is the newest: the write waiting gives way, the one under way ends first.
  settleWrites();
  if (alreadyCopied(bytes)) return true;
  QString error;
  if (!FFolder.lock(error)) {
    failed(error);
    return false;
  }
  TRecoveryFolder::TWriteFault fault;
  if (!FWriter->writeHere({bytes, FHooks.project ? FHooks.project() : TRecoveryProject{}, FGeneration},
                          fault)) {
    failed(TRecoveryFolder::reasonOf(fault));
    return false;
  }
  FLastError.clear();
  return true;
}

void TRecoveryKeeper::intervalChanged() {
  FTimer->stop();
  follow();
}

void TRecoveryKeeper::end() {
  // After leave() the copy stays for the next start.
  if (FEnded) return;
  FTimer->stop();
  FEnded = true;
  settleWrites();
  FFolder.end();
  FWriter->forget();
}

void TRecoveryKeeper::leave() {
  if (FEnded) return;
  // Copied now, however recent the change (a project without changes takes its copy away).
  writeNow();
  FTimer->stop();
  FEnded = true;
  settleWrites();
  FFolder.leave();
}

TRecoveryKeeper::THooks uRecovery::DataModuleHooks(TdmTharmel& data) {
  TRecoveryKeeper::THooks hooks;
  hooks.state = [&data] {
    const TOrmaProject* p = data.project();
    return TRecoveryKeeper::TProject{p != nullptr, p && p->Modified()};
  };
  hooks.bytes = [&data] { return data.ProjectSaveBytes(); };
  hooks.project = [&data] {
    const TOrmaProject* p = data.project();
    if (!p) return TRecoveryProject{};
    return TRecoveryProject{p->ProjectAddr.company.trimmed(), data.CurrentFileName(), p->LastWriteDate(),
                            p->LoadIncomplete()};
  };
  return hooks;
}
