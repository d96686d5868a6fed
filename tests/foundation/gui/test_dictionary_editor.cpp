// The dictionary editor over a small dictionary, offscreen: rows added and edited through the entry editor
// carry the date of their change, the filter, the removal of full duplicates and the search for repeated
// identifiers; the edited dictionary is written through a temporary file and reads back; the post-it keeps
// its text for the run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QStatusBar>
#include <QTableView>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolTip>

#include <QDateTime>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <QCheckBox>

#include "uMemTable.h"
#include "uMemTableCsv.h"
#include "uTranslater.h"
#include "ufmTranslate.h"

namespace foundation_gui_test_dictionary_editor {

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
  QStringList titles;
  for (int c = 0; c < form.grinfo->model()->columnCount(); ++c)
    titles << form.grinfo->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titles,
            (QStringList{"Identifier", "Origin", "Updated", "French", "German", "English", "Italien"}));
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
  // "*" stands for any run of characters, "?" for one; other characters are taken as they are.
  form.setFilter("F?nster*n");
  EXPECT_EQ(dico.recordCount(), 1);
  form.setFilter("p*e!");
  EXPECT_EQ(dico.recordCount(), 1);
  form.setFilter("(");
  EXPECT_EQ(dico.recordCount(), 0);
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
  // Only neighbouring rows are compared: the identifiers are sorted first.
  form.grinfo->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
  EXPECT_EQ(form.AskDeleteFullDuplicates(), 1);
  EXPECT_EQ(told, QStringList{"deleted : 1"});
  EXPECT_EQ(dico.recordCount(), standard + 4);
  dico.first();
  int pair = -1;
  while (form.FindNextDuplicate()) {
    pair = dico.recNo();
    EXPECT_EQ(dico.value("ident").toString().toLower(), "door");
  }
  ASSERT_GE(pair, 0);
  dico.setRecNo(pair);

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

// Delete full duplicates compares each row with the one before it in the shown order, identifier and the
// four texts, case counting; origin and date of change do not count. Find next duplicate stops on the second
// of two neighbouring rows whose identifiers differ at most in case.
TEST(DictionaryEditor, DuplicatesAreNeighbouringRowsOfTheShownOrder) {
  const struct {
    const char* name;
    QList<QStringList> rows;  // identifier, origin, then the four texts, in the shown order
    QStringList kept;         // identifiers left, in order
  } cases[] = {
      {"neighbours equal", {{"a", "x", "1", "2", "3", "4"}, {"a", "y", "1", "2", "3", "4"}}, {"a"}},
      {"last row repeats",
       {{"x", "", "", "", "", ""}, {"b", "", "1", "", "", ""}, {"b", "", "1", "", "", ""}},
       {"x", "b"}},
      {"not neighbours",
       {{"a", "", "1", "", "", ""}, {"b", "", "1", "", "", ""}, {"a", "", "1", "", "", ""}},
       {"a", "b", "a"}},
      {"case of the identifier",
       {{"Door", "", "p", "", "", ""}, {"door", "", "p", "", "", ""}},
       {"Door", "door"}},
      {"case of a text", {{"d", "", "Porte", "", "", ""}, {"d", "", "porte", "", "", ""}}, {"d", "d"}},
      {"texts split elsewhere", {{"d", "", "ab", "c", "", ""}, {"d", "", "a", "bc", "", ""}}, {"d", "d"}},
      {"empty first row", {{"", "", "", "", "", ""}, {"z", "", "", "", "", ""}}, {"z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMemTable dico;
    makeDico(dico);
    TTranslater translater(&dico, 0);
    translater.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
    while (!dico.isEmpty()) {  // only the rows of the case
      dico.first();
      dico.deleteRecord();
    }
    // Each row a day older than the one before: the editor opens on the newest first, the order given.
    QStringList given;
    for (const QStringList& r : c.rows) {
      addRow(dico, r[0], r.mid(2));
      dico.last();
      dico.edit();
      dico.setValue("CreateInfo", r[1]);
      dico.setValue("maj", QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addDays(-given.size()));
      dico.post();
      given << r[0];
    }
    TfmTranslate form(translater, dico);
    QStringList before;
    for (dico.first(); !dico.eof(); dico.next()) before << dico.value("ident").toString();
    ASSERT_EQ(before, given);
    form.DeleteFullDuplicates();
    QStringList after;
    for (dico.first(); !dico.eof(); dico.next()) after << dico.value("ident").toString();
    EXPECT_EQ(after, c.kept);
  }
}

// OK in the entry editor posts the row as it stands, also without an identifier: the typed texts and the
// added row stay. Cancel leaves nothing of an added row.
TEST(DictionaryEditor, OkWithAnEmptyIdentifierKeepsTheRow) {
  TMemTable dico;
  makeDico(dico);
  TTranslater translater(&dico, 0);
  translater.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
  RunnerGuard guard;
  TfmTranslate form(translater, dico);
  const int before = dico.recordCount();
  TfmTranslate::SetEntryEditorRunner([](TfmTransEditText& ed) {
    // A new row: caption of the empty identifier and origin, the identifier edit disabled until ticked.
    EXPECT_EQ(ed.windowTitle(), " ()");
    EXPECT_FALSE(ed.edIdent->isEnabled());
    ed.ckIdent->setChecked(true);
    EXPECT_TRUE(ed.edIdent->isEnabled());
    ed.edIdent->clear();
    ed.editors[0]->setPlainText("Texte sans identifiant");
    return true;
  });
  ASSERT_TRUE(form.AddRow());
  ASSERT_EQ(dico.recordCount(), before + 1);
  const int row = dico.findRow("txt0", "Texte sans identifiant", loCaseInsensitive);
  ASSERT_GE(row, 0);
  dico.setRecNo(row);
  EXPECT_EQ(dico.value("ident").toString(), QString());
  // Edited again without identifier: the new text is kept.
  TfmTranslate::SetEntryEditorRunner([](TfmTransEditText& ed) {
    ed.editors[1]->setPlainText("Text ohne Kennung");
    return true;
  });
  ASSERT_TRUE(form.EditRow());
  EXPECT_EQ(dico.value("txt1").toString(), "Text ohne Kennung");
  TfmTranslate::SetEntryEditorRunner([](TfmTransEditText& ed) {
    ed.edIdent->setText("x");
    return false;
  });
  EXPECT_FALSE(form.AddRow());
  EXPECT_EQ(dico.recordCount(), before + 1);
}

// OK stores the identifier as it stands, blanks included, so that a row is never re-keyed by an edit of its
// texts; typing into a grid cell (or F2) opens the entry editor on that cell's row, a shortcut does not.
TEST(DictionaryEditor, OkKeepsTheIdentifierAsItStandsAndTypingInTheGridEditsTheRow) {
  TMemTable dico;
  makeDico(dico);
  addRow(dico, " Padded ", {"Rembourré", "Gepolstert", "Padded", "Imbottito"});
  addRow(dico, "Door", {"Porte", "Tür", "Door", "Porta"});
  TTranslater translater(&dico, 0);
  translater.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
  RunnerGuard guard;
  TfmTranslate form(translater, dico);
  dico.setRecNo(rowOf(dico, " Padded "));
  TfmTranslate::SetEntryEditorRunner([](TfmTransEditText& ed) {
    ed.editors[1]->setPlainText("Gepolstert!");
    return true;
  });
  ASSERT_TRUE(form.EditRow());
  const int padded = rowOf(dico, " Padded ");
  ASSERT_GE(padded, 0);
  dico.setRecNo(padded);
  EXPECT_EQ(dico.value("txt1").toString(), "Gepolstert!");

  QStringList opened;
  TfmTranslate::SetEntryEditorRunner([&](TfmTransEditText& ed) {
    opened << ed.edIdent->text();
    return false;
  });
  form.show();
  const int door = rowOf(dico, "Door");
  dico.setRecNo(door);
  form.grinfo->setCurrentIndex(form.grinfo->model()->index(door, 4));
  const auto press = [&form](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent e(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(form.grinfo, &e);
  };
  press(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
  EXPECT_TRUE(opened.isEmpty());
  press(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  press(Qt::Key_F2, Qt::NoModifier, QString());
  EXPECT_EQ(opened, (QStringList{"Door", "Door"}));
  EXPECT_EQ(form.grinfo->currentIndex().column(), 4);  // the typed cell's column stays the current one
}

// A rich-text editor that receives the focus without moving its cursor (Tab, a click into an empty editor)
// is the one the formatting bar acts on.
TEST(DictionaryEditor, TheFocusedRichTextEditorTakesTheFormatting) {
  TMemTable dico;
  makeDico(dico);
  dico.appendRecord({"Sum", QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QString(), true, "a", "b", "c", "d"});
  TTranslater translater(&dico, 0);
  translater.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
  RunnerGuard guard;
  TfmTranslate form(translater, dico);
  dico.setRecNo(rowOf(dico, "Sum"));
  // The editor window is gone when EditRow returns: keep the current editor's name, not the editor.
  QString current;
  TfmTranslate::SetEntryEditorRunner([&](TfmTransEditText& ed) {
    if (ed.richEditors.size() != 4) return false;
    QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(ed.richEditors[2], &tab);
    if (QTextEdit* edit = ed.currentRichEdit()) current = edit->objectName();
    EXPECT_EQ(ed.StatusBar1->currentMessage(), "reTxt2");
    return false;
  });
  form.EditRow();
  EXPECT_EQ(current, "reTxt2");
}

// Find next duplicate stops on the second of two neighbouring identifiers that differ at most in case, from
// the current row on; identifiers apart from each other are no pair.
TEST(DictionaryEditor, FindNextDuplicateComparesNeighbours) {
  TMemTable dico;
  makeDico(dico);
  TTranslater translater(&dico, 0);
  translater.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
  while (!dico.isEmpty()) {
    dico.first();
    dico.deleteRecord();
  }
  const QStringList idents{"a", "b", "A", "c", "C", "d"};
  for (int i = 0; i < idents.size(); ++i) {
    addRow(dico, idents[i], {"", "", "", ""});
    dico.last();
    dico.edit();
    dico.setValue("maj", QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addDays(-i));
    dico.post();
  }
  TfmTranslate form(translater, dico);
  dico.first();
  ASSERT_TRUE(form.FindNextDuplicate());
  EXPECT_EQ(dico.value("ident").toString(), "C");
  EXPECT_FALSE(form.FindNextDuplicate());
  EXPECT_EQ(dico.recNo(), dico.recordCount() - 1);  // the last row when there is none
}

// The post-it on the tooltip colours: the identifier in bold underlined 2 points larger, each language's code
// in bold, the texts in the post-it's own font; first shown at a third of the grid's width. The entry editor
// shows a copy of it (changes there are not carried back) and, for a rich-text row, the name of the editor
// last used in its status bar; it opens where the last one of the run was closed.
TEST(DictionaryEditor, PostitFormatsItsBlocksAndTheEntryEditorShowsACopy) {
  TMemTable dico;
  makeDico(dico);
  while (!dico.isEmpty()) {
    dico.first();
    dico.deleteRecord();
  }
  addRow(dico, "Door", {"Porte", "Tür", "Door", "Porta"});
  TTranslater translater(&dico, 0);
  translater.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
  RunnerGuard guard;
  TfmTranslate(translater, dico)
      .rePostit->clear();  // an empty post-it for the run: hidden at the next opening
  TfmTranslate form(translater, dico);
  EXPECT_FALSE(form.rePostit->isVisibleTo(&form));
  form.resize(900, 500);
  form.show();
  QApplication::processEvents();
  const int gridWidth = form.grinfo->width();
  dico.setRecNo(rowOf(dico, "Door"));
  form.CopyToPostit();
  QApplication::processEvents();
  EXPECT_TRUE(form.rePostit->isVisible());
  EXPECT_NEAR(form.rePostit->width(), gridWidth / 3, 2);
  form.grab().save(QDir::currentPath() + "/fmTranslate_postit.png");
  EXPECT_EQ(form.rePostit->palette().color(QPalette::Base), QToolTip::palette().color(QPalette::ToolTipBase));
  EXPECT_EQ(form.rePostit->toPlainText(), "Door:\nfr:\nPorte\nde:\nTür\nen:\nDoor\nit:\nPorta");
  const auto formatAt = [&form](int position) {
    QTextCursor c(form.rePostit->document());
    c.setPosition(position + 1);  // the format of the character before the cursor
    return c.charFormat();
  };
  const qreal size = form.rePostit->font().pointSizeF();
  const QTextCharFormat ident = formatAt(0), code = formatAt(6), text = formatAt(10);
  EXPECT_TRUE(ident.fontWeight() >= QFont::Bold && ident.fontUnderline());
  EXPECT_EQ(ident.fontPointSize(), size + 2);
  EXPECT_TRUE(code.fontWeight() >= QFont::Bold && !code.fontUnderline());
  EXPECT_EQ(code.fontPointSize(), size);
  EXPECT_TRUE(text.fontWeight() < QFont::Bold && !text.fontUnderline());

  // The entry editor: the post-it's copy, its status bar, its place kept for the next one.
  dico.edit();
  dico.setValue("isRTF", true);
  dico.post();
  const QRect placed(40, 50, 760, 720);
  QRect opened;
  TfmTranslate::SetEntryEditorRunner([&](TfmTransEditText& ed) {
    EXPECT_TRUE(ed.rePostit->isVisibleTo(&ed));
    EXPECT_EQ(ed.rePostit->toPlainText(), form.rePostit->toPlainText());
    ed.rePostit->setPlainText("changed here only");
    ed.show();
    QApplication::processEvents();
    ed.richEditors[1]->selectAll();
    EXPECT_EQ(ed.StatusBar1->currentMessage(), "reTxt1");
    ed.grab().save(QDir::currentPath() + "/fmTransEditText.png");
    ed.setGeometry(placed);
    return false;
  });
  EXPECT_FALSE(form.EditRow());
  EXPECT_TRUE(form.rePostit->toPlainText().startsWith("Door:"));
  TfmTranslate::SetEntryEditorRunner([&](TfmTransEditText& ed) {
    opened = ed.geometry();
    return false;
  });
  form.EditRow();
  EXPECT_EQ(opened, placed);

  // What is typed into the post-it is there at the next opening, also once the editor it was typed in is
  // closed; of two open editors, the post-it changed last counts.
  const QString kept = form.rePostit->toPlainText();
  {
    TfmTranslate other(translater, dico);
    EXPECT_EQ(other.rePostit->toPlainText(), kept);
    other.rePostit->setPlainText("typed in the other one");
  }
  EXPECT_EQ(TfmTranslate(translater, dico).rePostit->toPlainText(), "typed in the other one");
  form.rePostit->append("and then here");
  EXPECT_TRUE(TfmTranslate(translater, dico).rePostit->toPlainText().endsWith("and then here"));
}

// Grid cells in the translator's colours: the current row on SelColor, the others on LDkBkg (odd record
// numbers: the first, third, ...) or LHiBkg.
TEST(DictionaryEditor, GridCellsTakeTheTranslatorsColours) {
  TMemTable dico;
  makeDico(dico);
  while (!dico.isEmpty()) {
    dico.first();
    dico.deleteRecord();
  }
  for (const char* id : {"a", "b", "c", "d"}) addRow(dico, id, {"", "", "", ""});
  TTranslater translater(&dico, 0);
  translater.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
  translater.LDkBkg = 0xFF0000;
  translater.LHiBkg = 0x00FF00;
  translater.SelColor = 0x0000FF;
  TfmTranslate form(translater, dico);
  form.resize(900, 500);
  form.show();
  form.grinfo->setCurrentIndex(form.grinfo->model()->index(3, 0));
  form.grinfo->selectRow(3);
  QApplication::processEvents();
  const QImage shot = form.grinfo->viewport()->grab().toImage();
  shot.save(QDir::currentPath() + "/fmTranslate_colours.png");
  const auto colourOfRow = [&](int row) {
    const QRect cell = form.grinfo->visualRect(form.grinfo->model()->index(row, 1));
    return QColor(shot.pixel(cell.right() - 2, cell.center().y()));
  };
  EXPECT_EQ(colourOfRow(0), QColor(0xFF0000));
  EXPECT_EQ(colourOfRow(1), QColor(0x00FF00));
  EXPECT_EQ(colourOfRow(2), QColor(0xFF0000));
  EXPECT_EQ(colourOfRow(3), QColor(0x0000FF));
}

}  // namespace foundation_gui_test_dictionary_editor
