// The LCA option queries of the data module for the current project's settings, and the connection of the
// program's LCA reference data for that project.
#include <gtest/gtest.h>

#include "FakeTharmelServices.h"
#include "ShellTestFolders.h"
#include "TestPaths.h"
#include "udmLCA.h"
#include "udmTharmel.h"

namespace shell_test_lcaqueries {

namespace {

// The settings of a project as the project stores them.
struct ProjectFixture : TCurrentProjectLCA {
  // As the cases below use them, mode is 0 for physics only, 1 for LCA only and 2 for both, while
  // what is 0 for single elements and 1 for a whole building.
  int mode = 2, what = 1;
  bool renovation = false;
  TLCANorm norm = cnMinergieEco;
  TLCACalcOptions options;
  int lifespan = 60;
  long double area = 0;

  // The answers come straight from the fields, so a test can change a field after
  // setCurrentProject and the next query sees the new value.
  int analysisMode() const override { return mode; }
  int content() const override { return what; }
  bool isRenovation() const override { return renovation; }
  TLCANorm calcNorm() const override { return norm; }
  TLCACalcOptions lcaCalcOptions() const override { return options; }
  int buildingLifespan() const override { return lifespan; }
  long double referenceArea() const override { return area; }
};

// The versions arrive as plain numbers and are cast unchecked, so the tables can state pairs that
// a norm does not allow. Renovation, lifespan and area keep their defaults of false, 60 and 0.
ProjectFixture project(int mode, int content, TLCANorm norm, int calcVersion, int dataVersion, bool quick) {
  ProjectFixture p;
  p.mode = mode;
  p.what = content;
  p.norm = norm;
  p.options.calcVersion = TLCACalcVersion(calcVersion);
  p.options.dataVersion = TLCADataVersion(dataVersion);
  p.options.useQuickCalc = quick;
  return p;
}

// These tests use the real program folder, because a module needs the dictionary to be constructed
// and the connection tests need the reference data. The folders member is built before SetUp runs,
// so the program folder set here is the one that counts.
class LCAQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override { udmTharmel::SetProgramFolder(testsupport::programDir()); }
  ShellTestFolders folders;
};

TEST_F(LCAQueriesTest, AnswersForTheProjectsSettings) {
  struct Case {
    const char* name;
    ProjectFixture p;
    // From here on the members are the expected answers. They can differ from what p stores: a
    // 2021 calculation with data version 12 is answered with 5 and 6.
    bool phb, lca, bld, energy, technical, quick;
    int calcVersion, dataVersion;
  };
  // Versions: 5 = 2021, 6 = 2023; data 2 = KBOB 2014, 3 = ÖKOBAUDAT 2016, 6 = KBOB 2022, 11/12 = KBOB 2022
  // v6.2/v7.
  const Case cases[] = {
      {"both, building, Minergie-ECO", project(2, 1, cnMinergieEco, 6, 12, false), true, true, true, false,
       true, false, 6, 12},
      {"physics only", project(0, 1, cnMinergieEco, 6, 12, false), true, false, false, false, false, false, 6,
       12},
      {"LCA of single elements", project(1, 0, cn2000W, 6, 12, false), false, true, false, false, false,
       false, 6, 12},
      {"2000 W counts the energy", project(1, 1, cn2000W, 6, 12, false), false, true, true, true, true, false,
       6, 12},
      {"quick calculation chosen", project(1, 1, cnMinergieEco, 6, 12, true), false, true, true, false, false,
       true, 6, 12},
      {"quick calculation of a norm without it", project(1, 1, cn2000W, 6, 12, true), false, true, true, true,
       true, false, 6, 12},
      {"Luxembourg never quick, no systems", project(1, 1, cnLux, 6, 3, true), false, true, true, false,
       false, false, 5, 3},
      {"data version too old for 2023", project(1, 1, cnMinergieEco, 6, 2, false), false, true, true, false,
       true, false, 6, 12},
      {"data version too new for 2021", project(1, 1, cnMinergieEco, 5, 12, false), false, true, true, false,
       true, false, 5, 6},
      {"DGNB without 2011 takes its default", project(1, 1, cnDGNB, 0, 12, false), false, true, true, true,
       true, false, 5, 6},
      {"SIA 390/1 only 2023", project(1, 1, cn3901, 3, 11, false), false, true, true, true, true, false, 6,
       11},
  };
  // One module serves all cases, so an answer kept from the previous project would show up as a
  // failure.
  TdmTharmel dm;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dm.setCurrentProject(&c.p);
    EXPECT_EQ(dm.IsPHB(), c.phb);
    EXPECT_EQ(dm.IsLCA(), c.lca);
    EXPECT_EQ(dm.IsBLD(), c.bld);
    EXPECT_EQ(dm.IsLCAEnergy(), c.energy);
    EXPECT_EQ(dm.IsLCATechnical(), c.technical);
    EXPECT_EQ(dm.LCAIsQuickCalc(), c.quick);
    // The norm is reported as stored; it is the versions that give way to it.
    EXPECT_EQ(dm.LCAGetCalcNorm(), c.p.norm);
    EXPECT_EQ(dm.LCAGetCalcVersion(), c.calcVersion);
    EXPECT_EQ(dm.LCAGetDataVersion(), c.dataVersion);
    TLCACalcOptions opts;
    dm.LCAGetCalcOptions(opts);
    EXPECT_EQ(opts.calcVersion, c.calcVersion);
    EXPECT_EQ(opts.dataVersion, c.dataVersion);
    // The options carry the user's stored choice, while LCAIsQuickCalc also asks whether the norm
    // permits it. For Luxembourg the option is true and the query false.
    EXPECT_EQ(opts.useQuickCalc, c.p.options.useQuickCalc);
  }
}

TEST_F(LCAQueriesTest, LifespanAreaAndWorkType) {
  // The lower layers' services without a data module answer as the data module without a project.
  FakeTharmelServices lowerLayers;
  TdmTharmel dm;
  // The calls go through the base class, as code in the lower layers makes them.
  const TTharmelServices& base = lowerLayers;
  EXPECT_EQ(base.LCAGetCalcNorm(), dm.LCAGetCalcNorm());
  EXPECT_EQ(base.LCAGetCalcVersion(), dm.LCAGetCalcVersion());
  EXPECT_EQ(base.LCAGetDataVersion(), dm.LCAGetDataVersion());
  EXPECT_EQ(base.LCAGetLifespan(), dm.LCAGetLifespan());
  EXPECT_EQ(base.IsLCA(), dm.IsLCA());
  // No project: the norm's study period, no area, a new building, the caller's options untouched.
  EXPECT_EQ(dm.LCAGetCalcNorm(), cnMinergieEco);
  EXPECT_EQ(dm.LCAGetCalcVersion(), verMECO2023);
  EXPECT_EQ(dm.LCAGetDataVersion(), datKBOB2022v7);
  EXPECT_EQ(dm.LCAGetLifespan(), 60);
  EXPECT_EQ(dm.LCAGetSurfRef(), 0.0L);
  EXPECT_FALSE(dm.IsPHB() || dm.IsLCA() || dm.IsTransformation() || dm.LCAIsQuickCalc());
  TLCACalcOptions given;
  // Data version and year differ from what the module would name itself, so an overwritten option
  // would be noticed.
  given.dataVersion = datKBOB2014;
  given.year = 17;
  dm.LCAGetCalcOptions(given);
  EXPECT_EQ(given.dataVersion, datKBOB2014);
  EXPECT_EQ(given.year, 17);

  ProjectFixture p = project(1, 1, cnFreeCh, 6, 12, false);
  p.renovation = true;
  // 45 differs from the 60 years answered without a project, so the value can only come from this
  // one.
  p.lifespan = 45;
  p.area = 1234.5L;
  dm.setCurrentProject(&p);
  // Through the services of the lower layers.
  EXPECT_EQ(static_cast<TTharmelServices*>(&dm)->LCAGetLifespan(), 45);
  int bls = 0;
  // Both variables start with values other than the expected ones, so the call has to set them.
  TLCAWorkType work = wtMixed;
  dm.LCAGetOptions(bls, work);
  EXPECT_EQ(bls, 45);
  EXPECT_EQ(work, wtRenov);
  EXPECT_TRUE(dm.IsTransformation());
  EXPECT_EQ(dm.LCAGetSurfRef(), 1234.5L);
  EXPECT_EQ(dm.LCAGetLifespanMode(), lcaLifespanModeOld);
}

TEST_F(LCAQueriesTest, ElementCodesAndColours) {
  struct TypeCase {
    TParentEnveloppeType env;
    bool internal, door;
    TLCAElementType expected;
  };
  // A door wins over everything else, even in an internal roof. An internal roof and an internal
  // floor are the same element, an internal floor, and an envelope without a type is treated as a
  // wall.
  const TypeCase types[] = {
      {evtp_roof, true, true, LCADoor},      {evtp_roof, false, false, LCARoof},
      {evtp_roof, true, false, LCAIntFloor}, {evtp_floor, true, false, LCAIntFloor},
      {evtp_floor, false, false, LCAFloor},  {evtp_wall, true, false, LCAIntWall},
      {evpt_none, false, false, LCAWall},    {evpt_none, true, false, LCAIntWall},
  };
  for (const TypeCase& c : types)
    EXPECT_EQ(TdmTharmel::GetLCAElementType(c.env, c.internal, c.door), c.expected)
        << int(c.env) << c.internal;
  // Being internal outweighs the contact with the ground.
  EXPECT_EQ(TdmTharmel::GetLCAElementAgainst(uag_Earth, true), LCAagInt);
  EXPECT_EQ(TdmTharmel::GetLCAElementAgainst(uag_Earth, false), LCAagGrd);
  EXPECT_EQ(TdmTharmel::GetLCAElementAgainst(uag_others, false), LCAagZnh);
  EXPECT_EQ(TdmTharmel::GetLCAElementAgainst(uag_ext, false), LCAagExt);

  TdmTharmel dm;
  // The palette has 25 colours; the queries cycle through the first 24.
  EXPECT_EQ(dm.GetLCAColor(25), dm.LCAprefs().colors[1]);
  // 24 is the first number to wrap: 24 modulo 24 is 0, so the last palette entry is not reached
  // this way.
  EXPECT_EQ(dm.GetLCAColor(24), dm.LCAprefs().colors[0]);
  EXPECT_EQ(dm.GetLCAColor(23), dm.LCAprefs().colors[23]);
  // A negative number gives the first colour and is not wrapped: counting back from 24 would give
  // 21.
  EXPECT_EQ(dm.GetLCAColor(-3), dm.LCAprefs().colors[0]);
}

// This fixture publishes its own LCA module for the data module to find, and keeps the one that
// was there. TearDown runs before the members are destroyed, so the old module is back in place
// while lca still exists.
class ConnectionTest : public LCAQueriesTest {
 protected:
  void SetUp() override {
    LCAQueriesTest::SetUp();
    previous = SetDmLCA(&lca);
    lca.Init(testsupport::programDir() + "/LCA/", testsupport::programDir() + "/predim/");
  }
  void TearDown() override { SetDmLCA(previous); }
  TdmLCA lca;
  TdmLCA* previous = nullptr;
};

TEST_F(ConnectionTest, ConnectsTheProjectsDataAndCopiesTheTechnicalComponents) {
  TdmTharmel dm;
  QStringList shown;
  // The handler collects the messages, so the test can require at the end that four successful
  // connections showed none.
  dm.setMessageHandler([&](const QString&, const QString& text) { shown << text; });
  struct Case {
    TLCANorm norm;
    int calcVersion, dataVersion;
    TLCADataVersion connected;
  };
  // The connected version is the corrected one, not the stored one: in the second case 12 is too
  // new for calculation version 5, so datKBOB2022 is connected.
  const Case cases[] = {{cnMinergieEco, 6, 12, datKBOB2022v7},
                        {cnMinergieEco, 5, 12, datKBOB2022},
                        {cnLux, 6, 5, datLux2016},
                        {cnFreeCh, 6, 3, datOko2016}};
  for (const Case& c : cases) {
    const ProjectFixture p = project(1, 1, c.norm, c.calcVersion, c.dataVersion, false);
    dm.setCurrentProject(&p);
    ASSERT_TRUE(dm.ConnectLCALibrary()) << lca.loadMessages().join("; ").toStdString();
    EXPECT_EQ(lca.dataVersion(), c.connected);
    TMemTable& tecs = *dm.mtAllTecs();
    // Exactly the components of category 1 of the connected data, by French name.
    TMemTable& source = *lca.GetKBM(LCAequip);
    int categoryOne = 0;
    // The count reads the source by row number over all its rows, independently of any filter or
    // current row.
    for (int row = 0; row < source.totalRecordCount(); ++row)
      if (source.rawValue(row, "category").toString() == "1") ++categoryOne;
    EXPECT_EQ(tecs.recordCount(), categoryOne);
    // All components are copied, and a filter leaves category 1 visible: recordCount counts the
    // visible rows and totalRecordCount all of them.
    EXPECT_EQ(tecs.totalRecordCount(), source.totalRecordCount());
    QString last;
    for (tecs.first(); !tecs.eof(); tecs.next()) {
      EXPECT_EQ(tecs.value("category").toString(), "1");
      // An empty text sorts before any name, so the first row passes. After that each name must be
      // equal to or greater than the one before.
      EXPECT_LE(last.compare(tecs.value("name_fr").toString()), 0);
      last = tecs.value("name_fr").toString();
    }
    // The project lives only for one pass of the loop while the module keeps a pointer to it, so
    // the pointer is cleared first.
    dm.setCurrentProject(nullptr);
  }
  EXPECT_TRUE(shown.isEmpty()) << shown.join("; ").toStdString();
  // Without a project: the versions the queries name.
  ASSERT_TRUE(dm.ConnectLCALibrary());
  // The last project had connected datOko2016, so this also shows that the data change when the
  // project is gone.
  EXPECT_EQ(lca.dataVersion(), datKBOB2022v7);
}

TEST_F(ConnectionTest, SelectionListsOfTheConnectedData) {
  TdmTharmel dm;
  // The lists are filled from the connected data, so the connection has to come first.
  ASSERT_TRUE(dm.ConnectLCALibrary());
  dm.LCALoadMaterialsList();
  dm.LCALoadVectorsList();
  // Materials: data sets only (after the "none" entry), no obsolete ones; vectors: with their categories.
  ASSERT_GT(dm.LCAMatList().size(), 1u);
  for (const auto& m : dm.LCAMatList()) {
    EXPECT_TRUE(m->isMat) << m->name.toStdString();
    EXPECT_FALSE(m->isOld) << m->name.toStdString();
  }
  EXPECT_TRUE(std::any_of(dm.LCAVectorsList().begin(), dm.LCAVectorsList().end(),
                          [](const auto& v) { return !v->isMat; }));
  EXPECT_TRUE(std::any_of(dm.LCAVectorsList().begin(), dm.LCAVectorsList().end(),
                          [](const auto& v) { return v->isMat; }));
  // Refilling replaces the entries.
  const size_t count = dm.LCAMatList().size();
  dm.LCALoadMaterialsList();
  EXPECT_EQ(dm.LCAMatList().size(), count);
}

TEST_F(ConnectionTest, MainImpactLine) {
  TdmTharmel dm;
  ProjectFixture p = project(1, 1, cnMinergieEco, 6, 12, false);
  p.area = 200;
  p.lifespan = 50;
  dm.setCurrentProject(&p);
  ASSERT_TRUE(dm.ConnectLCALibrary());
  // The position of the main indicator is asked for after the connection, since it belongs to the
  // connected data.
  const TIndPos main = lca.mainIndicatorPos();
  // All impacts start at zero and only the main one is set, so a line built from another indicator
  // would show 0.
  TLCAImpacts imp{};
  imp[main] = 30000;
  const QString name = lca.GetIndicatorShortName(main) + " : ";
  ASSERT_FALSE(lca.GetIndicatorShortName(main).isEmpty());
  struct Case {
    bool m2, year;
    double value;
  };
  // 30000 per 200 m², per 50 years, per both: 150, 600, 3.
  for (const Case& c :
       {Case{false, false, 30000}, Case{true, false, 150}, Case{false, true, 600}, Case{true, true, 3}}) {
    // The unit is fetched with the same two switches as the line, so value and unit must refer to
    // the same basis.
    const QString unit = lca.GetIndicatorUnit(main, c.m2, c.year, false, false);
    EXPECT_TRUE(unit.startsWith('[')) << unit.toStdString();
    EXPECT_EQ(dm.LCAMainImpactStr(imp, c.m2, c.year, false), name + QString::number(c.value) + " " + unit);
  }
  // No reference area: nothing to show per m².
  p.area = 0;
  EXPECT_EQ(dm.LCAMainImpactStr(imp, true, false, false), "");
  // Dividing by the years does not help when the area is missing: the line stays empty rather than
  // dividing by zero.
  EXPECT_EQ(dm.LCAMainImpactStr(imp, true, true, false), "");
}

TEST_F(ConnectionTest, AFailedConnectionIsReportedAndShown) {
  // A program folder without the reference data.
  udmTharmel::SetProgramFolder(folders.program);
  // The dictionary has to be there, or the constructor would throw EDicoNotLoaded before any
  // connection was tried.
  ASSERT_TRUE(QFile::copy(testsupport::programDir() + "/dico.kbm", folders.program + "dico.kbm"));
  TdmTharmel dm;
  QStringList shown;
  dm.setMessageHandler([&](const QString&, const QString& text) { shown << text; });
  // SetUp gave the LCA module the real folders, yet the connection must fail, because the program
  // folder has changed since.
  EXPECT_FALSE(dm.ConnectLCALibrary());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains("ACV")) << shown[0].toStdString();
  // After a failure the component table still exists and is empty, so callers can go through it
  // without a null check.
  EXPECT_EQ(dm.mtAllTecs()->recordCount(), 0);

  // No LCA module at all.
  SetDmLCA(nullptr);
  // A missing module is handled like missing data: the call returns false and shows one more
  // message, which makes two.
  EXPECT_FALSE(dm.ConnectLCALibrary());
  EXPECT_EQ(shown.size(), 2);
}

}  // namespace

}  // namespace shell_test_lcaqueries
