/*
 * Turns a material library into one wide table and back. On export each material yields a row with
 * its type, then rows for its information entries, its layers or variations and its stored
 * construction. On import the header is matched by name to the program's columns; a filled type
 * cell starts a new material, and the rows after it add to that material until the next type cell
 * or the end of the text. Both directions use the property lists of the classes and the same
 * column naming, so a property goes out and comes in through the same column.
 */
#include "uMatDBCsv.h"

#include <QFile>

#include <stdexcept>

#include "uHelpers.h"
#include "uHelpersFiles.h"
#include "uMatDBDate.h"

namespace {

const QChar kEscape(u'\\');
const QString kIdCol = QStringLiteral("id");
const QString kRefCol = QStringLiteral("reflayerorvar");
const QString kTypeCol = QStringLiteral("type");
const QString kLangCol = QStringLiteral("lang");
const QString kCountryCol = QStringLiteral("country");
const QString kNameCol = QStringLiteral("name");
const QString kCRLF = QStringLiteral("\r\n");
// Columns of the rows of layers and variations, after the property columns: the group a row belongs to,
// the identifier and aliases of the layer or variation (on a row of its own), and the data versions of an
// LCA entry ("version=code" joined by '|', "=1" appended for a version without data set).
const QString kSubGroupCol = QStringLiteral("subgroup");
const QString kSubIdCol = QStringLiteral("subid");
const QString kSubAliasesCol = QStringLiteral("subaliases");
const QString kLCAVersionsCol = QStringLiteral("lcaversions");

// The column of a property of a class: the property name, except for the entry texts of the information.
QString columnName(const TOMatDBClass& cls, const QString& prop) {
  // Holds a reference to the class object, because the match below is by address. The same
  // property name can therefore go to different columns: "name" becomes "label_name" for a label
  // but "country" for a country.
  static const struct {
    const TOMatDBClass& cls;
    const char* prop;
    const char* column;
  } renamed[] = {
      {TOMatdb_name::StaticClass(), "text", "name"},
      {TOMatdb_label::StaticClass(), "name", "label_name"},
      {TOMatdb_label::StaticClass(), "text", "label"},
      {TOMatdb_country::StaticClass(), "name", "country"},
      {TOMatdb_explanation::StaticClass(), "text", "explanation"},
      {TOMatdb_webinfo::StaticClass(), "text", "webinfo"},
      {TOMatdb_companyref::StaticClass(), "text", "companyref"},
  };
  for (const auto& r : renamed)
    if (&r.cls == &cls && prop == QLatin1String(r.prop)) return QString::fromLatin1(r.column);
  // Properties not listed keep their own name, so classes that have a property of the same name
  // share one column. That is harmless in a row written for a single object, but on import one
  // cell can feed several classes.
  return prop;
}

// Keeps the first spelling and position of a name; a later one that SameText treats as equal is
// dropped. Column indices rely on this uniqueness.
void addUnique(TAStrings& list, const QString& text) {
  for (const QString& s : list)
    if (SameText(s, text)) return;
  list.append(text);
}

// Gives the first match, or -1 when the column is absent. Callers that index without testing for
// -1 depend on the column being part of MaterialCSVColumns().
int indexOfColumn(const QString& name, const TAStrings& columns) {
  for (int i = 0; i < columns.size(); ++i)
    if (SameText(columns[i], name)) return i;
  return -1;
}

// Array properties get no column, since their elements are written as rows of their own.
void addClassColumns(TAStrings& columns, const TOMatDBClass& cls) {
  for (const TMatDBProperty& p : cls.Properties())
    if (p.Kind != TMatDBPropKind::Array) addUnique(columns, columnName(cls, p.Name));
}

// The order must match infoArrays() and the key lists in readInformationRow(): the three are
// paired by index, so a class inserted in only one of them would put entries of one type into the
// array of another.
const std::vector<const TOMatDBClass*>& infoEntryClasses() {
  static const std::vector<const TOMatDBClass*> classes = {
      &TOMatdb_name::StaticClass(),    &TOMatdb_label::StaticClass(),
      &TOMatdb_country::StaticClass(), &TOMatdb_explanation::StaticClass(),
      &TOMatdb_webinfo::StaticClass(), &TOMatdb_companyref::StaticClass()};
  return classes;
}

// The pointers lead into the given information block and are valid only as long as it lives. The
// order is that of infoEntryClasses().
std::vector<TArrayOfOMatDB*> infoArrays(TOMatdb_information& info) {
  return {&info.Names, &info.Labels, &info.Countries, &info.Explanations, &info.Webinfos, &info.CompanyRefs};
}

// The cell text of a property.
QString cellOf(const TOMatDBBase& obj, const TMatDBProperty& p) {
  switch (p.Kind) {
    case TMatDBPropKind::Integer:
    case TMatDBPropKind::Int64:
    case TMatDBPropKind::Boolean:
      return QString::number(p.GetInt(obj));
    case TMatDBPropKind::Float:
    case TMatDBPropKind::Date:
      return FloatToStrDot(p.GetFloat(obj));
    case TMatDBPropKind::String:
    case TMatDBPropKind::ShortCode:
      return RemoveNulChars(p.GetText(obj));
    case TMatDBPropKind::Enumeration:
      // By its value name, as the XML form writes it, so that an import gives the value back.
      return p.EnumName(p.GetInt(obj));
    // Kinds without a cell form, such as arrays, give an empty text, which the import takes as "no
    // value".
    default:
      return QString();
  }
}

// Appends the object's row.
void addRow(const TOMatDBBase& obj, const TAStrings& columns, QList<TAStrings>& table, const QString& ref) {
  TAStrings row;
  // The row gets its full width first, so that cells can be set by index and columns of other
  // classes stay empty.
  for (int i = 0; i < columns.size(); ++i) row.append(QString());
  // The column list must contain the reference column, as the index is not tested here.
  if (!ref.isEmpty()) row[indexOfColumn(kRefCol, columns)] = ref;
  for (const TMatDBProperty& p : obj.PropList()) {
    const int c = indexOfColumn(columnName(obj.ClassType(), p.Name), columns);
    if (c >= 0 && p.Kind != TMatDBPropKind::Array) row[c] = cellOf(obj, p);
  }
  table.append(row);
}

// Sets the object's properties from a row; true when a non-key cell gave data.
bool readRow(TOMatDBBase& obj, const TAStrings& columns, const TAStrings& row, const QList<int>& keys) {
  bool any = false;
  for (const TMatDBProperty& p : obj.PropList()) {
    if (p.Kind == TMatDBPropKind::Array) continue;
    const int c = indexOfColumn(columnName(obj.ClassType(), p.Name), columns);
    // An empty or absent cell leaves the property untouched instead of clearing it. This matters
    // because one material is offered several rows, and a later row must not wipe what an earlier
    // one set.
    if (c < 0 || c >= row.size() || row[c].isEmpty()) continue;
    // Counted before the cell is parsed, so a filled cell is data even if its text turns out not
    // to be a number. With keys {country}, a row holding only "DE" under country returns false;
    // one more filled cell of the object makes it true.
    if (!keys.contains(c)) any = true;
    const QString cell = row[c];
    switch (p.Kind) {
      case TMatDBPropKind::Integer:
      case TMatDBPropKind::Int64: {
        bool ok = false;
        const qint64 v = cell.trimmed().toLongLong(&ok);
        // Text that is not a whole number, such as "1.5", fails the conversion and the property
        // keeps its value; no error is raised.
        if (ok) p.SetInt(obj, v);
        break;
      }
      case TMatDBPropKind::Boolean:
        // Only "0" means false; every other non-empty text sets the property to 1.
        p.SetInt(obj, cell.trimmed() == u"0" ? 0 : 1);
        break;
      case TMatDBPropKind::Float:
      case TMatDBPropKind::Date: {
        long double v = 0;
        if (TryStrToFloatDot(cell.trimmed(), v)) p.SetFloat(obj, v);
        break;
      }
      case TMatDBPropKind::Enumeration: {
        // A value name (case ignored); an unknown one leaves the property as it was.
        const int v = p.EnumOrdinal(cell.trimmed());
        if (v >= 0) p.SetInt(obj, v);
        break;
      }
      default:
        p.SetText(obj, RemoveNulChars(cell));
        break;
    }
  }
  return any;
}

// A new object of the class reads the row and is appended when it took data.
void readArrayItem(TOMatDBBase& owner, const TAStrings& columns, const TAStrings& row, const QList<int>& keys,
                   const TOMatDBClass& cls, TArrayOfOMatDB& items, bool& took) {
  // The item is built before it is known whether the row concerns it. If no cell counts as data it
  // is destroyed on return, and the array stays as it was.
  std::unique_ptr<TOMatDBBase> item = cls.Create(&owner);
  if (!readRow(*item, columns, row, keys)) return;
  items.push_back(std::move(item));
  // Is set but not reset here, so a caller can pass one flag through several calls and learn
  // whether at least one of them kept an item.
  took = true;
}

void addInformationRows(const TOMatdb_information& info, const TAStrings& columns, QList<TAStrings>& table,
                        TAStrings& firstRow) {
  // The block's own properties go into the material's first row rather than a new one; only the
  // entries of its arrays get separate rows.
  for (const TMatDBProperty& p : info.PropList()) {
    const int c = indexOfColumn(p.Name, columns);
    if (c >= 0 && p.Kind != TMatDBPropKind::Array) firstRow[c] = cellOf(info, p);
  }
  // The const is cast away only because infoArrays() hands out non-const pointers for the import;
  // the arrays are just read here.
  for (TArrayOfOMatDB* a : infoArrays(const_cast<TOMatdb_information&>(info)))
    for (const auto& e : *a) addRow(*e, columns, table, QString());
}

void readInformationRow(TOMatdb_information& info, const TAStrings& columns, const TAStrings& row) {
  // The row is read into the block itself and then offered to all six entry classes, so one row
  // can add up to one entry to each array.
  readRow(info, columns, row, {});
  const int lang = indexOfColumn(kLangCol, columns), country = indexOfColumn(kCountryCol, columns);
  // One key list per class, in the order of infoEntryClasses(). A names row with only lang and
  // country filled adds nothing, while a text under "name" makes it an entry. A column index of -1
  // in a list has no effect, as readRow() skips absent columns first.
  const QList<QList<int>> keys = {{lang, country}, {}, {country}, {lang}, {lang, country}, {}};
  const std::vector<TArrayOfOMatDB*> arrays = infoArrays(info);
  bool took = false;
  for (std::size_t i = 0; i < arrays.size(); ++i)
    readArrayItem(info, columns, row, keys[int(i)], *infoEntryClasses()[i], *arrays[i], took);
}

QString lcaVersionsText(const TOMatdb_lca& entry) {
  QStringList parts;
  // Version "1" with code "abc" gives "1=abc"; a disabled version "2" without a code gives "2==1".
  // Joined, the cell reads "1=abc|2==1".
  for (const auto& v : entry.versions) {
    const auto& version = static_cast<const TOMatdb_lcaVersion&>(*v);
    parts << version.id + u'=' + version.code + (version.disabled ? QStringLiteral("=1") : QString());
  }
  return parts.join(u'|');
}

void readLCAVersions(TOMatdb_lca& entry, const QString& text) {
  for (const QString& part : text.split(u'|', Qt::SkipEmptyParts)) {
    // Empty parts between the "=" signs are kept, so "2==1" splits into "2", "" and "1": no code,
    // disabled. Missing parts read as empty, hence "1=abc" is an enabled version. A part without a
    // version name is skipped.
    const QStringList f = part.split(u'=');
    if (f.value(0).trimmed().isEmpty()) continue;
    entry.AddVersion(f.value(0).trimmed(), f.value(1).trimmed(), f.value(2).trimmed() == u"1");
  }
}

QString cellAt(const TAStrings& row, const TAStrings& columns, const QString& name) {
  const int c = indexOfColumn(name, columns);
  return c >= 0 && c < row.size() ? row[c] : QString();
}

template <class Item>
void readSubRow(TArrayOfOMatDB& items, TBasicMaterialDB& mat, const QString& ref, const TAStrings& columns,
                const TAStrings& row) {
  // A single layer or variation that has no reference yet takes the one of this row, so the row
  // fills it instead of adding a second item beside it.
  if (items.size() == 1) {
    auto& only = static_cast<Item&>(*items[0]);
    if (only.FRefHelperWhenLoading.isEmpty()) only.FRefHelperWhenLoading = ref;
  }
  Item* target = nullptr;
  for (const auto& it : items)
    if (SameText(static_cast<Item&>(*it).FRefHelperWhenLoading, ref)) target = static_cast<Item*>(it.get());
  // A new item is held apart from the array until the row has given it data; a row with nothing
  // but a reference leaves no empty layer or variation behind.
  std::unique_ptr<Item> fresh;
  if (!target) {
    fresh = std::make_unique<Item>(&mat);
    fresh->FRefHelperWhenLoading = ref;
    target = fresh.get();
  }
  const int country = indexOfColumn(kCountryCol, columns), lang = indexOfColumn(kLangCol, columns);
  bool took = false;
  // The identity row of the layer or variation.
  if (const QString id = cellAt(row, columns, kSubIdCol); !id.isEmpty()) {
    // Aliases are replaced together with the identifier, even by an empty cell. Without an
    // identifier in the row, both stay as they are.
    target->id = id;
    target->aliases = cellAt(row, columns, kSubAliasesCol);
    took = true;
  }
  // A row that names its group goes to that group only; files without the column spread each row over the
  // groups, the impact rows of a layer then coming back as LCA entries.
  const QString group = cellAt(row, columns, kSubGroupCol);
  const bool isLayer = std::is_same_v<Item, TOMatdb_layer>;
  for (const auto& g : target->Groups()) {
    if (!group.isEmpty() ? !SameText(group, QLatin1String(g.name))
                         : isLayer && g.name == QLatin1String("lcia"))
      continue;
    // Country, and for the vacoustic class also language, only qualify an entry; alone they must
    // not create one.
    const QList<int> keys =
        g.itemClass == &TOMatdb_vacoustic::StaticClass() ? QList<int>{country, lang} : QList<int>{country};
    TArrayOfOMatDB& entries = target->*g.items;
    // The flag may already be set by the identity cells or an earlier group, so only the growth of
    // the array shows that this call appended an entry and that back() is the one to receive the
    // versions.
    const std::size_t before = entries.size();
    readArrayItem(*target, columns, row, keys, *g.itemClass, entries, took);
    if (entries.size() > before && g.items == &TOMatdb_layerBase::lca)
      readLCAVersions(static_cast<TOMatdb_lca&>(*entries.back()), cellAt(row, columns, kLCAVersionsCol));
  }
  // Ownership moves to the array only now. An item that was found rather than created is already
  // in the array and needs nothing more.
  if (fresh && took) items.push_back(std::move(fresh));
}

}  // namespace

const TAStrings& MaterialCSVColumns() {
  // Built once, on first use. The order of the calls fixes the column order of written files; an
  // import looks columns up by name and does not depend on it. Layer and variation classes share
  // the columns whose names agree.
  static const TAStrings columns = [] {
    TAStrings c = {kIdCol, kRefCol, kTypeCol, kLangCol, kCountryCol, kNameCol};
    addClassColumns(c, TBasicMaterialDB::StaticClass());
    addClassColumns(c, TOMatdb_information::StaticClass());
    for (const TOMatDBClass* cls : infoEntryClasses()) addClassColumns(c, *cls);
    for (const auto& g : TOMatdb_layer().Groups()) addClassColumns(c, *g.itemClass);
    for (const auto& g : TOMatdb_variation().Groups()) addClassColumns(c, *g.itemClass);
    addClassColumns(c, TOMatdb_construction::StaticClass());
    for (const QString& extra : {kSubGroupCol, kSubIdCol, kSubAliasesCol, kLCAVersionsCol})
      addUnique(c, extra);
    return c;
  }();
  return columns;
}

QString CSVQuoteField(const QString& text, QChar separator) {
  QString s = EscapeString(text, kEscape, MakeCharSet(u"\"',;"));
  // Tested after escaping, on the text that is really written. An escaped text a"b becomes "a""b",
  // and a;b becomes "a;b" when the separator is a semicolon.
  if (s.contains(separator) || s.contains(u'"'))
    s = u'"' + s.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
  return s;
}

void ExtractCSVField(QString& line, QChar separator, QString& field) {
  field.clear();
  if (line.isEmpty()) return;
  const QChar q = line[0];
  if (q == u'"' || q == u'\'') {
    qsizetype i = 1;
    QString text;
    for (; i < line.size(); ++i) {
      if (line[i] == q) {
        // Two quotes in a row stand for one quote in the text; a single one ends the cell. The
        // opening character decides which kind counts, so a double quote inside single quotes is
        // plain text.
        if (i + 1 < line.size() && line[i + 1] == q) {
          text += q;
          ++i;
          continue;
        }
        break;
      }
      text += line[i];
    }
    field = TrimBlanks(text);
    // The search starts at the closing quote, so separators inside the quotes do not split the
    // cell, and characters between the closing quote and the separator are dropped. For "a;b";c
    // the field is a;b and the line left over is c.
    const qsizetype sep = line.indexOf(separator, i);
    line = sep < 0 ? QString() : line.mid(sep + 1);
  } else {
    const qsizetype sep = line.indexOf(separator);
    field = TrimBlanks(sep < 0 ? line : line.left(sep));
    line = sep < 0 ? QString() : line.mid(sep + 1);
  }
  qsizetype lead = 0;
  while (lead < line.size() && line[lead].unicode() <= u' ') ++lead;
  line.remove(0, lead);
  // Unescaping comes after trimming, so blanks or control characters that were written as escapes
  // are not trimmed away.
  field = UnescapeString(field, kEscape);
}

TAStrings ReadCSVHeader(QString line, QChar& separator) {
  TAStrings columns;
  separator = kCSVListSeparator;
  if (line.isEmpty()) return columns;
  QString first;
  if (line[0] == u'"' || line[0] == u'\'') {
    // The quoted first cell; the character after it (blanks skipped) is the separator.
    const QChar q = line[0];
    qsizetype end = 1;
    // Steps over doubled quotes two at a time and stops at the first single one, or at the end of
    // the line if the cell is never closed.
    while (end < line.size() && !(line[end] == q && (end + 1 >= line.size() || line[end + 1] != q)))
      end += line[end] == q ? 2 : 1;
    first = TrimBlanks(line.mid(1, end - 1).replace(QString(2, q), QString(q)));
    line = line.mid(end + 1).trimmed();
    if (!line.isEmpty()) {
      separator = line[0];
      line.remove(0, 1);
    }
  } else {
    qsizetype at = -1;
    // The candidate that occurs first in the line wins, whatever the order of this list: in
    // "id;a,b" the comma is found at 4, then the semicolon at 2 replaces it. If none occurs, the
    // default separator stays and the whole line is one name.
    for (QChar c : {QChar(u','), QChar(u';'), QChar(u'\t')}) {
      const qsizetype p = line.indexOf(c);
      if (p >= 0 && (at < 0 || p < at)) {
        at = p;
        separator = c;
      }
    }
    first = at < 0 ? line : line.left(at);
    line = at < 0 ? QString() : line.mid(at + 1);
  }
  addUnique(columns, first);
  while (!line.isEmpty()) {
    const qsizetype before = line.size();
    QString f;
    ExtractCSVField(line, separator, f);
    addUnique(columns, f);
    // Stops if a call took nothing off the line, which would otherwise loop forever.
    if (line.size() >= before) break;
  }
  return columns;
}

QString LibraryToCSV(const TMaterialsDB& lib) {
  const TAStrings& columns = MaterialCSVColumns();
  QList<TAStrings> table;
  for (int i = 0; i < lib.Count(); ++i) {
    const TBasicMaterialDB& m = *lib.GetMaterials(i);
    addRow(m, columns, table, QString());
    TAStrings& first = table.last();
    // This filled type cell is what makes the import begin a new material, so the row must come
    // before all other rows of the material.
    first[indexOfColumn(kTypeCol, columns)] = QString::number(int(m.getMaterialType()));
    // Collected in a separate table because "first" refers to an element inside "table"; appending
    // there while it is still being filled could move the elements and leave the reference
    // dangling.
    QList<TAStrings> infoRows;
    addInformationRows(*m.information(), columns, infoRows, first);
    table.append(infoRows);
    const TArrayOfOMatDB* subs = nullptr;
    if (const auto* s = dynamic_cast<const TSimpleMaterialDB*>(&m)) subs = &s->FLayers;
    if (const auto* b = dynamic_cast<const TBTKMaterialDB*>(&m)) subs = &b->FVariations;
    if (subs) {
      for (std::size_t n = 0; n < subs->size(); ++n) {
        const auto& sub = static_cast<const TOMatdb_layerBase&>(*(*subs)[n]);
        // The reference is the position counted from 1, not the identifier. It only has to tie
        // together the rows of one layer or variation within its material.
        const QString ref = QString::number(n + 1);
        TAStrings identity;
        for (int i = 0; i < columns.size(); ++i) identity.append(QString());
        identity[indexOfColumn(kRefCol, columns)] = ref;
        identity[indexOfColumn(kSubIdCol, columns)] = sub.id;
        identity[indexOfColumn(kSubAliasesCol, columns)] = sub.aliases;
        // Written even when the layer or variation has no entries, ahead of its group rows.
        table.append(identity);
        for (const auto& g : sub.Groups())
          for (const auto& e : sub.*g.items) {
            addRow(*e, columns, table, ref);
            table.last()[indexOfColumn(kSubGroupCol, columns)] = QString::fromLatin1(g.name);
            if (g.items == &TOMatdb_layerBase::lca)
              table.last()[indexOfColumn(kLCAVersionsCol, columns)] =
                  lcaVersionsText(static_cast<const TOMatdb_lca&>(*e));
          }
      }
    }
    // The construction row carries no reference, as the import reads a construction only from such
    // rows.
    if (const auto* c = dynamic_cast<const TConstructionMaterialDB*>(&m))
      addRow(*c->construction(), columns, table, QString());
  }
  QString text;
  auto line = [&text](const TAStrings& row) {
    QStringList cells;
    for (const QString& c : row) cells << CSVQuoteField(c);
    text += cells.join(QChar(kCSVListSeparator)) + kCRLF;
  };
  line(columns);
  for (const TAStrings& row : table) line(row);
  return text;
}

namespace {

// Every emissivity of a material's layers and variations within 0..1, else the import stops.
void checkEmissivities(const TBasicMaterialDB& material) {
  // The value is narrowed to double for the message only, as QString::arg() has no long double
  // form; the test uses the full value.
  auto check = [&](long double e) {
    if (!IsValidEmissivity(e))
      throw std::runtime_error(
          QStringLiteral("Invalid value in column \"Rademissivity\" of material %1: %2, expected 0 to 1")
              .arg(material.id)
              .arg(double(e))
              .toStdString());
  };
  if (const auto* s = dynamic_cast<const TSimpleMaterialDB*>(&material))
    for (int l = 0; l < s->LayerCount(); ++l)
      for (const auto& o : s->GetLayer(l)->other) check(static_cast<const TOMatdb_other&>(*o).Rademissivity);
  if (const auto* b = dynamic_cast<const TBTKMaterialDB*>(&material))
    for (int v = 0; v < b->VariationCount(); ++v)
      for (const auto& o : b->GetVariation(v)->other)
        check(static_cast<const TOMatdb_vother&>(*o).Rademissivity);
}

}  // namespace

void LibraryFromCSV(TMaterialsDB& lib, const QString& text) {
  // Each line feed ends a row, even inside quotes, so a line break belonging to a cell has to
  // arrive escaped. Dropping a trailing CR lets files with LF and with CR LF line ends read alike.
  QStringList lines = text.split(u'\n');
  for (QString& l : lines)
    if (l.endsWith(u'\r')) l.chop(1);
  if (lines.isEmpty()) throw std::runtime_error("missing required column: id");
  QChar sep;
  const TAStrings fileColumns = ReadCSVHeader(lines[0], sep);
  // An empty text gives a header without names and therefore fails here on "id", the first name
  // tested.
  for (const QString& required : {kIdCol, kRefCol, kTypeCol, kLangCol, kCountryCol, kNameCol})
    if (indexOfColumn(required, fileColumns) < 0)
      throw std::runtime_error(("missing required column: " + required).toStdString());
  // Rows laid out on the program's columns.
  const TAStrings& columns = MaterialCSVColumns();
  QList<int> map;
  // Gives the program column for each file column, or -1 for an unknown one, whose cells are read
  // and ignored. A header id;foo;type maps to 0, -1, 2.
  for (const QString& c : fileColumns) map.append(indexOfColumn(c, columns));
  std::unique_ptr<TBasicMaterialDB> current;
  // Completes the material being built and hands it to the library. It runs when the next type
  // cell appears and once after the last row. If a check throws, this material is not added, but
  // those completed before it are already in the library.
  auto finish = [&]() {
    if (!current) return;
    checkEmissivities(*current);
    current->CheckAndUpdateValidity();
    // The clean-up of the import: the information block's entries, then each layer's or variation's.
    current->information()->SimplifyArrays();
    if (auto* simple = dynamic_cast<TSimpleMaterialDB*>(current.get()))
      for (const auto& layer : simple->FLayers) layer->SimplifyArrays();
    if (auto* btk = dynamic_cast<TBTKMaterialDB*>(current.get()))
      for (const auto& variation : btk->FVariations) variation->SimplifyArrays();
    current->SimplifyPropertiesArray();
    lib.add(std::move(current), QString());
    current.reset();
  };
  const int typeCol = indexOfColumn(kTypeCol, columns), refCol = indexOfColumn(kRefCol, columns);
  for (int n = 1; n < lines.size(); ++n) {
    QString line = lines[n];
    if (line.trimmed().isEmpty()) continue;
    TAStrings row;
    for (int i = 0; i < columns.size(); ++i) row.append(QString());
    // A line with fewer cells than the header is accepted; the remaining cells stay empty. Cells
    // beyond the header are not looked at.
    for (int i = 0; i < map.size() && !line.isEmpty(); ++i) {
      const qsizetype before = line.size();
      QString cell;
      ExtractCSVField(line, sep, cell);
      if (map[i] >= 0) row[map[i]] = cell;
      if (line.size() >= before) break;
    }
    const QString type = row[typeCol].trimmed();
    if (!type.isEmpty()) {
      // The previous material has to be handed over before "current" is replaced, or it would be
      // lost.
      finish();
      bool isNumber = false;
      // The type may be a number, as the export writes it, or a name. Either way the result must
      // lie within the known range, else the import stops.
      int t = type.toInt(&isNumber);
      if (!isNumber) t = MaterialTypeFromName(type);
      if (t < mdbmatTypeSimple || t > mdbmatTypeConstruction)
        throw std::runtime_error("Invalid value in column \"type\" expected btk|simple");
      current = TBasicMaterialDB::CreateOfType(TMDBMaterialType(t));
      current->initNew(QString(), lib.Company());
      // Cleared after initNew(), so that layers or variations set up there do not mix with those
      // the rows describe.
      if (auto* s = dynamic_cast<TSimpleMaterialDB*>(current.get())) s->ClearLayers();
      if (auto* b = dynamic_cast<TBTKMaterialDB*>(current.get())) b->ClearVariations();
    }
    // Rows ahead of the first type cell belong to no material and are skipped.
    if (!current) continue;
    // The row with the type is itself read on from here. A row with a reference is used only for
    // simple and BTK materials; for other kinds it has no effect.
    const QString ref = row[refCol].trimmed();
    if (ref.isEmpty()) {
      readRow(*current, columns, row, {});
      readInformationRow(*current->information(), columns, row);
      if (auto* c = dynamic_cast<TConstructionMaterialDB*>(current.get()))
        readRow(*c->construction(), columns, row, {});
    } else if (auto* s = dynamic_cast<TSimpleMaterialDB*>(current.get())) {
      readSubRow<TOMatdb_layer>(s->FLayers, *s, ref, columns, row);
    } else if (auto* b = dynamic_cast<TBTKMaterialDB*>(current.get())) {
      readSubRow<TOMatdb_variation>(b->FVariations, *b, ref, columns, row);
    }
  }
  // No type cell follows the last material, so it is added here.
  finish();
}

int SaveToCSVFile(TMaterialsDB& lib, const QString& aFilename) {
  // Cleared first, so that after a success no message of an earlier call remains.
  lib.SetLastError(QString());
  try {
    SaveTextToFile(aFilename, LibraryToCSV(lib), TTextEncoding::UTF8, true);
  } catch (const std::exception& e) {
    lib.SetLastError(QString::fromUtf8(e.what()));
    return mdbSaveFailed;
  }
  return mdbOk;
}

int LoadFromCSVFile(TMaterialsDB& lib, const QString& aFilename) {
  lib.SetLastError(QString());
  try {
    // Read before the library is touched: if the file cannot be read, creation date and version
    // keep their values. An error while parsing comes later, when both are already set and some
    // materials may have been added.
    const QString text = ReadTextFileLimited(aFilename);
    // With the time of day: of two libraries of one company and version, the later creation wins.
    lib.SetCreationDate(NowDayNumber());
    lib.SetVersion(1);
    LibraryFromCSV(lib, text);
  } catch (const std::exception& e) {
    lib.SetLastError(QString::fromUtf8(e.what()));
    return mdbLoadFailed;
  }
  return mdbOk;
}
