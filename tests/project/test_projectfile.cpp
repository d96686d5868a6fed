// Project file primitives: escaping, key lines, header, blocks, encoding.

#include <gtest/gtest.h>

#include <QHash>
#include <QTextStream>

#include "FakeTharmelServices.h"
#include "uBaseDatatypes.h"
#include "uHelpersFiles.h"
#include "uOrmaProjectFile.h"

namespace {

// Puts project-file primitives through write and read: values are escaped, laid out as key lines,
// headers or blocks, encoded to bytes and taken back line by line from a TProjectFileReader. This
// helper gathers what a writer sends to a QTextStream and flushes before returning, since text
// still buffered would be missing from the string. Expected texts are spelled out with their CR
// LF, so padding and line ends are compared too. Remarks gather in the reader while lines and
// values are read, so tests check messages(), cutMessages() and incomplete() afterwards.
QString written(const std::function<void(QTextStream&)>& write) {
  QString text;
  QTextStream out(&text);
  write(out);
  out.flush();
  return text;
}

TEST(ProjectFileText, EscapesAndUnescapes) {
  struct Case {
    QString plain, stored;
  };
  // Each row must hold in both directions. Control characters without a short form become %x and
  // two hex digits, as 0x1B gives %x1B; commas, semicolons, '=' and letters beyond ASCII stay as
  // they are.
  const Case cases[] = {
      {"50% renovated", "50%% renovated"},
      {"line\r\nbreak", "line%r%nbreak"},
      {"tab\there", "tab%there"},
      {"\"quoted\" 'single'", "%x22quoted%x22 %x27single%x27"},
      {"a/b<c>d", "a%x2Fb%x3Cc%x3Ed"},
      {"kept: , ; = | é Ω", "kept: , ; = | é Ω"},
      {QString(QChar(0x1B)) + "x", "%x1Bx"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeProjectValue(c.plain), c.stored) << c.plain.toStdString();
    EXPECT_EQ(UnescapeProjectValue(c.stored), c.plain) << c.stored.toStdString();
  }
  // Sequences that are not whole escapes keep their '%'.
  const Case odd[] = {{"%x4", "%x4"},   {"%x4g", "%x4g"}, {"%5", "%5"},  {"%q", "q"},
                      {"end%", "end%"}, {"%u00e9", "é"},  {"%101", "A"}, {"%U03A9", "Ω"}};
  // Checked for reading only, as escaping would not give these spellings back. "%101" is octal, 64
  // + 1 = 65, which is 'A'; "%q" drops its percent sign, while the cut-off "%x4" stays whole.
  for (const Case& c : odd) EXPECT_EQ(UnescapeProjectValue(c.plain), c.stored) << c.plain.toStdString();
}

// Long values are kept with their escaped text: a value that differs from one kept in a single character,
// or in its length only, is escaped anew.
TEST(ProjectFileText, LongValuesEscapedAnewWhenTheyDiffer) {
  const QString unit = "<a href=\"x/y\">50%</a>\r\n";
  QString value;
  while (value.size() < 4000) value += unit;
  const QHash<QChar, QString> escapes{{u'<', "%x3C"}, {u'>', "%x3E"}, {u'"', "%x22"}, {u'/', "%x2F"},
                                      {u'%', "%%"},   {u'\r', "%r"},  {u'\n', "%n"}};
  // Reference result built one character at a time, so nothing kept from an earlier call can
  // influence it. Characters outside the table pass through unchanged.
  const auto escapedByHand = [&](const QString& v) {
    QString out;
    for (const QChar c : v) out += escapes.value(c, QString(c));
    return out;
  };
  QString oneChanged = value;
  const qsizetype middle = value.size() / 2;
  // The new character must differ from the old one, or both texts would be equal. The unit has 23
  // characters, so value grows to 4002 and index 2001 is the start of a unit: '<' becomes 'Z'.
  oneChanged[middle] = value[middle] == u'<' ? u'Z' : u'<';
  const QString longer = value + u'/';
  // The order matters: value comes back after a text of equal length, after a longer one and after
  // its own 600-character prefix, so a kept result matched too loosely would show up.
  for (const QString& v : {value, oneChanged, value, longer, oneChanged, value.left(600), value})
    EXPECT_EQ(EscapeProjectValue(v), escapedByHand(v)) << v.size();
}

TEST(ProjectFileText, KeyLinesArePaddedAndEmptyValuesLeftOut) {
  const QString text = written([](QTextStream& out) {
    WriteProjectKey(out, "name", "Mur", "  ");
    // A name too long for the padding is written whole with '=' directly behind it, and the '='
    // inside the value is not escaped.
    WriteProjectKey(out, "prepWorkWaterPumping", "x=1", "  ");
    WriteProjectKey(out, "comment", "", "  ");
    WriteProjectKey(out, "k", "50%", "");
  });
  EXPECT_EQ(text,
            "  name               = Mur\r\n"
            "  prepWorkWaterPumping= x=1\r\n"
            "k                = 50%%\r\n");
}

TEST(ProjectFileText, AddressBlockRoundTrip) {
  TAdresseBlock a;
  a.company = "Büro 50% AG";
  a.firstlastname = "Anna Muster";
  a.EMail = "a@b.ch";
  // The line break has to be escaped on writing, otherwise "Postfach" would land on a line of its
  // own and be lost to the key.
  a.anAdresse = "Weg 1\r\nPostfach";
  a.LuxPassNummer = "not stored";
  const QString text = written([&](QTextStream& out) { WriteAddressBlock(out, "auth_", a, "  "); });
  EXPECT_FALSE(text.contains("auth_tel"));
  EXPECT_FALSE(text.contains("not stored"));
  TProjectFileReader r(text);
  TProjectKeyList keys;
  while (!r.atEnd()) {
    const QString line = r.readLine();
    keys.addLine(line, r.lineNo());
  }
  TAdresseBlock b;
  // The empty tel was not written, so this old value shows that reading a missing key clears the
  // field rather than leaving it.
  b.tel = "old";
  ReadAddressBlock("auth_", keys, b);
  EXPECT_EQ(b.company, a.company);
  EXPECT_EQ(b.firstlastname, a.firstlastname);
  EXPECT_EQ(b.EMail, a.EMail);
  EXPECT_EQ(b.anAdresse, a.anAdresse);
  EXPECT_EQ(b.tel, "");
  EXPECT_EQ(b.LuxPassNummer, "");
}

TEST(ProjectFileText, KeyListFirstNameWinsAndBadNumbersNameTheLine) {
  TProjectFileReader r("area = 12.5\r\nAREA = 3\r\ncount = x1\r\nno key line\r\nratio = 1,5\r\n");
  TProjectKeyList keys;
  while (!r.atEnd()) {
    const QString line = r.readLine();
    // lineNo() is asked after readLine(), so it belongs to the line just read; later messages
    // about a bad number rely on it.
    keys.addLine(line, r.lineNo());
  }
  EXPECT_EQ(keys.keys().size(), 4);
  // Names match without regard to case and the first entry wins, so 12.5 is returned and not 3.
  EXPECT_EQ(keys.number("Area", 0, &r), 12.5L);
  EXPECT_EQ(keys.integer("count", 7, &r), 7);
  EXPECT_EQ(keys.number("ratio", 2, &r), 2.0L);
  EXPECT_EQ(keys.integer("missing", 4, &r), 4);
  ASSERT_EQ(r.messages().size(), 2);
  EXPECT_TRUE(r.messages()[0].startsWith("Ligne 3 ")) << r.messages()[0].toUtf8().constData();
  EXPECT_TRUE(r.messages()[1].startsWith("Ligne 5 ")) << r.messages()[1].toStdString();
  EXPECT_FALSE(r.incomplete());
}

TEST(ProjectFileHeader, ReadsVersionsAndDates) {
  struct Case {
    QString text;
    int version;
    double date;
    QString block;  // block name returned
    int messages;
  };
  // 1 May 2024 is day 45413 after 30 December 1899.
  const Case cases[] = {
      {"# HEADING x 1\r\nPRG_VERSION=4.2 (build 9)\r\nWRITEN_DATE=2024.05.01 14:22\r\nFILE_VERSION=8\r\n"
       "BEGIN ORMAGROUPS\r\n",
       8, 45413, "ORMAGROUPS", 0},
      {"FILE_VERSION=9\r\nbegin  X\r\n", 9, 0, " X", 0},
      {"FILE_VERSION=abc\r\nBEGIN A\r\n", -1, 0, "A", 0},
      {"WRITEN_DATE=2024.13.45 10:00\r\nFILE_VERSION=7\r\nBEGIN A\r\n", 7, 0, "A", 1},
      {"WRITEN_DATE=2024.0x.01 10:00\r\nBEGIN A\r\n", -1, 0, "A", 1},
      {"WRITEN_DATE=24.5.1\r\nFILE_VERSION=8\r\nBEGIN A\r\n", -1, 0, "", 1},
      {"", -1, 0, "", 0},
  };
  for (const Case& c : cases) {
    TProjectFileReader r(c.text);
    TOrmaProjectFileHeader h;
    bool met = false;
    EXPECT_EQ(ReadProjectFileHeader(r, h, &met), c.block) << c.text.toStdString();
    EXPECT_EQ(met, !c.block.isEmpty());
    EXPECT_EQ(h.FileVersion, c.version) << c.text.toStdString();
    EXPECT_EQ(h.Writen_date, c.date) << c.text.toStdString();
    EXPECT_EQ(r.messages().size(), c.messages) << c.text.toStdString();
  }
  TProjectFileReader r("PRG_VERSION=  4.2 (build 9)\r\n");
  TOrmaProjectFileHeader h;
  ReadProjectFileHeader(r, h);
  EXPECT_EQ(h.ProgVersion, "4.2 (build 9)");
}

TEST(ProjectFileHeader, WritesFourLinesWithTheClock) {
  SetProjectFileClock([] { return QDateTime(QDate(2025, 3, 7), QTime(9, 5)); });
  const QString text = written([](QTextStream& out) { WriteProjectFileHeader(out); });
  // Restored before the first assertion, because a failing ASSERT leaves the test at once and
  // would keep the fixed clock for later tests.
  SetProjectFileClock(nullptr);
  const QStringList lines = text.split("\r\n");
  // Four lines, each ended by CR LF, split into five pieces, the last one empty.
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[0].startsWith("# HEADING "));
  EXPECT_EQ(lines[1], "PRG_VERSION=" + ProjectProgramVersion());
  EXPECT_EQ(lines[2], "WRITEN_DATE=2025.03.07 09:05");
  EXPECT_EQ(lines[3], "FILE_VERSION=8");
}

TEST(ProjectFileBlocks, SkipAndListFollowNesting) {
  // Starts just after the opening line of TOP, which the block functions expect to be consumed
  // already. The first END closes X, the second TOP.
  const QString text =
      "a=1\r\n"
      "BEGIN X\r\n"
      "  b = 2\r\n"
      "  begin Y\r\n"
      "    c=3\r\n"
      "  end\r\n"
      "  no key\r\n"
      "END\r\n"
      "d=4\r\n"
      "END\r\n"
      "after=5\r\n";
  TProjectFileReader r(text);
  QStringList list;
  ReadProjectBlockToList(r, &list, "P.", "TOP");
  // Keys carry the prefix and the names of the nested blocks, but not TOP itself; the line without
  // '=' is left out.
  EXPECT_EQ(list, QStringList({"P.a=1", "P.X.b=2", "P.X.Y.c=3", "P.d=4"}));
  EXPECT_EQ(r.readLine(), "after=5");

  TProjectFileReader s(text);
  SkipProjectBlock(s, "TOP");
  EXPECT_EQ(s.readLine(), "after=5");
  EXPECT_FALSE(s.incomplete());
}

TEST(ProjectFileBlocks, BlockTextForStreamReaders) {
  TProjectFileReader r("BEGIN METEO\r\n  id=1\r\n  begin X\r\n  end\r\nEND\r\nafter\r\n");
  r.readLine();
  // The text is handed over raw, with its indentation and the closing END, and the reader then
  // stands behind the block.
  EXPECT_EQ(r.takeBlockText("METEO"), "  id=1\r\n  begin X\r\n  end\r\nEND\r\n");
  EXPECT_EQ(r.readLine(), "after");
  TProjectFileReader cut("BEGIN METEO\r\n  id=1\r\n");
  cut.readLine();
  EXPECT_EQ(cut.takeBlockText("METEO"), "  id=1\r\n");
  EXPECT_TRUE(cut.incomplete());
}

// A last line without line break is not read when the file ends inside a block (the cut ended it: "area =
// 12" of "area = 120"); a file that ends outside every block, or whose last line kept its carriage return,
// ends with a whole line.
TEST(ProjectFileBlocks, LastLineThatTheCutEndedIsNotRead) {
  struct Case {
    const char* text;
    const char* lastRead;
    const char* cutLine;
    int lastLineNo;
  };
  // In the second case END closes only B, so A is still open and "EN" counts as cut. Lines read
  // lose their indentation, whereas the cut line keeps it and is still counted in lastLineNo().
  const Case cases[] = {
      {"BEGIN A\r\n  name = x\r\n  area = 12", "name = x", "  area = 12", 3},
      {"BEGIN A\nBEGIN B\nEND\nEN", "END", "EN", 4},
      {"BEGIN A\r\n  area = 12\r", "area = 12", "", 2},
      {"BEGIN A\r\n  area = 120\r\nEND", "END", "", 3},
      {"x = 1\r\ny = 2", "y = 2", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TProjectFileReader r(QString::fromLatin1(c.text));
    QString last;
    while (!r.atEnd()) last = r.readLine();
    EXPECT_EQ(last, QString::fromLatin1(c.lastRead));
    EXPECT_EQ(r.cutLine(), QString::fromLatin1(c.cutLine));
    // An empty cutLine means nothing was cut, and the number is then 0.
    EXPECT_EQ(r.cutLineNo(), *c.cutLine ? c.lastLineNo : 0);
    EXPECT_EQ(r.lastLineNo(), c.lastLineNo);
  }
}

TEST(ProjectFileBlocks, BlockCutOffByTheEndOfTheFileIsReported) {
  TProjectFileReader r("x\r\nBEGIN TOP\r\nBEGIN INNER\r\nk=1\r\nEND\r\n");
  r.readLine();
  r.readLine();  // the opening, line 2
  SkipProjectBlock(r, "TOP");
  EXPECT_TRUE(r.incomplete());
  // Reported apart from the remarks on lines, with the block the file stopped in.
  EXPECT_TRUE(r.messages().isEmpty());
  ASSERT_EQ(r.cutMessages().size(), 1);
  EXPECT_TRUE(r.cutMessages()[0].startsWith("Ligne 2 "));
  EXPECT_TRUE(r.cutMessages()[0].contains("TOP"));
  EXPECT_EQ(r.openBlocks(), QStringList{"TOP"});
}

TEST(ProjectFileEncoding, KeepsWindows1252WhenTextsFitAndUtf8OtherwiseWithoutLoss) {
  struct Case {
    QString text;
    TTextEncoding written;
  };
  // The en dash and the euro sign exist in Windows-1252, so the first text stays single-byte. In
  // the last one "Ã©" would be the bytes C3 A9, which are also UTF-8 for "é".
  const Case cases[] = {
      {"name = Zürich – Genève €\r\n", TTextEncoding::ANSI},
      {"name = Αθήνα\r\n", TTextEncoding::UTF8},
      {"name = 北京 😀\r\n", TTextEncoding::UTF8},
      // Windows-1252 text whose bytes would read as UTF-8.
      {"name = Ã©tÃ©\r\n", TTextEncoding::UTF8},
  };
  for (const Case& c : cases) {
    // Starts as an encoding no case expects, so an output that was never set fails the comparison.
    TTextEncoding used = TTextEncoding::UTF16LE;
    const QByteArray bytes = EncodeProjectText(c.text, &used);
    EXPECT_EQ(used, c.written);
    EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), c.written == TTextEncoding::UTF8);
    TTextEncoding found = TTextEncoding::UTF16LE;
    TProjectFileReader r = TProjectFileReader::fromBytes(bytes, &found);
    EXPECT_EQ(found, c.written);
    EXPECT_EQ(r.readLine() + "\r\n", c.text);
  }
  EXPECT_EQ(EncodeProjectText("ü").toHex(), "fc");
  // UTF-8 without mark (edited by hand) is read as UTF-8; LF line ends are taken.
  TTextEncoding found = TTextEncoding::ANSI;
  TProjectFileReader r = TProjectFileReader::fromBytes(QString("a=Zürich\nb=2").toUtf8(), &found);
  EXPECT_EQ(found, TTextEncoding::UTF8);
  EXPECT_EQ(r.readLine(), "a=Zürich");
  EXPECT_EQ(r.readLine(), "b=2");
  EXPECT_TRUE(r.atEnd());
}

}  // namespace
