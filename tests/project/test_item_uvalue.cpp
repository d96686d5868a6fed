// U-values of construction elements: the same as their construction computes directly, and the values of
// EN ISO 6946 worked out by hand (R_T = Rsi + sum d/lambda + Rse, U = 1 / R_T, rounded to 3 decimals).

#include <gtest/gtest.h>

#include <cmath>

#include "ProjectFakes.h"
#include "uConstructionCalc.h"
#include "uLambdaConstruction.h"
#include "uOrmaGroup.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"

namespace project_test_item_uvalue {

using namespace projecttest;

namespace {

const QString kWallId = "3A1F2B4C-5D6E-4F70-8192-A3B4C5D6E7F8";
const QString kCatalogueId = "7D8E9F00-1122-4334-8556-778899AABBCC";
const QString kVariationId = "A1B2C3D4-E5F6-4708-9A0B-1C2D3E4F5A6B";

// Rounds to three decimals, halves away from zero. The wall's 1 / 5.16058 = 0.19378 becomes 0.194,
// the precision at which the item's U-value is compared.
long double round3(long double u) {
  return std::round(u * 1000) / 1000;
}

TEST(ConstructionElementUValue, SameAsTheConstructionAndByHand) {
  FakeTharmelServices dm;
  FakeProjectServices ps;
  // Sample data: plaster 15 mm, brick 175 mm, insulation 160 mm.
  auto plaster = makeMaterial("plaster", 0.7L, 1400, 0.28L);
  auto brick = makeMaterial("brick", 0.44L, 1100, 0.25L);
  auto insulation = makeMaterial("insulation", 0.035L, 30, 0.4L);
  TMatSection s;
  s.layers = {layer(plaster.get(), 0.015L), layer(brick.get(), 0.175L), layer(insulation.get(), 0.16L)};
  ps.registry.add(kWallId, TProjectMatDBKind::construction, "Mur").sections = {s};
  // Comes to 0.02143 + 0.39773 + 4.57143 = 4.99058. With the surface resistances of the cases
  // below, the rounded U-values are 0.194, 0.195, 0.192 and 0.188, so a mix-up between two cases
  // would show.
  const long double layers = 0.015L / 0.7L + 0.175L / 0.44L + 0.16L / 0.035L;

  struct Case {
    const char* what;
    TParentEnveloppeType env;
    bool userResistances;
    long double rsi, rse;  // the surface resistances that apply
  };
  const Case cases[] = {
      {"wall, horizontal heat flow", evtp_wall, false, 0.13L, 0.04L},
      {"roof, upward heat flow", evtp_roof, false, 0.10L, 0.04L},
      {"floor, downward heat flow", evtp_floor, false, 0.17L, 0.04L},
      {"wall with the user's resistances", evtp_wall, true, 0.25L, 0.08L},
  };
  for (const Case& c : cases) {
    TOrmaProject p;
    TOrmaGroup* ext = p.AddGroup(false);
    // The options are a copy: changing them has no effect on the group until setCalcoptions hands
    // them back.
    TOrmaCalcOptions o = ext->ownCalcoptions();
    o.OwnerEnvAgainst = uag_ext;
    ext->setCalcoptions(o);
    TOrmaItem* item = p.AddItem(false);
    item->SetInfos(kWallId, false, false);
    item->setOwnerEnvType(c.env);
    item->setSelectedGroup(ext);
    item->setIsUserResistances(c.userResistances);
    // Both resistances are set in every case, so the three cases with the flag off also show that
    // the stored values are ignored then.
    item->setUSerRsi(0.25L);
    item->setUserRse(0.08L);

    const TOrmaItemUValue u = item->UValue();
    ASSERT_TRUE(u.valid) << c.what << " " << u.error.toStdString();
    EXPECT_NEAR(double(u.U), double(round3(1 / (c.rsi + layers + c.rse))), 1e-9) << c.what;

    // The same section computed without project or item. Both ways must end in the same rounded
    // number, so the comparison is exact. The thickness is an output the call requires and is not
    // checked.
    TConstruction direct(nullptr, {s});
    long double thickness = 0;
    const TUValueResult d = direct.CalcUValueAndThickness(uag_ext, c.env, false, p.calcoptions().NormForCalc,
                                                          c.userResistances, 0.25L, 0.08L, thickness);
    EXPECT_EQ(u.U, d.U) << c.what;

    // Neither output can end at -1 in a passing test, so a value that CalcDynamicValues left
    // untouched would be noticed.
    long double uDyn = -1, capa = -1;
    TLambdaConstruction lc;
    QString norm;
    TConstruction again(nullptr, {s});
    const bool directOk = again.GetDynamicValues(lc, item->calcoptions(), norm);
    EXPECT_EQ(item->CalcDynamicValues(uDyn, capa), directOk) << c.what;
    EXPECT_EQ(uDyn, (long double)lc.UDynAvg) << c.what;
    EXPECT_EQ(capa, (long double)lc.k1Avg) << c.what;
    // A periodic transmittance is damped below the steady one.
    if (directOk) {
      EXPECT_GT(uDyn, 0);
      EXPECT_LT(uDyn, u.U);
      EXPECT_GT(capa, 0);
    }
  }
}

TEST(ConstructionElementUValue, CatalogueVariationAndNothingToComputeFrom) {
  FakeTharmelServices dm;
  FakeProjectServices ps;
  FakeMatDB& cat = ps.registry.add(kCatalogueId, TProjectMatDBKind::catalogue, "Porte");
  // Variation 3 gets a U-value, while variation 4, registered below, gets none. A known variation
  // without a value must fail just like an unknown GUID.
  cat.variantU[3] = 1.3L;
  ps.registry.variations[kVariationId.toUpper()] = {kCatalogueId, 3};
  ps.registry.variations["B1B2C3D4-E5F6-4708-9A0B-1C2D3E4F5A6B"] = {kCatalogueId, 4};
  TOrmaProject p;
  struct Case {
    QString id;
    bool valid;
    long double u;
  };
  // The registry key has no "_CH", so the first case also shows that the suffix is dropped before
  // the variation is looked up.
  const Case cases[] = {{kVariationId + "_CH", true, 1.3L},
                        {"B1B2C3D4-E5F6-4708-9A0B-1C2D3E4F5A6B", false, 0},
                        {"99999999-0000-4000-8000-000000000000", false, 0},
                        {"", false, 0}};
  for (const Case& c : cases) {
    TOrmaItem* item = p.AddItem(false);
    item->SetInfos(c.id, false, false);
    const TOrmaItemUValue u = item->UValue();
    EXPECT_EQ(u.valid, c.valid) << c.id.toStdString();
    EXPECT_EQ(u.U, c.u) << c.id.toStdString();
    // A catalogue variation has no layers to compute from: its steady U of 1.3 serves as the
    // dynamic value and the capacity is 0. When nothing is found, both outputs are set to 0 and do
    // not stay at -1.
    long double uDyn = -1, capa = -1;
    EXPECT_EQ(item->CalcDynamicValues(uDyn, capa), c.valid);
    EXPECT_EQ(uDyn, c.u);
    EXPECT_EQ(capa, 0);
    if (!c.valid) {
      EXPECT_FALSE(u.error.isEmpty()) << c.id.toStdString();
    }
  }
}

}  // namespace

}  // namespace project_test_item_uvalue
