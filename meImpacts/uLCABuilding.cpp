/*
 * Computes the life-cycle impacts of a whole building and writes them into its output record.
 * CalcBuildingLCA drives the run: it fixes the study period, has CalcElementsLCA sum the elements,
 * adds energy, preparatory works and technical systems as the norm's switches demand, forms the
 * totals and finally compares them with target values. The quick estimates stand in for internal
 * walls, internal floors and unheated-zone elements, scaling one data set, or one row of
 * Luxembourg figures, by an area derived from the building. The order matters, because the
 * estimates read the lifespan that GetStudyPeriod has stored in the building input, and the totals
 * read what the earlier steps left in the output.
 */
#include "uLCABuilding.h"

#include "uLCAArith.h"
#include "uLCAMaterials.h"
#include "uLCARenoEstimate.h"
#include "uLCASystems.h"
#include "uLCATargets.h"
#include "uLCAUtilsResults.h"
#include "uLuxembourg.h"
#include "udmLCA.h"

#include <QUuid>

#include <array>
#include <cmath>

namespace {

// ---------------------------------------------------------------------------------------------------------
// Quick-estimate data

// Internal walls of a new building by wall type (rows) and noise protection (npAvg, npHigh).
constexpr const char* kNewIntWalls[3][2] = {
    {"{D10643DB-10B7-48D9-9EDC-2F9F8FF59926}", "{A21E5BD7-7B06-4251-8B82-6D24553C16B5}"},  // iwLeichtbau
    {"{871C4A29-EDA7-49C2-9995-CDD481C1777C}", "{1EDC7178-4C0B-4300-83E7-3034172EF86A}"},  // iwMassivbau
    {"{F989D6E1-C495-46C7-AA66-8704E3074C3F}", "{F989D6E1-C495-46C7-AA66-8704E3074C3F}"},  // iwGlasbau
};

// Wall area per m² of floor and m of height by degree of partitioning (degLow, degAvg, degHigh).
constexpr double kIntWallDegree[3] = {0.25, 0.4, 0.5};

// Internal floors of a new building by thickness class (rows ifT1..ifT10) and floor type (ifBetondecke,
// ifBrettstapeldecke, ifHolzhohlkastendecke); nullptr: no data set for that pair.
constexpr const char* kNewIntFloors[10][3] = {
    {nullptr, "{B9C03F2F-4CE6-4C40-A977-B67855ADD6D3}", nullptr},
    {nullptr, nullptr, nullptr},
    {"{66B184CE-51CC-4178-9D7F-36E81AC73454}", "{A3E272F3-B730-495B-BED0-FD60FB8F18A6}",
     "{7903320F-5E16-48B2-81B2-B1EC0564CBD1}"},
    {"{8A65D17A-828A-4FF3-A237-10DA055D1972}", "{BCADEAA8-5302-4747-AD61-C20FECB22159}",
     "{C3C3098F-D1E1-4258-B24C-2ECA794626BC}"},
    {"{C60F4168-A8B4-4D3E-A825-D1C524E2F77E}", "{EEE6683C-49C1-42BE-882E-C9BF31EC8D40}",
     "{8E5324FA-D5DC-4627-ACB0-AC8D9134AD86}"},
    {nullptr, "{7B78BF56-E5B4-4A3A-B95C-8181C5BE34A5}", "{4BC79EFB-C4FA-468D-B39B-696844914E1D}"},
    {"{639FBA85-2D04-4116-A2D5-A140A43A8FD4}", nullptr, "{438EFDB9-7865-4877-B229-05BCEE87CEBD}"},
    {"{BC3A8E5D-5737-4CBA-8EE7-DA449902FB47}", nullptr, nullptr},
    {"{DBFEE0A0-89B9-4E27-9C7E-C9488FEC937B}", nullptr, nullptr},
    {"{4EA1B0C8-F7FD-4288-9D64-EDB975A5495A}", nullptr, nullptr},
};

// Elements of unheated zones: the floor material of verMECO2011, the floor and wall components of later
// versions.
constexpr const char* kZnhFloorMaterial2011 = "{95281C17-4FFF-4040-8E0B-8DD75B0B1820}";
// Used for every calculation version except verMECO2011, and then only for new buildings.
constexpr const char* kZnhFloorComponent = "{20AFE5C4-B2DC-4063-9AF4-EEEDFD9C3603}";
constexpr const char* kZnhWallComponent = "{C89CD809-A771-4007-90BB-303A605473D7}";
// kg of floor material per kg/m³ of its default density and m² of unheated floor.
constexpr double kZnhFloorMassFactor = 0.34;
// m of wall per m of the side of a square floor, for the walls of unheated zones.
constexpr double kZnhWallsPerSide = 6;

// Luxembourg internal walls and floors, per m²: Ienv, Iprim, Ieco12.
struct TLuxValues {
  // Amounts per m² of wall or floor. Negative entries are valid and lower the result.
  double ienv, iprim, ieco12;
};
// Indexed directly by the wall option, so the rows must keep the order of that enumeration.
constexpr TLuxValues kLuxIntWalls[LuxIntWallCount] = {
    {1.5, 38, 0},    // LuxMurIntBlocPierrePonceEnduitPlatre
    {1.9, 61, 0},    // LuxMurIntOssatureBoisLaineMineralePlaqueCartonPlatre
    {2.3, 95, 0},    // LuxMurIntBriqueArgileEnduitArgile
    {4.3, 71, 0},    // LuxMurIntBlocBetonEnduitPlatre
    {4.3, 112, 0},   // LuxMurIntBriqueGresCalcaireEnduitPlatre
    {5.3, 135, 0},   // LuxMurIntBlocArgileExpanseeEnduitPlatre
    {3.7, 137, 0},   // LuxMurIntBriqueEnduitPlatre
    {-0.4, 163, 0},  // LuxMurIntBoisMassifPlaqueCartonPlatre
    {9.7, 341, 0},   // LuxMurIntOssatureMetalliqueLianeMineralePlaqueCartonPlatre
};
// Indexed by the floor option, with the same dependence on row order as the walls.
constexpr TLuxValues kLuxIntFloors[LuxIntFloorCount] = {
    {3.1, 164, 0},  {3.2, 170, 0},  {4.3, 211, 0},  {0.3, 334, 0}, {2.1, 291, 0},
    {14.8, 354, 0}, {10, 399, 0},   {-0.1, 100, 0}, {0.1, 106, 0}, {1.2, 146, 0},
    {-2.8, 270, 0}, {-1.1, 226, 0}, {11.7, 290, 0}, {6.9, 335, 0},
};

// The error line of a failing material, with the default of the LCA dictionary.
const char* const kCalcErrorKey = "LCACalcError";
// errorLine fills in the three # marks. A translation has to keep them, since a missing mark
// simply drops that detail from the message.
const char* const kCalcErrorDefault =
    "Erreur de calcul dans \"#elem\", section \"#sec\", mat\u00e9riau \"#mat\"";

// ---------------------------------------------------------------------------------------------------------

bool dataLoaded() {
  // The module may exist without an open connection, so both are checked.
  const TdmLCA* lca = dmLCA();
  return lca && lca->isConnected();
}

// The data set into imat (no transports); false when there is none or no reference data.
bool lookUp(const char* guid, TLCAObjectType obj, TIMat& imat) {
  // The test for a null guid is what lets callers pass the empty cells of kNewIntFloors straight
  // in. On false the caller must not use imat.
  TdmLCA* lca = dmLCA();
  if (!lca || !guid) return false;
  return lca->GetInfos(QUuid::fromString(QLatin1String(guid)), obj, imat, LCATransportNone);
}

// Manufacture and elimination × f, total their sum (sumTotal) or the data set's total × f.
TLCAPhasesOutput scaledPhases(const TIMat& imat, double f, bool sumTotal) {
  // Transport and replacement keep their initial values. With sumTotal false the total is the data
  // set's own figure, which need not equal the sum of the two phases.
  TLCAPhasesOutput r;
  r.impManufacturing = ScaleImpacts(imat.me_manuf, f);
  r.impElimination = ScaleImpacts(imat.me_elim, f);
  r.impTotal = sumTotal ? AddImpacts(r.impManufacturing, r.impElimination) : ScaleImpacts(imat.me_total, f);
  return r;
}

// Books everything under manufacture and repeats it as the total. Ieco is derived as half of Iprim
// plus ten times Ienv: the first wall row gives (38 + 10 × 1.5) × 0.5 = 26.5 per m². The area is
// not multiplied by years here, unlike in the other quick estimates.
TLCAPhasesOutput luxPhases(const TLuxValues& v, double area) {
  TLCAPhasesOutput r;
  SetImpactByAbbreviation(r.impManufacturing, QStringLiteral("Ienv"), area * v.ienv);
  SetImpactByAbbreviation(r.impManufacturing, QStringLiteral("Iprim"), area * v.iprim);
  SetImpactByAbbreviation(r.impManufacturing, QStringLiteral("Ieco12"), area * v.ieco12);
  SetImpactByAbbreviation(r.impManufacturing, QStringLiteral("Ieco"), area * (v.iprim + 10 * v.ienv) * 0.5);
  r.impTotal = r.impManufacturing;
  return r;
}

// The first occurrence of what replaced by with.
QString replaceFirst(QString text, const QString& what, const QString& with) {
  // A text without the mark comes back unchanged.
  const qsizetype at = text.indexOf(what);
  if (at >= 0) text.replace(at, what.size(), with);
  return text;
}

// Turns the indices of a failure into names. Each index is checked before it is used, so one that
// is out of range leaves the name empty instead of reading past a list. Sections are counted from
// 0 inside and from 1 in the message: index 0 is shown as 1.
QString errorLine(const TLCABuilding& building, const TLCALineReturn& failure, const QString& pattern) {
  QString elem, mat;
  if (failure.element >= 0 && failure.element < building.elements.size()) {
    const TLCAElement& e = building.elements[failure.element];
    elem = e.input.name;
    if (failure.section >= 0 && failure.section < e.sections.size()) {
      const TLCASection& s = e.sections[failure.section];
      if (failure.material >= 0 && failure.material < s.materials.size())
        mat = s.materials[failure.material].input.name;
    }
  }
  QString line = replaceFirst(pattern, QStringLiteral("#elem"), elem);
  line = replaceFirst(line, QStringLiteral("#sec"), QString::number(failure.section + 1));
  return replaceFirst(line, QStringLiteral("#mat"), mat);
}

// Adds the phases only. The return code of m is not looked at, so the caller has to track failures
// itself.
void addPhases(TLCAPhasesOutput& sum, const TLCAMatOutput& m) {
  sum.impManufacturing = AddImpacts(sum.impManufacturing, m.impManufacturing);
  sum.impTransport = AddImpacts(sum.impTransport, m.impTransport);
  sum.impReplacement = AddImpacts(sum.impReplacement, m.impReplacement);
  sum.impElimination = AddImpacts(sum.impElimination, m.impElimination);
  sum.impTotal = AddImpacts(sum.impTotal, m.impTotal);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Quick estimates of new buildings and unheated zones

TLCAPhasesOutput CalcQuickNewInternalWallsLCA(const TLCABuilding& building, const TLCACalcOptions& options) {
  // Scales one wall data set by wall area times years. With 1000 m² of reference area, a height of
  // 2.5 m, degAvg (0.4) and 60 years, the wall area is 1000 m² and f is 60000.
  if (!options.useQuickCalc) return {};
  const TQuickParams& q = options.quickParams;
  // These two values index kNewIntWalls, so the range check has to come before the lookup. A
  // degree out of range is treated differently: it counts as 0 and gives zero impacts.
  if (q.intWallType > iwGlasbau || q.intWallNoiseProtect > npHigh) return {};
  const double degree = q.intWallDegree <= degHigh ? kIntWallDegree[q.intWallDegree] : 0;
  // The reference area is taken with cnMinergieEco whatever norm is being calculated, so the
  // unheated floor area is not part of it.
  const double f =
      building.input.lifeSpan * q.intWallAvgHeight * GetReferenceArea(building, cnMinergieEco) * degree;
  TIMat imat;
  if (!lookUp(kNewIntWalls[q.intWallType][q.intWallNoiseProtect], LCAcomp, imat)) return {};
  return scaledPhases(imat, f, true);
}

// Same pattern as the walls, but the area is the reference area less floorAreaAgainstNH: 1000 m²
// less 200 m² over 60 years gives f = 48000.
TLCAPhasesOutput CalcQuickNewInternalFloorsLCA(const TLCABuilding& building, const TLCACalcOptions& options) {
  if (!options.useQuickCalc) return {};
  const TQuickParams& q = options.quickParams;
  if (q.intFloorThickness > ifT10 || q.intFloorType > ifHolzhohlkastendecke) return {};
  const char* guid = kNewIntFloors[q.intFloorThickness][q.intFloorType];
  TIMat imat;
  if (!lookUp(guid, LCAcomp, imat)) return {};  // also a pair without a data set
  const double f =
      (GetReferenceArea(building, cnMinergieEco) - q.floorAreaAgainstNH) * building.input.lifeSpan;
  return scaledPhases(imat, f, true);
}

// Gives the floors of unheated zones, with area as a second result. verMECO2011 converts the area
// to a mass of one material and accepts any kind of work; later versions scale a component by area
// times years and accept new buildings only. Some early returns leave area untouched, so the
// caller must initialise it.
TLCAPhasesOutput CalcQuickZnhFloorsLCA(const TLCABuildingInput& input, double& area,
                                       const TLCACalcOptions& options) {
  if (!dataLoaded() || !options.useQuickCalc) return {};
  const TQuickParams& q = options.quickParams;
  TIMat imat;
  if (options.calcVersion == verMECO2011) {
    area = GetZnhFloorArea(input);
    if (!(area > 0) || !lookUp(kZnhFloorMaterial2011, LCAmat, imat)) return {};
    // The factor is a mass in kg: a density of 2400 kg/m³ and 100 m² give 2400 × 0.34 × 100 =
    // 81600 kg.
    TLCAPhasesOutput r = scaledPhases(imat, imat.densityDef * kZnhFloorMassFactor * area, false);
    // DividePhasesOutput leaves the record as it is when the lifespan is 0, so there is no
    // division by zero.
    if (input.workType != wtNew) r = DividePhasesOutput(r, input.lifeSpan);
    return r;
  }
  if (input.workType != wtNew || !lookUp(kZnhFloorComponent, LCAcomp, imat)) return {};
  area = GetZnhFloorArea(input);
  // One storey's share of ugFloorArea, less floorAreaAgainstNH, is added to the unheated area: 600
  // / 2 − 100 + 50 gives 250 m².
  if (q.ugFloorNb > 0) area = q.ugFloorArea / q.ugFloorNb - q.floorAreaAgainstNH + GetZnhFloorArea(input);
  // A large floorAreaAgainstNH can push the area below zero, which would otherwise count as
  // negative impacts.
  if (area < 0) area = 0;
  return scaledPhases(imat, input.lifeSpan * area, false);
}

// Estimates the walls from the floor area alone, treating each storey as a square. It applies to
// new buildings only, and area is written only when a result is computed.
TLCAPhasesOutput CalcQuickZnhWallsLCA(const TLCABuildingInput& input, double& area,
                                      const TLCACalcOptions& options) {
  if (input.workType != wtNew || !dataLoaded() || !options.useQuickCalc) return {};
  const double a = GetZnhFloorArea(input), h = options.quickParams.intWallAvgHeight;
  const int n = options.quickParams.nhFloorNb;
  // A side can only be taken of a positive floor area per floor.
  if (a == 0 || h == 0 || n == 0 || !(a / n > 0)) return {};
  TIMat imat;
  if (!lookUp(kZnhWallComponent, LCAcomp, imat)) return {};
  // For 200 m² on 2 storeys of 2.5 m, the side is √100 = 10 m and the wall area 10 × 2 × 2.5 × 6 =
  // 300 m².
  area = std::sqrt(a / n) * n * h * kZnhWallsPerSide;
  return scaledPhases(imat, input.lifeSpan * area, false);
}

// Adds walls and floors and hands both areas back. Either part may return early without setting
// its area, so callers pass variables already set to 0.
TLCAPhasesOutput CalcQuickZnhElementsLCA(const TLCABuildingInput& input, double& wallArea, double& floorArea,
                                         const TLCACalcOptions& options) {
  const TLCAPhasesOutput walls = CalcQuickZnhWallsLCA(input, wallArea, options);
  const TLCAPhasesOutput floors = CalcQuickZnhFloorsLCA(input, floorArea, options);
  return AddPhasesOutputs(walls, floors);
}

// ---------------------------------------------------------------------------------------------------------
// Luxembourg

TLCAPhasesOutput CalcLuxInternalWallsLCA(const TLCALuxOpts& luxOpts, double refArea) {
  // The option is an index into kLuxIntWalls and is checked before use. With the automatic
  // estimate off, the result is empty.
  if (!luxOpts.autoIntWall || luxOpts.intWall >= LuxIntWallCount) return {};
  const double a = static_cast<double>(LuxInternalWallArea(luxOpts.avgFloorHeight, refArea));
  return luxPhases(kLuxIntWalls[luxOpts.intWall], a);
}

TLCAPhasesOutput CalcLuxInternalFloorsLCA(const TLCALuxOpts& luxOpts, double refArea) {
  // As for the walls, except that the area follows from the number of floors instead of the storey
  // height.
  if (!luxOpts.autoIntFloor || luxOpts.intFloor >= LuxIntFloorCount) return {};
  const double a = static_cast<double>(LuxInternalFloorArea(luxOpts.nbFloors, refArea));
  return luxPhases(kLuxIntFloors[luxOpts.intFloor], a);
}

// ---------------------------------------------------------------------------------------------------------
// Elements and building

bool CalcElementsLCA(TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options,
                     TLCATabLineReturn& failures) {
  // Computes each element that counts and sums the phases into building.output. Returns false as
  // soon as one element fails, but still goes through the rest so that all failures of layered
  // elements are collected in one run.
  bool ok = true;
  bool skipIntWalls = false, skipIntFloors = false, skipZnh = false;
  TLCAOutput& out = building.output;
  // The phase sums below accumulate, so a repeated calculation has to start from a fresh record.
  InitLCAOutput(out);
  // May overwrite the lifespan in the building input. It has to precede the quick estimates, which
  // read it from there.
  GetStudyPeriod(building.input.lifeSpan, norm);
  const int lifeSpan = building.input.lifeSpan;

  if (NormSwitch(norm, TNormSwitch::quickEstimate)) {
    if (norm != cnLux && options.useQuickCalc) {
      // The estimates replace the entered elements of these kinds; without the flags both would be
      // counted.
      skipIntWalls = skipIntFloors = skipZnh = true;
      if (building.input.workType == wtRenov) {
        out.impQuickInternalWalls = CalcQuickRenovInternalWallsLCA(building, options);
        out.impQuickInternalFloors = CalcQuickRenovInternalFloorsLCA(building, options);
      } else {
        out.impQuickInternalWalls = CalcQuickNewInternalWallsLCA(building, options);
        out.impQuickInternalFloors = CalcQuickNewInternalFloorsLCA(building, options);
      }
      double wallArea = 0, floorArea = 0;
      // The two areas are not needed here. For work other than new, only the verMECO2011 floor
      // contributes.
      out.impQuickZnhElements = CalcQuickZnhElementsLCA(building.input, wallArea, floorArea, options);
    } else if (norm == cnLux) {
      // Walls and floors are switched separately here, and elements entered in the category of
      // unheated zones are not replaced by an estimate.
      const TLCALuxOpts& lux = options.LuxOpts;
      if (lux.autoIntWall) {
        out.impQuickInternalWalls = CalcLuxInternalWallsLCA(lux, GetReferenceArea(building, norm));
        skipIntWalls = true;
      }
      if (lux.autoIntFloor) {
        out.impQuickInternalFloors = CalcLuxInternalFloorsLCA(lux, GetReferenceArea(building, norm));
        skipIntFloors = true;
      }
    }
  }

  const bool countWithoutZone = NormSwitch(norm, TNormSwitch::countElementsWithoutZone);
  for (int i = 0; i < building.elements.size(); ++i) {
    TLCAElement& element = building.elements[i];
    const TLCAElementType typ = element.input.typ;
    if ((typ == LCAIntWall && skipIntWalls) || (typ == LCAIntFloor && skipIntFloors)) continue;
    // Category 0 is unheated. Such elements count only if the norm's switch allows it and no quick
    // estimate already covers them.
    if (element.input.parentZoneCateg == 0 && (!countWithoutZone || skipZnh)) continue;
    // Set before the calculation, so no value from an earlier run remains.
    element.info.min_dv = lifeSpan;
    TLCAMatOutput result;
    // An element that carries its own impacts is not calculated layer by layer. That branch adds
    // nothing to failures, so a failure there makes the result false without producing an error
    // line.
    if (CarriesItsImpacts(element.input)) {
      result = CatalogueElementLCA(element, lifeSpan, building.input.workType, options, norm);
    } else {
      bool own = false;
      result =
          CalcElementLCACore(element, i, lifeSpan, failures, own, options, norm, building.input.workType);
      out.hasManufData = out.hasManufData || own;
    }
    ok = ok && result.returnCode == lca_ok;
    element.output = result;
    addPhases(out.impPhases, result);  // a failed element's partial sums count too
  }

  // Called after the loop, when the computed elements have their outputs.
  out.impElements = CalcLCAElemsOutput(building, norm, options);
  return ok;
}

// Runs the whole calculation. The return value reflects the elements only; energy, preparatory
// works, systems and totals are still computed after a failure, so the output is filled in either
// case.
bool CalcBuildingLCA(TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options,
                     QString& errorText) {
  // The same data sets serve every layer of every element: each is read once per calculation.
  const TLCADataSetScope dataSets;
  errorText.clear();
  const double refArea = GetReferenceArea(building, norm);
  TLCAOutput& out = building.output;
  InitLCAOutput(out);
  // CalcElementsLCA repeats this and the reset. The repetition is harmless, because a lifespan
  // already settled for the norm stays the same.
  GetStudyPeriod(building.input.lifeSpan, norm);

  TLCATabLineReturn failures;
  const bool ok = CalcElementsLCA(building, norm, options, failures);
  const int lifeSpan = building.input.lifeSpan;

  if (!failures.isEmpty()) {
    TdmLCA* lca = dmLCA();
    // Without the reference data module the built-in text serves as the pattern, so failures are
    // still reported.
    const QString pattern =
        lca ? lca->Translate(QLatin1String(kCalcErrorKey), QString::fromUtf8(kCalcErrorDefault))
            : QString::fromUtf8(kCalcErrorDefault);
    QStringList lines;
    for (const TLCALineReturn& f : failures) lines.append(errorLine(building, f, pattern));
    errorText = lines.join(QStringLiteral("\r\n"));
  }

  if (NormSwitch(norm, TNormSwitch::countEnergy))
    out.impEnergy = CalcEnergyLCA(building.energies, lifeSpan, options.year, refArea);
  if (NormSwitch(norm, TNormSwitch::countPrepWorks)) CalcExcavationLCA(building, norm, options);
  if (NormSwitch(norm, TNormSwitch::countSystems)) CalcTechnicalSystemsLCA(building, norm, options);

  // Has to follow the steps above, since it adds up the parts they stored and skips those the norm
  // does not count.
  ComputeBuildingTotals(out, norm, options);

  if (NormSwitch(norm, TNormSwitch::hasTargetValues)) {
    // Reset first, so that every path without a comparison leaves the initial statuses.
    InitLCAStatusRec(out.status);
    // A norm without a study period (lifespan 0) or a building without reference area gets neither
    // target values nor statuses.
    if (lifeSpan * refArea > 0) {
      switch (building.input.workType) {
        case wtNew:
          CalcNewBuildingLimits(building, norm, options, out.limitMinergie, out.limits);
          break;
        case wtRenov:
          CalcRenovationLimits(building, norm, options, out.limits);
          break;
        default:
          break;  // mixed work: no target values
      }
      // Target values are computed even after a failure, but the totals then hold only partial
      // sums, so no status is derived from them.
      if (ok) CalcLCAStatuses(out, lifeSpan, refArea);
    }
  }
  // Keeps the messages with the result as well; the text is empty when no failure was recorded.
  out.lcaError = errorText;
  return ok;
}
