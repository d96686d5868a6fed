// The construction report of the shipped sample house end to end: its elements with a monthly climate and its
// windows, laid out, exported to PDF and read back with pdftotext. U-values and Glaser verdicts printed are
// those of the physics library; the pages are saved as pictures beside the test for a look.

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../physics/PhysicsTestSupport.h"
#include "../../shell/sample_projects_support.h"
#include "uConstruction.h"
#include "uConstructionCalc.h"
#include "uGlaser.h"
#include "uMatDBMaterials.h"
#include "uMeteos.h"
#include "uOrmaWindow.h"
#include "uReportRender.h"
#include "uTharmelServices.h"
#include "udmReportModels.h"

namespace {

const std::array<double, 12> kCold = {-8, -6, 1, 6, 11, 15, 17, 16, 12, 7, 1, -6};

QString pdfText(const QString& pdf) {
  const QString exe = QStandardPaths::findExecutable("pdftotext");
  if (exe.isEmpty()) return QString();
  QProcess p;
  p.start(exe, {pdf, "-"});
  if (!p.waitForFinished(60000)) return QString();
  // The PDF writer joins "fi" and "fl" into ligatures.
  return QString::fromUtf8(p.readAllStandardOutput())
      .replace(QChar(0xFB01), QStringLiteral("fi"))
      .replace(QChar(0xFB02), QStringLiteral("fl"))
      .simplified();
}

TEST(ConstructionReportPdf, SampleHouseValuesAndVerdictsReadBack) {
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  sampletest::ProgramLibraries libs;
  auto project = sampletest::openSample(sampletest::kHouse);
  TMeteo meteo;
  TdmReportModels module;
  module.report().locale = QLocale::c();
  module.matModels().setMaterialList(&libs.materials);
  for (int i = 0; i < project->ItemsCount(); ++i) {
    TOrmaItem* item = project->Items(i);
    QString country, name;
    int varId = 0, listId = -1;
    const TProjectMatDB* view = item->getBasicMaterialDB(country, name, varId);
    ASSERT_NE(view, nullptr);
    const TBasicMaterialDB* record = libs.materials.FindMaterialDB(view->id(), listId);
    ASSERT_NE(record, nullptr);
    TOrmaCalcOptions o = physicstest::IsoWallClimate(20, 0.55, kCold, 0.85);
    o.meteo = &meteo;
    o.EnableCondensationCalc = true;
    o.OwnerEnvType = item->calcoptions().OwnerEnvType;
    o.OwnerEnvAgainst = item->calcoptions().OwnerEnvAgainst;
    module.matModels().AddMatDB(record, country, varId, o, item->caption(), 0, gldwopt_AirThickAsX);
  }
  for (int i = 0; i < project->WindowsCount(); ++i) module.AddWindowsModel(*project->Windows(i));
  ASSERT_GE(module.matModels().RecordCount(), 3);

  TReportChecks checks = MatReportOptionChecks(matrptO_All);
  TPreparedReport pages;
  ASSERT_TRUE(module.PrepareMaterialReport(project.get(), checks, pages));
  ASSERT_GE(pages.pageCount(), module.matModels().RecordCount() + 2);  // title page, constructions, legend
  constexpr double kPictureDpi = 90;
  for (int p = 0; p < pages.pageCount(); ++p)
    RenderReportPageImage(pages.pages[size_t(p)], kPictureDpi)
        .save(QDir::currentPath() + QStringLiteral("/construction_report_%1.png").arg(p + 1));

  QTemporaryDir dir;
  const QString pdf = dir.filePath("constructions.pdf");
  QString error;
  ASSERT_TRUE(ExportReportToPdf(pages, pdf, error)) << error.toStdString();
  const QString text = pdfText(pdf);
  ASSERT_FALSE(text.isEmpty()) << "pdftotext missing or failed: run scripts/install-deps.sh";

  for (const char* expected :
       {"Rapport des constructions", "Nom matériel", "Caractéristiques thermiques dynamiques",
        "Etude de la condensation dans la masse", "Légende des constructions",
        "Liste des modèles de fenêtres", "Jan.", "Déc.", "frsi ="})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  int condensing = 0;
  for (int r = 0; r < module.matModels().RecordCount(); ++r) {
    const TMatModel& m = module.matModels().GetItem(r);
    SCOPED_TRACE(m.matname.toStdString());
    EXPECT_TRUE(text.contains(m.matname));
    TOrmaCalcOptions o = m.calcOpts;
    TConstruction cons(&libs.materials, dynamic_cast<const TConstructionMaterialDB*>(m.BTKmat));
    const TUValueResult u = cons.CalcUValue(o.OwnerEnvAgainst, o.OwnerEnvType, o.IsDoor, o.NormForCalc,
                                            o.isUserResistances, o.userRsi, o.userRse);
    ASSERT_TRUE(u.valid);
    const QString uText = QStringLiteral("U = %1 [W/m²K]").arg(double(u.U), 0, 'f', 3);
    EXPECT_TRUE(text.contains(uText)) << uText.toStdString();
    for (int s = 0; s < int(m.sections.size()); ++s) {
      TGlaserProblems problems;
      const TGlaserSection ref = cons.CalcGlaserSection(cons.GlaserCheckOptions(o, s), s, problems);
      const char* verdict =
          ref.risk == glarisk_never || problems.empty() ? "La section est exempt de condensation"
          : ref.risk == glarisk_ko                      ? "La section a de la condensation qui ne seche pas"
                                   : "La section a de la condensation qui seche une fois par ans";
      if (ref.risk != glarisk_never) ++condensing;
      EXPECT_TRUE(text.contains(QString::fromUtf8(verdict))) << verdict;
      EXPECT_TRUE(text.contains(m.sections[size_t(s)].SectionName))
          << m.sections[size_t(s)].SectionName.toStdString();
    }
  }
  for (int i = 0; i < project->WindowsCount(); ++i)
    EXPECT_TRUE(text.contains(project->Windows(i)->FName + QStringLiteral(" - (F%1)").arg(i + 1)));
  QLocale::setDefault(before);
}

// The print command's walk over the house: an element left out of the report by its flag, one whose
// construction cannot be found named; then the report variables of the checks.
TEST(ConstructionReport, PrintWalkNamesElementsWithoutConstruction) {
  sampletest::ProgramLibraries libs;
  auto project = sampletest::openSample(sampletest::kHouse);
  TdmReportModels module;
  module.matModels().setMaterialList(&libs.materials);
  const int items = project->ItemsCount();
  ASSERT_GE(items, 2);
  TOrmaItem* lost = project->Items(1);
  lost->SetInfos(QStringLiteral("{00000000-0000-0000-0000-00000000DEAD}"), false, false);
  project->Items(0)->setPresentInReport(false);
  QStringList missing;
  AddProjectToReportModels(module, *project, missing);
  EXPECT_EQ(missing, QStringList{lost->caption()});
  EXPECT_EQ(module.matModels().RecordCount(), items - 2);
  EXPECT_EQ(module.windowCount(), project->WindowsCount());
  const QString message = MissingElementsMessage(missing);
  EXPECT_TRUE(message.contains(lost->caption()));
  EXPECT_TRUE(MissingElementsMessage({}).isEmpty());

  // The report variables of the checks.
  TReportChecks checks = MatReportOptionChecks(matrptO_All);
  EXPECT_FALSE(checks.contains(RepModOri));
  EXPECT_TRUE(checks.contains(RepORMAFirst));
  EXPECT_FALSE(MatReportOptionChecks(matrptO_AllExceptFirstAndComments).contains(RepORMAComments));
  EXPECT_TRUE(MatReportOptionChecks(matrptO_AllExceptFirstAndComments).contains(RepModLCA));
  EXPECT_FALSE(MatReportOptionChecks(matrptO_AllExceptFirstAndCommentsAndLCA).contains(RepModLCA));
  checks.include(RepModOri);
  project->CommentTitle0 = project->CommentContain0 = project->CommentTitle1 = project->CommentContain1 =
      "  ";
  module.FillReportVariables(checks, project.get());
  EXPECT_EQ(module.report().variable("isOri").toString(), "1");
  EXPECT_EQ(module.report().variable("showRemPage").toString(), "0");
  EXPECT_EQ(module.report().variable("showFirstPage").toString(), "1");
  EXPECT_TRUE(module.matModels().GetItem(0).showUDyn);
  TPreparedReport pages;
  EXPECT_TRUE(module.PrepareMaterialReport(project.get(), checks, pages));
  EXPECT_GE(pages.pageCount(), module.matModels().RecordCount());
  module.EmptyTables();
  EXPECT_FALSE(module.PrepareMaterialReport(project.get(), checks, pages));
  EXPECT_TRUE(pages.isEmpty());
}

}  // namespace

// The summary of each construction the element page shows: a page 250 mm wide per record, as tall as its
// content, with each section and its layers' thickness, declared conductivity and density as the records
// hold them; to PDF and back through pdftotext, the first page saved as a picture.
TEST(MaterialsLegend, OnePagePerConstructionWithItsSectionsAndLayers) {
  sampletest::ProgramLibraries libs;
  auto project = sampletest::openSample(sampletest::kHouse);
  TdmReportModels module;
  module.materialsLegend().locale = QLocale::c();
  module.matModels().setMaterialList(&libs.materials);
  TPreparedReport pages;
  EXPECT_FALSE(module.PrepareMaterialsLegend(pages));  // no record, no page
  EXPECT_TRUE(pages.isEmpty());
  QStringList missing;
  AddProjectToReportModels(module, *project, missing);
  ASSERT_TRUE(missing.isEmpty());
  const TMatModels& mm = module.matModels();
  ASSERT_GE(mm.RecordCount(), 3);
  ASSERT_TRUE(module.PrepareMaterialsLegend(pages));
  ASSERT_EQ(pages.pageCount(), mm.RecordCount());
  RenderReportPageImage(pages.pages[0], 90).save(QDir::currentPath() + "/materials_legend_1.png");

  const auto c = [](double v, int decimals) { return QLocale::c().toString(v, 'f', decimals); };
  bool multiSection = false;
  for (int r = 0; r < mm.RecordCount(); ++r) {
    const TMatModel& m = mm.GetItem(r);
    SCOPED_TRACE(m.matname.toStdString());
    const TReportPreparedPage& page = pages.pages[size_t(r)];
    EXPECT_DOUBLE_EQ(page.size.width(), 250);
    EXPECT_LT(page.size.height(), 297);  // as tall as the content of one construction
    const QStringList texts = page.texts();
    EXPECT_TRUE(texts.contains(m.matname));
    multiSection = multiSection || m.sections.size() > 1;
    int layers = 0;
    for (const TMatModelSection& s : m.sections) {
      EXPECT_TRUE(texts.contains(s.SectionName)) << s.SectionName.toStdString();
      for (const TMatModelLayer& l : s.layers) {
        ++layers;
        EXPECT_TRUE(texts.filter(l.CompanyMatName).size() > 0) << l.CompanyMatName.toStdString();
        // Thickness in cm to 0.1, the declared conductivity as the report rounds it, density to 1 kg/m3.
        for (const QString& v : {c(l.Thickness, 1), RoundedFloatToStr(3, l.lambda0), c(l.Rho, 0)})
          EXPECT_TRUE(texts.contains(v)) << v.toStdString();
      }
    }
    EXPECT_EQ(int(page.itemsNamed("imMat").size()), layers);
    // The construction report's own parts are not in the summary.
    EXPECT_TRUE(page.itemsNamed("DisplayPicture").empty());
    EXPECT_FALSE(texts.join(' ').contains("U = "));
  }

  QTemporaryDir dir;
  const QString pdf = dir.filePath("legend.pdf");
  QString error;
  ASSERT_TRUE(ExportReportToPdf(pages, pdf, error)) << error.toStdString();
  const QString text = pdfText(pdf);
  ASSERT_FALSE(text.isEmpty()) << "pdftotext missing or failed: run scripts/install-deps.sh";
  for (const char* expected : {"Nom matériel", "Epaiss. [cm]", "λ [W/mK]", "ρ [kg/m³]", "Rsi"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  for (int r = 0; r < mm.RecordCount(); ++r) {
    EXPECT_TRUE(text.contains(mm.GetItem(r).matname));
    for (const TMatModelSection& s : mm.GetItem(r).sections)
      for (const TMatModelLayer& l : s.layers)
        EXPECT_TRUE(text.contains(l.MatName)) << l.MatName.toStdString();
  }
}
