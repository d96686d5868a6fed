// The home page on the data module's current project: the norm summary renders, a value the norm does not
// allow is corrected visibly (project modified, status sentence), and the content, mode and norm choices
// change the project and tell the window.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QTextBrowser>

#include "../../shell/ShellTestFolders.h"
#include "TestPaths.h"
#include "uOrmaProject.h"
#include "uTranslater.h"
#include "udmTharmel.h"
#include "utsHome.h"

namespace forms_gui_test_home_page {

namespace {

class HomePage : public ::testing::Test {
 protected:
  void SetUp() override {
    udmTharmel::SetProgramFolder(testsupport::programDir());
    dm = std::make_unique<TdmTharmel>();
    dm->setMessageHandler([](const QString&, const QString&) {});
    project = dm->NewProject({});
    ASSERT_TRUE(project);
  }
  void TearDown() override {
    page.reset();
    dm.reset();
  }
  void makePage() {
    page = std::make_unique<TtsHome>();
    TtsHome::THooks hooks;
    hooks.statusMessage = [this](const TStatusSentence& s) { status << s.text; };
    hooks.projectChanged = [this] { ++changes; };
    page->setHooks(hooks);
  }
  ShellTestFolders folders;
  std::unique_ptr<TdmTharmel> dm;
  TOrmaProject* project = nullptr;
  std::unique_ptr<TtsHome> page;
  QStringList status;
  int changes = 0;
};

TEST_F(HomePage, RendersTheNormSummaryAndCorrectsRefusedValuesVisibly) {
  project->setMode(modECO);
  project->setContent(contBuilding);
  project->setLCACalcNorm(cn3901);
  project->LCACalcOpts().threshold = limMinergieEco;  // not a SIA 390/1 threshold
  project->LCACalcOpts().calcVersion = verMECO2023;
  project->LCACalcOpts().dataVersion = datKBOB2022v7;
  project->ResetModified(false);
  makePage();
  EXPECT_FALSE(project->Modified());  // making the page fills nothing
  const QStringList said = page->UpdateHomePage();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].contains("SIA3901:2025"));
  EXPECT_EQ(status, said);
  EXPECT_EQ(project->LCACalcOpts().threshold, limSIA3901);
  EXPECT_TRUE(project->Modified());
  // Filled again: nothing more to correct.
  status.clear();
  EXPECT_TRUE(page->UpdateHomePage().isEmpty());
  EXPECT_TRUE(status.isEmpty());

  const QString html = page->htmlMode()->toHtml();
  EXPECT_TRUE(html.contains("SIA 390/1"));
  EXPECT_TRUE(html.contains("NRE, GWP"));
  EXPECT_TRUE(html.contains("Energie d'exploitation comprise (SIA 390/1)"));
  auto* limits = page->findChild<QComboBox*>("cbLimits");
  ASSERT_TRUE(limits);
  EXPECT_EQ(limits->count(), 1);
  EXPECT_EQ(limits->currentText(), "SIA3901:2025");
  EXPECT_EQ(page->findChild<QComboBox*>("cbDataVersion")->count(), 3);
}

TEST_F(HomePage, ChoicesChangeTheProjectAndMarkItModified) {
  project->setMode(modPHBECO);
  project->setContent(contBuilding);
  makePage();
  page->UpdateHomePage();
  project->ResetModified(false);

  page->findChild<QRadioButton*>("rb__ConstrElements")->click();
  EXPECT_EQ(project->Content(), contElems);
  EXPECT_TRUE(project->Modified());
  EXPECT_EQ(changes, 1);

  project->setContent(contBuilding);
  page->modeMenu()->findChild<QAction*>("me__PHB")->trigger();
  EXPECT_EQ(project->Mode(), modPHB);
  EXPECT_EQ(project->Content(), contElems);  // building physics alone: construction elements
  EXPECT_TRUE(page->findChild<QRadioButton*>("rb__ConstrElements")->isChecked());

  page->modeMenu()->findChild<QAction*>("me__ecobilan")->trigger();
  ASSERT_EQ(page->normMenu()->actions().size(), 7);
  page->normMenu()->findChild<QAction*>("meNorm2")->trigger();
  EXPECT_EQ(project->LCACalcNorm(), cn2000W);
  EXPECT_EQ(changes, 4);
}

TEST_F(HomePage, TheNoLimitThresholdIsNamedInTheActiveLanguage) {
  // A norm without thresholds offers the one entry "no limit"; the names of labels and norms stay as they
  // are.
  project->setMode(modECO);
  project->setContent(contBuilding);
  project->setLCACalcNorm(cnFreeCh);
  ASSERT_TRUE(dm->dico());
  const struct {
    int lang;
    const char* text;
  } cases[] = {{0, "Aucune limite"}, {1, "Keine Grenzwerte"}, {2, "No limit"}, {3, "Nessun limite"}};
  makePage();
  for (const auto& c : cases) {
    dm->dico()->SetActiveLang(c.lang);
    page->UpdateHomePage();
    auto* limits = page->findChild<QComboBox*>("cbLimits");
    ASSERT_TRUE(limits);
    ASSERT_EQ(limits->count(), 1);
    EXPECT_EQ(limits->currentText(), QString::fromUtf8(c.text)) << c.lang;
  }
  dm->dico()->SetActiveLang(0);
}

}  // namespace

// Building physics alone has no LCA: what is analysed (it is always construction elements), its norm,
// limits and versions leave the page with their labels; they come back with the LCA.
TEST_F(HomePage, BuildingPhysicsAloneHidesTheLCAChoices) {
  project->setContent(contElems);
  makePage();
  const char* lcaChoices[] = {"gb__WhatToAnalyse", "sbNorm",        "la__LCANorm",
                              "cbLimits",          "la__Threshold", "cbCalcVersion",
                              "la__CalcVersion",   "cbDataVersion", "la__DataVersion"};
  struct Case {
    TOrmaMode mode;
    bool shown;
  };
  for (const Case c : {Case{modPHB, false}, Case{modECO, true}, Case{modPHBECO, true}}) {
    SCOPED_TRACE(int(c.mode));
    project->setMode(c.mode);
    page->UpdateHomePage();
    for (const char* name : lcaChoices) {
      auto* w = page->findChild<QWidget*>(name);
      ASSERT_NE(w, nullptr) << name;
      EXPECT_EQ(!w->isHidden(), c.shown) << name;
    }
    EXPECT_EQ(page->findChild<QWidget*>("gb__WhatToAnalyse")->isEnabled(), c.shown);
    EXPECT_FALSE(page->findChild<QWidget*>("la__AnalysisMode")->isHidden());
  }
}

}  // namespace forms_gui_test_home_page
