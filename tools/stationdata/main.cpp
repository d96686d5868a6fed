// vitrel-stationdata: makes the shipped binary climate station file from the monthly SIA 2028 figures.
//
//   vitrel-stationdata --src CSV --out FILE [--opt FILE]
//
// The source is data-src/climate/climate_sia2028_monthly.csv (comment lines starting with '#', a header
// line, then 13 lines per station: months 1..12 and the year as month 13). Each station becomes one record:
//   name, abbreviation (the station code), country "CH", climatic region and situation (the SIA 2028 codes),
//   latitude, longitude, altitude, design temperature (norm_temp_C) as minimum temperature, the annual mean,
//   the monthly temperatures and irradiation (MJ/m² on the horizontal and the four vertical planes), and as
//   humidity data the same temperatures with the relative humidity derived in the source file from its
//   mixing ratio.
// Identifiers are fixed name-based GUIDs of the station code, so the stations keep them from build to build;
// Zürich-MeteoSchweiz carries the identifier of the program's default station.
// The file is enciphered with the station-file key of the option file (--opt, default data/Vitrel.opt).
// Beside it the tool writes the site lists of the new-station dialog, "countries.dat" and "cities.dat"
// (header line, then "code;name;" and "name;country code;;latitude;longitude;altitude;site type"), with the
// stations as sites of the open site type 0.
// The tool stops at the first bad line with a message naming it and exits with 1.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QUuid>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "uCipherKeys.h"
#include "uHelpers.h"
#include "uMeteos.h"
#include "uuue.h"

namespace {

// Namespace of the stations' name-based identifiers.
const QUuid StationIdNamespace(QStringLiteral("{31f11520-2a3f-45ab-a139-f75d5cf734d0}"));
const QString DefaultStationCode = QStringLiteral("SMA");
const QString DefaultStationId = QStringLiteral("26349B37-FEE1-47A4-8C62-FEC7DEE360A9");
const QString Country = QStringLiteral("CH");
const QString CountryName = QStringLiteral("Suisse");
const QString Reference = QStringLiteral("SIA 2028");
const QString ReferenceEdition = QStringLiteral("2015");
constexpr int ReferenceVersion = 1;
constexpr int YearRow = 13;
constexpr long double Percent = 100;
// Significant digits of the relative humidity fractions (the source gives one decimal in %).
constexpr int HumidityDigits = 3;

int fail(const QString& message) {
  std::fprintf(stderr, "vitrel-stationdata: %s\n", qPrintable(message));
  return 1;
}

struct Columns {
  int station = -1, code = -1, lat = -1, lon = -1, alt = -1, norm = -1, region = -1, situation = -1,
      month = -1, t = -1, h = -1, s = -1, e = -1, w = -1, n = -1, rh = -1;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString src, out, opt = QStringLiteral("data/Vitrel.opt");
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--src"))
      src = args[i + 1];
    else if (args[i] == QLatin1String("--out"))
      out = args[i + 1];
    else if (args[i] == QLatin1String("--opt"))
      opt = args[i + 1];
    else
      return fail(QStringLiteral("unknown option ") + args[i]);
  }
  if (src.isEmpty() || out.isEmpty()) {
    std::fputs("usage: vitrel-stationdata --src CSV --out FILE [--opt FILE]\n", stderr);
    return 2;
  }
  QString keyValue, error;
  if (!ReadCipherKeySetting(opt, TCipherKey::StationFile, keyValue, &error)) return fail(error);
  const QByteArray keyText = CipherKeyTextFromSetting(TCipherKey::StationFile, keyValue);

  QFile file(src);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return fail(src + QStringLiteral(": ") + file.errorString());
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));

  Columns c;
  std::vector<std::unique_ptr<TMeteo>> stations;
  std::map<QString, TMeteo*> byCode;
  for (int lineNo = 0; lineNo < lines.size(); ++lineNo) {
    const QString line = lines[lineNo].trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList f = line.split(QLatin1Char(','));
    const QString where = src + QStringLiteral(":") + QString::number(lineNo + 1);
    if (c.station < 0) {
      const auto col = [&](const char* name) { return int(f.indexOf(QString::fromLatin1(name))); };
      c = {col("station"),      col("code"),         col("latitude"),      col("longitude"),
           col("altitude_m"),   col("norm_temp_C"),  col("climate_code"),  col("situation_code"),
           col("month"),        col("T_mean_C"),     col("H_horiz_MJ_m2"), col("S_vert_MJ_m2"),
           col("E_vert_MJ_m2"), col("W_vert_MJ_m2"), col("N_vert_MJ_m2"),  col("RH_derived_pct")};
      for (int v : {c.station, c.code, c.lat, c.lon, c.alt, c.norm, c.region, c.situation, c.month, c.t, c.h,
                    c.s, c.e, c.w, c.n, c.rh})
        if (v < 0) return fail(where + QStringLiteral(": a column is missing in the header"));
      continue;
    }
    bool ok = true;
    const auto num = [&](int column) {
      long double v = 0;
      if (column >= f.size() || !TryStrToFloatDot(f[column], v)) ok = false;
      return v;
    };
    const int month = int(num(c.month));
    if (!ok || month < 1 || month > YearRow || f.size() <= c.rh)
      return fail(where + QStringLiteral(": not a station line"));
    const QString code = f[c.code].trimmed();
    TMeteo*& station = byCode[code];
    if (!station) {
      stations.push_back(std::make_unique<TMeteo>());
      station = stations.back().get();
      station->SetInfos(f[c.station], Country, QString(), f[c.region], f[c.situation], 0, false);
      station->setMeteoId(
          code == DefaultStationCode
              ? DefaultStationId
              : QUuid::createUuidV5(StationIdNamespace, code).toString(QUuid::WithoutBraces).toUpper());
      station->setStationAbv(code);
      station->setLatitude(num(c.lat));
      station->setLongitude(num(c.lon));
      station->setAltitude(num(c.alt));
      const TMETReferences ref = MakeMETReferences(Reference, ReferenceEdition, ReferenceVersion, 0);
      station->setMReference(ref);
      station->setHumReference(ref);
      station->setDataPresent(TMetDataDescs{met_haveHum, met_havegeo, met_haveTherm});
      TMonthlyCli& d = station->Data();
      d.Te_min = d.HumTeMin = d.HumTeMin2 = num(c.norm);
    }
    TMonthlyCli& d = station->Data();
    if (month == YearRow) {
      d.Te_avr = num(c.t);
    } else {
      d.Te_Mth[month] = d.HumTeMth[month] = num(c.t);
      d.GH_Mth[month] = num(c.h);
      d.GS_Mth[month] = num(c.s);
      d.GE_Mth[month] = num(c.e);
      d.GW_Mth[month] = num(c.w);
      d.GN_Mth[month] = num(c.n);
      d.HumRelHum[month] = RoundSignificant(HumidityDigits, num(c.rh) / Percent);
    }
    if (!ok) return fail(where + QStringLiteral(": a value is not a number"));
  }
  if (stations.empty()) return fail(src + QStringLiteral(": no station"));
  std::vector<const TMeteo*> list;
  for (const auto& s : stations) list.push_back(s.get());
  QDir().mkpath(QFileInfo(out).absolutePath());
  error = SaveToMETFile(out, list, keyText);
  if (!error.isEmpty()) return fail(out + QStringLiteral(": ") + error);
  // Site lists (Windows-1252, like the other plain files of the climate folder).
  const QString folder = QFileInfo(out).absolutePath() + QLatin1Char('/');
  QByteArray countries =
      "code;name\r\n" + AnsiBytes(Country + QLatin1Char(';') + CountryName + QLatin1Char(';')) + "\r\n";
  QByteArray cities = "name;country;;latitude;longitude;altitude;site\r\n";
  for (const TMeteo* st : list)
    cities += AnsiBytes(QStringList{st->station(), st->Country(), QString(), FloatToStrDot(st->Latitude()),
                                    FloatToStrDot(st->Longitude()), FloatToStrDot(st->Altitude()),
                                    QStringLiteral("0")}
                            .join(QLatin1Char(';'))) +
              "\r\n";
  for (const auto& [name, bytes] : {std::pair{QStringLiteral("countries.dat"), countries},
                                    std::pair{QStringLiteral("cities.dat"), cities}}) {
    QSaveFile f(folder + name);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
      return fail(folder + name + QStringLiteral(": ") + f.errorString());
  }
  std::printf("vitrel-stationdata: %zu stations written to %s\n", list.size(), qPrintable(out));
  return 0;
}
