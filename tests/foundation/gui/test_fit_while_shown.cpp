// Columns sized to their contents in a view that is not in sight (a tab not shown): nothing is measured while
// it is refilled hidden, and when it shows it is measured at once, before it paints, to the widths of a view
// that stayed in sight with the same rows.
#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>

#include "uFitWhileShown.h"

namespace foundation_gui_test_fit_while_shown {

namespace {

// A delegate that counts how often a cell is measured.
class TCountingDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ++measures;
    return QStyledItemDelegate::sizeHint(option, index);
  }
  mutable int measures = 0;
};

// One row, refilled as a table refilled from its data is: a reset.
class TRowModel : public QAbstractTableModel {
 public:
  void setRow(const QStringList& texts) {
    beginResetModel();
    FTexts = texts;
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(FTexts.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    return role == Qt::DisplayRole ? QVariant(FTexts.value(index.column())) : QVariant();
  }

 private:
  QStringList FTexts;
};

// The view's sections fitted by their modes now, as Qt fits them later.
void fit(QTableView& view) {
  QMetaObject::invokeMethod(view.horizontalHeader(), "resizeSections");
}

QList<int> widths(const QTableView& view) {
  QList<int> w;
  for (int c = 0; c < view.model()->columnCount(); ++c) w << view.columnWidth(c);
  return w;
}

TEST(FitWhileShown, AHiddenViewIsMeasuredOnceWhenItShowsToTheWidthsOfAViewInSight) {
  TRowModel model;
  QTabWidget tabs;
  tabs.addTab(new QLabel(QStringLiteral("other page")), QStringLiteral("other"));
  auto* view = new QTableView;
  tabs.addTab(view, QStringLiteral("table"));
  view->setModel(&model);
  auto* counting = new TCountingDelegate(view);
  view->setItemDelegate(counting);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  FitContentsWhileShown(view, view->horizontalHeader());
  // The same rows in a view always in sight, fitted as Qt fits it.
  QTableView reference;
  reference.setModel(&model);
  reference.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  reference.show();
  tabs.resize(600, 300);
  tabs.setCurrentIndex(1);
  tabs.show();

  const struct {
    const char* what;
    int tab;             // the tab shown while the rows are set
    QStringList texts;   // one row; a text per column
    int measuredHidden;  // cells measured by the refill while hidden: a column added comes measured
  } steps[] = {
      {"in sight", 1, {"a", "bb"}, 0},
      {"hidden: wider texts and a new column", 0, {"a much wider text than before", "x", "third column"}, 1},
      {"hidden: refilled again", 0, {"wider still, the widest of all texts here", "y", "3"}, 0},
      {"in sight again", 1, {"wider still, the widest of all texts here", "y", "3"}, 0},
      {"hidden: narrower texts", 0, {"n", "m", "o"}, 0},
      {"in sight: narrower", 1, {"n", "m", "o"}, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    const bool wasShown = view->isVisible();
    tabs.setCurrentIndex(step.tab);
    const bool shown = step.tab == 1;
    ASSERT_EQ(view->isVisible(), shown);
    if (shown && !wasShown) {
      // Shown: measured at once with the rows it holds, before any paint.
      fit(reference);
      EXPECT_GT(counting->measures, 0);
      EXPECT_EQ(widths(*view), widths(reference));
    }
    const QList<int> before = widths(*view);
    counting->measures = 0;
    model.setRow(step.texts);
    QApplication::processEvents();
    fit(reference);
    if (shown) {
      EXPECT_GT(counting->measures, 0);
      EXPECT_EQ(widths(*view), widths(reference));
    } else {
      // Hidden: the columns it had are not measured and keep their widths.
      EXPECT_EQ(counting->measures, step.measuredHidden);
      const QList<int> now = widths(*view);
      for (int c = 0; c < std::min(before.size(), now.size()); ++c) EXPECT_EQ(now[c], before[c]) << c;
    }
    counting->measures = 0;
  }
  // Nothing is measured again by the event loop once the view has been measured at its showing.
  tabs.setCurrentIndex(0);
  model.setRow({"changed while hidden", "y", "3"});
  QApplication::processEvents();
  tabs.setCurrentIndex(1);
  const int atShowing = counting->measures;
  EXPECT_GT(atShowing, 0);
  QApplication::processEvents();
  EXPECT_EQ(counting->measures, atShowing);
  fit(reference);
  EXPECT_EQ(widths(*view), widths(reference));
}

}  // namespace

}  // namespace foundation_gui_test_fit_while_shown
