/*
 * Computes the thermal transmittance U of a construction made of parallel sections of layers.
 * CalcLambdaConstruction normalises the sections into one shared list of effective layers, sums
 * and corrects the resistances of each section, and takes U from the mean of two totals: R1 from
 * the sections side by side, R2 from slices averaged over the area (CalcEquivalentLayers).
 * Resistances are carried twice, with air layers at rest and ventilated, and blended by the
 * opening area of the ventilation. The calculation also writes into the sections it is given
 * (LRef, ref, Rsi, Rse).
 */
#include "uLambdaConstruction.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "uConstructionMaterial.h"
#include "uHelpersGuid.h"
#include "uMatDBGroups.h"
#include "uOrmaCalcOptions.h"
#include "udmLCA.h"

namespace {

// Surface resistances, m2 K/W.
constexpr long double RsUpward = 0.10L;      // heat flow upward (roof)
constexpr long double RsHorizontal = 0.13L;  // heat flow horizontal (wall, door)
constexpr long double RsDownward = 0.17L;    // heat flow downward (floor)
constexpr long double RsExterior = 0.04L;    // exterior surface against outside air
constexpr long double RsGround = 0.0L;       // against the ground
constexpr long double RsMoisture = 0.25L;    // interior surface of the moisture checks
constexpr long double RsTempFactorDoorOld = 0.15L;
constexpr long double RsTempFactorWallOld = 0.35L;

// Unventilated air layers.
constexpr double DefaultEmissivity = 0.9;
constexpr double AirConvectionThickness = 0.025;    // h_a = 0.025/d for thin layers, m W/(m2 K)
constexpr double AirConvectionUpward = 1.95;        // W/(m2 K)
constexpr double AirConvectionHorizontal = 1.25;    // W/(m2 K)
constexpr double AirConvectionDownwardCoef = 0.12;  // 0.12 d^-0.44
constexpr double AirConvectionDownwardExp = -0.44;
// At the mean temperature below, 4 sigma T^3 is about 5.15 W/(m2 K), the radiative exchange
// between two black surfaces.
constexpr double FourSigma = 2.268e-7;              // 4 x Stefan-Boltzmann constant, W/(m2 K4)
constexpr double AirLayerMeanTemperature = 283.15;  // K

// Ventilation: weights (1500 - A_v)/1000 and (A_v - 500)/1000, written as 1.5 - Z and Z - 0.5 with Z =
// A_v/1000.
constexpr double OpeningAreaScale = 1000.0;
// The two weights add up to 1: an opening area of 500 gives 1 and 0, 750 gives 0.75 and 0.25, 1500
// gives 0 and 1.
constexpr double StaticWeightBase = 1.5;
constexpr double VentWeightBase = 0.5;

// Corrections.
constexpr double InvertedRoofDefaultFx = 0.04;  // f x, W day/(m2 K mm)
constexpr double FastenerAlpha = 0.8;
constexpr double FastenerMinLambda = 1.0;  // a computed fastener needs at least this conductivity
// Ceiling for the conductivity of a layer whose resistance is used up by its corrections; it keeps
// the value finite and positive.
constexpr double MaxSpreadLambda = 1000.0;

// Depths in m closer than this count as equal, so rounding in summed thicknesses makes no sliver
// slices.
constexpr double DepthTolerance = 1e-12;

bool IsAirMaterial(const TMaterial* m) {
  return m && m->IsAir();
}
// A missing material yields 0, which NormalizeInto reports as a null conductivity.
double ConductivityOf(const TMaterial* m) {
  return m ? m->Conductivity() : 0;
}
// A missing material yields 0, for which AirLayerLambda takes the default emissivity.
double EmissivityOf(const TMaterial* m) {
  return m ? m->Emissivity() : 0;
}

// The exterior resistance by what the construction borders: exterior air, the ground, or another space
// (the interior resistance again).
long double ExteriorResistance(TOrmaAgainst against, long double Rsi) {
  switch (against) {
    case uag_ext:
      return RsExterior;
    case uag_Earth:
      return RsGround;
    default:
      return Rsi;
  }
}

long double ByDirection(TParentEnveloppeType envType) {
  switch (envType) {
    case evtp_roof:
      return RsUpward;
    case evtp_floor:
      return RsDownward;
    default:
      return RsHorizontal;
  }
}

// A kept layer of a section during the calculation: the section's layer, its effective thickness and index.
struct TWorkLayer {
  // Points into the section's own layer vector, which must not be resized while the work list is
  // in use.
  const TMatLayer* layer;
  double thickness;
  int ref;
};

// A list of at most the capacity given at its creation, held on the stack up to N items: the calculation
// makes no allocation for ordinary constructions.
template <typename T, std::size_t N>
class TScratchList {
 public:
  // data_ already points at local_ when this body runs; only a capacity above N moves it to the
  // heap. The capacity is fixed from then on.
  explicit TScratchList(std::size_t capacity) {
    if (capacity > N) {
      heap_.resize(capacity);
      data_ = heap_.data();
    }
  }
  // A copy would keep a data_ that points into the other object's local_.
  TScratchList(const TScratchList&) = delete;
  TScratchList& operator=(const TScratchList&) = delete;
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  T& front() { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  // There is no bounds check: the capacity given at creation must cover every push. The callers
  // pass the number of layers or sections they start from, of which each is pushed at most once.
  void push_back(const T& item) { data_[size_++] = item; }
  void pop_back() { --size_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }

 private:
  std::array<T, N> local_;  // left uninitialised: items are written before they are read
  std::vector<T> heap_;
  T* data_ = local_.data();
  std::size_t size_ = 0;
};

// Stack capacities of the calculation's scratch lists.
constexpr std::size_t ScratchLayers = 64;
constexpr std::size_t ScratchSections = 16;
using TWorkLayers = TScratchList<TWorkLayer, ScratchLayers>;

// Appends the effective layers of the section to kept and returns the warnings; offset receives the depth
// at which the first kept layer starts, cut whether layers were cut off at a heating layer.
TNormalizeMatWarnings NormalizeInto(TMatSection& section, bool cutAtHeating, TWorkLayers& kept,
                                    long double& offset, bool& cut) {
  TNormalizeMatWarnings warnings;
  offset = section.offset;
  cut = false;
  // The negated comparison also catches a NaN share.
  if (!(section.relativeProportion > 0)) {
    for (TMatLayer& layer : section.layers) layer.LRef = -1;  // the section takes no part
    return warnings.include(wnmatPropotionNegOrNul);
  }

  const int count = int(section.layers.size());
  int heating = -1;
  if (cutAtHeating) {
    // Searching from the exterior finds the outermost heating layer; that layer and everything
    // nearer the interior is cut off.
    for (int i = count - 1; i >= 0; --i)
      if (section.layers[std::size_t(i)].OtherOptions.contains(layOptIntegratedHeating)) {
        heating = i;
        break;
      }
  }
  if (heating >= 0) {
    warnings.include(wnmatLayerWithIntegratedHeating);
    cut = true;
  }

  const std::size_t first = kept.size();
  for (int i = 0; i < count; ++i) {
    TMatLayer& layer = section.layers[std::size_t(i)];
    layer.LRef = -1;
    const TMaterial* m = layer.material;
    // A material with a fixed thickness overrides the thickness entered for the layer.
    const long double fixed = m ? m->FixedThickness() : 0;
    const long double thickness = fixed > 0 ? fixed : layer.Thickness;
    // The warnings cover all layers of the section, including those left out of the calculation
    // further down.
    if (!(thickness > 0)) warnings.include(wnmatThickNegOrNul);
    if (!(ConductivityOf(m) > 0)) warnings.include(wnmatLayerWithNullLambda);
    if (!m || !(m->Mu_Min() > 0) || !(m->Mu_Max() > 0)) warnings.include(wnmatLayerWithNullMu);
    // The surfaces of an air layer exchange heat by radiation with the emissivities of both faces.
    if (IsAirMaterial(m))
      for (int j = std::max(0, i - 1); j <= std::min(count - 1, i + 1); ++j)
        if (const TMaterial* face = section.layers[std::size_t(j)].material;
            face && !IsValidEmissivity(face->Emissivity()))
          warnings.include(wnmatEmissivityOutOfRange);
    const bool notInU = layer.OtherOptions.contains(layOptNotInUValue);
    // The cut layers only push the start deeper: with 0.02 m and a heating layer of 0.05 m, the
    // offset grows by 0.07 m. Without a heating layer the index is -1 and this branch is never
    // taken.
    if (i <= heating) {
      offset += thickness;
    } else if (kept.size() == first && !cut && IsAirMaterial(m) && !notInU) {
      // Air before the first kept layer belongs to the room side and is skipped. After a cut this
      // does not apply, and air next to the heating layer is kept as a layer.
      offset += thickness;
      warnings.include(wnmatBorderInAir);
    } else if (thickness > 0 && !notInU) {
      // LRef is the layer's position among the kept layers of this section; -1 marks a layer that
      // was left out.
      layer.LRef = int(kept.size() - first);
      kept.push_back({&layer, double(thickness), i});
    }
  }

  bool droppedAtEnd = false;
  // Air at the exterior end is dropped, also several layers in a row. The bound first protects the
  // layers that earlier sections put in the same list.
  while (kept.size() > first && IsAirMaterial(kept.back().layer->material)) {
    section.layers[std::size_t(kept.back().ref)].LRef = -1;
    kept.pop_back();
    droppedAtEnd = true;
  }
  if (droppedAtEnd) warnings.include(wnmatBorderInAir);
  if (kept.size() == first) warnings.include(wnmatEmptySec);
  return warnings;
}

// Additions to the U-value in W/(m2 K), one for each cause.
struct TLayerCorrection {
  double invertedRoof = 0;
  double airVoids = 0;
  double fastener = 0;
  double sum() const { return invertedRoof + airVoids + fastener; }
};

// The corrections of one computed layer (positive thickness and conductivity) in a section of total
// resistance RT. waterproofInside: some layer nearer the interior is a waterproofing.
TLayerCorrection LayerCorrection(const TLambdaLayer& computed, const TMatLayer& layer, double RT,
                                 TParentEnveloppeType envType, bool waterproofInside) {
  TLayerCorrection c;
  const double d0 = computed.Thickness;
  const double lambda = computed.lambda;
  const double R = d0 / lambda;
  // The square of the layer's part in the total resistance: a layer with 0.9 of RT gives 0.81, so
  // a flaw in a layer that insulates little hardly counts.
  const double share = (R / RT) * (R / RT);

  const TMatLayerInvertedRoof& roof = layer.InvertedRoof;
  if (envType == evtp_roof && roof.IvRfIsCorrection && layer.material &&
      layer.material->GroupKind() == mdbGrpInsulation && waterproofInside) {
    // With a share of 0.81, an average rain of 3 and the default factor 0.04, the correction is
    // 0.81 x 3 x 0.04 = 0.097.
    const double fx = roof.IvRfCalcfx ? roof.IvRfDrainage * roof.IvRfThermalLosses : InvertedRoofDefaultFx;
    c.invertedRoof = share * roof.IvRfAvgRain * fx;
  }

  c.airVoids = share * AirVoidsDeltaU(layer.AirVoidsLevel);

  const TMatLayerMechFastener& f = layer.MechFastener;
  if (IsMechFastenerValid(f)) {
    // Point and linear losses are given as finished values per fastener or per length and are not
    // weighted by the layer's share; only the computed case is.
    switch (f.MeFaType) {
      case mfChi:
        c.fastener = f.MeFaChi * f.MeFaNumPerM2;
        break;
      case mfPSI:
        c.fastener = f.MeFaPsi * f.meFaPsiLength;
        break;
      case mfCalc: {
        double alpha = FastenerAlpha;
        double R1 = R;
        if (!f.MeFaTotalypenetrate) {
          // A fastener that does not go through the whole layer counts with its depth, at most the
          // layer's thickness: 0.15 m in a layer of 0.2 m lowers alpha from 0.8 to 0.6, and R1
          // covers those 0.15 m only.
          const double d1 = std::min(double(f.MeFad1), d0);
          alpha = FastenerAlpha * d1 / d0;
          R1 = d1 / lambda;
        }
        // Example for full penetration: conductivity 50, area 0.00005 m2, 4 per m2 and d0 0.2 m
        // give 0.8 x 50 x 0.00005 x 4 / 0.2 = 0.04; with R1/RT = 0.9 the correction is 0.032.
        c.fastener = alpha * f.MeFaLambda * f.MeFaArea * f.MeFaNumPerM2 / d0 * (R1 / RT) * (R1 / RT);
        break;
      }
    }
  }
  return c;
}

// The corrections of a computed section whose layer i is described by layerAt(i).
template <typename LayerAt>
bool SectionCorrections(TLambdaSection& section, LayerAt layerAt, TParentEnveloppeType envType,
                        bool spreadIntoLayers) {
  // The uncorrected total is kept in a local because section.RT is overwritten before the second
  // pass, which must work with the same value as the first.
  const double RT = section.RT;
  if (!(RT > 0)) return false;
  bool applied = false;
  double totalDU = 0;
  double shares = 0;  // C: the sum of the layers' changes of RT
  bool waterproofInside = false;
  const std::size_t n = section.layers.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TLambdaLayer& computed = section.layers[i];
    const TMatLayer& layer = layerAt(i);
    if (computed.Thickness > 0 && computed.lambda > 0) {
      const TLayerCorrection c = LayerCorrection(computed, layer, RT, envType, waterproofInside);
      section.dUinvertedRoof += c.invertedRoof;
      section.dUAirVoids += c.airVoids;
      section.dUmechFastner += c.fastener;
      if (c.airVoids > 0 || c.fastener > 0) applied = true;
      const double s = c.sum();
      if (s > 0) {
        totalDU += s;
        // The change of RT if this layer's correction stood alone: RT = 5 and s = 0.05 give -0.05
        // x 25 / 1.25 = -1, the step from 5 to 1 / (0.2 + 0.05) = 4.
        shares += -s * RT * RT / (s * RT + 1);
      }
    }
    // Set after the layer's own correction, so a waterproofing counts only for layers further out.
    if (layer.material && layer.material->GroupKind() == mdbGrpWater_Proof) waterproofInside = true;
  }
  if (!(totalDU > 0)) return applied;

  // The corrections add to U, not to R. RTCorr receives the loss of resistance, 1 in the example
  // with 5 and 4.
  const double RTCorrected = 1 / (1 / RT + totalDU);
  section.RTCorr = RT - RTCorrected;
  section.RT = RTCorrected;
  const double denominator = RT + shares;
  if (!spreadIntoLayers || !(shares < 0) || denominator == 0) return applied;

  waterproofInside = false;
  for (std::size_t i = 0; i < n; ++i) {
    TLambdaLayer& computed = section.layers[i];
    const TMatLayer& layer = layerAt(i);
    if (computed.Thickness > 0 && computed.lambda > 0) {
      // Computed again from the layer's conductivity before that is changed below; a layer's
      // result depends on no other layer's conductivity, so the order of changes does no harm.
      const double s = LayerCorrection(computed, layer, RT, envType, waterproofInside).sum();
      if (s > 0) {
        const double share = -s * RT * RT / (s * RT + 1);
        const double R = computed.Thickness / computed.lambda;
        // Each layer gives up resistance in proportion to its own change. With one corrected layer
        // the denominator equals RTCorrected and the layer loses exactly its share, 1 in the
        // example, so the layers again add up to the corrected total.
        const double corrected = R + share * RTCorrected / denominator;
        computed.lambda =
            corrected > 0 ? std::min(computed.Thickness / corrected, MaxSpreadLambda) : MaxSpreadLambda;
      }
    }
    if (layer.material && layer.material->GroupKind() == mdbGrpWater_Proof) waterproofInside = true;
  }
  return applied;
}

// Fills the layers of one section and sums their resistances at rest (RTStat) and ventilated
// (RTVent). The surface resistances are not included; the caller adds them afterwards, because
// RseVent may change here. depth enters as the section's offset and stops at the inner face of the
// first ventilated layer.
void CalcSectionOfConstruction(TLambdaSection& ls, double& depth, bool& minOffsetSet,
                               TLambdaConstruction& result, const TWorkLayer* work, std::size_t count,
                               TParentEnveloppeType airDirection, bool userResistances,
                               bool& needsCorrections) {
  for (std::size_t m = 0; m < count; ++m) {
    const TWorkLayer& wl = work[m];
    const TMatLayer& layer = *wl.layer;
    TLambdaLayer computed;
    computed.Thickness = wl.thickness;
    computed.mat = layer.material;
    computed.ref = wl.ref;
    double lambda = 0;
    if (IsAirMaterial(layer.material)) {
      if (ls.FirstVentilatedLayer < 0 && layer.AirOption != airStatic) {
        ls.FirstVentilatedLayer = int(m);
        // Outward of a ventilated layer the air shields the surface, so the ventilated case uses
        // the interior resistance on the exterior side as well. Resistances set by the user are
        // left alone.
        if (!userResistances) ls.RseVent = result.Rsi;
        ls.FirstAirLayerType = layer.AirOption;
        // A strongly ventilated type gives way to the type of a later section, while a low
        // ventilation type stays once set: strong then 750 ends as 750, and 750 then 1000 stays
        // 750.
        if (result.AirLayerType == airStatic || result.AirLayerType == airStrongVentilExt)
          result.AirLayerType = layer.AirOption;
        // The construction keeps the smallest such depth over its sections; the ventilated
        // equivalent layers end there.
        if (!minOffsetSet || depth < result.MinOffsetOfFirstVentilatedLayer) {
          result.MinOffsetOfFirstVentilatedLayer = depth;
          minOffsetSet = true;
        }
      }
      // The faces are the neighbours among the kept layers. At either end of the section there is
      // none, and the default emissivity stands in.
      const double before = m > 0 ? EmissivityOf(work[m - 1].layer->material) : DefaultEmissivity;
      const double after = m + 1 < count ? EmissivityOf(work[m + 1].layer->material) : DefaultEmissivity;
      lambda = AirLayerLambda(layer.material, airDirection, wl.thickness, before, after);
    } else {
      lambda = ConductivityOf(layer.material);
      if (layer.AirVoidsLevel != airVo_none || IsMechFastenerValid(layer.MechFastener) ||
          layer.InvertedRoof.IvRfIsCorrection)
        needsCorrections = true;
    }
    // lambda may later be changed by the corrections; lambda0 keeps the uncorrected value.
    computed.lambda = computed.lambda0 = lambda;
    computed.RStat = lambda > 0 ? wl.thickness / lambda : 0;
    ls.RTStat += computed.RStat;
    // The ventilated case counts only what lies inside the first ventilated layer. That layer
    // itself is already excluded, since its index was set above.
    if (ls.FirstVentilatedLayer < 0) {
      computed.RVent = computed.RStat;
      ls.RTVent += computed.RVent;
      depth += wl.thickness;
    }
    ls.layers.push_back(computed);
  }
}

// The normalization of one section as the calculation keeps it.
struct TWorkSection {
  // Indices into the shared list of kept layers; the sections follow each other there without
  // gaps.
  std::size_t first, count;  // range in the kept layers
  long double offset;
  double Rsi, Rse;
  int index;  // in the construction
};

void CalcOptionsSurfResistancesRoutine(const TOrmaCalcOptions& options, quint8 purpose, long double& Rsi,
                                       long double& Rse) {
  GetCalcOptionsSurfResistances(options, options.IsDoor, purpose, Rsi, Rse);
}

// The options' summaries show the resistances through this routine.
const bool gSurfResistancesInstalled =
    (SetCalcOptionsSurfResistances(&CalcOptionsSurfResistancesRoutine), true);

}  // namespace

// ---------------------------------------------------------------------------------------------------------

double AirLayerOpeningArea(TMatLayerAirOption option) {
  // The areas are chosen to give the weights in CalcLambdaConstruction: 500 makes the air count as
  // fully at rest, 1500 as fully ventilated, 1000 as half of each.
  switch (option) {
    case airLow750VentilExt:
      return 750;
    case airLow1000VentilExt:
      return 1000;
    case airLow1250VentilExt:
      return 1250;
    case airStrongVentilExt:
      return 1500;
    default:
      return 500;
  }
}

// Values in W/(m2 K) before LayerCorrection weights them with the layer's share.
double AirVoidsDeltaU(TMatLayerAirVoidsLevel level) {
  switch (level) {
    case airVo_noCirculation:
      return 0.01;
    case airVo_Circulation:
      return 0.04;
    default:
      return 0;
  }
}

// Resets the result but keeps the memory of its vectors for the next calculation. They are moved
// out first because the assignment of a blank object would drop their buffers. The section list
// keeps its length, with blank elements, and CalcLambdaConstruction then resizes it.
void ClearLambdaConstruction(TLambdaConstruction& lc) {
  TLambdaSections sections = std::move(lc.ls);
  TLambdaLayers eq = std::move(lc.eqSect);
  TLambdaLayers eqVent = std::move(lc.eqSectVent);
  for (TLambdaSection& s : sections) {
    TLambdaLayers layers = std::move(s.layers);
    layers.clear();
    s = TLambdaSection();
    s.layers = std::move(layers);
  }
  eq.clear();
  eqVent.clear();
  lc = TLambdaConstruction();
  lc.ls = std::move(sections);
  lc.eqSect = std::move(eq);
  lc.eqSectVent = std::move(eqVent);
}

void GetSurfaceResistances(TOrmaAgainst against, TParentEnveloppeType envType, bool isDoor, TOrmaNorm norm,
                           TOrmaNormVersion version, quint8 purpose, long double& Rsi, long double& Rse,
                           bool isUserResistances, long double userRsi, long double userRse) {
  (void)gSurfResistancesInstalled;
  // The user's values apply to every purpose, norm and direction.
  if (isUserResistances) {
    Rsi = userRsi;
    Rse = userRse;
    return;
  }
  if (norm == ormanorm_SIA) {
    // Under SIA the U-value takes 0.13 whatever the direction of heat flow: a wall gets 0.13 and
    // 0.04 against outside air, 0.13 and 0.13 against another space.
    if (purpose == SurfPurposeUValue)
      Rsi = RsHorizontal;
    else if (version == unVer2014)
      Rsi = isDoor ? RsHorizontal : RsMoisture;
    else if (purpose == SurfPurposeTemperatureFactor)
      Rsi = isDoor                                            ? RsTempFactorDoorOld
            : (envType == evtp_floor || envType == evtp_wall) ? RsTempFactorWallOld
                                                              : RsMoisture;
    else
      Rsi = ByDirection(envType);
    Rse = ExteriorResistance(against, Rsi);
    return;
  }
  if (purpose == SurfPurposeUValue) {
    Rsi = ByDirection(envType);
    Rse = ExteriorResistance(against, Rsi);
  } else if (version == unVerOld) {
    Rsi = RsMoisture;
    Rse = ExteriorResistance(against, RsMoisture);
  } else {
    Rsi = envType != evpt_none                      ? ByDirection(envType)
          : purpose == SurfPurposeTemperatureFactor ? RsMoisture
                                                    : RsHorizontal;
    // In this branch everything but the ground gets the outside air value, also another space, for
    // which ExteriorResistance would repeat the interior one.
    Rse = against == uag_Earth ? RsGround : RsExterior;
  }
}

void GetCalcOptionsSurfResistances(const TOrmaCalcOptions& options, bool isDoor, quint8 purpose,
                                   long double& Rsi, long double& Rse) {
  (void)isDoor;  // the options' door flag decides
  GetSurfaceResistances(options.OwnerEnvAgainst, options.OwnerEnvType, options.IsDoor, options.NormForCalc,
                        options.NormVersion, purpose, Rsi, Rse, options.isUserResistances, options.userRsi,
                        options.userRse);
}

TNormalizeMatWarnings NormalizeMatSection(TMatSection& section, TMatSection& normalized, bool cutAtHeating) {
  // The target is wiped first, so it must not be the same object as section. The source is changed
  // too: NormalizeInto sets the LRef of its layers.
  normalized = TMatSection();
  normalized.Rse = section.Rse;
  normalized.Rsi = section.Rsi;
  normalized.relativeProportion = section.relativeProportion;
  normalized.FirstSectionDisplayArea = section.FirstSectionDisplayArea;
  normalized.caption = section.caption;
  TWorkLayers kept(section.layers.size());
  bool cut = false;
  const TNormalizeMatWarnings warnings = NormalizeInto(section, cutAtHeating, kept, normalized.offset, cut);
  normalized.layers.reserve(kept.size());
  for (const TWorkLayer& wl : kept) {
    const TMatLayer& source = *wl.layer;
    TMatLayer layer;
    layer.material = source.material;
    // The thickness is taken again from the source because the work list holds it only in double
    // precision.
    const long double fixed = source.material ? source.material->FixedThickness() : 0;
    layer.Thickness = fixed > 0 ? fixed : source.Thickness;
    layer.AirOption = source.AirOption;
    layer.OtherOptions = source.OtherOptions;
    layer.AirVoidsLevel = source.AirVoidsLevel;
    layer.MechFastener = source.MechFastener;
    layer.InvertedRoof = source.InvertedRoof;
    layer.MechFixLCA = source.MechFixLCA;
    // In the copy LRef leads back to the layer's index in the source, whereas in the source it
    // leads to the position in the copy.
    layer.LRef = wl.ref;
    normalized.layers.push_back(std::move(layer));
  }
  return warnings;
}

// A fastener counts only when all factors of its formula are positive. A computed one also needs a
// depth or full penetration; without either, its correction would be 0.
bool IsMechFastenerValid(const TMatLayerMechFastener& f) {
  switch (f.MeFaType) {
    case mfChi:
      return f.MeFaChi > 0 && f.MeFaNumPerM2 > 0;
    case mfPSI:
      return f.MeFaPsi > 0 && f.meFaPsiLength > 0;
    case mfCalc:
      return f.MeFaLambda >= FastenerMinLambda && f.MeFaNumPerM2 > 0 && f.MeFaArea > 0 &&
             (f.MeFad1 > 0 || f.MeFaTotalypenetrate);
    default:
      return false;
  }
}

// A given mass is returned as it is, without regard to depth and area. Otherwise the mass is
// volume times density: (0.05 + 0.2) x 0.00005 x 7850 = 0.098.
double CalcMechFixMass(const TMatLayerMechFixLCA& fixings, double depth, double area) {
  if (fixings.meFixIsMass) return double(fixings.meFixMass);
  double density = 0;
  if (fixings.meFixIsDensity) {
    density = double(fixings.meFixDensity);
  } else if (fixings.meFixDataType == 0) {
    // An identifier that does not parse, or no data module, leaves the density and so the mass at
    // 0.
    TGUID guid;
    if (TryStrToGUIDEx(fixings.meFixKBOB, guid) && dmLCA())
      density = dmLCA()->GetFloatProp(guid, LCAmat, QStringLiteral("density"));
  }
  return (double(fixings.meFixL2) + depth) * area * density;
}

// Returns the conductivity of a solid layer that would pass as much heat as the air does, so that
// thickness / lambda is the resistance 1 / (ha + hr). A thickness that is not positive gives 0.
double AirLayerLambda(const TMaterial* material, TParentEnveloppeType direction, double thickness,
                      double emissivityBefore, double emissivityAfter) {
  (void)material;
  if (!(thickness > 0)) return 0;
  const double e1 = emissivityBefore > 0 ? emissivityBefore : DefaultEmissivity;
  const double e2 = emissivityAfter > 0 ? emissivityAfter : DefaultEmissivity;
  // In thin layers heat passes by conduction through the air, 0.025 / d, which wins over
  // convection while it is the larger: 2.5 at 0.01 m, but 0.25 at 0.1 m.
  const double thin = AirConvectionThickness / thickness;
  double ha = 0;
  switch (direction) {
    case evtp_roof:
      ha = std::max(thin, AirConvectionUpward);
      break;
    case evtp_floor:
      ha = std::max(thin, AirConvectionDownwardCoef * std::pow(thickness, AirConvectionDownwardExp));
      break;
    case evtp_wall:
      ha = std::max(thin, AirConvectionHorizontal);
      break;
    default:
      // Without a direction only radiation counts.
      ha = 0;
  }
  const double E = 1 / (1 / e1 + 1 / e2 - 1);
  const double T = AirLayerMeanTemperature;
  const double hr = E * FourSigma * T * T * T;
  // A wall cavity of 0.02 m between faces of 0.9: E = 0.818, hr = 4.21, ha = 1.25, so lambda =
  // 0.02 x 5.46 = 0.109 and the resistance is 0.18.
  return thickness * (ha + hr);
}

// normalized must match section layer for layer, since both are read with the same index; beyond
// its end a blank layer without corrections stands in.
bool CalcSectionCorrections(TLambdaSection& section, const TMatSection& normalized,
                            TParentEnveloppeType envType, bool spreadIntoLayers) {
  static const TMatLayer noLayer;
  return SectionCorrections(
      section,
      [&](std::size_t i) -> const TMatLayer& {
        return i < normalized.layers.size() ? normalized.layers[i] : noLayer;
      },
      envType, spreadIntoLayers);
}

// Replaces parallel sections by one stack of slices, cut wherever a layer of some section begins
// or ends, each with the area-weighted mean conductivity. Returns the total resistance of the
// stack with its surface resistances. The first section sets the depth covered, so the offsets of
// the others must be relative to its start.
double CalcEquivalentLayers(const TLambdaSections& sections, TLambdaLayers& eqLayers, double& eqRsi,
                            double& eqRse, double totalArea, double depthLimit) {
  eqLayers.clear();
  eqRsi = eqRse = 0;
  if (sections.empty()) return 0;

  // Slices are built in eqLayers with Thickness holding their end depth and lambda0 the summed conductivity
  // x area; the first section defines them.
  const TLambdaSection& firstSection = sections.front();
  std::size_t slicesAtMost = firstSection.layers.size();  // each further layer splits at most two slices
  for (std::size_t q = 1; q < sections.size(); ++q) slicesAtMost += 2 * sections[q].layers.size();
  eqLayers.reserve(slicesAtMost);
  double limit = depthLimit;
  // A negative limit stands for the whole depth of the first section.
  if (limit < 0) {
    limit = 0;
    for (const TLambdaLayer& l : firstSection.layers) limit += l.Thickness;
  }
  double end = 0;
  for (const TLambdaLayer& l : firstSection.layers) {
    // Layers beyond the limit are cut or left out. A limit of 0 leaves one slice without
    // thickness, hence no resistance from layers.
    end = std::min(end + l.Thickness, limit);
    TLambdaLayer slice;
    slice.Thickness = end;
    slice.lambda0 = l.lambda * firstSection.area;
    eqLayers.push_back(slice);
    if (end >= limit - DepthTolerance) break;
  }

  // The further sections add their conductivities over the depths of their layers.
  for (std::size_t q = 1; q < sections.size() && !eqLayers.empty(); ++q) {
    const TLambdaSection& section = sections[q];
    // Stays valid while slices are split, because a split never moves the end of the last slice.
    const double lastEnd = eqLayers.back().Thickness;
    double depth = section.offset;
    const std::size_t count = section.layers.size();
    std::size_t j = 0;  // the slice at the running depth, which spans [previousEnd, its end]
    double previousEnd = 0;
    for (std::size_t k = 0; k < count; ++k) {
      const TLambdaLayer& l = section.layers[k];
      // The layer is clipped to the depth range of the first section; what lies outside adds
      // nothing.
      double start = std::max(depth, 0.0);
      double stop = std::min(depth + l.Thickness, lastEnd);
      depth += l.Thickness;
      if (!(stop - start > DepthTolerance)) continue;
      double value = l.lambda * section.area;
      // A section that starts deeper has its first layer stretched inwards to depth 0 with the
      // same resistance: a layer from 0.02 to 0.10 m gets its conductivity times 0.10 / 0.08 =
      // 1.25 over 0.10 m.
      if (k == 0 && start > DepthTolerance) {
        value *= stop / (stop - start);
        start = 0;
      }
      // The last layer is likewise stretched to the common end, so no slice lacks the contribution
      // of this section: from 0.10 to 0.16 m with an end at 0.20 m the factor is 0.10 / 0.06.
      if (k + 1 == count && stop < lastEnd - DepthTolerance) {
        value *= (lastEnd - start) / (stop - start);
        stop = lastEnd;
      }
      // Move to the slice that holds the start, split it there, then add to every slice down to the stop,
      // splitting the last one at the stop.
      while (j < eqLayers.size() && eqLayers[j].Thickness <= start + DepthTolerance)
        previousEnd = eqLayers[j++].Thickness;
      if (j == eqLayers.size()) break;
      if (start > previousEnd + DepthTolerance) {
        // Both halves keep the sum gathered so far, because lambda0 is a conductivity times area
        // and does not depend on the slice's thickness.
        TLambdaLayer part = eqLayers[j];
        part.Thickness = start;
        eqLayers.insert(eqLayers.begin() + std::ptrdiff_t(j), part);
        previousEnd = start;
        ++j;
      }
      while (j < eqLayers.size()) {
        const double sliceEnd = eqLayers[j].Thickness;
        // The layer ends inside this slice: the inner half receives its value, the outer half
        // stays untouched at index j, where the section's next layer starts.
        if (sliceEnd > stop + DepthTolerance) {
          TLambdaLayer part = eqLayers[j];
          part.Thickness = stop;
          part.lambda0 += value;
          eqLayers.insert(eqLayers.begin() + std::ptrdiff_t(j), part);
          previousEnd = stop;
          ++j;
          break;
        }
        eqLayers[j].lambda0 += value;
        previousEnd = sliceEnd;
        ++j;
        if (sliceEnd >= stop - DepthTolerance) break;
      }
    }
  }

  double R = 0;
  double previousEnd = 0;
  // End depths become thicknesses and the sums become means: shares 0.9 of 0.04 and 0.1 of 0.13
  // give 0.049, so a slice of 0.2 m has 4.08. A total area of 0 yields conductivity and resistance
  // 0.
  for (TLambdaLayer& slice : eqLayers) {
    const double slEnd = slice.Thickness;
    const double lambda = totalArea != 0 ? slice.lambda0 / totalArea : 0;
    slice.Thickness = slEnd - previousEnd;
    slice.lambda = slice.lambda0 = lambda;
    slice.RStat = slice.RVent = lambda != 0 ? slice.Thickness / lambda : 0;
    R += slice.RStat;
    previousEnd = slEnd;
  }

  // Surfaces side by side add their conductances: halves of 0.13 and 0.04 give 1 / (0.5 / 0.13 +
  // 0.5 / 0.04) = 0.061. If no section has a positive resistance the result is 0.
  double sumRse = 0;
  double sumRsi = 0;
  for (const TLambdaSection& s : sections) {
    if (s.RSe > 0) sumRse += s.area / s.RSe;
    if (s.RSi > 0) sumRsi += s.area / s.RSi;
  }
  eqRse = sumRse != 0 ? totalArea / sumRse : 0;
  eqRsi = sumRsi != 0 ? totalArea / sumRsi : 0;
  return R + eqRse + eqRsi;
}

// Works in two passes: the first normalises and measures the sections, the second computes them
// and needs the first one's offsets. Any result from an earlier call is dropped at the start. The
// returned warnings do not tell whether U is usable; UValid does.
TNormalizeMatWarnings CalcLambdaConstruction(TMatSections& sections, bool userResistances,
                                             TParentEnveloppeType airDirection, long double Rsi,
                                             long double Rse, TParentEnveloppeType roofEnvType,
                                             TLambdaConstruction& result) {
  ClearLambdaConstruction(result);
  result.Rsi = Rsi;
  result.Rse = Rse;

  // The total number of layers bounds the shared list, so its pushes never exceed the capacity.
  std::size_t layerCount = 0;
  for (const TMatSection& s : sections) layerCount += s.layers.size();
  TWorkLayers kept(layerCount);
  TScratchList<TWorkSection, ScratchSections> work(sections.size());

  TNormalizeMatWarnings warnings;
  bool nullLambda = false;
  double minStart = 0, maxEnd = 0;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    TMatSection& section = sections[i];
    section.Rse = Rse;
    section.Rsi = Rsi;
    TWorkSection ws{};
    ws.first = kept.size();
    ws.index = int(i);
    bool cut = false;
    // Sections are cut at a heating layer only when the resistances are not the user's.
    const TNormalizeMatWarnings w = NormalizeInto(section, !userResistances, kept, ws.offset, cut);
    warnings = TNormalizeMatWarnings::fromBits(quint16(warnings.bits() | w.bits()));
    // A section without a positive share is skipped, though its warning is already noted.
    if (!(section.relativeProportion > 0)) continue;
    // One section without effective layers ends the whole calculation, with U as the reset left
    // it.
    if (w.contains(wnmatEmptySec)) {
      // The heating layer has done its work in the cut; its warning is removed on every way out.
      warnings.exclude(wnmatLayerWithIntegratedHeating);
      return warnings;
    }
    // A material without conductivity, or an emissivity that is none, gives no U-value.
    if (w.contains(wnmatLayerWithNullLambda) || w.contains(wnmatEmissivityOutOfRange)) nullLambda = true;
    ws.count = kept.size() - ws.first;

    // The section's span from its own layer thicknesses, border air left out.
    const TMatLayers& layers = section.layers;
    // Border air is skipped here a second time because the kept layers no longer contain it.
    std::size_t from = 0;
    std::size_t to = layers.size();
    double start = section.offset;
    if (!cut)
      for (; from < to && IsAirMaterial(layers[from].material); ++from) start += layers[from].Thickness;
    while (to > from && IsAirMaterial(layers[to - 1].material)) --to;
    double end = start;
    for (std::size_t j = from; j < to; ++j) end += layers[j].Thickness;

    // After a cut the path starts at the heating layer, not at the room surface, so there is no
    // interior surface resistance.
    ws.Rsi = cut ? 0 : Rsi;
    ws.Rse = Rse;
    // Position among the computed sections, which differs from the section's own index once one
    // has been skipped; ls.ref leads back the other way.
    section.ref = int(work.size());
    if (work.empty() || start < minStart) minStart = start;
    if (work.empty() || end > maxEnd) maxEnd = end;
    work.push_back(ws);
  }
  warnings.exclude(wnmatLayerWithIntegratedHeating);
  if (work.empty()) return warnings.include(wnmatNoSections);

  result.TotalThickness = maxEnd - minStart;
  result.ls.resize(work.size());
  const double baseOffset = work.front().offset;
  bool minOffsetSet = false;
  bool resistancesOk = true;
  double sumStat = 0, sumVent = 0, sum = 0;
  for (std::size_t k = 0; k < work.size(); ++k) {
    const TWorkSection& ws = work[k];
    TLambdaSection& ls = result.ls[k];
    ls.ref = ws.index;
    ls.area = sections[std::size_t(ws.index)].relativeProportion;
    result.TotalArea += ls.area;
    // Depths count from the first kept layer of the first computed section, which therefore has
    // offset 0, as CalcEquivalentLayers needs. Other sections may have a negative offset.
    ls.offset = ws.offset - baseOffset;
    ls.RsiStat = ls.RsiVent = ws.Rsi;
    ls.RseStat = ls.RseVent = ws.Rse;
    ls.layers.reserve(ws.count);
    double depth = ls.offset;
    bool needsCorrections = false;
    const TWorkLayer* wl = kept.data() + ws.first;
    CalcSectionOfConstruction(ls, depth, minOffsetSet, result, wl, ws.count, airDirection, userResistances,
                              needsCorrections);

    // Added only now, since the ventilated exterior resistance is settled while the layers are
    // computed.
    ls.RTStat += ls.RsiStat + ls.RseStat;
    ls.RTVent += ls.RsiVent + ls.RseVent;
    const double Z = AirLayerOpeningArea(ls.FirstAirLayerType) / OpeningAreaScale;
    const double wStat = StaticWeightBase - Z;
    const double wVent = Z - VentWeightBase;
    // Opening area 1000 weighs both cases with 0.5: RTStat 4 and RTVent 3 give 3.5.
    ls.RT = wStat * ls.RTStat + wVent * ls.RTVent;
    ls.RSi = wStat * ls.RsiStat + wVent * ls.RsiVent;
    ls.RSe = wStat * ls.RseStat + wVent * ls.RseVent;

    // Must come after RT is blended and before the sums below. R1 sees the corrections through RT,
    // while R2 sees them through the conductivities they are spread into.
    if (needsCorrections)
      SectionCorrections(
          ls, [wl](std::size_t i) -> const TMatLayer& { return *wl[i].layer; }, roofEnvType, true);

    // The remaining sections are still computed, but a single one without a positive resistance
    // leaves U at 0.
    if (!(ls.RTStat > 0) || !(ls.RTVent > 0) || !(ls.RT > 0)) {
      resistancesOk = false;
      continue;
    }
    // Sections side by side add their area over resistance, as if no heat flowed sideways between
    // them.
    sumStat += ls.area / ls.RTStat;
    sumVent += ls.area / ls.RTVent;
    sum += ls.area / ls.RT;
  }
  if (!resistancesOk) return warnings;  // no positive total resistance: U stays 0 and invalid
  result.R1Stat = result.TotalArea / sumStat;
  result.R1Vent = result.TotalArea / sumVent;
  result.R1 = result.TotalArea / sum;

  // With a single section there is no heat flow between sections to estimate, so R1 alone decides.
  if (result.ls.size() == 1) {
    result.U = 1 / result.R1;
  } else {
    switch (result.AirLayerType) {
      case airStatic:
        result.R2Stat = CalcEquivalentLayers(result.ls, result.eqSect, result.eqRsi, result.eqRse,
                                             result.TotalArea, NoDepthLimit);
        result.R2Vent = result.R2 = result.R2Stat;
        break;
      case airStrongVentilExt:
        // Everything from the innermost strongly ventilated layer outwards is left out of the
        // equivalent layers.
        result.R2Vent = CalcEquivalentLayers(result.ls, result.eqSect, result.eqRsi, result.eqRse,
                                             result.TotalArea, result.MinOffsetOfFirstVentilatedLayer);
        result.R2Stat = result.R2 = result.R2Vent;
        break;
      default: {
        // With low ventilation both cases are computed and blended; eqSect keeps the slices of the
        // case at rest.
        result.R2Stat = CalcEquivalentLayers(result.ls, result.eqSect, result.eqRsi, result.eqRse,
                                             result.TotalArea, NoDepthLimit);
        // The ventilated run goes through eqSectVent as scratch space, which is left empty.
        double ventRsi = 0, ventRse = 0;
        result.R2Vent = CalcEquivalentLayers(result.ls, result.eqSectVent, ventRsi, ventRse, result.TotalArea,
                                             result.MinOffsetOfFirstVentilatedLayer);
        result.eqSectVent.clear();
        const double Z = AirLayerOpeningArea(result.AirLayerType) / OpeningAreaScale;
        const double wStat = StaticWeightBase - Z;
        const double wVent = Z - VentWeightBase;
        result.R2 = wStat * result.R2Stat + wVent * result.R2Vent;
        // Until here eqRsi and eqRse hold the values at rest from the first run, so they can be
        // blended in place.
        result.eqRsi = wStat * result.eqRsi + wVent * ventRsi;
        result.eqRse = wStat * result.eqRse + wVent * ventRse;
      }
    }
    // U is the inverse of the mean of the two totals: 4.2 and 3.8 give 2 / 8 = 0.25.
    result.U = 2 / (result.R1 + result.R2);
  }

  // The resistances stay in the result for display, but a missing conductivity or invalid
  // emissivity takes away U.
  if (nullLambda) result.U = 0;
  // Also rules out an infinite or NaN U, for which the next line leaves 0.
  result.UValid = !nullLambda && std::isfinite(result.U) && result.U > 0;
  if (!result.UValid) result.U = 0;
  return warnings;
}
