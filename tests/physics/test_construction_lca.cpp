// A construction as input of the LCA engine: sections, layers and fixings in the element record.
#include "ConstructionTestMaterials.h"
#include "uConstruction.h"

#include <gtest/gtest.h>

namespace physics_test_construction_lca {

namespace {

// The materials are built on the first call and live until the program ends, so the raw material
// pointers that the layers carry stay valid in each test that uses them.
const TestMaterials& mats() {
  static const TestMaterials m;
  return m;
}

// The proportion is a weight relative to the other sections, not a fraction: two sections of 2
// take half of the element each.
TMatSection Section(std::vector<TMatLayer> layers, long double proportion) {
  TMatSection s;
  s.layers = std::move(layers);
  s.relativeProportion = proportion;
  return s;
}

// The element needs its id and area before FillLCA runs, since the id becomes part of every layer
// identifier and the area scales the masses. The construction is gone when the element returns, so
// the checks rest on what was written into the record. Messages come back through error, which the
// callers pass in empty.
TLCAElement Fill(const TMatSections& sections, QString& error, double area = 1) {
  TConstruction c(nullptr, sections);
  TLCAElement el;
  el.id = "E";
  el.input.area = area;
  TOrmaCalcOptions opts;
  c.FillLCA(el, opts, verMECO2023, error);
  return el;
}

}  // namespace

// Both weights are 2, so each section gets 2 / (2 + 2) = 0.5 of the area.
TEST(ConstructionLCA, SectionsShareTheElementArea) {
  const TMatSections sections{
      Section({mats().Layer(TestMaterials::Concrete, 0.2L)}, 2),
      Section({mats().Layer(TestMaterials::Timber, 0.1L), mats().Layer(TestMaterials::Insulation, 0.1L)}, 2)};
  QString error;
  const TLCAElement el = Fill(sections, error);
  ASSERT_EQ(el.sections.size(), 2);
  EXPECT_DOUBLE_EQ(el.sections[0].input.areaPercent, 0.5);
  EXPECT_DOUBLE_EQ(el.sections[1].input.areaPercent, 0.5);
  ASSERT_EQ(el.sections[1].materials.size(), 2);
  const TLCAMaterial& ins = el.sections[1].materials[1];
  // The material identifier, which itself ends in ".CH", is followed by the element id "E", the
  // section index 1 and the layer position 1, all joined by underscores.
  EXPECT_EQ(ins.id, "A1000000-0000-4000-8000-000000000003.CH_E_1_1");
  EXPECT_EQ(ins.input.position, 1);
  EXPECT_EQ(ins.input.originalLayerID, 1);
  EXPECT_DOUBLE_EQ(ins.input.thickness, 0.1);
  EXPECT_DOUBLE_EQ(ins.input.density, 20);
  EXPECT_TRUE(ins.input.isInsulation);
  EXPECT_FALSE(el.sections[1].materials[0].input.isInsulation);  // timber 0.13 W/(m K)
  // No material has an LCA link: one line per layer.
  EXPECT_EQ(error.count("\r\n"), 3);
}

TEST(ConstructionLCA, LayerIdentifiersNameMaterialElementSectionAndPosition) {
  // Section 0 of one layer, section 1 of twelve: positions of one and two digits.
  std::vector<TMatLayer> layers;
  // Even positions hold timber and odd ones insulation, so neighbours differ in the material part
  // of the identifier as well as in the position. Twelve layers reach positions 10 and 11.
  for (int p = 0; p < 12; ++p)
    layers.push_back(mats().Layer(p % 2 ? TestMaterials::Insulation : TestMaterials::Timber, 0.01L));
  const TMatSections sections{Section({mats().Layer(TestMaterials::Concrete, 0.2L)}, 1), Section(layers, 3)};
  QString error;
  const TLCAElement el = Fill(sections, error);
  ASSERT_EQ(el.sections.size(), 2);
  ASSERT_EQ(el.sections[0].materials.size(), 1);
  EXPECT_EQ(el.sections[0].materials[0].id, sections[0].layers[0].material->id() + "_E_0_0");
  ASSERT_EQ(el.sections[1].materials.size(), 12);
  for (int p = 0; p < 12; ++p)
    EXPECT_EQ(el.sections[1].materials[p].id,
              sections[1].layers[size_t(p)].material->id() + "_E_1_" + QString::number(p));
}

TEST(ConstructionLCA, NoPositiveProportionOrNoLayerStops) {
  // The first construction has a layer but a share of 0, the second a share of 1 but no layer.
  // Either condition alone is enough to stop.
  for (const TMatSections& sections :
       {TMatSections{Section({mats().Layer(TestMaterials::Concrete, 0.2L)}, 0)},
        TMatSections{Section({}, 1)}}) {
    QString error;
    const TLCAElement el = Fill(sections, error);
    EXPECT_TRUE(el.sections.isEmpty());
    // The whole text is compared, so the concrete layer of the first case must not add its own
    // line about the absent LCA link: FillLCA stops before it reports on layers.
    EXPECT_EQ(error, "invalid proportions or no layers: construction; \r\n");
  }
}

TEST(ConstructionLCA, LayerOptionsReachTheMaterial) {
  // The first four fields describe the layer, the others the expected result.
  struct Case {
    const char* material;
    TMatLayerOtherOptions options;
    TMatLayerAirOption air;
    // This mass per m2 counts only together with layOptNotInUValue. With that option 12 x 2 m2
    // gives 24; the same 12 without it gives 0.
    long double massLCA;
    // With both structure options set, the non-bearing one wins and the result is
    // structNotBearing.
    TLCATypeStructure structure;
    // The ventilation option matters only on an air material: concrete with airStrongVentilExt
    // still gives asNoAir.
    TAirStatus airStatus;
    double mass;  // element of 2 m2
    bool renovated, noLinkLine;
  };
  const TMatLayerOtherOptions both = {layOptSupStruct, layOptSupStructNonBearing};
  // None of these materials has an LCA data set: each renewed one is reported, except air, which has no
  // material impacts.
  const Case cases[] = {
      {TestMaterials::Concrete, {layOptSupStruct}, airStatic, 0, structBearing, asNoAir, 0, true, true},
      {TestMaterials::Concrete, both, airStatic, 0, structNotBearing, asNoAir, 0, true, true},
      {TestMaterials::Concrete, {layOptNotInUValue}, airStatic, 12, structNone, asNoAir, 24, true, true},
      {TestMaterials::Concrete, {}, airStatic, 12, structNone, asNoAir, 0, true, true},
      {TestMaterials::Air, {}, airLow1000VentilExt, 0, structNone, asAirVenLow, 0, true, false},
      {TestMaterials::Air, {}, airStatic, 0, structNone, asAirVenNot, 0, true, false},
      {TestMaterials::Air, {}, airStrongVentilExt, 0, structNone, asAirVenHigh, 0, true, false},
      {TestMaterials::Concrete, {}, airStrongVentilExt, 0, structNone, asNoAir, 0, true, true},
      {TestMaterials::Concrete, {layOptNotRenewed}, airStatic, 0, structNone, asNoAir, 0, false, false},
  };
  for (const Case& c : cases) {
    TMatLayer layer = mats().Layer(c.material, 0.05L);
    layer.OtherOptions = c.options;
    layer.AirOption = c.air;
    layer.massLCA = c.massLCA;
    QString error;
    const TLCAElement el = Fill({Section({layer}, 1)}, error, 2);
    ASSERT_EQ(el.sections.size(), 1);
    ASSERT_EQ(el.sections[0].materials.size(), 1);
    const TLCAMaterialInput& in = el.sections[0].materials[0].input;
    // The trace covers only the expectations after it; the size checks above have to pass first,
    // because the input is read from the first material.
    SCOPED_TRACE(QString(c.material).toStdString() + " " + std::to_string(int(c.structure)));
    EXPECT_EQ(in.structure, c.structure);
    EXPECT_EQ(in.air.status, c.airStatus);
    EXPECT_DOUBLE_EQ(in.mass, c.mass);
    EXPECT_EQ(in.renovated, c.renovated);
    EXPECT_EQ(error.contains("n'est pas lié à \"KBOB\""), c.noLinkLine);
  }
}

// The fixings become a further material behind the layer that carries them. They take over its
// lifespan and refer back to it by originalLayerID, but have no material identifier of their own.
TEST(ConstructionLCA, FixingsEnteredByTheUserAlwaysCount) {
  TMatLayer layer = mats().Layer(TestMaterials::Insulation, 0.2L);
  // The count per m2 comes from the fastener data, while the mass of one piece comes from
  // MechFixLCA below; the result needs both.
  layer.MechFastener.MeFaNumPerM2 = 4;
  layer.MechFastener.MeFaArea = 0.0001L;
  layer.MechFastener.MeFaTotalypenetrate = true;
  layer.MechFixLCA.meFixIsLCA = true;
  layer.MechFixLCA.meFixDataType = 0;
  layer.MechFixLCA.meFixKBOB = "4B1E5A2C-0000-4000-8000-000000000001";
  layer.MechFixLCA.meFixIsMass = true;
  layer.MechFixLCA.meFixMass = 0.05L;
  layer.Lifespan = 30;
  QString error;
  const TLCAElement el =
      Fill({Section({layer}, 1), Section({mats().Layer(TestMaterials::Concrete, 0.2L)}, 3)}, error, 2);
  ASSERT_EQ(el.sections[0].materials.size(), 2);
  const TLCAMaterial& fix = el.sections[0].materials[1];
  EXPECT_TRUE(fix.id.isEmpty());
  EXPECT_EQ(fix.input.name, "Fixations mécaniques");
  // The code was entered without braces; QUuid reads both notations, so the comparison is one of
  // values and not of text.
  EXPECT_EQ(fix.input.guid, QUuid("{4B1E5A2C-0000-4000-8000-000000000001}"));
  // 0.05 kg per fixing, 4 per m2, section area 2 m2 x 1/4.
  EXPECT_DOUBLE_EQ(fix.input.mass, 0.05 * 4 * 0.5);
  EXPECT_EQ(fix.input.lifespan, 30);
  EXPECT_EQ(fix.input.originalLayerID, 0);
  EXPECT_FALSE(fix.input.isInsulation);
  EXPECT_EQ(el.sections[1].materials.size(), 1);
}

// A layer of thickness 0, a layer that is not renewed and a section of share 0 are left out of the
// check, so concrete without LCA data passes there. The same concrete with a thickness and a share
// fails.
TEST(ConstructionLCA, LCADataOfEveryCountedLayer) {
  TMatLayer thin = mats().Layer(TestMaterials::Concrete, 0);
  TMatLayer kept = mats().Layer(TestMaterials::Concrete, 0.1L);
  kept.OtherOptions = {layOptNotRenewed};
  EXPECT_TRUE(TConstruction(nullptr, {Section({thin, kept}, 1)}).isLCAOk(datKBOB2022v7));
  EXPECT_TRUE(TConstruction(nullptr, {Section({mats().Layer(TestMaterials::Concrete, 0.1L)}, 0)})
                  .isLCAOk(datKBOB2022v7));
  EXPECT_FALSE(TConstruction(nullptr, {Section({mats().Layer(TestMaterials::Concrete, 0.1L)}, 1)})
                   .isLCAOk(datKBOB2022v7));
  // An air layer needs no LCA data; beside it a material without data still fails the check.
  EXPECT_TRUE(TConstruction(nullptr, {Section({kept, mats().Layer(TestMaterials::Air, 0.05L)}, 1)})
                  .isLCAOk(datKBOB2022v7));
  EXPECT_FALSE(TConstruction(nullptr, {Section({mats().Layer(TestMaterials::Air, 0.05L),
                                                mats().Layer(TestMaterials::Concrete, 0.1L)},
                                               1)})
                   .isLCAOk(datKBOB2022v7));
  TConstruction c(nullptr, {Section({mats().Layer(TestMaterials::Concrete, 0.1L)}, 1)});
  // The construction has one section with one layer, so in both calls one index is out of range,
  // and the lifespan is then 0.
  EXPECT_EQ(c.GetLayerLifespanECCC(0, 1, TOrmaCalcOptions(), 60), 0);
  EXPECT_EQ(c.GetLayerLifespanECCC(1, 0, TOrmaCalcOptions(), 60), 0);
}

}  // namespace physics_test_construction_lca
