// The data module's station list over the program's climate folders: the shipped stations load, the default
// station and look-ups are served to the lower layers, and shipped files are never set aside.
#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include "ShellTestFolders.h"
#include "TestPaths.h"
#include "uMeteos.h"
#include "udmTharmel.h"

TEST(DataModuleStations, ShippedStationsLoadAndServeTheLowerLayers) {
  ShellTestFolders folders;
  for (const char* name : {"dico.kbm", "Vitrel.opt", "CLM/SIA2028.MET"})
    ShellTestFolders::write(folders.program + name,
                            ShellTestFolders::read(testsupport::programDir() + "/" + name));
  TdmTharmel dm;
  const QString clm = dm.GetLibraryFolder(TLibraryFolderType::libfolder_CLM);
  // A shipped station file whose only station the binary file supplies already: it adds nothing, and stays.
  ShellTestFolders::write(
      clm + "again.CLM",
      "[*version*]\r\nversion=2\r\n[26349B37-FEE1-47A4-8C62-FEC7DEE360A9]\r\nName=Zürich-MeteoSchweiz\r\n");
  QStringList comments;
  dm.LoadMeteos(comments);
  ASSERT_NE(dm.MeteoList().meteoList(), nullptr);
  EXPECT_EQ(dm.MeteoList().count(), 30);
  EXPECT_TRUE(QFile::exists(clm + "again.CLM"));
  EXPECT_FALSE(QFile::exists(clm + "again.CLM.old"));

  TTharmelServices* services = dmTharmel();
  ASSERT_EQ(services, &dm);
  TMeteo* def = services->GetDefaultMeteo();
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->station(), QString("Zürich-MeteoSchweiz"));
  EXPECT_EQ(services->GetMeteoById("26349b37-fee1-47a4-8c62-fec7dee360a9"), def);
  EXPECT_EQ(services->GetMeteoById("00000000-0000-0000-0000-000000000000"), nullptr);

  // A user station goes into the custom station file and is found again after a reload.
  auto own = std::make_unique<TMeteo>(dm.MeteoList().meteoList(), -1);
  own->SetInfos("Eigene", "CH", "", "", "", 1, true);
  const QString id = own->MeteoId();
  ASSERT_TRUE(dm.AddCustomMeteo(own));
  const QString custom = dm.GetLibraryFolder(TLibraryFolderType::libfolder_custCLM) + "custom.CLM";
  EXPECT_TRUE(QFile::exists(custom));
  comments.clear();
  dm.LoadMeteos(comments);
  EXPECT_EQ(dm.MeteoList().count(), 31);
  ASSERT_NE(services->GetMeteoById(id), nullptr);
  EXPECT_EQ(services->GetMeteoById(id)->station(), QString("Eigene"));
}

namespace {

struct ProjectUsing : TCurrentProjectLCA {
  QString station;
  int analysisMode() const override { return 0; }
  int content() const override { return 0; }
  bool isRenovation() const override { return false; }
  TLCANorm calcNorm() const override { return TLCANorm(); }
  TLCACalcOptions lcaCalcOptions() const override { return TLCACalcOptions(); }
  int buildingLifespan() const override { return 60; }
  long double referenceArea() const override { return 0; }
  bool usesMeteo(const QString& stationId) const override {
    return stationId.compare(station, Qt::CaseInsensitive) == 0;
  }
};

}  // namespace

TEST(DataModuleStations, ProjectBlocksAndTheOpenProjectsStation) {
  ShellTestFolders folders;
  for (const char* name : {"dico.kbm", "Vitrel.opt", "CLM/SIA2028.MET"})
    ShellTestFolders::write(folders.program + name,
                            ShellTestFolders::read(testsupport::programDir() + "/" + name));
  TdmTharmel dm;
  QStringList comments;
  dm.LoadMeteos(comments);
  QStringList shown;
  dm.setMessageHandler([&](const QString& caption, const QString& text) { shown << caption + ": " + text; });

  // A protected station that is not listed: the default station, and the user is told.
  QString block = "station=Ailleurs\nprotected=1\nid=01234567-89AB-CDEF-0123-456789ABCDEF\nEND\n";
  QTextStream in(&block);
  EXPECT_EQ(dm.LoadMeteoFromProjectFile(in), dm.GetDefaultMeteo());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.front().startsWith("Avertissement: Le climat \"Ailleurs ()\"")) << shown.front().toStdString();

  // The open project's station is refused for deletion; without a project it may go.
  auto own = std::make_unique<TMeteo>(dm.MeteoList().meteoList(), -1);
  own->SetInfos("Eigene", "CH", "", "", "", 1, true);
  TMeteo* raw = own.get();
  ASSERT_TRUE(dm.AddCustomMeteo(own));
  ProjectUsing project;
  project.station = raw->MeteoId();
  dm.setCurrentProject(&project);
  EXPECT_TRUE(dm.IsMeteoUsedByProject(raw->MeteoId()));
  EXPECT_FALSE(dm.MeteoList().meteoList()->DeleteMeteo(raw));
  dm.setCurrentProject(nullptr);
  EXPECT_TRUE(dm.MeteoList().meteoList()->DeleteMeteo(raw));
}
