#pragma once

// The program's main window: a small frame. It holds the actions and menus, the tool bar, the project tree
// on the left (paLeft), the page stack pcInfo on the right, the status bar, the deferred start-up, the file
// commands and recent lists, the close query, the stored settings and the language menu. It owns no project:
// the current project belongs to the central data module (dmTharmel), which the frame reads whenever it
// needs it; the frame implements TMainWindowServices for the data module.
//
// How the other parts of the window plug in:
// - The project tree: setProjectTree(widget) puts it in paLeft (above ck__AutoSort) in
//   place of the placeholder; setTreeHooks() gives the routines the data module asks for (rebuild the tree,
//   refresh one node, refresh the page of the selected node).
// - Sheets: one class per kind of tree node. registerSheet(kind, widget) adds the widget to pcInfo (the frame
//   owns it); showSheet(kind) brings it up. A sheet that also derives from TMainSheet is filled from the
//   project on UpdateFormData() and told after every translation (afterTranslate()).
// - Commands: every action of the window exists from creation with its caption and shortcut, found by its
//   objectName with action(name). An action stays disabled until a handler is given with
//   setActionHandler(name, handler); from then on the enabling rules (EnableActions) decide. Actions without
//   a rule of the frame (the tree commands) are enabled when their handler is set; their owner may change
//   that later.
//   Commands of the editors and library dialogs, which this library does not link, are given by the
//   program entry (shell/main.cpp) the same way.
// - Filling: while the pages are filled from the project, UpdatingFromData() is true; change handlers of the
//   sheets return at once then. Fill through a TUpdatingFromData guard, which also clears the flag when the
//   filling raises.
// - Settings: the 71 stored properties (MainFormStoredProperties) are read from the user's ".auto.opt" at
//   start-up and applied to whatever object of the window carries the name; a sheet registered later gets
//   its values in registerSheet. Values of objects not built yet are kept as they were read.

#include <QHash>
#include <QMainWindow>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "uAutoOptStore.h"
#include "uBaseDatatypes.h"
#include "uIfcImportWorker.h"
#include "uMainState.h"
#include "uMainWindowServices.h"
#include "uProgramServices.h"
#include "uReportLauncher.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolBar;
class QVBoxLayout;
class QSplitter;
class TdmTharmel;
class TfmAbout;
class TItemReportDelay;
class TMainRecovery;
class TMainUndo;
class TOrmaElem;
class TOrmaItem;
class TProgramModules;

// A sentence for the window's status bar. say gives it in the active language: such a sentence is said again
// after a language switch. One without say (a text that cannot be said again, such as an error's own words)
// is cleared by the switch.
struct TStatusSentence {
  QString text;
  std::function<QString()> say;
  // The sentence in the active language, said again after a switch.
  static TStatusSentence Said(std::function<QString()> say) {
    QString text = say ? say() : QString();
    return {std::move(text), std::move(say)};
  }
  // A text as it stands.
  static TStatusSentence Fixed(QString text) { return {std::move(text), {}}; }
};

// A sheet of pcInfo that the frame fills and retranslates.
class TMainSheet {
 public:
  virtual ~TMainSheet() = default;
  // Model → controls, for the current project (none: show the empty state).
  virtual void fill() {}
  // The texts made in code, after the translator has translated the window.
  virtual void afterTranslate() {}
  // The tree focused an element of the sheet's kind (not owned; the sheet fills itself from it).
  virtual void showElement(TOrmaElem* element) { (void)element; }
  // Recomputes the element shown and refreshes its results (asked through RecalcCurrentNode); answers the
  // element recomputed (none: nothing was).
  virtual TOrmaElem* recalc() { return nullptr; }
};

class TfmMain : public QMainWindow, public TMainWindowServices {
  Q_OBJECT

 public:
  // The sheets of pcInfo, one per kind of tree node.
  enum class TSheet {
    tsEmpty,        // before the start-up
    tsNone,         // no project
    tsHome,         // home page
    tsProject,      // project data and options
    tsItem,         // construction element
    tsWin,          // window
    tsTec,          // technical installations
    tsEnergy,       // energy
    tsProjectLCA,   // building LCA results
    tsElemsFolder,  // LCA of the construction elements folder
    tsTecFolder,    // LCA of the technical installations folder
    tsPreview,      // report preview
    tsItemLCA,      // LCA results of a construction element
    tsWinLCA,       // LCA results of a window
    tsEnergyLCA,    // LCA results of the operating energy
    tsTecLCA        // LCA results of a technical part
  };
  // The results sheet standing in for a node's data sheet while that sheet is not registered (element,
  // window, energy, technical part); any other kind gives itself.
  static TSheet ResultsSheetOf(TSheet kind);
  // The user guide's chapter of the page or dialog a widget belongs to (F1); outside pages and dialogs that
  // name one, the chapter of the page shown, else the contents.
  udmTharmel::THelpChapter HelpChapterOf(const QWidget* focused) const;

  // The window's minimum size.
  static constexpr int kMinWidth = 1090;
  static constexpr int kMinHeight = 550;

  explicit TfmMain(QWidget* parent = nullptr);
  ~TfmMain() override;

  // ---- Plugging in ----
  void setProjectTree(QWidget* tree);
  QWidget* projectTree() const { return FTree; }
  struct TTreeHooks {
    std::function<void()> rebuild;                                   // updateInspector
    std::function<void(TOrmaElem*, bool emptyChildren)> updateNode;  // UpdateInspectorNode
    std::function<void()> refreshCurrentPage;                        // the page of the selected node
  };
  void setTreeHooks(TTreeHooks hooks) { FTreeHooks = std::move(hooks); }
  const TTreeHooks& treeHooks() const { return FTreeHooks; }
  void registerSheet(TSheet kind, QWidget* sheet);
  // A sheet made when it is first asked for (sheet(), showSheet()) instead of with the window: make builds
  // it; the frame then registers it, runs the hooks given to whenSheetMade, translates it and fills it as
  // the sheets made with the window were. standIn, when given, does in the sheet's place what its fill()
  // does beyond the sheet itself while the sheet is not made.
  void registerSheetMaker(TSheet kind, std::function<QWidget*()> make, std::function<void()> standIn = {});
  // Runs hook with the sheet of kind: now when it is made, else right after it is made.
  void whenSheetMade(TSheet kind, std::function<void(QWidget*)> hook);
  // The sheet of kind, made now when it has a maker and is not made yet.
  QWidget* sheet(TSheet kind);
  // The sheet of kind when it is made, else null.
  QWidget* madeSheet(TSheet kind) const { return FSheets.value(kind); }
  void showSheet(TSheet kind);
  TSheet currentSheet() const;
  QStackedWidget* pcInfo() const { return FpcInfo; }
  // RecalcCurrentNode: recalculates and redraws the LCA results of the node whose sheet is kind (element:
  // the node's element, null for the folders), then refreshes that sheet's state. Nothing without project.
  void RecalcCurrentNode(TSheet kind, TOrmaElem* element);

  QAction* action(const QString& name) const { return FActions.value(name); }
  QStringList actionNames() const { return FActions.keys(); }
  void setActionHandler(const QString& name, std::function<void()> handler);
  bool isActionAvailable(const QString& name) const { return FAvailable.contains(name); }

  bool UpdatingFromData() const { return FUpdatingFromData; }
  // Asks for the element of the current sheet to be recomputed: however many changes ask before control
  // returns to the event loop, the sheet recomputes once (its recalc()), then the tree node of the element
  // and the actions follow.
  void RecalcCurrentNode();
  bool RecalcPending() const { return FRecalcPending; }
  // Runs a pending recalculation now (tests, and before a command that needs the results).
  void FlushRecalc();
  class TUpdatingFromData {
   public:
    explicit TUpdatingFromData(TfmMain& frame) : FFrame(frame), FWas(frame.FUpdatingFromData) {
      frame.FUpdatingFromData = true;
    }
    ~TUpdatingFromData() { FFrame.FUpdatingFromData = FWas; }
    TUpdatingFromData(const TUpdatingFromData&) = delete;
    TUpdatingFromData& operator=(const TUpdatingFromData&) = delete;

   private:
    TfmMain& FFrame;
    bool FWas;
  };

  // ---- Report preview of the selected construction element ----
  // DelayUpdateItemReport: the previews are rebuilt 350 ms after the last request, for the element of that
  // request while it is still the selected one (uItemReportDelay.h); updateItemReport is what rebuilds them
  // (the element page gives it).
  void DelayUpdateItemReport(TOrmaItem* item);
  void setItemReportUpdate(std::function<void(TOrmaItem*)> updateItemReport) {
    FItemReportUpdate = std::move(updateItemReport);
  }
  TItemReportDelay* itemReportDelay() const { return FItemReportDelay; }
  // Undo and Redo of the project (menu Edit).
  TMainUndo* undo() const { return FUndo; }

  // ---- TMainWindowServices ----
  void UpdateFormData() override;
  void updateInspector() override;
  void EnableActions() override;
  void UpdateInspectorNode(TOrmaElem* elem, bool emptyChildren) override;
  bool WarnIfProjectNotSaved() const override;
  void FileSave() override;
  void SetDefaultProjectFolder(const QString& folder) override;

  // ---- Start-up ----
  // The deferred start-up, run once the window shows (arguments: the command line without the program):
  // translation, the splash when there is no argument, the file association, the libraries (their load
  // errors together in one window whose second button closes the program), the first project, the recent
  // folders. A step that fails is reported in one message and the program goes on with what did load.
  void StartUp(TProgramModules& modules, const QStringList& arguments);
  bool Initialized() const { return FInitialized; }
  // The messages of start-up steps that failed (also shown to the user).
  const QStringList& startupFailures() const { return FStartupFailures; }
  TfmAbout* aboutBox() const { return FAbout; }
  // The recovery copies of the open project (uMainRecovery.h): made by the start-up, which offers the copies
  // left by a program that did not end normally once the first project is open.
  TMainRecovery* recovery() const { return FRecovery.get(); }
  // The about box: modeless as splash (autoClose), modal otherwise.
  void Showabout(bool autoClose);

  // ---- File commands ----
  void FileNew();
  void FileOpen();
  // Opens a project file (menu, recent entry, drop, command line). A file that does not open is reported
  // with the reader's messages, stays off the recent lists and leaves the project that was open before.
  void doFileOpen(const QString& fileName);
  void SaveProjectAs();
  void FileClose();
  // File > Import an IFC model: asks for the file (the file dialog of setFileDialog when one is given), reads
  // it (a file that does not read is reported and the open project stays), shows the review; on its OK the
  // open project is closed the usual way (the save question) and the new project, unsaved and marked
  // modified, is computed and shown on the building page. The import's remarks are shown once and kept in the
  // project's remarks; the user's material choices are remembered for the next import. False when no
  // project was made.
  bool ImportIfc();
  // The material search and the construction search of the review (the editors, which this library does not
  // link); without them the review offers no replacement.
  void setIfcImportChoosers(
      std::function<bool(QWidget*, QString&)> material,
      std::function<bool(QWidget*, TParentEnveloppeType, QString&, QString&)> construction) {
    FIfcMaterialChooser = std::move(material);
    FIfcConstructionChooser = std::move(construction);
  }
  // The print command: the report selection dialog, then the report chosen. False when nothing was shown;
  // the reason is shown to the user unless the dialog was cancelled.
  bool FilePrint();
  // Options > Import logo: asks for a picture (the file dialog of setFileDialog when one is given) and makes
  // it the customer logo; a refused file is reported and the previous logo stays. False when nothing was
  // imported.
  bool ImportCustBMP();
  const TRecentList& MRU() const { return FMRU; }
  const TRecentList& MRUFolders() const { return FMRUFolders; }
  // Files dropped on the window: the first name that is not empty and names an existing file opens; the
  // rest are ignored. False when none did.
  bool DragDropDrop(const QStringList& files);
  void MRUClick(const QString& fileName);
  void MRUFoldersClick(const QString& folder);
  QString defaultProjectFolder() const override { return FDialogFolder; }
  // Asks for a file name (save: a name to write, else one to open) starting in folder, with a proposed name;
  // empty when cancelled. By default the desktop's file dialog; tests put their own answer here.
  using TFileDialog = std::function<QString(bool save, const QString& folder, const QString& proposed)>;
  void setFileDialog(TFileDialog dialog) { FFileDialog = std::move(dialog); }

  // ---- Status bar ----
  // Shows the sentence in the status bar; after a language switch it shows in the new language, or is
  // cleared when it cannot be said again.
  void ShowStatus(const TStatusSentence& sentence);

  // ---- Language and settings ----
  void SetLanguage(int langId);
  Q_INVOKABLE void AfterTranslate(int langId);
  void LoadSettings();
  // Writes the window settings (a damaged file read at start: unchanged since the start, it is left as it is;
  // else kept aside first).
  bool SaveSettings(QString* error = nullptr);
  const TAutoOptStore& settings() const { return FStore; }
  QString settingsFileName() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Save as into a folder that does not exist: asks whether to create it. False when the project is not
  // saved there (declined, or the folder could not be made, which is shown).
  bool folderForSaving(const QString& file);
  void FormCreate();
  void createActions();
  void createMenus();
  void createLayout();
  void connectOwnCommands();
  // The update wizard, the materials-database update and the news page on their actions.
  void connectOnlineServices();
  // The building LCA page and the evolution of impacts.
  void connectLCAViews();
  void UpdateMainCaption();
  void fillRecentMenus();
  void applyStoredProperties(QObject* root);
  // The stored properties of root's objects (of the window: its actions too) into store.
  void storeProperties(TAutoOptStore& store, const QObject& root) const;
  // The stored properties, the recent lists and the placement into FStore.
  void storeSettings();
  void rememberSettingsAtStart();
  void showError(const QString& text);
  enum class TIfcImportAside { Planned, Failed, Cancelled };
  // The model of the file read and planned on a worker thread (see ImportIfc); Failed with the message.
  TIfcImportAside importIfcAside(const QString& file, const TMaterialList* registry, const QString& choices,
                                 TIfcModel& model, TIfcImportPlan& plan, QString& error);
  // The file to read that the user picks (the file dialog of setFileDialog when one is given): empty when the
  // dialog was cancelled. action names the command, whose text titles the dialog.
  QString chooseFileToRead(const QString& action, const QString& filter, const QString& dialogName);
  TdmTharmel* data() const;
  QString askFile(bool save, const QString& proposed);
  void openFolder(int location);
  // Tells that the desktop did not open what (a page, a folder): the dictionary's text of ident, its "%s"
  // replaced by what.
  void showNotOpened(const QString& ident, const QString& text, const QString& what);
  void restoreAfterFailedOpen(bool hadProject, const QString& previousFile);

  bool FInitialized = false;
  bool FUpdatingFromData = true;
  bool FRecalcPending = false;
  TdmTharmel* FData = nullptr;
  TfmAbout* FAbout = nullptr;
  TProgramReportLauncher FReportLauncher;
  QStringList FStartupFailures;

  QHash<QString, QAction*> FActions;
  QHash<QString, std::function<void()>> FHandlers;
  QSet<QString> FAvailable;
  QMap<TSheet, QWidget*> FSheets;
  struct TSheetMaker {
    std::function<QWidget*()> make;
    std::function<void()> standIn;
  };
  QMap<TSheet, TSheetMaker> FSheetMakers;
  std::vector<std::pair<TSheet, std::function<void(QWidget*)>>> FSheetMadeHooks;
  // The window was translated (a sheet made later is translated when it is made), the sheets were filled
  // (one made later is filled when it is made).
  bool FTranslated = false;
  bool FFilled = false;
  TTreeHooks FTreeHooks;

  QSplitter* FSplitter = nullptr;
  QWidget* paLeft = nullptr;
  QVBoxLayout* FLeftLayout = nullptr;
  QToolBar* tbAll = nullptr;
  QWidget* FTree = nullptr;
  QCheckBox* ck__AutoSort = nullptr;
  QStackedWidget* FpcInfo = nullptr;
  QMenu* me__FileOpenRecent = nullptr;
  QMenu* me__FileOpenRecentFolder = nullptr;
  QList<QAction*> FLangActions;

  TRecentList FMRU;
  TRecentList FMRUFolders;
  QString FDialogFolder;
  QString FSavedAs;  // the name the last save wrote (a save asked for while another file opens)
  TFileDialog FFileDialog;
  std::function<bool(QWidget*, QString&)> FIfcMaterialChooser;
  std::function<bool(QWidget*, TParentEnveloppeType, QString&, QString&)> FIfcConstructionChooser;
  TAutoOptStore FStore;
  // The settings file did not read at start, and what a quit would store had the user changed nothing: what
  // a quit right after the start would have stored, with what the parts of the window made since showed
  // when they were made.
  bool FSettingsDamaged = false;
  TAutoOptStore FSettingsAtStart;
  // The tree pane's width as the user chose it (stored, then dragged), whatever room its names take.
  int FTreePaneWidth = 0;
  TItemReportDelay* FItemReportDelay = nullptr;
  TMainUndo* FUndo = nullptr;
  std::function<void(TOrmaItem*)> FItemReportUpdate;
  TStatusSentence FStatus;          // the status bar's last sentence
  TStatusSentence FSplashSentence;  // the splash's last loading message, said again after a language switch
  std::unique_ptr<TMainRecovery> FRecovery;
  // The import workers given up on (Cancel), kept until they end; the last member: the first to go.
  TIfcImportWorkers FIfcWorkers;
};
