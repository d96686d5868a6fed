#pragma once

// The dictionary editor of developer mode: a grid over every row of a translator's dictionary (identifier,
// origin, date of change and the text of each language) with a filter, sorting by column, adding, deleting
// and editing rows, removal of rows that repeat another row entirely, a search for the next repeated
// identifier and a scratch pad (post-it, rich text on the tooltip colour) kept for the run. A row is edited
// in the entry editor (TfmTransEditText): identifier and one text per language, beside a copy of the post-it;
// the entry editor takes the place and size the last one had in the run. Every post stamps the row's date of
// change. Grid cells take the translator's colours (selected, odd and even rows).
// The editors never write the dictionary file: the translator's owner saves it afterwards (the main window's
// command does so in developer mode, atomically).
//
//   RegisterDictionaryEditor();              // once: TTranslater::EditTranslations opens this editor
//   translater.EditTranslations();

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QFontComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QTextDocument;
class QTextEdit;
class QTableView;
class QTimer;
class QTextCharFormat;
class QToolButton;
class TMemTable;
class TMemTableModel;
class TTranslater;

// Installs the editor for TTranslater::EditTranslations.
void RegisterDictionaryEditor();

// How the entry editor reads and writes the texts of rows marked as RTF: an RTF text to the HTML a rich-text
// editor shows, and an edited document to RTF. Without them such texts are edited as plain text.
struct TDictionaryRichText {
  std::function<QString(const QString& rtf)> toHtml;
  std::function<QString(const QTextDocument& document)> toRtf;
};
void SetDictionaryRichText(TDictionaryRichText converters);

// The entry editor of one row; changes the table's current row only when accepted.
// A row marked as RTF ("isRTF") is edited in rich-text editors with a formatting bar: bold, italic,
// underline, font, size, colour, alignment, superscript and subscript, and a copy of the first language's
// text; a language whose text is emptied stores the empty text.
class TfmTransEditText : public QDialog {
  Q_OBJECT
 public:
  // For the table's current row (its "isRTF" chooses the editors).
  TfmTransEditText(TTranslater& translater, TMemTable& dico, QWidget* parent = nullptr);
  // Fills the editors from the current row (empty for a row being inserted).
  void load();
  // Writes identifier and texts into the current row (the table must be in edit or insert state).
  void store();
  bool isRTF() const { return FIsRTF; }
  // The identifier is edited only after ckIdent is ticked.
  QCheckBox* ckIdent = nullptr;
  QLineEdit* edIdent = nullptr;
  QLabel* laMAj = nullptr;  // the row's date of change
  // Copy, cut, paste and undo on the focused text editor.
  QToolButton *tbCopy = nullptr, *tbCut = nullptr, *tbPaste = nullptr, *tbUndo = nullptr;
  QList<QPlainTextEdit*> editors;  // by language id (plain rows)
  QList<QTextEdit*> richEditors;   // by language id (RTF rows)
  // The formatting bar (RTF rows only) and the editor it acts on.
  QWidget* paTop = nullptr;
  QToolButton *tbBold = nullptr, *tbItalic = nullptr, *tbUnderline = nullptr;
  QToolButton *tbSuperscript = nullptr, *tbSubScript = nullptr;
  QToolButton *tbAlLeft = nullptr, *tbAlRight = nullptr, *tbAlCenter = nullptr;
  QToolButton* tblCopyFirst = nullptr;
  QFontComboBox* cbFonts = nullptr;
  QSpinBox* seFontSize = nullptr;
  QComboBox* cbFontColor = nullptr;
  QTextEdit* currentRichEdit() const { return FCurrentRichEdit; }
  // The copy of the dictionary editor's post-it (rich text); what is changed in it is not carried back.
  void showPostit(const QString& html);
  QTextEdit* rePostit = nullptr;
  QStatusBar* StatusBar1 = nullptr;  // the name of the rich-text editor last used
  // Remembers the window's place and size for the next entry editor of the run (called when it closes).
  void rememberPlacement() const;

 private:
  void buildFormatBar();
  // The bar shows the state of the editor's selection.
  void refreshFormatBar(QTextEdit* editor);
  void applyFormat(const std::function<void(QTextCharFormat&)>& change);
  // A rich-text editor that receives the focus becomes the one the bar acts on, also when its cursor stays.
  bool eventFilter(QObject* watched, QEvent* event) override;
  TTranslater& FTranslater;
  TMemTable& FDico;
  bool FIsRTF = false;
  bool FUpdating = false;
  QTextEdit* FCurrentRichEdit = nullptr;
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
  // Deletes each row equal in identifier and every text (case counting) to the row before it in the shown
  // order; their number. Sort on the identifier first to find every repeat.
  int DeleteFullDuplicates();
  // The toolbar's commands: each asks first, and the duplicates command then tells how many rows went.
  bool AskDeleteRow();
  int AskDeleteFullDuplicates();
  // From the current row on, moves to the second of the first two neighbouring rows whose identifiers are
  // equal without regard to case; false (on the last row) when there is none.
  bool FindNextDuplicate();
  // Appends the current row to the post-it: its identifier and ":", then per language its code and ":" and
  // its text, each on lines of their own.
  void CopyToPostit();
  QTableView* grinfo = nullptr;
  QLineEdit* edFilter = nullptr;
  QTextEdit* rePostit = nullptr;
  TMemTableModel* model() const { return FModel; }

  // The runner of entry editors (tests answer them); by default exec().
  using TEntryEditorRunner = std::function<bool(TfmTransEditText& editor)>;
  static void SetEntryEditorRunner(TEntryEditorRunner runner);
  // How questions (true for Yes) and notes reach the developer; by default message boxes.
  using TQuestionRunner = std::function<bool(const QString& question)>;
  using TNoteRunner = std::function<void(const QString& note)>;
  static void SetMessageRunners(TQuestionRunner ask, TNoteRunner tell);

 private:
  bool editCurrent(bool inserting);
  bool eventFilter(QObject* watched, QEvent* event) override;
  TTranslater& FTranslater;
  int FLastColumn = -1;  // the grid column last clicked, -1 before any
  TMemTable& FDico;
  TMemTableModel* FModel = nullptr;
  QSplitter* FSplitter = nullptr;
  QTimer* tmFilter = nullptr;
  std::function<void(TMemTable&)> FOldBeforePost;
};
