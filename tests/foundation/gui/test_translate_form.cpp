// Forms translated from the names of their widgets, offscreen: captions, hints, item lists, radio groups,
// status bars, tab pages, frames, hooks; and a small form translated into each of the four languages.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

#include "uMemTable.h"
#include "uTranslater.h"
#include "uTranslaterWidgets.h"

namespace {

// Declares one row per identifier: four fixed fields, then txt0 to txt3. addRow fills the fields
// by position, so a field added or moved here has to be followed there.
void makeDico(TMemTable& t) {
  t.addFieldDef("ident", TFieldType::String, 255);
  t.addFieldDef("maj", TFieldType::DateTime);
  t.addFieldDef("CreateInfo", TFieldType::String, 255);
  t.addFieldDef("isRTF", TFieldType::Boolean);
  // One text column per language, numbered like the language index the tests pass to
  // SetActiveLang: txt0 holds the French text, txt3 the Italian one.
  for (int i = 0; i < 4; ++i) t.addFieldDef(QStringLiteral("txt%1").arg(i), TFieldType::Memo);
  t.open();
}

// The texts must come in the order French, German, English, Italian, since the first one lands in
// txt0. maj and CreateInfo stay null and isRTF is false.
void addRow(TMemTable& t, const QString& ident, const QStringList& texts) {
  QVariantList values{ident, QVariant(), QVariant(), false};
  for (const QString& s : texts) values.append(s);
  t.appendRecord(values);
}

// Makes a widget that its parent owns. It joins the parent's layout only if there is one already,
// so callers install the layout before they add named children.
template <class W>
W* named(QWidget* parent, const char* name) {
  auto* w = new W(parent);
  w->setObjectName(name);
  if (parent && parent->layout()) parent->layout()->addWidget(w);
  return w;
}

// The small form: a caption, a label, a button with a hint, a combo box, an edit whose text is user data.
class TfmSample : public QDialog {
  Q_OBJECT

 public:
  TfmSample() {
    setObjectName("fmSample");
    setWindowTitle("Exemple");
    new QVBoxLayout(this);
    // The row for this label is "CliAltitude", the part between the double underscores. Neither
    // the prefix "la" nor the ending "__2" belongs to the key.
    label = named<QLabel>(this, "la__CliAltitude__2");
    label->setText("Altitude");
    button = named<QPushButton>(this, "bb__close");
    button->setText("Fermer");
    button->setToolTip("Fermer la fenêtre");
    combo = named<QComboBox>(this, "cb__Orientation");
    combo->addItems({"Nord", "Sud"});
    // The second item is chosen because a filled combo box starts at index 0: a translation that
    // rebuilt the list and lost the selection would otherwise go unnoticed.
    combo->setCurrentIndex(1);
    // The name has an identifier like the others, but the dictionary has no row "Name". Treating
    // this text as a caption would therefore change it or add a row, and the tests look for both.
    edit = named<QLineEdit>(this, "ed__Name");
    edit->setText("Mur 1");
  }

  // Q_INVOKABLE makes the hooks callable by name through the meta-object. No test calls them
  // directly, so the recorded languages show that TranslateForm did.
  Q_INVOKABLE void BeforeTranslate(int lang) { beforeLang = lang; }
  Q_INVOKABLE void AfterTranslate(int lang) {
    // Recorded before the throw, so that a test can still see that the failing hook was reached.
    afterLang = lang;
    if (throwInHook) throw std::runtime_error("hook failed");
  }

  QLabel* label;
  QPushButton* button;
  QComboBox* combo;
  QLineEdit* edit;
  // -1 is no language index, which keeps "never called" apart from a call with language 0.
  int beforeLang = -1;
  int afterLang = -1;
  bool throwInHook = false;
};

class TranslateFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeDico(table);
    // The title is keyed by the form's whole object name plus "_caption", a tool tip by the
    // identifier plus "_hint", and list entries by "_items_" and their index from 0.
    // "Orientation_items_1" is thus "Sud", the second entry.
    addRow(table, "fmSample_caption", {"Exemple", "Beispiel", "Example", "Esempio"});
    addRow(table, "CliAltitude", {"Altitude", "Höhe", "Altitude", "Altitudine"});
    addRow(table, "close", {"Fermer", "Schliessen", "Close", "Chiudi"});
    addRow(table, "close_hint",
           {"Fermer la fenêtre", "Fenster schliessen", "Close the window", "Chiudi la finestra"});
    addRow(table, "Orientation_items_0", {"Nord", "Nord", "North", "Nord"});
    addRow(table, "Orientation_items_1", {"Sud", "Süd", "South", "Sud"});
    translater = std::make_unique<TTranslater>(&table, 0);
    // The order has to match the text columns: entry 1 is German, as is txt1.
    translater->Langsdef() << "fr=Français"
                           << "de=Deutsch"
                           << "en=English"
                           << "it=Italian";
    AddWidgetTranslation(translater.get());
  }

  // Declared before the translater, which is given its address: members are destroyed in reverse
  // order, so the table outlives it.
  TMemTable table;
  std::unique_ptr<TTranslater> translater;
};

// One form goes through all four languages in turn. From the second round on its widgets no longer
// show the French texts, so the lookup has to work from the names and not from what is displayed.
TEST_F(TranslateFormTest, SmallFormInEachLanguage) {
  struct Expected {
    const char* title;
    const char* label;
    const char* button;
    const char* hint;
    const char* south;
  } expected[] = {
      {"Exemple", "Altitude", "Fermer", "Fermer la fenêtre", "Sud"},
      {"Beispiel", "Höhe", "Schliessen", "Fenster schliessen", "Süd"},
      {"Example", "Altitude", "Close", "Close the window", "South"},
      {"Esempio", "Altitudine", "Chiudi", "Chiudi la finestra", "Sud"},
  };
  TfmSample form;
  form.show();
  // A text without a row gets one added during translation, so an unchanged count at the end means
  // that each lookup found its row.
  const int rows = table.totalRecordCount();
  for (int lang = 0; lang < 4; ++lang) {
    translater->SetActiveLang(lang);
    translater->TranslateForm(&form);
    const Expected& e = expected[lang];
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(e.title)) << lang;
    EXPECT_EQ(form.label->text(), QString::fromUtf8(e.label)) << lang;
    EXPECT_EQ(form.button->text(), QString::fromUtf8(e.button)) << lang;
    EXPECT_EQ(form.button->toolTip(), QString::fromUtf8(e.hint)) << lang;
    EXPECT_EQ(form.combo->itemText(1), QString::fromUtf8(e.south)) << lang;
    EXPECT_EQ(form.combo->currentIndex(), 1) << "the selection survives";
    EXPECT_EQ(form.edit->text(), "Mur 1") << "an edit's text is the user's, not a caption";
    EXPECT_EQ(form.beforeLang, lang);
    EXPECT_EQ(form.afterLang, lang);
  }
  EXPECT_EQ(table.totalRecordCount(), rows) << "every text of the form was known";
}

// "ShowAll" has no row. In German the box then shows the identifier with the language code,
// "ShowAll[de]", while the new row keeps the original caption in txt0 and the form and widget
// names in CreateInfo.
TEST_F(TranslateFormTest, MissingTextsAreAddedWithTheirPaths) {
  TfmSample form;
  auto* check = named<QCheckBox>(&form, "ck__ShowAll");
  check->setText("Tout afficher");
  translater->SetActiveLang(1);
  translater->TranslateForm(&form);
  EXPECT_EQ(check->text(), "ShowAll[de]");
  // This has to hold before going on, because the two reads below take their values from the row
  // found here.
  ASSERT_TRUE(table.locate("ident", "ShowAll"));
  EXPECT_EQ(table.value("txt0").toString(), "Tout afficher");
  EXPECT_EQ(table.value("CreateInfo").toString(), "fmSample.ck__ShowAll");
  // An empty hint adds nothing.
  EXPECT_FALSE(table.locate("ident", "ShowAll_hint"));
  EXPECT_TRUE(translater->TranslatingInfo().isEmpty());
}

// The caption shows that the form was translated despite the exception, and afterLang shows that
// the hook really ran and threw.
TEST_F(TranslateFormTest, ThrowingHookDoesNotStopTheTranslation) {
  TfmSample form;
  form.throwInHook = true;
  translater->SetActiveLang(2);
  EXPECT_NO_THROW(translater->TranslateForm(&form));
  EXPECT_EQ(form.button->text(), "Close");
  EXPECT_EQ(form.afterLang, 2);
}

TEST_F(TranslateFormTest, RadioGroupStatusBarTabsActionsAndMenus) {
  addRow(table, "Mode", {"Mode", "Modus", "Mode", "Modalità"});
  addRow(table, "Mode_items_0", {"Neuf", "Neubau", "New", "Nuovo"});
  addRow(table, "Mode_items_1", {"Rénovation", "Sanierung", "Renovation", "Ristrutturazione"});
  addRow(table, "Status_SimpleText", {"Prêt", "Bereit", "Ready", "Pronto"});
  addRow(table, "Status_PanelText_0", {"Projet", "Projekt", "Project", "Progetto"});
  addRow(table, "PageLCA", {"Écobilan", "Ökobilanz", "LCA", "Ecobilancio"});
  addRow(table, "FileSave", {"&Enregistrer", "&Speichern", "&Save", "&Salva"});
  addRow(table, "FileMenu", {"&Fichier", "&Datei", "&File", "&File"});

  QWidget form;
  form.setObjectName("fmOptions");
  new QVBoxLayout(&form);
  auto* group = named<QGroupBox>(&form, "rg__Mode");
  group->setTitle("Mode");
  new QVBoxLayout(group);
  // The radio buttons have no identifier of their own. Their texts come from the group's rows by
  // position: "Mode_items_0" for this one, "Mode_items_1" for the next.
  auto* r0 = named<QRadioButton>(group, "rbNew");
  r0->setText("Neuf");
  auto* r1 = named<QRadioButton>(group, "rbRenov");
  r1->setText("Rénovation");
  r1->setChecked(true);
  auto* bar = named<QStatusBar>(&form, "sb__Status");
  // The panel label has no name either and is found by its position in the bar, as
  // "Status_PanelText_0". The bar takes ownership of it when it is added.
  auto* panel = new QLabel("Projet");
  bar->addPermanentWidget(panel);
  bar->showMessage("Prêt");
  auto* tabs = named<QTabWidget>(&form, "pcPages");
  auto* page = new QWidget;
  // The tab's text is looked up under the name of its page, not that of the tab widget.
  page->setObjectName("ts__PageLCA");
  tabs->addTab(page, "Écobilan");
  // The action and the menu are put in no menu bar or tool bar. Being children of the form is
  // their only link to it.
  auto* action = new QAction("&Enregistrer", &form);
  action->setObjectName("ac__FileSave");
  auto* menu = new QMenu("&Fichier", &form);
  menu->setObjectName("mn__FileMenu");
  // Shares the identifier "Mode" with the radio group, so both take their entries from the same
  // rows.
  auto* list = named<QListWidget>(&form, "lb__Mode");
  list->addItems({"Neuf", "Rénovation"});
  list->setCurrentRow(1);

  translater->SetActiveLang(1);
  translater->TranslateForm(&form);
  EXPECT_EQ(group->title(), "Modus");
  EXPECT_EQ(r0->text(), "Neubau");
  EXPECT_EQ(r1->text(), "Sanierung");
  EXPECT_TRUE(r1->isChecked());
  EXPECT_EQ(bar->currentMessage(), "Bereit");
  EXPECT_EQ(panel->text(), "Projekt");
  EXPECT_EQ(tabs->tabText(0), "Ökobilanz");
  EXPECT_EQ(action->text(), "&Speichern");
  EXPECT_EQ(menu->title(), "&Datei");
  EXPECT_EQ(list->item(1)->text(), "Sanierung");
  EXPECT_EQ(list->currentRow(), 1);
}

// Each instance holds a label of the same name, so any difference between two frames can come only
// from the name of the frame itself.
class TfrAddress : public TFrame {
  Q_OBJECT

 public:
  explicit TfrAddress(QWidget* parent) : TFrame(parent) {
    new QVBoxLayout(this);
    city = named<QLabel>(this, "la__City");
    city->setText("Localité");
  }
  QLabel* city;
};

// "fr__Address" has an identifier and its label is translated. "frAddress2" has none, so its label
// stays French although the row "City" exists.
TEST_F(TranslateFormTest, FramesTakePartOnlyWithAnIdentifier) {
  addRow(table, "City", {"Localité", "Ort", "City", "Località"});
  QWidget form;
  form.setObjectName("fmProject");
  new QVBoxLayout(&form);
  auto* withIdent = new TfrAddress(&form);
  withIdent->setObjectName("fr__Address");
  auto* withoutIdent = new TfrAddress(&form);
  withoutIdent->setObjectName("frAddress2");
  translater->SetActiveLang(2);
  translater->TranslateForm(&form);
  EXPECT_EQ(withIdent->city->text(), "City");
  EXPECT_EQ(withoutIdent->city->text(), "Localité");
}

TEST_F(TranslateFormTest, AllFormsAndDataModules) {
  TfmSample a, b;
  // Another form name does not matter for the button: the row "close" is keyed by the widget's
  // identifier alone and serves both forms.
  b.setObjectName("fmOther");
  a.show();
  b.show();
  QObject dm;
  dm.setObjectName("dmData");
  TTranslater::RegisterDataModule(&dm);
  translater->SetActiveLang(2);
  translater->TranslateAllForms();
  EXPECT_EQ(a.button->text(), "Close");
  EXPECT_EQ(b.button->text(), "Close");
  // The list of data modules is static and holds the plain pointer, so this local object must be
  // taken out before it goes out of scope.
  TTranslater::UnregisterDataModule(&dm);
  EXPECT_FALSE(TTranslater::DataModules().contains(&dm));
}

}  // namespace

#include "test_translate_form.moc"
