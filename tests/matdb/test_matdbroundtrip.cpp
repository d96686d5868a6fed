// Generated information blocks, layers and variations come back the same through the value stream and
// through XML: the same bytes, the same normalised text, and the same by their own comparison.

#include <gtest/gtest.h>

#include "matdb_generated.h"
#include "uHelpersXml.h"

namespace matdb_test_matdbroundtrip {

namespace {

constexpr unsigned kSeed = 20201213;
constexpr int kObjectsPerKind = 60;

QByteArray streamOf(const TOMatDBBase& o) {
  TMatDBWriter w;
  o.BinaryWrite(w);
  return w.TakeData();
}

// Every entry of the holder's arrays is the same as itself and as the entry at its place in the copy.
void expectEntriesSame(const TOMatdb_layerBase& a, const TOMatdb_layerBase& b) {
  for (const TOMatdb_layerBase::TGroup& g : a.Groups()) {
    const TArrayOfOMatDB& mine = a.*g.items;
    const TArrayOfOMatDB& theirs = b.*g.items;
    ASSERT_EQ(mine.size(), theirs.size()) << g.name;
    for (std::size_t i = 0; i < mine.size(); ++i) {
      const auto* e = static_cast<const TOMatDBSubInfo*>(mine[i].get());
      EXPECT_TRUE(e->SameAs(e)) << g.name;
      EXPECT_TRUE(e->SameAs(static_cast<const TOMatDBSubInfo*>(theirs[i].get()))) << g.name;
    }
  }
}

// Stream and XML copies of the object, checked against it; answers the two copies.
template <class T>
std::pair<std::unique_ptr<T>, std::unique_ptr<T>> checkRoundTrips(const T& original, int n) {
  const QByteArray bytes = streamOf(original);
  auto fromStream = std::make_unique<T>();
  TMatDBReader reader(bytes);
  fromStream->BinaryRead(reader);
  EXPECT_TRUE(reader.EndOfData()) << n;
  EXPECT_EQ(streamOf(*fromStream), bytes) << n;
  EXPECT_EQ(fromStream->GetElementText(), original.GetElementText()) << n;

  pugi::xml_document doc;
  original.SaveToXML(doc);
  const QByteArray xml = XMLDocumentToBytes(doc);
  pugi::xml_document reread;
  EXPECT_TRUE(XMLLoadDocument(reread, xml)) << n;
  auto fromXML = std::make_unique<T>();
  fromXML->LoadFromXML(reread.document_element(), 4);
  EXPECT_EQ(streamOf(*fromXML), bytes) << n << "\n" << xml.constData();
  EXPECT_EQ(fromXML->GetElementText(), original.GetElementText()) << n;

  const std::unique_ptr<TOMatDBBase> dup = original.duplicate();
  EXPECT_EQ(streamOf(*dup), bytes) << n;
  return {std::move(fromStream), std::move(fromXML)};
}

TEST(MatDBRoundTrip, InformationBlocks) {
  matdbgen::TGenerator gen(kSeed);
  for (int n = 0; n < kObjectsPerKind; ++n) checkRoundTrips(*gen.information(), n);
}

TEST(MatDBRoundTrip, Layers) {
  matdbgen::TGenerator gen(kSeed + 1);
  const TCheckOptions all = chkOptID | chkOptAllProps | chkOptLCA;
  for (int n = 0; n < kObjectsPerKind; ++n) {
    const auto layer = gen.layer();
    const auto [fromStream, fromXML] = checkRoundTrips(*layer, n);
    EXPECT_TRUE(layer->SameAs(layer.get(), all)) << n;
    EXPECT_TRUE(layer->SameAs(fromStream.get(), all)) << n;
    EXPECT_TRUE(layer->SameAs(fromXML.get(), all)) << n;
    EXPECT_TRUE(fromXML->SameAs(layer.get(), all)) << n;
    expectEntriesSame(*layer, *fromXML);
  }
}

TEST(MatDBRoundTrip, Variations) {
  matdbgen::TGenerator gen(kSeed + 2);
  const TCheckOptions all = chkOptID | chkOptAllProps | chkOptLCA;
  for (int n = 0; n < kObjectsPerKind; ++n) {
    const auto variation = gen.variation();
    const auto [fromStream, fromXML] = checkRoundTrips(*variation, n);
    EXPECT_TRUE(variation->SameAs(variation.get(), all)) << n;
    EXPECT_TRUE(variation->SameAs(fromXML.get(), all)) << n;
    expectEntriesSame(*variation, *fromXML);
  }
}

}  // namespace

}  // namespace matdb_test_matdbroundtrip
