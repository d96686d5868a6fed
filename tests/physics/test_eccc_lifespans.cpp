/*
 * Checks how a layer of a building element gets its element code, and how that code gets a
 * lifespan in years. The helpers build element options, layers and sections from one shared set of
 * test materials; TdmECCCbat then classifies each layer by its place around the structural layer
 * and looks codes up in tables read from a folder. Expected values come from small fixture tables,
 * except in one test that reads the tables of the program folder. The last test registers a module
 * globally for the LCA engine, so it has to put the earlier registration back before it ends.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "ConstructionTestMaterials.h"
#include "TestPaths.h"
#include "udmECCCbat.h"
#include "udmLCA.h"

namespace physics_test_eccc_lifespans {

namespace {

using M = TestMaterials;

// Built on the first call and then shared by the tests, so its construction does not depend on the
// order in which static objects of different source files are initialized.
const TestMaterials& Mats() {
  static const TestMaterials materials;
  return materials;
}

// The defaults describe a level, non-internal element that is not a door, so a case spells out
// only what differs. The slope is in degrees.
TOrmaCalcOptions Element(TParentEnveloppeType type, TOrmaAgainst against, long double slope = 0,
                         bool internal = false, bool door = false) {
  TOrmaCalcOptions o;
  o.OwnerEnvType = type;
  o.OwnerEnvAgainst = against;
  o.Slope = slope;
  o.IsInternal = internal;
  o.IsDoor = door;
  return o;
}

// The air option is set on a local layer, so one test's ventilation setting does not reach another
// test's layers. Solid layers carry the default airStatic as well.
TMatLayer L(const char* id, long double thickness, TMatLayerAirOption air = airStatic) {
  TMatLayer l = Mats().Layer(id, thickness);
  l.AirOption = air;
  return l;
}

// The proportion is a weight relative to the other sections, not a fraction that has to add up to
// 1: the test with two sections uses 3 and 1.
TMatSection Section(std::initializer_list<TMatLayer> layers, long double proportion = 1) {
  TMatSection s;
  s.layers = layers;
  s.relativeProportion = proportion;
  return s;
}

// Interior first: 10 mm plaster, 200 mm concrete (the heaviest), 160 mm insulation, 10 mm render.
TMatSection PlasterConcreteInsulationRender() {
  return Section({L(M::Plaster, 0.01L), L(M::Concrete, 0.2L), L(M::Insulation, 0.16L), L(M::Render, 0.01L)});
}

// The module takes its folder as a prefix to which file names are appended, so the closing slash
// is needed; the tests that use other folders add it themselves.
QString Fixtures() {
  return testsupport::fixturesDir() + "/eccc/";
}

}  // namespace

// The second argument of GetLifespanECCC is a fixed lifespan that counts only when positive. For
// C02.01, 60 returns 60, while 0 and -5 both fall back to the table's 55. A code without a table
// value gives 0 rather than an error.
TEST(ECCCbat, LifespansFromTheTables) {
  const TdmECCCbat eccc(Fixtures());
  EXPECT_EQ(eccc.Version(), 1);
  EXPECT_TRUE(eccc.loadMessages().isEmpty());
  struct Case {
    const char* code;
    int fixed;
    int years;
  };
  const Case cases[] = {
      {"C02.01", 60, 60},  // a fixed lifespan wins whatever the table holds
      {"C02.01", 0, 55},   // the table's value
      {"C02.01", -5, 55},  //
      {"G03.02", 0, 25},   //
      {"c02.01", 0, 0},    // codes are matched exactly
      {"C02.01 ", 0, 0},   //
      {"C02", 0, 0},       // a heading row has no lifespan
      {"X99", 0, 0},       //
      {"", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(eccc.GetLifespanECCC(c.code, c.fixed), c.years) << c.code;

  TdmECCCbat& table = const_cast<TdmECCCbat&>(eccc);
  EXPECT_EQ(table.kbmECCCbat().recordCount(), 4);
  EXPECT_EQ(table.kbmECCCbat().lookup("code", "C02.01", "OCEN").toString(), "1.2");
  EXPECT_EQ(table.kbmECCCbat().lookup("code", "C02.01", "name_en").toString(), "External wall");
  EXPECT_EQ(table.kbmOCEN().recordCount(), 2);
}

// A missing file is silent and a damaged one leaves exactly one message, but in both cases the
// lookup gives 0. A fixed lifespan needs no table, so 40 still comes back as 40 from the empty
// folder.
TEST(ECCCbat, MissingOrDamagedFilesLeaveEmptyTables) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const TdmECCCbat missing(dir.path() + "/");
  EXPECT_TRUE(missing.loadMessages().isEmpty());
  EXPECT_EQ(missing.GetLifespanECCC("C02.01", 0), 0);
  EXPECT_EQ(missing.GetLifespanECCC("C02.01", 40), 40);

  // QFile does not create folders when it opens a file, so the subfolder has to exist first.
  ASSERT_TRUE(QDir(dir.path()).mkpath("eccc"));
  QFile bad(dir.path() + "/" + ECCCbatTableFile);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // The header and the code are valid and only the number is unreadable, so the 0 expected below
  // shows that no lifespan was taken from this row.
  bad.write("code;lifespan2020;\r\nC02.01;not a number;\r\n");
  // Closing writes out the buffered text; the module constructed next reads the file from disk.
  bad.close();
  const TdmECCCbat damaged(dir.path() + "/");
  // This has to be an ASSERT, because front() on an empty list is undefined.
  ASSERT_EQ(damaged.loadMessages().size(), 1);
  EXPECT_TRUE(damaged.loadMessages().front().contains("ecccbat2020.ecc"))
      << damaged.loadMessages().front().toStdString();
  EXPECT_EQ(damaged.GetLifespanECCC("C02.01", 0), 0);
}

TEST(ECCCbat, ShippedTablesGiveEveryLayerCodeALifespan) {
  const TdmECCCbat eccc(testsupport::programDir() + "/");
  EXPECT_TRUE(eccc.loadMessages().isEmpty());
  TdmECCCbat& tables = const_cast<TdmECCCbat&>(eccc);
  EXPECT_GT(tables.kbmOCEN().recordCount(), 0);
  // Every code the layer rules give is a material code of the table with a lifespan.
  const char* codes[] = {"C01.01", "C01.03", "C02.01", "C02.02", "C04.01", "C04.04", "C04.05",
                         "E01.01", "E01.02", "E01.03", "E02.01", "E02.02", "E02.03", "E02.05",
                         "E03.02", "F01.01", "F01.02", "F01.03", "F02.01", "F02.02", "G01.01",
                         "G01.05", "G02.01", "G02.02", "G03.01", "G03.02", "G04.01", "G04.02"};
  // Passing 0 as the fixed lifespan makes the table decide. The list is kept by hand: a code newly
  // given by the layer rules is covered here only once it is added.
  for (const char* code : codes) {
    EXPECT_GT(eccc.GetLifespanECCC(code, 0), 0) << code;
    EXPECT_EQ(tables.kbmECCCbat().lookup("code", code, "type").toString(), "mat") << code;
  }
}

// Codes follow position more than material. In the timber cladding case the screed facing the room
// is G03.02, the plaster between it and the concrete G03.01, the concrete C02.01 and the timber
// outside E02.03. Against other rooms both faces count as finishes, so the outermost plaster is
// G03.02 again.
TEST(ECCCbat, LayerCodesFromTheBuildUp) {
  const TdmECCCbat eccc(Fixtures());
  const TOrmaCalcOptions extWall = Element(evtp_wall, uag_ext);
  struct Case {
    const char* name;
    TMatSections sections;
    TOrmaCalcOptions opts;
    // Needs one entry for each layer of the first section, in the same interior-to-exterior order.
    std::vector<const char*> codes;  // of the first section's layers
  };
  TMatSection ventilated = PlasterConcreteInsulationRender();
  // Position 3 puts the air between insulation and render, giving plaster, concrete, insulation,
  // air, render. Strong ventilation then moves all three layers outside the concrete from E02.02
  // to E02.03.
  ventilated.layers.insert(ventilated.layers.begin() + 3, L(M::Air, 0.03L, airStrongVentilExt));
  // Copied after the insertion, so index 3 is the air layer whose option is changed next.
  TMatSection slightlyVentilated = ventilated;
  slightlyVentilated.layers[3].AirOption = airLow1000VentilExt;

  // Several cases differ in a single input to pin down one rule. The same roof layers at slopes 5
  // and 40 change from C04.04 to C04.05, and 30 still counts as flat. The internal flag outweighs
  // uag_ext: the concrete wall becomes C02.02 and the door G01.05 instead of E03.02. Without an
  // envelope type the codes are empty, for doors too.
  const Case cases[] = {
      {"external wall: insulation beyond the concrete",
       {PlasterConcreteInsulationRender()},
       extWall,
       {"G03.02", "C02.01", "E02.02", "E02.02"}},
      {"external wall with a strongly ventilated air layer outside the insulation",
       {ventilated},
       extWall,
       {"G03.02", "C02.01", "E02.03", "E02.03", "E02.03"}},
      {"a slightly ventilated air layer changes nothing",
       {slightlyVentilated},
       extWall,
       {"G03.02", "C02.01", "E02.02", "E02.02", "E02.02"}},
      {"render on concrete",
       {Section({L(M::Concrete, 0.2L), L(M::Render, 0.02L)})},
       extWall,
       {"C02.01", "E02.01"}},
      {"timber cladding on concrete",
       {Section({L(M::Screed, 0.01L), L(M::Plaster, 0.01L), L(M::Concrete, 0.2L), L(M::Timber, 0.02L)})},
       extWall,
       {"G03.02", "G03.01", "C02.01", "E02.03"}},
      {"internal wall of one layer",
       {Section({L(M::Concrete, 0.15L)})},
       Element(evtp_wall, uag_ext, 0, true),
       {"C02.02"}},
      {"wall against other rooms",
       {Section({L(M::Plaster, 0.01L), L(M::Concrete, 0.15L), L(M::Insulation, 0.02L), L(M::Plaster, 0.01L),
                 L(M::Plaster, 0.01L)})},
       Element(evtp_wall, uag_others),
       {"G03.02", "C02.02", "G03.01", "G03.01", "G03.02"}},
      {"internal wall without any density",
       {Section({L(M::Foil, 0.01L), L(M::Foil, 0.02L), L(M::Foil, 0.01L)})},
       Element(evtp_wall, uag_others),
       {"G03.02", "G01.01", "G03.02"}},
      {"wall against the ground",
       {Section({L(M::Plaster, 0.01L), L(M::Concrete, 0.25L), L(M::Membrane, 0.005L), L(M::Insulation, 0.12L),
                 L(M::Timber, 0.02L)})},
       Element(evtp_wall, uag_Earth),
       {"G03.02", "C02.01", "E01.01", "E01.02", "E01.01"}},
      {"flat roof",
       {Section(
           {L(M::Plaster, 0.01L), L(M::Concrete, 0.25L), L(M::Membrane, 0.005L), L(M::Insulation, 0.2L)})},
       Element(evtp_roof, uag_ext, 5),
       {"G04.02", "C04.04", "F01.02", "F01.02"}},
      {"pitched roof",
       {Section(
           {L(M::Plaster, 0.01L), L(M::Concrete, 0.25L), L(M::Membrane, 0.005L), L(M::Insulation, 0.2L)})},
       Element(evtp_roof, uag_ext, 40),
       {"G04.02", "C04.05", "F01.03", "F01.03"}},
      {"roof at 30 degrees is flat",
       {Section({L(M::Concrete, 0.25L), L(M::Insulation, 0.2L)})},
       Element(evtp_roof, uag_ext, 30),
       {"C04.04", "F01.02"}},
      {"ceiling against other rooms",
       {Section({L(M::Screed, 0.01L), L(M::Plaster, 0.005L), L(M::Concrete, 0.25L), L(M::Insulation, 0.04L),
                 L(M::Timber, 0.02L)})},
       Element(evtp_roof, uag_others),
       {"G04.02", "G04.01", "C04.01", "G02.01", "G02.02"}},
      {"floor on the ground",
       {Section({L(M::Timber, 0.02L), L(M::Screed, 0.06L), L(M::Insulation, 0.08L), L(M::Concrete, 0.25L),
                 L(M::Membrane, 0.005L)})},
       Element(evtp_floor, uag_Earth),
       {"G02.02", "G02.01", "G02.01", "C01.03", "C01.01"}},
      {"floor over the exterior",
       {Section({L(M::Timber, 0.02L), L(M::Concrete, 0.25L), L(M::Insulation, 0.1L)})},
       Element(evtp_floor, uag_ext),
       {"G02.02", "C04.01", "E02.05"}},
      {"floor over other rooms",
       {Section({L(M::Timber, 0.02L), L(M::Concrete, 0.25L), L(M::Insulation, 0.1L), L(M::Plaster, 0.01L)})},
       Element(evtp_floor, uag_others),
       {"G02.02", "C04.01", "G04.01", "G04.02"}},
      {"external door",
       {Section({L(M::Timber, 0.06L)})},
       Element(evtp_wall, uag_ext, 0, false, true),
       {"E03.02"}},
      {"door of a floor to the ground",
       {Section({L(M::Timber, 0.06L)})},
       Element(evtp_floor, uag_Earth, 0, false, true),
       {"E03.02"}},
      {"internal door",
       {Section({L(M::Timber, 0.06L)})},
       Element(evtp_wall, uag_ext, 0, true, true),
       {"G01.05"}},
      {"door to other rooms",
       {Section({L(M::Timber, 0.06L)})},
       Element(evtp_wall, uag_others, 0, false, true),
       {"G01.05"}},
      {"roof hatch, flat",
       {Section({L(M::Timber, 0.06L)})},
       Element(evtp_roof, uag_ext, 10, false, true),
       {"F02.01"}},
      {"roof hatch, pitched",
       {Section({L(M::Timber, 0.06L)})},
       Element(evtp_roof, uag_ext, 45, false, true),
       {"F02.02"}},
      {"roof door to other rooms",
       {Section({L(M::Timber, 0.06L)})},
       Element(evtp_roof, uag_others, 10, false, true),
       {"G01.05"}},
      {"door without envelope type",
       {Section({L(M::Timber, 0.06L)})},
       Element(evpt_none, uag_ext, 0, false, true),
       {""}},
      {"no envelope type",
       {PlasterConcreteInsulationRender()},
       Element(evpt_none, uag_ext),
       {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TConstruction cons(nullptr, c.sections);
    // Guards the indexing below and catches a case whose code list is too short. A failure ends
    // the whole test, not just this case.
    ASSERT_EQ(c.sections[0].layers.size(), c.codes.size());
    for (std::size_t i = 0; i < c.codes.size(); ++i)
      EXPECT_EQ(eccc.GetConsLayerECCC(cons, c.opts, 0, int(i)), c.codes[i]) << "layer " << i;
  }
}

TEST(ECCCbat, SectionsBesideTheMainStructure) {
  const TdmECCCbat eccc(Fixtures());
  // The concrete section (share 3) holds the structure between 10 and 210 mm. In the timber-frame section
  // beside it the insulation at mid depth 110 mm lies within that range but is not the structure: it is
  // cladding, judged from every layer that begins at 210 mm or deeper (insulation there: class 1).
  const TConstruction cons(
      nullptr,
      {Section({L(M::Plaster, 0.01L), L(M::Concrete, 0.2L), L(M::Insulation, 0.16L), L(M::Render, 0.01L)}, 3),
       Section({L(M::Plaster, 0.01L), L(M::Insulation, 0.2L), L(M::Render, 0.01L)}, 1)});
  const TOrmaCalcOptions wall = Element(evtp_wall, uag_ext);
  // The plaster lies at 0 to 10 mm, in front of the structure that begins at 10 mm in the other
  // section, so it is an interior finish.
  EXPECT_EQ(eccc.GetConsLayerECCC(cons, wall, 1, 0), "G03.02");
  EXPECT_EQ(eccc.GetConsLayerECCC(cons, wall, 1, 1), "E02.02");
  // The render begins at 10 + 200 = 210 mm, the depth at which the main section's insulation
  // begins as well, so both sections give the same cladding code.
  EXPECT_EQ(eccc.GetConsLayerECCC(cons, wall, 1, 2), "E02.02");
  // Layers that do not exist have no code.
  for (const auto& [isec, ilay] : {std::pair{-1, 0}, {2, 0}, {0, 4}, {1, -1}})
    EXPECT_EQ(eccc.GetConsLayerECCC(cons, wall, isec, ilay), "") << isec << "/" << ilay;
  // With no sections at all, even indices 0 and 0 point to nothing, and the result is an empty
  // code.
  EXPECT_EQ(eccc.GetConsLayerECCC(TConstruction(nullptr, {}), wall, 0, 0), "");
}

TEST(ECCCbat, RegisteredModuleGivesTheLCAEngineItsLifespans) {
  TdmECCCbat eccc(Fixtures());
  // Registration returns the module that was registered before, which is kept so that it can be
  // restored.
  TdmECCCbat* before = SetdmECCCbat(&eccc);
  EXPECT_EQ(dmECCCbat(), &eccc);
  // The next lines call this rule, so the test stops here if none is set.
  ASSERT_TRUE(LCALifespanRules().lifespanECCC);
  EXPECT_EQ(LCALifespanRules().lifespanECCC("C02.01", 0), 55);
  EXPECT_EQ(LCALifespanRules().lifespanECCC("C02.01", 80), 80);
  // Takes eccc out of the registration before the inner block registers a module of its own.
  SetdmECCCbat(before);
  {
    TdmECCCbat other(Fixtures());
    // Left registered on purpose: its destructor runs at the closing brace while it is still the
    // current module.
    SetdmECCCbat(&other);
  }
  EXPECT_EQ(dmECCCbat(), nullptr);  // a freed module unregisters itself
  // The rule can still be called with no module registered and then gives 0 for a code without a
  // fixed lifespan.
  EXPECT_EQ(LCALifespanRules().lifespanECCC("C02.01", 0), 0);
  // Destroying the registered module left the registration null instead of bringing back the
  // earlier one, so that has to be done by hand for the tests that follow.
  SetdmECCCbat(before);
}

}  // namespace physics_test_eccc_lifespans
