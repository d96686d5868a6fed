// Tabular form of a library: cell quoting and reading, header separators, and the export/import round trip
// with what it keeps, in UTF-8 with its mark and in Windows-1252 without one.

#include <gtest/gtest.h>

#include <cmath>

#include <QFile>
#include <QTemporaryDir>

#include "TestPaths.h"
#include "uMatDBCsv.h"
#include "uMatDBDate.h"

namespace matdb_test_matdbcsv {

namespace {

// Only the separator and the quote force a cell into quotes, and inner quotes are doubled. A tab
// becomes a backslash and a t without quotes, and a backslash is doubled, so a text that really
// contains a backslash and a t stays distinct from a tab. The comma needs nothing, as cells are
// separated by semicolons.
TEST(MatDBCsv, CellsQuoteAndReadBack) {
  const struct {
    const char16_t* text;
    const char16_t* written;
  } cases[] = {
      {u"plain", u"plain"},
      {u"a;b", u"\"a;b\""},
      {u"say \"hi\"", u"\"say \"\"hi\"\"\""},
      {u"tab\there", u"tab\\there"},
      {u"back\\slash", u"back\\\\slash"},
      {u"Dämmung, 10 cm", u"Dämmung, 10 cm"},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(CSVQuoteField(text), QString::fromUtf16(c.written)) << text.toStdString();
    QString line = CSVQuoteField(text) + u';' + QStringLiteral("next");
    QString field;
    // ExtractCSVField consumes its input: it takes the cell and the separator off the front of the
    // line and leaves the rest for the next call. For "a;b" it must therefore pass over the
    // semicolon inside the quotes.
    ExtractCSVField(line, u';', field);
    EXPECT_EQ(field, text);
    EXPECT_EQ(line, "next");
  }
}

// The first separator after the first column name decides for the whole line: "id,name;x" splits
// at the comma into "id" and "name;x". A line with a single column falls back to
// kCSVListSeparator. Names that differ only in case count once, so "id;name;NAME" gives 2.
TEST(MatDBCsv, HeaderSeparator) {
  const struct {
    const char* line;
    char16_t sep;
    int count;
  } cases[] = {
      {"id,name;x", u',', 2},       {"id;name,x", u';', 2},    {"id\tname", u'\t', 2},
      {"id", kCSVListSeparator, 1}, {"id;name;NAME", u';', 2}, {"\"id\";name", u';', 2},
  };
  for (const auto& c : cases) {
    QChar sep;
    const TAStrings cols = ReadCSVHeader(c.line, sep);
    EXPECT_EQ(sep, QChar(c.sep)) << c.line;
    EXPECT_EQ(cols.size(), c.count) << c.line;
  }
}

TEST(MatDBCsv, RoundTripKeepsRecordsLayerIdentifiersAndCodes) {
  TMaterialsDB lib(nullptr, matorgProductor, true);
  ASSERT_EQ(lib.LoadFromFile(testsupport::fixturesDir() + "/matdb/current.cel"), 0);
  QTemporaryDir dir;
  const QString file = dir.filePath("lib.csv");
  ASSERT_EQ(SaveToCSVFile(lib, file), 0) << lib.LastError().toStdString();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The mark at the start tells the import that the file is UTF-8; a file without it is read as
  // Windows-1252.
  EXPECT_TRUE(
      f.readAll().startsWith("\xEF\xBB\xBF"
                             "id;reflayerorvar;type;lang;country;name;"));

  TMaterialsDB back(nullptr, matorgUser, true);
  // The company is set before the import because the records take it over from the library, as the
  // FCompany check below shows.
  back.SetCompany("Importer");
  // Taken before the import, so that the creation date can be bracketed between this moment and
  // the one after it.
  const TDateTime before = NowDayNumber();
  ASSERT_EQ(LoadFromCSVFile(back, file), 0) << back.LastError().toStdString();
  // The import is dated to the moment, time of day included: of two imports of one company on one day the
  // later is the newer library.
  EXPECT_GE(back.CreationDate(), before);
  EXPECT_LE(back.CreationDate(), NowDayNumber());
  // The fraction of a day number is the time of day, so a date stamped without time would equal
  // its own floor.
  EXPECT_NE(back.CreationDate(), std::floor(back.CreationDate()));
  ASSERT_EQ(back.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back.GetMaterials(i)->id, lib.GetMaterials(i)->id);
    EXPECT_EQ(back.GetMaterials(i)->getMaterialType(), lib.GetMaterials(i)->getMaterialType());
    EXPECT_EQ(back.GetMaterials(i)->FCompany, "Importer");
  }
  const auto* s = dynamic_cast<TSimpleMaterialDB*>(back.GetMaterials(0));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetDisplayName("CH", "de"), QString::fromUtf8("Dämmplatte"));
  EXPECT_EQ(s->information()->group, "Insulation");
  EXPECT_TRUE(s->information()->wall);
  ASSERT_EQ(s->LayerCount(), 2);
  EXPECT_EQ(double(s->GetLayer(0)->GetGeometryInfo("")->thick), 100);
  // The cast brings the value to the precision of the literal. 0.035 has no exact binary form, so
  // a wider type could differ from it in the last bits.
  EXPECT_EQ(double(s->GetLayer(0)->GetThermalInfo("")->lambda_value), 0.035);
  EXPECT_EQ(double(s->GetLayer(0)->GetPhysicalInfo("")->density), 30);
  EXPECT_EQ(double(s->GetLayer(1)->GetGeometryInfo("")->thick), 160);
  // Layers and variations keep their identifiers, aliases, impact entries and LCA codes.
  const auto* original = dynamic_cast<TSimpleMaterialDB*>(lib.GetMaterials(0));
  ASSERT_NE(original, nullptr);
  for (int l = 0; l < 2; ++l) {
    SCOPED_TRACE(l);
    EXPECT_EQ(s->GetLayer(l)->id, original->GetLayer(l)->id);
    EXPECT_EQ(s->GetLayer(l)->aliases, original->GetLayer(l)->aliases);
    EXPECT_EQ(s->GetLayer(l)->GetLCACodes(), original->GetLayer(l)->GetLCACodes());
    EXPECT_EQ(s->GetLayer(l)->lcia.size(), original->GetLayer(l)->lcia.size());
    EXPECT_EQ(s->GetLayer(l)->lca.size(), original->GetLayer(l)->lca.size());
    EXPECT_TRUE(s->GetLayer(l)->SameAs(original->GetLayer(l), chkOptID | chkOptAllProps | chkOptLCA));
  }
  // The comparison with the original would also pass if both identifiers were wrong in the same
  // way, so one is checked against its literal text.
  EXPECT_EQ(s->GetLayer(1)->id, "A1B2C3D4-0000-4000-8000-0000000000A2");

  const auto* b = dynamic_cast<TBTKMaterialDB*>(back.GetMaterials(1));
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->VariationCount(), 2);
  EXPECT_EQ(double(b->GetVariation(1)->GetThermalInfo("")->U_value_without), 0.8);
  const auto* c = dynamic_cast<TConstructionMaterialDB*>(back.GetMaterials(2));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->construction()->Construction, "sample");
  EXPECT_EQ(c->construction()->source, "Sample data");
}

TEST(MatDBCsv, ImportFailuresAndAnsiFiles) {
  QTemporaryDir dir;
  // Returns the path of the file it writes. The file object is closed when the lambda returns, so
  // the bytes are on disk before the import opens them. EXPECT is used because the ASSERT macros
  // cannot stand in a function that returns a value.
  auto write = [&](const char* name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return dir.filePath(name);
  };
  const struct {
    const char* name;
    QByteArray bytes;
    int code;
    const char* error;
    // Records finished before the error stay in the library: in dup.csv the material A remains
    // although the later "a", equal but for case, stops the import. In percent.csv the error lies
    // in a layer row of A itself, and A is not added.
    int count;
  } cases[] = {
      {"nolang.csv", "id;reflayerorvar;type;country;name\n", 11, "missing required column: lang", 0},
      {"badtype.csv", "id;reflayerorvar;type;lang;country;name\nA;;wall;;;x\n", 11,
       "Invalid value in column \"type\"", 0},
      {"dup.csv", "id;reflayerorvar;type;lang;country;name\nA;;0;;;\n;;;fr;;x\na;;simple;;;\n", 11,
       "Material a already exists", 1},
      // An emissivity typed as a percentage.
      {"percent.csv", "id;reflayerorvar;type;lang;country;name;Rademissivity\nA;;simple;;;\n;1;;;;;90\n", 11,
       "Invalid value in column \"Rademissivity\" of material A: 90, expected 0 to 1", 0},
      {"variation.csv", "id;reflayerorvar;type;lang;country;name;Rademissivity\nB;;btk;;;\n;1;;;;;-0.2\n", 11,
       "Rademissivity", 0},
      // Windows-1252 without byte-order mark; a component read from three rows.
      {"ansi.csv",
       "id,reflayerorvar,type,lang,country,name,U_value_without\r\nB,,btk,,,\r\n,,,fr,,Fen\xEAtre\r\n,1,,,,,"
       "1.2\r\n",
       0, "", 1},
  };
  for (const auto& c : cases) {
    TMaterialsDB lib(nullptr, matorgUser, true);
    EXPECT_EQ(LoadFromCSVFile(lib, write(c.name, c.bytes)), c.code) << c.name;
    EXPECT_TRUE(lib.LastError().contains(QString::fromLatin1(c.error))) << lib.LastError().toStdString();
    EXPECT_EQ(lib.Count(), c.count) << c.name;
  }
  TMaterialsDB lib(nullptr, matorgUser, true);
  // Relies on the loop above having written ansi.csv into the temporary directory, which lives
  // until the end of the test.
  ASSERT_EQ(LoadFromCSVFile(lib, dir.filePath("ansi.csv")), 0);
  const auto* b = dynamic_cast<TBTKMaterialDB*>(lib.GetMaterials(0));
  ASSERT_NE(b, nullptr);
  // The byte EA is ê in Windows-1252 but not valid on its own in UTF-8, so the name comes out
  // right only if the encoding was chosen correctly.
  EXPECT_EQ(b->GetDisplayName("", "fr"), QString::fromUtf8("Fenêtre"));
  ASSERT_EQ(b->VariationCount(), 1);
  EXPECT_EQ(double(b->GetVariation(0)->GetThermalInfo("")->U_value_without), 1.2);
}

}  // namespace

}  // namespace matdb_test_matdbcsv
