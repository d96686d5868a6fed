// dicotool: keeps the interface dictionary "dico.kbm".
//
//   dicotool merge DICO.kbm ROWS.csv...   adds or updates the rows of the text tables in the dictionary
//   dicotool check DICO.kbm               lists rows without all four texts and repeated identifiers
//
// A text table is UTF-8, ';' between fields, '%' escapes ("%n" a line feed, "%c" a carriage return, "%;" a
// semicolon, "%%" a per-cent sign), with the header line "ident;txt0;txt1;txt2;txt3" (French, German,
// English, Italian). An identifier already in the dictionary (case ignored) gets the table's texts and the
// date of the change when they differ; a new one is appended. A missing dictionary is created. The dictionary
// is written only when every table was read, to a temporary file that replaces the old one.
//
// Exit code: 0 success, 1 a file could not be read or written or the check found faults, 2 bad arguments.

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <cstdio>
#include <exception>

#include "uMemTable.h"
#include "uMemTableCsv.h"

namespace {

void makeDicoFields(TMemTable& t) {
  t.addFieldDef(QStringLiteral("ident"), TFieldType::String, 255);
  t.addFieldDef(QStringLiteral("maj"), TFieldType::DateTime);
  t.addFieldDef(QStringLiteral("CreateInfo"), TFieldType::String, 255);
  t.addFieldDef(QStringLiteral("isRTF"), TFieldType::Boolean);
  for (int i = 0; i < 4; ++i) t.addFieldDef(QStringLiteral("txt%1").arg(i), TFieldType::Memo);
}

void err(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

bool loadDico(TMemTable& dico, const QString& fileName) {
  if (!QFileInfo::exists(fileName)) {
    makeDicoFields(dico);
    dico.open();
    return true;
  }
  QString error;
  if (TMemTableCsv::tryLoadFromFile(dico, fileName, csvDicoFormat(), &error)) return true;
  err(error);
  return false;
}

int merge(const QString& dicoFile, const QStringList& rowFiles) {
  TMemTable dico;
  if (!loadDico(dico, dicoFile)) return 1;
  TMemTableCsvFormat rowsFormat = csvRefTableFormat();
  rowsFormat.recordDelimiter = QChar();
  rowsFormat.encoding = TCsvEncoding::Utf8;
  int added = 0, updated = 0;
  for (const QString& rowFile : rowFiles) {
    TMemTable rows;
    for (const char* name : {"ident", "txt0", "txt1", "txt2", "txt3"})
      rows.addFieldDef(QString::fromLatin1(name), TFieldType::Memo);
    QString error;
    if (!TMemTableCsv::tryLoadFromFile(rows, rowFile, rowsFormat, &error)) {
      err(error);
      return 1;
    }
    for (rows.first(); !rows.eof(); rows.next()) {
      const QString ident = rows.value(QStringLiteral("ident")).toString().trimmed();
      if (ident.isEmpty()) continue;
      if (dico.locate(QStringLiteral("ident"), ident, loCaseInsensitive)) {
        bool same = true;
        for (int i = 0; i < 4 && same; ++i) {
          const QString field = QStringLiteral("txt%1").arg(i);
          same = dico.value(field).toString() == rows.value(field).toString();
        }
        if (same) continue;  // an unchanged row keeps the date of its last change
        dico.edit();
        ++updated;
      } else {
        dico.append();
        dico.setValue(QStringLiteral("ident"), ident);
        dico.setValue(QStringLiteral("CreateInfo"),
                      QStringLiteral("dicotool ") + QFileInfo(rowFile).fileName());
        dico.setValue(QStringLiteral("isRTF"), false);
        ++added;
      }
      for (int i = 0; i < 4; ++i) {
        const QString field = QStringLiteral("txt%1").arg(i);
        dico.setValue(field, rows.value(field).toString());
      }
      dico.setValue(QStringLiteral("maj"), QDateTime::currentDateTime());
      dico.post();
    }
  }
  try {
    TMemTableCsv::saveToFile(dico, dicoFile, csvDicoFormat());
  } catch (const std::exception& e) {
    err(QString::fromUtf8(e.what()));
    return 1;
  }
  std::printf("%d rows added, %d updated, %d rows in %s\n", added, updated, dico.totalRecordCount(),
              dicoFile.toUtf8().constData());
  return 0;
}

int check(const QString& dicoFile) {
  TMemTable dico;
  if (!QFileInfo::exists(dicoFile)) {
    err(QStringLiteral("File \"%1\" not found").arg(dicoFile));
    return 1;
  }
  if (!loadDico(dico, dicoFile)) return 1;
  int faults = 0;
  QHash<QString, int> seen;
  for (dico.first(); !dico.eof(); dico.next()) {
    const QString ident = dico.value(QStringLiteral("ident")).toString();
    if (seen.contains(ident.toLower())) {
      err(QStringLiteral("repeated identifier: ") + ident);
      ++faults;
    }
    seen.insert(ident.toLower(), 1);
    for (int i = 0; i < 4; ++i) {
      if (dico.value(QStringLiteral("txt%1").arg(i)).toString().isEmpty()) {
        err(QStringLiteral("%1: no text in language %2").arg(ident).arg(i));
        ++faults;
      }
    }
  }
  std::printf("%d rows, %d faults\n", dico.totalRecordCount(), faults);
  return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() >= 3 && args[0] == QStringLiteral("merge")) return merge(args[1], args.mid(2));
  if (args.size() == 2 && args[0] == QStringLiteral("check")) return check(args[1]);
  err(QStringLiteral("usage: dicotool merge DICO.kbm ROWS.csv... | dicotool check DICO.kbm"));
  return 2;
}
