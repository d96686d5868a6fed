#include "ufmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "uDataModuleReports.h"
#include "uDialogPlacement.h"
#include "uDicoText.h"
#include "uDisplayLanguage.h"
#include "uHelpHandler.h"
#include "uHelpOpener.h"
#include "uHelpers.h"
#include "uIfcImport.h"
#include "uIfcModel.h"
#include "uItemReportDelay.h"
#include "uLCAPrefs.h"
#include "uMainRecovery.h"
#include "uMainTree.h"
#include "uMainUndo.h"
#include "uMessageDlg.h"
#include "uNews.h"
#include "uOrmaEnergy.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaTechnical.h"
#include "uOrmaWindow.h"
#include "uProgramEntry.h"
#include "uProgramServices.h"
#include "uProgramStart.h"
#include "uProjectTree.h"
#include "uRecoveryCopies.h"
#include "uTranslater.h"
#include "uUserFiles.h"
#include "udmLCA.h"
#include "udmReportModels.h"
#include "udmTharmel.h"
#include "ufmAbout.h"
#include "ufmBuildingsCompare.h"
#include "ufmEvolution.h"
#include "ufmIfcImport.h"
#include "ufmMatDBUpdate.h"
#include "ufmPrefsLCA.h"
#include "ufmTranslate.h"
#include "ufmUpgrade.h"
#include "ufmWaitingForm.h"
#include "utsElemsFolder.h"
#include "utsNodeLCA.h"
#include "utsProject.h"
#include "utsProjectLCA.h"

namespace {

// The page stack asks for the room of the page in front only: a page that needs much room (a wide table in
// German) takes it from the tree's pane while it is shown, not beside every other page.
class TPageStack : public QStackedWidget {
 public:
  explicit TPageStack(QWidget* parent) : QStackedWidget(parent) {
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
  }
  QSize minimumSizeHint() const override {
    const QWidget* page = currentWidget();
    if (!page) return QStackedWidget::minimumSizeHint();
    const QMargins m = contentsMargins();
    return page->minimumSizeHint().expandedTo(page->minimumSize()).expandedTo({0, 0}) +
           QSize(m.left() + m.right(), m.top() + m.bottom());
  }
};

// The tree's pane as wide as its contents ask (the project tree: room for its widest name), as long as the
// page in front keeps the room it needs: the splitter lets the pane go no narrower. In a window too narrow
// for both the pane keeps its own least width and the page the rest (the tree then shortens the names that
// do not fit, its U values whole and in sight).
class TTreePaneRoom : public QObject {
 public:
  TTreePaneRoom(QSplitter* splitter, QWidget* pane, QWidget* pages)
      : QObject(splitter), FSplitter(splitter), FPane(pane), FPages(pages) {
    for (QObject* watched :
         {static_cast<QObject*>(splitter), static_cast<QObject*>(pane), static_cast<QObject*>(pages)})
      watched->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) fit();
    return false;
  }

 private:
  void fit() {
    const int pages = std::max(FPages->minimumSizeHint().width(), FPages->minimumWidth());
    const int left = FSplitter->width() - FSplitter->handleWidth() - pages;
    const int wanted = std::min(FPane->sizeHint().width(), left);
    FPane->setMinimumWidth(std::max(wanted, FPane->minimumSizeHint().width()));
  }

  QSplitter* FSplitter;
  QWidget* FPane;
  QWidget* FPages;
};

// One action of the window: name, French caption, shortcut, check state.
struct TActionDef {
  const char* name;
  const char* caption;
  QKeySequence shortcut;
  bool checkable = false;
  bool checked = false;
  const char* hint = nullptr;  // French hint (translated under the action's identifier + "_hint")
};

const QList<TActionDef>& actionTable() {
  static const QList<TActionDef> rows = {
      // File
      {"ac__FileNew", "&Nouveau", QKeySequence::New},
      {"ac__FileOpen", "&Ouvrir", QKeySequence::Open},
      {"ac__FileSave", "&Sauver", QKeySequence::Save},
      {"ac__FileSaveAs", "S&auver sous...", {}},
      {"ac__FileClose", "&Fermer", {}},
      {"ac__FilePrint", "&Imprimer", QKeySequence::Print, false, false, "Visualiser les résultats"},
      {"ac__ConstructionExportLib", "&Sauvegarder dans une librairie...", {}},
      {"ac__FileQuit", "&Quitter", QKeySequence(Qt::CTRL | Qt::Key_Q)},
      // Edit (uMainUndo.h)
      {"ac__EditUndo", "&Annuler", QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {"ac__EditRedo", "&Rétablir", QKeySequence(Qt::CTRL | Qt::Key_Y)},
      {"ac__EditUndoLibraryNote",
       "Annuler ne reprend pas les changements des bibliothèques (matériaux, constructions, climats)",
       {}},
      {"ac__Import", "Importer...", {}},
      {"ac__ImportIfc", "Importer un modèle IFC…", {}},
      {"me__FileExportWindowsDB", "Exporter les modèles de fenêtres...", {}},
      // Tools
      {"ac__EditMaterials", "Edition des types de &matériaux...",
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
      {"ac__EditConstructions", "Edition des &constructions...",
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
      {"ac__EditGlazings", "Edition des vitrages...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)},
      {"ac__ConcreteCalculator", "Calculateur de béton", {}},
      {"ac__ShowMeteos", "Voir &climats...", {}},
      {"ac__UpdateConstructions", "&Téléchargement des nouvelles constructions...", {}},
      {"ac__OrmaProjectLCA", "Ecobilan du bâtiment", {}},
      {"ac__OrmaOptionsLCA", "Options LCA", {}},
      {"ac__OrmaOptionsPHB", "Options Physique du bâtiment", {}},
      {"ac__BuildingsCompare", "Comparaison de bâtiments", {}},
      {"ac__Evolution", "Evolution des impacts dans le temps", {}},
      {"ac__TransportEditor", "Editeur de transports", {}},
      // LCA options (hidden menu)
      {"me__UseLoss", "Compter les pertes", {}, true},
      {"me__TransportNone", "Sans transports", {}, true},
      {"me__TransportStd", "Transports standard", {}, true},
      {"me__TransportUser", "Transports de l'utilisateur", {}, true},
      // Options
      {"ac__OptionsLangEdit", "Editer les &traductions...", {}},
      {"acOptions__LCACalcOptions",
       "Utiliser les valeurs fabricants pour les calculs du cycle de vie",
       {},
       true},
      {"acOptions__WarnIfProjectNotSaved", "Prévenir si projet non sauvé", {}, true, true},
      {"acOptions__OpenLastProject", "Réouvrir le dernier projet", {}, true, true},
      {"acOptions__RecoveryInterval", "Copie de récupération...", {}},
      {"acOptions__ImportCustBMP", "Importer Logo", {}},
      {"meOptionsLayersThicknessMM", "Epaisseur des couches en [mm]", {}, true},
      {"me__AppFolderProgram", "Dossier d'installation...", {}},
      {"me__AppFolderCommon", "Dossier des  options partagées...", {}},
      {"me__AppFolderUser", "Dossier des options personnelles...", {}},
      {"me__LCADisplayOptions", "Options graphiques", {}},
      // Help
      {"ac__HelpIndex", "&Index", {}},
      {"acHelpFlash", "Aide", {}},
      {"ac__HelpIntroORMA", "Introduction à Vitrel (5 min)", {}},
      {"ac__HelpUpgrade", "Mise à jour de l'application...", {}},
      {"ac__HelpAbout", "&A propos de...", {}},
      {"acHelp__OpenNewsVitrel", "Afficher les news...", {}},
      {"meTestFastReportsItem", "Test reports Item 10x", {}},
      // Address
      {"ac__DefaultAddrLoad", "Retrouver l'adresse par défaut", {}},
      {"ac__DefaultAddrSave", "Sauvegarder l'adresse par défaut", {}},
      {"ac__DefaultAddrClear", "Effacer le bloc d'adresse", {}},
      // Tree and technical installations
      {"acORMA__ItemAdd", "Ajouter un élement", {}},
      {"acORMA__ItemCopy", "Dupliquer cet élément", {}},
      {"acORMA__ItemDelete", "Supprimer cet élément", {}},
      {"acOrma__ItemChange", "Sélectionner", {}},
      {"acORMAItem__Print", "&Imprimer", {}},
      {"acOrma__ItemEdit", "Modifier", {}},
      {"ac__DownloadImage", "Télécharger l'image depuis Internet", {}},
      {"ac__ORMATecAdd", "Ajouter installations techniques", {}},
      {"ac__ORMATecDelete", "Supprimer installations techniques", {}},
      {"ac__ORMAWindowAdd", "Ajouter une fenêtre", {}},
      {"ac__ORMAWindowDelete", "Supprimer la fenêtre", {}},
      {"ac__OrmaDoorAdd", "Ajouter une porte", {}},
      {"ac__OrmaDoorDelete", "Supprimer la porte", {}},
      {"ac__ORMAaddTechnical", "Ajouter une IT", {}},
      // Without a command of their own
      {"acOrmaOptionsProject__EditOrmaOpts", "Editer", {}},
      {"acOrmaOptionsGroup__EditOrmaOpts", "Editer", {}},
      {"ac__ORMAGroupAdd", "Ajouter un groupe", {}},
      {"ac__ORMAGroupDelete", "Supprimer ce groupe", {}},
      {"acORMAGroup__Print", "&Imprimer", {}},
      {"acNormChange", "Norm Change", {}},
  };
  return rows;
}

// The language entries: tag = language id.
struct TLangDef {
  const char* name;
  const char* caption;
  Qt::Key key;
};
const TLangDef kLanguages[] = {{"meOptionsLangFr", "Français", Qt::Key_F},
                               {"meOptionsLangDe", "Deutsch", Qt::Key_D},
                               {"meOptionsLangEn", "English", Qt::Key_E},
                               {"meOptionsLangIt", "Italiano", Qt::Key_I}};

const char kProjectExtension[] = "orma";
const char kProgramName[] = "Vitrel";
const char kTransportEditorAction[] = "ac__TransportEditor";
const QString kSettingsRoot = QStringLiteral("forms\\TfmMain\\");
// The dialogs' places and sizes, each under its group.
const QString kDialogsRoot = QStringLiteral("forms\\");
// The tree pane's width until the user drags the splitter (or the settings give another).
constexpr int kTreePaneWidth = 320;

// A window's place and size stored under root (Left, Top, Width, Height); an invalid rectangle when what is
// stored is smaller than minimum or lies on no screen.
QRect storedGeometry(const TAutoOptStore& store, const QString& root, const QSize& minimum) {
  const QRect stored(
      store.readInt(root + QStringLiteral("Left"), 0), store.readInt(root + QStringLiteral("Top"), 0),
      store.readInt(root + QStringLiteral("Width"), 0), store.readInt(root + QStringLiteral("Height"), 0));
  QList<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
  return StoredGeometryUsable(stored, minimum, areas) ? stored : QRect();
}

void storeGeometry(TAutoOptStore& store, const QString& root, const QRect& g) {
  store.writeInt(root + QStringLiteral("Left"), g.left());
  store.writeInt(root + QStringLiteral("Top"), g.top());
  store.writeInt(root + QStringLiteral("Width"), g.width());
  store.writeInt(root + QStringLiteral("Height"), g.height());
}

}  // namespace

TfmMain::TfmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("fmMain"));
  FormCreate();
}

TfmMain::~TfmMain() {
  SetDialogPlacementStore({});
  if (FData && FData->mainWindow() == this) {
    FData->setMainWindow(nullptr);
    FData->setProgressHandler({});
  }
  if (FData && FData->reportLauncher() == &FReportLauncher) {
    FData->setReportLauncher(nullptr);
  }
}

TdmTharmel* TfmMain::data() const {
  return FData;
}

// ---------------------------------------------------------------------------------------------------------
// Creation: only the folder and option routines of the data module are used here, never its instance.

void TfmMain::FormCreate() {
  FInitialized = false;
  FUpdatingFromData = true;
  QApplication::setApplicationName(QLatin1String(kProgramName));
  setWindowTitle(QLatin1String(kProgramName));
  setMinimumSize(kMinWidth, kMinHeight);
  setAcceptDrops(true);

  if (udmTharmel::PrepareUserDirectories()) {
    // Unless an option names the projects folder, the dialogs start in the user's documents: the default
    // folder under the shared configuration folders is no place users can write.
    const bool named =
        !udmTharmel::ReadOptionString(QStringLiteral("info"), QStringLiteral("projects"), QString())
             .isEmpty();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    FDialogFolder = named || documents.isEmpty() ? udmTharmel::GetProjectsFolder(false) : documents;
  }

  createActions();
  createMenus();
  createLayout();
  connectOwnCommands();
  connectLCAViews();
  new TMainTree(*this);
  FUndo = new TMainUndo(*this);
  showSheet(TSheet::tsEmpty);

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(DefaultMainWindowGeometry(screen->availableGeometry()));
  EnableActions();
}

void TfmMain::createActions() {
  for (const TActionDef& def : actionTable()) {
    auto* a = new QAction(QString::fromUtf8(def.caption), this);
    a->setObjectName(QString::fromLatin1(def.name));
    a->setShortcut(def.shortcut);
    a->setCheckable(def.checkable);
    a->setChecked(def.checked);
    // Check options take effect by their check mark alone: usable at once. Commands wait for their handler.
    a->setEnabled(def.checkable);
    if (def.checkable) FAvailable.insert(a->objectName());
    if (def.hint) a->setToolTip(QString::fromUtf8(def.hint));
    connect(a, &QAction::triggered, this, [this, a, name = a->objectName()] {
      const auto handler = FHandlers.value(name);
      if (!handler || !isActionAvailable(name)) return;
      if (FUndo) FUndo->commandStarts(a);
      handler();
      // Commands whose dialogs change what the project's results are computed from.
      if (name == QLatin1String(kTransportEditorAction)) RecalcCurrentNode();
    });
    FActions.insert(a->objectName(), a);
  }
  // The transport choice is one of three.
  auto* transports = new QActionGroup(this);
  for (const char* name : {"me__TransportNone", "me__TransportStd", "me__TransportUser"})
    transports->addAction(FActions.value(QLatin1String(name)));
  // Options take effect at once; the LCA options follow the project (their sheet connects them).
  for (const char* name : {"me__UseLoss", "me__TransportNone", "me__TransportStd", "me__TransportUser"}) {
    FActions.value(QLatin1String(name))->setEnabled(false);
    FAvailable.remove(QLatin1String(name));
  }

  auto* langs = new QActionGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto* a = new QAction(QString::fromUtf8(kLanguages[i].caption), this);
    a->setObjectName(QString::fromLatin1(kLanguages[i].name));
    a->setCheckable(true);
    a->setData(i);
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | kLanguages[i].key));
    langs->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] { SetLanguage(i); });
    FActions.insert(a->objectName(), a);
    FLangActions << a;
  }
}

void TfmMain::createMenus() {
  const auto add = [this](QMenu* menu, const char* name) {
    menu->addAction(FActions.value(QLatin1String(name)));
  };
  const auto menuNamed = [this](QMenu* parentMenu, const char* name, const char* title) {
    QMenu* m = parentMenu ? parentMenu->addMenu(QString::fromUtf8(title))
                          : menuBar()->addMenu(QString::fromUtf8(title));
    m->setObjectName(QString::fromLatin1(name));
    // The entry that opens the menu follows its title; its name carries no identifier of its own.
    m->menuAction()->setObjectName(QString::fromLatin1(name).remove(QStringLiteral("__")) +
                                   QStringLiteral("Item"));
    FActions.insert(m->objectName(), m->menuAction());
    return m;
  };

  QMenu* file = menuNamed(nullptr, "me__File", "&Fichier");
  add(file, "ac__FileNew");
  add(file, "ac__FileOpen");
  add(file, "ac__Import");
  add(file, "ac__ImportIfc");
  me__FileOpenRecent = menuNamed(file, "me__FileOpenRecent", "Projet &récent");
  me__FileOpenRecentFolder = menuNamed(file, "me__FileOpenRecentFolder", "Dossiers récent");
  file->addSeparator();
  add(file, "ac__FileSave");
  add(file, "ac__FileSaveAs");
  add(file, "ac__FileClose");
  file->addSeparator();
  add(file, "ac__FilePrint");
  add(file, "ac__ConstructionExportLib");
  add(file, "me__FileExportWindowsDB");
  file->addSeparator();
  add(file, "ac__FileQuit");

  QMenu* edit = menuNamed(nullptr, "me__EditMenu", "&Édition");
  add(edit, "ac__EditUndo");
  add(edit, "ac__EditRedo");
  edit->addSeparator();
  add(edit, "ac__EditUndoLibraryNote");

  QMenu* tools = menuNamed(nullptr, "me__Tools", "&Outils");
  for (const char* name :
       {"ac__EditMaterials", "ac__EditConstructions", "ac__EditGlazings", "ac__ConcreteCalculator",
        "ac__ShowMeteos", "ac__TransportEditor", "ac__Evolution", "ac__BuildingsCompare"})
    add(tools, name);
  tools->addSeparator();
  for (const char* name : {"ac__OrmaProjectLCA", "ac__OrmaOptionsLCA", "ac__OrmaOptionsPHB"})
    add(tools, name);

  QMenu* lca = menuNamed(nullptr, "me__LCAOptions", "Options &LCA");
  add(lca, "me__UseLoss");
  QMenu* transport = menuNamed(lca, "me__UseTransport", "Transports");
  for (const char* name : {"me__TransportNone", "me__TransportStd", "me__TransportUser"})
    add(transport, name);
  lca->menuAction()->setVisible(false);

  QMenu* options = menuNamed(nullptr, "me__Options", "O&ptions");
  QMenu* langs = menuNamed(options, "me__Translations", "&Traductions");
  for (QAction* a : FLangActions) langs->addAction(a);
  QAction* sep = langs->addSeparator();
  sep->setObjectName(QStringLiteral("meOptionsLangSep"));
  FActions.insert(sep->objectName(), sep);
  add(langs, "ac__OptionsLangEdit");
  for (const char* name : {"acOptions__LCACalcOptions", "acOptions__WarnIfProjectNotSaved",
                           "acOptions__OpenLastProject", "acOptions__RecoveryInterval"})
    add(options, name);
  options->addSeparator();
  add(options, "ac__ConstructionExportLib");
  add(options, "meOptionsLayersThicknessMM");
  QMenu* folders = menuNamed(options, "me__AppFolders", "Dossiers de l'application");
  for (const char* name : {"me__AppFolderProgram", "me__AppFolderCommon", "me__AppFolderUser"})
    add(folders, name);
  add(options, "acOptions__ImportCustBMP");
  add(options, "me__LCADisplayOptions");

  QMenu* help = menuNamed(nullptr, "me__Help", "&?");
  add(help, "ac__HelpIndex");
  add(help, "acHelpFlash");
  FActions.value(QStringLiteral("acHelpFlash"))->setVisible(false);
  add(help, "ac__HelpIntroORMA");
  add(help, "ac__HelpUpgrade");
  add(help, "ac__UpdateConstructions");
  add(help, "acHelp__OpenNewsVitrel");
  add(help, "ac__HelpAbout");
  QMenu* dev = menuNamed(help, "meDevonly", "dev only");
  FActions.insert(QStringLiteral("meDevonly"), dev->menuAction());
  add(dev, "meTestFastReportsItem");
}

void TfmMain::createLayout() {
  FSplitter = new QSplitter(Qt::Horizontal, this);
  FSplitter->setObjectName(QStringLiteral("spMain"));
  FSplitter->setChildrenCollapsible(false);

  paLeft = new QWidget(FSplitter);
  paLeft->setObjectName(QStringLiteral("paLeft"));
  FLeftLayout = new QVBoxLayout(paLeft);
  FLeftLayout->setContentsMargins(0, 0, 0, 0);
  // The tool bar spans the window: its ten commands carry text, which the tree's width could not hold.
  tbAll = new QToolBar(this);
  tbAll->setObjectName(QStringLiteral("tbAll"));
  tbAll->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tbAll->setMovable(false);
  for (const char* name : {"ac__FileNew", "ac__FileSave", "ac__FileOpen", "ac__EditUndo", "ac__EditRedo",
                           "acHelp__OpenNewsVitrel", "ac__OrmaOptionsPHB", "ac__OrmaOptionsLCA",
                           "ac__FilePrint", "ac__OrmaProjectLCA"})
    tbAll->addAction(FActions.value(QLatin1String(name)));
  addToolBar(Qt::TopToolBarArea, tbAll);
  // The project tree's place until the tree is given.
  FTree = new QWidget(paLeft);
  FTree->setObjectName(QStringLiteral("vtProject"));
  FTree->setMinimumWidth(220);
  FLeftLayout->addWidget(FTree, 1);
  ck__AutoSort = new QCheckBox(QStringLiteral("Tri automatique"), paLeft);
  ck__AutoSort->setObjectName(QStringLiteral("ck__AutoSort"));
  ck__AutoSort->setChecked(true);
  FLeftLayout->addWidget(ck__AutoSort);

  FpcInfo = new TPageStack(FSplitter);
  FpcInfo->setObjectName(QStringLiteral("pcInfo"));
  auto* tsEmpty = new QWidget;
  tsEmpty->setObjectName(QStringLiteral("tsEmpty"));
  registerSheet(TSheet::tsEmpty, tsEmpty);
  auto* tsNone = new QLabel;
  tsNone->setObjectName(QStringLiteral("tsNone"));
  tsNone->setAlignment(Qt::AlignCenter);
  registerSheet(TSheet::tsNone, tsNone);
  connect(FpcInfo, &QStackedWidget::currentChanged, this, [this] {
    if (FInitialized) EnableActions();
  });

  FSplitter->addWidget(paLeft);
  FSplitter->addWidget(FpcInfo);
  FSplitter->setStretchFactor(0, 0);
  FSplitter->setStretchFactor(1, 1);
  FTreePaneWidth = kTreePaneWidth;
  FSplitter->setSizes({FTreePaneWidth, 900});
  // Only a drag of the splitter is the user's choice of width; the pane widened to its names is not.
  connect(FSplitter, &QSplitter::splitterMoved, this,
          [this] { FTreePaneWidth = FSplitter->sizes().value(0); });
  new TTreePaneRoom(FSplitter, paLeft, FpcInfo);
  setCentralWidget(FSplitter);
  statusBar()->setObjectName(QStringLiteral("sbMain"));
}

void TfmMain::connectOwnCommands() {
  setActionHandler(QStringLiteral("ac__FileNew"), [this] { FileNew(); });
  setActionHandler(QStringLiteral("ac__FileOpen"), [this] { FileOpen(); });
  setActionHandler(QStringLiteral("ac__FileSave"), [this] { FileSave(); });
  setActionHandler(QStringLiteral("ac__FileSaveAs"), [this] { SaveProjectAs(); });
  setActionHandler(QStringLiteral("ac__FileClose"), [this] { FileClose(); });
  // A project from another LCA tool's export (the file dialog of setFileDialog when one is given); a file
  // that does not read keeps the current project.
  setActionHandler(QStringLiteral("ac__Import"), [this] {
    if (!FData) return;
    const QString file =
        FFileDialog
            ? FFileDialog(false, FDialogFolder, QString())
            : QFileDialog::getOpenFileName(
                  this, QString(), FDialogFolder,
                  FData->Translate(QStringLiteral("PravixFiles"),
                                   QStringLiteral("Export d'un autre outil ACV")) +
                      QStringLiteral(" (*.pvx);;") +
                      FData->Translate(QStringLiteral("AllFiles"), QStringLiteral("Tous les fichiers")) +
                      QStringLiteral(" (*)"));
    if (file.isEmpty()) return;
    try {
      FData->ImportPravixProject(file, ck__AutoSort->isChecked());
    } catch (const std::exception& e) {
      showError(QString::fromUtf8(e.what()));
    }
    EnableActions();
  });
  setActionHandler(QStringLiteral("ac__ImportIfc"), [this] { ImportIfc(); });
  setActionHandler(QStringLiteral("ac__FilePrint"), [this] { FilePrint(); });
  // File > Export the window models: the project's products of the window-product database into a
  // spreadsheet.
  setActionHandler(QStringLiteral("me__FileExportWindowsDB"), [this] {
    if (!FData) return;
    QString error;
    if (!FData->project()) {
      ExportForWinDB(*FData, QString(), error);
      showError(error);
      return;
    }
    const QString proposed = QFileInfo(FData->CurrentFileName()).completeBaseName() + QStringLiteral(".xlsx");
    QString file;
    if (FFileDialog) {
      file = FFileDialog(true, FDialogFolder, proposed);
    } else {
      QFileDialog dialog(this, FActions.value(QStringLiteral("me__FileExportWindowsDB"))->text(),
                         FDialogFolder, QStringLiteral("Excel (*.xlsx)"));
      dialog.setObjectName(QStringLiteral("dlgExportWindowsDB"));
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix(QStringLiteral("xlsx"));
      dialog.selectFile(proposed);
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        file = dialog.selectedFiles().first();
    }
    if (file.isEmpty()) return;
    if (!ExportForWinDB(*FData, file, error)) {
      showError(error);
      return;
    }
    // The workbook is shown as written, in the desktop's program for spreadsheets; without one the user is
    // told where it is.
    if (!udmTharmel::OpenWrittenDocument(file))
      showError(FData
                    ->Translate(
                        QStringLiteral("WorkbookNotOpened"),
                        QString::fromUtf8("Le classeur a été écrit, mais aucun programme ne l'a ouvert: %s"))
                    .replace(QStringLiteral("%s"), QDir::toNativeSeparators(file)));
  });
  setActionHandler(QStringLiteral("ac__FileQuit"), [this] { close(); });
  setActionHandler(QStringLiteral("ac__HelpAbout"), [this] { Showabout(false); });
  connectOnlineServices();
  // The user guide of the program folder (each command says so itself when it cannot be opened).
  setActionHandler(QStringLiteral("ac__HelpIndex"), [this] {
    if (FData) udmTharmel::OpenHelpChapter(*FData, udmTharmel::THelpChapter::contents);
  });
  setActionHandler(QStringLiteral("acHelpFlash"), [this] {
    if (FData) FData->doOpenHelpCHM();
  });
  setActionHandler(QStringLiteral("ac__HelpIntroORMA"), [this] {
    if (FData) FData->OpenIntroOrma();
  });
  setActionHandler(QStringLiteral("acOptions__ImportCustBMP"), [this] { ImportCustBMP(); });
  // The station dialog adds, edits and deletes stations: the project page lists them again after it.
  setActionHandler(QStringLiteral("ac__ShowMeteos"), [this] {
    if (!FData) return;
    FData->ShowMeteos(this);
    if (auto* pages = qobject_cast<TtsProject*>(madeSheet(TSheet::tsProject))) pages->StationListChanged();
  });
  setActionHandler(QStringLiteral("me__AppFolderProgram"), [this] { openFolder(0); });
  setActionHandler(QStringLiteral("me__AppFolderCommon"), [this] { openFolder(1); });
  setActionHandler(QStringLiteral("me__AppFolderUser"), [this] { openFolder(2); });
}

void TfmMain::connectOnlineServices() {
  const auto lang = [this] { return FData && FData->dico() ? FData->dico()->ActiveLang() : 0; };
  const TTranslateProc translate = [this](const QString& id, const QString& defaultText) {
    return FData ? FData->TranslateNM(id, defaultText) : defaultText;
  };
  // The update wizard; when the updater started the program ends so that it can replace the files.
  // In developer mode it also prepares packages: the publishing folder, the upload address and the signing
  // key come from the developer switches.
  setActionHandler(QStringLiteral("ac__HelpUpgrade"), [this, lang, translate] {
    const bool dev = FData && FData->devVersion();
    if (UpgradeApplication(this, translate, lang(), dev ? FData->UpgradePath() : QString(),
                           dev ? FData->UpgradeSigningKey() : QString(),
                           dev ? FData->FTPUpgradeInfo() : QString()))
      close();
  });
  // New libraries from the materials-database server, loaded at once when any was written.
  setActionHandler(QStringLiteral("ac__UpdateConstructions"), [this, translate] {
    if (!FData) return;
    if (ShowMatDBUpdate(FData->MaterialList().materialList(),
                        udmTharmel::GetLibraryFolder(TLibraryFolderType::libfolder_MCT),
                        udmTharmel::ProgramFolder(), translate, this)) {
      QStringList comments;
      {
        const TWaitingFormGuard waiting(this);
        FData->LoadMaterials(comments);
      }
      FData->ShowLibraryMessages(comments);
    }
  });
  setActionHandler(QStringLiteral("acHelp__OpenNewsVitrel"), [this, lang] {
    if (!unews::ShowNews(lang()))
      showNotOpened(QStringLiteral("NewsNotOpened"),
                    QString::fromUtf8("La page des news n'a pas pu être ouverte: %s"),
                    unews::NewsPageUrl(lang()));
  });
}

void TfmMain::DelayUpdateItemReport(TOrmaItem* item) {
  FItemReportDelay->DelayUpdateItemReport(item);
}

void TfmMain::connectLCAViews() {
  TItemReportDelay::THooks delay;
  delay.selectedElement = [this]() -> TOrmaItem* {
    auto* tree = qobject_cast<TProjectTree*>(FTree);
    return tree ? dynamic_cast<TOrmaItem*>(tree->focusedNode().Element) : nullptr;
  };
  delay.updatingFromData = [this] { return UpdatingFromData(); };
  delay.update = [this](TOrmaItem* item) {
    if (FItemReportUpdate) FItemReportUpdate(item);
  };
  FItemReportDelay = new TItemReportDelay(std::move(delay), nullptr, this);
  // The building page, the elements folder and the technical folder are made when they are first shown (or
  // asked for): most starts never show them.
  const auto fillElementsFolder = [this](bool recalculated) {
    if (auto* folder = qobject_cast<TtsElemsFolder*>(madeSheet(TSheet::tsElemsFolder)))
      folder->FillBuildingTables(recalculated);
  };
  // The building page's fill recalculates the building and refills the elements folder's tables: without
  // the page, the same happens in its place.
  registerSheetMaker(
      TSheet::tsProjectLCA, [] { return new TtsProjectLCA; },
      [this, fillElementsFolder] {
        TOrmaProject* project = FData ? FData->project() : nullptr;
        if (!project) return;
        project->CalcLCA(-1);
        fillElementsFolder(true);
      });
  registerSheetMaker(TSheet::tsElemsFolder, [] { return new TtsElemsFolder; });
  registerSheetMaker(TSheet::tsTecFolder, [] { return new TtsTecFolder; });
  whenSheetMade(TSheet::tsProjectLCA, [this, fillElementsFolder](QWidget* sheet) {
    auto* lcaPage = qobject_cast<TtsProjectLCA*>(sheet);
    // The building page refills the comparison tables; shown again without a calculation, it empties the
    // materials tables until the next one.
    connect(lcaPage, &TtsProjectLCA::buildingRecalculated, this, fillElementsFolder);
    // The chart tab's print button: a snapshot of the tab without the button and the display options.
    connect(lcaPage, &TtsProjectLCA::printChartsRequested, this, [this, lcaPage] {
      if (!FData) return;
      QString error;
      if (!FData->PrintBmpCtrl(
              lcaPage->findChild<QWidget*>(QStringLiteral("tsProjLCACharts")),
              FData->Translate(QStringLiteral("BuildingLCA"), QString::fromUtf8("Cycle de vie du bâtiment")),
              QString(), lcaPage->findChild<QWidget*>(QStringLiteral("bbProjPhases__Print")),
              lcaPage->findChild<QWidget*>(QStringLiteral("grpMe__DisplayOptions")), nullptr, error) &&
          !error.isEmpty())
        showError(error);
    });
  });
  // The results views of the element, window and technical nodes are made with the first page that shows
  // them (a start with the project's home page in front needs none of them). The energy view is made now:
  // filled with the project, it computes the energy's results.
  registerSheetMaker(TSheet::tsItemLCA, [] { return new TtsItemLCA; });
  registerSheetMaker(TSheet::tsWinLCA, [] { return new TtsWinLCA; });
  registerSheet(TSheet::tsEnergyLCA, new TtsEnergyLCA);
  registerSheetMaker(TSheet::tsTecLCA, [] { return new TtsTecLCA; });
  // "Ecobilan du bâtiment": the building's results, recalculated, in front.
  setActionHandler(QStringLiteral("ac__OrmaProjectLCA"), [this] {
    if (!FData || !FData->project()) return;
    auto* lcaPage = qobject_cast<TtsProjectLCA*>(sheet(TSheet::tsProjectLCA));
    if (!lcaPage) return;
    lcaPage->setLCAPrefs(FData->LCAprefs());
    lcaPage->setProject(FData->project());
    lcaPage->ShowBuildingLCA(true);
    showSheet(TSheet::tsProjectLCA);
    // No node stands for this page: a click on any node, the one focused before too, leads back to it.
    if (auto* tree = qobject_cast<TProjectTree*>(FTree)) tree->ClearFocus();
  });
  setActionHandler(QStringLiteral("ac__BuildingsCompare"), [this] {
    if (!FData) return;
    TfmBuildingsCompare compare(FData->project(), FData->LCAprefs(), this);
    compare.ShowCompare();
  });
  // "Options graphiques": the colours of the results; then the legends and the view in front are redrawn.
  setActionHandler(QStringLiteral("me__LCADisplayOptions"), [this] {
    if (!FData) return;
    Tfm__PrefsLCA prefs(this);
    if (TTranslater* dico = FData->dico()) dico->TranslateForm(&prefs);
    prefs.AfterTranslate();
    if (!prefs.EditPrefs(FData->LCAprefs())) return;
    // A building page not made yet takes the preferences when it is filled.
    auto* lcaPage = qobject_cast<TtsProjectLCA*>(madeSheet(TSheet::tsProjectLCA));
    if (lcaPage) lcaPage->setLCAPrefs(FData->LCAprefs());
    if (lcaPage && currentSheet() == TSheet::tsProjectLCA && FData->project()) {
      lcaPage->ShowBuildingLCA(true);
    } else if (auto* tree = qobject_cast<TProjectTree*>(FTree)) {
      const TProjectNodeData node = tree->focusedNode();
      RecalcCurrentNode(currentSheet(), node.Element);
    }
  });
  setActionHandler(QStringLiteral("ac__Evolution"), [this] {
    if (!FData || !FData->project()) return;
    TfmEvolution evolution(this);
    evolution.setLCAPrefs(FData->LCAprefs());
    evolution.setProject(FData->project());
    // "Imprimer": the charts and their legend in the picture report, titled with the window's caption.
    connect(&evolution, &TfmEvolution::printRequested, this, [this, &evolution](QWidget* area) {
      QString error;
      if (!FData->PrintBmpCtrl(area, evolution.windowTitle(), QString(), nullptr, nullptr, nullptr, error) &&
          !error.isEmpty())
        showError(error);
    });
    evolution.ShowEvolution();
  });
}

// ---------------------------------------------------------------------------------------------------------
// Plugging in

void TfmMain::setProjectTree(QWidget* tree) {
  if (!tree || tree == FTree) return;
  const int at = FLeftLayout->indexOf(FTree);
  FLeftLayout->insertWidget(at, tree, 1);
  delete FTree;
  FTree = tree;
  applyStoredProperties(tree);
}

namespace {

// The user guide's chapter of each page and dialog (by object name); an inner page comes before the page
// holding it.
struct THelpChapterEntry {
  const char* name;
  udmTharmel::THelpChapter chapter;
};
using THelp = udmTharmel::THelpChapter;
constexpr THelpChapterEntry kHelpChapters[] = {
    // Main window pages
    {"ts__Project", THelp::contents},
    {"ts__OrmaOptionsLCA", THelp::options},
    {"ts__OrmaOptionsPHB", THelp::options},
    {"tsProject", THelp::project},
    {"tsEnergy", THelp::project},
    {"tsTechnical", THelp::project},
    {"tsItem", THelp::elements},
    {"tsWindow", THelp::elements},
    {"tsElementsFolder", THelp::elements},
    {"tsItemLCA", THelp::elements},
    {"tsWinLCA", THelp::elements},
    {"tsProjectLCA", THelp::buildingLCA},
    {"tsTecFolder", THelp::buildingLCA},
    {"tsTecLCA", THelp::buildingLCA},
    {"tsEnergyLCA", THelp::buildingLCA},
    {"fmReportPreview", THelp::reports},
    // Dialogs
    {"fmPredim", THelp::project},
    {"fmEnergyVectors", THelp::project},
    {"fmFrameCalculator", THelp::elements},
    {"fmPickConstruction", THelp::elements},
    {"fmMaterialsDBSearch", THelp::elements},
    {"fmGlazings", THelp::elements},
    {"fmLayerLCA", THelp::elements},
    {"fmEditMaterials", THelp::constructionEditor},
    {"fmEditConstructionLayerOptions", THelp::constructionEditor},
    {"fmMaterialSearch", THelp::constructionEditor},
    {"fmMaterialReplace", THelp::constructionEditor},
    {"fmLCACodes", THelp::constructionEditor},
    {"fmConcrete", THelp::constructionEditor},
    {"fmBuildingsCompare", THelp::buildingLCA},
    {"fmEvolution", THelp::buildingLCA},
    {"fm__TransportEditor", THelp::buildingLCA},
    {"fmSelectReportOrma", THelp::reports},
    {"fmOrmaOptions", THelp::options},
    {"fmMatDBUpdate", THelp::options},
    {"fm__PrefsLCA", THelp::options},
    {"fmRecoveryInterval", THelp::options},
};

bool HelpChapterNamed(const QString& name, udmTharmel::THelpChapter& chapter) {
  for (const THelpChapterEntry& e : kHelpChapters) {
    if (name == QLatin1String(e.name)) {
      chapter = e.chapter;
      return true;
    }
  }
  return false;
}

}  // namespace

udmTharmel::THelpChapter TfmMain::HelpChapterOf(const QWidget* focused) const {
  udmTharmel::THelpChapter chapter = udmTharmel::THelpChapter::contents;
  for (const QWidget* w = focused; w; w = w->parentWidget()) {
    if (HelpChapterNamed(w->objectName(), chapter)) return chapter;
    if (w == this) break;
    // Another window that names no chapter: the contents.
    if (w->isWindow()) return udmTharmel::THelpChapter::contents;
  }
  // Elsewhere in the main window (the tree, the menus): the chapter of the page shown.
  for (const QWidget* w = FpcInfo ? FpcInfo->currentWidget() : nullptr; w; w = w->parentWidget()) {
    if (HelpChapterNamed(w->objectName(), chapter)) return chapter;
    if (w == FpcInfo) break;
  }
  return udmTharmel::THelpChapter::contents;
}

void TfmMain::registerSheet(TSheet kind, QWidget* sheet) {
  if (!sheet) return;
  FSheetMakers.remove(kind);
  if (QWidget* old = FSheets.value(kind); old && old != sheet) {
    FpcInfo->removeWidget(old);
    delete old;
  }
  FSheets.insert(kind, sheet);
  FpcInfo->addWidget(sheet);
  applyStoredProperties(sheet);
}

void TfmMain::registerSheetMaker(TSheet kind, std::function<QWidget*()> make, std::function<void()> standIn) {
  if (FSheets.contains(kind) || !make) return;
  FSheetMakers.insert(kind, {std::move(make), std::move(standIn)});
}

void TfmMain::whenSheetMade(TSheet kind, std::function<void(QWidget*)> hook) {
  if (QWidget* made = madeSheet(kind))
    hook(made);
  else
    FSheetMadeHooks.emplace_back(kind, std::move(hook));
}

QWidget* TfmMain::sheet(TSheet kind) {
  if (QWidget* made = madeSheet(kind)) return made;
  const auto maker = FSheetMakers.constFind(kind);
  if (maker == FSheetMakers.cend()) return nullptr;
  QWidget* made = maker->make();
  registerSheet(kind, made);
  std::vector<std::function<void(QWidget*)>> hooks;
  for (auto it = FSheetMadeHooks.begin(); it != FSheetMadeHooks.end();) {
    if (it->first == kind) {
      hooks.push_back(std::move(it->second));
      it = FSheetMadeHooks.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& hook : hooks) hook(made);
  // As the sheets made with the window: translated, then filled.
  if (auto* s = dynamic_cast<TMainSheet*>(made)) {
    if (FTranslated && FData) {
      FData->TranslateForm(made);
      s->afterTranslate();
    }
    if (FFilled) {
      TUpdatingFromData filling(*this);
      s->fill();
    }
  }
  return made;
}

TfmMain::TSheet TfmMain::ResultsSheetOf(TSheet kind) {
  switch (kind) {
    case TSheet::tsItem:
      return TSheet::tsItemLCA;
    case TSheet::tsWin:
      return TSheet::tsWinLCA;
    case TSheet::tsEnergy:
      return TSheet::tsEnergyLCA;
    case TSheet::tsTec:
      return TSheet::tsTecLCA;
    default:
      return kind;
  }
}

void TfmMain::RecalcCurrentNode(TSheet kind, TOrmaElem* element) {
  if (!FData || !FData->project()) return;
  switch (ResultsSheetOf(kind)) {
    case TSheet::tsItemLCA:
      if (auto* v = qobject_cast<TtsItemLCA*>(sheet(TSheet::tsItemLCA)))
        if (auto* item = dynamic_cast<TOrmaItem*>(element)) v->ShowItemLCA(item);
      break;
    case TSheet::tsWinLCA:
      if (auto* v = qobject_cast<TtsWinLCA*>(sheet(TSheet::tsWinLCA)))
        if (auto* window = dynamic_cast<TOrmaWindow*>(element)) v->ShowWindowLCA(window);
      break;
    case TSheet::tsEnergyLCA:
      if (auto* v = qobject_cast<TtsEnergyLCA*>(sheet(TSheet::tsEnergyLCA)))
        if (auto* energy = dynamic_cast<TOrmaEnergy*>(element)) v->ShowEnergyLCA(energy);
      break;
    case TSheet::tsTecLCA:
      if (auto* v = qobject_cast<TtsTecLCA*>(sheet(TSheet::tsTecLCA)))
        if (auto* part = dynamic_cast<TOrmaTechnical*>(element)) v->ShowTechnicalLCA(part);
      break;
    case TSheet::tsTecFolder:
      if (auto* v = qobject_cast<TtsTecFolder*>(sheet(TSheet::tsTecFolder))) v->ShowTechnicalFolder();
      break;
    case TSheet::tsElemsFolder:
      if (auto* v = qobject_cast<TtsElemsFolder*>(sheet(TSheet::tsElemsFolder))) v->ShowElementsFolder();
      break;
    default:
      break;
  }
  if (FTreeHooks.refreshCurrentPage) FTreeHooks.refreshCurrentPage();
}

void TfmMain::showSheet(TSheet kind) {
  QWidget* w = sheet(kind);
  if (!w) return;
  // A data page shows with its results view in it.
  sheet(ResultsSheetOf(kind));
  // A results view shown as a tab of its node's data page: that page, with the tab in front.
  QWidget* page = w;
  while (page && page->parentWidget() != FpcInfo) {
    QWidget* parent = page->parentWidget();
    if (auto* tabs = qobject_cast<QTabWidget*>(parent ? parent->parentWidget() : nullptr))
      if (tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
    page = parent;
  }
  if (page) FpcInfo->setCurrentWidget(page);
}

TfmMain::TSheet TfmMain::currentSheet() const {
  QWidget* current = FpcInfo->currentWidget();
  for (auto it = FSheets.cbegin(); it != FSheets.cend(); ++it)
    if (it.value() == current) return it.key();
  return TSheet::tsEmpty;
}

void TfmMain::RecalcCurrentNode() {
  if (FRecalcPending) return;
  FRecalcPending = true;
  QTimer::singleShot(0, this, [this] { FlushRecalc(); });
}

void TfmMain::FlushRecalc() {
  if (!FRecalcPending) return;
  FRecalcPending = false;
  // The page's results, the tree's values and the LCA results read each construction once: nothing here
  // changes the registry or a construction.
  const TOrmaItemReadScope sharedConstructions;
  auto* sheet = dynamic_cast<TMainSheet*>(FpcInfo->currentWidget());
  if (TOrmaElem* element = sheet ? sheet->recalc() : nullptr) {
    UpdateInspectorNode(element, false);
    // The element's LCA results, shown beside its data.
    RecalcCurrentNode(currentSheet(), element);
  }
  EnableActions();
}

void TfmMain::setActionHandler(const QString& name, std::function<void()> handler) {
  QAction* a = FActions.value(name);
  if (!a) return;
  FHandlers.insert(name, std::move(handler));
  FAvailable.insert(name);
  // Enabled now; a rule that decides the action's enabling applies it right after (a rule may decide only
  // its visibility).
  a->setEnabled(true);
  EnableActions();
}

// ---------------------------------------------------------------------------------------------------------
// What the data module asks of the window

void TfmMain::UpdateFormData() {
  if (FUndo) FUndo->projectShown();
  TUpdatingFromData filling(*this);
  FFilled = true;
  // In the order of the kinds, a sheet not made yet by its stand-in (a copy: a fill may make a sheet).
  QList<TSheet> kinds = FSheets.keys();
  for (auto it = FSheetMakers.cbegin(); it != FSheetMakers.cend(); ++it)
    if (it->standIn) kinds << it.key();
  std::sort(kinds.begin(), kinds.end());
  for (TSheet kind : kinds) {
    if (QWidget* w = madeSheet(kind)) {
      if (auto* s = dynamic_cast<TMainSheet*>(w)) s->fill();
    } else if (const auto maker = FSheetMakers.constFind(kind); maker != FSheetMakers.cend()) {
      maker->standIn();
    }
  }
}

void TfmMain::updateInspector() {
  if (FTreeHooks.rebuild) FTreeHooks.rebuild();
}

void TfmMain::UpdateInspectorNode(TOrmaElem* elem, bool emptyChildren) {
  if (FUndo) FUndo->noteChange(elem);
  if (FTreeHooks.updateNode) FTreeHooks.updateNode(elem, emptyChildren);
}

bool TfmMain::WarnIfProjectNotSaved() const {
  return FActions.value(QStringLiteral("acOptions__WarnIfProjectNotSaved"))->isChecked();
}

void TfmMain::SetDefaultProjectFolder(const QString& folder) {
  if (!folder.isEmpty()) FDialogFolder = folder;
}

void TfmMain::EnableActions() {
  TMainState s;
  s.initialized = FInitialized;
  if (TdmTharmel* d = data()) {
    s.hasProject = d->project() != nullptr;
    s.isLCA = d->IsLCA();
    s.isPHB = d->IsPHB();
    s.isBLD = d->IsBLD();
    s.modified = s.hasProject && d->project()->Modified();
    s.devVersion = d->devVersion();
    s.showAndSaveDico = d->ShowAndSaveDico();
    if (s.hasProject) {
      s.norm = d->LCAGetCalcNorm();
      s.dataVersion = d->LCAGetDataVersion();
    }
  }
  if (FUndo) {
    s.canUndo = FUndo->canUndo();
    s.canRedo = FUndo->canRedo();
    FUndo->schedule();
  }
  for (const TActionState& state : EvaluateActionStates(s)) {
    if (state.name == objectName()) {
      // The menus and the pages wait for the start-up; the window itself stays movable and closable.
      menuBar()->setEnabled(*state.enabled);
      tbAll->setEnabled(*state.enabled);
      centralWidget()->setEnabled(*state.enabled);
      continue;
    }
    QAction* a = FActions.value(state.name);
    if (!a) continue;
    // An action whose command is not built yet stays disabled whatever its rule says.
    if (state.enabled) a->setEnabled(*state.enabled && isActionAvailable(state.name));
    if (state.visible) a->setVisible(*state.visible);
  }
  UpdateMainCaption();
  if (FRecovery) FRecovery->touched();
  if (FInitialized && !s.hasProject) showSheet(TSheet::tsNone);
  if (FTreeHooks.refreshCurrentPage) FTreeHooks.refreshCurrentPage();
}

void TfmMain::UpdateMainCaption() {
  const QString file = FData ? FData->CurrentFileName() : QString();
  setWindowTitle(MainCaption(QLatin1String(kProgramName), udmTharmel::ApplicationShortVersion(),
                             udmTharmel::ApplicationVersion(), file));
}

// ---------------------------------------------------------------------------------------------------------
// Start-up

void TfmMain::Showabout(bool autoClose) {
  if (!FAbout) {
    FAbout = new TfmAbout(this);
    if (FData) FData->TranslateForm(FAbout);
  }
  if (autoClose) {
    FAbout->setModal(false);
    FAbout->show();
    FAbout->raise();
  } else {
    FAbout->exec();
  }
}

void TfmMain::StartUp(TProgramModules& modules, const QStringList& arguments) {
  FData = modules.dataModule();
  if (!FData) return;
  FData->setMainWindow(this);
  FData->setReportLauncher(&FReportLauncher);
  InstallMessageDlg();
  FStartupFailures.clear();

  const auto step = [this](const QString& what, const std::function<void()>& run) {
    try {
      run();
    } catch (const std::exception& e) {
      FStartupFailures << what + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
      FStartupFailures << what;
    }
  };
  const auto stepName = [this](const char* id, const char* defaultText) {
    return FData->Translate(QString::fromLatin1(id), QString::fromUtf8(defaultText));
  };

  LoadSettings();
  const bool splash = ShowSplashAtStartup(arguments);
  bool closeProgram = false;
  QElapsedTimer shown;
  step(stepName("StartupStepTranslate", "Traduction de la fenêtre"), [&] {
    if (TTranslater* dico = FData->dico()) dico->SetActiveLang(FData->defaultLangId());
    ApplyDisplayLanguage(FData->defaultLangId());
    FData->setPrecisionCalculation(0);
    for (QAction* a : FLangActions) a->setChecked(a->data().toInt() == FData->defaultLangId());
    FData->TranslateForm(this);
    udmTharmel::InstallHelpHandler(this, *FData,
                                   [this](const QWidget* focused) { return HelpChapterOf(focused); });
  });
  if (splash) {
    step(stepName("StartupStepSplash", "Affichage de l'écran d'accueil"), [&] {
      Showabout(true);
      shown.start();
      FData->setProgressHandler([this](const QString& text) {
        if (FAbout && FAbout->isVisible()) FAbout->ShowProgress(text);
      });
    });
  }
  QCoreApplication::processEvents();
  // A failed check of the file association does not stop the start.
  try {
    CheckProjectFileAssociation(*FData);
  } catch (...) {
  }
  step(stepName("StartupStepLibraries", "Chargement des bibliothèques"),
       [&] { closeProgram = !LoadLibrariesAtStart(modules); });
  if (closeProgram) {
    if (FAbout) FAbout->close();
    rememberSettingsAtStart();
    FInitialized = true;
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  FSplashSentence = TStatusSentence::Said([this] {
    return FData->Translate(QStringLiteral("DBsLoaded"), QStringLiteral("Chargements terminé"));
  });
  FData->AboutProgress(FSplashSentence.text);
  FInitialized = true;

  step(stepName("StartupStepProject", "Ouverture du projet"), [&] {
    const TStartupChoice choice = ChooseStartupProject(
        arguments, FMRU.items(), FActions.value(QStringLiteral("acOptions__OpenLastProject"))->isChecked(),
        [](const QString& f) { return QFileInfo(f).isFile(); });
    switch (choice.open) {
      case TStartupOpen::CommandLineFile:
        doFileOpen(choice.fileName);
        break;
      case TStartupOpen::RecentFile:
        // Not moved in the recent lists: it is their first entry already.
        try {
          FData->LoadProject(choice.fileName, ck__AutoSort->isChecked());
        } catch (const std::exception& e) {
          showError(FData->Translate(QStringLiteral("ErrorOpeningORMAProj"),
                                     QStringLiteral("Erreur lors de l'ouverture de votre projet")) +
                    QStringLiteral(":\n") + QString::fromUtf8(e.what()));
        }
        break;
      case TStartupOpen::NewProject:
        break;
    }
    if (!FData->project()) FData->NewProject({npoShowInspector, npoShowMainForm, npoCheckForSave});
  });

  if (FAbout && FAbout->isVisible()) {
    if (!FStartupFailures.isEmpty() || !shown.isValid())
      FAbout->close();
    else
      FAbout->closeDelayed(static_cast<quint32>(qMin<qint64>(shown.elapsed(), TfmAbout::kMinSplashMs)));
  }
  step(stepName("StartupStepRecentFolders", "Dossiers récents"), [&] {
    if (!FMRU.isEmpty()) {
      const QString folder = RecentFolderOf(FMRU.items().first());
      if (QFileInfo(folder).isDir()) FDialogFolder = folder;
    }
    AddProjectFoldersToRecentFolders(FMRU, FMRUFolders);
    fillRecentMenus();
  });
  FUpdatingFromData = false;
  // The copies left by a program that did not end normally are offered once the first project (the command
  // line's, the last one or a new one) is open: a copy restored takes its place.
  step(stepName("StartupStepRecovery", "Copies de récupération"), [&] {
    FRecovery = std::make_unique<TMainRecovery>(*this, *FData, uRecovery::RecoveryFolder(false));
    FRecovery->offerLeftCopies();
  });
  EnableActions();
  rememberSettingsAtStart();
  if (!FStartupFailures.isEmpty())
    FData->ShowMessage(
        FData->Translate(QStringLiteral("warning"), QStringLiteral("Attention")),
        FData->Translate(QStringLiteral("StartupStepsFailed"),
                         QStringLiteral("Le démarrage n'a pas pu terminer ces étapes ; le programme "
                                        "continue avec ce qui a été chargé :")) +
            u'\n' + FStartupFailures.join(u'\n'));
}

// ---------------------------------------------------------------------------------------------------------
// File commands

QString TfmMain::askFile(bool save, const QString& proposed) {
  if (FFileDialog) return FFileDialog(save, FDialogFolder, proposed);
  const QString filter =
      (FData ? FData->Translate(QStringLiteral("OrmaFiles"), QStringLiteral("Fichier projet"))
             : QStringLiteral("Fichier projet")) +
      QStringLiteral(" (*.orma);;") +
      (FData ? FData->Translate(QStringLiteral("AllFiles"), QStringLiteral("Tous les fichiers"))
             : QStringLiteral("Tous les fichiers")) +
      QStringLiteral(" (*)");
  QFileDialog dialog(this, QString(), FDialogFolder, filter);
  dialog.setObjectName(save ? QStringLiteral("dlgSave") : QStringLiteral("dlgOpen"));
  dialog.setDefaultSuffix(QLatin1String(kProjectExtension));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!proposed.isEmpty()) dialog.selectFile(proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

void TfmMain::FileNew() {
  if (!FData) return;
  FData->NewProject({npoShowInspector, npoShowMainForm, npoCheckForSave});
  EnableActions();
}

void TfmMain::FileOpen() {
  const QString file = askFile(false, QString());
  if (!file.isEmpty()) doFileOpen(file);
}

void TfmMain::restoreAfterFailedOpen(bool hadProject, const QString& previousFile) {
  if (!hadProject || FData->project()) return;
  // The previous project was saved or given up at the save question: what is on disk is what it was.
  if (!previousFile.isEmpty() && QFileInfo(previousFile).isFile()) {
    try {
      FData->LoadProject(previousFile, ck__AutoSort->isChecked());
      return;
    } catch (const std::exception& e) {
      showError(QString::fromUtf8(e.what()));
    }
  }
  FData->NewProject({});
}

void TfmMain::doFileOpen(const QString& fileName) {
  if (!FData || fileName.isEmpty()) return;
  const QString file = QFileInfo(fileName).absoluteFilePath();
  const bool hadProject = FData->project() != nullptr;
  FSavedAs.clear();
  const QString before = FData->CurrentFileName();
  bool opened = false;
  try {
    opened = FData->LoadProject(file, ck__AutoSort->isChecked());
  } catch (const EAbort&) {
    // The user declined a file of a newer version: nothing to report.
    restoreAfterFailedOpen(hadProject, FSavedAs.isEmpty() ? before : FSavedAs);
  } catch (const std::exception& e) {
    showError(FData->Translate(QStringLiteral("ErrorOpeningORMAProj"),
                               QStringLiteral("Erreur lors de l'ouverture de votre projet")) +
              QStringLiteral(":\n") + QString::fromUtf8(e.what()));
    restoreAfterFailedOpen(hadProject, FSavedAs.isEmpty() ? before : FSavedAs);
  }
  // Only a file that opened goes to the top of the recent lists: one that was refused (no project, a
  // newer version declined, the save question cancelled) would stand there and fail again.
  if (opened) {
    AddToRecentLists(FMRU, FMRUFolders, file);
    fillRecentMenus();
  }
  EnableActions();
}

void TfmMain::FileSave() {
  if (!FData || !FData->project()) return;
  const QString file = FData->CurrentFileName();
  if (file.isEmpty()) {
    SaveProjectAs();
    return;
  }
  try {
    if (FData->SaveProject(file, {psa_checklastwrite})) FSavedAs = file;
  } catch (const std::exception& e) {
    showError(QString::fromUtf8(e.what()));
  }
  EnableActions();
}

void TfmMain::SaveProjectAs() {
  if (!FData || !FData->project()) return;
  QString proposed = FData->CurrentFileName();
  if (proposed.isEmpty()) {
    const QString name =
        FData->Translate(QStringLiteral("Newfilename"), QStringLiteral("nouveau projet.bld"));
    proposed = QDir(FDialogFolder)
                   .filePath(QFileInfo(name).completeBaseName() + u'.' + QLatin1String(kProjectExtension));
  }
  const QString file = askFile(true, proposed);
  if (file.isEmpty() || !folderForSaving(file)) return;
  try {
    if (FData->SaveProject(file, {})) {
      FSavedAs = file;
      // Both dialogs open next in the folder last used.
      FDialogFolder = QFileInfo(file).absolutePath();
      FMRU.add(file);
      fillRecentMenus();
    }
  } catch (const std::exception& e) {
    showError(QString::fromUtf8(e.what()));
  }
  EnableActions();
}

bool TfmMain::folderForSaving(const QString& file) {
  const QString folder = QFileInfo(file).absolutePath();
  if (QFileInfo(folder).isDir()) return true;
  const QString question = FData
                               ->Translate(QStringLiteral("ProjectFolderCreate"),
                                           QStringLiteral("Le dossier \"%1\" n'existe pas. Voulez-vous le "
                                                          "créer pour y enregistrer le projet ?"))
                               .replace(QLatin1String("%1"), QDir::toNativeSeparators(folder));
  if (FData->MessageDlgEx(QString(), question, TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) != mbYes)
    return false;
  if (QDir().mkpath(folder)) return true;
  showError(FData
                ->Translate(QStringLiteral("ProjectFolderCannotCreate"),
                            QStringLiteral("Le dossier \"%1\" ne peut pas être créé."))
                .replace(QLatin1String("%1"), QDir::toNativeSeparators(folder)));
  return false;
}

void TfmMain::FileClose() {
  if (!FData) return;
  FData->CloseProject(true);
  EnableActions();
}

void TfmMain::MRUClick(const QString& fileName) {
  if (QFileInfo(fileName).isFile()) {
    doFileOpen(fileName);
    return;
  }
  FMRU.remove(fileName);
  fillRecentMenus();
}

void TfmMain::MRUFoldersClick(const QString& folder) {
  if (!QFileInfo(folder).isDir()) {
    FMRUFolders.remove(folder);
    fillRecentMenus();
    return;
  }
  FDialogFolder = folder;
  FileOpen();
}

void TfmMain::fillRecentMenus() {
  const auto fill = [this](QMenu* menu, const TRecentList& list, bool folders) {
    menu->clear();
    int n = 0;
    for (const QString& item : list.items()) {
      ++n;
      const QString label = (n < 10 ? QStringLiteral("&%1 ").arg(n) : QStringLiteral("1&0 ")) + item;
      QAction* a = menu->addAction(label);
      a->setData(item);
      connect(a, &QAction::triggered, this, [this, item, folders] {
        if (folders)
          MRUFoldersClick(item);
        else
          MRUClick(item);
      });
    }
    menu->setEnabled(!list.isEmpty());
    menu->menuAction()->setEnabled(!list.isEmpty());
  };
  fill(me__FileOpenRecent, FMRU, false);
  fill(me__FileOpenRecentFolder, FMRUFolders, true);
}

bool TfmMain::FilePrint() {
  if (!FData) return false;
  TOrmaProject* project = FData->project();
  if (!project) return false;
  // The records of the construction report; elements whose construction cannot be found are named.
  TdmReportModels& models = PrepareReportModels(true);
  QStringList missing;
  AddProjectToReportModels(models, *project, missing);
  if (!missing.isEmpty()) showError(MissingElementsMessage(missing));
  QString error;
  if (FData->ShowOrmaReport(this, error)) return true;
  if (!error.isEmpty()) showError(error);
  return false;
}

QString TfmMain::chooseFileToRead(const QString& action, const QString& filter, const QString& dialogName) {
  if (FFileDialog) return FFileDialog(false, FDialogFolder, QString());
  QFileDialog dialog(this, FActions.value(action)->text(), FDialogFolder, filter);
  dialog.setObjectName(dialogName);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    return dialog.selectedFiles().first();
  return QString();
}

bool TfmMain::ImportCustBMP() {
  if (!FData) return false;
  const QString file =
      chooseFileToRead(QStringLiteral("acOptions__ImportCustBMP"),
                       FData->Translate(QStringLiteral("CustLogoFiles"), QStringLiteral("Images")) +
                           QStringLiteral(" (*.bmp *.png *.jpg *.jpeg)"),
                       QStringLiteral("dlgImportBMP"));
  if (file.isEmpty()) return false;
  QString error;
  if (FData->ImportCustBMP(file, error)) return true;
  showError(error);
  return false;
}

// Reads and plans the model on a worker thread; one that takes longer than a moment shows a progress whose
// Cancel stops it. The worker has what it is given here and nothing of the window's: the plan reads the job's
// own copy of the library, which the window may reload or change meanwhile. A worker given up on is left to
// end on its own: the window never waits for it.
TfmMain::TIfcImportAside TfmMain::importIfcAside(const QString& file, const TMaterialList* registry,
                                                 const QString& choices, TIfcModel& model,
                                                 TIfcImportPlan& plan, QString& error) {
  auto job = std::make_shared<TIfcImportJob>();
  job->file = file;
  // Told to terminate, the program stops the reading and the plan.
  const TStopAtTermination stopAtTermination(job->progress.cancel);
  SetIfcImportPlanner(*job, registry, choices);
  std::unique_ptr<QThread> worker(QThread::create([job] { RunIfcImportJob(*job); }));
  worker->start();
  const QString title =
      FData->Translate(QStringLiteral("fmIfcImport"), QStringLiteral("Importer un modèle IFC"));
  FIfcWorkers.setActive(job);
  const bool ended = WaitForIfcImport(this, title, *worker, *job);
  FIfcWorkers.setActive(nullptr);
  // The window was asked to close meanwhile: the import ends there, and the window closes.
  const bool closing = FIfcWorkers.takeCloseWish();
  if (closing) QTimer::singleShot(0, this, &QWidget::close);
  if (!ended || closing) {
    FIfcWorkers.park(std::move(worker), std::move(job));
    return TIfcImportAside::Cancelled;
  }
  worker->wait();
  switch (job->outcome.load()) {
    case TIfcImportOutcome::Planned:
      model = std::move(job->model);
      plan = std::move(job->planned);
      return TIfcImportAside::Planned;
    case TIfcImportOutcome::Failed:
      error = IfcImportFailure(*job);
      return TIfcImportAside::Failed;
    default:
      return TIfcImportAside::Cancelled;
  }
}

bool TfmMain::ImportIfc() {
  if (!FData) return false;
  const QString file =
      chooseFileToRead(QStringLiteral("ac__ImportIfc"),
                       FData->Translate(QStringLiteral("IfcModelFiles"), QStringLiteral("Modèle IFC")) +
                           QStringLiteral(" (*.ifc *.ifczip);;") +
                           FData->Translate(QStringLiteral("AllFiles"), QStringLiteral("Tous les fichiers")) +
                           QStringLiteral(" (*)"),
                       QStringLiteral("dlgImportIfc"));
  if (file.isEmpty()) return false;
  TMaterialList* registry = FData->MaterialList().materialList();
  const QString userFolder = FData->GetOptionsFolder(TOptLocation::optLocation_user, true);
  const QString choices =
      userFolder.isEmpty() ? QString() : QDir(userFolder).filePath(QLatin1String(IfcMaterialChoicesFileName));
  // The model is read, planned and reviewed aside: the open project stays as it is until the review's OK.
  TIfcModel model;
  TIfcImportPlan plan;
  QString error;
  switch (importIfcAside(file, registry, choices, model, plan, error)) {
    case TIfcImportAside::Cancelled:
      return false;
    case TIfcImportAside::Failed:
      showError(error);
      return false;
    case TIfcImportAside::Planned:
      break;
  }
  {
    TfmIfcImport review(plan, registry, this);
    review.setModel(&model);
    review.setMaterialChooser(FIfcMaterialChooser);
    review.setConstructionChooser(FIfcConstructionChooser);
    if (review.exec() != QDialog::Accepted) return false;
  }
  QStringList remarks;
  std::unique_ptr<TOrmaProject> project = CreateIfcProject(model, plan, registry, remarks);
  try {
    if (!FData->AdoptImportedProject(std::move(project), ck__AutoSort->isChecked())) {
      EnableActions();
      return false;
    }
  } catch (const std::exception& e) {
    showError(QString::fromUtf8(e.what()));
    EnableActions();
    return false;
  }
  FSavedAs.clear();
  SetDefaultProjectFolder(QFileInfo(file).absolutePath());
  // A new project that no file holds yet: the save question comes at its closing.
  FData->project()->SetModified();
  EnableActions();
  if (!RememberIfcMaterialChoices(plan, choices, &error)) ShowStatus(TStatusSentence::Fixed(error));
  if (QAction* lca = FActions.value(QStringLiteral("ac__OrmaProjectLCA")); lca && lca->isEnabled())
    lca->trigger();
  if (!remarks.isEmpty())
    FData->ShowMessage(
        FData->Translate(QStringLiteral("IfcRemarksTitle"), QStringLiteral("Remarques de l'import IFC")),
        remarks.join(u'\n'));
  return true;
}

void TfmMain::showError(const QString& text) {
  if (FData)
    FData->ShowMessage(FData->TranslateNM(QStringLiteral("rscError"), QStringLiteral("Erreur")), text);
}

void TfmMain::openFolder(int location) {
  if (location < 0 || location > 2) return;
  const QString folder = udmTharmel::GetOptionsFolder(static_cast<TOptLocation>(location), true);
  if (folder.isEmpty() || !udmTharmel::OpenDesktopUrl(QUrl::fromLocalFile(folder)))
    showNotOpened(QStringLiteral("FolderNotOpened"),
                  QString::fromUtf8("Le dossier n'a pas pu être ouvert: %s"),
                  QDir::toNativeSeparators(folder));
}

void TfmMain::showNotOpened(const QString& ident, const QString& text, const QString& what) {
  // Said as the help says it when the desktop has nothing to open it with.
  if (FData)
    FData->ShowMessage(udmTharmel::kApplicationName,
                       FData->Translate(ident, text).replace(QStringLiteral("%s"), what));
}

// ---------------------------------------------------------------------------------------------------------
// Language and settings

void TfmMain::SetLanguage(int langId) {
  if (!FData || !FData->dico()) return;
  TTranslater* dico = FData->dico();
  dico->SetActiveLang(langId);
  ApplyDisplayLanguage(langId);
  udmTharmel::WriteOptionString(TOptLocation::optLocation_user, QStringLiteral("info"),
                                QStringLiteral("lang"), dico->GetLangName(langId));
  for (QAction* a : FLangActions) a->setChecked(a->data().toInt() == langId);
  dico->TranslateAllForms();
}

void TfmMain::AfterTranslate(int langId) {
  // The LCA reference data speak the window's language (norm names, indicators, data sets).
  if (TdmLCA* lca = dmLCA()) lca->SetDicoLang(TLCALang(langId));
  UpdateMainCaption();
  if (FData) {
    // "About" + the program's name; the translator has just put back the bare caption.
    QAction* about = FActions.value(QStringLiteral("ac__HelpAbout"));
    const QString suffix = u' ' + QLatin1String(kProgramName) + QStringLiteral("...");
    if (!about->text().endsWith(suffix)) {
      QString caption = about->text();
      if (caption.endsWith(QLatin1String("..."))) caption.chop(3);
      about->setText(caption.trimmed() + suffix);
    }
    FActions.value(QStringLiteral("meOptionsLayersThicknessMM"))
        ->setText(FData->Translate(QStringLiteral("OptionsLayersThicknessMM"),
                                   QStringLiteral("Epaisseur des couches en [mm]")));
    qobject_cast<QLabel*>(FSheets.value(TSheet::tsNone))
        ->setText(FData->Translate(
            QStringLiteral("NoProjectOpen"),
            QStringLiteral("Aucun projet n'est ouvert. Créez-en un ou ouvrez un fichier projet.")));
    if (FAbout) FData->TranslateForm(FAbout);
    // The splash stays open beside the window for a moment after the start: its loading message follows a
    // switch made meanwhile, as the status bar's sentence does.
    if (FAbout && FAbout->isVisible() && FSplashSentence.say &&
        FAbout->laLoading->text() == FSplashSentence.text) {
      FSplashSentence = TStatusSentence::Said(FSplashSentence.say);
      FAbout->laLoading->setText(FSplashSentence.text);
    }
  }
  FTranslated = true;
  if (FUndo) FUndo->retranslate();
  // The building's calculation wrote what it could not count in the former language: it is computed again
  // for the pages to show it in the new one.
  if (TOrmaProject* p = FData ? FData->project() : nullptr;
      p && (!p->LCABuilding().output.lcaError.isEmpty() || !p->LCAMessages().isEmpty()))
    p->CalcLCA();
  for (QWidget* w : FSheets.values())
    if (auto* s = dynamic_cast<TMainSheet*>(w)) s->afterTranslate();
  // Tabs are laid out anew now, visible or not: a hidden tab bar kept the sizes of the former language's
  // texts and cut the longer texts of the new one.
  for (QTabBar* bar : findChildren<QTabBar*>()) {
    bar->setIconSize(bar->iconSize());  // marks the layout of the tabs out of date
    bar->adjustSize();                  // lays the tabs out
    bar->updateGeometry();
  }
  // The status bar's sentence in the new language; a text that cannot be said again goes.
  QStatusBar* status = statusBar();
  if (!status->currentMessage().isEmpty()) {
    if (FStatus.say && status->currentMessage() == FStatus.text)
      ShowStatus(TStatusSentence::Said(FStatus.say));
    else
      status->clearMessage();
  }
}

void TfmMain::ShowStatus(const TStatusSentence& sentence) {
  FStatus = sentence;
  statusBar()->showMessage(sentence.text);
}

QString TfmMain::settingsFileName() const {
  if (!udmTharmel::PrepareUserDirectories()) return {};
  return udmTharmel::GetAppStorageUserFilename();
}

void TfmMain::LoadSettings() {
  const QString file = settingsFileName();
  if (file.isEmpty()) return;
  FSettingsDamaged = !FStore.load(file);
  FSettingsAtStart = TAutoOptStore();
  if (FSettingsDamaged && FData)
    FData->ShowMessage(
        FData->Translate(QStringLiteral("warning"), QStringLiteral("Attention")),
        FData
            ->Translate(QStringLiteral("SettingsFileDamaged"),
                        QStringLiteral("Les réglages de la fenêtre (%s) n'ont pas pu être lus ; "
                                       "les réglages par défaut sont utilisés."))
            .replace(QStringLiteral("%s"), file));
  FMRU.setItems(FStore.readList(kSettingsRoot + QStringLiteral("MRU")));
  FMRUFolders.setItems(FStore.readList(kSettingsRoot + QStringLiteral("MRUFolders")));
  applyStoredProperties(this);
  const QRect stored = storedGeometry(FStore, kSettingsRoot, minimumSize());
  if (stored.isValid()) setGeometry(stored);
  if (FStore.readBool(kSettingsRoot + QStringLiteral("Maximized"), false))
    setWindowState(windowState() | Qt::WindowMaximized);
  fillRecentMenus();
  // The dialogs (the dictionary editor, the library export, the glazings) keep their places and sizes with
  // these settings, each under "forms\<group>\".
  SetDialogPlacementStore(
      {[this](const QString& group) { return storedGeometry(FStore, kDialogsRoot + group + u'\\', QSize()); },
       [this](const QString& group, const QRect& g) {
         storeGeometry(FStore, kDialogsRoot + group + u'\\', g);
       }});
}

void TfmMain::applyStoredProperties(QObject* root) {
  // The stored properties, each with its key, and their objects looked for in one walk of root's tree.
  QList<std::pair<const TStoredProperty*, QString>> stored;
  QSet<QString> objects;
  for (const TStoredProperty& p : MainFormStoredProperties())
    if (QString key = MainFormSettingKey(p.object, p.property); FStore.contains(key)) {
      stored.append({&p, std::move(key)});
      if (p.object != root->objectName()) objects.insert(p.object);
    }
  QHash<QString, QPointer<QObject>> named;
  for (const auto& [name, object] : DescendantsNamed(*root, objects).asKeyValueRange())
    named.insert(name, object);
  for (const auto& [property, key] : stored) {
    const TStoredProperty& p = *property;
    QObject* target = root->objectName() == p.object ? root : named.value(p.object).data();
    // One gone since (taken down by a property set before): looked for again.
    if (!target && named.contains(p.object)) target = root->findChild<QObject*>(p.object);
    if (!target && root == this) target = FActions.value(p.object);
    if (!target) continue;
    if (p.property == QLatin1String("Width")) {
      if (target == paLeft) {
        FTreePaneWidth = qMax(FStore.readInt(key, FTreePaneWidth), 100);
        FSplitter->setSizes({FTreePaneWidth, qMax(FSplitter->width() - FTreePaneWidth, 100)});
      }
    } else if (p.property == QLatin1String("ItemIndex")) {
      target->setProperty("currentIndex", FStore.readInt(key, 0));
    } else {
      target->setProperty("checked", FStore.readBool(key, target->property("checked").toBool()));
    }
  }
  // A part of the window made after the start shows what it was made with, which no user changed yet.
  if (root != this && FSettingsDamaged) storeProperties(FSettingsAtStart, *root);
}

void TfmMain::storeProperties(TAutoOptStore& store, const QObject& root) const {
  QSet<QString> objects;
  for (const TStoredProperty& p : MainFormStoredProperties()) objects.insert(p.object);
  const QHash<QString, QObject*> named = DescendantsNamed(root, objects);
  for (const TStoredProperty& p : MainFormStoredProperties()) {
    QObject* target = named.value(p.object);
    if (!target && &root == this) target = FActions.value(p.object);
    if (!target) continue;  // built by a later sheet: its stored value stays
    const QString key = MainFormSettingKey(p.object, p.property);
    if (p.property == QLatin1String("Width"))
      store.writeInt(key, FTreePaneWidth);
    else if (p.property == QLatin1String("ItemIndex"))
      store.writeInt(key, target->property("currentIndex").toInt());
    else
      store.writeBool(key, target->property("checked").toBool());
  }
}

void TfmMain::rememberSettingsAtStart() {
  // What a quit right now would store: a damaged settings file is rewritten only when that changed.
  if (!FSettingsDamaged) return;
  storeSettings();
  FSettingsAtStart = FStore;
}

void TfmMain::storeSettings() {
  storeProperties(FStore, *this);
  FStore.writeList(kSettingsRoot + QStringLiteral("MRU"), FMRU.items());
  FStore.writeList(kSettingsRoot + QStringLiteral("MRUFolders"), FMRUFolders.items());
  storeGeometry(FStore, kSettingsRoot, normalGeometry());
  FStore.writeBool(kSettingsRoot + QStringLiteral("Maximized"), isMaximized());
}

bool TfmMain::SaveSettings(QString* error) {
  const QString file = settingsFileName();
  if (file.isEmpty()) return false;
  storeSettings();
  if (FSettingsDamaged && QFileInfo::exists(file)) {
    // A damaged settings file stays as it is through a start and a quit alone; the first change of the
    // session keeps it aside before it is replaced.
    if (FStore.saveToBytes() == FSettingsAtStart.saveToBytes()) return true;
    if (!udmTharmel::KeepDamagedFileAside(file)) {
      if (error) *error = QDir::toNativeSeparators(file + QStringLiteral(".bad"));
      return false;
    }
  }
  FSettingsDamaged = false;
  return FStore.save(file, error);
}

// ---------------------------------------------------------------------------------------------------------
// Window events

void TfmMain::closeEvent(QCloseEvent* event) {
  // An import under way stops first; the window closes once it is over.
  if (FIfcWorkers.stopActive()) {
    event->ignore();
    return;
  }
  // A stopped import's worker ends before the program does.
  FIfcWorkers.settle();
  if (FData && FInitialized && !FData->CloseProject(true)) {
    event->ignore();
    return;
  }
  if (FData && FInitialized) {
    QString error;
    if (!SaveSettings(&error) && !error.isEmpty())
      FData->ShowMessage(
          FData->Translate(QStringLiteral("warning"), QStringLiteral("Attention")),
          FData->Translate(QStringLiteral("SettingsNotSaved"),
                           QStringLiteral("Les réglages de la fenêtre n'ont pas pu être enregistrés.")) +
              u'\n' + error);
    if (TdmLCA* lca = dmLCA()) lca->SaveUserTransports();
    // Preferences that did not read at start left the defaults: unchanged, their file stays as it is.
    if (!udmTharmel::LCAPrefsFileUnreadable() || FData->LCAprefs() != DefaultLCAPrefs())
      udmTharmel::SaveLCAPrefsFile(FData->LCAprefs());
  }
  if (FRecovery) FRecovery->end();
  if (FAbout) FAbout->close();
  event->accept();
}

void TfmMain::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && FInitialized) EnableActions();
  if (event->type() == QEvent::LanguageChange) UpdateMainCaption();
  QMainWindow::changeEvent(event);
}

void TfmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls()) files << url.toLocalFile();
  if (DragDropDrop(files)) event->acceptProposedAction();
}

bool TfmMain::DragDropDrop(const QStringList& files) {
  for (const QString& file : files) {
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
      doFileOpen(file);
      return true;
    }
  }
  return false;
}
