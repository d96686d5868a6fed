#pragma once

// Small routines that forms share: enabling a tree of widgets, sizing a combo box's drop-down list, a hint
// window that honours tab characters, a tool button with room for its menu's mark, cloning a widget's
// properties, resizing an image bilinearly and exporting a tree view to CSV.
//
// (Adding a field to a filled memory table and recreating a table empty from its field definitions are
// AddMemTableField and RecreateMemTable of uMemTable.h.)

#include <QImage>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <functional>

class QAbstractItemView;
class QComboBox;
class QHeaderView;
class QTabWidget;
class QTableView;
class QTreeView;

// Sets the enabled state of every child widget of the container, in order; a child with children of its
// own is handled the same way, a checkable group box passing `enable and its checked state` to its
// children. With includeContainer (the default) the container itself is set last.
void EnableControls(QWidget* container, bool enable, bool includeContainer = true);

// The drop-down list becomes as wide as the widest item text plus 30 pixels, at least the combo's width.
void FitComboDropDownWidth(QComboBox* combo);

// The box follows its texts (QComboBox::AdjustToContents) from its first showing on; until then it is as
// wide as its texts were when its size was first asked (Qt's default), and does not make its drop-down list
// ahead of time, as following the texts does for a box never shown.
void AdjustComboToContentsWhenShown(QComboBox* combo);

// Every column of the table as wide as its title and its values, in any language (they follow a change of
// the titles); the column `stretch` (−1: none) takes the room left, never less than its title and values.
// The table asks for the width of all its columns, so that a window laid out around it opens wide enough;
// narrower, it scrolls.
void FitColumnsToTitles(QTableView* view, int stretch);

// The column of the view (its header given) takes the room the other columns leave, never less than its
// title and its values: where the room is too small the view scrolls sideways instead of cutting the texts.
// A view hidden in a window on screen (a tab not in sight) is measured when it shows.
void StretchColumnToContents(QAbstractItemView* view, QHeaderView* header, int column);

// Shows or hides the tab at index, only when that changes it: QTabWidget lays itself out and paints itself
// whole at each call, also when the tab stays as it is.
void SetTabShown(QTabWidget* tabs, int index, bool shown);

// Every section of the header that the user sizes at least as wide as its title (its sort indicator
// included) and, in a list's or tree's header, as its values on screen: now, when the header is shown,
// whenever the titles change and once the values have changed; wider sections keep their width.
void FitSectionsToTitles(QHeaderView* header);

// The sort keys that clicks on a header's titles choose. A click on a title sorts by its column alone,
// ascending; a click on the column of the first key turns the order round; a click with Ctrl or Shift held
// adds the column as a further key (rows equal in the keys before follow it), all in the direction of the
// first. The header shows the mark of the order on the column of the first key.
class THeaderSortKeys : public QObject {
 public:
  // keyOfColumn: the key (a field name) of a column, empty for one that does not sort; changed runs after
  // every click that sorts. The keys start as given, ascending.
  THeaderSortKeys(QHeaderView* header, std::function<QString(int)> keyOfColumn, std::function<void()> changed,
                  QStringList keys);
  // The keys, the first deciding first (compared without regard to case), and the direction of them all.
  const QStringList& keys() const { return FKeys; }
  Qt::SortOrder order() const { return FOrder; }
  // Shows the order's mark on the column of the first key.
  void ShowIndicator();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void clicked(int column);

  QHeaderView* FHeader;
  std::function<QString(int)> FKeyOfColumn;
  std::function<void()> FChanged;
  QStringList FKeys;
  Qt::SortOrder FOrder = Qt::AscendingOrder;
  bool FAddKey = false;
};

// A hint (tool-tip) window whose text may hold tab characters: the tool-tip font with the face "Arial",
// no background of its own, the text in the tool-tip text colour 2 pixels in from the top-left corner,
// tabs expanded and words wrapped, right to left when the window's layout direction says so.
class TTabableHintWindow : public QWidget {
 public:
  explicit TTabableHintWindow(QWidget* parent = nullptr);
  // The rectangle the text needs within maxWidth, 6 pixels wider and 2 higher.
  QRect CalcHintRect(int maxWidth, const QString& hint) const;
  // Shows the text at a global position, sized by CalcHintRect.
  void ActivateHint(const QPoint& globalPos, int maxWidth, const QString& hint);
  QString hint() const { return FHint; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int textFlags() const;
  QString FHint;
};

// A tool button showing a text that opens its menu from its whole face (popup mode InstantPopup or
// DelayedPopup). The style draws the menu's mark inside the face at its right edge and the caption centred on
// the face; Qt's size hint counts no mark, so that the mark covered the caption's last letter ("Bauphysik +
// Ökobilanz"). This button asks for the mark's room on both sides of its caption.
class TMenuToolButton : public QToolButton {
 public:
  using QToolButton::QToolButton;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
};

// Copies every stored, writable property of source to target (its object name excepted), then names the
// target targetName. Dynamic properties are copied too.
void CloneControl(QWidget* source, QWidget* target, const QString& targetName);

// A new widget of source's class on parent, a clone of source named source's name + suffix, shown, with
// its "tag" property set. The parent owns it.
template <typename T>
T* CreateControlClone(T* source, const QString& suffix, int tag, QWidget* parent) {
  T* w = new T(parent);
  CloneControl(source, w, source->objectName() + suffix);
  w->setParent(parent);
  w->setVisible(true);
  w->setProperty("tag", tag);
  return w;
}

// Replaces the image by a 24-bit copy of the new size: each target pixel (x, y) samples the source at
// x·(W−1)/width, y·(H−1)/height with bilinear weights in single precision, rounded to the nearest value
// (ties to even). A source one pixel wide or high repeats its last column or row. Nothing happens for an
// empty image or a size below 1.
void ResizeBitmapBilinear(QImage& bitmap, int width, int height);

// Writes the tree's rows as ';' text, UTF-8 with a byte-order mark: the column captions, then each
// top-level row followed by all its children (allChildren) or by its first child only. Every cell is
// quoted with its quotes doubled. Afterwards the message "Exportation CSV terminée : <file>" (in the
// program's language) goes to message when given, else to a message box. False when there is no tree, no
// column or the file cannot be written (then the message names the error).
bool ExportTreeToCSV(QTreeView* tree, const QString& fileName, bool allChildren, QString* message = nullptr);
