// The concrete recipe report end to end: a recipe valued against the shipped UVEK table (sample figures of
// data-src/lca/kbob2022/UVEK.csv), exported to PDF and read back with pdftotext.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../meImpacts/test_dmlca_support.h"
#include "uLCAConcrete.h"
#include "uLCAFiles.h"
#include "uReportConcrete.h"
#include "uReportRender.h"
#include "udmReportLCA.h"

TEST(ConcreteReportPdf, RecipeImpactsAndInventoryReadBack) {
  dmlcatest::Shipped s;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  TMemTable recipes;
  DefineLCATable(recipes, TLCATableKind::ConcreteRecipes);
  recipes.append();
  recipes.setValue("name_fr", QStringLiteral("Béton d'essai"));
  recipes.setValue("gravelRound", 1000);
  recipes.setValue("sand", 800);
  recipes.setValue("cement", 300);
  recipes.setValue("water", 160);
  recipes.setValue("cementType", "CEM I");
  recipes.setValue("lorry_sand", 20);
  recipes.post();

  TLCAInventory inv;
  BuildConcreteInventory(recipes, 0, inv);
  inv.Calc();
  TConcreteReport rpt;
  rpt.report().locale = QLocale::c();
  rpt.SetApplication("Vitrel 9.9", "Bureau d'essai");
  rpt.Fill(inv, CalcConcreteElimination(1), ConcreteReportPairs(recipes, "CEM I", QLocale::c()));
  const TPreparedReport rep = rpt.report().prepare();

  // The page as a picture beside the test, for a look at the layout.
  constexpr double kPictureDpi = 100;
  RenderReportPageImage(rep.pages.at(0), kPictureDpi).save(QDir::currentPath() + "/concrete_report.png");
  QTemporaryDir dir;
  const QString pdf = dir.filePath("concrete.pdf");
  QString error;
  ASSERT_TRUE(ExportReportToPdf(rep, pdf, error)) << error.toStdString();
  const QString exe = QStandardPaths::findExecutable("pdftotext");
  ASSERT_FALSE(exe.isEmpty()) << "pdftotext missing: run scripts/install-deps.sh";
  QProcess p;
  p.start(exe, {"-layout", pdf, "-"});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();

  for (const char* expected : {"Vitrel 9.9", "Bureau d'essai", "Béton d'essai", "Recette de béton",
                               "Ciment (CEM I)", "Masse volumique globale : 2260 [kg/m³]",
                               "Inventaire pour 1 m³", "Kies rund", "Zement CEM I", "Transport Lastwagen"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  }
  // Per m³ from the UVEK figures (per kg: round gravel 0.004, sand 0.0042, CEM I 0.83, water 0.0001 kg CO2;
  // building process 4.2 per m³; lorry 0.13 per tkm): 4 + 3.36 + 249 + 0.016 + 4.2 + 0.8 t × 20 km × 0.13.
  const double gwpM3 = 1000 * 0.004 + 800 * 0.0042 + 300 * 0.83 + 160 * 0.0001 + 4.2 + 0.8 * 20 * 0.13;
  const double gwpKg = gwpM3 / 2260;  // 262.656 / 2260 = 0.11622
  const double elimKg = 0.012;        // disposal of concrete per kg
  EXPECT_TRUE(text.contains("Fabrication, par m³"));
  EXPECT_TRUE(text.contains(QString::number(gwpM3, 'f', 2))) << gwpM3;
  EXPECT_TRUE(text.contains(QString::number(gwpKg, 'f', 4))) << gwpKg;
  EXPECT_TRUE(text.contains(QString::number(gwpKg + elimKg, 'f', 4))) << gwpKg + elimKg;
  EXPECT_TRUE(text.contains(QStringLiteral("Sable 800 20 0")));  // quantity, lorry, train
  EXPECT_TRUE(text.contains(QStringLiteral("Eau 160 0 0")));
}

// The recipe report the program shows has the page header of the program's reports: its logo, the program
// with its version and its owner, in the words of those reports.
TEST(ConcreteReportPdf, ProgramHeaderOfTheShownReport) {
  dmlcatest::Shipped s;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  TMemTable recipes;
  DefineLCATable(recipes, TLCATableKind::ConcreteRecipes);
  recipes.append();
  recipes.setValue("name_fr", QStringLiteral("Béton d'essai"));
  recipes.setValue("sand", 800);
  recipes.setValue("cement", 300);
  recipes.setValue("cementType", "CEM I");
  recipes.post();
  TLCAInventory inv;
  BuildConcreteInventory(recipes, 0, inv);
  inv.Calc();
  TdmReportLCA module;
  module.PrepareConcreteReport(inv, CalcConcreteElimination(1),
                               ConcreteReportPairs(recipes, "CEM I", QLocale::c()));
  ASSERT_FALSE(module.composite().isEmpty());
  const TReportPreparedPage& page = module.composite().pages.front();
  ASSERT_EQ(page.itemsNamed("meAppName").size(), 1U);
  EXPECT_TRUE(page.itemsNamed("meAppName").front()->text.startsWith(QString::fromUtf8("Logiciel Vitrel v.")))
      << page.itemsNamed("meAppName").front()->text.toStdString();
  ASSERT_EQ(page.itemsNamed("meOwner").size(), 1U);
  EXPECT_TRUE(
      page.itemsNamed("meOwner").front()->text.startsWith(QString::fromUtf8("Logiciel appartenant à: ")));
  EXPECT_EQ(page.itemsNamed("appLogo0").size(), 1U);
}
