// Layers and variations: aliases, conversions of older files, per-country adders, LCA adders that keep
// their meaning, all-or-nothing impact updates, comparisons, paths and the XML form.

#include <gtest/gtest.h>

#include "MatDBTestSupport.h"
#include "uHelpersXml.h"
#include "uMatDBLayers.h"

namespace matdb_test_matdblayers {

using matdbtest::loadRoot;

namespace {

// Written without braces. GetLCACodes returns codes in braces, so expected values add them, while
// the XML form below holds the code as it is here.
const QString kGuid = "5F2A1C3E-0B4D-4E6F-8A9B-0C1D2E3F4A5B";

// Indicator names as the LCA reference data would give them, installed for one test.
class FakeLCANames : public TMatDBLCAServices {
 public:
  // The services are installed globally and the former ones are kept for the destructor, so they
  // return even when an assertion leaves the test early. Objects of this class must end in the
  // reverse order of their creation, or an outdated pointer would be put back.
  explicit FakeLCANames(QStringList names) : FNames(std::move(names)) { FOld = SetMatDBLCAServices(this); }
  ~FakeLCANames() override { SetMatDBLCAServices(FOld); }
  // Positions start at LCAIndPosFirst, so the first position reads list index 0. For a position
  // past the list, value() returns an empty string instead of failing.
  QString GetIndicatorName(TIndPos aPos) const override { return FNames.value(aPos - LCAIndPosFirst); }

 private:
  QStringList FNames;
  TMatDBLCAServices* FOld = nullptr;
};

TLCAImpacts impacts(double a, double b, double c, double d) {
  TLCAImpacts i;
  // Filled from position 1, so that with FakeLCANames the four values belong to the first four
  // names of its list, in order.
  i[1] = a;
  i[2] = b;
  i[3] = c;
  i[4] = d;
  return i;
}

TEST(MatDBLayers, Aliases) {
  // The id searched for is trimmed and compared without case, but the stored list is split at
  // commas only: the blank in "1A2B, 9F00" stays part of the second alias and prevents the match.
  // Parts of an alias do not match, nor does an empty id.
  const struct {
    const char *aliases, *id;
    bool expected;
  } cases[] = {{"1A2B,9F00", " 1a2b ", true}, {"1A2B,9F00", "9f00", true}, {"1A2B, 9F00", "9f00", false},
               {"1A2B,9F00", "", false},      {"1A2B,9F00", "1A", false},  {"", ",", false}};
  for (const auto& c : cases) {
    TOMatdb_layer l;
    l.aliases = c.aliases;
    EXPECT_EQ(l.IsAliasOf(c.id), c.expected) << c.aliases << " / " << c.id;
  }
}

TEST(MatDBLayers, OlderFilesConverted) {
  pugi::xml_document doc;
  TOMatdb_layer l;
  // The old KBOB_eq attribute sits on the impact entry but is really a link to a data set. Loading
  // turns it into an LCA entry for dbKBOB whose code applies to both the 2011 and the 2014
  // version, and to no later one.
  l.LoadFromXML(loadRoot(doc, R"(<layer id="L1"><lcia KBOB_eq="01.002" UBP="80"/></layer>)"), 4);
  ASSERT_EQ(l.lca.size(), 1u);
  const TOMatdb_lca* link = l.GetLCAInfo(dbKBOB);
  ASSERT_TRUE(link);
  ASSERT_EQ(link->versions.size(), 2u);
  EXPECT_EQ(MatDBItem<TOMatdb_lcaVersion>(link->versions, 0)->id, "2011");
  EXPECT_EQ(MatDBItem<TOMatdb_lcaVersion>(link->versions, 1)->id, "2014");
  EXPECT_EQ(MatDBItem<TOMatdb_lcaVersion>(link->versions, 1)->code, "01.002");
  const TLCADataVersionLCACode codes = l.GetLCACodes();
  // Codes are returned in braces even when they are no GUID, so code comparing them has to expect
  // the braces.
  EXPECT_EQ(codes[datKBOB2011], "{01.002}");
  EXPECT_EQ(codes[datKBOB2014], "{01.002}");
  EXPECT_EQ(codes[datKBOB2016], "");

  // Values kept on LCA entries move to the impact entry where it has none.
  const struct {
    const char* xml;
    // A value moves only into a field that is still 0, and the source is then set to 0: UBP 120
    // moves, while GWP keeps its 2 although the LCA entry has 5. An expected lciaUBP of -1 stands
    // for "no impact entry at all".
    long double lciaUBP, lcaUBP, lciaGWP;
  } moves[] = {
      {R"(<layer><lcia UBP="0" GWP="2"/><lca UBP="120" GWP="5"/></layer>)", 120, 0, 2},
      {R"(<layer><lcia UBP="80"/><lca UBP="120"/></layer>)", 80, 120, 0},
      {R"(<layer><lca UBP="120"/></layer>)", -1, 120, 0},  // no impact entry: nothing moves
  };
  for (const auto& m : moves) {
    pugi::xml_document d;
    TOMatdb_layer layer;
    layer.LoadFromXML(loadRoot(d, m.xml), 4);
    const TOMatdb_lcia* impact = layer.GetLCIAInfo();
    if (m.lciaUBP >= 0) {
      ASSERT_TRUE(impact);
      EXPECT_EQ(impact->UBP, m.lciaUBP) << m.xml;
      EXPECT_EQ(impact->GWP, m.lciaGWP) << m.xml;
    } else {
      EXPECT_FALSE(impact);
    }
    // The lca elements above name no database, and they are found as entries of dbKBOB.
    EXPECT_EQ(layer.GetLCAInfo(dbKBOB)->UBP, m.lcaUBP) << m.xml;
  }
}

TEST(MatDBLayers, OlderAcousticValuesMoveToTheAcousticGroup) {
  const struct {
    const char* xml;
    int version;
    // The value moves only below version 2, and only with a known or empty country code and a
    // readable number. It goes into the acoustic entry of the same country if there is one (DE
    // gets 9 and stays the only entry); otherwise a new entry is appended, as in the row ending
    // with an empty country and 7.
    std::vector<std::pair<QString, long double>> expected;  // country, air flow resistivity
  } cases[] = {
      {R"(<layer><thermal country="DE" air_flow_resistivity="5000"/></layer>)", 1, {{"DE", 5000}}},
      {R"(<layer><thermal country="DE" air_flow_resistivity="5000"/></layer>)", 2, {}},
      {R"(<layer><thermal country="XQ" air_flow_resistivity="5000"/></layer>)", 1, {}},  // no country code
      {R"(<layer><thermal country="DE" air_flow_resistivity="abc"/></layer>)", 1, {}},
      {R"(<layer><thermal air_flow_resistivity="7"/><acoustic country="DE" n125="1"/></layer>)",
       1,
       {{"DE", 0}, {"", 7}}},
      {R"(<layer><thermal country="DE" air_flow_resistivity="9"/><acoustic country="DE" n125="1"/></layer>)",
       1,
       {{"DE", 9}}},
  };
  for (const auto& c : cases) {
    pugi::xml_document doc;
    TOMatdb_layer l;
    l.LoadFromXML(loadRoot(doc, c.xml), c.version);
    std::vector<std::pair<QString, long double>> got;
    for (const auto& a : l.acoustic) {
      // The group arrays hold pointers to a common base class, so the entry has to be cast to its
      // real type before its own fields can be read.
      const auto& e = static_cast<const TOMatdb_acoustic&>(*a);
      got.emplace_back(e.country, e.air_flow_resistivity);
    }
    EXPECT_EQ(got, c.expected) << c.xml;
  }
}

TEST(MatDBLayers, PerCountryAdders) {
  TOMatdb_layer l;
  // The adders return the index of the entry that now holds the values, or -1 if there is none.
  // The empty country stands for the generic entry, used for countries without one of their own.
  EXPECT_EQ(l.addGeometry("", 20, "", "", ""), 0);
  EXPECT_EQ(l.addGeometry("ch", 30, " 1200 ", "", ""), 1);
  EXPECT_EQ(l.GetGeometryInfo("CH")->length, "1200");
  EXPECT_EQ(l.addGeometry("CH", 0, "", " ", ""), -1);  // nothing left: CH's entry goes
  EXPECT_EQ(l.geometry.size(), 1u);
  EXPECT_EQ(l.GetGeometryInfo("CH")->thick, 20);  // the generic entry applies
  EXPECT_EQ(l.addThermal("DE", 0.04L, 0, 1, 1, 1000, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(l.addThermal("", 0.035L, 0, 1, 1, 1000, 0, 0, 0, 0, 0), 1);
  // DE was at 0 and the generic entry at 1. The new values equal the generic ones, so DE's entry
  // is removed, the generic one moves up, and its new index 0 is returned. Indexes kept from
  // earlier calls are therefore not valid after an add.
  EXPECT_EQ(l.addThermal("de", 0.035L, 0, 1, 1, 1000, 0, 0, 0, 0, 0), 0);  // DE goes, generic now at 0
  EXPECT_EQ(l.thermal.size(), 1u);
  EXPECT_EQ(l.addPhysical("AT", 0, 0, 0, 0, 30, 0, " t ", "", "", ""), 0);
  EXPECT_EQ(l.GetPhysicalInfo("AT")->T, " t ");  // texts taken as they are
  // A country code that is not known is refused, whatever the values.
  EXPECT_EQ(l.addOther("XQ", 0.9L, 0, 0, "", "", 0), -1);
  EXPECT_EQ(l.addemission("CH", 1, 2, 3, 4), 0);
  // Values added under CH are found for FR as well, so an emission entry must not be taken as
  // specific to the country asked for.
  EXPECT_EQ(l.GetEmissionInfo("FR")->TVOC, 1);
  EXPECT_EQ(l.GetSecurityInfo("CH"), nullptr);
  // A country whose values equal the generic entry's, numbers exactly and texts with case, gets no entry of
  // its own.
  TOMatdb_layer m;
  ASSERT_EQ(m.addThermal("", 0.04L, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(m.addThermal("CH", 0.04L, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  // A difference of 1e-18 in the last value is enough for DE to get its own entry.
  EXPECT_EQ(m.addThermal("DE", 0.04L, 0, 0, 0, 0, 0, 0, 0, 0, 1e-18L), 1);
  ASSERT_EQ(m.addOther("", 0, 0, 0, "P", "", 0), 0);
  EXPECT_EQ(m.addOther("CH", 0, 0, 0, "P", "", 0), 0);
  EXPECT_EQ(m.addOther("FR", 0, 0, 0, "p", "", 0), 1);
  EXPECT_EQ(m.thermal.size(), 2u);
  EXPECT_EQ(m.other.size(), 2u);

  TOMatdb_variation v;
  // A first number of 0 gives no entry although the second is set. The two calls after it use the
  // same country, so the later one replaces the values and the index stays 0.
  EXPECT_EQ(v.addGeometry("CH", 0, 2400), -1);
  EXPECT_EQ(v.addGeometry("CH", 60, 2400), 0);
  EXPECT_EQ(v.addGeometry("CH", 70, 2400), 0);
  EXPECT_EQ(v.addThermal("", 1.1L, 1.0L, 0, 0, 0, 0, 0, true), 0);
  EXPECT_EQ(v.addOther("FR", 0.9L, 0.3L, "P"), 0);
  EXPECT_EQ(v.GetThermalInfo("IT")->MetalCaldding, true);
}

TEST(MatDBLayers, LCALinksKeepTheirMeaning) {
  TLCADataVersionLCACode codes;
  codes[datKBOB2022] = kGuid;
  // "-" says that there is deliberately no data set for this version. It is stored as a version
  // entry marked disabled and so stays different from a version that was never set.
  codes[datLux2016] = "-";
  TOMatdb_layer l;
  for (int round = 0; round < 2; ++round) {  // a second call replaces, never duplicates
    l.AddLCA(codes, "Cat2");
    // The layer gets an entry for each of the three databases, even for dbOkobauDat, which has no
    // code here and therefore no versions.
    ASSERT_EQ(l.lca.size(), 3u);
    EXPECT_EQ(l.GetLCAInfo(dbKBOB)->versions.size(), 1u);
    EXPECT_EQ(l.GetLCAInfo(dbOkobauDat)->versions.size(), 0u);
    ASSERT_EQ(l.GetLCAInfo(dbLux)->versions.size(), 1u);
    EXPECT_TRUE(MatDBItem<TOMatdb_lcaVersion>(l.GetLCAInfo(dbLux)->versions, 0)->disabled);
  }
  EXPECT_EQ(l.GetLuxInsulation(), "Cat2");
  TLCADataVersionLCACode expected;
  expected[datKBOB2022] = "{" + kGuid + "}";
  expected[datLux2016] = "-";
  EXPECT_EQ(l.GetLCACodes(), expected);

  // A variation keeps "-" as "no data set" too.
  TOMatdb_variation v;
  v.AddLCIA(1, 2, 3, 4, "x", codes);
  // A variation, unlike a layer, gets entries only for the databases that have a code, so there
  // are two and not three.
  ASSERT_EQ(v.lca.size(), 2u);
  // Classes are compared by the address of their class object, so the references must lead to the
  // same object, not to an equal copy.
  EXPECT_EQ(&v.lca[0]->ClassType(), &TOMatdb_vlca::StaticClass());
  EXPECT_EQ(v.GetLCACodes(), expected);
  // With no values and no codes left the entries are removed altogether, not kept empty.
  v.AddLCIA(0, 0, 0, 0, "", TLCADataVersionLCACode());
  EXPECT_TRUE(v.lca.empty());
}

TEST(MatDBLayers, ImpactUpdatesAreAllOrNothing) {
  TOMatdb_layer l;
  {
    // "CO2" is in the list because it is no impact property: a value at position 3 makes the
    // update fail, although the other three names are good.
    FakeLCANames names({"UBP", "GWP", "CO2", "NRE"});
    EXPECT_THROW(l.AddLCIA(impacts(100, 2, 3, 4)), EMatDBPropertyError);
    // The first two values could have been stored, but a failed update must not even leave a new,
    // empty entry behind.
    EXPECT_TRUE(l.lcia.empty());
    l.AddLCIA(impacts(100, 2, 0, 4));  // position 3 is 0: its name is not needed
    ASSERT_EQ(l.lcia.size(), 1u);
    EXPECT_EQ(l.GetLCIAInfo()->UBP, 100);
    EXPECT_EQ(l.GetLCIAInfo()->GWP, 2);
    EXPECT_EQ(l.GetLCIAInfo()->NRE, 4);
    // The failure comes at position 3, after valid values for UBP and GWP; the old 100 below shows
    // that 7 was not written before the names were checked.
    EXPECT_THROW(l.AddLCIA(impacts(7, 8, 9, 10)), EMatDBPropertyError);
    EXPECT_EQ(l.GetLCIAInfo()->UBP, 100);  // unchanged
  }
  // The fake names ended with the block above, so no position has a name now and a single value is
  // enough to make the update fail.
  EXPECT_THROW(l.AddLCIA(impacts(1, 0, 0, 0)), EMatDBPropertyError);  // no reference data
  EXPECT_EQ(l.GetLCIAInfo()->UBP, 100);

  TOMatdb_layer fresh;
  // The text form follows the same rule: "UBP=1" alone would be accepted, but the unknown name
  // after it rejects the whole list.
  EXPECT_THROW(fresh.AddLCIA(QStringList{"UBP=1", "CO2=2"}, false), EMatDBPropertyError);
  EXPECT_TRUE(fresh.lcia.empty());
  fresh.AddLCIA(QStringList{"UBP=1"}, true);
  EXPECT_EQ(fresh.GetLCIAInfo()->UBP, 1);
  EXPECT_EQ(fresh.GetLCIAInfo()->Owner(), &fresh);
}

// Two layers with the same thermal values for CH and DE.
void fillPair(TOMatdb_layer& a, TOMatdb_layer& b) {
  // The two layers differ in the case of their ids and in the order of their countries, so the
  // unchanged pair already shows that neither matters.
  a.id = "abc";
  b.id = "ABC";
  a.addThermal("CH", 0.04L, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  a.addThermal("DE", 0.05L, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  b.addThermal("DE", 0.05L, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  b.addThermal("CH", 0.04L, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

TEST(MatDBLayers, Comparisons) {
  const struct {
    const char* what;
    std::function<void(TOMatdb_layer&, TOMatdb_layer&)> change;
    // Without options only the thermal and geometry values and the codes of LCA versions present
    // on both sides count. The options add the id, the remaining groups such as security, and a
    // strict LCA comparison in which versions found on one side only make a difference.
    TCheckOptions opts;
    bool expected;
  } cases[] = {
      {"order of entries", [](TOMatdb_layer&, TOMatdb_layer&) {}, {}, true},
      {"ids ignoring case", [](TOMatdb_layer&, TOMatdb_layer&) {}, chkOptID, true},
      {"other id", [](TOMatdb_layer&, TOMatdb_layer& b) { b.id = "x"; }, chkOptID, false},
      {"other id not asked", [](TOMatdb_layer&, TOMatdb_layer& b) { b.id = "x"; }, {}, true},
      {"extra thermal",
       [](TOMatdb_layer&, TOMatdb_layer& b) { b.addThermal("AT", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0); },
       {},
       false},
      {"geometry differs",
       [](TOMatdb_layer& a, TOMatdb_layer&) { a.addGeometry("", 10, "", "", ""); },
       {},
       false},
      {"security ignored",
       [](TOMatdb_layer& a, TOMatdb_layer&) { a.security.push_back(std::make_unique<TOMatdb_security>(&a)); },
       {},
       true},
      {"security compared",
       [](TOMatdb_layer& a, TOMatdb_layer&) { a.security.push_back(std::make_unique<TOMatdb_security>(&a)); },
       chkOptAllProps, false},
      {"equal security",
       [](TOMatdb_layer& a, TOMatdb_layer& b) {
         a.security.push_back(std::make_unique<TOMatdb_security>(&a));
         b.security.push_back(std::make_unique<TOMatdb_security>(&b));
       },
       chkOptAllProps, true},
      {"LCA codes braced or not",
       [](TOMatdb_layer& a, TOMatdb_layer& b) {
         TLCADataVersionLCACode c;
         // The second layer gets the same code in lower case and in braces; both spellings must
         // count as equal.
         c[datKBOB2016] = kGuid;
         a.AddLCA(c, "");
         c[datKBOB2016] = "{" + kGuid.toLower() + "}";
         b.AddLCA(c, "");
       },
       chkOptLCA, true},
      {"LCA version with another code",
       [](TOMatdb_layer& a, TOMatdb_layer& b) {
         TLCADataVersionLCACode c;
         // Both layers have the 2016 version, one with a code and one with "-". This conflict
         // shows even without chkOptLCA.
         c[datKBOB2016] = kGuid;
         a.AddLCA(c, "");
         c[datKBOB2016] = "-";
         b.AddLCA(c, "");
       },
       {},
       false},
      {"LCA of other versions (lenient)",
       [](TOMatdb_layer& a, TOMatdb_layer& b) {
         TLCADataVersionLCACode c;
         c[datKBOB2016] = kGuid;
         a.AddLCA(c, "");
         // The first code has to be cleared, or the second layer would hold both versions and
         // share 2016 with the first.
         c = {};
         c[datKBOB2022] = kGuid;
         b.AddLCA(c, "");
       },
       {},
       true},
      {"LCA of other versions (strict)",
       [](TOMatdb_layer& a, TOMatdb_layer& b) {
         TLCADataVersionLCACode c;
         c[datKBOB2016] = kGuid;
         a.AddLCA(c, "");
         c = {};
         c[datKBOB2022] = kGuid;
         b.AddLCA(c, "");
       },
       chkOptLCA, false},
  };
  for (const auto& c : cases) {
    // A fresh pair for each row, since the change functions alter the layers. They run after
    // fillPair, so an id they set is not overwritten.
    TOMatdb_layer a, b;
    fillPair(a, b);
    c.change(a, b);
    EXPECT_EQ(a.SameAs(&b, c.opts), c.expected) << c.what;
    EXPECT_TRUE(a.SameAs(&a, chkOptID | chkOptAllProps | chkOptLCA)) << c.what;
    // The cast selects the overload for the common base class, which takes no options and has to
    // check the class itself.
    EXPECT_TRUE(a.SameAs(static_cast<const TOMatDBSubInfo*>(&a))) << c.what;
  }
  TOMatdb_variation v;
  // Both objects are empty; the answer is false because a variation is not a layer.
  EXPECT_FALSE(TOMatdb_layer().SameAs(static_cast<const TOMatDBSubInfo*>(&v)));
}

TEST(MatDBLayers, PathsAndXMLForm) {
  TOMatdb_layer l;
  l.id = "L";
  l.aliases = "A,B";
  l.addThermal("", 0.04L, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  l.addThermal("DE", 0.05L, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  TLCADataVersionLCACode codes;
  codes[datLux2016] = kGuid;
  l.AddLCA(codes, "Cat1");
  // AddLCA was given only a code for dbLux but creates the dbKBOB entry too, so the pointer used
  // here is not null.
  l.GetLCAInfo(dbKBOB)->UBP = 5;
  auto impact = std::make_unique<TOMatdb_lcia>(&l);
  impact->UBP = 7;
  l.lcia.push_back(std::move(impact));

  EXPECT_EQ(l.GetValueOf("DE", "", "thermal.lambda_value", true), QVariant(0.05));
  EXPECT_EQ(l.GetValueOf("CH", "", "Thermal.lambda_value", true), QVariant(0.04));
  EXPECT_EQ(l.GetValueOf("CH", "", "lca.UBP", true), QVariant(5.0));
  EXPECT_EQ(l.GetValueOf("CH", "", "lcia.UBP", true), QVariant(7.0));
  // There is no emission entry at all, and the number asked for is answered with 0 rather than
  // with a null value.
  EXPECT_EQ(l.GetValueOf("CH", "", "emission.TVOC", true), QVariant(0.0));
  EXPECT_EQ(l.GetValueOf("CH", "", "aliases", true), QVariant("A,B"));
  TA2String pairs;
  l.GetLangSpecificStrValuesOf("*", "lca.luxInsulation", pairs);
  EXPECT_TRUE(pairs.empty());  // a layer does not answer its LCA entries here
  TOMatdb_variation v;
  v.lca.push_back(std::make_unique<TOMatdb_vlca>(&v));
  // The variation's entry is set up like the layer's, which gave no pairs just above. Here the
  // value comes back, paired with an empty code.
  static_cast<TOMatdb_vlca&>(*v.lca[0]).luxInsulation = "C";
  v.GetLangSpecificStrValuesOf("*", "lca.luxInsulation", pairs);
  EXPECT_EQ(pairs, (TA2String{{"", "C"}}));

  QStringList countries;
  l.FillAllCountries(countries);
  EXPECT_EQ(countries, (QStringList{"", "DE"}));

  // simplified() turns line breaks and indentation into single blanks, which is why the expected
  // text has a blank between elements. Only the end is compared, so whatever stands before the
  // layer element does not matter.
  const QString xml = l.SaveToXMLString().simplified();
  EXPECT_TRUE(xml.endsWith(
      "<layer id=\"L\" aliases=\"A,B\"> <thermal lambda_value=\"0.04\" /> <thermal country=\"DE\" "
      "lambda_value=\"0.05\" /> <lcia UBP=\"7\" /> <lca database=\"dbKBOB\" UBP=\"5\" /> <lca "
      "database=\"dbOkobauDat\" /> <lca database=\"dbLux\" luxInsulation=\"Cat1\"> <lcaversion id=\"2016\" "
      "code=\"" +
      kGuid + "\" /> </lca> </layer>"))
      << xml.toStdString();

  l.clear();
  EXPECT_TRUE(l.id.isEmpty() && l.aliases.isEmpty() && l.thermal.empty() && l.lca.empty() && l.lcia.empty());
}

TEST(MatDBLayers, SimplifiedGroups) {
  TOMatdb_layer l;
  for (const char* c : {"CH", "", "ch"}) {
    // Pushed directly, because addThermal would not keep a second entry for the same country.
    auto t = std::make_unique<TOMatdb_thermal>(&l);
    t->country = c;
    l.thermal.push_back(std::move(t));
    l.lca.push_back(std::make_unique<TOMatdb_lca>(&l));
  }
  l.SimplifyArrays();
  ASSERT_EQ(l.thermal.size(), 2u);
  // The generic entry has moved in front of CH, and "ch" was dropped as a repetition of it.
  EXPECT_EQ(MatDBItem<TOMatdb_thermal>(l.thermal, 0)->country, "");
  EXPECT_EQ(l.lca.size(), 3u);  // LCA entries have no country: all kept

  TOMatdb_variation v;
  // For entries with a language the key is country and language together: "FR" repeats "fr" and
  // goes, while "de" stays beside it for the same country.
  for (const char* lang : {"fr", "de", "FR"}) {
    auto a = std::make_unique<TOMatdb_vacoustic>(&v);
    a->country = "CH";
    a->lang = lang;
    v.acoustic.push_back(std::move(a));
  }
  v.SimplifyArrays();
  EXPECT_EQ(v.acoustic.size(), 2u);
}

}  // namespace

}  // namespace matdb_test_matdblayers
