// Adverts: the filter of an element, the fair rotation over "ads.opt" and its reset with a new advert
// version, and links opened only when they are web addresses.
#include <gtest/gtest.h>

#include "ShellTestFolders.h"
#include "uAdverts.h"

namespace shell_test_adverts {

namespace {

// Adverts 1 to 3 are roofs against earth, advert 4 is a wall. The version is the name of the last
// header column, for which the rows hold no value. Names are ordered fr, de, en, it but
// descriptions and links fr, de, it, en, so a reader must go by column name: the English link of
// adverts 1 to 3 is the javascript one, the French one the https address.
QByteArray AdsFile(const QByteArray& version) {
  QByteArray text =
      "id;name_fr;name_de;name_en;name_it;desc_fr;desc_de;desc_it;desc_en;link_fr;link_de;link_it;link_en;"
      "isWall;"
      "isFloor;isRoof;isAgExt;isAgEarth;isAgZNH;isIncl;isBoiler;isPAC;isSolarThermal;isPV;isVent;isVitrel;" +
      version + "\r\n";
  for (int id : {1, 2, 3})
    text += QByteArray::number(id) + ";R" + QByteArray::number(id) + ";D;E" + QByteArray::number(id) +
            ";I;d;d;d;d;https://ads.example.org/" + QByteArray::number(id) +
            ";x;x;javascript:alert(1);0;0;1;0;1;0;0;0;0;0;0;0;1\r\n";
  text += "4;W;W;W;W;d;d;d;d;l;l;l;l;1;0;0;1;0;0;0;0;0;0;0;0;1\r\n";
  return text;
}

TEST(Adverts, FilterRotationAndLinks) {
  ShellTestFolders folders;
  ShellTestFolders::write(folders.program + "MCT/kavo.ads", AdsFile("v7"));
  TAdverts ads;
  ASSERT_EQ(ads.LoadAdverts(), "");
  EXPECT_EQ(ads.GetAdvertVersion(), "v7");
  EXPECT_EQ(ads.taMatAdverts().totalRecordCount(), 4);

  TAdvertElement flatRoofOnEarth;
  flatRoofOnEarth.kind = TAdvertElement::Construction;
  flatRoofOnEarth.isRoof = true;
  flatRoofOnEarth.againstEarth = true;
  QString filter;
  // The filter states the unset flags as well, as "=0". Adverts 1 to 3 satisfy it; advert 4 fails
  // already at isWall=0.
  EXPECT_TRUE(ads.IsAdvertAndGetFilter(flatRoofOnEarth, filter));
  EXPECT_EQ(filter,
            "isWall=0 and isFloor=0 and isRoof=1 and isAgExt=0 and isAgEarth=1 and isAgZNH=0 and isVitrel=1 "
            "and isIncl=0");
  TAdvertElement window;
  window.kind = TAdvertElement::Window;
  EXPECT_FALSE(ads.IsAdvertAndGetFilter(window, filter)) << "no advert for windows";
  TAdvertElement other;
  other.kind = TAdvertElement::Other;
  // True with an empty filter is possible, so this answer alone does not promise that ShowAdvert
  // finds something.
  EXPECT_TRUE(ads.IsAdvertAndGetFilter(other, filter));
  EXPECT_TRUE(filter.isEmpty());
  TAdvertText text;
  EXPECT_FALSE(ads.ShowAdvert(other, 2, text)) << "an empty filter shows none";

  // Counts 2, 0, 0: one of the two never shown is chosen.
  ShellTestFolders::write(folders.userFolder() + "ads.opt", "version=v7\r\n1=2\r\n");
  // The assignment passes the new filter on. Adverts 2 and 3 have no line in the file, which
  // counts as 0; the chosen one gets a line with 1, while "1=2" is kept.
  const int id = ads.GetNextAdvertID(filter = "isRoof=1");
  EXPECT_TRUE(id == 2 || id == 3) << id;
  const QByteArray counts = ShellTestFolders::read(folders.userFolder() + "ads.opt");
  EXPECT_TRUE(counts.contains(QByteArray::number(id) + "=1")) << counts.toStdString();
  EXPECT_TRUE(counts.contains("1=2"));

  ASSERT_TRUE(ads.ShowAdvert(flatRoofOnEarth, 2, text));
  EXPECT_TRUE(text.name.startsWith("E"));
  // ShowAdvert hands over the link as the file holds it; whether it is a web address is decided in
  // OpenAdvertLink.
  EXPECT_EQ(text.link, "javascript:alert(1)");
  QString opened;
  const auto open = [&](const QString& url) {
    opened = url;
    return true;
  };
  EXPECT_FALSE(ads.OpenAdvertLink(QString(), 2, open)) << "not a web address";
  // Language 0 selects the French link, an https address, so the callback is reached.
  EXPECT_TRUE(ads.OpenAdvertLink(QString(), 0, open));
  EXPECT_TRUE(opened.startsWith("https://ads.example.org/"));

  // A new advert file version starts the counts again.
  ShellTestFolders::write(folders.program + "MCT/kavo.ads", AdsFile("v8"));
  ads.LoadAdverts();
  ads.GetNextAdvertID("isWall=1");
  // The stored version v7 differs from v8, so the old counts are dropped. Advert 4 is the only
  // wall, which makes the whole file predictable.
  EXPECT_EQ(ShellTestFolders::read(folders.userFolder() + "ads.opt"), "version=v8\r\n4=1\r\n");
}

TEST(Adverts, CountsAreReadByTheirIdTextAndNeverOverflow) {
  ShellTestFolders folders;
  ShellTestFolders::write(folders.program + "MCT/kavo.ads", AdsFile("v7"));
  TAdverts ads;
  ASSERT_EQ(ads.LoadAdverts(), "");
  const QString countFile = folders.userFolder() + "ads.opt";
  struct Case {
    const char* what;
    QByteArray counts;  // of adverts 1, 2 and 3 (roofs)
    int expectedId;     // -1: any of the three
    QByteArray expectedEnd;
  };
  // Worked through: 99999999999 exceeds 2147483647 and reads 0, so advert 2 is lowest and goes to
  // 1. With "01=0", advert 1 has no line of its own, counts 0, is chosen and appended as "1=1".
  // With "3=0" and later "3=9", advert 3 counts 9, so 1 or 2 wins with 4. The last case must stay
  // last, since the check after the loop reads its file.
  const Case cases[] = {
      {"the largest count stays the largest",
       "version=v7\r\n1=2147483647\r\n2=2147483647\r\n3=2147483647\r\n", -1, "=2147483647\r\n"},
      {"a count beyond the integer range reads 0", "version=v7\r\n1=5\r\n2=99999999999\r\n3=5\r\n", 2,
       "2=1\r\n3=5\r\n"},
      {"\"01\" is not the line of advert 1", "version=v7\r\n01=0\r\n2=1\r\n3=1\r\n", 1, "3=1\r\n1=1\r\n"},
      {"the last line of an id counts and is the one replaced", "version=v7\r\n3=0\r\n1=4\r\n2=4\r\n3=9\r\n",
       -1, "3=9\r\n"},
  };
  for (const Case& c : cases) {
    // One TAdverts serves all cases, which works because GetNextAdvertID takes the counts from the
    // file at each call.
    ShellTestFolders::write(countFile, c.counts);
    const int id = ads.GetNextAdvertID("isRoof=1");
    const QByteArray after = ShellTestFolders::read(countFile);
    if (c.expectedId > 0) {
      EXPECT_EQ(id, c.expectedId) << c.what;
    } else {
      EXPECT_TRUE(id >= 1 && id <= 3) << c.what;
    }
    // Only the end is compared, because earlier lines may depend on which of several equal adverts
    // was chosen.
    EXPECT_TRUE(after.endsWith(c.expectedEnd)) << c.what << ": " << after.toStdString();
  }
  // Counts 4, 4, 9 for 1, 2, 3: 1 or 2 was chosen, the lines of 3 are untouched.
  EXPECT_TRUE(ShellTestFolders::read(countFile).contains("3=0\r\n"));
}

}  // namespace

}  // namespace shell_test_adverts
