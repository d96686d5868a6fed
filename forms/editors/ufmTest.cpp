/*
 * A modal dialog runs the construction routines on one construction string and reports the outcome
 * as text. The string in edConstruction is the shared input: the editor, matrix, inhomogeneous and
 * Glaser runs parse it anew against FRegistry on each click, so no parsed sections survive between
 * them. The three calculating runs replace the whole text of Memo1, while the editor writes an
 * accepted result back into the line edit. The CSV import does not use the string: it loads a file
 * into taOrgLCA, merges it row by row into a table that lives for the whole run, and writes that
 * table back to the same file.
 */
#include "ufmTest.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>

#include "uConstructionDraw.h"
#include "uConstructionString.h"
#include "uGlaser.h"
#include "uLambdaConstruction.h"
#include "uMaterialList.h"
#include "uMemTableCsv.h"
#include "uTharmelServices.h"
#include "udmTharmel.h"
#include "ufmEditMaterials.h"

namespace {

constexpr char kCrLf[] = "\r\n";
constexpr double kGlaserRsi = 0.13;  // m2 K/W
constexpr double kGlaserRse = 0.04;
constexpr double kGlaserMaxSublayerR = 0.1;
constexpr int kGlaserTextDigits = 3;
// The monthly climate of the Glaser run: interior and exterior temperature (°C) and relative humidity.
constexpr double kTi[12] = {20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20};
// Entry 0 of these arrays belongs to month 1, because Glaser() pairs month m with entry m - 1.
// Month 1 thus runs with 20 °C and 0.57 inside against -1 °C and 0.85 outside.
constexpr double kHRi[12] = {0.57, 0.58, 0.54, 0.51, 0.51, 0.50, 0.56, 0.52, 0.56, 0.57, 0.57, 0.59};
constexpr double kTe[12] = {-1, 0, 4, 9, 14, 18, 19, 19, 15, 10, 5, 1};
constexpr double kHRe[12] = {0.85, 0.84, 0.78, 0.72, 0.68, 0.69, 0.73, 0.75, 0.79, 0.83, 0.88, 0.88};
// A two-section construction of four and five layers (plaster, brick, insulation, render; the second with
// its insulation in two layers) whose second section has one layer given by a material identifier of the
// shipped library without country.
constexpr char kDefaultConstruction[] =
    "001[1;0:30$0.015@BB945B17-DEDB-581A-BD13-64FC546C3016.CH;60$0.175@7125C249-8DF5-5092-A52C-FA5CC4E7C242."
    "CH;40$0.16@BCBD3DC8-E447-59FB-9246-CD0542DDCCD5.CH;30$0.005@6F95F27F-D751-5B39-90F1-38BC49D1E04B.CH;]"
    "[0.25;0:30$0.015@BB945B17-DEDB-581A-BD13-64FC546C3016.CH;60$0.175@7125C249-8DF5-5092-A52C-FA5CC4E7C242."
    "CH;40$0.08@BCBD3DC8-E447-59FB-9246-CD0542DDCCD5.CH;40$0.08@BCBD3DC8-E447-59FB-9246-CD0542DDCCD5;"
    "30$0.005@6F95F27F-D751-5B39-90F1-38BC49D1E04B.CH;]";

// The value is narrowed to double because QString::number takes no long double. Format 'g' with 8
// significant digits drops trailing zeros and hides the rounding noise of summed thicknesses; one
// third prints as 0.33333333.
QString num(long double v) {
  return QString::number(double(v), 'g', 8);
}

// The LCA table the imports merge into: one for the run, so that a file read in a later opening of the form
// is written back with the rows of every earlier import. Never freed, like the run it lives for.
TMemTable& runLCATable() {
  // The lambda runs on the first call only, and every later call gets the same table with its
  // rows. The fields are defined before open().
  static TMemTable* table = [] {
    auto* t = new TMemTable;
    t->addFieldDef(QStringLiteral("UqId"), TFieldType::String, 38);
    t->addFieldDef(QStringLiteral("Unit"), TFieldType::String, 10);
    t->addFieldDef(QStringLiteral("Category"), TFieldType::Integer);
    for (const char* f : {"Name_Fr", "Name_De", "Name_It", "Name_En"})
      t->addFieldDef(QString::fromLatin1(f), TFieldType::String, 80);
    for (const char* f : {"ubp_total", "nre_total", "gwp_total"})
      t->addFieldDef(QString::fromLatin1(f), TFieldType::Float);
    t->open();
    return t;
  }();
  return *table;
}

}  // namespace

// exec() blocks until the dialog closes, which is why the form can live on the stack. An empty
// string keeps the default construction set by the constructor.
void ShowTestForm(const QString& construction, QWidget* parent, TMaterialList* registry) {
  TfmTest form(parent, registry);
  if (!construction.isEmpty()) form.edConstruction->setText(construction);
  form.exec();
}

TfmTest::TfmTest(QWidget* parent, TMaterialList* registry)
    : QDialog(parent), FRegistry(registry), taLCA(runLCATable()) {
  setObjectName(QStringLiteral("fmTest"));
  setWindowTitle(QStringLiteral("fmTest"));
  // The cast gives null when there is no service object or it is of another type. The form then
  // keeps the registry it was given, possibly null, and default calculation options.
  auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
  // A registry passed by the caller takes precedence over the program's own material list.
  if (!FRegistry && dm) FRegistry = dm->MaterialList().materialList();
  if (dm) FOrmaCalcOpts = dm->DefaultORMAopts();
  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto button = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    top->addWidget(b);
    return b;
  };
  bbImportLCACsv = button("bbImportLCACsv", "Import LCA from csv");
  bbEditConstruction = button("bbEditConstruction", "Edit construction");
  bbMatrix = button("bbMatrix", "MatSectionMatrix");
  bbInhomogeneous = button("bbInhomogeneous", "Inhomogeneous calculus");
  bbGlaser = button("bbGlaser", "Glaser");
  // Has no action: shown disabled.
  bbRestoreNonLCAValues = button("bbRestoreNonLCAValues", "bbRestoreNonLCAValues");
  bbRestoreNonLCAValues->setEnabled(false);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  top->addWidget(Image1);
  top->addStretch(1);
  root->addLayout(top);
  edConstruction = new QLineEdit(QString::fromLatin1(kDefaultConstruction), this);
  edConstruction->setObjectName(QStringLiteral("edConstruction"));
  root->addWidget(edConstruction);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  root->addWidget(Memo1, 1);
  statusBar = new QStatusBar(this);
  statusBar->setObjectName(QStringLiteral("StatusBar1"));
  statusBar->setSizeGripEnabled(false);
  root->addWidget(statusBar);
  connect(bbEditConstruction, &QPushButton::clicked, this, [this] { EditConstruction(); });
  connect(bbMatrix, &QPushButton::clicked, this, [this] { Matrix(); });
  connect(bbInhomogeneous, &QPushButton::clicked, this, [this] { Inhomogeneous(); });
  connect(bbGlaser, &QPushButton::clicked, this, [this] { Glaser(); });
  // The chosen file is both the source of the import and the target of the merged table. A
  // cancelled dialog gives an empty name, and then nothing is read or written.
  connect(bbImportLCACsv, &QPushButton::clicked, this, [this] {
    const QString f = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.csv;;*.*"));
    if (!f.isEmpty()) ImportLCACsv(f);
  });
  resize(900, 560);
}

void TfmTest::EditConstruction() {
  TMaterialEditInfo info;
  StrToMatSections(FRegistry, edConstruction->text(), info.sections);
  // The leading :: selects the free editor function; the plain name would find this member, which
  // hides it and takes no arguments. info.sections carries the parsed sections in and the edited
  // ones out, and the line edit changes only on a true result.
  if (::EditConstruction(QStringLiteral("Test edit construction"), FOrmaCalcOpts, info, this, FRegistry))
    edConstruction->setText(MatSectionsToStr(info.sections));
}

// Writes the sections three times, as thicknesses, material names and positions, and then the grid
// BuildSectionsMatrix makes of them. Values are parted by tabs, one line per section, so the same
// layer stands in the same column of the first two blocks.
void TfmTest::Matrix() {
  TMatSections sections;
  StrToMatSections(FRegistry, edConstruction->text(), sections);
  QString t = QStringLiteral("\r\nconstruction thicknesses:");
  for (std::size_t i = 0; i < sections.size(); ++i) {
    t += QStringLiteral("\r\nLayer %1\t%2").arg(i).arg(num(sections[i].offset));
    for (const TMatLayer& l : sections[i].layers) t += u'\t' + num(l.Thickness);
  }
  t += QStringLiteral("\r\nconstruction materials:");
  for (std::size_t i = 0; i < sections.size(); ++i) {
    // The last % is literal text, since no digit follows it. A relative proportion of 0.25 prints
    // as 25%.
    t += QStringLiteral("\r\nLayer %1\t%2%").arg(i).arg(num(sections[i].relativeProportion * 100));
    // A layer without a material still writes its tab, which keeps the following names in their
    // columns.
    for (const TMatLayer& l : sections[i].layers)
      t += u'\t' + (l.material ? l.material->GetTranslatedName(0) : QString());
  }
  t += QStringLiteral("\r\nconstruction positions:");
  for (std::size_t i = 0; i < sections.size(); ++i) {
    // Running edge position, starting at the section's offset and advanced inside the loop's
    // output expression. Offset 0 with thicknesses 0.015 and 0.175 prints 0, 0.015 and 0.19, one
    // value more than there are layers.
    long double pos = sections[i].offset;
    t += QStringLiteral("\r\nLayer %1\t%2").arg(i).arg(num(pos));
    for (const TMatLayer& l : sections[i].layers) t += u'\t' + num(pos += l.Thickness);
  }
  TMatSectionsMatrix matrix;
  BuildSectionsMatrix(sections, matrix);
  t += QStringLiteral("\r\nmatrix positions\r\nX:");
  for (long double x : matrix.XPositions) t += u'\t' + num(x);
  t += QStringLiteral("\r\nY:");
  for (long double y : matrix.YPositions) t += u'\t' + num(y);
  // Grid rows are numbered from 1, unlike the section lines above, which count from 0.
  for (std::size_t r = 0; r < matrix.Cells.size(); ++r) {
    t += QStringLiteral("\r\n%1:").arg(r + 1);
    for (const TMatCell& c : matrix.Cells[r]) t += u'\t' + QString::number(c.LayerId);
  }
  Memo1->setPlainText(t + QLatin1String(kCrLf));
}

void TfmTest::Inhomogeneous() {
  TMatSections sections;
  StrToMatSections(FRegistry, edConstruction->text(), sections);
  // The resistances have to be obtained before CalcLambdaConstruction, which takes them as input.
  long double rsi = 0, rse = 0;
  GetSurfaceResistances(uag_ext, evtp_wall, false, ormanorm_ISO, FOrmaCalcOpts.NormVersion, SurfPurposeUValue,
                        rsi, rse, false, 0, 0);
  TLambdaConstruction lc;
  CalcLambdaConstruction(sections, false, evtp_wall, rsi, rse, evtp_roof, lc);
  QString t =
      QStringLiteral("U\t%1\r\nR1\t%2\r\nR2\t%3\r\nLamdaSections\r\n").arg(num(lc.U), num(lc.R1), num(lc.R2));
  // Writes thicknesses and lambdas as two lines with the same head, so that each lambda stands
  // under the thickness of its layer.
  auto twoLines = [&t](const QString& head, const TLambdaLayers& layers) {
    QString thick = head, lambda = head;
    for (const TLambdaLayer& l : layers) {
      thick += u'\t' + num(l.Thickness);
      lambda += u'\t' + num(l.lambda);
    }
    t += thick + QLatin1String(kCrLf) + lambda + QLatin1String(kCrLf);
  };
  for (std::size_t k = 0; k < lc.ls.size(); ++k) twoLines(QString::number(k + 1), lc.ls[k].layers);
  t += QStringLiteral("\r\nSection eq\r\n");
  // The equivalent section has no number. Its empty head still leaves the leading tab, which lines
  // its values up with those of the numbered sections.
  twoLines(QString(), lc.eqSect);
  Memo1->setPlainText(t);
}

void TfmTest::Glaser() {
  TMatSections sections;
  StrToMatSections(FRegistry, edConstruction->text(), sections);
  QString text;
  for (TMatSection& s : sections) {
    TGlaserSection g;
    BuildGlaserSection(s, evtp_wall, g, kGlaserRsi, kGlaserRse, kGlaserMaxSublayerR);
    // The states of all twelve months are computed before the first month is looked for, and the
    // balances come only after that.
    for (int m = 1; m <= 12; ++m)
      CalcGlaserMonthState(m, g, kTi[m - 1], kTe[m - 1], kHRi[m - 1], kHRe[m - 1]);
    // A result outside 1 to 12 is taken as no condensation; the monthly balances are then skipped.
    const int first = FindGlaserFirstMonth(g, GlaserStartMonth);
    if (first >= 1 && first <= 12) {
      // Walks twelve months from the first one and wraps after December. With first = 11 the order
      // is 11, 12, 1, 2 and so on up to 10: for i = 2, (10 + 2) % 12 + 1 gives 1.
      for (int i = 0; i < 12; ++i) CalcGlaserMonthBalance((first - 1 + i) % 12 + 1, g);
      text = QStringLiteral("Le composant a de la condensation\r\n");
    } else {
      text = QStringLiteral("Le composant est exempt de condensation\r\n");
    }
    text += GlaserSectionToText(g, kGlaserTextDigits);
    // The section is cleared only after its text has been made from it.
    ClearGlaserSection(g);
  }
  Memo1->setPlainText(text);
}

int TfmTest::ImportLCACsv(const QString& fileName) {
  TMemTableCsvFormat format = csvDefaultFormat();
  format.loadDefinitions = true;
  // Each file brings its own columns: those of a file read before (the table's own names) must not hide
  // the old tool's (GUID, ubp, ...).
  taOrgLCA.close();
  taOrgLCA.clearFieldDefs();
  try {
    // Loading goes into the separate table taOrgLCA, so a file that fails here with an exception
    // has not touched the run's table.
    TMemTableCsv::loadFromFile(taOrgLCA, fileName, format);
  } catch (const std::exception& e) {
    Memo1->setPlainText(QString::fromUtf8(e.what()));
    return -1;
  }
  if (!taOrgLCA.isActive()) taOrgLCA.open();
  // A file of the old LCA tool names its columns GUID, name_fr, ubp, ...; a file this import wrote names
  // them as the LCA table does.
  auto text = [this](const char* name, const char* tableName) {
    // The old tool's column name is tried first, then the table's own. A column found under
    // neither name yields an invalid value instead of stopping the import.
    TMemField f = taOrgLCA.findField(QString::fromLatin1(name));
    if (!f.isValid()) f = taOrgLCA.findField(QString::fromLatin1(tableName));
    return f.isValid() ? f.value() : QVariant();
  };
  int n = 0;
  for (taOrgLCA.first(); !taOrgLCA.eof(); taOrgLCA.next(), ++n) {
    const QString id = text("GUID", "UqId").toString();
    // Identifiers match without regard to case: a row that differs only in case updates the
    // existing one, which then takes the file's spelling. An identifier repeated within the file
    // finds the row posted earlier, so its last occurrence wins.
    if (taLCA.locate(QStringLiteral("UqId"), id, loCaseInsensitive))
      taLCA.edit();
    else
      taLCA.append();
    taLCA.setValue(QStringLiteral("UqId"), id);
    taLCA.setValue(QStringLiteral("Unit"), text("Unit", "Unit"));
    taLCA.setValue(QStringLiteral("Category"), text("Category", "Category"));
    taLCA.setValue(QStringLiteral("Name_Fr"), text("name_fr", "Name_Fr"));
    taLCA.setValue(QStringLiteral("Name_De"), text("name_de", "Name_De"));
    taLCA.setValue(QStringLiteral("Name_It"), QString());
    taLCA.setValue(QStringLiteral("Name_En"), QString());
    taLCA.setValue(QStringLiteral("ubp_total"), text("ubp", "ubp_total"));
    taLCA.setValue(QStringLiteral("nre_total"), text("nre", "nre_total"));
    taLCA.setValue(QStringLiteral("gwp_total"), text("gwp", "gwp_total"));
    taLCA.post();
  }
  // The whole table replaces the file's content; a failed write leaves the file as it was.
  TMemTableCsvFormat written = format;
  // Everything else stays as in the format used for reading, and the definitions are added because
  // the import reads with loadDefinitions on.
  written.saveDefinitions = true;
  QSaveFile out(fileName);
  QString failure;
  if (!out.open(QIODevice::WriteOnly)) {
    failure = out.errorString();
  } else {
    // The result of write() needs no check of its own, because QSaveFile remembers a write error
    // and commit() then returns false.
    out.write(TMemTableCsv::saveToBytes(taLCA, written));
    if (!out.commit()) failure = out.errorString();
  }
  // The two numbers differ in meaning: n counts file rows, updates included, while the second is
  // the size of the merged table. Three distinct rows, one of them already present, add two.
  QString report = QStringLiteral("%1 rows read, %2 in the table").arg(n).arg(taLCA.recordCount());
  if (!failure.isEmpty()) report += QStringLiteral("\r\n") + fileName + QStringLiteral(": ") + failure;
  Memo1->setPlainText(report);
  statusBar->showMessage(fileName);
  return n;
}
