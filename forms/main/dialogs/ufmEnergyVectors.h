#pragma once

// The energy-vectors editor: the energy carriers of one energy use, each with the share of the need it
// covers and the efficiency of its conversion (both in per cent). The carriers offered follow the use
// (the electrical uses only electricity). OK keeps the rows when the covers add up to at most 100 % and
// every efficiency is above 0; Cancel leaves the record as it was.

#include <QDialog>

#include "uEnergyVectorsRules.h"
#include "uLCATypes.h"

class QComboBox;
class QDialogButtonBox;
class QPushButton;
class QTableView;
class TMemTable;
class TMemTableModel;
class TRuledTableModel;

class TfmEnergyVectors : public QDialog {
  Q_OBJECT
 public:
  explicit TfmEnergyVectors(QWidget* parent = nullptr);
  ~TfmEnergyVectors() override;

  // Edits the vectors of en; names receives the carriers' names of the rows (empty when cancelled). True
  // when the user confirmed valid rows (en then holds them), false when cancelled (en unchanged).
  bool EditVectors(TLCAEnergy& en, TLCAConsumer consumer, QString& names, TLCANorm norm);

  // Before EditVectors shows the dialog (tests drive it from here); the dialog is up when it runs.
  void setOnShown(std::function<void(TfmEnergyVectors&)> hook) { FOnShown = std::move(hook); }

  // The rows as entered.
  QList<TVectorRow> rows() const;
  TMemTable* table() const { return kbm__Vectors; }
  QComboBox* vectorsCombo() const { return cbVectors; }
  QPushButton* addButton() const { return bb__Add; }
  QPushButton* deleteButton() const { return bb__Delete; }
  // OK as the user presses it: checks, says what is wrong, or accepts.
  void okClicked();
  // The message of the last refused OK.
  QString lastError() const { return FLastError; }
  // The carrier entries offered: category entries and carriers, in list order.
  struct TEntry {
    bool isMat = false;
    QString guid, name, desc;
  };
  const QList<TEntry>& entries() const { return FEntries; }
  // The texts made in code, in the active language.
  void AfterTranslate();
  // Chooses the entry at index as the current row's carrier (a category takes its first carrier).
  void chooseEntry(int index);

 private:
  void UpdateVectorButtons();
  void FillVectorsTable(const TLCAEnergy& en);
  void currentRowChanged();
  // What the connected reference data says of a carrier (all empty when it does not know it).
  struct TCarrier {
    QString name, shortName, categ;
  };
  TCarrier carrierOf(const QString& guid) const;
  // Puts the carrier combo over the focused vector cell, or hides it.
  void placeVectorsCombo();

  TLCAConsumer FConsumer = enHeating;
  TLCANorm FlcaNorm = cnMinergieEco;
  QList<TEntry> FEntries;
  QString FLastError;
  bool FSelecting = false;
  std::function<void(TfmEnergyVectors&)> FOnShown;
  TMemTable* kbm__Vectors = nullptr;
  TRuledTableModel* FModel = nullptr;
  QTableView* dgVectors = nullptr;
  QComboBox* cbVectors = nullptr;
  QPushButton* bb__Add = nullptr;
  QPushButton* bb__Delete = nullptr;
  QDialogButtonBox* FButtons = nullptr;
};
