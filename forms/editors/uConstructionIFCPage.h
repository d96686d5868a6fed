#pragma once

// The page "IFC" of the construction editor: the IFC4 text of the edited construction (constructions of one
// or two sections), generated on request into the page's memo and saved from there into a file.
//
//   page->fill();  // after every change of the construction: whether "Générer" is possible

#include <QWidget>

#include "uConstructionEditorFrame.h"

class QPlainTextEdit;
class QPushButton;

class TConstructionIFCPage : public QWidget {
  Q_OBJECT

 public:
  TConstructionIFCPage(TConstructionEditorFrame& frame, QWidget* parent);

  // "Générer" follows the number of sections of the edited construction.
  void fill();
  // Generates the IFC text into the memo and shows the page.
  void GenerateIFC();
  // Saves the memo into the file; the error text, empty on success.
  QString ExportIFC(const QString& fileName);

  // ---- controls (object names as the member names)
  QPlainTextEdit* meIFC = nullptr;
  QPushButton* bbIFCgen = nullptr;
  QPushButton* bbIFCexport = nullptr;

 private:
  TConstructionEditorFrame& FFrame;
};
