// The central data module without windows: the shipped dictionary, the translator it creates, the
// interface language, the developer switches and writing the dictionary back.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "ShellTestFolders.h"
#include "TestPaths.h"
#include "uMemTable.h"
#include "uMemTableCsv.h"
#include "uTranslater.h"

namespace {

class DataModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::copy(testsupport::programDir() + "/dico.kbm", folders.program + "dico.kbm"));
  }
  ShellTestFolders folders;
};

TEST(ShippedDictionary, EveryRowHasFourTextsAndOneIdentifier) {
  TMemTable dico;
  TMemTableCsv::loadFromFile(dico, testsupport::programDir() + "/dico.kbm", csvDicoFormat());
  QSet<QString> seen;
  int sameAsFrench = 0, texts = 0;
  for (dico.first(); !dico.eof(); dico.next()) {
    const QString ident = dico.value("ident").toString();
    EXPECT_FALSE(seen.contains(ident.toLower())) << "repeated: " << ident.toStdString();
    seen.insert(ident.toLower());
    for (int i = 0; i < 4; ++i)
      EXPECT_FALSE(dico.value(QStringLiteral("txt%1").arg(i)).toString().isEmpty())
          << ident.toStdString() << i;
    for (int i = 1; i < 4; ++i, ++texts)
      if (dico.value(QStringLiteral("txt%1").arg(i)) == dico.value("txt0")) ++sameAsFrench;
  }
  EXPECT_LT(sameAsFrench * 5, texts) << "translations are not copies of the French";
  // The standard dialog rows are all there: a translator over the shipped dictionary adds none.
  const int rows = dico.totalRecordCount();
  TTranslater t(&dico, 0);
  EXPECT_EQ(dico.totalRecordCount(), rows);
}

TEST_F(DataModuleTest, CreatesTheTranslatorAndTranslates) {
  TdmTharmel dm;
  EXPECT_EQ(dmTharmel(), &dm);
  ASSERT_NE(dm.dico(), nullptr);
  EXPECT_EQ(dm.dico()->Langsdef(), (QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italian"}));
  EXPECT_FALSE(dm.dico()->TranslateDatasetWithoutIdent());
  EXPECT_EQ(dm.InttoMonths(4), "Avril");
  EXPECT_EQ(dm.InttoMonths(13), "");
  dm.dico()->SetActiveLang(1);
  EXPECT_EQ(dm.InttoMonths(3), "März");
  EXPECT_EQ(dm.Translate("Loading", "Chargement"), "Laden");
  EXPECT_EQ(dm.TranslateNM("fmMeteos_caption", "Climats"), "Klimadaten");
  EXPECT_EQ(dm.Translate("NotYetKnown", "Pas encore connu"), "manual_NotYetKnown[de]");
  dm.dico()->SetActiveLang(0);
  EXPECT_EQ(dm.Translate("NotYetKnown", "Pas encore connu"), "Pas encore connu");
  EXPECT_FALSE(dm.devVersion());
  EXPECT_EQ(dm.defaultLangId(), 0);
}

TEST_F(DataModuleTest, LanguageFromTheMostPersonalOptionFile) {
  ShellTestFolders::write(folders.userFolder() + "Vitrel.opt", "[info]\nlang=de\n");
  ShellTestFolders::write(folders.program + "Vitrel.opt", "[info]\nlang=fr\n");
  TdmTharmel dm;
  EXPECT_EQ(dm.defaultLangId(), 1);
}

TEST_F(DataModuleTest, MissingOrBrokenDictionaryIsReportedAndNothingStaysPublished) {
  TTharmelServices* before = dmTharmel();
  QFile::remove(folders.program + "dico.kbm");
  EXPECT_THROW(TdmTharmel(), EDicoNotLoaded);
  EXPECT_EQ(dmTharmel(), before);

  QByteArray text = ShellTestFolders::read(testsupport::programDir() + "/dico.kbm");
  ShellTestFolders::write(folders.program + "dico.kbm", text.left(text.size() / 2));
  try {
    TdmTharmel dm;
    FAIL() << "a truncated dictionary was taken for whole";
  } catch (const EDicoNotLoaded& e) {
    EXPECT_STREQ(e.what(), "dico not loaded");
  }
  EXPECT_EQ(dmTharmel(), before);
}

TEST_F(DataModuleTest, DeveloperModeWritesTheDictionaryBack) {
  ShellTestFolders::write(folders.program + "dev.ini",
                          "[dev]\nsaveDico=1\n[Upgrade]\nUpgradePath=/srv/upgrade\n");
  const QString dicoFile = folders.program + "dico.kbm";
  {
    TdmTharmel dm;
    EXPECT_TRUE(dm.devVersion());
    EXPECT_TRUE(dm.ShowAndSaveDico());
    EXPECT_EQ(dm.UpgradePath(), "/srv/upgrade");
    dm.Translate("AddedInDevMode", "Ajouté");
  }
  TMemTable saved;
  TMemTableCsv::loadFromFile(saved, dicoFile, csvDicoFormat());
  ASSERT_TRUE(saved.locate("ident", "manual_AddedInDevMode"));
  EXPECT_EQ(saved.value("txt0").toString(), "Ajouté");

  // A read-only dictionary stays as it is.
  const QByteArray before = ShellTestFolders::read(dicoFile);
  QFile::setPermissions(dicoFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  {
    TdmTharmel dm;
    dm.Translate("AnotherOne", "Encore");
  }
  EXPECT_EQ(ShellTestFolders::read(dicoFile), before);
}

TEST_F(DataModuleTest, NormalModeNeverWritesTheDictionary) {
  const QByteArray before = ShellTestFolders::read(folders.program + "dico.kbm");
  {
    TdmTharmel dm;
    dm.Translate("AddedInNormalMode", "Ajouté");
    dm.SaveDico();
  }
  EXPECT_EQ(ShellTestFolders::read(folders.program + "dico.kbm"), before);
}

TEST(ServicesRoutines, RoundToDigitsHalfAwayFromZero) {
  EXPECT_EQ(RoundToDigits(2.375L, 2), 2.38L);
  EXPECT_EQ(RoundToDigits(-2.5L, 0), -3.0L);
  EXPECT_EQ(RoundToDigits(2.5L, 0), 3.0L);
}

}  // namespace
