// Records of the construction report made from the elements of the shipped sample house, compared with the
// physics library's own U-value, dynamic values and Glaser check of the same constructions; the cursors and
// field readers the report walks; the print command's walk over a project with an element whose construction
// cannot be found.

#include <gtest/gtest.h>

#include <QLocale>

#include "../physics/PhysicsTestSupport.h"
#include "../shell/sample_projects_support.h"
#include "uConstruction.h"
#include "uConstructionCalc.h"
#include "uConstructionString.h"
#include "uGlaser.h"
#include "uLambdaConstruction.h"
#include "uMatDBMaterials.h"
#include "uMeteos.h"
#include "uOrmaCalcOptions.h"
#include "uReportModels.h"

namespace reports_test_construction_models {

namespace {

// Calculates the same constructions twice, through TMatModels and directly through TConstruction
// with equal options, and compares the results, so no physics results are written down as numbers.
// The fixture supplies the sample project and the material libraries; WithClimate gives the
// calculations a common climate. Records are then read by index and through nested cursors, where
// the record cursor must be set before the section cursor, and that one before layers and Glaser
// rows. Further tests pass hand-made matrices to FillReportDynamicValues and construction strings
// to AddConstruction.
const std::array<double, 12> kTemperate = {-5, -3, 4, 10, 13, 17, 19, 18, 14, 10, 3, -2};

// The climate of the checks with the element's own situation, envelope, door flag and norm.
TOrmaCalcOptions WithClimate(const TOrmaCalcOptions& element, TMeteo& meteo) {
  TOrmaCalcOptions o = physicstest::IsoWallClimate(20, 0.5, kTemperate, 0.8);
  // Only the address is kept, so the meteo object must outlive the options and their copies. The
  // tests pass the fixture's member, which lives as long as the test.
  o.meteo = &meteo;
  o.EnableCondensationCalc = true;
  // These fields are copied after the climate is built, since they would otherwise keep the values
  // that came with it and the elements would all be calculated in one situation.
  o.OwnerEnvAgainst = element.OwnerEnvAgainst;
  o.OwnerEnvType = element.OwnerEnvType;
  o.IsDoor = element.IsDoor;
  o.NormForCalc = element.NormForCalc;
  o.NormVersion = element.NormVersion;
  return o;
}

// Members are built in this order and destroyed in reverse, so the project goes before the
// libraries. The member "before" picks up the default locale while the fixture is constructed,
// which is ahead of SetUp switching it to C, and TearDown can therefore restore it.
struct ConstructionModels : ::testing::Test {
  sampletest::ProgramLibraries libs;
  std::unique_ptr<TOrmaProject> project = sampletest::openSample(sampletest::kHouse);
  TMeteo meteo;
  QLocale before;
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
  void TearDown() override { QLocale::setDefault(before); }
};

TEST_F(ConstructionModels, ValuesFollowThePhysicsLibrary) {
  TMatModels models;
  models.setMaterialList(&libs.materials);
  struct Expected {
    const TConstructionMaterialDB* record;
    TOrmaCalcOptions opts;
    QString name;
  };
  std::vector<Expected> expected;
  for (int i = 0; i < project->ItemsCount(); ++i) {
    TOrmaItem* item = project->Items(i);
    QString country, name;
    int varId = 0;
    const TProjectMatDB* view = item->getBasicMaterialDB(country, name, varId);
    ASSERT_NE(view, nullptr) << item->caption().toStdString();
    int listId = -1;
    // The project's view leads by its id to the library record. The cast gives null both when no
    // record is found and when the record is not a construction; such elements are left out of the
    // comparison.
    const auto* record =
        dynamic_cast<const TConstructionMaterialDB*>(libs.materials.FindMaterialDB(view->id(), listId));
    if (!record) continue;
    const TOrmaCalcOptions opts = WithClimate(item->calcoptions(), meteo);
    models.AddMatDB(record, country, varId, opts, item->caption(), 0, gldwopt_AirThickAsX);
    // Appended in step with AddMatDB, so that record r of the models belongs to expected[r]. The
    // loops below rely on this pairing.
    expected.push_back({record, opts, item->caption()});
  }
  // Without enough constructions the loops below would pass while checking little or nothing.
  ASSERT_GE(expected.size(), 3u);
  ASSERT_EQ(models.RecordCount(), int(expected.size()));

  int condensing = 0;
  for (int r = 0; r < models.RecordCount(); ++r) {
    const TMatModel& m = models.GetItem(r);
    const Expected& e = expected[size_t(r)];
    SCOPED_TRACE(e.name.toStdString());
    EXPECT_EQ(m.matname, e.name);
    EXPECT_EQ(m.basicmattype, MatModelConstruction);
    TOrmaCalcOptions o = e.opts;
    // Types that come after evtp_wall in the enumeration are calculated as a wall. The reference
    // needs the same substitution, or its U-value would be taken for another situation than the
    // model's.
    if (o.OwnerEnvType > evtp_wall) o.OwnerEnvType = evtp_wall;
    TConstruction cons(&libs.materials, e.record);
    const TUValueResult u = cons.CalcUValue(o.OwnerEnvAgainst, o.OwnerEnvType, o.IsDoor, o.NormForCalc,
                                            o.isUserResistances, o.userRsi, o.userRse);
    ASSERT_TRUE(u.valid);
    EXPECT_DOUBLE_EQ(m.UValue, double(u.U));
    TLambdaConstruction lc;
    QString norm;
    ASSERT_TRUE(cons.GetDynamicValues(lc, o, norm));
    // The tolerance has a relative part and a small absolute part, so it does not shrink to zero
    // for a very small transmittance.
    EXPECT_NEAR(m.UDynAvg, lc.UDynAvg, 1e-9 + 1e-9 * lc.UDynAvg);
    EXPECT_NEAR(m.dUDynAvg24, lc.dUDynAvg24, 1e-6);
    // The same lag on the -12..+12 h scale, as the argument of the transmittance (negative for a lag).
    EXPECT_NEAR(m.dUDynAvg, ReportTimeShift12(-lc.dUDynAvg), 1e-6);
    EXPECT_NEAR(m.k1Avg, lc.k1Avg, 1e-6);
    EXPECT_FALSE(m.bmp.isNull());
    ASSERT_EQ(m.sections.size(), cons.MatSections().size());
    for (int s = 0; s < int(m.sections.size()); ++s) {
      const TMatModelSection& ms = m.sections[size_t(s)];
      ASSERT_EQ(ms.layers.size(), cons.MatSections()[size_t(s)].layers.size());
      // The model holds the thickness multiplied by 100, so 0.2 in the library reads 20 here.
      EXPECT_DOUBLE_EQ(ms.layers[0].Thickness,
                       double(cons.MatSections()[size_t(s)].layers[0].Thickness * 100));
      TGlaserProblems problems;
      // A fresh construction for each section keeps the Glaser reference apart from cons, on which
      // the U-value and dynamic values were calculated and whose sections this loop still reads.
      TConstruction check(&libs.materials, e.record);
      const TGlaserSection ref = check.CalcGlaserSection(check.GlaserCheckOptions(o, s), s, problems);
      EXPECT_EQ(ms.glaser.GlaserSection.risk, ref.risk) << s;
      ASSERT_GE(ms.glaser.GlaserTable.size(), 2u);
      // The problem list is filled by the call above, so the verdict can only be chosen now. An
      // empty list counts as free of condensation even if the risk is not glarisk_never. Otherwise
      // glarisk_ko means that the section does not dry, and the remaining risks that it dries
      // within the year.
      const char* verdict =
          ref.risk == glarisk_never || problems.empty() ? "La section est exempt de condensation"
          : ref.risk == glarisk_ko                      ? "La section a de la condensation qui ne seche pas"
                                   : "La section a de la condensation qui seche une fois par ans";
      // Only the beginning is compared, as the info may go on after the verdict.
      EXPECT_TRUE(ms.glaser.GlaserInfo.startsWith(QString::fromUtf8(verdict)))
          << ms.glaser.GlaserInfo.toStdString();
      if (ref.risk != glarisk_never) ++condensing;
    }
  }
  (void)condensing;

  // The readers at the cursors, walked as the report walks them.
  int n = 0;
  for (models.First(); !models.eof(); models.Next()) {
    ++n;
    // IDs count from 1, so record n belongs to index n - 1 in both the models and the expected
    // list.
    EXPECT_EQ(models.GetFieldValue("ID").toInt(), n);
    EXPECT_EQ(models.GetFieldValue("display").toString(), expected[size_t(n - 1)].name);
    EXPECT_EQ(models.GetFieldValue("UValue").toDouble(), models.GetItem(n - 1).UValue);
    EXPECT_EQ(models.GetFieldValue("showCondensationAnal").toInt(), 1);
    // An unknown name gives an invalid QVariant, which a caller can tell apart from a zero or an
    // empty text.
    EXPECT_FALSE(models.GetFieldValue("no such field").isValid());
    int s = 0;
    for (models.Sections_First(); !models.Sections_eof(); models.Sections_Next()) {
      // Section numbers start again at 1 in each record, and layer numbers in each section. The
      // pre-increment makes s the number of the current section, so its index below is s - 1.
      EXPECT_EQ(models.Sections_GetFieldValue("SectionId").toInt(), ++s);
      int l = 0;
      for (models.Layers_First(); !models.Layers_eof(); models.Layers_Next())
        EXPECT_EQ(models.Layers_GetFieldValue("layerid").toInt(), ++l);
      EXPECT_EQ(l, int(models.GetItem(n - 1).sections[size_t(s - 1)].layers.size()));
      models.Glaser_First();
      ASSERT_FALSE(models.Glaser_eof());
      const TMatModelGlaser& interior = models.GetItem(n - 1).sections[size_t(s - 1)].glaser.GlaserTable[0];
      // The letter, in either case, selects subInfo1 for a and subInfo2 for b. The number is a
      // month from 1 to 12, so "A5" reads Months[4] and "b12" reads Months[11].
      EXPECT_EQ(models.Glaser_GetFieldValue("A5").toString(), interior.subInfo1.Months[4]);
      EXPECT_EQ(models.Glaser_GetFieldValue("b12").toString(), interior.subInfo2.Months[11]);
      EXPECT_EQ(models.Glaser_GetFieldValue("adisplay").toString(), interior.subInfo1.display);
      // Months 13 and 0 lie just outside the twelve values and must give an invalid QVariant, not
      // a read beyond the array.
      EXPECT_FALSE(models.Glaser_GetFieldValue("a13").isValid());
      EXPECT_FALSE(models.Glaser_GetFieldValue("a0").isValid());
      EXPECT_EQ(models.Glaser_GetFieldValue("SecureFactor").toString(), "-");  // no condensation rates
    }
    EXPECT_EQ(s, int(models.GetItem(n - 1).sections.size()));
  }
  EXPECT_EQ(n, models.RecordCount());
  // The record cursor now stands past the last record, and the section cursor must report its end
  // there as well.
  EXPECT_TRUE(models.Sections_eof());
  EXPECT_FALSE(models.GetFieldValue("id").isValid());  // past the records
  models.Clear();
  EXPECT_EQ(models.RecordCount(), 0);
}

// A section whose transfer matrix transmits nothing has UDyn 0: the averages are then 0, but every other
// section keeps its own dynamic values, the same as on its own; a missing matrix leaves its section without.
TEST_F(ConstructionModels, ASectionWithoutDynamicValuesLeavesTheOthersTheirs) {
  QString country, name;
  int varId = 0, listId = -1;
  const TProjectMatDB* view = project->Items(0)->getBasicMaterialDB(country, name, varId);
  ASSERT_NE(view, nullptr);
  const auto* record =
      dynamic_cast<const TConstructionMaterialDB*>(libs.materials.FindMaterialDB(view->id(), listId));
  ASSERT_NE(record, nullptr);
  TConstruction cons(&libs.materials, record);
  const TOrmaCalcOptions o = WithClimate(project->Items(0)->calcoptions(), meteo);
  const TCplxNumberArrays real = cons.CalcUDynValue(o.OwnerEnvAgainst, evtp_wall, o.IsDoor, o.NormForCalc,
                                                    true, true, o.isUserResistances, o.userRsi, o.userRse);
  ASSERT_FALSE(real.empty());
  // Builds a model whose sections share the area equally and have the same U, so that sections
  // differ only by the matrix they are given. With two sections each has an area of 0.5.
  const auto model = [](int sections) {
    TMatModel m;
    m.sections.resize(size_t(sections));
    for (TMatModelSection& s : m.sections) {
      s.U = 0.2;
      s.SectionArea = 1.0 / sections;
    }
    return m;
  };
  TMatModel alone = model(1);
  FillReportDynamicValues({real[0]}, alone);
  // The reference must not be zero, or the comparisons below could pass with no dynamic values at
  // all.
  ASSERT_GT(alone.sections[0].UDyn, 0);
  EXPECT_GT(alone.UDynAvg, 0);
  const struct {
    const char* what;
    // An empty TCplxNumberArray{} stands for the matrix that transmits nothing, while a list
    // shorter than the sections leaves the last one without a matrix.
    TCplxNumberArrays matrices;
    int counted;  // the section that must have the values of `alone`
  } cases[] = {{"zero matrix first", {TCplxNumberArray{}, real[0]}, 1},
               {"one matrix for two sections", {real[0]}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMatModel m = model(2);
    FillReportDynamicValues(c.matrices, m);
    const TMatModelSection& s = m.sections[size_t(c.counted)];
    EXPECT_DOUBLE_EQ(s.UDyn, alone.sections[0].UDyn);
    EXPECT_DOUBLE_EQ(s.f, alone.sections[0].f);
    EXPECT_DOUBLE_EQ(s.Y11, alone.sections[0].Y11);
    EXPECT_DOUBLE_EQ(s.dUDyn, alone.sections[0].dUDyn);
    // With two sections, 1 - counted is the index of the other one. In the first case counted is
    // 1, so section 0 with the zero matrix must have 0.
    EXPECT_EQ(m.sections[size_t(1 - c.counted)].UDyn, 0);
    EXPECT_EQ(m.UDynAvg, 0);
    EXPECT_EQ(m.dUDynAvg, 0);
  }
}

TEST_F(ConstructionModels, ConstructionStringAndNothingForEmptyInput) {
  TMatModels models;
  models.setMaterialList(&libs.materials);
  const TOrmaCalcOptions opts = WithClimate(physicstest::IsoWallOptions(), meteo);
  // Neither an empty construction string nor a null record may add a record, since the report
  // would otherwise walk over an entry without sections.
  models.AddConstruction("empty", QString(), {}, opts, 0, gldwopt_AirThickAsX);
  models.AddMatDB(nullptr, QString(), 0, opts, "none", 0, gldwopt_AirThickAsX);
  EXPECT_EQ(models.RecordCount(), 0);

  // A construction of the house as construction string, with its usages.
  QString country, name;
  int varId = 0, listId = -1;
  const TProjectMatDB* view = project->Items(0)->getBasicMaterialDB(country, name, varId);
  ASSERT_NE(view, nullptr);
  const auto* record =
      dynamic_cast<const TConstructionMaterialDB*>(libs.materials.FindMaterialDB(view->id(), listId));
  ASSERT_NE(record, nullptr);
  TMaterialsDBKindUsages usages;
  usages.set(matdbForWall);
  usages.set(matdbForDoor);
  // Takes the string of a library record, so this path is tested without a hand-written
  // construction. The 3 must come back as GlaserWantedMonth, and the usages as one line joined by
  // a comma.
  models.AddConstruction("Edited", record->construction()->Construction, usages, opts, 3, gldwopt_ThickAsX);
  ASSERT_EQ(models.RecordCount(), 1);
  const TMatModel& m = models.GetItem(0);
  EXPECT_EQ(m.matname, "Edited");
  EXPECT_EQ(m.info, record->construction()->Construction);
  EXPECT_EQ(m.GlaserWantedMonth, 3);
  EXPECT_TRUE(m.OtherInfos.contains(QString::fromUtf8("Utilisation pour: Mur,Porte")))
      << m.OtherInfos.toStdString();
  // Applies to a construction with a single section, which must cover the whole area.
  EXPECT_EQ(m.sections.size() == 1 ? m.sections[0].SectionArea : 1.0, 1.0);
  models.First();
  // The title is read at the section cursor, which needs a current record, hence First before
  // Sections_First.
  models.Sections_First();
  // The wording for real thickness follows from gldwopt_ThickAsX passed above.
  EXPECT_TRUE(models.Sections_GetFieldValue("GlaserGraphTitle")
                  .toString()
                  .startsWith(QString::fromUtf8("Graphique en épaisseur réelle pour: ")));
}

}  // namespace

// Each situation has one name: in the browser's line of options, in the options dialog's source of names, in
// the print's situation line and in its line of the kinds a construction is for.
TEST_F(ConstructionModels, EachSituationHasOneNameInTheOptionsAndThePrint) {
  QString country, name;
  int varId = 0, listId = -1;
  const TProjectMatDB* view = project->Items(0)->getBasicMaterialDB(country, name, varId);
  ASSERT_NE(view, nullptr);
  const auto* record =
      dynamic_cast<const TConstructionMaterialDB*>(libs.materials.FindMaterialDB(view->id(), listId));
  ASSERT_NE(record, nullptr);
  const struct {
    TParentEnveloppeType type;
    TMaterialsDBKindUsage kind;
    const char* name;
  } situations[] = {{evtp_wall, matdbForWall, "Mur"},
                    {evtp_roof, matdbForRoof, "Toit"},
                    {evtp_floor, matdbForFloor, "Plancher"}};
  for (const auto& s : situations) {
    SCOPED_TRACE(s.name);
    TMatModels models;
    models.setMaterialList(&libs.materials);
    TOrmaCalcOptions opts = WithClimate(physicstest::IsoWallOptions(), meteo);
    // Set after WithClimate, which copies the type of the options it is given and would overwrite
    // an earlier value.
    opts.OwnerEnvType = s.type;
    // The kind given here matches the situation in opts, so a single name must turn up in both
    // printed lines.
    models.AddConstruction("Edited", record->construction()->Construction,
                           TMaterialsDBKindUsages().set(s.kind), opts, 0, gldwopt_ThickAsX);
    ASSERT_EQ(models.RecordCount(), 1);
    const QString printed = models.GetItem(0).OtherInfos;
    EXPECT_EQ(EnvTypeToText(s.type), s.name);
    // The comma before and the space after the name make sure that it stands as an entry of its
    // own and not as part of a longer word.
    EXPECT_TRUE(CalcOptionsToShortText(opts).contains(QString(", %1 ").arg(s.name)))
        << CalcOptionsToShortText(opts).toStdString();
    // This line comes from the situation in the options, the next one from the set of usages. Both
    // are checked because they are fed by different arguments.
    EXPECT_TRUE(printed.contains(QString("Utilisation: %1").arg(s.name))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QString("Utilisation pour: %1").arg(s.name))) << printed.toStdString();
  }
}

}  // namespace reports_test_construction_models
