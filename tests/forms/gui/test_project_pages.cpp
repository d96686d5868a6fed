// The project pages on the data module's current project: every editing control writes its field, marks the
// project modified and asks for one recalculation (or none where the field needs none); numbers typed with
// "," read, unreadable ones are shown invalid and never stored; the preparatory-works tables write their
// text; the station list, the altitude, the situations and their escaped summary; a failed reconnection
// keeps the user's edits.

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>

#include <functional>

#include "../../shell/ShellTestFolders.h"
#include "TestPaths.h"
#include "uApplyControlStates.h"
#include "uDisplayNumbers.h"
#include "uLambdaConstruction.h"
#include "uMeteos.h"
#include "uNumericEdit.h"
#include "uOrmaGroup.h"
#include "uOrmaProject.h"
#include "udmTharmel.h"
#include "utsProject.h"

namespace {

class ProjectPages : public ::testing::Test {
 protected:
  void SetUp() override {
    udmTharmel::SetProgramFolder(testsupport::programDir());
    dm = std::make_unique<TdmTharmel>();
    dm->setMessageHandler([](const QString&, const QString&) {});
    QStringList comments;
    dm->LoadMeteos(comments);
    project = dm->NewProject({});
    ASSERT_TRUE(project);
    project->setMode(modPHBECO);
    project->setContent(contBuilding);
    project->setLCACalcNorm(cnFreeCh);
    host = std::make_unique<QWidget>();
    limits = new QComboBox(host.get());  // the home page's box
    limits->setObjectName("cbLimits");
    page = new TtsProject(host.get());
    TtsProject::THooks hooks;
    hooks.recalc = [this] { ++recalcs; };
    hooks.rebuildTree = [this] { ++rebuilds; };
    hooks.connectLCA = [this] { return connects; };
    hooks.statusMessage = [this](const TStatusSentence& s) { status << s.text; };
    hooks.editCalcOptionsNamed = [this](TOrmaCalcOptions& o, const QString& title, QString& name) {
      return editor ? editor(o, title, name) : false;
    };
    page->setHooks(hooks);
    page->fill();
    project->ResetModified(false);
  }
  void TearDown() override {
    host.reset();
    dm.reset();
    udmTharmel::SetProgramFolder(QString());
  }
  template <class T>
  T* child(const char* name) {
    auto* w = page->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void type(const char* name, const QString& text) {
    // One edit, as a paste would make it.
    auto* e = child<QLineEdit>(name);
    e->selectAll();
    e->insert(text);
  }
  void click(const char* name) { child<QAbstractButton>(name)->click(); }
  void choose(const char* name, int index) { child<QComboBox>(name)->setCurrentIndex(index); }

  ShellTestFolders folders;
  std::unique_ptr<TdmTharmel> dm;
  TOrmaProject* project = nullptr;
  std::unique_ptr<QWidget> host;
  QComboBox* limits = nullptr;
  TtsProject* page = nullptr;
  int recalcs = 0, rebuilds = 0;
  bool connects = true;
  bool initialCorrect = false;
  QStringList status;
  std::function<bool(TOrmaCalcOptions&, const QString&, QString&)> editor;
};

}  // namespace

// One row per handler: the control, what the user does, the field it must change, and whether the node is
// recalculated.
TEST_F(ProjectPages, EveryHandlerWritesItsField) {
  using P = const TOrmaProject&;
  const struct {
    const char* name;
    std::function<void()> act;
    std::function<bool(P)> field;
    bool recalc;
    TLCANorm norm = cnFreeCh;  // Minergie-ECO for the quick calculation, which Free (CH) does not offer
  } rows[] = {
      {"edName_Bat", [&] { type("edName_Bat", "Villa"); },
       [](P p) { return p.ProjectAddr.company == "Villa"; }, false},
      {"edMOE_Mail", [&] { type("edMOE_Mail", "a@b.ch"); }, [](P p) { return p.OwnerAddr.EMail == "a@b.ch"; },
       false},
      {"edNom_Coll_Res", [&] { type("edNom_Coll_Res", "Anna"); },
       [](P p) { return p.AuthorAddr.firstlastname == "Anna"; }, false},
      {"meCommentContain1", [&] { child<QPlainTextEdit>("meCommentContain1")->setPlainText("a\nb"); },
       [](P p) { return p.CommentContain1 == "a\nb"; }, false},
      {"edLuxPassNummer", [&] { type("edLuxPassNummer", "X7"); }, [](P p) { return p.LenozExpertNr == "X7"; },
       false},
      {"edBLS", [&] { type("edBLS", "80"); }, [](P p) { return p.BLSStored() == 80; }, true},
      {"enPVAutoConso", [&] { type("enPVAutoConso", "35"); },
       [](P p) { return std::abs(double(p.PVAutoConso) - 0.35) < 1e-12; }, true},
      {"enLCAQuickintWallAvgHeight", [&] { type("enLCAQuickintWallAvgHeight", "2,75"); },
       [](P p) { return p.LCACalcOpts().quickParams.intWallAvgHeight == 2.75; }, true, cnMinergieEco},
      {"cb__ProjectType", [&] { choose("cb__ProjectType", 1); }, [](P p) { return p.IsRenovation(); }, true},
      {"cb__PVAutoConsoMode", [&] { choose("cb__PVAutoConsoMode", 2); },
       [](P p) { return p.PVAutoConsoMode == 2; }, true},
      {"ck__LCAIsManuf", [&] { click("ck__LCAIsManuf"); }, [](P p) { return p.LCACalcOpts().useDataManuf; },
       true},
      {"ck__UseLoss", [&] { click("ck__UseLoss"); }, [](P p) { return p.LCACalcOpts().useLoss; }, true},
      {"cb__UseTransport", [&] { choose("cb__UseTransport", 2); },
       [](P p) { return p.LCACalcOpts().useTransport == LCATransportUser; }, true},
      {"rb__NbReplFrac", [&] { click("rb__NbReplFrac"); },
       [](P p) { return p.LCACalcOpts().nbReplType == nrFrac; }, true},
      {"cbLCACoffrage", [&] { choose("cbLCACoffrage", 1); },
       [](P p) { return p.LCACalcOpts().coffrage == cofReinforcedConcrete; }, true},
      {"cbLCASmallBuilding", [&] { choose("cbLCASmallBuilding", 2); },
       [](P p) { return p.LCACalcOpts().smallBuilding == small500; }, true},
      {"rgEnv0__ConstKindIntMassive", [&] { click("rgEnv0__ConstKindIntMassive"); },
       [](P p) { return p.LCACalcOpts().quickParams.intWallType == iwMassivbau; }, true, cnMinergieEco},
      {"rg2__IntWallHigh", [&] { click("rg2__IntWallHigh"); },
       [](P p) { return p.LCACalcOpts().quickParams.intWallDegree == degHigh; }, true, cnMinergieEco},
      {"rgNoise1__IntWallNoiseHigh", [&] { click("rgNoise1__IntWallNoiseHigh"); },
       [](P p) { return p.LCACalcOpts().quickParams.intWallNoiseProtect == npHigh; }, true, cnMinergieEco},
      {"ck__LCARenElect", [&] { click("ck__LCARenElect"); },
       [](P p) { return p.LCACalcOpts().quickParams.renovTechnical.renovElectrical; }, true, cnMinergieEco},
      {"ck__LCAquickUseBHE", [&] { click("ck__LCAquickUseBHE"); },
       [](P p) { return p.LCACalcOpts().quickParams.useBHE; }, true, cnMinergieEco},
      {"enLCAQuickNHFloorArea", [&] { type("enLCAQuickNHFloorArea", "120"); },
       [](P p) { return p.catFloorArea(0) == 120; }, true, cnMinergieEco},
      {"enLCAQuickUgFloorNb", [&] { type("enLCAQuickUgFloorNb", "2"); },
       [](P p) { return p.LCACalcOpts().quickParams.ugFloorNb == 2; }, true, cnMinergieEco},
      {"enLCAexcavLength", [&] { type("enLCAexcavLength", "12,5"); },
       [](P p) { return p.ExcavLength == 12.5L; }, true},
      {"rb__LCAExcavSpec", [&] { click("rb__LCAExcavSpec"); }, [](P p) { return p.ExcavModeStored == 1; },
       true},
      {"cbLCAexcavVehicle", [&] { choose("cbLCAexcavVehicle", 3); },
       [](P p) { return p.ExcavVehicle == lcaExcavVehicle400; }, true},
      {"enLCAexcavDensity", [&] { type("enLCAexcavDensity", "1800"); },
       [](P p) { return p.ExcavDensity == 1800; }, true},
      {"rbOrmaNormSIA", [&] { click("rbOrmaNormSIA"); },
       [](P p) { return p.calcoptions().NormForCalc == ormanorm_SIA; }, false},
      {"cb__OrmaNormVersion", [&] { choose("cb__OrmaNormVersion", 0); },
       [](P p) { return p.calcoptions().NormVersion == unVerOld; }, false},
      {"ck__ChangeMeteoFromAltitude", [&] { child<QCheckBox>("ck__ChangeMeteoFromAltitude")->toggle(); },
       [this](P p) { return p.calcoptions().CorrectMeteoWithAlt != initialCorrect; }, false},
  };
  initialCorrect = project->calcoptions().CorrectMeteoWithAlt;
  project->LCACalcOpts().useQuickCalc = true;  // the quick-calculation pages take input
  page->fill();
  if (project->calcoptions().NormVersion == unVerOld) {
    // The version row must change something: start from the other version.
    TOrmaCalcOptions o = project->calcoptions();
    o.NormVersion = unVer2014;
    project->setCalcoptions(o);
    page->fill();
  }
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    if (project->LCACalcNorm() != r.norm) {
      project->setLCACalcNorm(r.norm);
      page->fill();
    }
    project->ResetModified(false);
    recalcs = 0;
    r.act();
    EXPECT_TRUE(r.field(*project));
    EXPECT_TRUE(project->Modified());
    EXPECT_EQ(recalcs, r.recalc ? 1 : 0);
  }
}

TEST_F(ProjectPages, FillingChangesNothingButAnUnofferedThicknessVisibly) {
  // Concrete floors offer no 14 cm. Without the quick calculation the project keeps its value.
  project->setLCACalcNorm(cnMinergieEco);
  project->LCACalcOpts().quickParams.intFloorType = ifBetondecke;
  project->LCACalcOpts().quickParams.intFloorThickness = ifT1;
  project->ResetModified(false);
  page->fill();
  EXPECT_EQ(project->LCACalcOpts().quickParams.intFloorThickness, ifT1);
  EXPECT_FALSE(project->Modified());
  // With it, the fill takes the first thickness and says the project changed.
  project->LCACalcOpts().useQuickCalc = true;
  project->LCACalcOpts().quickParams.intFloorType = ifBetondecke;
  project->LCACalcOpts().quickParams.intFloorThickness = ifT1;
  project->ResetModified(false);
  page->fill();
  EXPECT_EQ(project->LCACalcOpts().quickParams.intFloorThickness, ifT3);
  EXPECT_EQ(child<QComboBox>("cbIntFloorThickness")->currentText(), "18cm");
  EXPECT_TRUE(project->Modified());
  // Filled again: nothing to change.
  const QString text = project->ProjectFileText();
  project->ResetModified(false);
  page->fill();
  EXPECT_FALSE(project->Modified());
  EXPECT_EQ(project->ProjectFileText(), text);
  EXPECT_EQ(recalcs, 0);
  // A floor type chosen refills the thicknesses and keeps an offered one.
  child<QAbstractButton>("rgLCAQuickintFloorType_1")->click();
  EXPECT_EQ(project->LCACalcOpts().quickParams.intFloorType, ifBrettstapeldecke);
  EXPECT_EQ(project->LCACalcOpts().quickParams.intFloorThickness, ifT3);
  EXPECT_EQ(child<QComboBox>("cbIntFloorThickness")->count(), 5);
  EXPECT_EQ(recalcs, 1);
}

// The quick calculation switched on counts the floor thickness it shows: concrete at 14 cm (what a new
// project stores) becomes 18 cm, stored before the recalculation.
TEST_F(ProjectPages, QuickCalculationSwitchedOnStoresTheThicknessItShows) {
  project->setLCACalcNorm(cnMinergieEco);
  TQuickParams& q = project->LCACalcOpts().quickParams;
  ASSERT_EQ(q.intFloorType, ifBetondecke);
  ASSERT_EQ(q.intFloorThickness, ifT1);
  page->fill();
  project->ResetModified(false);
  TLCAIntFloorThickness counted = ifT1;
  page->hooks().recalc = [&] {
    ++recalcs;
    counted = project->LCACalcOpts().quickParams.intFloorThickness;
  };
  click("rbQuickCalc1");
  ASSERT_TRUE(project->LCACalcOpts().useQuickCalc);
  EXPECT_EQ(q.intFloorThickness, ifT3);
  EXPECT_EQ(counted, ifT3);
  EXPECT_EQ(recalcs, 1);
  EXPECT_TRUE(project->Modified());
  auto* thickness = child<QComboBox>("cbIntFloorThickness");
  EXPECT_EQ(thickness->currentText(), "18cm");
  EXPECT_EQ(thickness->currentData().toInt(), int(ifT3));
}

// "Type de projet" shows or hides the renovation's quick-calculation tab and check boxes at once.
TEST_F(ProjectPages, ProjectTypeShowsTheRenovationChoicesAtOnce) {
  project->setLCACalcNorm(cnMinergieEco);
  project->LCACalcOpts().useQuickCalc = true;
  page->fill();
  const auto renovationShown = [&] {
    const bool tab = IsShownInPage(child<QWidget>("ts__ECORenovation"));
    EXPECT_EQ(IsShownInPage(child<QWidget>("ck__LCARenElect")), tab);
    EXPECT_EQ(IsShownInPage(child<QWidget>("ts__Excavation")), !tab);
    return tab;
  };
  ASSERT_FALSE(renovationShown());
  choose("cb__ProjectType", 1);
  EXPECT_TRUE(renovationShown());
  choose("cb__ProjectType", 0);
  EXPECT_FALSE(renovationShown());
}

TEST_F(ProjectPages, UnreadableNumbersAreShownInvalidAndNeverStored) {
  project->setBLS(60);
  page->fill();
  project->ResetModified(false);
  type("edBLS", "abc");
  EXPECT_FALSE(child<TNumericEdit>("edBLS")->IsValid());
  EXPECT_EQ(project->BLSStored(), 60);
  EXPECT_FALSE(project->Modified());
  EXPECT_EQ(recalcs, 0);

  // The area grid: "," reads as a decimal separator; a cell that does not read stays out, and an area takes
  // no sign nor exponent, so a negative area is never stored.
  auto* grid = child<QTableWidget>("gdAffectations");
  struct AreaCase {
    const char* text;
    double stored;
    int recalcs;
    bool refused;
  };
  for (const AreaCase& c :
       {AreaCase{"120,5", 120.5, 1, false}, AreaCase{"12a", 120.5, 1, true}, AreaCase{"-10", 120.5, 1, true},
        AreaCase{"1e3", 120.5, 1, true}, AreaCase{" 80.25 ", 80.25, 2, false}}) {
    SCOPED_TRACE(c.text);
    grid->item(3, 2)->setText(c.text);
    EXPECT_DOUBLE_EQ(project->catFloorArea(3), c.stored);
    EXPECT_EQ(recalcs, c.recalcs);
    EXPECT_EQ(grid->item(3, 2)->background().color() == QColor(0xFF, 0xC0, 0xC0), c.refused);
  }
}

TEST_F(ProjectPages, PrepWorkTablesWriteTheirText) {
  auto* piles = child<QTableWidget>("taLCAPiles");
  child<QPushButton>("bbAdd_taLCAPiles")->click();
  ASSERT_EQ(piles->rowCount(), 1);
  piles->setItem(0, 0, new QTableWidgetItem("pile-type"));
  EXPECT_EQ(project->PrepWorkPiles, "");               // no quantity yet: nothing written
  piles->setItem(0, 1, new QTableWidgetItem("-7,5"));  // a negative length is refused
  EXPECT_EQ(project->PrepWorkPiles, "");
  EXPECT_EQ(piles->item(0, 1)->background().color(), QColor(0xFF, 0xC0, 0xC0));
  piles->item(0, 1)->setText("7,5");
  EXPECT_EQ(project->PrepWorkPiles, "pile-type=7.5");
  EXPECT_TRUE(project->Modified());
  // Deleting the last row leaves the empty text (the water pumping alike).
  piles->setCurrentCell(0, 0);
  child<QPushButton>("bbDelete_taLCAPiles")->click();
  EXPECT_EQ(project->PrepWorkPiles, "");
  project->PrepWorkWaterPumping = "w=3";
  page->fill();
  auto* pumping = child<QTableWidget>("taLCAWaterPumping");
  ASSERT_EQ(pumping->rowCount(), 1);
  pumping->setCurrentCell(0, 0);
  child<QPushButton>("bbDelete_taLCAWaterPumping")->click();
  EXPECT_EQ(project->PrepWorkWaterPumping, "");
  EXPECT_EQ(recalcs, 0);
}

TEST_F(ProjectPages, LimitBoxesFollowEachOtherAndAFailedConnectionKeepsTheEdits) {
  project->setLCACalcNorm(cnMinergieEco);
  page->fill();
  auto* own = child<QComboBox>("cbLimits__1");
  ASSERT_GT(own->count(), 1);
  for (int i = 0; i < own->count(); ++i) limits->addItem(own->itemText(i), own->itemData(i));
  own->setCurrentIndex(1);
  emit own->activated(1);
  EXPECT_EQ(int(project->LCACalcOpts().threshold), own->itemData(1).toInt());
  EXPECT_EQ(limits->currentIndex(), 1);
  limits->setCurrentIndex(0);
  page->LCAParamsChange(limits);
  EXPECT_EQ(own->currentIndex(), 0);
  EXPECT_EQ(int(project->LCACalcOpts().threshold), own->itemData(0).toInt());

  type("edName_Bat", "Kept");
  connects = false;
  recalcs = 0;
  project->ResetModified(false);
  page->onDataVersion(datKBOB2016);
  EXPECT_EQ(project->LCACalcOpts().dataVersion, datKBOB2016);
  EXPECT_TRUE(project->Modified());
  EXPECT_EQ(project->ProjectAddr.company, "Kept");
  ASSERT_EQ(status.size(), 1);
  EXPECT_EQ(recalcs, 0);  // nothing computed on a connection that failed
}

TEST_F(ProjectPages, StationsAltitudeAndSituations) {
  auto* country = child<QComboBox>("cbMeteoCountry");
  auto* stations = child<QComboBox>("cbStation");
  if (country->findText("CH") < 0) GTEST_SKIP() << "no Swiss stations in the program folder";
  country->setCurrentIndex(-1);
  project->ResetModified(false);
  country->setCurrentIndex(country->findText("CH"));
  ASSERT_GT(stations->count(), 0);
  // Swiss stations by their names, foreign ones followed by the reference of their data.
  // Each entry holds its station's identifier.
  TMeteo* first = dm->GetMeteoById(stations->itemData(0).toString());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(stations->itemText(0), first->station());
  EXPECT_EQ(project->calcoptions().meteo, first);
  EXPECT_TRUE(project->Modified());
  for (int i = 0; i < country->count(); ++i) {
    if (country->itemText(i) == "CH") continue;
    country->setCurrentIndex(i);
    if (stations->count() > 0) {
      TMeteo* foreign = dm->GetMeteoById(stations->itemData(0).toString());
      ASSERT_NE(foreign, nullptr);
      EXPECT_EQ(stations->itemText(0),
                foreign->station() + " (" + METReferencesDisplayText(foreign->HumReference()) + ")");
    }
    break;
  }
  country->setCurrentIndex(country->findText("CH"));
  // The station's own altitude typed sets the default altitude, any other clears it.
  click("rbOrmaNormISO");
  choose("cb__OrmaNormVersion", 1);  // ISO 2014: the altitude matters
  const TMeteo* m = project->calcoptions().meteo;
  ASSERT_NE(m, nullptr);
  type("enAltitude", QString::number(double(m->Altitude()) + 100));
  EXPECT_FALSE(project->calcoptions().DefaultAltitude);
  type("enAltitude", QString::number(double(m->Altitude())));
  EXPECT_TRUE(project->calcoptions().DefaultAltitude);

  // Situations: added, edited through the options editor (name escaped in the summary), cancelled,
  // deleted.
  auto* grid = child<QTableWidget>("dgGroups");
  page->UpdateProjectPageState();
  EXPECT_FALSE(grid->isEnabled());
  click("bbSitu__Add");
  ASSERT_EQ(project->GroupsCount(), 1);
  EXPECT_TRUE(grid->isEnabled());
  editor = [](TOrmaCalcOptions& o, const QString&, QString& name) {
    name = "<b>Nord</b>";
    o.HriType = ormaHT_Constant;
    o.HriConst = 0.5;
    return true;
  };
  click("bbSitu__Edit");
  TOrmaGroup* g = project->Groups(0);
  EXPECT_EQ(g->name(), "<b>Nord</b>");
  EXPECT_EQ(grid->item(0, 0)->text(), "<b>Nord</b>");
  // Columns: name, situation, Rsi, Rse, interior, exterior; the resistances of the U-value.
  ASSERT_EQ(grid->columnCount(), 6);
  EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "Rsi");
  EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "Rse");
  long double rsi = 0, rse = 0;
  GetCalcOptionsSurfResistances(g->calcoptions(), false, SurfPurposeUValue, rsi, rse);
  ASSERT_GT(rsi, 0);
  EXPECT_EQ(grid->item(0, 2)->text(), FormatDisplayDigits(double(rsi), 3));
  EXPECT_EQ(grid->item(0, 3)->text(), FormatDisplayDigits(double(rse), 3));
  EXPECT_TRUE(grid->item(0, 4)->text().contains("const. 0.5"));
  const QString html = child<QTextBrowser>("htmlGroup")->toHtml();
  EXPECT_TRUE(html.contains("&lt;b&gt;Nord&lt;/b&gt;")) << html.toStdString();
  editor = [](TOrmaCalcOptions& o, const QString&, QString& name) {
    name = "changed";
    o.HriConst = 0.9;
    return false;
  };
  click("bbSitu__Edit");
  EXPECT_EQ(g->name(), "<b>Nord</b>");
  EXPECT_DOUBLE_EQ(double(g->calcoptions().HriConst), 0.5);
  click("bbSitu__Delete");
  EXPECT_EQ(project->GroupsCount(), 0);
  EXPECT_FALSE(grid->isEnabled());
}

// A tab whose page the state hides goes with its tab, also when the page sits in a scroll area: the project's
// "Options LCA" tab is there only with an LCA, the building-physics options tab in every mode.
TEST_F(ProjectPages, HiddenOptionPagesTakeTheirTabsAway) {
  auto* tabs = child<QTabWidget>("pcProject");
  ASSERT_NE(tabs, nullptr);
  const auto tabShown = [&](const char* pageName) {
    QWidget* shown = child<QWidget>(pageName);
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i) == shown || tabs->widget(i)->isAncestorOf(shown)) return tabs->isTabVisible(i);
    ADD_FAILURE() << "no tab holds " << pageName;
    return false;
  };
  struct Case {
    TOrmaMode mode;
    bool lcaTab;
  };
  for (const Case c : {Case{modPHB, false}, Case{modECO, true}, Case{modPHBECO, true}}) {
    SCOPED_TRACE(int(c.mode));
    project->setMode(c.mode);
    page->UpdateProjectPageState();
    EXPECT_EQ(tabShown("ts__OrmaOptionsLCA"), c.lcaTab);
    EXPECT_TRUE(tabShown("ts__OrmaOptionsPHB"));
    EXPECT_EQ(IsShownInPage(child<QWidget>("ts__OrmaOptionsLCA")), c.lcaTab);
  }
}
