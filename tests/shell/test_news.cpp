// The news check against a loopback HTTPS site: newer news are offered until the user saw them, and every
// failure (no site, no number, an error status) reads as "no news".
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "LoopbackHttpsServer.h"
#include "ShellTestFolders.h"
#include "uHttpClient.h"
#include "uNews.h"

namespace shell_test_news {

namespace {

TEST(News, OfferedUntilSeenAndFailuresMeanNone) {
  ShellTestFolders folders;
  QTemporaryDir tmp;
  testsupport::TestCertificateAuthority ca(tmp.path());
  testsupport::LoopbackHttpsServer site(ca.issueServer(tmp.path(), "site"));
  qputenv("VITREL_CA_FILE", QFile::encodeName(ca.caFile()));
  qputenv("VITREL_WEBSITE_URL", site.url().toUtf8());
  const QByteArray tomorrow = QByteArray::number(unews::TodayDayNumber() + 1);
  site.route("/news-Vitrel-fr.cfm", {200, tomorrow + "\r\nignored"});

  EXPECT_TRUE(unews::CheckNews(2)) << "no day stored: the default 2013-01-01 is older";
  ASSERT_FALSE(site.requests().isEmpty());
  EXPECT_EQ(site.requests().last().target, "/news-Vitrel-fr.cfm?getLastDateNews&fr");
  QString opened;
  unews::ShowNews(1, [&](const QString& url) {
    opened = url;
    return true;
  });
  EXPECT_EQ(opened, site.url("news-Vitrel-de.cfm"));
  EXPECT_EQ(udmTharmel::ReadUserOptionInt("NewsInfo", "LastDateNews", 0), unews::TodayDayNumber());
  site.route("/news-Vitrel-fr.cfm", {200, QByteArray::number(unews::TodayDayNumber())});
  EXPECT_FALSE(unews::CheckNews(1)) << "seen today";
  EXPECT_EQ(site.requests().last().target, "/news-Vitrel-fr.cfm?getLastDateNews&de");

  for (const testsupport::HttpResponse& bad :
       {testsupport::HttpResponse(200, "soon"), testsupport::HttpResponse(500, tomorrow),
        testsupport::HttpResponse(200, "")}) {
    site.route("/news-Vitrel-fr.cfm", bad);
    EXPECT_FALSE(unews::CheckNews(0)) << bad.body.toStdString();
  }
  site.stop();
  EXPECT_FALSE(unews::CheckNews(0)) << "no site";
  qunsetenv("VITREL_CA_FILE");
  qunsetenv("VITREL_WEBSITE_URL");
}

// A page nothing could open leaves the news unseen: they are offered again at the next start.
TEST(News, SeenOnlyWhenTheirPageOpened) {
  ShellTestFolders folders;
  EXPECT_FALSE(unews::ShowNews(0, [](const QString&) { return false; }));
  EXPECT_EQ(udmTharmel::ReadUserOptionInt("NewsInfo", "LastDateNews", 0), 0);
  EXPECT_TRUE(unews::ShowNews(0, [](const QString&) { return true; }));
  EXPECT_EQ(udmTharmel::ReadUserOptionInt("NewsInfo", "LastDateNews", 0), unews::TodayDayNumber());
}

}  // namespace

}  // namespace shell_test_news
