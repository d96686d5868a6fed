#include "uMemTableCsv.h"

#include "uWriteFailure.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>
#include <vector>

// ---------------------------------------------------------------------------------------------------------
// Presets

TMemTableCsvFormat csvDefaultFormat() {
  TMemTableCsvFormat f;
  f.loadDefinitions = true;
  return f;
}

TMemTableCsvFormat csvRefTableFormat() {
  TMemTableCsvFormat f;
  f.fieldDelimiter = u';';
  f.recordDelimiter = u';';
  f.quote = QChar();
  f.escape = u'%';
  return f;
}

TMemTableCsvFormat csvDicoFormat() {
  TMemTableCsvFormat f;
  f.fieldDelimiter = u',';
  f.quote = u'"';
  f.escape = u'%';
  f.saveDefinitions = f.loadDefinitions = true;
  f.saveBlobs = f.loadBlobs = true;
  f.useDisplayNames = true;
  return f;
}

TMemTableCsvFormat csvGlazingFormat() {
  TMemTableCsvFormat f = csvRefTableFormat();
  f.saveDefinitions = f.loadDefinitions = true;
  f.defaultStringSize = 255;
  return f;
}

TMemTableCsvFormat csvAdvertsFormat() {
  TMemTableCsvFormat f;
  f.fieldDelimiter = u';';
  f.quote = QChar();
  f.escape = u'%';
  return f;
}

TMemTableCsvFormat csvTransportFormat() {
  TMemTableCsvFormat f = csvRefTableFormat();
  f.header = false;
  f.encoding = TCsvEncoding::Utf8;
  f.writeBom = false;
  return f;
}

namespace {

const QString kTableTag = QStringLiteral("@@TABLE@@");
const QString kFieldTag = QStringLiteral("@@FIELD@@");
const QString kIndexTag = QStringLiteral("@@INDEX@@");
const QString kDataTag = QStringLiteral("@@DATA@@");
const QString kDefsVersion = QStringLiteral("1");

// ---------------------------------------------------------------------------------------------------------
// Reading

struct TCell {
  QString text;
  bool quoted = false;
};

QChar unescaped(QChar c) {
  if (c == u'c') return u'\r';
  if (c == u'n') return u'\n';
  if (c == u'0') return QChar(0);
  return c;
}

class TScanner {
 public:
  TScanner(const QString& text, const TMemTableCsvFormat& f, const QString& source)
      : FP(text.constData()), FEnd(text.constData() + text.size()), FFmt(f), FSource(source) {}

  int line() const { return FLine; }

  [[noreturn]] void fail(int line, const QString& reason) const {
    throw EMemTableCsvError(
        QStringLiteral("File \"%1\" not loaded completely: line %2: %3").arg(FSource).arg(line).arg(reason),
        line);
  }

  // Reads the next record. false at the end of the text. Comment lines are skipped; an empty line gives
  // one empty cell with emptyLine set.
  bool next(std::vector<TCell>& cells, int& startLine, bool& emptyLine) {
    cells.clear();
    emptyLine = false;
    for (;;) {
      if (FP >= FEnd) return false;
      if (!FFmt.comment.isNull() && *FP == FFmt.comment) {
        while (FP < FEnd && *FP != u'\n' && *FP != u'\r') ++FP;
        endOfLine();
        continue;
      }
      break;
    }
    startLine = FLine;
    if (*FP == u'\r' || *FP == u'\n') {
      endOfLine();
      cells.emplace_back();
      emptyLine = true;
      return true;
    }
    for (;;) {
      cells.emplace_back();
      readField(cells.back(), startLine);
      if (FP >= FEnd) return true;
      const QChar c = *FP;
      if (c == FFmt.fieldDelimiter) {
        ++FP;
        continue;
      }
      if (!FFmt.recordDelimiter.isNull() && c == FFmt.recordDelimiter) {
        ++FP;
        if (FP < FEnd && *FP != u'\r' && *FP != u'\n')
          fail(FLine, QStringLiteral("text after the end of the record"));
        endOfLine();
        return true;
      }
      if (c == u'\r' || c == u'\n') {
        endOfLine();
        return true;
      }
      fail(FLine, QStringLiteral("text after a closing quote"));
    }
  }

 private:
  void endOfLine() {
    if (FP < FEnd && *FP == u'\r') {
      ++FP;
      if (FP < FEnd && *FP == u'\n') ++FP;
      ++FLine;
    } else if (FP < FEnd && *FP == u'\n') {
      ++FP;
      ++FLine;
    }
  }

  bool endsField(const QChar* p) const {
    const QChar c = *p;
    if (c == FFmt.fieldDelimiter || c == u'\r' || c == u'\n') return true;
    // A record delimiter other than the field delimiter ends the field at the end of a line.
    if (!FFmt.recordDelimiter.isNull() && c == FFmt.recordDelimiter) {
      const QChar* q = p + 1;
      return q >= FEnd || *q == u'\r' || *q == u'\n';
    }
    return false;
  }

  void readField(TCell& cell, int startLine) {
    const QChar esc = FFmt.escape;
    const QChar quote = FFmt.quote;
    if (!quote.isNull() && FP < FEnd && *FP == quote) {
      cell.quoted = true;
      ++FP;
      // The characters from run to FP are taken as they stand; they are copied in one piece when an
      // escape, a doubled quote or the closing quote ends them.
      const QChar* run = FP;
      const auto takeRun = [&](const QChar* end) {
        if (end > run) cell.text.append(run, end - run);
      };
      for (;;) {
        if (FP >= FEnd) fail(startLine, QStringLiteral("quoted text not closed"));
        const QChar c = *FP;
        if (!esc.isNull() && c == esc) {
          if (FP + 1 >= FEnd) fail(FLine, QStringLiteral("escape character at the end of the text"));
          takeRun(FP);
          if (FP[1] == u'\n') ++FLine;
          cell.text += unescaped(FP[1]);
          FP += 2;
          run = FP;
          continue;
        }
        if (c == quote) {
          if (FP + 1 < FEnd && FP[1] == quote) {
            takeRun(FP + 1);  // with one of the two quotes
            FP += 2;
            run = FP;
            continue;
          }
          takeRun(FP);
          ++FP;
          return;
        }
        if (c == u'\n') ++FLine;
        ++FP;
      }
    }
    const QChar* s = FP;
    bool escaped = false;
    while (FP < FEnd && !endsField(FP)) {
      if (!esc.isNull() && *FP == esc) {
        if (FP + 1 >= FEnd) fail(FLine, QStringLiteral("escape character at the end of the text"));
        if (FP[1] == u'\n') ++FLine;
        escaped = true;
        FP += 2;
        continue;
      }
      ++FP;
    }
    if (!escaped) {
      cell.text = QString(s, FP - s);
      return;
    }
    cell.text.reserve(FP - s);
    for (const QChar* p = s; p < FP; ++p) {
      if (*p == esc) {
        ++p;
        cell.text += unescaped(*p);
      } else {
        cell.text += *p;
      }
    }
  }

  const QChar* FP;
  const QChar* FEnd;
  const TMemTableCsvFormat& FFmt;
  QString FSource;
  int FLine = 1;
};

// With a record delimiter equal to the field delimiter, a line "a;b;" reads as three cells: the last,
// empty, is the record delimiter's.
void dropRecordDelimiterCell(std::vector<TCell>& cells, const TMemTableCsvFormat& f, size_t expected) {
  if (f.recordDelimiter.isNull() || f.recordDelimiter != f.fieldDelimiter) return;
  if (cells.size() == expected + 1 && cells.back().text.isEmpty() && !cells.back().quoted) cells.pop_back();
}

QString decodeText(const QByteArray& raw, const TMemTableCsvFormat& f, const QString& source) {
  // Deciphered streams end with the zero bytes of their last block.
  qsizetype n = raw.size();
  while (n > 0 && raw[n - 1] == '\0') --n;
  const QByteArray bytes = raw.left(n);
  std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes);
  if (bom) {
    QStringDecoder dec(*bom, QStringDecoder::Flag::Stateless);
    QString s = dec(bytes);
    if (dec.hasError())
      throw EMemTableCsvError(
          QStringLiteral("File \"%1\" not loaded completely: the text is not valid Unicode").arg(source), 0);
    if (s.startsWith(QChar(0xFEFF))) s.remove(0, 1);
    return s;
  }
  if (f.encoding == TCsvEncoding::Utf8) {
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec(bytes);
    if (dec.hasError())
      throw EMemTableCsvError(
          QStringLiteral("File \"%1\" not loaded completely: the text is not valid UTF-8").arg(source), 0);
    return s;
  }
  QStringDecoder dec("windows-1252");
  return dec(bytes);
}

}  // namespace

void TMemTableCsv::loadFromBytes(TMemTable& table, const QByteArray& bytes, const TMemTableCsvFormat& f,
                                 const QString& sourceName) {
  const QString text = decodeText(bytes, f, sourceName);
  TScanner sc(text, f, sourceName);
  std::vector<TCell> cells;
  int line = 0;
  bool emptyLine = false;

  // Skips empty lines; false at the end of the text.
  const auto nextNonEmpty = [&]() {
    while (sc.next(cells, line, emptyLine))
      if (!emptyLine) return true;
    return false;
  };

  // Definitions.
  bool hasDefs = false;
  qint64 announcedRows = -1;
  std::vector<TMemFieldDef> defs;
  std::vector<TMemIndexDef> indexes;
  bool haveRecord = nextNonEmpty();
  if (haveRecord && cells[0].text == kTableTag && !cells[0].quoted) {
    hasDefs = true;
    dropRecordDelimiterCell(cells, f, 3);
    if (cells.size() < 3 || cells[1].text != kDefsVersion)
      sc.fail(line, QStringLiteral("unknown table definition \"%1\"")
                        .arg(cells.size() > 1 ? cells[1].text : QString()));
    bool ok = false;
    announcedRows = cells[2].text.toLongLong(&ok);
    if (!ok || announcedRows < 0) sc.fail(line, QStringLiteral("bad row count \"%1\"").arg(cells[2].text));
    bool closed = false;
    while (nextNonEmpty()) {
      const QString tag = cells[0].text;
      if (tag == kDataTag) {
        closed = true;
        break;
      }
      if (tag == kFieldTag) {
        dropRecordDelimiterCell(cells, f, 6);
        if (cells.size() < 5) sc.fail(line, QStringLiteral("incomplete field definition"));
        TMemFieldDef d;
        d.name = cells[1].text;
        if (d.name.trimmed().isEmpty()) sc.fail(line, QStringLiteral("field definition without a name"));
        if (!FieldTypeFromName(cells[2].text, d.type))
          sc.fail(line, QStringLiteral("unknown field type \"%1\"").arg(cells[2].text));
        d.size = cells[3].text.toInt(&ok);
        if (!ok || d.size < 0) sc.fail(line, QStringLiteral("bad field size \"%1\"").arg(cells[3].text));
        d.required = cells[4].text.trimmed() == QLatin1String("1");
        if (cells.size() > 5) d.displayName = cells[5].text;
        for (const auto& x : defs)
          if (x.name.compare(d.name, Qt::CaseInsensitive) == 0)
            sc.fail(line, QStringLiteral("field \"%1\" defined twice").arg(d.name));
        defs.push_back(d);
      } else if (tag == kIndexTag) {
        dropRecordDelimiterCell(cells, f, 4);
        if (cells.size() < 4) sc.fail(line, QStringLiteral("incomplete index definition"));
        TMemIndexDef x;
        x.name = cells[1].text;
        x.fields = cells[2].text;
        const QStringList opts = cells[3].text.split(u',', Qt::SkipEmptyParts);
        x.caseInsensitive = opts.contains(QLatin1String("ci"));
        x.descending = opts.contains(QLatin1String("desc"));
        x.unique = opts.contains(QLatin1String("unique"));
        indexes.push_back(x);
      } else {
        sc.fail(line, QStringLiteral("unexpected line in the table definition"));
      }
    }
    if (!closed) sc.fail(sc.line(), QStringLiteral("the table definition is not closed"));
    haveRecord = f.header ? nextNonEmpty() : sc.next(cells, line, emptyLine);
  }

  // The structure the rows are read into.
  std::vector<TMemFieldDef> fields = table.FFields;
  bool replaceStructure = false;
  if (hasDefs && f.loadDefinitions) {
    fields = defs;
    replaceStructure = true;
  }

  // Columns of the text -> fields.
  std::vector<int> map;
  if (f.header) {
    if (!haveRecord) sc.fail(sc.line(), QStringLiteral("the header line is missing"));
    dropRecordDelimiterCell(cells, f, cells.size() - 1);
    if (fields.empty()) {
      for (const TCell& c : cells) {
        if (c.text.trimmed().isEmpty()) sc.fail(line, QStringLiteral("a column without a name"));
        TMemFieldDef d;
        d.name = c.text;
        d.type = TFieldType::String;
        d.size = f.defaultStringSize;
        bool dup = false;
        for (const auto& x : fields) dup = dup || x.name.compare(d.name, Qt::CaseInsensitive) == 0;
        if (!dup) fields.push_back(d);
      }
      replaceStructure = true;
    }
    std::vector<bool> taken(fields.size(), false);
    for (const TCell& c : cells) {
      int idx = -1;
      for (size_t i = 0; i < fields.size() && idx < 0; ++i)
        if (!taken[i] && fields[i].name.compare(c.text, Qt::CaseInsensitive) == 0) idx = int(i);
      for (size_t i = 0; i < fields.size() && idx < 0; ++i)
        if (!taken[i] && !fields[i].displayName.isEmpty() &&
            fields[i].displayName.compare(c.text, Qt::CaseInsensitive) == 0)
          idx = int(i);
      if (idx >= 0) taken[size_t(idx)] = true;
      map.push_back(idx);
    }
    haveRecord = false;
  } else {
    if (fields.empty()) sc.fail(1, QStringLiteral("the table has no fields to read the columns into"));
    for (size_t i = 0; i < fields.size(); ++i)
      if (f.loadBlobs || fields[i].type != TFieldType::Blob) map.push_back(int(i));
  }
  for (int& m : map)
    if (m >= 0 && !f.loadBlobs && fields[size_t(m)].type == TFieldType::Blob) m = -1;

  // Rows.
  std::vector<QList<QVariant>> rows;
  if (f.loadData) {
    const size_t cols = map.size();
    for (;;) {
      if (!haveRecord) {
        if (!sc.next(cells, line, emptyLine)) break;
      }
      haveRecord = false;
      if (emptyLine && cols != 1) continue;
      dropRecordDelimiterCell(cells, f, cols);
      if (cells.size() != cols) {
        size_t shown = cells.size();  // without the record delimiter's empty cell
        if (!f.recordDelimiter.isNull() && f.recordDelimiter == f.fieldDelimiter && shown > cols &&
            cells.back().text.isEmpty() && !cells.back().quoted)
          --shown;
        sc.fail(line, QStringLiteral("%1 values where %2 columns are expected").arg(shown).arg(cols));
      }
      QList<QVariant> row(qsizetype(fields.size()));
      for (size_t k = 0; k < cols; ++k) {
        const int fi = map[k];
        if (fi < 0) continue;
        const TMemFieldDef& d = fields[size_t(fi)];
        const TCell& c = cells[k];
        if (IsTextFieldType(d.type)) {
          if (c.quoted || !c.text.isEmpty()) row[fi] = c.text;
          continue;
        }
        QVariant v;
        if (!MemValueFromText(d.type, c.text, v, f.trueText, f.falseText))
          sc.fail(line, QStringLiteral("column \"%1\": \"%2\" is not a valid %3")
                            .arg(d.name, c.text.left(80), FieldTypeName(d.type)));
        row[fi] = v;
      }
      rows.push_back(std::move(row));
    }
    if (announcedRows >= 0 && qint64(rows.size()) != announcedRows)
      sc.fail(sc.line(), QStringLiteral("%1 rows read where the table definition announces %2")
                             .arg(rows.size())
                             .arg(announcedRows));
  }

  // Everything was read: the table takes the result.
  if (replaceStructure) {
    const QString filter = table.FFilterText;
    table.close();
    table.FFields = fields;
    if (hasDefs && f.loadDefinitions) table.FIndexes = indexes;
    table.buildFieldHash();
    try {
      table.setFilterText(filter);
    } catch (const EMemTableError&) {
      table.setFilterText(QString());  // the filter names a field that the new structure lacks
    }
  }
  table.replaceRows(std::move(rows));
}

void TMemTableCsv::loadFromFile(TMemTable& table, const QString& fileName, const TMemTableCsvFormat& format) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EMemTableCsvError(QStringLiteral("File \"%1\" not loaded: %2").arg(fileName, file.errorString()),
                            0);
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw EMemTableCsvError(
        QStringLiteral("File \"%1\" not loaded completely: %2").arg(fileName, file.errorString()), 0);
  loadFromBytes(table, bytes, format, fileName);
}

bool TMemTableCsv::tryLoadFromFile(TMemTable& table, const QString& fileName,
                                   const TMemTableCsvFormat& format, QString* error) {
  try {
    loadFromFile(table, fileName, format);
    return true;
  } catch (const EMemTableError& e) {
    if (error) *error = e.message();
    return false;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Writing
//
// Layout of the text:
//
//   [definitions]      only with saveDefinitions
//   [header line]      only with header
//   row lines
//
// Every line is a list of cells joined by the field delimiter, followed by the record delimiter when the
// format has one, and the line break (CR LF). The definitions are lines of the same kind:
//
//   @@TABLE@@ <d> 1 <d> <number of rows that follow>
//   @@FIELD@@ <d> name <d> type <d> size <d> required (1/0) <d> display name     one per field, in order
//   @@INDEX@@ <d> name <d> fields separated by ';' <d> options                  one per index
//   @@DATA@@
//
// with the type names of FieldTypeName and the options a ',' list of "ci", "desc", "unique". The reader
// compares the rows it finds with the announced number, so a file cut short is never taken for whole.
//
// Cells: an empty (null) value is written as nothing. With a quote character, every text value (and every
// name in the header and the definitions) is enclosed in quotes, so an empty text ("") differs from an
// empty cell; a quote inside is written escape + quote (doubled when the format has no escape character).
// Without a quote character, texts are written bare; an empty text then reads back as an empty cell.
// Escapes (escape character '%' in every preset): "%%" is '%', "%c" a carriage return, "%n" a line feed,
// "%0" a NUL character, and '%' before any other character stands for that character: a delimiter inside
// a bare value is written "%;" (or "%,"), a quote at the start of a bare value "%\"", a comment character
// at the start of a line "%#". Numbers are written by the dot routines (FloatToStrDot), integers in
// decimal, Booleans as trueText/falseText, date-times "yyyy-MM-ddTHH:mm:ss[.zzz]" (local time), blobs in
// base64.
//
// Text encoding: UTF-8 formats write UTF-8 (with a byte-order mark when asked). ANSI formats write
// Windows-1252 when every character fits, otherwise UTF-8 with a byte-order mark; the reader honours a
// byte-order mark before the format's encoding, so nothing is lost either way.

namespace {

class TWriter {
 public:
  explicit TWriter(const TMemTableCsvFormat& f) : FFmt(f) {}

  void cell(const QString& text, bool isText, bool isNull) {
    if (FCellCount++ > 0) FOut += FFmt.fieldDelimiter;
    if (isNull) return;
    const QChar esc = FFmt.escape;
    if (isText && !FFmt.quote.isNull()) {
      FOut += FFmt.quote;
      for (const QChar c : text) {
        if (c == FFmt.quote) {
          FOut += esc.isNull() ? FFmt.quote : esc;
          FOut += c;
        } else if (!esc.isNull() && c == esc) {
          FOut += esc;
          FOut += esc;
        } else if (!esc.isNull() && (c == u'\r' || c == u'\n' || c.unicode() == 0)) {
          FOut += esc;
          FOut += c == u'\r' ? u'c' : (c == u'\n' ? u'n' : u'0');
        } else {
          FOut += c;
        }
      }
      FOut += FFmt.quote;
      return;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      QChar code;
      if (c == u'\r')
        code = u'c';
      else if (c == u'\n')
        code = u'n';
      else if (c.unicode() == 0)
        code = u'0';
      else if (c == FFmt.fieldDelimiter || (!FFmt.recordDelimiter.isNull() && c == FFmt.recordDelimiter) ||
               (!esc.isNull() && c == esc) || (i == 0 && !FFmt.quote.isNull() && c == FFmt.quote) ||
               (i == 0 && FCellCount == 1 && !FFmt.comment.isNull() && c == FFmt.comment))
        code = c;
      if (code.isNull()) {
        FOut += c;
        continue;
      }
      if (esc.isNull())
        throw EMemTableError(QStringLiteral("The value \"%1\" cannot be written in this format without loss")
                                 .arg(text.left(80)));
      FOut += esc;
      FOut += code;
    }
  }

  void endLine() {
    if (!FFmt.recordDelimiter.isNull()) FOut += FFmt.recordDelimiter;
    FOut += FFmt.lineBreak;
    FCellCount = 0;
  }

  QString& text() { return FOut; }

 private:
  const TMemTableCsvFormat& FFmt;
  QString FOut;
  int FCellCount = 0;
};

}  // namespace

QByteArray TMemTableCsv::saveToBytes(TMemTable& table, const TMemTableCsvFormat& f) {
  if (table.isActive()) table.checkBrowseMode();
  const auto& fields = table.FFields;
  std::vector<int> cols;
  for (size_t i = 0; i < fields.size(); ++i)
    if (f.saveBlobs || fields[i].type != TFieldType::Blob) cols.push_back(int(i));

  std::vector<const TMemTable::TRecord*> rows;
  if (f.saveData && table.isActive()) {
    if (f.allRows) {
      for (const auto& r : table.FRows) rows.push_back(r.get());
    } else {
      table.ensureView();
      rows.assign(table.FView.begin(), table.FView.end());
    }
  }

  TWriter w(f);
  if (f.saveDefinitions) {
    w.cell(kTableTag, false, false);
    w.cell(kDefsVersion, false, false);
    w.cell(QString::number(rows.size()), false, false);
    w.endLine();
    for (const auto& d : fields) {
      w.cell(kFieldTag, false, false);
      w.cell(d.name, true, false);
      w.cell(FieldTypeName(d.type), false, false);
      w.cell(QString::number(d.size), false, false);
      w.cell(d.required ? QStringLiteral("1") : QStringLiteral("0"), false, false);
      w.cell(d.displayName, true, false);
      w.endLine();
    }
    for (const auto& x : table.FIndexes) {
      QStringList opts;
      if (x.caseInsensitive) opts << QStringLiteral("ci");
      if (x.descending) opts << QStringLiteral("desc");
      if (x.unique) opts << QStringLiteral("unique");
      w.cell(kIndexTag, false, false);
      w.cell(x.name, true, false);
      w.cell(x.fields, true, false);
      w.cell(opts.join(u','), false, false);
      w.endLine();
    }
    w.cell(kDataTag, false, false);
    w.endLine();
  }
  if (f.header) {
    for (int c : cols) {
      const auto& d = fields[size_t(c)];
      w.cell(f.useDisplayNames ? d.caption() : d.name, true, false);
    }
    w.endLine();
  }
  for (const TMemTable::TRecord* r : rows) {
    for (int c : cols) {
      const QVariant& v = r->v[c];
      const TFieldType t = fields[size_t(c)].type;
      const bool isNull = !v.isValid() || v.isNull();
      w.cell(isNull ? QString() : MemValueToText(t, v, f.trueText, f.falseText), IsTextFieldType(t), isNull);
    }
    w.endLine();
  }

  const QString& text = w.text();
  if (f.encoding == TCsvEncoding::Ansi) {
    QStringEncoder enc("windows-1252");
    QByteArray out = enc(text);
    if (!enc.hasError()) return out;
  } else if (!f.writeBom) {
    return text.toUtf8();
  }
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void TMemTableCsv::saveToFile(TMemTable& table, const QString& fileName, const TMemTableCsvFormat& format) {
  const QByteArray bytes = saveToBytes(table, format);
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EMemTableError(FileNotWrittenText(fileName, file.errorString()));
  if (file.write(bytes) != bytes.size() || !file.commit())
    throw EMemTableError(FileNotWrittenText(fileName, file.errorString()));
}
