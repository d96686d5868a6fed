/*
 * Converts between the stored report options and the state of the selection dialog, in both
 * directions and without any state of its own. Indicator positions count from LCAIndPosFirst while
 * the ticks are indexed from 0, so InitialIndicatorTicks subtracts that offset and
 * ApplyReportSelection adds it back.
 */
#include "uReportSelection.h"

int InitialReportType(bool showType, int typeWhenHidden, bool isLCA, bool isPHB, TReportChecks checks) {
  if (!showType) return typeWhenHidden;
  if (isLCA && isPHB) return checks.contains(RepLCAReport) ? ReportTypeLCA : ReportTypeBuildingPhysics;
  return isLCA ? ReportTypeLCA : ReportTypeBuildingPhysics;
}

std::array<bool, LCAIndCount> InitialIndicatorTicks(const TReportOpts& opts, TLCANorm norm,
                                                    TLCACalcVersion calcVersion) {
  std::array<bool, LCAIndCount> ticked{};
  const auto tick = [&](TIndPos pos) {
    // A stored position outside the range ticks nothing, which keeps the index inside the array;
    // two equal positions give a single tick.
    if (pos >= LCAIndPosFirst && pos <= LCAIndPosLast) ticked[size_t(pos - LCAIndPosFirst)] = true;
  };
  tick(opts.indicator1);
  const bool secondPreselected = norm != cnMinergieEco || calcVersion == verMECO2020 ||
                                 calcVersion == verMECO2021 || calcVersion == verMECO2023;
  if (secondPreselected) tick(opts.indicator2);
  return ticked;
}

bool ReportSelectionOkEnabled(int reportType, int tickedIndicators) {
  return reportType == ReportTypeBuildingPhysics || tickedIndicators == 1 || tickedIndicators == 2;
}

void ApplyReportSelection(TReportChecks& checks, TReportOpts& opts, int reportType,
                          const std::array<bool, LCAIndCount>& ticked, int unitType,
                          const std::array<bool, 6>& checkBoxes) {
  // Both are reset first, so a single tick at index 2 gives indicator1 = 3 and leaves indicator2
  // at 1.
  opts.indicator1 = LCAIndPosFirst;
  opts.indicator2 = LCAIndPosFirst;
  bool first = true;
  for (size_t i = 0; i < ticked.size(); ++i) {
    if (!ticked[i]) continue;
    (first ? opts.indicator1 : opts.indicator2) = TIndPos(i) + LCAIndPosFirst;
    first = false;
  }
  opts.unitType = unitType;
  checks.set(RepLCAReport, reportType == ReportTypeLCA);
  checks.exclude(RepLCALenoz);
  for (size_t i = 0; i < ReportSelectionChecks.size(); ++i)
    checks.set(ReportSelectionChecks[i], checkBoxes[i]);
}
