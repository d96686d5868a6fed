// The small LCA dialogs of the main window, offscreen: the display preferences reach the caller only on OK
// ("Par défaut" resets every field, also those not shown), and the layer dialog draws the phases chosen,
// per year of the study period when asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QtCharts/QChart>

#include "uLCAChartsDisplay.h"
#include "uLCAUtilsFormat.h"
#include "uNodeLCASeries.h"
#include "ufmLayerLCA.h"
#include "ufmPrefsLCA.h"
#include "utsNodeLCA.h"

namespace forms_gui_test_lca_dialogs {

namespace {

TEST(PrefsLCADialog, OnlyOkHandsTheEditedColoursBack) {
  TLCAPrefs prefs = DefaultLCAPrefs();
  prefs.colTransport = 0x123456;
  const TLCAPrefs before = prefs;
  {
    Tfm__PrefsLCA dialog;
    QTimer::singleShot(0, &dialog, [&dialog] {
      dialog.setBoxColour("colorBoxTransport", 0x00FF00);
      dialog.findChild<QPushButton*>("bb__Cancel")->click();
    });
    EXPECT_FALSE(dialog.EditPrefs(prefs));
    EXPECT_EQ(prefs, before);
  }
  {
    Tfm__PrefsLCA dialog;
    QTimer::singleShot(0, &dialog, [&dialog] {
      EXPECT_EQ(dialog.boxColour("colorBoxTransport"), 0x123456);
      dialog.setBoxColour("colorBoxTransport", 0x00FF00);
      dialog.setBoxColour("colorboxMateriau25", 0x0000FF);
      dialog.findChild<QPushButton*>("bb__Ok")->click();
    });
    EXPECT_TRUE(dialog.EditPrefs(prefs));
    EXPECT_EQ(prefs.colTransport, 0x00FF00);
    EXPECT_EQ(prefs.colors[24], 0x0000FF);
    EXPECT_EQ(prefs.colManufacturing, before.colManufacturing);
  }
}

// The boxes of the technical installations carry the short names of the parts, the energy's equipment box
// its own short name.
TEST(PrefsLCADialog, ShortCaptionsOfTheInstallationAndEquipmentBoxes) {
  Tfm__PrefsLCA dialog;
  const auto caption = [&](const char* box) {
    for (QLabel* l : dialog.findChildren<QLabel*>())
      if (l->buddy() && l->buddy()->objectName() == QLatin1String(box)) return l->text();
    return QString();
  };
  const std::pair<const char*, const char*> cases[] = {{"colorBoxEquipment", "Equip.électrique"},
                                                       {"colorBoxEquipProd", "Production"},
                                                       {"colorBoxEquipDistrib", "Distribution"},
                                                       {"colorBoxEquipSanitary", "Sanitaire"},
                                                       {"colorBoxEquipElectrical", "Electrique"},
                                                       {"colorBoxEquipVentilation", "Ventilation"},
                                                       {"colorBoxEquipSTC", "STC"},
                                                       {"colorBoxEquipPV", "PV"}};
  for (const auto& [box, text] : cases) EXPECT_EQ(caption(box), QString::fromUtf8(text)) << box;
}

TEST(PrefsLCADialog, DefaultResetsAlsoTheFieldsNotShown) {
  TLCAPrefs prefs = DefaultLCAPrefs();
  prefs.colExcavations = 1;
  prefs.slope = 45;
  prefs.mainPos[0] = 3;
  prefs.colTotal = 7;
  Tfm__PrefsLCA dialog;
  QTimer::singleShot(0, &dialog, [&dialog] {
    dialog.findChild<QPushButton*>("cmd__Defaut")->click();
    dialog.findChild<QPushButton*>("bb__Ok")->click();
  });
  EXPECT_TRUE(dialog.EditPrefs(prefs));
  EXPECT_EQ(prefs, DefaultLCAPrefs());
  // The material labels read "Couleur" and their number.
  for (int i = 1; i <= 25; ++i) {
    auto* label = dialog.findChild<QLabel*>(QString("laColor%1").arg(i));
    ASSERT_NE(label, nullptr) << i;
    EXPECT_EQ(label->text(), QString("Couleur %1").arg(i));
  }
}

TLCAMaterial layer() {
  TLCAMaterial m;
  m.output.impManufacturing[1] = 600;
  m.output.impTransport[1] = 60;
  m.output.impReplacement[1] = 120;
  m.output.impElimination[1] = 30;
  m.output.impTotal[1] = 810;
  return m;
}

TEST(LayerLCADialog, PhasesPerYearAndTheChoicesOfTheChart) {
  TfmLayerLCA dialog;
  dialog.setLayer(layer());
  TLCAPhasePanel* panel = dialog.phases();
  QTableWidget* grid = panel->grid();
  EXPECT_EQ(grid->item(5, 1)->text(), FormatImpactPerUnit(layer().output.impTotal, 1, false, 1));
  // Per year: the lifespan without a project is the norm's default, 60 years.
  dialog.byYear()->setChecked(true);
  EXPECT_DOUBLE_EQ(dialog.divisor(), 60);
  EXPECT_EQ(grid->item(1, 1)->text(), FormatImpactPerUnit(layer().output.impManufacturing, 1, false, 60));
  // "Valeurs numériques" marks the bars, but not while "Stacked" is chosen.
  QChart* chart = panel->charts()[0];
  panel->options().showValues->setChecked(true);
  EXPECT_FALSE(ChartMarks(chart).isEmpty());
  panel->options().stacked->setChecked(true);
  EXPECT_TRUE(ChartMarks(chart).isEmpty());
  // A disabled phase box gives no series even when checked.
  panel->phaseBox(0)->setEnabled(false);
  EXPECT_FALSE(panel->choice().manufacturing);
  EXPECT_TRUE(panel->choice().total);
}

TEST(LayerLCADialog, PhaseSeriesLeaveTheTotalOutOfAPie) {
  const TLCAMatOutput o = layer().output;
  const TLCAPrefs prefs = DefaultLCAPrefs();
  struct Case {
    TPhaseChoice choice;
    bool pie;
    QList<double> values;  // indicator 1 of each series, in order
  } cases[] = {{{}, false, {600, 120, 30, 60, 810}},
               {{}, true, {600, 120, 30, 60}},
               {{false, true, true, true, true}, false, {120, 30, 60, 810}},
               {{true, true, true, true, false}, false, {600, 120, 30, 60}}};
  for (const Case& c : cases) {
    const TTabImpactGraphique series = PhaseSeries(o, 1, prefs, c.choice, c.pie, 1);
    QList<double> values;
    for (const TImpactGraphique& g : series) values << g.impacts[1];
    EXPECT_EQ(values, c.values) << c.pie;
  }
  // Divided by the divisor, the total apart with its id.
  const TTabImpactGraphique perYear = PhaseSeries(o, 30, prefs, {}, false, 1);
  EXPECT_DOUBLE_EQ(perYear.last().impacts[1], 27);
  EXPECT_EQ(perYear.last().id, 1);
  EXPECT_EQ(perYear.last().couleur, prefs.colTotalMaterials);
}

}  // namespace

}  // namespace forms_gui_test_lca_dialogs
