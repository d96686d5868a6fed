#pragma once

// A developer's form for trying the construction routines on a construction string without a project: the
// construction editor on it, the section geometry, the inhomogeneous U-value calculation and a Glaser run as
// text, and the merge of an old LCA data file (CSV) into the run's table of reference data sets. Opened only
// by ShowTestForm (no menu entry).

#include <QDialog>

#include "uBaseDatatypes.h"
#include "uMemTable.h"

class QLabel;
class QLineEdit;
class QStatusBar;
class QPlainTextEdit;
class QPushButton;
class TMaterialList;

// The form, modally, with the construction string when one is given.
void ShowTestForm(const QString& construction = QString(), QWidget* parent = nullptr,
                  TMaterialList* registry = nullptr);

class TfmTest : public QDialog {
  Q_OBJECT

 public:
  explicit TfmTest(QWidget* parent = nullptr, TMaterialList* registry = nullptr);

  // The text runs write into the memo.
  void EditConstruction();
  void Matrix();
  void Inhomogeneous();
  void Glaser();
  // Merges the CSV file's rows into the run's LCA table (by "GUID"; the table outlives the form, so that
  // the imports of every opening add up), then writes the whole table into the file in
  // place of its content (with field definitions; the import reads it back). The number of rows read, -1
  // when the file does not read (the message in the memo); a failed write is told in the memo and keeps
  // the file.
  int ImportLCACsv(const QString& fileName);
  TMemTable& lcaTable() { return taLCA; }

  QPlainTextEdit* Memo1 = nullptr;
  QLineEdit* edConstruction = nullptr;
  QPushButton* bbImportLCACsv = nullptr;
  QPushButton* bbEditConstruction = nullptr;
  QPushButton* bbMatrix = nullptr;
  QPushButton* bbInhomogeneous = nullptr;
  QPushButton* bbGlaser = nullptr;
  QPushButton* bbRestoreNonLCAValues = nullptr;
  QLabel* Image1 = nullptr;
  QStatusBar* statusBar = nullptr;

 private:
  TMaterialList* FRegistry = nullptr;
  TOrmaCalcOptions FOrmaCalcOpts;
  TMemTable taOrgLCA;
  TMemTable& taLCA;  // the run's LCA table, shared by every opening of the form
};
