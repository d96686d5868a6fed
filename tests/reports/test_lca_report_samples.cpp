// The results documents of the shipped sample projects, computed with the program's own libraries and LCA
// data: the building document of each project in every unit and the element document of each of its
// elements validate against the schema, and the building document carries the building LCA's totals.

#include <gtest/gtest.h>

#include "../shell/sample_projects_support.h"
#include "lca_report_support.h"
#include "uLCAArith.h"
#include "uLCAReport.h"
#include "uOrmaProject.h"

using namespace lcareporttest;

namespace {
class SampleProjectDocuments : public ShippedData {};
}  // namespace

TEST_F(SampleProjectDocuments, ValidateAndCarryTheBuildingLCATotals) {
  sampletest::ProgramLibraries libs;
  for (const char* name : {sampletest::kHouse, sampletest::kApartments}) {
    SCOPED_TRACE(name);
    auto p = sampletest::openSample(name);
    ASSERT_TRUE(p->CalcLCA(-1)) << p->LCAMessages().join("\n").toStdString();
    const TLCABuilding& b = p->LCABuilding();
    const TLCAOutput& out = b.output;
    ASSERT_FALSE(b.elements.isEmpty());
    for (int unitType = 0; unitType <= 3; ++unitType) {
      SCOPED_TRACE(unitType);
      QString xml, error;
      ASSERT_TRUE(
          BuildLCAReportXML(b, p->LCACalcNorm(), p->LCACalcOpts(), TLCALang::French, unitType, xml, error))
          << error.toStdString();
      EXPECT_VALID_DOCUMENT(xml);
      if (unitType != 0) continue;
      pugi::xml_document doc;
      const pugi::xml_node root = parse(doc, xml);
      const double D = double(b.input.lifeSpan) * GetReferenceArea(b, p->LCACalcNorm());
      ASSERT_GT(D, 1);
      for (TIndPos k = 1; k <= 4; ++k) {
        SCOPED_TRACE(ind(k).toStdString());
        const double half = 0.5 * std::pow(10.0, -digits(k));
        expectImpact(XMLReadPathString(root, "results/" + ind(k), "", ""), out.impTotal[k] / D, digits(k));
        expectImpact(XMLReadPathString(root, "results/" + ind(k) + "_mat", "", ""),
                     GetEmbodiedTotal(out)[k] / D, digits(k));
        // Every part is written: the totals add up to the building's.
        double parts = 0;
        for (pugi::xml_node row : root.child("elemTotalRes").children()) parts += num(attr(row, ind(k)));
        EXPECT_NEAR(parts, out.impTotal[k] / D, 10 * half);
        double tec = 0;
        int entries = 0;
        for (pugi::xml_node e : root.child("technical").children()) {
          tec += num(attr(e, ind(k)));
          ++entries;
        }
        EXPECT_NEAR(tec, out.impEquipment.impTotal[k] / D, std::max(1, entries) * half);
        double rows = 0, outputs = 0;
        int n = 0;
        for (pugi::xml_node g : root.child("elements").children())
          for (pugi::xml_node e : g.children("element")) {
            rows += num(attr(e, ind(k)));
            ++n;
          }
        for (const TLCAElement& e : b.elements) outputs += e.output.impTotal[k];
        EXPECT_NEAR(rows, outputs / D, std::max(1, n) * half);
      }
      EXPECT_GT(XMLCountChildren(root.child("models").child("mod_envelope"), "model"), 0);
    }
    // The element document of every element of the project.
    for (const TLCAElement& e : b.elements) {
      SCOPED_TRACE(e.input.name.toStdString());
      TLCAElement input = e;
      QString xml, error;
      ASSERT_TRUE(BuildLCAElementReportXML(input, b.input.lifeSpan, b.input.workType, p->LCACalcNorm(),
                                           p->LCACalcOpts(), TLCALang::German, xml, error))
          << error.toStdString();
      EXPECT_VALID_DOCUMENT(xml);
    }
  }
}
