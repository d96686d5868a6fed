/*
 * Turns life-cycle impact results into the list of series that the indicator charts draw. Phase,
 * window and row results are divided by a divisor raised to at least 1 and then appended through
 * AddImpactGraphique, so the order of the calls is the order of the series. The comparison instead
 * walks a table by moving its cursor, takes the stored values undivided and can add them up for
 * the caller.
 */
#include "uNodeLCASeries.h"

#include <algorithm>

#include "uLCAArith.h"
#include "uMemTable.h"

namespace {

// Builds each field name from the prefix and the indicator position, so "manuf" reads "manuf1" for
// position 1; the table must stand on the wanted row.
TLCAImpacts rowImpacts(TMemTable& t, const QString& prefix) {
  TLCAImpacts r;
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
    r[k] = t.value(prefix + QString::number(k)).toDouble();
  return r;
}

}  // namespace

TChartTypes ChartTypeOf(bool /*separated*/, bool stacked, bool pie) {
  if (pie) return TChartTypes::pie;
  if (stacked) return TChartTypes::stacked;
  return TChartTypes::side;
}

TTabImpactGraphique PhaseSeries(const TLCAMatOutput& o, double divisor, const TLCAPrefs& prefs,
                                const TPhaseChoice& choice, bool pie, int totalId, bool transportSecond) {
  // A divisor of 0 or 0.5 becomes 1, which leaves the impacts as they are and avoids a division by
  // zero.
  const double d = std::max(divisor, 1.0);
  TTabImpactGraphique series;
  const auto add = [&](bool on, const TLCAImpacts& impacts, int colour, int id) {
    if (on)
      AddImpactGraphique(series, DivideImpacts(impacts, d), colour, Qt::SolidPattern, id, QString(), false);
  };
  add(choice.manufacturing, o.impManufacturing, prefs.colManufacturing, 0);
  if (transportSecond) add(choice.transport, o.impTransport, prefs.colTransport, 0);
  add(choice.replacement, o.impReplacement, prefs.colReplacement, 0);
  add(choice.elimination, o.impElimination, prefs.colElimination, 0);
  if (!transportSecond) add(choice.transport, o.impTransport, prefs.colTransport, 0);
  // In a pie the total would take half the disc: phases of 10, 20, 5 and 5 stand beside a total of
  // 40.
  add(choice.total && !pie, o.impTotal, prefs.colTotalMaterials, totalId);
  return series;
}

TTabImpactGraphique WindowMaterialSeries(const TLCAElement& element, double divisor, const TLCAPrefs& prefs) {
  TTabImpactGraphique series;
  const double d = std::max(divisor, 1.0);
  for (int i = 0; i < element.sections.size(); ++i) {
    const TLCASection& s = element.sections[i];
    if (s.materials.isEmpty()) continue;
    const TLCAMaterial& m = s.materials.first();
    // The colour follows the section's index, not the count of series: if section 1 has no
    // material, sections 0 and 2 still get colours 0 and 2.
    AddImpactGraphique(series, DivideImpacts(m.output.impTotal, d), LCAPaletteColor(prefs, i),
                       Qt::SolidPattern, 0, m.input.name, false);
  }
  return series;
}

TTabImpactGraphique RowSeries(const QList<TNamedImpactsRow>& rows, double divisor,
                              const QList<bool>& chosen) {
  TTabImpactGraphique series;
  const double d = std::max(divisor, 1.0);
  for (int i = 0; i < rows.size(); ++i) {
    // A non-empty list shorter than the rows drops the rows past its end, because value(i) gives
    // false there.
    if (!chosen.isEmpty() && !chosen.value(i)) continue;
    AddImpactGraphique(series, DivideImpacts(rows[i].impacts, d), rows[i].colour, Qt::SolidPattern, 0,
                       QString(), false);
  }
  return series;
}

TTabImpactGraphique ComparisonSeries(TMemTable& t, bool totals, const TPhaseChoice& phases, TLCAImpacts* sum,
                                     const QStringList& phaseNames) {
  TTabImpactGraphique series;
  TLCAImpacts s;
  // An inactive table returns before sum is written, so the caller's variable keeps its former
  // value.
  if (!t.isActive()) return series;
  const int current = t.recNo();
  int m = 0;
  for (t.first(); !t.eof(); t.next()) {
    if (!t.value(QStringLiteral("checked")).toBool()) continue;
    // Unticked rows are not counted: with rows 1 and 3 ticked, row 3 gets id 2.
    ++m;
    const int colour = t.value(QStringLiteral("color")).toInt();
    const auto add = [&](const TLCAImpacts& impacts, Qt::BrushStyle brush, int id, const QString& name) {
      AddImpactGraphique(series, impacts, colour, brush, id, name, false);
      s = AddImpacts(s, impacts);
    };
    if (totals) {
      add(rowImpacts(t, QStringLiteral("num_imp")), Qt::SolidPattern, 0,
          t.value(QStringLiteral("name")).toString());
      continue;
    }
    if (phases.manufacturing)
      add(rowImpacts(t, QStringLiteral("manuf")), kManufacturingHatch, m, phaseNames.value(0));
    // Names are picked by their place in phaseNames, which differs from the drawing order; a
    // missing name comes out empty.
    if (phases.replacement)
      add(rowImpacts(t, QStringLiteral("rempl")), kReplacementHatch, m, phaseNames.value(2));
    if (phases.elimination)
      add(rowImpacts(t, QStringLiteral("elim")), kEliminationHatch, m, phaseNames.value(3));
    if (phases.transport)
      add(rowImpacts(t, QStringLiteral("trans")), kTransportHatch, m, phaseNames.value(1));
  }
  // The loop leaves the cursor at the end, so the row that was current is selected again.
  if (current >= 0) t.setRecNo(current);
  if (sum) *sum = s;
  return series;
}
