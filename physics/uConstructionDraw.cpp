/*
 * Draws the cross-section of a construction and its monthly Glaser diagram with QPainter. For the
 * cross-section, BuildSectionsMatrix cuts the sections at every layer boundary,
 * GetGraphicPositions turns that grid into pixel positions, and DrawTo paints each cell through
 * DrawCell; Draw2 adds the turn for roofs and floors. The positions returned by the drawing serve
 * CellAtPoint to find the layer under a pixel. DrawGlaserTo shares out its layer widths with the
 * same ProportionalPixelWidths, stores the geometry in the layers and then places axes,
 * condensation zones and curves by it. The painter's state is saved and restored around each
 * public drawing.
 */
#include "uConstructionDraw.h"

#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPolygon>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "uCalendar.h"
#include "uConstructionMaterial.h"
#include "uDicoText.h"
#include "uGlaser.h"
#include "uLambdaConstruction.h"
#include "uTharmelServices.h"

namespace {

// Depths closer than this are one position of the section matrix, m.
constexpr long double kSectionDepthTolerance = 1e-12L;
constexpr int ChannelMax = 255;

// Marks of the cross-section.
const QColor AirWaveColor{46, 190, 197};
const QColor AirVoidColor{34, 34, 255};
const QColor HeatingInnerColor{6, 211, 255};
const QColor HeatingOuterColor{249, 44, 0};
const QColor FastenerPenColor{64, 64, 64};
const QColor FastenerBrushColor{192, 242, 255};
const QColor Silver{192, 192, 192};
constexpr int AirWaveMargin = 2;          // left margin of a wave, px
constexpr int AirWaveAmplitudeSpace = 3;  // half width minus this is the amplitude, px
constexpr int AirWavePhaseStep = 4;       // vertical shift between waves, px
constexpr int MarkGridMax = 24;           // largest grid cell of heating and air-void marks, px
constexpr int MarkPenWidth = 2;
constexpr int HeatingDotLimit = 7;        // marks smaller than this are a dot
constexpr int FastenerSpacing = 30;       // px between fasteners
constexpr int FastenerHalfHeight = 4;     // half the height of a fastener's triangle, px
constexpr double FastenerMaxShare = 0.7;  // share of the cell width a fastener's point may leave free

// Glaser diagram.
constexpr double GlaserBandShade = 0.6;
constexpr int GlaserCurveWidth = 2;
constexpr int GlaserMinorTicks = 10;  // intervals between major ticks
// Major ticks reach this far on the labels' side and one pixel on the other side.
constexpr int GlaserMajorTickIn = 4, GlaserMajorTickOut = 1;
constexpr int GlaserMinorTick = 2;
// From the pressure axis to its labels: past the reach of the major ticks and a clear room after it, so that
// a tick does not run into its value and read as a minus sign ("-2'500").
constexpr int GlaserTickLabelRoom = 3;
constexpr int GlaserLabelGap = GlaserMajorTickIn + GlaserTickLabelRoom;
constexpr int GlaserTemperatureLabelX = 15;
constexpr int GlaserTitleY = 1;
// The curves' legend: length of a line sample, gap to its text and above and below the row, room between
// two entries (pixels).
constexpr int GlaserLegendSample = 24, GlaserLegendGap = 4, GlaserLegendSpacing = 16;
constexpr double GlaserHalfStepLimit = 5;           // below this many steps, the step is halved
constexpr double GlaserEqualTemperatureRange = 10;  // K
constexpr int TemperatureDecimals = 1;
// Dash patterns in pen widths.
const QList<qreal> DotPattern{0.5, 2};
// In pen widths, so at GlaserCurveWidth 2 a dash is 8 px long with a gap of 4 px, and a dot of
// DotPattern 1 px with a gap of 4 px.
const QList<qreal> DashPattern{4, 2};

// Rounded half to even, within the range of pixel coordinates (0 for not a number).
int RoundHalfEven(long double v) {
  // Clamping comes before the cast because converting a value outside the range of int is
  // undefined behaviour.
  constexpr long double limit = 1 << 30;
  if (!(v == v)) return 0;
  // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5
  // gives 4.
  return int(std::nearbyint(std::clamp(v, -limit, limit)));
}

// The layer of a cell, or null.
const TMatLayer* LayerOfCell(const TMatSections& sections, std::size_t row, const TMatCell& cell) {
  if (row >= sections.size() || cell.LayerId < 0) return nullptr;
  const TMatLayers& layers = sections[row].layers;
  return std::size_t(cell.LayerId) < layers.size() ? &layers[std::size_t(cell.LayerId)] : nullptr;
}

// Each wave is a vertical sine whose period equals the cell width, drawn one point per pixel row.
// In a cell 20 px wide the amplitude is 7, so x swings between left + 2 and left + 16. The width
// must not be zero, as the phase is divided by it.
void DrawAirWaves(QPainter& canvas, const QRect& cell, int count) {
  canvas.setPen(QPen(AirWaveColor, 1));
  const double amplitude = cell.width() / 2.0 - AirWaveAmplitudeSpace;
  for (int i = 0; i < count; ++i) {
    QPolygon wave;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
      const double phase = 2 * std::numbers::pi * (y - cell.top() + AirWavePhaseStep * i) / cell.width();
      wave << QPoint(cell.left() + AirWaveMargin + int(std::lround(amplitude * (1 + std::sin(phase)))), y);
    }
    canvas.drawPolyline(wave);
  }
}

void DrawHeatingAndVoids(QPainter& canvas, const QRect& cell, const TMatLayer& layer, double shade) {
  const bool heating = layer.OtherOptions.contains(layOptIntegratedHeating);
  const bool voids = layer.AirVoidsLevel != airVo_none;
  // p is the side of a grid cell, c the clear margin around a mark and d the mark's size. 24 px
  // gives a margin of 2 and 22 or 23 px a margin of 1, so the mark is 20 px in both cases; smaller
  // cells lose the margin to keep the mark as large as possible.
  int p = std::min({MarkGridMax, cell.width() - 2, cell.height() - 2});
  int c = 0;
  if (p > MarkGridMax - 1) {
    c = 2;
  } else if (p > MarkGridMax - 3) {
    c = 1;
    p = MarkGridMax - 2;
  }
  const int d = p - 2 * c;
  if (d <= 2) return;
  // As many whole grid cells as fit, with the rest split evenly on both sides: a width of 50 px
  // holds two cells of 24 px, starting 1 px from the left.
  const int nx = (cell.width() - 2) / p, ny = (cell.height() - 2) / p;
  const int x0 = cell.left() + (cell.width() - nx * p) / 2, y0 = cell.top() + (cell.height() - ny * p) / 2;
  const bool single = nx == 1 && ny == 1;
  for (int i = 1; i <= nx; ++i) {
    for (int j = 1; j <= ny; ++j) {
      const int x = x0 + (i - 1) * p + c, y = y0 + (j - 1) * p + c;
      // v = 0 selects the cells that show an air void: every fourth diagonal without circulation,
      // otherwise every second one, like a chessboard.
      const int v = layer.AirVoidsLevel == airVo_noCirculation ? (i + j) % 4 : (i + j) % 2;
      if (voids && v == 0) {
        canvas.setPen(QPen(ShadeColor(AirVoidColor, shade), MarkPenWidth));
        canvas.setBrush(QBrush(Qt::white));
        const QPoint triangle[3] = {{x, y + d}, {x + d, y + d}, {x + RoundHalfEven(d / 2.0L), y}};
        canvas.drawPolygon(triangle, 3);
      }
      // When both marks apply, heating takes the cells the voids leave free. A grid of one cell
      // has no free one, so there the circle is drawn over the void.
      if (heating && (!voids || v != 0 || single)) {
        canvas.setBrush(Qt::NoBrush);
        // Too small for two rings, so the inner one shrinks to a point.
        if (d < HeatingDotLimit) {
          canvas.setPen(QPen(ShadeColor(HeatingInnerColor, shade), 1));
          canvas.drawPoint(x + d / 2, y + d / 2);
        } else {
          canvas.setPen(QPen(ShadeColor(HeatingInnerColor, shade), MarkPenWidth));
          canvas.drawEllipse(QRect(x + 1, y + 1, d - 2, d - 2));
        }
        canvas.setPen(QPen(ShadeColor(HeatingOuterColor, shade), MarkPenWidth));
        canvas.drawEllipse(QRect(x, y, d, d));
      }
    }
  }
}

void DrawFasteners(QPainter& canvas, const QRect& cell, const TMatLayer& layer, double shade) {
  const TMatLayerMechFastener& f = layer.MechFastener;
  double r = 0;
  // r is the share of the layer left free in front of the fastener's point. With MeFad1 = 0.15 in
  // a 0.20 m layer it is 0.25, which puts the point 10 px further in for a cell of 40 px; 0.05
  // would give 0.75 and is held at 0.7. A fully penetrating fastener keeps 0.
  if (!f.MeFaTotalypenetrate && f.MeFad1 > 0 && layer.Thickness > 0)
    r = std::clamp(double(1 - f.MeFad1 / layer.Thickness), 0.0, FastenerMaxShare);
  const int right = cell.left() + cell.width() - 1;
  int point = cell.left() + 1 + int(std::lround(cell.width() * r));
  // In a cell a few pixels wide the rounded offset can pass the right edge, which would turn the
  // triangle inside out.
  if (point > right) point = cell.left() + 1;
  std::vector<int> ys;
  // A height of 100 px gives 3 - 1 = 2 fasteners, 30 and 60 px below the top. Below 45 px the
  // count falls under 1 and a single fastener sits at mid-height.
  const int count = RoundHalfEven(cell.height() / double(FastenerSpacing)) - 1;
  if (count < 1) {
    ys.push_back(cell.top() + cell.height() / 2);
  } else {
    for (int k = 1; k <= count; ++k) ys.push_back(cell.top() + k * FastenerSpacing);
  }
  canvas.setPen(QPen(ShadeColor(FastenerPenColor, shade), 1));
  canvas.setBrush(QBrush(ShadeColor(FastenerBrushColor, shade)));
  for (const int y : ys) {
    const QPoint triangle[3] = {{point, y}, {right, y - FastenerHalfHeight}, {right, y + FastenerHalfHeight}};
    canvas.drawPolygon(triangle, 3);
  }
}

// A cell of a material of the group (isAir: an air layer) and its layer's marks.
void DrawCell(QPainter& canvas, const QRect& cell, TMaterialsDBGroupKind group, bool isAir,
              const TMatLayer* layer) {
  // A positive shade lightens the fill, the hatch and the marks alike; the black frame stays as it
  // is.
  const double shade = layer && layer->OtherOptions.contains(layOptNotRenewed) ? NotRenewedShade : 0;
  canvas.fillRect(cell, ShadeColor(ColorOfBGR(GroupKindColor(group)), shade));
  canvas.setPen(QPen(Qt::black, 1));
  canvas.setBrush(QBrush(ShadeColor(Qt::black, shade), BrushStyleOfHatch(GroupKindHatch(group))));
  // A one-pixel pen draws a rectangle one pixel wider and higher than its QRect, so the frame is
  // reduced to stay inside the cell.
  canvas.drawRect(cell.adjusted(0, 0, -1, -1));
  if (!layer) return;
  // Waves take precedence: a moving air layer shows no heating or void marks. The numeric value of
  // AirOption is the number of waves, so the order of that enum matters here.
  if (isAir && layer->AirOption != airStatic) {
    DrawAirWaves(canvas, cell, int(layer->AirOption));
  } else if (layer->OtherOptions.contains(layOptIntegratedHeating) || layer->AirVoidsLevel != airVo_none) {
    DrawHeatingAndVoids(canvas, cell, *layer, shade);
  }
  // Drawn last, so that the fasteners lie over the other marks.
  if (IsMechFastenerValid(layer->MechFastener)) DrawFasteners(canvas, cell, *layer, shade);
}

// Takes group and air flag from the material; DrawMarkSample, which has no material, calls the
// other overload directly.
void DrawCell(QPainter& canvas, const QRect& cell, const TMaterial& mat, const TMatLayer* layer) {
  DrawCell(canvas, cell, mat.GroupKind(), mat.IsAir(), layer);
}

// Steps of 10^n, halved when the range holds fewer than five of them.
double AxisStep(double range) {
  // The range must be positive because of the logarithm; both axis functions see to that. A range
  // of 2300 gives 1000, fewer than five steps, hence 500; a range of 7000 keeps 1000.
  double step = std::pow(10.0, std::floor(std::log10(range)));
  if (range / step < GlaserHalfStepLimit) step /= 2;
  return step;
}

// The quantity that sets a layer's share of the diagram's width. GlaserSubUnitWidth must use the
// same quantity for each option, since DrawGlaserTo multiplies the sublayers' sum by the layer's
// pixels per unit.
long double GlaserUnitWidth(const TGlaserLayer& layer, TGlaserDrawOption option) {
  switch (option) {
    case gldwopt_AirThickAsX:
      return layer.Thickness * layer.muMean;
    case gldwopt_ResistAsX:
      return layer.R;
    case gldwopt_ThickAsX:
    default:
      return layer.Thickness;
  }
}
double GlaserSubUnitWidth(const TGlaserSubLayer& sub, const TGlaserLayer& layer, TGlaserDrawOption option) {
  switch (option) {
    case gldwopt_AirThickAsX:
      return sub.Wx * layer.muMean;
    case gldwopt_ResistAsX:
      return sub.R;
    case gldwopt_ThickAsX:
    default:
      return sub.Wx;
  }
}

// Maps a value of the axis to its pixel row.
struct AxisMap {
  // Pixel rows grow downwards, so yBottom is the larger one. With an axis from 0 to 3000 between
  // rows 200 and 50, the value 1500 lands on row 125.
  TGlaserAxis axis;
  int yBottom = 0, yTop = 0;
  int operator()(double v) const {
    const double share = (v - axis.bottom) / (axis.top - axis.bottom);
    return int(std::lround(yBottom - share * (yBottom - yTop)));
  }
};

void DrawAxis(QPainter& canvas, const AxisMap& map, int x, int bandTop, int bandBottom, int labelX,
              bool labelsRight, int decimals) {
  canvas.drawLine(x, bandTop, x, bandBottom);
  const QFontMetrics metrics(canvas.font());
  const int textHeight = metrics.height();
  // Rounded, not truncated, because the quotient of two floating-point values may fall just short
  // of the whole number and lose the last tick.
  const int steps = int(std::lround((map.axis.top - map.axis.bottom) / map.axis.step));
  const QLocale locale;
  for (int i = 0; i <= steps; ++i) {
    // Computed from the bottom each time, so that rounding errors do not add up along the axis.
    const double v = map.axis.bottom + i * map.axis.step;
    const int y = map(v);
    if (labelsRight)
      canvas.drawLine(x - GlaserMajorTickOut, y, x + GlaserMajorTickIn, y);
    else
      canvas.drawLine(x - GlaserMajorTickIn, y, x + GlaserMajorTickOut, y);
    // With decimals other than 0 a label shows one decimal, but only where it is needed: 12.5
    // keeps it, 20 is written without.
    const double shown = decimals == 0 ? std::round(v) : std::round(v * 10) / 10;
    const QString text =
        locale.toString(shown, 'f', decimals == 0 ? 0 : (shown == std::round(shown) ? 0 : 1));
    const int width = metrics.horizontalAdvance(text) + 2;
    canvas.drawText(QRect(labelX, y - textHeight / 2, width, textHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    text);
    // Minor ticks fill the interval above a major one, and there is none above the last.
    if (i == steps) break;
    for (int k = 1; k < GlaserMinorTicks; ++k) {
      const int ym = map(v + k * map.axis.step / GlaserMinorTicks);
      if (labelsRight)
        canvas.drawLine(x, ym, x + GlaserMinorTick, ym);
      else
        canvas.drawLine(x - GlaserMinorTick, ym, x, ym);
    }
  }
}

void DrawTextAt(QPainter& canvas, int x, int y, const QString& text) {
  const QFontMetrics metrics(canvas.font());
  canvas.drawText(QRect(x, y, metrics.horizontalAdvance(text) + 2, metrics.height()),
                  Qt::AlignLeft | Qt::AlignTop, text);
}

}  // namespace

// Colour and line style of a curve, used by both the diagram and its legend so that they match.
// With dottedLines the dotted and dashed styles get the file's own patterns; the solid saturation
// curve is unaffected.
QPen GlaserCurvePen(TGlaserCurve curve, bool dottedLines) {
  const QColor color = curve == TGlaserCurve::Temperature  ? GlaserTemperatureColor
                       : curve == TGlaserCurve::Saturation ? GlaserSaturationColor
                                                           : GlaserVapourColor;
  const Qt::PenStyle style = curve == TGlaserCurve::Temperature  ? Qt::DotLine
                             : curve == TGlaserCurve::Saturation ? Qt::SolidLine
                                                                 : Qt::DashLine;
  QPen pen(color, GlaserCurveWidth, style);
  if (dottedLines && GlaserCurveWidth != 1 && style != Qt::SolidLine) {
    // Qt's default square cap lengthens each dash by half a pen width at both ends, which would
    // eat into the gaps of the pattern.
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern(style == Qt::DotLine ? DotPattern : DashPattern);
  }
  return pen;
}

namespace {

struct TGlaserLegendEntry {
  TGlaserCurve curve;
  QString text;
  int left = 0;  // from the legend's left edge
  int line = 0;  // 0: the first line
};

// The legend's entries, vapour pressure first, each placed after the one before it on its line; an entry
// that would pass the right edge starts the next line (an entry alone on its line stays there).
std::array<TGlaserLegendEntry, 3> PlacedGlaserLegend(const QFontMetrics& metrics, int width) {
  TTharmelServices* services = dmTharmel();
  const auto nm = [services](const char* id, const char* text) {
    const QString d = QString::fromUtf8(text);
    // Without the services the French default text is used.
    return services ? services->TranslateNM(QString::fromLatin1(id), d) : d;
  };
  std::array<TGlaserLegendEntry, 3> entries{{
      {TGlaserCurve::Vapour, nm("VapourPressure", "Pression de vapeur d'eau [Pa]")},
      {TGlaserCurve::Saturation, nm("SaturationPressure", "Press. de saturation [Pa]")},
      {TGlaserCurve::Temperature, nm("Temperature", "Température") + QStringLiteral(" [°C]")},
  }};
  int x = GlaserAxisMargin, line = 0;
  for (auto& e : entries) {
    const int entryWidth = GlaserLegendSample + GlaserLegendGap + metrics.horizontalAdvance(e.text);
    // The first condition keeps an entry wider than the legend from opening a new line when it is
    // already first on its own; otherwise an empty line would come before it.
    if (x > GlaserAxisMargin && x + entryWidth > width) {
      x = GlaserAxisMargin;
      ++line;
    }
    e.left = x;
    e.line = line;
    x += entryWidth + GlaserLegendSpacing;
  }
  return entries;
}

}  // namespace

// The line number never decreases from one entry to the next, so the last entry tells how many
// lines there are. Font metrics and width must be those used by DrawGlaserCurveLegend, or the
// wrapping will differ from the height reserved.
int GlaserCurveLegendHeight(const QFontMetrics& metrics, int width) {
  return (PlacedGlaserLegend(metrics, width).back().line + 1) * metrics.height() + 2 * GlaserLegendGap;
}

void DrawGlaserCurveLegend(QPainter& canvas, const QRect& row, bool dottedLines) {
  canvas.save();
  canvas.fillRect(row, Qt::white);
  const QFontMetrics metrics(canvas.font());
  for (const auto& e : PlacedGlaserLegend(metrics, row.width())) {
    const int top = row.top() + GlaserLegendGap + e.line * metrics.height();
    const int x = row.left() + e.left;
    const int y = top + metrics.height() / 2;
    canvas.setPen(GlaserCurvePen(e.curve, dottedLines));
    canvas.drawLine(x, y, x + GlaserLegendSample, y);
    canvas.setPen(QPen(Qt::black, 1));
    canvas.drawText(QRect(x + GlaserLegendSample + GlaserLegendGap, top,
                          metrics.horizontalAdvance(e.text) + 1, metrics.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, e.text);
  }
  canvas.restore();
}

// ---------------------------------------------------------------------------------------------------------

QColor ColorOfBGR(std::uint32_t bgr) {
  // Red is in the lowest byte: 0x0000FF gives (255, 0, 0).
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

Qt::BrushStyle BrushStyleOfHatch(TMaterialsDBHatch hatch) {
  switch (hatch) {
    case hatchSolid:
      return Qt::SolidPattern;
    case hatchHorizontal:
      return Qt::HorPattern;
    case hatchVertical:
      return Qt::VerPattern;
    case hatchFDiagonal:
      return Qt::FDiagPattern;
    case hatchBDiagonal:
      return Qt::BDiagPattern;
    case hatchCross:
      return Qt::CrossPattern;
    case hatchDiagCross:
      return Qt::DiagCrossPattern;
    case hatchClear:
    default:
      return Qt::NoBrush;
  }
}

// A positive factor moves each channel towards white, a negative one towards black: 100 becomes
// 193 with 0.6 and 50 with -0.5. Alpha is kept.
QColor ShadeColor(const QColor& color, double factor) {
  if (factor == 0) return color;
  auto shade = [factor](int v) {
    const long double r = factor > 0 ? v + factor * (ChannelMax - v) : v + factor * v;
    return std::clamp(RoundHalfEven(r), 0, ChannelMax);
  };
  return QColor(shade(color.red()), shade(color.green()), shade(color.blue()), color.alpha());
}

// Shares out total pixels in proportion to shares, which need not add up to 1, while giving small
// shares at least minimum pixels. For {0.01, 0.99}, 100 px and a minimum of 5, the first share is
// raised to 0.05, the second reduced to 0.99 / 1.04, and the widths are 5 and 95. An empty result
// means that nothing can be shared out. Widths are rounded one by one, so their sum can differ
// slightly from total.
std::vector<int> ProportionalPixelWidths(const std::vector<long double>& shares, int total, int minimum) {
  if (shares.empty() || minimum < 0 || total <= 0) return {};
  long double sum = 0;
  for (const long double s : shares) {
    if (!std::isfinite(s)) return {};
    sum += s;
  }
  if (sum == 0 || !std::isfinite(sum)) return {};
  const long double minShare = (long double)minimum / total;
  std::vector<long double> share = shares;
  if (sum != 1)
    for (long double& s : share) s /= sum;
  // From here sum is 1 plus all that the small shares were raised by; only the shares above the
  // minimum are divided by it to make up for this.
  sum = 1;
  for (long double& s : share)
    if (s < minShare) {
      sum += minShare - s;
      s = minShare;
    }
  if (sum != 1)
    for (long double& s : share)
      if (s > minShare) s /= sum;
  // -1 marks a width not yet decided.
  std::vector<int> widths(share.size(), -1);
  long double remainingShare = 1;
  int remainingPixels = total;
  for (std::size_t i = 0; i < share.size(); ++i) {
    // That division can push a share just above the minimum below it. Such a share is fixed at the
    // minimum here, and its part leaves the remainder before the others are computed.
    if (minimum > RoundHalfEven(share[i] * total)) {
      widths[i] = minimum;
      remainingShare -= share[i];
      remainingPixels -= minimum;
    }
  }
  for (std::size_t i = 0; i < share.size(); ++i)
    if (widths[i] < 0)
      widths[i] =
          remainingShare > 0 ? std::max(0, RoundHalfEven(share[i] / remainingShare * remainingPixels)) : 0;
  return widths;
}

// Gives one value fewer than there are positions, and none for fewer than two.
std::vector<long double> PositionDifferences(const std::vector<long double>& positions) {
  std::vector<long double> out;
  for (std::size_t i = 1; i < positions.size(); ++i) out.push_back(positions[i] - positions[i - 1]);
  return out;
}

void ClearSectionsMatrix(TMatSectionsMatrix& matrix) {
  matrix.XPositions.clear();
  matrix.YPositions.clear();
  matrix.Cells.clear();
}

// Builds a grid with one row per section and one column per interval between layer boundaries of
// any section. With layers of 0.10 + 0.10 m in one section and 0.15 + 0.05 m in another, both at
// offset 0, the depths are 0, 0.10, 0.15 and 0.20, and the rows hold layers 0, 1, 1 and 0, 0, 1.
// When several problems occur the last one found is returned, and the grid is still filled as far
// as possible.
int BuildSectionsMatrix(const TMatSections& sections, TMatSectionsMatrix& matrix) {
  ClearSectionsMatrix(matrix);
  if (sections.empty()) return smNoSection;
  int code = smOk;
  long double sum = 0;
  matrix.YPositions.push_back(0);
  for (const TMatSection& s : sections) {
    if (!(s.relativeProportion > 0)) code = smProportionNotPositive;
    sum += s.relativeProportion;
    matrix.YPositions.push_back(sum);
  }
  auto insert = [&matrix](long double x) {
    if (!std::isfinite(x)) return;
    auto& xs = matrix.XPositions;
    // The search starts one tolerance below x, so the element found is the only one that can count
    // as the same depth. If it is not, inserting in front of it keeps the list sorted, which the
    // cells below rely on.
    const auto it = std::lower_bound(xs.begin(), xs.end(), x - kSectionDepthTolerance);
    if (it != xs.end() && std::fabs(*it - x) < kSectionDepthTolerance) return;
    xs.insert(it, x);
  };
  for (const TMatSection& s : sections) {
    if (s.layers.empty()) {
      code = smSectionWithoutLayer;
      continue;
    }
    bool allAir = true;
    // Sections may start at different depths; each one's boundaries are counted from its own
    // offset.
    long double depth = s.offset;
    for (const TMatLayer& l : s.layers) {
      insert(depth);
      depth += l.Thickness;
      // A layer without a material counts as not being air.
      if (!l.material || !l.material->IsAir()) allAir = false;
    }
    insert(depth);
    if (allAir) code = smNoDepth;
  }
  if (matrix.XPositions.empty()) return smNoDepth;
  const std::size_t intervals = matrix.XPositions.size() - 1;
  for (const TMatSection& s : sections) {
    // Cells that no layer of the section covers, before its offset or after its end, keep their
    // default content.
    std::vector<TMatCell> row(intervals);
    for (std::size_t j = 0; j < intervals; ++j) {
      const long double x = matrix.XPositions[j];
      long double start = s.offset;
      for (std::size_t k = 0; k < s.layers.size(); ++k) {
        const long double end = start + s.layers[k].Thickness;
        // A boundary belongs to the layer that starts there, not to the one that ends. The
        // tolerance is taken off both ends, so a layer of zero thickness matches no cell.
        if (x >= start - kSectionDepthTolerance && x < end - kSectionDepthTolerance) {
          row[j] = {s.layers[k].material, int(k)};
          break;
        }
        start = end;
      }
    }
    matrix.Cells.push_back(std::move(row));
  }
  return code;
}

void GetGraphicPositions(const TMatSections& sections, int width, int height, TGraphicPositions& positions,
                         int minimum, int marginV, int marginH) {
  positions.clear();
  TMatSectionsMatrix matrix;
  // The return code is not needed: whatever could be built is drawn, and without sections the rows
  // come out empty.
  BuildSectionsMatrix(sections, matrix);
  const std::vector<int> rows =
      ProportionalPixelWidths(PositionDifferences(matrix.YPositions), height - 2 * marginV, minimum);
  if (rows.empty()) return;
  const std::vector<int> cols =
      ProportionalPixelWidths(PositionDifferences(matrix.XPositions), width - 2 * marginH, minimum);
  int y = marginV;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    TGraphicsXPos row;
    row.y = y;
    if (!cols.empty() && i < matrix.Cells.size() && matrix.Cells[i].size() == cols.size()) {
      const std::vector<TMatCell>& cells = matrix.Cells[i];
      int x = marginH;
      for (std::size_t j = 0; j < cols.size(); ++j) {
        // Neighbouring columns of the same layer merge into one cell, as the cut between them
        // comes from another section. The row 0, 0, 1 becomes two cells with three x values; x has
        // one entry more than layers.
        if (j == 0 || cells[j].LayerId != cells[j - 1].LayerId) {
          row.x.push_back(x);
          row.layers.push_back(cells[j]);
        }
        x += cols[j];
      }
      row.x.push_back(x);
    }
    positions.push_back(std::move(row));
    y += rows[i];
  }
  // Closing entry with only a y, so that the height of row r is the difference between entries r +
  // 1 and r. Loops over the rows therefore stop one short of the end.
  TGraphicsXPos bottom;
  bottom.y = y;
  positions.push_back(std::move(bottom));
}

void ClearGraphicPositions(TGraphicPositions& positions) {
  positions.clear();
}

// Expects coordinates of the unturned drawing. Left and top edges belong to a cell, right and
// bottom ones to its neighbour. A point beside the layers but level with a section still returns
// that section.
TDrawnCell CellAtPoint(const TGraphicPositions& positions, const QPoint& point) {
  TDrawnCell found;
  for (std::size_t r = 0; r + 1 < positions.size(); ++r) {
    if (point.y() < positions[r].y || point.y() >= positions[r + 1].y) continue;
    found.section = int(r);
    const TGraphicsXPos& row = positions[r];
    for (std::size_t c = 0; c < row.layers.size() && c + 1 < row.x.size(); ++c)
      if (point.x() >= row.x[c] && point.x() < row.x[c + 1]) found.layer = row.layers[c].LayerId;
    break;
  }
  return found;
}

// Inverse of the turn made by Draw2, with w and h the size of the turned picture. For a roof 100
// px high the bottom row 99 gives x = 0, the interior side, and the top row gives x = 99. The - 1
// is there because pixels are counted from 0.
QPoint UnturnedPoint(const QPoint& pixel, int w, int h, TParentEnveloppeType envType) {
  switch (envType) {
    case evtp_roof:
      return {h - 1 - pixel.y(), pixel.x()};
    case evtp_floor:
      return {pixel.y(), w - 1 - pixel.x()};
    default:
      return pixel;
  }
}

// Fill and hatch only, without frame or marks; a null material leaves the canvas untouched.
void DrawMaterialRect(const TMaterial* material, QPainter& canvas, const QRect& rect) {
  if (!material) return;
  canvas.save();
  const TMaterialsDBGroupKind group = material->GroupKind();
  canvas.fillRect(rect, ColorOfBGR(GroupKindColor(group)));
  canvas.setPen(Qt::NoPen);
  canvas.setBrush(QBrush(Qt::black, BrushStyleOfHatch(GroupKindHatch(group))));
  canvas.drawRect(rect);
  canvas.restore();
}

// Sets just the options of one mark on a temporary layer and sends it through DrawCell, so that a
// sample looks the same as the mark in a cross-section.
void DrawMarkSample(QPainter& canvas, const QRect& rect, TDrawingMark mark) {
  TMatLayer layer;
  TMaterialsDBGroupKind group = mdbGrpMasonry;
  bool isAir = false;
  switch (mark) {
    case TDrawingMark::integratedHeating:
      group = mdbGrpMortar;
      layer.OtherOptions.include(layOptIntegratedHeating);
      break;
    case TDrawingMark::notRenewed:
      layer.OtherOptions.include(layOptNotRenewed);
      break;
    case TDrawingMark::airVoids:
      group = mdbGrpInsulation;
      layer.AirVoidsLevel = airVo_Circulation;
      break;
    case TDrawingMark::ventilatedAir:
      group = mdbGrpAir;
      // DrawCell draws waves only with this flag; the group alone decides just colour and hatch.
      isAir = true;
      layer.AirOption = airStrongVentilExt;
      break;
    case TDrawingMark::fasteners:
      group = mdbGrpInsulation;
      // These fields are filled because DrawCell asks IsMechFastenerValid before drawing any
      // fastener.
      layer.MechFastener.MeFaType = mfChi;
      layer.MechFastener.MeFaChi = 1;
      layer.MechFastener.MeFaNumPerM2 = 1;
      break;
  }
  canvas.save();
  DrawCell(canvas, rect, group, isAir, &layer);
  canvas.restore();
}

TGlaserAxis GlaserPressureAxis(double maxPressure) {
  // Written as a negation so that not-a-number is turned away as well.
  if (!(maxPressure > 0) || !std::isfinite(maxPressure)) return {};
  TGlaserAxis axis;
  axis.step = AxisStep(maxPressure);
  axis.bottom = 0;
  // The top is always above the maximum: 2300 gives a step of 500 and a top of 2500, while 2500
  // itself goes up to 3000.
  axis.top = (std::floor(maxPressure / axis.step) + 1) * axis.step;
  return axis;
}

TGlaserAxis GlaserTemperatureAxis(double tInt, double tExt) {
  if (!std::isfinite(tInt) || !std::isfinite(tExt)) return {};
  double low = std::min(tInt, tExt), high = std::max(tInt, tExt);
  double range = high - low;
  // Equal temperatures leave no range for AxisStep, so 10 K centred on them are shown: 20 °C on
  // both sides gives an axis from 15 to 25.
  if (range == 0) {
    range = GlaserEqualTemperatureRange;
    low = tExt - range / 2;
    high = tExt + range / 2;
  }
  TGlaserAxis axis;
  axis.step = AxisStep(range);
  // Unlike on the pressure axis, a limit that falls on a step is kept: 20 and -10 °C give steps of
  // 5 from -10 to 20.
  axis.top = std::ceil(high / axis.step) * axis.step;
  axis.bottom = std::floor(low / axis.step) * axis.step;
  return axis;
}

// ---------------------------------------------------------------------------------------------------------
// TConstruction

void TConstruction::ClearCanvas(QPainter& canvas, int w, int h, const QColor& color) {
  // Reaches one pixel beyond the left and top edges and two beyond the others.
  canvas.fillRect(QRect(-1, -1, w + 3, h + 3), color);
}

TGraphicPositions TConstruction::DrawTo(QPainter& canvas, int w, int h, bool noGraphicPositions) const {
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, false);
  ClearCanvas(canvas, w, h, Qt::white);
  TGraphicPositions positions;
  GetGraphicPositions(FMatSections, w, h, positions);
  for (std::size_t r = 0; r + 1 < positions.size(); ++r) {
    const TGraphicsXPos& row = positions[r];
    const int height = positions[r + 1].y - row.y;
    for (std::size_t c = 0; c < row.layers.size(); ++c) {
      const TMatCell& cell = row.layers[c];
      // Places without a material keep the white background.
      if (!cell.mat) continue;
      const QRect rect(row.x[c], row.y, row.x[c + 1] - row.x[c], height);
      // Also keeps zero widths away from DrawAirWaves, which divides by the cell width.
      if (rect.isEmpty()) continue;
      DrawCell(canvas, rect, *cell.mat, LayerOfCell(FMatSections, r, cell));
    }
  }
  canvas.restore();
  // For callers that only want the picture.
  if (noGraphicPositions) ClearGraphicPositions(positions);
  return positions;
}

TGraphicPositions TConstruction::Draw2(QPainter& canvas, int w, int h, TParentEnveloppeType envType,
                                       bool noGraphicPositions) const {
  if (envType != evtp_roof && envType != evtp_floor) return DrawTo(canvas, w, h, noGraphicPositions);
  canvas.save();
  // Drawing x runs from the interior up (roof) or down (floor); drawing y across.
  if (envType == evtp_roof)
    canvas.setTransform(QTransform(0, -1, 1, 0, 0, h), true);
  else
    canvas.setTransform(QTransform(0, 1, -1, 0, w, 0), true);
  // Width and height change places because the drawing's x axis now runs along the height of the
  // picture. The positions returned stay in unturned coordinates, so a pixel must go through
  // UnturnedPoint before CellAtPoint.
  TGraphicPositions positions = DrawTo(canvas, h, w, noGraphicPositions);
  canvas.restore();
  return positions;
}

// Draws month m, counted from 1, and stores the drawing geometry in the layers of glsect, which is
// why it is not const.
void TConstruction::DrawGlaserTo(TGlaserSection& glsect, int m, QPainter& canvas, int w, int h, int minPix,
                                 TGlaserDrawOption drawOption, int fontSize, bool dottedLines) {
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setRenderHint(QPainter::TextAntialiasing, false);
  QFont font = canvas.font();
  font.setPointSize(std::max(1, fontSize));
  font.setBold(false);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  canvas.setFont(font);
  ClearCanvas(canvas, w, h, Qt::white);

  std::vector<long double> widths;
  for (const TGlaserLayer& layer : glsect.layers) widths.push_back(GlaserUnitWidth(layer, drawOption));
  const std::vector<int> pixels = ProportionalPixelWidths(widths, w - GlaserSideSpace, minPix);
  // The sizes differ when ProportionalPixelWidths could not share out the width and returned
  // nothing. The canvas then stays white and the layers keep their former geometry.
  if (m < 1 || m > MonthsPerYear || pixels.size() != glsect.layers.size() || glsect.sublayers.empty()) {
    canvas.restore();
    return;
  }
  const TGlaserSectionResult& month = glsect.months[std::size_t(m)];

  // Layer bands.
  const int bandTop = GlaserBandTop, bandBottom = h - GlaserBandBottomSpace;
  int x = GlaserLayersLeft;
  for (std::size_t i = 0; i < glsect.layers.size(); ++i) {
    TGlaserLayer& layer = glsect.layers[i];
    layer.drawWidth = double(widths[i]);
    layer.drawIWidth = pixels[i];
    // This is the right edge of the band, not the left one; the curves below subtract drawIWidth
    // to get back to the start.
    layer.drawIX = x + pixels[i];
    // Pixels per unit, separate for each layer because the minimum width distorts the proportions
    // of thin ones. A layer of zero width gets 0, which puts its sublayer points on its left edge.
    layer.drawScale = widths[i] > 0 ? double(pixels[i] / widths[i]) : 0;
    const QRect band(x, bandTop, pixels[i], bandBottom - bandTop);
    const TMaterialsDBGroupKind group = layer.mat ? layer.mat->GroupKind() : mdbGrpOthers;
    canvas.fillRect(band, ShadeColor(ColorOfBGR(GroupKindColor(group)), GlaserBandShade));
    canvas.setPen(QPen(Silver, 1));
    canvas.setBrush(QBrush(Silver, BrushStyleOfHatch(GroupKindHatch(group))));
    canvas.drawRect(band.adjusted(0, 0, -1, -1));
    x += pixels[i];
  }
  // Taken from the widths really drawn, as rounding can make them differ from the space available.
  const int layersRight = x;

  // Axes.
  canvas.setPen(QPen(Qt::black, 1));
  canvas.setBrush(Qt::NoBrush);
  const QFontMetrics metrics(canvas.font());
  // The scale follows the higher of the two air saturation pressures of the month, so it changes
  // from month to month.
  const AxisMap pressure{GlaserPressureAxis(std::max(month.PSatInt, month.PSatExt)),
                         h - GlaserScaleBottomSpace, GlaserScaleTop};
  const AxisMap temperature{GlaserTemperatureAxis(month.TInt, month.TExt), h - GlaserScaleBottomSpace,
                            GlaserScaleTop};
  DrawAxis(canvas, pressure, w - GlaserAxisMargin, bandTop, bandBottom, w - GlaserAxisMargin + GlaserLabelGap,
           true, 0);
  DrawTextAt(canvas, w - GlaserAxisMargin + GlaserLabelGap, GlaserTitleY, QStringLiteral("[Pa]"));
  DrawAxis(canvas, temperature, GlaserAxisMargin, bandTop, bandBottom, GlaserTemperatureLabelX, false,
           TemperatureDecimals);
  DrawTextAt(canvas, GlaserTemperatureLabelX, GlaserTitleY, QStringLiteral("[°C]"));

  // Legend band of the condensation zones.
  const QRect legend(GlaserAxisMargin, h - GlaserLegendHeight, w - 2 * GlaserAxisMargin,
                     GlaserLegendHeight - 1);
  canvas.fillRect(legend, Silver);
  DrawTextAt(
      canvas, GlaserAxisMargin, h - GlaserLegendHeight - 1 - metrics.height(),
      translated(QStringLiteral("CondensationZI"), QStringLiteral("Zones/Interfaces de condensation")));

  // Curves: interior air, the sublayer boundaries, exterior air.
  const int zoneStart = GlaserLayersLeft - GlaserZonePixels,
            zoneMid = GlaserLayersLeft - GlaserZonePixels / 2;
  QPolygon tCurve, psatCurve, pCurve;
  // The temperature stays level through the outer half of the air zone and then runs to the
  // surface temperature, which shows the drop at the surface. The saturation curve has the same
  // bend, whereas the vapour pressure runs level up to the surface.
  tCurve << QPoint(zoneStart, temperature(month.TInt)) << QPoint(zoneMid, temperature(month.TInt))
         << QPoint(GlaserLayersLeft, temperature(month.TSupInt));
  psatCurve << QPoint(zoneStart, pressure(month.PSatInt)) << QPoint(zoneMid, pressure(month.PSatInt))
            << QPoint(GlaserLayersLeft, pressure(month.PSatSupInt));
  pCurve << QPoint(zoneStart, pressure(month.PInt)) << QPoint(GlaserLayersLeft, pressure(month.PInt));
  int previousX = GlaserLayersLeft, previousLayer = -1;
  double cumulated = 0;
  for (const TGlaserSubLayer& sub : glsect.sublayers) {
    if (sub.iL < 0 || std::size_t(sub.iL) >= glsect.layers.size()) continue;
    const TGlaserLayer& layer = glsect.layers[std::size_t(sub.iL)];
    // Widths add up within one layer, so the sublayers of a layer must follow one another in the
    // list.
    if (sub.iL != previousLayer) cumulated = 0;
    previousLayer = sub.iL;
    cumulated += GlaserSubUnitWidth(sub, layer, drawOption);
    const int left = int(layer.drawIX) - int(layer.drawIWidth);
    // In a layer of 0.20 m drawn 80 px wide the scale is 400, so a first sublayer of 0.05 m ends
    // 20 px from the left edge.
    const int sx = left + int(std::lround(layer.drawScale * cumulated));
    const TGlaserResult& r = sub.glasers[std::size_t(m)];
    tCurve << QPoint(sx, temperature(r.T));
    psatCurve << QPoint(sx, pressure(r.Psat));
    pCurve << QPoint(sx, pressure(r.Pc));
    // The sign of Gc picks the colour: positive for condensation, negative for evaporation; zero
    // leaves the band grey.
    if (r.Gc != 0) {
      // Spans from the previous sublayer's end to this one's, at least 1 px so that condensation
      // at an interface remains visible.
      const QRect zone(previousX, legend.top() + 1, std::max(1, sx - previousX), legend.height() - 2);
      canvas.fillRect(zone, r.Gc > 0 ? GlaserCondensationColor : GlaserEvaporationColor);
    }
    previousX = sx;
  }
  const int exteriorMid = layersRight + GlaserZonePixels / 2, exteriorEnd = layersRight + GlaserZonePixels;
  tCurve << QPoint(exteriorMid, temperature(month.TExt)) << QPoint(exteriorEnd, temperature(month.TExt));
  psatCurve << QPoint(exteriorMid, pressure(month.PSatExt)) << QPoint(exteriorEnd, pressure(month.PSatExt));
  pCurve << QPoint(exteriorEnd, pressure(month.PExt));

  // The curves come after bands and axes, with the vapour pressure last and so on top where it
  // meets the saturation curve.
  canvas.setBrush(Qt::NoBrush);
  canvas.setPen(GlaserCurvePen(TGlaserCurve::Temperature, dottedLines));
  canvas.drawPolyline(tCurve);
  canvas.setPen(GlaserCurvePen(TGlaserCurve::Saturation, dottedLines));
  canvas.drawPolyline(psatCurve);
  canvas.setPen(GlaserCurvePen(TGlaserCurve::Vapour, dottedLines));
  canvas.drawPolyline(pCurve);
  canvas.restore();
}
