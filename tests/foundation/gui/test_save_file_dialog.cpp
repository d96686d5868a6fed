// The save dialog's name of the file written and the one question before files are replaced.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "uSaveFileDialog.h"

namespace {

// Answers the next question that shows with the given button and keeps its text.
void answerNextQuestion(QMessageBox::StandardButton button, QStringList& asked) {
  struct TWatch : QObject {
    QMessageBox::StandardButton button;
    QStringList* asked;
    bool eventFilter(QObject* o, QEvent* e) override {
      auto* box = e->type() == QEvent::Show ? qobject_cast<QMessageBox*>(o) : nullptr;
      if (!box) return false;
      QApplication::instance()->removeEventFilter(this);
      QTimer::singleShot(0, box, [box, button = button, asked = asked] {
        *asked << box->text();
        box->button(button)->click();
      });
      deleteLater();
      return false;
    }
  };
  auto* watch = new TWatch;
  watch->button = button;
  watch->asked = &asked;
  QApplication::instance()->installEventFilter(watch);
}

bool write(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

TEST(SaveFileDialog, TheFileWrittenTakesTheKindsExtensionUnlessItHasOne) {
  const QString csv = "CSV (*.csv)", html = "HTML (*.html *.htm)", all = "Tous les fichiers (*.*)";
  const QString library = "Librairie (*.cel);;" + all;
  TSaveFileOptions keep;
  keep.keepOwnExtension = true;
  const struct {
    const char* name;
    QString nameFilter, filterList;
    TSaveFileOptions options;
    const char* written;
  } cases[] = {
      {"/t/x", csv, csv, {}, "/t/x.csv"},
      {"/t/x.CSV", csv, csv, {}, "/t/x.CSV"},
      {"/t/x.txt", csv, csv, {}, "/t/x.txt.csv"},
      {"/t/bilan 2024.v2", csv, csv, {}, "/t/bilan 2024.v2.csv"},
      {"/t/x.htm", html, html, {}, "/t/x.htm"},
      {"/t/x.txt", html, html, {}, "/t/x.txt.html"},
      {"/t/notes.log", "Texte (*.txt)", "Texte (*.txt)", keep, "/t/notes.log"},
      {"/t/notes", "Texte (*.txt)", "Texte (*.txt)", keep, "/t/notes.txt"},
      {"/t/lib", all, library, {}, "/t/lib.cel"},
      {"/t/lib.bak", all, library, {}, "/t/lib.bak"},
      {"", csv, csv, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SaveFileNameOfKind(c.name, c.nameFilter, c.filterList, c.options), QLatin1String(c.written));
  }
}

// One question names the files written that exist, and only those; No writes none, none existing asks
// nothing.
TEST(SaveFileDialog, OneQuestionNamesTheExistingFilesWritten) {
  QTemporaryDir dir;
  const QString a = dir.filePath("p-1.png"), b = dir.filePath("p-2.png"), c = dir.filePath("p-3.png");
  ASSERT_TRUE(write(a, "a"));
  ASSERT_TRUE(write(c, "c"));
  QStringList asked;
  answerNextQuestion(QMessageBox::No, asked);
  EXPECT_FALSE(ConfirmReplacingFiles(nullptr, "Export", {a, b, c}));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains("p-1.png") && asked[0].contains("p-3.png")) << asked[0].toStdString();
  EXPECT_FALSE(asked[0].contains("p-2.png")) << asked[0].toStdString();
  answerNextQuestion(QMessageBox::Yes, asked);
  EXPECT_TRUE(ConfirmReplacingFiles(nullptr, "Export", {a}));
  EXPECT_EQ(asked.size(), 2);
  EXPECT_TRUE(ConfirmReplacingFiles(nullptr, "Export", {b}));
  EXPECT_EQ(asked.size(), 2) << "no question for a file that does not exist";
}

// The dialog given "x.txt" for a CSV, where "x.txt" and "x.txt.csv" exist, asks about "x.txt.csv", the file
// written, once; No gives no name, Yes gives that file.
TEST(SaveFileDialog, TheQuestionNamesTheCompletedFile) {
  QTemporaryDir dir;
  const QString typed = dir.filePath("x.txt"), written = typed + ".csv";
  ASSERT_TRUE(write(typed, "typed"));
  ASSERT_TRUE(write(written, "written"));
  for (const QMessageBox::StandardButton button : {QMessageBox::No, QMessageBox::Yes}) {
    QStringList asked;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->selectFile(typed);
      answerNextQuestion(button, asked);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, as its save button does
    });
    const QString name = AskSaveFileName(nullptr, "Export", dir.path(), "CSV (*.csv)");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("x.txt.csv")) << asked[0].toStdString();
    EXPECT_EQ(name, button == QMessageBox::Yes ? written : QString());
  }
}
