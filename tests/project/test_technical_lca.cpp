// LCA of the technical installations on the shipped KBOB data: the lines each kind of system gives, the
// settings taken from the system's own project, manufacturing impacts worked out from the data sets' values,
// and the per-category results adding up to the system's result.

#include <gtest/gtest.h>

#include <cmath>

#include "../meImpacts/test_dmlca_support.h"
#include "uLCAArith.h"
#include "uLCAUtils.h"
#include "uOrmaProject.h"
#include "uOrmaTechnical.h"

using namespace dmlcatest;

namespace {

const QString kProdStd = "{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}";
const QString kProbe = "{8F4488B7-D73E-4329-9BBB-5BEA7DC7270B}";
const QString kRadiator = "{519A3C49-EFBE-4804-8336-7FBC318064EE}";
const QString kDistribOther = "{99FA03CE-0015-44D7-8C0A-6E4E523FC82B}";
const QString kSanDwelling = "{C306397A-A612-4458-A912-5548B7494864}";
const QString kSanOfficeLow = "{B6F3B94C-2068-4E49-9C23-65794897978A}";
const QString kElecAverage = "{E2C09054-629C-427A-AD03-783CD0B4B0ED}";
const QString kExhaust = "{7221E345-E541-44DA-ACFA-0AFFF51078C8}";
const QString kPVSlanted = "{DEDC14E8-51BD-4312-A1AB-390A712C5BDB}";
const QString kHPAirCount = "{D56A739D-0B27-4A9B-8780-23BA69EC6246}";

struct Line {
  QString guid;
  double factor;
  TTecCateg kind;
};

std::vector<Line> linesOf(const TOrmaSys& s) {
  TLCAEquipInputs in;
  s.FillLCA(in, s.areas());
  std::vector<Line> out;
  for (const TLCAEquipInput& i : in) {
    EXPECT_TRUE(i.renovated);
    EXPECT_FALSE(i.reused);
    out.push_back({i.guid.toString(QUuid::WithBraces).toUpper(), i.factor, i.categ});
  }
  return out;
}

void expectLines(const std::vector<Line>& got, const std::vector<Line>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].guid, want[k].guid) << what << " line " << k;
    EXPECT_NEAR(got[k].factor, want[k].factor, 1e-9) << what << " line " << k;
    EXPECT_EQ(got[k].kind, want[k].kind) << what << " line " << k;
  }
}

// A project with the given floor areas per category (1..12).
struct Building {
  TOrmaProject p;
  explicit Building(std::initializer_list<std::pair<int, double>> areas,
                    TLCADataVersion data = datKBOB2022v7) {
    for (const auto& [c, a] : areas) p.setCatFloorArea(c, a);
    setDataVersion(data);
  }
  // With the calculation version of its data, so that the project computes with that data version.
  void setDataVersion(TLCADataVersion data) {
    p.LCACalcOpts().calcVersion = DataVersionCalcVersion(data);
    p.LCACalcOpts().dataVersion = data;
  }
  template <class T>
  T& sys(TOrmaTecType kind, std::initializer_list<std::pair<int, double>> areas) {
    p.Technical(kind)->setIsValid(true);
    TOrmaSys* s = p.Technical(kind)->AddSys(kind);
    for (int c = 1; c <= TecAreaCount; ++c) s->setArea(c, 0);
    for (const auto& [c, a] : areas) s->setArea(c, a);
    return *static_cast<T*>(s);
  }
};

class TechnicalLCA : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
    ASSERT_TRUE(s.lca.GetPosOfInd("GWP", gwp));
  }
  Shipped s;
  TIndPos gwp = 0;
};

}  // namespace

TEST(TechnicalLCALines, EachKindGivesItsDataSetsAndQuantities) {
  {
    Building b({{1, 200}});
    auto& prod = b.sys<TOrmaSysProd>(itProd, {{1, 200}});
    prod.Power = 30;
    expectLines(linesOf(prod), {{kProdStd, 6, tecProd}}, "standard production");
    prod.LenProbe = 150;
    expectLines(linesOf(prod), {{kProdStd, 6, tecProd}, {kProbe, 150, tecBHE}}, "with probes");
  }
  {
    Building b({{3, 100}});
    auto& d = b.sys<TOrmaSysDistrib>(itDistrib, {{3, 100}});
    expectLines(linesOf(d), {{kDistribOther, 100, tecDistrib}, {kRadiator, 100, tecDiffusion}}, "radiators");
    b.setDataVersion(datKBOB2012);
    EXPECT_EQ(linesOf(d).size(), 2u);
    EXPECT_EQ(linesOf(d)[0].kind, tecDiffusion);
  }
  {
    // Mixed building: dwellings, offices and schools; every area counts once.
    Building b({{1, 100}, {3, 50}, {9, 30}});
    auto& san = b.sys<TOrmaSysSanitary>(itSanitary, {{1, 100}, {3, 50}, {9, 30}});
    san.sanitaryAuto = true;
    expectLines(
        linesOf(san),
        {{kSanDwelling, 100, tecSanitary}, {kSanOfficeLow, 50, tecSanitary}, {kSanDwelling, 30, tecSanitary}},
        "mixed sanitary");
    san.sanitaryAuto = false;
    san.sanitaryTyp = lcaSanitaryAverageDwellingOfficeComplex;
    EXPECT_TRUE(linesOf(san).empty());
  }
  {
    Building b({{11, 80}});
    auto& e = b.sys<TOrmaSysElectrical>(itElectrical, {{11, 80}});
    e.elecAuto = true;
    expectLines(linesOf(e), {{kElecAverage, 80, tecElec}}, "electrical of category 11");
  }
  {
    Building b({{1, 100}});
    auto& v = b.sys<TOrmaSysVentil>(itVentil, {});
    v.IsEvac = true;
    expectLines(linesOf(v), {{kExhaust, 0, tecEvac}}, "exhaust without area");
  }
}

TEST(TechnicalLCALines, PhotovoltaicPowerFollowsItsProjectsSelfConsumption) {
  // 20 m² of mono cells, automatic power: 215 Wp/m² from the 2023 version on; Minergie-ECO counts
  // (1 − 0.3) × 0.4 + 0.3 = 0.58 of the yield: 20 × 215 × 0.58 / 1000 = 2.494 kWp.
  Building b({{1, 100}});
  auto& pv = b.sys<TOrmaSysPV>(itPV, {{1, 100}});
  pv.area = 20;
  pv.powerAuto = pv.FactorWpM2Auto = true;
  pv.techno = pvTechnoMono;
  b.p.PVAutoConso = 0.3;
  expectLines(linesOf(pv), {{kPVSlanted, 2.494, tecPV}}, "automatic power");

  // Another project with other settings, both open at once: each system reads its own.
  Building other({{1, 100}});
  other.p.LCACalcOpts().calcVersion = verMECO2018;
  auto& pv2 = other.sys<TOrmaSysPV>(itPV, {{1, 100}});
  pv2.area = 20;
  pv2.powerAuto = pv2.FactorWpM2Auto = true;
  // Before 2023: 100 Wp/m² and the whole yield: 2 kWp.
  expectLines(linesOf(pv2), {{kPVSlanted, 2, tecPV}}, "older version");
  expectLines(linesOf(pv), {{kPVSlanted, 2.494, tecPV}}, "first project unchanged");

  // The free norm with mode 2 counts the entered share only.
  other.p.setLCACalcNorm(cnFreeCh);
  other.p.PVAutoConso = 0.5;
  other.p.PVAutoConsoMode = 2;
  expectLines(linesOf(pv2), {{kPVSlanted, 1, tecPV}}, "entered share");
}

TEST_F(TechnicalLCA, ManufacturingImpactsFromTheDataSets) {
  // GWP of manufacture per unit from the shipped table: heat production 89.3 kg per kW, dwelling sanitary
  // 2.068 and simple office sanitary 0.893 kg per m².
  Building b({{1, 100}, {3, 50}, {9, 30}});
  auto& prod = b.sys<TOrmaSysProd>(itProd, {{1, 100}, {3, 50}, {9, 30}});
  prod.Power = 40;  // 180 m² × 40 W/m² = 7.2 kW
  EXPECT_NEAR(prod.CalcLCA().impManufacturing[gwp], 89.3 * 7.2, 1e-6);

  auto& san = b.sys<TOrmaSysSanitary>(itSanitary, {{1, 100}, {3, 50}, {9, 30}});
  san.sanitaryAuto = true;
  EXPECT_NEAR(san.CalcLCA().impManufacturing[gwp], 2.068 * 130 + 0.893 * 50, 1e-6);
  // The part adds its systems; a part not used gives nothing.
  EXPECT_NEAR(b.p.TecSanitary()->CalcLCA().impManufacturing[gwp], 2.068 * 130 + 0.893 * 50, 1e-6);
  b.p.TecSanitary()->setIsValid(false);
  EXPECT_EQ(b.p.TecSanitary()->CalcLCA().impTotal[gwp], 0);

  // A system without project computes nothing.
  TOrmaTechnical loose(nullptr, itProd);
  TOrmaSys* s = loose.AddSys(itProd);
  s->setArea(1, 100);
  EXPECT_EQ(s->CalcLCA().impTotal[gwp], 0);
  EXPECT_EQ(loose.CalcLCA().impTotal[gwp], 0);
}

TEST_F(TechnicalLCA, CategoryResultsAddUpToTheSystem) {
  // Dwellings, offices and a hospital area; every kind with lines that follow no area.
  Building b({{1, 120}, {3, 60}, {11, 20}});
  const std::initializer_list<std::pair<int, double>> served{{1, 120}, {3, 60}, {11, 20}};
  auto& hp = b.sys<TOrmaSysProd>(itProd, served);
  hp.ProdType = prodPAC;
  hp.nb = 2;
  auto& bhe = b.sys<TOrmaSysProd>(itProd, served);
  bhe.ProdType = prodBHE;
  bhe.IsMass = true;
  bhe.mass = 300;
  bhe.LenProbe = 200;
  auto& pv = b.sys<TOrmaSysPV>(itPV, served);
  pv.power = 10;
  auto& stc = b.sys<TOrmaSysSTC>(itSTC, served);
  stc.area = 12;
  auto& san = b.sys<TOrmaSysSanitary>(itSanitary, served);
  san.sanitaryAuto = true;
  auto& ven = b.sys<TOrmaSysVentil>(itVentil, served);
  ven.IsVMC = ven.IsCanadian = true;
  ven.IndivRoom = 3;
  auto& el = b.sys<TOrmaSysElectrical>(itElectrical, served);
  el.elecAuto = true;

  for (const TOrmaSys* sys : std::initializer_list<const TOrmaSys*>{&hp, &bhe, &pv, &stc, &san, &ven, &el}) {
    const TLCAPhasesOutput whole = sys->CalcLCA();
    ASSERT_GT(whole.impTotal[gwp], 0) << int(sys->kind());
    double sum = 0;
    for (int c = 1; c <= TecAreaCount; ++c) sum += sys->CalcLCAForAffect(c).impTotal[gwp];
    EXPECT_NEAR(sum, whole.impTotal[gwp], 1e-9 * whole.impTotal[gwp]) << int(sys->kind());
  }
  // The heat pump by count falls on the categories by their share of the area: offices 60 of 200 m².
  // Air/water heat pump per unit: 1128 kg GWP of manufacture.
  EXPECT_NEAR(hp.CalcLCAForAffect(3).impManufacturing[gwp], 1128 * 2 * 60 / 200.0, 1e-6);
  EXPECT_EQ(hp.CalcLCAForAffect(5).impTotal[gwp], 0);
}

TEST_F(TechnicalLCA, DetailedPartCountsItsComponents) {
  // Dwelling sanitary, 2.068 kg GWP of manufacture per m²; a component whose identifier is no data set
  // counts nothing; the systems of a detailed part are not counted.
  Building b({{1, 100}});
  b.sys<TOrmaSysSanitary>(itSanitary, {{1, 100}});
  TOrmaTechnical& part = *b.p.TecSanitary();
  part.setIsDetails(true);
  TOrmaTec* t = part.AddTec(kSanDwelling.mid(1, 36));  // without braces
  t->factor = 10;
  t->lifespan = 30;
  part.AddTec(QStringLiteral("not a data set"))->factor = 5;
  EXPECT_NEAR(t->impacts().impManufacturing[gwp], 20.68, 1e-9);
  EXPECT_EQ(part.tec(1)->impacts().impTotal[gwp], 0);
  EXPECT_NEAR(part.CalcLCA().impManufacturing[gwp], 20.68, 1e-9);
  TLCAEquip group;
  part.FillLCA(group, true);
  ASSERT_EQ(group.input.size(), 2);
  EXPECT_EQ(group.input[0].categ, tecSanitary);
  EXPECT_TRUE(group.input[1].guid.isNull());
}
