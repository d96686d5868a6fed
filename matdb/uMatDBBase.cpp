#include "uMatDBBase.h"

#include <cmath>
#include <stdexcept>

#include "uHelpers.h"
#include "uHelpersXml.h"

namespace {

const QChar kNul(0);
constexpr int kTagPrefixLength = 8;  // "TOMatdb_"
// XML version with which a copy is read back (the current form).
constexpr int kCurrentXMLVersion = 4;

// Older attribute names still read for a property whose attribute is missing or empty.
struct OldAttributeName {
  const char* property;
  const char* attribute;
};
const OldAttributeName kOldAttributeNames[] = {{"NRE", "GreyEnergy"}, {"GWP", "CO2_Eq"}};

// A decimal integer (optional sign) or a hexadecimal one ("$" or "0x"), blanks around allowed.
bool parseInt64(const QString& text, qint64& value) {
  QString t = TrimBlanks(text);
  bool negative = false;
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
  return ordinal >= 0 && ordinal < EnumNames.size() ? EnumNames[qsizetype(ordinal)] : EnumNames.first();
}

int TMatDBProperty::EnumOrdinal(const QString& name) const {
  for (qsizetype i = 0; i < EnumNames.size(); ++i) {
    if (EnumNames[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
  }
  return -1;
}

TMatDBProperty PropArray(const char* name) {
  TMatDBProperty p;
  p.Name = QString::fromLatin1(name);
  p.Kind = TMatDBPropKind::Array;
  return p;
}

TOMatDBClass::TOMatDBClass(QString className, const TOMatDBClass* parent, TMatDBPropList ownProperties,
                           Factory factory)
    : FClassName(std::move(className)), FParent(parent), FFactory(factory) {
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
  return FClassName.mid(kTagPrefixLength).toLower();
}

bool TOMatDBClass::InheritsFrom(const TOMatDBClass& other) const {
  for (const TOMatDBClass* c = this; c; c = c->FParent) {
    if (c == &other) return true;
  }
  return false;
}

std::unique_ptr<TOMatDBBase> TOMatDBClass::Create(TOMatDBBase* owner) const {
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
  if (!FSpecifiersResolved) {
    FindSpecifierProperties();
    FSpecifiersResolved = true;
  }
  return FpropSpecCountry;
}

const TMatDBProperty* TOMatDBBase::propSpecLang() const {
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
      if (!parseInt64(text, v)) v = 0;
      prop.SetInt(*this, v);  // a 32-bit property keeps the low 32 bits
      break;
    }
    case TMatDBPropKind::Boolean: {
      qint64 v = 0;
      prop.SetInt(*this, parseInt64(text, v) && v == 1 ? 1 : 0);
      break;
    }
    case TMatDBPropKind::Enumeration: {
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
      if (!text.isEmpty()) XMLSetText(elem, text);
      continue;
    }
    switch (prop.Kind) {
      case TMatDBPropKind::Integer:
      case TMatDBPropKind::Int64:
        XMLSetAttrInt64IfDiff(elem, prop.Name, prop.GetInt(*this), 0);
        break;
      case TMatDBPropKind::Boolean:
        if (prop.GetInt(*this) != 0) XMLSetAttr(elem, prop.Name, QStringLiteral("1"));
        break;
      case TMatDBPropKind::Enumeration:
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
  for (const TMatDBProperty& prop : PropList()) {
    switch (prop.Kind) {
      case TMatDBPropKind::Integer:
        writer.WriteInteger(static_cast<qint32>(prop.GetInt(*this)));
        break;
      case TMatDBPropKind::Int64:
        writer.WriteInt64(prop.GetInt(*this));
        break;
      case TMatDBPropKind::Boolean:
        writer.WriteBoolean(prop.GetInt(*this) != 0);
        break;
      case TMatDBPropKind::Enumeration:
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
  for (const TMatDBProperty& prop : PropList()) {
    text += u'+';
    text += prop.Name;
    text += u'=';
    text += propToText(prop);
    text += kNul;
  }
  return text;
}

QString TOMatDBBase::GetElementText() const {
  const QString tag = tagname();
  return u'<' + tag + kNul + GetPropertiesText() + u'>' + tag + kNul;
}

QString TOMatDBBase::GetArrayText(const TArrayOfOMatDB& items, const QString& containerName) const {
  QString text;
  if (!containerName.isEmpty()) text += u'<' + containerName + kNul;
  for (const auto& item : items) text += item->GetElementText();
  if (!containerName.isEmpty()) text += u'>' + containerName + kNul;
  return text;
}

// ---------------------------------------------------------------------------------------------------------
// Access by name

QVariant TOMatDBBase::GetPropValue(const QString& propname) const {
  const TMatDBProperty* prop = ClassType().FindProperty(propname);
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
      return QVariant(static_cast<double>(prop->GetFloat(*this)));
    case TMatDBPropKind::ShortCode:
    case TMatDBPropKind::String:
      return QVariant(prop->GetText(*this));
    case TMatDBPropKind::Array:
      break;
  }
  return QVariant();
}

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
    case TMatDBPropKind::Enumeration:
    case TMatDBPropKind::Array:
      break;
  }
}

QVariant TOMatDBBase::GetValueOf(const QString& /*CountrySpec*/, const QString& /*langSpec*/,
                                 const QString& fullpropname, bool /*ReturnDefaultIfNotFound*/) const {
  return GetPropValue(fullpropname);
}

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
  for (pugi::xml_node child = elem.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || XMLName(child).compare(tag, Qt::CaseInsensitive) != 0) continue;
    if (!genericAttr.isEmpty() && TrimBlanks(XMLReadAttrString(child, genericAttr, QString())).isEmpty())
      list.insert(list.begin(), child);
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
  if (!item) {
    item = itemClass.Create(this);
    item->clear();
  }
  items.push_back(std::move(item));
  return int(items.size()) - 1;
}

void TOMatDBBase::DeleteArrayItem(TArrayOfOMatDB& items, int index) {
  if (index < 0 || index >= int(items.size())) return;
  items.erase(items.begin() + index);
}

void TOMatDBBase::FreeArray(TArrayOfOMatDB& items) {
  items.clear();
}
