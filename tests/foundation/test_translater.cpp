// Translation engine: lookup in four languages, brackets for untranslated texts, adding of missing
// identifiers, identifiers of component names, the standard dialog rows and the report extension.
#include <gtest/gtest.h>

#include <QDateTime>

#include "uMemTable.h"
#include "uTranslater.h"
#include "uTranslaterForFastReport.h"

namespace foundation_test_translater {

namespace {

// Defines one text field for each of the four languages, txt0 to txt3, and opens the table once
// all fields are defined. With withRTF false the isRTF field is left out, which is the case addRow
// has to check for.
void makeDicoFields(TMemTable& t, bool withRTF = true) {
  t.addFieldDef("ident", TFieldType::String, 255);
  t.addFieldDef("maj", TFieldType::DateTime);
  t.addFieldDef("CreateInfo", TFieldType::String, 255);
  if (withRTF) t.addFieldDef("isRTF", TFieldType::Boolean);
  for (int i = 0; i < 4; ++i) t.addFieldDef(QStringLiteral("txt%1").arg(i), TFieldType::Memo);
  t.open();
}

// Position in texts is the language number, so {"a"} fills txt0 and leaves txt1 to txt3 unset.
// More than four texts would name fields that makeDicoFields has not defined.
void addRow(TMemTable& t, const QString& ident, const QStringList& texts, bool rtf = false) {
  t.append();
  t.setValue("ident", ident);
  if (t.hasField("isRTF")) t.setValue("isRTF", rtf);
  for (int i = 0; i < texts.size(); ++i) t.setValue(QStringLiteral("txt%1").arg(i), texts[i]);
  t.post();
}

// The order of the lines gives the language numbers: fr is 0, de is 1, en is 2 and it is 3. The
// part before the equals sign is the code shown in brackets, the part after it is the description.
void setLanguages(TTranslater& tr) {
  tr.Langsdef() << "fr=Français"
                << "de=Deutsch"
                << "en=English"
                << "it=Italian";
}

// Gives each test a fresh dictionary with two known rows and a translator that starts in language
// 0. The German text of manual_Month1 is left empty on purpose, to have a known identifier without
// a translation.
class TranslaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeDicoFields(table);
    addRow(table, "manual_Month1", {"Janvier", "", "January", "Gennaio"});
    addRow(table, "CliAltitude", {"Altitude", "Höhe", "Altitude", "Altitudine"});
    translater = std::make_unique<TTranslater>(&table, 0);
    setLanguages(*translater);
    // Counted after the translator is built, because its constructor adds the standard rows to the
    // table. A count taken earlier would make each "adds no row" check fail.
    rowsAtStart = table.totalRecordCount();
  }

  // Declared before translater, so it is destroyed after it; the translator holds a pointer to
  // this table.
  TMemTable table;
  std::unique_ptr<TTranslater> translater;
  int rowsAtStart = 0;
};

TEST_F(TranslaterTest, LooksUpEachLanguageAndBracketsMissingTexts) {
  struct Case {
    int lang;
    const char* ident;
    const char* expected;
  } cases[] = {
      {0, "CliAltitude", "Altitude"},
      {1, "CliAltitude", "Höhe"},
      {2, "CliAltitude", "Altitude"},
      {3, "CliAltitude", "Altitudine"},
      {1, "cLIaLTITUDE", "Höhe"},                 // case ignored
      {1, "manual_Month1", "manual_Month1[de]"},  // known row, German text empty
      {3, "manual_Month1", "Gennaio"},
  };
  for (const Case& c : cases) {
    translater->SetActiveLang(c.lang);
    // The default differs from each expected text, so a lookup that fell back to it would be
    // noticed.
    EXPECT_EQ(translater->TranslateNotManual(c.ident, "défaut"), QString::fromUtf8(c.expected))
        << c.ident << " in " << c.lang;
  }
  EXPECT_EQ(table.totalRecordCount(), rowsAtStart) << "lookups of known identifiers add no row";
}

TEST_F(TranslaterTest, UnknownIdentifierIsAddedWithItsFrenchDefault) {
  // One second of slack keeps the later comparison with maj from failing if the stored time loses
  // its fraction of a second.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  // Translate puts "manual_" before the identifier, which TranslateNotManual does not, so the new
  // row is found as manual_Loading. The third argument ends up in CreateInfo.
  EXPECT_EQ(translater->Translate("Loading", "Chargement", "fmMain"), "Chargement");
  ASSERT_EQ(table.totalRecordCount(), rowsAtStart + 1);
  ASSERT_TRUE(table.locate("ident", "manual_Loading"));
  EXPECT_EQ(table.value("txt0").toString(), "Chargement");
  EXPECT_EQ(table.value("CreateInfo").toString(), "Manual call from fmMain");
  EXPECT_GE(table.value("maj").toDateTime(), before);
  EXPECT_TRUE(table.value("txt1").toString().isEmpty());

  // Asked again, in capitals and in German: the same row, shown as its identifier with the language code.
  translater->SetActiveLang(1);
  // The search ignores case and finds manual_Loading, but the result repeats the identifier as it
  // was asked for, in capitals.
  EXPECT_EQ(translater->Translate("LOADING", "Chargement"), "manual_LOADING[de]");
  EXPECT_EQ(table.totalRecordCount(), rowsAtStart + 1);
}

TEST_F(TranslaterTest, UnknownIdentifierInAnotherLanguageShowsBracketsAtOnce) {
  translater->SetActiveLang(2);
  // The default counts as French whatever the active language is: it goes into txt0, and the
  // caller gets the identifier with [en] instead of "Nouveau".
  EXPECT_EQ(translater->TranslateNotManual("NewText", "Nouveau"), "NewText[en]");
  ASSERT_TRUE(table.locate("ident", "NewText"));
  EXPECT_EQ(table.value("txt0").toString(), "Nouveau");
}

// Without a default there is no French text to store, so the result is empty and no row is made.
// An empty identifier gives an empty result even when a default is passed.
TEST_F(TranslaterTest, EmptyDefaultOrEmptyIdentifierAddsNothing) {
  EXPECT_EQ(translater->TranslateNotManual("Unknown", ""), "");
  EXPECT_EQ(translater->Translate("", "Texte"), "");
  EXPECT_EQ(translater->TranslateNotManual("", "Texte"), "");
  EXPECT_EQ(table.totalRecordCount(), rowsAtStart);
}

TEST_F(TranslaterTest, LanguageWithoutLineShowsItsNumber) {
  TMemTable other;
  makeDicoFields(other);
  // Starts in language 1 but has no line for it, so the number takes the place of the code, in the
  // brackets as well as in GetLangName. The same happens for number 7 in the list of four lines.
  TTranslater bare(&other, 1);  // empty language list
  EXPECT_EQ(bare.TranslateNotManual("Something", "Quelque chose"), "Something[1]");
  EXPECT_EQ(bare.GetLangName(1), "1");
  EXPECT_EQ(translater->GetLangName(1), "de");
  EXPECT_EQ(translater->GetLangDesc(0), "Français");
  EXPECT_EQ(translater->GetLangDesc(7), "7");
}

TEST_F(TranslaterTest, FilteredDictionaryStillFindsEveryIdentifier) {
  // The dictionary editor filters the table while the program goes on translating.
  table.setFilterText("ident = 'nothing'");
  // The filter matches no row. A search limited to visible rows would miss CliAltitude, return the
  // wrong text and add a second row, which the count at the end would show.
  table.setFiltered(true);
  translater->SetActiveLang(1);
  EXPECT_EQ(translater->TranslateNotManual("CliAltitude", "Altitude"), "Höhe");
  EXPECT_EQ(table.totalRecordCount(), rowsAtStart);
}

TEST_F(TranslaterTest, RowsChangedBehindTheTranslatorAreSeen) {
  translater->SetActiveLang(2);
  // This lookup comes before the changes, so that anything the translator remembers about the rows
  // is out of date afterwards.
  EXPECT_EQ(translater->TranslateNotManual("CliAltitude", "x"), "Altitude");
  // Renamed and a new row added while the table sends no notices.
  table.disableControls();
  ASSERT_TRUE(table.locate("ident", "CliAltitude"));
  table.edit();
  table.setValue("ident", "Elevation");
  table.post();
  // The new row takes over the old identifier with another English text. "Height" can only come
  // from this row and "Altitude" only from the renamed one, so the two lookups show which row was
  // found.
  addRow(table, "CliAltitude", {"Altitude", "Höhe", "Height", "Altezza"});
  EXPECT_EQ(translater->TranslateNotManual("CliAltitude", "x"), "Height");
  EXPECT_EQ(translater->TranslateNotManual("Elevation", "x"), "Altitude");
  table.enableControls();
}

// The isRTF argument works both ways: for a known row it is overwritten with the row's mark, for a
// new row its value on entry is stored.
TEST_F(TranslaterTest, RTFMarkComesFromTheRowAndGoesIntoNewRows) {
  addRow(table, "RtfText", {"{\\rtf1 a}", "{\\rtf1 b}"}, true);
  bool isRTF = false;
  EXPECT_EQ(translater->TranslateNotManual("RtfText", "", "", isRTF), "{\\rtf1 a}");
  EXPECT_TRUE(isRTF);
  isRTF = true;
  translater->TranslateNotManual("NewRtf", "{\\rtf1 c}", "", isRTF);
  ASSERT_TRUE(table.locate("ident", "NewRtf"));
  EXPECT_TRUE(table.value("isRTF").toBool());

  // Without the field every row is plain text.
  TMemTable plain;
  makeDicoFields(plain, false);
  addRow(plain, "A", {"a"});
  TTranslater t(&plain, 0);
  // Set to true first, so that false afterwards proves the call has written it.
  isRTF = true;
  EXPECT_EQ(t.TranslateNotManual("A", "", "", isRTF), "a");
  EXPECT_FALSE(isRTF);
  EXPECT_FALSE(t.IsCurrentRecordIsRTF());
}

TEST_F(TranslaterTest, CurrentRowIdentifierReadAndWritten) {
  // CurrentIdent and SetCurrentIdent work on the row the table stands on, so the row has to be
  // located first.
  ASSERT_TRUE(table.locate("ident", "CliAltitude"));
  EXPECT_EQ(translater->CurrentIdent(), "CliAltitude");
  translater->SetCurrentIdent("CliHeight");
  EXPECT_EQ(table.value("ident").toString(), "CliHeight");
  // The lookup index follows the renamed row.
  EXPECT_EQ(translater->TranslateNotManual("CliHeight", "x"), "Altitude");
}

// The identifier is what follows the first double underscore, without a closing "__" and number:
// la__CliAltitude__2 gives CliAltitude. A number alone, also a negative one, is no identifier,
// while 12a is kept because it is not a pure number. Single underscores do not separate anything.
TEST(TranslaterIdentifiers, ComponentNames) {
  const QPair<const char*, const char*> cases[] = {
      {"la__PleaseCorrectProjectBeforeCalc", "PleaseCorrectProjectBeforeCalc"},
      {"bb__close", "close"},
      {"la__CliAltitude__2", "CliAltitude"},
      {"cbLimits__1", ""},
      {"cbLimits__-12", ""},
      {"laNoIdentifier", ""},
      {"la__", ""},
      {"la_single_underscores", ""},
      {"x__12a", "12a"},
  };
  for (const auto& [name, ident] : cases) EXPECT_EQ(TTranslater::GetIdentFromName(name), ident) << name;
}

TEST(TranslaterStandardRows, NineteenRowsRegisteredOnce) {
  TMemTable table;
  makeDicoFields(table);
  {
    // The constructor fills the empty dictionary and enters the translator in the shared list. The
    // second translator on the same table finds the rows there and adds none.
    TTranslater first(&table, 0);
    EXPECT_EQ(table.totalRecordCount(), 19);
    ASSERT_TRUE(table.locate("ident", "rscCancel"));
    EXPECT_EQ(table.value("txt0").toString(), "Annuler");
    EXPECT_TRUE(TTranslater::Translaters().contains(&first));
    TTranslater second(&table, 2);
    EXPECT_EQ(table.totalRecordCount(), 19);
    EXPECT_EQ(TTranslater::Translaters().size(), 2);
  }
  // Both translators ended with the inner block, and their destructors took them off the list.
  EXPECT_TRUE(TTranslater::Translaters().isEmpty());
}

TEST(TranslaterExtensions, NullExtensionIsNotAdded) {
  TMemTable table;
  makeDicoFields(table);
  TTranslater t(&table, 0);
  EXPECT_EQ(t.AddTranslaterExtension(nullptr), nullptr);
  EXPECT_TRUE(t.Extensions().empty());
}

TEST_F(TranslaterTest, TranslateProcAndDictionaryEditor) {
  translater->SetActiveLang(1);
  // The returned function stays tied to this translator and its active language, hence the German
  // text.
  const TTranslateProc proc = translater->TranslateNotManualProc();
  EXPECT_EQ(proc("CliAltitude", "x"), QStringLiteral("Höhe"));

  EXPECT_FALSE(translater->EditTranslations());  // no editor registered
  TTranslater* edited = nullptr;
  // The editor is static and so shared by all translators. The function captures a local variable
  // by reference, so it has to be removed again before the test ends.
  TTranslater::SetDictionaryEditor([&](TTranslater& t) { edited = &t; });
  EXPECT_TRUE(translater->EditTranslations());
  EXPECT_EQ(edited, translater.get());
  TTranslater::SetDictionaryEditor({});
  EXPECT_FALSE(translater->EditTranslations());
}

TEST_F(TranslaterTest, FieldLabelsOfDataSets) {
  // Field labels are looked up as "fld_" and the field name, so the field name_fr uses this row.
  addRow(table, "fld_name_fr", {"Nom", "Name", "Name", "Nome"});
  QObject form;
  form.setObjectName("fmList");
  // Both tables are children of the form, which is how the translator reaches them and what
  // deletes them. Only mt__Results has an identifier in its name.
  auto* named = new TMemTable(&form);
  named->setObjectName("mt__Results");
  auto* plain = new TMemTable(&form);
  plain->setObjectName("mtPlain");
  for (TMemTable* t : {named, plain}) t->addFieldDef("name_fr", TFieldType::String, 80);
  translater->SetActiveLang(2);
  translater->TranslateForm(&form);
  EXPECT_EQ(named->fieldDefs()[0].caption(), "Name");
  EXPECT_EQ(plain->fieldDefs()[0].caption(), "Name")
      << "every data set while datasets without identifier count";

  translater->SetTranslateDatasetWithoutIdent(false);
  // Empties both captions, so that the "Name" of the first pass cannot be taken for a result of
  // the second. A field without a caption shows its field name, which is what the skipped table
  // returns below.
  plain->setDisplayName("name_fr", "");
  named->setDisplayName("name_fr", "");
  translater->SetActiveLang(3);
  translater->TranslateDatamodule(&form, true);
  EXPECT_EQ(named->fieldDefs()[0].caption(), "Nome");
  EXPECT_EQ(plain->fieldDefs()[0].caption(), "name_fr");
}

// ---------------------------------------------------------------------------------------------------------
// Report views

class FakeView : public TTranslatableReportView {
 public:
  FakeView(QString name, TReportViewKind kind, QString text) : FName(name), FKind(kind), FText(text) {}
  QString ViewName() const override { return FName; }
  TReportViewKind ViewKind() const override { return FKind; }
  QString ViewText() const override { return FText; }
  // Keeps the flag beside the text, so that a test can see in which form the translator handed the
  // text over.
  void SetViewText(const QString& text, bool isRTF) override {
    FText = text;
    FLoadedAsRTF = isRTF;
  }
  QString FName;
  TReportViewKind FKind;
  QString FText;
  bool FLoadedAsRTF = false;
};

class FakeReport : public QObject, public TTranslatableReport {
 public:
  QString ReportName() const override { return objectName(); }
  // The pointers are lent out: the views stay owned by the report and are valid only as long as it
  // holds them.
  QList<TTranslatableReportView*> ReportViews() override {
    QList<TTranslatableReportView*> list;
    for (auto& v : views) list.append(v.get());
    return list;
  }
  std::vector<std::unique_ptr<FakeView>> views;
};

// The identifier of a view is the extension's prefix and the identifier part of the view name, so
// Me__Title uses the row RPT_Title. Memo12 has no such part and keeps its text.
TEST(TranslaterForReports, MemoAndRichViews) {
  TMemTable table;
  makeDicoFields(table);
  addRow(table, "RPT_Title", {"Titre", "Titel", "Title", "Titolo"});
  addRow(table, "RPT_Notes", {"{\\rtf1 Notes}", "Anmerkungen", "Notes", "Note"}, false);
  TTranslater t(&table, 1);
  setLanguages(t);
  t.AddTranslaterExtension(new TTranslaterForFastReport(&t, "RPT_"));

  QObject form;
  form.setObjectName("fmReport");
  // Not deleted here, because the form becomes its parent and deletes it.
  auto* report = new FakeReport;
  report->setParent(&form);
  report->setObjectName("rp__LCAReport");
  report->views.push_back(
      std::make_unique<FakeView>("Me__Report_sheet__1", TReportViewKind::Memo, "Feuille"));
  report->views.push_back(std::make_unique<FakeView>("Me__Title", TReportViewKind::Memo, "Titre"));
  report->views.push_back(std::make_unique<FakeView>("Ri__Notes", TReportViewKind::Rich, "{\\rtf1 Notes}"));
  report->views.push_back(std::make_unique<FakeView>("Memo12", TReportViewKind::Memo, "unchanged"));
  t.TranslateForm(&form);

  // No row existed for this view, so its own text was stored as the French default. The language
  // code stands in quotation marks here, not in the square brackets used elsewhere.
  EXPECT_EQ(report->views[0]->FText, "RPT_Report_sheet\"de\"");
  EXPECT_EQ(report->views[1]->FText, "Titel");
  EXPECT_EQ(report->views[2]->FText, "Anmerkungen");
  EXPECT_FALSE(report->views[2]->FLoadedAsRTF) << "a row not marked RTF arrives as plain text";
  EXPECT_EQ(report->views[3]->FText, "unchanged");
  ASSERT_TRUE(table.locate("ident", "RPT_Report_sheet"));
  EXPECT_EQ(table.value("txt0").toString(), "Feuille");
  // The origin names the extension, then the form and report objects, then the identifier part of
  // the report name.
  EXPECT_EQ(table.value("CreateInfo").toString(),
            "TTranslaterForFastReport : fmReport.rp__LCAReport LCAReport");
}

}  // namespace

}  // namespace foundation_test_translater
