#pragma once

// Undo and Redo of the open project in the main window (menu Edit, tool bar, Ctrl+Z, Ctrl+Y and
// Ctrl+Shift+Z).
//
// Every change to the project tells the window (an element marked modified: UpdateInspectorNode). The first
// such notice of a user action opens a step; once control is back in the event loop (and no modal dialog is
// open) the step is closed: the project's state text is compared with the state it stood at and, when it
// differs, recorded in the history (uProjectUndo.h). A step is named from what the action went through: the
// command (menu entry, tool-bar or page button) or else the label of the field that had the focus, with the
// element that was changed or selected. Keystrokes typed into one field are one step until the focus leaves
// it.
//
// Undo and Redo read the step's state back as a new project under the same file (TdmTharmel::
// RestoreProjectState): the figures, tree and pages are made anew as at an opening, and the tree shows the
// node it showed before (an element by its place in the project's list; the project's node when that place
// is empty). The project is unmodified exactly when its state is the state last saved. Opening, making new
// or closing a project starts the history afresh.
//
// The libraries are no part of a project state. After a library command (materials, constructions,
// glazings, stations, the database update) the steps recorded before it carry a note in the Edit menu:
// their Undo leaves the libraries as they are.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "uOrmaElemRef.h"
#include "uProjectUndo.h"

class QAction;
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
  // The window was told something (project opened, actions refreshed): look again once idle.
  void schedule();
  // The captions in the language now active.
  void retranslate();

  bool canUndo() const { return FHistory.canUndo(); }
  bool canRedo() const { return FHistory.canRedo(); }
  void undo();
  void redo();
  // Closes the open step now (the tests and the commands that need the history up to date).
  void settle();
  const TProjectUndoHistory& history() const { return FHistory; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The node the tree shows, by identifier.
  struct TShownNode {
    int kind = -1;       // TProjectNodeKind; -1 none
    int element = -1;    // place in the project's element list
    int technical = -1;  // kind of technical part
    bool energy = false;
    bool project = false;
  };
  TShownNode shownNode() const;
  void showNode(const TShownNode& node);
  void restore(const QString& state);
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
  // The step open: the first element told (a project's own change gives way to an element's), the focused
  // field and its label, the command run.
  bool FPending = false;
  TOrmaElemRef<TOrmaElem> FElement;
  QString FElementCaption;
  QPointer<QWidget> FField;
  QPointer<QWidget> FLeaving;    // the control losing the focus, while it does
  QPointer<QObject> FKeyTarget;  // the control the user typed into during the action
  bool FTyped = false;           // the step's change came from keystrokes in its field
  bool FCloseMerge = false;
  QPointer<QLabel> FFieldLabel;
  QString FFieldText;
  QPointer<QObject> FCommand;
  QString FCommandText;
  QString FCommandElement;
  // The undoable steps there were at the last library command (-1: none since the history started).
  int FLibraryChangeAt = -1;
};
