// The element results document: values per m² of element and year from the reference data and from the
// manufacturer data, section and layer rows, the cases without meaning ("-"), failures, escaping and the
// schema. Expected impacts are the element LCA's own totals divided by lifespan × area worked out here.

#include <gtest/gtest.h>

#include <QLocale>

#include "lca_report_support.h"
#include "uLCAArith.h"
#include "uLCAMaterials.h"
#include "uLCAReport.h"

using namespace lcareporttest;

namespace {

// Each test builds a small element, has the report builder turn it into XML, parses that text
// again and compares attributes with expected strings or numbers. Expected impacts come from a
// separate run of CalcElementLCA on a copy of the same element, so they follow the reference data
// instead of being typed in. Both runs must get the same lifespan, work type, norm and options,
// otherwise the comparison means nothing. The fixture's connected reference data is shared by the
// tests, and the last one disconnects it to reach the failure path.
constexpr int kLife = 60;

// A wall of 12.5 m² in two sections (80 % brick with stone wool, 20 % brick).
TLCAElement twoSectionWall() {
  // Thickness is in metres and the final list gives one share per section, in section order. The
  // brick differs in thickness between the two sections, so rows taken from the wrong section
  // would show.
  return element("Wall A", LCAWall, 12.5,
                 {{layer("Brick", kBrick, 0.175, 1100), layer("Stone wool", kStoneWool, 0.16, 60)},
                  {layer("Brick", kBrick, 0.3, 1100)}},
                 {0.8, 0.2});
}

// Takes the element by value, so the results land in the returned copy and the caller's element
// stays pure input. The lifespan and norm are fixed to kLife and cnMinergieEco, so a document
// compared with this result must be built with those two. The return code is checked with EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value.
TLCAElement computed(TLCAElement e, const TLCACalcOptions& o, TLCAWorkType wt = wtNew) {
  CalcElementLCA(e, kLife, wt, o, cnMinergieEco);
  EXPECT_EQ(e.output.returnCode, lca_ok);
  return e;
}

class ElementDocument : public ShippedData {};

}  // namespace

TEST_F(ElementDocument, ReferenceValuesPerSquareMetreAndYearWithoutOwnData) {
  const TLCAElement wall = twoSectionWall();
  const TLCAElement before = wall;
  const TLCAElement ref = computed(wall, options2023());
  QString xml, error;
  ASSERT_TRUE(BuildLCAElementReportXML(wall, kLife, wtNew, cnMinergieEco, options2023(), TLCALang::French,
                                       xml, error))
      << error.toStdString();
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(wall, before);  // computed on copies
  EXPECT_VALID_DOCUMENT(xml);

  pugi::xml_document doc;
  const pugi::xml_node root = parse(doc, xml);
  EXPECT_STREQ(root.name(), "LCAreportElement");
  EXPECT_EQ(attr(root, "name"), "Wall A");
  EXPECT_EQ(attr(root, "worktype"), "0");
  EXPECT_EQ(attr(root, "bls"), "60 ans");
  EXPECT_EQ(attr(root, "typ"), "Mur");
  EXPECT_EQ(attr(root, "area"), "12.5");
  EXPECT_EQ(attr(root, "projectType"), QString::fromUtf8("Nouveau b\u00e2timent"));
  EXPECT_EQ(attr(root, "against"), QString::fromUtf8("Ext\u00e9rieur"));
  EXPECT_EQ(attr(root, "norm"), "Minergie-ECO");

  // The divisor of every impact in this document: 60 years × 12.5 m² = 750.
  const double X = 60 * 12.5;
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
    SCOPED_TRACE(ind(k).toStdString());
    // A zero total would make the comparison below pass for a document that carries no real value.
    ASSERT_GT(ref.output.impTotal[k], 0);
    expectImpact(attr(root, ind(k) + "_kbob"), ref.output.impTotal[k] / X, digits(k));
    // Without own data the second column must show the dash, not a repeat of the reference value.
    EXPECT_EQ(attr(root, ind(k) + "_manuf"), "-");
  }

  // Sections: integer per cent; layers in order with their own per-m²-and-year values.
  const pugi::xml_node sections = root.child("sections");
  ASSERT_EQ(XMLCountChildren(sections, "section"), 2);
  const pugi::xml_node s1 = sections.first_child();
  const pugi::xml_node s2 = s1.next_sibling();
  EXPECT_EQ(attr(s1, "name"), "section 1");
  EXPECT_EQ(attr(s1, "areaPercent"), "80 %");
  EXPECT_EQ(attr(s2, "areaPercent"), "20 %");
  const pugi::xml_node wool = s1.child("materials").first_child().next_sibling();
  EXPECT_EQ(attr(wool, "nameGui"), "Stone wool");
  EXPECT_EQ(attr(wool, "id"), kStoneWool);
  EXPECT_EQ(attr(wool, "thickness"), "16");  // cm
  EXPECT_EQ(attr(wool, "density"), "60");
  // Positions count from 0, so the second layer has position 1.
  EXPECT_EQ(attr(wool, "position"), "1");
  EXPECT_EQ(attr(wool, "structure"), "Structure porteuse");
  EXPECT_EQ(attr(wool, "isMaterialsDB"), "1");  // no materials-database impacts
  EXPECT_EQ(attr(wool, "lifespan"), QString::number(ref.sections[0].materials[1].info.lifeSpan));
  EXPECT_FALSE(attr(wool, "nameKBOB").isEmpty());
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
    // A layer is divided by the X of the whole element, 750, and not by the area of its section,
    // which would give 0.8 × 12.5 m² × 60 = 600.
    expectImpact(attr(wool, ind(k) + "_kbob"), ref.sections[0].materials[1].output.impTotal[k] / X,
                 digits(k));
    EXPECT_EQ(attr(wool, ind(k) + "_manuf"), "-");
  }
}

TEST_F(ElementDocument, ManufacturerDataGiveTheSecondColumn) {
  TLCAElement wall = twoSectionWall();
  // The changes made through this reference must come before the two computed() calls, since each
  // of them copies the wall as it is then.
  TLCAMaterial& wool = wall.sections[0].materials[1];
  wool.input.isMatDBManuf = true;
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
    // The total is kept equal to manufacturing plus elimination, for example 4 + 2 = 6 for k = 2.
    // The values differ from one indicator to the next, so mixed-up indicators are noticed.
    wool.input.impMatDB.impManufacturing[k] = 2 * k;
    wool.input.impMatDB.impElimination[k] = k;
    wool.input.impMatDB.impTotal[k] = 3 * k;
  }
  TLCACalcOptions o = options2023();
  o.useDataManuf = true;
  // The two option sets differ only in useDataManuf, so any difference between ref and own comes
  // from the stone wool's own data.
  TLCACalcOptions refOptions = o;
  refOptions.useDataManuf = false;
  const TLCAElement ref = computed(wall, refOptions);
  const TLCAElement own = computed(wall, o);

  QString xml, error;
  ASSERT_TRUE(BuildLCAElementReportXML(wall, kLife, wtNew, cnMinergieEco, o, TLCALang::French, xml, error))
      << error.toStdString();
  EXPECT_VALID_DOCUMENT(xml);
  pugi::xml_document doc;
  const pugi::xml_node root = parse(doc, xml);
  const double X = 60 * 12.5;
  const pugi::xml_node brickRow = root.child("sections").first_child().child("materials").first_child();
  const pugi::xml_node woolRow = brickRow.next_sibling();
  EXPECT_EQ(attr(woolRow, "isMaterialsDB"), "0");
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
    SCOPED_TRACE(ind(k).toStdString());
    // If both totals were equal, the checks below could not tell the two columns apart.
    ASSERT_NE(own.output.impTotal[k], ref.output.impTotal[k]);
    expectImpact(attr(root, ind(k) + "_kbob"), ref.output.impTotal[k] / X, digits(k));
    expectImpact(attr(root, ind(k) + "_manuf"), own.output.impTotal[k] / X, digits(k));
    expectImpact(attr(woolRow, ind(k) + "_manuf"), own.sections[0].materials[1].output.impTotal[k] / X,
                 digits(k));
    EXPECT_EQ(attr(brickRow, ind(k) + "_manuf"), "-");  // the brick uses no own data
  }
}

TEST_F(ElementDocument, WorkTypeAgainstAndValuesWithoutMeaning) {
  struct Case {
    TLCAWorkType workType;
    TLCAAgainst against;
    double area;
    const char* projectType;
    const char* againstLabel;  // nullptr: no attribute
  };
  const Case cases[] = {
      {wtRenov, LCAagZnh, 4, "R\u00e9novation", "Zone non chauff\u00e9e"},
      {wtMixed, LCAagGrd, 4, "R\u00e9novation / Nouveau", "Terre"},
      {wtNew, LCAagInt, 0, "Nouveau b\u00e2timent", nullptr},  // area 0: X = 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.projectType);
    TLCAElement e = element("Floor", LCAFloor, c.area, {{layer("Brick", kBrick, 0.2, 1100)}});
    e.input.against = c.against;
    // Set in all three cases, the new building included, so that only work type, adjacency and
    // area vary between them.
    e.sections[0].materials[0].input.renovated = true;
    e.input.isRenoZone = true;
    QString xml, error;
    ASSERT_TRUE(BuildLCAElementReportXML(e, kLife, c.workType, cnMinergieEco, options2023(), TLCALang::French,
                                         xml, error))
        << error.toStdString();
    EXPECT_VALID_DOCUMENT(xml);
    pugi::xml_document doc;
    const pugi::xml_node root = parse(doc, xml);
    EXPECT_EQ(attr(root, "worktype"), QString::number(c.workType));
    EXPECT_EQ(attr(root, "projectType"), QString::fromUtf8(c.projectType));
    // The text "<absent>" stands for a missing attribute, which keeps that case distinct from an
    // attribute that is present but empty.
    EXPECT_EQ(attr(root, "against"), c.againstLabel ? QString::fromUtf8(c.againstLabel) : "<absent>");
    EXPECT_EQ(attr(root, "typ"), "Plancher");
    // With X = 60 × 0 = 0 the quotient has no value. The builder must still succeed and write a
    // valid document, with dashes in place of the impacts.
    if (c.area == 0) {
      for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) EXPECT_EQ(attr(root, ind(k) + "_kbob"), "-");
    }
  }
}

TEST_F(ElementDocument, ShareRoundingAndLayerRounding) {
  // Shares 12.5 % and 87.5 % round half to even: 12 % and 88 %; mass to 2, density to 1 decimal.
  TLCAElement e = element("Wall", LCAWall, 10,
                          {{layer("Brick", kBrick, 0.175, 1100.06)}, {layer("Brick", kBrick, 0.175, 1100)}},
                          {0.125, 0.875});
  e.sections[0].materials[0].input.mass = 12.345;
  QString xml, error;
  ASSERT_TRUE(
      BuildLCAElementReportXML(e, kLife, wtNew, cnMinergieEco, options2023(), TLCALang::French, xml, error))
      << error.toStdString();
  pugi::xml_document doc;
  const pugi::xml_node sections = parse(doc, xml).child("sections");
  // 0.125 and 0.875 are exact in binary, so both are true ties: 12.5 goes to the even 12 and 87.5
  // to the even 88. Rounding halves up would give 13 and 88, which add up to 101.
  EXPECT_EQ(attr(sections.first_child(), "areaPercent"), "12 %");
  EXPECT_EQ(attr(sections.last_child(), "areaPercent"), "88 %");
  const pugi::xml_node m = sections.first_child().child("materials").first_child();
  // The mass does not follow the rule of the shares: half to even on 12.345 would give 12.34,
  // while 12.35 is expected here.
  EXPECT_EQ(attr(m, "mass"), "12.35");
  EXPECT_EQ(attr(m, "density"), "1100.1");
  EXPECT_EQ(attr(m, "thickness"), "17.5");
}

TEST_F(ElementDocument, TextsAreEscapedAndNumbersIgnoreTheLocale) {
  // A default-constructed QLocale holds the current default, kept here to be put back after the
  // call.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
  TLCAElement e = element(QString::fromUtf8("Mur <\"A\" & 'B'>\x01 \u00e9"), LCAWall, 2.5,
                          {{layer("Laine <min\u00e9rale>\n2", kStoneWool, 0.125, 60)}});
  QString xml, error;
  const bool ok =
      BuildLCAElementReportXML(e, kLife, wtNew, cnMinergieEco, options2023(), TLCALang::French, xml, error);
  // Restored before the ASSERT, because a failing ASSERT leaves the test at once and the changed
  // locale would leak into later tests.
  QLocale::setDefault(previous);
  ASSERT_TRUE(ok) << error.toStdString();
  EXPECT_VALID_DOCUMENT(xml);
  pugi::xml_document doc;
  const pugi::xml_node root = parse(doc, xml);
  // XML 1.0 does not allow the control character U+0001 even in escaped form, so it is replaced by
  // U+FFFD. The markup characters and quotes must come back unchanged after parsing.
  EXPECT_EQ(attr(root, "name"), QString::fromUtf8("Mur <\"A\" & 'B'>\uFFFD \u00e9"));
  EXPECT_EQ(attr(root, "area"), "2.5");
  const pugi::xml_node m = root.child("sections").first_child().child("materials").first_child();
  // A parser turns a raw line break in an attribute into a space, so the break survives only if it
  // is written as a character reference.
  EXPECT_EQ(attr(m, "nameGui"), QString::fromUtf8("Laine <min\u00e9rale>\n2"));
  EXPECT_EQ(attr(m, "thickness"), "12.5");
}

TEST_F(ElementDocument, AnElementThatCannotBeComputedGivesAnErrorAndNoDocument) {
  TLCAElement e = element("Wall B", LCAWall, 10,
                          {{layer("Brick", kBrick, 0.2, 1100),
                            layer("Unknown board", "{00000000-1111-2222-3333-444444444444}", 0.02, 600)}});
  // The old text shows that a failed call clears the output instead of leaving the previous
  // document in it.
  QString xml = "old text", error;
  EXPECT_FALSE(
      BuildLCAElementReportXML(e, kLife, wtNew, cnMinergieEco, options2023(), TLCALang::French, xml, error));
  EXPECT_TRUE(xml.isEmpty());
  // The message has to name both the element and the layer, so that a user can find the entry to
  // correct.
  EXPECT_TRUE(error.contains("Wall B")) << error.toStdString();
  EXPECT_TRUE(error.contains("Unknown board")) << error.toStdString();

  // Without connected reference data nothing can be written either.
  lcatest::TUseModule none(nullptr);
  // This wall can be computed while the data is connected, as the first test shows, so the missing
  // data is the only reason for the failure.
  EXPECT_FALSE(BuildLCAElementReportXML(twoSectionWall(), kLife, wtNew, cnMinergieEco, options2023(),
                                        TLCALang::French, xml, error));
  EXPECT_TRUE(xml.isEmpty());
  EXPECT_FALSE(error.isEmpty());
}
