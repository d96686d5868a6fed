// Concrete calculator core: the inventory of a recipe per cubic metre valued against the shipped UVEK table
// (data-src/lca/kbob2022/UVEK.csv, sample figures), recipe files, new recipes and material values.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QVariantMap>

#include "test_dmlca_support.h"
#include "uLCAConcrete.h"
#include "uLCAFiles.h"
#include "uMemTable.h"

namespace {

// Figures of the shipped sample UVEK table used below (per kg unless said otherwise).
constexpr double kGwpGravelRound = 0.004, kUbpGravelRound = 9;
constexpr double kGwpSand = 0.0042, kUbpSand = 9.5;
constexpr double kGwpCemI = 0.83, kUbpCemI = 760;
constexpr double kGwpWater = 0.0001, kUbpWater = 0.6;
constexpr double kGwpBuilding = 4.2, kUbpBuilding = 7500;  // per m³
constexpr double kUbpCorrection = 1.2;                     // both corrections, no GWP
constexpr double kGwpSteel = 0.68;
constexpr double kGwpLorry = 0.13, kGwpTrain = 0.011;  // per tkm
constexpr double kGwpElim = 0.012;

// One recipe row: columns not given stay empty.
void setRecipe(TMemTable& t, const QVariantMap& values) {
  // The loops below call this repeatedly on the same table, so the columns are defined first each
  // time; the row can then take its values by column name.
  DefineLCATable(t, TLCATableKind::ConcreteRecipes);
  t.append();
  for (auto it = values.begin(); it != values.end(); ++it) t.setValue(it.key(), it.value());
  // The posted row stays the current record, which is the one BuildConcreteInventory reads.
  t.post();
}

// 1000 kg round gravel, 800 kg sand, 300 kg CEM I, 150 kg water.
QVariantMap plainRecipe() {
  return {{"name_fr", "essai"}, {"name_de", "Versuch"}, {"gravelRound", 1000},  {"sand", 800},
          {"cement", 300},      {"water", 150},         {"cementType", "CEM I"}};
}

// Matches by name, so it works only between the build and Calc, which replaces the names by those
// of the data sets. The pointer refers into inv.entries and must not be used after the next build;
// the result is null when no entry has the name.
const TLCAEntry* findEntry(const TLCAInventory& inv, const QString& name) {
  for (const TLCAEntry& e : inv.entries)
    if (e.name == name) return &e;
  return nullptr;
}

// Connects the shipped KBOB 2022 v7 data before each test, because the inventory takes its impacts
// from the connected tables. Tests call build, check names, ids and quantities, then call
// inv.Calc() for density and impacts. The recipe table and inventory are reused when a test builds
// several cases.
struct Concrete : ::testing::Test {
  dmlcatest::Shipped s;
  TMemTable recipes;
  TLCAInventory inv;
  // A fatal failure here keeps the test body from running, so no test computes on an unconnected
  // module.
  void SetUp() override { ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7)); }
  void build(const QVariantMap& values, int lang = 0) {
    setRecipe(recipes, values);
    BuildConcreteInventory(recipes, lang, inv);
  }
};

}  // namespace

TEST_F(Concrete, PlainRecipeGivesThirteenEntriesAndTheCorrections) {
  build(plainRecipe(), 1);
  EXPECT_EQ(inv.name, "Versuch");
  // Must be fatal: the loop and the fixed positions below index up to the thirteenth entry.
  ASSERT_EQ(inv.entries.size(), 13u);
  const char* names[] = {"gravelRound",
                         "gravelCrushed",
                         "sand",
                         "recC",
                         "recM",
                         "cement",
                         "flyash",
                         "water",
                         "reduce",
                         "otheradd",
                         "base",
                         "Resource correction, gravel",
                         "Resource correction, sand"};
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(inv.entries[i].name, names[i]) << i;
  for (const TLCAEntry& e : inv.entries) EXPECT_TRUE(e.subdata.empty()) << e.name.toStdString();
  // The production process counts once per cubic metre. It is kept out of the density, otherwise
  // its quantity of 1 would add a kilogram.
  EXPECT_EQ(inv.entries[cepBase].quantity, 1);
  EXPECT_FALSE(inv.entries[cepBase].forDensity);
  // Each correction is minus 90 % of its aggregate: 0.9 × 1000 kg gravel = 900 and 0.9 × 800 kg
  // sand = 720.
  EXPECT_EQ(inv.entries[cepGravelCorrection].quantity, -900);
  EXPECT_EQ(inv.entries[cepSandCorrection].quantity, -720);
  EXPECT_EQ(inv.entries[5].id, "5E6C7A18-2D47-4C1B-9F0A-3B8D2E6F1A01");  // CEM I of the UVEK table

  inv.Calc();
  // 1000 + 800 + 300 + 150 = 2250 kg; the negative corrections do not lower the density.
  EXPECT_DOUBLE_EQ(inv.density, 2250);
  const double gwp =
      1000 * kGwpGravelRound + 800 * kGwpSand + 300 * kGwpCemI + 150 * kGwpWater + kGwpBuilding;
  // 9000 + 7600 + 228000 + 90 + 7500 − 1620 × 1.2 = 250246. The corrections appear only here,
  // since they carry no GWP.
  const double ubp = 1000 * kUbpGravelRound + 800 * kUbpSand + 300 * kUbpCemI + 150 * kUbpWater +
                     kUbpBuilding - (900 + 720) * kUbpCorrection;
  EXPECT_NEAR(inv.impact.GWP, gwp, 1e-9);
  EXPECT_NEAR(inv.impact.UBP, ubp, 1e-6);
  // Disposal is charged on the whole mass: 2250 kg × 0.012 = 27 kg CO2-eq.
  EXPECT_NEAR(CalcConcreteElimination(inv.density).GWP, 2250 * kGwpElim, 1e-9);
}

TEST_F(Concrete, SteelTakesItsShareOfTheVolume) {
  // The unit decides which column counts: 0 reads the kilograms, 1 the volume percentage, and a
  // value in the other column is ignored. At 7850 kg/m³, 78.5 kg fill 1 % of the cubic metre, so
  // the first two cases must agree. A negative amount counts as no steel.
  struct Case {
    int unit;
    double kg, percent;
    bool steel;
  } cases[] = {{0, 78.5, 0, true}, {1, 0, 1, true}, {1, 78.5, 0, false}, {0, 0, 1, false}, {0, -5, 0, false}};
  for (const Case& c : cases) {
    QVariantMap r = plainRecipe();
    r["steelunit"] = c.unit;
    r["steelKgM3"] = c.kg;
    r["steelPercentVol"] = c.percent;
    r["lorry_sand"] = 20;
    build(r);
    SCOPED_TRACE(testing::Message() << c.unit << " " << c.kg << " " << c.percent);
    // Whatever volume the steel takes is lost to the concrete, so with 1 % steel the ingredients,
    // the process and the corrections all shrink to 99 %: gravel 1000 → 990 kg, sand correction
    // −720 → −712.8.
    const double f = c.steel ? 0.99 : 1;
    ASSERT_EQ(inv.entries.size(), c.steel ? 14u : 13u);
    EXPECT_DOUBLE_EQ(inv.entries[0].quantity, 1000 * f);
    EXPECT_DOUBLE_EQ(inv.entries[cepBase].quantity, f);
    EXPECT_DOUBLE_EQ(inv.entries[cepSandCorrection].quantity, -720 * f);
    // The lorry distance stays 20 km: its tonne-kilometres follow the scaled sand once.
    ASSERT_EQ(inv.entries[2].subdata.size(), 1u);
    EXPECT_EQ(inv.entries[2].subdata[0].quantity, 20);
    if (c.steel) {
      EXPECT_EQ(inv.entries[cepSteel].name, "steel");
    }
    inv.Calc();
    // Transport adds 0.8 t × 20 km = 16 tkm of lorry, 2.08 kg CO2-eq, to the 260.575 of the plain
    // recipe.
    const double base = 1000 * kGwpGravelRound + 800 * kGwpSand + 300 * kGwpCemI + 150 * kGwpWater +
                        kGwpBuilding + 0.8 * 20 * kGwpLorry;
    if (c.steel) {
      EXPECT_EQ(inv.entries[cepSteel].id, ConcreteSteelDataSet);
      EXPECT_NEAR(inv.entries[cepSteel].quantity, 78.5, 1e-9);
      EXPECT_NEAR(inv.density, 2250 * 0.99 + 78.5, 1e-9);  // 2306
      // Scaling the whole base by 0.99 also checks that the transport shrinks once with the sand;
      // scaling the distance as well would give 0.99² there.
      EXPECT_NEAR(inv.impact.GWP, 0.99 * base + 78.5 * kGwpSteel, 1e-9);
    } else {
      EXPECT_DOUBLE_EQ(inv.density, 2250);
      EXPECT_NEAR(inv.impact.GWP, base, 1e-9);
    }
  }
}

// Steel fills at most the whole cubic metre: a recipe file with more (the dialog's fields stop at the limit,
// a file does not) is computed as all steel and says so, instead of negative gravel and a density above
// that of steel.
TEST_F(Concrete, SteelBeyondTheCubicMetreIsCapped) {
  // The limit itself is allowed: 7850 kg or 100 % fills the cubic metre exactly and is not
  // reported as capped, only amounts above it are.
  const struct {
    int unit;
    double kg, percent;
    bool capped;
  } cases[] = {
      {0, 10000, 0, true}, {1, 0, 150, true}, {0, 7850, 0, false}, {1, 0, 100, false}, {0, 78.5, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unit << " " << c.kg << " " << c.percent);
    QVariantMap r = plainRecipe();
    r["steelunit"] = c.unit;
    r["steelKgM3"] = c.kg;
    r["steelPercentVol"] = c.percent;
    setRecipe(recipes, r);
    // Starts as the opposite of the expected value, so the check fails if the build leaves the
    // flag unwritten.
    bool capped = !c.capped;
    BuildConcreteInventory(recipes, 0, inv, &capped);
    EXPECT_EQ(capped, c.capped);
    inv.Calc();
    for (const TLCAEntry& e : inv.entries) {
      // Only entries that count as mass are checked, because the resource corrections are negative
      // by design.
      if (e.forDensity) {
        EXPECT_GE(e.quantity, 0) << e.name.toStdString();
      }
    }
    EXPECT_LE(inv.density, ConcreteSteelDensity + 1e-9);
    if (c.capped) {
      EXPECT_NEAR(inv.entries[cepSteel].quantity, ConcreteSteelDensity, 1e-9);
      EXPECT_NEAR(inv.density, ConcreteSteelDensity, 1e-9);
    }
  }
}

TEST_F(Concrete, SecondSteelProduct) {
  // No steelunit is given: the empty column reads as 0, so the amount is taken in kg/m³.
  QVariantMap r = plainRecipe();
  r["steelKgM3"] = 78.5;
  r["steelType"] = 1;
  build(r);
  ASSERT_EQ(inv.entries.size(), 14u);
  EXPECT_EQ(inv.entries[cepSteel].id, ConcreteElectricSteelDataSet);
}

TEST_F(Concrete, ProductionProcessFollowsTheUse) {
  // An empty or unknown use falls back to the process of building concrete instead of leaving the
  // entry without a data set.
  const std::pair<const char*, const char*> cases[] = {
      {"CIVIL", "31E126A4-D09C-4763-9D02-594F02884D51"}, {"piles", "AD47AA7F-BA98-4FBC-9D78-880B61B3A139"},
      {"lean", "C0979536-1165-45EC-938D-ECA463F67A5C"},  {"building", "D12E74A0-9DDD-4E06-B091-4F52B94869D5"},
      {"", "D12E74A0-9DDD-4E06-B091-4F52B94869D5"},      {"other", "D12E74A0-9DDD-4E06-B091-4F52B94869D5"}};
  for (const auto& [use, id] : cases) {
    QVariantMap r = plainRecipe();
    r["use"] = use;
    build(r);
    EXPECT_EQ(inv.entries[cepBase].id, id) << use;
  }
}

TEST_F(Concrete, TransportsByLorryAndTrain) {
  QVariantMap r = plainRecipe();
  // A distance of 0 creates no transport entry, so sand ends up with the train alone.
  r["lorry_sand"] = 0;
  r["train_sand"] = 50;
  r["lorry_cement"] = 30;
  r["train_cement"] = 100;
  r["lorry_RecC"] = 15;  // no recycled aggregates: the entry is there with quantity 0, transport included
  build(r);
  const TLCAEntry* sand = findEntry(inv, "sand");
  ASSERT_TRUE(sand);
  ASSERT_EQ(sand->subdata.size(), 1u);
  EXPECT_EQ(sand->subdata[0].name, "sand - transport by train");
  EXPECT_EQ(sand->subdata[0].id, ConcreteTrainDataSet);
  EXPECT_EQ(sand->subdata[0].kind, LCATransport);
  EXPECT_EQ(sand->subdata[0].quantity, 50);
  const TLCAEntry* cement = findEntry(inv, "cement");
  ASSERT_TRUE(cement);
  // With both distances given, the lorry comes before the train.
  ASSERT_EQ(cement->subdata.size(), 2u);
  EXPECT_EQ(cement->subdata[0].name, "cement - transport by lorry");
  EXPECT_EQ(cement->subdata[0].id, ConcreteLorryDataSet);
  EXPECT_EQ(cement->subdata[1].name, "cement - transport by train");
  const TLCAEntry* recC = findEntry(inv, "recC");
  ASSERT_TRUE(recC);
  EXPECT_EQ(recC->quantity, 0);
  EXPECT_EQ(recC->subdata.size(), 1u);
  EXPECT_TRUE(findEntry(inv, "water")->subdata.empty());  // water has no transport columns

  inv.Calc();  // names become the data sets' names: entries by position from here
  // 800 kg over 50 km are 40 tkm: 3.36 + 40 × 0.011 = 3.8.
  EXPECT_NEAR(inv.entries[2].impact.GWP, 800 * kGwpSand + 0.8 * 50 * kGwpTrain, 1e-9);
  // 0.3 t × (30 × 0.13 + 100 × 0.011) = 1.5 on top of the cement's 249.
  EXPECT_NEAR(inv.entries[5].impact.GWP, 300 * kGwpCemI + 0.3 * (30 * kGwpLorry + 100 * kGwpTrain), 1e-9);
  EXPECT_NEAR(inv.entries[3].impact.GWP, 0, 1e-12);
}

TEST_F(Concrete, UnknownCementCountsOnlyItsTransports) {
  // "cem i" is among the unknown types because the cement name is matched with its case.
  for (const char* type : {"CEM X", "cem i", ""}) {
    QVariantMap r = plainRecipe();
    r["cementType"] = type;
    r["lorry_cement"] = 50;
    build(r);
    EXPECT_TRUE(inv.entries[5].id.isEmpty()) << type;
    inv.Calc();
    EXPECT_NEAR(inv.entries[5].impact.GWP, 0.3 * 50 * kGwpLorry, 1e-9) << type;
    // The cement's mass still counts although it has no data set of its own.
    EXPECT_DOUBLE_EQ(inv.density, 2250) << type;
  }
}

TEST_F(Concrete, EmptyTableGivesOnlyProcessAndCorrections) {
  DefineLCATable(recipes, TLCATableKind::ConcreteRecipes);
  BuildConcreteInventory(recipes, 0, inv);
  // Without a row there are no ingredients, so the process moves to index 0 and cepBase does not
  // apply here.
  ASSERT_EQ(inv.entries.size(), 3u);
  EXPECT_EQ(inv.entries[0].name, "base");
  EXPECT_EQ(inv.entries[0].quantity, 1);
  inv.Calc();
  EXPECT_EQ(inv.density, 0);
  EXPECT_NEAR(inv.impact.GWP, kGwpBuilding, 1e-12);
}

TEST_F(Concrete, ShippedGenericRecipesCompute) {
  QString error;
  ASSERT_TRUE(LoadConcreteRecipes(ConcreteDefaultRecipesFile(dmlcatest::lcaPath()), recipes, &error))
      << error.toStdString();
  ASSERT_GE(recipes.recordCount(), 4);
  for (recipes.first(); !recipes.eof(); recipes.next()) {
    EXPECT_TRUE(recipes.value("readonly").toBool());
    BuildConcreteInventory(recipes, 0, inv);
    // Fatal because the cement is read by position just below.
    ASSERT_EQ(inv.entries.size(), 14u);  // every sample recipe is reinforced
    EXPECT_FALSE(inv.entries[5].id.isEmpty()) << recipes.value("cementType").toString().toStdString();
    inv.Calc();
    EXPECT_GT(inv.density, 2000);
    EXPECT_LT(inv.density, 2600);
  }
}

TEST(ConcreteRecipes, UserFileRoundTripsAndBlankSteelTypeReadsZero) {
  QTemporaryDir dir;
  // The customdata folder does not exist yet; saving has to create it.
  const QString file = dir.filePath("customdata/concrete.dat");
  TMemTable t;
  // The name holds the field separator, a percent sign and an accent, which the file must give
  // back unchanged.
  setRecipe(t, {{"id", "U1"}, {"readonly", false}, {"name_fr", "mon béton 25 %; fin"}, {"sand", 800.5}});
  QString error;
  ASSERT_TRUE(SaveConcreteRecipes(file, t, &error)) << error.toStdString();  // folder created

  TMemTable back;
  DefineLCATable(back, TLCATableKind::ConcreteRecipes);
  ASSERT_TRUE(LoadConcreteRecipes(file, back, &error)) << error.toStdString();
  ASSERT_EQ(back.recordCount(), 1);
  EXPECT_EQ(back.value("name_fr").toString(), "mon béton 25 %; fin");
  EXPECT_EQ(back.value("sand").toDouble(), 800.5);
  // A null value would also read as false, so null is ruled out separately.
  EXPECT_FALSE(back.value("readonly").isNull());
  EXPECT_FALSE(back.value("readonly").toBool());
  EXPECT_FALSE(back.value("steelType").isNull());
  EXPECT_EQ(back.value("steelType").toInt(), 0);

  // A file that does not exist leaves the table as it was.
  EXPECT_FALSE(LoadConcreteRecipes(dir.filePath("none.dat"), back, &error));
  EXPECT_EQ(back.recordCount(), 1);
}

TEST(ConcreteRecipes, NewRecipeCopiesTheCurrentOneUnderNewNames) {
  TMemTable generic, user;
  setRecipe(generic, {{"id", "GEN01"},
                      {"readonly", true},
                      {"name_fr", "générique"},
                      {"sand", 780},
                      {"cementType", "CEM II/A"},
                      {"steelKgM3", 100}});
  DefineLCATable(user, TLCATableKind::ConcreteRecipes);
  AppendConcreteRecipeCopy(generic, user);
  ASSERT_EQ(user.recordCount(), 1);
  // The new row becomes the current one; record numbers start at 0.
  EXPECT_EQ(user.recNo(), 0);
  // The copy keeps the id of its source; only the names and the read-only mark change.
  EXPECT_EQ(user.value("id").toString(), "GEN01");
  EXPECT_FALSE(user.value("readonly").toBool());
  EXPECT_EQ(user.value("name_fr").toString(), "nouveau");
  EXPECT_EQ(user.value("name_de").toString(), "neu");
  EXPECT_EQ(user.value("name_en").toString(), "new");
  EXPECT_EQ(user.value("name_it").toString(), "nuovo");
  EXPECT_EQ(user.value("sand").toDouble(), 780);
  EXPECT_EQ(user.value("cementType").toString(), "CEM II/A");
  EXPECT_EQ(user.value("steelKgM3").toDouble(), 100);
  EXPECT_EQ(generic.value("name_fr").toString(), "générique");  // the source is untouched
}

TEST(ConcreteRecipes, MaterialValuesPerKilogram) {
  TLCAInventory inv;
  inv.density = 2306.5;
  // Impacts are per cubic metre, set as multiples of the density so that the division gives round
  // figures per kilogram.
  inv.impact = TLCAImpact{2306.5 * 1.0, 2306.5 * 0.5, 0, 2306.5 * 0.1, 2306.5 * 100, 0};
  const TLCAImpact elim{0.034, 0.03, 0.004, 0.012, 40, 0};
  int density = -1;
  QStringList lines;
  ASSERT_TRUE(ConcreteMaterialValues(inv, elim, density, lines));
  EXPECT_EQ(density, 2306);  // ties to even
  // NRE (0.5 + 0.03) × 3.6 = 1.908; CED (1 + 0.034) × 3.6 = 3.7224; GWP 0.1 + 0.012; UBP 100 + 40.
  EXPECT_EQ(lines, (QStringList{"NRE=1.91", "CED=3.72", "GWP=0.112", "UBP=140", "CBIO=0"}));
  // Rounding half up would give 2308 here too, but 2307 for 2306.5 above; the two cases together
  // pin down ties to even.
  inv.density = 2307.5;
  ASSERT_TRUE(ConcreteMaterialValues(inv, elim, density, lines));
  EXPECT_EQ(density, 2308);

  inv.density = 0;  // nothing to divide by: no material values
  // The preset -1 shows that a refused call leaves the density unwritten.
  density = -1;
  lines.clear();
  EXPECT_FALSE(ConcreteMaterialValues(inv, elim, density, lines));
  EXPECT_EQ(density, -1);
  EXPECT_TRUE(lines.isEmpty());
}

TEST_F(Concrete, CementListOfTheUVEKTable) {
  EXPECT_EQ(dmLCA()->GetUVEKCementIDs(), (QStringList{"CEM I", "CEM II/A", "CEM II/B", "CEM III/A"}));
}

TEST_F(Concrete, ChartLeavesOutEmptyEntriesAndCorrections) {
  QVariantMap r = plainRecipe();
  r["steelKgM3"] = 78.5;
  build(r);
  inv.Calc();
  const auto slices = ConcreteChartSlices(inv, "ubp");
  // Slices keep their position in the inventory, so a slice's index differs from its position:
  // index 1 is sand at position 2, index 2 cement at position 5.
  std::vector<int> positions;
  for (const TConcreteSlice& s : slices) positions.push_back(s.position);
  EXPECT_EQ(positions, (std::vector<int>{0, 2, 5, 7, cepBase, cepSteel}));  // gravel, sand, cement, water
  EXPECT_NEAR(slices[1].value, 0.99 * 800 * kUbpSand, 1e-6);
  EXPECT_NEAR(ConcreteChartSlices(inv, "GWP")[2].value, 0.99 * 300 * kGwpCemI, 1e-9);

  EXPECT_EQ(ConcreteResult(inv, false), inv.impact);
  // The flag adds the disposal of the full mass, steel included: 2306 × 0.012 = 27.672.
  EXPECT_NEAR(ConcreteResult(inv, true).GWP, inv.impact.GWP + inv.density * kGwpElim, 1e-9);
}
