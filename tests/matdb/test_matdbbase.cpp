// The generic engine of the property objects: tag names, XML load and save with their defaults and old
// attribute names, the value stream of an object, the normalised text, access by name, arrays and copies.

#include <gtest/gtest.h>

#include <cmath>

#include "MatDBTestSupport.h"
#include "matdb_test_classes.h"
#include "uHelpersXml.h"

namespace matdb_test_matdbbase {

using matdbtest::loadRoot;
using matdbtest::savedXMLBody;
using matdbtest::TOMatdb_coded;
using matdbtest::TOMatdb_holder;
using matdbtest::TOMatdb_label;
using matdbtest::TOMatdb_lcaVersion;
using matdbtest::TOMatdb_sample;

namespace {

// Ends each piece of the normalised text, and is also planted inside titles below to show that
// values lose it.
const QChar NUL(0);

// Trims the white space around the saved element so that the tests can compare whole strings.
QString savedXML(const TOMatDBBase& obj) {
  return QString::fromUtf8(savedXMLBody(obj).trimmed());
}

TEST(MatDBBase, TagNamesAndClassTable) {
  TOMatdb_lcaVersion v;
  EXPECT_EQ(v.tagname(), "lcaversion");
  EXPECT_EQ(TOMatdb_sample().tagname(), "sample");
  // The three are id, displayorder and versions, as the normalised text of a holder shows further
  // down. The samples and labels arrays are not in the property table and do not count here.
  EXPECT_EQ(TOMatdb_holder::StaticClass().NbProperties(), 3);
  EXPECT_TRUE(TOMatdb_holder::StaticClass().InheritsFrom(TOMatDBSubInfo::StaticClass()));
  EXPECT_FALSE(TOMatdb_holder::StaticClass().InheritsFrom(TOMatdb_label::StaticClass()));
  // Create passes its argument on as the owner of the new object, which the Owner check below
  // reads back.
  auto made = TOMatdb_label::StaticClass().Create(&v);
  EXPECT_EQ(&made->ClassType(), &TOMatdb_label::StaticClass());
  EXPECT_EQ(static_cast<TOMatDBSubInfo*>(made.get())->Owner(), &v);
  // Neither of these two classes can be made from its class entry. The call throws instead of
  // returning null, so code that creates objects by class has to expect the exception.
  EXPECT_THROW(TOMatDBSubInfo::StaticClass().Create(), std::logic_error);
  EXPECT_THROW(TOMatdb_coded::StaticClass().Create(), std::logic_error);
  // The order of this table matters: saved attributes, normalised text and value stream all follow
  // it, starting with country.
  EXPECT_EQ(TOMatdb_sample::StaticClass().Properties().front().Name, "country");
  EXPECT_TRUE(TOMatdb_sample::StaticClass().InheritsFrom(TOMatdb_coded::StaticClass()));

  // Children are matched ignoring case: "lcaVersion" elements load.
  pugi::xml_document doc;
  TOMatdb_holder h;
  // Both spellings end up in the one versions array in document order, and the loading holder
  // becomes the owner of each entry.
  h.LoadFromXML(
      loadRoot(doc, R"(<holder id="H"><lcaVersion id="2016" code="X"/><LCAVERSION id="2022"/></holder>)"), 4);
  ASSERT_EQ(h.versions.size(), 2u);
  EXPECT_EQ(MatDBItem<TOMatdb_lcaVersion>(h.versions, 1)->id, "2022");
  EXPECT_EQ(static_cast<TOMatDBSubInfo*>(h.versions[0].get())->Owner(), &h);
}

TEST(MatDBBase, XMLLoadConvertsEachKind) {
  struct Case {
    const char* xml;
    std::function<void(const TOMatdb_sample&)> check;
  } cases[] = {
      {R"(<sample count="12" big="-9000000000" flag="1" database="dbokobaudat" value="12.5"/>)",
       [](const TOMatdb_sample& s) {
         EXPECT_EQ(s.count, 12);
         // -9000000000 lies below the 32-bit minimum of -2147483648, so it survives only if the
         // conversion is 64 bits wide throughout.
         EXPECT_EQ(s.big, -9000000000LL);
         EXPECT_TRUE(s.flag);
         EXPECT_EQ(s.database, dbOkobauDat);
         EXPECT_EQ(s.value, 12.5L);
       }},
      // 2^32 + 7 keeps its low 32 bits in a 32-bit property; 'true' is no 1; an unknown name is the first.
      {R"(<sample count="4294967303" flag="true" database="Lux" value="abc"/>)",
       [](const TOMatdb_sample& s) {
         EXPECT_EQ(s.count, 7);
         EXPECT_FALSE(s.flag);
         EXPECT_EQ(s.database, dbKBOB);
         EXPECT_EQ(s.value, 0.0L);
       }},
      {R"(<sample count=" x " database=" DBLUX " flag="0" value="1E-6" sellingfrom="45000.5"/>)",
       [](const TOMatdb_sample& s) {
         EXPECT_EQ(s.count, 0);
         // Enumeration names are matched after trimming and without regard to case, so " DBLUX "
         // finds dbLux, while the bare "Lux" of the case before finds nothing.
         EXPECT_EQ(s.database, dbLux);
         EXPECT_FALSE(s.flag);
         EXPECT_EQ(s.value, 1e-6L);
         EXPECT_EQ(s.sellingfrom, 45000.5);
       }},
      // Short codes keep two characters; texts are not trimmed.
      {R"(<sample country="CHE" lang="de" title="  Béton  "/>)",
       [](const TOMatdb_sample& s) {
         EXPECT_EQ(s.country, "CH");
         EXPECT_EQ(s.lang, "de");
         EXPECT_EQ(s.title, QString::fromUtf8("  Béton  "));
       }},
      // Old attribute names, read only when the current one is missing or empty.
      {R"(<sample GreyEnergy="12.5" CO2_Eq="3"/>)",
       [](const TOMatdb_sample& s) {
         EXPECT_EQ(s.NRE, 12.5L);
         EXPECT_EQ(s.GWP, 3.0L);
       }},
      {R"(<sample NRE="3" GreyEnergy="12.5" GWP="" CO2_Eq="4"/>)",
       [](const TOMatdb_sample& s) {
         EXPECT_EQ(s.NRE, 3.0L);
         EXPECT_EQ(s.GWP, 4.0L);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    pugi::xml_document doc;
    TOMatdb_sample s;
    s.count = 99;  // a missing attribute gives the default, not the old value
    s.title = "old";
    s.LoadFromXML(loadRoot(doc, c.xml), 4);
    c.check(s);
    // The equals sign belongs to the search: "country=" starts with the same five letters, and
    // without the sign the case with country="CHE" would skip this check.
    if (!QByteArray(c.xml).contains("count=")) {
      EXPECT_EQ(s.count, 0);
    }
    if (!QByteArray(c.xml).contains("title=")) {
      EXPECT_EQ(s.title, "");
    }
  }
}

TEST(MatDBBase, XMLSaveLeavesOutDefaultsAndReadsBack) {
  TOMatdb_sample s;
  EXPECT_EQ(savedXML(s), R"(<sample database="dbKBOB" />)");  // an enumeration is always written

  s.country = "CH";
  s.title = QString("a") + NUL + "b";
  s.count = -3;
  // 2^40 is 1099511627776, which does not fit in 32 bits, so both the saving and the reading back
  // must keep the full width.
  s.big = 1LL << 40;
  s.flag = true;
  s.database = dbLux;
  s.value = 0.25L;
  // Reals are written to XML with 15 significant digits, so a third becomes 0.333333333333333 and
  // does not read back exactly. The value stream and duplicate keep the full precision.
  s.NRE = 1.0L / 3;
  s.sellingfrom = 45000.5;
  const QString xml = savedXML(s);
  // The attributes lang and GWP are absent because they still hold their defaults, an empty text
  // and zero. The NUL inside the title is gone, which leaves "ab".
  EXPECT_EQ(xml,
            R"(<sample country="CH" title="ab" count="-3" big="1099511627776" flag="1" database="dbLux" )"
            R"(value="0.25" NRE="0.333333333333333" sellingfrom="45000.5" />)");
  pugi::xml_document doc;
  TOMatdb_sample back;
  back.LoadFromXML(loadRoot(doc, xml.toUtf8().constData()), 4);
  EXPECT_EQ(back.title, "ab");
  EXPECT_EQ(back.big, 1LL << 40);
  EXPECT_TRUE(back.flag);
  EXPECT_EQ(back.database, dbLux);
  // GWP was left out on saving, so the load fills in its default. Leaving defaults out loses
  // nothing because both sides agree on them.
  EXPECT_EQ(back.GWP, 0.0L);
}

// In a label, name is an attribute while text is the content of the element. Both still appear as
// ordinary properties in the normalised text.
TEST(MatDBBase, ElementTextPropertyAndNormalisedText) {
  TOMatdb_label label;
  label.name = "fire";
  label.text = "A1";
  EXPECT_EQ(savedXML(label), R"(<label name="fire">A1</label>)");
  // The normalised text opens with "<" and the tag, gives each property as "+name=value" and
  // closes with ">" and the tag. Every piece ends in NUL, which cannot occur inside a value, so
  // neighbouring values cannot run together.
  const QString expected = QString("<label") + NUL + "+name=fire" + NUL + "+text=A1" + NUL + ">label" + NUL;
  EXPECT_EQ(label.GetElementText(), expected);

  pugi::xml_document doc;
  TOMatdb_label back;
  // An attribute that happens to carry the name of the content property is not read; the content
  // "T" wins.
  back.LoadFromXML(loadRoot(doc, R"(<label name="n" text="ignored">T</label>)"), 4);
  EXPECT_EQ(back.text, "T");

  // NUL characters never reach the normalised text; every kind is written, defaults included.
  TOMatdb_sample s;
  s.title = QString("x") + NUL + "y";
  s.flag = true;
  s.value = 2.5L;
  const QString props = s.GetPropertiesText();
  EXPECT_EQ(props, QString("+country=") + NUL + "+lang=" + NUL + "+title=xy" + NUL + "+count=0" + NUL +
                       "+big=0" + NUL + "+flag=1" + NUL + "+database=dbKBOB" + NUL + "+value=2.5" + NUL +
                       "+NRE=0" + NUL + "+GWP=0" + NUL + "+sellingfrom=0" + NUL);
  TOMatdb_holder h;
  h.id = "L";
  // An array that is a property, such as versions, leaves an empty entry here when it has no
  // items. The samples and labels do not show up in this text at all.
  EXPECT_EQ(h.GetPropertiesText(), QString("+id=L") + NUL + "+displayorder=0" + NUL + "+versions=" + NUL);
  // An empty array still gets its opening and closing piece in the normalised text, unlike in XML,
  // where an empty container is left out.
  EXPECT_EQ(h.GetArrayText(h.labels, "labels"), QString("<labels") + NUL + ">labels" + NUL);
}

TEST(MatDBBase, ValueStreamOfAnObject) {
  TOMatdb_sample s;
  s.country = "DE";
  s.title = QString("t") + NUL;
  s.count = 200;
  s.big = -1;
  s.flag = true;
  s.database = dbOkobauDat;
  s.value = 0.1L;
  s.NRE = -1e-300L;
  s.sellingfrom = 44927.5;
  TMatDBWriter w;
  s.BinaryWrite(w);
  // country, lang, title (NUL removed), count, big, flag, database name, then four tag-5 reals.
  QByteArray head;
  // Integers take the smallest width that holds them: 200 exceeds the signed byte range and is
  // written as tag 3 with two bytes, low byte first, while -1 fits in one byte after tag 2,
  // although big is a 64-bit property. The last pair announces a text of 11 bytes, the length of
  // "dbOkobauDat".
  for (int b :
       std::initializer_list<int>{6, 2, 'D', 'E', 18, 0, 0, 0, 0, 6, 1, 't', 3, 200, 0, 2, 0xFF, 9, 6, 11})
    head.append(char(b));
  head += "dbOkobauDat";
  EXPECT_EQ(w.Data().left(head.size()).toHex(' '), head.toHex(' '));
  // Each real takes 11 bytes, its tag and ten bytes of value, zeros included. The head has 20 + 11
  // = 31 bytes, so the whole stream has 31 + 44 = 75.
  EXPECT_EQ(w.Data().size(), head.size() + 4 * 11);

  TOMatdb_sample back;
  TMatDBReader r(w.Data());
  back.BinaryRead(r);
  // The stream carries no property names, so reader and writer must walk the same table in the
  // same order. Ending exactly at the last byte shows that they did.
  EXPECT_TRUE(r.EndOfData());
  EXPECT_EQ(back.value, 0.1L);
  EXPECT_EQ(back.NRE, -1e-300L);
  EXPECT_EQ(back.database, dbOkobauDat);
  EXPECT_EQ(back.title, "t");
  TMatDBWriter again;
  back.BinaryWrite(again);
  EXPECT_EQ(again.Data(), w.Data());

  // An enumeration text that names no value is absorbed; a wrong tag is not.
  QByteArray unknown = w.Data();
  // The replacement has the same 11 letters, so the length byte before it stays right and the
  // reals that follow are still found.
  unknown.replace("dbOkobauDat", "dbOkobauDaX");
  TOMatdb_sample u;
  TMatDBReader ru(unknown);
  u.BinaryRead(ru);
  EXPECT_EQ(u.database, dbKBOB);
  QByteArray wrong = w.Data();
  // Offset 17 follows from the head above: 4 bytes of country, 5 of lang, 3 of title, 3 of count
  // and 2 of big come first. A change to any of those values moves it.
  wrong[17] = char(vaInt8);  // the Boolean's tag
  TOMatdb_sample bad;
  TMatDBReader rb(wrong);
  EXPECT_THROW(bad.BinaryRead(rb), EMatDBReadError);
}

TEST(MatDBBase, AccessByName) {
  TOMatdb_sample s;
  s.count = 4;
  s.flag = true;
  s.database = dbLux;
  s.value = 1.5L;
  s.title = "x";
  s.big = 7;
  struct Case {
    const char* name;
    QVariant value, hardDefault;
  } cases[] = {
      {"COUNT", QVariant(4), QVariant(0)},
      {"flag", QVariant(true), QVariant(false)},
      {"database", QVariant(QString("dbLux")), QVariant(0)},
      {"value", QVariant(1.5), QVariant(0.0)},
      {"Title", QVariant(QString("x")), QVariant(QString(""))},
      {"big", QVariant(qint64(7)), QVariant(qint64(0))},
      {"nothing", QVariant(), QVariant()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QVariant v = s.GetPropValue(c.name);
    EXPECT_EQ(v, c.value);
    // QVariant compares numbers of different types by value, so an int 7 would equal a qint64 7.
    // The type is therefore checked separately.
    EXPECT_EQ(v.typeId(), c.value.typeId());
    const QVariant d = TOMatDBBase::GetHardDefaultPropValue(TOMatdb_sample::StaticClass(), c.name);
    EXPECT_EQ(d, c.hardDefault);
    EXPECT_EQ(d.typeId(), c.hardDefault.typeId());
    // For a plain property name the country and language play no part, and the result is the same
    // as from GetPropValue.
    EXPECT_EQ(s.GetValueOf("CH", "de", c.name, true), c.value);
  }
  // The list ends with an unknown name, which must be passed over without an exception.
  for (const char* name : {"count", "FLAG", "database", "value", "title", "big", "nothing"})
    s.ResetProperty(name);
  EXPECT_EQ(s.count, 0);
  EXPECT_FALSE(s.flag);
  EXPECT_EQ(s.database, dbLux);  // enumerations keep their value
  EXPECT_EQ(s.value, 0.0L);
  EXPECT_EQ(s.title, "");
  EXPECT_EQ(s.big, 0);
  EXPECT_TRUE(TOMatDBBase::GetHardDefaultPropValue(TOMatdb_holder::StaticClass(), "versions").isNull());

  EXPECT_EQ(s.propSpecCountry()->Name, "country");
  EXPECT_EQ(s.propSpecLang()->Name, "lang");
  // A class without a country code answers with a null pointer, so callers must test the result
  // before they use it.
  EXPECT_EQ(TOMatdb_label().propSpecCountry(), nullptr);
}

TEST(MatDBBase, ArraysInXML) {
  pugi::xml_document doc;
  TOMatdb_holder h;
  // Samples stand directly in the holder, but labels count only inside their container, so the one
  // named "outside" is skipped, as is the unknown element. A country of one blank counts as no
  // code, which moves title "4" to the front along with "2".
  h.LoadFromXML(loadRoot(doc, R"(<holder id="L1" displayorder="2">
      <sample country="CH" title="1"/><sample title="2"/><other/><sample country="DE" title="3"/>
      <sample country=" " title="4"/><labels><label name="a">x</label></labels><label name="outside"/></holder>)"),
                4);
  ASSERT_EQ(h.samples.size(), 4u);
  QStringList order;
  for (const auto& item : h.samples) order << static_cast<TOMatdb_sample*>(item.get())->title;
  EXPECT_EQ(order, QStringList({"2", "4", "1", "3"}));  // entries without code first, in document order
  ASSERT_EQ(h.labels.size(), 1u);
  EXPECT_EQ(MatDBItem<TOMatdb_label>(h.labels, 0)->name, "a");

  // Saved back: entries in array order, the labels in their container, no empty container.
  const QString xml = savedXML(h);
  EXPECT_TRUE(xml.contains(R"(<labels>)"));
  TOMatdb_holder empty;
  empty.id = "E";
  EXPECT_EQ(savedXML(empty), R"(<holder id="E" />)");

  // No container, nothing loaded.
  TOMatdb_holder none;
  none.LoadFromXML(loadRoot(doc, R"(<holder><label name="outside"/></holder>)"), 4);
  EXPECT_TRUE(none.labels.empty());
}

TEST(MatDBBase, ArrayOperations) {
  TOMatdb_holder h;
  for (const char* t : {"a", "b", "c"}) {
    // Without an object to add, AppendArrayItem makes one of the given class, owned by the holder,
    // and returns its index.
    const int i = h.AppendArrayItem(h.labels, TOMatdb_label::StaticClass());
    MatDBItem<TOMatdb_label>(h.labels, std::size_t(i))->name = t;
  }
  EXPECT_EQ(static_cast<TOMatDBSubInfo*>(h.labels[2].get())->Owner(), &h);
  auto own = std::make_unique<TOMatdb_label>();
  own->name = "d";
  EXPECT_EQ(h.AppendArrayItem(h.labels, TOMatdb_label::StaticClass(), std::move(own)), 3);
  // Four entries make 0 to 3 the valid range. Both 4, just past the end, and -1 are ignored, so
  // the size stays at 4.
  TOMatDBBase::DeleteArrayItem(h.labels, 4);
  TOMatDBBase::DeleteArrayItem(h.labels, -1);
  EXPECT_EQ(h.labels.size(), 4u);
  TOMatDBBase::DeleteArrayItem(h.labels, 0);
  QStringList names;
  for (const auto& item : h.labels) names << static_cast<TOMatdb_label*>(item.get())->name;
  EXPECT_EQ(names, QStringList({"b", "c", "d"}));
  TOMatDBBase::FreeArray(h.labels);
  EXPECT_TRUE(h.labels.empty());
}

TEST(MatDBBase, DuplicateIsExactAndWithoutOwner) {
  TOMatdb_holder owner;
  // The source has an owner, so the null owner of the copy below is a result of duplicate and not
  // simply carried over.
  TOMatdb_holder h(&owner);
  h.id = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
  h.displayorder = 5;
  for (const char* c : {"", "CH"}) {
    auto s = std::make_unique<TOMatdb_sample>(&h);
    s->country = c;
    s->value = 1.0L / 3;  // not representable in 15 digits
    h.samples.push_back(std::move(s));
  }
  auto v = std::make_unique<TOMatdb_lcaVersion>(&h);
  v->id = "2016";
  h.versions.push_back(std::move(v));

  const std::unique_ptr<TOMatDBBase> copy = h.duplicate();
  auto* d = dynamic_cast<TOMatdb_holder*>(copy.get());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Owner(), nullptr);
  EXPECT_EQ(d->id, h.id);
  ASSERT_EQ(d->samples.size(), 2u);
  EXPECT_EQ(MatDBItem<TOMatdb_sample>(d->samples, 1)->country, "CH");
  // This equality would fail if the copy went through the XML text, which cuts reals to 15 digits.
  EXPECT_EQ(MatDBItem<TOMatdb_sample>(d->samples, 1)->value, 1.0L / 3);
  // Entries of the copy must point to the copy. If they kept the source as owner, they would
  // dangle once the source is gone.
  EXPECT_EQ(static_cast<TOMatDBSubInfo*>(d->samples[0].get())->Owner(), d);
  EXPECT_EQ(d->versions.size(), 1u);
  EXPECT_EQ(d->GetElementText(), h.GetElementText());
}

TEST(MatDBBase, ArrayCountsInTheStreamAreChecked) {
  TOMatdb_holder h;
  h.AppendArrayItem(h.labels, TOMatdb_label::StaticClass());
  TMatDBWriter w;
  h.BinaryWrite(w);
  TOMatdb_holder back;
  TMatDBReader r(w.Data());
  back.BinaryRead(r);
  EXPECT_EQ(back.labels.size(), 1u);

  // The stream stops right after the count, so not even one entry could follow. A huge count must
  // end in EMatDBReadError and not in an attempt to allocate that many entries.
  for (int count : {-1, 1000000, INT32_MAX}) {
    SCOPED_TRACE(count);
    TMatDBWriter bad;
    bad.WriteString("id");
    bad.WriteInteger(0);
    bad.WriteInteger(count);  // the samples
    TOMatdb_holder x;
    TMatDBReader rx(bad.Data());
    EXPECT_THROW(x.BinaryRead(rx), EMatDBReadError);
  }
}

}  // namespace

}  // namespace matdb_test_matdbbase
