/*
 * Turns an energy record's vectors into editor rows in per cent, checks such rows, writes them
 * back as fractions, and decides which carriers a consumer may be offered. The functions keep no
 * state between calls. ApplyVectorRows writes whatever rows it is given, so CheckVectorRows has to
 * be called first by whoever wants bad rows kept out.
 */
#include "uEnergyVectorsRules.h"

namespace {

constexpr double kVectorPercent = 100.0;

// Text that is not a whole number gives -1, which equals none of the category constants.
int categNumber(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : -1;
}

}  // namespace

bool VectorEntryOffered(const QString& categID, TLCAConsumer consumer, bool isElectricity) {
  const int c = categNumber(categID);
  if (c == VectorCategNeverOffered) return false;
  switch (consumer) {
    case enVentilation:
    case enLighting:
    case enEquipment:
    case enELectricity:
      return c == VectorCategElectricity1 || c == VectorCategElectricity2 || isElectricity;
    default:
      return true;
  }
}

TVectorsCheck CheckVectorRows(const QList<TVectorRow>& rows) {
  double sum = 0;
  bool efficiencyOk = true;
  for (const TVectorRow& r : rows) {
    sum += r.cover;
    // Written as a negation so that a NaN efficiency is refused too.
    if (!(r.efficiency > 0)) efficiencyOk = false;
  }
  if (sum > kVectorPercent) return TVectorsCheck::coverSumTooHigh;
  if (!efficiencyOk) return TVectorsCheck::efficiencyNotPositive;
  return TVectorsCheck::ok;
}

QList<TVectorRow> VectorRowsOf(const TLCAEnergy& energy) {
  QList<TVectorRow> rows;
  for (const TLCAEnergyVector& v : energy.vectors)
    rows.append({v.input.guid, v.input.cover * kVectorPercent, v.input.efficiency * kVectorPercent});
  return rows;
}

void ApplyVectorRows(const QList<TVectorRow>& rows, TLCAEnergy& energy) {
  QList<TLCAEnergyVector> vectors;
  for (const TVectorRow& r : rows) {
    TLCAEnergyVector v;
    v.input.guid = r.guid;
    v.input.cover = r.cover / kVectorPercent;
    v.input.efficiency = r.efficiency / kVectorPercent;
    // The old vectors are still needed here, which is why the new ones grow in a separate list and
    // replace them only after the loop.
    for (const TLCAEnergyVector& old : energy.vectors)
      if (old.input.guid == r.guid) {
        v.input.renovated = old.input.renovated;
        break;
      }
    vectors.append(v);
  }
  energy.vectors = vectors;
}

QString EnergyVectorsLabel(const QStringList& names) {
  return names.join(QStringLiteral(" - "));
}
