// The program's main window on the shipped program folder, driven as a user would: it starts with a sample
// project on the command line, shows its title, tree and actions, opens, saves, saves under a new name and
// closes projects, answers the save question, and is photographed in German and English.
#include "MainRoadFixture.h"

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
  // The values and impacts, each after its label, punctuated as the language is: French with a blank before
  // the colon, German and English without.
  for (const char* lang : {"De", "En", "Fr"}) {
    window->action(QString("meOptionsLang") + lang)->trigger();
    QApplication::processEvents();
    const QString values =
        page->findChild<QLabel*>("laWinValues")->text() + '\n' + page->findChild<QLabel*>("laWinLCA")->text();
    const bool french = QString(lang) == "Fr";
    EXPECT_TRUE(values.startsWith(french ? "Uw : " : "Uw: ")) << lang << ": " << values.toStdString();
    EXPECT_EQ(values.contains(" :"), french) << lang << ": " << values.toStdString();
    if (!french) {
      EXPECT_TRUE(window->grab().save("main_window_values_" + QString(lang).toLower() + ".png"));
    }
  }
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
