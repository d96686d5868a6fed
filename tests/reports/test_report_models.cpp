// Report rows of windows: the sample house's windows with a catalogue glazing, with their own glazing
// values and with a glazing key the catalogue no longer holds.

#include <gtest/gtest.h>

#include "../shell/sample_projects_support.h"
#include "uOrmaWindow.h"
#include "uReportModels.h"

namespace {

TEST(ReportModels, WindowRowsTakeTheGlazingFromTheCatalogueOrTheWindow) {
  sampletest::ProgramLibraries libs;
  auto project = sampletest::openSample(sampletest::kHouse);
  ASSERT_GE(project->WindowsCount(), 1);
  TOrmaWindow& w = *project->Windows(0);
  ASSERT_FALSE(w.FWinGlazingCheck);
  const TGlazing* g = w.FWinGlazing;
  ASSERT_NE(g, nullptr);
  constexpr int kEnglish = 2;

  // The window's U-value from its parts: (A (Uf r + Ug (1 - r)) + N L psi) / A.
  const auto windowU = [](TOrmaWindow& win) {
    const double a = win.FNbObjects * double(win.FArea), r = double(win.ratFrameCalc());
    return (a * (double(win.uFrmCalc()) * r + double(win.uGlazCalc()) * (1 - r)) +
            win.FNbObjects * double(win.interLengthCalc()) * double(win.FInterPSI)) /
           a;
  };

  const TWindowsModel cat = MakeWindowsModel(w, kEnglish);
  EXPECT_EQ(cat.ConstrName, w.FName);
  EXPECT_EQ(cat.GlzName, g->GetTranslatedName(kEnglish));
  EXPECT_FALSE(cat.GlzName.isEmpty());
  EXPECT_EQ(cat.norme, libs.glazings.Norme(g->FIdNorme));
  EXPECT_EQ(cat.producteur, g->Supplier());
  EXPECT_EQ(cat.glzId, g->UqName());
  EXPECT_DOUBLE_EQ(cat.glzGg, double(g->FData.Gg));
  EXPECT_DOUBLE_EQ(cat.GlzU, double(g->FData.Kie));
  EXPECT_DOUBLE_EQ(cat.Frm_U_Value1, double(w.uFrmCalc()));
  EXPECT_DOUBLE_EQ(cat.UValueLin1, double(w.FInterPSI));
  EXPECT_NEAR(cat.UGlobal, windowU(w), 1e-9);
  EXPECT_EQ(cat.TypeFrame, w.GetTypeofFrame());
  EXPECT_FALSE(cat.TypeFrame.isEmpty());

  w.FWinGlazingCheck = true;
  w.FIsWinDBProduct = false;
  w.FKie = 0.6L;
  w.FGp = 0.45L;
  const TWindowsModel own = MakeWindowsModel(w, kEnglish);
  EXPECT_EQ(own.GlzName, "-");
  EXPECT_EQ(own.norme, "-");
  EXPECT_EQ(own.producteur, "-");
  EXPECT_TRUE(own.glzId.isEmpty());
  EXPECT_EQ(own.glzGg, 0);
  EXPECT_DOUBLE_EQ(own.glzGp, 0.45);
  EXPECT_DOUBLE_EQ(own.GlzU, 0.6);
  EXPECT_NEAR(own.UGlobal, windowU(w), 1e-9);
  EXPECT_GT(own.UGlobal, 0);

  w.FWinGlazingCheck = false;
  w.FWinGlazing = nullptr;
  w.FWinGlazingKeyNotFound = "{00000000-0000-0000-0000-00000000DEAD}";
  const TWindowsModel lost = MakeWindowsModel(w, kEnglish);
  EXPECT_EQ(lost.glzId, w.FWinGlazingKeyNotFound);
  EXPECT_TRUE(lost.GlzName.isEmpty());
  EXPECT_TRUE(lost.producteur.isEmpty());
}

}  // namespace
