#pragma once

// The LCA links of a layer or variation:
//   - impact entries (TOMatdb_lcia, TOMatdb_vlcia): impact values the producer declares for the product
//     (manufacturer data) and the code of an equivalent KBOB data set;
//   - LCA entries (TOMatdb_lca, TOMatdb_vlca): for one reference database (KBOB, ÖKOBAUDAT, Luxembourg) the
//     data set that stands for the material in each version of that database, as version entries
//     (TOMatdb_lcaVersion: version text, code, disabled), and the Luxembourg insulation category.
//
// Codes: LCACodes answers one code per data version: "-" for a version the material has no data set in
// (no fall-back to an older version), a braced code otherwise, empty where the entry names nothing. Codes
// compare equal with and without braces, ignoring case (SameLCACode).
//
// The names of the indicators at the positions 1..4 come from the program's LCA reference data through
// TMatDBLCAServices, which the LCA engine registers (SetMatDBLCAServices) and tests replace by a fake.

#include <QStringList>

#include "uLCATypes.h"
#include "uMatDBBase.h"

// A property name that an entry does not have.
class EMatDBPropertyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the materials database asks of the LCA reference data.
class TMatDBLCAServices {
 public:
  virtual ~TMatDBLCAServices() = default;
  // The abbreviation of the indicator at a position 1..4 ("UBP", "GWP", …).
  virtual QString GetIndicatorName(TIndPos aPos) const = 0;
};

// The registered services, or nullptr. Registering does not pass ownership; answers the previous ones.
TMatDBLCAServices* MatDBLCAServices();
TMatDBLCAServices* SetMatDBLCAServices(TMatDBLCAServices* services);

// The code that stands for "no data set in this version, no fall-back".
inline constexpr char kLCACodeNone[] = "-";

// Whether a data version belongs to a database.
bool IsDataVersionOfDatabase(TLCADataVersion dv, TLCADataBase db);
// The code as LCACodes gives it: empty stays empty, "-" stays "-", any other code trimmed and braced.
QString NormalizedLCACode(const QString& code);
// Codes compared after NormalizedLCACode, ignoring case.
bool SameLCACode(const QString& a, const QString& b);
// The value names of TLCADataBase ("dbKBOB", "dbOkobauDat", "dbLux").
const QStringList& LCADataBaseValueNames();

class TOMatdb_lcia : public TOMatDBSubInfo {
  MATDB_CLASS(TOMatdb_lcia)
 public:
  explicit TOMatdb_lcia(TOMatDBBase* aOwner = nullptr) : TOMatDBSubInfo(aOwner) {}
  QString KBOB_eq;
  long double UBP = 0, NRE = 0, GWP = 0, CED = 0, CBIO = 0, Iprim = 0, IEnv = 0, IEco12 = 0, IEco = 0;

  // Every value 0 and no code.
  void clear() override;
  // The value of the impact property of that name (ignoring case); 0 for another name.
  long double GetManufacturerData(const QString& indName) const;
  // Sets an impact property; raises EMatDBPropertyError for a name that is none.
  void SetManufacturerData(const QString& indName, long double indVal);
  // Name "=" value lines of the impact values in alphabetical order of their names: a line of the name
  // (ignoring case) takes the value, a missing one is appended.
  void FillListOfData(QStringList& sl) const;
  QStringList CreateListOfData() const;
  // Sets each name=value line (values by StrToFloatDotDef, blank lines skipped). All or nothing: a name
  // that is no impact property raises EMatDBPropertyError before any value changes.
  void SetDataFromList(const QStringList& sl);
  // An impact entry (of any impact class) with the same nine values; the code is not compared.
  bool SameAs(const TOMatDBSubInfo* aSub) const override;
  // Whether the entry has an impact property of that name.
  static bool IsImpactName(const QString& indName);
};

class TOMatdb_vlcia : public TOMatdb_lcia {
  MATDB_CLASS(TOMatdb_vlcia)
 public:
  using TOMatdb_lcia::TOMatdb_lcia;
};

class TOMatdb_lcaVersion : public TOMatDBSubInfo {
  MATDB_CLASS(TOMatdb_lcaVersion)
 public:
  using TOMatDBSubInfo::TOMatDBSubInfo;
  QString id;  // a version text (DataVersionFolderSuffix) of the owning entry's database
  QString code;
  bool disabled = false;  // no data set in that version
  // The first data version of the owner's database whose version text equals id (ignoring case);
  // datKBOB2011 when none does.
  TLCADataVersion dataversion() const;
  // id equals the version text of aVer (with case) and the codes are the same (SameLCACode).
  bool HasSameValues(TLCADataVersion aVer, const QString& aCode, bool aDisabled) const;
  // The code this entry gives its data version: "-" when disabled, else NormalizedLCACode(code).
  QString EffectiveCode() const;
};

class TOMatdb_lca : public TOMatDBSubInfo {
  MATDB_CLASS(TOMatdb_lca)
 public:
  explicit TOMatdb_lca(TOMatDBBase* aOwner = nullptr) : TOMatDBSubInfo(aOwner) {}
  TLCADataBase database = dbKBOB;
  TArrayOfOMatDB versions;  // TOMatdb_lcaVersion, owned
  QString luxInsulation;
  long double UBP = 0, NRE = 0, GWP = 0, CED = 0, Iprim = 0, IEnv = 0, IEco12 = 0, IEco = 0;

  // Frees the version entries.
  void clear() override;
  void LoadFromXML(pugi::xml_node item, int XMLVersion) override;
  pugi::xml_node SaveToXML(pugi::xml_node ParentItem) const override;
  void BinaryRead(TMatDBReader& reader) override;
  void BinaryWrite(TMatDBWriter& writer) const override;

  // One code per data version of the entry's database (others empty); a later version entry with the same
  // id overrides an earlier one.
  TLCADataVersionLCACode LCACodes() const;
  // The same database and, for every data version of it, the same code (SameLCACode). The values and
  // aKBOB_eq are not compared.
  bool HasSameValues(long double aUBP, long double aCED, long double aNRE, long double aGWP,
                     const QString& aKBOB_eq, TLCADataBase aDatabase,
                     const TLCADataVersionLCACode& aLCACodes) const;
  bool SameAs(const TOMatDBSubInfo* aSub) const override;
  // Appends a version entry owned by this entry; answers it.
  TOMatdb_lcaVersion& AddVersion(const QString& aId, const QString& aCode, bool aDisabled);
};

class TOMatdb_vlca : public TOMatdb_lca {
  MATDB_CLASS(TOMatdb_vlca)
 public:
  using TOMatdb_lca::TOMatdb_lca;
};
