// Registry caches from random, truncated and mutated bytes (fixed seed): the registry never takes a
// damaged cache, holds exactly what its library files hold, and moves no library file aside.

#include <gtest/gtest.h>

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <random>

#include "MaterialCacheFiles.h"
#include "MaterialLibraryFiles.h"
#include "uMaterialList.h"

namespace physics_fuzz_material_cache {

using namespace testlib;

namespace {

constexpr int kRounds = 150;
constexpr unsigned kSeed = 26122;

QString contents(const TMaterialList& list) {
  QString s;
  for (int i = 0; i < list.MaterialsDBCount(); ++i) s += list.MaterialsDBPath(i) + u'\n';
  for (int i = 0; i < list.mctCount(); ++i) s += list.GetMct(i)->id() + u'\n';
  return s;
}

TEST(FuzzMaterialCache, DamagedCachesAreNeverTaken) {
  QTemporaryDir dir;
  const QString main = dir.path() + "/main/", cust = dir.path() + "/cust/";
  QDir().mkpath(main);
  QDir().mkpath(cust);
  ASSERT_TRUE(
      WriteFile(main + "own.cel", LibraryXml("company=\"Own\"", {Simple(1, "Own"), Simple(2, "Two")})));
  ASSERT_TRUE(
      WriteFile(main + "p.cel", LibraryXml("company=\"P\" companyid=\"3C1D2B4A-5E6F-4708-9A1B-2C3D4E5F6071\"",
                                           {Simple(3, "Producer")})));
  ASSERT_TRUE(WriteFile(cust + "MaterialsDBCustom.cel", LibraryXml("company=\"Me\"", {Simple(4, "Mine")})));
  QString expected;
  {
    TMaterialList list(main, cust, nullptr, nullptr);
    list.LoadFromDirectories(nullptr);
    expected = contents(list);
  }
  const QByteArray good = ReadFile(cust + kProducersCacheName);
  ASSERT_FALSE(good.isEmpty());
  std::mt19937 rng(kSeed);
  for (int round = 0; round < kRounds; ++round) {
    QByteArray bytes = good;
    switch (round % 3) {
      case 0:
        bytes.truncate(qsizetype(rng() % std::uint32_t(good.size())));
        break;
      case 1:
        for (int k = 0, n = 1 + int(rng() % 8); k < n; ++k)
          bytes[qsizetype(rng() % std::uint32_t(bytes.size()))] = char(rng());
        break;
      default:
        bytes = good.left(53);  // the valid header over random bytes
        for (int k = 0, n = int(rng() % 400); k < n; ++k) bytes.append(char(rng()));
        break;
    }
    ASSERT_TRUE(WriteFile(cust + kProducersCacheName, bytes));
    TMaterialList list(main, cust, nullptr, nullptr);
    list.LoadFromDirectories(nullptr);
    ASSERT_EQ(contents(list), expected) << "round " << round;
    ASSERT_EQ(QDir(main).entryList({"*.old"}).size(), 0) << "round " << round;
  }
}

// Mutated bodies followed by their own digest reach the body reader. A cache it refuses is written again
// from the files; one it takes registers only files of the scan, each once; nothing is moved aside.
TEST(FuzzMaterialCache, MutatedBodiesWithTheirDigest) {
  QTemporaryDir dir;
  const QString main = dir.path() + "/main/", cust = dir.path() + "/cust/";
  QDir().mkpath(main);
  QDir().mkpath(cust);
  const QByteArray own = LibraryXml("company=\"Own\"", {Simple(1, "Own"), Simple(2, "Two")});
  const QByteArray producer =
      LibraryXml("company=\"P\" companyid=\"3C1D2B4A-5E6F-4708-9A1B-2C3D4E5F6071\"", {Simple(3, "Producer")});
  ASSERT_TRUE(WriteFile(main + "own.cel", own));
  ASSERT_TRUE(WriteFile(main + "p.cel", producer));
  QString expected;
  {
    TMaterialList list(main, cust, nullptr, nullptr);
    list.LoadFromDirectories(nullptr);
    expected = contents(list);
  }
  const QByteArray good = ReadFile(cust + kProducersCacheName);
  const QByteArray header = good.left(kCacheHeaderBytes);
  const QByteArray body = good.mid(kCacheHeaderBytes, good.size() - kCacheHeaderBytes - 16);
  std::mt19937 rng(kSeed + 1);
  for (int round = 0; round < kRounds; ++round) {
    QByteArray mutated = body;
    switch (round % 3) {
      case 0:
        mutated.truncate(qsizetype(rng() % std::uint32_t(body.size())));
        break;
      case 1:
        for (int k = 0, n = 1 + int(rng() % 4); k < n; ++k)
          mutated[qsizetype(rng() % std::uint32_t(mutated.size()))] = char(rng());
        break;
      default: {
        // A run of bytes repeated or left out.
        const qsizetype at = qsizetype(rng() % std::uint32_t(body.size()));
        const qsizetype n = qsizetype(1 + rng() % 24);
        if (rng() % 2)
          mutated.insert(at, body.mid(at, n));
        else
          mutated.remove(at, n);
        break;
      }
    }
    const QByteArray cache = CacheWithDigest(header, mutated);
    ASSERT_TRUE(WriteFile(cust + kProducersCacheName, cache));
    // The library files as they were (a taken cache may have had them saved).
    ASSERT_TRUE(WriteFile(main + "own.cel", own));
    ASSERT_TRUE(WriteFile(main + "p.cel", producer));
    TMaterialList list(main, cust, nullptr, nullptr);
    list.LoadFromDirectories(nullptr);
    QStringList paths;
    for (int i = 0; i < list.MaterialsDBCount(); ++i) paths << list.MaterialsDBPath(i);
    ASSERT_EQ(paths.size(), QSet<QString>(paths.begin(), paths.end()).size()) << "round " << round;
    for (const QString& p : paths) ASSERT_TRUE(p.startsWith(main) || p.startsWith(cust)) << "round " << round;
    ASSERT_EQ(QDir(main).entryList({"*.old"}).size(), 0) << "round " << round;
    if (ReadFile(cust + kProducersCacheName) != cache) {
      ASSERT_EQ(ReadFile(cust + kProducersCacheName), good) << "round " << round;
      ASSERT_EQ(contents(list), expected) << "round " << round;
    }
  }
}

}  // namespace

}  // namespace physics_fuzz_material_cache
