/*
 * Settles which calculation, data and SIA 2032 versions a project uses when the stored ones may
 * not suit its norm. The calculation version comes first, since the other two depend on it.
 */
#include "uLCAVersions.h"

#include "uLCAUtils.h"

TLCACalcVersion ResolvedLCACalcVersion(TLCANorm norm, TLCACalcVersion stored) {
  // The range check comes first, so that test() is not asked about a number beyond the known
  // versions.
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
  // The SIA 2032 version follows the calculation version the project computes with, whatever was stored
  // beside an earlier one.
  return Ct2032VersionOf(ResolvedLCACalcVersion(norm, stored.calcVersion));
}

TLCACalcOptions ResolvedLCACalcOptions(TLCANorm norm, const TLCACalcOptions& stored) {
  TLCACalcOptions opts = stored;
  opts.calcVersion = ResolvedLCACalcVersion(norm, stored.calcVersion);
  // Takes the calculation version just resolved, not the stored one, so that the data version fits
  // the version really used.
  opts.dataVersion = ResolvedLCADataVersion(norm, opts.calcVersion, stored.dataVersion);
  opts.ct2032version = ResolvedLCACt2032Version(norm, stored);
  return opts;
}
