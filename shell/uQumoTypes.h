#pragma once

// The in-memory interface with the outside optimal-insulation tool (library "qumoLib" of the program
// folder): two entry points with the platform's C calling convention and records passed by value, with
// natural alignment.
//   Init(exeFolder, langId)       the program folder with a trailing '/', language 0 fr, 1 de, 2 en, 3 it
//   ShowQUMO(text, options, calcNorm, calcOptions)   returns when the user has closed the tool
// Texts passed as arguments point to zero-terminated UTF-16 characters. A text field of a record points to
// zero-terminated UTF-16 characters preceded by their number as a 32-bit integer, or is null when empty; an
// array field points to its elements, or is null when empty. On this platform pointers take 8 bytes, so the
// records are laid out for 8-byte pointers (the offsets after a pointer field follow from that).
//
// This header is plain C++ without Qt so that a library speaking the interface can include it.

#include <cstddef>
#include <cstdint>

struct TQUMOFinancialOptions {
  bool energyDefault;
  double energyKwhPrice;           // per kWh
  double energyKwhYearlyIncrease;  // yearly price increase
  double energyYearlyMaintenance;
  double energySysSubv;  // subsidy of the system
  double energySysCost;  // cost of the system
  bool energyIsLoan;
  double energyLoan;
  std::int32_t energyLoanNbYears;
  double energyLoanRate;
  bool matDefaultPrices;
  const double* matPrices;  // material prices; null when none
  bool matIsLoan;
  double matEquitiesM2;  // equity per m²
  std::int32_t matLoanNbYears;
  double matLoanRate;
  const char16_t* canton;  // Swiss canton code
  double sre;              // energy reference area, m²
  double factForm;         // form factor
  std::int32_t zoneCateg;
};

struct TQUMOoptions {
  const char16_t* meteoId;  // climate station of the tool
  std::uint8_t calcNorm;    // TLCANorm
  double kappa;
  std::int32_t enID;  // energy carrier
  double enCover;     // share of the need covered
  double enEff;       // efficiency
  std::int32_t ls;    // lifespan, years
  std::int32_t elemType;
  std::int32_t maxThickness;  // largest insulation thickness
  TQUMOFinancialOptions financial;
};

struct TQUMOQuickParams {
  std::uint8_t intWallType, intWallDegree, intWallNoiseProtect;
  double intWallAvgHeight;
  std::uint8_t intFloorType, intFloorThickness;
  double floorAreaAgainstNH;
  std::int32_t nhFloorNb;
  double ugFloorArea;
  std::int32_t ugFloorNb;
  bool useBHE;
  double pvArea, pvPower, stcArea;
  std::uint8_t renovationType;
  // Which technical systems a renovation counts as renewed, one Boolean each (TLCAQuickRenovTechnical).
  struct {
    bool renovHeatProd, renovHeatDist, renovHeatDiff, renovVentilEvac, renovVentilStd, renovVentilCanadian,
        renovSanitary, renovElectrical;
  } renovTechnical;
  std::uint8_t renovTechnicalEnd[7];  // the rest of the record: zero
};
static_assert(offsetof(TQUMOQuickParams, renovTechnical) == 81 && sizeof(TQUMOQuickParams) == 96);

struct TQUMOLuxOpts {
  double avgFloorHeight;
  std::int32_t nbFloors;
  bool autoIntWall, autoIntFloor;
  std::uint8_t intWall, intFloor, iEco12Method;
};

// The project's LCA options; enumerations and Booleans take one byte.
struct TQUMOCalcOptions {
  std::uint8_t calcVersion, dataVersion, ct2032version, threshold;
  bool useQuickCalc;
  TQUMOQuickParams quickParams;
  std::int32_t year;
  bool useLoss;
  std::uint8_t useTransport;
  bool useFixedLifespans;
  std::uint8_t nbReplType;
  bool useAllZones, useDataManuf, useDataUser;
  TQUMOLuxOpts LuxOpts;
  bool is2040OccupPrecrip, is2040FoodShop, doUserData;
  const char16_t* indStr;
  std::uint8_t coffrage, lifespanMode, smallBuilding;
  bool isCorrLimitRenov;
  double reuseFactor;
};

extern "C" {
using TQUMOInitProc = void (*)(const char16_t* exeFolder, std::int32_t langId);
using TQUMOShowProc = void (*)(const char16_t* text, TQUMOoptions options, std::int32_t calcNorm,
                               TQUMOCalcOptions calcOptions);
}
