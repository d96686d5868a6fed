// The central data module without windows: the shipped dictionary, the translator it creates, the
// interface language, the developer switches and writing the dictionary back.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "ShellTestFolders.h"
#include "TestPaths.h"
#include "uBaseDatatypes.h"
#include "uHelpersIni.h"
#include "uMatDBUpdate.h"
#include "uMemTable.h"
#include "uMemTableCsv.h"
#include "uTharmelServices.h"
#include "uTranslater.h"

namespace shell_test_dmtharmel {

namespace {

class DataModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // QFile::copy does not overwrite: it returns false if the target exists, so the program folder
    // must not hold a dico.kbm yet. ASSERT stops the test here instead of letting every later
    // check fail.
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
    // Identifiers are compared in lower case, so two rows that differ only in case count as
    // repeated.
    const QString ident = dico.value("ident").toString();
    EXPECT_FALSE(seen.contains(ident.toLower())) << "repeated: " << ident.toStdString();
    seen.insert(ident.toLower());
    for (int i = 0; i < 4; ++i)
      EXPECT_FALSE(dico.value(QStringLiteral("txt%1").arg(i)).toString().isEmpty())
          << ident.toStdString() << i;
    // Each row adds three to texts, one per translation, and a translation equal to txt0 adds one
    // to sameAsFrench.
    for (int i = 1; i < 4; ++i, ++texts)
      if (dico.value(QStringLiteral("txt%1").arg(i)) == dico.value("txt0")) ++sameAsFrench;
  }
  // Fewer than one text in five may equal the French: with 1000 rows that is 3000 texts and at
  // most 599 equal ones. A dictionary that loaded no rows fails here as well, because 0 < 0 is
  // false.
  EXPECT_LT(sameAsFrench * 5, texts) << "translations are not copies of the French";
  // The standard dialog rows are all there: a translator over the shipped dictionary adds none.
  const int rows = dico.totalRecordCount();
  // The translator works on this very table, so a standard row it had to add would show in the
  // count taken just before.
  TTranslater t(&dico, 0);
  EXPECT_EQ(dico.totalRecordCount(), rows);
}

TEST_F(DataModuleTest, CreatesTheTranslatorAndTranslates) {
  TdmTharmel dm;
  EXPECT_EQ(dmTharmel(), &dm);
  ASSERT_NE(dm.dico(), nullptr);
  EXPECT_EQ(dm.dico()->Langsdef(), (QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italian"}));
  // A fresh module does not translate rows that lack an identifier.
  EXPECT_FALSE(dm.dico()->TranslateDatasetWithoutIdent());
  EXPECT_EQ(dm.InttoMonths(4), "Avril");
  EXPECT_EQ(dm.InttoMonths(13), "");
  // The language number is the position in Langsdef, counted from 0, so 1 is German.
  dm.dico()->SetActiveLang(1);
  EXPECT_EQ(dm.InttoMonths(3), "März");
  EXPECT_EQ(dm.Translate("Loading", "Chargement"), "Laden");
  EXPECT_EQ(dm.TranslateNM("fmMeteos_caption", "Climats"), "Klimadaten");
  // An unknown identifier gives its name with the prefix manual_ and the language tag, which makes
  // the gap visible. In French, below, the same call returns the French text it was given.
  EXPECT_EQ(dm.Translate("NotYetKnown", "Pas encore connu"), "manual_NotYetKnown[de]");
  dm.dico()->SetActiveLang(0);
  EXPECT_EQ(dm.Translate("NotYetKnown", "Pas encore connu"), "Pas encore connu");
  EXPECT_FALSE(dm.devVersion());
  EXPECT_EQ(dm.defaultLangId(), 0);
}

// The library file choosers (export dialog, update wizard) offer the libraries, then all files, in the
// program's language.
TEST_F(DataModuleTest, LibraryFileFilterInTheProgramsLanguage) {
  TdmTharmel dm;
  // LibraryFileFilter takes no module, so it finds the translator through the registered services.
  // The previous registration is kept because dm is local and must not stay registered after the
  // test.
  TTharmelServices* before = SetTharmelServices(&dm);
  const char* const expected[] = {"Librairie de constructions (*.cel);;Tous les fichiers (*.*)",
                                  "Konstruktionsbibliothek (*.cel);;Alle Dateien (*.*)",
                                  "Construction library (*.cel);;All files (*.*)",
                                  "Libreria di costruzioni (*.cel);;Tutti i file (*.*)"};
  // The expected texts stand in the order of the language numbers: French, German, English,
  // Italian.
  for (int lang = 0; lang < 4; ++lang) {
    SCOPED_TRACE(lang);
    dm.dico()->SetActiveLang(lang);
    EXPECT_EQ(LibraryFileFilter(), expected[lang]);
  }
  SetTharmelServices(before);
}

TEST_F(DataModuleTest, LanguageFromTheMostPersonalOptionFile) {
  // Both files name a language. Only the user's gives 1; the program folder's would give 0, which
  // is also the answer without any option file.
  ShellTestFolders::write(folders.userFolder() + "Vitrel.opt", "[info]\nlang=de\n");
  ShellTestFolders::write(folders.program + "Vitrel.opt", "[info]\nlang=fr\n");
  TdmTharmel dm;
  EXPECT_EQ(dm.defaultLangId(), 1);
}

TEST_F(DataModuleTest, MissingOrBrokenDictionaryIsReportedAndNothingStaysPublished) {
  TTharmelServices* before = dmTharmel();
  QFile::remove(folders.program + "dico.kbm");
  EXPECT_THROW(TdmTharmel(), EDicoNotLoaded);
  // C++ runs no destructor for an object whose constructor throws, so the constructor itself has
  // to take back the published pointer.
  EXPECT_EQ(dmTharmel(), before);

  QByteArray text = ShellTestFolders::read(testsupport::programDir() + "/dico.kbm");
  // Half of the file can still contain readable rows, so the loader must notice the missing rest
  // and not merely an empty result.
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
                          "[dev]\nsaveDico=1\n[Upgrade]\nUpgradePath=/srv/mises-à-jour\n");  // UTF-8, no mark
  const QString dicoFile = folders.program + "dico.kbm";
  {
    // Nothing in this block saves the dictionary explicitly. The new entry must be in the file
    // once the module is gone, which is why the file is read after the block.
    TdmTharmel dm;
    EXPECT_TRUE(dm.devVersion());
    EXPECT_TRUE(dm.ShowAndSaveDico());
    EXPECT_EQ(dm.UpgradePath(), QString::fromUtf8("/srv/mises-à-jour"));
    dm.Translate("AddedInDevMode", "Ajouté");
  }
  TMemTable saved;
  TMemTableCsv::loadFromFile(saved, dicoFile, csvDicoFormat());
  // Translate stores a new entry under its identifier with manual_ in front, and the French text
  // goes into txt0.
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
    // Without a dev.ini even an explicit save must leave the file byte for byte as it was.
    dm.SaveDico();
  }
  EXPECT_EQ(ShellTestFolders::read(folders.program + "dico.kbm"), before);
}

TEST_F(DataModuleTest, AddressAndCommentBlocksKeepWhatTheUserTyped) {
  TdmTharmel dm;
  // The values hold what an ini file easily damages: quotes, a semicolon, blanks at the ends and
  // doubled inside, accents, and line breaks.
  const TAdresseBlock typed{"Bureau \"Müller\"; Partner",
                            " Anna  Müller ",
                            "+41 21 000 00 00",
                            "",
                            "a.m@example.ch",
                            "Rue du Lac 5\r\n2e étage\nCase 12",
                            "Genève",
                            "1200",
                            "LU-123"};
  dm.SaveAdresseBlock("defaultAuthor", typed);
  // Reading the section directly shows which file receives the block and under which keys.
  const TMemIniFileEx userFile(folders.userFolder() + "Vitrel.opt");
  EXPECT_EQ(userFile.ReadSection("defaultAuthor"),
            (QStringList{"company", "firstlastname", "firstlastname_enc", "tel", "fax", "EMail", "Adresse",
                         "Adresse_enc", "city", "PostalCode"}))
      << "the pass number is not stored";

  TAdresseBlock read;
  // The section has no pass number, so loading must empty this field and not leave the old text.
  read.LuxPassNummer = "stale";
  dm.LoadAdresseBlock("defaultAuthor", read);
  TAdresseBlock expected = typed;
  expected.LuxPassNummer.clear();
  // The nine fields become a list so that one comparison covers them and a failure prints them.
  const auto fields = [](const TAdresseBlock& b) {
    return QStringList{b.company,   b.firstlastname, b.tel,        b.fax,          b.EMail,
                       b.anAdresse, b.city,          b.PostalCode, b.LuxPassNummer};
  };
  EXPECT_EQ(fields(read), fields(expected));
  TTharmelServices::ClearAdresseBlock(read);
  EXPECT_EQ(fields(read), QStringList(9, QString()));

  // Blocks are read from any option file; missing keys give empty texts.
  ShellTestFolders::write(folders.program + "Vitrel.opt",
                          "[Owner]\ncompany=Maître d'ouvrage SA\ncity=Sion\n");
  read.tel = "stale";
  dm.LoadAdresseBlock("Owner", read);
  EXPECT_EQ(fields(read), (QStringList{"Maître d'ouvrage SA", "", "", "", "", "", "Sion", "", ""}));

  const TCommentBlock comment{"Variante: B, isolée", "Première ligne\n\n  troisième ligne  "};
  dm.SaveCommentBlock("CommentBlock", comment);
  // Both texts start filled, so a load that skipped a field would show.
  TCommentBlock readComment{"x", "y"};
  dm.LoadCommentBlock("CommentBlock", readComment);
  EXPECT_EQ(readComment.Title, comment.Title);
  EXPECT_EQ(readComment.Comment, comment.Comment);
  dm.LoadCommentBlock("NoSuchSection", readComment);
  EXPECT_TRUE(readComment.Title.isEmpty() && readComment.Comment.isEmpty());
}

TEST(ServicesRoutines, RoundedFloatToStrInTheUsersFormat) {
  // A default-constructed QLocale takes the current default. It is put back at the end, or later
  // tests would format numbers in the last language used here.
  const QLocale before;
  struct Case {
    QLocale::Language language;
    int digits;
    long double value;
    QString text;
  };
  // 2.375 and -2.5 are exact in binary, so they are true halves and round away from zero. The
  // other rows show that there is no thousands separator, that -0.001 loses its minus sign, and
  // that trailing zeros are dropped.
  const Case cases[] = {
      {QLocale::English, 2, 2.375L, "2.38"}, {QLocale::German, 2, 2.375L, "2,38"},
      {QLocale::French, 0, -2.5L, "-3"},     {QLocale::German, 1, 12345.67L, "12345,7"},
      {QLocale::English, 2, -0.001L, "0"},   {QLocale::English, 3, 1.0L, "1"},
  };
  for (const Case& c : cases) {
    QLocale::setDefault(QLocale(c.language));
    EXPECT_EQ(RoundedFloatToStr(c.digits, c.value), c.text) << double(c.value) << " " << c.digits;
  }
  QLocale::setDefault(before);
}

TEST(ServicesRoutines, RoundToDigitsHalfAwayFromZero) {
  EXPECT_EQ(RoundToDigits(2.375L, 2), 2.38L);
  EXPECT_EQ(RoundToDigits(-2.5L, 0), -3.0L);
  EXPECT_EQ(RoundToDigits(2.5L, 0), 3.0L);
  EXPECT_EQ(RoundToDigits(-2.3456L, 2), -2.35L);
  // The value is rounded once: going through 2.345 would wrongly end at 2.35.
  EXPECT_EQ(RoundToDigits(2.3449L, 2), 2.34L);
  EXPECT_EQ(RoundToDigits(0.0L, 2), 0.0L);
}

}  // namespace

namespace {

// The same dictionary copy as above, made before the test body constructs its module.
class EnumerationTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::copy(testsupport::programDir() + "/dico.kbm", folders.program + "dico.kbm"));
  }
  ShellTestFolders folders;
};

TEST_F(EnumerationTextsTest, ValuesAndListsByDeclaredName) {
  TdmTharmel dm;
  // An enumeration whose value names are dictionary identifiers; the last one has no entry.
  const QStringList names{"fmMeteos_caption", "GlazingsTGLZ1", "NotInTheDictionary"};
  // The French texts match the names by position and serve where the dictionary has no entry:
  // index 2 gives "Valeur".
  const QStringList french{"Climats", "Vitrage", "Valeur"};
  dm.dico()->SetActiveLang(1);
  EXPECT_EQ(dm.TranslateSetValue(names, french, 0), "Klimadaten");
  // Index 3 is one past the end. Like -1 it gives an empty text and no failure.
  EXPECT_EQ(dm.TranslateSetValue(names, french, 3), "");
  EXPECT_EQ(dm.TranslateSetValue(names, french, -1), "");
  dm.dico()->SetActiveLang(0);
  EXPECT_EQ(dm.TranslateSetValue(names, french, 2), "Valeur");

  // The old entries must disappear, since the call replaces both lists and does not append.
  QStringList texts{"old"};
  QList<int> values{7};
  dm.TranslateSetList(texts, values, names, french);
  EXPECT_EQ(texts, (QStringList{"Climats", "Vitrage", "Valeur"}));
  EXPECT_EQ(values, (QList<int>{0, 1, 2}));
  // The last argument selects the values to keep. The result follows the declaration order, so {2,
  // 0, 9} gives 0 and 2, and 9 is ignored because no such value exists.
  dm.TranslateSetList(texts, values, names, french, {2, 0, 9});
  EXPECT_EQ(texts, (QStringList{"Climats", "Valeur"}));
  EXPECT_EQ(values, (QList<int>{0, 2}));
}

}  // namespace

}  // namespace shell_test_dmtharmel
