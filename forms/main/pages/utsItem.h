#pragma once

// The construction element sheet of the main window (tsItem): the element's name, type, situation or LCA
// adjacency, zone and area; its results (U-value, dynamic values, condensation verdict and LCA totals);
// the construction drawing and the Glaser diagram with their options; its report flag and the advert box.
//
// fill side: ShowItemPage copies the element into the controls under the frame's filling guard, so no
// change handler runs; ItemPageState (forms/main/state/uElementPageState) decides what shows.
// write-back side: every handler writes its field through writeBack, which marks the element modified and,
// where the field changes a result, asks the frame to recompute the node (RecalcCurrentNode). However many
// handlers ask before the event loop runs, the element is recomputed once (recalc): ComputeItemResults, then
// the results are shown.
// report previews: showing the results asks for the element's report (the frame's DelayUpdateItemReport);
// 350 ms after the last request UpdateItemReport rebuilds the summary of the construction in the summary tab
// (frxPreviewItem), the construction report in the building-physics tab (frxPrevItem) and the construction
// or catalogue picture.

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "uItemResults.h"
#include "uOrmaElemRef.h"
#include "uReportEngine.h"
#include "ufmMain.h"

QT_BEGIN_NAMESPACE
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
QT_END_NAMESPACE

class TConstructionDrawing;
class TdmReportModels;
class TfmReportPreview;
class TGlaserDiagram;
class TNumericEdit;
class TBasicMaterialDB;
class TOrmaItem;
class TOrmaProject;

// One advert of the advert box: what it shows and the address its link opens.
struct TItemAdvert {
  QString name, description, link;
};

// The zones an element or a window can bound: "Zone chauffée" (-1), "Zone non chauffée" (0), then the
// building categories 1 to 12, in the active language; the entry selected before is kept.
void FillZoneCombo(QComboBox* combo);

// Only web addresses (http, https) are opened from adverts, whose text comes from a server.
bool IsOpenableAdvertLink(const QString& link);

class TtsItem : public QWidget, public TMainSheet {
  Q_OBJECT

 public:
  explicit TtsItem(TfmMain& frame, QWidget* parent = nullptr);
  ~TtsItem() override;

  // ---- TMainSheet
  void showElement(TOrmaElem* element) override;
  TOrmaElem* recalc() override;
  void fill() override;
  void afterTranslate() override;

  // ---- Fill side
  // Shows the item (nothing without a current project or item): fills the controls, then the results.
  void ShowItemPage(TOrmaItem* item);
  // The one way a name reaches the element shown, typed here or in the tree: the element takes it and is
  // marked modified, the name field shows it, the element's report follows.
  void Rename(const QString& name);
  void UpdateItemPageState();
  void FillItemGroups();
  // Shows the results last computed (computing them first when the element has none yet), then asks for the
  // element's report previews.
  void ShowItemResults();

  // ---- Report previews
  // Rebuilds the previews of the element at once (the frame's delayed refresh calls it): the records of its
  // construction or component, the summary of the construction and its construction report without title,
  // comments and LCA; the construction picture with its side captions, or the component's catalogue picture
  // from the picture cache (the download command shows while it is not cached). An element whose library
  // record cannot be found shows empty previews and a white picture.
  void UpdateItemReport(TOrmaItem* item);
  // The pages prepared by the last UpdateItemReport: the summary and the composite of the building-physics
  // tab (the construction report; empty without record).
  const TPreparedReport& legendPages() const { return FLegendPages; }
  const TPreparedReport& compositePages() const { return frComposite; }

  TOrmaItem* item() const;
  const TItemResults& results() const { return FResults; }
  // How often the element was recomputed (each recalculation asked for by changes counts once).
  int recalcCount() const { return FRecalcCount; }

  // ---- What the page needs from outside (each may be left empty; its buttons then stay hidden)
  // The building-physics options dialog of a situation: name (null: no name field) and options, edited in
  // place; true on OK.
  using TOptionsEditor = std::function<bool(TOrmaCalcOptions& options, QString* name)>;
  void setOptionsEditor(TOptionsEditor editor);
  // The advert matching an element: the next one when next is true, else the current one; none when no
  // advert matches.
  using TAdvertSource = std::function<std::optional<TItemAdvert>(const TOrmaItem& item, bool next)>;
  void setAdvertSource(TAdvertSource source);
  // Opens an advert's web address (the desktop's browser by default; only http and https reach it).
  void setLinkOpener(std::function<void(const QString&)> opener) { FLinkOpener = std::move(opener); }
  // The element report is redrawn 350 ms after the last change that affects it.
  void setReportRequest(std::function<void()> request) { FReportRequest = std::move(request); }
  // A situation was added or edited from the page: the project pages' situations table follows.
  void setSituationsChanged(std::function<void()> changed) { FSituationsChanged = std::move(changed); }
  // The optimal-insulation tool, handed the element's description (the data module's ShowQUMO by default).
  void setQumoTool(std::function<void(const QString&)> tool) { FQumoTool = std::move(tool); }

  // The results tabs: summary, building physics, LCA (the LCA view is added by its own class).
  QTabWidget* tabs() const { return pcItem; }
  QWidget* ecobilanTab() const { return tsEcobilan; }

  // The program's adverts (the advert table of the program folder, read at the first request): an advert
  // matching the element, kept while the element's filter stays the same.
  static TAdvertSource ProgramAdverts();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void buildTexts();
  QWidget* buildSummaryTab();
  QWidget* buildPhysicsTab();
  bool filling() const;
  // The one routine of the write-back side: marks the element modified, asks for the recalculation and the
  // report as the field needs.
  void writeBack(bool recalculate, bool report);
  void onName();
  void onNameExit();
  void onArea();
  void onZone();
  void onType(int tag);
  void onLCASituation();
  void onGroup();
  void onAddGroup();
  void onEditGroup();
  void onGlaserMonth();
  void onGlaserDrawOpt();
  void onPresentInReport();
  void onZoneNH();
  void onQumo();
  void onNextAdvert();
  void onAdvertLink();
  void showAdvert(bool next);
  TOrmaProject* project() const;
  // The generation of the program's material registry (0 without one).
  quint64 registryGeneration() const;
  // Results were computed and the registry has freed no material since: their sections may be read.
  bool resultsCurrent() const;
  // The tab shown gets the reports prepared last.
  void showPreparedReports();
  // The catalogue picture of a component from the picture cache; download is set when it is not cached yet.
  bool loadCataloguePicture(const TBasicMaterialDB* record, QImage& picture, bool& download) const;

  TfmMain& FFrame;
  TOrmaElemRef<TOrmaItem> FItem;
  TOrmaElemRef<TOrmaProject> FProject;
  TItemResults FResults;
  bool FHasResults = false;
  // The registry's generation the results were computed in: their sections point at its materials.
  quint64 FResultsGeneration = 0;
  int FRecalcCount = 0;
  TOptionsEditor FOptionsEditor;
  TAdvertSource FAdvertSource;
  std::optional<TItemAdvert> FAdvert;
  std::function<void(const QString&)> FLinkOpener;
  std::function<void()> FReportRequest;
  std::function<void()> FSituationsChanged;
  std::function<void(const QString&)> FQumoTool;
  // The previews' own report records, so that a print command and a refresh never share them.
  std::unique_ptr<TdmReportModels> FReportModels;
  TPreparedReport FLegendPages;  // the construction's summary
  TPreparedReport FReportPages;  // its construction report
  TPreparedReport frComposite;   // what the building-physics preview shows
  QImage FitemBitmap;

  QLabel* laElement = nullptr;
  QLineEdit* edItemName = nullptr;
  QLabel* laOriginalName = nullptr;
  QGroupBox* gbSituation = nullptr;
  QWidget* rgElemType = nullptr;
  QButtonGroup* FTypeGroup = nullptr;
  QComboBox* cbLCASituation = nullptr;
  QLabel* laLCASituation = nullptr;
  QComboBox* cbItemGroup = nullptr;
  QLabel* laItemGroup = nullptr;
  QPushButton* bbAddGroup = nullptr;
  QPushButton* bbEditGroup = nullptr;
  QComboBox* cbParentZoneCateg = nullptr;
  QLabel* laParentZone = nullptr;
  QLabel* laItemArea = nullptr;
  TNumericEdit* edItemArea = nullptr;
  QLabel* laItemAreaUnit = nullptr;
  QCheckBox* ckPresentInReport = nullptr;
  QCheckBox* ckIsZoneNH = nullptr;
  QPushButton* bbQUMO = nullptr;
  QPushButton* bbRarevev = nullptr;
  QTabWidget* pcItem = nullptr;
  QWidget* tsSummary = nullptr;
  QWidget* tsPHB = nullptr;
  QWidget* tsEcobilan = nullptr;
  QWidget* paResumeU = nullptr;
  QWidget* paResumeLCA = nullptr;
  QLabel* laValU = nullptr;
  QLabel* laValUDynamic = nullptr;
  QLabel* laCapTherm = nullptr;
  QLabel* laGlaserVerdict = nullptr;
  QLabel* imGlaserWarning = nullptr;
  QLabel* imConstruction = nullptr;
  QLabel* laConsTopLeft = nullptr;
  QLabel* laConsTopRight = nullptr;
  QLabel* laConsBottom = nullptr;
  QToolButton* bbDownloadImage = nullptr;
  TfmReportPreview* frxPreviewItem = nullptr;
  TfmReportPreview* frxPrevItem = nullptr;
  QToolButton* bbEditLinkedConstruction = nullptr;
  QToolButton* bbORMAItemPrint = nullptr;
  QLabel* laGlaserWantedMonth = nullptr;
  QLabel* laItemLCA = nullptr;  // why the LCA could not be computed
  QGroupBox* gbItemLCASummary = nullptr;
  QList<QLabel*> laItemInd, laItemValue;  // laItemInd1..4 (indicator names), laItem1..4
  QWidget* FDynamicLabels[4] = {};
  QComboBox* cbGlaserWantedMonth = nullptr;
  QCheckBox* ckGlaserDrawOpt = nullptr;
  TConstructionDrawing* pbDraw = nullptr;
  TGlaserDiagram* pbDrawCond = nullptr;
  QGroupBox* gbAdvert = nullptr;
  QLabel* laAdvertName = nullptr;
  QLabel* laAdvertDesc = nullptr;
  QLabel* laAdvertLink = nullptr;
};
