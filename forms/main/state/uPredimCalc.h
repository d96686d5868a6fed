#pragma once

// The energy pre-dimensioning as a calculation without widgets: the yearly energy use of each zone type
// (building category) for heating, hot water, cooling, ventilation, lighting and equipment from its floor
// area, its reference values, the rooms entered for it and its equipment, in one of four units; and the
// totals that the dialog copies into the project's energy use.
//
// The per-m² units divide by the floor area of all heated zone types (1..12) taken together, the same for
// every zone type.

#include <QString>

#include <array>
#include <functional>

#include "uLCATypes.h"

// The target standards of the pre-dimensioning.
enum TPredimNorm : int { pnSIA380 = 0, pnMinergie = 1, pnMinergieP = 2 };
inline constexpr int PredimLightingCount = 3;
inline constexpr int PredimFrigoCount = 12;
// Zone types 0..12.
inline constexpr int PredimZoneCount = 13;
// The device class stored for offices: 1 standard appliances, 2 economical ones (0: never chosen, standard).
inline constexpr int PredimDeviceEco = 2;

// One zone type as the calculation needs it.
struct TPredimZone {
  int id = 0;
  double surface = 0;  // m²
  double Qhli0 = 0, Qhli = 0, Qww = 0, pondMinergie = 0, pondMinergieP = 0;
  bool noMinergieP = false;
  // The rooms of the zone type (sums of the rooms with an area): present, and their specific uses × area.
  bool hasRooms = false;
  double sumCooling = 0, sumVentilation = 0;
  std::array<double, PredimLightingCount> sumLighting{};
  // Equipment inputs.
  int logNbRooms = 0;
  int admNb10 = 0, admNb15 = 0, admNb20 = 0, admTypeApp = 0;
  std::array<double, PredimFrigoCount> frigo{};
  double equipment = 0;  // kept for zone types without equipment input
};

// The results of one zone type in the chosen unit; texts as the grid shows them. A zone type without floor
// area adds nothing.
struct TPredimResult {
  double heating = 0, dhw = 0, cooling = 0, ventilation = 0, equipment = 0;
  // What the zone type's row keeps as its equipment: the value computed from its equipment input, or for a
  // zone type without such input its own value, kept also while the zone type has no floor area.
  double rowEquipment = 0;
  std::array<double, PredimLightingCount> lighting{};
  QString rHeating, rDHW, rCooling, rVentilation, rEquipment;
  std::array<QString, PredimLightingCount> rLighting;
};

struct TPredimSettings {
  int norm = pnSIA380;
  double factForm = 1;
  double oea = 0;  // the climate location's value
  TLCAEnergyUnity unit = enMJ_y;
  double totalArea = 0;  // sum of the surfaces of zone types 1..12
  // The equipment value of a key ("log3", "buroEco10", "frigo1", ...); found false when the key is unknown.
  std::function<double(const QString& key, bool& found)> equipment;
};

// The factor of the unit: 1, 1/max(A,1), 1/3.6, 1/(max(A,1)·3.6).
double PredimUnitFactor(TLCAEnergyUnity unit, double totalArea);
// Whether the zone type's equipment is computed from its inputs (housing by its size, offices by their
// workplaces, restaurants by their refrigerated areas) rather than taken as its row holds it.
bool PredimHasEquipmentInput(int zoneId);
TPredimResult PredimCalcZone(const TPredimZone& zone, const TPredimSettings& settings);

// The totals of all zone types.
struct TPredimTotals {
  double surface = 0, heating = 0, dhw = 0, cooling = 0, ventilation = 0, equipment = 0;
  std::array<double, PredimLightingCount> lighting{};
  // The lighting total of the norm.
  double lightingOf(int norm) const {
    return lighting[size_t(norm >= 0 && norm < PredimLightingCount ? norm : 0)];
  }
};
void AddPredimTotals(TPredimTotals& totals, const TPredimZone& zone, const TPredimResult& result);

// Copies the totals into the six uses of the energy record, all in the given unit (vectors kept).
void ApplyPredimTotals(const TPredimTotals& totals, int norm, TLCAEnergyUnity unit, TLCAEnergies& energies);
