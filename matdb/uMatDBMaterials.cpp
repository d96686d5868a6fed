/*
 * Implements the records of a materials library: a common part with identifier, names, countries
 * and web links, and three kinds that add layers, variations or a single construction. XML, value
 * stream and property text share one sequence: published properties, then the information block,
 * then the kind's own content, which each kind supplies through methods such as LoadKindFromXML,
 * ReadKindBinary and KindText. The text form "V4;type;xml" wraps that XML with what is needed to
 * create the right class again. CreateCopyFrom goes through this text, while updateFromString
 * parses it into a second record and then moves the content over by value stream.
 * CheckAndUpdateValidity gives missing identifiers, makes sure that a layered material or
 * component has at least one layer or variation, and answers whether it changed anything.
 */
#include "uMatDBMaterials.h"

#include <QDate>

#include <cmath>
#include <sstream>

#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uHelpersXml.h"
#include "uuue.h"

namespace {

// Stands between two names in NamesText.
const QChar kBrokenBar(0x00A6);
const QString kInformationTag = QStringLiteral("information");
const QString kLayersContainer = QStringLiteral("layers");
const QString kVariationsContainer = QStringLiteral("variations");
const QString kConstructionTag = QStringLiteral("construction");
const QString kMaterialTag = QStringLiteral("material");
const QString kTypeAttr = QStringLiteral("type");
// The version of the XML form written by this program.
constexpr int kXMLFormVersion = 4;
// splitTextForm skips this character by position, so the head must stay exactly one character
// long.
constexpr char kTextFormHead = 'V';
// Writing (SaveToProjectFile) and reading (createFromString, updateFromString) must use the same
// escape character, or stored project lines can no longer be read back.
const QChar kMaterialEscape(u'\\');
// Layers of equal thickness (mm).
constexpr long double kThicknessTolerance = 1e-12L;
// 30 December 1899, day 0 of TDateTime.
const QDate kDayZero(1899, 12, 30);
// Digest text of image cache names: lower-case hex, each 32-bit group reversed.
constexpr int kImageHashForm = 1;

// An XML parser turns a bare carriage return into a line feed, so only the character reference
// survives a reload. The final trim takes off the line end that the indented form leaves behind.
QString xmlToString(pugi::xml_node node, const char* indent, unsigned flags) {
  std::ostringstream out;
  node.print(out, indent, flags, pugi::encoding_utf8);
  // Carriage returns in element text as character references, as XMLDocumentToBytes writes them.
  return QString::fromStdString(out.str()).replace(u'\r', QStringLiteral("&#13;")).trimmed();
}

// Splits "V4;type;xml" into version, type name and XML.
void splitTextForm(QString src, int& version, QString& typeName, QString& xml) {
  // Only the first two semicolons separate, so those inside the XML stay part of it. Without any
  // semicolon the whole text is the head, and type name and XML come out empty.
  qsizetype p = src.indexOf(u';');
  QString head = (p < 0 ? src : src.left(p)).trimmed();
  src = p < 0 ? QString() : src.mid(p + 1);
  bool ok = false;
  // Drops the leading letter, so "V4" gives 4. A head without a readable number, such as "V" or an
  // empty text, counts as version 1.
  version = head.mid(1).toInt(&ok);
  if (!ok) version = 1;
  p = src.indexOf(u';');
  typeName = (p < 0 ? src : src.left(p)).trimmed();
  xml = p < 0 ? QString() : src.mid(p + 1);
}

// Loads a material from its text form; raises EMatDBLoadError.
std::unique_ptr<TBasicMaterialDB> parseTextForm(const QString& text, TMDBMaterialType* expected) {
  int version = 1;
  QString typeName, xml;
  splitTextForm(text, version, typeName, xml);
  const int type = MaterialTypeFromName(typeName);
  if (type == kMaterialTypeUnknown) throw EMatDBLoadError("unknown material type \"" + typeName + "\"");
  // updateFromString passes its own type here: an existing object cannot change its class, so
  // content of another kind has to be refused before anything is built from it.
  if (expected && type != *expected)
    throw EMatDBLoadError("material type \"" + typeName + "\" differs from the material's own");
  pugi::xml_document doc;
  QString error;
  if (!XMLLoadDocument(doc, xml.toUtf8(), &error)) throw EMatDBLoadError(error);
  auto mat = TBasicMaterialDB::CreateOfType(TMDBMaterialType(type));
  // updateFromString catches only EMatDBLoadError, so whatever the tag check or the loading raises
  // is turned into that type with its text kept. The half-loaded material is freed as the
  // exception leaves.
  try {
    XMLCheckTag(doc.document_element(), kMaterialTag);
    mat->LoadFromXML(doc.document_element(), version);
  } catch (const std::exception& e) {
    throw EMatDBLoadError(QString::fromUtf8(e.what()));
  }
  return mat;
}

// Finds the first item whose id, or alias when asked for, equals anId without regard to case;
// braces around anId are ignored. List order decides, so an alias of an earlier item wins over the
// exact id of a later one. With no match, index is -1 and the answer null. The cast is unchecked:
// T must be the type the list really holds.
template <class T>
T* findById(const TArrayOfOMatDB& items, const QString& anId, bool aliases, int& index) {
  const QString wanted = StripGUIDBraces(anId);
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* item = static_cast<T*>(items[i].get());
    if (SameText(item->id, wanted) || (aliases && item->IsAliasOf(wanted))) {
      index = int(i);
      return item;
    }
  }
  index = -1;
  return nullptr;
}

// New identifiers for items without one; true when any was given.
bool fillMissingIds(const TArrayOfOMatDB& items) {
  // The cast below is unchecked, so only lists of types derived from TOMatdb_layerBase may be
  // passed, as the layers and variations are.
  bool changed = false;
  for (const auto& item : items) {
    auto& l = static_cast<TOMatdb_layerBase&>(*item);
    if (l.id.isEmpty()) {
      l.id = NewGUIDString();
      changed = true;
    }
  }
  return changed;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Classes

MATDB_DEFINE_CLASS(TOMatdb_construction, TOMatDBBase,
                   {PropString("Construction", &TOMatdb_construction::Construction),
                    PropString("source", &TOMatdb_construction::source),
                    PropString("consref", &TOMatdb_construction::consref),
                    PropEnum("DesignUsage", &TOMatdb_construction::DesignUsage,
                             {"consDesignForWall", "consDesignForRoof", "consDesignForFloor"})})
MATDB_DEFINE_ABSTRACT_CLASS(TBasicMaterialDB, TOMatDBBase,
                            {PropString("id", &TBasicMaterialDB::id),
                             PropBoolean("readonly", &TBasicMaterialDB::readonly),
                             PropString("gbId", &TBasicMaterialDB::gbId)})
MATDB_DEFINE_CLASS(TSimpleMaterialDB, TBasicMaterialDB, {PropArray("layers")})
MATDB_DEFINE_CLASS(TBTKMaterialDB, TBasicMaterialDB, {PropArray("variations")})
MATDB_DEFINE_CLASS(TConstructionMaterialDB, TBasicMaterialDB, {})

// ---------------------------------------------------------------------------------------------------------
// Construction object

void TOMatdb_construction::clear() {
  Construction.clear();
  source.clear();
  consref.clear();
  DesignUsage = consDesignForWall;
}

// Without chkOptAllProps the Construction text alone decides; usage, source and reference may then
// differ. A null argument is never the same.
bool TOMatdb_construction::SameAs(const TOMatdb_construction* aCons, TCheckOptions chkOpts) const {
  if (!aCons || !SameText(Construction, aCons->Construction)) return false;
  if (!chkOpts.testFlag(chkOptAllProps)) return true;
  return DesignUsage == aCons->DesignUsage && SameText(source, aCons->source) &&
         SameText(consref, aCons->consref);
}

// ---------------------------------------------------------------------------------------------------------
// Common part

TBasicMaterialDB::TBasicMaterialDB() : Finformation(std::make_unique<TOMatdb_information>(this)) {
  setTagName(kMaterialTag);
}

TBasicMaterialDB::~TBasicMaterialDB() = default;

std::unique_ptr<TBasicMaterialDB> TBasicMaterialDB::CreateOfType(TMDBMaterialType type) {
  switch (type) {
    case mdbmatTypeBTK:
      return std::make_unique<TBTKMaterialDB>();
    case mdbmatTypeConstruction:
      return std::make_unique<TConstructionMaterialDB>();
    // Leaves the switch for the return below it, which also serves values outside the enumeration,
    // so the answer is never null.
    case mdbmatTypeSimple:
      break;
  }
  return std::make_unique<TSimpleMaterialDB>();
}

// Empties the company as well, which is why updateFromString keeps a copy of it, and sets readonly
// to true rather than false. The kinds call this first and then empty their own content.
void TBasicMaterialDB::clear() {
  id.clear();
  FCompany.clear();
  readonly = true;
  gbId.clear();
  Finformation->clear();
}

// Meant for a fresh or cleared record: nothing is emptied here, so on a filled one the id would be
// replaced while the new name joined the existing ones at the end. The layered material and the
// component extend this with a first layer or variation.
void TBasicMaterialDB::initNew(const QString& aDefaultMatName, const QString& aCompany) {
  FCompany = aCompany;
  id = NewGUIDString();
  if (!aDefaultMatName.isEmpty()) {
    AppendArrayItem(Finformation->Names, TOMatdb_name::StaticClass());
    static_cast<TOMatdb_name&>(*Finformation->Names.back()).text = aDefaultMatName;
  }
}

// An existing identifier is kept as it is; true tells the caller that the record has changed.
bool TBasicMaterialDB::CheckAndUpdateValidity() {
  if (!id.isEmpty()) return false;
  id = NewGUIDString();
  return true;
}

int TBasicMaterialDB::addName(const QString& alang, const QString& acountry, const QString& aCaption) {
  return Finformation->addName(alang, acountry, aCaption);
}

// A name matching both country and language wins at once, wherever it stands. Otherwise the first
// match by country goes before the first by language, and the first name of all is the last
// resort. If names 0, 1 and 2 match nothing, the language only and the country only, the answer is
// 2. It is -1 only when there are no names.
int TBasicMaterialDB::DisplayNameIndex(const QString& CountrySpec, const QString& langSpec) const {
  int byCountry = -1;
  int byLang = -1;
  const auto& names = Finformation->Names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto* n = static_cast<const TOMatdb_name*>(names[i].get());
    const bool c = n->isForCountry(CountrySpec);
    const bool l = n->isForLang(langSpec);
    if (c && l) return int(i);
    if (c && byCountry < 0) byCountry = int(i);
    if (l && byLang < 0) byLang = int(i);
  }
  if (byCountry >= 0) return byCountry;
  if (byLang >= 0) return byLang;
  return names.empty() ? -1 : 0;
}

QString TBasicMaterialDB::GetDisplayName(const QString& CountrySpec, const QString& langSpec) const {
  const int i = DisplayNameIndex(CountrySpec, langSpec);
  return i < 0 ? QString() : static_cast<const TOMatdb_name&>(*Finformation->Names[std::size_t(i)]).text;
}

// A name without a dot is a published property of the record itself. Otherwise the part before the
// first dot must be "information" and the rest goes on to that block: "information.a.b" asks it
// for "a.b". Another prefix answers an invalid QVariant, whatever ReturnDefaultIfNotFound says.
QVariant TBasicMaterialDB::GetValueOf(const QString& CountrySpec, const QString& langSpec,
                                      const QString& fullpropname, bool ReturnDefaultIfNotFound) const {
  const qsizetype dot = fullpropname.indexOf(u'.');
  if (dot < 0) return GetPropValue(fullpropname.trimmed());
  if (!SameText(fullpropname.left(dot).trimmed(), kInformationTag)) return QVariant();
  return Finformation->GetValueOf(CountrySpec, langSpec, fullpropname.mid(dot + 1), ReturnDefaultIfNotFound);
}

// There is no separate flag: the mark is a company reference of a reserved type, kept among the
// record's other references.
bool TBasicMaterialDB::IsProjectOnly() const {
  return Finformation->IndexOfCompanyRef(QLatin1String(kProjectOnlyRefType), QStringLiteral("*")) >= 0;
}

void TBasicMaterialDB::SetProjectOnly(bool projectOnly) {
  // Keeps a second call with true from adding a second reference.
  if (projectOnly == IsProjectOnly()) return;
  if (projectOnly) {
    Finformation->addCompanyRef(QLatin1String(kProjectOnlyRefType), QString());
    return;
  }
  const QLatin1String kind(kProjectOnlyRefType);
  // Removes every reference of this type, since a single one left over would keep the mark set.
  // The index is looked up again after each deletion because the positions behind it have moved.
  for (int i = Finformation->IndexOfCompanyRef(kind, QStringLiteral("*")); i >= 0;
       i = Finformation->IndexOfCompanyRef(kind, QStringLiteral("*")))
    DeleteArrayItem(Finformation->CompanyRefs, i);
}

// Answers at least 1, so a loop over the countries runs once even for a record without a valid
// code; GetCountry(0) then answers an empty text.
int TBasicMaterialDB::CountryCount() const {
  int count = 0;
  for (const auto& c : Finformation->Countries)
    if (IsValidCountryCode(static_cast<const TOMatdb_country&>(*c).name)) ++count;
  return std::max(count, 1);
}

// idx counts valid codes only and is no position in Countries. With an invalid code, "de" and "fr"
// in the list, 0 gives "DE" and 1 gives "FR"; an index beyond them gives an empty text.
QString TBasicMaterialDB::GetCountry(int idx) const {
  int n = 0;
  for (const auto& c : Finformation->Countries) {
    const QString& code = static_cast<const TOMatdb_country&>(*c).name;
    if (!IsValidCountryCode(code)) continue;
    if (n++ == idx) return code.toUpper();
  }
  return QString();
}

// The record keeps the item; the pointer is no longer valid once the record is cleared or updated
// from a text. Although the method is const, the item can be changed through the pointer.
TOMatdb_country* TBasicMaterialDB::GetCountryInfo(const QString& aCountry) const {
  const int i = IndexOfCountryItem(Finformation->Countries, aCountry);
  return i < 0 ? nullptr : MatDBItem<TOMatdb_country>(Finformation->Countries, std::size_t(i));
}

TOMatdb_explanation* TBasicMaterialDB::GetExplanationInfo(const QString& aLang) const {
  for (const auto& e : Finformation->Explanations)
    if (e->isForLang(aLang)) return static_cast<TOMatdb_explanation*>(e.get());
  return nullptr;
}

// The sign is tested before the conversion to std::size_t, which would turn -1 into a huge index.
// GetLayer and GetVariation do the same.
TOMatdb_webinfo* TBasicMaterialDB::GetWebinfoInfo(int idx) const {
  return idx < 0 ? nullptr : MatDBItem<TOMatdb_webinfo>(Finformation->Webinfos, std::size_t(idx));
}

void TBasicMaterialDB::FillAllCountries(QStringList& Countries) const {
  Finformation->FillAllCountries(Countries);
}

// Each name is written as language, country and text, with "*" for an empty code: "Ziegel" for de
// and DE followed by "Brick" without codes gives "de-DE:Ziegel¦*-*:Brick". Every entry starts with
// the bar, so the final mid(1) drops the first one. A record without names gives "*-*:".
QString TBasicMaterialDB::NamesText() const {
  auto code = [](const QString& c) { return c.isEmpty() ? QStringLiteral("*") : c; };
  QString text;
  for (const auto& item : Finformation->Names) {
    const auto& n = static_cast<const TOMatdb_name&>(*item);
    text += kBrokenBar + code(n.lang) + u'-' + code(n.country) + u':' + n.text;
  }
  if (Finformation->Names.empty()) text = kBrokenBar + QStringLiteral("*-*:");
  return text.mid(1);
}

// A link without a language suits every language, and the first suitable image in list order is
// taken even when a later one names alang itself. When the answer is false, both output texts are
// left as they were.
bool TBasicMaterialDB::FindFirstImageURLAndHash(const QString& alang, QString& BTKImageUrl,
                                                QString& BTKImageHashfilename) const {
  for (const auto& item : Finformation->Webinfos) {
    const auto& w = static_cast<const TOMatdb_webinfo&>(*item);
    if (!w.lang.trimmed().isEmpty() && !SameText(w.lang, alang)) continue;
    QString ext;
    if (w.GetLinkInfo(ext) != linkImage) continue;
    BTKImageUrl = w.href;
    // The name depends on the address and its extension only, so records sharing an image address
    // also share the file name.
    BTKImageHashfilename = QString::fromLatin1(MD5OfString(w.href, kImageHashForm)) + ext;
    return true;
  }
  return false;
}

// Appends "extension=address" entries and does not empty aList first, so several calls can collect
// into one list. An empty language or "*" takes the links of all languages.
void TBasicMaterialDB::FindURLS(int aDocType, const QString& aLang, QStringList* aList) const {
  if (!aList) return;
  const bool anyLang = aLang.isEmpty() || aLang == u"*";
  for (const auto& item : Finformation->Webinfos) {
    const auto& w = static_cast<const TOMatdb_webinfo&>(*item);
    if (!anyLang && !w.lang.trimmed().isEmpty() && !SameText(w.lang, aLang)) continue;
    QString ext;
    if (w.GetLinkInfo(ext) == aDocType) aList->append(ext + u'=' + w.href);
  }
}

bool TBasicMaterialDB::IsStillForSale(const QString& aCountry) const {
  const TArrayOfOMatDB& countries = Finformation->Countries;
  // Counted in whole days like the day part of TDateTime, so that it compares directly with
  // sellinguntil; 1 January 1900 is day 2.
  const double today = double(kDayZero.daysTo(QDate::currentDate()));
  if (countries.empty()) return true;  // no end given: tomorrow
  auto at = [&](std::size_t i) { return static_cast<const TOMatdb_country*>(countries[i].get()); };
  const TOMatdb_country* entry = nullptr;
  // "*" looks at the first entry alone and does not search for a country where the material is
  // still sold.
  if (aCountry.trimmed() == u"*") {
    entry = at(0);
  } else {
    for (std::size_t i = 0; i < countries.size() && !entry; ++i)
      if (SameText(at(i)->name.trimmed(), aCountry.trimmed())) entry = at(i);
    // For a country that is not listed, the first entry without a country name stands in. When
    // there is none, or it gives no end, the first entry of the list decides.
    if (!entry) {
      for (std::size_t i = 0; i < countries.size() && !entry; ++i)
        if (at(i)->name.trimmed().isEmpty()) entry = at(i);
      if (!entry || entry->sellinguntil == 0) entry = at(0);
    }
  }
  // Zero means no end. The floor drops the time of day, so the last day itself still counts:
  // 45000.25 becomes 45000 and is for sale throughout day 45000.
  return entry->sellinguntil == 0 || std::floor(entry->sellinguntil) >= today;
}

// ---- text forms ----

QString TBasicMaterialDB::SaveToXMLString() const {
  // The type name goes before the XML because parseTextForm has to create the object before it can
  // load anything into it. The raw format adds no line breaks or indentation between elements.
  pugi::xml_document doc;
  SaveToXML(doc);
  return QString(QChar(kTextFormHead)) + QString::number(kXMLFormVersion) + u';' +
         MaterialTypeName(getMaterialType()) + u';' +
         xmlToString(doc, "", pugi::format_raw | pugi::format_no_declaration);
}

// An indented form for reading by eye or by other programs; it lacks the version and type head, so
// createFromString does not accept it.
QString TBasicMaterialDB::SaveToXMLZevuz() const {
  pugi::xml_document doc;
  SaveToXML(doc);
  return xmlToString(doc, "\t", pugi::format_indent | pugi::format_no_declaration);
}

// The semicolons of the "V4;type;" head are escaped along with those in the XML, so the value must
// be read back with unCEscapeSrc set, or the head cannot be split.
QStringList TBasicMaterialDB::SaveToProjectFile() const {
  return {QStringLiteral("  BEGIN ") + id,
          QStringLiteral("    MaterialDB=") +
              EscapeString(SaveToXMLString(), kMaterialEscape, MakeCharSet(u"\"',;")),
          QStringLiteral("  END")};
}

std::unique_ptr<TBasicMaterialDB> TBasicMaterialDB::createFromString(const QString& src, bool unCEscapeSrc) {
  return parseTextForm(unCEscapeSrc ? UnescapeString(src, kMaterialEscape) : src, nullptr);
}

// The copy keeps the identifier, so it cannot join the library that holds the original:
// TMaterialsDB::add raises for a second material with the same id. The company stays empty until a
// library sets it.
std::unique_ptr<TBasicMaterialDB> TBasicMaterialDB::CreateCopyFrom(const TBasicMaterialDB& aMat) {
  auto copy = createFromString(aMat.SaveToXMLString(), false);
  copy->FCompany.clear();
  return copy;
}

// The text is loaded into a separate record first, so one that cannot be read, or is of another
// kind, answers false and leaves this record untouched. On success the old content is gone, and
// with it any layer, variation or information item a caller still points to.
bool TBasicMaterialDB::updateFromString(const QString& src, bool unCEscapeSrc) {
  TMDBMaterialType own = getMaterialType();
  std::unique_ptr<TBasicMaterialDB> loaded;
  try {
    loaded = parseTextForm(unCEscapeSrc ? UnescapeString(src, kMaterialEscape) : src, &own);
  } catch (const EMatDBLoadError&) {
    return false;
  }
  // Take the loaded content through the value stream (exact copy), keeping the company.
  const QString company = FCompany;
  TMatDBWriter writer;
  loaded->BinaryWrite(writer);
  clear();
  TMatDBReader reader(writer.Data());
  BinaryRead(reader);
  FCompany = company;
  return true;
}

// ---- generic forms ----

void TBasicMaterialDB::LoadFromXML(pugi::xml_node item, int XMLVersion) {
  LoadPublishedFromXML(item, XMLVersion);
  Finformation->LoadFromXML(XMLGetChild(item, kInformationTag, false, true), XMLVersion);
  LoadKindFromXML(item, XMLVersion);
}

pugi::xml_node TBasicMaterialDB::SaveToXML(pugi::xml_node ParentItem) const {
  pugi::xml_node elem = TOMatDBBase::SaveToXML(ParentItem);
  XMLSetAttr(elem, kTypeAttr, MaterialTypeName(getMaterialType()));
  Finformation->SaveToXML(elem);
  SaveKindToXML(elem);
  return elem;
}

// Must read the parts in exactly the order in which BinaryWrite writes them; a change to one of
// the two needs the same change in the other.
void TBasicMaterialDB::BinaryRead(TMatDBReader& reader) {
  ReadPublishedBinary(reader);
  Finformation->BinaryRead(reader);
  ReadKindBinary(reader);
}

void TBasicMaterialDB::BinaryWrite(TMatDBWriter& writer) const {
  WritePublishedBinary(writer);
  Finformation->BinaryWrite(writer);
  WriteKindBinary(writer);
}

// The type is not a published property, so it is added by hand, just as SaveToXML adds its
// attribute.
QString TBasicMaterialDB::GetPropertiesText() const {
  return TOMatDBBase::GetPropertiesText() + u'+' + kTypeAttr + u'=' + MaterialTypeName(getMaterialType()) +
         kMatDBNul + Finformation->GetElementText() + KindText();
}

bool TBasicMaterialDB::SimplifyPropertiesArray() {
  return Finformation->SimplifyPropertiesArray();
}

// ---------------------------------------------------------------------------------------------------------
// Layered material

TOMatdb_layer* TSimpleMaterialDB::GetLayer(int idx) const {
  return idx < 0 ? nullptr : MatDBItem<TOMatdb_layer>(FLayers, std::size_t(idx));
}

// Takes over the layer; called without one, it appends a new empty layer, as initNew does. An id
// already present is kept and not compared with those of the other layers. The returned pointer
// still belongs to the record.
TOMatdb_layer* TSimpleMaterialDB::AddLayer(std::unique_ptr<TOMatdb_layer> aLayer) {
  if (aLayer) aLayer->SetOwner(this);
  const int i = AppendArrayItem(FLayers, TOMatdb_layer::StaticClass(), std::move(aLayer));
  auto* layer = GetLayer(i);
  if (layer->id.isEmpty()) layer->id = NewGUIDString();
  return layer;
}

// Aliases are left out so that a layer is deleted only under its own id. The last layer can go
// too; CheckAndUpdateValidity then puts an empty one back.
bool TSimpleMaterialDB::DeleteLayer(const QString& aLayerId) {
  const int i = FindLayerIndex(aLayerId, false);
  if (i < 0) return false;
  DeleteArrayItem(FLayers, i);
  return true;
}

TOMatdb_layer* TSimpleMaterialDB::FindLayer(const QString& aLayerId, bool SearchAlsoAliases) const {
  int i = -1;
  return findById<TOMatdb_layer>(FLayers, aLayerId, SearchAlsoAliases, i);
}

int TSimpleMaterialDB::FindLayerIndex(const QString& aLayerId, bool SearchAlsoAliases) const {
  int i = -1;
  findById<TOMatdb_layer>(FLayers, aLayerId, SearchAlsoAliases, i);
  return i;
}

// Answers the first layer whose geometry for the country has this thickness; layers without such
// geometry are passed over. The tolerance only absorbs rounding: 100 finds 100 but not 100.001.
TOMatdb_layer* TSimpleMaterialDB::FindLayerByThickness(long double aThick, const QString& aCountry) const {
  for (const auto& item : FLayers) {
    auto* layer = static_cast<TOMatdb_layer*>(item.get());
    const TOMatdb_geometry* g = layer->GetGeometryInfo(aCountry);
    if (g && std::fabs(g->thick - aThick) <= kThicknessTolerance) return layer;
  }
  return nullptr;
}

// The test runs one way: every layer here needs an equal one in aMat, which may hold more. A
// material with layer A is the same as one with A and B, but not the other way round. Without
// layers of its own a material equals nothing, not even itself.
bool TSimpleMaterialDB::SameAs(const TSimpleMaterialDB* aMat, TCheckOptions chkOpts) const {
  if (!aMat || FLayers.empty()) return false;
  for (const auto& mine : FLayers) {
    const auto* layer = static_cast<const TOMatdb_layer*>(mine.get());
    bool found = false;
    for (const auto& theirs : aMat->FLayers)
      if (layer->SameAs(static_cast<const TOMatdb_layer*>(theirs.get()), chkOpts)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

void TSimpleMaterialDB::clear() {
  TBasicMaterialDB::clear();
  FreeArray(FLayers);
  // updateFromString resets this as well, because it calls clear and the value stream does not
  // bring the field back.
  FCustomRef = nullptr;
}

void TSimpleMaterialDB::initNew(const QString& aDefaultMatName, const QString& aCompany) {
  TBasicMaterialDB::initNew(aDefaultMatName, aCompany);
  AddLayer();
}

bool TSimpleMaterialDB::CheckAndUpdateValidity() {
  bool changed = TBasicMaterialDB::CheckAndUpdateValidity();
  // The call stands left of the "or" on purpose: the other way round, a newly given material id
  // would skip it and leave layers without identifiers.
  changed = fillMissingIds(FLayers) || changed;
  if (FLayers.empty()) {
    AddLayer();
    changed = true;
  }
  return changed;
}

// Layers can name countries that the common part does not, so both are collected into the same
// list.
void TSimpleMaterialDB::FillAllCountries(QStringList& Countries) const {
  TBasicMaterialDB::FillAllCountries(Countries);
  for (const auto& l : FLayers) l->FillAllCountries(Countries);
}

void TSimpleMaterialDB::LoadKindFromXML(pugi::xml_node item, int XMLVersion) {
  LoadArrayFromXML(item, XMLVersion, QString(), TOMatdb_layer::StaticClass(), kLayersContainer, FLayers);
}

void TSimpleMaterialDB::SaveKindToXML(pugi::xml_node elem) const {
  SaveArrayToXML(elem, FLayers, kLayersContainer);
}

void TSimpleMaterialDB::ReadKindBinary(TMatDBReader& reader) {
  ReadArrayBinary(reader, FLayers, TOMatdb_layer::StaticClass());
}

void TSimpleMaterialDB::WriteKindBinary(TMatDBWriter& writer) const {
  WriteArrayBinary(writer, FLayers);
}

QString TSimpleMaterialDB::KindText() const {
  return GetArrayText(FLayers, kLayersContainer);
}

// ---------------------------------------------------------------------------------------------------------
// Component

TOMatdb_variation* TBTKMaterialDB::GetVariation(int idx) const {
  return idx < 0 ? nullptr : MatDBItem<TOMatdb_variation>(FVariations, std::size_t(idx));
}

// Works like AddLayer: without an argument it appends an empty variation, and a missing id is
// filled in before the pointer is handed out.
TOMatdb_variation* TBTKMaterialDB::AddVariation(std::unique_ptr<TOMatdb_variation> aVariation) {
  if (aVariation) aVariation->SetOwner(this);
  const int i = AppendArrayItem(FVariations, TOMatdb_variation::StaticClass(), std::move(aVariation));
  auto* v = GetVariation(i);
  if (v->id.isEmpty()) v->id = NewGUIDString();
  return v;
}

// varId is set in either case: the position of the variation found, or -1 together with a null
// answer.
TOMatdb_variation* TBTKMaterialDB::FindVariation(const QString& aVariationId, bool SearchAlsoAliases,
                                                 int& varId) const {
  return findById<TOMatdb_variation>(FVariations, aVariationId, SearchAlsoAliases, varId);
}

void TBTKMaterialDB::clear() {
  TBasicMaterialDB::clear();
  FreeArray(FVariations);
}

void TBTKMaterialDB::initNew(const QString& aDefaultMatName, const QString& aCompany) {
  TBasicMaterialDB::initNew(aDefaultMatName, aCompany);
  AddVariation();
}

bool TBTKMaterialDB::CheckAndUpdateValidity() {
  bool changed = TBasicMaterialDB::CheckAndUpdateValidity();
  changed = fillMissingIds(FVariations) || changed;
  // Comes after the ids are filled, which is enough because AddVariation gives the new variation
  // its own.
  if (FVariations.empty()) {
    AddVariation();
    changed = true;
  }
  return changed;
}

void TBTKMaterialDB::FillAllCountries(QStringList& Countries) const {
  TBasicMaterialDB::FillAllCountries(Countries);
  for (const auto& v : FVariations) v->FillAllCountries(Countries);
}

void TBTKMaterialDB::LoadKindFromXML(pugi::xml_node item, int XMLVersion) {
  LoadArrayFromXML(item, XMLVersion, QString(), TOMatdb_variation::StaticClass(), kVariationsContainer,
                   FVariations);
}

void TBTKMaterialDB::SaveKindToXML(pugi::xml_node elem) const {
  SaveArrayToXML(elem, FVariations, kVariationsContainer);
}

void TBTKMaterialDB::ReadKindBinary(TMatDBReader& reader) {
  ReadArrayBinary(reader, FVariations, TOMatdb_variation::StaticClass());
}

void TBTKMaterialDB::WriteKindBinary(TMatDBWriter& writer) const {
  WriteArrayBinary(writer, FVariations);
}

QString TBTKMaterialDB::KindText() const {
  return GetArrayText(FVariations, kVariationsContainer);
}

// ---------------------------------------------------------------------------------------------------------
// Stored construction

TConstructionMaterialDB::TConstructionMaterialDB()
    : FConstruction(std::make_unique<TOMatdb_construction>()) {}

// Identifiers count only with chkOptID; without it, two records with different ids are the same
// when their constructions are.
bool TConstructionMaterialDB::SameAs(const TConstructionMaterialDB* aCons, TCheckOptions chkOpts) const {
  if (!aCons) return false;
  if (chkOpts.testFlag(chkOptID) && !SameText(id, aCons->id)) return false;
  return FConstruction->SameAs(aCons->FConstruction.get(), chkOpts);
}

void TConstructionMaterialDB::clear() {
  TBasicMaterialDB::clear();
  // Emptied and not freed: the constructor creates this object once, and the methods of this kind
  // use it without testing for null.
  FConstruction->clear();
}

void TConstructionMaterialDB::LoadKindFromXML(pugi::xml_node item, int XMLVersion) {
  // A missing element is no error; the construction is then emptied so that nothing from an
  // earlier load remains.
  pugi::xml_node c = XMLGetChild(item, kConstructionTag, false, false);
  if (c)
    FConstruction->LoadFromXML(c, XMLVersion);
  else
    FConstruction->clear();
}

void TConstructionMaterialDB::SaveKindToXML(pugi::xml_node elem) const {
  FConstruction->SaveToXML(elem);
}

void TConstructionMaterialDB::ReadKindBinary(TMatDBReader& reader) {
  FConstruction->BinaryRead(reader);
}

void TConstructionMaterialDB::WriteKindBinary(TMatDBWriter& writer) const {
  FConstruction->BinaryWrite(writer);
}

QString TConstructionMaterialDB::KindText() const {
  return FConstruction->GetElementText();
}

// Uses named in the information block win outright and are not merged with the design usage. Only
// a stored construction without named uses falls back on its DesignUsage; other kinds then answer
// an empty set.
TMaterialsDBKindUsages RecordKindUsages(const TBasicMaterialDB& record) {
  const TOMatdb_information* info = record.information();
  const TMaterialsDBKindUsages named = info ? info->kindUsages() : TMaterialsDBKindUsages();
  if (named.any()) return named;
  TMaterialsDBKindUsages designed;
  if (const auto* cons = dynamic_cast<const TConstructionMaterialDB*>(&record);
      cons && cons->construction()) {
    switch (cons->construction()->DesignUsage) {
      case consDesignForRoof:
        designed.set(matdbForRoof);
        break;
      case consDesignForFloor:
        designed.set(matdbForFloor);
        break;
      // Takes consDesignForWall and any value outside the enumeration, in line with clear, which
      // also resets to the wall.
      default:
        designed.set(matdbForWall);
    }
  }
  return designed;
}
