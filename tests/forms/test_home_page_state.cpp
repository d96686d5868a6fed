// The home page without its widgets: the lists of thresholds and versions a norm allows, the correction of a
// project's values the norm does not allow (marked and told, never silent), and the norm summary.

#include <gtest/gtest.h>

#include "FakeTharmelServices.h"
#include "uHomePageState.h"
#include "uOrmaProject.h"
#include "uOrmaTechnical.h"
#include "uProjectPageState.h"
#include "uTranslater.h"

namespace forms_test_home_page_state {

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

// A threshold to the first the norm allows, a calculation version to the one the project computes with
// (ResolvedLCACalcVersion: the norm's default), a data version to the last in the list.
TEST(HomePageLists, ValuesTheNormRefusesAreCorrected) {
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
      {"DGNB with the calculation version 2011: its default 2021, not its newest",
       cnDGNB,
       limNone,
       verMECO2011,
       datKBOB2022,
       limNone,
       verMECO2021,
       datKBOB2022,
       {false, true, false}},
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

// The sentence of a correction in the four languages of the shipped dictionary: whatever the field's name,
// singular or plural, it reads right.
TEST(HomePageLists, ACorrectionIsToldInTheFourLanguages) {
  FakeTharmelServices services;
  TTranslater* translater = services.UseShippedDictionary();
  const TTranslateProc translate = [&](const QString& id, const QString& def) {
    return translater->Translate(id, def);
  };
  const THomePageLists l = HomePageLists(cn2000W, true, limMinergieEco, verMECO2023, datKBOB2022v7);
  const char* const sentences[] = {
      "Valeurs limites : choix non admis par la norme, %1 remplacé par %2",
      "Grenzwerte: von der Norm nicht zugelassene Wahl, %1 durch %2 ersetzt",
      "Target values: choice not allowed by the norm, %1 replaced by %2",
      "Valori limite: scelta non ammessa dalla norma, %1 sostituito da %2",
  };
  for (int lang = 0; lang < 4; ++lang) {
    translater->SetActiveLang(lang);
    EXPECT_EQ(HomePageCorrectionTexts(limMinergieEco, verMECO2023, datKBOB2022v7, l, translate),
              QStringList{QString::fromUtf8(sentences[lang])
                              .arg(ThresholdName(limMinergieEco), ThresholdName(limSIA2040_2011))})
        << lang;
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

// A new project holds a limit, a calculation version and a data version its norm allows, in every mode: the
// home page has nothing to correct, so the untouched project is not marked modified.
TEST(HomePageLists, ANewProjectHasNothingToCorrect) {
  for (int mode : {modPHB, modECO, modPHBECO}) {
    TOrmaProject p;
    p.setMode(TOrmaMode(mode));
    p.ResetModified(false);
    const TLCACalcOptions& o = p.LCACalcOpts();
    const THomePageLists l = HomePageListsOf(p, o.dataVersion);
    EXPECT_FALSE(l.thresholdCorrected || l.calcVersionCorrected || l.dataVersionCorrected) << mode;
    EXPECT_TRUE(ApplyHomePageCorrections(p, l, nullptr).isEmpty()) << mode;
    EXPECT_FALSE(p.Modified()) << mode;
  }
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

// The status tiles: which show, how each is coloured and enabled, when its add button shows.
TEST(HomeStatusTiles, VisibilityColourAndAddButtonByStatus) {
  const auto byName = [](const std::vector<THomeTile>& tiles, const char* button) {
    for (const THomeTile& t : tiles)
      if (t.button == QLatin1String(button)) return t;
    ADD_FAILURE() << button;
    return THomeTile{};
  };
  // Building physics of elements: the envelope tile alone; absent, so silver, disabled, its add button shown.
  THomeStatusInput in;
  std::vector<THomeTile> tiles = HomeStatusTiles(in);
  ASSERT_EQ(tiles.size(), 12u);
  for (const THomeTile& t : tiles)
    EXPECT_EQ(t.visible, t.button == "cd__ThermalEnvelope") << t.button.toStdString();
  THomeTile env = byName(tiles, "cd__ThermalEnvelope");
  EXPECT_EQ(env.panel, "paThermalEnvelope");
  EXPECT_EQ(HomeTileColor(env.status), 0xC0C0C0u);
  EXPECT_FALSE(HomeTileEnabled(env));
  EXPECT_TRUE(HomeTileAddVisible(env));
  // A complete envelope is green with no add button; an incomplete one coral, enabled.
  in.envelope = staOk;
  env = byName(HomeStatusTiles(in), "cd__ThermalEnvelope");
  EXPECT_EQ(HomeTileColor(env.status), 0x90EE90u);
  EXPECT_TRUE(HomeTileEnabled(env));
  EXPECT_FALSE(HomeTileAddVisible(env));
  in.envelope = staKO;
  EXPECT_EQ(HomeTileColor(byName(HomeStatusTiles(in), "cd__ThermalEnvelope").status), 0xFF7F50u);

  // Whole-building LCA: internal and unheated tiles; technical parts and energy only when they count; the
  // excavation only when the norm counts preparatory works.
  in.isLCA = true;
  in.wholeBuilding = true;
  in.technical[itVentil] = staKO;
  tiles = HomeStatusTiles(in);
  EXPECT_TRUE(byName(tiles, "cd__InternalElements").visible);
  EXPECT_TRUE(byName(tiles, "cd__ElementsNH").visible);
  EXPECT_FALSE(byName(tiles, "cd__TecVentilation").visible);
  EXPECT_FALSE(byName(tiles, "cd__EnergyConso").visible);
  EXPECT_FALSE(byName(tiles, "cd__Excavation").visible);
  in.isLCATechnical = in.isLCAEnergy = in.prepWorksCounted = true;
  in.excavation = ExcavationStatus(10, 0, 3);
  tiles = HomeStatusTiles(in);
  const THomeTile vent = byName(tiles, "cd__TecVentilation");
  EXPECT_TRUE(vent.visible);
  EXPECT_EQ(vent.status, staKO);
  EXPECT_EQ(vent.addButton, "bbDescAddVentil");
  EXPECT_TRUE(HomeTileAddVisible(byName(tiles, "cd__TecPV")));
  const THomeTile energy = byName(tiles, "cd__EnergyConso");
  EXPECT_TRUE(energy.visible);
  EXPECT_FALSE(HomeTileAddVisible(energy));  // no add button, even when absent
  const THomeTile excav = byName(tiles, "cd__Excavation");
  EXPECT_TRUE(excav.visible);
  EXPECT_EQ(HomeTileColor(excav.status), 0xFF7F50u);
  // Elements only: no excavation tile.
  in.wholeBuilding = false;
  EXPECT_FALSE(byName(HomeStatusTiles(in), "cd__Excavation").visible);
}

}  // namespace forms_test_home_page_state
