#pragma once

// The files of the LCA reference data: the folder layout of the program folder's "LCA/" and "predim/"
// folders, the columns of every table, the enciphered wrapper, the category tree, the user transports and
// the quick-estimate (pre-dimensioning) XML.
//
// Tables are ';' CSV texts in the reference-table layout of the memory tables (csvRefTableFormat: header
// line, '%' escapes, "True"/"False", Windows-1252); file columns are matched to the table's fields by name
// (case ignored) and columns the table lacks are ignored. Most tables are enciphered in the size-prefixed
// AES stream layout (uuue) under the key setting "LCADataKey" of the option file; that only obscures them.
//
// Loading is all or nothing per file: a missing, undecipherable or malformed file leaves its table as it
// was and answers false with a message in the program's own words.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>

#include "uLCATypes.h"

class TMemTable;

// ---- folders and names ----

// Subfolders of the program folder, with trailing '/'.
QString LCAFolderName();     // "LCA/"
QString PredimFolderName();  // "predim/"
// The LCA module's dictionary in the LCA folder: "meDico.dat" (plain table).
QString LCADictionaryFileName();
// The text that names the files or folder of a data version: DataVersionFolderSuffix (uLCATypes.h).
// The KBOB folder of a data version below the LCA folder: "KBOB" + suffix + "/".
QString KBOBFolderName(TLCADataVersion dv);

// ---- tables ----

enum class TLCATableKind {
  Dico,            // kbmDico (LCADictionaryFileName, plain)
  Indicators,      // mtIndicators (indicators.dat)
  Convert,         // mtConvert (kbob_convert.dat)
  Materials,       // mtMaterials (meData.dat)
  UData,           // mtUData (uData.dat)
  Technical,       // mtTechnical (equipment.dat)
  Vehicle,         // mtVehicle (vehicle.dat)
  Components,      // mtComponents (components.dat)
  Energy,          // mtEnergy (energy.dat)
  Categ,           // mtCateg (meCategs.dat, okoCateg.xml)
  UVEK,            // mtUVEK (UVEK.dat)
  Transports,      // mtTransports, mtUTransports (transports.dat, plain; transportsUser.dat, XML)
  Oko,             // mtOko (okobaudat*.dat, okobaunew*.dat)
  Lux,             // mtLux (lux*.dat)
  Meteo,           // mtMeteo (predim meteo.dat)
  Local,           // mtLocal (predim local.dat)
  LocalEquip,      // mtLocalEquip (predim equip.dat)
  Ouvrages,        // mtOuvrages (predim ouvrages.dat)
  Premises,        // mtPremises (predim link.dat)
  ECCCbat,         // kbmECCCbat (eccc/ecccbat2020.ecc, plain)
  OCEN,            // kbmOCEN (eccc/ocen2025.ecc, plain)
  ConcreteRecipes  // kbmRecipesDef, kbmRecipes (LCA/concrete/concreteDefault.dat, plain; Booleans "1"/"0")
};

// Replaces the table's structure by the declared columns of its kind and opens it (empty).
void DefineLCATable(TMemTable& table, TLCATableKind kind);
// Adds a float column base + suffix for every base and suffix the table lacks (rows keep their values).
void AddLCAImpactColumns(TMemTable& table, const QStringList& bases, const QStringList& suffixes);

// ---- enciphered files ----

// The key text of the LCA tables from the option files (setting "LCADataKey"); empty without services.
QByteArray LCADataKeyText();
// The message of a reference data file that did not load, in the program's language: the file and the
// reason (the texts below, or the line where reading stopped).
QString LCAFileReadMessage(const QString& fileName, const QString& reason);
// The reason of a file that cannot be deciphered because the key (setting "LCADataKey") is not set.
QString LCADataKeyMissingReason();
// The reason of a text that could not be read (as a table, as XML): the line where reading stopped, when the
// reader names one.
QString LCATextUnreadableReason(const std::exception& e);
// The reason of a file that exists but cannot be opened.
QString LCAFileCannotBeOpenedReason();
// Reads and deciphers the whole file into plain. False, with a message, on any failure (missing file,
// wrong size field, wrong key).
bool LoadCipheredLCAFile(const QByteArray& keyText, const QString& fileName, QByteArray& plain,
                         QString* error = nullptr);
// Reads one enciphered table file into the table (LoadDataTable). With rebuildColumns or emptyFirst the
// table's rows are replaced by the file's, otherwise the file's rows are appended; the current row is the
// first. False, the table untouched, when the file is missing, cannot be deciphered or is malformed. An
// empty keyText takes LCADataKeyText().
bool LoadLCADataTable(const QString& fileName, TMemTable& table, bool emptyFirst, bool rebuildColumns,
                      QString* error = nullptr, const QByteArray& keyText = QByteArray());
// The same for a plain table file (the dictionary, the standard transports, the ECCC-Bat tables, the
// concrete recipes): the file's rows replace the table's.
bool LoadPlainLCATable(const QString& fileName, TMemTable& table, QString* error = nullptr);
// The dictionary of the LCA folder (LCADictionaryFileName); message "File missing" when the file does not
// exist.
bool LoadLCADico(const QString& lcaPath, TMemTable& dico, QString* message = nullptr);

// The tables a KBOB data version fills, in loading order (nullptr entries are skipped).
struct TLCAKBOBTables {
  TMemTable* materials = nullptr;
  TMemTable* udata = nullptr;
  TMemTable* energy = nullptr;
  TMemTable* technical = nullptr;
  TMemTable* vehicle = nullptr;
  TMemTable* categ = nullptr;
  TMemTable* components = nullptr;
  TMemTable* uvek = nullptr;
};
// Loads the KBOB folder of dv below lcaPath: meData, uData, energy, equipment, vehicle, meCategs,
// components (empty first), stopping at the first that fails; then UVEK.dat when present, whatever
// happened before. True when the seven loaded. Every failure adds a line to messages.
bool LoadKBOBTables(const QString& lcaPath, TLCADataVersion dv, const TLCAKBOBTables& tables,
                    QStringList& messages, const QByteArray& keyText = QByteArray());

// The quick-estimate tables of the predim folder (nullptr entries are skipped): "meteo.dat",
// "local.dat", "equip.dat", "ouvrages.dat", "link.dat", each empty first. A failing file leaves its table
// as it was and adds a line to messages; true when all loaded.
struct TLCAPredimTables {
  TMemTable* meteo = nullptr;
  TMemTable* local = nullptr;
  TMemTable* localEquip = nullptr;
  TMemTable* works = nullptr;
  TMemTable* premises = nullptr;
};
bool LoadPredimTables(const QString& predimPath, const TLCAPredimTables& tables, QStringList& messages,
                      const QByteArray& keyText = QByteArray());

// ---- category tree (okoCateg.xml) ----

// Empties categ and fills it from the tree: the root's child "categories" holds level-0 elements, each
// level-1 elements, each level-2 elements (deeper ones ignored); every element gives a row with id and
// name (all four names) from its attributes "id" and "name", parentId, level and type "materials". False,
// the table untouched, when the file cannot be read or parsed.
bool LoadCategoriesXML(const QString& fileName, TMemTable& categ, QString* error = nullptr);

// ---- user transports (transportsUser.dat) ----

// The XML text of all rows of the table: root "userTransports", one "transport" element per row with
// "id_mat", "id_vehicle", "no", "distance", "loss".
QString SaveUserTransportsToXML(TMemTable& transports);
// Replaces the table's rows by the transports of the text (every child of the root, whatever its name;
// defaults: null GUIDs, no 1, distance and loss 0; numbers read with '.', stored rounded). Raises
// EXMLError on a text that does not parse and EConvertError on a malformed number; the table is then
// left as it was.
void LoadUserTransportsFromXML(const QString& text, TMemTable& transports);
// The same on a file (written through a temporary file). Loading: false, the table untouched, when the
// file does not exist or cannot be read; the errors of the text are raised as above.
bool SaveUserTransportsFile(const QString& fileName, TMemTable& transports, QString* error = nullptr);
bool LoadUserTransportsFile(const QString& fileName, TMemTable& transports);

// Gives each leg of legs (every row, whatever the filter) that has no name ("name_fr") the name of a row of
// named (every row) for the same material and vehicle, else of the first one for the same material;
// identifiers are compared without regard to case, legs with a name keep it. named's material and vehicle
// columns are matField and vehicleField (none: the material alone), its name column "name_fr".
void NameTransportLegs(TMemTable& legs, const TMemTable& named,
                       const QString& matField = QStringLiteral("id_mat"),
                       const QString& vehicleField = QStringLiteral("id_vehicle"));

// ---- transports of a project file ----

// The transports of a table as a project stores them: per row "id_mat;id_vehicle;no;distance;loss", the
// row closed by '|' (integers in decimal).
QString UserTransportsToProjectText(TMemTable& transports);
// Replaces the table's rows by the rows of such a text (empty rows skipped; a missing or unreadable number
// gives no 1, distance and loss 0; numbers read with '.' are stored rounded).
void UserTransportsFromProjectText(const QString& text, TMemTable& transports);

// ---- transport files (*.tsp) ----

// A transport file holds every leg of a transport table (columns of TLCATableKind::Transports), one line
// per leg in table order, UTF-8 without byte-order mark, no header: id_mat;name_fr;id_vehicle;No;Distance;
// Loss; and CR LF. In the texts '%' is written "%%", CR "%c", LF "%n" and NUL "%0"; an empty cell is
// written as nothing. A text holding ';' cannot be written.
//
// Saving writes every row whatever the table's filter (which stays as it was), through a temporary file
// of the same folder that replaces the old file only when complete: false with the message otherwise, the
// old file untouched.
bool SaveTransportFile(const QString& fileName, TMemTable& transports, QString* error = nullptr);
// Replaces every row of the table by the file's legs (the table's filter stays as it was, the current
// row is the first). All or nothing: a file that is missing, not UTF-8, or has a line that does not read
// (wrong number of values, a number that is not a whole number) leaves the table as it was and answers
// false with a message naming the file and the line.
bool LoadTransportFile(const QString& fileName, TMemTable& transports, QString* error = nullptr);

// ---- quick-estimate XML (project block and "*.nrj" files) ----

// The Boolean column of the work-type table that marks a surface the user typed (kept with the work), where
// an unmarked surface is the project's floor area of the work type.
QString PredimSurfaceTypedField();  // "surface_typed"

// The root element "predim" as text: the parameters, the work types ("Ouvrages"/"Ouvrage" with their
// "Equipment", and "surface_typed"="1" beside a typed surface) and the premises ("Locaux"/"Local"), every row
// of both tables whatever their filters.
QString SavePredimXML(const TPredimParams& params, TMemTable& works, TMemTable& premises);
// Reads the text back into params and the tables: the equipment values of each known work type, its surface
// when it is marked typed (the mark is taken over either way), and the area of each premises row (rows the
// text omits get area 0), rows hidden by a filter included; the filters stay as they were. False when a
// table is missing or the text is malformed (bad XML or a bad number). A bad number stops the reading where
// it stands: what was read before it is kept, a work type or a room whole or not at all; bad XML changes
// nothing.
bool LoadPredimXML(const QString& text, TPredimParams& params, TMemTable* works, TMemTable* premises);
// Writes the document to the file (through a temporary file); false on any error.
bool SavePredimXMLFile(const QString& fileName, const TPredimParams& params, TMemTable& works,
                       TMemTable& premises, QString* error = nullptr);
// False when the file does not exist, cannot be parsed or its content cannot be read back.
bool LoadPredimXMLFile(const QString& fileName, TPredimParams& params, TMemTable* works, TMemTable* premises);
