// The evolution of a building's impacts year by year on the shipped sample projects: one result per year of
// the building's life, the last year equal to the whole-life result, and the project left exactly as it was
// (its file text, LCA options and building record) whether the run ends, is cancelled, meets a failing year
// or an exception.

#include <gtest/gtest.h>

#include <stdexcept>

#include "../shell/sample_projects_support.h"
#include "lca_report_support.h"
#include "uLCAArith.h"
#include "uLCABuilding.h"
#include "uLCAEvolution.h"
#include "uLCAPrefs.h"
#include "uOrmaProject.h"

using namespace lcareporttest;

namespace {

struct RecordingProgress : TLCAEvolutionProgress {
  int maximum = -1;
  QList<std::pair<int, int>> steps;  // (position, year)
  int cancelAtYear = 0;
  void SetMaximum(int m) override { maximum = m; }
  bool SetPosition(int position, int year) override {
    steps.append({position, year});
    return year != cancelAtYear;
  }
};

// What the evolution must leave as it found it.
struct ProjectState {
  QString fileText;
  TLCACalcOptions options;
  TLCABuilding building;
  bool modified;
  explicit ProjectState(TOrmaProject& p)
      : fileText(p.ProjectFileText()),
        options(p.LCACalcOpts()),
        building(p.LCABuilding()),
        modified(p.GetModified()) {}
  void expectUnchanged(TOrmaProject& p) const {
    EXPECT_EQ(p.ProjectFileText(), fileText);
    EXPECT_TRUE(p.LCACalcOpts() == options);
    EXPECT_TRUE(p.LCABuilding() == building);
    EXPECT_EQ(p.GetModified(), modified);
  }
};

bool programCalc(TLCABuilding& b, TLCANorm norm, const TLCACalcOptions& o) {
  QString error;
  return CalcBuildingLCA(b, norm, o, error);
}

class LCAEvolution : public ShippedData {};

}  // namespace

TEST_F(LCAEvolution, SampleProjectsYearByYear) {
  sampletest::ProgramLibraries libs;
  for (const char* name : {sampletest::kHouse, sampletest::kApartments}) {
    SCOPED_TRACE(name);
    auto p = sampletest::openSample(name);
    ASSERT_TRUE(p->CalcLCA(-1)) << p->LCAMessages().join("\n").toStdString();
    const ProjectState before(*p);
    const int L = p->bls();
    ASSERT_EQ(L, 60);

    RecordingProgress progress;
    QList<TLCAOutput> years;
    ASSERT_EQ(ComputeLCAEvolution(p.get(), years, &progress), TLCAEvolutionEnd::completed);
    before.expectUnchanged(*p);
    ASSERT_EQ(years.size(), L);
    EXPECT_EQ(progress.maximum, L);
    ASSERT_EQ(progress.steps.size(), L);
    EXPECT_EQ(progress.steps.last(), std::make_pair(L - 1, L));
    // The last year is the whole life; manufacture is the same every year, replacements are not.
    for (TIndPos k = 1; k <= 4; ++k) {
      EXPECT_DOUBLE_EQ(years.last().impTotal[k], before.building.output.impTotal[k]) << k;
      EXPECT_DOUBLE_EQ(years[9].impPhases.impManufacturing[k], years[59].impPhases.impManufacturing[k]) << k;
    }
    EXPECT_NE(years[9].impPhases.impReplacement, years[59].impPhases.impReplacement);
  }
}

// The shipped sample window of the catalogue at 1200 m² in the sample house (Minergie-ECO: fractional
// replacements) counts year by year as the house's layers do: in year y the share y / 60 of its whole-life
// impacts, not all of them from the first year; year 60 is the whole life.
TEST_F(LCAEvolution, CatalogueElementCountsItsShareYearByYear) {
  sampletest::ProgramLibraries libs;
  auto p = sampletest::openSample(sampletest::kHouse);
  ASSERT_EQ(p->LCACalcNorm(), cnMinergieEco);
  ASSERT_GT(p->LCACalcOpts().calcVersion, verMECO2011);
  QList<TLCAOutput> house;
  ASSERT_EQ(ComputeLCAEvolution(p.get(), house, nullptr), TLCAEvolutionEnd::completed);

  const TBTKMaterialDB* sample = nullptr;
  for (int d = 0; d < libs.materials.MaterialsDBCount() && !sample; ++d) {
    const TMaterialsDB* db = libs.materials.MaterialsDBFromIndex(d);
    for (int i = 0; db && i < db->Count() && !sample; ++i)
      if (db->GetMaterials(i)->GetDisplayName("", "en") == "Timber window (sample)")
        sample = dynamic_cast<const TBTKMaterialDB*>(db->GetMaterials(i));
  }
  ASSERT_NE(sample, nullptr);
  TOrmaItem* window = p->AddItem(false);
  window->SetInfos(sample->GetVariation(0)->id + ".CH", true, false);
  window->setArea(1200);
  ASSERT_TRUE(p->CalcLCA(-1)) << p->LCAMessages().join("\n").toStdString();
  const TLCAElement* whole = nullptr;
  for (const TLCAElement& e : p->LCABuilding().elements)
    if (e.id == window->GUId()) whole = &e;
  ASSERT_NE(whole, nullptr);
  const TLCAImpacts windowWhole = whole->output.impTotal;

  QList<TLCAOutput> years;
  ASSERT_EQ(ComputeLCAEvolution(p.get(), years, nullptr), TLCAEvolutionEnd::completed);
  ASSERT_EQ(years.size(), 60);
  for (const int year : {1, 2, 30, 59, 60}) {
    SCOPED_TRACE(year);
    for (TIndPos k = 1; k <= 4; ++k) {
      ASSERT_GT(windowWhole[k], 0);
      const double added = years[year - 1].impPhases.impTotal[k] - house[year - 1].impPhases.impTotal[k];
      EXPECT_NEAR(added, windowWhole[k] * year / 60, 1e-9 * windowWhole[k]) << k;
    }
  }
}

// An element whose construction cannot be found is left out of every year, as the building page and the
// report leave it out; the rest of the building is computed year by year, not drawn at zero.
TEST_F(LCAEvolution, WhatIsLeftOutCountsInNoYearAndTheRestIsComputed) {
  sampletest::ProgramLibraries libs;
  auto p = sampletest::openSample(sampletest::kHouse);
  QList<TLCAOutput> house;
  ASSERT_EQ(ComputeLCAEvolution(p.get(), house, nullptr), TLCAEvolutionEnd::completed);
  TOrmaItem* lost = p->AddItem(false);
  lost->SetInfos("7B1D2C3E-0000-4000-8000-00000000DEAD", false, false);
  lost->setName("Mur disparu");
  lost->setArea(50);
  EXPECT_FALSE(p->CalcLCA(-1));
  ASSERT_EQ(p->LCAMessages().size(), 1);
  const TLCAImpacts whole = p->LCABuilding().output.impTotal;

  QList<TLCAOutput> years;
  ASSERT_EQ(ComputeLCAEvolution(p.get(), years, nullptr), TLCAEvolutionEnd::completed);
  ASSERT_EQ(years.size(), 60);
  ASSERT_EQ(p->LCAMessages().size(), 1);
  EXPECT_TRUE(p->LCAMessages()[0].contains("Mur disparu"));
  for (TIndPos k = 1; k <= 4; ++k) {
    ASSERT_GT(whole[k], 0) << k;
    EXPECT_DOUBLE_EQ(years.last().impTotal[k], whole[k]) << k;
    for (const int year : {1, 30, 60}) EXPECT_EQ(years[year - 1].impTotal[k], house[year - 1].impTotal[k]);
  }
}

// Cancel, a failing year and an exception, each at year 10.
TEST_F(LCAEvolution, EndsEarlyOrFailsWithoutChangingTheProject) {
  sampletest::ProgramLibraries libs;
  auto p = sampletest::openSample(sampletest::kApartments);
  ASSERT_TRUE(p->CalcLCA(-1));
  const ProjectState before(*p);
  enum class How { cancel, fail, raise };
  const struct {
    How how;
    TLCAEvolutionEnd end;
    qsizetype years;
  } cases[] = {{How::cancel, TLCAEvolutionEnd::cancelled, 0},
               {How::fail, TLCAEvolutionEnd::completed, 60},
               {How::raise, TLCAEvolutionEnd::completed, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.how));
    RecordingProgress progress;
    if (c.how == How::cancel) progress.cancelAtYear = 10;
    int calls = 0;
    const auto calc = [&](TLCABuilding& b, TLCANorm norm, const TLCACalcOptions& o) {
      ++calls;
      if (o.year == 10 && c.how == How::fail) return false;
      if (o.year == 10 && c.how == How::raise) throw std::runtime_error("year 10");
      return programCalc(b, norm, o);
    };
    QList<TLCAOutput> years{TLCAOutput{}};
    if (c.how == How::raise) {
      EXPECT_THROW(ComputeLCAEvolution(p.get(), years, &progress, calc), std::runtime_error);
    } else {
      EXPECT_EQ(ComputeLCAEvolution(p.get(), years, &progress, calc), c.end);
    }
    EXPECT_EQ(years.size(), c.years);
    EXPECT_EQ(calls, c.how == How::fail ? 60 : 10);
    before.expectUnchanged(*p);
    if (c.how == How::fail) {
      EXPECT_EQ(years[9].impTotal, TLCAImpacts{});  // the failing year counts as zero
      EXPECT_GT(years[10].impTotal[1], years[8].impTotal[1]);
      EXPECT_EQ(years[9].status[1].global, LCAred);
    }
  }
}

// The series: ticked ones in order, each year divided by q, the preference colours; q ≤ 0 draws zeros.
TEST(LCAEvolutionSeries, DividedTickedSeriesInOrder) {
  TLCAOutput y1, y2;
  InitLCAOutput(y1);
  InitLCAOutput(y2);
  y1.impPhases.impTotal = {{10, 20, 30, 40}};
  y2.impPhases.impTotal = {{20, 40, 60, 80}};
  y1.impEnergy.impTotal = {{1, 2, 3, 4}};
  y1.impTotal = {{11, 22, 33, 44}};
  const TLCAPrefs prefs = DefaultLCAPrefs();
  EXPECT_DOUBLE_EQ(EvolutionDivisor(false, false, 250, 60), 1);
  EXPECT_DOUBLE_EQ(EvolutionDivisor(true, false, 250, 60), 250);
  EXPECT_DOUBLE_EQ(EvolutionDivisor(true, true, 250, 60), 15000);
  EXPECT_DOUBLE_EQ(EvolutionDivisor(false, true, 250, 60), 60);
  EXPECT_DOUBLE_EQ(EvolutionDivisor(true, true, 0, 60), 0);

  const auto s = EvolutionChartSeries({y1, y2}, {true, false, true, true}, 10, prefs);
  ASSERT_EQ(s.size(), 3);
  EXPECT_EQ(s[0][0].couleur, prefs.colTotalMaterials);
  EXPECT_EQ(s[1][0].couleur, prefs.colTotalEnergy);
  EXPECT_EQ(s[2][0].couleur, prefs.colTotal);
  ASSERT_EQ(s[0].size(), 2);
  EXPECT_DOUBLE_EQ(s[0][1].impacts[4], 8);
  EXPECT_DOUBLE_EQ(s[2][0].impacts[2], 2.2);
  const auto zero = EvolutionChartSeries({y1}, {true, true, true, true}, 0, prefs);
  ASSERT_EQ(zero.size(), 4);
  for (const auto& series : zero) EXPECT_EQ(series[0].impacts, TLCAImpacts{});
  EXPECT_TRUE(EvolutionChartSeries({y1}, {false, false, false, false}, 1, prefs).isEmpty());
}
