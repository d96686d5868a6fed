#pragma once

// Luxembourg quick-estimate routines of the LCA engine: the areas assumed for the automatic internal walls
// and floors, the constructions assumed for them, and the table of the 25 insulation categories.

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

// Area of internal walls assumed by the quick estimate: floor height × floor area × 0.25 (m²).
long double LuxInternalWallArea(long double avgFloorHeight, long double floorArea);
// Area of internal floors: the floor area itself for one floor, otherwise area ÷ floors × (floors − 1)
// (m²). Fewer than one floor gives 0.
long double LuxInternalFloorArea(int nbFloors, long double floorArea);

// True and the index 0..24 when the identifier equals a table entry, ignoring the case of the letters
// A-Z; false otherwise, index unchanged. Braces are not accepted.
bool IndexOfLuxInsulation(const QString& id, int& index);
