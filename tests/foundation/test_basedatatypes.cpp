/*
 * Checks that an enum set stores each member in the bit of its ordinal, and that the comparison of
 * two sets of calculation options reacts to the right fields. The comparison tests copy one filled
 * set of options, change the copy and ask whether both still count as the same. One test changes
 * fields that may differ, another makes one change at a time that must be noticed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "uBaseDatatypes.h"
#include "uLuxembourg.h"

namespace {

TOrmaCalcOptions sampleOptions() {
  TOrmaCalcOptions o;
  o.options.include(ormaOOpt_InternalOverridable).include(ormaOOpt_InternalOverriden);
  o.NormForCalc = ormanorm_SIA;
  o.NormVersion = unVer2014;
  o.OwnerEnvAgainst = uag_Earth;
  o.OwnerEnvType = evtp_floor;
  o.EnableCondensationCalc = true;
  o.Humref = QStringLiteral("RT2005");
  o.BldAltitude = 450;
  o.TiConst = 20;
  o.HriConst = 0.7L;
  // Fills all 13 slots, 0 to 12, so that slot 0 holds a known value too; the station temperatures
  // run from -2 to -2 + 12 * 1.5 = 16.
  for (int m = 0; m <= 12; ++m) {
    o.TeMetoMth[m] = -2 + m * 1.5L;
    o.TeCustMth[m] = o.TeMetoMth[m];
    o.TiCustMth[m] = 20;
    o.HreCust[m] = 0.5L;
    o.HriCust[m] = 0.7L;
  }
  return o;
}

}  // namespace

TEST(EnumSet, BitsFollowOrdinals) {
  TOrmacalcOptOpts s{ormaOOpt_readonly, ormaOOpt_ExternalOverriden};
  // Ordinals 0 and 10 give 1 + 1024 = 1025.
  EXPECT_EQ(s.bits(), quint16(1u | (1u << 10)));
  EXPECT_TRUE(s.contains(ormaOOpt_ExternalOverriden));
  EXPECT_FALSE(s.contains(ormaOOpt_lockNorm));
  s.exclude(ormaOOpt_readonly);
  EXPECT_EQ(TOrmacalcOptOpts::fromBits(s.bits()), s);
  TReportChecks r{RepEcoEcccBat};
  EXPECT_EQ(r.bits(), 1u << 27);
  EXPECT_EQ(ReportCheckCount, 28);
}

TEST(SameOrmaCalcOptions, IgnoresOnlyTheFieldsOutsideTheCalculation) {
  const TOrmaCalcOptions a = sampleOptions();
  TOrmaCalcOptions b = a;
  EXPECT_TRUE(SameOrmaCalcOptions(a, b));

  b.NormVersion = unVerOld;
  b.Slope = 45;
  b.IsDoor = b.IsInternal = b.LCAUserData = b.LCAManufData = b.isRenoZone = true;
  b.TeCustMth[0] = 99;       // index 0 of the user arrays is no month
  b.TeCustMth[5] += 1e-13L;  // within the tolerance
  EXPECT_TRUE(SameOrmaCalcOptions(a, b));

  b = a;
  // Twenty times the step accepted above, so the tolerance must lie between 1e-13 and 2e-12.
  b.TeMetoMth[0] += 2e-12L;  // the station array is compared from index 0
  EXPECT_FALSE(SameOrmaCalcOptions(a, b));
}

TEST(SameOrmaCalcOptions, EachComparedFieldCounts) {
  using Change = void (*)(TOrmaCalcOptions&);
  // Only an address that differs: no object lives there, so the comparison must not follow the
  // pointer. Being static, it can be used in the lambdas without a capture, which they need to
  // convert to plain function pointers.
  static TMeteo* const otherStation = reinterpret_cast<TMeteo*>(0x10);
  const Change changes[] = {
      [](TOrmaCalcOptions& o) { o.options.include(ormaOOpt_lockMeteo); },
      [](TOrmaCalcOptions& o) { o.NormForCalc = ormanorm_ISO; },
      [](TOrmaCalcOptions& o) { o.meteo = otherStation; },
      [](TOrmaCalcOptions& o) { o.Humref = QStringLiteral("rt2005"); },
      [](TOrmaCalcOptions& o) { o.BldAltitude = std::nextafter(o.BldAltitude, 1e9L); },
      [](TOrmaCalcOptions& o) { o.DepthEnv = std::numeric_limits<long double>::quiet_NaN(); },
      [](TOrmaCalcOptions& o) { o.HriCust[12] = 0.71L; },
      [](TOrmaCalcOptions& o) { o.HreMth[1] = 0.1L; },
      [](TOrmaCalcOptions& o) { o.isUserResistances = true; },
      [](TOrmaCalcOptions& o) { o.userRse = 0.04L; },
  };
  const TOrmaCalcOptions a = sampleOptions();
  for (size_t i = 0; i < std::size(changes); ++i) {
    // A fresh copy for each change, otherwise an earlier difference would hide a field that is not
    // compared.
    TOrmaCalcOptions b = a;
    changes[i](b);
    EXPECT_FALSE(SameOrmaCalcOptions(a, b)) << "change " << i;
  }
  // A NaN in a single real never equals, not even itself.
  TOrmaCalcOptions n = a;
  n.TeMin = std::numeric_limits<long double>::quiet_NaN();
  EXPECT_FALSE(SameOrmaCalcOptions(n, n));
}
