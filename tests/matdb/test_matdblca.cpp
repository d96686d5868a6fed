// Impact and LCA entries: codes per data version, version entries, manufacturer data and name=value
// lists, the database attribute, and comparisons that hold with and without braces.

#include <gtest/gtest.h>

#include "MatDBTestSupport.h"
#include "uHelpersXml.h"
#include "uMatDBLCA.h"

namespace matdb_test_matdblca {

using matdbtest::loadRoot;

namespace {

// Kept without braces so that kBraced below can be built from it. The order of the two constants
// matters, as globals in one file are initialised from top to bottom.
const QString kGuid = "5F2A1C3E-0B4D-4E6F-8A9B-0C1D2E3F4A5B";
const QString kBraced = "{" + kGuid + "}";

// Starts from a default set of codes and fills in just the versions given. Comparing against the
// result therefore also checks that versions which are not listed kept their default.
TLCADataVersionLCACode codesWith(std::initializer_list<std::pair<TLCADataVersion, QString>> set) {
  TLCADataVersionLCACode codes;
  for (const auto& [dv, code] : set) codes[dv] = code;
  return codes;
}

TEST(MatDBLCA, CodesPerDataVersion) {
  // The id "2016" stands for another data version in each database. The disabled 2022 entry
  // becomes "-" for KBOB but leaves no trace for Ökobau, which expects its 2016 code alone. Codes
  // gain braces where they lack them, and lose outer blanks, but their letter case is kept.
  const struct {
    TLCADataBase db;
    std::vector<std::tuple<const char*, QString, bool>> versions;  // id, code, disabled
    TLCADataVersionLCACode expected;
  } cases[] = {
      {dbKBOB,
       {{"2016", kGuid, false}, {"2022", "", true}},
       codesWith({{datKBOB2016, kBraced}, {datKBOB2022, "-"}})},
      {dbOkobauDat, {{"2016", kGuid, false}, {"2022", "", true}}, codesWith({{datOko2016, kBraced}})},
      {dbLux, {{"2016", " " + kBraced, false}}, codesWith({{datLux2016, kBraced}})},
      {dbKBOB,
       {{"2022V3", kGuid.toLower(), false}},
       codesWith({{datKBOB2022v3, "{" + kGuid.toLower() + "}"}})},
      // A later entry of the same version overrides; "-" and an empty code keep their meaning.
      {dbKBOB, {{"2011", "A", false}, {"2011", "B", false}}, codesWith({{datKBOB2011, "{B}"}})},
      {dbKBOB, {{"2012", "-", false}, {"2014", "", false}}, codesWith({{datKBOB2012, "-"}})},
      {dbKBOB, {{"2030", kGuid, false}}, TLCADataVersionLCACode()},
  };
  for (const auto& c : cases) {
    TOMatdb_lca e;
    e.database = c.db;
    for (const auto& [id, code, disabled] : c.versions) e.AddVersion(id, code, disabled);
    EXPECT_EQ(e.LCACodes(), c.expected) << int(c.db) << " " << std::get<0>(c.versions.front());
  }
}

TEST(MatDBLCA, DataVersionOfAVersionEntry) {
  // An id that the database does not know falls back to datKBOB2011, as Lux with "2022" and KBOB
  // with an empty id show. The fallback is no proof of a match: in the test above, the unknown
  // "2030" puts no code under 2011.
  const struct {
    TLCADataBase db;
    const char* id;
    TLCADataVersion expected;
  } cases[] = {{dbKBOB, "2016", datKBOB2016},     {dbOkobauDat, "2016", datOko2016},
               {dbLux, "2016", datLux2016},       {dbKBOB, "2022v62", datKBOB2022v62},
               {dbKBOB, "2022V7", datKBOB2022v7}, {dbLux, "2022", datKBOB2011},
               {dbKBOB, "", datKBOB2011}};
  for (const auto& c : cases) {
    TOMatdb_lca e;
    e.database = c.db;
    EXPECT_EQ(e.AddVersion(c.id, "x", false).dataversion(), c.expected) << c.id;
  }
  // An entry that belongs to no LCA entry has no database to ask and is resolved as KBOB. With no
  // code set, it compares equal to a disabled version.
  TOMatdb_lcaVersion alone;
  alone.id = "2012";
  EXPECT_EQ(alone.dataversion(), datKBOB2012);
  EXPECT_TRUE(alone.HasSameValues(datKBOB2012, "", true));
  alone.code = "ab";
  EXPECT_TRUE(alone.HasSameValues(datKBOB2012, "{AB}", false));  // braces and case do not matter
  // The code still matches here, so the mismatch comes from the id alone. Finding the data version
  // accepts "2022V3", as the tests above show, but HasSameValues does not.
  alone.id = "2022V3";
  EXPECT_FALSE(alone.HasSameValues(datKBOB2022v3, "ab", false));  // the id with case
}

TEST(MatDBLCA, ManufacturerDataAndLists) {
  TOMatdb_lcia e;
  e.GWP = 7.5L;
  EXPECT_EQ(e.GetManufacturerData("gwp"), 7.5L);
  // Reading an unknown name gives 0, which looks like a real zero, while writing one raises.
  EXPECT_EQ(e.GetManufacturerData("CO2"), 0);
  EXPECT_THROW(e.SetManufacturerData("CO2", 1), EMatDBPropertyError);
  e.SetManufacturerData("ieco12", 3);
  EXPECT_EQ(e.IEco12, 3);

  // The "gwp=7" entry is superseded by "GWP=7.5" and not doubled, because names match without
  // regard to case. The foreign "x=1" stays, giving 1 + 9 entries.
  QStringList sl{"x=1", "gwp=7"};
  e.UBP = 1200;
  e.FillListOfData(sl);
  EXPECT_EQ(sl, (QStringList{"x=1", "GWP=7.5", "CBIO=0", "CED=0", "IEco=0", "IEco12=3", "IEnv=0", "Iprim=0",
                             "NRE=0", "UBP=1200"}));
  EXPECT_EQ(e.CreateListOfData().size(), 9);

  // All or nothing: an unknown name leaves every value as it was.
  EXPECT_THROW(e.SetDataFromList({"UBP=5", "CO2=1"}), EMatDBPropertyError);
  // "UBP=5" stands before the unknown name in the list, so an entry-by-entry assignment would have
  // left 5 here.
  EXPECT_EQ(e.UBP, 1200);
  // Empty entries are skipped, blanks around name and value are dropped, and a value that is no
  // number does not raise.
  e.SetDataFromList({"UBP=5", "", " nre = 2.5", "CED=abc"});
  EXPECT_EQ(e.UBP, 5);
  EXPECT_EQ(e.NRE, 2.5L);
  EXPECT_EQ(e.CED, 0);
  e.KBOB_eq = "x";
  e.clear();
  EXPECT_EQ(e.KBOB_eq, "");
  EXPECT_EQ(e.UBP, 0);
}

TEST(MatDBLCA, XMLForm) {
  // Case and outer blanks of the attribute are ignored, but the "db" prefix is required: "Lux"
  // ends up as KBOB, just like a missing attribute.
  const struct {
    const char* xml;
    TLCADataBase db;
  } cases[] = {{R"(<lca database="DBLUX"/>)", dbLux},
               {R"(<lca database=" dbOkobauDat "/>)", dbOkobauDat},
               {R"(<lca database="Lux"/>)", dbKBOB},
               {R"(<lca/>)", dbKBOB}};
  for (const auto& c : cases) {
    // The node handed to LoadFromXML lives in this document, so the document has to exist until
    // loading is done.
    pugi::xml_document doc;
    TOMatdb_lca e;
    e.LoadFromXML(loadRoot(doc, c.xml), 4);
    EXPECT_EQ(e.database, c.db) << c.xml;
  }

  pugi::xml_document doc;
  TOMatdb_vlca e;
  e.LoadFromXML(
      loadRoot(
          doc,
          R"(<vlca database="dbLux" luxInsulation="B" UBP="3"><LCAVersion id="2016" code="X" disabled="1"/>
                       <other/><lcaversion id="2011" code="Y"/></vlca>)"),
      4);
  // The element name is matched in any case and <other/> is passed over, which leaves two
  // versions.
  ASSERT_EQ(e.versions.size(), 2u);
  const auto* v = MatDBItem<TOMatdb_lcaVersion>(e.versions, 0);
  EXPECT_TRUE(v->disabled);
  EXPECT_EQ(v->Owner(), &e);
  EXPECT_EQ(e.luxInsulation, "B");
  pugi::xml_document out;
  e.SaveToXML(out);
  QByteArray text = XMLDocumentToBytes(out);
  // Cuts off the XML declaration and folds line breaks and indentation into single blanks, so the
  // comparison covers names, order and values but not the layout.
  text = text.mid(text.indexOf("?>") + 2).simplified();
  EXPECT_EQ(text,
            "<vlca database=\"dbLux\" luxInsulation=\"B\" UBP=\"3\"> <lcaversion id=\"2016\" code=\"X\" "
            "disabled=\"1\" "
            "/> <lcaversion id=\"2011\" code=\"Y\" /> </vlca>");
  // The versions are not part of the normalised text.
  EXPECT_TRUE(e.GetPropertiesText().contains(QString("+versions=") + QChar(0) + "+luxInsulation=B"));
  EXPECT_FALSE(e.GetPropertiesText().contains("2016"));

  // Older impact attributes.
  TOMatdb_lcia lcia;
  lcia.LoadFromXML(loadRoot(doc, R"(<lcia KBOB_eq="01.002" GreyEnergy="12.5" CO2_Eq="3" GWP="4"/>)"), 4);
  // GreyEnergy arrives in NRE. With CO2_Eq at 3 and GWP at 4 in the same element, the value under
  // the current name stands.
  EXPECT_EQ(lcia.NRE, 12.5L);
  EXPECT_EQ(lcia.GWP, 4);
}

TEST(MatDBLCA, ComparisonsHoldWithAndWithoutBraces) {
  // The first two differ in every spelling that must not matter: braces, letter case, and a
  // disabled version without code against the code "-".
  TOMatdb_lca unbraced, braced, other;
  unbraced.AddVersion("2016", kGuid, false);
  unbraced.AddVersion("2022", "", true);
  braced.AddVersion("2016", kBraced.toLower(), false);
  braced.AddVersion("2022", "-", false);
  other.AddVersion("2016", kGuid, false);
  EXPECT_TRUE(unbraced.SameAs(&unbraced));
  EXPECT_TRUE(unbraced.SameAs(&braced));
  EXPECT_TRUE(braced.SameAs(&unbraced));
  EXPECT_FALSE(unbraced.SameAs(&other));  // 2022 has no data set in one, nothing said in the other
  // An LCA entry of a material and one of a variation can be compared with each other; the
  // database then decides even when the codes agree.
  TOMatdb_vlca variationEntry;
  variationEntry.AddVersion("2016", kGuid, false);
  EXPECT_TRUE(other.SameAs(&variationEntry));
  variationEntry.database = dbOkobauDat;
  EXPECT_FALSE(other.SameAs(&variationEntry));
  const TOMatdb_lca empty1, empty2;
  EXPECT_TRUE(empty1.SameAs(&empty2));  // both name nothing
  TOMatdb_lcia impact;
  EXPECT_FALSE(other.SameAs(&impact));
  // The four numbers and the text are ignored for this kind of entry; the database and the codes
  // are what counts, and the code may come without braces.
  EXPECT_TRUE(other.HasSameValues(1, 2, 3, 4, "ignored", dbKBOB, codesWith({{datKBOB2016, kGuid}})));
  EXPECT_FALSE(
      other.HasSameValues(0, 0, 0, 0, "", dbKBOB, codesWith({{datKBOB2016, kGuid}, {datKBOB2011, "x"}})));

  TOMatdb_lcia a;
  TOMatdb_vlcia b;
  a.CBIO = b.CBIO = 2;
  // KBOB_eq takes no part in the comparison, whereas a single differing impact value, as IEco
  // below, is enough to break it.
  a.KBOB_eq = "differs";
  EXPECT_TRUE(a.SameAs(&b));
  EXPECT_TRUE(b.SameAs(&a));
  b.IEco = 1;
  EXPECT_FALSE(a.SameAs(&b));
  EXPECT_FALSE(a.SameAs(&other));
}

}  // namespace

}  // namespace matdb_test_matdblca
