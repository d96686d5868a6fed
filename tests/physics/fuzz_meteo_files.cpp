// Station-file readers on damaged input: binary station files (plain and enciphered) cut, overwritten and
// with random length fields, station files and project blocks with mutated lines. Reading never raises or
// reads outside its data; every listed station has an identifier and belongs to a registered file.

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include "FakeTharmelServices.h"
#include "TestPaths.h"
#include "uCipherKeys.h"
#include "uMeteos.h"
#include "uuue.h"

namespace {

constexpr int Rounds = 400;
constexpr quint32 Seed = 20261213;

QByteArray readFixture(const char* name) {
  QFile f(testsupport::fixturesDir() + QStringLiteral("/climate/") + QString::fromLatin1(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

void writeFile(const QString& name, const QByteArray& bytes) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QByteArray mutateBytes(QRandomGenerator& rng, QByteArray bytes) {
  const int edits = 1 + int(rng.bounded(4));
  for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
    const int at = int(rng.bounded(int(bytes.size())));
    switch (rng.bounded(4)) {
      case 0:
        bytes.truncate(at);
        break;
      case 1:
        bytes[at] = char(rng.bounded(256));
        break;
      case 2:  // a random length field or string-table index
        if (at + 4 <= bytes.size()) {
          const quint32 v = rng.generate();
          std::memcpy(bytes.data() + at, &v, 4);
        }
        break;
      default:
        bytes.insert(at, QByteArray(int(rng.bounded(40)), char(rng.bounded(256))));
    }
  }
  return bytes;
}

// Texts of binary records are bounded by their declared sizes.
void expectSaneList(const TMeteoList& list, bool binary) {
  for (int i = 0; i < list.count(); ++i) {
    const TMeteo* s = list.GetMeteo(i);
    ASSERT_NE(s, nullptr);
    if (binary) {
      EXPECT_LE(s->MeteoId().size(), 36);
      EXPECT_LE(s->StationAbv().size(), 5);
      EXPECT_LE(s->station().size(), 80);
    }
    EXPECT_FALSE(list.GetFileName(s->ParentFileIndex()).isEmpty());
  }
}

}  // namespace

TEST(FuzzStationFiles, BinaryStationFiles) {
  FakeTharmelServices services;
  QString keyValue;
  ASSERT_TRUE(ReadCipherKeySetting(testsupport::programDir() + QStringLiteral("/Vitrel.opt"),
                                   TCipherKey::StationFile, keyValue));
  services.SetConfString(CipherKeySetting(TCipherKey::StationFile), keyValue,
                         QString::fromLatin1(kCipherKeySection));
  const QByteArray plain = readFixture("stations_v1.MET");
  // The same file enciphered: header flag set, payload in the size-prefixed cipher layout.
  QByteArray enciphered = plain.left(MetFileHeaderSize);
  enciphered[10] = 1;
  enciphered += EncryptBytesWithKey(plain.mid(MetFileHeaderSize),
                                    CipherKeyTextFromSetting(TCipherKey::StationFile, keyValue));
  QTemporaryDir temp;
  const QString file = temp.path() + QStringLiteral("/x.MET");
  QRandomGenerator rng(Seed);
  for (int round = 0; round < Rounds; ++round) {
    const QByteArray& base = round % 2 ? enciphered : plain;
    QByteArray bytes =
        round % 10 == 9 ? QByteArray(int(rng.bounded(3000)), char(rng.bounded(256))) : mutateBytes(rng, base);
    if (round % 10 == 9 && bytes.size() >= 6) bytes.replace(0, 6, "MET001");
    writeFile(file, bytes);
    TMeteoList list{QString(), QString()};
    QStringList messages;
    const bool ok = list.LoadFromMETFile(file, &messages);
    EXPECT_EQ(ok, messages.isEmpty());
    EXPECT_LE(list.count(), 2);
    expectSaneList(list, true);
  }
}

TEST(FuzzStationFiles, StationFilesAndProjectBlocks) {
  FakeTharmelServices services;
  QTemporaryDir temp;
  const QByteArray sources[] = {readFixture("old_v1.CLM"), readFixture("new_v2.CLM"),
                                readFixture("damaged.CLM")};
  QRandomGenerator rng(Seed + 1);
  for (int round = 0; round < Rounds; ++round) {
    const QString file = temp.path() + QStringLiteral("/f%1.CLM").arg(round);
    writeFile(file, mutateBytes(rng, sources[round % 3]));
    TMeteoList list(temp.path() + QStringLiteral("/main"), temp.path());
    QStringList messages;
    bool added = false;
    list.loadFromIniFile(file, &messages, added);
    expectSaneList(list, false);

    // The same text as a project block.
    QString block = QString::fromLatin1(mutateBytes(rng, sources[round % 3]));
    block.replace(QLatin1Char('['), QStringLiteral("station="));
    block += QStringLiteral("\nEND\n");
    QTextStream in(&block);
    list.loadFromProjectFile(in, &messages);
    expectSaneList(list, false);
  }
}
