// The per-country property groups: fire classification of older texts, the acoustic note of older
// thermal entries, comparisons, resets, emptiness and the choice of an entry for a country.

#include <gtest/gtest.h>

#include "MatDBTestSupport.h"
#include "uHelpersXml.h"
#include "uMatDBGroups.h"

namespace matdb_test_matdbgroups {

using matdbtest::loadRoot;

namespace {

TEST(MatDBGroups, CombinedFireClassSplit) {
  // Each row pins one rule of the split. "BKZ 5.2" shows that text before the class is skipped,
  // "6Q.12" that the letter keeps its case and only one smoke digit is taken, and "7.4" that a
  // first digit outside the known classes yields nothing at all, not even the smoke part.
  const struct {
    const char *fireClass, *comb, *smoke;
  } cases[] = {
      {"5.3", "5", "3"},     {"6q.3", "6q", "3"},  {"5 (200°C).1", "5_200C", "1"},
      {"BKZ 5.2", "5", "2"}, {"53", "5", "3"},     {"7.4", "", ""},
      {"5", "5", ""},        {"4-2", "4", "2"},    {"6 3x", "6", "3"},
      {"x", "", ""},         {"6Q.12", "6Q", "1"},
  };
  for (const auto& c : cases) {
    // Both outputs start with a leftover text, so the rows expecting "" prove that the call clears
    // them when it finds no class.
    QString comb = "stale", smoke = "stale";
    TOMatdb_security::SplitFireClass(QString::fromUtf8(c.fireClass), comb, smoke);
    EXPECT_EQ(comb, c.comb) << c.fireClass;
    EXPECT_EQ(smoke, c.smoke) << c.fireClass;
  }
}

TEST(MatDBGroups, FireClassesReducedToTheirTables) {
  // A class is cut out only where it stands on its own: "DIN 4102-B1" gives B1, but "B12" is not
  // shortened to B1. With two classes, as in "A1/A2", the first wins. A text without a match comes
  // back unchanged and in its own case, so nothing a user typed is lost.
  const struct {
    const char* text;
    const QStringList& table;
    const char* expected;
  } cases[] = {
      {"A2-s1,d0", FireResistanceClasses(), "A2"}, {"E-d2", FireResistanceClasses(), "E"},
      {"b", FireResistanceClasses(), "b"},         {"EI 30", FireResistanceClasses(), "EI 30"},
      {"DIN 4102-B1", BaustoffClasses(), "B1"},    {"A1/A2", BaustoffClasses(), "A1"},
      {"B12", BaustoffClasses(), "B12"},           {"class c", FireResistanceClasses(), "class c"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReduceToFireClass(c.text, c.table), c.expected) << c.text;
}

TEST(MatDBGroups, SecurityLoadNormalisesOlderTexts) {
  // The older combined FireClass is used only when FireComb is empty. In the last row "5.3" would
  // give 5 and 3, but the values 4 and 1 already in the file stay.
  const struct {
    const char* xml;
    const char *comb, *smoke, *resis, *baustoff;
  } cases[] = {
      {R"(<security FireClass="5.3" FireResis="A2-s1,d0" Baustoffklasse="DIN 4102-B1"/>)", "5", "3", "A2",
       "B1"},
      {R"x(<security FireComb="5(200°C)" FireSmoke="2"/>)x", "5_200C", "2", "", ""},
      {R"(<security FireClass="5.3" FireComb="4" FireSmoke="1"/>)", "4", "1", "", ""},  // comb already set
  };
  for (const auto& c : cases) {
    pugi::xml_document doc;
    TOMatdb_security s;
    // Loaded as version 4, which shows that this clean-up also runs for files whose version is
    // past the limit of the acoustic note tested below.
    s.LoadFromXML(loadRoot(doc, c.xml), 4);
    EXPECT_EQ(s.FireComb, c.comb) << c.xml;
    EXPECT_EQ(s.FireSmoke, c.smoke) << c.xml;
    EXPECT_EQ(s.FireResis, c.resis) << c.xml;
    EXPECT_EQ(s.Baustoffklasse, c.baustoff) << c.xml;
  }
}

TEST(MatDBGroups, OlderThermalEntriesNoteTheirAcousticValue) {
  const char* xml = R"(<thermal country="CH" lambda_value="0.035" air_flow_resistivity="12000"/>)";
  for (int version : {1, 2}) {
    pugi::xml_document doc;
    TOMatdb_thermal owner;  // any object can collect the notes
    TOMatdb_thermal t(&owner);
    // The entry has no field for this attribute's value, so a version 1 load passes it to the
    // owner as a line "name:country:value" ended by CR LF. From version 2 on the attribute leaves
    // no note.
    t.LoadFromXML(loadRoot(doc, xml), version);
    EXPECT_EQ(t.lambda_value, 0.035L);
    EXPECT_EQ(owner.PostLoadInfo(), version < 2 ? "air_flow_resistivity:CH:12000\r\n" : "");
  }
  // Without owner nothing is noted and nothing fails.
  pugi::xml_document doc;
  TOMatdb_thermal alone;
  alone.LoadFromXML(loadRoot(doc, xml), 1);
  EXPECT_EQ(alone.PostLoadInfo(), "");
}

TEST(MatDBGroups, Comparisons) {
  TOMatdb_thermal a, b;
  a.country = "CH";
  b.country = "ch";
  a.lambda_value = b.lambda_value = 0.04L;
  EXPECT_FALSE(a.SameAs(&b));  // codes compared with case
  b.country = "CH";
  EXPECT_TRUE(a.SameAs(&b));
  EXPECT_TRUE(a.SameAs(&a));
  // The other side still holds 0, so a comparison with a tolerance would call the two entries
  // equal.
  b.Allwd_Moisture = 1e-18L;
  EXPECT_FALSE(a.SameAs(&b));  // exactly
  EXPECT_FALSE(a.SameAs(nullptr));

  TOMatdb_geometry g;
  TOMatdb_vgeometry vg;
  EXPECT_FALSE(g.SameAs(&vg));  // another class
  // Security, emission and the variation groups compare their values too.
  TOMatdb_security s1, s2;
  s1.FireComb = s2.FireComb = "5";
  EXPECT_TRUE(s1.SameAs(&s2));
  s2.FireReact = "x";
  EXPECT_FALSE(s1.SameAs(&s2));
  TOMatdb_vacoustic va1, va2;
  // The language belongs to the compared values of this group, so one entry with "fr" and one
  // without differ although their other values are equal.
  va1.lang = "fr";
  EXPECT_FALSE(va1.SameAs(&va2));
  va2.lang = "fr";
  EXPECT_TRUE(va1.SameAs(&va2));
}

TEST(MatDBGroups, ResetsAndEmptiness) {
  TOMatdb_emission e;
  // All three start from the same value, so the checks show what each reset writes: two go to the
  // "not measured" marker, while Ammonia goes to a plain 0. Property names are matched without
  // regard to case.
  e.TVOC = e.Formaldehide = e.Ammonia = 5;
  e.ResetProperty("tvoc");
  e.ResetProperty("FORMALDEHIDE");
  e.ResetProperty("Ammonia");
  EXPECT_EQ(e.TVOC, kEmissionNotMeasured);
  EXPECT_EQ(e.Formaldehide, kEmissionNotMeasured);
  EXPECT_EQ(e.Ammonia, 0);

  TOMatdb_geometry g;
  EXPECT_TRUE(g.IsEmpty());
  // A country code of blanks counts as no code and does not make the entry filled.
  g.country = "  ";
  EXPECT_TRUE(g.IsEmpty());
  g.design = "x";
  EXPECT_FALSE(g.IsEmpty());
  EXPECT_FALSE(TOMatdb_thermal().IsEmpty());  // only geometry has an emptiness test
}

TEST(MatDBGroups, EntryChosenForACountry) {
  // A group without language code: the first entry of the country, else the entry without code.
  TArrayOfOMatDB thermal;
  // The entry without code comes first on purpose: DE must still get 0.035, which a search that
  // stopped at the first usable entry would miss.
  for (const auto& [country, lambda] : {std::pair{"", 0.04}, std::pair{"DE", 0.035}}) {
    auto t = std::make_unique<TOMatdb_thermal>();
    t->country = country;
    t->lambda_value = lambda;
    thermal.push_back(std::move(t));
  }
  const TOMatDBClass& cls = TOMatdb_thermal::StaticClass();
  EXPECT_EQ(TOMatDBBase::GetValueFromArray("CH", "fr", true, cls, thermal, "lambda_value"), QVariant(0.04));
  EXPECT_EQ(TOMatDBBase::GetValueFromArray("DE", "", true, cls, thermal, "lambda_value"), QVariant(0.035));
  EXPECT_EQ(TOMatDBBase::GetValueFromArray("*", "", true, cls, thermal, "lambda_value"), QVariant(0.04));
  // With false as third argument there is no falling back to the entry without code, so CH gets an
  // invalid QVariant instead of 0.04.
  EXPECT_EQ(TOMatDBBase::GetValueFromArray("CH", "", false, cls, thermal, "lambda_value"), QVariant());
  QStringList countries;
  for (const auto& t : thermal) t->FillAllCountries(countries);
  EXPECT_EQ(countries, (QStringList{"", "DE"}));
}

}  // namespace

}  // namespace matdb_test_matdbgroups
