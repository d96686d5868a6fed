// Grid and export routines of the LCA screens: number texts, result tables (fill, ticks, selection of the
// highest and lowest impacts, sorting) and the CSV, HTML and XML exports read back by independent parsers.

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>

#include "uHelpers.h"
#include "uHelpersFiles.h"
#include "uLCAPrefs.h"
#include "uLCAUtilsGrids.h"
#include "uMemTable.h"
#include "uTranslater.h"
#include "udmLCA.h"

namespace {

// Runs a test without a reference data module: impact values are then written without decimals.
struct NoModule {
  // The initializer takes the module out and keeps the pointer SetDmLCA returned; the destructor
  // hands it back, so an ASSERT that leaves a test early still restores the global state for the
  // tests that follow.
  TdmLCA* previous = SetDmLCA(nullptr);
  ~NoModule() { SetDmLCA(previous); }
};

// Fields are defined before open(). Each impact has a number column num_impK and a text column
// impK. The returned pointer is the caller's own table, so ownership does not change.
TMemTable* resultTable(TMemTable& t) {
  t.addFieldDef("orma_id", TFieldType::String, 100);
  t.addFieldDef("checked", TFieldType::Boolean);
  for (int k = 1; k <= 4; ++k) {
    t.addFieldDef("num_imp" + QString::number(k), TFieldType::Float);
    t.addFieldDef("imp" + QString::number(k), TFieldType::String, 20);
  }
  t.open();
  return &t;
}

// Only impact 2 gets a value, so callers must rank by impact 2. A row becomes part of the table at
// post().
void addRow(TMemTable& t, const QString& id, double imp2, bool checked) {
  t.append();
  t.setValue("orma_id", id);
  t.setValue("num_imp2", imp2);
  t.setValue("checked", checked);
  t.post();
}

// Rows are read in the table's current order, so the list shows sorting as well as content.
// Booleans read as "true" or "false", the texts the expected lists use.
QStringList column(TMemTable& t, const QString& field) {
  QStringList out;
  for (int r = 0; r < t.recordCount(); ++r) out << t.valueAt(r, t.fieldIndex(field)).toString();
  return out;
}

// An independent reading of ';' CSV: quoted cells with doubled quotes, lines ended by CR LF.
std::vector<QStringList> splitCSV(const QString& text) {
  // One pass over the characters with a single state, quoted. Separators and line breaks count
  // only outside quotes, so a cell such as "line\nbreak" stays in one piece.
  std::vector<QStringList> rows;
  QStringList row;
  QString cell;
  bool quoted = false;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      // The doubled quote must be tested before the closing one. In "say ""hi""" each pair adds
      // one quote and skips its second character, and only the last single quote ends the cell.
      if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
        cell += u'"';
        ++i;
      } else if (c == u'"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u';') {
      row << cell;
      cell.clear();
    } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      // Only CR LF ends a row; the extra step over LF keeps it out of the next cell. A lone CR or
      // LF outside quotes would land in the cell text and make the comparison fail.
      row << cell;
      rows.push_back(row);
      row.clear();
      cell.clear();
      ++i;
    } else {
      cell += c;
    }
  }
  // The CR LF branch clears both row and cell, so anything left here belongs to a last line that
  // was never ended.
  EXPECT_TRUE(row.isEmpty() && cell.isEmpty()) << "text does not end with a line break";
  return rows;
}

// A failed open is recorded but does not stop the test; the caller then gets an empty array and
// its own checks fail too.
QByteArray readAll(const QString& file) {
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
  return f.readAll();
}

// The cells gather what can break each format: markup characters, both quote and separator signs,
// leading blanks, a line feed, an empty cell, a control character and one beyond 16 bits. Tests
// address the control character cell by position (third row, first column), so new rows belong at
// the end.
TGridExportData sampleExport() {
  TGridExportData d;
  d.title = "Éléments <Bâtiment> & \"Co\"";
  d.captions = {"Nom", "UBP [pts/m²a]", "GWP; total"};
  d.rows.push_back({"Béton, armé", "12,5", "say \"hi\""});
  d.rows.push_back({"  blank", "line\nbreak", "</td><script>x</script>"});
  // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
  // the c of "char" would become part of the number.
  d.rows.push_back(
      {"ctl\x01"
       "char",
       "", "Zürich 😀"});
  return d;
}

}  // namespace

TEST(LCAUtilsNumbers, PictureFormat) {
  // A null QChar stands for "no separator": with it "#,0.##" turns 1234.5 into "1234.5", although
  // the pattern asks for grouping.
  const QChar none;
  struct Case {
    const char* pattern;
    double value;
    QChar dec, thousand;
    const char* expected;
  };
  // In a pattern 0 forces a digit and # drops it when not needed, so "#.##" writes 0.5 as ",5".
  // Sections split by ';' serve positive, negative and zero values. The number of integer zeros
  // fixes the mantissa: "00.0E+0" gives 12.3E+4 for 123456. Rounding can move the exponent: 9.999
  // becomes 10.00, hence "1E+01". A value rounded to zero loses its sign, as -0.4 does.
  const Case cases[] = {
      {"#,0.00", 1234567.891, u'.', u'\'', "1'234'567.89"},
      {"#,0", 1234567, u',', u'.', "1.234.567"},
      {"#,0.##", 1234.5, u'.', none, "1234.5"},
      {"0.000", 0.5, u'.', none, "0.500"},
      {"#.##", 0.5, u',', none, ",5"},
      {"0.##", 0.125, u'.', none, "0.13"},  // an exact tie rounds away from zero
      {"0", -2.5, u'.', none, "-3"},
      {"0", -0.4, u'.', none, "0"},
      {"0.00E+00", 123456, u'.', none, "1.23E+05"},
      {"0.0E-00", 123456, u'.', none, "1.2E05"},
      {"0.0E-00", 0.00123, u'.', none, "1.2E-03"},
      {"00.0E+0", 123456, u'.', none, "12.3E+4"},
      {"0.##E+00", 9.999, u'.', none, "1E+01"},
      {"0.##E+00", 0, u'.', none, "0E+00"},
      {"0.00;(0.00);'zero'", -1.5, u'.', none, "(1.50)"},
      {"0.00;(0.00);'zero'", 0, u'.', none, "zero"},
      {"'CHF' #,0.00", 1234.5, u'.', u',', "CHF 1,234.50"},
      {"0.#### m", 0.25, u'.', none, "0.25 m"},
      {"", 0.1, u',', none, "0,1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFloatPattern(c.pattern, c.value, c.dec, c.thousand), c.expected)
        << c.pattern << " " << c.value;
  // Values that are not finite bypass the pattern and come out as fixed words, with the minus sign
  // kept for negative infinity.
  EXPECT_EQ(FormatFloatPattern("0.00", std::nan(""), u'.'), "NAN");
  EXPECT_EQ(FormatFloatPattern("0.00", -std::numeric_limits<double>::infinity(), u'.'), "-INF");
}

TEST(LCAUtilsNumbers, RoundingAndSmallConversions) {
  // Each entry is decimals, value, expected. Halves go away from zero, not to the even neighbour:
  // 2.5 gives 3 and -2.5 gives -3. A negative count acts as 0, so 7.6 gives 8 and not 10. 1e20
  // must return unchanged, as scaling it by 100 goes far beyond a 64-bit integer.
  const std::tuple<int, double, double> rounding[] = {
      {2, 0.125, 0.13}, {0, 2.5, 3}, {0, -2.5, -3}, {3, 1.23456, 1.235}, {2, 1e20, 1e20}, {-1, 7.6, 8},
  };
  for (const auto& [n, value, expected] : rounding) EXPECT_EQ(RoundToDecimals(n, value), expected) << value;
  EXPECT_EQ(RoundedFloatToStrForXML(2, 3.14159), "3.14");
  EXPECT_EQ(RoundedFloatToStrForXML(1, 0.05), "0.1");
  EXPECT_EQ(FormatRoundedFloat(4, true, 1.0 / 3), "0.3333");

  // The module is removed only from here on, so that FormatFloatLCA runs without one; the
  // separators are then an apostrophe for thousands and a point for decimals.
  NoModule noModule;
  EXPECT_EQ(FormatFloatLCA("#,0.0", 12345.67), "12'345.7");
  // The text is joined from pieces because a C string literal would end at its first NUL. Both an
  // inner and a trailing NUL must go.
  EXPECT_EQ(RemoveNulChars(QString("a") + QChar(u'\0') + "b" + QChar(u'\0')), "ab");
}

TEST(LCAUtilsNumbers, ReferenceUnitTexts) {
  // Some texts depend on the language number (m2sre, stk), while km, kgkm and kg give an empty
  // text in the languages tried here.
  const std::tuple<TLCARef, quint8, const char*> cases[] = {
      {TLCARef::m2sre, 1, "m²EBF"}, {TLCARef::m2sre, 2, "m²HFA"}, {TLCARef::kw, 0, "W/m²"},
      {TLCARef::stk, 1, "stk"},     {TLCARef::stk, 3, "pce"},     {TLCARef::m2y, 3, "m²a"},
      {TLCARef::km, 0, ""},         {TLCARef::kgkm, 1, ""},       {TLCARef::kg, 4, ""},
  };
  // The expected literals hold "²", which takes two bytes in UTF-8, hence fromUtf8. The language
  // is cast to int for the message because a quint8 would print as a character.
  for (const auto& [ref, lang, expected] : cases)
    EXPECT_EQ(LCARefUnitText(ref, lang), QString::fromUtf8(expected)) << int(ref) << " " << int(lang);
}

TEST(LCAUtilsTables, WriteImpactColumnsWritesTheColumnsPresent) {
  NoModule noModule;
  TMemTable t;
  // The table lacks num_x4 and both columns of impacts 2 and 3 on purpose: the writer has to skip
  // a missing column instead of failing.
  t.addFieldDef("num_x1", TFieldType::Float);
  t.addFieldDef("x1", TFieldType::String);
  t.addFieldDef("x4", TFieldType::String);
  t.open();
  t.append();
  // The call writes into the record being edited, so append() and post() stay with the caller. The
  // last argument divides: 3.2 / 2 is stored as 1.6 and shown as "2", while 0.001 / 2 is too small
  // for that and shows as "5.00E-04".
  WriteImpactColumns(t, "x", TLCAImpacts{{3.2, 5, 7, 0.001}}, 2);
  t.post();
  EXPECT_EQ(t.value("num_x1").toDouble(), 1.6);
  EXPECT_EQ(t.value("x1").toString(), "2");  // no module: no decimals
  EXPECT_EQ(t.value("x4").toString(), "5.00E-04");
}

TEST(LCAUtilsTables, ProjectMaterialsTable) {
  NoModule noModule;
  TMemTable t;
  // Text columns carry what the grid displays, and their num_ partners the unrounded values.
  // Impact 2 has only its number column here.
  const char* strings[] = {"orma_id", "GUID", "Name", "matname", "area", "thickness", "massFinish", "weight"};
  for (const char* s : strings) t.addFieldDef(s, TFieldType::String);
  for (const char* s : {"section_id", "layer_id", "color", "category", "Structure"})
    t.addFieldDef(s, TFieldType::Integer);
  for (const char* s : {"num_area", "num_thickness", "num_massFinish", "num_weight", "num_imp1", "num_imp2"})
    t.addFieldDef(s, TFieldType::Float);
  t.addFieldDef("imp1", TFieldType::String);
  t.addFieldDef("checked", TFieldType::Boolean);
  t.open();
  // A previous fill: the user unticked "b".
  for (const auto& [id, checked] : {std::pair{"a", true}, {"b", false}, {"gone", false}}) {
    // These rows give the fill old ticks to carry over by orma_id. "gone" matches no material of
    // the element and has to disappear.
    t.append();
    t.setValue("orma_id", id);
    t.setValue("checked", checked);
    t.post();
  }
  // A sort is set beforehand so the check on sortFields() proves that the fill removes it; kept,
  // it would list c, b, a instead of the order of the layers.
  t.sortOn("orma_id", soDescending);

  TLCAElement el;
  el.sections.resize(2);
  TLCAMaterial a;
  a.id = "a";
  a.input.name = "Backstein";
  a.input.guid = QUuid("{1c0034a0-2e93-4622-ab2f-b6c7bdc0a9a4}");
  a.input.thickness = 0.25;
  a.input.structure = structBearing;
  a.info.area = 12.5;
  a.info.massFinish = 3000.123456;
  a.output.impTotal = TLCAImpacts{{9, 4, 0, 0}};
  TLCAMaterial b;
  b.id = "b";
  b.input.name = "Dübel";
  b.input.mass = 5;
  b.input.thickness = 0.01;
  // This return code switches row b to placeholders: its name becomes "Plus disponible", and area
  // and thickness show "-" even though a thickness of 0.01 was entered. matname still keeps the
  // entered name.
  b.output.returnCode = lca_matNotExists;
  TLCAMaterial c;
  c.id = "c";
  c.input.name = "Putz";
  c.input.thickness = 0.015;
  el.sections[0].materials = {a, b};
  el.sections[1].materials = {c};

  // No dictionary is loaded, so the names expected below are those the fill gets from a translater
  // without one, in language 0.
  TTranslater tr(static_cast<TTranslaterDico*>(nullptr), 0);
  const TLCAPrefs prefs = DefaultLCAPrefs();
  FillProjectMaterialsDataset(t, el, prefs, &tr, 0.5);

  EXPECT_TRUE(t.sortFields().isEmpty());
  EXPECT_EQ(column(t, "orma_id"), QStringList({"a", "b", "c"}));
  // section_id counts from 1 and layer_id from 0, restarting in each section: c is section 2,
  // layer 0.
  EXPECT_EQ(column(t, "section_id"), QStringList({"1", "1", "2"}));
  EXPECT_EQ(column(t, "layer_id"), QStringList({"0", "1", "0"}));
  EXPECT_EQ(column(t, "Name"),
            QStringList({"Section 1 - Backstein", "Section 1 - Plus disponible", "Section 2 - Putz"}));
  EXPECT_EQ(column(t, "matname"), QStringList({"Backstein", "Dübel", "Putz"}));
  // QUuid::toString() writes lower case, so the fill has to convert the identifier to the braced
  // upper-case form.
  EXPECT_EQ(column(t, "GUID")[0], "{1C0034A0-2E93-4622-AB2F-B6C7BDC0A9A4}");
  // The text is the input thickness times 100: 0.25 shows as 25 and 0.015 as 1.5, while
  // num_thickness keeps 0.25.
  EXPECT_EQ(column(t, "thickness"), QStringList({"25", "-", "1.5"}));
  EXPECT_EQ(column(t, "area"), QStringList({"12.5", "-", "0"}));
  EXPECT_EQ(column(t, "massFinish")[0], "3000.1235");
  EXPECT_EQ(column(t, "num_thickness")[0], "0.25");
  // The weight of b comes from its entered mass of 5, which is kept although the material was not
  // found.
  EXPECT_EQ(column(t, "num_weight")[1], "5");
  // Ticks follow the identifier: a keeps its tick, b stays unticked, and c, which had no earlier
  // row, starts ticked.
  EXPECT_EQ(column(t, "checked"), QStringList({"true", "false", "true"}));
  // Colours follow the running row number over the whole element, not layer_id; c takes colors[2]
  // although it is layer 0 of its section.
  EXPECT_EQ(column(t, "color"),
            QStringList({QString::number(prefs.colors[0]), QString::number(prefs.colors[1]),
                         QString::number(prefs.colors[2])}));
  EXPECT_EQ(column(t, "Structure")[0], QString::number(int(structBearing)));
  // The divisor 0.5 divides by 1.
  EXPECT_EQ(column(t, "num_imp1")[0], "9");
  EXPECT_EQ(column(t, "imp1")[0], "9");
  EXPECT_TRUE(column(t, "weight")[0].isEmpty());

  // Without a translater the name is left empty.
  FillProjectMaterialsDataset(t, el, prefs, nullptr, 3);
  EXPECT_EQ(column(t, "Name"), QStringList({"", "", ""}));
  // Impact 2 of a is 4, and 4 / 3 is stored without rounding. This also shows that the divisor is
  // applied afresh to the element's totals on each fill, not to the values already in the table.
  EXPECT_EQ(column(t, "num_imp2")[0], "1.3333333333333333");
  EXPECT_EQ(column(t, "checked"), QStringList({"true", "false", "true"}));
}

TEST(LCAUtilsTables, CheckTopImpactRows) {
  struct Case {
    // With 30 rows the impacts are 0..29, so the 25 highest are 5..29 and the 25 lowest 0..24.
    // With 26 rows a single one, impact 0, is left out. With 10 rows there are fewer than n, and
    // all get ticked.
    int rows;
    bool descending;
    int n;
    int expectChecked;
    double lowestChecked, highestChecked;  // impact range of the ticked rows
  };
  // Row r has impact (r * 7) mod rows: a permutation of 0..rows-1 when 7 does not divide rows.
  const Case cases[] = {
      {30, true, 25, 25, 5, 29}, {30, false, 25, 25, 0, 24}, {26, true, 25, 25, 1, 25},
      {10, true, 25, 10, 0, 9},  {25, false, 25, 25, 0, 24},
  };
  for (const Case& c : cases) {
    TMemTable t;
    resultTable(t);
    // Every second row starts ticked, so the routine must also clear old ticks; one that only set
    // new ones would give too high a count.
    for (int r = 0; r < c.rows; ++r) addRow(t, "id" + QString::number(r), (r * 7) % c.rows, r % 2 == 0);
    // The cursor is parked on the last row so that the recNo() check shows the routine moved it
    // back to the first.
    t.last();
    CheckTopImpactRows(t, c.descending, c.n, 2);
    EXPECT_EQ(t.recNo(), 0);
    int checked = 0;
    // The start values lie outside every impact used, so the first ticked row replaces both.
    double lo = 1e9, hi = -1e9;
    for (int r = 0; r < t.recordCount(); ++r) {
      if (!t.valueAt(r, t.fieldIndex("checked")).toBool()) continue;
      ++checked;
      lo = std::min(lo, t.valueAt(r, t.fieldIndex("num_imp2")).toDouble());
      hi = std::max(hi, t.valueAt(r, t.fieldIndex("num_imp2")).toDouble());
    }
    const std::string label = std::to_string(c.rows) + (c.descending ? " desc" : " asc");
    EXPECT_EQ(checked, c.expectChecked) << label;
    EXPECT_EQ(lo, c.lowestChecked) << label;
    EXPECT_EQ(hi, c.highestChecked) << label;
  }
  // Ties keep the table's order.
  TMemTable t;
  // Four equal impacts leave the choice to row order alone: with n = 2, t0 and t1 must be ticked,
  // which needs a stable ranking.
  resultTable(t);
  for (int r = 0; r < 4; ++r) addRow(t, "t" + QString::number(r), 1, false);
  CheckTopImpactRows(t, true, 2, 2);
  EXPECT_EQ(column(t, "checked"), QStringList({"true", "true", "false", "false"}));
  CheckAllRows(t);
  EXPECT_EQ(column(t, "checked"), QStringList({"true", "true", "true", "true"}));
  UncheckAllRows(t);
  EXPECT_EQ(column(t, "checked"), QStringList({"false", "false", "false", "false"}));
}

TEST(LCAUtilsTables, SortingByColumnAndFields) {
  TMemTable t;
  t.addFieldDef("name", TFieldType::String);
  t.addFieldDef("num_area", TFieldType::Float);
  t.addFieldDef("cost", TFieldType::Float);
  t.open();
  const std::tuple<const char*, double, double> rows[] = {{"b", 3, 30}, {"a", 1, 10}, {"c", 2, 20}};
  for (const auto& [n, area, cost] : rows) t.appendRecord({n, area, cost});

  // A column in the first set sorts on the field as named. One in the second set sorts on its
  // number column, found as "num_" plus the name (area) or as the name without "_str" (cost_str),
  // since sorting the displayed text would put "10" before "9".
  TGridColumnSet fieldCols, derivedCols;
  fieldCols.set(0);
  derivedCols.set(1);
  derivedCols.set(2);
  struct Click {
    int index;
    const char* field;
    const char* expectedOrder;
  };
  // The direction depends on the sort in force, not on the column clicked: after a descending sort
  // the next is ascending, even on another field. So the clicks run name down, name up, area down,
  // cost up, and the last gives a,c,b.
  const Click clicks[] = {
      {0, "name", "c,b,a"},      // first click: descending
      {0, "name", "a,b,c"},      // second click reverses
      {1, "area", "b,c,a"},      // derived: num_area
      {2, "cost_str", "a,c,b"},  // derived: cost
      {3, "name", "a,c,b"},      // in no set: unchanged
      {40, "name", "a,c,b"},     // beyond the sets: unchanged
  };
  for (const Click& c : clicks) {
    SortTableByColumn(t, c.index, c.field, fieldCols, derivedCols);
    EXPECT_EQ(column(t, "name").join(","), c.expectedOrder) << c.index << " " << c.field;
  }

  // With the sort cleared, the next call starts descending again: cost 30, 20, 10 gives b,c,a, and
  // repeating it turns the order round.
  ResetTableView(t);
  EXPECT_TRUE(t.sortFields().isEmpty());
  SortTableByFields(t, "cost");
  EXPECT_EQ(column(t, "name").join(","), "b,c,a");
  SortTableByFields(t, "cost");
  EXPECT_EQ(column(t, "name").join(","), "a,c,b");

  // The filter hides a (cost 10) and the cursor leaves the first row, so that the reset has
  // something to undo: all three rows return in the order they were appended.
  t.setFilterText("cost > 15");
  t.setFiltered(true);
  t.last();
  ResetTableView(t);
  EXPECT_EQ(column(t, "name").join(","), "b,a,c");
  EXPECT_EQ(t.recNo(), 0);
  EXPECT_TRUE(t.filterText().isEmpty());
}

TEST(LCAUtilsExport, FileNames) {
  // The extension is added unless the name already ends with that of the chosen format, compared
  // without regard to case. Another ending is kept, never replaced: x.csv saved as HTML becomes
  // x.csv.html.
  const std::tuple<const char*, TGridExportFormat, const char*> cases[] = {
      {"/t/a", TGridExportFormat::CSV, "/t/a.csv"},
      {"/t/a.CSV", TGridExportFormat::CSV, "/t/a.CSV"},
      {"/t/a.b", TGridExportFormat::CSV, "/t/a.b.csv"},
      {"/t/a.b.csv", TGridExportFormat::CSV, "/t/a.b.csv"},
      {"/t/x.csv", TGridExportFormat::HTML, "/t/x.csv.html"},
      {"/t/x.xml", TGridExportFormat::XML, "/t/x.xml"},
  };
  for (const auto& [name, format, expected] : cases) EXPECT_EQ(GridExportFileName(name, format), expected);
}

TEST(LCAUtilsExport, CSVReadsBackCellForCell) {
  QTemporaryDir dir;
  const QString file = dir.filePath("grid.csv");
  const TGridExportData d = sampleExport();
  SaveGridExport(d, file, TGridExportFormat::CSV);
  const QByteArray bytes = readAll(file);
  // The three bytes are the UTF-8 byte order mark. This is an ASSERT because the next line cuts
  // them off blindly and would otherwise eat the start of the first caption.
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  const std::vector<QStringList> rows = splitCSV(QString::fromUtf8(bytes.mid(3)));
  // One caption line plus three data rows; the indexing below relies on this count.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], d.captions);
  for (size_t r = 0; r < 3; ++r) EXPECT_EQ(rows[r + 1], d.rows[r]) << r;
  // A cell holding a comma is quoted and keeps its comma.
  EXPECT_TRUE(bytes.contains("\"Béton, armé\";\"12,5\""));
  EXPECT_EQ(CSVCell("plain"), "plain");

  // A name that a spreadsheet would run as a formula is written as text; numbers, negative ones too, stay
  // numbers.
  TGridExportData formulas;
  // The first character alone does not decide: "-Wall" gets an apostrophe in front, while "-12,5"
  // and "-1'234.5" read as numbers, with a decimal comma or grouping, and stay as they are.
  formulas.captions = {"Nom", "GWP"};
  formulas.rows.push_back({"=HYPERLINK(\"http://x\";\"y\")", "-12,5"});
  formulas.rows.push_back({"@SUM(A1)", "+3"});
  formulas.rows.push_back({"-Wall", "-1'234.5"});
  // Saving to the same path again must replace the earlier export completely, or the count of four
  // lines would not hold.
  SaveGridExport(formulas, file, TGridExportFormat::CSV);
  const std::vector<QStringList> cells = splitCSV(QString::fromUtf8(readAll(file).mid(3)));
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[1], (QStringList{"'=HYPERLINK(\"http://x\";\"y\")", "-12,5"}));
  EXPECT_EQ(cells[2], (QStringList{"'@SUM(A1)", "+3"}));
  EXPECT_EQ(cells[3], (QStringList{"'-Wall", "-1'234.5"}));
}

TEST(LCAUtilsExport, HTMLParsesAsXHTMLWithEveryTextEscaped) {
  QTemporaryDir dir;
  const QString file = dir.filePath("grid.html");
  const TGridExportData d = sampleExport();
  SaveGridExport(d, file, TGridExportFormat::HTML);
  // A strict XML reader does the checking: an unescaped "&" or an unclosed tag stops it with an
  // error, which a lenient HTML reader would pass over.
  QXmlStreamReader r(readAll(file));
  QString title;
  QStringList headers, cells;
  while (!r.atEnd()) {
    if (r.readNext() != QXmlStreamReader::StartElement) continue;
    if (r.name() == QLatin1String("title"))
      title = r.readElementText();
    else if (r.name() == QLatin1String("th"))
      headers << r.readElementText();
    else if (r.name() == QLatin1String("td"))
      cells << r.readElementText();
    else if (r.name() == QLatin1String("script"))
      ADD_FAILURE() << "markup from the data became an element";
  }
  // atEnd() is also true after an error, so the loop may have stopped half way; the lists mean
  // something only once this holds.
  ASSERT_FALSE(r.hasError()) << r.errorString().toStdString();
  EXPECT_EQ(title, d.title);
  EXPECT_EQ(headers, d.captions);
  QStringList expected;
  for (const QStringList& row : d.rows) expected << row;
  // The cells are one flat list of three per row, so index 6 is the first cell of the third row.
  expected[6] = "ctlchar";  // a control character cannot be written
  EXPECT_EQ(cells, expected);

  // Browsers read HTML, where "<title/>" or "<td/>" would open an element that never closes.
  TGridExportData empty;
  // The title stays at its default and is empty too, so all three elements are tried without
  // content.
  empty.captions = {""};
  empty.rows.push_back({""});
  const QString html = GridExportHTMLText(empty);
  EXPECT_TRUE(html.contains("<title></title>")) << html.toStdString();
  EXPECT_FALSE(html.contains(QRegularExpression("<(title|th|td)/>"))) << html.toStdString();
}

TEST(LCAUtilsExport, XMLParsesWithQtXml) {
  QTemporaryDir dir;
  const QString file = dir.filePath("grid.xml");
  const TGridExportData d = sampleExport();
  SaveGridExport(d, file, TGridExportFormat::XML);
  QDomDocument doc;
  QString error;
  // The rest walks the parsed tree, so a document that does not parse ends the test here.
  ASSERT_TRUE(doc.setContent(readAll(file), &error)) << error.toStdString();
  const QDomElement root = doc.documentElement();
  EXPECT_EQ(root.tagName(), "grid");
  // The title is stored in an attribute, where its double quotes need escaping as well as "<" and
  // "&".
  EXPECT_EQ(root.attribute("title"), d.title);
  QStringList captions;
  for (QDomElement c = root.firstChildElement("columns").firstChildElement("column"); !c.isNull();
       c = c.nextSiblingElement("column"))
    captions << c.text();
  EXPECT_EQ(captions, d.captions);
  size_t r = 0;
  for (QDomElement row = root.firstChildElement("row"); !row.isNull();
       row = row.nextSiblingElement("row"), ++r) {
    QStringList cells;
    for (QDomElement c = row.firstChildElement("cell"); !c.isNull(); c = c.nextSiblingElement("cell"))
      cells << c.text();
    QStringList expected = d.rows[r];
    // XML 1.0 does not allow U+0001 even as a character reference, so the export drops it and
    // keeps the text around it.
    if (r == 2) expected[0] = "ctlchar";
    EXPECT_EQ(cells, expected) << r;
  }
  // The loop only compares rows that exist; this count catches an export with too few.
  EXPECT_EQ(r, d.rows.size());
}

TEST(LCAUtilsExport, FailedWriteKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("grid.csv");
  // A folder of the same name makes the final step of the save fail on every platform, without
  // playing with access rights.
  QDir().mkpath(file);  // a folder where the file should go
  EXPECT_THROW(SaveGridExport(sampleExport(), file, TGridExportFormat::CSV), EFileError);
  EXPECT_TRUE(QFileInfo(file).isDir());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);  // no temporary file left behind
}
