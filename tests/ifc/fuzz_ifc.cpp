// The IFC reader on mutated files from a fixed seed: it never crashes, hangs or reads out of bounds; every
// input either reads into a model whose indexes all point inside it, or is refused with a message and an
// empty model.
#include <gtest/gtest.h>

#include <QFile>

#include <random>

#include "ByteMutation.h"
#include "IfcAdvancedFiles.h"
#include "IfcFaceSetFiles.h"
#include "IfcHostileFiles.h"
#include "IfcHostileGeometryFiles.h"
#include "TestPaths.h"
#include "uIfcModel.h"

namespace {

// Mutations per seed in the first test: 3 seeds make 4500 inputs. The other two tests take a tenth
// of it, 150 per seed.
constexpr int kRounds = 1500;

// The data comes by value, so the caller's seed stays intact and each round starts from it rather
// than from the last mutation; the generator comes by reference, so its state moves on and the
// rounds differ.
QByteArray mutate(QByteArray data, std::mt19937& rng) {
  // Marks of the STEP syntax, often unbalanced (a quote, a comment or a string escape opened and
  // not closed), and values at the edge: 1E999 is past a double, 2147483648 is one past a 32-bit
  // int, and \xC3 opens a UTF-8 sequence without ending it.
  static const QByteArray pieces[] = {
      "(",     ")",     ",",   ";",          "'",         "''",       "#",       "#0",     "#9",
      "$",     "*",     ".T.", ".X",         "/*",        "*/",       "\\X2\\",  "\\X0\\", "\\X\\",
      "\\S\\", "1E999", "-1.", "2147483648", "IFCLABEL(", "((((((((", "ENDSEC;", "DATA;",  "\xC3"};
  return fuzzsupport::MutateWithPieces(std::move(data), rng, pieces);
}

// An ASSERT returns from this function alone, so callers must look at HasFatalFailure to stop.
void check(const QByteArray& bytes) {
  TIfcModel m;
  QString error;
  const bool ok = ReadIfcModelFromBytes(bytes, QStringLiteral("fuzz.ifc"), m, error);
  // Either outcome is accepted, but the message must agree with it: empty when the file was read,
  // filled when it was refused.
  ASSERT_EQ(ok, error.isEmpty());
  if (!ok) {
    ASSERT_TRUE(m.elements.empty() && m.materials.empty() && m.layerSets.empty() && m.storeys.empty());
    return;
  }
  // As an int, so that the comparisons below are signed: against an unsigned size, an index of -1
  // would turn into a huge number and fail.
  const int elements = int(m.elements.size());
  for (const TIfcElement& e : m.elements) {
    // Only the upper end is checked for these single indexes, so a negative one passes; the
    // entries of the lists below must be real indexes, from 0 up.
    ASSERT_LT(e.layerSet, int(m.layerSets.size()));
    ASSERT_LT(e.storey, int(m.storeys.size()));
    ASSERT_TRUE(e.host < elements && e.partOf < elements);
    for (int p : e.parts) ASSERT_TRUE(p >= 0 && p < elements);
    for (int x : e.materials) ASSERT_TRUE(x >= 0 && x < int(m.materials.size()));
  }
  for (const TIfcLayerSet& s : m.layerSets)
    for (const TIfcLayer& l : s.layers) ASSERT_LT(l.material, int(m.materials.size()));
}

}  // namespace

// The seeds cover three length units; 1 / 0.3048 = 3.28 is the count of feet in a metre, as 1000
// is that of millimetres.
TEST(FuzzIfcReader, SurvivesMutatedFiles) {
  using namespace ifctest;
  const QByteArray seeds[] = {ifcFile("IFC2X3", kMilli, wallWithOpenings(1000) + slabWithVoid(1000)),
                              ifcFile("IFC4", kFoot, slabWithVoid(1 / 0.3048)),
                              ifcFile("IFC4", kMetre, kneeWall())};
  // One generator runs through all the seeds in turn, so adding, removing or reordering a seed, or
  // changing kRounds, changes the inputs of those after it.
  std::mt19937 rng(119);
  for (const QByteArray& seed : seeds)
    for (int i = 0; i < kRounds; ++i) {
      check(mutate(seed, rng));
      // Stops at the first input that fails, before later rounds bury its report.
      if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(FuzzIfcReader, SurvivesMutatedHostileFiles) {
  // Files built to loop, to take exponential time or to hold figures no building has: their mutations too are
  // read or refused at once.
  using namespace ifctest;
  const QByteArray seeds[] = {
      ifcFile("IFC4", kMetre,
              slabOf(squareProfile("4.")) + "#400=IFCMATERIALPROFILESETUSAGE(#400,$,$);\n"
                                            "#401=IFCRELASSOCIATESMATERIAL('0M',$,$,$,(#200),#400);\n"),
      ifcFile("IFC2X3", kMetre, slabOf(circleTrimmedAt("1.E15"))),
      ifcFile("IFC4", kMetre, slabOf(indexedSquare("1E300"))),
      ifcFile("IFC2X3", "#3=IFCSIUNIT(*,.LENGTHUNIT.,.EXA.,.METRE.);", slabOf(squareProfile("1.E308"))),
      slabsSharingBranchingBody(8, 8),
      slabsSharingBranchingBody(8, 8, true),
      slabsMappingOneBody(),
      slabsOfASquareGrid(2, 6, 2, true),
      wallWithManyOpenings(20),
      slabCutByAManyPointBoundary(3, 50),
      slabOfFlatSolids(50),
      slabsMappingAScaledBody(3, 5),
      polylineOfPointReferences(4 * 300 + 1),
      ifcFile("IFC4", kMetre, slabOfFaceSet(unitSquareTriangles("(1,2,3,4,5,6,7,8)"))),
      ifcFile("IFC4", kMetre, faceSetSlab(TFaceSetKind::Polygons, true, true)),
      ifcFile("IFC4", kMetre, faceSetSlabWithVoid()),
      ifcFile("IFC4", kMetre, faceSetWallWithOpening()),
      unitSquareRunRound(4 * 300),
      slabOfCrossedCombs(6),
      wallWithStaggeredOpenings(20),
      ifcFile("IFC4", kMetre, curvedWall(false)),
      ifcFile("IFC4", kMetre, curvedWall(true)),
      ifcFile("IFC4", kMetre, bsplineTopSlabOfSpans(3, 2))};
  // A generator of its own, so the inputs are the same whether this test runs alone or after the
  // others: 23 seeds of 150 rounds, 3450 inputs.
  std::mt19937 rng(125);
  for (const QByteArray& seed : seeds)
    for (int i = 0; i < kRounds / 10; ++i) {
      check(mutate(seed, rng));
      if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(FuzzIfcReader, SurvivesMutatedRealExport) {
  QFile f(testsupport::fixturesDir() + QStringLiteral("/ifc/IfcOpenHouse_IFC4.ifc"));
  // Without the fixture the test fails here, instead of passing on mutations of an empty file.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray seed = f.readAll();
  std::mt19937 rng(4);
  for (int i = 0; i < kRounds / 10; ++i) {
    check(mutate(seed, rng));
    if (testing::Test::HasFatalFailure()) return;
  }
}
