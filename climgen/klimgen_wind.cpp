// Hourly wind speed.
#include "KgStateBridge.h"
#include "KgWind.h"
#include "klimgen_stages.h"

namespace klimgen {

// The monthly wind speeds, climate zone and daily irradiation must be in the state first: the
// generator reads the arrays through pointers and calls back WeibullScaleFactor for each scale it
// needs.
void GenerateHourlyWind(State& s) {
  stages::WindInputs in;
  in.monthlyWindSpeed = &s.MonthlyWindSpeed;
  in.siteType = s.SiteType;
  in.climateZoneCode = s.ClimateZoneCode;
  in.siteLatitude = s.SiteLatitude;
  in.dailyExtraterrestrial = &s.irr.DailyExtraterrestrial;
  in.dailyGlobal = &s.irr.DailyGlobal;
  in.weibullScaleFactor = [](Real k) { return WeibullScaleFactor(k); };
  stages::StateRandom random(s);
  s.wind.HourlyWindSpeed = stages::generateHourlyWind(in, random);
}

}  // namespace klimgen
