// TMemTable: editing cycle and hooks, locate, filter texts, sort, fields added to filled tables, copies.
#include "uHelpers.h"
#include "uMemTable.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// id, category (text), hide (text, some empty), notheated (Boolean), name, area (float)
void fillSample(TMemTable& t) {
  t.addFieldDef("id", TFieldType::Integer);
  t.addFieldDef("category", TFieldType::String, 20);
  t.addFieldDef("hide", TFieldType::String, 1);
  t.addFieldDef("notheated", TFieldType::Boolean);
  t.addFieldDef("name", TFieldType::String, 255);
  t.addFieldDef("area", TFieldType::Float);
  t.open();
  t.appendRecord({0, "1", QVariant(), false, "Béton armé", 12.5});
  t.appendRecord({1, "1", "1", true, "béton maigre", 3.0});
  t.appendRecord({2, "2", "0", false, "Brique", QVariant()});
  t.appendRecord({3, "1", "0", QVariant(), "Bois", 0.0});
  t.appendRecord({4, "10", QVariant(), true, "O'Neil", -1.5});
}

std::vector<int> viewIds(TMemTable& t) {
  std::vector<int> ids;
  for (t.first(); !t.eof(); t.next()) ids.push_back(t.field("id").asInteger());
  return ids;
}

}  // namespace

TEST(MemTable, EditInsertPostCancelDelete) {
  TMemTable t;
  fillSample(t);
  std::vector<TDataSetState> states;
  t.onStateChange = [&](TMemTable& tb) { states.push_back(tb.state()); };

  t.setRecNo(2);
  t.edit();
  t.field("name").setAsString("changed");
  EXPECT_EQ(t.field("name").asString(), "changed");  // the buffer is read while editing
  EXPECT_EQ(t.valueAt(2, t.fieldIndex("name")).toString(), "Brique");
  t.cancel();
  EXPECT_EQ(t.field("name").asString(), "Brique");

  // insert places the new row before the current one and makes it current
  t.insert();
  t.field("id").setAsInteger(99);
  t.post();
  EXPECT_EQ(t.recNo(), 2);
  EXPECT_EQ(viewIds(t), (std::vector<int>{0, 1, 99, 2, 3, 4}));

  // deleting moves to the row that takes its place; deleting the last row to the new last row
  t.setRecNo(2);
  t.deleteRecord();
  EXPECT_EQ(t.field("id").asInteger(), 2);
  t.last();
  t.deleteRecord();
  EXPECT_EQ(t.field("id").asInteger(), 3);
  EXPECT_EQ(t.recordCount(), 4);

  // deleting during an insert only cancels the insert
  t.append();
  t.deleteRecord();
  EXPECT_EQ(t.recordCount(), 4);
  EXPECT_EQ(t.state(), TDataSetState::Browse);

  using S = TDataSetState;
  EXPECT_EQ(states, (std::vector<S>{S::Edit, S::Browse, S::Insert, S::Browse, S::Insert, S::Browse}));
}

TEST(MemTable, RefusedPostKeepsTheEditAndItsValues) {
  TMemTable t;
  fillSample(t);
  t.beforePost = [](TMemTable& tb) {
    if (tb.field("name").asString().trimmed().isEmpty()) throw EAbort();
  };
  int newRecords = 0;
  t.onNewRecord = [&](TMemTable& tb) {
    ++newRecords;
    tb.field("area").setAsFloat(30);
  };
  t.append();
  EXPECT_DOUBLE_EQ(t.field("area").asFloat(), 30);  // onNewRecord set the default
  t.field("name").setAsString("  ");
  EXPECT_THROW(t.post(), EAbort);
  EXPECT_EQ(t.state(), TDataSetState::Insert);
  EXPECT_EQ(t.totalRecordCount(), 5);
  // moving away posts the pending row, so the refusal also stops the move
  EXPECT_THROW(t.first(), EAbort);
  t.field("name").setAsString("Laine");
  t.post();
  EXPECT_EQ(t.totalRecordCount(), 6);
  EXPECT_EQ(newRecords, 1);

  TMemTable r;
  r.addFieldDef("key", TFieldType::String, 10, /*required*/ true);
  r.open();
  r.append();
  EXPECT_THROW(r.post(), EMemTableError);
  EXPECT_EQ(r.state(), TDataSetState::Insert);
}

TEST(MemTable, ValuesConvertToTheFieldTypeAndRefuseBadText) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // numbers never follow the locale
  TMemTable t;
  fillSample(t);
  t.first();
  EXPECT_EQ(t.field("area").asString(), "12.5");
  t.edit();
  t.field("id").setValue("  42 ");
  t.field("area").setValue("1.25E3");
  t.field("notheated").setValue("TRUE");
  EXPECT_EQ(t.value("id"), QVariant(42));
  EXPECT_DOUBLE_EQ(t.field("area").asFloat(), 1250);
  EXPECT_TRUE(t.field("notheated").asBoolean());
  EXPECT_THROW(t.field("id").setValue("4,5"), EMemTableError);
  EXPECT_THROW(t.field("id").setValue(4.5), EMemTableError);
  EXPECT_THROW(t.field("area").setValue("12,5"), EMemTableError);
  EXPECT_THROW(t.field("notheated").setValue("yes"), EMemTableError);
  EXPECT_THROW(t.field("nosuchfield"), EMemTableError);
  EXPECT_FALSE(t.findField("NOSUCHFIELD").isValid());
  EXPECT_TRUE(t.findField("NAME").isValid());  // names ignore case
  t.cancel();
  // empty cells read as "", 0, false
  t.setRecNo(2);
  EXPECT_TRUE(t.field("area").isNull());
  EXPECT_EQ(t.field("area").asFloat(), 0);
  EXPECT_EQ(t.field("area").asString(), "");
  QLocale::setDefault(QLocale::c());
  // writing outside an edit is refused
  EXPECT_THROW(t.field("id").setAsInteger(1), EMemTableError);
}

// Date-time texts as the tables write them and as people type them read as local times; texts naming no
// existing day are refused.
TEST(MemTable, DateTimeTextsReadAsLocalTimes) {
  struct Case {
    const char* text;
    QDateTime expected;  // invalid: the text is refused
  };
  const QDateTime none;
  const Case cases[] = {
      {"2026-12-15T01:07:18.646", QDateTime(QDate(2026, 12, 15), QTime(1, 7, 18, 646))},
      {"2026-12-15T01:07:18", QDateTime(QDate(2026, 12, 15), QTime(1, 7, 18))},
      {"  2024-02-29T23:59:59.999 ", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999))},
      {"0999-01-31T00:00:00.000", QDateTime(QDate(999, 1, 31), QTime(0, 0))},
      {"2024-01-01T10:00:00,250", QDateTime(QDate(2024, 1, 1), QTime(10, 0, 0, 250))},
      {"2024-01-01T10:00:00.5", QDateTime(QDate(2024, 1, 1), QTime(10, 0, 0, 500))},
      {"2024-01-01T10:00", QDateTime(QDate(2024, 1, 1), QTime(10, 0))},
      {"2024-01-01T10:00:00Z", QDateTime(QDate(2024, 1, 1), QTime(10, 0))},
      {"2024-01-01T10:00:00+02:00", QDateTime(QDate(2024, 1, 1), QTime(10, 0))},
      {"2024-01-01", QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
      {"2023-02-29T00:00:00", none},
      {"2024-13-01T00:00:00.000", none},
      // a time that cannot be read leaves the date, at the start of its day
      {"2024-01-01T25:00:00", QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
      {"2024-01-01T10:60:00.000", QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
      {"2024-01-0xT10:00:00", none},
      {"45000", QDateTime(QDate(2023, 3, 15), QTime(0, 0))},
  };
  for (const Case& c : cases) {
    QVariant v;
    const bool read = MemValueFromText(TFieldType::DateTime, QString::fromLatin1(c.text), v);
    EXPECT_EQ(read, c.expected.isValid()) << c.text;
    if (!c.expected.isValid()) continue;
    EXPECT_EQ(v.toDateTime(), c.expected) << c.text << ": " << v.toDateTime().toString().toStdString();
    EXPECT_EQ(v.toDateTime().timeSpec(), Qt::LocalTime) << c.text;
  }
}

TEST(MemTable, LocateCases) {
  TMemTable t;
  fillSample(t);
  struct Case {
    const char* fields;
    QVariant values;
    TLocateOptions opts;
    int expectedId;  // -1: not found
  };
  const Case cases[] = {
      {"name", "Brique", 0, 2},
      {"name", "brique", 0, -1},
      {"name", "BRIQUE", loCaseInsensitive, 2},
      {"name", "béton", loPartialKey, 1},
      {"name", "BÉTON", loPartialKey | loCaseInsensitive, 0},
      {"id", "3", 0, 3},   // the key converts to the field's type
      {"id", "x", 0, -1},  // a key that does not convert matches nothing
      {"area", 12.5, 0, 0},
      {"hide", QVariant(), 0, 0},  // an empty key finds the first empty cell
      {"category;hide", QVariantList{"1", "0"}, 0, 3},
      {"CATEGORY;notheated", QVariantList{"10", true}, 0, 4},
      {"category;hide", QVariantList{"2", "1"}, 0, -1},
  };
  for (const Case& c : cases) {
    t.setRecNo(1);
    const bool found = t.locate(c.fields, c.values, c.opts);
    EXPECT_EQ(found, c.expectedId >= 0) << c.fields << " " << c.values.toString().toStdString();
    if (found) {
      EXPECT_EQ(t.field("id").asInteger(), c.expectedId) << c.fields;
    } else {
      EXPECT_EQ(t.recNo(), 1) << "a failed locate keeps the current row";
    }
  }
  EXPECT_THROW(t.locate("nosuch", 1), EMemTableError);
  EXPECT_THROW(t.locate("id;name", 1), EMemTableError);
}

TEST(MemTable, LocateSeesEveryChangeAndOnlyTheView) {
  TMemTable t;
  fillSample(t);
  ASSERT_TRUE(t.locate("name", "bois", loCaseInsensitive));
  t.edit();
  t.field("name").setAsString("Bois massif");
  // locate posts the pending edit, then searches the posted rows
  EXPECT_FALSE(t.locate("name", "bois", loCaseInsensitive));
  EXPECT_TRUE(t.locate("name", "BOIS MASSIF", loCaseInsensitive));
  t.append();
  t.field("name").setAsString("Bois");
  t.field("id").setAsInteger(7);
  t.post();
  t.first();
  EXPECT_TRUE(t.locate("name", "bois", loCaseInsensitive));
  EXPECT_EQ(t.field("id").asInteger(), 7);
  t.deleteRecord();
  EXPECT_FALSE(t.locate("name", "bois", loCaseInsensitive));
  // a filtered-out row is not found; the first row of the sort order is
  t.setFilterText("category <> '2'");
  t.setFiltered(true);
  EXPECT_FALSE(t.locate("name", "Brique"));
  t.sortOn("id", soDescending);
  EXPECT_TRUE(t.locate("category", "1"));
  EXPECT_EQ(t.field("id").asInteger(), 3);
  EXPECT_EQ(t.lookup("id", 1, "name").toString(), "béton maigre");
  EXPECT_EQ(t.findRow("name", "nothing"), -1);
}

TEST(MemTable, FilterTextCases) {
  TMemTable t;
  fillSample(t);
  struct Case {
    const char* filter;
    bool ci;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"id <> 0", false, {1, 2, 3, 4}},
      {"category='1'", false, {0, 1, 3}},
      {"category=1", false, {0, 1, 3}},  // a number against a text compares as a number
      {"category=10", false, {4}},
      {"(hide <> '1') and (category = '1')", false, {0, 3}},  // an empty hide is not '1'
      {"category=1 AND NOT hide=1", false, {0, 3}},
      {"notheated='False'", false, {0, 2}},  // an empty Boolean is neither
      {"notheated=true or notheated is null", false, {1, 3, 4}},
      {"hide IS NULL", false, {0, 4}},
      {"hide = ''", false, {0, 4}},
      {"hide IS NOT NULL and hide >= '0'", false, {1, 2, 3}},
      {"name like '*ton*'", false, {0, 1}},
      {"name like '*TON*'", false, {}},
      {"name like '*TON*'", true, {0, 1}},
      {"name like 'B?is'", false, {3}},
      {"name = 'O''Neil'", false, {4}},
      {"name not like 'b*'", false, {0, 2, 3, 4}},
      {"area < 0 or area > 10", false, {0, 4}},
      {"area >= 0", false, {0, 1, 3}},  // an empty area has no order
      {"[id] != 2 and id <= 3.0", false, {0, 1, 3}},
      {"id=-1.0e0 or area=-1.5", false, {4}},
  };
  t.setFiltered(true);
  for (const Case& c : cases) {
    t.setFilterCaseInsensitive(c.ci);
    t.setFilterText(c.filter);
    EXPECT_EQ(viewIds(t), c.ids) << c.filter;
  }
}

TEST(MemTable, BadFilterTextRaisesAndKeepsThePreviousFilter) {
  TMemTable t;
  fillSample(t);
  t.setFilterText("id > 2");
  t.setFiltered(true);
  for (const char* bad : {"isWindow=1", "id =", "(id=1", "id = 'open", "id 1", "id => 1", "id = 1 and"}) {
    EXPECT_THROW(t.setFilterText(bad), EMemTableError) << bad;
    EXPECT_EQ(t.filterText(), "id > 2");
  }
  EXPECT_EQ(viewIds(t), (std::vector<int>{3, 4}));
}

TEST(MemTable, FilterPredicateCombinesWithTextAndFollowsEdits) {
  TMemTable t;
  fillSample(t);
  const int area = t.fieldIndex("area");
  t.setFilterPredicate(
      [area](const TMemTable& tb, int rec) { return tb.rawValue(rec, area).toDouble() > 0; });
  t.setFilterText("category = '1'");
  t.setFiltered(true);
  EXPECT_EQ(viewIds(t), (std::vector<int>{0, 1}));
  // a posted row that no longer passes leaves the view
  t.first();
  t.edit();
  t.field("area").setAsFloat(0);
  t.post();
  EXPECT_EQ(viewIds(t), (std::vector<int>{1}));
  t.setFiltered(false);
  EXPECT_EQ(t.recordCount(), 5);
}

TEST(MemTable, SortOnFieldsIsStableAndKeptAfterPosts) {
  TMemTable t;
  fillSample(t);
  t.sortOn("category;name", soCaseInsensitive);
  // "1": Béton armé, béton maigre, Bois; then "10", then "2"
  EXPECT_EQ(viewIds(t), (std::vector<int>{0, 1, 3, 4, 2}));
  t.sortOn("notheated");
  EXPECT_EQ(viewIds(t), (std::vector<int>{3, 0, 2, 1, 4}));  // empty first, then false, true; stable
  t.sortOn("area", soDescending);
  EXPECT_EQ(viewIds(t), (std::vector<int>{0, 1, 3, 4, 2}));  // empty last when descending
  // an edited row takes its place in the order; the current row follows it
  t.first();
  t.edit();
  t.field("area").setAsFloat(-10);
  t.post();
  EXPECT_EQ(t.field("id").asInteger(), 0);
  EXPECT_EQ(t.recNo(), 3);
  t.append();
  t.field("id").setAsInteger(5);
  t.field("area").setAsFloat(100);
  t.post();
  EXPECT_EQ(t.recNo(), 0);
  t.addIndexDef({"byName", "name", true, false, false});
  t.setIndexName("BYNAME");
  EXPECT_EQ(viewIds(t), (std::vector<int>{5, 0, 1, 3, 2, 4}));
  EXPECT_THROW(t.setIndexName("none"), EMemTableError);
  EXPECT_THROW(t.sortOn("nosuch"), EMemTableError);
  t.sortOn("");
  EXPECT_EQ(viewIds(t), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(MemTable, AddFieldToAFilledTableKeepsRowsAndState) {
  TMemTable t;
  fillSample(t);
  t.setFilterText("id <> 0");
  t.setFiltered(true);
  t.sortOn("id", soDescending);
  t.first();
  t.edit();
  t.field("name").setAsString("pending");
  t.addField("Supplier", TFieldType::String, 255);  // posts the pending edit first
  EXPECT_EQ(t.fieldCount(), 7);
  EXPECT_EQ(t.recordCount(), 4);
  EXPECT_TRUE(t.locate("name", "pending"));
  EXPECT_TRUE(t.field("supplier").isNull());
  t.edit();
  t.field("supplier").setAsString("Vitro SA");
  t.post();
  EXPECT_EQ(t.lookup("id", 4, "Supplier").toString(), "Vitro SA");
  EXPECT_THROW(t.addField("supplier", TFieldType::String), EMemTableError);
  EXPECT_THROW(t.addFieldDef("x", TFieldType::String), EMemTableError);  // definitions only while closed
}

TEST(MemTable, AddMemTableFieldAndRecreate) {
  TMemTable t;
  fillSample(t);
  AddMemTableField(t, "remark", TFieldType::Memo);
  EXPECT_EQ(t.fieldCount(), 7);
  EXPECT_EQ(t.recordCount(), 5);
  t.first();
  EXPECT_TRUE(t.field("remark").isNull());
  EXPECT_THROW(AddMemTableField(t, "REMARK", TFieldType::String), EMemTableError);
  EXPECT_EQ(t.recordCount(), 5);

  // A closed table is open afterwards, with the new field.
  TMemTable closed;
  closed.addFieldDef("id", TFieldType::Integer);
  AddMemTableField(closed, "name", TFieldType::String, 40);
  EXPECT_TRUE(closed.isActive());
  EXPECT_TRUE(closed.hasField("name"));

  RecreateMemTable(t);
  EXPECT_TRUE(t.isActive());
  EXPECT_EQ(t.totalRecordCount(), 0);
  EXPECT_EQ(t.fieldCount(), 7);
}

TEST(MemTable, CopyRowsMatchesFieldsByName) {
  TMemTable src;
  fillSample(src);
  src.setFilterText("category = '1'");
  src.setFiltered(true);
  src.sortOn("id", soDescending);

  TMemTable dst;
  dst.addFieldDef("NAME", TFieldType::String);
  dst.addFieldDef("id", TFieldType::LargeInt);
  dst.addFieldDef("category", TFieldType::Integer);  // text "1" becomes 1
  dst.addFieldDef("extra", TFieldType::String);
  int posts = 0;
  dst.afterPost = [&](TMemTable&) { ++posts; };
  dst.copyRowsFrom(src);
  EXPECT_EQ(viewIds(dst), (std::vector<int>{3, 1, 0}));  // the source's view order
  dst.first();
  EXPECT_EQ(dst.value("category"), QVariant(1));
  EXPECT_EQ(dst.field("name").asString(), "Bois");
  EXPECT_TRUE(dst.field("extra").isNull());
  EXPECT_EQ(posts, 0);
  dst.copyRowsFrom(src, /*allRows*/ true);
  EXPECT_EQ(dst.recordCount(), 8);
  src.first();
  dst.appendRowFrom(src);
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(dst.recordCount(), 9);

  // a value that does not fit the target's type stops the copy and adds nothing
  TMemTable bad;
  bad.addFieldDef("name", TFieldType::Integer);
  bad.open();
  EXPECT_THROW(bad.copyRowsFrom(src), EMemTableError);
  EXPECT_EQ(bad.recordCount(), 0);
}

TEST(MemTable, NavigationAndClosedTable) {
  TMemTable t;
  t.addFieldDef("id", TFieldType::Integer);
  EXPECT_THROW(t.value(0), EMemTableError);
  EXPECT_THROW(t.append(), EMemTableError);
  EXPECT_EQ(t.recordCount(), 0);
  t.open();
  t.first();
  EXPECT_TRUE(t.eof());
  EXPECT_TRUE(t.bof());
  EXPECT_EQ(t.recNo(), -1);
  EXPECT_TRUE(t.value(0).isNull());
  EXPECT_THROW(t.edit(), EMemTableError);
  EXPECT_THROW(t.deleteRecord(), EMemTableError);
  for (int i = 0; i < 3; ++i) t.appendRecord({i});
  t.first();
  t.prior();
  EXPECT_TRUE(t.bof());
  t.last();
  t.next();
  EXPECT_TRUE(t.eof());
  EXPECT_EQ(t.field("id").asInteger(), 2);
  const quint64 stamp = t.changeStamp();
  t.emptyTable();
  EXPECT_NE(t.changeStamp(), stamp);
  EXPECT_EQ(t.recordCount(), 0);
  t.close();
  EXPECT_FALSE(t.isActive());
  EXPECT_EQ(t.fieldCount(), 1);
}

// Each field added, before or after the table opens, is found at its place by its name in any case, and a
// name already taken in another case is refused.
TEST(MemTable, FieldsAddedOneByOneAreFoundByTheirNameInAnyCase) {
  const QStringList names = {"id", "Name_FR", "Épaisseur", "lambda", "CO2eq"};
  TMemTable t;
  for (int i = 0; i < names.size(); ++i) {
    if (i < 3)
      t.addFieldDef(names[i], i == 0 ? TFieldType::Integer : TFieldType::String);
    else
      t.addField(names[i], TFieldType::String);
    if (i == 2) {
      t.open();
      t.appendRecord({7, "brique", "x"});
      ASSERT_TRUE(t.locate("Name_FR", "brique"));
    }
    for (int k = 0; k <= i; ++k)
      for (const QString& spelling : {names[k], names[k].toUpper(), names[k].toLower()})
        EXPECT_EQ(t.fieldIndex(spelling), k) << spelling.toStdString() << " after " << i + 1 << " fields";
    EXPECT_EQ(t.fieldIndex("missing"), -1);
    if (i < 2)
      EXPECT_THROW(t.addFieldDef(names[i].toUpper(), TFieldType::String), EMemTableError);
    else
      EXPECT_THROW(t.addField(names[i].toUpper(), TFieldType::String), EMemTableError);
  }
  EXPECT_EQ(t.fieldCount(), names.size());
  EXPECT_EQ(t.field("NAME_fr").asString(), "brique");
}

TEST(MemTable, ChangeStampMovesWithFieldsAndIsNeverShared) {
  TMemTable a;
  std::set<quint64> seen{a.changeStamp()};
  const auto moved = [&](const TMemTable& t) { return seen.insert(t.changeStamp()).second; };
  a.addFieldDef("id", TFieldType::Integer);
  EXPECT_TRUE(moved(a));
  a.open();
  a.appendRecord({1});
  EXPECT_TRUE(moved(a));
  a.addField("name", TFieldType::String);
  EXPECT_TRUE(moved(a));
  a.clearFieldDefs();
  EXPECT_TRUE(moved(a));
  TMemTable b;
  b.copyStructureFrom(a);
  EXPECT_TRUE(moved(b));
  // a table made later, even in the place of a destroyed one, starts with a stamp of its own
  auto c = std::make_unique<TMemTable>();
  EXPECT_TRUE(moved(*c));
  c.reset();
  c = std::make_unique<TMemTable>();
  EXPECT_TRUE(moved(*c));
}

TEST(MemTable, DisplayNameResetsTheViewsOnlyWhenItChanges) {
  TMemTable t;
  fillSample(t);
  int resets = 0;
  QObject::connect(&t, &TMemTable::tableReset, [&resets] { ++resets; });
  const struct {
    const char* name;
    int resets;  // counted since the start (an empty caption shows the field's name, as at the start)
  } steps[] = {{"", 0}, {"Surface", 1}, {"Surface", 1}, {"Fläche", 2}, {"", 3}, {"", 3}, {"area", 4}};
  for (const auto& step : steps) {
    t.setDisplayName("area", QString::fromUtf8(step.name));
    EXPECT_EQ(resets, step.resets) << step.name;
    EXPECT_EQ(t.fieldDefs()[size_t(t.fieldIndex("area"))].displayName, QString::fromUtf8(step.name));
  }
  EXPECT_THROW(t.setDisplayName("nothing", "x"), EMemTableError);
}
