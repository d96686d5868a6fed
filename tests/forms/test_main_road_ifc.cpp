// File › Import an IFC model, as a user does it: the file, the review, the new project computed and shown.
#include "MainRoadFixture.h"

#include "uIfcImport.h"
#include "ufmIfcImport.h"

namespace {

// A real model: a program-made IFC4 house whose walls say nothing of their situation (the user sets it) and
// whose slabs and roof have no material (left out unless the user gives them a construction).
const char kModel[] = "IfcOpenHouse_IFC4.ifc";
// An authoring tool's export with long Spanish names, windows with a material list and a curtain wall.
const char kSpanishModel[] = "tested_sample_project.ifc";

QString modelFile(const char* name = kModel) {
  return testsupport::fixturesDir() + "/ifc/" + name;
}

QComboBox* situationCombo(TfmIfcImport& d, int row) {
  return qobject_cast<QComboBox*>(d.groupsTable()->cellWidget(row, TfmIfcImport::gcSituation));
}

// The rows whose situation the model leaves open ("? to be specified"), as the review shows them.
QList<int> openRows(TfmIfcImport& d) {
  QList<int> rows;
  for (int r = 0; r < d.groupsTable()->rowCount(); ++r)
    if (QComboBox* c = situationCombo(d, r); c && c->currentIndex() == int(TIfcSituation::Unknown)) rows << r;
  return rows;
}

// What the model leaves open, given as a user gives it: "against the exterior" picked in each open
// situation's list, and an energy reference area typed where the model has no measured spaces.
void answerOpenQuestions(TfmIfcImport& d, const char* area = "120") {
  for (int r : openRows(d)) {
    QComboBox* c = situationCombo(d, r);
    c->setFocus();
    c->setCurrentIndex(int(TIfcSituation::Exterior));
  }
  if (d.energyReferenceArea()->value() <= 0) {
    d.energyReferenceArea()->setFocus();
    d.energyReferenceArea()->selectAll();
    QTest::keyClicks(d.energyReferenceArea(), area);
  }
}

}  // namespace

class MainRoadIfc : public MainRoad {
 protected:
  void SetUp() override {
    MainRoad::SetUp();
    start({work + kHouse});
    ASSERT_NE(dm->project(), nullptr);
    house = dm->project();
  }
  TOrmaProject* house = nullptr;
};

// The open situations set in the review, OK: the house is closed (not modified: no question), the new
// project is current, unsaved and modified, its elements in the tree, computed, on the building page.
TEST_F(MainRoadIfc, ImportsAModelThroughTheReview) {
  ASSERT_TRUE(QFileInfo::exists(modelFile())) << modelFile().toStdString();
  openAnswer = modelFile();
  answer = mbYes;  // materials left without library material: make the project all the same
  int groups = 0, elements = 0, openSituations = 0;
  bool okRefusedWhileOpen = false;
  QStringList unmatched;  // the materials the review shows left out of the LCA
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    QApplication::processEvents();
    groups = d.groupsTable()->rowCount();
    const QList<int> open = openRows(d);
    openSituations = int(open.size());
    okRefusedWhileOpen = open.isEmpty() || (!d.okButton()->isEnabled() && d.missingLabel()->isVisible());
    answerOpenQuestions(d);
    for (int r = 0; r < groups; ++r)
      elements += d.groupsTable()->item(r, TfmIfcImport::gcCount)->text().toInt();
    for (int r = 0; r < d.materialsTable()->rowCount(); ++r)
      if (d.materialsTable()->item(r, TfmIfcImport::mcOrigin)->text() ==
          translated("IfcMatchNone", "aucun : hors de l'écobilan"))
        unmatched << d.materialsTable()->item(r, TfmIfcImport::mcName)->text();
    ASSERT_TRUE(d.okButton()->isEnabled());
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
  });
  window->action("ac__ImportIfc")->trigger();

  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p, house);
  EXPECT_TRUE(okRefusedWhileOpen);
  EXPECT_GT(openSituations, 0) << "the model was expected to leave some situations open";
  EXPECT_GT(groups, 0);
  EXPECT_TRUE(p->Filename().isEmpty());
  EXPECT_TRUE(p->Modified());
  EXPECT_TRUE(window->action("ac__FileSave")->isEnabled());
  // One project element per group that has a construction or is a window or door.
  EXPECT_GT(p->ItemsCount(), 0);
  EXPECT_GT(p->WindowsCount(), 0);
  EXPECT_LE(p->ItemsCount() + p->WindowsCount(), groups);
  int pieces = 0;
  for (int i = 0; i < p->WindowsCount(); ++i) pieces += p->Windows(i)->FNbObjects;
  EXPECT_LE(pieces, elements);
  // The tree lists every element, each computed: a U-value beside every construction element.
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_NE(tree, nullptr);
  const TTreeMode mode = TreeModeOf(p);
  EXPECT_EQ(int(ElementsFolderChildren(p, mode).size()), GetTreeElementsCount(p, mode));
  for (int i = 0; i < p->ItemsCount(); ++i) {
    SCOPED_TRACE(p->Items(i)->name().toStdString());
    EXPECT_TRUE(tree->model()->FindTreeNode(p->Items(i), pnkElement).isValid());
    const TOrmaItemUValue u = p->Items(i)->UValue();
    EXPECT_TRUE(u.valid) << u.error.toStdString();
    EXPECT_GT(double(u.U), 0);
  }
  // The model has no measured spaces: the area typed.
  EXPECT_DOUBLE_EQ(p->catFloorArea(IfcFirstHeatedCategory), 120);
  // The building page in front with the building computed.
  EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsProjectLCA);
  EXPECT_FALSE(p->LCABuilding().output.impTotal == TLCAImpacts{});
  // The remarks shown once and kept in the project.
  EXPECT_EQ(messages.filter(translated("IfcRemarksTitle", "Remarques de l'import IFC")).size(),
            p->CommentContain1.isEmpty() ? 0 : 1);
  // A material without library match is out of the building's LCA, and said so.
  const QString leftOut = p->LCABuilding().output.lcaError + p->LCAMessages().join('\n');
  for (const QString& name : unmatched) {
    EXPECT_TRUE(leftOut.contains(name)) << name.toStdString();
    EXPECT_TRUE(p->CommentContain1.contains(name)) << name.toStdString();
  }
}

// Cancel in the review, Cancel at the save question of the modified house after the review's OK, and a file
// that is no IFC model: the house stays open as it was.
TEST_F(MainRoadIfc, CancelAndBadFilesLeaveTheOpenProject) {
  ASSERT_TRUE(QFileInfo::exists(modelFile()));
  openAnswer = modelFile();
  bool shown = false;
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    shown = true;
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  window->action("ac__ImportIfc")->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(dm->project(), house);
  EXPECT_FALSE(house->Modified());
  EXPECT_TRUE(questions.isEmpty());

  // The house modified: the review's OK asks whether to save it; Cancel there keeps it.
  house->SetModified();
  const QString saveQuestion = translated("WouldYouLikeToSave", "Voulez-vous sauver votre projet ?");
  dm->setDialogHandler([&](const QString& text, TMsgDlgType, TMsgDlgButtons) {
    questions << text;
    return text.contains(saveQuestion) ? mbCancel : mbYes;
  });
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    answerOpenQuestions(d);
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
  });
  window->action("ac__ImportIfc")->trigger();
  EXPECT_EQ(questions.filter(saveQuestion).size(), 1);
  EXPECT_EQ(dm->project(), house);
  EXPECT_TRUE(house->Modified());
  house->ResetModified(true);

  const struct {
    const char* what;
    QByteArray bytes;
  } bad[] = {
      {"not a model", "This is a text, no building model.\n"},
      {"cut in the middle",
       "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC2X3'));\nENDSEC;\nDATA;\n#1=IFCPROJECT('0Yv"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.what);
    const QString file = work + "bad.ifc";
    QFile::remove(file);
    ShellTestFolders::write(file, b.bytes);
    openAnswer = file;
    messages.clear();
    window->action("ac__ImportIfc")->trigger();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.value(0).contains("bad.ifc")) << messages.value(0).toStdString();
    EXPECT_EQ(dm->project(), house);
    EXPECT_FALSE(house->Modified());
  }
}

// The review whole in each language, saved as a picture.
TEST_F(MainRoadIfc, ReviewWholeInEveryLanguage) {
  ASSERT_TRUE(QFileInfo::exists(modelFile(kSpanishModel)));
  openAnswer = modelFile(kSpanishModel);
  for (const char* lang : {"Fr", "De", "En", "It"}) {
    SCOPED_TRACE(lang);
    window->action(QString("meOptionsLang") + lang)->trigger();
    QApplication::processEvents();
    bool shown = false;
    onModal<TfmIfcImport>([&](TfmIfcImport& d) {
      shown = true;
      QApplication::processEvents();
      EXPECT_EQ(d.windowTitle(), translated("fmIfcImport", "Importer un modèle IFC"));
      const QStringList faults = layoutFaults(&d);
      EXPECT_TRUE(faults.isEmpty()) << joined(faults);
      EXPECT_TRUE(
          d.grab().save(QDir::currentPath() + "/dialog_fmIfcImport_" + QString(lang).toLower() + ".png"));
      d.reject();
    });
    window->action("ac__ImportIfc")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(dm->project(), house);
  }
}

// A layer of a material the library has no match for: the review shows it out of the LCA and asks before
// OK; the wall keeps the layer (its U-value is computed), its LCA names the material as not linked, and the
// remarks say so.
TEST_F(MainRoadIfc, UnmatchedMaterialIsLeftOutOfTheLCAAndSaidSo) {
  openAnswer = modelFile("wall-unknown-material.ifc");
  ASSERT_TRUE(QFileInfo::exists(openAnswer));
  answer = mbYes;
  QString shownOrigin;
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    for (int r = 0; r < d.materialsTable()->rowCount(); ++r)
      if (d.materialsTable()->item(r, TfmIfcImport::mcName)->text() == "Unobtainium")
        shownOrigin = d.materialsTable()->item(r, TfmIfcImport::mcOrigin)->text();
    answerOpenQuestions(d);
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
  });
  window->action("ac__ImportIfc")->trigger();
  EXPECT_EQ(shownOrigin, translated("IfcMatchNone", "aucun : hors de l'écobilan"));
  EXPECT_EQ(questions.filter("Unobtainium").size(), 1);
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, house);
  ASSERT_EQ(p->ItemsCount(), 1);
  TOrmaItem* wall = p->Items(0);
  TMatSections sections;
  ASSERT_TRUE(wall->GetSections(sections));
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].layers.size(), 2u);
  EXPECT_TRUE(wall->UValue().valid);
  const QString leftOut = p->LCABuilding().output.lcaError + p->LCAMessages().join('\n');
  EXPECT_TRUE(leftOut.contains("Unobtainium")) << leftOut.toStdString();
  EXPECT_TRUE(p->CommentContain1.contains("Unobtainium"));
}

// A model imported is no file's text: an element that takes another of the model's constructions, then an
// area typed, both undone, leave the project modified, and File › New asks before the model goes.
TEST_F(MainRoadIfc, UndoAfterAnImportKeepsTheModelUnsaved) {
  openAnswer = modelFile("duplex.ifc");
  answer = mbYes;
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    QApplication::processEvents();
    answerOpenQuestions(d);
    ASSERT_TRUE(d.okButton()->isEnabled());
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
  });
  // An imported element has no lifespan rows until it is read back from a text (as Undo reads it), which
  // gives it rows sized to its construction's layers: the only difference the steps may show here.
  QStringList differences;
  TMainUndo::setStepCheck([&differences](const QString& part) { differences << part; });
  window->action("ac__ImportIfc")->trigger();
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(p && p != house && p->Modified());
  ASSERT_GE(p->ItemsCount(), 2);
  QApplication::processEvents();
  const QString before = projectTextWithoutDate(p);
  const TProjectUndoHistory& history = window->undo()->history();
  EXPECT_FALSE(history.canUndo());

  // The first element takes the construction the model gave another one.
  const QString first = p->Items(0)->ConsOrVariationId();
  QString taken;
  for (int i = 1; i < p->ItemsCount() && taken.isEmpty(); ++i)
    if (p->Items(i)->ConsOrVariationId() != first) taken = p->Items(i)->ConsOrVariationId();
  ASSERT_FALSE(taken.isEmpty());
  takeConstruction(p->Items(0), taken);
  EXPECT_EQ(dm->project()->Items(0)->ConsOrVariationId(), taken);
  auto* itemPage = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(itemPage, nullptr);
  typeInto(itemPage->findChild<TNumericEdit*>("edItemArea"), "42");
  QApplication::processEvents();
  EXPECT_EQ(history.undoCount(), 2);

  window->action("ac__EditUndo")->trigger();
  window->action("ac__EditUndo")->trigger();
  QApplication::processEvents();
  p = dm->project();
  EXPECT_EQ(p->Items(0)->ConsOrVariationId(), first);
  for (const QString& d : differences) EXPECT_TRUE(d.contains("\"lifespans ")) << d.toStdString();
  QString withoutLifespans = before, now = projectTextWithoutDate(p);
  for (QString* text : {&withoutLifespans, &now})
    text->remove(QRegularExpression("[ \\t]*lifespans[ \\t]*=[^\\n]*\\n"));
  EXPECT_TRUE(now == withoutLifespans);
  EXPECT_TRUE(p->Modified());
  EXPECT_TRUE(window->action("ac__FileSave")->isEnabled());
  // File › New: the save question comes; Cancel keeps the model.
  questions.clear();
  answer = mbCancel;
  window->action("ac__FileNew")->trigger();
  EXPECT_EQ(questions.size(), 1);
  EXPECT_EQ(dm->project(), p);
}
