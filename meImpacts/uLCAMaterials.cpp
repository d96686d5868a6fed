#include "uLCAMaterials.h"

#include "uLCAArith.h"
#include "uLCALifespans.h"
#include "uLCAUtils.h"
#include "uLuxembourg.h"
#include "udmLCA.h"

#include <array>
#include <cmath>
#include <exception>

const QUuid LCAFormworkGUID(QStringLiteral("{4F2E91D3-033E-4738-8882-EAF93B70E0ED}"));

namespace {

// Concrete data sets flagged for formwork that take none before the data versions 2022 v6.
const QUuid ConcreteWithoutFormwork1(QStringLiteral("{3A51918F-AB60-4CE7-A771-A10C3266684A}"));
const QUuid ConcreteWithoutFormwork2(QStringLiteral("{F6DCDEFA-AFE6-44CB-8B68-3527ABFDC011}"));

const QString CategoryAlwaysFormwork = QStringLiteral("0");
const QString CategoryKitchens = QStringLiteral("16");

const std::array<TLuxInsulationValue, LuxInsulationCount> LuxInsulationValues = {{
    {0.045, 2.7},  {0.04, 3.5},   {0.04, 12.5},  {0.045, 15.3}, {0.035, 15.9}, {0.043, 19.4}, {0.035, 23},
    {0.035, 28},   {0.04, 29.9},  {0.035, 34.7}, {0.04, 34.9},  {0.06, 37.4},  {0.041, 37.4}, {0.04, 37.9},
    {0.04, 42},    {0.035, 47.2}, {0.04, 47.1},  {0.043, 48.4}, {0.03, 51},    {0.035, 53.4}, {0.035, 55.8},
    {0.035, 57.1}, {0.04, 61.4},  {0.06, 239.3}, {0.035, 0},
}};

// A material that cannot be computed; the text is for debugging only (the failure lines carry codes).
struct TMaterialError : std::exception {
  const char* what() const noexcept override { return "LCA material computation failed"; }
};

bool isZero(const TLCAImpacts& v) {
  return SameImpacts(v, TLCAImpacts{});
}

bool isFinite(const TLCAMatOutput& o) {
  for (const TLCAImpacts* v :
       {&o.impManufacturing, &o.impTransport, &o.impReplacement, &o.impElimination, &o.impTotal})
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
      if (!std::isfinite((*v)[k])) return false;
  return true;
}

// Position k of the five phases.
void setIndicator(TLCAMatOutput& o, TIndPos k, double manuf, double transport, double repl, double elim,
                  double total) {
  o.impManufacturing[k] = manuf;
  o.impTransport[k] = transport;
  o.impReplacement[k] = repl;
  o.impElimination[k] = elim;
  o.impTotal[k] = total;
}

// The quantity of the material in the reference unit of its data set.
double referenceQuantity(const TLCAMaterial& m) {
  const TIMat& info = m.info;
  if (info.lifeSpan == 0) return 0;
  const bool givenMass = m.input.mass > 0;
  switch (info.ref) {
    case TLCARef::kg:
      return info.massStart;
    case TLCARef::m2:
      if (!givenMass) return info.area * info.totalLoss;
      if (info.areaDensity == 0) throw TMaterialError();
      return info.massStart / info.areaDensity;
    case TLCARef::m3:
      // Without a given mass the quantity is already a volume (thickness × area); only a given mass is
      // turned into a volume.
      if (!givenMass) return info.massStart;
      if (info.density == 0) throw TMaterialError();
      return info.massStart / info.density;
    default:
      return 0;
  }
}

// The transport impact of one delivery: Σ imp × distance × mass / 1000 (tonne-kilometres).
TLCAImpacts transportImpact(const TIMat& info) {
  TLCAImpacts sum;
  for (const TITr& tr : info.tr) sum = AddImpacts(sum, ScaleImpacts(tr.imp, tr.distance * tr.mass / 1000.0));
  return sum;
}

bool takesFormwork(const TLCAMaterial& m, const TLCACalcOptions& options, TLCADataVersion dv) {
  if (m.info.category == CategoryAlwaysFormwork) return true;
  if (!m.info.coff || options.coffrage != cofAllConcrete) return false;
  if (dv == datKBOB2022v6 || dv == datKBOB2022v62 || dv == datKBOB2022v7) return true;
  return m.input.guid != ConcreteWithoutFormwork1 && m.input.guid != ConcreteWithoutFormwork2;
}

double formworkArea(const TLCAElement& e, int sectionIndex) {
  const double share = e.sections[sectionIndex].input.areaPercent;
  switch (e.input.typ) {
    case LCAWall:
    case LCAIntWall:
      return 2 * e.input.area * share;
    case LCARoof:
    case LCAIntFloor:
      return e.input.area * share;
    case LCAFloor:
      return e.input.against == LCAagGrd ? 0 : e.input.area * share;
    default:
      return 0;
  }
}

// The formwork data set's manufacture and elimination per m², total their sum; zeros when it is missing.
TLCAMatOutput formworkPerM2(TdmLCA& lca) {
  TLCAMatOutput r;
  TIMat f;
  if (lca.GetInfos(LCAFormworkGUID, LCAmat, f, LCATransportNone)) {
    r.impManufacturing = f.me_manuf;
    r.impElimination = f.me_elim;
    r.impTotal = AddImpacts(f.me_manuf, f.me_elim);
  }
  return r;
}

// The Luxembourg "Ieco12" indicator (position p12) of an insulation, from its "Ieco" (position pI).
void luxInsulationIndicator(TLCAMaterial& m, double q, const TLCACalcOptions& options, TIndPos p12,
                            TIndPos pI) {
  TLCAMatOutput& o = m.output;
  if (!m.input.isInsulation) {
    ClearMatOutputIndicator(o, p12);
    return;
  }
  const TLuxIEco12Method method = options.LuxOpts.iEco12Method;
  bool compute = method == luxIEco12MethodCalcLambda || method == luxIEco12MethodCalcLambdaDensity;
  if (!compute) {
    int index = 0;
    if (IndexOfLuxInsulation(m.input.luxInsul, index)) {
      const TLuxInsulationValue& t = LuxInsulationValue(index);
      const double v = t.value * m.info.area * (m.input.lambda / t.lambdaRef);
      setIndicator(o, p12, v, 0, 0, 0, v);
      return;
    }
    if (method == luxIEco12MethodTab12Only) {
      ClearMatOutputIndicator(o, p12);
      return;
    }
    compute = true;
  }
  if (q <= 0) {
    ClearMatOutputIndicator(o, p12);
    return;
  }
  const double densityDef = m.info.densityDef;
  const double rho = densityDef > 0 ? densityDef : m.input.density;
  double f = rho / q * m.info.area * 0.12;
  if (method != luxIEco12MethodTab12Only) f = f * m.input.lambda / 0.035;
  if ((method == luxIEco12MethodCalcLambdaDensity || method == luxIEco12MethodTab12orCalc2) && densityDef > 0)
    f = f * m.input.density / densityDef;
  setIndicator(o, p12, o.impManufacturing[pI] * f, o.impTransport[pI] * f, o.impReplacement[pI] * f,
               o.impElimination[pI] * f, o.impTotal[pI] * f);
}

// Steps of one material that may fail: lca_matNotLinked when it is linked to no data set, lca_matNotExists
// when its data set is not in the reference data.
TLCAReturn computeMaterial(TdmLCA& lca, TLCAMaterial& m, const TLCAElement& e, const TLCACalcOptions& options,
                           TLCANorm norm, bool renov, int elementLifespan, int studyPeriod, int materialIndex,
                           int sectionIndex) {
  TIMat& info = m.info;
  const bool ownData = UsesOwnLCAData(m, options);
  TLCAImpacts meManuf, meElim, meTotal;

  if (ownData) {
    lca.GetMatLifespan(m, e, sectionIndex, materialIndex, studyPeriod, norm, options);
    meManuf = m.input.impMatDB.impManufacturing;
    meElim = m.input.impMatDB.impElimination;
    meTotal = m.input.impMatDB.impTotal;
    if (isZero(AddImpacts(meManuf, meElim))) meManuf = meTotal;
    info.me_manuf = meManuf;
    info.me_elim = meElim;
    info.me_total = meTotal;
    if (e.input.typ == LCAWindow)
      info.ref = TLCARef::m2;
    else if (e.input.typ != LCADoor)
      info.ref = TLCARef::kg;
    lca.GetMoreInfos(m, e, sectionIndex, materialIndex, studyPeriod, elementLifespan, renov, norm, options);
    info.category.clear();
  } else {
    const bool luxRenovNonInsulation = lca.norm() == cnLux && renov && m.input.lambda >= 0.1;
    if (luxRenovNonInsulation) {
      // A Luxembourg renovation counts only its insulations: the other layers carry no impacts. They are
      // not looked up (no data set stands for them) and are no failure.
      InitIMat(info);
      info.category.clear();
      return lca_ok;
    }
    if (IsAirWithoutDataSet(m.input)) {
      // An air layer has no material of its own: without a data set it carries no impacts and is no
      // failure. An air layer linked to a data set is computed like any other material.
      InitIMat(info);
      info.category.clear();
      return lca_ok;
    }
    QUuid guid = m.input.guid;
    if (lca.database() == dbOkobauDat)
      guid = ResolveGenericOkoGUID(guid, e.input.typ, e.input.slope, false, true);
    else if (lca.database() == dbLux)
      guid = ResolveGenericLuxGUID(guid, e.input.typ, e.input.slope, false, true);
    if (guid.isNull()) {
      // Linked to no data set: the layer is left out, as not linked.
      InitIMat(info);
      info.category.clear();
      return lca_matNotLinked;
    }
    if (!lca.GetInfos(guid, LCAmat, info, options.useTransport)) return lca_matNotExists;
    lca.GetMoreInfos(m, e, sectionIndex, materialIndex, studyPeriod, elementLifespan, renov, norm, options);
    meManuf = info.me_manuf;
    meElim = info.me_elim;
    meTotal = info.me_total;
  }

  const double q = referenceQuantity(m);
  const double n = info.nbRepl;
  TLCAMatOutput& o = m.output;
  const bool isNew = m.input.renovated;

  if (isNew) {
    if (NormCountsPhase(norm, lcaPhaseManufacture)) o.impManufacturing = ScaleImpacts(meManuf, q);
    if (NormCountsPhase(norm, lcaPhaseTransport))
      o.impTransport = options.useTransport != LCATransportNone ? ScaleImpacts(transportImpact(info), n + 1)
                                                                : TLCAImpacts{};
    if (NormCountsPhase(norm, lcaPhaseReplacement))
      o.impReplacement = ScaleImpacts(AddImpacts(meManuf, meElim), q * n);
    if (NormCountsPhase(norm, lcaPhaseElimination)) o.impElimination = ScaleImpacts(meElim, q);
    if (ownData)
      o.impTotal = ScaleImpacts(meTotal, (n + 1) * q);
    else
      ComputeMatOutputTotal(o, norm);

    // Formwork of concrete, both faces of walls, one face of roofs and floors not against ground.
    if (options.coffrage != cofNone && takesFormwork(m, options, lca.dataVersion()) && !isZero(o.impTotal)) {
      const TLCAMatOutput perM2 = formworkPerM2(lca);
      o = AddMatOutputs(o, ScaleMatOutput(perM2, formworkArea(e, sectionIndex)));
    }

    if (norm == cnMinergieEco && options.calcVersion == verMECO2011 && info.category == CategoryKitchens) {
      const TLCAReturn code = o.returnCode;
      InitLCAMatOutput(o);
      o.returnCode = code;
    }
  }

  if (m.input.reused) o = ScaleMatOutput(o, options.reuseFactor);

  TIndPos p12 = 0, pI = 0;
  if (lca.norm() == cnLux && lca.GetPosOfInd(QStringLiteral("Ieco12"), p12) &&
      lca.GetPosOfInd(QStringLiteral("Ieco"), pI))
    luxInsulationIndicator(m, q, options, p12, pI);

  if (!isFinite(o)) throw TMaterialError();
  return lca_ok;
}

}  // namespace

const TLuxInsulationValue& LuxInsulationValue(int index) {
  return LuxInsulationValues.at(static_cast<std::size_t>(index));
}

TLCAMatOutput CalcMaterialLCA(TLCAMaterial& material, const TLCAElement& element, int elementIndex,
                              TLCATabLineReturn& failures, const TLCACalcOptions& options, TLCANorm norm,
                              bool renov, int elementLifespan, int studyPeriod, int materialIndex,
                              int sectionIndex) {
  RegisterLCAMaterialLifespanRule();
  TLCAReturn code = lca_undefinedError;
  TdmLCA* lca = dmLCA();
  if (lca && HasStudyPeriod(options)) {
    try {
      code = computeMaterial(*lca, material, element, options, norm, renov, elementLifespan, studyPeriod,
                             materialIndex, sectionIndex);
    } catch (const std::exception&) {
      code = lca_undefinedError;
    }
  }
  if (code == lca_ok) return material.output;

  // The failure shows in the material's own result as well as in the failure list.
  TLCAMatOutput failed;
  InitLCAMatOutput(failed);
  failed.returnCode = code;
  material.output = failed;
  if (code != lca_matNotLinked)
    failures.append(TLCALineReturn{elementIndex, sectionIndex, materialIndex, code});
  return failed;
}

bool IsAirWithoutDataSet(const TLCAMaterialInput& input) {
  return input.air.status != asNoAir && input.guid.isNull();
}

bool HasStudyPeriod(const TLCACalcOptions& options) {
  return options.year > 0;
}

TLCAMatOutput CalcElementLCACore(TLCAElement& element, int elementIndex, int studyPeriod,
                                 TLCATabLineReturn& failures, bool& hasOwnData,
                                 const TLCACalcOptions& options, TLCANorm norm, TLCAWorkType workType) {
  // Each layer's default lifespan is computed once: for the element's and for the layer's own lifespan.
  // It fills the structure positions (TISec) of every section as well.
  const TElementLayerLifespans layerLifespans(element, studyPeriod, options);
  const int elementLifespan = layerLifespans.minimum();
  InitLCAMatOutput(element.output);
  hasOwnData = false;
  const bool renov = workType == wtRenov || (workType == wtMixed && element.input.isRenoZone);
  const bool quickCovers = norm == cnMinergieEco && options.calcVersion == verMECO2011 &&
                           options.useQuickCalc &&
                           (element.input.parentZoneCateg == 0 || element.input.typ == LCAIntWall ||
                            element.input.typ == LCAIntFloor);
  // Without a study period there is nothing to compute over: the element fails instead of summing zeros.
  TLCAReturn failure = HasStudyPeriod(options) ? lca_ok : lca_undefinedError;

  for (qsizetype s = 0; s < element.sections.size(); ++s) {
    TLCASection& section = element.sections[s];
    InitLCAMatOutput(section.output);
    for (qsizetype i = 0; i < section.materials.size(); ++i) {
      TLCAMaterial& m = section.materials[i];
      TLCAMatOutput r;  // lca_ok and zeros: what a layer the quick estimate covers adds
      if (!quickCovers) {
        r = CalcMaterialLCA(m, element, elementIndex, failures, options, norm, renov, elementLifespan,
                            studyPeriod, static_cast<int>(i), static_cast<int>(s));
        if (UsesOwnLCAData(m, options)) hasOwnData = true;
      }
      // A layer that cannot be computed (no data set) is left out alone: the element's other layers count,
      // and the element keeps the failure's code. A layer linked to no data set is left out and no failure.
      if (r.returnCode == lca_ok) {
        AddToMatOutput(r, element.output);
        AddToMatOutput(r, section.output);
      } else if (failure == lca_ok && r.returnCode != lca_matNotLinked) {
        failure = r.returnCode;
      }
    }
  }

  if (failure != lca_ok) element.output.returnCode = failure;

  // Luxembourg: the "Ieco12" of a section is the thickness-weighted mean over its insulations; the
  // element adds its sections' values.
  TdmLCA* lca = dmLCA();
  TIndPos p12 = 0;
  if (lca && lca->norm() == cnLux && lca->GetPosOfInd(QStringLiteral("Ieco12"), p12)) {
    ClearMatOutputIndicator(element.output, p12);
    for (TLCASection& section : element.sections) {
      ClearMatOutputIndicator(section.output, p12);
      double insulationThickness = 0;
      for (const TLCAMaterial& m : section.materials) {
        if (m.input.isInsulation) insulationThickness += m.input.thickness;
        section.output.impManufacturing[p12] += m.output.impManufacturing[p12] * m.input.thickness;
        section.output.impTotal[p12] += m.output.impTotal[p12] * m.input.thickness;
      }
      section.output = DivideMatOutputIndicator(section.output, p12, insulationThickness);
      element.output.impManufacturing[p12] += section.output.impManufacturing[p12];
      element.output.impTotal[p12] += section.output.impTotal[p12];
    }
  }
  return element.output;
}

TLCAMatOutput CatalogueElementLCA(TLCAElement& element, int studyPeriod, TLCAWorkType workType,
                                  const TLCACalcOptions& options, TLCANorm norm) {
  const TLCAPhasesOutput& btk = element.input.impactsBTK;
  // The replacements of a layer lasting the study period: none over the period itself, whatever the rule.
  double n = 0;
  if (HasStudyPeriod(options) && studyPeriod > 0 && options.year != studyPeriod) {
    const bool renov = workType == wtRenov || (workType == wtMixed && element.input.isRenoZone);
    n = GetReplacementCount(studyPeriod, studyPeriod, studyPeriod, options, norm, renov);
  }
  TLCAMatOutput& out = element.output;
  out.returnCode = lca_ok;
  out.impManufacturing = btk.impManufacturing;
  out.impElimination = btk.impElimination;
  out.impTransport = ScaleImpacts(btk.impTransport, n + 1);
  out.impReplacement = AddImpacts(ScaleImpacts(btk.impReplacement, n + 1),
                                  ScaleImpacts(AddImpacts(btk.impManufacturing, btk.impElimination), n));
  out.impTotal = ScaleImpacts(btk.impTotal, n + 1);
  return out;
}

TLCAMatOutput CalcElementLCA(TLCAElement& element, int studyPeriod, TLCAWorkType workType,
                             const TLCACalcOptions& options, TLCANorm norm) {
  if (CarriesItsImpacts(element.input))
    return CatalogueElementLCA(element, studyPeriod, workType, options, norm);
  TLCATabLineReturn failures;
  bool hasOwnData = false;
  return CalcElementLCACore(element, 0, studyPeriod, failures, hasOwnData, options, norm, workType);
}
