// The main road, continued: more of the program's roads driven through its window as a user would.
#include "MainRoadFixture.h"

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
