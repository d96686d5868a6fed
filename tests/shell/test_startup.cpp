// The program's start-up path without windows: the long-lived modules on the shipped program folder and a
// private user folder, their loading and their freeing; and starts that must end with a message.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include "ShellTestFolders.h"
#include "TestPaths.h"
#include "uLCAPrefs.h"
#include "uLCAUtils.h"
#include "uOrmaProject.h"
#include "uProgramStart.h"
#include "uTranslater.h"
#include "uUserFiles.h"
#include "udmECCCbat.h"
#include "udmLCA.h"
#include "udmTharmel.h"

namespace {

TEST(StartUp, ShippedProgramFolderStartsLoadsAndShutsDown) {
  ShellTestFolders folders;
  udmTharmel::SetProgramFolder(testsupport::programDir());
  TTharmelServices* servicesBefore = dmTharmel();
  TdmLCA* lcaBefore = dmLCA();
  TdmECCCbat* ecccBefore = dmECCCbat();
  {
    TProgramModules modules;
    QString error;
    ASSERT_TRUE(modules.Create(error)) << error.toStdString();
    EXPECT_EQ(dmTharmel(), modules.dataModule());
    EXPECT_EQ(dmLCA(), modules.lca());
    EXPECT_EQ(dmECCCbat(), modules.eccc());
    ASSERT_NE(modules.eccc(), nullptr);
    EXPECT_GT(modules.eccc()->kbmECCCbat().recordCount(), 0);  // the shipped lifespan tables
    EXPECT_TRUE(modules.initMessages().isEmpty()) << modules.initMessages().join("; ").toStdString();
    ASSERT_NE(modules.dataModule()->dico(), nullptr);
    EXPECT_EQ(modules.lca()->pathLCA(), testsupport::programDir() + "/LCA/");
    EXPECT_EQ(modules.lca()->pathPredim(), testsupport::programDir() + "/predim/");

    QStringList shown;
    modules.dataModule()->setMessageHandler([&](const QString&, const QString& text) { shown << text; });
    QStringList messages;
    EXPECT_TRUE(modules.LoadLibraries(messages)) << messages.join("; ").toStdString();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(modules.lca()->isConnected());
    EXPECT_EQ(modules.lca()->IndicatorsCount() > 0, true);
    // The user's folders were made in the private user folder, nothing in the program folder.
    EXPECT_TRUE(QFileInfo(folders.userFolder()).isDir());
    EXPECT_EQ(modules.dataModule()->GetOptionsFolder(TOptLocation::optLocation_user, false),
              folders.userFolder());
  }
  EXPECT_EQ(dmTharmel(), servicesBefore);
  EXPECT_EQ(dmLCA(), lcaBefore);
  EXPECT_EQ(dmECCCbat(), ecccBefore);
}

// The LCA data are loaded at the loading of the libraries; the first project takes that connection when it
// asks for the same data, norm and language, and connects anew otherwise, as every later project does. A
// material row taken away after the libraries' connection tells whether the data were loaded again.
TEST(StartUp, TheFirstProjectTakesTheLibrariesConnectionOnlyWhenItAsksTheSame) {
  ShellTestFolders folders;
  udmTharmel::SetProgramFolder(testsupport::programDir());
  const QString house = testsupport::programDir() + "/samples/Sample single-family house.orma";
  const QString otherData = folders.userFolder() + "other data version.orma";
  enum class TBetween { nothing, anotherLanguage, anotherDataVersion, anotherProjectFirst };
  const struct {
    const char* name;
    TBetween between;
    bool loadedAgain;
  } cases[] = {
      {"same data", TBetween::nothing, false},
      {"another language", TBetween::anotherLanguage, true},
      {"another data version", TBetween::anotherDataVersion, true},
      {"a second project", TBetween::anotherProjectFirst, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TProgramModules modules;
    QString error;
    ASSERT_TRUE(modules.Create(error)) << error.toStdString();
    TdmTharmel& dm = *modules.dataModule();
    QStringList shown;
    dm.setMessageHandler([&](const QString&, const QString& text) { shown << text; });
    QStringList messages;
    ASSERT_TRUE(modules.LoadLibraries(messages)) << messages.join("; ").toStdString();
    TMemTable& materials = *modules.lca()->GetKBM(LCAmat);
    const int loaded = materials.recordCount();
    ASSERT_GT(loaded, 1);
    QString file = house;
    TLCADataVersion asked = modules.lca()->dataVersion();
    if (c.between == TBetween::anotherLanguage) {
      dm.dico()->SetActiveLang((dm.dico()->ActiveLang() + 1) % 4);
    } else if (c.between == TBetween::anotherDataVersion) {
      TOrmaProject variant;
      variant.LoadProject(house);
      // A calculation version of the norm, with a data version it allows, other than the one connected.
      const TLCANorm norm = variant.LCACalcNorm();
      for (int cv = 0; cv < LCACalcVersionCount && asked == modules.lca()->dataVersion(); ++cv)
        for (int dv = 0; dv < LCADataVersionCount; ++dv)
          if (NormCalcVersions(norm).test(size_t(cv)) && dv != asked &&
              IsDataVersionAllowed(TLCADataVersion(dv), norm, TLCACalcVersion(cv))) {
            variant.LCACalcOpts().calcVersion = TLCACalcVersion(cv);
            asked = TLCADataVersion(dv);
          }
      ASSERT_NE(asked, modules.lca()->dataVersion());
      variant.LCACalcOpts().dataVersion = asked;
      variant.SaveProject(otherData);
      file = otherData;
    } else if (c.between == TBetween::anotherProjectFirst) {
      ASSERT_TRUE(dm.LoadProject(house, false));
    }
    materials.first();
    materials.deleteRecord();
    ASSERT_TRUE(dm.LoadProject(file, false));
    EXPECT_TRUE(modules.lca()->isConnected());
    EXPECT_EQ(modules.lca()->dataVersion(), asked);
    EXPECT_EQ(materials.recordCount() == loaded, c.loadedAgain);
    EXPECT_TRUE(shown.isEmpty()) << shown.join("; ").toStdString();
  }
}

// A project computes the same figures on the libraries' connection as on a connection of its own: what the
// connection does not read of the options (lifespan, thresholds, ...) counts at each calculation.
TEST(StartUp, TheFirstProjectComputesOnTheLibrariesConnectionAsOnItsOwn) {
  ShellTestFolders folders;
  udmTharmel::SetProgramFolder(testsupport::programDir());
  TProgramModules modules;
  QString error;
  ASSERT_TRUE(modules.Create(error)) << error.toStdString();
  TdmTharmel& dm = *modules.dataModule();
  QStringList messages;
  ASSERT_TRUE(modules.LoadLibraries(messages)) << messages.join("; ").toStdString();
  ASSERT_TRUE(
      dm.LoadProject(testsupport::programDir() + "/samples/Sample renovated apartment building.orma", false));
  TOrmaProject& p = *dm.project();
  ASSERT_TRUE(p.CalcLCA(-1));
  const TLCAOutput first = p.LCABuilding().output;
  ASSERT_TRUE(dm.ConnectLCALibrary());
  ASSERT_TRUE(p.CalcLCA(-1));
  EXPECT_EQ(p.LCABuilding().output, first);
}

TEST(StartUp, ADictionaryThatDoesNotLoadEndsTheStartWithItsMessage) {
  const QByteArray damaged[] = {QByteArray(), QByteArray("\x00\x01\x02garbage", 10),
                                QByteArray("ident,txt0\n\"unterminated")};
  for (const QByteArray& content : damaged) {
    ShellTestFolders folders;
    if (!content.isNull()) ShellTestFolders::write(folders.program + "dico.kbm", content);
    TTharmelServices* before = dmTharmel();
    TProgramModules modules;
    QString error;
    EXPECT_FALSE(modules.Create(error));
    EXPECT_EQ(error, "dico not loaded");
    EXPECT_EQ(modules.dataModule(), nullptr);
    EXPECT_EQ(modules.lca(), nullptr);
    EXPECT_EQ(dmTharmel(), before);
  }
}

TEST(StartUp, DamagedOptionAndPreferenceFilesAreReportedAndLeaveTheDefaults) {
  ShellTestFolders folders;
  ASSERT_TRUE(QFile::copy(testsupport::programDir() + "/dico.kbm", folders.program + "dico.kbm"));
  const QString userOpt = folders.userFolder() + "Vitrel.opt";
  ShellTestFolders::write(userOpt, QByteArray("PK\x03\x04\x00\x01lang=de", 14));
  ShellTestFolders::write(folders.program + "Vitrel.opt", "[info]\nlang=it\n");
  ShellTestFolders::write(folders.userFolder() + "Vitrel.lca", "<LCAprefs><colTotal>12");
  TProgramModules modules;
  QString error;
  ASSERT_TRUE(modules.Create(error));
  TdmTharmel& dm = *modules.dataModule();
  ASSERT_FALSE(modules.initMessages().isEmpty());
  EXPECT_EQ(modules.initMessages().front(),
            "Le fichier d'options " + userOpt + " est endommagé ou illisible. Vérifiez-le ou supprimez-le.");
  EXPECT_EQ(dm.LCAprefs(), DefaultLCAPrefs());
  // The damaged files are left for the user to look at.
  EXPECT_EQ(ShellTestFolders::read(folders.userFolder() + "Vitrel.lca"), "<LCAprefs><colTotal>12");
  EXPECT_EQ(ShellTestFolders::read(userOpt).size(), 14);
}

// A user option file with a comment, a line of control bytes and a line without "=" is reported in the
// language it names, and stays as it is through the start; the first setting the user changes keeps it as
// ".bad". An unreadable LCA preferences file is kept as ".bad" when the preferences are saved.
TEST(StartUp, DamagedUserFilesStayAsTheyAreUntilTheUserChangesASetting) {
  ShellTestFolders folders;
  ASSERT_TRUE(QFile::copy(testsupport::programDir() + "/dico.kbm", folders.program + "dico.kbm"));
  const QString userOpt = folders.userFolder() + "Vitrel.opt";
  const QByteArray damaged("[info]\r\nlang=de\r\n; kept by hand\r\nnote\x01\x02=x\r\nno equal sign\r\n");
  ShellTestFolders::write(userOpt, damaged);
  const QString prefs = folders.userFolder() + "Vitrel.lca";
  ShellTestFolders::write(prefs, "<LCAprefs><colTotal>12");
  const QString version = QCoreApplication::applicationVersion();
  QCoreApplication::setApplicationVersion("4.0.0.12");  // a build number for the first-run step
  {
    TProgramModules modules;
    QString error;
    ASSERT_TRUE(modules.Create(error)) << error.toStdString();
    ASSERT_FALSE(modules.initMessages().isEmpty());
    EXPECT_EQ(modules.initMessages().front(), "Die Optionsdatei " + userOpt +
                                                  QString::fromUtf8(" ist beschädigt oder nicht lesbar. "
                                                                    "Prüfen oder löschen Sie sie."));
    EXPECT_EQ(modules.dataModule()->dico()->ActiveLang(), 0);  // the program's language is left alone
    modules.dataModule()->PerformActionsAtNewBuildFirstRun();
    EXPECT_EQ(ShellTestFolders::read(userOpt), damaged);
    EXPECT_FALSE(QFile::exists(userOpt + ".bad"));

    ASSERT_TRUE(udmTharmel::WriteUserOptionInt("info", "Chosen", 3));
    EXPECT_EQ(ShellTestFolders::read(userOpt + ".bad"), damaged);
    EXPECT_EQ(udmTharmel::ReadUserOptionInt("info", "Chosen", 0), 3);

    QString saveError;
    EXPECT_TRUE(udmTharmel::SaveLCAPrefsFile(modules.dataModule()->LCAprefs(), &saveError))
        << saveError.toStdString();
    EXPECT_EQ(ShellTestFolders::read(prefs + ".bad"), "<LCAprefs><colTotal>12");
    TLCAPrefs back;
    EXPECT_TRUE(LoadLCAPrefs(back, prefs));
  }
  QCoreApplication::setApplicationVersion(version);
}

}  // namespace
