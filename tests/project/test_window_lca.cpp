// Element LCA of windows on the shipped KBOB 2022 data, one case for each way a window finds its data sets
// (frame type, frame material, the facade of mullions and transoms, the shutter section, a glazing chosen
// directly, the glazing by panes and by class), each checked phase by phase against a hand calculation
// from the KBOB figures of data-src/lca/kbob2022/meData.csv.
//
// Every window data set is given per m² with a service life of 30 years. Over the study period of 60 years
// each set counts its manufacture once, one replacement (manufacture and disposal) and its disposal; the
// norm counts no transport. The quantity of a section is its share of the window's area.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../meImpacts/test_material_lca_support.h"
#include "FakeTharmelServices.h"
#include "uLCAMaterials.h"
#include "uOrmaWindow.h"
#include "uTranslater.h"

namespace {

// One indicator of a data set: total, production ("manuf") and disposal ("elim") columns, energy in MJ.
struct TFigure {
  double total, production, disposal;
  // The 2022 data scale production and disposal so that they add up to the total (the published splits
  // are rounded); the calculation version 2023 reports energy in kWh (1 kWh = 3.6 MJ).
  double manufacture(double unit) const { return production * total / (production + disposal) / unit; }
  double elimination(double unit) const { return disposal * total / (production + disposal) / unit; }
};

// A KBOB 2022 window data set: columns ubp_tot;ubp_manuf;ubp_elim, nre_tot;nre_manuf;nre_elim and
// gwp_tot;gwp_manuf;gwp_elim.
struct TDataSet {
  const char* what;
  TFigure ubp, nre, gwp;
};

const TDataSet kWoodFrame{
    "91.029 Fensterrahmen Holz", {77700, 70600, 7120}, {619.2, 612, 7.2}, {36, 30, 5.9}};
const TDataSet kWoodMetalFrame{
    "91.030 Fensterrahmen Holz-Metall", {134000, 125000, 8230}, {1080, 1072.8, 7.2}, {66, 59, 7.1}};
const TDataSet kFacade{"91.135 Fassade, Pfosten-Riegel, Alu/Glas",
                       {328000, 313000, 15500},
                       {2530.8, 2512.8, 18},
                       {182, 169, 13}};
const TDataSet kDouble{"91.042 Isolierverglasung 2-fach, Ug 1.1, 24 mm",
                       {70700, 65800, 4900},
                       {601.2, 590.4, 10.8},
                       {44.3, 40.7, 3.6}};
const TDataSet kDoubleLaminated{
    "91.043 Isolierverglasung 2-fach, VSG", {128000, 119000, 8730}, {1166.4, 1152, 14.4}, {79.3, 72.6, 6.68}};
const TDataSet kTriple{"91.044 Isolierverglasung 3-fach, Ug 0.5, 36 mm",
                       {128000, 121000, 6830},
                       {1152, 1137.6, 14.4},
                       {78.3, 73.3, 4.92}};
const TDataSet kRollerShutter{
    "91.118 Sonnenschutz, Rollladen motorisiert", {168000, 167000, 799}, {1126.8, 1126.8, 0}, {75, 74, 1}};

constexpr double kMJ = 3.6;
constexpr int kStudyPeriod = 60;
constexpr int kLifespan = 30;
constexpr double kArea = 2.0;         // m² of one window
constexpr double kFrameRatio = 0.25;  // frame-ratio class 5

struct TPhases {
  double manufacture = 0, replacement = 0, elimination = 0, total = 0;
};

TPhases Expected(double m2, const TFigure& f, double unit) {
  const double n = double(kStudyPeriod) / kLifespan - 1;
  TPhases p;
  p.manufacture = m2 * f.manufacture(unit);
  p.replacement = m2 * n * (f.manufacture(unit) + f.elimination(unit));
  p.elimination = m2 * f.elimination(unit);
  p.total = p.manufacture + p.replacement + p.elimination;
  return p;
}

bool Near(double actual, double expected) {
  return std::abs(actual - expected) <= 1e-9 * std::max(1.0, std::abs(expected));
}

void ExpectPhases(const TLCAMatOutput& o, TIndPos p, const TPhases& e, const std::string& what) {
  EXPECT_EQ(o.returnCode, lca_ok) << what;
  EXPECT_PRED2(Near, o.impManufacturing[p], e.manufacture) << what << " manufacture";
  EXPECT_PRED2(Near, o.impTransport[p], 0.0) << what << " transport";
  EXPECT_PRED2(Near, o.impReplacement[p], e.replacement) << what << " replacement";
  EXPECT_PRED2(Near, o.impElimination[p], e.elimination) << what << " elimination";
  EXPECT_PRED2(Near, o.impTotal[p], e.total) << what << " total";
}

// A window LCA of a single element (not a whole-building project) with the KBOB 2022 data.
struct KBOB2022Project : FakeTharmelServices {
  TLCANorm LCAGetCalcNorm() const override { return cnMinergieEco; }
  TLCADataVersion LCAGetDataVersion() const override { return datKBOB2022v7; }
  TLCACalcVersion LCAGetCalcVersion() const override { return verMECO2023; }
  int LCAGetLifespan() const override { return kStudyPeriod; }
  void LCAGetCalcOptions(TLCACalcOptions& opts) const override { opts.year = kStudyPeriod; }
};

// A window of 2 m², frame-ratio class 5, two panes given by own values, no shutter.
TOrmaWindow* PlainWindow(std::vector<std::unique_ptr<TOrmaWindow>>& keep) {
  keep.push_back(std::make_unique<TOrmaWindow>(nullptr));
  TOrmaWindow* w = keep.back().get();
  w->FArea = kArea;
  w->FRatioFrameBar = 5;
  w->FWinFrame = FrmWood3;
  w->FWinGlazingCheck = true;
  w->FGlzNb = 2;
  w->FLCAShutter = lcaShutterNone;
  return w;
}

}  // namespace

TEST(WindowLCA, EachWayToTheDataSetsMatchesTheHandCalculation) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  KBOB2022Project project;
  std::vector<std::unique_ptr<TOrmaWindow>> windows;

  struct TPart {
    const TDataSet* set;  // null: an empty section
    double m2;
  };
  struct TCase {
    const char* name;
    TOrmaWindow* window;
    std::vector<TPart> sections;  // frame, glazing, shutter
  };
  const double frame = kArea * kFrameRatio, glass = kArea * (1 - kFrameRatio);
  std::vector<TCase> cases;
  {
    // Frame type FrmWood3 (wood: the KBOB 2011 code, the same data set in 2022), two panes.
    cases.push_back(
        {"frame type, two panes", PlainWindow(windows), {{&kWoodFrame, frame}, {&kDouble, glass}, {}}});
  }
  {
    // Frame type FrmWoodMetal (wood-metal) and three panes.
    TOrmaWindow* w = PlainWindow(windows);
    w->FWinFrame = FrmWoodMetal;
    w->FGlzNb = 3;
    cases.push_back(
        {"frame type wood-metal, three panes", w, {{&kWoodMetalFrame, frame}, {&kTriple, glass}, {}}});
  }
  {
    // A frame given by its material: wood-aluminium counts as wood-metal; two panes of security glass.
    TOrmaWindow* w = PlainWindow(windows);
    w->FWinFrameCheck = true;
    w->FMenuiserie = typMen_Wood_alu;
    w->FWinDBSecure = true;
    cases.push_back(
        {"frame material, security glazing", w, {{&kWoodMetalFrame, frame}, {&kDoubleLaminated, glass}, {}}});
  }
  {
    // Facade of mullions and transoms: its data set stands for the frame and for the glazing.
    TOrmaWindow* w = PlainWindow(windows);
    w->FWinFrameCheck = true;
    w->FMenuiserie = typMen_FacAluGlas;
    cases.push_back({"facade of mullions and transoms", w, {{&kFacade, frame}, {&kFacade, glass}, {}}});
  }
  {
    // KBOB 2022: the third section, the shutter, covers the whole window.
    TOrmaWindow* w = PlainWindow(windows);
    w->FLCAShutter = lcaRolladenStorenMotor;
    cases.push_back(
        {"roller shutter", w, {{&kWoodFrame, frame}, {&kDouble, glass}, {&kRollerShutter, kArea}}});
  }
  {
    // The glazing's data set chosen directly (the panes given do not matter then).
    TOrmaWindow* w = PlainWindow(windows);
    w->FisLCAGlazing = true;
    w->FLCAGlazing = QStringLiteral("7D185B01-5484-4A8B-A8F5-73CB990EE890");
    cases.push_back({"glazing chosen directly", w, {{&kWoodFrame, frame}, {&kDoubleLaminated, glass}, {}}});
  }
  {
    // No panes: the window's U-value gives the glazing class. Own frame U equal to Ug and no spacer loss,
    // so the window's U is Ug. 1.2 is class 3 (from 1.0 up to 1.7), whose KBOB 2016 code (the nearest to
    // 2022) is the plain double glazing; 0.8 is class 4 (from 0.7 up to 1.0), triple glazing.
    for (const long double u : {1.2L, 0.8L}) {
      TOrmaWindow* w = PlainWindow(windows);
      w->FGlzNb = 0;
      w->FKie = u;
      w->FWinFrameCheck = true;
      w->FMenuiserie = typMen_wood;
      w->FUFrame = u;
      w->FInterPSI = 0;
      cases.push_back({u > 1 ? "glazing class 3 by the U-value" : "glazing class 4 by the U-value",
                       w,
                       {{&kWoodFrame, frame}, {u > 1 ? &kDouble : &kTriple, glass}, {}}});
    }
  }

  const struct {
    const char* abr;
    TFigure TDataSet::*figure;
    double unit;
  } indicators[] = {{"UBP", &TDataSet::ubp, 1}, {"NRE", &TDataSet::nre, kMJ}, {"GWP", &TDataSet::gwp, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLCAElement el;
    ASSERT_TRUE(c.window->CalcLCA(el));
    ASSERT_EQ(el.sections.size(), 3);  // KBOB 2022: frame, glazing, shutter
    for (const auto& ind : indicators) {
      SCOPED_TRACE(ind.abr);
      const TIndPos p = lcatest::PosOf(*lca, ind.abr);
      TPhases sum;
      for (std::size_t s = 0; s < c.sections.size(); ++s) {
        const TPart& part = c.sections[s];
        const TLCASection& section = el.sections[qsizetype(s)];
        if (!part.set) {
          EXPECT_TRUE(section.materials.isEmpty()) << s;
          continue;
        }
        ASSERT_EQ(section.materials.size(), 1) << s;
        const TPhases e = Expected(part.m2, part.set->*ind.figure, ind.unit);
        ExpectPhases(section.materials[0].output, p, e, part.set->what);
        sum.manufacture += e.manufacture;
        sum.replacement += e.replacement;
        sum.elimination += e.elimination;
        sum.total += e.total;
      }
      ExpectPhases(el.output, p, sum, "window");
    }
  }
  // One figure written out: the wood window with the roller shutter, GWP over 60 years
  // 2 × (0.5 × 36 + 1.5 × 44.3 + 2 × 75) = 2 × 234.45 = 468.9 kg CO2-eq.
  TLCAElement shutter;
  ASSERT_TRUE(cases[4].window->CalcLCA(shutter));
  EXPECT_NEAR(shutter.output.impTotal[lcatest::PosOf(*lca, "GWP")], 468.9, 1e-9);
}

// A glazing data set chosen directly is named in the interface's language, whether or not the window has a
// glazing of the catalogue.
TEST(WindowLCA, AGlazingChosenDirectlyIsNamedInTheInterfaceLanguage) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  KBOB2022Project project;
  TTranslater dico{static_cast<TTranslaterDico*>(nullptr), 0};
  project.translater = &dico;
  std::vector<std::unique_ptr<TOrmaWindow>> windows;
  TOrmaWindow* w = PlainWindow(windows);
  w->FisLCAGlazing = true;
  w->FLCAGlazing = QStringLiteral("7D185B01-5484-4A8B-A8F5-73CB990EE890");
  const QUuid guid = QUuid::fromString(QStringLiteral("{7D185B01-5484-4A8B-A8F5-73CB990EE890}"));
  for (const int lang : {1, 2, 3, 0}) {
    SCOPED_TRACE(lang);
    dico.SetActiveLang(lang);
    TLCAElement el;
    ASSERT_TRUE(w->CalcLCA(el));
    ASSERT_EQ(el.sections.size(), 3);
    ASSERT_EQ(el.sections[1].materials.size(), 1);
    const QString expected = lca->GetName(guid, LCAmat, quint8(lang), false, false);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(el.sections[1].materials[0].input.name, expected);
  }
  // The names differ between the languages, so the check above tells them apart.
  EXPECT_NE(lca->GetName(guid, LCAmat, 0, false, false), lca->GetName(guid, LCAmat, 1, false, false));
}
