// Loading the data module's libraries from their folders (which file goes to which reader), the empty
// libraries of a build without readers, and the first run of a new build.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <algorithm>

#include "QtMessageGuard.h"
#include "ShellTestFolders.h"
#include "TestPaths.h"
#include "uGlazing.h"
#include "uHelpersSystem.h"
#include "uMaterialList.h"
#include "uMeteos.h"
#include "uOrmaCalcOptions.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uProjectServices.h"
#include "udmTharmel.h"

namespace shell_test_libraries {

namespace {

// Readers that write down what they were handed ("kind:file name").
struct Calls {
  QStringList log;
  QString add(const QString& kind, const QString& file) {
    log << kind + ":" + QFileInfo(file).fileName();
    return file;
  }
};

struct RecordingStations : TStationLibrary {
  explicit RecordingStations(Calls& c) : calls(c) {}
  Calls& calls;
  std::vector<std::unique_ptr<TMeteo>> stations;
  TMeteo* GetMeteo(int i) const override { return i >= 0 && i < count() ? stations[i].get() : nullptr; }
  QStringList withoutStations;  // file names that load but define no station
  QStringList broken;
  void clear() override { calls.log << "clear"; }
  void sort() override { calls.log << "sort"; }
  int count() const override { return int(stations.size()); }
  bool LoadFromMETFile(const QString& f, QStringList&) override {
    calls.add("MET", f);
    return !broken.contains(QFileInfo(f).fileName());
  }
  bool loadFromIniFile(const QString& f, QStringList& comments, bool& added) override {
    calls.add("CLM", f);
    added = !withoutStations.contains(QFileInfo(f).fileName());
    if (broken.contains(QFileInfo(f).fileName())) {
      comments << "broken " + QFileInfo(f).fileName();
      return false;
    }
    return true;
  }
};

struct RecordingGlazings : TGlazingLibrary {
  RecordingGlazings(Calls& c, QString custom) : calls(c), customFile(std::move(custom)) {}
  Calls& calls;
  QString customFile;
  void clear() override { calls.log << "clear"; }
  void sort() override { calls.log << "sort"; }
  int count() const override { return 0; }
  bool loadFromGL4(const QString& f, QStringList&) override { return !calls.add("GL4", f).isEmpty(); }
  bool loadFromGL3(const QString& f, QStringList&) override { return !calls.add("GL3", f).isEmpty(); }
  QString GetCustomFilename() const override { return customFile; }
  bool isCustomFilename(const QString& f) const override {
    return QFileInfo(f).fileName().compare("customs.GL4", Qt::CaseInsensitive) == 0;
  }
};

struct ProjectLibrary : TMaterialLibrary {
  QString file;
  void clear() override {}
  int count() const override { return 0; }
  bool LoadFromDirectories(QStringList&) override { return true; }
  QString MatDBProjFileName() const override { return file; }
};

// A user material (a brick) made in the registry's user library.
TSimpleMatEditRec NewUserBrick(TMaterialList& registry) {
  TSimpleMatEditRec rec;
  registry.FillSimpleMatEditRec(rec, nullptr, nullptr, mdbGrpMasonry);
  rec.display = QStringList{"Brique", "", "", ""};
  rec.Conductivity = 0.44L;
  registry.CreateNewMaterial(rec, matorgUser);
  return rec;
}

class LibrariesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::copy(testsupport::programDir() + "/dico.kbm", folders.program + "dico.kbm"));
  }
  void touch(const QString& file) { ShellTestFolders::write(file, "x"); }
  ShellTestFolders folders;
  Calls calls;
};

TEST_F(LibrariesTest, StationFilesGoToTheirReadersAndEmptyOnesAreSetAside) {
  TdmTharmel dm;
  const QString clm = dm.GetLibraryFolder(TLibraryFolderType::libfolder_CLM);
  const QString custom = dm.GetLibraryFolder(TLibraryFolderType::libfolder_custCLM);
  ASSERT_NE(clm, custom);
  for (const char* name : {"b.MET", "a.met", "zurich.CLM", "empty.CLM", "custom.CLM", "notes.txt"})
    touch(clm + name);
  touch(custom + "custom.CLM");
  auto stations = std::make_unique<RecordingStations>(calls);
  stations->withoutStations << "empty.CLM";
  TShellLibraries libraries;
  libraries.meteos = std::move(stations);
  dm.ReplaceLibraries(std::move(libraries));
  QStringList shownProgress;
  dm.setProgressHandler([&](const QString& text) { shownProgress << text; });

  QStringList comments;
  EXPECT_TRUE(dm.LoadMeteos(comments));
  // The main folder's "custom.CLM" is skipped; the custom folder's one is read after the others.
  EXPECT_EQ(calls.log, (QStringList{"clear", "MET:a.met", "MET:b.MET", "CLM:empty.CLM", "CLM:zurich.CLM",
                                    "CLM:custom.CLM", "sort"}));
  EXPECT_FALSE(QFile::exists(clm + "empty.CLM"));
  EXPECT_TRUE(QFile::exists(clm + "empty.CLM.old"));
  EXPECT_TRUE(QFile::exists(clm + "zurich.CLM"));
  EXPECT_EQ(shownProgress.front(), "Chargement: Climats");
  EXPECT_TRUE(shownProgress.contains("Chargement: Climats \"zurich\""));

  // At the next start the set-aside file is not read again; a broken file makes the load fail.
  calls.log.clear();
  static_cast<RecordingStations&>(dm.MeteoList()).broken << "zurich.CLM";
  comments.clear();
  EXPECT_FALSE(dm.LoadMeteos(comments));
  EXPECT_FALSE(calls.log.contains("CLM:empty.CLM"));
  EXPECT_TRUE(calls.log.contains("CLM:custom.CLM")) << "a failure does not stop the load";
  EXPECT_EQ(comments, QStringList{"broken zurich.CLM"});
  EXPECT_TRUE(QFile::exists(clm + "zurich.CLM"));
}

TEST_F(LibrariesTest, DefaultStationAndStationsOfACountry) {
  TdmTharmel dm;
  EXPECT_EQ(dm.GetDefaultMeteo(), nullptr);
  QStringList names{"left over"};
  QList<TMeteo*> found;
  dm.FillMeteoStationsOf("CH", names, found);
  EXPECT_TRUE(names.isEmpty());

  auto list = std::make_unique<RecordingStations>(calls);
  auto add = [&](const char* name, const char* country, const QString& id) {
    auto m = std::make_unique<TMeteo>();
    m->SetInfos(name, country, "", "", "", 0, false);
    m->setMeteoId(id);
    list->stations.push_back(std::move(m));
  };
  add("Genève", "ch", "A1");
  add("Lyon", "FR", "B2");
  add("Zürich", "CH", TdmTharmel::kDefaultMeteoId.toLower());
  RecordingStations* stations = list.get();
  TShellLibraries libraries;
  libraries.meteos = std::move(list);
  dm.ReplaceLibraries(std::move(libraries));

  EXPECT_EQ(dm.GetDefaultMeteo(), stations->stations[2].get());
  EXPECT_EQ(dm.GetMeteoById("b2"), stations->stations[1].get());
  EXPECT_EQ(dm.GetMeteoById("C3"), nullptr);
  dm.FillMeteoStationsOf("  CH ", names, found);
  EXPECT_EQ(names, (QStringList{"Genève", "Zürich"}));
  EXPECT_EQ(found, (QList<TMeteo*>{stations->stations[0].get(), stations->stations[2].get()}));
  // Without the default station the first one stands in.
  stations->stations.pop_back();
  EXPECT_EQ(dm.GetDefaultMeteo(), stations->stations[0].get());
}

TEST_F(LibrariesTest, GlazingCataloguesByForm) {
  TdmTharmel dm;
  const QString glz = dm.GetLibraryFolder(TLibraryFolderType::libfolder_GLZ);
  for (const char* name : {"glazings.GL4", "customs.GL4", "extra.GL4"}) touch(glz + name);
  TShellLibraries libraries;
  libraries.glazings = std::make_unique<RecordingGlazings>(calls, glz + "customs.GL4");
  dm.ReplaceLibraries(std::move(libraries));
  QStringList comments;
  EXPECT_TRUE(dm.LoadGlazings(comments));
  EXPECT_EQ(calls.log,
            (QStringList{"clear", "GL4:glazings.GL4", "GL4:extra.GL4", "GL4:customs.GL4", "sort"}));

  // Without the user's own file, its older form is read.
  QFile::remove(glz + "customs.GL4");
  touch(glz + "customs.GL3");
  calls.log.clear();
  EXPECT_TRUE(dm.LoadGlazings(comments));
  EXPECT_EQ(calls.log,
            (QStringList{"clear", "GL4:glazings.GL4", "GL4:extra.GL4", "GL3:customs.GL3", "sort"}));
}

// The shipped catalogue in table form: every entry once in the table, and each view holds exactly the
// entries of its kind, sorted by name; a folder without catalogue leaves the tables empty, not stale.
TEST_F(LibrariesTest, GlazingTablesAndTheirViewsFollowTheCatalogue) {
  TdmTharmel dm;
  const QString glz = dm.GetLibraryFolder(TLibraryFolderType::libfolder_GLZ);
  QDir().mkpath(glz);
  ASSERT_TRUE(QFile::copy(testsupport::programDir() + "/GLZ/glazings.GL4", glz + "glazings.GL4"));
  QStringList comments;
  ASSERT_TRUE(dm.LoadGlazings(comments)) << comments.join('\n').toStdString();
  const TGlazingList* catalogue = dm.GlazingList().glazingList();
  ASSERT_NE(catalogue, nullptr);
  ASSERT_GT(catalogue->count(), 0);
  EXPECT_FALSE(dm.InitializingGlazings());
  EXPECT_EQ(dm.taGlazings().recordCount(), catalogue->count());

  struct View {
    TMemTable& table;
    int kind;
    const char* flag;
  };
  for (const View& v : {View{dm.taGlazingsWindow(), kGlzKindGlazing, "TGLZ1"},
                        View{dm.taGlazingsIsolTrans(), kGlzKindTransparentInsulation, "TGLZ2"},
                        View{dm.taGlazingsCaptor(), kGlzKindCollector, "TGLZ4"}}) {
    SCOPED_TRACE(v.table.objectName().toStdString());
    int expected = 0;
    for (int i = 0; i < catalogue->count(); ++i)
      if (catalogue->Glazing(i)->FData.Type_GLZ & v.kind) ++expected;
    EXPECT_EQ(v.table.recordCount(), expected);
    QStringList names;
    for (v.table.first(); !v.table.eof(); v.table.next()) {
      EXPECT_TRUE(v.table.value(QString::fromLatin1(v.flag)).toBool());
      names << v.table.value(QStringLiteral("Name")).toString();
    }
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(names, sorted);
  }
  EXPECT_GT(dm.taGlazingsWindow().recordCount(), 0);

  QFile::remove(glz + "glazings.GL4");
  ASSERT_TRUE(dm.LoadGlazings(comments));
  for (TMemTable* t :
       {&dm.taGlazings(), &dm.taGlazingsWindow(), &dm.taGlazingsIsolTrans(), &dm.taGlazingsCaptor()})
    EXPECT_EQ(t->recordCount(), 0) << t->objectName().toStdString();
}

TEST_F(LibrariesTest, EmptyLibrariesRefuseFilesAndSayWhich) {
  TdmTharmel dm;
  QStringList comments;
  // Nothing in the folders: everything loads.
  EXPECT_TRUE(dm.LoadMeteos(comments));
  EXPECT_TRUE(dm.LoadGlazings(comments));
  EXPECT_TRUE(dm.LoadWinDBs(comments));
  EXPECT_TRUE(dm.LoadMaterials(comments));
  EXPECT_TRUE(comments.isEmpty());

  const QString winDB = dm.GetLibraryFolder(TLibraryFolderType::libfolder_WINDB);
  const QString clm = dm.GetLibraryFolder(TLibraryFolderType::libfolder_CLM);
  const QString mct = dm.GetLibraryFolder(TLibraryFolderType::libfolder_MCT);
  touch(winDB + "maker.wdb");
  touch(clm + "lonely.CLM");
  touch(mct + "00000000-0000-0000-0000-000000000000_maker.cel");
  touch(mct + "MaterialsDBCustom.cel");
  EXPECT_FALSE(dm.LoadWinDBs(comments));
  EXPECT_FALSE(dm.LoadMeteos(comments));
  // The material registry reads its folders itself: an unreadable library is named and skipped.
  EXPECT_TRUE(dm.LoadMaterials(comments));
  EXPECT_EQ(dm.MaterialList().count(), 0);
  ASSERT_EQ(comments.size(), 3);
  EXPECT_TRUE(comments[0].contains("maker.wdb"));
  EXPECT_TRUE(comments[1].contains("lonely.CLM"));
  EXPECT_TRUE(comments[2].contains("_maker.cel"));
  // A refused station file is not taken for one without stations.
  EXPECT_TRUE(QFile::exists(clm + "lonely.CLM"));
  EXPECT_EQ(dm.MeteoList().count(), 0);
}

TEST_F(LibrariesTest, DefaultCalculationOptionsKeptInTheOptionFiles) {
  {
    TdmTharmel dm;
    TOrmaCalcOptions opts = dm.DefaultORMAopts();
    opts.BldAltitude = 777;
    opts.EnableCondensationCalc = false;
    dm.updateDefaultOrmaOptions(opts);
    EXPECT_EQ(dm.DefaultORMAopts().BldAltitude, 777);
    // Read-only options change neither the defaults nor the option file.
    const QByteArray stored = ShellTestFolders::read(folders.userFolder() + "Vitrel.opt");
    opts.BldAltitude = 1500;
    opts.options.include(ormaOOpt_readonly);
    dm.updateDefaultOrmaOptions(opts);
    EXPECT_EQ(dm.DefaultORMAopts().BldAltitude, 777);
    EXPECT_EQ(ShellTestFolders::read(folders.userFolder() + "Vitrel.opt"), stored);
  }
  TdmTharmel next;
  next.LoadOrmaOptions();
  EXPECT_EQ(next.DefaultORMAopts().BldAltitude, 777);
  EXPECT_TRUE(next.DefaultORMAopts().EnableCondensationCalc);
}

// The default options' station is deleted from the station list: they take the default station, in memory
// and in the option file; a reload of the station list gives them their station again by its identifier.
TEST_F(LibrariesTest, DefaultOptionsLeaveADeletedStationAndTakeTheirsAgainAfterAReload) {
  TdmTharmel dm;
  TMeteoList* list = dm.MeteoList().meteoList();
  ASSERT_NE(list, nullptr);
  const auto station = [&](const char* name, const QString& id, int level, long double teMin) {
    auto m = std::make_unique<TMeteo>(list, -1);
    m->SetInfos(name, "CH", "", "", "", level, false);
    m->setMeteoId(id);
    m->Data().Te_min = m->Data().HumTeMin = m->Data().HumTeMin2 = teMin;
    TMeteo* raw = m.get();
    EXPECT_TRUE(list->AddMeteo(m));
    return raw;
  };
  TMeteo* zurich = station("Zürich", TdmTharmel::kDefaultMeteoId, 0, -8);
  TMeteo* own = station("Chez moi", "0AAAAAAA-1111-2222-3333-444444444444", 1, -14);
  TOrmaCalcOptions opts = dm.DefaultORMAopts();
  SetCalcOptionsStation(opts, own);
  dm.updateDefaultOrmaOptions(opts);
  ASSERT_EQ(dm.DefaultORMAopts().meteo, own);
  ASSERT_EQ(dm.DefaultORMAopts().TeMin, -14);

  ASSERT_TRUE(list->DeleteMeteo(own));
  EXPECT_EQ(dm.DefaultORMAopts().meteo, zurich);
  EXPECT_EQ(dm.DefaultORMAopts().TeMin, -8);
  EXPECT_EQ(udmTharmel::GetConfString("meteo", "", OrmaCalcOptionsSection)
                .compare(TdmTharmel::kDefaultMeteoId, Qt::CaseInsensitive),
            0);

  // The list read again from its files: the same station under a new address.
  station("Ailleurs", "0BBBBBBB-1111-2222-3333-444444444444", 1, -3);
  opts = dm.DefaultORMAopts();
  SetCalcOptionsStation(opts, list->GetMeteoById("0BBBBBBB-1111-2222-3333-444444444444"));
  dm.updateDefaultOrmaOptions(opts);
  QStringList comments;
  dm.LoadMeteos(comments);
  TMeteo* again = dm.GetMeteoById("0BBBBBBB-1111-2222-3333-444444444444");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(dm.DefaultORMAopts().meteo, again);
  EXPECT_EQ(dm.DefaultORMAopts().TeMin, -3);
}

TEST_F(LibrariesTest, ProjectFilesOpenWithThisProgram) {
  TdmTharmel dm;
  QStringList asked;
  bool answer = false;
  const auto ask = [&](const QString& q) {
    asked << q;
    return answer;
  };
  const auto opener = [] {
    QString id, command, description, icon;
    GetFileAssociation("orma", id, command, false, description, icon);
    return command;
  };
  const QString exe = GetAppExeName();
  // A default the user set before the first start (no type package yet) stays unless the user says yes.
  const QByteArray userDefault = "[Default Applications]\napplication/x-vitrel=Mine.desktop;\n";
  ShellTestFolders::write(folders.userConfig + "mimeapps.list", userDefault);
  dm.CheckFilesAssociation(ask);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0],
            "Les fichiers .orma sont déjà associés à :\r\nMine\r\nVoulez-vous les associer à ce programme ?");
  EXPECT_EQ(ShellTestFolders::read(folders.userConfig + "mimeapps.list"), userDefault);
  asked.clear();
  QFile::remove(folders.userConfig + "mimeapps.list");
  // No program yet: registered without a question; the next check changes nothing.
  dm.CheckFilesAssociation(ask);
  EXPECT_EQ(opener(), exe);
  dm.CheckFilesAssociation(ask);
  EXPECT_TRUE(asked.isEmpty());
  // Another program took the type: asked, and only a yes changes the association.
  ShellTestFolders::write(folders.userData + "applications/Other.desktop",
                          "[Desktop Entry]\nType=Application\nName=Other\nExec=/opt/other/bin/other %f\n");
  ShellTestFolders::write(folders.userConfig + "mimeapps.list",
                          "[Default Applications]\napplication/x-vitrel=Other.desktop\n");
  dm.CheckFilesAssociation(ask);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(
      asked[0],
      "Les fichiers .orma sont déjà associés à :\r\nOther\r\nVoulez-vous les associer à ce programme ?");
  EXPECT_EQ(opener(), "/opt/other/bin/other %f");
  answer = true;
  dm.CheckFilesAssociation(ask);
  EXPECT_EQ(opener(), exe);
}

TEST_F(LibrariesTest, FirstRunOfANewBuildSetsTheProjectLibraryAsideOnce) {
  struct Case {
    const char* name;
    const char* lastBuildRun;  // nullptr: no key
    const char* version;
    bool movedAside;
    const char* stored;
  };
  const Case cases[] = {
      {"upgrade across the change", "94", "4.0.0.120", true, "120"},
      {"no earlier build known", nullptr, "4.0.0.120", false, "120"},
      {"already past the change", "95", "4.0.0.121", false, "121"},
      {"a build before the change", "12", "4.0.0.50", false, "50"},
  };
  const QString before = QCoreApplication::applicationVersion();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellTestFolders each;
    ASSERT_TRUE(QFile::copy(testsupport::programDir() + "/dico.kbm", each.program + "dico.kbm"));
    QCoreApplication::setApplicationVersion(c.version);
    if (c.lastBuildRun)
      ShellTestFolders::write(each.userFolder() + "Vitrel.opt",
                              QByteArray("[info]\nLastBuildRun=") + c.lastBuildRun);
    const QString file = each.userFolder() + "customdata/projects.cel";
    ShellTestFolders::write(file, "gathered from projects");
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    TdmTharmel dm;
    auto library = std::make_unique<ProjectLibrary>();
    library->file = file;
    TShellLibraries libraries;
    libraries.materials = std::move(library);
    dm.ReplaceLibraries(std::move(libraries));

    dm.PerformActionsAtNewBuildFirstRun();
    EXPECT_EQ(QFile::exists(file), !c.movedAside);
    if (c.movedAside) {
      EXPECT_EQ(ShellTestFolders::read(file + ".old"), "gathered from projects");
    }
    EXPECT_EQ(udmTharmel::ReadUserOptionInt("info", "LastBuildRun", -1), QString(c.stored).toInt());
    // The next start of the same build changes nothing.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ShellTestFolders::write(file, "new");
    dm.PerformActionsAtNewBuildFirstRun();
    EXPECT_EQ(ShellTestFolders::read(file), "new");
  }
  QCoreApplication::setApplicationVersion(before);
}

}  // namespace

TEST_F(LibrariesTest, ShippedGlazingsAndWindowProductsLoad) {
  TdmTharmel dm;
  const QString glz = dm.GetLibraryFolder(TLibraryFolderType::libfolder_GLZ);
  const QString winDB = dm.GetLibraryFolder(TLibraryFolderType::libfolder_WINDB);
  QDir().mkpath(glz);
  QDir().mkpath(winDB);
  const QString shipped = testsupport::programDir();
  ASSERT_TRUE(QFile::copy(shipped + "/GLZ/glazings.GL4", glz + "glazings.GL4"));
  for (const char* name : {"sample-alpha.wdb", "sample-beta.wdb"})
    ASSERT_TRUE(QFile::copy(shipped + "/winDB/" + name, winDB + name));
  QStringList comments;
  EXPECT_TRUE(dm.LoadGlazings(comments));
  EXPECT_TRUE(dm.LoadWinDBs(comments));
  EXPECT_TRUE(comments.isEmpty()) << comments.join('\n').toStdString();
  ASSERT_NE(dm.GlazingList().glazingList(), nullptr);
  EXPECT_EQ(dm.GlazingList().count(), 76);
  ASSERT_NE(dm.WinDBList().winDBList(), nullptr);
  EXPECT_EQ(dm.WinDBList().count(), 2);

  // A further catalogue is read in the catalogue form: a second copy of the main one repeats every key,
  // and a damaged one is named.
  ASSERT_TRUE(QFile::copy(shipped + "/GLZ/glazings.GL4", glz + "again.GL4"));
  QFile damaged(glz + "damaged.GL4");
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("@@TABLE@@;1;5;\r\n@@FIELD@@;uqid;string;255;0;;\r\n");
  damaged.close();
  comments.clear();
  EXPECT_FALSE(dm.LoadGlazings(comments));
  EXPECT_EQ(dm.GlazingList().count(), 76);
  EXPECT_EQ(comments.size(), 77);
  EXPECT_TRUE(comments.last().contains("damaged.GL4")) << comments.last().toStdString();
}

namespace {

// A stored construction of the user library; its identifier.
QString AddUserConstruction(TMaterialList& registry, const QString& text) {
  auto cons = std::make_unique<TConstructionMaterialDB>();
  cons->initNew("Wall", QString());
  cons->construction()->Construction = text;
  const QString id = cons->id;
  std::unique_ptr<TBasicMaterialDB> added(std::move(cons));
  registry.AddMaterialDB(added, matorgUser);
  return id;
}

}  // namespace

// With the custom libraries in the shared folder ("CustomDataLocation=appdata") and that folder not
// writable (here a file stands where it would be made: the tests run with every right), each save of a
// custom library there (user materials, custom stations; the user's glazings stay in the program folder)
// names the file and the cause in the program's words, and nothing is lost: the user material stays in the
// registry, marked modified; the station stays listed; no file is written.
TEST_F(LibrariesTest, CustomLibrariesInASharedFolderThatCannotBeWrittenSayWhyAndLoseNothing) {
  ShellTestFolders::write(folders.program + "Vitrel.opt", "[info]\r\nCustomDataLocation=appdata\r\n");
  ShellTestFolders::write(folders.systemConfig + "Vitrel", "not a folder");
  TdmTharmel dm;
  const auto cause = [](const QString& file) {
    return QString::fromUtf8("le dossier \"%1\" ne peut pas être créé.").arg(QFileInfo(file).absolutePath());
  };

  QStringList comments;
  ASSERT_TRUE(dm.LoadMaterials(comments));
  TMaterialList* registry = dm.MaterialList().materialList();
  ASSERT_NE(registry, nullptr);
  const TSimpleMatEditRec rec = NewUserBrick(*registry);
  ASSERT_NE(rec.mat, nullptr);
  const QString materialId = rec.mat->id();
  const auto errors = registry->SaveMaterialsDBList();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].path.startsWith(folders.systemConfig + "Vitrel/")) << errors[0].path.toStdString();
  EXPECT_EQ(errors[0].message,
            QString::fromUtf8("La bibliothèque \"%1\" n'a pas pu être enregistrée : ").arg(errors[0].path) +
                cause(errors[0].path));
  EXPECT_TRUE(registry->GetCustMaterialsDB(false)->Modified());
  EXPECT_EQ(registry->FindMaterial(materialId), rec.mat);

  TMeteoList* stations = dm.MeteoList().meteoList();
  ASSERT_NE(stations, nullptr);
  auto station = std::make_unique<TMeteo>(stations, -1);
  station->SetInfos("Ma station", "CH", "VD", QString(), QString(), 1, true);
  TMeteo* raw = station.get();
  try {
    stations->AddMeteo(station);
    ADD_FAILURE() << "the station save did not fail";
  } catch (const EFileError& e) {
    EXPECT_TRUE(raw->Filename().startsWith(folders.systemConfig + "Vitrel/"))
        << raw->Filename().toStdString();
    EXPECT_EQ(e.message(),
              QString::fromUtf8("Le climat \"Ma station\" n'a pas pu être enregistré dans \"%1\" : ")
                      .arg(raw->Filename()) +
                  cause(raw->Filename()));
  }
  EXPECT_GE(stations->IndexOfStationId(raw->MeteoId()), 0);
  EXPECT_EQ(ShellTestFolders::read(folders.systemConfig + "Vitrel"), "not a folder");
}

TEST_F(LibrariesTest, ProjectModelWorksOnTheProgramsMaterialRegistry) {
  TdmTharmel dm;
  QStringList comments;
  ASSERT_TRUE(dm.LoadMaterials(comments));
  TMaterialList* registry = dm.MaterialList().materialList();
  ASSERT_NE(registry, nullptr);
  TProjectMaterialRegistry* projectRegistry = ProjectServices()->MaterialRegistry();
  ASSERT_NE(projectRegistry, nullptr);
  EXPECT_EQ(projectRegistry->MaterialList(), registry);

  // A user material and a stored construction of it.
  const TSimpleMatEditRec rec = NewUserBrick(*registry);
  ASSERT_NE(rec.mat, nullptr);
  const QString materialId = rec.mat->ParentMaterial()->id;
  const QString consId = AddUserConstruction(*registry, "001[1;0:0$0.3@" + rec.mat->id() + ";]");

  int listIdx = -1;
  const TProjectMatDB* cons = projectRegistry->FindMaterialDB("{" + consId + "}", listIdx);
  ASSERT_NE(cons, nullptr);
  EXPECT_EQ(listIdx, registry->IndexOfMaterialsDB(registry->GetCustMaterialsDB(false)));
  EXPECT_EQ(cons->kind(), TProjectMatDBKind::construction);
  EXPECT_EQ(cons->GetDisplayName(QString()), "Wall");
  TMatSections sections;
  QString error;
  ASSERT_TRUE(cons->GetSections(sections, error)) << error.toStdString();
  ASSERT_EQ(sections.size(), 1u);
  ASSERT_EQ(sections[0].layers.size(), 1u);
  EXPECT_EQ(sections[0].layers[0].material, rec.mat);
  QString written;
  QTextStream out(&written);
  cons->SaveToProjectFile(out);
  out.flush();
  EXPECT_TRUE(written.startsWith("  BEGIN " + consId + "\r\n    MaterialDB=")) << written.toStdString();
  EXPECT_EQ(projectRegistry->FindMaterialDB("not a record", listIdx), nullptr);

  // The records an element of the construction uses: its material, then itself, each once.
  QList<const TProjectMatDB*> used;
  projectRegistry->FillUsedMaterialsDBBTK(used, consId + ".CH");
  projectRegistry->FillUsedMaterialsDBBTK(used, consId);
  ASSERT_EQ(used.size(), 2);
  EXPECT_EQ(used[0]->id(), materialId);
  EXPECT_EQ(used[1], cons);

  // Deleting the user's records keeps what the open project uses.
  // This test loads no LCA reference data: the new project says so (a message without a window).
  TExpectQtMessage noLCAData(QStringLiteral("Les données de référence ACV ne sont pas chargées"));
  TOrmaProject* project = dm.NewProject(TNewProjectOptions());
  ASSERT_NE(project, nullptr);
  EXPECT_FALSE(dm.DidCurrentProjectUseMatDB(materialId));
  project->AddItem(false)->SetInfos(consId, false, false);
  EXPECT_TRUE(dm.DidCurrentProjectUseMatDB(materialId.toLower()));
  EXPECT_TRUE(dm.DidCurrentProjectUseMatDB(consId));
  const QStringList otherList{consId};
  EXPECT_FALSE(dm.DidCurrentProjectUseMatDB(materialId, &otherList));
  EXPECT_TRUE(dm.DidConstructionDBUseMatDBLayer(rec.mat->ParentMatLayer()->id.toLower()));
  EXPECT_FALSE(dm.DidConstructionDBUseMatDBLayer(QString()));
  int nUnable = 0;
  EXPECT_EQ(registry->DeleteMatOrCons(registry->GetCustMaterialsDB(false), nUnable, true, true), 0);
  EXPECT_EQ(nUnable, 2);
  project->Items(0)->SetInfos(QString(), false, false);
  EXPECT_EQ(registry->DeleteMatOrCons(registry->GetCustMaterialsDB(false), nUnable, true, true), 2);
  EXPECT_EQ(nUnable, 0);
  EXPECT_EQ(projectRegistry->FindMaterialDB(consId, listIdx), nullptr);
}

}  // namespace shell_test_libraries
