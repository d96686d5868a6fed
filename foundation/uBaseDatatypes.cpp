/*
 * Compares two sets of calculation options field by field, so that a caller can tell whether a
 * calculation would differ. Single fields are tested with == and joined by &&, so the first
 * difference ends the comparison; the monthly arrays go through sameMonths, which allows a small
 * tolerance.
 */
#include "uBaseDatatypes.h"

#include "uHelpers.h"

namespace {

constexpr long double kMonthEps = 1e-12L;

// With from = 1 a difference at index 0, which is no month, is ignored; from = 0 compares it too.
bool sameMonths(const TAExtended12& a, const TAExtended12& b, int from) {
  return SameFloatArrays(a, b, from, 12, kMonthEps);
}

}  // namespace

// A field added to TOrmaCalcOptions joins its defaulted operator== by itself, but counts here only
// once it is listed.
bool SameOrmaCalcOptions(const TOrmaCalcOptions& a, const TOrmaCalcOptions& b) {
  // Plain == on reals: exact, and a NaN never equals.
  return a.options == b.options && a.NormForCalc == b.NormForCalc && a.OwnerEnvAgainst == b.OwnerEnvAgainst &&
         a.OwnerEnvType == b.OwnerEnvType && a.EnableCondensationCalc == b.EnableCondensationCalc &&
         a.meteo == b.meteo && a.StationAltitude == b.StationAltitude && a.BldAltitude == b.BldAltitude &&
         a.DefaultAltitude == b.DefaultAltitude && a.CorrectMeteoWithAlt == b.CorrectMeteoWithAlt &&
         a.Humref == b.Humref && a.DepthEnv == b.DepthEnv && a.TiType == b.TiType && a.TeType == b.TeType &&
         a.TeMin == b.TeMin && a.HReMin == b.HReMin && a.TeAvr == b.TeAvr &&
         sameMonths(a.TeMetoMth, b.TeMetoMth, 0) && a.TeConst == b.TeConst && a.TeVarDelta == b.TeVarDelta &&
         a.TiConst == b.TiConst && a.TiVarDelta == b.TiVarDelta && a.HriType == b.HriType &&
         a.HreType == b.HreType && a.HriConst == b.HriConst && a.HreConst == b.HreConst &&
         sameMonths(a.TeCustMth, b.TeCustMth, 1) && sameMonths(a.TiCustMth, b.TiCustMth, 1) &&
         sameMonths(a.HreMth, b.HreMth, 1) && sameMonths(a.HreCust, b.HreCust, 1) &&
         sameMonths(a.HriCust, b.HriCust, 1) && a.isUserResistances == b.isUserResistances &&
         a.userRsi == b.userRsi && a.userRse == b.userRse;
}
