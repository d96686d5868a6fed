// The import of another LCA tool's export on mutated exports from a fixed seed: it never crashes, hangs or
// reads out of bounds; every input either imports or is refused with EFileError and an empty project; an
// imported project fills a building record and writes a project file that reads back completely.

#include <gtest/gtest.h>

#include <QFile>

#include <random>

#include "ByteMutation.h"
#include "ProjectFakes.h"
#include "TestPaths.h"
#include "uHelpersFiles.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"

namespace project_fuzz_pravix {

using namespace projecttest;

namespace {

constexpr int kRounds = 2000;

QByteArray mutate(QByteArray data, std::mt19937& rng) {
  static const QByteArray pieces[] = {"<",    ">",          "</section>", "<section id=\"0\">",
                                      "\"",   " typ=\"3\"", " nb=\"",     " thickness=\"1e999\"",
                                      "]",    ";",          "&amp;",      "&#0;",
                                      "<!--", "<![CDATA[",  "\xC3",       "{",
                                      "-1",   "2147483648", "<0 ",        " guid=\""};
  return fuzzsupport::MutateWithPieces(std::move(data), rng, pieces);
}

TEST(FuzzPravixImport, SurvivesMutatedExports) {
  FakeTharmelServices dm;
  FakeProjectServices ps;
  QFile f(testsupport::fixturesDir() + "/pravix/sample.pvx");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray seed = f.readAll();

  std::mt19937 rng(20261214);
  int imported = 0;
  for (int i = 0; i < kRounds; ++i) {
    const QByteArray input = mutate(seed, rng);
    TOrmaProject p;
    try {
      p.LoadFromPravixBytes(input, "fuzz.pvx");
    } catch (const EFileError&) {
      ASSERT_EQ(p.ElementsCount(), 0) << i;
      continue;
    }
    ++imported;
    TLCABuilding building;
    p.FillLCA(building);
    ASSERT_LE(building.elements.size(), p.ElementsCount()) << i;
    TOrmaProject q;
    q.LoadProjectFromBytes(EncodeProjectText(p.ProjectFileText()), "fuzz.orma");
    ASSERT_FALSE(q.LoadIncomplete()) << i;
    ASSERT_EQ(q.ElementsCount(), p.ElementsCount()) << i;
  }
  EXPECT_GT(imported, 0);
}

}  // namespace

}  // namespace project_fuzz_pravix
