// Calculation options read from mutated project blocks and option files: reading never raises, every
// enumeration stays in its range and the station is a listed one or none.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTextStream>

#include "FakeTharmelServices.h"
#include "uMeteos.h"
#include "uOrmaCalcOptions.h"

namespace {

// The length runs from 0 to maxLength inclusive, because bounded() excludes its upper limit.
QString randomText(QRandomGenerator& rng, int maxLength) {
  static const char16_t pool[] = u" \t%=,;.-+eE0123456789xX\u00A6\u00e9\u2028\u0001";
  QString s;
  const int n = int(rng.bounded(maxLength + 1));
  // The literal ends in a null character that std::size counts; the - 1 keeps it from being drawn.
  for (int i = 0; i < n; ++i) s += QChar(pool[rng.bounded(int(std::size(pool)) - 1)]);
  return s;
}

// Replaces, cuts or adds a piece of one line.
QString mutate(QRandomGenerator& rng, const QString& line) {
  QString s = line;
  // Can equal the length, which lets the insertion append and keeps an empty line valid; the
  // replacement below therefore checks the index first.
  const int at = int(rng.bounded(int(s.size()) + 1));
  switch (rng.bounded(4)) {
    case 0:
      s.truncate(at);
      break;
    case 1:
      s.insert(at, randomText(rng, 8));
      break;
    case 2:
      if (at < s.size()) s[at] = QChar(char16_t(rng.bounded(0x300)));
      break;
    default:
      // Keeps the text before the first '=' and replaces the rest: "a=b=c" becomes "a=" plus up to
      // 30 random characters. A line without '=' gains one.
      s = s.section('=', 0, 0) + '=' + randomText(rng, 30);
  }
  return s;
}

// The station check accepts neither null nor another object. The getters' results are dropped; the
// loop merely runs them on the options read, with 0 and 13 added around the twelve months.
void expectSane(const TOrmaCalcOptions& o, const TMeteo& station) {
  EXPECT_LE(int(o.NormForCalc), int(ormanorm_SIA));
  EXPECT_LE(int(o.NormVersion), int(unVer2014));
  EXPECT_LE(int(o.OwnerEnvAgainst), int(uag_others));
  EXPECT_LE(int(o.OwnerEnvType), int(evtp_wall));
  EXPECT_LE(int(o.TeType), int(ormaTT_varCustom));
  EXPECT_LE(int(o.TiType), int(ormaTT_varCustom));
  EXPECT_LE(int(o.HreType), int(ormaHT_varCustom));
  EXPECT_LE(int(o.HriType), int(ormaHT_varCustom));
  EXPECT_EQ(o.meteo, &station);
  for (int m = 0; m <= 13; ++m) {
    TMeteo::GetOrmaTe(o, m, false);
    TMeteo::GetOrmaTi(o, m);
    TMeteo::GetOrmaHre(o, m);
    TMeteo::GetOrmaHri(o, m);
  }
}

}  // namespace

TEST(FuzzCalcOptions, MutatedProjectBlocksAndOptionFiles) {
  FakeTharmelServices services;
  TMeteo station;
  station.setMeteoId("26349B37-FEE1-47A4-8C62-FEC7DEE360A9");
  station.setAltitude(500);
  for (int m = 0; m <= 12; ++m) station.Data().HumRelHum[m] = 0.8L;
  // One station is both the default and the sole listed entry, so expectSane can compare with a
  // single address.
  services.defaultMeteo = &station;
  services.meteos.insert(station.MeteoId(), &station);

  TOrmaCalcOptions source;
  InitCalcOptions(source);
  source.NormForCalc = ormanorm_SIA;
  source.OwnerEnvAgainst = uag_Earth;
  source.TeType = ormaTT_varCustom;
  source.Humref = "RT2005";
  QString text;
  QTextStream out(&text);
  WriteCalcOptionsToProject(out, source, QString());
  out.flush();
  // mid(1, -1) drops the first line written and keeps the rest; the END lines are left out in the
  // loop below.
  const QStringList original = text.split("\r\n", Qt::SkipEmptyParts).mid(1, -1);

  // The fixed seed repeats the same inputs on each run, so the round number printed on failure
  // identifies the case.
  QRandomGenerator rng(20261213);
  for (int round = 0; round < 400; ++round) {
    QStringList lines;
    for (const QString& l : original)
      if (!l.startsWith("END")) lines.append(rng.bounded(3) == 0 ? mutate(rng, l) : l);
    if (rng.bounded(5) == 0) lines.append(randomText(rng, 40));

    TOrmaCalcOptions o;
    bool missing = false;
    QStringList messages;
    ASSERT_NO_THROW(ReadCalcOptionsFromProject(&lines, missing, o, &messages)) << round;
    expectSane(o, station);

    // Without this, keys from an earlier round would remain and mix with the current lines.
    services.options.clear();
    for (const QString& l : lines) {
      const QString key = l.section('=', 0, 0).trimmed();
      // Splits at the first '=', so "a=b=c" stores "b=c" under "a"; a line without '=' stores an
      // empty value.
      if (!key.isEmpty()) services.SetConfString(key, l.section('=', 1), "OrmaCalcOptions");
    }
    // Starts from the values the project reader left in o, and must report success whatever the
    // mutated entries hold.
    ASSERT_TRUE(LoadCalcOptionsFromConf(o)) << round;
    expectSane(o, station);
  }
}
