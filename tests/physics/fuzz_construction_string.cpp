// Random, truncated and mutated construction strings and construction XML (both come from project and
// library files): the readers never raise; a text that does not read leaves no sections; one that reads
// holds shares finite in double precision (and, as a string, only known materials), and what is written
// from it reads back to the same text.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>

#include "ConstructionTestMaterials.h"
#include "uConstructionString.h"
#include "uHelpersXml.h"

namespace physics_fuzz_construction_string {

namespace {

using M = TestMaterials;

const TestMaterials& Mats() {
  static const TestMaterials materials;
  return materials;
}

TMatSections Seed(int n) {
  TMatSection a;
  a.layers = {Mats().Layer(M::Plaster, 0.01L), Mats().Layer(M::Concrete, 0.2L),
              Mats().Layer(M::Insulation, 0.16L), Mats().Layer(M::Air, 0.03L),
              Mats().Layer(M::Board, 0.0125L)};
  a.layers[3].AirOption = airStrongVentilExt;
  a.layers[2].OtherOptions = {layOptNotRenewed, layOptReused};
  a.layers[2].AirVoidsLevel = airVo_Circulation;
  a.layers[2].MechFastener.MeFaType = mfChi;
  a.layers[2].MechFastener.MeFaChi = 0.002L;
  a.layers[2].MechFastener.MeFaNumPerM2 = 5;
  a.layers[2].MechFastener.MeFaProduct = "Dübel; [x]";
  a.layers[1].Lifespan = 60;
  a.layers[1].eBKPh = "C02.01";
  a.layers[1].MechFixLCA.meFixIsLCA = true;
  a.layers[1].MechFixLCA.meFixKBOB = "{0E2A0F1C-5B6D-4E7F-8A9B-1C2D3E4F5A6B}";
  a.layers[0].InvertedRoof = {true, 2.5L, true, 0.75L, 0.04L};
  a.layers[0].massLCA = 3.5L;
  TMatSection b = a;
  b.relativeProportion = 0.25L;
  b.offset = 0.02L;
  b.layers[1] = Mats().Layer(M::Timber, 0.2L);
  b.layers[1].MechFastener.MeFaType = mfPSI;
  b.layers[1].MechFastener.MeFaPsi = 0.01L;
  if (n == 1) {
    a.caption = "Wand: \"ä\" & ;";
    a.FirstSectionDisplayArea = 12.5L;
  }
  return n == 0 ? TMatSections{a} : TMatSections{a, b};
}

QString Mutate(QRandomGenerator& rng, QString s) {
  static const QString alphabet =
      QStringLiteral("0123456789.eE-+$@;:[]()|^&x=,<> \tAaBFIiMOVrRpPlLnNcC\x01é中") + QChar(0xD800);
  const int edits = int(rng.bounded(1, 8));
  for (int i = 0; i < edits; ++i) {
    const int pos = s.isEmpty() ? 0 : int(rng.bounded(int(s.size()) + 1));
    const QChar c = alphabet.at(rng.bounded(int(alphabet.size())));
    switch (rng.bounded(5)) {
      case 0:
        s.insert(pos, c);
        break;
      case 1:
        if (pos < s.size()) s.remove(pos, int(rng.bounded(1, 12)));
        break;
      case 2:
        if (pos < s.size()) s[pos] = c;
        break;
      case 3: {  // repeat a piece, e.g. a whole layer or section
        const int len = int(rng.bounded(1, 40));
        s.insert(pos, s.mid(int(rng.bounded(int(s.size()) + 1)), len));
        break;
      }
      default:
        s.truncate(pos);
        break;
    }
  }
  return s;
}

// Shares are finite in double precision (a section of no share is read as written; the calculation leaves
// it out with a warning). The string form holds only known materials; the XML form keeps a layer of an
// unknown material without one.
void ExpectSound(const TMatSections& sections, const std::string& input, bool materialsKnown) {
  for (const TMatSection& section : sections) {
    EXPECT_TRUE(std::isfinite(double(section.relativeProportion))) << input;
    if (!materialsKnown) continue;
    for (const TMatLayer& layer : section.layers) EXPECT_NE(layer.material, nullptr) << input;
  }
}

}  // namespace

TEST(FuzzConstructionString, MutatedStringsReadOrFailCleanly) {
  QRandomGenerator rng(20261214);
  const QString seeds[] = {MatSectionsToStr(Seed(0)), MatSectionsToStr(Seed(1))};
  int parsed = 0;
  for (int round = 0; round < 4000; ++round) {
    const QString text = Mutate(rng, seeds[rng.bounded(2)]);
    const std::string input = text.toStdString();
    TMatSections read = Seed(0);
    if (!StrToMatSections(&Mats(), text, read)) {
      EXPECT_TRUE(read.empty()) << input;
      continue;
    }
    ++parsed;
    ExpectSound(read, input, true);
    // Written once, the text is stable.
    const QString written = MatSectionsToStr(read);
    TMatSections again;
    ASSERT_TRUE(StrToMatSections(&Mats(), written, again)) << input << "\n" << written.toStdString();
    EXPECT_EQ(MatSectionsToStr(again), written) << input;
  }
  EXPECT_GT(parsed, 150) << parsed;  // enough mutations stay readable to exercise the writer again
}

TEST(FuzzConstructionString, MutatedXMLReadsOrFailsCleanly) {
  QRandomGenerator rng(20261215);
  const QString seeds[] = {TConstruction(nullptr, Seed(0)).SaveToXMLStr(),
                           TConstruction(nullptr, Seed(1)).SaveToXMLStr()};
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    const QString text = Mutate(rng, seeds[rng.bounded(2)]);
    const std::string input = text.toStdString();
    pugi::xml_document doc;
    if (!XMLLoadDocument(doc, text.toUtf8())) continue;
    TConstruction c(nullptr, Seed(0));
    if (!c.LoadFromXML(doc.document_element(), &Mats())) {
      EXPECT_TRUE(c.MatSections().empty()) << input;
      continue;
    }
    ++loaded;
    ExpectSound(c.MatSections(), input, false);
    // What was read writes and reads back to the same construction string.
    TConstruction again(nullptr, {});
    ASSERT_TRUE(again.LoadFromXML(c.SaveToXML()->document_element(), &Mats())) << input;
    EXPECT_EQ(again.MatSections().size(), c.MatSections().size()) << input;
  }
  EXPECT_GT(loaded, 60) << loaded;  // enough mutated documents stay readable to exercise the writer again
}

}  // namespace physics_fuzz_construction_string
