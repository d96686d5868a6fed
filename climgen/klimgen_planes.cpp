// Direct/diffuse split of the hourly global irradiance and irradiance on the four vertical planes.
#include "KgDiffuseTilt.h"
#include "KgStateBridge.h"
#include "klimgen_files.h"
#include "klimgen_stages.h"

namespace klimgen {

// Fills the State's split series by handing pointers into it to stages::splitDirectDiffuse. The
// correction table has to be read first, because the directNormal callback reaches it through
// DirintDirectNormal while the stage runs.
void SplitDirectDiffuse(State& s) {
  ReadDirintTable(s.DataFolder, s.planes.DirintTable);
  const stages::SolarYear& sun = stages::solarYearOf(s);
  stages::SplitInputs in;
  in.monthlyGlobalHoriz = &s.MonthlyGlobalHoriz;
  in.dailyGlobal = &s.irr.DailyGlobal;
  in.hourlyClearSkyGlobal = &s.irr.HourlyClearSkyGlobal;
  in.hourlyClearSkyDiffuse = &s.irr.HourlyClearSkyDiffuse;
  in.solar = &sun;
  // Captures the State by reference, which holds because in lives no longer than this call. The
  // arguments are all floats, so a swap of next, current and previous would compile unnoticed;
  // keep the order of DirintDirectNormal.
  in.directNormal = [&s](float i0, float td, float zn, float zc, float zp, float gn, float gc, float gp) {
    return DirintDirectNormal(s, i0, td, zn, zc, zp, gn, gc, gp);
  };
  stages::SplitOutputs out;
  out.hourlyGlobal = &s.irr.HourlyGlobal;
  out.hourlyDiffuse = &s.irr.HourlyDiffuse;
  out.hourlyDirectNormal = &s.planes.HourlyDirectNormal;
  out.monthlyDiffuseHoriz = &s.planes.MonthlyDiffuseHoriz;
  out.monthlyDirectNormal = &s.planes.MonthlyDirectNormal;
  stages::splitDirectDiffuse(in, out);
}

// Needs the global, clear-sky and clearness series of the earlier stages to be filled.
// HourlyDiffuse goes in through the outputs, so it may differ afterwards from what the split left
// there.
void IrradiateVerticalPlanes(State& s) {
  const stages::SolarYear& sun = stages::solarYearOf(s);
  stages::PlanesInputs in;
  in.monthlyTemperature = &s.MonthlyTemperature;
  in.siteLatitude = s.SiteLatitude;
  in.hourlyGlobal = &s.irr.HourlyGlobal;
  in.hourlyClearSkyGlobal = &s.irr.HourlyClearSkyGlobal;
  in.hourlyClearSkyDiffuse = &s.irr.HourlyClearSkyDiffuse;
  in.dailyClearnessIndex = &s.irr.DailyClearnessIndex;
  in.solar = &sun;
  PlanesState& p = s.planes;
  stages::PlanesOutputs out;
  out.hourlyDiffuse = &s.irr.HourlyDiffuse;
  // The three plane lists share the order south, east, north, west. A change in one must be made
  // in all, or global and diffuse values would belong to different planes.
  out.hourlyGlobalPlane = {&p.HourlyGlobalSouth, &p.HourlyGlobalEast, &p.HourlyGlobalNorth,
                           &p.HourlyGlobalWest};
  out.hourlyDiffusePlane = {&p.HourlyDiffuseSouth, &p.HourlyDiffuseEast, &p.HourlyDiffuseNorth,
                            &p.HourlyDiffuseWest};
  out.monthlyGlobalPlane = {&p.MonthlyGlobalSouth, &p.MonthlyGlobalEast, &p.MonthlyGlobalNorth,
                            &p.MonthlyGlobalWest};
  out.dailyGroundAlbedo = &p.DailyGroundAlbedo;
  stages::irradiateVerticalPlanes(in, out);
  p.PlaneTilt = 90;
  p.PlaneAzimuth = 90;
}

}  // namespace klimgen
