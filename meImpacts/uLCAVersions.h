#pragma once

// The calculation and data versions a project's stored LCA options stand for under its norm, as every view
// of the project takes them (the data module's queries, the building report).

#include "uLCATypes.h"

// A calculation version the norm does not allow gives way to the norm's default one.
TLCACalcVersion ResolvedLCACalcVersion(TLCANorm norm, TLCACalcVersion stored);
// A data version the norm and the calculation version do not allow gives way to the newest allowed one (the
// norm's default data version when none is).
TLCADataVersion ResolvedLCADataVersion(TLCANorm norm, TLCACalcVersion calcVersion, TLCADataVersion stored);
// The stored options with both versions resolved.
TLCACalcOptions ResolvedLCACalcOptions(TLCANorm norm, const TLCACalcOptions& stored);
