// Impacts of materials and elements on the shipped reference data: quantities per reference unit, phases
// per norm, replacements, transports, formwork, reuse, failures and the Luxembourg insulation indicator.
#include "uLCAMaterials.h"

#include "uLCAArith.h"
#include "uLuxembourg.h"

#include "test_material_lca_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace meImpacts_test_material_lca {

namespace {

// KBOB data sets of the shipped data.
const char* kConcrete = "{E13EE05E-FD34-4FB5-A178-0FC4164A96F2}";         // kg, category 0, transports
const char* kPrecastConcrete = "{3A51918F-AB60-4CE7-A771-A10C3266684A}";  // kg, formwork flag
const char* kBrick = "{958BA083-03C8-4336-BFC5-0DB5B6BC1B43}";            // kg
const char* kFacadePanel = "{5905B6AD-722F-40CB-9877-57D366B4ABF4}";      // m², 7.1 kg/m²
const char* kShoring = "{1C0034A0-2E93-4622-AB2F-B6C7BDC0A9A4}";          // m², no area density
const char* kMicropile = "{B4015EF4-695C-47BF-9CD8-A8AF5CE3C0CB}";        // per metre
const char* kWaterPumping = "{85D42D88-963C-488B-B94E-C9FD0985CF27}";     // m³, no density
const char* kUnknown = "{0BADF00D-0000-4000-8000-000000000000}";
// Luxembourg data sets.
const char* kLuxBrick = "{228BCAEA-D7A1-5E0B-8604-3130E1FF960C}";  // kg
const char* kLuxEps = "{BF5D59B5-1A4B-48F2-A978-CB648ACD45DB}";    // kg, 18 kg/m³
const char* kLuxWool = "{37952004-C9C5-41F2-8000-6396B7228FF5}";   // per m³ in the source, per kg here

bool Near(const TLCAImpacts& a, const TLCAImpacts& b) {
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
    if (std::abs(a[k] - b[k]) > 1e-9 * std::max(1.0, std::abs(b[k]))) return false;
  return true;
}
const TLCAImpacts kZero{};

TLCAMaterial Layer(const char* guid, double thickness, double density, int pos,
                   TLCATypeStructure st = structNone) {
  TLCAMaterial m;
  InitLCAMaterial(m);
  m.input.guid = QUuid(QString::fromLatin1(guid));
  m.input.thickness = thickness;
  m.input.density = density;
  m.input.structure = st;
  m.input.position = pos;
  m.input.renovated = true;
  return m;
}

TLCAElement Element(TLCAElementType typ, double area, QList<TLCAMaterial> layers, double share = 1,
                    TLCAAgainst against = LCAagExt) {
  TLCAElement e;
  InitLCAElement(e);
  e.input.typ = typ;
  e.input.against = against;
  e.input.area = area;
  e.input.parentZoneCateg = 1;
  TLCASection s;
  InitLCASection(s);
  s.input.areaPercent = share;
  s.materials = std::move(layers);
  e.sections = {s};
  return e;
}

TLCACalcOptions Options(TLCACalcVersion cv = verMECO2023, TLCADataVersion dv = datKBOB2022v7) {
  TLCACalcOptions o;
  o.calcVersion = cv;
  o.dataVersion = dv;
  o.year = 60;
  return o;
}

class MaterialLCA : public ::testing::Test {
 protected:
  void SetUp() override {
    lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
    ASSERT_NE(lca, nullptr);
    use = std::make_unique<lcatest::TUseModule>(lca);
  }
  // The single material of a one-layer element computed alone; failures land in failures.
  TLCAMatOutput Compute(TLCAElement& e, const TLCACalcOptions& o, TLCANorm norm = cnMinergieEco) {
    bool own = false;
    return CalcElementLCACore(e, 0, 60, failures, own, o, norm, wtNew);
  }
  TdmLCA* lca = nullptr;
  std::unique_ptr<lcatest::TUseModule> use;
  TLCATabLineReturn failures;
};

}  // namespace

TEST_F(MaterialLCA, QuantityFollowsTheReferenceUnit) {
  const TLCACalcOptions o = Options();
  struct Case {
    const char* what;
    const char* guid;
    double thickness, density, givenMass, expectedQ;
  };
  // 10 m² of element.
  for (const Case& c : {
           Case{"kg: thickness × area × density", kBrick, 0.1, 900, 0, 900},
           Case{"m² without mass: the area", kFacadePanel, 0, 0, 0, 10},
           Case{"m² with a given mass: mass / area density", kFacadePanel, 0, 0, 35.5, 5},
           Case{"m³ without mass: thickness × area", kWaterPumping, 0.5, 1000, 0, 5},
           Case{"m³ with a given mass: mass / density", kWaterPumping, 0, 1000, 2000, 2},
           Case{"other units: nothing", kMicropile, 0.1, 100, 0, 0},
       }) {
    SCOPED_TRACE(c.what);
    TLCAElement e = Element(LCAWall, 10, {Layer(c.guid, c.thickness, c.density, 0, structBearing)});
    e.sections[0].materials[0].input.mass = c.givenMass;
    const TLCAMatOutput r = Compute(e, o);
    const TLCAMaterial& m = e.sections[0].materials[0];
    EXPECT_EQ(r.returnCode, lca_ok);
    EXPECT_TRUE(Near(m.output.impManufacturing, ScaleImpacts(m.info.me_manuf, c.expectedQ)));
    EXPECT_TRUE(Near(m.output.impElimination, ScaleImpacts(m.info.me_elim, c.expectedQ)));
  }
  EXPECT_TRUE(failures.isEmpty());
  // The m³ quantities are volumes: 5 m³ of water pumping carry 5 × its 21 UBP per m³.
  TLCAElement e = Element(LCAWall, 10, {Layer(kWaterPumping, 0.5, 1000, 0, structBearing)});
  EXPECT_NEAR(Compute(e, o).impManufacturing[lcatest::PosOf(*lca, "UBP")], 105, 1e-9);
}

TEST_F(MaterialLCA, ImpossibleQuantityIsAFailureOfThatMaterial) {
  // A given mass of a data set per m² without area density, or per m³ without any density.
  for (const char* guid : {kShoring, kWaterPumping}) {
    failures.clear();
    TLCAElement e = Element(LCAWall, 10, {Layer(kBrick, 0.1, 900, 0), Layer(guid, 0, 0, 1)});
    e.sections[0].materials[1].input.mass = 50;
    const TLCAMatOutput r = Compute(e, Options());
    EXPECT_EQ(r.returnCode, lca_undefinedError) << guid;
    EXPECT_EQ(e.sections[0].materials[1].output.returnCode, lca_undefinedError);
    EXPECT_EQ(e.sections[0].materials[1].output.impTotal, kZero);
    EXPECT_EQ(failures, (TLCATabLineReturn{{0, 0, 1, lca_undefinedError}}));
    // The first material is computed and summed.
    EXPECT_EQ(r.impTotal, e.sections[0].materials[0].output.impTotal);
    EXPECT_NE(r.impTotal, kZero);
  }
}

TEST_F(MaterialLCA, MissingDataSetLeavesOnlyItsLayerOutAndIsReportedOnTheMaterial) {
  TLCAElement e = Element(LCAWall, 10,
                          {Layer(kBrick, 0.1, 900, 0, structBearing), Layer(kUnknown, 0.1, 100, 1),
                           Layer(kConcrete, 0.1, 2300, 2)});
  bool own = true;
  const TLCAMatOutput r = CalcElementLCACore(e, 3, 60, failures, own, Options(), cnMinergieEco, wtNew);
  const QList<TLCAMaterial>& ms = e.sections[0].materials;
  EXPECT_FALSE(own);
  EXPECT_EQ(r.returnCode, lca_matNotExists);
  EXPECT_EQ(e.output.returnCode, lca_matNotExists);
  EXPECT_EQ(ms[1].output.returnCode, lca_matNotExists);
  EXPECT_EQ(failures, (TLCATabLineReturn{{3, 0, 1, lca_matNotExists}}));
  // The layers before and after the unknown one count: the element and the section are their sum.
  EXPECT_NE(ms[2].output.impTotal, kZero);
  EXPECT_EQ(ms[1].output.impTotal, kZero);
  const TLCAImpacts both = AddImpacts(ms[0].output.impTotal, ms[2].output.impTotal);
  EXPECT_EQ(r.impTotal, both);
  EXPECT_EQ(e.sections[0].output.impTotal, both);

  // The single-element entry keeps no list: the failure shows in the outputs.
  TLCAElement single = Element(LCAWall, 10, {Layer(kUnknown, 0.1, 100, 0)});
  EXPECT_EQ(CalcElementLCA(single, 60, wtNew, Options(), cnMinergieEco).returnCode, lca_matNotExists);
  EXPECT_EQ(single.sections[0].materials[0].output.returnCode, lca_matNotExists);
}

TEST_F(MaterialLCA, AirLayerWithoutDataSetCarriesNothing) {
  struct Case {
    const char* what;
    TAirStatus air;
    const char* guid;  // "" for none
    TLCAReturn code;   // the layer's; the element's too unless the layer is only not linked
    bool carriesImpacts;
  };
  for (const Case& c : {
           Case{"unventilated air without data set", asAirVenNot, "", lca_ok, false},
           Case{"strongly ventilated air without data set", asAirVenHigh, "", lca_ok, false},
           Case{"air linked to a data set is computed", asAirVenLow, kBrick, lca_ok, true},
           Case{"air linked to an unknown data set", asAirVenLow, kUnknown, lca_matNotExists, false},
           Case{"a material without data set is left out, as not linked", asNoAir, "", lca_matNotLinked,
                false},
       }) {
    SCOPED_TRACE(c.what);
    failures.clear();
    TLCAElement e =
        Element(LCAWall, 10, {Layer(kBrick, 0.1, 900, 0, structBearing), Layer(c.guid, 0.05, 1.2, 1)});
    e.sections[0].materials[1].input.air.status = c.air;
    const TLCAMatOutput r = Compute(e, Options());
    const QList<TLCAMaterial>& ms = e.sections[0].materials;
    EXPECT_EQ(r.returnCode, c.code == lca_matNotLinked ? lca_ok : c.code);
    EXPECT_EQ(ms[1].output.returnCode, c.code);
    EXPECT_EQ(ms[1].output.impTotal != kZero, c.carriesImpacts);
    if (c.code == lca_ok || c.code == lca_matNotLinked) {
      EXPECT_TRUE(failures.isEmpty());
      EXPECT_TRUE(Near(r.impTotal, AddImpacts(ms[0].output.impTotal, ms[1].output.impTotal)));
    } else {
      EXPECT_EQ(failures, (TLCATabLineReturn{{0, 0, 1, c.code}}));
    }
  }
}

TEST_F(MaterialLCA, OnlyNewMaterialsCarryImpacts) {
  TLCAElement e = Element(LCAWall, 10, {Layer(kBrick, 0.1, 900, 0, structBearing)});
  e.sections[0].materials[0].input.renovated = false;
  const TLCAMatOutput r = Compute(e, Options());
  EXPECT_EQ(r, TLCAMatOutput{});
  EXPECT_DOUBLE_EQ(e.sections[0].materials[0].info.massStart, 900);  // prepared all the same
}

TEST_F(MaterialLCA, RenovationFollowsTheElementsShortestLifespanUnderV11) {
  // Bearing brick (60 years) behind an inner insulation (30 years): in a renovation under verMECO2011
  // every layer follows the element's shortest lifespan, round(60 / 30) − 1 = 1 replacement.
  TLCACalcOptions o = Options(verMECO2011);
  struct Case {
    TLCAWorkType work;
    bool renoZone;
    double brickReplacements;
  };
  for (const Case& c :
       {Case{wtNew, true, 0}, Case{wtRenov, false, 1}, Case{wtMixed, true, 1}, Case{wtMixed, false, 0}}) {
    TLCAElement e =
        Element(LCAWall, 10, {Layer(kBrick, 0.05, 100, 0), Layer(kBrick, 0.1, 900, 1, structBearing)});
    e.sections[0].materials[0].input.guid =
        QUuid(QString::fromLatin1("{A3BBA042-97AF-4B5C-AF00-E049CEF1A557}"));
    e.input.isRenoZone = c.renoZone;
    bool own = false;
    CalcElementLCACore(e, 0, 60, failures, own, o, cnMinergieEco, c.work);
    EXPECT_EQ(e.sections[0].materials[1].info.lifeSpan, 60);
    EXPECT_DOUBLE_EQ(e.sections[0].materials[1].info.nbRepl, c.brickReplacements) << c.work << c.renoZone;
    EXPECT_DOUBLE_EQ(e.sections[0].materials[0].info.nbRepl, 1);
  }
}

TEST_F(MaterialLCA, QuickEstimateCoversInternalAndUnheatedElementsUnderV11) {
  TLCACalcOptions o = Options(verMECO2011);
  o.useQuickCalc = true;
  struct Case {
    TLCAElementType typ;
    int zone;
    bool computed;
  };
  for (const Case& c : {Case{LCAIntWall, 1, false}, Case{LCAIntFloor, 1, false}, Case{LCAWall, 0, false},
                        Case{LCAWall, 1, true}}) {
    TLCAElement e =
        Element(c.typ, 10, {Layer(kUnknown, 0.1, 900, 0), Layer(kBrick, 0.1, 900, 1, structBearing)});
    e.input.parentZoneCateg = c.zone;
    failures.clear();
    const TLCAMatOutput r = Compute(e, o);
    EXPECT_EQ(r.returnCode, c.computed ? lca_matNotExists : lca_ok) << c.typ << " " << c.zone;
    EXPECT_EQ(failures.size(), c.computed ? 1 : 0);
  }
}

TEST_F(MaterialLCA, FractionalReplacementsBelowOne) {
  // An 80-year layer over 60 years: 60 / 80 − 1 = −0.25 replacements.
  TLCAElement e = Element(LCAWall, 10, {Layer(kBrick, 0.1, 900, 0, structBearing)});
  e.sections[0].materials[0].input.lifespan = 80;
  Compute(e, Options());
  const TLCAMaterial& m = e.sections[0].materials[0];
  EXPECT_DOUBLE_EQ(m.info.nbRepl, -0.25);
  EXPECT_TRUE(Near(m.output.impReplacement, ScaleImpacts(AddImpacts(m.info.me_manuf, m.info.me_elim), -225)));
  EXPECT_TRUE(Near(m.output.impTotal, ScaleImpacts(m.info.me_total, 0.75 * 900)));

  // Own (user) data: the total is the own total × (replacements + 1) × quantity; an own total without
  // manufacture and elimination counts as manufacture.
  TLCACalcOptions o = Options();
  o.useDataUser = true;
  TLCAMaterial& own = e.sections[0].materials[0];
  own.input.isMatDBUser = true;
  own.input.impMatDB.impTotal = TLCAImpacts{{1, 2, 3, 4}};
  bool hasOwn = false;
  CalcElementLCACore(e, 0, 60, failures, hasOwn, o, cnMinergieEco, wtNew);
  EXPECT_TRUE(hasOwn);
  EXPECT_TRUE(Near(own.output.impTotal, ScaleImpacts(TLCAImpacts{{1, 2, 3, 4}}, 0.75 * 900)));
  EXPECT_TRUE(Near(own.output.impManufacturing, ScaleImpacts(TLCAImpacts{{1, 2, 3, 4}}, 900)));
  EXPECT_TRUE(own.info.category.isEmpty());
}

TEST_F(MaterialLCA, TransportsCountEveryDeliveryAndReuseScalesEverything) {
  TdmLCA* free = lcatest::ShippedModule(cnFreeCh, datKBOB2022v7, verMECO2023);
  ASSERT_NE(free, nullptr);
  lcatest::TUseModule useFree(free);
  TLCACalcOptions o = Options();
  o.useTransport = LCATRansportStd;
  o.nbReplType = nrRound;

  // 2.3 t of concrete with a 20-year lifespan over 60 years: two replacements, three deliveries.
  TLCAElement e = Element(LCAFloor, 10, {Layer(kConcrete, 0.1, 2300, 0, structBearing)}, 1, LCAagGrd);
  e.sections[0].materials[0].input.lifespan = 20;
  const TLCAMatOutput r = Compute(e, o, cnFreeCh);
  const TIMat& info = e.sections[0].materials[0].info;
  EXPECT_DOUBLE_EQ(info.nbRepl, 2);
  ASSERT_EQ(info.tr.size(), 1);
  EXPECT_EQ(info.tr[0].distance, 20);
  EXPECT_DOUBLE_EQ(info.tr[0].mass, 2300);
  const TLCAImpacts oneDelivery = ScaleImpacts(info.tr[0].imp, 20 * 2300 / 1000.0);  // 46 tkm
  EXPECT_NE(oneDelivery, kZero);
  EXPECT_TRUE(Near(r.impTransport, ScaleImpacts(oneDelivery, 3)));
  // The total of this norm includes the transports.
  EXPECT_TRUE(
      Near(r.impTotal, Add4Impacts(r.impManufacturing, r.impReplacement, r.impElimination, r.impTransport)));

  // Without transports the phase is zero.
  TLCACalcOptions none = o;
  none.useTransport = LCATransportNone;
  TLCAElement e2 = e;
  EXPECT_EQ(Compute(e2, none, cnFreeCh).impTransport, kZero);

  // A reused material with the factor 0 contributes nothing, transport included; 0.5 halves it all.
  for (double factor : {0.0, 0.5}) {
    TLCACalcOptions reuse = o;
    reuse.reuseFactor = factor;
    TLCAElement e3 = e;
    e3.sections[0].materials[0].input.reused = true;
    const TLCAMatOutput rr = Compute(e3, reuse, cnFreeCh);
    EXPECT_TRUE(Near(rr.impTransport, ScaleImpacts(r.impTransport, factor))) << factor;
    EXPECT_TRUE(Near(rr.impTotal, ScaleImpacts(r.impTotal, factor))) << factor;
  }
}

TEST_F(MaterialLCA, FormworkOfConcreteByElementAndOption) {
  TIMat formwork;
  ASSERT_TRUE(lca->GetInfos(LCAFormworkGUID, LCAmat, formwork, LCATransportNone));
  const TLCAImpacts fwManuf = formwork.me_manuf;
  const TLCAImpacts fwTotal = AddImpacts(formwork.me_manuf, formwork.me_elim);

  // Difference of the total with the formwork option against without it.
  const auto added = [&](const char* guid, TLCAElementType typ, TLCAAgainst against, TLCACoffrage cof,
                         TLCAImpacts* manuf = nullptr) {
    TLCACalcOptions o = Options();
    TLCAElement with = Element(typ, 12, {Layer(guid, 0.2, 2300, 0, structBearing)}, 0.5, against);
    TLCAElement without = with;
    o.coffrage = cof;
    const TLCAMatOutput a = Compute(with, o);
    o.coffrage = cofNone;
    const TLCAMatOutput b = Compute(without, o);
    if (manuf) *manuf = AddImpacts(a.impManufacturing, ScaleImpacts(b.impManufacturing, -1));
    return AddImpacts(a.impTotal, ScaleImpacts(b.impTotal, -1));
  };
  // Cast concrete in a wall: both faces, 2 × 12 m² × 0.5 = 12 m².
  TLCAImpacts manuf;
  EXPECT_TRUE(
      Near(added(kConcrete, LCAWall, LCAagExt, cofReinforcedConcrete, &manuf), ScaleImpacts(fwTotal, 12)));
  EXPECT_TRUE(Near(manuf, ScaleImpacts(fwManuf, 12)));
  // One face under a roof; none under a floor against ground or in a window.
  EXPECT_TRUE(Near(added(kConcrete, LCARoof, LCAagExt, cofReinforcedConcrete), ScaleImpacts(fwTotal, 6)));
  EXPECT_EQ(added(kConcrete, LCAFloor, LCAagGrd, cofReinforcedConcrete), kZero);
  EXPECT_TRUE(Near(added(kConcrete, LCAFloor, LCAagInt, cofReinforcedConcrete), ScaleImpacts(fwTotal, 6)));
  // Precast concrete (formwork flag, other category) only when all concrete counts.
  EXPECT_EQ(added(kPrecastConcrete, LCAWall, LCAagExt, cofReinforcedConcrete), kZero);
  EXPECT_TRUE(Near(added(kPrecastConcrete, LCAWall, LCAagExt, cofAllConcrete), ScaleImpacts(fwTotal, 12)));
  // Brick never.
  EXPECT_EQ(added(kBrick, LCAWall, LCAagExt, cofAllConcrete), kZero);
}

namespace {

class LuxMaterialLCA : public ::testing::Test {
 protected:
  void SetUp() override {
    lca = lcatest::ShippedModule(cnLux, datLux2016, verMECO2023);
    ASSERT_NE(lca, nullptr);
    use = std::make_unique<lcatest::TUseModule>(lca);
    p12 = lcatest::PosOf(*lca, "Ieco12");
    pI = lcatest::PosOf(*lca, "Ieco");
    o = Options(verMECO2023, datLux2016);
  }
  TLCAMaterial Insulation(const char* guid, double thickness, double density, int pos, int luxIndex) {
    TLCAMaterial m = Layer(guid, thickness, density, pos);
    m.input.isInsulation = true;
    m.input.lambda = 0.035;
    if (luxIndex >= 0) m.input.luxInsul = QString::fromLatin1(LuxInsulationIds[luxIndex]);
    return m;
  }
  TdmLCA* lca = nullptr;
  std::unique_ptr<lcatest::TUseModule> use;
  TIndPos p12 = 0, pI = 0;
  TLCACalcOptions o;
};

}  // namespace

TEST_F(LuxMaterialLCA, OnlyManufactureIsCounted) {
  TLCAElement e = Element(LCAWall, 10, {Layer(kLuxBrick, 0.2, 1800, 0, structBearing)});
  const TLCAMatOutput r = CalcElementLCA(e, 30, wtNew, o, cnLux);
  EXPECT_EQ(r.returnCode, lca_ok);
  EXPECT_NE(r.impManufacturing, kZero);
  EXPECT_EQ(r.impTransport, kZero);
  EXPECT_EQ(r.impReplacement, kZero);
  EXPECT_EQ(r.impElimination, kZero);
  EXPECT_EQ(r.impTotal, r.impManufacturing);
  EXPECT_EQ(r.impManufacturing[p12], 0);  // not an insulation
}

TEST_F(LuxMaterialLCA, RenovationCountsOnlyTheInsulations) {
  // The brick (λ ≥ 0.1) of a renovation has no impacts and is no failure; the insulation after it counts.
  TLCAElement e = Element(
      LCAWall, 10, {Layer(kLuxBrick, 0.2, 1800, 0, structBearing), Insulation(kLuxEps, 0.2, 18, 1, -1)});
  e.sections[0].materials[0].input.lambda = 0.44;
  TLCATabLineReturn failures;
  bool own = false;
  const TLCAMatOutput r = CalcElementLCACore(e, 0, 30, failures, own, o, cnLux, wtRenov);
  EXPECT_TRUE(failures.isEmpty());
  EXPECT_EQ(r.returnCode, lca_ok);
  EXPECT_EQ(e.sections[0].materials[0].output, TLCAMatOutput{});
  EXPECT_NE(e.sections[0].materials[1].output.impManufacturing[pI], 0);
  EXPECT_EQ(r.impManufacturing[pI], e.sections[0].materials[1].output.impManufacturing[pI]);
}

TEST_F(LuxMaterialLCA, GenericEntriesResolveByElementType) {
  // The generic mineral wool stands for the facade wool in a wall and the flat-roof wool under a flat roof.
  const char* generic = "{FE4D0F26-A1EC-46E8-8095-869111B1F09F}";
  TLCAElement wall = Element(LCAWall, 10, {Insulation(generic, 0.1, 60, 0, -1)});
  CalcElementLCA(wall, 30, wtNew, o, cnLux);
  EXPECT_EQ(wall.sections[0].materials[0].info.names->name_fr,
            QStringLiteral("Laine minérale, façade (exemple)"));
  TLCAElement roof = Element(LCARoof, 10, {Insulation(generic, 0.1, 60, 0, -1)});
  CalcElementLCA(roof, 30, wtNew, o, cnLux);
  EXPECT_EQ(roof.sections[0].materials[0].info.names->name_fr,
            QStringLiteral("Laine minérale, toit plat (exemple)"));
  EXPECT_EQ(roof.output.returnCode, lca_ok);
}

TEST_F(LuxMaterialLCA, InsulationIndicatorFromTheTableOrComputed) {
  // Table: V × area × λ / λref; per section the thickness-weighted mean over the insulations.
  o.LuxOpts.iEco12Method = luxIEco12MethodTab12Only;
  TLCAElement e = Element(LCAWall, 1,
                          {Layer(kLuxBrick, 0.2, 1800, 0, structBearing), Insulation(kLuxWool, 0.1, 60, 1, 0),
                           Insulation(kLuxEps, 0.2, 18, 2, 1)});
  QList<TLCAMaterial>& ms = e.sections[0].materials;
  ms[1].input.lambda = LuxInsulationValue(0).lambdaRef;
  ms[2].input.lambda = 2 * LuxInsulationValue(1).lambdaRef;
  const TLCAMatOutput r = CalcElementLCA(e, 30, wtNew, o, cnLux);
  EXPECT_DOUBLE_EQ(ms[1].output.impManufacturing[p12], 2.7);
  EXPECT_DOUBLE_EQ(ms[2].output.impManufacturing[p12], 7.0);
  EXPECT_DOUBLE_EQ(ms[2].output.impTotal[p12], 7.0);
  EXPECT_DOUBLE_EQ(ms[2].output.impElimination[p12], 0);
  const double mean = (2.7 * 0.1 + 7.0 * 0.2) / 0.3;
  EXPECT_NEAR(e.sections[0].output.impManufacturing[p12], mean, 1e-12);
  EXPECT_NEAR(e.sections[0].output.impTotal[p12], mean, 1e-12);
  EXPECT_NEAR(r.impManufacturing[p12], mean, 1e-12);

  // An insulation that the table does not list: nothing with the table alone; otherwise its "Ieco"
  // brought to 12 cm (here 20 cm of EPS at λ 0.035: factor 0.12 / 0.2 = 0.6).
  ms[2].input.luxInsul.clear();
  ms[2].input.lambda = 0.035;
  CalcElementLCA(e, 30, wtNew, o, cnLux);
  EXPECT_EQ(ms[2].output.impManufacturing[p12], 0);
  for (TLuxIEco12Method method :
       {luxIEco12MethodCalcLambda, luxIEco12MethodTab12orCalc1, luxIEco12MethodCalcLambdaDensity}) {
    o.LuxOpts.iEco12Method = method;
    TLCAElement copy = e;
    CalcElementLCA(copy, 30, wtNew, o, cnLux);
    const TLCAMatOutput& eps = copy.sections[0].materials[2].output;
    EXPECT_NEAR(eps.impManufacturing[p12], 0.6 * eps.impManufacturing[pI], 1e-12) << method;
    EXPECT_NEAR(eps.impTotal[p12], 0.6 * eps.impTotal[pI], 1e-12) << method;
  }
  // The Luxembourg data carry no densities: the layer's own density stands in for the data's, so the
  // density variant also brings the layer to 12 cm, whatever its density.
  o.LuxOpts.iEco12Method = luxIEco12MethodCalcLambdaDensity;
  ms[2].input.density = 36;
  CalcElementLCA(e, 30, wtNew, o, cnLux);
  EXPECT_EQ(ms[2].info.densityDef, 0);
  EXPECT_NEAR(ms[2].output.impManufacturing[p12], 0.6 * ms[2].output.impManufacturing[pI], 1e-12);
}

// A calculation without a study period (the years of the options left at 0 or negative) fails instead of
// giving zeros: the material and the element carry the error and the failure list names it.
TEST_F(MaterialLCA, NoStudyPeriodIsAnError) {
  for (const int year : {0, -5}) {
    SCOPED_TRACE(year);
    failures.clear();
    TLCACalcOptions o = Options();
    o.year = year;
    TLCAElement e = Element(LCAWall, 10, {Layer(kBrick, 0.1, 900, 0, structBearing)});
    bool own = false;
    const TLCAMatOutput r = CalcElementLCACore(e, 0, 60, failures, own, o, cnMinergieEco, wtNew);
    EXPECT_EQ(r.returnCode, lca_undefinedError);
    EXPECT_EQ(e.sections[0].materials[0].output.returnCode, lca_undefinedError);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].returnCode, lca_undefinedError);
    EXPECT_TRUE(Near(r.impTotal, kZero));
  }
  // An element without materials fails as well.
  TLCACalcOptions o = Options();
  o.year = 0;
  TLCAElement empty = Element(LCAWall, 10, {});
  EXPECT_EQ(CalcElementLCA(empty, 60, wtNew, o, cnMinergieEco).returnCode, lca_undefinedError);
}

}  // namespace meImpacts_test_material_lca
