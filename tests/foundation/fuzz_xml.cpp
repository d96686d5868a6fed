// Damaged and hostile XML texts: loading answers with a document or an error, and the reading routines
// answer with values, defaults or EXMLError, never with a crash.

#include <gtest/gtest.h>

#include <random>

#include "XmlWalk.h"
#include "uHelpersXml.h"

namespace {

const char* kSeeds[] = {
    R"(<?xml version="1.0" encoding="UTF-8"?><construction name="A"><layers><layer id="L1" d=" 12 " on="1"/><layer id="l2" d="0.5E-2"/></layers><comment>t &amp; &#233;</comment></construction>)",
    R"(<?xml version="1.0" encoding="windows-1252"?><materials company="X" crd="44927.5" ver="12"><material type="simple" id="{A}"><![CDATA[x<y]]></material></materials>)",
    R"(<!DOCTYPE r [<!ENTITY a "aa"><!ENTITY b "&a;&a;">]><r x="&b;"><!-- c --><?pi x?><s/></r>)",
};

TEST(FuzzXml, MutatedDocuments) {
  std::mt19937 rng(1703);
  int loaded = 0;
  for (int i = 0; i < 6000; ++i) {
    QByteArray text = kSeeds[i % 3];
    const int edits = 1 + int(rng() % 6);
    for (int k = 0; k < edits && !text.isEmpty(); ++k) {
      const int pos = int(rng() % text.size());
      switch (rng() % 4) {
        case 0:
          text[pos] = char(rng() & 0xFF);
          break;
        case 1:
          text.remove(pos, 1 + int(rng() % 8));
          break;
        case 2:
          text.insert(pos, "<>&;\"'=/ "[rng() % 9]);
          break;
        default:
          text.truncate(pos);
      }
    }
    pugi::xml_document doc;
    QString error;
    if (XMLLoadDocument(doc, text, &error)) {
      ++loaded;
      WalkXmlReaders(doc.document_element());
      // A loaded document writes and reads back.
      pugi::xml_document again;
      ASSERT_TRUE(XMLLoadDocument(again, XMLDocumentToBytes(doc), &error)) << error.toStdString();
    } else {
      ASSERT_FALSE(error.isEmpty());
    }
  }
  EXPECT_GT(loaded, 0);
}

TEST(FuzzXml, DeepNestingAndLargeTexts) {
  // Deep nesting must not exhaust the stack in loading, walking, writing or freeing.
  const int depth = 100000;
  QByteArray text;
  text.reserve(depth * 8);
  for (int i = 0; i < depth; ++i) text += "<a x=\"1\">";
  for (int i = 0; i < depth; ++i) text += "</a>";
  pugi::xml_document doc;
  QString error;
  ASSERT_TRUE(XMLLoadDocument(doc, text, &error)) << error.toStdString();
  WalkXmlReaders(doc.document_element());
  EXPECT_EQ(XMLReadPathInt(doc.document_element(), "a/a/a/a", "x", 0), 1);
  // Writing indents by depth, so its check uses a shallower document.
  pugi::xml_document shallow;
  ASSERT_TRUE(XMLLoadDocument(shallow, text.left(2000 * 9) + text.right(2000 * 4), &error));
  EXPECT_GT(XMLDocumentToBytes(shallow).size(), 2000 * 13);

  // Unclosed deep nesting is an error, not a crash.
  ASSERT_FALSE(XMLLoadDocument(doc, text.left(depth * 9 / 2), &error));

  // Many references to one entity stay unexpanded text.
  QByteArray bomb = "<!DOCTYPE r [<!ENTITY a \"" + QByteArray(1000, 'a') + "\">]><r>";
  for (int i = 0; i < 10000; ++i) bomb += "&a;";
  bomb += "</r>";
  ASSERT_TRUE(XMLLoadDocument(doc, bomb, &error));
  EXPECT_EQ(XMLText(doc.document_element()).size(), 30000);
}

}  // namespace
