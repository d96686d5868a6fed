// The catalogue image download dialog against a loopback HTTPS server: which cached files are replaced,
// when the dialog closes by itself, that a refresh answered "not modified" is no error, that names and
// addresses from the data cannot leave the cache folder, and that Close stops the run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "LoopbackHttpsServer.h"
#include "Waiting.h"
#include "ufmLoadImages.h"

namespace shell_net_gui_test_load_images {

using testsupport::HttpResponse;

namespace {

void Write(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}
QByteArray Read(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LoadImagesTest : public ::testing::Test {
 protected:
  LoadImagesTest() : ca(tmp.path()), server(ca.issueServer(tmp.path(), "images")) {
    qputenv("VITREL_CA_FILE", QFile::encodeName(ca.caFile()));
    cache = tmp.path() + "/cache/";
    for (int i = 1; i <= 5; ++i)
      server.route(QString("/img%1.jpg").arg(i), {200, QByteArray(3000, char('0' + i))});
  }
  ~LoadImagesTest() override { qunsetenv("VITREL_CA_FILE"); }

  // Shows the dialog and waits until it closed or started its countdown.
  void runDialog(TfmLoadImages& d) {
    bool finished = false;
    QObject::connect(&d, &QDialog::finished, [&] { finished = true; });
    d.show();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return finished || d.tmClose.isActive(); }))
        << "the run did not end";
    closed = finished;
  }
  QStringList urls(int n) const {
    QStringList l;
    for (int i = 1; i <= n; ++i) l << server.url(QString("img%1.jpg").arg(i));
    return l;
  }
  QStringList names(int n) const {
    QStringList l;
    for (int i = 1; i <= n; ++i) l << QString("h%1.jpg").arg(i);
    return l;
  }

  QTemporaryDir tmp;
  testsupport::TestCertificateAuthority ca;
  testsupport::LoopbackHttpsServer server;
  QString cache;
  bool closed = false;
};

TEST_F(LoadImagesTest, AllAnsweredClosesAtOnceAndLeavesNoTemporaryFile) {
  TfmLoadImages d;
  d.setDownloads(urls(3), names(3), cache, true);
  runDialog(d);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(d.errorOccurred());
  EXPECT_EQ(Read(cache + "h2.jpg"), QByteArray(3000, '2'));
  EXPECT_EQ(QDir(cache).entryList(QDir::Files), QStringList({"h1.jpg", "h2.jpg", "h3.jpg"}));

  // Refreshing an up-to-date cache: "not modified" is success, the dialog closes by itself again.
  server.setHandler([](const testsupport::HttpRequest& req, HttpResponse& resp) {
    if (!req.headers.contains("if-modified-since")) return false;
    resp.status = 304;
    return true;
  });
  TfmLoadImages again;
  again.setDownloads(urls(3), names(3), cache, true);
  runDialog(again);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(again.errorOccurred());
}

TEST_F(LoadImagesTest, AFailedImageKeepsItsCopyAndStartsTheCountdown) {
  QDir().mkpath(cache);
  Write(cache + "h2.jpg", "old two");
  Write(cache + "h3.jpg", "old three");
  server.route("/img2.jpg", {404, "gone"});
  QStringList u = urls(3), n = names(3);
  // Names and addresses from the data that would leave the cache folder, or are no web addresses.
  u << server.url("img4.jpg") << "file:///etc/hostname" << server.url("img5.jpg");
  n << "../escaped.jpg"
    << "h5.jpg"
    << "sub/h6.jpg";
  TfmLoadImages d;
  d.setDownloads(u, n, cache, true);
  runDialog(d);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(d.tmClose.isActive());
  EXPECT_TRUE(d.errorOccurred());
  EXPECT_EQ(Read(cache + "h2.jpg"), "old two");
  EXPECT_EQ(Read(cache + "h3.jpg"), QByteArray(3000, '3'));
  EXPECT_EQ(QDir(cache).entryList(QDir::Files), QStringList({"h1.jpg", "h2.jpg", "h3.jpg"}));
  EXPECT_FALSE(QFile::exists(tmp.path() + "/escaped.jpg"));

  // The countdown shows the seconds left on the close button.
  const QString caption = d.bb__close->text();
  d.closeTick();
  EXPECT_EQ(d.bb__close->text(), caption + " [9s]");
}

// An image that cannot be written to the cache is one failed image: the run goes on with the next one.
TEST_F(LoadImagesTest, AnImageThatCannotBeWrittenDoesNotStopTheRun) {
  QDir().mkpath(cache + "h1.jpg");  // a folder where the first image would go
  TfmLoadImages d;
  d.setDownloads(urls(3), names(3), cache, true);
  runDialog(d);
  EXPECT_TRUE(d.errorOccurred());
  EXPECT_FALSE(closed) << "a failed image starts the countdown";
  EXPECT_EQ(server.requests().size(), 2) << "the first image is not asked for: its file cannot be written";
  EXPECT_EQ(Read(cache + "h2.jpg"), QByteArray(3000, '2'));
  EXPECT_EQ(Read(cache + "h3.jpg"), QByteArray(3000, '3'));
}

TEST_F(LoadImagesTest, CloseDuringTheThirdImageStopsTheRun) {
  // Still running when Close is pressed: the rest never comes.
  HttpResponse running{200, QByteArray(400000, 's')};
  running.stallAfterBytes = 100000;
  server.route("/img3.jpg", running);
  Write(tmp.path() + "/marker", "");
  TfmLoadImages d;
  d.setDownloads(urls(5), names(5), cache, false);
  QTimer poll;
  bool stillRunning = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (server.requests().size() == 3 && d.working()) {
      // Escape and the title bar do not stop the run; the close button does.
      static_cast<QDialog&>(d).reject();
      d.close();
      stillRunning = d.isVisible() && !d.cancelled();
      d.bb__close->click();
      poll.stop();
    }
  });
  poll.start(5);
  runDialog(d);
  EXPECT_TRUE(stillRunning);
  EXPECT_TRUE(closed) << "a stop closes at once";
  EXPECT_TRUE(d.cancelled());
  EXPECT_EQ(server.requests().size(), 3) << "no image after the stop";
  EXPECT_EQ(QDir(cache).entryList(QDir::Files), QStringList({"h1.jpg", "h2.jpg"})) << "nothing partial";
}

TEST_F(LoadImagesTest, ListsOfDifferentLengthsAreRefused) {
  EXPECT_FALSE(DownloadImages(urls(2), names(1), cache, true));
  EXPECT_TRUE(server.requests().isEmpty());
}

}  // namespace

}  // namespace shell_net_gui_test_load_images
