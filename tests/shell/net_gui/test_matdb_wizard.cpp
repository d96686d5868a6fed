// The materials-database update wizard driven as a user would: the route map names the step, a producer
// index read from the disk takes the place of the server's, and a shared library file is taken off the list
// through its pop-up menu (its option key goes, the file stays).
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

#include "../ShellTestFolders.h"
#include "LoopbackHttpsServer.h"
#include "TestPaths.h"
#include "uWizardParts.h"
#include "udmTharmel.h"
#include "ufmMatDBUpdate.h"

namespace shell_net_gui_test_matdb_wizard {

namespace {

const char kServerCompany[] = "{11111111-2222-3333-4444-555555555555}";
const char kDiskCompany[] = "{66666666-7777-8888-9999-000000000000}";

QByteArray Index(const char* id, const char* name) {
  return QByteArray("<MaterialsDBIndex verXML=\"1\"><company id=\"") + id + "\" name=\"" + name +
         "\" KnownCRD=\"46000\" KnownVersion=\"2\" active=\"1\" href=\"https://x.example/a.cel\"/>"
         "</MaterialsDBIndex>";
}

void DoubleClick(QWidget* w) {
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &click);
}

QStringList Names(const QTreeWidget* list) {
  QStringList names;
  for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
  return names;
}

// Private folders and a loopback materials site that serves one producer's index; the program's addresses
// lead to it while the object lives.
struct ProducerSite {
  ProducerSite() : ca(tmp.path()), server(ca.issueServer(tmp.path(), "matdb")) {
    server.route("/download/ProducerIndex.xml", {200, Index(kServerCompany, "Server producer")});
    server.route("/download/OtherFilesIndex.xml", {200, "<OtherFilesIndex/>"});
    qputenv("VITREL_CA_FILE", QFile::encodeName(ca.caFile()));
    qputenv("VITREL_MATDB_URL", server.url().toUtf8());
  }
  ~ProducerSite() {
    qunsetenv("VITREL_CA_FILE");
    qunsetenv("VITREL_MATDB_URL");
  }
  ShellTestFolders folders;
  QTemporaryDir tmp;
  testsupport::TestCertificateAuthority ca;
  testsupport::LoopbackHttpsServer server;
};

TEST(MatDBWizard, LocalIndexSharedFileRemovalAndRouteMap) {
  ProducerSite site;
  ShellTestFolders& folders = site.folders;
  QTemporaryDir& tmp = site.tmp;

  const QString shared = tmp.path() + "/shared/Team library.cel";
  auto wizard = std::make_unique<TfmMatDBUpdate>(nullptr, folders.program + "MCT", folders.program);
  ASSERT_TRUE(wizard->updater().addSharedFile(shared));
  EXPECT_EQ(wizard->laRouteMap->text(), "Etape 1 de 3 : Introduction");
  // Each page has its header: a title, and below it what the page is for (the intro page has its text).
  EXPECT_EQ(wizard->laTitle->text(), QString::fromUtf8("Mise à jour des bibliothèques de matériaux"));
  EXPECT_TRUE(wizard->laSubtitle->isHidden());

  // The index page lists the server's producer and the shared file; only the shared file has a menu.
  wizard->goNext();
  EXPECT_EQ(wizard->laRouteMap->text(), "Etape 2 de 3 : Choix des fournisseurs");
  EXPECT_EQ(wizard->laTitle->text(), "Choix des fournisseurs");
  EXPECT_FALSE(wizard->laSubtitle->isHidden());
  EXPECT_TRUE(wizard->laSubtitle->text().startsWith(QString::fromUtf8("Cochez les bibliothèques")));
  // The index came in whole: its bar stands at the end of its thousandths.
  EXPECT_EQ(wizard->pbIndex->maximum(), 1000);
  EXPECT_EQ(wizard->pbIndex->value(), 1000);
  QTreeWidget* list = wizard->vtFiles;
  ASSERT_EQ(Names(list).size(), 2);
  EXPECT_TRUE(Names(list).contains("Server producer"));
  EXPECT_EQ(
      std::unique_ptr<QMenu>(wizard->choicesMenu(list->findItems("Server producer", Qt::MatchExactly)[0])),
      nullptr);
  // The file is missing (its row disabled): it can still be taken off.
  std::unique_ptr<QMenu> menu(wizard->choicesMenu(list->findItems("Team library", Qt::MatchExactly)[0]));
  ASSERT_NE(menu, nullptr);
  QAction* remove = menu->findChild<QAction*>("meDelLibraryName");
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->text(), "Effacer \"Team library\"");
  ShellTestFolders::write(shared, "kept");
  remove->trigger();
  menu.reset();
  EXPECT_EQ(Names(list), QStringList{"Server producer"});
  QStringList keys;
  udmTharmel::ReadOptionSection("MaterialsDBFiles", keys);
  EXPECT_TRUE(keys.isEmpty()) << keys.join(", ").toStdString();
  EXPECT_TRUE(QFile::exists(shared)) << "the library file stays";

  // A double click on the introduction offers an index of the disk: the list is built from it alone.
  wizard->goBack();
  const QString local = tmp.path() + "/ProducerIndex.xml";
  ShellTestFolders::write(local, Index(kDiskCompany, "Disk producer"));
  wizard->setIndexFileDialog([&] { return local; });
  DoubleClick(wizard->meIntro->viewport());
  EXPECT_EQ(wizard->currentPage(), TfmMatDBUpdate::paDownloadIndex);
  EXPECT_EQ(Names(list), QStringList{"Disk producer"});
  EXPECT_TRUE(wizard->laConnexionInfo->isHidden());
  // An unreadable one says why and lists nothing.
  ShellTestFolders::write(local, "<Other/>");
  wizard->goBack();
  DoubleClick(wizard->meIntro->viewport());
  EXPECT_TRUE(Names(list).isEmpty());
  EXPECT_TRUE(wizard->laConnexionInfo->text().contains("invalid index file"))
      << wizard->laConnexionInfo->text().toStdString();
  EXPECT_FALSE(wizard->useLocalIndex(tmp.path() + "/missing.xml"));
  wizard.reset();
}

// A click on a column title sorts the choices: names without regard to case; the sort column is tinted.
TEST(MatDBWizard, ChoicesSortByNameWithoutCaseWithTheSortColumnTinted) {
  ProducerSite site;
  auto wizard = std::make_unique<TfmMatDBUpdate>(nullptr, site.folders.program + "MCT", site.folders.program);
  ASSERT_TRUE(wizard->updater().addSharedFile(site.tmp.path() + "/shared/alpha team.cel"));
  ASSERT_TRUE(wizard->updater().addSharedFile(site.tmp.path() + "/shared/Zeta team.cel"));
  wizard->goNext();
  QTreeWidget* list = wizard->vtFiles;
  ASSERT_EQ(Names(list).size(), 3);
  list->sortByColumn(0, Qt::AscendingOrder);
  EXPECT_EQ(Names(list), QStringList({"alpha team", "Server producer", "Zeta team"}));
  list->sortByColumn(0, Qt::DescendingOrder);
  EXPECT_EQ(Names(list), QStringList({"Zeta team", "Server producer", "alpha team"}));
  const QTreeWidgetItem* row = list->topLevelItem(0);
  EXPECT_NE(row->background(0), row->background(1));
  list->sortByColumn(3, Qt::AscendingOrder);
  EXPECT_EQ(row->background(0), row->background(1));
  EXPECT_NE(row->background(3), row->background(1));
}

// A failed index download leaves no choice from an earlier visit: Next stays disabled, the progress bar goes
// and the reason is shown.
TEST(MatDBWizard, FailedIndexDownloadOffersNoStaleChoice) {
  ShellTestFolders folders;
  QTemporaryDir tmp;
  testsupport::TestCertificateAuthority ca(tmp.path());
  testsupport::LoopbackHttpsServer server(ca.issueServer(tmp.path(), "matdb"));
  // Two producers: the list keeps the order of the index until the user sorts it.
  QByteArray twoProducers = Index(kServerCompany, "Server producer");
  twoProducers.replace("</MaterialsDBIndex>",
                       QByteArray("<company id=\"") + kDiskCompany +
                           "\" name=\"Another producer\" KnownCRD=\"46000\" KnownVersion=\"2\" active=\"1\" "
                           "href=\"https://x.example/b.cel\"/></MaterialsDBIndex>");
  server.route("/download/ProducerIndex.xml", {200, twoProducers});
  server.route("/download/OtherFilesIndex.xml", {200, "<OtherFilesIndex/>"});
  qputenv("VITREL_CA_FILE", QFile::encodeName(ca.caFile()));
  qputenv("VITREL_MATDB_URL", server.url().toUtf8());
  auto wizard = std::make_unique<TfmMatDBUpdate>(nullptr, folders.program + "MCT", folders.program);
  wizard->goNext();
  ASSERT_EQ(Names(wizard->vtFiles), QStringList({"Server producer", "Another producer"}));
  ASSERT_TRUE(wizard->updater().canDownload());
  ASSERT_TRUE(wizard->bbNext->isEnabled());

  // A shared library file chosen with the file chooser and added.
  const QString shared = tmp.path() + "/Team.cel";
  wizard->setSharedFileDialog([&] { return shared; });
  wizard->bbBrowseMatDB->click();
  EXPECT_EQ(wizard->dlgAddMatDB->text(), shared);
  wizard->bb__Add->click();
  EXPECT_TRUE(Names(wizard->vtFiles).contains("Team")) << Names(wizard->vtFiles).join(", ").toStdString();

  server.route("/download/ProducerIndex.xml", {500, "down"});
  wizard->goBack();
  wizard->goNext();
  EXPECT_EQ(wizard->currentPage(), TfmMatDBUpdate::paDownloadIndex);
  EXPECT_TRUE(Names(wizard->vtFiles).isEmpty());
  EXPECT_FALSE(wizard->updater().canDownload());
  EXPECT_FALSE(wizard->bbNext->isEnabled());
  EXPECT_TRUE(wizard->pbIndex->isHidden());
  EXPECT_FALSE(wizard->laConnexionInfo->isHidden());

  wizard.reset();
  qunsetenv("VITREL_CA_FILE");
  qunsetenv("VITREL_MATDB_URL");
}

// A transfer shows on the bars in thousandths of its size (halves to even), half way when the size is not
// known.
TEST(MatDBWizard, TransferShowsInThousandths) {
  QProgressBar bar;
  const struct {
    qint64 received, expected;
    int shown;
  } cases[] = {{0, 0, 500},  {700, 0, 500},      {1, 3, 333},       {1, 2000, 0},
               {3, 2000, 2}, {2000, 2000, 1000}, {3000, 2000, 1000}};
  for (const auto& c : cases) {
    ShowTransferPerMille(&bar, c.received, c.expected);
    EXPECT_EQ(bar.maximum(), 1000);
    EXPECT_EQ(bar.value(), c.shown) << c.received << " of " << c.expected;
  }
}

// A shared library read from its folder: the download list shows it done and the bar at its end.
TEST(MatDBWizard, SharedLibraryDownloadEndsItsBar) {
  ProducerSite site;
  const QString shared = site.tmp.path() + "/shared/Team.cel";
  QByteArray text = ShellTestFolders::read(testsupport::fixturesDir() + "/matdb/current.cel");
  text.replace("company=\"Sample producer\"", "company=\"Team\"");
  ShellTestFolders::write(shared, text);
  auto wizard = std::make_unique<TfmMatDBUpdate>(nullptr, site.folders.program + "MCT", site.folders.program);
  ASSERT_TRUE(wizard->updater().addSharedFile(shared));
  wizard->goNext();
  QTreeWidgetItem* server = wizard->vtFiles->findItems("Server producer", Qt::MatchExactly).value(0);
  ASSERT_NE(server, nullptr);
  server->setCheckState(0, Qt::Unchecked);
  ASSERT_TRUE(wizard->bbNext->isEnabled());
  wizard->goNext();
  EXPECT_EQ(wizard->currentPage(), TfmMatDBUpdate::paDownloadMat);
  EXPECT_EQ(wizard->laTitle->text(), QString::fromUtf8("Téléchargement"));
  ASSERT_EQ(wizard->vtFiles2->topLevelItemCount(), 1);
  EXPECT_EQ(wizard->vtFiles2->topLevelItem(0)->text(1), "Fait");
  EXPECT_EQ(wizard->pbMat->value(), wizard->pbMat->maximum());
  EXPECT_TRUE(wizard->updated());
  wizard.reset();
}

// Finish stays at hand while the files download: it stops the download and closes the wizard.
TEST(MatDBWizard, FinishDuringTheDownloadStopsItAndCloses) {
  ProducerSite site;
  QByteArray text = ShellTestFolders::read(testsupport::fixturesDir() + "/matdb/current.cel");
  auto wizard = std::make_unique<TfmMatDBUpdate>(nullptr, site.folders.program + "MCT", site.folders.program);
  for (const char* name : {"One", "Two"}) {
    const QString shared = site.tmp.path() + "/shared/" + name + ".cel";
    ShellTestFolders::write(shared, text);
    ASSERT_TRUE(wizard->updater().addSharedFile(shared));
  }
  wizard->goNext();
  QTreeWidgetItem* server = wizard->vtFiles->findItems("Server producer", Qt::MatchExactly).value(0);
  ASSERT_NE(server, nullptr);
  server->setCheckState(0, Qt::Unchecked);
  bool enabledWhileRunning = false;
  QTimer::singleShot(0, wizard.get(), [&] {
    enabledWhileRunning =
        !wizard->bbFinish->isHidden() && wizard->bbFinish->isEnabled() && wizard->bbBack->isHidden();
    wizard->bbFinish->click();
  });
  wizard->goNext();
  EXPECT_TRUE(enabledWhileRunning);
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  ASSERT_EQ(wizard->updater().files2().size(), 2);
  EXPECT_EQ(wizard->updater().files2()[1].state, "en attente");
  wizard.reset();
}

}  // namespace

}  // namespace shell_net_gui_test_matdb_wizard
