// The current project as the data module's LCA queries read it: the reference area of the LCA results and
// the stations the project's options and situations use.

#include <gtest/gtest.h>

#include "FakeTharmelServices.h"
#include "uCurrentProject.h"
#include "uMeteos.h"
#include "uOrmaGroup.h"
#include "uOrmaProject.h"

TEST(CurrentProject, ReferenceAreaAndStationsOfTheProject) {
  FakeTharmelServices dm;
  TOrmaProject p;
  p.setCatFloorArea(0, 40);
  p.setCatFloorArea(1, 300);
  p.setCatFloorArea(3, 200);
  const TOrmaProjectLCA current(p);
  EXPECT_EQ(current.referenceArea(), 500);
  // Under DGNB the gross floor area counts the unheated zone.
  p.setLCACalcNorm(cnDGNB);
  EXPECT_EQ(current.referenceArea(), 540);

  TMeteo own(nullptr, -1), situation(nullptr, -1);
  own.SetInfos("Own", "CH", "", "", "", 1, true);
  situation.SetInfos("Situation", "CH", "", "", "", 1, true);
  TOrmaCalcOptions o = p.calcoptions();
  o.meteo = &own;
  p.setCalcoptions(o);
  TOrmaGroup* g = p.AddGroup(false);
  TOrmaCalcOptions go = g->ownCalcoptions();
  go.meteo = &situation;
  g->setCalcoptions(go);
  EXPECT_TRUE(current.usesMeteo(own.MeteoId().toLower()));
  EXPECT_TRUE(current.usesMeteo(situation.MeteoId()));
  EXPECT_FALSE(current.usesMeteo("{00000000-0000-0000-0000-000000000000}"));
  EXPECT_FALSE(current.usesMeteo(QString()));
}
