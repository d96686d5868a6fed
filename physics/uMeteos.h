#pragma once

// Climate stations: the monthly climate of one place with its descriptive texts and the references of its
// data, and the rules that turn a station's climate, copied into calculation options, into the exterior and
// interior temperature and relative humidity of each month and of the design condition.

#include <QString>

#include "uBaseDatatypes.h"

class TMeteoList;  // the station list that owns the stations

// ---------------------------------------------------------------------------------------------------------
// Records

// The climate of a station. Every monthly array holds January..December at 1..12; index 0 is carried
// along (copied, stored) but is no month.
struct TMonthlyCli {
  long double Te_min = 0;  // minimum (design) exterior temperature, °C
  long double Te_avr = 0;  // annual mean exterior temperature as delivered with the station, °C
  TAExtended12 Te_Mth{};   // monthly mean exterior temperature, °C
  TAExtended12 GH_Mth{};   // monthly irradiation on the horizontal plane (unit of the source)
  TAExtended12 GS_Mth{};   // ... on vertical planes facing south, east, north and west
  TAExtended12 GE_Mth{};
  TAExtended12 GN_Mth{};
  TAExtended12 GW_Mth{};
  long double HumTeMin = 0;   // minimum exterior temperature of the humidity data, °C
  long double HumTeMin2 = 0;  // second minimum of the humidity data (equal to HumTeMin when none given)
  TAExtended12 HumTeMth{};    // monthly exterior temperature of the humidity data, °C
  TAExtended12 HumRelHum{};   // monthly exterior relative humidity 0..1; -1 in every month: no humidity data
};

// True when the single values are equal and the arrays equal over months 1..12, all compared exactly.
bool SameMonthlyCli(const TMonthlyCli& a, const TMonthlyCli& b);

// Where the data of a station come from.
struct TMETReferences {
  QString reference;  // at most MetReferenceMaxLength characters, e.g. "RT2005", "SIA 2028"
  QString subref;     // at most MetSubrefMaxLength characters, e.g. "2009"
  int Version = 0;
  int subver = 0;
  friend bool operator==(const TMETReferences&, const TMETReferences&) = default;
};
constexpr int MetReferenceMaxLength = 80;
constexpr int MetSubrefMaxLength = 40;
// Separates the parts of a reference's text form: the broken bar.
constexpr char16_t MetReferenceSeparator = u'\u00A6';

// A reference from its parts: the texts trimmed and cut to their lengths.
TMETReferences MakeMETReferences(const QString& reference, const QString& subref, int version, int subver);
// The text form: "reference¦subref¦version¦subver" when a version, sub-reference or sub-version is given,
// otherwise the trimmed reference alone.
QString METReferencesToText(const TMETReferences& ref);
// Reads the text form: split at the first three separators; numbers that are not decimal integers read
// as 0; a text without separator fills the reference only.
TMETReferences TextToMETReferences(const QString& text);

// Which data a station has (bit n stands for value n).
enum TMetDataDesc : quint8 { met_haveHum, met_havegeo, met_haveTherm };
using TMetDataDescs = TEnumSet<TMetDataDesc, quint8>;

enum TMeteoClass : quint8 { metClass_other, metClass_SIA2028, metClass_RT2005 };

// Days of the year (index 0) and of each month 1..12.
constexpr std::array<long double, 13> MeteoDayWeights{365, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The coordinate and altitude value that means "unknown".
constexpr long double MeteoUnknownCoordinate = 1000000;
// Tem of a station when the year has no days.
constexpr long double MeteoNoMean = -99999;

// ---------------------------------------------------------------------------------------------------------
// A climate station. The station list owns it.

class TMeteo {
 public:
  // A station of that list and file (-1: a new station, which belongs to the custom station file), with
  // empty texts, cleared references, no data flags, unknown coordinates and altitude, level 0, zero data.
  explicit TMeteo(TMeteoList* aParent = nullptr, int aParentFileIndex = -1);

  // Stores the five texts trimmed of blanks and tabs and the level; resetId gives the station a new
  // identifier.
  void SetInfos(const QString& aStation, const QString& acountry, const QString& astate,
                const QString& aClimRegion, const QString& aSituation, int aLevel, bool resetId);

  // The annual mean of the monthly temperatures weighted by the days of each month; MeteoNoMean when the
  // year's weight is 0.
  long double Tem() const;

  // Copies the station into the options: the station itself, the design minimum, the altitude (and the
  // building altitude when it follows the station), the humidity reference and the humidity data's monthly
  // temperatures and humidities with their day-weighted mean.
  void FillOrmaOptions(TOrmaCalcOptions& opts);

  // The climate that options filled from a station give, for month m (1..12) or the design condition
  // (m = 0). These read only the options. Months outside their range give 0.
  // Temperature correction in K for the altitude, the RT2005 rules and roofs.
  static long double GetOrmaTCorrection(const TOrmaCalcOptions& opts);
  // Exterior temperature, °C. forceAgExt: as against the exterior air whatever the situation.
  static long double GetOrmaTe(const TOrmaCalcOptions& opts, int m, bool forceAgExt);
  // Interior temperature, °C; months 1..12 only.
  static long double GetOrmaTi(const TOrmaCalcOptions& opts, int m);
  // Exterior relative humidity 0..1.
  static long double GetOrmaHre(const TOrmaCalcOptions& opts, int m);
  // Interior relative humidity 0..1; months 1..12 only.
  static long double GetOrmaHri(const TOrmaCalcOptions& opts, int m);

  // The humidity reference "RT2005" (any case) in the options selects the RT2005 rules.
  static bool UsesRT2005Rules(const TOrmaCalcOptions& opts);

  TMeteoClass MeteoClass() const;

  // The station name followed by the country in brackets.
  QString DisplayNameWithCountry() const;

  TMonthlyCli& Data() { return FData; }
  const TMonthlyCli& Data() const { return FData; }
  const QString& MeteoId() const { return FMeteoId; }
  void setMeteoId(const QString& id) { FMeteoId = id; }
  const QString& station() const { return FStation; }
  const QString& StationAbv() const { return FStationAbv; }
  void setStationAbv(const QString& abv) { FStationAbv = abv; }
  const TMETReferences& MReference() const { return FReference; }
  void setMReference(const TMETReferences& ref) { FReference = ref; }
  const TMETReferences& HumReference() const { return FHumRef; }
  void setHumReference(const TMETReferences& ref) { FHumRef = ref; }
  const QString& Country() const { return FCountry; }
  const QString& State() const { return FState; }
  const QString& ClimRegion() const { return FClimRegion; }
  const QString& Situation() const { return FSituation; }
  long double Latitude() const { return FLatitude; }
  void setLatitude(long double v) { FLatitude = v; }
  long double Longitude() const { return FLongitude; }
  void setLongitude(long double v) { FLongitude = v; }
  long double Altitude() const { return FAltitude; }
  void setAltitude(long double v) { FAltitude = v; }
  int Level() const { return FLevel; }
  TMetDataDescs DataPresent() const { return FDataPresent; }
  void setDataPresent(TMetDataDescs d) { FDataPresent = d; }
  bool CanSaveInProject() const { return FCanSaveInProject; }
  void setCanSaveInProject(bool b) { FCanSaveInProject = b; }
  const QString& WindSpeed() const { return FWind_Speed; }
  void setWindSpeed(const QString& s) { FWind_Speed = s; }
  const QString& RelHum() const { return FRel_Hum; }
  void setRelHum(const QString& s) { FRel_Hum = s; }
  int ParentFileIndex() const { return FParentFileIndex; }
  void setParentFileIndex(int i) { FParentFileIndex = i; }
  TMeteoList* ParentList() const { return FParentList; }

 private:
  TMeteoList* FParentList = nullptr;
  int FParentFileIndex = -1;
  QString FMeteoId;
  QString FStation;
  QString FStationAbv;
  TMetDataDescs FDataPresent;
  bool FCanSaveInProject = true;
  TMonthlyCli FData;
  TMETReferences FReference;
  TMETReferences FHumRef;
  QString FCountry;
  long double FLatitude = MeteoUnknownCoordinate;
  long double FLongitude = MeteoUnknownCoordinate;
  long double FAltitude = MeteoUnknownCoordinate;
  QString FState;
  QString FClimRegion;
  QString FSituation;
  int FLevel = 0;
  QString FWind_Speed;
  QString FRel_Hum;
};
