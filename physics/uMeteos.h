#pragma once

// Climate stations: the monthly climate of one place with its descriptive texts and the references of its
// data, and the rules that turn a station's climate, copied into calculation options, into the exterior and
// interior temperature and relative humidity of each month and of the design condition.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "uBaseDatatypes.h"

class QTextStream;
class TMemIniFileEx;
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
// The reference as the user reads it, in the active language: its source, the edition (a sub-reference
// that is a year) or the month the data were generated, and its version ("SIA 2028, Ausgabe 2015,
// Version 1"; "Klimvero 6.2, generated in May 2024"). Every window, message and summary shows this form;
// the text form above is for files.
QString METReferencesDisplayText(const TMETReferences& ref);
// A station's altitude as the user reads it: rounded to 1 decimal, without trailing zeros ("450", "1’150.5").
QString METAltitudeDisplayText(long double altitude);

// The reference of data made by the climate generator library: the sub-reference is the month of the
// generation (year × KlimveroSubrefYearScale + month), the version the library's version ×
// KlimveroVersionScale, the sub-version KlimveroSubver.
inline const QString KlimveroReferenceText = QStringLiteral("Klimvero");
constexpr int KlimveroSubrefYearScale = 100;
constexpr int KlimveroVersionScale = 100;
constexpr int KlimveroSubver = 1;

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
// The altitudes of the earth's surface, m: from below the shore of the Dead Sea to above the highest summit.
constexpr long double MeteoLowestAltitude = -500;
constexpr long double MeteoHighestAltitude = 9000;
// The air temperatures inside and outside buildings, °C: the lowest and the highest air temperature measured
// on the earth's surface (-89.2 and 56.7 °C), rounded outwards.
constexpr long double MeteoLowestAirTemperature = -90;
constexpr long double MeteoHighestAirTemperature = 60;

// What a generation asks of the climate generator library: monthly data, hourly data.
enum TKlimveroCreateInfo : quint8 { KlimveroM, KlimveroH };
using TKlimveroCreate = TEnumSet<TKlimveroCreateInfo, quint8>;

// The type of a site, passed to the climate generator library as its ordinal.
enum TMeteoSiteDef : quint8 {
  hoMetSite_Auto,
  hoMetSite_VeryFlat,
  hoMetSite_ExtensiveColdHollows,
  hoMetSite_ShoreOfSea,
  hoMetSite_LargerCity,
  hoMetSite_SEWIncl10hi200,
  hoMetSite_SWNIncl10hi200,
  hoMetSite_FlatValley,
  hoMetSite_FloorLargeValley,
  hoMetSite_WarmDescAir,
  hoMetSite_ValleyFloor,
  hoMetSite_SEWIncl10Lt200,
  hoMetSite_SWNIncl10Lt200,
  hoMetSite_SummitAbove500
};
constexpr int MeteoSiteDefCount = hoMetSite_SummitAbove500 + 1;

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

  // ---- Station files ----
  // Reads the station from one section of a station file of that version: version 2 and above name the
  // section by the identifier, version 1 by the station name (an "id" key missing there gets a new
  // identifier, set into the section and, with the station, into a section named by it: IdCreated).
  // False when a humidity value is present but no number; the station is then incomplete.
  bool ReadFromIniFile(TMemIniFileEx& iniFile, const QString& section, int iniVersion, bool& IdCreated);
  // Replaces the station's section (named by its identifier) in the INI object by its keys.
  void WriteToIniFile(TMemIniFileEx& iniFile) const;
  // Writes the station into its own station file when that is a ".CLM" file. Raises EFileError when the
  // file cannot be read or written; the file on disk then stays as it was.
  void SaveToIniFile() const;
  // Removes the station's section from its ".CLM" file, keeping the previous file as file + ".old"; a file
  // left without stations is deleted. Raises EFileError when the file cannot be read or written.
  void DeleteFromIniFile() const;
  // Reads a project-file climate block from the line after "BEGIN METEO" up to and including its "END"
  // line. Without "END" nothing is taken and stationName stays empty. False when a value of the block is
  // there but does not read ("HumTeMin", "HumTeMin2", "HumTeMth", "HumRelHum"): the climate is then not
  // taken from the block.
  bool ReadFromProjectFile(QTextStream& file, bool& IdCreated, QString& stationName, bool& isProtected);

  // ---- Climate generator library ----
  // Fills the station's climate for a site through the climate generator library (KlimveroM: monthly
  // data; KlimveroH asks for nothing more). errM receives the library's status code on its failure (0 when
  // it gave none), errH is always 0. The site and the climate change together, and only on success: on any
  // failure the station keeps its old coordinates, climate and references. Stations of class
  // metClass_SIA2028 and sites with a coordinate above 100000 (unknown) are refused.
  bool KlimveroCreate(long double alatitude, long double alongitude, long double aaltitude,
                      TMeteoSiteDef aSiteDefinition, int& errM, int& errH, TKlimveroCreate MeteoCreation,
                      float atimezone);

  // The file the station belongs to (asked of its list); empty without list.
  QString Filename() const;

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
  void setParentList(TMeteoList* list) { FParentList = list; }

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

// ---------------------------------------------------------------------------------------------------------
// The station list: every climate station of the running program, keyed by identifier, with the files the
// stations came from and their countries.
//
// Loaders never raise: a file that cannot be read, is damaged or cannot be deciphered is skipped, the result
// is false and a translated message naming the file goes to the message list.

// Translation of the list's messages (identifier, French default).
using TTranslateCLMFunc = std::function<QString(const QString& id, const QString& defaultText)>;

// The file of the user's own stations, in the custom climate folder.
inline constexpr char CustomStationFileName[] = "custom.CLM";
// Backup extension of rewritten station files.
inline constexpr char StationFileBackupExt[] = ".old";

class TMeteoList {
 public:
  // Folders get a trailing '/'. Without translation function the messages keep their French defaults.
  TMeteoList(const QString& aMainFolder, const QString& aCustFolder, TTranslateCLMFunc aTranslateFunc = {});
  ~TMeteoList();
  TMeteoList(const TMeteoList&) = delete;
  TMeteoList& operator=(const TMeteoList&) = delete;

  // Frees every station, empties the station and file-name lists; the countries stay.
  void clear();
  // Orders the stations by name (case ignored; equal names keep their order).
  void sort();
  int count() const { return int(FList.size()); }
  const QStringList& countries() const { return FCountries; }
  const QString& MainFolder() const { return FMainFolder; }
  const QString& CustFolder() const { return FCustFolder; }

  TMeteo* GetMeteo(int idx) const;
  int IndexOfStationId(const QString& aStationId) const;
  // The listed station of that identifier, else the private station of an open private scope.
  TMeteo* GetMeteoById(const QString& aStationId) const;
  int IndexOfStationName(const QString& aStationName) const;

  // Frees the station at that position.
  void Delete(int Index);
  // Removes the station from its station file and from the list, and frees it. False for none, for a
  // station not listed and for a station that the open project uses (asked through the services).
  bool DeleteMeteo(TMeteo* mto);
  // Appends the station (the list takes it: meteo is empty afterwards), sorts and saves it into its station
  // file. False, with meteo left to the caller, for none or an identifier already listed. A file that
  // cannot be written raises EFileError naming the station, the file and the cause in the program's words;
  // the station stays listed and the file as it was.
  bool AddMeteo(std::unique_ptr<TMeteo>& meteo);
  // Sorts and saves a listed station into its station file (EFileError as above). False for none or a
  // station not listed.
  bool UpdateMeteo(TMeteo* meteo);

  // Reads one station file "*.CLM" (messages into ReadComments when given).
  bool loadFromIniFile(const QString& aFileName, QStringList* ReadComments, bool& AtLeastOneMeteoWasAdded);
  // Reads one climate block of a project file: the listed station of that identifier (or name), the block's
  // station appended and saved into the custom station file (while a private scope is open: kept apart as
  // the scope's, neither listed nor saved), or, for a protected station that is not
  // listed, the default station with a warning in messages (when given). None when the block names no
  // station, and none when the block's station would be added but its climate does not read: it is then
  // neither listed nor saved, and a message naming it goes to dataErrors (to messages when not given).
  TMeteo* loadFromProjectFile(QTextStream& file, QStringList* messages = nullptr,
                              QStringList* dataErrors = nullptr);
  // Reads one binary station file "*.MET". Enciphered payloads take the station-file key of the option
  // file.
  bool LoadFromMETFile(const QString& aFilename, QStringList* ReadComments);

  int AddFileName(const QString& fileName);
  // The file name at that position, or the custom station file for a position outside the list.
  QString GetFileName(int index) const;
  // Registers the trimmed country; -1 for an empty one.
  int AddCountry(const QString& country);
  // A file delivered with the program: it lies in the climate folder and is not the custom station file.
  // Such files are never moved aside or rewritten by the loaders.
  bool IsShippedFile(const QString& fileName) const;

  // A private scope: the stations that climate blocks bring while it is open and that the list does not
  // know are held apart, found by identifier but neither listed, offered nor saved, and freed when it
  // closes. Opening an open scope does nothing (false).
  bool OpenPrivateStations();
  void ClosePrivateStations();
  bool PrivateStationsOpen() const { return FPrivateOpen; }

 private:
  QString tr(const char* id, const char* defaultText) const;
  // The private station of that identifier or (byName) station name; null when none.
  TMeteo* privateStation(const QString& key, bool byName) const;
  // Writes the station to its file; EFileError as AddMeteo says.
  void saveStation(const TMeteo& station) const;

  TTranslateCLMFunc FTranslate;
  std::vector<std::pair<QString, std::unique_ptr<TMeteo>>> FList;
  std::vector<std::unique_ptr<TMeteo>> FPrivate;  // the private scope's stations
  bool FPrivateOpen = false;
  QStringList FCountries;
  QStringList FFileNames;
  QString FMainFolder;
  QString FCustFolder;
};

// The private stations of the list for the scope's life (none without list): a project read in the scope,
// a compared file, computes with the climate its file brings, and the station list and the user's station
// file stay as they were. Free the projects read in the scope before it closes.
class TPrivateStationsScope {
 public:
  explicit TPrivateStationsScope(TMeteoList* list);
  ~TPrivateStationsScope();
  TPrivateStationsScope(const TPrivateStationsScope&) = delete;
  TPrivateStationsScope& operator=(const TPrivateStationsScope&) = delete;

 private:
  TMeteoList* FList = nullptr;  // null when a scope of the list was open already
};

// ---------------------------------------------------------------------------------------------------------
// Binary station files "*.MET"

// Layout constants of the binary station file.
inline constexpr char MetFileMagic[] = "MET";
inline constexpr int MetFileVersion = 1;
inline constexpr int MetFileHeaderSize = 128;
inline constexpr int MetRecordSize = 1179;

// Writes the stations into a binary station file (written to a temporary file, then moved into place).
// With a key text the payload is enciphered (the station-file key). Returns "" or the error message.
QString SaveToMETFile(const QString& fileName, const std::vector<const TMeteo*>& stations,
                      const QByteArray& keyText);
