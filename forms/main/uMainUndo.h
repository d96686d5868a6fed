#pragma once

// Undo and Redo of the open project in the main window (menu Edit, tool bar, Ctrl+Z, Ctrl+Y and
// Ctrl+Shift+Z).
//
// Every change to the project tells the window (an element marked modified: UpdateInspectorNode). The first
// such notice of a user action opens a step; once control is back in the event loop (and no modal dialog is
// open) the step is closed and recorded in the history (uProjectUndo.h) when the project's state differs.
// A value put into a field (typed, picked, checked) is recorded as the parts of the state it can reach: the
// elements of the project's list told; when the project itself, a group, the energy element or a technical
// installation was told, the small parts too (the project's fields, the energy element, the groups' own
// lines, the technical installations, the element order); the project's fields when the LCA module's texts
// were taken into them anew. A change made without telling its element would be missed by its step: the
// check for the tests below finds such a change, and before a step of elements alone unmarks the project
// (back at the state on disk) the small parts are read too, so that such a change keeps it marked (a step
// of its own). A command (menu entry, tool-bar or page button), or any change after which the state has other
// parts (an element added, deleted or moved), is recorded from the whole state: a command may rewrite parts
// it does not tell. A step is named from what the action went through: the command or else the label of the
// field that had the focus, with the element that was changed or selected. Keystrokes typed into one field
// are one step until the focus leaves it or the project is saved. Ctrl+Z in a field of the window is Undo of
// the history (what the field holds stored first), as are Ctrl+Y and Ctrl+Shift+Z Redo: a field's own undo
// would reach past a save; a cell's editor keeps its own.
//
// The state on disk is the one the project stands at when it is seen unmodified: a project opened from its
// file, or saved. A project marked modified as it opens without a change told (a restored recovery copy,
// an imported model) has no state on disk until it is saved.
//
// A check for the tests (setStepCheck): after every step, Undo and Redo the whole state is written afresh
// and compared with the state the history holds; a difference is told, naming the part.
//
// Undo and Redo read back only the parts the step holds, into the project as it stands (TdmTharmel::
// RestoreProjectParts): an element is read again in place, and its tree node and the page shown are
// refreshed as after a value typed; the project's fields, the energy, a group's own lines or a technical
// installation read back, or an element added or removed (taken out, or read and put at its place), fill
// the pages and build the tree anew. Any other step whose parts' row differs (an element moved, into a
// group or among others) or a part that has no place in the project reads the whole state back as a new
// project under the same file (TdmTharmel::RestoreProjectState): the figures, tree and pages are made anew
// as at an opening. Either way the tree then shows the node it showed before (an element by its
// Number; the project's node when no element has it any more), and the page finds what it
// shows by identifier. The project is unmodified exactly when its state is the state last saved. Opening,
// making new or closing a project starts the history afresh.
//
// The libraries are no part of a project state. After a library command (materials, constructions,
// glazings, stations, the database update) the steps recorded before it carry a note in the Edit menu:
// their Undo leaves the libraries as they are.
//
// The automatic-sorting switch is no part of a project state either, but the order it gives the elements
// is: a click on it is a step named after the sorting turned on or off, whose Undo and Redo set the switch
// as it stood on that side of the step.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

#include "uOrmaElemRef.h"
#include "uProjectUndo.h"

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class TfmMain;
class TOrmaElem;

class TMainUndo : public QObject {
  Q_OBJECT

 public:
  // The entries of the menu Edit.
  static inline const char* const kUndoAction = "ac__EditUndo";
  static inline const char* const kRedoAction = "ac__EditRedo";
  static inline const char* const kLibraryNote = "ac__EditUndoLibraryNote";
  // The commands that change the libraries.
  static const QStringList& LibraryCommands();

  // Installs itself into the frame (which owns it): the command handlers, the Redo shortcuts, the watch
  // on the user's clicks and keys.
  explicit TMainUndo(TfmMain& frame);
  ~TMainUndo() override;

  // The window shows the data module's project: when it is another one than before (or none), the history
  // starts afresh.
  void projectShown();
  // The element was marked modified (null: the project).
  void noteChange(TOrmaElem* elem);
  // A command of the window is about to run: it is a user action of its own, named after the command.
  void commandStarts(QAction* command);
  // The automatic-sorting switch put the elements in another order (the project is not marked modified):
  // a step of its own, named after the sorting turned on or off. Its Undo sets the switch back as it was
  // with the elements in their order before; its Redo turns it again with the elements sorted.
  void elementsSorted();
  // The window was told something (project opened, actions refreshed): look again once idle.
  void schedule();
  // The captions in the language now active.
  void retranslate();

  bool canUndo() const { return FHistory.canUndo(); }
  bool canRedo() const { return FHistory.canRedo(); }
  void undo();
  void redo();
  // How the last Undo or Redo read its step back.
  enum class TRestore { None, InPlace, WholeState };
  TRestore lastRestore() const { return FLastRestore; }
  // Closes the open step now (the tests and the commands that need the history up to date).
  void settle();
  const TProjectUndoHistory& history() const { return FHistory; }
  // Told, with the part named, whenever the state the history holds differs from the project's state
  // written afresh after a step, an Undo or a Redo (none: not checked).
  static void setStepCheck(std::function<void(const QString&)> told);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The node the tree shows, by identifier.
  struct TShownNode {
    int kind = -1;       // TProjectNodeKind; -1 none
    int element = -1;    // Number of an element of the project's list
    int technical = -1;  // kind of technical part
    bool energy = false;
    bool project = false;
  };
  TShownNode shownNode() const;
  // Ctrl+Z (Undo) or Ctrl+Y / Ctrl+Shift+Z (Redo) pressed in a field of the window that holds a project
  // value (a text field, not a cell's editor): the window takes it.
  enum class TEditKey { None, Undo, Redo };
  TEditKey editKeyInField(QObject* watched, const QKeyEvent& key) const;
  void editKeyPressed(QObject* field, TEditKey key);
  void showNode(const TShownNode& node);
  void restore(const TProjectUndoHistory::TChange& change);
  void forgetOpenedModified();
  // Records the step open; true when the state changed.
  bool recordStep(TOrmaProject& p, const QString& mergeKey);
  void checkState();
  // The caption of a command about to run, with the element the tree has selected.
  void noteCommand(const QString& caption, QObject* source);
  QString selectedCaption() const;
  // The label that names a field: its buddy, its row's label in a form or grid, a check box's own text.
  static QLabel* labelOf(QWidget* field);
  TUndoStepName stepName();
  // Forgets what the step open was going through.
  void clearStep();
  void refresh();

  TfmMain& FFrame;
  TProjectUndoHistory FHistory;
  QTimer FSettle;
  quint64 FProjectInstance = 0;
  bool FRestoring = false;
  TRestore FLastRestore = TRestore::None;
  // The project was just shown: its state is taken again once the event loop has it.
  bool FFreshProject = false;
  // The step open: the first element told (a project's own change gives way to an element's), the focused
  // field and its label, the command run.
  bool FPending = false;
  TOrmaElemRef<TOrmaElem> FElement;
  // The elements told during the step (their instances: the project's list, its groups, its energy, its
  // technical installations), and whether the project itself was told.
  std::vector<quint64> FChanged;
  bool FProjectTold = false;
  QString FElementCaption;
  QPointer<QWidget> FField;
  QPointer<QWidget> FLeaving;    // the control losing the focus, while it does
  QPointer<QObject> FKeyTarget;  // the control the user typed into since it has had the focus
  bool FTyped = false;           // the step's change came from keystrokes in its field
  bool FCloseMerge = false;
  QPointer<QLabel> FFieldLabel;
  QString FFieldText;
  QPointer<QObject> FCommand;
  QString FCommandText;
  QString FCommandElement;
  // The switch the step turned (the automatic sorting; no name: none).
  TStepSwitch FTurned;
  // The undoable steps there were at the last library command (-1: none since the history started).
  int FLibraryChangeAt = -1;
};
