// The program's main window on the shipped program folder, driven as a user would: it starts with a sample
// project on the command line, shows its title, tree and actions, opens, saves, saves under a new name and
// closes projects, answers the save question, and is photographed in German and English.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyleOption>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <iostream>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <QComboBox>
#include <QGraphicsView>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUuid>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include "../reports/gui/ReportTestSupport.h"
#include "ChartChecks.h"
#include "LayoutChecks.h"
#include "LoopbackHttpsServer.h"
#include "ShellTestFolders.h"
#include "TestPaths.h"
#include "WindowWalker.h"
#include "uApplyControlStates.h"
#include "uAutoOptStore.h"
#include "uChoiceDelegate.h"
#include "uConstruction.h"
#include "uConstructionCalc.h"
#include "uConstructionDrawing.h"
#include "uConstructionString.h"
#include "uDataModuleReports.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uEditItemConstruction.h"
#include "uEditorCommands.h"
#include "uEditorLaunchers.h"
#include "uElementPageState.h"
#include "uGlaser.h"
#include "uGlazing.h"
#include "uHelpOpener.h"
#include "uHomePageState.h"
#include "uItemReportDelay.h"
#include "uItemResults.h"
#include "uLCAArith.h"
#include "uLCAChartsDisplay.h"
#include "uLCAFiles.h"
#include "uLCALimitChart.h"
#include "uLCAPrefs.h"
#include "uLCAReport.h"
#include "uLCAReportShow.h"
#include "uLCAUtils.h"
#include "uLCAUtilsFormat.h"
#include "uLCAUtilsGrids.h"
#include "uLCAUtilsResults.h"
#include "uLCAUtilsWidgets.h"
#include "uMainState.h"
#include "uMainTree.h"
#include "uMatDBLibrary.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uMaterialsDB.h"
#include "uMemTable.h"
#include "uMemTableModel.h"
#include "uMeteos.h"
#include "uNews.h"
#include "uNewsIndicator.h"
#include "uNodeLCAState.h"
#include "uNumericEdit.h"
#include "uOrmaCalcOptions.h"
#include "uOrmaEnergy.h"
#include "uOrmaGroup.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uOrmaTechnical.h"
#include "uOrmaWindow.h"
#include "uProgramServices.h"
#include "uProgramStart.h"
#include "uProjectLCAState.h"
#include "uProjectServices.h"
#include "uProjectTree.h"
#include "uProjectTreeRules.h"
#include "uReportExport.h"
#include "uReportRender.h"
#include "uReportSelection.h"
#include "uReportSettings.h"
#include "uSheetHelpers.h"
#include "uShellLibraries.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "uUpgradeClient.h"
#include "uUserFiles.h"
#include "udmLCA.h"
#include "udmReportModels.h"
#include "udmTharmel.h"
#include "ufmAbout.h"
#include "ufmBuildingsCompare.h"
#include "ufmConcrete.h"
#include "ufmEditMaterials.h"
#include "ufmEnergyVectors.h"
#include "ufmEvolution.h"
#include "ufmFrameCalculator.h"
#include "ufmGlazings.h"
#include "ufmLCACodes.h"
#include "ufmLayerLCA.h"
#include "ufmMain.h"
#include "ufmMatDBExport.h"
#include "ufmMatDBUpdate.h"
#include "ufmMaterialSearch.h"
#include "ufmMaterialsDBSearch.h"
#include "ufmMeteoNew.h"
#include "ufmMeteos.h"
#include "ufmOrmaOptions.h"
#include "ufmPredim.h"
#include "ufmPrepareUpgrade.h"
#include "ufmReportPreview.h"
#include "ufmSelectReportOrma.h"
#include "ufmTranslate.h"
#include "ufmTransportEditor.h"
#include "ufmUpgrade.h"
#include "utsElemsFolder.h"
#include "utsEnergy.h"
#include "utsHome.h"
#include "utsItem.h"
#include "utsNodeLCA.h"
#include "utsProject.h"
#include "utsProjectLCA.h"
#include "utsTechnical.h"
#include "utsWin.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '[' << l.join(", ").toStdString() << ']';
}
QT_END_NAMESPACE

namespace {

const char kHouse[] = "Sample single-family house.orma";
const char kApartments[] = "Sample renovated apartment building.orma";

QString programDir() {
  return QString::fromLocal8Bit(qgetenv("VITREL_PROGRAM_DIR"));
}

class MainRoad : public ::testing::Test {
 protected:
  // The program folder the window starts on: the shipped one.
  virtual QString programFolder() const { return programDir(); }

  void SetUp() override {
    QApplication::setApplicationVersion("0.1.0.0");
    udmTharmel::SetProgramFolder(programFolder());
    work = folders.userConfig + "projects/";
    QDir().mkpath(work);
    for (const char* name : {kHouse, kApartments})
      ASSERT_TRUE(QFile::copy(programDir() + "/samples/" + name, work + name)) << name;
    QString error;
    ASSERT_TRUE(modules.Create(error)) << error.toStdString();
    dm = modules.dataModule();
    dm->setMessageHandler(
        [this](const QString& caption, const QString& text) { messages << caption + ": " + text; });
    window = std::make_unique<TfmMain>();
    window->setFileDialog([this](bool save, const QString&, const QString& proposed) {
      proposals << proposed;
      return save ? saveAnswer : openAnswer;
    });
    window->show();
  }

  void TearDown() override {
    if (window) {
      answer = mbNo;
      window->close();
      window.reset();
    }
    reportModule.reset();
    udmTharmel::SetProgramFolder(QString());
  }

  // A catalogue record read from its library text and registered as the user's: the entry of recordId, or
  // null with the failure told.
  const TBasicMaterialDB* registerCatalogueRecord(const QString& xml, const QString& recordId) {
    TMaterialsDB pics(nullptr, matorgProductor, false);
    if (pics.LoadFromString(xml, "pics") != 0) {
      ADD_FAILURE() << pics.LastError().toStdString();
      return nullptr;
    }
    std::unique_ptr<TBasicMaterialDB> copy = pics.GetMaterials(0)->CreateCopy();
    TMaterialList* registry = dm->MaterialList().materialList();
    if (registry->AddMaterialDB(copy, matorgUser) < 0) {
      ADD_FAILURE() << "the record was not registered";
      return nullptr;
    }
    int listId = -1;
    return registry->FindMaterialDB(recordId, listId);
  }

  // The record's first picture in the picture cache as a download leaves it, a red square: false when the
  // record names none or the file cannot be written.
  bool cacheRedPictureOf(const TBasicMaterialDB* record) {
    QString url, hashName;
    if (!record->FindFirstImageURLAndHash(dm->dico()->ActiveLangName(), url, hashName)) return false;
    const QString cache = dm->GetLibraryFolder(TLibraryFolderType::libfolder_cacheMCT);
    if (!QDir().mkpath(cache)) return false;
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    return red.save(QDir(cache).filePath(hashName), "PNG");
  }

  // The start-up installs the program's message boxes; the test answers them itself.
  void start(const QStringList& arguments) {
    window->StartUp(modules, arguments);
    dm->setDialogHandler([this](const QString& text, TMsgDlgType, TMsgDlgButtons) {
      questions << text;
      return answer;
    });
  }

  // The window's command opens its dialog of class D: act on it once it shows, then it is closed (another
  // dialog is refused). False when no D showed.
  template <class D>
  bool actOnDialog(const char* command, const std::function<void(D&)>& act) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      auto* d = qobject_cast<D*>(modal);
      if (!d) {
        if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
        return;
      }
      shown = true;
      act(*d);
      if (d->isVisible()) d->reject();
    });
    window->action(command)->trigger();
    return shown;
  }

  // The station deleted in "Voir climats..." as the user does it: false when the dialog would not offer it.
  bool deleteInStationList(TMeteo* station) {
    bool deletable = false;
    actOnDialog<TfmMeteos>("ac__ShowMeteos", [&](TfmMeteos& d) {
      d.confirmDelete = [](const QString&) { return true; };
      d.focusMeteo(station);
      deletable = d.focusedMeteo() == station && d.btDelete->isEnabled();
      d.btDelete->click();
    });
    return deletable;
  }

  // The sample house open on its energy page, under a norm that counts the operating energy (the page's
  // pre-dimensioning button is there); null with the failure told.
  TtsEnergy* houseOnItsEnergyPage() {
    start({work + kHouse});
    auto* tree = window->findChild<TProjectTree*>();
    auto* energyPage = qobject_cast<TtsEnergy*>(window->sheet(TfmMain::TSheet::tsEnergy));
    if (!tree || !energyPage) {
      ADD_FAILURE() << "no project tree or energy page";
      return nullptr;
    }
    dm->project()->setLCACalcNorm(cn2000W);
    dm->ConnectLCALibrary();
    window->updateInspector();
    if (!tree->SelectEnergyNode().isValid() || window->currentSheet() != TfmMain::TSheet::tsEnergy) {
      ADD_FAILURE() << "the energy page is not shown";
      return nullptr;
    }
    return energyPage;
  }

  // The editors' menu commands, as the program installs them.
  void installEditorCommands() {
    InstallEditorCommands(window.get(), [this](const QString& name, std::function<void()> handler) {
      window->setActionHandler(name, std::move(handler));
    });
  }

  // The commands of the menus, pages and pop-ups that open windows and dialogs, for a walker (see the walk of
  // every window below): the handlers are installed before the start, the commands listed after it.
  struct TWalkPlan {
    std::vector<std::pair<const char*, std::function<void()>>> pages;  // the main window's pages
    std::vector<TWalkCommand> commands;
  };
  void installWalkedCommands();
  TWalkPlan walkPlan();

  // Every action with a rule shows it; one whose command is not built yet is disabled.
  void expectActionsByTheTable() {
    TMainState s;
    s.initialized = window->Initialized();
    s.hasProject = dm->project() != nullptr;
    s.isLCA = dm->IsLCA();
    s.isPHB = dm->IsPHB();
    s.isBLD = dm->IsBLD();
    s.modified = s.hasProject && dm->project()->Modified();
    s.devVersion = dm->devVersion();
    s.showAndSaveDico = dm->ShowAndSaveDico();
    if (s.hasProject) {
      s.norm = dm->LCAGetCalcNorm();
      s.dataVersion = dm->LCAGetDataVersion();
    }
    for (const TActionState& st : EvaluateActionStates(s)) {
      if (st.name == "fmMain") {
        EXPECT_EQ(window->menuBar()->isEnabled(), *st.enabled);
        continue;
      }
      QAction* a = window->action(st.name);
      ASSERT_NE(a, nullptr) << st.name.toStdString();
      if (st.enabled) {
        EXPECT_EQ(a->isEnabled(), *st.enabled && window->isActionAvailable(st.name)) << st.name.toStdString();
      }
      if (st.visible) {
        EXPECT_EQ(a->isVisible(), *st.visible) << st.name.toStdString();
      }
    }
    for (const QString& name : window->actionNames()) {
      if (!window->isActionAvailable(name) && !ActionsWithRules().contains(name) && !name.startsWith("me")) {
        EXPECT_FALSE(window->action(name)->isEnabled()) << name.toStdString() << " has no command yet";
      }
    }
  }

  ShellTestFolders folders;
  QString work;
  TProgramModules modules;
  TdmTharmel* dm = nullptr;
  std::unique_ptr<TfmMain> window;
  std::unique_ptr<QObject> reportModule;  // the program's LCA report module, made as the start-up makes it
  QStringList messages, questions, proposals;
  int answer = mbNo;
  QString saveAnswer, openAnswer;
};

// The building LCA report of the open project, as File > Print will make it: the stored report options, the
// program's report module, written to PDF; its total is the project's own.
TEST_F(MainRoad, BuildingLCAReportOfTheOpenProjectToPdf) {
  start({work + kHouse});
  TOrmaProject* project = dm->project();
  ASSERT_NE(project, nullptr);
  std::unique_ptr<QObject> module = CreateProgramReportModule();
  ASSERT_NE(dmReportLCA(), nullptr);
  TReportOpts opts = udmTharmel::GetReportOpts();
  const TLCAReportArgs args = LCAReportArgsOf(opts, udmTharmel::GetReportChecks().contains(RepEcoEcccBat),
                                              project->LCACalcNorm(), project->LCACalcOpts());
  const QString pdf = work + "report.pdf";
  QString error;
  ASSERT_TRUE(ExportBuildingLCAReportPdf(*dmReportLCA(), *project, args, 0, pdf, error))
      << error.toStdString();
  EXPECT_GT(QFile(pdf).size(), 10000);
  EXPECT_FALSE(project->Modified());
  module.reset();
  EXPECT_EQ(dmReportLCA(), nullptr);
}

// File > Print as the user gives it: the report selection dialog (answered here when it shows), then the
// report chosen. The preview of the report is written to PDF instead of being shown. A cancelled choice
// prints and says nothing.
TEST_F(MainRoad, PrintsThroughTheFileMenu) {
  start({work + kHouse});
  ASSERT_NE(dm->project(), nullptr);
  std::unique_ptr<QObject> module = CreateProgramReportModule();
  const QString pdf = work + "printed.pdf";
  int previews = 0;
  SetReportPreviewHook([&](const TPreparedReport& pages, QWidget*) {
    ++previews;
    QString error;
    EXPECT_TRUE(ExportReportToPdf(pages, pdf, error)) << error.toStdString();
  });
  QMenu* file = window->menuBar()->findChild<QMenu*>("me__File");
  ASSERT_NE(file, nullptr);
  QAction* print = window->action("ac__FilePrint");
  ASSERT_TRUE(file->actions().contains(print));
  ASSERT_TRUE(print->isEnabled());

  struct Case {
    const char* name;
    const char* typeButton;  // null: the dialog is cancelled
    bool shown;
    bool reported;
  };
  const Case cases[] = {
      {"cancelled", nullptr, false, false},
      {"building LCA report", "ReportTypeItem1", true, false},
      {"building-physics report", "ReportTypeItem0", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(pdf);
    previews = 0;
    messages.clear();
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<TfmSelectReportOrma*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      dialogSeen = true;
      if (!c.typeButton) {
        form->reject();
        return;
      }
      auto* type = form->findChild<QRadioButton*>(c.typeButton);
      ASSERT_NE(type, nullptr);
      type->click();
      form->findChild<QAbstractButton*>("bb__ok")->click();
    });
    print->trigger();
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(previews, c.shown ? 1 : 0);
    EXPECT_EQ(QFile(pdf).size() > 10000, c.shown);
    EXPECT_EQ(messages.size(), c.reported ? 1 : 0) << messages.join('\n').toStdString();
    if (c.typeButton) {
      // the LCA report's check is on only when that report was chosen
      EXPECT_EQ(udmTharmel::GetReportChecks().contains(RepLCAReport),
                qstrcmp(c.typeButton, "ReportTypeItem1") == 0);
    }
  }
  EXPECT_FALSE(dm->project()->Modified());
  SetReportPreviewHook({});
}

// File > Print with the page of results by eCCC-Bât cost category ticked on the LCA options: the report
// shown holds that page, its title and the categories of the house's layers with their lines.
TEST_F(MainRoad, PrintsTheLCAReportWithItsCostCategoryPage) {
  start({work + kHouse});
  ASSERT_NE(dm->project(), nullptr);
  std::unique_ptr<QObject> module = CreateProgramReportModule();
  TPreparedReport shown;
  SetReportPreviewHook([&](const TPreparedReport& pages, QWidget*) { shown = pages; });
  bool dialogSeen = false;
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TfmSelectReportOrma*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    dialogSeen = true;
    form->findChild<QRadioButton*>("ReportTypeItem1")->click();
    auto* eccc = form->findChild<QCheckBox*>("ck__EcccBatReport");
    ASSERT_NE(eccc, nullptr);
    EXPECT_TRUE(eccc->isVisibleTo(form));
    eccc->setChecked(true);
    form->findChild<QAbstractButton*>("bb__ok")->click();
  });
  window->action("ac__FilePrint")->trigger();
  EXPECT_TRUE(dialogSeen);
  EXPECT_TRUE(udmTharmel::GetReportChecks().contains(RepEcoEcccBat));
  ASSERT_FALSE(shown.isEmpty());
  QStringList titles, codes, names, lines;
  int ecccPages = 0;
  for (const TReportPreparedPage& page : shown.pages) {
    if (page.pageName == "PageEcccBat") {
      const QString png = QStringLiteral("main_lca_report_eccc_%1.png").arg(++ecccPages);
      EXPECT_TRUE(RenderReportPageImage(page, 80).save(png)) << png.toStdString();
    }
    for (const TReportItem* it : page.itemsNamed("Me__EcccBatResults")) titles << it->text;
    for (const TReportItem* it : page.itemsNamed("meEcccCode")) codes << it->text;
    for (const TReportItem* it : page.itemsNamed("meEcccName")) names << it->text;
    for (const TReportItem* it : page.itemsNamed("meEcccMatName")) lines << it->text;
  }
  // The title heads each page of the part.
  EXPECT_EQ(titles.size(), ecccPages);
  ASSERT_FALSE(titles.isEmpty());
  EXPECT_EQ(titles.first(), QString::fromUtf8("Résultats par catégorie eCCC-Bât"));
  ASSERT_FALSE(codes.isEmpty());
  EXPECT_FALSE(codes.first().isEmpty());
  EXPECT_EQ(codes.size(), names.size());
  EXPECT_FALSE(names.first().isEmpty());
  EXPECT_FALSE(lines.isEmpty());
  EXPECT_FALSE(dm->project()->Modified());
  SetReportPreviewHook({});
}
}  // namespace

TEST_F(MainRoad, StartsWithTheProjectOfTheCommandLineAndWorksItsFiles) {
  const QString house = work + kHouse;
  start({house});
  ASSERT_TRUE(window->Initialized());
  EXPECT_TRUE(window->startupFailures().isEmpty()) << window->startupFailures().join("\n").toStdString();
  EXPECT_EQ(window->aboutBox(), nullptr);  // a command-line argument: no splash
  ASSERT_NE(dm->project(), nullptr);
  EXPECT_EQ(dm->CurrentFileName(), house);
  // One version text everywhere: the caption with and without a project, the about box, the IFC and report
  // headers' full name.
  const QString version = udmTharmel::ApplicationVersion();
  EXPECT_EQ(version, "0.1 (build 0)");
  EXPECT_EQ(window->windowTitle(), "Vitrel " + version + ": " + house);
  EXPECT_EQ(udmTharmel::ApplicationFullName(), "Vitrel " + version);
  EXPECT_EQ(udmTharmel::FormatRPTApplicationTitle(2, ProjectProgramVersion()),
            "Software Vitrel v." + version);
  ASSERT_NE(window->projectTree(), nullptr);
  EXPECT_TRUE(window->projectTree()->isVisible());
  EXPECT_NE(window->pcInfo(), nullptr);
  EXPECT_EQ(window->MRU().items(), QStringList{house});
  EXPECT_EQ(window->MRUFolders().items(), QStringList{work});
  EXPECT_FALSE(window->action("ac__FileSave")->isEnabled());
  expectActionsByTheTable();

  // Open another project through the dialog: the recent lists take it at the top.
  const QString apartments = work + kApartments;
  openAnswer = apartments;
  window->action("ac__FileOpen")->trigger();
  EXPECT_EQ(dm->CurrentFileName(), apartments);
  EXPECT_EQ(window->MRU().items(), (QStringList{apartments, house}));
  expectActionsByTheTable();

  // A file that cannot be read is reported, stays off the recent lists and leaves the open project.
  const QString unreadable = work + "unreadable.orma";
  QDir().mkpath(unreadable);  // a folder under a project's name
  messages.clear();
  window->doFileOpen(unreadable);
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages.join("\n").contains("Erreur lors de l'ouverture de votre projet"))
      << messages.join("\n").toStdString();
  ASSERT_NE(dm->project(), nullptr);
  EXPECT_EQ(dm->CurrentFileName(), apartments);
  EXPECT_EQ(window->MRU().items(), (QStringList{apartments, house}));

  // A damaged file is read as far as it goes and the reader's remarks are shown.
  const QString damaged = work + "damaged.orma";
  ShellTestFolders::write(damaged,
                          "PRG_VERSION=4.0\r\nFILE_VERSION=8\r\nBEGIN ORMAGROUPS\r\n  bls = abc\r\nEND\r\n");
  messages.clear();
  window->doFileOpen(damaged);
  EXPECT_TRUE(messages.join("\n").contains("abc")) << messages.join("\n").toStdString();
  EXPECT_EQ(dm->CurrentFileName(), damaged);
  window->doFileOpen(apartments);
  EXPECT_EQ(window->MRU().items(), (QStringList{apartments, damaged, house}));

  // Save as into a folder that does not exist asks first: No saves nothing and makes no folder.
  const QString copy = work + "copy/apartments copy.orma";
  saveAnswer = copy;
  questions.clear();
  answer = mbNo;
  window->action("ac__FileSaveAs")->trigger();
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions[0].contains(QDir::toNativeSeparators(work + "copy"))) << questions[0].toStdString();
  EXPECT_FALSE(QFileInfo::exists(work + "copy"));
  EXPECT_EQ(dm->CurrentFileName(), apartments);

  // Yes makes the folder. The current name is proposed; the new name goes on the recent projects, not the
  // folders.
  answer = mbYes;
  proposals.clear();
  window->action("ac__FileSaveAs")->trigger();
  answer = mbNo;
  EXPECT_EQ(proposals, QStringList{apartments});
  EXPECT_TRUE(QFileInfo(copy).isFile());
  EXPECT_EQ(dm->CurrentFileName(), copy);
  EXPECT_EQ(window->MRU().items().first(), copy);
  EXPECT_FALSE(window->MRUFolders().items().contains(work + "copy/"));

  // Save after a change writes the file and disables Save again.
  dm->project()->SetModified();
  window->EnableActions();
  EXPECT_TRUE(window->action("ac__FileSave")->isEnabled());
  const QDateTime before = QFileInfo(copy).lastModified();
  QTest::qWait(20);
  window->action("ac__FileSave")->trigger();
  EXPECT_FALSE(dm->project()->Modified());
  EXPECT_FALSE(window->action("ac__FileSave")->isEnabled());
  EXPECT_GE(QFileInfo(copy).lastModified(), before);

  // Close: no project, the empty sheet, the file commands off.
  window->action("ac__FileClose")->trigger();
  EXPECT_EQ(dm->project(), nullptr);
  EXPECT_EQ(window->windowTitle(), "Vitrel " + version);
  EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsNone);
  for (const char* name : {"ac__FileSave", "ac__FileSaveAs", "ac__FileClose", "ac__FilePrint"})
    EXPECT_FALSE(window->action(name)->isEnabled()) << name;
  expectActionsByTheTable();

  // A new untitled project proposes the translated default name with the project extension.
  window->action("ac__FileNew")->trigger();
  ASSERT_NE(dm->project(), nullptr);
  saveAnswer.clear();
  proposals.clear();
  window->SaveProjectAs();
  ASSERT_EQ(proposals.size(), 1);
  EXPECT_EQ(QFileInfo(proposals[0]).fileName(), "nouveau projet.orma");
}

// Files that are no project, opened through File > Open over a modified project: each is refused with a
// message naming it, no save question comes, the project stays open and modified, and a later Save writes
// the project's own file, never the refused one.
TEST_F(MainRoad, FilesThatAreNoProjectAreRefusedAndTheOpenProjectStays) {
  const QString house = work + kHouse;
  start({house});
  window->action("acOptions__WarnIfProjectNotSaved")->setChecked(true);
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  p->AddItem(true)->setName("Unsaved wall");
  window->EnableActions();
  const int elements = p->ElementsCount();
  QByteArray randomBytes;
  for (int i = 0; i < 2048; ++i) randomBytes.append(char((i * 7919 + 13) % 251));
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const QList<Case> cases = {
      {"notes.orma", "Shopping list\r\nmilk = 2\r\n"},
      {"random.orma", randomBytes},
      {"empty.orma", ""},
      {"newer.orma", "FILE_VERSION=99\r\nBEGIN ORMAGROUPS\r\nEND\r\n"},
  };
  for (const Case& c : cases) {
    const QString file = work + c.name;
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
    }
    messages.clear();
    questions.clear();
    answer = mbNo;  // the newer version's question: not read
    openAnswer = file;
    window->action("ac__FileOpen")->trigger();
    EXPECT_EQ(dm->project(), p) << c.name;
    EXPECT_EQ(dm->CurrentFileName(), house) << c.name;
    EXPECT_EQ(p->ElementsCount(), elements) << c.name;
    EXPECT_TRUE(p->Modified()) << c.name;
    EXPECT_TRUE(window->action("ac__FileSave")->isEnabled()) << c.name;
    EXPECT_FALSE(window->MRU().items().contains(file)) << c.name;
    if (QByteArray(c.name) == "newer.orma") {
      // Only the version question, asked before the project is closed; declining it says nothing more.
      ASSERT_EQ(questions.size(), 1) << questions.join("\n").toStdString();
      EXPECT_TRUE(questions[0].contains("version")) << questions[0].toStdString();
      EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    } else {
      EXPECT_TRUE(questions.isEmpty()) << c.name << ": " << questions.join("\n").toStdString();
      ASSERT_EQ(messages.size(), 1) << c.name;
      EXPECT_TRUE(messages[0].contains("Erreur lors de l'ouverture de votre projet"))
          << messages[0].toStdString();
      EXPECT_TRUE(messages[0].contains(file)) << messages[0].toStdString();
    }
  }
  // The refused files are as they were; Save writes the open project to its own file.
  window->action("ac__FileSave")->trigger();
  EXPECT_FALSE(p->Modified());
  for (const Case& c : cases) EXPECT_EQ(ShellTestFolders::read(work + c.name), c.bytes) << c.name;
  TOrmaProject reread;
  reread.LoadProject(house);
  EXPECT_EQ(reread.ElementsCount(), elements);
}

// The result views forget what they showed once it is gone: an element or a window deleted through the
// tree, a technical part of a project closed by File > Open or File > New. The language switch then redraws
// every page, hidden ones included, and reads nothing that was freed (the sanitizer build with the windows
// runs this step under AddressSanitizer).
TEST_F(MainRoad, ResultViewsForgetDeletedElementsAndClosedProjects) {
  start({work + kHouse});
  auto* tree = window->findChild<TProjectTree*>();
  auto* itemView = qobject_cast<TtsItemLCA*>(window->sheet(TfmMain::TSheet::tsItemLCA));
  auto* winView = qobject_cast<TtsWinLCA*>(window->sheet(TfmMain::TSheet::tsWinLCA));
  auto* tecView = qobject_cast<TtsTecLCA*>(window->sheet(TfmMain::TSheet::tsTecLCA));
  ASSERT_TRUE(tree && itemView && winView && tecView);
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  ASSERT_GT(p->ItemsCount(), 0);
  ASSERT_GT(p->WindowsCount(), 0);
  answer = mbYes;  // the delete questions
  const auto switchLanguage = [&](const char* lang) {
    window->action(QString("meOptionsLang") + lang)->trigger();
    QApplication::processEvents();
  };

  // 1. An element whose results were shown is deleted; the project node is focused; the language changes.
  TOrmaItem* item = p->Items(0);
  tree->SelectElementNode(item);
  window->RecalcCurrentNode(TfmMain::TSheet::tsItem, item);
  ASSERT_EQ(itemView->item(), item);
  const int elements = p->ElementsCount();
  window->action("acORMA__ItemDelete")->trigger();
  ASSERT_EQ(p->ElementsCount(), elements - 1);
  EXPECT_NE(itemView->item(), item);  // the next element, or none
  tree->SelectElementNode(p);
  switchLanguage("De");

  // 2. The same with a window.
  TOrmaWindow* win = p->Windows(0);
  tree->SelectElementNode(win);
  window->RecalcCurrentNode(TfmMain::TSheet::tsWin, win);
  ASSERT_EQ(winView->shownWindow(), win);
  window->action("ac__ORMAWindowDelete")->trigger();
  ASSERT_EQ(p->ElementsCount(), elements - 2);
  EXPECT_NE(winView->shownWindow(), win);
  tree->SelectElementNode(p);
  switchLanguage("En");

  // 3. A technical part shown, then File > Open another project and File > New, each with a language switch.
  answer = mbNo;  // the save question: the changes are dropped
  for (const char* command : {"ac__FileOpen", "ac__FileNew"}) {
    TOrmaTechnical* part = dm->project()->Technical(itProd);
    ASSERT_NE(part, nullptr);
    tree->SelectElementNode(part);
    window->RecalcCurrentNode(TfmMain::TSheet::tsTec, part);
    ASSERT_EQ(tecView->part(), part) << command;
    openAnswer = work + kApartments;
    window->action(command)->trigger();
    ASSERT_NE(dm->project(), nullptr) << command;
    EXPECT_EQ(tecView->part(), nullptr) << command;
    switchLanguage(QByteArray(command) == "ac__FileOpen" ? "It" : "Fr");
  }
  // 4. The window closes and is freed while the modules still exist (the program's run frees them after it).
  window->close();
  window.reset();
  EXPECT_NE(dmTharmel(), nullptr);
}

// Every numeric field of the project, element and window pages carries the kind, range, decimals, scale,
// format and bounds its page's rules give (a setting the rules leave open is not checked); a number outside
// the range is shown clamped and never stored.
TEST_F(MainRoad, NumericFieldsOfThePagesCarryTheirSettings) {
  start({work + kHouse});
  constexpr int kAny = -99;  // decimals the rules leave open
  struct Field {
    QByteArray name;
    TValueType type;
    std::optional<TValueRange> range;
    int decimals = kAny;
    long double scale = 1;
    std::optional<TFloatFormat> format = std::nullopt;
    long double max = 0;  // bounds in display units; max <= min: none
    long double min = 0;
  };
  const std::optional<TValueRange> open;
  const std::vector<Field> fields = {
      // Project data and LCA options.
      {"edBLS", vtInteger, open},
      {"enPVAutoConso", vtFloat, vrPositiveOrNull, 0, 100},
      {"enLCAQuickintWallAvgHeight", vtFloat, vrPositiveOrNull, -2},
      {"enLCAQuickIntFloorAreaAgNH", vtFloat, open},
      {"enLCAQuickNHFloorArea", vtFloat, open, 1},
      {"enLCAQuickNhFloorNb", vtInteger, open},
      {"enLCAQuickUgFloorArea", vtFloat, open},
      {"enLCAQuickUgFloorNb", vtInteger, open},
      {"enLCAQuickPVArea", vtFloat, open},
      {"enLCAQuickSTCarea", vtFloat, open},
      {"enLCAexcavLength", vtFloat, open},
      {"enLCAexcavWidth", vtFloat, open},
      {"enLCAexcavHeight", vtFloat, open},
      {"enLCAexcavVolume", vtFloat, open},
      {"enLCAExcavBackfill", vtFloat, open},
      {"enLCAexcavDistance", vtFloat, open, 1},
      {"enLCAexcavDensity", vtFloat, open, 1},
      {"enAltitude", vtFloat, open, -2},
      // Construction element.
      // Read with its sign, so that the page refuses a negative area and says why.
      {"edItemArea", vtFloat, vrAll},
      // Window, its glazing and frame, its window-product part.
      // Read with their signs too: the page refuses what the window cannot hold and says why.
      {"enNbObjects", vtInteger, vrAll, kAny, 1, ffGeneral},
      {"enWinArea", vtFloat, vrAll},
      {"enWinLifespan", vtInteger, vrAll},
      {"enFrm_Fraction", vtFloat, vrAll, kAny, 100, ffGeneral},
      {"englz_Kie", vtFloat, vrAll},
      {"englz_Gp", vtFloat, vrAll},
      {"englz_TLum", vtFloat, vrAll},
      {"englz_nb", vtInteger, vrAll},
      {"enFrm_U_Value", vtFloat, vrAll, kAny, 1, ffGeneral},
      {"enInterLength", vtFloat, vrAll, kAny, 1, ffGeneral},
      {"enU_Value_Lin", vtFloat, vrAll, kAny, 1, ffGeneral},
      {"enWinDBHautTraverse", vtFloat, open},
      {"enSHD_WinWidth", vtFloat, open},
      {"enShd_WinHeight", vtFloat, open},
  };
  std::vector<Field> all = fields;
  for (const char* part : {"Frame", "Glazing", "Shutter"})
    for (int k = 1; k <= 4; ++k)
      all.push_back({QByteArray("enWinUserLCA") + part + QByteArray::number(k), vtFloat, vrAll});
  // The frame-surface calculator: every edit 0 or more with one decimal, the two bar counts too.
  TfmFrameCalculator frames(window.get());
  std::vector<std::pair<QWidget*, Field>> checked;
  for (const Field& f : all) checked.emplace_back(window.get(), f);
  for (const char* n :
       {"enN1", "enN2", "enC1", "enD1", "enB1", "enB2", "enB3", "enB4", "enA1", "enA2", "enA3"})
    checked.push_back({&frames, {n, vtFloat, vrPositiveOrNull, 1}});
  // The energy page: each use's consumption, 0 or more.
  for (const char* n : {"edConsoHeating", "edConsoDHW", "edConsoCooling", "edConsoLighting",
                        "edConsoVentilation", "edConsoEquipment"})
    checked.push_back({window.get(), {n, vtFloat, vrPositiveOrNull, kAny, 1, ffGeneral}});
  // The energy pre-dimensioning and its rooms: the form factor and the cold areas, 0 or more.
  Tfm__Predim predim;
  checked.push_back({&predim, {"enFactForme", vtFloat, vrPositiveOrNull, kAny, 1, ffGeneral}});
  TfrmPredimPremises premises;
  for (int k = 1; k <= PredimFrigoCount; ++k)
    checked.push_back(
        {&premises, {"edtFrigo" + QByteArray::number(k), vtFloat, vrPositiveOrNull, kAny, 1, ffGeneral}});
  // The concrete calculator: quantities, distances and steel 0 or more; results as the rules round them.
  TfmConcrete concrete;
  for (int i = 0; i < cepBase; ++i) {
    const QByteArray name = ConcreteConstituents()[size_t(i)].name.toLatin1();
    checked.push_back({&concrete, {"ed_" + name, vtFloat, vrPositiveOrNull, kAny, 1, ffGeneral}});
    if (name == "water") continue;  // water travels with nothing
    for (const char* way : {"ed_lorry_", "ed_train_"})
      checked.push_back({&concrete, {way + name, vtFloat, vrPositiveOrNull, kAny, 1, ffGeneral}});
  }
  // Steel fills at most the whole cubic metre.
  checked.push_back({&concrete, {"edSteelKgM3", vtFloat, vrPositiveOrNull, kAny, 1, ffGeneral, 7850}});
  checked.push_back({&concrete, {"edSteelPercentVol", vtFloat, vrPositiveOrNull, kAny, 1, ffGeneral, 100}});
  checked.push_back({&concrete, {"edGWP", vtFloat, vrAll, 3}});
  checked.push_back({&concrete, {"edUBP", vtFloat, vrAll, 0}});
  for (const char* n : {"edDensity", "edNRE", "edCED"}) checked.push_back({&concrete, {n, vtFloat, vrAll}});
  // The calculation options: temperatures and their differences take any sign (the dialog refuses what lies
  // outside the climate's limits); humidities typed in per cent, limited to 0..100 %.
  TfmOrmaOptions options;
  checked.push_back({&options, {"enAltitude", vtFloat, vrAll, 0}});
  checked.push_back({&options, {"enDepthEnv", vtFloat, vrAll, 2}});
  for (const char* n : {"enTIConst", "en__TiVarDelta", "enTeConst", "en__TeVarDelta"})
    checked.push_back({&options, {n, vtFloat, vrAll, 1}});
  for (const char* n : {"enHRiConst", "enHReConst"})
    checked.push_back({&options, {n, vtFloat, vrAll, 0, 100, std::nullopt, 100}});
  // The glazing library: U and the fractions refuse a value outside their range as it is typed.
  TfmGlazings glazings;
  checked.push_back({&glazings, {"edU", vtFloat, vrAll, kAny, 1, ffGeneral, 100}});
  for (const char* n : {"edGg", "edGp", "edTLum", "edRLum"})
    checked.push_back({&glazings, {n, vtFloat, vrAll, kAny, 1, ffGeneral, 1}});
  for (const char* n : {"edQi", "edThick"})
    checked.push_back({&glazings, {n, vtFloat, vrAll, kAny, 1, ffGeneral}});
  checked.push_back({&glazings, {"edNbGlz", vtInteger, vrAll, kAny, 1, ffGeneral}});
  // The LCA codes: a manufacturer's value takes any sign (a stored carbon gives a negative GWP).
  TfmLCACodes codes;
  codes.Prepare({}, QString(), QString(), {"GWP=1.5", "UBP=-3"});
  for (const char* n : {"enManufValueGWP", "enManufValueUBP"})
    checked.push_back({&codes, {n, vtFloat, vrAll}});
  // The material search: the chosen thickness, never below 0, at most 100000 in its unit.
  TfmMaterialSearch search(dm->MaterialList().materialList(), TfmMaterialSearch::modeSelect);
  checked.push_back({&search, {"seThickness", vtFloat, vrAll, 3, 1, std::nullopt, 100000}});
  // The new climate station: coordinates and altitude within the earth's.
  TfmMeteoNew station(nullptr, QString());
  checked.push_back({&station, {"edLatitude", vtFloat, vrAll, 4, 1, std::nullopt, 90, -90}});
  checked.push_back({&station, {"edLongitude", vtFloat, vrAll, 4, 1, std::nullopt, 180, -180}});
  checked.push_back(
      {&station,
       {"edAltitude", vtFloat, vrAll, 0, 1, std::nullopt, MeteoHighestAltitude, MeteoLowestAltitude}});
  for (const auto& [root, f] : checked) {
    SCOPED_TRACE(f.name.constData());
    const QList<TNumericEdit*> found = root->findChildren<TNumericEdit*>(QLatin1String(f.name));
    ASSERT_EQ(found.size(), 1);
    const TNumericEdit* e = found[0];
    EXPECT_EQ(e->ValueType(), f.type);
    if (f.range) {
      EXPECT_EQ(e->ValueRange(), *f.range);
    }
    if (f.decimals != kAny) {
      EXPECT_EQ(e->Decimal(), f.decimals);
    }
    EXPECT_EQ(double(e->ScaleValue()), double(f.scale));
    if (f.format) {
      EXPECT_EQ(e->FloatFormat(), *f.format);
    }
    EXPECT_EQ(double(e->MaxValue()), double(f.max));
    EXPECT_EQ(double(e->MinValue()), double(f.min));
    EXPECT_FALSE(e->MinWarningValue() < e->MaxWarningValue());  // no field has a warning band
  }
  // The spin boxes: whole millimetres and counts from 0, the conductivity bound with 3 decimals.
  struct Spin {
    QWidget* root;
    const char* name;
    double min, max;
    int decimals;
  };
  for (const Spin& sp :
       {Spin{&search, "seThickMin", 0, 100000, 0}, Spin{&search, "seThickMax", 0, 100000, 0},
        Spin{&search, "seConductivityLT", 0, 100, 3}, Spin{&search, "seMu_MeanGT", 0, 1000000, 0},
        Spin{&premises, "edtBuro10", 0, 100000, 0}, Spin{&premises, "edtBuro15", 0, 100000, 0},
        Spin{&premises, "edtBuro20", 0, 100000, 0}}) {
    SCOPED_TRACE(sp.name);
    auto* box = sp.root->findChild<QAbstractSpinBox*>(sp.name);
    ASSERT_NE(box, nullptr);
    if (auto* d = qobject_cast<QDoubleSpinBox*>(box)) {
      EXPECT_EQ(d->minimum(), sp.min);
      EXPECT_EQ(d->maximum(), sp.max);
      EXPECT_EQ(d->decimals(), sp.decimals);
    } else {
      auto* i = qobject_cast<QSpinBox*>(box);
      ASSERT_NE(i, nullptr);
      EXPECT_EQ(i->minimum(), sp.min);
      EXPECT_EQ(i->maximum(), sp.max);
      EXPECT_EQ(sp.decimals, 0);
    }
  }
  // What the bounds keep out is never used: "-10" typed as the chosen thickness is 0.
  auto* thickness = search.findChild<TNumericEdit*>("seThickness");
  thickness->setText("-10");
  EXPECT_EQ(double(thickness->Value()), 0.0);
  thickness->setText("2e5");
  EXPECT_EQ(double(thickness->Value()), 100000.0);

  // "-10" typed into the element's area is refused: the element keeps its area, also once the field is left,
  // and the field keeps what was typed, marked.
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  TOrmaItem* item = p->Items(0);
  tree->SelectElementNode(item);
  auto* area = window->findChild<TNumericEdit*>("edItemArea");
  ASSERT_NE(area, nullptr);
  const long double kept = item->area();
  area->setText("-10");
  EXPECT_EQ(item->area(), kept);
  EXPECT_TRUE(area->property("invalid").toBool());
  area->ValidateValue();
  EXPECT_EQ(double(area->Value()), -10.0);
  EXPECT_EQ(item->area(), kept);
}

TEST_F(MainRoad, SaveQuestionBeforeAModifiedProjectIsClosed) {
  const QString house = work + kHouse;
  start({house});
  ASSERT_NE(dm->project(), nullptr);
  struct Case {
    const char* what;
    bool warn;
    int answer;
    bool asked;
    bool closed;
    bool written;
  };
  const QList<Case> cases = {
      {"yes saves and closes", true, mbYes, true, true, true},
      {"no closes without saving", true, mbNo, true, true, false},
      {"cancel keeps the project", true, mbCancel, true, false, false},
      {"without the option nothing is asked", false, mbCancel, false, true, false},
  };
  for (const Case& c : cases) {
    if (!dm->project()) window->doFileOpen(house);
    ASSERT_NE(dm->project(), nullptr) << c.what;
    dm->project()->SetModified();
    window->action("acOptions__WarnIfProjectNotSaved")->setChecked(c.warn);
    const QDateTime before = QFileInfo(house).lastModified();
    QTest::qWait(20);
    questions.clear();
    answer = c.answer;
    window->action("ac__FileClose")->trigger();
    EXPECT_EQ(!questions.isEmpty(), c.asked) << c.what;
    EXPECT_EQ(dm->project() == nullptr, c.closed) << c.what;
    EXPECT_EQ(QFileInfo(house).lastModified() != before, c.written) << c.what;
  }
  // The window's close asks the same question; Cancel keeps the program open.
  if (!dm->project()) window->doFileOpen(house);
  window->action("acOptions__WarnIfProjectNotSaved")->setChecked(true);
  dm->project()->SetModified();
  answer = mbCancel;
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  answer = mbNo;
  window->action("acOptions__OpenLastProject")->setChecked(false);
  const QRect placed(40, 30, 1200, 700);
  window->setGeometry(placed);
  EXPECT_TRUE(window->close());
  // The settings went to the user's ".auto.opt": the recent project, the options and the placement.
  TAutoOptStore stored;
  ASSERT_TRUE(stored.load(udmTharmel::GetAppStorageUserFilename()));
  EXPECT_EQ(stored.readList("forms\\TfmMain\\MRU"), QStringList{house});
  EXPECT_TRUE(stored.readBool("forms\\TfmMain\\acOptions__WarnIfProjectNotSaved.Checked", false));
  window.reset();
  // The next window takes them back.
  TfmMain next;
  next.LoadSettings();
  EXPECT_EQ(next.MRU().items(), QStringList{house});
  EXPECT_FALSE(next.action("acOptions__OpenLastProject")->isChecked());
  EXPECT_TRUE(next.action("acOptions__WarnIfProjectNotSaved")->isChecked());
  EXPECT_EQ(next.geometry(), placed);
}

TEST_F(MainRoad, DroppedFilesAndRecentEntries) {
  // Until the start-up has run, no command reaches the half-loaded program.
  EXPECT_FALSE(window->menuBar()->isEnabled());
  EXPECT_FALSE(window->action("ac__FileOpen")->isEnabled());
  start({});
  EXPECT_TRUE(window->menuBar()->isEnabled());
  ASSERT_NE(dm->project(), nullptr);  // a new project without argument or recent file
  EXPECT_TRUE(dm->CurrentFileName().isEmpty());
  // Without argument the about box was the splash and showed the loading steps to their end.
  ASSERT_NE(window->aboutBox(), nullptr);
  EXPECT_EQ(window->aboutBox()->laLoading->text(), "Chargements terminé");
  window->aboutBox()->close();

  // Only the first existing dropped file opens.
  EXPECT_FALSE(window->DragDropDrop({"", work + "missing.orma"}));
  EXPECT_TRUE(window->DragDropDrop({work + "missing.orma", work + kApartments, work + kHouse}));
  EXPECT_EQ(dm->CurrentFileName(), work + kApartments) << messages.join("\n").toStdString();

  // A recent entry whose file is gone leaves the list; the current project stays.
  window->doFileOpen(work + kHouse);
  QFile::remove(work + kApartments);
  window->MRUClick(work + kApartments);
  EXPECT_EQ(window->MRU().items(), QStringList{work + kHouse});
  EXPECT_EQ(dm->CurrentFileName(), work + kHouse);
}

TEST_F(MainRoad, LanguageMenuRetranslatesTheWindowAndScreenshots) {
  start({work + kHouse});
  ASSERT_NE(dm->dico(), nullptr);
  window->resize(1280, 800);
  const QString out = QDir::currentPath() + "/";
  struct Lang {
    int id;
    const char* file;
    const char* fileMenu;
    const char* newAction;
  };
  for (const Lang& l : {Lang{1, "main_de.png", "&Datei", "&Neu"}, Lang{2, "main_en.png", "&File", "&New"},
                        Lang{0, "main_fr.png", "&Fichier", "&Nouveau"}}) {
    window->action(QString("meOptionsLang") + QStringList{"Fr", "De", "En", "It"}[l.id])->trigger();
    EXPECT_EQ(dm->dico()->ActiveLang(), l.id);
    auto* file = window->menuBar()->findChild<QMenu*>("me__File");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->title(), l.fileMenu);
    EXPECT_EQ(window->action("ac__FileNew")->text(), l.newAction);
    EXPECT_TRUE(window->action("ac__HelpAbout")->text().endsWith(" Vitrel..."));
    EXPECT_TRUE(window->windowTitle().endsWith(work + kHouse));
    QApplication::processEvents();
    // No caption is cut in any language.
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
      if (b->isVisible()) {
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
      }
    }
    EXPECT_TRUE(window->grab().save(out + l.file)) << l.file;
  }
  EXPECT_EQ(udmTharmel::ReadOptionString("info", "lang", ""), "fr");
}

// A sheet whose filling fails on first use stands for any start-up step that raises.
class TFailingSheet : public QWidget, public TMainSheet {
 public:
  void fill() override {
    if (!failed) {
      failed = true;
      throw std::runtime_error("the sheet could not be filled");
    }
  }
  bool failed = false;
};

TEST_F(MainRoad, AFailedStartupStepIsReportedAndTheProgramStaysUsable) {
  auto* sheet = new TFailingSheet;
  window->registerSheet(TfmMain::TSheet::tsHome, sheet);
  start({});
  if (window->aboutBox()) window->aboutBox()->close();
  EXPECT_TRUE(sheet->failed);
  EXPECT_TRUE(window->Initialized());
  ASSERT_EQ(window->startupFailures().size(), 1);
  EXPECT_TRUE(window->startupFailures()[0].contains("the sheet could not be filled"));
  // Told in the program's words, once, with the step that failed.
  const QStringList told = messages.filter("Le démarrage n'a pas pu terminer ces étapes");
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains("Ouverture du projet")) << told[0].toStdString();
  // The window works: its menus are enabled and a project can be opened.
  EXPECT_TRUE(window->menuBar()->isEnabled());
  window->doFileOpen(work + kHouse);
  EXPECT_EQ(dm->CurrentFileName(), work + kHouse);
  expectActionsByTheTable();
}

// "Ecobilan du bâtiment" brings the building LCA page to the front with the project's results; the unit
// switches divide them; the project is not changed by looking at it. Photographed in German and English.
TEST_F(MainRoad, BuildingLCAPageAfterEcobilanDuBatiment) {
  start({work + kApartments});
  TOrmaProject* project = dm->project();
  ASSERT_NE(project, nullptr);
  // The header's date is pinned: the two texts would otherwise differ whenever a minute turns between them.
  struct TPinnedClock {
    TPinnedClock() {
      SetProjectFileClock([] { return QDateTime(QDate(2025, 3, 7), QTime(9, 5)); });
    }
    ~TPinnedClock() { SetProjectFileClock(nullptr); }
  } pinnedClock;
  const QString fileText = project->ProjectFileText();
  QAction* command = window->action("ac__OrmaProjectLCA");
  ASSERT_TRUE(command->isEnabled());
  command->trigger();
  EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsProjectLCA);
  auto* page = qobject_cast<TtsProjectLCA*>(window->sheet(TfmMain::TSheet::tsProjectLCA));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->project(), project);
  const TLCAOutput& out = project->LCABuilding().output;
  ASSERT_GT(out.impTotal[1], 0);
  const int totalRow = ProjectLCAGridRows - 1;
  EXPECT_EQ(page->grid()->item(totalRow, 1)->text(), FormatImpactValue(1, false, out.impTotal[1]));
  page->byM2Switch()->setChecked(true);
  page->byYearSwitch()->setChecked(true);
  const double perM2Year = std::max(1.0, double(project->sRef())) * std::max(1, project->bls());
  EXPECT_EQ(page->grid()->item(totalRow, 1)->text(),
            FormatImpactValue(1, false, out.impTotal[1] / perM2Year));
  EXPECT_EQ(project->ProjectFileText(), fileText);
  EXPECT_FALSE(project->Modified());
  expectActionsByTheTable();

  window->resize(1280, 800);
  const QString folder = QDir::currentPath() + "/";
  for (const char* lang : {"De", "En"}) {
    window->action(QString("meOptionsLang") + lang)->trigger();
    page->tabs()->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + "main_projectlca_" + QString(lang).toLower() + ".png")) << lang;
  }
  window->action("meOptionsLangFr")->trigger();
}

// The building page and the two folder pages are made when they are first shown: a start makes none of
// them, yet the opening computes the building as the building page's filling did. Made later, after a
// language switch, a page takes its stored setting and shows the open project; the building page's
// recalculation refills the elements folder's tables, its showing without one empties the materials.
// The texts a page shows: its labels, buttons, group and tab titles.
static QStringList ShownTexts(const QWidget* root) {
  QStringList l;
  for (const QLabel* label : root->findChildren<QLabel*>()) l << label->text();
  for (const QAbstractButton* b : root->findChildren<QAbstractButton*>()) l << b->text();
  for (const QGroupBox* g : root->findChildren<QGroupBox*>()) l << g->title();
  for (const QTabWidget* t : root->findChildren<QTabWidget*>())
    for (int i = 0; i < t->count(); ++i) l << t->tabText(i);
  return l;
}

TEST_F(MainRoad, BuildingAndFolderPagesAreMadeWhenFirstShown) {
  const QString settings = udmTharmel::GetAppStorageUserFilename();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).absolutePath()));
  TAutoOptStore stored;
  stored.writeBool(MainFormSettingKey("ckProj__ImpactsByM2SRE", "checked"), true);
  ASSERT_TRUE(stored.save(settings));
  start({work + kApartments});
  TOrmaProject* project = dm->project();
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(window->pcInfo()->findChild<TtsProjectLCA*>(), nullptr);
  EXPECT_EQ(window->pcInfo()->findChild<TtsElemsFolder*>(), nullptr);
  EXPECT_EQ(window->pcInfo()->findChild<TtsTecFolder*>(), nullptr);
  const TLCAOutput opened = project->LCABuilding().output;
  ASSERT_GT(opened.impTotal[1], 0);

  window->action("meOptionsLangDe")->trigger();
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(tree->SelectElementsFolder().isValid());
  EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsElemsFolder);
  auto* folder = window->pcInfo()->findChild<TtsElemsFolder*>();
  ASSERT_NE(folder, nullptr);
  EXPECT_TRUE(folder->isVisible());
  EXPECT_GT(folder->elements().totalRecordCount(), 0);
  EXPECT_GT(folder->materials().totalRecordCount(), 0);
  EXPECT_EQ(folder->physicsGrid()->model()->rowCount(), folder->elements().recordCount());

  window->action("ac__OrmaProjectLCA")->trigger();
  EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsProjectLCA);
  auto* page = window->pcInfo()->findChild<TtsProjectLCA*>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->project(), project);
  EXPECT_TRUE(page->byM2Switch()->isChecked());
  EXPECT_EQ(page->grid()->item(ProjectLCAGridRows - 1, 1)->text(),
            FormatImpactValue(1, false, opened.impTotal[1] / page->GetProjectDivisor()));
  // Made in German, the pages read as a switch to German makes them read.
  const QStringList pageMadeInGerman = ShownTexts(page), folderMadeInGerman = ShownTexts(folder);
  EXPECT_FALSE(pageMadeInGerman.contains(QString::fromUtf8("Ecobilan du bâtiment")));
  window->action("meOptionsLangEn")->trigger();
  ASSERT_NE(ShownTexts(page), pageMadeInGerman);
  window->action("meOptionsLangDe")->trigger();
  EXPECT_EQ(ShownTexts(page), pageMadeInGerman);
  EXPECT_EQ(ShownTexts(folder), folderMadeInGerman);
  page->ShowBuildingLCA(false);
  EXPECT_EQ(folder->materials().totalRecordCount(), 0);
  page->ShowBuildingLCA(true);
  EXPECT_GT(folder->materials().totalRecordCount(), 0);
  window->action("meOptionsLangFr")->trigger();
}

// The results views of the element, window and technical nodes are made with the first page that shows
// them, in their page and in the language of the window, and show that node's results.
TEST_F(MainRoad, NodeResultsViewsAreMadeWithTheirPageWhenFirstShown) {
  using S = TfmMain::TSheet;
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_TRUE(p && tree && p->ItemsCount() > 0 && p->WindowsCount() > 0 && p->TecProd());
  for (S kind : {S::tsItemLCA, S::tsWinLCA, S::tsTecLCA})
    EXPECT_EQ(window->madeSheet(kind), nullptr) << int(kind);
  window->action("meOptionsLangDe")->trigger();

  tree->SelectElementNode(p->Items(0));
  auto* itemView = qobject_cast<TtsItemLCA*>(window->madeSheet(S::tsItemLCA));
  ASSERT_NE(itemView, nullptr);
  EXPECT_TRUE(qobject_cast<TtsItem*>(window->sheet(S::tsItem))->ecobilanTab()->isAncestorOf(itemView));
  EXPECT_EQ(itemView->item(), p->Items(0));
  EXPECT_EQ(window->madeSheet(S::tsWinLCA), nullptr);

  tree->SelectElementNode(p->Windows(0));
  auto* winView = qobject_cast<TtsWinLCA*>(window->madeSheet(S::tsWinLCA));
  ASSERT_NE(winView, nullptr);
  EXPECT_TRUE(qobject_cast<TtsWin*>(window->sheet(S::tsWin))->ecobilanTab()->isAncestorOf(winView));
  EXPECT_EQ(winView->shownWindow(), p->Windows(0));

  tree->SelectElementNode(p->TecProd());
  auto* tecView = qobject_cast<TtsTecLCA*>(window->madeSheet(S::tsTecLCA));
  ASSERT_NE(tecView, nullptr);
  auto* tecPage = qobject_cast<TtsTechnical*>(window->sheet(S::tsTec));
  EXPECT_EQ(tecPage->resultsView(), tecView);
  EXPECT_TRUE(tecPage->isAncestorOf(tecView));
  EXPECT_EQ(tecView->part(), p->TecProd());
  // Made in German, the views read as a switch to German makes them read.
  const QList<QWidget*> views = {itemView, winView, tecView};
  QList<QStringList> madeInGerman;
  for (QWidget* view : views) {
    EXPECT_EQ(window->pcInfo()->indexOf(view), -1);
    madeInGerman << ShownTexts(view);
  }
  window->action("meOptionsLangEn")->trigger();
  window->action("meOptionsLangDe")->trigger();
  for (int i = 0; i < views.size(); ++i) EXPECT_EQ(ShownTexts(views[i]), madeInGerman[i]) << i;
  window->action("meOptionsLangFr")->trigger();
}

// ---------------------------------------------------------------------------------------------------------
// The project tree and the home page

namespace {

QStringList elementNames(const TOrmaProject& p) {
  QStringList l;
  for (int i = 0; i < p.ElementsCount(); ++i) l << p.Element(i)->caption();
  return l;
}

}  // namespace

// "Tri automatique" clicked in the window: unticked, the elements go back to the order the user gave them
// (the order of the file) and the tree shows them so; ticked again, they are sorted again. The focused
// element stays focused and the project is not marked modified.
TEST_F(MainRoad, AutoSortClickReordersTheProjectAndTheTreeBothWays) {
  const QString house = work + kHouse;
  TOrmaProject asFiled;
  asFiled.LoadProject(house);
  start({house});
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  auto* autoSort = window->findChild<QCheckBox*>("ck__AutoSort");
  ASSERT_TRUE(p && tree && autoSort);
  ASSERT_TRUE(autoSort->isChecked());
  const QStringList sorted = elementNames(*p);
  const QStringList users = elementNames(asFiled);
  ASSERT_NE(sorted, users);  // the sample is not stored in sorted order
  const auto shown = [&] {
    QStringList l;
    const TProjectTreeModel* m = tree->model();
    const QModelIndex folder = m->FindTreeNode(nullptr, pnkElementsFolder);
    for (int r = 0; r < m->rowCount(folder); ++r) l << m->index(r, 0, folder).data().toString();
    return l;
  };
  EXPECT_EQ(shown(), sorted);
  TOrmaElem* focused = p->Element(1);
  tree->SelectElementNode(focused);
  QApplication::processEvents();
  ASSERT_FALSE(p->Modified());
  // Clicked on its box (a check box takes clicks on its box and its text only).
  QStyleOptionButton option;
  option.initFrom(autoSort);
  const QPoint box =
      autoSort->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, autoSort).center();
  const std::pair<bool, QStringList> clicks[] = {{false, users}, {true, sorted}};
  for (const auto& [ticked, order] : clicks) {
    SCOPED_TRACE(ticked ? "ticked" : "unticked");
    QTest::mouseClick(autoSort, Qt::LeftButton, {}, box);
    QApplication::processEvents();
    ASSERT_EQ(autoSort->isChecked(), ticked);
    EXPECT_EQ(elementNames(*p), order);
    EXPECT_EQ(shown(), order);
    EXPECT_EQ(tree->GetSelectedElement(false), focused);
    EXPECT_FALSE(p->Modified());
  }
}

// The new project the program makes at a start without a file, left untouched, is not worth a save question:
// neither opening another project nor quitting asks one.
class MainRoadUntouchedStart : public MainRoad, public ::testing::WithParamInterface<const char*> {};

TEST_P(MainRoadUntouchedStart, AsksNoSaveQuestion) {
  start({});
  if (window->aboutBox()) window->aboutBox()->close();
  QApplication::processEvents();
  ASSERT_NE(dm->project(), nullptr);
  ASSERT_TRUE(dm->CurrentFileName().isEmpty());
  ASSERT_TRUE(window->action("acOptions__WarnIfProjectNotSaved")->isChecked());
  EXPECT_FALSE(dm->project()->Modified());
  questions.clear();
  answer = mbCancel;  // a question would keep the new project and stop the road
  if (QString(GetParam()) == "open") {
    window->doFileOpen(work + kHouse);
    EXPECT_EQ(dm->CurrentFileName(), work + kHouse);
  } else {
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
  }
  EXPECT_TRUE(questions.isEmpty()) << questions.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, MainRoadUntouchedStart, ::testing::Values("open", "quit"));

// The splash stays open beside the window for a moment after the start; a language switch made meanwhile
// gives its loading message in the new language, as it gives the window's texts and its status bar's.
TEST_F(MainRoad, SplashLoadingMessageFollowsALanguageSwitch) {
  start({});
  TfmAbout* about = window->aboutBox();
  ASSERT_TRUE(about && about->isVisible());
  ASSERT_EQ(about->laLoading->text(), "Chargements terminé");
  EXPECT_EQ(about->laPrgVer->text(), "Prg Ver: " + udmTharmel::ApplicationVersion());
  QStringList said;
  for (const char* lang : {"De", "En", "It", "Fr"}) {
    SCOPED_TRACE(lang);
    window->action(QString("meOptionsLang") + lang)->trigger();
    ASSERT_TRUE(about->isVisible());
    EXPECT_EQ(about->laLoading->text(), dm->Translate("DBsLoaded", "Chargements terminé"));
    said << about->laLoading->text();
  }
  said.removeDuplicates();
  EXPECT_EQ(said.size(), 4) << said.join(" | ").toStdString();
  about->close();
}

TEST_F(MainRoad, TreeCommandsOnTheSampleSurviveSaveAndReopen) {
  const QString house = work + kHouse;
  start({house});
  auto* tree = window->findChild<TProjectTree*>();
  auto* commands = window->findChild<TProjectTreeCommands*>();
  ASSERT_TRUE(tree && commands);
  EXPECT_EQ(window->projectTree(), tree);
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  // The tree shows the project's roots in the order of its mode and norm; the project node shows the home
  // page with the norm's summary.
  EXPECT_EQ(tree->model()->rowCount(), GetTreeRootCount(TreeModeOf(p, dm)));
  EXPECT_EQ(tree->GetSelectedElement(false), p);
  EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsHome);
  auto* home = qobject_cast<TtsHome*>(window->sheet(TfmMain::TSheet::tsHome));
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(home->htmlMode()->toPlainText().contains(NormDisplayName(p->LCACalcNorm())));
  EXPECT_FALSE(p->Modified());

  auto* wall = static_cast<TOrmaItem*>(p->Items(0));
  auto* roof = static_cast<TOrmaItem*>(p->Items(1));
  QString chosen = wall->ConsOrVariationId();
  TProjectTreeHost host;  // questions go to the data module's message box (answered below)
  host.chooseConstruction = [&chosen](const TOrmaCalcOptions&, const QString&, QString& id) {
    id = chosen;
    return true;
  };
  commands->setHost(host);
  answer = mbYes;

  // Add from the elements folder.
  const int before = p->ElementsCount();
  tree->SelectElementsFolder();
  window->action("acORMA__ItemAdd")->trigger();
  ASSERT_EQ(p->ElementsCount(), before + 1);
  auto* added = dynamic_cast<TOrmaItem*>(tree->GetSelectedElement(false));
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(p->Modified());
  EXPECT_TRUE(window->action("ac__FileSave")->isEnabled());
  added->setName("Added wall");
  // Copy, then replace the copy's construction.
  window->action("acORMA__ItemCopy")->trigger();
  ASSERT_EQ(p->ElementsCount(), before + 2);
  TOrmaElem* copy = tree->GetSelectedElement(false);
  EXPECT_EQ(copy->caption(), "Added wall (1)");
  chosen = roof->ConsOrVariationId();
  window->action("acOrma__ItemChange")->trigger();
  EXPECT_EQ(static_cast<TOrmaItem*>(copy)->ConsOrVariationId(), chosen);
  // Delete the first element, answering the question.
  const QString firstName = p->Element(0)->caption();
  tree->SelectElementNode(p->Element(0));
  questions.clear();
  window->action("acORMA__ItemDelete")->trigger();
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions[0].contains(firstName));
  EXPECT_EQ(p->ElementsCount(), before + 1);
  // Reorder: the third element dropped on the first (automatic sorting off, else nothing can be dragged).
  TProjectTreeModel* m = tree->model();
  auto* autoSort = window->findChild<QCheckBox*>("ck__AutoSort");
  ASSERT_NE(autoSort, nullptr);
  ASSERT_EQ(tree->autoSortBox(), autoSort);
  EXPECT_EQ(window->findChildren<QCheckBox*>("ck__AutoSort").size(), 1);
  EXPECT_EQ(m->mimeData({m->index(2, 0, m->FindTreeNode(nullptr, pnkElementsFolder))}), nullptr);
  autoSort->setChecked(false);
  const QModelIndex folder = m->FindTreeNode(nullptr, pnkElementsFolder);
  std::unique_ptr<QMimeData> drag(m->mimeData({m->index(2, 0, folder)}));
  ASSERT_TRUE(drag);
  ASSERT_TRUE(m->dropMimeData(drag.get(), Qt::MoveAction, -1, 0, m->index(0, 0, folder)));
  const QStringList order = elementNames(*p);

  // Saved and opened again: the elements, their names and order are there.
  window->action("ac__FileSave")->trigger();
  EXPECT_FALSE(p->Modified());
  window->doFileOpen(work + kApartments);
  window->doFileOpen(house);
  ASSERT_NE(dm->project(), nullptr);
  EXPECT_EQ(elementNames(*dm->project()), order);
  EXPECT_TRUE(order.contains("Added wall (1)"));
  EXPECT_FALSE(order.contains(firstName));
  EXPECT_EQ(tree->GetSelectedElement(false), dm->project());
}

TEST_F(MainRoad, LanguageSwitchRetranslatesTheTreeAndTheHomePage) {
  start({work + kHouse});
  window->resize(1280, 800);
  auto* tree = window->findChild<TProjectTree*>();
  QWidget* home = window->sheet(TfmMain::TSheet::tsHome);
  ASSERT_TRUE(tree && home);
  // The visible texts of the tree pane and the home page.
  const auto texts = [&] {
    QStringList l;
    TProjectTreeModel* m = tree->model();
    for (int c = 0; c < m->columnCount(); ++c) l << m->headerData(c, Qt::Horizontal).toString();
    l << m->FindTreeNode(nullptr, pnkElementsFolder).data().toString();
    if (m->FindTreeNode(nullptr, pnkTechnicalFolder).isValid())
      l << m->FindTreeNode(nullptr, pnkTechnicalFolder).data().toString();
    // (The norm button and menu show the LCA data's own names, checked below.)
    for (auto* b : home->findChildren<QAbstractButton*>())
      if (b->objectName() != "sbNorm") l << b->text();
    for (auto* g : home->findChildren<QGroupBox*>()) l << g->title();
    for (auto* la : home->findChildren<QLabel*>())
      if (!la->objectName().startsWith("im")) l << la->text();
    for (auto* menu : home->findChildren<QMenu*>())
      if (menu->objectName() != "popupNorms")
        for (QAction* a : menu->actions()) l << a->text();
    return l;
  };
  // Words that are the same in French and in the language (the dictionary says so).
  TMemTable* d = dm->taDico();
  ASSERT_NE(d, nullptr);
  const auto sameWord = [d](const QString& text, int lang) {
    const int f0 = d->fieldIndex("txt0"), fl = d->fieldIndex(QString("txt%1").arg(lang));
    for (int r = 0; r < d->totalRecordCount(); ++r)
      if (d->rawValue(r, f0).toString() == text && d->rawValue(r, fl).toString() == text) return true;
    return false;
  };
  window->action("meOptionsLangFr")->trigger();
  const QStringList french = texts();
  const QString out = QDir::currentPath() + "/";
  const char* const actions[] = {"meOptionsLangFr", "meOptionsLangDe", "meOptionsLangEn", "meOptionsLangIt"};
  const char* const shots[] = {nullptr, "main_tree_de.png", "main_tree_en.png", nullptr};
  for (int lang = 1; lang <= 3; ++lang) {
    window->action(actions[lang])->trigger();
    const QStringList now = texts();
    ASSERT_EQ(now.size(), french.size());
    for (int i = 0; i < now.size(); ++i) {
      EXPECT_FALSE(now[i].trimmed().isEmpty()) << "language " << lang << ", text " << i;
      if (now[i] == french[i] && !sameWord(french[i], lang))
        ADD_FAILURE() << "language " << lang << " shows the French \"" << french[i].toStdString() << "\"";
    }
    // The norms are named by the LCA data in the same language.
    auto* norms = home->findChild<QMenu*>("popupNorms");
    ASSERT_NE(norms, nullptr);
    ASSERT_EQ(norms->actions().size(), LCANormCount);
    for (int n = 0; n < LCANormCount; ++n) EXPECT_EQ(norms->actions()[n]->text(), NormDisplayName(n));
    EXPECT_NE(norms->actions()[cnFreeCh]->text(), "Calcul libre (Suisse)") << "language " << lang;
    if (shots[lang]) {
      QApplication::processEvents();
      EXPECT_TRUE(window->grab().save(out + shots[lang])) << shots[lang];
    }
  }
  window->action("meOptionsLangFr")->trigger();
  EXPECT_EQ(texts(), french);
}

// The tree shows its names whole beside the home page and the energy page, which take much of the window's
// width, on the usual screens and in each language: the pane keeps the room of its widest name (they were
// shortened: "Wärmeverteilung und -a…", "Distrib. et diffusion de c…"), and the page beside it is whole (the
// norm and mode buttons' captions were under their menu marks). Its U values are whole and in sight at every
// size: beside the energy page at 1280 × 800 the U column ran past the pane's edge ("0.2", "1.0"). In a
// window too narrow for the tree beside the page, a name that does not fit is shortened and shows whole in
// its tool tip.
TEST_F(MainRoad, TreeShowsItsNamesWholeBesideTheHomeAndEnergyPages) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_TRUE(p && tree && p->TecDistrib());
  // Under SIA 2040 the tree shows the energy node (the sample's norm counts no operating energy).
  p->setLCACalcNorm(cn2000W);
  dm->ConnectLCALibrary();
  window->updateInspector();
  QTreeView* view = tree->view();
  struct Page {
    const char* name;
    TfmMain::TSheet sheet;
    std::function<void()> show;
  };
  const Page pages[] = {{"home", TfmMain::TSheet::tsHome, [&] { tree->SelectElementNode(p); }},
                        {"energy", TfmMain::TSheet::tsEnergy, [&] { tree->SelectEnergyNode(); }}};
  // The usual windows (the first one on a 1600 × 1000 screen, the small laptops), then one too narrow.
  struct Window {
    QSize size;
    bool usual;
  };
  const Window sizes[] = {
      {{1504, 940}, true}, {{1366, 768}, true}, {{1280, 800}, true}, {{1090, 700}, false}};
  const char* const langs[] = {"Fr", "De", "En", "It"};
  int shortened = 0;
  for (const Window& w : sizes) {
    window->resize(w.size);
    for (const char* lang : langs) {
      window->action(QString("meOptionsLang") + lang)->trigger();
      for (const Page& page : pages) {
        SCOPED_TRACE(std::string(page.name) + " in " + lang + " at " + std::to_string(w.size.width()));
        page.show();
        // The names of a new language are measured once events are processed, then the pane and the page are
        // laid out again, each in a pass of its own.
        for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
        ASSERT_EQ(window->currentSheet(), page.sheet);
        const QStringList uValues = CellsOutOfSight(view, TProjectTreeModel::colUValue);
        EXPECT_TRUE(uValues.isEmpty()) << uValues.join('\n').toStdString();
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
        const QStringList titles = CutTexts(view->header());
        EXPECT_TRUE(titles.isEmpty()) << titles.join('\n').toStdString();
        if (w.usual) {
          // The names whole, and the page beside them.
          const QStringList cut = CutTexts(view) + CutTexts(window->sheet(page.sheet)) +
                                  IllegibleCharts(window->sheet(page.sheet));
          EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        } else {
          // Each name cut is shortened and shows whole in its tool tip (a name shown whole has none).
          const QStringList cut = CutTexts(view);
          int tips = 0;
          for (QModelIndex row = view->model()->index(0, 0); row.isValid(); row = view->indexBelow(row)) {
            const QPoint at = view->visualRect(row).center();
            QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &help);
            if (QToolTip::text() == row.data().toString()) ++tips;
          }
          QToolTip::hideText();
          EXPECT_EQ(tips, cut.size()) << cut.join('\n').toStdString();
          shortened += tips;
        }
        EXPECT_TRUE(window->grab().save(QDir::currentPath() + QStringLiteral("/main_tree_%1_%2_%3.png")
                                                                  .arg(QLatin1String(page.name))
                                                                  .arg(w.size.width())
                                                                  .arg(QString(lang).toLower())));
      }
    }
  }
  // The narrow window did shorten names (the energy page leaves the pane its least width).
  EXPECT_GT(shortened, 0);
  window->action("meOptionsLangFr")->trigger();
}

// ==== Software update wizard (Help > update) ====

// The update command asks the update server of the option file (here a loopback HTTPS server with a test
// authority): an empty list reads as up to date, and closing the wizard leaves the program running.
TEST_F(MainRoad, SoftwareUpdateAsksTheServerAndKeepsTheProgramWhenUpToDate) {
  QTemporaryDir tmp;
  testsupport::TestCertificateAuthority ca(tmp.path());
  testsupport::LoopbackHttpsServer server(ca.issueServer(tmp.path(), "update"));
  server.route("/up/Vitrel-upgrades.xml", {200, "<upgrades/>"});
  qputenv("VITREL_CA_FILE", QFile::encodeName(ca.caFile()));
  qputenv("VITREL_UPGRADE_URL", server.url("up").toUtf8());
  qputenv("VITREL_WEBSITE_URL", "https://www.example.org/vitrel");
  start({work + kHouse});
  QAction* command = window->action("ac__HelpUpgrade");
  ASSERT_TRUE(command->isEnabled());
  QString shown, news;
  QTimer::singleShot(0, [&] {
    auto* wizard = qobject_cast<TfmUpgrade*>(QApplication::activeModalWidget());
    ASSERT_NE(wizard, nullptr);
    wizard->goNext();
    shown = wizard->laConnexionInfo->text();
    // The product site's news page is offered beside the answer.
    if (wizard->laInfoWeb->isVisibleTo(wizard)) news = wizard->laInfoWeb->text();
    wizard->reject();
  });
  command->trigger();
  qunsetenv("VITREL_WEBSITE_URL");
  EXPECT_EQ(shown, "Vous avez déjà la dernière version disponible.");
  EXPECT_TRUE(news.contains("https://www.example.org/vitrel/nouveautes.htm")) << news.toStdString();
  EXPECT_EQ(server.requests().size(), 1);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->action("ac__UpdateConstructions")->isEnabled());
  qunsetenv("VITREL_CA_FILE");
  qunsetenv("VITREL_UPGRADE_URL");
}

// ---------------------------------------------------------------------------------------------------------
// The construction element and window pages

namespace {

QString fixed(long double value, int decimals) {
  return QLocale().toString(double(RoundToDigits(value, decimals)), 'f', decimals);
}

void typeInto(TNumericEdit* e, const QString& text) {
  e->setFocus();
  e->selectAll();
  QTest::keyClicks(e, text);
  e->FlushChange();
}

// Every tab of a sheet photographed under the name prefix + tab index + language.
void photographTabs(QWidget* frame, QTabWidget* tabs, const QString& prefix, const QString& lang) {
  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i)) continue;
    tabs->setCurrentIndex(i);
    QApplication::processEvents();
    const QString file = QDir::currentPath() + "/" + prefix + QString::number(i) + "_" + lang + ".png";
    EXPECT_TRUE(frame->grab().save(file)) << file.toStdString();
  }
  tabs->setCurrentIndex(0);
}

}  // namespace

TEST_F(MainRoad, ElementEditedThroughItsPageFollowsThePhysicsAndLCALibraries) {
  start({work + kHouse});
  window->resize(1280, 900);
  auto* tree = window->findChild<TProjectTree*>();
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(tree && p);
  TOrmaItem* wall = p->Items(0);
  ASSERT_NE(wall, nullptr);
  tree->SelectElementNode(wall);
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsItem);
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->item(), wall);
  EXPECT_EQ(page->findChild<QLineEdit*>("edItemName")->text(), wall->name());
  EXPECT_FALSE(p->Modified());  // showing changes nothing

  // What the page shows is the construction's own U-value, condensation check and LCA.
  const auto expectLibraryValues = [&] {
    const TOrmaItemUValue u = wall->UValue();
    ASSERT_TRUE(u.valid) << u.error.toStdString();
    EXPECT_EQ(page->results().u.U, u.U);
    EXPECT_TRUE(page->findChild<QLabel*>("laValU")->text().startsWith(fixed(u.U, 3)));
    TLCAElement el;
    ASSERT_TRUE(wall->CalcLCA(el));
    ASSERT_TRUE(page->results().lcaOk) << page->results().lcaError.toStdString();
    EXPECT_EQ(page->results().impacts.impTotal, wall->Impacts().impTotal);
    // The summary per m² of element and per year, named by indicator (NRE and CED share their unit).
    EXPECT_EQ(page->findChild<QLabel*>("laItem2")->text(),
              ItemImpactPerM2Year(wall->Impacts().impTotal, 2, el.input.area, dm->project()->bls()));
    EXPECT_EQ(page->findChild<QLabel*>("laItemInd2")->text(), dmLCA()->GetIndicatorFullName(2));
    FreeLCAElement(el);
  };
  expectLibraryValues();
  const double gwpBefore = page->results().impacts.impTotal[2];

  // Area typed: stored, the element modified and recomputed once; the LCA grows with the area.
  const long double areaBefore = wall->area();
  const int recalcs = page->recalcCount();
  typeInto(page->findChild<TNumericEdit*>("edItemArea"), QLocale().toString(double(areaBefore * 2), 'f', 2));
  EXPECT_NEAR(double(wall->area()), double(areaBefore * 2), 0.01);
  EXPECT_TRUE(p->Modified());
  EXPECT_TRUE(window->RecalcPending());
  QApplication::processEvents();
  EXPECT_EQ(page->recalcCount(), recalcs + 1);
  expectLibraryValues();
  EXPECT_NEAR(page->results().impacts.impTotal[2], gwpBefore * 2, std::abs(gwpBefore) * 0.01);

  // Several changes before the event loop runs: one recalculation.
  auto* zone = page->findChild<QComboBox*>("cbParentZoneCateg");
  zone->setCurrentIndex(zone->findData(1));
  page->findChild<QAbstractButton*>("sbEnvRoofSlanted")->click();
  EXPECT_EQ(wall->ParentZone(), 1);
  EXPECT_EQ(wall->OwnerEnvType(), evtp_roof);
  EXPECT_EQ(wall->RoofType(), roofSlanted);
  QApplication::processEvents();
  EXPECT_EQ(page->recalcCount(), recalcs + 2);
  expectLibraryValues();  // a roof: other surface resistances and lifespans

  // Interior floor: the roof type stays.
  page->findChild<QAbstractButton*>("sbIntFloor")->click();
  EXPECT_EQ(wall->OwnerEnvType(), evtp_floor);
  EXPECT_TRUE(wall->IsInternal());
  EXPECT_EQ(wall->RoofType(), roofSlanted);
  page->findChild<QAbstractButton*>("sbEnvWall")->click();
  QApplication::processEvents();

  // The Glaser diagram follows the month chosen.
  page->findChild<QComboBox*>("cbGlaserWantedMonth")->setCurrentIndex(2);
  EXPECT_EQ(wall->GlaserWantedMonth(), 2);
  QApplication::processEvents();
  EXPECT_EQ(page->results().glaserMonth, 2);

  // The name typed and the report flag.
  auto* name = page->findChild<QLineEdit*>("edItemName");
  name->selectAll();
  QTest::keyClicks(name, "Edited wall");
  EXPECT_EQ(wall->name(), "Edited wall");
  page->findChild<QCheckBox*>("ckItem__PresentInReport")->click();
  EXPECT_FALSE(wall->PresentInReport());

  // Every tab in German and English.
  for (const char* lang : {"De", "En"}) {
    window->action(QStringLiteral("meOptionsLang") + lang)->trigger();
    EXPECT_EQ(page->item(), wall);
    photographTabs(window.get(), page->tabs(), "item_tab", QString::fromLatin1(lang).toLower());
  }
  window->action("meOptionsLangFr")->trigger();

  // Saved and opened again: the edits are there.
  window->action("ac__FileSave")->trigger();
  window->doFileOpen(work + kApartments);
  window->doFileOpen(work + kHouse);
  TOrmaItem* again = dm->project()->Items(0);
  EXPECT_EQ(again->name(), "Edited wall");
  EXPECT_NEAR(double(again->area()), double(areaBefore * 2), 0.01);
  EXPECT_EQ(again->ParentZone(), 1);
  EXPECT_FALSE(again->PresentInReport());
  EXPECT_EQ(page->item(), nullptr);  // the page no longer holds the closed project's element
}

TEST_F(MainRoad, WindowsEditedThroughTheirPagesAndTakenFromTheWindowProductDatabase) {
  start({work + kHouse});
  window->resize(1280, 900);
  auto* tree = window->findChild<TProjectTree*>();
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(tree && p && p->WindowsCount() >= 2);
  TOrmaWindow *product = nullptr, *standard = nullptr;
  for (int i = 0; i < p->WindowsCount(); ++i)
    (p->Windows(i)->FIsWinDBProduct ? product : standard) = p->Windows(i);
  ASSERT_TRUE(product && standard);
  const QString productName = product->FName, standardName = standard->FName;

  // A standard window: area typed, its U-value and LCA are the window's own.
  tree->SelectElementNode(standard);
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsWin);
  auto* page = qobject_cast<TtsWin*>(window->sheet(TfmMain::TSheet::tsWin));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->window(), standard);
  EXPECT_FALSE(p->Modified());
  EXPECT_EQ(page->findChild<QStackedWidget*>("pcWinType")->currentWidget()->objectName(), "tsWinStd");
  typeInto(page->findChild<TNumericEdit*>("enWinArea"), QLocale().toString(2.4));
  EXPECT_DOUBLE_EQ(double(standard->FArea), 2.4);
  EXPECT_TRUE(p->Modified());
  QApplication::processEvents();
  const TWindowCalc calc = standard->Calc();
  EXPECT_EQ(page->results().values.uGlob, calc.uGlob);
  EXPECT_TRUE(page->findChild<QLabel*>("laWinValues")->text().contains(fixed(calc.uGlob, 3)));
  TLCAElement el;
  ASSERT_TRUE(standard->CalcLCA(el));
  ASSERT_TRUE(page->results().lcaOk);
  EXPECT_EQ(page->results().impacts.impTotal, el.output.impTotal);
  // The greyed KBOB glazing box shows the data set the LCA books for the catalogue's triple glazing; with
  // the window's own values of two panes, the double glazing's.
  auto* kbob = page->findChild<QComboBox*>("cbLCAGlazing");
  ASSERT_NE(kbob, nullptr);
  ASSERT_FALSE(standard->FisLCAGlazing);
  ASSERT_EQ(standard->FWinGlazing->FNbGlz, 3);
  EXPECT_FALSE(kbob->isEnabled());
  EXPECT_EQ(QUuid::fromString(kbob->currentData().toString()), el.sections[1].materials[0].input.guid);
  EXPECT_TRUE(kbob->currentText().startsWith("Triple vitrage")) << kbob->currentText().toStdString();
  FreeLCAElement(el);
  auto* ownGlazing = page->findChild<QCheckBox*>("ck__glz_check");
  ASSERT_NE(ownGlazing, nullptr);
  ownGlazing->click();
  typeInto(page->findChild<TNumericEdit*>("englz_nb"), "2");
  ASSERT_TRUE(standard->CalcLCA(el));
  EXPECT_EQ(QUuid::fromString(kbob->currentData().toString()), el.sections[1].materials[0].input.guid);
  FreeLCAElement(el);
  EXPECT_TRUE(kbob->currentText().startsWith("Double vitrage")) << kbob->currentText().toStdString();
  ownGlazing->click();
  EXPECT_TRUE(kbob->currentText().startsWith("Triple vitrage")) << kbob->currentText().toStdString();
  // Typed frame share in per cent is stored as a fraction; "Hors LCA" clears the renovation flag.
  page->findChild<QCheckBox*>("ck__Frm_FractionCheck")->click();
  EXPECT_TRUE(standard->FRatioFrameCheck);
  typeInto(page->findChild<TNumericEdit*>("enFrm_Fraction"), "25");
  EXPECT_DOUBLE_EQ(double(standard->FRatioFrame), 0.25);
  // The user's own LCA values: cleared boxes give three texts beginning "0#", the edits disabled.
  auto* frameBox = page->findChild<QCheckBox*>("ckWinUserLCAFrame");
  frameBox->click();
  EXPECT_TRUE(standard->FUserLCAFrame.startsWith("1#"));
  EXPECT_TRUE(page->findChild<TNumericEdit*>("enWinUserLCAFrame1")->isEnabled());
  frameBox->click();
  for (const QString* t : {&standard->FUserLCAFrame, &standard->FUserLCAGlazing, &standard->FUserLCAShutter})
    EXPECT_TRUE(t->startsWith("0#")) << t->toStdString();
  EXPECT_FALSE(page->findChild<TNumericEdit*>("enWinUserLCAFrame1")->isEnabled());

  // Ticking "Produits de fabricants" says only that the window is a product: its own dimensions, frame and
  // glazing stay as they were until a product is chosen, and unticking finds them unchanged.
  {
    const long double area = standard->FArea, ratio = standard->FRatioFrame, uFrame = standard->FUFrame;
    const int dimType = standard->FDimType;
    const bool frameCheck = standard->FWinFrameCheck, glazingCheck = standard->FWinGlazingCheck;
    TGlazing* const glazing = standard->FWinGlazing;
    const auto unchanged = [&] {
      EXPECT_EQ(standard->FArea, area);
      EXPECT_EQ(standard->FRatioFrame, ratio);
      EXPECT_EQ(standard->FUFrame, uFrame);
      EXPECT_EQ(standard->FDimType, dimType);
      EXPECT_EQ(standard->FWinFrameCheck, frameCheck);
      EXPECT_EQ(standard->FWinGlazingCheck, glazingCheck);
      EXPECT_EQ(standard->FWinGlazing, glazing);
    };
    auto* productBox = page->findChild<QCheckBox*>("ck__WinDBProducts");
    ASSERT_NE(productBox, nullptr);
    productBox->click();
    EXPECT_TRUE(standard->FIsWinDBProduct);
    QApplication::processEvents();
    unchanged();
    productBox->click();
    EXPECT_FALSE(standard->FIsWinDBProduct);
    QApplication::processEvents();
    unchanged();
    EXPECT_EQ(page->findChild<QStackedWidget*>("pcWinType")->currentWidget()->objectName(), "tsWinStd");
  }

  // A product window whose group the producer no longer has: the first group is taken and the window
  // marked modified, so the change is saved and not silent.
  window->action("ac__FileSave")->trigger();
  ASSERT_FALSE(p->Modified());
  product->FWinDBGroupProd = "no such group";
  tree->SelectElementNode(product);
  EXPECT_EQ(page->window(), product);
  EXPECT_EQ(page->findChild<QStackedWidget*>("pcWinType")->currentWidget()->objectName(), "tsWinProducer");
  EXPECT_EQ(product->FWinDBGroupProd, "5A1A0001-0000-4000-8000-0000000000G1");
  EXPECT_TRUE(product->Modified());
  EXPECT_TRUE(p->Modified());

  // Another group (a window-door): spacer, shape and frame are cleared, the frame list emptied.
  auto* groups = page->findChild<QListWidget*>("dbWinDBGroupProd");
  ASSERT_EQ(groups->count(), 2);
  groups->setCurrentRow(1);
  EXPECT_EQ(product->FWinDBGroupProd, "5A1A0001-0000-4000-8000-0000000000G2");
  EXPECT_TRUE(product->FWinDBWinSpaceBar.isEmpty());
  EXPECT_EQ(product->FWinDBShape, 0);
  EXPECT_TRUE(product->FWinDBFrame.isEmpty());
  EXPECT_EQ(page->findChild<QComboBox*>("cbWinDBFrame")->count(), 0);
  QApplication::processEvents();
  EXPECT_FALSE(page->findChild<QRadioButton*>("ckWinDBShape2")->isEnabled());  // no spacer yet
  EXPECT_FALSE(page->findChild<QRadioButton*>("ckWinDBShape5")->isVisible());  // window-doors: 2 to 4
  // The group's spacer, offered with its glazing's name and values.
  auto* spacers = page->findChild<QComboBox*>("cbWinDBSpacebar");
  ASSERT_EQ(spacers->count(), 1);
  EXPECT_TRUE(spacers->itemText(0).contains("Ug"));
  spacers->setCurrentIndex(0);
  EXPECT_EQ(product->FWinDBWinSpaceBar, "5A1A0001-0000-4000-8000-0000000000S2");
  QApplication::processEvents();
  EXPECT_FALSE(page->findChild<QLabel*>("enWinDBU")->text().isEmpty());
  // Shape 4 of a window-door: two fixed leaves stored and shown (not 0 behind the edit).
  page->findChild<QRadioButton*>("ckWinDBShape4")->click();
  EXPECT_EQ(product->FWinDBShape, 4);
  EXPECT_EQ(product->FWinDBFixNumber, 2);
  EXPECT_EQ(page->findChild<QSpinBox*>("enWinDBFixNumber")->value(), 2);
  auto* frames = page->findChild<QComboBox*>("cbWinDBFrame");
  ASSERT_EQ(frames->count(), 1);
  frames->setCurrentIndex(0);
  EXPECT_EQ(product->FWinDBFrame, "5A1A0001-0000-4000-8000-0000000000F2");
  QApplication::processEvents();
  // The window took the product's values: those of the database, as the window computes them itself.
  std::unique_ptr<TOrmaWindow> copy = TOrmaWindow::CreateCopyOf(*product);
  TOrmaWindow& check = *copy;
  QString error;
  ASSERT_TRUE(check.UpdateFromWinDB(&error)) << error.toStdString();
  EXPECT_EQ(product->FUFrame, check.FUFrame);
  EXPECT_EQ(product->FRatioFrame, check.FRatioFrame);
  EXPECT_EQ(product->FInterPSI, check.FInterPSI);
  EXPECT_EQ(product->FWinGlazing, check.FWinGlazing);
  ASSERT_NE(product->FWinGlazing, nullptr);
  EXPECT_EQ(product->FWinGlazing->UqName().toUpper(), "{268F96F8-4503-5A53-B22C-B232EE957EC1}");
  EXPECT_TRUE(page->results().ready) << page->results().notReady.toStdString();
  EXPECT_EQ(page->results().values.uGlob, product->Calc().uGlob);

  // Every tab in German and English, the product page and the standard one.
  for (const char* lang : {"De", "En"}) {
    window->action(QStringLiteral("meOptionsLang") + lang)->trigger();
    tree->SelectElementNode(product);
    photographTabs(window.get(), page->tabs(), "window_product_tab", QString::fromLatin1(lang).toLower());
    tree->SelectElementNode(standard);
    photographTabs(window.get(), page->tabs(), "window_tab", QString::fromLatin1(lang).toLower());
  }
  window->action("meOptionsLangFr")->trigger();

  // Saved and opened again.
  window->action("ac__FileSave")->trigger();
  window->doFileOpen(work + kApartments);
  window->doFileOpen(work + kHouse);
  TOrmaWindow *again = nullptr, *againStd = nullptr;
  for (int i = 0; i < dm->project()->WindowsCount(); ++i) {
    TOrmaWindow* w = dm->project()->Windows(i);
    if (w->FName == productName) again = w;
    if (w->FName == standardName) againStd = w;
  }
  ASSERT_TRUE(again && againStd);
  EXPECT_EQ(again->FWinDBGroupProd, "5A1A0001-0000-4000-8000-0000000000G2");
  EXPECT_EQ(again->FWinDBFixNumber, 2);
  EXPECT_EQ(again->FWinDBFrame, "5A1A0001-0000-4000-8000-0000000000F2");
  EXPECT_DOUBLE_EQ(double(againStd->FArea), 2.4);
}

// Detailed dimensions: chosen before the window has any, the window keeps its own sizes (they were all
// computed as 0); the frame calculator's dimensions give area, frame share and spacer length, shown in the
// labels of the detailed dimensions and, back to simplified dimensions, in the edits.
TEST_F(MainRoad, WindowSizesFromTheFrameCalculatorInDetailedDimensions) {
  start({work + kHouse});
  window->resize(1280, 900);
  auto* tree = window->findChild<TProjectTree*>();
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(tree && p);
  TOrmaWindow* standard = nullptr;
  for (int i = 0; i < p->WindowsCount(); ++i)
    if (!p->Windows(i)->FIsWinDBProduct) standard = p->Windows(i);
  ASSERT_NE(standard, nullptr);
  ASSERT_GT(standard->FNbObjects, 1);
  ASSERT_FALSE(standard->HasDimensions());
  tree->SelectElementNode(standard);
  auto* page = qobject_cast<TtsWin*>(window->sheet(TfmMain::TSheet::tsWin));
  ASSERT_NE(page, nullptr);
  auto* area = page->findChild<TNumericEdit*>("enWinArea");
  auto* areaLabel = page->findChild<QLabel*>("laArea_BItem");
  auto* calculator = page->findChild<QPushButton*>("bbShowframeCalculator");
  ASSERT_TRUE(area && areaLabel && calculator);
  typeInto(area, QLocale().toString(2.4));
  EXPECT_FALSE(calculator->isEnabled());

  page->findChild<QRadioButton*>("rbDimDetailed")->click();
  QApplication::processEvents();
  EXPECT_EQ(standard->FDimType, 1);
  EXPECT_DOUBLE_EQ(double(standard->FArea), 2.4);
  EXPECT_TRUE(calculator->isEnabled());
  EXPECT_FALSE(area->isVisible());
  EXPECT_TRUE(areaLabel->isVisible());
  // The area of one window, as the edit it stands for (not that of all of them).
  EXPECT_EQ(areaLabel->text(), fixed(2.4, 2));

  // The calculator's dimensions (cm): one mullion, 120 × 140, frame 10, mullion 8, sill and head 10.
  const TFrameDims dims{1, 0, 120, 140, 0, 10, 0, 10, 10, 8, 10};
  QString shownName;
  page->setFrameCalculator([&](TFrameDims& d, const QString& name, QWidget*) {
    shownName = name;
    d = dims;
    return true;
  });
  calculator->click();
  QApplication::processEvents();
  EXPECT_EQ(shownName, standard->FName);
  std::unique_ptr<TOrmaWindow> expected = TOrmaWindow::CreateCopyOf(*standard);
  expected->UpdSizesFromConstruction(dims);
  EXPECT_EQ(standard->FArea, expected->FArea);
  EXPECT_DOUBLE_EQ(double(standard->FArea), 1.68);
  EXPECT_EQ(standard->FRatioFrame, expected->FRatioFrame);
  EXPECT_EQ(standard->FInterLength, expected->FInterLength);
  EXPECT_EQ(areaLabel->text(), fixed(1.68, 2));
  auto* fractionLabel = page->findChild<QLabel*>("laFrm_Fraction");
  EXPECT_TRUE(fractionLabel->isVisible());
  EXPECT_EQ(fractionLabel->text(), fixed(expected->FRatioFrame * 100, 1));
  // Said what it is, in place of the check box that simplified dimensions offer.
  EXPECT_FALSE(page->findChild<QCheckBox*>("ck__Frm_FractionCheck")->isVisible());
  EXPECT_TRUE(page->findChild<QLabel*>("la__Frm_FractionCheck")->isVisible());
  if (dm->IsPHB()) {
    auto* lengthLabel = page->findChild<QLabel*>("laInterLength");
    EXPECT_TRUE(lengthLabel->isVisible());
    EXPECT_EQ(lengthLabel->text(), fixed(expected->FInterLength, 2));
  }
  EXPECT_EQ(page->results().values.uGlob, expected->Calc().uGlob);
  EXPECT_TRUE(p->Modified());
  for (const char* lang : {"De", "En"}) {
    window->action(QStringLiteral("meOptionsLang") + lang)->trigger();
    tree->SelectElementNode(standard);
    photographTabs(window.get(), page->tabs(), "window_detailed_tab", QString::fromLatin1(lang).toLower());
  }
  window->action("meOptionsLangFr")->trigger();
  tree->SelectElementNode(standard);

  // Back to simplified dimensions: the edits start from the computed sizes, which the window keeps.
  page->findChild<QRadioButton*>("rbDimSimple")->click();
  QApplication::processEvents();
  EXPECT_EQ(standard->FDimType, 0);
  EXPECT_TRUE(area->isVisible());
  EXPECT_FALSE(page->findChild<QLabel*>("la__Frm_FractionCheck")->isVisible());
  EXPECT_DOUBLE_EQ(double(area->Value()), 1.68);
  EXPECT_DOUBLE_EQ(double(standard->FArea), 1.68);
  EXPECT_NEAR(double(page->findChild<TNumericEdit*>("enFrm_Fraction")->Value()),
              double(expected->FRatioFrame), 1e-9);
  EXPECT_FALSE(calculator->isEnabled());
}

// ---------------------------------------------------------------------------------------------------------
// The project pages and the building-physics options editor

TEST_F(MainRoad, ProjectPagesEditsSurviveSaveAndReopen) {
  const QString house = work + kHouse;
  start({house});
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  window->action("ac__OrmaOptionsLCA")->trigger();
  EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsProject);
  auto* pages = qobject_cast<TtsProject*>(window->sheet(TfmMain::TSheet::tsProject));
  ASSERT_NE(pages, nullptr);
  EXPECT_FALSE(p->Modified());  // showing the pages changes nothing
  const auto typeInto = [&](const char* name, const QString& text) {
    auto* e = pages->findChild<QLineEdit*>(name);
    ASSERT_NE(e, nullptr) << name;
    ASSERT_TRUE(e->isEnabled()) << name;
    e->selectAll();
    QTest::keyClicks(e, text);
  };
  typeInto("edName_Bat", "Maison Test");
  typeInto("edMOCity", "Sion");
  typeInto("edLuxPassNummer", "L-42");
  auto* comment = pages->findChild<QPlainTextEdit*>("meCommentContain0");
  ASSERT_NE(comment, nullptr);
  comment->setPlainText("ligne 1\nligne 2");
  auto* type = pages->findChild<QComboBox*>("cb__ProjectType");
  ASSERT_TRUE(type && type->isEnabled());
  type->setCurrentIndex(1);
  auto* areas = pages->findChild<QTableWidget*>("gdAffectations");
  ASSERT_NE(areas, nullptr);
  areas->item(4, 2)->setText("250,5");  // typed with a comma
  auto* version = pages->findChild<QComboBox*>("cb__OrmaNormVersion");
  ASSERT_TRUE(version && version->isEnabled());
  const int newVersion = 1 - version->currentIndex();
  version->setCurrentIndex(newVersion);
  EXPECT_TRUE(p->Modified());
  EXPECT_TRUE(window->action("ac__FileSave")->isEnabled());

  window->action("ac__FileSave")->trigger();
  EXPECT_FALSE(p->Modified());
  window->doFileOpen(work + kApartments);
  window->doFileOpen(house);
  p = dm->project();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ProjectAddr.company, "Maison Test");
  EXPECT_EQ(p->OwnerAddr.city, "Sion");
  EXPECT_EQ(p->LenozExpertNr, "L-42");
  EXPECT_EQ(p->CommentContain0, "ligne 1\nligne 2");
  EXPECT_TRUE(p->IsRenovation());
  EXPECT_DOUBLE_EQ(p->catFloorArea(4), 250.5);
  EXPECT_EQ(int(p->calcoptions().NormVersion), newVersion);
  // The pages show the reopened values.
  window->action("ac__OrmaOptionsPHB")->trigger();
  EXPECT_EQ(pages->findChild<QLineEdit*>("edName_Bat")->text(), "Maison Test");
  EXPECT_EQ(version->currentIndex(), newVersion);
  EXPECT_EQ(areas->item(4, 2)->text(), "250.5");
  EXPECT_FALSE(p->Modified());
}

TEST_F(MainRoad, ProjectPagesAndOptionsEditorInGermanAndEnglish) {
  start({work + kApartments});
  ASSERT_NE(dm->project(), nullptr);
  window->resize(1280, 860);
  auto* pages = qobject_cast<TtsProject*>(window->sheet(TfmMain::TSheet::tsProject));
  ASSERT_NE(pages, nullptr);
  const QString out = QDir::currentPath() + "/";
  for (const char* lang : {"De", "En"}) {
    window->action(QString("meOptionsLang") + lang)->trigger();
    const QString l = QString(lang).toLower();
    window->action("ac__OrmaOptionsLCA")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(out + "main_project_lca_" + l + ".png")) << lang;
    EXPECT_NE(pages->pcProject()->tabText(TtsProject::tabLCA), QString::fromUtf8("Options LCA")) << lang;
    pages->showTab(TtsProject::tabComments);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(out + "main_project_comments_" + l + ".png")) << lang;
    window->action("ac__OrmaOptionsPHB")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(out + "main_project_phb_" + l + ".png")) << lang;
    TfmOrmaOptions editor(window.get());
    TOrmaCalcOptions o = dm->project()->calcoptions();
    o.OwnerEnvAgainst = uag_others;
    editor.setTitleAndName(dm->Translate("name", "Nom"), "Nord");
    editor.setOptions(o);
    editor.resize(1000, 780);
    editor.show();
    QApplication::processEvents();
    EXPECT_TRUE(editor.grab().save(out + "orma_options_" + l + ".png")) << lang;
    // No label of the editor is cut.
    for (QLabel* label : editor.findChildren<QLabel*>()) {
      if (label->isVisible() && !label->text().isEmpty()) {
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
      }
    }
    // A temperature that is no number keeps OK refused, with the reason in the language shown.
    auto* ok = editor.findChild<QPushButton*>("bb__Ok");
    auto* reason = editor.findChild<QLabel*>("laInputProblem");
    ASSERT_TRUE(ok && reason);
    EXPECT_TRUE(ok->isEnabled()) << reason->text().toStdString();
    editor.findChild<QRadioButton*>("rgormaOptTiConst")->click();
    editor.findChild<TNumericEdit*>("enTIConst")->setText("abc");
    QApplication::processEvents();
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(reason->isVisible());
    EXPECT_TRUE(reason->text().startsWith(dm->Translate("OptFieldTi", "Température intérieure")))
        << reason->text().toStdString();
    EXPECT_FALSE(reason->text().contains(QString::fromUtf8("la valeur"))) << lang;
    EXPECT_TRUE(editor.grab().save(out + "orma_options_refused_" + l + ".png")) << lang;
  }
  window->action("meOptionsLangFr")->trigger();
}

// ---------------------------------------------------------------------------------------------------------
// Technical installations and energy pages, energy-vectors editor, energy pre-dimensioning

namespace {

// Sets a cell of a page grid as a user typing into it would.
bool setCell(QTableView* view, const QString& field, const QVariant& value, int row = -1) {
  auto* m = static_cast<TMemTableModel*>(view->model());
  const int f = m->table()->fieldIndex(field);
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->fieldOfColumn(c) == f) {
      const int r = row >= 0 ? row : m->table()->recNo();
      const QModelIndex index = m->index(r, c);
      if (value.typeId() == QMetaType::Bool)  // a check box
        return (m->flags(index) & Qt::ItemIsUserCheckable) &&
               m->setData(index, value.toBool() ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
      if (!(m->flags(index) & Qt::ItemIsEditable)) return false;
      return m->setData(index, value, Qt::EditRole);
    }
  return false;
}

// Runs body on the modal dialog of type D as soon as it is shown.
template <typename D>
void onModal(std::function<void(D&)> body) {
  QTimer::singleShot(0, [body] {
    auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
    if (!d) {
      ADD_FAILURE() << "no modal dialog";
      if (QApplication::activeModalWidget()) QApplication::activeModalWidget()->close();
      return;
    }
    body(*d);
    if (d->isVisible()) d->reject();
  });
}

// Runs body on the next window of type W that shows, inside its own event loop (a modal window that another
// modal window leads to, once that one has closed), and closes it afterwards.
template <typename W>
void onShown(std::function<void(W&)> body) {
  struct TShowWatch : QObject {
    std::function<void(W&)> run;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() != QEvent::Show) return false;
      auto* w = qobject_cast<W*>(o);
      if (!w) return false;
      QApplication::instance()->removeEventFilter(this);
      QTimer::singleShot(0, [run = run, shown = QPointer<W>(w)] {
        if (!shown) return;
        run(*shown);
        if (shown && shown->isVisible()) shown->reject();
      });
      deleteLater();
      return false;
    }
  };
  auto* watch = new TShowWatch;
  watch->run = std::move(body);
  QApplication::instance()->installEventFilter(watch);
}

}  // namespace

// File > Print, the building-physics report in its preview as a user works it: the page setup lays the
// report out again on landscape paper; Return in the search field goes from hit to hit and leaves the
// preview open; Escape closes it.
TEST_F(MainRoad, PrintPreviewLaysTheReportOutAgainAndSearchesWithReturn) {
  start({work + kHouse});
  ASSERT_NE(dm->project(), nullptr);
  bool previewSeen = false, closedByEscape = false;
  onModal<TfmSelectReportOrma>([](TfmSelectReportOrma& form) {
    form.findChild<QRadioButton*>("ReportTypeItem0")->click();
    form.findChild<QAbstractButton*>("bb__ok")->click();
  });
  onShown<TfmReportPreview>([&](TfmReportPreview& preview) {
    previewSeen = true;
    QAction* setup = preview.findChild<QAction*>("acPageSetup");
    ASSERT_TRUE(setup->isEnabled()) << "page setup greyed";
    const int portraitPages = preview.pageCount();
    onModal<TfmReportPageSetup>([](TfmReportPageSetup& dialog) {
      dialog.findChild<QRadioButton*>("rbLandscape")->setChecked(true);
      dialog.findChild<QDialogButtonBox*>("bbPageSetup")->button(QDialogButtonBox::Ok)->click();
    });
    setup->trigger();
    EXPECT_GE(preview.pageCount(), portraitPages);
    for (const TReportPreparedPage& page : preview.report().pages) {
      EXPECT_EQ(page.size, QSizeF(A4HeightMm, A4WidthMm)) << page.pageName.toStdString();
      for (const TReportItem& it : page.items)
        EXPECT_LE(it.rect.bottom(), A4WidthMm - page.margins.bottom() + 1e-6) << it.objectName.toStdString();
    }
    EXPECT_TRUE(preview.grab().save("main_print_preview_landscape.png"));

    auto* field = preview.findChild<QLineEdit*>("edSearch");
    preview.activateWindow();
    field->setFocus();
    QTest::keyClicks(field, "U =");
    for (int hit = 1; hit <= 2; ++hit) {
      QTest::keyClick(field, Qt::Key_Return);
      ASSERT_TRUE(preview.isVisible()) << "Return closed the preview";
      EXPECT_EQ(preview.currentHit(), hit);
    }
    EXPECT_GE(preview.hitCount(), 2);
    QTest::keyClick(field, Qt::Key_Escape);
    closedByEscape = !preview.isVisible();
  });
  window->action("ac__FilePrint")->trigger();
  EXPECT_TRUE(previewSeen);
  EXPECT_TRUE(closedByEscape);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// File > Print, the building LCA report's preview: Export > text opens its file dialog in the folder used
// last (the project's), the file keeps every value under its column's title (the overall total, which has no
// area, under its indicators), and the next file dialog, also the main window's File > Open, starts in the
// folder chosen there.
TEST_F(MainRoad, PreviewExportsTextInColumnsAndItsDialogsStartInTheFolderUsedLast) {
  QStringList openFolders;
  window->setFileDialog([&](bool, const QString& folder, const QString&) {
    openFolders << QDir::cleanPath(folder);
    return QString();
  });
  start({work + kHouse});
  ASSERT_NE(dm->project(), nullptr);
  std::unique_ptr<QObject> module = CreateProgramReportModule();
  const QString exports = QDir::cleanPath(work + "exports");
  ASSERT_TRUE(QDir().mkpath(exports));
  QStringList dialogFolders;
  onModal<TfmSelectReportOrma>([](TfmSelectReportOrma& form) {
    form.findChild<QRadioButton*>("ReportTypeItem1")->click();
    form.findChild<QAbstractButton*>("bb__ok")->click();
  });
  onShown<TfmReportPreview>([&](TfmReportPreview& preview) {
    for (const auto& [action, file] :
         {std::pair{"acExportText", "report.txt"}, {"acExportPdf", "report.pdf"}}) {
      onModal<QFileDialog>([&, file = file](QFileDialog& dialog) {
        dialogFolders << QDir::cleanPath(dialog.directory().absolutePath());
        dialog.selectFile(exports + u'/' + QLatin1String(file));
        static_cast<QDialog&>(dialog).accept();  // as its save button does
      });
      preview.findChild<QAction*>(action)->trigger();
    }
  });
  window->action("ac__FilePrint")->trigger();
  EXPECT_EQ(dialogFolders, QStringList({QDir::cleanPath(work), exports}));
  EXPECT_TRUE(QFile::exists(exports + "/report.pdf"));
  QFile text(exports + "/report.txt");
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(text.readAll()).split(QRegularExpression("[\\n\\f]"));
  qsizetype head = -1;
  for (qsizetype i = 0; i < lines.size() && head < 0; ++i)
    if (lines[i].startsWith(QString::fromUtf8("Type d'élément\t"))) head = i;
  ASSERT_GE(head, 0);
  qsizetype total = head;
  while (++total < lines.size() && !lines[total].startsWith("Total\t")) {
  }
  ASSERT_LT(total, lines.size());
  const QStringList titles = lines[head].split(u'\t'), totals = lines[total].split(u'\t');
  ASSERT_EQ(totals.size(), titles.size()) << lines[total].toStdString();
  EXPECT_TRUE(titles[1].startsWith("Surface"));
  EXPECT_EQ(totals[1], QString()) << "the total has no area";
  const TLCABuilding& b = dm->project()->LCABuilding();
  const double D = double(b.input.lifeSpan) * GetReferenceArea(b, dm->project()->LCACalcNorm());
  for (TIndPos k = 1; k <= 4; ++k) {
    const QString indicator = dmLCA()->GetIndicatorName(k);
    qsizetype column = titles.size();
    while (--column >= 0 && !titles[column].startsWith(indicator + u' ')) {
    }
    ASSERT_GT(column, 1) << indicator.toStdString() << ": " << lines[head].toStdString();
    EXPECT_EQ(totals[column], QString::number(b.output.impTotal[k] / D, 'f', dmLCA()->GetIndicatorDigits(k)))
        << indicator.toStdString();
  }
  window->action("ac__FileOpen")->trigger();
  ASSERT_FALSE(openFolders.isEmpty());
  EXPECT_EQ(openFolders.last(), exports);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// File > Print, the building LCA report's preview: each export, given the name of a file that exists typed
// without its extension ("report-pdf" where "report-pdf.pdf" is), asks before replacing that file, and No
// leaves its bytes as they were; the pictures of a report of several pages ask about the numbered files they
// would write.
TEST_F(MainRoad, PreviewExportsAskBeforeReplacingAFileTypedWithoutExtension) {
  start({work + kHouse});
  ASSERT_NE(dm->project(), nullptr);
  std::unique_ptr<QObject> module = CreateProgramReportModule();
  const QString exports = QDir::cleanPath(work + "exports");
  ASSERT_TRUE(QDir().mkpath(exports));
  const QByteArray users = "a file of the user's";
  const auto bytesOf = [](const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
  };
  onModal<TfmSelectReportOrma>([](TfmSelectReportOrma& form) {
    form.findChild<QRadioButton*>("ReportTypeItem1")->click();
    form.findChild<QAbstractButton*>("bb__ok")->click();
  });
  onShown<TfmReportPreview>([&](TfmReportPreview& preview) {
    for (const auto& [action, suffix] : {std::pair{"acExportPdf", "pdf"},
                                         {"acExportText", "txt"},
                                         {"acExportHtml", "html"},
                                         {"acExportImages", "png"}}) {
      SCOPED_TRACE(action);
      const QString typed = exports + "/report-" + suffix;
      const QString named = typed + u'.' + QLatin1String(suffix);
      const QString existing = QLatin1String(suffix) == QLatin1String("png")
                                   ? ReportImageFileNames(named, preview.pageCount()).first()
                                   : named;
      QFile file(existing);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(users);
      file.close();
      QStringList asked;
      onShown<QMessageBox>([&asked](QMessageBox& box) {
        asked << box.text();
        if (QAbstractButton* no = box.button(QMessageBox::No)) no->click();
      });
      onModal<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(typed);
        static_cast<QDialog&>(dialog).accept();  // QFileDialog::accept, as its save button does
      });
      preview.findChild<QAction*>(action)->trigger();
      ASSERT_EQ(asked.size(), 1) << "no question before replacing " << existing.toStdString();
      EXPECT_TRUE(asked[0].contains(QFileInfo(existing).fileName())) << asked[0].toStdString();
      EXPECT_EQ(bytesOf(existing), users);
    }
  });
  window->action("ac__FilePrint")->trigger();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// File > New, then File > Print of the LCA report in each language: the report says that the new project
// counts nothing yet, in the language shown, and prints no empty chart frame.
TEST_F(MainRoad, TheLCAReportOfANewProjectSaysItCountsNothingYet) {
  start({});
  window->action("ac__FileNew")->trigger();
  ASSERT_NE(dm->project(), nullptr);
  std::unique_ptr<QObject> module = CreateProgramReportModule();
  TPreparedReport shown;
  SetReportPreviewHook([&](const TPreparedReport& pages, QWidget*) { shown = pages; });
  const struct {
    const char* action;
    const char* code;
    const char* note;
  } languages[] = {{"meOptionsLangFr", "fr", "Ce projet ne compte encore aucun impact"},
                   {"meOptionsLangDe", "de", "Dieses Projekt zählt noch keine Umweltwirkung"},
                   {"meOptionsLangEn", "en", "This project counts no impact yet"},
                   {"meOptionsLangIt", "it", "Questo progetto non conta ancora alcun impatto"}};
  for (const auto& l : languages) {
    SCOPED_TRACE(l.code);
    window->action(l.action)->trigger();
    shown.clear();
    onModal<TfmSelectReportOrma>([](TfmSelectReportOrma& form) {
      form.findChild<QRadioButton*>("ReportTypeItem1")->click();
      form.findChild<QAbstractButton*>("bb__ok")->click();
    });
    window->action("ac__FilePrint")->trigger();
    ASSERT_FALSE(shown.isEmpty());
    const auto note = shown.pages.front().itemsNamed("Me__NothingCounted");
    ASSERT_EQ(note.size(), 1U);
    EXPECT_TRUE(note[0]->text.startsWith(QString::fromUtf8(l.note))) << note[0]->text.toStdString();
    EXPECT_TRUE(reporttest::ReportItemFits(*note[0]));
    for (const TReportPreparedPage& page : shown.pages)
      for (const char* chart : {"piChart1", "piChart2", "piChartMinergie"})
        EXPECT_TRUE(page.itemsNamed(chart).empty()) << chart;
    EXPECT_TRUE(RenderReportPageImage(shown.pages.front(), 80)
                    .save(QStringLiteral("main_lca_report_new_project_%1.png").arg(l.code)));
  }
  window->action("meOptionsLangFr")->trigger();
  SetReportPreviewHook({});
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(MainRoad, TechnicalSystemsComponentsAndEnergyUsesSurviveSaveAndReopen) {
  const QString house = work + kHouse;
  start({house});
  window->resize(1280, 800);
  auto* tree = window->findChild<TProjectTree*>();
  auto* tec = qobject_cast<TtsTechnical*>(window->sheet(TfmMain::TSheet::tsTec));
  auto* energyPage = qobject_cast<TtsEnergy*>(window->sheet(TfmMain::TSheet::tsEnergy));
  ASSERT_TRUE(tree && tec && energyPage);
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);

  // Heat production: a new system, its power with decimals, the area it serves in one category.
  tree->SelectElementNode(p->TecProd());
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsTec);
  ASSERT_EQ(tec->part(), p->TecProd());
  EXPECT_EQ(tec->mtSys()->recordCount(), p->TecProd()->sysCount());
  EXPECT_FALSE(p->Modified());  // showing the page changes nothing
  const int prodSystems = p->TecProd()->sysCount();
  tec->findChild<QPushButton*>("bbSys__Add")->click();
  ASSERT_EQ(p->TecProd()->sysCount(), prodSystems + 1);
  EXPECT_TRUE(p->Modified());
  EXPECT_EQ(tec->mtSys()->recNo(), prodSystems);
  auto* added = static_cast<TOrmaSysProd*>(p->TecProd()->sys(prodSystems));
  ASSERT_TRUE(setCell(tec->systemsGrid(), "name", "Added boiler"));
  ASSERT_TRUE(setCell(tec->systemsGrid(), "power", 35.25));
  EXPECT_EQ(added->name, "Added boiler");
  EXPECT_DOUBLE_EQ(double(added->Power), 35.25);
  ASSERT_GT(tec->mtSysAreas()->recordCount(), 0);
  const int category = tec->mtSysAreas()->valueAt(0, tec->mtSysAreas()->fieldIndex("id")).toInt();
  // Each area row is named by its building category, in the dictionary's words.
  const QString categoryName =
      tec->mtSysAreas()->valueAt(0, tec->mtSysAreas()->fieldIndex("name")).toString();
  EXPECT_EQ(categoryName, dm->TranslateNM(QStringLiteral("Affectation%1").arg(category), QString()));
  EXPECT_FALSE(categoryName.startsWith("Affectation")) << categoryName.toStdString();
  ASSERT_TRUE(setCell(tec->areasGrid(), "surf", 12.5, 0));
  EXPECT_DOUBLE_EQ(added->area(category), 12.5);
  EXPECT_DOUBLE_EQ(TecAreaOfText(tec->mtSys()->value("areas").toString(), category), 12.5);
  EXPECT_FALSE(setCell(tec->systemsGrid(), "imp1", "1"));  // calculated columns are not edited
  // What counts or measures takes no negative number: refused with the reason, the system keeps its own.
  messages.clear();
  EXPECT_FALSE(setCell(tec->systemsGrid(), "power", "-3"));
  EXPECT_FALSE(setCell(tec->areasGrid(), "surf", "-1", 0));
  EXPECT_EQ(messages.size(), 2);
  EXPECT_DOUBLE_EQ(double(added->Power), 35.25);
  EXPECT_DOUBLE_EQ(added->area(category), 12.5);

  // Ventilation with a long ground-coupled duct; photovoltaics with a decimal module area.
  auto* commands = window->findChild<TProjectTreeCommands*>();
  ASSERT_TRUE(commands && commands->AddTechnical(itVentil));  // shown in the tree if it was not
  ASSERT_EQ(tec->part(), p->Technical(itVentil));
  if (p->Technical(itVentil)->sysCount() == 0) tec->bbSys__AddClick();
  tec->mtSys()->first();
  ASSERT_TRUE(setCell(tec->systemsGrid(), "isVMC", true));
  ASSERT_TRUE(setCell(tec->systemsGrid(), "canadianLength", 2));
  auto* ventil = static_cast<TOrmaSysVentil*>(p->Technical(itVentil)->sys(0));
  EXPECT_TRUE(ventil->IsCanadian && ventil->IsVMC);
  EXPECT_EQ(ventil->CanadianLength, clLong);
  ASSERT_TRUE(commands->AddTechnical(itPV));
  ASSERT_EQ(tec->part(), p->Technical(itPV));
  if (p->Technical(itPV)->sysCount() == 0) tec->bbSys__AddClick();
  tec->mtSys()->first();
  ASSERT_TRUE(setCell(tec->systemsGrid(), "captorArea", 10.4));
  EXPECT_DOUBLE_EQ(double(static_cast<TOrmaSysPV*>(p->Technical(itPV)->sys(0))->area), 10.4);

  // Sanitary components: one taken from the list, its quantity with decimals; a quantity that is no number
  // is refused and the component keeps its own.
  ASSERT_TRUE(commands->AddTechnical(itSanitary));
  TOrmaTechnical* sanitary = p->TecSanitary();
  ASSERT_NE(dm->mtAllTecs(), nullptr);
  // The shipped data versions have no components of the sanitary category (only KBOB 2012 has): the list
  // offers them all here.
  dm->mtAllTecs()->setFiltered(false);
  dm->mtAllTecs()->first();
  ASSERT_FALSE(dm->mtAllTecs()->isEmpty());
  const QString componentId = dm->mtAllTecs()->value("uqid").toString();
  const int components = sanitary->tecCount();
  tec->bbTecAddClick();
  ASSERT_EQ(sanitary->tecCount(), components + 1);
  EXPECT_EQ(sanitary->tec(components)->id, componentId);
  EXPECT_NE(tec->mtTec()->value("component").toString(), "not found");
  ASSERT_TRUE(setCell(tec->componentsGrid(), "factor", 2.5));
  EXPECT_DOUBLE_EQ(double(sanitary->tec(components)->factor), 2.5);
  EXPECT_FALSE(setCell(tec->componentsGrid(), "factor", "two"));
  EXPECT_FALSE(setCell(tec->componentsGrid(), "factor", "-2.5"));
  EXPECT_DOUBLE_EQ(double(sanitary->tec(components)->factor), 2.5);

  // Energy uses: a consumption with decimals and its unit. The sample's norm counts no operating energy:
  // under SIA 2040 (cn2000W) the tree shows the energy node.
  p->setLCACalcNorm(cn2000W);
  dm->ConnectLCALibrary();
  window->updateInspector();
  ASSERT_TRUE(tree->SelectEnergyNode().isValid());
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsEnergy);
  TOrmaEnergy* energy = p->energy();
  ASSERT_EQ(energyPage->energy(), energy);
  energyPage->consoEdit(0)->ImmediateSetValue(1234.5, true);
  energyPage->unitCombo(0)->setCurrentIndex(enKwh_y);
  EXPECT_DOUBLE_EQ(energy->input().heating.consumption, 1234.5);
  EXPECT_EQ(energy->input().heating.unity, enKwh_y);

  // Saved: a cancelled vector edit then leaves the project unmodified and its vectors as they were.
  window->action("ac__FileSave")->trigger();
  ASSERT_FALSE(p->Modified());
  window->FlushRecalc();  // the results of the edits above, computed into the element's records
  const TLCAEnergies before = energy->input();
  onModal<TfmEnergyVectors>([](TfmEnergyVectors& d) {
    d.addButton()->click();
    d.reject();
  });
  energyPage->vectorButton(0)->click();
  EXPECT_FALSE(p->Modified());
  EXPECT_EQ(energy->input(), before);

  // The electricity carriers: one row of 60 % at 90 %; OK refused while an efficiency is 0, then kept and
  // shared by lighting, ventilation and equipment. Photographed in German and English.
  QString chosenName;
  const QString out = QDir::currentPath() + "/";
  onModal<TfmEnergyVectors>([&](TfmEnergyVectors& d) {
    int entry = -1;
    for (int i = 0; i < d.entries().size() && entry < 0; ++i)
      if (d.entries()[i].isMat) entry = i;
    ASSERT_GE(entry, 0);
    chosenName = d.entries()[entry].name;
    while (!d.table()->isEmpty()) d.deleteButton()->click();
    d.addButton()->click();
    d.chooseEntry(entry);
    // A negative share or efficiency typed in the grid is refused with the reason.
    auto* grid = d.findChild<QTableView*>("dgVectors");
    ASSERT_NE(grid, nullptr);
    messages.clear();
    for (int column : {1, 2}) EXPECT_FALSE(grid->model()->setData(grid->model()->index(0, column), "-20"));
    EXPECT_EQ(messages.size(), 2);
    EXPECT_DOUBLE_EQ(d.table()->value("cover").toDouble(), 0);
    d.table()->edit();
    d.table()->setValue("cover", 60.0);
    d.table()->post();
    d.okClicked();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.lastError().isEmpty());
    d.table()->edit();
    d.table()->setValue("efficiency", 90.0);
    d.table()->post();
    for (const char* lang : {"De", "En"}) {
      window->action(QString("meOptionsLang") + lang)->trigger();
      d.AfterTranslate();
      EXPECT_TRUE(d.grab().save(out + "energy_vectors_" + QString(lang).toLower() + ".png"));
    }
    d.okClicked();
    EXPECT_FALSE(d.isVisible());
  });
  energyPage->vectorButton(3)->click();
  window->action("meOptionsLangFr")->trigger();
  EXPECT_TRUE(p->Modified());
  ASSERT_EQ(energy->input().lighting.vectors.size(), 1);
  EXPECT_DOUBLE_EQ(energy->input().lighting.vectors[0].input.cover, 0.6);
  EXPECT_DOUBLE_EQ(energy->input().lighting.vectors[0].input.efficiency, 0.9);
  EXPECT_EQ(energy->input().ventilation.vectors, energy->input().lighting.vectors);
  EXPECT_EQ(energy->input().equipment.vectors, energy->input().lighting.vectors);
  EXPECT_EQ(energyPage->vectorLabel(3)->text(), TtsEnergy::VectorNames(energy->input().lighting));
  EXPECT_TRUE(energyPage->vectorLabel(3)->text().contains(chosenName.trimmed()));
  const TLCAEnergies edited = energy->input();

  for (const char* lang : {"De", "En"}) {
    window->action(QString("meOptionsLang") + lang)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(out + "main_energy_" + QString(lang).toLower() + ".png"));
    // Each use's unit box shows its longest unit whole, also the one chosen here, in French first.
    EXPECT_TRUE(CutTexts(energyPage).isEmpty())
        << lang << ": " << CutTexts(energyPage).join(QLatin1Char('\n')).toStdString();
    // The result grid shows all its columns beside the charts, without a horizontal scroll bar.
    if (auto* grid = window->findChild<QTableWidget*>("gdImpactsEnergy")) {
      EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << lang;
      EXPECT_GE(grid->width(), grid->minimumSizeHint().width()) << lang;
      // One legend below the four charts names the uses with a bar (heating and hot water here) whole, as
      // the grid names them; the small charts show none of their own.
      auto* results = energyPage->findChild<TtsEnergyLCA*>();
      ASSERT_NE(results, nullptr);
      const QString legend = QTextDocumentFragment::fromHtml(results->legend()->text()).toPlainText();
      for (int row : {1, 2}) EXPECT_TRUE(legend.contains(grid->item(row, 0)->text())) << legend.toStdString();
      EXPECT_FALSE(legend.contains(grid->item(3, 0)->text())) << legend.toStdString();  // no cooling
      for (QChart* chart : results->charts()) EXPECT_FALSE(chart && chart->legend()->isVisible()) << lang;
    } else {
      ADD_FAILURE() << "gdImpactsEnergy";
    }
    tree->SelectElementNode(p->TecProd());
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(out + "main_technical_" + QString(lang).toLower() + ".png"));
    tree->SelectEnergyNode();
  }
  window->action("meOptionsLangFr")->trigger();

  // Saved and opened again: everything edited is there.
  window->action("ac__FileSave")->trigger();
  EXPECT_FALSE(p->Modified());
  window->doFileOpen(work + kApartments);
  window->doFileOpen(house);
  p = dm->project();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->TecProd()->sysCount(), prodSystems + 1);
  auto* reread = static_cast<TOrmaSysProd*>(p->TecProd()->sys(prodSystems));
  EXPECT_EQ(reread->name, "Added boiler");
  EXPECT_DOUBLE_EQ(double(reread->Power), 35.25);
  EXPECT_DOUBLE_EQ(reread->area(category), 12.5);
  auto* ventil2 = static_cast<TOrmaSysVentil*>(p->Technical(itVentil)->sys(0));
  EXPECT_TRUE(ventil2->IsCanadian);
  EXPECT_EQ(ventil2->CanadianLength, clLong);
  EXPECT_DOUBLE_EQ(double(static_cast<TOrmaSysPV*>(p->Technical(itPV)->sys(0))->area), 10.4);
  ASSERT_EQ(p->TecSanitary()->tecCount(), components + 1);
  EXPECT_DOUBLE_EQ(double(p->TecSanitary()->tec(components)->factor), 2.5);
  EXPECT_DOUBLE_EQ(p->energy()->input().heating.consumption, 1234.5);
  EXPECT_EQ(p->energy()->input().heating.unity, enKwh_y);
  EXPECT_EQ(p->energy()->input().lighting.vectors.size(), 1);
  EXPECT_EQ(p->energy()->input().equipment.vectors[0].input.guid, edited.lighting.vectors[0].input.guid);
  // The pages show the project that is open now.
  tree->SelectEnergyNode();
  EXPECT_EQ(energyPage->energy(), p->energy());
  EXPECT_DOUBLE_EQ(double(energyPage->consoEdit(0)->Value()), 1234.5);
}

TEST_F(MainRoad, PreDimensioningCopiesItsTotalsIntoTheEnergyUse) {
  TtsEnergy* energyPage = houseOnItsEnergyPage();
  ASSERT_NE(energyPage, nullptr);
  TOrmaProject* p = dm->project();
  const TLCAEnergies before = p->energy()->input();
  const QString nrj = work + "house.nrj";
  TPredimTotals totals;
  const QString out = QDir::currentPath() + "/";
  onModal<Tfm__Predim>([&](Tfm__Predim& d) {
    EXPECT_TRUE(d.saved());
    d.setUnit(enKwh_y);
    d.setSurface(1, 100);
    EXPECT_FALSE(d.saved());
    // A negative surface typed in the zone grid is refused with the reason; the zone keeps its 100 m².
    auto* zones = d.findChild<QTableView*>("grdResults");
    ASSERT_NE(zones, nullptr);
    const int zoneRow = d.works()->findRow("id", 1);
    const int surface = d.works()->fieldIndex("surface");
    messages.clear();
    constexpr int kSurfaceColumn = 2;  // after the number and the name
    EXPECT_FALSE(zones->model()->setData(zones->model()->index(zoneRow, kSurfaceColumn), "-5"));
    EXPECT_DOUBLE_EQ(d.works()->valueAt(zoneRow, surface).toDouble(), 100);
    EXPECT_EQ(messages.size(), 1);
    // Rooms of 60 and 50 m² in 100 m² are refused; 60 and 40 m² are kept; a negative room, typed, is refused.
    int refused = 0, kept = 0;
    d.setRoomsEditor([&](Tfm__Predim& owner, int zone) {
      onModal<TfrmPredimPremises>([&](TfrmPredimPremises& rooms) {
        TMemTable* t = rooms.shownRooms();
        ASSERT_GE(t->recordCount(), 2);
        const auto setArea = [t](int row, double a) {
          t->setRecNo(row);
          t->edit();
          t->setValue("area", a);
          t->post();
        };
        setArea(0, 60);
        auto* grid = rooms.findChild<QTableView*>("gdLocaux");
        ASSERT_NE(grid, nullptr);
        EXPECT_FALSE(grid->model()->setData(grid->model()->index(1, 1), "-70"));
        EXPECT_FALSE(rooms.lastError().isEmpty());
        setArea(1, 50);
        rooms.okClicked();
        if (rooms.isVisible() && !rooms.lastError().isEmpty()) ++refused;
        setArea(1, 40);
        rooms.okClicked();
        if (!rooms.isVisible()) ++kept;
      });
      const int row = owner.works()->findRow("id", zone);
      owner.works()->setRecNo(row);
      TfrmPredimPremises rooms(&owner);
      if (rooms.ShowPredim(*owner.rooms(), *owner.works(), zone, 100, "zone"))
        owner.MajLocaux(*rooms.shownRooms());
    });
    d.editRooms(1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(kept, 1);
    // Saved to a file, then written again on the second save; a folder that does not exist is reported
    // and the work stays unsaved.
    d.setFileDialog([&](bool) { return work + "missing/folder/x.nrj"; });
    messages.clear();
    EXPECT_FALSE(d.Save());
    EXPECT_FALSE(d.saved());
    EXPECT_EQ(messages.size(), 1);
    d.setFileDialog([&](bool) { return nrj; });
    EXPECT_TRUE(d.Save());
    EXPECT_TRUE(d.saved());
    d.setSurface(2, 30);
    EXPECT_FALSE(d.saved());
    d.setFileDialog([](bool) {
      ADD_FAILURE() << "a named work is saved without asking";
      return QString();
    });
    EXPECT_TRUE(d.Save());
    TPredimParams params;
    TMemTable works, rooms;
    DefineLCATable(works, TLCATableKind::Ouvrages);
    DefineLCATable(rooms, TLCATableKind::Premises);
    works.copyRowsFrom(*d.works(), true);
    rooms.copyRowsFrom(*d.rooms(), true);
    ASSERT_TRUE(LoadPredimXMLFile(nrj, params, &works, &rooms));
    EXPECT_DOUBLE_EQ(works.lookup("id", 2, "surface").toDouble(), 30);
    EXPECT_DOUBLE_EQ(rooms.valueAt(0, rooms.fieldIndex("area")).toDouble(), 60);
    totals = d.totals();
    EXPECT_GT(totals.heating, 0);
    // The zone types the house has no area of add nothing, the school with its own equipment value neither.
    EXPECT_EQ(d.works()->lookup("id", 4, "r_equipment").toString(), "0.0");
    EXPECT_EQ(totals.equipment, 0.0);
    // The dialog follows the program's language, French again last, with every text whole.
    for (const char* lang : {"De", "En", "It", "Fr"}) {
      window->action(QString("meOptionsLang") + lang)->trigger();
      QCoreApplication::processEvents();
      EXPECT_EQ(d.windowTitle(), dm->Translate("Predim", "Pré-dimensionnement")) << lang;
      const QStringList cut = CutTexts(&d);
      EXPECT_TRUE(cut.isEmpty()) << lang << cut.join('\n').toStdString();
      EXPECT_TRUE(d.grab().save(out + "predim_" + QString(lang).toLower() + ".png"));
    }
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Pré-dimensionnement"));
    // Cancel to the question keeps the dialog open; Yes copies the totals.
    answer = mbCancel;
    d.okClicked();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(p->energy()->input(), before);
    answer = mbYes;
    d.okClicked();
    EXPECT_FALSE(d.isVisible());
  });
  energyPage->predimButton()->click();
  const TLCAEnergies& e = p->energy()->input();
  EXPECT_DOUBLE_EQ(e.heating.consumption, totals.heating);
  EXPECT_DOUBLE_EQ(e.dhw.consumption, totals.dhw);
  EXPECT_DOUBLE_EQ(e.lighting.consumption, totals.lightingOf(0));
  EXPECT_DOUBLE_EQ(e.equipment.consumption, totals.equipment);
  EXPECT_NE(EnergyStatusOf(e.equipment), TEnergyStatus::incomplete);
  EXPECT_EQ(e.heating.unity, enKwh_y);
  EXPECT_EQ(e.heating.vectors, before.heating.vectors);
  EXPECT_TRUE(p->Modified());
  EXPECT_DOUBLE_EQ(double(energyPage->consoEdit(0)->Value()), totals.heating);
  EXPECT_EQ(energyPage->unitCombo(0)->currentIndex(), int(enKwh_y));
  // The rooms and equipment of the work are kept for the next opening (the surfaces come from the project).
  ASSERT_NE(dmLCA(), nullptr);
  TPredimParams kept;
  TMemTable keptWorks, keptRooms;
  DefineLCATable(keptWorks, TLCATableKind::Ouvrages);
  DefineLCATable(keptRooms, TLCATableKind::Premises);
  dmLCA()->LoadPredimFromFiles(keptWorks, keptRooms);
  ASSERT_TRUE(LoadPredimXML(dmLCA()->SavePredim(), kept, &keptWorks, &keptRooms));
  double zone1Rooms = 0;
  for (int r = 0; r < keptRooms.totalRecordCount(); ++r)
    if (keptRooms.rawValue(r, "id_ouvrage").toInt() == 1)
      zone1Rooms += keptRooms.rawValue(r, "area").toDouble();
  EXPECT_DOUBLE_EQ(zone1Rooms, 100);
}

// A surface typed in the pre-dimensioning dialog stays with the project: saved, opened again, the dialog
// shows it (the other zone types the project's floor areas) and gives again the heating figure it copied to
// the energy page. New in the dialog, answered No to its save question, leaves the work unsaved, so that the
// next Open asks again.
TEST_F(MainRoad, TypedPredimensioningSurfaceComesBackWithTheProject) {
  TtsEnergy* energyPage = houseOnItsEnergyPage();
  ASSERT_NE(energyPage, nullptr);
  auto* tree = window->findChild<TProjectTree*>();
  TOrmaProject* p = dm->project();
  // The house's zone type (the first with a floor area), and another one.
  int zone = 1;
  while (zone < 12 && p->catFloorArea(zone) <= 0) ++zone;
  const int other = zone == 1 ? 2 : 1;
  const double projectArea = p->catFloorArea(zone);
  ASSERT_GT(projectArea, 0);
  const double typed = projectArea + 20;
  constexpr int kSurfaceColumn = 2;  // after the number and the name
  const auto surfaceOf = [](Tfm__Predim& d, int zone) {
    return d.works()->valueAt(d.works()->findRow("id", zone), d.works()->fieldIndex("surface")).toDouble();
  };
  bool shown = false;
  answer = mbYes;  // the totals replace the energy uses
  onModal<Tfm__Predim>([&](Tfm__Predim& d) {
    EXPECT_DOUBLE_EQ(surfaceOf(d, zone), projectArea);
    auto* zones = d.findChild<QTableView*>("grdResults");
    ASSERT_NE(zones, nullptr);
    EXPECT_TRUE(zones->model()->setData(zones->model()->index(d.works()->findRow("id", zone), kSurfaceColumn),
                                        QString::number(typed)));
    QApplication::processEvents();
    d.okClicked();
    shown = true;
  });
  energyPage->predimButton()->click();
  ASSERT_TRUE(shown);
  const double heating = p->energy()->input().heating.consumption;
  EXPECT_GT(heating, 0);

  const QString file = work + "typed-predim.orma";
  saveAnswer = file;
  window->action("ac__FileSaveAs")->trigger();
  ASSERT_FALSE(p->Modified());
  window->doFileOpen(work + kApartments);
  window->doFileOpen(file);
  p = dm->project();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(tree->SelectEnergyNode().isValid());
  EXPECT_DOUBLE_EQ(p->energy()->input().heating.consumption, heating);
  shown = false;
  onModal<Tfm__Predim>([&](Tfm__Predim& d) {
    EXPECT_DOUBLE_EQ(surfaceOf(d, zone), typed);
    EXPECT_DOUBLE_EQ(surfaceOf(d, other), p->catFloorArea(other));
    EXPECT_NEAR(d.totals().heating, heating, 1e-6 * heating);
    // New, answered No to the save question, then Open: asked again.
    d.setSurface(other, 10);
    questions.clear();
    answer = mbNo;
    d.New();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_FALSE(d.saved());
    d.setFileDialog([](bool) { return QString(); });
    d.Open();
    EXPECT_EQ(questions.size(), 2);
    d.reject();
    shown = true;
  });
  energyPage->predimButton()->click();
  EXPECT_TRUE(shown);
}

// ---------------------------------------------------------------------------------------------------------
// LCA views of the tree's nodes, the elements folder, their exports and the comparison of buildings

namespace {

// Runs python3 on a script with arguments; its standard output, or the failure.
QString runPython(const QString& script, const QStringList& arguments) {
  QProcess p;
  p.start("python3", QStringList{"-c", script} + arguments);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return "python3 failed: " + QString::fromUtf8(p.readAllStandardError());
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The cells of an export as python's own parsers read them, one line per row, cells joined by "|".
const char kParseExport[] = R"(
import csv, sys, xml.etree.ElementTree as ET
from html.parser import HTMLParser
path, kind = sys.argv[1], sys.argv[2]
rows = []
if kind == 'csv':
    with open(path, encoding='utf-8-sig', newline='') as f:
        rows = [r for r in csv.reader(f, delimiter=';')]
elif kind == 'html':
    class P(HTMLParser):
        def __init__(self):
            super().__init__(); self.cell = None
        def handle_starttag(self, tag, attrs):
            if tag == 'tr': rows.append([])
            if tag in ('td', 'th'): self.cell = ''
        def handle_endtag(self, tag):
            if tag in ('td', 'th'): rows[-1].append(self.cell); self.cell = None
        def handle_data(self, data):
            if self.cell is not None: self.cell += data
    with open(path, encoding='utf-8') as f:
        P().feed(f.read())
else:
    root = ET.parse(path).getroot()
    rows = [[c.text or '' for c in root.find('columns')]] + [[c.text or '' for c in r] for r in root.findall('row')]
print('\n'.join('|'.join(r) for r in rows))
)";

// The rows of a grid export as parsed by python.
QStringList parsedExport(const TGridExportData& data, const QString& file, TGridExportFormat format) {
  SaveGridExport(data, file, format);
  const QString kind = GridExportExtension(format);
  return runPython(kParseExport, {file, kind}).split('\n');
}

QString cell(const QTableWidget* grid, int row, int col) {
  const QTableWidgetItem* item = grid->item(row, col);
  return item ? item->text() : QString();
}

// The project file text without the line of the time it is written.
QString projectTextWithoutDate(TOrmaProject* p) {
  QStringList lines = p->ProjectFileText().split('\n');
  lines.removeIf([](const QString& l) { return l.startsWith("WRITEN_DATE="); });
  return lines.join('\n');
}

// The series of a chart as the user sees it: the tabs that hold its view brought to the front first (the
// charts of a tab behind the current one are drawn when it comes up).
int seriesCount(QChart* chart) {
  if (!chart) return -1;
  if (chart->scene())
    for (QGraphicsView* view : chart->scene()->views())
      for (QWidget* w = view; w && w->parentWidget(); w = w->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) stack->setCurrentWidget(w);
  return int(chart->series().size());
}

}  // namespace

TEST_F(MainRoad, NodeLCAViewsShowTheEngineValuesAndExport) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  const QString fileText = projectTextWithoutDate(p);
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_NE(tree, nullptr);
  const double sRef = std::max(1.0, double(p->sRef()));
  const int years = std::max(1, p->bls());
  const QString folder = QDir::currentPath() + "/";

  // A construction element: its life cycle divided as the switches say, the summary per m² and year.
  ASSERT_GT(p->ItemsCount(), 0);
  TOrmaItem* item = p->Items(0);
  tree->SelectElementNode(item);
  const TfmMain::TSheet itemSheet =
      window->sheet(TfmMain::TSheet::tsItem) ? TfmMain::TSheet::tsItem : TfmMain::TSheet::tsItemLCA;
  EXPECT_EQ(window->currentSheet(), itemSheet);
  auto* itemView = qobject_cast<TtsItemLCA*>(window->sheet(TfmMain::TSheet::tsItemLCA));
  ASSERT_NE(itemView, nullptr);
  if (itemSheet == TfmMain::TSheet::tsItem) window->RecalcCurrentNode(TfmMain::TSheet::tsItem, item);
  EXPECT_EQ(itemView->item(), item);
  TLCAElement el;
  item->CalcLCA(el);
  ASSERT_GT(el.output.impTotal[1], 0);
  const QTableWidget* g = itemView->phases()->grid();
  EXPECT_EQ(cell(g, 5, 1), FormatImpactPerUnit(el.output.impTotal, 1, false, 1));
  EXPECT_EQ(cell(g, 1, 2), FormatImpactPerUnit(el.output.impManufacturing, 2, false, 1));
  EXPECT_TRUE(itemView->summaryLabel(1)->text().startsWith(
      FormatImpactPerUnit(el.output.impTotal, 1, false, years * std::max(el.input.area, 1.0))));
  itemView->byM2SRE()->setChecked(true);
  itemView->byM2Element()->setChecked(true);  // the element's area wins and clears the other
  EXPECT_FALSE(itemView->byM2SRE()->isChecked());
  itemView->byYear()->setChecked(true);
  const double itemDivisor = std::max(el.input.area, 1.0) * years;
  EXPECT_EQ(cell(g, 5, 1), FormatImpactPerUnit(el.output.impTotal, 1, false, itemDivisor));
  EXPECT_TRUE(itemView->summaryLabel(1)->text().startsWith(
      FormatImpactPerUnit(el.output.impTotal, 1, false, years * std::max(el.input.area, 1.0))));
  // Four phases and the total on the chart; a pie has no total.
  EXPECT_GT(seriesCount(itemView->phases()->charts()[0]), 0);
  int layers = 0;
  for (const TLCASection& s : el.sections) layers += int(s.materials.size());
  EXPECT_EQ(itemView->materials().recordCount(), layers);
  ASSERT_GT(layers, 0);
  itemView->materials().first();
  const std::optional<TLCAMaterial> layer = itemView->currentLayer();
  ASSERT_TRUE(layer.has_value());
  EXPECT_EQ(layer->id, el.sections[0].materials.value(0).id);

  // The phase grid and the materials table export, read back by python's parsers.
  const QStringList phaseCsv =
      parsedExport(GridExportDataOfStringGrid(g), folder + "item_phases.csv", TGridExportFormat::CSV);
  ASSERT_EQ(phaseCsv.size(), 6) << phaseCsv.join('\n').toStdString();
  // The export writes the whole value where the grid shows its short form.
  EXPECT_EQ(phaseCsv[5].split('|').value(1),
            FormatImpactValueForExport(1, false, el.output.impTotal[1] / itemDivisor));
  const QStringList matsXml = parsedExport(GridExportDataOfView(itemView->materialsGrid(), "Materials"),
                                           folder + "item_materials.xml", TGridExportFormat::XML);
  EXPECT_EQ(matsXml.size(), layers + 1) << matsXml.join('\n').toStdString();

  // A window.
  if (p->WindowsCount() > 0) {
    TOrmaWindow* win = p->Windows(0);
    tree->SelectElementNode(win);
    auto* winView = qobject_cast<TtsWinLCA*>(window->sheet(TfmMain::TSheet::tsWinLCA));
    ASSERT_NE(winView, nullptr);
    window->RecalcCurrentNode(TfmMain::TSheet::tsWin, win);
    TLCAElement wl;
    win->CalcLCA(wl);
    EXPECT_EQ(cell(winView->phases()->grid(), 5, 1), FormatImpactPerUnit(wl.output.impTotal, 1, false, 1));
    ASSERT_FALSE(wl.sections.isEmpty());
    EXPECT_EQ(cell(winView->sectionsGrid(), 1, 0), wl.sections[0].materials.value(0).input.name);
    EXPECT_EQ(cell(winView->sectionsGrid(), 1, 2),
              FormatImpactPerUnit(wl.sections[0].output.impTotal, 1, false, 1));
    EXPECT_FALSE(winView->userIndicatorLabel(1)->text().isEmpty());
  }

  // The technical installations folder: per m² of reference area and per year, as checked in the form.
  window->RecalcCurrentNode(TfmMain::TSheet::tsTecFolder, nullptr);
  auto* tec = qobject_cast<TtsTecFolder*>(window->sheet(TfmMain::TSheet::tsTecFolder));
  ASSERT_NE(tec, nullptr);
  TLCAEquipments equipment;
  p->CalcLCATec(equipment, -1);
  EXPECT_EQ(cell(tec->grid(), 8, 1),
            FormatImpactPerUnit(GetEquipmentsTotal(equipment).impTotal, 1, false, sRef * years));
  EXPECT_EQ(cell(tec->grid(), 1, 1),
            FormatImpactPerUnit(equipment.production.output.impTotal, 1, false, sRef * years));

  // A technical part: one series per system, one grid row per building category its systems serve.
  TOrmaTechnical* prod = p->Technical(itProd);
  ASSERT_NE(prod, nullptr);
  tree->SelectElementNode(prod);
  window->RecalcCurrentNode(TfmMain::TSheet::tsTec, prod);
  auto* tecView = qobject_cast<TtsTecLCA*>(window->sheet(TfmMain::TSheet::tsTecLCA));
  ASSERT_NE(tecView, nullptr);
  if (prod->sysCount() > 0) {
    const QList<TTecCategoryRow> categories = TechnicalCategoryRows(*prod, sRef * years);
    EXPECT_EQ(tecView->categoryGrid()->rowCount(), categories.size() + 1);
    ASSERT_FALSE(categories.isEmpty());
    EXPECT_EQ(cell(tecView->categoryGrid(), 1, 1), FormatImpactPerUnit(categories[0].impacts, 1, false, 1));
    // Each category shows its colour as a swatch before its name.
    for (int r = 1; r < tecView->categoryGrid()->rowCount(); ++r) {
      QTableWidgetItem* name = tecView->categoryGrid()->item(r, 0);
      ASSERT_NE(name, nullptr);
      EXPECT_TRUE(qvariant_cast<QColor>(name->data(Qt::DecorationRole)).isValid()) << r;
    }
    EXPECT_GT(seriesCount(tecView->systemCharts()[0]), 0);
  }

  // The energy: each use and the total, per m² and year.
  tree->SelectEnergyNode();
  auto* energyView = qobject_cast<TtsEnergyLCA*>(window->sheet(TfmMain::TSheet::tsEnergyLCA));
  ASSERT_NE(energyView, nullptr);
  window->RecalcCurrentNode(TfmMain::TSheet::tsEnergy, p->energy());
  p->energy()->CalcLCA();
  EXPECT_EQ(cell(energyView->grid(), 7, 2),
            FormatImpactPerUnit(GetEnergiesTotal(p->energy()->input()), 1, false, sRef * years));
  EXPECT_EQ(cell(energyView->grid(), 1, 2),
            FormatImpactPerUnit(p->energy()->input().heating.output, 1, false, sRef * years));

  // The elements folder: one row per element compared, each divided like the charts.
  tree->SelectElementsFolder();
  EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsElemsFolder);
  auto* folderView = qobject_cast<TtsElemsFolder*>(window->sheet(TfmMain::TSheet::tsElemsFolder));
  ASSERT_NE(folderView, nullptr);
  const TLCABuilding& b = p->LCABuilding();
  int compared = 0;
  for (const TLCAElement& e : b.elements) compared += ElementIsCompared(e, dm->IsLCA(), dm->LCAIsQuickCalc());
  TMemTable& elems = folderView->elements();
  ASSERT_EQ(elems.recordCount(), compared);
  ASSERT_GT(compared, 0);
  elems.first();
  EXPECT_NEAR(elems.value("num_imp1").toDouble(), b.elements[0].output.impTotal[1] / (sRef * years),
              1e-9 * std::abs(b.elements[0].output.impTotal[1]));
  EXPECT_GT(seriesCount(folderView->elementsPanel()->charts()[0]), 0);
  // The building-physics table: U-values with at most two decimals, every title and value whole.
  auto* phb = folderView->findChild<QTableView*>("dgElementsFolderPHB");
  ASSERT_NE(phb, nullptr);
  const int uColumn = 4;
  for (int r = 0; r < phb->model()->rowCount(); ++r) {
    const QModelIndex idx = phb->model()->index(r, uColumn);
    const QString shown =
        static_cast<QStyledItemDelegate*>(phb->itemDelegateForIndex(idx))->displayText(idx.data(), QLocale());
    EXPECT_EQ(shown, FormatFloatPattern("0.##", idx.data().toDouble(), LocaleDecimalSeparator()));
  }
  for (int c = 0; c < phb->model()->columnCount(); ++c)
    EXPECT_GE(phb->columnWidth(c), phb->horizontalHeader()->sectionSizeHint(c)) << c;
  // Selecting none leaves the chart without series and the share at 0 %.
  folderView->findChild<QRadioButton*>("radProjElems__SelectNone")->click();
  EXPECT_EQ(folderView->elementsPanel()->shareLabel()->text(), "0%");
  folderView->findChild<QRadioButton*>("radProjElems__SelectAll")->click();
  EXPECT_NE(folderView->elementsPanel()->shareLabel()->text(), "0%");
  // The number tables export as HTML and CSV; python reads every row.
  const QStringList elemsHtml =
      parsedExport(GridExportDataOfView(folderView->elementsPanel()->numberGrid(), "E"),
                   folder + "elements.html", TGridExportFormat::HTML);
  EXPECT_EQ(elemsHtml.size(), compared + 1) << elemsHtml.join('\n').toStdString();
  const QStringList groupedCsv =
      parsedExport(GridExportDataOfView(folderView->groupedPanel()->numberGrid(), "G"),
                   folder + "materials_grouped.csv", TGridExportFormat::CSV);
  EXPECT_EQ(groupedCsv.size(), folderView->groupedMaterials().recordCount() + 1);

  // Nothing of this changed the project.
  EXPECT_EQ(projectTextWithoutDate(p), fileText);
  EXPECT_FALSE(p->Modified());

  window->resize(1280, 800);
  struct Shot {
    TfmMain::TSheet sheet;
    const char* name;
  } shots[] = {
      {TfmMain::TSheet::tsItemLCA, "item_lca"},        {TfmMain::TSheet::tsWinLCA, "window_lca"},
      {TfmMain::TSheet::tsTecFolder, "tecfolder_lca"}, {TfmMain::TSheet::tsTecLCA, "tecpart_lca"},
      {TfmMain::TSheet::tsEnergyLCA, "energy_lca"},    {TfmMain::TSheet::tsElemsFolder, "elemsfolder_lca"}};
  for (const char* lang : {"De", "En"}) {
    window->action(QString("meOptionsLang") + lang)->trigger();
    for (const Shot& s : shots) {
      window->showSheet(s.sheet);
      QApplication::processEvents();
      EXPECT_TRUE(window->grab().save(folder + "main_" + s.name + "_" + QString(lang).toLower() + ".png"));
    }
    // In a window 800 pixels high the selection list of each comparison has the height of its column
    // (the display options stand under the charts): it shows many elements, not two.
    const int wantRows = 8;
    for (TLCAComparisonPanel* panel :
         {folderView->elementsPanel(), folderView->materialsPanel(), folderView->groupedPanel()}) {
      // The panel stands in the comparisons' tab widget (its page stack's parent), itself a tab of the page.
      auto* comparisons = qobject_cast<QTabWidget*>(panel->parentWidget()->parentWidget());
      ASSERT_NE(comparisons, nullptr);
      folderView->tabs()->setCurrentWidget(comparisons);
      comparisons->setCurrentWidget(panel);
      QApplication::processEvents();
      const QTableView* list = panel->selectionGrid();
      ASSERT_GT(list->model()->rowCount(), 0);
      EXPECT_GE(list->viewport()->height(), wantRows * list->rowHeight(0))
          << lang << " " << list->objectName().toStdString() << ": " << list->viewport()->height();
    }
  }
  window->action("meOptionsLangFr")->trigger();
}

TEST_F(MainRoad, ComparisonOfTheTwoShippedSamplesShowsEachOnesOwnTotals) {
  // Each sample's totals as the program computes it when it is the current project.
  start({work + kApartments});
  ASSERT_NE(dm->project(), nullptr);
  dm->project()->CalcLCA(-1);
  const TLCAImpacts apartments = dm->project()->LCABuilding().output.impTotal;
  window->doFileOpen(work + kHouse);
  TOrmaProject* house = dm->project();
  ASSERT_NE(house, nullptr);
  house->CalcLCA(-1);
  const TLCAImpacts houseTotals = house->LCABuilding().output.impTotal;
  ASSERT_NE(apartments[1], houseTotals[1]);
  const QString fileText = projectTextWithoutDate(house);
  const int lifespan = dm->LCAGetLifespan();
  const long double refArea = dm->LCAGetSurfRef();

  TfmBuildingsCompare compare(house, dm->LCAprefs(), window.get());
  compare.addFiles({work + kApartments, work + "missing.orma", work + kHouse});
  TMemTable& rows = compare.buildings();
  ASSERT_EQ(rows.recordCount(), 3);  // the current project and the two files; the missing one is skipped
  EXPECT_EQ(compare.messages().size(), 1);
  const auto total = [&rows](int row, int k) {
    return rows.valueAt(row, rows.fieldIndex(QString("imp%1").arg(k))).toDouble();
  };
  for (int k = 1; k <= LCAIndCount; ++k) {
    EXPECT_DOUBLE_EQ(total(0, k), houseTotals[k]) << k;
    EXPECT_DOUBLE_EQ(total(1, k), apartments[k]) << k;
    EXPECT_DOUBLE_EQ(total(2, k), houseTotals[k]) << k;
  }
  // The current project is what it was, and the data module answers for it again.
  EXPECT_EQ(dm->project(), house);
  EXPECT_EQ(projectTextWithoutDate(house), fileText);
  EXPECT_FALSE(house->Modified());
  EXPECT_EQ(dm->LCAGetLifespan(), lifespan);
  EXPECT_EQ(dm->LCAGetSurfRef(), refArea);
  // A column of totals holds plain figures only, the large ones as the small ones.
  for (int r = 0; r < rows.recordCount(); ++r)
    for (TIndPos k = 1; k <= 4; ++k) {
      const QString text = rows.valueAt(r, rows.fieldIndex(QStringLiteral("val%1").arg(k))).toString();
      EXPECT_FALSE(text.contains(u'E')) << r << " " << k << " " << text.toStdString();
    }
  // Table and chart divide alike: per m² and year each row by its own reference area and lifespan.
  compare.byM2SRE()->setChecked(true);
  compare.byYear()->setChecked(true);
  const double d = compare.rowDivisor(1);
  EXPECT_DOUBLE_EQ(d, std::max(1.0, rows.valueAt(1, rows.fieldIndex("sre")).toDouble()) *
                          std::max(1, rows.valueAt(1, rows.fieldIndex("lifespan")).toInt()));
  EXPECT_EQ(rows.valueAt(1, rows.fieldIndex("val1")).toString(),
            FormatImpactValuePlain(1, apartments[1] / d));
  EXPECT_GT(compare.charts()[0]->series().size(), 0);
  // Unticking a building renumbers the others.
  compare.tree()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(compare.tree()->topLevelItem(1)->text(0), "1) " + work + kApartments);
  // Values are written on the totals only; each group's swatch shows while the group is drawn.
  auto* showValues = compare.findChild<QCheckBox*>("ck__ShowValues");
  ASSERT_NE(showValues, nullptr);
  showValues->setChecked(true);
  EXPECT_FALSE(ChartMarks(compare.charts()[0]).isEmpty());
  compare.groupsMode()->setChecked(true);
  EXPECT_EQ(compare.groupsMode()->text(), "Matériaux && énergie");  // shown with its "&"
  EXPECT_GT(compare.charts()[0]->series().size(), 0);
  EXPECT_FALSE(showValues->isEnabled());
  EXPECT_TRUE(ChartMarks(compare.charts()[0]).isEmpty());
  auto* energy = compare.findChild<QCheckBox*>("ck__Energy");
  auto* energySwatch = compare.findChild<QLabel*>("imEnergy");
  ASSERT_TRUE(energy && energySwatch);
  EXPECT_FALSE(energySwatch->isHidden());
  energy->setChecked(false);
  EXPECT_TRUE(energySwatch->isHidden());
  energy->setChecked(true);
  EXPECT_FALSE(energySwatch->isHidden());
  compare.resize(1100, 700);
  compare.show();
  QApplication::processEvents();
  EXPECT_TRUE(compare.grab().save(QDir::currentPath() + "/buildings_compare.png"));
  compare.findChild<QTabWidget*>("pcCompare")->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_TRUE(compare.grab().save(QDir::currentPath() + "/buildings_compare_groups.png"));
}

// ---------------------------------------------------------------------------------------------------------
// Picture reports, customer logo and help of the central data module

// The print button of the building LCA page's chart tab prints a snapshot of the tab as a picture report
// (written to PDF here), without the button and the display options, which show again afterwards.
TEST_F(MainRoad, PrintsTheBuildingLCAChartsAsAPicture) {
  start({work + kApartments});
  ASSERT_NE(dm->project(), nullptr);
  window->resize(1280, 800);
  window->action("ac__OrmaProjectLCA")->trigger();
  auto* page = qobject_cast<TtsProjectLCA*>(window->sheet(TfmMain::TSheet::tsProjectLCA));
  ASSERT_NE(page, nullptr);
  page->tabs()->setCurrentWidget(page->findChild<QWidget*>("tsProjLCACharts"));
  QApplication::processEvents();
  auto* button = page->findChild<QAbstractButton*>("bbProjPhases__Print");
  auto* options = page->findChild<QWidget*>("grpMe__DisplayOptions");
  ASSERT_NE(button, nullptr);
  ASSERT_NE(options, nullptr);
  const QString pdf = work + "charts.pdf";
  std::vector<TPreparedReport> shown;
  SetReportPreviewHook([&](const TPreparedReport& pages, QWidget*) {
    shown.push_back(pages);
    QString error;
    EXPECT_TRUE(ExportReportToPdf(pages, pdf, error)) << error.toStdString();
  });
  QTest::mouseClick(button, Qt::LeftButton);
  SetReportPreviewHook({});
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].pageCount(), 1);
  const TReportPreparedPage& sheet = shown[0].pages[0];
  ASSERT_EQ(sheet.itemsNamed("DisplayPicture").size(), 1u);
  const QImage picture = sheet.itemsNamed("DisplayPicture")[0]->image;
  EXPECT_FALSE(picture.isNull());
  EXPECT_TRUE(sheet.texts().contains(dm->Translate("BuildingLCA", "Cycle de vie du bâtiment")));
  EXPECT_TRUE(sheet.texts().join('\n').contains(QFileInfo(dm->CurrentFileName()).fileName()));
  EXPECT_GT(QFile(pdf).size(), 1000);
  EXPECT_TRUE(button->isVisible());
  EXPECT_TRUE(options->isVisible());
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_FALSE(dm->project()->Modified());
}

// Options > Import logo: the picked picture becomes the customer logo in the user's own folder; a file that
// is no picture is refused with a message and the logo stays. The building LCA report then prints the new
// logo.
TEST_F(MainRoad, ImportsACustomerLogo) {
  start({work + kHouse});
  QAction* import = window->action("acOptions__ImportCustBMP");
  ASSERT_TRUE(import->isEnabled());
  ASSERT_TRUE(import->isVisible());
  const QString logo = work + "logo.png";
  QImage picture(80, 40, QImage::Format_RGB888);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(logo, "PNG"));
  openAnswer = logo;
  import->trigger();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  const QString stored = udmTharmel::GetCustomerBmpPath();
  EXPECT_TRUE(stored.startsWith(folders.userFolder())) << stored.toStdString();
  EXPECT_EQ(QImage(stored).size(), QSize(80, 40));
  ASSERT_TRUE(QFile::remove(logo));
  EXPECT_EQ(udmTharmel::LoadCustomerBMP().size(), QSize(80, 40));

  openAnswer = work + kHouse;  // a project file, no picture
  import->trigger();
  EXPECT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
  EXPECT_EQ(QImage(stored).size(), QSize(80, 40));
  // Cancelled: nothing happens.
  messages.clear();
  openAnswer.clear();
  import->trigger();
  EXPECT_TRUE(messages.isEmpty());
}

// The help menu opens the program's user guide (HTML, in the program folder) in the interface language: Index
// its contents, the introduction its first chapter; the menu names this program. In a program folder without
// the guide the user is told which file is missing.
TEST_F(MainRoad, HelpMenuOpensTheUserGuideInTheUsersLanguage) {
  start({});
  QList<QUrl> opened;
  udmTharmel::SetUrlOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  window->action("meOptionsLangIt")->trigger();
  EXPECT_EQ(window->action("ac__HelpIntroORMA")->text(), "Introduzione a Vitrel (5 min)");
  const QString italian = QFileInfo(programDir() + "/help/it/index.html").canonicalFilePath();
  ASSERT_FALSE(italian.isEmpty()) << "the user guide is not in the program folder";
  const char* const commands[] = {"ac__HelpIntroORMA", "ac__HelpIndex"};
  for (const char* name : commands) {
    SCOPED_TRACE(name);
    messages.clear();
    opened.clear();
    QAction* command = window->action(name);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(italian)});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  }
  QTemporaryDir bare;
  udmTharmel::SetProgramFolder(bare.path() + "/");
  for (const char* name : commands) {
    SCOPED_TRACE(name);
    messages.clear();
    opened.clear();
    window->action(name)->trigger();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("index.html")) << messages[0].toStdString();
  }
  udmTharmel::SetProgramFolder(programDir());
  window->action("meOptionsLangFr")->trigger();
  udmTharmel::SetUrlOpener({});
}

// One rule for every user file found damaged at start (the options, the window settings, the LCA chart
// options), over a table of damages: the start says so in the program's language; a start and a quit alone
// leave the file as it is, whether the program starts on a project (its tree then widens the tree pane to
// its names) or not, and so does a look at a page made during the session; the first change of a later
// session keeps it aside as ".bad" and writes a sound file; a file damaged again later never replaces that
// first copy of the user's original.
TEST(DamagedUserFiles, ToldLeftAloneThenKeptAsideOnce) {
  ShellTestFolders folders;
  QApplication::setApplicationVersion("0.1.0.0");
  udmTharmel::SetProgramFolder(programDir());
  const QString project = folders.userConfig + "projects/" + kHouse;
  QDir().mkpath(QFileInfo(project).path());
  ASSERT_TRUE(QFile::copy(programDir() + "/samples/" + kHouse, project));
  using TUserDoes = std::function<void(TfmMain&, TdmTharmel&)>;
  // One session: start with these arguments, do what the user does, quit. What the program told.
  const auto session = [&](const QStringList& arguments, const TUserDoes& userDoes) {
    TProgramModules modules;
    QString error;
    if (!modules.Create(error)) {
      ADD_FAILURE() << error.toStdString();
      return QStringList();
    }
    QStringList told = modules.initMessages();
    TdmTharmel* dm = modules.dataModule();
    dm->setMessageHandler([&](const QString&, const QString& text) { told << text; });
    {
      TfmMain window;
      window.show();
      window.StartUp(modules, arguments);
      QApplication::processEvents();  // the start's layout, as the program's event loop runs it
      dm->setDialogHandler([](const QString&, TMsgDlgType, TMsgDlgButtons) { return int(mbNo); });
      if (userDoes) userDoes(window, *dm);
      EXPECT_TRUE(window.close());
    }
    return told;
  };
  const QString user = folders.userFolder();
  const auto toggleOption = [](TfmMain& w, TdmTharmel&) {
    QAction* a = w.action("acOptions__WarnIfProjectNotSaved");
    a->setChecked(!a->isChecked());
  };
  const auto changeChartColour = [](TfmMain&, TdmTharmel& dm) { dm.LCAprefs().colTransport = 255; };
  struct Case {
    const char* what;
    QString file;
    QByteArray damaged, damagedAgain;
    TUserDoes change;
    std::function<bool(const QString&)> sound;  // whether the written file reads
  };
  const auto optionFileSound = [](const QString& f) { return !udmTharmel::IsOptionFileDamaged(f); };
  const auto settingsSound = [](const QString& f) { return TAutoOptStore().load(f); };
  const auto prefsSound = [](const QString& f) {
    TLCAPrefs prefs;
    return LoadLCAPrefs(prefs, f);
  };
  const auto chooseLanguage = [](TfmMain& w, TdmTharmel&) { w.action("meOptionsLangFr")->trigger(); };
  const Case cases[] = {
      {"options, a control character inside a line", user + "Vitrel.opt", "[info]\r\nnote\x01=x\r\n",
       "[info]\r\nother\x02=y\r\n", chooseLanguage, optionFileSound},
      {"options, cut in the middle of a line", user + "Vitrel.opt", "[info]\r\nlastPro", "[Opti",
       chooseLanguage, optionFileSound},
      {"window settings, cut XML", user + "Vitrel.auto.opt", "<Configuration><forms><TfmMain>",
       "<Configuration><for", toggleOption, settingsSound},
      {"window settings, not XML", user + "Vitrel.auto.opt", QByteArray("PK\x03\x04\x00\x01", 6), "{}",
       toggleOption, settingsSound},
      {"LCA chart options, cut XML", user + "Vitrel.lca", "<LCAprefs><colTotal>12", "<LCAprefs><col",
       changeChartColour, prefsSound},
  };
  // Starts and quits that change nothing.
  struct Start {
    const char* what;
    QStringList arguments;
    TUserDoes look;
  };
  const Start starts[] = {
      {"without arguments", {}, {}},
      {"on a project", {project}, {}},
      {"on a project, its building LCA looked at",
       {project},
       [](TfmMain& w, TdmTharmel&) {
         w.action("ac__OrmaProjectLCA")->trigger();
         EXPECT_EQ(w.currentSheet(), TfmMain::TSheet::tsProjectLCA);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(user).removeRecursively();
    QDir().mkpath(user);
    ShellTestFolders::write(c.file, c.damaged);
    const QString name = QDir::toNativeSeparators(c.file);
    for (const Start& s : starts) {
      SCOPED_TRACE(s.what);
      // Started and quit: told in French, which no damaged file here names, and the file left alone.
      const QStringList told = session(s.arguments, s.look);
      EXPECT_EQ(std::count_if(told.begin(), told.end(), [&](const QString& t) { return t.contains(name); }),
                1)
          << told.join('\n').toStdString();
      for (const QString& t : told) {
        if (t.contains(name)) {
          EXPECT_FALSE(t.contains("error", Qt::CaseInsensitive)) << t.toStdString();
        }
      }
      EXPECT_EQ(ShellTestFolders::read(c.file), c.damaged);
      EXPECT_FALSE(QFile::exists(c.file + ".bad"));
    }
    // A session that changes a setting keeps the damaged file as ".bad" and writes a sound file.
    session({}, c.change);
    EXPECT_EQ(ShellTestFolders::read(c.file + ".bad"), c.damaged);
    EXPECT_TRUE(c.sound(c.file));
    // Damaged again: the first ".bad" stays and the newly damaged file is kept as ".bad2".
    ShellTestFolders::write(c.file, c.damagedAgain);
    session({}, {});
    EXPECT_EQ(ShellTestFolders::read(c.file), c.damagedAgain);
    session({}, c.change);
    EXPECT_EQ(ShellTestFolders::read(c.file + ".bad"), c.damaged);
    EXPECT_EQ(ShellTestFolders::read(c.file + ".bad2"), c.damagedAgain);
    EXPECT_TRUE(c.sound(c.file));
  }
  udmTharmel::SetProgramFolder(QString());
}

// "Afficher les news" and the application folders of the Options menu say so when the desktop has nothing
// to open them with, as the help does; the news count as seen only once their page was shown.
TEST_F(MainRoad, NewsAndFoldersSayWhenTheDesktopCannotOpenThem) {
  start({});
  bool opens = false;
  QList<QUrl> asked;
  udmTharmel::SetUrlOpener([&](const QUrl& url) {
    asked << url;
    return opens;
  });
  const auto seenDay = [] { return udmTharmel::ReadUserOptionInt("NewsInfo", "LastDateNews", 0); };
  const int seenBefore = seenDay();
  ASSERT_NE(seenBefore, unews::TodayDayNumber());
  struct Case {
    const char* command;
    QString shown;  // what the message names
  };
  const Case cases[] = {
      {"acHelp__OpenNewsVitrel", unews::NewsPageUrl(0)},
      {"me__AppFolderProgram",
       QDir::toNativeSeparators(udmTharmel::GetOptionsFolder(TOptLocation::optLocation_App, true))},
      {"me__AppFolderUser",
       QDir::toNativeSeparators(udmTharmel::GetOptionsFolder(TOptLocation::optLocation_user, true))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    messages.clear();
    asked.clear();
    window->action(c.command)->trigger();
    EXPECT_EQ(asked.size(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(c.shown)) << messages[0].toStdString();
  }
  EXPECT_EQ(seenDay(), seenBefore);
  opens = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    messages.clear();
    window->action(c.command)->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  }
  EXPECT_EQ(seenDay(), unews::TodayDayNumber());
  udmTharmel::SetUrlOpener({});
}

// Tools > Show climates: the station dialog of the data module lists the program's stations and closes.
TEST_F(MainRoad, StationDialogListsTheProgramsStations) {
  start({work + kHouse});
  QAction* command = window->action("ac__ShowMeteos");
  ASSERT_TRUE(command->isEnabled());
  int rows = -1;
  QString shown;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    shown = dialog->objectName();
    auto* stations = dialog->findChild<QTreeView*>("tvMeteos");
    if (stations && stations->model()) rows = stations->model()->rowCount();
    qobject_cast<QDialog*>(dialog)->reject();
  });
  command->trigger();
  EXPECT_EQ(shown, "fmMeteos");
  EXPECT_GT(rows, 0);
  EXPECT_FALSE(dm->project()->Modified());
}

// The climate reference reads as words wherever it shows, in the language chosen: the station list's
// reference columns and filter, the project page's building-physics options and the options editor give the
// shipped stations' "SIA 2028, Ausgabe 2015, Version 1", never the file form with its broken bars.
TEST_F(MainRoad, ClimateReferencesReadAsWordsInTheStationListAndTheOptions) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  if (!p->IsPHB()) window->findChild<QAction*>("me__PHBEcobilan")->trigger();
  ASSERT_TRUE(dm->IsPHB());
  window->resize(1280, 860);
  const QChar bar(MetReferenceSeparator);
  const QString out = QDir::currentPath() + "/";
  struct Language {
    const char* action;
    const char* suffix;
    const char* shipped;  // the reference of the shipped stations (the project's default station among them)
  };
  for (const Language& l : {Language{"meOptionsLangDe", "de", "SIA 2028, Ausgabe 2015, Version 1"},
                            Language{"meOptionsLangEn", "en", "SIA 2028, 2015 edition, version 1"}}) {
    SCOPED_TRACE(l.suffix);
    const QString shipped = QString::fromUtf8(l.shipped);
    window->action(l.action)->trigger();
    QStringList references, filters;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* stations = dialog->findChild<QTreeView*>("tvMeteos");
      auto* filter = dialog->findChild<QComboBox*>("cbReference");
      ASSERT_TRUE(stations && filter && stations->model());
      const QAbstractItemModel* m = stations->model();
      const int thermal = 3, humidity = 4;  // the reference columns
      for (int r = 0; r < m->rowCount(); ++r)
        for (int c : {thermal, humidity}) references << m->index(r, c).data().toString();
      for (int i = 1; i < filter->count(); ++i) filters << filter->itemText(i);
      // Filtering by the reference as shown keeps the stations of that reference.
      filter->setCurrentIndex(filter->findText(shipped));
      QApplication::processEvents();
      EXPECT_GT(m->rowCount(), 0);
      EXPECT_TRUE(dialog->grab().save(out + "main_stations_" + l.suffix + ".png"));
      dialog->reject();
    });
    window->action("ac__ShowMeteos")->trigger();
    ASSERT_FALSE(references.isEmpty());
    EXPECT_TRUE(references.contains(shipped));
    EXPECT_TRUE(filters.contains(shipped));
    for (const QString& r : references + filters) EXPECT_FALSE(r.contains(bar)) << r.toStdString();

    // The project page's building-physics options and the options editor name the project's station's.
    window->action("ac__OrmaOptionsPHB")->trigger();
    QApplication::processEvents();
    auto* pageReference = window->sheet(TfmMain::TSheet::tsProject)->findChild<QLabel*>("laReference");
    ASSERT_NE(pageReference, nullptr);
    EXPECT_EQ(pageReference->text(), shipped);
    EXPECT_TRUE(window->grab().save(out + "main_project_phb_reference_" + l.suffix + ".png"));
    TfmOrmaOptions editor(window.get());
    editor.setOptions(p->calcoptions());
    editor.resize(1000, 780);
    editor.show();
    QApplication::processEvents();
    auto* editorReference = editor.findChild<QLabel*>("laReference");
    ASSERT_NE(editorReference, nullptr);
    EXPECT_EQ(editorReference->text(), shipped);
    EXPECT_TRUE(editor.grab().save(out + "orma_options_reference_" + l.suffix + ".png"));
  }
  window->action("meOptionsLangFr")->trigger();
}

// A sentence of the status bar follows a language switch: the home page's word on a value the norm does not
// allow is said again in the new language; a text that cannot be said again (an error's own words) is
// cleared rather than left in the former language.
TEST_F(MainRoad, StatusBarSentenceFollowsTheLanguageSwitch) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  if (!p->IsLCA()) window->findChild<QAction*>("me__PHBEcobilan")->trigger();
  ASSERT_TRUE(p->IsLCA());
  auto* home = qobject_cast<TtsHome*>(window->sheet(TfmMain::TSheet::tsHome));
  ASSERT_NE(home, nullptr);
  window->action("meOptionsLangFr")->trigger();
  const auto norm = [&](TLCANorm n) {
    for (QAction* a : home->normMenu()->actions())
      if (a->objectName() == QStringLiteral("meNorm%1").arg(int(n))) a->trigger();
    ASSERT_EQ(p->LCACalcNorm(), n);
  };
  // A Minergie threshold, then a norm that does not allow it: the threshold is replaced and said so.
  norm(cnMinergieEco);
  ASSERT_NE(p->LCACalcOpts().threshold, limSIA3901);
  window->statusBar()->clearMessage();
  norm(cn3901);
  ASSERT_EQ(p->LCACalcOpts().threshold, limSIA3901);
  // The words of "<what> not allowed by the norm: <old> replaced by <new>" between <what> and <old>.
  const auto notAllowed = [&] {
    const QString pattern =
        dm->Translate("ValueNotAllowedByNorm", "%1 : choix non admis par la norme, %2 remplacé par %3");
    const int from = int(pattern.indexOf("%1")) + 2;
    return pattern.mid(from, pattern.indexOf("%2") - from);
  };
  const QString french = window->statusBar()->currentMessage();
  const QString frenchWords = notAllowed();
  ASSERT_TRUE(french.contains(frenchWords)) << french.toStdString();
  ASSERT_TRUE(french.contains("SIA3901:2025")) << french.toStdString();
  const char* const actions[] = {"meOptionsLangDe", "meOptionsLangEn", "meOptionsLangIt"};
  for (const char* action : actions) {
    SCOPED_TRACE(action);
    window->action(action)->trigger();
    const QString now = window->statusBar()->currentMessage();
    EXPECT_TRUE(now.startsWith(dm->Translate("Threshold", "Valeurs limites"))) << now.toStdString();
    EXPECT_TRUE(now.contains(notAllowed())) << now.toStdString();
    EXPECT_FALSE(now.contains(frenchWords)) << now.toStdString();
    EXPECT_TRUE(now.contains("SIA3901:2025")) << now.toStdString();
  }
  window->action("meOptionsLangFr")->trigger();
  EXPECT_EQ(window->statusBar()->currentMessage(), french);
  // A text as it stands is not left behind in the former language.
  window->ShowStatus(TStatusSentence::Fixed("Unable to find a climate file"));
  window->action("meOptionsLangDe")->trigger();
  EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
  window->action("meOptionsLangFr")->trigger();
}

// ==== Window-model spreadsheet (File > Export the window models) and element LCA report ====

// File > Export the window models: a workbook of the house's window products under the name proposed after
// the project, opened by Python's zipfile and handed to the desktop to be shown; when the desktop opens
// nothing the user is told where the workbook is; without a project the command says there is nothing to
// export.
TEST_F(MainRoad, ExportsTheWindowModelsThroughTheFileMenu) {
  start({work + kHouse});
  QList<QUrl> opened;
  bool desktopOpens = true;
  udmTharmel::SetUrlOpener([&](const QUrl& url) {
    opened << url;
    return desktopOpens;
  });
  QAction* command = window->action("me__FileExportWindowsDB");
  ASSERT_TRUE(command->isEnabled());
  saveAnswer = work + "windows.xlsx";
  command->trigger();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(saveAnswer).canonicalFilePath())});
  desktopOpens = false;
  command->trigger();
  udmTharmel::SetUrlOpener({});
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(saveAnswer))) << messages[0].toStdString();
  messages.clear();
  ASSERT_FALSE(proposals.isEmpty());
  EXPECT_EQ(proposals.last(), "Sample single-family house.xlsx");
  QProcess py;
  py.start("python3", {"-c",
                       "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                       "print(z.read('xl/worksheets/sheet1.xml').count(b'<row '))",
                       saveAnswer});
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  EXPECT_GE(py.readAllStandardOutput().trimmed().toInt(), 2);  // title lines and the column headers
  EXPECT_FALSE(dm->project()->Modified());

  window->action("ac__FileClose")->trigger();
  ASSERT_EQ(dm->project(), nullptr);
  command->trigger();
  EXPECT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
}

// The element LCA report of an element of the open project, through the data module, to PDF: the element's
// name and its document's first impact are printed. Without a project the data module gives the reason.
TEST_F(MainRoad, ElementLCAReportOfTheOpenProjectToPdf) {
  start({work + kApartments});
  ASSERT_NE(dm->project(), nullptr);
  ASSERT_TRUE(dm->project()->CalcLCA(-1));
  const TLCABuilding& b = dm->project()->LCABuilding();
  ASSERT_FALSE(b.elements.isEmpty());
  const TLCAElement element = b.elements.first();
  const int lifespan = b.input.lifeSpan;
  const TLCAWorkType workType = b.input.workType;
  const QString pdf = work + "element.pdf";
  std::vector<TPreparedReport> shown;
  SetReportPreviewHook([&](const TPreparedReport& pages, QWidget*) {
    shown.push_back(pages);
    QString error;
    EXPECT_TRUE(ExportReportToPdf(pages, pdf, error)) << error.toStdString();
  });
  QString error;
  EXPECT_TRUE(GetLCAElementReportXML(*dm, element, lifespan, workType, window.get(), error))
      << error.toStdString();
  SetReportPreviewHook({});
  ASSERT_EQ(shown.size(), 1u);
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
  EXPECT_TRUE(printed.contains(element.input.name.simplified())) << printed.left(400).toStdString();
  EXPECT_TRUE(printed.contains("Pourcentage de surface:"));

  window->action("ac__FileClose")->trigger();
  ASSERT_EQ(dm->project(), nullptr);
  EXPECT_FALSE(GetLCAElementReportXML(*dm, element, lifespan, workType, window.get(), error));
  EXPECT_FALSE(error.isEmpty());
}

// ---------------------------------------------------------------------------------------------------------
// The element page's situations, optimal-insulation button and hidden zone box; the window page's glazing
// library

TEST_F(MainRoad, ElementSituationsThroughTheOptionsEditorAndWindowGlazingFromTheLibrary) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  if (!p->IsPHB()) {
    QAction* both = window->findChild<QAction*>("me__PHBEcobilan");
    ASSERT_NE(both, nullptr);
    both->trigger();
  }
  ASSERT_TRUE(dm->IsPHB());
  // The program's options editor, as the program entry gives it; the test answers the dialog.
  auto* pages = qobject_cast<TtsProject*>(window->sheet(TfmMain::TSheet::tsProject));
  ASSERT_NE(pages, nullptr);
  bool throwNoStation = false;
  pages->hooks().editCalcOptionsNamed = [&](TOrmaCalcOptions& options, const QString& title, QString& name) {
    if (throwNoStation) throw std::runtime_error("Unable to find a climate file");
    return EditCalcOptionsNamed(options, title, name, window.get());
  };
  // Answers the options dialog: the name typed when it has a name field, then OK or Cancel.
  bool namePanelShown = false;
  const auto answerOptions = [&](const QString& newName, bool ok) {
    QTimer::singleShot(0, [&, newName, ok] {
      auto* dialog = qobject_cast<TfmOrmaOptions*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      namePanelShown = dialog->findChild<QWidget*>("paTopName")->isVisible();
      if (namePanelShown) dialog->findChild<QLineEdit*>("edName")->setText(newName);
      if (ok)
        dialog->accept();
      else
        dialog->reject();
    });
  };

  auto* tree = window->findChild<TProjectTree*>();
  TOrmaItem* wall = p->Items(0);
  ASSERT_TRUE(tree && wall);
  tree->SelectElementNode(wall);
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(page, nullptr);
  auto* add = page->findChild<QPushButton*>("bbAddGroup");
  auto* groups = page->findChild<QComboBox*>("cbItemGroup");
  ASSERT_TRUE(add && groups);
  EXPECT_TRUE(add->isVisible());
  const int before = p->GroupsCount();

  // Cancelled: the new situation goes again.
  answerOptions("Annulée", false);
  add->click();
  EXPECT_EQ(p->GroupsCount(), before);
  // The dialog cannot open (no climate station): the situation goes again and the user is told why.
  throwNoStation = true;
  messages.clear();
  add->click();
  throwNoStation = false;
  EXPECT_EQ(p->GroupsCount(), before);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("climate")) << messages[0].toStdString();
  // Accepted: named as typed, chosen for the element, listed in the combo and in the situations table.
  answerOptions("Nord", true);
  add->click();
  EXPECT_TRUE(namePanelShown);
  ASSERT_EQ(p->GroupsCount(), before + 1);
  TOrmaGroup* north = p->Groups(before);
  EXPECT_EQ(north->name(), "Nord");
  EXPECT_EQ(wall->SelectedGroup(), north);
  EXPECT_EQ(groups->currentText(), "Nord");
  EXPECT_TRUE(p->Modified());
  auto* table = pages->findChild<QTableWidget*>("dgGroups");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), before + 1);
  EXPECT_EQ(table->item(before, 0)->text(), "Nord");
  // Editing the chosen situation: the dialog has no name field.
  auto* edit = page->findChild<QPushButton*>("bbEditGroup");
  ASSERT_TRUE(edit && edit->isEnabled());
  answerOptions(QString(), true);
  edit->click();
  EXPECT_FALSE(namePanelShown);
  EXPECT_EQ(north->name(), "Nord");

  // The hidden unheated-zone box stores nothing but recomputes the element.
  auto* zoneNH = page->findChild<QCheckBox*>("ckItem__IsZoneNH");
  ASSERT_NE(zoneNH, nullptr);
  EXPECT_FALSE(zoneNH->isVisible());
  QApplication::processEvents();
  const int recalcs = page->recalcCount();
  zoneNH->click();
  QApplication::processEvents();
  EXPECT_EQ(page->recalcCount(), recalcs + 1);

  // The optimal-insulation button (developer mode only) hands the tool the element's description.
  auto* qumo = page->findChild<QPushButton*>("bbQUMO");
  ASSERT_NE(qumo, nullptr);
  EXPECT_EQ(qumo->isVisible(), dm->devVersion());
  QStringList handed;
  page->setQumoTool([&](const QString& description) { handed << description; });
  qumo->click();
  ASSERT_EQ(handed.size(), 1);
  EXPECT_EQ(handed[0], wall->QUMOstring());

  // A standard window: the glazing library ("+") chooses another window glazing, which the window takes.
  TOrmaWindow* standard = nullptr;
  for (int i = 0; i < p->WindowsCount(); ++i)
    if (!p->Windows(i)->FIsWinDBProduct && !p->Windows(i)->FWinGlazingCheck) standard = p->Windows(i);
  ASSERT_NE(standard, nullptr);
  auto* winPage = qobject_cast<TtsWin*>(window->sheet(TfmMain::TSheet::tsWin));
  ASSERT_NE(winPage, nullptr);
  winPage->setGlazingLibrary([](TGlazing* start, QWidget* parent) { return ShowGlazings(start, parent); });
  tree->SelectElementNode(standard);
  auto* library = winPage->findChild<QPushButton*>("bbShowGlazing");
  ASSERT_NE(library, nullptr);
  EXPECT_TRUE(library->isVisible());
  TGlazingList* catalogue = dm->GlazingList().glazingList();
  ASSERT_NE(catalogue, nullptr);
  TGlazing* other = nullptr;
  for (int i = 0; i < catalogue->count() && !other; ++i) {
    TGlazing* g = catalogue->Glazing(i);
    if (g && (g->FData.Type_GLZ & kGlzKindGlazing) && g != standard->FWinGlazing) other = g;
  }
  ASSERT_NE(other, nullptr);
  QString shownOn;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TfmGlazings*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shownOn = dialog->SelectedGlazing() ? dialog->SelectedGlazing()->FUqName : QString();
    dialog->SetSelectedGlazing(other);
    dialog->reject();
  });
  const QString startedOn = standard->FWinGlazing ? standard->FWinGlazing->FUqName : QString();
  library->click();
  if (!startedOn.isEmpty()) {
    EXPECT_EQ(shownOn, startedOn);  // opened on the window's glazing
  }
  EXPECT_EQ(standard->FWinGlazing, other);
  EXPECT_EQ(winPage->findChild<QComboBox*>("lcGlz_Type")->currentData().value<void*>(),
            static_cast<void*>(other));
  EXPECT_TRUE(standard->Modified());
  QApplication::processEvents();
  EXPECT_EQ(winPage->results().values.uGlob, standard->Calc().uGlob);

  // Saved and opened again: the situation and the element's choice of it are there.
  const QString wallName = wall->name();
  window->action("ac__FileSave")->trigger();
  window->doFileOpen(work + kApartments);
  window->doFileOpen(work + kHouse);
  TOrmaProject* again = dm->project();
  ASSERT_EQ(again->GroupsCount(), before + 1);
  EXPECT_EQ(again->Groups(before)->name(), "Nord");
  EXPECT_EQ(again->Items(0)->SelectedGroup(), again->Groups(before));
}

// ---------------------------------------------------------------------------------------------------------
// The home page's status tiles and their shortcuts; results after a data version change

namespace {

// Makes the open project a whole-building LCA under a norm that counts the excavation, as the user does on
// the home page.
void countExcavation(TfmMain& window, TOrmaProject& p) {
  auto* home = qobject_cast<TtsHome*>(window.sheet(TfmMain::TSheet::tsHome));
  ASSERT_NE(home, nullptr);
  if (!p.IsLCA()) window.findChild<QAction*>("me__PHBEcobilan")->trigger();
  if (p.Content() != contBuilding) home->findChild<QRadioButton*>("rb__CompleteBuiding")->click();
  if (!NormSwitch(p.LCACalcNorm(), TNormSwitch::countPrepWorks)) {
    for (QAction* a : home->normMenu()->actions()) {
      const int norm = a->objectName().mid(QStringLiteral("meNorm").size()).toInt();
      if (NormSwitch(TLCANorm(norm), TNormSwitch::countPrepWorks)) {
        a->trigger();
        break;
      }
    }
  }
  ASSERT_TRUE(NormSwitch(p.LCACalcNorm(), TNormSwitch::countPrepWorks));
}

}  // namespace

TEST_F(MainRoad, HomeStatusTilesColourThePartsAndLeadToThem) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  window->resize(1280, 900);
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsHome);
  auto* home = qobject_cast<TtsHome*>(window->sheet(TfmMain::TSheet::tsHome));
  ASSERT_NE(home, nullptr);
  ASSERT_NO_FATAL_FAILURE(countExcavation(*window, *p));
  const auto colour = [&](const char* panel) {
    auto* w = home->findChild<QFrame*>(panel);
    EXPECT_NE(w, nullptr) << panel;
    return w ? w->palette().color(QPalette::Window).rgb() & 0xFFFFFF : 0u;
  };
  auto* excavation = home->findChild<QToolButton*>("cd__Excavation");
  ASSERT_NE(excavation, nullptr);

  // The excavation as the user types it: one dimension missing is incomplete (coral), none at all absent
  // (silver, its shortcut disabled), all three complete (green).
  struct Case {
    long double length, width, height;
    quint32 colour;
    bool enabled;
  };
  for (const Case& c :
       {Case{10, 0, 3, 0xFF7F50, true}, Case{0, 0, 0, 0xC0C0C0, false}, Case{10, 8, 3, 0x90EE90, true}}) {
    p->ExcavLength = c.length;
    p->ExcavWidth = c.width;
    p->ExcavHeight = c.height;
    home->UpdateHomeStatusTiles();
    EXPECT_TRUE(home->findChild<QFrame*>("paExcavation")->isVisible());
    EXPECT_EQ(colour("paExcavation"), c.colour) << double(c.width);
    EXPECT_EQ(excavation->isEnabled(), c.enabled);
  }
  // The sample's envelope is complete: green, no add button.
  ASSERT_EQ(p->StatusElems().envelope, staOk);
  EXPECT_EQ(colour("paThermalEnvelope"), 0x90EE90u);
  EXPECT_FALSE(home->findChild<QPushButton*>("bbAddThermalEnvelope")->isVisible());
  for (const char* lang : {"De", "En"}) {
    window->action(QStringLiteral("meOptionsLang") + lang)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QDir::currentPath() + "/home_tiles_" + QString(lang).toLower() + ".png"));
  }
  window->action("meOptionsLangFr")->trigger();

  // The shortcuts: the excavation to the LCA options, the envelope to the elements folder, the energy to
  // its node.
  excavation->click();
  EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsProject);
  auto* pages = qobject_cast<TtsProject*>(window->sheet(TfmMain::TSheet::tsProject));
  EXPECT_EQ(pages->pcProject()->currentIndex(), int(TtsProject::tabLCA));
  auto* tree = window->findChild<TProjectTree*>();
  tree->SelectElementNode(p);
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsHome);
  home->findChild<QToolButton*>("cd__ThermalEnvelope")->click();
  EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsElemsFolder);
  if (dm->IsLCAEnergy()) {
    tree->SelectElementNode(p);
    home->findChild<QToolButton*>("cd__EnergyConso")->click();
    EXPECT_EQ(tree->GetSelectedElement(false), p->energy());
  }
}

TEST_F(MainRoad, ElementResultsFollowDataVersionAndNormChanges) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(p && p->IsLCA());
  auto* tree = window->findChild<TProjectTree*>();
  auto* home = qobject_cast<TtsHome*>(window->sheet(TfmMain::TSheet::tsHome));
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_TRUE(tree && home && page);
  TOrmaItem* wall = p->Items(0);
  tree->SelectElementNode(wall);
  ASSERT_TRUE(page->results().lcaOk);
  const TLCAImpacts before = page->results().impacts.impTotal;
  // The element shown again has the values of the project's settings now, as the LCA library computes them.
  bool changed = false;
  const auto expectFreshValues = [&](const QString& what) {
    tree->SelectElementNode(wall);
    ASSERT_EQ(page->item(), wall) << what.toStdString();
    TLCAElement el;
    const bool ok = wall->CalcLCA(el);
    FreeLCAElement(el);
    EXPECT_EQ(page->results().lcaOk, ok) << what.toStdString();
    if (!ok) return;
    EXPECT_EQ(page->results().impacts.impTotal, wall->Impacts().impTotal) << what.toStdString();
    changed = changed || page->results().impacts.impTotal != before;
  };

  // Other data versions chosen on the home page.
  auto* versions = home->findChild<QComboBox*>("cbDataVersion");
  ASSERT_NE(versions, nullptr);
  const int first = versions->currentIndex();
  for (int v = 0; v < versions->count(); ++v) {
    if (v == first) continue;
    tree->SelectElementNode(p);
    ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsHome);
    versions->setCurrentIndex(v);
    emit versions->activated(v);
    ASSERT_EQ(int(p->LCACalcOpts().dataVersion), versions->itemData(v).toInt());
    expectFreshValues(QStringLiteral("data version ") + versions->itemText(v));
  }
  // Other norms (their own lifespans, replacements and data).
  const TLCANorm norm = p->LCACalcNorm();
  for (QAction* a : home->normMenu()->actions()) {
    const int n = a->objectName().mid(QStringLiteral("meNorm").size()).toInt();
    if (n == int(norm)) continue;
    tree->SelectElementNode(p);
    a->trigger();
    ASSERT_EQ(int(p->LCACalcNorm()), n);
    expectFreshValues(QStringLiteral("norm ") + a->text());
  }
  EXPECT_TRUE(changed);  // the sample's wall has other values under another norm or data version
}

// ==== Construction library browser (Edit > constructions) ====

// The browser opened from the main window's command, in German and English: a construction found by its
// name, duplicated into the user's library and deleted again, the list as it was; screenshots of both.
TEST_F(MainRoad, LibraryBrowserFindsCopiesAndDeletesAConstructionInGermanAndEnglish) {
  start({work + kHouse});
  // The program entry gives the command this handler (the main window's library does not link the editors).
  window->setActionHandler("ac__EditConstructions", [this] {
    TOrmaCalcOptions opts = dm->DefaultORMAopts();
    EditConstructionLibrary(opts, window.get());
    dm->updateDefaultOrmaOptions(opts);
  });
  QAction* command = window->action("ac__EditConstructions");
  ASSERT_TRUE(command->isEnabled());
  answer = mbYes;
  const QString out = QDir::currentPath() + "/";
  struct Lang {
    const char* suffix;
    const char* options;
    const char* calcOptions;
    const char* file;
    const char* entries;  // the status line's word after the count of listed entries
  };
  for (const Lang& l :
       {Lang{"De", "O&ptionen", "Berechnungsoptionen...", "library_browser_de.png", " Elemente"},
        Lang{"En", "O&ptions", "Calculation options...", "library_browser_en.png", " elements"}}) {
    SCOPED_TRACE(l.suffix);
    window->action(QString("meOptionsLang") + l.suffix)->trigger();
    QString shown, optionsMenu, calcOptions, name, copyName, status;
    int listed = -1, found = -1, afterCopy = -1, afterDelete = -1;
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      shown = modal ? modal->objectName() : QString();
      auto* b = qobject_cast<TfmMaterialsDBSearch*>(modal);
      if (!b) {
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        return;
      }
      b->resize(1200, 800);
      optionsMenu = b->meOptions->title();
      calcOptions = b->ac__CalcOptions->text();
      listed = int(b->visibleEntries().size());
      status = b->laStatus->text();
      const TMatDBRec* first = nullptr;
      for (const TMatDBRec* r : b->visibleEntries())
        if (r->mat->getMaterialType() == mdbmatTypeConstruction && !first) first = r;
      if (first) {
        TBasicMaterialDB* record = first->mat;
        name = b->DisplayName(*first);
        b->edFind->setText(name);  // the names hold letters that no key of the test keyboard types
        found = 0;
        for (const TMatDBRec* r : b->visibleEntries()) found += r->mat == record;
        b->edFind->clear();
        b->selectRecord(record);
        b->ac__ConstructionCopy->trigger();
        afterCopy = int(b->visibleEntries().size());
        if (const TMatDBRec* copy = b->selectedEntry()) copyName = b->DisplayName(*copy);
        b->ac__ConstructionDelete->trigger();
        afterDelete = int(b->visibleEntries().size());
        b->selectRecord(record);
      }
      QApplication::processEvents();
      // At 1200 x 800 the names show whole, and the thickness and U columns beside them without scrolling,
      // also with room for a vertical scroll bar.
      QTreeWidget* list = b->vtMaterials;
      QHeaderView* header = list->header();
      const int bar =
          list->verticalScrollBar()->isVisible() ? 0 : list->verticalScrollBar()->sizeHint().width();
      for (int c : {TfmMaterialsDBSearch::colThick, TfmMaterialsDBSearch::colU}) {
        SCOPED_TRACE(c);
        EXPECT_GE(header->sectionViewportPosition(c), 0);
        EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c) + bar,
                  list->viewport()->width());
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c));
      }
      EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
      EXPECT_TRUE(CutTexts(list).isEmpty()) << CutTexts(list).join(QLatin1Char('\n')).toStdString();
      EXPECT_TRUE(b->grab().save(out + l.file)) << l.file;
      b->bbClose->click();
    });
    command->trigger();
    EXPECT_EQ(shown, "fmMaterialsDBSearch");
    EXPECT_EQ(optionsMenu, l.options);
    EXPECT_EQ(calcOptions, l.calcOptions);
    EXPECT_GT(listed, 0);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(found, 1);
    EXPECT_EQ(afterCopy, listed + 1);
    EXPECT_EQ(copyName, name + " (1)");
    EXPECT_EQ(afterDelete, listed);
    EXPECT_EQ(status, QString::number(listed) + l.entries);
  }
  // The French status line too: the count, a blank, the word ("9 éléments").
  window->action("meOptionsLangFr")->trigger();
  QString status;
  int listed = -1;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* b = qobject_cast<TfmMaterialsDBSearch*>(modal)) {
      listed = int(b->visibleEntries().size());
      status = b->laStatus->text();
      b->bbClose->click();
    } else if (auto* d = qobject_cast<QDialog*>(modal)) {
      d->reject();
    }
  });
  command->trigger();
  EXPECT_GT(listed, 0);
  EXPECT_EQ(status, QString::number(listed) + QString::fromUtf8(" éléments"));
  EXPECT_FALSE(dm->project()->Modified());
}

// ---------------------------------------------------------------------------------------------------------
// Construction report (File > Print, building-physics report)

namespace {
// The text of a PDF through pdftotext on one line, the ligatures "fi" and "fl" of the PDF writer undone
// (empty when pdftotext fails).
QString pdfPlainText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {pdf, "-"});
  if (!p.waitForFinished(60000)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput())
      .replace(QChar(0xFB01), QStringLiteral("fi"))
      .replace(QChar(0xFB02), QStringLiteral("fl"))
      .simplified();
}
}  // namespace

// A choice cell of the technical systems grid (kind of heat production, of ventilation, …) takes the entry
// picked in its list, each entry in turn, in every kind of technical part: the value reaches the grid and
// the editor closes without a word from Qt (a pick that refills the grid once closed an editor the grid no
// longer had).
TEST_F(MainRoad, TechnicalChoiceCellsTakeEachPickFromTheirList) {
  start({work + kHouse});
  window->resize(1280, 800);
  auto* tec = qobject_cast<TtsTechnical*>(window->sheet(TfmMain::TSheet::tsTec));
  auto* commands = window->findChild<TProjectTreeCommands*>();
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(tec && commands && p);
  QTableView* grid = tec->systemsGrid();
  int picked = 0;
  for (TOrmaTecType kind : {itProd, itDistrib, itSanitary, itElectrical, itVentil, itPV, itSTC}) {
    SCOPED_TRACE(int(kind));
    ASSERT_TRUE(commands->AddTechnical(kind));
    ASSERT_EQ(tec->part(), p->Technical(kind));
    if (p->Technical(kind)->sysCount() == 0) tec->bbSys__AddClick();
    tec->mtSys()->first();
    QApplication::processEvents();
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
      auto* choices = qobject_cast<TChoiceDelegate*>(grid->itemDelegateForColumn(c));
      if (!choices) continue;
      SCOPED_TRACE(grid->model()->headerData(c, Qt::Horizontal).toString().toStdString());
      for (int k = 0; k < int(choices->choices().size()); ++k) {
        const QModelIndex at = grid->model()->index(tec->mtSys()->recNo(), c);
        if (!(at.flags() & Qt::ItemIsEditable)) break;  // a pick may lock the cell (an automatic value)
        grid->setCurrentIndex(at);
        grid->edit(at);
        auto* list = qobject_cast<QComboBox*>(grid->indexWidget(at));
        ASSERT_NE(list, nullptr);
        const QVariant value = list->itemData(k);
        const QString text = list->itemText(k);
        list->setCurrentIndex(k);
        emit list->activated(k);
        QApplication::processEvents();
        EXPECT_EQ(grid->model()->index(tec->mtSys()->recNo(), c).data(Qt::EditRole).toInt(), value.toInt())
            << text.toStdString();
        EXPECT_EQ(grid->indexWidget(at), nullptr) << "the list stays open";
        ++picked;
      }
    }
  }
  EXPECT_GT(picked, 0);
}

// In a window of 1600 × 900 and in the first window on a 1600 × 1000 screen (1504 pixels across), the
// element's materials table shows every column whole, the GWP and UBP columns included, without scrolling
// sideways, in each language (their titles carry the units): the charts beside it give way (the UBP column
// and its total were pushed out of sight, "1.75E+", "3.74E+"). On a 1366 × 768 laptop the table scrolls
// sideways to its last columns. Each value and each total of its footer is whole in its column.
TEST_F(MainRoad, ElementMaterialsTableShowsEveryIndicatorOnUsualScreens) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_TRUE(p && tree);
  auto* itemPage = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  auto* itemView = qobject_cast<TtsItemLCA*>(window->sheet(TfmMain::TSheet::tsItemLCA));
  ASSERT_TRUE(itemPage && itemView);
  ASSERT_GT(p->ItemsCount(), 0);
  tree->SelectElementNode(p->Items(0));
  window->showSheet(TfmMain::TSheet::tsItemLCA);
  QWidget* mats = itemView->findChild<QWidget*>("tsItemMaterials");
  ASSERT_NE(mats, nullptr);
  for (QWidget* x = mats; x && x->parentWidget(); x = x->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(x->parentWidget()->parentWidget());
        tabs && tabs->indexOf(x) >= 0)
      tabs->setCurrentWidget(x);
  QTableView* grid = itemView->materialsGrid();
  auto* footer = itemView->findChild<QTableWidget*>("grdFooterItemMats");
  ASSERT_NE(footer, nullptr);
  const QSize sizes[] = {{1600, 900}, {1504, 940}, {1366, 768}};
  const char* const langs[] = {"Fr", "De", "En", "It"};
  for (const QSize size : sizes) {
    window->resize(size);
    for (const char* lang : langs) {
      SCOPED_TRACE(std::string(lang) + " at " + std::to_string(size.width()) + " x " +
                   std::to_string(size.height()));
      window->action(QString("meOptionsLang") + lang)->trigger();
      QApplication::processEvents();
      ASSERT_TRUE(grid->isVisible());
      ASSERT_GT(grid->model()->rowCount(), 0);
      const bool inSight = size.width() > kSmallestScreen.width();
      for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c)) continue;
        const bool past = grid->columnViewportPosition(c) + grid->columnWidth(c) > grid->viewport()->width();
        if (inSight) {
          EXPECT_FALSE(past) << grid->model()->headerData(c, Qt::Horizontal).toString().toStdString();
        } else if (past) {
          EXPECT_TRUE(grid->horizontalScrollBar()->isVisible()) << c;
        }
      }
      if (inSight) {
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
      }
      const QStringList cut = CutTexts(grid) + CutTexts(footer) + IllegibleCharts(mats);
      EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
      EXPECT_TRUE(window->grab().save(
          QDir::currentPath() +
          QStringLiteral("/main_item_materials_%1_%2.png").arg(size.width()).arg(QString(lang).toLower())));
    }
  }
  window->action("meOptionsLangFr")->trigger();
}

// File > Print to PDF with the building-physics report: every construction element of the house prints with
// the U-value and the Glaser verdicts the physics library gives for its construction and options; an element
// whose construction cannot be found is named in a message and left out; with no element flagged the title
// and comments pages print.
TEST_F(MainRoad, PrintsTheConstructionReportToPdf) {
  start({work + kHouse});
  TOrmaProject* project = dm->project();
  ASSERT_NE(project, nullptr);
  ASSERT_GE(project->ItemsCount(), 2);
  const QString pdf = work + "constructions.pdf";
  int previews = 0;
  SetReportPreviewHook([&](const TPreparedReport& pages, QWidget*) {
    ++previews;
    QString error;
    EXPECT_TRUE(ExportReportToPdf(pages, pdf, error)) << error.toStdString();
  });
  const auto print = [&] {
    messages.clear();
    QFile::remove(pdf);
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<TfmSelectReportOrma*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->findChild<QRadioButton*>("ReportTypeItem0")->click();
      form->findChild<QAbstractButton*>("bb__ok")->click();
    });
    window->action("ac__FilePrint")->trigger();
  };
  print();
  ASSERT_EQ(previews, 1);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  const QString text = pdfPlainText(pdf);
  ASSERT_FALSE(text.isEmpty());
  const TReportChecks checks = udmTharmel::GetReportChecks();
  TMaterialList* registry = dm->MaterialList().materialList();
  for (int i = 0; i < project->ItemsCount(); ++i) {
    TOrmaItem* item = project->Items(i);
    if (!item->PresentInReport() || (item->IsInternal() && !project->IsLCA())) continue;
    SCOPED_TRACE(item->caption().toStdString());
    EXPECT_TRUE(text.contains(item->caption()));
    TMatSections sections;
    if (!item->GetSections(sections)) continue;  // a catalogue component prints its stated values
    TOrmaCalcOptions o = item->calcoptions();
    if (o.OwnerEnvType > evtp_wall) o.OwnerEnvType = evtp_wall;
    TConstruction cons(registry, sections);
    const TUValueResult u = cons.CalcUValue(o.OwnerEnvAgainst, o.OwnerEnvType, o.IsDoor, o.NormForCalc,
                                            o.isUserResistances, o.userRsi, o.userRse);
    ASSERT_TRUE(u.valid);
    const QString uText = "U = " + QLocale().toString(double(u.U), 'f', 3) + QString::fromUtf8(" [W/m²K]");
    EXPECT_TRUE(text.contains(uText)) << uText.toStdString();
    if (!checks.contains(RepHum) || !o.meteo || !o.EnableCondensationCalc) continue;
    for (int s = 0; s < int(sections.size()); ++s) {
      TGlaserProblems problems;
      const TGlaserSection ref = cons.CalcGlaserSection(cons.GlaserCheckOptions(o, s), s, problems);
      if (!ref.Checked) continue;
      const char* verdict =
          ref.risk == glarisk_never || problems.empty() ? "La section est exempt de condensation"
          : ref.risk == glarisk_ko                      ? "La section a de la condensation qui ne seche pas"
                                   : "La section a de la condensation qui seche une fois par ans";
      EXPECT_TRUE(text.contains(QString::fromUtf8(verdict))) << verdict;
    }
  }

  // An element whose construction is gone: named, the others still print.
  TOrmaItem* lost = project->Items(0);
  lost->SetInfos(QStringLiteral("{00000000-0000-0000-0000-00000000DEAD}"), false, false);
  print();
  EXPECT_EQ(previews, 2);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(lost->caption())) << messages[0].toStdString();

  // No element flagged for the report: the title and comments pages print all the same.
  for (int i = 0; i < project->ItemsCount(); ++i) project->Items(i)->setPresentInReport(false);
  for (int i = 0; i < project->WindowsCount(); ++i) project->Windows(i)->FPresentInReport = false;
  udmTharmel::SetReportChecks(MatReportOptionChecks(matrptO_All));
  print();
  EXPECT_EQ(previews, 3);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  const QString cover = pdfPlainText(pdf);
  for (const QString& expected :
       {QStringLiteral("Rapport des constructions"), QStringLiteral("Commentaires"), project->CommentTitle0})
    EXPECT_TRUE(cover.contains(expected)) << expected.toStdString();
  EXPECT_FALSE(cover.contains(QStringLiteral("Nom matériel")));
  SetReportPreviewHook({});
}

// ---------------------------------------------------------------------------------------------------------
// Material search and transport editor (Extras menu commands of the editors)

TEST_F(MainRoad, MaterialSearchAndTransportEditorFromTheMenus) {
  installEditorCommands();
  start({work + kHouse});
  ASSERT_NE(dm->project(), nullptr);
  QAction* materials = window->action("ac__EditMaterials");
  ASSERT_TRUE(materials->isEnabled());
  int listed = 0;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<TfmMaterialSearch*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    listed = dlg->visibleRowCount();
    EXPECT_TRUE(dlg->bb__Close->isVisibleTo(dlg));
    EXPECT_FALSE(dlg->bb__Ok->isVisibleTo(dlg));
    dlg->reject();
  });
  materials->trigger();
  EXPECT_GT(listed, 0);

  // The transport editor serves projects whose norm counts transports (the action's rule); the shipped
  // samples use none, so it stays disabled here and its dialog is driven by its own test.
  QAction* transports = window->action("ac__TransportEditor");
  if (transports->isEnabled()) {
    int categories = 0;
    QTimer::singleShot(0, [&] {
      auto* dlg = qobject_cast<Tfm__TransportEditor*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      categories = dlg->cbCategs->count();
      dlg->reject();  // nothing changed: closes without asking
    });
    transports->trigger();
    EXPECT_GT(categories, 0);
  }
  expectActionsByTheTable();
}

namespace {

// Types values into the material data page's inspector as a user does: each item's editor opened, the text
// typed and confirmed with Enter.
void typeIntoInspector(TfmMaterialSearch& dlg,
                       std::initializer_list<std::pair<const char*, const char*>> values) {
  for (const auto& [ident, text] : values) {
    QWidget* editor = nullptr;
    ASSERT_TRUE(dlg.InspGlobalParams->editItem(QString::fromLatin1(ident), &editor)) << ident;
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr) << ident;
    line->selectAll();
    QTest::keyClicks(line, QString::fromUtf8(text));
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
  }
}

}  // namespace

// A user material made through the material search's data page lands in the user's library, which the
// search writes when it closes; the search is rendered in German and English.
TEST_F(MainRoad, MaterialSearchCreatesAUserMaterial) {
  installEditorCommands();
  start({work + kHouse});
  ASSERT_NE(dm->MaterialList().materialList(), nullptr);
  TMaterialList& registry = *dm->MaterialList().materialList();
  const int before = registry.mctCount();
  const QString out = QDir::currentPath() + "/";
  for (const char* lang : {"De", "En"}) {
    window->action(QString("meOptionsLang") + lang)->trigger();
    QTimer::singleShot(0, [&] {
      auto* dlg = qobject_cast<TfmMaterialSearch*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      dlg->resize(1200, 760);
      QApplication::processEvents();
      EXPECT_TRUE(dlg->grab().save(out + "material_search_" + QString(lang).toLower() + ".png"));
      dlg->reject();
    });
    window->action("ac__EditMaterials")->trigger();
  }
  window->action("meOptionsLangFr")->trigger();
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<TfmMaterialSearch*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    dlg->bbMat__Add->click();
    ASSERT_TRUE(dlg->isEditing());
    typeIntoInspector(*dlg, {{"DescMctConductivity", "0.038"},
                             {"DescMctMu_Min", "1"},
                             {"DescMctMu_Max", "2"},
                             {"_display0", "Laine de route"}});
    ASSERT_TRUE(dlg->bbMat__Ok->isEnabled());
    dlg->bbMat__Ok->click();
    EXPECT_FALSE(dlg->isEditing());
    dlg->bb__Close->click();
  });
  window->action("ac__EditMaterials")->trigger();
  ASSERT_EQ(registry.mctCount(), before + 1);
  // Closing wrote the user's library: it is no longer marked modified.
  const TMaterialsDB* user = registry.GetCustMaterialsDB(false);
  ASSERT_NE(user, nullptr);
  EXPECT_FALSE(user->Modified());
  EXPECT_FALSE(dm->project()->Modified());
}

// LCA results as tabs of the element, window, technical and energy pages; the building LCA page's limits

namespace {

// The column of a page grid that shows the field.
int columnOf(QTableView* view, const QString& field) {
  auto* m = static_cast<TMemTableModel*>(view->model());
  const int f = m->table()->fieldIndex(field);
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->fieldOfColumn(c) == f) return c;
  return -1;
}

}  // namespace

// Each data page shows its node's results below or beside its input: the element's and the window's in
// their Ecobilan tab, the technical part's and the energy's under the input. An edit on the page redraws
// them once the recalculation has run; the print buttons print the charts with the element's name.
TEST_F(MainRoad, ResultsTabsOfTheDataPagesFollowTheirEdits) {
  using S = TfmMain::TSheet;
  start({work + kHouse});
  window->resize(1280, 800);
  auto* tree = window->findChild<TProjectTree*>();
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(tree && p);
  auto* itemPage = qobject_cast<TtsItem*>(window->sheet(S::tsItem));
  auto* itemView = qobject_cast<TtsItemLCA*>(window->sheet(S::tsItemLCA));
  auto* winPage = qobject_cast<TtsWin*>(window->sheet(S::tsWin));
  auto* winView = qobject_cast<TtsWinLCA*>(window->sheet(S::tsWinLCA));
  auto* tecPage = qobject_cast<TtsTechnical*>(window->sheet(S::tsTec));
  auto* tecView = qobject_cast<TtsTecLCA*>(window->sheet(S::tsTecLCA));
  auto* energyPage = qobject_cast<TtsEnergy*>(window->sheet(S::tsEnergy));
  auto* energyView = qobject_cast<TtsEnergyLCA*>(window->sheet(S::tsEnergyLCA));
  ASSERT_TRUE(itemPage && itemView && winPage && winView && tecPage && tecView && energyPage && energyView);
  EXPECT_TRUE(itemPage->ecobilanTab()->isAncestorOf(itemView));
  EXPECT_TRUE(winPage->ecobilanTab()->isAncestorOf(winView));
  EXPECT_TRUE(tecPage->isAncestorOf(tecView));
  EXPECT_TRUE(energyPage->isAncestorOf(energyView));
  EXPECT_EQ(window->pcInfo()->indexOf(itemView), -1);

  // The element: its results tab is brought up by the results sheet's kind; an area typed on the page
  // doubles the grid's total after the one recalculation.
  TOrmaItem* wall = p->Items(0);
  tree->SelectElementNode(wall);
  ASSERT_EQ(itemView->item(), wall);
  window->showSheet(S::tsItemLCA);
  EXPECT_EQ(window->currentSheet(), S::tsItem);
  EXPECT_EQ(itemPage->tabs()->currentWidget(), itemPage->ecobilanTab());
  typeInto(itemPage->findChild<TNumericEdit*>("edItemArea"),
           QLocale().toString(double(wall->area() * 2), 'f', 2));
  QApplication::processEvents();
  EXPECT_FALSE(window->RecalcPending());
  TLCAElement el;
  ASSERT_TRUE(wall->CalcLCA(el));
  EXPECT_EQ(cell(itemView->phases()->grid(), 5, 1), FormatImpactPerUnit(el.output.impTotal, 1, false, 1));
  FreeLCAElement(el);

  // Its print button: the life-cycle charts as a picture report titled with the element's name.
  std::vector<TPreparedReport> shown;
  SetReportPreviewHook([&](const TPreparedReport& pages, QWidget*) { shown.push_back(pages); });
  auto* print = itemView->findChild<QPushButton*>("bbItemLCAPrint");
  ASSERT_NE(print, nullptr);
  print->click();
  itemView->findChild<QPushButton*>("bbItemMaterialsPrint")->click();
  SetReportPreviewHook({});
  ASSERT_EQ(shown.size(), 2u);
  for (const TPreparedReport& r : shown) {
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(r.pages[0].itemsNamed("DisplayPicture").size(), 1u);
    EXPECT_TRUE(r.pages[0].texts().join('\n').contains(wall->caption()));
  }
  EXPECT_TRUE(print->isVisibleTo(itemView));  // shown again after the snapshot

  // The LCA of one of its layers: the dialog's print button gives the phases as a picture report under the
  // dialog's caption and the layer's data set, without the chart options.
  {
    TLCAElement layers;
    ASSERT_TRUE(wall->CalcLCA(layers));
    TLCAMaterial layer;
    for (const TLCASection& section : layers.sections)
      for (const TLCAMaterial& m : section.materials)
        if (layer.input.guid.isNull()) layer = m;
    FreeLCAElement(layers);
    ASSERT_FALSE(layer.input.guid.isNull());
    TfmLayerLCA dialog(window.get());
    dialog.setLayer(layer);
    dialog.printButton()->show();
    shown.clear();
    SetReportPreviewHook([&](const TPreparedReport& pages, QWidget*) { shown.push_back(pages); });
    dialog.printButton()->click();
    SetReportPreviewHook({});
    ASSERT_EQ(shown.size(), 1u);
    const QString texts = shown[0].pages[0].texts().join('\n');
    EXPECT_TRUE(texts.contains(dialog.windowTitle())) << texts.toStdString();
    const QString dataSet = dmLCA()->GetName(layer.input.guid, LCAmat, SheetLCALang(), false, false);
    EXPECT_FALSE(dataSet.isEmpty());
    EXPECT_TRUE(texts.contains(dataSet)) << texts.toStdString();
    EXPECT_EQ(shown[0].pages[0].itemsNamed("DisplayPicture").size(), 1u);
  }

  // A technical part: a system's size typed into the table redraws the category grid (a heat pump is counted
  // by its units or mass under the newer data, a boiler by its power); the kind column is a choice list whose
  // choice is written into the system.
  TOrmaTechnical* prod = p->TecProd();
  tree->SelectElementNode(prod);
  ASSERT_EQ(window->currentSheet(), S::tsTec);
  ASSERT_EQ(tecView->resultTabs()->isTabVisible(0), true);
  if (prod->sysCount() == 0) tecPage->bbSys__AddClick();
  tecPage->mtSys()->first();
  auto* sys = static_cast<TOrmaSysProd*>(prod->sys(0));
  if (sys->ProdType == prodStd)
    ASSERT_TRUE(setCell(tecPage->systemsGrid(), "power", double(sys->Power) * 3 + 1));
  else if (sys->IsMass)
    ASSERT_TRUE(setCell(tecPage->systemsGrid(), "prodMass", double(sys->mass) * 3 + 1));
  else
    ASSERT_TRUE(setCell(tecPage->systemsGrid(), "prodNb", sys->nb * 3 + 1));
  if (sys->area(1) <= 0 && tecPage->mtSysAreas()->recordCount() > 0) {
    ASSERT_TRUE(setCell(tecPage->areasGrid(), "surf", 50.0, 0));
  }
  QApplication::processEvents();
  const QList<TTecCategoryRow> categories = TechnicalCategoryRows(*prod, tecView->GetTechnicalDivisor());
  ASSERT_FALSE(categories.isEmpty());
  EXPECT_EQ(cell(tecView->categoryGrid(), 1, 1), FormatImpactPerUnit(categories[0].impacts, 1, false, 1));
  EXPECT_EQ(tecPage->TechnicalDivisor(), tecView->GetTechnicalDivisor());
  const int kindColumn = columnOf(tecPage->systemsGrid(), "prodType");
  auto* choice = qobject_cast<TChoiceDelegate*>(tecPage->systemsGrid()->itemDelegateForColumn(kindColumn));
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->displayText(int(prodPAC), QLocale()),
            dm->Translate("tecProdPAC", "Pompe à chaleur air-eau"));
  const QModelIndex kindCell = tecPage->systemsGrid()->model()->index(0, kindColumn);
  std::unique_ptr<QWidget> editor(choice->createEditor(tecPage->systemsGrid(), {}, kindCell));
  auto* combo = qobject_cast<QComboBox*>(editor.get());
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 3);
  combo->setCurrentIndex(int(prodBHE));
  choice->setModelData(combo, tecPage->systemsGrid()->model(), kindCell);
  EXPECT_EQ(sys->ProdType, prodBHE);
  EXPECT_EQ(tecPage->mtSys()->value("prodType").toInt(), int(prodBHE));

  // The energy: a consumption typed redraws the final energy column; the carriers are written into the
  // page's labels, the one set of them in the window.
  p->setLCACalcNorm(cn2000W);
  dm->ConnectLCALibrary();
  window->updateInspector();
  ASSERT_TRUE(tree->SelectEnergyNode().isValid());
  ASSERT_EQ(window->currentSheet(), S::tsEnergy);
  energyView->unitChoice()->setCurrentIndex(enMJ_y);
  energyPage->unitCombo(0)->setCurrentIndex(enMJ_y);
  energyPage->consoEdit(0)->ImmediateSetValue(4321.5, true);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(p->energy()->input().heating.consumption, 4321.5);
  const auto shownUnit = TLCAEnergyUnity(energyView->unitChoice()->currentIndex());
  EXPECT_EQ(cell(energyView->grid(), 1, 1),
            FormatFloatLCA(
                "0.#", ConvertEnergyConsumption(p->energy()->input().heating, shownUnit, double(p->sRef()))));
  EXPECT_EQ(window->findChildren<QLabel*>("laCategHeating").size(), 1);
  EXPECT_EQ(energyPage->vectorLabel(0)->text(), TtsEnergy::VectorNames(p->energy()->input().heating));

  window->resize(1280, 900);
  for (const char* lang : {"De", "En"}) {
    window->action(QString("meOptionsLang") + lang)->trigger();
    const struct {
      S sheet;
      const char* name;
    } shots[] = {{S::tsItemLCA, "item_ecobilan_tab"},
                 {S::tsTec, "technical_results"},
                 {S::tsEnergy, "energy_results"}};
    for (const auto& s : shots) {
      if (s.sheet == S::tsItemLCA) tree->SelectElementNode(wall);
      if (s.sheet == S::tsTec) tree->SelectElementNode(prod);
      if (s.sheet == S::tsEnergy) tree->SelectEnergyNode();
      window->showSheet(s.sheet);
      QApplication::processEvents();
      EXPECT_TRUE(window->grab().save(QDir::currentPath() + "/main_" + s.name + "_" +
                                      QString(lang).toLower() + ".png"));
    }
  }
  window->action("meOptionsLangFr")->trigger();
}

// The project page's transport editor button opens the editor through the window's command, which then
// recomputes the building; the building LCA page's targets tab shows only under a norm with target values.
TEST_F(MainRoad, TransportEditorFromTheProjectPageAndTargetsTabByNorm) {
  using S = TfmMain::TSheet;
  start({work + kHouse});
  installEditorCommands();
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  auto* tree = window->findChild<TProjectTree*>();
  auto* home = qobject_cast<TtsHome*>(window->sheet(S::tsHome));
  auto* lcaPage = qobject_cast<TtsProjectLCA*>(window->sheet(S::tsProjectLCA));
  ASSERT_TRUE(tree && home && lcaPage);
  auto* lifeCycle = lcaPage->findChild<QTabWidget*>("pcProjLifeCycle");
  ASSERT_NE(lifeCycle, nullptr);
  const int targets = lifeCycle->indexOf(lcaPage->findChild<QWidget*>("tsProjLCAHome"));
  ASSERT_GE(targets, 0);

  bool transportTried = false;
  for (QAction* a : home->normMenu()->actions()) {
    const int n = a->objectName().mid(QStringLiteral("meNorm").size()).toInt();
    SCOPED_TRACE(a->objectName().toStdString());
    tree->SelectElementNode(p);
    a->trigger();
    ASSERT_EQ(int(p->LCACalcNorm()), n);
    const TLCANorm norm = p->LCACalcNorm();
    window->action("ac__OrmaProjectLCA")->trigger();
    ASSERT_EQ(window->currentSheet(), S::tsProjectLCA);
    lifeCycle->setCurrentIndex(targets);
    window->action("ac__OrmaProjectLCA")->trigger();
    const bool withTargets = NormSwitch(norm, TNormSwitch::hasTargetValues);
    EXPECT_EQ(lifeCycle->isTabVisible(targets), withTargets);
    if (!withTargets) {
      EXPECT_NE(lifeCycle->currentIndex(), targets);
    }

    if (transportTried || !NormSwitch(norm, TNormSwitch::countTransport)) continue;
    // User transports chosen on the project page: the editor button opens the editor; closing it recomputes.
    transportTried = true;
    window->action("ac__OrmaOptionsLCA")->trigger();
    ASSERT_EQ(window->currentSheet(), S::tsProject);
    auto* transports = window->findChild<QComboBox*>("cb__UseTransport");
    auto* button = window->findChild<QPushButton*>("bbTransportEditor");
    ASSERT_TRUE(transports && button);
    transports->setCurrentIndex(2);
    QApplication::processEvents();
    ASSERT_TRUE(button->isEnabled());
    window->FlushRecalc();
    bool editorShown = false;
    onModal<Tfm__TransportEditor>([&](Tfm__TransportEditor& d) {
      editorShown = true;
      d.reject();
    });
    button->click();
    EXPECT_TRUE(editorShown);
    EXPECT_TRUE(window->RecalcPending());
    window->FlushRecalc();
    EXPECT_FALSE(window->RecalcPending());
  }
  EXPECT_TRUE(transportTried);
}

// The building LCA page's limits choice is the project's threshold like those of the home and project
// pages: a choice there moves the other two and redraws the targets. A unit switch shows the page again
// without a calculation: the materials comparison tables stay empty until the next calculation.
TEST_F(MainRoad, BuildingLCALimitsChoiceAndMaterialsTablesWithoutRecalculation) {
  using S = TfmMain::TSheet;
  start({work + kApartments});
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  window->action("ac__OrmaProjectLCA")->trigger();
  auto* page = qobject_cast<TtsProjectLCA*>(window->sheet(S::tsProjectLCA));
  auto* folder = qobject_cast<TtsElemsFolder*>(window->sheet(S::tsElemsFolder));
  ASSERT_TRUE(page && folder);
  QComboBox* limits = page->limitsChoice();
  ASSERT_GT(limits->count(), 1);
  EXPECT_EQ(limits->currentData().toInt(), int(p->LCACalcOpts().threshold));
  const int other = limits->currentIndex() == 0 ? 1 : 0;
  limits->setCurrentIndex(other);
  emit limits->activated(other);
  EXPECT_EQ(int(p->LCACalcOpts().threshold), limits->itemData(other).toInt());
  EXPECT_TRUE(p->Modified());
  for (const char* name : {"cbLimits", "cbLimits__1"}) {
    auto* box = window->findChild<QComboBox*>(name);
    ASSERT_NE(box, nullptr) << name;
    EXPECT_EQ(box->currentIndex(), other) << name;
  }
  EXPECT_EQ(limits->currentIndex(), other);  // the page's refill keeps the choice

  ASSERT_GT(folder->materials().recordCount(), 0);
  page->byM2Switch()->click();
  EXPECT_EQ(folder->materials().recordCount(), 0);
  EXPECT_EQ(folder->groupedMaterials().recordCount(), 0);
  EXPECT_GT(folder->elements().recordCount(), 0);
  window->action("ac__OrmaProjectLCA")->trigger();
  EXPECT_GT(folder->materials().recordCount(), 0);

  // The elements folder's comparisons print their charts, each under its own title.
  std::vector<TPreparedReport> shown;
  SetReportPreviewHook([&](const TPreparedReport& pages, QWidget*) { shown.push_back(pages); });
  for (const char* name : {"bbElemsFolder__Print", "bbElemsFolderMats__Print", "bbElemsFolderMatsG__Print"}) {
    auto* print = folder->findChild<QPushButton*>(name);
    ASSERT_NE(print, nullptr) << name;
    print->click();
  }
  SetReportPreviewHook({});
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(
      shown[0].pages[0].texts().contains(dm->Translate("BuildingElements", "Eléments de construction")));
  EXPECT_TRUE(
      shown[2].pages[0].texts().contains(dm->Translate("BuildingMaterials", "Matériaux de construction")));
  EXPECT_EQ(shown[1].pages[0].itemsNamed("DisplayPicture").size(), 1u);
}

// ==== Project tree: construction editor, catalogue pictures, news ====

// "Modifier" on a wall whose construction comes from the program's library: the user is asked before a copy
// is made; refused, nothing changes; accepted, the wall takes the edited copy (more layers, a lifespan of
// its own), its U-value falls, and the wall, its construction and the lifespan survive save and reopen.
TEST_F(MainRoad, TreeEditsAnElementsConstructionInAUserCopy) {
  const QString house = work + kHouse;
  start({house});
  auto* tree = window->findChild<TProjectTree*>();
  auto* mainTree = window->findChild<TMainTree*>();
  ASSERT_TRUE(tree && mainTree);
  QAction* edit = window->action("acOrma__ItemEdit");
  EXPECT_FALSE(edit->isEnabled()) << "the editor is the program entry's";
  int edits = 0;
  TEditItemConstructionHooks hooks;
  hooks.edit = [&](const QString& title, TOrmaCalcOptions& options, TMaterialEditInfo& rec) {
    ++edits;
    EXPECT_EQ(title, "Edit construction");
    EXPECT_TRUE(options.EnableCondensationCalc);
    // Every section twice as many layers (the layers' thicknesses may be fixed by their materials).
    for (TMatSection& s : rec.sections) {
      const TMatLayers layers = s.layers;
      s.layers.insert(s.layers.end(), layers.begin(), layers.end());
    }
    rec.sections[0].layers[0].Lifespan = 33;
    rec.ConstructionName = "Thicker wall";
    return true;
  };
  mainTree->setConstructionEditor([&](TOrmaItem* item) {
    return EditItemConstruction(*item, window.get(), nullptr, hooks) == TItemConstructionEdit::changed;
  });
  ASSERT_TRUE(edit->isEnabled());

  TOrmaProject* p = dm->project();
  TOrmaItem* wall = p->Items(0);
  const QString original = wall->ConsOrVariationId();
  const long double u = wall->UValue().U;
  ASSERT_GT(u, 0);
  tree->SelectElementNode(wall);
  answer = mbNo;
  questions.clear();
  edit->trigger();
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions[0].startsWith(QString::fromUtf8("Vous n'êtes pas à l'origine")))
      << questions[0].toStdString();
  EXPECT_EQ(edits, 0);
  EXPECT_EQ(wall->ConsOrVariationId(), original);
  EXPECT_FALSE(p->Modified());

  answer = mbYes;
  edit->trigger();
  EXPECT_EQ(edits, 1);
  const QString copy = wall->ConsOrVariationId();
  EXPECT_NE(copy, original);
  EXPECT_LT(wall->UValue().U, u);
  EXPECT_EQ(wall->GetLifespan(0, 0), 33);
  EXPECT_TRUE(p->Modified());
  EXPECT_EQ(tree->GetSelectedElement(false), wall);
  EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsItem);
  const long double thicker = wall->UValue().U;
  const QString name = wall->caption();

  window->action("ac__FileSave")->trigger();
  window->doFileOpen(work + kApartments);
  window->doFileOpen(house);
  TOrmaItem* again = dm->project()->Items(0);
  EXPECT_EQ(again->ConsOrVariationId(), copy);
  EXPECT_EQ(again->caption(), name);
  EXPECT_NEAR(double(again->UValue().U), double(thicker), 1e-9);
  EXPECT_EQ(again->GetLifespan(0, 0), 33);
}

// The construction road of a user: the external wall of the sample, its construction opened with the page's
// button "Modifier la construction" in the real editor. Cancelled: project and libraries as they were. Then
// its insulation typed thicker and OK: the page shows the U-value, condensation verdict and LCA that the
// physics and LCA libraries compute for the thicker wall; saved and opened again, the change is there. The
// tree's pop-up offers "Modifier" for it, and a double click on its drawing opens the editor too.
TEST_F(MainRoad, WallInsulationMadeThickerInTheConstructionEditor) {
  start({work + kHouse});
  window->resize(1280, 900);
  auto* tree = window->findChild<TProjectTree*>();
  auto* mainTree = window->findChild<TMainTree*>();
  ASSERT_TRUE(tree && mainTree);
  mainTree->setConstructionEditor([this](TOrmaItem* item) {
    return EditItemConstruction(*item, window.get()) == TItemConstructionEdit::changed;
  });
  TOrmaProject* p = dm->project();
  TOrmaItem* wall = p->Items(0);
  ASSERT_NE(wall, nullptr);
  tree->SelectElementNode(wall);
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(page, nullptr);
  page->tabs()->setCurrentIndex(1);
  QTest::qWait(500);  // the element's report and picture, after the page's delay
  auto* button = page->findChild<QToolButton*>("bb__EditLinkedConstruction");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisible() && button->isEnabled());
  EXPECT_TRUE(window->action("acOrma__ItemEdit")->isVisible());
  // The tree's pop-up offers the command on the element.
  {
    std::unique_ptr<QMenu> menu(mainTree->commands()->buildMenu(window.get()));
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->findChild<QAction*>("meOrmaItemEdit"), nullptr);
  }
  // The page with its edit-construction button, in German and English (the button's caption whole).
  for (const char* lang : {"De", "En"}) {
    window->action(QString("meOptionsLang") + lang)->trigger();
    QApplication::processEvents();
    auto* shown =
        window->sheet(TfmMain::TSheet::tsItem)->findChild<QToolButton*>("bb__EditLinkedConstruction");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_GE(shown->width(), shown->sizeHint().width()) << lang;
    EXPECT_TRUE(window->grab().save(QDir::currentPath() + "/main_item_edit_construction_" +
                                    QString(lang).toLower() + ".png"));
  }
  window->action("meOptionsLangFr")->trigger();
  QApplication::processEvents();

  TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
  ASSERT_TRUE(registry && registry->MaterialList());
  TMaterialList* list = registry->MaterialList();
  const auto userCount = [list] { return list->MaterialsDBFromIndex(list->UserDBIdx())->Count(); };
  const int usersBefore = userCount();
  const QString original = wall->ConsOrVariationId();
  const TItemResults before = page->results();
  ASSERT_TRUE(before.u.valid);

  // The editor's insulation layer (the layer of group insulation of the first section).
  const auto insulation = [](TfmEditMaterials* form) {
    const TMatLayers& layers = form->sections()[0].layers;
    for (int l = 0; l < int(layers.size()); ++l)
      if (layers[size_t(l)].material && layers[size_t(l)].material->GroupKind() == mdbGrpInsulation) return l;
    return -1;
  };

  // What the user does in the editor once it shows (the timer waits for it).
  const auto whenEditorShows = [this](std::function<void(TfmEditMaterials*)> act) {
    auto* timer = new QTimer(window.get());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
      auto* form = qobject_cast<TfmEditMaterials*>(QApplication::activeModalWidget());
      if (!form) return;
      timer->stop();
      timer->deleteLater();
      act(form);
    });
    timer->start();
  };

  // Cancelled after a change: nothing of the project or the libraries changes.
  answer = mbYes;  // a copy of the library's construction, and then losing the change
  bool opened = false;
  whenEditorShows([&](TfmEditMaterials* form) {
    opened = true;
    const int l = insulation(form);
    if (l < 0) {
      ADD_FAILURE() << "no insulation layer";
      form->done(QDialog::Rejected);
      return;
    }
    EXPECT_TRUE(form->tsConstructionGraph->SetLayerThickness(0, l, 0.3L));
    form->bbCancel->click();
  });
  QTest::mouseDClick(page->findChild<QWidget*>("pbDraw"), Qt::LeftButton);
  EXPECT_TRUE(opened);
  EXPECT_EQ(wall->ConsOrVariationId(), original);
  EXPECT_EQ(userCount(), usersBefore);
  EXPECT_FALSE(p->Modified());

  // The insulation typed thicker in its cell, OK.
  long double newThickness = 0;
  whenEditorShows([&](TfmEditMaterials* form) {
    const int l = insulation(form);
    if (l < 0) {
      ADD_FAILURE() << "no insulation layer";
      form->done(QDialog::Rejected);
      return;
    }
    newThickness = form->sections()[0].layers[size_t(l)].Thickness + 0.1L;
    form->tsConstructionGraph->SelectLayerNode(0, l);
    const QString u = form->enUValue->text();
    QTreeWidgetItem* row = form->tsConstructionGraph->vtSections->topLevelItem(0)->child(l);
    row->setData(TfmEditMaterials::colThickness, Qt::EditRole, QString::number(double(newThickness) * 100));
    EXPECT_NE(form->enUValue->text(), u);
    form->resize(1200, 900);
    form->grab().save(QDir::currentPath() + "/main_road_construction_editor.png");
    // A copy of the library's construction starts without a name: OK asks for one.
    form->bbOk->click();
    EXPECT_TRUE(form->isVisible());
    form->edConstructionName->setText("External wall, thicker insulation");
    form->bbOk->click();
    if (form->isVisible()) {
      ADD_FAILURE() << form->lastMessage().toStdString();
      form->done(QDialog::Rejected);
    }
  });
  button->click();
  ASSERT_GT(newThickness, 0);
  EXPECT_NE(wall->ConsOrVariationId(), original);
  EXPECT_EQ(userCount(), usersBefore + 1);
  EXPECT_TRUE(p->Modified());
  QApplication::processEvents();
  const TItemResults after = page->results();
  const TItemResults library = ComputeItemResults(*wall, dm->IsPHB(), dm->IsLCA());
  ASSERT_TRUE(after.u.valid && library.u.valid);
  EXPECT_LT(after.u.U, before.u.U);
  EXPECT_EQ(after.u.U, library.u.U);
  EXPECT_TRUE(page->findChild<QLabel*>("laValU")->text().startsWith(fixed(library.u.U, 3)));
  EXPECT_EQ(after.glaserRisk, library.glaserRisk);
  EXPECT_EQ(after.glaserAsked, library.glaserAsked);
  if (dm->IsLCA()) {
    EXPECT_EQ(after.impacts.impTotal, library.impacts.impTotal);
    EXPECT_NE(after.impacts.impTotal, before.impacts.impTotal);
  }
  const QString copy = wall->ConsOrVariationId();

  // Saved, opened again: the thicker insulation is there.
  window->action("ac__FileSave")->trigger();
  window->doFileOpen(work + kApartments);
  window->doFileOpen(work + kHouse);
  TOrmaItem* again = dm->project()->Items(0);
  EXPECT_EQ(again->ConsOrVariationId(), copy);
  EXPECT_NEAR(double(again->UValue().U), double(library.u.U), 1e-9);
  TMatSections sections;
  ASSERT_TRUE(again->GetSections(sections));
  bool found = false;
  for (const TMatLayer& l : sections[0].layers)
    if (l.material && l.material->GroupKind() == mdbGrpInsulation)
      found = std::abs(double(l.Thickness - newThickness)) < 1e-9;
  EXPECT_TRUE(found);
}

// "Télécharger l'image depuis Internet" on an element of a catalogue component: its pictures come from a
// loopback server into the picture cache under the digest names; an element of a construction has none.
TEST_F(MainRoad, TreeFetchesTheCataloguePicturesOfAnElement) {
  QTemporaryDir tmp;
  testsupport::TestCertificateAuthority ca(tmp.path());
  testsupport::LoopbackHttpsServer server(ca.issueServer(tmp.path(), "pictures"));
  QImage png(4, 4, QImage::Format_RGB32);
  png.fill(Qt::red);
  QByteArray bytes;
  {
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    png.save(&buf, "PNG");
  }
  server.route("/pic.png", {200, bytes});
  server.route("/de.png", {200, bytes});
  qputenv("VITREL_CA_FILE", QFile::encodeName(ca.caFile()));
  start({work + kHouse});
  auto* tree = window->findChild<TProjectTree*>();
  QAction* download = window->action("ac__DownloadImage");
  ASSERT_TRUE(download->isEnabled());

  const QString xml = QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<materials company="Pics" companyid="0F0F0F0F-0000-0000-0000-000000000001" ver="1" crd="0" verXML="4">
<material id="22222222-0000-0000-0000-000000000001" readonly="1" type="btk">
<information group="Glas" wall="1"><names><name lang="en">Picture window</name></names>
<countries><country name="CH" /></countries>
<webinfos><webinfo lang="de" mime="image/png" href="%1" title="German">de</webinfo>
<webinfo mime="image/png" href="%2" title="Any">pic</webinfo></webinfos></information>
<variations><variation id="22222222-0000-0000-0000-000000000002"><vgeometry thick="80" />
<vthermal U_value_without="1.1" U_value_with="1.2" /></variation></variations></material></materials>)")
                          .arg(server.url("de.png"), server.url("pic.png"));
  ASSERT_NE(registerCatalogueRecord(xml, "22222222-0000-0000-0000-000000000001"), nullptr);

  TOrmaProject* p = dm->project();
  const QString cache = dm->GetLibraryFolder(TLibraryFolderType::libfolder_cacheMCT);
  tree->SelectElementNode(p->Items(0));
  download->trigger();
  EXPECT_TRUE(server.requests().isEmpty()) << "a construction has no pictures";

  TOrmaItem* item = p->Items(1);
  item->SetInfos("22222222-0000-0000-0000-000000000002.CH", false, false);
  tree->SelectElementNode(item);
  download->trigger();
  // French: the German picture is not asked for.
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests()[0].target, "/pic.png");
  const QString cached = QDir(cache).filePath(PictureCacheFileName(server.url("pic.png"), ".png"));
  EXPECT_TRUE(QFile::exists(cached)) << cached.toStdString();
  EXPECT_EQ(QDir(cache).entryList(QDir::Files).size(), 1);
  qunsetenv("VITREL_CA_FILE");
}

// The news check when the window shows, against a loopback site: later news light the news button; news
// already seen leave it plain.
TEST_F(MainRoad, NewsButtonSaysWhenTheSiteHasNews) {
  QTemporaryDir tmp;
  testsupport::TestCertificateAuthority ca(tmp.path());
  testsupport::LoopbackHttpsServer site(ca.issueServer(tmp.path(), "site"));
  qputenv("VITREL_CA_FILE", QFile::encodeName(ca.caFile()));
  qputenv("VITREL_WEBSITE_URL", site.url().toUtf8());
  site.route("/news-Vitrel-fr.cfm", {200, QByteArray::number(unews::TodayDayNumber() + 1) + "\r\n"});
  start({work + kHouse});
  auto* news = new TNewsIndicator(*window, [] { return unews::CheckNews(0); });
  QToolButton* button = news->button();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->objectName(), "tbOpenNews");
  EXPECT_FALSE(news->hasNews());
  window->hide();
  window->show();
  QApplication::processEvents();  // the check waits until the window has painted
  EXPECT_EQ(site.requests().size(), 1);
  EXPECT_TRUE(news->hasNews());
  EXPECT_FALSE(window->action("acHelp__OpenNewsVitrel")->icon().isNull());
  EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  // Seen tomorrow's news: the next showing asks again and finds none.
  udmTharmel::WriteUserOptionInt(unews::kNewsSection, unews::kLastDateKey, unews::TodayDayNumber() + 1);
  window->hide();
  window->show();
  QApplication::processEvents();
  EXPECT_EQ(site.requests().size(), 2);
  EXPECT_FALSE(news->hasNews());
  EXPECT_TRUE(window->action("acHelp__OpenNewsVitrel")->icon().isNull());
  qunsetenv("VITREL_CA_FILE");
  qunsetenv("VITREL_WEBSITE_URL");
}

// The preparatory works offer the LCA data sets of their kind by name and store the data set's identifier.
TEST_F(MainRoad, PreparatoryWorksOfferTheirDataSetsByName) {
  start({work + kHouse});
  auto* pages = qobject_cast<TtsProject*>(window->sheet(TfmMain::TSheet::tsProject));
  ASSERT_NE(pages, nullptr);
  TOrmaProject* p = dm->project();
  pages->fill();
  auto* piles = pages->findChild<QTableWidget*>("taLCAPiles");
  auto* shoring = pages->findChild<QTableWidget*>("taLCAShoring");
  ASSERT_TRUE(piles && shoring);
  const auto types = pages->prepWorkTypes(shoring);
  ASSERT_FALSE(types.isEmpty());
  EXPECT_FALSE(pages->prepWorkTypes(piles).isEmpty());
  EXPECT_NE(types, pages->prepWorkTypes(piles));
  // A stored identifier shows its name.
  p->PrepWorkShoring = types[0].first + "=12";
  pages->fill();
  ASSERT_EQ(shoring->rowCount(), 1);
  EXPECT_EQ(shoring->item(0, 0)->text(), types[0].second);
  // Choosing another data set in the cell's list stores its identifier.
  const QString last = types.back().first;
  QAbstractItemDelegate* delegate = shoring->itemDelegateForColumn(0);
  ASSERT_NE(delegate, nullptr);
  std::unique_ptr<QWidget> editor(
      delegate->createEditor(shoring->viewport(), QStyleOptionViewItem(), shoring->model()->index(0, 0)));
  auto* box = qobject_cast<QComboBox*>(editor.get());
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->count(), types.size());
  box->setCurrentIndex(box->count() - 1);
  delegate->setModelData(box, shoring->model(), shoring->model()->index(0, 0));
  EXPECT_EQ(p->PrepWorkShoring, last + "=12");
  EXPECT_EQ(shoring->item(0, 0)->text(), types.back().second);
  EXPECT_TRUE(p->Modified());
}

// The excavation's dimensions, distance and density compute with the figure their field shows: a value
// typed with more decimals than the field shows is taken as shown, rounded.
TEST_F(MainRoad, ExcavationFieldsComputeWithTheFigureTheyShow) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  ASSERT_NO_FATAL_FAILURE(countExcavation(*window, *p));
  window->action("ac__OrmaOptionsLCA")->trigger();
  auto* pages = qobject_cast<TtsProject*>(window->sheet(TfmMain::TSheet::tsProject));
  ASSERT_NE(pages, nullptr);
  pages->findChild<QTabWidget*>("pcLCAOptions")
      ->setCurrentWidget(pages->findChild<QWidget*>("ts__RPT_LCARep_PrepWork"));
  QApplication::processEvents();
  struct Case {
    const char* field;
    double typed;
    long double TOrmaProject::*stored;
    double shown;
  };
  const Case cases[] = {
      {"enLCAexcavLength", 12.345, &TOrmaProject::ExcavLength, 12.35},
      {"enLCAexcavHeight", 2.004, &TOrmaProject::ExcavHeight, 2.00},
      {"enLCAexcavDistance", 12.34, &TOrmaProject::ExcavDistance, 12.3},
      {"enLCAexcavDensity", 1850.06, &TOrmaProject::ExcavDensity, 1850.1},
  };
  auto* other = pages->findChild<QComboBox*>("cbLCAexcavMachine");
  QLocale typing;  // as the user types: no group separator
  typing.setNumberOptions(QLocale::OmitGroupSeparator);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    auto* e = pages->findChild<TNumericEdit*>(c.field);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->isVisible() && e->isEnabled());
    typeInto(e, typing.toString(c.typed, 'g', 6));
    other->setFocus();  // the user leaves the field
    QApplication::processEvents();
    EXPECT_EQ(QLocale().toDouble(e->text().remove(QLocale().groupSeparator())), c.shown)
        << e->text().toStdString();
    EXPECT_DOUBLE_EQ(double(p->*c.stored), c.shown);
  }
  EXPECT_TRUE(p->Modified());
}

// ---------------------------------------------------------------------------------------------------------
// Printing one element from the tree (the element's "Imprimer")

// The selected element alone goes to the construction report; a cancelled selection dialog prints nothing,
// and an element whose construction is gone is named and prints nothing.
TEST_F(MainRoad, PrintsTheSelectedElementAlone) {
  start({work + kHouse});
  TOrmaProject* project = dm->project();
  ASSERT_NE(project, nullptr);
  std::vector<TOrmaItem*> items;
  for (int i = 0; i < project->ItemsCount(); ++i)
    if (project->Items(i)->PresentInReport()) items.push_back(project->Items(i));
  ASSERT_GE(items.size(), 2u);
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_NE(tree, nullptr);
  QAction* print = window->action("acORMAItem__Print");
  ASSERT_NE(print, nullptr);
  const QString pdf = work + "element.pdf";
  int previews = 0;
  SetReportPreviewHook([&](const TPreparedReport& pages, QWidget*) {
    ++previews;
    QString error;
    EXPECT_TRUE(ExportReportToPdf(pages, pdf, error)) << error.toStdString();
  });
  const auto printSelected = [&](TOrmaItem* item, bool accept) {
    messages.clear();
    previews = 0;
    QFile::remove(pdf);
    tree->SelectElementNode(item);
    ASSERT_TRUE(print->isEnabled());
    QTimer::singleShot(0, [&, accept] {
      auto* form = qobject_cast<TfmSelectReportOrma*>(QApplication::activeModalWidget());
      if (!form) return;  // no dialog: nothing to print
      if (accept)
        form->findChild<QAbstractButton*>("bb__ok")->click();
      else
        form->reject();
    });
    print->trigger();
  };

  printSelected(items[0], true);
  ASSERT_EQ(previews, 1);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  QProcess p;
  p.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
  EXPECT_TRUE(text.contains(items[0]->caption())) << items[0]->caption().toStdString();
  for (size_t i = 1; i < items.size(); ++i) {
    if (!items[0]->caption().contains(items[i]->caption())) {
      EXPECT_FALSE(text.contains(items[i]->caption())) << items[i]->caption().toStdString();
    }
  }

  printSelected(items[1], false);
  EXPECT_EQ(previews, 0);
  EXPECT_TRUE(messages.isEmpty());

  items[1]->SetInfos(QStringLiteral("{00000000-0000-0000-0000-00000000DEAD}"), false, false);
  printSelected(items[1], true);
  EXPECT_EQ(previews, 0);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(items[1]->caption())) << messages[0].toStdString();
  ASSERT_NE(dmReportModels(), nullptr);
  EXPECT_EQ(dmReportModels()->matModels().RecordCount(), 0);
  SetReportPreviewHook({});
}

namespace {
// Gives the open project an owner, an author and a name, asks for the title and comments pages, and returns
// the texts these pages print of the project.
QStringList namePrintedProject(TOrmaProject& project) {
  project.ProjectAddr.company = QStringLiteral("Printed project");
  project.OwnerAddr.company = QStringLiteral("Printed owner");
  project.AuthorAddr.company = QStringLiteral("Printed author");
  udmTharmel::SetReportChecks(MatReportOptionChecks(matrptO_All));
  return {project.ProjectAddr.company, project.OwnerAddr.company, project.AuthorAddr.company,
          QStringLiteral("Commentaires"), project.CommentTitle0};
}
}  // namespace

// The library browser's "Imprimer" prints the chosen construction's report after the selection dialog, with
// the title and comments pages of the open project; its "Edition des matériaux..." opens the material search.
// The construction is one made for roofs only: the report says which situation its values are computed for
// (the browser's, a wall against the exterior) and that the construction is made for roofs, and never that
// it is used as a wall.
TEST_F(MainRoad, LibraryBrowserPrintsTheChosenConstruction) {
  start({work + kHouse});
  const QStringList projectTexts = namePrintedProject(*dm->project());
  TMaterialList* registry = dm->MaterialList().materialList();
  const TBasicMaterialDB* source = nullptr;
  for (int d = 0; d < registry->MaterialsDBCount() && !source; ++d) {
    const TMaterialsDB* db = registry->MaterialsDBFromIndex(d);
    for (int i = 0; db && i < db->Count() && !source; ++i)
      if (db->GetMaterials(i)->getMaterialType() == mdbmatTypeConstruction) source = db->GetMaterials(i);
  }
  ASSERT_NE(source, nullptr);
  std::unique_ptr<TBasicMaterialDB> own = source->CreateCopy();
  own->id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
  own->readonly = false;
  SetSingleRecordName(*own, "Toiture du test");
  ASSERT_NE(own->information(), nullptr);
  own->information()->setKindUsages(TMaterialsDBKindUsages().set(matdbForRoof));
  const TBasicMaterialDB* roof = own.get();
  ASSERT_GE(registry->AddMaterialDB(own, matorgUser), 0);
  window->setActionHandler("ac__EditConstructions", [this] {
    TOrmaCalcOptions opts = dm->DefaultORMAopts();
    EditConstructionLibrary(opts, window.get());
  });
  const QString pdf = work + "library_construction.pdf";
  int previews = 0;
  SetReportPreviewHook([&](const TPreparedReport& pages, QWidget*) {
    ++previews;
    QString error;
    EXPECT_TRUE(ExportReportToPdf(pages, pdf, error)) << error.toStdString();
  });
  QString name, materialsShown;
  bool enabledBefore = true, enabledAfter = false;
  TParentEnveloppeType computedFor = evtp_roof;
  QTimer::singleShot(0, [&] {
    auto* b = qobject_cast<TfmMaterialsDBSearch*>(QApplication::activeModalWidget());
    ASSERT_NE(b, nullptr);
    computedFor = b->calcOptions().OwnerEnvType;
    b->vtMaterials->setCurrentItem(nullptr);
    enabledBefore = b->acFile__print->isEnabled() && b->selectedEntry() == nullptr;
    ASSERT_TRUE(b->selectRecord(roof));
    name = b->DisplayName(*b->selectedEntry());
    enabledAfter = b->acFile__print->isEnabled();
    QTimer::singleShot(0, [] {
      if (auto* form = qobject_cast<TfmSelectReportOrma*>(QApplication::activeModalWidget()))
        form->findChild<QAbstractButton*>("bb__ok")->click();
    });
    b->acFile__print->trigger();
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      materialsShown = modal ? modal->objectName() : QString();
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    });
    b->ac__EditMaterials->trigger();
    b->bbClose->click();
  });
  window->action("ac__EditConstructions")->trigger();
  EXPECT_FALSE(enabledBefore);
  EXPECT_TRUE(enabledAfter);
  EXPECT_EQ(materialsShown, "fmMaterialSearch");
  ASSERT_EQ(previews, 1);
  QProcess p;
  p.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString printed = QString::fromUtf8(p.readAllStandardOutput()).simplified();
  EXPECT_TRUE(printed.contains(name)) << name.toStdString();
  for (const QString& expected : projectTexts)
    EXPECT_TRUE(printed.contains(expected)) << expected.toStdString();
  ASSERT_EQ(computedFor, evtp_wall);
  EXPECT_TRUE(printed.contains(QString::fromUtf8("Valeurs calculées pour: Mur"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains("Utilisation pour: Toit")) << printed.toStdString();
  EXPECT_FALSE(printed.contains("Utilisation: Mur")) << printed.toStdString();
  ASSERT_NE(dmReportModels(), nullptr);
  EXPECT_EQ(dmReportModels()->matModels().RecordCount(), 0);
  SetReportPreviewHook({});
}

// The construction editor's "Importer une construction..." picks a construction in the library browser,
// whose "Options" menu is hidden there: a double-click on the calculation options shown opens them, and the
// roof chosen there gives the list the U-value of the construction as a roof; the element keeps its own
// options.
TEST_F(MainRoad, TheBrowserPickingForTheEditorOpensItsOptionsOnADoubleClick) {
  start({work + kHouse});
  TOrmaItem* wall = dm->project()->Items(0);
  TMaterialEditInfo rec;
  ASSERT_TRUE(wall->GetSections(rec.sections));
  rec.ConstructionName = "Mur";
  TOrmaCalcOptions opts = wall->calcoptions();
  ASSERT_EQ(opts.OwnerEnvType, evtp_wall);
  TMaterialList* registry = dm->MaterialList().materialList();
  bool menuHidden = false, roofOffered = false;
  double asWall = -1, listed = -2, asRoof = -3;
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<TfmEditMaterials*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    QTimer::singleShot(0, [&] {
      auto* b = qobject_cast<TfmMaterialsDBSearch*>(QApplication::activeModalWidget());
      ASSERT_NE(b, nullptr);
      menuHidden = !b->meOptions->menuAction()->isVisible();
      const std::vector<const TMatDBRec*> shown = b->visibleEntries();
      ASSERT_FALSE(shown.empty());
      TBasicMaterialDB* record = shown.front()->mat;
      ASSERT_TRUE(b->selectRecord(record));
      asWall = b->selectedEntry()->UValueWThBridge;
      QTimer::singleShot(0, [&] {
        auto* options = qobject_cast<TfmOrmaOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(options, nullptr);
        auto* roof = options->findChild<QRadioButton*>("rbEnvRoof");
        ASSERT_NE(roof, nullptr);
        roofOffered = roof->isEnabled();
        roof->click();
        options->findChild<QAbstractButton*>("bb__Ok")->click();
      });
      QTest::mouseDClick(b->laCalcOpts, Qt::LeftButton);
      ASSERT_TRUE(b->selectRecord(record));
      listed = b->selectedEntry()->UValueWThBridge;
      const TOrmaCalcOptions& o = b->calcOptions();
      TConstruction c(registry, static_cast<const TConstructionMaterialDB*>(record));
      long double thick = 0;
      asRoof = double(c.CalcUValueAndThickness(o.OwnerEnvAgainst, evtp_roof, false, o.NormForCalc,
                                               o.isUserResistances, o.userRsi, o.userRse, thick)
                          .U);
      b->findChild<QAbstractButton*>("bb__Cancel")->click();
    });
    editor->findChild<QAction*>("ac__ImportConstruction")->trigger();
    editor->bbCancel->click();
  });
  EXPECT_FALSE(EditConstruction("Edit construction", opts, rec, window.get()));
  EXPECT_TRUE(menuHidden);
  EXPECT_TRUE(roofOffered);
  EXPECT_NE(asWall, asRoof);
  EXPECT_DOUBLE_EQ(listed, asRoof);
  EXPECT_EQ(wall->calcoptions().OwnerEnvType, evtp_wall);
}

// The construction editor's "&Imprimer" prints the construction as edited, under its name, after the
// selection dialog, with the title and comments pages of the open project; the editor stays open and its
// Cancel keeps the element as it was.
TEST_F(MainRoad, ConstructionEditorPrintsTheConstructionAsEdited) {
  start({work + kHouse});
  const QStringList projectTexts = namePrintedProject(*dm->project());
  TOrmaItem* wall = dm->project()->Items(0);
  TMaterialEditInfo rec;
  ASSERT_TRUE(wall->GetSections(rec.sections));
  rec.ConstructionName = "Printed test wall";
  TOrmaCalcOptions opts = wall->calcoptions();
  const QString pdf = work + "edited_construction.pdf";
  int previews = 0;
  SetReportPreviewHook([&](const TPreparedReport& pages, QWidget*) {
    ++previews;
    QString error;
    EXPECT_TRUE(ExportReportToPdf(pages, pdf, error)) << error.toStdString();
  });
  bool editorStillOpen = false;
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<TfmEditMaterials*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->bbPrint->isEnabled());
    QTimer::singleShot(0, [] {
      if (auto* form = qobject_cast<TfmSelectReportOrma*>(QApplication::activeModalWidget()))
        form->findChild<QAbstractButton*>("bb__ok")->click();
    });
    editor->bbPrint->click();
    editorStillOpen = editor->isVisible();
    editor->bbCancel->click();
  });
  EXPECT_FALSE(EditConstruction("Edit construction", opts, rec, window.get()));
  EXPECT_TRUE(editorStillOpen);
  ASSERT_EQ(previews, 1);
  QProcess p;
  p.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString printed = QString::fromUtf8(p.readAllStandardOutput()).simplified();
  EXPECT_TRUE(printed.contains("Printed test wall"));
  for (const QString& expected : projectTexts)
    EXPECT_TRUE(printed.contains(expected)) << expected.toStdString();
  ASSERT_NE(dmReportModels(), nullptr);
  EXPECT_EQ(dmReportModels()->matModels().RecordCount(), 0);
  EXPECT_FALSE(dm->project()->Modified());
  SetReportPreviewHook({});
}

// ==== Element report preview (element page: summary and building-physics tabs) ====

// The element page's previews follow the selected element 350 ms after its last change (the test fires the
// delay itself; the tab widget hides the tabs not shown, so visibility is read as the page sets it): the
// summary of its construction in the summary tab, its construction report with the physics library's U-value
// in the building-physics tab; the side captions follow the element's type; an element whose condensation
// does not dry out shows the warning. Both tabs photographed in German and English.
TEST_F(MainRoad, ElementReportPreviewFollowsTheSelectedElement) {
  start({work + kHouse});
  window->resize(1280, 900);
  auto* tree = window->findChild<TProjectTree*>();
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(tree && p && p->ItemsCount() >= 2);
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(page, nullptr);
  auto* summary = page->findChild<TfmReportPreview*>("frxPreviewItem");
  auto* physics = page->findChild<TfmReportPreview*>("frxPrevItem");
  QWidget* summaryTab = page->findChild<QWidget*>("tsItem__Summary");
  QWidget* physicsTab = page->findChild<QWidget*>("tsItem__PHB");
  ASSERT_TRUE(summary && physics && summaryTab && physicsTab);
  TItemReportDelay* delay = window->itemReportDelay();
  TOrmaItem* wall = p->Items(0);
  TOrmaItem* other = p->Items(1);

  // Showing an element asks for its report; another element selected before the delay runs out takes the
  // request over, so the first one's report is never built.
  tree->SelectElementNode(other);
  EXPECT_EQ(delay->pending(), other);
  tree->SelectElementNode(wall);
  ASSERT_EQ(delay->pending(), wall);
  EXPECT_TRUE(page->legendPages().isEmpty());
  delay->tmDelayUpdReportTimer();

  // Summary tab: the summary of the wall's construction, one swatch per layer.
  page->tabs()->setCurrentWidget(summaryTab);
  ASSERT_EQ(summary->pageCount(), 1);
  const TReportPreparedPage& legend = summary->report().pages[0];
  EXPECT_TRUE(legend.texts().contains(wall->caption()));
  TMatSections sections;
  ASSERT_TRUE(wall->GetSections(sections));
  size_t layers = 0;
  for (const TMatSection& s : sections) layers += s.layers.size();
  EXPECT_EQ(legend.itemsNamed("imMat").size(), layers);
  EXPECT_FALSE(page->findChild<QLabel*>("imConstruction")->pixmap().isNull());
  // An exterior wall: interior on the left, exterior on the right.
  EXPECT_EQ(page->findChild<QLabel*>("laConsTopLeft")->text(), dm->Translate("interior", "Intérieur"));
  EXPECT_EQ(page->findChild<QLabel*>("laConsTopRight")->text(), dm->Translate("exterior", "Extérieur"));
  EXPECT_TRUE(page->findChild<QLabel*>("laConsBottom")->isHidden());
  EXPECT_FALSE(window->action("ac__DownloadImage")->isVisible());  // a construction has no picture to fetch
  EXPECT_TRUE(window->action("acOrma__ItemEdit")->isVisible());

  // Building-physics tab: the construction report without title, comments or LCA.
  page->tabs()->setCurrentWidget(physicsTab);
  ASSERT_GE(physics->pageCount(), 1);
  QStringList texts;
  for (const TReportPreparedPage& pg : physics->report().pages) texts << pg.texts();
  const QString all = texts.join('\n');
  EXPECT_TRUE(texts.contains(wall->caption()));
  const TOrmaItemUValue u = wall->UValue();
  ASSERT_TRUE(u.valid);
  const QString uText = "U = " + QLocale().toString(double(u.U), 'f', 3) + QString::fromUtf8(" [W/m²K]");
  EXPECT_TRUE(all.contains(uText)) << uText.toStdString();
  EXPECT_FALSE(all.contains("Rapport des constructions"));
  EXPECT_TRUE(physics->report().pages[0].itemsNamed("meLCATitle__RptLCATitle").empty());

  // A change of the Glaser month asks again; the report follows the element's new name once the delay runs.
  page->findChild<QComboBox*>("cbGlaserWantedMonth")->setCurrentIndex(1);
  EXPECT_EQ(delay->pending(), wall);
  auto* name = page->findChild<QLineEdit*>("edItemName");
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "Previewed wall");
  EXPECT_EQ(page->compositePages().pageCount(), physics->pageCount());
  EXPECT_FALSE(physics->report().pages[0].texts().contains("Previewed wall"));  // not before the delay
  QApplication::processEvents();
  delay->tmDelayUpdReportTimer();
  EXPECT_TRUE(physics->report().pages[0].texts().contains("Previewed wall"));

  // The developer entry recomputes the element eleven times; its report is built once, for the last request.
  const int recalcs = page->recalcCount();
  window->action("meTestFastReportsItem")->trigger();
  EXPECT_EQ(page->recalcCount(), recalcs + 11);
  EXPECT_EQ(delay->pending(), wall);
  // Meanwhile a print command fills the program's construction report records; the preview keeps its own.
  TdmReportModels& printed = PrepareReportModels(true);
  QStringList missing;
  ASSERT_TRUE(AddItemToReportModels(printed, *other, missing));
  delay->tmDelayUpdReportTimer();
  EXPECT_EQ(delay->pending(), nullptr);
  EXPECT_TRUE(physics->report().pages[0].texts().contains("Previewed wall"));
  ASSERT_EQ(printed.matModels().RecordCount(), 1);
  EXPECT_EQ(printed.matModels().GetItem(0).matname, other->caption());
  printed.EmptyTables();

  // Condensation that does not dry out shows the warning: the house's ground floor slab, a floor, whose
  // picture reads interior above and exterior below.
  auto* warning = page->findChild<QLabel*>("imGlaserWarning");
  ASSERT_NE(warning, nullptr);
  ASSERT_NE(page->results().glaserRisk, glarisk_ko);
  EXPECT_TRUE(warning->isHidden());
  tree->SelectElementNode(other);
  ASSERT_TRUE(page->results().glaserAsked && page->results().glaserAllChecked);
  ASSERT_EQ(page->results().glaserRisk, glarisk_ko);
  EXPECT_FALSE(warning->isHidden());
  ASSERT_EQ(other->OwnerEnvType(), evtp_floor);
  ASSERT_FALSE(other->IsInternal());
  delay->tmDelayUpdReportTimer();
  EXPECT_EQ(page->findChild<QLabel*>("laConsTopLeft")->text(), dm->Translate("interior", "Intérieur"));
  EXPECT_EQ(page->findChild<QLabel*>("laConsBottom")->text(), dm->Translate("exterior", "Extérieur"));
  EXPECT_FALSE(page->findChild<QLabel*>("laConsBottom")->isHidden());
  EXPECT_TRUE(page->findChild<QLabel*>("laConsTopRight")->isHidden());

  // Both tabs in German and English, their previews rebuilt in the language.
  for (const char* lang : {"De", "En"}) {
    window->action(QStringLiteral("meOptionsLang") + lang)->trigger();
    delay->tmDelayUpdReportTimer();
    photographTabs(window.get(), page->tabs(), "item_preview_tab", QString::fromLatin1(lang).toLower());
  }
  window->action("meOptionsLangFr")->trigger();

  // A catalogue component: its report, no Glaser month, and its picture from the picture cache, with the
  // download command while the picture is not cached.
  const TBasicMaterialDB* component = registerCatalogueRecord(
      R"(<?xml version="1.0" encoding="UTF-8"?>
<materials company="Pics" companyid="0F0F0F0F-0000-0000-0000-000000000001" ver="1" crd="0" verXML="4">
<material id="22222222-0000-0000-0000-000000000001" readonly="1" type="btk">
<information group="Glas" roof="1"><names><name lang="fr">Toit du catalogue</name></names>
<countries><country name="CH" /></countries>
<webinfos><webinfo mime="image/png" href="https://pictures.example/roof.png" title="Any">roof</webinfo>
</webinfos></information><variations><variation id="22222222-0000-0000-0000-000000000002">
<vgeometry thick="80" /><vthermal U_value_without="1.1" U_value_with="1.2" /></variation></variations>
</material></materials>)",
      "22222222-0000-0000-0000-000000000001");
  ASSERT_NE(component, nullptr);
  TOrmaItem* roof = p->Items(2);
  roof->SetInfos("22222222-0000-0000-0000-000000000002.CH", false, false);
  tree->SelectElementNode(roof);
  ASSERT_EQ(delay->pending(), roof);
  delay->tmDelayUpdReportTimer();
  const auto pictureCentre = [&] {
    const QImage img = page->findChild<QLabel*>("imConstruction")->pixmap().toImage();
    return img.pixelColor(img.width() / 2, img.height() / 2);
  };
  EXPECT_TRUE(window->action("ac__DownloadImage")->isVisible());
  EXPECT_FALSE(window->action("acOrma__ItemEdit")->isVisible());
  EXPECT_TRUE(page->findChild<QComboBox*>("cbGlaserWantedMonth")->isHidden());
  EXPECT_EQ(pictureCentre(), QColor(Qt::white));
  EXPECT_FALSE(page->compositePages().isEmpty());
  ASSERT_TRUE(cacheRedPictureOf(component));
  window->DelayUpdateItemReport(roof);  // as the download command asks once it has the picture
  delay->tmDelayUpdReportTimer();
  EXPECT_FALSE(window->action("ac__DownloadImage")->isVisible());
  EXPECT_EQ(pictureCentre(), QColor(Qt::red));
}

// Browsing elements whose summaries differ in their parts (a wall: no warning, its sides left and right; the
// ground floor slab: the condensation warning, its sides above and below) leaves the summary's parts where
// they are: the values, the construction picture and the report below it do not move.
TEST_F(MainRoad, ElementSummaryKeepsItsPartsInPlaceFromElementToElement) {
  start({work + kHouse});
  window->resize(1280, 900);
  auto* tree = window->findChild<TProjectTree*>();
  TOrmaProject* p = dm->project();
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_TRUE(tree && p && page && p->ItemsCount() >= 2);
  QWidget* summaryTab = page->findChild<QWidget*>("tsItem__Summary");
  ASSERT_NE(summaryTab, nullptr);
  const char* const parts[] = {"paItemResumeU", "gbItemLCASummary", "imConstruction", "frxPreviewItem"};
  const auto places = [&] {
    QStringList out;  // "x,y WxH" in the summary tab
    for (const char* name : parts) {
      auto* w = summaryTab->findChild<QWidget*>(name);
      const QPoint at = w ? w->mapTo(summaryTab, QPoint()) : QPoint();
      out << (w ? QStringLiteral("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height())
                : QString());
    }
    return out;
  };
  TOrmaItem* wall = p->Items(0);
  TOrmaItem* slab = p->Items(1);
  tree->SelectElementNode(wall);
  page->tabs()->setCurrentWidget(summaryTab);
  QApplication::processEvents();
  const QStringList forWall = places();
  tree->SelectElementNode(slab);
  QApplication::processEvents();
  ASSERT_EQ(page->results().glaserRisk, glarisk_ko);
  ASSERT_FALSE(page->findChild<QLabel*>("laConsBottom")->isHidden());
  const QStringList forSlab = places();
  for (size_t i = 0; i < std::size(parts); ++i)
    EXPECT_EQ(forSlab[qsizetype(i)].toStdString(), forWall[qsizetype(i)].toStdString()) << parts[i];
  tree->SelectElementNode(wall);
  QApplication::processEvents();
  EXPECT_EQ(places().join(' ').toStdString(), forWall.join(' ').toStdString());
}

// ==== Translated texts of every page (language menu) ====

// Every page of the window in German, English and Italian: no text that French shows is empty, and none shows
// the French text of a dictionary row unless the language spells it the same. The grids' titles are checked
// with the labels, buttons, group boxes, tabs and table headers.
TEST_F(MainRoad, LanguageSwitchRetranslatesEveryPage) {
  start({work + kHouse});
  window->resize(1280, 900);
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_TRUE(p && tree && p->ItemsCount() > 0 && p->WindowsCount() > 0 && p->TecProd());
  TMemTable* d = dm->taDico();
  ASSERT_NE(d, nullptr);
  // The French texts of the dictionary, and for each the languages that spell it the same.
  QHash<QString, QSet<int>> french;
  const int f0 = d->fieldIndex("txt0");
  for (int r = 0; r < d->totalRecordCount(); ++r) {
    const QString t = d->rawValue(r, f0).toString();
    QSet<int>& same = french[t];
    for (int lang = 1; lang <= 3; ++lang)
      if (d->rawValue(r, d->fieldIndex(QString("txt%1").arg(lang))).toString() == t) same.insert(lang);
  }
  const auto plain = [](QString t) { return t.remove('&').trimmed(); };
  const QString fileText = p->ProjectFileText();
  const auto isDictionaryFrench = [&](const QString& t) {
    return french.contains(t) || french.contains(plain(t));
  };
  const auto sameWord = [&](const QString& t, int lang) {
    return french.value(t).contains(lang) || french.value(plain(t)).contains(lang);
  };
  // The texts the page shows, by a key naming where.
  const auto texts = [&](QWidget* page) {
    QMap<QString, QString> l;
    const auto key = [](const QObject* o, const QString& what) { return PlaceOf(o, nullptr, what); };
    for (QWidget* w : page->findChildren<QWidget*>()) {
      if (!ShownInATab(w, page)) continue;
      if (auto* b = qobject_cast<QAbstractButton*>(w)) l[key(w, "text")] = b->text();
      if (auto* g = qobject_cast<QGroupBox*>(w)) l[key(w, "title")] = g->title();
      if (auto* la = qobject_cast<QLabel*>(w);
          la && !la->objectName().startsWith("im") && la->pixmap().isNull())
        l[key(w, "text")] = la->text();
      // The entries of the lists, but those of data: stations, indicators, limits of the norms, and the
      // excavation machines and vehicles, whose names stay in French.
      static const QRegularExpression dataList("^(cbStation|cb\\w+HighLow|cbLimits__\\d|cbLCAexcav\\w+)$");
      if (auto* combo = qobject_cast<QComboBox*>(w); combo && !dataList.match(combo->objectName()).hasMatch())
        for (int i = 0; i < combo->count(); ++i) l[key(w, QString("item%1").arg(i))] = combo->itemText(i);
      if (auto* tabs = qobject_cast<QTabWidget*>(w))
        for (int i = 0; i < tabs->count(); ++i)
          if (tabs->isTabVisible(i)) l[key(w, QString("tab%1").arg(i))] = tabs->tabText(i);
      if (auto* grid = qobject_cast<QTableWidget*>(w)) {
        for (int c = 0; c < grid->columnCount(); ++c) l[key(w, QString("0,%1").arg(c))] = cell(grid, 0, c);
        for (int r = 1; r < grid->rowCount(); ++r) l[key(w, QString("%1,0").arg(r))] = cell(grid, r, 0);
      } else if (auto* view = qobject_cast<QTableView*>(w); view && view->model()) {
        for (int c = 0; c < view->model()->columnCount(); ++c)
          if (!view->isColumnHidden(c))
            l[key(w, QString("head%1").arg(c))] = view->model()->headerData(c, Qt::Horizontal).toString();
      }
    }
    return l;
  };
  struct Page {
    const char* name;
    std::function<void()> show;
  };
  const Page pages[] = {
      {"project pages", [&] { window->action("ac__OrmaOptionsLCA")->trigger(); }},
      {"building LCA", [&] { window->action("ac__OrmaProjectLCA")->trigger(); }},
      {"element", [&] { tree->SelectElementNode(p->Items(0)); }},
      {"window", [&] { tree->SelectElementNode(p->Windows(0)); }},
      {"technical part", [&] { tree->SelectElementNode(p->TecProd()); }},
      {"energy", [&] { tree->SelectEnergyNode(); }},
      {"elements folder", [&] { tree->SelectElementsFolder(); }},
      {"technical folder",
       [&] {
         const QModelIndex folder = tree->model()->FindTreeNode(nullptr, pnkTechnicalFolder);
         ASSERT_TRUE(folder.isValid());
         tree->view()->setCurrentIndex(folder);
       }},
  };
  const char* const actions[] = {"meOptionsLangFr", "meOptionsLangDe", "meOptionsLangEn", "meOptionsLangIt"};
  const QString out = QDir::currentPath() + "/";
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    window->action(actions[0])->trigger();
    page.show();
    QApplication::processEvents();
    QWidget* shown = window->pcInfo()->currentWidget();
    ASSERT_NE(shown, nullptr);
    const QMap<QString, QString> fr = texts(shown);
    EXPECT_FALSE(fr.isEmpty());
    for (int lang = 1; lang <= 3; ++lang) {
      window->action(actions[lang])->trigger();
      QApplication::processEvents();
      ASSERT_EQ(window->pcInfo()->currentWidget(), shown);
      const QMap<QString, QString> now = texts(shown);
      for (auto it = fr.cbegin(); it != fr.cend(); ++it) {
        if (it.value().trimmed().isEmpty() || !now.contains(it.key())) continue;
        const QString t = now.value(it.key());
        EXPECT_FALSE(t.trimmed().isEmpty())
            << "language " << lang << ": " << it.key().toStdString() << " is empty";
        if (t != it.value() || sameWord(t, lang)) continue;
        if (isDictionaryFrench(t)) {
          ADD_FAILURE() << "language " << lang << " shows the French \"" << t.toStdString() << "\" at "
                        << it.key().toStdString();
        } else if (t.contains(QRegularExpression("[A-Za-z]{3}")) &&
                   !t.contains(QRegularExpression("[\\[0-9]")) && !fileText.contains(t)) {
          // A text of no dictionary row (made in code) that stays as in French: letters, no unit or number
          // (indicator titles and values are the reference data's), not project data.
          ADD_FAILURE() << "language " << lang << " keeps the text \"" << t.toStdString() << "\" at "
                        << it.key().toStdString();
        }
      }
      if (lang != 3) {
        const QString file = QString("%1pages_%2_%3.png")
                                 .arg(out, QString(page.name).replace(' ', '_'), lang == 1 ? "de" : "en");
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
      }
    }
  }
  window->action(actions[0])->trigger();
  // Switched many times, the About entry names the program once.
  EXPECT_EQ(window->action("ac__HelpAbout")->text().count("Vitrel"), 1);
}

// The result grids of the node views show their numbers whole, also in a small window (the element view's
// phase grid used to cut them: "1482…"); the technical part's grids are titled after its switches.
TEST_F(MainRoad, ResultGridsShowTheirNumbersWholeAndTitledByTheirSwitches) {
  start({work + kHouse});
  window->resize(1024, 700);
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_TRUE(p && tree && p->ItemsCount() > 0 && p->WindowsCount() > 0 && p->TecProd());
  const auto expectWhole = [&](const char* name) {
    auto* grid = window->findChild<QTableWidget*>(name);
    ASSERT_NE(grid, nullptr) << name;
    QApplication::processEvents();
    int values = 0;
    for (int r = 1; r < grid->rowCount(); ++r)
      for (int c = 1; c < grid->columnCount(); ++c) {
        const QTableWidgetItem* item = grid->item(r, c);
        if (!item || item->text().isEmpty() || grid->columnWidth(c) == 0) continue;
        ++values;
        EXPECT_LE(QFontMetrics(item->font()).horizontalAdvance(item->text()), grid->columnWidth(c))
            << name << " " << r << "," << c << ": " << item->text().toStdString();
      }
    EXPECT_GT(values, 0) << name;
  };
  tree->SelectElementNode(p->Items(0));
  auto* item = qobject_cast<TtsItemLCA*>(window->sheet(TfmMain::TSheet::tsItemLCA));
  ASSERT_NE(item, nullptr);
  // Totals over the study period: the largest numbers.
  for (QCheckBox* b : {item->byM2Element(), item->byM2SRE(), item->byYear()}) b->setChecked(false);
  for (QWidget* w = item; w->parentWidget() && w->parentWidget()->parentWidget(); w = w->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget())) tabs->setCurrentWidget(w);
  expectWhole("gdItemLCANum");
  // The materials footer: the element's totals divided as the rows (here per year).
  item->byYear()->setChecked(true);
  {
    TLCAElement el;
    p->Items(0)->CalcLCA(el);
    const double d = item->GetItemDivisor(el.input.area);
    EXPECT_DOUBLE_EQ(d, double(std::max(1, p->bls())));
    EXPECT_EQ(cell(item->materialsFooter(), 0, 4), FormatImpactPerUnit(el.output.impTotal, 1, false, d));
    EXPECT_EQ(cell(item->materialsFooter(), 0, 7), FormatImpactPerUnit(el.output.impTotal, 4, false, d));
    EXPECT_EQ(cell(item->materialsFooter(), 0, 1), "");
    // The materials tab with its footer, in German.
    auto* tabs = item->findChild<QTabWidget*>("pcItemLCA");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    window->action("meOptionsLangDe")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QDir::currentPath() + "/element_materials_footer_de.png"));
    window->action("meOptionsLangFr")->trigger();
    tabs->setCurrentIndex(0);
  }
  item->byYear()->setChecked(false);
  for (const char* lang : {"De", "En"}) {
    window->action(QString("meOptionsLang") + lang)->trigger();
    QApplication::processEvents();
    expectWhole("gdItemLCANum");
    EXPECT_TRUE(
        window->grab().save(QDir::currentPath() + "/element_lca_grid_" + QString(lang).toLower() + ".png"));
  }
  window->action("meOptionsLangFr")->trigger();
  tree->SelectElementNode(p->Windows(0));
  expectWhole("gdWinLCANum");
  tree->SelectEnergyNode();
  expectWhole("gdImpactsEnergy");

  tree->SelectElementNode(p->TecProd());
  auto* tec = qobject_cast<TtsTecLCA*>(window->sheet(TfmMain::TSheet::tsTecLCA));
  ASSERT_NE(tec, nullptr);
  TdmLCA* lca = dmLCA();
  ASSERT_NE(lca, nullptr);
  ASSERT_GT(p->TecProd()->sysCount(), 0);
  const double sRef = std::max(1.0, double(p->sRef()));
  const int years = std::max(1, p->bls());
  for (const bool byM2 : {true, false})
    for (const bool byYear : {true, false}) {
      SCOPED_TRACE(testing::Message() << byM2 << byYear);
      tec->byM2SRE()->setChecked(byM2);
      tec->byYear()->setChecked(byYear);
      const QString title = lca->GetIndicatorNameAndUnit(1, byM2, byYear, true);
      EXPECT_EQ(cell(tec->systemsGrid(), 0, 1), title);
      EXPECT_EQ(cell(tec->categoryGrid(), 0, 1), title);
      EXPECT_EQ(cell(tec->componentsGrid(), 0, 2), title);
      EXPECT_EQ(cell(tec->systemsGrid(), 1, 0), p->TecProd()->sys(0)->name);
      EXPECT_EQ(cell(tec->systemsGrid(), 1, 1),
                FormatImpactPerUnit(p->TecProd()->sys(0)->CalcLCA().impTotal, 1, false,
                                    (byM2 ? sRef : 1) * (byYear ? years : 1)));
      // The technical page's systems table divides and titles its impact columns alike.
      auto* page = qobject_cast<TtsTechnical*>(window->sheet(TfmMain::TSheet::tsTec));
      ASSERT_NE(page, nullptr);
      TMemTable* sys = page->mtSys();
      EXPECT_EQ(sys->fieldDefs()[size_t(sys->fieldIndex("imp1"))].caption(), title);
    }
  expectWhole("dgImpactsSysInstall");

  // The elements folder's footers: the building's materials total in the tables' unit.
  tree->SelectElementsFolder();
  auto* folder = qobject_cast<TtsElemsFolder*>(window->sheet(TfmMain::TSheet::tsElemsFolder));
  ASSERT_NE(folder, nullptr);
  const TLCAImpacts materials = p->LCABuilding().output.impPhases.impTotal;
  const double folderDivisor = folder->GetElementsFolderDivisor();
  for (TLCAComparisonPanel* panel :
       {folder->elementsPanel(), folder->materialsPanel(), folder->groupedPanel()}) {
    ASSERT_NE(panel->footer(), nullptr);
    const int imp1 = panel->table()->fieldIndex("imp1") >= 0 ? panel->footer()->columnCount() - 4 : -1;
    ASSERT_GT(imp1, 0);
    EXPECT_EQ(cell(panel->footer(), 0, imp1), FormatImpactPerUnit(materials, 1, false, folderDivisor))
        << panel->footer()->objectName().toStdString();
    EXPECT_EQ(cell(panel->footer(), 0, 0), "");
  }
  // The element types of the physics table follow the language.
  folder->elements().first();
  const QString frenchType = folder->elements().value("typeName").toString();
  window->action("meOptionsLangDe")->trigger();
  folder->elements().first();
  EXPECT_NE(folder->elements().value("typeName").toString(), frenchType);
  EXPECT_FALSE(folder->elements().value("typeName").toString().isEmpty());
  window->action("meOptionsLangFr")->trigger();
  for (const char* lang : {"De", "En"}) {
    window->action(QString("meOptionsLang") + lang)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QDir::currentPath() + "/technical_lca_grids_" + QString(lang).toLower() +
                                    ".png"));
  }
  window->action("meOptionsLangFr")->trigger();
}

// ---------------------------------------------------------------------------------------------------------
// Concrete calculator and the material data page

// "Créer matériau" of the concrete calculator opens the material search's data page on the recipe's name,
// density and values per kilogram; cancelling makes nothing, completing the thermal values in the
// inspector and confirming makes a user material that keeps the recipe's values.
TEST_F(MainRoad, ConcreteCalculatorCreatesAMaterialThroughTheDataPage) {
  installEditorCommands();
  start({work + kHouse});
  ASSERT_NE(dm->MaterialList().materialList(), nullptr);
  TMaterialList& registry = *dm->MaterialList().materialList();
  const int before = registry.mctCount();
  QString name;
  int density = 0;
  QStringList lines;
  bool cancelled = false, created = false;
  const QString out = QDir::currentPath() + "/";
  QTimer::singleShot(0, [&] {
    auto* concrete = qobject_cast<TfmConcrete*>(QApplication::activeModalWidget());
    ASSERT_NE(concrete, nullptr);
    name = concrete->edName->text();
    ASSERT_FALSE(name.isEmpty());
    TLCAInventory inv;
    concrete->BuildConcreteInventory(inv);
    inv.Calc();
    ASSERT_TRUE(ConcreteMaterialValues(inv, CalcConcreteElimination(1), density, lines));
    // Cancelled: nothing is made.
    QTimer::singleShot(0, [&] {
      auto* search = qobject_cast<TfmMaterialSearch*>(QApplication::activeModalWidget());
      ASSERT_NE(search, nullptr);
      EXPECT_TRUE(search->isEditing());
      EXPECT_EQ(search->selectedMaterial(), nullptr);
      EXPECT_EQ(search->inspectorModel()->indexOf("_display1").data().toString(), name);
      EXPECT_EQ(double(search->editData().Density), density);
      search->bb__Cancel->click();
      cancelled = true;
    });
    concrete->btCreateMaterial->click();
    EXPECT_EQ(registry.mctCount(), before);
    // Completed and confirmed.
    QTimer::singleShot(0, [&] {
      auto* search = qobject_cast<TfmMaterialSearch*>(QApplication::activeModalWidget());
      ASSERT_NE(search, nullptr);
      search->resize(1200, 760);
      typeIntoInspector(*search,
                        {{"DescMctConductivity", "2.3"}, {"DescMctMu_Min", "80"}, {"DescMctMu_Max", "80"}});
      ASSERT_TRUE(search->bbMat__Ok->isEnabled());
      search->bbMat__Ok->click();
      EXPECT_FALSE(search->isEditing());
      search->bb__Ok->click();
      created = true;
    });
    concrete->btCreateMaterial->click();
    EXPECT_TRUE(concrete->lastMessage().endsWith(name)) << concrete->lastMessage().toStdString();
    concrete->btClose->click();
  });
  window->action("ac__ConcreteCalculator")->trigger();
  ASSERT_TRUE(cancelled && created);
  ASSERT_EQ(registry.mctCount(), before + 1);
  const TMaterial* made = nullptr;
  for (int i = 0; i < registry.mctCount(); ++i)
    if (registry.GetMct(i)->GetTranslatedName(0) == name) made = registry.GetMct(i);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(registry.FindMaterialDBOrigin(made->ParentMaterial()->id), matorgUser);
  EXPECT_EQ(double(made->Density()), density);
  EXPECT_EQ(double(made->Conductivity()), 2.3);
  // Every value per kilogram of the recipe is the material's own manufacturer value.
  TSimpleMatEditRec stored;
  registry.FillSimpleMatEditRec(stored, made, nullptr, mdbGrpOthers);
  const auto valueOf = [](const QStringList& l, const QString& key) {
    for (const QString& line : l)
      if (line.section('=', 0, 0).compare(key, Qt::CaseInsensitive) == 0)
        return line.section('=', 1).toDouble();
    return -1.0;
  };
  for (const QString& line : lines) {
    const QString key = line.section('=', 0, 0);
    EXPECT_NEAR(valueOf(stored.LCAManufData, key), line.section('=', 1).toDouble(), 1e-9)
        << key.toStdString() << " in " << stored.LCAManufData.join(' ').toStdString();
  }
  const TMaterialsDB* user = registry.GetCustMaterialsDB(false);
  ASSERT_NE(user, nullptr);
  EXPECT_FALSE(user->Modified());  // written when the search closed
}

// ---------------------------------------------------------------------------------------------------------
// Construction report in German and English (File > Print, building-physics report)

// The house's building-physics report with its dynamic values, condensation study and LCA part, printed in
// German and in English: page furniture, headings, the LCA header and the condensation table come from the
// dictionary, never the French default; the pages are saved as pictures for a look.
TEST_F(MainRoad, PrintsTheConstructionReportInGermanAndEnglish) {
  start({work + kHouse});
  ASSERT_NE(dm->project(), nullptr);
  std::vector<TPreparedReport> shown;
  SetReportPreviewHook([&](const TPreparedReport& pages, QWidget*) { shown.push_back(pages); });
  struct Language {
    const char* action;
    const char* code;
    std::vector<const char*> expected;
  };
  const Language languages[] = {
      {"meOptionsLangDe",
       "de",
       {"gedruckt am:", "Ökobilanz", "Lebensdauer:", "Untersuchung des Kondensats im Bauteil",
        "Dynamische thermische Kenngrössen", "Dez."}},
      {"meOptionsLangEn",
       "en",
       {"printed on:", "Life-cycle assessment", "Lifespan:", "Interstitial condensation study",
        "Dynamic thermal characteristics", "Dec."}}};
  const char* const french[] = {
      "imprimé le", "Ecobilan", "Durée de vie", "Etude de la condensation", "Caractéristiques thermiques",
      "Déc."};
  for (const Language& l : languages) {
    SCOPED_TRACE(l.code);
    window->action(l.action)->trigger();
    shown.clear();
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<TfmSelectReportOrma*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->findChild<QRadioButton*>("ReportTypeItem0")->click();
      for (const char* box : {"ck__JustHumid", "ck__JustUDyn", "ck__JustDeph", "ck__JustLCA"})
        form->findChild<QCheckBox*>(box)->setChecked(true);
      form->findChild<QAbstractButton*>("bb__ok")->click();
    });
    window->action("ac__FilePrint")->trigger();
    ASSERT_EQ(shown.size(), 1u);
    const TPreparedReport& pages = shown[0];
    for (int p = 0; p < pages.pageCount(); ++p)
      RenderReportPageImage(pages.pages[size_t(p)], 90)
          .save(QDir::currentPath() +
                QStringLiteral("/construction_report_%1_%2.png").arg(QLatin1String(l.code)).arg(p + 1));
    const QString pdf = work + "constructions_" + l.code + ".pdf";
    QString error;
    ASSERT_TRUE(ExportReportToPdf(pages, pdf, error)) << error.toStdString();
    const QString text = pdfPlainText(pdf);
    ASSERT_FALSE(text.isEmpty());
    for (const char* t : l.expected) EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    for (const char* t : french) EXPECT_FALSE(text.contains(QString::fromUtf8(t))) << t;
  }
  window->action("meOptionsLangFr")->trigger();
  SetReportPreviewHook({});
}

// ---------------------------------------------------------------------------------------------------------
// The technical page's rules on its grid, the building LCA page's verdicts and warnings, the tree's focus and
// renaming, the comparison of projects, the result grids

namespace {

// The cell of the systems grid for the field in the current row (invalid when the field is no column).
QModelIndex sysCell(const TtsTechnical* page, const QString& field) {
  auto* m = static_cast<TMemTableModel*>(page->systemsGrid()->model());
  const int f = m->table()->fieldIndex(field);
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->fieldOfColumn(c) == f) return m->index(m->table()->recNo(), c);
  return {};
}
bool typed(const QModelIndex& cell) {
  return cell.isValid() && (cell.flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
}
QStringList gridFields(const QTableView* grid) {
  auto* m = static_cast<TMemTableModel*>(grid->model());
  QStringList fields;
  for (int c = 0; c < m->columnCount(); ++c)
    fields << m->table()->fieldDefs()[size_t(m->fieldOfColumn(c))].name;
  return fields;
}
TOrmaItem* firstItem(const TOrmaProject& p) {
  for (int i = 0; i < p.ElementsCount(); ++i)
    if (auto* item = dynamic_cast<TOrmaItem*>(p.Element(i))) return item;
  return nullptr;
}

}  // namespace

// Texts whole and charts legible in every language

namespace {

// The faults of a window or dialog: texts that do not get their room (the project tree's names and the
// material search's values too), charts that cannot be read, shortcuts claimed twice (over every one of its
// tabs), and a window larger than a small laptop's screen.
QStringList layoutFaults(QWidget* w) {
  QStringList faults = InEveryTab(w, [](const QWidget* x) { return CutTexts(x) + IllegibleCharts(x); });
  faults << AmbiguousShortcuts(w) << OversizedWindow(w);
  return faults;
}

std::string joined(const QStringList& l) {
  return l.join('\n').toStdString();
}

}  // namespace

// A heat pump, a photovoltaic plant and a ventilation system each show the columns of their kind only; a
// field the system as set does not use is greyed or left empty, an automatic value shows its default.
TEST_F(MainRoad, TechnicalPageShowsAndEnablesTheFieldsEachSystemUses) {
  start({work + kHouse});
  window->resize(1280, 800);
  auto* tec = qobject_cast<TtsTechnical*>(window->sheet(TfmMain::TSheet::tsTec));
  auto* commands = window->findChild<TProjectTreeCommands*>();
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_TRUE(tec && commands && tree);
  TOrmaProject* p = dm->project();
  const TLCADataVersion dataVersion = dm->LCAGetDataVersion();
  ASSERT_GE(dataVersion, datKBOB2014);  // the shipped sample uses the newer data: heat pumps by mass
  const auto shown = [tec](const char* field) {
    return tec->systemsGrid()->model()->data(sysCell(tec, field), Qt::DisplayRole);
  };
  const auto showPart = [&](TOrmaTecType kind) {
    ASSERT_TRUE(commands->AddTechnical(kind));
    ASSERT_EQ(tec->part(), p->Technical(kind));
    if (p->Technical(kind)->sysCount() == 0) tec->bbSys__AddClick();
    tec->mtSys()->first();
    EXPECT_EQ(gridFields(tec->systemsGrid()), TechnicalSysColumns(kind, dataVersion));
  };

  // Heat pump (ground-coupled): by mass, no power; its probes with their default lifespan.
  showPart(itProd);
  auto* pump = static_cast<TOrmaSysProd*>(p->TecProd()->sys(0));
  ASSERT_TRUE(setCell(tec->systemsGrid(), "prodType", int(prodPAC)));
  EXPECT_EQ(pump->ProdType, prodPAC);
  EXPECT_FALSE(typed(sysCell(tec, "power")));
  EXPECT_FALSE(typed(sysCell(tec, "prodLenProbe")));
  ASSERT_TRUE(setCell(tec->systemsGrid(), "prodIsMass", true));
  EXPECT_TRUE(typed(sysCell(tec, "prodMass")));
  EXPECT_FALSE(typed(sysCell(tec, "prodNb")));
  ASSERT_TRUE(setCell(tec->systemsGrid(), "prodType", int(prodBHE)));
  EXPECT_TRUE(typed(sysCell(tec, "prodLenProbe")));
  ASSERT_TRUE(setCell(tec->systemsGrid(), "prodLifespanBHEAuto", true));
  EXPECT_EQ(shown("prodLifespanBHE").toInt(), pump->ProbeLS());
  EXPECT_FALSE(typed(sysCell(tec, "prodLifespanBHE")));
  ASSERT_TRUE(setCell(tec->systemsGrid(), "lifespanAuto", true));
  EXPECT_EQ(shown("lifespan").toInt(), pump->DefaultLS());
  EXPECT_FALSE(typed(sysCell(tec, "lifespan")));
  EXPECT_FALSE(setCell(tec->systemsGrid(), "lifespan", 7));  // the automatic lifespan is not typed
  ASSERT_TRUE(setCell(tec->systemsGrid(), "lifespanAuto", false));
  EXPECT_TRUE(setCell(tec->systemsGrid(), "lifespan", 18));
  EXPECT_EQ(pump->lifespan, 18);

  // Photovoltaics: the computed peak power and the default Wp/m² of the cells; a facade takes the market
  // average, whatever the data choice said.
  showPart(itPV);
  auto* pv = static_cast<TOrmaSysPV*>(p->Technical(itPV)->sys(0));
  ASSERT_TRUE(setCell(tec->systemsGrid(), "captorArea", 10.0));
  ASSERT_TRUE(setCell(tec->systemsGrid(), "PVPowerAuto", true));
  ASSERT_TRUE(setCell(tec->systemsGrid(), "PvWpM2Auto", true));
  EXPECT_FALSE(shown("PVPower").isValid());
  EXPECT_FALSE(typed(sysCell(tec, "PVPower")));
  const int wp = PVDefaultWpM2(pv->techno, dm->LCAGetCalcVersion());
  EXPECT_EQ(shown("PvWpM2").toInt(), wp);
  EXPECT_DOUBLE_EQ(shown("pvKwp").toDouble(), 10.0 * wp / 1000);
  ASSERT_TRUE(setCell(tec->systemsGrid(), "PVmontage", int(pvMontFacade)));
  EXPECT_FALSE(typed(sysCell(tec, "PVData")));
  EXPECT_EQ(shown("PVData").toInt(), 0);

  // Ventilation: channels and ground duct only with controlled ventilation.
  showPart(itVentil);
  ASSERT_TRUE(setCell(tec->systemsGrid(), "isVMC", false));
  EXPECT_FALSE(typed(sysCell(tec, "channels")) || typed(sysCell(tec, "canadianLength")));
  ASSERT_TRUE(setCell(tec->systemsGrid(), "isVMC", true));
  EXPECT_TRUE(typed(sysCell(tec, "canadianLength")));
  auto* ventil = static_cast<TOrmaSysVentil*>(p->Technical(itVentil)->sys(0));
  EXPECT_EQ(typed(sysCell(tec, "channels")), ventil->area(1) + ventil->area(2) > 0);

  // The page's rules follow a change the page did not make (RefreshCurrentPage after the actions' rules).
  const int systems = p->Technical(itVentil)->sysCount();
  auto* del = tec->findChild<QPushButton*>("bbSys__Delete");
  for (int i = 0; i < systems; ++i) p->Technical(itVentil)->DeleteSys(0);
  window->EnableActions();
  EXPECT_FALSE(del->isEnabled());
  p->Technical(itVentil)->AddSys(itVentil);
  window->EnableActions();
  EXPECT_TRUE(del->isEnabled());
  tree->SelectElementNode(p->Technical(itVentil));  // the page shows the part as it is now

  const QString out = QDir::currentPath() + "/";
  const struct {
    TOrmaTecType kind;
    const char* name;
  } shots[] = {{itProd, "heatpump"}, {itPV, "pv"}, {itVentil, "ventilation"}};
  for (const char* lang : {"De", "En"}) {
    window->action(QString("meOptionsLang") + lang)->trigger();
    for (const auto& s : shots) {
      tree->SelectElementNode(p->Technical(s.kind));
      ASSERT_EQ(tec->part(), p->Technical(s.kind));
      EXPECT_EQ(gridFields(tec->systemsGrid()), TechnicalSysColumns(s.kind, dataVersion));
      QApplication::processEvents();
      const QString file = out + "main_technical_" + s.name + "_" + QString(lang).toLower() + ".png";
      EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }
  }
  window->action("meOptionsLangFr")->trigger();
}

// An element whose construction cannot be found is left out of the building LCA: the page shows the totals
// without it under a warning that names it with the lines the LCA report prints on its first page; the
// verdict pictures are the calculation's statuses.
TEST_F(MainRoad, BuildingLCAPageNamesWhatTheCalculationLeftOut) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  auto* page = qobject_cast<TtsProjectLCA*>(window->sheet(TfmMain::TSheet::tsProjectLCA));
  ASSERT_NE(page, nullptr);
  window->resize(1280, 800);
  window->action("ac__OrmaProjectLCA")->trigger();
  EXPECT_TRUE(page->leftOutWarning()->isHidden());

  TOrmaItem* lost = p->AddItem(false);
  lost->SetInfos("7B1D2C3E-0000-4000-8000-00000000DEAD", false, false);
  lost->setName("Mur disparu");
  window->action("ac__OrmaProjectLCA")->trigger();
  const QStringList problems = BuildingLCAProblems(*p);
  ASSERT_FALSE(problems.isEmpty());
  EXPECT_FALSE(page->leftOutWarning()->isHidden());
  const QString warning = page->leftOutWarning()->text();
  EXPECT_TRUE(warning.contains("Mur disparu")) << warning.toStdString();
  for (const QString& line : problems) EXPECT_TRUE(warning.contains(line)) << line.toStdString();
  // The report prints without the element and names the same lines on its first page.
  std::unique_ptr<QObject> module = CreateProgramReportModule();
  const TReportOpts opts = udmTharmel::GetReportOpts();
  const TLCAReportArgs args = LCAReportArgsOf(opts, false, p->LCACalcNorm(), p->LCACalcOpts());
  TPreparedReport pages;
  QString xml, error;
  ASSERT_TRUE(PrepareBuildingLCAReport(*dmReportLCA(), *p, args, 0, pages, xml, error))
      << error.toStdString();
  ASSERT_FALSE(pages.isEmpty());
  const std::vector<const TReportItem*> leftOut = pages.pages.front().itemsNamed("meLeftOut");
  ASSERT_EQ(leftOut.size(), 1U);
  EXPECT_EQ(pages.pages.front().itemsNamed("Me__LeftOutWarning").size(), 1U);
  for (const QString& line : problems) EXPECT_TRUE(leftOut[0]->text.contains(line)) << line.toStdString();
  EXPECT_FALSE(xml.contains("name=\"Mur disparu\"")) << "no row of the element";
  // The totals are the building's without the element.
  const TLCAOutput& out = p->LCABuilding().output;
  EXPECT_EQ(page->grid()->item(ProjectLCAGridRows - 1, 1)->text(),
            FormatImpactValue(1, false, out.impTotal[1]));
  // The verdicts are the calculation's statuses.
  TIndPos nre = 0;
  if (dmLCA()->GetPosOfInd("NRE", nre) && TargetSheetOf(p->LCACalcNorm()) == TLCATargetSheet::meco &&
      p->LCACalcOpts().threshold != limSNBS) {
    auto* thumbs = page->findChild<QLabel*>("imThumbsNRE");
    ASSERT_NE(thumbs, nullptr);
    EXPECT_EQ(thumbs->property("verdict").toInt(), int(VerdictOfStatus(out.status[nre].mat)));
  }
  const QString folder = QDir::currentPath() + "/";
  for (const char* lang : {"De", "En"}) {
    window->action(QString("meOptionsLang") + lang)->trigger();
    EXPECT_FALSE(page->leftOutWarning()->text().startsWith("Les totaux"));  // in the language chosen
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + "main_projectlca_leftout_" + QString(lang).toLower() + ".png"));
  }
  window->action("meOptionsLangFr")->trigger();
  ASSERT_TRUE(p->DeleteItem(lost, false));
  window->action("ac__OrmaProjectLCA")->trigger();
  EXPECT_TRUE(page->leftOutWarning()->isHidden());
}

// Reading another project for the comparison leaves the open project's tree, focus and page as they were
// (under SIA 2040 its energy node stays).
TEST_F(MainRoad, ComparisonOfProjectsLeavesTheOpenProjectsTreeAlone) {
  start({work + kHouse});
  TOrmaProject* house = dm->project();
  ASSERT_NE(house, nullptr);
  house->setLCACalcNorm(cn2000W);
  dm->ConnectLCALibrary();
  window->updateInspector();
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(tree->FindTreeNode(house->energy(), pnkElement).isValid());
  tree->SelectElementNode(house->energy());
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsEnergy);
  const int roots = tree->model()->rootCount();
  const bool modified = house->Modified();

  TfmBuildingsCompare compare(house, dm->LCAprefs(), window.get());
  compare.addFiles({work + kApartments});
  ASSERT_EQ(compare.buildings().recordCount(), 2);
  EXPECT_TRUE(tree->FindTreeNode(house->energy(), pnkElement).isValid());
  EXPECT_EQ(tree->model()->rootCount(), roots);
  EXPECT_EQ(tree->focusedNode().Element, house->energy());
  EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsEnergy);
  EXPECT_EQ(house->Modified(), modified);
  EXPECT_TRUE(dm->IsLCAEnergy());
}

// A file whose stored calculation version its norm does not allow: opened, the home page takes the version
// the norm gives; read for the comparison, never shown, it computes with that version too, so that both give
// the same figures (SIA 390/1 computes with 2023 only, the file stores 2020).
TEST_F(MainRoad, AComparedFileComputesWithTheCalculationVersionItsNormGives) {
  start({work + kHouse});
  const QString refused = work + "house under SIA 390-1 stored with 2020.orma";
  {
    TOrmaProject p;
    p.LoadProject(work + kHouse);
    p.setLCACalcNorm(cn3901);
    p.LCACalcOpts().threshold = limSIA3901;
    p.LCACalcOpts().calcVersion = verMECO2020;
    p.SaveProject(refused);
  }
  window->doFileOpen(refused);
  TOrmaProject* opened = dm->project();
  ASSERT_NE(opened, nullptr);
  ASSERT_EQ(opened->LCACalcNorm(), cn3901);
  EXPECT_EQ(opened->LCACalcOpts().calcVersion, verMECO2023);
  opened->CalcLCA(-1);
  const TLCAImpacts totals = opened->LCABuilding().output.impTotal;

  TfmBuildingsCompare compare(opened, dm->LCAprefs(), window.get());
  compare.addFiles({refused});
  TMemTable& rows = compare.buildings();
  ASSERT_EQ(rows.recordCount(), 2);
  EXPECT_TRUE(compare.messages().isEmpty()) << compare.messages().join('\n').toStdString();
  for (int k = 1; k <= LCAIndCount; ++k)
    EXPECT_DOUBLE_EQ(rows.valueAt(1, rows.fieldIndex(QString("imp%1").arg(k))).toDouble(), totals[k]) << k;
  EXPECT_EQ(rows.valueAt(1, rows.fieldIndex("sre")).toDouble(),
            rows.valueAt(0, rows.fieldIndex("sre")).toDouble());
}

// "Ecobilan du bâtiment" and the options leave no node focused: a click on the node focused before shows its
// page again, and never opens the rename editor that would take the next keys.
TEST_F(MainRoad, TreeLeadsBackToTheSameNodeAfterTheBuildingLCAAndTheOptions) {
  start({work + kHouse});
  window->resize(1280, 800);
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_TRUE(p && tree);
  TOrmaItem* wall = firstItem(*p);
  ASSERT_NE(wall, nullptr);
  const QString name = wall->caption();
  QTreeView* view = tree->view();
  for (const char* action : {"ac__OrmaProjectLCA", "ac__OrmaOptionsLCA", "ac__OrmaOptionsPHB"}) {
    SCOPED_TRACE(action);
    tree->SelectElementNode(wall);
    ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsItem);
    QAction* a = window->action(action);
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
    EXPECT_NE(window->currentSheet(), TfmMain::TSheet::tsItem);
    EXPECT_FALSE(view->currentIndex().isValid());
    EXPECT_TRUE(view->selectionModel()->selectedIndexes().isEmpty());
    const QModelIndex node = tree->FindTreeNode(wall, pnkElement);
    view->scrollTo(node);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(node).center());
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsItem);
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);  // no rename editor
    QTest::keyClicks(view, "251");
    EXPECT_EQ(wall->caption(), name);
  }
}

// A name typed in the tree is the element's and its page's; leaving the page's name field keeps it.
TEST_F(MainRoad, RenamingInTheTreeReachesTheElementsPage) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_TRUE(p && tree && page);
  TOrmaItem* wall = firstItem(*p);
  ASSERT_NE(wall, nullptr);
  tree->SelectElementNode(wall);
  ASSERT_EQ(page->item(), wall);
  auto* nameEdit = page->findChild<QLineEdit*>("edItemName");
  ASSERT_NE(nameEdit, nullptr);
  // What the tree's editor gives its model when the name is typed and confirmed.
  ASSERT_TRUE(tree->model()->setData(tree->FindTreeNode(wall, pnkElement), "Mur renommé", Qt::EditRole));
  EXPECT_EQ(wall->caption(), "Mur renommé");
  EXPECT_EQ(nameEdit->text(), "Mur renommé");
  EXPECT_TRUE(p->Modified());
  emit nameEdit->editingFinished();  // leaving the page's field keeps the new name
  EXPECT_EQ(wall->caption(), "Mur renommé");
  // Typed in the page, the tree shows it.
  nameEdit->setText("Mur du jardin");
  emit nameEdit->textEdited(nameEdit->text());
  EXPECT_EQ(tree->model()->data(tree->FindTreeNode(wall, pnkElement), Qt::DisplayRole).toString(),
            "Mur du jardin");
}

// The dictionary editor of developer mode, the glazings and the library export keep their places (the export:
// its size) with the window's settings: closed at one place, each opens there again, and the settings file
// carries it to the next run.
TEST_F(MainRoad, DialogsKeepTheirPlacesWithTheWindowSettings) {
  start({});
  TMemTable table;
  table.addFieldDef("ident", TFieldType::String, 255);
  table.addFieldDef("maj", TFieldType::DateTime);
  table.addFieldDef("CreateInfo", TFieldType::String, 255);
  for (int i = 0; i < 4; ++i) table.addFieldDef(QStringLiteral("txt%1").arg(i), TFieldType::Memo);
  table.open();
  TTranslater translater(&table, 0);
  translater.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
  const QRect placed(60, 70, 820, 560);
  {
    TfmTranslate editor(translater, table);
    editor.setGeometry(placed);
  }
  {
    TfmTranslate again(translater, table);
    EXPECT_EQ(again.geometry(), placed);
  }
  ASSERT_TRUE(window->SaveSettings());
  TAutoOptStore stored;
  ASSERT_TRUE(stored.load(udmTharmel::GetAppStorageUserFilename()));
  EXPECT_EQ(
      QRect(stored.readInt("forms\\TJvFormStorage\\Left", 0), stored.readInt("forms\\TJvFormStorage\\Top", 0),
            stored.readInt("forms\\TJvFormStorage\\Width", 0),
            stored.readInt("forms\\TJvFormStorage\\Height", 0)),
      placed);

  const QRect glazingsPlace(80, 90, 940, 660), exportPlace(100, 110, 870, 540);
  {
    TfmGlazings glazings(window.get());
    glazings.setGeometry(glazingsPlace);
    TfmMatDBExport libraryExport(window.get());
    libraryExport.setGeometry(exportPlace);
  }
  {
    TfmGlazings glazings(window.get());
    EXPECT_EQ(glazings.geometry(), glazingsPlace);
    TfmMatDBExport libraryExport(window.get());
    EXPECT_EQ(libraryExport.size(), exportPlace.size());
  }
  ASSERT_TRUE(window->SaveSettings());
  ASSERT_TRUE(stored.load(udmTharmel::GetAppStorageUserFilename()));
  EXPECT_EQ(stored.readInt("forms\\TfmGlazings\\Left", 0), glazingsPlace.left());
  EXPECT_EQ(stored.readInt("forms\\TfmGlazings\\Height", 0), glazingsPlace.height());
  EXPECT_EQ(stored.readInt("forms\\TfmMatDBExport\\Width", 0), exportPlace.width());
}

// The tree pane's stored width is the one the user dragged it to: the room a project's names take (the pane
// widened to hold them) is no choice of the user's and is not stored.
TEST_F(MainRoad, TheTreePaneStoresTheWidthTheUserDraggedItTo) {
  start({work + kHouse});
  QApplication::processEvents();  // the start's layout
  auto* splitter = window->findChild<QSplitter*>("spMain");
  auto* pane = window->findChild<QWidget*>("paLeft");
  ASSERT_TRUE(splitter && pane);
  const auto storedWidth = [&] {
    TAutoOptStore stored;
    EXPECT_TRUE(window->SaveSettings());
    EXPECT_TRUE(stored.load(udmTharmel::GetAppStorageUserFilename()));
    return stored.readInt("forms\\TfmMain\\paLeft.Width", 0);
  };
  const int untouched = storedWidth();
  EXPECT_GT(pane->width(), untouched) << "the house's names widen the pane";
  QSplitterHandle* handle = splitter->handle(1);
  const QPoint from = handle->rect().center(), to = from + QPoint(80, 0);
  const int before = pane->width();
  QTest::mousePress(handle, Qt::LeftButton, {}, from);
  QTest::mouseMove(handle, to);
  QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
  EXPECT_GT(pane->width(), before) << "dragged wider";
  EXPECT_EQ(storedWidth(), pane->width());
}

// The author's address block: stored as the default, emptied, taken back, through the buttons of the address
// page (the window's actions).
TEST_F(MainRoad, DefaultAuthorAddressIsStoredClearedAndTakenBack) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  auto* pages = window->findChild<TMainTree*>()->projectPages();
  ASSERT_TRUE(p && pages);
  p->AuthorAddr.company = "Bureau Soleil";
  const auto button = [pages](const char* name) {
    auto* b = pages->findChild<QToolButton*>(name);
    EXPECT_NE(b, nullptr) << name;
    return b;
  };
  auto* company = pages->findChild<QLineEdit*>("edName_Bureau");
  ASSERT_NE(company, nullptr);
  button("bbDefaultAddrSave")->click();
  button("bbDefaultAddrClear")->click();
  EXPECT_TRUE(p->AuthorAddr.company.isEmpty());
  EXPECT_TRUE(company->text().isEmpty());
  EXPECT_TRUE(p->Modified());
  button("bbDefaultAddrLoad")->click();
  EXPECT_EQ(p->AuthorAddr.company, "Bureau Soleil");
  EXPECT_EQ(company->text(), "Bureau Soleil");
  EXPECT_EQ(button("bbDefaultAddrLoad")->defaultAction(), window->action("ac__DefaultAddrLoad"));
}

// The first comment of the report: stored as the default, emptied, taken back, through the buttons of the
// comments page; the project takes the texts as they show.
TEST_F(MainRoad, DefaultCommentIsStoredClearedAndTakenBack) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  auto* pages = window->findChild<TMainTree*>()->projectPages();
  ASSERT_TRUE(p && pages);
  window->action("ac__OrmaOptionsLCA")->trigger();
  pages->showTab(TtsProject::tabComments);
  auto* title = pages->findChild<QLineEdit*>("edCommentTitle0");
  auto* text = pages->findChild<QPlainTextEdit*>("meCommentContain0");
  ASSERT_TRUE(title && text);
  const auto click = [pages](const char* name) {
    auto* b = pages->findChild<QToolButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_TRUE(b->isVisible() && b->isEnabled()) << name;
    b->click();
  };
  title->setText("Remarques");
  text->setPlainText("Valeurs selon relevé\nsur place");
  EXPECT_EQ(p->CommentTitle0, "Remarques");
  click("bb__saveComm");
  p->ResetModified(false);
  click("bb__clearComm");
  EXPECT_TRUE(p->CommentTitle0.isEmpty());
  EXPECT_TRUE(p->CommentContain0.isEmpty());
  EXPECT_TRUE(p->Modified());
  click("bb__loadComm");
  EXPECT_EQ(p->CommentTitle0, "Remarques");
  EXPECT_EQ(p->CommentContain0, "Valeurs selon relevé\nsur place");
  EXPECT_EQ(title->text(), "Remarques");
  // The second comment has no stored default: the buttons leave it alone.
  EXPECT_EQ(p->CommentTitle1, pages->findChild<QLineEdit*>("edCommentTitle1")->text());
}

// A double click on the options summary of the building-physics page puts the project's options summary
// on the clipboard.
TEST_F(MainRoad, OptionsSummaryDoubleClickedGoesToTheClipboard) {
  start({work + kHouse});
  auto* pages = window->findChild<TMainTree*>()->projectPages();
  ASSERT_NE(pages, nullptr);
  window->action("ac__OrmaOptionsPHB")->trigger();
  auto* summary = pages->findChild<QTextBrowser*>("htmlGroup");
  ASSERT_TRUE(summary && summary->isVisible());
  QApplication::clipboard()->clear();
  QTest::mouseDClick(summary->viewport(), Qt::LeftButton);
  const QString text = QApplication::clipboard()->text();
  EXPECT_FALSE(text.isEmpty());
  EXPECT_EQ(text, pages->GetCalcOptionsSummary());
}

// The project node's pop-up offers its building-physics options, its LCA options and its building LCA (the
// last two in an LCA project); each leads to its page.
TEST_F(MainRoad, ProjectNodePopupLeadsToOptionsAndBuildingLCA) {
  using S = TfmMain::TSheet;
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  auto* mainTree = window->findChild<TMainTree*>();
  ASSERT_TRUE(p && tree && mainTree);
  ASSERT_TRUE(dm->IsLCA());
  const struct {
    const char* entry;
    S sheet;
  } cases[] = {{"meOrmaOptionsPHB", S::tsProject},
               {"meOrmaOptionsLCA", S::tsProject},
               {"meOrmaProjectLCA", S::tsProjectLCA}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    tree->SelectElementNode(p);
    ASSERT_EQ(window->currentSheet(), S::tsHome);
    std::unique_ptr<QMenu> menu(mainTree->commands()->buildMenu(window.get()));
    ASSERT_NE(menu, nullptr);
    auto* a = menu->findChild<QAction*>(c.entry);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->text().isEmpty());
    a->trigger();
    EXPECT_EQ(window->currentSheet(), c.sheet);
  }
  // Building physics only: the LCA entries go.
  tree->SelectElementNode(p);
  p->setMode(modPHB);
  std::unique_ptr<QMenu> menu(mainTree->commands()->buildMenu(window.get()));
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu->findChild<QAction*>("meOrmaOptionsPHB"), nullptr);
  EXPECT_EQ(menu->findChild<QAction*>("meOrmaOptionsLCA"), nullptr);
  EXPECT_EQ(menu->findChild<QAction*>("meOrmaProjectLCA"), nullptr);
}

// The comparison grids: a title click sorts by value, the names are not edited, a ticked row shows its
// colour, a double click leads to the element; the element's materials order by the chosen indicator.
TEST_F(MainRoad, ResultGridsSortByValueAndLeadToTheirElements) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  auto* folder = qobject_cast<TtsElemsFolder*>(window->sheet(TfmMain::TSheet::tsElemsFolder));
  ASSERT_TRUE(p && tree && folder);
  tree->SelectElementsFolder();
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsElemsFolder);
  TLCAComparisonPanel* elems = folder->elementsPanel();
  TMemTable& t = folder->elements();
  ASSERT_GT(t.recordCount(), 2);
  const int num = t.fieldIndex("num_imp1");
  const auto values = [&] {
    std::vector<double> v;
    for (int r = 0; r < t.recordCount(); ++r) v.push_back(t.valueAt(r, num).toDouble());
    return v;
  };
  QTableView* numbers = elems->numberGrid();
  const int impColumn = int(gridFields(numbers).indexOf("imp1"));
  ASSERT_GE(impColumn, 0);
  for (int click = 0; click < 2; ++click) {
    numbers->horizontalHeader()->sectionClicked(impColumn);
    const std::vector<double> v = values();
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()) || std::is_sorted(v.rbegin(), v.rend())) << click;
    EXPECT_NE(v.front(), v.back());
  }
  // The building-physics table sorts as well, a formatted value by the number it shows; the charts stay.
  auto* phb = folder->findChild<QTableView*>("dgElementsFolderPHB");
  ASSERT_NE(phb, nullptr);
  const struct {
    const char* column;
    const char* sortedBy;
  } physics[] = {
      {"factor", "factor"}, {"valU", "valU"}, {"udyn_str", "udyn"}, {"capatherm_str", "capatherm"}};
  for (const auto& c : physics) {
    const int column = int(gridFields(phb).indexOf(c.column));
    const int field = t.fieldIndex(c.sortedBy);
    ASSERT_TRUE(column >= 0 && field >= 0) << c.column;
    std::vector<std::vector<double>> orders;
    for (int click = 0; click < 2; ++click) {
      phb->horizontalHeader()->sectionClicked(column);
      std::vector<double> v;
      for (int r = 0; r < t.recordCount(); ++r) v.push_back(t.valueAt(r, field).toDouble());
      EXPECT_TRUE(std::is_sorted(v.begin(), v.end()) || std::is_sorted(v.rbegin(), v.rend())) << c.column;
      orders.push_back(v);
    }
    // The second click turned the order round.
    EXPECT_EQ(orders[1], std::vector<double>(orders[0].rbegin(), orders[0].rend())) << c.column;
    EXPECT_NE(orders[0].front(), orders[0].back()) << c.column;
  }
  QTableView* select = elems->selectionGrid();
  QAbstractItemModel* sm = select->model();
  const int nameColumn = int(gridFields(select).indexOf("name"));
  ASSERT_GE(nameColumn, 0);
  EXPECT_FALSE(sm->flags(sm->index(0, nameColumn)) & Qt::ItemIsEditable);
  EXPECT_TRUE(sm->flags(sm->index(0, 0)) & Qt::ItemIsUserCheckable);
  const QVariant swatch = sm->data(sm->index(0, nameColumn), Qt::DecorationRole);
  ASSERT_EQ(swatch.typeId(), QMetaType::QColor);
  EXPECT_EQ(swatch.value<QColor>(), LCAColorToQColor(t.valueAt(0, t.fieldIndex("color")).toInt()));
  // A double click on a row of the numbers focuses its element in the tree.
  const QString id = t.valueAt(0, t.fieldIndex("orma_id")).toString();
  TOrmaElem* element = p->GetElementById(id);
  ASSERT_NE(element, nullptr);
  emit numbers->doubleClicked(numbers->model()->index(0, 0));
  EXPECT_EQ(tree->focusedNode().Element, element);

  // The element's materials ordered by the indicator chosen.
  TOrmaItem* wall = firstItem(*p);
  tree->SelectElementNode(wall);
  auto* itemView = qobject_cast<TtsItemLCA*>(window->sheet(TfmMain::TSheet::tsItemLCA));
  ASSERT_NE(itemView, nullptr);
  ASSERT_EQ(itemView->indicatorChoice()->count(), LCAIndCount);
  itemView->indicatorChoice()->setCurrentIndex(1);
  TMemTable& mats = itemView->materials();
  ASSERT_GT(mats.recordCount(), 1);
  auto* order = itemView->findChild<QPushButton*>("bbOrderItemMaterials");
  ASSERT_NE(order, nullptr);
  order->click();
  std::vector<double> v;
  for (int r = 0; r < mats.recordCount(); ++r)
    v.push_back(mats.valueAt(r, mats.fieldIndex("num_imp2")).toDouble());
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()) || std::is_sorted(v.rbegin(), v.rend()));
  const int matName = int(gridFields(itemView->materialsGrid()).indexOf("matname"));
  EXPECT_FALSE(
      itemView->materialsGrid()->model()->flags(itemView->materialsGrid()->model()->index(0, matName)) &
      Qt::ItemIsEditable);
}

class MainRoadLayout : public MainRoad {
 protected:
  // The pages of the main window on the house, each shown through the tree or its command.
  void checkEveryPage(const char* lang) {
    TOrmaProject* p = dm->project();
    auto* tree = window->findChild<TProjectTree*>();
    ASSERT_TRUE(p && tree && p->ItemsCount() > 0 && p->WindowsCount() > 0 && p->TecProd());
    struct Page {
      const char* name;
      std::function<void()> show;
    };
    const Page pages[] = {
        {"home", [&] { tree->SelectElementNode(p); }},
        {"project", [&] { window->action("ac__OrmaOptionsLCA")->trigger(); }},
        {"building LCA", [&] { window->action("ac__OrmaProjectLCA")->trigger(); }},
        {"element", [&] { tree->SelectElementNode(p->Items(0)); }},
        {"window", [&] { tree->SelectElementNode(p->Windows(0)); }},
        {"technical part", [&] { tree->SelectElementNode(p->TecProd()); }},
        {"energy", [&] { tree->SelectEnergyNode(); }},
        {"elements folder", [&] { tree->SelectElementsFolder(); }},
    };
    for (const Page& page : pages) {
      SCOPED_TRACE(std::string(page.name) + " in " + lang);
      page.show();
      QApplication::processEvents();
      QWidget* shown = window->pcInfo()->currentWidget();
      ASSERT_NE(shown, nullptr);
      const QStringList faults = layoutFaults(window.get());
      EXPECT_TRUE(faults.isEmpty()) << joined(faults);
    }
    // The dialogs of the menus and pages that show tables and charts.
    const auto modal = [&](const char* what, const std::function<void()>& open) {
      SCOPED_TRACE(std::string(what) + " in " + lang);
      bool seen = false;
      QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d) return;
        seen = true;
        QApplication::processEvents();
        const QStringList faults = layoutFaults(d);
        EXPECT_TRUE(faults.isEmpty()) << joined(faults);
        // Units of the column titles whole ("Deckung [%]", once shown "Deckung []").
        for (const QTableView* t : d->findChildren<QTableView*>())
          for (int c = 0; t->model() && c < t->model()->columnCount(); ++c)
            EXPECT_FALSE(t->model()->headerData(c, Qt::Horizontal).toString().contains("[]")) << c;
        EXPECT_TRUE(d->grab().save(QDir::currentPath() + "/dialog_" + d->objectName() + "_" +
                                   QString(lang).toLower() + ".png"));
        qobject_cast<QDialog*>(d)->reject();
      });
      open();
      EXPECT_TRUE(seen) << "no dialog";
    };
    modal("station list", [&] { window->action("ac__ShowMeteos")->trigger(); });
    modal("comparison of projects", [&] { window->action("ac__BuildingsCompare")->trigger(); });
    tree->SelectEnergyNode();
    QApplication::processEvents();
    modal("energy vectors", [&] {
      qobject_cast<TtsEnergy*>(window->sheet(TfmMain::TSheet::tsEnergy))->vectorButton(0)->click();
    });
  }
};

// Switched at run time, every page and dialog shows its texts whole and its charts legible in each language
// (tabs included, which kept the width of the former language's texts).
TEST_F(MainRoadLayout, EveryPageAndDialogWholeAfterALanguageSwitch) {
  start({work + kHouse});
  window->resize(1280, 900);
  // Every page shown first in French, then again after each switch: a text sized for the French at the
  // first showing must follow the longer German one.
  for (const char* lang : {"Fr", "De", "En", "It", "Fr"}) {
    window->action(QString("meOptionsLang") + lang)->trigger();
    QApplication::processEvents();
    checkEveryPage(lang);
  }
}

// The same at a fresh start in each language (the language chosen when the program last ran).
class MainRoadFreshStart : public MainRoadLayout, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    udmTharmel::SetProgramFolder(programDir());
    udmTharmel::WriteOptionString(TOptLocation::optLocation_user, "info", "lang", GetParam());
    MainRoad::SetUp();
  }
};

TEST_P(MainRoadFreshStart, EveryPageAndDialogWhole) {
  start({work + kHouse});
  window->resize(1280, 900);
  QApplication::processEvents();
  ASSERT_EQ(dm->dico()->GetLangName(dm->dico()->ActiveLang()), GetParam());
  checkEveryPage(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Languages, MainRoadFreshStart, ::testing::Values("de", "en", "it", "fr"));

// Ctrl+P on the element page, whether the focus is in the tree or in the embedded report preview, is the
// window's print command (the preview used to claim the same key, so that neither ran).
TEST_F(MainRoad, CtrlPPrintsFromTheElementPage) {
  start({work + kHouse});
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_TRUE(tree && dm->project() && dm->project()->ItemsCount() > 0);
  tree->SelectElementNode(dm->project()->Items(0));
  QApplication::processEvents();
  EXPECT_TRUE(AmbiguousShortcuts(window.get()).isEmpty()) << joined(AmbiguousShortcuts(window.get()));
  // The embedded preview of the element's report, its tab in front.
  const QList<TfmReportPreview*> previews =
      window->pcInfo()->currentWidget()->findChildren<TfmReportPreview*>();
  ASSERT_FALSE(previews.isEmpty());
  QWidget* preview = previews.first();
  for (QWidget* w = preview; w && w->parentWidget(); w = w->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
      if (tabs->indexOf(w) >= 0) tabs->setCurrentWidget(w);
  QApplication::processEvents();
  ASSERT_TRUE(preview->isVisible());
  window->activateWindow();
  for (QWidget* focus : {static_cast<QWidget*>(tree->view()), preview}) {
    SCOPED_TRACE(focus->objectName().toStdString());
    // The window is active again after the dialog of the former turn.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    focus->setFocus();
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<TfmSelectReportOrma*>(QApplication::activeModalWidget());
      if (!form) return;
      dialogSeen = true;
      form->reject();
    });
    QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(dialogSeen);
  }
}

// Every window and dialog in the four languages

namespace {

// What the dictionary says of a text: the identifiers it knows and the texts of each language.
class TDictionaryIndex {
 public:
  explicit TDictionaryIndex(TMemTable& d) {
    const int id = d.fieldIndex("ident");
    int txt[4];
    for (int lang = 0; lang < 4; ++lang) txt[lang] = d.fieldIndex(QString("txt%1").arg(lang));
    for (int r = 0; r < d.totalRecordCount(); ++r) {
      const QString ident = d.rawValue(r, id).toString();
      FIdents.insert(ident);
      if (ident.startsWith("manual_")) FIdents.insert(ident.mid(7));
      if (ident.startsWith("RPT_")) FIdents.insert(ident.mid(4));
      for (int lang = 0; lang < 4; ++lang)
        if (const QString t = plain(d.rawValue(r, txt[lang]).toString()); !t.isEmpty()) {
          FTexts[lang].insert(t);
          if (const QString head = t.left(t.indexOf('[')).trimmed();
              t.contains('[') && head.size() >= kHeadMinLength)
            FHeads[lang].insert(head);
        }
    }
  }

  // Without accelerator marks and the blanks and colon round it.
  static QString plain(QString t) {
    t.remove('&');
    t = t.trimmed();
    if (t.endsWith(':')) t.chop(1);
    return t.trimmed();
  }

  bool isIdent(const QString& t) const { return FIdents.contains(t); }
  // The French words before the values of a text that a report fills in ("imprimé le:" of "imprimé le: [DATE]
  // [TIME]") when they start t and are no such words of the language; empty otherwise.
  QString frenchHead(const QString& t, int lang) const {
    for (const QString& head : FHeads[0])
      if (t.startsWith(head) && (t.size() == head.size() || !t.at(head.size()).isLetter()) &&
          !FHeads[lang].contains(head) && !FTexts[lang].contains(head))
        return head;
    return {};
  }
  // A French text of the dictionary that is no text of the language.
  bool isFrenchOnly(const QString& t, int lang) const {
    return FTexts[0].contains(plain(t)) && !FTexts[lang].contains(plain(t));
  }

 private:
  // The words before the values are long enough to tell one language from another.
  static constexpr int kHeadMinLength = 6;
  QSet<QString> FIdents;
  QSet<QString> FTexts[4];  // the texts of each language
  QSet<QString> FHeads[4];  // the words before the first value of the texts with values, of each language
};

// Texts that may stay in French in every language, with the reason: data of the reference databases and of
// the shipped projects, which carry one name.
struct TAllowedFrench {
  const char* where;  // a regular expression on "window/place"
  const char* reason;
};
const TAllowedFrench kAllowedFrench[] = {
    {"^Vitrel$", "the program's name"},
    {"/meAppName$",
     "the program's name and version (the caption's text without a project), one text in every "
     "language"},
    {"^fmReportPreview/page\\d+/meTecName$",
     "the building LCA report's names of the equipment entries of the LCA reference data, which give a "
     "French "
     "name where they have none in the language"},
};

// A text a program shows for an identifier it did not translate: letters and digits with an underscore or a
// capital inside a word (SelectNone, fmAbout_caption, manual_Up).
bool looksLikeIdent(const QString& t) {
  static const QRegularExpression shape(
      "^[A-Za-z][A-Za-z0-9]*(_[A-Za-z0-9]+)+$|^[a-z]+[A-Z][A-Za-z0-9]*$|"
      "^[A-Z][a-z]+[A-Z][a-z][A-Za-z0-9]*$");
  return shape.match(t).hasMatch();
}

// The identifier a component's name gives ("rb__SelectNone" gives "SelectNone").
QString identOfName(const QString& name) {
  const int at = name.indexOf("__");
  if (at < 0) return {};
  QString rest = name.mid(at + 2);
  bool isNumber = false;
  rest.toInt(&isNumber);
  if (isNumber || rest.isEmpty()) return {};
  const int next = rest.indexOf("__");
  return next < 0 ? rest : rest.left(next);
}

// A text that is a number written with the marks of another language: "." is the decimal mark in every
// language, thousands are grouped by the apostrophe in French, German and Italian and by "," in English.
bool foreignNumberMarks(const QString& t, int lang) {
  static const QRegularExpression number("^[-−+]?\\d{1,3}([,’'.]\\d{3})*([.,]\\d+)?\\s*%?$");
  if (!number.match(t).hasMatch()) return false;
  return lang == 2 ? t.contains(u'’') || t.contains(u'\'') : t.contains(u',');
}

// A date written with the month name of another language than lang ("14 déc. 2026" in German).
bool foreignMonth(const QString& t, int lang) {
  static const QRegularExpression date("\\b\\d{1,2}\\.? ([^\\s\\d.]+)\\.? \\d{4}\\b");
  static const std::array<QSet<QString>, 4> months = [] {
    std::array<QSet<QString>, 4> names;
    for (int l = 0; l < 4; ++l)
      for (int m = 1; m <= 12; ++m)
        for (QLocale::FormatType f : {QLocale::ShortFormat, QLocale::LongFormat})
          for (QString name :
               {LanguageLocale(l).monthName(m, f), LanguageLocale(l).standaloneMonthName(m, f)})
            names[size_t(l)].insert(name.remove('.'));
    return names;
  }();
  for (auto it = date.globalMatch(t); it.hasNext();) {
    const QString month = it.next().captured(1);
    if (months[size_t(lang)].contains(month)) continue;
    for (const QSet<QString>& other : months)
      if (other.contains(month)) return true;
  }
  return false;
}

// The texts of the reports that the window's previews show (the window may be a preview itself), as laid
// out on their pages. Only a preview on screen counts: one on a tab behind gets its report when its tab comes
// to the front.
std::vector<TShownText> ReportTexts(QWidget& window) {
  QList<TfmReportPreview*> previews = window.findChildren<TfmReportPreview*>();
  if (auto* self = qobject_cast<TfmReportPreview*>(&window)) previews.prepend(self);
  std::vector<TShownText> out;
  for (TfmReportPreview* preview : previews) {
    if (!preview->isVisible()) continue;
    const TPreparedReport& report = preview->report();
    for (int page = 0; page < report.pageCount(); ++page) {
      const TReportPreparedPage& p = report.pages[size_t(page)];
      const QStringList texts = p.texts();
      int i = 0;
      for (const TReportItem& item : p.items)
        if (item.kind == TReportItemKind::Text || item.kind == TReportItemKind::RichText)
          out.push_back({PlaceOf(preview, &window, QString("page%1/%2").arg(page + 1).arg(item.objectName)),
                         texts[i++], true});
    }
  }
  return out;
}

// The faults of the texts a window shows in language lang, those of the reports it previews with them (""
// when there are none).
QStringList TextFaults(QWidget& window, int lang, const TDictionaryIndex& dico) {
  static const QRegularExpression marker("\\[(fr|de|en|it|[0-9])\\]|\"(fr|de|en|it)\"");
  QSet<QString> nameIdents;
  for (const QObject* o : window.findChildren<QObject*>())
    if (const QString i = identOfName(o->objectName()); !i.isEmpty()) nameIdents.insert(i);
  const QString windowName =
      window.objectName().isEmpty() ? window.metaObject()->className() : window.objectName();
  QStringList faults;
  std::vector<TShownText> shown = ShownTexts(window);
  for (TShownText& s : PopupMenuTexts(window)) shown.push_back(std::move(s));
  for (TShownText& s : ReportTexts(window)) shown.push_back(std::move(s));
  for (const TShownText& s : shown) {
    const QString t = s.text.trimmed();
    if (t.isEmpty()) continue;
    const QString at = windowName + "/" + s.where;
    if (marker.match(t).hasMatch()) {
      faults << QString("%1: untranslated \"%2\"").arg(at, t);
    } else if (foreignNumberMarks(t, lang)) {
      faults << QString("%1: number \"%2\" in another language's marks").arg(at, t);
    } else if (looksLikeIdent(TDictionaryIndex::plain(t)) &&
               (dico.isIdent(TDictionaryIndex::plain(t)) ||
                nameIdents.contains(TDictionaryIndex::plain(t)))) {
      faults << QString("%1: identifier \"%2\"").arg(at, t);
    } else if (foreignMonth(t, lang)) {
      faults << QString("%1: date \"%2\" in another language").arg(at, t);
    } else if (const QString head = lang != 0 ? dico.frenchHead(t, lang) : QString(); !head.isEmpty()) {
      faults << QString("%1: French \"%2\" in \"%3\"").arg(at, head, t);
    } else if (lang != 0 && dico.isFrenchOnly(t, lang)) {
      bool allowed = false;
      for (const TAllowedFrench& a : kAllowedFrench)
        allowed = allowed || QRegularExpression(a.where).match(at).hasMatch();
      if (!allowed) faults << QString("%1: French \"%2\"").arg(at, t);
    }
  }
  return faults;
}

// The report selection confirmed for a report of the given type: the type chosen where the dialog offers the
// choice, every part of the report ticked, then OK; the report preview follows.
TWalkInner ReportChoice(int type) {
  return {type == ReportTypeLCA ? "LCA report" : "building physics report",
          [type](QWidget& dialog) {
            auto* kind = dialog.findChild<QRadioButton*>(QString("ReportTypeItem%1").arg(type));
            if (kind && kind->isVisible() && kind->isEnabled()) kind->click();
            for (QCheckBox* part : dialog.findChildren<QCheckBox*>())
              if (part->isEnabled()) part->setChecked(true);
            auto* ok = dialog.findChild<QPushButton*>("bb__ok");
            if (ok && ok->isEnabled())
              ok->click();
            else
              ADD_FAILURE() << "the report selection cannot be confirmed";
          },
          {},
          true};
}

}  // namespace

void MainRoad::installWalkedCommands() {
  installEditorCommands();
  reportModule = CreateProgramReportModule();
  window->setActionHandler("ac__EditConstructions", [this] { ShowConstructions(*dm, window.get()); });
  window->setActionHandler("ac__ConstructionExportLib", [this] { MatDBExport(window.get()); });
  window->setActionHandler("ac__EditGlazings", [this] { ShowGlazings(nullptr, window.get()); });
  if (auto* pages = qobject_cast<TtsProject*>(window->sheet(TfmMain::TSheet::tsProject)))
    pages->hooks().editCalcOptionsNamed = [this](TOrmaCalcOptions& options, const QString& title,
                                                 QString& name) {
      return EditCalcOptionsNamed(options, title, name, window.get());
    };
  if (auto* windowPage = qobject_cast<TtsWin*>(window->sheet(TfmMain::TSheet::tsWin)))
    windowPage->setGlazingLibrary(
        [](TGlazing* start, QWidget* parent) { return ShowGlazings(start, parent); });
  if (auto* mainTree = window->findChild<TMainTree*>()) {
    mainTree->setConstructionEditor([this](TOrmaItem* item) {
      return EditItemConstruction(*item, window.get()) == TItemConstructionEdit::changed;
    });
    mainTree->setConstructionChooser(ConstructionSearchChooser(window.get()));
  }
}

MainRoad::TWalkPlan MainRoad::walkPlan() {
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  // Menu commands that open no window of the program: files, languages and switches, the help documents and
  // folders (opened by the desktop), the network services (their dialogs have tests of their own).
  static const QSet<QString> noWindow = {
      "ac__FileNew",       "ac__FileOpen",           "ac__FileSave",
      "ac__FileSaveAs",    "ac__FileClose",          "ac__FileQuit",
      "meOptionsLangFr",   "meOptionsLangDe",        "meOptionsLangEn",
      "meOptionsLangIt",   "ac__HelpIndex",          "acHelpFlash",
      "ac__HelpIntroORMA", "me__AppFolderProgram",   "me__AppFolderCommon",
      "me__AppFolderUser", "acHelp__OpenNewsVitrel", "ac__OptionsLangEdit"};
  TWalkPlan plan;
  std::vector<TWalkCommand>& commands = plan.commands;
  std::function<void(QMenu*)> menuCommands = [&](QMenu* menu) {
    for (QAction* a : menu->actions()) {
      if (a->menu()) {
        menuCommands(a->menu());
      } else if (!a->isSeparator() && !a->isCheckable() && !a->objectName().isEmpty() &&
                 !noWindow.contains(a->objectName())) {
        commands.push_back({a->objectName(), [a] {
                              if (a->isEnabled()) a->trigger();
                            }});
      }
    }
  };
  for (QAction* a : window->menuBar()->actions())
    if (a->menu()) menuCommands(a->menu());
  const auto click = [&](const char* name, std::function<void()> show) {
    commands.push_back({name, [this, name, show] {
                          show();
                          QApplication::processEvents();
                          // A button the sample's data do not offer opens nothing (told at the end).
                          auto* b = window->findChild<QAbstractButton*>(name);
                          if (!b) return;
                          // A button on a tab of the page: its tabs in front.
                          for (QWidget* w = b; w && w->parentWidget(); w = w->parentWidget())
                            if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
                              if (tabs->indexOf(w) >= 0) tabs->setCurrentWidget(w);
                          QApplication::processEvents();
                          if (!b->isVisible() || !b->isEnabled()) return;
                          b->click();
                        }});
  };
  const auto element = [tree, p] { tree->SelectElementNode(p->Items(0)); };
  const auto windowNode = [tree, p] { tree->SelectElementNode(p->Windows(0)); };
  const auto energy = [tree] { tree->SelectEnergyNode(); };
  const auto projectPage = [this] { window->action("ac__OrmaOptionsPHB")->trigger(); };
  // The element's commands of the tree's pop-up menu and page: choose, edit and print its construction.
  const auto elementAction = [&](const char* name) {
    commands.push_back({name, [this, name, element] {
                          element();
                          QApplication::processEvents();
                          QAction* a = window->action(name);
                          if (!a || !a->isEnabled()) {
                            ADD_FAILURE() << name << " is not there to choose";
                            return;
                          }
                          // The editor asks first whether to edit a copy of the library's construction.
                          answer = mbYes;
                          a->trigger();
                          answer = mbNo;
                        }});
  };
  elementAction("acOrma__ItemChange");
  elementAction("acOrma__ItemEdit");
  elementAction("acORMAItem__Print");
  click("bbSearchGlz", windowNode);
  click("bbShowGlazing", windowNode);
  click("bbShowframeCalculator", windowNode);
  click("cd__Predim", energy);
  click("bbSitu__Edit", projectPage);
  // The pictures of the LCA pages printed.
  const auto buildingLCA = [this] { window->action("ac__OrmaProjectLCA")->trigger(); };
  click("bbProjPhases__Print", buildingLCA);
  click("bbItemLCAPrint", element);
  click("bbItemMaterialsPrint", element);
  click("bbWinLCAPrint", windowNode);
  click("bbWinMatPrint", windowNode);
  click("bbElemsFolder__Print", [tree] { tree->SelectElementsFolder(); });
  // The print commands' reports: the building physics report of the project with all its parts and of one
  // element, the building LCA report.
  for (TWalkCommand& c : commands)
    if (c.name == "ac__FilePrint" || c.name == "acORMAItem__Print")
      c.inner.push_back(ReportChoice(ReportTypeBuildingPhysics));
  for (const TWalkCommand& c : std::vector<TWalkCommand>(commands))
    if (c.name == "ac__FilePrint")
      commands.push_back({c.name + " LCA", c.open, {ReportChoice(ReportTypeLCA)}});

  // The display options' colour boxes open Qt's colour chooser.
  for (TWalkCommand& c : commands)
    if (c.name == "me__LCADisplayOptions")
      c.inner.push_back({"colour", [](QWidget& prefs) {
                           if (auto* box = prefs.findChild<QPushButton*>("colorBoxConstruction"))
                             box->click();
                         }});
  // A tab of the element page in front, with its report preview.
  const auto elementTab = [this, element](const char* tab) {
    return [this, element, tab] {
      element();
      auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
      if (auto* w = page ? page->findChild<QWidget*>(tab) : nullptr) page->tabs()->setCurrentWidget(w);
    };
  };
  // The pages of the main window itself, each in front in turn.
  plan.pages = {{"home", [this] { window->showSheet(TfmMain::TSheet::tsHome); }},
                {"project pages", projectPage},
                {"building LCA", [this] { window->action("ac__OrmaProjectLCA")->trigger(); }},
                {"element", element},
                {"element's summary", elementTab("tsItem__Summary")},
                {"element's building physics", elementTab("tsItem__PHB")},
                {"window", windowNode},
                {"technical part", [tree, p] { tree->SelectElementNode(p->TecProd()); }},
                {"energy", energy},
                {"elements folder", [tree] { tree->SelectElementsFolder(); }},
                {"technical folder", [tree] {
                   tree->view()->setCurrentIndex(tree->model()->FindTreeNode(nullptr, pnkTechnicalFolder));
                 }}};
  return plan;
}

// Every window and dialog that a menu command, a page button or a pop-up entry opens, in French, German,
// English and Italian: no text shows a dictionary identifier or an untranslated marker, none stays in French
// in another language; every text is whole and every chart legible after the switch to the language. The
// dialogs are photographed in German and English.
TEST_F(MainRoad, EveryWindowAndDialogShowsItsTextsInTheChosenLanguage) {
  installWalkedCommands();
  start({work + kHouse});
  ASSERT_NE(dm->project(), nullptr);
  window->resize(1280, 860);
  TDictionaryIndex dico(*dm->taDico());
  ASSERT_NE(window->findChild<TProjectTree*>(), nullptr);
  auto [pages, commands] = walkPlan();
  // The dialogs opened from inside others: the material library's LCA codes, the construction editor's
  // options, print previews and layer dialogs, the update wizards' proxy settings.
  const auto button = [](const char* name) {
    return [name](QWidget& w) {
      auto* b = w.findChild<QAbstractButton*>(name);
      if (b && b->isVisible() && b->isEnabled())
        b->click();
      else
        ADD_FAILURE() << name << " is not there to click in " << w.objectName().toStdString();
    };
  };
  // A button on a tab of the window, its tabs brought to the front first.
  const auto tabButton = [](const char* name) {
    return [name](QWidget& w) {
      auto* b = w.findChild<QAbstractButton*>(name);
      ASSERT_NE(b, nullptr) << name;
      for (QWidget* x = b; x && x->parentWidget(); x = x->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(x->parentWidget()->parentWidget()))
          if (tabs->indexOf(x) >= 0) tabs->setCurrentWidget(x);
      QApplication::processEvents();
      if (b->isVisible() && b->isEnabled())
        b->click();
      else
        ADD_FAILURE() << name << " is not there to click in " << w.objectName().toStdString();
    };
  };
  // The construction library's first entry that prints, printed; its report follows the report selection.
  const auto printLibraryEntry = [](QWidget& library) {
    auto* list = library.findChild<QTreeWidget*>("vtMaterials");
    auto* print = library.findChild<QAbstractButton*>("bb__Print");
    ASSERT_TRUE(list && print);
    for (QTreeWidgetItemIterator it(list); *it && !print->isEnabled(); ++it) {
      list->setCurrentItem(*it);
      QApplication::processEvents();
    }
    if (print->isVisible() && print->isEnabled())
      print->click();
    else
      ADD_FAILURE() << "no entry of the construction library prints";
  };
  const TWalkInner reportOfEntry = ReportChoice(ReportTypeBuildingPhysics);
  // A layer of the construction chosen, then one of its commands.
  const auto layerAction = [](const char* name) {
    return [name](QWidget& w) {
      auto* editor = qobject_cast<TfmEditMaterials*>(&w);
      ASSERT_NE(editor, nullptr) << name;
      editor->tsConstructionGraph->SelectLayerNode(0, 0);
      emit editor->tsConstructionGraph->pmMaterials->aboutToShow();
      QApplication::processEvents();
      auto* a = w.findChild<QAction*>(name);
      if (a && a->isEnabled())
        a->trigger();
      else
        ADD_FAILURE() << name << " is not there to choose";
    };
  };
  // A new material of the library gets its LCA codes.
  const TWalkInner lcaCodes = {"LCA codes", [button](QWidget& search) {
                                 button("bbMat__Add")(search);
                                 QApplication::processEvents();
                                 button("bbMat__EditCodeLCA")(search);
                               }};
  for (TWalkCommand& c : commands) {
    if (c.name == "ac__EditMaterials") c.inner.push_back(lcaCodes);
    if (c.name == "ac__HelpUpgrade") c.inner.push_back({"proxy", button("bbProxyParams")});
    if (c.name == "ac__ConcreteCalculator") c.inner.push_back({"report", button("bt__ConcreteReport")});
    if (c.name == "ac__EditConstructions") c.inner.push_back({"print", printLibraryEntry, {reportOfEntry}});
    if (c.name == "ac__UpdateConstructions") c.inner.push_back({"proxy", button("bb__ProxyParams")});
    if (c.name == "acOrma__ItemEdit")
      c.inner = {{"calculation options", button("bb__CalculusOptions")},
                 {"print", button("bb__Print"), {ReportChoice(ReportTypeBuildingPhysics)}},
                 {"print LCA materials", tabButton("bbLCAMatPrint")},
                 {"print LCA phases", tabButton("bbLCAPhasesPrint")},
                 {"modify layer", layerAction("acLayer__ModifyLayer")},
                 {"replace material", layerAction("acLayer__ReplaceMaterial")},
                 {"layer options", layerAction("ac__LayerAllOptions")},
                 {"material LCA", layerAction("acLayer__MaterialLCA"), {{"print", button("bb__Print")}}}};
  }
  TWindowWalker walker;
  int lang = 0;
  QStringList faults;
  const QString out = QDir::currentPath() + "/";
  walker.addCheck([&](const QString& path, QWidget& w) {
    for (const QString& f : TextFaults(w, lang, dico) + layoutFaults(&w))
      faults << QString("[%1] %2: %3").arg(lang).arg(path, f);
    // Qt's own dialogs (colour and file choosers) speak the language too.
    if (lang != 2 && QString(w.metaObject()->className()).startsWith('Q'))
      for (const QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (b->text().remove('&') == "Cancel")
          faults << QString("[%1] %2: Qt's dialog %3 in English")
                        .arg(lang)
                        .arg(path, w.metaObject()->className());
    if (lang == 1 || lang == 2) {
      QString file = path + "_" + (w.objectName().isEmpty() ? w.metaObject()->className() : w.objectName());
      file.replace(QRegularExpression("[^A-Za-z0-9_]+"), "_");
      w.grab().save(QString("%1dialog_%2_%3.png").arg(out, file, lang == 1 ? "de" : "en"));
    }
  });
  const char* const langs[] = {"meOptionsLangFr", "meOptionsLangDe", "meOptionsLangEn", "meOptionsLangIt"};
  QSet<QString> opened;
  for (lang = 0; lang < 4; ++lang) {
    window->action(langs[lang])->trigger();
    for (const auto& [name, show] : pages) {
      show();
      QApplication::processEvents();
      for (const QString& f : TextFaults(*window, lang, dico))
        faults << QString("[%1] page %2: %3").arg(lang).arg(name, f);
    }
    for (const TWalkCommand& c : commands) {
      messages.clear();
      const QStringList found = walker.walk(c);
      if (!found.isEmpty()) opened.insert(c.name);
      EXPECT_FALSE(dm->project() == nullptr) << c.name.toStdString();
      if (!messages.isEmpty())
        std::cout << "[" << lang << "] " << c.name.toStdString()
                  << " tells: " << messages.join(" / ").toStdString() << "\n";
    }
  }
  window->action(langs[0])->trigger();
  for (const TWalkCommand& c : commands)
    if (!opened.contains(c.name)) std::cout << "opens no window: " << c.name.toStdString() << "\n";
  for (const QString& f : faults) ADD_FAILURE() << f.toStdString();
}

// The element page's report previews speak the program's language and follow a switch of it at once, without
// a call of the test: no French, identifier, marker or number of another language in the German, English and
// Italian reports, and the date of the report in the words of its language.
TEST_F(MainRoad, ElementReportPreviewsFollowTheLanguage) {
  start({work + kHouse});
  ASSERT_NE(dm->project(), nullptr);
  window->resize(1280, 860);
  TDictionaryIndex dico(*dm->taDico());
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_NE(tree, nullptr);
  tree->SelectElementNode(dm->project()->Items(0));
  const int reportDelay = 2 * TItemReportDelay::kDelayMs;
  QTest::qWait(reportDelay);
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(page, nullptr);
  // Each tab with its preview: the summary's materials legend, the building physics report.
  const std::pair<const char*, const char*> tabs[] = {{"tsItem__Summary", "frxPreviewItem"},
                                                      {"tsItem__PHB", "frxPrevItem"}};
  const char* const langs[] = {"meOptionsLangFr", "meOptionsLangDe", "meOptionsLangEn", "meOptionsLangIt"};
  for (int lang : {1, 0, 2, 3}) {
    SCOPED_TRACE(langs[lang]);
    // At once: the user reads the page as soon as the language is switched.
    window->action(langs[lang])->trigger();
    QApplication::processEvents();
    for (const auto& [tabName, previewName] : tabs) {
      auto* tab = page->findChild<QWidget*>(tabName);
      auto* preview = page->findChild<TfmReportPreview*>(previewName);
      ASSERT_TRUE(tab && preview);
      page->tabs()->setCurrentWidget(tab);
      QApplication::processEvents();
      ASSERT_GT(preview->pageCount(), 0) << previewName;
      for (const QString& f : TextFaults(*window, lang, dico))
        if (f.contains(previewName)) ADD_FAILURE() << f.toStdString();
    }
    const QString date = LanguageLocale(lang).toString(QDate::currentDate(), "d MMM yyyy");
    EXPECT_TRUE(page->findChild<TfmReportPreview*>("frxPrevItem")
                    ->report()
                    .pages[0]
                    .texts()
                    .join('\n')
                    .contains(date))
        << date.toStdString();
  }
  window->action(langs[0])->trigger();
}

// At a fresh start in each language, every window and dialog shows its texts whole and its charts legible.
TEST_P(MainRoadFreshStart, EveryWindowAndDialogWhole) {
  installWalkedCommands();
  start({work + kHouse});
  ASSERT_NE(dm->project(), nullptr);
  window->resize(1280, 860);
  const TWalkPlan plan = walkPlan();
  TWindowWalker walker;
  QStringList faults;
  // The windows laid out anew to fit a small screen, saved as the user sees them in this language.
  const QStringList pictured{"fmEditMaterials", "fmOrmaOptions", "fmMaterialSearch"};
  walker.addCheck([&](const QString& path, QWidget& w) {
    for (const QString& f : layoutFaults(&w)) faults << path + ": " + f;
    if (pictured.contains(w.objectName()))
      w.grab().save(QDir::currentPath() + "/fit_" + w.objectName() + "_" + GetParam() + ".png");
    // The construction editor's Glaser diagram with its legend (the Italian captions are the longest), also
    // in the editor at its least width, where the legend's captions wrap.
    if (QWidget* draw =
            w.objectName() == "fmEditMaterials" ? w.findChild<QWidget*>("ts__CondDraw") : nullptr) {
      QList<std::pair<QTabWidget*, int>> former;
      for (QWidget* x = draw; x && x->parentWidget(); x = x->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(x->parentWidget()->parentWidget());
            tabs && tabs->indexOf(x) >= 0) {
          former.append({tabs, tabs->currentIndex()});
          tabs->setCurrentWidget(x);
        }
      QApplication::processEvents();
      w.grab().save(QDir::currentPath() + "/fit_fmEditMaterials_glaser_" + GetParam() + ".png");
      const QSize size = w.size();
      w.resize(w.minimumSizeHint().width(), size.height());
      QApplication::processEvents();
      for (const char* caption : {"la__VapourPressure", "la__SaturationPressure", "la__TemperatureCurve"})
        if (auto* label = draw->findChild<QLabel*>(caption))
          for (const QString& f : CutTexts(label)) faults << path + " at its least width: " + f;
      // One legend: the page's, whose captions wrap; the diagram's own row of them does not and is cut.
      if (auto* diagram = draw->findChild<TGlaserDiagram*>(); diagram && diagram->curveLegendShown())
        faults << path + ": the diagram names its curves in a legend of its own under the page's";
      // Every month of the list whole, the longest name of the language included.
      for (const QString& f : CutTexts(draw->findChild<QComboBox*>("cbCondMonth")))
        faults << path + " at its least width: " + f;
      // The computed U-value and thickness beside the buttons, whole at that width too.
      for (const QString& f : CutTexts(w.findChild<QWidget*>("paButtonBottom")))
        faults << path + " at its least width: " + f;
      w.grab().save(QDir::currentPath() + "/fit_fmEditMaterials_glaser_least_" + GetParam() + ".png");
      w.resize(size);
      for (const auto& [tabs, index] : former) tabs->setCurrentIndex(index);
      QApplication::processEvents();
    }
  });
  for (const TWalkCommand& c : plan.commands) walker.walk(c);
  for (const QString& f : faults) ADD_FAILURE() << f.toStdString();
}

// The evolution of impacts of a building whose LCA leaves an element out: the window names the element in red
// and draws the rest of the building, as its page and report count it; "Imprimer" prints the charts and
// their legend in the picture report, titled with the window's caption.
TEST_F(MainRoad, EvolutionNamesWhatTheBuildingLeavesOutAndPrintsItsCharts) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  TOrmaItem* lost = p->AddItem(false);
  lost->SetInfos("7B1D2C3E-0000-4000-8000-00000000DEAD", false, false);
  lost->setName("Mur disparu");
  std::vector<TPreparedReport> shown;
  SetReportPreviewHook([&](const TPreparedReport& pages, QWidget*) { shown.push_back(pages); });
  bool seen = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* evolution = qobject_cast<TfmEvolution*>(QApplication::activeModalWidget());
    if (!evolution) return;
    poll.stop();
    seen = true;
    ASSERT_FALSE(evolution->years().isEmpty());
    for (const TLCAOutput& year : evolution->years()) EXPECT_NE(year.impTotal, TLCAImpacts{});
    EXPECT_FALSE(evolution->leftOutWarning()->isHidden());
    EXPECT_TRUE(evolution->leftOutWarning()->text().contains("Mur disparu"))
        << evolution->leftOutWarning()->text().toStdString();
    auto* print = evolution->findChild<QAbstractButton*>("bb__Print");
    ASSERT_NE(print, nullptr);
    QTest::mouseClick(print, Qt::LeftButton);
    evolution->reject();
  });
  poll.start();
  window->action("ac__Evolution")->trigger();
  poll.stop();
  SetReportPreviewHook({});
  ASSERT_TRUE(seen);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].pageCount(), 1);
  const TReportPreparedPage& sheet = shown[0].pages[0];
  ASSERT_EQ(sheet.itemsNamed("DisplayPicture").size(), 1u);
  EXPECT_FALSE(sheet.itemsNamed("DisplayPicture")[0]->image.isNull());
  EXPECT_TRUE(sheet.texts().join('\n').contains(QString::fromUtf8("Evolution des impacts dans le temps")))
      << sheet.texts().join('\n').toStdString();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// "Ajouter un élement" from the elements folder opens the construction search of the library browser, as the
// program installs it: constructions and catalogue components stand in one list. A catalogue variation chosen
// there becomes the new element: its page shows the component's picture from the picture cache and the tree
// its U. "Sélectionner" opens the search on the element's record and replaces it with a construction. A
// cancelled search adds nothing.
TEST_F(MainRoad, ElementAddedFromACatalogueComponentThroughTheSearch) {
  start({work + kHouse});
  window->resize(1280, 900);
  auto* mainTree = window->findChild<TMainTree*>();
  auto* tree = window->findChild<TProjectTree*>();
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(mainTree && tree && p);
  mainTree->setConstructionChooser(ConstructionSearchChooser(window.get()));
  const TBasicMaterialDB* component = registerCatalogueRecord(
      R"(<?xml version="1.0" encoding="UTF-8"?>
<materials company="Pics" companyid="0F0F0F0F-0000-0000-0000-000000000001" ver="1" crd="0" verXML="4">
<material id="33333333-0000-0000-0000-000000000001" readonly="1" type="btk">
<information group="Glas" wall="1"><names><name lang="fr">Mur du catalogue</name></names>
<countries><country name="CH" /></countries>
<webinfos><webinfo mime="image/png" href="https://pictures.example/wall.png" title="Any">wall</webinfo>
</webinfos></information><variations><variation id="33333333-0000-0000-0000-000000000002">
<vgeometry thick="80" /><vthermal U_value_without="0.31" U_value_with="0.37" /></variation></variations>
</material></materials>)",
      "33333333-0000-0000-0000-000000000001");
  ASSERT_NE(component, nullptr);
  ASSERT_TRUE(cacheRedPictureOf(component));
  const QString variationId = "33333333-0000-0000-0000-000000000002.CH";

  // Answers the search once it shows: what it lists and selected, then the record to choose (none: cancel).
  struct TSeen {
    bool shown = false;
    bool constructions = false, catalogue = false;
    QString selected;
  };
  const auto answerSearch = [](TSeen& seen, const TBasicMaterialDB* choose, const QString& country) {
    QTimer::singleShot(0, [&seen, choose, country] {
      auto* form = qobject_cast<TfmMaterialsDBSearch*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      seen.shown = true;
      for (const TMatDBRec* r : form->visibleEntries()) {
        seen.constructions |= r->mat->getMaterialType() == mdbmatTypeConstruction;
        seen.catalogue |= r->mat->getMaterialType() == mdbmatTypeBTK;
      }
      if (const TMatDBRec* r = form->selectedEntry()) seen.selected = TfmMaterialsDBSearch::EntryId(*r);
      if (!choose) {
        form->findChild<QAbstractButton*>("bb__Cancel")->click();
        return;
      }
      ASSERT_TRUE(form->selectRecord(choose, country));
      form->findChild<QAbstractButton*>("bb__Ok")->click();
    });
  };

  const int before = p->ElementsCount();
  tree->SelectElementsFolder();
  TSeen cancelled;
  answerSearch(cancelled, nullptr, QString());
  window->action("acORMA__ItemAdd")->trigger();
  EXPECT_TRUE(cancelled.shown);
  EXPECT_EQ(p->ElementsCount(), before);

  TSeen added;
  answerSearch(added, component, "CH");
  window->action("acORMA__ItemAdd")->trigger();
  ASSERT_TRUE(added.shown);
  EXPECT_TRUE(added.constructions);
  EXPECT_TRUE(added.catalogue);
  ASSERT_EQ(p->ElementsCount(), before + 1);
  auto* item = dynamic_cast<TOrmaItem*>(tree->GetSelectedElement(false));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->ConsOrVariationId(), variationId);
  EXPECT_EQ(item->caption(), "Mur du catalogue");
  EXPECT_FALSE(item->IsDoor());
  EXPECT_NEAR(double(item->UValue().U), 0.37, 1e-9);
  const QModelIndex node = tree->FindTreeNode(item, pnkElement);
  ASSERT_TRUE(node.isValid());
  EXPECT_EQ(tree->model()->index(node.row(), 1, node.parent()).data().toString(), "0.37");
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(page, nullptr);
  window->itemReportDelay()->tmDelayUpdReportTimer();
  const QImage picture = page->findChild<QLabel*>("imConstruction")->pixmap().toImage();
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(Qt::red));

  // Replace: the search opens on the element's catalogue entry; a construction of the house replaces it.
  auto* wall = static_cast<TOrmaItem*>(p->Items(0));
  int listId = -1;
  const TBasicMaterialDB* wallRecord =
      dm->MaterialList().materialList()->FindMaterialDB(wall->ConsOrVariationId(), listId);
  ASSERT_NE(wallRecord, nullptr);
  TSeen replaced;
  answerSearch(replaced, wallRecord, QString());
  window->action("acOrma__ItemChange")->trigger();
  ASSERT_TRUE(replaced.shown);
  EXPECT_EQ(replaced.selected, variationId);
  EXPECT_EQ(item->ConsOrVariationId(), wall->ConsOrVariationId());
  EXPECT_TRUE(p->Modified());
}

// An element's construction replaced through the construction search, a name that matches no construction
// typed into its filter: the construction made there ("Nouvelle construction") or the copy of the element's
// ("Dupliquer") is listed and selected all the same, and OK gives it to the element.
TEST_F(MainRoad, AConstructionMadeInTheSearchUnderAFilterIsTheOneTheElementTakes) {
  start({work + kHouse});
  auto* mainTree = window->findChild<TMainTree*>();
  auto* tree = window->findChild<TProjectTree*>();
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(mainTree && tree && p);
  mainTree->setConstructionChooser(ConstructionSearchChooser(window.get()));
  TOrmaItem* wall = p->Items(0);
  TMatSections layers;
  ASSERT_TRUE(wall->GetSections(layers));
  ASSERT_FALSE(layers.empty() || layers[0].layers.empty());
  const TMatLayer firstLayer = layers[0].layers[0];
  for (const char* command : {"ac__ConstructionAdd", "ac__ConstructionCopy"}) {
    SCOPED_TRACE(command);
    const QString before = wall->ConsOrVariationId();
    tree->SelectElementNode(wall);
    QString made;
    bool listed = false;
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<TfmMaterialsDBSearch*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      ASSERT_TRUE(form->selectedEntry());  // the element's
      QTest::keyClicks(form->edFind, "zzz");
      // "Nouvelle construction" opens the construction editor: one layer, a name, OK.
      if (QLatin1String(command) == QLatin1String("ac__ConstructionAdd"))
        QTimer::singleShot(0, [&] {
          auto* editor = qobject_cast<TfmEditMaterials*>(QApplication::activeModalWidget());
          ASSERT_NE(editor, nullptr);
          editor->edConstructionName->setText("Mur du filtre");
          editor->tsConstructionGraph->InsertLayer(editor->tsConstructionGraph->GetSelectedSection(false), -1,
                                                   firstLayer, false, true);
          editor->accept();
        });
      form->findChild<QAction*>(command)->trigger();
      if (const TMatDBRec* r = form->selectedEntry()) made = TfmMaterialsDBSearch::EntryId(*r);
      for (const TMatDBRec* r : form->visibleEntries()) listed |= TfmMaterialsDBSearch::EntryId(*r) == made;
      form->findChild<QAbstractButton*>("bb__Ok")->click();
    });
    window->action("acOrma__ItemChange")->trigger();
    EXPECT_FALSE(made.isEmpty());
    EXPECT_NE(made, before);
    EXPECT_TRUE(listed);
    EXPECT_EQ(wall->ConsOrVariationId(), made);
  }
}

// The shipped sample window "Fenêtre bois (exemple)" added through Add element › construction search: the
// search's details name its values in words; the element is a window, as its component is (the window's
// picture in the tree, no element-type buttons on its page, "Fenêtre" in the Type column of the elements
// folder and of the report); the element page offers its area and its LCA, which is the variation's sample
// impact values per m² times the area typed; one U, with installation, in the tree, on the page and at the
// head of its construction report (the U without installation below it, named); the element is a row of the
// elements folder and of its comparison, adds its share to the building, prints in the building LCA report,
// where it has its line among the cost categories, which add up to the report's total, and counts in the
// evolution. A variation without impact values is named on the page.
TEST_F(MainRoad, CatalogueElementCountsInTheBuildingLCAAndItsReport) {
  start({work + kHouse});
  window->resize(1280, 900);
  auto* mainTree = window->findChild<TMainTree*>();
  auto* tree = window->findChild<TProjectTree*>();
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(mainTree && tree && p);
  mainTree->setConstructionChooser(ConstructionSearchChooser(window.get()));
  TMaterialList* registry = dm->MaterialList().materialList();
  const TBTKMaterialDB* sample = nullptr;
  for (int d = 0; d < registry->MaterialsDBCount() && !sample; ++d) {
    const TMaterialsDB* db = registry->MaterialsDBFromIndex(d);
    for (int i = 0; db && i < db->Count() && !sample; ++i)
      if (db->GetMaterials(i)->GetDisplayName("", "fr") == QString::fromUtf8("Fenêtre bois (exemple)"))
        sample = dynamic_cast<const TBTKMaterialDB*>(db->GetMaterials(i));
  }
  ASSERT_NE(sample, nullptr);
  TIndPos gwp = 0;
  ASSERT_TRUE(dmLCA()->GetPosOfInd("GWP", gwp));
  ASSERT_TRUE(p->CalcLCA(-1));
  const TLCAOutput before = p->LCABuilding().output;

  // The search: its details tree shows the variation's values under their names, no usage of a wall.
  QStringList details;
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TfmMaterialsDBSearch*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->selectRecord(sample, "CH"));
    QList<QTreeWidgetItem*> todo;
    for (int i = 0; i < form->vtBTKDetails->topLevelItemCount(); ++i)
      todo << form->vtBTKDetails->topLevelItem(i);
    while (!todo.isEmpty()) {
      QTreeWidgetItem* line = todo.takeFirst();
      details << line->text(0) + "=" + line->text(1);
      for (int c = 0; c < line->childCount(); ++c) todo << line->child(c);
    }
    form->findChild<QAbstractButton*>("bb__Ok")->click();
  });
  tree->SelectElementsFolder();
  window->action("acORMA__ItemAdd")->trigger();
  ASSERT_FALSE(details.isEmpty());
  for (const QString& line : details) EXPECT_FALSE(line.startsWith('_')) << line.toStdString();
  EXPECT_TRUE(details.contains(QString::fromUtf8("U avec pose [W/(m² K)]=") + FormatDisplayDigits(1.4)))
      << details.join('\n').toStdString();
  EXPECT_TRUE(details.contains(QString::fromUtf8("U sans pose [W/(m² K)]=") + FormatDisplayDigits(1.3)))
      << details.join('\n').toStdString();
  EXPECT_FALSE(details.contains("Utilisation=Mur")) << details.join('\n').toStdString();

  auto* item = dynamic_cast<TOrmaItem*>(tree->GetSelectedElement(false));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->ConsOrVariationId(), sample->GetVariation(0)->id + ".CH");
  // A window, as its component is: the window's picture in the tree, no element-type buttons.
  EXPECT_TRUE(item->IsWindow());
  const QModelIndex windowNode = tree->FindTreeNode(item, pnkElement);
  ASSERT_TRUE(windowNode.isValid());
  EXPECT_EQ(windowNode.data(TProjectTreeModel::ImageIndexRole).toInt(), int(tiWindow));
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(page, nullptr);
  QWidget* typeButtons = page->findChild<QWidget*>("rgItem__ElemType");
  ASSERT_NE(typeButtons, nullptr);
  EXPECT_FALSE(typeButtons->isVisibleTo(page));
  auto* area = page->findChild<TNumericEdit*>("edItemArea");
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(area->isVisibleTo(page));
  QWidget* lcaTab = page->findChild<QWidget*>("tsItem__Ecobilan");
  ASSERT_NE(lcaTab, nullptr);
  EXPECT_TRUE(page->tabs()->isTabVisible(page->tabs()->indexOf(lcaTab)));
  typeInto(area, "12");
  ASSERT_DOUBLE_EQ(double(item->area()), 12);
  QApplication::processEvents();  // the page computes again once the typing is done
  ASSERT_TRUE(page->results().lcaOk) << page->results().lcaError.toStdString();
  // The first variation's sample GWP of 37.5 kg CO2-eq per m², on 12 m².
  EXPECT_NEAR(page->results().impacts.impTotal[gwp], 37.5 * 12, 1e-9);
  EXPECT_TRUE(page->findChild<QLabel*>("laItemLCA")->text().isEmpty());

  // One U: with installation, 1.4 W/(m² K), in the tree, on the page and at the head of the report.
  EXPECT_NEAR(double(page->results().u.U), 1.4, 1e-12);
  const QModelIndex node = tree->FindTreeNode(item, pnkElement);
  ASSERT_TRUE(node.isValid());
  EXPECT_EQ(tree->model()->index(node.row(), 1, node.parent()).data().toString(), "1.40");
  QWidget* physicsTab = page->findChild<QWidget*>("tsItem__PHB");
  ASSERT_TRUE(physicsTab && page->tabs()->isTabVisible(page->tabs()->indexOf(physicsTab)));
  page->tabs()->setCurrentWidget(physicsTab);
  window->itemReportDelay()->tmDelayUpdReportTimer();
  QStringList report;
  for (const TReportPreparedPage& sheet : page->compositePages().pages) report << sheet.texts();
  const QString uWith = "U = " + QLocale().toString(1.4, 'f', 3) + " [W/m²K]";
  const QString uWithout = QLocale().toString(1.3, 'f', 3) + " [W/m²K]";
  ASSERT_TRUE(report.contains(uWith)) << report.join('\n').toStdString();
  const qsizetype head = report.indexOf(uWith);
  EXPECT_EQ(report.value(head + 1), "U sans pose :") << report.join('\n').toStdString();
  EXPECT_EQ(report.value(head + 2), uWithout) << report.join('\n').toStdString();

  const QString out = QDir::currentPath() + "/";
  for (const char* lang : {"De", "En"}) {
    window->action(QString("meOptionsLang") + lang)->trigger();
    photographTabs(window.get(), page->tabs(), "catalogue_item_tab", QString::fromLatin1(lang).toLower());
  }
  window->action("meOptionsLangFr")->trigger();

  // The elements folder: a row of its elements and of its comparison.
  tree->SelectElementsFolder();
  auto* folder = qobject_cast<TtsElemsFolder*>(window->sheet(TfmMain::TSheet::tsElemsFolder));
  ASSERT_NE(folder, nullptr);
  TMemTable& rows = folder->elements();
  const int idField = rows.fieldIndex("orma_id");
  QString typeShown;
  bool listed = false;
  for (int r = 0; r < rows.recordCount(); ++r)
    if (rows.valueAt(r, idField).toString() == item->GUId()) {
      listed = true;
      typeShown = rows.valueAt(r, rows.fieldIndex("typeName")).toString();
    }
  EXPECT_TRUE(listed);
  EXPECT_EQ(typeShown, QString::fromUtf8("Fenêtre"));
  QTableView* compared = folder->elementsPanel()->selectionGrid();
  const int nameColumn = int(gridFields(compared).indexOf("name"));
  ASSERT_GE(nameColumn, 0);
  bool inComparison = false;
  for (int r = 0; r < compared->model()->rowCount(); ++r)
    inComparison |= compared->model()->index(r, nameColumn).data().toString() == item->name();
  EXPECT_TRUE(inComparison);

  // The building: its elements' total grows by the element's share; nothing is left out.
  ASSERT_TRUE(p->CalcLCA(-1)) << p->LCAMessages().join('\n').toStdString();
  const TLCAOutput& after = p->LCABuilding().output;
  EXPECT_NEAR(after.impPhases.impTotal[gwp] - before.impPhases.impTotal[gwp], 37.5 * 12, 1e-6);
  EXPECT_GT(after.impTotal[gwp], before.impTotal[gwp]);
  std::unique_ptr<QObject> module = CreateProgramReportModule();
  // The report with its cost categories (the eCCC-Bât part of the report choice), its figures over the
  // building's life.
  TLCAReportArgs args =
      LCAReportArgsOf(udmTharmel::GetReportOpts(), true, p->LCACalcNorm(), p->LCACalcOpts());
  args.unitType = lcaUnitTotal;
  TPreparedReport pages;
  QString xml, error;
  ASSERT_TRUE(PrepareBuildingLCAReport(*dmReportLCA(), *p, args, 0, pages, xml, error))
      << error.toStdString();
  QStringList printed, costCategories;
  for (const TReportPreparedPage& sheet : pages.pages) {
    printed << sheet.texts();
    if (sheet.pageName == "PageEcccBat") costCategories << sheet.texts();
  }
  EXPECT_TRUE(printed.join('\n').contains(item->name())) << item->name().toStdString();
  // Its type in the report, and its line among the cost categories, whose level-0 lines add up to the
  // report's total.
  EXPECT_TRUE(costCategories.contains(item->name())) << costCategories.join('\n').toStdString();
  pugi::xml_document results;
  ASSERT_TRUE(results.load_string(xml.toUtf8().constData()));
  const pugi::xml_node root = results.document_element();
  QString windowType;
  for (pugi::xml_node model : root.child("models").child("mod_envelope").children("model"))
    for (pugi::xml_node row : root.child("elements").child("envelopes").children("element"))
      if (QString::fromUtf8(row.attribute("name").value()) == item->name() &&
          QString::fromUtf8(row.attribute("idModel").value()) == model.attribute("id").value())
        windowType = QString::fromUtf8(model.attribute("typ").value());
  EXPECT_EQ(windowType, QString::fromUtf8("Fenêtre"));
  double categories = 0;
  for (pugi::xml_node c : root.child("ecccBat").children("category"))
    if (QString::fromUtf8(c.attribute("level").value()) == "0") categories += c.attribute("GWP").as_double();
  const double total = root.child("results").child("GWP").text().as_double();
  EXPECT_GT(total, 0);
  EXPECT_NEAR(categories, total, 0.5) << categories << " " << total;
  EXPECT_NEAR(total, after.impTotal[gwp], 0.05);

  // The evolution draws it: nothing left out, and the years carry the building's totals.
  bool seen = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* evolution = qobject_cast<TfmEvolution*>(QApplication::activeModalWidget());
    if (!evolution) return;
    poll.stop();
    seen = true;
    EXPECT_TRUE(evolution->leftOutWarning()->isHidden()) << evolution->leftOutWarning()->text().toStdString();
    ASSERT_FALSE(evolution->years().isEmpty());
    EXPECT_NE(evolution->years().last().impTotal[gwp], 0);
    evolution->reject();
  });
  poll.start();
  window->action("ac__Evolution")->trigger();
  poll.stop();
  EXPECT_TRUE(seen);

  // A variation without impact values: the page names it in the program's words.
  const TBasicMaterialDB* bare = registerCatalogueRecord(
      R"(<?xml version="1.0" encoding="UTF-8"?>
<materials company="Bare" companyid="0F0F0F0F-0000-0000-0000-000000000002" ver="1" crd="0" verXML="4">
<material id="44444444-0000-0000-0000-000000000001" readonly="1" type="btk">
<information group="Glas"><names><name lang="fr">Fenêtre sans valeurs</name></names>
<countries><country name="CH" /></countries></information><variations>
<variation id="44444444-0000-0000-0000-000000000002"><vthermal U_value_without="1.1" U_value_with="1.2" />
</variation></variations></material></materials>)",
      "44444444-0000-0000-0000-000000000001");
  ASSERT_NE(bare, nullptr);
  item->SetInfos("44444444-0000-0000-0000-000000000002.CH", false, false);
  item->setName("Fenêtre nue");
  tree->SelectElementNode(item);
  EXPECT_FALSE(page->results().lcaOk);
  QLabel* lca = page->findChild<QLabel*>("laItemLCA");
  EXPECT_TRUE(lca->isVisibleTo(page));
  EXPECT_TRUE(
      lca->text().contains(QString::fromUtf8("Fenêtre nue: La construction ne contient pas de données LCA")))
      << lca->text().toStdString();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Both file dialogs open in the folder last used, also after "Sauver sous..."; "Imprimer" tells what it
// does in the language chosen.
TEST_F(MainRoad, SaveAsMovesTheDialogsFolderAndPrintHasItsHint) {
  QStringList dialogFolders;
  window->setFileDialog([&](bool save, const QString& folder, const QString&) {
    dialogFolders << QDir::cleanPath(folder);
    return save ? saveAnswer : openAnswer;
  });
  start({work + kHouse});
  ASSERT_NE(dm->project(), nullptr);
  const QString elsewhere = work + "elsewhere";
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  saveAnswer = elsewhere + "/house.orma";
  window->action("ac__FileSaveAs")->trigger();
  ASSERT_TRUE(QFile::exists(saveAnswer));
  openAnswer.clear();  // the open dialog cancelled
  window->action("ac__FileOpen")->trigger();
  ASSERT_EQ(dialogFolders.size(), 2);
  EXPECT_EQ(dialogFolders[1], QDir::cleanPath(elsewhere));

  struct Case {
    const char* language;
    const char* hint;
  };
  for (const Case c :
       {Case{"meOptionsLangEn", "View the results"}, Case{"meOptionsLangDe", "Ergebnisse anzeigen"},
        Case{"meOptionsLangFr", "Visualiser les résultats"}}) {
    window->action(c.language)->trigger();
    EXPECT_EQ(window->action("ac__FilePrint")->toolTip(), QString::fromUtf8(c.hint)) << c.language;
  }
}

// The quick estimate chosen on the LCA options page keeps that page in front: the tree follows the new
// choice (its nodes are rebuilt, none is focused) and the preparatory works' tab, which a quick estimate
// has not, leaves with its tab; the detailed calculation brings it back.
TEST_F(MainRoad, QuickEstimateChosenOnTheOptionsPageStaysOnThatPage) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  auto* tree = window->findChild<TProjectTree*>();
  window->action("ac__OrmaOptionsLCA")->trigger();
  auto* pages = qobject_cast<TtsProject*>(window->sheet(TfmMain::TSheet::tsProject));
  ASSERT_NE(pages, nullptr);
  ASSERT_TRUE(IsShownInPage(pages->findChild<QWidget*>("ts__QuickCalc")))
      << "the sample offers no quick estimate";
  struct Case {
    const char* button;
    bool quick;
  };
  for (const Case c : {Case{"rbQuickCalc1", true}, Case{"rbQuickCalc0", false}}) {
    SCOPED_TRACE(c.button);
    auto* radio = pages->findChild<QRadioButton*>(c.button);
    ASSERT_NE(radio, nullptr);
    radio->click();
    EXPECT_EQ(dm->LCAIsQuickCalc(), c.quick);
    EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsProject);
    EXPECT_EQ(pages->pcProject()->currentIndex(), int(TtsProject::tabLCA));
    EXPECT_EQ(tree->model()->rowCount(), GetTreeRootCount(TreeModeOf(p, dm)));
    EXPECT_EQ(IsShownInPage(pages->findChild<QWidget*>("ts__RPT_LCARep_PrepWork")), !c.quick);
  }
}

// The element page's chart rules: the values are offered only while a chart is not stacked (a disabled box
// draws none); the box "Impacts /m² SRE" shows in whole-building mode only.
TEST_F(MainRoad, ElementChartsOfferTheirValuesOnlyWhenNotStacked) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_NE(tree, nullptr);
  TOrmaItem* item = p->Items(0);
  tree->SelectElementNode(item);
  const TfmMain::TSheet itemSheet =
      window->sheet(TfmMain::TSheet::tsItem) ? TfmMain::TSheet::tsItem : TfmMain::TSheet::tsItemLCA;
  if (itemSheet == TfmMain::TSheet::tsItem) window->RecalcCurrentNode(TfmMain::TSheet::tsItem, item);
  auto* itemView = qobject_cast<TtsItemLCA*>(window->sheet(TfmMain::TSheet::tsItemLCA));
  ASSERT_NE(itemView, nullptr);
  const TLCAChartOptions& options = itemView->phases()->options();
  options.separated->setChecked(true);
  options.showValues->setChecked(true);
  itemView->ShowItemLCA(item);
  ASSERT_EQ(itemView->item(), item);
  EXPECT_TRUE(options.showValues->isEnabled());
  options.stacked->setChecked(true);
  itemView->ShowItemLCA(item);
  EXPECT_FALSE(options.showValues->isEnabled());
  auto* sre = itemView->findChild<QCheckBox*>("ckItem__ImpactsByM2SRE");
  ASSERT_NE(sre, nullptr);
  EXPECT_EQ(!sre->isHidden(), dm->IsBLD());
}

// The project's own transports and pre-dimensioning go with its file: edited through the project page's
// transport editor and the energy page's pre-dimensioning, saved, and opened where the user's own legs and
// pre-dimensioning are the shipped ones, they come back with the same building LCA.
TEST_F(MainRoad, ProjectTransportsAndPredimensioningTravelWithTheProject) {
  start({work + kHouse});
  installEditorCommands();
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  TdmLCA* lca = dmLCA();
  ASSERT_NE(lca, nullptr);
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_NE(tree, nullptr);
  // A norm that counts transports and operating energy, chosen as on the home page.
  auto* home = qobject_cast<TtsHome*>(window->sheet(TfmMain::TSheet::tsHome));
  ASSERT_NE(home, nullptr);
  bool chosen = false;
  for (QAction* a : home->normMenu()->actions()) {
    const auto norm = TLCANorm(a->objectName().mid(QStringLiteral("meNorm").size()).toInt());
    if (!NormSwitch(norm, TNormSwitch::countTransport) || !NormSwitch(norm, TNormSwitch::countEnergy))
      continue;
    tree->SelectElementNode(p);
    a->trigger();
    chosen = p->LCACalcNorm() == norm;
    break;
  }
  ASSERT_TRUE(chosen);

  // User transports: one leg more for the first material the editor shows.
  window->action("ac__OrmaOptionsLCA")->trigger();
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsProject);
  auto* useTransport = window->findChild<QComboBox*>("cb__UseTransport");
  auto* editorButton = window->findChild<QPushButton*>("bbTransportEditor");
  ASSERT_TRUE(useTransport && editorButton);
  useTransport->setCurrentIndex(2);
  QApplication::processEvents();
  ASSERT_TRUE(editorButton->isEnabled());
  const QString shippedLegs = LCAUserTransportsProjectText(*lca);
  answer = mbYes;
  bool edited = false;
  onModal<Tfm__TransportEditor>([&](Tfm__TransportEditor& d) {
    d.NewLeg();
    d.ConfirmOk();
    edited = true;
  });
  editorButton->click();
  ASSERT_TRUE(edited);
  const QString legs = LCAUserTransportsProjectText(*lca);
  ASSERT_NE(legs, shippedLegs);

  // Pre-dimensioning: its norm, form factor and two work surfaces.
  ASSERT_TRUE(tree->SelectEnergyNode().isValid());
  auto* energyPage = qobject_cast<TtsEnergy*>(window->sheet(TfmMain::TSheet::tsEnergy));
  ASSERT_NE(energyPage, nullptr);
  answer = mbNo;  // the energy uses stay as they are
  onModal<Tfm__Predim>([&](Tfm__Predim& d) {
    d.setNorm(1);
    d.setFormFactor(1.7);
    d.setSurface(1, 140);
    d.setSurface(2, 35);
    d.okClicked();
  });
  energyPage->predimButton()->click();
  const QString predim = lca->SavePredim();
  const TPredimParams editedParams = lca->predimParams();
  lca->LoadPredimFromInitFiles();
  lca->predimParams() = TPredimParams{0, 0, 1};  // a fresh pre-dimensioning
  const QString shippedPredim = lca->SavePredim();
  ASSERT_NE(predim, shippedPredim);
  ASSERT_TRUE(lca->LoadPredim(predim));
  lca->predimParams() = editedParams;

  ASSERT_TRUE(p->CalcLCA(-1));
  const TLCAOutput before = p->LCABuilding().output;
  const QString file = work + "travelling.orma";
  saveAnswer = file;
  window->action("ac__FileSaveAs")->trigger();
  ASSERT_FALSE(p->Modified());

  // Where the project is opened, the user's legs and pre-dimensioning are the shipped ones.
  window->doFileOpen(work + kApartments);
  SetLCAUserTransportsFromProjectText(*lca, shippedLegs);
  lca->LoadPredimFromInitFiles();
  lca->predimParams() = TPredimParams{0, 0, 1};  // a fresh pre-dimensioning
  QFile::remove(udmTharmel::GetOptionsFolder(TOptLocation::optLocation_user, false) + "transportsUser.dat");
  window->doFileOpen(file);
  p = dm->project();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(LCAUserTransportsProjectText(*lca), legs);
  EXPECT_EQ(lca->SavePredim(), predim);
  ASSERT_TRUE(p->CalcLCA(-1));
  for (std::size_t i = 0; i < before.impTotal.items.size(); ++i)
    EXPECT_DOUBLE_EQ(p->LCABuilding().output.impTotal.items[i], before.impTotal.items[i]) << i;

  // A file that holds none has no legs and starts the pre-dimensioning afresh.
  window->doFileOpen(work + kApartments);
  EXPECT_EQ(LCAUserTransportsProjectText(*lca), QString());
  EXPECT_EQ(lca->SavePredim(), shippedPredim);
}

// A number typed into the technical systems grid (photovoltaics, collector area) is committed by Return or by
// a click into another cell, while the page recomputes its rows from it: the grid closes its own editor (no
// warning of an editor that does not belong to it) and shows the value.
TEST_F(MainRoad, ANumberTypedIntoTheTechnicalGridClosesItsEditorCleanly) {
  start({work + kHouse});
  window->show();
  auto* tec = qobject_cast<TtsTechnical*>(window->sheet(TfmMain::TSheet::tsTec));
  auto* commands = window->findChild<TProjectTreeCommands*>();
  ASSERT_TRUE(tec && commands);
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(commands->AddTechnical(itPV));
  ASSERT_EQ(tec->part(), p->Technical(itPV));
  if (p->Technical(itPV)->sysCount() == 0) tec->bbSys__AddClick();
  tec->mtSys()->first();
  QTableView* grid = tec->systemsGrid();
  const auto typeInto = [&](double value, bool byReturn) {
    const QModelIndex cell = sysCell(tec, "captorArea");
    ASSERT_TRUE(cell.isValid());
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QPointer<QWidget> editor;
    for (QWidget* w : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w))) editor = w;
    ASSERT_NE(editor, nullptr);
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor.data()))
      spin->setValue(value);
    else if (auto* line = qobject_cast<QLineEdit*>(editor.data()))
      line->setText(QLocale().toString(value));
    if (byReturn) {
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(editor, &enter);
    } else {  // another cell of the grid clicked
      grid->setCurrentIndex(grid->model()->index(cell.row(), cell.column() == 0 ? 1 : 0));
    }
    QApplication::processEvents();
    EXPECT_TRUE(!editor || editor->isHidden());  // closed by the grid
    EXPECT_DOUBLE_EQ(double(static_cast<TOrmaSysPV*>(p->Technical(itPV)->sys(0))->area), value);
  };
  typeInto(7, true);
  typeInto(8.5, false);
}

// The automatic data choice of the sanitary and electrical systems and the areas a photovoltaic system
// serves, set on the technical page, come back after saving and opening the project.
TEST_F(MainRoad, TechnicalPageSettingsSurviveSaveAndReopen) {
  const QString house = work + kHouse;
  start({house});
  auto* tec = qobject_cast<TtsTechnical*>(window->sheet(TfmMain::TSheet::tsTec));
  auto* commands = window->findChild<TProjectTreeCommands*>();
  ASSERT_TRUE(tec && commands);
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  const auto firstSystem = [&](TOrmaTecType kind) {
    EXPECT_TRUE(commands->AddTechnical(kind));
    EXPECT_EQ(tec->part(), p->Technical(kind));
    if (p->Technical(kind)->sysCount() == 0) tec->bbSys__AddClick();
    tec->mtSys()->first();
  };
  firstSystem(itSanitary);
  ASSERT_TRUE(setCell(tec->systemsGrid(), "sanitaryAuto", false));
  ASSERT_TRUE(setCell(tec->systemsGrid(), "sanitaryTyp", int(lcaSanitaryOfficeComplex)));
  firstSystem(itElectrical);
  ASSERT_TRUE(setCell(tec->systemsGrid(), "elecAuto", false));
  ASSERT_TRUE(setCell(tec->systemsGrid(), "elecTyp", int(lcaElecOffice)));
  firstSystem(itPV);
  ASSERT_GT(tec->mtSysAreas()->recordCount(), 0);
  const int category = tec->mtSysAreas()->valueAt(0, tec->mtSysAreas()->fieldIndex("id")).toInt();
  // Each area row is named by its building category.
  const QString categoryKey = QStringLiteral("Affectation%1").arg(category);
  EXPECT_EQ(tec->mtSysAreas()->valueAt(0, tec->mtSysAreas()->fieldIndex("name")).toString(),
            translatedNM(categoryKey, categoryKey));
  EXPECT_NE(translatedNM(categoryKey, categoryKey), categoryKey);
  ASSERT_TRUE(setCell(tec->areasGrid(), "surf", 7.5, 0));
  ASSERT_TRUE(p->CalcLCA(-1));
  const TLCAOutput before = p->LCABuilding().output;

  window->action("ac__FileSave")->trigger();
  EXPECT_FALSE(p->Modified());
  window->doFileOpen(work + kApartments);
  window->doFileOpen(house);
  p = dm->project();
  ASSERT_NE(p, nullptr);
  const auto* sanitary = static_cast<TOrmaSysSanitary*>(p->TecSanitary()->sys(0));
  EXPECT_FALSE(sanitary->sanitaryAuto);
  EXPECT_EQ(sanitary->sanitaryTyp, lcaSanitaryOfficeComplex);
  const auto* electrical = static_cast<TOrmaSysElectrical*>(p->TecElectrical()->sys(0));
  EXPECT_FALSE(electrical->elecAuto);
  EXPECT_EQ(electrical->elecTyp, lcaElecOffice);
  EXPECT_DOUBLE_EQ(p->TecPV()->sys(0)->area(category), 7.5);
  ASSERT_TRUE(p->CalcLCA(-1));
  for (std::size_t i = 0; i < before.impTotal.items.size(); ++i)
    EXPECT_DOUBLE_EQ(p->LCABuilding().output.impTotal.items[i], before.impTotal.items[i]) << i;
  // The page shows the reopened settings.
  commands->AddTechnical(itSanitary);
  tec->mtSys()->first();
  EXPECT_FALSE(tec->mtSys()->value("sanitaryAuto").toBool());
  EXPECT_EQ(tec->mtSys()->value("sanitaryTyp").toInt(), int(lcaSanitaryOfficeComplex));
}

// After a refused open, Save As of the new project proposes a folder the user can write: the documents
// folder, not one under the shared configuration folders.
TEST_F(MainRoad, SaveAsAfterARefusedOpenProposesTheUsersFolder) {
  start({});
  const QString notAProject = work + "notes.orma";
  ShellTestFolders::write(notAProject, "plain text, no project");
  window->doFileOpen(notAProject);
  ASSERT_NE(dm->project(), nullptr);
  EXPECT_TRUE(dm->CurrentFileName().isEmpty());
  saveAnswer.clear();
  proposals.clear();
  window->SaveProjectAs();
  ASSERT_EQ(proposals.size(), 1);
  EXPECT_FALSE(proposals[0].startsWith(folders.systemConfig)) << proposals[0].toStdString();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty()) {
    EXPECT_EQ(QFileInfo(proposals[0]).absolutePath(), QFileInfo(documents).absoluteFilePath());
  }
}

// F1 opens the user guide in the interface language at the chapter of what is shown: the page of the node
// chosen in the tree, or the dialog in front.
TEST_F(MainRoad, F1OpensTheUserGuideAtTheChapterShown) {
  start({work + kHouse});
  QList<QUrl> opened;
  udmTharmel::SetUrlOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  window->action("meOptionsLangDe")->trigger();
  const QString guide = QFileInfo(programDir() + "/help/de/").canonicalFilePath() + "/";
  auto* tree = window->findChild<TProjectTree*>();
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(tree && p);
  const auto pressF1 = [&](QWidget* where) {
    opened.clear();
    QTest::keyClick(where, Qt::Key_F1);
    return opened.size() == 1 ? opened[0].toLocalFile().remove(guide)
                              : QString::number(opened.size()) + " opened";
  };
  // The home page, the key pressed in the tree.
  EXPECT_EQ(pressF1(tree), "index.html");
  // An element's page.
  tree->SelectElementNode(p->Items(0));
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsItem);
  EXPECT_EQ(pressF1(tree), "elements.html");
  EXPECT_EQ(pressF1(window->sheet(TfmMain::TSheet::tsItem)), "elements.html");
  // The building's LCA.
  window->action("ac__OrmaProjectLCA")->trigger();
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsProjectLCA);
  EXPECT_EQ(pressF1(tree), "building-lca.html");
  // A dialog in front: the LCA display options.
  QString inDialog;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    inDialog = dialog->objectName() + ": " + pressF1(dialog->focusWidget() ? dialog->focusWidget() : dialog);
    dialog->close();
  });
  window->action("me__LCADisplayOptions")->trigger();
  EXPECT_EQ(inDialog, "fm__PrefsLCA: options.html");
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  window->action("meOptionsLangFr")->trigger();
  udmTharmel::SetUrlOpener({});
}

// The materials-database update wizard (Options › update of the constructions): its Help button, and F1
// pressed in it, open the user guide's chapter on it (options.html).
TEST_F(MainRoad, TheLibraryUpdateWizardOpensItsChapterOfTheUserGuide) {
  start({work + kHouse});
  QList<QUrl> opened;
  udmTharmel::SetUrlOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  const QString guide = QFileInfo(programDir() + "/help/fr/").canonicalFilePath() + "/";
  QStringList chapters;
  QTimer::singleShot(0, [&] {
    auto* wizard = qobject_cast<TfmMatDBUpdate*>(QApplication::activeModalWidget());
    ASSERT_NE(wizard, nullptr);
    auto* help = wizard->findChild<QAbstractButton*>("bbHelp");
    ASSERT_NE(help, nullptr) << "no Help button";
    const std::function<void()> asks[] = {
        [&] { help->click(); },
        [&] { QTest::keyClick(wizard->focusWidget() ? wizard->focusWidget() : wizard, Qt::Key_F1); }};
    for (const auto& ask : asks) {
      opened.clear();
      ask();
      chapters << (opened.size() == 1 ? opened[0].toLocalFile().remove(guide)
                                      : QString::number(opened.size()) + " opened");
    }
    wizard->bbCancel->click();
  });
  window->action("ac__UpdateConstructions")->trigger();
  EXPECT_EQ(chapters, QStringList({"options.html", "options.html"}));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  udmTharmel::SetUrlOpener({});
}

// A program folder in developer mode: every entry of the shipped program folder plus the developer switch
// file "dev.ini" written by the test before the start.
class MainRoadDeveloper : public MainRoad {
 protected:
  void SetUp() override {
    shipped = programDir();
    const QDir from(shipped);
    for (const QString& entry : from.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
      ASSERT_TRUE(QFile::link(from.filePath(entry), folders.program + entry)) << entry.toStdString();
    key.writePrivateKey(keys.filePath("publisher.pem"));
    key.writePublicKey(keys.filePath("public.pem"));
    publish = keys.filePath("publish") + "/";
    QDir().mkpath(publish);
    ShellTestFolders::write(folders.program + "dev.ini",
                            "[Upgrade]\nUpgradePath=" + publish.toUtf8() +
                                "\nUpgradeSigningKey=" + keys.filePath("publisher.pem").toUtf8() + "\n");
    qputenv("VITREL_PROGRAM_DIR", QFile::encodeName(folders.program));
    MainRoad::SetUp();
  }
  void TearDown() override {
    MainRoad::TearDown();
    qputenv("VITREL_PROGRAM_DIR", QFile::encodeName(shipped));
  }

  QString shipped, publish;
  QTemporaryDir keys;
  testsupport::TestSigningKey key;
};

// In developer mode the update wizard offers the package preparation ("Créer MAJ") for the publishing folder
// of the developer switches, and the package it makes is signed with the key named there: the signature
// verifies with the matching public key.
TEST_F(MainRoadDeveloper, UpdateWizardPreparesASignedPackage) {
  start({work + kHouse});
  ASSERT_TRUE(dm->devVersion());
  QString shownFolder, error, package;
  bool developerPanel = false;
  QTimer::singleShot(0, [&] {
    auto* wizard = qobject_cast<TfmUpgrade*>(QApplication::activeModalWidget());
    if (!wizard) return;
    developerPanel = wizard->paDeveloper->isVisibleTo(wizard);
    shownFolder = wizard->upgradeDestinationPath();
    QTimer::singleShot(0, [&, wizard] {
      auto* prepare = qobject_cast<TfmPrepareUpgrade*>(QApplication::activeModalWidget());
      if (prepare) {
        error = prepare->createIt();
        package = prepare->laDestinationFilename->text();
        prepare->reject();
      }
      wizard->reject();
    });
    wizard->bbCreateUpdate->click();
  });
  window->action("ac__HelpUpgrade")->trigger();
  EXPECT_TRUE(developerPanel);
  EXPECT_EQ(shownFolder, publish);
  EXPECT_EQ(error, "");
  ASSERT_TRUE(package.startsWith(publish) && package.endsWith(".zip")) << package.toStdString();
  const QByteArray signature = ShellTestFolders::read(package + uupgrade::kSignatureSuffix);
  EXPECT_EQ(
      uupgrade::VerifySignature(ShellTestFolders::read(package), signature, keys.filePath("public.pem")), "");
  EXPECT_TRUE(QFileInfo::exists(publish + "Vitrel-upgrades.xml"));
}

// The energy node's status lines each name the use they tell of, in the language shown: "Chauffage :
// complet", not a loose "complet" under the table.
TEST_F(MainRoad, EnergyStatusesNameTheirUseInEachLanguage) {
  start({work + kHouse});
  ASSERT_NE(dm->project(), nullptr);
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_NE(tree, nullptr);
  // The sample's norm counts no operating energy: under SIA 2040 (cn2000W) the tree shows the energy node.
  dm->project()->setLCACalcNorm(cn2000W);
  dm->ConnectLCALibrary();
  window->updateInspector();
  ASSERT_TRUE(tree->SelectEnergyNode().isValid());
  auto* energyView = qobject_cast<TtsEnergyLCA*>(window->sheet(TfmMain::TSheet::tsEnergyLCA));
  ASSERT_NE(energyView, nullptr);
  const char* const langs[] = {"meOptionsLangFr", "meOptionsLangDe", "meOptionsLangEn", "meOptionsLangIt"};
  for (const char* lang : langs) {
    SCOPED_TRACE(lang);
    window->action(lang)->trigger();
    window->RecalcCurrentNode(TfmMain::TSheet::tsEnergy, dm->project()->energy());
    QApplication::processEvents();
    const QStringList states = {translated("energyStatusComplete", "complet"),
                                translated("energyStatusEmpty", "vide"),
                                translated("energyStatusIncomplete", "incomplet")};
    for (int use = 0; use < 6; ++use) {
      const QString text = energyView->statusLabel(use)->text();
      const QString name = cell(energyView->grid(), use + 1, 0);
      ASSERT_FALSE(name.isEmpty()) << use;
      EXPECT_TRUE(text.startsWith(name)) << text.toStdString() << " / " << name.toStdString();
      EXPECT_TRUE(std::any_of(states.begin(), states.end(), [&](const QString& s) {
        return text.endsWith(s);
      })) << text.toStdString();
    }
  }
  window->action(langs[0])->trigger();
}

// ==== Norm, calculation version and data version chosen on the home page ====

namespace {

// A walk through every ordered pair of the nodes (each pair once, as one step from the first to the
// second): an Euler circuit of the complete directed graph, starting at first.
std::vector<int> everyOrderedPair(const std::vector<int>& nodes, int first) {
  std::map<int, std::vector<int>> left;
  for (int a : nodes)
    for (int b : nodes)
      if (a != b) left[a].push_back(b);
  std::vector<int> stack{first}, circuit;
  while (!stack.empty()) {
    std::vector<int>& out = left[stack.back()];
    if (out.empty()) {
      circuit.push_back(stack.back());
      stack.pop_back();
    } else {
      stack.push_back(out.back());
      out.pop_back();
    }
  }
  std::reverse(circuit.begin(), circuit.end());
  return circuit;
}

// The preparatory works' types of a category as the connected LCA data holds them in the active language.
QList<QPair<QString, QString>> connectedPrepWorkTypes(const char* category, int lang) {
  TMemTable types;
  types.addFieldDef(QStringLiteral("id"), TFieldType::String, 50);
  types.addFieldDef(QStringLiteral("name"), TFieldType::String, 255);
  dmLCA()->FillMaterialDataset(&types, QLatin1String(category), TLCALang(lang));
  QList<QPair<QString, QString>> list;
  for (int r = 0; r < types.totalRecordCount(); ++r)
    list.append({types.rawValue(r, 0).toString(), types.rawValue(r, 1).toString()});
  return list;
}

}  // namespace

// Every change of norm (each ordered pair of the offered norms), then of calculation version: the LCA data
// is connected with the data version the home page shows, and the LCA options page shows the new norm's
// transport and replacement choices and the preparatory works' types of that data.
TEST_F(MainRoad, NormAndVersionChangesConnectTheShownDataVersionAndRefillTheOptions) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(p && p->IsLCA());
  auto* home = qobject_cast<TtsHome*>(window->sheet(TfmMain::TSheet::tsHome));
  auto* pages = qobject_cast<TtsProject*>(window->sheet(TfmMain::TSheet::tsProject));
  ASSERT_TRUE(home && pages && dmLCA());
  auto* dataVersions = home->findChild<QComboBox*>("cbDataVersion");
  auto* calcVersions = home->findChild<QComboBox*>("cbCalcVersion");
  auto* transport = pages->findChild<QComboBox*>("cb__UseTransport");
  auto* shoring = pages->findChild<QTableWidget*>("taLCAShoring");
  ASSERT_TRUE(dataVersions && calcVersions && transport && shoring);
  const int lang = dm->dico()->ActiveLang();
  const auto expectFollowed = [&](const std::string& what) {
    SCOPED_TRACE(what);
    const TLCANorm norm = p->LCACalcNorm();
    EXPECT_EQ(dmLCA()->norm(), norm);
    ASSERT_GE(dataVersions->currentIndex(), 0);
    EXPECT_EQ(int(dmLCA()->dataVersion()), dataVersions->currentData().toInt());
    EXPECT_EQ(int(dm->LCAGetDataVersion()), dataVersions->currentData().toInt());
    const TLCACalcOptions& o = p->LCACalcOpts();
    EXPECT_EQ(transport->currentIndex(),
              NormSwitch(norm, TNormSwitch::countTransport) ? int(o.useTransport) : 0);
    const TLCANbReplType repl =
        NormSwitch(norm, TNormSwitch::userReplacementMode) ? o.nbReplType : GetDefaultNbReplType(norm);
    // (A norm without replacements has no button of its own.)
    if (repl != nrNone) {
      EXPECT_TRUE(pages
                      ->findChild<QRadioButton*>(repl == nrFrac       ? "rb__NbReplFrac"
                                                 : repl == nrRoundSup ? "rb__NbReplIntSup"
                                                                      : "rb__NbReplInt")
                      ->isChecked());
    }
    EXPECT_EQ(pages->prepWorkTypes(shoring), connectedPrepWorkTypes("37", lang));
  };

  std::map<int, QAction*> norms;
  for (QAction* a : home->normMenu()->actions())
    norms[a->objectName().mid(QStringLiteral("meNorm").size()).toInt()] = a;
  std::vector<int> offered;
  for (const auto& [n, a] : norms) offered.push_back(n);
  ASSERT_GE(offered.size(), 2u);
  const std::vector<int> walk = everyOrderedPair(offered, int(p->LCACalcNorm()));
  for (size_t i = 1; i < walk.size(); ++i) {
    norms[walk[i]]->trigger();
    ASSERT_EQ(int(p->LCACalcNorm()), walk[i]);
    expectFollowed("norm " + std::to_string(walk[i - 1]) + " -> " + std::to_string(walk[i]));
  }
  // Each calculation version of each norm, chosen after the newest one.
  for (int n : offered) {
    norms[n]->trigger();
    for (int c = calcVersions->count() - 1; c >= 0; --c) {
      calcVersions->setCurrentIndex(c);
      emit calcVersions->activated(c);
      ASSERT_EQ(int(p->LCACalcOpts().calcVersion), calcVersions->itemData(c).toInt());
      expectFollowed("norm " + std::to_string(n) + ", calculation version " +
                     calcVersions->itemText(c).toStdString());
    }
  }
}

// ==== Values the element and window pages take as typed ====

// A negative area typed on the element page is refused: the element keeps its area (and its place in the
// building's LCA), the field keeps the text, tinted, while the user is in it, shows the kept area again on
// Enter, and the status bar says why; a good area is then taken. On the window page, a user LCA value typed
// into one field leaves the other stored values whole (0.004 is not read back from a field showing two
// decimals), and the glazing list shows each glazing's U, gp and light transmittance beside its name.
TEST_F(MainRoad, ElementAreaAndWindowUserLCAValuesAreTakenAsTyped) {
  start({work + kHouse});
  auto* tree = window->findChild<TProjectTree*>();
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(tree && p);
  TOrmaItem* wall = p->Items(0);
  tree->SelectElementNode(wall);
  auto* itemPage = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(itemPage, nullptr);
  auto* area = itemPage->findChild<TNumericEdit*>("edItemArea");
  ASSERT_NE(area, nullptr);
  const long double before = wall->area();
  ASSERT_GT(before, 0);
  window->statusBar()->clearMessage();
  typeInto(area, "-50");
  EXPECT_EQ(wall->area(), before);
  EXPECT_EQ(area->text(), "-50");
  EXPECT_TRUE(area->property("invalid").toBool());
  EXPECT_FALSE(area->toolTip().isEmpty());
  const QString reason = area->toolTip();
  EXPECT_EQ(window->statusBar()->currentMessage(), reason);
  // Enter: the field shows the area the element kept; the status bar still says why.
  QTest::keyClick(area, Qt::Key_Return);
  EXPECT_EQ(area->text(), area->Format().ValueToText(before, true, area->locale()));
  EXPECT_FALSE(area->property("invalid").toBool());
  EXPECT_EQ(wall->area(), before);
  EXPECT_EQ(window->statusBar()->currentMessage(), reason);
  typeInto(area, "50");
  EXPECT_DOUBLE_EQ(double(wall->area()), 50);
  EXPECT_FALSE(area->property("invalid").toBool());

  TOrmaWindow* standard = nullptr;
  for (int i = 0; i < p->WindowsCount() && !standard; ++i)
    if (!p->Windows(i)->FIsWinDBProduct) standard = p->Windows(i);
  ASSERT_NE(standard, nullptr);
  QStringList names;
  for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos) names << dmLCA()->GetIndicatorName(pos);
  TUserLCAValues stored;
  stored.checked = true;
  stored.values = {0.004L, 1.5L, 0.0125L, 2};
  standard->FUserLCAFrame = BuildUserLCAText(stored, names);
  tree->SelectElementNode(standard);
  auto* winPage = qobject_cast<TtsWin*>(window->sheet(TfmMain::TSheet::tsWin));
  ASSERT_NE(winPage, nullptr);
  typeInto(winPage->findChild<TNumericEdit*>("enWinUserLCAFrame2"), QLocale().toString(2.5));
  const TUserLCAValues now = ReadUserLCAValues(standard->FUserLCAFrame, names);
  EXPECT_TRUE(now.checked);
  EXPECT_EQ(now.values[0], 0.004L);
  EXPECT_DOUBLE_EQ(double(now.values[1]), 2.5);
  EXPECT_EQ(now.values[2], 0.0125L);
  EXPECT_EQ(now.values[3], 2);

  auto* glazings = winPage->findChild<QComboBox*>("lcGlz_Type");
  ASSERT_NE(glazings, nullptr);
  ASSERT_EQ(glazings->model()->columnCount(), 4);
  ASSERT_GT(glazings->count(), 1);
  auto* glazing = static_cast<TGlazing*>(glazings->itemData(1).value<void*>());
  ASSERT_NE(glazing, nullptr);
  const long double values[] = {glazing->FData.Kie, glazing->FData.Gp, glazing->FData.TLum};
  for (int c = 1; c < 4; ++c)
    EXPECT_EQ(glazings->model()->index(1, c).data().toString(),
              FormatDisplayNumber(double(values[c - 1]), 2));
}

// ==== The construction editor keeps what it does not edit ====

namespace {

// The element's four indicators per m² of element and per year, as the element page shows them.
std::array<double, 4> perM2Year(const TLCAImpacts& total, long double area, int years) {
  std::array<double, 4> v{};
  for (int i = 0; i < 4; ++i) v[size_t(i)] = total[i + 1] / double(area) / years;
  return v;
}

// The editor's insulation layer: the layer of group insulation of the first section.
int insulationLayer(const TMatSections& sections) {
  const TMatLayers& layers = sections[0].layers;
  for (int l = 0; l < int(layers.size()); ++l)
    if (layers[size_t(l)].material && layers[size_t(l)].material->GroupKind() == mdbGrpInsulation) return l;
  return -1;
}

}  // namespace

// The sample's external wall opened in the construction editor (a copy of the library's construction),
// named and closed with OK without any change: the editor's own LCA shows the element page's figures from
// the start, and afterwards the element and the building have all four indicators as before (the layers
// keep their own lifespans, options and reuse; the element its settings).
TEST_F(MainRoad, ConstructionEditorOkWithoutChangeKeepsEveryFigure) {
  start({work + kHouse});
  auto* tree = window->findChild<TProjectTree*>();
  auto* mainTree = window->findChild<TMainTree*>();
  ASSERT_TRUE(tree && mainTree);
  mainTree->setConstructionEditor([this](TOrmaItem* item) {
    return EditItemConstruction(*item, window.get()) == TItemConstructionEdit::changed;
  });
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(p->IsLCA());
  TOrmaItem* wall = p->Items(0);
  tree->SelectElementNode(wall);
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->results().lcaOk);
  const int years = p->bls();
  const auto element = perM2Year(page->results().impacts.impTotal, wall->area(), years);
  ASSERT_TRUE(p->CalcLCA());
  const TLCAImpacts building = p->LCABuilding().output.impTotal;
  const TLifespans lifespans = wall->Lifespans();
  const TOrmaCalcOptions options = wall->calcoptions();

  answer = mbYes;  // a copy of the library's construction
  bool edited = false;
  onModal<TfmEditMaterials>([&](TfmEditMaterials& form) {
    edited = true;
    const auto shown = perM2Year(form.lcaElement().output.impTotal, 1, years);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(shown[size_t(i)], element[size_t(i)], 0.05) << "editor, indicator " << i + 1;
    form.edConstructionName->setText("External wall, own copy");
    form.bbOk->click();
    if (form.isVisible()) ADD_FAILURE() << form.lastMessage().toStdString();
  });
  page->findChild<QToolButton*>("bb__EditLinkedConstruction")->click();
  ASSERT_TRUE(edited);
  QApplication::processEvents();
  ASSERT_TRUE(page->results().lcaOk);
  const auto after = perM2Year(page->results().impacts.impTotal, wall->area(), years);
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(after[size_t(i)], element[size_t(i)], 0.05) << "element, indicator " << i + 1;
  ASSERT_TRUE(p->CalcLCA());
  for (int i = 1; i <= 4; ++i)
    EXPECT_NEAR(p->LCABuilding().output.impTotal[i], building[i], std::abs(building[i]) * 1e-9 + 1e-9)
        << "building, indicator " << i;
  EXPECT_EQ(wall->Lifespans(), lifespans);
  const TOrmaCalcOptions now = wall->calcoptions();
  EXPECT_EQ(now.isUserResistances, options.isUserResistances);
  EXPECT_EQ(now.userRsi, options.userRsi);
  EXPECT_EQ(now.userRse, options.userRse);
}

// The sample wall's EPS made 16 → 20 cm in the editor: the element's NRE grows by the EPS layer's own NRE
// × 4/16, nothing else of the wall changes.
TEST_F(MainRoad, ThickerInsulationChangesOnlyTheInsulationsShare) {
  start({work + kHouse});
  auto* tree = window->findChild<TProjectTree*>();
  auto* mainTree = window->findChild<TMainTree*>();
  ASSERT_TRUE(tree && mainTree);
  mainTree->setConstructionEditor([this](TOrmaItem* item) {
    return EditItemConstruction(*item, window.get()) == TItemConstructionEdit::changed;
  });
  TOrmaProject* p = dm->project();
  TOrmaItem* wall = p->Items(0);
  tree->SelectElementNode(wall);
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->results().lcaOk);
  constexpr int kNRE = 1;
  const double before = page->results().impacts.impTotal[kNRE];
  // The EPS layer's own NRE in the element.
  TMatSections sections;
  ASSERT_TRUE(wall->GetSections(sections));
  const int eps = insulationLayer(sections);
  ASSERT_GE(eps, 0);
  ASSERT_NEAR(double(sections[0].layers[size_t(eps)].Thickness), 0.16, 1e-9);
  TLCAElement el;
  ASSERT_TRUE(wall->CalcLCA(el));
  double epsNRE = 0;
  for (const TLCAMaterial& m : el.sections[0].materials)
    if (m.input.originalLayerID == eps) epsNRE += m.output.impTotal[kNRE];
  FreeLCAElement(el);
  ASSERT_GT(epsNRE, 0);

  answer = mbYes;
  bool edited = false;
  onModal<TfmEditMaterials>([&](TfmEditMaterials& form) {
    edited = true;
    const int l = insulationLayer(form.sections());
    ASSERT_EQ(l, eps);
    EXPECT_TRUE(form.tsConstructionGraph->SetLayerThickness(0, l, 0.20L));
    form.edConstructionName->setText("External wall, EPS 20 cm");
    form.bbOk->click();
    if (form.isVisible()) ADD_FAILURE() << form.lastMessage().toStdString();
  });
  page->findChild<QToolButton*>("bb__EditLinkedConstruction")->click();
  ASSERT_TRUE(edited);
  QApplication::processEvents();
  ASSERT_TRUE(page->results().lcaOk);
  const double after = page->results().impacts.impTotal[kNRE];
  const double perM2Year = 1.0 / double(wall->area()) / p->bls();
  EXPECT_NEAR((after - before) * perM2Year, epsNRE * 4 / 16 * perM2Year, 0.05);
}

// The element page's impact values can be selected with the mouse where the mouse points at them; a value
// the mouse is not over is plain text (a selectable text lays itself out as a document and paints again after
// each new value: every element shown would pay for it).
TEST_F(MainRoad, ElementImpactValuesSelectableWhereTheMousePoints) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_TRUE(p && tree && page);
  tree->SelectElementNode(p->Items(0));
  page->tabs()->setCurrentIndex(page->tabs()->indexOf(page->findChild<QWidget*>("tsItem__Summary")));
  QApplication::processEvents();
  QList<QLabel*> values;
  for (int k = 1; k <= LCAIndCount; ++k) {
    values << page->findChild<QLabel*>(QStringLiteral("laItem%1").arg(k));
    ASSERT_NE(values.back(), nullptr);
    ASSERT_TRUE(values.back()->isVisible());
    EXPECT_FALSE(values.back()->text().isEmpty());
  }
  const auto enter = [](QLabel* v, const QPoint& at) {
    QEnterEvent e(at, at, v->mapToGlobal(QPointF(at)));
    QApplication::sendEvent(v, &e);
  };
  const auto leave = [](QLabel* v) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(v, &e);
  };
  const auto selectable = [](const QLabel* v) {
    return v->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
  };
  for (QLabel* v : values) EXPECT_FALSE(selectable(v)) << v->objectName().toStdString();

  // Pointed at and left without a selection: plain again.
  enter(values[0], QPoint(3, 3));
  EXPECT_TRUE(selectable(values[0]));
  leave(values[0]);
  EXPECT_FALSE(selectable(values[0]));

  // A double click on a value pointed at selects a word of it, which stays selected (and selectable) when
  // the mouse leaves; the other values stay plain.
  QLabel* value = values[1];
  const QPoint at(3, value->height() / 2);
  enter(value, at);
  QTest::mouseDClick(value, Qt::LeftButton, {}, at);
  const QString selected = value->selectedText();
  EXPECT_FALSE(selected.isEmpty());
  EXPECT_TRUE(value->text().contains(selected));
  leave(value);
  EXPECT_EQ(value->selectedText(), selected);
  for (QLabel* v : values) {
    if (v != value) {
      EXPECT_FALSE(selectable(v)) << v->objectName().toStdString();
    }
  }
}

// The element's materials table, refilled for each element shown while its tab is not in sight, is measured
// when the tab shows: at once, to the widths it takes when refilled in sight, its totals row following.
TEST_F(MainRoad, ElementMaterialsTableRefilledHiddenIsMeasuredWhenItsTabShows) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  auto* itemView = qobject_cast<TtsItemLCA*>(window->sheet(TfmMain::TSheet::tsItemLCA));
  ASSERT_TRUE(p && tree && page && itemView);
  QTableView* table = itemView->materialsGrid();
  QTableWidget* footer = itemView->materialsFooter();
  ASSERT_TRUE(table && footer);
  TOrmaItem* a = p->Items(0);
  tree->SelectElementNode(a);
  // The results tab and its materials tab in sight.
  page->tabs()->setCurrentWidget(page->ecobilanTab());
  auto* lcaTabs = itemView->findChild<QTabWidget*>();
  ASSERT_NE(lcaTabs, nullptr);
  for (int i = 0; i < lcaTabs->count(); ++i)
    if (lcaTabs->widget(i)->isAncestorOf(table)) lcaTabs->setCurrentIndex(i);
  QApplication::processEvents();
  ASSERT_TRUE(table->isVisible());
  const auto widths = [](const QTableView* v) {
    QList<int> w;
    for (int c = 0; c < v->model()->columnCount(); ++c) w << (v->isColumnHidden(c) ? -1 : v->columnWidth(c));
    return w;
  };
  const QList<int> forA = widths(table);
  TOrmaItem* b = nullptr;
  for (int i = 1; i < p->ItemsCount() && !b; ++i) {
    tree->SelectElementNode(p->Items(i));
    QApplication::processEvents();
    if (widths(table) != forA) b = p->Items(i);
  }
  ASSERT_NE(b, nullptr) << "no element whose materials table takes other widths";
  const QList<int> forB = widths(table);
  tree->SelectElementNode(a);
  QApplication::processEvents();
  ASSERT_EQ(widths(table), forA);

  // Refilled hidden: no column is measured or resized (neither those sized to their contents nor the material
  // names' column, which takes the room the others leave).
  QSet<int> fitted;
  for (int c = 0; c < table->horizontalHeader()->count(); ++c)
    if (table->horizontalHeader()->sectionResizeMode(c) == QHeaderView::ResizeToContents) fitted.insert(c);
  ASSERT_FALSE(fitted.isEmpty());
  page->tabs()->setCurrentIndex(page->tabs()->indexOf(page->findChild<QWidget*>("tsItem__Summary")));
  ASSERT_FALSE(table->isVisible());
  QSet<int> resized;
  const QMetaObject::Connection counting = QObject::connect(
      table->horizontalHeader(), &QHeaderView::sectionResized, [&resized](int c) { resized.insert(c); });
  tree->SelectElementNode(b);
  QApplication::processEvents();
  QObject::disconnect(counting);
  EXPECT_EQ(itemView->item(), b);
  EXPECT_FALSE(resized.intersects(fitted));
  EXPECT_TRUE(resized.isEmpty());

  // Shown: b's widths before any event is handled, the totals row as wide column by column.
  page->tabs()->setCurrentWidget(page->ecobilanTab());
  EXPECT_EQ(widths(table), forB);
  for (int c = 0; c < footer->columnCount(); ++c)
    if (!table->isColumnHidden(c)) {
      EXPECT_EQ(footer->columnWidth(c), table->columnWidth(c)) << c;
    }
  QApplication::processEvents();
  EXPECT_EQ(widths(table), forB);
}

// Opening a project fills the elements folder's tables once, though the folder is not shown, with the rows
// its showing gives.
TEST_F(MainRoad, OpeningAProjectFillsTheHiddenElementsFolderOnce) {
  using S = TfmMain::TSheet;
  start({work + kHouse});
  auto* folder = qobject_cast<TtsElemsFolder*>(window->sheet(S::tsElemsFolder));
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_TRUE(folder && tree);
  ASSERT_NE(window->currentSheet(), S::tsElemsFolder);
  TMemTable* tables[] = {&folder->elements(), &folder->materials(), &folder->groupedMaterials()};
  int resets[] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    QObject::connect(tables[i], &TMemTable::tableReset, [&resets, i] { ++resets[i]; });
  window->doFileOpen(work + kApartments);
  ASSERT_EQ(dm->CurrentFileName(), work + kApartments);
  ASSERT_NE(window->currentSheet(), S::tsElemsFolder);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(resets[i], 1) << i;
  // Each table's rows (identifier, name, first indicator) as the opening left them, then as shown.
  const auto rowsOf = [](TMemTable& t) {
    QStringList rows;
    for (int r = 0; r < t.recordCount(); ++r)
      rows << t.valueAt(r, t.fieldIndex("orma_id")).toString() + '|' +
                  t.valueAt(r, t.fieldIndex("name")).toString() + '|' +
                  t.valueAt(r, t.fieldIndex("imp1")).toString();
    return rows;
  };
  QList<QStringList> opened;
  for (TMemTable* t : tables) {
    EXPECT_GT(t->recordCount(), 0);
    opened << rowsOf(*t);
  }
  tree->SelectElementsFolder();
  ASSERT_EQ(window->currentSheet(), S::tsElemsFolder);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rowsOf(*tables[i]), opened[i]) << i;
}

// The elements folder's tables, refilled while the folder is not in sight, measure the columns sized to
// their contents only when they show: at once, to the widths a fit in sight gives.
TEST_F(MainRoad, TheHiddenElementsFolderMeasuresItsTablesWhenTheyShow) {
  using S = TfmMain::TSheet;
  start({work + kHouse});
  auto* folder = qobject_cast<TtsElemsFolder*>(window->sheet(S::tsElemsFolder));
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_TRUE(folder && tree);
  ASSERT_NE(window->currentSheet(), S::tsElemsFolder);
  QList<QTableView*> views;
  for (const char* name :
       {"dgElementsFolderPHB", "gdProjElementsSelect", "dgProjElements", "gdProjMaterialsSelect",
        "dgProjMaterials", "gdProjMaterialsGSelect", "dgProjMaterialsG"}) {
    views << folder->findChild<QTableView*>(name);
    ASSERT_NE(views.back(), nullptr) << name;
  }
  // The names' column takes the room left and follows its values: not one of the columns fitted to theirs.
  const auto stretched = [](QTableView* v) {
    auto* m = qobject_cast<TMemTableModel*>(v->model());
    for (int c = 0; m && c < m->columnCount(); ++c)
      if (m->fieldOfColumn(c) == m->table()->fieldIndex("name")) return c;
    return -1;
  };
  QList<QSet<int>> resized(views.size());
  QList<QMetaObject::Connection> counting;
  for (int i = 0; i < views.size(); ++i)
    counting << QObject::connect(views[i]->horizontalHeader(), &QHeaderView::sectionResized,
                                 [&resized, i](int c) { resized[i].insert(c); });
  window->doFileOpen(work + kApartments);
  ASSERT_EQ(dm->CurrentFileName(), work + kApartments);
  QApplication::processEvents();
  for (const auto& c : counting) QObject::disconnect(c);
  ASSERT_NE(window->currentSheet(), S::tsElemsFolder);
  for (int i = 0; i < views.size(); ++i) {
    if (views[i]->objectName() == "dgElementsFolderPHB") continue;  // fitted by its filling, hidden or not
    resized[i].remove(stretched(views[i]));
    EXPECT_TRUE(resized[i].isEmpty()) << views[i]->objectName().toStdString() << ": measured while hidden";
  }

  tree->SelectElementsFolder();
  ASSERT_EQ(window->currentSheet(), S::tsElemsFolder);
  for (QTableView* v : views) {
    // Its tabs in front, outermost first.
    QList<QTabWidget*> tabs;
    for (QWidget* w = v; w && w != folder; w = w->parentWidget())
      if (auto* t = qobject_cast<QTabWidget*>(w)) tabs.prepend(t);
    for (QTabWidget* t : tabs)
      for (int k = 0; k < t->count(); ++k)
        if (t->widget(k)->isAncestorOf(v)) t->setCurrentIndex(k);
    ASSERT_TRUE(v->isVisible()) << v->objectName().toStdString();
    QHeaderView* h = v->horizontalHeader();
    QList<int> shown;
    for (int c = 0; c < h->count(); ++c) shown << h->sectionSize(c);
    // A fit in sight by the sections' modes gives the same widths (the names' column follows the room the
    // window's layout leaves it).
    QMetaObject::invokeMethod(h, "resizeSections");
    QApplication::processEvents();
    for (int c = 0; c < h->count(); ++c)
      if (c != stretched(v)) {
        EXPECT_EQ(h->sectionSize(c), shown[c]) << v->objectName().toStdString() << " column " << c;
      }
    EXPECT_GT(v->model()->rowCount(), 0) << v->objectName().toStdString();
  }
}

// ==== The elements folder's ranking lists and the key of its phases; the home page without an LCA ====

// Under another norm the indicators change (Luxembourg: Ienv, Iprim, Ieco, Ieco12): the ranking lists of the
// three comparisons name the indicators their number columns name, the chosen position stays, and the 25
// highest and the ordering go by the indicator chosen.
TEST_F(MainRoad, RankingListsNameTheIndicatorsOfTheColumns) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  auto* home = qobject_cast<TtsHome*>(window->sheet(TfmMain::TSheet::tsHome));
  auto* folder = qobject_cast<TtsElemsFolder*>(window->sheet(TfmMain::TSheet::tsElemsFolder));
  ASSERT_TRUE(p && tree && home && folder);
  ASSERT_NE(p->LCACalcNorm(), cnLux);
  tree->SelectElementsFolder();
  TLCAComparisonPanel* panels[] = {folder->elementsPanel(), folder->materialsPanel(), folder->groupedPanel()};
  const int chosen = 1;
  for (TLCAComparisonPanel* panel : panels) panel->indicatorChoice()->setCurrentIndex(chosen);
  const auto expectListsNameTheColumns = [&](const std::string& when) {
    SCOPED_TRACE(when);
    for (TLCAComparisonPanel* panel : panels) {
      const QComboBox* list = panel->indicatorChoice();
      SCOPED_TRACE(list->objectName().toStdString());
      ASSERT_EQ(list->count(), LCAIndCount);
      EXPECT_EQ(list->currentIndex(), chosen);
      for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
        EXPECT_EQ(list->itemText(k - LCAIndPosFirst), dmLCA()->GetIndicatorName(k));
        const TMemTable* t = panel->table();
        const QString title =
            t->fieldDefs()[size_t(t->fieldIndex(QStringLiteral("imp%1").arg(k)))].displayName;
        EXPECT_TRUE(title.startsWith(list->itemText(k - LCAIndPosFirst))) << title.toStdString();
      }
    }
  };
  expectListsNameTheColumns("sample's norm");
  const QString before = folder->elementsPanel()->indicatorChoice()->itemText(chosen);

  tree->SelectElementNode(p);
  QAction* lux = home->normMenu()->findChild<QAction*>(QStringLiteral("meNorm%1").arg(int(cnLux)));
  ASSERT_NE(lux, nullptr);
  lux->trigger();
  ASSERT_EQ(p->LCACalcNorm(), cnLux);
  tree->SelectElementsFolder();
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsElemsFolder);
  expectListsNameTheColumns("Luxembourg");
  EXPECT_NE(folder->elementsPanel()->indicatorChoice()->itemText(chosen), before);
  // The ordering goes by the indicator the list names.
  folder->findChild<QPushButton*>("bbOrderElements")->click();
  TMemTable& t = folder->elements();
  std::vector<double> ranked;
  for (int r = 0; r < t.recordCount(); ++r)
    ranked.push_back(t.valueAt(r, t.fieldIndex(QStringLiteral("num_imp%1").arg(chosen + 1))).toDouble());
  ASSERT_GT(ranked.size(), 2u);
  EXPECT_TRUE(std::is_sorted(ranked.begin(), ranked.end()) || std::is_sorted(ranked.rbegin(), ranked.rend()));
  for (const char* lang : {"meOptionsLangDe", "meOptionsLangFr"}) {
    window->action(lang)->trigger();
    expectListsNameTheColumns(lang);
  }
}

namespace {

// The bar sets of a chart, by their labels and brushes.
QList<QPair<QString, QBrush>> barSetsOf(const QChart* chart) {
  QList<QPair<QString, QBrush>> out;
  if (!chart) return out;
  for (QAbstractSeries* s : chart->series())
    if (auto* bars = qobject_cast<QAbstractBarSeries*>(s))
      for (const QBarSet* set : bars->barSets())
        if (set->brush().style() != Qt::NoBrush) out.append({set->label(), set->brush()});
  return out;
}

}  // namespace

// The elements comparison, bars side by side without the total, stacks each element's phases in its colour
// and tells them apart by their hatches: each box of the life cycle has the swatch of its hatch beside it
// (greyed while the phase is not drawn), the bar sets are named after their phases in the language shown,
// and every element's bars show on the white plot (no colour near white, as the sample's "North and east
// windows" had). The folder is photographed in four languages.
TEST_F(MainRoad, ElementsComparisonKeysItsPhaseHatches) {
  start({work + kHouse});
  auto* tree = window->findChild<TProjectTree*>();
  auto* folder = qobject_cast<TtsElemsFolder*>(window->sheet(TfmMain::TSheet::tsElemsFolder));
  ASSERT_TRUE(tree && folder);
  window->resize(1280, 800);
  tree->SelectElementsFolder();
  TLCAComparisonPanel* elems = folder->elementsPanel();
  auto* comparisons = qobject_cast<QTabWidget*>(elems->parentWidget()->parentWidget());
  ASSERT_NE(comparisons, nullptr);
  folder->tabs()->setCurrentWidget(comparisons);
  comparisons->setCurrentWidget(elems);
  folder->findChild<QRadioButton*>("radProjElems__SelectAll")->click();
  elems->options().separated->click();
  folder->totalBox()->setChecked(false);
  QApplication::processEvents();

  const struct {
    const char* box;
    const char* swatch;
    Qt::BrushStyle hatch;
  } phases[] = {{"ckElemsFolder__Manufacturing", "imElemsFolderManufacturing", Qt::BDiagPattern},
                {"ckElemsFolder__Transport", "imElemsFolderTransport", Qt::FDiagPattern},
                {"ckElemsFolder__Replacement", "imElemsFolderReplacement", Qt::HorPattern},
                {"ckElemsFolder__Elimination", "imElemsFolderElimination", Qt::VerPattern}};
  for (const char* lang : {"Fr", "De", "En", "It"}) {
    SCOPED_TRACE(lang);
    window->action(QString("meOptionsLang") + lang)->trigger();
    QApplication::processEvents();
    const QList<QPair<QString, QBrush>> sets = barSetsOf(elems->charts()[0]);
    ASSERT_FALSE(sets.isEmpty());
    for (const auto& ph : phases) {
      SCOPED_TRACE(ph.box);
      auto* box = folder->findChild<QCheckBox*>(ph.box);
      auto* swatch = folder->findChild<QLabel*>(ph.swatch);
      ASSERT_TRUE(box && swatch);
      // The swatch stands just before its box, on its line, and holds the hatch of the phase's bars.
      EXPECT_TRUE(box->isVisible() && swatch->isVisible());
      EXPECT_TRUE(swatch->isEnabled());
      const QRect s = swatch->geometry(), b = box->geometry();
      EXPECT_EQ(swatch->parentWidget(), box->parentWidget());
      EXPECT_LE(s.right(), b.left());
      EXPECT_LT(b.left() - s.right(), 3 * s.width());
      EXPECT_TRUE(s.top() < b.bottom() && b.top() < s.bottom());
      QImage hatch(s.size(), QImage::Format_RGB888);
      hatch.fill(swatch->palette().color(QPalette::Window));
      PaintColorSwatch(hatch, QColorToLCAColor(swatch->palette().color(QPalette::WindowText)), ph.hatch);
      EXPECT_EQ(swatch->pixmap().toImage().convertToFormat(QImage::Format_RGB888), hatch);
      // The bars of the phase carry its hatch and its name in the language shown, as its box names it.
      const QString name = box->text();
      EXPECT_FALSE(name.isEmpty());
      int named = 0;
      for (const auto& [label, brush] : sets)
        if (brush.style() == ph.hatch) {
          EXPECT_EQ(label, name);
          ++named;
        }
      EXPECT_GT(named, 0);
    }
    // Every bar shows on the plot by its own colour.
    for (const auto& [label, brush] : sets)
      EXPECT_GE(ChartColorDistance(QColorToLCAColor(brush.color()), PlotBackgroundColor(elems->charts()[0])),
                ChartMinBackgroundDistance)
          << label.toStdString() << " " << brush.color().name().toStdString();
    const QStringList cut = CutTexts(folder);
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    EXPECT_TRUE(window->grab().save(QDir::currentPath() + "/main_elemsfolder_phases_" +
                                    QString(lang).toLower() + ".png"));
  }
  // A phase left out greys its key; the total alone greys them all.
  folder->findChild<QCheckBox*>("ckElemsFolder__Replacement")->setChecked(false);
  EXPECT_FALSE(folder->findChild<QLabel*>("imElemsFolderReplacement")->isEnabled());
  EXPECT_TRUE(folder->findChild<QLabel*>("imElemsFolderManufacturing")->isEnabled());
  folder->totalBox()->setChecked(true);
  for (const auto& ph : phases) EXPECT_FALSE(folder->findChild<QLabel*>(ph.swatch)->isEnabled()) << ph.swatch;
}

// Building physics alone always works on construction elements: the home page hides what is analysed
// there (a click on it changed nothing that lasted); it comes back with the LCA, clickable, and the choice
// made there is saved.
TEST_F(MainRoad, WhatToAnalyseGoesWithTheLCA) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_TRUE(p && tree && p->IsLCA());
  tree->SelectElementNode(p);
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsHome);
  const auto box = [&] {
    return window->sheet(TfmMain::TSheet::tsHome)->findChild<QGroupBox*>("gb__WhatToAnalyse");
  };
  ASSERT_NE(box(), nullptr);
  EXPECT_TRUE(box()->isVisible() && box()->isEnabled());

  window->findChild<QAction*>("me__PHB")->trigger();
  ASSERT_FALSE(p->IsLCA());
  EXPECT_FALSE(box()->isVisible());
  EXPECT_FALSE(box()->isEnabled());
  window->action("ac__FileSave")->trigger();
  ASSERT_FALSE(p->Modified());
  window->action("ac__FileClose")->trigger();
  window->doFileOpen(work + kHouse);
  p = dm->project();
  ASSERT_TRUE(p && !p->IsLCA());
  tree->SelectElementNode(p);
  EXPECT_FALSE(box()->isVisible());

  window->findChild<QAction*>("me__PHBEcobilan")->trigger();
  ASSERT_TRUE(p->IsLCA());
  ASSERT_TRUE(box()->isVisible() && box()->isEnabled());
  QRadioButton* building = box()->findChild<QRadioButton*>("rb__CompleteBuiding");
  ASSERT_NE(building, nullptr);
  QTest::mouseClick(building, Qt::LeftButton);
  EXPECT_EQ(p->Content(), contBuilding);
  EXPECT_TRUE(p->Modified());
  window->action("ac__FileSave")->trigger();
  window->action("ac__FileClose")->trigger();
  window->doFileOpen(work + kHouse);
  ASSERT_NE(dm->project(), nullptr);
  EXPECT_EQ(dm->project()->Content(), contBuilding);
}

// ---------------------------------------------------------------------------------------------------------
// The comparison of projects reads other files without touching the open project

namespace {

// Two variants of a project saved into one folder with a construction of their user that stands for the
// project's first element.
struct TSharedConstructionVariants {
  QString a, b;  // file names
  QString shared = "5D0C4F7A-1B2E-4C3D-9E8F-A1B2C3D4E5F6";
};

// Variants A and B of the house saved by a user whose own construction stands for the house's first element;
// it was edited between the two saves (its first layer 10 cm thicker in B), and this machine's libraries
// lack it.
void saveVariantsOfASharedConstruction(TdmTharmel& dm, const QString& folder,
                                       TSharedConstructionVariants& v) {
  TMaterialList* list = dm.MaterialList().materialList();
  ASSERT_NE(list, nullptr);
  const QString house = folder + kHouse;
  v.a = folder + "variant A.orma";
  v.b = folder + "variant B.orma";
  {
    TOrmaProject p;
    p.LoadProject(house);
    TOrmaItem* wall = firstItem(p);
    ASSERT_NE(wall, nullptr);
    QString id = wall->ConsOrVariationId(), country;
    SplitMaterialIdSuffix(id, country);
    int at = -1;
    const auto* cons = dynamic_cast<const TConstructionMaterialDB*>(list->FindMaterialDB(id, at));
    ASSERT_NE(cons, nullptr);
    std::unique_ptr<TBasicMaterialDB> copy = cons->CreateCopy();
    auto* mine = static_cast<TConstructionMaterialDB*>(copy.get());
    mine->id = v.shared;
    mine->readonly = false;
    ASSERT_GE(list->AddMaterialDB(copy, matorgUser), 0);
    wall->RedirectConstruction(v.shared);
    p.SaveProject(v.a);
    TMatSections sections;
    ASSERT_TRUE(StrToMatSections(list, mine->construction()->Construction, sections));
    sections[0].layers[0].Thickness += 0.1L;
    mine->construction()->Construction = MatSectionsToStr(sections);
    p.SaveProject(v.b);
  }
  int at = -1;
  ASSERT_TRUE(list->RemoveMaterialDB(list->FindMaterialDB(v.shared, at)));
  list->SaveMaterialsDBList();
}

}  // namespace

// Variants A and B of the house share a construction of the user who saved them, edited between the two saves
// (its first layer 10 cm thicker in B); this machine's libraries lack it. B opened, then A: comparing A with
// B gives B its own figures and leaves A's construction, figures, file text and the project library as they
// were.
TEST_F(MainRoad, AComparedFileLeavesTheOpenProjectsConstructionsAlone) {
  start({work + kHouse});
  TSharedConstructionVariants v;
  saveVariantsOfASharedConstruction(*dm, work, v);
  ASSERT_FALSE(HasFatalFailure());
  TMaterialList* list = dm->MaterialList().materialList();

  window->doFileOpen(v.b);
  TOrmaProject* b = dm->project();
  ASSERT_NE(b, nullptr);
  const long double uB = firstItem(*b)->UValue().U;
  b->CalcLCA(-1);
  const TLCAImpacts totalsB = b->LCABuilding().output.impTotal;

  window->doFileOpen(v.a);
  TOrmaProject* a = dm->project();
  ASSERT_NE(a, nullptr);
  TOrmaItem* wallA = firstItem(*a);
  const long double uA = wallA->UValue().U;
  ASSERT_NE(uA, uB);
  a->CalcLCA(-1);
  const TLCAImpacts totalsA = a->LCABuilding().output.impTotal;
  ASSERT_NE(totalsA[1], totalsB[1]);
  const QString textA = projectTextWithoutDate(a);
  QFile library(list->MatDBProjFileName());
  ASSERT_TRUE(library.open(QIODevice::ReadOnly));
  const QByteArray libraryBytes = library.readAll();
  library.close();

  {
    TfmBuildingsCompare compare(a, dm->LCAprefs(), window.get());
    compare.addFiles({v.b});
    TMemTable& rows = compare.buildings();
    ASSERT_EQ(rows.recordCount(), 2);
    for (int k = 1; k <= LCAIndCount; ++k)
      EXPECT_DOUBLE_EQ(rows.valueAt(1, rows.fieldIndex(QString("imp%1").arg(k))).toDouble(), totalsB[k]) << k;
  }
  EXPECT_EQ(dm->project(), a);
  EXPECT_EQ(wallA->UValue().U, uA);
  a->CalcLCA(-1);
  for (int k = 1; k <= LCAIndCount; ++k)
    EXPECT_DOUBLE_EQ(a->LCABuilding().output.impTotal[k], totalsA[k]) << k;
  EXPECT_EQ(projectTextWithoutDate(a), textA);
  EXPECT_FALSE(a->Modified());
  list->SaveMaterialsDBList();
  ASSERT_TRUE(library.open(QIODevice::ReadOnly));
  EXPECT_EQ(library.readAll(), libraryBytes);
}

// The main window over a program folder of its own, whose materials folder the test may write (a library
// update adds files there): the libraries are copies of the shipped ones, every other entry is linked.
class MainRoadOwnLibraries : public MainRoad {
 protected:
  QString programFolder() const override { return program.path() + "/"; }
  void SetUp() override {
    const QDir shipped(programDir());
    for (const QFileInfo& entry : shipped.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
      const QString to = program.filePath(entry.fileName());
      if (entry.fileName() != "MCT") {
        ASSERT_TRUE(QFile::link(entry.absoluteFilePath(), to)) << to.toStdString();
        continue;
      }
      ASSERT_TRUE(QDir().mkpath(to));
      for (const QFileInfo& file : QDir(entry.absoluteFilePath()).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(file.absoluteFilePath(), to + "/" + file.fileName()));
    }
    MainRoad::SetUp();
  }

  // A producer's library file in a shared folder, of its own company, name and record identifiers (those
  // of the sample library with the first group replaced).
  QString sharedLibrary(const QString& name, const QByteArray& companyId, const QByteArray& idGroup) {
    QByteArray text = ShellTestFolders::read(testsupport::fixturesDir() + "/matdb/current.cel");
    text.replace("company=\"Sample producer\"", "company=\"" + name.toUtf8() + "\"");
    text.replace("3C1D2B4A-5E6F-4708-9A1B-2C3D4E5F6071", companyId);
    text.replace("A1B2C3D4-", idGroup + "-");
    const QString file = shared.filePath(name + ".cel");
    ShellTestFolders::write(file, text);
    return file;
  }

  // Drives the update wizard once it shows, as a user without connection does: Next (the server does not
  // answer), the shared library file typed and added, Next (it is copied), Finish.
  void updateWithSharedLibraryWhenAsked(const QString& file) {
    QTimer::singleShot(0, [this, file] {
      auto* wizard = qobject_cast<TfmMatDBUpdate*>(QApplication::activeModalWidget());
      if (!wizard) {
        ADD_FAILURE() << "no update wizard";
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        return;
      }
      wizard->bbNext->click();
      wizard->dlgAddMatDB->setText(file);
      wizard->bb__Add->click();
      EXPECT_TRUE(wizard->bbNext->isEnabled());
      wizard->bbNext->click();
      EXPECT_TRUE(wizard->updated());
      wizard->bbFinish->click();
      if (wizard->isVisible()) wizard->bbCancel->click();
    });
  }

  QTemporaryDir program, shared;
};

// The libraries updated while the house is open, through the help menu's "Téléchargement des nouvelles
// constructions…" and through the construction library's "Mise à jour des matériaux…": every library is
// read again and the records the elements held are freed. The elements find their records again by
// identifier: the tree's hint and its U column, the U-values, the elements' and the building's LCA and the
// saved file are what they were, and the project is not modified (under AddressSanitizer, an element that
// kept its record reads freed memory here).
TEST_F(MainRoadOwnLibraries, LibrariesUpdatedUnderAnOpenProjectLeaveItsFiguresAndFile) {
  qputenv("VITREL_MATDB_URL", "https://127.0.0.1:9/");
  start({work + kHouse});
  window->setActionHandler("ac__EditConstructions", [this] {
    TOrmaCalcOptions opts = dm->DefaultORMAopts();
    EditConstructionLibrary(opts, window.get());
  });
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_TRUE(p && tree);
  TMaterialList* registry = dm->MaterialList().materialList();
  ASSERT_NE(registry, nullptr);

  struct Figures {
    QString hint;
    std::vector<long double> u;
    std::vector<TLCAImpacts> elements;
    TLCAImpacts building{};
    QString file;
  };
  const auto figures = [&] {
    Figures f;
    TOrmaItem* wall = firstItem(*p);
    tree->showHintFor(tree->FindTreeNode(wall, pnkElement));
    f.hint = tree->hintPanel()->toPlainText();
    window->grab();  // the tree's U column
    for (int i = 0; i < p->ItemsCount(); ++i) {
      TOrmaItem* item = p->Items(i);
      const TOrmaItemUValue u = item->UValue();
      f.u.push_back(u.valid ? u.U : -1);
      TLCAElement el;
      f.elements.push_back(item->CalcLCA(el) ? item->Impacts().impTotal : TLCAImpacts{});
      FreeLCAElement(el);
    }
    p->CalcLCA(-1);
    f.building = p->LCABuilding().output.impTotal;
    f.file = projectTextWithoutDate(p);
    return f;
  };
  const Figures before = figures();
  ASSERT_GT(before.u.size(), 0u);
  ASSERT_GT(before.u[0], 0);
  ASSERT_NE(before.building[1], 0);
  ASSERT_FALSE(p->Modified());

  // Each road arms the wizard's driver once the window that leads to the wizard is up.
  using TArm = std::function<void()>;
  const struct {
    const char* road;
    const char* library;
    const char* companyId;
    const char* idGroup;
    std::function<void(const TArm&)> update;
  } roads[] = {
      {"help menu", "Team A", "3C1D2B4A-5E6F-4708-9A1B-2C3D4E5F60A1", "5E0A0001",
       [&](const TArm& armWizard) {
         armWizard();
         window->action("ac__UpdateConstructions")->trigger();
       }},
      {"construction library", "Team B", "3C1D2B4A-5E6F-4708-9A1B-2C3D4E5F60B2", "5E0B0002",
       [&](const TArm& armWizard) {
         QTimer::singleShot(0, [&] {
           auto* browser = qobject_cast<TfmMaterialsDBSearch*>(QApplication::activeModalWidget());
           if (!browser) {
             ADD_FAILURE() << "no construction library";
             if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
             return;
           }
           armWizard();
           browser->ac__MaterialsUpdate->trigger();
           browser->reject();
         });
         window->action("ac__EditConstructions")->trigger();
       }},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    const QString file = sharedLibrary(r.library, r.companyId, r.idGroup);
    r.update([&] { updateWithSharedLibraryWhenAsked(file); });
    // The libraries were read again, the new one with them.
    ASSERT_GE(registry->IndexOfMaterialsDBCompany(r.library), 0);
    EXPECT_EQ(dm->project(), p);
    const Figures after = figures();
    EXPECT_EQ(after.hint, before.hint);
    EXPECT_EQ(after.u, before.u);
    ASSERT_EQ(after.elements.size(), before.elements.size());
    for (std::size_t i = 0; i < before.elements.size(); ++i)
      for (int k = 1; k <= LCAIndCount; ++k)
        EXPECT_DOUBLE_EQ(after.elements[i][k], before.elements[i][k]) << i;
    for (int k = 1; k <= LCAIndCount; ++k) EXPECT_DOUBLE_EQ(after.building[k], before.building[k]) << k;
    EXPECT_EQ(after.file, before.file);
    EXPECT_FALSE(p->Modified());
  }
  qunsetenv("VITREL_MATDB_URL");
}

// A producer's library updated while the house is open, its wall on a construction of that library: the
// new version makes the construction's first layer 10 cm thicker. The update asked for by the user, the wall
// computes with the new version at once, the project is marked modified and its file saves that version.
TEST_F(MainRoadOwnLibraries, AnUpdateThatChangesAConstructionOfTheProjectMarksItModified) {
  qputenv("VITREL_MATDB_URL", "https://127.0.0.1:9/");
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  TMaterialList* registry = dm->MaterialList().materialList();
  TOrmaItem* wall = firstItem(*p);
  ASSERT_NE(wall, nullptr);
  QString id = wall->ConsOrVariationId(), country;
  SplitMaterialIdSuffix(id, country);
  int at = -1;
  const auto* shipped = dynamic_cast<const TConstructionMaterialDB*>(registry->FindMaterialDB(id, at));
  ASSERT_NE(shipped, nullptr);
  TMatSections sections;
  ASSERT_TRUE(StrToMatSections(registry, shipped->construction()->Construction, sections));
  const QString ownLayers = MatSectionsToStr(sections);
  sections[0].layers[0].Thickness += 0.1L;
  const QString thickerLayers = MatSectionsToStr(sections);
  const QString producerId = "5E0D0000-0000-4000-8000-000000000001";
  // Version 1 of the producer's library holds the wall's construction under its own identifier, version 2
  // (in the shared folder) the same with the first layer thicker.
  const auto writeLibrary = [&](const QString& file, int version, const QString& layers) {
    std::unique_ptr<TBasicMaterialDB> copy = shipped->CreateCopy();
    auto* theirs = static_cast<TConstructionMaterialDB*>(copy.get());
    theirs->id = producerId;
    theirs->construction()->Construction = layers;
    TMaterialsDB library(nullptr, matorgProductor, true);
    library.SetCompany("Team D");
    library.SetCompanyId("3C1D2B4A-5E6F-4708-9A1B-2C3D4E5F60D4");
    library.SetVersion(version);
    library.SetCreationDate(46000 + version);
    EXPECT_GE(library.add(std::move(copy), QString()), 0);
    QDir().mkpath(QFileInfo(file).path());
    EXPECT_EQ(library.SaveToFile(file), 0) << library.LastError().toStdString();
  };
  const QString file = shared.filePath("Team D.cel");
  writeLibrary(program.filePath("MCT/Team D.cel"), 1, ownLayers);
  writeLibrary(file, 2, thickerLayers);
  QStringList comments;
  dm->LoadMaterials(comments);
  wall->RedirectConstruction(producerId);
  const long double uBefore = wall->UValue().U;
  const QString fileBefore = projectTextWithoutDate(p);
  ASSERT_TRUE(fileBefore.contains(producerId));
  ASSERT_FALSE(p->Modified());

  TConstruction thicker(registry, thickerLayers);
  long double thickness = 0;
  const TOrmaCalcOptions opts = wall->calcoptions();
  const TUValueResult expected =
      thicker.CalcUValueAndThickness(opts.OwnerEnvAgainst, opts.OwnerEnvType, opts.IsDoor, opts.NormForCalc,
                                     opts.isUserResistances, opts.userRsi, opts.userRse, thickness);
  ASSERT_TRUE(expected.valid);
  ASSERT_NE(expected.U, uBefore);

  updateWithSharedLibraryWhenAsked(file);
  window->action("ac__UpdateConstructions")->trigger();
  const int library = registry->IndexOfMaterialsDBCompany("Team D");
  ASSERT_GE(library, 0);
  ASSERT_EQ(registry->MaterialsDBFromIndex(library)->Version(), 2);
  EXPECT_EQ(wall->UValue().U, expected.U);
  EXPECT_TRUE(p->Modified());
  EXPECT_NE(projectTextWithoutDate(p), fileBefore);
  qunsetenv("VITREL_MATDB_URL");
}

// The materials block of a project file ("BEGIN MATERIALS" to its "END"), as a constructions file holds it.
QByteArray materialsBlockOf(const QString& projectFile) {
  QByteArray block;
  int depth = 0;
  for (const QByteArray& line : ShellTestFolders::read(projectFile).split('\n')) {
    const QByteArray t = line.trimmed();
    if (depth == 0 && t != "BEGIN MATERIALS") continue;
    block += line + '\n';
    if (t.startsWith("BEGIN")) ++depth;
    if (t == "END" && --depth == 0) break;
  }
  return block;
}

// Variant A of the house open, the library browser imports a colleague's constructions file that holds A's
// wall construction with its first layer 10 cm thicker (B's): the import is there beside A's own, and A keeps
// its U-value, its figures and the text it saves, unmodified.
TEST_F(MainRoad, ImportedConstructionsLeaveTheOpenProjectsConstructionAlone) {
  start({work + kHouse});
  TSharedConstructionVariants v;
  saveVariantsOfASharedConstruction(*dm, work, v);
  ASSERT_FALSE(HasFatalFailure());
  TMaterialList* list = dm->MaterialList().materialList();
  const QString colleagues = work + "colleague.orma";
  const QByteArray block = materialsBlockOf(v.b);
  ASSERT_TRUE(block.contains(v.shared.toLatin1()));
  ShellTestFolders::write(colleagues, block);

  window->doFileOpen(v.a);
  TOrmaProject* a = dm->project();
  ASSERT_NE(a, nullptr);
  TOrmaItem* wallA = firstItem(*a);
  ASSERT_NE(wallA, nullptr);
  const long double uA = wallA->UValue().U;
  a->CalcLCA(-1);
  const TLCAImpacts totalsA = a->LCABuilding().output.impTotal;
  const QString textA = projectTextWithoutDate(a);
  TMaterialsDB* projectLibrary = list->GetProjMaterialsDB(false);
  ASSERT_NE(projectLibrary, nullptr);
  const int records = projectLibrary->Count();

  window->setActionHandler("ac__EditConstructions", [this] {
    TOrmaCalcOptions opts = dm->DefaultORMAopts();
    EditConstructionLibrary(opts, window.get());
    dm->updateDefaultOrmaOptions(opts);
  });
  answer = mbOK;
  int imported = -1;
  onModal<TfmMaterialsDBSearch>([&](TfmMaterialsDBSearch& b) {
    imported = b.ImportConstructions(colleagues);  // what "Importer..." does with the file chosen
  });
  window->action("ac__EditConstructions")->trigger();
  ASSERT_GE(imported, 1);
  EXPECT_GT(projectLibrary->Count(), records);

  EXPECT_EQ(firstItem(*a), wallA);
  EXPECT_DOUBLE_EQ(double(wallA->UValue().U), double(uA));
  a->CalcLCA(-1);
  for (int k = 1; k <= LCAIndCount; ++k)
    EXPECT_DOUBLE_EQ(a->LCABuilding().output.impTotal[k], totalsA[k]) << k;
  EXPECT_FALSE(a->Modified());
  EXPECT_EQ(projectTextWithoutDate(a), textA);
}

// The house open under Minergie-ECO (60 years) compared with its variant under DGNB (50 years): the variant
// counts over the open project's 60 years, as its lifespan column says, so that both totals cover one
// period.
TEST_F(MainRoad, AComparedFileCountsOverTheOpenProjectsStudyPeriod) {
  start({work + kHouse});
  const QString dgnb = work + "house under DGNB.orma";
  {
    TOrmaProject p;
    p.LoadProject(work + kHouse);
    p.setLCACalcNorm(cnDGNB);
    p.SaveProject(dgnb);
  }
  window->doFileOpen(dgnb);
  TOrmaProject* variant = dm->project();
  ASSERT_NE(variant, nullptr);
  ASSERT_EQ(variant->bls(), 50);
  variant->CalcLCA(-1);
  const double ownPeriod = variant->LCABuilding().output.impTotal[1];
  variant->CalcLCA(60);
  const TLCAImpacts sixtyYears = variant->LCABuilding().output.impTotal;
  ASSERT_NE(sixtyYears[1], ownPeriod);

  window->doFileOpen(work + kHouse);
  TOrmaProject* house = dm->project();
  ASSERT_NE(house, nullptr);
  ASSERT_EQ(house->bls(), 60);
  house->CalcLCA(-1);
  TfmBuildingsCompare compare(house, dm->LCAprefs(), window.get());
  compare.addFiles({dgnb});
  TMemTable& rows = compare.buildings();
  ASSERT_EQ(rows.recordCount(), 2);
  for (int r = 0; r < 2; ++r) EXPECT_EQ(rows.valueAt(r, rows.fieldIndex("lifespan")).toInt(), 60) << r;
  for (int k = 1; k <= LCAIndCount; ++k)
    EXPECT_DOUBLE_EQ(rows.valueAt(1, rows.fieldIndex(QString("imp%1").arg(k))).toDouble(), sixtyYears[k])
        << k;
  EXPECT_EQ(dm->LCAGetLifespan(), 60);
}

// Opened from the menu in German, English and Italian, the comparison names its tabs and its move buttons in
// that language, and a file from a deep folder leaves the data-version column in view.
TEST_F(MainRoad, TheComparisonSpeaksTheLanguageInUseAndKeepsTheDataColumnInView) {
  start({work + kHouse});
  window->resize(1280, 900);
  const QString deep = work + "Projets du bureau/2026/Immeubles de la rue du Lac, variantes de chauffage/";
  ASSERT_TRUE(QDir().mkpath(deep));
  const QString other = deep + "Immeuble rue du Lac 12, variante pompe à chaleur géothermique.orma";
  ASSERT_TRUE(QFile::copy(work + kHouse, other));
  struct Case {
    const char* lang;
    QStringList texts;  // the two tabs, then Up and Down
  };
  const Case cases[] = {
      {"De", {"Gebäude", "Vergleich", "Nach oben", "Nach unten"}},
      {"En", {"Buildings", "Comparison", "Move up", "Move down"}},
      {"It", {"Edifici", "Confronto", "Sposta su", "Sposta giù"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    window->action(QString("meOptionsLang") + c.lang)->trigger();
    QApplication::processEvents();
    bool seen = false;
    onModal<TfmBuildingsCompare>([&](TfmBuildingsCompare& d) {
      seen = true;
      d.addFiles({other});
      QApplication::processEvents();
      auto* tabs = d.findChild<QTabWidget*>("pcCompare");
      ASSERT_NE(tabs, nullptr);
      const QStringList shown{tabs->tabText(0), tabs->tabText(1), d.findChild<QPushButton*>("bbUp")->text(),
                              d.findChild<QPushButton*>("bbDown")->text()};
      EXPECT_EQ(shown, c.texts);
      // Every column, the data version last, lies inside the grid's visible width.
      QTableView* grid = d.grid();
      const int last = grid->model()->columnCount() - 1;
      EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width())
          << grid->columnWidth(0);
      EXPECT_TRUE(d.grab().save(QDir::currentPath() + "/compare_" + QString(c.lang).toLower() + ".png"));
    });
    window->action("ac__BuildingsCompare")->trigger();
    EXPECT_TRUE(seen);
  }
  window->action("meOptionsLangFr")->trigger();
}

// A file saved with older reference data is computed with those of the open project, and its row says so;
// the open project's row names its own.
TEST_F(MainRoad, TheComparisonNamesTheDataVersionOfEachRow) {
  start({work + kHouse});
  const QString older = work + "house with KBOB 2016.orma";
  {
    TOrmaProject p;
    p.LoadProject(work + kHouse);
    p.setLCACalcNorm(cnFreeCh);
    p.LCACalcOpts().calcVersion = verMECO2016;
    p.LCACalcOpts().dataVersion = datKBOB2016;
    p.SaveProject(older);
    TOrmaProject again;
    again.LoadProject(older);
    ASSERT_EQ(again.LCAGetDataVersion(), datKBOB2016);
  }
  TOrmaProject* house = dm->project();
  ASSERT_NE(house, nullptr);
  house->CalcLCA(-1);
  ASSERT_NE(dmLCA(), nullptr);
  const QString connected = DataVersionName(dmLCA()->dataVersion());
  ASSERT_NE(dmLCA()->dataVersion(), datKBOB2016);
  TfmBuildingsCompare compare(house, dm->LCAprefs(), window.get());
  compare.addFiles({older});
  TMemTable& rows = compare.buildings();
  ASSERT_EQ(rows.recordCount(), 2);
  const int data = rows.fieldIndex("data");
  EXPECT_EQ(rows.valueAt(0, data).toString(), connected);
  EXPECT_EQ(rows.valueAt(1, data).toString(),
            connected + " (fichier : " + DataVersionName(datKBOB2016) + ")");
  // The column is shown, titled in the language in use.
  const int column = compare.grid()->model()->columnCount() - 1;
  EXPECT_EQ(compare.grid()->model()->headerData(column, Qt::Horizontal).toString(), "Données ACV");
  compare.resize(1100, 700);
  compare.show();
  for (const char* lang : {"Fr", "De", "En", "It"}) {
    window->action(QString("meOptionsLang") + lang)->trigger();
    dm->dico()->TranslateForm(&compare);
    compare.refresh();
    QApplication::processEvents();
    compare.grid()->scrollTo(compare.grid()->model()->index(1, column));
    EXPECT_TRUE(compare.grab().save(QDir::currentPath() + "/buildings_compare_data_" +
                                    QString(lang).toLower() + ".png"));
  }
  window->action("meOptionsLangFr")->trigger();
}

// A compared file whose wall names a construction that neither it nor the libraries hold is compared without
// the wall, and a warning names the file and the wall; a file that does not read is named with its reason.
TEST_F(MainRoad, TheComparisonTellsWhatAFileIsComparedWithout) {
  start({work + kHouse});
  const QString lacking = work + "house lacking a construction.orma";
  QString wallName;
  {
    TOrmaProject p;
    p.LoadProject(work + kHouse);
    TOrmaItem* wall = firstItem(p);
    ASSERT_NE(wall, nullptr);
    wallName = wall->name();
    wall->RedirectConstruction("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9");
    p.SaveProject(lacking);
  }
  TOrmaProject* house = dm->project();
  ASSERT_NE(house, nullptr);
  house->CalcLCA(-1);
  TfmBuildingsCompare compare(house, dm->LCAprefs(), window.get());
  questions.clear();
  compare.addFiles({lacking, work + "missing.orma"});
  ASSERT_EQ(compare.buildings().recordCount(), 2);
  ASSERT_EQ(compare.messages().size(), 2);
  EXPECT_TRUE(
      compare.messages()[0].startsWith("Le fichier \"" + lacking + "\" est comparé sans ce qui suit :"))
      << compare.messages()[0].toStdString();
  EXPECT_TRUE(compare.messages()[0].contains(wallName)) << compare.messages()[0].toStdString();
  ASSERT_EQ(questions.size(), 2);
  EXPECT_EQ(questions[0], compare.messages()[0]);
  EXPECT_TRUE(questions[1].contains("missing.orma")) << questions[1].toStdString();
}

// ==== The window page refuses what a window cannot hold ====

// A stray minus typed in the window's area is refused: the window keeps its area and its place in the
// building's LCA, the field keeps the text, tinted, with the reason in the status bar, and shows the kept
// area again on Enter. The page's other fields refuse in the same way what lies outside their range: a
// count of 0, a g-value above 1, a negative glazing U-value or user LCA value.
TEST_F(MainRoad, WindowPageRefusesAValueOutsideItsRange) {
  start({work + kHouse});
  auto* tree = window->findChild<TProjectTree*>();
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(tree && p);
  TOrmaWindow* standard = nullptr;
  for (int i = 0; i < p->WindowsCount() && !standard; ++i)
    if (!p->Windows(i)->FIsWinDBProduct) standard = p->Windows(i);
  ASSERT_NE(standard, nullptr);
  standard->FDimType = 0;
  standard->FWinGlazingCheck = true;  // the glazing's own values, editable
  tree->SelectElementNode(standard);
  auto* page = qobject_cast<TtsWin*>(window->sheet(TfmMain::TSheet::tsWin));
  ASSERT_NE(page, nullptr);
  QApplication::processEvents();
  ASSERT_TRUE(page->results().lcaOk);
  const auto nre = page->results().impacts.impTotal;
  page->findChild<QCheckBox*>("ckWinUserLCAFrame")->click();
  ASSERT_TRUE(standard->FUserLCAFrame.startsWith("1#"));

  struct Case {
    const char* field;
    QString typed;
    std::function<long double()> stored;
  };
  QStringList names;
  for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos) names << dmLCA()->GetIndicatorName(pos);
  const std::vector<Case> cases = {
      {"enWinArea", QLocale().toString(-1.1, 'f', 2), [&] { return standard->FArea; }},
      {"enNbObjects", "0", [&] { return (long double)standard->FNbObjects; }},
      {"englz_Gp", "2", [&] { return standard->FGp; }},
      {"englz_Kie", QLocale().toString(-0.6, 'f', 2), [&] { return standard->FKie; }},
      {"enWinUserLCAFrame1", "-2",
       [&] { return ReadUserLCAValues(standard->FUserLCAFrame, names).values[0]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    auto* e = page->findChild<TNumericEdit*>(c.field);
    ASSERT_TRUE(e && e->isVisible() && e->isEnabled());
    const long double before = c.stored();
    window->statusBar()->clearMessage();
    typeInto(e, c.typed);
    EXPECT_EQ(c.stored(), before);
    EXPECT_EQ(e->text(), c.typed);
    EXPECT_TRUE(e->property("invalid").toBool());
    EXPECT_FALSE(e->toolTip().isEmpty());
    EXPECT_EQ(window->statusBar()->currentMessage(), e->toolTip());
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(e->text(), e->Format().ValueToText(before, true, e->locale()));
    EXPECT_FALSE(e->property("invalid").toBool());
    EXPECT_EQ(c.stored(), before);
  }
  QApplication::processEvents();
  ASSERT_TRUE(page->results().lcaOk);
  EXPECT_EQ(page->results().impacts.impTotal, nre);
  // A good value is then taken.
  typeInto(page->findChild<TNumericEdit*>("enWinArea"), QLocale().toString(2.5, 'f', 2));
  EXPECT_DOUBLE_EQ(double(standard->FArea), 2.5);
}

// ==== The element's calculation-options dialog keeps its size ====

// "Modifier" beside the element's situation opens the calculation options without their name row; shown
// while the event loop runs, the dialog keeps the size it opened with and fits the screen.
TEST_F(MainRoad, ElementSituationOptionsDialogKeepsItsSize) {
  start({work + kHouse});
  auto* pages = qobject_cast<TtsProject*>(window->sheet(TfmMain::TSheet::tsProject));
  ASSERT_NE(pages, nullptr);
  pages->hooks().editCalcOptionsNamed = [this](TOrmaCalcOptions& options, const QString& title,
                                               QString& name) {
    return EditCalcOptionsNamed(options, title, name, window.get());
  };
  auto* tree = window->findChild<TProjectTree*>();
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(tree && p);
  tree->SelectElementNode(p->Items(0));
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(page, nullptr);
  auto* edit = page->findChild<QPushButton*>("bbEditGroup");
  ASSERT_TRUE(edit && edit->isVisible() && edit->isEnabled());
  QSize opened, later;
  bool nameRowHidden = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TfmOrmaOptions*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QApplication::processEvents();
    nameRowHidden = dialog->findChild<QWidget*>("paTopName")->isHidden();
    opened = dialog->size();
    QTest::qWait(1500);
    later = dialog->size();
    dialog->reject();
  });
  edit->click();
  EXPECT_TRUE(nameRowHidden);
  EXPECT_EQ(later, opened);
  EXPECT_LE(later.width(), 1366);
}

// ==== Construction names through the construction editor ====

// The wall's shipped construction edited from the element page: the user's copy is named in French (the
// program's language) and keeps the construction's German, English and Italian names; OK without a change
// keeps every name, a name typed again replaces the French one only, and the user's library is saved so.
TEST_F(MainRoad, EditedConstructionKeepsItsNamesInTheOtherLanguages) {
  start({work + kHouse});
  auto* tree = window->findChild<TProjectTree*>();
  auto* mainTree = window->findChild<TMainTree*>();
  ASSERT_TRUE(tree && mainTree);
  mainTree->setConstructionEditor([this](TOrmaItem* item) {
    return EditItemConstruction(*item, window.get()) == TItemConstructionEdit::changed;
  });
  TMaterialList* list = ProjectServices()->MaterialRegistry()->MaterialList();
  TOrmaItem* wall = dm->project()->Items(0);
  tree->SelectElementNode(wall);
  int listId = -1;
  QString id = wall->ConsOrVariationId(), country;
  SplitMaterialIdSuffix(id, country);
  const TBasicMaterialDB* shipped = list->FindMaterialDB(id, listId);
  ASSERT_NE(shipped, nullptr);
  ASSERT_TRUE(shipped->readonly);
  const QStringList langs{"fr", "de", "en", "it"};
  const auto namesOf = [&](const TBasicMaterialDB* record) {
    QStringList names;
    for (const QString& lang : langs) names << record->GetDisplayName(country, lang);
    return names;
  };
  const QStringList original = namesOf(shipped);
  ASSERT_NE(original[1], original[0]);

  // Each edit: the name in the editor's field, then OK.
  const auto editWithName = [&](const std::function<void(QLineEdit*)>& name) {
    bool opened = false;
    auto* timer = new QTimer(window.get());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
      auto* form = qobject_cast<TfmEditMaterials*>(QApplication::activeModalWidget());
      if (!form) return;
      timer->stop();
      timer->deleteLater();
      opened = true;
      name(form->edConstructionName);
      form->bbOk->click();
      if (form->isVisible()) {
        ADD_FAILURE() << form->lastMessage().toStdString();
        form->done(QDialog::Rejected);
      }
    });
    timer->start();
    window->action("acOrma__ItemEdit")->trigger();
    EXPECT_TRUE(opened);
  };
  answer = mbYes;
  editWithName([](QLineEdit* ed) { ed->setText("Mur de la maison"); });
  id = wall->ConsOrVariationId();
  SplitMaterialIdSuffix(id, country);
  const TBasicMaterialDB* copy = list->FindMaterialDB(id, listId);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, shipped);
  QStringList expected = original;
  expected[0] = "Mur de la maison";
  EXPECT_EQ(namesOf(copy), expected);

  editWithName([](QLineEdit* ed) { EXPECT_EQ(ed->text(), "Mur de la maison"); });
  EXPECT_EQ(namesOf(copy), expected);

  editWithName([](QLineEdit* ed) { ed->setText("Mur nord"); });
  expected[0] = "Mur nord";
  EXPECT_EQ(namesOf(copy), expected);
  EXPECT_EQ(namesOf(shipped), original);

  // The user's library as saved.
  TMaterialsDB user(nullptr, matorgUser, true);
  ASSERT_EQ(user.LoadFromFile(list->GetMaterialsDBFileName(list->GetCustMaterialsDB(false))), 0)
      << user.LastError().toStdString();
  const int at = user.IndexOfMaterialId(copy->id);
  ASSERT_GE(at, 0);
  EXPECT_EQ(namesOf(user.GetMaterials(at)), expected);
}

// ---------------------------------------------------------------------------------------------------------
// A user station deleted while the default building-physics options use it

// The station is deleted in the station list as the user does it; the construction library's options then
// show the default station, and the options window opens and closes on live stations only (the GUI tests
// also run under AddressSanitizer).
TEST_F(MainRoad, DeletedStationOfTheDefaultOptionsLeavesTheLibraryOptionsOnTheDefaultStation) {
  start({work + kHouse});
  TMeteoList* list = dm->MeteoList().meteoList();
  ASSERT_NE(list, nullptr);
  TMeteo* shipped = dm->GetDefaultMeteo();
  ASSERT_NE(shipped, nullptr);
  auto made = std::make_unique<TMeteo>(list, -1);
  made->SetInfos("Station utilisateur", shipped->Country(), "", "", "", 1, true);
  made->Data() = shipped->Data();
  made->Data().HumTeMin = shipped->Data().HumTeMin - 5;
  TMeteo* own = made.get();
  const QString ownId = own->MeteoId();
  ASSERT_TRUE(list->AddMeteo(made));
  TOrmaCalcOptions opts = dm->DefaultORMAopts();
  SetCalcOptionsStation(opts, own);
  dm->updateDefaultOrmaOptions(opts);
  ASSERT_EQ(dm->DefaultORMAopts().meteo, own);

  EXPECT_TRUE(deleteInStationList(own));
  ASSERT_EQ(list->GetMeteoById(ownId), nullptr);
  EXPECT_EQ(dm->DefaultORMAopts().meteo, shipped);
  EXPECT_EQ(dm->DefaultORMAopts().TeMin, shipped->Data().HumTeMin);

  window->setActionHandler("ac__EditConstructions", [this] {
    TOrmaCalcOptions o = dm->DefaultORMAopts();
    EditConstructionLibrary(o, window.get());
    dm->updateDefaultOrmaOptions(o);
  });
  QString library, optionsShown, stationShown;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* b = qobject_cast<TfmMaterialsDBSearch*>(modal);
    if (!b) {
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
      return;
    }
    library = b->objectName();
    QTimer::singleShot(0, [&] {
      auto* o = qobject_cast<TfmOrmaOptions*>(QApplication::activeModalWidget());
      if (!o) {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        return;
      }
      optionsShown = o->objectName();
      if (auto* station = o->findChild<QComboBox*>("cbStation")) stationShown = station->currentText();
      o->accept();
    });
    b->ac__CalcOptions->trigger();
    b->bbClose->click();
  });
  window->action("ac__EditConstructions")->trigger();
  EXPECT_EQ(library, "fmMaterialsDBSearch");
  EXPECT_FALSE(optionsShown.isEmpty());
  EXPECT_EQ(stationShown, shipped->station());
  EXPECT_EQ(dm->DefaultORMAopts().meteo, shipped);
}

// ---------------------------------------------------------------------------------------------------------
// The project page's station box and the station list

// Two stations of the user's own country added to the station list, the project page's building-physics
// options on that country, one of them deleted in "Voir climats...": the page's station box offers the
// stations listed now, and every entry picked gives the project a listed station and its climate (the GUI
// tests also run under AddressSanitizer: the entry of the deleted station was read after it was freed).
TEST_F(MainRoad, StationDeletedInTheStationListLeavesTheProjectPageOnListedStations) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  if (!p->IsPHB()) window->findChild<QAction*>("me__PHBEcobilan")->trigger();
  ASSERT_TRUE(dm->IsPHB());
  TMeteoList* list = dm->MeteoList().meteoList();
  ASSERT_NE(list, nullptr);
  const QString country = "AD";
  const auto addStation = [&](const QString& name, long double designTemperature) {
    auto made = std::make_unique<TMeteo>(list, -1);
    made->SetInfos(name, country, "", "", "", 1, true);
    made->Data() = dm->GetDefaultMeteo()->Data();
    made->Data().Te_min = made->Data().HumTeMin = made->Data().HumTeMin2 = designTemperature;
    TMeteo* raw = made.get();
    EXPECT_TRUE(list->AddMeteo(made));
    return raw;
  };
  TMeteo* low = addStation("Col d'en Bas", -3);
  TMeteo* high = addStation("Col d'en Haut", -12);
  const QString highId = high->MeteoId();

  window->action("ac__OrmaOptionsPHB")->trigger();
  QApplication::processEvents();
  auto* pages = qobject_cast<TtsProject*>(window->sheet(TfmMain::TSheet::tsProject));
  ASSERT_NE(pages, nullptr);
  auto* countries = pages->findChild<QComboBox*>("cbMeteoCountry");
  auto* stations = pages->findChild<QComboBox*>("cbStation");
  ASSERT_TRUE(countries && stations);
  countries->setCurrentIndex(countries->findText(country));
  ASSERT_EQ(stations->count(), 2);
  ASSERT_EQ(p->calcoptions().meteo, low);  // the country's first station

  ASSERT_TRUE(deleteInStationList(high));
  ASSERT_EQ(list->GetMeteoById(highId), nullptr);

  // Every entry the box offers, picked from the last to the first.
  EXPECT_EQ(stations->count(), 1);
  for (int i = stations->count() - 1; i >= 0; --i) {
    stations->setCurrentIndex(i);
    QApplication::processEvents();
  }
  EXPECT_EQ(p->calcoptions().meteo, low);
  EXPECT_EQ(p->calcoptions().TeMin, -3);
}

// ---------------------------------------------------------------------------------------------------------
// The comparison of buildings and the open project

// The wall's area tripled on its element page, then "Comparaison de bâtiments": the open project's row holds
// what its inputs give now, the same when the comparison is opened at once as when the building page was
// shown first.
TEST_F(MainRoad, ComparisonShowsTheOpenProjectAsItsInputsGiveWhateverPageCameBefore) {
  start({work + kHouse});
  window->resize(1280, 900);
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_TRUE(p && tree);
  const auto currentRowTotals = [&] {
    TLCAImpacts totals{};
    int rowCount = 0;
    EXPECT_TRUE(actOnDialog<TfmBuildingsCompare>("ac__BuildingsCompare", [&](TfmBuildingsCompare& compare) {
      TMemTable& rows = compare.buildings();
      rowCount = rows.recordCount();
      for (int k = 1; k <= LCAIndCount; ++k)
        totals[k] = rows.valueAt(0, rows.fieldIndex(QString("imp%1").arg(k))).toDouble();
    }));
    EXPECT_EQ(rowCount, 1);
    return totals;
  };
  const TLCAImpacts before = currentRowTotals();

  TOrmaItem* wall = p->Items(0);
  ASSERT_NE(wall, nullptr);
  tree->SelectElementNode(wall);
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsItem);
  auto* itemPage = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(itemPage, nullptr);
  typeInto(itemPage->findChild<TNumericEdit*>("edItemArea"),
           QLocale().toString(double(wall->area() * 3), 'f', 2));
  QApplication::processEvents();

  const TLCAImpacts atOnce = currentRowTotals();
  window->action("ac__OrmaProjectLCA")->trigger();
  QApplication::processEvents();
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsProjectLCA);
  const TLCAImpacts afterBuildingPage = currentRowTotals();
  ASSERT_NE(afterBuildingPage[1], before[1]);
  for (int k = 1; k <= LCAIndCount; ++k) EXPECT_DOUBLE_EQ(atOnce[k], afterBuildingPage[k]) << k;
}

// A compared file whose climate block names a station unknown here: the comparison leaves the station list
// and the user's station file as they were, and a project opened afterwards with a station of that identifier
// computes with its own climate.
TEST_F(MainRoad, ComparedFilesStationStaysOutOfTheStationListAndTheUsersStationFile) {
  start({work + kHouse});
  TMeteoList* list = dm->MeteoList().meteoList();
  ASSERT_NE(list, nullptr);
  const QString customFile = list->GetFileName(-1);
  const bool customExisted = QFile::exists(customFile);
  const QByteArray customBytes = customExisted ? ShellTestFolders::read(customFile) : QByteArray();
  const int listed = list->count();
  const QString stationId = "0ABCDEF0-1111-2222-3333-444444444444";
  // The sample house with a climate block of the station and its options on it.
  const QByteArray house = ShellTestFolders::read(work + kHouse);
  const auto houseWithStation = [&](const QString& file, int designTemperature) {
    const QByteArray block = "BEGIN METEO\r\n  station=Hochtal\r\n  id=" + stationId.toLatin1() +
                             "\r\n  Pays=CH\r\n  Te_min=" + QByteArray::number(designTemperature) +
                             "\r\n  Te_Mth=0,-2,-1,3,7,11,14,16,15,12,8,3,-1\r\nEND\r\n";
    const QByteArray options = "  BEGIN OrmaCalcOptions\r\n";
    QByteArray bytes = house;
    const qsizetype at = bytes.indexOf(options);
    EXPECT_GT(at, 0);
    bytes.insert(at + options.size(), "    meteo                = " + stationId.toLatin1() + "\r\n");
    bytes.insert(bytes.indexOf("BEGIN ORMAGROUPS"), block);
    ShellTestFolders::write(work + file, bytes);
    return work + file;
  };
  const QString compared = houseWithStation("compared.orma", -20);
  const QString own = houseWithStation("own.orma", -5);

  int rowCount = 0;
  ASSERT_TRUE(actOnDialog<TfmBuildingsCompare>("ac__BuildingsCompare", [&](TfmBuildingsCompare& compare) {
    compare.addFiles({compared});
    rowCount = compare.buildings().recordCount();
  }));
  ASSERT_EQ(rowCount, 2);
  EXPECT_EQ(list->count(), listed);
  EXPECT_EQ(list->GetMeteoById(stationId), nullptr);
  EXPECT_EQ(QFile::exists(customFile), customExisted);
  EXPECT_EQ(customExisted ? ShellTestFolders::read(customFile) : QByteArray(), customBytes);

  window->doFileOpen(own);
  ASSERT_NE(dm->project(), nullptr);
  ASSERT_NE(dm->project()->calcoptions().meteo, nullptr);
  EXPECT_EQ(dm->project()->calcoptions().meteo->MeteoId(), stationId);
  EXPECT_EQ(dm->project()->calcoptions().TeMin, -5);
}

// ---------------------------------------------------------------------------------------------------------
// A project file cut off before its end

// File > Open of a file cut in its middle opens what was read and says that the file is incomplete and where
// it was cut; File > Save asks before writing over it (No leaves it as it was) and Save As keeps it.
TEST_F(MainRoad, ProjectFileCutOffOpensWithWhatWasReadAndTheDamagedFileIsKept) {
  const QString house = work + kHouse;
  start({house});
  const QByteArray sample = ShellTestFolders::read(house);
  const QString file = work + "truncated.orma";
  const QByteArray cut = sample.left(sample.size() / 2);
  ShellTestFolders::write(file, cut);
  messages.clear();
  questions.clear();
  answer = mbNo;
  openAnswer = file;
  window->action("ac__FileOpen")->trigger();
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(dm->CurrentFileName(), file);
  EXPECT_TRUE(p->LoadIncomplete());
  EXPECT_GT(p->ElementsCount(), 0);
  EXPECT_TRUE(questions.isEmpty()) << questions.join("\n").toStdString();
  const QStringList told = messages.filter("est incomplet");
  ASSERT_EQ(told.size(), 1) << messages.join("\n").toStdString();
  EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(file))) << told[0].toStdString();
  // What was left out, in the user's words: no name of a file block.
  EXPECT_TRUE(
      told[0].contains("La fin de cette partie manque, ainsi que les éléments, fenêtres et installations "
                       "techniques qui la suivaient dans le fichier."))
      << told[0].toStdString();
  EXPECT_FALSE(told[0].contains("ORMA")) << told[0].toStdString();

  window->FileSave();
  ASSERT_EQ(questions.size(), 1) << questions.join("\n").toStdString();
  EXPECT_TRUE(questions[0].contains("était incomplet")) << questions[0].toStdString();
  EXPECT_EQ(ShellTestFolders::read(file), cut);

  questions.clear();
  const QString mended = work + "mended.orma";
  saveAnswer = mended;
  window->SaveProjectAs();
  EXPECT_TRUE(questions.isEmpty()) << questions.join("\n").toStdString();
  EXPECT_EQ(ShellTestFolders::read(file), cut);
  EXPECT_EQ(dm->CurrentFileName(), mended);
  TOrmaProject reread;
  reread.LoadProject(mended);
  EXPECT_FALSE(reread.LoadIncomplete());
  EXPECT_EQ(reread.ElementsCount(), p->ElementsCount());
}

// ---------------------------------------------------------------------------------------------------------
// A catalogue element in the element report and on the cost-category page

namespace {

const TBTKMaterialDB* sampleCatalogueWindow(TMaterialList* registry) {
  for (int d = 0; d < registry->MaterialsDBCount(); ++d) {
    const TMaterialsDB* db = registry->MaterialsDBFromIndex(d);
    for (int i = 0; db && i < db->Count(); ++i)
      if (db->GetMaterials(i)->GetDisplayName("", "fr") == QString::fromUtf8("Fenêtre bois (exemple)"))
        return dynamic_cast<const TBTKMaterialDB*>(db->GetMaterials(i));
  }
  return nullptr;
}

}  // namespace

// The shipped sample window at 12 m², printed from its page with "Avec LCA": the report has its LCA part, the
// figures per m² and year it carries (37.5 kg CO2-eq per m² over 60 years); on the cost-category page of the
// building report its line leaves the unknown mass and volume blank.
TEST_F(MainRoad, CatalogueElementPrintsItsLCAAndLeavesItsMassBlank) {
  start({work + kHouse});
  auto* mainTree = window->findChild<TMainTree*>();
  auto* tree = window->findChild<TProjectTree*>();
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(mainTree && tree && p);
  mainTree->setConstructionChooser(ConstructionSearchChooser(window.get()));
  const TBTKMaterialDB* sample = sampleCatalogueWindow(dm->MaterialList().materialList());
  ASSERT_NE(sample, nullptr);
  TIndPos gwp = 0;
  ASSERT_TRUE(dmLCA()->GetPosOfInd("GWP", gwp));
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TfmMaterialsDBSearch*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->selectRecord(sample, "CH"));
    form->findChild<QAbstractButton*>("bb__Ok")->click();
  });
  tree->SelectElementsFolder();
  window->action("acORMA__ItemAdd")->trigger();
  auto* item = dynamic_cast<TOrmaItem*>(tree->GetSelectedElement(false));
  ASSERT_NE(item, nullptr);
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(page, nullptr);
  typeInto(page->findChild<TNumericEdit*>("edItemArea"), "12");
  QApplication::processEvents();
  ASSERT_TRUE(page->results().lcaOk) << page->results().lcaError.toStdString();
  ASSERT_NEAR(page->results().impacts.impTotal[gwp], 37.5 * 12, 1e-9);

  std::vector<TPreparedReport> shown;
  SetReportPreviewHook([&](const TPreparedReport& pages, QWidget*) { shown.push_back(pages); });
  bool dialogSeen = false;
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TfmSelectReportOrma*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    dialogSeen = true;
    form->findChild<QCheckBox*>("ck__JustLCA")->setChecked(true);
    form->findChild<QAbstractButton*>("bb__ok")->click();
  });
  window->action("acORMAItem__Print")->trigger();
  SetReportPreviewHook({});
  EXPECT_TRUE(dialogSeen);
  ASSERT_EQ(shown.size(), 1u);
  QStringList titles, types;
  QString gwpPerM2Year;
  for (const TReportPreparedPage& sheet : shown[0].pages) {
    for (const TReportItem* it : sheet.itemsNamed("meBTKLCATitle__RptLCATitle")) titles << it->text;
    for (const TReportItem* it : sheet.itemsNamed("meBTKLCATypV")) types << it->text;
    for (const TReportItem* it : sheet.itemsNamed(QStringLiteral("meBTKLCAManufTotal%1").arg(gwp)))
      gwpPerM2Year = it->text;
  }
  EXPECT_TRUE(RenderReportPageImage(shown[0].pages.front(), 90).save("catalogue_element_report.png"));
  EXPECT_EQ(titles, QStringList{QStringLiteral("Ecobilan")});
  EXPECT_EQ(types, QStringList{QString::fromUtf8("Fenêtre")});
  bool number = false;
  // Rounded to the one decimal of the indicator.
  EXPECT_NEAR(gwpPerM2Year.toDouble(&number), 37.5 / 60, 0.05) << gwpPerM2Year.toStdString();
  EXPECT_TRUE(number);

  // The building report's cost categories: the element's line with its area and no mass or volume.
  ASSERT_TRUE(p->CalcLCA(-1)) << p->LCAMessages().join('\n').toStdString();
  std::unique_ptr<QObject> module = CreateProgramReportModule();
  const TLCAReportArgs args =
      LCAReportArgsOf(udmTharmel::GetReportOpts(), true, p->LCACalcNorm(), p->LCACalcOpts());
  TPreparedReport pages;
  QString xml, error;
  ASSERT_TRUE(PrepareBuildingLCAReport(*dmReportLCA(), *p, args, 0, pages, xml, error))
      << error.toStdString();
  // The cells of the element's line: those of its row (an empty cell prints nothing or an empty text).
  QStringList line{"-", "-", "-", "-"};
  bool found = false;
  for (const TReportPreparedPage& sheet : pages.pages) {
    if (sheet.pageName != "PageEcccBat" || found) continue;
    for (const TReportItem& row : sheet.items) {
      if (row.objectName != "meEcccElemName" || row.text != item->name()) continue;
      found = true;
      line = QStringList{QString(), QString(), QString(), QString()};
      const char* const cells[] = {"meEcccMatName", "meEcccMass", "meEcccArea", "meEcccVolume"};
      for (const TReportItem& it : sheet.items)
        for (int c = 0; c < 4; ++c)
          if (it.objectName == QLatin1String(cells[c]) && std::abs(it.rect.top() - row.rect.top()) < 0.5)
            line[c] = it.text;
      break;
    }
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(line, (QStringList{QString::fromUtf8("Donnée fabricant ou utilisateur"), QString(),
                               QStringLiteral("12.00"), QString()}))
      << line.join('|').toStdString();
}

// ==== Settings derived from the project's inputs, whatever ran before ====

// The sample house from Minergie-ECO to DGNB and back, each time straight from the home page to the pages:
// the external walls' page (NRE 114261.5 kWh over DGNB's 50 years), the construction editor opened from
// it, the north and east windows' page and the heat pump show the new norm's figures at once, and a
// building calculation afterwards (as a report makes) leaves every one of them as shown.
TEST_F(MainRoad, ANormChangeGivesEveryPageItsStudyPeriodAtOnce) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  auto* mainTree = window->findChild<TMainTree*>();
  auto* home = qobject_cast<TtsHome*>(window->sheet(TfmMain::TSheet::tsHome));
  auto* itemPage = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  auto* winPage = qobject_cast<TtsWin*>(window->sheet(TfmMain::TSheet::tsWin));
  ASSERT_TRUE(p && tree && mainTree && home && itemPage && winPage && p->IsLCA());
  ASSERT_EQ(p->LCACalcNorm(), cnMinergieEco);
  mainTree->setConstructionEditor([this](TOrmaItem* item) {
    return EditItemConstruction(*item, window.get()) == TItemConstructionEdit::changed;
  });
  TOrmaItem* wall = nullptr;
  for (int i = 0; i < p->ItemsCount(); ++i)
    if (p->Items(i)->name() == "External walls") wall = p->Items(i);
  TOrmaWindow* north = nullptr;
  for (int i = 0; i < p->WindowsCount(); ++i)
    if (p->Windows(i)->caption() == "North and east windows") north = p->Windows(i);
  ASSERT_TRUE(wall && north && p->TecProd()->sysCount() > 0);
  TOrmaSys* heatPump = p->TecProd()->sys(0);
  TIndPos nre = 0;
  ASSERT_TRUE(dmLCA()->GetPosOfInd("NRE", nre));

  struct TShown {
    TLCAImpacts wall, editorPerM2, window, heatPump;
  };
  const auto shown = [&] {
    TShown s;
    tree->SelectElementNode(wall);
    QApplication::processEvents();
    EXPECT_TRUE(itemPage->results().lcaOk);
    s.wall = itemPage->results().impacts.impTotal;
    answer = mbYes;  // the library's construction is edited as a copy, then cancelled
    bool edited = false;
    onModal<TfmEditMaterials>([&](TfmEditMaterials& form) {
      edited = true;
      s.editorPerM2 = form.lcaElement().output.impTotal;
    });
    itemPage->findChild<QToolButton*>("bb__EditLinkedConstruction")->click();
    EXPECT_TRUE(edited);
    tree->SelectElementNode(north);
    QApplication::processEvents();
    EXPECT_TRUE(winPage->results().lcaOk);
    s.window = winPage->results().impacts.impTotal;
    s.heatPump = heatPump->CalcLCA().impTotal;
    return s;
  };
  const auto chooseNorm = [&](TLCANorm norm) {
    tree->SelectElementNode(p);
    for (QAction* a : home->normMenu()->actions())
      if (a->objectName() == QStringLiteral("meNorm%1").arg(int(norm))) a->trigger();
    ASSERT_EQ(p->LCACalcNorm(), norm);
  };
  const auto expectSame = [&](const TShown& a, const TShown& b, const char* what) {
    SCOPED_TRACE(what);
    const auto near = [](const TLCAImpacts& x, const TLCAImpacts& y, const char* figure) {
      for (int i = 1; i <= 4; ++i)
        EXPECT_NEAR(x[i], y[i], std::abs(y[i]) * 1e-9 + 1e-9) << figure << ", indicator " << i;
    };
    near(a.wall, b.wall, "element page");
    near(a.editorPerM2, b.editorPerM2, "construction editor");
    near(a.window, b.window, "window page");
    near(a.heatPump, b.heatPump, "heat pump");
  };

  const TShown eco = shown();
  chooseNorm(cnDGNB);
  const TShown dgnb = shown();
  EXPECT_NEAR(dgnb.wall[nre], 114261.5, 0.05);
  for (int i = 1; i <= 4; ++i)
    EXPECT_NEAR(dgnb.editorPerM2[i] * double(wall->area()), dgnb.wall[i], std::abs(dgnb.wall[i]) * 1e-6)
        << "editor per m², indicator " << i;
  ASSERT_TRUE(p->CalcLCA(-1));
  expectSame(shown(), dgnb, "DGNB, after the building calculation");
  chooseNorm(cnMinergieEco);
  expectSame(shown(), eco, "Minergie-ECO again");
}

// The quick calculation switched on in the sample house (whose concrete floors are stored at 14 cm, a
// thickness concrete does not offer): the building counts its internal floors at the 18 cm shown, 0.62 kg
// CO2-eq and 1.45 kWh (5.22 MJ) NRE per m² SRE and year, and the project read again counts the same.
TEST_F(MainRoad, QuickCalculationSwitchedOnCountsTheFloorThicknessItShows) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(p && p->IsLCA());
  ASSERT_FALSE(p->LCACalcOpts().useQuickCalc);
  window->action("ac__OrmaOptionsLCA")->trigger();
  auto* pages = qobject_cast<TtsProject*>(window->sheet(TfmMain::TSheet::tsProject));
  ASSERT_NE(pages, nullptr);
  auto* quick = pages->findChild<QRadioButton*>("rbQuickCalc1");
  auto* thickness = pages->findChild<QComboBox*>("cbIntFloorThickness");
  ASSERT_TRUE(quick && thickness);
  TIndPos nre = 0, gwp = 0;
  ASSERT_TRUE(dmLCA()->GetPosOfInd("NRE", nre) && dmLCA()->GetPosOfInd("GWP", gwp));
  QTest::mouseClick(quick, Qt::LeftButton);
  ASSERT_TRUE(dm->LCAIsQuickCalc());
  EXPECT_EQ(thickness->currentText(), "18cm");
  EXPECT_EQ(p->LCACalcOpts().quickParams.intFloorThickness,
            TLCAIntFloorThickness(thickness->currentData().toInt()));
  const double perM2Year = double(p->sRef()) * p->bls();
  ASSERT_GT(perM2Year, 0);
  const TLCAOutput counted = p->LCABuilding().output;  // the recalculation the click asked for
  EXPECT_NEAR(counted.impQuickInternalFloors.impTotal[nre] / perM2Year, 1.45, 0.005);
  EXPECT_NEAR(counted.impQuickInternalFloors.impTotal[gwp] / perM2Year, 0.62, 0.005);

  window->action("ac__FileSave")->trigger();
  window->action("ac__FileClose")->trigger();
  window->doFileOpen(work + kHouse);
  p = dm->project();
  ASSERT_TRUE(p && p->CalcLCA(-1));
  EXPECT_EQ(p->LCABuilding().output.impTotal, counted.impTotal);
}

// A project saved with calculation version 2020 and a solar thermal collector on its automatic lifespan,
// read again and set to SIA 390/1 (whose calculation version is 2023): the collector lasts 30 years at once,
// and the building counts it so at every calculation.
TEST_F(MainRoad, TheSIA2032VersionFollowsTheCalculationVersionOfANewNorm) {
  start({work + kHouse});
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(p && p->IsLCA());
  p->LCACalcOpts().calcVersion = verMECO2020;
  p->TecSTC()->setIsValid(true);
  auto* collector = dynamic_cast<TOrmaSysSTC*>(p->TecSTC()->AddSys(itSTC));
  ASSERT_NE(collector, nullptr);
  collector->area = 8;
  p->SetModified();
  window->action("ac__FileSave")->trigger();
  window->action("ac__FileClose")->trigger();
  window->doFileOpen(work + kHouse);
  p = dm->project();
  ASSERT_TRUE(p && p->TecSTC()->sysCount() == 1);
  ASSERT_EQ(p->LCACalcOpts().calcVersion, verMECO2020);
  TOrmaSys* read = p->TecSTC()->sys(0);
  ASSERT_TRUE(read->lifespanAuto);
  EXPECT_EQ(read->DefaultLS(), 20);

  auto* tree = window->findChild<TProjectTree*>();
  auto* home = qobject_cast<TtsHome*>(window->sheet(TfmMain::TSheet::tsHome));
  ASSERT_TRUE(tree && home);
  tree->SelectElementNode(p);
  for (QAction* a : home->normMenu()->actions())
    if (a->objectName() == QStringLiteral("meNorm%1").arg(int(cn3901))) a->trigger();
  ASSERT_EQ(p->LCACalcNorm(), cn3901);
  ASSERT_EQ(p->LCACalcOpts().calcVersion, verMECO2023);
  EXPECT_EQ(read->DefaultLS(), 30);
  ASSERT_TRUE(p->CalcLCA(-1));
  const TLCAImpacts first = p->LCABuilding().output.impEquipment.impSTC;
  ASSERT_TRUE(p->CalcLCA(-1));
  EXPECT_EQ(p->LCABuilding().output.impEquipment.impSTC, first);
  EXPECT_GT(first[1], 0);
}

// ---- A project's transport legs and pre-dimensioning are its own ----------------------------------------

namespace {

// The project file as it was written, without the line of the time it was written.
QString savedTextWithoutDate(const QString& file) {
  QStringList lines = QString::fromUtf8(ShellTestFolders::read(file)).split('\n');
  lines.removeIf([](const QString& l) { return l.trimmed().startsWith("WRITEN_DATE"); });
  return lines.join('\n');
}

// One transport leg, as a project file keeps it, of km by a vehicle with impacts for the data set of the
// project's first layer that has manufacturing impacts.
QString firstLayerLeg(TOrmaProject& p, TdmLCA& lca, int km) {
  p.CalcLCA(-1);
  QString material;
  for (const TLCAElement& e : p.LCABuilding().elements)
    for (const TLCASection& s : e.sections)
      for (const TLCAMaterial& m : s.materials)
        if (material.isEmpty() && !m.input.guid.isNull() && m.output.impManufacturing[1] > 0)
          material = m.input.guid.toString(QUuid::WithBraces).toUpper();
  QString vehicle;
  TMemTable* vehicles = lca.GetKBM(LCATransport);
  for (int r = 0; vehicles && vehicle.isEmpty() && r < vehicles->totalRecordCount(); ++r) {
    const QString id = vehicles->rawValue(r, "uqid").toString();
    TIMat v;
    if (lca.GetInfos(QUuid::fromString(id), LCATransport, v, LCATransportNone) && v.me_total[1] > 0)
      vehicle = id;
  }
  if (material.isEmpty() || vehicle.isEmpty()) {
    ADD_FAILURE() << "no layer with manufacturing impacts or no vehicle with impacts";
    return QString();
  }
  return material + ';' + vehicle + ";1;" + QString::number(km) + ";0|";
}

}  // namespace

class MainRoadTransports : public MainRoad {
 protected:
  // The sample house under the free norm (it counts the transport phase) computing with the user's legs.
  TOrmaProject* houseOnUserTransports() {
    start({work + kHouse});
    TOrmaProject* p = dm->project();
    if (!p || !dmLCA()) return nullptr;
    p->setLCACalcNorm(cnFreeCh);
    p->LCACalcOpts().useTransport = LCATransportUser;
    dm->ConnectLCALibrary();
    return p;
  }

  // The current project saved under file through File › Save as, with these legs.
  void saveWithLegs(const QString& legs, const QString& file) {
    SetLCAUserTransportsFromProjectText(*dmLCA(), legs);
    saveAnswer = file;
    window->action("ac__FileSaveAs")->trigger();
  }

  TLCAImpacts totalsOfOpened(const QString& file) {
    window->doFileOpen(file);
    if (!dm->project()) return {};
    dm->project()->CalcLCA(-1);
    return dm->project()->LCABuilding().output.impTotal;
  }
};

// Two variants of the house, one with its concrete by lorry over 4321 km, the other over 20 km: compared
// while the near one is open, the far one shows the totals it has when opened itself, and the open project
// keeps its own legs, figures and file.
TEST_F(MainRoadTransports, AComparedFileComputesWithItsOwnTransportLegs) {
  TOrmaProject* p = houseOnUserTransports();
  ASSERT_NE(p, nullptr);
  TdmLCA& lca = *dmLCA();
  const QString farLeg = firstLayerLeg(*p, lca, 4321), nearLeg = firstLayerLeg(*p, lca, 20);
  ASSERT_FALSE(farLeg.isEmpty());
  const QString far = work + "house far.orma", near = work + "house near.orma";
  saveWithLegs(farLeg, far);
  saveWithLegs(nearLeg, near);

  const TLCAImpacts farTotals = totalsOfOpened(far);
  const TLCAImpacts nearTotals = totalsOfOpened(near);
  p = dm->project();
  ASSERT_NE(p, nullptr);
  ASSERT_GT(farTotals[1], nearTotals[1]);
  ASSERT_TRUE(dm->SaveProject(near, {}));
  const QString nearText = savedTextWithoutDate(near);

  {
    TfmBuildingsCompare compare(p, dm->LCAprefs(), window.get());
    compare.addFiles({far});
    TMemTable& rows = compare.buildings();
    ASSERT_EQ(rows.recordCount(), 2);
    for (int k = 1; k <= LCAIndCount; ++k)
      EXPECT_DOUBLE_EQ(rows.valueAt(1, rows.fieldIndex(QString("imp%1").arg(k))).toDouble(), farTotals[k])
          << k;
  }
  EXPECT_EQ(LCAUserTransportsProjectText(lca), nearLeg);
  p->CalcLCA(-1);
  EXPECT_DOUBLE_EQ(p->LCABuilding().output.impTotal[1], nearTotals[1]);
  ASSERT_TRUE(dm->SaveProject(near, {}));
  EXPECT_EQ(savedTextWithoutDate(near), nearText);
}

// A file saved without legs computes with none, whichever project was open before, and is saved again
// without any.
TEST_F(MainRoadTransports, AFileWithoutTransportLegsTakesNoneFromTheProjectOpenedBefore) {
  TOrmaProject* p = houseOnUserTransports();
  ASSERT_NE(p, nullptr);
  TdmLCA& lca = *dmLCA();
  const QString farLeg = firstLayerLeg(*p, lca, 4321);
  ASSERT_FALSE(farLeg.isEmpty());
  const QString bare = work + "house without legs.orma", far = work + "house far.orma";
  saveWithLegs(QString(), bare);
  saveWithLegs(farLeg, far);
  const auto saveOpened = [&] {
    ASSERT_NE(dm->project(), nullptr);
    dm->project()->SetModified();
    window->action("ac__FileSave")->trigger();
  };
  window->doFileOpen(bare);
  saveOpened();
  const QString bareText = savedTextWithoutDate(bare);
  ASSERT_FALSE(
      bareText.contains(QRegularExpression("^\\s*transport\\s*=", QRegularExpression::MultilineOption)));

  const TLCAImpacts farTotals = totalsOfOpened(far);
  const TLCAImpacts afterFar = totalsOfOpened(bare);
  EXPECT_LT(afterFar[1], farTotals[1]);
  EXPECT_EQ(LCAUserTransportsProjectText(lca), QString());
  saveOpened();
  EXPECT_EQ(savedTextWithoutDate(bare), bareText);

  // The same figures after a project without legs of its own.
  window->doFileOpen(work + kApartments);
  const TLCAImpacts afterApartments = totalsOfOpened(bare);
  for (int k = 1; k <= LCAIndCount; ++k) EXPECT_DOUBLE_EQ(afterFar[k], afterApartments[k]) << k;
}

// After a project with its own legs and pre-dimensioning, File › New and the import of another tool's export
// start with the user's own legs and the program's pre-dimensioning, and save those.
TEST_F(MainRoadTransports, ANewOrImportedProjectStartsItsLegsAndPredimensioningAfresh) {
  TOrmaProject* p = houseOnUserTransports();
  ASSERT_NE(p, nullptr);
  TdmLCA& lca = *dmLCA();
  const QString farLeg = firstLayerLeg(*p, lca, 4321);
  ASSERT_FALSE(farLeg.isEmpty());
  answer = mbNo;
  window->action("ac__FileNew")->trigger();
  ASSERT_NE(dm->project(), nullptr);
  const QString ownLegs = LCAUserTransportsProjectText(lca);
  const QString freshPredim = lca.SavePredim();
  ASSERT_FALSE(ownLegs.contains(";4321;"));

  const QString far = work + "house far.orma";
  window->doFileOpen(work + kHouse);
  lca.predimParams() = TPredimParams{1, 5, 1.5};
  saveWithLegs(farLeg, far);
  ASSERT_NE(lca.SavePredim(), freshPredim);

  window->action("ac__FileNew")->trigger();
  EXPECT_EQ(LCAUserTransportsProjectText(lca), ownLegs);
  EXPECT_EQ(lca.SavePredim(), freshPredim);

  const QString exportFile = work + "export.pvx";
  ShellTestFolders::write(
      exportFile,
      "<project lifespan=\"60\"><elements><element typ=\"0\" name=\"Mur\" factor=\"10\" "
      "nb=\"1\" slope=\"90\" id=\"{0B5E6A10-1C2D-4E3F-8A9B-0C1D2E3F4A01}\"><sections>"
      "<section id=\"0\" areaPercent=\"1\"><materials><material "
      "guid=\"{958BA083-03C8-4336-BFC5-0DB5B6BC1B43}\" renovated=\"0\" thickness=\"0.2\" "
      "structure=\"1\"/></materials></section></sections></element></elements></project>");
  window->doFileOpen(far);
  ASSERT_EQ(LCAUserTransportsProjectText(lca), farLeg);
  // What File › Import does with the file chosen.
  answer = mbNo;
  ASSERT_TRUE(dm->ImportPravixProject(exportFile));
  ASSERT_NE(dm->project(), nullptr);
  ASSERT_EQ(dm->project()->ItemsCount(), 1);
  EXPECT_EQ(LCAUserTransportsProjectText(lca), ownLegs);
  EXPECT_EQ(lca.SavePredim(), freshPredim);
  const QString imported = work + "imported.orma";
  saveAnswer = imported;
  window->action("ac__FileSaveAs")->trigger();
  EXPECT_FALSE(savedTextWithoutDate(imported).contains("4321"));
}

// The transport editor opened from the menu on the project that is open: a look confirmed with OK changes
// neither the project nor the user's own legs (File › New starts with those); legs edited and confirmed
// mark the project modified whatever the answer to the custom-transports question, and File › Save writes
// them.
TEST_F(MainRoadTransports, TheEditorsOkMarksChangedLegsAndKeepsTheUsersOwnOnALook) {
  TOrmaProject* p = houseOnUserTransports();
  ASSERT_NE(p, nullptr);
  installEditorCommands();
  TdmLCA& lca = *dmLCA();
  const QString farLeg = firstLayerLeg(*p, lca, 4321);
  ASSERT_FALSE(farLeg.isEmpty());
  answer = mbNo;
  window->action("ac__FileNew")->trigger();
  const QString ownLegs = LCAUserTransportsProjectText(lca);
  ASSERT_FALSE(ownLegs.contains(";4321;"));
  const QString far = work + "house far.orma";
  window->doFileOpen(work + kHouse);
  dm->project()->setLCACalcNorm(cnFreeCh);
  dm->project()->LCACalcOpts().useTransport = LCATransportUser;
  saveWithLegs(farLeg, far);

  // Runs the editor from the menu on the open project: edit, then OK answered with mbNo.
  const auto editorOk = [&](const std::function<void(Tfm__TransportEditor&)>& edit) {
    window->EnableActions();
    QAction* command = window->action("ac__TransportEditor");
    ASSERT_TRUE(command->isEnabled());
    bool confirmed = false;
    onModal<Tfm__TransportEditor>([&](Tfm__TransportEditor& d) {
      edit(d);
      d.ConfirmOk();
      confirmed = true;
    });
    answer = mbNo;
    command->trigger();
    ASSERT_TRUE(confirmed);
  };

  window->doFileOpen(far);
  p = dm->project();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(LCAUserTransportsProjectText(lca), farLeg);
  p->ResetModified(true);
  editorOk([](Tfm__TransportEditor&) {});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(p->Modified());
  EXPECT_EQ(LCAUserTransportsProjectText(lca), farLeg);
  window->action("ac__FileNew")->trigger();
  EXPECT_EQ(LCAUserTransportsProjectText(lca), ownLegs);

  struct Case {
    const char* what;
    TLCATransportType use;
  };
  for (const Case& c :
       {Case{"custom transports declined", LCATransportUser}, Case{"no transports", LCATransportNone}}) {
    SCOPED_TRACE(c.what);
    window->doFileOpen(far);
    p = dm->project();
    ASSERT_NE(p, nullptr);
    p->LCACalcOpts().useTransport = c.use;
    p->ResetModified(true);
    editorOk([](Tfm__TransportEditor& d) { d.NewLeg(); });
    ASSERT_FALSE(HasFatalFailure());
    const QString edited = LCAUserTransportsProjectText(lca);
    ASSERT_NE(edited, farLeg);
    EXPECT_TRUE(p->Modified());
    window->action("ac__FileSave")->trigger();
    window->doFileOpen(work + kApartments);
    window->doFileOpen(far);
    EXPECT_EQ(LCAUserTransportsProjectText(lca), edited);
    saveWithLegs(farLeg, far);
  }
}

// ---- An import of another tool's export computes with the export's own constructions -------------------

namespace {

constexpr char kBrick[] = "958BA083-03C8-4336-BFC5-0DB5B6BC1B43";  // data set of bricks of any thickness
constexpr char kOSB[] = "BD66B05D-27E3-4ADF-85A2-E0ABBBA686A5";    // data set of OSB of 15, 18 and 22 mm

// Another tool's export of one wall of one layer of the data set, 10 m², the layer thickness given.
QByteArray oneLayerWallExport(const QString& elementId, const char* thickness, const char* dataSet = kBrick) {
  return QString(
             "<project lifespan=\"60\"><elements><element typ=\"0\" name=\"Mur\" factor=\"10\" nb=\"1\" "
             "slope=\"90\" id=\"{%1}\"><sections><section id=\"0\" areaPercent=\"1\"><materials><material "
             "guid=\"{%3}\" renovated=\"0\" thickness=\"%2\" "
             "structure=\"1\"/></materials></section></sections></element></elements></project>")
      .arg(elementId, QString::fromLatin1(thickness), QString::fromLatin1(dataSet))
      .toUtf8();
}

// The construction string the first element of the open project computes with.
QString firstElementsConstruction(TdmTharmel& dm) {
  TMaterialList* list = dm.MaterialList().materialList();
  TOrmaItem* item = dm.project() ? firstItem(*dm.project()) : nullptr;
  int at = -1;
  const auto* cons =
      list && item
          ? dynamic_cast<const TConstructionMaterialDB*>(list->FindMaterialDB(item->ConsOrVariationId(), at))
          : nullptr;
  return cons ? cons->construction()->Construction : QString();
}

}  // namespace

// The same wall exported at 0.3 m, then at 0.2 m, then at 0.3 m again, each imported through what File ›
// Import does: each import shows its own export's U-value and total, the last the first's, and File › Save
// writes the construction it computes with. An import refused at the save question of a modified project
// leaves nothing of the export in the libraries.
TEST_F(MainRoad, EachImportOfAnExportComputesWithItsOwnConstructions) {
  start({work + kHouse});
  const QString wall = "0B5E6A10-1C2D-4E3F-8A9B-0C1D2E3F4A01";
  struct Figures {
    long double u = 0;
    double total = 0;
  };
  const auto imported = [&](const char* thickness) -> Figures {
    const QString file = work + "export " + thickness + ".pvx";
    ShellTestFolders::write(file, oneLayerWallExport(wall, thickness));
    answer = mbNo;
    if (!dm->ImportPravixProject(file) || !dm->project() || !firstItem(*dm->project())) return {};
    TOrmaProject* p = dm->project();
    p->CalcLCA(-1);
    return {firstItem(*p)->UValue().U, p->LCABuilding().output.impTotal[1]};
  };
  const Figures first = imported("0.3");
  const Figures thinner = imported("0.2");
  const Figures again = imported("0.3");
  ASSERT_GT(first.u, 0);
  EXPECT_NE(thinner.u, first.u);
  EXPECT_NE(thinner.total, first.total);
  EXPECT_EQ(again.u, first.u);
  EXPECT_DOUBLE_EQ(again.total, first.total);

  const QString saved = work + "imported.orma";
  saveAnswer = saved;
  window->action("ac__FileSaveAs")->trigger();
  window->doFileOpen(work + kApartments);
  window->doFileOpen(saved);
  ASSERT_NE(dm->project(), nullptr);
  EXPECT_EQ(firstItem(*dm->project())->UValue().U, first.u);

  // Cancel at the save question: the export's record stays out of the libraries.
  dm->project()->SetModified();
  const QString other = "0B5E6A10-1C2D-4E3F-8A9B-0C1D2E3F4A02";
  const QString file = work + "other export.pvx";
  ShellTestFolders::write(file, oneLayerWallExport(other, "0.25"));
  answer = mbCancel;
  EXPECT_FALSE(dm->ImportPravixProject(file));
  int at = -1;
  EXPECT_EQ(dm->MaterialList().materialList()->FindMaterialDB(other, at), nullptr);
  answer = mbNo;
}

// An OSB of the export's data set made 20 mm thick, left in the project library by a project opened before,
// does not become the layer of a 20 mm wall: the export gets the layers it gets on a fresh start (an OSB of
// the program's library, made 18 or 22 mm thick).
TEST_F(MainRoad, AnImportTakesNoLayerThatAnEarlierProjectLeftInTheProjectLibrary) {
  start({work + kHouse});
  TMaterialList* list = dm->MaterialList().materialList();
  ASSERT_NE(list, nullptr);
  const QString file = work + "export.pvx";
  ShellTestFolders::write(file, oneLayerWallExport("0B5E6A10-1C2D-4E3F-8A9B-0C1D2E3F4A01", "0.02", kOSB));
  answer = mbNo;
  ASSERT_TRUE(dm->ImportPravixProject(file));
  const QString fresh = firstElementsConstruction(*dm);
  TMatSections sections;
  ASSERT_TRUE(StrToMatSections(list, fresh, sections));
  ASSERT_EQ(sections.size(), 1u);
  ASSERT_EQ(sections[0].layers.size(), 1u);
  int at = -1;
  TSimpleMaterialDB* brick = nullptr;
  ASSERT_NE(list->FindLayerFromMatDB(sections[0].layers[0].material->id(), at, brick), nullptr);
  ASSERT_NE(brick, nullptr);

  std::unique_ptr<TBasicMaterialDB> copy = brick->CreateCopy();
  auto* left = static_cast<TSimpleMaterialDB*>(copy.get());
  left->id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
  for (int l = 0; l < left->LayerCount(); ++l) {
    TOMatdb_layer* layer = left->GetLayer(l);
    layer->id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    TOMatdb_geometry* g = layer->GetGeometryInfo(QString());
    ASSERT_NE(g, nullptr);
    g->thick = 20;
  }
  ASSERT_GE(list->AddMaterialDBInDB(copy, list->GetProjMaterialsDB(true)), 0);

  const QString later = work + "export later.pvx";
  ShellTestFolders::write(later, oneLayerWallExport("0B5E6A10-1C2D-4E3F-8A9B-0C1D2E3F4A03", "0.02", kOSB));
  ASSERT_TRUE(dm->ImportPravixProject(later));
  EXPECT_EQ(firstElementsConstruction(*dm), fresh);
}
