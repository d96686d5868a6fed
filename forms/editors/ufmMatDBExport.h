#pragma once

// Saving a selection of library constructions and materials as a company library "*.cel" whose records
// are all read-only copies: the user moves entries from the source list (left) to the target list (right),
// may load a library saved earlier to restore its selection, and saves; saving again under the loaded
// file's name raises the library's version. The library is written through a temporary file (the previous
// file becomes a backup), so a failed save leaves the previous file as it was and keeps the dialog open.
//
//   MatDBExport(parent);   // the central data module's registry

#include <QDialog>

#include <vector>

class QLineEdit;
class QLabel;
class QPushButton;
class QTreeWidget;
class TBasicMaterialDB;
class TMaterial;
class TMaterialList;

// Opens the dialog modally over the registry (the central data module's when null).
void MatDBExport(QWidget* parent = nullptr, TMaterialList* registry = nullptr);

class TfmMatDBExport : public QDialog {
  Q_OBJECT

 public:
  // One entry: a material of the registry's index or a stored construction; neither owned.
  struct TEntry {
    int kind = 0;  // 0 material, 1 construction
    const TMaterial* material = nullptr;
    const TBasicMaterialDB* construction = nullptr;
  };

  // Opens at the size kept from its last use (its group "TfmMatDBExport"; the place is the system's).
  explicit TfmMatDBExport(QWidget* parent = nullptr, TMaterialList* registry = nullptr);
  ~TfmMatDBExport() override;  // keeps the size for the next one

  // Fills the source list; the target list is emptied.
  void fillLists();
  const std::vector<TEntry>& sourceEntries() const { return FSource; }
  const std::vector<TEntry>& targetEntries() const { return FTarget; }
  QString DisplayText(const TEntry& e) const;
  // Moves the entries at the positions of one list to the end of the other; the receiving list is then
  // sorted by its sort column when it has one.
  void moveToTarget(const QList<int>& rows);
  void moveToSource(const QList<int>& rows);
  // A click on a column title of a list: that column becomes its sort column in ascending order, or the
  // order turns round when it already is. Column 0 puts materials before constructions, then both columns
  // order by the sort key (display text, a thickness as "000000.00"), case ignored, in the user's locale.
  void sortByColumn(QTreeWidget* list, int column);
  // Restores the selection saved in a library file (every target entry goes back first).
  void LoadSelection(const QString& fileName);
  // Writes the target entries as a library; false (with the message in lastMessage) when nothing was written.
  bool SaveLibrary(const QString& fileName);
  const QString& lastMessage() const { return FLastMessage; }

  QLineEdit* edSourceLibrary = nullptr;
  QPushButton* bb__Load = nullptr;
  QTreeWidget* vtMaterialsSrc = nullptr;
  QTreeWidget* vtMaterialsDst = nullptr;
  QPushButton* bbAdd = nullptr;
  QPushButton* bbRemove = nullptr;
  QPushButton* bb__Ok = nullptr;
  QPushButton* bbCancel = nullptr;
  QLabel* laCounts = nullptr;

 public slots:
  void accept() override;

 private:
  void refresh();
  QString sortKey(const TEntry& e) const;
  struct TSortState {
    int column = -1;  // none until a title is clicked
    bool descending = false;
  };
  void sortEntries(std::vector<TEntry>& entries, const TSortState& state) const;
  TSortState FSourceSort, FTargetSort;

  TMaterialList* FRegistry = nullptr;
  std::vector<TEntry> FSource, FTarget;
  bool FSourceLibraryLoaded = false;
  QString FSourceLibraryFN;
  int FSourceLibraryVersion = 0;
  QString FLastMessage;
};
