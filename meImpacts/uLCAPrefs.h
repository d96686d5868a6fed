#pragma once

// Display preferences of the LCA results: the colour of every impact category of tables and charts, a
// palette of 25 colours for materials, a slope value and the indicator positions per reference database.
// Colours are Windows colour values 0x00BBGGRR.
//
// File: the user option folder + "Vitrel.lca", an XML document with the root "LCAprefs", one child per
// colour field holding the decimal integer, "colors" with "color0" .. "color24", "slope", and "indPos0" ..
// "indPos2" (one per database) with "pos1" .. "pos4". mainPos and secondPos are not stored.

#include <QString>
#include <array>

#include "uLCATypes.h"

// For each indicator position 1..4, the index of an indicator of the connected database.
using TIndPositions = TIndArray<int>;

struct TLCAPrefs {
  int colManufacturing = 0;
  int colReplacement = 12632256;
  // Sienna: the white of earlier defaults did not show on the white plot of the charts.
  int colElimination = 2970272;
  int colTransport = 8421504;
  int colTecProd = 6711039;
  int colTecDistrib = 8434431;
  int colTecSanitary = 15112576;
  int colTecElectrical = 16761599;
  int colTecVentilation = 11715296;
  int colTecSTC = 12775618;
  int colTecPV = 11730943;
  int colEnergyHeating = 255;
  int colEnergyCooling = 16711680;
  int colEnergyDHW = 36095;
  int colEnergyLighting = 65535;
  int colEnergyVentilation = 32768;
  int colEnergyEquipment = 32896;
  int colTotalMaterials = 10789024;
  int colTotalTechnical = 15780518;
  // Sea green and purple: the earlier defaults were the solar-thermal green and the equipment-energy olive,
  // drawn beside them on one chart.
  int colTotalEnergy = 7451452;
  int colExcavations = 10498160;
  int colTotal = 88888888;  // the number 88888888, not a colour written in hexadecimal
  // Entry 22 is teal (white in earlier defaults, invisible on the plot).
  std::array<int, 25> colors{255,      16711680, 773189,   65535,   15592427, 2535675, 16711935,
                             14089933, 16776960, 16434686, 65280,   8388736,  128,     16705969,
                             5987163,  8618970,  12566463, 24064,   8388672,  25318,   40863,
                             9276813,  8421376,  0,        16711808};
  int slope = 0;
  std::array<TIndPositions, LCADataBaseCount> IndPos{TIndPositions{{2, 1, 3, 0}}, TIndPositions{{1, 0, 2, 3}},
                                                     TIndPositions{{1, 0, 2, 3}}};
  std::array<int, LCADataBaseCount> mainPos{1, 1, 1};
  std::array<int, LCADataBaseCount> secondPos{3, 2, 2};
  friend bool operator==(const TLCAPrefs&, const TLCAPrefs&) = default;
};
using pTLCAPrefs = TLCAPrefs*;

// The default preferences.
TLCAPrefs DefaultLCAPrefs();

// ---- colours on the charts' ground

// The colour value of red, green and blue (0..255 each).
constexpr int LCAColorRgb(int red, int green, int blue) {
  return red | (green << 8) | (blue << 16);
}

// How far apart two colours look (0 for equal colours; about 765 for black and white): the distance of
// their red, green and blue weighted as the eye sees them.
double ChartColorDistance(int a, int b);
// A series filled in a colour shows on the plot's ground when the two colours are at least
// ChartMinBackgroundDistance apart; two series side by side can be told apart when their colours are at
// least ChartMinSeriesDistance apart.
extern const double ChartMinBackgroundDistance;
extern const double ChartMinSeriesDistance;
// The colour of the outline of a series drawn in `color` on `background`: none (LCAColorNone) when the
// colour shows by itself, else a darker (on a light plot) or lighter shade of it that shows.
int ChartOutlineColor(int color, int background);
// The colour itself when it shows on the background, else the shade of its outline (ChartOutlineColor).
int ChartShownColor(int color, int background);
// The ground the charts, their legends and the tables' swatches draw the palette's colours on: white.
inline constexpr int LCAChartGround = LCAColorRgb(255, 255, 255);

// ---- the palette

// The colour of the material palette for a list index (index mod 25, any index, negative ones included).
int LCAPaletteColor(const TLCAPrefs& prefs, int index);
// The colour of a result row or series by its index: the first 24 entries of the palette in turn (negative
// indices count as 0), so that the 25th colour stays free for totals.
int LCAResultColor(const TLCAPrefs& prefs, int index);
// Both hand out an entry as it shows on LCAChartGround (ChartShownColor): an entry too close to the ground
// (the near-white of a palette, a white chosen by the user) comes as a darker shade of itself, the same in
// the rows' swatches as in the charts.

// Writes the preferences file, replacing the old one only when the new one is complete. False with a
// message when it cannot be written.
bool SaveLCAPrefs(const TLCAPrefs& prefs, const QString& fileName, QString* error = nullptr);
// Reads the file into prefs. False, prefs untouched, when the file does not exist or is not readable XML.
// A colour text that is not an integer reads 0; a missing element leaves its field as it was; mainPos and
// secondPos are never changed.
bool LoadLCAPrefs(TLCAPrefs& prefs, const QString& fileName, QString* error = nullptr);
// The same from the document text.
bool LoadLCAPrefsFromBytes(TLCAPrefs& prefs, const QByteArray& data, QString* error = nullptr);
QByteArray SaveLCAPrefsToBytes(const TLCAPrefs& prefs);
