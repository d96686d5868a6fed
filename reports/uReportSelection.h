#pragma once

// The rules of the report selection dialog (ufmSelectReportOrma in reports/gui), kept free of widgets: the
// report type it opens on, the indicators it ticks, when OK may be pressed and what a confirmed choice
// makes of the report-check set and the report options.

#include <array>

#include "uBaseDatatypes.h"

// Report type items of the dialog.
constexpr int ReportTypeBuildingPhysics = 0;
constexpr int ReportTypeLCA = 1;

// The report-check bits of the dialog's six check boxes, in the order first page, comments page, humidity,
// phase shift, dynamic U, LCA.
constexpr std::array<TReportCheck, 6> ReportSelectionChecks = {RepORMAFirst, RepORMAComments, RepHum,
                                                               RepModDeph,   RepModUDyn,      RepModLCA};

// The report type item the dialog opens on: the given type when the choice is hidden; with a project of both
// analyses LCA when the set asks for the LCA report; LCA for a project of LCA only; else building physics.
int InitialReportType(bool showType, int typeWhenHidden, bool isLCA, bool isPHB, TReportChecks checks);
// The report type can be changed only for a project of both analyses.
inline bool ReportTypeChoosable(bool isLCA, bool isPHB) {
  return isLCA && isPHB;
}
// The ticked indicator lines (positions 1..4 at index 0..3): indicator1, and indicator2 unless the norm is
// Minergie-ECO with a calculation version before 2020.
std::array<bool, LCAIndCount> InitialIndicatorTicks(const TReportOpts& opts, TLCANorm norm,
                                                    TLCACalcVersion calcVersion);
// OK may be pressed for the building-physics report, or with one or two indicators ticked.
bool ReportSelectionOkEnabled(int reportType, int tickedIndicators);
// What a confirmed choice stores: the first ticked line is indicator1, each later one indicator2 (both 1
// when none); the unit; the LCA report bit after the type, the Luxembourg report cleared, the six check
// boxes' bits (ReportSelectionChecks order). Other bits are kept.
void ApplyReportSelection(TReportChecks& checks, TReportOpts& opts, int reportType,
                          const std::array<bool, LCAIndCount>& ticked, int unitType,
                          const std::array<bool, 6>& checkBoxes);
