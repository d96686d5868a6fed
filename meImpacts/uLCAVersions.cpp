#include "uLCAVersions.h"

#include "uLCAUtils.h"

TLCACalcVersion ResolvedLCACalcVersion(TLCANorm norm, TLCACalcVersion stored) {
  if (stored < LCACalcVersionCount && NormCalcVersions(norm).test(stored)) return stored;
  return NormDefaultCalcVersion(norm);
}

TLCADataVersion ResolvedLCADataVersion(TLCANorm norm, TLCACalcVersion calcVersion, TLCADataVersion stored) {
  if (IsDataVersionAllowed(stored, norm, calcVersion)) return stored;
  for (int dv = LCADataVersionCount - 1; dv >= 0; --dv)
    if (IsDataVersionAllowed(TLCADataVersion(dv), norm, calcVersion)) return TLCADataVersion(dv);
  return NormDefaultDataVersion(norm);
}

TLCACalcOptions ResolvedLCACalcOptions(TLCANorm norm, const TLCACalcOptions& stored) {
  TLCACalcOptions opts = stored;
  opts.calcVersion = ResolvedLCACalcVersion(norm, stored.calcVersion);
  opts.dataVersion = ResolvedLCADataVersion(norm, opts.calcVersion, stored.dataVersion);
  return opts;
}
