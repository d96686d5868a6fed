/*
 * Runs the element's calculations once, in a fixed order, and gathers their results in one record.
 * The U-value and dynamic values are computed for every project, the condensation check and the
 * LCA as the flags and the sections allow.
 */
#include "uItemResults.h"

#include <algorithm>
#include <vector>

#include "uProjectServices.h"

int GlaserDryMonth(const TGlaserProblems& problems) {
  int month = 1;
  for (const TGlaserProblem& p : problems) month = std::max(month, p.FirstDryMonth);
  return month;
}

TItemResults ComputeItemResults(TOrmaItem& item, bool isPHB, bool isLCA) {
  TItemResults r;
  r.u = item.UValue();
  r.dynamicValid = item.CalcDynamicValues(r.uDyn, r.capa);
  const bool hasSections = item.GetSections(r.sections);
  const TOrmaCalcOptions opts = item.calcoptions();
  r.glaserAsked = isPHB && opts.EnableCondensationCalc && hasSections && !r.sections.empty();
  if (r.glaserAsked) {
    TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
    TConstruction construction(registry ? registry->MaterialList() : nullptr, r.sections);
    std::vector<TGlaserProblem> problems;
    r.glaserRisk = construction.CalcGlaser(opts, problems, &r.glaserAllChecked);
    r.glaserDryMonth = GlaserDryMonth(problems);
    // GlaserDryMonth must read the list before this point: it is emptied and reused for section 0,
    // whose problems are then ignored.
    problems.clear();
    r.glaserSection = construction.CalcGlaserSection(construction.GlaserCheckOptions(opts, 0), 0, problems);
  }
  // A wanted month outside 1 to 12 counts as no choice: with 0 wanted and FirstMonth 11 the result
  // is 11, with FirstMonth 0 it is 1.
  const int wanted = item.GlaserWantedMonth();
  r.glaserMonth = wanted >= 1 && wanted <= 12       ? wanted
                  : r.glaserSection.FirstMonth != 0 ? r.glaserSection.FirstMonth
                                                    : 1;
  r.lcaAsked = isLCA;
  if (isLCA) {
    TLCAElement el;
    r.lcaOk = item.CalcLCA(el);
    if (hasSections)
      for (const QString& material : item.LayersWithoutLCA(r.sections))
        r.lcaNotLinked << LCANotLinkedText(material);
    r.lcaArea = el.input.area;
    if (r.lcaOk)
      r.impacts = item.Impacts();
    else
      item.FillLCA(el, &r.lcaError);  // why it could not be filled (empty: the calculation refused)
    // Reached after success and failure alike; the area is copied out above because el is released
    // here.
    FreeLCAElement(el);
  }
  return r;
}
