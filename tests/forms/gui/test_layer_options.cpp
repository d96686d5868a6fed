// The layer options dialog: what passes through unchanged, the structure and LCA-only options, the inverted-
// roof page, the computed mass of one fixing and a reference material the list does not hold.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <vector>

#include "FakeTharmelServices.h"
#include "TestPaths.h"
#include "uConstructionMaterial.h"
#include "uMemTableCsv.h"
#include "uSimplePageControl.h"
#include "uTranslater.h"
#include "uTranslaterWidgets.h"
#include "ufmEditConstructionLayerOptions.h"

namespace {

class Services : public FakeTharmelServices {
 public:
  bool lca = false;
  bool IsLCA() const override { return lca; }
};

struct Materials {
  std::unique_ptr<TMaterial> insulation, brick;
  Materials() {
    TMaterialValues v;
    v.forceId = "XPS";
    v.groupKind = mdbGrpInsulation;
    v.conductivity = 0.035L;
    insulation = std::make_unique<TMaterial>(nullptr, nullptr, nullptr, v, nullptr);
    v.forceId = "BRICK";
    v.groupKind = mdbGrpMasonry;
    v.conductivity = 0.44L;
    brick = std::make_unique<TMaterial>(nullptr, nullptr, nullptr, v, nullptr);
  }
};

// A layer with every group of options set.
TMatLayer fullLayer(const TMaterial* m) {
  TMatLayer l;
  l.material = m;
  l.Thickness = 0.12L;
  l.OtherOptions = {layOptNotRenewed, layOptSupStructNonBearing, layOptReused};
  l.massLCA = 12.5L;
  l.AirVoidsLevel = airVo_noCirculation;
  l.MechFastener.MeFaType = mfCalc;
  l.MechFastener.MeFaLambda = 50;
  l.MechFastener.MeFaNumPerM2 = 6;
  l.MechFastener.MeFaArea = 0.00002L;
  l.MechFastener.MeFad1 = 0.08L;
  l.InvertedRoof.IvRfIsCorrection = true;
  l.InvertedRoof.IvRfAvgRain = 2.5L;
  l.InvertedRoof.IvRfCalcfx = true;
  l.InvertedRoof.IvRfDrainage = 0.3L;
  l.InvertedRoof.IvRfThermalLosses = 0.04L;
  l.MechFixLCA.meFixIsLCA = true;
  l.MechFixLCA.meFixKBOB = "1C0034A0-2E93-4622-AB2F-B6C7BDC0A9A4";
  l.MechFixLCA.meFixIsDensity = true;
  l.MechFixLCA.meFixDensity = 7850;
  l.MechFixLCA.meFixL2 = 0.01L;
  return l;
}

}  // namespace

TEST(LayerOptions, UnchangedDialogKeepsEveryValueInAndOutsideLCAMode) {
  Materials m;
  for (bool lca : {false, true}) {
    SCOPED_TRACE(lca);
    Services s;
    s.lca = lca;
    for (const TMaterial* mat : {m.insulation.get(), m.brick.get()}) {
      const TMatLayer original = fullLayer(mat);
      TfmEditConstructionLayerOptions dlg;
      dlg.setLayer(original, evtp_wall);
      EXPECT_FALSE(dlg.pcPages->isTabVisible(dlg.pcPages->indexOf(dlg.tsInvertedRoof)));
      EXPECT_EQ(!dlg.ckNotRenewed->isHidden(), lca);
      TMatLayer out = original;
      dlg.writeLayer(out);
      EXPECT_TRUE(SameMatLayer(out, original));
      // The reference material that no list holds stays as it was.
      EXPECT_EQ(out.MechFixLCA.meFixKBOB, original.MechFixLCA.meFixKBOB);
    }
  }
}

TEST(LayerOptions, StructureLCAOnlyAndInvertedRoof) {
  Services s;
  s.lca = true;
  Materials m;
  TMatLayer layer = fullLayer(m.insulation.get());
  TfmEditConstructionLayerOptions dlg;
  dlg.setLayer(layer, evtp_roof);
  EXPECT_TRUE(dlg.pcPages->isTabVisible(dlg.pcPages->indexOf(dlg.tsInvertedRoof)));
  EXPECT_TRUE(dlg.paInvRoofCalc->isEnabled());
  // Bearing chosen with the structure group unchecked stores neither structure flag.
  dlg.rbSupStruct->setChecked(true);
  dlg.gbStructure->setChecked(false);
  dlg.gbLCAOnly->setChecked(true);
  EXPECT_TRUE(dlg.ckMassLCA->isEnabled());
  dlg.ckMassLCA->setChecked(false);
  dlg.edDrainageFactor->setText("50");
  dlg.rbInvRoofType0->setChecked(true);
  EXPECT_FALSE(dlg.paInvRoofCalc->isEnabled());
  dlg.writeLayer(layer);
  EXPECT_FALSE(layer.OtherOptions.contains(layOptSupStruct));
  EXPECT_FALSE(layer.OtherOptions.contains(layOptSupStructNonBearing));
  EXPECT_TRUE(layer.OtherOptions.contains(layOptNotInUValue));
  EXPECT_EQ(layer.massLCA, 0);
  EXPECT_DOUBLE_EQ(double(layer.InvertedRoof.IvRfDrainage), 0.5);
  EXPECT_FALSE(layer.InvertedRoof.IvRfCalcfx);
  // Negative numbers are not taken by the inputs.
  dlg.enMassLCA->setText("-3");
  EXPECT_FALSE(dlg.enMassLCA->hasAcceptableInput());
}

TEST(LayerOptions, MassOfOneFixing) {
  Services s;
  s.lca = true;
  Materials m;
  TMatLayer layer = fullLayer(m.insulation.get());
  layer.MechFastener.MeFaType = mfChi;
  layer.MechFastener.MeFaChi = 0.002L;
  layer.MechFastener.MeFaNumPerM2 = 4;
  layer.MechFixLCA.meFixL2 = 0;
  TfmEditConstructionLayerOptions dlg;
  dlg.setLayer(layer, evtp_wall);
  // χ with the density given: L1 = 120 mm, area 20 mm², 7850 kg/m³ give 18.84 g.
  dlg.enFixLCAL1->setText("120");
  dlg.enFixLCADiam->setText("20");
  EXPECT_NEAR(dlg.fixingMass(), 0.01884, 1e-9);
  EXPECT_EQ(dlg.laFixMass->text(), "18.84");
  dlg.writeLayer(layer);
  EXPECT_DOUBLE_EQ(double(layer.MechFastener.MeFad1), 0.12);
  EXPECT_DOUBLE_EQ(double(layer.MechFastener.MeFaArea), 0.00002);
  EXPECT_FALSE(layer.MechFastener.MeFaTotalypenetrate);
  // Calculated type through the whole layer: L1 is the layer thickness; ψ gives no mass; a given mass wins.
  dlg.rbMechCalc->setChecked(true);
  dlg.ckMeFaTotalypenetrate->setChecked(true);
  dlg.enMeFaArea->setText("20");
  EXPECT_NEAR(dlg.fixingMass(), 0.12 * 20e-6 * 7850, 1e-9);
  dlg.rbMechPsi->setChecked(true);
  EXPECT_EQ(dlg.fixingMass(), 0);
  EXPECT_FALSE(dlg.gbFixings->isEnabled());
  dlg.ckFixLCAMass->setChecked(true);
  dlg.enLCAFixMass->setText("7.5");
  EXPECT_NEAR(dlg.fixingMass(), 0.0075, 1e-12);
}

// The χ inputs of the fixings' LCA are the user's: showing the calculated fastener's values and coming back
// keeps what was typed (120 mm stays 120 mm and OK stores 0.12 m). The fixings group shows the number per m²
// of the fastener's page in use, and its labels and units follow their inputs' enabling.
TEST(LayerOptions, TypedChiLengthSurvivesAnotherFastenerTypeAndLabelsFollowTheirInputs) {
  Services s;
  s.lca = true;
  Materials m;
  TMatLayer layer = fullLayer(m.insulation.get());
  layer.MechFastener.MeFaType = mfChi;
  layer.MechFastener.MeFaNumPerM2 = 4;
  layer.MechFixLCA.meFixL2 = 0;
  TfmEditConstructionLayerOptions dlg;
  dlg.setLayer(layer, evtp_wall);
  dlg.enFixLCAL1->setText("120");
  dlg.enFixLCADiam->setText("20");
  EXPECT_EQ(dlg.laFixNumPerM2->text(), "4");
  // Through the calculated page: its own d1 and area are shown, the χ inputs stay as typed.
  dlg.rbMechCalc->setChecked(true);
  dlg.enMeFaNumPerM2->setText("9");
  dlg.enMeFad1->setText("30");
  EXPECT_TRUE(dlg.enFixLCAL1->isHidden());
  EXPECT_FALSE(dlg.laFixLCAL1->isHidden());
  EXPECT_EQ(dlg.laFixLCAL1->text(), "30");
  EXPECT_EQ(dlg.laFixLCADiam->text(), dlg.enMeFaArea->text());
  EXPECT_EQ(dlg.laFixNumPerM2->text(), "9");
  EXPECT_EQ(dlg.enFixLCAL1->text(), "120");
  // ψ keeps the number shown last.
  dlg.rbMechPsi->setChecked(true);
  EXPECT_EQ(dlg.laFixNumPerM2->text(), "9");
  dlg.rbMechChi->setChecked(true);
  EXPECT_EQ(dlg.laFixNumPerM2->text(), "4");
  EXPECT_EQ(dlg.enFixLCAL1->text(), "120");
  EXPECT_EQ(dlg.enFixLCADiam->text(), "20");
  EXPECT_EQ(dlg.laFixMass->text(), "18.84");
  TMatLayer out = layer;
  dlg.writeLayer(out);
  EXPECT_DOUBLE_EQ(double(out.MechFastener.MeFad1), 0.12);
  EXPECT_DOUBLE_EQ(double(out.MechFastener.MeFaArea), 0.00002);

  // A given mass disables the geometry: inputs, computed labels and their titles alike.
  const auto geometry = [&dlg] {
    return std::vector<QWidget*>{dlg.enFixLCAL1,   dlg.laFixLCAL1,         dlg.laFixLCAL1Title,
                                 dlg.enFixLCADiam, dlg.laFixLCADiam,       dlg.laFixLCADiamTitle,
                                 dlg.enFixLCAL2,   dlg.laFixLCAL2Title,    dlg.enFixLCADensity,
                                 dlg.laFixDensity, dlg.ckFixLCADensitySpec};
  };
  for (bool given : {true, false}) {
    dlg.ckFixLCAMass->setChecked(given);
    for (QWidget* w : geometry()) EXPECT_EQ(w->isEnabled(), !given) << w->objectName().toStdString();
  }
  // The unit of the LCA mass goes with its input.
  for (bool lcaOnly : {true, false})
    for (bool mass : {true, false}) {
      dlg.gbLCAOnly->setChecked(lcaOnly);
      dlg.ckMassLCA->setChecked(mass);
      EXPECT_EQ(dlg.laMassLCAUnit->isEnabled(), lcaOnly && mass);
      EXPECT_EQ(dlg.laMassLCAUnit->isEnabled(), dlg.enMassLCA->isEnabled());
    }
}

// The fasteners' pages and the fixings' data pages are page controls: Ctrl+Tab (Ctrl+Shift+Tab) pressed in
// one shows its next (previous) page, the focus goes with it, and the page's type or kind of data is chosen,
// so that OK stores what is shown.
TEST(LayerOptions, CtrlTabInThePagesShowsTheNextAndChoosesItsType) {
  Services s;
  s.lca = true;
  Materials m;
  TfmEditConstructionLayerOptions dlg;
  dlg.setLayer(fullLayer(m.insulation.get()), evtp_wall);  // calculated fastener, reference material
  dlg.show();
  dlg.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  struct Step {
    TSimplePageControl* pages;
    bool back;
    TSimpleSheet* shown;
    QRadioButton* chosen;
  };
  const Step steps[] = {
      {dlg.pcMechFast, false, dlg.tsMechPsi, dlg.rbMechPsi},
      {dlg.pcMechFast, false, dlg.tsMechChi, dlg.rbMechChi},
      {dlg.pcMechFast, false, dlg.tsMechCalc, dlg.rbMechCalc},
      {dlg.pcMechFast, true, dlg.tsMechChi, dlg.rbMechChi},
      {dlg.pcFixLCAData, false, dlg.tsFixValues, dlg.rbFixValues},
      {dlg.pcFixLCAData, true, dlg.tsFixKBOB, dlg.rbFixKBOB},
      {dlg.pcFixLCAData, false, dlg.tsFixValues, dlg.rbFixValues},
  };
  ASSERT_EQ(dlg.pcMechFast->ActivePage(), dlg.tsMechCalc);
  ASSERT_EQ(dlg.pcFixLCAData->ActivePage(), dlg.tsFixKBOB);
  dlg.pcPages->setCurrentWidget(dlg.pcMechFast->parentWidget());
  dlg.enMeFaLambda->setFocus();
  for (const Step& st : steps) {
    SCOPED_TRACE(st.shown->objectName().toStdString());
    if (st.pages == dlg.pcFixLCAData && !st.pages->isVisible()) {
      dlg.pcPages->setCurrentWidget(dlg.gbFixings->parentWidget());
      dlg.cbKBOB->setFocus();
    }
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && st.pages->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Tab,
                    st.back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    EXPECT_EQ(st.pages->ActivePage(), st.shown);
    EXPECT_TRUE(st.chosen->isChecked());
    EXPECT_TRUE(st.shown->isAncestorOf(QApplication::focusWidget()));
  }
  TMatLayer out = fullLayer(m.insulation.get());
  dlg.writeLayer(out);
  EXPECT_EQ(out.MechFastener.MeFaType, mfChi);
  EXPECT_EQ(out.MechFixLCA.meFixDataType, 1);
}

// Every page in German and English from the program's dictionary, nothing cut.
TEST(LayerOptions, PagesReadInGermanAndEnglish) {
  Services s;
  s.lca = true;
  TMemTable dico;
  TMemTableCsv::loadFromFile(dico, testsupport::programDir() + "/dico.kbm", csvDicoFormat());
  TTranslater translater(&dico, 0);
  AddWidgetTranslation(&translater);
  s.translater = &translater;
  Materials m;
  for (int lang : {1, 2}) {
    translater.SetActiveLang(lang);
    TfmEditConstructionLayerOptions dlg;
    dlg.setLayer(fullLayer(m.insulation.get()), evtp_roof);
    EXPECT_EQ(dlg.windowTitle(), lang == 1 ? QString("Optionen einer Konstruktionsschicht")
                                           : QString("Options of a construction layer"));
    dlg.resize(dlg.sizeHint());
    dlg.show();
    for (int page = 0; page < dlg.pcPages->count(); ++page) {
      dlg.pcPages->setCurrentIndex(page);
      QCoreApplication::processEvents();
      for (QLabel* label : dlg.pcPages->currentWidget()->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
          EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
      dlg.grab().save(QDir::currentPath() + QStringLiteral("/fmEditConstructionLayerOptions-%1-%2.png")
                                                .arg(lang)
                                                .arg(dlg.pcPages->currentWidget()->objectName()));
    }
  }
  s.translater = nullptr;
}
