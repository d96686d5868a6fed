/*
 * Checks the XML helpers built on pugixml: finding nodes by path or attribute, reading with a
 * default, reading required values, writing, and loading or saving whole documents. Two styles of
 * failure run through them: the default readers and searches answer with the default or a null
 * node, while the required readers raise EXMLError with a message the tests compare word for word.
 * Documents report failure through a false result and an error text. Tests using the fixture call
 * load first, which sets the root node they work on.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "uHelpersXml.h"

namespace {

// The message of the EXMLError that fn raises, or "" when it raises none.
template <typename Fn>
std::string errorOf(Fn fn) {
  // Only EXMLError is caught; another exception leaves this function and fails the test.
  try {
    fn();
  } catch (const EXMLError& e) {
    return e.what();
  }
  return {};
}

// root is only a handle into doc, so it is valid as long as doc keeps the loaded tree.
class XmlDoc : public ::testing::Test {
 protected:
  void load(const char* text) {
    QString error;
    ASSERT_TRUE(XMLLoadDocument(doc, QByteArray(text), &error)) << error.toStdString();
    root = doc.document_element();
  }
  pugi::xml_document doc;
  pugi::xml_node root;
};

// The irregular values are deliberate: identifiers and tags in mixed case, a number with blanks
// around it, a text where a number is expected, and a switch that is neither 0 nor 1. The tests
// below rely on the order of the layers too.
const char* kConstruction = R"(<?xml version="1.0" encoding="UTF-8"?>
<construction name="Wall A">
  <layers>
    <layer id="L1" typ="Wall" d=" 12 " lambda="0.035" on="1"/>
    <layer id="l2" typ="roof" d="12.5" lambda="abc" on="2"/>
    <Layer id="L3"/>
  </layers>
  <variants>
    <variant name="a"><layers><layer id="va1" typ="door"/></layers></variant>
    <variant name="b"><layers><layer id="vb1" typ="wall"/></layers></variant>
  </variants>
  <comment> some text </comment>
</construction>)";

// ---- navigation ----

TEST_F(XmlDoc, CheckTagErrors) {
  load(kConstruction);
  // Tag names are compared without regard to case.
  EXPECT_EQ(errorOf([&] { XMLCheckTag(root, "CONSTRUCTION"); }), "");
  EXPECT_EQ(errorOf([&] { XMLCheckTag(root, "material"); }),
            "invalid tagname (construction) while waiting for material");
  EXPECT_EQ(errorOf([&] { XMLCheckTag(pugi::xml_node(), "material"); }),
            "tag is not assigned while waiting for material");
  // A node without a name (a text node) is an empty tag.
  EXPECT_EQ(errorOf([&] { XMLCheckTag(root.child("comment").first_child(), "comment"); }),
            "invalid empty tagname while waiting for comment");
}

TEST_F(XmlDoc, GetChildCreatesOrRaises) {
  load(kConstruction);
  // The third argument allows adding the child, the fourth raises an error if there is none. With
  // both false a missing child gives a null node.
  EXPECT_EQ(XMLName(XMLGetChild(root, "layers", false, true)), "layers");
  EXPECT_FALSE(XMLGetChild(root, "missing", false, false));
  // A null parent gives a null node even with both flags set: nothing can be added to it, and no
  // error is raised.
  EXPECT_FALSE(XMLGetChild(pugi::xml_node(), "layers", true, true));
  EXPECT_EQ(errorOf([&] { XMLGetChild(root, "missing", false, true); }),
            "required tag missing missing in construction");
  // Adding comes before raising, so with both flags set a missing child is made and no error
  // occurs.
  pugi::xml_node made = XMLGetChild(root, "added", true, true);
  ASSERT_TRUE(made);
  EXPECT_EQ(made.parent(), root);
  EXPECT_EQ(XMLGetChild(root, "added", true, true), made);  // found, not added twice
}

TEST_F(XmlDoc, PathsAndCounting) {
  load(kConstruction);
  const pugi::xml_node layers = root.child("layers");
  // Blanks around a step are trimmed and empty steps are skipped, so "/layers//layer/" is the same
  // path as "layers/layer". An empty path gives the starting node itself.
  EXPECT_EQ(XMLFindPath(root, "layers/ layer "), layers.child("layer"));
  EXPECT_EQ(XMLFindPath(root, "/layers//layer/"), layers.child("layer"));
  EXPECT_EQ(XMLFindPath(root, ""), root);
  EXPECT_FALSE(XMLFindPath(root, "layers/nothing/layer"));
  EXPECT_FALSE(XMLFindPath(pugi::xml_node(), "layers"));
  // A step that differs only in case finds the element when no exact name exists.
  EXPECT_EQ(XMLFindPath(root, "LAYERS"), layers);
  // Counting ignores case: layer, layer and Layer.
  EXPECT_EQ(XMLCountChildren(layers, "layer"), 3);
  EXPECT_EQ(XMLCountChildren(layers, "none"), 0);
  EXPECT_EQ(XMLCountChildren(pugi::xml_node(), "layer"), 0);
}

TEST_F(XmlDoc, FindChildByAttr) {
  load(kConstruction);
  // Attribute values are compared without regard to case, and the stored spelling l2 is read back.
  EXPECT_EQ(XMLReadAttrString(XMLFindChildByAttr(root, "layers/layer", "id", "L2"), "id", ""), "l2");
  // Without attribute name and value there is no condition, so the first element on the path is
  // taken.
  EXPECT_EQ(XMLReadAttrString(XMLFindChildByAttr(root, "layers/layer", "", ""), "id", ""), "L1");
  EXPECT_FALSE(XMLFindChildByAttr(root, "layers/layer", "", "L1"));  // a value without attribute name
  EXPECT_FALSE(XMLFindChildByAttr(root, "layers/layer", "id", "L9"));
  // Unlike in XMLFindPath, an empty path finds nothing here.
  EXPECT_FALSE(XMLFindChildByAttr(root, "", "id", "L1"));
  // The third element is written Layer, so the last step has to go through all siblings whatever
  // their case, even though elements named exactly layer exist.
  EXPECT_EQ(XMLReadAttrString(XMLFindChildByAttr(root, "layers/layer", "id", "l3"), "id", ""), "L3");

  const pugi::xml_node variants = root.child("variants");
  // The path is followed under each variant in turn. The first variant holds only a door, so the
  // search has to go on to the second.
  EXPECT_EQ(XMLReadAttrString(XMLFindInChildrenByAttr(variants, "variant", "layers/layer", "typ", "WALL"),
                              "id", ""),
            "vb1");
  EXPECT_FALSE(XMLFindInChildrenByAttr(variants, "", "layers/layer", "typ", "wall"));
  EXPECT_FALSE(XMLFindInChildrenByAttr(variants, "variant", "", "typ", "wall"));
  // A roof exists only in the layers directly under the root, which lie outside the variants.
  EXPECT_FALSE(XMLFindInChildrenByAttr(variants, "variant", "layers/layer", "typ", "roof"));
}

// ---- reads with a default ----

TEST_F(XmlDoc, ReadsWithDefault) {
  load(kConstruction);
  EXPECT_EQ(XMLReadPathString(root, "comment", "", "def"), " some text ");
  // An empty path reads the attribute from the starting node.
  EXPECT_EQ(XMLReadPathString(root, "", "name", "def"), "Wall A");
  EXPECT_EQ(XMLReadPathString(root, "nothing", "", "def"), "def");
  // The path leads to an element, but it lacks the attribute, which gives the default just as a
  // missing element does.
  EXPECT_EQ(XMLReadPathString(root, "layers/layer", "none", "def"), "def");

  // Table of path reads on the first layer: attribute, int default, expected int, float expected.
  const struct {
    const char* attr;
    int expectedInt;
    double expectedFloat;
  } cases[] = {
      {"d", 12, 12.0},        // ' 12 ' is trimmed
      {"lambda", -1, 0.035},  // not an integer
      {"id", -1, -7.5},       // no number at all
      {"missing", -1, -7.5},  // no attribute
  };
  for (const auto& c : cases) {
    // The defaults -1 and -7.5 do not occur in the sample, so a default cannot be mistaken for a
    // value that was read.
    EXPECT_EQ(XMLReadPathInt(root, "layers/layer", c.attr, -1), c.expectedInt) << c.attr;
    EXPECT_DOUBLE_EQ(XMLReadPathFloat(root, "layers/layer", c.attr, -7.5), c.expectedFloat) << c.attr;
  }
  const pugi::xml_node l2 = XMLFindChildByAttr(root, "layers/layer", "id", "l2");
  EXPECT_EQ(XMLReadPathInt(l2, "", "d", 99), 99);  // '12.5' is no integer
  EXPECT_DOUBLE_EQ(XMLReadPathFloat(l2, "", "d", 0), 12.5);

  // Booleans: 1 true, 0 false, other numbers and texts the default.
  EXPECT_TRUE(XMLReadPathBool(root, "layers/layer", "on", false));
  // Asked with both defaults, since a single call could not tell a default from a value read as
  // true.
  EXPECT_TRUE(XMLReadPathBool(l2, "", "on", true));  // '2' gives the default
  EXPECT_FALSE(XMLReadPathBool(l2, "", "on", false));
  EXPECT_FALSE(XMLReadPathBool(root, "nothing", "on", false));
}

TEST_F(XmlDoc, AttributeReads) {
  load(R"(<e s=" x " i=" -42 " big="3000000000" f=" 1.5E3 " comma="1,5" b=" 1 " b0="0" b2="2" bt="true"/>)");
  EXPECT_EQ(XMLReadAttrString(root, "s", "d"), " x ");  // untrimmed
  EXPECT_EQ(XMLReadAttrString(root, "none", "d"), "d");
  EXPECT_EQ(XMLReadAttrInt(root, "i", 0), -42);
  EXPECT_EQ(XMLReadAttrInt(root, "big", 7), 7);  // does not fit 32 bits
  // 1.5E3 is the whole number 1500, but its notation is not that of an integer, so the default is
  // returned.
  EXPECT_EQ(XMLReadAttrInt(root, "f", 7), 7);
  EXPECT_DOUBLE_EQ(XMLReadAttrFloat(root, "f", 0), 1500.0);
  EXPECT_DOUBLE_EQ(XMLReadAttrFloat(root, "comma", 9), 9.0);  // never the locale's comma
  EXPECT_TRUE(XMLReadAttrBool(root, "b", false));
  // The default is the opposite of the value, which shows that 0 was really read.
  EXPECT_FALSE(XMLReadAttrBool(root, "b0", true));
  EXPECT_TRUE(XMLReadAttrBool(root, "b2", true));
  // Only numbers are understood, so the word true gives the default.
  EXPECT_FALSE(XMLReadAttrBool(root, "bt", false));
  EXPECT_TRUE(XMLReadAttrBool(root, "none", true));
}

// ---- required attributes ----

TEST_F(XmlDoc, RequiredAttributes) {
  load(R"(<elem typ=" Wall " n=" 7 " bad="7x" f="2.25" door="door"/>)");
  EXPECT_EQ(XMLRequireAttrString(root, "typ"), " Wall ");
  EXPECT_EQ(XMLRequireAttrInt(root, "n"), 7);
  EXPECT_DOUBLE_EQ(XMLRequireAttrFloat(root, "f"), 2.25);
  // The result is the position in the list. Value and choices are both trimmed and compared
  // without regard to case, so " Wall " matches "wall" at 0 here and " WALL " at 1 below.
  EXPECT_EQ(XMLRequireAttrEnum(root, "typ", {"wall", "roof"}), 0);
  EXPECT_EQ(XMLRequireAttrEnum(root, "typ", {" roof", " WALL "}), 1);

  EXPECT_EQ(errorOf([&] { XMLRequireAttr(root, "missing"); }),
            "required attribute missing not found in tag elem");
  // A missing attribute is reported before the number is looked at, so the message is the same as
  // that of XMLRequireAttr.
  EXPECT_EQ(errorOf([&] { XMLRequireAttrInt(root, "missing"); }),
            "required attribute missing not found in tag elem");
  EXPECT_EQ(errorOf([&] { XMLRequireAttrInt(root, "bad"); }),
            "attribute bad in tag elem must be an integer and not (7x)");
  EXPECT_EQ(errorOf([&] { XMLRequireAttrInt(root, "f"); }),
            "attribute f in tag elem must be an integer and not (2.25)");
  // The message quotes the value with its blanks, as it stands in the document.
  EXPECT_EQ(errorOf([&] { XMLRequireAttrFloat(root, "typ"); }),
            "attribute typ in tag elem must be a float and not ( Wall )");
  // The choices are listed in trimmed form, " roof " as roof.
  EXPECT_EQ(errorOf([&] {
              XMLRequireAttrEnum(root, "door", {"wall", " roof "});
            }),
            "attribute door in tag elem must be one of (wall|roof) and not (door)");
}

// ---- writers ----

TEST(XmlWrite, WritersSkipDefaultsAndReadBack) {
  pugi::xml_document doc;
  pugi::xml_node e = doc.append_child("elem");
  // The result tells whether an attribute was written. A value equal to the default is left out,
  // so a reader has to pass the same default to get it back.
  EXPECT_FALSE(XMLSetAttrFloatIfDiff(e, "zero", 0.0, 0.0));
  EXPECT_FALSE(e.attribute("zero"));
  EXPECT_DOUBLE_EQ(XMLReadAttrFloat(e, "zero", 0.0), 0.0);
  // NaN is not equal even to itself, so it counts as different and is written although the default
  // is NaN too.
  EXPECT_TRUE(XMLSetAttrFloatIfDiff(e, "nan", std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(XMLSetAttrFloatIfDiff(e, "x", 1234.5, 0.0));
  EXPECT_TRUE(XMLSetAttrFloatIfDiff(e, "tiny", 0.000001, 0.0));
  EXPECT_FALSE(XMLSetAttrIfDiff(e, "t", "Abc", "Abc"));
  EXPECT_TRUE(XMLSetAttrIfDiff(e, "t", "abc", "Abc"));  // case counts
  EXPECT_FALSE(XMLSetAttrInt64IfDiff(e, "n", 5, 5));
  // This is 2 to the power of 53 plus 1, which a double cannot hold exactly; a way through
  // floating point would change the last digit.
  EXPECT_TRUE(XMLSetAttrInt64IfDiff(e, "n", 9007199254740993LL, 5));
  XMLSetAttr(e, "s", QString::fromUtf8("caf\u00e9 <&> \"q\""));
  XMLSetAttr(e, "s", QString::fromUtf8("caf\u00e9 <&> \"q\"!"));  // replaces, never a second attribute

  EXPECT_STREQ(e.attribute("x").value(), "1234.5");
  EXPECT_STREQ(e.attribute("tiny").value(), "1E-6");
  EXPECT_STREQ(e.attribute("n").value(), "9007199254740993");

  // Through text and back.
  pugi::xml_document back;
  QString error;
  ASSERT_TRUE(XMLLoadDocument(back, XMLDocumentToBytes(doc), &error)) << error.toStdString();
  const pugi::xml_node b = back.document_element();
  int count = 0;
  // Walks through all attributes, because a lookup by name would stop at the first s and hide a
  // second one.
  for (pugi::xml_attribute a = b.first_attribute(); a; a = a.next_attribute())
    count += QString(a.name()) == "s";
  EXPECT_EQ(count, 1);
  EXPECT_EQ(XMLReadAttrString(b, "s", ""), QString::fromUtf8("caf\u00e9 <&> \"q\"!"));
  EXPECT_DOUBLE_EQ(XMLReadAttrFloat(b, "x", 0), 1234.5);
  EXPECT_DOUBLE_EQ(XMLReadAttrFloat(b, "zero", 0), 0.0);
  EXPECT_TRUE(std::isnan(XMLReadAttrFloat(b, "nan", 0)));
  EXPECT_EQ(XMLReadAttrString(b, "t", "Abc"), "abc");

  EXPECT_EQ(errorOf([&] { XMLSetAttr(pugi::xml_node(), "a", "b"); }),
            "tag is not assigned while writing attribute a");
}

// ---- documents ----

TEST(XmlDocument, NeverLoadsEntitiesOrDtds) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString secret = dir.filePath("secret.txt");
  QFile f(secret);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file really exists and has known content, so a parser that followed the external entity
  // would leave a trace in the text.
  f.write("SECRET");
  f.close();
  // Entity b stands for ten times a, that is 100 letters if it were expanded. Looking for "aaaa"
  // is therefore enough to notice it.
  const QByteArray xml =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE r [<!ENTITY ext SYSTEM \"file://" +
      secret.toUtf8() +
      "\"><!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
      "<r v=\"&lt;&#65;\">&ext;&b;</r>";
  pugi::xml_document doc;
  QString error;
  ASSERT_TRUE(XMLLoadDocument(doc, xml, &error)) << error.toStdString();
  const pugi::xml_node r = doc.document_element();
  EXPECT_EQ(XMLReadAttrString(r, "v", ""), "<A");  // predefined entities and character references only
  EXPECT_FALSE(XMLText(r).contains("SECRET"));
  EXPECT_FALSE(XMLText(r).contains("aaaa"));
  EXPECT_FALSE(doc.first_child().type() == pugi::node_doctype);  // the DOCTYPE is not kept either
}

TEST(XmlDocument, CarriageReturnsOfElementTextReadBack) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("r");
  root.append_attribute("a").set_value("x\r\ny");
  root.append_child("t").text().set("a\r\nb\rc");
  root.append_child("u").text().set("line\nonly");
  const QByteArray bytes = XMLDocumentToBytes(doc);
  // An XML parser turns a raw carriage return and line feed into a single line feed. The writer
  // must therefore put carriage returns in another form, or the texts compared below would come
  // back changed.
  EXPECT_FALSE(bytes.contains('\r'));
  pugi::xml_document back;
  ASSERT_TRUE(XMLLoadDocument(back, bytes));
  EXPECT_EQ(XMLText(back.document_element().child("t")), "a\r\nb\rc");
  EXPECT_EQ(XMLText(back.document_element().child("u")), "line\nonly");
  EXPECT_EQ(XMLReadAttrString(back.document_element(), "a", ""), "x\r\ny");
}

TEST(XmlDocument, EncodingsAndErrors) {
  pugi::xml_document doc;
  QString error;
  // A declared single-byte code page is converted (0xE9 = é, 0x80 = € in windows-1252).
  ASSERT_TRUE(XMLLoadDocument(doc, "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r a=\"caf\xe9 \x80\"/>",
                              &error));
  EXPECT_EQ(XMLReadAttrString(doc.document_element(), "a", ""), QString::fromUtf8("caf\u00e9 \u20ac"));
  ASSERT_TRUE(XMLLoadDocument(doc, "<?xml version='1.0' encoding='ISO-8859-1'?><r a=\"\xe9\"/>", &error));
  EXPECT_EQ(XMLReadAttrString(doc.document_element(), "a", ""), QString::fromUtf8("\u00e9"));
  // UTF-16 with a byte-order mark.
  const QString text = QString::fromUtf8("<r a=\"\u00e9\u20ac\"/>");
  // The mark ff fe announces the low byte first. utf16() gives the units in the byte order of the
  // machine, so the two agree on little-endian machines. Each unit takes two bytes, hence the
  // doubled size.
  QByteArray utf16("\xff\xfe");
  utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  ASSERT_TRUE(XMLLoadDocument(doc, utf16, &error)) << error.toStdString();
  EXPECT_EQ(XMLReadAttrString(doc.document_element(), "a", ""), QString::fromUtf8("\u00e9\u20ac"));

  for (const char* bad :
       {"", "<r>", "<r></x>", "no xml", "<?xml version=\"1.0\" encoding=\"nonsense-42\"?><r/>",
        "<!-- only a comment -->"}) {
    // Cleared in each round, so that the message of the round before cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(XMLLoadDocument(doc, bad, &error)) << bad;
    EXPECT_FALSE(error.isEmpty()) << bad;
    // doc still holds the tree of the last good load when the loop starts, so this shows that a
    // failed load empties it.
    EXPECT_FALSE(doc.document_element()) << bad;
  }
}

TEST(XmlDocument, SaveReplacesOnlyOnSuccess) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = dir.filePath("out.xml");
  pugi::xml_document doc;
  XMLSetAttr(doc.append_child("root"), "a", "1");
  QString error;
  ASSERT_TRUE(XMLSaveFile(doc, name, &error)) << error.toStdString();
  pugi::xml_document back;
  ASSERT_TRUE(XMLLoadFile(back, name, &error));
  EXPECT_EQ(XMLReadAttrInt(back.document_element(), "a", 0), 1);
  // No declaration was added to the document, so it comes from the writer.
  EXPECT_TRUE(XMLDocumentToBytes(back).startsWith("<?xml version=\"1.0\""));

  // Saving does not create missing folders; it reports failure.
  EXPECT_FALSE(XMLSaveFile(doc, dir.filePath("no/such/folder/out.xml"), &error));
  EXPECT_FALSE(XMLLoadFile(back, dir.filePath("missing.xml"), &error));
  EXPECT_TRUE(error.startsWith("cannot read file"));
}

}  // namespace
