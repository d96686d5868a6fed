// Damaged library files: the library reader answers a result code and an error text for every mutated or
// truncated file, never crashes, and a library that loaded saves and loads again to the same text.

#include <gtest/gtest.h>

#include <QFile>

#include <random>

#include "MatDBTestSupport.h"
#include "TestPaths.h"
#include "uMatDBCsv.h"
#include "uMatDBLibrary.h"

using matdbtest::mutate;

namespace {

// The first test damages library files and takes each one that still loads through two round
// trips, as saved bytes and as value stream, comparing normalized texts. The second turns an
// intact library into a table and damages that, so the table reader is tested apart from the file
// reader. Random sequences are fixed, so failures repeat.
constexpr int kMaxEdits = 6, kMaxRemoved = 24;
const char kInsertable[] = "<>\"'= /\0";
constexpr unsigned kSeed = 20261214;
constexpr int kRounds = 300;

QByteArray fixtureBytes(const char* name) {
  QFile f(testsupport::fixturesDir() + QStringLiteral("/matdb/") + QString::fromLatin1(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(FuzzMaterialsLibrary, DamagedFilesGiveCodes) {
  const QByteArray seeds[] = {fixtureBytes("current.cel"), fixtureBytes("legacy.cel")};
  // An unreadable fixture comes back as an empty array, and mutate returns empty input unchanged,
  // so without this check those rounds would test nothing but an empty file.
  ASSERT_FALSE(seeds[0].isEmpty());
  std::mt19937 rng(kSeed);
  for (int round = 0; round < kRounds; ++round) {
    const QByteArray bytes = mutate(seeds[round % 2], rng, kMaxEdits, kInsertable, kMaxRemoved);
    TMaterialsDB lib(nullptr, matorgProductor, false);
    const int code = lib.LoadFromBytes(bytes, "fuzz");
    ASSERT_TRUE(code == mdbOk || code == mdbLoadFailed || code == mdbParseFailed) << code;
    // Ties both ways: a failure must leave an error text, and a success must leave none.
    EXPECT_EQ(lib.LastError().isEmpty(), code == mdbOk);
    if (code != mdbOk) continue;
    QByteArray saved;
    ASSERT_EQ(lib.SaveToBytes(saved, "fuzz"), mdbOk);
    TMaterialsDB again(nullptr, matorgProductor, false);
    ASSERT_EQ(again.LoadFromBytes(saved, "again"), mdbOk) << again.LastError().toStdString();
    EXPECT_EQ(again.GetNormalizedText(), lib.GetNormalizedText());
    TMatDBWriter w;
    lib.BinaryWrite(w);
    TMaterialsDB cached(nullptr, matorgProductor, false);
    // This second round trip starts from the loaded library, not from the saved bytes, so a loss
    // in either form shows separately.
    TMatDBReader r(w.Data());
    cached.BinaryRead(r);
    EXPECT_EQ(cached.GetNormalizedText(), lib.GetNormalizedText());
  }
}

TEST(FuzzMaterialsLibrary, DamagedTablesRaiseOrLoad) {
  TMaterialsDB lib(nullptr, matorgProductor, false);
  ASSERT_EQ(lib.LoadFromBytes(fixtureBytes("current.cel"), "seed"), mdbOk);
  const QByteArray seed = LibraryToCSV(lib).toUtf8();
  std::mt19937 rng(kSeed + 1);
  for (int round = 0; round < kRounds; ++round) {
    TMaterialsDB back(nullptr, matorgUser, true);
    try {
      // Invalid UTF-8 becomes replacement characters in the conversion, so the table reader gets a
      // string whatever bytes were damaged.
      LibraryFromCSV(back, QString::fromUtf8(mutate(seed, rng, kMaxEdits, kInsertable, kMaxRemoved)));
    } catch (const std::runtime_error&) {
      continue;  // a refused table is an answer
    }
    // What loaded writes again.
    EXPECT_FALSE(LibraryToCSV(back).isEmpty());
  }
}

}  // namespace
