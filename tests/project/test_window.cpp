// Windows: the U-value after EN ISO 10077-1 worked out by hand, identical pieces, products of the window
// database, readiness and its texts, and the block of the project file.

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include "FakeTharmelServices.h"
#include "TestPaths.h"
#include "uConstructionLCAScope.h"
#include "uMemTable.h"
#include "uMemTableCsv.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uOrmaWindow.h"
#include "uProjectServices.h"
#include "uWinDB.h"

namespace {

// The shipped glazing catalogue and sample window database, handed to the windows as the data module does.
struct Catalogues : TProjectServices {
  TGlazingList glazings{testsupport::programDir() + QStringLiteral("/GLZ"), QString(), nullptr};
  TWinDBList products{testsupport::programDir() + QStringLiteral("/winDB"), QString()};
  TProjectServices* previous = nullptr;
  Catalogues() {
    glazings.loadFromGL4(glazings.MainFolder() + QStringLiteral("glazings.GL4"), nullptr);
    products.LoadFromWDBFile(products.MainFolder() + QStringLiteral("sample-alpha.wdb"), nullptr);
    previous = SetProjectServices(this);
  }
  ~Catalogues() override { SetProjectServices(previous); }
  TGlazingList* GlazingList() override { return &glazings; }
  TWinDBList* WinDBList() override { return &products; }
};

// EN ISO 10077-1: Uw = (Ag·Ug + Af·Uf + lg·psi) / (Ag + Af) over the whole of the identical pieces.
long double en10077(long double Ag, long double Ug, long double Af, long double Uf, long double lg,
                    long double psi) {
  return (Ag * Ug + Af * Uf + lg * psi) / (Ag + Af);
}

QString blockOf(TOrmaWindow& w) {
  QString text;
  QTextStream out(&text);
  w.SaveToProjectFile(out, QStringLiteral("  "));
  out.flush();
  return text;
}

void readBlock(TOrmaWindow& w, const QString& text) {
  TProjectFileReader reader(text);
  reader.readLine();  // "BEGIN ORMAWindow"
  w.ReadFromProjectFile(reader);
}

}  // namespace

TEST(Window, UValueAfterEN10077DoesNotDependOnThePieceCount) {
  // Frame type FrmWoodMetal (Uf 1.9), own glazing Ug 1.1, frame-ratio class 5 (ratio 0.25), spacer psi 0.07,
  // no spacer length given: 2.5 m of glass edge per m² of one piece.
  for (int n : {1, 2, 3, 10}) {
    TOrmaWindow w(nullptr);
    w.FArea = 2;
    w.FNbObjects = n;
    w.FWinGlazingCheck = true;
    w.FKie = 1.1L;
    const long double A = n * 2.0L, Af = 0.25L * A, Ag = A - Af, lg = n * 2.5L * 2.0L;
    const long double expected = en10077(Ag, 1.1L, Af, 1.9L, lg, 0.07L);
    EXPECT_NEAR(double(expected), 1.475, 1e-12);  // (1.5·1.1 + 0.5·1.9 + 5·0.07) / 2 for one piece
    const TWindowCalc c = w.Calc();
    EXPECT_NEAR(double(c.uGlob), double(expected), 1e-12) << n;
    EXPECT_NEAR(double(c.interLen), 5.0, 1e-12) << "spacer length of one piece";
  }
}

TEST(Window, UValueFromCatalogueGlazingAndOwnValues) {
  Catalogues cat;
  TOrmaWindow w(nullptr);
  // The shipped sample triple glazing, Ug 0.6.
  w.FWinGlazing = cat.glazings.FindByName(QStringLiteral("SAMPLE Triple glazing EN 673 low-E argon"), true);
  ASSERT_NE(w.FWinGlazing, nullptr);
  w.FWinFrame = FrmWood5;  // Uf 1.42
  w.FRatioFrameCheck = true;
  w.FRatioFrame = 0.3L;
  w.FInterLengthCheck = true;
  w.FInterLength = 4.2L;
  w.FInterPSI = 0.04L;
  w.FArea = 1.5L;
  w.FNbObjects = 4;
  // Ag = 4·1.5·0.7 = 4.2, Af = 1.8, lg = 4·4.2 = 16.8: (4.2·0.6 + 1.8·1.42 + 16.8·0.04) / 6 = 0.958.
  EXPECT_NEAR(double(w.uValueCalc()), 0.958, 1e-12);
  // Frame given by its own value, glazing by its own values; a frame-ratio class 7 edge estimate of 6 m/m².
  w.FWinFrameCheck = true;
  w.FUFrame = 1.0L;
  w.FWinGlazingCheck = true;
  w.FKie = 0.5L;
  w.FRatioFrameCheck = false;
  w.FRatioFrameBar = 7;
  w.FInterLengthCheck = false;
  EXPECT_NEAR(double(w.uValueCalc()), double(en10077(6 * 0.65L, 0.5L, 6 * 0.35L, 1.0L, 4 * 6 * 1.5L, 0.04L)),
              1e-12);
  // No area: no U-value and not ready.
  w.FArea = 0;
  EXPECT_EQ(w.uValueCalc(), 0);
  QString err;
  EXPECT_FALSE(w.IsReadyForCalculus(err));
  EXPECT_EQ(err, QStringLiteral("errMsgVitrel_Area"));
}

TEST(Window, NewWindowsTakeTheDefaultGlazingAndTheFirstProducer) {
  Catalogues cat;
  TOrmaWindow w(nullptr);
  ASSERT_NE(w.FWinGlazing, nullptr);
  EXPECT_EQ(w.FWinGlazing->FUqName, QLatin1String(DefaultWindowGlazingKey));
  EXPECT_EQ(w.FWinDBProducer, cat.products.GetWinProducer(0)->FidWinProducer);
  EXPECT_EQ(FindCatalogGlazing(QStringLiteral("073e76b1-7cd6-42e5-ac83-aa86929338da")), w.FWinGlazing);
  QString err;
  EXPECT_TRUE(w.IsReadyForCalculus(err)) << err.toStdString();
}

TEST(Window, ProductOfTheWindowDatabase) {
  Catalogues cat;
  TOrmaWindow w(nullptr);
  w.FIsWinDBProduct = true;
  w.FWinGlazing = nullptr;
  w.FWinDBProducer = QStringLiteral("5A1A0001-0000-4000-8000-000000000001");
  w.FWinDBGroupProd = QStringLiteral("5A1A0001-0000-4000-8000-0000000000G1");
  w.FWinDBWinSpaceBar = QStringLiteral("5A1A0001-0000-4000-8000-0000000000S1");
  w.FWinDBFrame = QStringLiteral("5A1A0001-0000-4000-8000-0000000000F1");
  w.FWinDBShape = 1;
  w.FWinDBFixNumber = 1;
  w.FShd_WinWidth = 1.2L;
  w.FShd_WinHeight = 1.5L;
  QString error;
  ASSERT_TRUE(w.UpdateFromWinDB(&error)) << error.toStdString();
  // One fixed pane of frame F1 (sides and top 0.10 m, bottom 0.12 m, Uf 1.20), spacer psi 0.040 carrying the
  // sample double glazing (Ug 1.1): visible glass 1.0 m × 1.28 m.
  const long double A = 1.2L * 1.5L, Ag = 1.0L * 1.28L, Af = A - Ag, lg = 2 * 1.0L + 2 * 1.28L;
  EXPECT_NEAR(double(w.FArea), 1.8, 1e-12);
  EXPECT_NEAR(double(w.FRatioFrame), double(Af / A), 1e-12);
  EXPECT_NEAR(double(w.FInterLength), double(lg), 1e-12);
  EXPECT_EQ(w.FMenuiserie, typMen_wood);
  ASSERT_NE(w.FWinGlazing, nullptr);
  EXPECT_EQ(w.FWinGlazing->FUqName, QLatin1String(DefaultWindowGlazingKey));
  EXPECT_NEAR(double(w.uValueCalc()), double(en10077(Ag, 1.1L, Af, 1.2L, lg, 0.04L)), 1e-12);
  QString err;
  EXPECT_TRUE(w.IsReadyForCalculus(err)) << err.toStdString();

  // A product whose frame is no longer in the database: an error the caller sees; the values stay.
  w.FWinDBFrame = QStringLiteral("gone");
  error.clear();
  EXPECT_FALSE(w.UpdateFromWinDB(&error));
  EXPECT_TRUE(error.contains(QStringLiteral("gone")));
  EXPECT_NEAR(double(w.FArea), 1.8, 1e-12);
  err.clear();
  EXPECT_FALSE(w.IsReadyForCalculus(err));
  EXPECT_EQ(err, QStringLiteral("errMsgVitrel_WinDBProduct"));

  // Readiness stops at the first missing part.
  const struct {
    void (*spoil)(TOrmaWindow&);
    const char* message;
  } cases[] = {
      {[](TOrmaWindow& x) { x.FWinDBProducer.clear(); }, "errMsgVitrel_WinDBProducer"},
      {[](TOrmaWindow& x) { x.FWinDBWinSpaceBar.clear(); }, "errMsgVitrel_WinDBWinSpaceBar"},
      {[](TOrmaWindow& x) { x.FWinDBFrame.clear(); }, "errMsgVitrel_WinDBFrame"},
      {[](TOrmaWindow& x) { x.FShd_WinHeight = 0; }, "errMsgVitrel_Shd_WinHeight"},
      {[](TOrmaWindow& x) { x.FShd_WinWidth = -1; }, "errMsgVitrel_Shd_WinWidth"},
  };
  for (const auto& c : cases) {
    TOrmaWindow x(nullptr);
    x.FIsWinDBProduct = true;
    x.FWinDBProducer = w.FWinDBProducer;
    x.FWinDBWinSpaceBar = w.FWinDBWinSpaceBar;
    x.FWinDBFrame = w.FWinDBFrame;
    x.FShd_WinHeight = x.FShd_WinWidth = 1;
    c.spoil(x);
    QString e;
    EXPECT_FALSE(x.IsReadyForCalculus(e));
    EXPECT_EQ(e, QString::fromLatin1(c.message));
  }
}

TEST(Window, ReadinessTextsAreTranslatedInEveryLanguage) {
  TMemTable dico;
  TMemTableCsv::loadFromFile(dico, testsupport::programDir() + QStringLiteral("/dico.kbm"), csvDicoFormat());
  for (const char* id : {"Area", "WinGlazing", "LCAGlazing", "WinDBProducer", "WinDBWinSpaceBar",
                         "WinDBFrame", "Shd_WinHeight", "Shd_WinWidth", "WinDBProduct"}) {
    const QString ident = QStringLiteral("errMsgVitrel_") + QLatin1String(id);
    ASSERT_TRUE(dico.locate(QStringLiteral("ident"), ident, loCaseInsensitive)) << id;
    for (const char* lang : {"txt0", "txt1", "txt2", "txt3"}) {
      const QString text = dico.field(QString::fromLatin1(lang)).asString();
      EXPECT_FALSE(text.isEmpty()) << id << " " << lang;
      EXPECT_TRUE(text.endsWith(u'.')) << id << " " << lang;
      EXPECT_FALSE(text.contains(u'{')) << id << " " << lang;
    }
  }
}

TEST(Window, GlazingByLCADataCountsOnlyInAnLCAOfItsOwnProject) {
  // The program's current project (the test's services) does not ask for an LCA; the window's own project
  // decides. No LCA data is loaded here, so the data set is unknown.
  struct Case {
    TOrmaMode mode;
    bool ready;
    QString message;
  };
  const Case cases[] = {{modPHB, true, ""},
                        {modECO, false, "errMsgVitrel_LCAGlazing"},
                        {modPHBECO, false, "errMsgVitrel_LCAGlazing"}};
  for (const Case& c : cases) {
    TOrmaProject p;
    p.setMode(c.mode);
    TOrmaWindow* w = p.AddWindow(false);
    w->FisLCAGlazing = true;
    w->FLCAGlazing = "00000000-1111-4222-8333-444444444444";
    w->FWinGlazingCheck = true;
    QString err;
    EXPECT_EQ(w->IsReadyForCalculus(err), c.ready) << int(c.mode);
    EXPECT_EQ(err, c.message);
  }
}

TEST(Window, ProjectFileBlock) {
  Catalogues cat;
  TOrmaWindow w(nullptr);
  w.FName = QStringLiteral("Fenêtre 50% / sud");
  w.FNbObjects = 3;
  w.FArea = 1.75L;
  w.FRenovated = false;
  w.FWinFrame = FrmMetal6;
  w.FRatioFrameBar = 3;
  w.FKie = 0.55L;
  w.FDimType = 0;
  w.FLCAShutter = lcaRolladenStorenMotor;
  w.FLifespanAuto = false;
  w.FLifespan = 25;
  w.FWinDBShape = 5;
  w.FWinDBHautTraverse = 0.4L;
  w.FUserLCAFrame = QStringLiteral("1#UBP=12");
  const QString text = blockOf(w);
  EXPECT_TRUE(text.contains(QStringLiteral("winGlazing")));
  EXPECT_TRUE(text.contains(QStringLiteral("EABDD4DF-F9CF-427B-8EEE-9FDC6F2FA400")));

  TOrmaWindow r(nullptr);
  r.FWinGlazing = nullptr;
  readBlock(r, text);
  EXPECT_EQ(r.FName, w.FName);
  EXPECT_EQ(r.FNbObjects, 3);
  EXPECT_EQ(double(r.FArea), 1.75);
  EXPECT_FALSE(r.FRenovated);
  EXPECT_EQ(r.FWinFrame, FrmMetal6);
  EXPECT_EQ(r.FRatioFrameBar, 3);
  EXPECT_EQ(double(r.FKie), 0.55);
  EXPECT_EQ(r.FWinGlazing, w.FWinGlazing);
  EXPECT_EQ(r.FLCAShutter, lcaRolladenStorenMotor);
  EXPECT_FALSE(r.FLifespanAuto);
  EXPECT_EQ(r.FLifespan, 25);
  EXPECT_EQ(r.FWinDBShape, 5);
  EXPECT_EQ(double(r.FWinDBHautTraverse), 0.4);
  EXPECT_EQ(r.FUserLCAFrame, w.FUserLCAFrame);
  EXPECT_EQ(r.FWinDBProducer, w.FWinDBProducer);
  EXPECT_EQ(r.uValueCalc(), w.uValueCalc());
  EXPECT_FALSE(r.Modified());

  // A sparse block: the reading defaults, an unknown frame type and glazing key.
  TOrmaWindow s(nullptr);
  readBlock(s, QStringLiteral(
                   "BEGIN ORMAWindow\r\n  name = x\r\n  winFrame = 00000000-0000-0000-0000-000000000001\r\n"
                   "  winGlazing = 99999999-0000-0000-0000-000000000000\r\n  LCAShutter = "
                   "d69bfda2-373d-4794-bf31-42fad621e4fb\r\n  nbObjects = two\r\nEND\r\n"));
  EXPECT_EQ(double(s.FRatioFrame), 0.25);
  EXPECT_EQ(s.IdxList(), 1);
  EXPECT_FALSE(s.FRenovated);
  EXPECT_EQ(s.FParentZone, -1);
  EXPECT_TRUE(s.FPresentInReport);
  EXPECT_EQ(s.FWinFrame, FrmWoodMetal);
  EXPECT_EQ(s.FWinGlazing, nullptr);
  EXPECT_EQ(s.FLCAShutter, lcaRolladenStorenMotor);
  EXPECT_EQ(s.FNbObjects, 1);
  // The glazing the catalogue does not hold is not lost by saving.
  EXPECT_TRUE(
      blockOf(s).contains(QStringLiteral("winGlazing           = 99999999-0000-0000-0000-000000000000")))
      << blockOf(s).toStdString();
}

// A window block written by hand from the documented key list, every key with a value other than its
// default: each key reads into its field, and the window writes the same keys in the same order with the
// same values.
TEST(Window, HandWrittenBlockReadsAndWritesEveryKey) {
  Catalogues cat;
  QFile f(testsupport::fixturesDir() + QStringLiteral("/project/window-block.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  TOrmaWindow w(nullptr);
  readBlock(w, text);
  EXPECT_EQ(w.FName, QStringLiteral("Fenêtre séjour sud"));
  EXPECT_EQ(w.FParentZone, 3);
  EXPECT_EQ(w.IdxList(), 7);
  EXPECT_FALSE(w.FPresentInReport);
  EXPECT_EQ(w.FNbObjects, 4);
  EXPECT_EQ(double(w.FArea), 1.85);
  EXPECT_TRUE(w.FRenovated);
  EXPECT_TRUE(w.FWinFrameCheck);
  EXPECT_EQ(w.FWinFrame, FrmWood6);
  EXPECT_TRUE(w.FWinGlazingCheck);
  ASSERT_NE(w.FWinGlazing, nullptr);
  EXPECT_EQ(w.FWinGlazing->UqName().toUpper(), QStringLiteral("{073E76B1-7CD6-42E5-AC83-AA86929338DA}"));
  EXPECT_TRUE(w.FisLCAGlazing);
  EXPECT_EQ(w.FLCAGlazing, QStringLiteral("43101D99-1D7B-4082-B62D-BF509227B57E"));
  EXPECT_EQ(w.FMenuiserie, typMen_FacAluGlas);
  EXPECT_EQ(double(w.FUFrame), 1.35);
  EXPECT_TRUE(w.FRatioFrameCheck);
  EXPECT_EQ(double(w.FRatioFrame), 0.28);
  EXPECT_EQ(w.FRatioFrameBar, 6);
  EXPECT_EQ(double(w.FKie), 0.6);
  EXPECT_EQ(double(w.FGp), 0.52);
  EXPECT_EQ(double(w.FTLum), 0.71);
  EXPECT_EQ(double(w.FGlzNb), 3);
  EXPECT_EQ(double(w.FInterLength), 5.4);
  EXPECT_TRUE(w.FInterLengthCheck);
  EXPECT_EQ(double(w.FInterPSI), 0.04);
  EXPECT_EQ(w.FDimType, 1);
  EXPECT_EQ(w.FDims, QStringLiteral("1200;1400;50;70;80;80;80;80;100;100;100"));
  EXPECT_TRUE(w.FIsWinDBProduct);
  EXPECT_EQ(w.FWinDBProducer, QStringLiteral("PRODUCER-A"));
  EXPECT_EQ(w.FWinDBGroupProd, QStringLiteral("GROUP-2"));
  EXPECT_EQ(w.FWinDBWinSpaceBar, QStringLiteral("SPACER-3"));
  EXPECT_EQ(w.FWinDBShape, 2);
  EXPECT_EQ(w.FWinDBFrame, QStringLiteral("FRAME-4"));
  EXPECT_EQ(w.FWinDBFixNumber, 1);
  EXPECT_EQ(double(w.FWinDBHautTraverse), 0.35);
  EXPECT_TRUE(w.FWinDBPoteauCheck);
  EXPECT_TRUE(w.FWinDBSecure);
  EXPECT_TRUE(w.FWinDBSelfCleaning);
  EXPECT_EQ(double(w.FShd_WinHeight), 1.4);
  EXPECT_EQ(double(w.FShd_WinWidth), 1.2);
  EXPECT_EQ(w.FLCAShutter, lcaShutterLamellenStorenMotor);
  EXPECT_EQ(w.FLifespan, 35);
  EXPECT_FALSE(w.FLifespanAuto);
  EXPECT_EQ(w.FUserLCAFrame, QStringLiteral("1#UBP=12000 GWP=8.5"));
  EXPECT_EQ(w.FUserLCAGlazing, QStringLiteral("1#UBP=9000"));
  EXPECT_EQ(w.FUserLCAShutter, QStringLiteral("0#GWP=3"));

  // "key=value" of every key line, the value read back as the reader reads it.
  const auto pairs = [](const QString& block) {
    QStringList out;
    for (const QString& line : block.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
      const qsizetype eq = line.indexOf(u'=');
      if (eq < 0) continue;
      out << line.left(eq).trimmed() + u'=' + UnescapeProjectValue(line.mid(eq + 1).trimmed());
    }
    return out;
  };
  EXPECT_EQ(pairs(blockOf(w)), pairs(text)) << blockOf(w).toStdString();
}

TEST(Window, ProjectKeepsItsWindows) {
  Catalogues cat;
  TOrmaProject p;
  TOrmaWindow* w = p.AddWindow(false);
  w->FName = QStringLiteral("Nord");
  w->FNbObjects = 2;
  TOrmaProject back;
  back.LoadProjectFromBytes(p.ProjectFileText().toUtf8(), QStringLiteral("x.orma"));
  ASSERT_EQ(back.WindowsCount(), 1);
  EXPECT_EQ(back.Windows(0)->FName, QStringLiteral("Nord"));
  EXPECT_EQ(back.Windows(0)->FNbObjects, 2);

  // A copy has every value of its source but its own identifier and no list position yet.
  auto dup = TOrmaWindow::CreateCopyOf(*w);
  EXPECT_NE(dup->GUId(), w->GUId());
  EXPECT_EQ(dup->IdxList(), 0);
  EXPECT_EQ(dup->FName, w->FName);
  EXPECT_EQ(dup->Parent(), w->Parent());
}

namespace {

// The LCA settings of a project.
struct LCAProject : FakeTharmelServices {
  TLCADataVersion dv = datKBOB2011;
  TLCANorm norm = cnMinergieEco;
  bool building = false;
  TLCADataVersion LCAGetDataVersion() const override { return dv; }
  TLCANorm LCAGetCalcNorm() const override { return norm; }
  bool IsBLD() const override { return building; }
};

QString codeOf(const TLCAMaterial& m) {
  return m.input.guid.toString(QUuid::WithBraces).toUpper();
}

}  // namespace

TEST(Window, LCARecordBySectionsAndCodes) {
  LCAProject prj;
  TOrmaWindow w(nullptr);
  w.FNbObjects = 4;
  w.FWinFrame = FrmWood3;  // wood
  w.FWinGlazingCheck = true;
  w.FGlzNb = 2.5L;  // halves to even: 2 panes
  TLCAElement el;

  // Older KBOB data: frame and glazing.
  w.FillLCA(el);
  EXPECT_EQ(el.input.nb, 1);
  EXPECT_EQ(el.input.typ, LCAWindow);
  ASSERT_EQ(el.sections.size(), 2);
  EXPECT_DOUBLE_EQ(el.sections[0].input.areaPercent, 0.25);
  EXPECT_DOUBLE_EQ(el.sections[1].input.areaPercent, 0.75);
  EXPECT_EQ(codeOf(el.sections[0].materials[0]), QStringLiteral("{E65D5066-3C25-440A-A67B-44AACF067AD5}"));
  EXPECT_DOUBLE_EQ(el.sections[0].materials[0].input.thickness, 0.05);
  EXPECT_EQ(codeOf(el.sections[1].materials[0]), QStringLiteral("{F9C5864D-7143-472A-A4CB-7ED4DC0B447F}"));
  EXPECT_DOUBLE_EQ(el.sections[1].materials[0].input.thickness, 0.01);
  EXPECT_EQ(el.sections[1].materials[0].id, w.GUId() + QStringLiteral("_glz"));
  EXPECT_EQ(el.sections[0].materials[0].id, w.GUId() + QStringLiteral("_frm"));
  for (const TLCASection& s : el.sections) EXPECT_EQ(s.materials.size(), 1);
  // Security glazing of two panes has its own code.
  w.FWinDBSecure = true;
  w.FillLCA(el);
  EXPECT_EQ(codeOf(el.sections[1].materials[0]), QStringLiteral("{7D185B01-5484-4A8B-A8F5-73CB990EE890}"));

  // Whole-building project from KBOB 2016 on: a shutter section, empty without shutter (no data set to
  // compute, so no calculation error), the shutter's data set with one.
  prj.dv = datKBOB2016;
  prj.building = true;
  w.FillLCA(el);
  EXPECT_EQ(el.input.nb, 4);
  ASSERT_EQ(el.sections.size(), 3);
  EXPECT_TRUE(el.sections[2].materials.isEmpty());
  EXPECT_DOUBLE_EQ(el.sections[2].input.areaPercent, 1.0);
  w.FLCAShutter = lcaRolladenStorenMotor;
  w.FillLCA(el);
  ASSERT_EQ(el.sections[2].materials.size(), 1);
  EXPECT_EQ(el.sections[2].materials[0].input.guid,
            QUuid::fromString(QLatin1String(LCAShutterIds[size_t(lcaRolladenStorenMotor)])));
  w.FLCAShutter = lcaShutterNone;

  // Luxembourg data: one section holding the whole window.
  prj.dv = datLux2016;
  w.FillLCA(el);
  ASSERT_EQ(el.sections.size(), 1);
  EXPECT_DOUBLE_EQ(el.sections[0].input.areaPercent, 1.0);
  EXPECT_EQ(codeOf(el.sections[0].materials[0]), QStringLiteral("{306D0267-DA19-4D81-AAA8-ED1B62670E44}"));

  // Luxembourg norm without its data: a metal frame of its own U above 1.4 takes the other metal code.
  prj.dv = datKBOB2011;
  prj.norm = cnLux;
  w.FWinFrameCheck = true;
  w.FMenuiserie = typMen_ALU;
  w.FUFrame = 1.6L;
  w.FillLCA(el);
  EXPECT_EQ(codeOf(el.sections[0].materials[0]), QStringLiteral("{32DB8432-578E-4055-858F-D2FD3F23A3BB}"));
}

// A building's filling shares the data sets of the code tables between its windows: each window gets the
// data sets it gets alone, whatever frame table, row and data version the windows filled before it took.
TEST(Window, LCADataSetsWithinABuildingFillingAreThoseOfEachWindowAlone) {
  LCAProject prj;
  struct Config {
    TLCADataVersion dv;
    bool frameCheck;  // the frame by its material (else by its catalogue frame type)
    int frame;
    int panes;
    bool secure;
  };
  std::vector<Config> configs;
  for (TLCADataVersion dv : {datKBOB2011, datOko2016}) {
    for (int f = 0; f < kWinFrameTypeCount; ++f) configs.push_back({dv, false, f, 1 + f % 3, f % 2 == 1});
    for (int m = 0; m < kTypeMenuiserieCount; ++m) configs.push_back({dv, true, m, 1 + m % 3, m % 2 == 0});
  }
  const auto fill = [&prj](const Config& c) {
    prj.dv = c.dv;
    TOrmaWindow w(nullptr);
    w.FWinFrameCheck = c.frameCheck;
    if (c.frameCheck)
      w.FMenuiserie = TTypeMenuiserie(c.frame);
    else
      w.FWinFrame = TWinFrameType(c.frame);
    w.FWinGlazingCheck = true;
    w.FGlzNb = c.panes;
    w.FWinDBSecure = c.secure;
    TLCAElement el;
    w.FillLCA(el);
    QStringList codes;
    for (const TLCASection& s : el.sections)
      for (const TLCAMaterial& m : s.materials) codes << codeOf(m);
    return codes;
  };
  std::vector<QStringList> alone;
  for (const Config& c : configs) alone.push_back(fill(c));
  // The same frame row under two data versions, and row k of the frame types and of the frame materials,
  // are told apart: the sharing is no shortcut here.
  EXPECT_NE(alone[0].value(0), alone[kWinFrameTypeCount + kTypeMenuiserieCount].value(0));
  EXPECT_NE(alone[0].value(0), alone[kWinFrameTypeCount].value(0));

  const TConstructionLCAScope building;
  // In the other order, so that every row meets the rows of the other tables and versions first.
  for (std::size_t i = configs.size(); i-- > 0;) {
    const Config& c = configs[i];
    EXPECT_EQ(fill(c), alone[i]) << "data version " << int(c.dv) << (c.frameCheck ? " material " : " type ")
                                 << c.frame;
  }
}

TEST(Window, LCAGlazingClassWithoutPanes) {
  LCAProject prj;
  const struct {
    long double ug;
    const char* code;
    double thickness;
  } cases[] = {
      // Window U-values (own frame U equal to Ug, no spacer loss): classes 1, 2/3 and 4/5.
      {4.0L, "{8A03A7D4-FB51-48D0-BA86-9D13EE70A0D9}", 0.006},
      {1.8L, "{F9C5864D-7143-472A-A4CB-7ED4DC0B447F}", 0.01},
      {1.2L, "{7D185B01-5484-4A8B-A8F5-73CB990EE890}", 0.01},
      {0.8L, "{43101D99-1D7B-4082-B62D-BF509227B57E}", 0.012},
      {0.5L, "{43101D99-1D7B-4082-B62D-BF509227B57E}", 0.012},
  };
  for (const auto& c : cases) {
    TOrmaWindow w(nullptr);
    w.FWinGlazingCheck = true;
    w.FGlzNb = 0;
    w.FKie = c.ug;
    w.FWinFrameCheck = true;
    w.FUFrame = c.ug;
    w.FInterPSI = 0;
    ASSERT_NEAR(double(w.uValueCalc()), double(c.ug), 1e-12);
    TLCAElement el;
    w.FillLCA(el);
    EXPECT_EQ(codeOf(el.sections[1].materials[0]), QLatin1String(c.code)) << double(c.ug);
    EXPECT_DOUBLE_EQ(el.sections[1].materials[0].input.thickness, c.thickness);
  }
}

TEST(Window, SizesFromTheFrameCalculator) {
  TOrmaWindow w(nullptr);
  // N1, N2, C1, D1, B1, B2, B3, B4, A1, A2, A3 in cm: one pane 120 × 150 with 10 cm frames all round.
  w.UpdSizesFromConstruction({0, 0, 120, 150, 0, 10, 0, 10, 10, 0, 10});
  EXPECT_EQ(w.FDimType, 1);
  EXPECT_EQ(w.ExtractConstruction()[2], 120);
  // Glass 100 × 130: area 1.8 m², frame (18000 − 13000) / 18000 = 0.278, glass edge 2·(100 + 130) cm = 4.6 m.
  EXPECT_NEAR(double(w.FArea), 1.8, 1e-12);
  EXPECT_NEAR(double(w.FRatioFrame), 0.278, 1e-12);
  EXPECT_NEAR(double(w.FInterLength), 4.6, 1e-12);
  EXPECT_NEAR(double(w.ratFrameCalc()), 0.278, 1e-12);
  EXPECT_NEAR(double(w.interLengthCalc()), 4.6, 1e-12);
}

// A window set to frame-calculator dimensions before it has any keeps its own sizes in the calculation
// (all of them would otherwise be computed as 0); once it has dimensions, they give the sizes.
TEST(Window, DetailedDimensionsWithoutDimensionsKeepTheWindowsSizes) {
  TOrmaWindow w(nullptr);
  w.FArea = 2.4;
  w.FRatioFrame = 0.3;
  w.FInterLength = 5;
  w.FDimType = 1;
  ASSERT_FALSE(w.HasDimensions());
  w.Calc();
  EXPECT_EQ(double(w.FArea), 2.4);
  EXPECT_EQ(double(w.FRatioFrame), 0.3);
  EXPECT_EQ(double(w.FInterLength), 5);
  w.FDims = QStringLiteral("0;0;120;150;0;10;0;10;10;0;10");
  EXPECT_TRUE(w.HasDimensions());
  w.Calc();
  EXPECT_NEAR(double(w.FArea), 1.8, 1e-12);
  EXPECT_NEAR(double(w.FRatioFrame), 0.278, 1e-12);
}
