#pragma once

// The comparison of buildings: the LCA results of the current project and of any number of project files
// side by side, in a table (lifespan, reference area, the four indicators, optionally per m² of reference
// area and per year) and in four charts (totals, or construction elements, technical installations,
// excavations and energy stacked).
//
// Each added file is read into a project object of its own and computed with that project's own options,
// norm, reference area, constructions and materials, over the current project's study period (its lifespan
// column); the current project's records and file, the material libraries, the station list and the user's
// station file are left as they were. The current project's row is computed when the dialog opens.
// The LCA reference data stay those of the current project: the last column names the data version each row
// was computed with, and the file's own when it names another. The table and the charts divide by the same
// divisor (ProjectLCADivisor), so they agree for any reference area.

#include <QDialog>

#include <functional>

#include "uLCAPrefs.h"
#include "uLCATypes.h"
#include "uLCAViewParts.h"
#include "uMemTable.h"

QT_BEGIN_NAMESPACE
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class QTreeWidget;
QT_END_NAMESPACE

class TMemTableModel;
class TOrmaProject;

// One building of the comparison: its computed record and its norm, the years its figures count, the data
// version of the reference data it was computed with and the one its own settings name (-1: none), and what
// opening its file tells about it (title and text; empty when the file read without remarks).
struct TComparedBuilding {
  TLCABuilding building;
  TLCANorm norm = cnMinergieEco;
  int period = 0;
  int dataVersion = -1;
  int ownDataVersion = -1;
  QString readNotice;
};
// Reads a project file into a project of its own and computes its building LCA over studyPeriod years (its
// own study period when 0). The file's constructions and layers are its own; the material libraries, and so
// the open project, are left as they were. The reference data are those connected for the open project.
// False with the reason when the file does not read or compute, or is cut off (the reason then holds what
// opening it tells: where it stops and what is missing); true with what the calculation left out in error
// (empty when nothing) and the remarks of the reading in result.readNotice.
bool LoadComparedBuilding(const QString& fileName, TComparedBuilding& result, QString& error,
                          int studyPeriod = 0);

class TfmBuildingsCompare : public QDialog {
  Q_OBJECT
 public:
  // current: the program's current project, null for none; its building is computed here, over its study
  // period as every file is.
  explicit TfmBuildingsCompare(TOrmaProject* current, const TLCAPrefs& prefs, QWidget* parent = nullptr);
  ~TfmBuildingsCompare() override;

  // Translates the dialog and shows it modally.
  void ShowCompare();
  // Adds the files in order; a file that does not read or is cut off shows "error" with the reason (for a
  // cut file what opening it tells) and the next one is added. A file read with remarks is added, its row
  // marked "(lu avec des remarques)", with a warning that holds the remarks. A file whose calculation left
  // something out is added with a warning that names it.
  void addFiles(const QStringList& files);
  // The files chosen by the "&Ajouter" button; the desktop's dialog unless a test puts its own.
  void setFileChooser(std::function<QStringList()> chooser) { FChooser = std::move(chooser); }

  void deleteCurrent();
  void moveUp();
  void moveDown();
  // Rewrites the values and titles, the tree and the charts.
  void refresh();

  TMemTable& buildings() { return kbmBuildings; }
  const QList<TComparedBuilding>& projects() const { return FProjects; }
  QTableView* grid() const { return gdBuildings; }
  QTreeWidget* tree() const { return tv; }
  const TLCACharts& charts() const { return FCharts; }
  QCheckBox* byM2SRE() const { return ck__ImpactsByM2SRE; }
  QCheckBox* byYear() const { return ck__ImpactsByYear; }
  QRadioButton* totalsMode() const { return rbTotals; }
  QRadioButton* groupsMode() const { return rbGroups; }
  QPushButton* deleteButton() const { return bb__Delete; }
  QStringList messages() const { return FMessages; }
  // The divisor of a row: 1, × reference area per m², × lifespan per year (each at least 1).
  double rowDivisor(int row) const;

 private:
  void addRow(const QString& name, int id, bool append);
  void afterTranslate();
  void updateButtons();
  void fillTree();
  void drawCharts();

  TLCAPrefs FPrefs;
  QList<TComparedBuilding> FProjects;
  TMemTable kbmBuildings;
  TMemTableModel* FModel = nullptr;
  QTableView* gdBuildings = nullptr;
  QTreeWidget* tv = nullptr;
  QPushButton *bb__Add = nullptr, *bb__Delete = nullptr, *bbUp = nullptr, *bbDown = nullptr;
  QCheckBox *ck__ImpactsByM2SRE = nullptr, *ck__ImpactsByYear = nullptr;
  QCheckBox *ckElements = nullptr, *ckTechnical = nullptr, *ckExcavations = nullptr, *ckEnergy = nullptr;
  QCheckBox *ckShowValues = nullptr, *ck3D = nullptr;
  QRadioButton *rbTotals = nullptr, *rbGroups = nullptr;
  QWidget* FGroupBox = nullptr;
  QList<QLabel*> FSwatches;  // of the groups, in the order of their boxes
  TLCACharts FCharts{};
  std::function<QStringList()> FChooser;
  QStringList FMessages;
  int FStudyPeriod = 0;  // years every added file is computed over
  bool FFilling = false;
};
