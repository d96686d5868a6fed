// The settings file under random content: reading never throws; a store that read a file writes it back
// so that it reads the same again; random keys and values survive the file.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include "uAutoOptStore.h"

namespace {

// Gives 1 to maxLength characters. With printable set they come from the pool alone; otherwise
// about one in three is drawn from U+0021 to U+2020, which stays below the surrogates, so no half
// pair arises.
QString randomText(QRandomGenerator& rng, int maxLength, bool printable) {
  // The pool mixes markup characters, both slashes, a space, non-ASCII letters and a line
  // separator; the draw below uses size - 1 to leave out the literal's terminating null.
  static const char16_t pool[] = u"aZ_.-09 <>&\"'\\/éΩ€\u2028";
  QString s;
  const int n = 1 + int(rng.bounded(maxLength));
  for (int i = 0; i < n; ++i)
    s += printable || rng.bounded(3) ? QChar(pool[rng.bounded(int(std::size(pool)) - 1)])
                                     : QChar(char16_t(0x21 + rng.bounded(0x2000)));
  return s;
}

// A fatal ASSERT here ends only this helper, so the values are not compared when the key lists
// differ, but the calling test goes on.
void expectSameStore(const TAutoOptStore& a, const TAutoOptStore& b) {
  ASSERT_EQ(a.keys(), b.keys());
  for (const QString& key : a.keys()) EXPECT_EQ(a.readString(key), b.readString(key)) << key.toStdString();
}

}  // namespace

TEST(FuzzAutoOpt, RandomBytesReadAndWriteBackStably) {
  // The fixed seed repeats the same inputs on each run, so a failing round can be reproduced.
  QRandomGenerator rng(20261214);
  const QByteArray seeds[] = {
      "<Configuration><forms><TfmMain><paLeft.Width>300</paLeft.Width></TfmMain></forms>"
      "</Configuration>",
      "<?xml version=\"1.0\"?><Configuration><a><b>x</b><c/></a></Configuration>"};
  for (int round = 0; round < 400; ++round) {
    QByteArray bytes = seeds[round % 2];
    // 0 to 7 edits; with 0 the seed document goes in unchanged.
    const int edits = int(rng.bounded(8));
    // Removals can empty the array, and an edit needs an existing position.
    for (int i = 0; i < edits && !bytes.isEmpty(); ++i) {
      const int at = int(rng.bounded(bytes.size()));
      switch (rng.bounded(3)) {
        case 0:
          bytes[at] = char(rng.bounded(256));
          break;
        case 1:
          bytes.insert(at, char(rng.bounded(256)));
          break;
        default:
          // Near the end this may ask for more bytes than are left; QByteArray then removes up to
          // the end.
          bytes.remove(at, 1 + int(rng.bounded(4)));
          break;
      }
    }
    TAutoOptStore store;
    bool loaded = false;
    EXPECT_NO_THROW(loaded = store.loadFromBytes(bytes));
    // A refusal must give a reason and leave no keys behind.
    if (!loaded) {
      EXPECT_FALSE(store.loadError().isEmpty());
      EXPECT_TRUE(store.keys().isEmpty());
      continue;
    }
    TAutoOptStore again;
    ASSERT_TRUE(again.loadFromBytes(store.saveToBytes())) << bytes.toStdString();
    expectSameStore(store, again);
  }
}

TEST(FuzzAutoOpt, RandomKeysAndValuesSurviveTheFile) {
  QRandomGenerator rng(1214);
  QTemporaryDir dir;
  const QString file = dir.filePath("Vitrel.auto.opt");
  TAutoOptStore store;
  QMap<QString, QString> written;
  for (int i = 0; i < 300; ++i) {
    QString key = randomText(rng, 12, false);
    if (rng.bounded(2)) key = QStringLiteral("forms\\") + key;
    // The leading v keeps the value from being empty or starting with a space.
    const QString value = QStringLiteral("v") + randomText(rng, 30, true);
    store.writeString(key, value);
    written.insert(TAutoOptStore::normalizedKey(key), value);
  }
  ASSERT_TRUE(store.save(file));
  TAutoOptStore read;
  ASSERT_TRUE(read.load(file)) << read.loadError().toStdString();
  expectSameStore(store, read);
  // Every key written last under its stored name reads back its value.
  for (const QString& key : store.keys()) EXPECT_EQ(read.readString(key), store.readString(key));
}
