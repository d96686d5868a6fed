#pragma once

// Data-version and code rules of the LCA engine: which reference database a data version belongs to,
// which data versions a norm and calculation version accept, which data version a connection uses, the
// data-set identifier of a material's per-version LCA codes (with the conversion of old KBOB identifiers),
// the translated names of converted data sets, the display name of a norm, and the substitution of the
// generic ÖKOBAUDAT and Luxembourg entries by element type.
//
// The routines that read reference data use the program-wide LCA reference data module through the small
// interface TLCAGlobalData below; the module registers itself with SetLCAGlobalData.

#include <QString>
#include <QUuid>
#include <bitset>
#include <mutex>

#include "uLCALang.h"
#include "uLCATypes.h"

class TMemTable;

// A set of data versions (bit = TLCADataVersion ordinal).
using TLCADataVersionSet = std::bitset<LCADataVersionCount>;
// A set of calculation versions (bit = TLCACalcVersion ordinal).
using TLCACalcVersionSet = std::bitset<LCACalcVersionCount>;
// A set of databases (bit = TLCADataBase ordinal).
using TLCADataBaseSet = std::bitset<LCADataBaseCount>;

// What the rules need of the program-wide LCA reference data module.
class TLCAGlobalData {
 public:
  virtual ~TLCAGlobalData() = default;
  // The conversion table of old KBOB identifiers (columns newId, oldId, fromDataVersion, toDataVersion,
  // name_fr, name_de, name_eng, name_it, doTranslate); nullptr when the module has none.
  virtual TMemTable* convertTable() = 0;
  // The module's lock, held while a lookup moves the current row of a shared table.
  virtual std::recursive_mutex& lcaMutex() = 0;
  // Whether the data set of that GUID text exists in the table of the object type.
  virtual bool Exists(const QString& guid, TLCAObjectType obj) = 0;
  // The dictionary text of id in the active language, defaultText when absent.
  virtual QString Translate(const QString& id, const QString& defaultText) = 0;
};

// The registered module, or nullptr. Registering does not pass ownership.
TLCAGlobalData* LCAGlobalData();
TLCAGlobalData* SetLCAGlobalData(TLCAGlobalData* data);

// ---- constant tables ----

TLCADataVersionSet DataVersionsOfDatabase(TLCADataBase db);
TLCADataBaseSet NormDatabases(TLCANorm norm);
TLCADataVersionSet NormDataVersions(TLCANorm norm);
TLCADataVersion NormDefaultDataVersion(TLCANorm norm);
// The further restriction of a norm under a calculation version; empty = no restriction.
TLCADataVersionSet NormCalcVersionDataVersions(TLCANorm norm, TLCACalcVersion calcVersion);
// The calculation versions a project of the norm may choose (none for cnLux) and the norm's default one.
TLCACalcVersionSet NormCalcVersions(TLCANorm norm);
TLCACalcVersion NormDefaultCalcVersion(TLCANorm norm);
// The calculation version that belongs to a data version.
TLCACalcVersion DataVersionCalcVersion(TLCADataVersion dv);

// ---- rules ----

// The first database, in enumeration order, whose data versions hold dv; dbKBOB when none does.
TLCADataBase GetDataVersionDatabase(TLCADataVersion dv);
// The norm with which the reference data of dv are opened.
TLCANorm GetDataVersionCalcNorm(TLCADataVersion dv);
// Whether a project may use dv under the norm and calculation version. Besides the norm's data versions
// and the calculation-version restriction, dv's database must be one the norm accepts (so the data version
// a project names is the one a connection computes with).
bool IsDataVersionAllowed(TLCADataVersion dv, TLCANorm norm, TLCACalcVersion calcVersion);
// The data version a connection uses; 255 when none fits.
int GetEffectiveDataVersion(TLCANorm norm, const TLCACalcOptions& options);

// The norm's study period (years) and replacement-count mode from the per-norm settings.
int GetDefaultStudyPeriod(TLCANorm norm);
TLCANbReplType GetDefaultNbReplType(TLCANorm norm);

// The 13 codes in data-version order joined by ';'.
QString LCACodesToStr(const TLCADataVersionLCACode& codes);
// The data-set identifier of a material's codes for dv, empty when none: "-" at dv stops the search; else
// the newest code of dv's database at or below dv that is a GUID (not the null GUID), converted for dv.
// With checkExists the result must exist in the global module's materials.
QString GetLCACodeForDataVersion(const TLCADataVersionLCACode& codes, TLCADataVersion dv, bool checkExists);
// The identifier that replaces id for dv: the newId of the first conversion row whose oldId equals id
// exactly, when dv lies in its range; id itself otherwise. Holds the module's lock.
QString ConvertKBOBId(const QString& id, TLCADataVersion dv);
QString ConvertKBOBId(TMemTable& convert, const QString& id, TLCADataVersion dv);
// The translated names of a converted data set (first row whose newId equals guid, doTranslate 1, dv in
// range) into mat; false otherwise. Takes no lock of its own.
bool ConvertedNames(const QString& guid, TLCADataVersion dv, TIMat& mat);
bool ConvertedNames(TMemTable& convert, const QString& guid, TLCADataVersion dv, TIMat& mat);
// The name of ConvertedNames in language lang (0 French, 1 German, 2 English, 3 Italian); empty otherwise.
QString ConvertedName(const QString& guid, TLCADataVersion dv, TLCALang lang);
// The dictionary text "LCACalcNorm_<ordinal>" of the global module; empty without a module.
QString GetCalcNormName(TLCANorm norm);

// The element-type variant of a generic ÖKOBAUDAT / Luxembourg entry; any other GUID unchanged.
QUuid ResolveGenericOkoGUID(const QUuid& guid, TLCAElementType elementType, double slope, bool wallAltFirst,
                            bool wallAltSecond);
QUuid ResolveGenericLuxGUID(const QUuid& guid, TLCAElementType elementType, double slope, bool wallAltFirst,
                            bool wallAltSecond);
