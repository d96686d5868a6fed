// The project-file reader on random, truncated and mutated files from a fixed seed: it never crashes, hangs
// or reads out of bounds, and a file cut inside a block is always reported incomplete.

#include <gtest/gtest.h>

#include <QFile>

#include <random>

#include "ProjectFakes.h"
#include "TestPaths.h"
#include "uOrmaProject.h"

using namespace projecttest;

namespace {

constexpr int kRounds = 3000;

QByteArray readFixture(const QString& name) {
  QFile f(testsupport::fixturesDir() + "/project/" + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray mutate(QByteArray data, std::mt19937& rng) {
  static const QByteArray pieces[] = {"BEGIN ",
                                      "END",
                                      "\r\n",
                                      "=",
                                      "%",
                                      "%x",
                                      "BEGIN ORMAITEM\r\n",
                                      "BEGIN ORMAGROUP\r\n",
                                      "BEGIN ORMATECHNICAL\r\n",
                                      "BEGIN ORMASYSPROD\r\n",
                                      "tecType=",
                                      "areas=1 x ",
                                      "lifespans=",
                                      ";",
                                      " ",
                                      "\xEF\xBB\xBF",
                                      "\xC3",
                                      "{",
                                      "-1e4000",
                                      "9999999999"};
  const int steps = 1 + int(rng() % 8);
  for (int s = 0; s < steps; ++s) {
    const int pos = data.isEmpty() ? 0 : int(rng() % (data.size() + 1));
    switch (rng() % 5) {
      case 0:  // truncate
        data.truncate(pos);
        break;
      case 1:  // flip a byte
        if (!data.isEmpty()) data[pos % data.size()] = char(rng() & 0xFF);
        break;
      case 2:  // insert a piece
        data.insert(pos, pieces[rng() % std::size(pieces)]);
        break;
      case 3:  // delete a run
        data.remove(pos, int(rng() % 40));
        break;
      default:  // duplicate a run
        data.insert(pos, data.mid(int(rng() % (data.size() + 1)), int(rng() % 200)));
        break;
    }
  }
  return data;
}

TEST(FuzzProjectFile, ReaderSurvivesMutatedFiles) {
  // A fixed header date: two texts written a minute apart would differ in it.
  struct FixedClock {
    FixedClock() {
      SetProjectFileClock([] { return QDateTime(QDate(2025, 3, 7), QTime(9, 5)); });
    }
    ~FixedClock() { SetProjectFileClock(nullptr); }
  } clock;
  FakeTharmelServices dm;
  FakeProjectServices ps;
  ps.answerYes = true;
  std::unique_ptr<TMaterial> brick = makeMaterial("brick", 0.44L, 1100, 0.25L);
  FakeMatDB& two =
      ps.registry.add("0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9", TProjectMatDBKind::construction, "R");
  TMatSection a;
  a.layers = {layer(brick.get(), 0.2L)};
  two.sections = {a, a};

  std::vector<QByteArray> seeds;
  for (const char* name : {"old_v7.orma", "damaged.orma", "truncated.orma", "nonlatin_utf8.orma",
                           "newer.orma", "technical.orma"})
    seeds.push_back(readFixture(name));
  ASSERT_FALSE(seeds.front().isEmpty());

  std::mt19937 rng(20261213);
  for (int i = 0; i < kRounds; ++i) {
    const QByteArray input = mutate(seeds[size_t(i) % seeds.size()], rng);
    TOrmaProject p;
    p.LoadProjectFromBytes(input, "fuzz.orma");
    // Whatever was read fills a building record: what does not read is left out with a message.
    TLCABuilding building;
    p.FillLCA(building);
    ASSERT_LE(building.elements.size(), p.ElementsCount()) << i;
    // Whatever was read can be written and read again to the same text.
    const QString text = p.ProjectFileText();
    TOrmaProject q;
    q.LoadProjectFromBytes(EncodeProjectText(text), "fuzz.orma");  // same name: the file names itself
    ASSERT_FALSE(q.LoadIncomplete()) << i;
    const QString again = q.ProjectFileText();
    if (again != text) {
      const QStringList a = text.split("\r\n"), b = again.split("\r\n");
      for (qsizetype l = 0; l < std::min(a.size(), b.size()); ++l)
        if (a[l] != b[l]) {
          ADD_FAILURE() << i << " line " << l << ": [" << a[l].toUtf8().constData() << "] vs ["
                        << b[l].toUtf8().constData() << "]";
          break;
        }
      FAIL() << i;
    }
  }
  // Cut inside the project block: always incomplete.
  const QByteArray old = seeds.front();
  const qsizetype start = old.indexOf("begin ormagroups") + 20, end = old.lastIndexOf("END");
  for (qsizetype cut = start; cut < end; cut += 7) {
    TOrmaProject p;
    p.LoadProjectFromBytes(old.left(cut), "cut.orma");
    EXPECT_TRUE(p.LoadIncomplete()) << cut;
  }
}

}  // namespace
