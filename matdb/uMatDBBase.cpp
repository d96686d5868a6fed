/*
 * Moves the values of materials-database objects between memory, XML, a binary stream and a
 * normalised text by walking a property table held per class. A TOMatDBClass holds that table, the
 * parent's properties before its own, together with a factory; an object reaches its values
 * through the accessors stored in each TMatDBProperty. Array properties carry no value in those
 * walks: separate array methods create the items from their class and let each one load or store
 * itself. Two specifier properties, resolved once per class, give an item its country and
 * language, and the lookups by path and by country rest on them. The binary form holds no property
 * names, so writing and reading must walk the same table in the same order.
 */
#include "uMatDBBase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "uHelpers.h"
#include "uHelpersXml.h"

namespace {

constexpr int kTagPrefixLength = 8;  // "TOMatdb_"
// XML version with which a copy is read back (the current form).
constexpr int kCurrentXMLVersion = 4;

// Older attribute names still read for a property whose attribute is missing or empty.
struct OldAttributeName {
  const char* property;
  const char* attribute;
};
// LoadPublishedFromXML consults this table only where IsFloat holds and the attribute is missing
// or empty: an element without NRE but with GreyEnergy="12.5" loads NRE as 12.5.
const OldAttributeName kOldAttributeNames[] = {{"NRE", "GreyEnergy"}, {"GWP", "CO2_Eq"}};

// A decimal integer (optional sign) or a hexadecimal one ("$" or "0x"), blanks around allowed.
bool parseInt64(const QString& text, qint64& value) {
  QString t = TrimBlanks(text);
  bool negative = false;
  // The sign is cut off first, so it may precede either notation: "-$1F" becomes "$1F", reads as
  // 31 and ends as -31. The decimal branch wants a digit next, which refuses a second sign as in
  // "--5". On failure value is left untouched.
  if (t.startsWith(u'-') || t.startsWith(u'+')) {
    negative = t.startsWith(u'-');
    t.remove(0, 1);
  }
  bool ok = false;
  qint64 v = 0;
  if (t.startsWith(u'$'))
    v = t.mid(1).toLongLong(&ok, 16);
  else if (t.startsWith(u"0x", Qt::CaseInsensitive))
    v = t.mid(2).toLongLong(&ok, 16);
  else if (!t.isEmpty() && t[0].isDigit())
    v = t.toLongLong(&ok, 10);
  if (!ok) return false;
  value = negative ? -v : v;
  return true;
}

// Tells a missing attribute from an empty one by reading with a marker as the default. The marker
// begins with a control character that XML 1.0 does not permit, so a well-formed attribute cannot
// be mistaken for it.
QString xmlAttr(pugi::xml_node elem, const QString& name, bool& present) {
  static const QString kMissing = QStringLiteral("\x01missing");
  const QString v = XMLReadAttrString(elem, name, kMissing);
  present = v != kMissing;
  return present ? v : QString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Properties and classes

QString TMatDBProperty::EnumName(qint64 ordinal) const {
  if (EnumNames.isEmpty()) return QString();
  // An ordinal outside the list answers with the first name: with three names, 7 gives name 0.
  // This mirrors the reading side, where an unknown name is stored as ordinal 0.
  return ordinal >= 0 && ordinal < EnumNames.size() ? EnumNames[qsizetype(ordinal)] : EnumNames.first();
}

// Returns -1 for an unknown name and leaves the fallback to the caller; both readers in this unit
// turn it into 0.
int TMatDBProperty::EnumOrdinal(const QString& name) const {
  for (qsizetype i = 0; i < EnumNames.size(); ++i) {
    if (EnumNames[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
  }
  return -1;
}

// Sets only the name and the kind, no accessors. The walks that switch on Kind pass over Array
// without calling one, so an accessor call added to them must stay out of that case.
TMatDBProperty PropArray(const char* name) {
  TMatDBProperty p;
  p.Name = QString::fromLatin1(name);
  p.Kind = TMatDBPropKind::Array;
  return p;
}

TOMatDBClass::TOMatDBClass(QString className, const TOMatDBClass* parent, TMatDBPropList ownProperties,
                           Factory factory)
    : FClassName(std::move(className)), FParent(parent), FFactory(factory) {
  // The parent's properties come first, and their order fixes the layout of the binary stream.
  // FindProperty returns the first match, so a property redeclared under a parent's name would
  // stay hidden behind the parent's.
  if (parent) FProperties = parent->Properties();
  for (TMatDBProperty& p : ownProperties) FProperties.push_back(std::move(p));
}

const TMatDBProperty* TOMatDBClass::FindProperty(const QString& name) const {
  for (const TMatDBProperty& p : FProperties) {
    if (p.Name.compare(name, Qt::CaseInsensitive) == 0) return &p;
  }
  return nullptr;
}

QString TOMatDBClass::DefaultTagName() const {
  // Cuts eight characters without checking what they are, then lowers the case: a class named
  // TOMatdb_Layer gets the tag "layer".
  return FClassName.mid(kTagPrefixLength).toLower();
}

// Compares addresses, not names, which works because each class is described by the one static
// object in its StaticClass. A class counts as inheriting from itself.
bool TOMatDBClass::InheritsFrom(const TOMatDBClass& other) const {
  for (const TOMatDBClass* c = this; c; c = c->FParent) {
    if (c == &other) return true;
  }
  return false;
}

std::unique_ptr<TOMatDBBase> TOMatDBClass::Create(TOMatDBBase* owner) const {
  // A class registered with a null factory is abstract: it can serve as a parent and be searched
  // for properties, but asking it for an object throws.
  if (!FFactory) throw std::logic_error("abstract materials-database class " + FClassName.toStdString());
  std::unique_ptr<TOMatDBBase> obj = FFactory(owner);
  Q_ASSERT(&obj->ClassType() == this);  // a class without its own MATDB_CLASS would answer its parent
  return obj;
}

const TOMatDBClass& TOMatDBBase::StaticClass() {
  static const TOMatDBClass cls(QStringLiteral("TOMatDBBase"), nullptr, {}, nullptr);
  return cls;
}

const TOMatDBClass& TOMatDBSubInfo::StaticClass() {
  // Calling the parent's StaticClass here makes sure the parent is built before its property list
  // is copied, whatever order the classes are first used in.
  static const TOMatDBClass cls(QStringLiteral("TOMatDBSubInfo"), &TOMatDBBase::StaticClass(), {}, nullptr);
  return cls;
}

QString TOMatDBBase::tagname() const {
  return FTagName.isEmpty() ? ClassType().DefaultTagName() : FTagName;
}

// ---------------------------------------------------------------------------------------------------------
// Specifiers

void TOMatDBBase::FindSpecifierProperties() const {
  FpropSpecCountry = nullptr;
  FPropSpecLang = nullptr;
  const QString countryName = GetCountrySpeciferPropname();
  const QString langName = GetLangSpeciferPropname();
  // Keeps pointers into the class's property list, so that list must not change or move
  // afterwards. The scan stops at the first property that is not text: in a list of text, text,
  // float, text the last is never considered, so a specifier has to be declared before any number.
  // An empty specifier name means that the class has none of that sort.
  for (const TMatDBProperty& p : PropList()) {
    if (!p.IsText()) break;  // the code properties come first
    if (!countryName.isEmpty() && !FpropSpecCountry && p.Name.compare(countryName, Qt::CaseInsensitive) == 0)
      FpropSpecCountry = &p;
    else if (!langName.isEmpty() && !FPropSpecLang && p.Name.compare(langName, Qt::CaseInsensitive) == 0)
      FPropSpecLang = &p;
    if ((countryName.isEmpty() || FpropSpecCountry) && (langName.isEmpty() || FPropSpecLang)) break;
  }
}

const TMatDBProperty* TOMatDBBase::propSpecCountry() const {
  // Two levels of cache: the first object of a class to ask runs the search under call_once, and
  // the others copy the class's result into their own fields. The specifier names must therefore
  // be the same for all objects of a class, since the first one answers for the rest.
  if (!FSpecifiersResolved) {
    const TOMatDBClass& cls = ClassType();
    std::call_once(cls.FSpecifiersOnce, [&] {
      FindSpecifierProperties();
      cls.FSpecifiers = {FpropSpecCountry, FPropSpecLang};
    });
    FpropSpecCountry = cls.FSpecifiers.country;
    FPropSpecLang = cls.FSpecifiers.lang;
    FSpecifiersResolved = true;
  }
  return FpropSpecCountry;
}

const TMatDBProperty* TOMatDBBase::propSpecLang() const {
  // Called for its side effect: it resolves both specifiers, and FPropSpecLang is not valid before
  // it has run.
  propSpecCountry();
  return FPropSpecLang;
}

// ---------------------------------------------------------------------------------------------------------
// Single values

void TOMatDBBase::setPropFromXMLText(const TMatDBProperty& prop, const QString& text, bool present) {
  switch (prop.Kind) {
    case TMatDBPropKind::Integer:
    case TMatDBPropKind::Int64: {
      qint64 v = 0;
      // Text that is no number counts as 0, and so does a missing attribute, which arrives here as
      // empty text.
      if (!parseInt64(text, v)) v = 0;
      prop.SetInt(*this, v);  // a 32-bit property keeps the low 32 bits
      break;
    }
    case TMatDBPropKind::Boolean: {
      qint64 v = 0;
      // Only the number 1 means true: "1" and "$1" do, while "2" and "true" give false.
      prop.SetInt(*this, parseInt64(text, v) && v == 1 ? 1 : 0);
      break;
    }
    case TMatDBPropKind::Enumeration: {
      // A missing attribute and an unknown name both end as ordinal 0, the first name of the list.
      const int ordinal = present ? prop.EnumOrdinal(TrimBlanks(RemoveNulChars(text))) : -1;
      prop.SetInt(*this, ordinal < 0 ? 0 : ordinal);
      break;
    }
    case TMatDBPropKind::Float:
    case TMatDBPropKind::Date:
      prop.SetFloat(*this, StrToFloatDotDef(text, 0));
      break;
    case TMatDBPropKind::ShortCode:
    case TMatDBPropKind::String:
      prop.SetText(*this, RemoveNulChars(text));
      break;
    case TMatDBPropKind::Array:
      break;
  }
}

// The text used in the normalised form. Unlike the XML form it leaves nothing out: zeros and false
// appear as "0", and an array gives an empty text.
QString TOMatDBBase::propToText(const TMatDBProperty& prop) const {
  switch (prop.Kind) {
    case TMatDBPropKind::Integer:
    case TMatDBPropKind::Int64:
    case TMatDBPropKind::Boolean:
      return QString::number(prop.GetInt(*this));
    case TMatDBPropKind::Enumeration:
      return prop.EnumName(prop.GetInt(*this));
    case TMatDBPropKind::Float:
    case TMatDBPropKind::Date:
      return FloatToStrDot(prop.GetFloat(*this));
    case TMatDBPropKind::ShortCode:
    case TMatDBPropKind::String:
      return RemoveNulChars(prop.GetText(*this));
    case TMatDBPropKind::Array:
      break;
  }
  return QString();
}

// ---------------------------------------------------------------------------------------------------------
// XML

void TOMatDBBase::LoadPublishedFromXML(pugi::xml_node elem, int /*XMLVersion*/) {
  const QString textProp = GetTextPropname();
  for (const TMatDBProperty& prop : PropList()) {
    try {
      // The property named by GetTextPropname lives in the element's text content, not in an
      // attribute, so the attribute lookup below is skipped for it.
      if (!textProp.isEmpty() && prop.Name.compare(textProp, Qt::CaseInsensitive) == 0) {
        if (prop.IsText()) prop.SetText(*this, RemoveNulChars(XMLText(elem)));
        continue;
      }
      if (prop.Kind == TMatDBPropKind::Array) continue;
      bool present = false;
      QString value = xmlAttr(elem, prop.Name, present);
      if (prop.IsFloat() && value.isEmpty()) {
        for (const OldAttributeName& old : kOldAttributeNames) {
          if (prop.Name.compare(QLatin1String(old.property), Qt::CaseInsensitive) == 0)
            value = xmlAttr(elem, QString::fromLatin1(old.attribute), present);
        }
      }
      // Called for missing attributes too, so loading into an object that already holds values
      // resets those the element does not name to 0, false, the first enumeration name or an empty
      // text. This is what allows saving to leave out default values.
      setPropFromXMLText(prop, value, present);
    } catch (const std::exception&) {
      // The property keeps its value; the others are still read.
    }
  }
}

void TOMatDBBase::SavePublishedToXML(pugi::xml_node elem) const {
  const QString textProp = GetTextPropname();
  for (const TMatDBProperty& prop : PropList()) {
    if (!textProp.isEmpty() && prop.Name.compare(textProp, Qt::CaseInsensitive) == 0 && prop.IsText()) {
      const QString text = RemoveNulChars(prop.GetText(*this));
      // An empty text adds no content to the element.
      if (!text.isEmpty()) XMLSetText(elem, text);
      continue;
    }
    switch (prop.Kind) {
      case TMatDBPropKind::Integer:
      case TMatDBPropKind::Int64:
        XMLSetAttrInt64IfDiff(elem, prop.Name, prop.GetInt(*this), 0);
        break;
      case TMatDBPropKind::Boolean:
        // False is expressed by the absence of the attribute, which setPropFromXMLText reads back
        // as 0.
        if (prop.GetInt(*this) != 0) XMLSetAttr(elem, prop.Name, QStringLiteral("1"));
        break;
      case TMatDBPropKind::Enumeration:
        // Written even for the first name, so an enumeration does not depend on the reader's
        // default the way numbers and flags do.
        XMLSetAttr(elem, prop.Name, prop.EnumName(prop.GetInt(*this)));
        break;
      case TMatDBPropKind::Float:
      case TMatDBPropKind::Date: {
        // Written from the full value: the double of XMLSetAttrFloat would round it first.
        const long double v = prop.GetFloat(*this);
        if (v != 0 || std::isnan(v)) XMLSetAttr(elem, prop.Name, FloatToStrDot(v));
        break;
      }
      case TMatDBPropKind::ShortCode:
      case TMatDBPropKind::String:
        XMLSetAttrIfDiff(elem, prop.Name, RemoveNulChars(prop.GetText(*this)), QString());
        break;
      case TMatDBPropKind::Array:
        break;
    }
  }
}

pugi::xml_node TOMatDBBase::SaveToXML(pugi::xml_node ParentItem) const {
  pugi::xml_node elem = ParentItem.append_child(tagname().toUtf8().constData());
  SavePublishedToXML(elem);
  return elem;
}

// ---------------------------------------------------------------------------------------------------------
// Value stream

void TOMatDBBase::WritePublishedBinary(TMatDBWriter& writer) const {
  // Each value is written in table order without name, count or omission of defaults. Adding,
  // removing or moving a property changes the format for streams already written, and
  // ReadPublishedBinary must keep step with every case here.
  for (const TMatDBProperty& prop : PropList()) {
    switch (prop.Kind) {
      case TMatDBPropKind::Integer:
        // Keeps the low 32 bits only: 4294967297 would be stored as 1. Int64 is the kind for
        // larger values.
        writer.WriteInteger(static_cast<qint32>(prop.GetInt(*this)));
        break;
      case TMatDBPropKind::Int64:
        writer.WriteInt64(prop.GetInt(*this));
        break;
      case TMatDBPropKind::Boolean:
        writer.WriteBoolean(prop.GetInt(*this) != 0);
        break;
      case TMatDBPropKind::Enumeration:
        // Stored by name, not by ordinal, so the names can be reordered without changing the
        // meaning of stored data. A name that no longer exists is read as ordinal 0.
        writer.WriteString(prop.EnumName(prop.GetInt(*this)));
        break;
      case TMatDBPropKind::Float:
      case TMatDBPropKind::Date:
        writer.WriteFloat(prop.GetFloat(*this));
        break;
      case TMatDBPropKind::ShortCode:
      case TMatDBPropKind::String:
        writer.WriteString(RemoveNulChars(prop.GetText(*this)));
        break;
      case TMatDBPropKind::Array:
        break;
    }
  }
}

void TOMatDBBase::ReadPublishedBinary(TMatDBReader& reader) {
  for (const TMatDBProperty& prop : PropList()) {
    switch (prop.Kind) {
      case TMatDBPropKind::Integer:
        prop.SetInt(*this, reader.ReadInteger());
        break;
      case TMatDBPropKind::Int64:
        prop.SetInt(*this, reader.ReadInt64());
        break;
      case TMatDBPropKind::Boolean:
        prop.SetInt(*this, reader.ReadBoolean() ? 1 : 0);
        break;
      case TMatDBPropKind::Enumeration: {
        const int ordinal = prop.EnumOrdinal(reader.ReadString());
        prop.SetInt(*this, ordinal < 0 ? 0 : ordinal);
        break;
      }
      case TMatDBPropKind::Float:
        prop.SetFloat(*this, reader.ReadFloat());
        break;
      case TMatDBPropKind::Date:
        prop.SetFloat(*this, reader.ReadDate());
        break;
      case TMatDBPropKind::ShortCode:
      case TMatDBPropKind::String:
        prop.SetText(*this, RemoveNulChars(reader.ReadString()));
        break;
      case TMatDBPropKind::Array:
        break;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Normalised text

QString TOMatDBBase::GetPropertiesText() const {
  QString text;
  // Each property gives "+name=value" closed by kMatDBNul, for example "+NRE=12.5". Array
  // properties appear as well, as "+name=" with nothing after it; their items come from
  // GetArrayText.
  for (const TMatDBProperty& prop : PropList()) {
    text += u'+';
    text += prop.Name;
    text += u'=';
    text += propToText(prop);
    text += kMatDBNul;
  }
  return text;
}

QString TOMatDBBase::GetElementText() const {
  const QString tag = tagname();
  // The properties stand between "<tag" and ">tag", each closed by kMatDBNul, so the elements that
  // GetArrayText strings together keep visible limits.
  return u'<' + tag + kMatDBNul + GetPropertiesText() + u'>' + tag + kMatDBNul;
}

QString TOMatDBBase::GetArrayText(const TArrayOfOMatDB& items, const QString& containerName) const {
  QString text;
  // The container's marks are written even when there are no items, whereas SaveArrayToXML writes
  // no container element for an empty array.
  if (!containerName.isEmpty()) text += u'<' + containerName + kMatDBNul;
  for (const auto& item : items) text += item->GetElementText();
  if (!containerName.isEmpty()) text += u'>' + containerName + kMatDBNul;
  return text;
}

// ---------------------------------------------------------------------------------------------------------
// Access by name

QVariant TOMatDBBase::GetPropValue(const QString& propname) const {
  const TMatDBProperty* prop = ClassType().FindProperty(propname);
  // An unknown name gives an invalid QVariant, as an array property does; GetValueFromArray relies
  // on this to pass on to another item.
  if (!prop) return QVariant();
  switch (prop->Kind) {
    case TMatDBPropKind::Integer:
      return QVariant(static_cast<int>(prop->GetInt(*this)));
    case TMatDBPropKind::Int64:
      return QVariant(prop->GetInt(*this));
    case TMatDBPropKind::Boolean:
      return QVariant(prop->GetInt(*this) != 0);
    case TMatDBPropKind::Enumeration:
      return QVariant(prop->EnumName(prop->GetInt(*this)));
    case TMatDBPropKind::Float:
    case TMatDBPropKind::Date:
      // Narrows the stored long double to double, so a value fetched by name can carry fewer
      // digits than the one SavePublishedToXML writes.
      return QVariant(static_cast<double>(prop->GetFloat(*this)));
    case TMatDBPropKind::ShortCode:
    case TMatDBPropKind::String:
      return QVariant(prop->GetText(*this));
    case TMatDBPropKind::Array:
      break;
  }
  return QVariant();
}

// Works from the class alone, so a default can be given even when an array has no item to ask.
QVariant TOMatDBBase::GetHardDefaultPropValue(const TOMatDBClass& aClass, const QString& propname) {
  const TMatDBProperty* prop = aClass.FindProperty(propname);
  if (!prop) return QVariant();
  switch (prop->Kind) {
    case TMatDBPropKind::Integer:
    case TMatDBPropKind::Enumeration:
      return QVariant(0);
    case TMatDBPropKind::Int64:
      return QVariant(qint64(0));
    case TMatDBPropKind::Boolean:
      return QVariant(false);
    case TMatDBPropKind::Float:
    case TMatDBPropKind::Date:
      return QVariant(0.0);
    case TMatDBPropKind::ShortCode:
    case TMatDBPropKind::String:
      return QVariant(QString(""));
    case TMatDBPropKind::Array:
      break;
  }
  return QVariant();
}

void TOMatDBBase::ResetProperty(const QString& propname) {
  const TMatDBProperty* prop = ClassType().FindProperty(propname);
  if (!prop) return;
  switch (prop->Kind) {
    case TMatDBPropKind::Integer:
    case TMatDBPropKind::Int64:
    case TMatDBPropKind::Boolean:
      prop->SetInt(*this, 0);
      break;
    case TMatDBPropKind::Float:
    case TMatDBPropKind::Date:
      prop->SetFloat(*this, 0);
      break;
    case TMatDBPropKind::ShortCode:
    case TMatDBPropKind::String:
      prop->SetText(*this, QString());
      break;
    // Enumerations and arrays are left as they are.
    case TMatDBPropKind::Enumeration:
    case TMatDBPropKind::Array:
      break;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Country and language selection

namespace {

const QString kAnyCode = QStringLiteral("*");

bool codeMatches(const TMatDBProperty* prop, const TOMatDBBase& obj, const QString& requested) {
  // A class without the property fits any request, as does the request "*". Otherwise the codes
  // must agree apart from case: an empty request finds only items with an empty code, and a
  // request for "CH" does not find the generic item.
  if (!prop || requested == kAnyCode) return true;
  return requested.compare(prop->GetText(obj), Qt::CaseInsensitive) == 0;
}

// Splits a property path at its first "."; false for an empty head.
bool splitPath(const QString& fullpropname, QString& head, QString& rest, bool& hasDot) {
  // Only the first dot separates: " Names .Text.x" gives the head "Names" and the rest "Text.x".
  // The head is trimmed, the rest is passed on as it stands.
  const qsizetype dot = fullpropname.indexOf(u'.');
  hasDot = dot >= 0;
  head = TrimBlanks(hasDot ? fullpropname.left(dot) : fullpropname);
  rest = hasDot ? fullpropname.mid(dot + 1) : QString();
  return !head.isEmpty();
}

const TMatDBPathGroup* findGroup(const std::vector<TMatDBPathGroup>& groups, const QString& name) {
  for (const TMatDBPathGroup& g : groups) {
    if (g.name.compare(name, Qt::CaseInsensitive) == 0) return &g;
  }
  return nullptr;
}

}  // namespace

bool TOMatDBBase::isForCountry(const QString& aCountry) const {
  return codeMatches(propSpecCountry(), *this, aCountry);
}

bool TOMatDBBase::isForLang(const QString& aLang) const {
  return codeMatches(propSpecLang(), *this, aLang);
}

QString TOMatDBBase::CountrySpecifierValue() const {
  const TMatDBProperty* prop = propSpecCountry();
  return prop ? prop->GetText(*this) : QString();
}

QString TOMatDBBase::LangSpecifierValue() const {
  const TMatDBProperty* prop = propSpecLang();
  return prop ? prop->GetText(*this) : QString();
}

// An item that fits both country and language answers at once. Failing that, and only with
// ReturnDefaultIfNotFound, the order is country, then language, then any item, then the class's
// default. Asked for CH and de among the items CH/fr and DE/de, it returns the value of CH/fr.
QVariant TOMatDBBase::GetValueFromArray(const QString& CountrySpec, const QString& langSpec,
                                        bool ReturnDefaultIfNotFound, const TOMatDBClass& itemClass,
                                        const TArrayOfOMatDB& items, const QString& propname) {
  const QVariant hardDefault = GetHardDefaultPropValue(itemClass, propname);
  if (ReturnDefaultIfNotFound && items.empty()) return hardDefault;
  QVariant countryCandidate, langCandidate, otherCandidate;
  for (const auto& item : items) {
    const bool c = item->isForCountry(CountrySpec);
    const bool l = item->isForLang(langSpec);
    if (c && l) return item->GetPropValue(propname);
    QVariant& candidate = c ? countryCandidate : (l ? langCandidate : otherCandidate);
    // The first non-null value of each group is kept, so an earlier item takes precedence and one
    // without a value does not block the next.
    if (candidate.isNull()) candidate = item->GetPropValue(propname);
  }
  if (!ReturnDefaultIfNotFound) return QVariant();
  for (const QVariant* v : {&countryCandidate, &langCandidate, &otherCandidate}) {
    if (!v->isNull()) return *v;
  }
  return hardDefault;
}

void TOMatDBBase::GetLangValuesFromArray(const QString& CountrySpec, const QString& propname,
                                         TA2String& aLangValues, const TArrayOfOMatDB& items) {
  aLangValues.clear();
  if (items.empty()) return;
  // The first item decides whether the property exists and is text; if not, the result stays
  // empty. Below, each item is asked through its own class, because items may differ in class, and
  // one lacking the property still adds its language with an empty text.
  const TMatDBProperty* prop = items.front()->ClassType().FindProperty(propname);
  if (!prop || !prop->IsText()) return;
  for (const auto& item : items) {
    if (!item->isForCountry(CountrySpec)) continue;
    const TMatDBProperty* own = item->ClassType().FindProperty(propname);
    aLangValues.emplace_back(item->LangSpecifierValue(),
                             own && own->IsText() ? own->GetText(*item) : QString());
  }
}

void TOMatDBBase::SimplifyArray(TArrayOfOMatDB& items, const QStringList& keys, bool removeDuplicates) {
  if (items.empty()) return;
  auto keyTexts = [&keys](const TOMatDBBase& item) {
    QStringList texts;
    for (const QString& key : keys) {
      const TMatDBProperty* prop = item.ClassType().FindProperty(key);
      texts << (prop && prop->IsText() ? prop->GetText(item) : QString());
    }
    return texts;
  };
  auto sameKeys = [](const QStringList& a, const QStringList& b) {
    for (qsizetype k = 0; k < a.size(); ++k) {
      if (a[k].compare(b[k], Qt::CaseInsensitive) != 0) return false;
    }
    return true;
  };
  if (!keys.isEmpty() && removeDuplicates) {
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
      const QStringList first = keyTexts(*items[i]);
      // The first of several equal items survives: CH, ch, DE becomes CH, DE. After an erase the
      // next item has moved to position j, so j advances only when nothing was removed.
      for (std::size_t j = i + 1; j < items.size();) {
        if (sameKeys(first, keyTexts(*items[j])))
          items.erase(items.begin() + std::ptrdiff_t(j));
        else
          ++j;
      }
    }
  }
  if (!keys.isEmpty()) {
    std::size_t front = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const QStringList texts = keyTexts(*items[i]);
      const bool blank =
          std::all_of(texts.begin(), texts.end(), [](const QString& t) { return TrimBlanks(t).isEmpty(); });
      // Items whose keys are all blank go to the front in their own order. The swap can reorder
      // the others: A, B, blank becomes blank, B, A.
      if (blank) std::swap(items[i], items[front++]);
    }
  }
  for (const auto& item : items) item->SimplifyArrays();
}

void TOMatDBBase::FillAllCountries(QStringList& Countries) const {
  if (!propSpecCountry()) return;
  const QString code = CountrySpecifierValue();
  // A generic item adds its empty code too, so callers can meet an empty string in the list.
  if (!Countries.contains(code, Qt::CaseInsensitive)) Countries << code;
}

QVariant TOMatDBBase::GetValueOf(const QString& CountrySpec, const QString& langSpec,
                                 const QString& fullpropname, bool ReturnDefaultIfNotFound) const {
  // Held in a local variable because findGroup returns a pointer into this vector.
  const std::vector<TMatDBPathGroup> groups = PathGroups();
  // Without path groups the name is taken whole, dots included, as one property name.
  if (groups.empty()) return GetPropValue(fullpropname);
  QString head, rest;
  bool hasDot = false;
  if (!splitPath(fullpropname, head, rest, hasDot)) return QVariant();
  if (!hasDot) return GetPropValue(head);
  const TMatDBPathGroup* group = findGroup(groups, head);
  if (!group) return QVariant();
  return GetValueFromArray(CountrySpec, langSpec, ReturnDefaultIfNotFound, *group->itemClass, *group->items,
                           rest);
}

void TOMatDBBase::GetLangSpecificStrValuesOf(const QString& CountrySpec, const QString& fullpropname,
                                             TA2String& aLangValues) const {
  aLangValues.clear();
  QString head, rest;
  bool hasDot = false;
  if (!splitPath(fullpropname, head, rest, hasDot) || !hasDot) return;
  const std::vector<TMatDBPathGroup> groups = PathGroups();
  const TMatDBPathGroup* group = findGroup(groups, head);
  if (!group || !group->langValues) return;
  GetLangValuesFromArray(CountrySpec, rest, aLangValues, *group->items);
}

int TOMatDBBase::IndexOfCountryItem(const TArrayOfOMatDB& items, const QString& acountry) {
  const QString country = TrimBlanks(acountry);
  // "*" means the first item, whatever its code. An empty country finds the generic item, the one
  // with an empty code.
  if (country == kAnyCode) return items.empty() ? -1 : 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i]->CountrySpecifierValue().compare(country, Qt::CaseInsensitive) == 0) return int(i);
  }
  return -1;
}

TOMatDBBase* TOMatDBBase::GetCountryItem(const TArrayOfOMatDB& items, const QString& acountry) {
  if (items.empty()) return nullptr;
  int index = IndexOfCountryItem(items, acountry);
  // Falls back from the country to the generic item and then to the first: "AT" gives the second
  // item of CH, generic, and the first of CH, DE. The result is null only for an empty array, and
  // it stays owned by the array.
  if (index < 0 && !TrimBlanks(acountry).isEmpty()) index = IndexOfCountryItem(items, QString());
  return items[std::size_t(index < 0 ? 0 : index)].get();
}

int TOMatDBBase::AddCountryItem(TArrayOfOMatDB& items, const TOMatDBClass& itemClass, const QString& acountry,
                                const std::function<bool(const TOMatDBBase&)>& hasSameValues,
                                const std::function<void(TOMatDBBase&)>& setValues) {
  const QString country = TrimBlanks(acountry).toUpper();
  // An invalid code is refused with -1 before anything is changed.
  if (!country.isEmpty() && !IsValidCountryCode(country)) return -1;
  if (!country.isEmpty()) {
    for (const auto& item : items) {
      if (!item->CountrySpecifierValue().isEmpty() || !hasSameValues(*item)) continue;
      // A country with the generic values needs no entry of its own.
      const TOMatDBBase* generic = item.get();
      // Deleting can shift the generic item, so its position is looked up again by address: in CH,
      // generic it moves from 1 to 0. The search must succeed, or the outer loop would go on over
      // a changed vector. It does as long as IsValidCountryCode refuses "*", for which
      // IndexOfCountryItem could pick the generic item itself.
      DeleteArrayItem(items, IndexOfCountryItem(items, country));
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].get() == generic) return int(i);
      }
    }
  }
  int index = IndexOfCountryItem(items, country);
  // An existing entry of the country is overwritten in place by setValues; only a missing one is
  // appended.
  if (index < 0) index = AppendArrayItem(items, itemClass);
  TOMatDBBase& entry = *items[std::size_t(index)];
  if (const TMatDBProperty* code = entry.propSpecCountry()) code->SetText(entry, country);
  setValues(entry);
  return index;
}

bool TOMatDBBase::SamePublishedValues(const TOMatDBBase& other) const {
  // Requires the same class object, so both sides share one property table and the accessors fit
  // both.
  if (&other.ClassType() != &ClassType()) return false;
  for (const TMatDBProperty& prop : PropList()) {
    bool same = true;
    if (prop.GetInt)
      same = prop.GetInt(*this) == prop.GetInt(other);
    else if (prop.GetFloat)
      same = prop.GetFloat(*this) == prop.GetFloat(other);
    else if (prop.GetText)
      same = prop.GetText(*this) == prop.GetText(other);
    if (!same) return false;
  }
  return true;
}

// Copies by writing to a value stream and reading it back, so anything BinaryWrite leaves out is
// missing from the copy. The tag name is carried over separately, as FTagName and not tagname(),
// so that an object using its class's default goes on doing so. The copy has no owner.
std::unique_ptr<TOMatDBBase> TOMatDBBase::duplicate() const {
  TMatDBWriter writer;
  BinaryWrite(writer);
  std::unique_ptr<TOMatDBBase> copy = ClassType().Create(nullptr);
  copy->setTagName(FTagName);
  TMatDBReader reader(writer.Data());
  copy->BinaryRead(reader);
  return copy;
}

// ---------------------------------------------------------------------------------------------------------
// Arrays

int CollectChildElements(pugi::xml_node elem, const QString& tag, std::vector<pugi::xml_node>& list,
                         const QString& genericAttr) {
  list.clear();
  // Generic entries first, each part in document order, so that saving and loading again keeps the order.
  std::size_t generic = 0;
  for (pugi::xml_node child = elem.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || XMLName(child).compare(tag, Qt::CaseInsensitive) != 0) continue;
    // generic counts the generic entries placed so far and is the position for the next: the
    // countries CH, blank, DE, blank come out as blank, blank, CH, DE.
    if (!genericAttr.isEmpty() && TrimBlanks(XMLReadAttrString(child, genericAttr, QString())).isEmpty())
      list.insert(list.begin() + std::ptrdiff_t(generic++), child);
    else
      list.push_back(child);
  }
  return int(list.size());
}

void TOMatDBBase::LoadArrayFromXML(pugi::xml_node elem, int XMLVersion, const QString& genericAttr,
                                   const TOMatDBClass& itemClass, const QString& containerName,
                                   TArrayOfOMatDB& items) {
  if (!containerName.isEmpty()) {
    elem = XMLGetChild(elem, containerName, false, false);
    if (!elem) return;
  }
  // The tag is asked of a temporary item rather than of the class, since an object can carry a tag
  // name of its own. The loop below appends to items without emptying it first.
  const QString tag = itemClass.Create(nullptr)->tagname();
  std::vector<pugi::xml_node> children;
  CollectChildElements(elem, tag, children, genericAttr);
  for (pugi::xml_node child : children) {
    std::unique_ptr<TOMatDBBase> item = itemClass.Create(this);
    item->LoadFromXML(child, XMLVersion);
    items.push_back(std::move(item));
  }
}

void TOMatDBBase::SaveArrayToXML(pugi::xml_node elem, const TArrayOfOMatDB& items,
                                 const QString& containerName) const {
  if (items.empty()) return;
  pugi::xml_node target =
      containerName.isEmpty() ? elem : elem.append_child(containerName.toUtf8().constData());
  for (const auto& item : items) item->SaveToXML(target);
}

void TOMatDBBase::ReadArrayBinary(TMatDBReader& reader, TArrayOfOMatDB& items,
                                  const TOMatDBClass& itemClass) {
  const qint32 count = reader.ReadInteger();
  // Every stored object takes at least one byte, so a larger count cannot be right.
  if (count < 0 || count > reader.BytesLeft()) throw EMatDBReadError("Invalid property value");
  // Emptied only after the count has been checked, so a bad count leaves the old items in place.
  // If a later item fails to read, those read before it remain.
  FreeArray(items);
  for (qint32 i = 0; i < count; ++i) {
    std::unique_ptr<TOMatDBBase> item = itemClass.Create(this);
    item->BinaryRead(reader);
    items.push_back(std::move(item));
  }
}

void TOMatDBBase::WriteArrayBinary(TMatDBWriter& writer, const TArrayOfOMatDB& items) const {
  writer.WriteInteger(static_cast<qint32>(items.size()));
  for (const auto& item : items) item->BinaryWrite(writer);
}

int TOMatDBBase::AppendArrayItem(TArrayOfOMatDB& items, const TOMatDBClass& itemClass,
                                 std::unique_ptr<TOMatDBBase> item) {
  // Only an item created here is cleared; one handed in keeps its values, and the array takes
  // ownership of it.
  if (!item) {
    item = itemClass.Create(this);
    item->clear();
  }
  items.push_back(std::move(item));
  return int(items.size()) - 1;
}

void TOMatDBBase::DeleteArrayItem(TArrayOfOMatDB& items, int index) {
  // An index out of range is ignored, which AddCountryItem relies on when the country has no entry
  // and it passes -1.
  if (index < 0 || index >= int(items.size())) return;
  // Destroys the object along with its place, so pointers to it, such as one from GetCountryItem,
  // are no longer valid.
  items.erase(items.begin() + index);
}

void TOMatDBBase::FreeArray(TArrayOfOMatDB& items) {
  items.clear();
}
