#pragma once

// The project's own pages (sheet tsProject): addresses, comments, the LCA options (general options,
// preparatory works, quick calculation, Luxembourg certificate) and the building-physics options with the
// situations. One class holds both sides: fill() copies the project into the controls, and every change
// handler writes one field back through writeBack(), which marks the project modified and asks the window
// for one recalculation of the selected node (or what else the field needs).
//
// Names: the routines the older design calls FillFloorThicknessCombo, FillSituationsTable and
// ShowSituationOptions are FillIntFloorThickness, FillGroupsTable and ShowGroupSummary here.

#include <QHash>
#include <QList>
#include <QPair>
#include <QWidget>

#include <functional>

#include "uBaseDatatypes.h"
#include "uProjectPageState.h"
#include "ufmMain.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QTextBrowser;
class TMeteo;
class TNumericEdit;
class TOrmaProject;
class TdmTharmel;

class TtsProject : public QWidget, public TMainSheet {
  Q_OBJECT

 public:
  struct THooks {
    // The window is filling its pages (the handlers do nothing then).
    std::function<bool()> updatingFromData;
    // RecalcCurrentNode: recompute and show the results of the selected tree node.
    std::function<void()> recalc;
    // updateInspector: rebuild the project tree.
    std::function<void()> rebuildTree;
    // Connects the LCA data to the project's data version; false when that failed (the data module has
    // told the user why).
    std::function<bool()> connectLCA;
    // The transport editor, modal.
    std::function<void()> transportEditor;
    // The building-physics options editor with a name field (false: cancelled, nothing changed).
    std::function<bool(TOrmaCalcOptions& options, const QString& title, QString& name)> editCalcOptionsNamed;
    // The calculation version changed: the home page is rebuilt.
    std::function<void()> calcVersionChanged;
    // A sentence for the status bar.
    std::function<void(const TStatusSentence&)> statusMessage;
  };

  // The tabs of pcProject after the home page.
  enum TTab { tabAddress, tabComments, tabLCA, tabPHB };

  explicit TtsProject(QWidget* parent = nullptr);
  void setHooks(THooks hooks) { FHooks = std::move(hooks); }
  THooks& hooks() { return FHooks; }

  // ---- TMainSheet
  void fill() override;
  void afterTranslate() override;

  void showTab(TTab tab);
  QTabWidget* pcProject() const { return FpcProject; }

  // ---- Fill side
  void FillLCAOptionsPage();
  // The LCA data sets the preparatory works can be of (shoring, piles, water pumping) in the active
  // language, offered by the type column of their tables; a table's cell shows the data set's name and
  // keeps its identifier.
  void FillPrepWorkTypes();
  // FillPrepWorkTypes, then the three tables of the project's preparatory works shown with the names of
  // the data version connected now.
  void RefreshPrepWorks();
  // The (identifier, name) pairs offered by one of the three tables.
  QList<QPair<QString, QString>> prepWorkTypes(const QTableWidget* table) const {
    return FPrepWorkTypes.value(table);
  }
  void FillIntFloorThickness();
  void FillGroupsTable();
  void ShowGroupSummary();
  void UpdateProjectPageState();
  // The station list changed (the station dialog adds, edits and deletes): the countries and stations are
  // listed again, the project's station chosen.
  void StationListChanged();
  // The HTML of the project's building-physics options, for the clipboard; empty without project.
  QString GetCalcOptionsSummary() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  // ---- The hidden LCA options menu: losses counted, transports (0 none, 1 standard, 2 the user's).
  void menuUseLoss(bool on);
  void menuTransport(int transport);

  // The general LCA options are written together (losses, transports, zones, replacement count, SIA 2040,
  // formwork, lifespans, small building); with a limit box (cbLimits__1 here, cbLimits on the home page)
  // its threshold too, and the other box takes the same choice.
  void LCAParamsChange(QComboBox* limitsBox);
  // The calculation version chosen (cbCalcVersion): stored, the home page rebuilt (which corrects a data
  // version the calculation version does not allow), then the data version step for the data version the
  // rebuilt page shows.
  void onCalcVersion(int calcVersion);
  // The data version chosen (cbDataVersion): stored, the LCA data reconnected, the preparatory works'
  // types refilled, the project marked modified; a connection that fails is told and keeps every other
  // edit.
  void onDataVersion(int dataVersion);

  // The stored default of the first comment: taken into its fields, stored from them, or the fields emptied.
  void bb__loadCommClick();
  void bb__saveCommClick();
  void bb__clearCommClick();

  // ---- Situations
  void bbSitu__AddClick();
  void bbSitu__EditClick();
  void bbSitu__DeleteClick();

 private:
  // What follows a write.
  enum TAfter : unsigned {
    afModified = 1,     // the project is marked modified
    afRecalc = 2,       // the selected node is recomputed
    afTree = 4,         // the tree is rebuilt (before the recalculation)
    afOptionsView = 8,  // the situation summary and the page state are refreshed
    afSummary = 16,     // the situation summary only
  };
  static constexpr unsigned kRecalc = afModified | afRecalc;
  // Writes one field through write (nothing while filling or without project), then does what after says.
  void writeBack(const std::function<void(TOrmaProject&)>& write, unsigned after);
  bool filling() const;
  TOrmaProject* project() const;

  void build();
  QWidget* buildAddressTab();
  QWidget* buildCommentsTab();
  QWidget* buildLCATab();
  QWidget* buildGeneralTab();
  QWidget* buildPrepWorkTab();
  QWidget* buildQuickTab();
  QWidget* buildLuxTab();
  QWidget* buildPHBTab();
  QTableWidget* buildPrepWorkTable(const char* name, const char* quantityCaption);

  // Binding helpers: each control writes its field through writeBack.
  QLineEdit* textEdit(QWidget* parent, const char* name, std::function<QString&(TOrmaProject&)> field,
                      unsigned after = afModified);
  // What a number field hands to the project: the value typed, or the value as the field shows it (rounded
  // to its decimals), so that the figure computed with is the one the user reads.
  enum class TNumberTaken { typed, shown };
  TNumericEdit* numberEdit(QWidget* parent, const char* name, bool integer, int decimals,
                           std::function<void(TOrmaProject&, long double)> write, unsigned after = kRecalc,
                           TNumberTaken taken = TNumberTaken::typed);
  QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption,
                      std::function<void(TOrmaProject&, bool)> write, unsigned after = kRecalc);
  QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items,
                      std::function<void(TOrmaProject&, int)> write, unsigned after = kRecalc);

  void onAreaCell(int row, int column);
  void onPrepWorkChanged(QTableWidget* table);
  void onMeteoCountry();
  void onStation();
  void fillStations(const QString& country);
  // The listed station of the station box's entry; null for none and for a station no longer listed.
  TMeteo* stationAt(int index) const;
  void fillLimitBoxes();
  void fillPHBOptions();
  void fillPrepWorkTable(QTableWidget* table, const QString& text);

  THooks FHooks;
  bool FFilling = false;
  QHash<const QTableWidget*, QList<QPair<QString, QString>>> FPrepWorkTypes;
  QTabWidget* FpcProject = nullptr;
  QTabWidget* FpcLCAOptions = nullptr;
  // General options.
  QComboBox* cbLimits__1 = nullptr;
  QCheckBox* ck__UseLoss = nullptr;
  QComboBox* cb__UseTransport = nullptr;
  QCheckBox* ck__UseAllZones = nullptr;
  QCheckBox* ck__IsHabitPrescripOccup = nullptr;
  QCheckBox* ck__IsFoodShop = nullptr;
  QButtonGroup* FNbRepl = nullptr;
  QComboBox* cbLCACoffrage = nullptr;
  QComboBox* cbLCALifespanMode = nullptr;
  QComboBox* cbLCASmallBuilding = nullptr;
  QTableWidget* gdAffectations = nullptr;
  QLabel* laSRECalc = nullptr;
  QLabel* laBLS = nullptr;
  QLabel* laBldMecoZones = nullptr;
  // Preparatory works.
  QButtonGroup* FExcavMode = nullptr;
  QTabWidget* pcExcav = nullptr;
  QTableWidget* taLCAPiles = nullptr;
  QTableWidget* taLCAShoring = nullptr;
  QTableWidget* taLCAWaterPumping = nullptr;
  QLabel* laPrepWorkUnreadable = nullptr;
  // Quick calculation.
  QButtonGroup* rg__QuickCalc = nullptr;
  QButtonGroup* rg__ECORenDeg = nullptr;
  QButtonGroup* FIntWallType = nullptr;
  QButtonGroup* FIntWallDegree = nullptr;
  QButtonGroup* FNoise = nullptr;
  QButtonGroup* rg__LCAQuickintFloorType = nullptr;
  QComboBox* cbIntFloorThickness = nullptr;
  QLabel* meCommECO = nullptr;
  // Luxembourg.
  QDateEdit* edDateLenoz = nullptr;
  QLabel* edDateLenozValid = nullptr;
  // Building physics.
  QButtonGroup* rg__OrmaNorm = nullptr;
  QComboBox* cb__OrmaNormVersion = nullptr;
  QComboBox* cbMeteoCountry = nullptr;
  QComboBox* cbStation = nullptr;
  TNumericEdit* enAltitude = nullptr;
  QCheckBox* ck__ChangeMeteoFromAltitude = nullptr;
  QLabel* laAltitude = nullptr;
  QLabel* laReference = nullptr;
  QTableWidget* dgGroups = nullptr;
  QTextBrowser* htmlGroup = nullptr;
};
