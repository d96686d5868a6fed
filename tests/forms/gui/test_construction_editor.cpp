// The construction editor driven offscreen on the shipped material library and LCA data: a construction built
// with the section and layer commands shows the U-value, Glaser table and LCA the physics library computes;
// the clipboard texts of layers and sections read back (with escapes) and unreadable texts are refused with a
// message; options, drag and drop, OK and Cancel; the IFC page; every page rendered in German and English.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QPieSeries>

#include <deque>

#include "../../meImpacts/test_dmlca_support.h"
#include "TestPaths.h"
#include "uConstructionCalc.h"
#include "uConstructionCondensationPage.h"
#include "uConstructionDrawing.h"
#include "uConstructionIFCPage.h"
#include "uConstructionLCAPage.h"
#include "uConstructionString.h"
#include "uGlaser.h"
#include "uLCAArith.h"
#include "uLCAChartsDisplay.h"
#include "uLCALimitChart.h"
#include "uLCAPrefs.h"
#include "uLCAUtilsFormat.h"
#include "uLambdaConstruction.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uMaterialsDB.h"
#include "uMemTableCsv.h"
#include "uTranslater.h"
#include "uTranslaterWidgets.h"
#include "udmECCCbat.h"
#include "ufmBigMessage.h"
#include "ufmEditMaterials.h"
#include "utsNodeLCA.h"

namespace forms_gui_test_construction_editor {

namespace {

class EditorServices : public FakeTharmelServices {
 public:
  int answer = mbYes;
  QStringList shown;
  QList<TMsgDlgType> kinds;  // of the boxes shown, in order
  bool lca = true;
  bool IsLCA() const override { return lca; }
  bool IsPHB() const override { return true; }
  int lifespan = kDefaultStudyPeriod;
  int LCAGetLifespan() const override { return lifespan; }
  TLCANorm norm = cnMinergieEco;
  TLCANorm LCAGetCalcNorm() const override { return norm; }
  void LCAGetCalcOptions(TLCACalcOptions& opts) const override { opts = lcaOptions(); }
  static TLCACalcOptions lcaOptions() {
    TLCACalcOptions o = dmlcatest::optionsFor(datKBOB2022v7);
    o.year = kDefaultStudyPeriod;
    return o;
  }
  int MessageDlgEx(const QString& ident, const QString& msg, TMsgDlgType kind, TMsgDlgButtons, int) override {
    shown << (ident.isEmpty() ? msg : ident);
    kinds << kind;
    return answer;
  }
};

struct Scene {
  EditorServices services;
  TdmLCA lca;
  TdmLCA* previous = nullptr;
  QTemporaryDir dir;
  TTranslater names{static_cast<TTranslaterDico*>(nullptr), 0};
  std::unique_ptr<TMaterialList> registry;
  std::deque<std::pair<const TMaterial*, long double>> picks;  // what the material chooser answers

  Scene() {
    QLocale::setDefault(QLocale::c());
    services.programFolder = testsupport::programDir() + "/";
    services.SetConfString(CipherKeySetting(TCipherKey::LCAData), dmlcatest::shippedKeySetting(),
                           kCipherKeySection);
    previous = SetDmLCA(&lca);
    lca.Init(dmlcatest::lcaPath(), dmlcatest::predimPath());
    EXPECT_TRUE(
        lca.Connect(dmlcatest::lcaPath(), cnMinergieEco, dmlcatest::optionsFor(datKBOB2022v7), QString(), 0));
    names.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
    registry = std::make_unique<TMaterialList>(dir.path() + "/", dir.path() + "/", &names, nullptr);
    EXPECT_GE(registry->AddMaterialsDB(testsupport::programDir() + "/MCT/VitrelGeneric.cel",
                                       matorgApplication, false, true, nullptr),
              0);
    SetLayerMaterialChooser([this](QWidget*, TMaterialList*, const TMaterial*& m, long double& t) {
      if (picks.empty()) return false;
      m = picks.front().first;
      t = picks.front().second;
      picks.pop_front();
      return true;
    });
  }
  ~Scene() {
    SetLayerMaterialChooser(nullptr);
    SetDmLCA(previous);
    QLocale::setDefault(QLocale::system());
  }
  // A material of the user's library made from the shipped material of that English name (its values and
  // LCA codes), of free thickness whatever the shipped one has.
  const TMaterial* material(const QString& english) const {
    for (int i = 0; i < registry->mctCount(); ++i) {
      const TMaterial* m = registry->GetMct(i);
      if (!m || m->GetTranslatedName(2) != english) continue;
      TSimpleMatEditRec rec;
      registry->FillSimpleMatEditRec(rec, nullptr, m, m->GroupKind());
      rec.display =
          QStringList{m->GetTranslatedName(0), m->GetTranslatedName(1), english, m->GetTranslatedName(3)};
      rec.FixedThicknessMM = 0;
      registry->CreateNewMaterial(rec, matorgUser);
      return rec.mat;
    }
    ADD_FAILURE() << "no material " << english.toStdString();
    return nullptr;
  }
  const TMaterial* air() const { return material("Unventilated vertical air layer"); }
  // An exterior wall after EN ISO 6946 with a constant inside and a cold outside climate.
  static TOrmaCalcOptions wallOptions() {
    TOrmaCalcOptions o;
    o.NormForCalc = ormanorm_ISO;
    o.NormVersion = unVer2014;
    o.OwnerEnvAgainst = uag_ext;
    o.OwnerEnvType = evtp_wall;
    o.EnableCondensationCalc = true;
    o.TiType = ormaTT_Constant;
    o.TiConst = 20;
    o.HriType = ormaHT_Constant;
    o.HriConst = 0.6L;
    o.TeType = ormaTT_varCustom;
    o.HreType = ormaHT_Constant;
    o.HreConst = 0.8L;
    const double te[12] = {-5, -3, 2, 7, 12, 15, 17, 16, 13, 8, 3, -2};
    for (int m = 1; m <= 12; ++m) o.TeCustMth[m] = te[m - 1];
    return o;
  }
};

TMatLayer layerOf(const TMaterial* m, long double d) {
  TMatLayer l;
  l.material = m;
  l.Thickness = d;
  return l;
}

void typeInto(QLineEdit* ed, const QString& text) {
  ed->setFocus();
  ed->selectAll();
  QTest::keyClicks(ed, text);
  QTest::keyClick(ed, Qt::Key_Return);
}

}  // namespace

TEST(ConstructionEditor, BuiltConstructionShowsThePhysicsLibrarysValues) {
  Scene s;
  const TMaterial* concrete = s.material("Reinforced concrete");
  const TMaterial* wool = s.material("Rock wool");
  const TMaterial* plaster = s.material("Gypsum plaster");
  ASSERT_TRUE(concrete && wool && plaster);
  TfmEditMaterials form(nullptr, s.registry.get());
  TMaterialEditInfo rec;
  rec.ConstructionName = "Mur";
  form.setup("Edit construction", Scene::wallOptions(), rec);
  ASSERT_EQ(form.sections().size(), 1u);  // one empty section to start with
  EXPECT_TRUE(form.sections()[0].layers.empty());

  // Section 1: plaster, concrete, wool (added, then one inserted before, then moved).
  s.picks = {{concrete, 0.2L}, {wool, 0.16L}, {plaster, 0.015L}};
  form.tsConstructionGraph->SelectLayerNode(0, -1);
  form.tsConstructionGraph->acAddLayer->trigger();
  form.tsConstructionGraph->acAddLayer->trigger();
  form.tsConstructionGraph->SelectLayerNode(0, 0);
  form.tsConstructionGraph->acInsertLayerBefore->trigger();
  ASSERT_EQ(form.sections()[0].layers.size(), 3u);
  EXPECT_EQ(form.sections()[0].layers[0].material, plaster);
  form.tsConstructionGraph->SelectLayerNode(0, 2);
  form.tsConstructionGraph->acMoveInter->trigger();  // wool one place towards the interior, then back
  EXPECT_EQ(form.sections()[0].layers[1].material, wool);
  form.tsConstructionGraph->acMoveExter->trigger();
  EXPECT_EQ(form.sections()[0].layers[2].material, wool);

  // Section 2: a duplicate at 50 %, its wool thinner; a third section deleted again.
  form.tsConstructionGraph->SelectLayerNode(0, -1);
  form.tsConstructionGraph->acDuplicateSection->trigger();
  ASSERT_EQ(form.sections().size(), 2u);
  form.tsConstructionGraph->SelectLayerNode(1, -1);
  typeInto(form.tsConstructionGraph->enProportion, "50");
  EXPECT_DOUBLE_EQ(double(form.sections()[1].relativeProportion), 0.5);
  typeInto(form.tsConstructionGraph->enProportion, "120");  // larger than the first: refused
  EXPECT_DOUBLE_EQ(double(form.sections()[1].relativeProportion), 0.5);
  EXPECT_EQ(form.lastMessage(), "La première section doit être la plus grande");
  EXPECT_TRUE(form.tsConstructionGraph->SetLayerThickness(1, 2, 0.1L));
  form.tsConstructionGraph->acDuplicateSection->trigger();
  ASSERT_EQ(form.sections().size(), 3u);
  EXPECT_FALSE(form.tsIFC->bbIFCgen->isEnabled());
  s.services.answer = mbYes;
  form.tsConstructionGraph->SelectLayerNode(2, -1);
  form.tsConstructionGraph->acDeleteSection->trigger();
  EXPECT_TRUE(s.services.shown.contains("deleteSection"));
  ASSERT_EQ(form.sections().size(), 2u);
  EXPECT_TRUE(form.tsIFC->bbIFCgen->isEnabled());
  // A layer deleted and its row count follows.
  form.tsConstructionGraph->SelectLayerNode(1, 0);
  form.tsConstructionGraph->acDeleteLayer->trigger();
  EXPECT_EQ(form.sections()[1].layers.size(), 2u);
  EXPECT_EQ(form.tsConstructionGraph->vtSections->topLevelItem(1)->childCount(), 2);

  // The thickness typed in the tree (cm) reaches the layer and the results.
  QTreeWidgetItem* woolRow = form.tsConstructionGraph->vtSections->topLevelItem(0)->child(2);
  woolRow->setData(TfmEditMaterials::colThickness, Qt::EditRole, "20");
  EXPECT_DOUBLE_EQ(double(form.sections()[0].layers[2].Thickness), 0.2);

  // The values equal the physics library's for the same sections and options.
  const TOrmaCalcOptions opts = Scene::wallOptions();
  TConstruction c(s.registry.get(), form.sections());
  long double thick = 0;
  const TUValueResult u = c.CalcUValueAndThickness(opts.OwnerEnvAgainst, opts.OwnerEnvType, false,
                                                   opts.NormForCalc, false, 0, 0, thick);
  ASSERT_TRUE(u.valid);
  EXPECT_EQ(form.enUValue->text(), QString::number(double(u.U), 'f', 3));
  EXPECT_EQ(form.enTotalThickness->text(), QString::number(double(thick * 100), 'f', 1));

  form.tsConstructionGraph->SelectLayerNode(0, -1);
  TGlaserProblems problems;
  const TGlaserSection g = c.CalcGlaserSection(opts, 0, problems);
  ASSERT_TRUE(g.Checked);
  EXPECT_EQ(form.tsCondensation->glaserSection().risk, g.risk);
  EXPECT_EQ(form.tsCondensation->glaserSection().FirstMonth, g.FirstMonth);
  ASSERT_EQ(form.tsCondensation->grCondensation->rowCount(), 12);
  const int first = g.FirstMonth ? g.FirstMonth : 1;
  EXPECT_EQ(form.tsCondensation->grCondensation->item(0, 0)->data(Qt::UserRole).toInt(), first);
  EXPECT_EQ(form.tsCondensation->grCondensation->item(0, 3)->text(),
            QString::number(g.months[size_t(first)].TExt, 'g', 3));
  EXPECT_EQ(form.tsCondensation->grCondensation->columnCount(), 5 + 2 * int(problems.size()));
  EXPECT_TRUE(form.tsCondensation->meCondDetail->toPlainText().isEmpty());  // written when its page is shown
  form.pcInfo->setCurrentWidget(form.tsCondensation);
  form.tsCondensation->pcCondensation->setCurrentIndex(2);
  EXPECT_EQ(form.tsCondensation->meCondDetail->toPlainText(),
            GlaserSectionToText(g, 3).replace("\r\n", "\n"));

  QString err;
  const TLCACalcOptions lcaOpts = EditorServices::lcaOptions();
  const TLCAPhasesOutput lcaOut = c.CalcLCA(opts, cnMinergieEco, lcaOpts, 60, wtNew, err);
  EXPECT_EQ(form.lcaElement().output.impTotal, lcaOut.impTotal);
  EXPECT_GT(lcaOut.impTotal[1], 0) << err.toStdString();
  EXPECT_EQ(form.tsEcobilan->materialsTable().recordCount(), 5);  // one row per layer
  EXPECT_FALSE(form.tsEcobilan->gdItemLCANum->item(5, 1)->text().isEmpty());
}

TEST(ConstructionEditor, ClipboardTextsReadBackAndUnreadableTextsAreRefused) {
  Scene s;
  const TMaterial* wool = s.material("Rock wool");
  const TMaterial* air = s.air();
  ASSERT_TRUE(wool && air);
  TMaterialEditInfo rec;
  TMatSection sec;
  sec.caption = "Feld; [A] & B";  // separators of the construction string in the caption
  TMatLayer l1 = layerOf(wool, 0.12L);
  TMatLayer l2 = layerOf(air, 0.04L);
  l2.AirOption = airStrongVentilExt;
  l2.OtherOptions.include(layOptNotInUValue);
  l2.MechFastener.MeFaType = mfChi;
  l2.MechFastener.MeFaChi = 0.002L;
  l2.MechFastener.MeFaNumPerM2 = 4;
  l2.MechFastener.MeFaProduct = "Dübel; Typ (A)";
  sec.layers = {l1, l2};
  rec.sections = {sec};
  rec.ConstructionName = "Clip";
  TfmEditMaterials form(nullptr, s.registry.get());
  form.setup("t", Scene::wallOptions(), rec);

  // A layer: its text, pasted on the section row, appends an identical layer.
  form.tsConstructionGraph->SelectLayerNode(0, 0);
  QTest::keyClick(form.tsConstructionGraph->vtSections, Qt::Key_C, Qt::ControlModifier);
  const QString layerText = QApplication::clipboard()->text();
  EXPECT_TRUE(layerText.startsWith("ORMA-clipboard-Layer:001:0$0.12@" + wool->id()))
      << layerText.toStdString();
  form.tsConstructionGraph->SelectLayerNode(0, -1);
  QTest::keyClick(form.tsConstructionGraph->vtSections, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(form.sections()[0].layers.size(), 3u);
  EXPECT_TRUE(SameMatLayer(form.sections()[0].layers[2], l1));

  // The layer with options and escaped texts, both ways.
  form.tsConstructionGraph->SelectLayerNode(0, 1);
  const QString optionText = form.tsConstructionGraph->GetClipboardText();
  TMatSection readSection;
  TMatLayer readLayer;
  ASSERT_EQ(form.tsConstructionGraph->ParseClipboardText("  " + optionText + "\r\n", readSection, readLayer),
            clipLayer);
  EXPECT_TRUE(SameMatLayer(readLayer, l2));
  EXPECT_EQ(readLayer.MechFastener.MeFaProduct, "Dübel; Typ (A)");

  // A section: the text of format 2 pasted as a new section with its caption.
  form.tsConstructionGraph->SelectLayerNode(0, -1);
  const QString sectionText = form.tsConstructionGraph->GetClipboardText();
  EXPECT_TRUE(sectionText.startsWith("ORMA-clipboard-Section:001:002[")) << sectionText.toStdString();
  QApplication::clipboard()->setText(sectionText);
  EXPECT_TRUE(form.tsConstructionGraph->PasteRow());
  ASSERT_EQ(form.sections().size(), 2u);
  EXPECT_EQ(form.sections()[1].caption, "Feld; [A] & B");
  ASSERT_EQ(form.sections()[1].layers.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(SameMatLayer(form.sections()[1].layers[size_t(i)], form.sections()[0].layers[size_t(i)]));

  // Texts that do not read: nothing pasted, a message.
  const TMatSections before = form.sections();
  const QString layerCode = layerText.mid(QString("ORMA-clipboard-Layer:001:").size());
  for (const QString& bad :
       {QString("ORMA-clipboard-Layer:000:") + layerCode, QString("Other-Kind:001:") + layerCode,
        QString("ORMA-clipboard-Layer:001:0$0.12@00000000-0000-0000-0000-000000000000;"),
        QString("ORMA-clipboard-Section:001:002"), QString("ORMA-clipboard-Layer:001:0$abc@x;"),
        QString("just some text")}) {
    SCOPED_TRACE(bad.toStdString());
    QApplication::clipboard()->setText(bad);
    s.services.shown.clear();
    EXPECT_FALSE(form.tsConstructionGraph->PasteRow());
    EXPECT_EQ(s.services.shown.size(), 1);
    EXPECT_FALSE(form.lastMessage().isEmpty());
    EXPECT_TRUE(SameMatSections(form.sections(), before));
  }

  // Ctrl+Shift+C copies nothing; Ctrl+X on a layer cuts it.
  QApplication::clipboard()->setText("unchanged");
  form.tsConstructionGraph->SelectLayerNode(0, 0);
  QTest::keyClick(form.tsConstructionGraph->vtSections, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "unchanged");
  QTest::keyClick(form.tsConstructionGraph->vtSections, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(form.sections()[0].layers.size(), 2u);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("ORMA-clipboard-Layer:001:"));
}

TEST(ConstructionEditor, LayerOptionsDragAndDropAndSectionMoves) {
  Scene s;
  const TMaterial* wool = s.material("Rock wool");
  const TMaterial* concrete = s.material("Reinforced concrete");
  const TMaterial* air = s.air();
  ASSERT_TRUE(wool && concrete && air);
  TMaterialEditInfo rec;
  TMatSection a, b, c;
  a.layers = {layerOf(concrete, 0.2L), layerOf(air, 0.04L), layerOf(wool, 0.1L)};
  b.layers = {layerOf(wool, 0.12L), layerOf(air, 0.03L)};
  b.relativeProportion = 0.6L;
  c.layers = {layerOf(concrete, 0.18L)};
  c.relativeProportion = 0.3L;
  rec.sections = {a, b, c};
  rec.ConstructionName = "Opt";
  TfmEditMaterials form(nullptr, s.registry.get());
  form.setup("t", Scene::wallOptions(), rec);

  // Slightly ventilated: another layer at 750 leaves only 750 for this one.
  EXPECT_TRUE(form.tsConstructionGraph->SetLayerAirOption(0, 1, airLow750VentilExt));
  EXPECT_EQ(form.tsConstructionGraph->AllowedLowVentilation(1, 1),
            QList<TMatLayerAirOption>{airLow750VentilExt});
  EXPECT_FALSE(form.tsConstructionGraph->SetLayerAirOption(1, 1, airLow1000VentilExt));
  form.tsConstructionGraph->SelectLayerNode(1, 1);
  emit form.tsConstructionGraph->pmOptions->aboutToShow();
  auto action = [&form](const char* name) -> QAction* {
    for (QAction* a : form.tsConstructionGraph->pmOptions->actions())
      if (a->objectName() == QLatin1String(name)) return a;
    return nullptr;
  };
  ASSERT_TRUE(action("ac__AirOptLowVentilExt750") && action("ac__AirOptLowVentilExt1000"));
  EXPECT_TRUE(action("ac__AirOptLowVentilExt750")->isEnabled());
  EXPECT_FALSE(action("ac__AirOptLowVentilExt1000")->isEnabled());
  EXPECT_EQ(action("ac__LayerAllOptions"), nullptr);  // not for an air layer
  // "LCA only" carries its hint, which the menu shows.
  ASSERT_TRUE(action("ac__LayerNotInUValue"));
  EXPECT_TRUE(action("ac__LayerNotInUValue")->toolTip().contains("inhomogènes"));
  EXPECT_TRUE(form.tsConstructionGraph->pmOptions->toolTipsVisible());
  form.tsConstructionGraph->SelectLayerNode(1, 0);
  emit form.tsConstructionGraph->pmOptions->aboutToShow();
  EXPECT_NE(action("ac__LayerAllOptions"), nullptr);
  EXPECT_FALSE(form.tsConstructionGraph->SetLayerAirOption(0, 0, airStrongVentilExt));  // not an air layer
  // Bearing replaces non-bearing; "not renewed" and "LCA only" exclude each other.
  EXPECT_TRUE(form.tsConstructionGraph->SetLayerOption(0, 0, layOptSupStructNonBearing, true));
  EXPECT_TRUE(form.tsConstructionGraph->SetLayerOption(0, 0, layOptSupStruct, true));
  EXPECT_EQ(form.sections()[0].layers[0].OtherOptions, TMatLayerOtherOptions{layOptSupStruct});
  EXPECT_TRUE(form.tsConstructionGraph->SetLayerOption(0, 2, layOptNotRenewed, true));
  EXPECT_FALSE(form.tsConstructionGraph->SetLayerOption(0, 2, layOptNotInUValue, true));
  EXPECT_TRUE(form.tsConstructionGraph->SetLayerOption(0, 2, layOptNotRenewed, false));
  EXPECT_TRUE(form.tsConstructionGraph->SetLayerOption(0, 2, layOptNotInUValue, true));
  EXPECT_FALSE(form.tsConstructionGraph->SetLayerOption(0, 2, layOptNotRenewed, true));

  // Drag and drop: copied as first layer of another section, moved within one, a move onto itself refused.
  EXPECT_TRUE(form.tsConstructionGraph->DropLayer(0, 0, 2, 0, true));
  EXPECT_EQ(form.sections()[2].layers.size(), 2u);
  EXPECT_EQ(form.sections()[0].layers.size(), 3u);
  EXPECT_TRUE(form.tsConstructionGraph->DropLayer(0, 0, 0, 3, false));  // concrete to the end
  EXPECT_EQ(form.sections()[0].layers[2].material, concrete);
  EXPECT_FALSE(form.tsConstructionGraph->DropLayer(0, 2, 0, 2, false));
  EXPECT_TRUE(form.tsConstructionGraph->DropLayer(1, 0, 2, 1, false));
  EXPECT_EQ(form.sections()[1].layers.size(), 1u);
  EXPECT_EQ(form.sections()[2].layers[1].material, wool);

  // Moving the first of three sections towards the last: B, A, C with the proportions kept in place.
  const TMatLayers firstLayers = form.sections()[0].layers;
  form.tsConstructionGraph->MoveSection(0, 1);
  EXPECT_TRUE(form.sections()[1].layers.size() == firstLayers.size());
  EXPECT_DOUBLE_EQ(double(form.sections()[0].relativeProportion), 1);
  EXPECT_DOUBLE_EQ(double(form.sections()[1].relativeProportion), 0.6);
  form.tsConstructionGraph->MoveSection(2, 1);  // wraps to the first place: C, B, A
  EXPECT_EQ(form.sections()[0].layers.size(), 3u);
  EXPECT_EQ(form.sections()[1].layers.size(), 1u);
  // Deleting the first section renormalises against the new first one.
  EXPECT_TRUE(form.tsConstructionGraph->DeleteSection(0, true, true, true));
  EXPECT_DOUBLE_EQ(double(form.sections()[0].relativeProportion), 1);
  EXPECT_DOUBLE_EQ(double(form.sections()[1].relativeProportion), 0.5);  // 0.3 / 0.6
}

TEST(ConstructionEditor, CancelKeepsTheCallersRecordsAndOkReturnsTheEditedSections) {
  Scene s;
  const TMaterial* wool = s.material("Rock wool");
  const TMaterial* concrete = s.material("Reinforced concrete");
  TMaterialEditInfo rec;
  TMatSection a;
  a.layers = {layerOf(concrete, 0.2L), layerOf(wool, 0.16L)};
  rec.sections = {a};
  rec.ConstructionName = "Original";
  TOrmaCalcOptions opts = Scene::wallOptions();
  opts.isUserResistances = true;  // stored resistances: nothing but the edits counts as a change
  opts.userRsi = 0.13L;
  opts.userRse = 0.04L;
  const TMaterialEditInfo original = rec;
  const TOrmaCalcOptions originalOpts = opts;

  // Cancel after a change: "No" keeps the form open, "Yes" closes it; nothing is written.
  int asked = 0;
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TfmEditMaterials*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    form->tsConstructionGraph->SetLayerThickness(0, 1, 0.3L);
    s.services.answer = mbNo;
    form->bbCancel->click();
    asked = s.services.shown.count("CloseAndLooseModification");
    EXPECT_TRUE(form->isVisible());
    s.services.answer = mbYes;
    form->bbCancel->click();
  });
  EXPECT_FALSE(EditConstruction("Edit construction", opts, rec, nullptr, s.registry.get()));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(SameMatSections(rec.sections, original.sections));
  EXPECT_EQ(rec.ConstructionName, "Original");
  EXPECT_TRUE(SameOrmaCalcOptions(opts, originalOpts));

  // OK without a change: false. OK refused for an invalid construction and an empty name.
  QTimer::singleShot(
      0, [&] { qobject_cast<TfmEditMaterials*>(QApplication::activeModalWidget())->bbOk->click(); });
  EXPECT_FALSE(EditConstruction("Edit construction", opts, rec, nullptr, s.registry.get()));
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TfmEditMaterials*>(QApplication::activeModalWidget());
    form->tsConstructionGraph->SelectLayerNode(0, -1);
    form->tsConstructionGraph->acDuplicateSection->trigger();
    form->tsConstructionGraph->SelectLayerNode(1, -1);
    typeInto(form->tsConstructionGraph->enProportion, "100");
    form->tsConstructionGraph->SetLayerThickness(1, 0, 0.25L);
    form->edConstructionName->clear();
    s.services.shown.clear();
    form->bbOk->click();
    EXPECT_EQ(form->lastMessage(), "Vous devez nommer votre construction.");
    EXPECT_TRUE(s.services.shown.isEmpty());  // the first refusal blinks and says why at the field
    EXPECT_EQ(QToolTip::text(), "Vous devez nommer votre construction.");
    form->bbOk->click();
    EXPECT_EQ(s.services.shown.size(), 1);
    form->edConstructionName->setText("  Nouveau  ");
    form->bbOk->click();
  });
  EXPECT_TRUE(EditConstruction("Edit construction", opts, rec, nullptr, s.registry.get()));
  EXPECT_EQ(rec.ConstructionName, "Nouveau");
  ASSERT_EQ(rec.sections.size(), 2u);
  EXPECT_DOUBLE_EQ(double(rec.sections[1].layers[0].Thickness), 0.25);
  EXPECT_TRUE(SameMatLayer(rec.sections[0].layers[1], original.sections[0].layers[1]));
}

// OK with an empty name blinks the field light red, its own colour, light red, its own colour; a second
// refused click during the blinking (a double click on OK) starts it anew and still ends in the field's own
// colour, and adds the message.
TEST(ConstructionEditor, EmptyNameBlinksAndEndsInTheFieldsOwnColour) {
  Scene s;
  TMaterialEditInfo rec;
  TMatSection a;
  a.layers = {layerOf(s.material("Rock wool"), 0.16L)};
  rec.sections = {a};
  TfmEditMaterials form(nullptr, s.registry.get());
  form.setup("t", Scene::wallOptions(), rec);
  const QColor own = form.edConstructionName->palette().color(QPalette::Base);
  const QColor lightRed(0xFD, 0xB2, 0xB2);  // 11711229 as 0x00BBGGRR
  ASSERT_NE(own, lightRed);
  QList<QColor> seen;
  form.bbOk->click();
  seen << form.edConstructionName->palette().color(QPalette::Base);
  ASSERT_NE(form.tmBlinkColor, nullptr);
  QObject::connect(form.tmBlinkColor, &QTimer::timeout, &form,
                   [&] { seen << form.edConstructionName->palette().color(QPalette::Base); });
  QTRY_VERIFY_WITH_TIMEOUT(!form.tmBlinkColor->isActive(), 2000);
  EXPECT_EQ(seen, (QList<QColor>{lightRed, own, lightRed, own}));
  EXPECT_TRUE(s.services.shown.isEmpty());

  form.bbOk->click();
  QTest::qWait(100);  // in the middle of the blinking
  form.bbOk->click();
  QTRY_VERIFY_WITH_TIMEOUT(!form.tmBlinkColor->isActive(), 2000);
  EXPECT_EQ(form.edConstructionName->palette().color(QPalette::Base), own);
  EXPECT_EQ(s.services.shown.size(), 2);
  EXPECT_FALSE(form.result() == QDialog::Accepted);
}

// The editor opens on the first layer of the construction, also when the first section has none, and its
// condensation page checks that layer's section.
TEST(ConstructionEditor, OpensOnTheFirstLayerOfAnySection) {
  Scene s;
  TMaterialEditInfo rec;
  TMatSection empty, b;
  b.layers = {layerOf(s.material("Rock wool"), 0.16L)};
  b.relativeProportion = 0.5L;
  rec.sections = {empty, b};
  TfmEditMaterials form(nullptr, s.registry.get());
  form.setup("t", Scene::wallOptions(), rec);
  int section = -1, layer = -1;
  ASSERT_TRUE(form.tsConstructionGraph->selectedIndexes(section, layer));
  EXPECT_EQ(section, 1);
  EXPECT_EQ(layer, 0);
  EXPECT_EQ(form.tsCondensation->checkedSection(), 1);
}

TEST(ConstructionEditor, ValidationMessagesAndTheIFCPage) {
  Scene s;
  const TMaterial* wool = s.material("Rock wool");
  TMaterialEditInfo rec;
  TMatSection a, b;
  a.layers = {layerOf(wool, 0.16L)};
  b.layers = {layerOf(wool, 0)};
  b.relativeProportion = 1.2L;
  rec.sections = {a, b};
  rec.ConstructionName = "V";
  TfmEditMaterials form(nullptr, s.registry.get());
  form.setup("t", Scene::wallOptions(), rec);
  QString message;
  EXPECT_FALSE(form.ValidateConstruction(message));
  EXPECT_EQ(message, QString::fromUtf8("-la première section doit être la plus grande\n-section sans "
                                       "couche\n-épaisseur de couche nulle ou négative"));
  form.bbOk->click();
  EXPECT_TRUE(form.lastMessage().startsWith("-la première section"));

  // The IFC page: generated for two sections, exported to a file.
  EXPECT_FALSE(form.tsIFC->bbIFCexport->isEnabled());
  form.tsIFC->bbIFCgen->click();
  EXPECT_EQ(form.pcInfo->currentWidget(), form.tsIFC);
  EXPECT_TRUE(form.tsIFC->meIFC->toPlainText().startsWith("ISO-10303-21;"));
  ASSERT_TRUE(form.tsIFC->bbIFCexport->isEnabled());
  QTemporaryDir dir;
  ASSERT_EQ(form.tsIFC->ExportIFC(dir.filePath("v.ifc")), "");
  QFile f(dir.filePath("v.ifc"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.contains("IFCWALL('"));
  EXPECT_TRUE(bytes.endsWith("END-ISO-10303-21;"));
}

// The LCA page's total row lines up with the materials table above it: each column of the totals as wide as
// the table's and at the same place, also once the table has sized its columns to the layers' values.
TEST(ConstructionEditor, LCATotalRowLinesUpWithItsColumns) {
  Scene s;
  const TMaterial* concrete = s.material("Reinforced concrete");
  const TMaterial* wool = s.material("Rock wool");
  ASSERT_TRUE(concrete && wool);
  TMaterialEditInfo rec;
  TMatSection a;
  a.layers = {layerOf(concrete, 0.2L), layerOf(wool, 0.16L)};
  rec.sections = {a};
  rec.ConstructionName = "Wall";
  TfmEditMaterials form(nullptr, s.registry.get());
  form.setup("t", Scene::wallOptions(), rec);
  form.resize(1200, 740);
  form.show();
  form.pcInfo->setCurrentWidget(form.tsEcobilan);
  QTableView* table = form.tsEcobilan->gdItemMaterials;
  QTableWidget* totals = form.tsEcobilan->gdItemMaterialsFooter;
  auto* materialTabs = form.tsEcobilan->findChild<QTabWidget*>("pcItemMaterials");
  ASSERT_NE(materialTabs, nullptr);
  materialTabs->setCurrentWidget(form.tsEcobilan->findChild<QWidget*>("tsItemMaterialsNum"));
  QCoreApplication::processEvents();
  ASSERT_TRUE(table->isVisible() && totals->isVisible());
  ASSERT_EQ(totals->columnCount(), table->model()->columnCount());
  for (int c = 0; c < table->model()->columnCount(); ++c) {
    SCOPED_TRACE(table->model()->headerData(c, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ(totals->isColumnHidden(c), table->isColumnHidden(c));
    EXPECT_EQ(totals->columnWidth(c), table->columnWidth(c));
    EXPECT_EQ(totals->columnViewportPosition(c), table->columnViewportPosition(c));
  }
  EXPECT_EQ(totals->mapTo(&form, QPoint()).x() + totals->viewport()->x(),
            table->mapTo(&form, QPoint()).x() + table->viewport()->x());
  form.grab().save(QDir::currentPath() + QStringLiteral("/fmEditMaterials-lca-totals.png"));
}

// Every page rendered in German and English from the program's dictionary, nothing cut.
TEST(ConstructionEditor, PagesReadInGermanAndEnglish) {
  Scene s;
  TMemTable dico;
  TMemTableCsv::loadFromFile(dico, testsupport::programDir() + "/dico.kbm", csvDicoFormat());
  TTranslater translater(&dico, 0);
  AddWidgetTranslation(&translater);
  s.services.translater = &translater;
  const TMaterial* concrete = s.material("Reinforced concrete");
  const TMaterial* wool = s.material("Rock wool");
  const TMaterial* plaster = s.material("Gypsum plaster");
  TMaterialEditInfo rec;
  TMatSection a, b;
  a.layers = {layerOf(plaster, 0.015L), layerOf(concrete, 0.2L), layerOf(wool, 0.16L)};
  b.layers = {layerOf(plaster, 0.015L), layerOf(concrete, 0.2L), layerOf(wool, 0.08L)};
  b.relativeProportion = 0.4L;
  rec.sections = {a, b};
  rec.ConstructionName = "Wall";
  struct Language {
    int lang;
    const char *page, *uvalue;
  } languages[] = {{1, "Konstruktion", "Berechneter U-Wert"}, {2, "Construction", "Calculated U-value"}};
  for (const Language& l : languages) {
    SCOPED_TRACE(l.lang);
    translater.SetActiveLang(l.lang);
    TfmEditMaterials form(nullptr, s.registry.get());
    form.setup("t", Scene::wallOptions(), rec);
    EXPECT_EQ(form.pcInfo->tabText(0), QString::fromUtf8(l.page));
    EXPECT_EQ(form.findChild<QLabel*>("la__UValue")->text(), QString::fromUtf8(l.uvalue));
    form.resize(form.sizeHint().expandedTo(QSize(1200, 900)));
    form.show();
    form.tsIFC->bbIFCgen->click();
    for (int page = 0; page < form.pcInfo->count(); ++page) {
      if (!form.pcInfo->isTabVisible(page)) continue;
      form.pcInfo->setCurrentIndex(page);
      QCoreApplication::processEvents();
      for (QLabel* label : form.pcInfo->currentWidget()->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
          EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
      form.grab().save(QDir::currentPath() + QStringLiteral("/fmEditMaterials-%1-%2.png")
                                                 .arg(l.lang)
                                                 .arg(form.pcInfo->currentWidget()->objectName()));
      // The condensation page's monthly diagram too.
      if (form.pcInfo->currentWidget() != form.tsCondensation) continue;
      QTabWidget* sub = form.tsCondensation->pcCondensation;
      sub->setCurrentIndex(sub->indexOf(sub->findChild<QWidget*>("ts__CondDraw")));
      QCoreApplication::processEvents();
      for (QLabel* label : sub->currentWidget()->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
          EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
      form.grab().save(QDir::currentPath() +
                       QStringLiteral("/fmEditMaterials-%1-ts__CondDraw.png").arg(l.lang));
      sub->setCurrentIndex(0);
    }
    form.hide();
  }
  s.services.translater = nullptr;
}

// The column choice of the menu "Affichage" applies at once and is kept for the next form.
TEST(ConstructionEditor, ColumnChoiceIsKept) {
  Scene s;
  TMaterialEditInfo rec;
  TMatSection a;
  a.layers = {layerOf(s.material("Rock wool"), 0.1L)};
  rec.sections = {a};
  rec.ConstructionName = "C";
  {
    TfmEditMaterials form(nullptr, s.registry.get());
    form.setup("t", Scene::wallOptions(), rec);
    EXPECT_TRUE(form.tsConstructionGraph->vtSections->isColumnHidden(TfmEditMaterials::colEmissivity));
    EXPECT_FALSE(form.tsConstructionGraph->vtSections->isColumnHidden(TfmEditMaterials::colMuMin));
    form.findChild<QAction*>("me__Emissivity")->setChecked(true);
    form.findChild<QAction*>("me__MuMin")->setChecked(false);
    EXPECT_FALSE(form.tsConstructionGraph->vtSections->isColumnHidden(TfmEditMaterials::colEmissivity));
    EXPECT_TRUE(form.tsConstructionGraph->vtSections->isColumnHidden(TfmEditMaterials::colMuMin));
  }
  TfmEditMaterials again(nullptr, s.registry.get());
  again.setup("t", Scene::wallOptions(), rec);
  EXPECT_FALSE(again.tsConstructionGraph->vtSections->isColumnHidden(TfmEditMaterials::colEmissivity));
  EXPECT_TRUE(again.tsConstructionGraph->vtSections->isColumnHidden(TfmEditMaterials::colMuMin));
  // Outside LCA mode the lifespan column stays hidden whatever its item says.
  s.services.lca = false;
  TfmEditMaterials physicsOnly(nullptr, s.registry.get());
  physicsOnly.setup("t", Scene::wallOptions(), rec);
  EXPECT_TRUE(physicsOnly.tsConstructionGraph->vtSections->isColumnHidden(TfmEditMaterials::colLifespan));
  EXPECT_FALSE(physicsOnly.pcInfo->isTabVisible(physicsOnly.pcInfo->indexOf(physicsOnly.tsEcobilan)));
}

// "Sauver dans une nouvelle construction...": a construction of the user's library that reads back as the
// edited sections; nothing without a name or layers.
TEST(ConstructionEditor, SavesANewLibraryConstruction) {
  Scene s;
  TMaterialEditInfo rec;
  TMatSection a;
  a.layers = {layerOf(s.material("Reinforced concrete"), 0.2L), layerOf(s.material("Rock wool"), 0.14L)};
  rec.sections = {a};
  rec.ConstructionName = "C";
  rec.DisplayMaterialsDBKindUsage = true;
  rec.MaterialsDBKindUsage.set(matdbForWall);
  TfmEditMaterials form(nullptr, s.registry.get());
  form.setup("t", Scene::wallOptions(), rec);
  EXPECT_FALSE(form.SaveToNewConstruction("  "));
  ASSERT_TRUE(form.SaveToNewConstruction(" Meine Wand "));
  const TMaterialsDB* user = s.registry->GetCustMaterialsDB(false);
  ASSERT_NE(user, nullptr);
  const TConstructionMaterialDB* saved = nullptr;
  for (int i = 0; i < user->Count(); ++i)
    if (auto* c = dynamic_cast<const TConstructionMaterialDB*>(user->GetMaterials(i))) saved = c;
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->GetDisplayName("", ""), "Meine Wand");
  EXPECT_FALSE(saved->readonly);
  EXPECT_TRUE(saved->information()->kindUsages().test(matdbForWall));
  EXPECT_FALSE(saved->information()->kindUsages().test(matdbForRoof));
  TMatSections read;
  ASSERT_TRUE(StrToMatSections(s.registry.get(), saved->construction()->Construction, read));
  EXPECT_TRUE(SameMatSections(read, form.sections()));
  EXPECT_TRUE(QFile::exists(s.dir.path() + "/MaterialsDBCustom.cel"));

  // Ctrl+X on the only section copies it and leaves one empty section.
  form.tsConstructionGraph->SelectLayerNode(0, -1);
  QTest::keyClick(form.tsConstructionGraph->vtSections, Qt::Key_X, Qt::ControlModifier);
  ASSERT_EQ(form.sections().size(), 1u);
  EXPECT_TRUE(form.sections()[0].layers.empty());
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("ORMA-clipboard-Section:001:002["));
}

// The cost-code menu of the lifespan tables: built from the material codes, a chosen code is the layer's own,
// "Par défaut" returns to the code of its place (recomputed at once); the lifespan menu resets the lifespan.
TEST(ConstructionEditor, CostCodeAndLifespanMenus) {
  Scene s;
  TdmECCCbat eccc(testsupport::programDir() + "/");
  TdmECCCbat* previous = SetdmECCCbat(&eccc);
  TMaterialEditInfo rec;
  TMatSection a;
  a.layers = {layerOf(s.material("Reinforced concrete"), 0.2L), layerOf(s.material("Rock wool"), 0.14L)};
  a.layers[1].Lifespan = 25;
  rec.sections = {a};
  rec.ConstructionName = "C";
  TfmEditMaterials form(nullptr, s.registry.get());
  form.setup("t", Scene::wallOptions(), rec);
  // The first entry is "Par défaut", then the material codes; the first code without entries below.
  QList<QAction*> actions = form.tsConstructionGraph->pmECCCbat->actions();
  ASSERT_GT(actions.size(), 1);
  EXPECT_EQ(actions[0]->objectName(), "ac__EcccDefault");
  QAction* leaf = nullptr;
  for (QMenu* menu = form.tsConstructionGraph->pmECCCbat; menu && !leaf;) {
    QAction* next = menu->actions().value(menu == form.tsConstructionGraph->pmECCCbat ? 1 : 0);
    if (!next) break;
    if (next->menu())
      menu = next->menu();
    else
      leaf = next;
  }
  ASSERT_NE(leaf, nullptr);
  const QString code = leaf->text().section(" - ", 0, 0);
  const QString byPlace = form.GetDefaultEcccCode(0, 1);
  EXPECT_EQ(form.tsConstructionGraph->vtSections->topLevelItem(0)->child(1)->text(TfmEditMaterials::colEccc),
            byPlace);
  form.tsConstructionGraph->SelectLayerNode(0, 1);
  leaf->trigger();
  EXPECT_EQ(form.sections()[0].layers[1].eBKPh, code);
  EXPECT_EQ(form.tsConstructionGraph->vtSections->topLevelItem(0)->child(1)->text(TfmEditMaterials::colEccc),
            code);
  actions[0]->trigger();
  EXPECT_TRUE(form.sections()[0].layers[1].eBKPh.isEmpty());
  EXPECT_EQ(form.tsConstructionGraph->vtSections->topLevelItem(0)->child(1)->text(TfmEditMaterials::colEccc),
            byPlace);
  form.tsConstructionGraph->pmLifespan->actions().at(0)->trigger();
  EXPECT_EQ(form.sections()[0].layers[1].Lifespan, 0);
  SetdmECCCbat(previous);
}

// The section shares beside the drawing, an empty construction at OK, read-only options and the exterior
// surface resistance of the Glaser check under SIA with a strongly ventilated air layer.
TEST(ConstructionEditor, SharesEmptyConstructionReadOnlyOptionsAndSiaVentilation) {
  Scene s;
  const TMaterial* wool = s.material("Rock wool");
  const TMaterial* air = s.air();
  TMaterialEditInfo rec;
  TMatSection a, b;
  a.layers = {layerOf(wool, 0.1L)};
  b.layers = {layerOf(wool, 0.05L)};
  b.relativeProportion = 0.5L;
  rec.sections = {a, b};
  rec.ConstructionName = "S";
  {
    TfmEditMaterials form(nullptr, s.registry.get());
    form.setup("t", Scene::wallOptions(), rec);
    QStringList shares;
    for (QLabel* l : form.tsConstructionGraph->paPercentsRight->findChildren<QLabel*>(
             QString(), Qt::FindDirectChildrenOnly))
      shares << l->text();
    EXPECT_EQ(shares, (QStringList{"Section n°1 66.7%", "Section n°2 33.3%"}));
  }
  {
    TMaterialEditInfo empty;
    empty.ConstructionName = "E";
    TfmEditMaterials form(nullptr, s.registry.get());
    form.setup("t", Scene::wallOptions(), empty);
    ASSERT_EQ(form.sections().size(), 1u);
    form.bbOk->click();
    EXPECT_EQ(form.lastMessage(), "-section sans couche");
  }
  {
    // Read-only options: a changed option is neither written nor counted; the resistances still are.
    TOrmaCalcOptions opts = Scene::wallOptions();
    opts.options.include(ormaOOpt_readonly);
    opts.isUserResistances = true;
    opts.userRsi = 0.13L;
    opts.userRse = 0.04L;
    TfmEditMaterials form(nullptr, s.registry.get());
    form.setup("t", opts, rec);
    TOrmaCalcOptions out = opts;
    TMaterialEditInfo same = rec;
    EXPECT_FALSE(form.CheckModifications(out, same, true));
    form.enUserRse->setText("0.1");
    emit form.enUserRse->textEdited("0.1");
    EXPECT_TRUE(form.CheckModifications(out, same, true));
    EXPECT_DOUBLE_EQ(double(out.userRse), 0.1);
  }
  {
    // SIA with a strongly ventilated first air layer: Rse 0.1 m²K/W in the Glaser check.
    TMatSection v;
    v.layers = {layerOf(wool, 0.12L), layerOf(air, 0.04L), layerOf(wool, 0.02L)};
    v.layers[1].AirOption = airStrongVentilExt;
    TMaterialEditInfo ventilated;
    ventilated.sections = {v};
    ventilated.ConstructionName = "V";
    TOrmaCalcOptions sia = Scene::wallOptions();
    sia.NormForCalc = ormanorm_SIA;
    TfmEditMaterials form(nullptr, s.registry.get());
    form.setup("t", sia, ventilated);
    EXPECT_DOUBLE_EQ(form.tsCondensation->glaserSection().RSe, 0.1);
  }
}

TEST(ConstructionEditor, NumericFieldsReadTheLocaleAndNeverTakeAnUnreadableTextForZero) {
  Scene s;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const TMaterial* wool = s.material("Rock wool");
  TMatSection a;
  a.layers = {layerOf(wool, 0.1L)};
  TMaterialEditInfo rec;
  rec.sections = {a};
  rec.ConstructionName = "R";
  TOrmaCalcOptions opts = Scene::wallOptions();
  opts.isUserResistances = true;
  opts.userRsi = 0.13L;
  opts.userRse = 0.04L;
  TfmEditMaterials form(nullptr, s.registry.get());
  form.setup("t", opts, rec);
  form.show();
  struct Case {
    const char* typed;
    double rse;  // what the options hold afterwards
  };
  const Case cases[] = {{"0,1", 0.1}, {"0.2", 0.2}, {"abc", 0.2}, {"", 0.2}};
  for (const Case& c : cases) {
    typeInto(form.enUserRse, QString::fromUtf8(c.typed));
    emit form.enUserRse->textEdited(form.enUserRse->text());
    TOrmaCalcOptions out = opts;
    TMaterialEditInfo same = rec;
    form.CheckModifications(out, same, true);
    EXPECT_NEAR(double(out.userRse), c.rse, 1e-12) << c.typed;
  }
}

// The LCA page: phase charts after the phase boxes (no total in a pie), material charts after the ticked
// rows (the table keeps every row), values per year of the project's lifespan (at least 1), the current
// material kept across an edit.
TEST(ConstructionEditor, LCAPageChartsFollowTheBoxesTheSelectionAndTheLifespan) {
  Scene s;
  const TMaterial* concrete = s.material("Reinforced concrete");
  const TMaterial* wool = s.material("Rock wool");
  const TMaterial* plaster = s.material("Gypsum plaster");
  ASSERT_TRUE(concrete && wool && plaster);
  TMaterialEditInfo rec;
  TMatSection a;
  a.layers = {layerOf(plaster, 0.015L), layerOf(concrete, 0.2L), layerOf(wool, 0.16L)};
  rec.sections = {a};
  rec.ConstructionName = "LCA";
  for (const int lifespan : {60, 0}) {
    SCOPED_TRACE(lifespan);
    s.services.lifespan = lifespan;
    TfmEditMaterials form(nullptr, s.registry.get());
    form.setup("t", Scene::wallOptions(), rec);
    const double divisor = std::max(1, lifespan);
    EXPECT_DOUBLE_EQ(form.tsEcobilan->lcaDivisor(), divisor);
    const TLCAMatOutput& out = form.lcaElement().output;
    if (lifespan > 0) {
      ASSERT_GT(out.impTotal[1], 0);  // a lifespan of 0 gives no impact at all
    }
    EXPECT_EQ(form.tsEcobilan->gdItemLCANum->item(5, 1)->text(),
              FormatImpactPerUnit(out.impTotal, 1, false, divisor));
    // The footer's total stands under the first indicator's column (name, section, mass, then imp1).
    EXPECT_EQ(form.tsEcobilan->gdItemMaterialsFooter->item(0, 3)->text(),
              FormatImpactValue(1, false, out.impTotal[1] / divisor));
    form.tsEcobilan->ckImpactsByYear->setChecked(false);
    EXPECT_EQ(form.tsEcobilan->gdItemLCANum->item(5, 1)->text(),
              FormatImpactPerUnit(out.impTotal, 1, false, 1));
  }

  TfmEditMaterials form(nullptr, s.registry.get());
  form.setup("t", Scene::wallOptions(), rec);
  TLCAPhasePanel* phases = form.tsEcobilan->phasePanel();
  phases->options().showValues->setChecked(true);
  QChart* phaseChart = phases->charts()[0];
  EXPECT_EQ(ChartMarks(phaseChart).size(), 4);  // the four phases; the total only on request
  // The phases in the order of the life cycle: manufacture, transport, replacement, elimination.
  {
    const TLCAPrefs prefs = DefaultLCAPrefs();
    auto* bars = qobject_cast<QAbstractBarSeries*>(phaseChart->series().value(0));
    ASSERT_NE(bars, nullptr);
    QList<QColor> colours;
    for (const QBarSet* set : bars->barSets()) colours << set->brush().color();
    EXPECT_EQ(colours, (QList<QColor>{
                           LCAColorToQColor(prefs.colManufacturing), LCAColorToQColor(prefs.colTransport),
                           LCAColorToQColor(prefs.colReplacement), LCAColorToQColor(prefs.colElimination)}));
  }
  phases->phaseBox(4)->setChecked(true);
  EXPECT_EQ(ChartMarks(phaseChart).size(), 5);
  phases->options().pie->setChecked(true);
  for (int i = 0; i < 4; ++i) phases->phaseBox(i)->setChecked(false);
  auto slices = [phaseChart] {
    auto* pie = qobject_cast<QPieSeries*>(phaseChart->series().value(0));
    return pie ? pie->count() : 0;
  };
  EXPECT_EQ(slices(), 0);  // the total is no slice of a pie
  phases->phaseBox(0)->setChecked(true);
  EXPECT_EQ(slices(), 1);
  phases->options().stacked->setChecked(true);  // no values on stacked bars
  EXPECT_TRUE(ChartMarks(phaseChart).isEmpty());

  form.tsEcobilan->materialChartOptions().showValues->setChecked(true);
  QChart* matChart = form.tsEcobilan->materialCharts()[0];
  EXPECT_EQ(ChartMarks(matChart).size(), 3);
  QAbstractItemModel* select = form.tsEcobilan->gdItemMaterialsSelect->model();
  ASSERT_TRUE(select->setData(select->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(ChartMarks(matChart).size(), 2);
  EXPECT_EQ(form.tsEcobilan->materialsTable().recordCount(), 3);
  // An edit keeps the tick and the current material.
  form.tsEcobilan->gdItemMaterials->setCurrentIndex(form.tsEcobilan->gdItemMaterials->model()->index(2, 0));
  const QString current = form.tsEcobilan->materialsTable().value("orma_id").toString();
  EXPECT_TRUE(form.tsConstructionGraph->SetLayerThickness(0, 0, 0.02L));
  EXPECT_EQ(form.tsEcobilan->materialsTable().value("orma_id").toString(), current);
  EXPECT_EQ(ChartMarks(matChart).size(), 2);

  // A ticked material shows its colour before its name in the selection list, an unticked one none.
  EXPECT_TRUE(select->index(0, 1).data(Qt::DecorationRole).value<QColor>().isValid());
  EXPECT_FALSE(select->index(1, 1).data(Qt::DecorationRole).isValid());
  // An LCA-only layer of fixed mass has no thickness: its mass shows in blue and bold, the others not.
  rec.sections[0].layers[0].OtherOptions.include(layOptNotInUValue);
  rec.sections[0].layers[0].massLCA = 12;
  TfmEditMaterials byMass(nullptr, s.registry.get());
  byMass.setup("t", Scene::wallOptions(), rec);
  QAbstractItemModel* table = byMass.tsEcobilan->gdItemMaterials->model();
  ASSERT_EQ(table->rowCount(), 3);
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    const QModelIndex mass = table->index(r, 2);
    EXPECT_EQ(mass.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::blue), r == 0);
    EXPECT_EQ(mass.data(Qt::FontRole).value<QFont>().bold(), r == 0);
  }
}

// A double click on the drawing selects the layer under the pointer and modifies it.
TEST(ConstructionEditor, DoubleClickOnTheDrawingModifiesTheLayerUnderThePointer) {
  Scene s;
  const TMaterial* concrete = s.material("Reinforced concrete");
  const TMaterial* wool = s.material("Rock wool");
  const TMaterial* plaster = s.material("Gypsum plaster");
  ASSERT_TRUE(concrete && wool && plaster);
  TMaterialEditInfo rec;
  TMatSection a;
  a.layers = {layerOf(concrete, 0.2L), layerOf(wool, 0.2L)};
  rec.sections = {a};
  rec.ConstructionName = "Click";
  TfmEditMaterials form(nullptr, s.registry.get());
  form.setup("t", Scene::wallOptions(), rec);
  form.resize(1000, 800);
  form.show();
  form.pcInfo->setCurrentWidget(form.tsConstructionGraph);
  QApplication::processEvents();
  form.grab();  // lays the drawing out
  const TGraphicPositions& pos = form.tsConstructionGraph->pbDraw->positions();
  ASSERT_GE(pos.size(), 2u);
  ASSERT_GE(pos[0].x.size(), 3u);
  // The middle of the second cell of the first section, in the wall's drawing (not turned).
  const QPoint inWool((pos[0].x[1] + pos[0].x[2]) / 2, (pos[0].y + pos[1].y) / 2);
  s.picks = {{plaster, 0.05L}};
  QTest::mouseDClick(form.tsConstructionGraph->pbDraw, Qt::LeftButton, {}, inWool);
  int section = -1, layer = -1;
  EXPECT_TRUE(form.tsConstructionGraph->selectedIndexes(section, layer));
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(form.sections()[0].layers[1].material, plaster);
  EXPECT_DOUBLE_EQ(double(form.sections()[0].layers[1].Thickness), 0.05);
  EXPECT_EQ(form.sections()[0].layers[0].material, concrete);
  form.hide();
}

// The developer texts of the menu "Tests" (shown in developer mode only).
TEST(ConstructionEditor, DeveloperDetailTexts) {
  Scene s;
  const TMaterial* concrete = s.material("Reinforced concrete");
  const TMaterial* wool = s.material("Rock wool");
  const TMaterial* air = s.air();
  ASSERT_TRUE(concrete && wool && air);
  TMatSection a, b;
  TMatLayer ventilated = layerOf(air, 0.04L);
  ventilated.AirOption = airStrongVentilExt;
  a.layers = {layerOf(concrete, 0.2L), layerOf(wool, 0.1L), ventilated};
  b.layers = {layerOf(concrete, 0.2L), layerOf(concrete, 0.1L)};
  b.relativeProportion = 0.25L;
  b.offset = 0.01L;
  const QStringList lines = ConstructionGraphicsDetails({a, b}).split("\r\n");
  const QString airKey = air->id() + "-SVE";
  const QStringList expected = {"Materials Index: ",
                                "\t0\t" + concrete->id() + "\t" + concrete->TranslatedName(),
                                "\t1\t" + wool->id() + "\t" + wool->TranslatedName(),
                                "\t2\t" + airKey + "\t" + air->TranslatedName(),
                                "",
                                "construction thicknesses:",
                                "Layer 0\t0\t0.2\t0.1\t0.04",
                                "Layer 1\t0.01\t0.2\t0.1",
                                "",
                                "construction materials:",
                                "Layer 0\t100%\t0\t1\t2",
                                "Layer 1\t25%\t0\t0",
                                "",
                                "construction positions:",
                                "Layer 0\t0\t0.2\t0.3\t0.34",
                                "Layer 1\t0.01\t0.21\t0.31",
                                "",
                                "matrix positions"};
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(lines.mid(0, expected.size()), expected);
  // Depths 0, 0.01, 0.2, 0.21, 0.3, 0.31, 0.34: the cells of each section by layer, -1 where it has none.
  EXPECT_TRUE(lines.contains("1:\t0\t0\t1\t1\t2\t2")) << lines.join('|').toStdString();
  EXPECT_TRUE(lines.contains("2:\t-1\t0\t0\t1\t1\t-1")) << lines.join('|').toStdString();

  const TOrmaCalcOptions opts = Scene::wallOptions();
  TMatSections sections{a};
  const QStringList calc = ConstructionCalcDetails(sections, opts).split("\r\n");
  long double rsi = 0, rse = 0;
  GetCalcOptionsSurfResistances(opts, false, SurfPurposeUValue, rsi, rse);
  TLambdaConstruction lc;
  CalcLambdaConstruction(sections, false, evtp_wall, rsi, rse, evtp_wall, lc);
  ASSERT_TRUE(calc.size() > 8);
  EXPECT_EQ(calc[0], "  for one section:");
  EXPECT_EQ(calc[4], "R1\t" + QString::number(lc.R1, 'g', 15));
  EXPECT_EQ(calc[6], "U\t" + QString::number(lc.U, 'g', 15));
  EXPECT_EQ(calc[8], "LamdaSections");
  EXPECT_TRUE(calc[9].startsWith("1:1\t\t0.2\t0.1")) << calc[9].toStdString();
  EXPECT_TRUE(calc.contains("Section eq"));

  // The menu is there in developer mode only.
  for (const bool dev : {false, true}) {
    s.services.dev = dev;
    TfmEditMaterials form(nullptr, s.registry.get());
    EXPECT_EQ(form.meTests->menuAction()->isVisible(), dev);
  }

  // The editor's title and the details window in the four languages of the shipped dictionary.
  TTranslater& translater = *s.services.UseShippedDictionary();
  const struct {
    const char *title, *details, *close;
  } texts[] = {{"Edition de la construction", "Détail du calcul", "&Fermer"},
               {"Konstruktion bearbeiten", "Berechnungsdetails", "&Schliessen"},
               {"Edit construction", "Calculation details", "&Close"},
               {"Modifica della costruzione", "Dettaglio del calcolo", "&Chiudi"}};
  for (int lang = 0; lang < 4; ++lang) {
    SCOPED_TRACE(lang);
    translater.SetActiveLang(lang);
    TfmEditMaterials form(nullptr, s.registry.get());
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(texts[lang].title));
    for (QAction* details : {form.acGraphicsDetails, form.acCalcDetails}) {
      QString caption, button;
      QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<TfmBigMessage*>(QApplication::activeModalWidget());
        if (!shown || shown->buttons().size() != 1) {
          ADD_FAILURE() << "no details window with one button";
          if (shown) shown->reject();
          return;
        }
        caption = shown->windowTitle();
        button = shown->buttons()[0]->text();
        shown->buttons()[0]->click();
      });
      details->trigger();
      EXPECT_EQ(caption, QString::fromUtf8(texts[lang].details));
      EXPECT_EQ(button, QString::fromUtf8(texts[lang].close));
    }
  }
  s.services.translater = nullptr;
  s.services.dev = false;
}

// "Ajouter un composite": the layers of a single-section construction go in, in their order, before the
// selected layer or after the last layer of the selected section; a construction of two sections is refused.
TEST(ConstructionEditor, CompositeLayersGoBeforeTheLayerOrAtTheSectionsEnd) {
  Scene s;
  const TMaterial* wool = s.material("Rock wool");
  const TMaterial* concrete = s.material("Reinforced concrete");
  const TMaterial* air = s.air();
  ASSERT_TRUE(wool && concrete && air);
  const auto construction = [](const TMatSections& sections) {
    auto cons = std::make_unique<TConstructionMaterialDB>();
    cons->id = "11111111-2222-3333-4444-555555555555";
    cons->addName("", "", "Composite");
    cons->construction()->Construction = MatSectionsToStr(sections);
    return cons;
  };
  TMatSections one(1);
  one[0].layers = {layerOf(wool, 0.05L), layerOf(concrete, 0.1L)};
  TMatSections two(2);
  two[0].layers = {layerOf(wool, 0.05L)};
  two[1].layers = {layerOf(concrete, 0.1L)};
  two[1].relativeProportion = 0.5L;
  const auto composite = construction(one);
  const auto twoSections = construction(two);

  TMaterialEditInfo rec;
  TMatSection a, b;
  a.layers = {layerOf(concrete, 0.2L), layerOf(air, 0.04L)};
  b.layers = {layerOf(wool, 0.12L)};
  b.relativeProportion = 0.4L;
  rec.sections = {a, b};
  rec.ConstructionName = "Host";
  TfmEditMaterials form(nullptr, s.registry.get());
  form.setup("t", Scene::wallOptions(), rec);
  form.tsConstructionGraph->SelectLayerNode(0, 1);
  EXPECT_TRUE(form.tsConstructionGraph->acAddComposite->isEnabled());

  const auto materials = [&form](int section) {
    std::vector<const TMaterial*> m;
    for (const TMatLayer& l : form.sections()[size_t(section)].layers) m.push_back(l.material);
    return m;
  };
  ASSERT_TRUE(form.tsConstructionGraph->AddComposite(0, 1, composite.get()));
  EXPECT_EQ(materials(0), (std::vector<const TMaterial*>{concrete, wool, concrete, air}));
  EXPECT_NEAR(double(form.sections()[0].layers[1].Thickness), 0.05, 1e-9);
  ASSERT_TRUE(form.tsConstructionGraph->AddComposite(1, -1, composite.get()));
  EXPECT_EQ(materials(1), (std::vector<const TMaterial*>{wool, wool, concrete}));

  EXPECT_FALSE(form.tsConstructionGraph->AddComposite(1, 0, twoSections.get()));
  EXPECT_EQ(form.lastMessage(), "Composite can have only 1 section");
  ASSERT_FALSE(s.services.kinds.isEmpty());
  EXPECT_EQ(s.services.kinds.last(), TMsgDlgType::mtError);  // an error box, not an information
  EXPECT_EQ(materials(1), (std::vector<const TMaterial*>{wool, wool, concrete}));
}

// The rules of the editor that need no window.
TEST(ConstructionEditorRules, EditableCellsCommandsMovesAndMonths) {
  Scene s;
  const TMaterial* wool = s.material("Rock wool");
  TMatLayer layer = layerOf(wool, 0.1L);
  const struct {
    int column;
    bool lca, layerLifespans, lcaOnlyWithMass, editable;
  } cells[] = {
      {TfmEditMaterials::colThickness, false, true, false, true},
      {TfmEditMaterials::colThickness, true, true, true, false},  // an LCA-only layer of fixed LCA mass
      {TfmEditMaterials::colLifespan, true, true, false, true},
      {TfmEditMaterials::colLifespan, false, true, false, false},  // not in LCA mode
      {TfmEditMaterials::colLifespan, true, false, false, false},  // a norm without per-layer lifespans
      {TfmEditMaterials::colMaterial, true, true, false, false},
      {TfmEditMaterials::colEccc, true, true, false, false},
      {TfmEditMaterials::colConductivity, true, true, false, false},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(c.column);
    TMatLayer l = layer;
    if (c.lcaOnlyWithMass) {
      l.OtherOptions.include(layOptNotInUValue);
      l.massLCA = 12;
    }
    EXPECT_EQ(LayerCellEditable(l, c.column, c.lca, c.layerLifespans), c.editable);
  }
  EXPECT_EQ(CheckLayerThickness(layer, 0.12L), TThicknessEntry::taken);
  EXPECT_EQ(CheckLayerThickness(layer, 0), TThicknessEntry::invalid);
  for (const auto& [shown, taken] : {std::pair{0.01, true},
                                     {100000.0, true},
                                     {0.0, false},
                                     {0.005, false},
                                     {100000.5, false},
                                     {-3.0, false}})
    EXPECT_EQ(TypedThicknessInRange(shown), taken) << shown;
  EXPECT_FALSE(NormSwitch(cnLux, TNormSwitch::userLayerLifespan));  // the Luxembourg norm ignores them

  const TEditorActionState none = EditorActionState(-1, -1), first = EditorActionState(0, -1),
                           second = EditorActionState(1, -1), layerRow = EditorActionState(1, 2);
  EXPECT_FALSE(none.addLayer || none.move || none.sectionCommands || none.layerCommands);
  EXPECT_TRUE(first.addLayer && first.sectionCommands && first.move && !first.offset && !first.layerCommands);
  EXPECT_TRUE(second.offset && second.proportion);
  EXPECT_TRUE(layerRow.layerCommands && !layerRow.sectionCommands);

  EXPECT_EQ(CondensationTableMonths(10), QList<int>({10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(CondensationTableMonths(0), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_DOUBLE_EQ(ThicknessFactor(true), 1000);
  EXPECT_DOUBLE_EQ(ThicknessFactor(false), 100);
}

// The columns the sections tree shows and the items of a layer's options menu.
TEST(ConstructionEditorRules, ColumnsShownAndLayerOptionItems) {
  Scene s;
  const TMaterial* wool = s.material("Rock wool");
  const TMaterial* air = s.air();
  ASSERT_TRUE(wool && air);
  TLayerOptionsInUse none, heating, reused, ventilated;
  heating.options.include(layOptIntegratedHeating);
  reused.options.include(layOptReused);
  ventilated.ventilatedAir = true;
  const struct {
    int column;
    const TLayerOptionsInUse* used;
    bool chosen, shown;
  } columns[] = {
      {colName, &none, false, true},
      {colThickness, &none, false, true},
      {colMaterial, &none, false, true},
      {colConductivity, &none, false, true},
      {colHeating, &none, true, false},
      {colHeating, &heating, false, true},
      {colAirVentilated, &heating, true, false},
      {colAirVentilated, &ventilated, false, true},
      {colReused, &none, false, false},
      {colReused, &reused, false, true},
      {colLifespan, &heating, false, false},
      {colLifespan, &none, true, true},
      {colEmissivity, &none, false, false},
      {colResistance, &none, true, true},
  };
  for (const auto& c : columns) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(SectionsColumnShown(c.column, *c.used, c.chosen), c.shown);
  }
  EXPECT_FALSE(ColumnChoiceEnabled(colLifespan, false));
  EXPECT_TRUE(ColumnChoiceEnabled(colLifespan, true));
  EXPECT_TRUE(ColumnChoiceEnabled(colEmissivity, false));

  TMatLayer solid = layerOf(wool, 0.1L), airLayer = layerOf(air, 0.04L), renewed = solid, lcaOnly = solid;
  renewed.OtherOptions.include(layOptNotRenewed);
  lcaOnly.OtherOptions.include(layOptNotInUValue);
  const struct {
    const TMatLayer* layer;
    TMatLayerOtherOption option;
    bool lca, doorOrInternal, shown, enabled;
  } items[] = {
      {&airLayer, layOptNotInUValue, true, false, true, true},  // the one option of an air layer
      {&airLayer, layOptIntegratedHeating, true, false, false, false},
      {&solid, layOptIntegratedHeating, false, false, true, true},
      {&solid, layOptNotRenewed, false, false, false, false},  // LCA options outside LCA mode
      {&solid, layOptReused, true, false, true, true},
      {&solid, layOptSupStructNonBearing, true, true, false, false},  // not for a door or inside
      {&solid, layOptSupStructNonBearing, true, false, true, true},
      {&renewed, layOptNotInUValue, true, false, true, false},  // excluded by "not renewed"
      {&renewed, layOptNotRenewed, true, false, true, true},
      {&lcaOnly, layOptNotRenewed, true, false, true, false},  // excluded by "LCA only"
  };
  for (const auto& i : items) {
    SCOPED_TRACE(int(i.option));
    const TOptionItem item = LayerOptionItem(*i.layer, i.option, i.lca, i.doorOrInternal);
    EXPECT_EQ(item.shown, i.shown);
    EXPECT_EQ(item.enabled, i.enabled);
  }
  // The thickness of a section leaves out the air at either side, not the air between solid layers.
  TMatSection section;
  section.layers = {airLayer, solid, airLayer, solid, airLayer};
  EXPECT_NEAR(double(SectionDisplayThickness(section)), 0.24, 1e-12);
  EXPECT_EQ(SectionDisplayThickness(TMatSection{}), 0);
  // Slightly ventilated: another layer's choice is the only one left, the layer's own does not count.
  TMatSections sections(2);
  sections[0].layers = {solid, airLayer};
  sections[1].layers = {airLayer};
  const QList<TMatLayerAirOption> all{airLow750VentilExt, airLow1000VentilExt, airLow1250VentilExt};
  EXPECT_EQ(AllowedLowVentilationOf(sections, 1, 0), all);
  sections[0].layers[1].AirOption = airLow1000VentilExt;
  EXPECT_EQ(AllowedLowVentilationOf(sections, 1, 0), QList<TMatLayerAirOption>{airLow1000VentilExt});
  EXPECT_EQ(AllowedLowVentilationOf(sections, 0, 1), all);
  EXPECT_TRUE(LayerLCAShown(solid, true));
  EXPECT_FALSE(LayerLCAShown(solid, false));
  EXPECT_FALSE(LayerLCAShown(airLayer, true));
  EXPECT_FALSE(LayerLCAShown(TMatLayer{}, true));
}

// The sections tree: a row for every layer (one whose material the library lacks included, so rows and layers
// keep their indexes), the grey italic rows of materials no longer sold, the layer-properties button, a moved
// section that keeps its collapsed row, the offset's reference line.
TEST(ConstructionEditor, SectionsTreeRowsFollowTheLayers) {
  Scene s;
  const TMaterial* wool = s.material("Rock wool");
  const TMaterial* concrete = s.material("Reinforced concrete");
  ASSERT_TRUE(wool && concrete);
  TMaterialEditInfo rec;
  rec.ConstructionName = "Rows";
  TMatSection a, b;
  a.layers = {layerOf(concrete, 0.2L), layerOf(nullptr, 0.05L), layerOf(wool, 0.1L)};
  b.layers = {layerOf(wool, 0.12L)};
  b.relativeProportion = 0.5L;
  rec.sections = {a, b};
  TfmEditMaterials form(nullptr, s.registry.get());
  form.setup("t", Scene::wallOptions(), rec);
  TConstructionSectionsPage* page = form.tsConstructionGraph;
  QTreeWidget* tree = page->vtSections;

  ASSERT_EQ(tree->topLevelItem(0)->childCount(), 3);
  // The section row's material cell (name and surface resistances) is shown whole.
  EXPECT_GE(tree->columnWidth(colMaterial),
            tree->fontMetrics().horizontalAdvance(tree->topLevelItem(0)->text(colMaterial)));
  EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(colMaterial), "Matériau absent de la bibliothèque");
  EXPECT_FALSE(page->cellEditable(0, 1, colThickness));
  // The wool's row is the wool's: a thickness typed there reaches the third layer, not the one before.
  tree->topLevelItem(0)->child(2)->setData(colThickness, Qt::EditRole, "20");
  EXPECT_DOUBLE_EQ(double(form.sections()[0].layers[2].Thickness), 0.2);
  tree->topLevelItem(0)->child(2)->setData(colThickness, Qt::EditRole, "200000");  // out of range: refused
  EXPECT_DOUBLE_EQ(double(form.sections()[0].layers[2].Thickness), 0.2);
  EXPECT_EQ(tree->topLevelItem(0)->child(2)->text(colThickness), "20.00");
  EXPECT_DOUBLE_EQ(double(form.sections()[0].layers[1].Thickness), 0.05);
  page->SelectLayerNode(0, 2);
  int sec = -1, lay = -1;
  ASSERT_TRUE(page->selectedIndexes(sec, lay));
  EXPECT_EQ(lay, 2);
  // The layer without material can be deleted by its row.
  page->SelectLayerNode(0, 1);
  page->acDeleteLayer->trigger();
  ASSERT_EQ(form.sections()[0].layers.size(), 2u);
  EXPECT_EQ(form.sections()[0].layers[1].material, wool);

  // The first cell of a layer row shows the material's sample inside a margin of the row's own colour.
  form.resize(1200, 800);
  form.show();
  page->SelectLayerNode(1, -1);
  const QImage shot = tree->viewport()->grab().toImage();
  const QRect cell = tree->visualRect(tree->model()->index(0, colName, tree->model()->index(0, 0)));
  const QColor sampleColour = ColorOfBGR(GroupKindColor(concrete->GroupKind()));
  EXPECT_NE(shot.pixelColor(cell.center().x(), cell.top() + 1), sampleColour);  // the margin
  int inSample = 0;
  for (int x = cell.left() + 16; x < cell.right() - 4; ++x)
    if (shot.pixelColor(x, cell.center().y()) == sampleColour) ++inSample;
  EXPECT_GT(inSample, 0);
  form.hide();

  // The options button follows the selected row.
  page->SelectLayerNode(0, -1);
  EXPECT_FALSE(page->tbLayerProperties->isEnabled());
  page->SelectLayerNode(0, 0);
  EXPECT_TRUE(page->tbLayerProperties->isEnabled());

  // A material no longer sold in its country: its row grey and italic, but for the lifespan and code cells.
  auto* record = const_cast<TSimpleMaterialDB*>(wool->ParentMaterial());
  ASSERT_NE(record, nullptr);
  const TDateTime lastMonth = double(QDate(1899, 12, 30).daysTo(QDate::currentDate().addDays(-30)));
  if (record->information()->Countries.empty()) record->information()->addcountry("CH", 0, lastMonth);
  for (auto& country : record->information()->Countries)
    static_cast<TOMatdb_country&>(*country).sellinguntil = lastMonth;
  ASSERT_TRUE(LayerNoLongerForSale(form.sections()[0].layers[1]));
  EXPECT_FALSE(LayerNoLongerForSale(form.sections()[0].layers[0]));
  form.UpdateConstruction();
  QTreeWidgetItem* woolRow = tree->topLevelItem(0)->child(1);
  EXPECT_TRUE(woolRow->font(colMaterial).italic());
  EXPECT_EQ(woolRow->foreground(colThickness).color(), QColor(Qt::gray));
  EXPECT_FALSE(woolRow->font(colEccc).italic());
  EXPECT_FALSE(tree->topLevelItem(0)->child(0)->font(colMaterial).italic());

  // A collapsed section row stays collapsed where its section goes.
  tree->topLevelItem(0)->setExpanded(false);
  page->MoveSection(0, 1);
  EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
  EXPECT_FALSE(tree->topLevelItem(1)->isExpanded());
  EXPECT_EQ(form.sections()[1].layers.size(), 2u);

  // The commands that change the rows give the tree the focus back.
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  for (QAction* command : {page->acInvertLayers, page->acDuplicateSection}) {
    SCOPED_TRACE(command->objectName().toStdString());
    page->SelectLayerNode(0, -1);
    page->edSectionCaption->setFocus();
    command->trigger();
    EXPECT_TRUE(tree->hasFocus());
  }
  form.hide();

  // Areas: the first section's own (up to 10000), another's a share of it; a larger one is refused (share 1).
  page->SelectLayerNode(0, -1);
  typeInto(page->enSectArea, "4");
  EXPECT_DOUBLE_EQ(double(form.sections()[0].FirstSectionDisplayArea), 4);
  typeInto(page->enSectArea, "20000");
  EXPECT_DOUBLE_EQ(double(form.sections()[0].FirstSectionDisplayArea), 4);
  EXPECT_EQ(page->enSectArea->text(), "4.00");
  page->SelectLayerNode(1, -1);
  typeInto(page->enSectArea, "1");
  EXPECT_DOUBLE_EQ(double(form.sections()[1].relativeProportion), 0.25);
  EXPECT_EQ(page->enProportion->text(), "25.0");
  typeInto(page->enSectArea, "5");
  EXPECT_DOUBLE_EQ(double(form.sections()[1].relativeProportion), 1);
  EXPECT_EQ(form.lastMessage(), "La première section doit être la plus grande");

  const auto* offsetRef = page->findChild<QLabel*>("la__ProportionRef__2");
  ASSERT_NE(offsetRef, nullptr);
  EXPECT_EQ(offsetRef->text(), "par rapport à la première section");
}

// "Ajouter une section" appends a cleared section holding the chosen layer; "Inverser l'ordre des couches"
// reverses the selected section's layers and nothing else.
TEST(ConstructionEditor, AddSectionAndInvertLayers) {
  Scene s;
  const TMaterial* wool = s.material("Rock wool");
  const TMaterial* concrete = s.material("Reinforced concrete");
  const TMaterial* plaster = s.material("Gypsum plaster");
  ASSERT_TRUE(wool && concrete && plaster);
  TMaterialEditInfo rec;
  rec.ConstructionName = "Add";
  TMatSection a;
  a.layers = {layerOf(plaster, 0.015L), layerOf(concrete, 0.2L), layerOf(wool, 0.16L)};
  a.layers[1].OtherOptions.include(layOptSupStruct);
  rec.sections = {a};
  TfmEditMaterials form(nullptr, s.registry.get());
  form.setup("t", Scene::wallOptions(), rec);
  TConstructionSectionsPage* page = form.tsConstructionGraph;

  s.picks = {{wool, 0.12L}};
  page->SelectLayerNode(0, 1);  // whatever is selected, the section is appended
  page->acAddSection->trigger();
  ASSERT_EQ(form.sections().size(), 2u);
  const TMatSection& added = form.sections()[1];
  ASSERT_EQ(added.layers.size(), 1u);
  EXPECT_EQ(added.layers[0].material, wool);
  EXPECT_DOUBLE_EQ(double(added.layers[0].Thickness), 0.12);
  EXPECT_DOUBLE_EQ(double(added.relativeProportion), 1);
  EXPECT_DOUBLE_EQ(double(added.offset), 0);
  int sec = -1, lay = -1;
  ASSERT_TRUE(page->selectedIndexes(sec, lay));
  EXPECT_EQ(sec, 1);
  EXPECT_EQ(lay, 0);
  EXPECT_EQ(page->vtSections->topLevelItemCount(), 2);
  s.picks.clear();  // a refused choice adds nothing
  page->acAddSection->trigger();
  EXPECT_EQ(form.sections().size(), 2u);

  const TMatSection before = form.sections()[0];
  page->SelectLayerNode(0, -1);
  page->acInvertLayers->trigger();
  const TMatLayers& inverted = form.sections()[0].layers;
  ASSERT_EQ(inverted.size(), 3u);
  EXPECT_EQ(inverted[0].material, wool);
  EXPECT_EQ(inverted[2].material, plaster);
  EXPECT_TRUE(inverted[1].OtherOptions.contains(layOptSupStruct));  // the layer moves whole
  EXPECT_DOUBLE_EQ(double(inverted[0].Thickness), 0.16);
  EXPECT_EQ(form.sections()[1].layers.size(), 1u);  // the other section is untouched
  EXPECT_EQ(form.sections()[0].relativeProportion, before.relativeProportion);
}

// The rules of what the form shows around its pages, and of the LCA page's values.
// A dragged layer goes where the tree's drop indicator shows it; a move onto its own row is refused.
TEST(ConstructionEditorRules, LayerDropPlaceAndRefusal) {
  // A row of 20 pixels from y = 100: the bands above and below are 4 pixels high.
  const struct {
    int rowLayer, y, position;
  } places[] = {
      {-1, 110, 0},  // a section row: the first place of its section
      {2, 100, 2},   // above the layer row: its place
      {2, 110, 2},   // on it: its place
      {2, 115, 2},   // on its lower half, still on it
      {2, 116, 3},   // its bottom band: after it
      {2, 119, 3},
  };
  for (const auto& p : places)
    EXPECT_EQ(LayerDropPosition(p.rowLayer, 100, 20, p.y), p.position) << p.rowLayer << " " << p.y;
  EXPECT_FALSE(LayerDropAllowed(1, 2, 1, 2, false));  // a move onto its own row
  EXPECT_TRUE(LayerDropAllowed(1, 2, 1, 2, true));    // a copy may go there
  EXPECT_TRUE(LayerDropAllowed(1, 2, 1, 3, false));
  EXPECT_TRUE(LayerDropAllowed(1, 2, 0, 2, false));
  EXPECT_TRUE(LayerDropAllowed(1, 2, 1, -1, false));  // its section's row
}

TEST(ConstructionEditorRules, PagesDrawingFrameSignAndLCAValues) {
  const TEditorPages lcaOnly = EditorPages(true, false), physicsOnly = EditorPages(false, true);
  EXPECT_TRUE(lcaOnly.lca && lcaOnly.greyEnergy && !lcaOnly.condensation);
  EXPECT_TRUE(!physicsOnly.lca && !physicsOnly.greyEnergy && physicsOnly.condensation);

  const struct {
    TParentEnveloppeType envelope;
    int sideLabels;
    bool below, reversed;
  } frames[] = {{evpt_none, 1, false, false},
                {evtp_wall, 1, false, false},
                {evtp_roof, 2, true, false},
                {evtp_floor, 3, true, true}};
  for (const auto& f : frames) {
    SCOPED_TRACE(int(f.envelope));
    const TDrawingFrame d = DrawingFrame(f.envelope);
    EXPECT_EQ(d.sideLabels, f.sideLabels);
    EXPECT_EQ(d.sharesBelow, f.below);
    EXPECT_EQ(d.sharesReversed, f.reversed);
  }

  EXPECT_EQ(ConstructionSign({}, glarisk_never), TConstructionSign::none);
  EXPECT_EQ(ConstructionSign({}, glarisk_ok), TConstructionSign::warning);
  EXPECT_EQ(ConstructionSign({}, glarisk_ko), TConstructionSign::error);
  EXPECT_EQ(ConstructionSign(TNormalizeMatWarnings{wnmatEmptySec}, glarisk_never), TConstructionSign::error);

  EXPECT_DOUBLE_EQ(LCADivisor(true, 60), 60);
  EXPECT_DOUBLE_EQ(LCADivisor(true, 0), 1);
  EXPECT_DOUBLE_EQ(LCADivisor(false, 60), 1);
  EXPECT_TRUE(LCAMassHighlighted("-"));
  EXPECT_FALSE(LCAMassHighlighted("12.0"));
  const struct {
    TGlaserRisk risk;
    bool moisture;
    TCondensationVerdict verdict;
  } verdicts[] = {{glarisk_never, false, TCondensationVerdict::none},
                  {glarisk_ok, true, TCondensationVerdict::driesOut},
                  {glarisk_ko, true, TCondensationVerdict::staysWet},
                  {glarisk_ko, false, TCondensationVerdict::none}};  // a risk without moisture anywhere
  for (const auto& v : verdicts) EXPECT_EQ(CondensationVerdict(v.risk, v.moisture), v.verdict);
  EXPECT_TRUE(IFCExportPossible(2));
  EXPECT_FALSE(IFCExportPossible(3));
  EXPECT_FALSE(IFCExportPossible(0));
}

// The commands of the editor, each checked by what it changes: import, "not renewed" on every layer, the
// layer LCA, double click on a layer, the cells edited in place, millimetres, section moves with their
// offsets, the fixed thickness of a product, and the Glaser diagram following the table.
TEST(ConstructionEditor, CommandsChangeWhatTheySayAndNothingElse) {
  Scene s;
  const TMaterial* concrete = s.material("Reinforced concrete");
  const TMaterial* wool = s.material("Rock wool");
  const TMaterial* plaster = s.material("Gypsum plaster");
  ASSERT_TRUE(concrete && wool && plaster);
  TMaterialEditInfo rec;
  TMatSection a, b;
  a.layers = {layerOf(plaster, 0.015L), layerOf(concrete, 0.2L), layerOf(wool, 0.16L)};
  b.layers = {layerOf(concrete, 0.2L)};
  b.relativeProportion = 0.5L;
  b.offset = 0.05L;
  rec.sections = {a, b};
  rec.ConstructionName = "Cmd";
  auto form = std::make_unique<TfmEditMaterials>(nullptr, s.registry.get());
  form->setThicknessInMillimetres(true);
  form->setup("t", Scene::wallOptions(), rec);

  // Millimetres: caption, display and entry.
  EXPECT_EQ(form->tsConstructionGraph->vtSections->headerItem()->text(TfmEditMaterials::colThickness),
            "Epaisseur [mm]");
  QTreeWidgetItem* woolRow = form->tsConstructionGraph->vtSections->topLevelItem(0)->child(2);
  EXPECT_EQ(woolRow->text(TfmEditMaterials::colThickness), "160.0");
  woolRow->setData(TfmEditMaterials::colThickness, Qt::EditRole, "200");
  EXPECT_DOUBLE_EQ(double(form->sections()[0].layers[2].Thickness), 0.2);

  // Only the thickness and (LCA, norm with layer lifespans) the lifespan get an editor.
  QAbstractItemDelegate* delegate = form->tsConstructionGraph->vtSections->itemDelegate();
  const QModelIndex thick = form->tsConstructionGraph->vtSections->model()->index(
      2, TfmEditMaterials::colThickness, form->tsConstructionGraph->vtSections->model()->index(0, 0));
  const QModelIndex name = thick.siblingAtColumn(TfmEditMaterials::colMaterial);
  const QModelIndex sectionRow =
      form->tsConstructionGraph->vtSections->model()->index(0, TfmEditMaterials::colThickness);
  std::unique_ptr<QWidget> editor(delegate->createEditor(form->tsConstructionGraph->vtSections, {}, thick));
  EXPECT_NE(editor, nullptr);
  EXPECT_EQ(delegate->createEditor(form->tsConstructionGraph->vtSections, {}, name), nullptr);
  EXPECT_EQ(delegate->createEditor(form->tsConstructionGraph->vtSections, {}, sectionRow), nullptr);
  EXPECT_TRUE(form->tsConstructionGraph->cellEditable(
      0, 2, TfmEditMaterials::colLifespan));  // LCA mode, Minergie-ECO

  // "Mettre toutes les couches …": "not renewed" everywhere; an LCA-only layer keeps its option and mass,
  // so the U-value is that of the same construction with only that option added.
  TMatLayer lcaOnly = layerOf(wool, 0.08L);
  lcaOnly.OtherOptions.include(layOptNotInUValue);
  lcaOnly.massLCA = 12;
  ASSERT_TRUE(form->tsConstructionGraph->InsertLayer(0, 3, lcaOnly, false, true));
  const QString u = form->enUValue->text();
  form->tsConstructionGraph->acAllLayersNotRenewed->trigger();
  for (const TMatSection& sec : form->sections())
    for (const TMatLayer& l : sec.layers) EXPECT_TRUE(l.OtherOptions.contains(layOptNotRenewed));
  const TMatLayer& kept = form->sections()[0].layers[3];
  EXPECT_TRUE(kept.OtherOptions.contains(layOptNotInUValue));
  EXPECT_DOUBLE_EQ(double(kept.massLCA), 12);
  EXPECT_EQ(form->enUValue->text(), u);
  EXPECT_EQ(
      form->tsConstructionGraph->vtSections->topLevelItem(0)->child(3)->text(TfmEditMaterials::colThickness),
      "-");

  // The pop-up of the tree: the commands and, for a solid layer in LCA mode, "Ecobilan du matériau".
  form->tsConstructionGraph->SelectLayerNode(0, 1);
  emit form->tsConstructionGraph->pmMaterials->aboutToShow();
  EXPECT_TRUE(
      form->tsConstructionGraph->pmMaterials->actions().contains(form->tsConstructionGraph->acModifyLayer));
  EXPECT_TRUE(
      form->tsConstructionGraph->pmMaterials->actions().contains(form->tsConstructionGraph->acMaterialLCA));
  EXPECT_TRUE(form->tsConstructionGraph->acMaterialLCA->isVisible() &&
              form->tsConstructionGraph->acMaterialLCA->isEnabled());
  bool lcaShown = false;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    lcaShown = dialog && dialog != form.get();
    if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
  });
  form->tsConstructionGraph->acMaterialLCA->trigger();
  EXPECT_TRUE(lcaShown);

  // Double click on a layer row: "Modifier cette couche".
  s.picks = {{concrete, 0.25L}};
  form->tsConstructionGraph->SelectLayerNode(0, 0);
  QTreeWidgetItem* plasterRow = form->tsConstructionGraph->vtSections->topLevelItem(0)->child(0);
  emit form->tsConstructionGraph->vtSections->itemDoubleClicked(plasterRow, TfmEditMaterials::colMaterial);
  EXPECT_EQ(form->sections()[0].layers[0].material, concrete);
  EXPECT_DOUBLE_EQ(double(form->sections()[0].layers[0].Thickness), 0.25);

  // Moving a section: proportions stay in place, the offset goes with its section.
  form->tsConstructionGraph->MoveSection(1, -1);
  EXPECT_DOUBLE_EQ(double(form->sections()[0].offset), 0.05);
  EXPECT_DOUBLE_EQ(double(form->sections()[0].relativeProportion), 1);
  EXPECT_DOUBLE_EQ(double(form->sections()[1].offset), 0);
  EXPECT_DOUBLE_EQ(double(form->sections()[1].relativeProportion), 0.5);

  // A product of one thickness: typing another is refused, and said.
  const TMaterial* board = nullptr;
  for (int i = 0; i < s.registry->mctCount() && !board; ++i)
    if (s.registry->GetMct(i)->GetTranslatedName(2) == "Gypsum plasterboard") board = s.registry->GetMct(i);
  ASSERT_TRUE(board && board->FixedThickness() > 0);
  ASSERT_TRUE(
      form->tsConstructionGraph->InsertLayer(1, 0, layerOf(board, board->FixedThickness()), true, true));
  EXPECT_FALSE(form->tsConstructionGraph->SetLayerThickness(1, 0, 0.02L));
  EXPECT_DOUBLE_EQ(double(form->sections()[1].layers[0].Thickness), double(board->FixedThickness()));
  EXPECT_TRUE(
      form->lastMessage().startsWith(QString::fromUtf8("Ce matériau n'existe qu'en une épaisseur (12.5 mm)")))
      << form->lastMessage().toStdString();
  // Rock wool takes any thickness now in the shipped library.
  const TMaterial* shippedWool = nullptr;
  for (int i = 0; i < s.registry->mctCount() && !shippedWool; ++i)
    if (s.registry->GetMct(i)->GetTranslatedName(2) == "Rock wool" &&
        s.registry->GetMct(i)->ParentMaterial()->readonly)
      shippedWool = s.registry->GetMct(i);
  ASSERT_NE(shippedWool, nullptr);
  EXPECT_EQ(double(shippedWool->FixedThickness()), 0);

  // Import: the first section refused at the question stays with its layers and the library construction's
  // sections follow it (the other sections go); accepted, the library construction's sections alone.
  const TBasicMaterialDB* library = nullptr;
  for (int i = 0; i < s.registry->MaterialsDBCount() && !library; ++i)
    if (TMaterialsDB* db = s.registry->MaterialsDBFromIndex(i))
      for (int j = 0; j < db->Count() && !library; ++j)
        if (db->GetMaterials(j)->getMaterialType() == mdbmatTypeConstruction &&
            db->GetMaterials(j)->GetDisplayName("", "en").startsWith("External wall, brick"))
          library = db->GetMaterials(j);
  ASSERT_NE(library, nullptr);
  TMatSections expected;
  ASSERT_TRUE(StrToMatSections(
      s.registry.get(), static_cast<const TConstructionMaterialDB*>(library)->construction()->Construction,
      expected));
  const TMatSections before = form->sections();
  ASSERT_GT(before.size(), 1u);
  ASSERT_FALSE(before[0].layers.empty());
  s.services.answer = mbNo;
  ASSERT_TRUE(form->tsConstructionGraph->ImportConstruction(library));
  ASSERT_EQ(form->sections().size(), 1 + expected.size());
  ASSERT_EQ(form->sections()[0].layers.size(), before[0].layers.size());
  for (size_t l = 0; l < before[0].layers.size(); ++l)
    EXPECT_TRUE(SameMatLayer(form->sections()[0].layers[l], before[0].layers[l]));
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(form->sections()[i + 1].layers.size(), expected[i].layers.size());
    for (size_t l = 0; l < expected[i].layers.size(); ++l)
      EXPECT_TRUE(SameMatLayer(form->sections()[i + 1].layers[l], expected[i].layers[l]));
  }
  int selectedSection = -1, selectedLayer = -1;
  ASSERT_TRUE(form->tsConstructionGraph->selectedIndexes(selectedSection, selectedLayer));
  EXPECT_EQ(selectedSection, 1);  // the first imported section
  s.services.answer = mbYes;
  ASSERT_TRUE(form->tsConstructionGraph->ImportConstruction(library));
  ASSERT_EQ(form->sections().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(form->sections()[i].layers.size(), expected[i].layers.size());
    for (size_t l = 0; l < expected[i].layers.size(); ++l)
      EXPECT_TRUE(SameMatLayer(form->sections()[i].layers[l], expected[i].layers[l]));
  }

  // The Glaser table starts at the first month of the balance; the diagram, its climate texts and the
  // printout follow the row chosen in the table.
  form->tsConstructionGraph->SelectLayerNode(0, -1);
  const TGlaserSection& g = form->tsCondensation->glaserSection();
  ASSERT_TRUE(g.Checked);
  const QList<int> months = CondensationTableMonths(g.FirstMonth);
  EXPECT_EQ(form->tsCondensation->condensationMonth(), months[0]);
  EXPECT_EQ(form->tsCondensation->cbCondMonth->currentData().toInt(), months[0]);
  form->tsCondensation->grCondensation->setCurrentCell(4, 0);
  EXPECT_EQ(form->tsCondensation->condensationMonth(), months[4]);
  EXPECT_EQ(form->tsCondensation->cbCondMonth->currentIndex(), 4);
  EXPECT_TRUE(form->tsCondensation->dlTExt->text().endsWith(
      QLocale().toString(g.months[size_t(months[4])].TExt, 'g', 3)))
      << form->tsCondensation->dlTExt->text().toStdString();
  form->tsCondensation->cbCondMonth->setCurrentIndex(7);
  EXPECT_EQ(form->tsCondensation->grCondensation->currentRow(), 7);
  EXPECT_EQ(form->tsCondensation->condensationMonth(), months[7]);
  // The sign beside the verdict follows it; the diagram's look boxes start as "thin layers widened", plain
  // dashes.
  const bool staysWet = CondensationVerdict(g.risk, GlaserSectionHasProblem(g, GlaserInLayerOrInterface)) ==
                        TCondensationVerdict::staysWet;
  EXPECT_EQ(form->tsCondensation->imGlaserWarning->isVisibleTo(form->tsCondensation), staysWet);
  EXPECT_EQ(form->tsCondensation->imGlaserOK->isVisibleTo(form->tsCondensation), !staysWet);
  EXPECT_TRUE(form->tsCondensation->ckMinThick->isChecked());
  EXPECT_FALSE(form->tsCondensation->ckDottedLines->isChecked());
  // "Traitillés": the legend's samples take the curves' longer dashes, and give them back.
  const auto sample = [&](const char* name) {
    auto* l = form->tsCondensation->findChild<QLabel*>(name);
    return l ? l->pixmap().toImage() : QImage();
  };
  const QImage vapour = sample("la__VapourPressureSample"),
               temperature = sample("la__TemperatureCurveSample");
  ASSERT_FALSE(vapour.isNull() || temperature.isNull());
  form->tsCondensation->ckDottedLines->setChecked(true);
  EXPECT_NE(sample("la__VapourPressureSample"), vapour);
  EXPECT_NE(sample("la__TemperatureCurveSample"), temperature);
  form->tsCondensation->ckDottedLines->setChecked(false);
  EXPECT_EQ(sample("la__VapourPressureSample"), vapour);
  // The legend names the curves from left to right as the construction report does (vapour pressure,
  // saturation pressure, temperature), and it is the only one: the diagram under it draws none of its own.
  const auto place = [&](const char* name) {
    auto* caption = form->tsCondensation->findChild<QLabel*>(name);
    QWidget* entry = caption ? caption->parentWidget() : nullptr;
    QLayout* page = entry ? entry->parentWidget()->layout() : nullptr;
    for (int i = 0; page && i < page->count(); ++i)
      if (QLayout* row = page->itemAt(i)->layout(); row && row->indexOf(entry) >= 0)
        return row->indexOf(entry);
    return -1;
  };
  EXPECT_EQ(place("la__VapourPressure"), 0);
  EXPECT_EQ(place("la__SaturationPressure"), 1);
  EXPECT_EQ(place("la__TemperatureCurve"), 2);
  EXPECT_FALSE(form->tsCondensation->pbDrawCond->curveLegendShown());
}

// Deleting the first of three sections (the second set back 3 cm, the third 5 cm): the others keep their
// places against each other and their areas; importing a library construction keeps the offsets it was
// stored with, and after "Oui" the section left keeps its name and area.
TEST(ConstructionEditor, FirstSectionDeletedOrImportedKeepsTheGeometry) {
  Scene s;
  const TMaterial* concrete = s.material("Reinforced concrete");
  const TMaterial* wool = s.material("Rock wool");
  ASSERT_TRUE(concrete && wool);
  TMatSection a, b, c;
  a.layers = {layerOf(concrete, 0.2L), layerOf(wool, 0.16L)};
  a.FirstSectionDisplayArea = 10;
  a.caption = "A";
  b.layers = {layerOf(concrete, 0.17L), layerOf(wool, 0.16L)};
  b.relativeProportion = 0.5L;
  b.offset = 0.03L;
  b.caption = "B";
  c.layers = {layerOf(wool, 0.3L)};
  c.relativeProportion = 0.25L;
  c.offset = 0.05L;
  c.caption = "C";
  TMaterialEditInfo rec;
  rec.ConstructionName = "Recess";
  rec.sections = {a, b, c};
  TfmEditMaterials form(nullptr, s.registry.get());
  form.setup("t", Scene::wallOptions(), rec);
  TConstructionSectionsPage* page = form.tsConstructionGraph;
  const TOrmaCalcOptions opts = Scene::wallOptions();
  const auto uOf = [&](const TMatSections& sections) {
    TConstruction construction(s.registry.get(), sections);
    long double thick = 0;
    const TUValueResult u = construction.CalcUValueAndThickness(opts.OwnerEnvAgainst, opts.OwnerEnvType,
                                                                false, opts.NormForCalc, false, 0, 0, thick);
    return QString::number(double(u.U), 'f', 3);
  };
  // B and C as they stand: C 2 cm behind B.
  const QString expected = uOf({b, c});
  TMatSection first = b, shifted = c;
  first.offset = 0;
  shifted.offset = 0.05L - 0.03L;
  ASSERT_EQ(uOf({first, shifted}), expected);
  ASSERT_NE(uOf({first, c}), expected) << "the recess counts in the U-value";

  ASSERT_TRUE(page->DeleteSection(0, true, true, true));
  ASSERT_EQ(form.sections().size(), 2u);
  EXPECT_EQ(form.sections()[0].caption, "B");
  EXPECT_DOUBLE_EQ(double(form.sections()[0].offset), 0);
  EXPECT_NEAR(double(form.sections()[1].offset), 0.02, 1e-12);
  EXPECT_DOUBLE_EQ(double(form.sections()[0].relativeProportion), 1);
  EXPECT_DOUBLE_EQ(double(form.sections()[1].relativeProportion), 0.5);
  EXPECT_EQ(form.enUValue->text(), expected);
  // The areas shown stay: B 5 m², C 2.5 m².
  page->SelectLayerNode(0, -1);
  EXPECT_EQ(page->enSectArea->text(), "5.00");
  page->SelectLayerNode(1, -1);
  EXPECT_EQ(page->enSectArea->text(), "2.50");

  // A library construction stored with its first section set back (as a section move leaves it).
  TMatSection moved = c, second = a;
  second.offset = 0;
  second.relativeProportion = 0.5L;
  TConstructionMaterialDB library;
  library.construction()->Construction = MatSectionsToStr({moved, second});
  const QString storedU = uOf({moved, second});
  s.services.answer = mbYes;
  ASSERT_TRUE(page->ImportConstruction(&library));
  ASSERT_EQ(form.sections().size(), 2u);
  EXPECT_NEAR(double(form.sections()[0].offset), 0.05, 1e-12);
  EXPECT_DOUBLE_EQ(double(form.sections()[1].offset), 0);
  EXPECT_DOUBLE_EQ(double(form.sections()[1].relativeProportion), 0.5);
  EXPECT_EQ(form.enUValue->text(), storedU);
  // The section left by the deletions (the last one, C, shown at 2.5 m²) took the first imported section.
  EXPECT_EQ(form.sections()[0].caption, "C");
  EXPECT_DOUBLE_EQ(double(form.sections()[0].FirstSectionDisplayArea), 2.5);
  EXPECT_TRUE(form.sections()[1].caption.isEmpty());
  ASSERT_EQ(form.sections()[0].layers.size(), 1u);
  EXPECT_EQ(form.sections()[0].layers[0].material, wool);
}

// The area fields: a first-section area above 10000 or a text that is no number is refused with a word at the
// field and changes nothing.
TEST(ConstructionEditor, SectionAreasOutOfRangeOrNotANumberAreSaid) {
  Scene s;
  const TMaterial* wool = s.material("Rock wool");
  ASSERT_TRUE(wool);
  TMatSection a, b;
  a.layers = {layerOf(wool, 0.2L)};
  a.FirstSectionDisplayArea = 8;
  b.layers = {layerOf(wool, 0.1L)};
  b.relativeProportion = 0.25L;
  TMaterialEditInfo rec;
  rec.ConstructionName = "Areas";
  rec.sections = {a, b};
  TfmEditMaterials form(nullptr, s.registry.get());
  form.setup("t", Scene::wallOptions(), rec);
  TConstructionSectionsPage* page = form.tsConstructionGraph;

  page->SelectLayerNode(0, -1);
  typeInto(page->enSectArea, "20000");
  EXPECT_DOUBLE_EQ(double(form.sections()[0].FirstSectionDisplayArea), 8);
  EXPECT_EQ(page->enSectArea->text(), "8.00");
  EXPECT_EQ(form.lastMessage(),
            "Surface ou longueur de cette section : la valeur doit être comprise entre 0 et 10000 m² ou m.");
  typeInto(page->enSectArea, "10000");
  EXPECT_DOUBLE_EQ(double(form.sections()[0].FirstSectionDisplayArea), 10000);

  const struct {
    int section;
    const char* typed;
  } words[] = {{0, "abc"}, {1, "abc"}, {1, "5x"}};
  for (const auto& w : words) {
    SCOPED_TRACE(w.typed);
    form.noteMessage(QString());
    page->SelectLayerNode(w.section, -1);
    typeInto(page->enSectArea, w.typed);
    EXPECT_DOUBLE_EQ(double(form.sections()[0].FirstSectionDisplayArea), 10000);
    EXPECT_DOUBLE_EQ(double(form.sections()[1].relativeProportion), 0.25);
    EXPECT_EQ(form.lastMessage(), "Surface ou longueur de cette section : la valeur n'est pas un nombre.");
    EXPECT_EQ(page->enSectArea->text(), w.section == 0 ? "10000.00" : "2500.00");
  }
}

// Under the Luxembourg norm the LCA counts no lifespan of a layer's own: the column shows the lifespan the
// LCA takes, in the plain font; under Minergie-ECO the layer's own, in blue bold.
TEST(ConstructionEditor, LifespanColumnShowsTheLifespanTheLCACounts) {
  Scene s;
  TMatSection a;
  a.layers = {layerOf(s.material("Reinforced concrete"), 0.2L), layerOf(s.material("Rock wool"), 0.14L)};
  a.layers[1].Lifespan = 25;
  TMaterialEditInfo rec;
  rec.sections = {a};
  rec.ConstructionName = "C";
  for (const TLCANorm norm : {cnMinergieEco, cnLux}) {
    SCOPED_TRACE(int(norm));
    s.services.norm = norm;
    TfmEditMaterials form(nullptr, s.registry.get());
    form.setup("t", Scene::wallOptions(), rec);
    ASSERT_EQ(form.lcaElement().sections.size(), 1);
    int counted = -1;
    for (const TLCAMaterial& m : form.lcaElement().sections[0].materials)
      if (m.input.originalLayerID == 1) counted = m.info.lifeSpan;
    ASSERT_GT(counted, 0);
    EXPECT_EQ(counted == 25, norm != cnLux);
    const QTreeWidgetItem* row = form.tsConstructionGraph->vtSections->topLevelItem(0)->child(1);
    EXPECT_EQ(row->text(TfmEditMaterials::colLifespan), QString::number(counted));
    EXPECT_EQ(row->font(TfmEditMaterials::colLifespan).bold(), norm != cnLux);
  }
}

}  // namespace forms_gui_test_construction_editor
