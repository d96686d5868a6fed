/*
 * Checks what a single TMaterial derives from the record of values it is built from: identifier,
 * classification, heat capacity, display names and LCA codes. Each test fills a TMaterialValues,
 * constructs the material and queries it, with null for the collaborators that the query does not
 * need. Only the display names need more: a registry pointer, a translater with its language list
 * and, for the active language, the fake services.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FakeTharmelServices.h"
#include "uConstructionMaterial.h"
#include "uTranslater.h"

namespace {

// A registry stands in by its address only: a material never calls it.
TMaterialList* const SomeRegistry = reinterpret_cast<TMaterialList*>(0x1000);

// Group and conductivity are the two inputs of the classification, so the caller chooses them; the
// other values keep their defaults until a test sets them.
TMaterialValues Values(TMaterialsDBGroupKind group, long double lambda) {
  TMaterialValues v;
  v.layerId = "2F0A3C1E-8B6D-4E7F-9A1B-2C3D4E5F6A7B";
  v.groupKind = group;
  v.conductivity = lambda;
  return v;
}

}  // namespace

TEST(ConstructionMaterial, Identifier) {
  struct Case {
    const char* layerId;
    const char* country;
    const char* forceId;
    const char* id;
  };
  // The country code is appended in upper case after a dot, and an empty one adds no dot.
  const Case cases[] = {
      {"ABC", "ch", "", "ABC.CH"},
      {"ABC", "", "", "ABC"},
      {"ABC", "De", "FORCED", "ABC.DE"},  // a library layer names the material
      {"", "ch", "FORCED", "FORCED"},     // without one the registry's identifier holds
  };
  for (const Case& c : cases) {
    TMaterialValues v;
    v.layerId = c.layerId;
    v.countrySpecifier = c.country;
    v.forceId = c.forceId;
    const TMaterial m(nullptr, nullptr, nullptr, v, nullptr);
    EXPECT_EQ(m.id(), c.id);
    // Only the identifier changes the case: "De" comes back as entered although the identifier
    // ends in ".DE".
    EXPECT_EQ(m.CountryCode(), c.country);
  }
}

TEST(ConstructionMaterial, Classification) {
  struct Case {
    TMaterialsDBGroupKind group;
    long double lambda;
    bool air, insulation, wood;
  };
  // The limit for insulation lies above 0.094 and at or below 0.095. Air is excluded by its group
  // despite its 0.025, and wood can be both wood and insulation. A NaN conductivity counts as
  // insulation; since each ordered comparison with NaN is false, turning the limit test round
  // would change that result.
  const Case cases[] = {
      {mdbGrpAir, 0.025L, true, false, false},
      {mdbGrpInsulation, 0.094L, false, true, false},
      {mdbGrpInsulation, 0.095L, false, false, false},
      {mdbGrpWood_Timberproducts, 0.13L, false, false, true},
      {mdbGrpWood_Timberproducts, 0.05L, false, true, true},  // soft fibre board
      {mdbGrpOthers, std::nanl(""), false, true, false},
  };
  for (const Case& c : cases) {
    const TMaterial m(nullptr, nullptr, nullptr, Values(c.group, c.lambda), nullptr);
    EXPECT_EQ(m.IsAir(), c.air) << int(c.group) << " " << double(c.lambda);
    EXPECT_EQ(m.IsInsulation(), c.insulation) << int(c.group) << " " << double(c.lambda);
    EXPECT_EQ(m.IsWood(), c.wood) << int(c.group);
  }
}

TEST(ConstructionMaterial, DerivedValues) {
  TMaterialValues v = Values(mdbGrpConcrete, 2.3L);
  v.muMin = 5;
  v.muMax = 10;
  v.density = 2400;
  v.thermCapa = 0.25L;
  v.date = 43646.5;  // 30 June 2019, noon
  v.formaldehide = 0.01L;
  TMaterial m(nullptr, nullptr, nullptr, v, nullptr);
  // (5 + 10) / 2 is exact in binary, so no tolerance is needed.
  EXPECT_EQ(m.Mu_Mean(), 7.5L);
  EXPECT_EQ(m.yeardate(), 2019);
  EXPECT_FALSE(m.IsHealthyOk());  // TVOC not given
  // A TVOC of 0 counts as given. The next check builds a new material from the changed record
  // instead of asking the one made before the change.
  v.tvoc = 0;
  EXPECT_TRUE(TMaterial(nullptr, nullptr, nullptr, v, nullptr).IsHealthyOk());

  // 2400 x 0.25 Wh/(kg K) x 3600 x 0.1 m / 1000 = 216 kJ/(m2 K): the depth left limits the layer.
  EXPECT_NEAR(double(m.AreaHeatCapacity(0.1L, 0.2L)), 216.0, 1e-12);
  // The smaller of the two lengths counts: 0.2 m of the 0.5 m gives 2400 x 0.25 x 3600 x 0.2 /
  // 1000 = 432.
  EXPECT_NEAR(double(m.AreaHeatCapacity(0.5L, 0.2L)), 432.0, 1e-12);
}

TEST(ConstructionMaterial, DisplayNames) {
  TTranslater translater(static_cast<TTranslaterDico*>(nullptr), 0);
  // The order of this list defines the language indices: fr is 0, de 1, en 2 and it 3.
  translater.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italian"};
  TMaterialValues v = Values(mdbGrpMasonry, 0.44L);
  v.displayNames = QStringList{"DE=Backstein", "fr=Brique", "xx=?"};  // no English, no Italian

  const TMaterial named(SomeRegistry, nullptr, nullptr, v, &translater);
  // One entry per defined language, whatever names the record has: "DE" is matched to "de"
  // regardless of case, "xx" is dropped, and languages without a name stay empty.
  ASSERT_EQ(named.DisplayList().size(), 4);
  EXPECT_EQ(named.GetTranslatedName(0), "Brique");
  EXPECT_EQ(named.GetTranslatedName(1), "Backstein");
  EXPECT_EQ(named.GetTranslatedName(2), "");
  // Index 4 is one past the last language; like -1 it gives an empty name instead of failing.
  EXPECT_EQ(named.GetTranslatedName(4), "");
  EXPECT_EQ(named.GetTranslatedName(-1), "");

  FakeTharmelServices services;
  services.translater = &translater;
  // TranslatedName takes no index but follows the active language, here German.
  translater.SetActiveLang(1);
  EXPECT_EQ(named.TranslatedName(), "Backstein");

  // Without a registry the material has no display names.
  const TMaterial unnamed(nullptr, nullptr, nullptr, v, &translater);
  EXPECT_TRUE(unnamed.DisplayList().isEmpty());
  EXPECT_EQ(unnamed.TranslatedName(), "");
}

TEST(ConstructionMaterial, LCACodeFallsBackToOlderVersions) {
  TMaterialValues v = Values(mdbGrpConcrete, 2.3L);
  const QString k2016 = "{11111111-2222-3333-4444-555555555555}";
  v.lcaCodes[datKBOB2016] = k2016;
  v.lcaCodes[datOko2016] = "{66666666-2222-3333-4444-555555555555}";
  const TMaterial m(nullptr, nullptr, nullptr, v, nullptr);
  EXPECT_EQ(m.LCACode(datKBOB2016), k2016);
  // The search goes back only within the same family of data sets. The 2016 code serves 2022 but
  // not the older 2014, and the Oko code of 2016 does not help Lux 2016.
  EXPECT_EQ(m.LCACode(datKBOB2022v7), k2016);  // newest KBOB code at or below the version
  EXPECT_EQ(m.LCACode(datKBOB2014), "");
  EXPECT_TRUE(m.IsLCAOk(datKBOB2022));
  EXPECT_FALSE(m.IsLCAOk(datLux2016));
}
