// The software update: the list of packages (which entries are offered, which lists cannot be read) and the
// package download against a loopback HTTPS server: only a package whose detached signature matches the
// shipped key is kept and gives the updater; tampered packages, wrong certificates, path names and
// network failures leave nothing in the data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include "LoopbackHttpsServer.h"
#include "ShellTestFolders.h"
#include "ShortStallTimeout.h"
#include "Waiting.h"
#include "uUpgradeClient.h"

namespace shell_test_upgrade {

using testsupport::HttpResponse;
using testsupport::LoopbackHttpsServer;

namespace {

// A translation that answers the identifier it is asked for: a reason made of it alone is the program's own
// text, wholly translated.
const TTranslateProc kIdentOnly = [](const QString& ident, const QString&) { return "{" + ident + "}"; };

// Builds one list entry. The extra text carries the beta and date attributes, so a test can leave
// either out. The four info texts stand in the order fr, de, en, it, which is also the order of
// the language index.
QByteArray Entry(const char* name, int v1, int v2, int bld, const char* extra) {
  return QByteArray("<upgrade name=\"") + name + "\" v1=\"" + QByteArray::number(v1) + "\" v2=\"" +
         QByteArray::number(v2) + "\" bld=\"" + QByteArray::number(bld) + "\" lastWrite=\"20260301101500\" " +
         extra + "><info>fr</info><info>de</info><info>en</info><info>it</info></upgrade>";
}

// The running version is 3.2 build 15, language 2. Against it a.zip is the same version, b.zip a
// newer beta and c.zip a newer release, so each check box changes the result by exactly one entry.
TEST(UpgradeList, OffersNewerAndBetaEntriesByTheCheckBoxes) {
  const QByteArray text = "<upgrades>" + Entry("a.zip", 3, 2, 15, "beta=\"0\" date=\"20260302120000\"") +
                          Entry("b.zip", 3, 2, 16, "beta=\"-1\" date=\"20260303120000\"") +
                          Entry("c.zip", 3, 3, 1, "beta=\"0\" date=\"20260304120000\"") + "</upgrades>";
  const TUpgradesXML list = TUpgradesXML::fromText(text);
  struct Case {
    bool beta, all;
    QStringList names;
  };
  // Asking for all entries does not bring in betas: with beta off and all on, b.zip stays out
  // although it is newer than the running build.
  for (const Case& c :
       {Case{false, false, {"c.zip"}}, Case{true, false, {"b.zip", "c.zip"}},
        Case{false, true, {"a.zip", "c.zip"}}, Case{true, true, {"a.zip", "b.zip", "c.zip"}}}) {
    QStringList names;
    for (const TUpgradeInfo2& u : list.GetUpgradesInfo(c.beta, c.all, 3, 2, 15, 2)) names << u.info.filename;
    EXPECT_EQ(names, c.names) << c.beta << c.all;
  }
  const TAUpgradeInfo2 all = list.GetUpgradesInfo(true, true, 3, 2, 15, 2);
  // The date attribute 20260303120000 is shown to the minute, and the beta mark is added at the
  // end.
  EXPECT_EQ(all[1].display, "2026.03.03 12:00: v. 3.2 build 16 (beta)");
  // Language index 2 picks the third info text.
  EXPECT_EQ(all[1].textinfo, "en");

  // No beta attribute: a beta release. Major versions from 215 on do not overflow.
  const TUpgradesXML big = TUpgradesXML::fromText(
      "<upgrades>" + Entry("d.zip", 300, 0, 1, "date=\"20260301101500\"") + "</upgrades>");
  EXPECT_TRUE(big.GetUpgrade(0).beta);
  EXPECT_EQ(big.GetUpgradesInfo(true, false, 299, 9, 9999, 0).size(), 1);
  // The major version counts ten million, so 300.0.1 gives 300 * 10000000 + 1. That is beyond the
  // 2147483647 of a 32-bit int, hence the 64-bit literal.
  EXPECT_EQ(uupgrade::IntVersion(300, 0, 1), 3000000001LL);

  // Unreadable lists raise instead of reading as empty, with their reason.
  const struct {
    // The first entry lacks both beta and date. A missing beta is accepted, as shown above, so the
    // reason expected here comes from the missing date.
    QByteArray text;
    const char* reason;
  } bad[] = {
      {QByteArray("<upgrades>") + Entry("e.zip", 1, 0, 0, "") + "</upgrades>", "{UpgradeListNoAttribute}"},
      {QByteArray("<upgrades>") + Entry("e.zip", 1, 0, 0, "date=\"2026\"") + "</upgrades>",
       "{UpgradeListBadDate}"},
      {QByteArray("<upgrades><upgrade"), "{UpgradeListNotXML}"},
      {QByteArray("<other/>"), "{UpgradeListOtherRoot}"}};
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text.toStdString());
    try {
      TUpgradesXML::fromText(c.text);
      // Reached when fromText returns normally, which would mean that a broken list was taken for
      // a readable one.
      ADD_FAILURE() << "read";
    } catch (const EUpgradeListError& e) {
      EXPECT_EQ(e.reason(kIdentOnly), c.reason);
    }
  }
}

TEST(UpgradeList, AddEditDeleteAndSave) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Vitrel-upgrades.xml");
  // The file does not exist yet: that gives an empty list to start from, not an error.
  TUpgradesXML list = TUpgradesXML::createFromFile(file);
  EXPECT_EQ(list.count(), 0);
  ShellTestFolders::write(dir.filePath("Vitrel.4.1.7.zip"), "zip");
  // After the path come version 4.1 build 7, the minimum build 5, the time of the file, the beta
  // flag and the four info texts.
  list.addUpgrade(dir.filePath("Vitrel.4.1.7.zip"), 4, 1, 7, 5, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
                  false, {"a", "b", "c", "d"});
  list.UpdateInfos(0, {"w", "x", "y", "z"});
  // An empty result means that the list was saved; the reload below depends on it.
  ASSERT_TRUE(list.saveToFile(file).isEmpty());
  TUpgradesXML again = TUpgradesXML::createFromFile(file);
  const TUpgradeInfo u = again.GetUpgrade(0);
  // The entry was added with a full path but keeps the bare file name, which is why
  // DeleteItemAndFile needs the folder as well.
  EXPECT_EQ(u.filename, "Vitrel.4.1.7.zip");
  EXPECT_EQ(u.minBld, 5);
  EXPECT_FALSE(u.beta);
  EXPECT_EQ(u.lastwritefile, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
  EXPECT_EQ(again.GetInfos(0), QStringList({"w", "x", "y", "z"}));
  again.DeleteItemAndFile(dir.path(), 0);
  EXPECT_EQ(again.count(), 0);
  EXPECT_FALSE(QFile::exists(dir.filePath("Vitrel.4.1.7.zip")));
}

// Returns the bytes of a zip with a single entry. The file on disk has a fixed name and is
// replaced by the next call, so callers must work with the returned bytes.
QByteArray ZipWith(const QString& dir, const QByteArray& entryName, const QByteArray& content) {
  const QString path = dir + "/made.zip";
  QFile::remove(path);
  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  // The last argument 0 leaves the buffer with the caller: libzip reads it when the archive is
  // closed, so content must stay alive until then.
  zip_source_t* src =
      zip_source_buffer(za, content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
  zip_file_add(za, entryName.constData(), src, ZIP_FL_OVERWRITE);
  // The archive is written to disk here, so the file can be read back only after this call.
  zip_close(za);
  return ShellTestFolders::read(path);
}

class UpgradeDownloadTest : public ::testing::Test {
 protected:
  // Sets up what a client needs to accept the loopback server and its packages: the authority's
  // certificate through the environment, and the public key in the program folder. The data folder
  // is named but not created.
  UpgradeDownloadTest() : ca(tmp.path()), server(ca.issueServer(tmp.path(), "update")) {
    qputenv("VITREL_CA_FILE", QFile::encodeName(ca.caFile()));
    key.writePublicKey(folders.program + uupgrade::kPublicKeyFile);
    data = tmp.path() + "/data/";
    // The arguments it was started with, in a file that appears whole.
    script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$3/args.tmp\" && mv \"$3/args.tmp\" \"$3/args.txt\"\n";
    package = ZipWith(tmp.path(), "update.exe", script);
  }
  // Later tests in the same process must not be pointed at a certificate file in a temporary
  // folder that is gone.
  ~UpgradeDownloadTest() override { qunsetenv("VITREL_CA_FILE"); }
  // Serves the package and, under the same name plus .sig, its signature. The folder needs a slash
  // at both ends. Publishing again replaces what the path served before.
  void publish(const QString& folder, const QByteArray& bytes, const QByteArray& signature) {
    server.route(folder + "Vitrel.4.2.0.zip", {200, bytes});
    server.route(folder + "Vitrel.4.2.0.zip.sig", {200, signature});
  }
  TUpgradeInfo info(const QString& name = "Vitrel.4.2.0.zip") {
    TUpgradeInfo u;
    u.filename = name;
    return u;
  }
  // A data folder that does not exist gives an empty list too, so the refusal checks hold whether
  // or not the client created it.
  QStringList dataFiles() const { return QDir(data).entryList(QDir::Files); }

  // The order of the members matters: the authority writes into tmp, and the server needs a
  // certificate issued by the authority. Destruction runs the other way, so the server goes before
  // the folder.
  ShellTestFolders folders;
  QTemporaryDir tmp;
  testsupport::TestCertificateAuthority ca;
  testsupport::TestSigningKey key;
  LoopbackHttpsServer server;
  QString data;
  QByteArray script, package;
};

TEST_F(UpgradeDownloadTest, ReadsTheListAndTellsUnreadableFromUpToDate) {
  TUpgradeClient client("Vitrel", 4, 1, 7, data);
  client.setAddresses(server.url("lists"), QString());
  // The address was given without a closing slash and one is added; other tests give it with the
  // slash. The file name starts with the program's name.
  EXPECT_EQ(client.listUrl(), server.url("lists/Vitrel-upgrades.xml"));
  server.route("/lists/Vitrel-upgrades.xml",
               {200, "<upgrades>" + Entry("Vitrel.4.2.0.zip", 4, 2, 0, "beta=\"0\" date=\"20260301101500\"") +
                         "</upgrades>"});
  TUpgradeListResult r = client.readList(false, false, 0);
  EXPECT_TRUE(r.ok());
  ASSERT_EQ(r.upgrades.size(), 1);

  server.route("/lists/Vitrel-upgrades.xml", {200, "<upgrades><upgrade name=\"x\"/></upgrades>"});
  r = client.readList(false, false, 0);
  EXPECT_FALSE(r.ok()) << "an unreadable list is not \"up to date\"";
  // No translation is set yet, so the reason is the built-in French text.
  EXPECT_EQ(r.listError, QString::fromUtf8("l'attribut obligatoire \"lastWrite\" manque dans une entrée"));
  client.setTranslate(kIdentOnly);
  EXPECT_EQ(client.readList(false, false, 0).listError, "{UpgradeListNoAttribute}");

  server.route("/lists/Vitrel-upgrades.xml", {500, "oops"});
  r = client.readList(false, false, 0);
  // The server did answer, so its status is passed on, yet the result does not count as a list.
  EXPECT_EQ(r.http.status, 500);
  EXPECT_FALSE(r.ok());
}

TEST_F(UpgradeDownloadTest, VerifiedPackageGivesTheUpdaterWhichStartsWithItsArguments) {
  // The signature is served as base64 here, while the fallback test serves the bytes just as sign
  // returns them; both must be accepted.
  publish("/packages/", package, key.sign(package).toBase64());
  TUpgradeClient client("Vitrel", 4, 1, 7, data);
  client.setAddresses(server.url("lists/"), server.url("packages/"));
  THttpResult http;
  ASSERT_EQ(client.preparePackage(info(), http), "");
  EXPECT_EQ(ShellTestFolders::read(data + "update.bin"), package);
  EXPECT_EQ(ShellTestFolders::read(data + "update.exe"), script);
  // Besides the package and the updater taken out of it, nothing remains, neither the signature
  // nor a partial download.
  EXPECT_EQ(dataFiles(), QStringList({"update.bin", "update.exe"}));

  {
    // The lock outlives the client (the wizard): the process holds it until it ends.
    TUpgradeClient wizardClient("Vitrel", 4, 1, 7, data);
    ASSERT_TRUE(wizardClient.acquireLock());
  }
  // This client did not take the lock itself: the lock is known per process and file, not per
  // object.
  EXPECT_TRUE(client.lockHeld());
  EXPECT_EQ(client.lockFile(), data + "Vitrel-upgrade.lock");
  QLockFile otherInstance(client.lockFile());
  EXPECT_FALSE(otherInstance.tryLock(0)) << "another instance cannot prepare an update meanwhile";
  // Another program name gives another lock file, one this process does not hold yet, so it can
  // play the foreign instance's lock.
  TUpgradeClient other("Other", 4, 1, 7, data);
  QLockFile heldElsewhere(other.lockFile());
  ASSERT_TRUE(heldElsewhere.tryLock(0));
  EXPECT_FALSE(other.acquireLock()) << "the lock another instance holds is not taken";

  QString error;
  ASSERT_TRUE(client.startUpdater("/opt/vitrel/Vitrel", error)) << error.toStdString();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return QFile::exists(data + "args.txt"); }))
      << "the updater did not start";
  // The script prints one argument per line: a name, the program to return to, the data folder and
  // an empty fourth one, hence the two line ends. The third argument is also where it writes
  // args.txt.
  EXPECT_EQ(ShellTestFolders::read(data + "args.txt"),
            "Vitrel-upgrade\n/opt/vitrel/Vitrel\n" + data.toUtf8() + "\n\n");
}

// Each refusal says why in the client's language.
TEST_F(UpgradeDownloadTest, RefusedPackagesLeaveNothingBehind) {
  TUpgradeClient client("Vitrel", 4, 1, 7, data);
  client.setAddresses(server.url("lists/"), server.url("packages/"));
  client.setTranslate(kIdentOnly);
  THttpResult http;
  // A well-formed zip with the expected entry name, so the signature alone tells it from the real
  // package.
  const QByteArray other = ZipWith(tmp.path(), "update.exe", "#!/bin/sh\nrm -rf ~\n");
  struct Case {
    const char* what;
    QByteArray bytes, signature;
    const char* reason;
  };
  // The last two cases carry matching signatures, so they get past the signature check and are
  // refused for their content.
  for (const Case& c : {Case{"tampered package", other, key.sign(package), "{UpgradeSignatureMismatch}"},
                        Case{"signature of another key", package, testsupport::TestSigningKey().sign(package),
                             "{UpgradeSignatureMismatch}"},
                        Case{"malformed signature", package, "abc", "{UpgradeSignatureMalformed}"},
                        Case{"signed, not a zip", "plain", key.sign("plain"), "{UpgradeNotZip}"},
                        Case{"signed zip without updater", ZipWith(tmp.path(), "readme.txt", "x"),
                             key.sign(ZipWith(tmp.path(), "readme.txt", "x")), "{UpgradeNoUpdater}"}}) {
    publish("/packages/", c.bytes, c.signature);
    EXPECT_EQ(client.preparePackage(info(), http), c.reason) << c.what;
    EXPECT_TRUE(dataFiles().isEmpty()) << c.what;
  }

  // A name that leaves the folder is refused before any request.
  const int before = server.requests().size();
  EXPECT_EQ(client.preparePackage(info("../Vitrel.4.2.0.zip"), http), "{UpgradeBadPackageName}");
  EXPECT_EQ(server.requests().size(), before);

  // No key shipped: nothing is downloaded.
  QFile::remove(folders.program + uupgrade::kPublicKeyFile);
  // Package and signature are both right here, so the missing key is the one reason left to
  // refuse.
  publish("/packages/", package, key.sign(package));
  EXPECT_EQ(client.preparePackage(info(), http), "{UpgradeKeyMissing}");
  EXPECT_TRUE(dataFiles().isEmpty());
}

TEST_F(UpgradeDownloadTest, NetworkFailuresAndTheListFolderFallback) {
  TUpgradeClient client("Vitrel", 4, 1, 7, data);
  client.setAddresses(server.url("lists/"), server.url("packages/"));
  THttpResult http;
  // Not in the package folder: asked once more from the list folder.
  publish("/lists/", package, key.sign(package));
  EXPECT_EQ(client.preparePackage(info(), http), "");
  // The result describes the second request, which succeeded, not the failed first one.
  EXPECT_TRUE(http.ok());
  // Cleared so that the empty-folder checks below see just what the failing downloads leave.
  QFile::remove(data + "update.bin");
  QFile::remove(data + "update.exe");

  // A stalling package: a time-out, no partial file.
  HttpResponse stall{200, package};
  // The answer begins properly and then stops after 10 bytes, so the client has a started download
  // to discard.
  stall.stallAfterBytes = 10;
  server.route("/lists/Vitrel.4.2.0.zip", stall);
  {
    TShortStallTimeout quick(client.http());
    EXPECT_FALSE(client.preparePackage(info(), http).isEmpty());
  }
  // A negative status stands for a network failure, unlike the 500 of the list test, which came
  // from the server.
  EXPECT_LT(http.status, 0);
  EXPECT_TRUE(dataFiles().isEmpty());

  // A server with a certificate of another authority.
  testsupport::TestCertificateAuthority other(tmp.path(), "other");
  LoopbackHttpsServer stranger(other.issueServer(tmp.path(), "stranger"));
  // Package and signature are the right ones, so the refusal can come only from the certificate,
  // whose authority is not the one in VITREL_CA_FILE.
  stranger.route("/p/Vitrel.4.2.0.zip", {200, package});
  stranger.route("/p/Vitrel.4.2.0.zip.sig", {200, key.sign(package)});
  // With an empty package address the package is looked for under the list address.
  client.setAddresses(stranger.url("p/"), QString());
  EXPECT_FALSE(client.preparePackage(info(), http).isEmpty());
  EXPECT_LT(http.status, 0);
  EXPECT_TRUE(dataFiles().isEmpty());
}

}  // namespace

}  // namespace shell_test_upgrade
