// LCA inventories: impact arithmetic, valuing against the shipped reference data (KBOB 2022: the UVEK
// constituents and the KBOB materials and vehicles), quantities, density, and the XML form.

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include "test_dmlca_support.h"
#include "uHelpersXml.h"
#include "uLCAInventory.h"

namespace meImpacts_test_lcainventory {

namespace {

// Data sets of the shipped sources (data-src/lca/kbob2022/UVEK.csv, meData.csv, vehicle.csv), with the
// figures the expectations below are worked out from.
const QString kSteel = "30CD7D71-F9CB-413A-9232-A2EF9EBA02EA";  // "Bewehrungsstahl", kg: GWP 0.68, UBP 2500
const QString kSand =
    "09E54AF8-CA55-4767-A5B8-5805F62BC314";  // "Sand", kg: GWP 0.0042, UBP 9.5, CEDtot 0.026
const QString kLorry =
    "48FD4E0A-F084-4A2B-A82C-177DF295A17E";  // "Transport Lastwagen", tkm: GWP 0.13, UBP 210
// KBOB material "Baugrubensicherung, Bohrpfahlwand, gespriesst": ced'_tot 2250, nre'_tot 2120, re'_tot 130,
// gwp_tot 861, ubp_tot 1300000.
const QString kKbobMaterial = "1c0034a0-2e93-4622-ab2f-b6c7bdc0a9a4";
// KBOB vehicle "Lastwagen 3.5-7.5 t": ced'_tot 1.52, gwp_tot 0.42, ubp_tot 690.
const QString kKbobVehicle = "A0E4FC19-6E03-4778-A8EF-CA0AEFEF522E";

// Init runs first because it clears id and quantity. It leaves forDensity alone, so that is
// assigned here each time. The result has kind LCAmat and isKBOB false, so tests that want another
// table change these afterwards.
TLCAEntry entry(const QString& id, double quantity, bool forDensity = false) {
  TLCAEntry e;
  e.Init();
  e.id = id;
  e.quantity = quantity;
  e.forDensity = forDensity;
  return e;
}

// Calc takes no data source as an argument, so the reference data must be connected before an
// entry is valued. A failed ASSERT in SetUp keeps the test body from running against unconnected
// tables.
struct ShippedKBOB2022 : ::testing::Test {
  dmlcatest::Shipped s;
  void SetUp() override { ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7)); }
};

QByteArray toBytes(const TLCAEntry& e) {
  pugi::xml_document doc;
  e.SaveToXML(doc);
  return XMLDocumentToBytes(doc);
}

// Parsing is checked apart from the return value, so false means that LoadFromXML refused a
// well-formed document. EXPECT is needed because ASSERT cannot be used in a function that returns
// a value.
bool readEntry(const QByteArray& xml, TLCAEntry& e) {
  pugi::xml_document doc;
  EXPECT_TRUE(XMLLoadDocument(doc, xml));
  return e.LoadFromXML(doc.document_element());
}

// Unlike readEntry, this hands over the document itself, so finding the root element is part of
// what LoadFromXML does.
bool readInventory(const QByteArray& xml, TLCAInventory& inv) {
  pugi::xml_document doc;
  EXPECT_TRUE(XMLLoadDocument(doc, xml));
  return inv.LoadFromXML(doc);
}

}  // namespace

TEST(LCAInventory, ImpactArithmeticCarriesAllSixValues) {
  const TLCAImpact a{1, 2, 3, 4, 5, 6};
  const TLCAImpact b{10, 20, 30, 40, 50, 60};
  EXPECT_EQ(a + b, (TLCAImpact{11, 22, 33, 44, 55, 66}));
  // The factor 0.5 is exact in binary, so the products can be compared without a tolerance.
  EXPECT_EQ(a.Mult(0.5), (TLCAImpact{0.5, 1, 1.5, 2, 2.5, 3}));
  EXPECT_EQ(a, (TLCAImpact{1, 2, 3, 4, 5, 6}));  // Mult leaves the record as it was
  TLCAImpact c = a;
  c.Init();
  EXPECT_EQ(c, TLCAImpact());
}

TEST(LCAInventory, EntryInitKeepsTheFieldsCallersSet) {
  TLCAEntry e;
  e.id = "x";
  e.isKBOB = true;
  e.kind = LCAenergy;
  e.quantity = 3;
  e.subdata.push_back(TLCAEntry());
  e.impact.GWP = 1;
  e.name = "kept";
  e.forDensity = true;
  e.kbob_unit = "kg";
  e.kbob_data.UBP = 7;
  // Init is a partial reset: a record that is reused still carries its former name, density flag,
  // unit and per-unit values into the next calculation.
  e.Init();
  EXPECT_TRUE(e.id.isEmpty());
  EXPECT_FALSE(e.isKBOB);
  EXPECT_EQ(e.kind, LCAmat);
  EXPECT_EQ(e.quantity, 0);
  EXPECT_TRUE(e.subdata.empty());
  EXPECT_EQ(e.impact, TLCAImpact());
  EXPECT_EQ(e.name, "kept");
  EXPECT_TRUE(e.forDensity);
  EXPECT_EQ(e.kbob_unit, "kg");
  EXPECT_EQ(e.kbob_data.UBP, 7);
}

TEST_F(ShippedKBOB2022, EntryWithTransportIsValuedPerTonne) {
  TLCAEntry steel = entry(kSteel, 500);
  steel.subdata.push_back(entry(kLorry, 20));
  const TLCAImpact i = steel.Calc();
  // A sub-entry counts per tonne of its parent: 500 kg gives the factor 0.5, so GWP is 340 + 2.6 *
  // 0.5 = 341.3.
  EXPECT_NEAR(i.GWP, 500 * 0.68 + 20 * 0.13 * 0.5, 1e-9);
  EXPECT_NEAR(i.UBP, 500 * 2500 + 20 * 210 * 0.5, 1e-6);
  EXPECT_EQ(steel.impact, i);
  // The sub-entry keeps its own unweighted impact, 2.6; the tonne factor enters only in the
  // parent's sum.
  EXPECT_NEAR(steel.subdata[0].impact.GWP, 20 * 0.13, 1e-12);
  EXPECT_EQ(steel.name, "Bewehrungsstahl");
  EXPECT_EQ(steel.kbob_unit, "kg");
  EXPECT_EQ(steel.subdata[0].kbob_unit, "tkm");

  // Halving scales the sub-entry too, so the transport's share falls to a quarter.
  steel.MultQuantity(0.5);
  EXPECT_EQ(steel.quantity, 250);
  EXPECT_EQ(steel.subdata[0].quantity, 10);
  // Both the tonne-kilometres and the parent's tonnes are halved: 10 * 0.13 * 0.25 = 0.325,
  // against 1.3 before.
  EXPECT_NEAR(steel.Calc().GWP, 250 * 0.68 + 10 * 0.13 * 0.25, 1e-9);
}

TEST_F(ShippedKBOB2022, LookUpIgnoresCaseAndMissingDataSetsKeepTheirValues) {
  TLCAEntry sand = entry(kSand.toLower(), 800);
  sand.kbob_data.Cbio = 0.01;  // no table supplies it: it stays
  const TLCAImpact i = sand.Calc();
  EXPECT_NEAR(i.CEDtot, 800 * 0.026, 1e-9);
  EXPECT_NEAR(i.Cbio, 800 * 0.01, 1e-9);
  EXPECT_EQ(sand.name, "Sand");

  // With no data set to read, Calc falls back on the per-unit values already in kbob_data, here
  // giving 2 * 3 = 6. The sub-entry is still weighted by quantity / 1000 although the unit is m3,
  // which adds 6.5 * 0.002 = 0.013.
  TLCAEntry unknown = entry("00000000-1111-2222-3333-444444444444", 2);
  unknown.name = "own";
  unknown.kbob_unit = "m3";
  unknown.kbob_data.GWP = 3;
  unknown.subdata.push_back(entry(kLorry, 50));
  const TLCAImpact u = unknown.Calc();
  EXPECT_NEAR(u.GWP, 2 * 3 + 50 * 0.13 * 2 / 1000, 1e-12);
  EXPECT_EQ(unknown.name, "own");
  EXPECT_EQ(unknown.kbob_unit, "m3");
}

TEST_F(ShippedKBOB2022, KBOBEntriesReadTheTotalsOfTheirKind) {
  TLCAEntry m = entry(kKbobMaterial, 2);
  m.isKBOB = true;
  m.name = "mine";
  const TLCAImpact i = m.Calc();
  // The order is CEDtot, its non-renewable and renewable parts, GWP, UBP and Cbio. Cbio stays 0
  // because no table gives it.
  EXPECT_EQ(i, (TLCAImpact{2 * 2250, 2 * 2120, 2 * 130, 2 * 861, 2 * 1300000, 0}));
  EXPECT_EQ(m.name, "mine");  // KBOB entries keep their own name and unit
  EXPECT_TRUE(m.kbob_unit.isEmpty());

  TLCAEntry v = entry(kKbobVehicle, 100);
  v.isKBOB = true;
  v.kind = LCATransport;
  EXPECT_NEAR(v.Calc().GWP, 100 * 0.42, 1e-9);

  // The material in the wrong table, or without a table, is not found.
  for (TLCAObjectType kind : {LCAequip, LCAundefined}) {
    TLCAEntry w = entry(kKbobMaterial, 2);
    w.isKBOB = true;
    w.kind = kind;
    // The failed look-up leaves kbob_data at its initial zeros, so the quantity 2 multiplies
    // nothing.
    EXPECT_EQ(w.Calc(), TLCAImpact()) << int(kind);
  }
}

TEST_F(ShippedKBOB2022, InventorySumsImpactsAndDensity) {
  TLCAInventory inv;
  inv.Init();
  EXPECT_EQ(inv.Calc(), TLCAImpact());
  EXPECT_EQ(inv.density, 0);

  inv.AddEntry(entry(kSand, 300, true));
  // A negative quantity is a credit in the impacts. This entry lacks the density flag, so it does
  // not lower the 300 expected below.
  inv.AddEntry(entry(kSteel, -270));
  inv.AddEntry(entry(kLorry, 1));
  const TLCAImpact i = inv.Calc();
  EXPECT_EQ(inv.density, 300);
  // The lorry is a top-level entry here, so its 0.13 counts in full, without a tonne factor: 1.26
  // - 183.6 + 0.13 = -182.21.
  EXPECT_NEAR(i.GWP, 300 * 0.0042 - 270 * 0.68 + 1 * 0.13, 1e-9);
  EXPECT_EQ(inv.impact, i);
  // Calc starts again from zero.
  EXPECT_EQ(inv.Calc(), i);
  EXPECT_EQ(inv.density, 300);
}

TEST(LCAInventory, CopiesAreIndependent) {
  TLCAInventory a;
  a.Init();
  TLCAEntry e = entry(kSand, 1);
  e.subdata.push_back(entry(kLorry, 5));
  a.AddEntry(e);
  TLCAInventory b = a;
  // The change is made two levels down, so a copy that shared its sub-entries with the source
  // would show up in a.
  b.entries[0].subdata[0].quantity = 9;
  EXPECT_EQ(a.entries[0].subdata[0].quantity, 5);
  EXPECT_NE(a.id, TLCAInventory().id);
  // The length is that of a GUID text without braces: 32 hexadecimal digits and 4 hyphens.
  EXPECT_EQ(a.id.size(), 36);
}

TEST(LCAInventoryXML, EntryRoundTripAndLayout) {
  // 0.1 has no exact binary form, and 1e-7 below is very small; both must come back as the same
  // double for the final comparison to hold.
  TLCAEntry e = entry("5E6C7A18-2D47-4C1B-9F0A-3B8D2E6F1A01", 0.1);
  e.name = "Zement <CEM I> & \"Co\"";
  e.isKBOB = true;
  e.kind = LCATransport;
  TLCAEntry sub = entry(kLorry, 12.5);
  sub.kind = LCAcomp;
  sub.subdata.push_back(entry(kSand, 1e-7));
  e.subdata.push_back(sub);
  e.subdata.push_back(entry(kSteel, -3));
  const QByteArray xml = toBytes(e);

  // An independent reader sees the documented layout.
  QXmlStreamReader r(xml);
  QStringList topLevel;
  QString quantity, kind;
  int depth = 0;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) {
      ++depth;
      // Depth 2 means the direct children of the root, so the fields of nested entries are not
      // collected. readElementText also consumes the end tag, which the loop then never sees,
      // hence the decrement beside each call.
      if (depth == 2) {
        topLevel << r.name().toString();
        if (r.name() == QLatin1String("quantity"))
          quantity = r.readElementText(), --depth;
        else if (r.name() == QLatin1String("kind"))
          kind = r.readElementText(), --depth;
      }
    } else if (r.isEndElement()) {
      --depth;
    }
  }
  ASSERT_FALSE(r.hasError()) << r.errorString().toStdString();
  EXPECT_EQ(topLevel, QStringList({"id", "name", "isKBOB", "kind", "quantity", "subdata"}));
  EXPECT_EQ(quantity, "0.1");
  EXPECT_EQ(kind, "transport");

  TLCAEntry back;
  back.forDensity = true;
  ASSERT_TRUE(readEntry(xml, back));
  // The flag is not among the stored elements, so it is set to the value in e before whole records
  // are compared.
  back.forDensity = false;
  EXPECT_EQ(back, e);

  // Without sub-entries there is no "subdata" element.
  EXPECT_FALSE(toBytes(entry(kSand, 1)).contains("subdata"));
}

TEST(LCAInventoryXML, EntryReaderCases) {
  struct Case {
    const char* xml;
    bool ok;
    TLCAObjectType kind;
    double quantity;
    size_t subs;
  };
  // Kind words match in any letter case, while an unknown or absent kind gives LCAundefined. A
  // decimal comma makes the quantity 0. The root name must match exactly: "Entry" is refused
  // before any field changes, whereas a foreign child of "subdata" fails after kind and quantity
  // were read.
  const Case cases[] = {
      {"<entry><kind>TRANSPORT</kind><quantity>2.5</quantity></entry>", true, LCATransport, 2.5, 1},
      {"<entry><kind>vehicle</kind></entry>", true, LCAundefined, 0, 1},
      {"<entry><quantity>1,5</quantity></entry>", true, LCAundefined, 0, 1},
      {"<entry><kind>Energy</kind><subdata><entry/><entry><kind>component</kind></entry></subdata></entry>",
       true, LCAenergy, 0, 2},
      {"<Entry><kind>material</kind></Entry>", false, LCAenergy, 7, 1},
      {"<entry><kind>material</kind><subdata><entry/><foo/><entry/></subdata></entry>", false, LCAmat, 0, 1},
  };
  for (const Case& c : cases) {
    TLCAEntry e;
    // These starting values differ from what an absent element yields, so the table can tell a
    // field that was reset from one left untouched.
    e.kind = LCAenergy;
    e.quantity = 7;
    e.subdata.resize(1);
    EXPECT_EQ(readEntry(c.xml, e), c.ok) << c.xml;
    EXPECT_EQ(e.kind, c.kind) << c.xml;
    EXPECT_EQ(e.quantity, c.quantity) << c.xml;
    EXPECT_EQ(e.subdata.size(), c.subs) << c.xml;
  }
  // (A missing "subdata" keeps the sub-entries, as above.) isKBOB reads 1 and 0 only.
  TLCAEntry e;
  // Starting from true shows that an unrecognised text actively sets false.
  e.isKBOB = true;
  ASSERT_TRUE(readEntry("<entry><isKBOB>yes</isKBOB></entry>", e));
  EXPECT_FALSE(e.isKBOB);
  ASSERT_TRUE(readEntry("<entry><isKBOB>1</isKBOB></entry>", e));
  EXPECT_TRUE(e.isKBOB);
}

TEST(LCAInventoryXML, NestingDepthIsBounded) {
  // Builds the given number of wrapping entries around one innermost entry, so nested(2) holds
  // three entries. The limit therefore counts levels below the outermost entry.
  const auto nested = [](int levels) {
    QByteArray open, close;
    for (int i = 0; i < levels; ++i) {
      open += "<entry><subdata>";
      close.prepend("</subdata></entry>");
    }
    return open + "<entry><id>deep</id></entry>" + close;
  };
  TLCAEntry e;
  EXPECT_TRUE(readEntry(nested(LCAInventoryMaxDepth), e));
  EXPECT_FALSE(readEntry(nested(LCAInventoryMaxDepth + 1), e));
  TLCAInventory inv;
  // The depth limit also applies to entries read through an inventory, and a refusal leaves no
  // partly read tree behind.
  EXPECT_FALSE(readInventory("<inventory>" + nested(5000) + "</inventory>", inv));
  EXPECT_TRUE(inv.entries.empty());
}

TEST(LCAInventoryXML, InventoryRoundTripAndReaderCases) {
  TLCAInventory inv;
  inv.Init();
  inv.name = "Beton C25/30 – Hochbau";
  TLCAEntry a = entry(kSand, 800, true);
  a.subdata.push_back(entry(kLorry, 20));
  inv.AddEntry(a);
  inv.AddEntry(entry(kSteel, 78.5, true));
  pugi::xml_document doc;
  const pugi::xml_node root = inv.SaveToXML(doc);
  EXPECT_EQ(XMLName(root), "inventory");
  const QByteArray xml = XMLDocumentToBytes(doc);

  TLCAInventory back;
  ASSERT_TRUE(readInventory(xml, back));
  EXPECT_EQ(back.id, inv.id);
  EXPECT_EQ(back.name, inv.name);
  ASSERT_EQ(back.entries.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    back.entries[k].forDensity = inv.entries[k].forDensity;  // not stored
    EXPECT_EQ(back.entries[k], inv.entries[k]);
  }

  struct Case {
    const char* xml;
    bool ok;
    size_t entries;
  };
  // A root of another name is no error here, unlike for a single entry: it succeeds and its
  // children are ignored. Child names are strict, and one wrong child also discards the entries
  // read before it.
  const Case cases[] = {
      {"<INVENTORY/>", true, 0},
      {"<stock><entry/></stock>", true, 0},
      {"<inventory><entry/><entry><kind>energy</kind></entry></inventory>", true, 2},
      {"<inventory><entry/><material/></inventory>", false, 0},
      {"<inventory><entry/><Entry/></inventory>", false, 0},
  };
  for (const Case& c : cases) {
    TLCAInventory r;
    // The old name and three entries must be gone after each case, including the refused ones, so
    // a caller cannot count on keeping its inventory when loading fails.
    r.name = "old";
    r.entries.resize(3);
    EXPECT_EQ(readInventory(c.xml, r), c.ok) << c.xml;
    EXPECT_EQ(r.entries.size(), c.entries) << c.xml;
    EXPECT_EQ(r.id.size(), 36) << c.xml;  // a new identifier
    EXPECT_TRUE(r.name.isEmpty()) << c.xml;
  }
}

}  // namespace meImpacts_test_lcainventory
