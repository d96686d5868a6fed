// Damaged catalogue and product files: the glazing catalogue and window-product readers answer every
// truncated, mutated or random file with entries or a message, never with a crash, and a refused file adds
// nothing.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <random>

#include "TestPaths.h"
#include "uGlazing.h"
#include "uWinDB.h"

namespace project_fuzz_project {

namespace {

// Feeds two catalogue readers with damaged copies of good sample files. In each round a test takes
// a seed file altered by mutate, or in one round of ten pure random bytes, writes it with writeAll
// to a scratch file and loads it from there. The glazing test starts each round with an empty
// list, while the window test keeps one database that grows with each accepted file. The
// generators have fixed seeds, so a failing round can be repeated.
QByteArray readAll(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_ macros need it; a failure here ends only this helper, not the
// calling test. The file is closed on return, so the reader sees all the bytes.
void writeAll(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Truncation, byte flips, deletions, duplicated runs and characters that matter to the formats.
QByteArray mutate(const QByteArray& base, std::mt19937& rng) {
  // A plain array without a closing terminator, so sizeof gives exactly the 14 characters, the
  // zero byte among them.
  static const char specials[] = {';', '%', '"', '<', '>', '/', '=', '\n', '\r', '\t', ' ', '\0', '&', '@'};
  QByteArray s = base;
  const int edits = 1 + int(rng() % 6);
  // An earlier truncation at position 0 can empty the data, and the modulo by its size below would
  // then divide by zero.
  for (int k = 0; k < edits && !s.isEmpty(); ++k) {
    const qsizetype pos = qsizetype(rng() % quint32(s.size()));
    switch (rng() % 5) {
      case 0:
        s.truncate(pos);
        break;
      case 1:
        s[pos] = char(rng() % 256);
        break;
      case 2:
        s.remove(pos, 1 + qsizetype(rng() % 30));
        break;
      case 3:
        // mid returns a copy and stops at the end of the data: from position 90 of 100 bytes a run
        // of 40 yields 10.
        s.insert(pos, s.mid(qsizetype(rng() % quint32(s.size())), 1 + qsizetype(rng() % 40)));
        break;
      default:
        s[pos] = specials[rng() % sizeof specials];
        break;
    }
  }
  return s;
}

QByteArray randomBytes(std::mt19937& rng) {
  // Length 0 to 299, so an empty file is a possible input too.
  QByteArray s(qsizetype(rng() % 300), '\0');
  for (char& c : s) c = char(rng() % 256);
  return s;
}

constexpr int kRounds = 1500;

}  // namespace

TEST(FuzzProjectFiles, GlazingCatalogueReader) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("f.GL4"));
  const QByteArray seeds[] = {readAll(testsupport::fixturesDir() + QStringLiteral("/glazing/small.GL4")),
                              readAll(testsupport::fixturesDir() + QStringLiteral("/glazing/older.GL3"))};
  ASSERT_FALSE(seeds[0].isEmpty());
  std::mt19937 rng(32141);
  int loaded = 0, refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    // The seed alternates with the parity of the round and the reader below changes by threes, so
    // both readers meet both forms: round 1 gives the GL3 seed to loadFromGL4, round 6 the GL4
    // seed to loadFromGL3.
    const QByteArray text = round % 10 == 0 ? randomBytes(rng) : mutate(seeds[round % 2], rng);
    writeAll(file, text);
    TGlazingList list(QString(), QString(), nullptr);
    QStringList comments;
    const bool ok = round % 3 == 0 ? list.loadFromGL3(file, &comments) : list.loadFromGL4(file, &comments);
    if (ok) {
      ++loaded;
      ASSERT_TRUE(comments.isEmpty());
    } else {
      ++refused;
      ASSERT_FALSE(comments.isEmpty()) << "round " << round;
    }
    for (int i = 0; i < list.count(); ++i) {
      const TGlazing* g = list.Glazing(i);
      // Compares pointers, so two entries sharing one name would fail here.
      ASSERT_EQ(list.FindByName(g->FUqName, false), g);
      (void)list.Norme(g->FIdNorme);
    }
  }
  // Keeps the test from passing without testing much: both outcomes must occur often enough among
  // the kRounds files.
  EXPECT_GT(loaded, 50);
  EXPECT_GT(refused, 50);
}

TEST(FuzzProjectFiles, WindowProductReader) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("f.wdb"));
  const QByteArray seeds[] = {readAll(testsupport::programDir() + QStringLiteral("/winDB/sample-alpha.wdb")),
                              readAll(testsupport::programDir() + QStringLiteral("/winDB/sample-beta.wdb"))};
  ASSERT_FALSE(seeds[0].isEmpty());
  ASSERT_FALSE(seeds[1].isEmpty());
  std::mt19937 rng(6122);
  TWinDBList db{QString(), QString(), dir.filePath(QStringLiteral("logos"))};
  int loaded = 0, refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    const QByteArray text = round % 10 == 0 ? randomBytes(rng) : mutate(seeds[round % 2], rng);
    writeAll(file, text);
    // The database lives across rounds, so counts are compared with this value; it is also the
    // index of a producer added in this round.
    const int before = db.count();
    QStringList comments;
    if (db.LoadFromWDBFile(file, &comments)) {
      ++loaded;
      ASSERT_EQ(db.count(), before + 1);
      TWinProducer* p = db.GetWinProducer(before);
      // Every window of a loaded producer has its group, frame and spacer.
      for (int i = 0; i < p->FWinWindows.count(); ++i) {
        const TWinWindow* w = p->FWinWindows.object(i);
        ASSERT_TRUE(w->FwinGroup && w->FwinFrame && w->FWinSpacebar);
        long double uf = 0, ratio = 0, length = 0, psi = 0;
        // Only survival is tested, the results are ignored. The random argument runs from -1 to 3,
        // and these draws shift the inputs of later rounds because they share the generator.
        for (int shape = 1; shape <= kWinShapeCount; ++shape)
          (void)CalcWinDBFrameValues(db, uf, ratio, length, psi, 1.2L, 1.4L, p->FidWinProducer,
                                     w->FidSpacebar, shape, w->FidFrame, int(rng() % 5) - 1, rng() % 2, 0.4L);
      }
    } else {
      ++refused;
      ASSERT_EQ(db.count(), before);
      ASSERT_EQ(comments.size(), 1);
    }
  }
  EXPECT_GT(loaded, 20);
  EXPECT_GT(refused, 50);
}

}  // namespace project_fuzz_project
