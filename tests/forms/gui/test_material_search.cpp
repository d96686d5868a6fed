// The material search on the shipped generic library and a temporary user library: typing and the filters
// narrow the list (the preselected material stays), OK returns the material and thickness in the unit
// shown; a user material is created, edited, duplicated and deleted through the data page (deleting is
// refused while a library construction uses it) and written to the user library; a material of the
// program's library is never changed: editing it offers a copy; the description escapes library texts and
// lists only web links; the replacement dialog; renderings in German and English.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include "FakeTharmelServices.h"
#include "TestPaths.h"
#include "uMatDBInfo.h"
#include "uMatDBMaterials.h"
#include "uMaterialDescription.h"
#include "uMaterialList.h"
#include "uMemTableCsv.h"
#include "uNumericEdit.h"
#include "uTranslater.h"
#include "uTranslaterWidgets.h"
#include "ufmEditMaterials.h"
#include "ufmMaterialReplace.h"
#include "ufmMaterialSearch.h"

namespace {

class SearchServices : public FakeTharmelServices {
 public:
  int answer = mbYes;
  QStringList shown;
  int MessageDlgEx(const QString& ident, const QString& msg, TMsgDlgType, TMsgDlgButtons, int) override {
    shown << (ident.isEmpty() ? msg : ident);
    return answer;
  }
};

struct Scene {
  SearchServices services;
  QTemporaryDir dir;
  TTranslater names{static_cast<TTranslaterDico*>(nullptr), 0};
  std::unique_ptr<TMaterialList> registry;
  Scene() {
    QLocale::setDefault(QLocale::c());
    names.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
    registry = std::make_unique<TMaterialList>(dir.path() + "/", dir.path() + "/", &names, nullptr);
    EXPECT_GE(registry->AddMaterialsDB(testsupport::programDir() + "/MCT/VitrelGeneric.cel",
                                       matorgApplication, false, true, nullptr),
              0);
  }
  ~Scene() { QLocale::setDefault(QLocale::system()); }
  const TMaterial* shipped(bool fixedThickness) const {
    for (int i = 0; i < registry->mctCount(); ++i)
      if ((registry->GetMct(i)->FixedThickness() > 0) == fixedThickness) return registry->GetMct(i);
    return nullptr;
  }
  const TMaterial* byName(const QString& name) const {
    for (int i = 0; i < registry->mctCount(); ++i)
      if (registry->GetMct(i)->TranslatedName() == name) return registry->GetMct(i);
    return nullptr;
  }
  // A user material of free thickness named after the shipped one.
  const TMaterial* userMaterial(const QString& name, long double fixedMM = 0) {
    TSimpleMatEditRec rec;
    registry->FillSimpleMatEditRec(rec, nullptr, shipped(true), mdbGrpOthers);
    rec.display = QStringList{name, name, name, name};
    rec.FixedThicknessMM = fixedMM;
    registry->CreateNewMaterial(rec, matorgUser);
    return rec.mat;
  }
};

void typeInto(QLineEdit* ed, const QString& text) {
  ed->setFocus();
  ed->selectAll();
  QTest::keyClicks(ed, text);
  if (auto* num = qobject_cast<TNumericEdit*>(ed)) num->FlushChange();
}

// Renders the widget that make() builds in German and English from the program's dictionary; no label
// of it is cut.
template <class Make>
void renderLanguages(FakeTharmelServices& services, const QString& name, Make make) {
  TMemTable dico;
  TMemTableCsv::loadFromFile(dico, testsupport::programDir() + "/dico.kbm", csvDicoFormat());
  TTranslater translater(&dico, 0);
  AddWidgetTranslation(&translater);
  services.translater = &translater;
  for (int lang : {1, 2}) {
    SCOPED_TRACE(lang);
    translater.SetActiveLang(lang);
    auto w = make();
    w->show();
    QApplication::processEvents();
    for (QLabel* label : w->template findChildren<QLabel*>()) {
      if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
      }
    }
    const QString file =
        QDir::currentPath() + QStringLiteral("/%1-%2.png").arg(name, lang == 1 ? "de" : "en");
    EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
  }
  services.translater = nullptr;
}

}  // namespace

TEST(MaterialSearch, TypingNarrowsTheListAndOkReturnsMaterialAndThickness) {
  Scene s;
  const TMaterial* pre = s.shipped(true);
  ASSERT_TRUE(pre);
  TfmMaterialSearch dlg(s.registry.get(), TfmMaterialSearch::modeSelect);
  dlg.setPreselected(pre, 0.3L);
  // Every material is listed; records of several layers group theirs under one row, and the status
  // counts the top-level rows.
  const int all = dlg.visibleRowCount();
  EXPECT_EQ(int(dlg.visibleMaterials().size()), s.registry->mctCount());
  EXPECT_LE(all, s.registry->mctCount());
  EXPECT_EQ(dlg.selectedMaterial(), pre);
  EXPECT_FALSE(dlg.seThickness->isEnabled());  // fixed thickness shown, not typed
  EXPECT_EQ(dlg.laStatus->text(), QString::number(all));

  typeInto(dlg.edFind, QStringLiteral("zzzz-no-such-material"));
  EXPECT_EQ(dlg.visibleRowCount(), 1);  // only the preselected material
  EXPECT_EQ(dlg.visibleMaterials(), std::vector<const TMaterial*>{pre});
  dlg.edFind->clear();
  const QString name = s.shipped(false) ? s.shipped(false)->TranslatedName() : pre->TranslatedName();
  typeInto(dlg.edFind, name.left(5).toLower());
  for (const TMaterial* m : dlg.visibleMaterials())
    EXPECT_TRUE(m == pre || m->TranslatedName().contains(name.left(5), Qt::CaseInsensitive) ||
                m->ParentMaterial()->id.contains(name.left(5), Qt::CaseInsensitive) ||
                m->ParentMatLayer()->id.contains(name.left(5), Qt::CaseInsensitive));
  dlg.ClearFilter();
  EXPECT_EQ(dlg.visibleRowCount(), all);
  dlg.ApplyThicknessPreset(1);  // up to 20 mm
  int thin = 0;
  for (const TMaterial* m : dlg.visibleMaterials()) {
    EXPECT_TRUE(m == pre || m->FixedThickness() == 0 || double(m->FixedThickness()) * 1000 <= 20 + 1e-9)
        << m->TranslatedName().toStdString() << " " << double(m->FixedThickness());
    thin += m != pre && m->FixedThickness() > 0;
  }
  EXPECT_GT(thin, 0);  // the shipped library has layers of 20 mm and less
  dlg.ApplyThicknessPreset(0);

  // A material of free thickness: the typed thickness, read in the unit shown.
  const TMaterial* free = s.userMaterial("Free layer");
  dlg.FillMaterialList();
  dlg.ApplyMaterialFilter();
  ASSERT_TRUE(dlg.selectMaterial(free));
  EXPECT_TRUE(dlg.seThickness->isEnabled());
  dlg.cbThickUnit->setCurrentIndex(1);  // [mm]: the number stays
  typeInto(dlg.seThickness, "12");
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.chosenMaterial(), free);
  EXPECT_NEAR(double(dlg.chosenThickness()), 0.012, 1e-12);

  TfmMaterialSearch fixed(s.registry.get(), TfmMaterialSearch::modeSelect);
  fixed.setPreselected(nullptr, 0);
  ASSERT_TRUE(fixed.selectMaterial(pre));
  fixed.accept();
  EXPECT_EQ(double(fixed.chosenThickness()), double(pre->FixedThickness()));
}

TEST(MaterialSearch, UserMaterialCreatedEditedDuplicatedDeletedAndWritten) {
  Scene s;
  TfmMaterialSearch dlg(s.registry.get(), TfmMaterialSearch::modeBrowse);
  dlg.setPreselected(nullptr, 0);
  const int before = s.registry->mctCount();

  dlg.bbMat__Add->click();
  ASSERT_TRUE(dlg.isEditing());
  EXPECT_EQ(dlg.edReference->text(), "Custom");
  EXPECT_EQ(double(dlg.editData().Emissivity), 0.9);
  EXPECT_FALSE(dlg.bbMat__Ok->isEnabled());    // no name, no values
  EXPECT_FALSE(dlg.vtMaterials->isEnabled());  // list and filters wait
  EXPECT_FALSE(dlg.bb__Close->isEnabled());
  typeInto(dlg.enConductivity, "0.04");
  typeInto(dlg.enMuMin, "1");
  typeInto(dlg.enMuMax, "2");
  dlg.readEditFields();
  EXPECT_FALSE(dlg.IsMaterialEditDataValid());  // every name blank
  typeInto(dlg.edDisplay[0], "Laine test");
  emit dlg.edDisplay[0]->textEdited(dlg.edDisplay[0]->text());
  ASSERT_TRUE(dlg.bbMat__Ok->isEnabled());
  dlg.bbMat__Ok->click();
  EXPECT_FALSE(dlg.isEditing());
  ASSERT_EQ(s.registry->mctCount(), before + 1);
  const TMaterial* made = dlg.selectedMaterial();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetTranslatedName(0), "Laine test");
  EXPECT_EQ(s.registry->FindMaterialDBOrigin(made->ParentMaterial()->id), matorgUser);

  // edit
  dlg.bbMat__Edit->click();
  ASSERT_TRUE(dlg.isEditing());
  typeInto(dlg.enConductivity, "0.035");
  dlg.bbMat__Ok->click();
  EXPECT_DOUBLE_EQ(double(made->Conductivity()), 0.035);

  // duplicate: names empty, reference Custom, values of the template
  dlg.bb__Duplicate->click();
  ASSERT_TRUE(dlg.isEditing());
  EXPECT_TRUE(dlg.edDisplay[0]->text().isEmpty());
  EXPECT_DOUBLE_EQ(double(dlg.editData().Conductivity), 0.035);
  typeInto(dlg.edDisplay[0], "Laine copie");
  emit dlg.edDisplay[0]->textEdited(dlg.edDisplay[0]->text());
  dlg.bbMat__Ok->click();
  ASSERT_EQ(s.registry->mctCount(), before + 2);
  const TMaterial* copy = dlg.selectedMaterial();
  ASSERT_TRUE(copy && copy != made);

  // deleting is refused while a library construction uses the layer
  auto cons = std::make_unique<TConstructionMaterialDB>();
  cons->id = "11111111-2222-4333-8444-555555555555";
  cons->construction()->Construction =
      QStringLiteral("x;") + copy->ParentMatLayer()->id + QStringLiteral(";y");
  std::unique_ptr<TBasicMaterialDB> base(cons.release());
  ASSERT_GE(s.registry->AddMaterialDBInDB(base, s.registry->GetCustMaterialsDB(true)), 0);
  ASSERT_TRUE(dlg.selectMaterial(copy));
  ASSERT_TRUE(dlg.bbMat__Delete->isVisible() || !dlg.isVisible());
  dlg.DeleteMaterial();
  EXPECT_EQ(dlg.lastMessage(), "MaterialUsedInConstructionDB");
  EXPECT_EQ(s.registry->mctCount(), before + 2);
  // deleting asks first; No keeps it, Yes deletes
  ASSERT_TRUE(dlg.selectMaterial(made));
  s.services.answer = mbNo;
  dlg.DeleteMaterial();
  EXPECT_EQ(s.registry->mctCount(), before + 2);
  s.services.answer = mbYes;
  dlg.DeleteMaterial();
  EXPECT_EQ(s.registry->mctCount(), before + 1);
  EXPECT_FALSE(dlg.selectMaterial(made));

  // closing writes the user library
  dlg.done(QDialog::Rejected);
  TMaterialList again(s.dir.path() + "/", s.dir.path() + "/", &s.names, nullptr);
  again.LoadFromDirectories(nullptr);
  bool found = false;
  for (int i = 0; i < again.mctCount(); ++i) found |= again.GetMct(i)->GetTranslatedName(0) == "Laine copie";
  EXPECT_TRUE(found);
}

TEST(MaterialSearch, ProgramLibraryMaterialIsCopiedNotChanged) {
  Scene s;
  const TMaterial* pre = s.shipped(true);
  ASSERT_TRUE(pre);
  const long double lambda = pre->Conductivity();
  const QString name = pre->GetTranslatedName(0);
  TfmMaterialSearch dlg(s.registry.get(), TfmMaterialSearch::modeBrowse);
  dlg.setPreselected(nullptr, 0);
  ASSERT_TRUE(dlg.selectMaterial(pre));
  EXPECT_FALSE(dlg.bbMat__Delete->isVisibleTo(&dlg));  // program library: no delete
  s.services.answer = mbNo;
  dlg.EditMaterial();
  EXPECT_EQ(dlg.lastMessage(), "CopyReadOnlyMaterial");
  EXPECT_FALSE(dlg.isEditing());
  s.services.answer = mbYes;
  dlg.EditMaterial();
  ASSERT_TRUE(dlg.isEditing());
  EXPECT_EQ(dlg.edDisplay[0]->text(), name);  // the copy keeps the names
  EXPECT_EQ(dlg.edReference->text(), "Custom");
  typeInto(dlg.enConductivity, "0.5");
  dlg.bbMat__Ok->click();
  EXPECT_EQ(double(pre->Conductivity()), double(lambda));  // the program's material is unchanged
  const TMaterial* copy = dlg.selectedMaterial();
  ASSERT_TRUE(copy && copy != pre);
  EXPECT_EQ(double(copy->Conductivity()), 0.5);
  EXPECT_EQ(s.registry->FindMaterialDBOrigin(copy->ParentMaterial()->id), matorgUser);
  EXPECT_EQ(s.registry->FindMaterialDBOrigin(pre->ParentMaterial()->id), matorgApplication);
}

TEST(MaterialSearch, DescriptionEscapesLibraryTextAndListsOnlyWebLinks) {
  const struct {
    const char* href;
    bool listed;
  } links[] = {
      {"https://example.org/sheet.pdf", true}, {"www.example.org/page", true},  // no scheme: http
      {"file:///etc/passwd", false},           {"javascript:alert(1)", false},
      {"ftp://example.org/x", false},          {"", false},
  };
  for (const auto& l : links) {
    SCOPED_TRACE(l.href);
    EXPECT_EQ(!WebLinkTarget(QString::fromLatin1(l.href)).isEmpty(), l.listed);
  }
  Scene s;
  const TMaterial* m = s.userMaterial("Name <b>bold</b>");
  auto* rec = const_cast<TSimpleMaterialDB*>(m->ParentMaterial());
  auto ex = std::make_unique<TOMatdb_explanation>();
  ex->lang = "fr";
  ex->text = "Avant <script>alert(1)</script> & après";
  rec->information()->Explanations.push_back(std::move(ex));
  for (const char* href :
       {"https://example.org/a?x=1&y=\"2\"", "file:///etc/passwd", "javascript:alert(1)"}) {
    auto w = std::make_unique<TOMatdb_webinfo>();
    w->href = QString::fromLatin1(href);
    w->title = "Fiche <i>technique</i>";
    rec->information()->Webinfos.push_back(std::move(w));
  }
  bool content = false;
  const QString html = BuildMaterialDescription(
      *m, "fr", [](const QString&, const QString& def) { return def; }, false, content);
  EXPECT_TRUE(content);
  EXPECT_FALSE(html.contains("<script>"));
  EXPECT_TRUE(html.contains("&lt;script&gt;"));
  EXPECT_TRUE(html.contains("&amp; après"));
  EXPECT_TRUE(html.contains("Name &lt;b&gt;bold&lt;/b&gt;"));
  EXPECT_FALSE(html.contains("file:"));
  EXPECT_FALSE(html.contains("javascript:"));
  EXPECT_TRUE(html.contains("href=\"https://example.org/a?x=1&amp;y=%222%22\"")) << html.toStdString();
  EXPECT_EQ(html.count("Fiche &lt;i&gt;technique&lt;/i&gt;"), 1);
}

TEST(MaterialSearch, ReplacementDialogAndTheEditorsReplacement) {
  Scene s;
  const TMaterial* a = s.userMaterial("A");
  const TMaterial* b5 = s.userMaterial("B", 50);
  const TMaterial* c5 = s.userMaterial("C", 50);
  const TMaterial* d6 = s.userMaterial("D", 60);
  const TMaterial* pick = nullptr;
  const auto chooser = [&pick](QWidget*, const TMaterial*& m) {
    if (!pick) return false;
    m = pick;
    return true;
  };
  {
    TfmMaterialReplace dlg(b5, chooser);
    EXPECT_EQ(dlg.laMatReplaced->text(), "B");
    EXPECT_FALSE(dlg.bb__Ok->isEnabled());  // the same material
    pick = a;
    dlg.ChooseReplacement();
    EXPECT_TRUE(dlg.bb__Ok->isEnabled());
    EXPECT_FALSE(dlg.la__WarnFixedThicknessReplace->isVisibleTo(&dlg));  // no fixed thickness
    pick = c5;
    dlg.ChooseReplacement();
    EXPECT_FALSE(dlg.la__WarnFixedThicknessReplace->isVisibleTo(&dlg));  // the same 50 mm
    pick = d6;
    dlg.ChooseReplacement();
    EXPECT_TRUE(dlg.la__WarnFixedThicknessReplace->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.inWholeConstruction());
    dlg.rbWholeConstruction->setChecked(true);
    EXPECT_TRUE(dlg.inWholeConstruction());
  }
  renderLanguages(s.services, "fmMaterialReplace", [&] {
    auto dlg = std::make_unique<TfmMaterialReplace>(b5, chooser);
    pick = d6;
    dlg->ChooseReplacement();
    return dlg;
  });
  {
    TfmMaterialReplace dlg(nullptr, chooser);
    EXPECT_EQ(dlg.laMatReplaced->text(), "---");
    EXPECT_FALSE(dlg.bb__Ok->isEnabled());
    EXPECT_EQ(dlg.laMatReplaceWith->text(), "???");
  }
  // The editor applies the answer in the section or in the whole construction.
  TfmEditMaterials form(nullptr, s.registry.get());
  TMaterialEditInfo rec;
  rec.ConstructionName = "Mur";
  TMatSection sec;
  TMatLayer la, lb;
  la.material = a;
  la.Thickness = 0.1L;
  lb.material = b5;
  lb.Thickness = 0.05L;
  sec.layers = {la, lb};
  sec.relativeProportion = 1;
  rec.sections = {sec, sec};
  rec.sections[1].relativeProportion = 0.5L;
  form.setup("Edit", TOrmaCalcOptions{}, rec);
  ASSERT_TRUE(form.ReplaceMaterial(0, 0, d6, false));
  EXPECT_EQ(form.sections()[0].layers[0].material, d6);
  EXPECT_DOUBLE_EQ(double(form.sections()[0].layers[0].Thickness), 0.06);  // the fixed thickness
  EXPECT_EQ(form.sections()[1].layers[0].material, a);
  ASSERT_TRUE(form.ReplaceMaterial(1, 1, c5, true));
  EXPECT_EQ(form.sections()[0].layers[1].material, c5);
  EXPECT_EQ(form.sections()[1].layers[1].material, c5);
  form.SelectLayerNode(0, 0);
  EXPECT_TRUE(form.acReplaceMaterial->isEnabled());
}

TEST(MaterialSearch, RenderedInGermanAndEnglish) {
  Scene s;
  const TMaterial* pre = s.shipped(true);
  renderLanguages(s.services, "fmMaterialSearch", [&] {
    auto dlg = std::make_unique<TfmMaterialSearch>(s.registry.get(), TfmMaterialSearch::modeSelect);
    dlg->setPreselected(pre, 0.1L);
    return dlg;
  });
  renderLanguages(s.services, "fmMaterialSearch-browse", [&] {
    auto dlg = std::make_unique<TfmMaterialSearch>(s.registry.get(), TfmMaterialSearch::modeBrowse);
    dlg->setPreselected(nullptr, 0);
    dlg->AddMaterial();
    return dlg;
  });
}
