// Climate stations in their files and the station list: station files old and new, binary station files
// plain and enciphered, the shipped stations, project blocks, and adding, updating and deleting stations.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include "FakeTharmelServices.h"
#include "TestPaths.h"
#include "uCipherKeys.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uHelpersIni.h"
#include "uMeteos.h"

namespace {

QString fixture(const QString& name) {
  return testsupport::fixturesDir() + QStringLiteral("/climate/") + name;
}

// A scratch climate folder and custom folder with a list over them.
struct Folders {
  QTemporaryDir temp;
  QString main = temp.path() + QStringLiteral("/CLM/");
  QString cust = temp.path() + QStringLiteral("/custom/");
  Folders() {
    QDir().mkpath(main);
    QDir().mkpath(cust);
  }
  QString copy(const QString& name, const QString& folder) const {
    const QString target = folder + name;
    QFile::copy(fixture(name), target);
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
  }
};

// A user station with every kind of data, for round trips.
std::unique_ptr<TMeteo> userStation(const QString& name) {
  auto s = std::make_unique<TMeteo>(nullptr, -1);
  s->SetInfos(name, QStringLiteral("CH"), QStringLiteral("VD"), QStringLiteral("5"), QStringLiteral("S"), 1,
              true);
  s->setLatitude(46.5L);
  s->setLongitude(6.625L);
  s->setAltitude(410);
  s->setMReference(MakeMETReferences(QStringLiteral("Klimvero"), QStringLiteral("202612"), 620, 1));
  s->setHumReference(s->MReference());
  TMonthlyCli& d = s->Data();
  d.Te_min = -7.25L;
  d.Te_avr = 10.1L;
  d.HumTeMin = -7.25L;
  d.HumTeMin2 = -6;
  for (int m = 1; m <= 12; ++m) {
    d.Te_Mth[m] = m * 1.5L - 3;
    d.GH_Mth[m] = 100 + m;
    d.GS_Mth[m] = 200 + m;
    d.GE_Mth[m] = 300 + m;
    d.GN_Mth[m] = 40 + m;
    d.GW_Mth[m] = 301 + m;
    d.HumTeMth[m] = d.Te_Mth[m];
    d.HumRelHum[m] = (60 + m) / 100.0L;
  }
  return s;
}

void expectSameStation(const TMeteo& a, const TMeteo& b) {
  EXPECT_EQ(a.MeteoId(), b.MeteoId());
  EXPECT_EQ(a.station(), b.station());
  EXPECT_EQ(a.Country(), b.Country());
  EXPECT_EQ(a.State(), b.State());
  EXPECT_EQ(a.ClimRegion(), b.ClimRegion());
  EXPECT_EQ(a.Situation(), b.Situation());
  EXPECT_EQ(a.Latitude(), b.Latitude());
  EXPECT_EQ(a.Longitude(), b.Longitude());
  EXPECT_EQ(a.Altitude(), b.Altitude());
  EXPECT_EQ(a.MReference(), b.MReference());
  EXPECT_EQ(a.HumReference(), b.HumReference());
  EXPECT_TRUE(SameMonthlyCli(a.Data(), b.Data()));
}

QByteArray stationKey() {
  QString value;
  EXPECT_TRUE(ReadCipherKeySetting(testsupport::programDir() + QStringLiteral("/Vitrel.opt"),
                                   TCipherKey::StationFile, value));
  return CipherKeyTextFromSetting(TCipherKey::StationFile, value);
}

// Services whose option file holds the program folder's station-file key.
struct KeyedServices : FakeTharmelServices {
  KeyedServices() {
    QString value;
    ReadCipherKeySetting(testsupport::programDir() + QStringLiteral("/Vitrel.opt"), TCipherKey::StationFile,
                         value);
    SetConfString(CipherKeySetting(TCipherKey::StationFile), value, QString::fromLatin1(kCipherKeySection));
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Station sections

TEST(StationFile, WritesAndReadsAStationBackUnchanged) {
  QTemporaryDir temp;
  TMemIniFileEx ini(temp.path() + QStringLiteral("/x.CLM"));
  auto written = userStation(QStringLiteral("Lausanne"));
  // No humidity data: the key is left out and reads back as -1 in all 13 entries.
  auto dry = userStation(QStringLiteral("Sec"));
  dry->Data().HumRelHum.fill(-1);
  for (TMeteo* s : {written.get(), dry.get()}) {
    s->WriteToIniFile(ini);
    TMeteo back;
    bool created = true;
    ASSERT_TRUE(back.ReadFromIniFile(ini, s->MeteoId(), 2, created));
    EXPECT_FALSE(created);
    expectSameStation(*s, back);
  }
  EXPECT_FALSE(ini.ValueExists(dry->MeteoId(), QStringLiteral("HumRelHum")));
  TMeteo back;
  bool created = false;
  back.ReadFromIniFile(ini, dry->MeteoId(), 2, created);
  for (long double h : back.Data().HumRelHum) EXPECT_EQ(h, -1);
  EXPECT_FALSE(back.DataPresent().contains(met_haveHum));
  // HumTeMin2 equal to HumTeMin is not written.
  EXPECT_TRUE(ini.ValueExists(written->MeteoId(), QStringLiteral("HumTeMin2")));
  written->Data().HumTeMin2 = written->Data().HumTeMin;
  written->WriteToIniFile(ini);
  EXPECT_FALSE(ini.ValueExists(written->MeteoId(), QStringLiteral("HumTeMin2")));
}

// An old file is rewritten in version 2 with the stations it added. A station that another file brought
// already stays in the rewritten file when its values differ there (the file's own version is never lost),
// and leaves it when every value is the same.
TEST(StationFile, OldFileGetsIdentifiersDefaultsAndIsRewrittenWithTheStationsOnlyItHolds) {
  for (const bool sameValues : {true, false}) {
    SCOPED_TRACE(sameValues ? "listed with the same values" : "listed with another altitude");
    Folders f;
    const QString file = f.copy(QStringLiteral("old_v1.CLM"), f.cust);
    TMeteoList list(f.main, f.cust);
    auto listed = std::make_unique<TMeteo>(&list, 5);
    {
      TMemIniFileEx ini(file);
      bool created = false;
      ASSERT_TRUE(listed->ReadFromIniFile(ini, QStringLiteral("Lausanne Test"), 1, created));
    }
    if (!sameValues) listed->setAltitude(500);
    list.AddMeteo(listed);
    ASSERT_EQ(list.count(), 1);

    QStringList messages;
    bool added = false;
    EXPECT_TRUE(list.loadFromIniFile(file, &messages, added));
    EXPECT_TRUE(added);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(list.count(), 2);

    const TMeteo* noId = list.GetMeteo(list.IndexOfStationName(QStringLiteral("Sans Identifiant")));
    ASSERT_NE(noId, nullptr);
    EXPECT_EQ(noId->MeteoId().size(), 36);
    EXPECT_EQ(noId->Country(), QStringLiteral("CH"));  // empty country in a station file
    EXPECT_EQ(noId->Data().Te_min, -9.5L);             // "Ta min" stands in for "Te min"
    EXPECT_EQ(noId->Data().HumTeMin, -9.5L);           // humidity minimum defaults to the minimum
    EXPECT_EQ(noId->Data().HumTeMth, noId->Data().Te_Mth);
    EXPECT_EQ(noId->Data().GH_Mth[7], 500);
    EXPECT_EQ(noId->Latitude(), MeteoUnknownCoordinate);

    // The old file is kept as ".old" and written anew in version 2.
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral(".old")));
    TMemIniFileEx rewritten(file);
    EXPECT_EQ(rewritten.ReadInteger(QStringLiteral("*version*"), QStringLiteral("version"), 0), 2);
    EXPECT_EQ(rewritten.SectionExists(QStringLiteral("0AAAAAAA-1111-2222-3333-444444444444")), !sameValues);
    EXPECT_TRUE(rewritten.SectionExists(noId->MeteoId()));
    if (!sameValues) {
      EXPECT_EQ(rewritten.ReadString(QStringLiteral("0AAAAAAA-1111-2222-3333-444444444444"),
                                     QStringLiteral("Altitude"), QString()),
                QStringLiteral("495"));
    }

    // Read again: nothing new, same identifiers, still true.
    const int stations = sameValues ? 1 : 2;
    TMeteoList again(f.main, f.cust);
    ASSERT_TRUE(again.loadFromIniFile(file, &messages, added));
    EXPECT_EQ(again.count(), stations);
    EXPECT_NE(again.GetMeteoById(noId->MeteoId()), nullptr);
    EXPECT_TRUE(again.loadFromIniFile(file, &messages, added));
    EXPECT_FALSE(added);
    EXPECT_EQ(again.count(), stations);
  }
}

// An old file whose every station another file brought already with the same values is not rewritten: it
// stays whole, for the caller to move aside as a file that adds nothing.
TEST(StationFile, OldFileThatAddsNoStationStaysWhole) {
  Folders f;
  const QString file = f.copy(QStringLiteral("old_v1.CLM"), f.cust);
  const QByteArray before = [&] {
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    return in.readAll();
  }();
  TMeteoList list(f.main, f.cust);
  bool added = false;
  const QString copy = f.cust + QStringLiteral("copy.CLM");
  ASSERT_TRUE(QFile::copy(file, copy));
  ASSERT_TRUE(list.loadFromIniFile(copy, nullptr, added));
  ASSERT_EQ(list.count(), 2);
  EXPECT_TRUE(list.loadFromIniFile(file, nullptr, added));
  EXPECT_FALSE(added);
  EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".old")));
  QFile in(file);
  in.open(QIODevice::ReadOnly);
  EXPECT_EQ(in.readAll(), before);
}

TEST(StationFile, ShippedOldFileIsReadButNeverRewritten) {
  Folders f;
  const QString file = f.copy(QStringLiteral("old_v1.CLM"), f.main);
  const QByteArray before = [&] {
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    return in.readAll();
  }();
  TMeteoList list(f.main, f.cust);
  bool added = false;
  EXPECT_TRUE(list.loadFromIniFile(file, nullptr, added));
  EXPECT_EQ(list.count(), 2);
  EXPECT_TRUE(list.IsShippedFile(file));
  EXPECT_FALSE(list.IsShippedFile(f.main + QStringLiteral("custom.CLM")));
  EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".old")));
  QFile in(file);
  in.open(QIODevice::ReadOnly);
  EXPECT_EQ(in.readAll(), before);

  // The station without an identifier gets the same one at every start, so a project finds it again.
  const TMeteo* noId = list.GetMeteo(list.IndexOfStationName(QStringLiteral("Sans Identifiant")));
  ASSERT_NE(noId, nullptr);
  EXPECT_TRUE(IsValidGUIDString(noId->MeteoId(), true)) << noId->MeteoId().toStdString();
  TMeteoList nextStart(f.main, f.cust);
  EXPECT_TRUE(nextStart.loadFromIniFile(file, nullptr, added));
  EXPECT_NE(nextStart.GetMeteoById(noId->MeteoId()), nullptr);
}

TEST(StationFile, BadFilesGiveMessagesAndLoadWhatTheyCan) {
  Folders f;
  TMeteoList list(f.main, f.cust, [](const QString& id, const QString& def) {
    return id == QStringLiteral("MeteoDataError") ? QStringLiteral("Data error in \"%s\" for %s") : def;
  });
  struct Case {
    const char* file;
    bool result;
    int stations;  // after the file
    const char* message;
  };
  const Case cases[] = {
      {"damaged.CLM", false, 1, "Data error in \"%1\" for 0CCCCCCC-1111-2222-3333-444444444444"},
      {"empty.CLM", false, 1, "Le fichier \"%1\" est vide ou incompréhensible"},
      {"new_v2.CLM", true, 2, nullptr},
      {"missing.CLM", false, 2, "Le fichier \"%1\" est vide ou incompréhensible"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString file = f.cust + QString::fromLatin1(c.file);
    if (QFileInfo::exists(fixture(QString::fromLatin1(c.file)))) f.copy(QString::fromLatin1(c.file), f.cust);
    QStringList messages;
    bool added = false;
    EXPECT_EQ(list.loadFromIniFile(file, &messages, added), c.result);
    EXPECT_EQ(list.count(), c.stations);
    const QStringList expected =
        c.message ? QStringList{QString::fromUtf8(c.message).arg(file)} : QStringList();
    EXPECT_EQ(messages, expected);
  }
  const TMeteo* geneva = list.GetMeteoById(QStringLiteral("0bbbbbbb-1111-2222-3333-444444444444"));
  ASSERT_NE(geneva, nullptr);
  EXPECT_EQ(geneva->station(), QStringLiteral("Genève Test"));
  EXPECT_EQ(geneva->MReference(),
            MakeMETReferences(QStringLiteral("SIA 2028"), QStringLiteral("2015"), 1, 0));
  EXPECT_EQ(geneva->Level(), 1);
  EXPECT_EQ(geneva->Data().HumRelHum[12], 0.83L);
}

TEST(StationFile, RedefinedStationWithOtherDataIsRefusedAndTheListedOneStays) {
  Folders f;
  TMeteoList list(f.main, f.cust);
  const QString file = f.copy(QStringLiteral("new_v2.CLM"), f.cust);
  bool added = false;
  ASSERT_TRUE(list.loadFromIniFile(file, nullptr, added));
  TMemIniFileEx ini(file);
  ini.WriteString(QStringLiteral("0BBBBBBB-1111-2222-3333-444444444444"), QStringLiteral("Te min"),
                  QStringLiteral("-30"));
  const QString other = f.cust + QStringLiteral("other.CLM");
  TMemIniFileEx copy(other);
  copy.SetStrings(ini.GetStrings());
  copy.UpdateFile();
  EXPECT_FALSE(list.loadFromIniFile(other, nullptr, added));
  EXPECT_FALSE(added);
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.GetMeteo(0)->Data().Te_min, -4);
}

// ---------------------------------------------------------------------------------------------------------
// Binary station files

TEST(StationFileMET, ReadsEveryValueOfARecordWhateverItsDataFlags) {
  FakeTharmelServices services;
  TMeteoList list{QString(), QString()};
  QStringList messages;
  ASSERT_TRUE(list.LoadFromMETFile(fixture(QStringLiteral("stations_v1.MET")), &messages));
  ASSERT_EQ(list.count(), 2);
  const TMeteo* col = list.GetMeteoById(QStringLiteral("11111111-2222-3333-4444-555555555555"));
  const TMeteo* dry = list.GetMeteoById(QStringLiteral("66666666-7777-8888-9999-AAAAAAAAAAAA"));
  ASSERT_TRUE(col && dry);
  EXPECT_EQ(col->station(), QStringLiteral("Fixture Col"));
  EXPECT_EQ(col->StationAbv(), QStringLiteral("FCOL"));
  EXPECT_EQ(col->Country(), QStringLiteral("FR"));
  EXPECT_EQ(col->ClimRegion(), QStringLiteral("Alpes"));
  EXPECT_EQ(col->Situation(), QStringLiteral("Nord"));
  EXPECT_EQ(col->MReference(), MakeMETReferences(QStringLiteral("Fixture"), QStringLiteral("1"), 3, 0));
  EXPECT_EQ(col->Altitude(), 1850);
  EXPECT_EQ(col->Data().Te_min, -14);
  EXPECT_EQ(col->Data().Te_Mth[2], 0.25L);
  EXPECT_EQ(col->Data().GW_Mth[12], 400);  // five times the horizontal value
  EXPECT_EQ(col->Data().HumTeMin2, -12);
  EXPECT_DOUBLE_EQ(double(col->Data().HumRelHum[7]), 0.6);
  EXPECT_EQ(col->Data().Te_Mth[0], 0);
  EXPECT_TRUE(col->CanSaveInProject());
  EXPECT_EQ(col->Level(), 0);
  // The second record has no humidity flag: its stored humidity values are taken all the same, and the
  // station counts as having all its data.
  const TMetDataDescs all{met_haveHum, met_havegeo, met_haveTherm};
  EXPECT_EQ(dry->DataPresent(), all);
  EXPECT_EQ(dry->station(), QStringLiteral("Fixture Sans Humidité"));
  EXPECT_EQ(dry->Country(), QString());  // index -1
  EXPECT_EQ(dry->Data().HumTeMin, 99);
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(dry->Data().HumTeMth[m], 99) << m;
    EXPECT_EQ(dry->Data().HumRelHum[m], 0.5L) << m;
  }
  EXPECT_EQ(list.countries(), QStringList{QStringLiteral("FR")});
  EXPECT_EQ(list.GetFileName(dry->ParentFileIndex()), fixture(QStringLiteral("stations_v1.MET")));

  // A station written with any flag byte reads back with every figure it was written with.
  QTemporaryDir temp;
  const TMetDataDescs flagBytes[] = {TMetDataDescs{}, TMetDataDescs{met_haveTherm},
                                     TMetDataDescs{met_haveHum, met_haveTherm},
                                     TMetDataDescs{met_havegeo, met_haveTherm}};
  for (const TMetDataDescs flags : flagBytes) {
    SCOPED_TRACE(int(flags.bits()));
    auto written = userStation(QStringLiteral("Sion"));
    written->Data().HumTeMth[7] = 21.5L;  // humidity temperatures of their own
    written->setDataPresent(flags);
    const QString file = temp.path() + QStringLiteral("/flags.MET");
    ASSERT_EQ(SaveToMETFile(file, {written.get()}, QByteArray()), QString());
    TMeteoList read{QString(), QString()};
    ASSERT_TRUE(read.LoadFromMETFile(file, &messages));
    ASSERT_EQ(read.count(), 1);
    expectSameStation(*written, *read.GetMeteo(0));
    EXPECT_EQ(read.GetMeteo(0)->DataPresent(), all);
  }
}

TEST(StationFileMET, DamagedFilesAreSkippedWithAMessage) {
  FakeTharmelServices services;
  struct Case {
    const char* file;
    bool result;
    int stations;
  };
  const Case cases[] = {
      {"truncated.MET", true, 1},  // the complete first record only
      {"damaged_table.MET", false, 0},
      {"missing.MET", false, 0},
      {"old_v1.CLM", false, 0},  // no binary station file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TMeteoList list{QString(), QString()};
    QStringList messages;
    EXPECT_EQ(list.LoadFromMETFile(fixture(QString::fromLatin1(c.file)), &messages), c.result);
    EXPECT_EQ(list.count(), c.stations);
    EXPECT_EQ(messages.size(), c.result ? 0 : 1);
    if (!c.result) {
      EXPECT_TRUE(messages.front().contains(QString::fromLatin1(c.file)));
    }
  }
}

TEST(StationFileMET, EncipheredRoundTripAndVersionRule) {
  KeyedServices services;
  QTemporaryDir temp;
  auto a = userStation(QStringLiteral("Alpha"));
  a->setDataPresent(TMetDataDescs{met_haveHum, met_havegeo, met_haveTherm});
  const QString v2 = temp.path() + QStringLiteral("/v2.MET");
  ASSERT_EQ(SaveToMETFile(v2, {a.get()}, stationKey()), QString());

  TMeteoList list{QString(), QString()};
  QStringList messages;
  ASSERT_TRUE(list.LoadFromMETFile(v2, &messages));
  ASSERT_EQ(list.count(), 1);
  expectSameStation(*a, *list.GetMeteo(0));
  EXPECT_FALSE(list.GetMeteo(0)->CanSaveInProject());  // from an enciphered file
  EXPECT_EQ(list.GetMeteo(0)->Level(), 0);

  // A record of the same station replaces the listed one only with a higher reference version.
  struct Case {
    int version;
    bool replaces;
  };
  for (const Case c : {Case{619, false}, Case{620, false}, Case{621, true}}) {
    SCOPED_TRACE(c.version);
    TMeteo b = *a;
    b.SetInfos(QStringLiteral("Beta"), QString(), QString(), QString(), QString(), 1, false);
    b.setMReference(MakeMETReferences(QStringLiteral("Klimvero"), QString(), c.version, 1));
    const QString other = temp.path() + QStringLiteral("/other.MET");
    ASSERT_EQ(SaveToMETFile(other, {&b}, QByteArray()), QString());
    TMeteoList l{QString(), QString()};
    ASSERT_TRUE(l.LoadFromMETFile(v2, nullptr));
    ASSERT_TRUE(l.LoadFromMETFile(other, nullptr));
    ASSERT_EQ(l.count(), 1);
    EXPECT_EQ(l.GetMeteo(0)->station(), c.replaces ? QStringLiteral("Beta") : QStringLiteral("Alpha"));
  }

  // A wrong key or no key: the file is skipped with a message.
  services.SetConfString(CipherKeySetting(TCipherKey::StationFile), QStringLiteral("wrong"),
                         QString::fromLatin1(kCipherKeySection));
  TMeteoList wrong{QString(), QString()};
  EXPECT_FALSE(wrong.LoadFromMETFile(v2, &messages));
  EXPECT_EQ(wrong.count(), 0);
  EXPECT_EQ(messages.size(), 1);
}

TEST(StationFileMET, ShippedStationsCarryTheSIA2028Figures) {
  KeyedServices services;
  TMeteoList list(testsupport::programDir() + QStringLiteral("/CLM"), QString());
  QStringList messages;
  ASSERT_TRUE(list.LoadFromMETFile(testsupport::programDir() + QStringLiteral("/CLM/SIA2028.MET"), &messages))
      << messages.join('\n').toStdString();
  list.sort();
  EXPECT_EQ(list.count(), 30);
  // Figures of data-src/climate/climate_sia2028_monthly.csv.
  const TMeteo* sion = list.GetMeteo(list.IndexOfStationName(QStringLiteral("Sion")));
  ASSERT_NE(sion, nullptr);
  EXPECT_EQ(sion->StationAbv(), QStringLiteral("SIO"));
  EXPECT_EQ(sion->Country(), QStringLiteral("CH"));
  EXPECT_EQ(sion->Altitude(), 482);
  EXPECT_EQ(sion->Data().Te_min, -6);
  EXPECT_EQ(sion->Data().Te_avr, 10.1L);
  EXPECT_EQ(sion->Data().Te_Mth[1], -0.1L);
  EXPECT_EQ(sion->Data().Te_Mth[7], 19.9L);
  EXPECT_EQ(sion->Data().GH_Mth[1], 145);
  EXPECT_EQ(sion->Data().GS_Mth[1], 236);
  EXPECT_EQ(sion->Data().GE_Mth[1], 62);
  EXPECT_EQ(sion->Data().GW_Mth[1], 102);
  EXPECT_EQ(sion->Data().GN_Mth[1], 46);
  EXPECT_EQ(sion->Data().HumRelHum[1], 0.799L);
  EXPECT_EQ(sion->MReference().reference, QStringLiteral("SIA 2028"));
  EXPECT_FALSE(sion->CanSaveInProject());
  // The default station of the program is among them.
  const TMeteo* zurich = list.GetMeteoById(QStringLiteral("26349B37-FEE1-47A4-8C62-FEC7DEE360A9"));
  ASSERT_NE(zurich, nullptr);
  EXPECT_EQ(zurich->station(), QStringLiteral("Zürich-MeteoSchweiz"));
  EXPECT_TRUE(list.IsShippedFile(testsupport::programDir() + QStringLiteral("/CLM/SIA2028.MET")));
}

// ---------------------------------------------------------------------------------------------------------
// The list's own operations

// Names with accents take their place in the display language's order, not after "Z".
TEST(StationList, NamesSortInTheDisplayLanguage) {
  FakeTharmelServices services;
  Folders f;
  TMeteoList list(f.main, f.cust);
  for (const char* name : {"Zermatt", "Évolène", "aarau"}) {
    auto station = userStation(QString::fromUtf8(name));
    ASSERT_TRUE(list.AddMeteo(station));
  }
  QStringList names;
  for (int i = 0; i < list.count(); ++i) names << list.GetMeteo(i)->station();
  EXPECT_EQ(names, (QStringList{"aarau", "Évolène", "Zermatt"}));
}

TEST(StationList, AddUpdateDeleteKeepTheCustomFileAndRefuseAStationInUse) {
  FakeTharmelServices services;
  Folders f;
  TMeteoList list(f.main, f.cust);
  EXPECT_EQ(list.GetFileName(-1), f.cust + QStringLiteral("custom.CLM"));
  auto zeta = userStation(QStringLiteral("Zeta"));
  auto alpha = userStation(QStringLiteral("alpha"));
  const QString zetaId = zeta->MeteoId(), alphaId = alpha->MeteoId();
  ASSERT_TRUE(list.AddMeteo(zeta));
  ASSERT_TRUE(list.AddMeteo(alpha));
  EXPECT_EQ(zeta, nullptr);
  // Ordered by name without regard to case; identifiers still found.
  EXPECT_EQ(list.GetMeteo(0)->station(), QStringLiteral("alpha"));
  EXPECT_EQ(list.IndexOfStationId(zetaId.toLower()), 1);
  // The same identifier again is refused and saves nothing.
  auto twin = userStation(QStringLiteral("Twin"));
  twin->setMeteoId(alphaId);
  EXPECT_FALSE(list.AddMeteo(twin));
  EXPECT_NE(twin, nullptr);

  const QString custom = f.cust + QStringLiteral("custom.CLM");
  TMeteoList reread(f.main, f.cust);
  bool added = false;
  ASSERT_TRUE(reread.loadFromIniFile(custom, nullptr, added));
  ASSERT_EQ(reread.count(), 2);
  expectSameStation(*list.GetMeteoById(alphaId), *reread.GetMeteoById(alphaId));
  EXPECT_EQ(reread.GetMeteoById(alphaId)->Level(), 1);
  EXPECT_EQ(reread.GetMeteoById(zetaId)->station(), QStringLiteral("Zeta"));

  // An update is saved into the file.
  TMeteo* z = list.GetMeteoById(zetaId);
  z->SetInfos(QStringLiteral("Aaron"), QStringLiteral("FR"), QString(), QString(), QString(), 1, false);
  ASSERT_TRUE(list.UpdateMeteo(z));
  EXPECT_EQ(list.GetMeteo(0), z);
  EXPECT_EQ(list.countries(), (QStringList{QStringLiteral("CH"), QStringLiteral("FR")}));
  EXPECT_EQ(TMemIniFileEx(custom).ReadString(zetaId, QStringLiteral("Name"), QString()),
            QStringLiteral("Aaron"));
  TMeteo stranger;
  EXPECT_FALSE(list.UpdateMeteo(&stranger));

  // The open project uses alpha: it stays, in the list and in the file.
  services.meteosOfProject = {alphaId};
  EXPECT_FALSE(list.DeleteMeteo(list.GetMeteoById(alphaId)));
  EXPECT_EQ(list.count(), 2);
  services.meteosOfProject.clear();
  ASSERT_TRUE(list.DeleteMeteo(list.GetMeteoById(alphaId)));
  ASSERT_TRUE(list.DeleteMeteo(list.GetMeteoById(zetaId)));
  EXPECT_EQ(list.count(), 0);
  // The last station gone: the file is deleted, its previous content kept beside it.
  EXPECT_FALSE(QFileInfo::exists(custom));
  EXPECT_TRUE(QFileInfo::exists(custom + QStringLiteral(".old")));
  EXPECT_FALSE(list.DeleteMeteo(nullptr));
}

TEST(StationList, ProjectBlocksBringTheirStationIntoTheList) {
  FakeTharmelServices services;
  Folders f;
  TMeteoList list(f.main, f.cust);
  auto listed = userStation(QStringLiteral("Listed"));
  TMeteo* listedRaw = listed.get();
  list.AddMeteo(listed);
  services.defaultMeteo = listedRaw;

  const QString blocks =
      QStringLiteral(
          "  station=Bloc\n  id=0EEEEEEE-1111-2222-3333-444444444444\n  Pays=\n  Te_min=-5\n"
          "  Te_Mth=0,1,2,3,4,5,6,7,8,9,10,11,12\n  HumRelHum=0.5,0.5\nEND\n"
          "  station=Protégée\n  protected=1\n  Référence=RT2005\n  "
          "id=0FFFFFFF-1111-2222-3333-444444444444\nEND\n"
          "  station=Listed\n  id=%1\nEND\n"
          "  station=Sans fin\n")
          .arg(listedRaw->MeteoId());
  QString text = blocks;
  QTextStream in(&text);
  QStringList messages;
  TMeteo* bloc = list.loadFromProjectFile(in, &messages);
  ASSERT_NE(bloc, nullptr);
  EXPECT_EQ(bloc->station(), QStringLiteral("Bloc"));
  EXPECT_EQ(bloc->Country(), QString());  // no default country in a project block
  EXPECT_EQ(bloc->Data().Te_Mth[0], 0);
  EXPECT_EQ(bloc->Data().Te_Mth[12], 12);
  EXPECT_EQ(bloc->Data().HumRelHum[2], 0.5L);
  EXPECT_EQ(bloc->Data().HumRelHum[3], -1);
  EXPECT_EQ(list.GetMeteoById(bloc->MeteoId()), bloc);
  EXPECT_TRUE(TMemIniFileEx(list.GetFileName(-1)).SectionExists(bloc->MeteoId()));

  EXPECT_EQ(list.loadFromProjectFile(in, &messages), listedRaw);  // protected, not listed: the default
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains(QStringLiteral("Protégée (RT2005)")));
  EXPECT_EQ(list.loadFromProjectFile(in, &messages), listedRaw);  // listed by identifier
  EXPECT_EQ(list.loadFromProjectFile(in, &messages), nullptr);    // no END
  EXPECT_EQ(list.count(), 2);
}

TEST(StationList, ProjectStationThatCannotBeSavedStaysListedWithAMessage) {
  FakeTharmelServices services;
  QTemporaryDir temp;
  const QString main = temp.path() + QStringLiteral("/CLM/");
  QDir().mkpath(main);
  // The custom folder's place is taken by a file, so the custom station file cannot be written.
  const QString blocker = temp.path() + QStringLiteral("/custom");
  {
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  TMeteoList list(main, blocker + QStringLiteral("/"));
  QString text = QStringLiteral(
      "  station=Bloc\n  id=0EEEEEEE-1111-2222-3333-444444444444\n  Te_min=-5\n"
      "  Te_Mth=0,1,2,3,4,5,6,7,8,9,10,11,12\n  HumRelHum=0.5,0.5\nEND\n"
      "BEGIN NEXT\n");
  QTextStream in(&text);
  QStringList messages, dataErrors;
  TMeteo* bloc = list.loadFromProjectFile(in, &messages, &dataErrors);
  ASSERT_NE(bloc, nullptr);
  EXPECT_EQ(list.GetMeteoById(bloc->MeteoId()), bloc);
  ASSERT_EQ(dataErrors.size(), 1);
  EXPECT_TRUE(dataErrors.front().contains(QStringLiteral("Bloc")));
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(in.readLine(), QStringLiteral("BEGIN NEXT"));  // the reader goes on after the block
}

// An old custom station file is kept in its old form while one of its stations does not read. What the user
// does with the other stations meanwhile reads back as done at the next start: a new station keeps its name
// and identifier, an edited one comes back once with its new name, a deleted one stays away.
TEST(StationList, ChangesToAKeptOldCustomFileReadBackAsWritten) {
  FakeTharmelServices services;
  Folders f;
  const QString custom = f.cust + QStringLiteral("custom.CLM");
  {
    QFile out(custom);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(
        "[Listed Id]\nid=0AAAAAAA-1111-2222-3333-444444444444\nTe min=-6\n"
        "Te Mth=1,2,5,9,13,17,19,18,15,10,5,2\n\n"
        "[No Id]\nTe min=-9.5\nTe Mth=-2,-1,3,7,11,15,17,16,13,8,2,-1\n\n"
        "[Broken]\nTe min=-4\nTe Mth=1,2,3,4,5,6,7,8,9,10,11,12\nHumTeMin=abc\n");
  }
  TMeteoList list(f.main, f.cust);
  bool added = false;
  EXPECT_FALSE(list.loadFromIniFile(custom, nullptr, added));
  ASSERT_EQ(list.count(), 2);
  EXPECT_FALSE(QFileInfo::exists(custom + QStringLiteral(".old")));  // kept in its old form

  auto made = userStation(QStringLiteral("Nouvelle"));
  const TMeteo copy = *made;
  ASSERT_TRUE(list.AddMeteo(made));
  TMeteo* noId = list.GetMeteo(list.IndexOfStationName(QStringLiteral("No Id")));
  ASSERT_NE(noId, nullptr);
  const QString noIdId = noId->MeteoId();
  noId->SetInfos(QStringLiteral("Renamed"), QStringLiteral("CH"), QString(), QString(), QString(), 1, false);
  ASSERT_TRUE(list.UpdateMeteo(noId));
  ASSERT_TRUE(list.DeleteMeteo(list.GetMeteoById(QStringLiteral("0AAAAAAA-1111-2222-3333-444444444444"))));

  TMeteoList next(f.main, f.cust);
  EXPECT_FALSE(next.loadFromIniFile(custom, nullptr, added));  // the broken station still does not read
  ASSERT_EQ(next.count(), 2);
  const TMeteo* back = next.GetMeteoById(copy.MeteoId());
  ASSERT_NE(back, nullptr);
  expectSameStation(copy, *back);
  const TMeteo* renamed = next.GetMeteoById(noIdId);
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->station(), QStringLiteral("Renamed"));
  EXPECT_EQ(renamed->Data().Te_min, -9.5L);
  EXPECT_EQ(next.GetMeteoById(QStringLiteral("0AAAAAAA-1111-2222-3333-444444444444")), nullptr);
  // The broken station is still there for the user to mend.
  EXPECT_TRUE(TMemIniFileEx(custom).SectionExists(QStringLiteral("Broken")));
}

// A project block that brings a listed station with another climate tells which climate the project now
// computes with; the same climate, or a block that brings no climate, says nothing.
TEST(StationList, ProjectBlockWithOtherValuesThanTheListedStationIsNamed) {
  FakeTharmelServices services;
  Folders f;
  TMeteoList list(f.main, f.cust);
  auto listed = userStation(QStringLiteral("Listed"));
  TMeteo* listedRaw = listed.get();
  ASSERT_TRUE(list.AddMeteo(listed));
  // The listed station's climate in the form of a project block (monthly temperatures and irradiation with
  // index 0 first).
  const TMonthlyCli& d = listedRaw->Data();
  const auto all13 = [](const TAExtended12& v) { return FloatArrayToStr(v, 0, QStringLiteral(",")); };
  const auto months = [](const TAExtended12& v) { return FloatArrayToStr(v, 1, QStringLiteral(",")); };
  const QString climate =
      QStringLiteral(
          "  Altitude=410\n  Te_min=%1\n  Te_avr=%2\n  Te_Mth=%3\n  GH_Mth=%4\n  GS_Mth=%5\n"
          "  GE_Mth=%6\n  GN_Mth=%7\n  GW_Mth=%8\n  HumTeMin=%9\n")
          .arg(FloatToStrDot(d.Te_min), FloatToStrDot(d.Te_avr), all13(d.Te_Mth), all13(d.GH_Mth),
               all13(d.GS_Mth), all13(d.GE_Mth), all13(d.GN_Mth), all13(d.GW_Mth),
               FloatToStrDot(d.HumTeMin)) +
      QStringLiteral("  HumTeMin2=%1\n  HumTeMth=%2\n  HumRelHum=%3\n")
          .arg(FloatToStrDot(d.HumTeMin2), months(d.HumTeMth), months(d.HumRelHum));
  const QString id = listedRaw->MeteoId();
  const QString head = QStringLiteral("  station=Listed\n  id=%1\n").arg(id);
  struct Case {
    const char* what;
    QString block;
    bool named;
  };
  const Case cases[] = {
      {"by identifier, same climate", head + climate + QStringLiteral("END\n"), false},
      {"by identifier, colder", head + QStringLiteral("  Te_min=-20\n") + climate + QStringLiteral("END\n"),
       true},
      {"by identifier, higher", head + QStringLiteral("  Altitude=900\n") + climate + QStringLiteral("END\n"),
       true},
      {"by name, colder",
       QStringLiteral("  station=listed\n  Te_min=-20\n  Te_Mth=%1\nEND\n").arg(all13(d.Te_Mth)), true},
      {"no climate", head + QStringLiteral("END\n"), false},
      {"protected", head + QStringLiteral("  protected=1\n  Te_min=-20\nEND\n"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString text = c.block;
    QTextStream in(&text);
    QStringList messages, dataErrors;
    EXPECT_EQ(list.loadFromProjectFile(in, &messages, &dataErrors), listedRaw);
    EXPECT_TRUE(messages.isEmpty());
    if (!c.named) {
      EXPECT_TRUE(dataErrors.isEmpty()) << dataErrors.join('\n').toStdString();
      continue;
    }
    ASSERT_EQ(dataErrors.size(), 1);
    EXPECT_TRUE(dataErrors.front().contains(listedRaw->DisplayNameWithCountry()));
    EXPECT_TRUE(dataErrors.front().contains(QDir::toNativeSeparators(list.GetFileName(-1))));
  }
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(listedRaw->Data().Te_min, -7.25L);
}
