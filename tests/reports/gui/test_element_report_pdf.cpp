// The element LCA report of the shipped samples' elements end to end: the element document filled into the
// report, laid out, exported to PDF and read back with pdftotext against the document's own values; and the
// report's reading of documents that lack attributes. The Luxembourg certification report of a computed
// result: its rating marks, dates, colours and the PDF of a new building and of a renovation.

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../shell/sample_projects_support.h"
#include "../lca_report_support.h"
#include "uLCAReport.h"
#include "uOrmaProject.h"
#include "uReportElementLCA.h"
#include "uReportLenoz.h"
#include "uReportRender.h"
#include "uReportServices.h"
#include "uTharmelServices.h"

namespace reports_gui_test_element_report_pdf {

using namespace lcareporttest;

namespace {

QString pdfText(const TPreparedReport& pages) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("element.pdf");
  QString error;
  EXPECT_TRUE(ExportReportToPdf(pages, pdf, error)) << error.toStdString();
  const QString exe = QStandardPaths::findExecutable("pdftotext");
  EXPECT_FALSE(exe.isEmpty()) << "pdftotext missing: run scripts/install-deps.sh";
  QProcess p;
  p.start(exe, {"-layout", pdf, "-"});
  EXPECT_TRUE(p.waitForFinished(60000));
  return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC).simplified();
}

class ElementReportPdf : public ShippedData {};

// Each sample's first element with two layers or more: header, impacts of both columns and every layer's
// name, thickness and reference-data values; the renovated column only for the renovation project.
TEST_F(ElementReportPdf, SampleElementsPrintTheirDocumentValues) {
  sampletest::ProgramLibraries libs;
  const struct {
    const char* file;
    const char* png;
    bool renovation;
  } samples[] = {{sampletest::kHouse, "element_report_house.png", false},
                 {sampletest::kApartments, "element_report_apartments.png", true}};
  for (const auto& s : samples) {
    SCOPED_TRACE(s.file);
    auto p = sampletest::openSample(s.file);
    ASSERT_TRUE(p->CalcLCA(-1)) << p->LCAMessages().join("\n").toStdString();
    const TLCABuilding& b = p->LCABuilding();
    const TLCAElement* element = nullptr;
    for (const TLCAElement& e : b.elements)
      if (!e.sections.isEmpty() && e.sections[0].materials.size() >= 2) {
        element = &e;
        break;
      }
    ASSERT_NE(element, nullptr);
    QString xml, error;
    ASSERT_TRUE(BuildLCAElementReportXML(*element, b.input.lifeSpan, b.input.workType, p->LCACalcNorm(),
                                         p->LCACalcOpts(), TLCALang::French, xml, error))
        << error.toStdString();
    TElementLCAReport rpt;
    ASSERT_TRUE(rpt.Fill(xml, error)) << error.toStdString();
    const TPreparedReport pages = rpt.report().prepare();
    ASSERT_GE(pages.pageCount(), 1);
    RenderReportPageImage(pages.pages[0], 100).save(QDir::currentPath() + u'/' + QLatin1String(s.png));
    const QString text = pdfText(pages);

    pugi::xml_document doc;
    const pugi::xml_node root = parse(doc, xml);
    for (const char* a : {"name", "typ", "against", "bls", "projectType"})
      EXPECT_TRUE(text.contains(attr(root, a).simplified())) << a << ": " << attr(root, a).toStdString();
    for (const char* label :
         {"Energie non renouvelable:", "CO2 équivalent:", "données KBOB", "données fabricants",
          "Pourcentage de surface:", "Matériau GUI", "Matériau KBOB"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(label))) << label;
    for (TIndPos k = 1; k <= 4; ++k) {
      EXPECT_TRUE(text.contains(attr(root, ind(k) + "_kbob"))) << ind(k).toStdString();
      EXPECT_TRUE(text.contains(attr(root, ind(k) + "_manuf"))) << ind(k).toStdString();
    }
    int layers = 0;
    for (const pugi::xpath_node& n : root.select_nodes("sections/section/materials/material")) {
      const pugi::xml_node m = n.node();
      EXPECT_TRUE(text.contains(attr(m, "nameGui").simplified())) << attr(m, "nameGui").toStdString();
      // The second line of a layer is its reference-data name.
      EXPECT_TRUE(text.contains(attr(m, "nameKBOB").simplified().left(20)))
          << attr(m, "nameKBOB").toStdString();
      EXPECT_TRUE(text.contains(attr(m, ind(1) + "_kbob"))) << attr(m, ind(1) + "_kbob").toStdString();
      ++layers;
    }
    EXPECT_GE(layers, 2);
    // The renovated column ("R" title, one check box per layer) only for a renovation.
    int boxes = 0;
    for (const TReportPreparedPage& page : pages.pages)
      boxes += int(page.itemsNamed("cbLayerRenovated").size());
    EXPECT_EQ(boxes, s.renovation ? layers : 0);
  }
}

// Missing root attributes show "undefined", missing layer columns "unknown"; attribute names are read
// ignoring case; the work type decides the renovated column when the document does not name it.
TEST(ElementReport, MissingAttributesAndTheWorkType) {
  const struct {
    const char* xml;
    const char* nreKbob;
    const char* renovation;
    const char* layerDensity;
  } cases[] = {
      {"<LCAreportElement name='W' NRE_kbob='1.5' worktype='1'><sections><section name='s'><materials>"
       "<material nameGui='Brique' density='1100'/></materials></section></sections></LCAreportElement>",
       "1.5", "1", "1100"},
      {"<LCAreportElement name='W' worktype='0'><sections><section name='s'><materials>"
       "<material nameGui='Brique'/></materials></section></sections></LCAreportElement>",
       "undefined", "0", "unknown"},
      {"<LCAreportElement name='W' renovation='0' worktype='1'/>", "undefined", "0", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    TElementLCAReport rpt;
    QString error;
    ASSERT_TRUE(rpt.Fill(QString::fromUtf8(c.xml), error)) << error.toStdString();
    EXPECT_EQ(rpt.report().variable("nre_kbob").toString(), c.nreKbob);
    EXPECT_EQ(rpt.report().variable("ubp_manuf").toString(), "undefined");
    EXPECT_EQ(rpt.report().variable("renovation").toString(), c.renovation);
    const TPreparedReport pages = rpt.report().prepare();
    const auto density = pages.pages.at(0).itemsNamed("meLayerDensity");
    if (!c.layerDensity) {
      EXPECT_TRUE(density.empty());
      continue;
    }
    ASSERT_EQ(density.size(), 1u);
    EXPECT_EQ(density[0]->text, c.layerDensity);
    EXPECT_EQ(pages.pages[0].itemsNamed("meLayerName").at(0)->text, "unknown");
  }
  // A text that is not an element document is refused and fills nothing.
  TElementLCAReport rpt;
  QString error;
  EXPECT_FALSE(rpt.Fill("<LCAreport/>", error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(rpt.Fill("<LCAreportElement", error));
}

TEST(LenozReport, RatingMarksDatesAndColours) {
  const struct {
    double x, r;
    bool window;
    int marks;
  } rows[] = {{1.05, 1, true, 2}, {1.08, 1, true, 1}, {0.9, 1, true, 3}, {1.2, 1, false, 2},
              {1.3, 1, false, 1}, {0.7, 1, false, 3}, {5, 0, false, 0}};
  for (const auto& c : rows)
    EXPECT_EQ(LenozElementMarks(c.x, c.r, c.window), c.marks) << c.x << " " << c.window;
  // Building totals: 1.15 and 0.65 of the reference.
  EXPECT_EQ(LenozRatingMarks(0.7, 1, 1.15, 0.65), 2);
  EXPECT_EQ(LenozRatingMarks(0.6, 1, 1.15, 0.65), 3);
  EXPECT_EQ(LenozRatingMarks(1.2, 1, 1.15, 0.65), 1);
  EXPECT_EQ(LenozDateValid(QDate(2020, 3, 1)), QDate(2030, 2, 27));
  EXPECT_EQ(LenozElementColour(6), LenozElementColour(0));
  EXPECT_EQ(LenozElementColour(0), QColor(146, 96, 55));
  EXPECT_EQ(LenozIndex(3, 0), 0);
}

TLuxEcoResult luxResult(int elements) {
  TLuxEcoResult res;
  for (int i = 0; i < elements; ++i) {
    TLuxElemResult e;
    e.Id = QString::number(i);
    e.Name = QStringLiteral("Element %1").arg(i + 1);
    e.Area = 10 * (i + 1);
    e.IsWindow = i == 1;
    e.IBat = {1.2345 + i, 2.5 + i, 0.5};
    e.IRef = {i == 2 ? 0.0 : 1.0 + i, 2.0 + i, 0.6};
    e.Ieco12Pts = 3.25;
    res.elems << e;
  }
  res.IBat_tot = {10.125, 20, 3};
  res.IRef_tot = {15, 35, 4};
  res.IElem_tot = {0, 12, 0};
  res.IElemRef_tot = {0, 14, 0};
  res.Qp = 8;
  res.QpRef = 21;
  res.IPts = {22.25, 11.75, 9.5};
  return res;
}

TEST(LenozReport, NewBuildingAndRenovationPrintTheirSections) {
  const struct {
    bool reno;
    const char* png;
    const char* section;  // shown
    const char* other;    // hidden
  } cases[] = {{false, "lenoz_report_new.png", "meIenvValue", "meIeco12Value"},
               {true, "lenoz_report_renovation.png", "meIeco12Value", "meIenvValue"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reno);
    TLenozReport rpt;
    TLCALuxOpts opts;
    opts.nbFloors = 3;
    rpt.Fill(luxResult(7), 420.456, 900, c.reno, opts, QDate(2020, 3, 1), "EXP-42");
    EXPECT_EQ(rpt.elements().recordCount(), 7);
    rpt.elements().first();
    const int firstColour = rpt.elements().value("color").toInt();
    rpt.elements().last();
    EXPECT_EQ(rpt.elements().value("color").toInt(), firstColour);  // the seventh row: the first colour again
    EXPECT_EQ(rpt.report().variable("An").toString(), RoundedFloatToStr(2, 420.46L));
    EXPECT_EQ(rpt.report().variable("Ienv_tot").toString(),
              RoundedFloatToStr(2, 10.13L));  // half away from zero
    EXPECT_EQ(rpt.report().variable("NoExpert").toString(), "EXP-42");
    EXPECT_EQ(rpt.report().variable("LenozDateValid").toString(),
              QLocale().toString(QDate(2030, 2, 27), QLocale::ShortFormat));
    TPreparedReport pages;
    AddToCompositeReport(pages, rpt.report(), true);
    ASSERT_GE(pages.pageCount(), 1);
    RenderReportPageImage(pages.pages[0], 100).save(QDir::currentPath() + u'/' + QLatin1String(c.png));
    int shown = 0, hidden = 0;
    for (const TReportPreparedPage& p : pages.pages) {
      shown += int(p.itemsNamed(c.section).size());
      hidden += int(p.itemsNamed(c.other).size());
    }
    EXPECT_EQ(shown, 7);
    EXPECT_EQ(hidden, 0);
    const QString text = pdfText(pages);
    for (const char* t : {"LENOZ", "Baumaterialbewertung", "EXP-42", "Element 7",
                          "Nombre de points LENOZ :", "Total matériaux", "Exploitation"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(text.contains(QLocale().toString(QDate(2030, 2, 27), QLocale::ShortFormat)));
    if (!c.reno) {
      // Ienv: the element whose reference is 0 has the index 0 and the mark "-"; a wall at 1.2345 against 1:
      // two marks; the window (row 2) at 2.2345 against 2 (+12 %): one.
      const TReportPreparedPage& p = pages.pages[0];
      const auto index = p.itemsNamed("meIenvIndex");
      ASSERT_EQ(index.size(), 7u);
      EXPECT_EQ(index[2]->text, RoundedFloatToStr(2, 0.0L));
      const auto none = p.itemsNamed("shIenvNone");
      ASSERT_EQ(none.size(), 1u);
      EXPECT_EQ(none[0]->text, "-");
      EXPECT_NEAR(none[0]->rect.center().y(), index[2]->rect.center().y(), 0.01);
      EXPECT_EQ(index[0]->text, RoundedFloatToStr(2, 1.23L));
      const auto filled = [&](int row) {
        int n = 0;
        for (int m = 1; m <= 3; ++m) {
          const auto marks = p.itemsNamed(QStringLiteral("shIenv%1").arg(m));
          if (int(marks.size()) > row && marks[size_t(row)]->fill == QColor(72, 102, 63)) ++n;
        }
        return n;
      };
      EXPECT_EQ(filled(0), 2);
      EXPECT_EQ(filled(1), 1);
      EXPECT_EQ(int(p.itemsNamed("shIenv1").size()), 6);  // none for the row without reference
      EXPECT_TRUE(text.contains(RoundedFloatToStr(1, 22.25L) + " / 40"));
    } else {
      EXPECT_TRUE(text.contains(RoundedFloatToStr(1, 9.5L) + " /"));
      // The Ieco12 total, 3 against 4 (between 0.65 and 1.15 of it): two of its three marks filled.
      int marks = 0, filled = 0;
      for (const TReportPreparedPage& p : pages.pages)
        for (int m = 1; m <= 3; ++m)
          for (const auto& item : p.itemsNamed(QStringLiteral("shIeco12Tot%1").arg(m))) {
            ++marks;
            if (item->fill == QColor(72, 102, 63)) ++filled;
          }
      EXPECT_EQ(marks, 3);
      EXPECT_EQ(filled, 2);
    }
  }
  // The norm sheet's information is empty whatever the norm.
  TLenozReport rpt;
  rpt.SetReportNorm(cnLux);
  for (const char* name : LCANormInfoVariables) EXPECT_EQ(rpt.normReport().variable(name).toString(), "");
}

}  // namespace

}  // namespace reports_gui_test_element_report_pdf
