/*
 * Turns a station's climate into the temperature and relative humidity outside and inside a
 * construction, and converts the references of climate data between fields, file text and display
 * text. FillOrmaOptions comes first: it copies the humidity data set of the station into the
 * calculation options, and the static GetOrma methods then work from those options alone. They
 * build on one another: the correction enters the exterior temperature, that temperature enters
 * the interior one and the RT2005 humidity rule, and the interior humidity can draw on all of
 * them. Index 0 stands for the design condition in the options, but is no month in the arrays.
 */
#include "uMeteos.h"

#include <algorithm>

#include "uCalendar.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uMathematique.h"

namespace {

// The humidity reference that selects the RT2005 rules, and the station references of the station classes.
const QString RT2005Reference = QStringLiteral("RT2005");
const QString SIA2028Reference = QStringLiteral("SIA 2028");
// MeteoClass needs this edition as well as the reference: "SIA 2028" with sub-reference "2015" is
// metClass_other.
const QString SIA2028Subref = QStringLiteral("2009");

// Altitude correction of the exterior temperature: 0.5 K per 100 m.
constexpr long double AltitudeCorrectionPerMetre = 0.5L / 100;
// RT2005 rules: altitude classes of the building and their corrections.
constexpr long double RT2005HighAltitude = 800;
// Both limits are compared with a strict "greater than": a building at exactly 400 m gets no
// correction, one at exactly 800 m still gets the middle one.
constexpr long double RT2005MidAltitude = 400;
constexpr long double RT2005HighCorrection = -4;
constexpr long double RT2005MidCorrection = -2;
// A roof against the exterior air is taken 2 K colder under the 2014 ISO rules.
constexpr long double RoofSkyCorrection = -2;
// Below this depth an element against the ground sees the annual mean temperature (SIA 180).
constexpr long double SIAGroundDepth = 3;
// RT2005 rules above RT2005MidAltitude: the exterior humidity is lowered by (Te + 273.15)·k / psat(Te).
constexpr long double KelvinOffset = 273.15L;
constexpr long double RT2005HumidityFactorOld = 0.59690052L;
constexpr long double RT2005HumidityFactor2014 = 0.597366L;

bool isMonth(int m) {
  return m >= FirstMonth && m <= LastMonth;
}

// The lowest value of months 1..12.
long double lowestMonth(const TAExtended12& values) {
  // The search starts after index 0, which is no month; a zero carried there would otherwise win
  // over twelve positive values.
  return *std::min_element(values.begin() + FirstMonth, values.end());
}

// The station temperature of month m, or the design minimum for m = 0.
long double stationTe(const TOrmaCalcOptions& opts, int m) {
  return m == 0 ? opts.TeMin : opts.TeMetoMth[m];
}

// The altitude at which the exterior humidity is taken.
long double humidityAltitude(const TOrmaCalcOptions& opts) {
  // RT2005 uses the building altitude whatever CorrectMeteoWithAlt says, while SIA does so only
  // when that option is set.
  if ((opts.NormForCalc == ormanorm_SIA && opts.CorrectMeteoWithAlt) || TMeteo::UsesRT2005Rules(opts))
    return opts.BldAltitude;
  return opts.StationAltitude;
}

QString cut(const QString& text, int length) {
  return text.left(length);
}

int intOrZero(const QString& text) {
  // Qt refuses the whole text when a part of it is no digit or the number overflows, so "12a"
  // gives 0 and not 12.
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  return ok ? v : 0;
}

// A sub-reference that names an edition: a year of four digits.
constexpr int EditionDigits = 4;
// A sub-reference that names the month of a generation: year × KlimveroSubrefYearScale + month.
constexpr int GenerationMonthDigits = 6;

bool isDigits(const QString& text, int count) {
  // Only the ASCII digits pass, so a caller can convert the text with toInt without checking
  // again.
  return text.size() == count &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The generator's version as it names itself: 620 is "6.2", 605 "6.05", 600 "6".
QString generatorVersion(int version) {
  const int whole = version / KlimveroVersionScale;
  const int part = version % KlimveroVersionScale;
  if (part == 0) return QString::number(whole);
  // The decimals are padded to the digits of the largest remainder, 99, hence two: 605 leaves 5,
  // which becomes "05" and gives "6.05". Without the padding it would read "6.5", which is 650.
  // The loop that drops zeros ends because a remainder of 0 has already returned.
  const int width = int(QString::number(KlimveroVersionScale - 1).size());
  QString decimals = QStringLiteral("%1").arg(part, width, 10, QLatin1Char('0'));
  while (decimals.endsWith(u'0')) decimals.chop(1);
  return QString::number(whole) + u'.' + decimals;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Records

bool SameMonthlyCli(const TMonthlyCli& a, const TMonthlyCli& b) {
  if (a.Te_min != b.Te_min || a.Te_avr != b.Te_avr || a.HumTeMin != b.HumTeMin || a.HumTeMin2 != b.HumTeMin2)
    return false;
  const auto same = [](const TAExtended12& x, const TAExtended12& y) {
    // Index 0 is left out, so two climates that differ only there count as the same.
    return SameFloatArraysExact(x, y, FirstMonth, LastMonth);
  };
  return same(a.Te_Mth, b.Te_Mth) && same(a.GH_Mth, b.GH_Mth) && same(a.GS_Mth, b.GS_Mth) &&
         same(a.GE_Mth, b.GE_Mth) && same(a.GN_Mth, b.GN_Mth) && same(a.GW_Mth, b.GW_Mth) &&
         same(a.HumTeMth, b.HumTeMth) && same(a.HumRelHum, b.HumRelHum);
}

TMETReferences MakeMETReferences(const QString& reference, const QString& subref, int version, int subver) {
  TMETReferences r;
  // Trimming comes before cutting, so that leading blanks do not use up the permitted length.
  r.reference = cut(reference.trimmed(), MetReferenceMaxLength);
  r.subref = cut(subref.trimmed(), MetSubrefMaxLength);
  r.Version = version;
  r.subver = subver;
  return r;
}

QString METReferencesToText(const TMETReferences& ref) {
  // As soon as one extra part is given, all four are written, zeros and empty texts included, so
  // that each keeps its position for TextToMETReferences: "SIA 2028" with "2009" becomes "SIA
  // 2028¦2009¦0¦0".
  if (ref.Version > 0 || !ref.subref.isEmpty() || ref.subver > 0) {
    const QChar sep(MetReferenceSeparator);
    return ref.reference.trimmed() + sep + ref.subref.trimmed() + sep + QString::number(ref.Version) + sep +
           QString::number(ref.subver);
  }
  return ref.reference.trimmed();
}

QString METAltitudeDisplayText(long double altitude) {
  constexpr int kAltitudeDecimals = 1;
  return FormatDisplayRounded(double(altitude), kAltitudeDecimals);
}

QString METReferencesDisplayText(const TMETReferences& ref) {
  const QString source = ref.reference.trimmed();
  const QString subref = ref.subref.trimmed();
  const QString separator = QStringLiteral(", ");
  // Generated data: the generator with its version and the month of the generation.
  if (source.compare(KlimveroReferenceText, Qt::CaseInsensitive) == 0 &&
      isDigits(subref, GenerationMonthDigits)) {
    // For example 202405 gives year 2024 and month 5. With 202413 the month is 13, so the text
    // falls through to the general form below, which shows the six digits unchanged.
    const int year = subref.toInt() / KlimveroSubrefYearScale;
    const int month = subref.toInt() % KlimveroSubrefYearScale;
    if (isMonth(month)) {
      const QString generator = ref.Version > 0 ? source + u' ' + generatorVersion(ref.Version) : source;
      const QString when = LanguageLocale(DisplayLanguage()).monthName(month) + u' ' + QString::number(year);
      return generator + separator + translated("MeteoRefGenerated", "généré en %1").arg(when);
    }
  }
  QStringList parts;
  if (!source.isEmpty()) parts << source;
  if (isDigits(subref, EditionDigits))
    parts << translated("MeteoRefEdition", "édition %1").arg(subref);
  else if (!subref.isEmpty())
    parts << subref;
  // A sub-version alone still shows the version in front of it: version 0 with sub-version 2 reads
  // "0.2", version 1 without sub-version reads "1".
  if (ref.Version > 0 || ref.subver > 0) {
    QString number = QString::number(ref.Version);
    if (ref.subver > 0) number += u'.' + QString::number(ref.subver);
    parts << translated("MeteoRefVersion", "version %1").arg(number);
  }
  return parts.join(separator);
}

TMETReferences TextToMETReferences(const QString& text) {
  const QStringList parts = text.split(QChar(MetReferenceSeparator));
  // Split at the first three separators only: the rest, separators included, is the sub-version.
  const QString reference = parts.value(0);
  // QStringList::value gives an empty string for a position that does not exist, so short texts
  // need no length check.
  const QString subref = parts.value(1);
  const QString version = parts.value(2);
  // A surplus separator stays inside this text, which is then no integer: "a¦b¦1¦2¦3" gives
  // version 1 and sub-version 0.
  const QString subver = parts.size() > 3 ? parts.mid(3).join(QChar(MetReferenceSeparator)) : QString();
  return MakeMETReferences(reference, subref, intOrZero(version), intOrZero(subver));
}

// ---------------------------------------------------------------------------------------------------------
// TMeteo

TMeteo::TMeteo(TMeteoList* aParent, int aParentFileIndex)
    : FParentList(aParent), FParentFileIndex(aParentFileIndex) {}

void TMeteo::SetInfos(const QString& aStation, const QString& acountry, const QString& astate,
                      const QString& aClimRegion, const QString& aSituation, int aLevel, bool resetId) {
  // The constructor leaves the identifier empty, so a new station needs resetId or setMeteoId
  // before it can be found by identifier.
  if (resetId) FMeteoId = NewGUIDString();
  FStation = TrimBlanks(aStation);
  FCountry = TrimBlanks(acountry);
  FState = TrimBlanks(astate);
  FClimRegion = TrimBlanks(aClimRegion);
  FSituation = TrimBlanks(aSituation);
  FLevel = aLevel;
}

long double TMeteo::Tem() const {
  if (MeteoDayWeights[0] == 0) return MeteoNoMean;
  long double sum = 0;
  // This mean uses Te_Mth, whereas TeAvr in FillOrmaOptions comes from HumTeMth, so the two can
  // differ for the same station.
  for (int m = FirstMonth; m <= LastMonth; ++m) sum += MeteoDayWeights[m] * FData.Te_Mth[m];
  return sum / MeteoDayWeights[0];
}

void TMeteo::FillOrmaOptions(TOrmaCalcOptions& opts) {
  // The GetOrma methods do not follow this pointer but use the values copied below; after a change
  // to the station the options must be filled again.
  opts.meteo = this;
  opts.TeMin = FData.HumTeMin;
  opts.StationAltitude = FAltitude;
  if (opts.DefaultAltitude) opts.BldAltitude = FAltitude;
  opts.Humref = FHumRef.reference;
  // No design humidity comes with a station. The 0 makes GetOrmaHre fall back to the humidity by
  // altitude for m = 0 wherever it would use the station value.
  opts.HReMin = 0;
  opts.TeMetoMth = FData.HumTeMth;
  opts.HreMth = FData.HumRelHum;
  long double sum = 0;
  long double days = 0;
  for (int m = FirstMonth; m <= LastMonth; ++m) {
    sum += MeteoDayWeights[m] * FData.HumTeMth[m];
    days += MeteoDayWeights[m];
  }
  opts.TeAvr = sum / days;
}

bool TMeteo::UsesRT2005Rules(const TOrmaCalcOptions& opts) {
  return opts.Humref.compare(RT2005Reference, Qt::CaseInsensitive) == 0;
}

long double TMeteo::GetOrmaTCorrection(const TOrmaCalcOptions& opts) {
  const bool iso2014 = opts.NormForCalc == ormanorm_ISO && opts.NormVersion == unVer2014;
  const bool siaOld = opts.NormForCalc == ormanorm_SIA && opts.NormVersion == unVerOld;
  long double correction = 0;
  if ((siaOld || iso2014) && opts.CorrectMeteoWithAlt) {
    // A building above its station becomes colder: station 400 m, building 1000 m gives -600 ×
    // 0.005 = -3 K. This branch comes before the RT2005 steps, so the two altitude corrections are
    // never added together.
    correction = (opts.StationAltitude - opts.BldAltitude) * AltitudeCorrectionPerMetre;
  } else if (UsesRT2005Rules(opts)) {
    if (opts.BldAltitude > RT2005HighAltitude)
      correction = RT2005HighCorrection;
    else if (opts.BldAltitude > RT2005MidAltitude)
      correction = RT2005MidCorrection;
  }
  // The roof correction adds to whichever altitude correction was chosen above: -3 K becomes -5 K.
  if (iso2014 && opts.OwnerEnvType == evtp_roof && opts.OwnerEnvAgainst == uag_ext)
    correction += RoofSkyCorrection;
  return correction;
}

long double TMeteo::GetOrmaTe(const TOrmaCalcOptions& opts, int m, bool forceAgExt) {
  if (m < 0 || m > LastMonth) return 0;
  const long double t = stationTe(opts, m);
  // Depth 0 against the ground does not enter here and is treated as exterior air further down.
  if (opts.OwnerEnvAgainst == uag_Earth && opts.DepthEnv > 0 && !forceAgExt) {
    long double ground = opts.TeAvr;
    if (opts.NormForCalc == ormanorm_SIA) {
      // Linear from the exterior temperature at the surface to the annual mean at 3 m: at 1.5 m
      // with t = 0 and a mean of 10 the result is 5. From 3 m on, ground keeps the annual mean set
      // above.
      if (opts.DepthEnv < SIAGroundDepth) ground = t + opts.DepthEnv / SIAGroundDepth * (opts.TeAvr - t);
    } else if (opts.NormVersion == unVer2014) {
      // The ground follows the exterior with a month's delay: the mean of the annual mean and the previous
      // month (December for January). The design condition has no previous month; its delayed value is the
      // design minimum itself, the coldest condition.
      const long double previous = m == 0 ? opts.TeMin : opts.TeMetoMth[m == FirstMonth ? LastMonth : m - 1];
      // With an annual mean of 10 and a previous month of 2 the ground is at 6. Under the older
      // non-SIA rules neither branch applies and the annual mean stands.
      ground = (opts.TeAvr + previous) / 2;
    }
    // The values mixed above are uncorrected, so the correction enters exactly once.
    return ground + GetOrmaTCorrection(opts);
  }
  if (forceAgExt || opts.OwnerEnvAgainst == uag_ext || opts.OwnerEnvAgainst == uag_Earth)
    return GetOrmaTCorrection(opts) + t;
  switch (opts.TeType) {
    case ormaTT_Constant:
      // Constant and custom temperatures are taken as entered, without altitude, RT2005 or roof
      // correction; only the delta type starts from the corrected station value.
      return opts.TeConst;
    case ormaTT_varDelta:
      return GetOrmaTCorrection(opts) + t + opts.TeVarDelta;
    case ormaTT_varCustom:
      return m == 0 ? lowestMonth(opts.TeCustMth) : opts.TeCustMth[m];
  }
  return 0;
}

long double TMeteo::GetOrmaTi(const TOrmaCalcOptions& opts, int m) {
  if (!isMonth(m)) return 0;
  switch (opts.TiType) {
    case ormaTT_Constant:
      return opts.TiConst;
    case ormaTT_varDelta:
      // Forcing the exterior air keeps the interior temperature independent of what the element
      // borders on, be it the ground or another space.
      return GetOrmaTe(opts, m, true) + opts.TiVarDelta;
    case ormaTT_varCustom:
      return opts.TiCustMth[m];
  }
  return 0;
}

long double TMeteo::GetOrmaHre(const TOrmaCalcOptions& opts, int m) {
  if (m < 0 || m > LastMonth) return 0;
  const long double altitude = humidityAltitude(opts);
  // Kept as a function because the value is needed only under SIA or as the fallback at the end.
  const auto byAltitude = [&] { return OutdoorHumidityByAltitude(m, 0, altitude); };

  long double station = m == 0 ? opts.HReMin : opts.HreMth[m];
  if (UsesRT2005Rules(opts) && altitude > RT2005MidAltitude) {
    const long double te = GetOrmaTe(opts, m, false);
    const long double p = SaturationVapourPressureDefault(te);
    const long double k = opts.NormVersion == unVer2014 ? RT2005HumidityFactor2014 : RT2005HumidityFactorOld;
    // The guard avoids dividing by zero. A station value of 0 or -1 only becomes more negative
    // here, so it still reaches the fallback below.
    if (p > 0) station -= (te + KelvinOffset) * k / p;
  }
  // Under SIA the station's monthly humidities are not used: the humidity against exterior air
  // comes from the altitude alone.
  const auto asExterior = [&] { return opts.NormForCalc == ormanorm_SIA ? byAltitude() : station; };

  long double result = 0;
  // Ground counts as saturated, from depth 0 on, whereas GetOrmaTe applies its ground temperature
  // only to depths above 0.
  if (opts.OwnerEnvAgainst == uag_Earth && opts.DepthEnv >= 0) {
    result = 1;
  } else if (opts.OwnerEnvAgainst == uag_ext) {
    result = asExterior();
  } else {
    switch (opts.HreType) {
      case ormaHT_Ext:
        result = asExterior();
        break;
      case ormaHT_Constant:
        result = opts.HreConst;
        break;
      case ormaHT_varCustom:
        result = m == 0 ? lowestMonth(opts.HreCust) : opts.HreCust[m];
        break;
    }
  }
  // Catches every case without a usable value: the -1 of a station without humidity data, the 0 of
  // the design condition, a custom value of 0, or an RT2005 reduction that went below zero.
  if (result <= 0) result = byAltitude();
  return std::min(result, 1.0L);
}

long double TMeteo::GetOrmaHri(const TOrmaCalcOptions& opts, int m) {
  if (!isMonth(m)) return 0;
  long double result = 0;
  switch (opts.HriType) {
    case ormaHT_Ext:
      // IndoorRelativeHumidity delivers percent, hence the division by 100; the constant and
      // custom values are already fractions. Only the upper limit of 1 is applied afterwards,
      // there is no fallback for 0 as in GetOrmaHre.
      result = IndoorRelativeHumidity(opts.NormVersion == unVer2014, GetOrmaTe(opts, m, true),
                                      GetOrmaTi(opts, m), GetOrmaHre(opts, m)) /
               100;
      break;
    case ormaHT_Constant:
      result = opts.HriConst;
      break;
    case ormaHT_varCustom:
      result = opts.HriCust[m];
      break;
  }
  return std::min(result, 1.0L);
}

TMeteoClass TMeteo::MeteoClass() const {
  // The class follows the reference of the station's main data, while UsesRT2005Rules looks at the
  // humidity reference, so a station can have this class without its calculation using the RT2005
  // rules.
  if (FReference.reference.compare(RT2005Reference, Qt::CaseInsensitive) == 0) return metClass_RT2005;
  if (FReference.reference.compare(SIA2028Reference, Qt::CaseInsensitive) == 0 &&
      FReference.subref.compare(SIA2028Subref, Qt::CaseInsensitive) == 0)
    return metClass_SIA2028;
  return metClass_other;
}

QString TMeteo::DisplayNameWithCountry() const {
  return FStation + QStringLiteral(" (") + FCountry + QLatin1Char(')');
}
