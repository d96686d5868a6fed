/*
 * Checks the plain records of a construction, that is sections with their layers, and the
 * functions that clear, copy, compare and query them. The fixture owns four materials and builds a
 * two-section wall from pointers to them; most tests change one value of such a wall or of a
 * single layer and look at the result. TConstruction works on its own copy of the sections, so a
 * test that changes its sections builds a new construction before asking again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "uConstruction.h"
#include "uConstructionMaterial.h"

namespace {

// Without a library layer id the material takes forceId as its identifier, so the short names used
// here are the complete ids.
std::unique_ptr<TMaterial> MakeMaterial(const QString& id, TMaterialsDBGroupKind group, long double lambda) {
  TMaterialValues v;
  v.forceId = id;
  v.groupKind = group;
  v.conductivity = lambda;
  return std::make_unique<TMaterial>(nullptr, nullptr, nullptr, v, nullptr);
}

// Layers refer to these materials by raw pointer, so no section may outlive the fixture.
// GoogleTest makes a new fixture for each test, so pointers from different tests must not be
// compared.
struct ConstructionModel : ::testing::Test {
  std::unique_ptr<TMaterial> plaster = MakeMaterial("PLASTER", mdbGrpPlaster, 0.7L);
  std::unique_ptr<TMaterial> wool = MakeMaterial("WOOL", mdbGrpInsulation, 0.035L);
  std::unique_ptr<TMaterial> air = MakeMaterial("AIR", mdbGrpAir, 0.025L);
  std::unique_ptr<TMaterial> brick = MakeMaterial("BRICK", mdbGrpMasonry, 0.44L);

  TMatLayer Layer(const TMaterial* m, long double d) {
    TMatLayer l;
    l.material = m;
    l.Thickness = d;
    return l;
  }

  // Two sections: plaster, wool, air, brick | plaster, brick.
  TMatSections Wall() {
    // Each call builds new records around the same material pointers, which is why two calls
    // compare equal although nothing else is shared.
    TMatSection a;
    a.layers = {Layer(plaster.get(), 0.01L), Layer(wool.get(), 0.16L), Layer(air.get(), 0.04L),
                Layer(brick.get(), 0.12L)};
    a.caption = "field";
    a.relativeProportion = 0.9L;
    TMatSection b;
    b.layers = {Layer(plaster.get(), 0.01L), Layer(brick.get(), 0.2L)};
    b.relativeProportion = 0.1L;
    return {a, b};
  }
};

}  // namespace

TEST_F(ConstructionModel, ClearRecords) {
  // Fields get values other than their defaults first; otherwise a field that the clearing forgets
  // would go unnoticed.
  TMatLayer l = Layer(wool.get(), 0.2L);
  l.Lifespan = 30;
  l.eBKPh = "C2.1";
  l.FileThickness = 0.18L;
  l.massLCA = 3;
  l.OtherOptions.include(layOptReused);
  l.AirVoidsLevel = airVo_Circulation;
  l.MechFastener = StrToMechFastener("c0.002n5^x");
  l.InvertedRoof.IvRfIsCorrection = true;
  l.MechFixLCA.meFixIsLCA = true;
  l.LRef = 3;
  ClearMatLayer(l);
  EXPECT_EQ(l.material, nullptr);
  EXPECT_EQ(l.Thickness, 0);
  EXPECT_EQ(l.Lifespan, 0);
  EXPECT_EQ(l.massLCA, 0);
  EXPECT_TRUE(l.OtherOptions.isEmpty());
  EXPECT_EQ(l.AirVoidsLevel, airVo_none);
  EXPECT_EQ(l.MechFastener, TMatLayerMechFastener());
  EXPECT_EQ(l.InvertedRoof, TMatLayerInvertedRoof());
  EXPECT_EQ(l.MechFixLCA, TMatLayerMechFixLCA());
  EXPECT_EQ(l.LRef, 0);
  // The cost code and the thickness from the file survive the clearing, so code that reuses a
  // layer has to set them itself.
  EXPECT_EQ(l.eBKPh, "C2.1");  // kept
  EXPECT_EQ(l.FileThickness, 0.18L);

  TMatSection s = Wall()[0];
  s.offset = 0.02L;
  s.ref = 4;
  s.Rsi = 0.13L;
  ClearMatSection(s);
  EXPECT_TRUE(s.layers.empty());
  EXPECT_TRUE(s.caption.isEmpty());
  // Share and display area return to 1, not 0: a cleared section still counts as a full one.
  EXPECT_EQ(s.relativeProportion, 1);
  EXPECT_EQ(s.FirstSectionDisplayArea, 1);
  EXPECT_EQ(s.offset, 0);
  EXPECT_EQ(s.ref, 0);
  EXPECT_EQ(s.Rsi, 0);

  TMatSections w = Wall();
  // This removes the sections themselves, whereas ClearMatSection resets one section in place.
  ClearMatSections(w);
  EXPECT_TRUE(w.empty());
}

TEST_F(ConstructionModel, CopiesAreIndependent) {
  const TMatSections source = Wall();
  TMatSections copy;
  CopyMatSections(source, copy);
  EXPECT_TRUE(SameMatSections(source, copy));
  // The changes reach three levels: a value inside a layer, the text of a section and the length
  // of a layer list. Storage shared at one of them would show in the source.
  copy[0].layers[1].Thickness = 0.2L;
  copy[0].caption += "!";
  copy[1].layers.pop_back();
  EXPECT_EQ(source[0].layers[1].Thickness, 0.16L);
  EXPECT_EQ(source[0].caption, "field");
  EXPECT_EQ(source[1].layers.size(), 2u);

  // A construction works on its own copy: the caller's sections stay as they are.
  TMatSections callers = Wall();
  TConstruction c(nullptr, callers);
  // -1 inverts every section and clear then empties the construction; neither may reach the
  // caller's wall.
  c.InvertLayersOrder(-1);
  c.clear();
  EXPECT_TRUE(c.MatSections().empty());
  EXPECT_TRUE(SameMatSections(callers, Wall()));
}

TEST_F(ConstructionModel, SameMatLayer) {
  const TMatLayer base = Layer(brick.get(), 0.2L);
  TMatLayer other = base;
  // The two fields set here differ from the base and are still ignored by the comparison.
  other.LRef = 5;
  other.FileThickness = 0.3L;
  EXPECT_TRUE(SameMatLayer(base, other));

  // Fastener values count only for the fastener's own type.
  TMatLayer psiA = base, psiB = base;
  psiA.MechFastener = StrToMechFastener("p0.01l2^rail");
  psiB.MechFastener = psiA.MechFastener;
  // A psi fastener is described by its psi value, length and product, so the conductivity makes no
  // difference.
  psiB.MechFastener.MeFaLambda = 50;
  EXPECT_TRUE(SameMatLayer(psiA, psiB));
  // Product names are compared with regard to case: "rail" and "Rail" differ.
  psiB.MechFastener.MeFaProduct = "Rail";
  EXPECT_FALSE(SameMatLayer(psiA, psiB));
  TMatLayer calcA = base, calcB = base;
  // No type is set here, and the default one is the computed fastener.
  calcA.MechFastener.MeFaProduct = "a";  // no product for computed fasteners
  EXPECT_TRUE(SameMatLayer(calcA, calcB));
  calcB.MechFastener.MeFaTotalypenetrate = true;
  EXPECT_FALSE(SameMatLayer(calcA, calcB));

  // Inverted-roof values count only when the correction is on; the factors only with f x.
  TMatLayer roofA = base, roofB = base;
  // The correction is still off in both layers, so the differing rain is ignored until the flag is
  // set below.
  roofB.InvertedRoof.IvRfAvgRain = 3;
  EXPECT_TRUE(SameMatLayer(roofA, roofB));
  roofA.InvertedRoof.IvRfIsCorrection = roofB.InvertedRoof.IvRfIsCorrection = true;
  EXPECT_FALSE(SameMatLayer(roofA, roofB));
  roofA.InvertedRoof.IvRfAvgRain = 3;
  // The rain is now equal and only the drainage differs, which stays ignored until IvRfCalcfx is
  // on.
  roofB.InvertedRoof.IvRfDrainage = 0.5L;
  EXPECT_TRUE(SameMatLayer(roofA, roofB));
  roofA.InvertedRoof.IvRfCalcfx = roofB.InvertedRoof.IvRfCalcfx = true;
  EXPECT_FALSE(SameMatLayer(roofA, roofB));

  // Fixings values count only when the fixings are counted.
  TMatLayer fixA = base, fixB = base;
  fixB.MechFixLCA.meFixMass = 2;
  EXPECT_TRUE(SameMatLayer(fixA, fixB));
  fixA.MechFixLCA.meFixIsLCA = fixB.MechFixLCA.meFixIsLCA = true;
  EXPECT_FALSE(SameMatLayer(fixA, fixB));

  struct Change {
    const char* what;
    void (*apply)(TMatLayer&);
  };
  // Each entry changes one value that must make the layers differ. Thickness has no tolerance,
  // since 1e-15 m is enough, and the cost code is compared with regard to case.
  const Change changes[] = {
      {"thickness", [](TMatLayer& l) { l.Thickness += 1e-15L; }},
      {"air option", [](TMatLayer& l) { l.AirOption = airLow750VentilExt; }},
      {"other options", [](TMatLayer& l) { l.OtherOptions.include(layOptNotRenewed); }},
      {"air voids", [](TMatLayer& l) { l.AirVoidsLevel = airVo_noCirculation; }},
      {"fastener type", [](TMatLayer& l) { l.MechFastener.MeFaType = mfChi; }},
      {"lifespan", [](TMatLayer& l) { l.Lifespan = 40; }},
      {"cost code case", [](TMatLayer& l) { l.eBKPh = "c2"; }},
      {"LCA mass", [](TMatLayer& l) { l.massLCA = 1; }},
      {"material", [](TMatLayer& l) { l.material = nullptr; }},
  };
  // The base has no cost code; giving it "C2" lets the entry with "c2" differ by case alone.
  TMatLayer coded = base;
  coded.eBKPh = "C2";
  for (const Change& c : changes) {
    TMatLayer changed = coded;
    c.apply(changed);
    EXPECT_FALSE(SameMatLayer(coded, changed)) << c.what;
  }
}

TEST_F(ConstructionModel, SameMatSections) {
  EXPECT_TRUE(SameMatSections(Wall(), Wall()));
  EXPECT_TRUE(SameMatSections({}, {}));
  struct Change {
    const char* what;
    void (*apply)(TMatSections&);
  };
  // The last entry changes only a lifespan inside a layer, so the comparison has to look into the
  // layers and not just at the section's own values.
  const Change changes[] = {
      {"section count", [](TMatSections& s) { s.pop_back(); }},
      {"layer count", [](TMatSections& s) { s[1].layers.pop_back(); }},
      {"proportion", [](TMatSections& s) { s[1].relativeProportion = 0.2L; }},
      {"display area", [](TMatSections& s) { s[0].FirstSectionDisplayArea = 2; }},
      {"offset", [](TMatSections& s) { s[1].offset = 0.01L; }},
      {"caption", [](TMatSections& s) { s[0].caption = "Field"; }},
      {"ref", [](TMatSections& s) { s[0].ref = 1; }},
      {"Rse", [](TMatSections& s) { s[0].Rse = 0.04L; }},
      {"Rsi", [](TMatSections& s) { s[1].Rsi = 0.13L; }},
      {"layer", [](TMatSections& s) { s[0].layers[3].Lifespan = 60; }},
  };
  for (const Change& c : changes) {
    // A new wall for each entry keeps the changes from adding up.
    TMatSections changed = Wall();
    c.apply(changed);
    EXPECT_FALSE(SameMatSections(Wall(), changed)) << c.what;
  }
}

TEST_F(ConstructionModel, InvertLayersOrder) {
  TMatSections sections = Wall();
  TMatSection single;
  single.layers = {Layer(brick.get(), 0.3L)};
  sections.push_back(single);
  TConstruction c(nullptr, sections);

  // A section index inverts that section alone, while -1 stands for all of them.
  c.InvertLayersOrder(1);
  EXPECT_EQ(c.MatSections()[1].layers[0].material, brick.get());
  EXPECT_EQ(c.MatSections()[0].layers[0].material, plaster.get());  // other sections untouched

  // Indices outside the list are ignored, including negative ones other than -1.
  c.InvertLayersOrder(7);  // no such section
  c.InvertLayersOrder(-2);
  EXPECT_EQ(c.MatSections()[0].layers[0].material, plaster.get());

  // Section 1 was inverted before, so this call restores its order: plaster is first again.
  c.InvertLayersOrder(-1);
  const TMatLayers& a = c.MatSections()[0].layers;
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0].material, brick.get());
  EXPECT_EQ(a[1].material, air.get());
  EXPECT_EQ(a[2].material, wool.get());
  EXPECT_EQ(a[3].material, plaster.get());
  EXPECT_EQ(c.MatSections()[1].layers[0].material, plaster.get());  // inverted twice
  EXPECT_EQ(c.MatSections()[2].layers[0].material, brick.get());    // one layer: unchanged
}

TEST_F(ConstructionModel, OptionsAndNonRenovatedLayers) {
  TMatSections sections = Wall();
  // The results start with the opposite of what is expected, so GetOptions must overwrite them and
  // not merely add to them.
  bool air = true, airVoid = true, fix = true;
  TMatLayerOtherOptions opts{layOptReused};
  {
    TConstruction c(nullptr, sections);
    c.GetOptions(air, airVoid, fix, opts);
    EXPECT_FALSE(air);
    EXPECT_FALSE(airVoid);
    EXPECT_FALSE(fix);
    EXPECT_TRUE(opts.isEmpty());
    EXPECT_EQ(c.GetNbNonRenovatedLayers(), 0);
  }

  // A ventilation option on a layer that is not air does not count; on the air layer it does.
  sections[0].layers[3].AirOption = airStrongVentilExt;
  sections[0].layers[0].OtherOptions.include(layOptNotRenewed);
  // The second include is chained to the first, so the layer has both options.
  sections[1].layers[0].OtherOptions.include(layOptNotRenewed).include(layOptSupStruct);
  sections[1].layers[1].AirVoidsLevel = airVo_noCirculation;
  {
    TConstruction c(nullptr, sections);
    c.GetOptions(air, airVoid, fix, opts);
    EXPECT_FALSE(air);
    EXPECT_TRUE(airVoid);
    // The options are collected over the layers of all sections, each one once, although
    // layOptNotRenewed occurs twice. The count below counts layers and gives 2.
    EXPECT_EQ(opts, (TMatLayerOtherOptions{layOptNotRenewed, layOptSupStruct}));
    EXPECT_EQ(c.GetNbNonRenovatedLayers(), 2);
  }

  // Layer 2 of section 0 is the air layer, so its option counts, unlike the one on the brick.
  sections[0].layers[2].AirOption = airLow750VentilExt;
  sections[1].layers[1].MechFastener = StrToMechFastener("l0.05n4A0.00001d0.04p1");
  TConstruction c(nullptr, sections);
  c.GetOptions(air, airVoid, fix, opts);
  EXPECT_TRUE(air);
  EXPECT_TRUE(fix);
}
