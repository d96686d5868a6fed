// Climate stations in their files: station files "*.CLM" (INI text), climate blocks of project files and
// binary station files "*.MET", and the station list that loads them.

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextStream>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <map>

#include "uCalendar.h"
#include "uCipherKeys.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uExtendedReal.h"
#include "uHelpers.h"
#include "uHelpersFiles.h"
#include "uHelpersGuid.h"
#include "uHelpersIni.h"
#include "uMeteos.h"
#include "uTharmelServices.h"
#include "uWriteFailure.h"
#include "uuue.h"

namespace {

// Station file: the version section, the version written and the version of a file without one.
const QString VersionSection = QStringLiteral("*version*");
const QString VersionKey = QStringLiteral("version");
// From this version on, a section is named by the station's identifier and states the station's
// name under "Name". Below it, the section is named by the station and states the identifier, if
// any, under "id".
constexpr int IniVersionWritten = 2;
constexpr int IniVersionDefault = 1;
// Taken for a station file section that states no country. A project block without one keeps an
// empty country.
const QString DefaultCountry = QStringLiteral("CH");
const QString CLMExtension = QStringLiteral("clm");
const QString ListSeparator = QStringLiteral(",");

// Keys of a station section, in the order they are written.
namespace key {
const QString Name = QStringLiteral("Name");
const QString Id = QStringLiteral("id");
const QString Abv = QStringLiteral("abv");
const QString Reference = QStringLiteral("Référence");
const QString Country = QStringLiteral("Pays");
const QString Latitude = QStringLiteral("Latitude");
const QString Longitude = QStringLiteral("Longitude");
const QString Altitude = QStringLiteral("Altitude");
const QString State = QStringLiteral("Canton");
const QString ClimRegion = QStringLiteral("Region climatique");
// Project blocks spell this key with the accent and station files without it, so the two forms
// need separate constants.
const QString ClimRegionBlock = QStringLiteral("Région climatique");
const QString Situation = QStringLiteral("Situation");
const QString Level = QStringLiteral("Level");
const QString TeMin = QStringLiteral("Te min");
// Read in place of "Te min" when that field is empty. It is never written, so a rewritten station
// states "Te min".
const QString TaMin = QStringLiteral("Ta min");
const QString TeAvr = QStringLiteral("Te avr");
const QString WindSpeed = QStringLiteral("Wind_Speed");
const QString RelHum = QStringLiteral("Rel_Hum");
const QString HumRef = QStringLiteral("HumRef");
const QString HumTeMin = QStringLiteral("HumTeMin");
const QString HumTeMin2 = QStringLiteral("HumTeMin2");
const QString HumTeMth = QStringLiteral("HumTeMth");
const QString HumRelHum = QStringLiteral("HumRelHum");
// Project block only.
const QString BlockStation = QStringLiteral("station");
const QString BlockProtected = QStringLiteral("protected");
}  // namespace key

// The monthly arrays of a station with their key in station files and in project blocks.
struct MonthlyKey {
  const char* iniKey;
  const char* blockKey;
  // A pointer to member lets one loop read or write the arrays of whichever TMonthlyCli it is
  // given.
  TAExtended12 TMonthlyCli::*array;
};
// Binary records hold these five arrays in the same order, but LoadFromMETFile and SaveToMETFile
// list them on their own. Reordering this table changes only the order of the lines in text files.
constexpr MonthlyKey IrradiationKeys[] = {{"GH Mth", "GH_Mth", &TMonthlyCli::GH_Mth},
                                          {"GS Mth", "GS_Mth", &TMonthlyCli::GS_Mth},
                                          {"GE Mth", "GE_Mth", &TMonthlyCli::GE_Mth},
                                          {"GN Mth", "GN_Mth", &TMonthlyCli::GN_Mth},
                                          {"GW Mth", "GW_Mth", &TMonthlyCli::GW_Mth}};
// Kept apart from the irradiation arrays because it is written for every station, whereas an
// irradiation array of zeros is left out.
constexpr MonthlyKey TemperatureKey = {"Te Mth", "Te_Mth", &TMonthlyCli::Te_Mth};

// Marks a month without relative humidity. HumRelHum is filled with it before reading, and a
// station with -1 in all twelve months gets neither the humidity flag nor a "HumRelHum" line.
constexpr long double NoHumidity = -1;

// "name=value" lines looked up by name without regard to case (the first line of a name wins).
class Fields {
 public:
  // emplace does not replace an entry that exists, which is what makes the first line of a name
  // win. A line that SplitNameValue refuses is dropped.
  void add(const QString& line) {
    QString name, value;
    if (SplitNameValue(line, name, value)) FValues.emplace(name.toUpper(), value);
  }
  bool has(const QString& name) const { return FValues.count(name.toUpper()) > 0; }
  // A missing name and an empty value both give an empty text, so callers treat them alike.
  QString value(const QString& name) const {
    const auto it = FValues.find(name.toUpper());
    return it == FValues.end() ? QString() : it->second;
  }
  long double number(const QString& name, long double defaultValue) const {
    return StrToFloatDotDef(value(name), defaultValue);
  }

 private:
  // The keys are in upper case. add, has and value all convert the name before they touch the map,
  // and any new access must do the same.
  std::map<QString, QString> FValues;
};

// Where the fields come from: their names and the form of the monthly lists differ.
enum class FieldsForm { StationFile, ProjectBlock };

// Entry 0 is skipped because it is not a month. The comparison is exact, so v must be the very
// value the array was filled with, such as 0 or NoHumidity.
bool anyMonthNot(const TAExtended12& values, long double v) {
  return std::any_of(values.begin() + FirstMonth, values.end(), [v](long double x) { return x != v; });
}

// The same constant is the default when a coordinate field is read. A missing coordinate therefore
// stays recognisable and is left out again when the station is written.
bool isUnknown(long double coordinate) {
  return coordinate == MeteoUnknownCoordinate;
}

// Formats the message with its "%s" places filled in order.
QString formatMessage(QString text, const QStringList& args) {
  // Each argument takes the first "%s" still in the text. Arguments beyond the last place are
  // ignored, and places without an argument stay as they are.
  for (const QString& arg : args) {
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at < 0) break;
    text.replace(at, 2, arg);
  }
  return text;
}

bool hasCLMExtension(const QString& fileName) {
  return QFileInfo(fileName).suffix().compare(CLMExtension, Qt::CaseInsensitive) == 0;
}

// Keeps the file on disk as its backup (file + ".old", one copy) and writes the INI object in its place.
// The file stays in place until the new content is written completely.
void backupAndUpdate(const TMemIniFileEx& ini) {
  const QString fileName = ini.FileName();
  // The index is 0 at every call, so the name is the same each time and a new backup takes the
  // place of the previous one.
  const QString backup = BackupFileName(fileName, QString::fromLatin1(StationFileBackupExt), 0);
  if (QFileInfo::exists(fileName)) {
    // QFile::copy refuses to overwrite an existing file, so the previous backup has to go first.
    // Both failures throw before UpdateFile is reached, which leaves the station file with its old
    // content.
    if (QFileInfo::exists(backup) && !QFile::remove(backup))
      throw EFileError(
          translated("BackupNotReplaced", "La copie de sauvegarde \"%1\" n'a pas pu être remplacée.")
              .arg(backup));
    if (!QFile::copy(fileName, backup))
      throw EFileError(translated("BackupNotKept", "Aucune copie de sauvegarde de \"%1\" n'a pu être gardée.")
                           .arg(fileName));
  }
  ini.UpdateFile();
}

// The lines a station writes into a station file, without the section name (its identifier).
QStringList stationLines(const TMeteo& station) {
  // Going through a scratch INI object compares stations by what would reach the disk. Two
  // stations that differ in their identifier alone give the same lines, because the section name
  // is not among them.
  TMemIniFileEx scratch;
  station.WriteToIniFile(scratch);
  return scratch.ReadSectionValues(station.MeteoId());
}

// The identifier of an old-form section that states none: made from the station's name and values, so
// that a file that is never rewritten (one delivered with the program) gives its station the same
// identifier at every start, and projects find it again.
QString madeStationId(const TMemIniFileEx& ini, const QString& section) {
  // The hash covers the section name and its lines as they stand. It must be computed before an
  // "id" line is added, and any change to the formula or to the section's text gives another
  // identifier.
  return MD5GUIDString((section + u'\n' + ini.ReadSectionValues(section).join(u'\n')).toUtf8());
}

// A section of the current form in a file of the old form: the file was kept in its old form and a
// station was written into it since. It is named by the identifier and states the name, not the "id".
bool isCurrentFormSection(const TMemIniFileEx& ini, const QString& section) {
  TGUID guid;
  // A GUID without braces has 36 characters, 32 hexadecimal digits and 4 hyphens, so the length
  // test rules out the 38-character form with braces. A section with an "id" is of the old form
  // even if its name looks like a GUID.
  return section.size() == 36 && TryStrToGUIDEx(section, guid) &&
         ini.ReadString(section, key::Id, QString()).trimmed().isEmpty() &&
         !ini.ReadString(section, key::Name, QString()).trimmed().isEmpty();
}

// The old-form sections of a file of the old form that hold the station of that identifier (by their
// "id", or by the identifier made from them).
QStringList oldFormSectionsOf(const TMemIniFileEx& ini, const QString& id) {
  QStringList found;
  // In a file of the current version the section name is the identifier itself, so there is
  // nothing to search for.
  if (ini.ReadInteger(VersionSection, VersionKey, IniVersionDefault) >= IniVersionWritten) return found;
  for (const QString& section : ini.ReadSections()) {
    if (section.compare(VersionSection, Qt::CaseInsensitive) == 0 || isCurrentFormSection(ini, section))
      continue;
    QString sectionId = ini.ReadString(section, key::Id, QString()).trimmed();
    // Repeats what ReadFromIniFile does for a section without "id". The result matches the loaded
    // station as long as the section in the file has not changed since.
    if (sectionId.isEmpty()) sectionId = madeStationId(ini, section);
    // The search goes on after a match, so several sections with the same identifier are all
    // returned and the callers erase them together.
    if (sectionId.compare(id, Qt::CaseInsensitive) == 0) found.append(section);
  }
  return found;
}

// True when the INI object holds no section but the version section.
bool holdsNoStation(const TMemIniFileEx& ini) {
  const QStringList sections = ini.ReadSections();
  // all_of is true for an empty list, so an INI object without any section counts as holding no
  // station too.
  return std::all_of(sections.begin(), sections.end(),
                     [](const QString& s) { return s.compare(VersionSection, Qt::CaseInsensitive) == 0; });
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The fields of a station from station files and project blocks

namespace {

// Fills the station's data from the fields; false when a humidity value is present but unreadable.
bool readStationFields(const Fields& f, FieldsForm form, TMonthlyCli& data, TMETReferences& reference,
                       TMETReferences& humRef, QString& country, long double& lat, long double& lon,
                       long double& alt, QString& state, QString& region, QString& situation, int& level,
                       QString& abv, QString& windSpeed, QString& relHum) {
  const bool block = form == FieldsForm::ProjectBlock;
  abv = f.value(key::Abv);
  reference = TextToMETReferences(f.value(key::Reference));
  country = f.value(key::Country);
  // Applies to station files alone; a project block without a country is left as it is.
  if (!block && country.isEmpty()) country = DefaultCountry;
  lat = f.number(key::Latitude, MeteoUnknownCoordinate);
  lon = f.number(key::Longitude, MeteoUnknownCoordinate);
  alt = f.number(key::Altitude, MeteoUnknownCoordinate);
  state = f.value(key::State);
  region = f.value(block ? key::ClimRegionBlock : key::ClimRegion);
  situation = f.value(key::Situation);
  bool ok = false;
  level = f.value(key::Level).toInt(&ok);
  // An empty or non-numeric level becomes 0, the value that WriteToIniFile leaves out.
  if (!ok) level = 0;

  // Starts from a fresh object so that no value of an earlier read survives in a field that this
  // station does not state.
  data = TMonthlyCli();
  const QString teMin = f.value(block ? QStringLiteral("Te_min") : key::TeMin);
  // "Ta min" is looked at only when "Te min" is empty. With "Te min" absent and "Ta min=-8",
  // Te_min becomes -8.
  data.Te_min = teMin.isEmpty() ? f.number(key::TaMin, 0) : StrToFloatDotDef(teMin, 0);
  data.Te_avr = f.number(block ? QStringLiteral("Te_avr") : key::TeAvr, 0);
  // Station files hold months 1..12; project blocks all 13 entries, index 0 first.
  const int from = block ? 0 : FirstMonth;
  // The form selects both the key and the index that receives the first number of the list: entry
  // 0 for a project block, the first month for a station file.
  const auto readList = [&](const MonthlyKey& k) {
    ParseFloatList(f.value(QString::fromUtf8(block ? k.blockKey : k.iniKey)), from, data.*(k.array), 0, true);
  };
  readList(TemperatureKey);
  for (const MonthlyKey& k : IrradiationKeys) readList(k);
  windSpeed = f.value(key::WindSpeed);
  relHum = f.value(key::RelHum);
  humRef = TextToMETReferences(f.value(key::HumRef));

  // The humidity values fall back on the thermal ones, so Te_min and Te_Mth must be read before
  // this point. With Te_min = -8 and neither humidity minimum stated, HumTeMin takes -8 and
  // HumTeMin2 then takes -8 from HumTeMin.
  const QString humTeMin = f.value(key::HumTeMin);
  data.HumTeMin = data.Te_min;
  // A humidity value that is stated but unreadable rejects the whole station instead of falling
  // back. The references, texts and coordinates have been assigned by then, so a caller must not
  // use the outputs after false.
  if (!humTeMin.isEmpty() && !TryStrToFloatDot(humTeMin, data.HumTeMin)) return false;
  const QString humTeMin2 = f.value(key::HumTeMin2);
  data.HumTeMin2 = data.HumTeMin;
  if (!humTeMin2.isEmpty() && !TryStrToFloatDot(humTeMin2, data.HumTeMin2)) return false;
  const QString humTeMth = f.value(key::HumTeMth);
  data.HumTeMth = data.Te_Mth;
  // Humidity lists start at the first month in both forms, unlike the temperature and irradiation
  // lists of a project block, which start at entry 0.
  if (!humTeMth.isEmpty() && !ParseFloatListFrom(humTeMth, FirstMonth, data.HumTeMth, false, false))
    return false;
  const QString humRelHum = f.value(key::HumRelHum);
  data.HumRelHum.fill(NoHumidity);
  if (!humRelHum.isEmpty() && !ParseFloatListFrom(humRelHum, FirstMonth, data.HumRelHum, false, false))
    return false;
  return true;
}

// The data flags that the content of a text station shows.
TMetDataDescs dataFlagsOf(const TMonthlyCli& data, long double lat, long double lon) {
  // The temperature flag is set for every text station. The geographic flag needs latitude and
  // longitude together, and an unknown altitude does not affect it.
  TMetDataDescs flags{met_haveTherm};
  if (anyMonthNot(data.HumRelHum, NoHumidity)) flags.include(met_haveHum);
  if (!isUnknown(lat) && !isUnknown(lon)) flags.include(met_havegeo);
  return flags;
}

}  // namespace

bool TMeteo::ReadFromIniFile(TMemIniFileEx& iniFile, const QString& section, int iniVersion,
                             bool& IdCreated) {
  IdCreated = false;
  // The section is tested as well as the version, because SaveToIniFile can put a section of the
  // current form into a file that keeps its old version number.
  if (iniVersion >= IniVersionWritten || isCurrentFormSection(iniFile, section)) {
    FMeteoId = section;
    FStation = iniFile.ReadString(section, key::Name, QString()).trimmed();
  } else {
    FStation = section;
    FMeteoId = iniFile.ReadString(section, key::Id, QString()).trimmed();
    if (FMeteoId.isEmpty()) {
      // The identifier is made before the "id" line is written, since that line would become part
      // of the hashed text. Deriving it from the content gives the same result when an unchanged
      // file is read again.
      FMeteoId = madeStationId(iniFile, section);
      iniFile.WriteString(section, key::Id, FMeteoId);
      IdCreated = true;
    }
  }
  Fields fields;
  for (const QString& line : iniFile.ReadSectionValues(section)) fields.add(line);
  // The data goes straight into the members here. On false the station holds a mixture of new and
  // earlier values and its flags are not updated, so the caller has to discard it.
  if (!readStationFields(fields, FieldsForm::StationFile, FData, FReference, FHumRef, FCountry, FLatitude,
                         FLongitude, FAltitude, FState, FClimRegion, FSituation, FLevel, FStationAbv,
                         FWind_Speed, FRel_Hum))
    return false;
  FDataPresent = dataFlagsOf(FData, FLatitude, FLongitude);
  // Adds a section named by the new identifier beside the old one in the INI object. UpdateFile is
  // not called here, so it is up to the caller whether the file changes.
  if (IdCreated) WriteToIniFile(iniFile);
  return true;
}

void TMeteo::WriteToIniFile(TMemIniFileEx& iniFile) const {
  const QString section = FMeteoId;
  // Fields that are empty, unknown or at their default are not written below. Without erasing
  // first, their lines from an earlier save would remain and be read back as current values.
  iniFile.EraseSection(section);
  const auto text = [&](const QString& k, const QString& v) {
    if (!v.isEmpty()) iniFile.WriteString(section, k, v);
  };
  const auto number = [&](const QString& k, long double v) {
    iniFile.WriteString(section, k, FloatToStrDot(v));
  };
  const auto months = [&](const QString& k, const TAExtended12& v) {
    // Entry 0 is not stored. The list begins with the first month, where reading a station file
    // also begins.
    iniFile.WriteString(section, k, FloatArrayToStr(v, FirstMonth, ListSeparator));
  };
  text(key::Name, FStation);
  text(key::Abv, FStationAbv);
  text(key::Reference, METReferencesToText(FReference));
  text(key::Country, FCountry);
  if (!isUnknown(FLatitude)) number(key::Latitude, FLatitude);
  if (!isUnknown(FLongitude)) number(key::Longitude, FLongitude);
  if (!isUnknown(FAltitude)) number(key::Altitude, FAltitude);
  text(key::State, FState);
  text(key::ClimRegion, FClimRegion);
  text(key::Situation, FSituation);
  if (FLevel > 0) iniFile.WriteString(section, key::Level, QString::number(FLevel));
  number(key::TeMin, FData.Te_min);
  // Zero is the default used in reading, so leaving the line out gives the same value back.
  if (FData.Te_avr != 0) number(key::TeAvr, FData.Te_avr);
  for (const MonthlyKey& k : IrradiationKeys)
    if (anyMonthNot(FData.*(k.array), 0)) months(QString::fromUtf8(k.iniKey), FData.*(k.array));
  months(QString::fromUtf8(TemperatureKey.iniKey), FData.Te_Mth);
  text(key::WindSpeed, FWind_Speed);
  text(key::RelHum, FRel_Hum);
  text(key::HumRef, METReferencesToText(FHumRef));
  number(key::HumTeMin, FData.HumTeMin);
  // Reading takes HumTeMin for a missing HumTeMin2, so an equal value needs no line. With both at
  // -8 only "HumTeMin" is written, and both come back as -8.
  if (FData.HumTeMin2 != FData.HumTeMin) number(key::HumTeMin2, FData.HumTeMin2);
  months(key::HumTeMth, FData.HumTeMth);
  if (anyMonthNot(FData.HumRelHum, NoHumidity)) months(key::HumRelHum, FData.HumRelHum);
}

void TMeteo::SaveToIniFile() const {
  const QString fileName = Filename();
  // A station without a file, or from a file that is not a text station file, is passed over
  // without an error. Such a station changes in memory only.
  if (fileName.isEmpty() || !hasCLMExtension(fileName)) return;
  const bool existed = QFileInfo::exists(fileName);
  if (!existed) QDir().mkpath(QFileInfo(fileName).absolutePath());
  TMemIniFileEx ini(fileName);
  // Only a new file gets the current version number. Raising it in an existing old file would make
  // its remaining sections, which are named by station, read as if their names were identifiers.
  if (!existed) ini.WriteInteger(VersionSection, VersionKey, IniVersionWritten);
  // In a file kept in the old form the station is written in the current form, which reads back as such;
  // its old-form section goes.
  for (const QString& section : oldFormSectionsOf(ini, FMeteoId)) ini.EraseSection(section);
  WriteToIniFile(ini);
  // No backup is made on an ordinary save, unlike on deletion and on the conversion of an old
  // file.
  ini.UpdateFile();
}

void TMeteo::DeleteFromIniFile() const {
  const QString fileName = Filename();
  if (fileName.isEmpty() || !hasCLMExtension(fileName) || !QFileInfo::exists(fileName)) return;
  TMemIniFileEx ini(fileName);
  // The station may stand in an old-form section, in one named by its identifier, or in both. All
  // are collected, because a section left behind would bring the station back at the next load.
  QStringList sections = oldFormSectionsOf(ini, FMeteoId);
  if (ini.SectionExists(FMeteoId)) sections.append(FMeteoId);
  // Nothing to erase means the file is not rewritten and the existing backup is not replaced.
  if (sections.isEmpty()) return;
  for (const QString& section : sections) ini.EraseSection(section);
  backupAndUpdate(ini);
  // The backup made just before still holds the last station, so removing the emptied file leaves
  // a copy of it on disk.
  if (holdsNoStation(ini)) QFile::remove(fileName);
}

bool TMeteo::ReadFromProjectFile(QTextStream& file, bool& IdCreated, QString& stationName,
                                 bool& isProtected) {
  IdCreated = false;
  isProtected = false;
  stationName.clear();
  Fields fields;
  // Reading stops right after the END line, which leaves the stream at the line that follows the
  // block. If the stream ends without END, the result is true but stationName is empty, and
  // loadFromProjectFile takes that as no station.
  while (!file.atEnd()) {
    const QString line = TrimBlanks(file.readLine());
    // Only the text up to the first blank or tab counts, so END may be followed by other words,
    // while a field line such as "end=5" does not close the block.
    const QString firstWord = line.section(QRegularExpression(QStringLiteral("[ \t]")), 0, 0);
    if (firstWord.toUpper() == QStringLiteral("END")) {
      stationName = fields.value(key::BlockStation).trimmed();
      FStation = stationName;
      FMeteoId = fields.value(key::Id).trimmed();
      if (FMeteoId.isEmpty()) {
        // The listed stations cannot be matched by an identifier made here. IdCreated tells the
        // caller to look for the station by name instead.
        FMeteoId = NewGUIDString();
        IdCreated = true;
      }
      isProtected = fields.value(key::BlockProtected) == QStringLiteral("1");
      // Read into a local first, so that an unreadable block does not replace the climate data of
      // the station.
      TMonthlyCli data;
      const bool readable = readStationFields(fields, FieldsForm::ProjectBlock, data, FReference, FHumRef,
                                              FCountry, FLatitude, FLongitude, FAltitude, FState, FClimRegion,
                                              FSituation, FLevel, FStationAbv, FWind_Speed, FRel_Hum);
      if (readable) FData = data;
      FDataPresent = dataFlagsOf(FData, FLatitude, FLongitude);
      return readable;
    }
    // Lines without "=", such as a heading of the block, are passed over.
    if (line.contains(QLatin1Char('='))) fields.add(line);
  }
  return true;
}

QString TMeteo::Filename() const {
  // Without a parent list the name is empty, which makes SaveToIniFile and DeleteFromIniFile do
  // nothing.
  return FParentList ? FParentList->GetFileName(FParentFileIndex) : QString();
}

// ---------------------------------------------------------------------------------------------------------
// TMeteoList

namespace {

QString withSlash(const QString& folder) {
  // An empty folder stays empty; adding a slash would turn it into the root folder.
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
  return folder + QLatin1Char('/');
}

}  // namespace

// Both folders are stored with a closing slash because GetFileName appends the file name directly
// to the custom folder.
TMeteoList::TMeteoList(const QString& aMainFolder, const QString& aCustFolder,
                       TTranslateCLMFunc aTranslateFunc)
    : FTranslate(std::move(aTranslateFunc)),
      FMainFolder(withSlash(aMainFolder)),
      FCustFolder(withSlash(aCustFolder)) {}

TMeteoList::~TMeteoList() {
  clear();
}

QString TMeteoList::tr(const char* id, const char* defaultText) const {
  const QString def = QString::fromUtf8(defaultText);
  // Without a translation function the built-in text is used, so messages exist in either case.
  return FTranslate ? FTranslate(QString::fromLatin1(id), def) : def;
}

void TMeteoList::clear() {
  // Stations and file names are cleared together, as each station keeps an index into FFileNames.
  // Private stations and the country list are left alone.
  FList.clear();
  FFileNames.clear();
}

void TMeteoList::sort() {
  // By name in the display language's collation ("Évolène" between "Aarau" and "Zermatt"), case ignored.
  QCollator collator(LanguageLocale(DisplayLanguage()));
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Sorting moves the list entries but not the stations, which are held by unique_ptr. Pointers
  // from GetMeteo stay valid, whereas indices taken before the call do not. Stations of equal name
  // keep their order.
  std::stable_sort(FList.begin(), FList.end(), [&collator](const auto& a, const auto& b) {
    return collator.compare(a.second->station(), b.second->station()) < 0;
  });
}

TMeteo* TMeteoList::GetMeteo(int idx) const {
  // An index out of range gives null, so the -1 of a failed search can be passed in directly, as
  // GetMeteoById does.
  return idx >= 0 && idx < count() ? FList[size_t(idx)].second.get() : nullptr;
}

int TMeteoList::IndexOfStationId(const QString& aStationId) const {
  for (int i = 0; i < count(); ++i)
    if (FList[size_t(i)].first.compare(aStationId, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TMeteo* TMeteoList::GetMeteoById(const QString& aStationId) const {
  // The list comes first, so a private station is found only when no listed one has that
  // identifier.
  if (TMeteo* listed = GetMeteo(IndexOfStationId(aStationId))) return listed;
  return privateStation(aStationId, false);
}

TMeteo* TMeteoList::privateStation(const QString& key, bool byName) const {
  for (const auto& station : FPrivate)
    if ((byName ? station->station() : station->MeteoId()).compare(key, Qt::CaseInsensitive) == 0)
      return station.get();
  return nullptr;
}

bool TMeteoList::OpenPrivateStations() {
  // False tells a nested caller that the scope belongs to someone else, who will close it.
  if (FPrivateOpen) return false;
  FPrivateOpen = true;
  return true;
}

void TMeteoList::ClosePrivateStations() {
  // This destroys the private stations. Pointers that loadFromProjectFile or GetMeteoById returned
  // for them must not be used afterwards.
  FPrivate.clear();
  FPrivateOpen = false;
}

TPrivateStationsScope::TPrivateStationsScope(TMeteoList* list) {
  // The list is remembered only by the object that really opened the scope. When two scopes are
  // nested, the destructor of the inner one closes nothing and the private stations live until the
  // outer one ends.
  if (list && list->OpenPrivateStations()) FList = list;
}

TPrivateStationsScope::~TPrivateStationsScope() {
  if (FList) FList->ClosePrivateStations();
}

int TMeteoList::IndexOfStationName(const QString& aStationName) const {
  // Names need not be unique; the first match in the present order of the list is taken.
  for (int i = 0; i < count(); ++i)
    if (FList[size_t(i)].second->station().compare(aStationName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TMeteoList::Delete(int Index) {
  // Takes the station out of memory and frees it. Its file is not touched and TTharmelServices is
  // not told, which is what DeleteMeteo adds.
  if (Index >= 0 && Index < count()) FList.erase(FList.begin() + Index);
}

bool TMeteoList::DeleteMeteo(TMeteo* mto) {
  if (!mto) return false;
  const auto it =
      std::find_if(FList.begin(), FList.end(), [mto](const auto& e) { return e.second.get() == mto; });
  // Only a listed station can be deleted, so a private one is refused here.
  if (it == FList.end()) return false;
  // A station that the open project's calculation options refer to stays.
  if (TTharmelServices* services = dmTharmel(); services && services->IsMeteoUsedByProject(mto->MeteoId()))
    return false;
  // The file comes first: if this throws, the station is still listed and memory and disk agree.
  mto->DeleteFromIniFile();
  // Unlisted first, so that no holder takes it again; freed once every holder has let it go.
  const std::unique_ptr<TMeteo> removed = std::move(it->second);
  FList.erase(it);
  if (TTharmelServices* services = dmTharmel()) services->MeteoRemoved(removed.get());
  return true;
}

// The list takes ownership only when the station is accepted. On false the caller's pointer still
// owns it, though its parent list has been set.
bool TMeteoList::AddMeteo(std::unique_ptr<TMeteo>& meteo) {
  if (!meteo) return false;
  meteo->setParentList(this);
  const TMeteo* raw = meteo.get();
  const bool listed =
      std::any_of(FList.begin(), FList.end(), [raw](const auto& e) { return e.second.get() == raw; });
  // Refuses both the same object and another one with a listed identifier, since every search by
  // identifier would stop at the first of the two.
  if (listed || IndexOfStationId(meteo->MeteoId()) >= 0) return false;
  TMeteo* station = meteo.get();
  FList.emplace_back(station->MeteoId(), std::move(meteo));
  AddCountry(station->Country());
  sort();
  // The station is already listed and the caller's pointer is empty when this throws, so a failed
  // save must not be taken as a station that was not added.
  saveStation(*station);
  return true;
}

// Called after the station has been edited in place. A changed name can move it in the list, hence
// the sort before saving.
bool TMeteoList::UpdateMeteo(TMeteo* meteo) {
  if (!meteo) return false;
  meteo->setParentList(this);
  const bool listed =
      std::any_of(FList.begin(), FList.end(), [meteo](const auto& e) { return e.second.get() == meteo; });
  if (!listed) return false;
  AddCountry(meteo->Country());
  sort();
  saveStation(*meteo);
  return true;
}

// Adds the station's name and its file to a write failure and throws it on as EFileError, so
// callers of AddMeteo and UpdateMeteo must expect that exception.
void TMeteoList::saveStation(const TMeteo& station) const {
  try {
    station.SaveToIniFile();
  } catch (const std::exception& e) {
    QString text = tr("MeteoNotSaved", "Le climat \"%1\" n'a pas pu être enregistré dans \"%2\" : %3");
    throw EFileError(text.replace(QStringLiteral("%1"), station.station())
                         .replace(QStringLiteral("%2"), QDir::toNativeSeparators(station.Filename()))
                         .replace(QStringLiteral("%3"),
                                  WriteFailureText(station.Filename(), 0, QString::fromUtf8(e.what()))));
  }
}

int TMeteoList::AddFileName(const QString& fileName) {
  // Stations refer to their file by position, so a known name gives its old index and entries are
  // not removed one by one.
  const qsizetype at = FFileNames.indexOf(fileName);
  if (at >= 0) return int(at);
  FFileNames.append(fileName);
  return int(FFileNames.size() - 1);
}

QString TMeteoList::GetFileName(int index) const {
  if (index >= 0 && index < FFileNames.size()) return FFileNames[index];
  // An index outside the list means the custom station file. Stations from project files are
  // created with index -1 and are saved there for that reason.
  return FCustFolder + QString::fromLatin1(CustomStationFileName);
}

int TMeteoList::AddCountry(const QString& country) {
  const QString c = country.trimmed();
  // A blank country is not listed. Others are compared after trimming but with regard to case.
  if (c.isEmpty()) return -1;
  const qsizetype at = FCountries.indexOf(c);
  if (at >= 0) return int(at);
  FCountries.append(c);
  return int(FCountries.size() - 1);
}

bool TMeteoList::IsShippedFile(const QString& fileName) const {
  if (FMainFolder.isEmpty()) return false;
  const QFileInfo info(fileName);
  // The custom station file belongs to the user even when it lies in the main folder, so it is not
  // treated as delivered.
  if (info.fileName().compare(QString::fromLatin1(CustomStationFileName), Qt::CaseInsensitive) == 0)
    return false;
  // cleanPath removes the closing slash of the main folder, without which "/x/meteo/" and
  // "/x/meteo" would not match. Files in subfolders do not count as delivered.
  return QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(QFileInfo(FMainFolder).absoluteFilePath());
}

// False reports an empty file, an unreadable station, an exception or a station already listed
// with another climate. Stations may still have been added in the last three cases, so
// AtLeastOneMeteoWasAdded has to be checked separately.
bool TMeteoList::loadFromIniFile(const QString& aFileName, QStringList* ReadComments,
                                 bool& AtLeastOneMeteoWasAdded) {
  AtLeastOneMeteoWasAdded = false;
  bool result = true;
  try {
    const int fileIndex = AddFileName(aFileName);
    TMemIniFileEx ini(aFileName);
    // The names are taken before the loop, because reading a section without "id" adds another
    // section to the INI object that must not be visited as a further station.
    const QStringList sections = ini.ReadSections();
    const int version = ini.ReadInteger(VersionSection, VersionKey, IniVersionDefault);
    if (sections.isEmpty()) {
      if (ReadComments)
        ReadComments->append(formatMessage(
            tr("MeteoReadEmpty", "Le fichier \"%s\" est vide ou incompréhensible"), {aFileName}));
      return false;
    }
    // The stations an old file is written anew with: those it added, and those the list holds already
    // with other values (the file's own version of a station is never dropped).
    std::vector<std::unique_ptr<TMeteo>> readAgain;
    // Points to stations owned either by FList or by readAgain. Moving a unique_ptr leaves the
    // station at its address, so the pointers stay valid until the file has been rewritten.
    std::vector<const TMeteo*> held;
    bool allRead = true;
    for (const QString& section : sections) {
      if (section.compare(VersionSection, Qt::CaseInsensitive) == 0) continue;
      auto station = std::make_unique<TMeteo>(this, fileIndex);
      bool idCreated = false;
      if (!station->ReadFromIniFile(ini, section, version, idCreated)) {
        result = false;
        // Prevents the rewriting below, while the remaining sections are still loaded.
        allRead = false;
        if (ReadComments)
          ReadComments->append(
              formatMessage(tr("MeteoDataError", "Erreur de donnée sur le fichier \"%s\" pour l'élément %s"),
                            {aFileName, section}));
        continue;
      }
      // An identifier that has just been made says nothing about stations from other files, so the
      // name decides. The section is the name in that case, as identifiers are made in the old
      // form alone.
      const int found = idCreated ? IndexOfStationName(section) : IndexOfStationId(station->MeteoId());
      if (found >= 0) {
        const TMeteo* listed = GetMeteo(found);
        // The listed station wins in memory. A different climate turns the result to false,
        // whereas a difference in the texts alone does not.
        if (!SameMonthlyCli(listed->Data(), station->Data())) result = false;
        // With identical lines the station is dropped from the rewritten file. Otherwise it goes
        // to held and readAgain, so its own file keeps it although the list does not take it.
        if (stationLines(*listed) == stationLines(*station)) continue;
        held.push_back(station.get());
        readAgain.push_back(std::move(station));
        continue;
      }
      held.push_back(station.get());
      AddCountry(station->Country());
      const QString id = station->MeteoId();
      // Appended without sorting, so the list is in loading order until sort is called.
      FList.emplace_back(id, std::move(station));
      AtLeastOneMeteoWasAdded = true;
    }
    // An old file is written anew in the current form, without the stations that another file already
    // brought with the very same values. Files delivered with the program, and files of which a station
    // could not be read (it would be lost), stay as they are; so does a file that would keep no station (it
    // is moved aside whole by the caller).
    if (version < IniVersionWritten && allRead && !held.empty() && !IsShippedFile(aFileName)) {
      // Emptying the object removes the old sections together with those that ReadFromIniFile
      // added, so each station in held is written once.
      ini.Clear();
      ini.WriteInteger(VersionSection, VersionKey, IniVersionWritten);
      for (const TMeteo* station : held) station->WriteToIniFile(ini);
      backupAndUpdate(ini);
    }
  } catch (const std::exception& e) {
    if (ReadComments)
      ReadComments->append(tr("LabelValue", "%1 : %2")
                               .arg(tr("MeteoReadException", "Erreur grave de lecture sur le fichier \"") +
                                        aFileName + u'"',
                                    QString::fromUtf8(e.what())));
    // Stations listed before the exception stay in the list.
    return false;
  }
  return result;
}

TMeteo* TMeteoList::loadFromProjectFile(QTextStream& file, QStringList* messages, QStringList* dataErrors) {
  auto station = std::make_unique<TMeteo>(this, -1);
  bool idCreated = false, isProtected = false;
  QString name;
  const bool readable = station->ReadFromProjectFile(file, idCreated, name, isProtected);
  // Covers a block without a station name and one that lacks its END line. No message is given for
  // either.
  if (name.isEmpty()) return nullptr;
  // Same rule as in loadFromIniFile: by name when the block stated no identifier, by identifier
  // otherwise.
  const int found = idCreated ? IndexOfStationName(name) : IndexOfStationId(station->MeteoId());
  if (found >= 0) {
    // The listed station is the project's: where the block brings another climate, the user is told which
    // one the project computes with.
    TMeteo* listed = GetMeteo(found);
    // The altitude is compared only when the block states one, so leaving it out is not reported
    // as a difference.
    const bool otherAltitude = !isUnknown(station->Altitude()) && station->Altitude() != listed->Altitude();
    const TMonthlyCli& brought = station->Data();
    // A block whose minimum and monthly temperatures are all 0 merely names its station. Comparing
    // those zeros with the listed climate would give a message for each such project.
    const bool bringsClimate = brought.Te_min != 0 || anyMonthNot(brought.Te_Mth, 0);
    if (readable && !isProtected && bringsClimate &&
        (!SameMonthlyCli(listed->Data(), brought) || otherAltitude))
      if (QStringList* to = dataErrors ? dataErrors : messages) {
        QString text =
            tr("MeteoInProjectDiffers",
               "Le climat \"%1\" du projet a d'autres valeurs que le climat \"%2\" de la liste des "
               "climats (fichier \"%3\") : le projet est calculé avec les valeurs de la liste, "
               "celles du projet ne sont pas reprises.");
        to->append(text.replace(QStringLiteral("%1"), name)
                       .replace(QStringLiteral("%2"), listed->DisplayNameWithCountry())
                       .replace(QStringLiteral("%3"), QDir::toNativeSeparators(listed->Filename())));
      }
    // The station built from the block is discarded, whether or not a difference was reported.
    return listed;
  }
  if (isProtected) {
    if (messages) {
      QString text = tr("MeteoInProjectNotFound", "Le climat \"%1\"\r\nn'a pas pu être retrouvé.");
      text.replace(
          QStringLiteral("%1"),
          name + QStringLiteral(" (") + METReferencesDisplayText(station->MReference()) + QLatin1Char(')'));
      messages->append(text);
    }
    // The block of a protected station is not used as a substitute for the missing one. The
    // default station takes its place, or null when there are no services.
    TTharmelServices* services = dmTharmel();
    return services ? services->GetDefaultMeteo() : nullptr;
  }
  // A climate that does not read never enters the list nor the custom station file.
  if (!readable) {
    if (QStringList* to = dataErrors ? dataErrors : messages) {
      QString text = tr("MeteoInProjectDataError",
                        "Les données du climat \"%1\" du projet sont erronées : ce climat n'est pas "
                        "ajouté à la liste des climats.");
      to->append(text.replace(QStringLiteral("%1"), name));
    }
    return nullptr;
  }
  TMeteo* raw = station.get();
  // A file read in a private scope keeps its climate to itself: the list and the custom station file
  // never see it. A second block of the same station in the scope gives the first one.
  if (FPrivateOpen) {
    // The station just read is dropped when the scope already holds it, so several blocks of one
    // station share a single object.
    if (TMeteo* held = privateStation(idCreated ? name : raw->MeteoId(), idCreated)) return held;
    FPrivate.push_back(std::move(station));
    return raw;
  }
  AddCountry(raw->Country());
  FList.emplace_back(raw->MeteoId(), std::move(station));
  // The project's climate stays usable for this session even when the custom station file cannot take it.
  try {
    // Saved directly rather than through saveStation, because here a failure becomes a message and
    // the station remains listed.
    raw->SaveToIniFile();
  } catch (const std::exception& e) {
    if (QStringList* to = dataErrors ? dataErrors : messages) {
      QString text = tr("MeteoInProjectNotSaved",
                        "Le climat \"%1\" du projet n'a pas pu être enregistré dans \"%2\" : %3");
      to->append(text.replace(QStringLiteral("%1"), raw->station())
                     .replace(QStringLiteral("%2"), raw->Filename())
                     .replace(QStringLiteral("%3"),
                              WriteFailureText(raw->Filename(), 0, QString::fromUtf8(e.what()))));
    }
  }
  return raw;
}

// ---------------------------------------------------------------------------------------------------------
// Binary station files

namespace {

// Offsets of the header and of a station record.
constexpr int HeaderVersionAt = 3;
constexpr int HeaderVersionDigits = 3;
// A four-byte integer at bytes 6 to 9, after three magic bytes and three version digits. The byte
// at 10 then tells whether the payload is enciphered.
constexpr int HeaderTableLengthAt = 6;
constexpr int HeaderEncipheredAt = 10;

constexpr int IdSize = 36;
constexpr int StationSize = 80;
constexpr int AbvSize = 5;
constexpr int RealSize = 10;
constexpr int MonthsSize = MonthsPerYear * RealSize;

// Each offset is built from the previous field, so a changed size shifts all later ones. A short
// string takes one length byte plus its declared size, hence 0 + 1 + 36 = 37 for the next field.
// Texts held in the string table take a four-byte index.
constexpr int RecIdAt = 0;
constexpr int RecStationAt = RecIdAt + 1 + IdSize;          // 37
constexpr int RecAbvAt = RecStationAt + 1 + StationSize;    // 118
constexpr int RecDataPresentAt = RecAbvAt + 1 + AbvSize;    // 124
constexpr int RecRefAt = RecDataPresentAt + 1;              // 125
constexpr int RecHumRefAt = RecRefAt + 4;                   // 129
constexpr int RecCountryAt = RecHumRefAt + 4;               // 133
constexpr int RecStateAt = RecCountryAt + 4;                // 137
constexpr int RecClimRegionAt = RecStateAt + 4;             // 141
constexpr int RecSituationAt = RecClimRegionAt + 4;         // 145
constexpr int RecLatitudeAt = RecSituationAt + 4;           // 149
constexpr int RecLongitudeAt = RecLatitudeAt + RealSize;    // 159
constexpr int RecAltitudeAt = RecLongitudeAt + RealSize;    // 169
constexpr int RecTeMinAt = RecAltitudeAt + RealSize;        // 179
constexpr int RecTeAvrAt = RecTeMinAt + RealSize;           // 189
constexpr int RecTeMthAt = RecTeAvrAt + RealSize;           // 199
constexpr int RecGHAt = RecTeMthAt + MonthsSize;            // 319
constexpr int RecHumTeMinAt = RecGHAt + 5 * MonthsSize;     // 919
constexpr int RecHumTeMin2At = RecHumTeMinAt + RealSize;    // 929
constexpr int RecHumTeMthAt = RecHumTeMin2At + RealSize;    // 939
constexpr int RecHumRelHumAt = RecHumTeMthAt + MonthsSize;  // 1059
// The last array starts at 1059 and takes 12 times 10 bytes, so a record must have 1179 bytes. A
// layout change that breaks this stops the build.
static_assert(RecHumRelHumAt + MonthsSize == MetRecordSize);

QString fromAnsi(const QByteArray& bytes) {
  QStringDecoder decoder("windows-1252");
  return decoder.decode(bytes);
}

// A short string: its length byte, bounded by the declared size.
QString readShortString(const char* at, int declaredSize) {
  // The length byte is read as unsigned and limited to the field. A length byte of 200 in the
  // 36-character identifier field gives 36 characters instead of running into the next field.
  const int length = std::min<int>(quint8(at[0]), declaredSize);
  return fromAnsi(QByteArray(at + 1, length));
}

void writeShortString(char* at, const QString& text, int declaredSize) {
  // Cut after conversion, since the declared size counts bytes. Unused bytes of the field are not
  // touched and keep the zeros that the record was created with.
  const QByteArray bytes = AnsiBytes(text).left(declaredSize);
  at[0] = char(bytes.size());
  std::memcpy(at + 1, bytes.constData(), size_t(bytes.size()));
}

long double readReal(const char* at) {
  std::array<std::uint8_t, RealSize> bytes;
  // Copied bytewise because the reals in a record lie at arbitrary offsets and carry no alignment.
  std::memcpy(bytes.data(), at, RealSize);
  return DecodeExtended80(bytes);
}

void writeReal(char* at, long double value) {
  const TExtended80Bytes bytes = EncodeExtended80(value);
  std::memcpy(at, bytes.data(), RealSize);
}

void readMonths(const char* at, TAExtended12& values) {
  // The file holds twelve values, the first of which goes to the first month. Entry 0 of the array
  // is not filled from the file.
  for (int m = 0; m < MonthsPerYear; ++m) values[size_t(FirstMonth + m)] = readReal(at + m * RealSize);
}

void writeMonths(char* at, const TAExtended12& values) {
  for (int m = 0; m < MonthsPerYear; ++m) writeReal(at + m * RealSize, values[size_t(FirstMonth + m)]);
}

qint32 readInt32(const char* at) {
  return qFromLittleEndian<qint32>(at);
}

void writeInt32(char* at, qint32 value) {
  qToLittleEndian<qint32>(value, at);
}

}  // namespace

bool TMeteoList::LoadFromMETFile(const QString& aFilename, QStringList* ReadComments) {
  // Returns false in every case, so that each failed check can report and leave in one statement.
  const auto report = [&](const QString& cause) {
    if (ReadComments)
      ReadComments->append(
          tr("LabelValue", "%1 : %2")
              .arg(tr("MeteoReadException", "Erreur grave de lecture sur le fichier \"") + aFilename + u'"', cause));
    return false;
  };
  try {
    QFile file(aFilename);
    if (!file.open(QIODevice::ReadOnly)) return report(file.errorString());
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) return report(file.errorString());
    // The size is checked before any header field is read at its fixed offset.
    if (content.size() < MetFileHeaderSize || !content.startsWith(MetFileMagic))
      return report(tr("MeteoNotAStationFile", "ce n'est pas un fichier de stations météo"));
    bool digitsOk = false;
    const int version = content.mid(HeaderVersionAt, HeaderVersionDigits).toInt(&digitsOk, 10);
    if (!digitsOk || version != MetFileVersion)
      return report(tr("MeteoUnknownFileVersion", "version inconnue du fichier de stations"));
    const qint32 tableLength = readInt32(content.constData() + HeaderTableLengthAt);
    const bool enciphered = content[HeaderEncipheredAt] == 1;

    // Only the part after the header is enciphered. The table length and the cipher flag can
    // therefore be read before a key is needed.
    QByteArray payload = content.mid(MetFileHeaderSize);
    if (enciphered) {
      const QByteArray keyText = CipherKeyText(TCipherKey::StationFile);
      if (keyText.isEmpty())
        return report(tr("MeteoFileKeyMissing",
                         "la clé des fichiers de stations n'est pas donnée dans le fichier d'options"));
      payload = DecryptBytesWithKey(payload, keyText);
    }
    // The string table must lie inside the payload.
    if (tableLength < 0 || tableLength > payload.size())
      return report(tr("MeteoFileTableTooLong", "la table des textes dépasse la fin du fichier"));

    QStringList table;
    {
      const QList<QByteArray> parts = payload.left(tableLength).split('\0');
      for (const QByteArray& part : parts) {
        // The first empty part is the end mark of the table. "CH", zero, "VD", zero, zero gives CH
        // at index 0 and VD at index 1.
        if (part.isEmpty()) break;
        table.append(fromAnsi(part));
      }
    }
    const auto text = [&](qint32 index) {
      // An index of -1 stands for an empty text, and an index beyond the table gives one as well.
      return index >= 0 && index < table.size() ? table[index] : QString();
    };

    const int fileIndex = AddFileName(aFilename);
    // Records follow the table without a gap. A remainder shorter than a record is ignored: 2400
    // bytes after the table give two records of 1179 and leave 42 unread.
    for (qsizetype at = tableLength; payload.size() - at >= MetRecordSize; at += MetRecordSize) {
      const char* rec = payload.constData() + at;
      const QString id = readShortString(rec + RecIdAt, IdSize);
      const TMETReferences reference = TextToMETReferences(text(readInt32(rec + RecRefAt)));
      const int listed = IndexOfStationId(id);
      // The listed station stays unless the record's reference has a higher version. At equal
      // versions the one loaded first is kept.
      if (listed >= 0 && GetMeteo(listed)->MReference().Version >= reference.Version) continue;

      auto station = std::make_unique<TMeteo>(this, fileIndex);
      station->setMeteoId(id);
      // Every value of the record is taken, whatever its flag byte says: the files carry all values of
      // their stations, and a value left out here would change the station's figures.
      TMonthlyCli data;
      data.Te_min = readReal(rec + RecTeMinAt);
      data.Te_avr = readReal(rec + RecTeAvrAt);
      readMonths(rec + RecTeMthAt, data.Te_Mth);
      TAExtended12* const irradiation[] = {&data.GH_Mth, &data.GS_Mth, &data.GE_Mth, &data.GN_Mth,
                                           &data.GW_Mth};
      for (int k = 0; k < 5; ++k) readMonths(rec + RecGHAt + k * MonthsSize, *irradiation[k]);
      data.HumTeMin = readReal(rec + RecHumTeMinAt);
      data.HumTeMin2 = readReal(rec + RecHumTeMin2At);
      readMonths(rec + RecHumTeMthAt, data.HumTeMth);
      readMonths(rec + RecHumRelHumAt, data.HumRelHum);
      station->Data() = data;
      station->setDataPresent(TMetDataDescs{met_haveHum, met_havegeo, met_haveTherm});
      // Stations from an enciphered file are marked so that their values are not saved in
      // projects.
      station->setCanSaveInProject(!enciphered);
      station->setMReference(reference);
      station->setHumReference(TextToMETReferences(text(readInt32(rec + RecHumRefAt))));
      const QString country = text(readInt32(rec + RecCountryAt));
      station->SetInfos(readShortString(rec + RecStationAt, StationSize), country,
                        text(readInt32(rec + RecStateAt)), text(readInt32(rec + RecClimRegionAt)),
                        text(readInt32(rec + RecSituationAt)), 0, false);
      station->setStationAbv(readShortString(rec + RecAbvAt, AbvSize));
      station->setLatitude(readReal(rec + RecLatitudeAt));
      station->setLongitude(readReal(rec + RecLongitudeAt));
      station->setAltitude(readReal(rec + RecAltitudeAt));
      // The older station goes only after the new one is complete, so an exception while reading
      // the record leaves it listed. The index is still valid, as the list has not changed since
      // the search.
      if (listed >= 0) Delete(listed);
      FList.emplace_back(id, std::move(station));
      AddCountry(country);
    }
  } catch (const std::exception& e) {
    // Stations of the records before the failure stay in the list.
    return report(QString::fromUtf8(e.what()));
  }
  return true;
}

// Returns an empty text on success and the cause of the failure otherwise. A non-empty keyText
// enciphers the payload.
QString SaveToMETFile(const QString& fileName, const std::vector<const TMeteo*>& stations,
                      const QByteArray& keyText) {
  // The string table: every distinct trimmed text once, in order of first use; an empty text is -1.
  QStringList table;
  const auto indexOf = [&](const QString& text) -> qint32 {
    const QString t = text.trimmed();
    if (t.isEmpty()) return -1;
    qsizetype at = table.indexOf(t);
    if (at < 0) {
      table.append(t);
      at = table.size() - 1;
    }
    return qint32(at);
  };
  // The records are built before the table is written, although they follow it in the file,
  // because filling them is what collects the texts.
  QByteArray records;
  for (const TMeteo* s : stations) {
    // Zero-filled so that the unused tail of each short string has defined content.
    QByteArray rec(MetRecordSize, '\0');
    char* r = rec.data();
    writeShortString(r + RecIdAt, s->MeteoId(), IdSize);
    writeShortString(r + RecStationAt, s->station(), StationSize);
    writeShortString(r + RecAbvAt, s->StationAbv(), AbvSize);
    r[RecDataPresentAt] = char(s->DataPresent().bits());
    writeInt32(r + RecRefAt, indexOf(METReferencesToText(s->MReference())));
    writeInt32(r + RecHumRefAt, indexOf(METReferencesToText(s->HumReference())));
    writeInt32(r + RecCountryAt, indexOf(s->Country()));
    writeInt32(r + RecStateAt, indexOf(s->State()));
    writeInt32(r + RecClimRegionAt, indexOf(s->ClimRegion()));
    writeInt32(r + RecSituationAt, indexOf(s->Situation()));
    writeReal(r + RecLatitudeAt, s->Latitude());
    writeReal(r + RecLongitudeAt, s->Longitude());
    writeReal(r + RecAltitudeAt, s->Altitude());
    const TMonthlyCli& d = s->Data();
    writeReal(r + RecTeMinAt, d.Te_min);
    writeReal(r + RecTeAvrAt, d.Te_avr);
    writeMonths(r + RecTeMthAt, d.Te_Mth);
    const TAExtended12* const irradiation[] = {&d.GH_Mth, &d.GS_Mth, &d.GE_Mth, &d.GN_Mth, &d.GW_Mth};
    for (int k = 0; k < 5; ++k) writeMonths(r + RecGHAt + k * MonthsSize, *irradiation[k]);
    writeReal(r + RecHumTeMinAt, d.HumTeMin);
    writeReal(r + RecHumTeMin2At, d.HumTeMin2);
    writeMonths(r + RecHumTeMthAt, d.HumTeMth);
    writeMonths(r + RecHumRelHumAt, d.HumRelHum);
    records += rec;
  }
  QByteArray payload;
  for (const QString& t : table) payload += AnsiBytes(t) + '\0';
  // One more zero ends the table, and the loader stops there. A table without texts is this single
  // byte, with length 1.
  payload += '\0';
  // Taken before the records are appended and including the end mark, so it is also the offset of
  // the first record in the payload.
  const qint32 tableLength = qint32(payload.size());
  payload += records;

  QByteArray header(MetFileHeaderSize, '\0');
  std::memcpy(header.data(), MetFileMagic, 3);
  std::memcpy(header.data() + HeaderVersionAt, "001", HeaderVersionDigits);
  writeInt32(header.data() + HeaderTableLengthAt, tableLength);
  header[HeaderEncipheredAt] = keyText.isEmpty() ? 0 : 1;
  try {
    // The header is kept out of this, since the loader reads the flag and the table length from it
    // in plain form.
    if (!keyText.isEmpty()) payload = EncryptBytesWithKey(payload, keyText);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  // QSaveFile writes to a temporary file and replaces the target on commit. A failed write makes
  // commit fail too, so checking commit covers both writes and an existing file keeps its content
  // on failure.
  QSaveFile out(fileName);
  if (!out.open(QIODevice::WriteOnly)) return out.errorString();
  out.write(header);
  out.write(payload);
  if (!out.commit()) return out.errorString();
  return QString();
}
