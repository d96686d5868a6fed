// The data module's station list over the program's climate folders: the shipped stations load, the default
// station and look-ups are served to the lower layers, and shipped files are never set aside.
#include <gtest/gtest.h>

#include <QFile>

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
