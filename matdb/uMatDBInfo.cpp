/*
 * Holds the descriptive block of a materials database entry: group, usage flags and colour, plus
 * arrays of names, labels, countries of sale, explanations, web links and company references.
 * Loading, saving and the text form each handle the block's own properties through the base class
 * and then go through the arrays in one fixed order. The find methods return the first matching
 * index or -1, and the add methods return the index of the entry they wrote or -1 if they refuse
 * the input. Array elements are cast without a check, so an array may hold only its own entry
 * class.
 */
#include "uMatDBInfo.h"

#include <QDate>

#include <cmath>

#include "uHelpers.h"
#include "uHelpersXml.h"

namespace {

const QString kAny = QStringLiteral("*");

// A code counts as empty when it holds nothing but blanks.
bool blankCode(const QString& code) {
  return TrimBlanks(code).isEmpty();
}

// The wildcard works only on the wanted side, and an empty wanted text matches only an empty
// value.
bool matchesOrAny(const QString& wanted, const QString& value) {
  return wanted == kAny || wanted.compare(value, Qt::CaseInsensitive) == 0;
}

int yearOfDayNumber(TDateTime day) {
  // Day 0 is 30 December 1899, so 40179 falls on 1 January 2010. The fraction is the time of day;
  // floor drops it and, unlike a cast, also goes to the earlier day for negative numbers.
  return QDate(1899, 12, 30).addDays(qint64(std::floor(day))).year();
}

struct TLinkType {
  const char* mime;
  const char* ext;
  TMatDBLinkKind kind;
};
const TLinkType kLinkTypes[] = {
    {"image/gif", ".gif", linkImage},          {"image/jfif", ".jpg", linkImage},
    {"image/jpe", ".jpg", linkImage},          {"image/jpeg", ".jpg", linkImage},
    {"image/jpg", ".jpg", linkImage},          {"image/png", ".png", linkImage},
    {"application/pdf", ".pdf", linkDocument},
};

// Containers and the generic attribute of the information's arrays, in their fixed order.
const char* const kNamesContainer = "names";
const char* const kLabelsContainer = "labels";
const char* const kCountriesContainer = "countries";
const char* const kExplanationsContainer = "explanations";
const char* const kWebinfosContainer = "webinfos";
const char* const kCompanyRefsContainer = "companyrefs";

}  // namespace

MATDB_DEFINE_CLASS(TOMatdb_name, TOMatDBSubInfo,
                   {PropShortCode("lang", &TOMatdb_name::lang),
                    PropShortCode("country", &TOMatdb_name::country),
                    PropString("text", &TOMatdb_name::text)})
MATDB_DEFINE_CLASS(TOMatdb_label, TOMatDBSubInfo,
                   {PropString("name", &TOMatdb_label::name), PropString("text", &TOMatdb_label::text)})
MATDB_DEFINE_CLASS(TOMatdb_country, TOMatDBSubInfo,
                   {PropShortCode("name", &TOMatdb_country::name),
                    PropDate("sellingfrom", &TOMatdb_country::sellingfrom),
                    PropDate("sellinguntil", &TOMatdb_country::sellinguntil)})
MATDB_DEFINE_CLASS(TOMatdb_explanation, TOMatDBSubInfo,
                   {PropShortCode("lang", &TOMatdb_explanation::lang),
                    PropString("text", &TOMatdb_explanation::text)})
MATDB_DEFINE_CLASS(TOMatdb_webinfo, TOMatDBSubInfo,
                   {PropShortCode("country", &TOMatdb_webinfo::country),
                    PropShortCode("lang", &TOMatdb_webinfo::lang), PropString("mime", &TOMatdb_webinfo::mime),
                    PropFloat("size", &TOMatdb_webinfo::size), PropString("title", &TOMatdb_webinfo::title),
                    PropString("href", &TOMatdb_webinfo::href), PropString("text", &TOMatdb_webinfo::text)})
MATDB_DEFINE_CLASS(TOMatdb_companyref, TOMatDBSubInfo,
                   {PropString("reftype", &TOMatdb_companyref::reftype),
                    PropString("text", &TOMatdb_companyref::text)})
MATDB_DEFINE_CLASS(
    TOMatdb_information, TOMatDBSubInfo,
    {PropString("group", &TOMatdb_information::group), PropBoolean("wall", &TOMatdb_information::wall),
     PropBoolean("roof", &TOMatdb_information::roof), PropBoolean("floor", &TOMatdb_information::floor),
     PropBoolean("door", &TOMatdb_information::door), PropInteger("color", &TOMatdb_information::color),
     PropInteger("BrushStyle", &TOMatdb_information::BrushStyle)})

// ---------------------------------------------------------------------------------------------------------
// Entries

bool TOMatdb_name::IsEmpty() const {
  // Both codes may consist of blanks, but text is not trimmed here, so even one blank in it makes
  // the name count as filled.
  return blankCode(lang) && blankCode(country) && text.isEmpty();
}

bool TOMatdb_country::IsEmpty() const {
  return blankCode(name) && sellingfrom == 0 && sellinguntil == 0;
}

QString TOMatdb_country::GetCountrySellsToString(const QString& txtFrom, const QString& txtUntil) const {
  QString result;
  if (sellingfrom > 0) result = txtFrom + u' ' + QString::number(yearOfDayNumber(sellingfrom));
  if (sellinguntil > 0) result += u' ' + txtUntil + u' ' + QString::number(yearOfDayNumber(sellinguntil));
  // With "from" and "until" as texts, a start of 40179 alone gives "from 2010"; an end date alone
  // first gives " until 2010", and trimming removes that leading blank. Without dates the result
  // is empty.
  return TrimBlanks(result);
}

bool TOMatdb_explanation::IsEmpty() const {
  return blankCode(lang) && text.isEmpty();
}

bool TOMatdb_webinfo::IsEmpty() const {
  return blankCode(country) && blankCode(lang) && mime.isEmpty() && size == 0 && title.isEmpty() &&
         href.isEmpty() && text.isEmpty();
}

int TOMatdb_webinfo::GetLinkInfo(QString& defaultExt) const {
  const QString type = TrimBlanks(mime);
  // A known mime type decides alone; the address in href is looked at only when none matches.
  for (const TLinkType& t : kLinkTypes) {
    if (type.compare(QLatin1String(t.mime), Qt::CaseInsensitive) == 0) {
      defaultExt = QString::fromLatin1(t.ext);
      return t.kind;
    }
  }
  // The extension of the address: from its last dot, unless a path separator follows that dot.
  const QString address = TrimBlanks(href);
  const qsizetype dot = address.lastIndexOf(u'.');
  const qsizetype sep = std::max(address.lastIndexOf(u'/'), address.lastIndexOf(u'\\'));
  // "docs/sheet.txt" has its dot at 10 and its separator at 4 and gives ".txt"; "docs/v1.2/sheet"
  // has them at 7 and 9 and gives no extension. With neither, both positions are -1 and the
  // extension is empty as well.
  defaultExt = dot >= 0 && dot > sep ? address.mid(dot) : QString();
  return linkOther;
}

// ---------------------------------------------------------------------------------------------------------
// Information block

TMaterialsDBGroupKind TOMatdb_information::groupkind() const {
  return GroupKindFromName(group);
}

void TOMatdb_information::setGroupkind(int kind) {
  // The range is checked before the cast, so a number outside the enumeration, such as -1, empties
  // the group text.
  group = kind >= 0 && kind < kMaterialsDBGroupCount ? GroupKindName(TMaterialsDBGroupKind(kind)) : QString();
}

TMaterialsDBKindUsages TOMatdb_information::kindUsages() const {
  TMaterialsDBKindUsages u;
  u.set(matdbForWall, wall).set(matdbForRoof, roof).set(matdbForFloor, floor).set(matdbForDoor, door);
  return u;
}

void TOMatdb_information::setKindUsages(TMaterialsDBKindUsages usages) {
  wall = usages.test(matdbForWall);
  roof = usages.test(matdbForRoof);
  floor = usages.test(matdbForFloor);
  door = usages.test(matdbForDoor);
}

void TOMatdb_information::clear() {
  // Only the arrays are emptied; the group, usage flags, colour and brush style keep their values.
  for (TArrayOfOMatDB* a : {&Names, &Labels, &Countries, &Explanations, &Webinfos, &CompanyRefs})
    FreeArray(*a);
}

bool TOMatdb_information::IsEmpty() const {
  // An array counts by its size alone, so a single entry makes the block non-empty even if that
  // entry is itself empty.
  return group.isEmpty() && !wall && !roof && !floor && !door && color == 0 && BrushStyle == 0 &&
         Names.empty() && Labels.empty() && Countries.empty() && Explanations.empty() && Webinfos.empty() &&
         CompanyRefs.empty();
}

void TOMatdb_information::LoadFromXML(pugi::xml_node item, int XMLVersion) {
  TOMatDBSubInfo::LoadFromXML(item, XMLVersion);
  // Only the countries of sale put their entries without a code first; names keep the file's order.
  LoadArrayFromXML(item, XMLVersion, QString(), TOMatdb_name::StaticClass(), kNamesContainer, Names);
  LoadArrayFromXML(item, XMLVersion, QString(), TOMatdb_label::StaticClass(), kLabelsContainer, Labels);
  LoadArrayFromXML(item, XMLVersion, "name", TOMatdb_country::StaticClass(), kCountriesContainer, Countries);
  LoadArrayFromXML(item, XMLVersion, QString(), TOMatdb_explanation::StaticClass(), kExplanationsContainer,
                   Explanations);
  LoadArrayFromXML(item, XMLVersion, QString(), TOMatdb_webinfo::StaticClass(), kWebinfosContainer, Webinfos);
  LoadArrayFromXML(item, XMLVersion, QString(), TOMatdb_companyref::StaticClass(), kCompanyRefsContainer,
                   CompanyRefs);
  // The older form kept the usage flags on "kinds/kind": the properties are read again from that element,
  // each taking its default where the element lacks it.
  pugi::xml_node kind = XMLGetChild(XMLGetChild(item, "kinds", false, false), "kind", false, false);
  if (!kind) return;
  static const QString kMissing = QStringLiteral("\x01missing");
  // From here on the older form wins: a group or colour already read from the information element
  // is replaced by its default unless "kind" repeats it.
  for (const TMatDBProperty& prop : PropList()) {
    const QString value = XMLReadAttrString(kind, prop.Name, kMissing);
    const bool present = value != kMissing;
    setPropFromXMLText(prop, present ? value : QString(), present);
  }
}

pugi::xml_node TOMatdb_information::SaveToXML(pugi::xml_node ParentItem) const {
  pugi::xml_node elem = TOMatDBSubInfo::SaveToXML(ParentItem);
  SaveArrayToXML(elem, Names, kNamesContainer);
  SaveArrayToXML(elem, Labels, kLabelsContainer);
  SaveArrayToXML(elem, Countries, kCountriesContainer);
  SaveArrayToXML(elem, Explanations, kExplanationsContainer);
  SaveArrayToXML(elem, Webinfos, kWebinfosContainer);
  SaveArrayToXML(elem, CompanyRefs, kCompanyRefsContainer);
  return elem;
}

void TOMatdb_information::BinaryRead(TMatDBReader& reader) {
  // The arrays are read without a name to tell them apart, so the order must stay that of
  // BinaryWrite: a swap on one side would read labels as names.
  TOMatDBSubInfo::BinaryRead(reader);
  ReadArrayBinary(reader, Names, TOMatdb_name::StaticClass());
  ReadArrayBinary(reader, Labels, TOMatdb_label::StaticClass());
  ReadArrayBinary(reader, Countries, TOMatdb_country::StaticClass());
  ReadArrayBinary(reader, Explanations, TOMatdb_explanation::StaticClass());
  ReadArrayBinary(reader, Webinfos, TOMatdb_webinfo::StaticClass());
  ReadArrayBinary(reader, CompanyRefs, TOMatdb_companyref::StaticClass());
}

void TOMatdb_information::BinaryWrite(TMatDBWriter& writer) const {
  TOMatDBSubInfo::BinaryWrite(writer);
  for (const TArrayOfOMatDB* a : {&Names, &Labels, &Countries, &Explanations, &Webinfos, &CompanyRefs})
    WriteArrayBinary(writer, *a);
}

QString TOMatdb_information::GetPropertiesText() const {
  return TOMatDBSubInfo::GetPropertiesText() + GetArrayText(Names, kNamesContainer) +
         GetArrayText(Labels, kLabelsContainer) + GetArrayText(Countries, kCountriesContainer) +
         GetArrayText(Explanations, kExplanationsContainer) + GetArrayText(Webinfos, kWebinfosContainer) +
         GetArrayText(CompanyRefs, kCompanyRefsContainer);
}

void TOMatdb_information::FillAllCountries(QStringList& Countries_) const {
  // Each entry adds its own countries to the shared list; the parameter's underscore keeps it
  // apart from the member Countries, which is one of the arrays walked.
  for (const TArrayOfOMatDB* a : {&Names, &Labels, &Countries, &Explanations, &Webinfos, &CompanyRefs}) {
    for (const auto& e : *a) e->FillAllCountries(Countries_);
  }
}

void TOMatdb_information::SimplifyArrays() {
  // Names are keyed by country and language together, countries by their code alone; the other
  // arrays are left as they are.
  SimplifyArray(Names, {"country", "lang"}, true);
  SimplifyArray(Countries, {"name"}, true);
}

std::vector<TMatDBPathGroup> TOMatdb_information::PathGroups() const {
  // The groups point at this object's own arrays, so they must not be used after it is gone.
  // CompanyRefs has no group here.
  return {{"Name", &TOMatdb_name::StaticClass(), &Names, true},
          {"Label", &TOMatdb_label::StaticClass(), &Labels, true},
          {"Country", &TOMatdb_country::StaticClass(), &Countries, true},
          {"Explanation", &TOMatdb_explanation::StaticClass(), &Explanations, true},
          {"Webinfo", &TOMatdb_webinfo::StaticClass(), &Webinfos, true}};
}

int TOMatdb_information::IndexOfName(const QString& alang, const QString& acountry,
                                     const QString& aCaption) const {
  const QString lang = TrimBlanks(alang), country = TrimBlanks(acountry), caption = TrimBlanks(aCaption);
  for (std::size_t i = 0; i < Names.size(); ++i) {
    const auto& n = static_cast<const TOMatdb_name&>(*Names[i]);
    // All three tests must hold: "DE", "*", "*" finds the first name whose language is "de",
    // whatever its country and text.
    if (matchesOrAny(lang, n.lang) && matchesOrAny(country, n.country) && matchesOrAny(caption, n.text))
      return int(i);
  }
  return -1;
}

int TOMatdb_information::addName(const QString& alang, const QString& acountry, const QString& aCaption) {
  const QString caption = TrimBlanks(aCaption);
  const QString lang = TrimBlanks(alang).toLower();
  const QString country = TrimBlanks(acountry).toUpper();
  // A blank code is allowed and stands for no language or no country, but a filled one has to be
  // valid; nothing is stored before these checks pass.
  if (caption.isEmpty() || (!lang.isEmpty() && !IsValidLangCode(lang)) ||
      (!country.isEmpty() && !IsValidCountryCode(country)))
    return -1;
  // The caption is left open, so an existing name for the same language and country is reused:
  // adding " DE ", "ch", "Beton" and then "de", "CH", "Mauer" returns the same index and replaces
  // the text.
  int index = IndexOfName(lang, country, kAny);
  if (index < 0) index = AppendArrayItem(Names, TOMatdb_name::StaticClass());
  auto& n = static_cast<TOMatdb_name&>(*Names[std::size_t(index)]);
  n.lang = lang.left(kShortCodeLength);
  n.country = country.left(kShortCodeLength);
  n.text = caption;
  return index;
}

int TOMatdb_information::IndexOfCompanyRef(const QString& aRefType, const QString& aText) const {
  const QString type = TrimBlanks(aRefType), text = TrimBlanks(aText);
  for (std::size_t i = 0; i < CompanyRefs.size(); ++i) {
    const auto& r = static_cast<const TOMatdb_companyref&>(*CompanyRefs[i]);
    if (matchesOrAny(type, r.reftype) && matchesOrAny(text, r.text)) return int(i);
  }
  return -1;
}

int TOMatdb_information::addCompanyRef(const QString& aRefType, const QString& aText) {
  const QString type = TrimBlanks(aRefType), text = TrimBlanks(aText);
  // One of the two texts may be missing, but not both. No search is made, so adding the same pair
  // twice gives two entries; IndexOfCompanyRef tells beforehand whether one exists.
  if (type.isEmpty() && text.isEmpty()) return -1;
  const int index = AppendArrayItem(CompanyRefs, TOMatdb_companyref::StaticClass());
  auto& r = static_cast<TOMatdb_companyref&>(*CompanyRefs[std::size_t(index)]);
  r.reftype = type;
  r.text = text;
  return index;
}

int TOMatdb_information::IndexOfCountry(const QString& aName) const {
  return IndexOfCountryItem(Countries, aName);
}

int TOMatdb_information::addcountry(const QString& aName, TDateTime asellingfrom, TDateTime asellinguntil) {
  const QString code = TrimBlanks(aName);
  // A date alone is enough for an entry without a code; each accepted call appends, even if the
  // country is already listed.
  if (code.isEmpty() && asellingfrom == 0 && asellinguntil == 0) return -1;
  const int index = AppendArrayItem(Countries, TOMatdb_country::StaticClass());
  auto& c = static_cast<TOMatdb_country&>(*Countries[std::size_t(index)]);
  c.name = code.left(kShortCodeLength);
  c.sellingfrom = asellingfrom;
  c.sellinguntil = asellinguntil;
  return index;
}

TMatDBLabel TOMatdb_information::GetLabelRecord(int idx) const {
  TMatDBLabel rec;
  // A bad index returns the record as constructed, without the valid mark set below.
  if (idx < 0 || idx >= int(Labels.size())) return rec;
  const auto& l = static_cast<const TOMatdb_label&>(*Labels[std::size_t(idx)]);
  rec.valid = 1;
  rec.version = 1;
  // The record points into the label instead of copying, so it is usable only while that label
  // exists, and it shows later changes to its texts.
  rec.name = &l.name;
  rec.text = &l.text;
  return rec;
}
