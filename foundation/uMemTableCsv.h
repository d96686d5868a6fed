#pragma once

// The CSV stream format of memory tables: reading a table from a file or from bytes (a deciphered stream,
// for example) and writing it back. The settings of each kind of file are the presets below; the layout
// of the text, the escapes and the stored field and index definitions are described at the writer
// (uMemTableCsv.cpp).
//
// Reading is all or nothing: the whole text is parsed first and the table changes only when every line
// was read. A truncated or malformed text raises EMemTableCsvError, whose message reads
//   File "<name>" not loaded completely: line <n>: <reason>
// and leaves the table as it was. Saving to a file writes a temporary file and replaces the old file only
// when the new one is complete.

#include "uMemTable.h"

#include <QByteArray>
#include <QChar>
#include <QString>

enum class TCsvEncoding {
  Ansi,  // Windows-1252; a writer falls back to UTF-8 with a byte-order mark when a text does not fit
  Utf8
};

struct TMemTableCsvFormat {
  QChar fieldDelimiter = u',';
  QChar recordDelimiter;  // none when null; otherwise written at the end of every line
  QChar quote = u'"';     // none when null
  QChar escape = u'%';    // none when null
  QChar comment;          // none when null; lines beginning with it are skipped
  QString trueText = QStringLiteral("True");
  QString falseText = QStringLiteral("False");
  bool header = true;            // a first line names the columns; without it columns go by position
  bool saveDefinitions = false;  // field and index definitions and the row count before the data
  bool loadDefinitions = false;  // a file's definitions replace the table's fields
  bool saveData = true;
  bool loadData = true;   // false: only the definitions (and header) are read, the table is emptied
  bool saveBlobs = true;  // false: blob fields are neither written nor read
  bool loadBlobs = true;
  bool useDisplayNames = false;  // the header names columns by the fields' display names
  int defaultStringSize = 255;   // size of the text fields made from a header when the table has none
  TCsvEncoding encoding = TCsvEncoding::Ansi;  // for text without a byte-order mark, and for writing
  bool writeBom = false;                       // UTF-8 only
  QString lineBreak = QStringLiteral("\r\n");
  bool allRows = true;  // write every row in stored order; false: the view (filter, sort)
};

// The settings of the memory-table platform when nothing else is said (GL3 catalogue files): ',' between
// fields, '"' quotes, '%' escapes, a header, definitions used when a file has them.
TMemTableCsvFormat csvDefaultFormat();
// The ';' reference tables (LCA folder, predim folder, ECCC-Bat lifespan tables, concrete recipes):
// ';' between fields and at the end of each record, no quote, '%' escapes, "True"/"False", a header, no
// definitions, columns matched to the table's fields by name, ANSI text.
TMemTableCsvFormat csvRefTableFormat();
// The interface dictionary "dico.kbm": ',' between fields, '"' quotes, '%' escapes, a header, field and
// index definitions and blobs saved and loaded, display names as column names.
TMemTableCsvFormat csvDicoFormat();
// Glazing catalogue files "*.GL4": ';' between fields and at the end of each record, no quote, '%'
// escapes, "True"/"False", string fields 255, definitions and data saved and loaded.
TMemTableCsvFormat csvGlazingFormat();
// Material adverts "kavo.ads": ';' between fields, no quote, '%' escapes, a header, no definitions, ANSI.
TMemTableCsvFormat csvAdvertsFormat();
// Transport files "*.tsp": no header (columns by position), every value followed by ';', no quote, '%'
// escapes ("%%", "%c", "%n", "%0"), UTF-8 without byte-order mark, CR LF.
TMemTableCsvFormat csvTransportFormat();

class EMemTableCsvError : public EMemTableError {
 public:
  EMemTableCsvError(const QString& message, int line) : EMemTableError(message), FLine(line) {}
  // 1-based line of the text where reading stopped (0 when the error is not tied to a line).
  int line() const { return FLine; }

 private:
  int FLine;
};

class TMemTableCsv {
 public:
  // Replaces the table's rows by the file's (the table is opened when closed). A missing or unreadable
  // file raises EMemTableCsvError as well. sourceName names the text in messages.
  static void loadFromFile(TMemTable& table, const QString& fileName, const TMemTableCsvFormat& format);
  static void loadFromBytes(TMemTable& table, const QByteArray& bytes, const TMemTableCsvFormat& format,
                            const QString& sourceName = QStringLiteral("stream"));
  // The same, answering false with the message instead of raising.
  static bool tryLoadFromFile(TMemTable& table, const QString& fileName, const TMemTableCsvFormat& format,
                              QString* error = nullptr);

  // Writes the table (a pending edit is posted first). Raises EMemTableError when a value cannot be
  // written without loss under the format (a delimiter in a text with neither quote nor escape) or the
  // file cannot be written; the old file then stays as it was.
  static QByteArray saveToBytes(TMemTable& table, const TMemTableCsvFormat& format);
  static void saveToFile(TMemTable& table, const QString& fileName, const TMemTableCsvFormat& format);
};
