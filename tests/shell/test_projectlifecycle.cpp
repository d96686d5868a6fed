// The current project of the central data module: new, open, save, close with their questions, the safe
// save (date check, backup, failed writes that lose nothing) and the merge of another project file's
// materials into the libraries. The window and the message boxes are stand-ins that record what they are
// asked.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "../meImpacts/dmLCATestAccess.h"
#include "../physics/MaterialLibraryFiles.h"
#include "ShellTestFolders.h"
#include "TestPaths.h"
#include "uCipherKeys.h"
#include "uHelpers.h"
#include "uHelpersFiles.h"
#include "uMatDBLayers.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uUserFiles.h"
#include "udmLCA.h"
#include "udmTharmel.h"

namespace {

class RecordingWindow : public TMainWindowServices {
 public:
  explicit RecordingWindow(TdmTharmel& dm) : FDm(dm) {}
  QStringList calls;
  bool warnIfNotSaved = true;
  QString defaultFolder;

  QList<TOrmaElem*> nodes;
  int actions = 0;

  void UpdateFormData() override { calls << "pages"; }
  void UpdateInspectorNode(TOrmaElem* elem, bool emptyChildren) override {
    EXPECT_FALSE(emptyChildren);
    nodes << elem;
  }
  void EnableActions() override { ++actions; }
  void updateInspector() override { calls << "tree"; }
  bool WarnIfProjectNotSaved() const override { return warnIfNotSaved; }
  void SetDefaultProjectFolder(const QString& folder) override { defaultFolder = folder; }
  // The window's save command: saves under the project's name and shows a failure.
  void FileSave() override {
    calls << "save";
    try {
      FDm.SaveProject(FDm.CurrentFileName(), {psa_checklastwrite});
    } catch (const EFileError&) {
      calls << "save failed";
    }
  }

 private:
  TdmTharmel& FDm;
};

// A material library whose project-file reader takes every record block and adds those it does not hold;
// it records what it was asked.
class RecordingMaterials : public TMaterialLibrary {
 public:
  QStringList held;
  bool lastForceReplace = false;
  void clear() override { held.clear(); }
  int count() const override { return int(held.size()); }
  bool LoadFromDirectories(QStringList&) override { return true; }
  QString MatDBProjFileName() const override { return QString(); }
  int loadFromProjectFile(TProjectFileReader& file, bool forceReplace, QStringList&, int& added) override {
    lastForceReplace = forceReplace;
    int read = 0;
    while (!file.atEnd()) {
      QString id;
      const QString line = file.readLine();
      if (IsProjectBlockEnd(line)) break;
      if (!IsProjectBlockBegin(line, &id)) continue;
      SkipProjectBlock(file, id);
      ++read;
      if (!held.contains(id)) {
        held << id;
        ++added;
      }
    }
    return read;
  }
};

class ProjectLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::copy(testsupport::programDir() + "/dico.kbm", folders.program + "dico.kbm"));
    dm = std::make_unique<TdmTharmel>();
    window = std::make_unique<RecordingWindow>(*dm);
    dm->setMainWindow(window.get());
    dm->setMessageHandler(
        [this](const QString& caption, const QString& text) { messages << caption + ": " + text; });
    dm->setDialogHandler([this](const QString& text, TMsgDlgType, TMsgDlgButtons) {
      asked << text;
      return answer;
    });
    SetProjectFileClock([] { return QDateTime(QDate(2026, 12, 13), QTime(12, 0)); });
  }
  void TearDown() override {
    SetFileOpHook(nullptr);
    SetProjectFileClock(nullptr);
    dm->setMainWindow(nullptr);
  }

  QString path(const QString& name) const { return folders.program + name; }
  // A new current project with one wall, saved as the file.
  TOrmaProject* savedProject(const QString& file, const QString& wallName) {
    TOrmaProject* p = dm->NewProject({});
    p->AddItem(true)->setName(wallName);
    EXPECT_TRUE(dm->SaveProject(file, {psa_checklastwrite}));
    return p;
  }
  // Gives the file another content and another date, as another program would.
  static void changeOnDisk(const QString& file, const QByteArray& content) {
    ShellTestFolders::write(file, content);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  }

  ShellTestFolders folders;
  std::unique_ptr<TdmTharmel> dm;
  std::unique_ptr<RecordingWindow> window;
  QStringList messages, asked;
  int answer = 0;
};

}  // namespace

TEST_F(ProjectLifecycle, NewProjectBecomesCurrentAndTheWindowFollows) {
  EXPECT_FALSE(dm->IsLCA());
  TOrmaProject* p = dm->NewProject({npoCheckForSave});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(dm->project(), p);
  EXPECT_EQ(window->calls, (QStringList{"pages", "tree", "pages", "tree"}));  // close, then new
  // The LCA queries answer for the new project (building physics and LCA of the whole building).
  EXPECT_TRUE(dm->IsLCA());
  EXPECT_TRUE(dm->IsBLD());
  EXPECT_EQ(dm->LCAGetLifespan(), 60);
  EXPECT_EQ(dm->CurrentFileName(), "");
  EXPECT_EQ(dm->ReadingFileVersion(), -1);
  p->setMode(modPHB);
  EXPECT_FALSE(dm->IsLCA());
  // A change of an element refreshes its node and the actions.
  window->actions = 0;
  TOrmaItem* wall = p->AddItem(true);
  EXPECT_TRUE(window->nodes.contains(wall));
  EXPECT_GT(window->actions, 0);
  p->ResetModified(true);

  EXPECT_TRUE(dm->CloseProject(true));  // not modified: no question
  EXPECT_EQ(dm->project(), nullptr);
  EXPECT_FALSE(dm->IsPHB());
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(window->calls.mid(4), (QStringList{"pages", "tree"}));
}

TEST_F(ProjectLifecycle, SaveQuestionOnClose) {
  struct Case {
    const char* what;
    bool warn;
    int answer;
    bool saveFails;
    bool closed;
    bool asked;
    bool written;
  };
  const Case cases[] = {
      {"warning option off", false, 0, false, true, false, false},
      {"no", true, mbNo, false, true, true, false},
      {"cancel", true, mbCancel, false, false, true, false},
      {"box closed", true, 0, false, false, true, false},
      {"yes", true, mbYes, false, true, true, true},
      {"yes, the save fails", true, mbYes, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = path("close.orma");
    QFile::remove(file);
    savedProject(file, "Mur");
    const QByteArray saved = ShellTestFolders::read(file);
    dm->project()->AddItem(true)->setName("Toit");
    asked.clear();
    window->warnIfNotSaved = c.warn;
    answer = c.answer;
    if (c.saveFails) SetFileOpHook([](const QString& op, const QString&) { return op != "rename"; });
    TOrmaProject* before = dm->project();
    EXPECT_EQ(dm->CloseProject(true), c.closed) << window->calls.join(",").toStdString();
    SetFileOpHook(nullptr);
    EXPECT_EQ(dm->project(), c.closed ? nullptr : before);
    EXPECT_EQ(asked.size(), c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_EQ(asked.value(0), "Voulez-vous sauver votre projet ?");
    }
    EXPECT_EQ(ShellTestFolders::read(file) != saved, c.written);
    if (!c.closed) {
      // The project stays as it was, and opening another file reads nothing.
      EXPECT_TRUE(before->Modified());
      EXPECT_EQ(before->ItemsCount(), 2);
      answer = mbCancel;
      EXPECT_FALSE(dm->LoadProject(file, false));
      EXPECT_EQ(dm->project(), before);
      EXPECT_TRUE(dm->CloseProject(false));
    }
  }
}

// The LCA module of a test, registered as the program's for its lifetime, with the program's key and the
// shipped pre-dimensioning tables.
struct TRegisteredLCA {
  TdmLCA lca;
  TdmLCA* previous = SetDmLCA(&lca);
  ~TRegisteredLCA() { SetDmLCA(previous); }
  bool init(const QString& lcaFolder) {
    QString key;
    if (!ReadCipherKeySetting(testsupport::programDir() + "/Vitrel.opt", TCipherKey::LCAData, key))
      return false;
    lca.setKeyText(CipherKeyTextFromSetting(TCipherKey::LCAData, key));
    lca.Init(lcaFolder, testsupport::programDir() + "/predim/");
    return true;
  }
};

// The LCA reference data do not connect (the program folder has none): a project's own transport legs and
// pre-dimensioning still become the LCA module's when it is opened and go with the next save, and a new
// project starts its pre-dimensioning afresh instead of keeping the previous project's.
TEST_F(ProjectLifecycle, TransportsAndPredimensioningKeptWhenTheLCADataDoNotConnect) {
  TRegisteredLCA registered;
  ASSERT_TRUE(registered.init(folders.program + "LCA/"));
  TdmLCA& lca = registered.lca;
  const QString freshPredim = lca.SavePredim();
  const TPredimParams freshParams = lca.predimParams();
  const QString leg =
      "{6B1F0C2E-0000-4000-8000-00000000BEEF};{00000000-0000-4000-8000-0000000000AA};1;4321;2|";
  const TPredimParams ownParams{1, 5, 1.5};

  dm->NewProject({});
  SetLCAUserTransportsFromProjectText(lca, leg);
  lca.predimParams() = ownParams;
  const QString fileA = path("a.orma"), fileB = path("b.orma");
  ASSERT_TRUE(dm->SaveProject(fileA, {}));
  // Another project's legs and pre-dimensioning are held when A is opened.
  SetLCAUserTransportsFromProjectText(lca, leg.left(leg.indexOf(";4321")) + ";7|");
  lca.predimParams() = TPredimParams{2, 3, 1};
  messages.clear();
  ASSERT_TRUE(dm->LoadProject(fileA, false));
  EXPECT_FALSE(messages.isEmpty()) << "the failed connection is told";
  EXPECT_EQ(LCAUserTransportsProjectText(lca), leg);
  EXPECT_EQ(lca.predimParams(), ownParams);
  ASSERT_TRUE(dm->SaveProject(fileB, {}));
  EXPECT_TRUE(ShellTestFolders::read(fileB).contains("4321"));

  dm->NewProject({});
  EXPECT_EQ(lca.SavePredim(), freshPredim);
  EXPECT_EQ(lca.predimParams(), freshParams);
  // The form factor of a fresh pre-dimensioning is 1, as a text without one reads: the heating formula
  // keeps its form-factor term.
  EXPECT_EQ(lca.predimParams().factForm, 1);
}

// Whatever way the LCA module's transports and pre-dimensioning change (a row posted, the parameters, the
// legs put anew), the project's state and the bytes a save writes hold them as the module writes them; a text
// put into the project by anything else is replaced by the module's; nothing changed, nothing differs.
TEST_F(ProjectLifecycle, ProjectTakesEveryChangeOfTheLCAModulesData) {
  TRegisteredLCA registered;
  ASSERT_TRUE(registered.init(folders.program + "LCA/"));
  TdmLCA& lca = registered.lca;
  dm->NewProject({});
  const auto expectTaken = [&](const char* change) {
    const QString state = StateText(dm->ProjectState());
    EXPECT_TRUE(dm->ProjectSaveBytes().contains(EscapeProjectValue(lca.SavePredim()).toUtf8())) << change;
    EXPECT_EQ(dm->project()->Predim, lca.SavePredim()) << change;
    EXPECT_EQ(dm->project()->Transports, LCAUserTransportsProjectText(lca)) << change;
    return state;
  };
  const QString first = expectTaken("new project");
  EXPECT_EQ(expectTaken("nothing"), first);

  TMemTable& premises = tablesOf(lca).mtPremises;
  premises.setFiltered(false);
  premises.first();
  premises.edit();
  premises.setValue("area", 140.5);
  premises.post();
  EXPECT_NE(expectTaken("a room's area"), first);
  lca.predimParams().factForm = 1.25;
  expectTaken("the form factor");
  SetLCAUserTransportsFromProjectText(
      lca, "{6B1F0C2E-0000-4000-8000-00000000BEEF};{00000000-0000-4000-8000-0000000000AA};1;4321;2|");
  expectTaken("the transport legs");
  dm->project()->Predim = QStringLiteral("<predim/>");
  dm->project()->Transports.clear();
  expectTaken("texts put into the project");
}

// A project's pre-dimensioning tables are its own: opening it reads its file's over the program's tables (a
// change made since and not saved is gone), and a new project or a file without them starts from the
// program's tables, never from what the project before changed.
TEST_F(ProjectLifecycle, PredimensioningTablesStartFromTheProgramsAtEveryNewAndOpen) {
  TRegisteredLCA registered;
  ASSERT_TRUE(registered.init(folders.program + "LCA/"));
  TdmLCA& lca = registered.lca;
  const QString fresh = lca.SavePredim();
  const auto setPremisesArea = [&lca](double area) {
    TMemTable& premises = tablesOf(lca).mtPremises;
    premises.setFiltered(false);
    premises.first();
    premises.edit();
    premises.setValue("area", area);
    premises.post();
    premises.setFiltered(true);
  };

  dm->NewProject({});
  setPremisesArea(140.5);
  const QString own = lca.SavePredim();
  ASSERT_NE(own, fresh);
  const QString fileA = path("a.orma"), fileB = path("b.orma");
  ASSERT_TRUE(dm->SaveProject(fileA, {}));
  QByteArray withoutPredim;
  for (const QByteArray& line : ShellTestFolders::read(fileA).split('\n'))
    if (!line.trimmed().startsWith("predim")) withoutPredim += line + '\n';
  withoutPredim.chop(1);
  ASSERT_NE(withoutPredim, ShellTestFolders::read(fileA));
  ShellTestFolders::write(fileB, withoutPredim);

  for (int round = 0; round < 2; ++round) {
    setPremisesArea(99 + round);  // not saved
    ASSERT_TRUE(dm->LoadProject(fileA, false));
    EXPECT_EQ(lca.SavePredim(), own) << round;
    dm->NewProject({});
    EXPECT_EQ(lca.SavePredim(), fresh) << round;
    ASSERT_TRUE(dm->LoadProject(fileA, false));
    setPremisesArea(99 + round);
    ASSERT_TRUE(dm->LoadProject(fileB, false));
    EXPECT_EQ(lca.SavePredim(), fresh) << round;
  }
}

TEST_F(ProjectLifecycle, SavedProjectOpensAgainWithOneBackup) {
  const QString file = path("house.orma");
  savedProject(file, "Mur nord");
  const QByteArray first = ShellTestFolders::read(file);
  dm->project()->AddItem(true)->setName("Toit");
  EXPECT_TRUE(dm->SaveProject(file, {psa_checklastwrite}));  // its own last write: no question
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(ShellTestFolders::read(path("house.bak")), first);
  EXPECT_EQ(QDir(folders.program).entryList({"house*"}, QDir::Files),
            (QStringList{"house.bak", "house.orma"}));
  EXPECT_FALSE(dm->project()->Modified());

  ASSERT_TRUE(dm->LoadProject(file, true));
  ASSERT_NE(dm->project(), nullptr);
  EXPECT_EQ(dm->project()->ItemsCount(), 2);
  EXPECT_EQ(dm->CurrentFileName(), file);
  EXPECT_EQ(dm->currentfilenamename(), "house.orma");
  EXPECT_EQ(dm->ReadingFileVersion(), 8);
  EXPECT_EQ(dm->ReadingProgVersion(), ProjectProgramVersion());
  EXPECT_EQ(window->defaultFolder, QFileInfo(file).absolutePath());
  EXPECT_TRUE(messages.filter("remarques").isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(ProjectLifecycle, FileChangedByAnotherProgramIsOverwrittenOnlyWhenTheUserSaysSo) {
  const QString file = path("shared.orma");
  const QByteArray theirs = "# HEADING other\r\nFILE_VERSION=8\r\n";
  struct Case {
    const char* what;
    TProjectSaveOptions opts;
    int answer;
    bool asked;
    bool written;
  };
  const Case cases[] = {
      {"no", {psa_checklastwrite}, mbNo, true, false},
      {"box closed", {psa_checklastwrite}, 0, true, false},
      {"yes", {psa_checklastwrite}, mbYes, true, true},
      {"without the date check", {}, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    savedProject(file, "Mur");
    dm->project()->AddItem(true);
    changeOnDisk(file, theirs);
    asked.clear();
    answer = c.answer;
    EXPECT_EQ(dm->SaveProject(file, c.opts), c.written);
    EXPECT_EQ(asked.size(), c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_TRUE(asked.value(0).startsWith("Le fichier a probablement été modifié"));
    }
    EXPECT_EQ(ShellTestFolders::read(file) == theirs, !c.written);
    EXPECT_EQ(dm->project()->Modified(), !c.written);
    if (c.written) {
      EXPECT_EQ(ShellTestFolders::read(path("shared.bak")), theirs);  // theirs is kept too
    }
  }

  // A project never saved has no file date: it writes over an existing file without question (the save
  // dialog asked), and so does a project saved under another name.
  asked.clear();
  dm->NewProject({});
  changeOnDisk(file, theirs);
  EXPECT_TRUE(dm->SaveProject(file, {psa_checklastwrite}));
  savedProject(path("other.orma"), "Mur");
  changeOnDisk(file, theirs);
  EXPECT_TRUE(dm->SaveProject(file, {psa_checklastwrite}));
  EXPECT_TRUE(asked.isEmpty());
}

TEST_F(ProjectLifecycle, FailedSaveLosesNothing) {
  // Each step of the save that can fail on disk: the backup of the previous file, and the move of the
  // complete new text into place.
  struct Case {
    const char* what;
    bool (*refuse)(const QString& from, const QString& file);
  };
  const Case cases[] = {
      {"previous file to backup", [](const QString& from, const QString& file) { return from == file; }},
      {"new text into place", [](const QString& from, const QString&) { return from.endsWith(".tmp"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = path("safe.orma"), backup = path("safe.bak");
    QFile::remove(file);
    QFile::remove(backup);
    savedProject(file, "Mur");
    dm->project()->AddItem(true)->setName("Toit");
    dm->SaveProject(file, {});  // a backup to keep as well
    const QByteArray saved = ShellTestFolders::read(file), older = ShellTestFolders::read(backup);
    dm->project()->AddItem(true)->setName("Dalle");

    SetFileOpHook([&](const QString& op, const QString& from) {
      return (op != "rename" && op != "link") || !c.refuse(from, file);
    });
    try {
      dm->SaveProject(file, {psa_checklastwrite});
      ADD_FAILURE() << "the save did not fail";
    } catch (const EFileError& e) {
      EXPECT_TRUE(
          e.message().startsWith("Votre fichier n'a pas été enregistré car une erreur est survenue lors "
                                 "de sa sauvegarde:\r\n"))
          << e.message().toStdString();
    }
    // Save as another name that fails: the project keeps its own name.
    SetFileOpHook(
        [](const QString& op, const QString& from) { return op != "rename" || !from.endsWith(".tmp"); });
    EXPECT_THROW(dm->SaveProject(path("copy.orma"), {}), EFileError);
    SetFileOpHook(nullptr);

    EXPECT_EQ(ShellTestFolders::read(file), saved);
    EXPECT_EQ(ShellTestFolders::read(backup), older);
    EXPECT_FALSE(QFileInfo::exists(path("copy.orma")));
    EXPECT_TRUE(dm->project()->Modified());
    EXPECT_EQ(dm->CurrentFileName(), file);
    // Nothing is left half-written beside the file; the text that failed is kept aside.
    EXPECT_EQ(QDir(folders.program).entryList({"*.tmp"}, QDir::Files), QStringList());
    EXPECT_TRUE(ShellTestFolders::read(path("safe.err")).contains("Dalle"));
    // The next save works and asks nothing: the file is still the one the project wrote.
    asked.clear();
    EXPECT_TRUE(dm->SaveProject(file, {psa_checklastwrite}));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(ShellTestFolders::read(backup), saved);
  }
}

TEST_F(ProjectLifecycle, FileThatIsNoProjectIsRefusedAndTheOpenProjectStays) {
  // The open project is modified: a refused file asks no save question and changes nothing.
  const QString current = path("current.orma");
  savedProject(current, "Mur nord");
  TOrmaProject* before = dm->project();
  before->AddItem(true)->setName("Toit");
  const QByteArray bytesBefore = ShellTestFolders::read(current);
  const QString valid = "PRG_VERSION=4.0\r\nFILE_VERSION=8\r\nBEGIN ORMAGROUPS\r\n  bls = 45\r\nEND\r\n";
  QByteArray randomBytes;
  for (int i = 0; i < 4096; ++i) randomBytes.append(char((i * 7919 + 13) % 251));
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* says;  // what the message says besides the file's name
  };
  const QList<Case> cases = {
      {"missing.orma", QByteArray(), "ne peut pas être lu"},
      {"empty.orma", "", "est vide"},
      {"blank.orma", " \r\n\r\n", "est vide"},
      {"notes.orma", "Liste des courses\r\nBEGIN rien\r\nEND\r\n", "bloc \"ORMAGROUPS\""},
      {"random.orma", randomBytes, "bloc \"ORMAGROUPS\""},
      {"cut-in-materials.orma", "FILE_VERSION=8\r\nBEGIN MATERIALS\r\n  BEGIN {A1}\r\n", "Ligne 2 "},
  };
  for (const Case& c : cases) {
    const QString file = path(c.name);
    if (c.bytes.isNull()) {
      QFile::remove(file);
    } else {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
    }
    asked.clear();
    window->calls.clear();
    try {
      dm->LoadProject(file, false);
      ADD_FAILURE() << c.name << " was opened";
    } catch (const EFileError& e) {
      const QString text = QString::fromUtf8(e.what());
      EXPECT_TRUE(text.contains(file)) << text.toStdString();
      EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
    }
    EXPECT_TRUE(asked.isEmpty()) << c.name;
    EXPECT_TRUE(window->calls.isEmpty()) << c.name;
    EXPECT_EQ(dm->project(), before) << c.name;
    EXPECT_EQ(dm->CurrentFileName(), current) << c.name;
    EXPECT_TRUE(before->Modified()) << c.name;
    EXPECT_EQ(before->ItemsCount(), 2) << c.name;
    if (!c.bytes.isNull()) {
      EXPECT_EQ(ShellTestFolders::read(file), c.bytes) << c.name;
    }
  }
  EXPECT_EQ(ShellTestFolders::read(current), bytesBefore);

  // A file of a newer version is read only when the user agrees, asked before the open project closes.
  const QString newer = path("newer.orma");
  ShellTestFolders::write(newer,
                          "PRG_VERSION=9.0\r\nFILE_VERSION=9\r\nBEGIN ORMAGROUPS\r\n  bls = 45\r\nEND\r\n");
  answer = mbNo;
  EXPECT_THROW(dm->LoadProject(newer, false), EAbort);
  EXPECT_EQ(dm->project(), before);
  EXPECT_EQ(asked.size(), 1);
  EXPECT_TRUE(dm->CloseProject(false));
  answer = mbYes;
  ASSERT_TRUE(dm->LoadProject(newer, false));
  EXPECT_EQ(dm->project()->BLSStored(), 45);
  EXPECT_EQ(asked.size(), 2);

  // A damaged but whole file is read as far as it goes and the user is told what was left out.
  const QString file = path("damaged.orma");
  ShellTestFolders::write(file,
                          "PRG_VERSION=4.0\r\nFILE_VERSION=8\r\nBEGIN ORMAGROUPS\r\n  bls = abc\r\nEND\r\n");
  messages.clear();
  ASSERT_TRUE(dm->LoadProject(file, false));
  const QStringList remarks = messages.filter("remarques");
  ASSERT_EQ(remarks.size(), 1) << messages.join("\n").toStdString();
  EXPECT_TRUE(remarks[0].contains("Ligne 4 : la valeur \"abc\" de \"bls\"")) << remarks[0].toStdString();
}

// A file cut off inside its project opens with what was read; the user is told that the file is incomplete
// and where it was cut, and the damaged file is written over only when the user says so.
TEST_F(ProjectLifecycle, FileCutOffOpensWithWhatWasReadAndIsOverwrittenOnlyWhenTheUserSaysSo) {
  const QString whole = path("whole.orma");
  savedProject(whole, "Mur nord")->AddItem(true)->setName("Toit");
  ASSERT_TRUE(dm->SaveProject(whole, {}));
  const QByteArray bytes = ShellTestFolders::read(whole);
  ASSERT_TRUE(bytes.contains("Toit"));
  const QString file = path("cut.orma");
  const QByteArray cut = bytes.left(bytes.indexOf("Toit"));
  ShellTestFolders::write(file, cut);

  messages.clear();
  asked.clear();
  ASSERT_TRUE(dm->LoadProject(file, false));
  EXPECT_TRUE(asked.isEmpty());
  ASSERT_NE(dm->project(), nullptr);
  EXPECT_TRUE(dm->project()->LoadIncomplete());
  EXPECT_EQ(dm->CurrentFileName(), file);
  ASSERT_GE(dm->project()->ItemsCount(), 1);
  EXPECT_EQ(dm->project()->Items(0)->name(), "Mur nord");
  const QStringList told = messages.filter("est incomplet");
  ASSERT_EQ(told.size(), 1) << messages.join("\n").toStdString();
  // A short title; the sentence, what was left out in the user's words and where the file stops in the body.
  const QString title = "Fichier incomplet: ";
  ASSERT_TRUE(told[0].startsWith(title)) << told[0].toStdString();
  const QString body = told[0].mid(title.size());
  EXPECT_TRUE(body.contains(QDir::toNativeSeparators(file))) << body.toStdString();
  EXPECT_TRUE(body.contains("Enregistrez-le sous un autre nom")) << body.toStdString();
  // The file stops in the name line of the second element: that line is not read.
  EXPECT_TRUE(
      body.contains(QString("Le fichier s'arrête à la ligne %1, au milieu de : un élément de construction. "
                            "Cette ligne est coupée : elle n'est pas lue. La fin de cette partie manque, "
                            "ainsi que tout ce qui la suivait dans le fichier : les éléments de "
                            "construction et les fenêtres qui suivaient, et les installations techniques.")
                        .arg(cut.count('\n') + 1)))
      << body.toStdString();
  EXPECT_FALSE(body.contains("ORMA")) << body.toStdString();

  // Saved under its own name: asked first; No writes nothing.
  answer = mbNo;
  EXPECT_FALSE(dm->SaveProject(file, {psa_checklastwrite}));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains(QDir::toNativeSeparators(file))) << asked[0].toStdString();
  EXPECT_EQ(ShellTestFolders::read(file), cut);
  EXPECT_FALSE(QFileInfo::exists(path("cut.bak")));

  // Under another name: no question, the damaged file stays as it is.
  asked.clear();
  const QString mended = path("mended.orma");
  EXPECT_TRUE(dm->SaveProject(mended, {psa_checklastwrite}));
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(ShellTestFolders::read(file), cut);
  EXPECT_FALSE(dm->project()->LoadIncomplete());
  EXPECT_TRUE(dm->SaveProject(mended, {psa_checklastwrite}));
  EXPECT_TRUE(asked.isEmpty());

  // Opened again and replaced when the user says Yes: the file is whole again.
  ASSERT_TRUE(dm->LoadProject(file, false));
  answer = mbYes;
  EXPECT_TRUE(dm->SaveProject(file, {psa_checklastwrite}));
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(ShellTestFolders::read(path("cut.bak")), cut);
  messages.clear();
  ASSERT_TRUE(dm->LoadProject(file, false));
  EXPECT_FALSE(dm->project()->LoadIncomplete());
  EXPECT_TRUE(messages.filter("est incomplet").isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(ProjectLifecycle, MergeOfAnotherProjectLeavesTheCurrentProjectAlone) {
  TShellLibraries libs;
  libs.materials = std::make_unique<RecordingMaterials>();
  auto* materials = static_cast<RecordingMaterials*>(libs.materials.get());
  materials->held << "{A1}";
  dm->ReplaceLibraries(std::move(libs));

  const QString other = path("other.orma");
  ShellTestFolders::write(other,
                          "PRG_VERSION=4.0\r\nFILE_VERSION=8\r\nBEGIN MATERIALS\r\n  BEGIN {A1}\r\n    "
                          "MaterialDB=x\r\n  END\r\n  BEGIN {B2}\r\n    MaterialDB=y\r\n  END\r\nEND\r\n"
                          "BEGIN ORMAGROUPS\r\n  mode = 0\r\n  bls = 30\r\nEND\r\n");
  TOrmaProject* current = savedProject(path("current.orma"), "Mur");
  current->AddItem(true);
  EXPECT_TRUE(dm->ImportOrmaproject(other));
  EXPECT_EQ(asked, (QStringList{"Trouvé 1 constructions/matériaux nouveaux ou mis à jour sur 2 lus."}));
  EXPECT_TRUE(materials->lastForceReplace);
  EXPECT_EQ(materials->held, (QStringList{"{A1}", "{B2}"}));
  EXPECT_EQ(dm->project(), current);
  EXPECT_TRUE(current->Modified());
  EXPECT_EQ(current->ItemsCount(), 2);
  EXPECT_EQ(current->Mode(), modPHBECO);
  EXPECT_TRUE(dm->IsLCA());

  asked.clear();
  EXPECT_FALSE(dm->ImportOrmaproject(path("missing.orma")));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith("Erreur lors de l'ouverture de votre projet:\r\n"))
      << asked[0].toStdString();
  EXPECT_EQ(dm->project(), current);
}

TEST_F(ProjectLifecycle, MergeOfAnotherProjectFileOverwritesNoLibrary) {
  using namespace testlib;
  const QString wool = Guid(1, u'A'), woolLayer = Guid(1, u'B'), brick = Guid(2, u'A'), cork = Guid(5, u'A');
  const QString programLibrary = dm->GetLibraryFolder(TLibraryFolderType::libfolder_MCT) + "own.cel";
  QDir().mkpath(QFileInfo(programLibrary).absolutePath());
  ASSERT_TRUE(WriteFile(programLibrary, LibraryXml("company=\"Own\"", {Simple(1, "Wool", 0.04),
                                                                       Simple(2, "Brick", 0.5, "Masonry")})));
  const QByteArray programBytes = ReadFile(programLibrary);
  QStringList comments;
  dm->LoadMaterials(comments);
  TMaterialList* registry = dm->MaterialList().materialList();
  ASSERT_NE(registry, nullptr);

  // The other project carries brick as the library has it, wool with another conductivity and cork, which
  // no library here knows (taken from another machine's library).
  int at = -1;
  const TBasicMaterialDB* libraryWool = registry->FindMaterialDB(wool, at);
  ASSERT_NE(libraryWool, nullptr);
  std::unique_ptr<TBasicMaterialDB> changedWool = libraryWool->CreateCopy();
  static_cast<TSimpleMaterialDB*>(changedWool.get())->GetLayer(0)->GetThermalInfo("")->lambda_value = 0.035L;
  QTemporaryDir elsewhere;
  ASSERT_TRUE(
      WriteFile(elsewhere.path() + "/theirs.cel", LibraryXml("company=\"Theirs\"", {Simple(5, "Cork")})));
  TMaterialList theirs(elsewhere.path() + "/", elsewhere.path() + "/cust/", nullptr, nullptr);
  theirs.LoadFromDirectories(nullptr);
  QString text = "PRG_VERSION=4.0\r\nFILE_VERSION=8\r\nBEGIN MATERIALS\r\n";
  for (const TBasicMaterialDB* m :
       {registry->FindMaterialDB(brick, at), changedWool.get(), theirs.FindMaterialDB(cork, at)}) {
    ASSERT_NE(m, nullptr);
    text += m->SaveToProjectFile().join("\r\n") + "\r\n";
  }
  text += "END\r\nBEGIN ORMAGROUPS\r\n  bls = 40\r\nEND\r\n";
  const QString other = path("other.orma");
  ShellTestFolders::write(other, text.toUtf8());

  TOrmaProject* current = dm->NewProject({});
  EXPECT_TRUE(dm->ImportOrmaproject(other));
  EXPECT_EQ(asked, (QStringList{"Trouvé 2 constructions/matériaux nouveaux ou mis à jour sur 3 lus."}));
  // The program's library is as it was; wool keeps its conductivity there.
  EXPECT_EQ(ReadFile(programLibrary), programBytes);
  const TBasicMaterialDB* stillWool = registry->FindMaterialDB(wool, at);
  ASSERT_NE(stillWool, nullptr);
  EXPECT_EQ(at, registry->IndexOfMaterialsDBFilename(programLibrary));
  EXPECT_NEAR(
      double(static_cast<const TSimpleMaterialDB*>(stillWool)->GetLayer(0)->GetThermalInfo("")->lambda_value),
      0.04, 1e-12);
  // The library gathered from projects holds cork and the changed wool under new identifiers, on disk.
  TMaterialsDB* gathered = registry->GetProjMaterialsDB(false);
  ASSERT_NE(gathered, nullptr);
  EXPECT_EQ(gathered->Count(), 2);
  ASSERT_NE(registry->FindMaterialDB(cork, at), nullptr);
  EXPECT_EQ(at, registry->ProjDBIdx());
  const QByteArray saved = ReadFile(registry->MatDBProjFileName());
  EXPECT_TRUE(saved.contains(cork.toUtf8()));
  EXPECT_FALSE(saved.contains(woolLayer.toUtf8()));  // the changed layer went in under a new identifier
  EXPECT_EQ(dm->project(), current);
  EXPECT_FALSE(current->Modified());
  EXPECT_EQ(current->BLSStored(), 60);
}
