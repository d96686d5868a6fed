// The dictionary editor over a small dictionary, offscreen: rows added and edited through the entry editor
// carry the date of their change, the filter, the removal of full duplicates and the search for repeated
// identifiers; the edited dictionary is written through a temporary file and reads back; the post-it keeps
// its text for the run.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableView>

#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "uMemTable.h"
#include "uMemTableCsv.h"
#include "uTranslater.h"
#include "ufmTranslate.h"

namespace {

void makeDico(TMemTable& t) {
  t.addFieldDef("ident", TFieldType::String, 255);
  t.addFieldDef("maj", TFieldType::DateTime);
  t.addFieldDef("CreateInfo", TFieldType::String, 255);
  t.addFieldDef("isRTF", TFieldType::Boolean);
  for (int i = 0; i < 4; ++i) t.addFieldDef(QStringLiteral("txt%1").arg(i), TFieldType::Memo);
  t.open();
}

void addRow(TMemTable& t, const QString& ident, const QStringList& texts) {
  QVariantList values{ident, QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QString(), false};
  for (const QString& s : texts) values.append(s);
  t.appendRecord(values);
}

int rowOf(TMemTable& t, const QString& ident) {
  return t.findRow("ident", ident, loCaseInsensitive);
}

struct RunnerGuard {
  ~RunnerGuard() {
    TfmTranslate::SetEntryEditorRunner({});
    TfmTranslate::SetMessageRunners({}, {});
  }
};

}  // namespace

// The grid opens on the newest changes first; a click on a column title sorts on that field without regard
// to case, a second click turns the order round.
TEST(DictionaryEditor, ColumnTitlesSortTheRows) {
  TMemTable dico;
  makeDico(dico);
  addRow(dico, "beta", {"b", "b", "b", "b"});
  addRow(dico, "Alpha", {"a", "a", "a", "a"});
  addRow(dico, "gamma", {"c", "c", "c", "c"});
  TTranslater translater(&dico, 0);
  translater.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
  TfmTranslate form(translater, dico);
  QHeaderView* header = form.grinfo->horizontalHeader();
  EXPECT_EQ(header->sortIndicatorSection(), 2);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  auto idents = [&form] {
    QStringList out;
    for (int r = 0; r < form.grinfo->model()->rowCount(); ++r) {
      const QString id = form.grinfo->model()->index(r, 0).data().toString();
      if (QStringList{"Alpha", "beta", "gamma"}.contains(id)) out << id;
    }
    return out;
  };
  // What a click on the identifier's title asks of the grid.
  header->setSortIndicator(0, Qt::AscendingOrder);
  EXPECT_EQ(idents(), (QStringList{"Alpha", "beta", "gamma"}));
  header->setSortIndicator(0, Qt::DescendingOrder);
  EXPECT_EQ(idents(), (QStringList{"gamma", "beta", "Alpha"}));
}

TEST(DictionaryEditor, EditsStampRowsAndTheDictionarySavesAndReadsBack) {
  TMemTable dico;
  makeDico(dico);
  addRow(dico, "Hello", {"Bonjour", "Hallo", "Hello", "Ciao"});
  addRow(dico, "Door", {"Porte", "Tür", "Door", "Porta"});
  addRow(dico, "Hello", {"Bonjour", "Hallo", "Hello", "Ciao"});
  addRow(dico, "door", {"Porte!", "Tür", "Door", "Porta"});
  TTranslater translater(&dico, 0);
  translater.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
  RunnerGuard guard;
  const QDateTime start = QDateTime::currentDateTime().addSecs(-1);

  const int standard = dico.recordCount() - 4;  // the standard dialog texts the translator adds
  TfmTranslate form(translater, dico);
  // Add: the entry editor answers with a new row.
  TfmTranslate::SetEntryEditorRunner([](TfmTransEditText& ed) {
    ed.edIdent->setText("Window");
    const QStringList t{"Fenêtre", "Fenster", "Window", "Finestra"};
    for (int i = 0; i < 4; ++i) ed.editors[i]->setPlainText(t[i]);
    return true;
  });
  ASSERT_TRUE(form.AddRow());
  ASSERT_GE(rowOf(dico, "Window"), 0);
  dico.setRecNo(rowOf(dico, "Window"));
  EXPECT_EQ(dico.value("txt1").toString(), "Fenster");
  EXPECT_GE(dico.value("maj").toDateTime(), start);
  // Edit: German text changed; a cancelled editor changes nothing.
  TfmTranslate::SetEntryEditorRunner([](TfmTransEditText& ed) {
    ed.editors[1]->setPlainText("Fensterchen");
    return true;
  });
  ASSERT_TRUE(form.EditRow());
  EXPECT_EQ(dico.value("txt1").toString(), "Fensterchen");
  TfmTranslate::SetEntryEditorRunner([](TfmTransEditText& ed) {
    ed.editors[1]->setPlainText("nope");
    return false;
  });
  EXPECT_FALSE(form.EditRow());
  EXPECT_EQ(dico.value("txt1").toString(), "Fensterchen");

  // Filter on any text.
  form.setFilter("tür");
  EXPECT_EQ(dico.recordCount(), 2);
  form.setFilter(QString());
  EXPECT_EQ(dico.recordCount(), standard + 5);

  // Full duplicates go; "door" differs in its French text and stays, a repeated identifier found.
  // The toolbar's deletions ask first: No deletes nothing; Yes deletes and tells how many rows went.
  bool answer = false;
  QStringList asked, told;
  TfmTranslate::SetMessageRunners(
      [&](const QString& q) {
        asked << q;
        return answer;
      },
      [&](const QString& note) { told << note; });
  EXPECT_EQ(form.AskDeleteFullDuplicates(), 0);
  EXPECT_FALSE(form.AskDeleteRow());
  EXPECT_EQ(dico.recordCount(), standard + 5);
  EXPECT_EQ(asked, (QStringList{"Are you sure that you want to delete all duplicates ?",
                                "Do you really want to delete this translation ?"}));
  answer = true;
  EXPECT_EQ(form.AskDeleteFullDuplicates(), 1);
  EXPECT_EQ(told, QStringList{"deleted : 1"});
  EXPECT_EQ(dico.recordCount(), standard + 4);
  dico.first();
  bool found = false;
  while (form.FindNextDuplicate()) {
    found = true;
    EXPECT_EQ(dico.value("ident").toString().toLower(), "door");
  }
  EXPECT_TRUE(found);

  // The post-it gets the identifier, then each language's code and text, each on a line of its own.
  form.CopyToPostit();
  const QString postit = form.rePostit->toPlainText();
  EXPECT_TRUE(postit.endsWith(":\nfr:\nPorte!\nde:\nTür\nen:\nDoor\nit:\nPorta") ||
              postit.endsWith(":\nfr:\nPorte\nde:\nTür\nen:\nDoor\nit:\nPorta"))
      << postit.toStdString();
  EXPECT_TRUE(postit.startsWith("door:\n", Qt::CaseInsensitive)) << postit.toStdString();

  // Saved through a temporary file and read back.
  QTemporaryDir dir;
  const QString file = dir.path() + "/dico.kbm";
  TMemTableCsv::saveToFile(dico, file, csvDicoFormat());
  TMemTable back;
  TMemTableCsv::loadFromFile(back, file, csvDicoFormat());
  const int w = back.findRow("ident", "Window", loCaseInsensitive);
  ASSERT_GE(w, 0);
  back.setRecNo(w);
  EXPECT_EQ(back.value("txt1").toString(), "Fensterchen");
  EXPECT_EQ(back.totalRecordCount(), standard + 4);

  // The post-it's text is there again at the next opening of the run.
  TfmTranslate second(translater, dico);
  EXPECT_EQ(second.rePostit->toPlainText(), postit);
}
