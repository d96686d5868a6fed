#include "ufmIfcImport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <initializer_list>
#include <optional>

#include "uConstructionMaterial.h"
#include "uDicoText.h"
#include "uMaterialList.h"
#include "uTechnicalPageState.h"
#include "uTharmelServices.h"
#include "udmLCA.h"

namespace {

constexpr int kIfcReviewWidth = 1180;
constexpr int kIfcReviewHeight = 640;
// The lines of the notes under the tables shown at most; more scroll.
constexpr int kIfcNotesLines = 10;
// The things the plan still lacks named at most under the tables; the others are counted.
constexpr int kIfcMissingShown = 12;
// The name and construction columns show at most this many average characters; the whole text is the
// cell's tooltip.
constexpr int kIfcTextColumnChars = 34;
// Where the columns are wider than the table, the columns of texts, lists and layer buttons narrow, their
// texts wrapped on the rows' lines (kIfcWrappedLines), each no narrower than this many average characters
// (leastWidths).
constexpr int kIfcNarrowTextChars = 9;
constexpr int kIfcWrappedLines = 2;
constexpr int kIfcWrappedRowMargins = 8;  // px about a row's wrapped lines, as about a button's two lines
constexpr int kIfcMeasureWidth =
    100000;  // px, wider than any text of a cell  // px above and below a row's wrapped lines together
constexpr double kMaxArea = 1e7;  // m²
// The groups' rows filled with the review (more than a screen shows), and in each slice after: a slice takes
// a few milliseconds to some tens on a loaded machine.
constexpr int kIfcFirstRows = 80;
constexpr int kIfcSliceRows = 250;
const QColor kMarkColour(0xb0, 0x00, 0x20);

using TCellKind = TfmIfcImport::TCellKind;

TCellKind cellKind(const QModelIndex& index) {
  return TCellKind(index.data(TfmIfcImport::CellKindRole).toInt());
}

// The cell of a table, made when missing, as a text cell (read-only) or of the kind given.
QTableWidgetItem* cell(QTableWidget* table, int row, int column, TCellKind kind = TCellKind::Text) {
  QTableWidgetItem* item = table->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    table->setItem(row, column, item);
  }
  const Qt::ItemFlags readOnly = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  item->setFlags(kind == TCellKind::Choice ? readOnly | Qt::ItemIsEditable : readOnly);
  item->setData(TfmIfcImport::CellKindRole, int(kind));
  return item;
}

QTableWidgetItem* textCell(QTableWidget* table, int row, int column, const QString& text,
                           const QString& tip = QString()) {
  QTableWidgetItem* item = cell(table, row, column);
  item->setText(text);
  item->setToolTip(tip);
  item->setData(Qt::ForegroundRole, QVariant());
  return item;
}

// A cell that takes one of choices (texts), the current one shown.
void choiceCell(QTableWidget* table, int row, int column, const QStringList& choices, int current,
                const QString& tip = QString()) {
  QTableWidgetItem* item = cell(table, row, column, TCellKind::Choice);
  item->setData(TfmIfcImport::ChoicesRole, choices);
  item->setData(TfmIfcImport::ChoiceRole, current);
  item->setText(choices.value(current));
  item->setToolTip(tip);
}

// A cell that acts as a button of that text (when enabled).
void buttonCell(QTableWidget* table, int row, int column, const QString& text, bool enabled,
                const QString& tip = QString()) {
  QTableWidgetItem* item = cell(table, row, column, TCellKind::Button);
  item->setText(text);
  item->setData(TfmIfcImport::EnabledRole, enabled);
  item->setToolTip(tip);
}

// The cells of the review's tables that take a choice or act, without a widget of their own: a choice cell
// is painted as a closed list and edited in a list that opens at once; a button cell is painted as a button
// and acts on a click or the space bar. A choice counts as soon as it is made (the list then closes).
class TReviewDelegate : public QStyledItemDelegate {
  static constexpr int kListTextMargin = 2;  // px between a list's frame and its text

 public:
  using TChosen = std::function<void(const QModelIndex& cell, int choice)>;
  using TPressed = std::function<void(const QModelIndex& cell)>;
  TReviewDelegate(TChosen chosen, TPressed pressed, QObject* parent)
      : QStyledItemDelegate(parent), FChosen(std::move(chosen)), FPressed(std::move(pressed)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    if (cellKind(index) != TCellKind::Choice) return nullptr;
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("cbIfcChoice"));
    list->addItems(index.data(TfmIfcImport::ChoicesRole).toStringList());
    list->setToolTip(index.data(Qt::ToolTipRole).toString());
    auto* self = const_cast<TReviewDelegate*>(this);
    connect(list, &QComboBox::currentIndexChanged, self, [self, list] {
      emit self->commitData(list);
      emit self->closeEditor(list);
    });
    QTimer::singleShot(0, list, &QComboBox::showPopup);
    return list;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* list = qobject_cast<QComboBox*>(editor);
    if (!list) return;
    const QSignalBlocker block(list);
    list->setCurrentIndex(index.data(TfmIfcImport::ChoiceRole).toInt());
  }

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    if (auto* list = qobject_cast<QComboBox*>(editor); list && list->currentIndex() >= 0)
      FChosen(index, list->currentIndex());
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const TCellKind kind = cellKind(index);
    if (kind == TCellKind::Text) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    const QString text = index.data().toString();
    // The text on as many lines as the cell holds.
    const auto label = [&](const QRect& rect, int alignment, bool enabled) {
      painter->save();
      painter->setClipRect(rect);
      style->drawItemText(painter, rect, alignment | Qt::TextWordWrap, option.palette, enabled, text,
                          QPalette::ButtonText);
      painter->restore();
    };
    if (kind == TCellKind::Button) {
      QStyleOptionButton button;
      button.QStyleOption::operator=(option);
      button.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
      button.state |= QStyle::State_Raised;
      const bool enabled = index.data(TfmIfcImport::EnabledRole).toBool();
      if (!enabled) button.state &= ~QStyle::State_Enabled;
      style->drawControl(QStyle::CE_PushButtonBevel, &button, painter, nullptr);
      label(style->subElementRect(QStyle::SE_PushButtonContents, &button, nullptr),
            Qt::AlignCenter | Qt::TextShowMnemonic, enabled);
      return;
    }
    QStyleOptionComboBox list;
    list.QStyleOption::operator=(option);
    list.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
    list.editable = false;
    list.frame = true;
    style->drawComplexControl(QStyle::CC_ComboBox, &list, painter, nullptr);
    const QRect field =
        style->subControlRect(QStyle::CC_ComboBox, &list, QStyle::SC_ComboBoxEditField, nullptr);
    label(field.adjusted(kListTextMargin, 0, -kListTextMargin, 0), Qt::AlignLeft | Qt::AlignVCenter, true);
  }

  // A button or a list as wide as its text on one line; in a cell narrower than that, its text wrapped to
  // the cell's width.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const TCellKind kind = cellKind(index);
    if (kind == TCellKind::Text) return QStyledItemDelegate::sizeHint(option, index);
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    const QFontMetrics& metrics = option.fontMetrics;
    const QString text = index.data().toString();
    // The size of the control around a text of that size.
    std::function<QSize(QSize)> around;
    QStyleOptionButton button;
    QStyleOptionComboBox list;
    if (kind == TCellKind::Button) {
      button.QStyleOption::operator=(option);
      button.text = text;
      around = [&](QSize s) { return style->sizeFromContents(QStyle::CT_PushButton, &button, s, nullptr); };
    } else {
      list.QStyleOption::operator=(option);
      list.editable = false;
      list.frame = true;
      around = [&](QSize s) {
        return style->sizeFromContents(QStyle::CT_ComboBox, &list, s + QSize(2 * kListTextMargin, 0),
                                       nullptr);
      };
    }
    const QSize oneLine = around(metrics.size(Qt::TextShowMnemonic, text));
    if (!option.rect.isValid() || option.rect.width() >= oneLine.width()) return oneLine;
    const int textWidth =
        std::max(1, option.rect.width() - (oneLine.width() - metrics.horizontalAdvance(text)));
    const QRect wrapped =
        metrics.boundingRect(QRect(0, 0, textWidth, 1 << 20), Qt::TextWordWrap | Qt::TextShowMnemonic, text);
    // A word longer than the cell's line makes it wider.
    const QSize wrappedSize = around(wrapped.size());
    return QSize(std::max(option.rect.width(), wrappedSize.width()), wrappedSize.height());
  }

  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    if (cellKind(index) == TCellKind::Button) {
      bool act = false;
      if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        act = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
      } else if (event->type() == QEvent::KeyPress) {
        act = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
      }
      if (act && index.data(TfmIfcImport::EnabledRole).toBool()) {
        FPressed(index);
        return true;
      }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  }

 private:
  TChosen FChosen;
  TPressed FPressed;
};

// The width that shows every column of a table at its one-line width, its vertical scroll bar and its
// frame.
int fullWidth(const QTableWidget* table, const std::vector<int>& oneLine) {
  int columns = 0;
  for (const int w : oneLine) columns += w;
  return columns + table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth();
}

// The height of a table's rows of one line, and of kIfcWrappedLines lines.
int oneLineRowHeight(const QTableWidget* table) {
  const QHeaderView* rows = table->verticalHeader();
  return rows->style()->pixelMetric(QStyle::PM_HeaderDefaultSectionSizeVertical, nullptr, rows);
}

int wrappedRowHeight(const QTableWidget* table) {
  return std::max(oneLineRowHeight(table),
                  kIfcWrappedLines * table->fontMetrics().lineSpacing() + kIfcWrappedRowMargins);
}

// The options a table's delegate measures a cell of that size with.
QStyleOptionViewItem measureOption(const QTableWidget* table, int width, int height) {
  QStyleOptionViewItem option;
  option.initFrom(table);
  option.widget = table;
  option.font = table->font();
  option.fontMetrics = table->fontMetrics();
  option.features = QStyleOptionViewItem::WrapText;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.textElideMode = table->textElideMode();
  option.rect = QRect(0, 0, width, height);
  return option;
}

// One cell of each distinct text of a column (the rows of a model's copies repeat theirs), by cell kind.
std::vector<QModelIndex> distinctCells(const QTableWidget* table, int column) {
  std::vector<QModelIndex> cells;
  QSet<QString> seen[3];
  for (int r = 0; r < table->rowCount(); ++r) {
    const QTableWidgetItem* item = table->item(r, column);
    if (!item) continue;
    const int kind = std::clamp(item->data(TfmIfcImport::CellKindRole).toInt(), 0, 2);
    if (seen[kind].contains(item->text())) continue;
    seen[kind].insert(item->text());
    cells.push_back(table->model()->index(r, column));
  }
  return cells;
}

// A cell shows inside the grid line.
int gridLine(const QTableWidget* table) {
  return table->showGrid() ? 1 : 0;
}

// The width of each column of a table that shows its cells' texts on one line and its title, each
// distinct text measured once by the table's delegate.
std::vector<int> oneLineWidths(const QTableWidget* table) {
  const QStyleOptionViewItem option = measureOption(table, kIfcMeasureWidth, oneLineRowHeight(table));
  std::vector<int> widths;
  for (int c = 0; c < table->columnCount(); ++c) {
    int width = table->horizontalHeader()->sectionSizeHint(c);
    for (const QModelIndex& cell : distinctCells(table, c))
      width = std::max(width, table->itemDelegate()->sizeHint(option, cell).width());
    widths.push_back(width + gridLine(table));
  }
  return widths;
}

// The least width of each wrapping column (the others: their one-line width) at which every text of the
// column shows whole on kIfcWrappedLines lines, and its title too; at least kIfcNarrowTextChars average
// characters. A column whose texts do not show whole at its one-line width (a capped one) narrows to half
// of it.
std::vector<int> leastWidths(const QTableWidget* table, const std::vector<int>& oneLine,
                             std::initializer_list<int> wrapping) {
  std::vector<int> least = oneLine;
  const int height = wrappedRowHeight(table);
  for (const int c : wrapping) {
    const std::vector<QModelIndex> cells = distinctCells(table, c);
    const auto fits = [&](int width) {
      const QStyleOptionViewItem option = measureOption(table, width - gridLine(table), height);
      for (const QModelIndex& cell : cells) {
        const QSize need = table->itemDelegate()->sizeHint(option, cell);
        if (need.width() > width - gridLine(table) || need.height() > height) return false;
      }
      return true;
    };
    int high = oneLine[size_t(c)];
    int low = std::max(table->fontMetrics().averageCharWidth() * kIfcNarrowTextChars,
                       table->horizontalHeader()->sectionSizeHint(c) + gridLine(table));
    if (low >= high) continue;
    // Texts cut at the column's cap (shown whole in their tips) are cut on its lines as well.
    if (!fits(high)) {
      least[size_t(c)] = std::min(high, std::max(low, high / kIfcWrappedLines));
      continue;
    }
    if (fits(low)) {
      least[size_t(c)] = low;
      continue;
    }
    while (high - low > 1) {
      const int middle = (low + high) / 2;
      (fits(middle) ? high : low) = middle;
    }
    least[size_t(c)] = high;
  }
  return least;
}

// The columns of a table at their one-line widths where the table is that wide (less its vertical scroll
// bar); else the wrapping columns narrow, each in proportion to what it may give down to its least width,
// and the rows take kIfcWrappedLines lines of text so that their texts wrap. Where that is not enough but
// the cutting columns narrowed further (down to cutLeast) are, they are.
void fitToWidth(QTableWidget* table, const std::vector<int>& oneLine, const std::vector<int>& least,
                std::initializer_list<int> wrapping, const std::vector<int>& cutLeast = {},
                std::initializer_list<int> cutting = {}) {
  if (int(oneLine.size()) != table->columnCount() || least.size() != oneLine.size()) return;
  const int space = table->width() - 2 * table->frameWidth() - table->verticalScrollBar()->sizeHint().width();
  int excess = -space;
  for (const int w : oneLine) excess += w;
  int room = 0, cutRoom = 0;
  for (const int c : wrapping) room += std::max(0, oneLine[size_t(c)] - least[size_t(c)]);
  if (cutLeast.size() == oneLine.size())
    for (const int c : cutting) cutRoom += std::max(0, least[size_t(c)] - cutLeast[size_t(c)]);
  const int taken = std::clamp(excess, 0, room);
  // Where wrapping is not enough but cutting the capped texts further is, they are cut (their tips whole).
  const int cut = excess > room && excess <= room + cutRoom ? excess - room : 0;
  for (int c = 0; c < table->columnCount(); ++c) table->setColumnWidth(c, oneLine[size_t(c)]);
  const auto narrow = [&](std::initializer_list<int> columns, const std::vector<int>& from,
                          const std::vector<int>& to, int total, int all) {
    if (total <= 0) return;
    for (const int c : columns) {
      const int give = std::max(0, from[size_t(c)] - to[size_t(c)]);
      // Rounded up: the columns give at least what is taken.
      table->setColumnWidth(c, from[size_t(c)] - std::min(give, int(std::ceil(double(give) * total / all))));
    }
  };
  narrow(wrapping, oneLine, least, taken, room);
  narrow(cutting, least, cutLeast, cut, cutRoom);
  // The rows' height set only when it changes: every row of thousands is resized.
  QHeaderView* rows = table->verticalHeader();
  const int oneLineRow = oneLineRowHeight(table);
  const int height = taken > 0 ? wrappedRowHeight(table) : oneLineRow;
  if (rows->defaultSectionSize() != height) rows->setDefaultSectionSize(height);
}

// A column's title on two lines, broken at the space nearest its middle (as it is when it has no space or
// already has lines), so that its column may be narrow.
QString titleOnTwoLines(const QString& title) {
  if (title.contains(u'\n')) return title;
  int best = -1;
  for (int i = 0; i < title.size(); ++i)
    if (title[i] == u' ' && (best < 0 || std::abs(i - title.size() / 2) < std::abs(best - title.size() / 2)))
      best = i;
  return best < 0 ? title : title.left(best) + u'\n' + title.mid(best + 1);
}

QString area(double value) {
  return QLocale().toString(value, 'f', 2);
}

// The tip of a proposal's origin: why the import proposes it (the words of the name, the position); none
// once the user has chosen.
QString proposalWhyTip(const TIfcMaterialChoice& c, const QString& origin) {
  if (c.origin == TIfcMatchOrigin::User || c.origin == TIfcMatchOrigin::None || c.why.isEmpty())
    return origin;
  return origin + u'\n' + c.why;
}

QString matchText(TIfcMatchOrigin origin, bool layered) {
  switch (origin) {
    case TIfcMatchOrigin::Remembered:
      return translated("IfcMatchRemembered", "choix précédent");
    case TIfcMatchOrigin::Name:
      return translated("IfcMatchName", "par le nom");
    case TIfcMatchOrigin::Kind:
      return translated("IfcMatchKind", "par le genre");
    case TIfcMatchOrigin::User:
      return translated("IfcMatchUser", "choisi");
    case TIfcMatchOrigin::None:
      break;
  }
  return layered ? translated("IfcMatchNone", "aucun : hors de l'écobilan")
                 : translated("IfcMatchNoneNeeded", "aucun");
}

}  // namespace

// The columns that narrow on a narrow screen, their texts wrapped.
constexpr std::initializer_list<int> kGroupWrapping = {
    TfmIfcImport::gcName,       TfmIfcImport::gcConstruction, TfmIfcImport::gcArea,
    TfmIfcImport::gcAreaOrigin, TfmIfcImport::gcSituation,    TfmIfcImport::gcOutside,
    TfmIfcImport::gcBearing};
constexpr std::initializer_list<int> kMaterialWrapping = {TfmIfcImport::mcName, TfmIfcImport::mcUsedBy,
                                                          TfmIfcImport::mcThickness, TfmIfcImport::mcProposal,
                                                          TfmIfcImport::mcOrigin};

TfmIfcImport::TfmIfcImport(TIfcImportPlan& plan, const TMaterialList* registry, QWidget* parent)
    : QDialog(parent), FPlan(plan), FRegistry(registry) {
  setObjectName(QStringLiteral("fmIfcImport"));
  auto* layout = new QVBoxLayout(this);

  FGroupsTitle = new QLabel(this);
  FGroupsTitle->setObjectName(QStringLiteral("lbIfcGroups"));
  layout->addWidget(FGroupsTitle);
  FGroups = new QTableWidget(0, GroupColumns, this);
  FGroups->setObjectName(QStringLiteral("gdIfcGroups"));
  FGroups->verticalHeader()->hide();
  // Every column as wide as its contents (fitGroupColumns); the table scrolls sideways when they are wider
  // than the dialog.
  FGroups->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(FGroups, 3);
  addChoiceLine(layout);
  addMembersTable(layout);

  FMaterialsTitle = new QLabel(this);
  FMaterialsTitle->setObjectName(QStringLiteral("lbIfcMaterials"));
  layout->addWidget(FMaterialsTitle);
  FMaterials = new QTableWidget(0, MaterialColumns, this);
  FMaterials->setObjectName(QStringLiteral("gdIfcMaterials"));
  FMaterials->verticalHeader()->hide();
  FMaterials->horizontalHeader()->setStretchLastSection(true);
  FMaterials->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(FMaterials, 2);
  FSpacesTitle = new QLabel(this);
  FSpacesTitle->setObjectName(QStringLiteral("lbIfcSpaces"));
  FSpaces = new QTableWidget(0, SpaceColumns, this);
  FSpaces->setObjectName(QStringLiteral("gdIfcSpaces"));
  FSpaces->verticalHeader()->hide();
  FSpaces->horizontalHeader()->setStretchLastSection(true);
  FSpaces->setSelectionBehavior(QAbstractItemView::SelectRows);
  for (QTableWidget* table : {FGroups, FMaterials, FSpaces}) {
    table->installEventFilter(this);
    // A narrowed column's title wraps rather than being cut.
    table->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    table->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    // A choice cell opens its list when clicked or on F2; a button cell acts through the delegate.
    table->setItemDelegate(
        new TReviewDelegate([this](const QModelIndex& c, int choice) { cellChosen(c, choice); },
                            [this](const QModelIndex& c) { cellPressed(c); }, table));
    table->setEditTriggers(QAbstractItemView::EditKeyPressed);
    table->setWordWrap(true);
    connect(table, &QAbstractItemView::clicked, table, [table](const QModelIndex& c) {
      if (cellKind(c) == TCellKind::Choice) table->edit(c);
    });
  }

  auto* eraRow = new QHBoxLayout;
  FEraLabel = new QLabel(this);
  FEraLabel->setObjectName(QStringLiteral("lbIfcEra"));
  FEra = new QDoubleSpinBox(this);
  FEra->setObjectName(QStringLiteral("edIfcEra"));
  FEra->setRange(0, kMaxArea);
  FEra->setDecimals(2);
  FEra->setSuffix(QStringLiteral(" m²"));
  FEra->setValue(plan.energyReferenceArea);
  FEraLabel->setBuddy(FEra);
  FEraOrigin = new QLabel(this);
  FEraOrigin->setObjectName(QStringLiteral("lbIfcEraOrigin"));
  // The area the plan computes, and where it comes from: what the user takes back after typing one.
  FComputedEra = plan.energyReferenceArea;
  FComputedEraOrigin = plan.energyReferenceOrigin == TIfcFigureOrigin::Typed ? TIfcFigureOrigin::None
                                                                             : plan.energyReferenceOrigin;
  FTakeComputedEra = new QPushButton(this);
  FTakeComputedEra->setObjectName(QStringLiteral("btIfcEraComputed"));
  FTakeComputedEra->setVisible(plan.energyReferenceOrigin == TIfcFigureOrigin::Typed);
  connect(FTakeComputedEra, &QPushButton::clicked, this, [this] {
    FPlan.energyReferenceArea = FComputedEra;
    FPlan.energyReferenceOrigin = FComputedEraOrigin;
    {
      const QSignalBlocker quiet(FEra);
      FEra->setValue(FComputedEra);
    }
    showEraOrigin();
    updateState();
  });
  FCategory = new QComboBox(this);
  FCategory->setObjectName(QStringLiteral("cbIfcEraCategory"));
  connect(FCategory, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) FPlan.energyReferenceCategory = FCategory->itemData(i).toInt();
  });
  eraRow->addWidget(FEraLabel);
  eraRow->addWidget(FEra);
  eraRow->addWidget(FEraOrigin);
  eraRow->addWidget(FTakeComputedEra);
  eraRow->addWidget(FCategory);
  eraRow->addStretch(1);
  layout->addLayout(eraRow);
  layout->addWidget(FSpacesTitle);
  layout->addWidget(FSpaces, 1);
  // The storeys' lines and what is missing scroll under the tables, as tall as they are up to a few lines: a
  // model of a hundred storeys keeps the buttons on the screen.
  FNotes = new QScrollArea(this);
  FNotes->setObjectName(QStringLiteral("saIfcNotes"));
  FNotes->setWidgetResizable(true);
  FNotes->setFrameShape(QFrame::NoFrame);
  auto* notes = new QWidget(FNotes);
  auto* notesLayout = new QVBoxLayout(notes);
  notesLayout->setContentsMargins(0, 0, 0, 0);
  FEraStoreys = new QLabel(notes);
  FEraStoreys->setObjectName(QStringLiteral("lbIfcEraStoreys"));
  FEraStoreys->setWordWrap(true);
  notesLayout->addWidget(FEraStoreys);
  connect(FEra, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    FPlan.energyReferenceArea = v;
    FPlan.energyReferenceOrigin = TIfcFigureOrigin::Typed;
    showEraOrigin();
    updateState();
  });

  FMissing = new QLabel(notes);
  FMissing->setObjectName(QStringLiteral("lbIfcMissing"));
  FMissing->setWordWrap(true);
  FMissing->setStyleSheet(QStringLiteral("color: #b00020"));
  notesLayout->addWidget(FMissing);
  FPlaceholders = new QLabel(notes);
  FPlaceholders->setObjectName(QStringLiteral("lbIfcPlaceholders"));
  FPlaceholders->setWordWrap(true);
  FPlaceholders->hide();
  notesLayout->addWidget(FPlaceholders);
  notesLayout->addStretch(1);
  FNotes->setWidget(notes);
  FNotes->setMaximumHeight(kIfcNotesLines * fontMetrics().lineSpacing());
  layout->addWidget(FNotes);

  // The rows past the first filled in slices, each between the window's events; with the dialog, the slices
  // end.
  FFill = new QTimer(this);
  FFill->setSingleShot(true);
  FFill->setInterval(0);
  connect(FFill, &QTimer::timeout, this, [this] { fillSlice(kIfcSliceRows); });

  FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FButtons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bb__Ok"));
  FButtons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bb__Cancel"));
  connect(FButtons, &QDialogButtonBox::accepted, this, [this] { okClicked(); });
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(FButtons);

  // The review starts from every proposal taken, as the command line builds: OK with the defaults makes
  // the building vitrel-ifc --building gives.
  IfcTakeProposals(FPlan);
  AfterTranslate();
  fitToScreen();
}

// As wide as the tables' columns, within the screen's free space (less the window's frame); the tables and
// the notes scroll in what is left.
void TfmIfcImport::fitToScreen() {
  const QRect screenSpace = screen()->availableGeometry();
  // The window's frame as the platform draws it (its window made for that), at least the style's.
  if (!windowHandle()) create();
  const QMargins platform = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  const int border = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  const QSize space(screenSpace.width() - std::max(border, platform.left() + platform.right()),
                    screenSpace.height() - std::max(border + style()->pixelMetric(QStyle::PM_TitleBarHeight),
                                                    platform.top() + platform.bottom()));
  const QMargins margins = layout()->contentsMargins();
  const int width = std::max(fullWidth(FGroups, FGroupWidths), fullWidth(FMaterials, FMaterialWidths)) +
                    margins.left() + margins.right();
  resize(QSize(width, sizeHint().height())
             .expandedTo(QSize(kIfcReviewWidth, kIfcReviewHeight))
             .boundedTo(space));
  // The tables' columns fit their width once the layout has given it (eventFilter).
}

// Where the review is narrower than its columns (a small screen), the text columns narrow and their texts
// wrap, so that every column and button shows without scrolling sideways.
void TfmIfcImport::fitColumnsToWidth() {
  fitToWidth(FGroups, FGroupWidths, FGroupLeast, kGroupWrapping, FGroupCutLeast, {gcName, gcConstruction});
  fitToWidth(FMaterials, FMaterialWidths, FMaterialLeast, kMaterialWrapping);
}

// A table given a new width (by the layout, the window resized) fits its columns to it.
bool TfmIfcImport::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && (watched == FGroups || watched == FMaterials)) fitColumnsToWidth();
  return QDialog::eventFilter(watched, event);
}

void TfmIfcImport::setMaterialChooser(TMaterialChooser choose) {
  FChooseMaterial = std::move(choose);
  const QSignalBlocker quiet(FMaterials->model());
  for (int r = 0; r < FMaterials->rowCount(); ++r)
    if (QTableWidgetItem* replace = FMaterials->item(r, mcReplace))
      replace->setData(EnabledRole, bool(FChooseMaterial));
}

void TfmIfcImport::setConstructionChooser(TConstructionChooser choose) {
  FChooseConstruction = std::move(choose);
  const QSignalBlocker quiet(FGroups->model());
  for (int r = 0; r < FGroups->rowCount(); ++r)
    if (QTableWidgetItem* c = FGroups->item(r, gcConstruction);
        c && c->data(CellKindRole).toInt() == int(TCellKind::Button))
      c->setData(EnabledRole, bool(FChooseConstruction));
}

QPushButton* TfmIfcImport::okButton() const {
  return FButtons->button(QDialogButtonBox::Ok);
}

void TfmIfcImport::AfterTranslate() {
  setWindowTitle(translated("fmIfcImport", "Importer un modèle IFC"));
  FGroupsTitle->setText(translated("IfcGroupsTitle", "Éléments du modèle"));
  FMaterialsTitle->setText(translated("IfcMaterialsTitle", "Matériaux du modèle"));
  FEraLabel->setText(translated("IfcEraLabel", "Surface de référence énergétique"));
  QStringList groupTitles{translated("IfcColKind", "Type"),
                          translated("IfcColName", "Nom"),
                          translated("IfcColConstruction", "Construction / cadre"),
                          translated("IfcColCount", "Nombre"),
                          translated("IfcColArea", "Surface [m²]"),
                          translated("IfcColAreaOrigin", "Source"),
                          translated("IfcColStatedU", "U du modèle") + QStringLiteral("\n[W/(m²·K)]"),
                          translated("IfcColComputedU", "U calculé") + QStringLiteral("\n[W/(m²·K)]"),
                          translated("IfcColSituation", "Situation"),
                          translated("IfcColOutside", "Couche extérieure / du dessus"),
                          translated("IfcColBearing", "Couche porteuse")};
  QStringList materialTitles{translated("IfcColMaterial", "Matériau du modèle"),
                             translated("IfcColUsedBy", "Utilisé par"),
                             translated("IfcColThickness", "Épaisseur [mm]"),
                             translated("IfcColProposal", "Matériau de la bibliothèque"),
                             translated("IfcColMatch", "Trouvé"),
                             QString()};
  for (QStringList* titles : {&groupTitles, &materialTitles})
    for (QString& title : *titles) title = titleOnTwoLines(title);
  FGroups->setHorizontalHeaderLabels(groupTitles);
  FMaterials->setHorizontalHeaderLabels(materialTitles);
  FSpacesTitle->setText(translated("IfcSpacesTitle", "Locaux du modèle, chauffés ou non"));
  FSpaces->setHorizontalHeaderLabels({translated("IfcColStorey", "Étage"), translated("IfcColSpace", "Local"),
                                      translated("IfcColHeated", "Chauffé"),
                                      translated("IfcColHeatedWhy", "Pourquoi")});
  FButtons->button(QDialogButtonBox::Ok)->setText(translated("ok", "OK"));
  FButtons->button(QDialogButtonBox::Cancel)->setText(translated("Cancel", "&Annuler"));
  showEraOrigin();
  {
    const QSignalBlocker block(FCategory);
    FCategory->clear();
    for (int c = IfcFirstHeatedCategory; c <= IfcLastHeatedCategory; ++c)
      FCategory->addItem(BuildingCategoryName(c), c);
    FCategory->setCurrentIndex(FCategory->findData(FPlan.energyReferenceCategory));
  }
  showEraStoreys();
  fillGroups();
  fillMaterials();
  fillMembers();
  fillSpaces();
  updateState();
}

void TfmIfcImport::showEraStoreys() {
  QStringList storeys;
  for (const TIfcEraStorey& st : FPlan.eraStoreys) storeys << IfcEraStoreyText(st);
  storeys << FPlan.envelopeGaps;
  // Many lines (a model of hundreds of storeys) are not wrapped: the notes scroll, and a wrapped label of
  // thousands of words takes long to measure.
  FEraStoreys->setWordWrap(storeys.size() <= kIfcNotesLines);
  FEraStoreys->setText(storeys.join(u'\n'));
  FEraStoreys->setVisible(!storeys.isEmpty());
  showNotes();
}

// Where the energy reference area comes from, and, for one the user typed, the button that takes the
// computed one back.
void TfmIfcImport::showEraOrigin() {
  FEraOrigin->setText(u'(' + IfcFigureOriginText(FPlan.energyReferenceOrigin) + u')');
  FTakeComputedEra->setText(
      translated("IfcEraTakeComputed", "Reprendre la surface calculée (%1 m²)").arg(area(FComputedEra)));
  FTakeComputedEra->setVisible(FPlan.energyReferenceOrigin == TIfcFigureOrigin::Typed);
}

void TfmIfcImport::fillSpaces() {
  FSpaces->setRowCount(int(FPlan.spaces.size()));
  for (int r = 0; r < int(FPlan.spaces.size()); ++r) showSpace(r);
  FSpaces->resizeColumnsToContents();
  FSpacesTitle->setVisible(!FPlan.spaces.empty());
  FSpaces->setVisible(!FPlan.spaces.empty());
}

void TfmIfcImport::showSpace(int r) {
  const TIfcSpaceChoice& sp = FPlan.spaces[size_t(r)];
  textCell(FSpaces, r, scStorey,
           sp.storey >= 0 && sp.storey < int(FPlan.eraStoreys.size())
               ? FPlan.eraStoreys[size_t(sp.storey)].name
               : QString());
  textCell(FSpaces, r, scName, sp.name);
  choiceCell(FSpaces, r, scHeated,
             {translated("IfcSpaceUnheated", "non chauffé"), translated("IfcSpaceHeated", "chauffé")},
             sp.heating.heated ? 1 : 0);
  textCell(FSpaces, r, scWhy, IfcSpaceHeatingText(sp.heating));
}

QString TfmIfcImport::materialName(const QString& id) const {
  const TMaterial* m = FRegistry && !id.isEmpty() ? FRegistry->FindMaterial(id) : nullptr;
  return m ? m->DisplayName() : QString();
}

void TfmIfcImport::fillGroups() {
  FSituationTexts.clear();  // in the active language
  // The table grows with the slices (a table of thousands of rows takes long to show): at first, the rows
  // filled at once.
  FGroups->setRowCount(std::min(FGroups->rowCount(), int(FPlan.groups.size())));
  FFilled = 0;
  fillSlice(kIfcFirstRows);
  // Until the last slice, the columns as wide as the first rows' texts.
  if (filling()) fitGroupColumns();
}

bool TfmIfcImport::filling() const {
  return FFilled < int(FPlan.groups.size());
}

// The next rows of the groups' table, up to that many, with their U-values; the next slice asked for, or,
// after the last, the columns fitted to every row and OK enabled (when the plan lacks nothing).
void TfmIfcImport::fillSlice(int rows) {
  const int first = FFilled;
  const int end = std::min(int(FPlan.groups.size()), first + std::max(rows, 1));
  if (end > FGroups->rowCount()) FGroups->setRowCount(end);
  if (end > first) {
    // The library looked up once for the slice.
    const std::vector<std::optional<double>> u =
        FModel ? IfcGroupUValues(*FModel, FPlan, FRegistry, size_t(first), size_t(end - first))
               : std::vector<std::optional<double>>();
    // The cells filled without a signal each; the table is painted anew once.
    const QSignalBlocker quiet(FGroups->model());
    for (int r = first; r < end; ++r) {
      showGroup(r);
      fillUValues(r, size_t(r - first) < u.size() ? u[size_t(r - first)] : std::nullopt);
    }
  }
  FFilled = std::max(FFilled, end);
  FGroups->viewport()->update();
  if (filling()) {
    FFill->start();
    return;
  }
  FFill->stop();
  showPlaceholderNote();
  fitGroupColumns();
  if (isVisible()) fitColumnsToWidth();
  updateState();
  emit filled();
}

int TfmIfcImport::bearingConstruction(int group) const {
  const TIfcElementGroup& g = FPlan.groups[size_t(group)];
  const int c = g.isOpening() || !g.libraryConstruction.isEmpty() ? -1 : g.construction;
  return c < int(FPlan.constructions.size()) ? c : -1;
}

bool TfmIfcImport::hasBuildUpProposal(int group) const {
  const TIfcElementGroup& g = FPlan.groups[size_t(group)];
  return !g.isOpening() && g.buildUpUnknown && g.proposedConstruction >= 0 &&
         g.proposedConstruction < int(FPlan.constructions.size()) &&
         (g.construction < 0 || g.construction == g.proposedConstruction);
}

// The cells of a group's row but its U-values: its construction or frame, situation, outside layer and
// bearing layer as the plan holds them.
void TfmIfcImport::showGroup(int r) {
  const TIfcElementGroup& g = FPlan.groups[size_t(r)];
  textCell(FGroups, r, gcKind, IfcGroupKindText(g.kind));
  textCell(FGroups, r, gcName, g.name, g.name);
  if (g.isOpening()) {
    QStringList frames;
    for (int f = 0; f < IfcFrameCount; ++f)
      frames << IfcFrameText(TIfcFrame(f), g.kind == TIfcElementGroup::Kind::Door);
    choiceCell(FGroups, r, gcConstruction, frames, int(g.frame));
  } else if (hasBuildUpProposal(r)) {
    // The build-up the type's name spells, taken or not; else what stands instead (the library's
    // construction or nothing), and the library to choose from.
    const QString proposal =
        translated("IfcTakeBuildUp", "Proposé : %1")
            .arg(IfcBuildUpText(FPlan, FPlan.constructions[size_t(g.proposedConstruction)]));
    const QString instead = g.libraryConstruction.isEmpty()
                                ? translated("IfcBuildUpLeftOut", "Laissé de côté")
                                : g.libraryConstructionName;
    const bool taken = g.construction == g.proposedConstruction && g.libraryConstruction.isEmpty();
    choiceCell(FGroups, r, gcConstruction,
               {proposal, instead, translated("IfcChooseFromLibrary", "Choisir dans la bibliothèque…")},
               taken ? bcTaken : bcInstead, taken ? proposal : instead);
  } else if (g.construction >= 0 && g.libraryConstruction.isEmpty()) {
    const QString& name = FPlan.constructions[size_t(g.construction)].name;
    textCell(FGroups, r, gcConstruction, name, name);
  } else {
    buttonCell(FGroups, r, gcConstruction,
               g.libraryConstruction.isEmpty()
                   ? translated("IfcChooseConstruction", "Choisir… (sinon laissé de côté)")
                   : g.libraryConstructionName,
               bool(FChooseConstruction));
  }
  textCell(FGroups, r, gcCount, QString::number(g.count()));
  // A window's or door's area is that of one piece, the others' that of the whole group.
  textCell(FGroups, r, gcArea,
           g.isOpening() ? translated("IfcAreaEach", "%1 par pièce").arg(area(g.area))
                         : translated("IfcAreaTotal", "%1 au total").arg(area(g.area)));
  textCell(FGroups, r, gcAreaOrigin, IfcFigureOriginText(g.areaOrigin));
  if (FSituationTexts.size() != IfcSituationCount) {
    FSituationTexts.clear();
    for (int s = 0; s < IfcSituationCount; ++s) FSituationTexts << IfcSituationText(TIfcSituation(s));
  }
  const QStringList& situations = FSituationTexts;
  // Why the situation is proposed (taken at the start) or asked; none for the model's word.
  const bool asked = !g.situationFromModel;
  QString situationTip;
  if (asked && g.contradicted != TIfcSituation::Unknown) situationTip = IfcContradictionText(g.contradicted);
  if (asked && g.proposed != TIfcSituation::Unknown)
    situationTip =
        translated("IfcMissingNoHeatedSide", "aucun local chauffé de part et d'autre ; proposé :") + u' ' +
        IfcSituationText(g.proposed);
  if (asked && g.found != TIfcSituation::Unknown)
    situationTip = translated("IfcMissingFound", "le modèle n'en dit rien ; trouvé :") + u' ' +
                   IfcSituationText(g.found);
  choiceCell(FGroups, r, gcSituation, situations, int(g.situation), situationTip);
  // The outside layer of a construction of the model (of a floor or roof: the layer on top, said where it
  // was guessed from the layers' kinds), and the button that turns it round; the bearing layer: none or one
  // of its layers (by name), the current one saying where it comes from.
  const int c = bearingConstruction(r);
  const TIfcConstructionPlan* cp = c >= 0 ? &FPlan.constructions[size_t(c)] : nullptr;
  const bool roof = g.kind == TIfcElementGroup::Kind::Roof;
  if (cp && cp->layerSet >= 0 && !cp->outsideLayerName().isEmpty() &&
      (roof || g.kind == TIfcElementGroup::Kind::Floor)) {
    QString top = translated("IfcTopLayer", "en haut : %1").arg(cp->topLayerName(roof));
    if (cp->sideGuessed()) top += u' ' + translated("IfcTopGuessed", "(supposée d'après les matériaux)");
    buttonCell(FGroups, r, gcOutside, top + QStringLiteral("  ⇄"), true,
               translated("IfcTurnRoundTop", "Retourner : %1 en haut")
                   .arg(roof != cp->outsideFirst ? cp->firstLayerName : cp->lastLayerName));
  } else if (cp && cp->layerSet >= 0 && !cp->outsideLayerName().isEmpty())
    buttonCell(FGroups, r, gcOutside, cp->outsideLayerName() + QStringLiteral("  ⇄"), true,
               translated("IfcTurnRound", "Retourner : %1 à l'extérieur")
                   .arg(cp->outsideFirst ? cp->lastLayerName : cp->firstLayerName));
  else
    textCell(FGroups, r, gcOutside, QString());
  if (!cp) {
    textCell(FGroups, r, gcBearing, QString());
    return;
  }
  QStringList bearing{translated("IfcBearingNone", "aucune")};
  QStringList names{QString()};
  for (const QString& name : cp->layerNames)
    if (!name.isEmpty() && !names.contains(name)) {
      names << name;
      bearing << name;
    }
  const int current = std::max(0, int(names.indexOf(cp->bearingLayerName())));
  QStringList notes;
  if (cp->bearingOrigin == TIfcBearingOrigin::Kind) notes << translated("IfcBearingProposed", "proposée");
  if (cp->bearingOrigin == TIfcBearingOrigin::Model)
    notes << translated("IfcBearingFromModel", "selon le modèle");
  if (cp->modelSaysNotBearing) notes << translated("IfcBearingModelSaysNot", "le modèle : non porteur");
  if (!notes.isEmpty()) {
    const QString join = translated("ListJoin", "%1 ; %2");
    QString joined = notes.front();
    for (qsizetype k = 1; k < notes.size(); ++k) joined = join.arg(joined, notes[k]);
    bearing[current] += QStringLiteral(" (") + joined + u')';
  }
  choiceCell(FGroups, r, gcBearing, bearing, current);
}

// The rows of every group of a construction of the model (its outside and bearing layers show on each).
void TfmIfcImport::showGroupsOf(int construction) {
  // The rows not filled yet show it when they are.
  for (int r = 0; r < FFilled && r < int(FPlan.groups.size()); ++r)
    if (bearingConstruction(r) == construction) showGroup(r);
}

void TfmIfcImport::cellChosen(const QModelIndex& index, int choice) {
  const int r = index.row();
  if (index.model() == FSpaces->model()) {
    if (index.column() != scHeated || r < 0 || r >= int(FPlan.spaces.size()) || choice < 0 || choice > 1)
      return;
    TIfcSpaceChoice& sp = FPlan.spaces[size_t(r)];
    // What the model told, chosen again, is the model's word again.
    sp.heating = (choice == 1) == sp.found.heated
                     ? sp.found
                     : TIfcSpaceHeating{choice == 1, TIfcSpaceReason::Chosen, {}};
    // An area the user typed stays until the user takes the computed one.
    const bool typed = FPlan.energyReferenceOrigin == TIfcFigureOrigin::Typed;
    const double typedEra = FPlan.energyReferenceArea;
    IfcRecountEnergyReference(FPlan);
    FComputedEra = FPlan.energyReferenceArea;
    if (typed) FPlan.energyReferenceArea = typedEra;
    showSpace(r);
    showEraStoreys();
    {
      const QSignalBlocker quiet(FEra);
      FEra->setValue(FPlan.energyReferenceArea);
    }
    showEraOrigin();
    followSpaceHeating();
    updateState();
    return;
  }
  if (index.model() != FGroups->model() || r < 0 || r >= FFilled || r >= int(FPlan.groups.size()) ||
      choice < 0)
    return;
  TIfcElementGroup& g = FPlan.groups[size_t(r)];
  switch (index.column()) {
    case gcConstruction:
      if (hasBuildUpProposal(r)) {
        if (choice == bcLibrary) {
          chooseConstruction(r);
          // Cancelled, the cell shows what it held.
          showGroup(r);
          return;
        }
        if (choice == bcTaken) {
          g.construction = g.proposedConstruction;
          g.libraryConstruction.clear();
          g.libraryConstructionName.clear();
        } else if (choice == bcInstead) {
          g.construction = -1;
        } else {
          return;
        }
        showGroup(r);
        fillUValues(r);
        showChoiceEffect(r);
        fitGroupColumns();
        fitColumnsToWidth();
        updateState();
        return;
      }
      if (!g.isOpening() || choice >= IfcFrameCount) return;
      g.frame = TIfcFrame(choice);
      showGroup(r);
      break;
    case gcSituation:
      if (choice >= IfcSituationCount) return;
      g.situation = TIfcSituation(choice);
      if (FSituationSet.size() < FPlan.groups.size()) FSituationSet.resize(FPlan.groups.size(), false);
      FSituationSet[size_t(r)] = true;
      showGroup(r);
      fillUValues(r);
      showChoiceEffect(r);
      updateState();
      break;
    case gcBearing: {
      const int c = bearingConstruction(r);
      if (c < 0) return;
      TIfcConstructionPlan& cp = FPlan.constructions[size_t(c)];
      QStringList names{QString()};
      for (const QString& name : cp.layerNames)
        if (!name.isEmpty() && !names.contains(name)) names << name;
      if (choice >= names.size()) return;
      cp.setBearingLayer(names[choice]);
      // The other groups of the construction show the choice too.
      showGroupsOf(c);
      break;
    }
    default:
      break;
  }
}

// The groups' situations the user has not set follow the spaces' heating (the user's choices): their rows
// show it, and the groups split off get rows of their own.
void TfmIfcImport::followSpaceHeating() {
  if (!FModel) return;
  const size_t before = FPlan.groups.size();
  const std::vector<int> changed = IfcFollowSpaceHeating(*FModel, FPlan, FSituationSet);
  FSituationSet.resize(FPlan.groups.size(), false);
  for (const int g : changed)
    if (g < FFilled) {
      showGroup(g);
      fillUValues(g);
    }
  // The groups added get their rows with the slices; after the last slice, with one more.
  if (FPlan.groups.size() > before && !FFill->isActive()) fillSlice(kIfcSliceRows);
}

void TfmIfcImport::cellPressed(const QModelIndex& index) {
  const int r = index.row();
  if (index.model() == FMaterials->model()) {
    if (index.column() == mcReplace) replaceMaterial(r);
    return;
  }
  if (index.model() != FGroups->model() || r < 0 || r >= FFilled || r >= int(FPlan.groups.size())) return;
  if (index.column() == gcConstruction) chooseConstruction(r);
  if (index.column() == gcOutside && bearingConstruction(r) >= 0) {
    turnRound(bearingConstruction(r));
    showChoiceEffect(r);
  }
}

// The columns as wide as their texts (the name and the construction within a cap).
void TfmIfcImport::fitGroupColumns() {
  FGroupWidths = oneLineWidths(FGroups);
  const int textCap = FGroups->fontMetrics().averageCharWidth() * kIfcTextColumnChars;
  for (const int column : {int(gcName), int(gcConstruction)})
    FGroupWidths[size_t(column)] = std::min(FGroupWidths[size_t(column)], textCap);
  FGroupLeast = leastWidths(FGroups, FGroupWidths, kGroupWrapping);
  // The name and construction, cut at their cap already, may be cut to half of it.
  FGroupCutLeast = FGroupLeast;
  for (const int column : {int(gcName), int(gcConstruction)})
    FGroupCutLeast[size_t(column)] = std::min(FGroupLeast[size_t(column)], textCap / kIfcWrappedLines);
  for (int c = 0; c < FGroups->columnCount(); ++c) FGroups->setColumnWidth(c, FGroupWidths[size_t(c)]);
}

void TfmIfcImport::setModel(const TIfcModel* model) {
  FModel = model;
  fillAllUValues();
  fitGroupColumns();
  if (!isVisible()) fitToScreen();
}

// The notes' area shows while it has something to say.
void TfmIfcImport::showNotes() {
  FNotes->setVisible(!FEraStoreys->isHidden() || !FMissing->isHidden() || !FPlaceholders->isHidden());
}

void TfmIfcImport::fillUValues(int group) {
  if (group < 0 || group >= int(FPlan.groups.size())) return;
  const TIfcElementGroup& g = FPlan.groups[size_t(group)];
  fillUValues(group, FModel ? IfcGroupUValue(*FModel, FPlan, g, FRegistry) : std::nullopt);
  showPlaceholderNote();
}

// The U of every group whose row is filled, the library looked up once for all of them (the other rows get
// theirs when they are filled).
void TfmIfcImport::fillAllUValues() {
  const int rows = std::min({FFilled, FGroups->rowCount(), int(FPlan.groups.size())});
  const std::vector<std::optional<double>> u =
      FModel && rows > 0 ? IfcGroupUValues(*FModel, FPlan, FRegistry, 0, size_t(rows))
                         : std::vector<std::optional<double>>();
  {
    const QSignalBlocker quiet(FGroups->model());
    for (int r = 0; r < rows; ++r) fillUValues(r, size_t(r) < u.size() ? u[size_t(r)] : std::nullopt);
  }
  FGroups->viewport()->update();
  showPlaceholderNote();
}

// The line that explains the placeholder mark, while a U-value shown carries it.
void TfmIfcImport::showPlaceholderNote() {
  bool marked = false;
  for (int r = 0; r < FGroups->rowCount() && !marked; ++r)
    if (const QTableWidgetItem* u = FGroups->item(r, gcComputedU)) marked = u->data(PlaceholderRole).toBool();
  FPlaceholders->setText(QString(PlaceholderMark) + u' ' +
                         translated("IfcUPlaceholderNote",
                                    "U calculé avec les valeurs provisoires (λ 1 W/(m·K)) d'un matériau sans "
                                    "équivalent dans la bibliothèque (« Remplacer… » lui en donne un)."));
  FPlaceholders->setVisible(marked);
  showNotes();
}

void TfmIfcImport::fillUValues(int group, std::optional<double> u) {
  if (group < 0 || group >= int(FPlan.groups.size()) || group >= FGroups->rowCount()) return;
  const TIfcElementGroup& g = FPlan.groups[size_t(group)];
  const bool computed = u.has_value();
  const double uValue = u.value_or(0);
  const QString stated = IfcStatedUText(g);
  QTableWidgetItem* statedItem = textCell(FGroups, group, gcStatedU, stated);
  if (computed && IfcStatedUDiffers(g, uValue)) {
    // The difference of the stated value farthest from the computed one, in per cent.
    const double far =
        std::fabs(g.statedUMin - uValue) > std::fabs(g.statedUMax - uValue) ? g.statedUMin : g.statedUMax;
    const long percent = std::lround((far - uValue) / uValue * 100);
    statedItem->setText(stated + QStringLiteral(" (") + (percent > 0 ? QStringLiteral("+") : QString()) +
                        QLocale().toString(qlonglong(percent)) + QStringLiteral(" %)"));
    statedItem->setForeground(kMarkColour);
    statedItem->setToolTip(
        translated("IfcStatedUDiffers", "Écart de plus de 10 % avec la valeur U calculée"));
  }
  // A U-value computed with a placeholder's values is marked, the materials named in its tip.
  const QStringList placeholders =
      computed && FModel ? IfcGroupPlaceholderMaterials(*FModel, FPlan, g) : QStringList();
  QTableWidgetItem* computedItem =
      textCell(FGroups, group, gcComputedU, computed ? QLocale().toString(uValue, 'f', 3) : QString());
  if (!placeholders.isEmpty()) {
    computedItem->setText(computedItem->text() + u' ' + PlaceholderMark);
    computedItem->setForeground(kMarkColour);
    computedItem->setToolTip(translated("IfcUPlaceholderTip",
                                        "Calculé avec les valeurs provisoires (λ 1 W/(m·K)) de matériaux "
                                        "sans équivalent dans la bibliothèque :") +
                             u' ' + placeholders.join(QStringLiteral(", ")));
  }
  computedItem->setData(PlaceholderRole, !placeholders.isEmpty());
}

void TfmIfcImport::fillMaterials() {
  FMaterials->setRowCount(int(FPlan.materials.size()));
  const QStringList thicknesses = IfcMaterialThicknessTexts(FPlan, FRegistry);
  for (int r = 0; r < int(FPlan.materials.size()); ++r) {
    const TIfcMaterialChoice& c = FPlan.materials[size_t(r)];
    textCell(FMaterials, r, mcName, c.name, c.name);
    textCell(FMaterials, r, mcThickness, thicknesses.value(r));
    // The first user and how many more; the whole list in the tip.
    const QString more = c.usedBy.size() > 1
                             ? QStringLiteral(" (+%1)").arg(QLocale().toString(c.usedBy.size() - 1))
                             : QString();
    textCell(FMaterials, r, mcUsedBy, c.usedBy.value(0) + more, c.usedBy.join(u'\n'));
    const QString proposal =
        c.libraryId.isEmpty() && c.air ? translated("IfcAirLayer", "Lame d'air") : materialName(c.libraryId);
    QTableWidgetItem* proposed = textCell(FMaterials, r, mcProposal, proposal, proposal);
    // A library material linked to no LCA data set leaves the layer out of the LCA as well.
    const TMaterial* chosen =
        FRegistry && !c.libraryId.isEmpty() ? FRegistry->FindMaterial(c.libraryId) : nullptr;
    const bool noLCAData = chosen && c.layered && !chosen->IsAir() &&
                           !chosen->IsLCAOk(dmTharmel() ? dmTharmel()->LCAGetDataVersion() : datKBOB2022v7);
    if ((c.libraryId.isEmpty() && !c.air && c.layered) || noLCAData) proposed->setForeground(kMarkColour);
    QString origin = c.libraryId.isEmpty() && c.air ? QString() : matchText(c.origin, c.layered);
    if (noLCAData) origin += QStringLiteral(" – ") + translated("IfcNoLCAData", "sans données d'écobilan");
    textCell(FMaterials, r, mcOrigin, origin, proposalWhyTip(c, origin));
    buttonCell(FMaterials, r, mcReplace, translated("IfcReplaceMaterial", "Remplacer…"),
               bool(FChooseMaterial));
  }
  FMaterialWidths = oneLineWidths(FMaterials);
  FMaterialLeast = leastWidths(FMaterials, FMaterialWidths, kMaterialWrapping);
  for (int c = 0; c < FMaterials->columnCount(); ++c)
    FMaterials->setColumnWidth(c, FMaterialWidths[size_t(c)]);
}

// The groups left out unless the user gives them something (a construction), one line each: the review
// names every group that still lacks something, beside what OK waits for (IfcPlanMissing).
QStringList TfmIfcImport::leftOutLines() const {
  QStringList out;
  for (const TIfcAsked& a : IfcPlanAsked(FPlan))
    if (a.what == TIfcAskedWhat::Construction) out << IfcAskedText(FPlan, a);
  return out;
}

void TfmIfcImport::updateState() {
  QStringList missing = IfcPlanMissing(FPlan);
  // The plan is created once the user has seen every row.
  okButton()->setEnabled(missing.isEmpty() && !filling());
  QStringList leftOut = leftOutLines();
  if (leftOut.size() > kIfcMissingShown) {
    const qsizetype more = leftOut.size() - kIfcMissingShown;
    leftOut =
        leftOut.mid(0, kIfcMissingShown) +
        QStringList{translated("IfcMissingMore", "… et %1 de plus").arg(QLocale().toString(qlonglong(more)))};
  }
  // Of a long list, the first lines and the last (the energy reference area, when it is missing) are shown:
  // the table marks every open situation.
  if (missing.size() > kIfcMissingShown) {
    const qsizetype more = missing.size() - kIfcMissingShown;
    missing =
        missing.mid(0, kIfcMissingShown - 1) +
        QStringList{translated("IfcMissingMore", "… et %1 de plus").arg(QLocale().toString(qlonglong(more))),
                    missing.last()};
  }
  QStringList lines;
  if (!missing.isEmpty())
    lines << translated("IfcMissingTitle", "À préciser avant de créer le projet :") + u' ' +
                 missing.join(QStringLiteral("; "));
  if (!leftOut.isEmpty())
    lines << translated("IfcAskedTitle", "À préciser, sinon laissé de côté :") + u' ' +
                 leftOut.join(QStringLiteral("; "));
  FMissing->setText(lines.join(u'\n'));
  FMissing->setVisible(!lines.isEmpty());
  showNotes();
}

void TfmIfcImport::chooseConstruction(int group) {
  if (!FChooseConstruction || group < 0 || group >= int(FPlan.groups.size())) return;
  TIfcElementGroup& g = FPlan.groups[size_t(group)];
  QString id = g.libraryConstruction, name;
  const TParentEnveloppeType type = g.kind == TIfcElementGroup::Kind::Roof    ? evtp_roof
                                    : g.kind == TIfcElementGroup::Kind::Floor ? evtp_floor
                                                                              : evtp_wall;
  if (!FChooseConstruction(this, type, id, name) || id.isEmpty()) return;
  g.libraryConstruction = id;
  g.libraryConstructionName = name.isEmpty() ? id : name;
  showGroup(group);
  fillUValues(group);
  showChoiceEffect(group);
  fitGroupColumns();
  fitColumnsToWidth();
  updateState();
}

void TfmIfcImport::turnRound(int construction) {
  if (construction < 0 || construction >= int(FPlan.constructions.size())) return;
  TIfcConstructionPlan& c = FPlan.constructions[size_t(construction)];
  c.outsideFirst = !c.outsideFirst;
  showGroupsOf(construction);
}

void TfmIfcImport::replaceMaterial(int material) {
  if (!FChooseMaterial || material < 0 || material >= int(FPlan.materials.size())) return;
  QString id = FPlan.materials[size_t(material)].libraryId;
  if (!FChooseMaterial(this, id) || id.isEmpty()) return;
  FPlan.materials[size_t(material)].libraryId = id;
  FPlan.materials[size_t(material)].origin = TIfcMatchOrigin::User;
  fillMaterials();
  fillMembers();
  fillAllUValues();
  fitColumnsToWidth();
}

// The line under the groups' table that says what the user's last choice makes of its group (empty until a
// choice is made). It keeps its line from the start: the table above does not move under the user's pointer
// when the first choice fills it.
void TfmIfcImport::addChoiceLine(QVBoxLayout* layout) {
  FChoiceEffect = new QLabel(this);
  FChoiceEffect->setObjectName(QStringLiteral("lbIfcChoiceEffect"));
  FChoiceEffect->setWordWrap(true);
  FChoiceEffect->setMinimumHeight(fontMetrics().lineSpacing());
  layout->addWidget(FChoiceEffect);
}

// What a choice makes of its group, as the project will compute it: the U of its construction and the
// impacts of its element over the study period, each indicator with its unit.
void TfmIfcImport::showChoiceEffect(int group) {
  if (group < 0 || group >= int(FPlan.groups.size())) return;
  const TIfcElementGroup& g = FPlan.groups[size_t(group)];
  const std::optional<double> u = FModel ? IfcGroupUValue(*FModel, FPlan, g, FRegistry) : std::nullopt;
  const std::optional<TLCAImpacts> lca = FModel ? IfcGroupLCA(*FModel, FPlan, g, FRegistry) : std::nullopt;
  const QString none = QStringLiteral("—");
  QStringList impacts;
  TdmLCA* data = dmLCA();
  if (lca && data)
    for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos)
      impacts << data->GetIndicatorName(pos) + u' ' + QLocale().toString((*lca)[pos], 'f', 0) + u' ' +
                     data->GetIndicatorUnit(pos, false, false, true, true);
  FChoiceEffect->setText(translated("IfcChoiceEffect", "%1 : U %2 W/(m²·K) ; écobilan du groupe : %3")
                             .arg(g.name, u ? QLocale().toString(*u, 'f', 3) : none,
                                  impacts.isEmpty() ? none : impacts.join(QStringLiteral(", "))));
}

void TfmIfcImport::okClicked() {
  if (filling() || !IfcPlanMissing(FPlan).isEmpty()) return;
  TTharmelServices* s = dmTharmel();
  const QStringList out = IfcLayersOutOfLCA(FPlan, FRegistry, s ? s->LCAGetDataVersion() : datKBOB2022v7);
  if (!out.isEmpty()) {
    const QString question =
        translated("IfcAskLayersOut",
                   "Ces couches resteront hors de l'écobilan du bâtiment ; les autres couches de leurs "
                   "éléments comptent. Un matériau sans équivalent compte dans la valeur U avec des valeurs "
                   "provisoires (λ 1 W/(m·K)). Créer le projet quand même ?") +
        u'\n' + out.join(u'\n');
    if (!s || s->MessageDlgEx(QString(), question, TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) != mbYes)
      return;
  }
  accept();
}
