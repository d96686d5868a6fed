// Choosing entries by country and language: the value chosen from an array, language pairs, property
// paths of a holder, per-country lookup and adder, simplification and the collected countries.

#include <gtest/gtest.h>

#include "matdb_test_classes.h"

namespace matdb_test_matdbcountry {

using matdbtest::TOMatdb_holder;
using matdbtest::TOMatdb_label;
using matdbtest::TOMatdb_sample;

namespace {

// Appends a sample with the codes and the title to the holder's samples.
TOMatdb_sample& addEntry(TOMatdb_holder& h, const char* country, const char* lang, const char* title,
                         long double value = 0) {
  auto s = std::make_unique<TOMatdb_sample>(&h);
  s->country = country;
  s->lang = lang;
  s->title = title;
  s->value = value;
  TOMatdb_sample& ref = *s;
  h.samples.push_back(std::move(s));
  return ref;
}

QStringList codesOf(const TOMatdb_holder& h) {
  QStringList codes;
  for (const auto& s : h.samples) {
    const auto& e = static_cast<const TOMatdb_sample&>(*s);
    codes << e.country + "/" + e.lang;
  }
  return codes;
}

TEST(MatDBCountry, CodeTestsOfAnEntry) {
  TOMatdb_sample s;
  s.country = "CH";
  s.lang = "fr";
  EXPECT_TRUE(s.isForCountry("ch"));
  EXPECT_TRUE(s.isForCountry("*"));
  EXPECT_FALSE(s.isForCountry(""));
  EXPECT_FALSE(s.isForCountry("DE"));
  EXPECT_TRUE(s.isForLang("FR"));
  EXPECT_FALSE(s.isForLang("de"));
  EXPECT_EQ(s.CountrySpecifierValue(), "CH");
  EXPECT_EQ(s.LangSpecifierValue(), "fr");
  // A class without codes is for every country and language.
  TOMatdb_label label;
  EXPECT_TRUE(label.isForCountry("DE"));
  EXPECT_TRUE(label.isForLang(""));
  EXPECT_EQ(label.CountrySpecifierValue(), "");
}

TEST(MatDBCountry, ValueChosenForCountryAndLanguage) {
  TOMatdb_holder h;
  addEntry(h, "", "fr", "general fr");
  addEntry(h, "CH", "de", "CH de");
  addEntry(h, "CH", "fr", "CH fr");
  const struct {
    const char *country, *lang;
    bool withDefault;
    QVariant expected;
  } cases[] = {
      {"CH", "fr", true, "CH fr"},       // both match
      {"ch", "FR", false, "CH fr"},      // codes ignore case
      {"CH", "it", true, "CH de"},       // first entry of the country
      {"AT", "de", true, "CH de"},       // no country: first entry of the language
      {"AT", "it", true, "general fr"},  // neither: first entry
      {"", "fr", true, "general fr"},    // the empty code asks for the entry without code
      {"*", "de", true, "CH de"},        // any country
      {"AT", "it", false, QVariant()},   // no entry for both, no default wanted
  };
  for (const auto& c : cases) {
    const QVariant v = TOMatDBBase::GetValueFromArray(c.country, c.lang, c.withDefault,
                                                      TOMatdb_sample::StaticClass(), h.samples, "title");
    EXPECT_EQ(v, c.expected) << c.country << "/" << c.lang;
  }
}

TEST(MatDBCountry, DefaultsOfAnEmptyArrayAndUnknownProperties) {
  TArrayOfOMatDB none;
  const TOMatDBClass& cls = TOMatdb_sample::StaticClass();
  EXPECT_EQ(TOMatDBBase::GetValueFromArray("CH", "fr", true, cls, none, "value"), QVariant(0.0));
  EXPECT_TRUE(TOMatDBBase::GetValueFromArray("CH", "fr", false, cls, none, "value").isNull());
  EXPECT_TRUE(TOMatDBBase::GetValueFromArray("CH", "fr", true, cls, none, "lambda").isNull());
  TOMatdb_holder h;
  addEntry(h, "DE", "de", "x");
  EXPECT_TRUE(TOMatDBBase::GetValueFromArray("CH", "fr", true, cls, h.samples, "lambda").isNull());
  EXPECT_TRUE(TOMatDBBase::GetValueFromArray("CH", "fr", false, cls, h.samples, "lambda").isNull());
}

TEST(MatDBCountry, PropertyPathsOfAHolder) {
  TOMatdb_holder h;
  h.id = "H1";
  addEntry(h, "", "fr", "general", 1);
  addEntry(h, "CH", "de", "Schweiz", 2);
  addEntry(h, "CH", "fr", "Suisse", 3);
  auto label = std::make_unique<TOMatdb_label>(&h);
  label->text = "A1";
  h.labels.push_back(std::move(label));

  const struct {
    const char* path;
    QVariant expected;
  } cases[] = {
      {"Sample.title", "Suisse"},    {" sample .value", 3.0}, {"label.text", "A1"},           {"id", "H1"},
      {"unknown.title", QVariant()}, {".title", QVariant()},  {"sample.missing", QVariant()},
  };
  for (const auto& c : cases) EXPECT_EQ(h.GetValueOf("CH", "fr", c.path, true), c.expected) << c.path;

  TA2String pairs{{"stale", "x"}};
  h.GetLangSpecificStrValuesOf("CH", "sample.title", pairs);
  EXPECT_EQ(pairs, (TA2String{{"de", "Schweiz"}, {"fr", "Suisse"}}));
  h.GetLangSpecificStrValuesOf("*", "sample.title", pairs);
  EXPECT_EQ(pairs.size(), 3u);
  for (const char* path : {"sample.value", "label.text", "title", "sample.missing"}) {
    h.GetLangSpecificStrValuesOf("CH", path, pairs);
    EXPECT_TRUE(pairs.empty()) << path;
  }
}

TEST(MatDBCountry, EntryOfACountry) {
  TOMatdb_holder h;
  addEntry(h, "DE", "", "de");
  addEntry(h, "CH", "", "ch");
  EXPECT_EQ(TOMatDBBase::IndexOfCountryItem(h.samples, " ch "), 1);
  EXPECT_EQ(TOMatDBBase::IndexOfCountryItem(h.samples, "*"), 0);
  EXPECT_EQ(TOMatDBBase::IndexOfCountryItem(h.samples, ""), -1);
  EXPECT_EQ(TOMatDBBase::IndexOfCountryItem(TArrayOfOMatDB(), "*"), -1);
  // No entry for FR and none without code: the first.
  EXPECT_EQ(TOMatDBBase::GetCountryItem(h.samples, "FR"), h.samples[0].get());
  addEntry(h, "", "", "general");
  EXPECT_EQ(TOMatDBBase::GetCountryItem(h.samples, "FR"), h.samples[2].get());
  EXPECT_EQ(TOMatDBBase::GetCountryItem(h.samples, "CH"), h.samples[1].get());
  EXPECT_EQ(TOMatDBBase::GetCountryItem(TArrayOfOMatDB(), "CH"), nullptr);
}

TEST(MatDBCountry, AddingPerCountryEntries) {
  TOMatdb_holder h;
  EXPECT_EQ(h.addSample("", 1, "general"), 0);
  EXPECT_EQ(h.addSample(" de ", 2, "D"), 1);
  EXPECT_EQ(MatDBItem<TOMatdb_sample>(h.samples, 1)->country, "DE");
  EXPECT_EQ(MatDBItem<TOMatdb_sample>(h.samples, 1)->Owner(), &h);
  EXPECT_EQ(h.addSample("DE", 5, "D2"), 1);  // the country's entry takes the new values
  EXPECT_EQ(MatDBItem<TOMatdb_sample>(h.samples, 1)->value, 5);
  EXPECT_EQ(h.addSample("CH", 3, "C"), 2);
  EXPECT_EQ(h.addSample("XQ", 3, "C"), -1);  // no country code
  EXPECT_EQ(h.addSample("*", 3, "C"), -1);
  EXPECT_EQ(h.samples.size(), 3u);
  // The generic values for DE: DE's own entry goes, the generic entry answers.
  EXPECT_EQ(h.addSample("de", 1, "general"), 0);
  EXPECT_EQ(codesOf(h), (QStringList{"/", "CH/"}));
  // Values nearly generic are kept per country (exact comparison).
  EXPECT_EQ(h.addSample("AT", 1, "General"), 2);
  // The entry without code itself is replaced in place.
  EXPECT_EQ(h.addSample("", 9, "new"), 0);
  EXPECT_EQ(MatDBItem<TOMatdb_sample>(h.samples, 0)->value, 9);
}

TEST(MatDBCountry, GenericEntryBehindTheCountryEntryKeepsItsIndex) {
  TOMatdb_holder h;
  addEntry(h, "CH", "", "c", 4);
  addEntry(h, "", "", "g", 1);
  h.samples[1]->clear();
  static_cast<TOMatdb_sample&>(*h.samples[1]).title = "g";
  static_cast<TOMatdb_sample&>(*h.samples[1]).value = 1;
  EXPECT_EQ(h.addSample("CH", 1, "g"), 0);  // CH removed: the generic entry moved down to 0
  EXPECT_EQ(codesOf(h), (QStringList{"/"}));
}

TEST(MatDBCountry, SimplifiedArrays) {
  const struct {
    std::vector<std::pair<const char*, const char*>> entries;  // country, lang
    QStringList keys;
    bool removeDuplicates;
    QStringList expected;
  } cases[] = {
      {{{"CH", "fr"}, {"", ""}, {"ch", "FR"}}, {"country", "lang"}, true, {"/", "CH/fr"}},
      {{{"CH", "fr"}, {"", "de"}}, {"country", "lang"}, true, {"CH/fr", "/de"}},  // language not blank
      {{{"CH", "fr"}, {"", "de"}, {"CH", "it"}}, {"country"}, true, {"/de", "CH/fr"}},
      {{{"CH", "fr"}, {"", ""}, {"CH", "fr"}}, {"country", "lang"}, false, {"/", "CH/fr", "CH/fr"}},
      {{{"CH", "fr"}, {"CH", "fr"}}, {}, true, {"CH/fr", "CH/fr"}},                            // no keys
      {{{"DE", ""}, {"", ""}, {"CH", ""}, {"", ""}}, {"country"}, true, {"/", "DE/", "CH/"}},  // swapped
      {{{"DE", ""}, {"", "x"}}, {"missing"}, true, {"DE/"}},  // a missing key is empty for all
  };
  for (const auto& c : cases) {
    TOMatdb_holder h;
    for (const auto& [country, lang] : c.entries) addEntry(h, country, lang, "");
    TOMatDBBase::SimplifyArray(h.samples, c.keys, c.removeDuplicates);
    EXPECT_EQ(codesOf(h), c.expected) << c.keys.join(",").toStdString();
  }
}

TEST(MatDBCountry, CollectedCountries) {
  TOMatdb_holder h;
  for (const char* c : {"", "CH", "ch", "DE"}) addEntry(h, c, "", "");
  QStringList countries{"de"};
  for (const auto& s : h.samples) s->FillAllCountries(countries);
  EXPECT_EQ(countries, (QStringList{"de", "", "CH"}));
  // Classes without country code add nothing.
  TOMatdb_label label;
  label.FillAllCountries(countries);
  EXPECT_EQ(countries.size(), 3);
}

}  // namespace

}  // namespace matdb_test_matdbcountry
