// Memory-table CSV stream format: round trips of every preset, exact bytes where a file layout is fixed,
// and the "not loaded completely" errors of broken texts.
#include "uMemTableCsv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The copy ends at the first zero byte, so the zero padding of the reference table test has to be
// appended as a separate QByteArray with its own length.
QByteArray ansi(const char* s) {
  return QByteArray(s);
}

// Every value of every row, in view order, as "type:value" texts (null as "<null>").
QStringList dump(TMemTable& t) {
  // Entries run row by row, so column c of row r stands at r * fieldCount + c. The glazing test
  // relies on this when it takes entry 1 for the second column of the first row.
  QStringList out;
  for (int r = 0; r < t.recordCount(); ++r)
    for (int c = 0; c < t.fieldCount(); ++c) {
      // The type name is part of the entry, so a value that comes back as another type fails the
      // comparison even if its text is equal: 1 read as text gives "QString:1", not "int:1".
      const QVariant v = t.valueAt(r, c);
      out << (v.isNull() ? QStringLiteral("<null>") : QString::fromLatin1(v.typeName()) + ":" + v.toString());
    }
  return out;
}

// Fields and indexes are defined before the table is opened. The two indexes have opposite
// settings, so a flag lost or swapped in the file shows: byIdent is unique and ignores case,
// byDate is descending over two fields.
void makeDico(TMemTable& t) {
  t.addFieldDef("ident", TFieldType::String, 80, true);
  t.addFieldDef("maj", TFieldType::DateTime);
  t.addFieldDef("CreateInfo", TFieldType::String, 100);
  t.addFieldDef("isRTF", TFieldType::Boolean);
  for (const char* f : {"txt0", "txt1", "txt2", "txt3"}) t.addFieldDef(f, TFieldType::Memo);
  t.addFieldDef("icon", TFieldType::Blob);
  t.addIndexDef({"byIdent", "ident", true, false, true});
  t.addIndexDef({"byDate", "maj;ident", false, true, false});
  t.open();
}

}  // namespace

TEST(MemTableCsv, DictionaryRoundTripKeepsRtfLineBreaksAndEmptyTexts) {
  TMemTable t;
  makeDico(t);
  // Mixes CRLF, quotes, a semicolon, and single and doubled percent signs. The "%%" has to come
  // back as two characters, so each percent sign must be escaped on its own.
  const QString rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n\\pard \\'e9t\\'e9, \"50%\"; 100%% s\\'fbr\\par\r\n}";
  const QDateTime maj(QDate(2024, 3, 1), QTime(14, 5, 9, 120));
  // The explicit length of 6 is needed because the first byte is zero; without it the QByteArray
  // would be empty. The comma, quote and percent sign among the bytes are characters the text
  // format treats specially.
  t.appendRecord({"manual_Report", maj, "Manual call from ", true, rtf, "Zeile 1\nZeile 2", "", QVariant(),
                  QByteArray("\x00\x01,\"%\xff", 6)});
  t.appendRecord({"fld_name", QDateTime(QDate(2001, 1, 2), QTime(0, 0)), "fmMain.la__x", false,
                  "Béton \"armé\", m² ; %c", "Straße", "line\rcr", "tab\there", QVariant()});
  t.appendRecord(
      {"rscOK", QVariant(), QVariant(), QVariant(), "OK", QVariant(), QVariant(), QVariant(), QVariant()});

  const QByteArray bytes = TMemTableCsv::saveToBytes(t, csvDicoFormat());
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));  // every character fits Windows-1252
  // In UTF-8 the superscript two would be C2 B2, and the C2 would stand between "m" and B2, so
  // this match proves the single-byte encoding.
  EXPECT_TRUE(bytes.contains("m\xB2"));
  // A line feed left raw in "Zeile 1\nZeile 2" would raise the first count but not the second.
  EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "line breaks inside texts are escaped";

  TMemTable back;  // no fields: the file's definitions make them
  TMemTableCsv::loadFromBytes(back, bytes, csvDicoFormat());
  ASSERT_EQ(back.fieldCount(), t.fieldCount());
  for (int i = 0; i < t.fieldCount(); ++i) {
    EXPECT_EQ(back.fieldDefs()[size_t(i)].name, t.fieldDefs()[size_t(i)].name);
    EXPECT_EQ(back.fieldDefs()[size_t(i)].type, t.fieldDefs()[size_t(i)].type);
    EXPECT_EQ(back.fieldDefs()[size_t(i)].size, t.fieldDefs()[size_t(i)].size);
    EXPECT_EQ(back.fieldDefs()[size_t(i)].required, t.fieldDefs()[size_t(i)].required);
  }
  ASSERT_EQ(back.indexDefs().size(), 2u);
  EXPECT_EQ(back.indexDefs()[1].fields, "maj;ident");
  EXPECT_TRUE(back.indexDefs()[0].caseInsensitive && back.indexDefs()[0].unique);
  EXPECT_TRUE(back.indexDefs()[1].descending);
  EXPECT_EQ(dump(back), dump(t));
  back.first();
  EXPECT_EQ(back.field("txt0").asString(), rtf);
  EXPECT_TRUE(back.field("txt3").isNull());
  EXPECT_FALSE(back.field("txt2").isNull()) << "an empty text stays distinct from an empty cell";
  // The value carries 120 milliseconds, so a file format that stopped at whole seconds would fail
  // here.
  EXPECT_EQ(back.field("maj").asDateTime(), maj);

  // a text outside Windows-1252 switches the file to UTF-8 with a byte-order mark and loses nothing
  t.last();
  t.edit();
  // The en dash alone would still fit Windows-1252; the Polish and Japanese letters are what force
  // the other encoding.
  t.field("txt3").setAsString("Łódź – 東京");
  t.post();
  const QByteArray utf = TMemTableCsv::saveToBytes(t, csvDicoFormat());
  EXPECT_TRUE(utf.startsWith("\xEF\xBB\xBF"));
  // The table still holds the fields and rows of the first load. Loading replaces them; if it
  // appended, the dump would be twice as long as expected.
  TMemTableCsv::loadFromBytes(back, utf, csvDicoFormat());
  EXPECT_EQ(dump(back), dump(t));
}

// A quoted text is read piece by piece: the characters between escapes and doubled quotes each keep their
// place, an empty quoted text is an empty (not a missing) text, and line breaks inside it count as lines.
TEST(MemTableCsv, QuotedTextsKeepEveryPieceInItsPlace) {
  struct Case {
    const char* cell;      // as written in the file
    const char* expected;  // nullptr: the cell reads as a missing text
  };
  // In "a%cb%nc%%d", %c gives a carriage return, %n a line feed and %% one percent sign, after
  // which the d is an ordinary letter. The cases put escapes and doubled quotes at the start, at
  // the end and side by side, where a piece is most easily lost or moved.
  const Case cases[] = {
      {"\"plain\"", "plain"},
      {"\"\"", ""},
      {"", nullptr},
      {"\"\"\"\"", "\""},
      {"\"\"\"at the start\"", "\"at the start"},
      {"\"at the end\"\"\"", "at the end\""},
      {"\"in \"\"the\"\" middle\"", "in \"the\" middle"},
      {"\"%%\"", "%"},
      {"\"a%cb%nc%%d\"", "a\rb\nc%d"},
      {"\"%n%n\"", "\n\n"},
      {"\"x\"\"%%\"\"y\"", "x\"%\"y"},
      {"\"two\nlines, one comma\"", "two\nlines, one comma"},
  };
  for (const Case& c : cases) {
    TMemTable t;
    t.addFieldDef("t", TFieldType::Memo);
    t.addFieldDef("n", TFieldType::Integer);
    t.open();
    // The text has a header but no definitions block, so its columns are matched with the fields
    // already in the table. The 1 after the cell shows that reading stopped at the right comma: a
    // cell closed too early or too late would leave n wrong or fail the load.
    TMemTableCsv::loadFromBytes(t, QByteArray("t,n\r\n") + c.cell + ",1\r\n", csvDicoFormat());
    ASSERT_EQ(t.recordCount(), 1) << c.cell;
    t.first();
    EXPECT_EQ(t.field("n").asInteger(), 1) << c.cell;
    if (!c.expected) {
      EXPECT_TRUE(t.field("t").isNull()) << c.cell;
      continue;
    }
    EXPECT_FALSE(t.field("t").isNull()) << c.cell;
    EXPECT_EQ(t.field("t").asString(), QString::fromUtf8(c.expected)) << c.cell;
  }

  // The lines of a quoted text count: a broken row after it is named by its own line.
  TMemTable t;
  t.addFieldDef("t", TFieldType::Memo);
  t.addFieldDef("n", TFieldType::Integer);
  t.open();
  try {
    TMemTableCsv::loadFromBytes(t, "t,n\r\n\"a\nb%n\nc\",1\r\nd,x\r\n", csvDicoFormat(), "lines.dat");
    ADD_FAILURE() << "loaded";
  } catch (const EMemTableCsvError& e) {
    EXPECT_EQ(e.line(), 5) << e.message().toStdString();
  }
}

TEST(MemTableCsv, ReferenceTableMatchesColumnsByNameAndReadsAnsi) {
  TMemTable t;
  t.addFieldDef("uqid", TFieldType::String, 50);
  t.addFieldDef("ref", TFieldType::Integer);
  t.addFieldDef("eval", TFieldType::Boolean);
  t.addFieldDef("density", TFieldType::Float);
  t.addFieldDef("unit", TFieldType::String, 20);
  t.addFieldDef("name_fr", TFieldType::String, 255);  // not in the file: stays empty
  // columns in another order and in other letter case, one unknown column, trailing record delimiters,
  // the zero padding of a deciphered stream
  const QByteArray file = ansi(
                              "DENSITY;Unit;uqid;comment;EVAL;ref;\r\n"
                              "2400.5;m\xB2;{A};ignored;True;3;\r\n"
                              ";kg;{B};x%;y;False;;\r\n"
                              "-1E-6;m\xB3;{C};;true;-7;\r\n") +
                          QByteArray(11, '\0');
  // In the second row "x%;y" is one value of the unknown column. If the escape were ignored there
  // because the column is skipped, the later cells would shift by one and eval would receive "y".
  TMemTableCsv::loadFromBytes(t, file, csvRefTableFormat(), "meData.dat");
  ASSERT_EQ(t.recordCount(), 3);
  t.first();
  EXPECT_EQ(t.field("unit").asString(), QString::fromUtf8("m²"));
  EXPECT_DOUBLE_EQ(t.field("density").asFloat(), 2400.5);
  EXPECT_TRUE(t.field("eval").asBoolean());
  EXPECT_EQ(t.field("ref").asInteger(), 3);
  EXPECT_TRUE(t.field("name_fr").isNull());
  t.next();
  EXPECT_TRUE(t.field("density").isNull());
  EXPECT_TRUE(t.field("ref").isNull());
  t.next();
  EXPECT_DOUBLE_EQ(t.field("density").asFloat(), -1e-6);

  // lines without the trailing record delimiter read the same
  TMemTable u;
  u.copyStructureFrom(t);
  // The text names only two of the six fields and ends its lines with a bare line feed. The row
  // "{B};" fits the two columns as {B} and an empty unit.
  TMemTableCsv::loadFromBytes(u, ansi("uqid;unit\n{A};m\xB2\n{B};\n"), csvRefTableFormat());
  EXPECT_EQ(u.recordCount(), 2);
  EXPECT_EQ(u.lookup("uqid", "{A}", "unit").toString(), QString::fromUtf8("m²"));

  // written back: declared order, ANSI, ';' after every value, escapes for ';' and '%'
  t.first();
  t.edit();
  t.field("name_fr").setAsString("a;b%c");
  t.post();
  const QByteArray out = TMemTableCsv::saveToBytes(t, csvRefTableFormat());
  // Only the header and the first row are compared byte for byte; the remaining rows are covered
  // by reading the output back below.
  EXPECT_TRUE(out.startsWith("uqid;ref;eval;density;unit;name_fr;\r\n{A};3;True;2400.5;m\xB2;a%;b%%c;\r\n"))
      << out.constData();
  TMemTable again;
  again.copyStructureFrom(t);
  TMemTableCsv::loadFromBytes(again, out, csvRefTableFormat());
  EXPECT_EQ(dump(again), dump(t));
}

TEST(MemTableCsv, GlazingCatalogueWithDefinitions) {
  TMemTable t;
  t.addFieldDef("uqid", TFieldType::String, 255);
  t.addFieldDef("display-fr", TFieldType::String, 255);
  t.addFieldDef("U", TFieldType::Float);
  t.addFieldDef("GlzType", TFieldType::Integer);
  t.addFieldDef("Locked", TFieldType::Boolean);
  t.addFieldDef("ObjRef", TFieldType::LargeInt);
  t.open();
  // The name holds both the delimiter and the escape character of this format. The ObjRef value is
  // 2 to the power 47, so it would be damaged by any step that passes it through a 32-bit integer.
  t.appendRecord({"5E0F-01", "Double 4/16/4; Ar 90%", 1.1, 1, true, Q_INT64_C(140737488355328)});
  t.appendRecord({"5E0F-02", "", 0.6, 4, false, QVariant()});

  QTemporaryDir dir;
  const QString path = dir.filePath("glazings.GL4");
  TMemTableCsv::saveToFile(t, path, csvGlazingFormat());

  TMemTable back;
  TMemTableCsv::loadFromFile(back, path, csvGlazingFormat());
  ASSERT_EQ(back.fieldCount(), 6);
  EXPECT_EQ(back.fieldDefs()[2].type, TFieldType::Float);
  EXPECT_EQ(back.fieldDefs()[5].type, TFieldType::LargeInt);
  EXPECT_EQ(dump(back)[1], "QString:Double 4/16/4; Ar 90%");
  // The key is stored as "5E0F-01", so the lookup finds it only because of the case-insensitive
  // option.
  EXPECT_EQ(back.lookup("uqid", "5e0f-01", "ObjRef", loCaseInsensitive).toLongLong(),
            Q_INT64_C(140737488355328));
  EXPECT_DOUBLE_EQ(back.lookup("GlzType", 4, "U").toDouble(), 0.6);

  // definitions only: the columns of the main catalogue and no rows
  TMemTableCsvFormat defsOnly = csvGlazingFormat();
  // Changes this local copy of the format only. The table is still opened by the load, although no
  // row is read.
  defsOnly.loadData = false;
  TMemTable fresh;
  TMemTableCsv::loadFromFile(fresh, path, defsOnly);
  EXPECT_EQ(fresh.fieldCount(), 6);
  EXPECT_EQ(fresh.recordCount(), 0);
  EXPECT_TRUE(fresh.isActive());

  // a catalogue read with the default settings (GL3) and no stored definitions gets text fields
  TMemTable gl3;
  TMemTableCsv::loadFromBytes(gl3, ansi("uqid,display-fr,U\r\n\"X1\",\"Verre, simple\",5.8\r\n"),
                              csvDefaultFormat());
  ASSERT_EQ(gl3.fieldCount(), 3);
  gl3.first();
  EXPECT_EQ(gl3.field("display-fr").asString(), "Verre, simple");
  // U is a text field here, so the number comes from converting "5.8" on access.
  EXPECT_DOUBLE_EQ(gl3.field("U").asFloat(), 5.8);
}

TEST(MemTableCsv, TransportFileLayout) {
  TMemTable t;
  t.addFieldDef("id_mat", TFieldType::String, 50);
  t.addFieldDef("name_fr", TFieldType::String, 255);
  t.addFieldDef("id_vehicle", TFieldType::String, 255);
  t.addFieldDef("No", TFieldType::Integer);
  t.addFieldDef("Distance", TFieldType::Integer);
  t.addFieldDef("Loss", TFieldType::Integer);
  t.open();
  t.appendRecord({"{M1}", QVariant(), "{V1}", 1, 30, 1});
  t.appendRecord({"{M2}", "Camion 40 t\r\nEuro 6 – 100%", "{V2}", 2, 120, QVariant()});
  const QByteArray bytes = TMemTableCsv::saveToBytes(t, csvTransportFormat());
  // There is no header, no quoting and no byte-order mark. CR and LF become %c and %n, "100%"
  // becomes "100%%", the en dash is written as three UTF-8 bytes, and a null gives an empty cell
  // that keeps its delimiter, as in "120;;".
  EXPECT_EQ(
      bytes,
      QByteArray("{M1};;{V1};1;30;1;\r\n{M2};Camion 40 t%c%nEuro 6 \xE2\x80\x93 100%%;{V2};2;120;;\r\n"));
  TMemTable back;
  // Without a header the values are assigned by position, so the fields must exist, in the same
  // order, before the load.
  back.copyStructureFrom(t);
  TMemTableCsv::loadFromBytes(back, bytes, csvTransportFormat());
  EXPECT_EQ(dump(back), dump(t));
}

TEST(MemTableCsv, BrokenTextsAreNotLoadedAndLeaveTheTableAsItWas) {
  struct Case {
    const char* what;
    QByteArray text;
    TMemTableCsvFormat format;
    // Counted from 1; it is 0 where the text is refused as a whole, as for bytes that are not
    // UTF-8.
    int line;
    const char* reason;
  };
  const QByteArray defs =
      "@@TABLE@@,1,2\r\n@@FIELD@@,\"id\",integer,0,0,\"\"\r\n@@FIELD@@,\"name\",string,20,0,\"\"\r\n@@DATA@@"
      "\r\n";
  const Case cases[] = {
      {"row cut short", "id;name;\r\n1;a;\r\n2", csvRefTableFormat(), 3, "1 values where 2"},
      {"one value too many", "id;name;\r\n1;a;b;\r\n", csvRefTableFormat(), 2, "3 values where 2"},
      {"bad integer", "id;name;\r\n1;a;\r\n2.5;b;\r\n", csvRefTableFormat(), 3,
       "\"2.5\" is not a valid integer"},
      {"bad number", "name;area;\r\nx;12,5;\r\n", csvRefTableFormat(), 2, "\"12,5\" is not a valid"},
      {"quote never closed", defs + "id,name\r\n1,\"abc\r\n2,d\r\n", csvDicoFormat(), 6,
       "quoted text not closed"},
      {"text after a quote", defs + "id,name\r\n1,\"a\"b\r\n", csvDicoFormat(), 6, "after a closing quote"},
      {"rows missing", defs + "id,name\r\n1,\"a\"\r\n", csvDicoFormat(), 7,
       "1 rows read where the table definition announces 2"},
      {"definitions cut short", "@@TABLE@@,1,0\r\n@@FIELD@@,\"id\",integer,0,0,\"\"\r\n", csvDicoFormat(), 3,
       "not closed"},
      {"unknown field type", "@@TABLE@@,1,0\r\n@@FIELD@@,\"id\",money,0,0,\"\"\r\n@@DATA@@\r\nid\r\n",
       csvDicoFormat(), 2, "unknown field type"},
      {"escape at the end", "id;name;\r\n1;abc%", csvRefTableFormat(), 2, "escape character at the end"},
      {"empty file", "", csvRefTableFormat(), 1, "header line is missing"},
      {"padding only", QByteArray(16, '\0'), csvRefTableFormat(), 1, "header line is missing"},
      {"transport line short", "{M};;{V};1;\r\n", csvTransportFormat(), 1, "5 values where 6"},
      {"transport not UTF-8", "{M};caf\xE9;{V};1;30;1;\r\n", csvTransportFormat(), 0, "not valid UTF-8"},
  };
  for (const Case& c : cases) {
    TMemTable t;
    // The starting table must suit the format, or the load would fail for another reason than the
    // one tested. Formats with only a header need fields of the same names, and the transport
    // format needs its six fields in order.
    if (c.format.header && !c.format.loadDefinitions) {
      t.addFieldDef("id", TFieldType::Integer);
      t.addFieldDef("name", TFieldType::String);
      t.addFieldDef("area", TFieldType::Float);
    } else if (!c.format.header) {
      for (const char* f : {"id_mat", "name_fr", "id_vehicle", "No", "Distance", "Loss"})
        t.addFieldDef(f, QString(f).startsWith("id") || QString(f) == "name_fr" ? TFieldType::String
                                                                                : TFieldType::Integer);
    } else {
      // The file's own definitions would replace this field, so its survival shows that a failed
      // load did not install the new structure.
      t.addFieldDef("kept", TFieldType::String);
    }
    t.open();
    // Fills the first field only. The text "7" suits every table built above, since it is also a
    // valid integer where that field is one.
    t.appendRecord({"7"});
    const int fieldsBefore = t.fieldCount();
    try {
      TMemTableCsv::loadFromBytes(t, c.text, c.format, "sample.dat");
      // Reached only if the load does not throw; it records the failure and lets the remaining
      // cases run.
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const EMemTableCsvError& e) {
      EXPECT_TRUE(e.message().startsWith("File \"sample.dat\" not loaded completely"))
          << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(c.reason)) << c.what << ": " << e.message().toStdString();
      EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.message().toStdString();
    }
    EXPECT_EQ(t.fieldCount(), fieldsBefore) << c.what;
    EXPECT_EQ(t.recordCount(), 1) << c.what;
  }
}

TEST(MemTableCsv, FilesAreReplacedOnlyByCompleteWrites) {
  QTemporaryDir dir;
  const QString path = dir.filePath("customs.GL4");
  TMemTable t;
  t.addFieldDef("uqid", TFieldType::String);
  t.open();
  t.appendRecord({"good"});
  TMemTableCsv::saveToFile(t, path, csvGlazingFormat());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();

  // a value that the format cannot hold without loss (no quote, no escape) stops the save
  TMemTableCsvFormat bare = csvGlazingFormat();
  // A default QChar is the null character and stands for no escape, so the delimiter in "a;b"
  // cannot be written in a way that reads back.
  bare.escape = QChar();
  t.appendRecord({"a;b"});
  EXPECT_THROW(TMemTableCsv::saveToFile(t, path, bare), EMemTableError);
  // The file is closed after each reading so that the same QFile can be opened again and no open
  // handle is in the way of the save.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  f.close();

  // A missing folder is not created by the save; it is reported as an error.
  EXPECT_THROW(TMemTableCsv::saveToFile(t, dir.filePath("missing/dir/x.GL4"), csvGlazingFormat()),
               EMemTableError);
  QString error;
  EXPECT_FALSE(TMemTableCsv::tryLoadFromFile(t, dir.filePath("nothing.GL4"), csvGlazingFormat(), &error));
  EXPECT_TRUE(error.contains("nothing.GL4"));
  // The failed load left both rows, "good" and "a;b", in place.
  EXPECT_EQ(t.recordCount(), 2);
}
