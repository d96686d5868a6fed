#pragma once

// The rules of the energy-vectors editor without widgets: which carriers are offered for an energy use,
// whether the rows the user entered may be kept, how they become the record's vectors, and the one text
// that names the carriers of a use (the editor's answer and the energy page's labels alike).

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include "uLCATypes.h"

// Category numbers of the carrier list.
inline constexpr int VectorCategNeverOffered = 88;
inline constexpr int VectorCategElectricity1 = 28;
inline constexpr int VectorCategElectricity2 = 29;

// Whether an entry of the carrier list (its category number as text) is offered for the consumer. The
// electrical uses take the electricity categories, and the carriers the reference data types as
// electricity (isElectricity: a category entry of such carriers, or such a carrier), whatever number their
// category has in the connected data.
bool VectorEntryOffered(const QString& categID, TLCAConsumer consumer, bool isElectricity = false);

// One row of the editor, in per cent.
struct TVectorRow {
  QUuid guid;
  double cover = 0, efficiency = 0;
};

enum class TVectorsCheck { ok, coverSumTooHigh, efficiencyNotPositive };
// The sum of the covers must not exceed 100, and every efficiency must be above 0 (in that order).
TVectorsCheck CheckVectorRows(const QList<TVectorRow>& rows);

// The rows of a record (fractions × 100).
QList<TVectorRow> VectorRowsOf(const TLCAEnergy& energy);
// The record's vectors replaced by one per row (fractions = per cent / 100). A row whose carrier the
// record already had keeps that vector's renovated flag.
void ApplyVectorRows(const QList<TVectorRow>& rows, TLCAEnergy& energy);

// The names of the carriers joined by " - " (empty for none).
QString EnergyVectorsLabel(const QStringList& names);
