// Damaged and random library files and value streams: the readers answer with values or their errors,
// never with a crash or a read past the data.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <random>

#include "MatDBTestSupport.h"
#include "matdb_test_classes.h"
#include "uHelpersXml.h"
#include "uMaterialsDB.h"

namespace matdb_fuzz_matdb {

using matdbtest::mutate;
using matdbtest::TOMatdb_holder;
using matdbtest::TOMatdb_label;
using matdbtest::TOMatdb_lcaVersion;
using matdbtest::TOMatdb_sample;

namespace {

// Three tests damage input from fixed seeds, so a failing round repeats exactly. The first writes
// damaged headers to one scratch file and sniffs it. The other two start from the same sample
// holder, saved once as a value stream and once as XML, and load each damaged form into an empty
// holder. Whatever loads must then also write.
constexpr int kMaxEdits = 8, kMaxRemoved = 16;
// The NUL before the closing quote is an insertable character: the array has 9 elements, and
// mutate drops only the last, leaving 8 to choose from.
const char kInsertable[] = "<>\"'= \t\0";
constexpr unsigned kSeed = 20261213;
constexpr int kRounds = 400;

// The seeds differ in quoting, spacing and closing. In the third, the comment takes 4 + 1100 + 3
// bytes, so the materials element starts at offset 1107.
const QByteArray kHeaderSeeds[] = {
    "<?xml version=\"1.0\"?><materials company=\"Producer AG\" companyid=\"\" crd=\"44927.5\" ver=\"12\" "
    "verXML=\"4\"><material type=\"simple\"/></materials>",
    "<materials xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' company = 'A' ver= 7 companyid ='X'>",
    "<!--" + QByteArray(1100, '-') + "--><materials company=\"P\" crd=\"1\" ver=\"2\"/>",
};

TEST(FuzzMaterialsDB, HeaderSniffOfDamagedFiles) {
  std::mt19937 rng(kSeed);
  QTemporaryDir dir;
  const QString path = dir.filePath("lib.xml");
  for (int round = 0; round < kRounds; ++round) {
    const QByteArray& seed = kHeaderSeeds[round % std::size(kHeaderSeeds)];
    QByteArray bytes = mutate(seed, rng, kMaxEdits, kInsertable, kMaxRemoved);
    // Rounds 0, 5, 10 and so on discard the mutated seed for 0 to 1999 random bytes, so an empty
    // file can occur.
    if (round % 5 == 0) {
      bytes.resize(qsizetype(rng() % 2000));
      for (char& c : bytes) c = char(rng());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    // Closing flushes the buffered bytes before the reader opens the same path.
    f.close();
    // A fresh record each round, so a company name found earlier cannot upset the check on a
    // refused file.
    TMaterialsDBFileInfo info;
    const bool isLibrary = ReadMaterialsDBFileInfo(path, info);
    if (!isLibrary) {
      EXPECT_TRUE(info.Company.isEmpty());
    }
  }
}

// A holder with entries of every kind, as value stream and as XML.
std::unique_ptr<TOMatdb_holder> sampleHolder() {
  auto holder = std::make_unique<TOMatdb_holder>();
  TOMatdb_holder& h = *holder;
  h.id = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
  h.displayorder = 300;
  // The values stretch the encodings: -70000 does not fit 16 bits, 1 << 40 does not fit 32, and
  // the label name below is longer than 255 characters.
  for (const char* c : {"", "CH", "DE"}) {
    auto s = std::make_unique<TOMatdb_sample>(&h);
    s->country = c;
    s->title = QString::fromUtf8("Béton 混凝土");
    s->count = -70000;
    s->big = 1LL << 40;
    s->flag = true;
    s->database = dbLux;
    s->value = 0.1L;
    s->sellingfrom = 45000.5;
    h.samples.push_back(std::move(s));
  }
  auto l = std::make_unique<TOMatdb_label>(&h);
  l->name = QString(300, 'n');
  l->text = "A1";
  h.labels.push_back(std::move(l));
  auto v = std::make_unique<TOMatdb_lcaVersion>(&h);
  v->id = "2016";
  v->disabled = true;
  h.versions.push_back(std::move(v));
  return holder;
}

TEST(FuzzMaterialsDB, ValueStreamTruncatedMutatedAndRandom) {
  std::mt19937 rng(kSeed);
  TMatDBWriter w;
  sampleHolder()->BinaryWrite(w);
  const QByteArray good = w.Data();
  // Every truncation is a read error.
  for (qsizetype n = 0; n < good.size(); ++n) {
    // n starts at 0, which covers the empty stream, and stops one byte short of the full one.
    const QByteArray cut = good.left(n);
    TMatDBReader r(cut);
    TOMatdb_holder h;
    EXPECT_THROW(h.BinaryRead(r), EMatDBReadError) << n;
  }
  for (int round = 0; round < 4 * kRounds; ++round) {
    QByteArray bytes = good;
    if (round % 4 == 0) {
      bytes.resize(qsizetype(rng() % 300));
      for (char& c : bytes) c = char(rng() % 24);  // mostly valid tags
    } else {
      bytes = mutate(bytes, rng, kMaxEdits, kInsertable, kMaxRemoved);
    }
    TMatDBReader r(bytes);
    TOMatdb_holder h;
    // A read error is a valid outcome here; an unrelated exception escapes and fails the test.
    try {
      h.BinaryRead(r);
      EXPECT_LE(r.Position(), bytes.size());
      TMatDBWriter again;
      h.BinaryWrite(again);
    } catch (const EMatDBReadError&) {
    }
  }
}

TEST(FuzzMaterialsDB, XMLOfDamagedRecords) {
  std::mt19937 rng(kSeed + 1);
  pugi::xml_document seedDoc;
  sampleHolder()->SaveToXML(seedDoc);
  const QByteArray good = XMLDocumentToBytes(seedDoc);
  for (int round = 0; round < kRounds; ++round) {
    const QByteArray bytes = mutate(good, rng, kMaxEdits, kInsertable, kMaxRemoved);
    pugi::xml_document doc;
    // Damage that leaves no parsable XML ends the round, since there is no element to load.
    if (!XMLLoadDocument(doc, bytes)) continue;
    TOMatdb_holder h;
    h.LoadFromXML(doc.document_element(), 4);
    h.GetElementText();
    pugi::xml_document out;
    h.SaveToXML(out);
    const std::unique_ptr<TOMatDBBase> copy = h.duplicate();
    EXPECT_EQ(copy->GetElementText(), h.GetElementText());
  }
}

}  // namespace

}  // namespace matdb_fuzz_matdb
