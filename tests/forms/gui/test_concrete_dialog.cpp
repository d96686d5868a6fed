// The concrete calculator driven as a user would, on the shipped UVEK table (sample figures of
// data-src/lca/kbob2022/UVEK.csv) and the shipped generic recipes: typed quantities and steel change the
// shown results as the inventory computes them, generic recipes stay read-only, new and deleted recipes,
// what is saved on closing, the material values and the report.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "../../meImpacts/test_dmlca_support.h"
#include "uConstructionMaterial.h"
#include "uLCAConcrete.h"
#include "uLCAFiles.h"
#include "uMaterialList.h"
#include "uMemTableCsv.h"
#include "uNumericEdit.h"
#include "uTranslater.h"
#include "uTranslaterForFastReport.h"
#include "uTranslaterWidgets.h"
#include "ufmConcrete.h"
#include "ufmReportPreview.h"

namespace forms_gui_test_concrete_dialog {

namespace {

// UVEK figures per kg (CO2-eq): round gravel, sand, CEM I, water; the building process per m³; concrete
// disposal per kg.
constexpr double kGwpGravel = 0.004, kGwpSand = 0.0042, kGwpCemI = 0.83, kGwpWater = 0.0001;
// Disposal counts per kilogram of the whole concrete, steel included, so its share grows with the
// density, while the building process is added once per cubic metre whatever the quantities are.
constexpr double kGwpBuilding = 4.2, kGwpElim = 0.012, kGwpSteel = 0.68;

// Stands in for the message boxes: each question is answered at once with the preset answer, so no
// modal window blocks a test. What was asked is kept as the message's identifier or, when that is
// empty, as its text.
class AnsweringServices : public FakeTharmelServices {
 public:
  int answer = 0;
  QStringList shown;
  int MessageDlgEx(const QString& ident, const QString& msg, TMsgDlgType, TMsgDlgButtons, int) override {
    shown << (ident.isEmpty() ? msg : ident);
    return answer;
  }
};

// Sets up the world a dialog needs, so it must be declared before any TfmConcrete of the test:
// locals are destroyed in reverse order, and the dialog then goes while the services and the LCA
// data still exist. The same rule inside the struct places services before lca.
struct Scene {
  AnsweringServices services;
  TdmLCA lca;
  TdmLCA* previous = nullptr;
  QString userFile;

  Scene() {
    // Expected texts such as "2260.0" carry a decimal point; fixing the default locale keeps the
    // machine's own settings from changing how numbers are shown or read.
    QLocale::setDefault(QLocale::c());
    services.programFolder = testsupport::programDir() + "/";
    services.SetConfString(CipherKeySetting(TCipherKey::LCAData), dmlcatest::shippedKeySetting(),
                           kCipherKeySection);
    // The previous global pointer is remembered so that the destructor can put it back for the
    // tests that follow.
    previous = SetDmLCA(&lca);
    lca.Init(dmlcatest::lcaPath(), dmlcatest::predimPath());
    // A constructor cannot use ASSERT_TRUE, which returns from the function on failure; a failed
    // connection is therefore recorded and the test carries on.
    EXPECT_TRUE(
        lca.Connect(dmlcatest::lcaPath(), cnMinergieEco, dmlcatest::optionsFor(datKBOB2022v7), QString(), 0));
    userFile = ConcreteUserRecipesFile();
  }
  // The body runs before the members are destroyed, so the global pointer has left lca by the time
  // lca goes away.
  ~Scene() {
    SetDmLCA(previous);
    QLocale::setDefault(QLocale::system());
  }
  // One recipe of the user's: 1000 kg round gravel, 800 kg sand, 300 kg CEM I, 160 kg water, nothing else.
  void writeUserRecipe() {
    // The record is written straight to the file, past the dialog, so this has to be called before
    // the dialog is constructed. Columns not set here are left as the new record has them. The
    // final ASSERT leaves only this helper, not the calling test.
    TMemTable t;
    DefineLCATable(t, TLCATableKind::ConcreteRecipes);
    t.append();
    t.setValue("id", "U1");
    t.setValue("readonly", false);
    t.setValue("name_fr", "Mon béton");
    t.setValue("use", "building");
    t.setValue("gravelRound", 1000);
    t.setValue("sand", 800);
    t.setValue("cement", 300);
    t.setValue("water", 160);
    t.setValue("cementType", "CEM I");
    t.setValue("steelunit", 0);
    t.post();
    ASSERT_TRUE(SaveConcreteRecipes(userFile, t));
  }
};

// A file that cannot be opened gives an empty array, the same as an empty file, so a comparison
// with non-empty expected bytes fails in both cases.
QByteArray fileBytes(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Selecting all makes the first key replace the old text. The keys arrive one by one, so the
// dialog reacts to each intermediate text: "900" passes through 9 and 90 before it reaches 900.
void typeInto(QLineEdit* ed, const QString& text) {
  ed->setFocus();
  ed->selectAll();
  QTest::keyClicks(ed, text);
}

// Formats an expected value with three decimals, as the result field shows it, so the tests
// compare texts and cover the rounding too.
QString gwp(double value) {
  return QString::number(value, 'f', 3);
}

}  // namespace

TEST(ConcreteDialog, TypedQuantitiesAndSteelChangeTheShownResults) {
  Scene s;
  s.writeUserRecipe();
  TfmConcrete dlg;
  // The existence of a user recipe decides the start: the dialog opens on the user's table rather
  // than on the generic one.
  ASSERT_TRUE(dlg.rbUserConcrete->isChecked());
  EXPECT_EQ(dlg.cbUserConcrete->currentText(), "Mon béton");
  EXPECT_EQ(dlg.edName->text(), "Mon béton");
  EXPECT_EQ(dlg.cbCement->currentText(), "CEM I");

  // Per cubic metre: 4 + 3.36 + 249 + 0.016 + 4.2 = 260.576. Cement makes up nearly all of it. The
  // masses add up to 1000 + 800 + 300 + 160 = 2260 kg, which is the density expected below.
  const double manuf = 1000 * kGwpGravel + 800 * kGwpSand + 300 * kGwpCemI + 160 * kGwpWater + kGwpBuilding;
  EXPECT_EQ(dlg.edDensity->text(), "2260.0");
  // Disposal adds 2260 * 0.012 = 27.12, so the field reads 287.696; the manufacture-only choice
  // below takes that part away again and leaves 260.576.
  EXPECT_EQ(dlg.edGWP->text(), gwp(manuf + 2260 * kGwpElim));  // with elimination at start
  QTest::mouseClick(dlg.rbManufOnly, Qt::LeftButton);
  EXPECT_EQ(dlg.edGWP->text(), gwp(manuf));

  // 100 kg more sand.
  typeInto(dlg.edQuantity[2], "900");
  EXPECT_DOUBLE_EQ(dlg.userRecipes().value("sand").toDouble(), 900);
  EXPECT_EQ(dlg.edDensity->text(), "2360.0");
  EXPECT_EQ(dlg.edGWP->text(), gwp(manuf + 100 * kGwpSand));
  QTest::mouseClick(dlg.rbManufElim, Qt::LeftButton);
  // Both parts move with the sand: manufacture rises by 0.42 to 260.996, and disposal now covers
  // 2360 kg, or 28.32, which gives 289.316.
  EXPECT_EQ(dlg.edGWP->text(), gwp(manuf + 100 * kGwpSand + 2360 * kGwpElim));

  // A text that is no number leaves the recipe with the last number typed.
  typeInto(dlg.edQuantity[2], "9x");
  // The value is 9 and not 900 because the key "9" had already been taken over as a number; the
  // "x" after it made the text invalid and changed nothing in the table.
  EXPECT_DOUBLE_EQ(dlg.userRecipes().value("sand").toDouble(), 9);

  typeInto(dlg.edQuantity[2], "900");
  // 1 % steel by volume: the rest shrinks to 0.99, 78.5 kg of steel join.
  QTest::mouseClick(dlg.rbSteelPercent, Qt::LeftButton);
  // Steel is entered in one unit at a time: choosing the percentage opens its field and closes the
  // one in kilograms.
  EXPECT_TRUE(dlg.edSteelPercent->isEnabled());
  EXPECT_FALSE(dlg.edSteelKg->isEnabled());
  typeInto(dlg.edSteelPercent, "1");
  // One percent of a cubic metre of steel at 7850 kg/m³ weighs 78.5 kg, and the other materials
  // keep 2360 * 0.99 = 2336.4 kg, together 2414.9 kg.
  const double density = 2360 * 0.99 + 78.5;
  EXPECT_EQ(dlg.edDensity->text(), QString::number(density, 'f', 1));
  // The building process shrinks to 0.99 along with the materials: 258.386 for that part, 53.38
  // for the steel and 28.979 for disposing of 2414.9 kg, so the field shows 340.745.
  EXPECT_EQ(dlg.edGWP->text(), gwp(0.99 * (manuf + 100 * kGwpSand) + 78.5 * kGwpSteel + density * kGwpElim));

  // The chart: gravel, sand, cement, water, process and steel, coloured by their buttons.
  QStringList shown;
  // Components with no quantity get no slice, so a slice's index in the series is not its
  // position. The "position" property carries the real one and is what links a slice to its
  // colour.
  for (QPieSlice* slice : dlg.pieSeries()->slices()) {
    const int pos = slice->property("position").toInt();
    shown << QString::number(pos);
    EXPECT_EQ(slice->color(), dlg.colour(pos)) << pos;
  }
  EXPECT_EQ(shown, (QStringList{"0", "2", "5", "7", "10", "13"}));
  EXPECT_EQ(dlg.colour(2), QColor(255, 255, 0));
  EXPECT_EQ(dlg.colour(cepSteel), QColor(255, 0, 0));
  // Index 1 is the second slice, the sand at position 2. Its value is 0.99 * 900 * 0.0042 =
  // 3.7422, without disposal even though the elimination option is selected.
  EXPECT_NEAR(dlg.pieSeries()->slices()[1]->value(), 0.99 * 900 * kGwpSand, 1e-9);  // GWP chosen at start
  dlg.cbIndicator->setCurrentIndex(dlg.cbIndicator->findText("UBP"));
  // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
  // user, so the test emits it to make the dialog follow.
  emit dlg.cbIndicator->activated(dlg.cbIndicator->currentIndex());
  EXPECT_NEAR(dlg.pieSeries()->slices()[1]->value(), 0.99 * 900 * 9.5, 1e-6);  // sand: 9.5 UBP per kg
}

// A recipe file may hold more steel than the cubic metre (the fields stop at 7850 kg and 100 %, a file does
// not): the calculation takes the whole cubic metre as steel and the dialog says so under the steel.
TEST(ConcreteDialog, SteelOfARecipeFileBeyondTheCubicMetreIsCappedAndSaid) {
  Scene s;
  s.writeUserRecipe();
  TMemTable t;
  // The saved recipe is loaded, changed and saved again because the dialog's own field would not
  // accept 10000 kg.
  ASSERT_TRUE(LoadConcreteRecipes(s.userFile, t));
  t.first();
  t.edit();
  t.setValue("steelKgM3", 10000);
  t.post();
  ASSERT_TRUE(SaveConcreteRecipes(s.userFile, t));
  TfmConcrete dlg;
  // A child widget reports isVisible only when its window is shown too, so without this the check
  // on the notice would fail whatever the dialog had decided.
  dlg.show();
  ASSERT_TRUE(dlg.rbUserConcrete->isChecked());
  // 10000 kg would fill about 1.27 m³. With the share held at 1, nothing is left of the other
  // materials and the density is that of steel alone.
  EXPECT_EQ(dlg.edDensity->text(), "7850.0");
  EXPECT_TRUE(dlg.laSteelCapped->isVisible());
  EXPECT_FALSE(dlg.laSteelCapped->text().isEmpty());
  dlg.grab().save(QDir::currentPath() + "/fmConcrete-steel-capped.png");
  // 78.5 kg is one percent of the volume, well within the limit, so the notice has to disappear as
  // soon as the recipe fits again.
  typeInto(dlg.edSteelKg, "78.5");
  EXPECT_FALSE(dlg.laSteelCapped->isVisible());
  // The translator calls its after-translation hook with the language number: the dialog answers it.
  EXPECT_GE(dlg.metaObject()->indexOfMethod("AfterTranslate(int)"), 0);
}

// Works without Scene, because Scene would connect the LCA data; here the global pointer is null
// when the dialog is constructed, and the message already comes from the constructor.
TEST(ConcreteDialog, WithoutTheUVEKTableTheUserIsToldTheImpactsAreMissing) {
  AnsweringServices services;
  services.programFolder = testsupport::programDir() + "/";
  TdmLCA* previous = SetDmLCA(nullptr);
  {
    TfmConcrete dlg;
    EXPECT_EQ(services.shown.size(), 1);
    EXPECT_TRUE(dlg.lastMessage().contains("UVEK")) << dlg.lastMessage().toStdString();
    // Mass needs only the recipe's quantities and the impacts need the table, so the density stays
    // positive while the GWP remains zero.
    EXPECT_GT(dlg.inventory().density, 0);  // the recipe's mass is still known
    EXPECT_EQ(dlg.result().GWP, 0);
  }
  SetDmLCA(previous);
}

TEST(ConcreteDialog, GenericRecipesAreReadOnlyAndNewRecipesGoToTheUser) {
  Scene s;
  // With no user file the dialog has to start on the generic recipes, and the user's list is
  // disabled because it has nothing to offer.
  ASSERT_FALSE(QFile::exists(s.userFile));
  TfmConcrete dlg;
  ASSERT_TRUE(dlg.rbDefaultConcrete->isChecked());
  ASSERT_GT(dlg.genericRecipes().recordCount(), 1);
  EXPECT_EQ(dlg.cbDefaultConcrete->count(), dlg.genericRecipes().recordCount());
  EXPECT_FALSE(dlg.cbUserConcrete->isEnabled());
  for (QWidget* w :
       std::initializer_list<QWidget*>{dlg.edName, dlg.edQuantity[0], dlg.edLorry[2], dlg.cbCement,
                                       dlg.edSteelKg, dlg.rbSteelPercent, dlg.bbDelete})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(dlg.edDensity->text().toDouble() > 0);

  // Choosing the second generic recipe shows it.
  dlg.cbDefaultConcrete->setCurrentIndex(1);
  emit dlg.cbDefaultConcrete->activated(1);
  // The identifier is read before "New" is pressed, to show afterwards that the new recipe is a
  // copy of the generic one chosen here and not an empty record.
  const QString genericId = dlg.genericRecipes().value("id").toString();
  EXPECT_EQ(dlg.edName->text(), dlg.genericRecipes().value("name_fr").toString());

  QTest::mouseClick(dlg.bbNew, Qt::LeftButton);
  EXPECT_TRUE(dlg.rbUserConcrete->isChecked());
  ASSERT_EQ(dlg.userRecipes().recordCount(), 1);
  EXPECT_EQ(dlg.userRecipes().value("id").toString(), genericId);
  EXPECT_EQ(dlg.edName->text(), "nouveau");
  EXPECT_EQ(dlg.cbUserConcrete->currentText(), "nouveau");
  EXPECT_TRUE(dlg.edQuantity[0]->isEnabled());
  EXPECT_TRUE(dlg.bbDelete->isEnabled());
  // The name goes to the table and to the list entry while it is typed, without leaving the field.
  typeInto(dlg.edName, "Mon C30/37");
  EXPECT_EQ(dlg.userRecipes().value("name_fr").toString(), "Mon C30/37");
  EXPECT_EQ(dlg.cbUserConcrete->currentText(), "Mon C30/37");

  // Closing keeps the user's recipes.
  dlg.reject();
  TMemTable saved;
  ASSERT_TRUE(LoadConcreteRecipes(s.userFile, saved));
  ASSERT_EQ(saved.recordCount(), 1);
  EXPECT_EQ(saved.value("name_fr").toString(), "Mon C30/37");
  // The recipe was copied from a generic one that cannot be edited, so its own flag must be off in
  // the file, or the user could not change it after the next start.
  EXPECT_FALSE(saved.value("readonly").toBool());
}

// "Annuler" of a selection declines the recipe for the caller, not the recipe edits: the user's file keeps
// them as at every other close.
TEST(ConcreteDialog, CancelOfASelectionKeepsTheRecipeEditsAndOkHandsTheInventory) {
  Scene s;
  s.writeUserRecipe();
  {
    TfmConcrete dlg;
    // SelectConcrete runs a modal loop and returns only when the dialog closes. The timer is set
    // first and fires inside that loop; its click on a button is what ends the loop, and without
    // it the test would hang.
    QTimer::singleShot(0, &dlg, [&] {
      EXPECT_TRUE(dlg.btClose->isHidden());
      EXPECT_TRUE(dlg.btCreateMaterial->isHidden());
      typeInto(dlg.edQuantity[2], "900");
      QTest::mouseClick(dlg.btCancel, Qt::LeftButton);
    });
    TLCAInventory inv;
    EXPECT_EQ(dlg.SelectConcrete(inv), int(QDialog::Rejected));
    EXPECT_EQ(inv.entries.size(), 13u);  // built whatever the answer
  }
  {
    // Read only after the first dialog is gone, so the value can come from nowhere but the file.
    TMemTable saved;
    ASSERT_TRUE(LoadConcreteRecipes(s.userFile, saved));
    EXPECT_EQ(saved.value("sand").toDouble(), 900);
  }

  TfmConcrete dlg;
  QTimer::singleShot(0, &dlg, [&] {
    typeInto(dlg.edQuantity[0], "1100");
    QTest::mouseClick(dlg.btOK, Qt::LeftButton);
  });
  TLCAInventory inv;
  EXPECT_EQ(dlg.SelectConcrete(inv), int(QDialog::Accepted));
  ASSERT_EQ(inv.entries.size(), 13u);
  // The handed-over inventory holds the edited quantity: entry 0 is the round gravel, typed as
  // 1100 in place of 1000.
  EXPECT_EQ(inv.entries[0].quantity, 1100);
  TMemTable saved;
  ASSERT_TRUE(LoadConcreteRecipes(s.userFile, saved));
  EXPECT_EQ(saved.value("gravelRound").toDouble(), 1100);
}

TEST(ConcreteDialog, AFailedSaveKeepsTheDialogOpenUnlessTheUserLetsTheRecipesGo) {
  Scene s;
  s.writeUserRecipe();
  TfmConcrete dlg;
  dlg.show();
  typeInto(dlg.edQuantity[0], "1300");
  // The folder of the user's file is taken by a file: the recipes cannot be written.
  const QString folder = QFileInfo(s.userFile).absolutePath();
  // Removing the folder and creating a plain file with the same name makes saving fail without
  // relying on access rights, which may not bind every account.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  QFile blocker(folder);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();

  s.services.answer = mbNo;
  // Answering No refuses to lose the recipes: the dialog stays open and the typed 1300 is still in
  // the table, so the user can try again.
  dlg.reject();
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(s.services.shown.size(), 1);
  EXPECT_TRUE(s.services.shown[0].contains("Vos bétons n'ont pas pu être enregistrés"));
  EXPECT_EQ(dlg.userRecipes().value("gravelRound").toDouble(), 1300);

  // Yes accepts the loss, and the same call now closes the dialog although the file still cannot
  // be written.
  s.services.answer = mbYes;
  dlg.reject();
  EXPECT_FALSE(dlg.isVisible());
}

TEST(ConcreteDialog, DeleteAsksAndTouchesOnlyTheUsersWorkingRecipe) {
  Scene s;
  s.writeUserRecipe();
  TfmConcrete dlg;
  // The answer is set to consent in advance: if the call below asked at all, the deletion would go
  // through and the record count would show it.
  s.services.answer = mbOK;
  // With the generic recipes as the working table nothing of the user's is deleted.
  QTest::mouseClick(dlg.rbDefaultConcrete, Qt::LeftButton);
  EXPECT_FALSE(dlg.bbDelete->isEnabled());
  // Called directly, because the disabled button would swallow a click; the method has to refuse
  // by itself and without asking.
  dlg.DeleteRecipe();
  EXPECT_EQ(dlg.userRecipes().recordCount(), 1);
  EXPECT_TRUE(s.services.shown.isEmpty());

  QTest::mouseClick(dlg.rbUserConcrete, Qt::LeftButton);
  s.services.answer = mbCancel;
  QTest::mouseClick(dlg.bbDelete, Qt::LeftButton);
  EXPECT_EQ(s.services.shown, QStringList{"msgWarnDeleteConcrete"});
  EXPECT_EQ(dlg.userRecipes().recordCount(), 1);

  s.services.answer = mbOK;
  QTest::mouseClick(dlg.bbDelete, Qt::LeftButton);
  EXPECT_EQ(dlg.userRecipes().recordCount(), 0);
  EXPECT_TRUE(dlg.rbDefaultConcrete->isChecked()) << "the generic recipes are shown again";
}

TEST(ConcreteDialog, AnUnreadableUserFileIsReportedAndKeptAsItIs) {
  Scene s;
  // No recipe has been saved yet in this test, so the folder may not exist, and opening a file for
  // writing does not create it.
  QDir().mkpath(QFileInfo(s.userFile).absolutePath());
  const QByteArray damaged = "id;readonly;name_fr;gravelRound\nU1;0;Mon béton;beaucoup\n";
  {
    QFile f(s.userFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(damaged);
  }
  {
    TfmConcrete dlg;
    EXPECT_TRUE(dlg.rbDefaultConcrete->isChecked());
    EXPECT_EQ(dlg.userRecipes().recordCount(), 0);
    EXPECT_TRUE(dlg.lastMessage().contains("Vos bétons n'ont pas pu être lus"))
        << dlg.lastMessage().toStdString();
    // The cause is told in the program's words too: the file and the line where reading stopped.
    EXPECT_TRUE(
        dlg.lastMessage().endsWith(QString::fromUtf8("Le fichier de données ACV \"%1\" n'a pas pu être lu : "
                                                     "la ligne 2 n'a pas la forme attendue")
                                       .arg(s.userFile)))
        << dlg.lastMessage().toStdString();
    QTest::mouseClick(dlg.bbNew, Qt::LeftButton);  // a recipe made now is not written over the file
    dlg.reject();
  }
  // Compared byte by byte: after a failed read, closing must leave the file untouched even though
  // the table now holds a new recipe, so that the user can still repair it.
  EXPECT_EQ(fileBytes(s.userFile), damaged);
}

TEST(ConcreteDialog, ChartColoursAreKeptFromOneRunToTheNext) {
  Scene s;
  {
    // The first dialog is only destroyed, never closed through reject, so the colours have to be
    // stored by the time its destructor has run.
    TfmConcrete dlg;
    dlg.setColour(2, QColor(10, 20, 30));
    dlg.setColour(cepSteel, QColor(40, 50, 60));
  }
  TfmConcrete again;
  EXPECT_EQ(again.colour(2), QColor(10, 20, 30));
  EXPECT_EQ(again.colour(cepSteel), QColor(40, 50, 60));
  EXPECT_EQ(again.colour(0), QColor(128, 128, 128));  // unchanged: its default
  EXPECT_EQ(again.colour(cepBase), QColor(255, 255, 255));
}

// In a Qt dialog, Enter in a line edit can press a default or auto-default button. The counting
// creator shows that the button that makes a material is not the one pressed.
TEST(ConcreteDialog, EnterInANumberFieldClosesWithoutMakingAMaterial) {
  Scene s;
  s.writeUserRecipe();
  int made = 0;
  SetConcreteMaterialCreator([&](const TConcreteMaterial&) {
    ++made;
    return QString();
  });
  TfmConcrete dlg;
  dlg.show();
  typeInto(dlg.edQuantity[0], "1200");
  QTest::keyClick(dlg.edQuantity[0], Qt::Key_Return);
  // The creator is global and refers to the local counter, so it is removed before the counter
  // goes out of scope.
  SetConcreteMaterialCreator({});
  EXPECT_EQ(made, 0);
  EXPECT_FALSE(dlg.isVisible());
  TMemTable saved;
  ASSERT_TRUE(LoadConcreteRecipes(s.userFile, saved));
  EXPECT_EQ(saved.value("gravelRound").toDouble(), 1200);
}

TEST(ConcreteDialog, MaterialValuesPerKilogramGoToTheCreator) {
  Scene s;
  s.writeUserRecipe();
  TfmConcrete dlg;
  TConcreteMaterial made;
  SetConcreteMaterialCreator([&](const TConcreteMaterial& m) {
    made = m;
    return QString();
  });
  ASSERT_TRUE(dlg.CreateMaterial());
  SetConcreteMaterialCreator({});
  EXPECT_EQ(made.name, "Mon béton");
  EXPECT_EQ(made.density, 2260);
  const double manuf = 1000 * kGwpGravel + 800 * kGwpSand + 300 * kGwpCemI + 160 * kGwpWater + kGwpBuilding;
  // 260.576 / 2260 gives 0.1153 for the manufacture of one kilogram, and 0.012 for its disposal
  // makes 0.127 after rounding. The building process is thereby spread over the mass.
  EXPECT_TRUE(made.lcaData.contains("GWP=" + QString::number(manuf / 2260 + kGwpElim, 'f', 3)))
      << made.lcaData.join(' ').toStdString();

  // Without a creator, or without mass, nothing is made and the user is told why.
  EXPECT_FALSE(dlg.CreateMaterial());
  EXPECT_TRUE(dlg.lastMessage().contains("matériaux")) << dlg.lastMessage().toStdString();
  // With all quantities at zero the mass is zero, and values per kilogram would need a division by
  // it.
  for (QLineEdit* ed : dlg.edQuantity) typeInto(ed, "0");
  EXPECT_EQ(dlg.edDensity->text(), "0.0");
  // A creator is installed again so that the missing mass is the only reason left for the refusal.
  SetConcreteMaterialCreator([](const TConcreteMaterial&) { return QString(); });
  EXPECT_FALSE(dlg.CreateMaterial());
  SetConcreteMaterialCreator({});
  EXPECT_TRUE(dlg.lastMessage().contains("masse")) << dlg.lastMessage().toStdString();
}

TEST(ConcreteDialog, CreatedMaterialIsAUserMaterialWithTheRecipesValuesPerKilogram) {
  Scene s;
  s.writeUserRecipe();
  QTemporaryDir libs;
  const QString mainFolder = libs.filePath("main") + "/", custFolder = libs.filePath("cust") + "/";
  QDir().mkpath(mainFolder);
  QDir().mkpath(custFolder);
  TTranslater dico{static_cast<TTranslaterDico*>(nullptr), 0};
  // Four languages are declared, which is why the material is expected to carry its name four
  // times further down.
  dico.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
  auto list = std::make_unique<TMaterialList>(mainFolder, custFolder, &dico, nullptr);
  list->LoadFromDirectories(nullptr);

  QString id;
  // The lambda reads the list through the local pointer each time it is called, so it is cleared
  // before that pointer is given a new list.
  SetConcreteMaterialCreator(
      [&](const TConcreteMaterial& m) { return CreateConcreteUserMaterial(*list, m, &id); });
  {
    TfmConcrete dlg;
    dlg.show();
    QTest::mouseClick(dlg.btCreateMaterial, Qt::LeftButton);
    EXPECT_TRUE(dlg.lastMessage().endsWith("Mon béton")) << dlg.lastMessage().toStdString();
    SetConcreteMaterialCreator({});
    ASSERT_FALSE(id.isEmpty()) << dlg.lastMessage().toStdString();
  }

  // Read back from the saved user library.
  list = std::make_unique<TMaterialList>(mainFolder, custFolder, &dico, nullptr);
  list->LoadFromDirectories(nullptr);
  const TMaterial* mat = list->FindMaterial(id);
  ASSERT_NE(mat, nullptr);
  EXPECT_FALSE(mat->Locked());
  EXPECT_EQ(mat->GroupKind(), mdbGrpConcrete);
  EXPECT_EQ(mat->DisplayList(), QStringList(4, "Mon béton"));
  EXPECT_EQ(double(mat->Density()), 2260);
  EXPECT_EQ(double(mat->Conductivity()), 2.0);  // plain concrete: the recipe has no steel
  TSimpleMatEditRec rec;
  list->FillSimpleMatEditRec(rec, mat, nullptr, mdbGrpOthers);
  EXPECT_EQ(rec.Reference, "Custom");
  // Keys are put in upper case so that the look-ups below do not depend on how the library writes
  // them.
  QMap<QString, double> values;
  for (const QString& line : rec.LCAManufData)
    values[line.section('=', 0, 0).toUpper()] = line.section('=', 1).toDouble();
  // Per m³ from the UVEK figures, then per kg with the disposal of 1 kg; energies from kWh to MJ.
  const double nre = 1000 * 0.02 + 800 * 0.022 + 300 * 0.93 + 160 * 0.0008 + 18;
  // The sum is 252196 before the deduction of 1620 * 1.2 = 1944, which leaves 250252 per cubic
  // metre, or about 110.7 per kilogram; disposal adds 40.
  const double ubp = 1000 * 9 + 800 * 9.5 + 300 * 760 + 160 * 0.6 + 7500 - (900 + 720) * 1.2;
  const double gwp = 1000 * kGwpGravel + 800 * kGwpSand + 300 * kGwpCemI + 160 * kGwpWater + kGwpBuilding;
  // The tolerances in these checks are half of the last decimal expected in the stored value: two
  // decimals for the energy, none for UBP and three for GWP.
  EXPECT_NEAR(values.value("NRE"), (nre / 2260 + 0.03) * 3.6, 0.005);  // 0.64 MJ
  EXPECT_NEAR(values.value("UBP"), ubp / 2260 + 40, 0.5);              // 151
  EXPECT_NEAR(values.value("GWP"), gwp / 2260 + kGwpElim, 0.0005);     // 0.127
  EXPECT_TRUE(values.contains("CED"));
  EXPECT_TRUE(values.contains("CBIO"));
}

TEST(ConcreteDialog, ReportOfTheWorkingRecipe) {
  Scene s;
  s.writeUserRecipe();
  TfmConcrete dlg;
  const TPreparedReport rep = dlg.PrepareReport();
  ASSERT_EQ(rep.pageCount(), 1);
  const QStringList texts = rep.pages[0].texts();
  EXPECT_TRUE(texts.contains("Mon béton"));
  EXPECT_TRUE(texts.contains("Ciment (CEM I)"));
  EXPECT_TRUE(texts.contains("Masse volumique globale :"));
  EXPECT_TRUE(texts.contains("2260 [kg/m³]"));
  EXPECT_TRUE(texts.contains("Zement CEM I"));

  // "Rapport" shows the same report in the preview.
  dlg.show();
  // Starts at -1 so that a preview that never opened differs from one without pages.
  int shownPages = -1;
  // The preview is modal and blocks the click on the report button, so it is inspected from a
  // timer that fires in its loop; reject then lets the click return.
  QTimer::singleShot(0, &dlg, [&] {
    if (auto* preview = qobject_cast<TfmReportPreview*>(QApplication::activeModalWidget())) {
      shownPages = preview->pageCount();
      EXPECT_TRUE(preview->report().pages.at(0).texts().contains("Mon béton"));
      preview->reject();
    }
  });
  QTest::mouseClick(dlg.btReport, Qt::LeftButton);
  EXPECT_EQ(shownPages, 1);
}

// German and English from the program's dictionary: texts, the recipes' names in the language, nothing cut.
TEST(ConcreteDialog, ReadsInGermanAndEnglishWithoutCutTexts) {
  Scene s;
  TMemTable dico;
  TMemTableCsv::loadFromFile(dico, testsupport::programDir() + "/dico.kbm", csvDicoFormat());
  TTranslater translater(&dico, 0);
  AddWidgetTranslation(&translater);
  translater.AddTranslaterExtension(new TTranslaterForFastReport(&translater, "RPT_"));
  // The services hold a plain pointer to this local object and outlive it, as Scene was declared
  // first; the pointer is therefore set back to null at the end of the test.
  s.services.translater = &translater;
  struct Language {
    int lang;
    const char *title, *composition, *use, *nameColumn, *reportTitle, *inventory;
  } languages[] = {{1, "Beton zusammenstellen", "Zusammensetzung", "Hochbaubeton", "name_de", "Betonrezept",
                    "Inventar für 1 m³"},
                   {2, "Compose a concrete", "Composition", "Concrete for buildings", "name_en",
                    "Concrete recipe", "Inventory of 1 m³"}};
  for (const Language& l : languages) {
    SCOPED_TRACE(l.lang);
    translater.SetActiveLang(l.lang);
    // The dialog is built anew after each change of language, so the checks cover the texts a user
    // gets when opening it in that language.
    TfmConcrete dlg;
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(l.title));
    EXPECT_EQ(dlg.gbComposition->title(), QString::fromUtf8(l.composition));
    EXPECT_EQ(dlg.cbUse->itemText(0), QString::fromUtf8(l.use));
    EXPECT_EQ(dlg.cbDefaultConcrete->currentText(), dlg.genericRecipes().value(l.nameColumn).toString());
    EXPECT_EQ(dlg.edName->text(), dlg.genericRecipes().value(l.nameColumn).toString());
    const QStringList report = dlg.PrepareReport().pages.at(0).texts();
    EXPECT_TRUE(report.contains(QString::fromUtf8(l.reportTitle)));
    EXPECT_TRUE(report.contains(QString::fromUtf8(l.inventory)));
    EXPECT_TRUE(report.contains(dlg.genericRecipes().value(l.nameColumn).toString()));
    dlg.resize(dlg.sizeHint());
    dlg.show();
    // Lets the pending show and layout events run first; before that the widgets may not have
    // their final widths.
    QCoreApplication::processEvents();
    for (QLabel* label : dlg.findChildren<QLabel*>()) {
      if (label->isVisible() && !label->text().isEmpty()) {
        // A label narrower than its size hint would have its text cut. Hidden and empty labels are
        // skipped because nothing of them can be seen.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
      }
    }
    for (QAbstractButton* button : dlg.findChildren<QAbstractButton*>()) {
      if (button->isVisible()) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
      }
    }
    dlg.grab().save(QDir::currentPath() + QStringLiteral("/fmConcrete-%1.png").arg(l.lang));
  }
  s.services.translater = nullptr;
}

}  // namespace forms_gui_test_concrete_dialog
