#include "uRecoveryCopies.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>
#include <system_error>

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

bool writeAtomically(const QString& fileName, const QByteArray& bytes, QString& error) {
  QSaveFile out(fileName);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    error = notWrittenReason(fileName, bytes.size(), out.errorString());
    out.cancelWriting();
    return false;
  }
  return true;
}

// Writes the record through a temporary file that then takes its place.
bool writeRecord(const QString& fileName, const TRecoveryProject& project, const QString& token,
                 QString& error) {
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
      error = notWrittenReason(temporary, 0, QString());
      QFile::remove(temporary);
      return false;
    }
  }
  std::error_code failed;
  std::filesystem::rename(QFile::encodeName(temporary).toStdString(),
                          QFile::encodeName(fileName).toStdString(), failed);
  if (failed) {
    error = notWrittenReason(fileName, 0, QString::fromLocal8Bit(failed.message()));
    QFile::remove(temporary);
    return false;
  }
  return true;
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
  // The copy first: a record always describes a copy that is whole.
  return recovery_copies::writeAtomically(fileOf(FToken, uRecovery::kCopySuffix), bytes, error) &&
         recovery_copies::writeRecord(fileOf(FToken, uRecovery::kRecordSuffix), project, FToken, error);
}

void TRecoveryFolder::removeCopy() {
  if (FFolder.isEmpty()) return;
  // The record first: a copy without record is never taken for a whole one.
  QFile::remove(fileOf(FToken, uRecovery::kRecordSuffix));
  QFile::remove(fileOf(FToken, uRecovery::kCopySuffix));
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
  if (copy.token == FToken) return true;
  const QString lockFile = fileOf(copy.token, uRecovery::kLockSuffix);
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
  QStringList tokens;
  for (const QString& name :
       dir.entryList({QLatin1Char('*') + uRecovery::kCopySuffix, QLatin1Char('*') + uRecovery::kRecordSuffix},
                     QDir::Files)) {
    const QString token = QFileInfo(name).completeBaseName();
    if (!tokens.contains(token)) tokens << token;
  }
  for (const QString& token : tokens) {
    TRecoveryCopy copy;
    copy.token = token;
    copy.copyFile = fileOf(token, uRecovery::kCopySuffix);
    copy.recordFile = fileOf(token, uRecovery::kRecordSuffix);
    if (writerRunning(copy)) continue;
    if (QFileInfo::exists(copy.recordFile)) {
      QSettings record(copy.recordFile, QSettings::IniFormat);
      if (record.status() == QSettings::NoError) {
        copy.projectName = record.value(recovery_copies::kKeyName).toString();
        copy.originalFile = record.value(recovery_copies::kKeyFile).toString();
        copy.copiedAt =
            QDateTime::fromString(record.value(recovery_copies::kKeyTime).toString(), Qt::ISODateWithMs);
        copy.fileDate = record.contains(recovery_copies::kKeyFileDate)
                            ? QDateTime::fromString(record.value(recovery_copies::kKeyFileDate).toString(),
                                                    Qt::ISODateWithMs)
                            : copy.copiedAt;
        copy.fileReadCut = record.value(recovery_copies::kKeyFileReadCut, false).toBool();
        copy.pid = record.value(recovery_copies::kKeyPid).toLongLong();
      }
    }
    copies << copy;
  }
  std::stable_sort(copies.begin(), copies.end(), [](const TRecoveryCopy& a, const TRecoveryCopy& b) {
    const QDateTime ta = a.copiedAt.isValid() ? a.copiedAt : QFileInfo(a.copyFile).lastModified();
    const QDateTime tb = b.copiedAt.isValid() ? b.copiedAt : QFileInfo(b.copyFile).lastModified();
    return ta < tb;
  });
  return copies;
}

bool TRecoveryFolder::readCopy(const TRecoveryCopy& copy, QByteArray& bytes, QString& error) {
  if (!QFileInfo::exists(copy.recordFile) || !copy.copiedAt.isValid()) {
    error = QDir::toNativeSeparators(copy.recordFile);
    return false;
  }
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
}  // namespace recovery_copies

TRecoveryKeeper::TRecoveryKeeper(QString folder, THooks hooks, QObject* parent)
    : QObject(parent), FFolder(std::move(folder)), FHooks(std::move(hooks)), FTimer(new QTimer(this)) {
  FTimer->setSingleShot(true);
  connect(FTimer, &QTimer::timeout, this, &TRecoveryKeeper::due);
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

TRecoveryKeeper::~TRecoveryKeeper() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool TRecoveryKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) FTypedAt = now();
  return QObject::eventFilter(watched, event);
}

qint64 TRecoveryKeeper::now() const {
  return FClock ? FClock() : recovery_copies::recoveryClock().elapsed();
}

void TRecoveryKeeper::setClock(std::function<qint64()> clock) {
  FClock = std::move(clock);
}

bool TRecoveryKeeper::pending() const {
  return FTimer->isActive();
}

void TRecoveryKeeper::touched() {
  if (FEnded) return;
  const TProject p = FHooks.state ? FHooks.state() : TProject{};
  if (!p.open || !p.modified) {
    FTimer->stop();
    FChangedAt = -1;
    if (!FWritten.isNull() || FFolder.hasCopy()) FFolder.removeCopy();
    FWritten = QByteArray();
    return;
  }
  if (FChangedAt < 0) FChangedAt = now();
  if (!FTimer->isActive()) planNext();
}

qint64 TRecoveryKeeper::copyDelay() const {
  const qint64 at = now();
  return uRecovery::CopyDelayMs(at - FChangedAt, FTypedAt < 0 ? -1 : at - FTypedAt,
                                uRecovery::RecoveryInterval());
}

void TRecoveryKeeper::planNext() {
  const qint64 wait = copyDelay();
  if (wait < 0) {
    // Copies are switched off: none is left either.
    FChangedAt = -1;
    FFolder.removeCopy();
    FWritten = QByteArray();
    return;
  }
  FTimer->start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
}

void TRecoveryKeeper::due() {
  if (FEnded || FChangedAt < 0) return;
  const qint64 wait = copyDelay();
  if (wait > 0) {
    FTimer->start(int(wait));
    return;
  }
  if (wait == 0) writeNow();
  FChangedAt = -1;
}

bool TRecoveryKeeper::writeNow() {
  if (FEnded) return true;
  const TProject p = FHooks.state ? FHooks.state() : TProject{};
  if (!p.open || !p.modified) {
    touched();
    return true;
  }
  if (uRecovery::RecoveryInterval() <= 0) return true;
  const QByteArray bytes = FHooks.bytes ? FHooks.bytes() : QByteArray();
  if (!FWritten.isNull() && recovery_copies::bodyOf(bytes) == recovery_copies::bodyOf(FWritten) &&
      FFolder.hasCopy())
    return true;
  QString error;
  if (!FFolder.writeCopy(bytes, FHooks.project ? FHooks.project() : TRecoveryProject{}, error)) {
    FLastError = error;
    if (FHooks.failed) FHooks.failed(error);
    return false;
  }
  FLastError.clear();
  FWritten = bytes;
  return true;
}

void TRecoveryKeeper::intervalChanged() {
  FTimer->stop();
  touched();
}

void TRecoveryKeeper::end() {
  // After leave() the copy stays for the next start.
  if (FEnded) return;
  FTimer->stop();
  FEnded = true;
  FFolder.end();
  FWritten = QByteArray();
}

void TRecoveryKeeper::leave() {
  if (FEnded) return;
  // Copied now, however recent the change (a project without changes takes its copy away).
  writeNow();
  FTimer->stop();
  FEnded = true;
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
