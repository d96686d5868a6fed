// The building LCA report of each shipped sample project end to end: computed, written, filled, laid out and
// exported to PDF, read back with pdftotext and compared with the building LCA's own totals. The pages are
// also rendered with pdftoppm beside the test ("lca_report_<sample>-<page>.png") for a look.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../shell/ShellTestFolders.h"
#include "../../shell/sample_projects_support.h"
#include "../lca_report_support.h"
#include "ReportTestSupport.h"
#include "uDisplayNumbers.h"
#include "uHelpersXml.h"
#include "uLCAArith.h"
#include "uLCAReport.h"
#include "uLCAReportShow.h"
#include "uLCAUtils.h"
#include "uLCAVersions.h"
#include "uOrmaProject.h"
#include "uReportExport.h"
#include "uReportRender.h"
#include "udmReportModels.h"
#include "udmTharmel.h"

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

// The text export of the house's report (Export > text of the preview) keeps one tab per cell, empty cells
// included, so that each value stands under its column's title in a spreadsheet: the overall total (no
// area) under its indicators, a cost category (no mass, area or volume) and a group total (no area) likewise.
TEST_F(LCAReportPdf, TextExportKeepsEveryValueUnderItsColumnsTitle) {
  sampletest::ProgramLibraries libs;
  auto p = sampletest::openSample(sampletest::kHouse);
  std::unique_ptr<TdmReportLCA> module = CreateReportLCAModule();
  const TLCAReportArgs args = LCAReportArgsOf(TReportOpts{}, true, p->LCACalcNorm(), p->LCACalcOpts());
  TPreparedReport pages;
  QString xml, error;
  ASSERT_TRUE(PrepareBuildingLCAReport(*module, *p, args, 0, pages, xml, error)) << error.toStdString();
  const QStringList lines = ReportPlainText(pages).split(QRegularExpression(QStringLiteral("[\\n\\f]")));
  const auto lineOf = [&](const QString& start, qsizetype from = 0) {
    for (qsizetype i = from; i < lines.size(); ++i)
      if (lines[i].startsWith(start)) return i;
    return qsizetype(-1);
  };
  // The cell of a line under the title starting so in the nearest line above it that holds such a title.
  const auto under = [&](qsizetype row, const QString& title) -> QString {
    if (row < 0) return QStringLiteral("<no line>");
    for (qsizetype h = row - 1; h >= 0; --h) {
      const QStringList head = lines[h].split(u'\t');
      for (qsizetype c = 0; c < head.size(); ++c)
        if (head[c].startsWith(title)) return lines[row].split(u'\t').value(c);
    }
    return QStringLiteral("<no title>");
  };
  const QString nre = ind(args.indpos1), gwp = ind(args.indpos2);
  const TLCABuilding& b = p->LCABuilding();
  const double D = double(b.input.lifeSpan) * GetReferenceArea(b, p->LCACalcNorm());
  const qsizetype overall = lineOf(QStringLiteral("Total"), lineOf(QString::fromUtf8("Type d'élément")));
  EXPECT_EQ(under(overall, QStringLiteral("Surface")), QString()) << lines.value(overall).toStdString();
  for (TIndPos k = 1; k <= 4; ++k)
    EXPECT_EQ(under(overall, ind(k)), QString::number(b.output.impTotal[k] / D, 'f', digits(k)))
        << ind(k).toStdString();

  const qsizetype walls =
      lineOf(QStringLiteral("External walls\t"), lineOf(QStringLiteral("Enveloppe thermique")));
  EXPECT_EQ(under(walls, QStringLiteral("Type")), QStringLiteral("Mur"));
  EXPECT_EQ(under(walls, QStringLiteral("Surface")), QStringLiteral("210.0"));
  const qsizetype envelopeTotal = lineOf(QStringLiteral("Total"), walls);
  EXPECT_EQ(under(envelopeTotal, QStringLiteral("Surface")), QString());
  EXPECT_EQ(under(envelopeTotal, nre), module->report().variable(QStringLiteral("tot_env")).toString());
  EXPECT_EQ(under(envelopeTotal, gwp), module->report().variable(QStringLiteral("tot_env_ind2")).toString());

  const QString noCode = QString::fromUtf8("Sans code eCCC-Bât connu");
  qsizetype category = -1;
  for (qsizetype i = 0; i < lines.size() && category < 0; ++i)
    if (lines[i].split(u'\t').contains(noCode)) category = i;
  ASSERT_GE(category, 0);
  EXPECT_EQ(under(category, QStringLiteral("Masse")), QString()) << lines[category].toStdString();
  bool number = false;
  under(category, nre).toDouble(&number);
  EXPECT_TRUE(number) << lines[category].toStdString();
  under(category, gwp).toDouble(&number);
  EXPECT_TRUE(number) << lines[category].toStdString();
}

TEST_F(LCAReportPdf, AQuickEstimatePrintsItsTechnicalInstallations) {
  sampletest::ProgramLibraries libs;
  auto p = sampletest::openSample(sampletest::kHouse);
  p->LCACalcOpts().useQuickCalc = true;
  p->LCACalcOpts().quickParams.pvPower = 10;
  std::unique_ptr<TdmReportLCA> module = CreateReportLCAModule();
  const TLCAReportArgs args = LCAReportArgsOf(TReportOpts{}, false, p->LCACalcNorm(), p->LCACalcOpts());
  QTemporaryDir dir;
  const QString pdf = dir.filePath("report.pdf");
  QString error;
  ASSERT_TRUE(ExportBuildingLCAReportPdf(*module, *p, args, 0, pdf, error)) << error.toStdString();
  renderPages(pdf, QStringLiteral("lca_report_house_quick"));
  const QString flat = pdfText(pdf).simplified();
  EXPECT_TRUE(flat.contains(QStringLiteral("Calcul rapide")));

  // Every technical entry of the quick estimate has its row, as the building document writes them.
  QString xml;
  ASSERT_TRUE(BuildLCAReportXML(p->LCABuilding(), p->LCACalcNorm(), p->LCACalcOpts(), TLCALang::French, 0,
                                xml, error))
      << error.toStdString();
  pugi::xml_document doc;
  ASSERT_TRUE(XMLLoadDocument(doc, xml.toUtf8()));
  const pugi::xml_node technical = doc.document_element().child("quickCalcResults").child("quickTechnical");
  int entries = 0;
  constexpr int kNameStart = 24;
  for (pugi::xml_node e : technical.children()) {
    const QString name = QString::fromUtf8(e.attribute("name").value()).simplified();
    ASSERT_FALSE(name.isEmpty());
    // The name's start (a long name wraps in its cell).
    EXPECT_TRUE(flat.contains(name.left(kNameStart))) << name.toStdString();
    ++entries;
  }
  EXPECT_GT(entries, 0);
  ASSERT_NE(module->table(QStringLiteral("kbmTechnical")), nullptr);
  EXPECT_EQ(module->table(QStringLiteral("kbmTechnical"))->recordCount(), entries);
}

// Both reports of both samples in French and in German, through the program's dictionary: rendered beside the
// test ("<report>_<sample>_<language>-<page>.png") for a look, their titles read back in the language.
TEST_F(LCAReportPdf, BothReportsOfBothSamplesInFrenchAndGerman) {
  ShellTestFolders folders;
  ASSERT_TRUE(QFile::copy(testsupport::programDir() + "/dico.kbm", folders.program + "dico.kbm"));
  TdmTharmel dm;
  dm.setMessageHandler([](const QString&, const QString&) {});
  sampletest::ProgramLibraries libs;
  const struct {
    const char* file;
    const char* name;
  } samples[] = {{sampletest::kHouse, "house"}, {sampletest::kApartments, "apartments"}};
  // The language as the language menu sets it: the dictionary and the numbers and dates shown.
  const QLocale locale;
  const int displayLanguage = DisplayLanguage();
  const struct {
    int id;
    const char* code;
    const char* lcaTitle;
    const char* constructionTitle;
    const char* excavation;  // the preparatory work the calculation names
    const char* month;       // of the print date
    const char* plaster;     // a material of both samples
    const char* ecccTitle;   // of the page of results by cost category
  } languages[] = {{0, "fr", "Rapport écobilan", "Rapport des constructions", "Excavation", "déc.",
                    "Enduit au plâtre", "Résultats par catégorie eCCC-Bât"},
                   {1, "de", "Ökobilanz-Bericht", "Konstruktionsbericht", "Aushub", "Dez.", "Gipsputz",
                    "Ergebnisse nach Kategorie eBKP-H"}};
  for (const auto& l : languages) {
    dm.dico()->SetActiveLang(l.id);
    SetDisplayLanguage(l.id);
    for (const auto& s : samples) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(s.name), QLatin1String(l.code)).toStdString());
      auto p = sampletest::openSample(s.file);
      const QString suffix = QStringLiteral("_%1_%2").arg(QLatin1String(s.name), QLatin1String(l.code));
      QTemporaryDir dir;
      const QString lcaPdf = dir.filePath("lca.pdf"), constructionsPdf = dir.filePath("constructions.pdf");
      std::unique_ptr<TdmReportLCA> lcaModule = CreateReportLCAModule();
      // With the page of results by cost category.
      const TLCAReportArgs args = LCAReportArgsOf(TReportOpts{}, true, p->LCACalcNorm(), p->LCACalcOpts());
      QString error;
      ASSERT_TRUE(ExportBuildingLCAReportPdf(*lcaModule, *p, args, l.id, lcaPdf, error))
          << error.toStdString();
      renderPages(lcaPdf, QStringLiteral("lca_report") + suffix);
      const QString lcaText = pdfText(lcaPdf).simplified();
      for (const char* expected : {l.lcaTitle, l.excavation, l.month, l.ecccTitle})
        EXPECT_TRUE(lcaText.contains(QString::fromUtf8(expected))) << expected;
      // After a report in another language the calculation's own names follow the language asked for.
      if (l.id != 0) {
        EXPECT_FALSE(lcaText.contains(QStringLiteral("Excavation")));
      }
      // The column titles of the models page hold their longest words.
      TPreparedReport lcaPages;
      QString xml;
      ASSERT_TRUE(PrepareBuildingLCAReport(*lcaModule, *p, args, l.id, lcaPages, xml, error));
      int titles = 0;
      for (const TReportPreparedPage& page : lcaPages.pages)
        for (const TReportItem& it : page.items)
          if (it.objectName.startsWith(QLatin1String("Me__LayerLifespan")) ||
              it.objectName.startsWith(QLatin1String("Me__Mass")) ||
              (it.objectName.startsWith(QLatin1String("Me__Eccc")) && it.kind == TReportItemKind::Text) ||
              it.objectName.startsWith(QLatin1String("Me__AreaPercentShort"))) {
            ++titles;
            EXPECT_TRUE(reporttest::ReportItemFits(it))
                << it.objectName.toStdString() << ": " << it.text.toStdString();
          }
      EXPECT_GT(titles, 0);

      TdmReportModels constructions;
      constructions.matModels().setMaterialList(&libs.materials);
      QStringList missing;
      AddProjectToReportModels(constructions, *p, missing);
      EXPECT_TRUE(missing.isEmpty()) << missing.join(u',').toStdString();
      TPreparedReport pages;
      ASSERT_TRUE(constructions.PrepareMaterialReport(p.get(), MatReportOptionChecks(matrptO_All), pages));
      ASSERT_TRUE(ExportReportToPdf(pages, constructionsPdf, error)) << error.toStdString();
      renderPages(constructionsPdf, QStringLiteral("construction_report") + suffix);
      const QString constructionsText = pdfText(constructionsPdf).simplified();
      for (const char* expected : {l.constructionTitle, l.month, l.plaster})
        EXPECT_TRUE(constructionsText.contains(QString::fromUtf8(expected))) << expected;
    }
  }
  SetDisplayLanguage(displayLanguage);
  QLocale::setDefault(locale);
}

// The report takes the versions the project's norm allows, as the program's views of the project do, where
// the project stored one the norm does not allow: it names them, and its figures are theirs (the report of
// the project that stores them).
TEST_F(LCAReportPdf, TheReportTakesTheVersionsTheNormAllows) {
  sampletest::ProgramLibraries libs;
  std::unique_ptr<TdmReportLCA> module = CreateReportLCAModule();
  const auto report = [&](TOrmaProject& p, QString& xml) {
    const TLCAReportArgs args = LCAReportArgsOf(TReportOpts{}, false, p.LCACalcNorm(), p.LCACalcOpts());
    TPreparedReport pages;
    QString error;
    EXPECT_TRUE(PrepareBuildingLCAReport(*module, p, args, 0, pages, xml, error)) << error.toStdString();
  };
  // The sample house with its own norm and a data version it does not allow; under SIA 390/1, which computes
  // with the calculation version 2023 only, with 2020.
  const struct {
    const char* name;
    bool sia3901;
    TLCACalcVersion calcVersion;
    bool refusedData;
  } cases[] = {{"data version", false, verMECO2023, true}, {"calculation version", true, verMECO2020, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = sampletest::openSample(sampletest::kHouse);
    if (c.sia3901) {
      p->setLCACalcNorm(cn3901);
      p->LCACalcOpts().threshold = limSIA3901;
    }
    const TLCANorm norm = p->LCACalcNorm();
    p->LCACalcOpts().calcVersion = c.calcVersion;
    for (int dv = 0; dv < LCADataVersionCount && c.refusedData; ++dv)
      if (!IsDataVersionAllowed(TLCADataVersion(dv), norm, c.calcVersion)) {
        p->LCACalcOpts().dataVersion = TLCADataVersion(dv);
        break;
      }
    const TLCACalcOptions stored = p->LCACalcOpts();
    const TLCACalcOptions resolved = ResolvedLCACalcOptions(norm, stored);
    ASSERT_TRUE(resolved.calcVersion != stored.calcVersion || resolved.dataVersion != stored.dataVersion);
    QString xml;
    report(*p, xml);
    pugi::xml_document doc;
    ASSERT_TRUE(XMLLoadDocument(doc, xml.toUtf8()));
    EXPECT_EQ(XMLReadPathString(doc.document_element(), "params/dataVersion", "", ""),
              QString::fromUtf8(LCADataVersionInfo[resolved.dataVersion].displayName));
    // The stored options stay as they are.
    EXPECT_EQ(p->LCACalcOpts().calcVersion, stored.calcVersion);
    EXPECT_EQ(p->LCACalcOpts().dataVersion, stored.dataVersion);

    // The same project storing the versions the norm gives reports the same versions and figures.
    auto q = sampletest::openSample(sampletest::kHouse);
    q->setLCACalcNorm(norm);
    q->LCACalcOpts().threshold = stored.threshold;
    q->LCACalcOpts().calcVersion = resolved.calcVersion;
    q->LCACalcOpts().dataVersion = resolved.dataVersion;
    QString given;
    report(*q, given);
    EXPECT_EQ(p->LCABuilding().output, q->LCABuilding().output);
    EXPECT_EQ(xml, given);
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

// Under a French-speaking Swiss desktop, whose decimal mark is the comma, every figure of the LCA report and
// of the construction report, and of their text export, takes the decimal point the screen shows, also from
// report modules made while the system's locale was still the default (as the program's are, at start-up,
// before the display language is set).
TEST_F(LCAReportPdf, EveryFigureTakesTheDecimalPointOfTheScreenUnderAFrenchSwissSystem) {
  sampletest::ProgramLibraries libs;
  const QLocale saved;
  const int displayLanguage = DisplayLanguage();
  QLocale::setDefault(QLocale(QStringLiteral("fr_CH")));
  ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
  std::unique_ptr<TdmReportLCA> module = CreateReportLCAModule();
  TdmReportModels constructions;
  constructions.matModels().setMaterialList(&libs.materials);
  SetDisplayLanguage(0);
  auto p = sampletest::openSample(sampletest::kHouse);
  const TLCAReportArgs args = LCAReportArgsOf(TReportOpts{}, true, p->LCACalcNorm(), p->LCACalcOpts());
  TPreparedReport lcaPages, constructionPages;
  QString xml, error;
  ASSERT_TRUE(PrepareBuildingLCAReport(*module, *p, args, 0, lcaPages, xml, error)) << error.toStdString();
  QStringList missing;
  AddProjectToReportModels(constructions, *p, missing);
  ASSERT_TRUE(
      constructions.PrepareMaterialReport(p.get(), MatReportOptionChecks(matrptO_All), constructionPages));
  SetDisplayLanguage(displayLanguage);
  QLocale::setDefault(saved);

  static const QRegularExpression comma(QStringLiteral("(^|[\\s(])-?\\d+,\\d+($|[\\s)%])"));
  static const QRegularExpression point(QStringLiteral("(^|\\s)-?\\d+\\.\\d+($|\\s)"));
  for (const auto& [name, pages] :
       {std::pair{"lca", &lcaPages}, std::pair{"constructions", &constructionPages}}) {
    SCOPED_TRACE(name);
    QStringList cells;
    for (const QString& line : ReportPlainText(*pages).split(QRegularExpression(QStringLiteral("[\\n\\f]"))))
      cells << line.split(u'\t');
    int points = 0;
    for (const QString& cell : cells) {
      EXPECT_FALSE(comma.match(cell).hasMatch()) << cell.toStdString();
      if (point.match(cell).hasMatch()) ++points;
    }
    EXPECT_GT(points, 20);
  }
}
