/*
 * Adjusts Qt widgets from outside and adds a few widget classes, an image scaler and a CSV export.
 * Most functions do their work at once; where a size must follow later changes, they create a
 * small QObject that watches the combo box, header or view and is destroyed with it as its child.
 * The two header helpers answer a burst of value signals through a zero-interval timer, so they
 * measure once when control returns to the event loop. They connect to the model present at their
 * creation, so the model has to be set beforehand.
 */
#include "uControlHelpers.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QMessageBox>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>
#include <cfenv>
#include <cmath>

#include "uDicoText.h"
#include "uHelpersFiles.h"
#include "uWriteFailure.h"

// Depth first: a child gets its own state before its children are visited. With enable = true an
// unchecked group box stays enabled itself, so that it can be ticked, while its children get true
// && false = false, and the recursion carries that down to grandchildren. Inner calls pass false
// for includeContainer because the child has already been set.
void EnableControls(QWidget* container, bool enable, bool includeContainer) {
  if (!container) return;
  const QList<QWidget*> children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) {
    child->setEnabled(enable);
    if (child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) continue;
    const auto* box = qobject_cast<QGroupBox*>(child);
    if (box && box->isCheckable())
      EnableControls(child, enable && box->isChecked(), false);
    else
      EnableControls(child, enable, false);
  }
  if (includeContainer) container->setEnabled(enable);
}

namespace {

// Gives its box the policy that follows the texts at the box's first showing, then goes.
class TAdjustComboWhenShown : public QObject {
 public:
  explicit TAdjustComboWhenShown(QComboBox* combo) : QObject(combo), FCombo(combo) {
    combo->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FCombo && event->type() == QEvent::Show) {
      // The filter is taken off first, and the object goes by deleteLater because it is still
      // running its own handler here; deleting it at once would pull it away from under the call.
      FCombo->removeEventFilter(this);
      FCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      deleteLater();
    }
    return false;
  }

 private:
  QComboBox* FCombo;
};

}  // namespace

void AdjustComboToContentsWhenShown(QComboBox* combo) {
  if (!combo) return;
  if (combo->isVisible())
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  else
    new TAdjustComboWhenShown(combo);
}

void FitComboDropDownWidth(QComboBox* combo) {
  if (!combo) return;
  const QFontMetrics fm(combo->view() ? combo->view()->font() : combo->font());
  int widest = 0;
  for (int i = 0; i < combo->count(); ++i)
    widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
  // A widest text of 120 gives 150 on a box 100 wide, and 200 on a box 200 wide.
  const int w = std::max(widest + 30, combo->width());
  if (combo->view()) combo->view()->setMinimumWidth(w);
}

// ---------------------------------------------------------------------------------------------------------

QSize TMenuToolButton::sizeHint() const {
  QSize hint = QToolButton::sizeHint();
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // Only where the mark shares the face with a text alone; with MenuButtonPopup the arrow has a
  // part of its own. A mark of 12 pixels adds 24, which keeps the centred caption clear of it.
  if ((option.features & QStyleOptionToolButton::HasMenu) &&
      !(option.features & QStyleOptionToolButton::MenuButtonPopup) &&
      option.toolButtonStyle == Qt::ToolButtonTextOnly)
    hint.rwidth() += 2 * style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
  return hint;
}

TTabableHintWindow::TTabableHintWindow(QWidget* parent) : QWidget(parent, Qt::ToolTip) {
  QFont f = QToolTip::font();
  f.setFamily(QStringLiteral("Arial"));
  setFont(f);
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
}

int TTabableHintWindow::textFlags() const {
  return Qt::TextExpandTabs | Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
}

QRect TTabableHintWindow::CalcHintRect(int maxWidth, const QString& hint) const {
  // The height of 0 is no limit: the bounding rectangle grows downwards as lines wrap. The
  // additions cover the offset of 2 that paintEvent gives the text; a text of 100 by 15 makes a
  // window of 106 by 17.
  const QRect r = fontMetrics().boundingRect(QRect(0, 0, maxWidth, 0), textFlags(), hint);
  return QRect(0, 0, r.width() + 6, r.height() + 2);
}

void TTabableHintWindow::ActivateHint(const QPoint& globalPos, int maxWidth, const QString& hint) {
  FHint = hint;
  const QRect r = CalcHintRect(maxWidth, hint);
  setGeometry(QRect(globalPos, r.size()));
  show();
  update();
}

void TTabableHintWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::ToolTipText));
  p.setBrush(Qt::NoBrush);
  const QRect r = rect().adjusted(2, 2, 0, 0);
  int flags = textFlags();
  if (layoutDirection() == Qt::RightToLeft) flags = (flags & ~Qt::AlignLeft) | Qt::AlignRight;
  p.drawText(r, flags, FHint);
}

// ---------------------------------------------------------------------------------------------------------

void CloneControl(QWidget* source, QWidget* target, const QString& targetName) {
  if (!source || !target) return;
  const QMetaObject* mo = source->metaObject();
  const QMetaObject* tmo = target->metaObject();
  for (int i = 0; i < mo->propertyCount(); ++i) {
    const QMetaProperty p = mo->property(i);
    if (!p.isWritable() || !p.isStored() || qstrcmp(p.name(), "objectName") == 0) continue;
    // Looked up by name in the target's own class, so source and target may differ in class; a
    // property the target does not have is skipped.
    const int ti = tmo->indexOfProperty(p.name());
    if (ti < 0) continue;
    tmo->property(ti).write(target, p.read(source));
  }
  for (const QByteArray& name : source->dynamicPropertyNames())
    target->setProperty(name, source->property(name));
  target->setObjectName(targetName);
}

// ---------------------------------------------------------------------------------------------------------

void ResizeBitmapBilinear(QImage& bitmap, int width, int height) {
  if (bitmap.isNull() || width < 1 || height < 1) return;
  const QImage src = bitmap.convertToFormat(QImage::Format_RGB888);
  const int W = src.width(), H = src.height();
  QImage dst(width, height, QImage::Format_RGB888);
  // nearbyint follows the thread's current rounding mode, so nearest (2.5 gives 2) is set for the
  // loop and the caller's mode is put back after it. A return in between would leave the mode
  // changed for the caller.
  const int oldRound = std::fegetround();
  std::fesetround(FE_TONEAREST);
  // From four source columns to eight, xScale is 3 / 8 = 0.375, so x = 7 samples 2.625: column 2
  // with weight 0.375 and column 3 with 0.625. A single source column gives scale 0, and i1 is
  // held at 0.
  const float xScale = float(W - 1) / float(width), yScale = float(H - 1) / float(height);
  for (int y = 0; y < height; ++y) {
    const float sy = float(y) * yScale;
    const int j = int(sy);
    const float fy = sy - float(j);
    const int j1 = std::min(j + 1, H - 1);
    const uchar* row0 = src.constScanLine(j);
    const uchar* row1 = src.constScanLine(j1);
    uchar* out = dst.scanLine(y);
    for (int x = 0; x < width; ++x) {
      const float sx = float(x) * xScale;
      const int i = int(sx);
      const float fx = sx - float(i);
      const int i1 = std::min(i + 1, W - 1);
      const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
      for (int c = 0; c < 3; ++c) {
        const float v = float(row0[3 * i + c]) * w00 + float(row0[3 * i1 + c]) * w10 +
                        float(row1[3 * i + c]) * w01 + float(row1[3 * i1 + c]) * w11;
        out[3 * x + c] = uchar(std::clamp(std::nearbyint(v), 0.0f, 255.0f));
      }
    }
  }
  std::fesetround(oldRound);
  bitmap = dst;
}

// ---------------------------------------------------------------------------------------------------------

namespace {

QString csvCell(const QVariant& v) {
  QString t = CSVFormulaSafe(v.toString());
  // Doubled before the outer pair is added, which must stay single. The quoting also lets a value
  // hold a semicolon or a line break without splitting the row.
  t.replace(u'"', QStringLiteral("\"\""));
  return u'"' + t + u'"';
}

QString csvLine(const QAbstractItemModel* m, int columns, const QModelIndex& parent, int row) {
  QStringList cells;
  for (int c = 0; c < columns; ++c) cells << csvCell(m->data(m->index(row, c, parent), Qt::DisplayRole));
  return cells.join(u';');
}

}  // namespace

bool ExportTreeToCSV(QTreeView* tree, const QString& fileName, bool allChildren, QString* message) {
  const QAbstractItemModel* m = tree ? tree->model() : nullptr;
  if (!m || m->columnCount() == 0) return false;
  const int columns = m->columnCount();
  QStringList lines;
  QStringList captions;
  for (int c = 0; c < columns; ++c) captions << csvCell(m->headerData(c, Qt::Horizontal, Qt::DisplayRole));
  lines << captions.join(u';');
  for (int r = 0; r < m->rowCount(); ++r) {
    lines << csvLine(m, columns, QModelIndex(), r);
    const QModelIndex top = m->index(r, 0);
    const int children = m->rowCount(top);
    // Two levels only: deeper rows are not written. For a row with three children allChildren
    // writes three lines, otherwise min(3, 1) = 1; a row without children adds none either way.
    for (int k = 0; k < (allChildren ? children : std::min(children, 1)); ++k)
      lines << csvLine(m, columns, top, k);
  }
  QByteArray bytes("\xEF\xBB\xBF");
  bytes += (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
  QSaveFile file(fileName);
  // QSaveFile writes to a temporary file and replaces the target at commit, so a failure in any of
  // the three steps leaves an existing file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    const QString error = FileNotWrittenText(fileName, file.errorString());
    if (message)
      *message = error;
    else
      QMessageBox::warning(tree, QString(), error);
    return false;
  }
  const QString done = translated("msgCSVExportCompleted", "Exportation CSV terminée :") + u' ' + fileName;
  if (message)
    *message = done;
  else
    QMessageBox::information(tree, QString(), done);
  return true;
}

namespace {

// Widens the sections of a header to their titles (see FitSectionsToTitles); a child of the header.
class TSectionTitleFit : public QObject {
 public:
  explicit TSectionTitleFit(QHeaderView* header) : QObject(header), FHeader(header) {
    header->installEventFilter(this);
    connect(header, &QHeaderView::sectionCountChanged, this, &TSectionTitleFit::apply);
    if (QAbstractItemModel* m = header->model()) {
      connect(m, &QAbstractItemModel::headerDataChanged, this, &TSectionTitleFit::apply);
      // New values: once, when the filling is over.
      FValues.setSingleShot(true);
      // Starting a running timer restarts it, so a thousand signals from one filling end in a
      // single apply.
      FValues.setInterval(0);
      connect(&FValues, &QTimer::timeout, this, &TSectionTitleFit::apply);
      connect(m, &QAbstractItemModel::modelReset, &FValues, qOverload<>(&QTimer::start));
      connect(m, &QAbstractItemModel::layoutChanged, &FValues, qOverload<>(&QTimer::start));
      connect(m, &QAbstractItemModel::rowsInserted, &FValues, qOverload<>(&QTimer::start));
      connect(m, &QAbstractItemModel::dataChanged, &FValues, qOverload<>(&QTimer::start));
    }
    apply();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FHeader && (event->type() == QEvent::Show || event->type() == QEvent::FontChange ||
                               event->type() == QEvent::StyleChange))
      apply();
    return false;
  }

 private:
  void apply() {
    // The values of a column (the rows shown) count for the columns of a list or tree.
    const auto* view = FHeader->orientation() == Qt::Horizontal
                           ? qobject_cast<const QAbstractItemView*>(FHeader->parentWidget())
                           : nullptr;
    for (int s = 0; s < FHeader->count(); ++s) {
      // Other modes leave the width to the header or to a helper such as TStretchToContents, which
      // uses Fixed. Among the rest, a title of 60 and values of 85 want 85: a section at 70 is
      // widened, one at 120 is kept.
      if (FHeader->isSectionHidden(s) || FHeader->sectionResizeMode(s) != QHeaderView::Interactive) continue;
      const int want = std::max(FHeader->sectionSizeHint(s), view ? view->sizeHintForColumn(s) : 0);
      if (FHeader->sectionSize(s) < want) FHeader->resizeSection(s, want);
    }
  }
  QHeaderView* FHeader;
  QTimer FValues;
};

// Keeps a stretching column of a table or tree (see StretchColumnToContents) at the room the other columns
// leave, and never narrower than its title and its values. A child of the view.
// The values' width is measured once and kept until the model, the view's font, style or icon size, a row's
// visibility or the view's model change, and at most until control returns to the event loop: the other
// columns' resizes and the viewport's do not change it. A table with more rows than its header measures
// (resizeContentsPrecision) and a tree are measured each time: which rows count depends on the scrolling.
class TStretchToContents : public QObject {
 public:
  TStretchToContents(QAbstractItemView* view, QHeaderView* header, int column)
      : QObject(view), FView(view), FViewport(view->viewport()), FHeader(header), FColumn(column) {
    // Fixed keeps the user and the header's own layout from sizing the column, while resizeSection
    // in apply still works.
    header->setSectionResizeMode(column, QHeaderView::Fixed);
    FViewport->installEventFilter(this);
    view->installEventFilter(this);
    // A view being destroyed loses its header and viewport before a model of its own, which still signals.
    for (QObject* part : {static_cast<QObject*>(header), static_cast<QObject*>(FViewport)})
      connect(part, &QObject::destroyed, this, [this] { FGone = true; });
    connect(header, &QHeaderView::sectionResized, this, [this](int section) {
      if (section != FColumn) apply();
    });
    connect(header, &QHeaderView::sectionCountChanged, this, &TStretchToContents::apply);
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
      connect(tree, &QTreeView::expanded, this, &TStretchToContents::apply);
      connect(tree, &QTreeView::collapsed, this, &TStretchToContents::apply);
    }
    connect(view, &QAbstractItemView::iconSizeChanged, this, &TStretchToContents::forgetValues);
    if (auto* table = qobject_cast<QTableView*>(view)) {
      FTable = table;
      // A row hidden or shown again (its height to or from zero).
      connect(table->verticalHeader(), &QHeaderView::sectionResized, this,
              [this](int, int before, int after) {
                if ((before == 0) != (after == 0)) forgetValues();
              });
    }
    FExpiry.setSingleShot(true);
    // Bounds the life of the kept width: valuesWidth starts this timer when it stores a width, and
    // the timeout drops it. Several apply calls in one go share one measure, yet a change that
    // sent no signal cannot leave an old width in use for long.
    FExpiry.setInterval(0);
    connect(&FExpiry, &QTimer::timeout, this, &TStretchToContents::forgetValues);
    if (QAbstractItemModel* m = view->model()) {
      // Forgotten before a change of rows or columns, so that no measure during the change reads it.
      using M = QAbstractItemModel;
      connect(m, &M::modelAboutToBeReset, this, &TStretchToContents::forgetValues);
      connect(m, &M::layoutAboutToBeChanged, this, &TStretchToContents::forgetValues);
      connect(m, &M::rowsAboutToBeInserted, this, &TStretchToContents::forgetValues);
      connect(m, &M::rowsAboutToBeRemoved, this, &TStretchToContents::forgetValues);
      connect(m, &M::rowsAboutToBeMoved, this, &TStretchToContents::forgetValues);
      connect(m, &M::columnsAboutToBeInserted, this, &TStretchToContents::forgetValues);
      connect(m, &M::columnsAboutToBeRemoved, this, &TStretchToContents::forgetValues);
      connect(m, &M::columnsAboutToBeMoved, this, &TStretchToContents::forgetValues);
      connect(m, &M::dataChanged, this, &TStretchToContents::forgetValues);
      // Values: once, when the filling is over (a grid filled cell by cell signals each cell, and each
      // measure reads the column's rows).
      FValues.setSingleShot(true);
      FValues.setInterval(0);
      connect(&FValues, &QTimer::timeout, this, &TStretchToContents::apply);
      connect(m, &QAbstractItemModel::modelReset, &FValues, qOverload<>(&QTimer::start));
      connect(m, &QAbstractItemModel::layoutChanged, &FValues, qOverload<>(&QTimer::start));
      connect(m, &QAbstractItemModel::rowsInserted, &FValues, qOverload<>(&QTimer::start));
      connect(m, &QAbstractItemModel::rowsRemoved, &FValues, qOverload<>(&QTimer::start));
      connect(m, &QAbstractItemModel::dataChanged, &FValues, qOverload<>(&QTimer::start));
      connect(m, &QAbstractItemModel::headerDataChanged, &FValues, qOverload<>(&QTimer::start));
    }
    apply();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (FGone) return false;
    if (watched == FView) {
      const QEvent::Type t = event->type();
      if (t == QEvent::FontChange || t == QEvent::StyleChange || t == QEvent::LayoutDirectionChange)
        forgetValues();
    } else if (watched == FViewport && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
      apply();
    }
    return false;
  }

 private:
  // -1 marks that nothing is kept, since 0 is a valid width.
  void forgetValues() { FValuesWidth = -1; }

  // The width of the column's values, measured again only when they may have changed.
  int valuesWidth() {
    if (FValuesWidth >= 0 && FValuesModel == FView->model()) return FValuesWidth;
    const int width = FView->sizeHintForColumn(FColumn);
    const int precision = FTable ? FTable->horizontalHeader()->resizeContentsPrecision() : 0;
    const QAbstractItemModel* m = FView->model();
    // With a precision of 1000 the width of 800 rows is kept, since scrolling does not change
    // which rows are measured; that of 1200 rows is not. A negative precision measures all rows,
    // so the width is kept at any count. For a tree or list FTable is null and nothing is kept.
    if (FTable && m && (precision < 0 || m->rowCount(FView->rootIndex()) <= precision)) {
      FValuesWidth = width;
      FValuesModel = m;
      FExpiry.start();
    }
    return width;
  }

  void apply() {
    // A column the header does not have yet is left alone; sectionCountChanged calls again when
    // sections arrive.
    if (FGone || FApplying || FColumn >= FHeader->count()) return;
    // Hidden in a window on screen: measured at the viewport's showing.
    if (!FView->isVisible() && FView->window()->isVisible()) return;
    // resizeSection below can change the scroll bars and with them the viewport, whose Resize
    // event leads back here; the flag ends that recursion.
    FApplying = true;
    int others = 0;
    for (int c = 0; c < FHeader->count(); ++c)
      if (c != FColumn && !FHeader->isSectionHidden(c)) others += FHeader->sectionSize(c);
    const int contents = std::max(valuesWidth(), FHeader->isHidden() ? 0 : FHeader->sectionSizeHint(FColumn));
    // With a viewport of 600 and 420 taken by the others, contents of 150 give 180. With 500 taken
    // the room is 100 and the column gets 150, so the total of 650 makes the view scroll.
    const int width = std::max(contents, FView->viewport()->width() - others);
    if (FHeader->sectionSize(FColumn) != width) FHeader->resizeSection(FColumn, width);
    FApplying = false;
  }
  QAbstractItemView* FView;
  // The viewport the filter watches, compared by address: the view's own events still reach the filter
  // while the view is being destroyed, when it must not be asked for anything.
  QWidget* FViewport;
  QHeaderView* FHeader;
  QTableView* FTable = nullptr;
  int FColumn;
  QTimer FValues;
  QTimer FExpiry;
  int FValuesWidth = -1;
  const QAbstractItemModel* FValuesModel = nullptr;
  bool FApplying = false;
  bool FGone = false;
};

}  // namespace

void StretchColumnToContents(QAbstractItemView* view, QHeaderView* header, int column) {
  if (view && header && column >= 0) new TStretchToContents(view, header, column);
}

void SetTabShown(QTabWidget* tabs, int index, bool shown) {
  if (tabs && index >= 0 && index < tabs->count() && tabs->isTabVisible(index) != shown)
    tabs->setTabVisible(index, shown);
}

void FitSectionsToTitles(QHeaderView* header) {
  if (header) new TSectionTitleFit(header);
}

void FitColumnsToTitles(QTableView* view, int stretch) {
  if (!view) return;
  QHeaderView* header = view->horizontalHeader();
  // This must come before the stretch column's helper: it sets all sections, and done afterwards
  // it would take the Fixed mode from that column and leave its width to the header.
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  if (stretch >= 0) StretchColumnToContents(view, header, stretch);
}

// The constructor stores the starting keys without running changed or placing the mark, so the
// owner calls ShowIndicator to show them.
THeaderSortKeys::THeaderSortKeys(QHeaderView* header, std::function<QString(int)> keyOfColumn,
                                 std::function<void()> changed, QStringList keys)
    : QObject(header),
      FHeader(header),
      FKeyOfColumn(std::move(keyOfColumn)),
      FChanged(std::move(changed)),
      FKeys(std::move(keys)) {
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  header->viewport()->installEventFilter(this);
  connect(header, &QHeaderView::sectionClicked, this, [this](int column) { clicked(column); });
}

// The release overwrites what the press stored, and the header emits sectionClicked while handling
// the release, after this filter has run. clicked therefore sees the modifiers of the same click.
bool THeaderSortKeys::eventFilter(QObject* watched, QEvent* event) {
  // The keys held when a title is pressed decide whether its click adds a key.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
    FAddKey = (static_cast<QMouseEvent*>(event)->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
  return QObject::eventFilter(watched, event);
}

// Starting from the key name ascending, a click on date gives date ascending; Ctrl and a click on
// name then gives date, name; a plain click on date keeps both keys and turns to descending; a
// plain click on name leaves name alone, ascending. An added key that is already listed changes
// nothing, but changed still runs. A column with an empty key ends the click without any effect.
void THeaderSortKeys::clicked(int column) {
  const QString key = FKeyOfColumn(column);
  if (key.isEmpty()) return;
  if (FAddKey && !FKeys.isEmpty()) {
    if (!FKeys.contains(key, Qt::CaseInsensitive)) FKeys << key;
  } else if (!FKeys.isEmpty() && FKeys.first().compare(key, Qt::CaseInsensitive) == 0) {
    FOrder = FOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  } else {
    FKeys = {key};
    FOrder = Qt::AscendingOrder;
  }
  // The owner sorts first and the mark is placed last, so it stands whatever the callback did to
  // the header's indicator.
  if (FChanged) FChanged();
  ShowIndicator();
}

void THeaderSortKeys::ShowIndicator() {
  // Stays -1 when there are no keys or no column has the first one, and so removes the mark.
  int first = -1;
  for (int c = 0; c < FHeader->count() && first < 0 && !FKeys.isEmpty(); ++c)
    if (FKeyOfColumn(c).compare(FKeys.first(), Qt::CaseInsensitive) == 0) first = c;
  // setSortIndicator emits sortIndicatorChanged, on which a view with sorting enabled sorts
  // itself; blocked, the order is left to the changed callback.
  const QSignalBlocker block(FHeader);
  FHeader->setSortIndicator(first, FOrder);
}
