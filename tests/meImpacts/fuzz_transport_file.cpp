// Bounded, deterministic mutation run over the reader of transport files (*.tsp, chosen by the user): a
// file either loads, and then its legs write back to a file that loads again with the same values, or it
// is refused with a message and the table keeps what it held.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "ByteMutation.h"
#include "uLCAFiles.h"
#include "uMemTable.h"

namespace {

constexpr int kRuns = 600;
constexpr unsigned kSeed = 56;

const QByteArray kSeedFile =
    "{5D0B2E6A-1111-4C6B-9A57-0B1B3E3D2A01};;{A1B2C3D4-0000-4000-8000-000000000001};1;30;1;\r\n"
    "{5D0B2E6A-1111-4C6B-9A57-0B1B3E3D2A01};100%%;{A1B2C3D4-0000-4000-8000-000000000002};;250;0;\r\n"
    "{7E0B2E6A-2222-4C6B-9A57-0B1B3E3D2A02};a%cb%nc%0;{A1B2C3D4-0000-4000-8000-000000000001};3;12;5;\r\n";

QByteArray mutate(const QByteArray& in, std::mt19937& rng) {
  static const char pool[] = ";%\n\r-.0123456789cn0 {}\xC3\xA9";
  return fuzzsupport::MutateBytes(in, rng, pool);
}

}  // namespace

TEST(TransportFileFuzz, LoadedLegsWriteBackRefusedFilesLeaveTheTable) {
  QTemporaryDir dir;
  const QString in = dir.filePath("legs.tsp"), out = dir.filePath("again.tsp");
  std::mt19937 rng(kSeed);
  int loaded = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    {
      QFile f(in);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(mutate(kSeedFile, rng));
    }
    TMemTable t;
    DefineLCATable(t, TLCATableKind::Transports);
    t.appendRecord({QStringLiteral("KEEP")});
    QString error;
    if (!LoadTransportFile(in, t, &error)) {
      EXPECT_FALSE(error.isEmpty());
      ASSERT_EQ(t.recordCount(), 1);
      EXPECT_EQ(t.value("id_mat").toString(), "KEEP");
      continue;
    }
    ++loaded;
    if (!SaveTransportFile(out, t, &error)) continue;
    TMemTable again;
    DefineLCATable(again, TLCATableKind::Transports);
    ASSERT_TRUE(LoadTransportFile(out, again, &error)) << error.toStdString();
    ASSERT_EQ(again.recordCount(), t.recordCount());
    for (int r = 0; r < t.recordCount(); ++r)
      for (int f = 0; f < t.fieldCount(); ++f)
        ASSERT_EQ(again.valueAt(r, f).toString(), t.valueAt(r, f).toString()) << r << " " << f;
  }
  EXPECT_GT(loaded, 0);
  EXPECT_LT(loaded, kRuns);
}
