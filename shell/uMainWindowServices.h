#pragma once

// What the central data module asks of the main window while it creates, opens, saves and closes projects:
// refreshing the pages and the project tree, the state of the actions, the window's option that asks before
// an unsaved project is closed, its save command and the folder its file dialogs start in. The main window
// implements it and installs it with TdmTharmel::setMainWindow; without one (tools, tests) the defaults
// below answer. The questions themselves go through TdmTharmel::MessageDlgEx and its dialog handler, so no
// message box is shown by the logic.

#include <QString>

class TOrmaElem;

class TMainWindowServices {
 public:
  virtual ~TMainWindowServices() = default;

  // Fill the pages from the current project (or show the empty state when there is none).
  virtual void UpdateFormData() {}
  // Rebuild the project tree from the current project, keeping the focused element.
  virtual void updateInspector() {}
  // Evaluate the actions' states again.
  virtual void EnableActions() {}
  // Repaint the tree node of one element, emptying its children when asked.
  virtual void UpdateInspectorNode(TOrmaElem* elem, bool emptyChildren) {
    (void)elem;
    (void)emptyChildren;
  }
  // The option "warn if the project is not saved" is checked.
  virtual bool WarnIfProjectNotSaved() const { return true; }
  // Run the save command of the window: the current project is saved under its name (the window asks for
  // one when it has none) and errors are shown. The caller looks at the project's modified state afterwards.
  virtual void FileSave() {}
  // The folder the open and save dialogs start in: the one used last (the program's other file dialogs, as
  // those of the report preview, start there too and set it when a file is chosen). Empty without a window.
  virtual void SetDefaultProjectFolder(const QString& folder) { (void)folder; }
  virtual QString defaultProjectFolder() const { return QString(); }
};
