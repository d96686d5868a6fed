// Widget helpers: enabling a widget tree with checkable group boxes, combo drop-down width, the tab hint
// window, cloning widgets, bilinear resizing, the CSV export of a tree view, the stretched column of a
// table fitted to its titles and tabs shown or hidden.

#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>

#include "uControlHelpers.h"

namespace {

// A table whose texts are replaced at once (one reset), as the program's tables are refilled.
class TTextsModel : public QAbstractTableModel {
 public:
  explicit TTextsModel(QList<QStringList> rows) : FRows(std::move(rows)) {}
  int rowCount(const QModelIndex& = {}) const override { return int(FRows.size()); }
  int columnCount(const QModelIndex& = {}) const override { return FRows.isEmpty() ? 0 : FRows[0].size(); }
  QVariant data(const QModelIndex& i, int role) const override {
    return role == Qt::DisplayRole ? QVariant(FRows[i.row()][i.column()]) : QVariant();
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return o == Qt::Horizontal ? QStringLiteral("Title %1").arg(section) : QVariant(section + 1);
  }
  bool setData(const QModelIndex& i, const QVariant& v, int role) override {
    if (role != Qt::EditRole) return false;
    FRows[i.row()][i.column()] = v.toString();
    emit dataChanged(i, i);
    return true;
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    return QAbstractTableModel::flags(i) | Qt::ItemIsEditable;
  }
  void refill(QList<QStringList> rows) {
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
  }

 private:
  QList<QStringList> FRows;
};

// Counts the sizes asked of each column's cells.
class TCountingDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ++asked[index.column()];
    return QStyledItemDelegate::sizeHint(option, index);
  }
  mutable QMap<int, int> asked;
};

// Counts the paint events of the widget it watches.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget* watched) : QObject(watched) { watched->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

QList<QStringList> texts(int rows, const QString& stretched, const QString& others) {
  QList<QStringList> out;
  for (int r = 0; r < rows; ++r)
    out.append({others + QString::number(r), stretched + QString::number(r), others, others + others});
  return out;
}

}  // namespace

TEST(ControlHelpers, EnableControlsFollowsCheckableGroupBoxes) {
  QWidget form;
  auto* edit = new QLineEdit(&form);
  auto* box = new QGroupBox("Options", &form);
  box->setCheckable(true);
  box->setChecked(true);
  auto* inner = new QLineEdit(box);
  auto* panel = new QWidget(box);
  auto* deep = new QPushButton(panel);
  auto* plain = new QGroupBox("Plain", &form);
  auto* plainInner = new QLabel(plain);

  EnableControls(&form, false, false);
  for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(box), static_cast<QWidget*>(inner),
                     static_cast<QWidget*>(deep), static_cast<QWidget*>(plainInner)})
    EXPECT_FALSE(w->isEnabled());
  EXPECT_TRUE(form.isEnabled());

  box->setChecked(false);
  EnableControls(&form, true, true);
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(box->isEnabled());
  EXPECT_TRUE(plainInner->isEnabled());
  EXPECT_FALSE(inner->isEnabled());  // the unchecked box keeps its content disabled
  EXPECT_FALSE(deep->isEnabled());

  box->setChecked(true);
  EnableControls(&form, true, true);
  EXPECT_TRUE(inner->isEnabled());
  EXPECT_TRUE(deep->isEnabled());

  EnableControls(&form, false, true);
  EXPECT_FALSE(form.isEnabled());
  EnableControls(nullptr, true, true);
}

TEST(ControlHelpers, ComboDropDownAsWideAsItsWidestItem) {
  QComboBox combo;
  combo.resize(60, 24);
  combo.addItems({"a", "A rather long entry of the drop-down list", "b"});
  FitComboDropDownWidth(&combo);
  const int text =
      QFontMetrics(combo.view()->font()).horizontalAdvance("A rather long entry of the drop-down list");
  EXPECT_EQ(combo.view()->minimumWidth(), text + 30);
  QComboBox narrow;
  narrow.resize(300, 24);
  narrow.addItem("x");
  FitComboDropDownWidth(&narrow);
  EXPECT_EQ(narrow.view()->minimumWidth(), 300);
}

TEST(ControlHelpers, HintWindowMeasuresTabbedText) {
  TTabableHintWindow hint;
  EXPECT_EQ(hint.font().family(), "Arial");
  const QRect plain = hint.CalcHintRect(400, "ab");
  const QRect tabbed = hint.CalcHintRect(400, "a\tb");
  EXPECT_GT(tabbed.width(), plain.width());  // the tab is expanded, not dropped
  const QRect r =
      hint.fontMetrics().boundingRect(QRect(0, 0, 400, 0), Qt::TextExpandTabs | Qt::TextWordWrap, "a\tb");
  EXPECT_EQ(tabbed.width(), r.width() + 6);
  EXPECT_EQ(tabbed.height(), r.height() + 2);
  // long text wraps within the width
  const QRect wrapped = hint.CalcHintRect(80, "one two three four five six seven eight nine ten");
  EXPECT_LE(wrapped.width(), 80 + 6);
  EXPECT_GT(wrapped.height(), plain.height());
  hint.ActivateHint(QPoint(10, 10), 400, "a\tb");
  EXPECT_EQ(hint.hint(), "a\tb");
  EXPECT_EQ(hint.size(), tabbed.size());
}

TEST(ControlHelpers, CloneCopiesPropertiesAndNamesTheCopy) {
  QWidget parent;
  auto* source = new QPushButton("Calculer", &parent);
  source->setObjectName("bbCalc");
  source->setToolTip("Compute");
  source->setGeometry(5, 6, 70, 20);
  source->setCheckable(true);
  source->setProperty("ident", "calc");
  QPushButton* copy = CreateControlClone(source, "_2", 7, &parent);
  EXPECT_EQ(copy->objectName(), "bbCalc_2");
  EXPECT_EQ(source->objectName(), "bbCalc");
  EXPECT_EQ(copy->text(), "Calculer");
  EXPECT_EQ(copy->toolTip(), "Compute");
  EXPECT_EQ(copy->geometry(), source->geometry());
  EXPECT_TRUE(copy->isCheckable());
  EXPECT_EQ(copy->property("ident").toString(), "calc");
  EXPECT_EQ(copy->property("tag").toInt(), 7);
  EXPECT_EQ(copy->parentWidget(), &parent);
  EXPECT_FALSE(copy->isHidden());
}

TEST(ControlHelpers, BilinearResize) {
  // 2 × 2 image: black, white / white, black
  QImage img(2, 2, QImage::Format_RGB32);
  img.setPixel(0, 0, qRgb(0, 0, 0));
  img.setPixel(1, 0, qRgb(255, 255, 255));
  img.setPixel(0, 1, qRgb(255, 255, 255));
  img.setPixel(1, 1, qRgb(0, 0, 0));
  QImage up = img;
  ResizeBitmapBilinear(up, 4, 4);
  EXPECT_EQ(up.format(), QImage::Format_RGB888);
  ASSERT_EQ(up.size(), QSize(4, 4));
  // sx = x · 1/4: x = 1 samples at 0.25 -> 255 · 0.25 = 63.75 -> 64
  EXPECT_EQ(qRed(up.pixel(1, 0)), 64);
  // x = 2, y = 0: 127.5 rounds to even, 128
  EXPECT_EQ(qRed(up.pixel(2, 0)), 128);
  // x = 2, y = 2: the four weights 0.25 each: 127.5 -> 128
  EXPECT_EQ(qRed(up.pixel(2, 2)), 128);
  EXPECT_EQ(qRed(up.pixel(0, 0)), 0);

  // To its own size the image is not reproduced: the samples sit at x · (W − 1) / W.
  QImage same(3, 1, QImage::Format_RGB32);
  same.setPixel(0, 0, qRgb(0, 0, 0));
  same.setPixel(1, 0, qRgb(90, 90, 90));
  same.setPixel(2, 0, qRgb(180, 180, 180));
  QImage s = same;
  ResizeBitmapBilinear(s, 3, 1);
  EXPECT_EQ(qRed(s.pixel(1, 0)), 60);  // sample at 2/3: 90 · 2/3
  EXPECT_EQ(qRed(s.pixel(2, 0)), 120);

  // one pixel wide: the single column repeats, no read past the row
  QImage column(1, 2, QImage::Format_RGB32);
  column.fill(qRgb(10, 20, 30));
  ResizeBitmapBilinear(column, 3, 3);
  EXPECT_EQ(column.pixel(2, 2), qRgb(10, 20, 30));

  QImage empty;
  ResizeBitmapBilinear(empty, 3, 3);
  EXPECT_TRUE(empty.isNull());
}

TEST(ControlHelpers, TreeExportToCSV) {
  QStandardItemModel model;
  model.setHorizontalHeaderLabels({"Name", "Value"});
  auto* a = new QStandardItem("Wall \"A\"");
  a->appendRow({new QStandardItem("layer 1"), new QStandardItem("")});
  a->appendRow({new QStandardItem("layer 2"), new QStandardItem("2")});
  model.appendRow({a, new QStandardItem("\"")});
  model.appendRow({new QStandardItem("Roof"), new QStandardItem("3")});
  model.appendRow({new QStandardItem("=1+1"), new QStandardItem("-3.5")});
  QTreeView tree;
  tree.setModel(&model);

  QTemporaryDir dir;
  const QString file = dir.filePath("tree.csv");
  QString message;
  ASSERT_TRUE(ExportTreeToCSV(&tree, file, true, &message));
  EXPECT_EQ(message, QString::fromUtf8("Exportation CSV terminée : ") + file);  // French without a dictionary
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF"
                                    "\"Name\";\"Value\"\r\n"
                                    "\"Wall \"\"A\"\"\";\"\"\"\"\r\n"
                                    "\"layer 1\";\"\"\r\n"
                                    "\"layer 2\";\"2\"\r\n"
                                    "\"Roof\";\"3\"\r\n"
                                    "\"'=1+1\";\"-3.5\"\r\n"));
  f.close();

  ASSERT_TRUE(ExportTreeToCSV(&tree, file, false, &message));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().count("layer"), 1);  // the first child only
  f.close();

  EXPECT_FALSE(ExportTreeToCSV(nullptr, file, true, &message));
  QTreeView noModel;
  EXPECT_FALSE(ExportTreeToCSV(&noModel, file, true, &message));
  EXPECT_FALSE(ExportTreeToCSV(&tree, dir.filePath("missing/tree.csv"), true, &message));
  EXPECT_TRUE(message.contains("missing/tree.csv"));
}

// The stretched column of a table fitted to its titles takes the room the other columns leave and never less
// than its values and title, after each change of values, font, width or rows; its values are measured once
// when the other columns are fitted after a refill, not once per other column.
TEST(ControlHelpers, StretchedColumnFollowsItsValuesAndMeasuresThemOncePerRefill) {
  constexpr int kRows = 12, kStretched = 1;
  TTextsModel model(texts(kRows, "name", "x"));
  QTableView view;
  auto* delegate = new TCountingDelegate(&view);
  view.setItemDelegate(delegate);
  view.setModel(&model);
  FitColumnsToTitles(&view, kStretched);
  view.resize(700, 300);
  view.show();
  QApplication::processEvents();
  QHeaderView* header = view.horizontalHeader();

  const auto expectFitted = [&](const char* step) {
    int others = 0;
    for (int c = 0; c < header->count(); ++c)
      if (c != kStretched) others += header->sectionSize(c);
    const int contents = std::max(static_cast<QAbstractItemView&>(view).sizeHintForColumn(kStretched),
                                  header->sectionSizeHint(kStretched));
    EXPECT_EQ(header->sectionSize(kStretched), std::max(contents, view.viewport()->width() - others)) << step;
  };
  expectFitted("shown");

  // A refill with longer texts in every other column: the header fits them (one resize each), the stretched
  // column's rows are measured once.
  model.refill(texts(kRows, "a much longer name of an element", "wider values"));
  delegate->asked.clear();
  header->sectionSize(0);  // the fitting of the other columns, as a paint or a reader would start it
  EXPECT_EQ(delegate->asked.value(kStretched), kRows)
      << "the stretched column measured once per other column";
  QApplication::processEvents();
  expectFitted("refilled");

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"a longer value", [&] { model.setData(model.index(3, kStretched), QString(60, u'W'), Qt::EditRole); }},
      {"a larger font",
       [&] {
         QFont f = view.font();
         f.setPointSizeF(f.pointSizeF() * 1.6);
         view.setFont(f);
       }},
      {"a wider view", [&] { view.resize(1400, 300); }},
      {"a narrow view", [&] { view.resize(200, 300); }},
      {"the longest row hidden", [&] { view.setRowHidden(3, true); }},
      {"a shorter value",
       [&] { model.setData(model.index(3, kStretched), QStringLiteral("w"), Qt::EditRole); }},
  };
  // Each change between two resizes of one pass: the first measures the values, the second sees the change.
  for (const Step& step : steps) {
    view.resize(view.width() + 1, view.height());
    step.change();
    view.resize(view.width() + 1, view.height());
    expectFitted(step.what);
    QApplication::processEvents();
    expectFitted(step.what);
  }
}

// A box made to follow its texts when shown: until then it makes no drop-down list and is as wide as a box
// following its texts; from its showing on it follows them (a longer text widens it), as one already in
// sight does at once.
TEST(ControlHelpers, ComboFollowsItsTextsFromItsFirstShowing) {
  const QStringList units{"[MJ/an]", "[MJ/(m² an)]", "[kWh/an]", "[kWh/(m² an)]"};
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* later = new QComboBox(&form);
  auto* following = new QComboBox(&form);
  for (QComboBox* b : {later, following}) {
    b->addItems(units);
    layout->addWidget(b);
  }
  AdjustComboToContentsWhenShown(later);
  following->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  EXPECT_TRUE(later->findChildren<QAbstractItemView*>().isEmpty()) << "a drop-down list made ahead of time";
  EXPECT_EQ(later->sizeHint(), following->sizeHint());

  form.show();
  QApplication::processEvents();
  EXPECT_EQ(later->sizeAdjustPolicy(), QComboBox::AdjustToContents);
  const int before = later->sizeHint().width();
  for (QComboBox* b : {later, following}) b->setItemText(3, "[kWh/(m² Jahr)] und etwas mehr");
  EXPECT_GT(later->sizeHint().width(), before);
  EXPECT_EQ(later->sizeHint(), following->sizeHint());

  auto* shown = new QComboBox(&form);
  layout->addWidget(shown);
  shown->show();
  AdjustComboToContentsWhenShown(shown);
  EXPECT_EQ(shown->sizeAdjustPolicy(), QComboBox::AdjustToContents);
}

// The stretched column of a table on a tab not in sight is not measured while the tab stays hidden, however
// the table is refilled; when the tab shows, the column fits its values before the table paints.
TEST(ControlHelpers, StretchedColumnOfATabNotInSightIsMeasuredWhenItShows) {
  constexpr int kRows = 12, kStretched = 1;
  TTextsModel model(texts(kRows, "name", "x"));
  QTabWidget tabs;
  tabs.addTab(new QWidget, QStringLiteral("first"));
  auto* view = new QTableView;
  auto* delegate = new TCountingDelegate(view);
  view->setItemDelegate(delegate);
  view->setModel(&model);
  FitColumnsToTitles(view, kStretched);
  tabs.addTab(view, QStringLiteral("table"));
  tabs.resize(700, 300);
  tabs.show();
  QApplication::processEvents();
  ASSERT_FALSE(view->isVisible());

  delegate->asked.clear();
  model.refill(
      texts(kRows, "a much longer name of an element, which needs more room than the view has", "x"));
  QApplication::processEvents();
  EXPECT_EQ(delegate->asked.value(kStretched), 0) << "measured while its tab is not in sight";

  auto* painted = new TPaintCounter(view->viewport());
  tabs.setCurrentWidget(view);
  EXPECT_EQ(painted->paints, 0);
  QHeaderView* header = view->horizontalHeader();
  int others = 0;
  for (int c = 0; c < header->count(); ++c)
    if (c != kStretched) others += header->sectionSize(c);
  const int contents = std::max(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(kStretched),
                                header->sectionSizeHint(kStretched));
  EXPECT_EQ(header->sectionSize(kStretched), std::max(contents, view->viewport()->width() - others));
}

// A tab shown or hidden as it already is leaves the tab widget alone (no layout, no paint); a change shows or
// hides it; an index outside the tabs changes nothing.
TEST(ControlHelpers, TabShownOrHiddenOnlyWhenThatChangesIt) {
  QTabWidget tabs;
  for (const char* title : {"one", "two", "three"}) tabs.addTab(new QWidget, QString::fromLatin1(title));
  tabs.resize(400, 300);
  tabs.show();
  QApplication::processEvents();
  auto* painted = new TPaintCounter(&tabs);

  SetTabShown(&tabs, 1, true);
  SetTabShown(&tabs, 2, true);
  QApplication::processEvents();
  EXPECT_EQ(painted->paints, 0);

  SetTabShown(&tabs, 1, false);
  EXPECT_FALSE(tabs.isTabVisible(1));
  QApplication::processEvents();
  EXPECT_GT(painted->paints, 0);
  SetTabShown(&tabs, 1, true);
  EXPECT_TRUE(tabs.isTabVisible(1));

  SetTabShown(&tabs, 3, false);
  SetTabShown(&tabs, -1, false);
  SetTabShown(nullptr, 0, false);
  for (int i = 0; i < tabs.count(); ++i) EXPECT_TRUE(tabs.isTabVisible(i)) << i;
}
