#pragma once

// A small choice of a construction record for the tree commands (add an element, replace its construction):
// the construction records of the loaded libraries by name, with a filter field. Enter or a double click
// takes the selected record, Escape cancels.

#include <QDialog>

class QLineEdit;
class QListWidget;
class TMaterialList;

class TfmPickConstruction : public QDialog {
  Q_OBJECT

 public:
  // The records of the registry (the central data module's when null); currentId is selected when listed.
  explicit TfmPickConstruction(TMaterialList* registry, const QString& currentId, QWidget* parent = nullptr);
  QString chosenId() const;
  int recordCount() const;

 private:
  void applyFilter(const QString& text);

  QLineEdit* FFilter = nullptr;
  QListWidget* FList = nullptr;
};

// Shows the choice; true with the chosen record's identifier on OK.
bool PickConstruction(const QString& currentId, QString& chosenId, QWidget* parent = nullptr,
                      TMaterialList* registry = nullptr);
