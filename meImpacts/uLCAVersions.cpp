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

TLCA2032Version Ct2032VersionOf(TLCACalcVersion calcVersion) {
  return calcVersion >= verMECO2021 ? ct2032_2020 : ct2032_Old;
}

TLCA2032Version ResolvedLCACt2032Version(TLCANorm norm, const TLCACalcOptions& stored) {
  const TLCACalcVersion resolved = ResolvedLCACalcVersion(norm, stored.calcVersion);
  return resolved == stored.calcVersion ? stored.ct2032version : Ct2032VersionOf(resolved);
}

TLCACalcOptions ResolvedLCACalcOptions(TLCANorm norm, const TLCACalcOptions& stored) {
  TLCACalcOptions opts = stored;
  opts.calcVersion = ResolvedLCACalcVersion(norm, stored.calcVersion);
  opts.dataVersion = ResolvedLCADataVersion(norm, opts.calcVersion, stored.dataVersion);
  opts.ct2032version = ResolvedLCACt2032Version(norm, stored);
  return opts;
}
