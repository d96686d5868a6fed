// The building results document: units and target multipliers, the element rows of each group, shared and
// separated construction models, technical entries with the folded heat-emission line, preparatory works,
// the quick-estimate parts, labels, failures and the schema. Buildings are computed by the building LCA
// (totals) or filled by hand (layout); expected values are worked out here.

#include <gtest/gtest.h>

#include <QDate>

#include "FakeTharmelServices.h"
#include "lca_report_support.h"
#include "uLCAArith.h"
#include "uLCABuilding.h"
#include "uLCAReport.h"
#include "udmECCCbat.h"

using namespace lcareporttest;

namespace {

// Identifiers are kept as text because they are used in two ways: equip() and electricity() parse
// them into a QUuid, while prepworks[].guid and excavMachine take the text itself. The tests also
// compare them character by character with the id attributes of the document, so the braces and
// upper-case digits must stay as they are.
constexpr const char* kConcrete = "{E13EE05E-FD34-4FB5-A178-0FC4164A96F2}";
constexpr const char* kTripleGlazing = "{43101D99-1D7B-4082-B62D-BF509227B57E}";
constexpr const char* kElectricityCH = "{1A97BFB4-83B0-594C-9CE9-55AEDB8BA053}";
constexpr const char* kExcavator = "{99999999-9999-9999-9999-999999999999}";
// This entry gets no line of its own in the technical group when another entry of the same list
// can carry it; see FoldedEmissionLineCountsWithTheNextLineOrTheLastOne.
constexpr const char* kFoldedEmission = "{20B64073-D43C-4EF4-8BAB-EBE0C52E72D3}";
constexpr const char* kRadiatorsPerKW = "{046AC952-114A-4369-91FB-DF95A904C675}";
constexpr const char* kHeatDistribution = "{04124388-7B7A-4884-99D8-FEA4F4B8B9D2}";
constexpr const char* kGasBoiler = "{5C3E6325-6E2C-4EEA-BD2E-F2F5E8E828D0}";

// The unit of factor depends on the entry: 8 for the radiators is read as kW, 250 for the heat
// distribution is an area. categ is given apart from the list the entry goes into, so a
// tecDiffusion entry may stand in production.input. renovated matters to the renovation test,
// hence the default.
TLCAEquipInput equip(const char* guid, double factor, TTecCateg categ, bool renovated = true) {
  TLCAEquipInput in;
  in.guid = QUuid::fromString(QLatin1String(guid));
  in.factor = factor;
  in.categ = categ;
  in.renovated = renovated;
  return in;
}

// One carrier with cover 1 and efficiency 1 supplies the whole demand, so the figure passed in
// comes back unchanged as the conso attribute: electricity(20) gives "20".
TLCAEnergy electricity(double kWhPerM2Year) {
  TLCAEnergy e;
  // Initialise first, then set: fields that are not named below keep the values given here.
  InitLCAEnergy(e);
  e.consumption = kWhPerM2Year;
  e.unity = enKwh_ym2;
  TLCAEnergyVector v;
  v.input.guid = QUuid::fromString(QLatin1String(kElectricityCH));
  v.input.efficiency = 1;
  v.input.cover = 1;
  // Assigning the list, instead of appending to it, leaves exactly one vector whatever was there
  // before.
  e.vectors = {v};
  return e;
}

// Writes the document in French from the results already held in b; nothing is calculated here, so
// a test that needs real figures has to call CalcBuildingLCA first. Tests in another language, or
// that expect a failure, call BuildLCAReportXML themselves.
QString build(const TLCABuilding& b, const TLCACalcOptions& o, int unitType, TLCANorm norm = cnMinergieEco) {
  QString xml, error;
  // EXPECT and not ASSERT: the fatal macros of gtest return without a value and so do not compile
  // in a function that returns a QString.
  EXPECT_TRUE(BuildLCAReportXML(b, norm, o, TLCALang::French, unitType, xml, error)) << error.toStdString();
  EXPECT_TRUE(error.isEmpty());
  return xml;
}

// The names of the element's children, in order.
QStringList childNames(pugi::xml_node n) {
  QStringList names;
  // children() without a name also visits text nodes, whose name is empty, so stray text between
  // the elements shows up as an extra entry in the comparison.
  for (pugi::xml_node c : n.children()) names << QString::fromUtf8(c.name());
  return names;
}

// A building of 250 m² over 60 years whose result is filled by hand.
TLCABuilding handBuilding() {
  TLCABuilding b;
  b.input.lifeSpan = 60;
  // Index 1 counts towards the reference area, index 0 does not. With 60 years this makes 60 × 250
  // = 15000 the divisor of unit type 0, the number behind many expected values below.
  b.input.catFloorArea[1] = 250;
  return b;
}

// Adds to ShippedData what the sum checks need. Sums are read back from the printed, rounded
// attributes, so a sum of n rows can differ from the exact figure by n times halfUnit(), and the
// tolerances below count rows in that way.
class BuildingDocument : public ShippedData {
 protected:
  // The sum of an impact attribute over the element's children named `name`.
  double sumOf(pugi::xml_node parent, const char* name, TIndPos k) {
    double s = 0;
    for (pugi::xml_node c : parent.children(name)) s += num(attr(c, ind(k)));
    return s;
  }
  // The largest rounding error of one value printed with digits(k) decimals: one decimal gives 0.5
  // × 10^−1 = 0.05.
  double halfUnit(TIndPos k) const { return 0.5 * std::pow(10.0, -digits(k)); }
};

}  // namespace

// Unit types: 0 per m² and year, 1 per year, 2 per m², 3 for the whole life and area. Impacts are
// totals and get divided; targets are per m² and year and get multiplied. For a normal building
// divisor × multiplier is lifespan × area, here 15000 in the four units.
TEST(LCAReportUnits, DivisorsMultipliersAndReplacements) {
  struct Case {
    int unitType, lifespan;
    double area, divisor, multiplier;
  };
  // The second row holds the edge cases. In the divisor a lifespan of 0 or an area below 1 m²
  // counts as 1, so nothing is divided by zero or blown up by a tiny area. The multiplier uses the
  // real values: type 3 with 0 years and 0 m² gives 0, and the targets vanish with it.
  const Case cases[] = {
      {0, 60, 250, 15000, 1}, {1, 60, 250, 60, 250}, {2, 60, 250, 250, 60}, {3, 60, 250, 1, 15000},
      {0, 0, 0.5, 1, 1},      {1, 0, 250, 1, 250},   {2, 60, 0.4, 1, 60},   {3, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    // Reset for each case, so that a value left from the case before cannot satisfy the checks.
    double d = 0, m = 0;
    ASSERT_TRUE(LCAReportUnitFactors(c.unitType, c.lifespan, c.area, d, m)) << c.unitType;
    EXPECT_DOUBLE_EQ(d, c.divisor) << c.unitType << " " << c.lifespan << " " << c.area;
    EXPECT_DOUBLE_EQ(m, c.multiplier) << c.unitType << " " << c.lifespan << " " << c.area;
  }
  double d = 0, m = 0;
  // The nearest values outside the valid range 0 to 3, one on each side.
  EXPECT_FALSE(LCAReportUnitFactors(4, 60, 250, d, m));
  EXPECT_FALSE(LCAReportUnitFactors(-1, 60, 250, d, m));

  // Replacements over a 60-year life: round(60 / L) − 1, halves to even, never below 0.
  const std::pair<int, int> repl[] = {{60, 0},  {30, 1},  {20, 2}, {40, 1},   {24, 1}, {120, 0},
                                      {121, 0}, {150, 0}, {0, 59}, {1000, 0}, {35, 1}};
  // Worked values: 60 / 40 = 1.5 rounds to 2, so 1 replacement; 60 / 24 = 2.5 rounds to the even
  // 2, so 1; 60 / 120 = 0.5 rounds to the even 0, and −1 is raised to 0. A lifespan of 0 counts as
  // one year and gives 59.
  for (const auto& [lifespan, expected] : repl)
    EXPECT_EQ(LCAReportReplacements(60, lifespan), expected) << lifespan;
}

// The same hand-filled result is written in the four units: impacts must shrink by the divisor
// while targets grow by the multiplier, so that the two stay comparable in the document.
TEST_F(BuildingDocument, UnitTypesDivideImpactsAndMultiplyTargets) {
  TLCABuilding b = handBuilding();
  // The position is looked up by name, since the order of the indicators belongs to the data
  // module in use.
  const TIndPos gwp = lcatest::PosOf(*lca, "GWP");
  // The expected texts, and the switch to the scientific form below 0.1, hold for one decimal;
  // with another precision the checks below would mean nothing.
  ASSERT_EQ(digits(gwp), 1);
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
    // 1.5e6 / 15000 = 100 per m² and year. The targets are stored per m² and year already: 10 for
    // the material and 5 for the operation, 15 together.
    b.output.impTotal[k] = 1.5e6;
    b.output.impEnergy.impTotal[k] = 0;
    b.output.limits[k].mat.L1 = 10;
    b.output.limits[k].expl.L1 = 5;
  }
  // 3e5 / 15000 = 20. The total stays at 1.5e6 with an energy of 0, so an embodied figure taken as
  // total less energy would be 100; the expected 20 shows that it is summed from the parts of the
  // building.
  b.output.impEquipment.impTotal[gwp] = 3e5;  // the embodied part
  // Also per m² and year, so it is multiplied like the targets: 12.5 × 250 = 3125 per year, 12.5 ×
  // 60 = 750 per m², 12.5 × 15000 = 187500 in total.
  b.output.limitMinergie = 12.5;
  TLCACalcOptions o = options2023();

  // GWP 1.5e6 kg over 60 years and 250 m²; targets 10 + 5 per m² and year.
  struct Case {
    int unitType;
    const char* total;  // results/GWP
    const char* mat;    // results/GWP_mat
    const char* limit1;
    const char* minergie;
  };
  const Case cases[] = {
      {0, "100", "20", "15", "12.5"},
      {1, "25000", "5000", "3750", "3125"},
      {2, "6000", "1200", "900", "750"},
      {3, "1.50E+06", "300000", "225000", "187500"},  // raw totals: above 999999 in the scientific form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unitType);
    const QString xml = build(b, o, c.unitType);
    EXPECT_VALID_DOCUMENT(xml);
    pugi::xml_document doc;
    const pugi::xml_node r = parse(doc, xml).child("results");
    EXPECT_EQ(XMLText(r.child("GWP")), c.total);
    EXPECT_EQ(XMLText(r.child("GWP_mat")), c.mat);
    EXPECT_EQ(XMLText(r.child("GWP_expl")), "-");  // no operation
    EXPECT_EQ(XMLText(r.child("limit1_GWP")), c.limit1);
    // The material target is 10 of the 15 in limit1, for instance 3750 × 10 / 15 = 2500.
    // QString::number prints six significant digits, which is just enough for the largest value,
    // 150000, to stay out of the exponent form.
    EXPECT_EQ(XMLText(r.child("limitMat1_GWP")), QString::number(std::atof(c.limit1) * 10 / 15));
    EXPECT_EQ(XMLText(r.child("limit2_GWP")), "-");  // a target of 0 has no meaning
    EXPECT_EQ(XMLText(r.child("limitMinergie")), c.minergie);
  }

  // Names follow the indicators in force: four totals, then pairs of embodied and operation, then six
  // targets per indicator, then the Minergie limit.
  pugi::xml_document doc;
  // The whole list is compared, so an element that is missing, added or moved fails: 4 totals, 4 ×
  // 2 parts, 4 × 6 targets and the Minergie limit make 37 names.
  const QStringList names = childNames(parse(doc, build(b, o, 0)).child("results"));
  QStringList expected;
  for (TIndPos k = 1; k <= 4; ++k) expected << ind(k);
  for (TIndPos k = 1; k <= 4; ++k) expected << ind(k) + "_mat" << ind(k) + "_expl";
  for (TIndPos k = 1; k <= 4; ++k)
    for (const char* p : {"limit1_", "limit2_", "limitMat1_", "limitMat2_", "limitExpl1_", "limitExpl2_"})
      expected << QString::fromLatin1(p) + ind(k);
  expected << "limitMinergie";
  EXPECT_EQ(names, expected);
  // The expected names are built from ind(k), so this check against a literal ties them to a real
  // indicator name.
  EXPECT_TRUE(names.contains("limit1_GWP"));

  // Below 10^−1 GWP switches to the scientific form too; a lifespan of 0 and an area below 1 m² divide by 1.
  b.output.impTotal[gwp] = 0.04;
  // Both divisors fall back to 1, so 0.04 is printed undivided. Dividing by the real 0.5 m² would
  // give 8.00E-02 instead.
  b.input.lifeSpan = 0;
  b.input.catFloorArea[1] = 0.5;
  pugi::xml_document small;
  EXPECT_EQ(XMLText(parse(small, build(b, o, 0)).child("results").child("GWP")), "4.00E-02");
}

// A building without elements, systems or energy still gets its full skeleton, so a reader of the
// document can rely on the groups being there, empty or with zeros.
TEST_F(BuildingDocument, EmptyBuildingHasEveryGroupAndTotal) {
  TLCABuilding b = handBuilding();
  // The text holds the characters that XML has to escape and a control character, U+0002, that XML
  // 1.0 does not allow even when escaped. The latter must come back as U+FFFD, the rest unchanged.
  b.input.meta.project = QString::fromUtf8("Maison <\u00e9t\u00e9> & \"annexe\"\x02");
  b.input.meta.softwareName = "Vitrel";
  b.input.meta.softwareVersion = "1.0";
  const QString xml = build(b, options2023(), 0);
  EXPECT_VALID_DOCUMENT(xml);
  pugi::xml_document doc;
  const pugi::xml_node root = parse(doc, xml);
  // This is the normal calculation without problems: quickParams, quickCalcResults and problems
  // are absent. The order counts as well, since the lists are compared item by item.
  EXPECT_EQ(childNames(root),
            QStringList({"building", "meta", "params", "results", "elements", "technical", "prepwork",
                         "models", "energy", "elemTotalRes", "elemTotalImp", "ecccBat"}));
  // No cost category has a line here, yet the group itself is written.
  EXPECT_TRUE(root.child("ecccBat").first_child().empty());
  EXPECT_EQ(XMLReadPathString(root, "meta/project", "", ""),
            QString::fromUtf8("Maison <\u00e9t\u00e9> & \"annexe\"\uFFFD"));
  EXPECT_EQ(XMLReadPathString(root, "meta/software", "", ""), "Vitrel 1.0");
  // The date changes from run to run, so the test asks just for a valid ISO date.
  EXPECT_TRUE(QDate::fromString(XMLReadPathString(root, "meta/date", "", ""), Qt::ISODate).isValid());
  EXPECT_EQ(childNames(root.child("elements")),
            QStringList({"envelopes", "internalWalls", "internalFloors", "nhElements"}));
  for (pugi::xml_node g : root.child("elements").children()) EXPECT_TRUE(g.first_child().empty()) << g.name();
  EXPECT_EQ(childNames(root.child("models")),
            QStringList({"mod_envelope", "mod_internal", "mod_Window", "mod_Door"}));
  for (pugi::xml_node g : root.child("models").children()) EXPECT_TRUE(g.first_child().empty()) << g.name();
  EXPECT_EQ(childNames(root.child("elemTotalRes")),
            QStringList({"envWalls", "envRoofs", "envFloors", "envWinDoors", "intWalls", "intFloors", "elZnh",
                         "technical", "energy", "prepwork"}));
  EXPECT_EQ(childNames(root.child("elemTotalImp")),
            QStringList({"prepwork", "envelope", "internal", "nhelems", "technical"}));
  // Six uses are listed even though no energy is set. The tag is spelled "enegyItem" in the
  // document; another spelling here would count 0.
  EXPECT_EQ(XMLCountChildren(root.child("energy"), "enegyItem"), 6);
  EXPECT_EQ(XMLReadPathString(root, "params/refFloorArea", "", ""), "250");
  EXPECT_EQ(XMLReadPathString(root, "params/quickCalc", "", ""), "0");
  EXPECT_EQ(XMLReadPathString(root, "params/calcVersion", "", ""), "Minergie ECO 2023");
  EXPECT_EQ(XMLReadPathString(root, "params/calcNorm", "", ""), "0");
  EXPECT_EQ(XMLReadPathString(root, "params/norm", "", ""), "Minergie ECO");
  // An area of nothing is written as "0", unlike a target of 0, which becomes "-".
  EXPECT_EQ(XMLReadAttrString(root.child("elemTotalRes").child("envWalls"), "area", ""), "0");
}

// Follows elements from the input list to their group, their place in it and their construction
// model. Name, density, zone and neighbour are varied one after the other, so that each rule has
// an element that shows it.
TEST_F(BuildingDocument, RowsModelsAndGroupsOfElements) {
  TLCABuilding b = handBuilding();
  // Walls made here differ in name, area and density. Of these the density alone separates models:
  // the area and name of an element do not belong to its construction.
  const auto wall = [](const char* name, double area, double density) {
    TLCAElement e = element(name, LCAWall, area, {{layer("Brick", kBrick, 0.175, density)}});
    e.input.nb = 1;
    return e;
  };
  TLCAElement internalWindow =
      element("Internal glazing", LCAWindow, 2, {{layer("Glazing", kTripleGlazing, 0.036, 0)}});
  // The type stays LCAWindow; these two settings move it out of the envelope to the internal
  // walls, where its row has an empty idModel.
  internalWindow.input.internal = true;
  internalWindow.input.against = LCAagInt;
  TLCAElement window = element("Window", LCAWindow, 2, {{layer("Glazing", kTripleGlazing, 0.036, 0)}});
  // nb multiplies the area of the row: 4 windows of 2 m² are listed as 8 m².
  window.input.nb = 4;
  TLCAElement cellarWall = wall("Cellar wall", 30, 1100);
  // Zone 0 is unheated, which sends the wall to nhElements. It has the layers of A and B wall but
  // stands against the ground in another zone, so it does not share their model. That model,
  // Env_2, is still kept under mod_envelope.
  cellarWall.input.parentZoneCateg = 0;
  cellarWall.input.against = LCAagGrd;
  TLCAElement partition = element("Partition", LCAIntWall, 40, {{layer("Brick", kBrick, 0.1, 1100)}});
  partition.input.against = LCAagInt;
  TLCAElement slab = element("Slab", LCAIntFloor, 80, {{layer("Concrete", kConcrete, 0.2, 2400)}});
  TLCAElement none = wall("No count", 10, 1100);
  none.input.nb = 0;
  // B wall stands before A wall and the windows before the cellar wall, so the expected order can
  // come from sorting alone, not from the order of input.
  b.elements = {wall("B wall", 10, 1100),
                wall("A wall", 20, 1100),
                wall("C wall", 10, 1200),
                window,
                internalWindow,
                cellarWall,
                partition,
                slab,
                none};
  // The impact tells the elements apart: 15000 × (i + 1) divided by 15000 prints as i + 1. A row
  // that took the figures of another element after sorting would show the wrong number.
  for (int i = 0; i < b.elements.size(); ++i)
    for (TIndPos k = 1; k <= 4; ++k) b.elements[i].output.impTotal[k] = 15000.0 * (i + 1);

  const QString xml = build(b, options2023(), 0);
  EXPECT_VALID_DOCUMENT(xml);
  pugi::xml_document doc;
  const pugi::xml_node root = parse(doc, xml);
  // Turns a group into texts of the form "name=model id", so that order, membership and model link
  // are checked in one comparison.
  const auto rows = [&](const char* group) {
    QStringList r;
    for (pugi::xml_node e : root.child("elements").child(group).children("element"))
      r << attr(e, "name") + "=" + attr(e, "idModel");
    return r;
  };
  // Sorted by type, then name; A and B wall share a model, the denser C wall has its own; the window that
  // is internal is an internal element; nb = 0 is listed nowhere.
  EXPECT_EQ(rows("envelopes"),
            QStringList({"A wall=Env_0", "B wall=Env_0", "C wall=Env_1", "Window=Window_0"}));
  EXPECT_EQ(rows("internalWalls"), QStringList({"Internal glazing=", "Partition="}));
  EXPECT_EQ(rows("internalFloors"), QStringList({"Slab=Int_0"}));
  EXPECT_EQ(rows("nhElements"), QStringList({"Cellar wall=Env_2"}));
  const pugi::xml_node a = root.child("elements").child("envelopes").first_child();
  EXPECT_EQ(attr(a, "area"), "20");
  // Element A is the second of the list: 30000 over 60 years and 250 m².
  for (TIndPos k = 1; k <= 4; ++k) expectImpact(attr(a, ind(k)), 30000.0 / 15000, digits(k));
  // The window is last because windows sort after walls.
  const pugi::xml_node w = root.child("elements").child("envelopes").last_child();
  EXPECT_EQ(attr(w, "area"), "8");  // 4 × 2 m²

  const pugi::xml_node env = root.child("models").child("mod_envelope");
  QStringList ids;
  for (pugi::xml_node m : env.children("model")) ids << attr(m, "id");
  // The ids run without a gap although four walls are listed: A and B wall share Env_0. The window
  // is numbered on its own, as Window_0.
  EXPECT_EQ(ids, QStringList({"Env_0", "Env_1", "Env_2"}));
  EXPECT_EQ(attr(env.first_child(), "against"), QString::fromUtf8("Ext\u00e9rieur"));
  EXPECT_EQ(attr(env.last_child(), "against"), "Terre");
  EXPECT_EQ(attr(root.child("models").child("mod_internal").first_child(), "against"),
            QString::fromUtf8("Int\u00e9rieur"));
  EXPECT_EQ(attr(root.child("models").child("mod_internal").first_child(), "typ"), "Plancher");

  // Quick mode: only heated envelopes, the internal window nowhere, no internal groups.
  TLCACalcOptions quick = options2023();
  // The switch is set on a second copy of the options and the same building is written again, so
  // that the differences come from quick mode alone.
  quick.useQuickCalc = true;
  pugi::xml_document qdoc;
  const pugi::xml_node qroot = parse(qdoc, build(b, quick, 0));
  EXPECT_EQ(childNames(qroot.child("elements")), QStringList({"envelopes"}));
  QStringList qrows;
  // children() without a name filter: the group must hold nothing but the four expected rows.
  for (pugi::xml_node e : qroot.child("elements").child("envelopes").children()) qrows << attr(e, "name");
  EXPECT_EQ(qrows, QStringList({"A wall", "B wall", "C wall", "Window"}));
}

// Layers are given per unit of the construction and not per m² of floor. The basis depends on the
// layer: per m² of element by default, per element when its mass was entered by hand.
TEST_F(BuildingDocument, ModelLayersPerUnitAndReplacements) {
  TLCABuilding b = handBuilding();
  TLCAElement e =
      element("Wall", LCAWall, 10,
              {{layer("Brick", kBrick, 0.175, 1100), layer("Panel", kStoneWool, 0.02, 60)}}, {0.625});
  // Two walls of 10 m² make the 20 m² that the brick's impact is divided by. The 0.625 passed
  // above is the section's share of the area; it is printed as "62.5 %" and does not change the
  // expected impacts.
  e.input.nb = 2;
  // References into e, so that its layers can be changed in place. What is set through them has to
  // come before b.elements = {e}, which takes a copy.
  TLCAMaterial& brick = e.sections[0].materials[0];
  TLCAMaterial& panel = e.sections[0].materials[1];
  // 60 / 150 = 0.4 rounds to 0 and the −1 is cut off at 0, so nbRepl is "0". The automatic
  // lifespan is the same 150, so mLS is "0" too.
  brick.info.lifeSpan = 150;  // more than twice the building's life
  brick.info.autoLifespan = 150;
  brick.info.massStart = 3850;
  // 2 less the first installation is 1 replacement. The lifespan in use differs from the automatic
  // 30, and mLS comes out as "1".
  panel.info.lifeSpan = 24;  // 60 / 24 = 2.5, to even 2
  panel.info.autoLifespan = 30;
  panel.input.mass = 5;  // a given mass: impacts per element
  panel.info.massFinish = 5;
  for (TIndPos k = 1; k <= 4; ++k) {
    // Both layers get the same total, so the difference between 60 and 600 comes from the basis
    // alone.
    brick.output.impTotal[k] = 1200;
    panel.output.impTotal[k] = 1200;
  }
  b.elements = {e};
  struct Case {
    int unitType;
    double brick, panel;  // expected impacts of the two layers
  };
  // Brick: 1200 / (2 × 10 m²) = 60 per m² of element, per year / 60; panel: 1200 / 2 = 600 per element.
  const Case cases[] = {{0, 1, 10}, {1, 1, 10}, {2, 60, 600}, {3, 60, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unitType);
    const QString xml = build(b, options2023(), c.unitType);
    EXPECT_VALID_DOCUMENT(xml);
    pugi::xml_document doc;
    const pugi::xml_node section =
        parse(doc, xml).child("models").child("mod_envelope").child("model").child("section");
    EXPECT_EQ(attr(section, "areaPercent"), "62.5 %");
    // The layers keep the order of the section: brick first, panel second.
    const pugi::xml_node mb = section.first_child();
    const pugi::xml_node mp = mb.next_sibling();
    EXPECT_EQ(attr(mb, "nbRepl"), "0");
    EXPECT_EQ(attr(mb, "mLS"), "0");
    EXPECT_EQ(attr(mb, "massCalc"), "385");
    // Thickness is printed in centimetres: 0.175 m becomes 17.5.
    EXPECT_EQ(attr(mb, "thickness"), "17.5");
    EXPECT_EQ(attr(mp, "nbRepl"), "1");
    EXPECT_EQ(attr(mp, "mLS"), "1");
    for (TIndPos k = 1; k <= 4; ++k) {
      expectImpact(attr(mb, ind(k)), c.brick, digits(k));
      expectImpact(attr(mp, ind(k)), c.panel, digits(k));
    }
  }
  // A lifespan of 0 gives the layers of the per-year units no meaning.
  b.input.lifeSpan = 0;
  pugi::xml_document doc;
  const pugi::xml_node m = parse(doc, build(b, options2023(), 0))
                               .child("models")
                               .child("mod_envelope")
                               .child("model")
                               .child("section")
                               .first_child();
  // Different from the results, which divide by 1 when the lifespan is 0: a layer shows "-"
  // instead of a figure that would look like a yearly one.
  for (TIndPos k = 1; k <= 4; ++k) EXPECT_EQ(attr(m, ind(k)), "-");
}

// In a renovation a part counts when it is renewed. The test sets one kept and one renewed part
// side by side, for the elements and for the systems, and expects the renewed one alone.
TEST_F(BuildingDocument, RenovationLeavesOutUnrenovatedZonesAndSystems) {
  TLCABuilding b = handBuilding();
  b.input.workType = wtRenov;
  TLCAElement kept = element("Kept wall", LCAWall, 10, {{layer("Brick", kBrick, 0.2, 1100)}});
  // Both walls lie in a renovated zone; what leaves this one out is that its single layer is
  // marked as not renovated.
  kept.input.isRenoZone = true;
  kept.sections[0].materials[0].input.renovated = false;
  // 0.25 m against 0.2 m makes this a construction of its own. With equal layers the two walls
  // would share one model and the check of the ids below would show nothing.
  TLCAElement renewed = element("Renewed wall", LCAWall, 10, {{layer("Brick", kBrick, 0.25, 1100)}});
  renewed.input.isRenoZone = true;
  b.elements = {kept, renewed};
  // The two entries have the same guid, so the renovated flag is what tells them apart.
  b.equipment.production.input = {equip(kGasBoiler, 1, tecProd, false), equip(kGasBoiler, 2, tecProd, true)};
  const QString xml = build(b, options2023(), 0);
  EXPECT_VALID_DOCUMENT(xml);
  pugi::xml_document doc;
  const pugi::xml_node root = parse(doc, xml);
  QStringList rows;
  for (pugi::xml_node e : root.child("elements").child("envelopes").children()) rows << attr(e, "name");
  EXPECT_EQ(rows, QStringList({"Renewed wall"}));
  // Both walls have models (they differ), only the renewed one is written.
  EXPECT_EQ(XMLCountChildren(root.child("models").child("mod_envelope"), "model"), 1);
  // Ids are given before the kept wall is dropped and are not renumbered, so the one model written
  // is Env_1 and Env_0 is missing from the document.
  EXPECT_EQ(attr(root.child("models").child("mod_envelope").child("model"), "id"), "Env_1");
  EXPECT_EQ(XMLCountChildren(root.child("technical"), "production"), 1);
  EXPECT_EQ(attr(root.child("technical").child("production"), "renovated"), "1");
  EXPECT_EQ(XMLReadPathString(root, "params/projectType", "", ""), QString::fromUtf8("R\u00e9novation"));
}

// Where a line is folded into another, its impact must move along with it. The test covers the
// three positions in a list (before another line, last, alone) and compares the sums of the
// written rows with the calculated groups.
TEST_F(BuildingDocument, FoldedEmissionLineCountsWithTheNextLineOrTheLastOne) {
  // Computed by the building LCA: technical systems only.
  TLCABuilding b = handBuilding();
  // Three entries give two rows: the emission entry in the middle goes into the radiators that
  // follow it.
  b.equipment.distribution.input = {equip(kHeatDistribution, 250, tecDistrib),
                                    equip(kFoldedEmission, 250, tecDiffusion),
                                    equip(kRadiatorsPerKW, 8, tecDiffusion)};
  // The folded line last in its group, and alone in another.
  b.equipment.production.input = {equip(kGasBoiler, 10, tecProd), equip(kFoldedEmission, 100, tecDiffusion)};
  // There is no other line to fold into, so the entry is written as a row under its own id.
  b.equipment.sanitary.input = {equip(kFoldedEmission, 50, tecDiffusion)};
  TLCACalcOptions o = options2023();
  QString error;
  // Fills b.output, which the document and the expected values below both read; it has to run
  // before build().
  ASSERT_TRUE(CalcBuildingLCA(b, cnMinergieEco, o, error)) << error.toStdString();
  const TLCAEquipmentOutput& eq = b.output.impEquipment;
  const double D = 60 * 250.0;

  const QString xml = build(b, o, 0);
  EXPECT_VALID_DOCUMENT(xml);
  pugi::xml_document doc;
  const pugi::xml_node tec = parse(doc, xml).child("technical");
  EXPECT_EQ(XMLCountChildren(tec, "distribution"), 2);
  EXPECT_EQ(XMLCountChildren(tec, "production"), 1);
  EXPECT_EQ(XMLCountChildren(tec, "sanitary"), 1);
  const pugi::xml_node radiators = tec.child("distribution").next_sibling("distribution");
  // The second row is the radiators and not the emission entry, which shows that the folded line
  // left no row behind.
  EXPECT_EQ(attr(radiators, "id"), kRadiatorsPerKW);
  EXPECT_EQ(attr(radiators, "factor"), "32");  // 8 kW × 1000 / 250 m² = 32 W/m²
  EXPECT_EQ(attr(tec.child("sanitary"), "id"), kFoldedEmission);
  for (TIndPos k = 1; k <= 4; ++k) {
    SCOPED_TRACE(ind(k).toStdString());
    // Two rows were rounded separately, hence twice the half unit; the groups with a single row
    // get one.
    EXPECT_NEAR(sumOf(tec, "distribution", k), eq.impDistribution[k] / D, 2 * halfUnit(k));
    EXPECT_NEAR(sumOf(tec, "production", k), eq.impProduction[k] / D, halfUnit(k));
    EXPECT_NEAR(sumOf(tec, "sanitary", k), eq.impSanitary[k] / D, halfUnit(k));
    // Without an impact here the check above would compare 0 with 0 and pass even if the lone line
    // had been lost.
    ASSERT_GT(eq.impSanitary[k], 0);
    double all = 0;
    for (pugi::xml_node c : tec.children()) all += num(attr(c, ind(k)));
    // Four rows in total: two for distribution, one for production and one for sanitary.
    EXPECT_NEAR(all, eq.impTotal[k] / D, 4 * halfUnit(k));
  }
}

// Calculates a building that has something in most parts of the document, then checks that the
// same figures come back at each level: results, totals by part, rows of elements, preparatory
// works and energy uses.
TEST_F(BuildingDocument, TotalsOfAComputedBuildingEqualItsLCA) {
  TLCABuilding b;
  b.input.catFloorArea[1] = 400;
  // Zone 0 stays out of the reference area, so the divisor below is 60 × 400 and not 60 × 500.
  b.input.catFloorArea[0] = 100;
  // Length × width gives the 200 m² expected as params/excArea at the end.
  b.input.lengthExc = 20;
  b.input.widthExc = 10;
  b.input.heightExc = 3;
  b.input.excavMachine = QString::fromLatin1(kExcavator);
  TLCAPrepWork piles;
  piles.input.guid = kConcrete;
  piles.input.name = "Piles";
  piles.input.factor = 2;
  b.input.prepworks = {piles};
  TLCAElement facade =
      element("Facade", LCAWall, 150,
              {{layer("Brick", kBrick, 0.175, 1100), layer("Stone wool", kStoneWool, 0.2, 60)}});
  facade.input.nb = 2;
  TLCAElement window = element("Window", LCAWindow, 2, {{layer("Glazing", kTripleGlazing, 0.036, 0)}});
  window.input.nb = 10;
  TLCAElement partition = element("Partition", LCAIntWall, 120, {{layer("Brick", kBrick, 0.1, 1100)}});
  partition.input.against = LCAagInt;
  TLCAElement cellar = element("Cellar wall", LCAWall, 60, {{layer("Concrete", kConcrete, 0.25, 2400)}});
  // Moves the cellar wall out of the envelope total and into elZnh, the index 6 of
  // impElements.imp.
  cellar.input.parentZoneCateg = 0;
  // Catalogue elements (window variations with their own figures, per element): one in the heated zone,
  // one in an unheated zone.
  const auto catalogue = [](const char* name, double area, int zone, double figure) {
    // Catalogue elements have no sections: their impact comes entirely from the impactsBTK filled
    // below.
    TLCAElement e;
    e.input.typ = LCABTK;
    e.input.name = name;
    e.input.area = area;
    e.input.nb = 2;
    e.input.parentZoneCateg = zone;
    InitLCAPhasesOutput(e.input.impactsBTK);
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
      // The total is kept equal to its two phases: figure × k + figure = figure × (k + 1). For
      // 4000 and k = 1 that is 4000 + 4000 = 8000 for one element. The factor k makes the
      // indicators differ, so that a mix-up between them is noticed.
      e.input.impactsBTK.impManufacturing[k] = figure * k;
      e.input.impactsBTK.impElimination[k] = figure;
      e.input.impactsBTK.impTotal[k] = figure * (k + 1);
    }
    return e;
  };
  b.elements = {facade,
                window,
                partition,
                cellar,
                catalogue("Catalogue window", 3, 1, 4000),
                catalogue("Cellar window", 1.5, 0, 2500)};
  b.energies.heating = electricity(20);
  b.equipment.production.input = {equip(kGasBoiler, 12, tecProd)};
  TLCACalcOptions o = options2023();
  QString error;
  // The building is calculated and written with the same norm, cn2000W, which is why build() gets
  // it explicitly below.
  ASSERT_TRUE(CalcBuildingLCA(b, cn2000W, o, error)) << error.toStdString();
  const TLCAOutput& out = b.output;
  const double D = 60 * 400.0;

  // Both units must give a valid document; the figures are compared for type 0 alone, since D is
  // the divisor of that unit.
  for (int unitType : {0, 3}) {
    SCOPED_TRACE(unitType);
    const QString xml = build(b, o, unitType, cn2000W);
    EXPECT_VALID_DOCUMENT(xml);
    if (unitType != 0) continue;
    pugi::xml_document doc;
    const pugi::xml_node root = parse(doc, xml);
    const pugi::xml_node res = root.child("elemTotalRes");
    const pugi::xml_node imp = root.child("elemTotalImp");
    for (TIndPos k = 1; k <= 4; ++k) {
      SCOPED_TRACE(ind(k).toStdString());
      const int d = digits(k);
      // Operation and preparatory works have to be present, otherwise the split into _mat and
      // _expl and the sums further down would hold trivially.
      ASSERT_GT(out.impEnergy.impTotal[k], 0);
      ASSERT_GT(out.impPrepWork.impTotal[k], 0);
      expectImpact(XMLText(root.child("results").child(ind(k).toUtf8().constData())), out.impTotal[k] / D, d);
      expectImpact(XMLReadPathString(root, "results/" + ind(k) + "_mat", "", ""),
                   (out.impTotal[k] - out.impEnergy.impTotal[k]) / D, d);
      expectImpact(XMLReadPathString(root, "results/" + ind(k) + "_expl", "", ""),
                   out.impEnergy.impTotal[k] / D, d);
      // The order of these names is the order of the index in out.impElements.imp and must follow
      // it: 0 to 3 envelope, 4 and 5 internal, 6 unheated zone.
      const char* groups[] = {"envWalls", "envRoofs",  "envFloors", "envWinDoors",
                              "intWalls", "intFloors", "elZnh"};
      TLCAImpacts elements;
      for (int c = 0; c < 7; ++c) {
        expectImpact(attr(res.child(groups[c]), ind(k)), out.impElements.imp[size_t(c)][k] / D, d);
        elements[k] += out.impElements.imp[size_t(c)][k];
      }
      expectImpact(attr(res.child("technical"), ind(k)), out.impEquipment.impTotal[k] / D, d);
      expectImpact(attr(res.child("energy"), ind(k)), out.impEnergy.impTotal[k] / D, d);
      expectImpact(attr(res.child("prepwork"), ind(k)), out.impPrepWork.impTotal[k] / D, d);
      expectImpact(attr(imp.child("prepwork"), ind(k)), out.impPrepWork.impTotal[k] / D, d);
      expectImpact(attr(imp.child("technical"), ind(k)), out.impEquipment.impTotal[k] / D, d);
      // Adds the exact figures first and divides once, because the document rounds the sum and not
      // its terms.
      const auto groupSum = [&](int first, int last) {
        double s = 0;
        for (int c = first; c <= last; ++c) s += out.impElements.imp[size_t(c)][k];
        return s / D;
      };
      expectImpact(attr(imp.child("envelope"), ind(k)), groupSum(0, 3), d);
      expectImpact(attr(imp.child("internal"), ind(k)), groupSum(4, 5), d);
      expectImpact(attr(imp.child("nhelems"), ind(k)), groupSum(6, 6), d);
      // The element rows of the four groups add up to the elements' result.
      double rows = 0, outputs = 0;
      // Six elements are written as six rows, each rounded on its own, which gives the tolerance
      // of six half units below.
      for (pugi::xml_node g : root.child("elements").children())
        for (pugi::xml_node e : g.children("element")) rows += num(attr(e, ind(k)));
      for (const TLCAElement& e : b.elements) outputs += e.output.impTotal[k];
      EXPECT_NEAR(rows, outputs / D, 6 * halfUnit(k));
      // Compares unrounded figures of the calculation, so a relative error of 1e-9 is enough here.
      EXPECT_NEAR(outputs, elements[k], 1e-9 * outputs);
      // Group by group, the rows add up to the group's total.
      const auto rowsOf = [&](const char* group) {
        return sumOf(root.child("elements").child(group), "element", k);
      };
      // Three rows stand in the envelope: the facade, the window and the catalogue window.
      EXPECT_NEAR(rowsOf("envelopes"), groupSum(0, 3), 3 * halfUnit(k));
      EXPECT_NEAR(rowsOf("internalWalls") + rowsOf("internalFloors"), groupSum(4, 5), 2 * halfUnit(k));
      // The two rows are the cellar wall and the cellar window.
      EXPECT_NEAR(rowsOf("nhElements"), groupSum(6, 6), 2 * halfUnit(k));
      // The preparatory works: each group carries its part, its items add up to it.
      const pugi::xml_node pw = root.child("prepwork");
      expectImpact(attr(pw, ind(k)), out.impPrepWork.impTotal[k] / D, d);
      expectImpact(attr(pw.child("excavation"), ind(k)), out.impPrepWork.impExcavation[k] / D, d);
      double items = 0;
      for (pugi::xml_node g : pw.children())
        for (pugi::xml_node item : g.children("item")) items += num(attr(item, ind(k)));
      // The items were rounded separately, so the tolerance grows with the number of works in the
      // list.
      EXPECT_NEAR(items, out.impPrepWork.impTotal[k] / D, b.input.prepworks.size() * halfUnit(k));
      // Energy per use.
      expectImpact(attr(root.child("energy").first_child(), ind(k)), out.impEnergy.impHeating[k] / D, d);
    }
    // The catalogue elements stand with the envelope and the unheated zone, each with its model.
    QStringList catalogueRows;
    // The groups are read in a fixed order, so the envelope window comes first in the expected
    // list. endsWith is case-sensitive and picks the two names that end in a lower-case "window".
    for (const char* group : {"envelopes", "nhElements"})
      for (pugi::xml_node e : root.child("elements").child(group).children("element"))
        if (attr(e, "name").endsWith("window") && attr(e, "name") != "Window")
          catalogueRows << QString::fromLatin1(group) + ":" + attr(e, "name") + "=" + attr(e, "idModel");
    EXPECT_EQ(catalogueRows,
              QStringList({"envelopes:Catalogue window=Env_2", "nhElements:Cellar window=Env_3"}));
    QStringList models;
    for (pugi::xml_node m : root.child("models").child("mod_envelope").children("model"))
      models << attr(m, "id") + ":" + attr(m, "typ");
    // Env_0 and Env_1 are the facade and the cellar wall. The normal window is missing because it
    // has its model under mod_Window. The catalogue elements follow with an empty typ, and they
    // have a model each although they have no layers.
    EXPECT_EQ(models, QStringList({"Env_0:Mur", "Env_1:Mur", "Env_2:", "Env_3:"}));
    EXPECT_EQ(attr(root.child("elements").child("envelopes").last_child(), "area"), "6");  // 2 × 3 m²
    EXPECT_EQ(attr(root.child("energy").first_child(), "conso"), "20");
    EXPECT_EQ(XMLReadPathString(root, "params/excArea", "", ""), "200");
    // The item is called "Piles" but is found under excavation: the group follows the category of
    // the material, not the name given by the user.
    const pugi::xml_node pilesItem = root.child("prepwork").child("excavation").child("item");
    EXPECT_EQ(attr(pilesItem, "id"), kConcrete);
    // A name given by the user comes first, followed by " - "; without one the database name
    // stands alone, as the next test shows.
    EXPECT_TRUE(attr(pilesItem, "name").startsWith("Piles - ")) << attr(pilesItem, "name").toStdString();
  }
}

// The category code decides the group. "41" and "40" belong to excavation, and an empty code falls
// back to it as well, so that no item is lost: three of the six items end up there.
TEST_F(BuildingDocument, PrepworkItemsGoToTheGroupOfTheirCategory) {
  TLCABuilding b = handBuilding();
  const std::pair<const char*, const char*> items[] = {{"41", "excavation"}, {"37", "shoring"},
                                                       {"38", "piles"},      {"39", "waterpumping"},
                                                       {"40", "excavation"}, {"", "excavation"}};
  for (const auto& [category, group] : items) {
    TLCAPrepWork p;
    p.input.guid = kConcrete;
    p.input.factor = 1.5;
    // The info part is filled by hand because no calculation runs in this test.
    p.info.category = category;
    p.info.ref = TLCARef::m3;
    b.input.prepworks.append(p);
  }
  const QString xml = build(b, options2023(), 0);
  EXPECT_VALID_DOCUMENT(xml);
  pugi::xml_document doc;
  const pugi::xml_node pw = parse(doc, xml).child("prepwork");
  EXPECT_EQ(XMLCountChildren(pw.child("excavation"), "item"), 3);
  EXPECT_EQ(XMLCountChildren(pw.child("shoring"), "item"), 1);
  EXPECT_EQ(XMLCountChildren(pw.child("piles"), "item"), 1);
  EXPECT_EQ(XMLCountChildren(pw.child("waterpumping"), "item"), 1);
  // The first item is the one with code "41", as items keep the order of the input.
  const pugi::xml_node first = pw.child("excavation").child("item");
  EXPECT_EQ(attr(first, "factor"), "1.5");
  EXPECT_EQ(attr(first, "ref"), "2");
  EXPECT_EQ(attr(first, "name"),
            lca->GetName(QUuid::fromString(QLatin1String(kConcrete)), LCAmat, 0, false, false));
}

TEST_F(BuildingDocument, CategoryLabelsOfSmallBuildings) {
  TLCABuilding b = handBuilding();
  // The areas sit around the limits: 500 is exactly the first limit and still counts as small, 600
  // lies between 500 and 1000, 20 is below both. Each is under 1000 m², but their sum of 1120 is
  // not, so the rule on the total makes the three normal at once.
  b.input.catFloorArea[1] = 500;
  b.input.catFloorArea[2] = 600;
  b.input.catFloorArea[4] = 20;
  TLCACalcOptions o = options2023();
  struct Case {
    TLCASmallBuilding small;
    const char *cat1, *cat2, *cat4;
  };
  // The small and normal names of the sized categories, then their size part. Reference area 1120 m².
  const Case cases[] = {
      {small500, "Petit habitat collectif (SRE <= 500m\u00b2)", "Habitat individuel (SRE > 500m\u00b2)",
       "Petite \u00e9cole (SRE <= 500m\u00b2)"},
      {small1000, "Petit habitat collectif (SRE <= 1000m\u00b2)",
       "Petit habitat individuel (SRE <= 1000m\u00b2)", "Petite \u00e9cole (SRE <= 1000m\u00b2)"},
      {small1000tot, "Habitat collectif (SRE tot > 1000m\u00b2)",
       "Habitat individuel (SRE tot > 1000m\u00b2)", "Ecole (SRE tot > 1000m\u00b2)"},
  };
  for (const Case& c : cases) {
    o.smallBuilding = c.small;
    pugi::xml_document doc;
    const pugi::xml_node cats = parse(doc, build(b, o, 0)).child("params").child("catFloorArea");
    EXPECT_EQ(attr(cats.child("cat_1"), "name"), QString::fromUtf8(c.cat1));
    EXPECT_EQ(attr(cats.child("cat_2"), "name"), QString::fromUtf8(c.cat2));
    EXPECT_EQ(attr(cats.child("cat_4"), "name"), QString::fromUtf8(c.cat4));
    // Category 3 has no area and is no sized category: it is listed with its plain name under the
    // three rules.
    EXPECT_EQ(attr(cats.child("cat_3"), "name"), "Administration");
    EXPECT_EQ(attr(cats.child("cat_1"), "area"), "500");
  }
  // Other calculation versions name the categories only.
  o.calcVersion = verMECO2021;
  // The options still hold small1000tot from the last case, yet the name has no size part: the
  // calculation version decides whether the rule is shown.
  pugi::xml_document doc;
  EXPECT_EQ(attr(parse(doc, build(b, o, 0)).child("params").child("catFloorArea").child("cat_1"), "name"),
            "Habitat collectif");
}

// In quick mode internal walls, floors and technical systems are estimated from a few parameters
// instead of being entered. The document then has quickParams and quickCalcResults, and the
// technical and prepwork groups are absent.
TEST_F(BuildingDocument, QuickEstimateOfANewBuilding) {
  TLCABuilding b;
  b.input.catFloorArea[1] = 800;
  b.input.catFloorArea[0] = 200;
  b.elements = {element("Facade", LCAWall, 480, {{layer("Brick", kBrick, 0.175, 900)}})};
  b.elements[0].input.nb = 1;
  TLCACalcOptions o = options2023();
  o.useQuickCalc = true;
  o.quickParams.intWallType = iwMassivbau;
  o.quickParams.intWallDegree = degAvg;
  // The estimated wall area is this height times the reference area times a ratio of 0.4: 2.7 ×
  // 800 × 0.4 = 864 m².
  o.quickParams.intWallAvgHeight = 2.7;
  o.quickParams.intFloorThickness = ifT4;
  // Taken off the reference area to get the internal floors: 800 − 200 = 600 m². The 200 m² of
  // zone 0 are not part of the 800.
  o.quickParams.floorAreaAgainstNH = 200;
  o.quickParams.nhFloorNb = 3;
  o.quickParams.pvPower = 10;
  QString error;
  ASSERT_TRUE(CalcBuildingLCA(b, cnMinergieEco, o, error)) << error.toStdString();
  const QString xml = build(b, o, 0);
  EXPECT_VALID_DOCUMENT(xml);
  pugi::xml_document doc;
  const pugi::xml_node root = parse(doc, xml);
  EXPECT_EQ(childNames(root),
            QStringList({"building", "meta", "params", "quickParams", "results", "elements",
                         "quickCalcResults", "models", "energy", "elemTotalRes", "elemTotalImp", "ecccBat"}));
  EXPECT_EQ(XMLReadPathString(root, "params/quickCalc", "", ""), "1");
  EXPECT_EQ(XMLReadPathString(root, "quickParams/pvPower", "", ""), "10");
  // Flags are not written alike: this one is a word in the report language, quickCalc above is
  // "1".
  EXPECT_EQ(XMLReadPathString(root, "quickParams/useBHE", "", ""), "non");
  const pugi::xml_node q = root.child("quickCalcResults");
  EXPECT_EQ(attr(q.child("quickInternalWalls"), "area"), "864");   // 2.7 m × 800 m² × 0.4
  EXPECT_EQ(attr(q.child("quickInternalFloors"), "area"), "600");  // 800 − 200
  const double D = 60 * 800.0;
  for (TIndPos k = 1; k <= 4; ++k) {
    expectImpact(attr(q.child("quickInternalWalls"), ind(k)), b.output.impQuickInternalWalls.impTotal[k] / D,
                 digits(k));
    expectImpact(attr(q.child("quickTechnical"), ind(k)), b.output.impEquipment.impTotal[k] / D, digits(k));
    double entries = 0;
    for (pugi::xml_node c : q.child("quickTechnical").children()) entries += num(attr(c, ind(k)));
    // The margin follows the number of pv entries; with none of them it would be 0, and the check
    // after the loop makes sure that there is at least one.
    EXPECT_NEAR(entries, b.output.impEquipment.impTotal[k] / D,
                XMLCountChildren(q.child("quickTechnical"), "pv") * 20 * halfUnit(k));
  }
  EXPECT_GT(XMLCountChildren(q.child("quickTechnical"), "pv"), 0);
}

// Uses TEST and not the fixture, because this method needs another data module than the one the
// fixture works with.
TEST(BuildingDocumentLux, QuickEstimateOfTheLuxembourgMethod) {
  TdmLCA* lca = lcatest::ShippedModule(cnLux, datLux2016, verMECO2016);
  ASSERT_NE(lca, nullptr);
  // Puts the module in use for this test; the object has to stay alive until the document is
  // written.
  lcatest::TUseModule use(lca);
  TLCABuilding b = handBuilding();
  TLCACalcOptions o;
  // Must name the same data version as the module loaded above.
  o.dataVersion = datLux2016;
  o.LuxOpts.autoIntWall = true;
  o.LuxOpts.avgFloorHeight = 2.5;
  o.LuxOpts.nbFloors = 2;
  QString xml, error;
  // No calculation runs before this: the estimated areas checked below come from the floor area
  // and the options, not from b.output.
  ASSERT_TRUE(BuildLCAReportXML(b, cnLux, o, TLCALang::German, 0, xml, error)) << error.toStdString();
  EXPECT_VALID_DOCUMENT(xml);
  pugi::xml_document doc;
  const pugi::xml_node root = parse(doc, xml);
  EXPECT_EQ(XMLReadPathString(root, "quickParams/intWallAuto", "", ""), "1");
  EXPECT_EQ(XMLReadPathString(root, "quickParams/nbFloors", "", ""), "2");
  EXPECT_EQ(childNames(root.child("quickCalcResults")),
            QStringList({"quickInternalWalls", "quickInternalFloors"}));
  EXPECT_EQ(attr(root.child("quickCalcResults").child("quickInternalWalls"), "area"),
            "156.25");  // 250 × 2.5 × 0.25
  EXPECT_EQ(attr(root.child("quickCalcResults").child("quickInternalFloors"), "area"), "125");  // 250 / 2 × 1
  // The indicators carry other names than in the Swiss data; one of the two is enough to show that
  // the names come from the module in use.
  EXPECT_TRUE(root.child("results").child("Ienv") || root.child("results").child("Ieco"));
}

// The error says why in the program's language (here the fake dictionary's texts).
TEST_F(BuildingDocument, BuildingsThatCannotBeDescribedGiveAnErrorAndNoDocument) {
  FakeTharmelServices services;
  services.translations["manual_LCAReportNotANumber"] = "Keine Zahl.";
  services.translations["manual_LCAReportUnknownUnit"] = "Einheit %1 unbekannt.";
  TLCABuilding failed = handBuilding();
  // An error from the calculation is passed on word for word and is not looked up in the
  // dictionary.
  failed.output.lcaError = "Erreur de calcul dans \"Mur\"";
  TLCABuilding notANumber = handBuilding();
  // A single NaN in the building's total makes the whole document fail. The next test shows the
  // other case, where a bad value in one element costs that row alone.
  notANumber.output.impTotal[2] = std::nan("");
  const TLCACalcOptions o = options2023();
  struct Case {
    const TLCABuilding* building;
    const TLCACalcOptions* options;
    int unitType;
    const char* message;
  };
  // The last case has two reasons to fail, the failed calculation and unit type 4. The expected
  // message names the unit, so the unit is checked first.
  const Case cases[] = {
      {&failed, &o, 0, "Erreur de calcul dans \"Mur\""},
      {&notANumber, &o, 0, "Keine Zahl."},
      {&failed, &o, 4, "Einheit 4 unbekannt."},
  };
  for (const Case& c : cases) {
    // Starts with a text so that the check for an empty result proves the output is cleared on
    // failure.
    QString xml = "old", error;
    EXPECT_FALSE(
        BuildLCAReportXML(*c.building, cnMinergieEco, *c.options, TLCALang::French, c.unitType, xml, error));
    EXPECT_TRUE(xml.isEmpty());
    EXPECT_EQ(error, QString::fromUtf8(c.message));
  }
}

// An element row that cannot be written, and parameters that cannot be written, are left out of the
// document and named under "problems" after what the caller left out of the building; the rest is written.
TEST_F(BuildingDocument, UnwritableRowsAndParametersAreLeftOutAndNamed) {
  TLCABuilding b = handBuilding();
  b.elements = {element("Wall", LCAWall, 10, {{layer("Brick", kBrick, 0.2, 1100)}}),
                element("Wall 2", LCAWall, 12, {{layer("Brick", kBrick, 0.2, 1200)}})};
  // An infinite value cannot be written as a number. It sits in the first element and not in the
  // total, so the document can still be built.
  b.elements[0].output.impTotal[1] = HUGE_VAL;
  const QStringList leftOut = {QString::fromUtf8("L'élément \"Mur disparu\" n'est pas compté")};
  QString xml, error;
  ASSERT_TRUE(BuildLCAReportXML(b, cnMinergieEco, options2023(), TLCALang::French, 0, xml, error, leftOut))
      << error.toStdString();
  EXPECT_TRUE(error.isEmpty());
  EXPECT_VALID_DOCUMENT(xml);
  pugi::xml_document doc;
  pugi::xml_node root = parse(doc, xml);
  QStringList rows;
  for (pugi::xml_node e : root.child("elements").child("envelopes").children("element"))
    rows << attr(e, "name");
  EXPECT_EQ(rows, QStringList({"Wall 2"}));
  QStringList problems;
  for (pugi::xml_node p : root.child("problems").children("problem"))
    problems << QString::fromUtf8(p.child_value());
  // Fatal, because the two lines below index into the list. The caller's entry comes first, then
  // what the writer itself left out.
  ASSERT_EQ(problems.size(), 2);
  EXPECT_EQ(problems[0], leftOut[0]);
  // The number in the message is the zero-based position in b.elements, so the first element is
  // called 0.
  EXPECT_EQ(problems[1], QString::fromUtf8("Problème dans l'élément 0 (\"Wall\"): Le résultat de l'écobilan "
                                           "contient une valeur qui n'est pas un nombre."));

  // Parameters that cannot be written: the results and the rows follow.
  TLCACalcOptions unknownVersion = options2023();
  // The count is one past the last valid version, a value the writer cannot describe in the
  // parameters.
  unknownVersion.calcVersion = TLCACalcVersion(LCACalcVersionCount);
  const TLCABuilding good = handBuilding();
  ASSERT_TRUE(BuildLCAReportXML(good, cnMinergieEco, unknownVersion, TLCALang::French, 0, xml, error))
      << error.toStdString();
  // Parsing again replaces the content of doc and makes the earlier nodes invalid, so root has to
  // be fetched anew.
  root = parse(doc, xml);
  EXPECT_TRUE(root.child("results"));
  EXPECT_TRUE(root.child("elemTotalImp"));
  ASSERT_EQ(XMLCountChildren(root.child("problems"), "problem"), 1);
  EXPECT_EQ(
      QString::fromUtf8(root.child("problems").first_child().child_value()),
      QString::fromUtf8("Problème dans les paramètres du bâtiment: Une option de l'écobilan a une valeur "
                        "inconnue."));

  // A building written whole names nothing.
  ASSERT_TRUE(BuildLCAReportXML(good, cnMinergieEco, options2023(), TLCALang::French, 0, xml, error));
  root = parse(doc, xml);
  // The element itself is absent, not just empty, when nothing was left out.
  EXPECT_FALSE(root.child("problems"));
}

// The cost categories of the lifespan tables with the layers carrying their codes: each level sums the
// levels under it, in the tables' order; codes the tables do not know and the technical systems follow in
// categories of their own. Names are those of the report language.
TEST_F(BuildingDocument, CostCategoriesSumTheLayersOfTheirCodes) {
  TdmECCCbat eccc(testsupport::fixturesDir() + "/eccc/");
  // The cost tables are a global setting. eccc lives on the stack of this test, so the pointer it
  // replaces is kept and has to be put back before eccc is destroyed.
  TdmECCCbat* previous = SetdmECCCbat(&eccc);
  // Takes the layer by value and returns the changed copy. Area and impacts are set by hand
  // because no calculation runs here.
  const auto coded = [](TLCAMaterial m, const char* code, double area, double impact) {
    m.input.ecccbat = QString::fromLatin1(code);
    m.info.area = area;
    for (TIndPos k = 1; k <= 4; ++k) m.output.impTotal[k] = impact;
    return m;
  };
  TLCABuilding b = handBuilding();
  // The three codes show the three cases: C02.01 is in the tables and shared with the partition,
  // G03.02 is in the tables and used once, X99 is not in the tables.
  TLCAElement wall = element("Mur", LCAWall, 10,
                             {{coded(layer("Brique", kBrick, 0.2, 1100), "C02.01", 10, 6000),
                               coded(layer("Enduit", kBrick, 0.01, 1500), "G03.02", 10, 1500),
                               coded(layer("Isolant", kBrick, 0.1, 30), "X99", 10, 300)}});
  TLCAElement partition =
      element("Cloison", LCAIntWall, 5, {{coded(layer("Brique", kBrick, 0.1, 1100), "C02.01", 5, 1500)}});
  partition.input.against = LCAagInt;
  // The partition stands first in the input, while the document lists the wall's line before it.
  b.elements = {partition, wall};
  b.equipment.production.input = {equip(kGasBoiler, 2, tecProd)};

  // The second language shows that the category names come from the tables in the report language.
  // lcaUnitTotal has a divisor of 1, so the impacts set above appear undivided.
  for (const TLCALang lang : {TLCALang::French, TLCALang::German}) {
    SCOPED_TRACE(lang.index());
    QString xml, error;
    ASSERT_TRUE(BuildLCAReportXML(b, cnMinergieEco, options2023(), lang, lcaUnitTotal, xml, error))
        << error.toStdString();
    EXPECT_VALID_DOCUMENT(xml);
    pugi::xml_document doc;
    const pugi::xml_node root = parse(doc, xml);
    QStringList rows;
    for (pugi::xml_node c : root.child("ecccBat").children("category"))
      rows << attr(c, "code") + "|" + attr(c, "level") + "|" + attr(c, "name");
    const bool fr = lang == TLCALang::French;
    // Six categories: C, C02, C02.01, G03.02, then the unknown codes and the technical systems.
    // The last two have no code and stand at level 0.
    ASSERT_EQ(rows.size(), 6) << rows.join("\n").toStdString();
    EXPECT_EQ(rows[0], fr ? "C|0|Gros oeuvre" : "C|0|Rohbau");
    EXPECT_EQ(rows[1], fr ? "C02|1|Murs" : "C02|1|Waende");
    EXPECT_EQ(rows[2], fr ? "C02.01|2|Mur exterieur" : "C02.01|2|Aussenwand");
    EXPECT_EQ(rows[3], fr ? "G03.02|2|Enduit interieur" : "G03.02|2|Innenputz");
    EXPECT_TRUE(rows[4].startsWith("|0|")) << rows[4].toStdString();
    EXPECT_TRUE(rows[5].startsWith("|0|")) << rows[5].toStdString();
    // mid(3) cuts off the "|0|" in front and leaves the name.
    EXPECT_EQ(rows[5].mid(3), lca->Translate(QStringLiteral("equipEquipment"), QString()));

    // Collected into a vector so that the checks can address categories by the same index as rows.
    const std::vector<pugi::xml_node> cats = [&] {
      std::vector<pugi::xml_node> v;
      for (pugi::xml_node c : root.child("ecccBat").children("category")) v.push_back(c);
      return v;
    }();
    for (TIndPos k = 1; k <= 4; ++k) {
      // 6000 from the wall and 1500 from the partition, both under C02.01. The two levels above
      // have no lines of their own and show the same 7500.
      EXPECT_NEAR(num(attr(cats[0], ind(k))), 7500, halfUnit(k)) << k;
      EXPECT_NEAR(num(attr(cats[1], ind(k))), 7500, halfUnit(k)) << k;
      EXPECT_NEAR(num(attr(cats[2], ind(k))), 7500, halfUnit(k)) << k;
      EXPECT_NEAR(num(attr(cats[3], ind(k))), 1500, halfUnit(k)) << k;
      EXPECT_NEAR(num(attr(cats[4], ind(k))), 300, halfUnit(k)) << k;
    }
    // The lines stand under the category of their own code: the wall before the partition (type order).
    EXPECT_EQ(XMLCountChildren(cats[0], "detail"), 0);
    EXPECT_EQ(XMLCountChildren(cats[1], "detail"), 0);
    ASSERT_EQ(XMLCountChildren(cats[2], "detail"), 2);
    const pugi::xml_node brick = cats[2].first_child();
    EXPECT_EQ(attr(brick, "element"), "Mur");
    EXPECT_EQ(attr(brick, "material"), "Brique");
    EXPECT_EQ(attr(brick, "area"), "10");
    // 10 m² × 0.2 m = 2 m³, and 2 m³ × 1100 kg/m³ = 2200 kg.
    EXPECT_EQ(attr(brick, "volume"), "2");
    EXPECT_EQ(attr(brick, "mass"), "2200");
    EXPECT_EQ(attr(brick, "unit"), "");
    EXPECT_EQ(attr(cats[2].last_child(), "element"), "Cloison");
    EXPECT_EQ(attr(cats[4].first_child(), "material"), "Isolant");
    // The technical system: no area, its quantity and unit.
    const pugi::xml_node boiler = cats[5].first_child();
    EXPECT_EQ(attr(boiler, "area"), "0");
    EXPECT_EQ(attr(boiler, "mass"), "0");
    // The factor 2 given to equip() is printed as the quantity, followed by its unit.
    EXPECT_TRUE(attr(boiler, "unit").startsWith("2 ")) << attr(boiler, "unit").toStdString();
    EXPECT_FALSE(attr(boiler, "material").isEmpty());
  }
  SetdmECCCbat(previous);
}

// Every element the building's total counts is on a line of the cost categories, so that their level-0
// lines add up to the total: layers with a code and without, catalogue elements (a window of the catalogue
// and a component of no other type, one line each with their own figures), the technical systems. In a
// new building and in a renovation, where a catalogue element counts as it does in the building.
TEST_F(BuildingDocument, CostCategoriesAddUpToTheTotalWithCatalogueElements) {
  TdmECCCbat eccc(testsupport::fixturesDir() + "/eccc/");
  TdmECCCbat* previous = SetdmECCCbat(&eccc);
  TLCAMaterial brick = layer("Brique", kBrick, 0.2, 1100);
  // Only the brick gets a code. The stone wool beside it has none and must still be counted, in
  // the category without a code.
  brick.input.ecccbat = "C02.01";
  TLCAElement wall = element("Mur", LCAWall, 80, {{brick, layer("Isolant", kStoneWool, 0.1, 30)}});
  const auto catalogue = [](const char* name, TLCAElementType typ, double area, double perM2) {
    TLCAElement e;
    InitLCAElement(e);
    e.input.name = name;
    e.input.typ = typ;
    // A component of type LCABTK is a catalogue element by its type; an element of another type,
    // such as the window, needs this flag.
    e.input.catalogue = typ != LCABTK;
    e.input.area = area;
    e.input.parentZoneCateg = 1;
    // The figures are for the whole element and grow with k: the window has 37.5 × 12 = 450 for k
    // = 1 and 900 for k = 2.
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
      e.input.impactsBTK.impManufacturing[k] = e.input.impactsBTK.impTotal[k] = perM2 * area * k;
    return e;
  };
  for (const TLCAWorkType workType : {wtNew, wtRenov}) {
    SCOPED_TRACE(int(workType));
    TLCABuilding b = handBuilding();
    b.input.workType = workType;
    b.elements = {wall, catalogue("Fenêtre du catalogue", LCAWindow, 12, 37.5),
                  catalogue("Composant", LCABTK, 5, 20)};
    // In the renovation the elements are placed in the renovated zone, so that they are counted
    // there too.
    for (TLCAElement& e : b.elements) e.input.isRenoZone = workType == wtRenov;
    b.equipment.production.input = {equip(kGasBoiler, 10, tecProd)};
    TLCACalcOptions o = options2023();
    QString xml, error;
    ASSERT_TRUE(CalcBuildingLCA(b, cnMinergieEco, o, error)) << error.toStdString();
    ASSERT_TRUE(BuildLCAReportXML(b, cnMinergieEco, o, TLCALang::French, lcaUnitPerM2Year, xml, error))
        << error.toStdString();
    const double D = 60 * 250.0;
    pugi::xml_document doc;
    const pugi::xml_node root = parse(doc, xml);
    // Catalogue lines are recognised by their material text, a fixed label that stands where a
    // layer would name its material.
    QStringList catalogueLines;
    for (pugi::xml_node c : root.child("ecccBat").children("category"))
      for (pugi::xml_node d : c.children("detail"))
        if (attr(d, "material") == lca->Translate("ManufOrUserLCAData", QString()))
          catalogueLines << attr(c, "code") + "|" + attr(d, "element") + "|" + attr(d, "area");
    EXPECT_EQ(catalogueLines.join(" / "), "|Fenêtre du catalogue|12 / |Composant|5");
    // A catalogue element gives no mass or volume: its line has none, a layer's line has both.
    for (pugi::xml_node c : root.child("ecccBat").children("category"))
      for (pugi::xml_node d : c.children("detail")) {
        const bool catalogueLine = attr(d, "material") == lca->Translate("ManufOrUserLCAData", QString());
        const bool layerLine = attr(d, "element") == "Mur";
        // Leaves out the lines of the technical systems, for which the rule on mass and volume is
        // not checked here.
        if (!catalogueLine && !layerLine) continue;
        // Tests that the attribute exists, not its value: a mass of "0" on a catalogue line would
        // fail as well.
        EXPECT_EQ(bool(d.attribute("mass")), layerLine) << attr(d, "element").toStdString();
        EXPECT_EQ(bool(d.attribute("volume")), layerLine) << attr(d, "element").toStdString();
      }
    for (TIndPos k = 1; k <= 4; ++k) {
      SCOPED_TRACE(ind(k).toStdString());
      // Makes sure the catalogue window really counts, also in the renovation; otherwise the sums
      // could agree without it.
      ASSERT_GT(b.elements[1].output.impTotal[k], 0);
      double level0 = 0;
      int lines = 0;
      for (pugi::xml_node c : root.child("ecccBat").children("category")) {
        // The lower levels are contained in level 0, and adding them would count the same layers
        // twice.
        if (attr(c, "level") != "0") continue;
        level0 += num(attr(c, ind(k)));
        ++lines;
      }
      expectImpact(XMLText(root.child("results").child(ind(k).toUtf8().constData())),
                   b.output.impTotal[k] / D, digits(k));
      // Each level-0 category was rounded once, so the tolerance is one half unit per category
      // added.
      EXPECT_NEAR(level0, b.output.impTotal[k] / D, lines * halfUnit(k));
    }
  }
  SetdmECCCbat(previous);
}
