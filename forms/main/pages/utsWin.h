#pragma once

// The window sheet of the main window (tsWindow): name, count, zone and area of a window; its frame,
// glazing and spacer, either given on the standard part (frame type or material, glazing of the catalogue
// or typed values, frame ratio, spacer length) or taken from a product of the window-product database
// (producer, product group, spacer, shape, frame, fixed leaves, size); its LCA parameters (out of the LCA,
// lifespan, shutter, KBOB glazing data set, the user's own values per part); and its results.
//
// fill side: ShowWindowPage copies the window into the controls under the frame's filling guard;
// WindowPageState and WinDBPageState (forms/main/state/uElementPageState) decide what shows. The product
// controls are filled by FillWinDBControls from the database held by the data module and the glazing
// catalogue.
// write-back side: every handler stores its field and goes through writeBack, which marks the window
// modified and asks the frame to recompute it once (RecalcCurrentNode → recalc: values, LCA, page state).
//
// Product choices are kept sound: the group a window names but its producer no longer has is replaced by
// the producer's first group and the window marked modified (so the change is saved and not silent); the
// shape choice stores the fixed leaves of the shape and the fixed-leaf edit shows them (no handler stores 0
// behind it).

#include <QSize>
#include <QWidget>

#include "uElementPageState.h"
#include "uOrmaElemRef.h"
#include "uOrmaWindow.h"
#include "ufmMain.h"

QT_BEGIN_NAMESPACE
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QToolButton;
QT_END_NAMESPACE

class TNumericEdit;
class TOrmaProject;
class TWinDBList;
class TWinProducer;
class TGlazingList;

// The producer logo on its button: the logo scaled to 42 pixels high (width in proportion, rounded), the
// button 12 pixels larger each way.
constexpr int kProducerGlyphHeight = 42;
constexpr int kProducerButtonMargin = 12;
QSize ProducerGlyphSize(QSize logo);

// The window's results shown on the page.
struct TWindowResults {
  bool ready = false;
  QString notReady;  // why the window cannot be computed
  TWindowCalc values;
  bool lcaAsked = false, lcaOk = false;
  TLCAMatOutput impacts;
};
TWindowResults ComputeWindowResults(TOrmaWindow& window, bool isLCA);

class TtsWin : public QWidget, public TMainSheet {
  Q_OBJECT

 public:
  explicit TtsWin(TfmMain& frame, QWidget* parent = nullptr);
  ~TtsWin() override;

  // ---- TMainSheet
  void showElement(TOrmaElem* element) override;
  TOrmaElem* recalc() override;
  void fill() override;
  void afterTranslate() override;

  // ---- Fill side
  void ShowWindowPage(TOrmaWindow* window);
  // The one way a name reaches the window shown, typed here or in the tree: the window takes it and is marked
  // modified, the name field shows it.
  void Rename(const QString& name);
  void UpdateWindowPageState();
  void UpdateWinDBPageState();
  void FillWinDBControls();
  void LocateWinDBGroup();
  void ShowWinDBShape();
  void FillWindowStdControls();
  void ShowWindowResults();

  // ---- Window-product routines
  void ShowProducerLogo(const TWinProducer& producer);
  void FillWinDBGroups();
  void FillWinDBSpacers(bool clearChoices);
  void FillWinDBFrames(bool clearFrame);
  void UpdateWindowFromWinDB();

  TOrmaWindow* window() const;
  const TWindowResults& results() const { return FResults; }
  int recalcCount() const { return FRecalcCount; }
  QTabWidget* tabs() const { return pcWin; }
  QWidget* ecobilanTab() const { return tsEcobilan; }
  // The glazing search dialog (the catalogue's by default); answers the chosen glazing or none.
  using TGlazingSearch = std::function<TGlazing*(TGlazingList* list, TGlazing* start, QWidget* parent)>;
  void setGlazingSearch(TGlazingSearch search) { FGlazingSearch = std::move(search); }
  // The frame calculator (the dialog by default): edits the dimensions in place, true on OK.
  using TFrameCalculator = std::function<bool(TFrameDims& dims, const QString& name, QWidget* parent)>;
  void setFrameCalculator(TFrameCalculator calculator) { FFrameCalculator = std::move(calculator); }
  // The glazing library ("+"): opened on the window's glazing, answers the glazing chosen when it closes
  // (none: nothing chosen). Without one the button stays hidden.
  using TGlazingLibrary = std::function<TGlazing*(TGlazing* start, QWidget* parent)>;
  void setGlazingLibrary(TGlazingLibrary library);

 private:
  void build();
  QWidget* buildNamePanel();
  QWidget* buildStdPage();
  QWidget* buildProducerPage();
  QWidget* buildLCABox();
  QWidget* buildResultsTab();
  void buildTexts();
  void fillFrameTypes();
  void fillLCAGlazings();
  // The entry of the KBOB glazing box: the chosen data set with FisLCAGlazing, else (the box greyed) the one
  // the window's LCA books (TOrmaWindow::LCAGlazing); none when the box does not hold it.
  void selectLCAGlazing();
  void fillGlazingLookup();
  void fillUserLCA();
  QStringList indicatorNames() const;
  bool filling() const;
  TOrmaProject* project() const;
  TWinDBList* winDB() const;
  TGlazingList* glazings() const;
  TWinProducer* producer() const;
  TWinDBGroupKind currentGroupKind() const;
  // The one routine of the write-back side: marks the window modified and asks for its recalculation.
  void writeBack();
  // Rebuilds the three user LCA texts from the stored values, the boxes and the edited field (none: a box).
  void onUserLCA(TNumericEdit* edited);
  void onGroupRow();
  void onShape(int tag);
  void onSearchGlazing();
  void onShowGlazing();
  void onFrameCalculator();
  void onResellers();

  TfmMain& FFrame;
  TOrmaElemRef<TOrmaWindow> FWin;
  TOrmaElemRef<TOrmaProject> FProject;
  TWindowResults FResults;
  bool FHasResults = false;
  int FRecalcCount = 0;
  TGlazingSearch FGlazingSearch;
  TGlazingLibrary FGlazingLibrary;
  TFrameCalculator FFrameCalculator;

  // Name panel
  QLineEdit* edWinName = nullptr;
  TNumericEdit* enNbObjects = nullptr;
  QLabel* laNbObjects = nullptr;
  QCheckBox* ckWinDBProducts = nullptr;
  QComboBox* cbWinParentZoneCateg = nullptr;
  // Window type
  QStackedWidget* pcWinType = nullptr;
  QWidget* tsWinStd = nullptr;
  QWidget* tsWinProducer = nullptr;
  QRadioButton* rbDimSimple = nullptr;
  QRadioButton* rbDimDetailed = nullptr;
  TNumericEdit* enWinArea = nullptr;
  QLabel* laAreaBItem = nullptr;
  QPushButton* bbShowframeCalculator = nullptr;
  QCheckBox* ckFrmFractionCheck = nullptr;
  TNumericEdit* enFrmFraction = nullptr;
  QLabel* laFrmFraction = nullptr;
  QLabel* laFrmFractionCaption = nullptr;
  QWidget* paWinFrame = nullptr;
  QSlider* TBFrmBar = nullptr;
  QCheckBox* ckInterLengthCheck = nullptr;
  TNumericEdit* enInterLength = nullptr;
  QLabel* laInterLength = nullptr;
  QLabel* laInterLengthCaption = nullptr;
  QList<QWidget*> FThermalBridge;
  TNumericEdit* enUValueLin = nullptr;
  QCheckBox* ckWinFrameTypeCheck = nullptr;
  QComboBox* cbWinFrameType = nullptr;
  QComboBox* cbTypeMenuiserie = nullptr;
  QLabel* laTypeMenuiserie = nullptr;
  TNumericEdit* enFrmUValue = nullptr;
  QList<QWidget*> FFrameU;
  QCheckBox* ckGlzCheck = nullptr;
  QComboBox* lcGlzType = nullptr;
  QPushButton* bbSearchGlz = nullptr;
  QPushButton* bbShowGlazing = nullptr;
  QLabel* laGlzValues = nullptr;
  TNumericEdit *englzKie = nullptr, *englzGp = nullptr, *englzTLum = nullptr, *englzNb = nullptr;
  QList<QWidget*> FGlazingValues;
  // Product
  QComboBox* cbWinDBProducer = nullptr;
  QToolButton* buProducerResseller = nullptr;
  QListWidget* dbWinDBGroupProd = nullptr;
  QComboBox* cbWinDBSpacebar = nullptr;
  QButtonGroup* FShapeGroup = nullptr;
  std::array<QRadioButton*, 6> ckWinDBShape{};
  QSpinBox* enWinDBFixNumber = nullptr;
  QLabel* laWinDBFixNumber = nullptr;
  TNumericEdit* enWinDBHautTraverse = nullptr;
  QLabel* laWinDBHautTraverse = nullptr;
  QCheckBox *ckWinDBPoteauCheck = nullptr, *ckWinDBSecure = nullptr, *ckWinDBSelfCleaning = nullptr;
  QComboBox* cbWinDBFrame = nullptr;
  QLabel* laWinDBFrame = nullptr;
  TNumericEdit *enShdWinHeight = nullptr, *enShdWinWidth = nullptr;
  QLabel *enWinDBU = nullptr, *enWinDBGp = nullptr, *enWinDBTlum = nullptr;
  // LCA
  QGroupBox* gbWinParamsLCA = nullptr;
  QCheckBox* ckWinHorsLCA = nullptr;
  TNumericEdit* enWinLifespan = nullptr;
  QCheckBox* ckWinLifeSpanAuto = nullptr;
  QLabel* laWinLifespanDefault = nullptr;
  QLabel* laLCAShutter = nullptr;
  QComboBox* cbLCAShutter = nullptr;
  QCheckBox* ckIsLCAGlazing = nullptr;
  QComboBox* cbLCAGlazing = nullptr;
  struct UserLCABlock {
    QCheckBox* box = nullptr;
    std::array<TNumericEdit*, LCAIndCount> edits{};
  };
  std::array<UserLCABlock, 3> FUserLCA{};  // frame, glazing, shutter
  // Results
  QTabWidget* pcWin = nullptr;
  QWidget* tsPHB = nullptr;
  QWidget* tsEcobilan = nullptr;
  QLabel* laWinValues = nullptr;
  QLabel* laWinLCA = nullptr;
};
