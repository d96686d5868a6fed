// The building LCA report of each shipped sample project end to end: computed, written, filled, laid out and
// exported to PDF, read back with pdftotext and compared with the building LCA's own totals. The pages are
// also rendered with pdftoppm beside the test ("lca_report_<sample>-<page>.png") for a look.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../shell/sample_projects_support.h"
#include "../lca_report_support.h"
#include "uLCAArith.h"
#include "uLCAReportShow.h"
#include "uOrmaProject.h"

using namespace lcareporttest;

namespace {

QString pdfText(const QString& pdf) {
  const QString exe = QStandardPaths::findExecutable("pdftotext");
  EXPECT_FALSE(exe.isEmpty()) << "pdftotext missing: run scripts/install-deps.sh";
  QProcess p;
  p.start(exe, {"-layout", pdf, "-"});
  EXPECT_TRUE(p.waitForFinished(60000));
  // Ligatures of the fonts ("ﬀ") as their letters.
  return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

void renderPages(const QString& pdf, const QString& prefix) {
  const QString exe = QStandardPaths::findExecutable("pdftoppm");
  ASSERT_FALSE(exe.isEmpty()) << "pdftoppm missing: run scripts/install-deps.sh";
  QProcess p;
  p.start(exe, {"-png", "-r", "80", pdf, QDir::currentPath() + u'/' + prefix});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0);
}

class LCAReportPdf : public ShippedData {};

TEST_F(LCAReportPdf, SampleProjectsPrintTheirTextsAndTotals) {
  sampletest::ProgramLibraries libs;
  const struct {
    const char* file;
    const char* png;
    bool renovation;
  } samples[] = {{sampletest::kHouse, "lca_report_house", false},
                 {sampletest::kApartments, "lca_report_apartments", true}};
  for (const auto& s : samples) {
    SCOPED_TRACE(s.file);
    auto p = sampletest::openSample(s.file);
    std::unique_ptr<TdmReportLCA> module = CreateReportLCAModule();
    TReportOpts opts;
    TIndPos gwp = 0, nre = 0;
    for (TIndPos k = 1; k <= 4; ++k) {
      if (ind(k) == "GWP") gwp = k;
      if (ind(k) == "NRE") nre = k;
    }
    opts.indicator1 = gwp;
    opts.indicator2 = nre;
    const TLCAReportArgs args = LCAReportArgsOf(opts, false, p->LCACalcNorm(), p->LCACalcOpts());
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    QString error;
    ASSERT_TRUE(ExportBuildingLCAReportPdf(*module, *p, args, 0, pdf, error)) << error.toStdString();
    renderPages(pdf, QString::fromLatin1(s.png));
    const QString text = pdfText(pdf);
    const QString flat = text.simplified();
    QFile dump(QDir::currentPath() + u'/' + QString::fromLatin1(s.png) + QStringLiteral(".txt"));
    if (dump.open(QIODevice::WriteOnly)) dump.write(text.toUtf8());

    const TLCABuilding& b = p->LCABuilding();
    for (const QString& expected :
         {QStringLiteral("Rapport écobilan"), b.input.meta.project, QStringLiteral("Enveloppe thermique"),
          QStringLiteral("Installations techniques"), QStringLiteral("Liste des modèles d'enveloppes"),
          QStringLiteral("Répartition des surfaces par affectation"), QStringLiteral("Evaluation"),
          QStringLiteral("Durée de vie ") + QString::number(b.input.lifeSpan)}) {
      EXPECT_TRUE(flat.contains(expected)) << expected.toStdString();
    }
    EXPECT_EQ(flat.contains(QStringLiteral("Nouveau / Rénovation")) || flat.contains("Rénovation"),
              s.renovation);
    // Totals per m² and year: the building's figures with the decimals of each indicator, in the overall
    // results (four indicators) and in the final total line (the two report indicators).
    const double D = double(b.input.lifeSpan) * GetReferenceArea(b, p->LCACalcNorm());
    ASSERT_GT(D, 1);
    QStringList totals;
    for (TIndPos k = 1; k <= 4; ++k) {
      const QString total = QString::number(b.output.impTotal[k] / D, 'f', digits(k));
      EXPECT_TRUE(flat.contains(total)) << ind(k).toStdString() << " " << total.toStdString();
      totals << total;
    }
    const QString finalLine = QStringLiteral("Total ") + totals[gwp - 1] + u' ' + totals[nre - 1];
    EXPECT_TRUE(flat.contains(finalLine)) << finalLine.toStdString();
    const QString overall = QStringLiteral("Total ") + totals.join(u' ');
    EXPECT_TRUE(flat.contains(overall)) << overall.toStdString();
    // Page numbers on every page.
    const int pages = int(text.count(QChar(u'\f')));
    EXPECT_GE(pages, 3);
    EXPECT_TRUE(flat.contains(QStringLiteral("page %1 de %1").arg(pages)));
  }
}

TEST_F(LCAReportPdf, AProjectWhoseLCACannotBeComputedWritesNoFile) {
  sampletest::ProgramLibraries libs;
  auto p = sampletest::openSample(sampletest::kHouse);
  std::unique_ptr<TdmReportLCA> module = CreateReportLCAModule();
  QTemporaryDir dir;
  const QString pdf = dir.filePath("report.pdf");
  const TLCAReportArgs args = LCAReportArgsOf(TReportOpts{}, false, p->LCACalcNorm(), p->LCACalcOpts());
  QString error;
  {
    // Without the program's reference data nothing can be computed.
    lcatest::TUseModule none(nullptr);
    EXPECT_FALSE(ExportBuildingLCAReportPdf(*module, *p, args, 0, pdf, error));
  }
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(pdf)) << "no empty PDF";
  // A report unit the document cannot be written in.
  TLCAReportArgs bad = args;
  bad.unitType = 7;
  error.clear();
  EXPECT_FALSE(ExportBuildingLCAReportPdf(*module, *p, bad, 0, pdf, error));
  EXPECT_TRUE(error.contains("7")) << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

}  // namespace
