/*
 * Turns the LCA display preferences into an XML document and back, and decides which colour the
 * charts really draw. Saving and loading walk the same table of element names and member pointers,
 * so both sides agree on what a field is called. Loading works on a copy and hands it over only at
 * the end, so a failed load leaves the caller's preferences alone. A palette colour goes from an
 * index through ChartShownColor, which measures how far it lies from the ground and replaces one
 * that is too close by a shade of itself.
 */
#include "uLCAPrefs.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <utility>

#include "uHelpersXml.h"
#include "uLCAUtilsResults.h"

namespace {

// Weights of the colour distance ("red mean" approximation of how the eye weighs the three primaries).
constexpr double kRedMeanScale = 256;
constexpr double kGreenWeight = 4;
constexpr double kBaseWeight = 2;
constexpr int kChannelMax = 255;
// An outline is this share of the way from the colour towards black (light plot) or white (dark plot).
constexpr double kOutlineShade = 0.55;

// The palette's entry at a position taken as it is (0..24).
int paletteEntry(const TLCAPrefs& prefs, int position) {
  // Neither this function nor std::array checks the position, so the caller must bring it into
  // 0..24 first, as both index functions below do with their modulo.
  return ChartShownColor(prefs.colors[static_cast<std::size_t>(position)], LCAChartGround);
}

// The colour fields in file order (domestic hot water before cooling).
const std::array<std::pair<const char*, int TLCAPrefs::*>, 22>& colourFields() {
  // The size must match the list: a larger one would leave entries with a null name and a null
  // member pointer, which the loops of saving and loading would then use.
  static const std::array<std::pair<const char*, int TLCAPrefs::*>, 22> fields{{
      {"colManufacturing", &TLCAPrefs::colManufacturing},
      {"colReplacement", &TLCAPrefs::colReplacement},
      {"colElimination", &TLCAPrefs::colElimination},
      {"colTransport", &TLCAPrefs::colTransport},
      {"colTecProd", &TLCAPrefs::colTecProd},
      {"colTecDistrib", &TLCAPrefs::colTecDistrib},
      {"colTecSanitary", &TLCAPrefs::colTecSanitary},
      {"colTecElectrical", &TLCAPrefs::colTecElectrical},
      {"colTecVentilation", &TLCAPrefs::colTecVentilation},
      {"colTecSTC", &TLCAPrefs::colTecSTC},
      {"colTecPV", &TLCAPrefs::colTecPV},
      {"colEnergyHeating", &TLCAPrefs::colEnergyHeating},
      {"colEnergyDHW", &TLCAPrefs::colEnergyDHW},
      {"colEnergyCooling", &TLCAPrefs::colEnergyCooling},
      {"colEnergyLighting", &TLCAPrefs::colEnergyLighting},
      {"colEnergyVentilation", &TLCAPrefs::colEnergyVentilation},
      {"colEnergyEquipment", &TLCAPrefs::colEnergyEquipment},
      {"colTotalMaterials", &TLCAPrefs::colTotalMaterials},
      {"colTotalTechnical", &TLCAPrefs::colTotalTechnical},
      {"colTotalEnergy", &TLCAPrefs::colTotalEnergy},
      {"colExcavations", &TLCAPrefs::colExcavations},
      {"colTotal", &TLCAPrefs::colTotal},
  }};
  return fields;
}

// The integer text of an element: 0 when it is not an integer.
int elementInt(pugi::xml_node e) {
  bool ok = false;
  // toInt reads whole decimal numbers only: 12.5, 0xFF, an empty text and a number beyond the int
  // range all end as 0, which is black when the field is a colour.
  const int v = XMLText(e).trimmed().toInt(&ok);
  return ok ? v : 0;
}

void addInt(pugi::xml_node parent, const QString& name, int value) {
  XMLSetText(parent.append_child(name.toUtf8().constData()), QString::number(value));
}

}  // namespace

TLCAPrefs DefaultLCAPrefs() {
  return TLCAPrefs();
}

const double ChartMinBackgroundDistance = 80;
const double ChartMinSeriesDistance = 50;

double ChartColorDistance(int a, int b) {
  // Red sits in the lowest byte and blue in the third; the mask drops whatever lies above. The
  // number 88888888, for instance, is measured as red 56, green 86, blue 76.
  const auto channel = [](int color, int shift) { return double((color >> shift) & kChannelMax); };
  // The mean red shifts weight between red and blue: at 0 red weighs 2 and blue almost 3, at 255
  // the reverse. Black against white has a mean of 127.5, so both weigh about 2.5 and the distance
  // is about 765.
  const double rMean = (channel(a, 0) + channel(b, 0)) / 2;
  const double dr = channel(a, 0) - channel(b, 0);
  const double dg = channel(a, 8) - channel(b, 8);
  const double db = channel(a, 16) - channel(b, 16);
  return std::sqrt((kBaseWeight + rMean / kRedMeanScale) * dr * dr + kGreenWeight * dg * dg +
                   (kBaseWeight + (kChannelMax - rMean) / kRedMeanScale) * db * db);
}

int ChartOutlineColor(int color, int background) {
  if (ChartColorDistance(color, background) >= ChartMinBackgroundDistance) return LCAColorNone;
  const auto channel = [](int c, int shift) { return (c >> shift) & kChannelMax; };
  // The limit is an integer division, 382: a grey of 128 (sum 384) still counts as a light plot,
  // one of 127 (sum 381) as a dark one.
  const bool lightPlot =
      channel(background, 0) + channel(background, 8) + channel(background, 16) > 3 * kChannelMax / 2;
  // Each channel moves 55 % of the way to the target, so the result stays within 0..255 as
  // LCAColorRgb needs. On white, the palette's near-white 235, 235, 237 lies about 59 away, under
  // the limit of 80, and becomes 106, 106, 107. On black, a channel of 0 becomes 140.
  const auto shade = [&](int v) {
    const double target = lightPlot ? 0 : kChannelMax;
    return int(std::lround(v + (target - v) * kOutlineShade));
  };
  return LCAColorRgb(shade(channel(color, 0)), shade(channel(color, 8)), shade(channel(color, 16)));
}

int ChartShownColor(int color, int background) {
  const int outline = ChartOutlineColor(color, background);
  return outline == LCAColorNone ? color : outline;
}

int LCAResultColor(const TLCAPrefs& prefs, int index) {
  constexpr int kPaletteUsed = 24;
  // Index 23 gives entry 23, index 24 starts again at entry 0, and -3 gives entry 0.
  return paletteEntry(prefs, std::max(index, 0) % kPaletteUsed);
}

int LCAPaletteColor(const TLCAPrefs& prefs, int index) {
  const int n = int(prefs.colors.size());
  // The remainder of a negative number is negative in C++, hence the second step: -1 % 25 is -1,
  // plus 25 is 24, the last entry. Index 27 gives entry 2.
  return paletteEntry(prefs, ((index % n) + n) % n);
}

QByteArray SaveLCAPrefsToBytes(const TLCAPrefs& prefs) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("LCAprefs");
  for (const auto& [name, field] : colourFields()) addInt(root, QString::fromLatin1(name), prefs.*field);
  pugi::xml_node colors = root.append_child("colors");
  for (int i = 0; i < int(prefs.colors.size()); ++i)
    addInt(colors, QStringLiteral("color%1").arg(i), prefs.colors[static_cast<std::size_t>(i)]);
  addInt(root, QStringLiteral("slope"), prefs.slope);
  for (int d = 0; d < LCADataBaseCount; ++d) {
    pugi::xml_node ind = root.append_child(QStringLiteral("indPos%1").arg(d).toUtf8().constData());
    for (int k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
      addInt(ind, QStringLiteral("pos%1").arg(k), prefs.IndPos[static_cast<std::size_t>(d)][k]);
  }
  return XMLDocumentToBytes(doc);
}

bool SaveLCAPrefs(const TLCAPrefs& prefs, const QString& fileName, QString* error) {
  pugi::xml_document doc;
  // The bytes are parsed back before the file is touched, so the file is built from the same
  // document that SaveLCAPrefsToBytes gives, and a failure here leaves an existing file as it was.
  if (!XMLLoadDocument(doc, SaveLCAPrefsToBytes(prefs), error)) return false;
  return XMLSaveFile(doc, fileName, error);
}

bool LoadLCAPrefsFromBytes(TLCAPrefs& prefs, const QByteArray& data, QString* error) {
  pugi::xml_document doc;
  if (!XMLLoadDocument(doc, data, error)) return false;
  const pugi::xml_node root = doc.document_element();
  if (!root) {
    if (error) *error = QStringLiteral("the preferences file has no root element");
    return false;
  }
  // Starting from the current values is what lets a missing element keep its field, and also
  // carries mainPos and secondPos through unchanged.
  TLCAPrefs p = prefs;
  for (const auto& [name, field] : colourFields()) {
    const pugi::xml_node e = XMLGetChild(root, QString::fromLatin1(name), false, false);
    if (e) p.*field = elementInt(e);
  }
  if (const pugi::xml_node colors = XMLGetChild(root, QStringLiteral("colors"), false, false)) {
    for (int i = 0; i < int(p.colors.size()); ++i) {
      const pugi::xml_node e = XMLGetChild(colors, QStringLiteral("color%1").arg(i), false, false);
      if (e) p.colors[static_cast<std::size_t>(i)] = elementInt(e);
    }
  }
  if (const pugi::xml_node e = XMLGetChild(root, QStringLiteral("slope"), false, false))
    p.slope = elementInt(e);
  for (int d = 0; d < LCADataBaseCount; ++d) {
    const pugi::xml_node ind = XMLGetChild(root, QStringLiteral("indPos%1").arg(d), false, false);
    if (!ind) continue;
    for (int k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
      const pugi::xml_node e = XMLGetChild(ind, QStringLiteral("pos%1").arg(k), false, false);
      if (e) p.IndPos[static_cast<std::size_t>(d)][k] = elementInt(e);
    }
  }
  prefs = p;
  return true;
}

bool LoadLCAPrefs(TLCAPrefs& prefs, const QString& fileName, QString* error) {
  QFile file(fileName);
  // A missing file returns false without setting a message, while a file that exists but cannot be
  // opened sets one, so a caller can tell the two apart.
  if (!file.exists()) return false;
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("cannot read file %1").arg(fileName);
    return false;
  }
  return LoadLCAPrefsFromBytes(prefs, file.readAll(), error);
}
