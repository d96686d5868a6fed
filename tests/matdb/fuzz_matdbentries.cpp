// Damaged XML and value streams of information blocks, layers and variations: the readers answer with
// values or their read errors, never with a crash or a read past the data, and what they read saves again.

#include <gtest/gtest.h>

#include <random>

#include "MatDBTestSupport.h"
#include "matdb_generated.h"
#include "uHelpersXml.h"

namespace matdb_fuzz_matdbentries {

using matdbtest::mutate;

namespace {

constexpr int kMaxEdits = 6, kMaxRemoved = 16;
const char kInsertable[] = "<>\"'= \t\0-{}";
constexpr unsigned kSeed = 20261214;
constexpr int kSeedsPerKind = 6;
constexpr int kRoundsPerSeed = 120;

// Generated objects of the three kinds with a factory for an empty one of the same class.
std::vector<std::unique_ptr<TOMatDBBase>> seeds() {
  matdbgen::TGenerator gen(kSeed);
  std::vector<std::unique_ptr<TOMatDBBase>> list;
  for (int i = 0; i < kSeedsPerKind; ++i) {
    list.push_back(gen.information());
    list.push_back(gen.layer());
    list.push_back(gen.variation());
  }
  return list;
}

void useObject(const TOMatDBBase& o) {
  o.GetElementText();
  QStringList countries;
  o.FillAllCountries(countries);
  TMatDBWriter w;
  o.BinaryWrite(w);
  std::unique_ptr<TOMatDBBase> back = o.ClassType().Create();
  TMatDBReader r(w.Data());
  back->BinaryRead(r);  // what was read writes a stream that reads back
  EXPECT_EQ(back->GetElementText(), o.GetElementText());
  if (const auto* layer = dynamic_cast<const TOMatdb_layerBase*>(&o)) {
    layer->GetLCACodes();
    layer->GetValueOf("CH", "fr", "thermal.lambda_value", true);
  }
}

TEST(FuzzMaterialsDBEntries, DamagedXML) {
  std::mt19937 rng(kSeed);
  for (const auto& seed : seeds()) {
    pugi::xml_document doc;
    seed->SaveToXML(doc);
    const QByteArray good = XMLDocumentToBytes(doc);
    for (int round = 0; round < kRoundsPerSeed; ++round) {
      pugi::xml_document damaged;
      if (!XMLLoadDocument(damaged, mutate(good, rng, kMaxEdits, kInsertable, kMaxRemoved))) continue;
      std::unique_ptr<TOMatDBBase> o = seed->ClassType().Create();
      o->LoadFromXML(damaged.document_element(), int(rng() % 5));
      useObject(*o);
      o->SimplifyArrays();
    }
  }
}

TEST(FuzzMaterialsDBEntries, DamagedValueStreams) {
  std::mt19937 rng(kSeed + 1);
  for (const auto& seed : seeds()) {
    TMatDBWriter w;
    seed->BinaryWrite(w);
    const QByteArray good = w.Data();
    for (qsizetype n = 0; n < good.size(); n += 1 + qsizetype(rng() % 7)) {
      const QByteArray cut = good.left(n);
      TMatDBReader r(cut);
      std::unique_ptr<TOMatDBBase> o = seed->ClassType().Create();
      EXPECT_THROW(o->BinaryRead(r), EMatDBReadError) << n;
    }
    for (int round = 0; round < kRoundsPerSeed; ++round) {
      const QByteArray bytes = mutate(good, rng, kMaxEdits, kInsertable, kMaxRemoved);
      TMatDBReader r(bytes);
      std::unique_ptr<TOMatDBBase> o = seed->ClassType().Create();
      try {
        o->BinaryRead(r);
      } catch (const EMatDBReadError&) {
        continue;
      }
      EXPECT_LE(r.Position(), bytes.size());
      useObject(*o);
    }
  }
}

}  // namespace

}  // namespace matdb_fuzz_matdbentries
