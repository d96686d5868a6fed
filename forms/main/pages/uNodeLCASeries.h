#pragma once

// The chart series of the LCA views of the tree's nodes (element, window, technical installations,
// energy, elements folder) and of the layer and comparison dialogs, made from the rows of
// uNodeLCAState.h. Series are already divided by the view's divisor, so the charts are drawn with divisor 1.

#include "uLCAChartsData.h"
#include "uNodeLCAState.h"

class TMemTable;

// The chart type of three radio buttons (side-by-side when none is checked).
TChartTypes ChartTypeOf(bool separated, bool stacked, bool pie);

// The phases of a result divided by the divisor: manufacture, replacement, elimination, transport (those
// chosen, preference colours, no name, id 0), or with transportSecond in the life-cycle order manufacture,
// transport, replacement, elimination; then the total (colTotalMaterials, totalId) when chosen and not a pie.
TTabImpactGraphique PhaseSeries(const TLCAMatOutput& output, double divisor, const TLCAPrefs& prefs,
                                const TPhaseChoice& choice, bool pie, int totalId,
                                bool transportSecond = false);

// One series per section of a window: the first material's total impacts divided by the divisor, its
// name, colour i of the preference list.
TTabImpactGraphique WindowMaterialSeries(const TLCAElement& element, double divisor, const TLCAPrefs& prefs);

// Series of named rows divided by the divisor, in row order, for the rows chosen (every row when chosen is
// empty).
TTabImpactGraphique RowSeries(const QList<TNamedImpactsRow>& rows, double divisor,
                              const QList<bool>& chosen = {});

// The hatches that tell the phases of a comparison apart (its key paints them too).
constexpr Qt::BrushStyle kManufacturingHatch = Qt::BDiagPattern;
constexpr Qt::BrushStyle kTransportHatch = Qt::FDiagPattern;
constexpr Qt::BrushStyle kReplacementHatch = Qt::HorPattern;
constexpr Qt::BrushStyle kEliminationHatch = Qt::VerPattern;

// One series per ticked row of a comparison table ("name", "num_imp1".."num_imp4", "color"); with totals
// off, one series per chosen phase instead (manufacture, replacement, elimination, transport), in the row's
// colour with the phase's hatch, named after its phase by phaseNames (given in the order manufacture,
// transport, replacement, elimination: the names of the key beside the chart); id the row's ordinal among
// the ticked rows. sum, when given, receives the sum of every series. The table's current row is kept.
TTabImpactGraphique ComparisonSeries(TMemTable& table, bool totals, const TPhaseChoice& phases,
                                     TLCAImpacts* sum = nullptr, const QStringList& phaseNames = {});
