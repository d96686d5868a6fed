#pragma once

// Recovery copies of the open project. While the project has unsaved changes, the program keeps what a save
// would write (the same bytes) in the user data folder's "recovery/" subfolder, never beside the project
// file. Each running program is an instance with a token of its own; its copy is "<token>.orma", with the
// record "<token>.ini" beside it (project name, original file or none, the file's date as the project knew
// it and whether the file was read cut off, time of the copy, process id, token), and the instance holds
// the lock "<token>.lock" while it runs. A copy whose lock is held belongs to a running program; a copy
// whose lock is free was left by a program that ended without removing it (a crash, a kill, a power cut, a
// program told to end) and is offered at the next start. A copy that cannot be read whole is moved into
// "recovery/damaged/", never deleted.
//
// Writes are atomic (a temporary file renamed over the old one): a copy is whole or absent, never cut. The
// record is written before the copy and removed after it, so that a program ended between the two leaves
// either a record alone (no copy to offer: removed at the next start with the other leftovers of programs
// gone) or a whole copy with a record of its project; a copy's time is that of its file. A copy without
// record (left by an earlier version) is still offered, as a project never saved.
//
// The keeper makes the copy's bytes on the window's thread (the project belongs to it) at an idle moment,
// never in the turn of a user's input, and writes them on a thread of its own, one write at a time.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;
class QTimer;
class TdmTharmel;

namespace uRecovery {

inline const QString kFolderName = QStringLiteral("recovery");
inline const QString kDamagedFolderName = QStringLiteral("damaged");
inline const QString kCopySuffix = QStringLiteral(".orma");
inline const QString kRecordSuffix = QStringLiteral(".ini");
inline const QString kLockSuffix = QStringLiteral(".lock");

// The interval between a change and its copy, in seconds (option "Interval" of section "Recovery" in the
// user's option file): 0 writes no copy.
inline const QString kOptionSection = QStringLiteral("Recovery");
inline const QString kOptionInterval = QStringLiteral("Interval");
constexpr int kDefaultIntervalSeconds = 60;
constexpr int kMaxIntervalSeconds = 3600;
// A copy waits while the user types: until no key was pressed for this long.
constexpr qint64 kTypingPauseMs = 2000;
// A copy due waits for an idle moment: no input and no change of the project for this long, and the events
// before it handled (the change painted).
constexpr qint64 kIdleMs = 250;

// The user data folder's "recovery/" (created when force); empty without a user data folder.
QString RecoveryFolder(bool force);
// The interval option, within 0 .. kMaxIntervalSeconds.
int RecoveryInterval();
bool SetRecoveryInterval(int seconds);

// How long to wait before the copy of a change: the change was made changedAgoMs ago, the last key pressed
// typedAgoMs ago (negative: none). 0: write it now; -1: never (interval 0).
qint64 CopyDelayMs(qint64 changedAgoMs, qint64 typedAgoMs, int intervalSeconds);

}  // namespace uRecovery

// The project a copy is made of, as its record keeps it.
struct TRecoveryProject {
  QString name;              // the project's name (may be empty)
  QString file;              // the project's file; empty when it was never saved
  QDateTime fileDate{};      // the file's date when the project read or last wrote it; invalid: none
  bool fileReadCut = false;  // the file was cut off when the project read it
};

// A copy in the recovery folder, as its record describes it.
struct TRecoveryCopy {
  QString token;         // the instance that wrote it
  QString copyFile;      // the project text
  QString recordFile;    // the record beside it
  QString projectName;   // the project's name when copied (may be empty)
  QString originalFile;  // the project's file; empty when it was never saved
  // The file's date as the program that wrote the copy knew it. A record without it (written by an earlier
  // version) gives the time of the copy: the file was not written later than that.
  QDateTime fileDate;
  bool fileReadCut = false;  // the file was read cut off
  QDateTime copiedAt;
  qint64 pid = 0;
};

// The copies of one project left for the offer: its newest copy, which the offer shows and restores first,
// and the older copies of the same file behind it.
struct TRecoveryProjectCopies {
  TRecoveryCopy newest;
  QList<TRecoveryCopy> older;  // newest first
};

namespace uRecovery {

// Whether two copies hold states of one project: both made of the same file. A copy of a project never
// saved (or one without record) has nothing that ties it to another: it is its own project.
bool SameProject(const TRecoveryCopy& a, const TRecoveryCopy& b);
// The copies gathered by project (SameProject), every copy kept: each project's newest copy with its older
// ones behind it, newest first; the projects newest first by their newest copy (equal times keep the order
// given).
QList<TRecoveryProjectCopies> CopiesByProject(const QList<TRecoveryCopy>& copies);

// The copy's project as messages and the offer name it: its name, else its file's name, else "(sans nom)".
QString ProjectNameOf(const TRecoveryCopy& copy);
// The file on disk was written after the program that wrote the copy read or wrote it: the copy does not
// hold what the file now holds. False when the copy has no file or the file is absent.
bool FileNewerThanCopy(const TRecoveryCopy& copy);

}  // namespace uRecovery

// One running program's place in the recovery folder: its copy, and the lock that tells others it runs.
class TRecoveryFolder {
  friend class TRecoveryKeeper;

 public:
  // A file that could not be written: its name, the bytes it needed and the system's text (empty: none).
  struct TWriteFault {
    QString file;
    qint64 bytes = 0;
    QString systemError;
  };

  // folder: the recovery folder (made when the first copy is written).
  explicit TRecoveryFolder(QString folder);
  ~TRecoveryFolder();
  TRecoveryFolder(const TRecoveryFolder&) = delete;
  TRecoveryFolder& operator=(const TRecoveryFolder&) = delete;

  const QString& folder() const { return FFolder; }
  const QString& token() const { return FToken; }
  // Writes this instance's record and then its copy, each through a temporary file. False with the reason in
  // error, in the program's words (a read-only folder, a full disk, a folder that cannot be made; the
  // system's text otherwise), when either could not be written (a copy written before stays as it was).
  bool writeCopy(const QByteArray& bytes, const TRecoveryProject& project, QString& error);
  // Removes this instance's copy and record (the lock stays while the program runs).
  void removeCopy();
  bool hasCopy() const;
  // Removes the copy and gives up the lock: the program ends normally.
  void end();
  // Gives up the lock and leaves the copy for the next start: the program ends with unsaved changes.
  void leave();

  // The copies of the folder whose writer no longer runs (this instance's own left out), oldest first, each
  // at the time of its file. A copy without a record (or with a record that does not read) is listed with
  // only its files and time.
  QList<TRecoveryCopy> leftCopies() const;
  // Removes what writers no longer running left besides their copies: records without a copy, temporary
  // records and copies, locks. Only files named by this program's patterns go: "<instance>.lock",
  // "<instance>.ini" without "<instance>.orma", "<instance>.ini.new" with its ".lock" and its temporary
  // "<instance>.ini.new.XXXXXX", and "<instance>.orma.XXXXXX"; anything else in the folder stays.
  void removeLeftovers() const;
  // Whether the program that wrote the copy still runs (its lock is held).
  bool writerRunning(const TRecoveryCopy& copy) const;
  // Called between the write of the record and that of the copy (tests end the program there). Set before
  // the first write.
  void setRecordWritten(std::function<void()> hook) { FRecordWritten = std::move(hook); }
  // The copy's bytes when they read whole as a project: false with the reason in error otherwise (missing,
  // unreadable, no project, cut off).
  static bool readCopy(const TRecoveryCopy& copy, QByteArray& bytes, QString& error);
  // Deletes a copy and its record.
  static bool discard(const TRecoveryCopy& copy);
  // Moves a copy and its record into "damaged/" (names made unique); false with the reason in error.
  bool setAside(const TRecoveryCopy& copy, QString& error) const;

 private:
  QString fileOf(const QString& token, const QString& suffix) const;
  bool tokenRunning(const QString& token) const;
  bool lock(QString& error);
  // Writes the record and then the copy, the lock taken. It reads only the folder, the token and the hook,
  // which never change while the writer runs: it may run on another thread than the window's.
  bool writeFiles(const QByteArray& bytes, const TRecoveryProject& project, TWriteFault& fault) const;
  // Why the file of the fault was not written, in the program's words.
  static QString reasonOf(const TWriteFault& fault);

  QString FFolder;
  QString FToken;
  std::unique_ptr<QLockFile> FLock;
  std::function<void()> FRecordWritten;
};

// When to write the copy: told of every change of state of the project (touched), it copies the project once
// the interval has passed since the first change not yet copied, the user is not typing and the program is
// idle; it removes the copy when the project is saved or closed (no project, or one without changes). Key
// presses anywhere in the program count as typing; any input (keys, mouse, wheel, touch) and any change as
// activity. The bytes are made on the window's thread, written on the keeper's own: a newer copy takes the
// place of one still waiting to be written, and whatever removes or replaces the copy (saved, closed,
// writeNow, end, leave) first waits for the write under way, so that the copy on disk is never older than
// its record and none is left after a normal end.
class TRecoveryKeeper : public QObject {
  Q_OBJECT

 public:
  struct TProject {
    bool open = false;
    bool modified = false;
  };
  // state: whether a project is open and modified; bytes: what a save would write; project: the project's
  // name and file as the record keeps them; failed: a copy could not be written (the reason given, on the
  // window's thread); writing: called on the writing thread as a write begins (tests hold a write there).
  struct THooks {
    std::function<TProject()> state;
    std::function<QByteArray()> bytes;
    std::function<TRecoveryProject()> project;
    std::function<void(const QString&)> failed;
    std::function<void()> writing;
  };
  TRecoveryKeeper(QString folder, THooks hooks, QObject* parent = nullptr);
  ~TRecoveryKeeper() override;

  TRecoveryFolder& recoveryFolder() { return FFolder; }
  // The project changed, was saved, closed or opened: the copy is planned or removed.
  void touched();
  // Writes the copy now, on this thread, when the project is modified (and the interval is not 0); removes
  // it otherwise. A write under way ends first and one waiting is dropped. False when a copy was due and
  // could not be written (the reason in lastError()).
  bool writeNow();
  // The interval option changed: the plan follows it (0 removes the copy).
  void intervalChanged();
  // The program ends normally: no copy is left and the lock is given up (nothing after leave()).
  void end();
  // The program ends without the user (it was told to terminate): the project's unsaved changes are copied
  // now, whether the user types or not, and the copy is left for the next start; the lock is given up.
  void leave();
  // A copy is planned, waits for an idle moment or is being written (its outcome not yet told).
  bool pending() const;
  // The clock the keeper plans by, in milliseconds (the program's steady clock until set): a benchmark moves
  // it on to make a copy due without waiting for the interval.
  void setClock(std::function<qint64()> clock);
  const QString& lastError() const { return FLastError; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  class TWriter;
  struct TOutcome;

  qint64 now() const;
  // CopyDelayMs of the first change not yet copied and the last key pressed, by the keeper's clock.
  qint64 copyDelay() const;
  // The copy planned or removed as the project's state asks.
  void follow();
  // The timer started for ms (within what it takes).
  void planIn(qint64 ms);
  void planNext();
  void due();
  // The copy's bytes made and handed to the writer (at an idle moment).
  void copy();
  // Whether bytes hold the project of the newest copy written or handed to the writer, on disk or on its way.
  bool alreadyCopied(const QByteArray& bytes) const;
  // The writes handed over end: the one waiting is dropped, the one under way waited for, and the outcome
  // of both is no longer told.
  void settleWrites();
  void removeCopy();
  void told(const TOutcome& outcome);
  void failed(const QString& reason);

  TRecoveryFolder FFolder;
  THooks FHooks;
  QTimer* FTimer;
  std::unique_ptr<TWriter> FWriter;
  std::function<qint64()> FClock;
  qint64 FChangedAt = -1;   // by the keeper's clock, of the first change not yet copied; -1: none
  qint64 FTypedAt = -1;     // of the last key pressed
  qint64 FActiveAt = -1;    // of the last input or change
  bool FIdleAsked = false;  // the idle moment is asked for (its event posted)
  qint64 FIdleFrom = -1;    // FActiveAt when it was asked for
  quint64 FGeneration = 0;  // of the writes whose outcome is told
  quint64 FHandled = 0;     // outcomes of writes the keeper has handled (told or not)
  bool FEnded = false;
  QString FLastError;
};

namespace uRecovery {

// The keeper's hooks on the data module's current project (none for a failure): whether it is open and
// modified, what a save would write, and for the record its name (that of its address block), its file, the
// file's date as the project read or last wrote it and whether it was read cut off.
TRecoveryKeeper::THooks DataModuleHooks(TdmTharmel& data);

}  // namespace uRecovery
