/*
 * Holds the technical data of a material's layers and variations in arrays of entries, most of
 * them kept per country. Each class describes its arrays once in Groups, and the shared base code
 * uses that table to clear, load, save, compare and list them. The add methods turn their
 * arguments into a compare and a set callback and leave placing the entry to AddCountryItem. Links
 * to reference databases are held as one entry per database with a code for each data version.
 * Loading a layer first reads the entries and then carries values of older forms over to their
 * present place.
 */
#include "uMatDBLayers.h"

#include "uHelpers.h"
#include "uHelpersXml.h"

namespace {

const QString kCountryAttr = QStringLiteral("country");
const QString kAirFlowResistivity = QStringLiteral("air_flow_resistivity");
// The KBOB versions an old impact entry's code stands for.
const char* const kOldKBOBVersions[] = {"2011", "2014"};
// AddLCA and the variation's AddLCIA walk the databases in this order, which is therefore also the
// order of the entries they create.
const TLCADataBase kDataBases[] = {dbKBOB, dbOkobauDat, dbLux};

// The impact values an older file may keep on an LCA entry.
struct TOldValue {
  long double TOMatdb_lca::*lca;
  long double TOMatdb_lcia::*lcia;
};
// Each row pairs a field of the LCA entry with the impact field that takes over its value. CBIO
// has no row because an LCA entry has no such field.
const TOldValue kOldValues[] = {
    {&TOMatdb_lca::UBP, &TOMatdb_lcia::UBP},       {&TOMatdb_lca::NRE, &TOMatdb_lcia::NRE},
    {&TOMatdb_lca::GWP, &TOMatdb_lcia::GWP},       {&TOMatdb_lca::CED, &TOMatdb_lcia::CED},
    {&TOMatdb_lca::Iprim, &TOMatdb_lcia::Iprim},   {&TOMatdb_lca::IEnv, &TOMatdb_lcia::IEnv},
    {&TOMatdb_lca::IEco12, &TOMatdb_lcia::IEco12}, {&TOMatdb_lca::IEco, &TOMatdb_lcia::IEco},
};

// The cast is unchecked: T must be the class the array was filled with, which is the class Groups
// names for it.
template <class T>
T* countryItem(const TArrayOfOMatDB& items, const QString& acountry) {
  return static_cast<T*>(TOMatDBBase::GetCountryItem(items, acountry));
}

// A field of a group entry and the value an adder gives it.
template <class M, class V>
struct TFieldValue {
  M field;
  V value;
};

template <class M, class V>
TFieldValue<M, V> fieldValue(M field, const V& value) {
  return {field, value};
}

// What an adder hands to AddCountryItem: whether an entry of class T holds these values, and how to set them.
struct TCountryValues {
  std::function<bool(const TOMatDBBase&)> same;
  std::function<void(TOMatDBBase&)> set;
};

// Builds both callbacks from one list of field and value pairs, so comparing and setting cannot
// cover different fields. The pairs are captured by value, so the callbacks do not depend on the
// adder's arguments. The comparison is exact and stops at the first field that differs.
template <class T, class... F>
TCountryValues countryValues(F... fields) {
  return {[=](const TOMatDBBase& e) {
            const auto& entry = static_cast<const T&>(e);
            return ((entry.*(fields.field) == fields.value) && ...);
          },
          [=](TOMatDBBase& e) {
            auto& entry = static_cast<T&>(e);
            ((entry.*(fields.field) = fields.value), ...);
          }};
}

// "-" counts as a code here, so a database whose only information is "no data set" still gets its
// entry.
bool anyCodeOf(const TLCADataVersionLCACode& codes, TLCADataBase db) {
  for (int dv = 0; dv < LCADataVersionCount; ++dv) {
    if (IsDataVersionOfDatabase(TLCADataVersion(dv), db) && !codes[std::size_t(dv)].isEmpty()) return true;
  }
  return false;
}

// Version entries for the data versions of the database with a code; "-" becomes a disabled entry.
void addVersions(TOMatdb_lca& entry, const TLCADataVersionLCACode& codes) {
  for (int dv = 0; dv < LCADataVersionCount; ++dv) {
    const auto d = TLCADataVersion(dv);
    const QString& code = codes[std::size_t(dv)];
    // An empty code makes no version entry, and LCACodes later answers an empty code for that
    // version again. Codes of other databases are passed over, so the caller must set
    // entry.database before the call.
    if (!IsDataVersionOfDatabase(d, entry.database) || code.isEmpty()) continue;
    // "-" is stored as a disabled entry with an empty code, and EffectiveCode turns it back into
    // "-". Any other code is stored as given and only normalized when read.
    const bool none = TrimBlanks(code) == QLatin1String(kLCACodeNone);
    entry.AddVersion(DataVersionFolderSuffix(d), none ? QString() : code, none);
  }
}

}  // namespace

MATDB_DEFINE_ABSTRACT_CLASS(TOMatdb_layerBase, TOMatDBSubInfo,
                            {PropString("id", &TOMatdb_layerBase::id),
                             PropString("aliases", &TOMatdb_layerBase::aliases),
                             PropInteger("displayorder", &TOMatdb_layerBase::displayorder)})
MATDB_DEFINE_CLASS(TOMatdb_layer, TOMatdb_layerBase, {})
MATDB_DEFINE_CLASS(TOMatdb_variation, TOMatdb_layerBase, {})

// ---------------------------------------------------------------------------------------------------------
// Shared

void TOMatdb_layerBase::clear() {
  id.clear();
  aliases.clear();
  FRefHelperWhenLoading.clear();
  // Groups is answered by the derived class, so this also frees the arrays that only a layer has.
  for (const TGroup& g : Groups()) FreeArray(this->*g.items);
}

void TOMatdb_layerBase::LoadFromXML(pugi::xml_node item, int XMLVersion) {
  TOMatDBSubInfo::LoadFromXML(item, XMLVersion);
  // Entries may leave notes here while they load, and the layer evaluates them afterwards. Notes
  // of an earlier load must be gone before that, or they would be applied a second time.
  PostLoadInfo().clear();
  // Entries without country come first; impact and LCA entries have no country and keep their order.
  for (const TGroup& g : Groups()) {
    // Whether the entry class has a country property decides if entries without a country are
    // moved to the front. For a class without one the attribute stays empty.
    const QString genericAttr = g.itemClass->FindProperty(kCountryAttr) ? kCountryAttr : QString();
    LoadArrayFromXML(item, XMLVersion, genericAttr, *g.itemClass, QString(), this->*g.items);
  }
}

pugi::xml_node TOMatdb_layerBase::SaveToXML(pugi::xml_node ParentItem) const {
  pugi::xml_node elem = TOMatDBSubInfo::SaveToXML(ParentItem);
  for (const TGroup& g : Groups()) SaveArrayToXML(elem, this->*g.items, QString());
  return elem;
}

void TOMatdb_layerBase::BinaryRead(TMatDBReader& reader) {
  TOMatDBSubInfo::BinaryRead(reader);
  // The arrays are read back in the order of Groups, the order BinaryWrite used. Moving, adding or
  // removing a row in Groups changes the binary format and makes data written before unreadable.
  for (const TGroup& g : Groups()) ReadArrayBinary(reader, this->*g.items, *g.itemClass);
}

void TOMatdb_layerBase::BinaryWrite(TMatDBWriter& writer) const {
  TOMatDBSubInfo::BinaryWrite(writer);
  for (const TGroup& g : Groups()) WriteArrayBinary(writer, this->*g.items);
}

QString TOMatdb_layerBase::GetElementText() const {
  QString text = TOMatDBSubInfo::GetElementText();
  for (const TGroup& g : Groups()) text += GetArrayText(this->*g.items, QString());
  return text;
}

void TOMatdb_layerBase::FillAllCountries(QStringList& Countries) const {
  for (const TGroup& g : Groups()) {
    for (const auto& e : this->*g.items) e->FillAllCountries(Countries);
  }
}

std::vector<TMatDBPathGroup> TOMatdb_layerBase::PathGroups() const {
  std::vector<TMatDBPathGroup> groups;
  // Each group carries a pointer to the array itself, not a copy, so the result must not outlive
  // this object.
  for (const TGroup& g : Groups())
    groups.push_back({QString::fromLatin1(g.name), g.itemClass, &(this->*g.items), true});
  return groups;
}

bool TOMatdb_layerBase::IsAliasOf(const QString& anId) const {
  const QString wanted = TrimBlanks(anId).toUpper();
  if (wanted.isEmpty()) return false;
  // Commas around both sides make only whole aliases match: with aliases "A1,B2", "b2" is searched
  // as ",B2," and found, while "B" is not. Only the wanted id is trimmed and put in upper case, so
  // the stored list has to be in upper case with no blanks at the commas.
  return (u',' + aliases + u',').contains(u',' + wanted + u',');
}

TLCADataVersionLCACode TOMatdb_layerBase::GetLCACodes() const {
  TLCADataVersionLCACode codes;
  for (const auto& item : lca) {
    const TLCADataVersionLCACode own = static_cast<const TOMatdb_lca&>(*item).LCACodes();
    for (std::size_t dv = 0; dv < codes.size(); ++dv) {
      // Across several LCA entries the first code found for a version stays, whereas within one
      // entry the later version entry wins. "-" is not empty, so it also keeps a later entry from
      // supplying a code.
      if (codes[dv].isEmpty()) codes[dv] = own[dv];
    }
  }
  return codes;
}

TOMatdb_lcia* TOMatdb_layerBase::GetLCIAInfo() const {
  // The first impact entry is the one in use; further ones are not looked at. The pointer stays
  // owned by the array.
  return lcia.empty() ? nullptr : static_cast<TOMatdb_lcia*>(lcia.front().get());
}

// Answers the first entry of the database, still owned by the array; a second one for the same
// database is not reached this way.
TOMatdb_lca* TOMatdb_layerBase::GetLCAInfo(TLCADataBase db) const {
  for (const auto& item : lca) {
    auto* entry = static_cast<TOMatdb_lca*>(item.get());
    if (entry->database == db) return entry;
  }
  return nullptr;
}

QString TOMatdb_layerBase::SaveToXMLString() const {
  // The document serves as a temporary parent, so the text holds this element and what lies below
  // it.
  pugi::xml_document doc;
  SaveToXML(doc);
  return QString::fromUtf8(XMLDocumentToBytes(doc));
}

bool TOMatdb_layerBase::SameAs(const TOMatDBSubInfo* aSub) const {
  const auto* other = dynamic_cast<const TOMatdb_layerBase*>(aSub);
  // The exact class must agree before the arrays are compared, because a layer and a variation
  // have different groups.
  return other && &other->ClassType() == &ClassType() &&
         SameLayerAs(*other, chkOptID | chkOptAllProps | chkOptLCA);
}

// The order of the entries does not matter: after the size check each entry of mine looks for an
// equal one anywhere in theirs. Two empty arrays match.
bool TOMatdb_layerBase::ArraysMatch(const TArrayOfOMatDB& mine, const TArrayOfOMatDB& theirs) {
  if (mine.size() != theirs.size()) return false;
  for (const auto& m : mine) {
    const auto* sub = static_cast<const TOMatDBSubInfo*>(m.get());
    bool found = false;
    for (const auto& t : theirs) {
      if (sub->SameAs(static_cast<const TOMatDBSubInfo*>(t.get()))) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

// Compares step by step and leaves at the first difference. Thermal, physical, impact and geometry
// data always count; the id, the strict comparison of the links and the remaining groups count
// only when their option is set.
bool TOMatdb_layerBase::SameLayerAs(const TOMatdb_layerBase& o, TCheckOptions chkOpts) const {
  if (chkOpts.testFlag(chkOptID) && id.compare(o.id, Qt::CaseInsensitive) != 0) return false;
  // Thermal, physical (layers only), impact and geometry, in that order.
  const std::vector<TGroup> groups = Groups();
  // A name the class has no group for counts as matching, which lets one list of names serve both
  // kinds: a variation has no "physical", "security" or "emission".
  const auto groupMatches = [&](const char* name) {
    for (const TGroup& g : groups)
      if (qstrcmp(g.name, name) == 0) return ArraysMatch(this->*g.items, o.*g.items);
    return true;
  };
  for (const char* name : {"thermal", "physical", "lcia", "geometry"})
    if (!groupMatches(name)) return false;
  if (chkOpts.testFlag(chkOptLCA)) {
    if (!ArraysMatch(lca, o.lca)) return false;
  } else {
    // Only a version both name, with codes that differ ignoring case, tells the links apart.
    for (const auto& item : lca) {
      const auto& mine = static_cast<const TOMatdb_lca&>(*item);
      const TOMatdb_lca* theirs = o.GetLCAInfo(mine.database);
      // A database known to one side only is no difference in this mode. Likewise, if mine names
      // only 2011 and theirs only 2014, no version meets its counterpart and the links pass as
      // equal.
      if (!theirs) continue;
      for (const auto& mv : mine.versions) {
        const auto& a = static_cast<const TOMatdb_lcaVersion&>(*mv);
        for (const auto& tv : theirs->versions) {
          const auto& b = static_cast<const TOMatdb_lcaVersion&>(*tv);
          if (a.id == b.id && a.code.compare(b.code, Qt::CaseInsensitive) != 0) return false;
        }
      }
    }
  }
  if (chkOpts.testFlag(chkOptAllProps)) {
    for (const char* name : {"acoustic", "emission", "security", "other"})
      if (!groupMatches(name)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Layer

std::vector<TOMatdb_layerBase::TGroup> TOMatdb_layer::Groups() const {
  using B = TOMatdb_layerBase;
  // The row order is the order of the arrays in XML and in the binary form. Physical, security and
  // emission are members of TOMatdb_layer, so their pointers are cast to the base type; they may
  // only be applied to an object that really is a layer.
  return {{"geometry", &TOMatdb_geometry::StaticClass(), &B::geometry},
          {"thermal", &TOMatdb_thermal::StaticClass(), &B::thermal},
          {"physical", &TOMatdb_physical::StaticClass(),
           static_cast<TArrayOfOMatDB B::*>(&TOMatdb_layer::physical)},
          {"security", &TOMatdb_security::StaticClass(),
           static_cast<TArrayOfOMatDB B::*>(&TOMatdb_layer::security)},
          {"acoustic", &TOMatdb_acoustic::StaticClass(), &B::acoustic},
          {"other", &TOMatdb_other::StaticClass(), &B::other},
          {"lcia", &TOMatdb_lcia::StaticClass(), &B::lcia},
          {"lca", &TOMatdb_lca::StaticClass(), &B::lca},
          {"emission", &TOMatdb_emission::StaticClass(),
           static_cast<TArrayOfOMatDB B::*>(&TOMatdb_layer::emission)}};
}

void TOMatdb_layer::clear() {
  TOMatdb_layerBase::clear();
}

// After the normal load three older forms are carried over: the KBOB code of the impact entry,
// impact values kept on LCA entries, and acoustic values noted by thermal entries. All three need
// the arrays to be filled already, so the base load has to come first.
void TOMatdb_layer::LoadFromXML(pugi::xml_node item, int XMLVersion) {
  TOMatdb_layerBase::LoadFromXML(item, XMLVersion);
  TOMatdb_lcia* impact = GetLCIAInfo();
  // An old link: the impact entry's KBOB code.
  if (lca.empty() && impact && !TrimBlanks(impact->KBOB_eq).isEmpty()) {
    auto entry = std::make_unique<TOMatdb_lca>(this);
    entry->database = dbKBOB;
    // Both old versions get the same code: a KBOB_eq of X gives the entries 2011 and 2014 with
    // code X. This happens only when the file brought no LCA entry, so existing links are never
    // overridden.
    for (const char* v : kOldKBOBVersions) entry->AddVersion(QString::fromLatin1(v), impact->KBOB_eq, false);
    lca.push_back(std::move(entry));
  }
  // Old values kept on the LCA entries move to the impact entry where it has none.
  if (impact) {
    for (const auto& item2 : lca) {
      auto& entry = static_cast<TOMatdb_lca&>(*item2);
      for (const TOldValue& v : kOldValues) {
        // A value moves only if it is above 0 and the impact entry still has 0 there, so a
        // declared value is kept. With GWP 1.2 on a first LCA entry and 3.4 on a second, 1.2 moves
        // and its source becomes 0, while 3.4 stays where it is.
        if (entry.*v.lca > 0 && impact->*v.lcia == 0) {
          impact->*v.lcia = entry.*v.lca;
          entry.*v.lca = 0;
        }
      }
    }
  }
  // Acoustic values noted by older thermal entries.
  QString notes = PostLoadInfo();
  QString line;
  // Each note reads kind, country and value, separated by colons. "air_flow_resistivity:CH:5"
  // gives the country CH and leaves "5" in line as the value. Notes of another kind are skipped.
  // The loop uses up its own copy of the notes.
  while (ExtractLine(notes, line)) {
    const QString kind = ExtractToken(line, u':', 1);
    if (kind.compare(kAirFlowResistivity, Qt::CaseInsensitive) != 0) continue;
    const QString country = ExtractToken(line, u':', 1);
    const long double value = StrToFloatDotDef(line, 0);
    // 0 is also the default for text that is not a number, so such a note is dropped together with
    // a real 0 and creates no acoustic entry.
    if (value == 0) continue;
    // An acoustic entry that already exists for the country changes in this one field only.
    // Otherwise a new entry is added with the value as its last argument and 0 for the rest.
    const int index = IndexOfAcoustic(country);
    if (index >= 0)
      static_cast<TOMatdb_acoustic&>(*acoustic[std::size_t(index)]).air_flow_resistivity = value;
    else
      addAcoustic(country, 0, 0, 0, 0, 0, 0, 0, 0, value);
  }
}

void TOMatdb_layer::SimplifyArrays() {
  // Impact and LCA entries are left out because they have no country by which duplicates could be
  // found.
  for (TArrayOfOMatDB* a : {&geometry, &thermal, &physical, &security, &acoustic, &other, &emission})
    SimplifyArray(*a, {"country"}, true);
}

std::vector<TMatDBPathGroup> TOMatdb_layer::PathGroups() const {
  std::vector<TMatDBPathGroup> groups = TOMatdb_layerBase::PathGroups();
  // The base marks each group as having values by language; for a layer this is taken back for the
  // LCA links alone.
  for (TMatDBPathGroup& g : groups) g.langValues = g.name != QLatin1String("lca");
  return groups;
}

// This getter and the ones below leave the choice of entry to GetCountryItem and only add the
// type. The result belongs to the layer's array and must not be kept once that array is changed or
// cleared.
TOMatdb_geometry* TOMatdb_layer::GetGeometryInfo(const QString& c) const {
  return countryItem<TOMatdb_geometry>(geometry, c);
}
TOMatdb_thermal* TOMatdb_layer::GetThermalInfo(const QString& c) const {
  return countryItem<TOMatdb_thermal>(thermal, c);
}
TOMatdb_physical* TOMatdb_layer::GetPhysicalInfo(const QString& c) const {
  return countryItem<TOMatdb_physical>(physical, c);
}
TOMatdb_security* TOMatdb_layer::GetSecurityInfo(const QString& c) const {
  return countryItem<TOMatdb_security>(security, c);
}
TOMatdb_acoustic* TOMatdb_layer::GetAcousticInfo(const QString& c) const {
  return countryItem<TOMatdb_acoustic>(acoustic, c);
}
TOMatdb_other* TOMatdb_layer::GetOtherInfo(const QString& c) const {
  return countryItem<TOMatdb_other>(other, c);
}
TOMatdb_emission* TOMatdb_layer::GetEmissionInfo(const QString& c) const {
  return countryItem<TOMatdb_emission>(emission, c);
}

int TOMatdb_layer::addGeometry(const QString& acountry, long double aThick, const QString& alength,
                               const QString& awidth, const QString& adesign) {
  const QString l = TrimBlanks(alength), w = TrimBlanks(awidth), d = TrimBlanks(adesign);
  // Written as a negated comparison so that a negative or NaN thickness counts as missing too. A
  // call with no thickness and only blank texts is a request to delete: the country's entry is
  // removed and the answer is -1. One text is enough to keep the entry, even with thickness 0.
  if (l.isEmpty() && w.isEmpty() && d.isEmpty() && !(aThick > 0)) {
    DeleteArrayItem(geometry, IndexOfGeometry(TrimBlanks(acountry).toUpper()));
    return -1;
  }
  using G = TOMatdb_geometry;
  const TCountryValues values = countryValues<G>(fieldValue(&G::thick, aThick), fieldValue(&G::length, l),
                                                 fieldValue(&G::width, w), fieldValue(&G::design, d));
  return AddCountryItem(geometry, G::StaticClass(), acountry, values.same, values.set);
}

// There is no check for blank values here, unlike in addGeometry, so a call with only zeros also
// goes on to AddCountryItem. The values share one type, so the compiler does not notice swapped
// arguments; keep the order when adding a parameter.
int TOMatdb_layer::addThermal(const QString& acountry, long double alambda_value,
                              long double alambda_value_dry, long double amu_min, long double amu_max,
                              long double atherm_capa, long double aW80_coef, long double aWf_coef,
                              long double aA_coef, long double aB_coef, long double aAllwd_Moisture) {
  using G = TOMatdb_thermal;
  const TCountryValues values = countryValues<G>(
      fieldValue(&G::lambda_value, alambda_value), fieldValue(&G::lambda_value_dry, alambda_value_dry),
      fieldValue(&G::mu_min, amu_min), fieldValue(&G::mu_max, amu_max),
      fieldValue(&G::therm_capa, atherm_capa), fieldValue(&G::W80_coef, aW80_coef),
      fieldValue(&G::Wf_coef, aWf_coef), fieldValue(&G::A_coef, aA_coef), fieldValue(&G::B_coef, aB_coef),
      fieldValue(&G::Allwd_Moisture, aAllwd_Moisture));
  return AddCountryItem(thermal, G::StaticClass(), acountry, values.same, values.set);
}

// The texts go in exactly as given. Blanks are not trimmed as addGeometry does, so "A" and "A "
// count as different values when an entry is compared.
int TOMatdb_layer::addPhysical(const QString& acountry, long double aMinElas, long double aMaxElas,
                               long double aResCompMin, long double aResTractMin, long double adensity,
                               long double aPorosity, const QString& aT, const QString& aCP,
                               const QString& aWS, const QString& aDS_TH) {
  using G = TOMatdb_physical;
  const TCountryValues values = countryValues<G>(
      fieldValue(&G::MinElas, aMinElas), fieldValue(&G::MaxElas, aMaxElas),
      fieldValue(&G::ResCompMin, aResCompMin), fieldValue(&G::ResTractMin, aResTractMin),
      fieldValue(&G::density, adensity), fieldValue(&G::Porosity, aPorosity), fieldValue(&G::T, aT),
      fieldValue(&G::CP, aCP), fieldValue(&G::WS, aWS), fieldValue(&G::DS_TH, aDS_TH));
  return AddCountryItem(physical, G::StaticClass(), acountry, values.same, values.set);
}

// LoadFromXML relies on the flow resistivity being the last parameter when it adds an entry from
// an old note.
int TOMatdb_layer::addAcoustic(const QString& acountry, long double an125, long double an250,
                               long double an500, long double an1000, long double an2000, long double an4000,
                               long double afree_space, long double aSD, long double aair_flow_resistivity) {
  using G = TOMatdb_acoustic;
  const TCountryValues values =
      countryValues<G>(fieldValue(&G::n125, an125), fieldValue(&G::n250, an250), fieldValue(&G::n500, an500),
                       fieldValue(&G::n1000, an1000), fieldValue(&G::n2000, an2000),
                       fieldValue(&G::n4000, an4000), fieldValue(&G::free_space, afree_space),
                       fieldValue(&G::SD, aSD), fieldValue(&G::air_flow_resistivity, aair_flow_resistivity));
  return AddCountryItem(acoustic, G::StaticClass(), acountry, values.same, values.set);
}

int TOMatdb_layer::addOther(const QString& acountry, long double aRademissivity, long double aRadabsorp,
                            long double ausetemplimit, const QString& aProductCode,
                            const QString& amaterialtype, long double aTargetPrice) {
  using G = TOMatdb_other;
  const TCountryValues values = countryValues<G>(
      fieldValue(&G::Rademissivity, aRademissivity), fieldValue(&G::Radabsorp, aRadabsorp),
      fieldValue(&G::usetemplimit, ausetemplimit), fieldValue(&G::ProductCode, aProductCode),
      fieldValue(&G::materialtype, amaterialtype), fieldValue(&G::TargetPrice, aTargetPrice));
  return AddCountryItem(other, G::StaticClass(), acountry, values.same, values.set);
}

int TOMatdb_layer::addemission(const QString& acountry, long double aTVOC, long double aFormaldehide,
                               long double aAmmonia, long double aCarginogenic) {
  using G = TOMatdb_emission;
  const TCountryValues values =
      countryValues<G>(fieldValue(&G::TVOC, aTVOC), fieldValue(&G::Formaldehide, aFormaldehide),
                       fieldValue(&G::Ammonia, aAmmonia), fieldValue(&G::Carginogenic, aCarginogenic));
  return AddCountryItem(emission, G::StaticClass(), acountry, values.same, values.set);
}

// Empty both when the layer has no Luxembourg entry and when that entry has no category set.
QString TOMatdb_layer::GetLuxInsulation() const {
  const TOMatdb_lca* entry = GetLCAInfo(dbLux);
  return entry ? entry->luxInsulation : QString();
}

// Replaces the codes of all three databases at once. Existing entries are reused and keep their
// other values; a missing one is created even when no code is given for its database, so the
// Luxembourg category has a place to be stored.
void TOMatdb_layer::AddLCA(const TLCADataVersionLCACode& aLCACodes, const QString& aLuxInsulation) {
  for (TLCADataBase db : kDataBases) {
    TOMatdb_lca* entry = GetLCAInfo(db);
    if (!entry) {
      auto made = std::make_unique<TOMatdb_lca>(this);
      // Taken before the move; the object stays where it is when the array takes over its
      // ownership.
      entry = made.get();
      lca.push_back(std::move(made));
    }
    // Must be set before addVersions, which picks the codes by the entry's database.
    entry->database = db;
    if (db == dbLux) entry->luxInsulation = aLuxInsulation;
    // The old versions go first, so a version whose code is now empty disappears instead of
    // keeping its former code.
    FreeArray(entry->versions);
    if (anyCodeOf(aLCACodes, db)) addVersions(*entry, aLCACodes);
  }
}

void TOMatdb_layer::AddLCIA(const TLCAImpacts& aManufData) {
  // Every name is known before anything changes.
  std::vector<std::pair<QString, long double>> values;
  for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos) {
    // 0 means that no value is given: the stored one stays, and this method cannot reset it. With
    // 0 at position 1 and 2.5 at position 3, only the name of position 3 is asked for. A call with
    // only zeros therefore needs no registered services.
    if (aManufData[pos] == 0) continue;
    const TMatDBLCAServices* services = MatDBLCAServices();
    if (!services) throw EMatDBPropertyError("No LCA reference data for the indicator names");
    const QString name = services->GetIndicatorName(pos);
    if (!TOMatdb_lcia::IsImpactName(name))
      throw EMatDBPropertyError("Unknown impact property " + name.toStdString());
    values.emplace_back(name, aManufData[pos]);
  }
  // Reached only when each name is known, so a throw above leaves the layer as it was. The entry
  // is created even if there is no value to set.
  if (lcia.empty()) lcia.push_back(std::make_unique<TOMatdb_lcia>(this));
  for (const auto& [name, value] : values) GetLCIAInfo()->SetManufacturerData(name, value);
}

void TOMatdb_layer::AddLCIA(const QStringList& sl, bool /*aEcoProduct*/) {
  if (!lcia.empty()) {
    GetLCIAInfo()->SetDataFromList(sl);
    return;
  }
  // The new entry is filled before it joins the layer. If the list holds an unknown name, the
  // throw discards it and the layer gets no empty impact entry.
  auto made = std::make_unique<TOMatdb_lcia>(this);
  made->SetDataFromList(sl);
  lcia.push_back(std::move(made));
}

bool TOMatdb_layer::SameAs(const TOMatdb_layer* aLayer, TCheckOptions chkOpts) const {
  // A null pointer is never the same. Here the caller chooses the options, while the base SameAs
  // uses a fixed set.
  return aLayer && SameLayerAs(*aLayer, chkOpts);
}

// ---------------------------------------------------------------------------------------------------------
// Variation

std::vector<TOMatdb_layerBase::TGroup> TOMatdb_variation::Groups() const {
  using B = TOMatdb_layerBase;
  // A variation has six groups and mostly its own entry classes, the ones its load creates. The
  // getters and adders below cast to these classes, so a change of class here has to be made there
  // too.
  return {{"geometry", &TOMatdb_vgeometry::StaticClass(), &B::geometry},
          {"thermal", &TOMatdb_vthermal::StaticClass(), &B::thermal},
          {"acoustic", &TOMatdb_vacoustic::StaticClass(), &B::acoustic},
          {"other", &TOMatdb_vother::StaticClass(), &B::other},
          {"lcia", &TOMatdb_vlcia::StaticClass(), &B::lcia},
          {"lca", &TOMatdb_vlca::StaticClass(), &B::lca}};
}

void TOMatdb_variation::SimplifyArrays() {
  for (TArrayOfOMatDB* a : {&geometry, &thermal, &other}) SimplifyArray(*a, {"country"}, true);
  // Acoustic entries are told apart by language as well as country, so two languages of one
  // country are not taken as duplicates.
  SimplifyArray(acoustic, {"country", "lang"}, true);
}

TOMatdb_vgeometry* TOMatdb_variation::GetGeometryInfo(const QString& c) const {
  return countryItem<TOMatdb_vgeometry>(geometry, c);
}
TOMatdb_vthermal* TOMatdb_variation::GetThermalInfo(const QString& c) const {
  return countryItem<TOMatdb_vthermal>(thermal, c);
}
TOMatdb_vother* TOMatdb_variation::GetOtherInfo(const QString& c) const {
  return countryItem<TOMatdb_vother>(other, c);
}

int TOMatdb_variation::addGeometry(const QString& acountry, long double aThick, long double aDensity) {
  // Without a thickness above 0 nothing is stored, whatever the density, and the answer is -1. An
  // entry already present for the country stays, whereas the layer's addGeometry may delete it.
  if (!(aThick > 0)) return -1;
  using G = TOMatdb_vgeometry;
  const TCountryValues values =
      countryValues<G>(fieldValue(&G::thick, aThick), fieldValue(&G::density, aDensity));
  return AddCountryItem(geometry, G::StaticClass(), acountry, values.same, values.set);
}

// As in the layer's addThermal, the values go on unchecked and seven of them share one type, so
// their order at the call decides which field they reach.
int TOMatdb_variation::addThermal(const QString& acountry, long double aU_value_without,
                                  long double aU_value_with, long double aETA1, long double aETA2,
                                  long double aU24, long double aCM1, long double aCM2, bool aMetalCaldding) {
  using G = TOMatdb_vthermal;
  const TCountryValues values = countryValues<G>(
      fieldValue(&G::U_value_without, aU_value_without), fieldValue(&G::U_value_with, aU_value_with),
      fieldValue(&G::ETA1, aETA1), fieldValue(&G::ETA2, aETA2), fieldValue(&G::U24, aU24),
      fieldValue(&G::CM1, aCM1), fieldValue(&G::CM2, aCM2), fieldValue(&G::MetalCaldding, aMetalCaldding));
  return AddCountryItem(thermal, G::StaticClass(), acountry, values.same, values.set);
}

int TOMatdb_variation::addOther(const QString& acountry, long double aRademissivity, long double aRadabsorp,
                                const QString& aProductCode) {
  using G = TOMatdb_vother;
  const TCountryValues values =
      countryValues<G>(fieldValue(&G::Rademissivity, aRademissivity), fieldValue(&G::Radabsorp, aRadabsorp),
                       fieldValue(&G::ProductCode, aProductCode));
  return AddCountryItem(other, G::StaticClass(), acountry, values.same, values.set);
}

void TOMatdb_variation::AddLCIA(long double /*aUBP*/, long double /*aCED*/, long double /*aNRE*/,
                                long double /*aGWP*/, const QString& /*aKBOB_eq*/,
                                const TLCADataVersionLCACode& aLCACodes) {
  // All links are dropped and rebuilt from the codes, so whatever else the old entries held goes
  // with them. If each code is empty, the variation ends up without links.
  FreeArray(lca);
  for (TLCADataBase db : kDataBases) {
    // Unlike the layer's AddLCA, this makes an entry only for a database that has a code. With
    // codes for KBOB alone the result is a single entry.
    if (!anyCodeOf(aLCACodes, db)) continue;
    // Made as the variation's own class, the one Groups names for this array, so added and loaded
    // entries have the same type.
    auto entry = std::make_unique<TOMatdb_vlca>(this);
    entry->database = db;
    addVersions(*entry, aLCACodes);
    lca.push_back(std::move(entry));
  }
}

bool TOMatdb_variation::SameAs(const TOMatdb_variation* aVariation, TCheckOptions chkOpts) const {
  return aVariation && SameLayerAs(*aVariation, chkOpts);
}
