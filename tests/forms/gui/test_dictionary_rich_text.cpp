// The RTF texts of the dictionary in the dictionary editor: an edited document written as RTF reads back
// through the RTF reader with its formats, fonts, sizes, colours and alignment are written, and a row marked
// as RTF is edited in rich-text editors whose formatting bar changes the selection, an emptied language
// storing the empty text.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include "uDictionaryRichText.h"
#include "uMemTable.h"
#include "uReportRichText.h"
#include "uTranslater.h"
#include "ufmTranslate.h"

namespace forms_gui_test_dictionary_rich_text {

namespace {

TEST(DictionaryRichText, WrittenDocumentsReadBackThroughTheRtfReader) {
  struct Case {
    const char* html;      // the editor's document
    const char* readBack;  // RtfToHtml of the written RTF
  } cases[] = {
      {"CO<sub>2</sub> et m<sup>2</sup>", "CO<sub>2</sub> et m<sup>2</sup>"},
      {"<b>Total</b>: <i>5</i> <u>u</u>", "<b>Total</b>: <i>5</i> <u>u</u>"},
      {"Mat\u00e9riau \u20ac {x} \\ y", "Matériau € {x} \\ y"},
      {"<p>ligne</p><p>suivante</p>", "ligne<br>suivante"},
      {"a<br>b", "a<br>b"},
      {"", ""},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(c.html));
    const QString rtf = DocumentToRtf(doc);
    EXPECT_TRUE(IsRtfText(rtf)) << rtf.toStdString();
    EXPECT_EQ(RtfToHtml(rtf), QString::fromUtf8(c.readBack)) << c.html << "\n" << rtf.toStdString();
  }
}

TEST(DictionaryRichText, FontsSizesColoursAndAlignmentAreWritten) {
  QTextDocument doc;
  doc.setHtml(
      R"(<p align="center"><span style="font-family:'Arial'; font-size:14pt; color:#ff0000">Rouge</span></p>)"
      R"(<p align="right">droite</p>)");
  const QString rtf = DocumentToRtf(doc);
  EXPECT_TRUE(rtf.contains(R"({\fonttbl{\f0 Arial;}})")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains(R"({\colortbl;\red255\green0\blue0;})"));
  EXPECT_TRUE(rtf.contains(R"(\pard\qc {\f0\fs28\cf1 Rouge})"));
  EXPECT_TRUE(rtf.contains(R"(\pard\qr {droite})"));
  // A text that is no RTF is shown as it stands.
  EXPECT_EQ(DictionaryTextToHtml("a < b\nc"), "a &lt; b<br>c");
}

void makeDico(TMemTable& t) {
  t.addFieldDef("ident", TFieldType::String, 255);
  t.addFieldDef("maj", TFieldType::DateTime);
  t.addFieldDef("CreateInfo", TFieldType::String, 255);
  t.addFieldDef("isRTF", TFieldType::Boolean);
  for (int i = 0; i < 4; ++i) t.addFieldDef(QStringLiteral("txt%1").arg(i), TFieldType::Memo);
  t.open();
}

struct Guard {
  ~Guard() {
    TfmTranslate::SetEntryEditorRunner({});
    SetDictionaryRichText({});
  }
};

TEST(DictionaryRichText, RtfRowsAreEditedInRichTextEditors) {
  TMemTable dico;
  makeDico(dico);
  const QString rtf = R"({\rtf1 \b Total\b0 : 5})";
  dico.appendRecord({"Sum", QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QString(), true, rtf, rtf, rtf, rtf});
  TTranslater translater(&dico, 0);
  translater.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
  Guard guard;
  InstallDictionaryRichText();
  TfmTranslate form(translater, dico);
  dico.setRecNo(dico.findRow("ident", "Sum", loCaseInsensitive));
  bool rich = false, barShown = false, plainEditors = true, boldShown = false;
  TfmTranslate::SetEntryEditorRunner([&](TfmTransEditText& ed) {
    rich = ed.isRTF();
    barShown = !ed.paTop->isHidden();
    plainEditors = !ed.editors.isEmpty();
    if (ed.richEditors.size() != 4) return false;
    QTextCursor inTotal(ed.richEditors[0]->document());
    inTotal.setPosition(2);
    boldShown = inTotal.charFormat().fontWeight() >= QFont::Bold;
    // German: everything made italic through the bar; Italian emptied.
    QTextCursor all = ed.richEditors[1]->textCursor();
    all.select(QTextCursor::Document);
    ed.richEditors[1]->setTextCursor(all);
    EXPECT_EQ(ed.currentRichEdit(), ed.richEditors[1]);
    ed.tbItalic->click();
    ed.richEditors[3]->clear();
    return true;
  });
  ASSERT_TRUE(form.EditRow());
  EXPECT_TRUE(rich);
  EXPECT_TRUE(barShown);
  EXPECT_FALSE(plainEditors);
  EXPECT_TRUE(boldShown);
  const int row = dico.findRow("ident", "Sum", loCaseInsensitive);
  ASSERT_GE(row, 0);
  dico.setRecNo(row);
  QTextDocument german;
  german.setHtml(RtfToHtml(dico.value("txt1").toString()));
  EXPECT_EQ(german.toPlainText(), "Total: 5");
  for (const int at : {2, 7}) {
    QTextCursor c(&german);
    c.setPosition(at);
    EXPECT_TRUE(c.charFormat().fontItalic()) << at;
    EXPECT_EQ(c.charFormat().fontWeight() >= QFont::Bold, at == 2) << at;
  }
  EXPECT_EQ(RtfToHtml(dico.value("txt0").toString()), "<b>Total</b>: 5");
  EXPECT_EQ(dico.value("txt3").toString(), "");
  EXPECT_TRUE(dico.value("isRTF").toBool());

  // A new row is plain text.
  TfmTranslate::SetEntryEditorRunner([&](TfmTransEditText& ed) {
    rich = ed.isRTF();
    barShown = !ed.paTop->isHidden();
    ed.edIdent->setText("Plain");
    for (QPlainTextEdit* e : ed.editors) e->setPlainText("x");
    return true;
  });
  ASSERT_TRUE(form.AddRow());
  EXPECT_FALSE(rich);
  EXPECT_FALSE(barShown);
}

}  // namespace

}  // namespace forms_gui_test_dictionary_rich_text
