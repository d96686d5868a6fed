// Copies between property objects and memory-table records: every kind of property to fields of matching
// names and back, a value a field does not take skips that property, cells that do not convert leave the
// property alone, and whole tables (or the current record) read into arrays.

#include <gtest/gtest.h>

#include "matdb_test_classes.h"
#include "uMatDBDataset.h"

using matdbtest::TOMatdb_sample;

namespace {

void defineSample(TMemTable& t) {
  t.addFieldDef("COUNTRY", TFieldType::String, 10);  // names ignore case
  t.addFieldDef("title", TFieldType::String, 50);
  t.addFieldDef("count", TFieldType::Integer);
  t.addFieldDef("big", TFieldType::Integer);
  t.addFieldDef("flag", TFieldType::Boolean);
  t.addFieldDef("database", TFieldType::String, 20);
  t.addFieldDef("value", TFieldType::Float);
  t.addFieldDef("sellingfrom", TFieldType::Float);
  t.addFieldDef("unrelated", TFieldType::String, 10);
  t.open();
}

}  // namespace

TEST(MatDBDataset, EveryKindToARecordAndBack) {
  TOMatdb_sample s;
  s.country = "CH";
  s.title = QStringLiteral("a") + QChar(0) + "b";
  s.count = -7;
  s.big = (qint64(1) << 33) + 5;  // written as a 32-bit integer
  s.flag = true;
  s.database = TLCADataBase(1);
  s.value = 0.125L;
  s.sellingfrom = 45000.5;
  TMemTable t;
  defineSample(t);
  t.append();
  CopyToDataset(s, t);
  t.post();
  EXPECT_EQ(t.value("COUNTRY").toString(), "CH");
  EXPECT_EQ(t.value("title").toString(), "ab");  // NUL removed
  EXPECT_EQ(t.value("count").toInt(), -7);
  EXPECT_EQ(t.value("big").toInt(), 5);
  EXPECT_TRUE(t.value("flag").toBool());
  EXPECT_TRUE(t.value("database").isNull());  // enumerations are not copied
  EXPECT_EQ(t.value("value").toDouble(), 0.125);
  EXPECT_EQ(t.value("sellingfrom").toDouble(), 45000.5);

  TOMatdb_sample back;
  back.database = TLCADataBase(2);
  CopyFromDataset(back, t);
  EXPECT_EQ(back.country, "CH");
  EXPECT_EQ(back.title, "ab");
  EXPECT_EQ(back.count, -7);
  EXPECT_EQ(back.big, 5);
  EXPECT_TRUE(back.flag);
  EXPECT_EQ(int(back.database), 2);
  EXPECT_EQ(double(back.value), 0.125);
  EXPECT_EQ(double(back.sellingfrom), 45000.5);
}

TEST(MatDBDataset, ValuesThatDoNotFitAreSkipped) {
  // A text field too short for the title, and number fields holding texts.
  TMemTable t;
  t.addFieldDef("title", TFieldType::String, 2);
  t.addFieldDef("count", TFieldType::String, 10);
  t.addFieldDef("value", TFieldType::String, 10);
  t.addFieldDef("flag", TFieldType::String, 10);
  t.open();
  t.appendRecord({"xy", "abc", "1,5", ""});
  TOMatdb_sample s;
  s.count = 3;
  s.value = 2;
  s.flag = true;
  CopyFromDataset(s, t);
  EXPECT_EQ(s.title, "xy");
  EXPECT_EQ(s.count, 3);            // "abc" is no integer
  EXPECT_EQ(double(s.value), 2.0);  // "1,5" is no number
  EXPECT_FALSE(s.flag);             // an empty cell reads as false
  t.edit();
  s.title = "too long";
  CopyToDataset(s, t);  // does not raise
  t.post();
}

TEST(MatDBDataset, ArraysFromTheWholeTableOrTheCurrentRecord) {
  TMemTable t;
  defineSample(t);
  for (int i = 0; i < 3; ++i) t.appendRecord({"CH", QString("t%1").arg(i), i});
  TArrayOfOMatDB items;
  t.setRecNo(1);
  LoadArrayFromDataSet(t, items, true, TOMatdb_sample::StaticClass());
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(static_cast<TOMatdb_sample*>(items[0].get())->title, "t1");
  LoadArrayFromDataSet(t, items, false, TOMatdb_sample::StaticClass());
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(static_cast<TOMatdb_sample*>(items[3].get())->count, 2);
  EXPECT_EQ(t.recNo(), 0);  // back on the first record
  TMemTable empty;
  defineSample(empty);
  LoadArrayFromDataSet(empty, items, true, TOMatdb_sample::StaticClass());
  EXPECT_EQ(items.size(), 4u);
}
