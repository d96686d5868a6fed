// The project tree on the shipped single-family house: the model checked by QAbstractItemModelTester while
// it is rebuilt and changed, its texts, the commands of its pop-up menu (each marking the project modified),
// reordering by drop surviving save and reopen, the Delete key and the readiness hint.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>

#include <functional>

#include "../../shell/sample_projects_support.h"
#include "FakeTharmelServices.h"
#include "uOrmaEnergy.h"
#include "uOrmaItem.h"
#include "uOrmaWindow.h"
#include "uProjectTree.h"
#include "uProjectTreeRules.h"
#include "ufmPickConstruction.h"

namespace {

// The data module's answers for a whole-building LCA that counts energy and technical installations.
struct BuildingServices : FakeTharmelServices {
  bool IsLCA() const override { return true; }
  bool IsBLD() const override { return true; }
  bool IsLCAEnergy() const override { return true; }
  bool IsLCATechnical() const override { return true; }
  bool LCAIsQuickCalc() const override { return false; }
};

QStringList folderCaptions(const TProjectTreeModel& m) {
  QStringList l;
  const QModelIndex folder = m.FindTreeNode(nullptr, pnkElementsFolder);
  for (int r = 0; r < m.rowCount(folder); ++r) l << m.index(r, 0, folder).data().toString();
  return l;
}

QStringList listCaptions(const TOrmaProject& p) {
  QStringList l;
  for (int i = 0; i < p.ElementsCount(); ++i) l << p.Element(i)->caption();
  return l;
}

// The width the header gives the U column when it fits it to its contents itself (the rows in sight).
int fittedByTheHeader(QTreeView* view) {
  QHeaderView* header = view->header();
  const QHeaderView::ResizeMode mode = header->sectionResizeMode(1);
  header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  QMetaObject::invokeMethod(header, "resizeSections");
  const int width = view->columnWidth(1);
  header->setSectionResizeMode(1, mode);
  return width;
}

// The U column as the view shows it: as wide as the header's own fit to its title and the rows in sight, and
// every value in sight and the title whole in it.
void expectFitted(QTreeView* view) {
  const int shown = view->columnWidth(1);
  EXPECT_GE(shown, view->header()->sectionSizeHint(1));
  int valuesInSight = 0;
  for (QModelIndex i = view->indexAt(QPoint(1, 1)); i.isValid(); i = view->indexBelow(i)) {
    if (view->visualRect(i).top() >= view->viewport()->height()) break;
    const QModelIndex value = i.siblingAtColumn(1);
    EXPECT_LE(view->sizeHintForIndex(value).width(), shown) << value.data().toString().toStdString();
    ++valuesInSight;
  }
  EXPECT_GT(valuesInSight, 0);
  EXPECT_EQ(fittedByTheHeader(view), shown);
}

class ProjectTreeGui : public ::testing::Test {
 protected:
  void SetUp() override {
    project = sampletest::openSample(sampletest::kHouse);
    project->ResetModified(false);
    tree = std::make_unique<TProjectTree>();
    tester = std::make_unique<QAbstractItemModelTester>(
        tree->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    host.confirm = [this](const QString& q) {
      questions << q;
      return answer;
    };
    host.chooseConstruction = [this](const TOrmaCalcOptions&, const QString& current, QString& id) {
      lastCurrentId = current;
      id = chosenId;
      return !chosenId.isEmpty();
    };
    host.showElementLCA = [this](TOrmaElem* e) { shown = e; };
    commands = std::make_unique<TProjectTreeCommands>(tree.get(), host);
    QObject::connect(tree.get(), &TProjectTree::nodeFocused,
                     [this](const TProjectNodeData& d) { focused = d; });
    tree->model()->setProject(project.get());
    tree->updateInspector();
  }
  void TearDown() override {
    commands.reset();
    tester.reset();
    tree.reset();
  }
  TOrmaElem* elementAt(int i) const { return project->Element(i); }

  BuildingServices services;
  sampletest::ProgramLibraries libs;
  std::unique_ptr<TOrmaProject> project;
  std::unique_ptr<TProjectTree> tree;
  std::unique_ptr<QAbstractItemModelTester> tester;
  std::unique_ptr<TProjectTreeCommands> commands;
  TProjectTreeHost host;
  QStringList questions;
  bool answer = true;
  QString chosenId, lastCurrentId;
  TOrmaElem* shown = nullptr;
  TProjectNodeData focused;
};

TEST_F(ProjectTreeGui, ShowsTheSampleWithTextsAndFocusesTheProject) {
  TProjectTreeModel& m = *tree->model();
  ASSERT_EQ(m.rowCount(), 4);
  EXPECT_EQ(m.index(0, 0).data().toString(), project->caption());
  EXPECT_EQ(m.nodeData(m.index(1, 0)).Element, project->energy());
  EXPECT_EQ(m.nodeData(m.index(2, 0)).Kind, pnkTechnicalFolder);
  EXPECT_EQ(m.index(3, 0).data().toString(), "Eléments de construction");
  EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Groupe/Construction");
  EXPECT_EQ(folderCaptions(m), listCaptions(*project));
  // The U-value column: two decimals for every element of the sample.
  const QModelIndex folder = m.FindTreeNode(nullptr, pnkElementsFolder);
  for (int r = 0; r < m.rowCount(folder); ++r) {
    const QString u = m.index(r, 1, folder).data().toString();
    EXPECT_TRUE(u.contains(QRegularExpression("^\\d+[.,]\\d\\d$"))) << u.toStdString();
  }
  // The project node is focused and its page asked for.
  EXPECT_EQ(focused.Element, project.get());
  EXPECT_EQ(tree->GetSelectedNodeKind(), pnkElement);
  // Nothing of the filling changed the project.
  EXPECT_FALSE(project->Modified());
  // A technical part switched off drops its node; find and select work by element and by folder.
  EXPECT_TRUE(tree->FindTreeNode(nullptr, pnkTechnicalFolder).isValid());
  EXPECT_FALSE(tree->FindTreeNode(nullptr, 3).isValid());
  EXPECT_EQ(tree->SelectEnergyNode(), m.index(1, 0));
  EXPECT_EQ(focused.Element, project->energy());
}

// The folders are expanded, and only they: an element's node says it never has children, so the tree that
// expands itself keeps no element's node as an expanded one.
TEST_F(ProjectTreeGui, OnlyTheFoldersAreExpanded) {
  TProjectTreeModel& m = *tree->model();
  QTreeView* view = tree->view();
  int elements = 0;
  for (int r = 0; r < m.rowCount(); ++r) {
    const QModelIndex root = m.index(r, 0);
    const bool folder = m.nodeData(root).Kind != pnkElement;
    EXPECT_EQ(view->isExpanded(root), folder) << r;
    EXPECT_EQ(m.flags(root).testFlag(Qt::ItemNeverHasChildren), !folder) << r;
    for (int c = 0; c < m.rowCount(root); ++c) {
      const QModelIndex child = m.index(c, 0, root);
      ASSERT_EQ(m.nodeData(child).Kind, pnkElement);
      EXPECT_FALSE(view->isExpanded(child)) << r << "/" << c;
      EXPECT_TRUE(m.flags(child).testFlag(Qt::ItemNeverHasChildren)) << r << "/" << c;
      ++elements;
    }
  }
  EXPECT_GE(elements, project->ElementsCount());
}

TEST_F(ProjectTreeGui, CommandsChangeTheProjectAndMarkItModified) {
  TProjectTreeModel& m = *tree->model();
  const int before = project->ElementsCount();
  auto* first = static_cast<TOrmaItem*>(project->Items(0));
  chosenId = first->ConsOrVariationId();

  // Add: needs a chosen construction; a cancelled search adds nothing.
  tree->SelectElementsFolder();
  chosenId.clear();
  EXPECT_EQ(commands->AddProjectElement(false, false, -1), nullptr);
  EXPECT_EQ(project->ElementsCount(), before);
  EXPECT_FALSE(project->Modified());
  chosenId = first->ConsOrVariationId();
  TOrmaItem* added = commands->AddProjectElement(false, false, -1);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(project->ElementsCount(), before + 1);
  EXPECT_TRUE(project->Modified());
  EXPECT_EQ(tree->GetSelectedElement(false), added);
  EXPECT_EQ(shown, added);
  // A new element is named after its construction.
  QString country, recordName;
  int variation = 0;
  added->getMatDBInfos(country, recordName, variation);
  EXPECT_FALSE(recordName.isEmpty());
  EXPECT_EQ(added->caption(), recordName);

  // Copy, and copy of the copy.
  project->ResetModified(false);
  TOrmaElem* copy = commands->CopyElement();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->caption(), added->caption() + " (1)");
  EXPECT_TRUE(project->Modified());
  TOrmaElem* copy2 = commands->CopyElement();
  ASSERT_NE(copy2, nullptr);
  EXPECT_EQ(copy2->caption(), added->caption() + " (1) (1)");

  // Replace: the element takes another construction; the search starts from its own.
  project->ResetModified(false);
  tree->SelectElementNode(copy2);
  chosenId = static_cast<TOrmaItem*>(project->Items(1))->ConsOrVariationId();
  ASSERT_TRUE(commands->ReplaceConstruction());
  EXPECT_EQ(lastCurrentId, first->ConsOrVariationId());
  EXPECT_EQ(static_cast<TOrmaItem*>(copy2)->ConsOrVariationId(), chosenId);
  EXPECT_TRUE(project->Modified());

  // Delete, answered No: nothing changes. Yes: the element goes, the next node is focused.
  project->ResetModified(false);
  tree->SelectElementNode(copy);
  answer = false;
  EXPECT_FALSE(commands->DeleteElement());
  EXPECT_EQ(questions.last(),
            QString::fromUtf8("Voulez-vous effacer l'élément ?\n\"") + copy->caption() + "\"");
  EXPECT_TRUE(m.FindTreeNode(copy, pnkElement).isValid());
  EXPECT_FALSE(project->Modified());
  answer = true;
  ASSERT_TRUE(commands->DeleteElement());
  EXPECT_EQ(project->ElementsCount(), before + 2);
  EXPECT_EQ(tree->GetSelectedElement(false), copy2);
  EXPECT_TRUE(project->Modified());
  EXPECT_EQ(folderCaptions(m), listCaptions(*project));

  // A window: added under the folder, then deleted; it was last, so the one before it is focused.
  project->ResetModified(false);
  tree->SelectElementsFolder();
  TOrmaWindow* win = commands->AddWindow();
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->caption(), "Nouvelle fenêtre");
  EXPECT_TRUE(project->Modified());
  EXPECT_EQ(tree->GetSelectedElement(false), win);
  EXPECT_EQ(commands->AddWindow(), nullptr);  // only from the folder
  TOrmaElem* previous = project->Element(project->ElementsCount() - 2);
  ASSERT_TRUE(commands->DeleteWindow());
  EXPECT_EQ(questions.last(), QString::fromUtf8("Voulez-vous effacer la fenêtre ?\n\"Nouvelle fenêtre\""));
  EXPECT_EQ(project->IndexOf(win), -1);
  EXPECT_EQ(tree->GetSelectedElement(false), previous);
}

TEST_F(ProjectTreeGui, TechnicalPartsSwitchOnOnceAndOff) {
  TProjectTreeModel& m = *tree->model();
  for (int k = 0; k < OrmaTecTypeCount; ++k) project->Technical(TOrmaTecType(k))->setIsValid(false);
  tree->updateInspector();
  const QModelIndex folder = m.FindTreeNode(nullptr, pnkTechnicalFolder);
  EXPECT_EQ(m.rowCount(folder), 0);
  EXPECT_FALSE(m.hasChildren(folder));

  project->ResetModified(false);
  EXPECT_FALSE(commands->AddTechnical(7));  // no part of that tag: the project node is focused
  EXPECT_EQ(tree->GetSelectedElement(false), project.get());
  EXPECT_FALSE(project->Modified());
  EXPECT_TRUE(commands->AddTechnical(itProd));
  EXPECT_TRUE(commands->AddTechnical(itProd));
  EXPECT_TRUE(commands->AddTechnical(itPV));
  EXPECT_TRUE(project->Modified());
  EXPECT_EQ(m.rowCount(m.FindTreeNode(nullptr, pnkTechnicalFolder)), 2);
  EXPECT_EQ(tree->GetSelectedElement(false), project->TecPV());
  // Its pop-up entry is disabled once in use.
  tree->view()->setCurrentIndex(m.FindTreeNode(nullptr, pnkTechnicalFolder));
  std::unique_ptr<QMenu> menu(commands->buildMenu(nullptr));
  ASSERT_TRUE(menu);
  auto* prod = menu->findChild<QAction*>("me__AddTecProduction");
  ASSERT_TRUE(prod);
  EXPECT_FALSE(prod->isEnabled());
  EXPECT_TRUE(menu->findChild<QAction*>("me__AddTecSanitary")->isEnabled());

  // Off: the next part, else the previous one is focused; the systems stay.
  project->ResetModified(false);
  tree->SelectElementNode(project->TecProd());
  ASSERT_TRUE(commands->DeleteTechnical());
  EXPECT_FALSE(project->TecProd()->isValid());
  EXPECT_TRUE(project->Modified());
  EXPECT_EQ(tree->GetSelectedElement(false), project->TecPV());
}

TEST_F(ProjectTreeGui, DropReordersMarksModifiedAndSurvivesSaveAndReopen) {
  TProjectTreeModel& m = *tree->model();
  const QStringList before = listCaptions(*project);
  ASSERT_GE(before.size(), 3);
  const QModelIndex folder = m.FindTreeNode(nullptr, pnkElementsFolder);
  const QModelIndex third = m.index(2, 0, folder), firstNode = m.index(0, 0, folder);
  EXPECT_TRUE(m.flags(third) & Qt::ItemIsDragEnabled);
  EXPECT_FALSE(m.flags(m.index(0, 0)) & Qt::ItemIsDragEnabled);  // the project node
  EXPECT_FALSE(m.flags(m.index(1, 0)) & Qt::ItemIsDropEnabled);  // the energy node

  // With automatic sorting nothing moves.
  tree->autoSortBox()->setChecked(true);
  EXPECT_FALSE(m.flags(third) & Qt::ItemIsDragEnabled);
  std::unique_ptr<QMimeData> data(m.mimeData({third}));
  EXPECT_FALSE(data);
  tree->autoSortBox()->setChecked(false);

  data.reset(m.mimeData({third}));
  ASSERT_TRUE(data);
  TOrmaElem* moved = project->Element(2);
  EXPECT_FALSE(m.canDropMimeData(data.get(), Qt::MoveAction, -1, 0, m.index(0, 0)));
  ASSERT_TRUE(m.dropMimeData(data.get(), Qt::MoveAction, -1, 0, firstNode));
  QStringList expected = before;
  expected.move(2, 0);
  EXPECT_EQ(listCaptions(*project), expected);
  for (int i = 0; i < project->ElementsCount(); ++i) EXPECT_EQ(project->Element(i)->IdxList(), i);
  EXPECT_EQ(folderCaptions(m), expected);
  EXPECT_TRUE(project->Modified());
  QCoreApplication::processEvents();
  EXPECT_EQ(tree->GetSelectedElement(false), moved);

  QTemporaryDir dir;
  const QString file = dir.filePath("moved.orma");
  project->SaveProject(file);
  TOrmaProject reopened;
  reopened.LoadProject(file);
  EXPECT_EQ(listCaptions(reopened), expected);
}

// A click on "Tri automatique" sorts the elements (windows last) and the tree shows them so; a second click
// gives back the order the user made; neither marks the project modified, and the focused node stays.
TEST_F(ProjectTreeGui, AutoSortClickSortsTheElementsAndTheSecondGivesBackTheUsersOrder) {
  TProjectTreeModel& m = *tree->model();
  const QModelIndex folder = m.FindTreeNode(nullptr, pnkElementsFolder);
  // The user puts the last element (a window of the sample) first.
  const int last = project->ElementsCount() - 1;
  ASSERT_GE(last, 2);
  ASSERT_EQ(project->Element(last)->elemtype(), eltOrmaWindow);
  std::unique_ptr<QMimeData> data(m.mimeData({m.index(last, 0, folder)}));
  ASSERT_TRUE(data);
  ASSERT_TRUE(m.dropMimeData(data.get(), Qt::MoveAction, -1, 0, m.index(0, 0, folder)));
  const QStringList users = listCaptions(*project);
  TOrmaElem* focusedElement = project->Element(1);
  tree->SelectElementNode(focusedElement);
  project->ResetModified(false);

  tree->autoSortBox()->click();
  TOrmaProject sorted;
  sorted.LoadProject(sampletest::samplePath(sampletest::kHouse));
  sorted.AutoSort();
  EXPECT_NE(listCaptions(*project), users);
  EXPECT_EQ(listCaptions(*project), listCaptions(sorted));
  EXPECT_EQ(project->Element(project->ElementsCount() - 1)->elemtype(), eltOrmaWindow);
  EXPECT_EQ(folderCaptions(m), listCaptions(*project));
  EXPECT_EQ(tree->GetSelectedElement(false), focusedElement);
  EXPECT_FALSE(project->Modified());

  tree->autoSortBox()->click();
  EXPECT_EQ(listCaptions(*project), users);
  EXPECT_EQ(folderCaptions(m), users);
  EXPECT_EQ(tree->GetSelectedElement(false), focusedElement);
  EXPECT_FALSE(project->Modified());
}

// Scrolled, the U-value column is fitted to the rows in sight (their values computed at once, elements of
// one construction reading it once): each row shows its element's own U value and the column is as wide as
// a fit made afresh with the same rows gives.
TEST_F(ProjectTreeGui, ScrolledTheUColumnFitsTheValuesInSight) {
  // Two elements on the construction of a third: three readings of one construction in one fit.
  auto* first = dynamic_cast<TOrmaItem*>(project->Element(0));
  ASSERT_NE(first, nullptr);
  const QString shared = first->ConsOrVariationId();
  int redirected = 0;
  for (int i = 1; i < project->ElementsCount() && redirected < 2; ++i)
    if (auto* item = dynamic_cast<TOrmaItem*>(project->Element(i))) {
      item->SetInfos(shared, false, false);
      ++redirected;
    }
  ASSERT_EQ(redirected, 2);
  tree->model()->rebuild();
  QTreeView* view = tree->view();
  tree->resize(320, 160);
  tree->show();
  QApplication::processEvents();
  QScrollBar* bar = view->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  for (int value : {bar->maximum(), 0, bar->maximum() / 2, bar->maximum()}) {
    SCOPED_TRACE(value);
    bar->setValue(value);
    const int fitted = view->columnWidth(1);
    for (QModelIndex i = view->indexAt(QPoint(1, 1)); i.isValid(); i = view->indexBelow(i)) {
      if (view->visualRect(i).top() > view->viewport()->height()) break;
      const TProjectNodeData d = tree->model()->nodeData(i);
      if (d.Kind != pnkElement || !d.Element) continue;
      EXPECT_EQ(i.siblingAtColumn(1).data().toString(), TreeUValueText(d.Element))
          << d.Element->caption().toStdString();
    }
    // The same rows fitted afresh by the header, after the values kept for this pass of the event loop are
    // forgotten.
    QApplication::processEvents();
    EXPECT_EQ(fittedByTheHeader(view), fitted);
  }
}

// The fitted U column follows what it was measured on, without waiting for a scroll: a value of a row in
// sight, the fonts, the title and the header's font; scrolled away and back, and to the end, it fits the rows
// then in sight.
TEST_F(ProjectTreeGui, TheUColumnFollowsItsValuesFontsAndTitle) {
  QTreeView* view = tree->view();
  tree->resize(320, 160);
  tree->show();
  QApplication::processEvents();
  expectFitted(view);

  auto* window = dynamic_cast<TOrmaWindow*>(project->Element(project->ElementsCount() - 1));
  ASSERT_NE(window, nullptr);
  {
    SCOPED_TRACE("a value in sight far wider than the title");
    tree->SelectElementNode(window);
    QApplication::processEvents();
    const int before = view->columnWidth(1);
    window->FWinFrameCheck = window->FWinGlazingCheck = true;
    window->FUFrame = window->FKie = 123456789.5;
    tree->UpdateInspectorNode(window, false);
    QApplication::processEvents();
    EXPECT_GT(view->columnWidth(1), before);
    expectFitted(view);
  }
  const int wide = view->columnWidth(1);
  {
    SCOPED_TRACE("scrolled to the top, the wide value out of sight, back and to the end");
    QScrollBar* bar = view->verticalScrollBar();
    const int shown = bar->value();
    ASSERT_GT(shown, 0);
    bar->setValue(0);
    QApplication::processEvents();
    EXPECT_LT(view->columnWidth(1), wide);
    expectFitted(view);
    bar->setValue(shown);
    QApplication::processEvents();
    EXPECT_EQ(view->columnWidth(1), wide);
    expectFitted(view);
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    expectFitted(view);
    SCOPED_TRACE("at the top, made as high as the whole tree, and back");
    bar->setValue(0);
    QApplication::processEvents();
    tree->resize(320, 2000);
    QApplication::processEvents();
    EXPECT_EQ(view->columnWidth(1), wide);
    expectFitted(view);
    tree->resize(320, 160);
    QApplication::processEvents();
    EXPECT_LT(view->columnWidth(1), wide);
    expectFitted(view);
  }
  {
    SCOPED_TRACE("larger fonts, the wide value in sight");
    QFont large = view->font();
    large.setPointSize(large.pointSize() * 3);
    view->setFont(large);
    view->header()->setFont(large);
    QApplication::processEvents();
    expectFitted(view);
    tree->SelectElementNode(window);
    QApplication::processEvents();
    EXPECT_GT(view->columnWidth(1), wide);
    expectFitted(view);
  }
  {
    SCOPED_TRACE("a longer title, then in a larger font of the header's own");
    const int before = view->columnWidth(1);
    services.translations = {{"manual_UValue", "Coefficient de transmission thermique U [W/m²K]"}};
    tree->model()->retranslate();
    QApplication::processEvents();
    const int longer = view->columnWidth(1);
    EXPECT_GT(longer, before);
    expectFitted(view);
    QFont larger = view->header()->font();
    larger.setPointSize(larger.pointSize() * 2);
    view->header()->setFont(larger);
    QApplication::processEvents();
    EXPECT_GT(view->columnWidth(1), longer);
    expectFitted(view);
  }
}

// A row shows its element's U value and not-ready mark as the element changes: the values kept for the
// rows painted in one pass of the event loop are dropped when the element's node is refreshed (as marking it
// modified does), so that the row at once shows what a fresh reading gives.
TEST_F(ProjectTreeGui, AChangedElementShowsItsNewUValueAndReadinessAtOnce) {
  auto* item = dynamic_cast<TOrmaItem*>(project->Element(0));
  ASSERT_NE(item, nullptr);
  QString otherConstruction;
  for (int i = 1; i < project->ElementsCount() && otherConstruction.isEmpty(); ++i)
    if (auto* other = dynamic_cast<TOrmaItem*>(project->Element(i));
        other && TreeUValueText(other) != TreeUValueText(item))
      otherConstruction = other->ConsOrVariationId();
  ASSERT_FALSE(otherConstruction.isEmpty());
  const struct {
    const char* change;
    std::function<void()> apply;
    bool uValueChanges, readinessChanges;
  } cases[] = {
      {"another construction", [&] { item->SetInfos(otherConstruction, false, false); }, true, false},
      {"a construction that is not in the library",
       [&] { item->SetInfos(QStringLiteral("no such construction"), false, false); }, true, true},
      {"surface resistances of the user",
       [&] {
         item->setIsUserResistances(true);
         item->setUSerRsi(2.5);
       },
       true, false},
      {"no area", [&] { item->setArea(0); }, false, true},
  };
  tree->resize(320, 400);
  tree->show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    tree->model()->setProject(nullptr);
    project = sampletest::openSample(sampletest::kHouse);
    item = dynamic_cast<TOrmaItem*>(project->Element(0));
    tree->model()->setProject(project.get());
    tree->updateInspector();
    QApplication::processEvents();
    const auto shown = [&] {
      const QModelIndex row = tree->FindTreeNode(item, pnkElement);
      return std::pair{row.siblingAtColumn(TProjectTreeModel::colUValue).data().toString(),
                       row.data(Qt::DecorationRole).value<QIcon>().cacheKey()};
    };
    // The row painted with the values of this pass.
    tree->grab();
    const auto before = shown();
    c.apply();
    tree->UpdateInspectorNode(item, false);
    const auto now = shown();
    EXPECT_EQ(now.first, TreeUValueText(item));
    EXPECT_EQ(now.first != before.first, c.uValueChanges);
    EXPECT_EQ(now.second != before.second, c.readinessChanges);
    QApplication::processEvents();
    EXPECT_EQ(shown(), now);
  }
}

TEST_F(ProjectTreeGui, DeleteKeyAndHints) {
  TProjectTreeModel& m = *tree->model();
  // The Delete key on the energy and project nodes does nothing.
  for (const TOrmaElem* e :
       {static_cast<const TOrmaElem*>(project->energy()), static_cast<const TOrmaElem*>(project.get())}) {
    tree->SelectElementNode(e);
    QTest::keyClick(tree->view(), Qt::Key_Delete);
  }
  EXPECT_TRUE(questions.isEmpty());
  // On an element it asks first.
  answer = false;
  tree->SelectElementNode(project->Element(0));
  QTest::keyClick(tree->view(), Qt::Key_Delete);
  EXPECT_EQ(questions.size(), 1);

  // Hints: a ready element hides the panel; a folder leaves it; an element that is not ready shows it.
  auto* item = static_cast<TOrmaItem*>(project->Items(0));
  item->setName("<b>bold</b>");
  item->setArea(0);
  tree->showHintFor(m.FindTreeNode(item, pnkElement));
  EXPECT_FALSE(tree->hintPanel()->isHidden());
  EXPECT_TRUE(tree->hintPanel()->toHtml().contains("&lt;b&gt;bold&lt;/b&gt;"));
  EXPECT_TRUE(m.FindTreeNode(item, pnkElement).data(TProjectTreeModel::NotReadyRole).toBool());
  tree->showHintFor(m.FindTreeNode(nullptr, pnkElementsFolder));
  EXPECT_FALSE(tree->hintPanel()->isHidden());
  tree->showHintFor(m.FindTreeNode(project->Element(1), pnkElement));
  EXPECT_TRUE(tree->hintPanel()->isHidden());
}

TEST_F(ProjectTreeGui, ConstructionChoiceListsTheLibrariesConstructionsWithAFilter) {
  auto* item = static_cast<TOrmaItem*>(project->Items(0));
  TfmPickConstruction pick(&libs.materials, item->ConsOrVariationId());
  ASSERT_GT(pick.recordCount(), 1);
  EXPECT_EQ(pick.chosenId().compare(item->ConsOrVariationId(), Qt::CaseInsensitive), 0);
  auto* filter = pick.findChild<QLineEdit*>("edFilter");
  ASSERT_TRUE(filter);
  QTest::keyClicks(filter, "no construction has this name");
  EXPECT_TRUE(pick.chosenId().isEmpty());
  filter->clear();
  EXPECT_FALSE(pick.chosenId().isEmpty());
}

}  // namespace
