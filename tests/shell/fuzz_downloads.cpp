// Readers of downloaded files under mutated input: the update list, the materials-database indexes, the
// news answer and the proxy settings file. Each either reads its input or refuses it with its own error;
// nothing else escapes, and what is read keeps the readers' promises.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "ShellTestFolders.h"
#include "uMatDBUpdate.h"
#include "uNews.h"
#include "uProxyParams.h"
#include "uUpgradeTools.h"

namespace shell_fuzz_downloads {

namespace {

const QByteArray kList =
    "<upgrades><upgrade name=\"Vitrel.4.2.0.zip\" v1=\"4\" v2=\"2\" bld=\"0\" minbld=\"1\" "
    "lastWrite=\"20260301101500\" beta=\"0\" date=\"20260302101500\"><info>a</info><info>b</info></upgrade>"
    "</upgrades>";
const QByteArray kIndex =
    "<MaterialsDBIndex verXML=\"1\"><company id=\"3C1D2B4A-5E6F-4708-9A1B-2C3D4E5F6071\" name=\"P\" "
    "KnownCRD=\"46100.5\" KnownVersion=\"4\" active=\"1\" href=\"https://s/p.cel\"/></MaterialsDBIndex>";
const QByteArray kOthers =
    "<OtherFilesIndex><f name=\"ADVERTS\" href=\"https://s/kavo.ads\" destDir=\"MCT\"/></OtherFilesIndex>";
// Port 8080 and server "p" differ from what a refused file must leave, 80 and an empty name, so a
// half-read file shows in the check at the end of the round.
const QByteArray kProxy =
    "<?xml version=\"1.0\"?><ProxyParams server=\"p\" port=\"8080\" BasicAuthentication=\"-1\" "
    "username=\"u\" passwordSealed=\"AAAA\"/>";

// Takes the bytes by value, so the shared seeds stay as they are for the next round. Up to six
// edits build on each other and stop early once nothing is left, since a position needs at least
// one byte.
QByteArray Mutate(QRandomGenerator& rng, QByteArray b) {
  const int edits = 1 + int(rng.bounded(6));
  static const char* const tokens[] = {"<",         ">",         "\"", "=",   "/",    "&amp;", "<upgrade ",
                                       "<company ", "verXML=\"", "..", "%2F", "\xff", "\0",    "date=\"2"};
  for (int i = 0; i < edits && !b.isEmpty(); ++i) {
    const int pos = int(rng.bounded(int(b.size())));
    switch (rng.bounded(4)) {
      case 0:
        b.remove(pos, 1 + int(rng.bounded(8)));
        break;
      case 1:
        b[pos] = char(rng.bounded(256));
        break;
      case 2:
        b.insert(pos, tokens[rng.bounded(int(std::size(tokens)))]);
        break;
      default:
        // Position 0 drops everything and so ends the loop.
        b.truncate(pos);
        break;
    }
  }
  return b;
}

TEST(FuzzDownloads, MutatedListsIndexesAndFiles) {
  ShellTestFolders folders;
  QRandomGenerator rng(20261214);
  // One updater serves all rounds, so each buildList starts from what the round before left, even
  // when that one was refused.
  TMatDBUpdater updater(nullptr, folders.program + "MCT", folders.program);
  for (int round = 0; round < 400; ++round) {
    const QByteArray list = Mutate(rng, kList);
    // Only the list's own error is caught; another exception would leave the test body and fail
    // it.
    try {
      const TUpgradesXML l = TUpgradesXML::fromText(list);
      for (const TUpgradeInfo2& u : l.GetUpgradesInfo(true, true, 0, 0, 0, 1)) {
        EXPECT_TRUE(u.info.date.isValid());
        EXPECT_EQ(u.intVersion, uupgrade::IntVersion(u.info.V1, u.info.V2, u.info.Bld));
      }
    } catch (const EUpgradeListError&) {
    }
    try {
      // Even rounds pair the mutated index with an intact second file, odd rounds mutate both.
      updater.buildList(Mutate(rng, kIndex), round % 2 ? Mutate(rng, kOthers) : kOthers);
      for (const TFileInfo& f : updater.files()) EXPECT_EQ(f.checked, FileNeedsUpdate(f));
    } catch (const EMatDBIndexError&) {
    }
    // The parsed day is not checked, only that parsing returns: no catch surrounds it, so an
    // exception fails the test.
    int day = 0;
    (void)unews::ParseNewsDay(Mutate(rng, "45000\r\nx"), day);
    ShellTestFolders::write(GetProxyParamsFileName(), Mutate(rng, kProxy));
    TProxyParams p;
    if (!LoadProxyParams(p)) {
      EXPECT_EQ(p.port, 80);
      EXPECT_TRUE(p.server.isEmpty());
    }
  }
}

}  // namespace

}  // namespace shell_fuzz_downloads
