// The update wizard end to end against a loopback HTTPS server: the offered entries, a verified package
// that starts the updater, and the failures that keep the wizard on its page without asking the program to
// close (tampered package, unreadable list, no server).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>

#include <zip.h>

#include "LoopbackHttpsServer.h"
#include "Waiting.h"
#include "udmTharmel.h"
#include "ufmUpgrade.h"

namespace {

QByteArray Read(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray UpdaterPackage(const QString& dir) {
  const QString path = dir + "/pkg.zip";
  // The arguments it was started with, in a file that appears whole.
  const QByteArray script =
      "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$3/started.tmp\" && mv \"$3/started.tmp\" \"$3/started.txt\"\n";
  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  zip_file_add(za, "update.exe", zip_source_buffer(za, script.constData(), script.size(), 0), 0);
  zip_close(za);
  return Read(path);
}

QByteArray Entry(const char* name, int bld, int minBld, const char* date) {
  return QByteArray("<upgrade name=\"") + name + "\" v1=\"4\" v2=\"1\" bld=\"" + QByteArray::number(bld) +
         "\" minbld=\"" + QByteArray::number(minBld) + "\" lastWrite=\"20260301101500\" beta=\"0\" date=\"" +
         date + "\"><info>fr</info><info>de</info><info>en " + name + "</info><info>it</info></upgrade>";
}

class UpgradeWizardTest : public ::testing::Test {
 protected:
  UpgradeWizardTest() : ca(tmp.path()), server(ca.issueServer(tmp.path(), "update")) {
    program = tmp.path() + "/program/";
    QDir().mkpath(program);
    udmTharmel::SetProgramFolder(program);
    key.writePublicKey(program + "update-key.pem");
    qputenv("VITREL_CA_FILE", QFile::encodeName(ca.caFile()));
    data = tmp.path() + "/data/";
    package = UpdaterPackage(tmp.path());
    server.route("/up/Vitrel-upgrades.xml",
                 {200, "<upgrades>" + Entry("p8.zip", 8, 0, "20260301101500") +
                           Entry("p9.zip", 9, 0, "20260302101500") +
                           Entry("p10.zip", 10, 9, "20260303101500") + "</upgrades>"});
    server.route("/up/p9.zip", {200, package});
    server.route("/up/p9.zip.sig", {200, key.sign(package)});
  }
  ~UpgradeWizardTest() override {
    qunsetenv("VITREL_CA_FILE");
    udmTharmel::SetProgramFolder(QString());
  }
  std::unique_ptr<TfmUpgrade> wizard() {
    auto w = std::make_unique<TfmUpgrade>("Vitrel", 4, 1, 7, data);
    w->setAddresses(server.url("up"), QString());
    w->setProgramFile("/opt/vitrel/Vitrel");
    return w;
  }

  QTemporaryDir tmp;
  testsupport::TestCertificateAuthority ca;
  testsupport::TestSigningKey key;
  testsupport::LoopbackHttpsServer server;
  QString program, data;
  QByteArray package;
};

TEST_F(UpgradeWizardTest, ChoosesTheNewestAvailableAndStartsTheVerifiedUpdater) {
  auto w = wizard();
  w->show();
  // The route map names the step.
  EXPECT_EQ(w->laRouteMap->text(), "Etape 1 de 3 : Introduction");
  w->goNext();
  ASSERT_EQ(w->currentPage(), TfmUpgrade::wpVerifUpgrade);
  EXPECT_TRUE(w->laRouteMap->text().startsWith("Etape 2 de 3 : S")) << w->laRouteMap->text().toStdString();
  const QList<QRadioButton*> rbs = w->radioButtons();
  ASSERT_EQ(rbs.size(), 3);
  // The last entry on top, disabled (it needs build 9); the first enabled one below it is chosen.
  EXPECT_FALSE(rbs[0]->isEnabled());
  EXPECT_TRUE(
      rbs[0]->text().endsWith("(pas disponible, vous devez d'abord utilisé les mise à jour précédante)"));
  EXPECT_TRUE(rbs[1]->isChecked());
  EXPECT_EQ(rbs[1]->toolTip(), "fr");
  EXPECT_TRUE(w->bbNext->isVisibleTo(w.get()));

  w->goNext();
  ASSERT_EQ(w->currentPage(), TfmUpgrade::wpFinishUpgrade) << w->laConnexionInfo->text().toStdString();
  EXPECT_EQ(w->laRouteMap->text(), "Etape 3 de 3 : Fin de la mise à jour");
  EXPECT_FALSE(w->RestartMode()) << "not before the updater started";
  w->finish();
  EXPECT_TRUE(w->RestartMode());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return QFile::exists(data + "started.txt"); }))
      << "the updater did not start";
  EXPECT_EQ(Read(data + "started.txt"), "Vitrel-upgrade\n/opt/vitrel/Vitrel\n" + data.toUtf8() + "\n\n");
}

// The reasons are the program's own texts in its language: a translation that answers the identifier alone
// leaves nothing else in them.
TEST_F(UpgradeWizardTest, FailuresKeepTheWizardAndNeverAskToClose) {
  auto w = wizard();
  w->setTranslate([](const QString& ident, const QString&) { return "{" + ident + "}"; });
  w->show();
  // Tampered package.
  server.route("/up/p9.zip", {200, package + "x"});
  w->goNext();
  w->goNext();
  EXPECT_EQ(w->currentPage(), TfmUpgrade::wpVerifUpgrade);
  EXPECT_EQ(w->laConnexionInfo->text(), "{UpgradeRefused} {UpgradeSignatureMismatch}");
  EXPECT_FALSE(w->RestartMode());
  EXPECT_TRUE(QDir(data).entryList(QDir::Files).isEmpty());

  // An unreadable list is not "up to date".
  server.route("/up/Vitrel-upgrades.xml", {200, "<upgrades><upgrade name=\"p\"/></upgrades>"});
  w->goBack();
  w->goNext();
  EXPECT_TRUE(w->radioButtons().isEmpty());
  EXPECT_EQ(w->laConnexionInfo->text(), "{UpgradeListUnreadable} {UpgradeListNoAttribute}");
  EXPECT_TRUE(w->bbFinish->isVisibleTo(w.get()));

  // No server.
  server.stop();
  w->goBack();
  w->goNext();
  EXPECT_TRUE(w->laConnexionInfo->text().startsWith("{NetworkFailure}"));
  w->finish();
  EXPECT_FALSE(w->RestartMode());
}

TEST_F(UpgradeWizardTest, UpToDate) {
  server.route("/up/Vitrel-upgrades.xml",
               {200, "<upgrades>" + Entry("p7.zip", 7, 0, "20260301101500") + "</upgrades>"});
  auto w = wizard();
  w->show();
  w->goNext();
  EXPECT_EQ(w->laConnexionInfo->text(), "Vous avez déjà la dernière version disponible.");
  EXPECT_FALSE(w->bbNext->isVisibleTo(w.get()));
}

}  // namespace
