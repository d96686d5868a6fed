// Glazing catalogue: the shipped catalogue, catalogue files old and new, damaged files, look-ups, the
// user's own file and its backup, and the catalogue tables.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestPaths.h"
#include "uGlazing.h"
#include "uHelpersFiles.h"
#include "uMemTable.h"
#include "uMemTableCsv.h"

namespace project_test_glazing {

namespace {

QString fixture(const QString& name) {
  return testsupport::fixturesDir() + QStringLiteral("/glazing/") + name;
}

QByteArray bytesOf(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Clears the file-operation hook whatever the test's outcome.
struct HookGuard {
  ~HookGuard() { SetFileOpHook(nullptr); }
};

}  // namespace

TEST(GlazingCatalogue, ShippedCatalogueLoadsWithItsSourceFigures) {
  TGlazingList list(testsupport::programDir() + QStringLiteral("/GLZ"), QString(), nullptr);
  QStringList comments;
  ASSERT_TRUE(list.loadFromGL4(list.MainFolder() + QStringLiteral("glazings.GL4"), &comments))
      << comments.join(u'\n').toStdString();
  // 71 EnergyPlus systems and 5 sample entries.
  EXPECT_EQ(list.count(), 76);
  // "Dbl LoE (e2=.1) Clr 6mm/13mm Arg" of the source list: U 1.493 (US rating conditions), SHGC 0.568, Tvis
  // 0.745.
  const TGlazing* g = list.FindByName(QStringLiteral("Dbl LoE (e2=.1) Clr 6mm/13mm Arg"), true);
  ASSERT_NE(g, nullptr);
  EXPECT_NEAR(double(g->FData.Kie), 1.493, 1e-9);
  EXPECT_NEAR(double(g->FData.Gg), 0.568, 1e-9);
  EXPECT_NEAR(double(g->FData.TLum), 0.745, 1e-9);
  EXPECT_EQ(g->FNbGlz, 2);
  EXPECT_EQ(g->FGas, QStringLiteral("Argon"));
  // Its values are marked as not being EN 673 values.
  EXPECT_TRUE(list.Norme(g->FIdNorme).contains(QStringLiteral("US rating conditions")));
  // The glazing new windows start with is in the catalogue.
  const TGlazing* start = list.FindByName(QStringLiteral("073E76B1-7CD6-42E5-AC83-AA86929338DA"), false);
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->GetTranslatedName(0).startsWith(QStringLiteral("SAMPLE")));
  // Every kind is present.
  for (int kind : {kGlzKindGlazing, kGlzKindTransparentInsulation, kGlzKindCollector}) {
    TMemTable t;
    list.fillDataSet(t, kind);
    EXPECT_GT(t.recordCount(), 0) << kind;
  }
}

TEST(GlazingCatalogue, ReadsRowsTrimmedAndSkipsKnownKeys) {
  TGlazingList list(QString(), QString(), nullptr);
  EXPECT_EQ(list.Norme(7), QStringLiteral("unk"));
  QStringList comments;
  ASSERT_TRUE(list.loadFromGL4(fixture(QStringLiteral("small.GL4")), &comments));
  ASSERT_EQ(list.count(), 2);
  // Blanks and tabs around the key are dropped; look-ups take the key with or without braces, in any case.
  const TGlazing* a = list.FindByName(QStringLiteral(" 11111111-1111-1111-1111-111111111111 "), false);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->FUqName, QStringLiteral("{11111111-1111-1111-1111-111111111111}"));
  EXPECT_EQ(a->GetTranslatedName(1), QStringLiteral("Glas A"));
  EXPECT_EQ(a->FSupplier, QStringLiteral("Maker A"));
  EXPECT_NEAR(double(a->FData.Kie), 1.1, 1e-12);
  // A norm id the list did not know is added with the row's text.
  EXPECT_EQ(list.Norme(7), QStringLiteral("Norm seven"));
  // Display names are found only when asked for, trimmed and without regard to case.
  EXPECT_EQ(list.FindByName(QStringLiteral("ti b"), false), nullptr);
  EXPECT_EQ(list.FindByName(QStringLiteral(" ti b "), true),
            list.FindByName(QStringLiteral("22222222-2222-2222-2222-222222222222"), false));

  // The same file again: both rows are skipped, the load reports it, the first entries stay.
  const TGlazing* before = list.Glazing(0);
  EXPECT_FALSE(list.loadFromGL4(fixture(QStringLiteral("small.GL4")), &comments));
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.Glazing(0), before);
  EXPECT_EQ(comments.size(), 2);

  // An older catalogue file in the default CSV form.
  EXPECT_TRUE(list.loadFromGL3(fixture(QStringLiteral("older.GL3")), &comments));
  const TGlazing* old = list.FindByName(QStringLiteral("33333333-3333-3333-3333-333333333333"), false);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->GetTranslatedName(0), QStringLiteral("Ancien vitrage, double"));
  EXPECT_NEAR(double(old->FData.Kie), 2.8, 1e-12);
  // A missing file is no error and reads nothing.
  EXPECT_TRUE(list.loadFromGL4(fixture(QStringLiteral("none.GL4")), &comments));
  EXPECT_EQ(list.count(), 3);
}

TEST(GlazingCatalogue, DamagedFileAddsNothingAndSaysWhy) {
  TGlazingList list(QString(), QString(), nullptr);
  QStringList comments;
  EXPECT_FALSE(list.loadFromGL4(fixture(QStringLiteral("truncated.GL4")), &comments));
  EXPECT_EQ(list.count(), 0);
  ASSERT_EQ(comments.size(), 1);
  EXPECT_TRUE(comments[0].contains(QStringLiteral("truncated.GL4"))) << comments[0].toStdString();
  // Without a comment list the error goes to the caller.
  EXPECT_THROW(list.loadFromGL4(fixture(QStringLiteral("truncated.GL4")), nullptr), EMemTableError);
}

TEST(GlazingCatalogue, UserFileIsCreatedUpdatedAndKeptOnFailure) {
  QTemporaryDir dir;
  const QString custom = dir.filePath(QStringLiteral("user/glazings/"));
  TGlazingList list(testsupport::programDir() + QStringLiteral("/GLZ"), custom, nullptr);
  const QString file = list.GetCustomFilename();
  EXPECT_TRUE(file.endsWith(QStringLiteral("/user/glazings/customs.GL4")));
  EXPECT_TRUE(TGlazingList::isCustomFilename(QStringLiteral("/x/CUSTOMS.gl4")));

  TGlazing g(&list);
  g.FUqName = TGlazing::GetNewUqName();
  g.FDisplayList[0] = QStringLiteral("Mon vitrage; spécial");
  g.FData.Kie = 0.7;
  g.FData.Type_GLZ = kGlzKindGlazing;
  g.FsrcType = kGlzSrcUser;
  g.FIdNorme = 1;
  list.SaveToGlazingLibrary(g);
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_FALSE(QFile::exists(file + QStringLiteral(".bak")));
  // The new file has the main catalogue's columns.
  TMemTable saved, main;
  TMemTableCsv::loadFromFile(saved, file, csvGlazingFormat());
  TMemTableCsvFormat definitions = csvGlazingFormat();
  definitions.loadData = false;
  TMemTableCsv::loadFromFile(main, list.MainFolder() + QStringLiteral("glazings.GL4"), definitions);
  ASSERT_EQ(saved.fieldCount(), main.fieldCount());
  for (int i = 0; i < main.fieldCount(); ++i)
    EXPECT_EQ(saved.fieldDefs()[size_t(i)].name, main.fieldDefs()[size_t(i)].name);
  const QByteArray first = bytesOf(file);

  // Saving again updates the same row; the previous content becomes the backup.
  g.FData.Kie = 0.6;
  list.SaveToGlazingLibrary(g);
  EXPECT_EQ(bytesOf(file + QStringLiteral(".bak")), first);
  TGlazingList reread(QString(), custom, nullptr);
  ASSERT_TRUE(reread.loadFromGL4(file, nullptr));
  ASSERT_EQ(reread.count(), 1);
  EXPECT_NEAR(double(reread.Glazing(0)->FData.Kie), 0.6, 1e-12);
  EXPECT_EQ(reread.Glazing(0)->GetTranslatedName(0), QStringLiteral("Mon vitrage; spécial"));

  // A save that fails on the way leaves the previous file and its backup as they were.
  const QByteArray second = bytesOf(file);
  HookGuard guard;
  SetFileOpHook([](const QString& op, const QString&) { return op != QStringLiteral("rename"); });
  g.FData.Kie = 0.5;
  EXPECT_THROW(list.SaveToGlazingLibrary(g), EFileError);
  SetFileOpHook(nullptr);
  EXPECT_EQ(bytesOf(file), second);
  EXPECT_EQ(bytesOf(file + QStringLiteral(".bak")), first);
}

// A glazing file that cannot be written names the file and the cause in the program's words (here its folder
// cannot be made: a file stands in its place).
TEST(GlazingCatalogue, AFailedSaveNamesTheFileAndTheCause) {
  QTemporaryDir dir;
  QFile blocker(dir.filePath(QStringLiteral("user")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TGlazingList list(QString(), dir.filePath(QStringLiteral("user/glazings/")), nullptr);
  TGlazing g(&list);
  g.FUqName = TGlazing::GetNewUqName();
  try {
    list.SaveToGlazingLibrary(g);
    ADD_FAILURE() << "the save did not fail";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.message(),
              QString::fromUtf8(
                  "Vos vitrages n'ont pas pu être enregistrés dans \"%1\" : le dossier \"%2\" ne peut "
                  "pas être créé.")
                  .arg(list.GetCustomFilename(), dir.filePath(QStringLiteral("user/glazings"))));
  }
  EXPECT_EQ(list.count(), 0);
}

TEST(GlazingCatalogue, WithoutUserFolderNothingIsSaved) {
  TGlazingList list(QString(), QString(), nullptr);
  EXPECT_TRUE(list.GetCustomFilename().isEmpty());
  TGlazing g(&list);
  g.FUqName = TGlazing::GetNewUqName();
  EXPECT_THROW(list.SaveToGlazingLibrary(g), EFileError);
}

TEST(GlazingCatalogue, TableRowsFollowTheKindMask) {
  TGlazingList list(QString(), QString(), nullptr);
  ASSERT_TRUE(list.loadFromGL4(fixture(QStringLiteral("small.GL4")), nullptr));
  TMemTable t;
  list.fillDataSet(t, kGlzKindAll);
  ASSERT_EQ(t.recordCount(), 2);
  // Sorted by name: "Isolation B" before "Verre A".
  t.first();
  EXPECT_EQ(t.field(QStringLiteral("Name")).asString(), QStringLiteral("Isolation B"));
  EXPECT_EQ(t.field(QStringLiteral("Type_GLZ2")).asInteger(), 2);
  EXPECT_TRUE(t.field(QStringLiteral("TGLZ2")).asBoolean());
  EXPECT_FALSE(t.field(QStringLiteral("Locked")).asBoolean());  // origin 8: the user's own
  EXPECT_EQ(t.field(QStringLiteral("ObjRef")).asLargeInt(),
            qint64(reinterpret_cast<quintptr>(
                list.FindByName(QStringLiteral("22222222-2222-2222-2222-222222222222"), false))));
  t.next();
  EXPECT_TRUE(t.field(QStringLiteral("Locked")).asBoolean());
  EXPECT_EQ(t.field(QStringLiteral("Norme")).asString(), QStringLiteral("EN673/EN410"));

  list.fillDataSet(t, kGlzKindGlazing | kGlzKindCollector);
  ASSERT_EQ(t.recordCount(), 1);
  EXPECT_EQ(t.field(QStringLiteral("Name")).asString(), QStringLiteral("Verre A"));
}

TEST(GlazingCatalogue, FrameTypeIdentifiers) {
  const struct {
    const char* id;
    TWinFrameType type;
  } cases[] = {{"F557C1F9-C009-4531-A4B9-73665D8EFBD0", FrmWoodMetal},
               {"40E93A4E-E526-4F6F-871F-2424149DF759", FrmPVC},
               {"215E580E-5A9D-413F-9612-36F8EAA03DCF", FrmWood7},
               {"EABDD4DF-F9CF-427B-8EEE-9FDC6F2FA400", FrmMetal6},
               // Not in the table, braced, or in other letter case: the first type.
               {"00000000-0000-0000-0000-000000000000", FrmWoodMetal},
               {"{40E93A4E-E526-4F6F-871F-2424149DF759}", FrmWoodMetal},
               {"40e93a4e-e526-4f6f-871f-2424149df759", FrmWoodMetal}};
  for (const auto& c : cases) EXPECT_EQ(WinFrameTypeFromId(QString::fromLatin1(c.id)), c.type) << c.id;
  for (int i = 0; i < kWinFrameTypeCount; ++i)
    EXPECT_EQ(WinFrameTypeFromId(WinFrameTypeId(TWinFrameType(i))), TWinFrameType(i));
}

}  // namespace project_test_glazing
