// Random INI texts and file bytes: loading never fails on content, and what is saved reads back the same.
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "uHelpersIni.h"

namespace foundation_fuzz_ini {

namespace {

QString randomText(QRandomGenerator& rng, int maxLen) {
  static const QString alphabet = QStringLiteral(
      "[]=; \t\r\nab AB01\x01\x1f\x7f"
      "é€Ωß中\U0001F600");
  QString s;
  const int len = int(rng.bounded(maxLen + 1));
  for (int i = 0; i < len; ++i) {
    const qsizetype k = rng.bounded(int(alphabet.size()));
    QChar c = alphabet.at(k);
    if (c.isHighSurrogate() && k + 1 < alphabet.size()) {
      s += c;
      s += alphabet.at(k + 1);
    } else if (!c.isLowSurrogate()) {
      s += c;
    }
  }
  return s;
}

// Loading trims blanks and control characters around names and values; writing keeps them.
QString trimControl(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s.at(b).unicode() <= 0x20) ++b;
  while (e > b && s.at(e - 1).unicode() <= 0x20) --e;
  return s.mid(b, e - b);
}

}  // namespace

TEST(FuzzIni, RandomTextRoundTrips) {
  QRandomGenerator rng(20240611);
  QTemporaryDir dir;
  const QString path = dir.filePath("f.ini");
  for (int round = 0; round < 600; ++round) {
    TMemIniFileEx ini(path + QString::number(round % 7));
    ini.SetStrings(randomText(rng, 300).split(u'\n'));
    // Every key listed can be read, and reads never throw.
    for (const QString& section : ini.ReadSections())
      for (const QString& key : ini.ReadSection(section)) {
        (void)ini.ReadString(section, key, QString());
        (void)ini.ReadFloat(section, key, 0);
        (void)ini.ReadInteger(section, key, 0);
      }
    // Random writes, then save and load: the same content comes back.
    for (int w = 0; w < 3; ++w) {
      QString key = trimControl(randomText(rng, 8).remove(u'=').remove(u'\r').remove(u'\n'));
      const QString value = trimControl(randomText(rng, 12).remove(u'\r').remove(u'\n'));
      if (key.isEmpty() || key.startsWith(u';') || key.startsWith(u'[')) key = "k" + key;
      ini.WriteString("W", key, value);
    }
    ini.UpdateFile();
    // What comes back is the content as shown, line breaks inside names and values written as spaces.
    QStringList shown = ini.GetStrings();
    for (QString& line : shown) line.replace(u'\r', u' ').replace(u'\n', u' ');
    TMemIniFileEx expected;
    expected.SetStrings(shown);
    const TMemIniFileEx back(ini.FileName());
    ASSERT_EQ(back.GetStrings(), expected.GetStrings()) << "round " << round;
  }
}

TEST(FuzzIni, RandomFileBytesLoad) {
  QRandomGenerator rng(77);
  QTemporaryDir dir;
  const QString path = dir.filePath("bytes.ini");
  const QByteArray marks[] = {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE"),
                              QByteArray("\xFE\xFF")};
  for (int round = 0; round < 600; ++round) {
    QByteArray bytes = marks[round % 4];
    const int len = int(rng.bounded(400));
    for (int i = 0; i < len; ++i) {
      const quint32 r = rng.bounded(10);
      bytes += r < 3 ? "[=;\n\r"[rng.bounded(5)] : char(rng.bounded(256));
    }
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    TMemIniFileEx ini(path);
    ini.UpdateFile();
    // Saving what was read and reading it again is stable.
    TMemIniFileEx again(path);
    again.UpdateFile();
    ASSERT_EQ(TMemIniFileEx(path).GetStrings(), again.GetStrings()) << "round " << round;
  }
}

}  // namespace foundation_fuzz_ini
