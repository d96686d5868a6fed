/*
 * Fills, describes, stores and restores the options of a thermal and humidity calculation.
 * InitCalcOptions sets the defaults, and both readers start from it before they lay the stored
 * values over them. The option file and the project block take most of their keys from the same
 * tables, so an entry in one of those tables serves writing and reading alike. The text functions
 * build the short description and the HTML summary, whose monthly figures come from TMeteo. When
 * options are read, the station has to be chosen first, then its climate filled in, and the user's
 * own altitude and monthly values read last.
 */
#include "uOrmaCalcOptions.h"

#include <QTextStream>

#include <exception>

#include "uCalendar.h"
#include "uDicoText.h"
#include "uHelpers.h"
#include "uMeteos.h"
#include "uTharmelServices.h"

namespace {

// Set through SetCalcOptionsSurfResistances and used by CalcOptionsToHTML. While it is null, the
// summary leaves out the Rsi and Rse lines.
TCalcOptionsSurfResistances gSurfResistances = nullptr;

// Every key in the option file is read and written under this section; the project block uses the
// same constant as its BEGIN name.
const QString Section = QString::fromLatin1(OrmaCalcOptionsSection);
const QString CrLf = QStringLiteral("\r\n");
// The humidity reference under which the summary shows the building altitude for the ISO norm.
const QString RT2005HumidityReference = QStringLiteral("RT2005");

// Digits of the numbers of the texts and the summary.
constexpr int SignificantDigits = 2;
constexpr int AltitudeDigits = 3;
constexpr int DepthDecimals = 2;
// Relative humidity is held as a fraction and shown in percent: 0.7 becomes 70.
constexpr long double PercentPerUnit = 100;
// Width of the key column of a project block beyond the indentation of its lines.
constexpr int ProjectKeyWidth = 17;

// Defaults of the options.
constexpr long double DefaultTi = 20;
constexpr long double DefaultTiVarDelta = 10;
constexpr long double DefaultHri = 0.7L;
constexpr long double DefaultHre = 0.5L;

// Turns plain text into HTML text. It belongs around names, labels and values, not around markup
// that has been built already, whose tags would then show as text.
QString esc(const QString& text) {
  return text.toHtmlEscaped();
}

// ---- Keys: the option file and the project block share most of them ----
struct TFlagPair {
  // The spelling is part of both stored formats, so renaming a key makes values saved under the
  // old name unreadable.
  const char* key;
  TOrmacalcOptOpt overridable;
  TOrmacalcOptOpt overridden;
};
// One entry for each side that can be overridden. Saving, loading, writing and reading all loop
// over this table.
const TFlagPair OverrideFlags[] = {
    {"InternalOverriden", ormaOOpt_InternalOverridable, ormaOOpt_InternalOverriden},
    {"ExternalOverriden", ormaOOpt_ExternalOverridable, ormaOOpt_ExternalOverriden},
};

// Ties a stored key to the member it fills. The member pointer is applied to whichever options
// object is at hand, as in options.*r.field, so one table serves reading and writing.
struct TRealKey {
  const char* key;
  long double TOrmaCalcOptions::*field;
};
// These go into the option file and into the project block.
const TRealKey ConstKeys[] = {
    {"TiConst", &TOrmaCalcOptions::TiConst},       {"TeConst", &TOrmaCalcOptions::TeConst},
    {"TiVarDelta", &TOrmaCalcOptions::TiVarDelta}, {"TeVarDelta", &TOrmaCalcOptions::TeVarDelta},
    {"HriConst", &TOrmaCalcOptions::HriConst},     {"HreConst", &TOrmaCalcOptions::HreConst},
};
// Kept apart from ConstKeys because these go only into the option file; the project block neither
// writes nor reads them.
const TRealKey UserResistanceKeys[] = {
    {"userRsi", &TOrmaCalcOptions::userRsi},
    {"userRse", &TOrmaCalcOptions::userRse},
};

// Like TRealKey, but for an array of twelve monthly values stored as one comma-separated text.
struct TMonthsKey {
  const char* key;
  TAExtended12 TOrmaCalcOptions::*field;
};
const TMonthsKey MonthKeys[] = {
    {"TeCustMth", &TOrmaCalcOptions::TeCustMth},
    {"TiCustMth", &TOrmaCalcOptions::TiCustMth},
    {"HreCust", &TOrmaCalcOptions::HreCust},
    {"HriCust", &TOrmaCalcOptions::HriCust},
};

// A side counts as overridden only when both flags are set; this is what gets stored as 1.
bool hasBoth(const TOrmaCalcOptions& o, const TFlagPair& f) {
  return o.options.contains(f.overridable) && o.options.contains(f.overridden);
}

// Switching on sets both flags, so that hasBoth holds afterwards. Switching off removes only the
// overridden flag and leaves the permission to override as it was.
void applyOverride(TOrmaCalcOptions& o, const TFlagPair& f, bool on) {
  if (on) {
    o.options.include(f.overridable).include(f.overridden);
  } else {
    o.options.exclude(f.overridden);
  }
}

// Counterpart of textToMonths, which splits at this same comma, so the two separators must change
// together.
QString monthsToText(const TAExtended12& values) {
  return FloatArrayToStr(values, FirstMonth, QStringLiteral(","));
}

// Months 1..12 from exactly twelve comma-separated numbers; any other count or any value that does not
// read leaves the array as it is. Returns false for a text that is given but not used.
bool textToMonths(const QString& text, TAExtended12& values) {
  // A blank text means that nothing was given: it changes nothing and is not an error.
  if (TrimBlanks(text).isEmpty()) return true;
  const QStringList items = text.split(QLatin1Char(','));
  // Empty items count too, so twelve numbers followed by a trailing comma make thirteen items and
  // are refused.
  if (items.size() != MonthsPerYear) return false;
  // Parsing goes into a copy. If the seventh number does not read, the six before it are dropped
  // with the copy and the caller's array stays whole.
  TAExtended12 read = values;
  for (int i = 0; i < MonthsPerYear; ++i)
    if (!TryStrToFloatDot(items[i].trimmed(), read[FirstMonth + i])) return false;
  values = read;
  return true;
}

// Gives GetOrmaTe the signature of TMonthValue by fixing its third argument, so that monthTable
// can call it like the other three getters.
long double monthTe(const TOrmaCalcOptions& o, int m) {
  return TMeteo::GetOrmaTe(o, m, false);
}

// The station's identifier and humidity reference become the options'.
void takeStation(TOrmaCalcOptions& o, TMeteo* station) {
  // Sets the pointer and the reference only. The climate values still belong to the former station
  // until fillFromStation runs.
  o.meteo = station;
  o.Humref = station->HumReference().reference;
}

// The climate fields when there is no station at all.
void clearStationFields(TOrmaCalcOptions& o) {
  o.meteo = nullptr;
  o.TeMin = 0;
  o.HReMin = 0;
  o.TeAvr = 0;
  o.StationAltitude = 0;
  // An altitude entered by the user survives the loss of the station; only a default one is reset.
  if (o.DefaultAltitude) o.BldAltitude = 0;
  o.Humref.clear();
  o.TeMetoMth.fill(0);
  o.HreMth.fill(0);
}

// Does nothing without a station. The options must already point to the station, so takeStation
// comes first.
void fillFromStation(TOrmaCalcOptions& o) {
  if (o.meteo) o.meteo->FillOrmaOptions(o);
}

// The message naming the key that failed and why.
QString failedKeyText(const QString& key, const QString& cause) {
  // For the key TiConst and the cause abc, the French text gives: Option de calcul "TiConst" :
  // abc.
  return translated(QStringLiteral("CalcOptionsKeyFailed"), QStringLiteral("Option de calcul \"%1\" : %2"))
      .replace(QLatin1String("%1"), key)
      .replace(QLatin1String("%2"), cause);
}

// Rethrows the stored exception, since only a catch clause can recover its type. Anything not
// derived from std::exception yields a question mark. The pointer must not be null.
QString causeOf(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return QString::fromLocal8Bit(x.what());
  } catch (...) {
  }
  return QStringLiteral("?");
}

}  // namespace

// Returns the routine that was installed before, so a caller can put it back later. Passing null
// switches the resistances off in the summary.
TCalcOptionsSurfResistances SetCalcOptionsSurfResistances(TCalcOptionsSurfResistances routine) {
  TCalcOptionsSurfResistances previous = gSurfResistances;
  gSurfResistances = routine;
  return previous;
}

// Switches the options to another station, or to none when it is null. Custom monthly values and
// the constants are not touched by the code here when there is no station.
void SetCalcOptionsStation(TOrmaCalcOptions& options, TMeteo* station) {
  if (!station) {
    clearStationFields(options);
    return;
  }
  takeStation(options, station);
  fillFromStation(options);
}

// Sets the defaults from which both readers start. It does not assign isUserResistances, userRsi
// or userRse, so these keep what the caller's object held.
void InitCalcOptions(TOrmaCalcOptions& options) {
  options.options.clear();
  options.NormForCalc = ormanorm_ISO;
  options.NormVersion = unVer2014;
  options.OwnerEnvAgainst = uag_ext;
  options.OwnerEnvType = evtp_wall;
  TTharmelServices* services = dmTharmel();
  options.meteo = services ? services->GetDefaultMeteo() : nullptr;
  // Must be set before the climate is filled in below: clearStationFields resets the building
  // altitude only when this is true.
  options.DefaultAltitude = true;
  options.CorrectMeteoWithAlt = true;
  options.EnableCondensationCalc = true;
  options.TeType = ormaTT_varDelta;
  options.TiType = ormaTT_Constant;
  options.TiConst = DefaultTi;
  options.TiVarDelta = DefaultTiVarDelta;
  options.TeConst = 0;
  options.TeVarDelta = 0;
  options.DepthEnv = 0;
  options.HriConst = DefaultHri;
  options.HreConst = DefaultHre;
  options.HreType = ormaHT_Ext;
  options.HriType = ormaHT_Ext;
  if (options.meteo)
    options.meteo->FillOrmaOptions(options);
  else
    clearStationFields(options);
  // Has to follow the climate step above, because it copies the monthly temperatures found there.
  // Without a station these are twelve zeros.
  options.TeCustMth = options.TeMetoMth;
  options.TiCustMth.fill(DefaultTi);
  options.HreCust.fill(DefaultHre);
  options.HriCust.fill(DefaultHri);
}

// ---------------------------------------------------------------------------------------------------------
// Texts

QString AgainstToText(TOrmaAgainst against, long double depth) {
  // The depth is added only against earth and only when it is not negative. A depth of 0 is still
  // printed, while -1 gives the situation alone.
  switch (against) {
    case uag_ext:
      return translated(QStringLiteral("against_0_Enveloppe"), QStringLiteral("contre extérieur"));
    case uag_Earth: {
      QString text = translated(QStringLiteral("against_1_Enveloppe"), QStringLiteral("contre terre"));
      if (depth >= 0)
        text += QStringLiteral(", ") + translated(QStringLiteral("DepthEnv"), QStringLiteral("Profondeur")) +
                QStringLiteral(": ") + RoundedFloatToStr(DepthDecimals, depth) + QStringLiteral(" [m]");
      return text;
    }
    default:
      return translated(QStringLiteral("against_others"), QStringLiteral("autres situations"));
  }
}

QString EnvTypeToText(TParentEnveloppeType type) {
  switch (type) {
    case evtp_roof:
      return translated(QStringLiteral("envroof"), QStringLiteral("Toit"));
    case evtp_floor:
      return translated(QStringLiteral("EnvFloor"), QStringLiteral("Plancher"));
    // Any value other than roof and floor reads as a wall; EnvTypeToDesignUsage follows the same
    // rule.
    default:
      return translated(QStringLiteral("EnvWall"), QStringLiteral("Mur"));
  }
}

// The order is fixed as wall, roof, floor, door, whatever order the bits were set in. With the
// French texts, door and wall together give "Mur,Porte"; no bit gives an empty text.
QString KindUsagesToText(TMaterialsDBKindUsages kinds) {
  QStringList names;
  if (kinds.test(matdbForWall)) names << EnvTypeToText(evtp_wall);
  if (kinds.test(matdbForRoof)) names << EnvTypeToText(evtp_roof);
  if (kinds.test(matdbForFloor)) names << EnvTypeToText(evtp_floor);
  if (kinds.test(matdbForDoor)) names << translated(QStringLiteral("envDoor"), QStringLiteral("Porte"));
  return names.join(u',');
}

TMaterialsDBConsDesignUsage EnvTypeToDesignUsage(TParentEnveloppeType type) {
  switch (type) {
    case evtp_roof:
      return consDesignForRoof;
    case evtp_floor:
      return consDesignForFloor;
    default:
      return consDesignForWall;
  }
}

namespace {
// Two significant digits, followed by the unit.
QString degrees(long double value) {
  return FormatSignificant(SignificantDigits, QStringLiteral("0"), value) + QStringLiteral(" °C");
}
}  // namespace

// Only one of the two numbers is used: constValue for a constant temperature, varDelta for one
// that follows the climate. The placeholder is matched without regard to case, so a translation
// may write %T%. A value outside the enumeration matches no case and returns the fallback.
QString TempTypeToText(TOrmaTempType type, const QString& fallback, long double varDelta,
                       long double constValue) {
  const QString placeholder = QStringLiteral("%t%");
  switch (type) {
    case ormaTT_Constant:
      return translated(QStringLiteral("ConstantTemp"), QStringLiteral("Température constante de %t%"))
          .replace(placeholder, degrees(constValue), Qt::CaseInsensitive);
    case ormaTT_varDelta:
      return translated(QStringLiteral("VarFromMeteoDelta"),
                        QStringLiteral("Variable avec le climat avec une différence de %t%"))
          .replace(placeholder, degrees(varDelta), Qt::CaseInsensitive);
    case ormaTT_varCustom:
      return translated(QStringLiteral("VarUsingCustomValues"), QStringLiteral("Variable mensuellement"));
  }
  return fallback;
}

// constValue is a fraction: 0.7 is multiplied by 100 and fills the placeholder as 70 with a
// percent sign. An unknown type returns the fallback, as in TempTypeToText.
QString HumTypeToText(TOrmaHrType type, const QString& fallback, long double constValue) {
  switch (type) {
    case ormaHT_Ext:
      // Colons are removed so that a translation that carries one, as a label would, can stand
      // here as a value.
      return translated(QStringLiteral("VarFromMeteo"), QStringLiteral("Variable avec le climat"))
          .remove(QLatin1Char(':'));
    case ormaHT_Constant:
      return translated(QStringLiteral("ConstantHumR"), QStringLiteral("Humidité relative constante de %hr%"))
          .replace(QStringLiteral("%hr%"),
                   FormatSignificant(SignificantDigits, QStringLiteral("0"), constValue * PercentPerUnit) +
                       QStringLiteral(" %"),
                   Qt::CaseInsensitive);
    case ormaHT_varCustom:
      return translated(QStringLiteral("VarUsingCustomValues"), QStringLiteral("Variable mensuellement"))
          .remove(QLatin1Char(':'));
  }
  return fallback;
}

// With the French texts, the default options give "norme: EN ISO 6946, Mur contre extérieur".
QString CalcOptionsToShortText(const TOrmaCalcOptions& options) {
  return translated(QStringLiteral("fld_Norme"), QStringLiteral("norme")) + QStringLiteral(": ") +
         (options.NormForCalc == ormanorm_ISO ? QStringLiteral("EN ISO 6946") : QStringLiteral("SIA 180")) +
         QStringLiteral(", ") + EnvTypeToText(options.OwnerEnvType) + QLatin1Char(' ') +
         AgainstToText(options.OwnerEnvAgainst, options.DepthEnv);
}

// ---------------------------------------------------------------------------------------------------------
// HTML summary

QString HtmlTag(const QString& tag, const QString& content, const QString& cssClass, bool skipIfEmpty) {
  // With skipIfEmpty, an empty content yields no element at all; otherwise the empty element is
  // still written.
  if (skipIfEmpty && content.isEmpty()) return QString();
  // An empty tag name stands for div. Content and class go in unchanged, because content is often
  // the result of another HtmlTag call; plain text has to pass through esc first.
  const QString name = tag.isEmpty() ? QStringLiteral("div") : tag;
  QString open = QLatin1Char('<') + name;
  if (!cssClass.isEmpty()) open += QStringLiteral(" class=\"") + cssClass + QLatin1Char('"');
  return open + QLatin1Char('>') + content + QStringLiteral("</") + name + QLatin1Char('>') + CrLf;
}

namespace {

// Comes first in the summary. The class names raw and header must match those set further down:
// raw is 48% wide and floats left, which puts the interior and exterior blocks side by side.
const char StyleSheet[] =
    "<style type=\"text/css\"><!--\r\n"
    "body { font-family: Verdana, Geneva, sans-serif; padding: 10px; margin: 0; }\r\n"
    "h1 { font-size: 16px; font-weight: bold; letter-spacing: 1px; margin-bottom: 5px; }\r\n"
    "h2 { font-size: 14px; font-weight: bold; margin-top: 2px; margin-bottom: 5px; }\r\n"
    "h3 { font-size: 13px; font-weight: bold; margin-top: 2px; margin-bottom: 2px; }\r\n"
    "h4 { font-size: 11px; font-weight: bold; margin-top: 2px; margin-bottom: 2px; display: block; "
    "float: left; width: 160px; color: #666; }\r\n"
    "p { font-size: 11px; font-weight: normal; margin: 2px; color: #666; }\r\n"
    "table { font-size: 12px; border: 1px solid #999; margin-top: 5px; margin-bottom: 5px; }\r\n"
    "table tr { margin: 0; padding: 0; }\r\n"
    "table tr:hover { background: #ddd; }\r\n"
    "table tr th { font-size: 11px; font-weight: bold; text-align: left; padding: 3px; "
    "border-bottom: 1px solid #666; background: #CCC; }\r\n"
    "table tr td { font-size: 10px; padding: 1px 3px; border-bottom: 1px solid #CCC; text-align: center; "
    "width: 150px; color: #666; }\r\n"
    "table tr td.header { text-align: left; font-weight: bold; width: 100px; }\r\n"
    ".raw { float: left; width: 48%; }\r\n"
    "--></style>\r\n";

// A heading h4 and its paragraph, both from plain text.
QString labelled(const QString& label, const QString& value, const QString& h4Class = QString(),
                 const QString& pClass = QString()) {
  // Both texts are escaped here, so callers pass them plain; escaping them beforehand would show
  // the entities.
  return HtmlTag(QStringLiteral("h4"), esc(label), h4Class, false) +
         HtmlTag(QStringLiteral("p"), esc(value), pClass, false);
}

QString significant(long double value) {
  return FormatSignificant(SignificantDigits, QStringLiteral("0"), value);
}

using TMonthValue = long double (*)(const TOrmaCalcOptions&, int);

// Builds one row per month, with both columns coming from the getters passed in, so the same code
// serves the interior and the exterior. The id is inserted without escaping and has to be a plain
// identifier.
QString monthTable(const QString& id, const TOrmaCalcOptions& o, TMonthValue temperature,
                   TMonthValue humidity) {
  TTharmelServices* services = dmTharmel();
  QString html = QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" id=\"") + id +
                 QStringLiteral("\">\r\n<tr><th>") +
                 esc(translated(QStringLiteral("fldMonth"), QStringLiteral("Mois"))) +
                 QStringLiteral("</th><th>") +
                 esc(translated(QStringLiteral("fldTemp"), QStringLiteral("Température [°C]"))) +
                 QStringLiteral("</th><th>") +
                 esc(translated(QStringLiteral("fldHRel"), QStringLiteral("Humidité relative [%]"))) +
                 QStringLiteral("</th></tr>\r\n");
  for (int m = FirstMonth; m <= LastMonth; ++m) {
    // Without the services the month names fall back to French.
    const QString month = services ? services->InttoMonths(m) : FrenchMonthName(m);
    html += QStringLiteral("<tr><td class=\"header\">") + esc(month) + QStringLiteral("</td><td>") +
            esc(significant(temperature(o, m))) + QStringLiteral("</td><td>") +
            esc(significant(humidity(o, m) * PercentPerUnit)) + QStringLiteral("</td></tr>\r\n");
  }
  return html + QStringLiteral("</table>\r\n");
}

}  // namespace

// Puts together the style sheet, the titles, the norm, the envelope data and the humidity part.
// The result is a fragment without html or body tags. The purpose is not interpreted here but
// handed to the surface resistance routine.
QString CalcOptionsToHTML(const QString& title, const QString& subtitle, const TOrmaCalcOptions& options,
                          quint8 purpose, bool showResistances) {
  const QString div = QStringLiteral("div");
  const QString br = QStringLiteral("<br>\r\n");
  QString html = QString::fromUtf8(StyleSheet);
  // An empty title or subtitle leaves no element behind, since skipIfEmpty is true for both.
  html += HtmlTag(QStringLiteral("h1"), esc(title), QString(), true);
  html += HtmlTag(div, esc(subtitle), QString(), true);

  QString norm;
  switch (options.NormForCalc) {
    case ormanorm_ISO:
      norm = QStringLiteral("EN ISO (6946,13788)");
      break;
    case ormanorm_SIA:
      norm = QStringLiteral("SIA 180");
      break;
    default:
      norm = QStringLiteral("?");
  }
  html +=
      HtmlTag(div, labelled(translated(QStringLiteral("OrmaNorm"), QStringLiteral("Calculs selon")), norm),
              QString(), false);
  // The two hide flags act separately: either line can be dropped without the other.
  if (!options.options.contains(ormaOOpt_hideEnvType))
    html += HtmlTag(div,
                    labelled(translated(QStringLiteral("EnvType"), QStringLiteral("Type d'enveloppe")),
                             EnvTypeToText(options.OwnerEnvType)),
                    QString(), false);
  if (!options.options.contains(ormaOOpt_hideEnvAgainst))
    html +=
        HtmlTag(div,
                labelled(translated(QStringLiteral("OrmaAgainst"), QStringLiteral("Situation de l'élement")),
                         AgainstToText(options.OwnerEnvAgainst, options.DepthEnv)),
                QString(), false);
  if (showResistances) html += HtmlTag(div, br, QString(), false);

  // Humidity part: the station block, then with a station the interior and exterior blocks.
  QString humidity = HtmlTag(QStringLiteral("h2"),
                             esc(translated(QStringLiteral("HumidityCalcOptions"),
                                            QStringLiteral("Options pour le calcul de l'humidité"))),
                             QString(), false);
  // The question mark stands in for the name and reference when no station is set.
  const QString stationText = options.meteo ? options.meteo->DisplayNameWithCountry() + QStringLiteral(", ") +
                                                  METReferencesDisplayText(options.meteo->HumReference())
                                            : QStringLiteral("?");
  QString station =
      labelled(translated(QStringLiteral("MeteoStation"), QStringLiteral("Station metéo:")), stationText);
  const QString metres = QStringLiteral(" m");
  const QString buildingAltitude =
      labelled(translated(QStringLiteral("Altitude"), QStringLiteral("Altitude de l'ouvrage")),
               RoundedFloatToStr(0, options.BldAltitude) + metres);
  // The SIA norm shows the station altitude, and adds the building altitude only when the user
  // gave one. The note about correcting the climate needs that too, as it is about the difference
  // between both altitudes. Any other norm shows the building altitude only under the RT2005
  // reference.
  if (options.NormForCalc == ormanorm_SIA) {
    const QString spacer = HtmlTag(div, CrLf, QString(), false);
    station +=
        spacer +
        labelled(translated(QStringLiteral("CliAltitude"), QStringLiteral("Altitude")),
                 FormatSignificant(AltitudeDigits, QStringLiteral("0"), options.StationAltitude) + metres);
    if (!options.DefaultAltitude) {
      station += spacer + buildingAltitude;
      if (options.CorrectMeteoWithAlt)
        station +=
            spacer +
            HtmlTag(QStringLiteral("p"),
                    esc(translated(QStringLiteral("ChangeMeteoFromAltitude"),
                                   QStringLiteral("Corriger les données climatiques en fonction de la "
                                                  "différence d'altitude entre la station et l'ouvrage"))),
                    QString(), false);
    }
  } else if (options.Humref.compare(RT2005HumidityReference, Qt::CaseInsensitive) == 0) {
    station += buildingAltitude;
  }
  station += br;

  // Without a station the humidity part ends after the station block: the monthly tables are not
  // built and the resistance routine is not called.
  if (!options.meteo) {
    humidity += station;
  } else {
    humidity += HtmlTag(div, station, QString(), false);
    long double rsi = 0;
    long double rse = 0;
    // The resistances are shown only if the caller asks for them and a routine is installed.
    const bool resistances = showResistances && gSurfResistances;
    // One call supplies both values, so it comes before the two blocks: rsi is used in the
    // interior one and rse in the exterior one.
    if (resistances) gSurfResistances(options, purpose, rsi, rse);

    QString interior =
        HtmlTag(QStringLiteral("h3"),
                esc(translated(QStringLiteral("Interior"), QStringLiteral("Intérieur"))), QString(), false);
    interior +=
        labelled(translated(QStringLiteral("typeTemperature"), QStringLiteral("Température")),
                 TempTypeToText(options.TiType, QStringLiteral("?"), options.TiVarDelta, options.TiConst),
                 QStringLiteral("h4"), QStringLiteral("p"));
    interior += labelled(translated(QStringLiteral("typeHumidity"), QStringLiteral("Humidité relative")),
                         HumTypeToText(options.HriType, QStringLiteral("?"), options.HriConst));
    if (resistances)
      interior += labelled(translated(QStringLiteral("Rsi"), QStringLiteral("Rsi")), FloatToStrDot(rsi));
    humidity +=
        HtmlTag(div,
                HtmlTag(div, interior, QString(), false) +
                    monthTable(QStringLiteral("tableint"), options, &TMeteo::GetOrmaTi, &TMeteo::GetOrmaHri),
                QStringLiteral("raw"), false);

    QString exterior = HtmlTag(QStringLiteral("h3"),
                               esc(translated(QStringLiteral("Exterior2"), QStringLiteral("Extérieur"))),
                               QStringLiteral("h3"), false);
    exterior +=
        labelled(translated(QStringLiteral("typeTemperature"), QStringLiteral("Température")),
                 TempTypeToText(options.TeType, QStringLiteral("?"), options.TeVarDelta, options.TeConst),
                 QStringLiteral("h4"), QStringLiteral("p"));
    exterior += labelled(translated(QStringLiteral("typeHumidity"), QStringLiteral("Humidité relative")),
                         HumTypeToText(options.HreType, QStringLiteral("?"), options.HreConst));
    if (resistances)
      exterior += labelled(translated(QStringLiteral("Rse"), QStringLiteral("Rse")), FloatToStrDot(rse));
    humidity += HtmlTag(div,
                        HtmlTag(div, exterior, QString(), false) +
                            monthTable(QStringLiteral("tableext"), options, &monthTe, &TMeteo::GetOrmaHre),
                        QStringLiteral("raw"), false);
  }
  html += HtmlTag(div, humidity, QString(), false);
  return html;
}

// Builds a text that changes with the norm, the situation, the envelope type or any monthly
// climate value, so that two sets of options can be compared by it. After the three leading
// numbers come twelve groups, each a bar followed by Te;Ti;Hre;Hri. Without a station it is empty.
// As the numbers follow the locale, only keys made under the same locale compare reliably.
QString CalcOptionsClimateToStr(const TOrmaCalcOptions& options) {
  if (!options.meteo) return QString();
  // Rounded to 15 decimals, in the general format of the user's locale.
  const auto num = [](long double v) { return FloatToStrRounded(v, 15); };
  QString key = QString::number(int(options.NormForCalc)) + QLatin1Char('|') +
                QString::number(int(options.OwnerEnvAgainst)) + QLatin1Char('|') +
                QString::number(int(options.OwnerEnvType));
  for (int m = FirstMonth; m <= LastMonth; ++m) {
    // Semicolons and bars keep the numbers apart even where the locale writes a decimal comma.
    key += QLatin1Char('|') + num(TMeteo::GetOrmaTe(options, m, false)) + QLatin1Char(';') +
           num(TMeteo::GetOrmaTi(options, m)) + QLatin1Char(';') + num(TMeteo::GetOrmaHre(options, m)) +
           QLatin1Char(';') + num(TMeteo::GetOrmaHri(options, m));
  }
  return key;
}

// ---------------------------------------------------------------------------------------------------------
// Option file

bool SaveCalcOptionsToConf(const TOrmaCalcOptions& options, QString* error) {
  // Without the services nothing is saved: the result is false and the error text stays untouched.
  TTharmelServices* services = dmTharmel();
  if (!services) return false;
  // Holds the key being worked on. It lives outside the try block and is set before each access,
  // so the handler can name the key that failed.
  QString key;
  try {
    const auto setInt = [&](const char* k, int value) {
      key = QString::fromLatin1(k);
      services->SetConfInt(key, value, Section);
    };
    const auto setReal = [&](const char* k, long double value) {
      key = QString::fromLatin1(k);
      services->setConfFloat(key, Section, value);
    };
    const auto setText = [&](const char* k, const QString& value) {
      key = QString::fromLatin1(k);
      services->SetConfString(key, value, Section);
    };
    setInt("norm", options.NormForCalc);
    setInt("version", options.NormVersion);
    setInt("envag", options.OwnerEnvAgainst);
    setInt("envtype", options.OwnerEnvType);
    // Set by hand because this entry is either written or deleted and does not go through the
    // lambdas.
    key = QStringLiteral("meteo");
    if (options.meteo)
      services->SetConfString(key, options.meteo->MeteoId(), Section);
    else
      services->DelConf(key, Section);
    setInt("EnableCondensationCalc", options.EnableCondensationCalc);
    setInt("defAlt", options.DefaultAltitude);
    setInt("corAlt", options.CorrectMeteoWithAlt);
    setReal("alt", options.BldAltitude);
    setReal("DepthEnv", options.DepthEnv);
    // "0" as well as "1", so that a side that is no longer overridden does not come back from an old "1".
    for (const TFlagPair& f : OverrideFlags) setInt(f.key, hasBoth(options, f) ? 1 : 0);
    setInt("TeType", options.TeType);
    setInt("TiType", options.TiType);
    setInt("HreType", options.HreType);
    setInt("HriType", options.HriType);
    for (const TRealKey& r : ConstKeys) setReal(r.key, options.*r.field);
    for (const TMonthsKey& mk : MonthKeys) setText(mk.key, monthsToText(options.*mk.field));
    setInt("isUserResistances", options.isUserResistances);
    for (const TRealKey& r : UserResistanceKeys) setReal(r.key, options.*r.field);
  } catch (...) {
    // The keys handled before the failure are not rolled back. The error pointer is optional.
    if (error) *error = failedKeyText(key, causeOf(std::current_exception()));
    return false;
  }
  return true;
}

// Works on a copy and assigns the caller's object once, at the end: it receives either the
// complete result or, after an exception, the defaults, never a half-read mixture.
bool LoadCalcOptionsFromConf(TOrmaCalcOptions& options, QString* error) {
  // Copied from the caller before the defaults are applied, so that the fields InitCalcOptions
  // leaves alone, such as userRsi, keep their present values when their keys are absent.
  TOrmaCalcOptions work = options;
  InitCalcOptions(work);
  // Taken before any key is read, since work changes from here on.
  const TOrmaCalcOptions defaults = work;
  TTharmelServices* services = dmTharmel();
  // Having no services is not treated as a failure: the defaults are returned with true.
  if (!services) {
    options = defaults;
    return true;
  }
  QString key;
  try {
    // Besides testing, this sets the shared key that the following GetConf calls use, so it has to
    // be called before them. An empty value counts as absent.
    const auto has = [&](const char* k) {
      key = QString::fromLatin1(k);
      return !services->GetConfString(key, QString(), Section).isEmpty();
    };
    // An integer in 0..last, else the current value.
    const auto readEnum = [&](const char* k, auto& field, int last) {
      if (!has(k)) return;
      // The default of -1 lies outside 0..last, so if it comes back the field keeps its value. The
      // same test keeps a stored number beyond the last enumerator out of the cast.
      const int v = services->GetConfInt(key, -1, Section);
      if (v >= 0 && v <= last) field = static_cast<std::remove_reference_t<decltype(field)>>(v);
    };
    const auto readBool = [&](const char* k, bool& field) {
      // Any number other than 0 counts as true.
      if (has(k)) field = services->GetConfInt(key, field ? 1 : 0, Section) != 0;
    };
    const auto readReal = [&](const char* k, long double& field) {
      if (has(k)) field = services->GetConfFloat(key, Section, field);
    };

    readEnum("norm", work.NormForCalc, ormanorm_SIA);
    readEnum("version", work.NormVersion, unVer2014);
    readEnum("envag", work.OwnerEnvAgainst, uag_others);
    readEnum("envtype", work.OwnerEnvType, evtp_wall);
    key = QStringLiteral("meteo");
    const QString meteoId = services->GetConfString(key, QString(), Section).trimmed();
    // An empty id keeps the station set by InitCalcOptions, and only then is a separate humidity
    // reference looked up. An id that is not found keeps that station too, without a message.
    if (!meteoId.isEmpty()) {
      if (TMeteo* station = services->GetMeteoById(meteoId)) takeStation(work, station);
    } else {
      key = QStringLiteral("humref");
      if (has("humref")) work.Humref = services->GetConfString(key, QString(), Section);
    }
    readBool("defAlt", work.DefaultAltitude);
    readBool("corAlt", work.CorrectMeteoWithAlt);
    readReal("DepthEnv", work.DepthEnv);
    readBool("EnableCondensationCalc", work.EnableCondensationCalc);
    for (const TFlagPair& f : OverrideFlags)
      if (has(f.key)) applyOverride(work, f, services->GetConfInt(key, 0, Section) == 1);
    readEnum("TeType", work.TeType, ormaTT_varCustom);
    readEnum("TiType", work.TiType, ormaTT_varCustom);
    readEnum("HreType", work.HreType, ormaHT_varCustom);
    readEnum("HriType", work.HriType, ormaHT_varCustom);
    for (const TRealKey& r : ConstKeys) readReal(r.key, work.*r.field);
    readBool("isUserResistances", work.isUserResistances);
    for (const TRealKey& r : UserResistanceKeys) readReal(r.key, work.*r.field);

    // Comes after the station and the altitude flags have been read, because the whole options
    // object is handed to the station. The altitude and the monthly values follow, so that what
    // the user stored is written last.
    fillFromStation(work);
    // A stored altitude is used only if the user replaced the default one; otherwise the entry is
    // ignored.
    if (!work.DefaultAltitude) readReal("alt", work.BldAltitude);
    for (const TMonthsKey& mk : MonthKeys) {
      key = QString::fromLatin1(mk.key);
      // The result is not used: a text that cannot be read leaves the values set so far.
      textToMonths(services->GetConfString(key, QString(), Section), work.*mk.field);
    }
  } catch (...) {
    // What was read before the exception is discarded together with work.
    options = defaults;
    if (error) *error = failedKeyText(key, causeOf(std::current_exception()));
    return false;
  }
  options = work;
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Project block

void WriteCalcOptionsToProject(QTextStream& file, const TOrmaCalcOptions& options, const QString& indent) {
  const QString lineIndent = indent + QStringLiteral("  ");
  // With an indent of two spaces, the lines are indented by four and the key column is 4 + 17 = 21
  // wide.
  const int width = int(lineIndent.size()) + ProjectKeyWidth;
  const TSysCharSet keep = MakeCharSet(u",;");
  const auto line = [&](const char* key, const QString& value) {
    file << lineIndent << PadRight(QString::fromLatin1(key), width) << "= " << value << CrLf;
  };
  const auto intLine = [&](const char* key, int value) { line(key, QString::number(value)); };
  // Leaves out zeros, which works because readEnum in ReadCalcOptionsFromProject takes an absent
  // key as 0. It suits only values read that way: booleans and reals keep their default when
  // absent.
  const auto intIfSet = [&](const char* key, int value) {
    if (value != 0) intLine(key, value);
  };

  file << indent << "BEGIN " << OrmaCalcOptionsSection << CrLf;
  intIfSet("norm", options.NormForCalc);
  intIfSet("version", options.NormVersion);
  intIfSet("envag", options.OwnerEnvAgainst);
  intIfSet("envtype", options.OwnerEnvType);
  // The id and the reference are escaped with the percent sign, which the reader undoes with
  // UnescapeString.
  if (options.meteo) line("meteo", EscapeString(options.meteo->MeteoId(), QLatin1Char('%'), keep));
  if (!options.Humref.isEmpty()) line("Humref", EscapeString(options.Humref, QLatin1Char('%'), keep));
  // The three booleans are always written. Their default is true, so a missing line would turn a
  // stored false back into true.
  intLine("defAlt", options.DefaultAltitude);
  intLine("corAlt", options.CorrectMeteoWithAlt);
  intLine("EnableCondensationCalc", options.EnableCondensationCalc);
  // Reals are written even when 0: an absent key reads back as the default, which differs from 0.
  line("alt", FloatToStrDot(options.BldAltitude));
  line("DepthEnv", FloatToStrDot(options.DepthEnv));
  // Only a side that is overridden gets a line; the reader clears the overridden flag when the
  // line is missing.
  for (const TFlagPair& f : OverrideFlags)
    if (hasBoth(options, f)) intLine(f.key, 1);
  intIfSet("TeType", options.TeType);
  intIfSet("TiType", options.TiType);
  intIfSet("HreType", options.HreType);
  intIfSet("HriType", options.HriType);
  for (const TRealKey& r : ConstKeys) line(r.key, FloatToStrDot(options.*r.field));
  for (const TMonthsKey& mk : MonthKeys)
    line(mk.key, EscapeString(monthsToText(options.*mk.field), QLatin1Char('%'), keep));
  file << indent << "END" << CrLf;
}

// Returns the project block and builds it again only when the options, the station id or the
// indent differ from the last call. The reference points to a member, so the next call with other
// input changes the text behind it; copy it to keep it.
const QString& TCalcOptionsProjectText::text(const TOrmaCalcOptions& options, const QString& indent) {
  TOrmaCalcOptions own = options;
  // The station is compared by its id instead of its pointer, so another object with the same id
  // still matches, and no station pointer is kept in the cache.
  own.meteo = nullptr;
  // The optional tells having no station apart from having one whose id is empty.
  const std::optional<QString> meteoId =
      options.meteo ? std::optional<QString>(options.meteo->MeteoId()) : std::nullopt;
  if (FOptions && *FOptions == own && FMeteoId == meteoId && FIndent == indent) return FText;
  // The stream writes into this string, so the former block has to go first.
  FText.clear();
  QTextStream out(&FText);
  WriteCalcOptionsToProject(out, options, indent);
  out.flush();
  FOptions = std::move(own);
  FMeteoId = meteoId;
  FIndent = indent;
  return FText;
}

// Reads a block written by WriteCalcOptionsToProject. Problems do not stop the reading: each is
// appended to messages, if given, and the remaining keys are still read. The list is not cleared
// first.
void ReadCalcOptionsFromProject(const QStringList* lines, bool& stationMissing, TOrmaCalcOptions& options,
                                QStringList* messages) {
  // Turns false only when a meteo line names a station that is found. It stays true without lines,
  // without a meteo line and for an unknown id.
  stationMissing = true;
  InitCalcOptions(options);
  if (!lines) return;

  // name -> value, the first line of a name winning.
  const auto value = [&](const char* key, bool* present = nullptr) -> QString {
    const QString name = QString::fromLatin1(key);
    for (const QString& l : *lines) {
      // Splits at the first equals sign, so the value may contain others. The line "  TiConst   =
      // 20" gives the name TiConst and the value 20; lines without the sign, such as END, are
      // passed over.
      const qsizetype eq = l.indexOf(QLatin1Char('='));
      if (eq < 0) continue;
      if (TrimBlanks(l.left(eq)).compare(name, Qt::CaseInsensitive) == 0) {
        if (present) *present = true;
        return TrimBlanks(l.mid(eq + 1));
      }
    }
    if (present) *present = false;
    return QString();
  };
  // The message carries the text that could not be read in place of a cause.
  const auto bad = [&](const char* key, const QString& text) {
    if (messages) messages->append(failedKeyText(QString::fromLatin1(key), text));
  };
  // An integer, an absent or unreadable text counting as 0; outside 0..last the default stays.
  const auto readEnum = [&](const char* key, auto& field, int last) {
    bool present = false;
    const QString text = value(key, &present);
    bool ok = false;
    int v = text.toInt(&ok);
    // For the key norm, the text abc is reported and then counts as 0, and a missing line counts
    // as 0 silently. The number 9 is left out by the range test below, so the default stays,
    // without a message.
    if (!ok) {
      if (present) bad(key, text);
      v = 0;
    }
    if (v >= 0 && v <= last) field = static_cast<std::remove_reference_t<decltype(field)>>(v);
  };
  // Unlike readEnum, an absent or unreadable text leaves the default in place instead of counting
  // as 0.
  const auto readBool = [&](const char* key, bool& field) {
    bool present = false;
    const QString text = value(key, &present);
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok)
      field = v != 0;
    else if (present)
      bad(key, text);
  };
  const auto readReal = [&](const char* key, long double& field) {
    bool present = false;
    const QString text = value(key, &present);
    // An absent line leaves the default; this is why the writer puts out reals even when they are
    // 0.
    if (present && !TryStrToFloatDot(text, field)) bad(key, text);
  };

  readEnum("norm", options.NormForCalc, ormanorm_SIA);
  readEnum("version", options.NormVersion, unVer2014);
  readEnum("envag", options.OwnerEnvAgainst, uag_others);
  readEnum("envtype", options.OwnerEnvType, evtp_wall);
  bool hasMeteo = false;
  const QString meteoId = UnescapeString(value("meteo", &hasMeteo), QLatin1Char('%'));
  // The presence of the line decides here, not its content: an empty id is looked up as well.
  if (hasMeteo) {
    TTharmelServices* services = dmTharmel();
    TMeteo* station = services ? services->GetMeteoById(meteoId) : nullptr;
    stationMissing = station == nullptr;
    // If the id is unknown, the default station from InitCalcOptions stays in use, and the caller
    // learns of it through stationMissing.
    if (station) takeStation(options, station);
  } else {
    options.Humref = UnescapeString(value("humref"), QLatin1Char('%'));
  }
  readBool("defAlt", options.DefaultAltitude);
  readBool("corAlt", options.CorrectMeteoWithAlt);
  readBool("EnableCondensationCalc", options.EnableCondensationCalc);
  readReal("DepthEnv", options.DepthEnv);
  // 1 sets both flags of a side; anything else, absence included, clears the overridden flag.
  for (const TFlagPair& f : OverrideFlags) applyOverride(options, f, value(f.key).toInt() == 1);
  readEnum("TeType", options.TeType, ormaTT_varCustom);
  readEnum("TiType", options.TiType, ormaTT_varCustom);
  readEnum("HreType", options.HreType, ormaHT_varCustom);
  readEnum("HriType", options.HriType, ormaHT_varCustom);
  for (const TRealKey& r : ConstKeys) readReal(r.key, options.*r.field);

  // The same order as in LoadCalcOptionsFromConf: the station fills its fields first, then the
  // user's altitude and monthly values are laid over them.
  fillFromStation(options);
  if (!options.DefaultAltitude) readReal("alt", options.BldAltitude);
  for (const TMonthsKey& mk : MonthKeys) {
    bool present = false;
    // The escaping is undone before the text is split at its commas.
    const QString text = UnescapeString(value(mk.key, &present), QLatin1Char('%'));
    // A line with a blank value is not reported, since textToMonths returns true for it; eleven
    // numbers or an unreadable one are reported, and the array stays as it was.
    if (present && !textToMonths(text, options.*mk.field)) bad(mk.key, text);
  }
}
