#pragma once

// Interstitial condensation of a construction month by month after the Glaser method of EN ISO 13788, and
// the temperature factors of the interior surface (the minimum factors against surface condensation and
// mould, the factor a construction of given U reaches; TConstruction, uConstruction.h).
//
// One section at a time: its layers (index 0 interior) become Glaser layers, each cut into sublayers of at
// most a given thermal resistance; the boundary at the exterior side of every sublayer carries, per month,
// its temperature, saturation pressure, vapour pressure and the moisture that condenses and accumulates
// there. Monthly arrays hold January..December at 1..12; index 0 is no month and stays 0.
//
// Units: thicknesses and diffusion-equivalent thicknesses s_d in m, conductivities W/(m K), resistances
// m2 K/W, temperatures °C, pressures Pa, moisture kg/m2 (g/m2 in the problems). The check runs in double
// precision: the inputs carry a few significant digits, and extended reals would make the twelve months of
// a section several times slower.

#include <QString>

#include <array>
#include <vector>

#include "uCalendar.h"
#include "uConstruction.h"

class TMaterial;

// Diffusion-equivalent thickness of an air sublayer, m.
constexpr double GlaserAirSd = 0.01;
// Largest thermal resistance of one sublayer in the condensation check, m2 K/W.
constexpr double GlaserMaxSublayerR = 0.1;
// Most sublayers of one layer: a layer of very high resistance (a conductivity near 0) gets this many
// thicker sublayers instead of an unbounded count.
constexpr int GlaserMaxSublayers = 1000;
// Vapour permeability of still air, kg/(m s Pa).
constexpr double AirVapourPermeability = 2e-10;
// Month in which the condensation period is looked for first (October).
constexpr int GlaserStartMonth = 10;
// Moisture from which an accumulated quantity is a problem, kg/m2.
constexpr double GlaserProblemMa = 0.001;
// Monthly condensation or evaporation smaller than this counts as none, kg/m2.
constexpr double GlaserNegligibleGc = 1e-4;
// Exterior surface resistance of the condensation check of a construction ventilated behind its cladding
// under SIA, m2 K/W.
constexpr double GlaserVentilatedRse = 0.1;
// Days of each month (index 0 unused).
constexpr std::array<int, 13> GlaserMonthDays{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Seriousness of the condensation found, ordered: none in any month; some that dries out within the year;
// some that is still there at the end of the year.
enum TGlaserRisk : quint8 { glarisk_never, glarisk_ok, glarisk_ko };

// One sublayer boundary in one month (values at the exterior side of the sublayer).
struct TGlaserResult {
  double T = 0;      // °C
  double Psat = 0;   // Pa
  double PBase = 0;  // vapour pressure on the straight line from interior to exterior, Pa
  double Pc = 0;     // vapour pressure after the condensation construction, Pa
  // First the gradient of the straight line per metre of s_d (Pa/m); after the monthly balance the vapour
  // that crosses the sublayer in the month, kg/m2, positive when the pressure rises outwards.
  double a1 = 0;
  double Gc = 0;  // condensed (+) or evaporated (-) at the boundary in the month, kg/m2
  double Ma = 0;  // accumulated at the boundary at the end of the month, kg/m2
};
using TGlaserResults = std::array<TGlaserResult, 13>;

struct TGlaserSubLayer {
  int iL = 0;     // index of its Glaser layer
  double Wx = 0;  // thickness, m
  double X = 0;   // depth of its exterior side, m
  double Ws = 0;  // s_d, m
  double Xs = 0;  // cumulative s_d at its exterior side, m
  double R = 0;   // m2 K/W
  TGlaserResults glasers;
};
using TGlaserSubLayers = std::vector<TGlaserSubLayer>;

// One Glaser layer in one month, kg/m2: sums over the boundaries inside the layer, and at the interface
// between this layer and the next.
struct TGlaserLayerResult {
  double LayerGc = 0, LayerMa = 0;
  double InterGc = 0, InterMa = 0;
};
using TGlaserLayerResults = std::array<TGlaserLayerResult, 13>;

enum TCondensationLoc : quint8 { condensationInLayer, condensationInInterface };
using TCondensationLocs = TEnumSet<TCondensationLoc, quint8>;

struct TGlaserLayer {
  double Thickness = 0;                                             // m
  double lambda = 0;                                                // W/(m K)
  double muMean = 0;                                                // mean vapour resistance factor
  const TMaterial* mat = nullptr;                                   // not owned
  double R = 0;                                                     // Thickness / lambda
  double drawIWidth = 0, drawIX = 0, drawWidth = 0, drawScale = 0;  // for the drawing of the diagram
  TCondensationLocs HaveCondensation;                               // where some month condensed
  TGlaserLayerResults months;
  double MaxMa = 0;    // largest moisture content of the layer over the months, kg/m2
  int MaxMaMonth = 0;  // its month, 0 when none
};
using TGlaserLayers = std::vector<TGlaserLayer>;

// One month of a section.
struct TGlaserSectionResult {
  double TInt = 0, TExt = 0;                        // °C
  double HRInt = 0, HRExt = 0;                      // fractions, at most 1
  double TSupInt = 0, TSupExt = 0;                  // surface temperatures, °C
  double PSatInt = 0, PSatExt = 0, PSatSupInt = 0;  // Pa
  double PInt = 0, PExt = 0;                        // vapour pressures, Pa
  // The straight vapour-pressure line stays below saturation at every boundary.
  bool NoDirectCondensation = true;
};
using TGlaserSectionResults = std::array<TGlaserSectionResult, 13>;

struct TGlaserSection {
  double RSi = 0, RSe = 0;  // m2 K/W
  double U = 0;             // 1/(sum R + RSe + RSi) of the Glaser layers, W/(m2 K)
  TNormalizeMatWarnings NormalizeWarning;
  // The monthly calculation ran. False for a section whose data do not allow it (no layer, a material
  // without conductivity or vapour resistance, a share that is not positive): risk is then glarisk_never
  // only because nothing was checked.
  bool Checked = false;
  TGlaserRisk risk = glarisk_never;
  double TotalAirThickEq = 0;  // sum of thickness x muMean, m
  int FirstMonth = 0;          // first month of the condensation period, 0 for none
  int FirstDryMonth = 0;       // month in which all accumulated moisture had gone, 0 for none
  // Moisture still accumulated at the end of the twelve balanced months, kg/m2 (glarisk_ko when positive).
  double MaLeft = 0;
  TGlaserSectionResults months;
  TGlaserLayers layers;
  TGlaserSubLayers sublayers;
};

// One condensation zone of a construction.
struct TGlaserProblem {
  int idSection = 0;
  int idLayer = 0;
  QString zoneName;
  bool AsInterface = false;
  std::array<double, 13> Ma{};  // accumulated moisture at the end of each month, g/m2
  int FirstDryMonth = 0;        // first month (1..12) without moisture, -1 when none
  int lowestMaMonth = 0;        // month with the least moisture (the first on ties)
};
using TGlaserProblems = std::vector<TGlaserProblem>;

// Which condensation GlaserLayerHasProblem looks at.
constexpr int GlaserInLayer = 1;
constexpr int GlaserAtInterface = 2;
constexpr int GlaserInLayerOrInterface = 3;

// Empties layers and sublayers, sets every result to 0 and risk to glarisk_never; the normalisation
// warning is kept.
void ClearGlaserSection(TGlaserSection& section);
// The Glaser layers and sublayers of a section: normalised without a cut at heating layers (the section's
// layers get their LRef), up to its first strongly ventilated air layer; air layers take the equivalent
// conductivity for the heat-flow direction of envType and one sublayer of s_d GlaserAirSd, other layers
// ceil(R / maxSublayerR) equal sublayers, at most GlaserMaxSublayers. Leaves no layer when the data lack a
// conductivity or a vapour resistance factor.
void BuildGlaserSection(TMatSection& section, TParentEnveloppeType envType, TGlaserSection& result,
                        double Rsi, double Rse, double maxSublayerR);
// Temperatures, saturation and straight-line vapour pressures of month m (1..12) for the interior and
// exterior temperature and relative humidity (a negative HRi: the interior vapour pressure follows the
// exterior temperature). True when the straight line stays below saturation at every boundary.
bool CalcGlaserMonthState(int m, TGlaserSection& section, double Ti, double Te, double HRi, double HRe);
// The first month of the condensation period looked for from startMonth (GlaserStartMonth outside 1..12):
// the first month with condensation after startMonth, or, when startMonth condenses, the month after the
// last earlier month without. Sets FirstMonth, FirstDryMonth 0 and risk (glarisk_ko when found).
int FindGlaserFirstMonth(TGlaserSection& section, int startMonth);
// The moisture balance of month m after the previous month: the vapour-pressure line through the boundaries
// that hold moisture and the tangents to the saturation line, the vapour crossing every sublayer, the
// condensation and accumulation at every boundary. True when no moisture is left at any boundary.
bool CalcGlaserMonthBalance(int m, TGlaserSection& section);
// Some month's moisture in the layer (GlaserInLayer), at its interface (GlaserAtInterface) or either
// reaches GlaserProblemMa.
bool GlaserLayerHasProblem(const TGlaserLayer& layer, int which);
bool GlaserSectionHasProblem(const TGlaserSection& section, int which);
// The first air layer from the interior side is strongly ventilated; false without air layer.
bool IsSectionStronglyVentilated(const TMatSection& section);
// The surface resistances with which a section is checked for condensation: those of the options for the
// condensation check (the user's when the options carry them), except that under SIA the exterior one of a
// section whose first air layer is strongly ventilated is GlaserVentilatedRse, the resistance behind a
// ventilated cladding, whoever set the options' value.
void GlaserCheckResistances(const TOrmaCalcOptions& opts, const TMatSection& section, long double& Rsi,
                            long double& Rse);
// The section's results as tab-separated text (numbers to the given significant digits).
QString GlaserSectionToText(const TGlaserSection& section, int digits);

// The minimum temperature factors and the factor of a given U returned by TConstruction::calcFRsiMinN
// when it has none to give (equal temperatures, month out of range).
constexpr long double FRsiNone = 1e9L;
