#pragma once

// Luxembourg quick-estimate routines of the LCA engine: the areas assumed for the automatic internal walls
// and floors, the constructions assumed for them, and the table of the 25 insulation categories.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>

// The construction assumed for the automatic internal walls.
enum TLuxIntWall : quint8 {
  LuxMurIntBlocPierrePonceEnduitPlatre,
  LuxMurIntOssatureBoisLaineMineralePlaqueCartonPlatre,
  LuxMurIntBriqueArgileEnduitArgile,
  LuxMurIntBlocBetonEnduitPlatre,
  LuxMurIntBriqueGresCalcaireEnduitPlatre,
  LuxMurIntBlocArgileExpanseeEnduitPlatre,
  LuxMurIntBriqueEnduitPlatre,
  LuxMurIntBoisMassifPlaqueCartonPlatre,
  LuxMurIntOssatureMetalliqueLianeMineralePlaqueCartonPlatre
};
constexpr int LuxIntWallCount = 9;

// The construction assumed for the automatic internal floors: seven structures with acoustic insulation
// and a cement screed, then the same seven with a screed on cellular-concrete granules.
enum TLuxIntFloor : quint8 {
  luxDalleIntPoutresBoisMassifIsolationAcoustiqueChapeCiment,
  luxDalleIntPoutresBoisLamellesCollesIsolationAcoustiqueChapeCiment,
  luxDalleIntPoutresTjiIsolationAcoustiqueChapeCiment,
  luxDalleIntMassiveBoisIsolationAcoustiqueChapeCiment,
  luxDalleIntMassiveBoisLamelleColleIsolationAcoustiqueChapeCiment,
  luxDalleIntElementsBetonPrefabriquesIsolationAcoustiqueChapeCiment,
  luxDalleIntBetonCouleeSurPlaceIsolationAcoustiqueChapeCiment,
  luxDalleIntPoutresBoisMassifIsolationAcoustiqueChapeGranulesBetonCellulaire,
  luxDalleIntPoutresBoisLamellesCollesIsolationAcoustiqueChapeGranulesBetonCellulaire,
  luxDalleIntPoutresTjiIsolationAcoustiqueChapeGranulesBetonCellulaire,
  luxDalleIntMassiveBoisIsolationAcoustiqueChapeGranulesBetonCellulaire,
  luxDalleIntMassiveBoisLamelleColleIsolationAcoustiqueChapeGranulesBetonCellulaire,
  luxDalleIntElementsBetonPrefabriquesIsolationAcoustiqueChapeGranulesBetonCellulaire,
  luxDalleIntBetonCouleSurPlaceIsolationAcoustiqueChapeGranulesBetonCellulaire
};
constexpr int LuxIntFloorCount = 14;

// French names of the internal-wall and internal-floor types, in enumeration order (written to exports).
extern const std::array<const char*, LuxIntWallCount> LuxIntWallNames;
extern const std::array<const char*, LuxIntFloorCount> LuxIntFloorNames;
QString LuxIntWallName(TLuxIntWall wall);
QString LuxIntFloorName(TLuxIntFloor floor);

// The identifiers (GUID texts without braces) of the 25 insulation categories, indexed 0..24.
constexpr int LuxInsulationCount = 25;
extern const std::array<const char*, LuxInsulationCount> LuxInsulationIds;

// The insulation categories as the selection lists show them: a name and the identifier, indexed 0..24.
// The data give no names of their own; each name is "Isolant Lux " and the two-digit category number
// (01..25), so that the lists stay in table order.
struct TLuxInsulationEntry {
  const char* name;
  const char* guid;
};
extern const std::array<TLuxInsulationEntry, LuxInsulationCount> LuxInsulationTable;

// ---------------------------------------------------------------------------------------------------------
// Result of a building under the Luxembourg rules, as the Luxembourg report reads it.

// The three indicators: environmental index (new buildings), primary-energy index, Ieco12 (renovations).
struct TLuxI {
  double Ienv = 0, Iprim = 0, Ieco12 = 0;
  friend bool operator==(const TLuxI&, const TLuxI&) = default;
};

// One element: its identifier and name, area (m²), whether it is a window, its indicators and those of
// the reference element, and the Ieco12 points.
struct TLuxElemResult {
  QString Id, Name;
  long double Area = 0;
  bool IsWindow = false;
  TLuxI IBat, IRef;
  long double Ieco12Pts = 0;
  friend bool operator==(const TLuxElemResult&, const TLuxElemResult&) = default;
};

struct TLuxEcoResult {
  QList<TLuxElemResult> elems;
  TLuxI IElem_tot, IElemRef_tot;     // totals of the material part: building and reference
  long double Qp = 0, QpRef = 0;     // primary-energy demand of operation: building and reference
  TLuxI IBat_tot, IRef_tot;          // building and reference totals
  TLuxI IPts;                        // points
  long double autoIntWallsArea = 0;  // m² of the automatic internal walls
  TLuxIntWall autoIntWalls = LuxMurIntBlocPierrePonceEnduitPlatre;
  long double autoIntFloorsArea = 0;  // m² of the automatic internal floors
  TLuxIntFloor autoIntFloors = luxDalleIntPoutresBoisMassifIsolationAcoustiqueChapeCiment;
  QString errMsg;  // the calculation's error text, empty on success
  friend bool operator==(const TLuxEcoResult&, const TLuxEcoResult&) = default;
};

// Area of internal walls assumed by the quick estimate: floor height × floor area × 0.25 (m²).
long double LuxInternalWallArea(long double avgFloorHeight, long double floorArea);
// Area of internal floors: the floor area itself for one floor, otherwise area ÷ floors × (floors − 1)
// (m²). Fewer than one floor gives 0.
long double LuxInternalFloorArea(int nbFloors, long double floorArea);

// True and the index 0..24 when the identifier equals a table entry, ignoring the case of the letters
// A-Z; false otherwise, index unchanged. Braces are not accepted.
bool IndexOfLuxInsulation(const QString& id, int& index);
