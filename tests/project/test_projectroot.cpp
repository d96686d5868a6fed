// The project root: defaults of a new project, the upgrade rules of its keys in older files, element order,
// readiness and what a reading leaves alone.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestPaths.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uOrmaTechnical.h"
#include "uOrmaWindow.h"

namespace {

// A file whose project block holds the key lines given.
void loadKeys(TOrmaProject& p, const QString& keyLines) {
  const QString text =
      "# HEADING Tharmel.exe 3.0\r\nPRG_VERSION=3.0\r\nFILE_VERSION=7\r\nBEGIN ORMAGROUPS\r\n" + keyLines +
      "END\r\n";
  p.LoadProjectFromBytes(text.toUtf8(), "keys.orma");
}

}  // namespace

TEST(ProjectRoot, NewProjectDefaults) {
  TOrmaProject p;
  EXPECT_EQ(p.Mode(), modPHBECO);
  EXPECT_EQ(p.Content(), contBuilding);
  EXPECT_EQ(p.LCACalcNorm(), cnMinergieEco);
  EXPECT_EQ(p.BLSStored(), 60);
  EXPECT_EQ(p.bls(), 60);
  EXPECT_EQ(p.LCACalcOpts().calcVersion, verMECO2023);
  EXPECT_EQ(p.LCACalcOpts().dataVersion, datKBOB2022v7);
  EXPECT_EQ(p.LCACalcOpts().nbReplType, nrFrac);
  EXPECT_EQ(p.LCACalcOpts().smallBuilding, small1000tot);
  EXPECT_EQ(p.NbTechnicalValid(), 0);
  EXPECT_FALSE(p.CreatedDate.isEmpty());
  EXPECT_FALSE(p.Modified());
}

TEST(ProjectRoot, CalculationVersionsOfOlderFiles) {
  struct Case {
    const char* value;
    TLCACalcVersion version;
    TLCAThreshold threshold;
    int messages;
  };
  const Case cases[] = {
      {"4", verMECO2013, limSIA2040_2011, 0},
      {"5", verMECO2020, limSIA2040_2017, 0},
      {"6", verMECO2020, limMinergieEco, 0},  // from 6 on the numbers are shifted by two
      {"3", verMECO2018, limMinergieEco, 0},
      {"", verMECO2023, limMinergieEco, 0},    // the norm's default
      {"10", verMECO2023, limMinergieEco, 1},  // beyond the versions: the default, with a message
      {"7364DC41-E707-47CC-A442-D2D56BDDEC0E", verMECO2023, limMinergieEco, 0},
      {"D8A6244F-F9EC-4674-922D-F92C1A38C460", verMECO2021, limMinergieEco, 0},
      {"00000000-1111-2222-3333-444444444444", verMECO2023, limMinergieEco, 1},  // unknown identifier
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TOrmaProject p;
    loadKeys(p, QStringLiteral("mode = 2\r\ncalcVersion = %1\r\n").arg(c.value));
    EXPECT_EQ(p.LCACalcOpts().calcVersion, c.version);
    EXPECT_EQ(p.LCACalcOpts().threshold, c.threshold);
    EXPECT_EQ(p.LCACalcOpts().ct2032version, c.version >= verMECO2021 ? ct2032_2020 : ct2032_Old);
    EXPECT_EQ(p.LoadMessages().size(), c.messages) << p.LoadMessages().join("\n").toStdString();
  }
}

// What the LCA computes with follows what it depends on, whatever was stored beside it: the SIA 2032 version
// follows the calculation version (a new project's, one read from an older file and then changed), the
// years counted follow the norm's study period (whatever an earlier building calculation left stored).
TEST(ProjectRoot, SIA2032VersionAndStudyPeriodFollowWhatTheyDependOn) {
  TOrmaProject fresh;
  EXPECT_EQ(fresh.LCACalcOpts().ct2032version, ct2032_2020);
  EXPECT_EQ(fresh.LCAGetCalcOptions().ct2032version, ct2032_2020);

  TOrmaProject p;
  loadKeys(p, "mode = 2\r\ncalcVersion = 5\r\n");
  ASSERT_EQ(p.LCACalcOpts().calcVersion, verMECO2020);
  TOrmaSys* collector = p.TecSTC()->AddSys(itSTC);
  ASSERT_TRUE(collector && collector->lifespanAuto);
  EXPECT_EQ(collector->DefaultLS(), 20);
  p.SetLCACalcVersion(verMECO2023);
  EXPECT_EQ(p.LCACalcOpts().ct2032version, ct2032_2020);
  EXPECT_EQ(collector->DefaultLS(), 30);
  p.LCACalcOpts().ct2032version = ct2032_Old;  // left stale by a change made elsewhere
  EXPECT_EQ(p.LCAGetCalcOptions().ct2032version, ct2032_2020);
  EXPECT_EQ(collector->DefaultLS(), 30);

  struct Case {
    TLCANorm norm;
    int storedYear, years;
  };
  for (const Case c : {Case{cnDGNB, 60, 50}, Case{cnMinergieEco, 50, 60}}) {
    SCOPED_TRACE(int(c.norm));
    p.setLCACalcNorm(c.norm);
    p.LCACalcOpts().year = c.storedYear;
    EXPECT_EQ(p.LCAGetCalcOptions().year, c.years);
  }
}

TEST(ProjectRoot, OlderKeysAndDefaults) {
  TOrmaProject p;
  loadKeys(
      p,
      "mode = 2\r\nrenovHeatDist = 1\r\nexcavVehicle = 11111111-2222-3333-4444-555555555555\r\n"
      "catFloorArea =  12.5 300 x\r\nlenotExpertNr_ = A%x2FB %%1\r\nCreatedDate = 2020.01.02 03:04:05\r\n");
  const TLCACalcOptions& o = p.LCACalcOpts();
  EXPECT_TRUE(o.quickParams.renovTechnical.renovHeatDiff);  // taken from the distribution
  EXPECT_EQ(p.ExcavVehicle, lcaExcavVehicle320);
  EXPECT_EQ(o.coffrage, cofReinforcedConcrete);
  EXPECT_EQ(o.smallBuilding, small1000);
  EXPECT_EQ(p.catFloorArea(0), 12.5);
  EXPECT_EQ(p.catFloorArea(1), 300);
  EXPECT_EQ(p.catFloorArea(2), 0);
  EXPECT_EQ(p.LenozExpertNr, "A/B %1");
  EXPECT_EQ(p.CreatedDate, "2020.01.02 03:04:05");
  EXPECT_TRUE(p.CreatedProgVersion.isEmpty());

  // Building physics only: no LCA option is read, the content is single elements.
  TOrmaProject phb;
  loadKeys(phb, "mode = 0\r\ncontent = 1\r\nuseLoss = 1\r\ncalcVersion = 4\r\ndataVersion = 2\r\n");
  EXPECT_EQ(phb.Content(), contElems);
  EXPECT_FALSE(phb.LCACalcOpts().useLoss);
  EXPECT_EQ(phb.LCACalcOpts().calcVersion, verMECO2023);
  EXPECT_EQ(phb.LCACalcOpts().dataVersion, datKBOB2022v7);
  EXPECT_EQ(phb.LCACalcOpts().threshold, limMinergieEco);
}

// A hand-edited double blank between two floor areas is an empty category: the later ones keep their places.
TEST(ProjectRoot, FloorAreasKeepTheirCategoriesAcrossADoubleBlank) {
  TOrmaProject p;
  loadKeys(p, "mode = 2\r\ncatFloorArea = 30  180 7\r\n");
  EXPECT_EQ(p.catFloorArea(0), 30);
  EXPECT_EQ(p.catFloorArea(1), 0);
  EXPECT_EQ(p.catFloorArea(2), 180);
  EXPECT_EQ(p.catFloorArea(3), 7);
  EXPECT_EQ(p.catFloorArea(4), 0);
}

TEST(ProjectRoot, AutoSortAndDeletion) {
  TOrmaProject p;
  TOrmaWindow* a = p.AddWindow(false);
  a->Setcaption("A");
  TOrmaItem* b = p.AddItem(false);
  b->setName("b");
  b->setIsDoor(true);
  TOrmaItem* c = p.AddItem(false);
  c->setName("C");
  c->setIsInternal(true);
  TOrmaItem* d = p.AddItem(false);
  d->setName("D");
  d->setOwnerEnvType(evtp_roof);
  TOrmaItem* e = p.AddItem(false);
  e->setName("E");
  e->setOwnerEnvType(evtp_wall);
  p.AutoSort();
  QString order;
  for (int i = 0; i < p.ElementsCount(); ++i) order += p.Element(i)->caption().toUpper();
  EXPECT_EQ(order, "EDCBA");

  // Deleting the second of four renumbers the ones after it.
  TOrmaProject q;
  TOrmaItem* items[4];
  for (TOrmaItem*& it : items) it = q.AddItem(false);
  TOrmaItem* second = items[1];
  EXPECT_TRUE(q.DeleteItem(second, true));
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(items[2]->IdxList(), 1);
  EXPECT_EQ(items[3]->IdxList(), 2);
  EXPECT_TRUE(q.Modified());
  EXPECT_FALSE(q.DeleteItem(second, true));
}

TEST(ProjectRoot, EveryKindOfElementWindowAndInstallationCopiesAndOrders) {
  SetProjectFileClock([] { return QDateTime(QDate(2026, 12, 13), QTime(12, 0)); });
  TOrmaProject p;
  struct Elem {
    const char* name;
    TParentEnveloppeType env;
    bool internal, door;
  };
  const Elem elems[] = {
      {"toit plat", evtp_roof, false, false},
      {"Mur sud", evtp_wall, false, false},
      {"dalle sur terre", evtp_floor, false, false},
      {"Écran", evpt_none, false, false},
      {"paroi interne", evtp_wall, true, false},
      {"Plancher interne", evtp_floor, true, false},
      {"porte", evtp_wall, false, true},
      {"mur nord", evtp_wall, false, false},
      {"Plafond interne", evtp_roof, true, false},
  };
  for (const Elem& e : elems) {
    TOrmaItem* it = p.AddItem(false);
    it->setName(e.name);
    it->setOwnerEnvType(e.env);
    it->setIsInternal(e.internal);
    it->setIsDoor(e.door);
    it->setParentZone(e.internal ? 1 : 2);
  }
  // Windows: a product of the window database, glazing values typed in, a glazing chosen by its LCA data.
  TOrmaWindow* product = p.AddWindow(false);
  product->Setcaption("fenêtre C produit");
  product->FIsWinDBProduct = true;
  product->FWinDBProducer = "5A1A0001-0000-4000-8000-000000000001";
  product->FWinDBFrame = "5A1A0001-0000-4000-8000-0000000000F1";
  TOrmaWindow* typed = p.AddWindow(false);
  typed->Setcaption("Fenêtre A saisie");
  typed->FWinGlazingCheck = true;
  typed->FKie = 0.9L;
  TOrmaWindow* lca = p.AddWindow(false);
  lca->Setcaption("fenêtre B ACV");
  lca->FisLCAGlazing = true;
  lca->FLCAGlazing = DefaultWindowLCAGlazing;
  // One system of every installation kind, and components in the two parts that can be detailed.
  for (int k = 0; k < OrmaTecTypeCount; ++k) {
    TOrmaTechnical* t = p.Technical(TOrmaTecType(k));
    t->setIsValid(true);
    ASSERT_NE(t->AddSys(k), nullptr) << k;
  }
  p.TecSanitary()->setIsDetails(true);
  p.TecSanitary()->AddTec("{5D4A0C9E-7D8B-4C38-9B2E-1F0A6C3D2E11}");
  p.TecElectrical()->setIsDetails(true);
  p.TecElectrical()->AddTec("{6E5B1DAF-8E9C-4D49-8C3F-2A1B7D4E3F22}");
  p.ResetModified(false);

  // Copy every element inside the project: a copy has its own identifier and keeps its kind.
  const int count = p.ElementsCount();
  for (int i = 0; i < count; ++i) {
    TOrmaElem* src = p.Element(i);
    std::unique_ptr<TOrmaElem> copy;
    if (src->elemtype() == eltOrmaItem)
      copy = TOrmaItem::CreateCopyOf(static_cast<TOrmaItem*>(src));
    else
      copy = TOrmaWindow::CreateCopyOf(*static_cast<TOrmaWindow*>(src));
    EXPECT_NE(copy->GUId(), src->GUId());
    EXPECT_EQ(copy->caption(), src->caption());
    p.AddElem(std::move(copy), true);
  }
  EXPECT_TRUE(p.Modified());
  ASSERT_EQ(p.ElementsCount(), 2 * count);
  for (int i = 0; i < p.ItemsCount() / 2; ++i) {
    const TOrmaItem *src = p.Items(i), *copy = p.Items(i + p.ItemsCount() / 2);
    SCOPED_TRACE(src->name().toStdString());
    EXPECT_EQ(copy->IsInternal(), src->IsInternal());  // an internal wall or floor stays internal
    EXPECT_EQ(copy->IsDoor(), src->IsDoor());
    EXPECT_EQ(copy->OwnerEnvType(), src->OwnerEnvType());
    EXPECT_EQ(copy->ParentZone(), src->ParentZone());
  }
  for (int i = 0; i < p.WindowsCount() / 2; ++i) {
    const TOrmaWindow *src = p.Windows(i), *copy = p.Windows(i + p.WindowsCount() / 2);
    EXPECT_EQ(copy->FIsWinDBProduct, src->FIsWinDBProduct);
    EXPECT_EQ(copy->FWinDBFrame, src->FWinDBFrame);
    EXPECT_EQ(copy->FWinGlazingCheck, src->FWinGlazingCheck);
    EXPECT_EQ(copy->FKie, src->FKie);
    EXPECT_EQ(copy->FisLCAGlazing, src->FisLCAGlazing);
    EXPECT_EQ(copy->FLCAGlazing, src->FLCAGlazing);
  }

  // Copy the whole project through its file: the same elements in the same order, every installation.
  const QString text = p.ProjectFileText();
  TOrmaProject c;
  c.LoadProjectFromBytes(EncodeProjectText(text), QString());
  EXPECT_TRUE(c.LoadMessages().isEmpty()) << c.LoadMessages().join("\n").toStdString();
  ASSERT_EQ(c.ElementsCount(), p.ElementsCount());
  for (int i = 0; i < c.ElementsCount(); ++i) {
    EXPECT_EQ(c.Element(i)->caption(), p.Element(i)->caption());
  }
  for (int i = 0; i < c.ItemsCount(); ++i) EXPECT_EQ(c.Items(i)->IsInternal(), p.Items(i)->IsInternal());
  for (int k = 0; k < OrmaTecTypeCount; ++k) {
    const TOrmaTechnical* t = c.Technical(TOrmaTecType(k));
    EXPECT_TRUE(t->isValid()) << k;
    ASSERT_EQ(t->sysCount(), 1) << k;
    EXPECT_EQ(t->sys(0)->kind(), TOrmaTecType(k));
  }
  EXPECT_EQ(c.TecSanitary()->tecCount(), 1);
  EXPECT_EQ(c.TecElectrical()->tecCount(), 1);
  EXPECT_EQ(c.ProjectFileText(), text);

  // Order: envelope before internal elements, walls, floors, roofs, then the others; doors, then windows;
  // captions without regard to case. Copies stand beside their originals.
  const QStringList expected = {"mur nord", "Mur sud",          "dalle sur terre",  "toit plat",
                                "Écran",    "paroi interne",    "Plancher interne", "Plafond interne",
                                "porte",    "Fenêtre A saisie", "fenêtre B ACV",    "fenêtre C produit"};
  for (TOrmaProject* q : {&p, &c}) {
    q->AutoSort();
    QStringList order;
    for (int i = 0; i < q->ElementsCount(); i += 2) {
      EXPECT_EQ(q->Element(i)->caption(), q->Element(i + 1)->caption());
      order << q->Element(i)->caption();
    }
    EXPECT_EQ(order, expected);
  }
  SetProjectFileClock(nullptr);
}

TEST(ProjectRoot, ReadinessNamesEveryReason) {
  TOrmaProject p;
  p.setCatFloorArea(1, 100);
  p.TecProd()->setIsValid(true);  // no system
  p.TecSTC()->setIsValid(true);
  p.TecSTC()->AddSys(itSTC);  // no collector area
  QString err;
  EXPECT_FALSE(p.IsReadyForCalculus(err));
  EXPECT_EQ(err, "errMsgVitrel_SysNb<br>errMsgVitrel_area");
}

TEST(ProjectRoot, TransportsBelongToTheProject) {
  TOrmaProject p;
  loadKeys(p, "mode = 2\r\ntransport = {A};{V};1;20;0%x7C\r\n");
  EXPECT_EQ(p.Transports, "{A};{V};1;20;0|");
  const QString text = p.ProjectFileText();
  TOrmaProject q;
  q.LoadProjectFromBytes(text.toUtf8(), p.Filename());
  EXPECT_EQ(q.Transports, p.Transports);
  EXPECT_EQ(q.ProjectFileText(), text);
}

TEST(ProjectRoot, ShippedSampleProjectsLoadAndRoundTrip) {
  SetProjectFileClock([] { return QDateTime(QDate(2026, 12, 13), QTime(12, 0)); });
  const QDir dir(testsupport::programDir() + "/samples");
  const QStringList files = dir.entryList({"*.orma"}, QDir::Files);
  ASSERT_EQ(files.size(), 2);
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    TOrmaProject p;
    p.LoadProjectFromBytes(bytes, name);
    EXPECT_TRUE(p.LoadMessages().isEmpty()) << p.LoadMessages().join("\n").toStdString();
    EXPECT_EQ(p.ItemsCount(), 3);
    EXPECT_GE(p.NbTechnicalValid(), 3);
    EXPECT_TRUE(p.CommentContain0.startsWith("Sample data"));
    QString err;
    for (int k = 0; k < OrmaTecTypeCount; ++k)
      EXPECT_TRUE(p.Technical(TOrmaTecType(k))->IsReadyForCalculus(err));
    // The shipped file is what the program writes (below the header, which names the writing program):
    // save, open and save change nothing.
    const QByteArray saved = EncodeProjectText(p.ProjectFileText());
    const auto body = [](const QByteArray& b) { return b.mid(b.indexOf("BEGIN ORMAGROUPS")); };
    EXPECT_EQ(body(saved), body(bytes));
    TOrmaProject q;
    q.LoadProjectFromBytes(saved, name);
    EXPECT_EQ(EncodeProjectText(q.ProjectFileText()), saved);
  }
  SetProjectFileClock(nullptr);
}
