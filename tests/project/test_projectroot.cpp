// The project root: defaults of a new project, the upgrade rules of its keys in older files, element order,
// readiness and what a reading leaves alone.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestPaths.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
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
