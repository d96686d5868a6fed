#pragma once

// Life-cycle impacts of one element (a construction with its sections and material layers): for every
// material its quantity and its manufacture, transport, replacement and elimination impacts with their
// total, the formwork of concrete, the reuse factor and the Luxembourg insulation indicator; then the sums
// per section and per element, and the list of materials that could not be computed.
//
// The data sets come from the program's LCA reference data module (dmLCA()), which also prepares each
// material's lifespan, replacements and quantities. The calculation writes only into the records it is
// given: each material's info and output, each section's info and output and the element's output. Whoever
// fills the element resets the materials' outputs (InitLCAMatOutput): the phases a norm does not count are
// not written and keep that value.
//
// A material that cannot be computed is never a silent zero: its output carries the code
// (lca_matNotExists: the data set is not in the reference data; lca_undefinedError: the computation failed,
// for instance a given mass with an area density or density of 0), a line is appended to the failure list,
// and the element's code becomes that of the failing material; the element's other layers still count. A
// material linked to no data set at all (not an air layer, no data of its own) is no failure: its output
// carries lca_matNotLinked and zeros, nothing goes to the failure list, and the element keeps its code;
// whoever shows the result says that layer is left out (see TOrmaProject::LCAMessages).

#include <QUuid>

#include "uLCATypes.h"

// The formwork data set (per m² of formwork).
extern const QUuid LCAFormworkGUID;

// The Luxembourg insulation table: reference conductivity (W/(m·K)) and indicator value, by the index of
// IndexOfLuxInsulation.
struct TLuxInsulationValue {
  double lambdaRef;
  double value;
};
const TLuxInsulationValue& LuxInsulationValue(int index);

// An air layer (air status other than asNoAir) without a data set: it carries no impacts by design, which
// is no failure of the calculation and no missing data set in the results.
bool IsAirWithoutDataSet(const TLCAMaterialInput& input);

// Whether the calculation has a study period: the years of the options (options.year) are at least one.
// Element and material calculations without one fail with lca_undefinedError instead of giving zeros.
bool HasStudyPeriod(const TLCACalcOptions& options);

// The impacts of one material (material is a material of element, at sectionIndex / materialIndex; its
// info and output are written). renov: the material is part of a renovation; elementLifespan: the
// smallest default lifespan of the element's materials (GetElementMinLifespan); studyPeriod: the
// building's study period. A failure appends one line (elementIndex, sectionIndex, materialIndex, code).
// An air layer without a data set (IsAirWithoutDataSet) carries no impacts and is no failure.
TLCAMatOutput CalcMaterialLCA(TLCAMaterial& material, const TLCAElement& element, int elementIndex,
                              TLCATabLineReturn& failures, const TLCACalcOptions& options, TLCANorm norm,
                              bool renov, int elementLifespan, int studyPeriod, int materialIndex,
                              int sectionIndex);

// The impacts of every material of the element and their sums per section (section output) and for the
// element (its output, also returned). hasOwnData: some material used manufacturer or user data.
TLCAMatOutput CalcElementLCACore(TLCAElement& element, int elementIndex, int studyPeriod,
                                 TLCATabLineReturn& failures, bool& hasOwnData,
                                 const TLCACalcOptions& options, TLCANorm norm, TLCAWorkType workType);

// An element that carries its impacts (CarriesItsImpacts: a catalogue component) as its output, also
// returned. The impacts per phase it carries (input.impactsBTK) are those of the study period, for which
// they count as they are; over another number of years (options.year) the component counts as a layer whose
// lifespan is the study period, the default lifespan of a component's layers: manufacture and elimination
// as given, the replacements of that count (GetReplacementCount; negative when the years are fewer than the
// period under the fractional rule) in the replacement phase, transport and total times the count + 1.
// Without a study period (options.year or studyPeriod not positive) the impacts count as they are.
TLCAMatOutput CatalogueElementLCA(TLCAElement& element, int studyPeriod, TLCAWorkType workType,
                                  const TLCACalcOptions& options, TLCANorm norm);

// One element on its own (element index 0); a catalogue element takes the impacts it carries. The failures
// show in the element's output.returnCode and in
// the outputs of its materials.
TLCAMatOutput CalcElementLCA(TLCAElement& element, int studyPeriod, TLCAWorkType workType,
                             const TLCACalcOptions& options, TLCANorm norm);
