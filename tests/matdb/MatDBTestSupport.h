#pragma once

// Helpers shared by the materials-database tests: XML loading and saving of single objects for the engine
// tests, and the byte mutation the fuzz tests apply to their seeds.

#include <gtest/gtest.h>

#include <QByteArray>

#include <random>

#include "uHelpersXml.h"
#include "uMatDBBase.h"

namespace matdbtest {

// Loads an XML text that the test expects to be well formed and answers its root element.
inline pugi::xml_node loadRoot(pugi::xml_document& doc, const char* xml) {
  EXPECT_TRUE(XMLLoadDocument(doc, QByteArray(xml)));
  return doc.document_element();
}

// The XML an object saves, without the declaration line in front of its element.
inline QByteArray savedXMLBody(const TOMatDBBase& obj) {
  pugi::xml_document doc;
  obj.SaveToXML(doc);
  const QByteArray text = XMLDocumentToBytes(doc);
  return text.mid(text.indexOf("?>") + 2);
}

// Applies 1..maxEdits random edits to the bytes: overwrite a byte, cut the rest, insert one of the
// characters of insertable (a literal, which may hold a NUL), or remove up to maxRemoved bytes.
template <std::size_t N>
QByteArray mutate(QByteArray bytes, std::mt19937& rng, int maxEdits, const char (&insertable)[N],
                  int maxRemoved) {
  constexpr unsigned kInsertable = unsigned(N - 1);  // without the literal's closing NUL
  const int edits = 1 + int(rng() % unsigned(maxEdits));
  for (int i = 0; i < edits && !bytes.isEmpty(); ++i) {
    const qsizetype at = qsizetype(rng() % bytes.size());
    switch (rng() % 4) {
      case 0:
        bytes[at] = char(rng());
        break;
      case 1:
        bytes.truncate(at);
        break;
      case 2:
        bytes.insert(at, insertable[rng() % kInsertable]);
        break;
      default:
        bytes.remove(at, 1 + qsizetype(rng() % unsigned(maxRemoved)));
        break;
    }
  }
  return bytes;
}

}  // namespace matdbtest
