#pragma once

// The information block of a material (TOMatdb_information): its group, the element kinds it is meant
// for, the colour and hatch of its drawing, and six lists of entries: names per language and country,
// labels, countries of sale with their selling dates, explanations per language, web links (documents and
// images) and the producer's own article references. Names, explanations and web links are chosen per
// country and language by the selection rules of TOMatDBBase (GetValueOf with the groups "Name", "Label",
// "Country", "Explanation" and "Webinfo").
//
// Entry points for the material kinds: a material owns one TOMatdb_information (owner: the material);
// load it with LoadFromXML, fill it with addName / addcountry / addCompanyRef or the arrays directly
// (entries owned by the block), read it with GetValueOf / GetLangSpecificStrValuesOf.

#include <bitset>

#include "uMatDBBase.h"

// A language and country name of a material; the name text is the element text.
class TOMatdb_name : public TOMatDBSubInfo {
  MATDB_CLASS(TOMatdb_name)
 public:
  using TOMatDBSubInfo::TOMatDBSubInfo;
  QString lang, country, text;
  QString GetTextPropname() const override { return QStringLiteral("text"); }
  QString GetCountrySpeciferPropname() const override { return QStringLiteral("Country"); }
  QString GetLangSpeciferPropname() const override { return QStringLiteral("Lang"); }
  // Blank codes and an empty text.
  bool IsEmpty() const override;
};

// A quality label (name) and its text.
class TOMatdb_label : public TOMatDBSubInfo {
  MATDB_CLASS(TOMatdb_label)
 public:
  using TOMatDBSubInfo::TOMatDBSubInfo;
  QString name, text;
  QString GetTextPropname() const override { return QStringLiteral("text"); }
  bool IsEmpty() const override { return name.isEmpty() && text.isEmpty(); }
};

// A country of sale (name: its country code, not validated) with its selling dates (day numbers, 0 = none).
class TOMatdb_country : public TOMatDBSubInfo {
  MATDB_CLASS(TOMatdb_country)
 public:
  using TOMatDBSubInfo::TOMatDBSubInfo;
  QString name;
  TDateTime sellingfrom = 0, sellinguntil = 0;
  QString GetCountrySpeciferPropname() const override { return QStringLiteral("name"); }
  bool IsEmpty() const override;
  // txtFrom and the year of the first date, then txtUntil and the year of the last date, each only for a
  // date after day 0; trimmed ("since 2012 until 2020", "until 2020").
  QString GetCountrySellsToString(const QString& txtFrom, const QString& txtUntil) const;
};

// An explanation in one language; the text is the element text.
class TOMatdb_explanation : public TOMatDBSubInfo {
  MATDB_CLASS(TOMatdb_explanation)
 public:
  using TOMatDBSubInfo::TOMatDBSubInfo;
  QString lang, text;
  QString GetTextPropname() const override { return QStringLiteral("text"); }
  QString GetLangSpeciferPropname() const override { return QStringLiteral("Lang"); }
  bool IsEmpty() const override;
};

// Kinds of document a web link points to (GetLinkInfo).
enum TMatDBLinkKind : int { linkOther = 0, linkDocument = 1, linkImage = 2 };

// A web link: media type, size, title, address (href) and a text (the element text).
class TOMatdb_webinfo : public TOMatDBSubInfo {
  MATDB_CLASS(TOMatdb_webinfo)
 public:
  using TOMatDBSubInfo::TOMatDBSubInfo;
  QString country, lang, mime;
  long double size = 0;
  QString title, href, text;
  QString GetTextPropname() const override { return QStringLiteral("text"); }
  QString GetCountrySpeciferPropname() const override { return QStringLiteral("Country"); }
  QString GetLangSpeciferPropname() const override { return QStringLiteral("Lang"); }
  bool IsEmpty() const override;
  // The kind of the link by its media type (trimmed, ignoring case) and its default extension (".png");
  // for another media type linkOther and the extension of the trimmed address, dot included, empty when it
  // has none.
  int GetLinkInfo(QString& defaultExt) const;
};

// A reference of the producer (kind of reference and the reference, the element text).
class TOMatdb_companyref : public TOMatDBSubInfo {
  MATDB_CLASS(TOMatdb_companyref)
 public:
  using TOMatDBSubInfo::TOMatDBSubInfo;
  QString reftype, text;
  QString GetTextPropname() const override { return QStringLiteral("text"); }
  bool IsEmpty() const override { return reftype.isEmpty() && text.isEmpty(); }
};

// A label as handed to callers: valid, version 1, and the label's own texts (valid while the label lives).
struct TMatDBLabel {
  qint32 valid = 0;
  int version = 0;
  const QString* name = nullptr;
  const QString* text = nullptr;
};

// The element kinds a material is meant for, as a set.
enum TMaterialsDBKindUsage : std::uint8_t { matdbForWall, matdbForRoof, matdbForFloor, matdbForDoor };
using TMaterialsDBKindUsages = std::bitset<4>;

class TOMatdb_information : public TOMatDBSubInfo {
  MATDB_CLASS(TOMatdb_information)
 public:
  using TOMatDBSubInfo::TOMatDBSubInfo;

  QString group;  // a group name of MaterialsDBGroups() or another text
  bool wall = false, roof = false, floor = false, door = false;
  qint32 color = 0;       // 0x00BBGGRR
  qint32 BrushStyle = 0;  // TMaterialsDBHatch

  TArrayOfOMatDB Names;         // TOMatdb_name
  TArrayOfOMatDB Labels;        // TOMatdb_label
  TArrayOfOMatDB Countries;     // TOMatdb_country
  TArrayOfOMatDB Explanations;  // TOMatdb_explanation
  TArrayOfOMatDB Webinfos;      // TOMatdb_webinfo
  TArrayOfOMatDB CompanyRefs;   // TOMatdb_companyref

  // The group of the group text (ignoring case), mdbGrpOthers for another text; setting writes the group's
  // name (a value outside the groups empties the text).
  TMaterialsDBGroupKind groupkind() const;
  void setGroupkind(int kind);
  TMaterialsDBKindUsages kindUsages() const;
  void setKindUsages(TMaterialsDBKindUsages usages);

  // Frees the six arrays; the published properties keep their values.
  void clear() override;
  bool IsEmpty() const override;

  // The published properties, then the arrays in their containers ("names", "labels", "countries",
  // "explanations", "webinfos", "companyrefs"), entries without code first. The older form with the
  // usage flags on a child "kinds/kind" is read too: its attributes then take precedence.
  void LoadFromXML(pugi::xml_node item, int XMLVersion) override;
  pugi::xml_node SaveToXML(pugi::xml_node ParentItem) const override;
  void BinaryRead(TMatDBReader& reader) override;
  void BinaryWrite(TMatDBWriter& writer) const override;
  // The property text followed by the texts of the six arrays (inside the block's element text).
  QString GetPropertiesText() const override;
  void FillAllCountries(QStringList& Countries) const override;
  // Names by country and language, countries of sale by their code, duplicates removed.
  void SimplifyArrays() override;
  std::vector<TMatDBPathGroup> PathGroups() const override;

  // The first name whose language, country and text equal the given ones (trimmed, ignoring case; "*"
  // for any); -1.
  int IndexOfName(const QString& alang, const QString& acountry, const QString& aCaption) const;
  // Sets the name of a language and country (empty codes: the general name); -1 for an empty caption or
  // an invalid code. Answers the name's index.
  int addName(const QString& alang, const QString& acountry, const QString& aCaption);
  int IndexOfCompanyRef(const QString& aRefType, const QString& aText) const;
  // Appends a reference (always a new entry); -1 when kind and text are both empty.
  int addCompanyRef(const QString& aRefType, const QString& aText);
  int IndexOfCountry(const QString& aName) const;
  // Appends a country of sale (always a new entry; the code trimmed, case kept); -1 when the code is empty
  // and both dates are 0.
  int addcountry(const QString& aName, TDateTime asellingfrom, TDateTime asellinguntil);
  TMatDBLabel GetLabelRecord(int idx) const;
};
