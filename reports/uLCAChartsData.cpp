/*
 * Turns LCA impacts, limit values and table rows into what the charts draw: records, titles, axis
 * ranges, tick steps and the layout of the target gauge. For the gauge, LimitGaugeLayout fixes the
 * scale and the band of the value, and RatingBandWidths must be given that same scale for its
 * strip to match the bar. For a value axis, ChartValueRange gives the raw range and NiceRange
 * widens it by calling NiceTicks twice. Outside data comes in through the materials table, whose
 * current row is moved and put back, and through dmLCA() for unit texts.
 */
#include "uLCAChartsData.h"

#include <algorithm>
#include <cmath>

#include "uHelpers.h"
#include "uLCAUtilsFormat.h"
#include "uLCAUtilsResults.h"
#include "uMemTable.h"
#include "udmLCA.h"

namespace {

// Gauge scale for limSNBS: from b − 1.5 (a − b) to 1.8a.
constexpr double kSnbsBelowTarget = 1.5;
// Must stay above kBand2Top: the stretch from 1.5a to 1.8a is what is left for band 1.
constexpr double kSnbsScaleTop = 1.8;
// Band limits as multiples of the limit value.
constexpr double kBand3Top = 1.2;
// Both band limits must agree with the thresholds behind RatingBandOf, or the bar's colour would
// contradict the strip beneath it.
constexpr double kBand2Top = 1.5;
// Other thresholds: the scale reaches at least 1.1 times the project value.
constexpr double kValueHeadroom = 1.1;
// Decimals of the line labels of the gauge.
constexpr int kGaugeLabelDecimals = 2;
// Nice tick intervals: these multiples of a power of ten.
constexpr std::array<double, 5> kNiceSteps{1, 2, 2.5, 5, 10};
// Most decimals a tick label gets; tolerance of a tick value being a round number.
constexpr int kMaxTickDecimals = 9;
constexpr double kTickTolerance = 1e-9;
// Halves round away from zero. Infinities and NaN become 0, because lround has no defined result
// for them.
int NearestInt(double x) {
  return std::isfinite(x) ? int(std::lround(x)) : 0;
}

}  // namespace

const int ChartTargetColor = LCAColorRgb(0, 128, 0);
const int ChartLimitColor = LCAColorRgb(255, 128, 0);
const std::array<int, 7> RatingBandColors{0,
                                          LCAColorRgb(255, 0, 0),
                                          LCAColorRgb(255, 140, 0),
                                          LCAColorRgb(255, 255, 0),
                                          LCAColorRgb(173, 255, 47),
                                          LCAColorRgb(0, 128, 0),
                                          LCAColorRgb(0, 100, 0)};

void AddImpactGraphique(TTabImpactGraphique& tab, const TLCAImpacts& impacts, int couleur,
                        Qt::BrushStyle brushStyle, int id, const QString& name, bool selected) {
  TImpactGraphique g;
  g.impacts = impacts;
  g.couleur = couleur;
  g.brushStyle = brushStyle;
  g.id = id;
  g.nom = name;
  g.selected = selected;
  tab.append(g);
}

void AppendImpactGraphique(TTabImpactGraphique& tab, const TLCAImpacts& impacts, int couleur) {
  TImpactGraphique g;
  g.impacts = impacts;
  g.couleur = couleur;
  tab.append(g);
}

TTabImpactGraphique CheckedMaterialsSeries(TMemTable& materials) {
  TTabImpactGraphique series;
  // value() reads the current row, so the loop has to move it; the position is remembered here for
  // the end.
  const int current = materials.recNo();
  for (int r = 0; r < materials.recordCount(); ++r) {
    materials.setRecNo(r);
    if (!materials.value(QStringLiteral("checked")).toBool()) continue;
    TLCAImpacts v;
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
      v[k] = materials.value(QStringLiteral("num_imp%1").arg(k)).toDouble();
    AddImpactGraphique(series, v, materials.value(QStringLiteral("color")).toInt(), Qt::SolidPattern, 0,
                       materials.value(QStringLiteral("matname")).toString(), false);
  }
  if (current >= 0) materials.setRecNo(current);
  return series;
}

QString ChartUnitDivisor(bool bym2, bool byYear) {
  if (!bym2 && !byYear) return {};
  if (TdmLCA* lca = dmLCA()) {
    const QString divisor = lca->GetUnitDivisor(bym2, byYear, false);
    // An empty text from the reference data also falls through to the French default.
    if (!divisor.isEmpty()) return divisor;
  }
  if (bym2 && byYear) return QStringLiteral("m²an");
  return bym2 ? QStringLiteral("m²") : QStringLiteral("a");
}

QString IndicatorChartTitle(const TLCAIndicator* indicator, bool bym2, bool byYear) {
  if (!indicator) return {};
  QString unit = indicator->unity;
  if (bym2 || byYear) unit += "/" + ChartUnitDivisor(bym2, byYear);
  return indicator->abr + " [" + unit + "]";
}

QString ChartMarkText(int showValues, int idElem, int digits, double value) {
  if (showValues == 2) return QString::number(idElem);
  // In the form of the value axis the mark stands against: plain numbers, thousands grouped.
  return FormatImpactValuePlainDigits(digits, value);
}

// An empty chart gets the axis of a single record, 0 to 2.
TChartRange SideChartRange(int n) {
  return {0, double(std::max(n, 1) + 1)};
}

// Measuring the first series is enough for EvolutionChartSeries, which gives every series one
// record per year.
TChartRange EvolutionChartRange(const TTabTabImpactGraphique& series) {
  const qsizetype records = series.isEmpty() ? 0 : series.first().size();
  return {1, double(std::max<qsizetype>(1, records))};
}

TChartLimitLines ChartLimitLines(const TChartParams& params, TIndPos position) {
  TChartLimitLines lines;
  const TLCAIndLimit& l = params.limits[position];
  lines.target = l.mat.L1 + l.expl.L1;
  lines.limit = l.mat.L2 + l.expl.L2;
  // One sum other than 0 is enough to draw. The mob limits take no part in either sum.
  lines.draw = params.showLimits && !(lines.target == 0 && lines.limit == 0);
  return lines;
}

TChartRange ChartValueRange(const QList<double>& values) {
  // Starting both ends at 0 keeps the zero line on the axis: 3 and 8 give 0 to 8, −4 and −2 give
  // −4 to 0.
  TChartRange r{0, 0};
  for (const double v : values) {
    if (!std::isfinite(v)) continue;
    r.min = std::min(r.min, v);
    r.max = std::max(r.max, v);
  }
  if (!(r.max > r.min)) r.max = r.min + 1;
  return r;
}

int RatingBandOf(double a, double b, double c) {
  // The class function takes value, target, limit, the reverse of this parameter order.
  return GetLimitRatingClass(c, b, a);
}

// The order is value, target, limit, whereas RatingBandOf and RatingBandWidths take the limit
// first.
TLimitGauge LimitGaugeLayout(const QString& title, double c, double b, double a, TLCAThreshold threshold) {
  TLimitGauge g;
  g.visible = a + b > 0;
  if (!g.visible) return g;
  g.value = c;
  if (threshold == limSNBS) {
    g.bands = true;
    g.band = RatingBandOf(a, b, c);
    g.barColor = RatingBandColors[std::size_t(g.band)];
    // Depends on a and b alone, so c does not stretch it: a = 10 and b = 6 give 0 to 18.
    g.scale = {b - kSnbsBelowTarget * (a - b), kSnbsScaleTop * a};
  } else {
    g.title = title;
    // With only one of the two set, doubling puts its line in the middle of the scale: a = 10, b =
    // 0 gives 0 to 20, unless a large c extends it.
    const double top = (a > 0 && b > 0) ? a + b : 2 * (a + b);
    g.scale = {0, std::max(top, kValueHeadroom * c)};
    if (c <= b)
      g.barColor = HexToColor(QStringLiteral("CCFFB2"));
    else if (c <= a)
      g.barColor = HexToColor(QStringLiteral("FFE0A3"));
    else
      g.barColor = HexToColor(QStringLiteral("FF9999"));
  }
  // Since a + b > 0 here, at least one of the two lines is shown.
  g.targetLine = b > 0;
  g.limitLine = a > 0;
  g.target = b;
  g.limit = a;
  g.targetLabel = FloatToStrRounded(b, kGaugeLabelDecimals);
  g.limitLabel = FloatToStrRounded(a, kGaugeLabelDecimals);
  return g;
}

std::array<int, 7> RatingBandWidths(double a, double b, const TChartRange& scale, int width) {
  std::array<int, 7> w{};
  const double range = scale.max - scale.min;
  if (!(range > 0) || width <= 0) {
    w[1] = std::max(width, 0);
    return w;
  }
  // Each width comes from a difference, so the scale's minimum matters only for band 6. A reversed
  // span, as when b lies below the minimum, gives 0.
  auto part = [&](double from, double to) { return std::max(0, NearestInt((to - from) / range * width)); };
  w[6] = part(scale.min, b);
  w[5] = part(b, b + (a - b) / 2);
  w[4] = w[5];
  w[3] = part(a, kBand3Top * a);
  w[2] = part(kBand3Top * a, kBand2Top * a);
  // Band 1 absorbs the rounding. With a = 10, b = 6, scale 0 to 18 and 100 pixels, bands 6 to 2
  // take 33, 11, 11, 11 and 17, which leaves 17.
  w[1] = std::max(0, width - w[2] - w[3] - w[4] - w[5] - w[6]);
  return w;
}

int RatingBandMargin(double chartWidth, double plotWidth) {
  return NearestInt((chartWidth - plotWidth) / 2);
}

TChartTicks NiceTicks(const TChartRange& range, int maxTicks) {
  TChartTicks t;
  const double span = range.max - range.min;
  // Without a usable span the default interval of 1 stays, so callers never divide by zero.
  if (!std::isfinite(span) || !(span > 0)) {
    t.anchor = std::isfinite(range.min) ? range.min : 0;
    return t;
  }
  // n ticks enclose n − 1 intervals; the floor of 2 avoids a division by zero.
  const int intervals = std::max(maxTicks, 2) - 1;
  const double rough = span / intervals;
  // The power of ten at or below the rough step, so that rough / magnitude lies between 1 and 10
  // and some nice step fits. Range 0 to 1 with 5 ticks: rough 0.25, magnitude 0.1, step 2.5,
  // interval 0.25.
  const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
  double step = kNiceSteps.back();
  for (const double s : kNiceSteps)
    if (s * magnitude >= rough * (1 - kTickTolerance)) {
      step = s;
      break;
    }
  t.interval = step * magnitude;
  // First multiple at or above the minimum: −7 with interval 5 gives −5. The tolerance stops
  // rounding noise from skipping a minimum that is itself a multiple.
  t.anchor = std::ceil(range.min / t.interval - kTickTolerance) * t.interval;
  if (std::abs(t.anchor) < t.interval * kTickTolerance) t.anchor = 0;  // no "-0"
  // Adds decimals until the scaled interval is whole: 0.25, 2.5, 25 gives two decimals.
  while (t.decimals < kMaxTickDecimals) {
    const double scaled = t.interval * std::pow(10.0, t.decimals);
    if (std::abs(scaled - std::round(scaled)) <= scaled * kTickTolerance) break;
    ++t.decimals;
  }
  return t;
}

TChartRange NiceRange(const TChartRange& range, int maxTicks) {
  const TChartTicks t = NiceTicks(range, maxTicks);
  // A range without width is returned as it is, not widened.
  if (!(range.max > range.min)) return range;
  TChartRange r{std::floor(range.min / t.interval + kTickTolerance) * t.interval,
                std::ceil(range.max / t.interval - kTickTolerance) * t.interval};
  if (std::abs(r.min) < t.interval * kTickTolerance) r.min = 0;
  // The widened range may hold more ticks than asked for; a second pass settles it.
  const TChartTicks again = NiceTicks(r, maxTicks);
  // The edges were multiples of the first interval and need not fit the new one: −2 to 8 at
  // interval 2.5 becomes −2.5 to 10.
  return {std::floor(r.min / again.interval + kTickTolerance) * again.interval,
          std::ceil(r.max / again.interval - kTickTolerance) * again.interval};
}
