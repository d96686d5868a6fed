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
      // Every layer carries the name of its material.
      pugi::xml_document doc;
      for (const pugi::xpath_node& m : parse(doc, xml).select_nodes("sections/section/materials/material"))
        EXPECT_FALSE(attr(m.node(), "nameGui").isEmpty()) << attr(m.node(), "id").toStdString();
    }
  }
}

// Every label of the building document is taken from the LCA dictionary: none is empty, and each is in the
// report language (the names of the energy uses and of a category checked against their known wording).
TEST_F(SampleProjectDocuments, BuildingDocumentLabelsAreInTheReportLanguage) {
  sampletest::ProgramLibraries libs;
  auto p = sampletest::openSample(sampletest::kApartments);
  ASSERT_TRUE(p->CalcLCA(-1)) << p->LCAMessages().join("\n").toStdString();
  const TLCABuilding& b = p->LCABuilding();
  const struct {
    TLCALang lang;
    const char* heating;
    const char* category1;
    const char* interiorWalls;
  } cases[] = {{TLCALang::French, "Chauffage", "Habitat collectif", "Murs int\u00e9rieurs"},
               {TLCALang::German, "Heizung", "Mehrfamilienhaus", "Innenw\u00e4nde"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heating);
    QString xml, error;
    ASSERT_TRUE(BuildLCAReportXML(b, p->LCACalcNorm(), p->LCACalcOpts(), c.lang, 0, xml, error))
        << error.toStdString();
    pugi::xml_document doc;
    const pugi::xml_node root = parse(doc, xml);
    // (path of the labelled nodes, attribute holding the label)
    const struct {
      const char* xpath;
      const char* attribute;
    } labels[] = {{"/LCAreport/params/catFloorArea/*", "name"},
                  {"/LCAreport/energy/enegyItem", "name"},
                  {"/LCAreport/elemTotalRes/*", "name"},
                  {"/LCAreport/technical/*", "name"},
                  {"/LCAreport/models/*/model", "typ"},
                  {"/LCAreport/models/*/model", "against"},
                  {"/LCAreport/models/*/model/section", "name"},
                  {"/LCAreport/models/*/model/section/material", "name"},
                  {"/LCAreport/models/*/model/section/material", "nameGui"}};
    for (const auto& l : labels) {
      SCOPED_TRACE(l.xpath);
      const pugi::xpath_node_set nodes = root.root().select_nodes(l.xpath);
      EXPECT_GT(nodes.size(), 0U);
      for (const pugi::xpath_node& n : nodes)
        EXPECT_FALSE(attr(n.node(), QString::fromLatin1(l.attribute)).trimmed().isEmpty()) << n.node().name();
    }
    EXPECT_EQ(attr(root.select_node("energy/enegyItem[1]").node(), "name"), QString::fromUtf8(c.heating));
    // Under the 2023 version the housing categories carry their size behind the name.
    EXPECT_TRUE(attr(root.select_node("params/catFloorArea/cat_1").node(), "name")
                    .startsWith(QString::fromUtf8(c.category1)))
        << attr(root.select_node("params/catFloorArea/cat_1").node(), "name").toStdString();
    EXPECT_EQ(attr(root.child("elemTotalRes").child("intWalls"), "name"), QString::fromUtf8(c.interiorWalls));
  }
}
