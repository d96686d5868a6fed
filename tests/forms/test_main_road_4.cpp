// The main road, continued: more of the program's roads driven through its window as a user would.
#include "MainRoadFixture.h"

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
      told[0].contains("La fin de cette partie manque, ainsi que tout ce qui la suivait dans le "
                       "fichier : les fenêtres qui suivaient, les éléments de construction et les "
                       "installations techniques."))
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
