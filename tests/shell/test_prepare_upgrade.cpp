// The publisher's package: which files go where in it, a package signed with the publisher's key that the
// update client then accepts from a loopback server, failures that leave nothing behind, and publishing
// addresses that never carry credentials or plain FTP.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "LoopbackHttpsServer.h"
#include "ShellTestFolders.h"
#include "uPrepareUpgrade.h"
#include "uUpgradeClient.h"

namespace shell_test_prepare_upgrade {

namespace {

TEST(PrepareUpgrade, FilesOfThePackage) {
  TUpgradePackager p("Vitrel", 4, 2, 0, "/opt/vitrel", "/tmp/pub");
  EXPECT_TRUE(p.AddFile("/opt/vitrel/MCT/kavo.ads"));
  EXPECT_FALSE(p.AddFile("/opt/vitrel/MCT/kavo.ads", "other.ads")) << "same source once";
  EXPECT_TRUE(p.AddFile("/opt/vitrel/build/Vitrel", "/opt/vitrel/Vitrel"));
  EXPECT_TRUE(p.AddFile("/opt/vitrel/LCA/t.csv", "u.csv"));
  ASSERT_EQ(p.files().size(), 3);
  EXPECT_EQ(p.files()[0].destinationRPath + p.files()[0].DestinationFilename, "MCT/kavo.ads");
  EXPECT_EQ(p.files()[1].destinationRPath + p.files()[1].DestinationFilename, "Vitrel")
      << "root of the package";
  EXPECT_EQ(p.files()[2].destinationRPath + p.files()[2].DestinationFilename, "LCA/u.csv");
  EXPECT_EQ(p.packageFileName(QDateTime(QDate(2024, 1, 15), QTime(14, 30, 5))),
            "Vitrel.4.2.0.20240115.143005.zip");
}

TEST(PrepareUpgrade, ProgramFilesOfAPackage) {
  QTemporaryDir dir;
  const QString program = dir.path() + "/";
  for (const char* file : {"dico.kbm", "MCT/kavo.ads", "MCT/VitrelGeneric.cel", "MCT/MaterialsDBCustom.cel",
                           "LCA/KBOB2016/materials.dat", "LCA/KBOB2016/notes.txt", "clm/SIA2028.MET",
                           "GLZ/a.GL4", "GLZ/b.scc", "predim/equip.dat", "Vitrel.opt", "samples/house.orma"})
    ShellTestFolders::write(program + file, "x");
  QStringList relative;
  for (const QString& file : upublish::ProgramPackageFiles(program)) relative << file.mid(program.size());
  // Declared order; masks and folders ignore case; no user library, settings, samples or other files.
  EXPECT_EQ(relative,
            (QStringList{"dico.kbm", "MCT/kavo.ads", "LCA/KBOB2016/materials.dat", "predim/equip.dat",
                         "clm/SIA2028.MET", "GLZ/a.GL4", "MCT/VitrelGeneric.cel"}));
}

TEST(PrepareUpgrade, SignedPackageIsAcceptedByTheClient) {
  ShellTestFolders folders;
  QTemporaryDir tmp;
  testsupport::TestSigningKey key;
  key.writePublicKey(folders.program + uupgrade::kPublicKeyFile);
  key.writePrivateKey(tmp.path() + "/private.pem");
  const QString pub = tmp.path() + "/pub/";
  ShellTestFolders::write(folders.program + "update.exe", "#!/bin/sh\n");
  ShellTestFolders::write(folders.program + "MCT/kavo.ads", "id;isVitrel\r\n");

  TUpgradePackager p("Vitrel", 4, 2, 0, folders.program, pub);
  p.AddFile(folders.program + "update.exe");
  p.AddFile(folders.program + "MCT/kavo.ads");
  // Without a usable key nothing is published.
  EXPECT_FALSE(p.CreatePackage(0, false, {"fr", "de", "en", "it"}, tmp.path() + "/missing.pem").isEmpty());
  EXPECT_TRUE(QDir(pub).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(p.log().last().contains("update failed: "));

  QString package;
  ASSERT_EQ(p.CreatePackage(3, true, {"fr", "de", "en", "it"}, tmp.path() + "/private.pem", &package), "");
  const TUpgradesXML list = TUpgradesXML::createFromFile(pub + "Vitrel-upgrades.xml");
  ASSERT_EQ(list.count(), 1);
  const TUpgradeInfo info = list.GetUpgrade(0);
  EXPECT_EQ(info.filename, QFileInfo(package).fileName());
  EXPECT_EQ(info.minBld, 3);
  EXPECT_TRUE(info.beta);
  EXPECT_EQ(list.GetInfos(0), QStringList({"fr", "de", "en", "it"}));

  testsupport::TestCertificateAuthority ca(tmp.path());
  testsupport::LoopbackHttpsServer server(ca.issueServer(tmp.path(), "s"));
  qputenv("VITREL_CA_FILE", QFile::encodeName(ca.caFile()));
  server.route("/up/Vitrel-upgrades.xml", {200, ShellTestFolders::read(pub + "Vitrel-upgrades.xml")});
  server.route("/up/" + info.filename, {200, ShellTestFolders::read(package)});
  server.route("/up/" + info.filename + ".sig", {200, ShellTestFolders::read(package + ".sig")});
  TUpgradeClient client("Vitrel", 4, 1, 0, tmp.path() + "/data");
  client.setAddresses(server.url("up"), QString());
  const TUpgradeListResult r = client.readList(true, false, 0);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r.upgrades.size(), 1);
  THttpResult http;
  EXPECT_EQ(client.preparePackage(r.upgrades[0].info, http), "");
  EXPECT_EQ(ShellTestFolders::read(tmp.path() + "/data/update.exe"), "#!/bin/sh\n");
  qunsetenv("VITREL_CA_FILE");
}

TEST(PrepareUpgrade, PublishingAddresses) {
  struct Case {
    const char* url;
    bool ok;
  };
  for (const Case& c :
       {Case{"sftp://files.example.org/vitrel/", true}, Case{"ftps://files.example.org/v/", true},
        Case{"ftp://files.example.org/v/", false}, Case{"https://files.example.org/v/", false},
        Case{"ftps://anna:secret@files.example.org/v/", false}, Case{"sftp://", false}})
    EXPECT_EQ(upublish::CheckPublishUrl(c.url).isEmpty(), c.ok) << c.url;
  // Refused addresses are never contacted; an unreachable server is a failure.
  EXPECT_FALSE(upublish::DeleteRemoteFile({"ftp://127.0.0.1:1/v/", "a", "b"}, "p.zip").isEmpty());
  EXPECT_FALSE(upublish::DeleteRemoteFile({"ftps://127.0.0.1:1/v/", "a", "b"}, "../p.zip").isEmpty());
  EXPECT_FALSE(upublish::DeleteRemoteFile({"ftps://127.0.0.1:1/v/", "a", "b"}, "p.zip").isEmpty());
}

}  // namespace

}  // namespace shell_test_prepare_upgrade
