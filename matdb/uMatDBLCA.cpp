/*
 * Reads, stores and compares the environmental data of a material: impact values reached by name,
 * and links to data sets of reference databases. Name-based access to impact values runs through
 * one table of member pointers, so lookup, clearing, listing and comparison treat the same fields.
 * An LCA entry owns version entries; their version texts are matched against the folder suffixes
 * of its database to give one code per data version, and comparisons work on that resolved form.
 * The registered reference data services are a single pointer shared by the whole program.
 */
#include "uMatDBLCA.h"

#include <algorithm>
#include <array>

#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uHelpersXml.h"

namespace {

// Not owned: whoever registers an object keeps it alive until another pointer takes its place.
TMatDBLCAServices* gServices = nullptr;

const QString kVersionTag = QStringLiteral("lcaversion");

// The impact values of an impact entry, in the alphabetical order of their names (ignoring case).
struct TImpactField {
  const char* name;
  long double TOMatdb_lcia::*field;
};
// An impact value without a row here would be left out of clearing, listing, comparison and access
// by name. The row order is also the order in which FillListOfData appends lines.
const TImpactField kImpactFields[] = {
    {"CBIO", &TOMatdb_lcia::CBIO},   {"CED", &TOMatdb_lcia::CED},       {"GWP", &TOMatdb_lcia::GWP},
    {"IEco", &TOMatdb_lcia::IEco},   {"IEco12", &TOMatdb_lcia::IEco12}, {"IEnv", &TOMatdb_lcia::IEnv},
    {"Iprim", &TOMatdb_lcia::Iprim}, {"NRE", &TOMatdb_lcia::NRE},       {"UBP", &TOMatdb_lcia::UBP},
};

// Blanks around the name and its case do not matter, so " gwp " finds GWP. An unknown name gives
// nullptr and the caller decides: the getter answers 0, the setters throw.
const TImpactField* impactField(const QString& name) {
  const QString n = TrimBlanks(name);
  for (const TImpactField& f : kImpactFields) {
    if (n.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return &f;
  }
  return nullptr;
}

// The name of a name=value line (the whole line without "="), trimmed.
QString lineName(const QString& line) {
  const qsizetype eq = line.indexOf(u'=');
  return TrimBlanks(eq < 0 ? line : line.left(eq));
}

}  // namespace

TMatDBLCAServices* MatDBLCAServices() {
  return gServices;
}

// The previous pointer is returned so that a caller who replaces the services for a while can put
// them back.
TMatDBLCAServices* SetMatDBLCAServices(TMatDBLCAServices* services) {
  TMatDBLCAServices* old = gServices;
  gServices = services;
  return old;
}

bool IsDataVersionOfDatabase(TLCADataVersion dv, TLCADataBase db) {
  // The range check must come first, because it guards the table index; a value past the last
  // version belongs to no database.
  return dv < LCADataVersionCount && LCADataVersionInfo[dv].database == db;
}

QString NormalizedLCACode(const QString& code) {
  const QString t = TrimBlanks(code);
  // The "-" marker is no GUID and must reach the callers unchanged, so it leaves before the GUID
  // normalization, as an empty code does.
  if (t.isEmpty() || t == QLatin1String(kLCACodeNone)) return t;
  return NormalizeGUIDString(t, false);
}

bool SameLCACode(const QString& a, const QString& b) {
  return NormalizedLCACode(a).compare(NormalizedLCACode(b), Qt::CaseInsensitive) == 0;
}

const QStringList& LCADataBaseValueNames() {
  static const QStringList names{"dbKBOB", "dbOkobauDat", "dbLux"};
  return names;
}

MATDB_DEFINE_CLASS(TOMatdb_lcia, TOMatDBSubInfo,
                   {PropString("KBOB_eq", &TOMatdb_lcia::KBOB_eq), PropFloat("UBP", &TOMatdb_lcia::UBP),
                    PropFloat("NRE", &TOMatdb_lcia::NRE), PropFloat("GWP", &TOMatdb_lcia::GWP),
                    PropFloat("CED", &TOMatdb_lcia::CED), PropFloat("CBIO", &TOMatdb_lcia::CBIO),
                    PropFloat("Iprim", &TOMatdb_lcia::Iprim), PropFloat("IEnv", &TOMatdb_lcia::IEnv),
                    PropFloat("IEco12", &TOMatdb_lcia::IEco12), PropFloat("IEco", &TOMatdb_lcia::IEco)})
MATDB_DEFINE_CLASS(TOMatdb_vlcia, TOMatdb_lcia, {})
MATDB_DEFINE_CLASS(TOMatdb_lcaVersion, TOMatDBSubInfo,
                   {PropString("id", &TOMatdb_lcaVersion::id), PropString("code", &TOMatdb_lcaVersion::code),
                    PropBoolean("disabled", &TOMatdb_lcaVersion::disabled)})
MATDB_DEFINE_CLASS(TOMatdb_lca, TOMatDBSubInfo,
                   {PropEnum("database", &TOMatdb_lca::database, LCADataBaseValueNames()),
                    PropArray("versions"), PropString("luxInsulation", &TOMatdb_lca::luxInsulation),
                    PropFloat("UBP", &TOMatdb_lca::UBP), PropFloat("NRE", &TOMatdb_lca::NRE),
                    PropFloat("GWP", &TOMatdb_lca::GWP), PropFloat("CED", &TOMatdb_lca::CED),
                    PropFloat("Iprim", &TOMatdb_lca::Iprim), PropFloat("IEnv", &TOMatdb_lca::IEnv),
                    PropFloat("IEco12", &TOMatdb_lca::IEco12), PropFloat("IEco", &TOMatdb_lca::IEco)})
MATDB_DEFINE_CLASS(TOMatdb_vlca, TOMatdb_lca, {})

// ---------------------------------------------------------------------------------------------------------
// Impact entries

void TOMatdb_lcia::clear() {
  KBOB_eq.clear();
  for (const TImpactField& f : kImpactFields) this->*f.field = 0;
}

bool TOMatdb_lcia::IsImpactName(const QString& indName) {
  return impactField(indName) != nullptr;
}

long double TOMatdb_lcia::GetManufacturerData(const QString& indName) const {
  const TImpactField* f = impactField(indName);
  return f ? this->*f->field : 0;
}

void TOMatdb_lcia::SetManufacturerData(const QString& indName, long double indVal) {
  const TImpactField* f = impactField(indName);
  if (!f) throw EMatDBPropertyError("Unknown impact property " + indName.toStdString());
  this->*f->field = indVal;
}

void TOMatdb_lcia::FillListOfData(QStringList& sl) const {
  for (const TImpactField& f : kImpactFields) {
    const QString name = QString::fromLatin1(f.name);
    const QString line = name + u'=' + FloatToStrDot(this->*f.field);
    // Only a line with "=" counts as a match. "gwp=1" is replaced as a whole by a line starting
    // with "GWP=", while a bare "GWP" stays and a new line is appended.
    const auto at = std::find_if(sl.begin(), sl.end(), [&name](const QString& l) {
      return l.contains(u'=') && lineName(l).compare(name, Qt::CaseInsensitive) == 0;
    });
    if (at == sl.end())
      sl << line;
    else
      *at = line;
  }
}

QStringList TOMatdb_lcia::CreateListOfData() const {
  QStringList sl;
  FillListOfData(sl);
  return sl;
}

void TOMatdb_lcia::SetDataFromList(const QStringList& sl) {
  // Values are collected first and assigned after the loop, so an unknown name throws while the
  // entry is still unchanged. When a name occurs twice, the later line wins.
  std::vector<std::pair<const TImpactField*, long double>> values;
  for (const QString& line : sl) {
    if (TrimBlanks(line).isEmpty()) continue;
    const TImpactField* f = impactField(lineName(line));
    if (!f) throw EMatDBPropertyError("Unknown impact property " + lineName(line).toStdString());
    const qsizetype eq = line.indexOf(u'=');
    // A bare name without "=" passes an empty text with the default 0, so the line "GWP" sets GWP
    // to 0 instead of being skipped.
    values.emplace_back(f, StrToFloatDotDef(eq < 0 ? QString() : line.mid(eq + 1), 0));
  }
  for (const auto& [f, v] : values) this->*f->field = v;
}

bool TOMatdb_lcia::SameAs(const TOMatDBSubInfo* aSub) const {
  const auto* other = dynamic_cast<const TOMatdb_lcia*>(aSub);
  if (!other) return false;
  // Values are compared exactly, without tolerance; a rounding difference makes two entries
  // differ.
  return std::all_of(std::begin(kImpactFields), std::end(kImpactFields),
                     [&](const TImpactField& f) { return this->*f.field == other->*f.field; });
}

// ---------------------------------------------------------------------------------------------------------
// Version entries

TLCADataVersion TOMatdb_lcaVersion::dataversion() const {
  const auto* owner = dynamic_cast<const TOMatdb_lca*>(Owner());
  // An entry without an LCA entry as owner is read as a KBOB version. The owner's database limits
  // the search below, so an equal version text of another database does not match.
  const TLCADataBase db = owner ? owner->database : dbKBOB;
  for (int dv = 0; dv < LCADataVersionCount; ++dv) {
    const auto v = TLCADataVersion(dv);
    if (IsDataVersionOfDatabase(v, db) && DataVersionFolderSuffix(v).compare(id, Qt::CaseInsensitive) == 0)
      return v;
  }
  return datKBOB2011;
}

bool TOMatdb_lcaVersion::HasSameValues(TLCADataVersion aVer, const QString& aCode, bool /*aDisabled*/) const {
  return id == DataVersionFolderSuffix(aVer) && SameLCACode(code, aCode);
}

QString TOMatdb_lcaVersion::EffectiveCode() const {
  // Being disabled wins over a stored code: with disabled set and a code present the answer is
  // still "-".
  return disabled ? QString::fromLatin1(kLCACodeNone) : NormalizedLCACode(code);
}

// ---------------------------------------------------------------------------------------------------------
// LCA entries

void TOMatdb_lca::clear() {
  FreeArray(versions);
}

void TOMatdb_lca::LoadFromXML(pugi::xml_node item, int XMLVersion) {
  TOMatDBSubInfo::LoadFromXML(item, XMLVersion);
  LoadArrayFromXML(item, XMLVersion, QString(), TOMatdb_lcaVersion::StaticClass(), QString(), versions);
}

pugi::xml_node TOMatdb_lca::SaveToXML(pugi::xml_node ParentItem) const {
  pugi::xml_node elem = TOMatDBSubInfo::SaveToXML(ParentItem);
  SaveArrayToXML(elem, versions, QString());
  return elem;
}

void TOMatdb_lca::BinaryRead(TMatDBReader& reader) {
  // The properties come before the versions, in the same order as in BinaryWrite; the stream can
  // only be read back in the order it was written.
  TOMatDBSubInfo::BinaryRead(reader);
  ReadArrayBinary(reader, versions, TOMatdb_lcaVersion::StaticClass());
}

void TOMatdb_lca::BinaryWrite(TMatDBWriter& writer) const {
  TOMatDBSubInfo::BinaryWrite(writer);
  WriteArrayBinary(writer, versions);
}

namespace {

// The folder suffixes of the data versions, made once: the registry asks for the codes of every layer.
const std::array<QString, LCADataVersionCount>& versionSuffixes() {
  // Built on the first call and shared by later ones, so the lookup in LCACodes creates no
  // strings.
  static const std::array<QString, LCADataVersionCount> suffixes = [] {
    std::array<QString, LCADataVersionCount> s;
    for (int dv = 0; dv < LCADataVersionCount; ++dv)
      s[std::size_t(dv)] = DataVersionFolderSuffix(TLCADataVersion(dv));
    return s;
  }();
  return suffixes;
}

}  // namespace

TLCADataVersionLCACode TOMatdb_lca::LCACodes() const {
  TLCADataVersionLCACode codes;
  // Each version entry is resolved to the slot of its data version. In a KBOB entry, id "2014"
  // fills the slot whose suffix is "2014"; an id that matches no suffix of the database leaves no
  // trace in the result. The array must hold TOMatdb_lcaVersion objects, since the cast is
  // unchecked.
  for (const auto& item : versions) {
    const auto& v = static_cast<const TOMatdb_lcaVersion&>(*item);
    for (int dv = 0; dv < LCADataVersionCount; ++dv) {
      const auto d = TLCADataVersion(dv);
      if (IsDataVersionOfDatabase(d, database) &&
          versionSuffixes()[std::size_t(dv)].compare(v.id, Qt::CaseInsensitive) == 0)
        codes[std::size_t(dv)] = v.EffectiveCode();
    }
  }
  return codes;
}

bool TOMatdb_lca::HasSameValues(long double /*aUBP*/, long double /*aCED*/, long double /*aNRE*/,
                                long double /*aGWP*/, const QString& /*aKBOB_eq*/, TLCADataBase aDatabase,
                                const TLCADataVersionLCACode& aLCACodes) const {
  if (aDatabase != database) return false;
  // Comparing resolved codes makes the order of the version entries irrelevant, and an id that
  // resolves to nothing does not count. Codes the caller passes for other databases are ignored.
  const TLCADataVersionLCACode own = LCACodes();
  for (int dv = 0; dv < LCADataVersionCount; ++dv) {
    if (IsDataVersionOfDatabase(TLCADataVersion(dv), database) &&
        !SameLCACode(own[std::size_t(dv)], aLCACodes[std::size_t(dv)]))
      return false;
  }
  return true;
}

bool TOMatdb_lca::SameAs(const TOMatDBSubInfo* aSub) const {
  const auto* other = dynamic_cast<const TOMatdb_lca*>(aSub);
  // The zeros and the empty text fill parameters that HasSameValues does not look at.
  return other && HasSameValues(0, 0, 0, 0, QString(), other->database, other->LCACodes());
}

TOMatdb_lcaVersion& TOMatdb_lca::AddVersion(const QString& aId, const QString& aCode, bool aDisabled) {
  auto v = std::make_unique<TOMatdb_lcaVersion>(this);
  v->id = aId;
  v->code = aCode;
  v->disabled = aDisabled;
  // Taken before the move. The array moves only the pointer, so the reference stays valid until
  // the version entry is freed.
  TOMatdb_lcaVersion& ref = *v;
  versions.push_back(std::move(v));
  return ref;
}
