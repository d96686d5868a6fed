// The building LCA page on the shipped sample projects, offscreen: the grid shows the building LCA's results
// divided as the unit switches say, the verdict pictures follow the targets, the chart draws the ticked
// series in their preference colours, and the page reads in German and English without cut texts.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include <cmath>
#include <functional>

#include "../../meImpacts/test_material_lca_support.h"
#include "../../shell/sample_projects_support.h"
#include "FakeTharmelServices.h"
#include "uLCAArith.h"
#include "uLCAChartsDisplay.h"
#include "uLCALimitChart.h"
#include "uLCATargets.h"
#include "uLCAUtilsFormat.h"
#include "uMemTableCsv.h"
#include "uOrmaProject.h"
#include "uTranslater.h"
#include "uTranslaterWidgets.h"
#include "udmLCA.h"
#include "utsProjectLCA.h"

namespace {

class ProjectLCAPage : public ::testing::Test {
 protected:
  void SetUp() override {
    lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
    ASSERT_NE(lca, nullptr);
    use = std::make_unique<lcatest::TUseModule>(lca);
  }
  TdmLCA* lca = nullptr;
  std::unique_ptr<lcatest::TUseModule> use;
  sampletest::ProgramLibraries libs;
};

// A grid cell as a number (the user's locale, scientific form allowed).
double cellValue(const QTableWidget* grid, int row, int col) {
  const QString text = grid->item(row, col)->text();
  bool ok = false;
  const double v = QLocale().toDouble(text, &ok);
  EXPECT_TRUE(ok) << "row " << row << " col " << col << ": " << text.toStdString();
  return v;
}

// The building's figure for each grid row, read here from the building record itself.
TLCAImpacts expectedRow(const TLCABuilding& b, int row) {
  const TLCAOutput& o = b.output;
  const TLCAEquipments& t = b.equipment;
  switch (row) {
    case 1:
      return o.impPhases.impManufacturing;
    case 2:
      return o.impPhases.impTransport;
    case 3:
      return o.impPhases.impReplacement;
    case 4:
      return o.impPhases.impElimination;
    case 5:
      return o.impPhases.impTotal;
    case 6:
      return t.production.output.impTotal;
    case 7:
      return t.distribution.output.impTotal;
    case 8:
      return t.sanitary.output.impTotal;
    case 9:
      return t.electrical.output.impTotal;
    case 10:
      return t.ventilation.output.impTotal;
    case 11:
      return t.pv.output.impTotal;
    case 12:
      return t.stc.output.impTotal;
    case 13:
      return o.impEquipment.impTotal;
    case 14:
      return o.impEnergy.impHeating;
    case 15:
      return o.impEnergy.impDHW;
    case 16:
      return o.impEnergy.impCooling;
    case 17:
      return o.impEnergy.impLighting;
    case 18:
      return o.impEnergy.impVentilation;
    case 19:
      return o.impEnergy.impEquipment;
    case 20:
      return o.impEnergy.impTotal;
    case 21:
      return o.impPrepWork.impTotal;
    default:
      return o.impTotal;
  }
}

// Pixels of exactly that colour in the image.
int pixelsOf(const QImage& image, int colour) {
  const QRgb want = LCAColorToQColor(colour).rgb();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) ++n;
  return n;
}

// Counts the paint events of a widget and of every widget in it.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget* root) {
    root->installEventFilter(this);
    for (QWidget* w : root->findChildren<QWidget*>()) w->installEventFilter(this);
  }
  int paints = 0;
  // Lets the event loop run until it has painted nothing for a few turns: a change is laid out and painted
  // over several turns, and the window asks for its paints on a timer of its own.
  void settle() {
    for (int quiet = 0, turns = 0; quiet < kQuietTurns && turns < kMostTurns; ++turns) {
      const int before = paints;
      QTest::qWait(kTurnMs);
      quiet = paints == before ? quiet + 1 : 0;
    }
  }

 protected:
  static constexpr int kQuietTurns = 3;
  static constexpr int kMostTurns = 100;
  static constexpr int kTurnMs = 20;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

TEST_F(ProjectLCAPage, GridShowsTheBuildingLCAWithTheChosenDivisor) {
  for (const char* name : {sampletest::kHouse, sampletest::kApartments}) {
    SCOPED_TRACE(name);
    auto p = sampletest::openSample(name);
    TtsProjectLCA page;
    page.byM2Switch()->setChecked(true);
    EXPECT_DOUBLE_EQ(page.GetProjectDivisor(), 1);  // no project
    EXPECT_FALSE(page.ShowBuildingLCA(true));
    page.setProject(p.get());
    ASSERT_TRUE(page.ShowBuildingLCA(true)) << p->LCAMessages().join("\n").toStdString();
    const TLCABuilding& b = p->LCABuilding();
    ASSERT_GT(b.output.impTotal[1], 0);
    const double sRef = double(p->sRef());
    ASSERT_GT(sRef, 1);
    const struct {
      bool m2, year;
      double divisor;
      const char* unitEnd;  // of every heading
    } cases[] = {{false, false, 1, "]"},
                 {true, false, sRef, "/m\u00b2]"},
                 {false, true, 60, "/an]"},
                 {true, true, sRef * 60, "/m\u00b2a]"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.m2 << c.year);
      page.byM2Switch()->setChecked(c.m2);
      page.byYearSwitch()->setChecked(c.year);
      EXPECT_DOUBLE_EQ(page.GetProjectDivisor(), c.divisor);
      const QTableWidget* g = page.grid();
      for (int col = 1; col <= 4; ++col) {
        const QString heading = g->item(0, col)->text();
        EXPECT_TRUE(heading.endsWith(QString::fromUtf8(c.unitEnd))) << heading.toStdString();
        EXPECT_EQ(heading.contains('/'), c.m2 || c.year) << heading.toStdString();
        const int digits = lca->GetIndicatorDigits(col);
        for (int row = 1; row <= 22; ++row) {
          const double expected = expectedRow(b, row)[col] / c.divisor;
          const double tolerance = 0.5 * std::pow(10.0, -digits) * std::max(1.0, std::abs(expected)) + 1e-12;
          EXPECT_NEAR(cellValue(g, row, col), expected, tolerance) << "row " << row << " col " << col;
        }
      }
    }
    // Sums: the materials phases, the technical parts and the energy uses add up to their totals.
    for (int col = 1; col <= 4; ++col) {
      double tec = 0;
      for (int row = 6; row <= 12; ++row) tec += expectedRow(b, row)[col];
      EXPECT_NEAR(tec, expectedRow(b, 13)[col], 1e-6 * std::max(1.0, std::abs(tec)));
    }
  }
}

// The verdict picture of each indicator is the building calculation's construction status: the colour of the
// embodied impacts against the targets, never rated a second time by the page.
TEST_F(ProjectLCAPage, VerdictColoursFollowTheTargets) {
  auto p = sampletest::openSample(sampletest::kApartments);
  TtsProjectLCA page;
  page.setProject(p.get());
  page.ShowBuildingLCA(true);
  page.resize(1000, 800);
  page.show();
  const TIndPos nre = lcatest::PosOf(*lca, "NRE");
  const double d = 60 * double(p->sRef());
  const double r = GetEmbodiedTotal(p->LCABuilding().output)[nre] / d;  // per m² and year
  ASSERT_GT(r, 0);
  const struct {
    const char* name;
    TLCALimit mat;  // as shares of the project's value
    TLCAThreshold threshold;
    TLCAVerdict verdict;
    bool limitsShown;
  } cases[] = {{"within the target", {1.1, 1.5}, limMinergieEco, TLCAVerdict::good, true},
               {"between", {0.9, 1.5}, limMinergieEco, TLCAVerdict::acceptable, true},
               {"above the limit", {0.5, 0.8}, limMinergieEco, TLCAVerdict::exceeded, true},
               {"missing targets", {0, 0}, limMinergieEco, TLCAVerdict::good, false},
               {"SNBS mode", {0.5, 0.8}, limSNBS, TLCAVerdict::none, true}};
  auto* thumbs = page.findChild<QLabel*>("imThumbsNRE");
  auto* limit1 = page.findChild<QLabel*>("laLimitNRE1");
  ASSERT_TRUE(thumbs && limit1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    p->LCACalcOpts().threshold = c.threshold;
    p->LCABuilding().output.limits[nre].mat = {c.mat.L1 * r, c.mat.L2 * r};
    CalcLCAStatuses(p->LCABuilding().output, 60, double(p->sRef()));
    page.ShowBuildingLCA(false);
    EXPECT_EQ(thumbs->property("verdict").toInt(), int(c.verdict));
    EXPECT_EQ(thumbs->isVisible(), c.threshold != limSNBS);
    EXPECT_EQ(limit1->text() != QStringLiteral("Non disponible"), c.limitsShown)
        << limit1->text().toStdString();
    const QImage picture = thumbs->pixmap().toImage();
    const QRgb left = picture.pixel(4, picture.height() / 2);  // inside the disc, beside the thumb
    if (c.verdict == TLCAVerdict::none) {
      EXPECT_EQ(qAlpha(left), 0);
    } else {
      EXPECT_EQ(left & 0xFFFFFF, LCAColorToQColor(VerdictColor(c.verdict)).rgb() & 0xFFFFFF);
    }
  }
  // The status as the calculation left it, whatever the limits read.
  p->LCACalcOpts().threshold = limMinergieEco;
  p->LCABuilding().output.limits[nre].mat = {1.1 * r, 1.5 * r};
  p->LCABuilding().output.status[nre].mat = LCAyellow;
  page.ShowBuildingLCA(false);
  EXPECT_EQ(thumbs->property("verdict").toInt(), int(TLCAVerdict::acceptable));
}

// The chart draws the ticked series in the preference colours; a group's total replaces its details.
TEST_F(ProjectLCAPage, ChartDrawsTheTickedSeriesInTheirColours) {
  auto p = sampletest::openSample(sampletest::kApartments);
  TLCAPrefs prefs = DefaultLCAPrefs();
  prefs.colManufacturing = 0xFF00FF;   // magenta
  prefs.colReplacement = 0x00C0C0;     // olive
  prefs.colTotalMaterials = 0x7F3F1F;  // dark blue
  TtsProjectLCA page;
  page.setLCAPrefs(prefs);
  page.setProject(p.get());
  page.ShowBuildingLCA(true);
  const TLCAOutput& o = p->LCABuilding().output;
  ASSERT_GT(o.impPhases.impManufacturing[1], 0);
  ASSERT_GT(o.impPhases.impReplacement[1], 0);
  QChart* chart = page.charts()[0];
  const auto render = [&] { return RenderChartToImage(chart, QSize(600, 400)); };
  QImage img = render();
  EXPECT_GT(pixelsOf(img, prefs.colManufacturing), 100);
  EXPECT_GT(pixelsOf(img, prefs.colReplacement), 10);
  EXPECT_EQ(pixelsOf(img, prefs.colTotalMaterials), 0);

  auto* manufacturing = page.findChild<QCheckBox*>("ck__Manufacturing");
  auto* total = page.findChild<QCheckBox*>("ck__TotalElements");
  auto* legend = page.findChild<QLabel*>("imManufacturing");
  ASSERT_TRUE(manufacturing && total && legend);
  manufacturing->setChecked(false);
  img = render();
  EXPECT_EQ(pixelsOf(img, prefs.colManufacturing), 0);
  EXPECT_GT(pixelsOf(img, prefs.colReplacement), 10);
  EXPECT_TRUE(legend->isHidden());

  manufacturing->setChecked(true);
  total->setChecked(true);
  EXPECT_FALSE(manufacturing->isEnabled());
  img = render();
  EXPECT_EQ(pixelsOf(img, prefs.colManufacturing), 0);
  EXPECT_EQ(pixelsOf(img, prefs.colReplacement), 0);
  EXPECT_GT(pixelsOf(img, prefs.colTotalMaterials), 100);

  // A series without impacts cannot be ticked; unticking a group removes its series.
  const struct {
    const char* name;
    TLCAImpacts impacts;
  } boxes[] = {{"ck__tecProduction", o.impEquipment.impProduction},
               {"ck__tecPV", o.impEquipment.impPV},
               {"ck__tecSTC", o.impEquipment.impSTC},
               {"ck__energyHeating", o.impEnergy.impHeating}};
  for (const auto& c : boxes) {
    auto* box = page.findChild<QCheckBox*>(c.name);
    ASSERT_TRUE(box) << c.name;
    EXPECT_EQ(box->isEnabled(), !SameImpacts(c.impacts, TLCAImpacts{})) << c.name;
  }
  page.findChild<QGroupBox*>("gb__ConstrElements")->setChecked(false);
  EXPECT_EQ(pixelsOf(render(), prefs.colTotalMaterials), 0);
}

// German and English: the grid's titles and the page's texts from the program's dictionary, nothing cut;
// the renderings are saved beside the test.
TEST_F(ProjectLCAPage, ReadsInGermanAndEnglish) {
  FakeTharmelServices services;
  TMemTable dico;
  TMemTableCsv::loadFromFile(dico, testsupport::programDir() + "/dico.kbm", csvDicoFormat());
  TTranslater translater(&dico, 0);
  AddWidgetTranslation(&translater);
  services.translater = &translater;
  auto p = sampletest::openSample(sampletest::kApartments);
  const struct {
    int lang;
    const char* code;
    const char* totalMaterials;
  } languages[] = {{1, "de", "Total Materialien"}, {2, "en", "Total materials"}};
  for (const auto& l : languages) {
    SCOPED_TRACE(l.code);
    translater.SetActiveLang(l.lang);
    lca->SetDicoLang(TLCALang(l.lang));
    TtsProjectLCA page;
    page.setProject(p.get());
    page.byM2Switch()->setChecked(true);
    page.byYearSwitch()->setChecked(true);
    page.ShowBuildingLCA(true);
    EXPECT_EQ(page.grid()->item(5, 0)->text(), QString::fromUtf8(l.totalMaterials));
    page.resize(page.sizeHint().expandedTo(QSize(1100, 750)));
    page.show();
    for (int tab = 0; tab < page.tabs()->count(); ++tab) {
      page.tabs()->setCurrentIndex(tab);
      QCoreApplication::processEvents();
      for (QLabel* label : page.findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
          EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
      }
      for (QAbstractButton* button : page.findChildren<QAbstractButton*>()) {
        if (button->isVisible()) {
          EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
      }
      page.grab().save(QDir::currentPath() + QStringLiteral("/tsProjectLCA-%1-%2.png").arg(l.code).arg(tab));
    }
  }
  lca->SetDicoLang(TLCALang::French);
  services.translater = nullptr;
}

// SIA 2040: the three targets per indicator in the page's unit and the verdict of the whole; a norm without
// targets leaves the tab as it was.
TEST_F(ProjectLCAPage, Sia2040TargetsAndOtherNorms) {
  auto p = sampletest::openSample(sampletest::kApartments);
  TtsProjectLCA page;
  page.setProject(p.get());
  page.ShowBuildingLCA(true);
  page.byM2Switch()->setChecked(true);
  page.byYearSwitch()->setChecked(true);
  const TIndPos nre = lcatest::PosOf(*lca, "NRE");
  const double d = 60 * double(p->sRef());
  TLCAOutput& o = p->LCABuilding().output;
  const double total = o.impTotal[nre] / d;
  p->setLCACalcNorm(cn2000W);
  auto* sheets = page.findChild<QStackedWidget*>("pcProjectLimits");
  auto* thumbs = page.findChild<QLabel*>("imThumbs2040_NRE");
  auto* totalTarget = page.findChild<QLabel*>("laLimit2040nreTotal");
  ASSERT_TRUE(sheets && thumbs && totalTarget);
  const struct {
    double share;  // of the total, split 1:3 between construction and operation
    TLCAVerdict verdict;
  } cases[] = {{1.2, TLCAVerdict::good}, {1.0, TLCAVerdict::good}, {0.8, TLCAVerdict::exceeded}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.share);
    o.limits[nre] = {{0.25 * c.share * total, 0}, {0.75 * c.share * total, 0}, {}};
    CalcLCAStatuses(o, 60, double(p->sRef()));
    page.ShowBuildingLCA(false);
    EXPECT_EQ(sheets->currentWidget()->objectName(), "tsProjectLimitsSIA2040");
    EXPECT_EQ(thumbs->property("verdict").toInt(), int(c.verdict));
    EXPECT_TRUE(totalTarget->text().startsWith(FormatImpactValue(nre, false, c.share * total)))
        << totalTarget->text().toStdString();
  }
  p->setLCACalcNorm(cnLux);
  page.ShowBuildingLCA(false);
  EXPECT_EQ(sheets->currentWidget()->objectName(), "tsProjectLimitsSIA2040");
}

// A refresh draws the charts and the gauges again only when what they show changes: a recalculation that
// gives the same figures leaves the shown page as it is (nothing is painted again), any change of figures,
// units, series, targets or number format draws what it concerns.
TEST_F(ProjectLCAPage, ARefreshDrawsAgainOnlyWhatChanged) {
  auto p = sampletest::openSample(sampletest::kApartments);
  TtsProjectLCA page;
  page.setProject(p.get());
  page.resize(1100, 750);
  page.show();
  ASSERT_TRUE(page.ShowBuildingLCA(true));
  QChart* chart = page.charts()[0];
  auto* gaugeView = page.findChild<QChartView*>(QStringLiteral("tcMECOView"));
  auto* replacement = page.findChild<QCheckBox*>(QStringLiteral("ck__Replacement"));
  ASSERT_TRUE(chart && gaugeView && gaugeView->chart() && replacement);
  QChart* gauge = gaugeView->chart();
  ASSERT_FALSE(chart->series().isEmpty());
  ASSERT_FALSE(gauge->series().isEmpty());
  const TIndPos nre = lcatest::PosOf(*lca, "NRE");
  const QLocale locale;
  TPaintCounter counter(&page);
  const struct {
    const char* name;
    std::function<void()> change;
    bool charts, gauge;  // drawn again
  } cases[] = {
      {"the same figures", [&] { page.ShowBuildingLCA(true); }, false, false},
      {"per m²", [&] { page.byM2Switch()->setChecked(true); }, true, true},
      {"the same figures per m²", [&] { page.ShowBuildingLCA(true); }, false, false},
      {"a series unticked", [&] { replacement->setChecked(false); }, true, false},
      {"numbers in German",
       [&] {
         QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
         page.ShowBuildingLCA(false);
       },
       true, true},
      {"the same figures in German", [&] { page.ShowBuildingLCA(true); }, false, false},
      {"other targets",
       [&] {
         TLCAOutput& o = p->LCABuilding().output;
         o.limits[nre].mat = {o.limits[nre].mat.L1 + 1, o.limits[nre].mat.L2 + 2};
         CalcLCAStatuses(o, p->bls(), double(p->sRef()));
         page.ShowBuildingLCA(false);
       },
       false, true},
      {"the same targets", [&] { page.ShowBuildingLCA(false); }, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QPointer<QAbstractSeries> chartSeries = chart->series().value(0);
    const QPointer<QAbstractSeries> gaugeSeries = gauge->series().value(0);
    counter.settle();
    counter.paints = 0;
    c.change();
    counter.settle();
    EXPECT_EQ(chartSeries.isNull(), c.charts);
    EXPECT_EQ(gaugeSeries.isNull(), c.gauge);
    EXPECT_FALSE(chart->series().isEmpty());
    EXPECT_FALSE(gauge->series().isEmpty());
    if (!c.charts && !c.gauge) {
      EXPECT_EQ(counter.paints, 0);
    }
  }
  QLocale::setDefault(locale);
}
