// The main road, continued: more of the program's roads driven through its window as a user would.
#include "MainRoadFixture.h"

// The construction editor's "Importer une construction..." picks a construction in the library browser,
// whose "Options" menu is hidden there: a double-click on the calculation options shown opens them with the
// envelope type shown, and the roof chosen there gives the list the U-value of the construction as a roof and
// the options shown name it; the element keeps its own options.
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
  QString optionsShown;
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
        roofOffered = roof->isVisible() && roof->isEnabled();
        if (roofOffered) roof->click();
        options->findChild<QAbstractButton*>("bb__Ok")->click();
      });
      QTest::mouseDClick(b->laCalcOpts, Qt::LeftButton);
      ASSERT_TRUE(b->selectRecord(record));
      listed = b->selectedEntry()->UValueWThBridge;
      optionsShown = b->laCalcOpts->text();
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
  EXPECT_TRUE(optionsShown.contains(EnvTypeToText(evtp_roof))) << optionsShown.toStdString();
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
  // The window was resized: its layouts are done only once every posted layout request has run.
  const auto settle = [] {
    for (int pass = 0; pass < 3; ++pass) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      QApplication::processEvents();
    }
  };
  TOrmaItem* wall = p->Items(0);
  TOrmaItem* slab = p->Items(1);
  tree->SelectElementNode(wall);
  page->tabs()->setCurrentWidget(summaryTab);
  settle();
  const QStringList forWall = places();
  tree->SelectElementNode(slab);
  settle();
  ASSERT_EQ(page->results().glaserRisk, glarisk_ko);
  ASSERT_FALSE(page->findChild<QLabel*>("laConsBottom")->isHidden());
  const QStringList forSlab = places();
  for (size_t i = 0; i < std::size(parts); ++i)
    EXPECT_EQ(forSlab[qsizetype(i)].toStdString(), forWall[qsizetype(i)].toStdString()) << parts[i];
  tree->SelectElementNode(wall);
  settle();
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
  // The texts of the other languages, and for each the languages that spell it the same.
  std::array<QHash<QString, QSet<int>>, 4> spelled;
  for (int r = 0; r < d->totalRecordCount(); ++r)
    for (int a = 1; a <= 3; ++a) {
      const QString t = d->rawValue(r, d->fieldIndex(QString("txt%1").arg(a))).toString();
      QSet<int>& same = spelled[size_t(a)][t];
      for (int b = 1; b <= 3; ++b)
        if (d->rawValue(r, d->fieldIndex(QString("txt%1").arg(b))).toString() == t) same.insert(b);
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
    QMap<QString, QString> before = fr;
    for (int lang = 1; lang <= 3; ++lang) {
      window->action(actions[lang])->trigger();
      QApplication::processEvents();
      ASSERT_EQ(window->pcInfo()->currentWidget(), shown);
      const QMap<QString, QString> now = texts(shown);
      // Switched from German to English and from English to Italian: no text stays in the language before.
      for (auto it = before.cbegin(); lang > 1 && it != before.cend(); ++it) {
        const QString t = now.value(it.key());
        const QSet<int> same = spelled[size_t(lang - 1)].value(t, spelled[size_t(lang - 1)].value(plain(t)));
        if (t == it.value() && t != fr.value(it.key()) && !same.isEmpty() && !same.contains(lang))
          ADD_FAILURE() << "language " << lang << " keeps the text \"" << t.toStdString() << "\" of language "
                        << lang - 1 << " at " << it.key().toStdString();
      }
      before = now;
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

// Every window and dialog that a menu command, a page button or a pop-up entry opens, in French, German,
// English and Italian (one case per language, so that they run side by side): no text shows a dictionary
// identifier or an untranslated marker, none stays in French in another language; every text is whole and
// every chart legible after the switch to the language. The dialogs are photographed in German and English.
class MainRoadEveryWindow : public MainRoad, public ::testing::WithParamInterface<int> {};

TEST_P(MainRoadEveryWindow, ShowsItsTextsInTheChosenLanguage) {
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
  const int lang = GetParam();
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
  window->action(langs[0])->trigger();
  for (const TWalkCommand& c : commands)
    if (!opened.contains(c.name)) std::cout << "opens no window: " << c.name.toStdString() << "\n";
  for (const QString& f : faults) ADD_FAILURE() << f.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, MainRoadEveryWindow, ::testing::Range(0, 4));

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
