/*
 * Estimates the yearly energy needs of building zones from areas and specific values, in the unit
 * chosen in the settings. PredimCalcZone yields the numbers and display texts of one zone,
 * AddPredimTotals accumulates the numbers over the zones, and ApplyPredimTotals writes the sums
 * into the energy record. All zones of one total must be calculated with the same settings, since
 * the numbers already contain the unit factor.
 */
#include "uPredimCalc.h"

#include <QLocale>

#include <algorithm>

#include "uLCAArith.h"

namespace {

// Share of the floor area that counts as room area.
constexpr double kNetShare = 0.9;

QString fmt(double v) {
  return QString::number(v, 'f', 1);
}

// A missing callback or unknown key counts as 0; found lets the caller tell that from a stored 0.
double equip(const TPredimSettings& s, const QString& key, bool* found = nullptr) {
  bool ok = false;
  const double v = s.equipment ? s.equipment(key, ok) : 0.0;
  if (found) *found = ok;
  return ok ? v : 0.0;
}

}  // namespace

double PredimUnitFactor(TLCAEnergyUnity unit, double totalArea) {
  // At least 1, so an empty project does not divide by zero. For enMJ_ym2 and 200 m² the factor is
  // 1 / 200 = 0.005.
  const double a = std::max(totalArea, 1.0);
  switch (unit) {
    case enMJ_ym2:
      return 1.0 / a;
    case enKwh_y:
      return 1.0 / kMJPerKWh;
    case enKwh_ym2:
      return 1.0 / (a * kMJPerKWh);
    default:
      return 1.0;
  }
}

bool PredimHasEquipmentInput(int zoneId) {
  switch (zoneId) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
      return true;
    default:
      return false;
  }
}

TPredimResult PredimCalcZone(const TPredimZone& z, const TPredimSettings& s) {
  TPredimResult r;
  const double u = PredimUnitFactor(s.unit, s.totalArea);
  // The surface already carries the unit factor, so products with S must not be multiplied by u
  // again.
  const double S = z.surface * u;
  if (s.norm == pnMinergieP && z.noMinergieP) {
    const QString dash = QStringLiteral("-");
    r.rHeating = r.rDHW = r.rCooling = r.rVentilation = r.rEquipment = dash;
    for (QString& t : r.rLighting) t = dash;
    return r;
  }
  // Written as a negation so that a NaN surface ends here too. An entered equipment value is shown
  // in the row but not put into r.equipment, which the totals add up.
  if (!(z.surface > 0)) {
    r.rowEquipment = PredimHasEquipmentInput(z.id) ? 0 : z.equipment;
    r.rHeating = r.rDHW = z.id != 0 ? fmt(0) : QStringLiteral("-");
    r.rCooling = r.rVentilation = r.rEquipment = fmt(0);
    for (QString& t : r.rLighting) t = fmt(0);
    return r;
  }
  if (S != 0 && z.id != 0) {
    // Correction for oea: 9.4 gives 1, and 8.4 gives 1 * 0.06 + 1 = 1.06, so a lower value raises
    // the heating need.
    const double k = (9.4 - s.oea) * 0.06 + 1;
    double q = (z.Qhli0 + z.Qhli * s.factForm) * k;
    if (s.norm == pnMinergie) q *= z.pondMinergie;
    if (s.norm == pnMinergieP) q *= z.pondMinergieP;
    r.heating = q * S * kMJPerKWh;
    r.dhw = z.Qww * S * kMJPerKWh;
    r.rHeating = fmt(r.heating);
    r.rDHW = fmt(r.dhw);
  } else {
    r.rHeating = r.rDHW = z.id != 0 ? fmt(0) : QStringLiteral("-");
  }
  if (z.hasRooms) {
    r.cooling = u * z.sumCooling;
    r.ventilation = u * z.sumVentilation;
    for (int i = 0; i < PredimLightingCount; ++i) r.lighting[size_t(i)] = u * z.sumLighting[size_t(i)];
  }
  switch (z.id) {
    case 1:
    case 2: {
      bool found = false;
      const double e = equip(s, QStringLiteral("log%1").arg(z.logNbRooms), &found);
      r.equipment = found ? S * kNetShare * e : 0;
      break;
    }
    case 3: {
      const QString t = z.admTypeApp == PredimDeviceEco ? QStringLiteral("Eco") : QStringLiteral("Std");
      // Each count is weighted by its size: 4 in admNb10 contribute 40 times the rate of
      // "buroStd10" or "buroEco10". The zone surface plays no part, hence u and not S.
      r.equipment =
          (z.admNb10 * 10 * equip(s, "buro" + t + "10") + z.admNb15 * 15 * equip(s, "buro" + t + "15") +
           z.admNb20 * 20 * equip(s, "buro" + t + "20")) *
          u * kNetShare;
      break;
    }
    case 5:
    case 6: {
      double sum = 0;
      for (int n = 1; n <= PredimFrigoCount; ++n)
        sum += z.frigo[size_t(n - 1)] * equip(s, QStringLiteral("frigo%1").arg(n));
      r.equipment = u * kNetShare * sum;
      break;
    }
    default:
      // The entered value is taken as it stands, without u or the net share.
      r.equipment = z.equipment;
      break;
  }
  r.rowEquipment = r.equipment;
  r.rCooling = fmt(r.cooling);
  r.rVentilation = fmt(r.ventilation);
  for (int i = 0; i < PredimLightingCount; ++i) r.rLighting[size_t(i)] = fmt(r.lighting[size_t(i)]);
  r.rEquipment = fmt(r.equipment);
  return r;
}

// Adds the unrounded numbers, not the one-decimal texts, so display rounding does not build up.
// The caller starts each pass with fresh totals.
void AddPredimTotals(TPredimTotals& t, const TPredimZone& z, const TPredimResult& r) {
  t.surface += z.surface;
  t.heating += r.heating;
  t.dhw += r.dhw;
  t.cooling += r.cooling;
  t.ventilation += r.ventilation;
  t.equipment += r.equipment;
  for (int i = 0; i < PredimLightingCount; ++i) t.lighting[size_t(i)] += r.lighting[size_t(i)];
}

void ApplyPredimTotals(const TPredimTotals& t, int norm, TLCAEnergyUnity unit, TLCAEnergies& e) {
  // Value and unit are replaced together, so a consumption is never left with the unit of an
  // earlier calculation.
  const auto set = [unit](TLCAEnergy& use, double value) {
    use.consumption = value;
    use.unity = unit;
  };
  set(e.heating, t.heating);
  set(e.dhw, t.dhw);
  set(e.cooling, t.cooling);
  set(e.lighting, t.lightingOf(norm));
  set(e.ventilation, t.ventilation);
  set(e.equipment, t.equipment);
}
