/*
 * Turns the results of a building calculation into figures for display: impacts and areas summed
 * by element group, energy quantities in a chosen unit, a rating class and the geometry of a bar
 * chart with target and limit lines. The group sums read the impacts already stored in the
 * building and its elements, so the calculation has to run first. For the chart,
 * LimitBarChartLayout fixes the scale, the bar and the lines, and the two mark functions then
 * place texts on that layout, with widths given in axis units. No state is kept between calls.
 */
#include "uLCAUtilsResults.h"

#include <algorithm>
#include <cmath>

#include "uHelpers.h"
#include "uLCAArith.h"
#include "uLuxembourg.h"

// ---------------------------------------------------------------------------------------------------------
// Element groups

namespace {

void addToGroup(TLCAElemsOutput& out, int group, const TLCAImpacts& imp, double area) {
  out.imp[group] = AddImpacts(out.imp[group], imp);
  out.area[group] += area;
}

}  // namespace

// Groups 4 to 6 may first be set from the quick estimates; the loop over the elements then adds to
// them. The estimates are assigned, not added, so they have to come before the loop.
TLCAElemsOutput CalcLCAElemsOutput(const TLCABuilding& building, TLCANorm norm,
                                   const TLCACalcOptions& options) {
  TLCAElemsOutput out;
  InitLCAElemsOutput(out);
  const double refArea = GetReferenceArea(building, norm);
  const TLCAOutput& res = building.output;
  const bool quickNorm = NormSwitch(norm, TNormSwitch::quickEstimate);
  // Internal walls and floors that a quick estimate replaces: the building calculation does not compute
  // them, so they add neither impacts nor areas here.
  bool skipIntWalls = options.useQuickCalc, skipIntFloors = options.useQuickCalc;

  if (quickNorm) {
    if (norm == cnLux) {
      ClearLCAImpacts(out.imp[6]);
      out.area[6] = 0;
      // The two Luxembourg options act separately: with only autoIntWall set and no quick
      // calculation, group 4 starts from the estimate while internal floors are still summed
      // element by element.
      if (options.LuxOpts.autoIntWall) {
        out.imp[4] = res.impQuickInternalWalls.impTotal;
        out.area[4] = static_cast<double>(LuxInternalWallArea(options.LuxOpts.avgFloorHeight, refArea));
        skipIntWalls = true;
      }
      if (options.LuxOpts.autoIntFloor) {
        out.imp[5] = res.impQuickInternalFloors.impTotal;
        out.area[5] = static_cast<double>(LuxInternalFloorArea(options.LuxOpts.nbFloors, refArea));
        skipIntFloors = true;
      }
    } else if (options.useQuickCalc) {
      out.imp[4] = res.impQuickInternalWalls.impTotal;
      out.imp[5] = res.impQuickInternalFloors.impTotal;
      out.imp[6] = res.impQuickZnhElements.impTotal;
      out.area[4] = GetInternalWallArea(building, norm, options);
      out.area[5] = refArea - options.quickParams.floorAreaAgainstNH;
      // The quick estimate of unheated zones stands for the whole unheated floor area.
      out.area[6] = GetZnhFloorArea(building.input);
    }
  }

  const bool q = options.useQuickCalc;
  for (const TLCAElement& e : building.elements) {
    // Tested before the element type, so without a quick calculation a roof with zone category 0
    // counts in group 6 and not in group 1. With a quick calculation such elements go to the group
    // of their type.
    if (!q && e.input.parentZoneCateg == 0) {
      addToGroup(out, 6, e.output.impTotal, e.input.area);
      continue;
    }
    int group = 0;
    switch (e.input.typ) {
      case LCARoof:
        group = 1;
        break;
      case LCAFloor:
        group = 2;
        break;
      case LCAWindow:
      case LCADoor:
        // Internal windows and doors are added to group 4 even when internal walls are skipped, on
        // top of the estimate.
        group = e.input.internal ? 4 : 3;
        break;
      case LCAIntWall:
        // This continue leaves the switch and moves on to the next element, so nothing is added
        // for this one.
        if (skipIntWalls) continue;
        group = 4;
        break;
      case LCAIntFloor:
        if (skipIntFloors) continue;
        group = 5;
        break;
      default:
        group = 0;
        break;
    }
    addToGroup(out, group, e.output.impTotal, e.input.nb * e.input.area);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------------------
// Indicators and energy

void SetImpactByAbbreviation(TLCAImpacts& impacts, const QString& abr, double value) {
  // The place in the current indicator list gives the impact position, counted from
  // LCAIndPosFirst. The first match wins, and an unknown abbreviation leaves the impacts
  // unchanged.
  const TLCAIndicators indicators = LCACurrentIndicators();
  for (int i = 0; i < indicators.size() && i < LCAIndCount; ++i) {
    const TLCAIndicator* ind = indicators[i];
    if (ind && ind->abr.compare(abr, Qt::CaseInsensitive) == 0) {
      impacts[LCAIndPosFirst + i] = value;
      return;
    }
  }
}

namespace {

bool isPerM2(TLCAEnergyUnity u) {
  return u == enMJ_ym2 || u == enKwh_ym2;
}
bool isMJ(TLCAEnergyUnity u) {
  return u == enMJ_y || u == enMJ_ym2;
}

}  // namespace

double GetEnergyCarrierQuantity(TLCAEnergyUnity unity, TLCARef ref, int years, double consumption,
                                double efficiency, double cover, double refArea) {
  // Written as a negation so that a NaN efficiency also gives 0, as zero and negative ones do.
  if (!(efficiency > 0)) return 0;
  double q = consumption * cover * years;
  const bool refMJ = ref == TLCARef::mj;
  if (isMJ(unity) && !refMJ)
    q /= kMJPerKWh;
  else if (!isMJ(unity) && ref != TLCARef::kwh)
    q *= kMJPerKWh;
  // Example in kWh throughout: 20 per m2 and year, cover 0.5, 50 years give 500; times 100 m2 is
  // 50000, and divided by efficiency 0.8 it is 62500.
  if (isPerM2(unity)) q *= refArea;
  return q / efficiency;
}

double ConvertEnergyConsumption(const TLCAEnergy& energy, TLCAEnergyUnity target, double refArea) {
  // A zero area gives 0 for every pair of units, which also protects the division by refArea
  // below.
  if (refArea == 0 || energy.vectors.isEmpty()) return 0;
  double sum = 0;
  for (const TLCAEnergyVector& v : energy.vectors) {
    // Each vector supplies its cover share of the demand, divided by its efficiency; one without a
    // positive efficiency adds nothing. A demand of 100 with cover 1 and efficiency 0.8 counts as
    // 125.
    double c = v.input.efficiency > 0 ? v.input.cover * energy.consumption / v.input.efficiency : 0;
    if (isMJ(energy.unity) && !isMJ(target))
      c /= kMJPerKWh;
    else if (!isMJ(energy.unity) && isMJ(target))
      c *= kMJPerKWh;
    if (isPerM2(energy.unity) && !isPerM2(target))
      c *= refArea;
    else if (!isPerM2(energy.unity) && isPerM2(target))
      c /= refArea;
    sum += c;
  }
  return sum;
}

bool HasRenovatedMaterials(const TLCAElement& element) {
  // The renovated flags of the materials count only in an element marked as a renovation zone.
  if (!element.input.isRenoZone) return false;
  for (const TLCASection& s : element.sections)
    for (const TLCAMaterial& m : s.materials)
      if (m.input.renovated) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// Rating

const std::array<int, 7> LimitClassColors{0, 0x0000FF, 0x0B69EB, 0x00EDFF, 0x00D2C9, 0x27AB57, 0x369000};

// The bounds are tested from high to low, which presumes target <= limit. With target 10 and limit
// 20, values above 30 give class 1, above 24 class 2, above 20 class 3, above 15 class 4, above 10
// class 5, the rest 6. A value equal to a bound gets the better class.
quint8 GetLimitRatingClass(double value, double target, double limit) {
  // Every comparison with NaN is false, so without this test NaN would end in class 6, the best.
  if (std::isnan(value)) return 1;
  if (value > 1.5 * limit) return 1;
  if (value > 1.2 * limit) return 2;
  if (value > limit) return 3;
  if (value > limit - (limit - target) * 0.5) return 4;
  if (value > target) return 5;
  return 6;
}

// ---------------------------------------------------------------------------------------------------------
// Limit bar chart

namespace {

// Colours hold red in the lowest byte: the orange below is red FF, green 80, blue 00.
constexpr int kTargetColor = 0x008000;  // green
constexpr int kLimitColor = 0x0080FF;   // orange
constexpr int kRedColor = 0x0000FF;

}  // namespace

TLimitChartLayout LimitBarChartLayout(const QString& title, int digits, int barColor, double value,
                                      double target, double limit, int backColor, bool showMarks, bool view3D,
                                      TLCAThreshold threshold) {
  TLimitChartLayout l;
  if (target == 0 && limit == 0) return l;
  l.draw = true;
  if (threshold == limSNBS) {
    // With target 10 and limit 20 this scale runs from -5 to 36; the other branch gives 0 to about
    // 26.7, or up to the value if that is higher.
    l.axisMin = target - (limit - target) * 3 / 2;
    l.axisMax = 1.8 * limit;
  } else {
    l.axisMin = 0;
    l.axisMax = std::max(limit + target * 2 / 3, value);
  }
  l.title = title;
  l.backColor = backColor;
  l.showMarks = showMarks;
  l.view3D = view3D;
  // Three digits give two decimals; one or fewer give none.
  const int decimals = std::max(0, digits - 1);
  l.barValue = value;
  l.barColor = barColor;
  l.barLabel = FloatToStrRounded(value, decimals);
  if (target > 0) {
    l.hasTarget = true;
    l.target.x = target;
    l.target.color = kTargetColor;
    l.target.label = FloatToStrRounded(target, decimals);
    l.target.upperMarkColor = kLimitColor;
  }
  if (limit > 0) {
    l.hasLimit = true;
    l.limit.x = limit;
    l.limit.color = kLimitColor;
    l.limit.label = FloatToStrRounded(limit, decimals);
    l.limit.upperMarkColor = kRedColor;
  }
  return l;
}

// Returns the centre of the bar's mark. It tries right of the bar's end, then left, then the
// nearest free place on the scale, and falls back to the bar's end itself. With width 4, bar end
// 18, target 10 and limit 20, centre 21 would cover the limit line, so 15 is taken.
double LimitChartMarkX(const TLimitChartLayout& l, double textWidth) {
  // Room between the mark and the bar's end or a line, as a share of the mark's width; the free places
  // are looked for in steps of this share of the width.
  constexpr double kGapShare = 0.25;
  const double w = std::max(textWidth, 0.0);
  const double gap = w * kGapShare;
  const auto fits = [&](double centre) {
    const double left = centre - w / 2 - gap, right = centre + w / 2 + gap;
    if (centre - w / 2 < l.axisMin || centre + w / 2 > l.axisMax) return false;
    const auto crosses = [&](bool has, const TLimitChartLine& line) {
      return has && line.x >= left && line.x <= right;
    };
    return !crosses(l.hasTarget, l.target) && !crosses(l.hasLimit, l.limit);
  };
  const double end = l.barValue;
  for (const double centre : {end + gap + w / 2, end - gap - w / 2})
    if (fits(centre)) return centre;
  // The second term keeps the scan moving when the text width is 0; the step > 0 test in the loop
  // prevents an endless loop when the scale has no length either.
  const double step = std::max(gap, (l.axisMax - l.axisMin) * kGapShare / 100);
  double best = end;
  bool found = false;
  for (double centre = l.axisMin + w / 2; step > 0 && centre + w / 2 <= l.axisMax; centre += step)
    if (fits(centre) && (!found || std::abs(centre - end) < std::abs(best - end))) {
      best = centre;
      found = true;
    }
  return best;
}

void LimitChartLineMarksX(const TLimitChartLayout& l, double targetWidth, double limitWidth, double& targetX,
                          double& limitX) {
  targetX = l.target.x;
  limitX = l.limit.x;
  if (!l.hasTarget || !l.hasLimit) return;
  // Room between two marks, as a share of the narrower one.
  constexpr double kGapShare = 0.5;
  const bool targetFirst = targetX <= limitX;
  // References to the output parameters, so the moves below reach the caller whichever line comes
  // first.
  double& left = targetFirst ? targetX : limitX;
  double& right = targetFirst ? limitX : targetX;
  const double leftWidth = std::max(targetFirst ? targetWidth : limitWidth, 0.0);
  const double rightWidth = std::max(targetFirst ? limitWidth : targetWidth, 0.0);
  // Target 10 and limit 12 with widths 4 and 6 need a distance of 5 + 2 = 7, so the marks move to
  // 7.5 and 14.5 around the middle 11.
  const double needed = (leftWidth + rightWidth) / 2 + kGapShare * std::min(leftWidth, rightWidth);
  if (right - left >= needed) return;
  const double middle = (left + right) / 2;
  left = middle - needed / 2;
  right = middle + needed / 2;
  // Kept on the scale where it is wide enough.
  const double under = l.axisMin - (left - leftWidth / 2);
  const double over = (right + rightWidth / 2) - l.axisMax;
  // Both marks move by the same amount, which keeps their distance. The lower end takes precedence
  // when both ends stick out.
  const double shift = under > 0 ? under : (over > 0 ? -over : 0);
  left += shift;
  right += shift;
}
