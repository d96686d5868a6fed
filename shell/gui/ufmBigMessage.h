#pragma once

// The large message window: a long text (read-only, searchable, copyable) above a row of buttons that the
// caller names. Used for the list of start-up load errors and for long confirmations.
//
//   const int choice = ShowBigMessage(caption, text, {tr("Close"), tr("Details")}, 0, 0);
//   // 0: the first button (the rightmost), 1: the one to its left, -1: the window was closed otherwise.
//
// The first button of the list stands at the right end of the row, the others follow to its left. Each
// button is at least kMinButtonWidth + kButtonPadding wide and as wide as its text needs; the window cannot
// be made narrower than its button row. Enter clicks the default button, Escape the cancel button.

#include <QDialog>
#include <QList>
#include <QStringList>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QHBoxLayout;

// The search dialog of the message window.
class TfdFind : public QDialog {
  Q_OBJECT

 public:
  explicit TfdFind(QWidget* parent = nullptr);
  QString findText() const;
  void setFindText(const QString& text);
  bool matchCase() const;

  QLineEdit* edFind = nullptr;
  QCheckBox* cbMatchCase = nullptr;
  QPushButton* btFind = nullptr;

 signals:
  void find();
};

class TfmBigMessage : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMinButtonWidth = 56;
  static constexpr int kButtonPadding = 8;
  // Space between two buttons of the row.
  static constexpr int kButtonGap = 8;

  explicit TfmBigMessage(QWidget* parent = nullptr);

  // Prepares the window (caption, read-only text with the caret at its start, the buttons), shows it modally
  // and returns the index of the clicked button, -1 when the window was closed otherwise.
  int ShowBigMessage(const QString& aCaption, const QString& aMessage, const QStringList& aButtonsList,
                     int aDefault, int aCancel);
  // The preparation alone.
  void Prepare(const QString& aCaption, const QString& aMessage, const QStringList& aButtonsList,
               int aDefault, int aCancel);
  int closeResult() const { return FCloseResult; }
  // The buttons in list order.
  const QList<QPushButton*>& buttons() const { return FButtons; }

  // Search and copy (also on the text's context menu).
  void me__findClick();
  void me__findNextClick();
  void me__CopyClick();

  QTextEdit* meInfo = nullptr;
  QWidget* paButtons = nullptr;
  TfdFind* dlgFind = nullptr;
  QAction* me__find = nullptr;
  QAction* me__findNext = nullptr;
  QAction* me__Copy = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Selects the next occurrence of the search text after the selection; without a selection from the start
  // of the text, or from the caret when fromCaret. False when there is none.
  bool findFromSelection(bool matchCase, bool fromCaret);

  bool FFirstSearchDone = false;
  int FCloseResult = -1;
  int FCancel = -1;
  QList<QPushButton*> FButtons;
  QHBoxLayout* FButtonRow = nullptr;
};

// TdmTharmel's big message: a window of the application, shown and freed.
int ShowBigMessage(const QString& aCaption, const QString& aMessage, const QStringList& aButtonsList,
                   int aDefault, int aCancel);
