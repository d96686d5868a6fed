#pragma once

// The transport editor: the user transports of the LCA reference data (per reference material, the legs
// vehicle, distance and loss that replace the standard transports when a project uses user transports).
// It works on a private copy of the LCA module's user-transport table and writes it back on OK; it can
// restore the standard transports and save and open the copy as transport files (*.tsp, uLCAFiles.h).
//
//   Tfm__TransportEditor dlg(mainWindow);
//   dlg.ShowEditor();

#include <QDialog>

#include "uLCALang.h"
#include "uMemTable.h"

class QComboBox;
class QListWidget;
class QPushButton;
class QTableView;
class TMemTableModel;
class TdmLCA;

class Tfm__TransportEditor : public QDialog {
  Q_OBJECT

 public:
  // lca: the LCA module whose tables are edited (null: the program's).
  explicit Tfm__TransportEditor(QWidget* parent = nullptr, TdmLCA* lca = nullptr);
  ~Tfm__TransportEditor() override;

  // Copies the user transports, shows the dialog modally.
  int ShowEditor();
  // The copy of the user transports without showing (ShowEditor calls it).
  void LoadTransports();

  // The reference materials of the category (selector entry); the first becomes current.
  void SelectCategory(int index);
  // The material (list row) whose legs are shown.
  void SelectMaterial(int row);
  QString currentMaterial() const { return FMaterial; }
  // A new leg of the current material: the first shown vehicle, distance 30, loss 1.
  void NewLeg();
  void DeleteLeg();
  // "&Default": asks, then the standard transports replace the copy.
  void RestoreDefaults();
  // Every leg to the file; false with the message shown.
  bool SaveToFile(const QString& fileName);
  // Every leg from the file; a file that does not read changes nothing (message shown).
  bool OpenFile(const QString& fileName);
  // OK: the copy replaces the LCA module's user transports; with a project that uses transports, asks
  // whether it uses the user transports from now on.
  void ConfirmOk();
  bool saved() const { return Fsaved; }
  TMemTable& transports() { return mt__Utr; }
  const QString& lastMessage() const { return FLastMessage; }

  QComboBox* cbCategs = nullptr;
  QListWidget* gdMaterials = nullptr;
  QTableView* gdTransports = nullptr;
  QPushButton* tbOpen = nullptr;
  QPushButton* tbSave = nullptr;
  QPushButton* bbInsert = nullptr;
  QPushButton* bbDelete = nullptr;
  QPushButton* cd__Defaut = nullptr;
  QPushButton* bb__ok = nullptr;
  QPushButton* bb__Cancel = nullptr;

 public slots:
  void reject() override;

 private:
  void filterLegs();
  int message(const char* ident, const QString& text, int type, unsigned buttons);
  // The window's language, in which the reference data's names are shown.
  TLCALang language() const;
  QString nameField() const;

  TdmLCA* FLCA;
  TMemTable mt__Utr;
  TMemTableModel* FModel = nullptr;
  QString FMaterial;
  bool Fsaved = true;
  QString FLastMessage;
};
