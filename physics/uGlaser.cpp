/*
 * Checks a building section for condensation month by month with the Glaser method, and works out
 * temperature factors for surface condensation and mould. BuildGlaserSection cuts the material
 * layers into sublayers from the interior outwards, CalcGlaserMonthState fills temperatures and
 * the straight vapour-pressure line, FindGlaserFirstMonth picks where the year starts, and
 * CalcGlaserMonthBalance carries moisture from one month to the next. They share one
 * TGlaserSection and must run in that order, as CalcGlaserSection does. CalcGlaser repeats this
 * over the sections of a construction and keeps the worst risk. The temperature factors use
 * climate, options and U-value only, not the section results.
 */
#include "uGlaser.h"

#include <algorithm>
#include <cmath>

#include "uCalendar.h"
#include "uConstructionMaterial.h"
#include "uDicoText.h"
#include "uHelpers.h"
#include "uLambdaConstruction.h"
#include "uMathematique.h"
#include "uMeteos.h"
#include "uTharmelServices.h"

namespace {

// Sublayers count from a resistance ratio this much above a whole number (rounding of R / maxSublayerR).
constexpr double SublayerCountTolerance = 1e-9;
// Interior vapour pressure following the exterior temperature (negative interior humidity), Pa:
// a theta_e^2 + b theta_e + c.
constexpr double InteriorVapourA = 0.3744;
constexpr double InteriorVapourB = 27.607;
constexpr double InteriorVapourC = 1112.2;
// Temperature factors: the interior humidity load with its safety margin, the added relative humidity of a
// given interior humidity, the surface humidity limit against mould (80 %: psat >= p / 0.8).
constexpr long double HumidityLoadFactor = 1.25L;
constexpr long double InteriorHumidityMargin = 0.05L;
constexpr long double MouldVapourFactor = 1.25L;
// Smallest interior to exterior difference for which the factor is formed; below it the quotient
// would divide by practically zero.
constexpr long double EqualTemperatures = 1e-12L;
constexpr double GramsPerKilogram = 1000.0;
// Months of the mould check of the temperature factor, the first seeding the maximum.
constexpr int MouldMonths[] = {10, 11, 12, 1, 2, 3, 4};

// Months run from 1 to 12, so index 0 of the monthly arrays is not reached by stepping; 12 is
// followed by 1.
int NextMonth(int m) {
  return m == MonthsPerYear ? 1 : m + 1;
}
int PreviousMonth(int m) {
  return m == 1 ? MonthsPerYear : m - 1;
}

double Psat(double theta) {
  return SaturationVapourPressureFast(theta);
}

// The vapour-pressure line of month m from boundary l (pressure P0 at cumulative s_d X0 before it) to
// boundary e, ending at P1, bent into tangents to the saturation pressure where the straight line exceeds
// it (every bend a condensation plane at saturation).
void ConstructSegment(TGlaserSubLayers& sub, int m, int l, double P0, double X0, int e, double P1) {
  // Each pass draws one straight line to e. If it crosses saturation, the part up to the chosen
  // plane is fixed and the next pass starts behind it, so l grows with every bend and the loop
  // ends.
  while (l <= e) {
    const double span = sub[std::size_t(e)].Xs - X0;
    // No diffusion thickness is left, or the value is not a number: a slope cannot be formed, and
    // the pressures already stored for these boundaries stay.
    if (!(span > 0)) return;
    const double a = (P1 - P0) / span;
    int plane = -1;
    double planeSlope = 0;
    for (int k = l; k <= e; ++k) {
      TGlaserResult& r = sub[std::size_t(k)].glasers[std::size_t(m)];
      const double dx = sub[std::size_t(k)].Xs - X0;
      r.Pc = P0 + a * dx;
      r.a1 = a;
      if (r.Pc > r.Psat && dx > 0) {
        const double slope = (r.Psat - P0) / dx;
        // Of the boundaries above saturation, the one with the smallest slope seen from the start
        // becomes the plane. Example: P0 = 1000, P1 = 800 at distance 4, saturation 900 at
        // distance 1 and 700 at distance 2. The slopes are -100 and -150, so the second is taken,
        // and the first then lies at 850, below its saturation. Taking the first one met would
        // make it a false condensation plane.
        if (plane < 0 || slope < planeSlope) {
          plane = k;
          planeSlope = slope;
        }
      }
    }
    if (plane < 0) return;
    // The straight line of this pass has already been written up to e, so the stretch up to the
    // plane is overwritten with the tangent; what lies behind it is rewritten by the next pass.
    for (int k = l; k <= plane; ++k) {
      TGlaserResult& r = sub[std::size_t(k)].glasers[std::size_t(m)];
      r.Pc = P0 + planeSlope * (sub[std::size_t(k)].Xs - X0);
      r.a1 = planeSlope;
    }
    TGlaserResult& p = sub[std::size_t(plane)].glasers[std::size_t(m)];
    // Assigned directly so that rounding in the line above cannot leave the plane slightly off
    // saturation, from where the next line starts.
    p.Pc = p.Psat;
    P0 = p.Psat;
    X0 = sub[std::size_t(plane)].Xs;
    l = plane + 1;
  }
}

// A problem of the layer's moisture (in it or at its interface), amounts in g/m2.
TGlaserProblem MakeProblem(const TGlaserLayer& layer, int section, int index, bool atInterface) {
  TGlaserProblem p;
  p.idSection = section;
  p.idLayer = index;
  p.AsInterface = atInterface;
  p.zoneName = atInterface ? translated(QStringLiteral("Interface"), QStringLiteral("Interface")) +
                                 QStringLiteral(" %1 - %2").arg(index + 1).arg(index + 2)
                           : translated(QStringLiteral("Layer"), QStringLiteral("Couche")) +
                                 QStringLiteral(" %1").arg(index + 1);
  // -1 stays when no month is dry. The search below runs from January, not from the month the
  // balance started in, and tests for exactly 0, which the balance produces by cutting off at
  // zero.
  p.FirstDryMonth = -1;
  p.lowestMaMonth = 1;
  for (int m = 1; m <= MonthsPerYear; ++m) {
    const TGlaserLayerResult& r = layer.months[std::size_t(m)];
    p.Ma[std::size_t(m)] = (atInterface ? r.InterMa : r.LayerMa) * GramsPerKilogram;
    if (p.Ma[std::size_t(m)] == 0 && p.FirstDryMonth < 0) p.FirstDryMonth = m;
    // The strict comparison keeps the earliest calendar month among equal amounts.
    if (p.Ma[std::size_t(m)] < p.Ma[std::size_t(p.lowestMaMonth)]) p.lowestMaMonth = m;
  }
  return p;
}

}  // namespace

// Resets the results but keeps the warnings and the storage of the two lists, so that a section
// calculated repeatedly need not allocate again. The surface resistances are reset too and must be
// set after this call.
void ClearGlaserSection(TGlaserSection& section) {
  const TNormalizeMatWarnings warnings = section.NormalizeWarning;
  TGlaserLayers layers = std::move(section.layers);
  TGlaserSubLayers sublayers = std::move(section.sublayers);
  layers.clear();
  sublayers.clear();
  section = TGlaserSection();
  section.NormalizeWarning = warnings;
  section.layers = std::move(layers);
  section.sublayers = std::move(sublayers);
}

// Turns a material section into Glaser layers and sublayers. When the input cannot be calculated,
// the result holds only warnings and surface resistances, with no layers; CalcGlaserSection
// recognises that and leaves the section unchecked.
void BuildGlaserSection(TMatSection& section, TParentEnveloppeType envType, TGlaserSection& result,
                        double Rsi, double Rse, double maxSublayerR) {
  TMatSection normalized;
  const TNormalizeMatWarnings warnings = NormalizeMatSection(section, normalized, false);
  result.NormalizeWarning = warnings;
  ClearGlaserSection(result);
  result.RSi = Rsi;
  result.RSe = Rse;
  if (warnings.contains(wnmatLayerWithNullLambda) || warnings.contains(wnmatLayerWithNullMu) ||
      warnings.contains(wnmatEmissivityOutOfRange) || normalized.layers.empty())
    return;

  const TMatLayers& layers = normalized.layers;
  result.layers.reserve(layers.size());
  std::vector<int> counts;  // sublayers of each Glaser layer
  counts.reserve(layers.size());
  double sumR = 0, X = 0, Xs = 0;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const TMatLayer& layer = layers[i];
    const TMaterial* mat = layer.material;
    const bool isAir = mat->IsAir();
    // The calculation ends at a strongly ventilated air layer: this layer and everything outside
    // it add neither heat nor vapour resistance. If it is the innermost layer, no layers remain.
    if (isAir && layer.AirOption == airStrongVentilExt) break;
    TGlaserLayer g;
    g.Thickness = layer.Thickness;
    g.mat = mat;
    g.muMean = mat->Mu_Mean();
    if (isAir) {
      // The neighbours are taken from the normalized list, not from result.layers, because the
      // outer one has not been added yet. At the edge of the section the emissivity passed is 0.
      const TMaterial* before = i > 0 ? layers[i - 1].material : nullptr;
      const TMaterial* after = i + 1 < layers.size() ? layers[i + 1].material : nullptr;
      g.lambda = AirLayerLambda(mat, envType, double(g.Thickness), before ? double(before->Emissivity()) : 0,
                                after ? double(after->Emissivity()) : 0);
    } else {
      g.lambda = mat->Conductivity();
    }
    // Written as a negation so that a value that is not a number is caught as well as zero and
    // negative ones, before the division by it.
    if (!(g.lambda > 0)) {  // no heat transfer through the layer: nothing to check
      ClearGlaserSection(result);
      result.RSi = Rsi;
      result.RSe = Rse;
      return;
    }
    g.R = g.Thickness / g.lambda;
    result.TotalAirThickEq += g.Thickness * g.muMean;
    sumR += g.R;
    result.layers.push_back(g);

    // The tolerance keeps a rounding error from adding a sublayer. With a limit of 0.25, R = 1.0
    // gives 4 even if the quotient comes out a hair above 4, while R = 1.1 gives 4.4 and so 5.
    const double n = std::ceil(g.R / maxSublayerR - SublayerCountTolerance);
    // Air is not divided. The upper limit is tested on the double, before the conversion, because
    // converting a value outside the int range is undefined.
    counts.push_back(isAir || !(n > 1) ? 1 : n < GlaserMaxSublayers ? int(n) : GlaserMaxSublayers);
  }

  std::size_t total = 0;
  for (const int n : counts) total += std::size_t(n);
  result.sublayers.reserve(total);
  for (std::size_t index = 0; index < result.layers.size(); ++index) {
    const TGlaserLayer& g = result.layers[index];
    const bool isAir = g.mat->IsAir();
    const int n = counts[index];
    for (int k = 0; k < n; ++k) {
      TGlaserSubLayer& s = result.sublayers.emplace_back();
      s.iL = int(index);
      s.Wx = g.Thickness / n;
      s.Ws = isAir ? GlaserAirSd : s.Wx * g.muMean;
      s.R = g.R / n;
      X += s.Wx;
      Xs += s.Ws;
      // X and Xs already include this sublayer, so an entry describes the boundary on its outer
      // side; temperature, pressures and moisture stored in it belong to that boundary. Example:
      // 0.2 m with mu 5 in two sublayers gives Ws 0.5 each and Xs 0.5 and 1.0.
      s.X = X;
      s.Xs = Xs;
    }
  }
  // With layers of 2.83 and surface resistances of 0.13 and 0.04 the total is 3.00 and U is 0.333.
  if (sumR != 0) result.U = 1 / (sumR + Rse + Rsi);
}

// Sets the state of one month without any stored moisture and returns true when the straight
// pressure line stays below saturation at every boundary. It also wipes the month's earlier
// balance, so it has to run for all months before the first balance, which reads the month before.
// A month outside 1 to 12 is ignored and gives true.
bool CalcGlaserMonthState(int m, TGlaserSection& section, double Ti, double Te, double HRi, double HRe) {
  if (m < 1 || m > MonthsPerYear) return true;
  TGlaserSectionResult& r = section.months[std::size_t(m)];
  r.TInt = Ti;
  r.TExt = Te;
  r.PSatInt = Psat(Ti);
  r.PSatExt = Psat(Te);
  if (HRi < 0) {
    // At an exterior temperature of 0 the pressure is 1112.2 Pa; against a saturation pressure of
    // 2337 Pa that is a humidity of 0.48. The cap at 1 keeps the interior air from being
    // oversaturated.
    const double pi = InteriorVapourA * Te * Te + InteriorVapourB * Te + InteriorVapourC;
    r.HRInt = r.PSatInt > 0 ? std::min(pi / r.PSatInt, 1.0) : 1;
  } else {
    r.HRInt = std::min(HRi, 1.0);
  }
  r.HRExt = std::min(HRe, 1.0);
  // Signed heat flow, negative when it is colder outside, so adding resistance times q lowers the
  // temperature on the way out. With Ti = 20, Te = 0 and U = 0.25, q is -5, and RSi = 0.13 gives a
  // surface temperature of 19.35.
  const double q = (Te - Ti) * section.U;
  r.TSupInt = Ti + section.RSi * q;
  r.PSatSupInt = Psat(r.TSupInt);
  r.PInt = r.HRInt * r.PSatInt;
  r.PExt = r.HRExt * r.PSatExt;
  const double lastXs = section.sublayers.empty() ? 0 : section.sublayers.back().Xs;
  // Without any diffusion thickness the pressure line is flat at the interior value.
  const double g = lastXs != 0 ? (r.PExt - r.PInt) / lastXs : 0;

  bool noCondensation = true;
  double T = r.TSupInt;
  for (TGlaserSubLayer& s : section.sublayers) {
    T += s.R * q;
    TGlaserResult& b = s.glasers[std::size_t(m)];
    b = TGlaserResult();
    b.T = T;
    b.Psat = Psat(T);
    b.PBase = b.Pc = r.PInt + g * s.Xs;
    b.a1 = g;
    // Reaching saturation exactly already counts as condensation here.
    if (!(b.Psat > b.PBase)) noCondensation = false;
  }
  // After the last sublayer T has passed all layers but not RSe, which makes it the exterior
  // surface temperature.
  r.TSupExt = T;
  r.NoDirectCondensation = noCondensation;
  return noCondensation;
}

// Finds the month in which a condensation period begins, so that the balance starts from a dry
// construction. Returns 0 when no month condenses. Example with condensation from November to
// February: starting from October the search goes forward to 11; starting from January it goes
// back to the dry October and returns the month after it, again 11.
int FindGlaserFirstMonth(TGlaserSection& section, int startMonth) {
  const int s = startMonth >= 1 && startMonth <= MonthsPerYear ? startMonth : GlaserStartMonth;
  const auto condenses = [&](int m) { return !section.months[std::size_t(m)].NoDirectCondensation; };
  section.FirstDryMonth = 0;
  section.risk = glarisk_never;
  int first = 0;
  if (!condenses(s)) {
    for (int i = 1, m = NextMonth(s); i < MonthsPerYear; ++i, m = NextMonth(m))
      if (condenses(m)) {
        first = m;
        break;
      }
  } else {
    first = s;  // every month condenses
    for (int i = 1, m = PreviousMonth(s); i < MonthsPerYear; ++i, m = PreviousMonth(m))
      if (!condenses(m)) {
        first = NextMonth(m);
        break;
      }
  }
  section.FirstMonth = first;
  // Condensation counts as not drying until the balance meets a fully dry month and lowers the
  // risk.
  if (first != 0) section.risk = glarisk_ko;
  return first;
}

// Adds one month to the stored moisture and returns true when nothing is left. It reads the
// previous month's amounts, so the months must be balanced consecutively, beginning with the one
// FindGlaserFirstMonth returned.
bool CalcGlaserMonthBalance(int m, TGlaserSection& section) {
  if (m < 1 || m > MonthsPerYear || section.sublayers.empty()) return true;
  TGlaserSubLayers& sub = section.sublayers;
  const int prev = PreviousMonth(m);
  const int last = int(sub.size()) - 1;
  const TGlaserSectionResult& month = section.months[std::size_t(m)];
  const double monthFactor =
      GlaserMonthDays[std::size_t(m)] * SecondsPerDay * AirVapourPermeability;  // kg/(m Pa) per month
  bool allDry = true;

  bool anyWet = false;
  for (const TGlaserSubLayer& s : sub)
    if (s.glasers[std::size_t(prev)].Ma > 0) anyWet = true;
  // With nothing stored and no condensation, the straight line from CalcGlaserMonthState is
  // already the answer and the amounts stay 0.
  if (anyWet || !month.NoDirectCondensation) {
    // The line through the boundaries that hold moisture (at saturation), bent where it meets saturation.
    int start = 0;
    double P0 = month.PInt, X0 = 0;
    for (int k = 0; k <= last; ++k) {
      if (!(sub[std::size_t(k)].glasers[std::size_t(prev)].Ma > 0)) continue;
      TGlaserResult& r = sub[std::size_t(k)].glasers[std::size_t(m)];
      // Moisture held here keeps the boundary at saturation while it dries. The value is set
      // before the call because ConstructSegment returns without writing when there is no
      // diffusion thickness between X0 and this boundary.
      r.Pc = r.Psat;
      ConstructSegment(sub, m, start, P0, X0, k, r.Psat);
      start = k + 1;
      P0 = r.Pc;
      X0 = sub[std::size_t(k)].Xs;
    }
    // The outermost boundary never stores moisture, since the balance below only covers boundaries
    // between two sublayers, so at least one sublayer remains for this last stretch.
    ConstructSegment(sub, m, start, P0, X0, last, month.PExt);

    // The vapour crossing each sublayer in the month and the balance at each inner boundary.
    for (TGlaserLayer& layer : section.layers) layer.months[std::size_t(m)] = TGlaserLayerResult();
    double prevP = month.PInt, prevXs = 0;
    for (int k = 0; k <= last; ++k) {
      TGlaserSubLayer& s = sub[std::size_t(k)];
      TGlaserResult& r = s.glasers[std::size_t(m)];
      const double dXs = s.Xs - prevXs;
      // Replaces the pressure slope by the vapour flow of the month, in kg/m2; it is negative when
      // vapour moves outwards. A sublayer without diffusion thickness gets a flow of 0 instead of
      // a division by zero.
      r.a1 = dXs > 0 ? (r.Pc - prevP) / dXs * monthFactor : 0;
      prevP = r.Pc;
      prevXs = s.Xs;
      // A balance needs the flow on both sides of a boundary, so step k settles the boundary
      // behind sublayer k - 1.
      if (k == 0) continue;
      TGlaserSubLayer& inner = sub[std::size_t(k - 1)];
      TGlaserResult& b = inner.glasers[std::size_t(m)];
      // Positive means condensation, negative means drying. Example: -0.5 arrives through the
      // inner sublayer and -0.3 leaves through the outer one, so 0.2 stays behind.
      b.Gc = r.a1 - b.a1;
      // On a straight stretch the two flows differ only by rounding; without this cut such
      // remnants would count as moisture and the section would not become dry.
      if (std::fabs(b.Gc) < GlaserNegligibleGc) b.Gc = 0;
      // No more can dry than is stored: 0.05 with a balance of -0.08 ends at 0, not at -0.03.
      b.Ma = std::max(inner.glasers[std::size_t(prev)].Ma + b.Gc, 0.0);
      if (b.Ma != 0) allDry = false;
      TGlaserLayer& layer = section.layers[std::size_t(inner.iL)];
      TGlaserLayerResult& lr = layer.months[std::size_t(m)];
      // A boundary where the layer index changes is an interface and is booked on the layer on its
      // inner side; other boundaries lie inside one layer. The flags collect over all months and
      // are not taken back when the moisture dries.
      if (inner.iL != s.iL) {
        if (b.Gc > 0) layer.HaveCondensation.include(condensationInInterface);
        lr.InterGc += b.Gc;
        lr.InterMa += b.Ma;
      } else {
        if (b.Gc > 0) layer.HaveCondensation.include(condensationInLayer);
        lr.LayerGc += b.Gc;
        lr.LayerMa += b.Ma;
      }
    }
  }

  double previousInterface = 0;
  for (TGlaserLayer& layer : section.layers) {
    const TGlaserLayerResult& lr = layer.months[std::size_t(m)];
    // Moisture at an interface counts for the layers on both sides. With 0.10 at the inner
    // interface, 0.05 in the layer and 0.20 at the outer interface, the content is 0.35. The inner
    // value has to be read before it is replaced for the next layer.
    const double content = previousInterface + lr.LayerMa + lr.InterMa;
    previousInterface = lr.InterMa;
    if (content > layer.MaxMa) {
      layer.MaxMa = content;
      layer.MaxMaMonth = m;
    }
  }
  // Only the first fully dry month is recorded, because the risk is no longer glarisk_ko
  // afterwards. CalcGlaserSection takes this back if moisture remains at the end of the year.
  if (allDry && section.risk == glarisk_ko) {
    section.risk = glarisk_ok;
    section.FirstDryMonth = m;
  }
  return allDry;
}

// The argument is a combination of the bits GlaserInLayer and GlaserAtInterface; an amount equal
// to the limit already counts, and the two places are compared separately, not added.
bool GlaserLayerHasProblem(const TGlaserLayer& layer, int which) {
  for (int m = 1; m <= MonthsPerYear; ++m) {
    const TGlaserLayerResult& r = layer.months[std::size_t(m)];
    if ((which & GlaserInLayer) && r.LayerMa >= GlaserProblemMa) return true;
    if ((which & GlaserAtInterface) && r.InterMa >= GlaserProblemMa) return true;
  }
  return false;
}

bool GlaserSectionHasProblem(const TGlaserSection& section, int which) {
  return std::any_of(section.layers.begin(), section.layers.end(),
                     [which](const TGlaserLayer& l) { return GlaserLayerHasProblem(l, which); });
}

// The first air layer with a material decides; without one the answer is false.
bool IsSectionStronglyVentilated(const TMatSection& section) {
  for (const TMatLayer& layer : section.layers)
    if (layer.material && layer.material->IsAir()) return layer.AirOption == airStrongVentilExt;
  return false;
}

void GlaserCheckResistances(const TOrmaCalcOptions& opts, const TMatSection& section, long double& Rsi,
                            long double& Rse) {
  GetCalcOptionsSurfResistances(opts, opts.IsDoor, SurfPurposeCondensation, Rsi, Rse);
  // Has to follow the general lookup, since it overrides the exterior value found there.
  if (opts.NormForCalc == ormanorm_SIA && IsSectionStronglyVentilated(section)) Rse = GlaserVentilatedRse;
}

// Writes the section as tab-separated text with CRLF line ends: first the layers, one per column,
// then a block of rows for each month.
QString GlaserSectionToText(const TGlaserSection& section, int digits) {
  const QString tab = QStringLiteral("\t");
  const QString crlf = QStringLiteral("\r\n");
  const auto num = [digits](double x) { return FormatSignificant(digits, QStringLiteral("0"), x); };
  const TGlaserSubLayers& sub = section.sublayers;
  const double lastXs = sub.empty() ? 0 : sub.back().Xs;
  const QString layersLabel = translated(QStringLiteral("Layers"), QStringLiteral("Couches"));
  const QString thicknessLabel = translated(QStringLiteral("Thickness"), QStringLiteral("Epaisseur"));

  QString t = QStringLiteral("Rsi\t") + num(section.RSi) + QStringLiteral("\tRse\t") + num(section.RSe) +
              QStringLiteral("\tU\t") + num(section.U) + QStringLiteral("\tDeltaXs\t") + num(lastXs);
  t += crlf + layersLabel;
  QString numbers = crlf + layersLabel,
          names = crlf + translated(QStringLiteral("Material"), QStringLiteral("Matériau"));
  QString thick = crlf + thicknessLabel, mu = crlf + QStringLiteral("muMean");
  QString lambda = crlf + QStringLiteral("lambda"), R = crlf + QStringLiteral("R");
  for (std::size_t j = 0; j < section.layers.size(); ++j) {
    const TGlaserLayer& l = section.layers[j];
    numbers += tab + QString::number(j + 1);
    names += tab + (l.mat ? l.mat->TranslatedName() : QString());
    thick += tab + num(l.Thickness);
    mu += tab + num(l.muMean);
    lambda += tab + num(l.lambda);
    R += tab + num(l.R);
  }
  t += numbers + names + thick + mu + lambda + R;
  t += crlf + crlf + translated(QStringLiteral("MonthlyResults"), QStringLiteral("Résultats mensuel"));

  // The months appear in the order of the balance, so stored moisture can be followed from row to
  // row; without condensation the list starts in January.
  int m = section.FirstMonth < 1 ? 1 : section.FirstMonth;
  for (int i = 0; i < MonthsPerYear; ++i, m = NextMonth(m)) {
    const TGlaserSectionResult& r = section.months[std::size_t(m)];
    const std::size_t mi = std::size_t(m);
    const double days = GlaserMonthDays[mi];
    t += crlf + crlf + QString::number(m) + QStringLiteral("\tHRInt\t") + num(r.HRInt) +
         QStringLiteral("\tHRExt\t") + num(r.HRExt) + QStringLiteral("\tTint\t") + num(r.TInt) +
         QStringLiteral("\tText\t") + num(r.TExt) + QStringLiteral("\tDeltaT\t") + num(r.TExt - r.TInt) +
         QStringLiteral("\tDeltaP\t") + num(r.PExt - r.PInt) + QStringLiteral("\tAlpha\t") +
         num(lastXs != 0 ? (r.PExt - r.PInt) / lastXs : 0) + tab +
         translated(QStringLiteral("numDays"), QStringLiteral("nb jours")) + tab + FloatToStrDot(days) +
         QStringLiteral("\tDelta0 M\t") + num(days * AirVapourPermeability * SecondsPerDay);
    // The twelve rows are built side by side, one column per sublayer, and joined only when the
    // month is complete. The order here must match the indices used in the loop below.
    QString rows[12] = {QStringLiteral("i\tSint"),
                        thicknessLabel + QStringLiteral("\t-"),
                        QStringLiteral("R\t") + FloatToStrDot(section.RSi),
                        QStringLiteral("X\t0"),
                        QStringLiteral("Xs\t0"),
                        QStringLiteral("T\t") + num(r.TSupInt),
                        QStringLiteral("Psat\t") + num(r.PSatSupInt),
                        QStringLiteral("Pb\t") + num(r.PInt),
                        QStringLiteral("Pc\t") + num(r.PInt),
                        QStringLiteral("a"),
                        QStringLiteral("Gc"),
                        QStringLiteral("Ma")};
    for (const TGlaserSubLayer& s : sub) {
      const TGlaserResult& g = s.glasers[mi];
      rows[0] += tab + QString::number(s.iL + 1);
      rows[1] += tab + num(s.Wx);
      rows[2] += tab + FloatToStrDot(s.R);
      rows[3] += tab + num(s.X);
      rows[4] += tab + num(s.Xs);
      rows[5] += tab + num(g.T);
      rows[6] += tab + num(g.Psat);
      rows[7] += tab + num(g.PBase);
      rows[8] += tab + num(g.Pc);
      rows[9] += tab + num(g.a1);
      rows[10] += tab + num(g.Gc);
      rows[11] += tab + num(g.Ma);
    }
    rows[0] += QStringLiteral("\tExt");
    rows[1] += QStringLiteral("\t-");
    rows[2] += tab + FloatToStrDot(section.RSe);
    rows[3] += QStringLiteral("\t-");
    rows[4] += QStringLiteral("\t-");
    rows[5] += tab + num(r.TExt);
    rows[6] += tab + num(r.PSatExt);
    rows[7] += tab + num(r.PExt);
    rows[8] += tab + num(r.PExt);
    for (const QString& row : rows) t += crlf + row;
  }
  return t;
}

// ---------------------------------------------------------------------------------------------------------

TGlaserSection TConstruction::CalcGlaserSection(const TOrmaCalcOptions& OrmaCalcOpts, int sectionId,
                                                TGlaserProblems& problems) {
  // Cleared before the index is checked, so an invalid section gives an empty list and an
  // unchecked result, not the problems of an earlier call.
  problems.clear();
  TGlaserSection result;
  if (sectionId < 0 || std::size_t(sectionId) >= FMatSections.size()) return result;
  long double Rsi = 0, Rse = 0;
  // The special value for strongly ventilated sections is not applied here; it comes in through
  // the options that GlaserCheckOptions prepares, as CalcGlaser does.
  GetCalcOptionsSurfResistances(OrmaCalcOpts, OrmaCalcOpts.IsDoor, SurfPurposeCondensation, Rsi, Rse);
  BuildGlaserSection(FMatSections[std::size_t(sectionId)], OrmaCalcOpts.OwnerEnvType, result, Rsi, Rse,
                     GlaserMaxSublayerR);
  const TNormalizeMatWarnings& w = result.NormalizeWarning;
  if (w.contains(wnmatEmptySec) || w.contains(wnmatLayerWithNullLambda) || w.contains(wnmatLayerWithNullMu) ||
      w.contains(wnmatEmissivityOutOfRange) || result.layers.empty())
    return result;

  result.Checked = true;
  // All twelve states must exist before the search, which looks at other months, and before the
  // balance, whose first step reads the month preceding the first one.
  for (int m = 1; m <= MonthsPerYear; ++m)
    CalcGlaserMonthState(m, result, TMeteo::GetOrmaTi(OrmaCalcOpts, m),
                         TMeteo::GetOrmaTe(OrmaCalcOpts, m, false), TMeteo::GetOrmaHri(OrmaCalcOpts, m),
                         TMeteo::GetOrmaHre(OrmaCalcOpts, m));
  const int first = FindGlaserFirstMonth(result, GlaserStartMonth);
  if (first != 0) {
    int m = first;
    // Goes once round the year, past December if needed: a start in November ends with October.
    for (int i = 0; i < MonthsPerYear; ++i, m = NextMonth(m)) CalcGlaserMonthBalance(m, result);
    // Moisture still there at the end of the balanced year accumulates from year to year, even when an
    // earlier condensation period had dried out.
    const int lastMonth = PreviousMonth(first);
    for (const TGlaserSubLayer& s : result.sublayers) result.MaLeft += s.glasers[std::size_t(lastMonth)].Ma;
    // Moisture left over has not dried: no dry month, even when an earlier period had dried.
    if (result.MaLeft > 0) {
      result.risk = glarisk_ko;
      result.FirstDryMonth = 0;
    }
  }

  for (std::size_t j = 0; j < result.layers.size(); ++j) {
    const TGlaserLayer& layer = result.layers[j];
    // A problem needs condensation during the year and an amount that reaches the limit in some
    // month. One layer can give two entries, one for its inside and one for its interface.
    if (layer.HaveCondensation.contains(condensationInLayer) && GlaserLayerHasProblem(layer, GlaserInLayer))
      problems.push_back(MakeProblem(layer, sectionId, int(j), false));
    if (layer.HaveCondensation.contains(condensationInInterface) &&
        GlaserLayerHasProblem(layer, GlaserAtInterface))
      problems.push_back(MakeProblem(layer, sectionId, int(j), true));
  }
  return result;
}

// Returns a copy of the options with the resolved surface resistances entered as user values,
// which is how the ventilated case reaches CalcGlaserSection. An invalid section index gives the
// options unchanged.
TOrmaCalcOptions TConstruction::GlaserCheckOptions(const TOrmaCalcOptions& OrmaCalcOpts,
                                                   int sectionId) const {
  TOrmaCalcOptions opts = OrmaCalcOpts;
  if (sectionId < 0 || std::size_t(sectionId) >= FMatSections.size()) return opts;
  long double Rsi = 0, Rse = 0;
  GlaserCheckResistances(opts, FMatSections[std::size_t(sectionId)], Rsi, Rse);
  opts.isUserResistances = true;
  opts.userRsi = Rsi;
  opts.userRse = Rse;
  return opts;
}

// Gathers the problems of all sections and returns the highest risk; this relies on the risk
// values rising with severity. A construction without sections is reported as not checked, and one
// unchecked section is enough for that. The allChecked pointer may be null.
TGlaserRisk TConstruction::CalcGlaser(const TOrmaCalcOptions& OrmaCalcOpts, TGlaserProblems& problems,
                                      bool* allChecked) {
  problems.clear();
  TGlaserRisk risk = glarisk_never;
  bool checked = !FMatSections.empty();
  TGlaserProblems sectionProblems;
  for (std::size_t i = 0; i < FMatSections.size(); ++i) {
    const TGlaserSection s =
        CalcGlaserSection(GlaserCheckOptions(OrmaCalcOpts, int(i)), int(i), sectionProblems);
    problems.insert(problems.end(), sectionProblems.begin(), sectionProblems.end());
    risk = std::max(risk, s.risk);
    checked = checked && s.Checked;
  }
  if (allChecked) *allChecked = checked;
  return risk;
}

// ---------------------------------------------------------------------------------------------------------
// Temperature factors

long double TConstruction::calcFRsiMinN(const TOrmaCalcOptions& opts, int aMonth) {
  // Month 0 is valid and stands for the surface condensation case, as opposed to the mould case of
  // months 1 to 12.
  if (aMonth < 0 || aMonth > MonthsPerYear) return FRsiNone;
  const bool iso = opts.NormVersion == unVer2014;
  const long double thetaE = TMeteo::GetOrmaTe(opts, aMonth, false);
  const long double pe = TMeteo::GetOrmaHre(opts, aMonth) * SaturationVapourPressure(iso, thetaE);
  // The interior climate has no month 0 here, so January is used with the exterior values of month
  // 0.
  const int interiorMonth = aMonth == 0 ? 1 : aMonth;
  const long double thetaI = TMeteo::GetOrmaTi(opts, interiorMonth);
  const long double phiI = TMeteo::GetOrmaHri(opts, interiorMonth);
  const long double psatI = SaturationVapourPressure(iso, thetaI);
  // The margin is either added to the humidity or applied to the excess over the exterior
  // pressure. With psatI = 2000, phiI = 0.5 and pe = 400, the first way gives 2000 x 0.55 = 1100
  // and the second 400 + 1.25 x 600 = 1150.
  const long double pi = opts.HriType == ormaHT_Constant || opts.HriType == ormaHT_varCustom
                             ? psatI * (phiI + InteriorHumidityMargin)
                             : pe + HumidityLoadFactor * (psatI * phiI - pe);
  // Lowest surface temperature allowed: for condensation the dew point of the interior air, for
  // mould that of a pressure a quarter higher, for example 1500 for an interior pressure of 1200.
  const long double thetaSiMin = DewPointTemperature(iso, aMonth == 0 ? pi : MouldVapourFactor * pi);
  if (std::fabs(thetaI - thetaE) < EqualTemperatures) return FRsiNone;
  // A required surface temperature of 12 between 0 outside and 20 inside gives 0.6.
  return (thetaSiMin - thetaE) / (thetaI - thetaE);
}

// Returns the stricter of the two requirements and hands both back separately through the
// reference arguments.
long double TConstruction::calcFRsiMin(const TOrmaCalcOptions& opts, long double& frsiMinConde,
                                       long double& frsiminMoist) {
  frsiMinConde = calcFRsiMinN(opts, 0);
  bool first = true;
  for (int m : MouldMonths) {
    const long double f = calcFRsiMinN(opts, m);
    // The first month is taken without comparison because the caller's variable may hold any value
    // on entry.
    if (first || f > frsiminMoist) frsiminMoist = f;
    first = false;
  }
  return std::max(frsiMinConde, frsiminMoist);
}

std::optional<long double> TConstruction::calcFRsi(const TOrmaCalcOptions& opts, bool isDoor, long double U,
                                                   long double dUCor) {
  (void)isDoor;  // the options' door flag decides
  // Equality would divide by zero below. The negated comparison also turns away a U-value that is
  // not a number.
  if (!(U > 0) || U == dUCor) return std::nullopt;
  long double Rsi = 0, Rse = 0, RsiF = 0, RseF = 0;
  // Two sets of surface resistances are needed: those contained in the given U-value, to be taken
  // out, and those prescribed for the temperature factor, to be put in.
  GetCalcOptionsSurfResistances(opts, opts.IsDoor, SurfPurposeUValue, Rsi, Rse);
  GetSurfaceResistances(opts.OwnerEnvAgainst, opts.OwnerEnvType, opts.IsDoor, opts.NormForCalc,
                        opts.NormVersion, SurfPurposeTemperatureFactor, RsiF, RseF, false, 0, 0);
  // The construction's own resistance between the surfaces, given the surface resistances of the factor.
  const long double R = 1 / (U - dUCor) - Rsi - Rse + RsiF + RseF;
  // Also covers a correction larger than U, which makes the resistance negative.
  if (!(R > 0) || !std::isfinite(R)) return std::nullopt;
  // The correction is left out while the resistances are exchanged and added again afterwards.
  // Example: U = 0.25 with a correction of 0.05 gives 1 / 0.20 = 5; replacing Rsi 0.13 by 0.25
  // with Rse unchanged gives 5.12, so Uf is 0.245 and the factor 1 - 0.25 x 0.245 = 0.939.
  const long double Uf = 1 / R + dUCor;
  return 1 - RsiF * Uf;
}
