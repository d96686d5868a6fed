#pragma once

// The calculation and data versions a project's stored LCA options stand for under its norm, as every view
// and every calculation of the project takes them (the data module's queries, the project's element and
// building calculations, the comparison of projects, the reports).

#include "uLCATypes.h"

// A calculation version the norm does not allow gives way to the norm's default one.
TLCACalcVersion ResolvedLCACalcVersion(TLCANorm norm, TLCACalcVersion stored);
// A data version the norm and the calculation version do not allow gives way to the newest allowed one (the
// norm's default data version when none is).
TLCADataVersion ResolvedLCADataVersion(TLCANorm norm, TLCACalcVersion calcVersion, TLCADataVersion stored);
// The SIA 2032 version that goes with a calculation version (the 2020 one from verMECO2021 on).
TLCA2032Version Ct2032VersionOf(TLCACalcVersion calcVersion);
// The stored SIA 2032 version while the stored calculation version stands; the one that goes with the
// resolved calculation version when the norm replaces it.
TLCA2032Version ResolvedLCACt2032Version(TLCANorm norm, const TLCACalcOptions& stored);
// The stored options with both versions resolved (and the SIA 2032 version that goes with them).
TLCACalcOptions ResolvedLCACalcOptions(TLCANorm norm, const TLCACalcOptions& stored);
