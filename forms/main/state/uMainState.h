#pragma once

// The main window's rules as functions over plain values, so that they are tested without a window:
// - the enabling and visibility of the actions (one table over the program, project, mode, norm and
//   modified state),
// - the choice of the project opened at start-up,
// - the two recent lists (projects and their folders),
// - the window caption and the first placement of the window,
// - the names of the settings the window stores.

#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "uLCATypes.h"

// ---- Enabling the actions ----

// What the action rules read.
struct TMainState {
  bool initialized = false;                   // the deferred start-up has run
  bool hasProject = false;                    // P: a current project exists
  bool isLCA = false;                         // the project computes its LCA (mode 1 or 2)
  bool isPHB = false;                         // the project computes building physics (mode 0 or 2)
  bool isBLD = false;                         // LCA of a whole building
  bool modified = false;                      // M: the project is modified
  bool devVersion = false;                    // the developer switch
  bool showAndSaveDico = false;               // the developer dictionary switch
  TLCANorm norm = cnMinergieEco;              // the project's LCA norm (read only with a project)
  TLCADataVersion dataVersion = datKBOB2011;  // the project's LCA data version
  bool canUndo = false;                       // the project's history holds a step to undo
  bool canRedo = false;                       // ... and one to redo
};

// The state an action gets: enabled and visible, each only when the rule sets it (an unset one keeps the
// action's current state).
struct TActionState {
  QString name;  // objectName of the action, menu or menu entry
  std::optional<bool> enabled;
  std::optional<bool> visible;
};

// Every rule of the table, evaluated, in table order. The three rules that read the norm (losses, transports,
// transport editor) are left out without a project: those entries keep their state.
QList<TActionState> EvaluateActionStates(const TMainState& s);
// The names of the actions the table governs.
QStringList ActionsWithRules();

// ---- Start-up ----

enum class TStartupOpen { CommandLineFile, RecentFile, NewProject };
struct TStartupChoice {
  TStartupOpen open = TStartupOpen::NewProject;
  QString fileName;  // the file to open (empty for a new project)
};
// The about box is shown as a splash only when the command line holds no argument at all.
bool ShowSplashAtStartup(const QStringList& arguments);
// The project opened at start-up. arguments: the command line without the program; the last argument whose
// extension is ".orma" (case ignored) and that names an existing file wins. Else, with openLastProject and
// a recent list that is not empty, its first entry when it exists; else a new project.
TStartupChoice ChooseStartupProject(const QStringList& arguments, const QStringList& recentProjects,
                                    bool openLastProject,
                                    const std::function<bool(const QString&)>& fileExists);

// ---- Recent lists ----

// At most ten texts, newest first. Adding a text already listed changes nothing (it keeps its place);
// otherwise it goes to the top and the eleventh drops out. Texts are compared as they stand.
class TRecentList {
 public:
  static constexpr int kCapacity = 10;
  const QStringList& items() const { return FItems; }
  bool isEmpty() const { return FItems.isEmpty(); }
  void add(const QString& text);
  void remove(const QString& text);
  // Removed and added again: at the top.
  void moveToTop(const QString& text);
  // Replaces the whole list (stored settings): empty texts and repeats are dropped, the first ten kept.
  void setItems(const QStringList& items);

 private:
  QStringList FItems;
};

// The folder of a project file as the recent-folders list holds it: its absolute path with a trailing '/'.
QString RecentFolderOf(const QString& fileName);
// An opened file goes to the top of both lists: the file, and its folder.
void AddToRecentLists(TRecentList& projects, TRecentList& folders, const QString& fileName);
// At start-up the folder of every recent project, newest first, is added to the folder list (a folder
// already listed keeps its place).
void AddProjectFoldersToRecentFolders(const TRecentList& projects, TRecentList& folders);

// ---- Caption and placement ----

// With a file: "name shortVersion: file"; without: "name fullVersion" (no blank without a version).
QString MainCaption(const QString& appName, const QString& shortVersion, const QString& fullVersion,
                    const QString& fileName);
// The short version: the first two numbers of the full one ("4.1.0.3" gives "4.1").
QString ShortVersion(const QString& fullVersion);
// The first placement on a monitor's work area: 3 % in from its top-left corner, 94 % of its width and
// height, each rounded to the nearest pixel.
QRect DefaultMainWindowGeometry(const QRect& workArea);
// A stored placement is used only when it is sensible: at least the minimum size and not wholly off the
// work areas given.
bool StoredGeometryUsable(const QRect& stored, const QSize& minimum, const QList<QRect>& workAreas);

// ---- Stored settings ----

// The window's settings under "forms\TfmMain\": object name and property, in stored order.
struct TStoredProperty {
  QString object;
  QString property;
};
const QList<TStoredProperty>& MainFormStoredProperties();
// The key of a stored property: "forms\TfmMain\" + object + "." + property.
QString MainFormSettingKey(const QString& object, const QString& property);
// The descendants of root of the type bearing the names asked for, in one walk of the tree: for each name the
// object root->findChild<T*>(name) gives for that type (the direct children first, then each child's tree in
// turn); a name no descendant of the type bears is left out.
QHash<QString, QObject*> DescendantsNamed(const QObject& root, const QSet<QString>& names,
                                          const QMetaObject& type = QObject::staticMetaObject);
