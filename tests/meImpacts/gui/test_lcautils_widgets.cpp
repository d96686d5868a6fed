// Widget routines of the LCA screens, offscreen: impact cells of a string grid, what a grid view and a
// string grid export (visible columns in their visual order, check boxes, header row), the colour swatch,
// the capture of a control and the replacement of a colour.

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "uLCAUtilsWidgets.h"
#include "uMemTable.h"
#include "uMemTableModel.h"
#include "udmLCA.h"

namespace {

QString cell(const QTableWidget& g, int r, int c) {
  const QTableWidgetItem* i = g.item(r, c);
  return i ? i->text() : QStringLiteral("<none>");
}

}  // namespace

TEST(LCAUtilsWidgets, FillImpactGridRow) {
  TdmLCA* previous = SetDmLCA(nullptr);  // no module: impact values without decimals
  QTableWidget g(2, 7);
  g.setItem(0, 5, new QTableWidgetItem("keep"));
  const TLCAImpacts imp{{1.2, 20, 0.001, -3}};

  FillImpactGridRow(&g, imp, 0, 0.5, 1, -1);  // a divisor below 1 divides by 1
  EXPECT_EQ(cell(g, 0, 0), "<none>");
  EXPECT_EQ(cell(g, 0, 1), "1");
  EXPECT_EQ(cell(g, 0, 2), "20");
  EXPECT_EQ(cell(g, 0, 3), "1.00E-03");
  EXPECT_EQ(cell(g, 0, 4), "-3");
  EXPECT_EQ(cell(g, 0, 5), "keep");  // count −1: the fifth cell is left alone

  FillImpactGridRow(&g, imp, 1, 4, 2, 7);
  EXPECT_EQ(cell(g, 1, 2), "3.00E-01");  // 0.3 lies below 10^0
  EXPECT_EQ(cell(g, 1, 3), "5");
  EXPECT_EQ(cell(g, 1, 6), "7");

  FillImpactGridRow(&g, imp, 5, 1, 5, 3);  // outside the grid: nothing
  FillImpactGridRow(nullptr, imp, 0, 1, 0, 3);
  EXPECT_EQ(g.rowCount(), 2);
  SetDmLCA(previous);
}

// A row of impacts reaches the grid's views as one change of the cells that changed (a grid fitting its
// columns at each change fits them once per row), and not at all when nothing changed.
TEST(LCAUtilsWidgets, ARowOfImpactsIsOneChangeOfItsChangedCells) {
  TdmLCA* previous = SetDmLCA(nullptr);
  QTableWidget g(1, 6);
  struct Notice {
    int left, right;
  };
  std::vector<Notice> notices;
  QObject::connect(g.model(), &QAbstractItemModel::dataChanged, &g,
                   [&notices](const QModelIndex& tl, const QModelIndex& br) {
                     notices.push_back({tl.column(), br.column()});
                   });
  constexpr double kBig = 131234567.4;
  const struct {
    const char* what;
    TLCAImpacts impacts;
    int count;
    std::vector<std::pair<int, int>> told;  // first and last column of each notice
    QStringList texts;                      // columns 1..5
    const char* exported;                   // column 4
  } steps[] = {
      {"new cells", TLCAImpacts{{1, 2, 3, kBig}}, 9, {{1, 5}}, {"1", "2", "3", "1.31E+08", "9"}, "131234567"},
      {"the same again", TLCAImpacts{{1, 2, 3, kBig}}, 9, {}, {"1", "2", "3", "1.31E+08", "9"}, "131234567"},
      {"one impact",
       TLCAImpacts{{1, 2, 7, kBig}},
       9,
       {{3, 3}},
       {"1", "2", "7", "1.31E+08", "9"},
       "131234567"},
      {"two apart", TLCAImpacts{{5, 2, 7, kBig}}, 8, {{1, 5}}, {"5", "2", "7", "1.31E+08", "8"}, "131234567"},
      // Only the whole value changes (the short forms are alike): the export writes the new one.
      {"export only",
       TLCAImpacts{{5, 2, 7, 131000000}},
       8,
       {{4, 4}},
       {"5", "2", "7", "1.31E+08", "8"},
       "131000000"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    notices.clear();
    FillImpactGridRow(&g, step.impacts, 0, 1, 1, step.count);
    ASSERT_EQ(notices.size(), step.told.size());
    for (std::size_t i = 0; i < notices.size(); ++i) {
      EXPECT_EQ(notices[i].left, step.told[i].first);
      EXPECT_EQ(notices[i].right, step.told[i].second);
    }
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(cell(g, 0, c), step.texts[c - 1]) << c;
    EXPECT_EQ(GridExportDataOfStringGrid(&g).rows[0][4], step.exported);
  }
  SetDmLCA(previous);
}

TEST(LCAUtilsWidgets, ExportOfAGridViewFollowsWhatItShows) {
  TMemTable t;
  t.addFieldDef("orma_id", TFieldType::String);
  t.addFieldDef("checked", TFieldType::Boolean);
  t.addFieldDef("Name", TFieldType::String);
  t.addFieldDef("num_imp1", TFieldType::Float);
  t.setDisplayName("Name", "Nom <matériau>");
  t.open();
  t.appendRecord({"id1", true, "Béton & acier", 1.5});
  t.appendRecord({"id2", false, "Bois", 2.0});
  TMemTableModel model(&t);
  QTableView view;
  view.setModel(&model);
  view.setColumnHidden(0, true);
  view.horizontalHeader()->moveSection(2, 1);  // Name before checked

  // The tick column is a choice on screen, not a value: it stays out of the export.
  const TGridExportData d = GridExportDataOfView(&view, "Matériaux");
  EXPECT_EQ(d.captions, QStringList({"Nom <matériau>", "num_imp1"}));
  ASSERT_EQ(d.rows.size(), 2u);
  EXPECT_EQ(d.rows[0], QStringList({"Béton & acier", "1.5"}));
  EXPECT_EQ(d.rows[1], QStringList({"Bois", "2"}));

  // The file opens in Qt's XML reader with the same texts.
  QTemporaryDir dir;
  const QString file = GridExportFileName(dir.filePath("export"), TGridExportFormat::XML);
  SaveGridExport(d, file, TGridExportFormat::XML);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QDomDocument doc;
  ASSERT_TRUE(doc.setContent(&f));
  EXPECT_EQ(doc.documentElement().attribute("title"), "Matériaux");
  EXPECT_EQ(doc.documentElement().firstChildElement("row").firstChildElement("cell").text(), "Béton & acier");
}

// A grid shows an impact in its short form ("1.31E+08"); its export writes the whole number, in string grids
// and in the impact columns of table views (a column "impK"/"valK" whose number is in "num_" + the field).
TEST(LCAUtilsWidgets, ExportsWriteTheWholeImpactWhereTheGridShowsItsShortForm) {
  TdmLCA* previous = SetDmLCA(nullptr);  // impact values without decimals
  QTableWidget g(1, 4);
  FillImpactGridRow(&g, TLCAImpacts{{131234567.4, 0.07312, 20, 0}}, 0, 1, 0, -1);
  EXPECT_EQ(cell(g, 0, 0), "1.31E+08");
  EXPECT_EQ(cell(g, 0, 1), "7.31E-02");
  const TGridExportData grid = GridExportDataOfStringGrid(&g);
  ASSERT_EQ(grid.rows.size(), 1u);
  EXPECT_EQ(grid.rows[0], QStringList({"131234567", "0.0731", "20", "0"}));

  TMemTable t;
  for (const char* f : {"Name", "imp1", "val2", "area"}) t.addFieldDef(f, TFieldType::String);
  for (const char* f : {"num_imp1", "num_val2", "num_area"}) t.addFieldDef(f, TFieldType::Float);
  t.open();
  t.appendRecord({"Béton", "1.31E+08", "7.31E-02", "1'250.5", 131234567.4, 0.07312, 1250.5});
  TMemTableModel model(&t);
  model.setColumns({"Name", "imp1", "val2", "area"});
  QTableView view;
  view.setModel(&model);
  const TGridExportData table = GridExportDataOfView(&view, "T");
  ASSERT_EQ(table.rows.size(), 1u);
  // The area is no impact: it is written as shown.
  EXPECT_EQ(table.rows[0], QStringList({"Béton", "131234567", "0.0731", "1'250.5"}));
  SetDmLCA(previous);
}

TEST(LCAUtilsWidgets, ExportOfAStringGrid) {
  QTableWidget g(2, 2);
  g.setHorizontalHeaderLabels({"A", "B"});
  g.setItem(0, 0, new QTableWidgetItem("x, y"));
  g.setItem(1, 1, new QTableWidgetItem("z"));
  TGridExportData d = GridExportDataOfStringGrid(&g);
  EXPECT_EQ(d.captions, QStringList({"A", "B"}));
  ASSERT_EQ(d.rows.size(), 2u);
  EXPECT_EQ(d.rows[0], QStringList({"x, y", ""}));
  EXPECT_EQ(d.rows[1], QStringList({"", "z"}));
  EXPECT_EQ(GridExportCSVText(d), "A;B\r\n\"x, y\";\r\n;z\r\n");

  g.horizontalHeader()->hide();
  d = GridExportDataOfStringGrid(&g);
  EXPECT_TRUE(d.captions.isEmpty());
  EXPECT_EQ(d.rows.size(), 2u);
}

TEST(LCAUtilsWidgets, ColorSwatchCoversTwelvePixels) {
  const int orange = 0x0080FF;  // red 255, green 128, blue 0
  const QColor expected(255, 128, 0);
  QImage img(20, 20, QImage::Format_RGB32);
  img.fill(Qt::white);
  PaintColorSwatch(img, orange, Qt::SolidPattern);
  for (const QPoint p : {QPoint(0, 0), QPoint(11, 0), QPoint(0, 11), QPoint(11, 11), QPoint(6, 6)})
    EXPECT_EQ(img.pixelColor(p), expected) << p.x() << "," << p.y();
  for (const QPoint p : {QPoint(12, 0), QPoint(0, 12), QPoint(12, 12), QPoint(19, 19)})
    EXPECT_EQ(img.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();

  QLabel label;
  label.resize(16, 16);
  PaintColorSwatch(&label, orange, Qt::SolidPattern);
  EXPECT_EQ(label.pixmap().toImage().pixelColor(5, 5), expected);
}

TEST(LCAUtilsWidgets, CaptureAndColourReplacement) {
  QWidget w;
  w.resize(30, 20);
  w.setAutoFillBackground(true);
  QPalette pal = w.palette();
  pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  w.setPalette(pal);
  QWidget inner(&w);
  inner.setGeometry(10, 5, 5, 5);
  inner.setAutoFillBackground(true);
  pal.setColor(QPalette::Window, QColor(0x10, 0x20, 0x30));
  inner.setPalette(pal);
  w.show();
  QApplication::processEvents();

  QImage shot;
  CaptureControlBitmap(&w, shot);
  ASSERT_EQ(shot.size(), QSize(30, 20));
  EXPECT_EQ(shot.format(), QImage::Format_RGB888);
  EXPECT_EQ(shot.pixelColor(0, 0), QColor(0xF0, 0xF0, 0xF0));
  EXPECT_EQ(shot.pixelColor(12, 7), QColor(0x10, 0x20, 0x30));

  ReplaceBitmapColor(shot, 0xF0F0F0, 255);
  EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(29, 19), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(12, 7), QColor(0x10, 0x20, 0x30));

  // Colours are Windows values (0x00BBGGRR) and images of other formats are made 24-bit first.
  QImage img(2, 1, QImage::Format_ARGB32);
  img.setPixelColor(0, 0, QColor(0x30, 0x20, 0x10));
  img.setPixelColor(1, 0, QColor(0x10, 0x20, 0x30));
  ReplaceBitmapColor(img, 0x102030, 0);
  EXPECT_EQ(img.format(), QImage::Format_RGB888);
  EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 0, 0));
  EXPECT_EQ(img.pixelColor(1, 0), QColor(0x10, 0x20, 0x30));
}
