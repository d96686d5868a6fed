// The home page without its widgets: the lists of thresholds and versions a norm allows, the correction of a
// project's values the norm does not allow (marked and told, never silent), and the norm summary.

#include <gtest/gtest.h>

#include "uHomePageState.h"
#include "uOrmaProject.h"

namespace {

QStringList texts(const std::vector<TChoiceEntry>& entries) {
  QStringList l;
  for (const TChoiceEntry& e : entries) l << e.text;
  return l;
}

TEST(HomePageLists, OfferWhatTheNormAllows) {
  // SIA 390/1: one threshold, one calculation version, three data versions.
  THomePageLists l = HomePageLists(cn3901, true, limSIA3901, verMECO2023, datKBOB2022v7);
  EXPECT_EQ(texts(l.thresholds), QStringList{"SIA3901:2025"});
  EXPECT_EQ(texts(l.calcVersions), QStringList{"2023"});
  EXPECT_EQ(texts(l.dataVersions),
            (QStringList{"KBOB 2009/1:2022 ver 6.0", "KBOB 2009/1:2022 ver 6.2", "KBOB 2009/1:2022 ver 7"}));
  EXPECT_EQ(l.dataVersionIndex, 2);
  EXPECT_FALSE(l.thresholdCorrected || l.calcVersionCorrected || l.dataVersionCorrected);

  // Luxembourg: its two data sets sorted by name, the project's one selected; no calculation version.
  l = HomePageLists(cnLux, true, limNone, verMECO2016, datOko2016);
  EXPECT_EQ(texts(l.dataVersions), (QStringList{"Materialdatenbank Lenoz 2016", "ÖkobauDat 2016"}));
  EXPECT_EQ(l.dataVersionIndex, 1);
  EXPECT_TRUE(l.calcVersions.empty());
  EXPECT_EQ(l.calcVersion, verMECO2016);
  EXPECT_FALSE(l.calcVersionCorrected);

  // Minergie-ECO: thresholds 1 to 4.
  l = HomePageLists(cnMinergieEco, true, limMinergiePEco, verMECO2023, datKBOB2022v7);
  EXPECT_EQ(texts(l.thresholds),
            (QStringList{"Minergie-ECO", "Minergie-P ECO", "Minergie-A", "Minergie-A ECO"}));
  EXPECT_EQ(l.thresholdIndex, 1);

  // Outside LCA mode only the thresholds are listed.
  l = HomePageLists(cnMinergieEco, false, limMinergieEco, verMECO2011, datKBOB2011);
  EXPECT_TRUE(l.calcVersions.empty() && l.dataVersions.empty());
}

TEST(HomePageLists, ValuesTheNormRefusesAreCorrectedToFirstAndLast) {
  struct Case {
    const char* name;
    TLCANorm norm;
    int threshold, calcVersion, dataVersion;
    int wantThreshold, wantCalc, wantData;
    bool corrected[3];
  };
  const Case cases[] = {
      {"2000 W with a Minergie threshold",
       cn2000W,
       limMinergieEco,
       verMECO2023,
       datKBOB2022v7,
       limSIA2040_2011,
       verMECO2023,
       datKBOB2022v7,
       {true, false, false}},
      {"SIA 390/1 with an old calculation version",
       cn3901,
       limSIA3901,
       verMECO2016,
       datKBOB2022v7,
       limSIA3901,
       verMECO2023,
       datKBOB2022v7,
       {false, true, false}},
      {"2023 with KBOB 2014",
       cnMinergieEco,
       limMinergieEco,
       verMECO2023,
       datKBOB2014,
       limMinergieEco,
       verMECO2023,
       datKBOB2022v7,
       {false, false, true}},
      {"all three",
       cn3901,
       limNone,
       verMECO2011,
       datKBOB2011,
       limSIA3901,
       verMECO2023,
       datKBOB2022v7,
       {true, true, true}},
  };
  for (const Case& c : cases) {
    const THomePageLists l = HomePageLists(c.norm, true, c.threshold, c.calcVersion, c.dataVersion);
    EXPECT_EQ(l.threshold, c.wantThreshold) << c.name;
    EXPECT_EQ(l.calcVersion, c.wantCalc) << c.name;
    EXPECT_EQ(l.dataVersion, c.wantData) << c.name;
    EXPECT_EQ(l.thresholdCorrected, c.corrected[0]) << c.name;
    EXPECT_EQ(l.calcVersionCorrected, c.corrected[1]) << c.name;
    EXPECT_EQ(l.dataVersionCorrected, c.corrected[2]) << c.name;

    // Written into the project: marked modified, one sentence per change.
    TOrmaProject p;
    p.setLCACalcNorm(c.norm);
    p.LCACalcOpts().threshold = TLCAThreshold(c.threshold);
    p.LCACalcOpts().calcVersion = TLCACalcVersion(c.calcVersion);
    p.LCACalcOpts().dataVersion = TLCADataVersion(c.dataVersion);
    p.ResetModified(false);
    const QStringList said = ApplyHomePageCorrections(p, l, nullptr);
    EXPECT_EQ(said.size(), int(c.corrected[0]) + int(c.corrected[1]) + int(c.corrected[2])) << c.name;
    EXPECT_TRUE(p.Modified()) << c.name;
    EXPECT_EQ(p.LCACalcOpts().threshold, c.wantThreshold) << c.name;
    EXPECT_EQ(p.LCACalcOpts().calcVersion, c.wantCalc) << c.name;
    EXPECT_EQ(p.LCACalcOpts().dataVersion, c.wantData) << c.name;
  }
}

TEST(HomePageLists, AllowedValuesLeaveTheProjectUnmodified) {
  TOrmaProject p;
  p.setMode(modECO);
  p.setLCACalcNorm(cn2000W);
  p.LCACalcOpts().threshold = limSIA2040_2017;
  p.LCACalcOpts().calcVersion = verMECO2023;
  p.LCACalcOpts().dataVersion = datKBOB2022v62;
  p.ResetModified(false);
  const THomePageLists l = HomePageListsOf(p, datKBOB2022v62);
  EXPECT_TRUE(ApplyHomePageCorrections(p, l, nullptr).isEmpty());
  EXPECT_FALSE(p.Modified());
  EXPECT_EQ(l.dataVersions[size_t(l.dataVersionIndex)].text, "KBOB 2009/1:2022 ver 6.2");
}

TEST(HomePageSummary, NormRulesAsEscapedRows) {
  const TTranslateProc echo = [](const QString& id, const QString&) { return "[" + id + "]"; };
  const QString html = HomePageHtml(modECO, true, cnLux, "Lux <&>", echo);
  EXPECT_TRUE(html.contains("[OrmaModeDescECO]"));
  EXPECT_TRUE(html.contains("<font color=\"blue\">Lux &lt;&amp;&gt;</font>"));
  EXPECT_TRUE(html.contains("ÖkobauDat, Materialdatenbank für LENOZ"));
  EXPECT_TRUE(html.contains("Ienv, Iprim, Ieco12"));
  EXPECT_TRUE(html.contains("[lca_info_materials_lenoz]"));
  EXPECT_TRUE(html.contains("[lca_info_quickcalc]"));
  EXPECT_TRUE(html.contains(">30<"));  // the norm's fixed study period, not translated
  EXPECT_TRUE(html.contains("[LCAnbReplType_3]"));
  EXPECT_EQ(html.count("<tr>"), 10);
  const QString free = HomePageHtml(modPHBECO, true, cnFreeCh, "free", echo);
  EXPECT_TRUE(free.contains("[lca_info_evalspan_any]"));
  EXPECT_TRUE(free.contains("[lca_info_matrepl_any]"));
  EXPECT_TRUE(free.contains("[lca_info_operations_1]"));
  EXPECT_TRUE(free.contains("[lca_info_transport]"));
  // Building physics only: the description alone.
  const QString phb = HomePageHtml(modPHB, false, cnLux, "Lux", echo);
  EXPECT_TRUE(phb.contains("[OrmaModeDescElemsPHB]"));
  EXPECT_FALSE(phb.contains("<table"));
}

}  // namespace
