#pragma once

// The glazing search: picks one entry of the glazing catalogue from a sortable grid, narrowed by kind
// (glazing, transparent insulation, solar collector), by supplier and by a part of the name.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class TGlazing;
class TGlazingList;
class TMemTable;
class TMemTableModel;
class THeaderSortKeys;

class TfmSearchGlazing : public QDialog {
  Q_OBJECT

 public:
  // typeMask: kind bits of the entries offered (0: every kind, the kind boxes free); the kind boxes are then
  // fixed to the mask. The preselected glazing becomes the current row when it is listed.
  TfmSearchGlazing(TGlazingList* list, TGlazing* preselected, int typeMask, QWidget* parent = nullptr);
  ~TfmSearchGlazing() override;

  // Shows the dialog modally; the chosen glazing on OK, none on Cancel.
  static TGlazing* Search(TGlazingList* list, TGlazing* preselected, int typeMask, QWidget* parent = nullptr);

  // The chosen glazing (the preselected one until OK is clicked).
  TGlazing* Glazing() const { return FSelectedGlazing; }
  // The glazing of the current row, or none.
  TGlazing* currentGlazing() const;
  TMemTable* table() const { return ta__Glazings; }
  // The fields the grid is sorted by, the first deciding first, and the direction of them all.
  QStringList sortFields() const;
  Qt::SortOrder sortOrder() const;

  QLabel* la__Filter = nullptr;
  QLineEdit* edFilter = nullptr;
  QLabel* la__Supplier = nullptr;
  QComboBox* cbFilter = nullptr;
  QCheckBox* ck__GlazingsTGLZ1 = nullptr;
  QCheckBox* ck__GlazingsTGLZ2 = nullptr;
  QCheckBox* ck__GlazingsTGLZ4 = nullptr;
  QLabel* la__AllSupplier = nullptr;
  QLabel* la__unknownSupplier = nullptr;
  QTableView* grInfo = nullptr;
  QPushButton* bb__Ok = nullptr;
  QPushButton* bb__Cancel = nullptr;
  QStatusBar* sbStatus = nullptr;

 public slots:
  void edFilterChange();
  void bb__OkClick();

 private:
  void applySort();
  void fillTable(int typeMask);
  void fillSuppliers();

  TGlazingList* FList;
  TMemTable* ta__Glazings = nullptr;
  TMemTableModel* FModel = nullptr;
  TGlazing* FSelectedGlazing = nullptr;
  bool FInitialized = false;
  bool FHasUnknownSupplier = false;
  THeaderSortKeys* FSortKeys = nullptr;
};
