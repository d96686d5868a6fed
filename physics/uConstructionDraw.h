#pragma once

// Drawings of a construction with QPainter on any paint device (an image, a widget, a printer page):
// the cross-section with the sections stacked from top to bottom and their layers side by side from the
// interior (left) to the exterior (right), in the colour and hatch of each material group, with marks for
// ventilated air layers, integrated heating, air voids and mechanical fasteners; and the Glaser diagram of
// one section for one month (temperature, saturation and vapour pressure through the construction, and
// the zones where moisture condenses or evaporates). The drawing routines are members of TConstruction
// (uConstruction.h); the geometry they use is here.
//
// Coordinates are whole pixels of the painter's current coordinate system. Every drawing routine leaves
// the painter as it found it (transform, pen, brush, font, render hints). Drawings are not antialiased:
// a cell shows exactly its group colour.

#include <QColor>
#include <QPen>
#include <QRect>
#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QFontMetrics;
class QPainter;
QT_END_NAMESPACE

#include <vector>

#include "uConstruction.h"
#include "uMaterialsDB.h"

class QPainter;
class TMaterial;

// One cell of the section matrix: the layer of one section over one interval of depth.
struct TMatCell {
  const TMaterial* mat = nullptr;  // not owned; null for an empty cell
  int LayerId = -1;                // index of the layer in its section, -1 for an empty cell
};

// The sections of a construction as a grid: one row per section, one column per interval between the
// depths at which some layer of some section starts or ends.
struct TMatSectionsMatrix {
  std::vector<long double> XPositions;  // distinct depths in m, ascending
  // 0, then the cumulated relativeProportion after each section (one entry more than sections).
  std::vector<long double> YPositions;
  std::vector<std::vector<TMatCell>> Cells;  // [section][interval]
};

// Result codes of BuildSectionsMatrix (a later finding replaces an earlier one).
enum TSectionsMatrixCode : int {
  smOk = 0,
  smNoSection = 1,
  smProportionNotPositive = 2,
  smSectionWithoutLayer = 3,
  smNoDepth = 4  // a section of air layers only, or no depth at all
};

// One row of the drawn cross-section.
struct TGraphicsXPos {
  int y = 0;                     // top pixel of the row
  std::vector<int> x;            // left pixel of each drawn cell, then the right end (exclusive)
  std::vector<TMatCell> layers;  // the cell of each drawn cell (neighbouring cells of one layer merged)
};
// TGraphicPositions (uConstruction.h): one entry per section, then one whose y is the bottom of the drawing.

// The layer widths of the Glaser diagram follow TGlaserDrawOption (uBaseDatatypes.h).

// Pixel layout of the cross-section: smallest cell and margins.
constexpr int DrawMinCellPixels = 6;
constexpr int DrawMarginPixels = 5;
// Shade of the layers kept (not renewed) in a renovation.
constexpr double NotRenewedShade = 0.55;

// A colour from a group or material colour value 0x00BBGGRR.
QColor ColorOfBGR(std::uint32_t bgr);
// The brush style of a hatch.
Qt::BrushStyle BrushStyleOfHatch(TMaterialsDBHatch hatch);

// Lighter (factor > 0: each channel v + factor (255 - v)) or darker (factor < 0: v + factor v) colour,
// channels rounded half to even; unchanged for 0.
QColor ShadeColor(const QColor& color, double factor);

// Whole-pixel widths proportional to the shares over total pixels, none narrower than minimum when it can
// be helped: shares are first scaled to add up to 1, raised to minimum/total where smaller, the others
// scaled down; then the shares whose width would fall below minimum get minimum, and the others share the
// pixels left. Empty for no share, a negative minimum, no pixels, shares adding up to 0 or a share that is
// not a number.
std::vector<int> ProportionalPixelWidths(const std::vector<long double>& shares, int total, int minimum);
// The differences of consecutive positions; empty for fewer than two.
std::vector<long double> PositionDifferences(const std::vector<long double>& positions);

// Fills the matrix of the sections (cleared first) and returns a TSectionsMatrixCode. Depths closer than
// 1e-12 m count as one.
int BuildSectionsMatrix(const TMatSections& sections, TMatSectionsMatrix& matrix);
void ClearSectionsMatrix(TMatSectionsMatrix& matrix);

// The pixel layout of the sections in a width x height drawing with the given smallest cell and margins:
// row heights proportional to the sections' shares, column widths to the depth intervals, neighbouring
// columns of one layer merged. Empty when the rows cannot be laid out; rows without cells when the
// columns cannot.
void GetGraphicPositions(const TMatSections& sections, int width, int height, TGraphicPositions& positions,
                         int minimum = DrawMinCellPixels, int marginV = DrawMarginPixels,
                         int marginH = DrawMarginPixels);
void ClearGraphicPositions(TGraphicPositions& positions);

// The section and layer drawn at a point of the positions' drawing: section -1 outside every row, layer -1
// outside the section's cells or on an empty cell.
struct TDrawnCell {
  int section = -1;
  int layer = -1;
};
TDrawnCell CellAtPoint(const TGraphicPositions& positions, const QPoint& point);
// The point of the unturned drawing (as Draw2 returns its positions) under a pixel of a w x h Draw2 drawing.
QPoint UnturnedPoint(const QPoint& pixel, int w, int h, TParentEnveloppeType envType);

// Fills the rectangle with the colour and hatch of the material's group (nothing for no material).
void DrawMaterialRect(const TMaterial* material, QPainter& canvas, const QRect& rect);

// The marks of the construction drawing that the construction report's legend explains.
enum class TDrawingMark : std::uint8_t { integratedHeating, notRenewed, airVoids, ventilatedAir, fasteners };
// A sample layer carrying the mark, drawn into the rectangle as the construction drawing draws such a layer.
void DrawMarkSample(QPainter& canvas, const QRect& rect, TDrawingMark mark);

// The scale of an axis of the Glaser diagram: major step and the limits, multiples of the step.
struct TGlaserAxis {
  double step = 1, bottom = 0, top = 1;
};
// Pressure axis from 0 to the next multiple of the step above the largest pressure.
TGlaserAxis GlaserPressureAxis(double maxPressure);
// Temperature axis over the interior and exterior temperature (10 K around the exterior temperature when
// they are equal).
TGlaserAxis GlaserTemperatureAxis(double tInt, double tExt);

// Geometry of the Glaser diagram in a w x h drawing.
constexpr int GlaserLayersLeft = 75;        // x of the interior surface
constexpr int GlaserSideSpace = 150;        // pixels beside the layers (both sides together)
constexpr int GlaserZonePixels = 12;        // interior and exterior air zones
constexpr int GlaserAxisMargin = 45;        // axes from the left and right edges
constexpr int GlaserBandTop = 15;           // top of the layer bands
constexpr int GlaserBandBottomSpace = 30;   // bottom of the layer bands from the bottom edge
constexpr int GlaserScaleTop = 30;          // y of an axis' top value
constexpr int GlaserScaleBottomSpace = 45;  // y of an axis' bottom value from the bottom edge
constexpr int GlaserLegendHeight = 14;      // band of the condensation zones at the bottom
// Curves of the diagram.
inline const QColor GlaserTemperatureColor{0, 0, 128};
inline const QColor GlaserSaturationColor{244, 33, 255};
inline const QColor GlaserVapourColor{255, 68, 68};
// The pen of a curve of the diagram (dotted and dashed lines drawn with short dashes when dottedLines is
// set).
enum class TGlaserCurve { Vapour, Saturation, Temperature };
QPen GlaserCurvePen(TGlaserCurve curve, bool dottedLines);
// The legend of the diagram's three curves in the rectangle: for vapour pressure, saturation pressure and
// temperature a short line in the curve's pen and its translated name with its unit, side by side, an entry
// that would pass the rectangle's right edge on the next line. The height of the legend for a font and a
// width: its lines of text and a gap above and below.
void DrawGlaserCurveLegend(QPainter& canvas, const QRect& row, bool dottedLines);
int GlaserCurveLegendHeight(const QFontMetrics& metrics, int width);
inline const QColor GlaserCondensationColor{0, 0, 255};
inline const QColor GlaserEvaporationColor{255, 0, 0};
