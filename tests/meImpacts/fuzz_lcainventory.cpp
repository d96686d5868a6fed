// Bounded, deterministic mutation runs over the inventory reader: every document either loads (and then
// writes and reads back to the same records) or is refused with an empty inventory; nothing crashes.

#include <gtest/gtest.h>

#include <random>

#include "uHelpersXml.h"
#include "uLCAInventory.h"

namespace meImpacts_fuzz_lcainventory {

namespace {

QByteArray mutate(const QByteArray& in, std::mt19937& rng) {
  QByteArray b = in;
  static const char pool[] = "<>/=\"'&;\n{}-.,0123456789eE aZ";
  static const char* const tags[] = {"<entry>", "</entry>", "<subdata>", "</subdata>", "<kind>", "<id>"};
  const int edits = 1 + int(rng() % 6);
  for (int i = 0; i < edits; ++i) {
    const int pos = b.isEmpty() ? 0 : int(rng() % b.size());
    switch (rng() % 5) {
      case 0:
        if (!b.isEmpty()) b[pos] = char(rng() % 256);
        break;
      case 1:
        b.insert(pos, pool[rng() % (sizeof(pool) - 1)]);
        break;
      case 2:
        if (!b.isEmpty()) b.remove(pos, 1 + int(rng() % 16));
        break;
      case 3:
        b.insert(pos, tags[rng() % (sizeof(tags) / sizeof(tags[0]))]);
        break;
      default:
        b.truncate(pos);
        break;
    }
  }
  return b;
}

QByteArray seedDocument() {
  TLCAInventory inv;
  inv.Init();
  inv.name = "Beton";
  TLCAEntry e;
  e.Init();
  e.id = "09E54AF8-CA55-4767-A5B8-5805F62BC314";
  e.quantity = 800;
  TLCAEntry t;
  t.Init();
  t.id = "48FD4E0A-F084-4A2B-A82C-177DF295A17E";
  t.kind = LCATransport;
  t.quantity = 20;
  e.subdata.push_back(t);
  inv.AddEntry(e);
  e.isKBOB = true;
  e.kind = LCAcomp;
  inv.AddEntry(e);
  pugi::xml_document doc;
  inv.SaveToXML(doc);
  return XMLDocumentToBytes(doc);
}

}  // namespace

TEST(LCAInventoryFuzz, MutatedDocuments) {
  std::mt19937 rng(20240529);
  const QByteArray seed = seedDocument();
  constexpr int kRuns = 5000;
  int loaded = 0;
  for (int run = 0; run < kRuns; ++run) {
    const QByteArray input = mutate(seed, rng);
    pugi::xml_document doc;
    if (!XMLLoadDocument(doc, input)) continue;
    TLCAInventory inv;
    if (!inv.LoadFromXML(doc)) {
      ASSERT_TRUE(inv.entries.empty()) << input.toStdString();
      continue;
    }
    ++loaded;
    pugi::xml_document again;
    inv.SaveToXML(again);
    pugi::xml_document reread;
    ASSERT_TRUE(XMLLoadDocument(reread, XMLDocumentToBytes(again)));
    TLCAInventory back;
    ASSERT_TRUE(back.LoadFromXML(reread)) << input.toStdString();
    ASSERT_EQ(back.entries.size(), inv.entries.size());
    for (size_t k = 0; k < inv.entries.size(); ++k) {
      // NaN quantities never compare equal; compare the written texts instead.
      pugi::xml_document a, b;
      inv.entries[k].SaveToXML(a);
      back.entries[k].SaveToXML(b);
      ASSERT_EQ(XMLDocumentToBytes(a), XMLDocumentToBytes(b));
    }
    inv.Calc();  // no reference data: values stay what the entries hold
  }
  EXPECT_GT(loaded, kRuns / 50);  // enough runs reach the reader
}

}  // namespace meImpacts_fuzz_lcainventory
