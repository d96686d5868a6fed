// The construction library browser and the library export driven offscreen on the shipped library: the list
// filters, constructions are added and edited through the construction editor, duplicated, refused for
// deletion while the project uses them (naming the elements), deleted, exported as a materials block and
// imported back; the library export writes a read-only company library that the registry loads back and
// raises the version when saved again under the loaded name; catalogue pictures come from a loopback HTTPS
// server (a test authority made at run time) into the cache under safe names.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUuid>

#include "FakeTharmelServices.h"
#include "LoopbackHttpsServer.h"
#include "TestPaths.h"
#include "uConstructionDrawing.h"
#include "uConstructionString.h"
#include "uEditorIcons.h"
#include "uMatDBInfo.h"
#include "uMatDBLibrary.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uTranslater.h"
#include "ufmEditMaterials.h"
#include "ufmMatDBExport.h"
#include "ufmMaterialsDBSearch.h"
#include "ufmWaitingForm.h"

namespace forms_gui_test_library_browser {

namespace {

class BrowserServices : public FakeTharmelServices {
 public:
  int answer = mbYes;
  QStringList shown;
  QString cacheFolder;
  int MessageDlgEx(const QString& ident, const QString& msg, TMsgDlgType, TMsgDlgButtons, int) override {
    shown << (ident.isEmpty() ? msg : ident);
    return answer;
  }
  QString GetLibraryFolder(TLibraryFolderType type) override {
    return type == TLibraryFolderType::libfolder_cacheMCT ? cacheFolder
                                                          : FakeTharmelServices::GetLibraryFolder(type);
  }
};

struct Scene {
  BrowserServices services;
  QTemporaryDir dir;
  TTranslater names{static_cast<TTranslaterDico*>(nullptr), 0};
  std::unique_ptr<TMaterialList> registry;
  QStringList usedBy;

  Scene() {
    QLocale::setDefault(QLocale::c());
    services.programFolder = testsupport::programDir() + "/";
    services.cacheFolder = dir.path() + "/cache/";
    names.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
    names.SetActiveLang(2);
    registry = std::make_unique<TMaterialList>(dir.path() + "/", dir.path() + "/", &names, nullptr);
    EXPECT_GE(registry->AddMaterialsDB(testsupport::programDir() + "/MCT/VitrelGeneric.cel",
                                       matorgApplication, false, true, nullptr),
              0);
    registry->GetCustMaterialsDB(true);
    SetLibraryBrowserHooks(
        {[this](const QString&) { return usedBy; }, [] { return QStringLiteral("Acme SA"); }, {}, {}});
  }
  ~Scene() {
    SetLibraryBrowserHooks({});
    QLocale::setDefault(QLocale::system());
  }
  // The shipped construction named in four languages.
  const TBasicMaterialDB* shippedConstruction() const {
    const TMaterialsDB* shipped = registry->MaterialsDBFromIndex(0);
    return shipped->GetMaterials(shipped->IndexOfMaterialId("8EE20F31-1EF5-57F7-A67A-4D11B03556C3"));
  }
  // A material of the user's library made from the shipped material of that English name, of free
  // thickness (the shipped layers all have a fixed thickness).
  const TMaterial* material(const QString& english) const {
    for (int i = 0; i < registry->mctCount(); ++i) {
      const TMaterial* m = registry->GetMct(i);
      if (!m || m->GetTranslatedName(2) != english) continue;
      TSimpleMatEditRec rec;
      registry->FillSimpleMatEditRec(rec, nullptr, m, m->GroupKind());
      rec.display = QStringList{english, english, english, english};
      rec.FixedThicknessMM = 0;
      registry->CreateNewMaterial(rec, matorgUser);
      return rec.mat;
    }
    ADD_FAILURE() << "no material " << english.toStdString();
    return nullptr;
  }
};

int visibleConstructions(const TfmMaterialsDBSearch& f) {
  int n = 0;
  for (const TMatDBRec* r : f.visibleEntries()) n += r->mat->getMaterialType() == mdbmatTypeConstruction;
  return n;
}

// Runs the construction editor that the next command opens: gives it the name and, when layers are given,
// a one-section construction of them, then presses OK.
void driveEditor(const QString& name, const std::vector<std::pair<const TMaterial*, long double>>& layers) {
  QTimer::singleShot(0, [=] {
    auto* ed = qobject_cast<TfmEditMaterials*>(QApplication::activeModalWidget());
    ASSERT_NE(ed, nullptr);
    ed->edConstructionName->setText(name);
    if (!layers.empty()) {
      const int sec = ed->tsConstructionGraph->GetSelectedSection(false);
      while (!ed->sections()[std::size_t(sec)].layers.empty())
        ed->tsConstructionGraph->DeleteLayer(sec, 0, false, false);
      for (const auto& [m, d] : layers) {
        TMatLayer l;
        l.material = m;
        l.Thickness = d;
        ed->tsConstructionGraph->InsertLayer(sec, -1, l, false, true);
      }
    }
    ed->accept();
  });
}

// A picture of one colour as the bytes of a PNG file.
QByteArray PngBytes(QSize size, Qt::GlobalColor colour) {
  QImage png(size, QImage::Format_RGB32);
  png.fill(colour);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  png.save(&buf, "PNG");
  return bytes;
}

}  // namespace

TEST(LibraryBrowser, ConstructionsAreSearchedAddedEditedCopiedDeletedExportedAndImported) {
  Scene s;
  TfmMaterialsDBSearch form(nullptr, s.registry.get());
  form.setup(fmEditMode, TOrmaCalcOptions(), QString());
  const int shipped = visibleConstructions(form);
  ASSERT_EQ(shipped, 5);
  // The catalogue record's variations are listed, one per variation and country.
  int catalogue = 0;
  for (const TMatDBRec& r : form.entries()) catalogue += r.mat->getMaterialType() == mdbmatTypeBTK;
  EXPECT_EQ(catalogue, 3);
  // "LCA ok" marks a catalogue variation that carries its own figures.
  int carrying = 0;
  for (const TMatDBRec& r : form.entries()) {
    if (r.mat->getMaterialType() != mdbmatTypeBTK) continue;
    const TOMatdb_variation* var = static_cast<const TBTKMaterialDB*>(r.mat)->GetVariation(r.varId);
    if (var && var->GetLCIAInfo()) {
      ++carrying;
      EXPECT_TRUE(r.LCIAOk) << form.DisplayName(r).toStdString();
    }
  }
  EXPECT_GE(carrying, 1);

  // Search by name (any case) and by thickness.
  QTest::keyClicks(form.edFind, "brick");
  EXPECT_EQ(visibleConstructions(form), 1);
  form.edFind->clear();
  form.SetThicknessPreset(4);  // from 300 mm
  for (const TMatDBRec* r : form.visibleEntries())
    EXPECT_GE(r->thick, 300) << form.DisplayName(*r).toStdString();
  form.SetThicknessPreset(0);
  EXPECT_EQ(visibleConstructions(form), shipped);

  // Add through the construction editor.
  const TMaterial* concrete = s.material("Reinforced concrete");
  ASSERT_TRUE(concrete);
  driveEditor("Mur test", {{concrete, 0.2L}});
  ASSERT_TRUE(form.ConstructionAdd());
  const TMatDBRec* added = form.selectedEntry();
  ASSERT_TRUE(added);
  EXPECT_EQ(form.DisplayName(*added), "Mur test");
  EXPECT_NEAR(added->thick, 200, 1e-6);
  EXPECT_EQ(s.registry->FindMaterialDBOrigin(added->mat->id), matorgUser);
  TBasicMaterialDB* mine = added->mat;
  EXPECT_EQ(static_cast<TConstructionMaterialDB*>(mine)->construction()->consref, "Custom");

  // Edit: a second layer and a new name.
  driveEditor("Mur test bis", {{concrete, 0.2L}, {concrete, 0.1L}});
  ASSERT_TRUE(form.ConstructionEdit());
  ASSERT_TRUE(form.selectedEntry());
  EXPECT_EQ(form.DisplayName(*form.selectedEntry()), "Mur test bis");
  EXPECT_NEAR(form.selectedEntry()->thick, 300, 1e-6);

  // Duplicate a shipped, read-only construction: an editable copy of the user named " (1)".
  ASSERT_TRUE(form.selectRecord(s.registry->MaterialsDBFromIndex(0)->GetMaterials(
      s.registry->MaterialsDBFromIndex(0)->IndexOfMaterialId("8EE20F31-1EF5-57F7-A67A-4D11B03556C3"))));
  EXPECT_FALSE(form.ac__ConstructionDelete->isEnabled());  // shipped library
  ASSERT_TRUE(form.ConstructionCopy());
  const TMatDBRec* copy = form.selectedEntry();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(form.DisplayName(*copy).endsWith(" (1)"));
  EXPECT_FALSE(copy->mat->readonly);
  EXPECT_EQ(copy->reference, "Custom");
  EXPECT_EQ(visibleConstructions(form), shipped + 2);
  const QString copyId = copy->mat->id;

  // Export the own construction, delete it (refused while the project uses it), import it back.
  ASSERT_TRUE(form.selectRecord(mine));
  const QString exported = s.dir.path() + "/mine.orma";
  ASSERT_TRUE(form.ExportConstruction(exported));
  QFile f(exported);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_TRUE(text.startsWith("BEGIN MATERIALS\r\n"));
  EXPECT_TRUE(text.contains(mine->id.toLatin1()));
  const QString mineId = mine->id;

  s.usedBy = {"Mur nord", "Mur sud"};
  EXPECT_FALSE(form.ConstructionDelete());
  EXPECT_TRUE(form.lastMessage().contains("Mur nord")) << form.lastMessage().toStdString();
  EXPECT_TRUE(form.lastMessage().contains("Mur sud"));
  int listId = -1;
  EXPECT_TRUE(s.registry->FindMaterialDB(mineId, listId));
  s.usedBy.clear();
  s.services.answer = mbNo;
  EXPECT_FALSE(form.ConstructionDelete());
  s.services.answer = mbYes;
  ASSERT_TRUE(form.ConstructionDelete());
  EXPECT_FALSE(s.registry->FindMaterialDB(mineId, listId));
  EXPECT_EQ(visibleConstructions(form), shipped + 1);

  EXPECT_GE(form.ImportConstructions(exported), 1);
  TBasicMaterialDB* back = s.registry->FindMaterialDB(mineId, listId);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetDisplayName("", "en"), "Mur test bis");
  EXPECT_EQ(visibleConstructions(form), shipped + 2);

  // Closing writes the changed user library; it reads back with the copy.
  EXPECT_TRUE(form.atLeastOneChange());
  form.done(QDialog::Rejected);
  TMaterialsDB user(nullptr, matorgUser, true);
  ASSERT_EQ(user.LoadFromFile(s.dir.path() + "/MaterialsDBCustom.cel"), 0) << user.LastError().toStdString();
  EXPECT_GE(user.IndexOfMaterialId(copyId), 0);
}

// "Delete all" of the user's library (constructions, then materials, keeping what a stored construction
// uses), the menus of each mode, the materials update reloading the list, and the list sorted by the
// entries' values with the sort column marked.
TEST(LibraryBrowser, DeleteAllMenusMaterialsUpdateAndSorting) {
  Scene s;
  int updates = 0;
  bool updateAnswer = false;
  bool waitingWhileReloading = false;
  SetLibraryBrowserHooks({[&s](const QString&) { return s.usedBy; }, [] { return QStringLiteral("Acme SA"); },
                          [&](QWidget*) {
                            ++updates;
                            return updateAnswer;
                          },
                          [&] { waitingWhileReloading = fmWaitingForm() != nullptr; }});
  const TMaterial* concrete = s.material("Reinforced concrete");
  const TMaterial* wool = s.material("Rock wool");
  ASSERT_TRUE(concrete && wool);
  TfmMaterialsDBSearch form(nullptr, s.registry.get());
  form.setup(fmEditMode, TOrmaCalcOptions(), QString());
  const int shipped = visibleConstructions(form);

  // Menus by mode; the commands whose windows are not installed stay disabled; BIM/BEM is never offered.
  struct ModeCase {
    TMatDBFormMode mode;
    bool menus, editOnly;
  };
  for (const ModeCase& c : {ModeCase{fmEditMode, true, true}, ModeCase{fmFullSearchMode, true, false},
                            ModeCase{fmSearchConstructionMode, false, false}}) {
    TfmMaterialsDBSearch f(nullptr, s.registry.get());
    f.setup(c.mode, TOrmaCalcOptions(), QString());
    for (QMenu* m : {f.meConstructions, f.meMaterials, f.meOptions})
      EXPECT_EQ(m->menuAction()->isVisible(), c.menus) << int(c.mode);
    for (QAction* a : {f.ac__MaterialsUpdate, f.ac__FileQuit, f.acFile__print})
      EXPECT_EQ(a->isVisible(), c.editOnly) << a->objectName().toStdString();
    EXPECT_EQ(f.acFile__print->isEnabled(), c.editOnly && f.selectedEntry() != nullptr);  // hidden: disabled
    EXPECT_TRUE(f.ac__EditMaterials->isEnabled());
    EXPECT_FALSE(f.meDelConsgbXML->isVisible());
    EXPECT_FALSE(f.me__DeleteAllMatGbXML->isVisible());
    EXPECT_TRUE(f.ac__CalcOptions->isEnabled());
    EXPECT_TRUE(f.ac__ProxyParams->isEnabled());
  }

  // Sorted by thickness, then by U-value downwards; the sort column is marked; entries carry their pictures.
  form.vtMaterials->sortByColumn(TfmMaterialsDBSearch::colThick, Qt::AscendingOrder);
  std::vector<const TMatDBRec*> rows = form.visibleEntries();
  ASSERT_GT(rows.size(), 2u);
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1]->thick, rows[i]->thick) << i;
  form.vtMaterials->sortByColumn(TfmMaterialsDBSearch::colU, Qt::DescendingOrder);
  rows = form.visibleEntries();
  for (std::size_t i = 1; i < rows.size(); ++i)
    EXPECT_GE(rows[i - 1]->UValueWThBridge, rows[i]->UValueWThBridge);
  QTreeWidgetItem* top = form.vtMaterials->topLevelItem(0);
  EXPECT_EQ(top->background(TfmMaterialsDBSearch::colU).color(), QColor(0xF7, 0xF7, 0xF7));
  EXPECT_EQ(top->background(TfmMaterialsDBSearch::colThick).style(), Qt::NoBrush);
  for (int i = 0; i < form.vtMaterials->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = form.vtMaterials->topLevelItem(i);
    EXPECT_FALSE(item->icon(TfmMaterialsDBSearch::colName).isNull());
    EXPECT_EQ(item->icon(TfmMaterialsDBSearch::colLCA).isNull(), !rows[std::size_t(i)]->LCIAOk);
  }

  // Two own constructions, the second made of wool.
  driveEditor("Mur A", {{concrete, 0.2L}});
  ASSERT_TRUE(form.ConstructionAdd());
  driveEditor("Mur B", {{concrete, 0.2L}});
  ASSERT_TRUE(form.ConstructionAdd());
  EXPECT_EQ(visibleConstructions(form), shipped + 2);
  const QString company = s.registry->GetCustMaterialsDB(false)->Company();

  EXPECT_EQ(form.DeleteAll(1), -1);  // no project library: nothing asked
  s.services.shown.clear();
  s.services.answer = mbNo;
  EXPECT_EQ(form.DeleteAll(5), -1);
  ASSERT_EQ(s.services.shown.size(), 1);
  EXPECT_EQ(s.services.shown[0], "Voulez-vous vraiment supprimer toutes les constructions " + company + " ?");
  EXPECT_EQ(visibleConstructions(form), shipped + 2);
  s.services.answer = mbYes;
  EXPECT_EQ(form.DeleteAll(5), 2);
  EXPECT_EQ(form.lastMessage(), "2 constructions ont été supprimées");
  EXPECT_EQ(visibleConstructions(form), shipped);

  // A stored construction of wool keeps wool; concrete goes.
  driveEditor("Laine", {{wool, 0.1L}});
  ASSERT_TRUE(form.ConstructionAdd());
  EXPECT_EQ(form.DeleteAll(2), 1);
  EXPECT_EQ(form.lastMessage(),
            "1 matériaux ont été supprimés. 1 matériaux n'ont pas pu être effacés car ils sont utilisés dans "
            "le projet actuel, dans une construction en cours d'édition ou dans la base de données de "
            "constructions");

  // The materials update: nothing written leaves the list; an update fills it again.
  const std::size_t before = form.entries().size();
  EXPECT_FALSE(form.MaterialsUpdate());
  updateAnswer = true;
  EXPECT_TRUE(form.MaterialsUpdate());
  EXPECT_EQ(updates, 2);
  // The waiting form stands while the libraries reload, and goes afterwards.
  EXPECT_TRUE(waitingWhileReloading);
  EXPECT_EQ(fmWaitingForm(), nullptr);
  EXPECT_EQ(form.entries().size(), before);
  EXPECT_NE(form.selectedEntry(), nullptr);
}

// A file whose first line is not "BEGIN MATERIALS" is refused whole. An import that replaces the materials
// of the shown construction, and a materials update that reloads every library, free the materials the
// drawing showed: it draws again from the construction string with the registry's new materials (run under
// AddressSanitizer, a drawing that kept the old pointers reads freed memory here).
TEST(LibraryBrowser, ImportRefusesAnotherFileAndTheDrawingOutlivesFreedMaterials) {
  Scene s;
  const QString userLibrary = s.dir.path() + "/MaterialsDBCustom.cel";
  SetLibraryBrowserHooks({[](const QString&) { return QStringList(); },
                          [] { return QStringLiteral("Acme SA"); }, [](QWidget*) { return true; },
                          [&s, userLibrary] {
                            s.registry->SaveMaterialsDBList();
                            s.registry->clear();
                            s.registry->AddMaterialsDB(testsupport::programDir() + "/MCT/VitrelGeneric.cel",
                                                       matorgApplication, false, true, nullptr);
                            s.registry->AddMaterialsDB(userLibrary, matorgUser, true, false, nullptr);
                          }});
  const TMaterial* concrete = s.material("Reinforced concrete");
  ASSERT_TRUE(concrete);
  TfmMaterialsDBSearch form(nullptr, s.registry.get());
  form.setup(fmEditMode, TOrmaCalcOptions(), QString());
  form.resize(1000, 700);
  form.show();
  driveEditor("Mur test", {{concrete, 0.2L}});
  ASSERT_TRUE(form.ConstructionAdd());
  ASSERT_TRUE(form.selectedEntry());
  const QString mineId = form.selectedEntry()->mat->id;
  // The drawing shows the one layer; the section list names its material.
  const auto drawsTheWall = [&form] {
    form.pbDraw->grab();
    EXPECT_EQ(form.pbDraw->positions().size(), 2u);  // the two edges of the one section
    ASSERT_EQ(form.vtConstruction->topLevelItemCount(), 1);
    ASSERT_EQ(form.vtConstruction->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(form.vtConstruction->topLevelItem(0)->child(0)->text(0), "Reinforced concrete");
  };
  drawsTheWall();

  const QString exported = s.dir.path() + "/mine.orma";
  ASSERT_TRUE(form.ExportConstruction(exported));
  QFile f(exported);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  f.close();

  // Another first line: an error naming the expected line, and not even a new construction gets in.
  const QString otherId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
  QByteArray other = text;
  other.replace("BEGIN MATERIALS", "BEGIN PROJECT").replace(mineId.toLatin1(), otherId.toLatin1());
  const QString otherFile = s.dir.path() + "/other.orma";
  QFile o(otherFile);
  ASSERT_TRUE(o.open(QIODevice::WriteOnly));
  o.write(other);
  o.close();
  const std::size_t entries = form.entries().size();
  EXPECT_EQ(form.ImportConstructions(otherFile), -1);
  EXPECT_TRUE(form.lastMessage().contains("BEGIN MATERIALS")) << form.lastMessage().toStdString();
  int listId = -1;
  EXPECT_FALSE(s.registry->FindMaterialDB(otherId, listId));
  EXPECT_EQ(form.entries().size(), entries);

  // The file of the shown construction replaces it and its material; the selection stays on it.
  EXPECT_GE(form.ImportConstructions(exported), 1);
  ASSERT_TRUE(form.selectedEntry());
  EXPECT_EQ(form.selectedEntry()->mat->id, mineId);
  drawsTheWall();

  // The materials update reloads every library.
  ASSERT_TRUE(form.MaterialsUpdate());
  TBasicMaterialDB* reloaded = s.registry->FindMaterialDB(mineId, listId);
  ASSERT_TRUE(reloaded);
  form.pbDraw->grab();  // whatever entry the update selected
  ASSERT_TRUE(form.selectRecord(reloaded));
  drawsTheWall();

  // A material an open construction editor holds would be freed under it by the next update: refused with a
  // word, nothing is reloaded, and the update goes through once the editor has let go.
  const TMaterial* held = s.material("Reinforced concrete");
  ASSERT_TRUE(held);
  TMaterialHoldToken editor = s.registry->HoldMaterials(
      [held](std::vector<const TMaterial*>& materials) { materials.push_back(held); });
  const quint64 generation = s.registry->generation();
  EXPECT_FALSE(form.MaterialsUpdate());
  EXPECT_TRUE(
      form.lastMessage().startsWith(QString::fromUtf8("Les bibliothèques ne peuvent pas être mises à jour")))
      << form.lastMessage().toStdString();
  EXPECT_EQ(s.registry->generation(), generation);
  bool stillIndexed = false;
  for (int i = 0; i < s.registry->mctCount(); ++i) stillIndexed |= s.registry->GetMct(i) == held;
  EXPECT_TRUE(stillIndexed);
  editor.reset();
  EXPECT_TRUE(form.MaterialsUpdate());
  EXPECT_NE(s.registry->generation(), generation);
}

// The reference list's popup unchecks, inverts and checks every reference, each followed by a filter pass;
// a double click on the drawing chooses the entry as one on the list does.
TEST(LibraryBrowser, ReferencePopupAndDoubleClickOnTheDrawing) {
  Scene s;
  TfmMaterialsDBSearch form(nullptr, s.registry.get());
  form.setup(fmFullSearchMode, TOrmaCalcOptions(), QString());
  form.show();
  // An own construction brings the reference "Custom" beside the shipped one.
  const TMaterial* concrete = s.material("Reinforced concrete");
  ASSERT_TRUE(concrete);
  driveEditor("Mur test", {{concrete, 0.2L}});
  ASSERT_TRUE(form.ConstructionAdd());
  ASSERT_TRUE(form.selectedEntry());
  const TBasicMaterialDB* mine = form.selectedEntry()->mat;
  QListWidget* refs = form.cklReferences;
  ASSERT_GT(refs->count(), 1);
  const auto checked = [refs] {
    int n = 0;
    for (int i = 0; i < refs->count(); ++i) n += refs->item(i)->checkState() == Qt::Checked;
    return n;
  };
  const auto command = [refs](const char* name) {
    auto* a = refs->findChild<QAction*>(QLatin1String(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
  };
  EXPECT_EQ(refs->contextMenuPolicy(), Qt::ActionsContextMenu);
  command("meRef__SelectAll")->trigger();
  EXPECT_EQ(checked(), refs->count());
  const std::size_t all = form.visibleEntries().size();
  refs->item(0)->setCheckState(Qt::Unchecked);
  command("meRef__InvertSelection")->trigger();
  EXPECT_EQ(checked(), 1);
  const QString only = refs->item(0)->text();
  ASSERT_FALSE(form.visibleEntries().empty());
  for (const TMatDBRec* r : form.visibleEntries())
    EXPECT_EQ(r->reference.compare(only, Qt::CaseInsensitive), 0);
  command("meRef__ClearFilter")->trigger();
  EXPECT_EQ(checked(), 0);
  EXPECT_EQ(form.visibleEntries().size(), all);

  ASSERT_TRUE(form.selectRecord(mine));
  const QString id = mine->id;
  QTest::mouseDClick(form.pbDraw, Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.consOrVariationId(), id);
}

TEST(LibraryBrowser, StoredFilterReadsBackAndSelectionModesLimitTheList) {
  Scene s;
  {
    TfmMaterialsDBSearch form(nullptr, s.registry.get());
    form.setup(fmEditMode, TOrmaCalcOptions(), QString());
    // A reference with a comma, a blank and a bar.
    auto* odd = new QListWidgetItem("A, B|C", form.cklReferences);
    odd->setFlags(odd->flags() | Qt::ItemIsUserCheckable);
    for (int i = 0; i < form.cklReferences->count(); ++i)
      form.cklReferences->item(i)->setCheckState(form.cklReferences->item(i) == odd ? Qt::Checked
                                                                                    : Qt::Unchecked);
    form.edFind->setText("Mur");
    form.cb__MatDBKindsList->setCurrentIndex(2);
    form.SetThicknessPreset(1);
    const QString stored = form.FilterToString();
    EXPECT_TRUE(stored.contains("Na=Mur"));
    EXPECT_TRUE(stored.contains("Tma=100"));
    EXPECT_TRUE(stored.contains("Ki=2"));
    EXPECT_TRUE(stored.contains("ref=")) << stored.toStdString();

    form.FilterFromString(QString());
    EXPECT_EQ(odd->checkState(), Qt::Checked);
    EXPECT_EQ(form.cb__MatDBKindsList->currentIndex(), 0);
    form.FilterFromString(stored);
    EXPECT_EQ(form.edFind->text(), "Mur");
    EXPECT_EQ(form.seThickMax->value(), 100);
    EXPECT_EQ(form.cb__MatDBKindsList->currentIndex(), 2);
    for (int i = 0; i < form.cklReferences->count(); ++i)
      EXPECT_EQ(form.cklReferences->item(i)->checkState() == Qt::Checked, form.cklReferences->item(i) == odd);
    for (const char* bad : {"Ki=7", "Ki=-1", "Ki=x"}) {
      form.FilterFromString(bad);
      EXPECT_EQ(form.cb__MatDBKindsList->currentIndex(), 0) << bad;
    }
  }
  // Single-section choice: constructions only, none with more than one section.
  TfmMaterialsDBSearch pick(nullptr, s.registry.get());
  pick.setup(fmSearchConstructionMode, TOrmaCalcOptions(), QString(), 1);
  for (const TMatDBRec& r : pick.entries()) EXPECT_EQ(r.mat->getMaterialType(), mdbmatTypeConstruction);
  for (const TMatDBRec* r : pick.visibleEntries()) EXPECT_LE(r->nbSections, 1);
  // A full search that names a catalogue variation selects it and chooses it with OK.
  TfmMaterialsDBSearch full(nullptr, s.registry.get());
  full.setup(fmFullSearchMode, TOrmaCalcOptions(), "64F19C72-603E-5A25-AAA2-321577197719.CH");
  ASSERT_TRUE(full.selectedEntry());
  EXPECT_EQ(TfmMaterialsDBSearch::EntryId(*full.selectedEntry()), "64F19C72-603E-5A25-AAA2-321577197719.CH");
  full.accept();
  EXPECT_EQ(full.consOrVariationId(), "64F19C72-603E-5A25-AAA2-321577197719.CH");
}

// A construction made or duplicated while a filter is active passes that filter: it is listed and selected
// (else the user, not seeing it, makes it again). The new one does not match the name searched; the copy's
// reference "Custom" is not ticked.
TEST(LibraryBrowser, NewAndDuplicatedConstructionsStayListedUnderAnActiveFilter) {
  Scene s;
  const TMaterial* concrete = s.material("Reinforced concrete");
  ASSERT_TRUE(concrete);
  const auto expectMadeAndShown = [&](TfmMaterialsDBSearch& form, const TBasicMaterialDB* source) {
    const TMatDBRec* made = form.selectedEntry();
    ASSERT_TRUE(made);
    EXPECT_NE(made->mat, source);
    EXPECT_EQ(s.registry->FindMaterialDBOrigin(made->mat->id), matorgUser);
    const auto shown = form.visibleEntries();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), made), 1);
  };
  {
    SCOPED_TRACE("added");
    TfmMaterialsDBSearch form(nullptr, s.registry.get());
    form.setup(fmFullSearchMode, TOrmaCalcOptions(), QString());
    QTest::keyClicks(form.edFind, "brick");
    ASSERT_EQ(visibleConstructions(form), 1);
    driveEditor("Mur filtre", {{concrete, 0.2L}});
    ASSERT_TRUE(form.ConstructionAdd());
    expectMadeAndShown(form, nullptr);
    EXPECT_EQ(visibleConstructions(form), 2);
  }
  {
    SCOPED_TRACE("duplicated");
    TfmMaterialsDBSearch form(nullptr, s.registry.get());
    form.setup(fmFullSearchMode, TOrmaCalcOptions(), QString());
    const TBasicMaterialDB* source = s.registry->MaterialsDBFromIndex(0)->GetMaterials(
        s.registry->MaterialsDBFromIndex(0)->IndexOfMaterialId("8EE20F31-1EF5-57F7-A67A-4D11B03556C3"));
    const QList<QListWidgetItem*> custom = form.cklReferences->findItems("Custom", Qt::MatchExactly);
    ASSERT_EQ(custom.size(), 1);
    custom[0]->setCheckState(Qt::Unchecked);
    form.ApplyFilter();
    ASSERT_TRUE(form.selectRecord(source));
    ASSERT_TRUE(form.ConstructionCopy());
    expectMadeAndShown(form, source);
  }
}

// OK in the construction search with no entry selected chooses nothing and keeps the identifier given.
TEST(LibraryBrowser, SearchOkWithoutSelectionKeepsTheGivenConstruction) {
  Scene s;
  TOrmaCalcOptions options;
  // An identifier no library holds: nothing is selected once the filter hides every entry.
  const QString given = "00000000-0000-0000-0000-0000000000AA";
  QString id = given;
  bool metal = false;
  TMaterialEditInfo info;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TfmMaterialsDBSearch*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    shown = true;
    QTest::keyClicks(form->edFind, "zzz");
    EXPECT_EQ(form->selectedEntry(), nullptr);
    form->accept();  // the dialog's OK (its button is disabled without an entry)
  });
  EXPECT_TRUE(SearchConstructions(options, id, metal, info, nullptr, s.registry.get()));
  EXPECT_TRUE(shown);
  EXPECT_EQ(id, given);
}

TEST(LibraryExport, WritesAReadOnlyCompanyLibraryThatLoadsBackAndRaisesItsVersion) {
  Scene s;
  // An own construction of the user to export.
  auto cons = std::make_unique<TConstructionMaterialDB>();
  cons->id = "11111111-2222-3333-4444-555555555555";
  cons->addName("", "", "Export wall");
  TMatSections secs(1);
  TMatLayer l;
  l.material = s.material("Reinforced concrete");
  l.Thickness = 0.2L;
  secs[0].layers.push_back(l);
  cons->construction()->Construction = MatSectionsToStr(secs);
  cons->readonly = false;
  std::unique_ptr<TBasicMaterialDB> rec(cons.release());
  ASSERT_GE(s.registry->AddMaterialDB(rec, matorgUser), 0);

  TfmMatDBExport dlg(nullptr, s.registry.get());
  EXPECT_FALSE(dlg.bb__Ok->isEnabled());
  EXPECT_FALSE(dlg.bbRemove->isEnabled());
  int row = -1;
  for (int i = 0; i < int(dlg.sourceEntries().size()); ++i)
    if (dlg.sourceEntries()[std::size_t(i)].kind == 1 &&
        dlg.sourceEntries()[std::size_t(i)].construction->id == "11111111-2222-3333-4444-555555555555")
      row = i;
  ASSERT_GE(row, 0);
  // Shipped read-only constructions are not offered.
  for (const auto& e : dlg.sourceEntries())
    if (e.kind == 1) {
      EXPECT_FALSE(e.construction->readonly);
    }
  dlg.moveToTarget({row});
  EXPECT_TRUE(dlg.bb__Ok->isEnabled());
  const QString file = s.dir.path() + "/export/Company.cel";
  ASSERT_TRUE(dlg.SaveLibrary(file)) << dlg.lastMessage().toStdString();

  TMaterialsDB lib(nullptr, matorgORMASaved, false);
  ASSERT_EQ(lib.LoadFromFile(file), 0);
  EXPECT_EQ(lib.Company(), "Acme SA");
  EXPECT_EQ(lib.CompanyId(), kSavedCompanyId);
  EXPECT_EQ(lib.Version(), 0);
  ASSERT_EQ(lib.Count(), 2);  // the concrete, then the construction
  EXPECT_EQ(lib.GetMaterials(0)->getMaterialType(), mdbmatTypeSimple);
  for (int i = 0; i < lib.Count(); ++i) EXPECT_TRUE(lib.GetMaterials(i)->readonly);
  EXPECT_EQ(static_cast<TConstructionMaterialDB*>(lib.GetMaterials(1))->construction()->consref, "Acme SA");

  // The registry of another folder loads the company library.
  QTemporaryDir other;
  TMaterialList reg2(other.path() + "/", other.path() + "/", &s.names, nullptr);
  reg2.AddMaterialsDB(testsupport::programDir() + "/MCT/VitrelGeneric.cel", matorgApplication, false, true,
                      nullptr);
  EXPECT_GE(reg2.AddMaterialsDB(file, matorgORMASaved, false, true, nullptr), 0);
  int listId = -1;
  EXPECT_TRUE(reg2.FindMaterialDB("11111111-2222-3333-4444-555555555555", listId));

  // Loading restores the selection; saving under the same name (other case) raises the version.
  TfmMatDBExport again(nullptr, s.registry.get());
  again.LoadSelection(file);
  ASSERT_EQ(again.targetEntries().size(), 2u);
  QDir().mkpath(s.dir.path() + "/b");
  ASSERT_TRUE(again.SaveLibrary(s.dir.path() + "/b/company.CEL"));
  TMaterialsDB v1(nullptr, matorgORMASaved, false);
  ASSERT_EQ(v1.LoadFromFile(s.dir.path() + "/b/company.CEL"), 0);
  EXPECT_EQ(v1.Version(), 1);
  ASSERT_TRUE(again.SaveLibrary(s.dir.path() + "/b/other.cel"));
  TMaterialsDB v0(nullptr, matorgORMASaved, false);
  ASSERT_EQ(v0.LoadFromFile(s.dir.path() + "/b/other.cel"), 0);
  EXPECT_EQ(v0.Version(), 0);

  // A file that cannot be written (a folder is in the way) is reported.
  QDir().mkpath(s.dir.path() + "/b/taken.cel");
  EXPECT_FALSE(again.SaveLibrary(s.dir.path() + "/b/taken.cel"));
  EXPECT_FALSE(again.lastMessage().isEmpty());

  // A material with a fixed thickness shows it in mm.
  for (const auto& e : again.sourceEntries())
    if (e.kind == 0 && e.material->FixedThickness() > 0) {
      EXPECT_TRUE(again.DisplayText(e).endsWith(" mm)")) << again.DisplayText(e).toStdString();
      break;
    }
}

TEST(CatalogueDownload, PicturesComeOverVerifiedHttpsIntoTheCache) {
  QTemporaryDir dir;
  testsupport::TestCertificateAuthority ca(dir.path());
  testsupport::LoopbackHttpsServer server(ca.issueServer(dir.path(), "pictures"));
  const QByteArray bytes = PngBytes(QSize(4, 3), Qt::red);
  server.route("/pic.png", {200, bytes});
  server.route("/other.png", {200, bytes});
  server.route("/broken.png", {200, "no picture"});

  // The browser's catalogue page: the first picture link of the language, downloaded and shown.
  Scene s;
  // Without the test authority the server's certificate is refused: nothing is cached.
  qunsetenv("VITREL_CA_FILE");
  const QString xml = QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<materials company="Pics" companyid="0F0F0F0F-0000-0000-0000-000000000001" ver="1" crd="0" verXML="4">
<material id="22222222-0000-0000-0000-000000000001" readonly="1" type="btk">
<information group="Glas" wall="1"><names><name lang="en">Picture window</name></names>
<countries><country name="CH" /></countries>
<webinfos><webinfo lang="de" mime="image/png" href="%1" title="German">de</webinfo>
<webinfo mime="image/png" href="%2" title="Any">pic</webinfo>
<webinfo mime="image/png" href="%3" title="Second">second</webinfo></webinfos></information>
<variations><variation id="22222222-0000-0000-0000-000000000002"><vgeometry thick="80" />
<vthermal U_value_without="1.1" U_value_with="1.2" /><vlcia CO2_Eq="12.5" GreyEnergy="140" />
</variation></variations></material></materials>)")
                          .arg(server.url("de.png"), server.url("pic.png"), server.url("other.png"));
  TMaterialsDB pics(nullptr, matorgProductor, false);
  ASSERT_EQ(pics.LoadFromString(xml, "pics"), 0) << pics.LastError().toStdString();
  std::unique_ptr<TBasicMaterialDB> record = pics.GetMaterials(0)->CreateCopy();
  ASSERT_GE(s.registry->AddMaterialDB(record, matorgUser), 0);
  TfmMaterialsDBSearch form(nullptr, s.registry.get());
  form.setup(fmFullSearchMode, TOrmaCalcOptions(), "22222222-0000-0000-0000-000000000002.CH");
  ASSERT_TRUE(form.selectedEntry());
  EXPECT_EQ(form.imageUrl(), server.url("pic.png"));
  EXPECT_EQ(form.lvBTKLinks->topLevelItemCount(), 2);  // the German link is not listed
  // Each link with the picture of its kind (both are pictures).
  for (int i = 0; i < form.lvBTKLinks->topLevelItemCount(); ++i)
    EXPECT_EQ(form.lvBTKLinks->topLevelItem(i)->icon(0).pixmap(kEditorIconSize).toImage(),
              LinkKindPicture(linkImage).toImage());
  EXPECT_TRUE(form.bb__DownloadImage->isVisibleTo(&form));
  EXPECT_FALSE(form.DownloadImage());
  EXPECT_FALSE(QFile::exists(form.imageCacheFile()));
  qputenv("VITREL_CA_FILE", QFile::encodeName(ca.caFile()));
  ASSERT_TRUE(form.DownloadImage()) << form.lastMessage().toStdString();
  EXPECT_TRUE(form.imBTK->isVisibleTo(&form));
  EXPECT_FALSE(form.bb__DownloadImage->isVisibleTo(&form));
  EXPECT_TRUE(form.imageCacheFile().startsWith(s.services.cacheFolder));
  EXPECT_GT(form.vtBTKDetails->topLevelItemCount(), 1);
  // The variation's impact figures (given under their old attribute names) are listed.
  const auto detail = [&form](const char* caption) {
    for (int i = 0; i < form.vtBTKDetails->topLevelItemCount(); ++i) {
      QTreeWidgetItem* group = form.vtBTKDetails->topLevelItem(i);
      for (int c = 0; c < group->childCount(); ++c)
        if (group->child(c)->text(0) == QLatin1String(caption)) return group->child(c)->text(1);
    }
    return QString();
  };
  // A double-click on the picture deletes the cached file and downloads the picture again.
  const QByteArray blueBytes = PngBytes(QSize(5, 5), Qt::blue);
  server.route("/pic.png", {200, blueBytes});
  QTest::mouseDClick(form.imBTK, Qt::LeftButton);
  {
    QFile cached(form.imageCacheFile());
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), blueBytes);
  }
  EXPECT_TRUE(form.imBTK->isVisibleTo(&form));
  EXPECT_FALSE(form.bb__DownloadImage->isVisibleTo(&form));
  EXPECT_EQ(detail("_CO2_Eq"), "12.5");
  EXPECT_EQ(detail("_GreyEnergy"), "140");
  EXPECT_TRUE(TfmMaterialsDBSearch::IsOpenableLink("HTTP://x"));
  EXPECT_FALSE(TfmMaterialsDBSearch::IsOpenableLink("file:///etc/passwd"));
  for (const char* lang : {"de", "en"}) {
    s.names.SetActiveLang(QString(lang) == "de" ? 1 : 2);
    form.grab().save(QDir::currentPath() + QString("/fmMaterialsDBSearch-%1.png").arg(lang));
  }
  // A cached file that is no picture: reported, and the download button stays.
  server.route("/pic.png", {200, "no picture"});
  QFile::remove(form.imageCacheFile());
  EXPECT_FALSE(form.DownloadImage());
  EXPECT_TRUE(form.bb__DownloadImage->isVisibleTo(&form));
  qunsetenv("VITREL_CA_FILE");
}

// The details of a catalogue entry: the name and explanations with their texts in the other languages as
// children, the library's date under the reference, the usage before the labels, the sale years and the
// acoustic explanation of the variation.
TEST(CatalogueDetails, LanguageVariantsLibraryDateSaleYearsAndAcousticExplanation) {
  Scene s;
  const QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<materials company="Pics" companyid="0F0F0F0F-0000-0000-0000-000000000001" ver="1" crd="0" verXML="4">
<material id="33333333-0000-0000-0000-000000000001" readonly="1" type="btk">
<information group="Glas" wall="1"><names><name lang="en" country="CH">Sound window</name>
<name lang="fr" country="CH">Fenêtre phonique</name><name lang="de" country="CH">Sound window</name></names>
<countries><country name="CH" sellingfrom="40969" sellinguntil="47635" /></countries>
<labels><label name="_Minergie" text="A" /></labels></information>
<variations><variation id="33333333-0000-0000-0000-000000000002"><vgeometry thick="80" />
<vacoustic country="CH" lang="en" ExplainAcoustic="Quiet" RwCalc="42" />
<vacoustic country="CH" lang="fr" ExplainAcoustic="Calme" />
</variation></variations></material></materials>)");
  TMaterialsDB pics(nullptr, matorgProductor, false);
  ASSERT_EQ(pics.LoadFromString(xml, "pics"), 0) << pics.LastError().toStdString();
  std::unique_ptr<TBasicMaterialDB> record = pics.GetMaterials(0)->CreateCopy();
  ASSERT_GE(s.registry->AddMaterialDB(record, matorgUser), 0);
  s.registry->GetCustMaterialsDB(false)->SetCreationDate(45418.5);  // 6 May 2024, noon
  TfmMaterialsDBSearch form(nullptr, s.registry.get());
  form.setup(fmFullSearchMode, TOrmaCalcOptions(), QString());
  int listId = -1;
  const TBasicMaterialDB* stored = s.registry->FindMaterialDB("33333333-0000-0000-0000-000000000001", listId);
  ASSERT_NE(stored, nullptr);
  form.FillCatalogueDetails(stored, "CH", 0);

  // A caption as the tree shows it: "_x" through the dictionary entry "BTK_x".
  auto cap = [&s](const char* caption) {
    return s.services.TranslateNM(QStringLiteral("BTK") + QLatin1String(caption), QLatin1String(caption));
  };
  auto find = [&form](const QString& caption) -> QTreeWidgetItem* {
    QList<QTreeWidgetItem*> todo;
    for (int i = 0; i < form.vtBTKDetails->topLevelItemCount(); ++i)
      todo << form.vtBTKDetails->topLevelItem(i);
    while (!todo.isEmpty()) {
      QTreeWidgetItem* item = todo.takeFirst();
      if (item->text(0) == caption) return item;
      for (int c = 0; c < item->childCount(); ++c) todo << item->child(c);
    }
    return nullptr;
  };
  auto children = [](const QTreeWidgetItem* item) {
    QStringList out;
    for (int c = 0; item && c < item->childCount(); ++c)
      out << item->child(c)->text(0) + "=" + item->child(c)->text(1);
    return out;
  };
  const QTreeWidgetItem* name = find(cap("_name"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(1), "Sound window");
  EXPECT_EQ(children(name), QStringList{"fr=Fenêtre phonique"});  // "de" repeats a shown text
  EXPECT_EQ(children(find(cap("_reference"))), QStringList{cap("_matdbdate") + "=2024.05.06 12:00"});
  const QTreeWidgetItem* root = form.vtBTKDetails->topLevelItem(0);
  QStringList order;
  for (int c = 0; c < root->childCount(); ++c) order << root->child(c)->text(0);
  ASSERT_GE(order.size(), 5);
  EXPECT_EQ(order.mid(0, 3), (QStringList{cap("_name"), cap("_reference"), cap("_usage")}));
  EXPECT_EQ(order[3], "Labels");
  ASSERT_NE(find(cap("_Selling")), nullptr);
  EXPECT_EQ(find(cap("_Selling"))->text(1), s.services.TranslateNM("startfrom", "depuis") + " 2012 " +
                                                s.services.TranslateNM("until", "jusqu'à") + " 2030");
  const QTreeWidgetItem* acoustic = find(cap("_ExplainAcoustic"));
  ASSERT_NE(acoustic, nullptr);
  EXPECT_EQ(acoustic->text(1), "Quiet");
  EXPECT_EQ(children(acoustic), QStringList{"fr=Calme"});
  ASSERT_NE(find(cap("_RwCalc")), nullptr);
}

// "Modifier" on a construction of the user named in four languages: OK without a change keeps every name, a
// new name replaces the one shown (English here) and leaves the others.
TEST(LibraryBrowser, EditReplacesOnlyTheNameShown) {
  Scene s;
  const TBasicMaterialDB* source = s.shippedConstruction();
  ASSERT_NE(source, nullptr);
  std::unique_ptr<TBasicMaterialDB> own = source->CreateCopy();
  own->id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
  own->readonly = false;
  TBasicMaterialDB* mine = own.get();
  ASSERT_GE(s.registry->AddMaterialDB(own, matorgUser), 0);
  const QStringList langs{"fr", "de", "en", "it"};
  const auto names = [&] {
    QStringList n;
    for (const QString& lang : langs) n << mine->GetDisplayName("", lang);
    return n;
  };
  QStringList expected = names();
  ASSERT_NE(expected[0], expected[2]);

  TfmMaterialsDBSearch form(nullptr, s.registry.get());
  form.setup(fmEditMode, TOrmaCalcOptions(), QString());
  ASSERT_TRUE(form.selectRecord(mine));
  driveEditor(expected[2], {});
  ASSERT_TRUE(form.ConstructionEdit());
  EXPECT_EQ(names(), expected);
  driveEditor("Wall of the yard", {});
  ASSERT_TRUE(form.ConstructionEdit());
  expected[2] = "Wall of the yard";
  EXPECT_EQ(names(), expected);
  EXPECT_EQ(form.DisplayName(*form.selectedEntry()), "Wall of the yard");
}

// "Dupliquer" on a shipped construction named in four languages: the copy keeps a name per language, each
// followed by " (1)".
TEST(LibraryBrowser, DuplicateKeepsANamePerLanguage) {
  Scene s;
  const TBasicMaterialDB* source = s.shippedConstruction();
  ASSERT_NE(source, nullptr);
  const QStringList langs{"fr", "de", "en", "it"};
  const auto names = [&langs](const TBasicMaterialDB& record) {
    QStringList n;
    for (const QString& lang : langs) n << record.GetDisplayName("", lang);
    return n;
  };
  QStringList expected = names(*source);
  ASSERT_NE(expected[0], expected[2]);
  for (QString& name : expected) name += " (1)";

  TfmMaterialsDBSearch form(nullptr, s.registry.get());
  form.setup(fmEditMode, TOrmaCalcOptions(), QString());
  ASSERT_TRUE(form.selectRecord(source));
  ASSERT_TRUE(form.ConstructionCopy());
  ASSERT_TRUE(form.selectedEntry());
  ASSERT_NE(form.selectedEntry()->mat, source);
  EXPECT_EQ(names(*form.selectedEntry()->mat), expected);
}

}  // namespace forms_gui_test_library_browser
