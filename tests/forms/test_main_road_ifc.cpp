// File › Import an IFC model, as a user does it: the file, the review, the new project computed and shown.
#include "MainRoadFixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QUuid>
#include <cmath>
#include <iostream>

#include "../project/IfcHouseWriter.h"
#include "uConstruction.h"
#include "uConstructionMaterial.h"
#include "uIfcImport.h"
#include "uIfcImportWorker.h"
#include "uLCAMaterials.h"
#include "uMaterialList.h"
#include "uOrmaItem.h"
#include "uProgramEntry.h"
#include "udmLCA.h"
#include "ufmIfcImport.h"
#include "utsItem.h"

namespace {

// A real model: a program-made IFC4 house whose walls say nothing of their situation (the review proposes
// the one found, taken from the start) and whose slabs and roof have no material (left out unless the user
// gives them a construction).
const char kModel[] = "IfcOpenHouse_IFC4.ifc";
// An authoring tool's export with long Spanish names, windows with a material list and a curtain wall.
const char kSpanishModel[] = "tested_sample_project.ifc";

QString modelFile(const char* name = kModel) {
  return testsupport::fixturesDir() + "/ifc/" + name;
}

// Whether a cell of a table shows whole in the table's viewport (scrolled as it is).
bool cellShown(QTableWidget* table, int row, int column) {
  const QRect cell = table->visualRect(table->model()->index(row, column));
  return cell.isValid() && table->viewport()->rect().contains(cell);
}

// A cell of a table of the review clicked as a user clicks it, the table scrolled to it first (a window the
// click opens is the next modal one: no events are handled before the click).
void clickCell(QTableWidget* table, int row, int column) {
  const QModelIndex index = table->model()->index(row, column);
  table->scrollTo(index);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
  QApplication::processEvents();
}

// The list a choice cell opens when the user clicks it; null when none opens.
QComboBox* openChoice(QTableWidget* table, int row, int column) {
  clickCell(table, row, column);
  return qobject_cast<QComboBox*>(table->indexWidget(table->model()->index(row, column)));
}

// Waits as a user waits until the review has filled its tables (a large model's rows come in slices);
// true once they are complete.
bool waitFilled(TfmIfcImport& d) {
  constexpr int kFillTimeoutMs = 20000;
  return QTest::qWaitFor([&] { return !d.property("filling").toBool(); }, kFillTimeoutMs);
}

// The rows whose situation the model leaves open ("? to be specified"), as the review shows them.
QList<int> openRows(TfmIfcImport& d) {
  QList<int> rows;
  for (int r = 0; r < d.groupsTable()->rowCount(); ++r)
    if (d.groupsTable()->item(r, TfmIfcImport::gcSituation)->text() ==
        IfcSituationText(TIfcSituation::Unknown))
      rows << r;
  return rows;
}

// What the model leaves open, given as a user gives it: "against the exterior" picked in each open
// situation's list, and an energy reference area typed where the model has no measured spaces.
void answerOpenQuestions(TfmIfcImport& d, const char* area = "120") {
  for (int r : openRows(d)) {
    QComboBox* c = openChoice(d.groupsTable(), r, TfmIfcImport::gcSituation);
    ASSERT_NE(c, nullptr);
    c->setCurrentIndex(c->findText(IfcSituationText(TIfcSituation::Exterior)));
    QApplication::processEvents();
  }
  if (d.energyReferenceArea()->value() <= 0) {
    d.energyReferenceArea()->setFocus();
    d.energyReferenceArea()->selectAll();
    QTest::keyClicks(d.energyReferenceArea(), area);
  }
}

// The duplex copied `copies` times into one model (each copy's entity numbers moved past the previous
// copy's), written to file: a model as large as an office block's, 2.4 MB and 57 walls a copy.
bool writeRepeatedDuplex(const QString& file, int copies) {
  QFile in(modelFile("duplex.ifc"));
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = in.readAll();
  const qsizetype dataStart = text.indexOf("DATA;") + 5;
  const qsizetype dataEnd = text.lastIndexOf("ENDSEC;");
  if (dataStart < 5 || dataEnd < dataStart) return false;
  const QByteArray data = text.mid(dataStart, dataEnd - dataStart);
  qint64 last = 0;
  for (qsizetype i = data.indexOf('#'); i >= 0; i = data.indexOf('#', i + 1)) {
    qsizetype j = i + 1;
    while (j < data.size() && std::isdigit(static_cast<unsigned char>(data[j]))) ++j;
    last = std::max(last, data.mid(i + 1, j - i - 1).toLongLong());
  }
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(text.left(dataStart));
  for (int k = 0; k < copies; ++k) {
    QByteArray copy;
    copy.reserve(data.size() + data.size() / 8);
    qsizetype from = 0;
    for (qsizetype i = data.indexOf('#'); i >= 0; i = data.indexOf('#', i + 1)) {
      qsizetype j = i + 1;
      while (j < data.size() && std::isdigit(static_cast<unsigned char>(data[j]))) ++j;
      if (j == i + 1) continue;
      copy += data.mid(from, i + 1 - from);
      copy += QByteArray::number(data.mid(i + 1, j - i - 1).toLongLong() + k * last);
      from = j;
    }
    copy += data.mid(from);
    out.write(copy);
  }
  out.write(text.mid(dataEnd));
  return out.error() == QFileDevice::NoError;
}

// The windows that show while a command runs, by class, and what is done with each as it shows.
class TShownWindows : public QObject {
 public:
  explicit TShownWindows(std::map<QString, std::function<void(QWidget&)>> act) : FAct(std::move(act)) {
    QApplication::instance()->installEventFilter(this);
  }
  ~TShownWindows() override { QApplication::instance()->removeEventFilter(this); }
  QStringList shown;
  // Called as each window shows, by class, before what is done with it.
  std::function<void(const QString&)> onShow;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show || !o->isWidgetType() || !static_cast<QWidget*>(o)->isWindow())
      return false;
    const QString name = QString::fromLatin1(o->metaObject()->className());
    shown << name;
    if (onShow) onShow(name);
    if (const auto it = FAct.find(name); it != FAct.end())
      QTimer::singleShot(0, this, [act = it->second, w = QPointer<QWidget>(static_cast<QWidget*>(o))] {
        if (w) act(*w);
      });
    return false;
  }

 private:
  std::map<QString, std::function<void(QWidget&)>> FAct;
};

// The house of two-layer-wall.ifc raised to storeys storeys, each holding a copy of the wall: one energy
// reference area line a storey in the review.
bool writeTallModel(const QString& file, int storeys) {
  QFile in(modelFile("two-layer-wall.ifc"));
  if (!in.open(QIODevice::ReadOnly)) return false;
  QByteArray text = in.readAll();
  constexpr int kFirst = 100000;
  constexpr int kStoreyHeight = 3000;  // mm, the file's unit
  QByteArray storeyList = "#36", added;
  for (int k = 1; k < storeys; ++k) {
    const int storey = kFirst + 3 * k, wall = storey + 1, contained = storey + 2;
    const QByteArray id = QByteArray::number(k).rightJustified(21, '0');
    storeyList += ",#" + QByteArray::number(storey);
    added += "#" + QByteArray::number(storey) + "= IFCBUILDINGSTOREY('S" + id + "',$,'Storey " +
             QByteArray::number(k) + "',$,$,$,$,$,.ELEMENT.," + QByteArray::number(k * kStoreyHeight) +
             ".);\n";
    added += "#" + QByteArray::number(wall) + "= IFCWALL('W" + id +
             "',$,'Mur d''essai',$,$,#63,#68,$,.NOTDEFINED.);\n";
    added += "#" + QByteArray::number(contained) + "= IFCRELCONTAINEDINSPATIALSTRUCTURE('C" + id +
             "',$,$,$,(#" + QByteArray::number(wall) + "),#" + QByteArray::number(storey) + ");\n";
    added += "#" + QByteArray::number(contained + 100000) + "= IFCRELASSOCIATESMATERIAL('M" + id +
             "',$,$,$,(#" + QByteArray::number(wall) + "),#48);\n";
  }
  text.replace("#35,(#36));", "#35,(" + storeyList + "));");
  const qsizetype dataEnd = text.lastIndexOf("ENDSEC;");
  if (dataEnd < 0) return false;
  text.insert(dataEnd, added);
  QFile out(file);
  return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

// The window's event loop watched while a command runs: how many times a timer of period kTickMs came round
// and the longest wait between two of its rounds.
class TLoopWatch {
 public:
  static constexpr int kTickMs = 10;
  TLoopWatch() {
    FTimer.setInterval(kTickMs);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (FClock.isValid())
        FLongest = std::max(FLongest, FClock.restart());
      else
        FClock.start();
      ++ticks;
    });
    FTimer.start();
  }
  int ticks = 0;
  qint64 longestMs() const { return FLongest; }
  void stop() { FTimer.stop(); }

 private:
  QTimer FTimer;
  QElapsedTimer FClock;
  qint64 FLongest = 0;
};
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
  double proposedEra = 0;
  QString eraStoreys;
  bool okRefusedWhileOpen = false;
  QStringList unmatched;  // the materials the review shows left out of the LCA
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    ASSERT_TRUE(waitFilled(d));
    QApplication::processEvents();
    groups = d.groupsTable()->rowCount();
    const QList<int> open = openRows(d);
    openSituations = int(open.size());
    okRefusedWhileOpen = open.isEmpty() || (!d.okButton()->isEnabled() && d.missingLabel()->isVisible());
    answerOpenQuestions(d);
    // The energy reference area the review proposes, then typed over.
    proposedEra = d.energyReferenceArea()->value();
    eraStoreys = d.eraStoreysLabel()->isVisible() ? d.eraStoreysLabel()->text() : QString();
    d.energyReferenceArea()->setFocus();
    d.energyReferenceArea()->selectAll();
    QTest::keyClicks(d.energyReferenceArea(), "120");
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
  // The walls the model says nothing of stand on the storey's outline: the situation found is taken from
  // the start, and nothing is left open.
  EXPECT_EQ(openSituations, 0);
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
  // The review proposed the floor within the walls' outer faces (x = ±5.0, y = -0.18 and 5.18 in the file:
  // 10.0 x 5.36 = 53.6 m², the model having no spaces), shown with how it was made; the area typed counts.
  EXPECT_NEAR(proposedEra, 10.0 * 5.36, 0.3);
  EXPECT_TRUE(eraStoreys.contains(translated("IfcEraFromWalls", "contour extérieur des murs")))
      << eraStoreys.toStdString();
  EXPECT_DOUBLE_EQ(p->catFloorArea(IfcFirstHeatedCategory), 120);
  // The building page in front with the building computed.
  EXPECT_EQ(window->currentSheet(), TfmMain::TSheet::tsProjectLCA);
  EXPECT_FALSE(p->LCABuilding().output.impTotal == TLCAImpacts{});
  // The remarks (the materials left out, at least) kept in the project and shown once, whole.
  ASSERT_FALSE(p->CommentContain1.isEmpty());
  const QStringList shownRemarks =
      messages.filter(translated("IfcRemarksTitle", "Remarques de l'import IFC"));
  ASSERT_EQ(shownRemarks.size(), 1);
  EXPECT_TRUE(shownRemarks[0].contains(p->CommentContain1)) << shownRemarks[0].toStdString();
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
    ASSERT_TRUE(waitFilled(d));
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
    ASSERT_TRUE(waitFilled(d));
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

// The duplex in the review: its exterior wall shows its brick outside, the user turns it round and back by
// its outside-layer button; the slabs on grade the model calls interior take the ground found against
// the model's word from the start, their situation's tip saying so; the energy
// reference area is shown storey by storey. The project made has the wall's brick outside (the last layer,
// layers being listed from the room) and the area proposed (two storeys within walls whose outer faces
// are 8.8 x 17.8 in the file: 313.28 m²).
TEST_F(MainRoadIfc, DuplexWallTurnedRoundAndBackInTheReview) {
  openAnswer = modelFile("duplex.ifc");
  answer = mbYes;
  const QString wallName = "Basic Wall:Exterior - Brick on Block";
  QStringList outsides;
  QString groundTips, eraStoreys, boardThickness;
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    ASSERT_TRUE(waitFilled(d));
    QApplication::processEvents();
    for (int r = 0; r < d.groupsTable()->rowCount(); ++r)
      if (d.groupsTable()->item(r, TfmIfcImport::gcSituation)->text() ==
          IfcSituationText(TIfcSituation::Ground))
        groundTips += d.groupsTable()->item(r, TfmIfcImport::gcSituation)->toolTip() + '\n';
    for (int r = 0; r < d.materialsTable()->rowCount(); ++r)
      if (d.materialsTable()->item(r, TfmIfcImport::mcName)->text() == "Plasterboard")
        boardThickness = d.materialsTable()->item(r, TfmIfcImport::mcThickness)->text();
    eraStoreys = d.eraStoreysLabel()->isVisible() ? d.eraStoreysLabel()->text() : QString();
    // The exterior walls' group, named after the construction and its situation (the parapets of the roof
    // storey, of the same construction, are asked about).
    int row = -1;
    for (int r = 0; r < d.groupsTable()->rowCount(); ++r)
      if (d.groupsTable()->item(r, TfmIfcImport::gcName)->text() ==
          wallName + " (" + IfcSituationText(TIfcSituation::Exterior) + ")")
        row = r;
    ASSERT_GE(row, 0);
    auto outside = [&] { return d.groupsTable()->item(row, TfmIfcImport::gcOutside)->text(); };
    outsides << outside();
    for (int click = 0; click < 2; ++click) {
      clickCell(d.groupsTable(), row, TfmIfcImport::gcOutside);
      ASSERT_TRUE(cellShown(d.groupsTable(), row, TfmIfcImport::gcOutside));
      outsides << outside();
    }
    answerOpenQuestions(d);
    ASSERT_TRUE(d.okButton()->isEnabled());
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
  });
  window->action("ac__ImportIfc")->trigger();

  ASSERT_EQ(outsides.size(), 3);
  EXPECT_TRUE(outsides[0].startsWith("Masonry - Brick")) << outsides[0].toStdString();
  EXPECT_TRUE(outsides[1].startsWith("Plasterboard")) << outsides[1].toStdString();
  EXPECT_EQ(outsides[2], outsides[0]);
  // The library's plasterboard is made 15 mm thick: the review shows it replacing the model's 16 mm.
  EXPECT_TRUE(boardThickness.startsWith("16 → 15 (")) << boardThickness.toStdString();
  EXPECT_TRUE(
      groundTips.contains(translated("IfcMissingContradicted", "le modèle le dit intérieur ; trouvé :")))
      << groundTips.toStdString();
  EXPECT_TRUE(eraStoreys.contains("Level 1") && eraStoreys.contains("Level 2")) << eraStoreys.toStdString();
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, house);
  EXPECT_NEAR(p->catFloorArea(IfcFirstHeatedCategory), 2 * 8.8 * 17.8, 2 * 8.8 * 17.8 * 0.005);
  bool found = false;
  for (int i = 0; i < p->ItemsCount(); ++i) {
    if (!p->Items(i)->name().startsWith(wallName)) continue;
    found = true;
    TMatSections sections;
    ASSERT_TRUE(p->Items(i)->GetSections(sections));
    ASSERT_FALSE(sections.empty());
    ASSERT_FALSE(sections[0].layers.empty());
    const TMaterial* last = sections[0].layers.back().material;
    ASSERT_TRUE(last && last->ParentMaterial());
    EXPECT_EQ(last->ParentMaterial()->id.toUpper(), "7FD5064D-81FC-5373-8403-7382088C7D3F");  // solid brick
  }
  EXPECT_TRUE(found);
}

// The Revit 2015 house in the review: its ground floor, whose extrusion runs down from its finished level,
// shows its screed on top; the ceiling, whose layers no usage orders, shows its stud layer on top, guessed
// from the materials (its plasterboard lies down). Each turns round and back by its button, the guess said
// only while the side is the guessed one, and the line under the table gives the floor's LCA after each
// turn.
TEST_F(MainRoadIfc, FloorTopTurnedRoundAndBackInTheReview) {
  openAnswer = modelFile("revit2015_ifc4_house.ifc");
  const QString guessed = translated("IfcTopGuessed", "(supposée d'après les matériaux)");
  QStringList floorTops, ceilingTops, floorEffects;
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    ASSERT_TRUE(waitFilled(d));
    QApplication::processEvents();
    const auto rowOf = [&](const QString& name) {
      for (int r = 0; r < d.groupsTable()->rowCount(); ++r)
        if (d.groupsTable()->item(r, TfmIfcImport::gcName)->text().startsWith(name)) return r;
      return -1;
    };
    for (const auto& [name, tops] : {std::pair{QString("Floor:Floor-Grnd-Susp"), &floorTops},
                                     std::pair{QString("Compound Ceiling:Plain"), &ceilingTops}}) {
      const int row = rowOf(name);
      ASSERT_GE(row, 0) << name.toStdString();
      *tops << d.groupsTable()->item(row, TfmIfcImport::gcOutside)->text();
      for (int click = 0; click < 2; ++click) {
        clickCell(d.groupsTable(), row, TfmIfcImport::gcOutside);
        ASSERT_TRUE(cellShown(d.groupsTable(), row, TfmIfcImport::gcOutside));
        *tops << d.groupsTable()->item(row, TfmIfcImport::gcOutside)->text();
        if (tops == &floorTops) floorEffects << d.choiceEffectLabel()->text();
      }
    }
    d.reject();
  });
  window->action("ac__ImportIfc")->trigger();
  EXPECT_EQ(dm->project(), house);
  const QString top = translated("IfcTopLayer", "en haut : %1");
  ASSERT_EQ(floorTops.size(), 3);
  EXPECT_TRUE(floorTops[0].startsWith(top.arg("Concrete, Sand/Cement Screed"))) << floorTops[0].toStdString();
  EXPECT_FALSE(floorTops[0].contains(guessed));
  EXPECT_TRUE(floorTops[1].startsWith(top.arg("Concrete, Precast"))) << floorTops[1].toStdString();
  EXPECT_EQ(floorTops[2], floorTops[0]);
  // The line under the table follows each turn: the floor's LCA with its precast concrete on top, then with
  // its screed on top again, which differ (the layers' lifespans count from their side).
  ASSERT_EQ(floorEffects.size(), 2);
  for (const QString& effect : floorEffects)
    EXPECT_TRUE(effect.startsWith("Floor:Floor-Grnd-Susp")) << effect.toStdString();
  EXPECT_NE(floorEffects[0], floorEffects[1]);
  ASSERT_EQ(ceilingTops.size(), 3);
  EXPECT_TRUE(ceilingTops[0].startsWith(top.arg("Metal Stud Layer") + ' ' + guessed))
      << ceilingTops[0].toStdString();
  EXPECT_FALSE(ceilingTops[1].contains(guessed)) << ceilingTops[1].toStdString();
  EXPECT_EQ(ceilingTops[2], ceilingTops[0]);
}

namespace {

// A figure of the building as vitrel-ifc prints it: 3 decimals.
constexpr double kToolPrinted = 5.1e-4;

struct TToolRun {
  int exitCode = -1;
  QByteArray out;
  QString err;
};

// vitrel-ifc of the program folder on a model, without remembered choices (the road's user has none), in
// the road's language (French): the names of the groups it makes are the project's.
TToolRun runIfcTool(const QString& file, const QStringList& options) {
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("LC_MESSAGES");
  env.insert("LC_ALL", "fr_CH.UTF-8");
  env.insert("LANG", "fr_CH.UTF-8");
  tool.setProcessEnvironment(env);
  tool.start(programDir() + "/vitrel-ifc", QStringList{file} + options + QStringList{"--choices", QString()});
  TToolRun run;
  if (!tool.waitForFinished(300000)) return run;
  run.exitCode = tool.exitCode();
  run.out = tool.readAllStandardOutput();
  run.err = QString::fromUtf8(tool.readAllStandardError());
  return run;
}

}  // namespace

// The Revit 2015 house in the review: its exterior walls' materials come without thicknesses, their
// construction cell offers the build-up their type's name spells, taken from the start. Taken, the row's U
// is the build-up's (by hand: 102 mm brick, 75 mm batt, 100 mm light block, 12 mm plaster and the surfaces
// give R 2.5271 m²·K/W, U 0.396), its bearing layer the block, and the wall is in no line of what is to
// specify; left out, the row has no U and no bearing layer, and the line of what is left out names the
// wall; taken again, it is as at the start. The wall stands against the exterior.
TEST_F(MainRoadIfc, BuildUpProposalTakenAndLeftOutInTheReview) {
  openAnswer = modelFile("revit2015_ifc4_house.ifc");
  const QString wallName = "Basic Wall:Wall-Ext_102Bwk-75Ins-100LBlk-12P";
  struct TSeen {
    QString construction, u, bearing, missing, effect;
  };
  std::vector<TSeen> seen;
  QStringList choices;
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    ASSERT_TRUE(waitFilled(d));
    QApplication::processEvents();
    int row = -1;
    for (int r = 0; r < d.groupsTable()->rowCount(); ++r)
      if (d.groupsTable()->item(r, TfmIfcImport::gcName)->text().startsWith(wallName)) row = r;
    ASSERT_GE(row, 0);
    const auto look = [&] {
      seen.push_back({d.groupsTable()->item(row, TfmIfcImport::gcConstruction)->text(),
                      d.groupsTable()->item(row, TfmIfcImport::gcComputedU)->text(),
                      d.groupsTable()->item(row, TfmIfcImport::gcBearing)->text(),
                      d.missingLabel()->isVisible() ? d.missingLabel()->text() : QString(),
                      d.choiceEffectLabel()->text()});
    };
    look();
    for (const int choice :
         {int(TfmIfcImport::bcInstead), int(TfmIfcImport::bcTaken), int(TfmIfcImport::bcInstead)}) {
      QComboBox* c = openChoice(d.groupsTable(), row, TfmIfcImport::gcConstruction);
      ASSERT_NE(c, nullptr);
      if (choices.isEmpty())
        for (int k = 0; k < c->count(); ++k) choices << c->itemText(k);
      c->setCurrentIndex(choice);
      QApplication::processEvents();
      look();
    }
    EXPECT_TRUE(d.grab().save(QDir::currentPath() + "/dialog_fmIfcImport_buildup_left_out.png"));
    d.reject();
  });
  window->action("ac__ImportIfc")->trigger();
  EXPECT_EQ(dm->project(), house);
  const QString proposal = translated("IfcTakeBuildUp", "Proposé : %1")
                               .arg(
                                   "102 mm Brick, Common, 75 mm Fiberglass Batt, 100 mm Concrete Masonry "
                                   "Units _Low Density, 12 mm "
                                   "Plaster");
  ASSERT_EQ(choices.size(), 3);
  EXPECT_EQ(choices[TfmIfcImport::bcTaken], proposal);
  EXPECT_EQ(choices[TfmIfcImport::bcInstead], translated("IfcBuildUpLeftOut", "Laissé de côté"));
  ASSERT_EQ(seen.size(), 4u);
  for (const size_t k : {size_t(1), size_t(3)}) {
    EXPECT_EQ(seen[k].construction, translated("IfcBuildUpLeftOut", "Laissé de côté")) << k;
    EXPECT_TRUE(seen[k].u.isEmpty()) << k << ' ' << seen[k].u.toStdString();
    EXPECT_TRUE(seen[k].bearing.isEmpty()) << k << ' ' << seen[k].bearing.toStdString();
    EXPECT_TRUE(seen[k].missing.contains(translated("IfcAskedTitle", "À préciser, sinon laissé de côté :")))
        << seen[k].missing.toStdString();
    EXPECT_TRUE(seen[k].missing.contains(wallName)) << seen[k].missing.toStdString();
  }
  EXPECT_TRUE(seen[0].effect.isEmpty()) << "no choice made yet";
  EXPECT_TRUE(seen[1].effect.startsWith(wallName)) << seen[1].effect.toStdString();
  EXPECT_TRUE(seen[1].effect.contains(QString::fromUtf8("U — W/"))) << seen[1].effect.toStdString();
  // Taken again, the line gives the group's U and its LCA: each indicator the sum of the wall's elements'
  // shares as vitrel-ifc --json prints them (the same element computed by the project).
  std::map<QString, double> toolLCA;
  const TToolRun lines = runIfcTool(modelFile("revit2015_ifc4_house.ifc"), {"--json"});
  ASSERT_EQ(lines.exitCode, 0) << lines.err.toStdString();
  for (const QByteArray& line : lines.out.split('\n')) {
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    if (!o.value("name").toString().startsWith(wallName)) continue;
    const QJsonObject lca = o.value("lca").toObject();
    for (auto it = lca.begin(); it != lca.end(); ++it) toolLCA[it.key()] += it.value().toDouble();
  }
  ASSERT_EQ(toolLCA.size(), 4u);
  EXPECT_TRUE(seen[2].effect.contains("U " + seen[2].u + " W/")) << seen[2].effect.toStdString();
  for (const auto& [indicator, total] : toolLCA) {
    SCOPED_TRACE(indicator.toStdString());
    const QRegularExpression figure(QRegularExpression::escape(indicator) +
                                    QStringLiteral(" ([0-9][^A-Za-z]*) "));
    const QRegularExpressionMatch m = figure.match(seen[2].effect);
    ASSERT_TRUE(m.hasMatch()) << seen[2].effect.toStdString();
    QString number = m.captured(1).trimmed();
    number.remove(QLocale().groupSeparator());
    bool ok = false;
    EXPECT_NEAR(QLocale().toDouble(number, &ok), total, 0.5 + 1e-6 * total) << m.captured(1).toStdString();
    EXPECT_TRUE(ok) << number.toStdString();
  }
  for (const size_t k : {size_t(0), size_t(2)}) {
    EXPECT_EQ(seen[k].construction, proposal) << k;
    bool ok = false;
    EXPECT_NEAR(QLocale().toDouble(seen[k].u, &ok), 1 / 2.5271, 0.001) << k << ' ' << seen[k].u.toStdString();
    EXPECT_TRUE(ok) << seen[k].u.toStdString();
    EXPECT_TRUE(seen[k].bearing.startsWith("Concrete Masonry Units _Low Density"))
        << seen[k].bearing.toStdString();
    EXPECT_FALSE(seen[k].missing.contains(wallName)) << seen[k].missing.toStdString();
  }
}

// Every shared export through the review's OK with its defaults and through vitrel-ifc --building: one
// building. The project the review makes has the energy reference area, the LCA totals and the envelope the
// command line prints: the area of its construction elements by situation (interior the elements said
// internal, the others by their situation's group) equals that of the --json lines of walls, slabs, roofs
// and coverings by situation, and its windows' and doors' area (count × one) that of the lines of windows
// and doors; the building's envelope sums to both. A model whose review asks a situation nothing proposes
// has OK disabled, and the review's line of what is to specify names each group the command line lists as
// asked.
TEST_F(MainRoadIfc, ReviewDefaultsAndCommandLineGiveOneBuilding) {
  dm->setDialogHandler([&](const QString& text, TMsgDlgType, TMsgDlgButtons) {
    questions << text;
    // The layers out of the LCA: make the project all the same; the previous import: not saved.
    return text.contains(translated("WouldYouLikeToSave", "Voulez-vous sauver votre projet ?")) ? mbNo
                                                                                                : mbYes;
  });
  const QStringList files = QDir(testsupport::fixturesDir() + "/ifc").entryList({"*.ifc"}, QDir::Files);
  ASSERT_GE(files.size(), 16);
  int made = 0, refused = 0;
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    const QString file = testsupport::fixturesDir() + "/ifc/" + name;
    const TToolRun building = runIfcTool(file, {"--building"});
    ASSERT_EQ(building.exitCode, 0) << building.err.toStdString();
    const QJsonObject b = QJsonDocument::fromJson(building.out).object();
    ASSERT_FALSE(b.isEmpty());
    QStringList askedSituations;
    for (const QJsonValue& v : b.value("asked").toArray())
      if (v.toObject().value("what").toString() == "situation")
        askedSituations << v.toObject().value("group").toString();
    const bool eraAsked = b.value("energy_reference_area_m2").toDouble() <= 0;

    openAnswer = file;
    bool okEnabled = false;
    QString missing;
    TOrmaProject* before = dm->project();
    bool shown = false;
    onModal<TfmIfcImport>([&](TfmIfcImport& d) {
      shown = true;
      ASSERT_TRUE(waitFilled(d));
      QApplication::processEvents();
      okEnabled = d.okButton()->isEnabled();
      missing = d.missingLabel()->isVisible() ? d.missingLabel()->text() : QString();
      if (okEnabled)
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
      else
        d.reject();
    });
    window->action("ac__ImportIfc")->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(okEnabled, askedSituations.isEmpty() && !eraAsked) << missing.toStdString();
    if (!okEnabled) {
      ++refused;
      for (const QString& group : askedSituations)
        EXPECT_TRUE(missing.contains(group)) << group.toStdString();
      EXPECT_EQ(dm->project(), before);
      continue;
    }
    ++made;
    TOrmaProject* p = dm->project();
    ASSERT_NE(p, before);
    EXPECT_NEAR(p->catFloorArea(IfcFirstHeatedCategory), b.value("energy_reference_area_m2").toDouble(),
                kToolPrinted);
    // The LCA totals, by the indicators' order.
    const QJsonObject indicators = b.value("indicators").toObject();
    ASSERT_EQ(indicators.size(), 4);
    TdmLCA* lca = dmLCA();
    ASSERT_NE(lca, nullptr);
    for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos) {
      const QString indicator = lca->GetIndicatorName(pos);
      SCOPED_TRACE(indicator.toStdString());
      const double total = indicators.value(indicator).toObject().value("total").toDouble();
      EXPECT_NEAR(p->LCABuilding().output.impTotal[pos], total, 1e-6 * std::fabs(total) + kToolPrinted);
    }
    // The envelope: the project's elements by situation against the command line's lines.
    std::map<QString, double> projectAreas, lineAreas;
    std::map<QString, QStringList> projectItems;  // by situation: the elements, named in a failure
    double projectOpenings = 0, lineOpenings = 0;
    // The members of the structure are interior elements of their volume, no part of the envelope.
    QSet<QString> members;
    for (const QJsonValue& v : b.value("members").toArray())
      members << v.toObject().value("group").toString();
    for (int i = 0; i < p->ItemsCount(); ++i) {
      const TOrmaItem* item = p->Items(i);
      if (members.contains(item->name())) continue;
      const QString situation = item->IsInternal()      ? IfcSituationText(TIfcSituation::Interior)
                                : item->SelectedGroup() ? item->SelectedGroup()->name()
                                                        : QString("?");
      projectAreas[situation] += item->area();
      projectItems[situation] << item->name() + QString(" %1").arg(double(item->area()));
    }
    for (int i = 0; i < p->WindowsCount(); ++i)
      projectOpenings += p->Windows(i)->FNbObjects * p->Windows(i)->FArea;
    const TToolRun lines = runIfcTool(file, {"--json"});
    ASSERT_EQ(lines.exitCode, 0) << lines.err.toStdString();
    const QString words[] = {"unknown", "exterior", "ground", "unheated", "interior"};
    for (const QByteArray& line : lines.out.split('\n')) {
      const QJsonObject o = QJsonDocument::fromJson(line).object();
      if (o.isEmpty() || o.value("construction").toString().isEmpty() || o.value("volume_m3").isDouble())
        continue;
      const QString type = o.value("type").toString();
      if (type.startsWith("IFCWINDOW") || type.startsWith("IFCDOOR")) {
        lineOpenings += o.value("area_m2").toDouble();
        continue;
      }
      const qsizetype s =
          std::find(std::begin(words), std::end(words), o.value("situation").toString()) - std::begin(words);
      ASSERT_LT(s, qsizetype(std::size(words))) << line.toStdString();
      projectAreas.emplace(IfcSituationText(TIfcSituation(s)), 0);
      lineAreas[IfcSituationText(TIfcSituation(s))] += o.value("area_m2").toDouble();
    }
    for (const auto& [situation, area] : projectAreas) {
      SCOPED_TRACE(situation.toStdString());
      EXPECT_NEAR(area, lineAreas[situation], 0.01 + 1e-6 * area)
          << projectItems[situation].join('\n').toStdString();
    }
    EXPECT_NEAR(projectOpenings, lineOpenings, 0.01 + 1e-6 * lineOpenings);
    double envelope = 0, projectTotal = projectOpenings;
    for (const QJsonValue& v : b.value("envelope").toObject())
      envelope += v.toObject().value("area_m2").toDouble();
    for (const auto& [situation, area] : projectAreas) projectTotal += area;
    EXPECT_NEAR(projectTotal, envelope, 0.01 + 1e-6 * envelope);
  }
  EXPECT_GT(made, 0);
  std::cout << "[ one building ] " << made << " models made by both roads, " << refused
            << " whose review asks a situation\n";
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
      ASSERT_TRUE(waitFilled(d));
      shown = true;
      QApplication::processEvents();
      EXPECT_EQ(d.windowTitle(), translated("fmIfcImport", "Importer un modèle IFC"));
      const QStringList faults = layoutFaults(&d) + OverlappingControls(&d);
      EXPECT_TRUE(faults.isEmpty()) << joined(faults);
      // No list per cell: a list shows only in the cell the user edits.
      for (QTableWidget* t : {d.groupsTable(), d.materialsTable()})
        EXPECT_TRUE(t->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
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
  QString shownOrigin, shownU, uTip, note;
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    ASSERT_TRUE(waitFilled(d));
    QApplication::processEvents();
    for (int r = 0; r < d.materialsTable()->rowCount(); ++r)
      if (d.materialsTable()->item(r, TfmIfcImport::mcName)->text() == "Unobtainium")
        shownOrigin = d.materialsTable()->item(r, TfmIfcImport::mcOrigin)->text();
    // The wall's U, computed with the placeholder's values, is marked and the mark explained.
    shownU = d.groupsTable()->item(0, TfmIfcImport::gcComputedU)->text();
    uTip = d.groupsTable()->item(0, TfmIfcImport::gcComputedU)->toolTip();
    note = d.placeholderLabel()->isVisible() ? d.placeholderLabel()->text() : QString();
    answerOpenQuestions(d);
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
  });
  window->action("ac__ImportIfc")->trigger();
  EXPECT_EQ(shownOrigin, translated("IfcMatchNone", "aucun : hors de l'écobilan"));
  // 1 / (0.13 + 0.20 / 2.3 + 0.16 / 1 + 0.04) = 2.396 W/(m² K), the wool at the placeholder's λ 1 W/(m K).
  EXPECT_EQ(shownU, QLocale().toString(1 / (0.13 + 0.20 / 2.3 + 0.16 / 1.0 + 0.04), 'f', 3) + " " +
                        QChar(TfmIfcImport::PlaceholderMark));
  EXPECT_TRUE(uTip.contains("Unobtainium") &&
              uTip.contains(translated("IfcUPlaceholderTip",
                                       "Calculé avec les valeurs provisoires (λ 1 W/(m·K)) de matériaux sans "
                                       "équivalent dans la bibliothèque :")))
      << uTip.toStdString();
  EXPECT_TRUE(
      note.startsWith(QChar(TfmIfcImport::PlaceholderMark)) &&
      note.contains(translated("IfcUPlaceholderNote",
                               "U calculé avec les valeurs provisoires (λ 1 W/(m·K)) d'un matériau sans "
                               "équivalent dans la bibliothèque (« Remplacer… » lui en donne un).")))
      << note.toStdString();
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
  // The building page says it in the language switched to.
  auto* page = window->sheet(TfmMain::TSheet::tsProjectLCA);
  ASSERT_NE(page, nullptr);
  auto* said = page->findChild<QLabel*>("laLCALeftOut");
  ASSERT_NE(said, nullptr);
  const QString french = said->text();
  EXPECT_TRUE(french.contains("Unobtainium")) << french.toStdString();
  window->action("meOptionsLangDe")->trigger();
  QApplication::processEvents();
  const QString german = said->text();
  EXPECT_TRUE(german.contains("Unobtainium")) << german.toStdString();
  for (const QString& line : french.split('\n'))
    if (line.contains("Unobtainium") && line.trimmed() != "Unobtainium") {
      EXPECT_FALSE(german.contains(line)) << "still French: " << line.toStdString();
    }
  window->action("meOptionsLangFr")->trigger();
}

// A model of 39 duplexes (93 MB, 2,223 walls) is read aside: the progress shows over the window, which it
// blocks, and Cancel there leaves the open project as it was, with no message; read to its end, the review
// opens with every wall of the model.
TEST_F(MainRoadIfc, LargeModelReadsBehindAProgressThatCancels) {
  constexpr int kCopies = 39;
  constexpr int kDuplexWalls = 57;
  const QString file = work + "duplex x39.ifc";
  ASSERT_TRUE(writeRepeatedDuplex(file, kCopies));
  openAnswer = file;
  bool blocking = false;
  QString label;
  {
    TShownWindows watch({{"QProgressDialog",
                          [&](QWidget& w) {
                            auto& progress = static_cast<QProgressDialog&>(w);
                            blocking = QApplication::activeModalWidget() == &progress &&
                                       progress.windowModality() != Qt::NonModal;
                            label = progress.labelText();
                            QPushButton* cancel = progress.findChild<QPushButton*>();
                            ASSERT_NE(cancel, nullptr);
                            QTest::mouseClick(cancel, Qt::LeftButton);
                          }},
                         {"TfmIfcImport", [](QWidget& w) { static_cast<QDialog&>(w).reject(); }}});
    window->action("ac__ImportIfc")->trigger();
    EXPECT_TRUE(watch.shown.contains("QProgressDialog")) << watch.shown.join(", ").toStdString();
    EXPECT_FALSE(watch.shown.contains("TfmIfcImport"));
  }
  EXPECT_TRUE(blocking);
  EXPECT_TRUE(label.contains("duplex x39.ifc")) << label.toStdString();
  EXPECT_EQ(dm->project(), house);
  EXPECT_FALSE(house->Modified());
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_TRUE(window->isEnabled());

  // Not cancelled: the review of the whole model.
  int walls = -1;
  {
    TShownWindows watch({{"TfmIfcImport", [&](QWidget& w) {
                            auto& d = static_cast<TfmIfcImport&>(w);
                            EXPECT_TRUE(waitFilled(d));
                            walls = 0;
                            for (int r = 0; r < d.groupsTable()->rowCount(); ++r)
                              if (d.groupsTable()->item(r, TfmIfcImport::gcKind)->text() ==
                                  IfcGroupKindText(TIfcElementGroup::Kind::Wall))
                                walls += d.groupsTable()->item(r, TfmIfcImport::gcCount)->text().toInt();
                            d.reject();
                          }}});
    window->action("ac__ImportIfc")->trigger();
    EXPECT_TRUE(watch.shown.contains("QProgressDialog"));
  }
  EXPECT_EQ(walls, kCopies * kDuplexWalls);
  EXPECT_EQ(dm->project(), house);
  EXPECT_FALSE(house->Modified());
}

// A model of 40 duplexes (about 97 MB): read and planned while the window's event loop goes on (the longest
// wait between two rounds of a 10 ms timer is reported); Cancel clicked at the start, half way, late in the
// reading (the elements measured) or once the reading is done (the plan under way, a hundredth of the time: a
// click there is rare) is honoured at once: no review, the house as it was, and the window free.
TEST_F(MainRoadIfc, LargeModelIsPlannedAsideAndCancelledAnywhere) {
  constexpr int kCopies = 40;
  const QString file = work + "duplex x40.ifc";
  ASSERT_TRUE(writeRepeatedDuplex(file, kCopies));
  openAnswer = file;
  {
    TLoopWatch loop;
    int ticks = -1;
    qint64 longest = -1;
    TShownWindows watch({{"TfmIfcImport", [&](QWidget& w) {
                            ticks = loop.ticks;
                            longest = loop.longestMs();
                            static_cast<QDialog&>(w).reject();
                          }}});
    window->action("ac__ImportIfc")->trigger();
    EXPECT_GT(ticks, 0);
    std::cout << "[ measured ] duplex x" << kCopies << ": longest wait of the window's event loop until the "
              << "review shows: " << longest << " ms (" << ticks << " rounds)\n";
  }
  const double planning = double(kIfcImportReadSteps) / TIfcReadProgress::kIfcReadSteps;
  for (const double clickedAt : {0.0, 0.5, 0.85, planning}) {
    SCOPED_TRACE(clickedAt);
    bool clicked = false;
    QElapsedTimer sinceClick;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (clicked || !progress || progress->value() < clickedAt * progress->maximum()) return;
      clicked = true;
      sinceClick.start();
      QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    });
    poll.start();
    TShownWindows watch({{"TfmIfcImport", [](QWidget& w) { static_cast<QDialog&>(w).reject(); }}});
    window->action("ac__ImportIfc")->trigger();
    const qint64 returnedAfter = sinceClick.isValid() ? sinceClick.elapsed() : -1;
    poll.stop();
    if (!clicked) continue;  // the whole import ended before the progress got there
    EXPECT_FALSE(watch.shown.contains("TfmIfcImport"));
    EXPECT_EQ(dm->project(), house);
    EXPECT_FALSE(house->Modified());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The window goes on while the stopped worker ends.
    TLoopWatch loop;
    QTest::qWait(500);
    std::cout << "[ measured ] Cancel at " << clickedAt * 100 << " %: the command returned " << returnedAfter
              << " ms after the click; longest wait of the event loop in the next 0.5 s: " << loop.longestMs()
              << " ms\n";
  }
}

// The review of 40 and of 150 duplexes (2,280 and 8,550 walls) opens on the window's thread: the longest wait
// of the window's event loop from its last round before the review shows (the review made, its first rows
// filled) until its tables are complete (the other rows filled in slices) is reported; every wall of the
// model is then in its table, and OK waits for the tables.
TEST_F(MainRoadIfc, LargeModelReviewOpensWhileTheWindowGoesOn) {
  constexpr int kDuplexWalls = 57;
  for (const int copies : {40, 150}) {
    SCOPED_TRACE(copies);
    const QString file = work + QStringLiteral("duplex x%1.ifc").arg(copies);
    ASSERT_TRUE(writeRepeatedDuplex(file, copies));
    openAnswer = file;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> rounds;
    QTimer timer;
    timer.setInterval(TLoopWatch::kTickMs);
    QObject::connect(&timer, &QTimer::timeout, [&] { rounds.push_back(clock.elapsed()); });
    timer.start();
    qint64 shownAt = -1, completeAt = -1;
    int walls = 0;
    bool okWhileFilling = false;
    TShownWindows watch({{"TfmIfcImport", [&](QWidget& w) {
                            auto& d = static_cast<TfmIfcImport&>(w);
                            okWhileFilling = d.property("filling").toBool() && d.okButton()->isEnabled();
                            if (!waitFilled(d)) return;
                            completeAt = clock.elapsed();
                            QTest::qWait(TLoopWatch::kTickMs * 3);  // a round after the last slice
                            for (int r = 0; r < d.groupsTable()->rowCount(); ++r)
                              if (d.groupsTable()->item(r, TfmIfcImport::gcKind)->text() ==
                                  IfcGroupKindText(TIfcElementGroup::Kind::Wall))
                                walls += d.groupsTable()->item(r, TfmIfcImport::gcCount)->text().toInt();
                            d.reject();
                          }}});
    watch.onShow = [&](const QString& name) {
      if (name == "TfmIfcImport") shownAt = clock.elapsed();
    };
    window->action("ac__ImportIfc")->trigger();
    timer.stop();
    ASSERT_GE(shownAt, 0);
    ASSERT_GE(completeAt, shownAt) << "the review's tables were not completed";
    EXPECT_FALSE(okWhileFilling);
    EXPECT_EQ(walls, copies * kDuplexWalls);
    // From the last round before the review showed (made before it shows) to the first after its tables were
    // complete.
    const auto first = std::find_if(rounds.begin(), rounds.end(), [&](qint64 t) { return t > shownAt; });
    ASSERT_TRUE(first != rounds.begin() && first != rounds.end());
    qint64 longest = 0;
    for (auto t = first; t != rounds.end() && *(t - 1) <= completeAt; ++t)
      longest = std::max(longest, *t - *(t - 1));
    std::cout << "[ measured ] duplex x" << copies << ": longest wait of the window's event loop from the "
              << "review's opening until its tables are complete: " << longest << " ms (complete "
              << completeAt - shownAt << " ms after it showed)\n";
    QFile::remove(file);
  }
}

// The window closed while a model is read (the program asked to end), before its progress shows and once it
// shows: the import stops, no review opens, and the window closes once it is over, without a question for the
// unmodified house.
TEST_F(MainRoadIfc, ClosingWhileAModelIsReadStopsTheImport) {
  const QString file = work + "duplex x20.ifc";
  ASSERT_TRUE(writeRepeatedDuplex(file, 20));
  openAnswer = file;
  for (const bool onProgress : {false, true}) {
    SCOPED_TRACE(onProgress);
    window->show();
    const auto close = [this](QWidget&) { window->close(); };
    std::map<QString, std::function<void(QWidget&)>> act{
        {"TfmIfcImport", [](QWidget& w) { static_cast<QDialog&>(w).reject(); }}};
    if (onProgress)
      act["QProgressDialog"] = close;
    else
      QTimer::singleShot(0, window.get(), [this] { window->close(); });
    TShownWindows watch(act);
    window->action("ac__ImportIfc")->trigger();
    if (onProgress && !watch.shown.contains("QProgressDialog")) continue;  // read before the progress showed
    EXPECT_FALSE(watch.shown.contains("TfmIfcImport"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
  }
}

// The review's "Choisir…" gives a group without construction one of the library through the construction
// search, and "Remplacer…" a model material another library material through the material search, as the
// program installs them; the new project is made of both.
TEST_F(MainRoadIfc, ChooseAndReplaceGoThroughTheLibrarySearches) {
  installEditorCommands();
  openAnswer = modelFile();
  answer = mbYes;
  TMaterialList* registry = dm->MaterialList().materialList();
  ASSERT_NE(registry, nullptr);
  QString groupName, constructionId, constructionShown, buttonText;
  QString materialName, materialId, proposalShown, originShown;
  bool chooserShown = false, searchShown = false;
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    ASSERT_TRUE(waitFilled(d));
    QApplication::processEvents();
    QTableWidget* groups = d.groupsTable();
    int row = -1;
    const QString chooseText = translated("IfcChooseConstruction", "Choisir… (sinon laissé de côté)");
    for (int r = 0; r < groups->rowCount() && row < 0; ++r)
      if (groups->item(r, TfmIfcImport::gcConstruction)->text() == chooseText) row = r;
    ASSERT_GE(row, 0) << "the model was expected to have a group without construction";
    groupName = groups->item(row, TfmIfcImport::gcName)->text();
    QTableWidgetItem* choose = groups->item(row, TfmIfcImport::gcConstruction);
    ASSERT_TRUE(choose->data(TfmIfcImport::EnabledRole).toBool());
    buttonText = choose->text();
    onModal<TfmMaterialsDBSearch>([&](TfmMaterialsDBSearch& b) {
      chooserShown = true;
      const std::vector<const TMatDBRec*> shown = b.visibleEntries();
      ASSERT_FALSE(shown.empty());
      ASSERT_TRUE(b.selectRecord(shown.front()->mat));
      constructionId = TfmMaterialsDBSearch::EntryId(*b.selectedEntry());
      QTest::mouseClick(b.bbOk, Qt::LeftButton);
    });
    clickCell(groups, row, TfmIfcImport::gcConstruction);
    constructionShown = groups->item(row, TfmIfcImport::gcConstruction)->text();

    QTableWidget* materials = d.materialsTable();
    ASSERT_GT(materials->rowCount(), 0);
    materials->scrollTo(materials->model()->index(0, TfmIfcImport::mcReplace));
    ASSERT_TRUE(cellShown(materials, 0, TfmIfcImport::mcReplace));
    ASSERT_TRUE(materials->item(0, TfmIfcImport::mcReplace)->data(TfmIfcImport::EnabledRole).toBool());
    materialName = materials->item(0, TfmIfcImport::mcName)->text();
    const QString before = materials->item(0, TfmIfcImport::mcProposal)->text();
    onModal<TfmMaterialSearch>([&](TfmMaterialSearch& search) {
      searchShown = true;
      for (const TMaterial* m : search.visibleMaterials())
        if (m->DisplayName() != before && search.selectMaterial(m)) {
          materialId = m->id();
          break;
        }
      ASSERT_FALSE(materialId.isEmpty());
      QTest::mouseClick(search.bb__Ok, Qt::LeftButton);
    });
    clickCell(materials, 0, TfmIfcImport::mcReplace);
    proposalShown = materials->item(0, TfmIfcImport::mcProposal)->text();
    originShown = materials->item(0, TfmIfcImport::mcOrigin)->text();
    QApplication::processEvents();
    const QStringList overlaps = OverlappingControls(&d);
    EXPECT_TRUE(overlaps.isEmpty()) << joined(overlaps);
    answerOpenQuestions(d);
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
  });
  window->action("ac__ImportIfc")->trigger();
  ASSERT_TRUE(chooserShown);
  ASSERT_TRUE(searchShown);
  EXPECT_EQ(buttonText, translated("IfcChooseConstruction", "Choisir… (sinon laissé de côté)"));
  int listId = -1;
  const TBasicMaterialDB* record = registry->FindMaterialDB(constructionId, listId);
  ASSERT_NE(record, nullptr) << constructionId.toStdString();
  EXPECT_EQ(constructionShown, record->GetDisplayName("*", "*"));
  const TMaterial* material = registry->FindMaterial(materialId);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(proposalShown, material->DisplayName());
  EXPECT_EQ(originShown, translated("IfcMatchUser", "choisi"));

  TOrmaProject* p = dm->project();
  ASSERT_NE(p, house);
  // The group without construction is an element of the chosen construction.
  const TOrmaItem* chosenItem = nullptr;
  for (int i = 0; i < p->ItemsCount(); ++i)
    if (p->Items(i)->name() == groupName) chosenItem = p->Items(i);
  ASSERT_NE(chosenItem, nullptr) << groupName.toStdString();
  EXPECT_EQ(chosenItem->ConsOrVariationId(), constructionId);
  // A layer of the replaced model material is of the library material chosen.
  bool layerOfIt = false;
  for (int i = 0; i < p->ItemsCount(); ++i) {
    TMatSections sections;
    if (!p->Items(i)->GetSections(sections)) continue;
    for (const auto& section : sections)
      for (const TMatLayer& layer : section.layers)
        if (layer.material && layer.material->id() == materialId) layerOfIt = true;
  }
  EXPECT_TRUE(layerOfIt) << materialName.toStdString();
}

namespace {

// The library material of the record (by its key in data-src/matdb/materials.csv, whose identifiers are the
// name-based UUIDs of the keys) with the layer of nearest thickness.
const TMaterial* libraryLayer(const TMaterialList& registry, const char* key, double thickness) {
  static const QUuid kNamespace(QStringLiteral("{2f6c1a9e-8d3b-4f47-b0e5-6a9c3d1e7f24}"));
  const QString record =
      QUuid::createUuidV5(kNamespace, QString::fromLatin1(key)).toString(QUuid::WithoutBraces).toUpper();
  const TMaterial* best = nullptr;
  for (int i = 0; i < registry.mctCount(); ++i) {
    const TMaterial* m = registry.GetMct(i);
    if (!m || !m->ParentMaterial() || m->ParentMaterial()->id.toUpper() != record) continue;
    const auto gap = [&](const TMaterial* x) {
      return x->FixedThickness() > 0 ? std::fabs(double(x->FixedThickness()) - thickness) : 0.0;
    };
    if (!best || gap(m) < gap(best)) best = m;
  }
  return best;
}

}  // namespace

// The duplex has two materials the library does not match, both in its green roof ("Site - Grass" 64 mm
// and "Roofing - Barrier" 6 mm, over EPDM 6 mm, rigid insulation 76 mm, plywood 19 mm and lumber 286 mm).
// The question on OK names them with the constructions they are in. The roof's LCA leaves out only those
// two layers: it equals the LCA of the same roof made by hand of the library's EPDM, EPS, plywood and
// softwood at the model's thicknesses, computed for the same area, situation and project. The roof's tree
// icon and its page carry the not-linked mark, and the building's LCA names the layers as left out (not
// linked to a data set), with no calculation error.
TEST_F(MainRoadIfc, DuplexRoofLeavesOutOnlyItsUnmatchedLayers) {
  openAnswer = modelFile("duplex.ifc");
  answer = mbYes;
  QStringList unmatched, marked, computed;
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    ASSERT_TRUE(waitFilled(d));
    QApplication::processEvents();
    for (int r = 0; r < d.materialsTable()->rowCount(); ++r)
      if (d.materialsTable()->item(r, TfmIfcImport::mcOrigin)->text() ==
          translated("IfcMatchNone", "aucun : hors de l'écobilan"))
        unmatched << d.materialsTable()->item(r, TfmIfcImport::mcName)->text();
    // The groups whose computed U is marked as made with placeholder values, and those with a U.
    for (int r = 0; r < d.groupsTable()->rowCount(); ++r) {
      const QString u = d.groupsTable()->item(r, TfmIfcImport::gcComputedU)->text();
      const QString construction = d.groupsTable()->item(r, TfmIfcImport::gcConstruction)->text();
      if (u.endsWith(QChar(TfmIfcImport::PlaceholderMark))) marked << construction;
      if (!u.isEmpty()) computed << construction;
    }
    answerOpenQuestions(d);
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
  });
  window->action("ac__ImportIfc")->trigger();
  unmatched.sort();
  ASSERT_EQ(unmatched, (QStringList{"Roofing - Barrier", "Site - Grass"}));
  // Only the green roof's U is marked, on each of its groups.
  ASSERT_FALSE(marked.isEmpty());
  for (const QString& c : marked) EXPECT_TRUE(c.contains("Live Roof")) << c.toStdString();
  for (const QString& c : computed) {
    if (c.contains("Live Roof")) {
      EXPECT_TRUE(marked.contains(c)) << c.toStdString();
    }
  }
  const QStringList asked = questions.filter(translated(
      "IfcAskLayersOut",
      "Ces couches resteront hors de l'écobilan du bâtiment ; les autres couches de leurs éléments comptent. "
      "Un matériau sans équivalent compte dans la valeur U avec des valeurs provisoires (λ 1 W/(m·K)). Créer "
      "le projet quand même ?"));
  ASSERT_EQ(asked.size(), 1) << questions.join('\n').toStdString();
  for (const QString& name : unmatched)
    EXPECT_TRUE(asked[0].contains(name + " (") && asked[0].contains("Live Roof")) << asked[0].toStdString();

  TOrmaProject* p = dm->project();
  ASSERT_NE(p, house);
  TOrmaItem* roof = nullptr;
  for (int i = 0; i < p->ItemsCount(); ++i)
    if (p->Items(i)->OwnerEnvType() == evtp_roof && p->Items(i)->name().contains("Live Roof"))
      roof = p->Items(i);
  ASSERT_NE(roof, nullptr);
  TLCAElement imported;
  ASSERT_TRUE(roof->CalcLCA(imported));
  // Two layers have no data set: left out as not linked, which is no calculation error of the roof.
  EXPECT_EQ(roof->Impacts().returnCode, lca_ok);
  QStringList notLinked;
  for (const TLCASection& s : imported.sections)
    for (const TLCAMaterial& m : s.materials)
      if (m.output.returnCode == lca_matNotLinked) notLinked << m.input.name;
  EXPECT_EQ(notLinked.size(), 2) << notLinked.join(", ").toStdString();

  // The same roof by hand: the four layers the library matches, outside first as the model lists them, the
  // joists (softwood) its bearing layer.
  TMaterialList* registry = dm->MaterialList().materialList();
  ASSERT_NE(registry, nullptr);
  const struct {
    const char* key;
    double thickness;
    bool bearing;
  } layers[] = {{"epdm", 0.006, false},
                {"eps-037", 0.076, false},
                {"plywood", 0.019, false},
                {"softwood", 0.286, true}};
  TMatSection byHand;
  for (const auto& l : layers) {
    const TMaterial* m = libraryLayer(*registry, l.key, l.thickness);
    ASSERT_NE(m, nullptr) << l.key;
    TMatLayer layer;
    layer.material = m;
    layer.Thickness = m->FixedThickness() > 0 ? m->FixedThickness() : l.thickness;
    layer.FileThickness = l.thickness;
    if (l.bearing) layer.OtherOptions = {layOptSupStruct};
    byHand.layers.push_back(layer);
  }
  TConstruction construction(registry, {byHand});
  TLCAElement hand;
  QString error;
  construction.FillLCA(hand, roof->calcoptions(), p->LCAGetCalcVersion(), error);
  hand.input = imported.input;  // the same element: area, type, situation, zone
  const TLCAMatOutput handOutput = CalcElementLCA(hand, p->bls(), p->IsRenovation() ? wtRenov : wtNew,
                                                  p->LCAGetCalcOptions(), p->LCACalcNorm());
  EXPECT_EQ(handOutput.returnCode, lca_ok) << error.toStdString();
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
    SCOPED_TRACE(dmLCA()->GetIndicatorName(k).toStdString());
    EXPECT_GT(handOutput.impTotal[k], 0);
    EXPECT_NEAR(roof->Impacts().impTotal[k], handOutput.impTotal[k],
                1e-9 * std::fabs(handOutput.impTotal[k]));
  }
  const TIndPos nre = [] {
    TIndPos pos = 0;
    dmLCA()->GetPosOfInd("NRE", pos);
    return pos;
  }();
  std::cout << "duplex roof " << double(roof->area()) << " m2, NRE by hand (4 layers) "
            << handOutput.impTotal[nre] << ", imported " << roof->Impacts().impTotal[nre] << '\n';

  // The building's LCA names the layers left out, as left out (no calculation error); the roof's icon
  // carries the mark, a wall of library materials only does not; the roof's page names the layers left out.
  const QString leftOut = p->LCAMessages().join(u'\n');
  for (const QString& name : unmatched) EXPECT_TRUE(leftOut.contains(name)) << leftOut.toStdString();
  EXPECT_TRUE(p->LCABuilding().output.lcaError.isEmpty()) << p->LCABuilding().output.lcaError.toStdString();
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_NE(tree, nullptr);
  const QModelIndex roofNode = tree->model()->FindTreeNode(roof, pnkElement);
  ASSERT_TRUE(roofNode.isValid());
  EXPECT_TRUE(roofNode.data(TProjectTreeModel::NotLinkedRole).toBool());
  for (int i = 0; i < p->ItemsCount(); ++i)
    if (p->Items(i)->name().contains("Exterior - Brick on Block")) {
      const QModelIndex wall = tree->model()->FindTreeNode(p->Items(i), pnkElement);
      EXPECT_FALSE(wall.data(TProjectTreeModel::NotLinkedRole).toBool());
    }
  auto* view = tree->findChild<QTreeView*>();
  ASSERT_NE(view, nullptr);
  view->scrollTo(roofNode);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(roofNode).center());
  QApplication::processEvents();
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(page, nullptr);
  QLabel* lca = page->findChild<QLabel*>("laItemLCA");
  ASSERT_NE(lca, nullptr);
  for (const QString& name : unmatched) {
    EXPECT_TRUE(lca->text().contains(LCANotLinkedText(name))) << lca->text().toStdString();
  }
  FreeLCAElement(imported);
  FreeLCAElement(hand);

  // A second import's review, while the duplex is open: its material search, the filter cleared, lists
  // library materials but none of the duplex's placeholders (the import would close the duplex).
  QStringList offered;
  installEditorCommands();
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    ASSERT_TRUE(waitFilled(d));
    onModal<TfmMaterialSearch>([&](TfmMaterialSearch& search) {
      QTest::mouseClick(search.bb__ClearFilter, Qt::LeftButton);
      for (const TMaterial* m : search.visibleMaterials()) offered << m->DisplayName();
      QTest::mouseClick(search.bb__Cancel, Qt::LeftButton);
    });
    clickCell(d.materialsTable(), 0, TfmIfcImport::mcReplace);
    d.reject();
  });
  window->action("ac__ImportIfc")->trigger();
  ASSERT_EQ(dm->project(), p);
  EXPECT_GT(offered.size(), 100);
  for (const QString& name : unmatched) EXPECT_FALSE(offered.contains(name)) << name.toStdString();

  // Saved through File › Save as, then the house opened through File › Open: the registry holds the
  // placeholders no more. The saved model opened again through File › Open: it opens whole (its roof computes
  // as before), and its reading writes the libraries: the project library's file, read back by the library
  // reader, holds the model's constructions of library materials but neither the placeholders nor the roof's
  // construction naming them.
  const QString roofName = roof->name();
  const double roofNre = roof->Impacts().impTotal[nre];
  QStringList placeholderLayers;
  for (int i = 0; i < registry->mctCount(); ++i)
    if (const TMaterial* m = registry->GetMct(i); unmatched.contains(m->DisplayName()))
      placeholderLayers << m->ParentMatLayer()->id;
  ASSERT_EQ(placeholderLayers.size(), 2);
  saveAnswer = work + "duplex.orma";
  window->action("ac__FileSaveAs")->trigger();
  openAnswer = work + kHouse;
  window->action("ac__FileOpen")->trigger();
  ASSERT_NE(dm->project(), nullptr);
  ASSERT_EQ(dm->project()->Filename(), work + kHouse);
  for (const QString& layer : placeholderLayers) EXPECT_EQ(registry->FindMaterial(layer), nullptr);

  openAnswer = work + "duplex.orma";
  window->action("ac__FileOpen")->trigger();
  TOrmaProject* reopened = dm->project();
  ASSERT_NE(reopened, nullptr);
  ASSERT_EQ(reopened->Filename(), work + "duplex.orma");
  for (const QString& layer : placeholderLayers) EXPECT_NE(registry->FindMaterial(layer), nullptr);
  TOrmaItem* roofAgain = nullptr;
  for (int i = 0; i < reopened->ItemsCount(); ++i)
    if (reopened->Items(i)->name() == roofName) roofAgain = reopened->Items(i);
  ASSERT_NE(roofAgain, nullptr);
  TLCAElement again;
  roofAgain->CalcLCA(again);
  EXPECT_NEAR(roofAgain->Impacts().impTotal[nre], roofNre, 1e-9 * roofNre);  // as written to the file
  TMaterialsDB onDisk(nullptr, matorgProjects, true);
  ASSERT_EQ(onDisk.LoadFromFile(registry->MatDBProjFileName()), mdbOk) << onDisk.LastError().toStdString();
  ASSERT_GT(onDisk.Count(), 0);
  for (int m = 0; m < onDisk.Count(); ++m) {
    const TBasicMaterialDB* record = onDisk.GetMaterials(m);
    const QString name = record->GetDisplayName(QString(), "en");
    SCOPED_TRACE(name.toStdString());
    EXPECT_FALSE(unmatched.contains(name));
    const auto* cons = dynamic_cast<const TConstructionMaterialDB*>(record);
    for (const QString& layer : placeholderLayers) {
      EXPECT_FALSE(cons && cons->construction()->Construction.contains(layer, Qt::CaseInsensitive));
    }
  }
  FreeLCAElement(again);
}

// A model imported is no file's text: an element that takes another of the model's constructions, then an
// area typed, both undone, leave the project modified, and File › New asks before the model goes.
TEST_F(MainRoadIfc, UndoAfterAnImportKeepsTheModelUnsaved) {
  openAnswer = modelFile("duplex.ifc");
  answer = mbYes;
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    ASSERT_TRUE(waitFilled(d));
    QApplication::processEvents();
    answerOpenQuestions(d);
    ASSERT_TRUE(d.okButton()->isEnabled());
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
  });
  // The steps' texts read back as they were written: an imported element has its lifespan rows already.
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
  EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
  EXPECT_TRUE(projectTextWithoutDate(p) == before);
  EXPECT_TRUE(p->Modified());
  EXPECT_TRUE(window->action("ac__FileSave")->isEnabled());
  // File › New: the save question comes; Cancel keeps the model.
  questions.clear();
  answer = mbCancel;
  window->action("ac__FileNew")->trigger();
  EXPECT_EQ(questions.size(), 1);
  EXPECT_EQ(dm->project(), p);
}

// With "Tri automatique" ticked, the imported elements come sorted as an opened project's do: the envelope's
// elements, then the interior ones, the doors, the windows. A value typed, then the project saved: the save
// is no step of its own, so one Undo takes the value back.
TEST_F(MainRoadIfc, ImportedModelSortedAndItsSaveIsNoStep) {
  auto* sortBox = window->findChild<QCheckBox*>("ck__AutoSort");
  ASSERT_NE(sortBox, nullptr);
  ASSERT_TRUE(sortBox->isVisible());
  if (!sortBox->isChecked()) QTest::mouseClick(sortBox, Qt::LeftButton);
  ASSERT_TRUE(sortBox->isChecked());
  openAnswer = modelFile("duplex.ifc");
  answer = mbYes;
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    ASSERT_TRUE(waitFilled(d));
    QApplication::processEvents();
    answerOpenQuestions(d);
    ASSERT_TRUE(d.okButton()->isEnabled());
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
  });
  window->action("ac__ImportIfc")->trigger();
  TOrmaProject* p = dm->project();
  ASSERT_TRUE(p && p != house);
  QApplication::processEvents();
  // The rank of each element in the list: 0 envelope, 1 interior, 2 door, 3 window; never falling.
  QStringList ranks;
  int last = 0;
  bool sorted = true;
  for (int i = 0; i < p->ElementsCount(); ++i) {
    const TOrmaElem* e = p->Element(i);
    const auto* item = e->elemtype() == eltOrmaItem ? static_cast<const TOrmaItem*>(e) : nullptr;
    const int rank = !item ? 3 : item->IsDoor() ? 2 : item->IsInternal() ? 1 : 0;
    sorted = sorted && rank >= last;
    last = rank;
    ranks << QString::number(rank);
  }
  EXPECT_TRUE(sorted) << ranks.join(u' ').toStdString();
  EXPECT_TRUE(ranks.contains("0") && ranks.contains("3")) << ranks.join(u' ').toStdString();

  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_NE(tree, nullptr);
  TOrmaItem* wall = p->Items(0);
  ASSERT_NE(wall, nullptr);
  tree->SelectElementNode(wall);
  QApplication::processEvents();
  auto* itemPage = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(itemPage, nullptr);
  const double area = double(wall->area());
  typeInto(itemPage->findChild<TNumericEdit*>("edItemArea"), "42");
  QApplication::processEvents();
  const TProjectUndoHistory& history = window->undo()->history();
  ASSERT_EQ(history.undoCount(), 1);
  const QString undoText = window->action("ac__EditUndo")->text();

  saveAnswer = work + "imported-duplex.orma";
  window->action("ac__FileSave")->trigger();
  QApplication::processEvents();
  p = dm->project();
  EXPECT_FALSE(p->Modified());
  EXPECT_EQ(p->Filename(), saveAnswer);
  EXPECT_EQ(history.undoCount(), 1);
  EXPECT_EQ(window->action("ac__EditUndo")->text(), undoText);

  window->action("ac__EditUndo")->trigger();
  QApplication::processEvents();
  p = dm->project();
  EXPECT_NEAR(double(p->Items(0)->area()), area, 1e-9);
  EXPECT_TRUE(p->Modified());
}

// The bearing layer in the review: the duplex's exterior wall shows its concrete block proposed beside the
// model's "not load-bearing"; the user clears it, and sets the roof's joists' sheathing instead of the
// joists. The project's layers carry the choices: the wall none, the roof its plywood.
TEST_F(MainRoadIfc, DuplexBearingLayersSetAndClearedInTheReview) {
  openAnswer = modelFile("duplex.ifc");
  answer = mbYes;
  const QString wallName = "Basic Wall:Exterior - Brick on Block";
  const QString roofName = "Basic Roof:Live Roof over Wood Joist Flat Roof";
  QString wallShown;
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    ASSERT_TRUE(waitFilled(d));
    QApplication::processEvents();
    auto bearing = [&](const QString& name) -> QComboBox* {
      for (int r = 0; r < d.groupsTable()->rowCount(); ++r)
        if (d.groupsTable()->item(r, TfmIfcImport::gcName)->text().startsWith(name))
          return openChoice(d.groupsTable(), r, TfmIfcImport::gcBearing);
      return nullptr;
    };
    QComboBox* wall = bearing(wallName);
    ASSERT_NE(wall, nullptr);
    ASSERT_TRUE(wall->isVisible());
    wallShown = wall->currentText();
    wall->setCurrentIndex(wall->findText(translated("IfcBearingNone", "aucune")));
    QApplication::processEvents();
    QComboBox* roof = bearing(roofName);
    ASSERT_NE(roof, nullptr);
    ASSERT_TRUE(roof->isVisible());
    roof->setCurrentIndex(roof->findText("Wood - Sheathing - plywood"));
    QApplication::processEvents();
    answerOpenQuestions(d);
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
  });
  window->action("ac__ImportIfc")->trigger();

  EXPECT_TRUE(wallShown.startsWith("Masonry - Concrete Block") &&
              wallShown.contains(translated("IfcBearingProposed", "proposée")) &&
              wallShown.contains(translated("IfcBearingModelSaysNot", "le modèle : non porteur")))
      << wallShown.toStdString();
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, house);
  // The names of the bearing layers' library records of the project's elements of that name.
  auto bearingLayers = [&](const QString& name) {
    QStringList out;
    for (int i = 0; i < p->ItemsCount(); ++i) {
      if (!p->Items(i)->name().startsWith(name)) continue;
      TMatSections sections;
      EXPECT_TRUE(p->Items(i)->GetSections(sections));
      for (const TMatSection& s : sections)
        for (const TMatLayer& l : s.layers)
          if (l.OtherOptions.contains(layOptSupStruct) && l.material) out << l.material->DisplayName();
    }
    return out;
  };
  EXPECT_TRUE(bearingLayers(wallName).isEmpty()) << bearingLayers(wallName).join(", ").toStdString();
  const QStringList roof = bearingLayers(roofName);
  ASSERT_EQ(roof.size(), 1);
  const TMaterial* plywood = libraryLayer(*dm->MaterialList().materialList(), "plywood", 0.019);
  ASSERT_NE(plywood, nullptr);
  EXPECT_EQ(roof[0], plywood->DisplayName());
}

// The review on a screen of 1,920 × 1,080 and on one of 1,366 × 768 (their own CTest entries give the
// offscreen platform that screen): it opens within the screen, OK and Cancel on it, and every column shown
// without scrolling sideways.
class MainRoadIfcScreen : public MainRoadIfc {
 protected:
  static constexpr int kWideScreen = 1920;
  // The review's faults of size and place, each named.
  static QStringList offScreen(TfmIfcImport& d) {
    QStringList faults;
    const QRect screen = d.screen()->availableGeometry();
    if (!screen.contains(d.frameGeometry()))
      faults << QString("the review %1 exceeds the screen %2")
                    .arg(rectText(d.frameGeometry()), rectText(screen));
    for (QPushButton* b : {d.okButton(), d.findChild<QPushButton*>("bb__Cancel")}) {
      const QRect shown(b->mapToGlobal(QPoint(0, 0)), b->size());
      if (!b->isVisible() || !screen.contains(shown))
        faults << b->text() + " is off the screen: " + rectText(shown);
    }
    // Every column whole in its table without scrolling sideways (the bearing layer, the material's match
    // and "Remplacer…" among them).
    for (QTableWidget* t : {d.groupsTable(), d.materialsTable()}) {
      if (t->horizontalScrollBar()->isVisible()) faults << t->objectName() + " scrolls sideways";
      for (int c = 0; c < t->columnCount(); ++c) {
        const QString column =
            t->objectName() + " " + t->horizontalHeaderItem(c)->text().simplified() + QString(" (%1)").arg(c);
        const int left = t->columnViewportPosition(c);
        if (left < 0 || left + t->columnWidth(c) > t->viewport()->width())
          faults << column + QString(" is not whole in the table: %1 + %2 > %3")
                                 .arg(left)
                                 .arg(t->columnWidth(c))
                                 .arg(t->viewport()->width());
      }
    }
    // "Remplacer…" whole on its button (the other columns' texts wrap where they are narrowed).
    QTableWidget* m = d.materialsTable();
    const int replace = static_cast<QAbstractItemView*>(m)->sizeHintForColumn(TfmIfcImport::mcReplace);
    if (m->columnWidth(TfmIfcImport::mcReplace) < replace)
      faults << QString("the replace buttons are cut: %1 < %2")
                    .arg(m->columnWidth(TfmIfcImport::mcReplace))
                    .arg(replace);
    return faults;
  }
  // The pictures' names carry the screen's width where it is not the wide one.
  static QString screenSuffix(TfmIfcImport& d) {
    const int width = d.screen()->geometry().width();
    return width == kWideScreen ? QString() : QString("_%1").arg(width);
  }
  static QString rectText(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  }
};

// A model of a hundred storeys: a hundred energy reference area lines scroll under the tables.
TEST_F(MainRoadIfcScreen, HundredStoreysKeepOkAndCancelOnScreen) {
  constexpr int kStoreys = 100;
  const QString file = work + "tower.ifc";
  ASSERT_TRUE(writeTallModel(file, kStoreys));
  openAnswer = file;
  bool shown = false;
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    ASSERT_TRUE(waitFilled(d));
    shown = true;
    QApplication::processEvents();
    // One line per storey, and the lines that say the envelope is open (the tower has no roof).
    const QStringList gaps{translated("IfcGapNoRoof",
                                      "Le modèle n'a pas de toit au-dessus des étages chauffés : "
                                      "l'enveloppe est ouverte en haut."),
                           translated("IfcGapNoFloor",
                                      "Le modèle n'a pas de plancher sous l'étage chauffé le "
                                      "plus bas : l'enveloppe est ouverte en bas.")};
    const QStringList lines = d.eraStoreysLabel()->text().split('\n');
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return !gaps.contains(l); }),
              kStoreys);
    EXPECT_TRUE(d.notesArea()->isVisible());
    const QStringList faults = offScreen(d);
    EXPECT_TRUE(faults.isEmpty()) << joined(faults);
    EXPECT_TRUE(
        d.grab().save(QDir::currentPath() + "/dialog_fmIfcImport_100_storeys" + screenSuffix(d) + ".png"));
    d.reject();
  });
  window->action("ac__ImportIfc")->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(dm->project(), house);
}

// The import's remarks, shown as the program shows them, in each language: the window that holds them stands
// within the screen with its OK button on it. The Italian floors' remarks are few lines, but long ones, that
// wrap. Saved as pictures.
TEST_F(MainRoadIfcScreen, RemarksAfterTheImportFitTheScreen) {
  dm->setMessageHandler(ProgramMessages(window.get()));
  openAnswer = modelFile("revit2022_floors_in_parts.ifc");
  for (const char* lang : {"Fr", "De", "En", "It"}) {
    SCOPED_TRACE(lang);
    window->action(QString("meOptionsLang") + lang)->trigger();
    QApplication::processEvents();
    answer = mbYes;
    onModal<TfmIfcImport>([&](TfmIfcImport& d) {
      ASSERT_TRUE(waitFilled(d));
      QApplication::processEvents();
      answerOpenQuestions(d);
      ASSERT_TRUE(d.okButton()->isEnabled());
      QTest::mouseClick(d.okButton(), Qt::LeftButton);
    });
    QStringList faults;
    int remarks = 0;
    const auto look = [&](QWidget& w) {
      const QRect screen = w.screen()->availableGeometry();
      if (w.windowTitle() != translated("IfcRemarksTitle", "Remarques de l'import IFC")) {
        if (auto* box = qobject_cast<QMessageBox*>(&w)) box->accept();
        return;
      }
      ++remarks;
      if (!screen.contains(w.frameGeometry()))
        faults << QString("the remarks %1 exceed the screen %2")
                      .arg(rectText(w.frameGeometry()), rectText(screen));
      QPushButton* ok = nullptr;
      for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->isVisible() && b->text().remove(u'&') == translated("ok", "OK").remove(u'&')) ok = b;
      if (!ok) {
        faults << "no OK button shows";
      } else {
        const QRect shown(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        if (!screen.contains(shown)) faults << "OK is off the screen: " + rectText(shown);
        const int width = w.screen()->geometry().width();
        const QString suffix = width == kWideScreen ? QString() : QString("_%1").arg(width);
        EXPECT_TRUE(w.grab().save(QDir::currentPath() + "/dialog_ifc_remarks_" + QString(lang).toLower() +
                                  suffix + ".png"));
        QTest::mouseClick(ok, Qt::LeftButton);
      }
      if (w.isVisible()) w.close();
    };
    TShownWindows shown({{"QMessageBox", look}, {"TfmBigMessage", look}});
    window->action("ac__ImportIfc")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(remarks, 1);
    EXPECT_TRUE(faults.isEmpty()) << joined(faults);
    // The next import closes the new project without a question.
    dm->project()->ResetModified(false);
  }
  window->action("meOptionsLangFr")->trigger();
}

// The review of models with long names in each language, saved as a picture.
TEST_F(MainRoadIfcScreen, EveryColumnShowsInEveryLanguage) {
  for (const char* model : {kSpanishModel, "duplex.ifc"}) {
    openAnswer = modelFile(model);
    for (const char* lang : {"Fr", "De", "En", "It"}) {
      SCOPED_TRACE(std::string(model) + " " + lang);
      window->action(QString("meOptionsLang") + lang)->trigger();
      QApplication::processEvents();
      bool shown = false;
      onModal<TfmIfcImport>([&](TfmIfcImport& d) {
        ASSERT_TRUE(waitFilled(d));
        shown = true;
        QApplication::processEvents();
        const QStringList faults = offScreen(d);
        EXPECT_TRUE(faults.isEmpty()) << joined(faults);
        const QString name = QString(model) == kSpanishModel ? QString() : QString("duplex_");
        EXPECT_TRUE(d.grab().save(QDir::currentPath() + "/dialog_fmIfcImport_" + name +
                                  QString(lang).toLower() + screenSuffix(d) + ".png"));
        d.reject();
      });
      window->action("ac__ImportIfc")->trigger();
      EXPECT_TRUE(shown);
    }
  }
  window->action("meOptionsLangFr")->trigger();
}

// A house 10 x 8 and its garage 6 x 8 within one storey's walls (16 x 8): the review shows the garage
// unheated by its name, its floor within the walls (5.4 x 7.4) out of the energy reference area, 88.04 m²,
// and the storey's line names it. The user turns it heated: 128 m², the line names it no more; turned back to
// unheated, the model's word and 88.04 m² again. Saved as a picture.
TEST_F(MainRoadIfc, SpaceTurnedHeatedInTheReview) {
  using namespace ifc_house_writer;
  THouseWriter w;
  const int ground = w.storey("Ground", 0);
  w.walls(ground, "W", 0, 0, 16, 8, 0, 2.7);
  w.element(ground, "IFCWALL", "Between", {10, 0.3, 10.3, 7.7, 0, 2.7});
  w.space(ground, "Living", TBlock{0.3, 0.3, 10, 7.7, 0, 2.5});
  w.space(ground, "Garage", TBlock{10.3, 0.3, 15.7, 7.7, 0, 2.5});
  const QString file = work + "garage.ifc";
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(w.file());
  }
  openAnswer = file;
  bool shown = false;
  onModal<TfmIfcImport>([&](TfmIfcImport& d) {
    ASSERT_TRUE(waitFilled(d));
    shown = true;
    QApplication::processEvents();
    QTableWidget* spaces = d.spacesTable();
    ASSERT_TRUE(spaces->isVisible());
    ASSERT_EQ(spaces->rowCount(), 2);
    const int garage = spaces->item(1, TfmIfcImport::scName)->text() == "Garage" ? 1 : 0;
    const double without = 128 - 5.4 * 7.4;
    EXPECT_NEAR(d.energyReferenceArea()->value(), without, 0.5);
    EXPECT_TRUE(d.eraStoreysLabel()->text().contains("Garage"));
    auto choose = [&](const QString& text) {
      QComboBox* c = openChoice(spaces, garage, TfmIfcImport::scHeated);
      ASSERT_NE(c, nullptr);
      c->setCurrentIndex(c->findText(text));
      QApplication::processEvents();
    };
    choose(translated("IfcSpaceHeated", "chauffé"));
    EXPECT_NEAR(d.energyReferenceArea()->value(), 128, 0.5);
    EXPECT_FALSE(d.eraStoreysLabel()->text().contains("Garage"));
    EXPECT_TRUE(spaces->item(garage, TfmIfcImport::scWhy)
                    ->text()
                    .contains(translated("IfcSpaceChosen", "choisi dans la revue")));
    EXPECT_TRUE(d.grab().save(QDir::currentPath() + "/dialog_fmIfcImport_spaces.png"));
    choose(translated("IfcSpaceUnheated", "non chauffé"));
    EXPECT_NEAR(d.energyReferenceArea()->value(), without, 0.5);
    EXPECT_TRUE(d.eraStoreysLabel()->text().contains("Garage"));
    EXPECT_TRUE(spaces->item(garage, TfmIfcImport::scWhy)->text().contains("Garage"));
    d.reject();
  });
  window->action("ac__ImportIfc")->trigger();
  EXPECT_TRUE(shown);
}

// The house and its garage of SpaceTurnedHeatedInTheReview, in German and English: the wall between them
// stands against unheated rooms while the garage is unheated. The user types an energy reference area of
// 100 m² and turns the garage heated: the wall's row shows it interior at once, the area typed stays, and the
// button beside it offers the computed one (128 m², the garage within the walls counted), which it takes
// when clicked, the button then hidden. Saved as pictures.
TEST_F(MainRoadIfc, SpaceTurnedMovesTheWallBesideAndKeepsATypedArea) {
  using namespace ifc_house_writer;
  THouseWriter w;
  const int ground = w.storey("Ground", 0);
  w.walls(ground, "W", 0, 0, 16, 8, 0, 2.7);
  w.element(ground, "IFCWALL", "Between", {10, 0.3, 10.3, 7.7, 0, 2.7});
  w.space(ground, "Living", TBlock{0.3, 0.3, 10, 7.7, 0, 2.5});
  w.space(ground, "Garage", TBlock{10.3, 0.3, 15.7, 7.7, 0, 2.5});
  const QString file = work + "garage.ifc";
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(w.file());
  }
  openAnswer = file;
  for (const char* lang : {"De", "En"}) {
    SCOPED_TRACE(lang);
    window->action(QString("meOptionsLang") + lang)->trigger();
    QApplication::processEvents();
    bool shown = false;
    onModal<TfmIfcImport>([&](TfmIfcImport& d) {
      ASSERT_TRUE(waitFilled(d));
      shown = true;
      QApplication::processEvents();
      QTableWidget* groups = d.groupsTable();
      const auto rowsShowing = [&](TIfcSituation s) {
        QList<int> rows;
        for (int r = 0; r < groups->rowCount(); ++r)
          if (groups->item(r, TfmIfcImport::gcSituation)->text() == IfcSituationText(s)) rows << r;
        return rows;
      };
      const QList<int> beside = rowsShowing(TIfcSituation::Unheated);
      ASSERT_FALSE(beside.isEmpty());
      QPushButton* take = d.takeComputedEraButton();
      EXPECT_FALSE(take->isVisible());
      d.energyReferenceArea()->setFocus();
      d.energyReferenceArea()->selectAll();
      QTest::keyClicks(d.energyReferenceArea(), "100");
      QApplication::processEvents();
      EXPECT_TRUE(take->isVisible());

      QTableWidget* spaces = d.spacesTable();
      const int garage = spaces->item(1, TfmIfcImport::scName)->text() == "Garage" ? 1 : 0;
      QComboBox* c = openChoice(spaces, garage, TfmIfcImport::scHeated);
      ASSERT_NE(c, nullptr);
      c->setCurrentIndex(c->findText(translated("IfcSpaceHeated", "chauffé")));
      QApplication::processEvents();
      for (const int r : beside)
        EXPECT_EQ(groups->item(r, TfmIfcImport::gcSituation)->text(),
                  IfcSituationText(TIfcSituation::Interior));
      EXPECT_TRUE(rowsShowing(TIfcSituation::Unheated).isEmpty());
      EXPECT_DOUBLE_EQ(d.energyReferenceArea()->value(), 100);
      ASSERT_TRUE(take->isVisible());
      // The figure the button offers, as it shows it: "(128.00 m²)".
      const QString offer = take->text().section(u'(', -1).section(u' ', 0, 0);
      EXPECT_NEAR(QLocale().toDouble(offer), 128, 0.5) << take->text().toStdString();
      EXPECT_TRUE(d.grab().save(QDir::currentPath() + "/dialog_fmIfcImport_space_turned_" +
                                QString(lang).toLower() + ".png"));
      QTest::mouseClick(take, Qt::LeftButton);
      QApplication::processEvents();
      EXPECT_NEAR(d.energyReferenceArea()->value(), 128, 0.5);
      EXPECT_FALSE(take->isVisible());
      d.reject();
    });
    window->action("ac__ImportIfc")->trigger();
    EXPECT_TRUE(shown);
  }
  window->action("meOptionsLangFr")->trigger();
}

// The Revit 2015 house, OK clicked with the review's defaults in German and English: the build-ups its
// exterior walls' and its roof's type names spell and the ground floor's situation are taken from the
// start, so OK is enabled at once, and the new project holds the exterior walls and the roof against the
// exterior, with the U of their build-ups. The review is saved as a picture in each language, whole on the
// screen.
TEST_F(MainRoadIfcScreen, RevitHouseDefaultsMakeItsExteriorWallsAndRoof) {
  openAnswer = modelFile("revit2015_ifc4_house.ifc");
  answer = mbYes;  // the layers out of the LCA, if any: make the project all the same
  const QString wallName = "Basic Wall:Wall-Ext_102Bwk-75Ins-100LBlk-12P";
  for (const char* lang : {"De", "En"}) {
    SCOPED_TRACE(lang);
    window->action(QString("meOptionsLang") + lang)->trigger();
    QApplication::processEvents();
    bool enabled = false;
    dm->setDialogHandler([&](const QString& text, TMsgDlgType, TMsgDlgButtons) {
      questions << text;
      return text.contains(translated("WouldYouLikeToSave", "Voulez-vous sauver votre projet ?")) ? mbNo
                                                                                                  : mbYes;
    });
    onModal<TfmIfcImport>([&](TfmIfcImport& d) {
      ASSERT_TRUE(waitFilled(d));
      QApplication::processEvents();
      const QStringList faults = offScreen(d);
      EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
      EXPECT_TRUE(d.grab().save(QDir::currentPath() +
                                QString("/dialog_fmIfcImport_defaults_%1%2.png").arg(lang, screenSuffix(d))));
      enabled = d.okButton()->isEnabled();
      QTest::mouseClick(d.okButton(), Qt::LeftButton);
    });
    window->action("ac__ImportIfc")->trigger();
    EXPECT_TRUE(enabled);
    TOrmaProject* p = dm->project();
    ASSERT_NE(p, house);
    TOrmaItem* wall = nullptr;
    TOrmaItem* roof = nullptr;
    for (int i = 0; i < p->ItemsCount(); ++i) {
      TOrmaItem* item = p->Items(i);
      if (item->name().startsWith(wallName)) wall = item;
      // The house's one roof, named in the user's language.
      if (item->OwnerEnvType() == evtp_roof) roof = item;
    }
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(roof, nullptr);
    for (const TOrmaItem* item : {wall, roof}) {
      SCOPED_TRACE(item->name().toStdString());
      EXPECT_FALSE(item->IsInternal());
      ASSERT_NE(item->SelectedGroup(), nullptr);
      EXPECT_EQ(item->SelectedGroup()->name(), IfcSituationText(TIfcSituation::Exterior));
      EXPECT_GT(item->area(), 0);
    }
    // The wall's build-up by hand (see BuildUpProposalTakenAndLeftOutInTheReview): U 1 / 2.5271.
    EXPECT_NEAR(double(wall->UValue().U), 1 / 2.5271, 0.001);
  }
  window->action("meOptionsLangFr")->trigger();
}
