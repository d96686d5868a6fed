// Report rows of windows: the sample house's windows with a catalogue glazing, with their own glazing
// values and with a glazing key the catalogue no longer holds.

#include <gtest/gtest.h>

#include <QLocale>
#include "../shell/sample_projects_support.h"

#include "uConstruction.h"
#include "uOrmaWindow.h"
#include "uReportModels.h"

namespace reports_test_report_models {

namespace {

// One window goes through three states in turn, and each step builds on the changes of the one
// before, so the blocks cannot be reordered.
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
    // With N = 1, A = 2, r = 0.25, Uf = 1.4, Ug = 0.6, L = 5 and psi = 0.04 this gives (2 × (0.35
    // + 0.45) + 0.2) / 2 = 0.9. The window is read at each call, so the same lambda serves after
    // its glazing values change. The area must not be 0.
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

  // FWinGlazing still points to the catalogue glazing here, so the dashes below show that the flag
  // decides and not the pointer.
  w.FWinGlazingCheck = true;
  w.FIsWinDBProduct = false;
  w.FKie = 0.6L;
  w.FGp = 0.45L;
  const TWindowsModel own = MakeWindowsModel(w, kEnglish);
  EXPECT_EQ(own.GlzName, "-");
  EXPECT_EQ(own.norme, "-");
  EXPECT_EQ(own.producteur, "-");
  EXPECT_TRUE(own.glzId.isEmpty());
  // The window's own values set only Gp, so Gg must be 0 and not the catalogue figure left over.
  EXPECT_EQ(own.glzGg, 0);
  EXPECT_DOUBLE_EQ(own.glzGp, 0.45);
  EXPECT_DOUBLE_EQ(own.GlzU, 0.6);
  EXPECT_NEAR(own.UGlobal, windowU(w), 1e-9);
  EXPECT_GT(own.UGlobal, 0);

  // With the flag off and no glazing, the stored key is all that identifies the lost entry. It
  // goes into glzId, while the names stay empty instead of becoming "-".
  w.FWinGlazingCheck = false;
  w.FWinGlazing = nullptr;
  w.FWinGlazingKeyNotFound = "{00000000-0000-0000-0000-00000000DEAD}";
  const TWindowsModel lost = MakeWindowsModel(w, kEnglish);
  EXPECT_EQ(lost.glzId, w.FWinGlazingKeyNotFound);
  EXPECT_TRUE(lost.GlzName.isEmpty());
  EXPECT_TRUE(lost.producteur.isEmpty());
}

TEST(ReportModels, SectionNamesTimeShiftsAndAirLayers) {
  // Holds the default locale from before the change. The test uses only EXPECT checks, which do
  // not leave the function, so the restoring line at the end is reached even after a failed check;
  // an ASSERT would skip it.
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  struct NameCase {
    int index, count;
    const char* caption;
    long double share, offset;
    const char* name;
  };
  // The index counts from 0 and the name from 1. Share and offset appear only when there are
  // several sections, so the 0.02 of the first case is dropped. Offsets are given in metres and
  // written in centimetres (0.0453 gives 4.5cm), an offset of 0 is left out, and a share of 0 is
  // written as dashes.
  const NameCase names[] = {
      {0, 1, "  Main  ", 100, 0.02L, "section 1: Main"},
      {0, 1, "", 100, 0, "section 1"},
      {1, 2, "Studs", 12.54L, 0.0453L, "section 2: Studs (share 12.5%, offset 4.5cm)"},
      {0, 2, "", 87.46L, 0, "section 1 (share 87.5%)"},
      {1, 3, "", 0, 0, "section 2 (share ---%)"},
  };
  for (const NameCase& c : names)
    EXPECT_EQ(ReportSectionName("section", c.index, c.caption, c.count, c.share, "share", c.offset, "offset"),
              c.name)
        << c.name;

  // Shifts beyond 12 hours move by a whole day: -13 + 24 = 11 and 13 - 24 = -11. Both limits, 12
  // and -12, stay as they are.
  const std::pair<double, double> shifts[] = {{-13, 11}, {13, -11}, {12, 12}, {-12, -12}, {5.5, 5.5}};
  for (const auto& [in, out] : shifts) EXPECT_DOUBLE_EQ(ReportTimeShift12(in), out) << in;

  // Still air keeps the static resistance; the 1000 mm²/m layer takes half of each.
  EXPECT_DOUBLE_EQ(ReportLayerR(ReportAirFactor(airStatic), 0.18, 0.09), 0.18);
  EXPECT_DOUBLE_EQ(ReportLayerR(ReportAirFactor(airLow1000VentilExt), 0.18, 0.08), 0.5 * 0.18 + 0.5 * 0.08);
  EXPECT_DOUBLE_EQ(ReportAirFactor(airLow750VentilExt), 0.75);
  EXPECT_DOUBLE_EQ(ReportAirFactor(airLow1250VentilExt), 1.25);
  EXPECT_DOUBLE_EQ(ReportLayerR(ReportAirFactor(airStrongVentilExt), 0.18, 0.08), 0.08);
  QLocale::setDefault(before);
}

TEST(ReportModels, DescriptionTexts) {
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(ReportNormUsed(ormanorm_ISO, unVer2014), "EN ISO 6946");
  EXPECT_EQ(ReportNormUsed(ormanorm_SIA, unVer2014), "SIA 180 (2014)");
  EXPECT_EQ(ReportNormUsed(ormanorm_SIA, unVerOld), "SIA 180 (1999)");
  EXPECT_EQ(ReportInfoLine("Pays"), "\r\nPays: ");
  // A block without content loses its heading too.
  EXPECT_EQ(ReportInfoBlock("Géometrie", ""), "");
  EXPECT_EQ(ReportInfoBlock("Géometrie", "\r\nx: 1"), "\r\n<b>Géometrie</b>\r\nx: 1\r\n");
  // Values keep three significant digits, so 12.345 gives 12.3 and 61.26 gives 61.3. A value of 0
  // drops its line, and the line break appears only between two lines.
  const struct {
    double cm1, cm2;
    const char* text;
  } cms[] = {{0, 0, ""},
             {5, 0, "Cm 10cm (24h):  5"},
             {0, 12.345, "Cm 3cm (2h):      12.3"},
             {61.26, 20, "Cm 10cm (24h):  61.3\r\nCm 3cm (2h):      20"}};
  for (const auto& c : cms) EXPECT_EQ(ReportOtherInfoCMs(c.cm1, c.cm2), QString::fromUtf8(c.text)) << c.text;
  EXPECT_EQ(ReportOtherInfoUDyn(0), "");
  EXPECT_EQ(ReportOtherInfoUDyn(0.04567), QString::fromUtf8("k1¹ :                     <b>0.0457</b>"));
  QLocale::setDefault(before);
}

}  // namespace

}  // namespace reports_test_report_models
