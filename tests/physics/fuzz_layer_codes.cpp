// Random and mutated layer option codes (they come from construction strings in project and library files):
// reading never fails, and a code written from what was read reads back to the same code.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "uConstruction.h"

namespace {

// Damages valid layer codes by a few random edits and passes each result to the fastener, fixing
// and inverted roof readers alike, so every reader also meets codes written for the others. What a
// reader returns is written, read and written again, and the two written texts must agree.
const QStringList Seeds{
    "c0.002n5^Dübel",
    "p0.012l1.25^rail^2",
    "l0.05n4A1E-6d0.04p0",
    "1t0<{0E2A0F1C-5B6D-4E7F-8A9B-1C2D3E4F5A6B}>s1m0.012l0.05e1d7850",
    "1t1<nre=42.5,gwp=2.75,ced=50,ubp=12000>s0m0l0.1e0d0",
    "0",
    "1r2.5f1d0.75t0.04",
};

// Applies one to five edits. The position may equal the length, which suits an insertion at the
// end, but removing and replacing need an existing character and are skipped there. Truncating at
// 0 leaves an empty string, on which later edits can still insert.
QString Mutate(QRandomGenerator& rng, QString s) {
  static const QString alphabet = QStringLiteral("0123456789.eE-+^<>=,; \tcCnNpPlLaAdDmMsSrRfFtT1x\x01é中");
  const int edits = int(rng.bounded(1, 6));
  for (int i = 0; i < edits; ++i) {
    const int pos = s.isEmpty() ? 0 : int(rng.bounded(int(s.size()) + 1));
    const QChar c = alphabet.at(rng.bounded(int(alphabet.size())));
    switch (rng.bounded(4)) {
      case 0:
        s.insert(pos, c);
        break;
      case 1:
        if (pos < s.size()) s.remove(pos, 1);
        break;
      case 2:
        if (pos < s.size()) s[pos] = c;
        break;
      default:
        s.truncate(pos);
        break;
    }
  }
  return s;
}

}  // namespace

TEST(FuzzLayerCodes, MutatedCodesReadAndRewriteStably) {
  QRandomGenerator rng(20261213);
  for (int round = 0; round < 3000; ++round) {
    const QString code = Mutate(rng, Seeds[rng.bounded(int(Seeds.size()))]);

    // The mutated code itself is not compared, since reading may drop or normalise parts of it;
    // only the first written form has to be stable.
    const QString fastener = MechFastenerToStr(StrToMechFastener(code));
    EXPECT_EQ(MechFastenerToStr(StrToMechFastener(fastener)), fastener) << code.toStdString();

    const QString fix = MechFixLCAToStr(StrToMechFixLCA(code));
    EXPECT_EQ(MechFixLCAToStr(StrToMechFixLCA(fix)), fix) << code.toStdString();

    const QString roof = InvertedRoofToStr(StrToInvertedRoof(code));
    EXPECT_EQ(InvertedRoofToStr(StrToInvertedRoof(roof)), roof) << code.toStdString();
  }
}
