// The materials-database update against a loopback HTTPS server: the index rules, the choice list, the
// download that saves newer libraries (loaded by the registry afterwards) and other files only into their
// allowed folders, and the failures that must not read as done.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "LoopbackHttpsServer.h"
#include "ShellTestFolders.h"
#include "ShortStallTimeout.h"
#include "TestPaths.h"
#include "uMatDBUpdate.h"
#include "uMaterialList.h"

namespace shell_test_matdb_update {

using testsupport::HttpResponse;

namespace {

// Must equal the supplier id inside the fixture library, because Library() leaves that id as it
// is. The download test relies on the match twice: for the local version 3 found beside this index
// entry, and for the lookup of the saved library at its end.
const char* const kProducer = "3C1D2B4A-5E6F-4708-9A1B-2C3D4E5F6071";

// A library file made from the fixture by text replacement. QByteArray::replace changes nothing
// when the searched text is absent, so the fixture has to keep company="Sample producer" and the
// pair ver="3" crd="46000.5" in exactly this spelling and order. Library("Team", 2, "46000") gives
// ver="2" crd="46000".
QByteArray Library(const QByteArray& company, int ver, const char* crd) {
  QByteArray text = ShellTestFolders::read(testsupport::fixturesDir() + "/matdb/current.cel");
  text.replace("company=\"Sample producer\"", "company=\"" + company + "\"");
  text.replace("ver=\"3\" crd=\"46000.5\"", "ver=\"" + QByteArray::number(ver) + "\" crd=\"" + crd + "\"");
  return text;
}

TEST(MatDBUpdateRules, OtherFilesOnlyIntoAllowedFoldersWithPlainNames) {
  const QString prog = "/opt/vitrel/";
  struct Case {
    const char* dest;
    const char* href;
    const char* target;  // empty: refused
  };
  // A refusal comes back as an empty string. Both the folder and the file name have to pass: "MCT"
  // with update.exe fails on the name, ".." with kavo.ads fails on the folder.
  for (const Case& c : {
           // The folder is matched without regard to case or a trailing backslash and is written
           // in its own spelling, so "mct\" gives MCT/. The query is cut off the name, and %2F is
           // decoded before the base name is taken: "..%2F..%2Fkavo.ads" becomes "../../kavo.ads"
           // and leaves kavo.ads.
           Case{"MCT", "https://s/download/kavo.ads", "/opt/vitrel/MCT/kavo.ads"},
           Case{"mct\\", "https://s/kavo.ads?x=1", "/opt/vitrel/MCT/kavo.ads"},
           Case{"MCT", "https://s/download/update.exe", ""},
           Case{"MCT", "https://s/download/dico.kbm", ""},
           Case{"..", "https://s/kavo.ads", ""},
           Case{"MCT/..", "https://s/kavo.ads", ""},
           Case{"/etc", "https://s/kavo.ads", ""},
           // Only the base name of the address counts.
           Case{"MCT", "https://s/..%2F..%2Fkavo.ads", "/opt/vitrel/MCT/kavo.ads"},
           Case{"MCT", "https://s/a/..%2F..%2Fupdate.exe", ""},
           Case{"MCT", "https://s/", ""},
           Case{"", "https://s/kavo.ads", ""},
       })
    EXPECT_EQ(umatdbupdate::OtherFileTarget(prog, c.dest, c.href), QString(c.target))
        << c.dest << " " << c.href;
}

TEST(MatDBUpdateRules, IndexErrors) {
  // No registry and folders that need not exist: buildList() is handed its text directly here, so
  // nothing is downloaded or saved.
  TMatDBUpdater u(nullptr, "/tmp/none", "/tmp/none");
  // A valid company entry, so that the first two cases can fail on the version alone.
  const QByteArray company = QByteArray("<company id=\"") + kProducer + "\"/>";
  struct Case {
    QByteArray text;
    const char* message;
  };
  // An index without verXML gets the same answer as one with version 2; the later cases carry
  // version 1 to get past that check and reach the tags and the id.
  for (const Case& c : {
           Case{"<MaterialsDBIndex>" + company + "</MaterialsDBIndex>",
                "Version of index file too recent, please update your application"},
           Case{"<MaterialsDBIndex verXML=\"2\">" + company + "</MaterialsDBIndex>",
                "Version of index file too recent, please update your application"},
           Case{"<MaterialsDBIndex verXML=\"1\"><producer/></MaterialsDBIndex>",
                "invalid index file (unknown tag \"producer\")"},
           Case{"<Index verXML=\"1\"/>", "invalid index file (unknown tag \"Index\")"},
           Case{"<MaterialsDBIndex verXML=\"1\"><company id=\"nope\"/></MaterialsDBIndex>",
                "invalid index file (company id \"nope\")"},
       }) {
    // EXPECT_THROW would check the type but not the text, hence the explicit catch. An exception
    // of another type leaves the loop and fails the test.
    try {
      u.buildList(c.text, "");
      ADD_FAILURE() << "accepted: " << c.text.toStdString();
    } catch (const EMatDBIndexError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // The root element is not closed. Just the exception type is checked for malformed XML, not its
  // wording.
  EXPECT_THROW(u.buildList("<MaterialsDBIndex verXML=\"1\">", ""), EMatDBIndexError);
}

class MatDBUpdateTest : public ::testing::Test {
 protected:
  MatDBUpdateTest() : ca(tmp.path()), server(ca.issueServer(tmp.path(), "matdb")) {
    // Environment variables hold for the whole process, so the destructor takes both out again;
    // otherwise later tests would inherit the address of a server that is gone.
    qputenv("VITREL_CA_FILE", QFile::encodeName(ca.caFile()));
    qputenv("VITREL_MATDB_URL", server.url().toUtf8());
    library = folders.program + "MCT/";
    QDir().mkpath(library);
  }
  ~MatDBUpdateTest() override {
    qunsetenv("VITREL_CA_FILE");
    qunsetenv("VITREL_MATDB_URL");
  }
  // A test that does not call this leaves both addresses without a route, and the server answers
  // 404, which FailuresAndCancel uses.
  void publishIndexes(const QByteArray& producers, const QByteArray& others) {
    server.route("/download/ProducerIndex.xml",
                 {200, "<MaterialsDBIndex verXML=\"1\">" + producers + "</MaterialsDBIndex>"});
    server.route("/download/OtherFilesIndex.xml", {200, "<OtherFilesIndex>" + others + "</OtherFilesIndex>"});
  }
  // The version and date are what the index claims; they are independent of the file served at
  // href, so a test has to keep the two in step itself. An active value of "0" marks the library
  // as withdrawn.
  QByteArray companyLine(const char* id, int ver, const char* crd, const QString& href,
                         const char* active = "1") {
    return QByteArray("<company id=\"") + id + "\" name=\"P\" KnownCRD=\"" + crd + "\" KnownVersion=\"" +
           QByteArray::number(ver) + "\" active=\"" + active + "\" href=\"" + href.toUtf8() + "\"/>";
  }
  // Reads the folders at the time of the call, so library files have to be written before it. A
  // second call gives a fresh registry that knows just what is on disk.
  std::unique_ptr<TMaterialList> registry() {
    auto r = std::make_unique<TMaterialList>(library, folders.userFolder(), nullptr, TTranslateProc());
    r->LoadFromDirectories(nullptr);
    return r;
  }
  // False means that the indexes could not be fetched. A malformed index throws from buildList()
  // instead and fails the calling test.
  bool run(TMatDBUpdater& u) {
    QByteArray producers, others;
    if (!u.downloadIndexes(producers, others)) return false;
    u.buildList(producers, others);
    return true;
  }

  // The order of declaration matters: members are built from top to bottom, the authority needs
  // the path of tmp and the server needs a certificate from the authority. Destruction runs the
  // other way, so the server goes before the folder with its certificate files.
  ShellTestFolders folders;
  QTemporaryDir tmp;
  testsupport::TestCertificateAuthority ca;
  testsupport::LoopbackHttpsServer server;
  QString library;
};

TEST_F(MatDBUpdateTest, NewerLibraryAndOtherFilesAreSavedAndLoadedAfterwards) {
  ShellTestFolders::write(library + "Sample producer.cel", Library("Sample producer", 3, "46000.5"));
  // The company name holds "/" and ":", which cannot stand in the file name as they are: they are
  // expected there as %2F and %3A.
  server.route("/lib/p.cel", {200, Library("Sample/producer: new", 4, "46100")});
  server.route("/files/kavo.ads", {200, "id;name_fr;isVitrel\r\n1;A;1\r\n"});
  // Served with status 200, so that the destination ".." is the one reason for this file not to be
  // saved.
  server.route("/files/evil.ads", {200, "x"});
  server.route("/files/gone.ads", {404, "no"});
  publishIndexes(companyLine(kProducer, 4, "46100", server.url("lib/p.cel")),
                 "<file name=\"ADVERTS\" href=\"" + server.url("files/kavo.ads").toUtf8() +
                     "\" destDir=\"MCT\"/><file name=\"E\" href=\"" + server.url("files/evil.ads").toUtf8() +
                     "\" destDir=\"..\"/><file name=\"G\" href=\"" + server.url("files/gone.ads").toUtf8() +
                     "\" destDir=\"MCT\"/>");
  auto reg = registry();
  TMatDBUpdater u(reg.get(), library, folders.program);
  ASSERT_TRUE(run(u));
  // Producers come first, then the other files in index order: 0 is the library, 1 kavo.ads, 2
  // evil.ads, 3 gone.ads. The refused and the missing file are listed too and fail later, during
  // the download.
  ASSERT_EQ(u.files().size(), 4);
  EXPECT_EQ(u.files()[0].LocalVer, 3);
  EXPECT_TRUE(u.files()[0].checked) << "published version 4 is newer";
  EXPECT_TRUE(u.canDownload());

  // The library's states as the download list shows them, "Chargement" while the file read is loaded.
  QStringList states;
  // The result is true although two of the four entries end in an error, so success of a single
  // file has to be read from its state.
  EXPECT_TRUE(u.download([&](int i) {
    if (i == 0) states << u.files2()[0].state;
  }));
  EXPECT_EQ(states, (QStringList{"en attente", "En cours", "Chargement", "Fait"}));
  const QList<TFileInfo>& done = u.files2();
  ASSERT_EQ(done.size(), 4);
  EXPECT_EQ(done[0].state, "Fait");
  EXPECT_EQ(done[1].state, "Fait");
  EXPECT_TRUE(done[2].state.startsWith("Erreur: refused destination")) << done[2].state.toStdString();
  EXPECT_TRUE(done[3].state.startsWith("Erreur")) << "a 404 is not done";
  EXPECT_EQ(ShellTestFolders::read(folders.program + "MCT/kavo.ads"), "id;name_fr;isVitrel\r\n1;A;1\r\n");
  EXPECT_FALSE(QFile::exists(folders.program + "../evil.ads"));
  EXPECT_FALSE(QFile::exists(folders.program + "MCT/gone.ads"));
  // The new library under the encoded company name (its blank kept); the old file kept as backup.
  EXPECT_TRUE(QFile::exists(library + "Sample%2Fproducer%3A new.cel"))
      << QDir(library).entryList().join(",").toStdString();
  EXPECT_TRUE(QFile::exists(library + "Sample producer.cel.old"));
  EXPECT_FALSE(QFile::exists(library + "Sample producer.cel"));

  // A new registry, not the one the updater worked on, proves that the saved file itself can be
  // loaded.
  auto after = registry();
  TMaterialsDB* db = after->GetMaterialsDBOfSupplierID(kProducer);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->Version(), 4);
}

TEST_F(MatDBUpdateTest, WithdrawnLibraryGoesOnlyWhenTheDownloadStarts) {
  ShellTestFolders::write(library + "Sample producer.cel", Library("Sample producer", 3, "46000.5"));
  // Version and date equal the local ones, so the "0" alone decides what happens to this library.
  publishIndexes(companyLine(kProducer, 3, "46000.5", server.url("lib/p.cel"), "0"), "");
  auto reg = registry();
  TMatDBUpdater u(reg.get(), library, folders.program);
  ASSERT_TRUE(run(u));
  ASSERT_EQ(u.files().size(), 1);
  EXPECT_FALSE(u.files()[0].enabled);
  EXPECT_FALSE(u.canDownload());
  EXPECT_TRUE(QFile::exists(library + "Sample producer.cel")) << "showing the list deletes nothing";
  // The call has an effect even though canDownload() is false: it is the step that removes the
  // withdrawn library.
  u.download();
  EXPECT_FALSE(QFile::exists(library + "Sample producer.cel"));
}

TEST_F(MatDBUpdateTest, FailuresAndCancel) {
  TMatDBUpdater u(nullptr, library, folders.program);
  // No index.
  QByteArray p, o;
  EXPECT_FALSE(u.downloadIndexes(p, o));
  EXPECT_EQ(u.lastResult().status, 404);
  // The other-files index failing leaves the producers.
  server.route(
      "/download/ProducerIndex.xml",
      {200, "<MaterialsDBIndex verXML=\"1\">" + companyLine(kProducer, 4, "46100", server.url("lib/p.cel")) +
                "</MaterialsDBIndex>"});
  // The route for the other files is still absent and answers 404, yet run() succeeds with the one
  // producer entry.
  ASSERT_TRUE(run(u));
  EXPECT_EQ(u.files().size(), 1);

  // A stalling library: an error state, nothing written.
  HttpResponse stall{200, Library("Sample producer", 4, "46100")};
  // The server sends the first 100 bytes and then goes silent with the connection unfinished, so
  // the updater holds a partial library that must not reach the folder.
  stall.stallAfterBytes = 100;
  server.route("/lib/p.cel", stall);
  {
    // The block ends the short timeout's object before the cancel step, where the transfer is
    // meant to end through abort().
    TShortStallTimeout quick(u.http());
    u.download();
  }
  EXPECT_TRUE(u.files2()[0].state.startsWith("Erreur")) << u.files2()[0].state.toStdString();
  EXPECT_TRUE(QDir(library).entryList(QDir::Files).isEmpty());

  // Cancel during the transfer (the rest never comes): the running entry fails, no later entry runs.
  HttpResponse running{200, Library("Sample producer", 4, "46100") + QByteArray(300000, ' ')};
  running.stallAfterBytes = 100000;
  server.route("/lib/p.cel", running);
  // A second copy of the entry gives the cancelled run something it must leave waiting.
  u.files() << u.files()[0];
  u.http().setProgress([&](qint64 received, qint64) {
    if (received > 20000) u.abort();
  });
  u.download();
  EXPECT_TRUE(u.files2()[0].state.startsWith("Erreur"));
  EXPECT_EQ(u.files2()[1].state, "en attente");
  EXPECT_TRUE(QDir(library).entryList(QDir::Files).isEmpty());
}

TEST_F(MatDBUpdateTest, SharedFiles) {
  const QString shared = tmp.path() + "/shared/Team library.cel";
  ShellTestFolders::write(shared, Library("Team", 2, "46000"));
  TMatDBUpdater u(nullptr, library, folders.program);
  EXPECT_TRUE(u.addSharedFile(shared));
  EXPECT_FALSE(u.addSharedFile(shared.toUpper())) << "same path";
  EXPECT_FALSE(u.addSharedFile(tmp.path() + "/ProjectsDBCustom.cel"));
  ASSERT_EQ(u.files().size(), 1);
  EXPECT_TRUE(u.files()[0].enabled);
  EXPECT_EQ(u.files()[0].RemoteVer, 2);
  // Without a registry there is no local version to compare with, and the shared library is
  // preselected.
  EXPECT_TRUE(u.files()[0].checked);
  // A missing file still gives an entry, but a disabled one.
  EXPECT_FALSE(u.sharedFileEntry(tmp.path() + "/missing.cel").enabled);
}

// A shared folder the program cannot write keeps the file listed for the session and names the option file
// and the cause, instead of losing the key silently.
TEST_F(MatDBUpdateTest, SharedFileKeyThatCannotBeWrittenIsReported) {
  const QString shared = tmp.path() + "/shared/Team library.cel";
  ShellTestFolders::write(shared, Library("Team", 2, "46000"));
  // A file where the common folder's parent should be: the folder cannot be made.
  ShellTestFolders::write(folders.systemConfig + "Vitrel", "not a folder");
  TMatDBUpdater u(nullptr, library, folders.program);
  // Adding succeeds for the session although the key was not stored, so the caller learns of the
  // failed write from lastError() and not from the result.
  EXPECT_TRUE(u.addSharedFile(shared));
  EXPECT_EQ(u.files().size(), 1);
  EXPECT_TRUE(u.lastError().contains("Vitrel.opt")) << u.lastError().toStdString();
  EXPECT_TRUE(u.lastError().contains("ne peut pas être créé"))
      << "in the program's words: " << u.lastError().toStdString();
}

// Taking a shared library off the list while its key cannot be taken out of the common option file would
// bring it back at the next start: it stays listed and the option file and the cause are named, in the
// program's words.
TEST_F(MatDBUpdateTest, SharedFileKeyThatCannotBeRemovedIsReported) {
  const QString shared = tmp.path() + "/shared/Team library.cel";
  ShellTestFolders::write(shared, Library("Team", 2, "46000"));
  TMatDBUpdater u(nullptr, library, folders.program);
  // The first add has to store its key without error, since the steps below need an existing
  // option file that holds it.
  ASSERT_TRUE(u.addSharedFile(shared));
  ASSERT_TRUE(u.lastError().isEmpty()) << u.lastError().toStdString();
  const QString optionFile = folders.commonFolder() + "Vitrel.opt";
  ASSERT_TRUE(QFile::exists(optionFile));
  ASSERT_TRUE(QFile::setPermissions(optionFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  // Unlike adding, removing reports the failed write in its result. The list and the option file
  // stay in agreement: both still hold the library.
  EXPECT_FALSE(u.removeSharedFile(0));
  EXPECT_EQ(u.files().size(), 1);
  EXPECT_TRUE(u.lastError().contains("Vitrel.opt")) << u.lastError().toStdString();
  EXPECT_TRUE(u.lastError().contains("ne peut pas être écrit")) << u.lastError().toStdString();
  EXPECT_TRUE(ShellTestFolders::read(optionFile).contains("Team library.cel"));

  // With the file writable again the same call goes through, so the failed attempt left nothing
  // behind that blocks a retry, and the old error text is cleared.
  ASSERT_TRUE(QFile::setPermissions(optionFile, QFile::ReadOwner | QFile::WriteOwner));
  EXPECT_TRUE(u.removeSharedFile(0));
  EXPECT_TRUE(u.lastError().isEmpty());
  EXPECT_TRUE(u.files().isEmpty());
  EXPECT_FALSE(ShellTestFolders::read(optionFile).contains("Team library.cel"));
}

}  // namespace

}  // namespace shell_test_matdb_update
