// Undo and Redo of the open project: twenty mixed edits through the pages and menus, undone one by one and
// redone.
#include "MainRoadFixture.h"

#include <QStyleOptionButton>
#include <QToolBar>

#include "Waiting.h"

namespace {

// What the user sees of a state of the project: its text, the U value of each construction element, the
// building's LCA totals, and whether it is marked modified.
struct TShownState {
  QString text;
  std::vector<double> uValues;
  std::vector<double> totals;
  int elements = 0;
  bool modified = false;
};

// The first line where two texts differ, for the failure message.
std::string firstDifference(const QString& a, const QString& b) {
  const QStringList la = a.split('\n'), lb = b.split('\n');
  for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i)
    if (la.value(i) != lb.value(i))
      return "line " + std::to_string(i + 1) + ": \"" + la.value(i).trimmed().left(200).toStdString() +
             "\" instead of \"" + lb.value(i).trimmed().left(200).toStdString() + "\"";
  return std::string();
}

QMenu* editMenu(TfmMain& window) {
  return window.menuBar()->findChild<QMenu*>("me__EditMenu");
}

}  // namespace

class MainRoadUndo : public MainRoad {
 protected:
  // The state once the event loop has had the user's action (the step closes then).
  TShownState shownState() {
    QApplication::processEvents();
    TShownState s;
    TOrmaProject* p = dm->project();
    if (!p) return s;
    s.text = projectTextWithoutDate(p);
    s.elements = p->ElementsCount();
    for (int i = 0; i < p->ItemsCount(); ++i) s.uValues.push_back(double(p->Items(i)->UValue().U));
    if (p->IsLCA() && p->CalcLCA(-1))
      for (TIndPos i = LCAIndPosFirst; i <= LCAIndPosLast; ++i)
        s.totals.push_back(double(p->LCABuilding().output.impTotal[i]));
    s.modified = p->Modified();
    return s;
  }

  void expectShown(const TShownState& expected, const std::string& what) {
    SCOPED_TRACE(what);
    const TShownState now = shownState();
    EXPECT_EQ(now.elements, expected.elements);
    EXPECT_TRUE(now.text == expected.text)
        << "the project's text differs: " << firstDifference(now.text, expected.text);
    EXPECT_EQ(now.uValues, expected.uValues);
    ASSERT_EQ(now.totals.size(), expected.totals.size());
    for (size_t i = 0; i < now.totals.size(); ++i)
      EXPECT_NEAR(now.totals[i], expected.totals[i], std::abs(expected.totals[i]) * 1e-9 + 1e-12) << i;
    EXPECT_EQ(now.modified, expected.modified);
  }

  // Elements are dragged with the automatic sorting off; a construction is chosen as the user confirms it
  // (the first element's), and questions are answered Yes.
  void prepareElementCommands() {
    window->findChild<QCheckBox*>("ck__AutoSort")->setChecked(false);
    chosenConstruction = dm->project()->Items(0)->ConsOrVariationId();
    TProjectTreeHost host;
    host.chooseConstruction = [this](const TOrmaCalcOptions&, const QString&, QString& id) {
      id = chosenConstruction;
      return true;
    };
    window->findChild<TProjectTreeCommands*>()->setHost(host);
    answer = mbYes;
  }

  // The element at a row of the tree's elements folder dragged to the first row.
  void dragToFirstRow(int row) {
    TProjectTreeModel* m = window->findChild<TProjectTree*>()->model();
    const QModelIndex folder = m->FindTreeNode(nullptr, pnkElementsFolder);
    std::unique_ptr<QMimeData> drag(m->mimeData({m->index(row, 0, folder)}));
    ASSERT_TRUE(drag);
    ASSERT_TRUE(m->dropMimeData(drag.get(), Qt::MoveAction, -1, 0, m->index(0, 0, folder)));
  }

  QString chosenConstruction;

  // The automatic-sorting switch clicked on its box.
  void clickSortBox() {
    auto* sortBox = window->findChild<QCheckBox*>("ck__AutoSort");
    ASSERT_TRUE(sortBox && sortBox->isVisible());
    QStyleOptionButton option;
    option.initFrom(sortBox);
    const QRect box = sortBox->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, sortBox);
    QTest::mouseClick(sortBox, Qt::LeftButton, {}, box.center());
    QApplication::processEvents();
  }

  // The names the tree lists in its elements folder, in its order.
  QStringList treeRows() {
    QApplication::processEvents();
    TProjectTreeModel* m = window->findChild<TProjectTree*>()->model();
    const QModelIndex folder = m->FindTreeNode(nullptr, pnkElementsFolder);
    QStringList rows;
    for (int row = 0; row < m->rowCount(folder); ++row) rows << m->index(row, 0, folder).data().toString();
    return rows;
  }

  // The entry of the Edit menu, as the user finds it there: listed, visible and enabled.
  QAction* editEntry(const char* name) {
    QMenu* menu = editMenu(*window);
    QAction* a = window->action(name);
    EXPECT_TRUE(menu && a && menu->actions().contains(a)) << name;
    EXPECT_TRUE(a && a->isVisible() && a->isEnabled()) << name;
    return a;
  }
};

TEST_F(MainRoadUndo, TwentyEditsUndoneOneByOneAndRedone) {
  start({work + kHouse});
  window->resize(1280, 800);
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  auto* commands = window->findChild<TProjectTreeCommands*>();
  auto* home = qobject_cast<TtsHome*>(window->sheet(TfmMain::TSheet::tsHome));
  auto* pages = qobject_cast<TtsProject*>(window->sheet(TfmMain::TSheet::tsProject));
  auto* itemPage = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  auto* winPage = qobject_cast<TtsWin*>(window->sheet(TfmMain::TSheet::tsWin));
  auto* tecPage = qobject_cast<TtsTechnical*>(window->sheet(TfmMain::TSheet::tsTec));
  ASSERT_TRUE(p && tree && commands && home && pages && itemPage && winPage && tecPage);
  QAction* undo = window->action("ac__EditUndo");
  QAction* redo = window->action("ac__EditRedo");
  ASSERT_TRUE(editMenu(*window) && undo && redo);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  // Tool-bar buttons carry the bare captions.
  auto* toolBar = window->findChild<QToolBar*>("tbAll");
  ASSERT_TRUE(toolBar && toolBar->actions().contains(undo) && toolBar->actions().contains(redo));

  prepareElementCommands();

  const auto project = [&] { return dm->project(); };
  QString copy;  // the duplicate's name
  const auto item = [&](const char* name) -> TOrmaItem* {
    for (int i = 0; i < project()->ItemsCount(); ++i)
      if (project()->Items(i)->name() == name) return project()->Items(i);
    return nullptr;
  };
  const auto selectItem = [&](const char* name) {
    TOrmaItem* it = item(name);
    EXPECT_NE(it, nullptr) << name;
    tree->SelectElementNode(it);
    EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsItem);
  };
  const auto typeLine = [](QWidget* page, const char* name, const QString& text) {
    auto* e = page->findChild<QLineEdit*>(name);
    ASSERT_TRUE(e && e->isEnabled()) << name;
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
  };
  const auto projectPage = [&] {
    window->action("ac__OrmaOptionsLCA")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsProject);
  };

  struct TEdit {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<TEdit> edits = {
      {"area typed",
       [&] {
         selectItem("External walls");
         typeInto(itemPage->findChild<TNumericEdit*>("edItemArea"), "123");
       }},
      {"name typed", [&] { typeLine(itemPage, "edItemName", "Facade"); }},
      {"element added",
       [&] {
         tree->SelectElementsFolder();
         window->action("acORMA__ItemAdd")->trigger();
       }},
      {"element duplicated",
       [&] {
         window->action("acORMA__ItemCopy")->trigger();
         copy = tree->GetSelectedElement(false)->caption();
       }},
      {"element moved", [&] { dragToFirstRow(2); }},
      {"element deleted",
       [&] {
         selectItem(copy.toUtf8().constData());
         window->action("acORMA__ItemDelete")->trigger();
       }},
      {"roof area typed",
       [&] {
         TOrmaItem* roof = project()->Items(project()->ItemsCount() - 1);
         tree->SelectElementNode(roof);
         typeInto(itemPage->findChild<TNumericEdit*>("edItemArea"), "77");
       }},
      {"window area typed",
       [&] {
         tree->SelectElementNode(project()->Windows(0));
         ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsWin);
         typeInto(winPage->findChild<TNumericEdit*>("enWinArea"), QLocale().toString(2.4));
       }},
      {"technical lifespan",
       [&] {
         tree->SelectElementNode(project()->TecProd());
         ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsTec);
         tecPage->mtSys()->first();
         ASSERT_TRUE(setCell(tecPage->systemsGrid(), "lifespanAuto", false));
         ASSERT_TRUE(setCell(tecPage->systemsGrid(), "lifespan", 18));
       }},
      {"technical lifespan again", [&] { ASSERT_TRUE(setCell(tecPage->systemsGrid(), "lifespan", 25)); }},
      {"project name typed",
       [&] {
         projectPage();
         typeLine(pages, "edName_Bat", "Maison Test");
       }},
      {"owner city typed", [&] { typeLine(pages, "edMOCity", "Sion"); }},
      {"project type", [&] { pages->findChild<QComboBox*>("cb__ProjectType")->setCurrentIndex(1); }},
      {"floor area", [&] { pages->findChild<QTableWidget*>("gdAffectations")->item(4, 2)->setText("250"); }},
      {"comment title typed", [&] { typeLine(pages, "edCommentTitle0", "Notes"); }},
      {"building physics version",
       [&] {
         auto* version = pages->findChild<QComboBox*>("cb__OrmaNormVersion");
         ASSERT_TRUE(version && version->isEnabled());
         version->setCurrentIndex(1 - version->currentIndex());
       }},
      {"norm changed",
       [&] {
         tree->SelectElementNode(project());
         for (QAction* a : home->normMenu()->actions())
           if (a->objectName() == "meNorm" + QString::number(int(cn2000W))) a->trigger();
       }},
      {"calculation version",
       [&] {
         auto* versions = home->findChild<QComboBox*>("cbCalcVersion");
         ASSERT_TRUE(versions && versions->count() > 1);
         const int c = versions->currentIndex() == 0 ? 1 : 0;
         versions->setCurrentIndex(c);
         emit versions->activated(c);
       }},
      {"window added",
       [&] {
         tree->SelectElementsFolder();
         window->action("ac__ORMAWindowAdd")->trigger();
       }},
      {"area typed again",
       [&] {
         selectItem("Facade");
         typeInto(itemPage->findChild<TNumericEdit*>("edItemArea"), "99");
       }},
  };
  ASSERT_EQ(edits.size(), 20u);
  // The edits that add, remove or move elements.
  const QSet<QString> rowChanges = {"element added", "element duplicated", "element moved", "element deleted",
                                    "window added"};

  std::vector<TShownState> states{shownState()};
  EXPECT_FALSE(states[0].modified);
  for (const TEdit& e : edits) {
    SCOPED_TRACE(e.what);
    const int steps = window->undo()->history().undoCount();
    e.make();
    states.push_back(shownState());
    EXPECT_TRUE(states.back().text != states[states.size() - 2].text) << "nothing changed";
    EXPECT_EQ(window->undo()->history().undoCount(), steps + 1) << "not one step";
    EXPECT_TRUE(states.back().modified);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
  }
  // The last step's name: the field's label and the element.
  EXPECT_EQ(undo->text(), "Annuler : surface de « Facade »");

  // Undone one by one: through the Edit menu, and every third time with Ctrl+Z in the tree.
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  for (int i = int(edits.size()) - 1; i >= 0; --i) {
    if (i % 3 == 0) {
      tree->view()->setFocus();
      QTest::keyClick(tree->view(), Qt::Key_Z, Qt::ControlModifier);
    } else {
      editEntry("ac__EditUndo")->trigger();
    }
    expectShown(states[size_t(i)], std::string("undone: ") + edits[size_t(i)].what);
    // A step that leaves the elements' row as it was is read back in place.
    if (!rowChanges.contains(edits[size_t(i)].what)) {
      EXPECT_EQ(window->undo()->lastRestore(), TMainUndo::TRestore::InPlace) << edits[size_t(i)].what;
    }
  }
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(dm->project()->Modified());  // back at the state on disk
  // Redone to the end: Edit menu, Ctrl+Y and Ctrl+Shift+Z.
  for (size_t i = 0; i < edits.size(); ++i) {
    if (i % 3 == 1) {
      tree->view()->setFocus();
      QTest::keyClick(tree->view(), Qt::Key_Y, Qt::ControlModifier);
    } else if (i % 3 == 2) {
      tree->view()->setFocus();
      QTest::keyClick(tree->view(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
      editEntry("ac__EditRedo")->trigger();
    }
    expectShown(states[i + 1], std::string("redone: ") + edits[i].what);
    if (!rowChanges.contains(edits[i].what)) {
      EXPECT_EQ(window->undo()->lastRestore(), TMainUndo::TRestore::InPlace) << edits[i].what;
    }
  }
  EXPECT_FALSE(redo->isEnabled());

  // A new edit after two undos: nothing to redo any more.
  editEntry("ac__EditUndo")->trigger();
  editEntry("ac__EditUndo")->trigger();
  EXPECT_TRUE(redo->isEnabled());
  selectItem("Facade");
  typeInto(itemPage->findChild<TNumericEdit*>("edItemArea"), "55");
  shownState();
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_FALSE(window->undo()->history().canRedo());

  // Saved, then undone and redone: modified, then unmodified again.
  window->action("ac__FileSave")->trigger();
  const TShownState saved = shownState();
  EXPECT_FALSE(saved.modified);
  editEntry("ac__EditUndo")->trigger();
  EXPECT_TRUE(dm->project()->Modified());
  editEntry("ac__EditRedo")->trigger();
  expectShown(saved, "redone to the saved state");
  EXPECT_EQ(dm->project()->Filename(), work + kHouse);

  // Opening a project starts the history afresh.
  window->doFileOpen(work + kApartments);
  shownState();
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
}

// The page shows the element it showed (found by its place in the project) after an undo; the names of the
// steps in the four languages, and the Edit menu photographed in each.
TEST_F(MainRoadUndo, StepNamesInFourLanguagesAndThePageKeptAcrossUndo) {
  installEditorCommands();
  start({work + kHouse});
  window->resize(1280, 800);
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  auto* itemPage = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_TRUE(p && tree && itemPage);
  TOrmaItem* wall = nullptr;
  for (int i = 0; i < p->ItemsCount(); ++i)
    if (p->Items(i)->name() == "External walls") wall = p->Items(i);
  ASSERT_NE(wall, nullptr);
  const int place = p->IndexOf(wall);
  tree->SelectElementNode(wall);
  const long double area = wall->area();
  typeInto(itemPage->findChild<TNumericEdit*>("edItemArea"), "321");
  QApplication::processEvents();
  // Keystrokes in one field are one step.
  EXPECT_EQ(window->undo()->history().undoCount(), 1);

  struct TLang {
    const char* action;
    const char* code;
    const char* undoText;
  };
  const TLang langs[] = {{"meOptionsLangFr", "fr", "Annuler : surface de « External walls »"},
                         {"meOptionsLangDe", "de", "Rückgängig: Fläche von „External walls“"},
                         {"meOptionsLangEn", "en", "Undo: area of “External walls”"},
                         {"meOptionsLangIt", "it", "Annulla: superficie di «External walls»"}};
  for (const TLang& l : langs) {
    SCOPED_TRACE(l.code);
    window->action(l.action)->trigger();
    QApplication::processEvents();
    QAction* undo = window->action("ac__EditUndo");
    EXPECT_EQ(undo->text(), QString::fromUtf8(l.undoText));
    QMenu* menu = editMenu(*window);
    menu->popup(window->mapToGlobal(QPoint(40, 40)));
    QApplication::processEvents();
    EXPECT_TRUE(menu->grab().save(QDir::currentPath() + "/undo_menu_" + l.code + ".png"));
    menu->hide();
  }
  window->action("meOptionsLangFr")->trigger();

  window->action("ac__EditUndo")->trigger();
  QApplication::processEvents();
  p = dm->project();
  // The same element on its page, read anew; its area is back.
  EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsItem);
  EXPECT_EQ(tree->GetSelectedElement(false), p->Element(place));
  EXPECT_EQ(itemPage->findChild<TNumericEdit*>("edItemArea")->Value(), area);
  EXPECT_FALSE(p->Modified());
  EXPECT_EQ(window->action("ac__EditRedo")->text(), "Rétablir : surface de « External walls »");

  // After a library command the Edit menu says that Undo leaves the libraries alone.
  QAction* note = window->action("ac__EditUndoLibraryNote");
  ASSERT_NE(note, nullptr);
  window->action("ac__EditRedo")->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(note->isVisible());
  EXPECT_TRUE(actOnDialog<QDialog>("ac__ShowMeteos", [](QDialog&) {}));
  QApplication::processEvents();
  EXPECT_TRUE(note->isVisible());
  EXPECT_FALSE(note->isEnabled());
}

// A save with the focus in the field ends the step of its keys: Undo after more keys leads back to the
// saved value, unmodified. A name typed is one step named after the whole name.
TEST_F(MainRoadUndo, TypedValuesAroundASave) {
  start({work + kHouse});
  window->resize(1280, 800);
  auto* tree = window->findChild<TProjectTree*>();
  auto* itemPage = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_TRUE(tree && itemPage);
  const TProjectUndoHistory& history = window->undo()->history();
  const auto wall = [&] { return dm->project()->Items(0); };
  tree->SelectElementNode(wall());
  QApplication::processEvents();
  auto* area = itemPage->findChild<TNumericEdit*>("edItemArea");
  ASSERT_NE(area, nullptr);
  area->setFocus();
  area->selectAll();
  QTest::keyClicks(area, "321");
  area->FlushChange();
  QApplication::processEvents();
  EXPECT_EQ(double(wall()->area()), 321);
  EXPECT_EQ(history.undoCount(), 1);
  // Saved with the focus still in the field, then one more key.
  ASSERT_TRUE(area->hasFocus());
  QTest::keyClick(area, Qt::Key_S, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_FALSE(dm->project()->Modified());
  QTest::keyClick(area, '5');
  area->FlushChange();
  QApplication::processEvents();
  EXPECT_EQ(double(wall()->area()), 3215);
  EXPECT_EQ(history.undoCount(), 2);
  window->action("ac__EditUndo")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(double(wall()->area()), 321);
  EXPECT_FALSE(dm->project()->Modified());

  // A name typed key by key: the step is named after the whole name.
  auto* name = itemPage->findChild<QLineEdit*>("edItemName");
  ASSERT_NE(name, nullptr);
  const int before = history.undoCount();
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "Front");
  QApplication::processEvents();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return wall()->name() == "Front"; }));
  QApplication::processEvents();
  EXPECT_EQ(history.undoCount(), before + 1);
  const QString undoFront = window->action("ac__EditUndo")->text();
  EXPECT_TRUE(undoFront.endsWith("« Front »")) << undoFront.toStdString();
}

// A step of a value typed on an element holds that element; typed back to the value on disk, the project
// is unmarked only once the project's other parts are read too. A field of the project changed in between
// without being told (a fault the check names) keeps the project marked, as a step of its own that Undo
// takes back.
TEST_F(MainRoadUndo, AChangeNotToldKeepsTheProjectMarkedBackAtTheSavedValue) {
  QStringList told;
  TMainUndo::setStepCheck([&told](const QString& part) { told << part; });
  start({work + kHouse});
  auto* tree = window->findChild<TProjectTree*>();
  auto* itemPage = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_TRUE(tree && itemPage);
  const TProjectUndoHistory& history = window->undo()->history();
  const auto project = [&] { return dm->project(); };
  tree->SelectElementNode(project()->Items(0));
  QApplication::processEvents();
  auto* area = itemPage->findChild<TNumericEdit*>("edItemArea");
  ASSERT_NE(area, nullptr);
  const QString saved = area->text();
  const QString savedTitle = project()->CommentTitle0;
  const auto type = [&](const QString& text) {
    area->setFocus();
    area->selectAll();
    QTest::keyClicks(area, text);
    area->FlushChange();
    QApplication::processEvents();
  };

  type(QStringLiteral("321"));
  ASSERT_EQ(history.undoCount(), 1);
  EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
  type(saved);
  EXPECT_FALSE(project()->Modified());
  EXPECT_EQ(history.undoCount(), 0);

  type(QStringLiteral("321"));
  project()->CommentTitle0 = QStringLiteral("Changed without telling");
  type(saved);
  EXPECT_TRUE(project()->Modified());
  EXPECT_EQ(told.size(), 1);
  ASSERT_EQ(history.undoCount(), 1);
  window->action("ac__EditUndo")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(project()->CommentTitle0, savedTitle);
  EXPECT_FALSE(project()->Modified());
}

// The reference period typed on the project's page, and an element that takes another construction of the
// project library: each undone and redone.
TEST_F(MainRoadUndo, ReferencePeriodAndAConstructionTakenAreUndone) {
  start({work + kHouse});
  window->resize(1280, 800);
  auto* pages = qobject_cast<TtsProject*>(window->sheet(TfmMain::TSheet::tsProject));
  ASSERT_NE(pages, nullptr);
  std::vector<TShownState> states{shownState()};

  window->action("ac__OrmaOptionsLCA")->trigger();
  QApplication::processEvents();
  auto* period = pages->findChild<TNumericEdit*>("edBLS");
  ASSERT_TRUE(period && period->isEnabled());
  typeInto(period, "45");
  QApplication::processEvents();
  EXPECT_EQ(dm->project()->BLSStored(), 45);
  states.push_back(shownState());

  // The second construction element's construction taken by the first.
  TOrmaProject* p = dm->project();
  ASSERT_GE(p->ItemsCount(), 2);
  const QString taken = p->Items(1)->ConsOrVariationId();
  ASSERT_NE(taken, p->Items(0)->ConsOrVariationId());
  takeConstruction(p->Items(0), taken);
  EXPECT_EQ(dm->project()->Items(0)->ConsOrVariationId(), taken);
  states.push_back(shownState());
  EXPECT_EQ(window->undo()->history().undoCount(), 2);

  for (int i = 1; i >= 0; --i) {
    editEntry("ac__EditUndo")->trigger();
    expectShown(states[size_t(i)], "undone " + std::to_string(i));
  }
  for (size_t i = 1; i < states.size(); ++i) {
    editEntry("ac__EditRedo")->trigger();
    expectShown(states[i], "redone " + std::to_string(i));
  }
}

// A number typed at a person's pace, each pause longer than the field waits before it stores the value:
// one step until the focus leaves the field.
TEST_F(MainRoadUndo, ANumberTypedWithPausesIsOneStep) {
  start({work + kHouse});
  window->resize(1280, 800);
  auto* tree = window->findChild<TProjectTree*>();
  auto* itemPage = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_TRUE(tree && itemPage);
  const auto wall = [&] { return dm->project()->Items(0); };
  tree->SelectElementNode(wall());
  QApplication::processEvents();
  const long double before = wall()->area();
  auto* area = itemPage->findChild<TNumericEdit*>("edItemArea");
  ASSERT_NE(area, nullptr);
  constexpr int kPauseMs = int(TNumericEdit::DefaultDeferredChangeTimeMs) + 150;
  area->setFocus();
  area->selectAll();
  for (const char key : {'4', '5', '6'}) {
    QTest::keyClick(area, key);
    QTest::qWait(kPauseMs);
  }
  EXPECT_EQ(double(wall()->area()), 456);
  tree->view()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(window->undo()->history().undoCount(), 1);
  window->action("ac__EditUndo")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(wall()->area(), before);
  EXPECT_FALSE(dm->project()->Modified());
}

// Letters typed into the name and taken back with Ctrl+Z in the field: the name is back, and so is the
// project (no step, unmodified). An earlier step stays the one Undo names.
TEST_F(MainRoadUndo, ANameTypedAndTakenBackInTheFieldLeavesNoStep) {
  start({work + kHouse});
  window->resize(1280, 800);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* tree = window->findChild<TProjectTree*>();
  auto* itemPage = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_TRUE(tree && itemPage);
  const TProjectUndoHistory& history = window->undo()->history();
  QAction* undo = window->action("ac__EditUndo");
  const auto wall = [&] { return dm->project()->Items(0); };
  tree->SelectElementNode(wall());
  QApplication::processEvents();
  const QString original = wall()->name();
  auto* name = itemPage->findChild<QLineEdit*>("edItemName");
  ASSERT_NE(name, nullptr);

  // Unmodified before: unmodified again. Then with an area step before it: that step is the one left.
  for (const bool earlierStep : {false, true}) {
    SCOPED_TRACE(earlierStep ? "after an area step" : "unmodified before");
    if (earlierStep) {
      typeInto(itemPage->findChild<TNumericEdit*>("edItemArea"), "42");
      QApplication::processEvents();
    }
    const int steps = history.undoCount();
    const QString undoText = undo->text();
    name->setFocus();
    name->end(false);
    QTest::keyClicks(name, "xyz");
    QTest::qWait(int(TNumericEdit::DefaultDeferredChangeTimeMs) + 150);
    EXPECT_EQ(wall()->name(), original + "xyz");
    EXPECT_EQ(history.undoCount(), steps + 1);
    for (int i = 0; i < 5 && name->text() != original; ++i) {
      QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
      QTest::qWait(int(TNumericEdit::DefaultDeferredChangeTimeMs) + 150);
    }
    EXPECT_EQ(name->text(), original);
    EXPECT_EQ(wall()->name(), original);
    EXPECT_EQ(history.undoCount(), steps);
    EXPECT_EQ(undo->text(), undoText);
    EXPECT_EQ(undo->isEnabled(), earlierStep);
    EXPECT_EQ(dm->project()->Modified(), earlierStep);
    tree->view()->setFocus();
    QApplication::processEvents();
  }
}

// A value typed on a page, undone and redone with that page shown: the step is read back into the project
// in place (the elements stay the same elements), and the page shows the value of each state, as do the
// element's figures.
TEST_F(MainRoadUndo, ThePageShownFollowsAnUndoReadInPlace) {
  start({work + kHouse});
  window->resize(1280, 800);
  auto* tree = window->findChild<TProjectTree*>();
  auto* itemPage = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  auto* winPage = qobject_cast<TtsWin*>(window->sheet(TfmMain::TSheet::tsWin));
  auto* pages = qobject_cast<TtsProject*>(window->sheet(TfmMain::TSheet::tsProject));
  ASSERT_TRUE(tree && itemPage && winPage && pages);
  QAction* undo = window->action("ac__EditUndo");
  QAction* redo = window->action("ac__EditRedo");
  TOrmaProject* p = dm->project();
  const TOrmaElem* wall = p->Items(0);
  const TOrmaElem* bay = p->Windows(0);
  const auto number = [](QWidget* page, const char* name) {
    auto* e = page->findChild<TNumericEdit*>(name);
    return e ? double(e->Value()) : -1.0;
  };
  const auto line = [](QWidget* page, const char* name) {
    auto* e = page->findChild<QLineEdit*>(name);
    return e ? e->text() : QString("(none)");
  };
  struct TCase {
    const char* what;
    std::function<void()> show;
    std::function<void()> type;
    // What the page shows, and the figure of the project that follows it.
    std::function<QString()> shown;
    std::function<double()> figure;
  };
  const std::vector<TCase> cases = {
      {"wall area", [&] { tree->SelectElementNode(dm->project()->Items(0)); },
       [&] { typeInto(itemPage->findChild<TNumericEdit*>("edItemArea"), "321"); },
       [&] { return QString::number(number(itemPage, "edItemArea")); },
       [&] { return double(dm->project()->Items(0)->UValue().U * dm->project()->Items(0)->area()); }},
      {"window area", [&] { tree->SelectElementNode(dm->project()->Windows(0)); },
       [&] { typeInto(winPage->findChild<TNumericEdit*>("enWinArea"), QLocale().toString(2.4)); },
       [&] { return QString::number(number(winPage, "enWinArea")); },
       [&] { return double(dm->project()->Windows(0)->areaCalc()); }},
      {"project name",
       [&] {
         window->action("ac__OrmaOptionsLCA")->trigger();
         QApplication::processEvents();
       },
       [&] {
         auto* e = pages->findChild<QLineEdit*>("edName_Bat");
         ASSERT_TRUE(e && e->isEnabled());
         e->setFocus();
         e->selectAll();
         QTest::keyClicks(e, "Maison Test");
         tree->view()->setFocus();
       },
       [&] { return line(pages, "edName_Bat"); },
       [&] { return double(dm->project()->ProjectAddr.company.size()); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.show();
    QApplication::processEvents();
    const QString shownBefore = c.shown();
    const double figureBefore = c.figure();
    const QString textBefore = projectTextWithoutDate(dm->project());
    c.type();
    QApplication::processEvents();
    const QString shownTyped = c.shown();
    const double figureTyped = c.figure();
    const QString textTyped = projectTextWithoutDate(dm->project());
    ASSERT_NE(shownTyped, shownBefore);
    for (const bool back : {true, false}) {
      SCOPED_TRACE(back ? "undone" : "redone");
      (back ? undo : redo)->trigger();
      QApplication::processEvents();
      EXPECT_EQ(window->undo()->lastRestore(), TMainUndo::TRestore::InPlace);
      EXPECT_EQ(dm->project(), p);
      EXPECT_EQ(dm->project()->Items(0), wall);
      EXPECT_EQ(dm->project()->Windows(0), bay);
      EXPECT_EQ(c.shown(), back ? shownBefore : shownTyped);
      EXPECT_EQ(c.figure(), back ? figureBefore : figureTyped);
      EXPECT_TRUE(projectTextWithoutDate(dm->project()) == (back ? textBefore : textTyped));
    }
  }
  // Every step undone: back at the file, unmodified.
  while (undo->isEnabled()) undo->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(dm->project()->Modified());
}

// An element added, duplicated, moved and deleted through the window's commands, each undone and redone:
// the project's text and its elements come back each time, and the step holds the element and its place,
// not the whole project.
TEST_F(MainRoadUndo, ElementsAddedDuplicatedMovedAndDeletedAreUndoneAndRedone) {
  start({work + kHouse});
  window->resize(1280, 800);
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_TRUE(tree && window->findChild<TProjectTreeCommands*>());
  prepareElementCommands();
  const TProjectUndoHistory& history = window->undo()->history();
  struct TCase {
    const char* what;
    std::function<void()> make;
    int elementsAdded;
  };
  const std::vector<TCase> cases = {
      {"added",
       [&] {
         tree->SelectElementsFolder();
         window->action("acORMA__ItemAdd")->trigger();
       },
       1},
      {"duplicated",
       [&] {
         tree->SelectElementNode(dm->project()->Items(1));
         window->action("acORMA__ItemCopy")->trigger();
       },
       1},
      {"moved", [&] { dragToFirstRow(2); }, 0},
      {"deleted",
       [&] {
         tree->SelectElementNode(dm->project()->Items(0));
         window->action("acORMA__ItemDelete")->trigger();
       },
       -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TShownState before = shownState();
    const int steps = history.undoCount();
    const qsizetype bytes = history.bytes();
    c.make();
    const TShownState after = shownState();
    ASSERT_EQ(history.undoCount(), steps + 1);
    EXPECT_EQ(after.elements, before.elements + c.elementsAdded);
    EXPECT_TRUE(after.text != before.text);
    // The step: an element's text, the order and the rows of parts; well below the state.
    EXPECT_LT(history.bytes() - bytes, before.text.size() / 4);
    // An element added or removed is read back in place; one moved among others as a whole state.
    const TMainUndo::TRestore how =
        c.elementsAdded != 0 ? TMainUndo::TRestore::InPlace : TMainUndo::TRestore::WholeState;
    for (int round = 0; round < 2; ++round) {
      window->action("ac__EditUndo")->trigger();
      expectShown(before, "undone");
      EXPECT_EQ(window->undo()->lastRestore(), how);
      window->action("ac__EditRedo")->trigger();
      expectShown(after, "redone");
      EXPECT_EQ(window->undo()->lastRestore(), how);
    }
  }
}

// Every command of the tree, its menus and the window that adds, removes, moves or sorts elements, and a
// switch of language, each followed by values typed on a construction element and on a window: the step
// check stays silent throughout, and Undo puts each typed value back into the element it was typed into,
// the others untouched (the sample house's windows keep their names and areas).
TEST_F(MainRoadUndo, AValueTypedAfterEveryElementCommandIsUndoneIntoItsElement) {
  start({work + kHouse});
  window->resize(1280, 800);
  auto* tree = window->findChild<TProjectTree*>();
  auto* itemPage = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  auto* winPage = qobject_cast<TtsWin*>(window->sheet(TfmMain::TSheet::tsWin));
  auto* sortBox = window->findChild<QCheckBox*>("ck__AutoSort");
  auto* mainTree = window->findChild<TMainTree*>();
  ASSERT_TRUE(tree && itemPage && winPage && sortBox && sortBox->isVisible() && mainTree);
  ASSERT_TRUE(sortBox->isChecked());
  const TProjectUndoHistory& history = window->undo()->history();
  const auto project = [&] { return dm->project(); };
  chosenConstruction = project()->Items(0)->ConsOrVariationId();
  TProjectTreeHost host;
  host.chooseConstruction = [this](const TOrmaCalcOptions&, const QString&, QString& id) {
    id = chosenConstruction;
    return true;
  };
  window->findChild<TProjectTreeCommands*>()->setHost(host);
  answer = mbYes;
  // The entry of the tree's pop-up menu on the element's node (none: the elements folder).
  const auto treeMenuEntry = [&](TOrmaElem* node, const char* entry) {
    if (node)
      tree->SelectElementNode(node);
    else
      tree->SelectElementsFolder();
    std::unique_ptr<QMenu> menu(mainTree->commands()->buildMenu(window.get()));
    ASSERT_NE(menu, nullptr);
    auto* a = menu->findChild<QAction*>(entry);
    ASSERT_TRUE(a && a->isEnabled()) << entry;
    a->trigger();
  };
  const auto listed = [&] {
    std::vector<quint64> instances;
    for (int i = 0; i < project()->ElementsCount(); ++i)
      instances.push_back(project()->Element(i)->Instance());
    return instances;
  };
  // The first element of the kind that the command put at another place in the list, else the last one.
  const auto movedOrLast = [&](TOrmaElemType type, const std::vector<quint64>& before) -> TOrmaElem* {
    TOrmaElem* last = nullptr;
    for (int i = 0; i < project()->ElementsCount(); ++i) {
      TOrmaElem* e = project()->Element(i);
      if (e->elemtype() != type) continue;
      if (size_t(i) < before.size() && before[size_t(i)] != e->Instance() &&
          std::find(before.begin(), before.end(), e->Instance()) != before.end())
        return e;
      last = e;
    }
    return last;
  };

  // The switch clicked on its box.
  const auto clickSortBox = [&] { MainRoadUndo::clickSortBox(); };

  struct TCommand {
    const char* what;
    std::function<void()> run;
    bool changes;  // the project's state
  };
  const std::vector<TCommand> commands = {
      {"automatic sorting off", [&] { clickSortBox(); }, true},
      {"element moved", [&] { dragToFirstRow(3); }, true},
      {"automatic sorting on", [&] { clickSortBox(); }, true},
      {"element added",
       [&] {
         tree->SelectElementsFolder();
         window->action("acORMA__ItemAdd")->trigger();
       },
       true},
      {"door added",
       [&] {
         tree->SelectElementsFolder();
         window->action("ac__OrmaDoorAdd")->trigger();
       },
       true},
      {"element duplicated",
       [&] {
         tree->SelectElementNode(project()->Items(0));
         window->action("acORMA__ItemCopy")->trigger();
       },
       true},
      {"duplicated from the tree's menu", [&] { treeMenuEntry(project()->Items(2), "meORMAItemCopy"); },
       true},
      {"construction replaced",
       [&] {
         // Another construction of the project's.
         TOrmaItem* first = project()->Items(0);
         for (int i = 1; i < project()->ItemsCount(); ++i)
           if (project()->Items(i)->ConsOrVariationId() != first->ConsOrVariationId())
             chosenConstruction = project()->Items(i)->ConsOrVariationId();
         treeMenuEntry(first, "meOrmaOptionsItemEditItem");
       },
       true},
      {"element deleted",
       [&] {
         tree->SelectElementNode(project()->Items(1));
         window->action("acORMA__ItemDelete")->trigger();
       },
       true},
      {"element deleted with the Delete key",
       [&] {
         tree->SelectElementNode(project()->Items(0));
         QTest::keyClick(tree->view(), Qt::Key_Delete);
       },
       true},
      {"window added",
       [&] {
         tree->SelectElementsFolder();
         window->action("ac__ORMAWindowAdd")->trigger();
       },
       true},
      {"window added from the tree's menu", [&] { treeMenuEntry(nullptr, "meORMAWindowAdd"); }, true},
      {"window deleted", [&] { treeMenuEntry(project()->Windows(0), "meOrmaWindowDelete"); }, true},
      {"language German", [&] { window->action("meOptionsLangDe")->trigger(); }, false},
      {"language English", [&] { window->action("meOptionsLangEn")->trigger(); }, false},
      {"language Italian", [&] { window->action("meOptionsLangIt")->trigger(); }, false},
      {"language French", [&] { window->action("meOptionsLangFr")->trigger(); }, false},
  };

  // A value typed on the page of an element, as the user does: the element chosen in the tree.
  const auto typeArea = [&](TOrmaElem* e, const QString& text) {
    tree->SelectElementNode(e);
    QApplication::processEvents();
    if (e->elemtype() == eltOrmaWindow)
      typeInto(winPage->findChild<TNumericEdit*>("enWinArea"), text);
    else
      typeInto(itemPage->findChild<TNumericEdit*>("edItemArea"), text);
    tree->view()->setFocus();
    QApplication::processEvents();
  };
  // Each element's name and area; each element by itself (its instance) with them.
  const auto shown = [](const TOrmaElem* e) {
    const long double area = e->elemtype() == eltOrmaWindow ? static_cast<const TOrmaWindow*>(e)->FArea
                                                            : static_cast<const TOrmaItem*>(e)->area();
    return e->caption() + " " + QString::number(double(area));
  };
  const auto names = [&] {
    QStringList all;
    for (int i = 0; i < project()->ElementsCount(); ++i) all << shown(project()->Element(i));
    all.sort();
    return all;
  };
  const auto elements = [&] {
    std::vector<std::pair<quint64, QString>> all;
    for (int i = 0; i < project()->ElementsCount(); ++i)
      all.emplace_back(project()->Element(i)->Instance(), shown(project()->Element(i)));
    std::sort(all.begin(), all.end());
    return all;
  };

  // The project's state as the history takes it (with what the LCA module holds of the project).
  const auto state = [&] { return StateText(dm->ProjectState()); };
  // The opening has settled, as it has when the user first clicks.
  QApplication::processEvents();
  ASSERT_FALSE(history.canUndo());
  for (const TCommand& c : commands) {
    SCOPED_TRACE(c.what);
    const QString before = state();
    const std::vector<quint64> listedBefore = listed();
    const int steps = history.undoCount();
    c.run();
    QApplication::processEvents();
    const bool changed = state() != before;
    EXPECT_EQ(changed, c.changes);
    EXPECT_EQ(history.undoCount(), steps + (changed ? 1 : 0)) << "a change is one step";
    // Values typed on an element of each kind that the command moved (else the last one), then undone.
    const QString afterCommand = projectTextWithoutDate(project());
    const QStringList namesBefore = names();
    const auto elementsBefore = elements();
    TOrmaElem* item = movedOrLast(eltOrmaItem, listedBefore);
    TOrmaElem* bay = movedOrLast(eltOrmaWindow, listedBefore);
    ASSERT_TRUE(item && bay);
    typeArea(item, "777");
    typeArea(bay, QLocale().toString(7.5));
    EXPECT_EQ(history.undoCount(), steps + (changed ? 3 : 2));
    editEntry("ac__EditUndo")->trigger();
    editEntry("ac__EditUndo")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(names(), namesBefore) << "a value went back into another element";
    EXPECT_TRUE(elements() == elementsBefore) << "the elements were read anew";
    EXPECT_TRUE(projectTextWithoutDate(project()) == afterCommand);
    // Typed again, as the next command finds the project.
    typeArea(movedOrLast(eltOrmaItem, {}), "778");
  }
}

// The automatic sorting turned off, an element dragged to the top, the sorting turned on again with an
// element selected: the step is named after the sorting, not after the element, in the four languages; its
// Undo leaves the switch off over the list as it was, its Redo turns it on over the sorted list; the Undo of
// turning it off turns it on again.
TEST_F(MainRoadUndo, TheAutomaticSortingIsUndoneWithItsSwitch) {
  start({work + kHouse});
  window->resize(1280, 800);
  auto* tree = window->findChild<TProjectTree*>();
  auto* sortBox = window->findChild<QCheckBox*>("ck__AutoSort");
  ASSERT_TRUE(tree && sortBox && sortBox->isChecked());
  QApplication::processEvents();
  const QStringList sortedAtFirst = treeRows();
  clickSortBox();
  ASSERT_FALSE(sortBox->isChecked());
  EXPECT_EQ(editEntry("ac__EditUndo")->text(), "Annuler : arrêt du tri automatique");
  dragToFirstRow(3);
  const QStringList unsorted = treeRows();
  ASSERT_NE(unsorted, sortedAtFirst);
  const TShownState before = shownState();
  tree->SelectElementNode(dm->project()->Items(1));
  clickSortBox();
  ASSERT_TRUE(sortBox->isChecked());
  const QStringList sorted = treeRows();
  EXPECT_EQ(sorted, sortedAtFirst);
  const TShownState after = shownState();

  struct TLang {
    const char* action;
    const char* code;
    const char* undoText;
  };
  const TLang langs[] = {{"meOptionsLangFr", "fr", "Annuler : tri automatique"},
                         {"meOptionsLangDe", "de", "Rückgängig: automatische Sortierung"},
                         {"meOptionsLangEn", "en", "Undo: automatic sorting"},
                         {"meOptionsLangIt", "it", "Annulla: ordinamento automatico"}};
  for (const TLang& l : langs) {
    SCOPED_TRACE(l.code);
    window->action(l.action)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(editEntry("ac__EditUndo")->text(), QString::fromUtf8(l.undoText));
    QMenu* menu = editMenu(*window);
    menu->popup(window->mapToGlobal(QPoint(40, 40)));
    QApplication::processEvents();
    EXPECT_TRUE(menu->grab().save(QDir::currentPath() + "/undo_menu_autosort_" + l.code + ".png"));
    menu->hide();
  }
  window->action("meOptionsLangFr")->trigger();
  QApplication::processEvents();

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    editEntry("ac__EditUndo")->trigger();
    expectShown(before, "undone");
    EXPECT_FALSE(sortBox->isChecked());
    EXPECT_EQ(treeRows(), unsorted);
    EXPECT_EQ(editEntry("ac__EditRedo")->text(), "Rétablir : tri automatique");
    editEntry("ac__EditRedo")->trigger();
    expectShown(after, "redone");
    EXPECT_TRUE(sortBox->isChecked());
    EXPECT_EQ(treeRows(), sorted);
  }
  // Back past the drag to the sorting turned off: undone, the switch is on over the sorted list.
  editEntry("ac__EditUndo")->trigger();
  editEntry("ac__EditUndo")->trigger();
  EXPECT_FALSE(sortBox->isChecked());
  EXPECT_EQ(editEntry("ac__EditUndo")->text(), "Annuler : arrêt du tri automatique");
  editEntry("ac__EditUndo")->trigger();
  EXPECT_TRUE(sortBox->isChecked());
  EXPECT_EQ(treeRows(), sortedAtFirst);
}

// A value typed, saved with Ctrl+S, a key more, then Ctrl+Z with the focus still in the field: the saved
// value comes back and the project is unmarked (the field's own undo would have gone back past the save);
// Ctrl+Shift+Z in the field redoes. With and without a pause before Ctrl+Z (the key stored or not yet).
TEST_F(MainRoadUndo, CtrlZInAFieldAfterASaveKeepsTheSavedValue) {
  start({work + kHouse});
  window->resize(1280, 800);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* tree = window->findChild<TProjectTree*>();
  auto* itemPage = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_TRUE(tree && itemPage);
  const auto wall = [&] { return dm->project()->Items(0); };
  constexpr int kPauseMs = int(TNumericEdit::DefaultDeferredChangeTimeMs) + 150;
  const struct {
    const char *saved, *more;
    bool pauseBeforeUndo;
  } cases[] = {{"456", "7", false}, {"321", "9", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    tree->SelectElementNode(wall());
    QApplication::processEvents();
    auto* area = itemPage->findChild<TNumericEdit*>("edItemArea");
    ASSERT_NE(area, nullptr);
    area->setFocus();
    area->selectAll();
    QTest::keyClicks(area, c.saved);
    QTest::qWait(kPauseMs);
    QTest::keyClick(area, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    const double saved = QString(c.saved).toDouble();
    ASSERT_EQ(double(wall()->area()), saved);
    ASSERT_FALSE(dm->project()->Modified());
    ASSERT_TRUE(area->hasFocus());
    area->end(false);
    QTest::keyClicks(area, c.more);
    if (c.pauseBeforeUndo) QTest::qWait(kPauseMs);
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(double(wall()->area()), saved);
    EXPECT_EQ(double(area->Value()), saved);
    EXPECT_FALSE(dm->project()->Modified());
    const double more = QString(c.saved + QString(c.more)).toDouble();
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(double(wall()->area()), more);
    EXPECT_EQ(double(area->Value()), more);
    EXPECT_TRUE(dm->project()->Modified());
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(double(wall()->area()), saved);
    EXPECT_FALSE(dm->project()->Modified());
    tree->view()->setFocus();
    QApplication::processEvents();
  }
}
