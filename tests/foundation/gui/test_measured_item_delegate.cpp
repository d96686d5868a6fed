// The delegate that measures each look of a cell once, offscreen: it gives the sizes the plain delegate gives
// for every kind of cell, measures a look it has seen without asking the style again, and measures anew what
// changes a cell's size (its text, font, check box, icon, the view's font, a wrapping width).
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <memory>

#include "uMeasuredItemDelegate.h"

namespace {

// A style that counts how often it lays out an item view's cell.
class TCountingStyle : public QProxyStyle {
 public:
  TCountingStyle() : QProxyStyle(QStringLiteral("Fusion")) {}
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    if (type == CT_ItemViewItem) ++measures;
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }
  mutable int measures = 0;
};

QStandardItem* item(const char* text) {
  return new QStandardItem(QString::fromUtf8(text));
}

TEST(MeasuredItemDelegate, GivesThePlainSizesAndMeasuresEachLookOnce) {
  auto style = std::make_unique<TCountingStyle>();
  QStandardItemModel model(1, 1);
  QTableView view;
  view.setStyle(style.get());
  view.setModel(&model);
  view.setWordWrap(true);
  auto* measured = new TMeasuredItemDelegate(&view);
  QStyledItemDelegate plain;
  QPixmap swatch(12, 12);
  swatch.fill(Qt::red);
  const QIcon icon(swatch);
  QFont bold = view.font();
  bold.setBold(true);

  QStyleOptionViewItem option;
  option.initFrom(&view);
  option.widget = &view;
  option.features |= QStyleOptionViewItem::WrapText;
  const struct {
    const char* what;
    std::function<void(QStandardItem&)> look;
    int rectWidth;
    bool measuredAgain;  // after the look before it
  } steps[] = {
      {"text", [](QStandardItem& i) { i.setText("Brique terre cuite"); }, 0, true},
      {"the same text", [](QStandardItem& i) { i.setText("Brique terre cuite"); }, 0, false},
      {"another text", [](QStandardItem& i) { i.setText("Laine minérale 0.035"); }, 0, true},
      {"bold", [&bold](QStandardItem& i) { i.setFont(bold); }, 0, true},
      {"a check box", [](QStandardItem& i) { i.setCheckState(Qt::Checked); }, 0, true},
      {"unchecked", [](QStandardItem& i) { i.setCheckState(Qt::Unchecked); }, 0, true},
      {"an icon", [&icon](QStandardItem& i) { i.setIcon(icon); }, 0, true},
      {"wrapped in 40 pixels", [](QStandardItem&) {}, 40, true},
      {"the same width", [](QStandardItem&) {}, 40, false},
      {"a size of its own", [](QStandardItem& i) { i.setSizeHint(QSize(77, 33)); }, 40, false},
  };
  auto* cell = item("");
  model.setItem(0, 0, cell);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.look(*cell);
    option.rect = QRect(0, 0, step.rectWidth, step.rectWidth ? 20 : 0);
    const QModelIndex index = model.index(0, 0);
    style->measures = 0;
    const QSize size = measured->sizeHint(option, index);
    EXPECT_EQ(style->measures > 0, step.measuredAgain);
    EXPECT_EQ(size, plain.sizeHint(option, index));
  }
  // The view's font counts (a cell without a font of its own is drawn in it).
  cell->setData(QVariant(), Qt::SizeHintRole);
  cell->setData(QVariant(), Qt::FontRole);
  const QSize before = measured->sizeHint(option, model.index(0, 0));
  QFont large = view.font();
  large.setPointSizeF(large.pointSizeF() * 2);
  view.setFont(large);
  option.initFrom(&view);
  option.widget = &view;
  const QSize after = measured->sizeHint(option, model.index(0, 0));
  EXPECT_EQ(after, plain.sizeHint(option, model.index(0, 0)));
  EXPECT_GT(after.width(), before.width());
  view.setStyle(nullptr);
}

// A view refilled with the same texts fits its columns as before without measuring them again; a changed
// value is measured once however many rows show it, and the widths are those a plain view gives.
TEST(MeasuredItemDelegate, ARefilledViewMeasuresOnlyItsNewTexts) {
  auto style = std::make_unique<TCountingStyle>();
  QStandardItemModel model;
  QTableView view, reference;
  for (QTableView* v : {&view, &reference}) {
    v->setStyle(style.get());
    v->setModel(&model);
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    v->resize(600, 300);
  }
  MeasureEachLookOnce(&view);
  const auto fill = [&model](const char* mass) {
    model.clear();
    for (const char* name : {"Béton armé", "Laine minérale", "Plâtre"})
      model.appendRow({item(name), item(mass), item("1.25E+02")});
  };
  const struct {
    const char* mass;
    int measured;  // looks measured anew
  } steps[] = {{"12.5", 5}, {"12.5", 0}, {"1234567.5", 1}, {"12.5", 0}};
  view.show();
  reference.show();
  for (const auto& step : steps) {
    SCOPED_TRACE(step.mass);
    fill(step.mass);
    style->measures = 0;
    for (int c = 0; c < 3; ++c) view.resizeColumnToContents(c);
    EXPECT_EQ(style->measures, step.measured);
    for (int c = 0; c < 3; ++c) reference.resizeColumnToContents(c);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(view.columnWidth(c), reference.columnWidth(c)) << c;
  }
  view.setStyle(nullptr);
  reference.setStyle(nullptr);
}

}  // namespace
