// TMemTableModel: a view shows the table's view; edits in the view go through the table's hooks.
#include "uHelpers.h"
#include "uMemTableModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSpinBox>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

void fill(TMemTable& t) {
  t.addFieldDef("ident", TFieldType::String, 80);
  t.addFieldDef("count", TFieldType::Integer);
  t.addFieldDef("isRTF", TFieldType::Boolean);
  t.setDisplayName("count", "Nombre");
  t.open();
  t.appendRecord({"b", 2, false});
  t.appendRecord({"A", 1, true});
  t.appendRecord({"c", 3, QVariant()});
}

}  // namespace

TEST(MemTableModel, ShowsTheTableViewAndFollowsItsChanges) {
  TMemTable t;
  fill(t);
  TMemTableModel m(&t);
  EXPECT_EQ(m.rowCount(), 3);
  EXPECT_EQ(m.columnCount(), 3);
  EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Nombre");
  EXPECT_EQ(m.data(m.index(1, 0)).toString(), "A");
  EXPECT_EQ(m.data(m.index(1, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(m.data(m.index(2, 2), Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_TRUE(m.flags(m.index(0, 2)) & Qt::ItemIsUserCheckable);

  int resets = 0, changes = 0;
  QObject::connect(&m, &QAbstractItemModel::modelReset, [&] { ++resets; });
  QObject::connect(&m, &QAbstractItemModel::dataChanged, [&] { ++changes; });
  t.setFilterText("count > 1");
  t.setFiltered(true);
  EXPECT_GE(resets, 1);
  EXPECT_EQ(m.rowCount(), 2);
  t.first();
  t.edit();
  t.field("count").setAsInteger(5);
  t.post();
  // with a filter the edited row may leave the view, so the model is reset rather than changed in place
  EXPECT_EQ(m.data(m.index(0, 1)).toInt(), 5);
  t.setFiltered(false);
  t.last();
  t.edit();
  t.field("ident").setAsString("z");
  t.post();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(m.data(m.index(2, 0)).toString(), "z");

  m.sort(0, Qt::AscendingOrder);  // case ignored
  EXPECT_EQ(m.data(m.index(0, 0)).toString(), "A");
  m.sort(0, Qt::DescendingOrder);
  EXPECT_EQ(m.data(m.index(0, 0)).toString(), "z");

  m.setColumns({"count", "IDENT"});
  EXPECT_EQ(m.columnCount(), 2);
  EXPECT_EQ(m.data(m.index(0, 1)).toString(), "z");
  EXPECT_THROW(m.setColumns({"nosuch"}), EMemTableError);
}

TEST(MemTableModel, NumbersAndNumberTextsAreRightAligned) {
  TMemTable t;
  fill(t);
  TMemTableModel m(&t);
  const auto right = [&](int column) {
    return m.data(m.index(0, column), Qt::TextAlignmentRole).toInt() ==
           int(Qt::AlignRight | Qt::AlignVCenter);
  };
  EXPECT_FALSE(right(0));
  EXPECT_TRUE(right(1));
  m.setNumberTexts({"IDENT"});  // a text field holding formatted numbers; the name's case is ignored
  EXPECT_TRUE(right(0));
}

TEST(MemTableModel, EditsGoThroughTheTableHooks) {
  TMemTable t;
  fill(t);
  int posts = 0;
  t.beforePost = [](TMemTable& tb) {
    if (tb.field("count").asInteger() < 0) throw EMemTableError("Count must not be negative");
    if (tb.field("ident").asString().isEmpty()) throw EAbort();
  };
  t.afterPost = [&](TMemTable&) { ++posts; };
  TMemTableModel m(&t);
  int failed = 0;
  QObject::connect(&m, &TMemTableModel::editFailed, [&] { ++failed; });

  EXPECT_TRUE(m.setData(m.index(2, 1), "7"));
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(t.lookup("ident", "c", "count").toInt(), 7);

  EXPECT_FALSE(m.setData(m.index(2, 1), "-1"));
  EXPECT_EQ(m.lastError(), "Count must not be negative");
  EXPECT_FALSE(m.setData(m.index(2, 1), "x"));  // does not convert
  EXPECT_FALSE(m.setData(m.index(2, 0), ""));   // silent refusal
  EXPECT_EQ(failed, 3);
  EXPECT_EQ(t.state(), TDataSetState::Browse);
  EXPECT_EQ(t.lookup("ident", "c", "count").toInt(), 7);

  EXPECT_TRUE(m.setData(m.index(0, 2), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(t.lookup("ident", "b", "isRTF").toBool());
  EXPECT_TRUE(m.setData(m.index(0, 1), ""));  // an emptied number cell is an empty cell
  EXPECT_TRUE(t.lookup("ident", "b", "count").isNull());

  m.setReadOnly(true);
  EXPECT_FALSE(m.setData(m.index(0, 1), "1"));
  EXPECT_FALSE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
}

TEST(MemTableModel, ANumberBelowTheColumnsLowestIsRefused) {
  TMemTable t;
  fill(t);
  TMemTableModel m(&t);
  m.setLowest("COUNT", 0, "never negative");  // names as the table's: case ignored
  m.setLowest("nosuch", 0, "");               // a field the table may define later
  QStringList reported;
  QObject::connect(&m, &TMemTableModel::editFailed, [&](const QString& message) { reported << message; });
  struct Case {
    const char* text;
    bool taken;
    QVariant stored;
  };
  for (const Case& c : {Case{"-1", false, 3}, Case{"0", true, 0}, Case{"-0", true, 0}, Case{"12", true, 12},
                        Case{"", true, QVariant()}, Case{"-5", false, QVariant()}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(m.setData(m.index(2, 1), QString(c.text)), c.taken);
    EXPECT_EQ(t.lookup("ident", "c", "count"), c.stored);
    EXPECT_EQ(t.state(), TDataSetState::Browse);
  }
  EXPECT_EQ(reported, QStringList({"never negative", "never negative"}));
  // Another column keeps any number.
  t.appendRecord({"d", -2, false});
  EXPECT_TRUE(m.setData(m.index(3, 0), "e"));
}

TEST(MemTableModel, ViewAndTableShareTheCurrentRow) {
  TMemTable t;
  fill(t);
  TMemTableModel m(&t);
  QTableView view;
  view.setModel(&m);
  m.bindView(&view);
  EXPECT_EQ(view.currentIndex().row(), 2);  // the row appended last is current
  t.first();
  EXPECT_EQ(view.currentIndex().row(), 0);
  ASSERT_TRUE(t.locate("ident", "c"));
  EXPECT_EQ(view.currentIndex().row(), 2);
  view.setCurrentIndex(m.index(1, 0));
  EXPECT_EQ(t.field("ident").asString(), "A");
  t.sortOn("count", soDescending);
  EXPECT_EQ(view.currentIndex().row(), t.recNo());
  EXPECT_EQ(m.data(view.currentIndex()).toString(), "A");
}

// A value typed into a cell whose post refills the table (a page recomputing its rows after each change):
// the view keeps its editor until it closes it, and the cells show the refilled values.
TEST(MemTableModel, ATableRefilledByTheCommittedValueLeavesTheEditorToTheView) {
  TMemTable t;
  fill(t);
  t.afterPost = [](TMemTable& table) {
    const int current = table.recNo();
    table.disableControls();
    table.afterPost = nullptr;  // the rows written here set off nothing more
    for (table.first(); !table.eof(); table.next()) {
      table.edit();
      table.setValue("count", table.value("count").toInt() * 10);
      table.post();
    }
    table.setRecNo(current);
    table.enableControls();
  };
  TMemTableModel m(&t);
  QTableView view;
  view.setModel(&m);
  m.bindView(&view);
  view.show();
  const QModelIndex cell = m.index(0, 1);
  view.setCurrentIndex(cell);
  view.edit(cell);
  QPointer<QSpinBox> spin = view.findChild<QSpinBox*>();
  ASSERT_NE(spin, nullptr);
  spin->setValue(7);
  // Return commits the value and closes the editor (a closing the view would warn of, had it lost it).
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(spin, &enter);
  QApplication::processEvents();
  EXPECT_TRUE(!spin || spin->isHidden());  // closed by the view
  EXPECT_EQ(m.data(m.index(0, 1)).toInt(), 70);
  EXPECT_EQ(m.data(m.index(2, 1)).toInt(), 30);
}
