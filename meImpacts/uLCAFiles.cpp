/*
 * Defines the columns of the LCA tables and moves their rows between memory and files, XML or
 * project text. Reference tables take one path: DefineLCATable gives the columns, a loader reads
 * the file (deciphering it where needed), and the text is parsed into a scratch table before the
 * caller's table changes. Transport legs have three forms, XML, a compact project text and a
 * transport file, while the quick estimate has an XML form. Most file functions return false with
 * a message, but the transport XML readers throw on malformed content. LoadPredimXML differs from
 * the others in keeping what it had read before an error.
 */
#include "uLCAFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cfenv>
#include <cmath>
#include <exception>
#include <vector>

#include "uCipherKeys.h"
#include "uDicoText.h"
#include "uHelpers.h"
#include "uHelpersXml.h"
#include "uMemTable.h"
#include "uMemTableCsv.h"
#include "uWriteFailure.h"
#include "uuue.h"

namespace {

using FT = TFieldType;

// The order of the names is the order of the columns, here and in the two helpers below.
void addStrings(TMemTable& t, std::initializer_list<const char*> names, int size) {
  for (const char* n : names) t.addFieldDef(QString::fromLatin1(n), FT::String, size);
}

void addFloats(TMemTable& t, std::initializer_list<const char*> names) {
  for (const char* n : names) t.addFieldDef(QString::fromLatin1(n), FT::Float);
}

void addInts(TMemTable& t, std::initializer_list<const char*> names) {
  for (const char* n : names) t.addFieldDef(QString::fromLatin1(n), FT::Integer);
}

// The columns shared by the data-set tables; categoryFirst puts category before type (technical systems).
void addDataSetColumns(TMemTable& t, bool categoryFirst, bool integerCategory) {
  t.addFieldDef("uqid", FT::String, 50);
  t.addFieldDef("ref", FT::Integer);
  addStrings(t, {"coffrage"}, 1);
  t.addFieldDef("eval", FT::Boolean);
  addStrings(t, {"hide", "obsolete", "isManufData"}, 1);
  // Called exactly once, either before or after type, so the category column exists once whatever
  // its place and type.
  const auto category = [&] {
    if (integerCategory)
      t.addFieldDef("category", FT::Integer);
    else
      t.addFieldDef("category", FT::String, 20);
  };
  if (categoryFirst) category();
  t.addFieldDef("type", FT::String, 20);
  if (!categoryFirst) category();
  t.addFieldDef("elim_id", FT::String, 255);
  t.addFieldDef("lifespan", FT::Integer);
  addFloats(t, {"density", "areaDensity", "assloss"});
  addStrings(t, {"name_fr", "name_eng", "name_de", "name_it", "desc_fr", "desc_eng", "desc_de", "desc_it"},
             255);
}

// Both texts are put in by one arg() call, so a "%2" inside a file name is not taken for the place
// of the reason.
QString loadMessage(const QString& fileName, const QString& reason) {
  return translated("LCAFileNotRead", "Le fichier de données ACV \"%1\" n'a pas pu être lu : %2")
      .arg(fileName, reason);
}

// Lets callers pass a null error when they do not want the message.
void fail(QString* error, const QString& message) {
  if (error) *error = message;
}

// Appends the rows of src to dst (replacing dst's rows when replace is set); the current row is the first.
void takeRows(TMemTable& dst, TMemTable& src, bool replace) {
  // A table that is only defined is opened first, since its rows cannot be emptied or filled while
  // it is closed.
  if (!dst.isActive()) dst.open();
  if (replace) dst.emptyTable();
  dst.copyRowsFrom(src, true);
  dst.first();
}

// Parses into a scratch table with the same columns, so a text that fails halfway leaves the
// caller's table with its old rows. With replace unset the new rows are added behind the old ones.
bool loadBytesInto(TMemTable& table, const QByteArray& text, const TMemTableCsvFormat& format,
                   const QString& fileName, bool replace, QString* error) {
  TMemTable scratch;
  scratch.copyStructureFrom(table);
  try {
    TMemTableCsv::loadFromBytes(scratch, text, format, fileName);
  } catch (const std::exception& e) {
    fail(error, loadMessage(fileName, LCATextUnreadableReason(e)));
    return false;
  }
  takeRows(table, scratch, replace);
  return true;
}

// Stands in for a missing material or vehicle id when transport legs are read from XML.
QString nullGuidText() {
  return QStringLiteral("{00000000-0000-0000-0000-000000000000}");
}

// Rounds to the nearest integer, halves to the even one (banker's rounding), as the stored figures
// were rounded.
int roundHalfEven(long double x) {
  // The rounding mode is set for this one call and then put back, so the result does not depend on
  // the caller's mode and the caller's arithmetic is not changed. 2.5 gives 2 and 3.5 gives 4.
  const int old = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const long double r = std::nearbyintl(x);
  std::fesetround(old);
  // Checked after rounding, so 2147483647.4 still fits. The negated form makes NaN fail too,
  // before the conversion to int, which would be undefined for such values.
  if (!(r >= -2147483648.0L && r <= 2147483647.0L))
    throw EConvertError(
        QStringLiteral("%1 is not a valid integer value").arg(FloatToStrDot(x)).toStdString());
  return int(r);
}

// A strict decimal integer of an attribute (blanks around allowed), or the default when it is absent.
int attrInt(pugi::xml_node e, const char* name, int defaultValue) {
  const pugi::xml_attribute a = e.attribute(name);
  // Only an absent attribute takes the default; one that is present but empty fails the conversion
  // below and throws.
  if (!a) return defaultValue;
  bool ok = false;
  const QString text = QString::fromUtf8(a.value());
  const int v = text.trimmed().toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
  return v;
}

// A dot-decimal attribute (StrToFloatDot, raising on a bad text), or the default when it is absent.
long double attrFloat(pugi::xml_node e, const char* name, long double defaultValue) {
  const pugi::xml_attribute a = e.attribute(name);
  if (!a) return defaultValue;
  return StrToFloatDot(QString::fromUtf8(a.value()));
}

QString attrText(pugi::xml_node e, const char* name, const QString& defaultValue) {
  const pugi::xml_attribute a = e.attribute(name);
  // An attribute that is present but empty gives an empty text, not the default.
  return a ? QString::fromUtf8(a.value()) : defaultValue;
}

// Appends without looking for an attribute of that name, so it is meant for nodes just created,
// with each name set once.
void setAttr(pugi::xml_node e, const char* name, const QString& value) {
  e.append_attribute(name).set_value(value.toUtf8().constData());
}

// Collects pugixml's output in memory through a small writer. The raw format adds no indentation
// or line breaks, and printing a node rather than a document leaves out the XML declaration.
QString nodeText(const pugi::xml_node& node) {
  struct Writer : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* data, size_t size) override {
      bytes.append(static_cast<const char*>(data), qsizetype(size));
    }
  } w;
  node.print(w, "", pugi::format_raw);
  return QString::fromUtf8(w.bytes);
}

bool saveTextFile(const QString& fileName, const QByteArray& bytes, QString* error) {
  QSaveFile file(fileName);
  // QSaveFile writes to a temporary file and replaces the target only in commit(). When opening or
  // writing fails, commit() is not reached and an existing file stays as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    fail(error, FileNotWrittenText(fileName, file.errorString()));
    return false;
  }
  return true;
}

// These names and those of kEquipInts serve both as columns of the work-type table and as
// attributes of the Equipment node, so changing one breaks the reading of texts already saved.
const char* const kFrigo[12] = {"frigo1", "frigo2", "frigo3", "frigo4",  "frigo5",  "frigo6",
                                "frigo7", "frigo8", "frigo9", "frigo10", "frigo11", "frigo12"};
const char* const kEquipInts[6] = {"typ", "log_nbrooms", "adm_typeApp", "adm_nb10", "adm_nb15", "adm_nb20"};
// A work type's surface typed by the user: the column of the work-type table and the attribute of the
// quick-estimate text that say so. Readers that do not know the attribute skip it.
const char* const kSurfaceTyped = "surface_typed";

}  // namespace

// ---------------------------------------------------------------------------------------------------------

QString LCAFolderName() {
  // The folder names end with a slash because paths are built by plain concatenation.
  return QStringLiteral("LCA/");
}
QString PredimFolderName() {
  return QStringLiteral("predim/");
}
QString PredimSurfaceTypedField() {
  return QString::fromLatin1(kSurfaceTyped);
}
QString LCADictionaryFileName() {
  return QStringLiteral("meDico.dat");
}

QString KBOBFolderName(TLCADataVersion dv) {
  return "KBOB" + DataVersionFolderSuffix(dv) + "/";
}

// Replaces the columns of t by those of the kind and leaves the table open. The columns come in
// the order they are added; loaders copy this structure for their scratch table, so a table must
// be defined here before it is loaded.
void DefineLCATable(TMemTable& t, TLCATableKind kind) {
  t.clearFieldDefs();
  switch (kind) {
    case TLCATableKind::Dico:
      t.addFieldDef("ident", FT::String, 80);
      addStrings(t, {"txt0", "txt1", "txt2", "txt3"}, 600);
      t.addFieldDef("isRTF", FT::Boolean);
      t.addFieldDef("maj", FT::String, 80);
      t.addFieldDef("createInfo", FT::String, 100);
      break;
    case TLCATableKind::Indicators:
      t.addFieldDef("id", FT::Integer);
      addStrings(t, {"dbcolumn", "abr", "class"}, 20);
      addStrings(t, {"name_fr", "name_de", "name_eng", "name_it", "desc"}, 255);
      t.addFieldDef("fullname", FT::String, 50);
      t.addFieldDef("unity", FT::String, 255);
      t.addFieldDef("digits", FT::Integer);
      addStrings(t, {"short_fr", "short_de", "short_eng", "short_it"}, 255);
      t.addFieldDef("test", FT::String, 20);
      break;
    case TLCATableKind::Convert:
      addStrings(t, {"newId", "oldId"}, 255);
      addInts(t, {"fromDataVersion", "toDataVersion"});
      addStrings(t, {"name_fr", "name_de", "name_eng", "name_it"}, 1000);
      t.addFieldDef("doTranslate", FT::Integer);
      break;
    case TLCATableKind::Materials:
    case TLCATableKind::UData:
      addDataSetColumns(t, false, false);
      t.addFieldDef("KBOB_ID", FT::String, 20);
      break;
    case TLCATableKind::Energy:
      addDataSetColumns(t, false, false);
      addStrings(t, {"short_fr", "short_eng", "short_de", "short_it"}, 255);
      break;
    case TLCATableKind::Technical:
      addDataSetColumns(t, true, false);
      break;
    case TLCATableKind::Vehicle:
      addDataSetColumns(t, false, false);
      break;
    case TLCATableKind::Components:
      addDataSetColumns(t, false, true);
      break;
    case TLCATableKind::Categ:
      t.addFieldDef("id", FT::String, 20);
      t.addFieldDef("order", FT::Integer);
      t.addFieldDef("type", FT::String, 20);
      addStrings(t, {"name_fr", "name_eng", "name_it", "name_de", "abr_de", "abr_it", "abr_eng", "abr_fr"},
                 50);
      t.addFieldDef("level", FT::Integer);
      addStrings(t, {"parentId", "kbob_id"}, 20);
      break;
    case TLCATableKind::UVEK:
      t.addFieldDef("guid", FT::String, 50);
      addStrings(t, {"cementID", "name"}, 255);
      t.addFieldDef("kind", FT::String, 20);
      addFloats(t, {"CEDnre", "CEDtot", "CEDre", "GWP", "UBP"});
      t.addFieldDef("unit", FT::String, 20);
      break;
    case TLCATableKind::Transports:
      t.addFieldDef("id_mat", FT::String, 100);
      t.addFieldDef("name_fr", FT::String, 255);
      t.addFieldDef("id_vehicle", FT::String, 100);
      addInts(t, {"No", "Distance", "Loss"});
      break;
    case TLCATableKind::Oko:
      addStrings(t, {"id", "name"}, 255);
      t.addFieldDef("ref", FT::Integer);
      t.addFieldDef("uni", FT::String, 20);
      addFloats(t, {"density", "factor", "surfDensity"});
      // Nine bases by three suffixes give 27 columns, ordered by base: pert_manuf, pert_elim,
      // pert_recycl, then penrt_manuf and so on.
      for (const char* b : {"pert", "penrt", "gwp", "ap", "pocp", "ep", "odp", "adpe", "adpf"})
        for (const char* s : {"_manuf", "_elim", "_recycl"})
          t.addFieldDef(QString::fromLatin1(b) + s, FT::Float);
      addStrings(t, {"c1", "c2", "c3"}, 20);
      // Another 4 × 3 = 12 columns built the same way, Ienv_manuf to Ieco12_recycl.
      for (const char* b : {"Ienv", "Iprim", "Ieco", "Ieco12"})
        for (const char* s : {"_manuf", "_elim", "_recycl"})
          t.addFieldDef(QString::fromLatin1(b) + s, FT::Float);
      break;
    case TLCATableKind::Lux:
      addStrings(t, {"id", "name"}, 255);
      addStrings(t, {"c1", "c2", "c3"}, 20);
      addFloats(t, {"penrt", "ep", "odp", "pocp", "gwp", "ap", "density", "surfaceDensity", "unitval"});
      t.addFieldDef("unitref", FT::String, 20);
      addFloats(t, {"Ienv", "Iprim", "Ieco", "Ieco12"});
      t.addFieldDef("okoid", FT::String, 255);
      break;
    case TLCATableKind::Meteo:
      t.addFieldDef("id", FT::Integer);
      t.addFieldDef("station", FT::String, 20);
      addFloats(t, {"oea", "ponderation", "suppl_clim"});
      break;
    case TLCATableKind::Local:
      t.addFieldDef("id", FT::String, 20);
      addStrings(t, {"name_fr", "name_eng", "name_it", "name_de"}, 255);
      addFloats(t, {"cooling", "lighting_0", "lighting_1", "lighting_2", "ventilation"});
      break;
    case TLCATableKind::LocalEquip:
      t.addFieldDef("id", FT::String, 20);
      t.addFieldDef("name", FT::String, 255);
      t.addFieldDef("equip", FT::Float);
      break;
    case TLCATableKind::Ouvrages:
      t.addFieldDef("id", FT::Integer);
      addStrings(
          t, {"name_fr", "name_eng", "name_de", "name_it", "desc_fr", "desc_eng", "desc_it", "desc_de"}, 255);
      addFloats(t, {"Qhli0", "Qhli", "Qww", "pond_minergie", "pond_minergiep"});
      t.addFieldDef("Percent", FT::Integer);
      addFloats(t, {"surface", "heating", "dhw", "cooling", "ventilation", "lighting_0", "lighting_1",
                    "lighting_2", "equipment"});
      t.addFieldDef("no_minergiep", FT::Boolean);
      // Takes its name from the constant that also names the XML attribute, so SavePredimXML and
      // LoadPredimXML find the same flag in both places.
      t.addFieldDef(PredimSurfaceTypedField(), FT::Boolean);
      t.addFieldDef("equip_unity", FT::Integer);
      addStrings(t,
                 {"r_heating", "r_dhw", "r_cooling", "r_lighting_0", "r_lighting_1", "r_lighting_2",
                  "r_ventilation", "r_equipment"},
                 20);
      addInts(t, {"adm_nb20", "adm_nb15", "adm_nb10", "adm_typeApp", "log_nbrooms", "typ"});
      for (const char* f : kFrigo) t.addFieldDef(QString::fromLatin1(f), FT::Float);
      t.addFieldDef("heated", FT::Integer);
      break;
    case TLCATableKind::Premises:
      addInts(t, {"id", "id_ouvrage"});
      t.addFieldDef("id_local", FT::String, 20);
      t.addFieldDef("notheated", FT::Boolean);
      addStrings(t, {"name_fr", "name_eng", "name_it", "name_de"}, 255);
      addFloats(
          t, {"area", "ouvrage_surface", "cooling", "lighting_0", "lighting_1", "lighting_2", "ventilation",
              "r_cooling", "r_lighting_0", "r_lighting_1", "r_lighting_2", "r_ventilation"});
      break;
    case TLCATableKind::ECCCbat:
      t.addFieldDef("code", FT::String, 10);
      addStrings(t, {"L0", "L1"}, 5);
      addStrings(t, {"name_fr", "name_de", "name_en", "name_it"}, 255);
      addStrings(t, {"code_0", "code_1", "code_2"}, 10);
      t.addFieldDef("type", FT::String, 20);
      t.addFieldDef("lifespan2020", FT::Integer);
      addFloats(t, {"mass", "volume", "area", "imp1", "imp2", "imp3", "imp4"});
      t.addFieldDef("OCEN", FT::String, 10);
      break;
    case TLCATableKind::OCEN:
      t.addFieldDef("code", FT::String, 10);
      t.addFieldDef("name_fr", FT::String, 255);
      addStrings(t, {"code_0", "code_1"}, 10);
      addFloats(t, {"mass", "volume", "area", "imp1", "imp2", "imp3", "imp4"});
      break;
    // readonly and cementType together mark a recipe table for LoadPlainLCATable, so neither may
    // be dropped or renamed alone.
    case TLCATableKind::ConcreteRecipes:
      t.addFieldDef("id", FT::String, 20);
      t.addFieldDef("readonly", FT::Boolean);
      addStrings(t, {"name_fr", "name_de", "name_it", "name_en"}, 255);
      addStrings(t, {"use", "npk"}, 20);
      addFloats(t, {"gravelRound", "gravelCrushed", "sand", "cement", "water", "reduce", "otheradd", "recC",
                    "recM"});
      t.addFieldDef("cementType", FT::String, 20);
      addFloats(t, {"flyash", "lorry_sand", "lorry_cement", "lorry_gravelRound", "lorry_gravelCrushed",
                    "lorry_RecC", "lorry_RecM", "lorry_reduce", "lorry_OtherAdd", "lorry_flyAsh",
                    "train_sand", "train_cement", "train_gravelRound", "train_gravelCrushed", "train_RecC",
                    "train_RecM", "train_Reduce", "train_OtherAdd", "train_FlyAsh"});
      t.addFieldDef("steelunit", FT::Integer);
      addFloats(t, {"steelKgM3", "steelPercentVol"});
      t.addFieldDef("steelType", FT::Integer);
      break;
  }
  t.open();
}

// Adds one column per pair of base and suffix, so "GWP" with "_manuf" gives "GWP_manuf". Columns
// already there are skipped, which makes a second call with the same lists add nothing.
void AddLCAImpactColumns(TMemTable& table, const QStringList& bases, const QStringList& suffixes) {
  for (const QString& b : bases)
    for (const QString& s : suffixes)
      if (!table.hasField(b + s)) table.addField(b + s, FT::Float);
}

// ---------------------------------------------------------------------------------------------------------

namespace {

// Opens a reference data file for reading; a missing or unreadable file gives the load message.
bool openLCAFile(QFile& file, QString* error) {
  // Tested apart from opening so that a missing file and one that cannot be opened give different
  // reasons.
  if (!file.exists()) {
    fail(error, loadMessage(file.fileName(), translated("LCAFileDoesNotExist", "le fichier n'existe pas")));
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    fail(error, loadMessage(file.fileName(), LCAFileCannotBeOpenedReason()));
    return false;
  }
  return true;
}

}  // namespace

QByteArray LCADataKeyText() {
  return CipherKeyText(TCipherKey::LCAData);
}

QString LCAFileReadMessage(const QString& fileName, const QString& reason) {
  return loadMessage(fileName, reason);
}

// Names the line when the error is a table error that knows it (line() above 0). For other
// exceptions the general reason is given and their own text is not shown.
QString LCATextUnreadableReason(const std::exception& e) {
  const auto* csv = dynamic_cast<const EMemTableCsvError*>(&e);
  if (csv && csv->line() > 0)
    return translated("LCAFileLineUnreadable", "la ligne %1 n'a pas la forme attendue").arg(csv->line());
  return translated("LCAFileTextUnreadable", "le texte n'a pas la forme attendue");
}

QString LCAFileCannotBeOpenedReason() {
  return translated("LCAFileCannotBeOpened", "le fichier ne peut pas être ouvert");
}

QString LCADataKeyMissingReason() {
  return translated("LCADataKeyNotSet", "la clé des données ACV (réglage LCADataKey) n'est pas définie");
}

// The file is opened before the key is looked at, so a missing file is reported as missing even
// when no key is set. plain is assigned only after deciphering has succeeded and keeps its content
// on failure.
bool LoadCipheredLCAFile(const QByteArray& keyText, const QString& fileName, QByteArray& plain,
                         QString* error) {
  QFile file(fileName);
  if (!openLCAFile(file, error)) return false;
  if (keyText.isEmpty()) {
    fail(error, loadMessage(fileName, LCADataKeyMissingReason()));
    return false;
  }
  try {
    plain = DecryptBytesWithKey(file.readAll(), keyText);
  } catch (const std::exception&) {
    fail(error,
         loadMessage(fileName, translated("LCAFileNotDeciphered", "le fichier ne peut pas être déchiffré")));
    return false;
  }
  return true;
}

// An empty keyText means the program's own LCA key. Deciphering happens entirely in memory, and
// the plain bytes go straight to the parser.
bool LoadLCADataTable(const QString& fileName, TMemTable& table, bool emptyFirst, bool rebuildColumns,
                      QString* error, const QByteArray& keyText) {
  QByteArray plain;
  if (!LoadCipheredLCAFile(keyText.isEmpty() ? LCADataKeyText() : keyText, fileName, plain, error))
    return false;
  // Either flag makes the new rows replace the old ones; with both unset they are appended. The
  // columns remain those the caller defined.
  return loadBytesInto(table, plain, csvRefTableFormat(), fileName, emptyFirst || rebuildColumns, error);
}

bool LoadPlainLCATable(const QString& fileName, TMemTable& table, QString* error) {
  QFile file(fileName);
  if (!openLCAFile(file, error)) return false;
  TMemTableCsvFormat format = csvRefTableFormat();
  // Recipe files write Booleans as "1" and "0", and the pair of columns is the only sign of such a
  // table here. The check looks at the table's columns, not at the file.
  if (table.hasField("readonly") && table.hasField("cementType")) {  // concrete recipes
    format.trueText = QStringLiteral("1");
    format.falseText = QStringLiteral("0");
  }
  // Plain tables are always replaced, but only after the whole file has been parsed.
  return loadBytesInto(table, file.readAll(), format, fileName, true, error);
}

bool LoadLCADico(const QString& lcaPath, TMemTable& dico, QString* message) {
  const QString fileName = lcaPath + LCADictionaryFileName();
  // Answered here with a fixed text instead of the usual load message. The table is still opened,
  // so the caller can query it although no row was loaded.
  if (!QFile::exists(fileName)) {
    fail(message, QStringLiteral("File missing"));
    if (!dico.isActive()) dico.open();
    return false;
  }
  return LoadPlainLCATable(fileName, dico, message);
}

// Loads the tables of one data version in a fixed order and stops at the first that fails: those
// before it have their new rows, those after it keep what they held. A null table pointer is
// skipped without counting as a failure.
bool LoadKBOBTables(const QString& lcaPath, TLCADataVersion dv, const TLCAKBOBTables& t,
                    QStringList& messages, const QByteArray& keyText) {
  const QString folder = lcaPath + KBOBFolderName(dv);
  const std::pair<const char*, TMemTable*> chain[] = {
      {"meData.dat", t.materials},     {"uData.dat", t.udata},     {"energy.dat", t.energy},
      {"equipment.dat", t.technical},  {"vehicle.dat", t.vehicle}, {"meCategs.dat", t.categ},
      {"components.dat", t.components}};
  bool ok = true;
  for (const auto& [name, table] : chain) {
    if (!table) continue;
    QString error;
    if (!LoadLCADataTable(folder + name, *table, true, true, &error, keyText)) {
      messages << error;
      ok = false;
      break;
    }
  }
  // This table is optional and stands outside the chain: it is tried even after a failure above,
  // its absence is silent, and a failed load adds a message without changing the result.
  if (t.uvek && QFile::exists(folder + "UVEK.dat")) {
    QString error;
    if (!LoadLCADataTable(folder + "UVEK.dat", *t.uvek, true, true, &error, keyText)) messages << error;
  }
  return ok;
}

// Unlike LoadKBOBTables, goes on after a failure, so messages can hold one entry for each table
// that failed and the others are still loaded.
bool LoadPredimTables(const QString& predimPath, const TLCAPredimTables& t, QStringList& messages,
                      const QByteArray& keyText) {
  const std::pair<const char*, TMemTable*> files[] = {{"meteo.dat", t.meteo},
                                                      {"local.dat", t.local},
                                                      {"equip.dat", t.localEquip},
                                                      {"ouvrages.dat", t.works},
                                                      {"link.dat", t.premises}};
  bool ok = true;
  for (const auto& [name, table] : files) {
    if (!table) continue;
    QString error;
    if (!LoadLCADataTable(predimPath + name, *table, true, false, &error, keyText)) {
      messages << error;
      ok = false;
    }
  }
  return ok;
}

// ---------------------------------------------------------------------------------------------------------

bool LoadCategoriesXML(const QString& fileName, TMemTable& categ, QString* error) {
  pugi::xml_document doc;
  QString parseError;
  if (!XMLLoadFile(doc, fileName, &parseError)) {
    fail(error,
         loadMessage(fileName, QFile::exists(fileName)
                                   ? translated("LCAFileTextUnreadable", "le texte n'a pas la forme attendue")
                                   : translated("LCAFileDoesNotExist", "le fichier n'existe pas")));
    return false;
  }
  // One category as read, kept apart from the table until the whole tree has been walked.
  struct Row {
    QString id, name, parent;
    int level;
  };
  std::vector<Row> rows;
  const pugi::xml_node categories =
      XMLGetChild(doc.document_element(), QStringLiteral("categories"), false, false);
  // The lambda receives itself as self, since a lambda held in an auto variable cannot otherwise
  // call itself. Each category is stored before its children, so a parent's row always precedes
  // the rows that name it in parentId.
  const auto walk = [&](auto&& self, pugi::xml_node parent, const QString& parentId, int level) -> void {
    // Levels 0, 1 and 2 are kept; anything nested deeper is left out.
    if (level > 2) return;
    for (pugi::xml_node e = parent.first_child(); e; e = e.next_sibling()) {
      if (e.type() != pugi::node_element) continue;
      const QString id = attrText(e, "id", QString());
      rows.push_back({id, attrText(e, "name", QString()), parentId, level});
      self(self, e, id, level + 1);
    }
  };
  if (categories) walk(walk, categories, QString(), 0);
  if (!categ.isActive()) categ.open();
  // Emptied only now, so a file that could not be parsed has left the old categories in place.
  // Without a categories node, rows is empty and so is the resulting table.
  categ.emptyTable();
  for (const Row& r : rows) {
    categ.append();
    categ.setValue("id", r.id);
    categ.setValue("parentId", r.parent);
    categ.setValue("level", r.level);
    categ.setValue("type", QStringLiteral("materials"));
    // The XML has a single name, so all four language columns receive it.
    for (const char* n : {"name_fr", "name_de", "name_eng", "name_it"})
      categ.setValue(QString::fromLatin1(n), r.name);
    categ.post();
  }
  categ.first();
  return true;
}

// ---------------------------------------------------------------------------------------------------------

QString SaveUserTransportsToXML(TMemTable& transports) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("userTransports");
  if (!transports.isActive()) transports.open();
  // With the filter off, recordCount() and valueAt() cover every leg, not just those shown.
  transports.setFiltered(false);
  const int fMat = transports.fieldIndex("id_mat"), fVeh = transports.fieldIndex("id_vehicle"),
            fNo = transports.fieldIndex("No"), fDist = transports.fieldIndex("Distance"),
            fLoss = transports.fieldIndex("Loss"), fName = transports.fieldIndex("name_fr");
  for (int r = 0; r < transports.recordCount(); ++r) {
    pugi::xml_node e = root.append_child("transport");
    // A column the table lacks is written as an empty text or 0, so every transport node carries
    // the same five basic attributes.
    const auto text = [&](int f) { return f < 0 ? QString() : transports.valueAt(r, f).toString(); };
    const auto number = [&](int f) { return f < 0 ? 0.0 : transports.valueAt(r, f).toDouble(); };
    setAttr(e, "id_mat", text(fMat));
    setAttr(e, "id_vehicle", text(fVeh));
    setAttr(e, "no", QString::number(fNo < 0 ? 0 : transports.valueAt(r, fNo).toInt()));
    setAttr(e, "distance", FloatToStrDot(number(fDist)));
    setAttr(e, "loss", FloatToStrDot(number(fLoss)));
    // The leg's name, kept for the transport files; readers that do not know it skip it.
    if (const QString name = text(fName); !name.isEmpty()) setAttr(e, "name_fr", name);
  }
  return QString::fromUtf8(XMLDocumentToBytes(doc));
}

void LoadUserTransportsFromXML(const QString& text, TMemTable& transports) {
  pugi::xml_document doc;
  QString error;
  // Malformed XML is reported by an exception here, not by a return value.
  if (!XMLLoadDocument(doc, text.toUtf8(), &error)) throw EXMLError(error);
  struct Row {
    QString mat, vehicle;
    int no, distance, loss;
    QString name;
  };
  // All legs are read and converted before the table is emptied, so a bad number, which throws,
  // leaves the existing legs untouched.
  std::vector<Row> rows;
  for (pugi::xml_node e = doc.document_element().first_child(); e; e = e.next_sibling()) {
    if (e.type() != pugi::node_element) continue;
    // Every element below the root is taken as a leg, whatever its name. Missing ids become the
    // null GUID, a missing no becomes 1, distance and loss become 0. Fractions are rounded half to
    // even, so a distance of 12.5 is stored as 12.
    rows.push_back({attrText(e, "id_mat", nullGuidText()), attrText(e, "id_vehicle", nullGuidText()),
                    roundHalfEven(attrFloat(e, "no", 1)), roundHalfEven(attrFloat(e, "distance", 0)),
                    roundHalfEven(attrFloat(e, "loss", 0)), attrText(e, "name_fr", QString())});
  }
  if (!transports.isActive()) transports.open();
  transports.setFiltered(false);
  transports.emptyTable();
  for (const Row& r : rows) {
    transports.append();
    transports.setValue("id_mat", r.mat);
    transports.setValue("id_vehicle", r.vehicle);
    transports.setValue("No", r.no);
    transports.setValue("Distance", r.distance);
    transports.setValue("Loss", r.loss);
    // Set only when there is one, so a leg without the attribute keeps its name field unset.
    if (!r.name.isEmpty()) transports.setValue("name_fr", r.name);
    transports.post();
  }
  transports.first();
}

// Gives unnamed legs the name of a matching row in named. A match on material and vehicle comes
// first; failing that, the first named row of the same material serves, even if its vehicle
// differs. Legs that already have a name are not changed.
void NameTransportLegs(TMemTable& legs, const TMemTable& named, const QString& matField,
                       const QString& vehicleField) {
  if (!legs.isActive() || !named.isActive()) return;
  const int nMat = named.fieldIndex(matField), nName = named.fieldIndex(QStringLiteral("name_fr")),
            nVeh = vehicleField.isEmpty() ? -1 : named.fieldIndex(vehicleField);
  const int lMat = legs.fieldIndex(QStringLiteral("id_mat")),
            lVeh = legs.fieldIndex(QStringLiteral("id_vehicle")),
            lName = legs.fieldIndex(QStringLiteral("name_fr"));
  // The vehicle columns are not required: without them only the match by material is used.
  if (nMat < 0 || nName < 0 || lMat < 0 || lName < 0) return;
  // Trimming and upper case make ids match whatever their spelling. A null vehicle leaves the part
  // after the bar empty, so " ab1" alone gives "AB1|".
  const auto key = [](const QVariant& mat, const QVariant& vehicle) {
    return mat.toString().trimmed().toUpper() + QLatin1Char('|') + vehicle.toString().trimmed().toUpper();
  };
  // Walked backwards, so that the first row of each key is the one kept.
  QHash<QString, QString> byMat, byMatVehicle;
  for (int r = named.totalRecordCount() - 1; r >= 0; --r) {
    const QString name = named.rawValue(r, nName).toString();
    if (name.isEmpty()) continue;
    byMat[key(named.rawValue(r, nMat), QVariant())] = name;
    if (nVeh >= 0) byMatVehicle[key(named.rawValue(r, nMat), named.rawValue(r, nVeh))] = name;
  }
  // With no name to give, the function leaves before touching the edit state, filter or current
  // row of legs.
  if (byMat.isEmpty()) return;
  // A pending edit is stored first, because the loop below moves the current row.
  if (legs.state() != TDataSetState::Browse) legs.post();
  const bool wasFiltered = legs.filtered();
  legs.disableControls();
  // The filter is lifted so that hidden legs get names too, and so that row numbers stay stable
  // while names are written.
  legs.setFiltered(false);
  for (int r = 0; r < legs.recordCount(); ++r) {
    legs.setRecNo(r);
    if (!legs.value(lName).toString().isEmpty()) continue;
    const QVariant mat = legs.value(lMat);
    QString name = lVeh >= 0 ? byMatVehicle.value(key(mat, legs.value(lVeh))) : QString();
    if (name.isEmpty()) name = byMat.value(key(mat, QVariant()));
    if (name.isEmpty()) continue;
    legs.edit();
    legs.setValue(lName, name);
    legs.post();
  }
  legs.setFiltered(wasFiltered);
  legs.first();
  legs.enableControls();
}

// Writes each leg as five fields joined by semicolons and closed by a bar, such as "A;B;1;50;0|".
// The leg's name is not part of this text; NameTransportLegs can supply it again from another
// table.
QString UserTransportsToProjectText(TMemTable& transports) {
  if (!transports.isActive()) transports.open();
  // Stores a leg still being edited, so that its latest values are in the text.
  if (transports.state() != TDataSetState::Browse) transports.post();
  const int fMat = transports.fieldIndex("id_mat"), fVeh = transports.fieldIndex("id_vehicle"),
            fNo = transports.fieldIndex("No"), fDist = transports.fieldIndex("Distance"),
            fLoss = transports.fieldIndex("Loss");
  // Raw rows are read by number, which ignores the filter and moves neither it nor the current
  // row.
  const auto field = [&](int r, int f) { return f < 0 ? QString() : transports.rawValue(r, f).toString(); };
  QString text;
  for (int r = 0; r < transports.totalRecordCount(); ++r)
    text += QStringList{field(r, fMat), field(r, fVeh), field(r, fNo), field(r, fDist), field(r, fLoss)}.join(
                QLatin1Char(';')) +
            QLatin1Char('|');
  return text;
}

namespace {

// Empties the transport table and lets fill append the new legs, with the table's controls off and its
// filter lifted so that every old row goes and no new one is hidden while it is appended; the filter comes
// back afterwards and the first leg is current.
template <class Fill>
void refillTransports(TMemTable& transports, Fill fill) {
  if (!transports.isActive()) transports.open();
  // A pending edit is dropped rather than stored, since its row is about to be removed anyway.
  if (transports.state() != TDataSetState::Browse) transports.cancel();
  const bool wasFiltered = transports.filtered();
  transports.disableControls();
  transports.setFiltered(false);
  transports.emptyTable();
  fill();
  transports.setFiltered(wasFiltered);
  transports.first();
  transports.enableControls();
}

}  // namespace

// The counterpart of UserTransportsToProjectText, and more tolerant than the XML reader: a number
// that is missing or unreadable takes its default instead of raising an error.
void UserTransportsFromProjectText(const QString& text, TMemTable& transports) {
  const auto integer = [](const QStringList& f, int i, int def) {
    long double v = 0;
    // Finiteness and range are tested before rounding, so roundHalfEven has no reason to throw
    // here. "A;B;x;12.5" gives number 1, distance 12 and loss 0.
    return i < f.size() && TryStrToFloatDot(f[i].trimmed(), v) && std::isfinite(v) &&
                   std::fabs(v) < 2147483647.0L
               ? roundHalfEven(v)
               : def;
  };
  refillTransports(transports, [&] {
    // Each leg ends with a bar, so the split leaves an empty piece after the last one, which is
    // skipped.
    for (const QString& row : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
      if (row.trimmed().isEmpty()) continue;
      const QStringList f = row.split(QLatin1Char(';'));
      transports.append();
      // value() gives an empty text past the end of the list, so a short row yields empty ids
      // rather than an error.
      transports.setValue("id_mat", f.value(0).trimmed());
      transports.setValue("id_vehicle", f.value(1).trimmed());
      transports.setValue("No", integer(f, 2, 1));
      transports.setValue("Distance", integer(f, 3, 0));
      transports.setValue("Loss", integer(f, 4, 0));
      transports.post();
    }
  });
}

bool SaveUserTransportsFile(const QString& fileName, TMemTable& transports, QString* error) {
  return saveTextFile(fileName, SaveUserTransportsToXML(transports).toUtf8(), error);
}

// False means that the file is missing or cannot be opened; content that is not valid XML, or
// holds a bad number, raises an exception instead. The table is unchanged in both cases.
bool LoadUserTransportsFile(const QString& fileName, TMemTable& transports) {
  QFile file(fileName);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = file.readAll();
  pugi::xml_document doc;
  QString error;
  if (!XMLLoadDocument(doc, data, &error)) throw EXMLError(error);
  // The document is parsed from the file's own bytes and written out again, so the reader gets the
  // text produced by XMLDocumentToBytes rather than the raw bytes taken as UTF-8.
  LoadUserTransportsFromXML(QString::fromUtf8(XMLDocumentToBytes(doc)), transports);
  return true;
}

// ---------------------------------------------------------------------------------------------------------

bool SaveTransportFile(const QString& fileName, TMemTable& transports, QString* error) {
  if (!transports.isActive()) transports.open();
  // A leg being edited is stored first, or the copy below would miss its changes.
  if (transports.state() != TDataSetState::Browse) transports.post();
  // Written from a copy in the file's column order, so that the table's own field order and filter do
  // not matter.
  TMemTable legs;
  DefineLCATable(legs, TLCATableKind::Transports);
  legs.open();
  legs.copyRowsFrom(transports, true);
  try {
    TMemTableCsv::saveToFile(legs, fileName, csvTransportFormat());
    return true;
  } catch (const EMemTableError& e) {
    fail(error, e.message());
    return false;
  }
}

bool LoadTransportFile(const QString& fileName, TMemTable& transports, QString* error) {
  TMemTable legs;
  DefineLCATable(legs, TLCATableKind::Transports);
  // Read into a table of its own with the file's columns; if that fails, the caller's legs stay
  // and error has been filled by the reader.
  if (!TMemTableCsv::tryLoadFromFile(legs, fileName, csvTransportFormat(), error)) return false;
  refillTransports(transports, [&] { transports.copyRowsFrom(legs, true); });
  return true;
}

// ---------------------------------------------------------------------------------------------------------

QString SavePredimXML(const TPredimParams& params, TMemTable& works, TMemTable& premises) {
  pugi::xml_document doc;
  // The result has one predim root with the parameters as attributes, then the work types under
  // Ouvrages and the rooms under Locaux. LoadPredimXML looks these names up, so both functions
  // must change together.
  pugi::xml_node root = doc.append_child("predim");
  setAttr(root, "meteo_id", QString::number(params.meteo));
  setAttr(root, "norm_id", QString::number(params.norm));
  setAttr(root, "fact_forme", FloatToStrDot(params.factForm));

  // Every row is written, whatever filter the quick-estimate dialog has set on the tables: a room hidden by
  // the filter of the work type shown would otherwise lose its area when the text is read back.
  pugi::xml_node ouvrages = root.append_child("Ouvrages");
  if (!works.isActive()) works.open();
  const auto worksText = [&](int r, const char* f) {
    const int i = works.fieldIndex(QString::fromLatin1(f));
    return i < 0 ? QString() : works.rawValue(r, i).toString();
  };
  const auto worksFloat = [&](int r, const char* f) {
    const int i = works.fieldIndex(QString::fromLatin1(f));
    return i < 0 ? 0.0 : works.rawValue(r, i).toDouble();
  };
  for (int r = 0; r < works.totalRecordCount(); ++r) {
    pugi::xml_node o = ouvrages.append_child("Ouvrage");
    setAttr(o, "id", worksText(r, "id"));
    // The surface is written for every work type, but LoadPredimXML takes it back only where the
    // typed flag below is present.
    setAttr(o, "surface", FloatToStrDot(worksFloat(r, "surface")));
    // Written only when set; a missing attribute reads as 0, meaning not typed.
    if (const int f = works.fieldIndex(PredimSurfaceTypedField()); f >= 0 && works.rawValue(r, f).toBool())
      setAttr(o, kSurfaceTyped, QStringLiteral("1"));
    pugi::xml_node eq = o.append_child("Equipment");
    // Read as floating point and rounded, so an empty cell or a missing column is written as 0.
    for (const char* f : kEquipInts) setAttr(eq, f, QString::number(qRound(worksFloat(r, f))));
    for (const char* f : kFrigo) setAttr(eq, f, FloatToStrDot(worksFloat(r, f)));
  }

  pugi::xml_node locaux = root.append_child("Locaux");
  if (!premises.isActive()) premises.open();
  for (int r = 0; r < premises.totalRecordCount(); ++r) {
    pugi::xml_node l = locaux.append_child("Local");
    const auto text = [&](const char* f) {
      const int i = premises.fieldIndex(QString::fromLatin1(f));
      return i < 0 ? QString() : premises.rawValue(r, i).toString();
    };
    setAttr(l, "id", text("id"));
    setAttr(l, "id_Ouvrage", text("id_ouvrage"));
    setAttr(l, "id_Local", text("id_local"));
    const int fa = premises.fieldIndex("area");
    setAttr(l, "area", FloatToStrDot(fa < 0 ? 0.0 : premises.rawValue(r, fa).toDouble()));
  }
  return nodeText(root);
}

// Updates rows that already exist in the two tables and never adds any: ids unknown to them are
// skipped. Both tables are required, and a text that is not XML returns false before parameters or
// rows change. After a false caused by a bad number, the parameters and tables may be partly
// updated.
bool LoadPredimXML(const QString& text, TPredimParams& params, TMemTable* works, TMemTable* premises) {
  if (!works || !premises) return false;
  if (!works->isActive()) works->open();
  if (!premises->isActive()) premises->open();
  pugi::xml_document doc;
  if (!XMLLoadDocument(doc, text.toUtf8())) return false;
  const pugi::xml_node root = doc.document_element();

  // Read in the text's order and kept as read: a malformed number stops the reading there and answers
  // false, and what was read before it stays (a work type or a room is taken whole or not at all).
  const bool worksFiltered = works->filtered(), premisesFiltered = premises->filtered();
  // Tells the end of the function whether the room areas were reset, since an error may occur
  // before that step.
  bool roomsCleared = false;
  const int fTyped = works->fieldIndex(PredimSurfaceTypedField());
  bool ok = true;
  try {
    // The parameters are assigned one by one, so a bad meteo_id leaves the norm already replaced
    // and the other two as they were.
    params.norm = attrInt(root, "norm_id", 0);
    params.meteo = attrInt(root, "meteo_id", 0);
    params.factForm = double(attrFloat(root, "fact_forme", 1));
    // The work types are looked up among all rows, whatever the dialog's filter hides.
    works->setFiltered(false);
    if (const pugi::xml_node ouvrages = XMLGetChild(root, QStringLiteral("Ouvrages"), false, false)) {
      for (pugi::xml_node o = ouvrages.first_child(); o; o = o.next_sibling()) {
        if (o.type() != pugi::node_element) continue;
        const int row = works->findRow(QStringLiteral("id"), attrInt(o, "id", 0));
        if (row < 0) continue;
        // Only a surface the user typed is read back; the others come from the project's floor areas.
        const bool typed = attrInt(o, kSurfaceTyped, 0) != 0;
        const double surface = typed ? double(attrFloat(o, "surface", 0)) : 0.0;
        // Everything about a work type is read into locals before edit(), because each conversion
        // may throw: an error must not leave the row half changed. The 3 stands for log_nbrooms,
        // the second name of kEquipInts, which defaults to 3 rooms while the others default to 0.
        int ints[6] = {0, 3, 0, 0, 0, 0};
        double frigo[12] = {};
        const pugi::xml_node eq = XMLGetChild(o, QStringLiteral("Equipment"), false, false);
        if (eq) {
          for (int k = 0; k < 6; ++k) ints[k] = attrInt(eq, kEquipInts[k], k == 1 ? 3 : 0);
          for (int k = 0; k < 12; ++k) frigo[k] = double(attrFloat(eq, kFrigo[k], 0));
        }
        works->setRecNo(row);
        works->edit();
        // Also written when false, so that a flag left from an earlier estimate is cleared. The
        // surface itself is then not touched.
        if (fTyped >= 0) works->setValue(fTyped, typed);
        if (typed) works->setValue("surface", surface);
        // Without an Equipment node the row keeps its present equipment values; with one,
        // attributes that are missing reset theirs to the default.
        if (eq) {
          for (int k = 0; k < 6; ++k) works->setValue(QString::fromLatin1(kEquipInts[k]), ints[k]);
          for (int k = 0; k < 12; ++k) works->setValue(QString::fromLatin1(kFrigo[k]), frigo[k]);
        }
        works->post();
      }
    }
    premises->setFiltered(false);
    // Every room starts again from 0, because the text may not list them all and an unlisted room
    // would otherwise keep the area of the previous estimate. The filter is off, so hidden rooms
    // are reset too.
    for (int r = 0; r < premises->recordCount(); ++r) {
      premises->setRecNo(r);
      premises->edit();
      premises->setValue("area", 0.0);
      premises->post();
    }
    roomsCleared = true;
    if (const pugi::xml_node locaux = XMLGetChild(root, QStringLiteral("Locaux"), false, false)) {
      for (pugi::xml_node l = locaux.first_child(); l; l = l.next_sibling()) {
        if (l.type() != pugi::node_element) continue;
        // Id and area are converted before the room is looked up and edited, so a bad number stops
        // the reading with this room still at 0. The room is found by id alone; the id_Ouvrage and
        // id_Local attributes are not read back.
        const int id = attrInt(l, "id", 0);
        const double area = double(attrFloat(l, "area", 0));
        if (!premises->locate("id", id)) continue;
        premises->edit();
        premises->setValue("area", area);
        premises->post();
      }
    }
  } catch (const std::exception&) {
    ok = false;
  }
  // Placed after the catch so that the filters come back on failure as well.
  works->setFiltered(worksFiltered);
  // Once the rooms have been reset, the filter is switched on whenever it has a text, even if it
  // was off at the start. If an error came earlier, it just returns to its former state.
  premises->setFiltered(premisesFiltered || (roomsCleared && !premises->filterText().isEmpty()));
  return ok;
}

// The text from SavePredimXML is parsed back into a document so that XMLSaveFile can write it; a
// failure of either step returns false.
bool SavePredimXMLFile(const QString& fileName, const TPredimParams& params, TMemTable& works,
                       TMemTable& premises, QString* error) {
  pugi::xml_document doc;
  if (!XMLLoadDocument(doc, SavePredimXML(params, works, premises).toUtf8(), error)) return false;
  return XMLSaveFile(doc, fileName, error);
}

// A file that is missing or not XML returns false with the parameters and tables unchanged.
bool LoadPredimXMLFile(const QString& fileName, TPredimParams& params, TMemTable* works,
                       TMemTable* premises) {
  if (!QFile::exists(fileName)) return false;
  pugi::xml_document doc;
  if (!XMLLoadFile(doc, fileName)) return false;
  // The result of reading the content is passed on: a file with a malformed number is a failure.
  return LoadPredimXML(nodeText(doc.document_element()), params, works, premises);
}
