#pragma once

// The edit dialog of a user station: its country, name, state, climatic region and situation; the climate
// values are shown read-only. OK is offered only while a text differs from the station; it stores the texts
// (level 1, same identifier) and saves the station through its list.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TMeteo;
class TMeteoList;

class TfmMeteoEdit : public QDialog {
  Q_OBJECT

 public:
  TfmMeteoEdit(TMeteo* meteo, TMeteoList* list, QWidget* parent = nullptr);

  QLineEdit* edCountry = nullptr;
  QLineEdit* edStation = nullptr;
  QLineEdit* edState = nullptr;
  QLineEdit* edClimRegion = nullptr;
  QLineEdit* edSituation = nullptr;
  QPushButton* btOK = nullptr;

 public slots:
  void accept() override;

 private:
  void updateOK();

  TMeteo* FMeteo;
  TMeteoList* FList;
};

// Opens the edit dialog for the station modally; true when it was closed with OK.
bool EditMeteo(TMeteo* meteo, TMeteoList* list, QWidget* parent = nullptr);
