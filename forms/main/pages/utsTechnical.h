#pragma once

// The technical installations page of the main window: the systems of one technical part (heat
// production, distribution, sanitary, electrical, ventilation, photovoltaics, solar thermal) in a table
// with the area each serves per building category, or, for a detailed sanitary or electrical part, its
// components from the reference data with quantity and lifespan.
//
// The page edits the model through three memory tables that mirror it: mtSys (one row per system),
// mt__SysAreas (the areas of the current system) and mt__Tec (one row per component). A row the user posts
// is written into the model at once and marks it modified; a value that does not read is refused and the
// model keeps what it had. The rules of what is shown are uTechnicalPageState.

#include <QList>
#include <QStringList>
#include <QWidget>

#include "uOrmaElemRef.h"
#include "uOrmaTechnical.h"
#include "uTechnicalPageState.h"
#include "ufmMain.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;
class TMemTable;
class TtsTecLCA;
class TMemTableModel;
class TChoiceDelegate;

class TtsTechnical : public QWidget, public TMainSheet {
  Q_OBJECT
 public:
  explicit TtsTechnical(TfmMain& frame, QWidget* parent = nullptr);
  ~TtsTechnical() override;

  // Shows and fills the page for the part.
  void ShowTechnicalPage(TOrmaTechnical* part);
  // The part shown, when it still belongs to the open project.
  TOrmaTechnical* part() const;
  void UpdateTechnicalPageState();
  const TTecPageState& pageState() const { return FState; }
  // The divisor of the impact columns: the results view's (per m² of reference area and/or per year by its
  // switches); 1 without a results view.
  double TechnicalDivisor() const;
  // The part's LCA results, shown below the input (the view is taken into the page); its unit switches
  // also divide the systems table, and its tabs follow the page state.
  void setResultsView(TtsTecLCA* view);
  TtsTecLCA* resultsView() const { return FResults; }

  void showElement(TOrmaElem* elem) override;
  // The part shown, after a change asked for its results (RecalcCurrentNode).
  TOrmaElem* recalc() override { return part(); }
  void fill() override;
  void afterTranslate() override;

  // The buttons' handlers.
  void bbSys__AddClick();
  void bbSys__DeleteClick();
  void bbTecAddClick();
  void bbTecDeleteClick();
  void ck__TecIsDetailedClick();

  TMemTable* mtSys() const { return FmtSys; }
  TMemTable* mtSysAreas() const { return Fmt__SysAreas; }
  TMemTable* mtTec() const { return Fmt__Tec; }
  QTableView* systemsGrid() const { return dgSys; }
  QTableView* areasGrid() const { return dgSysAreas; }
  QTableView* componentsGrid() const { return gdTecs; }
  QTableView* allComponentsList() const { return dbListAllTecs; }

 private:
  void dsSysDataChange(bool fieldChanged);
  void dsSysAreasDataChange();
  void dsTecDataChange();
  void refreshCalcColumns();
  // The titles of the impact columns of the systems table.
  void setImpactTitles();
  void fillAreas();
  void showAreasTitle();
  void fillComponents();
  TOrmaSys* currentSys() const;
  // What the rules of the page read: the part, the data and calculation versions, the norm's lifespans.
  TTecPageInput pageInput() const;
  // The columns of the part's kind under the data version (again when the version changed).
  void setSysColumns();
  QString kindName() const;
  // A change of the part: its results are recomputed once the handlers have run.
  void modified(TOrmaElem* element);

  TfmMain& FFrame;
  TOrmaElemRef<TOrmaTechnical> FPart;
  bool FUpdatingFromTec = false;
  TTecPageState FState;
  QStringList FSysColumns;

  TMemTable* FmtSys = nullptr;
  TMemTable* Fmt__SysAreas = nullptr;
  TMemTable* Fmt__Tec = nullptr;
  TMemTableModel* FSysModel = nullptr;

  QLabel* laTecName = nullptr;
  QCheckBox* ck__TecIsDetailed = nullptr;
  TtsTecLCA* FResults = nullptr;
  QList<TChoiceDelegate*> FChoiceDelegates;
  QWidget* paTecResults = nullptr;
  QStackedWidget* pcTecInput = nullptr;
  QTableView* dgSys = nullptr;
  QPushButton* bbSys__Add = nullptr;
  QPushButton* bbSys__Delete = nullptr;
  QWidget* paSysRight = nullptr;
  QLabel* laAreasTitle = nullptr;
  QTableView* dgSysAreas = nullptr;
  QTableView* gdTecs = nullptr;
  QTableView* dbListAllTecs = nullptr;
  QPushButton* bbTecAdd = nullptr;
  QPushButton* bbTecDelete = nullptr;
};
