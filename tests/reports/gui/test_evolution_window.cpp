// The evolution window on the shipped sample projects, offscreen: the years computed under the progress
// dialog and drawn in the preference colours, the series boxes, the renovation's per-year box, a cancel from
// the progress dialog and a failing calculation, each leaving the project's file text as it was.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtCharts/QChart>

#include <stdexcept>

#include "../../meImpacts/test_material_lca_support.h"
#include "../../shell/sample_projects_support.h"
#include "FakeTharmelServices.h"
#include "uLCABuilding.h"
#include "uLCAChartsDisplay.h"
#include "uLCALimitChart.h"
#include "uMemTableCsv.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uTranslater.h"
#include "uTranslaterWidgets.h"
#include "udmLCA.h"
#include "ufmEvolution.h"
#include "ufmIncertProgress.h"

namespace {

// Runs the evolution window offscreen against sample projects and checks what it computes, draws,
// prints and reports. The fixture loads one LCA module and holds it in use while a test runs. A
// test opens a sample, hands it to a window, calls ComputeEvolution and then reads the years,
// charts and widgets. Signal handlers and any replacement for the yearly calculation must be in
// place before ComputeEvolution, because they act while it runs.
class EvolutionWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
    // A fatal failure here ends SetUp before the module is taken into use, and GoogleTest then
    // skips the test body, so the tests use lca without checking it.
    ASSERT_NE(lca, nullptr);
    use = std::make_unique<lcatest::TUseModule>(lca);
  }
  TdmLCA* lca = nullptr;
  std::unique_ptr<lcatest::TUseModule> use;
  // Built with the fixture, so it exists before SetUp asks for the module.
  sampletest::ProgramLibraries libs;
};

int pixelsOf(const QImage& image, int colour) {
  // The alpha byte is masked off and the match is exact. Blended pixels at the edges of a shape
  // are not counted, which is why the tests ask for more than 20 pixels and not for an exact
  // number.
  const QRgb want = LCAColorToQColor(colour).rgb() & 0xFFFFFF;
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == want) ++n;
  return n;
}

}  // namespace

TEST_F(EvolutionWindow, DrawsTheYearsInThePreferenceColours) {
  auto p = sampletest::openSample(sampletest::kHouse);
  TLCAPrefs prefs = DefaultLCAPrefs();
  // Both test colours read the same with red and blue exchanged, so this test does not depend on
  // the byte order of the preference colours.
  prefs.colTotalMaterials = 0xFF00FF;
  prefs.colTotal = 0x00A000;
  TfmEvolution w;
  w.setLCAPrefs(prefs);
  w.setProject(p.get());
  int lastPosition = -1;
  QString lastLabel;
  QObject::connect(&w, &TfmEvolution::progressShown, [&](TfmIncertProgress* d) {
    // The dialog is only reachable through progressShown, so the second connection is made inside
    // the first. d is captured by value because the outer handler's parameter is gone by the time
    // positions arrive.
    QObject::connect(d, &TfmIncertProgress::positionChanged, [&, d](int pos) {
      lastPosition = pos;
      lastLabel = d->laValue->text();
    });
  });
  ASSERT_TRUE(w.ComputeEvolution());
  EXPECT_EQ(w.years().size(), 60);
  // Positions count from 0 and the label from 1: the 60th year is position 59 with the text "année
  // 60".
  EXPECT_EQ(lastPosition, 59);
  EXPECT_EQ(lastLabel, QStringLiteral("Calcul année 60"));
  EXPECT_TRUE(w.ckByYear->isEnabled());  // a new building
  QChart* chart = w.charts()[0];
  // Three curves for four boxes: the total starts unticked, so its colour must be absent until the
  // box is ticked, which redraws without a new computation.
  EXPECT_EQ(chart->series().size(), 3);
  EXPECT_GT(pixelsOf(RenderChartToImage(chart, QSize(600, 400)), prefs.colTotalMaterials), 20);
  EXPECT_EQ(pixelsOf(RenderChartToImage(chart, QSize(600, 400)), prefs.colTotal), 0);
  w.ckTotal2->setChecked(true);
  EXPECT_GT(pixelsOf(RenderChartToImage(chart, QSize(600, 400)), prefs.colTotal), 20);
  // Nothing ticked: empty charts that keep their titles.
  for (QCheckBox* c : {w.ckMaterials, w.ckTechnical, w.ckEnergyConso, w.ckTotal2}) c->setChecked(false);
  for (QChart* c : w.charts()) {
    EXPECT_TRUE(c->series().isEmpty());
    EXPECT_FALSE(c->title().isEmpty());
  }
}

// The printed picture's legend names the curves drawn beside their colours, without the screen's tick boxes;
// a curve left out is not in it. The window shows its boxes again afterwards.
TEST_F(EvolutionWindow, PrintedLegendNamesTheCurvesDrawnWithoutTickBoxes) {
  auto p = sampletest::openSample(sampletest::kHouse);
  TfmEvolution w;
  w.setProject(p.get());
  ASSERT_TRUE(w.ComputeEvolution());
  // The final isVisible checks need a shown window, since a widget in a hidden window never counts
  // as visible.
  w.show();
  const std::array<QCheckBox*, 4> boxes = {w.ckMaterials, w.ckTechnical, w.ckEnergyConso, w.ckTotal2};
  ASSERT_FALSE(w.ckTotal2->isChecked());
  int printed = 0;
  // The print layout is examined inside the handler, because the boxes are back once the click
  // returns. The counter proves that the handler ran; without it these checks could be skipped
  // unnoticed.
  QObject::connect(&w, &TfmEvolution::printRequested, [&](QWidget* area) {
    ++printed;
    QStringList names;
    for (QLabel* l : area->findChildren<QLabel*>())
      if (l->objectName().startsWith("laPrinted") && l->isVisibleTo(area)) names << l->text();
    for (QCheckBox* b : boxes) EXPECT_FALSE(b->isVisibleTo(area)) << b->objectName().toStdString();
    EXPECT_EQ(names, (QStringList{w.ckMaterials->text(), w.ckTechnical->text(), w.ckEnergyConso->text()}));
    EXPECT_FALSE(area->findChild<QLabel*>("imgTotal2")->isVisibleTo(area));
  });
  w.findChild<QPushButton*>("bb__Print")->click();
  EXPECT_EQ(printed, 1);
  for (QCheckBox* b : boxes) EXPECT_TRUE(b->isVisible());
}

TEST_F(EvolutionWindow, RenovationKeepsThePerYearTickDisabled) {
  auto p = sampletest::openSample(sampletest::kApartments);
  ASSERT_TRUE(p->IsRenovation());
  TfmEvolution w;
  w.setProject(p.get());
  ASSERT_TRUE(w.ComputeEvolution());
  EXPECT_FALSE(w.ckByYear->isEnabled());
  EXPECT_TRUE(w.ckByYear->isChecked());
}

// An element whose construction cannot be found: the window names it and draws the rest of the building.
TEST_F(EvolutionWindow, NamesWhatIsLeftOutAndDrawsTheRest) {
  auto p = sampletest::openSample(sampletest::kHouse);
  TOrmaItem* lost = p->AddItem(false);
  lost->SetInfos("7B1D2C3E-0000-4000-8000-00000000DEAD", false, false);
  lost->setName("Mur disparu");
  TLCAPrefs prefs = DefaultLCAPrefs();
  prefs.colTotalMaterials = 0xFF00FF;
  TfmEvolution w;
  w.setLCAPrefs(prefs);
  w.setProject(p.get());
  ASSERT_TRUE(w.ComputeEvolution());
  auto* leftOut = w.findChild<QLabel*>(QStringLiteral("laEvoLeftOut"));
  ASSERT_NE(leftOut, nullptr);
  // The window is never shown here, so isVisible would be false in any case; isHidden tells
  // whether the label itself is hidden.
  EXPECT_FALSE(leftOut->isHidden());
  EXPECT_TRUE(leftOut->text().contains(QStringLiteral("Mur disparu"))) << leftOut->text().toStdString();
  ASSERT_EQ(w.years().size(), 60);
  EXPECT_GT(w.years().last().impPhases.impTotal[1], 0);
  EXPECT_GT(pixelsOf(RenderChartToImage(w.charts()[0], QSize(600, 400)), prefs.colTotalMaterials), 20);
}

// Cancel at year 10 from the dialog's button, and an exception at year 10: nothing shown, project as it was.
TEST_F(EvolutionWindow, CancelAndFailureLeaveTheProjectAsItWas) {
  auto p = sampletest::openSample(sampletest::kApartments);
  ASSERT_TRUE(p->CalcLCA(-1));
  const QString before = p->ProjectFileText();
  // A copy, not a reference, so that later changes to the project's building show up in the
  // comparison.
  const TLCABuilding building = p->LCABuilding();
  {
    TfmEvolution w;
    w.setProject(p.get());
    int calls = 0;
    w.setYearCalc([&](TLCABuilding& b, TLCANorm norm, const TLCACalcOptions& o) {
      ++calls;
      QString error;
      return CalcBuildingLCA(b, norm, o, error);
    });
    QObject::connect(&w, &TfmEvolution::progressShown, [&](TfmIncertProgress* d) {
      QObject::connect(d, &TfmIncertProgress::positionChanged, [d](int pos) {
        // Position 9 is the tenth year, so the cancel must stop the run after exactly ten calls,
        // before an eleventh year is calculated.
        if (pos == 9) d->bbCancel->click();
      });
    });
    EXPECT_FALSE(w.ComputeEvolution());
    EXPECT_EQ(calls, 10);
    EXPECT_TRUE(w.years().isEmpty());
  }
  {
    FakeTharmelServices services;
    TfmEvolution w;
    w.setProject(p.get());
    w.setYearCalc([](TLCABuilding& b, TLCANorm norm, const TLCACalcOptions& o) -> bool {
      // ComputeEvolution has to turn the exception into a false result; one that escaped would
      // fail the test.
      if (o.year == 10) throw std::runtime_error("year 10");
      QString error;
      return CalcBuildingLCA(b, norm, o, error);
    });
    EXPECT_FALSE(w.ComputeEvolution());
    EXPECT_TRUE(w.years().isEmpty());
  }
  // Compared after both blocks, so the destruction of the two windows is covered too.
  EXPECT_EQ(p->ProjectFileText(), before);
  EXPECT_TRUE(p->LCABuilding() == building);
}

TEST_F(EvolutionWindow, ReadsInGermanAndEnglish) {
  FakeTharmelServices services;
  TMemTable dico;
  TMemTableCsv::loadFromFile(dico, testsupport::programDir() + "/dico.kbm", csvDicoFormat());
  TTranslater translater(&dico, 0);
  AddWidgetTranslation(&translater);
  services.translater = &translater;
  auto p = sampletest::openSample(sampletest::kHouse);
  const struct {
    int lang;
    const char *code, *title;
  } languages[] = {{1, "de", "Entwicklung der Wirkungen über die Zeit"},
                   {2, "en", "Evolution of the impacts over time"}};
  for (const auto& l : languages) {
    SCOPED_TRACE(l.code);
    // Widget texts and the module's own texts have separate language settings; both are set before
    // the window is built.
    translater.SetActiveLang(l.lang);
    lca->SetDicoLang(TLCALang(l.lang));
    TfmEvolution w;
    w.setProject(p.get());
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8(l.title));
    ASSERT_TRUE(w.ComputeEvolution());
    // expandedTo takes the larger value in each direction: a hint of 1200 × 500 would give 1200 ×
    // 700.
    w.resize(w.sizeHint().expandedTo(QSize(1000, 700)));
    w.show();
    QCoreApplication::processEvents();
    for (QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
      if (button->isVisible()) {
        // A button narrower than its size hint would cut its text in that language. Check boxes
        // are included, being QAbstractButtons.
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
      }
    }
    w.grab().save(QDir::currentPath() + QStringLiteral("/fmEvolution-%1.png").arg(l.code));
  }
  // The fixture does not own the module, so the language set here could outlast the test.
  lca->SetDicoLang(TLCALang::French);
  // The translater is declared after services and so destroyed first; the pointer is cleared
  // before it would dangle.
  services.translater = nullptr;
}
