// Display preferences of the LCA results and their file.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "uLCAPrefs.h"

namespace {

QByteArray prefsDoc(const QByteArray& inner) {
  return "<?xml version=\"1.0\"?><LCAprefs>" + inner + "</LCAprefs>";
}

}  // namespace

TEST(LCAPrefs, Defaults) {
  const TLCAPrefs p = DefaultLCAPrefs();
  EXPECT_EQ(p.colReplacement, 0xC0C0C0);
  EXPECT_EQ(p.colTecDistrib, 0x80B2FF);
  EXPECT_EQ(p.colEnergyDHW, 0x008CFF);
  EXPECT_EQ(p.colTotal, 88888888);
  EXPECT_EQ(p.colors[2], 773189);
  EXPECT_EQ(p.colors[24], 16711808);
  EXPECT_EQ(p.IndPos[dbKBOB], (TIndPositions{{2, 1, 3, 0}}));
  EXPECT_EQ(p.IndPos[dbLux], (TIndPositions{{1, 0, 2, 3}}));
  EXPECT_EQ(p.secondPos[dbKBOB], 3);
  EXPECT_EQ(LCAPaletteColor(p, 25), p.colors[0]);
  EXPECT_EQ(LCAPaletteColor(p, -1), p.colors[24]);
}

// No palette colour is handed out too close to the charts' white ground, neither the near-white of the
// default palette (entry 4) nor a white or a pale grey chosen by the user: such an entry comes as a darker
// shade of itself, for the rows' swatches and the series alike; a colour that shows comes as it is.
TEST(LCAPrefs, PaletteColoursShowOnTheChartsGround) {
  TLCAPrefs user = DefaultLCAPrefs();
  user.colors[0] = LCAColorRgb(255, 255, 255);
  user.colors[7] = LCAColorRgb(250, 250, 250);
  user.colors[24] = LCAColorRgb(255, 255, 240);
  for (const TLCAPrefs& p : {DefaultLCAPrefs(), user})
    for (int i = -1; i <= int(p.colors.size()); ++i) {
      SCOPED_TRACE(i);
      for (const int handed : {LCAPaletteColor(p, i), LCAResultColor(p, i)})
        EXPECT_GE(ChartColorDistance(handed, LCAChartGround), ChartMinBackgroundDistance) << handed;
    }
  const TLCAPrefs p = DefaultLCAPrefs();
  ASSERT_LT(ChartColorDistance(p.colors[4], LCAChartGround), ChartMinBackgroundDistance);
  EXPECT_EQ(LCAPaletteColor(p, 4), ChartOutlineColor(p.colors[4], LCAChartGround));
  EXPECT_EQ(LCAResultColor(p, 4), LCAPaletteColor(p, 4));
  EXPECT_EQ(LCAPaletteColor(p, 1), p.colors[1]);
  EXPECT_EQ(LCAResultColor(p, 3), p.colors[3]);  // yellow shows on white
}

TEST(LCAPrefs, SaveThenLoadKeepsEveryStoredField) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Vitrel.lca");
  TLCAPrefs p;
  p.colManufacturing = 1;
  p.colEnergyDHW = 2;
  p.colEnergyCooling = 3;
  p.colTotal = 4;
  p.colors[24] = 5;
  p.slope = 15;
  p.IndPos[dbOkobauDat] = TIndPositions{{9, 10, 11, 12}};
  p.mainPos = {4, 4, 4};
  ASSERT_TRUE(SaveLCAPrefs(p, file));

  TLCAPrefs q;
  ASSERT_TRUE(LoadLCAPrefs(q, file));
  TLCAPrefs expected = p;
  expected.mainPos = DefaultLCAPrefs().mainPos;  // not stored
  EXPECT_EQ(q, expected);

  // the file's element order: domestic hot water before cooling
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_LT(text.indexOf("colEnergyDHW"), text.indexOf("colEnergyCooling"));
  EXPECT_GT(text.indexOf("<indPos2>"), 0);
  EXPECT_EQ(text.indexOf("mainPos"), -1);
}

TEST(LCAPrefs, ReadingRules) {
  TLCAPrefs p;
  p.IndPos[dbOkobauDat] = TIndPositions{{7, 7, 7, 7}};
  p.colTecPV = 99;
  // any order; a non-integer text reads 0; a missing indPos1 or colour element keeps the value
  ASSERT_TRUE(LoadLCAPrefsFromBytes(
      p, prefsDoc("<colEnergyCooling>2</colEnergyCooling><colEnergyDHW>1</colEnergyDHW><slope>abc</slope>"
                  "<colors><color3>77</color3></colors><indPos0><pos1>3</pos1><pos4>1</pos4></indPos0>")));
  EXPECT_EQ(p.colEnergyDHW, 1);
  EXPECT_EQ(p.colEnergyCooling, 2);
  EXPECT_EQ(p.slope, 0);
  EXPECT_EQ(p.colors[3], 77);
  EXPECT_EQ(p.colors[4], DefaultLCAPrefs().colors[4]);
  EXPECT_EQ(p.IndPos[dbKBOB], (TIndPositions{{3, 1, 3, 1}}));  // missing pos children keep their values
  EXPECT_EQ(p.IndPos[dbOkobauDat], (TIndPositions{{7, 7, 7, 7}}));
  EXPECT_EQ(p.colTecPV, 99);
}

TEST(LCAPrefs, MissingOrBrokenFileLeavesThePreferences) {
  QTemporaryDir dir;
  TLCAPrefs p;
  p.slope = 12;
  const TLCAPrefs before = p;
  EXPECT_FALSE(LoadLCAPrefs(p, dir.filePath("none.lca")));
  EXPECT_EQ(p, before);
  QString error;
  EXPECT_FALSE(LoadLCAPrefsFromBytes(p, prefsDoc("<slope>3</slope>").left(40), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(p, before);
}
