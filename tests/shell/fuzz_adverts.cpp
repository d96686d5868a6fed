// The advert file, its view counts and the "Reports" section of the user's option file under random
// content: nothing throws, the next advert is one that matches and is counted, and the report settings
// read within their ranges and survive being written back.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "ShellTestFolders.h"
#include "uAdverts.h"
#include "uReportSettings.h"

namespace shell_fuzz_adverts {

namespace {

// Edits the bytes in place, so the caller passes a copy. Each edit works on the result of the one
// before; if one empties the array, a later insertion fills it again from index 0.
void Mutate(QRandomGenerator& rng, QByteArray& bytes) {
  // Separators, line ends and numbers around the limit of a 32-bit int: 2147483647 is the largest,
  // 99999999999 does not fit. The NUL needs its explicit length, as a plain literal would end at
  // it.
  static const QByteArray pieces[] = {
      ";",           "\r\n",     "\n", "=", "%", "2147483647", "-1",
      "99999999999", "version=", "\"", ",", " ", "\xe9",       QByteArray("\0", 1)};
  const int edits = 1 + int(rng.bounded(6));
  for (int i = 0; i < edits; ++i) {
    const int at = bytes.isEmpty() ? 0 : int(rng.bounded(bytes.size()));
    switch (rng.bounded(3)) {
      case 0:
        if (!bytes.isEmpty()) bytes[at] = char(rng.bounded(256));
        break;
      case 1:
        bytes.insert(at, pieces[rng.bounded(int(std::size(pieces)))]);
        break;
      default:
        // Near the end fewer bytes go than asked for, since remove stops at the end of the array.
        bytes.remove(at, 1 + int(rng.bounded(6)));
        break;
    }
  }
}

TEST(FuzzAdverts, RandomAdvertAndCountFiles) {
  ShellTestFolders folders;
  QRandomGenerator rng(20261214);
  QByteArray ads =
      "id;name_fr;name_de;name_en;name_it;desc_fr;desc_de;desc_it;desc_en;link_fr;link_de;link_it;link_en;"
      "isWall;"
      "isFloor;isRoof;isAgExt;isAgEarth;isAgZNH;isIncl;isBoiler;isPAC;isSolarThermal;isPV;isVent;isVitrel;"
      "v3\r\n";
  for (int id = 1; id <= 3; ++id)
    ads += QByteArray::number(id) + ";N;N;N;N;d;d;d;d;l;l;l;l;1;0;0;1;0;0;0;0;0;0;0;0;1\r\n";
  // Counts at the limit: one more view on 2147483647 would wrap a 32-bit int to a negative number,
  // which the search for "=-" below would find.
  const QByteArray counts = "version=v3\r\n1=2147483647\r\n2=2147483646\r\n3=5\r\n";
  for (int round = 0; round < 300; ++round) {
    QByteArray a = ads, c = counts;
    // Round 0 and each sixth round after it load both files intact; round 2 mutates only the
    // counts, round 3 only the adverts, round 5 both.
    if (round % 2) Mutate(rng, a);
    if (round % 3) Mutate(rng, c);
    ShellTestFolders::write(folders.program + TAdverts::kAdvertFile, a);
    ShellTestFolders::write(folders.userFolder() + TAdverts::kCountFile, c);
    TAdverts adverts;
    QString error;
    ASSERT_NO_THROW(error = adverts.LoadAdverts());
    if (!error.isEmpty()) {
      EXPECT_EQ(adverts.taMatAdverts().totalRecordCount(), 0);
    }
    int id = -1;
    ASSERT_NO_THROW(id = adverts.GetNextAdvertID("isWall=1"));
    const QByteArray after = ShellTestFolders::read(folders.userFolder() + TAdverts::kCountFile);
    EXPECT_TRUE(after.startsWith("version=" + adverts.GetAdvertVersion().toUtf8())) << round;
    if (id > 0) {
      // The leading line feed ties the id to the start of a line, so that "1=" is not found within
      // "11=".
      EXPECT_TRUE(after.contains("\n" + QByteArray::number(id) + "=")) << round << after.toStdString();
      EXPECT_FALSE(after.contains("=-")) << round << after.toStdString();
    }
  }
}

TEST(FuzzAdverts, RandomReportSections) {
  ShellTestFolders folders;
  QRandomGenerator rng(1214);
  const QByteArray seed =
      "[Reports]\r\norma=Base,\"Hum\", lca report,E1\r\nindicator1=2\r\nindicator2=4\r\nunitType=3\r\n";
  for (int round = 0; round < 300; ++round) {
    QByteArray bytes = seed;
    Mutate(rng, bytes);
    ShellTestFolders::write(folders.userFolder() + "Vitrel.opt", bytes);
    const TReportChecks checks = udmTharmel::GetReportChecks();
    const TReportOpts opts = udmTharmel::GetReportOpts();
    EXPECT_TRUE(opts.indicator1 >= LCAIndPosFirst && opts.indicator1 <= LCAIndPosLast) << round;
    EXPECT_TRUE(opts.indicator2 >= LCAIndPosFirst && opts.indicator2 <= LCAIndPosLast) << round;
    EXPECT_TRUE(opts.unitType >= 0 && opts.unitType <= 3) << round;
    // Both values were read before the first write, so they come from the mutated bytes and not
    // from a section already rewritten.
    udmTharmel::SetReportChecks(checks);
    udmTharmel::SetReportOpts(opts);
    EXPECT_EQ(udmTharmel::GetReportChecks(), checks) << round;
    EXPECT_EQ(udmTharmel::GetReportOpts().unitType, opts.unitType) << round;
  }
}

}  // namespace

}  // namespace shell_fuzz_adverts
