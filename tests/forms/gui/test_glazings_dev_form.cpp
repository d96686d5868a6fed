// The glazing catalogue editor and the developer test form, offscreen: a glazing made by the user is named
// in every language, stored and found again by a new catalogue over the same folders (a restart); a changed
// kind and refused values; locked entries stay unchanged; the titles sort the grid by one or several columns.
// The developer form prints its texts for a construction string and merges an old LCA file without writing
// it.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "FakeTharmelServices.h"
#include "TestPaths.h"
#include "uConstructionString.h"
#include "uGlazing.h"
#include "uMaterialList.h"
#include "uNumericEdit.h"
#include "uTranslater.h"
#include "ufmGlazings.h"
#include "ufmTest.h"

namespace forms_gui_test_glazings_dev_form {

namespace {

class Services : public FakeTharmelServices {
 public:
  QStringList shown;
  int MessageDlgEx(const QString& ident, const QString& msg, TMsgDlgType, TMsgDlgButtons, int) override {
    shown << (ident.isEmpty() ? msg : ident);
    return mbOK;
  }
};

std::unique_ptr<TGlazingList> catalogue(const QString& custom, TTranslater* names) {
  auto list = std::make_unique<TGlazingList>(testsupport::programDir() + "/GLZ", custom, names);
  EXPECT_TRUE(list->loadFromGL4(list->MainFolder() + "glazings.GL4", nullptr));
  list->loadFromGL4(list->GetCustomFilename(), nullptr);
  return list;
}

void nameAll(TfmGlazings& form, const QString& name) {
  for (int i = 0; i < form.sgNames->rowCount(); ++i)
    form.sgNames->item(i, 1)->setText(name + QString::number(i));
}

}  // namespace

TEST(GlazingEditor, OwnGlazingIsStoredAndSurvivesARestart) {
  QLocale::setDefault(QLocale::c());
  Services services;
  QTemporaryDir dir;
  TTranslater names{static_cast<TTranslaterDico*>(nullptr), 0};
  names.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
  auto list = catalogue(dir.path(), &names);
  const int shipped = list->count();
  QString key;
  {
    TfmGlazings form(nullptr, list.get());
    EXPECT_EQ(form.rowCount(), shipped);
    // Shipped entries are locked.
    EXPECT_FALSE(form.bb__Modify->isEnabled());
    EXPECT_FALSE(form.Modify());
    form.Add();
    ASSERT_TRUE(form.isEditing());
    EXPECT_FALSE(form.bbOk->isEnabled());  // no names yet
    nameAll(form, "Triple test ");
    form.sgNames->item(2, 1)->setText("  \t");
    EXPECT_FALSE(form.bbOk->isEnabled());  // a blank name
    nameAll(form, "Triple test ");
    EXPECT_TRUE(form.bbOk->isEnabled());
    form.edU->SetValue(0.6L);
    form.edGg->SetValue(0.5L);
    // A value beyond its range is refused as it is typed: the field keeps the end of the range.
    form.edGp->SetValue(1.2L);
    EXPECT_DOUBLE_EQ(double(form.edGp->Value()), 1.0);
    form.edU->SetValue(150);
    EXPECT_DOUBLE_EQ(double(form.edU->Value()), 100.0);
    form.edU->SetValue(0.6L);
    EXPECT_EQ(list->count(), shipped);
    form.edGp->SetValue(1);
    form.edTLum->SetValue(0);
    ASSERT_TRUE(form.Post()) << form.lastMessage().toStdString();
    TGlazing* g = form.SelectedGlazing();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->GetTranslatedName(2), "Triple test 2");
    EXPECT_EQ(g->FsrcType, kGlzSrcUser);
    EXPECT_EQ(g->FData.Type_GLZ, kGlzKindGlazing);
    EXPECT_DOUBLE_EQ(double(g->FData.Kie), 0.6);
    EXPECT_EQ(list->count(), shipped + 1);
    key = g->FUqName;

    // Change it into a collector.
    ASSERT_TRUE(form.Modify());
    form.ckGlazing->setChecked(false);
    form.ckCollector->setChecked(true);
    ASSERT_TRUE(form.Post());
    EXPECT_EQ(form.SelectedGlazing()->FData.Type_GLZ, kGlzKindCollector);
    for (const char* lang : {"de", "en"})
      form.grab().save(QDir::currentPath() + QString("/fmGlazings-%1.png").arg(lang));
  }
  // A restart: a new catalogue over the same folders holds the glazing as changed last.
  auto again = catalogue(dir.path(), &names);
  TGlazing* back = again->FindByName(key, false);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetTranslatedName(1), "Triple test 1");
  EXPECT_EQ(back->FData.Type_GLZ, kGlzKindCollector);
  // ShowGlazings leaves the table on its row for a glazing it does not list.
  TfmGlazings form(nullptr, again.get());
  TGlazing* first = form.SelectedGlazing();
  TGlazing stranger(again.get());
  form.SetSelectedGlazing(&stranger);
  EXPECT_EQ(form.SelectedGlazing(), first);
  form.SetSelectedGlazing(back);
  EXPECT_EQ(form.SelectedGlazing(), back);
  EXPECT_TRUE(form.bb__Modify->isEnabled());
  QLocale::setDefault(QLocale::system());
}

// A click on a title sorts by its column, a second click turns the order round; Ctrl+click adds a column as
// a further key, so rows equal in the first column follow the second. The current glazing stays current.
TEST(GlazingEditor, ColumnTitlesSortByOneOrSeveralColumns) {
  Services services;
  TGlazingList list{QString(), QString(), nullptr};
  const struct {
    const char* name;
    double u;
    const char* supplier;
  } entries[] = {{"Alpha", 1.1, "Sud"}, {"Beta", 0.7, "nord"}, {"Gamma", 0.7, "Sud"}, {"delta", 1.1, "Nord"}};
  TGlazing* gamma = nullptr;
  for (const auto& e : entries) {
    auto g = std::make_unique<TGlazing>(&list);
    g->FUqName = TGlazing::GetNewUqName();
    g->FDisplayList[0] = e.name;
    g->FData.Kie = e.u;
    g->FSupplier = e.supplier;
    if (QLatin1String(e.name) == QLatin1String("Gamma")) gamma = g.get();
    list.Add(std::move(g));
  }
  TfmGlazings form(nullptr, &list);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.SetSelectedGlazing(gamma);
  QHeaderView* header = form.grGlazings->horizontalHeader();
  constexpr int kSupplier = 0, kName = 1, kU = 2;
  const struct {
    int column;
    Qt::KeyboardModifiers keys;
    QStringList fields;
    Qt::SortOrder order;
    QStringList shown;
  } steps[] = {
      {kU, Qt::NoModifier, {"U"}, Qt::AscendingOrder, {"Beta", "Gamma", "Alpha", "delta"}},
      {kSupplier,
       Qt::ControlModifier,
       {"U", "Supplier"},
       Qt::AscendingOrder,
       {"Beta", "Gamma", "delta", "Alpha"}},
      {kU, Qt::NoModifier, {"U", "Supplier"}, Qt::DescendingOrder, {"Alpha", "delta", "Gamma", "Beta"}},
      {kName, Qt::NoModifier, {"Name"}, Qt::AscendingOrder, {"Alpha", "Beta", "delta", "Gamma"}},
      {kName, Qt::NoModifier, {"Name"}, Qt::DescendingOrder, {"Gamma", "delta", "Beta", "Alpha"}},
      {kSupplier, Qt::NoModifier, {"Supplier"}, Qt::AscendingOrder, {"Beta", "delta", "Alpha", "Gamma"}},
  };
  EXPECT_EQ(form.sortFields(), QStringList{"Name"});
  for (const auto& s : steps) {
    SCOPED_TRACE(s.fields.join(u';').toStdString());
    const QPoint at(header->sectionViewportPosition(s.column) + header->sectionSize(s.column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, s.keys, at);
    EXPECT_EQ(form.sortFields(), s.fields);
    EXPECT_EQ(header->sortIndicatorSection(), s.column == kSupplier && s.fields.size() > 1 ? kU : s.column);
    EXPECT_EQ(header->sortIndicatorOrder(), s.order);
    QStringList shown;
    for (int r = 0; r < form.grGlazings->rowCount(); ++r) shown << form.grGlazings->item(r, kName)->text();
    EXPECT_EQ(shown, s.shown);
    EXPECT_EQ(form.SelectedGlazing(), gamma);
  }
}

TEST(DeveloperForm, PrintsItsTextsForAConstructionAndMergesAnLCAFileIntoItsTableWrittenBack) {
  QLocale::setDefault(QLocale::c());
  Services services;
  QTemporaryDir dir;
  TTranslater names{static_cast<TTranslaterDico*>(nullptr), 0};
  names.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
  TMaterialList registry(dir.path() + "/", dir.path() + "/", &names, nullptr);
  ASSERT_GE(registry.AddMaterialsDB(testsupport::programDir() + "/MCT/VitrelGeneric.cel", matorgApplication,
                                    false, true, nullptr),
            0);
  TfmTest form(nullptr, &registry);
  form.Matrix();
  const QString matrix = form.Memo1->toPlainText();
  EXPECT_TRUE(matrix.contains("construction thicknesses:"));
  EXPECT_TRUE(matrix.contains("Layer 0\t0\t0.015\t0.175\t0.16\t0.005")) << matrix.toStdString();
  // The default construction has two sections, of four and five layers; the fifth layer named by its
  // material without country is found too.
  EXPECT_TRUE(matrix.contains("Layer 1\t0\t0.015\t0.175\t0.08\t0.08\t0.005")) << matrix.toStdString();
  EXPECT_EQ(matrix.count("Layer 1\t"), 3) << matrix.toStdString();
  TMatSections defaults;
  ASSERT_TRUE(StrToMatSections(&registry, form.edConstruction->text(), defaults));
  ASSERT_EQ(defaults.size(), 2u);
  EXPECT_EQ(defaults[0].layers.size(), 4u);
  ASSERT_EQ(defaults[1].layers.size(), 5u);
  for (const TMatLayer& l : defaults[1].layers) EXPECT_NE(l.material, nullptr);
  ASSERT_NE(form.findChild<QPushButton*>("bbRestoreNonLCAValues"), nullptr);
  EXPECT_FALSE(form.findChild<QPushButton*>("bbRestoreNonLCAValues")->isEnabled());  // it has no action
  EXPECT_TRUE(matrix.contains("matrix positions"));
  form.Inhomogeneous();
  EXPECT_TRUE(form.Memo1->toPlainText().startsWith("U\t0.")) << form.Memo1->toPlainText().toStdString();
  form.Glaser();
  EXPECT_TRUE(form.Memo1->toPlainText().startsWith("Le composant"))
      << form.Memo1->toPlainText().toStdString();
  // An unreadable construction: headings only, and no Glaser text.
  form.edConstruction->setText("nonsense");
  form.Matrix();
  EXPECT_TRUE(form.Memo1->toPlainText().contains("construction thicknesses:"));
  form.Glaser();
  EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());

  const QString csv = dir.path() + "/old.csv";
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "GUID,Unit,Category,name_fr,name_de,ubp,nre,gwp\r\n"
      "{11111111-0000-0000-0000-000000000001},kg,0,Béton,Beton,100,1.5,0.1\r\n"
      "{11111111-0000-0000-0000-000000000002},m2,1,Verre,Glas,200,2.5,0.2\r\n");
  f.close();
  const QByteArray before = [&] {
    QFile r(csv);
    r.open(QIODevice::ReadOnly);
    return r.readAll();
  }();
  EXPECT_EQ(form.ImportLCACsv(csv), 2);
  // The file now holds the whole table, which the import reads back: merged by identifier, same values.
  QFile r(csv);
  ASSERT_TRUE(r.open(QIODevice::ReadOnly));
  const QByteArray after = r.readAll();
  r.close();
  EXPECT_NE(after, before);
  EXPECT_TRUE(after.contains("UqId")) << after.toStdString();
  EXPECT_EQ(form.ImportLCACsv(csv), 2);
  EXPECT_EQ(form.lcaTable().recordCount(), 2);
  ASSERT_TRUE(form.lcaTable().locate("UqId", "{11111111-0000-0000-0000-000000000002}", loCaseInsensitive));
  EXPECT_EQ(form.lcaTable().value("Name_Fr").toString(), "Verre");
  EXPECT_DOUBLE_EQ(form.lcaTable().value("ubp_total").toDouble(), 200);
  // A file of the old tool with one row, written to path.
  const auto oldFile = [&dir](const char* name, const char* row) {
    const QString path = dir.path() + "/" + name;
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray("GUID,Unit,Category,name_fr,name_de,ubp,nre,gwp\r\n") + row + "\r\n");
    return path;
  };
  // Another file read adds its rows to the same table, and that file takes them all.
  const QString more =
      oldFile("more.csv", "{11111111-0000-0000-0000-000000000003},kg,0,Bois,Holz,50,0.5,0.05");
  EXPECT_EQ(form.ImportLCACsv(more), 1);
  EXPECT_EQ(form.lcaTable().recordCount(), 3);
  TfmTest other(nullptr, &registry);
  EXPECT_EQ(other.ImportLCACsv(more), 3);
  // The table is the run's: a file read in a later opening of the form is written back with the rows of the
  // earlier imports.
  const QString later =
      oldFile("later.csv", "{11111111-0000-0000-0000-000000000004},kg,0,Acier,Stahl,900,9.5,0.9");
  {
    TfmTest again(nullptr, &registry);
    EXPECT_EQ(again.ImportLCACsv(later), 1);
    EXPECT_EQ(again.lcaTable().recordCount(), 4);
  }
  QFile l(later);
  ASSERT_TRUE(l.open(QIODevice::ReadOnly));
  const QByteArray written = l.readAll();
  for (const char* id : {"000000000001}", "000000000003}", "000000000004}"})
    EXPECT_TRUE(written.contains(id)) << id << "\n" << written.toStdString();
  QLocale::setDefault(QLocale::system());
}

}  // namespace forms_gui_test_glazings_dev_form
