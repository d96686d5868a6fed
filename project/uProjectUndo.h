#pragma once

// The undo history of the open project (TProjectUndoHistory) and the project's state text it keeps.
//
// A state text is the project block of the project file as SaveProject writes it ("BEGIN ORMAGROUPS" …
// "END"), without the header, whose date changes with the clock, and without the block "MATERIALS": the
// records of the libraries are no part of the project's state, so reading a state back changes no library.
// In the block the elements are numbered by their places in the project's list (the order the tree shows),
// and a block "ELEMENTORDER" after it keeps their own numbers, so that the state reads back in that order
// with those numbers. Two states of one project are equal when their texts are.
//
// The history is a row of states S0 … Sn, step i leading from S(i-1) to S(i) under its name; the position
// is the state the project stands at. Undo goes one state back, Redo one forward; a step recorded after an
// Undo drops the states beyond the position. The states are kept compressed (qCompress of their UTF-8
// bytes); the oldest go first beyond the count or the bytes allowed. The state last saved is known by a
// digest of its text, so that any way back to it (undone, or typed back) reads as unmodified.

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>

class TOrmaProject;

// The project's state text (see above). Changes nothing in the project.
QString ProjectStateText(TOrmaProject& project);

// What a step changed, in the active language (called whenever its name is shown, so that it follows a
// language switch).
using TUndoStepName = std::function<QString()>;

class TProjectUndoHistory {
 public:
  // At least this many steps are kept ...
  static constexpr int kDefaultMaxSteps = 200;
  // ... while their compressed states stay within this many bytes; beyond it the oldest steps go, the last
  // step always stays.
  static constexpr qsizetype kDefaultMaxBytes = 64 * 1024 * 1024;

  explicit TProjectUndoHistory(int maxSteps = kDefaultMaxSteps, qsizetype maxBytes = kDefaultMaxBytes);

  // Starts afresh at the state (a project opened, made new or closed): no step. saved: the state is the
  // one on disk.
  void reset(const QString& state, bool saved);
  // The state the project stands at.
  const QString& current() const { return FCurrent; }

  // A user action led from current() to state: a step named name, after which state is current; the steps
  // that could be redone are dropped. A state equal to current() records nothing (false). mergeKey: a
  // step whose key (not empty) equals the last step's while that step is open for merging (the last thing
  // recorded, not undone, and no closeMerge() since) takes the place of that step's result instead: a
  // burst of keystrokes in one field is one step.
  bool record(const TUndoStepName& name, const QString& state, const QString& mergeKey = QString());
  // The next step is a step of its own whatever its key.
  void closeMerge() { FMergeKey.clear(); }

  bool canUndo() const { return FPos > 0; }
  bool canRedo() const { return FPos + 1 < FStates.size(); }
  // The name of the step Undo / Redo would take (empty when there is none).
  QString undoName() const;
  QString redoName() const;
  // One step back / forward: the state to read back into the project, which is then current(). Empty (and
  // nothing moves) when there is no such step.
  QString undo();
  QString redo();

  // The current state is the one on disk (the project was saved).
  void markSaved();
  // The current state equals the state last saved (false when none was).
  bool atSaved() const;

  // Steps that can be undone / redone, and the bytes the kept states take.
  int undoCount() const { return int(FPos); }
  int redoCount() const { return int(FStates.size() - 1 - FPos); }
  qsizetype bytes() const { return FBytes; }

 private:
  struct TState {
    QByteArray packed;   // the compressed state
    TUndoStepName name;  // the step that led here (none for the first state)
  };
  static QByteArray digest(const QString& state);
  QString unpack(size_t index) const;
  void dropOldest();

  int FMaxSteps;
  qsizetype FMaxBytes;
  std::deque<TState> FStates;
  size_t FPos = 0;
  QString FCurrent;
  QByteArray FCurrentDigest;
  QByteArray FSavedDigest;
  QString FMergeKey;
  qsizetype FBytes = 0;
};
