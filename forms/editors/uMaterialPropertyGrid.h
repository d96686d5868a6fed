#pragma once

// The property grid of the material data page: a tree of categories and items
// (uMaterialPropertyRows.h) over the page's edit record, with an editor per kind of item: a line for texts,
// a list of the translated group names for the group, "yes"/"no" for the usages, a number edit for numbers;
// calculated items are never edited. The model writes each confirmed value straight into the record and says
// so (valueChanged), so that the page can re-evaluate whether the record may be stored.
//
//   TMaterialPropertyModel model(record);
//   model.setItems(MaterialPropertyRows(context), translate);
//   auto* view = new TMaterialPropertyView(&model, parent);   // delegate and layout included
//   model.setEditable(true);                                   // read only outside the editing state

#include <QAbstractItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <vector>

#include "uMaterialPropertyRows.h"

class TMaterialPropertyModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum { ColName = 0, ColValue, ColumnCount };
  static constexpr int IdentRole = Qt::UserRole + 1;    // the item's data name
  static constexpr int KindRole = Qt::UserRole + 2;     // TPropItemKind as int; -1 for a category
  static constexpr int ChoicesRole = Qt::UserRole + 3;  // QVariantList of {text, value} pairs

  explicit TMaterialPropertyModel(TSimpleMatEditRec& record, QObject* parent = nullptr);

  void setItems(std::vector<TPropCategory> categories, TPropTranslate translate);
  void setGroups(TPropGroupNames groups) { FGroups = std::move(groups); }
  void setYesNo(const QString& yes, const QString& no);
  // The text of a calculated item's code (1 to 6).
  void setCalcText(std::function<QString(int)> calcText) { FCalcText = std::move(calcText); }
  void setEditable(bool editable);
  bool editable() const { return FEditable; }
  // The record was changed from outside: every value is shown anew.
  void refresh();
  const std::vector<TPropCategory>& categories() const { return FCategories; }
  // The index of an item by its data name (invalid when there is none).
  QModelIndex indexOf(const QString& ident, int column = ColValue) const;
  // The item of an index; null for a category row.
  const TPropItem* itemAt(const QModelIndex& index) const;
  // The value's text as the property grid shows it.
  QString valueText(const TPropItem& item) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  void valueChanged(const QString& ident);

 private:
  TSimpleMatEditRec& FRecord;
  std::vector<TPropCategory> FCategories;
  TPropTranslate FTranslate;
  TPropGroupNames FGroups;
  QString FYes = QStringLiteral("Y"), FNo = QStringLiteral("N");
  std::function<QString(int)> FCalcText;
  bool FEditable = false;
};

// The editors of the property grid's values.
class TMaterialPropertyDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The property grid's view: names left of a divider, values right, categories expanded; the editor of a row
// opens as the row becomes current while the model is editable.
class TMaterialPropertyView : public QTreeView {
  Q_OBJECT

 public:
  // Width of the names column (the divider), at 96 dpi.
  static constexpr int DividerWidth = 220;

  explicit TMaterialPropertyView(TMaterialPropertyModel* model, QWidget* parent = nullptr);
  TMaterialPropertyModel* propertyModel() const { return FModel; }
  TMaterialPropertyDelegate* propertyDelegate() const { return FDelegate; }
  // Writes the value of the open editor into the record, when an editor is open.
  void commitOpenEditor();
  // Closes the open editor without writing its value.
  void closeOpenEditor();
  // Opens the editor of an item (false when it cannot be edited); the editor widget in *editor.
  bool editItem(const QString& ident, QWidget** editor = nullptr);
  // Sets the divider for the screen's resolution and the view's width (rows follow the resolution through
  // the delegate).
  void adaptToResolution();
  // The width the names column needs to show every name whole (0 without names); measured when first asked
  // after the names (the model's items, their rows or texts) or the view's font or style changed.
  int namesWidth() const;
  QSize minimumSizeHint() const override;

 signals:
  // A row became current: its data name (empty for a category).
  void itemSelected(const QString& ident);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int measureNames() const;
  // The least room of the values: a few characters, or their longest word.
  int leastValuesWidth() const;

  TMaterialPropertyModel* FModel;
  TMaterialPropertyDelegate* FDelegate;
  mutable int FLeastValuesWidth = -1;  // leastValuesWidth as last measured; -1: to measure again
  mutable int FNamesWidth = -1;  // namesWidth as last measured; -1 when the names must be measured again
};
