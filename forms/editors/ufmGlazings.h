#pragma once

// The glazing catalogue editor: the catalogue's glazings, transparent insulations and collectors in a grid,
// with the values of the current one below. The user adds entries of their own and changes those that are
// not locked (entries of the user); an accepted entry is stored in the catalogue and written to the user's
// glazing file, so it is there again at the next start. Values outside their range (Ug 0..100 W/(m²·K), the
// transmittances and the reflectance 0..1) are refused with a message and the entry stays in editing.
//
//   TGlazing* g = ShowGlazings(current);   // the glazing of the current row when the dialog closes

#include <QDialog>

#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class THeaderSortKeys;
class TGlazing;
class TGlazingList;
class TNumericEdit;

// Opens the dialog on the catalogue (the central data module's when null) with the glazing selected when it
// is listed; answers the glazing of the current row (null when none).
TGlazing* ShowGlazings(TGlazing* glazing, QWidget* parent = nullptr, TGlazingList* list = nullptr);

class TfmGlazings : public QDialog {
  Q_OBJECT

 public:
  // Opens where it was last closed, at its size then (its group "TfmGlazings").
  explicit TfmGlazings(QWidget* parent = nullptr, TGlazingList* list = nullptr);
  ~TfmGlazings() override;  // keeps the place and size for the next one

  // The glazing of the current row; setting moves to its row (no move when it is not listed).
  TGlazing* SelectedGlazing() const;
  void SetSelectedGlazing(TGlazing* glazing);
  bool isEditing() const { return FEditing; }
  // Starts a new entry (Ajouter) or the change of the current one (Modifier; false for a locked one).
  void Add();
  bool Modify();
  // Stores the entry (Ok); false, the entry staying in editing, when a value is refused or the file cannot
  // be written (the message in lastMessage).
  bool Post();
  void CancelEdit();
  const QString& lastMessage() const { return FLastMessage; }
  int rowCount() const { return int(FRows.size()); }
  // The fields the grid is sorted by, the first deciding first, and the direction of them all.
  QStringList sortFields() const;
  Qt::SortOrder sortOrder() const;

  QTableWidget* grGlazings = nullptr;
  QTableWidget* sgNames = nullptr;
  TNumericEdit* edU = nullptr;
  TNumericEdit* edGg = nullptr;
  TNumericEdit* edGp = nullptr;
  TNumericEdit* edTLum = nullptr;
  TNumericEdit* edRLum = nullptr;
  TNumericEdit* edQi = nullptr;
  TNumericEdit* edThick = nullptr;
  TNumericEdit* edNbGlz = nullptr;
  QLineEdit* edSupplier = nullptr;
  QLineEdit* edGas = nullptr;
  QLineEdit* edRef = nullptr;
  QGroupBox* rgNormes = nullptr;
  QButtonGroup* bgNormes = nullptr;
  QCheckBox* ckGlazing = nullptr;
  QCheckBox* ckTransparentInsulation = nullptr;
  QCheckBox* ckCollector = nullptr;
  QPushButton* bb__Add = nullptr;
  QPushButton* bb__Modify = nullptr;
  QPushButton* bbOk = nullptr;
  QPushButton* bbCancel = nullptr;
  QPushButton* bbClose = nullptr;

 private:
  void fillGrid();
  void showCurrent();
  void updateState();
  bool namesComplete() const;

  TGlazingList* FList = nullptr;
  std::vector<TGlazing*> FRows;
  bool FEditing = false;
  bool FInserting = false;
  TGlazing* FLastPostedGlz = nullptr;
  QString FLastMessage;
  THeaderSortKeys* FSortKeys = nullptr;
};
