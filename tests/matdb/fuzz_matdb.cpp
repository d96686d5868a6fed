// Damaged and random library files and value streams: the readers answer with values or their errors,
// never with a crash or a read past the data.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <random>

#include "uMaterialsDB.h"

namespace {

constexpr unsigned kSeed = 20261213;
constexpr int kRounds = 400;

const QByteArray kHeaderSeeds[] = {
    "<?xml version=\"1.0\"?><materials company=\"Producer AG\" companyid=\"\" crd=\"44927.5\" ver=\"12\" "
    "verXML=\"4\"><material type=\"simple\"/></materials>",
    "<materials xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' company = 'A' ver= 7 companyid ='X'>",
    "<!--" + QByteArray(1100, '-') + "--><materials company=\"P\" crd=\"1\" ver=\"2\"/>",
};

QByteArray mutate(QByteArray bytes, std::mt19937& rng) {
  const int edits = 1 + int(rng() % 8);
  for (int i = 0; i < edits && !bytes.isEmpty(); ++i) {
    const qsizetype at = qsizetype(rng() % bytes.size());
    switch (rng() % 4) {
      case 0:
        bytes[at] = char(rng());
        break;
      case 1:
        bytes.truncate(at);
        break;
      case 2:
        bytes.insert(at, char("<>\"'= \t\0"[rng() % 8]));
        break;
      default:
        bytes.remove(at, 1 + qsizetype(rng() % 16));
        break;
    }
  }
  return bytes;
}

TEST(FuzzMaterialsDB, HeaderSniffOfDamagedFiles) {
  std::mt19937 rng(kSeed);
  QTemporaryDir dir;
  const QString path = dir.filePath("lib.xml");
  for (int round = 0; round < kRounds; ++round) {
    const QByteArray& seed = kHeaderSeeds[round % std::size(kHeaderSeeds)];
    QByteArray bytes = mutate(seed, rng);
    if (round % 5 == 0) {
      bytes.resize(qsizetype(rng() % 2000));
      for (char& c : bytes) c = char(rng());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    TMaterialsDBFileInfo info;
    const bool isLibrary = ReadMaterialsDBFileInfo(path, info);
    if (!isLibrary) {
      EXPECT_TRUE(info.Company.isEmpty());
    }
  }
}

}  // namespace
