// The window-model spreadsheet: merging of model lines, the lines of a sample project, and the workbook
// read back by Python's zipfile and XML reader (a reader independent of the writer).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "../shell/sample_projects_support.h"
#include "uOrmaWindow.h"
#include "uReportWindowsDB.h"

namespace {

// Prints {"A1": "text", "C8": 6.0, ...} of the first sheet of an .xlsx file.
const char kReadXlsx[] = R"PY(
import json, sys, zipfile
import xml.etree.ElementTree as ET
ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
z = zipfile.ZipFile(sys.argv[1])
shared = []
if "xl/sharedStrings.xml" in z.namelist():
    for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", ns):
        shared.append("".join(t.text or "" for t in si.iter("{%s}t" % ns["m"])))
cells = {}
for c in ET.fromstring(z.read("xl/worksheets/sheet1.xml")).iter("{%s}c" % ns["m"]):
    v = c.find("m:v", ns)
    if v is None:
        continue
    cells[c.get("r")] = shared[int(v.text)] if c.get("t") == "s" else float(v.text)
print(json.dumps(cells))
)PY";

// Returns the cells by reference, with numbers as doubles and texts as strings. It needs python3
// on the search path. A failed run is recorded as a test failure but does not stop the caller,
// which then gets an empty object because the output is no valid JSON.
QJsonObject readBack(const QString& file) {
  QProcess py;
  py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kReadXlsx), file});
  EXPECT_TRUE(py.waitForFinished(60000));
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

// Builds a line with fixed ids and shape, so two calls differ only in the arguments. The quantity
// is not set here; AddWindowModelDB receives it separately.
TWindowsModelDB model(double w, double h, double transom = 0, const QString& spacer = "S1") {
  TWindowsModelDB m;
  m.idProducer = "P1";
  m.idGroup = "G1";
  m.idFrame = "F1";
  m.idSpacebar = spacer;
  m.SHD_WinWidth = w;
  m.Shd_WinHeight = h;
  m.WinDBHautTraverse = transom;
  m.iWinshape = 1;
  return m;
}

TEST(WindowModels, LinesMergeOnlyIdenticalModels) {
  struct Case {
    const char* what;
    TWindowsModelDB second;
    std::vector<int> numbers;  // quantities after adding 3 of model(1.2, 1.5) and then 2 of second
  };
  // Despite its name this variant has lower-case ids, "p1" and "s1" against "P1" and "S1", and
  // must still merge.
  TWindowsModelDB upperIds = model(1.2, 1.5);
  upperIds.idProducer = "p1";
  upperIds.idSpacebar = "s1";
  TWindowsModelDB secure = model(1.2, 1.5);
  secure.Secure = true;
  // A match adds up to 3 + 2 = 5 in one line; otherwise the second model is appended and the
  // quantities stay 3 and 2. Ids are compared without regard to case, but sizes without tolerance:
  // a width that differs by 0.00000001 m already makes a new line.
  const Case cases[] = {
      {"same model", model(1.2, 1.5), {5}},
      {"ids differing only in case", upperIds, {5}},
      {"width 1.20000001", model(1.20000001, 1.5), {3, 2}},
      {"other transom height", model(1.2, 1.5, 0.4), {3, 2}},
      {"secure", secure, {3, 2}},
      {"other spacer", model(1.2, 1.5, 0, "S2"), {3, 2}},
  };
  for (const Case& c : cases) {
    TWindowsModelDBs lines;
    AddWindowModelDB(lines, model(1.2, 1.5), 3);
    AddWindowModelDB(lines, c.second, 2);
    std::vector<int> numbers;
    for (const TWindowsModelDB& l : lines) numbers.push_back(l.number);
    EXPECT_EQ(numbers, c.numbers) << c.what;
  }
}

TEST(WindowModels, SampleHouseWorkbookReadsBack) {
  sampletest::ProgramLibraries libs;
  auto project = sampletest::openSample(sampletest::kHouse);
  // The ampersand has to be escaped in the workbook's XML, and the quotation marks lie outside
  // ASCII, so reading the name back tests both escaping and encoding.
  project->ProjectAddr.company = QStringLiteral("Maison « Test » & Co");
  project->OwnerAddr.company = QStringLiteral("Owner Ltd");
  project->AuthorAddr.company = QStringLiteral("Author office");
  TWindowsModelDBs lines = WindowModelsOfProject(*project);
  // The rest of the test relies on lines[0], so it stops here if the sample gives another number
  // of lines.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].number, 6);

  // German texts of the group and the frame; a second line without spacer id, then a third line.
  TWinProducer* alpha = libs.products.GetWinProducerById(lines[0].idProducer);
  ASSERT_NE(alpha, nullptr);
  // The texts go into the loaded library itself, which the report reads through the pointer it is
  // given. The group also gets a French text, so "Holzfenster" in B8 shows that the language was
  // used to choose.
  alpha->FWinGroups.getObjectByStr(lines[0].idGroup)
      ->FInfos.add("de", std::make_unique<TWinInfo>(TWinInfo{"de", "Holzfenster", ""}));
  alpha->FWinGroups.getObjectByStr(lines[0].idGroup)
      ->FInfos.add("fr", std::make_unique<TWinInfo>(TWinInfo{"fr", "Fenêtre bois", ""}));
  // The frame text sits in the third field of TWinInfo and the group text in the second; columns G
  // and B are expected to show them respectively.
  alpha->FWinFrames.getObjectByStr(lines[0].idFrame)
      ->FInfos.add("de", std::make_unique<TWinInfo>(TWinInfo{"de", "", "Rahmen aus Holz"}));
  // Sheet rows follow the line index, starting at row 8. This line takes row 9, which must stay
  // blank because the spacer id is empty, and the next line still goes to row 10.
  TWindowsModelDB noSpacer = lines[0];
  noSpacer.idSpacebar.clear();
  AddWindowModelDB(lines, noSpacer, 1);
  // The spacer id is kept, so the row is written even though the producer is unknown; its id then
  // stands in for the name in A10. The other changes are expected in K10 (secure), I10 (2) and J10
  // (0.45).
  TWindowsModelDB unknown = lines[0];
  unknown.idProducer = "NOT-IN-DB";
  unknown.Secure = true;
  unknown.WinDBFixNumber = 2;
  unknown.WinDBHautTraverse = 0.45;
  AddWindowModelDB(lines, unknown, 4);

  // Only one label is translated. The title and the column headings therefore stay in the default
  // French although the report language is German.
  const auto translate = [](const QString& id, const QString& d) {
    return id == "BuildingName" ? "Projekt:" : d;
  };
  // The language is passed both as an index and as a code, and the two must match: 1 goes with
  // "de", and the expected glazing name below is read with index 1 as well.
  TdmReportWindowsDB rpt(&libs.products, &libs.glazings, 1, "de", translate, {});
  QTemporaryDir dir;
  const QString file = dir.filePath("windows.xlsx");
  QString error;
  ASSERT_TRUE(WriteWinSheetWorkbook(rpt.SheetCells(lines, project->ProjectAddr.company,
                                                   project->OwnerAddr.company, project->AuthorAddr.company),
                                    file, &error))
      << error.toStdString();
  const QJsonObject cells = readBack(file);
  // The glazing is reached from the line through its producer and spacer to the id in the
  // catalogue. No step of this chain checks for null, so the sample data must contain them all.
  const QString glazing = libs.glazings
                              .FindByName(libs.products.GetWinProducerById(lines[0].idProducer)
                                              ->FWinSpacebars.getObjectByStr(lines[0].idSpacebar)
                                              ->FidGlazing,
                                          false)
                              ->GetTranslatedName(1);
  EXPECT_FALSE(glazing.isEmpty());
  const std::vector<std::pair<const char*, QJsonValue>> expected = {
      {"A1", "Liste des fenêtres de tous les fabricants"},
      {"A3", "Projekt:"},
      {"B3", "Maison « Test » & Co"},
      {"B4", "Owner Ltd"},
      {"B5", "Author office"},
      {"A7", "Fabricant"},
      {"L7", "Auto-nettoyant"},
      {"A8", "SAMPLE Alpha Fenster"},
      {"B8", "Holzfenster"},
      {"C8", 6.0},
      {"D8", 1.2},
      {"E8", 1.5},
      {"F8", 1.0},
      {"G8", "Rahmen aus Holz"},
      {"H8", glazing},
      {"I8", 0.0},
      {"J8", 0.0},
      {"A10", "NOT-IN-DB"},
      {"C10", 4.0},
      {"I10", 2.0},
      {"J10", 0.45},
      {"K10", "X"},
  };
  // A cell that is absent gives an undefined value, which equals none of the expected ones, so a
  // missing cell fails here as well.
  for (const auto& [ref, value] : expected) EXPECT_EQ(cells.value(ref), value) << ref;
  for (const char* empty : {"A9", "C9", "K8", "L8", "L10", "A11"})
    EXPECT_FALSE(cells.contains(empty)) << empty;
}

TEST(WindowModels, ProjectWithoutProductsGivesHeadersOnly) {
  sampletest::ProgramLibraries libs;
  TOrmaProject project;
  // The project does have a window, but one that is not a catalogue product, so it must not
  // produce a line.
  project.AddWindow(false)->FIsWinDBProduct = false;
  TdmReportWindowsDB rpt(&libs.products, &libs.glazings, 0, "fr", {}, {});
  QTemporaryDir dir;
  const QString file = dir.filePath("windows.xlsx");
  QString error;
  ASSERT_TRUE(rpt.ExportExcelFile(project, file, &error)) << error.toStdString();
  const QJsonObject cells = readBack(file);
  EXPECT_EQ(cells.value("A7"), "Fabricant");
  // Dropping the first character leaves the row number ("A7" gives 7), which works for one-letter
  // columns such as the A to L used here. Row 7 holds the headings, so nothing may stand below it.
  // The check of A7 before keeps the loop from passing on an empty result.
  for (const QString& ref : cells.keys()) EXPECT_LE(ref.mid(1).toInt(), 7) << ref.toStdString();
}

TEST(WindowModels, FailedWriteKeepsTheTargetAndLeavesNoTemporaryFile) {
  TOrmaProject project;
  TdmReportWindowsDB rpt(nullptr, nullptr, 0, "fr", {}, {});
  QTemporaryDir dir;
  // The target is a folder with content: the finished workbook cannot replace it.
  const QString target = dir.filePath("windows.xlsx");
  // The subfolder makes the target a folder that is not empty, which a file cannot replace by
  // renaming.
  ASSERT_TRUE(QDir(dir.path()).mkpath("windows.xlsx/keep"));
  QString error;
  EXPECT_FALSE(rpt.ExportExcelFile(project, target, &error));
  EXPECT_TRUE(error.startsWith("Impossible d'écrire le classeur des fenêtres " + target))
      << error.toStdString();
  EXPECT_TRUE(QDir(target + "/keep").exists());
  // Hidden entries are listed too, so a leftover temporary file is found even if its name begins
  // with a dot.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"windows.xlsx"});
  // A folder that does not exist.
  EXPECT_FALSE(rpt.ExportExcelFile(project, dir.filePath("missing/windows.xlsx"), &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
