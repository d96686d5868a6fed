/*
 * Builds the records handed to the insulation tool: length-prefixed texts, a set of default
 * options and a field-by-field copy of the LCA options. The records borrow their texts, taking the
 * pointer of a TQumoText and not its characters. The caller therefore makes the texts first, fills
 * the records from them and keeps them until the tool has returned.
 */
#include "uQumoBridge.h"

#include <cstring>

TQumoText::TQumoText(const QString& text) : FLength(std::int32_t(text.size())) {
  // Two units for the length, then the characters and one zero: "304" takes 2 + 3 + 1 = 6 units,
  // and ptr() points at the third. The length counts UTF-16 units, not characters.
  FData.resize(kPrefix + std::size_t(text.size()) + 1, u'\0');
  std::memcpy(FData.data(), &FLength, sizeof(FLength));
  std::memcpy(FData.data() + kPrefix, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
}

void SetDefaultQUMOOptions(TQUMOoptions& o, const TQumoText& meteoId, const TQumoText& canton) {
  // Saved before the reset below, which would make it null. It is read here, so the caller must
  // have set matPrices, if only to null.
  const double* prices = o.financial.matPrices;
  o = TQUMOoptions{};
  o.meteoId = meteoId.ptr();
  o.calcNorm = cn2000W;
  o.kappa = 0.9;
  o.enID = 1;
  o.enCover = 1.0;
  o.enEff = 1.0;
  o.ls = 30;
  o.elemType = 0;
  o.maxThickness = 60;
  TQUMOFinancialOptions& f = o.financial;
  f.energyDefault = false;
  f.energyKwhPrice = 0.1;
  f.energyKwhYearlyIncrease = 0.02;
  f.energyYearlyMaintenance = 1986.0;
  f.energySysSubv = 0;
  f.energySysCost = 71262.0;
  f.energyIsLoan = true;
  // Equal to the system cost: with a subsidy of 0 the loan covers all of it.
  f.energyLoan = 71262.0;
  f.energyLoanNbYears = 30;
  f.energyLoanRate = 0.0325;
  f.matDefaultPrices = true;
  f.matPrices = prices;
  f.matIsLoan = true;
  f.matEquitiesM2 = 0;
  f.matLoanNbYears = 30;
  f.matLoanRate = 0.0325;
  f.canton = canton.ptr();
  f.sre = 1360.0;
  f.factForm = 1.17;
  f.zoneCateg = 1;
}

TQUMOCalcOptions QumoCalcOptions(const TLCACalcOptions& s, const TQumoText& indStr) {
  // Starts from zeros, as renovTechnicalEnd must be zero and is not set below. A field left out of
  // the copy would also reach the tool as zero.
  TQUMOCalcOptions o{};
  o.calcVersion = s.calcVersion;
  o.dataVersion = s.dataVersion;
  o.ct2032version = s.ct2032version;
  o.threshold = s.threshold;
  o.useQuickCalc = s.useQuickCalc;
  const TQuickParams& q = s.quickParams;
  o.quickParams.intWallType = q.intWallType;
  o.quickParams.intWallDegree = q.intWallDegree;
  o.quickParams.intWallNoiseProtect = q.intWallNoiseProtect;
  o.quickParams.intWallAvgHeight = q.intWallAvgHeight;
  o.quickParams.intFloorType = q.intFloorType;
  o.quickParams.intFloorThickness = q.intFloorThickness;
  o.quickParams.floorAreaAgainstNH = q.floorAreaAgainstNH;
  o.quickParams.nhFloorNb = q.nhFloorNb;
  o.quickParams.ugFloorArea = q.ugFloorArea;
  o.quickParams.ugFloorNb = q.ugFloorNb;
  o.quickParams.useBHE = q.useBHE;
  o.quickParams.pvArea = q.pvArea;
  o.quickParams.pvPower = q.pvPower;
  o.quickParams.stcArea = q.stcArea;
  o.quickParams.renovationType = q.renovationType;
  const TLCAQuickRenovTechnical& r = q.renovTechnical;
  // Filled by position, so the order must be that of the declaration: swapped Booleans would still
  // compile.
  o.quickParams.renovTechnical = {r.renovHeatProd,   r.renovHeatDist,  r.renovHeatDiff,
                                  r.renovVentilEvac, r.renovVentilStd, r.renovVentilCanadian,
                                  r.renovSanitary,   r.renovElectrical};
  o.year = s.year;
  o.useLoss = s.useLoss;
  o.useTransport = s.useTransport;
  o.useFixedLifespans = s.useFixedLifespans;
  o.nbReplType = s.nbReplType;
  o.useAllZones = s.useAllZones;
  o.useDataManuf = s.useDataManuf;
  o.useDataUser = s.useDataUser;
  o.LuxOpts.avgFloorHeight = s.LuxOpts.avgFloorHeight;
  o.LuxOpts.nbFloors = s.LuxOpts.nbFloors;
  o.LuxOpts.autoIntWall = s.LuxOpts.autoIntWall;
  o.LuxOpts.autoIntFloor = s.LuxOpts.autoIntFloor;
  o.LuxOpts.intWall = s.LuxOpts.intWall;
  o.LuxOpts.intFloor = s.LuxOpts.intFloor;
  o.LuxOpts.iEco12Method = s.LuxOpts.iEco12Method;
  o.is2040OccupPrecrip = s.is2040OccupPrecrip;
  o.is2040FoodShop = s.is2040FoodShop;
  o.doUserData = s.doUserData;
  // Taken from the parameter and not from s, since the record needs the length-prefixed form.
  o.indStr = indStr.ptr();
  o.coffrage = s.coffrage;
  o.lifespanMode = s.lifespanMode;
  o.smallBuilding = s.smallBuilding;
  o.isCorrLimitRenov = s.isCorrLimitRenov;
  o.reuseFactor = s.reuseFactor;
  return o;
}
