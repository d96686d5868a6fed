#include "uLCAViewParts.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "uDicoText.h"
#include "uLCALimitChart.h"
#include "uLCAUtils.h"
#include "uLCAUtilsWidgets.h"
#include "uMeasuredItemDelegate.h"
#include "uProjectLCAState.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"

namespace {

// Depth of the charts' three-dimensional view, per cent (no effect on flat charts).
constexpr int kChartSlope = 30;
// Minimum height of a result chart, in text lines.
constexpr int kChartLines = 12;
// Wide enough for a value axis of grouped thousands ("1’000’000") beside the plot.
constexpr int kChartChars = 40;
// The colour code of a total row: no colour of its own.
constexpr int kTotalColourCode = 88888888;

const char kTextId[] = "lcaTextId";
const char kTextDefault[] = "lcaTextDefault";
const char kShares[] = "lcaColumnShares";
const char kFixedFirst[] = "lcaFixedFirstColumn";
// The narrowest row-title column, in average characters.
constexpr int kMinTitleChars = 8;

void remember(QObject* o, const char* id, const char* caption) {
  o->setProperty(kTextId, QByteArray(id));
  o->setProperty(kTextDefault, QByteArray(caption));
}

// The width of a text in a font, as the grid measures it.
int textWidth(const QTableWidget* grid, const QFont& font, const QString& text);

// The width the values of a column need (its title, in row 0, wraps); 0 for a hidden (share 0) column.
int valuesWidth(const QTableWidget* grid, int column) {
  // Cell padding of the style: the text margins on both sides and the grid line.
  const int padding = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 2;
  // The title wraps between its words, never inside one ("[kWh/m²a]").
  int w = 0;
  if (const QTableWidgetItem* title = grid->item(0, column))
    for (const QString& word : title->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
      w = std::max(w, textWidth(grid, title->font(), word) + padding);
  for (int r = 1; r < grid->rowCount(); ++r)
    if (const QTableWidgetItem* item = grid->item(r, column)) {
      const QString text = item->text();
      if (!text.isEmpty()) w = std::max(w, textWidth(grid, item->font(), text) + padding);
    }
  return w;
}

// The widths of the columns for a viewport of width w: shares (after the fixed first column), each value
// column at least as wide as its widest value. The title column (the first after the fixed one) gives up
// what the value columns need beyond their shares, down to the width of its widest title (at least a few
// characters): neither a row's title nor a number is cut.
QList<int> columnWidths(const QTableWidget* grid, int w) {
  QList<int> widths;
  const QVariantList shares = grid->property(kShares).toList();
  if (shares.isEmpty()) return widths;
  const int fixed = grid->property(kFixedFirst).toInt();
  const int rest = std::max(0, w - fixed);
  const int titleColumn = fixed > 0 ? 1 : 0;
  int grown = 0;
  QList<int> least;  // the width each value column needs (0 for the others)
  for (int c = 0; c < grid->columnCount(); ++c) {
    least << 0;
    if (c == 0 && fixed > 0) {
      widths << fixed;
      continue;
    }
    const double share = shares.value(c, shares.last()).toDouble();
    const int byShare = int(std::lround(rest * share));
    if (share <= 0 || c == titleColumn) {
      widths << byShare;
      continue;
    }
    least[c] = valuesWidth(grid, c);
    const int needed = std::max(byShare, least[c]);
    grown += needed - byShare;
    widths << needed;
  }
  if (titleColumn < widths.size()) {
    const int minTitle =
        std::max(grid->fontMetrics().averageCharWidth() * kMinTitleChars, valuesWidth(grid, titleColumn));
    widths[titleColumn] = std::max(minTitle, widths[titleColumn] - grown);
  }
  // A title column held at its own width takes the excess from the value columns wider than they need, so
  // that the grid scrolls sideways only when nothing is left to give.
  int excess = -w;
  for (int width : widths) excess += width;
  for (int c = 0; c < widths.size() && excess > 0; ++c) {
    const int spare = least[c] > 0 ? std::min(excess, widths[c] - least[c]) : 0;
    widths[c] -= spare;
    excess -= spare;
  }
  return widths;
}

// The columns at their widths and the title row at the height its wrapped titles need. The title row is
// measured again when its texts or a column's width changed (titlesChanged: its texts may have).
void applyShares(QTableWidget* grid, bool titlesChanged = true) {
  const QList<int> widths = columnWidths(grid, grid->viewport()->width());
  bool resized = false;
  for (int c = 0; c < widths.size(); ++c) {
    if (grid->columnWidth(c) == widths[c]) continue;
    grid->setColumnWidth(c, widths[c]);
    resized = true;
  }
  if (!widths.isEmpty() && grid->rowCount() > 0 && (resized || titlesChanged)) {
    const int titles = grid->rowHeight(0);
    grid->resizeRowToContents(0);
    // The grid asks for the height of all its rows.
    if (grid->rowHeight(0) != titles) grid->updateGeometry();
  }
}

// A result grid that keeps its column shares when resized and asks for the width its values need.
class TLCAResultGrid : public QTableWidget {
 public:
  TLCAResultGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    // A grid filled cell by cell fits its columns at each cell: the cells' texts are measured once each.
    connect(model(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft) {
      updateGeometry();
      applyShares(this, topLeft.row() == 0);
    });
  }

  // The width of a text in a font, measured once while the grid's font and style stay.
  int textWidth(const QFont& font, const QString& text) const {
    const QPair<QFont, QString> key(font, text);
    const auto known = FTextWidths.constFind(key);
    if (known != FTextWidths.constEnd()) return *known;
    // Values change with every element shown: the measures go all at once when there are many.
    if (FTextWidths.size() >= kMeasuredTexts) FTextWidths.clear();
    return *FTextWidths.insert(key, QFontMetrics(font).horizontalAdvance(text));
  }

  QSize minimumSizeHint() const override {
    QSize s = QTableWidget::minimumSizeHint();
    // All the rows: the grids are short (the phases, the parts of a window), never a list to scroll.
    int h = 2 * frameWidth();
    for (int r = 0; r < rowCount(); ++r) h += rowHeight(r);
    s.setHeight(std::max(s.height(), h));
    const QList<int> widths = columnWidths(this, 0);
    if (widths.isEmpty()) return s;
    // The value columns, the title column and room for a vertical scroll bar.
    int w = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < widths.size(); ++c) w += widths[c];
    s.setWidth(std::max(s.width(), w));
    return s;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QTableWidget::resizeEvent(event);
    applyShares(this);
  }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) FTextWidths.clear();
    QTableWidget::changeEvent(event);
  }

 private:
  static constexpr int kMeasuredTexts = 512;
  mutable QHash<QPair<QFont, QString>, int> FTextWidths;
};

int textWidth(const QTableWidget* grid, const QFont& font, const QString& text) {
  if (const auto* g = dynamic_cast<const TLCAResultGrid*>(grid)) return g->textWidth(font, text);
  return QFontMetrics(font).horizontalAdvance(text);
}

// The charts of a view drawn when the view shows: a result view in a tab that is not the current one is not
// drawn at every change of its element; the last drawing asked for is made when one of its charts shows.
// The charts of one view share the pending drawing.
using TPendingDraw = std::shared_ptr<std::function<void()>>;

class TDrawWhenShown : public QObject {
 public:
  explicit TDrawWhenShown(QWidget* host) : QObject(host) { host->installEventFilter(this); }
  void setDraw(TPendingDraw draw) { FDraw = std::move(draw); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && FDraw && *FDraw) {
      const std::function<void()> draw = std::move(*FDraw);
      *FDraw = nullptr;
      draw();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TPendingDraw FDraw;
};

TDrawWhenShown* PendingDrawOf(QWidget* host) {
  for (QObject* child : host->children())
    if (auto* p = dynamic_cast<TDrawWhenShown*>(child)) return p;
  return new TDrawWhenShown(host);
}

// The widget that shows the chart, nullptr when none.
QWidget* ChartHost(QChart* chart) {
  if (!chart || !chart->scene()) return nullptr;
  for (QGraphicsView* v : chart->scene()->views())
    if (auto* cv = qobject_cast<QChartView*>(v); cv && cv->chart() == chart) return cv;
  return nullptr;
}

}  // namespace

QGroupBox* LCAGroupBox(QWidget* parent, const char* id, const char* caption) {
  auto* g = new QGroupBox(translated(id, caption), parent);
  remember(g, id, caption);
  return g;
}

QPushButton* LCAButton(QWidget* parent, const char* id, const char* caption) {
  auto* b = new QPushButton(translated(id, caption), parent);
  remember(b, id, caption);
  return b;
}

void AddLCATab(QTabWidget* tabs, QWidget* page, const char* id, const char* caption) {
  tabs->addTab(page, translated(id, caption));
  remember(page, id, caption);
}

void RetranslateLCAView(QWidget* root) {
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    const QByteArray id = w->property(kTextId).toByteArray();
    if (id.isEmpty()) continue;
    const QString text = translated(id.constData(), w->property(kTextDefault).toByteArray().constData());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      b->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      g->setTitle(text);
    } else if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) {
      if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
        tabs->setTabText(tabs->indexOf(w), text);
    }
  }
}

TdmLCA* LCAViewModule() {
  return dmLCA();
}

TLCACharts AddLCAChartGrid(QWidget* parent, QGridLayout* layout, const QString& prefix, int first) {
  TLCACharts charts{};
  for (int i = 0; i < LCAIndCount; ++i) {
    auto* chart = new QChart;
    chart->setObjectName(prefix + QString::number(first + i));
    auto* view = new QChartView(chart, parent);
    view->setObjectName(chart->objectName() + QStringLiteral("View"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(view->fontMetrics().height() * kChartLines);
    // Wide enough for the scale's labels and the title's words.
    view->setMinimumWidth(view->fontMetrics().averageCharWidth() * kChartChars);
    layout->addWidget(view, i / 2, i % 2);
    charts[std::size_t(i)] = chart;
  }
  return charts;
}

QCheckBox* LCACheckBox(QWidget* parent, const QString& name, const char* id, const char* caption,
                       bool checked) {
  auto* b = new QCheckBox(translated(id, caption), parent);
  b->setObjectName(name);
  b->setChecked(checked);
  return b;
}

QRadioButton* LCARadioButton(QWidget* parent, const QString& name, const char* caption, bool checked) {
  auto* b = new QRadioButton(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  b->setChecked(checked);
  return b;
}

TChartTypes TLCAChartOptions::chartType() const {
  if (pie && pie->isChecked()) return TChartTypes::pie;
  if (stacked && stacked->isChecked()) return TChartTypes::stacked;
  return TChartTypes::side;
}

bool TLCAChartOptions::isPie() const {
  return pie && pie->isChecked();
}

TLCAChartOptions AddLCAChartOptions(QWidget* parent, const QString& groupName, const QString& showValuesName,
                                    const QString& d3Name, const QString& radioPrefix, bool withPie,
                                    const std::function<void()>& changed, Qt::Orientation orientation) {
  TLCAChartOptions o;
  o.group = LCAGroupBox(parent, "displayOptions", "Options d'affichage");
  o.group->setObjectName(groupName);
  o.showValues = LCACheckBox(o.group, showValuesName, "showValues", "Valeurs numériques", false);
  o.d3 = LCACheckBox(o.group, d3Name, "chart3D", "3-D", false);
  o.separated = LCARadioButton(o.group, radioPrefix + QStringLiteral("Separated"), "Separated", true);
  o.stacked = LCARadioButton(o.group, radioPrefix + QStringLiteral("Stacked"), "Stacked", false);
  if (withPie) o.pie = LCARadioButton(o.group, radioPrefix + QStringLiteral("Pie"), "Pie", false);
  const QList<QWidget*> boxes{o.showValues, o.d3};
  QList<QWidget*> radios{o.separated, o.stacked};
  if (o.pie) radios << o.pie;
  auto* l = new QGridLayout(o.group);
  if (orientation == Qt::Horizontal) {
    // The boxes in the first row, the chart types in the second.
    for (int i = 0; i < boxes.size(); ++i) l->addWidget(boxes[i], 0, i);
    for (int i = 0; i < radios.size(); ++i) l->addWidget(radios[i], 1, i);
    l->setColumnStretch(int(radios.size()), 1);
  } else {
    int row = 0;
    for (QWidget* w : boxes + radios) l->addWidget(w, row++, 0);
    l->setRowStretch(row, 1);
  }
  for (QCheckBox* b : {o.showValues, o.d3})
    QObject::connect(b, &QCheckBox::toggled, o.group, [changed] { changed(); });
  for (QRadioButton* b : {o.separated, o.stacked, o.pie})
    if (b)
      QObject::connect(b, &QRadioButton::toggled, o.group, [changed](bool on) {
        if (on) changed();
      });
  return o;
}

QTableWidget* LCAResultGrid(QWidget* parent, const QString& name, int rows, int columns) {
  auto* g = new TLCAResultGrid(rows, columns, parent);
  g->setObjectName(name);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->horizontalHeader()->hide();
  // The widths are the shares' (a colour column is narrower than the style's smallest section).
  g->horizontalHeader()->setMinimumSectionSize(0);
  g->verticalHeader()->hide();
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      auto* item = new QTableWidgetItem;
      if (r == 0 || c == 0) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
      }
      if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      g->setItem(r, c, item);
    }
  return g;
}

void SetLCAGridColumnShares(QTableWidget* grid, const QList<double>& shares, int fixedFirst) {
  if (!grid || shares.isEmpty()) return;
  QVariantList list;
  for (double share : shares) list << share;
  grid->setProperty(kShares, list);
  grid->setProperty(kFixedFirst, fixedFirst);
  grid->updateGeometry();
  applyShares(grid);
}

void SetLCAGridText(QTableWidget* grid, int row, int column, const QString& text) {
  if (!grid || row >= grid->rowCount() || column >= grid->columnCount()) return;
  QTableWidgetItem* item = grid->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    grid->setItem(row, column, item);
  }
  item->setText(text);
}

void SetLCAIndicatorTitles(QTableWidget* grid, int first, bool byM2, bool byYear, bool shortYear) {
  SetLCAGridTitles(grid, first, ProjectLCAHeadings(LCAViewModule(), {byM2, byYear}, shortYear));
}

void SetLCAGridTitles(QTableWidget* grid, int first, const QStringList& headings) {
  // Without reference data (empty headings) the titles keep their former texts.
  for (int k = 0; k < headings.size(); ++k)
    if (!headings[k].isEmpty()) SetLCAGridText(grid, 0, first + k, headings[k]);
}

namespace {

// What the size of a header's title depends on: its texts, font and icon from the model, the header's font
// and style and whether it shows a sort indicator.
struct TTitleLook {
  QString title;
  QVariant font, icon, sizeHint;
  QFont headerFont;
  const QStyle* style = nullptr;
  bool sortIndicator = false;
  bool operator==(const TTitleLook&) const = default;
};

size_t qHash(const TTitleLook& look, size_t seed = 0) noexcept {
  return qHashMulti(seed, look.title, look.sortIndicator);
}

// A header whose titles break before their unit; a section is also as wide as a text under it that the
// view does not hold (the total of a footer row) asks.
class TUnitBelowHeader : public QHeaderView {
 public:
  using QHeaderView::QHeaderView;

  void setLeastWidth(std::function<int(int)> least) { FLeast = std::move(least); }
  // The sections sized again to their contents where a changed least width counts; those that changed tell
  // it as a resize by the user would (a footer and a column taking the room left follow).
  void refit() {
    QList<int> before;
    // A fit still pending (after a refill of the table) is made here, with the least widths as they are.
    for (int i = 0; i < count(); ++i) before << sectionSize(i);
    if (!leastWidthsCount()) return;
    resizeSections();
    for (int i = 0; i < count(); ++i)
      if (sectionSize(i) != before[i]) emit sectionResized(i, before[i], sectionSize(i));
  }

  static QString twoLines(QString title) {
    const qsizetype unit = title.lastIndexOf(QStringLiteral(" ["));
    if (unit > 0) title[unit] = u'\n';
    return title;
  }

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    option->text = twoLines(option->text);
  }
  QSize sectionSizeFromContents(int logicalIndex) const override {
    // The size of the one-line title, its text then replaced by the two lines; measured once per look.
    TTitleLook look;
    if (const QAbstractItemModel* m = model()) {
      look.title = m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
      look.font = m->headerData(logicalIndex, orientation(), Qt::FontRole);
      look.icon = m->headerData(logicalIndex, orientation(), Qt::DecorationRole);
      look.sizeHint = m->headerData(logicalIndex, orientation(), Qt::SizeHintRole);
    }
    look.headerFont = font();
    look.style = style();
    look.sortIndicator = isSortIndicatorShown();
    QSize size = FTitleSizes.sizeOf(look, [&] {
      QSize measured = QHeaderView::sectionSizeFromContents(logicalIndex);
      if (const QString shown = twoLines(look.title); shown != look.title) {
        QFont font = this->font();
        font.setBold(true);  // as wide as a highlighted title
        const QFontMetrics fm(font);
        const QSize one = fm.size(0, look.title), two = fm.size(0, shown);
        measured.rwidth() += two.width() - one.width();
        measured.rheight() += two.height() - one.height();
      }
      return measured;
    });
    if (FLeast) {
      const int least = FLeast(logicalIndex);
      FFittedLeast[logicalIndex] = least;
      size.setWidth(std::max(size.width(), least));
    }
    return size;
  }

 private:
  // Whether a section sized by its contents would change with its least width: one that widens it, or a
  // section as wide as the least width it was fitted with (it may give room back). A section wider than
  // both is as wide as its contents and stays so: measuring its rows again would give the same width.
  bool leastWidthsCount() {
    if (!FLeast) return true;
    for (int i = 0; i < count(); ++i) {
      if (isSectionHidden(i) || sectionResizeMode(i) != QHeaderView::ResizeToContents) continue;
      const auto fitted = FFittedLeast.find(i);
      if (fitted == FFittedLeast.end()) return true;
      const int least = FLeast(i);
      if (least == *fitted) continue;
      const int size = sectionSize(i);
      if (least > size || *fitted >= size) return true;
      *fitted = least;
    }
    return false;
  }

  std::function<int(int)> FLeast;
  // The least width each section was last fitted with.
  mutable QHash<int, int> FFittedLeast;
  // The sizes of the titles measured, by what a title's size depends on (a look whose parts do not compare
  // equal, such as an icon, is measured each time).
  static constexpr int kMeasuredTitles = 256;
  mutable TSizesByLook<TTitleLook, kMeasuredTitles> FTitleSizes;
};

}  // namespace

void PutUnitsBelowTitles(QTableView* view) {
  if (!view) return;
  QHeaderView* former = view->horizontalHeader();
  auto* header = new TUnitBelowHeader(Qt::Horizontal, view);
  header->setObjectName(former->objectName());
  header->setSectionsClickable(former->sectionsClickable());
  header->setHighlightSections(former->highlightSections());
  header->setStretchLastSection(former->stretchLastSection());
  header->setDefaultAlignment(former->defaultAlignment());
  view->setHorizontalHeader(header);
}

QTableWidget* LCATableFooter(QTableView* view, const QString& name) {
  auto* footer = new QTableWidget(1, view->model() ? view->model()->columnCount() : 0, view->parentWidget());
  footer->setObjectName(name);
  footer->setEditTriggers(QAbstractItemView::NoEditTriggers);
  footer->setSelectionMode(QAbstractItemView::NoSelection);
  footer->setFocusPolicy(Qt::NoFocus);
  footer->horizontalHeader()->hide();
  footer->verticalHeader()->hide();
  footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  footer->setFixedHeight(footer->rowHeight(0) + 2 * footer->frameWidth());
  const auto follow = [view, footer] {
    if (footer->columnCount() != view->horizontalHeader()->count())
      footer->setColumnCount(view->horizontalHeader()->count());
    for (int c = 0; c < footer->columnCount(); ++c) {
      footer->setColumnWidth(c, view->columnWidth(c));
      footer->setColumnHidden(c, view->isColumnHidden(c));
    }
    footer->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value());
  };
  QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized, footer, follow);
  QObject::connect(view->horizontalHeader(), &QHeaderView::sectionCountChanged, footer, follow);
  // Sections sized by their contents change without a signal of their own; their new sizes are laid out
  // with the header's geometry.
  QObject::connect(view->horizontalHeader(), &QHeaderView::geometriesChanged, footer, follow);
  QObject::connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, footer,
                   [footer](int v) { footer->horizontalScrollBar()->setValue(v); });
  // Under titles on two lines the columns are as narrow as their values: the totals widen them.
  if (auto* header = dynamic_cast<TUnitBelowHeader*>(view->horizontalHeader())) {
    const QPointer<QTableWidget> totals(footer);
    header->setLeastWidth([totals](int column) {
      if (!totals || column >= totals->columnCount() || !totals->item(0, column)) return 0;
      QStyleOptionViewItem option;
      option.initFrom(totals);
      // The cell is a grid line narrower than its column.
      return totals->itemDelegate()->sizeHint(option, totals->model()->index(0, column)).width() +
             (totals->showGrid() ? 1 : 0);
    });
    QObject::connect(footer->model(), &QAbstractItemModel::dataChanged, header,
                     [header] { header->refit(); });
  }
  follow();
  return footer;
}

void SetLCATableFooter(QTableWidget* footer, const QStringList& texts) {
  if (!footer) return;
  if (footer->columnCount() < texts.size()) footer->setColumnCount(int(texts.size()));
  // One change for the row: the table's columns follow the totals once, not at each cell.
  WriteGridRow(footer, 0, 0, footer->columnCount() - 1, [&texts](QTableWidgetItem& item, int column) {
    bool changed = false;
    if (const QString text = texts.value(column); item.text() != text) {
      item.setText(text);
      changed = true;
    }
    if (const QVariant right = QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        item.data(Qt::TextAlignmentRole) != right) {
      item.setData(Qt::TextAlignmentRole, right);
      changed = true;
    }
    if (QFont f = item.font(); !f.bold()) {
      f.setBold(true);
      item.setFont(f);
      changed = true;
    }
    return changed;
  });
}

void SetLCAGridRowColour(QTableWidget* grid, int row, int column, int colour) {
  if (!grid || row >= grid->rowCount() || column >= grid->columnCount()) return;
  SetLCAGridText(grid, row, column, QString());
  if (QTableWidgetItem* item = grid->item(row, column))
    item->setBackground(colour == kTotalColourCode ? QBrush() : QBrush(LCAColorToQColor(colour)));
}

TChartParams LCAViewChartParams(TChartTypes type, bool showValues, bool d3, bool bym2, bool byYear) {
  TChartParams p;
  p.chartType = type;
  p.showValues = showValues ? 1 : 0;
  p.d3 = d3;
  p.slope = kChartSlope;
  p.bym2 = bym2;
  p.byYear = byYear;
  p.divisor = 1;
  p.dico = dmLCA() ? dmLCA()->dico() : nullptr;
  return p;
}

void DrawLCAViewCharts(const TLCACharts& charts, const TTabImpactGraphique& series,
                       const TChartParams& params) {
  const std::function<void()> draw = [charts, series, params] {
    const TLCAIndicators indicators = dmLCA() ? dmLCA()->currentIndicators() : TLCAIndicators{};
    DisplayImpactCharts(charts, indicators, series, params);
  };
  QList<QWidget*> hosts;
  bool shown = false, windowShown = false;
  for (QChart* chart : charts)
    if (QWidget* host = ChartHost(chart)) {
      hosts << host;
      shown = shown || host->isVisible();
      windowShown = windowShown || host->window()->isVisible();
    }
  // Every chart hidden in a shown window (a tab behind the current one): drawn when one of them shows.
  const bool later = !hosts.isEmpty() && windowShown && !shown;
  const TPendingDraw pending =
      std::make_shared<std::function<void()>>(later ? draw : std::function<void()>());
  for (QWidget* host : hosts) PendingDrawOf(host)->setDraw(pending);
  if (!later) draw();
}
