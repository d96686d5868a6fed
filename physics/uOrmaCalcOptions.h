#pragma once

// Building-physics calculation options (TOrmaCalcOptions, declared with its enumerations in
// uBaseDatatypes.h): the defaults, the texts and the HTML summary that show a record, and its two stored
// forms, the section "OrmaCalcOptions" of the option file and the block "OrmaCalcOptions" of a project
// file. The climate of each month comes from the climate station rules (uMeteos.h).
//
// Translation and the option file go through the central data module's services (dmTharmel()); the
// station of new options and the station named by a stored identifier come from its station list.

#include <QString>
#include <QStringList>

#include <optional>

#include "uBaseDatatypes.h"
#include "uMatDBMaterials.h"

class QTextStream;

// Name of the option-file section and of the project-file block.
inline constexpr char OrmaCalcOptionsSection[] = "OrmaCalcOptions";

// The surface resistances (m²·K/W) that the options give for a purpose (0 the U-value, 1 the condensation
// check, 2 the surface temperature factor; the program's summaries pass 1). The thermal-transmittance rules
// install their routine here; while none is installed, the HTML summary shows no resistance lines.
using TCalcOptionsSurfResistances = void (*)(const TOrmaCalcOptions& options, quint8 purpose,
                                             long double& Rsi, long double& Rse);
// Installs the routine (nullptr removes it); returns the previous one.
TCalcOptionsSurfResistances SetCalcOptionsSurfResistances(TCalcOptionsSurfResistances routine);

// Sets the defaults: ISO norm 2014, a wall against the exterior air, the default station, altitudes taken
// from the station and corrected, condensation check on, exterior temperature from the climate plus 0 K,
// interior 20 °C constant (10 K above the exterior when varied), relative humidities 0.7 inside and 0.5
// outside as constants and from the climate as types; then copies the station's climate into the record
// and fills the user monthly arrays (exterior temperatures from the station, 20 °C, 0.5, 0.7). The element
// fields (door, internal, slope, LCA flags, user surface resistances) keep their values. Without any station
// the station fields are cleared: no station, no climate, no humidity reference.
void InitCalcOptions(TOrmaCalcOptions& options);
// Makes the station the options' (its humidity reference included) and copies its climate into them;
// without a station the station fields are cleared as InitCalcOptions does.
void SetCalcOptionsStation(TOrmaCalcOptions& options, TMeteo* station);

// ---------------------------------------------------------------------------------------------------------
// Texts (translated)

// Against the exterior, against the ground (with ", depth: 1.23 [m]" when depth >= 0) or other situations.
QString AgainstToText(TOrmaAgainst against, long double depth);
// Roof, floor or wall (any other value).
QString EnvTypeToText(TParentEnveloppeType type);
// The element kinds a record is meant for, named as the situations are (EnvTypeToText) and the door, parted
// by commas ("Mur,Porte"); empty for none.
QString KindUsagesToText(TMaterialsDBKindUsages kinds);
// Design usage of a library construction made for an element of this envelope type.
TMaterialsDBConsDesignUsage EnvTypeToDesignUsage(TParentEnveloppeType type);
// A temperature type with its constant or difference (2 significant digits, " °C"); the fallback for an
// unknown type.
QString TempTypeToText(TOrmaTempType type, const QString& fallback, long double varDelta,
                       long double constValue);
// A humidity type with its constant (in %, 2 significant digits); the fallback for an unknown type.
QString HumTypeToText(TOrmaHrType type, const QString& fallback, long double constValue);
// "norme: EN ISO 6946, Façade contre extérieur".
QString CalcOptionsToShortText(const TOrmaCalcOptions& options);

// ---------------------------------------------------------------------------------------------------------
// HTML summary

// The element named by the tag ("div" when empty), with a class attribute when cssClass is given, holding
// content, then CR LF. Empty when skipIfEmpty and the content is empty. The content is inserted as it is:
// callers escape text with toHtmlEscaped().
QString HtmlTag(const QString& tag, const QString& content, const QString& cssClass, bool skipIfEmpty);

// The summary of the options: norm, envelope type and situation, station, altitudes and, with a station,
// the interior and exterior settings with their monthly tables. Every text (title, names, references,
// translations, numbers) is HTML-escaped. With showResistances the surface resistances of the purpose are
// shown when a routine is installed (SetCalcOptionsSurfResistances).
QString CalcOptionsToHTML(const QString& title, const QString& subtitle, const TOrmaCalcOptions& options,
                          quint8 purpose, bool showResistances);

// A key of the climate the options give, equal for two records that give the same climate: empty without
// station; else norm, situation and envelope type, then per month the exterior and interior temperature
// and relative humidity.
QString CalcOptionsClimateToStr(const TOrmaCalcOptions& options);

// ---------------------------------------------------------------------------------------------------------
// Option file (section "OrmaCalcOptions" through the central data module's option services)

// Writes every stored field, the norm version included, and the station by its identifier (the key is
// deleted without station); the element fields (door, slope, LCA flags) and the option flags other than
// the overridden sides are not stored. Returns false when a write fails; error (when given) then names the
// key and the cause.
bool SaveCalcOptionsToConf(const TOrmaCalcOptions& options, QString* error = nullptr);
// Starts from the defaults and reads every key that is present; an absent key or an unreadable value keeps
// the current value. When reading fails (the option services raise), the record is left at the defaults,
// false is returned and error (when given) names the key and the cause.
bool LoadCalcOptionsFromConf(TOrmaCalcOptions& options, QString* error = nullptr);

// ---------------------------------------------------------------------------------------------------------
// Project file block

// Writes "BEGIN OrmaCalcOptions", the key lines at indent + 2 spaces and "END", each line ending in CR LF.
void WriteCalcOptionsToProject(QTextStream& file, const TOrmaCalcOptions& options, const QString& indent);
// The block WriteCalcOptionsToProject writes, kept for the options it was last asked for: options equal in
// every field, with a station of the same identifier, give the block kept instead of a block written anew.
// Holds no reference to the station.
class TCalcOptionsProjectText {
 public:
  const QString& text(const TOrmaCalcOptions& options, const QString& indent);

 private:
  std::optional<TOrmaCalcOptions> FOptions;  // without its station
  std::optional<QString> FMeteoId;           // the station's identifier; none without station
  QString FIndent, FText;
};
// Reads the block's "name=value" lines (names without regard to case) over the defaults. stationMissing is
// true unless the block names a station that is listed. Without lines (nullptr) the record holds the
// defaults. Values that cannot be read are listed in messages (when given) and keep the default.
void ReadCalcOptionsFromProject(const QStringList* lines, bool& stationMissing, TOrmaCalcOptions& options,
                                QStringList* messages = nullptr);
