// The main-road tests' shared fixture: the program's main window on the shipped program folder, started
// as the program starts it, with the helpers that drive its menus, pages and dialogs as a user would.
#pragma once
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
#include "uMainUndo.h"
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

// Helpers below serve some of the test files, not each one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '[' << l.join(", ").toStdString() << ']';
}
QT_END_NAMESPACE

const char kHouse[] = "Sample single-family house.orma";
const char kApartments[] = "Sample renovated apartment building.orma";

inline QString programDir() {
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
    // Every step the road takes is checked: the state the undo history holds is the project's state.
    TMainUndo::setStepCheck([](const QString& part) {
      ADD_FAILURE() << "the undo history's state differs from the project's: " << part.toStdString();
    });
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
    TMainUndo::setStepCheck(nullptr);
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

  // The element takes a construction of the project library through the tree's command (acOrma__ItemChange),
  // the choice answered with the record's identifier.
  void takeConstruction(TOrmaItem* item, const QString& id) {
    auto* tree = window->findChild<TProjectTree*>();
    auto* commands = window->findChild<TProjectTreeCommands*>();
    ASSERT_TRUE(tree && commands);
    TProjectTreeHost host;
    host.chooseConstruction = [id](const TOrmaCalcOptions&, const QString&, QString& chosen) {
      chosen = id;
      return true;
    };
    commands->setHost(host);
    tree->SelectElementNode(item);
    window->action("acOrma__ItemChange")->trigger();
    QApplication::processEvents();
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
    s.canUndo = window->undo()->canUndo();
    s.canRedo = window->undo()->canRedo();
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

// ---------------------------------------------------------------------------------------------------------
// The project tree and the home page

namespace {

QStringList elementNames(const TOrmaProject& p) {
  QStringList l;
  for (int i = 0; i < p.ElementsCount(); ++i) l << p.Element(i)->caption();
  return l;
}

}  // namespace

// The new project the program makes at a start without a file, left untouched, is not worth a save question:
// neither opening another project nor quitting asks one.
class MainRoadUntouchedStart : public MainRoad, public ::testing::WithParamInterface<const char*> {};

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

// A model file being read aside (File › Import an IFC model), its progress shown or not yet.
inline bool readingAside() {
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("dlgIfcReading")) return true;
  return false;
}

// Runs body on the modal dialog of type D as soon as it is shown (after the reading of a model, when the
// command reads one first).
template <typename D>
void onModal(std::function<void(D&)> body) {
  constexpr int kReadingPollMs = 20;
  QTimer::singleShot(0, [body] {
    auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
    if (!d && readingAside()) {
      QTimer::singleShot(kReadingPollMs, [body] { onModal<D>(body); });
      return;
    }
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

// The same at a fresh start in each language (the language chosen when the program last ran).
class MainRoadFreshStart : public MainRoadLayout, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    udmTharmel::SetProgramFolder(programDir());
    udmTharmel::WriteOptionString(TOptLocation::optLocation_user, "info", "lang", GetParam());
    MainRoad::SetUp();
  }
};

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

// The materials block of a project file ("BEGIN MATERIALS" to its "END"), as a constructions file holds it.
inline QByteArray materialsBlockOf(const QString& projectFile) {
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

#pragma GCC diagnostic pop
