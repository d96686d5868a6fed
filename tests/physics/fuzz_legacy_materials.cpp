// Materials blocks of project files from mutated seed blocks (old materials, composites, current records)
// and random old blocks, fixed seed: the reader keeps its promises (ProjectMaterialsFuzz.h) on every input.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>

#include "ProjectMaterialsFuzz.h"

namespace physics_fuzz_legacy_materials {

namespace {

// Checks the reader of project material blocks with the helpers of projectmaterialsfuzz, which
// return an empty text when all is well and otherwise a description that the failure shows. Intact
// corpus files are loaded first with their expected number of added materials, then mutated ones
// through the same load check. Random old records go to a separate check that needs no
// directories. Every generator starts from the same constant, so a failing round recurs on the
// next run.
constexpr int kRounds = 120;
constexpr int kOldBlockRounds = 2000;
constexpr unsigned kSeed = 4123;

// A file that cannot be opened gives an empty string, the same as an empty file; the seed test
// asserts that the text is not empty.
QString corpusFile(const char* name) {
  QFile f(QStringLiteral(VITREL_PHYSICS_CORPUS_DIR "/legacy_materials/") + QString::fromLatin1(name));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Values that old blocks and records get wrong.
const QStringList kOddValues{"",     "-1",          "16",   "7",   "1e309", "nan",   "abc", "{",
                             "1550", "99999999999", "0x1F", "2.5", "=",     "BEGIN", "END", "\\x3B"};

// Edits whole lines rather than characters, so most of the block keeps its structure. The text is
// split and joined at CR LF, and the loop ends early once no line is left, which yields an empty
// text.
QString mutate(const QString& seed, std::mt19937& rng) {
  QStringList lines = seed.split(QStringLiteral("\r\n"));
  const int edits = 1 + int(rng() % 4);
  for (int e = 0; e < edits && !lines.isEmpty(); ++e) {
    const qsizetype at = qsizetype(rng() % std::uint32_t(lines.size()));
    switch (rng() % 5) {
      case 0:
        lines.removeAt(at);
        break;
      case 1:
        lines.insert(at, lines[at]);
        break;
      case 2: {
        const qsizetype eq = lines[at].indexOf(u'=');
        const QString odd = kOddValues[qsizetype(rng() % std::uint32_t(kOddValues.size()))];
        // Keeps the key and replaces only the value: "Density=2400" with "nan" becomes
        // "Density=nan". A line without an equals sign is replaced entirely.
        lines[at] = eq < 0 ? odd : lines[at].left(eq + 1) + odd;
        break;
      }
      case 3:
        lines = lines.mid(0, at);
        break;
      default:
        if (!lines[at].isEmpty()) {
          QString& l = lines[at];
          // 32 plus 0 to 94 gives the printable ASCII characters from space to tilde, so this edit
          // can also create or destroy an equals sign.
          l[qsizetype(rng() % std::uint32_t(l.size()))] = QChar(char16_t(32 + rng() % 95));
        }
        break;
    }
  }
  return lines.join(QStringLiteral("\r\n"));
}

TEST(FuzzProjectMaterials, SeedBlocksLoad) {
  QTemporaryDir dir;
  const QString main = dir.path() + "/main/", cust = dir.path() + "/cust/";
  QDir().mkpath(main);
  QDir().mkpath(cust);
  // The library has to be in place before the first load; all loads of this test share the two
  // directories.
  projectmaterialsfuzz::WriteProgramLibrary(main);
  struct Seed {
    const char* name;
    int added;
  } seeds[] = {{"old-blocks.txt", 4}, {"current-block.txt", 1}, {"cut-off.txt", 1}};
  for (const Seed& s : seeds) {
    const QString text = corpusFile(s.name);
    ASSERT_FALSE(text.isEmpty()) << s.name;
    // Starts at a count no load can produce, so a check that never sets it fails the comparison.
    int added = -1;
    EXPECT_EQ(projectmaterialsfuzz::CheckLoad(main, cust, text, &added), "") << s.name;
    EXPECT_EQ(added, s.added) << s.name;
  }
}

TEST(FuzzProjectMaterials, MutatedBlocksKeepThePromises) {
  QTemporaryDir dir;
  const QString main = dir.path() + "/main/", cust = dir.path() + "/cust/";
  QDir().mkpath(main);
  QDir().mkpath(cust);
  projectmaterialsfuzz::WriteProgramLibrary(main);
  const QStringList seeds{corpusFile("old-blocks.txt"), corpusFile("current-block.txt"),
                          corpusFile("cut-off.txt")};
  std::mt19937 rng(kSeed);
  for (int round = 0; round < kRounds; ++round) {
    QString text = mutate(seeds[round % seeds.size()], rng);
    // Every fourth round joins two mutated blocks. Round 3 takes seed 0 (3 % 3) followed by seed 1
    // (4 % 3), so text also follows whatever end the first block still has.
    if (round % 4 == 3) text += QStringLiteral("\r\n") + mutate(seeds[(round + 1) % seeds.size()], rng);
    ASSERT_EQ(projectmaterialsfuzz::CheckLoad(main, cust, text), "") << "round " << round << "\n"
                                                                     << text.toStdString();
  }
}

TEST(FuzzProjectMaterials, RandomOldBlocksAreReadOrRefusedWithAReason) {
  const QStringList keys{"display-fr",   "display-en", "GroupName", "Density",
                         "Conductivity", "Spec_Heat",  "Mu_Min",    "BackQBColor",
                         "FillCStyle",   "Thickness",  "Code2",     "Emissivity"};
  std::mt19937 rng(kSeed);
  for (int round = 0; round < kOldBlockRounds; ++round) {
    // Zero to seven lines with keys drawn independently, so a key may be missing or appear twice.
    // Values are odd ones or integers from -5 to 34.
    QStringList block;
    for (int k = 0, n = int(rng() % 8); k < n; ++k)
      block << keys[qsizetype(rng() % std::uint32_t(keys.size()))] + u'=' +
                   (rng() % 2 ? kOddValues[qsizetype(rng() % std::uint32_t(kOddValues.size()))]
                              : QString::number(int(rng() % 40) - 5));
    // Two ids in three are numbers from -100 to 2899; the rest are odd values, including the empty
    // string and text that is no number.
    const QString id = rng() % 3 ? QString::number(int(rng() % 3000) - 100)
                                 : kOddValues[qsizetype(rng() % std::uint32_t(kOddValues.size()))];
    ASSERT_EQ(projectmaterialsfuzz::CheckOldRecord(id, block), "")
        << "round " << round << " id " << id.toStdString() << ": " << block.join('|').toStdString();
  }
}

}  // namespace

}  // namespace physics_fuzz_legacy_materials
