#pragma once

// The undo history of the open project (TProjectUndoHistory) and the project's state it keeps.
//
// A state text is the project block of the project file as SaveProject writes it ("BEGIN ORMAGROUPS" …
// "END"), without the header, whose date changes with the clock, and without the block "MATERIALS": the
// records of the libraries are no part of the project's state, so reading a state back changes no library.
// In the block the elements are written without their numbers, and a block "ELEMENTORDER" after it keeps
// their own numbers (IdxList) and their Numbers (uOrmaElem.h) in the order of the project's list (the order
// the tree shows) and the place in that list of each element the block writes, so that the state reads
// back in that order with those numbers. Two states of one project are equal when their texts are.
//
// The state is kept as its parts, each the text one thing of the project writes into the state text: the
// project's own fields (with the block's first line), the energy element, each element by its Number (never
// by its place: a part stays the text of its element whatever moves, sorts or is added before it), each
// group's first lines and its last line (the group's elements between them), each technical
// installation, and the element order (with the block's last line). The state text is the parts' texts one
// after the other.
//
// The history is a row of steps, each leading from one state to the next under its name; the position is
// the state the project stands at. A step holds only the parts that differ between its two states, part
// by part in the order of the state: a change of one element holds the before and after text of that
// element alone; a step that changes the parts' row (an element added, deleted or moved) holds the two
// rows and the parts where they differ, the parts in between being the same texts at other places (an
// element's text holds no place: elements added or removed before it leave it as it is). Undo goes one state
// back, Redo one forward, each telling the parts it changed (read back into the project in place when the row
// stayed the same); a step recorded after an Undo drops the steps beyond the position. Large steps are kept
// compressed; the oldest steps go first beyond the count or the bytes allowed. The state last saved is known
// by a digest of its parts' digests, so that any way back to it (undone, or typed back) reads as unmodified.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TOrmaElem;
class TOrmaProject;

// What a part of a project's state is.
enum class TStatePartKind : int { Fields, Energy, Element, Group, GroupEnd, Technical, Order };
struct TStatePartId {
  TStatePartKind kind = TStatePartKind::Fields;
  int index = 0;  // the element's Number, the group's place, the technical installation's kind
  bool operator==(const TStatePartId&) const = default;
};
struct TStatePart {
  TStatePartId id;
  QString text;
};
using TProjectState = std::vector<TStatePart>;

// The parts of the project's state, in the order of its text.
std::vector<TStatePartId> ProjectStateLayout(const TOrmaProject& project);
// The text of one part of the project's state. Changes nothing in the project.
QString ProjectStatePartText(TOrmaProject& project, TStatePartId id);
// The whole state, part by part.
TProjectState ProjectState(TOrmaProject& project);
// The state text of a state: its parts' texts one after the other.
QString StateText(const TProjectState& state);
// The project's state text. Changes nothing in the project.
QString ProjectStateText(TOrmaProject& project);
// The parts that a change of the elements of these Numbers and the groups at these places can reach: those
// elements, the first lines of those groups, and the small parts (the project's fields, the energy element,
// the technical installations, the element order).
std::vector<TStatePartId> ProjectStatePartsReached(const std::vector<int>& numbers,
                                                   const std::vector<int>& groups = {});
// A part named for a message ("element 12").
QString StatePartName(TStatePartId id);

// What reading parts back into a project in place changed (ReadStatePartsInPlace).
struct TStatePartsRead {
  // The elements of the project's list that were read anew (the same elements, read again).
  std::vector<TOrmaElem*> elements;
  // Parts other than elements were read: the project's fields, the energy, a group's own lines, a
  // technical installation or the element order.
  bool fields = false;
  bool others = false;
  // The technical installations replaced by those read: freed only once nothing shows them any more.
  std::vector<std::unique_ptr<TOrmaElem>> retired;
};
// Reads the parts (each the text of a part of the project's state at its present row of parts) back into
// the project, each into the thing it is the text of: an element read again (it keeps its own number and
// its group), the project's own fields, the energy, a group's own lines, a technical installation read anew
// in place of the project's, the element order. Nothing is marked modified. False, with nothing read, when
// a part has no place in the project as it stands (an element that is not there or is of another kind, a
// group that is not there): the whole state is then read instead.
bool ReadStatePartsInPlace(TOrmaProject& project, const TProjectState& parts, TStatePartsRead& read);
// Reads a step that added or removed one element back into the project in place: gone are the parts that
// left the row of parts, row the row after the step, parts the texts the step put into it (the element
// added among them). The element removed is taken out of the list (kept in read.retired), the element added
// is read from its text, put at its place and in the group the row gives it; then the other parts are read
// as ReadStatePartsInPlace reads them. False when the step is no such step or the project's row would not
// be row: the project may then have taken part of the step, and the whole state is to be read instead.
bool ReadStateRowInPlace(TOrmaProject& project, const std::vector<TStatePartId>& gone,
                         const std::vector<TStatePartId>& row, const TProjectState& parts,
                         TStatePartsRead& read);

// What a step changed, in the active language (called whenever its name is shown, so that it follows a
// language switch).
using TUndoStepName = std::function<QString()>;

// A switch outside the project's state that a step turned (the automatic sorting of the elements' list): its
// name (empty: none) and where the step left it; before the step it stood the other way.
struct TStepSwitch {
  QString name;
  bool on = false;
};

class TProjectUndoHistory {
 public:
  // At least this many steps are kept ...
  static constexpr int kDefaultMaxSteps = 200;
  // ... while their bytes stay within this many; beyond it the oldest steps go, the last step always stays.
  static constexpr qsizetype kDefaultMaxBytes = 64 * 1024 * 1024;

  explicit TProjectUndoHistory(int maxSteps = kDefaultMaxSteps, qsizetype maxBytes = kDefaultMaxBytes);

  // Starts afresh at the state (a project opened, made new or closed): no step. saved: the state is the
  // one on disk.
  void reset(TProjectState state, bool saved);
  // A state of one part (a text).
  void reset(const QString& text, bool saved);
  // The state the project stands at, part by part, and as its text.
  const TProjectState& state() const { return FState; }
  QString current() const { return StateText(FState); }
  // Whether state() has these parts in this order.
  bool holdsLayout(const std::vector<TStatePartId>& layout) const;
  // The place of a part in state() (-1 when it has none).
  int placeOf(TStatePartId id) const { return FPlaces.value(key(id), -1); }

  // A user action led from the current state to state: a step named name, after which state is current;
  // the steps that could be redone are dropped. A state equal to the current one records nothing (false).
  // mergeKey: a step whose key (not empty) equals the last step's while that step is open for merging (the
  // last thing recorded, not undone, and no closeMerge() or markSaved() since) takes the place of that
  // step's result instead: a burst of keystrokes in one field is one step; a burst that leads back to where
  // the step began leaves no step. turned: the switch the step turned, if any (such a step merges with none).
  bool record(const TUndoStepName& name, TProjectState state, const QString& mergeKey = QString(),
              const TStepSwitch& turned = {});
  // A state of one part (a text).
  bool record(const TUndoStepName& name, const QString& text, const QString& mergeKey = QString());
  // As record(), with the current state's parts replaced by these (each a part of the current state;
  // false, recording nothing, when one is not): the other parts stay. For a change after which the
  // project's parts are those the state holds (holdsLayout()).
  bool recordParts(const TUndoStepName& name, const TProjectState& parts,
                   const QString& mergeKey = QString());
  // The next step is a step of its own whatever its key.
  void closeMerge() { FMergeKey.clear(); }

  bool canUndo() const { return FPos > 0; }
  bool canRedo() const { return FPos < FSteps.size(); }
  // The name of the step Undo / Redo would take (empty when there is none).
  QString undoName() const;
  QString redoName() const;
  // What one step back or forward changed: the parts it put into the state, with their texts, and whether
  // the parts' row changed (the state then only reads back whole).
  struct TChange {
    bool moved = false;  // false when there was no such step
    // The parts' row changed, or parts went to other places in it (an element moved among others).
    bool layoutChanged = false;
    TProjectState parts;
    // When the row changed: the parts that left it (those it held where the rows differ), and the row.
    std::vector<TStatePartId> gone, row;
    // The switch the step turned (no name: none) and where it stands in the state moved to.
    TStepSwitch turned;
  };
  // One step back / forward: the parts to read back into the project, whose state is then current().
  TChange undoChange();
  TChange redoChange();
  // The same, giving the text of the state to read back into the project. Empty (and nothing moves) when
  // there is no such step.
  QString undo();
  QString redo();

  // The current state is the one on disk (the project was saved); the next step is one of its own.
  void markSaved();
  // The current state equals the state last saved (false when none was).
  bool atSaved() const;

  // Steps that can be undone / redone, and the bytes the steps take.
  int undoCount() const { return int(FPos); }
  int redoCount() const { return int(FSteps.size() - FPos); }
  qsizetype bytes() const { return FBytes; }

  // The first part where the state differs from the current one, named; empty when they are equal.
  QString firstDifference(const TProjectState& state) const;

 private:
  // The texts one side of a step holds, each at its place in that side's state.
  using TPlacedTexts = std::vector<std::pair<int, QString>>;
  // Where the parts' rows of a step's two sides differ: so many parts from a place of the row before stand
  // where so many parts from a place of the row after stand; the parts between such places are the same.
  struct THunk {
    int beforeAt = 0, beforeCount = 0, afterAt = 0, afterCount = 0;
  };
  struct TStep {
    TUndoStepName name;
    // The parts' rows before and after, packed, when they differ (empty: the same row), and where.
    QByteArray layoutBefore, layoutAfter;
    std::vector<THunk> hunks;
    QByteArray before, after;  // packed TPlacedTexts
    TStepSwitch turned;
    qsizetype bytes() const;
  };
  static quint64 key(TStatePartId id) { return (quint64(id.kind) << 32) | quint32(id.index); }
  static QByteArray digest(const QString& text);
  static QByteArray pack(const TPlacedTexts& texts);
  static TPlacedTexts unpack(const QByteArray& packed);
  static QByteArray packLayout(const TProjectState& state);
  // Where the rows of two states differ, found by the parts' texts.
  static std::vector<THunk> hunksBetween(const TProjectState& before, const TProjectState& after);
  static std::vector<TStatePartId> unpackLayout(const QByteArray& packed);
  // Puts one side of a step into the current state (back: the side before); what it changed.
  TChange apply(const TStep& step, bool back);
  void setPart(size_t place, TStatePartId id, QString text);
  void placesAnew();
  void digestAnew();
  // Appends the step, or merges it into the last one.
  bool push(TStep step, const QString& mergeKey);
  void dropOldest();

  int FMaxSteps;
  qsizetype FMaxBytes;
  std::deque<TStep> FSteps;
  size_t FPos = 0;
  TProjectState FState;
  std::vector<QByteArray> FDigests;  // of each part's text
  QHash<quint64, int> FPlaces;
  QByteArray FCurrentDigest;
  QByteArray FSavedDigest;
  QString FMergeKey;
  qsizetype FBytes = 0;
};
