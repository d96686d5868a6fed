// Bounded, deterministic mutation run over the reader of concrete recipe files (the user's own file is
// outside input): a file either loads, and then every recipe builds its inventory and writes back to a
// file that loads again with the same recipes, or it is refused and the table keeps what it held.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "ByteMutation.h"
#include "TestPaths.h"
#include "uLCAConcrete.h"
#include "uLCAFiles.h"
#include "uMemTable.h"

namespace meImpacts_fuzz_concrete_recipes {

namespace {

constexpr int kRuns = 400;
constexpr unsigned kSeed = 29;

QByteArray mutate(const QByteArray& in, std::mt19937& rng) {
  static const char pool[] = ";%\n\r-.,0123456789eE aZ";
  return fuzzsupport::MutateBytes(in, rng, pool);
}

void write(const QString& name, const QByteArray& bytes) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

}  // namespace

TEST(ConcreteRecipesFuzz, LoadedRecipesBuildAndWriteBackRefusedFilesLeaveTheTable) {
  QFile shipped(ConcreteDefaultRecipesFile(testsupport::programDir() + "/LCA/"));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  const QByteArray seed = shipped.readAll();
  ASSERT_FALSE(seed.isEmpty());
  QTemporaryDir dir;
  const QString in = dir.filePath("concrete.dat"), out = dir.filePath("again/concrete.dat");
  std::mt19937 rng(kSeed);
  int loaded = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    write(in, mutate(seed, rng));
    TMemTable t;
    DefineLCATable(t, TLCATableKind::ConcreteRecipes);
    t.appendRecord({QStringLiteral("KEEP")});
    if (!LoadConcreteRecipes(in, t)) {
      ASSERT_EQ(t.recordCount(), 1);
      EXPECT_EQ(t.value("id").toString(), "KEEP");
      continue;
    }
    ++loaded;
    for (t.first(); !t.eof(); t.next()) {
      TLCAInventory inv;
      BuildConcreteInventory(t, 0, inv);
      ASSERT_GE(inv.entries.size(), 13u);
      inv.Calc();
    }
    QString error;
    ASSERT_TRUE(SaveConcreteRecipes(out, t, &error)) << error.toStdString();
    TMemTable again;
    ASSERT_TRUE(LoadConcreteRecipes(out, again, &error)) << error.toStdString();
    ASSERT_EQ(again.recordCount(), t.recordCount());
    for (int r = 0; r < t.recordCount(); ++r)
      for (int f = 0; f < t.fieldCount(); ++f)
        ASSERT_EQ(again.valueAt(r, f).toString(), t.valueAt(r, f).toString()) << r << " " << f;
  }
  EXPECT_GT(loaded, 0);
  EXPECT_LT(loaded, kRuns);
}

}  // namespace meImpacts_fuzz_concrete_recipes
