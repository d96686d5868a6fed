// Option files under random content: reads never fail and give a value or the default; any random text
// written is read back unchanged, and a broken file beside it changes nothing of that.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "ShellTestFolders.h"

namespace {

QString randomText(QRandomGenerator& rng, int maxLength) {
  static const char16_t pool[] = u" \t\r\n%=[];,:\"'\\x0aAzé€Ω\u2028\u0085\u007f\u0001";
  QString s;
  const int n = int(rng.bounded(maxLength + 1));
  for (int i = 0; i < n; ++i) {
    if (rng.bounded(4) == 0)
      s += QChar(char16_t(0x20 + rng.bounded(0x3000)));
    else
      s += QChar(pool[rng.bounded(int(std::size(pool)) - 1)]);
  }
  return s;
}

TEST(FuzzOptions, RandomFilesAndValues) {
  ShellTestFolders folders;
  QRandomGenerator rng(20261213);
  const QString commonOpt = folders.commonFolder() + "Vitrel.opt";
  for (int round = 0; round < 300; ++round) {
    QByteArray junk;
    const int size = int(rng.bounded(400));
    for (int i = 0; i < size; ++i) junk.append(char(rng.bounded(256)));
    if (round % 3 == 0) junk.prepend("[info]\nlang=");
    ShellTestFolders::write(commonOpt, junk);
    EXPECT_NO_THROW({
      udmTharmel::GetConfString("lang", "fr", "info");
      udmTharmel::GetConfInt("n", 1, "info");
      udmTharmel::GetConfFloat("f", "info", 1.5L);
      QStringList section;
      udmTharmel::ReadOptionSection("info", section);
    });
    // Random bytes are almost never plain text; the written user file always is.
    const QStringList damaged = udmTharmel::DamagedOptionFiles();
    EXPECT_FALSE(damaged.contains(folders.userFolder() + "Vitrel.opt")) << "round " << round;
    if (junk.contains('\0')) {
      EXPECT_TRUE(damaged.contains(commonOpt)) << "round " << round;
    }

    const QString key = QStringLiteral("k%1").arg(round % 7);
    const QString value = randomText(rng, 40);
    udmTharmel::SetConfString(key, value, "Fuzz");
    ASSERT_EQ(udmTharmel::GetConfString(key, "<default>", "Fuzz"), value) << "round " << round;
    if (round % 11 == 0) {
      ASSERT_EQ(udmTharmel::DelConf(key, "Fuzz"), value);
    }
  }
}

}  // namespace
