// The HTTP client against loopback servers with a test certificate authority: certificates and host names
// are checked, failures read as failures, a download replaces its file only when complete, 304 leaves the
// file alone, a stalling server ends in a time-out and a cancelled transfer leaves nothing behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <curl/curl.h>

#include "LoopbackHttpsServer.h"
#include "ShellTestFolders.h"
#include "ShortStallTimeout.h"
#include "uHttpClient.h"

namespace shell_test_http_client {

using testsupport::HttpResponse;
using testsupport::LoopbackHttpsServer;
using testsupport::TestCertificateAuthority;

namespace {

// The tests drive THttpClient against a LoopbackHttpsServer whose certificate comes from a test
// authority, which settings.caFile makes the client accept. A test sets routes or a handler, sends
// a request and then checks the THttpResult, the requests the server saw and the files left in the
// folder. The members are built in declaration order: the folder comes first because the authority
// and the server's certificate are created with its path. The last test needs no server, as it
// only reads addresses and settings from option files and the environment.
class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() : ca(dir.path()), server(ca.issueServer(dir.path(), "server")) {
    settings.caFile = ca.caFile();
  }
  QString file(const QString& name) const { return dir.filePath(name); }
  QStringList filesIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files); }

  QTemporaryDir dir;
  TestCertificateAuthority ca;
  LoopbackHttpsServer server;
  TNetworkSettings settings;
};

TEST_F(HttpClientTest, GetsOverVerifiedTlsAndReportsHttpErrors) {
  server.route("/list.xml", {200, "<upgrades/>"});
  THttpClient client(settings);
  THttpResult r = client.get(server.url("list.xml"));
  EXPECT_TRUE(r.ok()) << r.statusText.toStdString();
  EXPECT_EQ(r.body, "<upgrades/>");
  r = client.get(server.localhostUrl("list.xml"));
  EXPECT_TRUE(r.ok()) << "localhost is among the certificate's names";

  r = client.get(server.url("missing.xml"));
  // An HTTP error keeps its positive status, while a request that gets no HTTP answer has a
  // negative one, as the refused addresses below show.
  EXPECT_EQ(r.status, 404);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.statusText, "404 Not Found");

  // Only web addresses are fetched.
  for (const QString& bad :
       {QString("file:///etc/passwd"), QString("ftp://127.0.0.1/x"), QString("nonsense")}) {
    r = client.get(bad);
    EXPECT_LT(r.status, 0) << bad.toStdString();
  }
}

TEST_F(HttpClientTest, RefusesUntrustedCertificatesAndWrongHostNames) {
  server.route("/x", {200, "secret"});
  // A certificate of another authority.
  TestCertificateAuthority other(dir.path(), "other");
  // This server has a fitting address but an unknown issuer; the misnamed one has a known issuer
  // but a certificate for another host. Each fails just one of the two checks, so neither check
  // can stand in for the other.
  LoopbackHttpsServer stranger(other.issueServer(dir.path(), "stranger"));
  stranger.route("/x", {200, "forged"});
  // A certificate of the trusted authority for another host.
  LoopbackHttpsServer misnamed(ca.issueServer(dir.path(), "misnamed", "DNS:updates.example.org"));
  misnamed.route("/x", {200, "forged"});

  THttpClient client(settings);
  for (const QString& url : {stranger.url("x"), misnamed.url("x")}) {
    const THttpResult r = client.get(url);
    EXPECT_LT(r.status, 0) << url.toStdString();
    // The connection must end before any content is accepted, so the forged text does not reach
    // the caller.
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_FALSE(r.statusText.isEmpty());
  }
  // Without the test authority the system store does not know the server either.
  TNetworkSettings systemStore = settings;
  systemStore.caFile.clear();
  EXPECT_LT(THttpClient(systemStore).get(server.url("x")).status, 0);
}

TEST_F(HttpClientTest, DownloadReplacesTheFileOnlyWhenComplete) {
  // The target has a folder of its own, so the file lists below show only what the download leaves
  // there.
  const QString target = file("cache/pic.jpg");
  QDir().mkpath(file("cache"));
  ShellTestFolders::write(target, "old picture");
  server.route("/new.jpg", {200, QByteArray(20000, 'n')});
  server.route("/gone.jpg", {404, "not here"});

  THttpClient client(settings);
  qint64 lastReceived = 0, lastExpected = 0;
  client.setProgress([&](qint64 received, qint64 expected) {
    lastReceived = received;
    lastExpected = expected;
  });
  // The failing download comes first, while the old picture is still there to be lost.
  THttpResult r = client.download(server.url("gone.jpg"), target);
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(ShellTestFolders::read(target), "old picture");
  EXPECT_EQ(filesIn(file("cache")), QStringList{"pic.jpg"}) << "no partial file left";

  r = client.download(server.url("new.jpg"), target);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(ShellTestFolders::read(target), QByteArray(20000, 'n'));
  // The last progress report must cover the whole body, with the expected size known.
  EXPECT_EQ(lastReceived, 20000);
  EXPECT_EQ(lastExpected, 20000);
  EXPECT_EQ(filesIn(file("cache")), QStringList{"pic.jpg"});
}

TEST_F(HttpClientTest, NotModifiedIsSuccessAndKeepsTheFile) {
  const QString target = file("pic.png");
  ShellTestFolders::write(target, "cached");
  const QDateTime since = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
  server.setHandler([](const testsupport::HttpRequest& req, HttpResponse& resp) {
    // The server answers 304 only if the header was sent. Otherwise "fresh" would arrive with 200
    // and replace the cached file.
    resp.status = req.headers.contains("if-modified-since") ? 304 : 200;
    resp.body = "fresh";
    return true;
  });
  THttpClient client(settings);
  const THttpResult r = client.download(server.url("pic.png"), target, since);
  EXPECT_TRUE(r.notModified()) << r.status;
  EXPECT_EQ(ShellTestFolders::read(target), "cached");
  ASSERT_EQ(server.requests().size(), 1);
  // The time is given in UTC and sent in the HTTP date format, so the text does not depend on the
  // machine's time zone.
  EXPECT_EQ(server.requests()[0].headers.value("if-modified-since"), "Sun, 01 Mar 2026 10:00:00 GMT");
}

TEST_F(HttpClientTest, StallingServerTimesOutAndCancelLeavesNoFile) {
  HttpResponse stall{200, QByteArray(50000, 's')};
  // The server announces 50000 bytes but stops after 10000, so only the client's time limit can
  // end the transfer.
  stall.stallAfterBytes = 10000;
  server.route("/stall.bin", stall);
  // Still running when the client cancels it: the rest never comes.
  HttpResponse running{200, QByteArray(400000, 'w')};
  running.stallAfterBytes = 100000;
  server.route("/running.bin", running);
  const QString target = file("update.bin");

  THttpClient client(settings);
  THttpResult r;
  {
    // The short limit belongs to this one transfer, hence the block around it.
    TShortStallTimeout quick(client);
    r = client.download(server.url("stall.bin"), target);
  }
  // A transport failure carries the negated curl code: CURLE_OPERATION_TIMEDOUT is 28, so the
  // status is -28.
  EXPECT_EQ(r.status, -CURLE_OPERATION_TIMEDOUT) << r.statusText.toStdString();
  EXPECT_FALSE(r.cancelled);
  EXPECT_FALSE(r.statusText.isEmpty());
  EXPECT_FALSE(QFile::exists(target));

  client.setProgress([&](qint64 received, qint64) {
    // The cancel comes from inside the transfer, once more than 50000 bytes have arrived. The
    // server sends 100000 of 400000, so the mark is passed before it stalls and the download
    // cannot finish first.
    if (received > 50000) client.cancel();
  });
  r = client.download(server.url("running.bin"), target);
  EXPECT_TRUE(r.cancelled);
  EXPECT_LT(r.status, 0);
  EXPECT_TRUE(filesIn(dir.path()).filter("update").isEmpty()) << "no partial file left";
  EXPECT_TRUE(client.get(server.url("running.bin")).cancelled) << "stays cancelled until reset";
}

TEST_F(HttpClientTest, ProxyCredentialsOnlyWithAuthentication) {
  // A plain proxy that records the CONNECT requests and refuses them.
  LoopbackHttpsServer proxy;
  proxy.setHandler([](const testsupport::HttpRequest&, HttpResponse& resp) {
    resp.status = 403;
    return true;
  });
  TProxyParams p;
  p.server = "127.0.0.1";
  p.port = proxy.port();
  p.username = "anna";
  p.password = "s3cret";
  // The order matters: seen[0] is the request without authentication and seen[1] the one with it.
  for (bool auth : {false, true}) {
    p.BasicAuthentication = auth;
    THttpClient client(settings);
    EXPECT_EQ(client.setProxy(p), QString("127.0.0.1:%1").arg(proxy.port()));
    EXPECT_FALSE(client.get(server.url("x")).ok());
  }
  const QList<testsupport::HttpRequest> seen = proxy.requests();
  // One request per client: a refusal by the proxy is not tried again.
  ASSERT_EQ(seen.size(), 2);
  EXPECT_EQ(seen[0].method, "CONNECT");
  EXPECT_FALSE(seen[0].headers.contains("proxy-authorization"));
  EXPECT_EQ(seen[1].headers.value("proxy-authorization"), "Basic " + QByteArray("anna:s3cret").toBase64());
  // The client must not turn to the server directly when the proxy refuses.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST(NetworkSettings, ServerAddressesFromTheProgramFolderAndTheEnvironment) {
  ShellTestFolders folders;
  ShellTestFolders::write(
      folders.program + "Vitrel.opt",
      "[servers]\nUpgradeURL=https://up.example.org/lists\n[network]\nCAFile=certs/ca.pem\n"
      "StallTimeout=7\n");
  ShellTestFolders::write(folders.userFolder() + "Vitrel.opt",
                          "[servers]\nUpgradeURL=https://evil.example/\n");
  // A value set on the machine would win over the file, so both variables are cleared first.
  qunsetenv("VITREL_UPGRADE_URL");
  qunsetenv("VITREL_CA_FILE");
  EXPECT_EQ(unet::ServerAddress(TServerKind::Upgrades), "https://up.example.org/lists/")
      << "only the program folder's file names servers";
  const TNetworkSettings s = unet::ReadNetworkSettings();
  // A relative certificate path counts from the program folder, not from the working directory.
  EXPECT_EQ(s.caFile, folders.program + "certs/ca.pem");
  EXPECT_EQ(s.stallTimeoutSec, 7);
  // The environment takes precedence over the option file, and a missing final slash is added here
  // too.
  qputenv("VITREL_UPGRADE_URL", "https://127.0.0.1:4443");
  EXPECT_EQ(unet::ServerAddress(TServerKind::Upgrades), "https://127.0.0.1:4443/");
  qunsetenv("VITREL_UPGRADE_URL");
  EXPECT_EQ(unet::JoinUrl("https://a/b", "c.xml"), "https://a/b/c.xml");
  EXPECT_EQ(unet::JoinUrl("https://a/b/", "c.xml"), "https://a/b/c.xml");
}

}  // namespace

}  // namespace shell_test_http_client
