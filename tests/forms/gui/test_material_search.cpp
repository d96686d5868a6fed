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
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "../../meImpacts/test_dmlca_support.h"
#include "FakeTharmelServices.h"
#include "LayoutChecks.h"
#include "TestPaths.h"
#include "uDisplayNumbers.h"
#include "uEditorIcons.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uLCACodesState.h"
#include "uLuxembourg.h"
#include "uMatDBInfo.h"
#include "uMatDBLayers.h"
#include "uMatDBMaterials.h"
#include "uMaterialDescription.h"
#include "uMaterialList.h"
#include "uMemTableCsv.h"
#include "uNumericEdit.h"
#include "uTranslater.h"
#include "uTranslaterWidgets.h"
#include "ufmEditMaterials.h"
#include "ufmLCACodes.h"
#include "ufmMaterialReplace.h"
#include "ufmMaterialSearch.h"

namespace forms_gui_test_material_search {

namespace {

class SearchServices : public FakeTharmelServices {
 public:
  int answer = mbYes;
  QStringList shown;
  TLCADataVersion dataVersion = datKBOB2022v7;
  TLCADataVersion LCAGetDataVersion() const override { return dataVersion; }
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

// What the inspector shows as the value of an item.
QString inspectorText(const TfmMaterialSearch& dlg, const char* ident) {
  return dlg.inspectorModel()->indexOf(QString::fromLatin1(ident)).data().toString();
}

// Edits an inspector item as a user does: its editor opened, the text typed (or the entry chosen) and
// confirmed with Enter.
void setInspector(TfmMaterialSearch& dlg, const char* ident, const QString& text) {
  QWidget* editor = nullptr;
  ASSERT_TRUE(dlg.InspGlobalParams->editItem(QString::fromLatin1(ident), &editor)) << ident;
  if (auto* cb = qobject_cast<QComboBox*>(editor)) {
    const int i = cb->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    cb->setCurrentIndex(i);
    emit cb->activated(i);
  } else {
    auto* ed = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(ed, nullptr) << ident;
    ed->selectAll();
    QTest::keyClicks(ed, text);
    QTest::keyClick(ed, Qt::Key_Return);
    QApplication::processEvents();  // the view takes the value and closes the editor
  }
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
  const QString part = TrimBlanks(name.left(5));  // the search ignores blanks around the text
  dlg.edFind->setText(part.toLower());            // as typed (accented letters included)
  for (const TMaterial* m : dlg.visibleMaterials())
    EXPECT_TRUE(m == pre || m->TranslatedName().contains(part, Qt::CaseInsensitive) ||
                m->ParentMaterial()->id.contains(part, Qt::CaseInsensitive) ||
                m->ParentMatLayer()->id.contains(part, Qt::CaseInsensitive))
        << m->TranslatedName().toStdString();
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
  {
    const TMaterialFilterFacts f = MaterialFilterFacts(*free, {});
    const TMaterialFilter filter = MaterialFilterFromControls(dlg.readControls());
    EXPECT_TRUE(MaterialPassesFilter(f, filter))
        << f.reference.toStdString() << " sale " << f.stillForSale << " refs "
        << filter.references.join(',').toStdString() << " country " << f.country.toStdString();
  }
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
  EXPECT_EQ(inspectorText(dlg, "DescMctReferences"), "Custom");
  EXPECT_EQ(double(dlg.editData().Emissivity), 0.9);
  EXPECT_FALSE(dlg.bbMat__Ok->isEnabled());    // no name, no values
  EXPECT_FALSE(dlg.vtMaterials->isEnabled());  // list and filters wait
  EXPECT_FALSE(dlg.bb__Close->isEnabled());
  setInspector(dlg, "DescMctConductivity", "0.04");
  setInspector(dlg, "DescMctMu_Min", "1");
  setInspector(dlg, "DescMctMu_Max", "2");
  EXPECT_FALSE(dlg.IsMaterialEditDataValid());  // every name blank
  EXPECT_FALSE(dlg.bbMat__Ok->isEnabled());
  setInspector(dlg, "_display0", "Laine test");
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
  setInspector(dlg, "DescMctConductivity", "0.035");
  dlg.bbMat__Ok->click();
  EXPECT_DOUBLE_EQ(double(made->Conductivity()), 0.035);

  // duplicate: names empty, reference Custom, values of the template
  dlg.bb__Duplicate->click();
  ASSERT_TRUE(dlg.isEditing());
  EXPECT_TRUE(inspectorText(dlg, "_display0").isEmpty());
  EXPECT_DOUBLE_EQ(double(dlg.editData().Conductivity), 0.035);
  setInspector(dlg, "_display0", "Laine copie");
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
  EXPECT_EQ(inspectorText(dlg, "_display0"), name);  // the copy keeps the names
  EXPECT_EQ(inspectorText(dlg, "DescMctReferences"), "Custom");
  setInspector(dlg, "DescMctConductivity", "0.5");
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

// Each link row starts with the picture of its document kind, itself a link to the address; the viewer holds
// the pictures by kind, also after its text was replaced.
TEST(MaterialSearch, DescriptionLinkRowsShowThePictureOfTheirKind) {
  Scene s;
  const TMaterial* m = s.userMaterial("Laine");
  auto* rec = const_cast<TSimpleMaterialDB*>(m->ParentMaterial());
  const struct {
    const char* mime;
    const char* href;
    int kind;
  } links[] = {{"application/pdf", "https://example.org/sheet.pdf", linkDocument},
               {"text/html", "https://example.org/page", linkOther}};
  for (const auto& l : links) {
    auto w = std::make_unique<TOMatdb_webinfo>();
    w->mime = l.mime;
    w->href = l.href;
    w->title = "Titre";
    rec->information()->Webinfos.push_back(std::move(w));
  }
  bool content = false;
  const QString html = BuildMaterialDescription(
      *m, "fr", [](const QString&, const QString& def) { return def; }, false, content);
  for (const auto& l : links) {
    SCOPED_TRACE(l.href);
    const QString cell =
        QStringLiteral("<a href=\"%1\"><img src=\"%2\" border=0></a></td><td class=\"texte\"")
            .arg(QString::fromLatin1(l.href))
            .arg(l.kind);
    EXPECT_TRUE(html.contains(cell)) << html.toStdString();
  }
  QTextBrowser viewer;
  AddLinkKindPictures(viewer.document());
  viewer.setHtml(html);
  viewer.setHtml(html);
  for (int kind : {linkOther, linkDocument, linkImage}) {
    const QImage shown = viewer.document()
                             ->resource(QTextDocument::ImageResource, QUrl(QString::number(kind)))
                             .value<QImage>();
    EXPECT_FALSE(shown.isNull()) << kind;
    EXPECT_EQ(shown, LinkKindPicture(kind).toImage()) << kind;
  }
  EXPECT_NE(LinkKindPicture(linkOther).toImage(), LinkKindPicture(linkDocument).toImage());
  EXPECT_NE(LinkKindPicture(linkDocument).toImage(), LinkKindPicture(linkImage).toImage());
}

// Countries, labels, the LCA reference entry and the manufacturer's impacts each get their section; a
// label without text shows its name alone; library texts stay escaped.
TEST(MaterialSearch, DescriptionSectionsOfLabelsCountriesAndLCA) {
  Scene s;
  const TMaterial* m = s.userMaterial("Laine");
  auto* rec = const_cast<TSimpleMaterialDB*>(m->ParentMaterial());
  auto label = std::make_unique<TOMatdb_label>();
  label->name = "natureplus <b>";
  rec->information()->Labels.push_back(std::move(label));
  auto sold = std::make_unique<TOMatdb_country>();
  sold->name = "CH";
  sold->sellingfrom = 40000;  // 2009
  rec->information()->Countries.push_back(std::move(sold));
  const_cast<TOMatdb_layer*>(m->ParentMatLayer())->AddLCIA(QStringList{"GWP=1.25"}, false);
  TDescriptionLCA lca;
  lca.referenceName = "Laine de verre (06.012)";
  lca.referenceUnit = "kg";
  lca.indicators = {{"UBP", "[UBP]", "1'200"},
                    {"NRE", "[kWh oil-eq]", "12.5"},
                    {"GWP", "[kg CO2-eq]", "1.1"},
                    {"CED", "[kWh]", "15"}};
  bool content = false;
  const auto tr = [](const QString&, const QString& def) { return def; };
  const QString html = BuildMaterialDescription(*m, "fr", tr, false, content, lca);
  EXPECT_TRUE(content);
  for (const char* part : {"Labels", "natureplus &lt;b&gt;</b>", "Pays et dates de vente",
                           "<b>CH</b>: depuis 2009", "LCIA", "Laine de verre (06.012)",
                           "<b>GWP</b>: 1.1 [kg CO2-eq/unité]", "LCIA: Producteur", "[kWh oil-eq/unité]"})
    EXPECT_TRUE(html.contains(QString::fromUtf8(part))) << part << "\n" << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("<b>GWP</b>: 1.25 [kg CO2-eq/kg]")));
  EXPECT_TRUE(html.contains(QStringLiteral("[MJ oil-eq/kg]")));  // the manufacturer's energies in MJ per kg
  // Without a reference entry: no reference section, the manufacturer's stays.
  const QString bare = BuildMaterialDescription(*m, "fr", tr, false, content, {{}, {}, lca.indicators});
  EXPECT_FALSE(bare.contains("Laine de verre"));
  EXPECT_TRUE(bare.contains("LCIA: Producteur"));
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
  ASSERT_TRUE(form.tsConstructionGraph->ReplaceMaterial(0, 0, d6, false));
  EXPECT_EQ(form.sections()[0].layers[0].material, d6);
  EXPECT_DOUBLE_EQ(double(form.sections()[0].layers[0].Thickness), 0.06);  // the fixed thickness
  EXPECT_EQ(form.sections()[1].layers[0].material, a);
  ASSERT_TRUE(form.tsConstructionGraph->ReplaceMaterial(1, 1, c5, true));
  EXPECT_EQ(form.sections()[0].layers[1].material, c5);
  EXPECT_EQ(form.sections()[1].layers[1].material, c5);
  form.tsConstructionGraph->SelectLayerNode(0, 0);
  EXPECT_TRUE(form.tsConstructionGraph->acReplaceMaterial->isEnabled());
}

// Runs act on the modal dialog of that type once the next modal loop (the command's) runs; false when
// no such dialog showed.
template <class Dialog, class Act>
std::shared_ptr<bool> inNextModal(Act act) {
  auto ran = std::make_shared<bool>(false);
  QTimer::singleShot(0, [act, ran] {
    auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    *ran = true;
    act(*dlg);
  });
  return ran;
}

// The construction editor and its replacement dialog hold materials of the registry while the material
// search they open can delete them: the search refuses ("Supprimer") or leaves out ("Supprimer tous les
// matériaux") what they hold, so that after its Annuler the editor computes, draws and returns materials
// that still exist. Each road runs as the user goes: a layer added through the search, then the road,
// then the U-value read and the edited layers' materials looked up in the registry.
TEST(MaterialSearch, MaterialsAnOpenEditorHoldsAreNotDeletedUnderIt) {
  enum TRoad { deleteInModify, deleteAllInModify, deleteReplacementInReplace };
  const struct {
    const char* name;
    TRoad road;
  } roads[] = {
      {"Supprimer in the search of Modifier cette couche", deleteInModify},
      {"Supprimer tous les matériaux Custom in that search", deleteAllInModify},
      {"Supprimer of the replacement chosen in Remplacer ce materiel", deleteReplacementInReplace},
  };
  for (const auto& c : roads) {
    SCOPED_TRACE(c.name);
    Scene s;
    // User materials of one solid shipped material's values, each of its own fixed thickness.
    const TMaterial* solid = nullptr;
    for (int i = 0; i < s.registry->mctCount() && !solid; ++i)
      if (const TMaterial* m = s.registry->GetMct(i); !m->IsAir() && m->Conductivity() > 0) solid = m;
    ASSERT_TRUE(solid);
    auto userMaterial = [&](const QString& name, long double fixedMM) {
      TSimpleMatEditRec rec;
      s.registry->FillSimpleMatEditRec(rec, nullptr, solid, mdbGrpOthers);
      rec.display = QStringList{name, name, name, name};
      rec.FixedThicknessMM = fixedMM;
      s.registry->CreateNewMaterial(rec, matorgUser);
      return static_cast<const TMaterial*>(rec.mat);
    };
    const TMaterial* x = userMaterial("Laine X", 100);
    const TMaterial* y = userMaterial("Laine Y", 160);
    const TMaterial* z = userMaterial("Laine Z", 40);  // held by no one
    ASSERT_TRUE(x && y && z);
    const QString xId = x->ParentMatLayer()->id, yId = y->ParentMatLayer()->id, zId = z->ParentMatLayer()->id;
    TOrmaCalcOptions opts;
    opts.NormForCalc = ormanorm_ISO;
    opts.NormVersion = unVer2014;
    opts.OwnerEnvAgainst = uag_ext;
    opts.OwnerEnvType = evtp_wall;
    // The U-value of a wall of that one layer, in an editor of its own.
    auto uOf = [&](const TMaterial* m) {
      TfmEditMaterials ref(nullptr, s.registry.get());
      TMaterialEditInfo rec;
      rec.sections.resize(1);
      TMatLayer l;
      l.material = m;
      l.Thickness = m->FixedThickness();
      rec.sections[0].layers = {l};
      ref.setup("Edit", opts, rec);
      ref.UpdateConstruction();
      return ref.lambdaConstruction().U;
    };
    const double uX = uOf(x), uY = uOf(y);
    ASSERT_GT(uX, uY);

    TfmEditMaterials form(nullptr, s.registry.get());
    form.setup("Edit", opts, TMaterialEditInfo{});
    auto picked = inNextModal<TfmMaterialSearch>([x](TfmMaterialSearch& dlg) {
      ASSERT_TRUE(dlg.selectMaterial(x));
      dlg.bb__Ok->click();
    });
    form.tsConstructionGraph->acAddLayer->trigger();  // "Ajouter une couche"
    ASSERT_TRUE(*picked);
    ASSERT_EQ(form.sections()[0].layers.size(), 1u);
    ASSERT_EQ(form.sections()[0].layers[0].material, x);
    EXPECT_DOUBLE_EQ(form.lambdaConstruction().U, uX);
    form.tsConstructionGraph->SelectLayerNode(0, 0);
    s.services.answer = mbYes;  // every question of the search is answered Yes
    s.services.shown.clear();

    std::shared_ptr<bool> ran;
    const TMaterial* expected = x;
    if (c.road == deleteReplacementInReplace) {
      expected = y;
      ran = inNextModal<TfmMaterialReplace>([y](TfmMaterialReplace& dlg) {
        auto chosen = inNextModal<TfmMaterialSearch>([y](TfmMaterialSearch& search) {
          ASSERT_TRUE(search.selectMaterial(y));
          search.bb__Ok->click();
        });
        dlg.bb__MatReplaceWith->click();  // "Matériel remplacé par..."
        ASSERT_TRUE(*chosen);
        auto deleted = inNextModal<TfmMaterialSearch>([y](TfmMaterialSearch& search) {
          ASSERT_TRUE(search.selectMaterial(y));
          search.bbMat__Delete->click();  // "Supprimer", answered Yes
          search.bb__Cancel->click();
        });
        dlg.bb__MatReplaceWith->click();
        ASSERT_TRUE(*deleted);
        EXPECT_EQ(dlg.laMatReplaceWith->text(), "Laine Y");
        dlg.bb__Ok->click();
      });
      form.tsConstructionGraph->acReplaceMaterial->trigger();  // "Remplacer ce materiel..."
    } else {
      const bool all = c.road == deleteAllInModify;
      ran = inNextModal<TfmMaterialSearch>([x, all](TfmMaterialSearch& dlg) {
        ASSERT_TRUE(dlg.selectMaterial(x));
        if (all)
          dlg.me__DeleteAllMatCustom->trigger();  // answered Yes
        else
          dlg.bbMat__Delete->click();  // answered Yes
        dlg.bb__Cancel->click();       // "&Annuler"
      });
      form.tsConstructionGraph->acModifyLayer->trigger();  // "Modifier cette couche"
    }
    ASSERT_TRUE(*ran);

    // What the editor holds is still the registry's, and what it computes is that material's figure.
    EXPECT_EQ(s.registry->FindMaterial(xId), x);
    if (expected == y) {
      EXPECT_EQ(s.registry->FindMaterial(yId), y);
    }
    ASSERT_EQ(form.sections()[0].layers[0].material, expected);
    form.UpdateConstruction();
    EXPECT_DOUBLE_EQ(form.lambdaConstruction().U, expected == x ? uX : uY);
    if (c.road == deleteAllInModify) {
      // Y and Z, which no one holds, go; X stays.
      EXPECT_EQ(s.registry->FindMaterial(yId), nullptr);
      EXPECT_EQ(s.registry->FindMaterial(zId), nullptr);
      EXPECT_TRUE(s.services.shown.last().startsWith("2 ")) << s.services.shown.last().toStdString();
    } else {
      EXPECT_TRUE(s.services.shown.contains("MaterialUsedInEditor"))
          << s.services.shown.join('|').toStdString();
      EXPECT_NE(s.registry->FindMaterial(zId), nullptr);
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Properties inspector of the data page

// The inspector shows every property name whole in its window (it once kept a fixed divider and cut
// "Capacité thermique massique [Wh/(kg.K)]"); its values keep room beside them, a long one (a translated
// name, a reference: "Lame d'ai", "Vitrel gen") on as many lines as it needs.
TEST(MaterialSearch, InspectorShowsItsNamesAndValuesWhole) {
  Scene s;
  const TMaterial* shipped = s.shipped(true);
  TfmMaterialSearch dlg(s.registry.get(), TfmMaterialSearch::modeBrowse);
  dlg.setPreselected(nullptr, 0);
  dlg.show();
  ASSERT_TRUE(dlg.selectMaterial(shipped));
  dlg.pcMat->setCurrentWidget(dlg.tsProperties);
  QApplication::processEvents();
  const QStringList cut = CutTexts(dlg.InspGlobalParams);
  EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
  // A value longer than its room, shown whole on more lines.
  const QString name = inspectorText(dlg, "_display0");
  const QModelIndex value = dlg.inspectorModel()->indexOf("_display0");
  ASSERT_TRUE(value.isValid());
  ASSERT_GT(dlg.InspGlobalParams->fontMetrics().horizontalAdvance(name),
            dlg.InspGlobalParams->visualRect(value).width())
      << "the name fits its room: " << name.toStdString();
  EXPECT_GE(dlg.InspGlobalParams->visualRect(value).height(),
            2 * dlg.InspGlobalParams->fontMetrics().height())
      << name.toStdString();
  EXPECT_GT(dlg.InspGlobalParams->viewport()->width() - dlg.InspGlobalParams->columnWidth(0),
            5 * dlg.InspGlobalParams->fontMetrics().averageCharWidth());
  dlg.grab().save(QDir::currentPath() + "/material_search_properties.png");
  // In a larger font the names are measured again: the room they need grows with the font.
  const int before = dlg.InspGlobalParams->namesWidth();
  QFont larger = dlg.InspGlobalParams->font();
  larger.setPointSizeF(larger.pointSizeF() * 1.5);
  dlg.InspGlobalParams->setFont(larger);
  QApplication::processEvents();
  EXPECT_GT(dlg.InspGlobalParams->namesWidth(), before * 5 / 4);
}

TEST(MaterialSearch, InspectorIsReadOnlyOutsideEditingAndEditsThroughItsEditors) {
  Scene s;
  s.services.translations["DescMctConductivity_hint"] = "Lambda selon la norme";
  const TMaterial* shipped = s.shipped(true);
  TfmMaterialSearch dlg(s.registry.get(), TfmMaterialSearch::modeBrowse);
  dlg.setPreselected(nullptr, 0);
  ASSERT_TRUE(dlg.selectMaterial(shipped));
  EXPECT_EQ(inspectorText(dlg, "_display0"), shipped->GetTranslatedName(0));
  EXPECT_FALSE(dlg.InspGlobalParams->editItem("DescMctConductivity"));  // viewing: read only
  // Selecting a row shows its hint below the inspector.
  dlg.InspGlobalParams->setCurrentIndex(dlg.inspectorModel()->indexOf("DescMctConductivity"));
  EXPECT_EQ(dlg.meInspHint->toPlainText(), "Lambda selon la norme");
  dlg.InspGlobalParams->setCurrentIndex(dlg.inspectorModel()->indexOf("DescMctMu_Min"));
  EXPECT_EQ(dlg.meInspHint->toPlainText(), "");

  dlg.AddMaterial();
  ASSERT_TRUE(dlg.isEditing());
  EXPECT_FALSE(dlg.InspGlobalParams->editItem("DescMctReferences"));  // never typed
  EXPECT_FALSE(dlg.InspGlobalParams->editItem("LCACode"));            // calculated
  // The group list offers the group names; choosing group 0 stores 0.
  QStringList groups;
  s.registry->FillTranslatedGroups(groups);
  setInspector(dlg, "DescMctGroupe", groups[0]);
  EXPECT_EQ(int(dlg.editData().GroupKind), 0);
  EXPECT_EQ(inspectorText(dlg, "DescMctGroupe"), groups[0]);
  setInspector(dlg, "KindUsageDoor", "oui");
  EXPECT_EQ(dlg.editData().KindUsageDoor, 1);
  EXPECT_EQ(inspectorText(dlg, "KindUsageDoor"), "oui");
  setInspector(dlg, "KindUsageDoor", "non");
  EXPECT_EQ(dlg.editData().KindUsageDoor, 0);
  // Validity is re-evaluated after each value: the OK of the data page follows.
  setInspector(dlg, "_display2", "Wool");
  setInspector(dlg, "DescMctConductivity", "0.04");
  setInspector(dlg, "DescMctMu_Min", "1");
  EXPECT_FALSE(dlg.bbMat__Ok->isEnabled());
  setInspector(dlg, "DescMctMu_Max", "2");
  EXPECT_TRUE(dlg.bbMat__Ok->isEnabled());
  setInspector(dlg, "DescMctMu_Max", "abc");  // a text that does not read changes nothing
  EXPECT_EQ(double(dlg.editData().Mu_Max), 2);
  setInspector(dlg, "DescMctConductivity", "0");
  EXPECT_FALSE(dlg.bbMat__Ok->isEnabled());
  setInspector(dlg, "DescMctConductivity", "0.036");
  ASSERT_TRUE(dlg.bbMat__Ok->isEnabled());
  dlg.bbMat__Ok->click();
  EXPECT_FALSE(dlg.isEditing());
  const TMaterial* made = dlg.selectedMaterial();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetTranslatedName(2), "Wool");
  EXPECT_EQ(int(made->GroupKind()), 0);
  EXPECT_EQ(double(made->Conductivity()), 0.036);
  EXPECT_FALSE(dlg.InspGlobalParams->editItem("DescMctConductivity"));  // read only again
}

// The concrete calculator's way: the data page opens in its editing state on a prepared record, with the
// list filled but no row selected; its OK creates the user material; the record is left as it was.
TEST(MaterialSearch, EditMaterialDataCreatesFromAPreparedRecord) {
  Scene s;
  TSimpleMatEditRec prepared;
  prepared.display = QStringList(4, "Béton maison");
  prepared.Density = 2306;
  prepared.Conductivity = 9;  // not copied: the user completes the thermal values
  prepared.LCAManufData = QStringList{"GWP=0.123", "NRE=1.5"};
  const TSimpleMatEditRec copy = prepared;
  const int before = s.registry->mctCount();

  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<TfmMaterialSearch*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    opened = true;
    EXPECT_TRUE(dlg->isEditing());
    EXPECT_EQ(dlg->selectedMaterial(), nullptr);
    EXPECT_GT(dlg->visibleRowCount(), 0);
    EXPECT_EQ(inspectorText(*dlg, "_display3"), "Béton maison");
    EXPECT_EQ(dlg->editData().Density, 2306);
    EXPECT_EQ(double(dlg->editData().Conductivity), 0);
    EXPECT_FALSE(dlg->bb__Ok->isEnabled());  // not valid yet
    dlg->bb__Cancel->click();
  });
  EXPECT_FALSE(EditMaterialData(nullptr, s.registry.get(), prepared));
  ASSERT_TRUE(opened);
  EXPECT_EQ(s.registry->mctCount(), before);  // cancelled: nothing made

  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<TfmMaterialSearch*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    setInspector(*dlg, "DescMctConductivity", "2.1");
    setInspector(*dlg, "DescMctMu_Min", "80");
    setInspector(*dlg, "DescMctMu_Max", "80");
    ASSERT_TRUE(dlg->bbMat__Ok->isEnabled());
    dlg->bbMat__Ok->click();
    EXPECT_FALSE(dlg->isEditing());
    EXPECT_NE(dlg->selectedMaterial(), nullptr);  // the new material's row
    dlg->bb__Ok->click();
  });
  EXPECT_TRUE(EditMaterialData(nullptr, s.registry.get(), prepared));
  ASSERT_EQ(s.registry->mctCount(), before + 1);
  const TMaterial* made = s.byName("Béton maison");
  ASSERT_TRUE(made);
  EXPECT_EQ(s.registry->FindMaterialDBOrigin(made->ParentMaterial()->id), matorgUser);
  EXPECT_EQ(double(made->Density()), 2306);
  EXPECT_EQ(double(made->Conductivity()), 2.1);
  TSimpleMatEditRec stored;
  s.registry->FillSimpleMatEditRec(stored, made, nullptr, mdbGrpOthers);
  EXPECT_TRUE(stored.LCAManufData.contains("GWP=0.123")) << stored.LCAManufData.join(' ').toStdString();
  // The prepared record is unchanged.
  EXPECT_EQ(prepared.display, copy.display);
  EXPECT_EQ(prepared.Density, copy.Density);
  EXPECT_EQ(prepared.Conductivity, copy.Conductivity);
  EXPECT_EQ(prepared.LCAManufData, copy.LCAManufData);
  EXPECT_EQ(prepared.mat, nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Order of the reference list

TEST(MaterialSearch, ReferenceListKeepsTheOrderTheUserGivesIt) {
  Scene s;
  // Materials of two producers beside the shipped library's.
  for (const char* company : {"Zeta Bau", "Alpha Holz"})
    const_cast<TSimpleMaterialDB*>(s.userMaterial(company)->ParentMaterial())->FCompany = company;
  QStringList alphabetical;
  {
    TfmMaterialSearch dlg(s.registry.get(), TfmMaterialSearch::modeBrowse);
    dlg.setPreselected(nullptr, 0);
    alphabetical = dlg.referenceTexts();
    ASSERT_GE(alphabetical.size(), 3) << alphabetical.join(',').toStdString();
    EXPECT_TRUE(dlg.me__SortByAlphabetical->isChecked());  // the default sort
    // The last reference, checked, dropped on the first: it moves there checked and selected, the sort
    // becomes custom and the order is stored.
    const int last = int(alphabetical.size()) - 1;
    dlg.cklReferences->item(last)->setCheckState(Qt::Checked);
    ASSERT_TRUE(dlg.cklReferences->model()->moveRow({}, last, {}, 0));  // what a drop on the first does
    EXPECT_EQ(dlg.referenceTexts().first(), alphabetical.last());
    EXPECT_EQ(dlg.cklReferences->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(dlg.cklReferences->currentRow(), 0);
    EXPECT_TRUE(dlg.me__SortByCustom->isChecked());
    // The filter follows the moved entry: only its materials are listed.
    for (const TMaterial* m : dlg.visibleMaterials())
      EXPECT_EQ(m->displayReference(), alphabetical.last()) << m->TranslatedName().toStdString();
    // "Déplacer au début" of the reference now second.
    dlg.cklReferences->setCurrentRow(1);
    dlg.me__MoveTop->trigger();
    EXPECT_EQ(dlg.referenceTexts().first(), alphabetical.first());
    EXPECT_EQ(dlg.referenceTexts().value(1), alphabetical.last());
  }
  QStringList custom = alphabetical;
  custom.move(int(custom.size()) - 1, 0);
  custom.move(1, 0);
  // The next search opens with the stored order; "Ordre alphabétique" sorts it again, "Personnalisé" brings
  // the stored order back.
  TfmMaterialSearch again(s.registry.get(), TfmMaterialSearch::modeBrowse);
  again.setPreselected(nullptr, 0);
  EXPECT_EQ(again.referenceTexts(), custom);
  EXPECT_TRUE(again.me__SortByCustom->isChecked());
  again.me__SortByAlphabetical->trigger();
  EXPECT_EQ(again.referenceTexts(), alphabetical);
  again.me__SortByCustom->trigger();
  EXPECT_EQ(again.referenceTexts(), custom);
  // The check commands of the list.
  again.me__SelectAll->trigger();
  for (int i = 0; i < again.cklReferences->count(); ++i)
    EXPECT_EQ(again.cklReferences->item(i)->checkState(), Qt::Checked);
  again.cklReferences->item(0)->setCheckState(Qt::Unchecked);
  again.me__InvertSelection->trigger();
  EXPECT_EQ(again.cklReferences->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(again.cklReferences->item(1)->checkState(), Qt::Unchecked);
  again.me__ClearFilter->trigger();
  for (int i = 0; i < again.cklReferences->count(); ++i)
    EXPECT_EQ(again.cklReferences->item(i)->checkState(), Qt::Unchecked);
  // The fire-class lists have the check commands too, each acting on its own list.
  const auto command = [](QListWidget* w, const QString& name) {
    for (QAction* a : w->actions())
      if (a->objectName().endsWith(name)) return a;
    return static_cast<QAction*>(nullptr);
  };
  for (QListWidget* w : {again.cklFireComb, again.cklFireRes, again.cklFireReact}) {
    SCOPED_TRACE(w->objectName().toStdString());
    ASSERT_NE(command(w, "__SelectAll"), nullptr);
    command(w, "__SelectAll")->trigger();
    EXPECT_EQ(w->item(w->count() - 1)->checkState(), Qt::Checked);
    EXPECT_EQ(again.cklFireSmoke->item(0)->checkState(), Qt::Unchecked);  // another list: untouched
    w->item(0)->setCheckState(Qt::Unchecked);
    command(w, "__InvertSelection")->trigger();
    EXPECT_EQ(w->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(w->item(1)->checkState(), Qt::Unchecked);
    command(w, "__ClearFilter")->trigger();
    EXPECT_EQ(w->item(0)->checkState(), Qt::Unchecked);
  }
}

// The list sorts by the clicked title (values as numbers; the same title again: the other direction) and
// stays so when it is refilled; typing on the list selects the next material row whose name with its fixed
// thickness agrees with the typed text, never a group row.
TEST(MaterialSearch, ListSortsByTheClickedTitleAndTypingSelectsAMaterial) {
  Scene s;
  QLocale::setDefault(DisplayLocale(2));  // English numbers, thousands grouped
  TfmMaterialSearch dlg(s.registry.get(), TfmMaterialSearch::modeSelect);
  dlg.setPreselected(nullptr, 0);
  dlg.show();
  QHeaderView* header = dlg.vtMaterials->header();
  EXPECT_EQ(header->sortIndicatorSection(), -1);  // registry order, no title marked
  const auto click = [&](int column) {
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
  };
  // The fixed thickness of each top-level material row.
  const auto thicknesses = [&] {
    std::vector<double> out;
    for (int i = 0; i < dlg.vtMaterials->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = dlg.vtMaterials->topLevelItem(i);
      if (row->childCount() > 0) continue;  // its children are sorted too, so its first child changes
      out.push_back(double(
          static_cast<const TMaterial*>(row->data(0, Qt::UserRole).value<const void*>())->FixedThickness()));
    }
    return out;
  };
  click(TfmMaterialSearch::colThickness);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  {
    // The sort column's cells have their light background; the others not.
    dlg.vtMaterials->setCurrentItem(nullptr);
    const QImage shot = dlg.vtMaterials->viewport()->grab().toImage();
    const int y = dlg.vtMaterials->visualItemRect(dlg.vtMaterials->topLevelItem(1)).center().y();
    const auto cellEnd = [&](int column) {
      return shot.pixelColor(header->sectionViewportPosition(column) + header->sectionSize(column) - 3, y);
    };
    EXPECT_EQ(cellEnd(TfmMaterialSearch::colThickness), QColor(0xF7, 0xF7, 0xF7));
    EXPECT_NE(cellEnd(TfmMaterialSearch::colDate), QColor(0xF7, 0xF7, 0xF7));
  }
  const std::vector<double> up = thicknesses();
  EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
  EXPECT_LT(up.front(), up.back());
  QTest::qWait(QApplication::doubleClickInterval() + 50);  // a second click, not a double click
  click(TfmMaterialSearch::colThickness);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  const std::vector<double> down = thicknesses();
  EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
  dlg.FillMaterialList();  // as after a material was added
  EXPECT_EQ(thicknesses(), down);
  // No number is cut (a mean diffusion resistance of 1,000,000.00 among them).
  const int margins = 2 * (dlg.vtMaterials->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
  for (QTreeWidgetItemIterator it(dlg.vtMaterials); *it; ++it)
    for (int c : {TfmMaterialSearch::colThickness, TfmMaterialSearch::colConductivity,
                  TfmMaterialSearch::colMuMean, TfmMaterialSearch::colDate})
      EXPECT_LE(dlg.vtMaterials->fontMetrics().horizontalAdvance((*it)->text(c)) + margins,
                dlg.vtMaterials->columnWidth(c))
          << (*it)->text(c).toStdString();

  // Typing: the whole text of a material of fixed thickness selects a row of that text (the view passes
  // each key's text on; the names hold accented letters, which the key simulation cannot type).
  const TMaterial* board = s.shipped(true);
  ASSERT_TRUE(board);
  dlg.vtMaterials->setFocus();
  for (const QChar c : MaterialTypingText(*board).toLower()) dlg.vtMaterials->keyboardSearch(QString(c));
  ASSERT_TRUE(dlg.selectedMaterial());
  EXPECT_EQ(MaterialTypingText(*dlg.selectedMaterial()), MaterialTypingText(*board));
  // Keys typed on the list: a new text after a pause.
  QTest::qWait(QApplication::keyboardInputInterval() + 50);
  QTest::keyClicks(dlg.vtMaterials, QStringLiteral("zi"));
  EXPECT_TRUE(dlg.selectedMaterial()->TranslatedName().startsWith("Zi"));  // the shipped zinc sheets
  QTest::keyClicks(dlg.vtMaterials, QStringLiteral("qqq"));  // no name goes on so: the row stays
  EXPECT_TRUE(dlg.selectedMaterial()->TranslatedName().startsWith("Zi"));
  // The name of a group row selects one of its materials, never the group row.
  for (int i = 0; i < dlg.vtMaterials->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* group = dlg.vtMaterials->topLevelItem(i);
    if (group->childCount() == 0 || group->isHidden()) continue;
    QTest::qWait(QApplication::keyboardInputInterval() + 50);  // a new text
    dlg.vtMaterials->keyboardSearch(group->text(TfmMaterialSearch::colName));
    EXPECT_NE(dlg.selectedMaterial(), nullptr) << group->text(0).toStdString();
    break;
  }

  // With the main window's millimetres the list's fixed thicknesses, its title and the input are in mm.
  TfmMaterialSearch mm(s.registry.get(), TfmMaterialSearch::modeSelect);
  mm.setThicknessInMillimetres(true);
  mm.setPreselected(board, 0);
  EXPECT_EQ(mm.vtMaterials->headerItem()->text(TfmMaterialSearch::colThickness), "Epaisseur [mm]");
  EXPECT_EQ(mm.vtMaterials->currentItem()->text(TfmMaterialSearch::colThickness),
            QString::number(double(board->FixedThickness()) * 1000));
  EXPECT_EQ(mm.cbThickUnit->currentText(), "[mm]");
  EXPECT_DOUBLE_EQ(double(mm.seThickness->Value()), double(board->FixedThickness()) * 1000);
}

// The LCA column sorts by the data version the project computes with, the one whose ticks it shows; a
// locked material is maroon in every column.
TEST(MaterialSearch, LCAColumnSortsByTheActiveDataVersionAndLockedRowsAreMaroon) {
  Scene s;
  // The project computes with ÖKOBAUDAT 2016, which links one user material only; KBOB 2022 v7 links many
  // shipped ones but not that one.
  const TLCADataVersion active = datOko2016;
  s.services.dataVersion = active;
  TSimpleMatEditRec rec;
  s.registry->FillSimpleMatEditRec(rec, nullptr, s.shipped(true), mdbGrpOthers);
  rec.display = QStringList{"Oko", "Oko", "Oko", "Oko"};
  rec.LCACodes.fill(QString());
  rec.LCACodes[active] = NewGUIDString();
  s.registry->CreateNewMaterial(rec, matorgUser);
  ASSERT_TRUE(rec.mat && rec.mat->IsLCAOk(active) && !rec.mat->IsLCAOk(datKBOB2022v7));
  TfmMaterialSearch dlg(s.registry.get(), TfmMaterialSearch::modeSelect);
  dlg.setPreselected(nullptr, 0);
  dlg.vtMaterials->sortByColumn(TfmMaterialSearch::colLCA, Qt::AscendingOrder);
  std::vector<bool> linked;
  for (int i = 0; i < dlg.vtMaterials->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = dlg.vtMaterials->topLevelItem(i);
    const QTreeWidgetItem* first = row->childCount() > 0 ? row->child(0) : row;
    const auto* m = static_cast<const TMaterial*>(first->data(0, Qt::UserRole).value<const void*>());
    ASSERT_NE(m, nullptr);
    linked.push_back(m->IsLCAOk(active));
  }
  EXPECT_TRUE(std::is_sorted(linked.begin(), linked.end())) << "rows without a code before rows with one";

  int locked = 0;
  for (QTreeWidgetItemIterator it(dlg.vtMaterials); *it; ++it) {
    const auto* m = static_cast<const TMaterial*>((*it)->data(0, Qt::UserRole).value<const void*>());
    if (!m || !m->Locked() || !m->ParentMaterial()->IsStillForSale(m->CountryCode())) continue;
    ++locked;
    for (int c = 0; c < TfmMaterialSearch::ColumnCount; ++c)
      EXPECT_EQ((*it)->foreground(c).color(), QColor(0x80, 0x00, 0x00)) << c;
  }
  EXPECT_GT(locked, 0);
}

// The hidden columns hold the KBOB id and name of a material's LCA code, so that the export carries them.
TEST(MaterialSearch, HiddenColumnsHoldTheLCAReferenceEntry) {
  Scene s;
  s.services.programFolder = testsupport::programDir() + "/";
  s.services.SetConfString(CipherKeySetting(TCipherKey::LCAData), dmlcatest::shippedKeySetting(),
                           kCipherKeySection);
  TdmLCA lca;
  TdmLCA* previous = SetDmLCA(&lca);
  lca.Init(dmlcatest::lcaPath(), dmlcatest::predimPath());
  ASSERT_TRUE(
      lca.Connect(dmlcatest::lcaPath(), cnMinergieEco, dmlcatest::optionsFor(datKBOB2022v7), QString(), 0));
  {
    TfmMaterialSearch dlg(s.registry.get(), TfmMaterialSearch::modeSelect);
    dlg.setPreselected(nullptr, 0);
    int linked = 0;
    for (QTreeWidgetItemIterator it(dlg.vtMaterials); *it; ++it) {
      const auto* m = static_cast<const TMaterial*>((*it)->data(0, Qt::UserRole).value<const void*>());
      TGUID guid;
      if (!m || !TryStrToGUIDEx(m->LCACode(datKBOB2022v7), guid)) continue;
      const QString id = lca.GetID(guid, LCAmat);
      EXPECT_EQ((*it)->text(TfmMaterialSearch::colKbobId), id) << m->TranslatedName().toStdString();
      EXPECT_EQ((*it)->text(TfmMaterialSearch::colKbobName), lca.GetName(guid, LCAmat, 0, false, false));
      linked += !id.isEmpty();
    }
    EXPECT_GT(linked, 10);  // the shipped library links most of its materials
  }
  SetDmLCA(previous);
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

// ---------------------------------------------------------------------------------------------------------
// LCA codes of a material

namespace {

const QString kEntryA = QStringLiteral("{11111111-2222-4333-8444-555555555555}");
const QString kEntryB = QStringLiteral("{AAAAAAAA-2222-4333-8444-555555555555}");

// Two entries under one category, the second obsolete, for one data version.
TLCAVersionReference smallReference() {
  TLCAVersionReference ref;
  ref.loaded = true;
  ref.categoriesXml = QStringLiteral(
      "<categories><category id=\"10\" level=\"0\" kbob_id=\"01\" name=\"Béton\">"
      "<category id=\"11\" level=\"1\" kbob_id=\"\" name=\"Prêt\"/></category></categories>");
  const auto entry = [&](const QString& guid, const char* name, const char* categ, bool old) {
    auto e = std::make_unique<TLCAMatInfo>();
    e->isMat = true;
    e->isOld = old;
    e->guid = guid;
    e->name = QString::fromUtf8(name);
    e->kbob_id = QStringLiteral("01.002");
    e->categID = QString::fromLatin1(categ);
    e->unitRef = QStringLiteral("kg");
    e->impacts[1] = 0.123456;
    ref.entries.push_back(std::move(e));
  };
  entry(kEntryA, "Béton C25", "11", false);
  entry(kEntryB, "Béton ancien", "11", true);
  for (int i = 0; i < 4; ++i) ref.indicators[size_t(i)] = {QStringLiteral("ind%1").arg(i + 1), "[x/kg]", 2};
  return ref;
}

}  // namespace

TEST(LCACodes, LinksChosenUnlinkedAndDeclaredIdenticalPerVersion) {
  FakeTharmelServices services;
  TfmLCACodes dlg;
  for (TLCADataVersion dv : {datKBOB2022v5, datKBOB2022v6, datKBOB2022v62, datKBOB2022v7})
    dlg.setReference(dv, smallReference());
  TLCADataVersionLCACode codes;
  codes[datKBOB2022v5] = kEntryA;
  const QString lux = QString::fromLatin1(LuxInsulationTable[3].guid);
  dlg.Prepare(codes, lux, "eco2", {"gwp=1.5", "Ienv=2", "ecoProduct=eco2"});
  // Newer versions identical to v5; older ones without a link.
  EXPECT_TRUE(dlg.row(datKBOB2022v7).identical->isChecked());
  EXPECT_FALSE(dlg.row(datKBOB2011).identical->isVisibleTo(&dlg));
  EXPECT_EQ(dlg.linkText(datKBOB2022v7), QString::fromUtf8("Béton C25"));
  EXPECT_EQ(dlg.linkText(datKBOB2011), QString::fromUtf8("Aucun lien!"));
  EXPECT_EQ(dlg.linkText(datKBOB2016), QString::fromUtf8("Lien précédent non défini!"));
  EXPECT_FALSE(dlg.row(datKBOB2022v7).unlink->isEnabled());
  EXPECT_TRUE(dlg.ck__InsulationIEco12->isChecked());
  EXPECT_EQ(dlg.luxInsulation(), lux);

  // Choosing: the tree holds the category path and the obsolete node, the current entry selected.
  dlg.EditVersion(datKBOB2022v5);
  EXPECT_TRUE(dlg.choosing());
  EXPECT_FALSE(dlg.bb__Ok->isEnabled());
  ASSERT_EQ(dlg.tvData->topLevelItemCount(), 2);
  EXPECT_EQ(dlg.tvData->topLevelItem(0)->text(0),
            QString::fromUtf8("01   Béton"));  // kbob id of 2 characters
  ASSERT_TRUE(dlg.tvData->currentItem());
  EXPECT_EQ(dlg.tvData->currentItem()->text(0), QString::fromUtf8("Béton C25 (01.002)"));
  dlg.tvData->setCurrentItem(dlg.tvData->topLevelItem(0));  // a category cannot be accepted
  EXPECT_FALSE(dlg.bbEditOk->isEnabled());
  EXPECT_FALSE(dlg.AcceptEntry());
  ASSERT_TRUE(dlg.selectEntry(kEntryB));
  EXPECT_TRUE(dlg.AcceptEntry());
  EXPECT_FALSE(dlg.choosing());
  EXPECT_TRUE(dlg.bb__Ok->isEnabled());
  EXPECT_EQ(dlg.codes()[datKBOB2022v5], kEntryB);
  EXPECT_EQ(dlg.linkText(datKBOB2022v62), QString::fromUtf8("Béton ancien"));

  // A version's own link; another declared identical again; one unlinked.
  dlg.EditVersion(datKBOB2022v7);
  ASSERT_TRUE(dlg.selectEntry(kEntryA));
  dlg.AcceptEntry();
  EXPECT_FALSE(dlg.row(datKBOB2022v7).identical->isChecked());
  dlg.SetIdentical(datKBOB2022v6, false);
  dlg.Unlink(datKBOB2022v6);
  EXPECT_EQ(dlg.linkText(datKBOB2022v6), QString::fromUtf8("Aucun lien!"));
  dlg.SetIdentical(datKBOB2022v6, true);
  EXPECT_EQ(dlg.linkText(datKBOB2022v6), QString::fromUtf8("Béton ancien"));
  // Identical with nothing older linked.
  dlg.SetIdentical(datKBOB2012, true);
  EXPECT_EQ(dlg.linkState(datKBOB2012), TLCALinkState::NoPrevious);

  // Manufacturer rows: Swiss and Luxembourg, none for the eco-product line.
  EXPECT_TRUE(dlg.findChild<TNumericEdit*>("enManufValuegwp"));
  EXPECT_TRUE(dlg.findChild<TNumericEdit*>("enManufValueIenv"));
  EXPECT_FALSE(dlg.findChild<TNumericEdit*>("enManufValueecoProduct"));
  EXPECT_TRUE(dlg.setManufacturerValue("GWP", 3.25));
  EXPECT_FALSE(dlg.setManufacturerValue("ubp", 1));
  EXPECT_EQ(dlg.manufacturer(), QStringList({"gwp=3.25", "Ienv=2", "ecoProduct=eco2"}));
  dlg.ck__InsulationIEco12->setChecked(false);
  EXPECT_TRUE(dlg.luxInsulation().isEmpty());

  dlg.SetIdentical(datKBOB2014, false);
  dlg.Confirm();
  EXPECT_TRUE(dlg.confirmed());
  EXPECT_EQ(dlg.codes()[datKBOB2022v5], kEntryB);
  EXPECT_TRUE(dlg.codes()[datKBOB2022v6].isEmpty());
  EXPECT_EQ(dlg.codes()[datKBOB2022v7], kEntryA);
  EXPECT_TRUE(dlg.codes()[datKBOB2012].isEmpty());
  EXPECT_EQ(dlg.codes()[datKBOB2014], "-");
  EXPECT_TRUE(dlg.codes()[datKBOB2011].isEmpty());
}

// A stored manufacturer value that is no number is kept as it is and its field says so; the rows' buttons
// carry pictures and hints, no captions.
TEST(LCACodes, AnUnreadableManufacturerValueIsKeptAndTold) {
  FakeTharmelServices services;
  TfmLCACodes dlg;
  dlg.setReference(datKBOB2022v7, smallReference());
  TLCADataVersionLCACode codes;
  dlg.Prepare(codes, {}, {}, {"gwp=abc", "ubp=12.5"});
  auto* unreadable = dlg.findChild<TNumericEdit*>("enManufValuegwp");
  auto* readable = dlg.findChild<TNumericEdit*>("enManufValueubp");
  ASSERT_TRUE(unreadable && readable);
  EXPECT_TRUE(unreadable->property("invalid").toBool());
  EXPECT_TRUE(unreadable->toolTip().contains("abc"));
  EXPECT_FALSE(readable->property("invalid").toBool());
  dlg.Confirm();
  EXPECT_EQ(dlg.manufacturer(), QStringList({"gwp=abc", "ubp=12.5"}));
  for (TLCADataVersion dv : {datKBOB2022v7, datOko2016, datLux2016}) {
    EXPECT_TRUE(dlg.row(dv).edit->text().isEmpty());
    EXPECT_FALSE(dlg.row(dv).edit->icon().isNull());
    EXPECT_FALSE(dlg.row(dv).edit->toolTip().isEmpty());
    EXPECT_TRUE(dlg.row(dv).unlink->text().isEmpty());
    EXPECT_FALSE(dlg.row(dv).unlink->icon().isNull());
  }
}

TEST(LCACodes, ReadsEveryVersionOfTheShippedReferenceData) {
  FakeTharmelServices services;
  services.programFolder = testsupport::programDir() + "/";
  services.SetConfString(CipherKeySetting(TCipherKey::LCAData), dmlcatest::shippedKeySetting(),
                         kCipherKeySection);
  TfmLCACodes dlg;
  TLCACalcOptions options;
  dlg.LoadVersionReferenceData(testsupport::programDir() + "/LCA/", options, 0);
  for (TLCADataVersion dv : {datKBOB2022v7, datKBOB2016, datOko2016, datLux2016}) {
    SCOPED_TRACE(int(dv));
    const TLCAVersionReference& ref = dlg.reference(dv);
    ASSERT_TRUE(ref.loaded);
    EXPECT_TRUE(ref.categoriesXml.contains("<category"));
    EXPECT_GT(ref.entries.size(), 10u);
    EXPECT_FALSE(ref.indicators[0].name.isEmpty());
  }
  // A shipped entry of the newest version is found and named in its row.
  const TLCAVersionReference& newest = dlg.reference(datKBOB2022v7);
  const TLCAMatInfo* some = nullptr;
  for (const auto& e : newest.entries)
    if (e->isMat && !e->isOld && IsLinkingCode(e->guid)) {
      some = e.get();
      break;
    }
  ASSERT_TRUE(some);
  TLCADataVersionLCACode codes;
  codes[datKBOB2022v7] = some->guid;
  dlg.Prepare(codes, {}, {}, {});
  EXPECT_EQ(dlg.linkText(datKBOB2022v7), some->name);
  dlg.EditVersion(datKBOB2022v7);
  ASSERT_TRUE(dlg.tvData->currentItem());
  EXPECT_TRUE(dlg.tvData->currentItem()->text(0).startsWith(some->name));
  dlg.CancelEntry();
  renderLanguages(services, "lca_codes", [&] {
    auto w = std::make_unique<TfmLCACodes>();
    w->setReference(datKBOB2022v7, smallReference());
    w->Prepare(codes, QString::fromLatin1(LuxInsulationTable[0].guid), {}, {"gwp=1", "Ienv=2"});
    w->resize(900, 640);
    return w;
  });
}

TEST(MaterialSearch, DataPageEditsLCACodesDeletesAllAndExports) {
  Scene s;
  const TMaterial* mine = s.userMaterial("Mine");
  const TMaterial* other = s.userMaterial("Other");
  ASSERT_TRUE(mine && other);
  TfmMaterialSearch dlg(s.registry.get(), TfmMaterialSearch::modeBrowse);
  dlg.setPreselected(nullptr, 0);
  EXPECT_FALSE(dlg.meExportMaterialsToCSV->isVisible());  // browsing: developer mode only
  // "Editer LCA" only while editing; the edited record's codes come back.
  ASSERT_TRUE(dlg.selectMaterial(mine));
  EXPECT_FALSE(dlg.bbMat__EditCodeLCA->isVisibleTo(&dlg));
  int asked = 0;
  dlg.setLCACodesEditor([&](QWidget*, TSimpleMatEditRec& r) {
    ++asked;
    r.LCACodes[datKBOB2022v7] = kEntryA;
    return true;
  });
  dlg.EditMaterial();
  ASSERT_TRUE(dlg.isEditing());
  EXPECT_TRUE(dlg.bbMat__EditCodeLCA->isVisibleTo(&dlg));
  dlg.bbMat__EditCodeLCA->click();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(dlg.isEditing());
  ASSERT_TRUE(dlg.ConfirmEdit());
  EXPECT_EQ(mine->LCACodes()[datKBOB2022v7], kEntryA);

  // Every row, children included, as CSV.
  QTemporaryDir out;
  const QString csv = out.filePath("materials.csv");
  s.services.shown.clear();
  ASSERT_TRUE(dlg.ExportMaterialsToCSV(csv));
  EXPECT_EQ(s.services.shown, QStringList{"Exportation CSV terminée : " + csv});  // the user is told
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.contains(dlg.vtMaterials->headerItem()->text(0)));
  EXPECT_TRUE(text.contains("Other"));
  EXPECT_TRUE(text.contains("Mine"));

  // "Supprimer tous les matériaux Custom": No keeps them; Yes deletes what no construction uses.
  auto cons = std::make_unique<TConstructionMaterialDB>();
  cons->id = "11111111-2222-4333-8444-555555555556";
  cons->construction()->Construction =
      QStringLiteral("x;") + other->ParentMatLayer()->id + QStringLiteral(";y");
  std::unique_ptr<TBasicMaterialDB> base(cons.release());
  ASSERT_GE(s.registry->AddMaterialDBInDB(base, s.registry->GetCustMaterialsDB(true)), 0);
  const int before = s.registry->mctCount();
  s.services.answer = mbNo;
  EXPECT_EQ(dlg.DeleteAllMaterials(matorgUser), -1);
  EXPECT_EQ(s.registry->mctCount(), before);
  s.services.answer = mbYes;
  s.services.shown.clear();
  EXPECT_EQ(dlg.DeleteAllMaterials(matorgUser), 1);
  EXPECT_EQ(s.registry->mctCount(), before - 1);
  ASSERT_EQ(s.services.shown.size(), 2);
  EXPECT_FALSE(s.services.shown[0].contains("XXX")) << s.services.shown[0].toStdString();
  EXPECT_TRUE(s.services.shown[1].startsWith("1 ")) << s.services.shown[1].toStdString();
  EXPECT_TRUE(s.services.shown[1].contains(" 1 ")) << s.services.shown[1].toStdString();  // one left
  EXPECT_FALSE(dlg.selectMaterial(mine));
  EXPECT_TRUE(dlg.selectMaterial(other));
  EXPECT_TRUE(dlg.modifiedLibraries());
}

}  // namespace forms_gui_test_material_search
