#pragma once

// The property objects of the materials database. Every element of a material record (the material, its
// information block and entries, its per-country property groups, LCA entries, layers and variations) is
// an object of the tree rooted in TOMatDBBase. A class declares its data as an ordered table of published
// properties (name, kind, accessors); one generic engine, written once here, moves them between the object
// and its external forms:
//
//   - the XML element of the exchange format (LoadFromXML / SaveToXML),
//   - the tagged value stream of uMatDBStream.h (BinaryRead / BinaryWrite),
//   - the normalised text from which a library's signature is computed (GetElementText),
//   - property access by name (GetPropValue, ResetProperty, GetHardDefaultPropValue).
//
// The property order is the order of XML attributes, of stream values and of the normalised text.
//
// The record classes: uMatDBInfo.h (information block and its entries), uMatDBGroups.h (per-country
// property groups), uMatDBLCA.h (impact and LCA entries, indicator names through TMatDBLCAServices),
// uMatDBLayers.h (layers and variations). Entries are chosen per country and language by isForCountry,
// GetValueFromArray and GetValueOf below; holders set per-country entries through AddCountryItem.
//
// Adding a class (extension points):
//
//   class TOMatdb_label : public TOMatDBSubInfo {
//     MATDB_CLASS(TOMatdb_label)
//    public:
//     using TOMatDBSubInfo::TOMatDBSubInfo;            // the constructor (aOwner)
//     QString name, text;                              // data members with their empty defaults
//     QString GetTextPropname() const override { return QStringLiteral("text"); }
//   };
//
//   // in the .cpp: the class name (its tag is that name without the first 8 characters, lower case),
//   // the parent class and the class's own properties in declared order.
//   MATDB_DEFINE_CLASS(TOMatdb_label, TOMatDBSubInfo,
//                      {PropString("name", &TOMatdb_label::name), PropString("text", &TOMatdb_label::text)})
//
// A class then overrides only what differs: GetTextPropname (the property held as element text),
// GetCountrySpeciferPropname / GetLangSpeciferPropname (its country and language codes), clear (its own
// fields and arrays), and, for classes that hold arrays of children, LoadFromXML / SaveToXML / BinaryRead /
// BinaryWrite / GetElementText, each first calling the base (published properties) and then the array
// operations below in the class's fixed order. Objects are created through their class
// (TOMatDBClass::Create) or directly with make_unique; the data members' initialisers give the empty state.
//
// Values outside an object travel as QVariant: null, int (32-bit integer), bool, double (floating point and
// dates), QString (texts, short codes, and the value name of an enumeration) or qint64 (64-bit integer).

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <pugixml.hpp>
#include <type_traits>
#include <utility>
#include <vector>

#include "uMatDBStream.h"
#include "uMaterialsDB.h"

class TOMatDBBase;
class TOMatDBClass;

// Kinds of published property the engine handles.
enum class TMatDBPropKind {
  Integer,      // 32-bit integer; default 0
  Boolean,      // default false
  Enumeration,  // other enumeration, carried as its value name; default the first value (ordinal 0)
  Float,        // floating point (80-bit extended); default 0
  Date,         // floating point held as a TDateTime day number; handled as Float everywhere; default 0
  ShortCode,    // language or country code, a text of at most 2 characters; default empty
  String,       // any other text; default empty
  Int64,        // 64-bit integer; default 0
  Array,        // array of sub-objects: listed for its place, handled by the class, not by the engine
};

// One published property: its name, kind and typed accessors. Only the accessors of its kind are set:
// Integer, Int64, Boolean (0/1) and Enumeration (ordinal) use GetInt/SetInt, Float and Date use
// GetFloat/SetFloat, String and ShortCode GetText/SetText; Array none.
struct TMatDBProperty {
  QString Name;
  TMatDBPropKind Kind = TMatDBPropKind::String;
  QStringList EnumNames;  // value names of an enumeration, by ordinal
  std::function<qint64(const TOMatDBBase&)> GetInt;
  std::function<void(TOMatDBBase&, qint64)> SetInt;
  std::function<long double(const TOMatDBBase&)> GetFloat;
  std::function<void(TOMatDBBase&, long double)> SetFloat;
  std::function<QString(const TOMatDBBase&)> GetText;
  std::function<void(TOMatDBBase&, const QString&)> SetText;

  bool IsText() const { return Kind == TMatDBPropKind::String || Kind == TMatDBPropKind::ShortCode; }
  bool IsFloat() const { return Kind == TMatDBPropKind::Float || Kind == TMatDBPropKind::Date; }
  bool IsInteger() const { return Kind == TMatDBPropKind::Integer || Kind == TMatDBPropKind::Int64; }
  // The value name of an ordinal; the first name for one out of range.
  QString EnumName(qint64 ordinal) const;
  // The ordinal of a value name (ignoring case), -1 when none.
  int EnumOrdinal(const QString& name) const;
};
using TMatDBPropList = std::vector<TMatDBProperty>;

inline constexpr int kShortCodeLength = 2;

// The NUL character that separates the parts of the objects' text forms.
inline constexpr QChar kMatDBNul(0);

// ---- property table builders (C is the class, the field one of its data members) ----

template <class C>
TMatDBProperty PropInteger(const char* name, qint32 C::*field);
template <class C>
TMatDBProperty PropInt64(const char* name, qint64 C::*field);
template <class C>
TMatDBProperty PropBoolean(const char* name, bool C::*field);
template <class C, class E>
TMatDBProperty PropEnum(const char* name, E C::*field, QStringList valueNames);
template <class C>
TMatDBProperty PropFloat(const char* name, long double C::*field);
template <class C>
TMatDBProperty PropDate(const char* name, TDateTime C::*field);
template <class C>
TMatDBProperty PropString(const char* name, QString C::*field);
// A short code keeps at most its first 2 characters when set.
template <class C>
TMatDBProperty PropShortCode(const char* name, QString C::*field);
TMatDBProperty PropArray(const char* name);

// A class of the tree: its name, parent, published properties (inherited ones first) and factory.
class TOMatDBClass {
 public:
  using Factory = std::unique_ptr<TOMatDBBase> (*)(TOMatDBBase* owner);

  TOMatDBClass(QString className, const TOMatDBClass* parent, TMatDBPropList ownProperties, Factory factory);
  TOMatDBClass(const TOMatDBClass&) = delete;
  TOMatDBClass& operator=(const TOMatDBClass&) = delete;

  const QString& ClassName() const { return FClassName; }
  const TOMatDBClass* Parent() const { return FParent; }
  // All published properties, inherited ones first, each class's own in declared order.
  const TMatDBPropList& Properties() const { return FProperties; }
  int NbProperties() const { return int(FProperties.size()); }
  // The property of that name, ignoring case; null when the class has none.
  const TMatDBProperty* FindProperty(const QString& name) const;
  // The class name without its first eight characters ("TOMatdb_"), in lower case.
  QString DefaultTagName() const;
  bool InheritsFrom(const TOMatDBClass& other) const;
  // A new empty object of this class, held by owner (sub-objects) or by nobody. Raises std::logic_error
  // for a class without factory (the abstract bases).
  std::unique_ptr<TOMatDBBase> Create(TOMatDBBase* owner = nullptr) const;

 private:
  friend class TOMatDBBase;
  // The specifier properties of the class's objects: every object of a class names the same ones, so the
  // first object to ask resolves them for all (a library holds tens of thousands of such objects).
  struct TSpecifiers {
    const TMatDBProperty* country = nullptr;
    const TMatDBProperty* lang = nullptr;
  };

  QString FClassName;
  const TOMatDBClass* FParent;
  TMatDBPropList FProperties;
  Factory FFactory;
  mutable std::once_flag FSpecifiersOnce;
  mutable TSpecifiers FSpecifiers;
};

template <class T>
std::unique_ptr<TOMatDBBase> MatDBFactory(TOMatDBBase* owner) {
  if constexpr (std::is_constructible_v<T, TOMatDBBase*>)
    return std::make_unique<T>(owner);
  else
    return std::make_unique<T>();
}

// Declares the class descriptor of a class (inside its declaration).
#define MATDB_CLASS(ClassIdent)                    \
 public:                                           \
  static const TOMatDBClass& StaticClass();        \
  const TOMatDBClass& ClassType() const override { \
    return StaticClass();                          \
  }                                                \
                                                   \
 private:

// Defines it (in a .cpp): class, parent class, own properties in declared order.
#define MATDB_DEFINE_CLASS(ClassIdent, ParentIdent, ...)                                                 \
  const TOMatDBClass& ClassIdent::StaticClass() {                                                        \
    static const TOMatDBClass cls(QStringLiteral(#ClassIdent), &ParentIdent::StaticClass(), __VA_ARGS__, \
                                  &MatDBFactory<ClassIdent>);                                            \
    return cls;                                                                                          \
  }

// The same for a class that is only a base (no objects of its own: Create raises).
#define MATDB_DEFINE_ABSTRACT_CLASS(ClassIdent, ParentIdent, ...)                                        \
  const TOMatDBClass& ClassIdent::StaticClass() {                                                        \
    static const TOMatDBClass cls(QStringLiteral(#ClassIdent), &ParentIdent::StaticClass(), __VA_ARGS__, \
                                  nullptr);                                                              \
    return cls;                                                                                          \
  }

// An owned array of sub-objects, in file order.
using TArrayOfOMatDB = std::vector<std::unique_ptr<TOMatDBBase>>;

// Pairs of texts (language code, value), as answered by GetLangSpecificStrValuesOf.
using TA2String = std::vector<std::pair<QString, QString>>;

// One group of a holder reachable by a property path "group.property" (GetValueOf): its name (compared
// ignoring case), the class of its entries and its array. langValues is false for a group that
// GetLangSpecificStrValuesOf does not answer.
struct TMatDBPathGroup {
  QString name;
  const TOMatDBClass* itemClass = nullptr;
  const TArrayOfOMatDB* items = nullptr;
  bool langValues = true;
};

// The root of the tree.
class TOMatDBBase {
 public:
  TOMatDBBase() = default;
  virtual ~TOMatDBBase() = default;
  TOMatDBBase(const TOMatDBBase&) = delete;
  TOMatDBBase& operator=(const TOMatDBBase&) = delete;

  static const TOMatDBClass& StaticClass();
  virtual const TOMatDBClass& ClassType() const { return StaticClass(); }

  // The XML element name: the class's default tag unless the class set another one.
  QString tagname() const;
  // The published properties of the object's class.
  const TMatDBPropList& PropList() const { return ClassType().Properties(); }
  int NbProperties() const { return ClassType().NbProperties(); }
  // Notes that children append while loading from XML, for the owner to evaluate; lines end with CR LF.
  QString& PostLoadInfo() { return FPostLoadInfo; }

  // ---- virtual operations ----

  // Name of the property held as the element's text; empty for none.
  virtual QString GetTextPropname() const { return QString(); }
  // CSV column of a property; the property name.
  virtual QString GetColumnName(const QString& propname) const { return propname; }
  // Published properties from / to an XML element (see the .cpp for the conversions).
  virtual void LoadPublishedFromXML(pugi::xml_node elem, int XMLVersion);
  virtual void SavePublishedToXML(pugi::xml_node elem) const;
  // Published properties from / to the value stream; a read error raises EMatDBReadError.
  virtual void ReadPublishedBinary(TMatDBReader& reader);
  virtual void WritePublishedBinary(TMatDBWriter& writer) const;
  // "+" name "=" value NUL for each published property in order.
  virtual QString GetPropertiesText() const;
  // "<" tag NUL, the property text, ">" tag NUL; classes with arrays append their array texts.
  virtual QString GetElementText() const;
  // One property to its hard default (an enumeration is left unchanged); an unknown name does nothing.
  virtual void ResetProperty(const QString& propname);
  virtual void SimplifyArrays() {}
  // The class's own fields to their empty state and its arrays freed; the base has nothing.
  virtual void clear() {}
  // Names of the properties holding the object's country and language code; empty for none.
  virtual QString GetCountrySpeciferPropname() const { return QString(); }
  virtual QString GetLangSpeciferPropname() const { return QString(); }
  // A value by property path. A class without path groups answers GetPropValue(fullpropname). A holder
  // splits the path at its first "." (head trimmed): an empty head gives null, a path without "." its own
  // property of that name, otherwise the head names a group (PathGroups) whose entries answer the rest by
  // GetValueFromArray; an unknown group gives null.
  virtual QVariant GetValueOf(const QString& CountrySpec, const QString& langSpec,
                              const QString& fullpropname, bool ReturnDefaultIfNotFound) const;
  // The same path rule for the (language, text) pairs of a group's entries for a country
  // (GetLangValuesFromArray); empty for a path without group.
  virtual void GetLangSpecificStrValuesOf(const QString& CountrySpec, const QString& fullpropname,
                                          TA2String& aLangValues) const;
  // The groups a property path may name; none in the base.
  virtual std::vector<TMatDBPathGroup> PathGroups() const { return {}; }
  virtual bool SimplifyPropertiesArray() { return false; }
  virtual void LoadFromXML(pugi::xml_node item, int XMLVersion) { LoadPublishedFromXML(item, XMLVersion); }
  // Adds a child element named tagname() to ParentItem with the published properties; returns it.
  virtual pugi::xml_node SaveToXML(pugi::xml_node ParentItem) const;
  virtual void BinaryRead(TMatDBReader& reader) { ReadPublishedBinary(reader); }
  virtual void BinaryWrite(TMatDBWriter& writer) const { WritePublishedBinary(writer); }
  // Adds the object's country code to the list unless the list holds it (ignoring case); an object
  // without code adds the empty text; a class without country code adds nothing. Holders pass the list
  // on to the entries of every array they hold.
  virtual void FillAllCountries(QStringList& Countries) const;

  // ---- property access by name (ignoring case) ----

  // The value of a published property; null when the class has no such property (or it is an array).
  QVariant GetPropValue(const QString& propname) const;
  // The hard default of a property of a class: int 0 for integers and enumerations, false, 0.0, "",
  // qint64 0; null when the class has no such property.
  static QVariant GetHardDefaultPropValue(const TOMatDBClass& aClass, const QString& propname);

  // The properties holding the country and language code, or null (resolved on first use from
  // GetCountrySpeciferPropname / GetLangSpeciferPropname among the leading text properties).
  const TMatDBProperty* propSpecCountry() const;
  const TMatDBProperty* propSpecLang() const;

  // ---- country and language selection ----
  //
  // A requested country or language is a code, the empty text (only entries without code) or "*" (every
  // entry). Codes are compared ignoring case.

  // True when the class has no country code, when aCountry is "*", or when it equals the object's code.
  bool isForCountry(const QString& aCountry) const;
  // The same with the language code.
  bool isForLang(const QString& aLang) const;
  // The object's codes; empty when the class has none.
  QString CountrySpecifierValue() const;
  QString LangSpecifierValue() const;

  // The value of propname chosen from the entries for a country and language: the first entry for both;
  // failing that, when ReturnDefaultIfNotFound is set, the first non-null of: the first entry for the
  // country, the first for the language, the first for neither, the hard default of propname in
  // itemClass (also the answer for an empty array); null otherwise.
  static QVariant GetValueFromArray(const QString& CountrySpec, const QString& langSpec,
                                    bool ReturnDefaultIfNotFound, const TOMatDBClass& itemClass,
                                    const TArrayOfOMatDB& items, const QString& propname);
  // Empties aLangValues, then appends (language code, text of propname) for each entry for the country, in
  // order; nothing when the array is empty or propname is no text property of the first entry's class.
  static void GetLangValuesFromArray(const QString& CountrySpec, const QString& propname,
                                     TA2String& aLangValues, const TArrayOfOMatDB& items);
  // With keys (names of text properties; a key the class lacks reads as empty): with removeDuplicates,
  // every later entry whose key texts all equal an earlier one's (ignoring case) is freed; then the
  // entries whose key texts are all blank are swapped to the front, in one walk. Every remaining entry
  // then runs its own SimplifyArrays. An empty array is left alone.
  static void SimplifyArray(TArrayOfOMatDB& items, const QStringList& keys, bool removeDuplicates);

  // ---- per-country entries of a holder's group ----

  // The country trimmed: "*" gives 0 when the array has entries; otherwise the first entry whose country
  // code equals it ignoring case (the empty text finds the first entry without code); -1 when none.
  static int IndexOfCountryItem(const TArrayOfOMatDB& items, const QString& acountry);
  // The entry to use for a country: none for an empty array; the entry of IndexOfCountryItem; for a
  // country without entry, the entry without code; failing that the first entry.
  static TOMatDBBase* GetCountryItem(const TArrayOfOMatDB& items, const QString& acountry);

  // True when other is of the same class and every published value equals this object's: texts and codes
  // with case, numbers exactly (arrays are not compared).
  bool SamePublishedValues(const TOMatDBBase& other) const;

  // A copy of the object: a new object of the same class, without owner, read from this object's value
  // stream, so every value (80-bit reals included) is copied exactly. The caller owns it.
  std::unique_ptr<TOMatDBBase> duplicate() const;

  // ---- array operations ----

  // Loads the children named like itemClass's tag (in the container child when one is named; nothing
  // without it), in the order of CollectChildElements, each as a new object owned by this one, appended.
  void LoadArrayFromXML(pugi::xml_node elem, int XMLVersion, const QString& genericAttr,
                        const TOMatDBClass& itemClass, const QString& containerName, TArrayOfOMatDB& items);
  // Saves every object into elem (or into a new container child); nothing, no container either, when empty.
  void SaveArrayToXML(pugi::xml_node elem, const TArrayOfOMatDB& items, const QString& containerName) const;
  // Replaces the array by the count and objects read from the stream, each owned by this object. A count
  // that is negative or larger than the bytes left is a read error.
  void ReadArrayBinary(TMatDBReader& reader, TArrayOfOMatDB& items, const TOMatDBClass& itemClass);
  void WriteArrayBinary(TMatDBWriter& writer, const TArrayOfOMatDB& items) const;
  // "<" container NUL, each object's element text, ">" container NUL (container marks only when named).
  QString GetArrayText(const TArrayOfOMatDB& items, const QString& containerName) const;
  // Appends item, or when none a new cleared object of itemClass owned by this one; returns its index.
  int AppendArrayItem(TArrayOfOMatDB& items, const TOMatDBClass& itemClass,
                      std::unique_ptr<TOMatDBBase> item = nullptr);
  // Frees the object at the index and closes the gap; an index outside the array does nothing.
  static void DeleteArrayItem(TArrayOfOMatDB& items, int index);
  static void FreeArray(TArrayOfOMatDB& items);

 protected:
  // Sets the entry of a country in a group (the adders of the holders). The country is trimmed and
  // upper-cased; a country that is not empty and no valid country code gives -1 and changes nothing. When
  // a country is given and an entry without code has the same values (hasSameValues), the country's own
  // entry is freed and the index of the entry without code answered. Otherwise the country's entry, or a
  // new one of itemClass owned by this object appended, takes the code and the values (setValues); its
  // index is answered.
  int AddCountryItem(TArrayOfOMatDB& items, const TOMatDBClass& itemClass, const QString& acountry,
                     const std::function<bool(const TOMatDBBase&)>& hasSameValues,
                     const std::function<void(TOMatDBBase&)>& setValues);

  // Resolves the specifier properties; called by the first object of its class that asks for them.
  virtual void FindSpecifierProperties() const;
  void setTagName(const QString& tag) { FTagName = tag; }

  // Conversions of one property, shared by the XML and the tabular forms.
  void setPropFromXMLText(const TMatDBProperty& prop, const QString& text, bool present);
  QString propToText(const TMatDBProperty& prop) const;

  mutable const TMatDBProperty* FpropSpecCountry = nullptr;
  mutable const TMatDBProperty* FPropSpecLang = nullptr;

 private:
  QString FTagName;
  QString FPostLoadInfo;
  mutable bool FSpecifiersResolved = false;
};

// The base of every sub-object: it knows the object that holds it (not owned).
class TOMatDBSubInfo : public TOMatDBBase {
 public:
  explicit TOMatDBSubInfo(TOMatDBBase* aOwner = nullptr) : FOwner(aOwner) {}
  static const TOMatDBClass& StaticClass();
  const TOMatDBClass& ClassType() const override { return StaticClass(); }

  TOMatDBBase* Owner() const { return FOwner; }
  void SetOwner(TOMatDBBase* aOwner) { FOwner = aOwner; }
  virtual bool SameAs(const TOMatDBSubInfo* /*aSub*/) const { return false; }
  virtual bool IsEmpty() const { return false; }

 private:
  TOMatDBBase* FOwner;
};

// Empties the list and collects the children of elem named tag (ignoring case) in document order; with a
// generic attribute, the children whose attribute is missing or blank come first; each part keeps document
// order. Answers their number.
int CollectChildElements(pugi::xml_node elem, const QString& tag, std::vector<pugi::xml_node>& list,
                         const QString& genericAttr);

// The object cast to its class, or null (for typed access to array items).
template <class T>
T* MatDBItem(const TArrayOfOMatDB& items, std::size_t index) {
  return index < items.size() ? dynamic_cast<T*>(items[index].get()) : nullptr;
}

// ---- builders ----

template <class C>
TMatDBProperty PropInteger(const char* name, qint32 C::*field) {
  TMatDBProperty p{QString::fromLatin1(name), TMatDBPropKind::Integer, {}, {}, {}, {}, {}, {}, {}};
  p.GetInt = [field](const TOMatDBBase& o) { return qint64(static_cast<const C&>(o).*field); };
  p.SetInt = [field](TOMatDBBase& o, qint64 v) { static_cast<C&>(o).*field = static_cast<qint32>(v); };
  return p;
}

template <class C>
TMatDBProperty PropInt64(const char* name, qint64 C::*field) {
  TMatDBProperty p{QString::fromLatin1(name), TMatDBPropKind::Int64, {}, {}, {}, {}, {}, {}, {}};
  p.GetInt = [field](const TOMatDBBase& o) { return static_cast<const C&>(o).*field; };
  p.SetInt = [field](TOMatDBBase& o, qint64 v) { static_cast<C&>(o).*field = v; };
  return p;
}

template <class C>
TMatDBProperty PropBoolean(const char* name, bool C::*field) {
  TMatDBProperty p{QString::fromLatin1(name), TMatDBPropKind::Boolean, {}, {}, {}, {}, {}, {}, {}};
  p.GetInt = [field](const TOMatDBBase& o) { return qint64(static_cast<const C&>(o).*field ? 1 : 0); };
  p.SetInt = [field](TOMatDBBase& o, qint64 v) { static_cast<C&>(o).*field = v != 0; };
  return p;
}

template <class C, class E>
TMatDBProperty PropEnum(const char* name, E C::*field, QStringList valueNames) {
  TMatDBProperty p{
      QString::fromLatin1(name), TMatDBPropKind::Enumeration, std::move(valueNames), {}, {}, {}, {}, {}, {}};
  p.GetInt = [field](const TOMatDBBase& o) { return qint64(static_cast<const C&>(o).*field); };
  const qint64 count = p.EnumNames.size();
  p.SetInt = [field, count](TOMatDBBase& o, qint64 v) {
    static_cast<C&>(o).*field = static_cast<E>(v >= 0 && v < count ? v : 0);
  };
  return p;
}

template <class C>
TMatDBProperty PropFloat(const char* name, long double C::*field) {
  TMatDBProperty p{QString::fromLatin1(name), TMatDBPropKind::Float, {}, {}, {}, {}, {}, {}, {}};
  p.GetFloat = [field](const TOMatDBBase& o) { return static_cast<const C&>(o).*field; };
  p.SetFloat = [field](TOMatDBBase& o, long double v) { static_cast<C&>(o).*field = v; };
  return p;
}

template <class C>
TMatDBProperty PropDate(const char* name, TDateTime C::*field) {
  TMatDBProperty p{QString::fromLatin1(name), TMatDBPropKind::Date, {}, {}, {}, {}, {}, {}, {}};
  p.GetFloat = [field](const TOMatDBBase& o) {
    return static_cast<long double>(static_cast<const C&>(o).*field);
  };
  p.SetFloat = [field](TOMatDBBase& o, long double v) {
    static_cast<C&>(o).*field = static_cast<TDateTime>(v);
  };
  return p;
}

template <class C>
TMatDBProperty PropString(const char* name, QString C::*field) {
  TMatDBProperty p{QString::fromLatin1(name), TMatDBPropKind::String, {}, {}, {}, {}, {}, {}, {}};
  p.GetText = [field](const TOMatDBBase& o) { return static_cast<const C&>(o).*field; };
  p.SetText = [field](TOMatDBBase& o, const QString& v) { static_cast<C&>(o).*field = v; };
  return p;
}

template <class C>
TMatDBProperty PropShortCode(const char* name, QString C::*field) {
  TMatDBProperty p{QString::fromLatin1(name), TMatDBPropKind::ShortCode, {}, {}, {}, {}, {}, {}, {}};
  p.GetText = [field](const TOMatDBBase& o) { return static_cast<const C&>(o).*field; };
  p.SetText = [field](TOMatDBBase& o, const QString& v) {
    static_cast<C&>(o).*field = v.left(kShortCodeLength);
  };
  return p;
}
