// Window-product database: the shipped sample producers, damaged product files, logo cache, shapes, and
// the frame values of a product computed by hand from its member widths.

#include <gtest/gtest.h>

#include <algorithm>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TestPaths.h"
#include "uHelpersXml.h"
#include "uWinDB.h"

namespace {

QString fixture(const QString& name) {
  return testsupport::fixturesDir() + QStringLiteral("/windb/") + name;
}
QString shipped(const QString& name) {
  return testsupport::programDir() + QStringLiteral("/winDB/") + name;
}

const QString kAlpha = QStringLiteral("5A1A0001-0000-4000-8000-000000000001");
const QString kAlphaFrame1 = QStringLiteral("5A1A0001-0000-4000-8000-0000000000F1");
const QString kAlphaSpacer1 = QStringLiteral("5A1A0001-0000-4000-8000-0000000000S1");

}  // namespace

TEST(WindowProducts, ShippedSampleProducersLoad) {
  QTemporaryDir logos;
  TWinDBList db(testsupport::programDir() + QStringLiteral("/winDB"), QString(), logos.path());
  QStringList comments;
  const QStringList files =
      QDir(db.MainFolder()).entryList({QStringLiteral("*.wdb")}, QDir::Files, QDir::Name);
  ASSERT_EQ(files.size(), 2);
  for (const QString& f : files)
    EXPECT_TRUE(db.LoadFromWDBFile(db.MainFolder() + f, &comments)) << f.toStdString();
  EXPECT_TRUE(comments.isEmpty());
  ASSERT_EQ(db.count(), 2);

  TWinProducer* alpha = db.GetWinProducerById(kAlpha.toLower());
  ASSERT_NE(alpha, nullptr);
  EXPECT_TRUE(alpha->Fname.startsWith(QStringLiteral("SAMPLE")));
  EXPECT_EQ(alpha->FVersion, 1);
  EXPECT_DOUBLE_EQ(alpha->FCreateDate, 46000.5);
  EXPECT_EQ(alpha->FAddress.FCity, QStringLiteral("Sampleville"));
  EXPECT_EQ(alpha->getInfoValue(QStringLiteral("DE")), QStringLiteral("Beispieldaten, erfunden."));
  EXPECT_EQ(alpha->getWebInfoByLng(QStringLiteral("en"))->FSize, 1024);
  EXPECT_EQ(alpha->FWinRessellers.count(), 1);
  ASSERT_EQ(alpha->FWinWindows.count(), 2);
  TWinWindow* w2 = alpha->FWinWindows.object(1);
  EXPECT_EQ(w2->FwinGroup->FMenuiserie, typMen_Wood_met);
  EXPECT_EQ(w2->FwinGroup->FWinGroupesType, TWinGroupesTypeWinDoor);
  EXPECT_TRUE(w2->FSecure);
  EXPECT_EQ(w2->FWinshape, (TWinshapeSelection{true, true, false, true, false, true}));

  // The spacers carry glazings of the shipped catalogue.
  TGlazingList glazings(testsupport::programDir() + QStringLiteral("/GLZ"), QString(), nullptr);
  ASSERT_TRUE(glazings.loadFromGL4(glazings.MainFolder() + QStringLiteral("glazings.GL4"), nullptr));
  for (int p = 0; p < db.count(); ++p)
    for (int i = 0; i < db.GetWinProducer(p)->FWinWindows.count(); ++i)
      EXPECT_NE(db.GetWinProducer(p)->FWinWindows.object(i)->getGlazing(&glazings), nullptr);

  // The logo is cached once, under the MD5 of its bytes written as four little-endian 32-bit words.
  ASSERT_FALSE(alpha->FimLogo.isEmpty());
  QFile logo(alpha->FimLogo);
  ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
  const QByteArray bytes = logo.readAll();
  EXPECT_TRUE(bytes.startsWith("\x89PNG"));
  QByteArray md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
  for (int i = 0; i < md5.size(); i += 4) std::reverse(md5.begin() + i, md5.begin() + i + 4);
  EXPECT_EQ(QFileInfo(alpha->FimLogo).fileName(), QString::fromLatin1(md5.toHex()) + QStringLiteral(".png"));
  // The same file again: a second producer with the same identifier, found after the first; no second logo.
  ASSERT_TRUE(db.LoadFromWDBFile(shipped(QStringLiteral("sample-alpha.wdb")), &comments));
  EXPECT_EQ(db.count(), 3);
  EXPECT_EQ(db.GetWinProducerById(kAlpha), alpha);
  EXPECT_EQ(QDir(logos.path()).entryList(QDir::Files).size(), 1);
}

TEST(WindowProducts, DamagedFilesFailWholeWithTheirMessage) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"wrong-root.wdb", "invalid tagname (products) while waiting for windb"},
      {"missing-frame.wdb", "unable to find Frame with id of value \"f9\""},
      {"bad-frametype.wdb", "invalid lcaframetype of value \"not-a-type\""},
      {"bad-version.wdb", "attribute ver in tag windb must be an integer and not (1.5)"},
      {"stray-item.wdb", "invalid tagname (note) while waiting for info"},
      {"truncated.wdb", "XML error"},
  };
  TWinDBList db{QString(), QString()};
  ASSERT_TRUE(db.LoadFromWDBFile(shipped(QStringLiteral("sample-beta.wdb")), nullptr));
  for (const auto& c : cases) {
    QStringList comments;
    EXPECT_FALSE(db.LoadFromWDBFile(fixture(QString::fromLatin1(c.file)), &comments)) << c.file;
    ASSERT_EQ(comments.size(), 1) << c.file;
    EXPECT_TRUE(comments[0].contains(QString::fromLatin1(c.file))) << comments[0].toStdString();
    EXPECT_TRUE(comments[0].contains(QString::fromUtf8(c.message))) << comments[0].toStdString();
  }
  // Nothing of the damaged files remains; the producer read before stays.
  EXPECT_EQ(db.count(), 1);
  EXPECT_EQ(db.FileNames().size(), 1);
  // Without a comment list the caller gets the error.
  EXPECT_THROW(db.LoadFromWDBFile(fixture(QStringLiteral("missing-frame.wdb")), nullptr), EXMLError);
}

TEST(WindowProducts, NamesInAnyCaseAndOptionalParts) {
  TWinDBList db{QString(), QString()};
  QStringList comments;
  ASSERT_TRUE(db.LoadFromWDBFile(fixture(QStringLiteral("capital-root.wdb")), &comments));
  const TWinProducer* p = db.GetWinProducer(0);
  EXPECT_EQ(p->FVersion, 3);
  EXPECT_EQ(p->FAddress.FAddressLines, QStringLiteral("Line 1"));
  EXPECT_EQ(p->FWinWindows.count(), 0);
  EXPECT_TRUE(p->FimLogo.isEmpty());
  ASSERT_EQ(p->FWinFrames.count(), 1);
  EXPECT_DOUBLE_EQ(p->FWinFrames.object(0)->FUf, 1.5);
  EXPECT_DOUBLE_EQ(p->FWinFrames.object(0)->FRfo, 0);  // not a number
}

TEST(WindowProducts, ShapeLists) {
  const struct {
    const char* text;
    TWinshapeSelection shapes;
  } cases[] = {{"1\t3\n6", {true, false, true, false, false, true}},
               {"12", {}},
               {" 2  5 ", {false, true, false, false, true, false}},
               {"", {}},
               {"7 0 -1", {}}};
  for (const auto& c : cases) EXPECT_EQ(ParseWinShapeIds(QString::fromLatin1(c.text)), c.shapes) << c.text;
}

TEST(WindowProducts, FrameValuesByShape) {
  TWinDBList db{QString(), QString()};
  ASSERT_TRUE(db.LoadFromWDBFile(shipped(QStringLiteral("sample-alpha.wdb")), nullptr));
  // Frame F1: fixed leaf Rfo 0.10, Rfs 0.10, Rfu 0.12; opening leaf RfoV 0.12, RfsV 0.12, RfuV 0.14; Rfst
  // 0.16, Rfsst0 0.10, Rfsst1 0.14, Rfsst2 0.18; Uf 1.20. Spacer S1: psi 0.040. Window 1.2 m × 1.5 m. Pane w
  // × h with sides L, R, top T, bottom B: g = h − T − B, edge = 2(w − L − R) + 2g, ratio = (w·h − (w − L −
  // R)·g) / (w·h).
  const struct {
    int shape, n;
    bool post;
    long double t, ratio, length;
  } cases[] = {
      // One fixed pane: g = 1.5 − 0.22 = 1.28, edge 2·1.0 + 2·1.28, ratio (1.8 − 1.0·1.28)/1.8.
      {1, 1, false, 0, (1.8L - 1.0L * 1.28L) / 1.8L, 2 * 1.0L + 2 * 1.28L},
      // Two opening panes 0.6 wide, inner half member Rfst/2 = 0.08: g = 1.5 − 0.26 = 1.24, w − L − R = 0.4.
      {2, 0, false, 0, (0.9L - 0.4L * 1.24L) / 0.9L, 2 * (2 * 0.4L + 2 * 1.24L)},
      // With a post the inner half member is Rfsst2/2 = 0.09: w − L − R = 0.39.
      {2, 0, true, 0, (0.9L - 0.39L * 1.24L) / 0.9L, 2 * (2 * 0.39L + 2 * 1.24L)},
      // Upper light over the full height: only the light counts (sides 0.12, top 0.12, bottom 0.08).
      {5, 0, false, 1.5L, (1.8L - 0.96L * 1.3L) / 1.8L, 2 * 0.96L + 2 * 1.3L},
  };
  for (const auto& c : cases) {
    long double uf = -1, ratio = -1, length = -1, psi = -1;
    EXPECT_EQ(CalcWinDBFrameValues(db, uf, ratio, length, psi, 1.2L, 1.5L, kAlpha, kAlphaSpacer1, c.shape,
                                   kAlphaFrame1, c.n, c.post, c.t),
              TWinDBCalcStatus::Done);
    EXPECT_NEAR(double(uf), 1.2, 1e-12);
    EXPECT_NEAR(double(psi), 0.04, 1e-12);
    EXPECT_NEAR(double(ratio), double(c.ratio), 1e-9) << c.shape << " " << c.n;
    EXPECT_NEAR(double(length), double(c.length), 1e-9) << c.shape << " " << c.n;
  }

  long double uf = -1, ratio = -1, length = -1, psi = -1;
  // Shape 0 touches nothing; shape 7 sets only Uf and psi.
  EXPECT_EQ(CalcWinDBFrameValues(db, uf, ratio, length, psi, 1.2L, 1.5L, kAlpha, kAlphaSpacer1, 0,
                                 kAlphaFrame1, 0, false, 0),
            TWinDBCalcStatus::NotAsked);
  EXPECT_EQ(uf, -1);
  EXPECT_EQ(CalcWinDBFrameValues(db, uf, ratio, length, psi, 1.2L, 1.5L, kAlpha, kAlphaSpacer1, 7,
                                 kAlphaFrame1, 0, false, 0),
            TWinDBCalcStatus::Done);
  EXPECT_NEAR(double(uf), 1.2, 1e-12);
  EXPECT_EQ(ratio, -1);
  EXPECT_EQ(length, -1);

  // Identifiers that name nothing are reported and leave the outputs alone.
  const struct {
    QString producer, spacer, frame, word;
  } unresolved[] = {{QStringLiteral("nobody"), kAlphaSpacer1, kAlphaFrame1, QStringLiteral("producer")},
                    {kAlpha, QStringLiteral("s?"), kAlphaFrame1, QStringLiteral("spacebar")},
                    {kAlpha, kAlphaSpacer1, QStringLiteral("f?"), QStringLiteral("Frame")}};
  for (const auto& u : unresolved) {
    long double a = -1, b = -1, c = -1, d = -1;
    QString error;
    EXPECT_EQ(CalcWinDBFrameValues(db, a, b, c, d, 1.2L, 1.5L, u.producer, u.spacer, 1, u.frame, 0, false, 0,
                                   &error),
              TWinDBCalcStatus::Unresolved);
    EXPECT_TRUE(error.contains(u.word)) << error.toStdString();
    EXPECT_EQ(a, -1);
    EXPECT_EQ(d, -1);
  }
}

TEST(WindowProducts, FixedPaneExampleWithEqualMembers) {
  // A fixed pane with 0.1 m members all round: ratio 0.2778, edge 4.6 m.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("p.wdb"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(R"(<windb company="P" companyid="P1" ver="1" crd="0"><winproducer><address/></winproducer>
    <winframes><winframe name="F" idframe="F1" Rfo="0.1" Rfs="0.1" Rfu="0.1" Uf="1.3"/></winframes>
    <winspacebars><winspacebar name="S" idspacebar="S1" idglazing="G" phispacebar="0.05"/></winspacebars></windb>)");
  f.close();
  TWinDBList db{QString(), QString()};
  ASSERT_TRUE(db.LoadFromWDBFile(file, nullptr));
  long double uf = 0, ratio = 0, length = 0, psi = 0;
  ASSERT_EQ(CalcWinDBFrameValues(db, uf, ratio, length, psi, 1.2L, 1.5L, QStringLiteral("p1"),
                                 QStringLiteral("s1"), 1, QStringLiteral("f1"), 1, false, 0),
            TWinDBCalcStatus::Done);
  EXPECT_NEAR(double(length), 4.6, 1e-12);
  EXPECT_NEAR(double(ratio), 0.2778, 5e-5);
}
