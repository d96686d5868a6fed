#pragma once

// Default lifespans of the material layers of an element. When the reference data give a material no
// lifespan of its own, its lifespan follows from where the layer sits in its element: in the supporting
// structure or its bearing part, on the inner or the outer side of the structure, and from the element's
// type, what the element borders and its slope. The rules changed with the calculation versions; the
// "generation" below says which set applies.
//
// Positions are the layers' input.position (index 0 is the interior side). A section's TISec holds the
// first and last position of its structural layers and of its bearing layers (-1 when there is none).

#include <QString>
#include <QUuid>
#include <QVarLengthArray>

#include <functional>

#include "uLCATypes.h"

// The category code (column "category") of a material data set; empty when the data set is unknown.
using TLCACategoryLookup = std::function<QString(const QUuid& guid)>;

// 0 for verMECO2011 … verMECO2016; 1 for verMECO2018 and for verMECO2020 unless its 2032 version is
// ct2032_2020 (then 2); 2 for the calculation versions of CalcVersionsInKWh.
int LifespanRuleGeneration(const TLCACalcOptions& options);

// The four material data sets whose bearing use keeps 40 years under generation 0.
bool IsFortyYearBearingMaterial(const QUuid& guid);

// Fills info for the section sectionIndex of the element: index := sectionIndex and the smallest and
// largest positions of its structural (structure not structNone) and bearing (structBearing) layers, -1
// when there is none. Always true; an index outside the element leaves every position at -1.
bool GetSectionStructureInfo(TISec& info, const TLCAElement& element, int sectionIndex);

// The default lifespan (years) of the material materialIndex of the section sectionIndex, from the
// section's TISec (filled by GetSectionStructureInfo beforehand). defaultLifespan is the building's study
// period; it is also the result for indices outside the element. The categories of the layers (outer finish
// rule) come from the program's LCA reference data.
int GetMaterialDefaultLifespan(int defaultLifespan, const TLCAElement& element, int sectionIndex,
                               const TLCACalcOptions& options, int materialIndex);
// The same with the categories taken from categoryOf (for computations on other data).
int GetMaterialDefaultLifespan(int defaultLifespan, const TLCAElement& element, int sectionIndex,
                               const TLCACalcOptions& options, int materialIndex,
                               const TLCACategoryLookup& categoryOf);

// Fills the TISec of every section of the element and returns the smallest GetMaterialDefaultLifespan over
// all its materials; 2147483647 when the element has no material. The materials' own lifespans and those of
// the reference data play no part.
int GetElementMinLifespan(TLCAElement& element, int defaultLifespan, const TLCACalcOptions& options);
int GetElementMinLifespan(TLCAElement& element, int defaultLifespan, const TLCACalcOptions& options,
                          const TLCACategoryLookup& categoryOf);

// The default lifespans of the layers of one element, computed once: while one is alive on a thread, the rule
// that RegisterLCAMaterialLifespanRule registers answers for the layers of this element, with this default
// lifespan and these options, what was computed here (the same figures) instead of computing them again. The
// element's layers and sections must stay as they are while it lives.
class TElementLayerLifespans {
 public:
  // Fills the TISec of every section of the element, like GetElementMinLifespan.
  TElementLayerLifespans(TLCAElement& element, int defaultLifespan, const TLCACalcOptions& options);
  ~TElementLayerLifespans();
  TElementLayerLifespans(const TElementLayerLifespans&) = delete;
  TElementLayerLifespans& operator=(const TElementLayerLifespans&) = delete;

  // GetElementMinLifespan of the element.
  int minimum() const { return FMinimum; }
  // The layer's GetMaterialDefaultLifespan when the layer is one of this element's with the same default
  // lifespan and options; false otherwise.
  bool known(const TLCAElement& element, int defaultLifespan, const TLCACalcOptions& options,
             int sectionIndex, int materialIndex, int& years) const;

 private:
  const TLCAElement& FElement;
  const int FDefaultLifespan;
  const TLCACalcOptions& FOptions;
  QVarLengthArray<int, 8> FFirstOfSection;  // index into FYears of each section's first layer
  QVarLengthArray<int, 32> FYears;
  int FMinimum;
  const TElementLayerLifespans* FPrevious;
};

// Makes GetMaterialDefaultLifespan the rule with which the reference data module prepares the lifespans of
// materials (GetMatLifespan), unless a rule is registered already. The material calculation calls it; the
// program calls it at start-up so that the constructions show the same lifespans.
void RegisterLCAMaterialLifespanRule();
