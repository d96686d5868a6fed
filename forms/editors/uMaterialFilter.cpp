/*
 * Turns the settings of the material filter into conditions, tests materials against them, keeps
 * the settings as text and orders the list. MaterialFilterFromControls converts indexes,
 * millimetres and check lists; MaterialFilterFacts takes the matching values from a material;
 * MaterialPassesFilter then only compares the two. Names, ids, references and class codes are
 * compared in upper case, so both sides must be raised alike. FilterSettingsToText and
 * FilterSettingsFromText share one set of short keys, and a key changed in one must change in the
 * other. The order of the references has its own text.
 */
#include "uMaterialFilter.h"

#include <QLocale>

#include <algorithm>
#include <vector>

#include "uConstructionMaterial.h"
#include "uDisplayNumbers.h"
#include "uHelpers.h"
#include "uMatDBGroups.h"
#include "uMatDBLayers.h"
#include "uMatDBMaterials.h"
#include "uMaterialsDB.h"

namespace {

// Escape sign and separator inside the value of one check list; the comma text around the pairs
// has its own quoting.
constexpr QChar kListEscape = u'%';
constexpr QChar kListSeparator = u'|';
constexpr double kMillimetresPerMetre = 1000.0;
// A millionth of a millimetre: far below any thickness a library states.
constexpr long double kThicknessToleranceM = 1e-9L;

// The default serves the entry without restriction and also any index out of range: with all bits
// set, MaterialPassesFilter skips its usage test.
TMaterialsDBKindUsages usagesOfEntry(int index) {
  TMaterialsDBKindUsages u;
  switch (index) {
    case usageEntryRoof:
      u.set(matdbForRoof);
      break;
    case usageEntryWall:
      u.set(matdbForWall);
      break;
    case usageEntryFloor:
      u.set(matdbForFloor);
      break;
    case usageEntryDoor:
      u.set(matdbForDoor);
      break;
    default:
      u.set();
      break;
  }
  return u;
}

TMaterialFilter::TClassFilter classFilter(const TFilterCheckList& list) {
  TMaterialFilter::TClassFilter f;
  // Any checked entry restricts, all of them too: then a material passes with a listed class or (entry
  // "undefined") without one. An unchecked list restricts nothing; clearing the filter unchecks the class
  // lists, so it hides nothing.
  f.active = list.checkedCount() > 0;
  if (!f.active) return f;
  for (int i = 0; i < list.count(); ++i) {
    if (!list.checked.value(i)) continue;
    // An empty code marks the entry "undefined". It goes into a flag of its own, because it has to
    // match materials without security data as well as those with an empty class.
    const QString code = list.codes.value(i);
    if (code.isEmpty())
      f.undefined = true;
    else
      f.codes << code.toUpper();
  }
  return f;
}

// With "undefined" and one class checked, an empty value passes by the first test and the listed
// class by the second. Without "undefined", a material that states no class fails an active list.
bool passesClass(const TMaterialFilter::TClassFilter& f, bool hasSecurity, const QString& value) {
  if (!f.active) return true;
  if (f.undefined && (!hasSecurity || value.isEmpty())) return true;
  return !value.isEmpty() && f.codes.contains(value.toUpper());
}

// Blank, comma and bar are handed over for escaping, since a bare bar inside a text would be read
// back as two entries.
QString listValue(const TFilterCheckList& list) {
  static const TSysCharSet escaped = MakeCharSet(u" ,|");
  QStringList pieces;
  for (int i = 0; i < list.count(); ++i)
    if (list.checked.value(i)) pieces << EscapeString(list.texts[i], kListEscape, TSysCharSet(), escaped);
  return pieces.join(kListSeparator);
}

// A list without pair: every entry checked (reference and eco lists, where that restricts nothing), or none
// (class lists, where it restricts nothing).
void listFromValue(TFilterCheckList& list, const QString* value, bool absentChecksAll) {
  if (!value) {
    list.setAll(absentChecksAll);
    return;
  }
  // A pair that is present describes the whole selection, so all marks are cleared first. A stored
  // text that the list no longer holds is ignored, and entries with equal texts are all checked.
  list.setAll(false);
  for (const QString& piece : value->split(kListSeparator)) {
    const QString text = UnescapeString(piece, kListEscape);
    for (int i = 0; i < list.count(); ++i)
      if (list.texts[i].compare(text, Qt::CaseInsensitive) == 0) list.checked[i] = true;
  }
}

// The items joined by commas, an item that is empty or holds a blank, a control character, a comma or a
// double quote enclosed in double quotes (inner ones doubled), so that SplitCommaText gives them back.
QString joinCommaText(const QStringList& items) {
  QStringList out;
  out.reserve(items.size());
  for (const QString& item : items) {
    const bool quote = item.isEmpty() || std::any_of(item.cbegin(), item.cend(), [](QChar c) {
                         return c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"');
                       });
    if (!quote) {
      out << item;
      continue;
    }
    // Inner quotes are doubled before the outer ones are added, so the item Na=5" tube becomes
    // "Na=5"" tube".
    QString q = item;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    out << QLatin1Char('"') + q + QLatin1Char('"');
  }
  return out.join(QLatin1Char(','));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

int TFilterCheckList::checkedCount() const {
  return int(std::count(checked.cbegin(), checked.cend(), true));
}

// Both extremes count as no restriction: of four entries, one to three checked restrict, none or
// four do not. Class lists follow the rule in classFilter instead.
bool TFilterCheckList::restricts() const {
  const int n = checkedCount();
  return n > 0 && n < count();
}

// Built anew from the number of texts, so afterwards there is exactly one mark per text, whatever
// was there before.
void TFilterCheckList::setAll(bool on) {
  checked = QList<bool>(texts.size(), on);
}

// A null code means that the text serves as code, whereas an empty code that is not null is kept.
// The entry "undefined" of a class list must therefore be added with an empty, not a null, string.
void TFilterCheckList::add(const QString& text, const QString& code) {
  texts << text;
  codes << (code.isNull() ? text : code);
  checked << false;
}

// Record and layer may each be missing; the fields they supply then keep their defaults. The
// address of the material is kept so that MaterialPassesFilter can recognise the preselected one
// by identity, not by name.
TMaterialFilterFacts MaterialFilterFacts(const TMaterial& m, const TMaterialLCACheck& lcaCheck) {
  TMaterialFilterFacts f;
  f.material = &m;
  f.name = m.TranslatedName().toUpper();
  if (const TSimpleMaterialDB* rec = m.ParentMaterial()) {
    f.recordId = rec->id.toUpper();
    f.stillForSale = rec->IsStillForSale(m.CountryCode());
  }
  if (const TOMatdb_layer* layer = m.ParentMatLayer()) {
    f.layerId = layer->id.toUpper();
    if (const TOMatdb_security* sec = layer->GetSecurityInfo(m.CountryCode())) {
      f.hasSecurity = true;
      f.fireRes = sec->FireResis;
      f.fireComb = sec->FireComb;
      f.fireSmoke = sec->FireSmoke;
      f.fireReact = sec->FireReact;
    }
  }
  f.reference = m.displayReference();
  f.country = m.CountryCode();
  f.group = int(m.GroupKind());
  f.fixedThickness = m.FixedThickness();
  f.conductivity = m.Conductivity();
  f.muMean = m.Mu_Mean();
  f.usages = m.kindUsages();
  // Without a check function this is false, and with onlyLCA set the material is then rejected
  // unless it is the preselected one.
  f.hasLCA = lcaCheck && lcaCheck(m);
  return f;
}

TMaterialFilter MaterialFilterFromControls(const TMaterialFilterControls& c) {
  TMaterialFilter f;
  // Index 0 is the entry without restriction, and an index beyond the list falls back to the same
  // meaning.
  f.group = c.groupIndex > 0 ? c.groupNumbers.value(c.groupIndex, kNoGroupFilter) : kNoGroupFilter;
  // The controls hold millimetres and the materials metres, so 120 becomes 0.12.
  f.thickMin = c.thickMinMM / kMillimetresPerMetre;
  f.thickMax = c.thickMaxMM / kMillimetresPerMetre;
  f.conductivityLT = c.conductivityLT;
  f.muMeanGT = c.muMeanGT;
  f.notForSale = c.notForSale;
  f.onlyLCA = c.onlyLCA;
  // Every reference checked restricts nothing, also for materials whose reference is not listed (none).
  if (c.references.checkedCount() < c.references.count())
    for (int i = 0; i < c.references.count(); ++i)
      if (c.references.checked.value(i)) f.references << c.references.texts[i].toUpper();
  f.country = c.countryIndex > 0 ? c.countries.value(c.countryIndex) : QString();
  f.usages = usagesOfEntry(c.usageIndex);
  f.name = TrimBlanks(c.name).toUpper();
  f.fireRes = classFilter(c.fireRes);
  f.fireComb = classFilter(c.fireComb);
  f.fireSmoke = classFilter(c.fireSmoke);
  f.fireReact = classFilter(c.fireReact);
  return f;
}

// The conditions are joined by "and". The preselected material is tested first, so it stays in the
// list whatever the other settings say. A limit of 0, an empty text or an empty list switches its
// condition off.
bool MaterialPassesFilter(const TMaterialFilterFacts& m, const TMaterialFilter& f) {
  if (f.preselected && m.material == f.preselected) return true;
  if (!f.references.isEmpty() && !f.references.contains(m.reference.toUpper())) return false;
  if (!passesClass(f.fireRes, m.hasSecurity, m.fireRes) ||
      !passesClass(f.fireComb, m.hasSecurity, m.fireComb) ||
      !passesClass(f.fireSmoke, m.hasSecurity, m.fireSmoke) ||
      !passesClass(f.fireReact, m.hasSecurity, m.fireReact))
    return false;
  // Only a fixed thickness can violate the limits; a material without one passes them all.
  if (m.fixedThickness > 0) {
    // Bounds included: a thickness stored as the double nearest a whole number of millimetres equals it.
    if (f.thickMin > 0 && m.fixedThickness < f.thickMin - kThicknessToleranceM) return false;
    // With a maximum of 120 mm, a thickness that differs from 0.12 m only by rounding passes,
    // while 0.12001 m is out.
    if (f.thickMax > 0 && m.fixedThickness > f.thickMax + kThicknessToleranceM) return false;
  }
  if (f.group != kNoGroupFilter && m.group != f.group) return false;
  // A material that names no country passes for every chosen country.
  if (!f.country.isEmpty() && !m.country.isEmpty() && m.country.compare(f.country, Qt::CaseInsensitive) != 0)
    return false;
  // The typed text may stand anywhere in the name, the record id or the layer id, so an id can be
  // searched for like a name.
  if (!f.name.isEmpty() && !m.name.contains(f.name) && !m.recordId.contains(f.name) &&
      !m.layerId.contains(f.name))
    return false;
  // These limits are exclusive, unlike those of the thickness: a value equal to the limit is
  // rejected. The negated form also rejects a value that is not a number.
  if (f.muMeanGT > 0 && !(m.muMean > f.muMeanGT)) return false;
  if (f.conductivityLT > 0 && !(m.conductivity < f.conductivityLT)) return false;
  // A material without any usage mark passes for every usage. Otherwise one common bit is enough,
  // so one marked for roof and wall passes for wall.
  if (!f.usages.all() && m.usages.any() && (m.usages & f.usages).none()) return false;
  if (!f.notForSale && !m.stillForSale) return false;
  if (f.onlyLCA && !m.hasLCA) return false;
  return true;
}

// Settings at their unrestricted value are left out, while the two switches are written each time.
// With only the name "wool" set, the text is Na=wool,nfs=0,lca=0.
QString FilterSettingsToText(const TMaterialFilterControls& c) {
  QStringList pairs;
  const auto add = [&pairs](const char* name, const QString& value) {
    pairs << QString::fromLatin1(name) + QLatin1Char('=') + value;
  };
  const auto addNumber = [&add](const char* name, double value) {
    if (value > 0) add(name, FloatToStrDot(value));
  };
  const auto addList = [&add](const char* name, const TFilterCheckList& list) {
    if (list.restricts()) add(name, listValue(list));
  };
  // A class list restricts as soon as one entry is checked (all of them too).
  const auto addClassList = [&add](const char* name, const TFilterCheckList& list) {
    if (list.checkedCount() > 0) add(name, listValue(list));
  };
  if (!c.name.isEmpty()) add("Na", c.name);
  addNumber("Tmi", c.thickMinMM);
  addNumber("Tma", c.thickMaxMM);
  addNumber("la", c.conductivityLT);
  addNumber("mu", c.muMeanGT);
  if (c.usageIndex > 0) add("Ki", QString::number(c.usageIndex));
  addList("ref", c.references);
  addClassList("fireComb", c.fireComb);
  addClassList("fireSmoke", c.fireSmoke);
  addClassList("fireRes", c.fireRes);
  addList("ecoProduct", c.ecoProduct);
  // The group is stored by its number and not by its place in the list, so the text keeps its
  // meaning when the entries are ordered differently.
  if (c.groupIndex > 0) add("grp", QString::number(c.groupNumbers.value(c.groupIndex, kNoGroupFilter)));
  if (c.countryIndex > 0) add("cy", c.countries.value(c.countryIndex));
  add("nfs", c.notForSale ? QStringLiteral("1") : QStringLiteral("0"));
  add("lca", c.onlyLCA ? QStringLiteral("1") : QStringLiteral("0"));
  return joinCommaText(pairs);
}

// The group numbers, countries and check list texts must be filled in before the call, because the
// stored values are looked up in them.
void FilterSettingsFromText(const QString& text, TMaterialFilterControls& c) {
  QHash<QString, QString> pairs;  // names as written; the first of a name counts
  for (const QString& item : SplitCommaText(text)) {
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    // Only the first "=" separates, so a value may contain more of them; an item without a name
    // before it is skipped.
    if (eq <= 0) continue;
    const QString name = item.left(eq);
    if (!pairs.contains(name)) pairs.insert(name, item.mid(eq + 1));
  }
  const auto value = [&pairs](const char* name) { return pairs.value(QString::fromLatin1(name)); };
  const auto number = [&value](const char* name) { return double(StrToFloatDotDef(value(name), 0)); };
  const auto index = [&value](const char* name, int count) {
    bool ok = false;
    const int i = value(name).toInt(&ok);
    return ok && i >= 0 && i < count ? i : 0;
  };
  // The null pointer tells a missing pair from one with an empty value: the first applies the
  // default of the list, the second is matched like any other value.
  const auto list = [&pairs](const char* name, TFilterCheckList& l, bool absentChecksAll = true) {
    const auto it = pairs.constFind(QString::fromLatin1(name));
    listFromValue(l, it == pairs.constEnd() ? nullptr : &it.value(), absentChecksAll);
  };
  c.name = value("Na");
  c.thickMinMM = number("Tmi");
  c.thickMaxMM = number("Tma");
  c.conductivityLT = number("la");
  c.muMeanGT = number("mu");
  c.usageIndex = index("Ki", kMaterialUsageEntryCount);
  c.groupIndex = 0;
  bool groupRead = false;
  const int group = value("grp").toInt(&groupRead);
  if (groupRead && group >= 0 && group < int(c.groupNumbers.size())) {
    // An unknown number gives -1 here, and together with the first entry it ends as index 0, no
    // restriction.
    const int at = int(c.groupNumbers.indexOf(group));
    c.groupIndex = at > 0 ? at : 0;
  }
  list("ref", c.references);
  list("fireComb", c.fireComb, false);
  list("fireSmoke", c.fireSmoke, false);
  list("fireRes", c.fireRes, false);
  list("ecoProduct", c.ecoProduct);
  c.countryIndex = 0;
  const QString country = value("cy");
  for (int i = 1; i < c.countries.size() && !country.isEmpty(); ++i)
    if (c.countries[i].compare(country, Qt::CaseInsensitive) == 0) {
      c.countryIndex = i;
      break;
    }
  c.notForSale = value("nfs") == QLatin1String("1");
  c.onlyLCA = value("lca") == QLatin1String("1");
}

// Texts, codes and marks are parallel lists and must move together, or an entry would take over
// the code or mark of another. A list of a different length is left alone, as the positions need
// not exist in it.
void MoveFilterCheckEntry(TFilterCheckList& list, int from, int to) {
  const int n = list.count();
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  list.texts.move(from, to);
  if (list.codes.size() == n) list.codes.move(from, to);
  if (list.checked.size() == n) list.checked.move(from, to);
}

QString ReferenceOrderToText(const TFilterCheckList& list) {
  QStringList lines;
  for (int i = 0; i < list.count(); ++i) lines << list.texts[i] + QLatin1Char('=') + QString::number(i);
  return joinCommaText(lines);
}

// Each reference found is moved to the next free place at the front. With the list A, B, C and the
// text C=0,A=1, C moves to the front (C, A, B), A already stands at place 1, and B follows.
// Entries that the text does not name keep their order behind the others; the number after "=" is
// not read, only the sequence counts.
void ApplyReferenceOrder(TFilterCheckList& list, const QString& text) {
  int next = 0;
  for (const QString& line : SplitCommaText(text)) {
    // Cut at the last "=", since a reference may contain one itself; a line without any is taken
    // whole.
    const QString reference = line.left(line.lastIndexOf(QLatin1Char('=')));
    for (int i = next; i < list.count(); ++i)
      if (list.texts[i].compare(reference, Qt::CaseInsensitive) == 0) {
        MoveFilterCheckEntry(list, i, next++);
        break;
      }
  }
}

// Sorts positions instead of the three lists, which are then rebuilt from them, so that code and
// mark stay with their text. The stable sort keeps entries that differ only in case in their
// former order.
void SortFilterCheckList(TFilterCheckList& list) {
  std::vector<int> order(size_t(list.count()));
  for (int i = 0; i < list.count(); ++i) order[size_t(i)] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return list.texts[a].compare(list.texts[b], Qt::CaseInsensitive) < 0;
  });
  TFilterCheckList sorted;
  for (int i : order) {
    sorted.texts << list.texts[i];
    sorted.codes << list.codes.value(i);
    sorted.checked << list.checked.value(i);
  }
  list = sorted;
}

namespace {

// The name as the list compares it: the translated name, and the fixed thickness in mm padded with zeros, so
// that thicknesses of one name follow in the order of their values.
constexpr int kSortThicknessWidth = 9;
constexpr int kSortThicknessDecimals = 2;
// A thickness of 0.08 m gives 000080.00 and 0.12 m gives 000120.00, nine characters each. Without
// the zeros, "120.00" would come before "80.00" in a text comparison.
QString materialSearchText(const TMaterial& m) {
  QString text = m.TranslatedName();
  if (m.FixedThickness() > 0)
    text += QStringLiteral(" (") +
            QStringLiteral("%1").arg(double(m.FixedThickness()) * kMillimetresPerMetre, kSortThicknessWidth,
                                     'f', kSortThicknessDecimals, QLatin1Char('0')) +
            QStringLiteral(" mm)");
  return text;
}

template <typename T>
int compareValues(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Lower case first, so that case does not decide the order. localeAwareCompare promises only the
// sign of its result, which is therefore brought to -1, 0 or 1.
int compareTexts(const QString& a, const QString& b) {
  const int c = QString::localeAwareCompare(a.toLower(), b.toLower());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

// The order is ascending. Columns 7 and 8 have few distinct values, so equal rows are ordered by
// name and thickness; other columns return 0 for equal values, and an unknown column treats all
// rows as equal.
int CompareMaterialsForList(const TMaterial& a, const TMaterial& b, int column, TLCADataVersion dataVersion) {
  switch (column) {
    case 0:
      return compareTexts(materialSearchText(a), materialSearchText(b));
    case 1:
      return compareValues(a.FixedThickness(), b.FixedThickness());
    case 2:
      return compareValues(a.Conductivity(), b.Conductivity());
    case 3:
      return compareValues(a.Mu_Mean(), b.Mu_Mean());
    case 4:
      return compareValues(a.yeardate(), b.yeardate());
    case 5:
      return compareTexts(a.displayReference(), b.displayReference());
    case 6:
      return compareTexts(a.CountryCode(), b.CountryCode());
    case 7:
      if (const int c = compareValues(a.IsLCAOk(dataVersion), b.IsLCAOk(dataVersion))) return c;
      return compareTexts(materialSearchText(a), materialSearchText(b));
    case 8:
      // Colour decides before hatch, so groups drawn in the same colour stand together.
      if (const int c = compareValues(GroupKindColor(a.GroupKind()), GroupKindColor(b.GroupKind()))) return c;
      if (const int c = compareValues(int(GroupKindHatch(a.GroupKind())), int(GroupKindHatch(b.GroupKind()))))
        return c;
      return compareTexts(materialSearchText(a), materialSearchText(b));
    default:
      return 0;
  }
}

// Has the form of materialSearchText, but with the thickness formatted for display and not padded,
// as a person would type it.
QString MaterialTypingText(const TMaterial& m) {
  QString text = m.TranslatedName();
  if (m.FixedThickness() > 0)
    text += QStringLiteral(" (") +
            FormatDisplayNumber(double(m.FixedThickness()) * kMillimetresPerMetre, kSortThicknessDecimals) +
            QStringLiteral(" mm)");
  return text;
}

// Only the length of the shorter text is compared, so the row "Wool" matches both "wo" and
// "woollen". Empty texts are refused first, because a comparison over zero characters would match
// every row.
bool TypedTextMatches(const QString& typed, const QString& rowText) {
  if (typed.isEmpty() || rowText.isEmpty()) return false;
  const qsizetype n = std::min(typed.size(), rowText.size());
  return QStringView(typed).left(n).compare(QStringView(rowText).left(n), Qt::CaseInsensitive) == 0;
}
