#pragma once

// The dictionary editor of developer mode: a grid over every row of a translator's dictionary (identifier,
// origin, date of change and the text of each language) with a filter, sorting by column, adding, deleting
// and editing rows, removal of rows that repeat another row entirely, a search for the next repeated
// identifier and a scratch pad (post-it) kept for the run. A row is edited in the entry editor
// (TfmTransEditText): identifier and one text per language. Every post stamps the row's date of change.
// The editors never write the dictionary file: the translator's owner saves it afterwards (the main window's
// command does so in developer mode, atomically).
//
//   RegisterDictionaryEditor();              // once: TTranslater::EditTranslations opens this editor
//   translater.EditTranslations();

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QTimer;
class QToolButton;
class TMemTable;
class TMemTableModel;
class TTranslater;

// Installs the editor for TTranslater::EditTranslations.
void RegisterDictionaryEditor();

// The entry editor of one row; changes the table's current row only when accepted.
class TfmTransEditText : public QDialog {
  Q_OBJECT
 public:
  TfmTransEditText(TTranslater& translater, TMemTable& dico, QWidget* parent = nullptr);
  // Fills the editors from the current row (empty for a row being inserted).
  void load();
  // Writes identifier and texts into the current row (the table must be in edit or insert state).
  void store();
  QLineEdit* edIdent = nullptr;
  QList<QPlainTextEdit*> editors;  // by language id

 private:
  TTranslater& FTranslater;
  TMemTable& FDico;
};

class TfmTranslate : public QDialog {
  Q_OBJECT

 public:
  TfmTranslate(TTranslater& translater, TMemTable& dico, QWidget* parent = nullptr);
  ~TfmTranslate() override;

  // The rows shown: those whose identifier or a text holds the filter (case ignored).
  void setFilter(const QString& text);
  // Appends a row and edits it; edits the current row. How an entry editor is answered is up to
  // editRow's caller: the tests drive it through SetEntryEditorRunner.
  bool AddRow();
  bool EditRow();
  bool DeleteRow();
  // Deletes the rows equal in identifier and every text to an earlier row; their number.
  int DeleteFullDuplicates();
  // Moves to the next row (from the current one, in the shown order) whose identifier another row has too;
  // false when there is none.
  bool FindNextDuplicate();
  // Copies the current row's identifier and texts to the post-it.
  void CopyToPostit();
  QTableView* grinfo = nullptr;
  QLineEdit* edFilter = nullptr;
  QPlainTextEdit* rePostit = nullptr;
  TMemTableModel* model() const { return FModel; }

  // The runner of entry editors (tests answer them); by default exec().
  using TEntryEditorRunner = std::function<bool(TfmTransEditText& editor)>;
  static void SetEntryEditorRunner(TEntryEditorRunner runner);

 private:
  bool editCurrent(bool inserting);
  TTranslater& FTranslater;
  TMemTable& FDico;
  TMemTableModel* FModel = nullptr;
  QTimer* tmFilter = nullptr;
  std::function<void(TMemTable&)> FOldBeforePost;
};
