#pragma once

// The project's home page: what is analysed (construction elements or the whole building), how (building
// physics, LCA or both), under which LCA norm with a summary of the norm's rules, the target values and
// versions the norm allows, and the buttons that add elements and technical installations.
//
// Filling the page changes no project field silently: a stored threshold, calculation version or data
// version the norm does not allow is corrected, the project marked modified and the correction told through
// the status hook.

#include <QWidget>

#include <functional>
#include <vector>

#include "ufmMain.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QRadioButton;
class QTextBrowser;
class QToolButton;
class TdmTharmel;
class TOrmaProject;
struct TChoiceEntry;

class TtsHome : public QWidget, public TMainSheet {
  Q_OBJECT

 public:
  // What the page asks of the window around it (each may be empty).
  struct THooks {
    // The project changed in structure or settings: enable the actions, refresh the current page, rebuild
    // the tree.
    std::function<void()> projectChanged;
    // The norm changed (the page already shows the versions it allows): the LCA data and the LCA options
    // page follow.
    std::function<void()> normChanged;
    // The page shows an LCA project: the preparatory works' types and tables are filled anew.
    std::function<void()> refreshPrepWorks;
    // A sentence for the status bar.
    std::function<void(const TStatusSentence&)> statusMessage;
    // The window is filling its pages (change handlers do nothing then).
    std::function<bool()> updatingFromData;
    // The add buttons: a construction element (door, internal, zone) and a technical part (tag 0..6).
    std::function<void(bool isDoor, bool isInternal, int parentZone)> addElement;
    std::function<void(int tag)> addTechnical;
    // After the page's texts were translated (the window's other texts follow).
    std::function<void()> translated;
    // The shortcuts of the status tiles: the elements folder of the tree, its energy node, the LCA options
    // of the project pages.
    std::function<void()> showElementsFolder, showEnergy, showLCAOptions;
  };

  explicit TtsHome(QWidget* parent = nullptr);
  void setHooks(THooks hooks) { FHooks = std::move(hooks); }

  // Rebuilds the page from the current project (nothing without one). Corrections of values the norm does
  // not allow are written into the project and told; they are returned too.
  QStringList UpdateHomePage();
  // ---- TMainSheet: fill is UpdateHomePage; afterTranslate makes the texts made in code (norm menu, mode
  // captions, buttons), then fills the page again.
  void fill() override { UpdateHomePage(); }
  void afterTranslate() override;
  // The project node shown again: the status tiles follow what was added or completed since.
  void showElement(TOrmaElem* element) override;

  // The status tiles: one per part of the project, coloured by its status, with the shortcut to where it
  // is edited and, while the part is absent, the button that adds it.
  void UpdateHomeStatusTiles();

  // For the window and the tests.
  QTextBrowser* htmlMode() const { return FHtml; }
  QMenu* normMenu() const { return FNormMenu; }
  QMenu* modeMenu() const { return FModeMenu; }

 private:
  void build();
  void translateTexts();
  void onContent(int tag);
  void onMode(int tag);
  void onNorm(int norm);
  bool filling() const;
  void changed();
  void onTile(const QString& button);

  THooks FHooks;
  bool FFilling = false;
  QGroupBox* FContentBox = nullptr;
  QRadioButton* FConstrElements = nullptr;
  QRadioButton* FCompleteBuilding = nullptr;
  QButtonGroup* FContentGroup = nullptr;
  QToolButton* FModeButton = nullptr;
  QToolButton* FNormButton = nullptr;
  QMenu* FModeMenu = nullptr;
  QMenu* FNormMenu = nullptr;
  QLabel* FModePicture = nullptr;
  QTextBrowser* FHtml = nullptr;
  QComboBox* FLimits = nullptr;
  QComboBox* FCalcVersion = nullptr;
  QComboBox* FDataVersion = nullptr;
  QLabel* FCalcVersionLabel = nullptr;
  QLabel* FNormLabel = nullptr;
  QLabel* FLimitsLabel = nullptr;
  QLabel* FDataVersionLabel = nullptr;
};

// The current data module (null when none is running).
TdmTharmel* currentDataModule();
// The display name of the LCA norm in the active language.
QString NormDisplayName(int norm);
// The box holds the entries (their texts, their values as item data), the one at index chosen (-1: none).
// A box that holds them already keeps them: a box refilled lays itself out and paints again.
void FillChoiceBox(QComboBox* box, const std::vector<TChoiceEntry>& entries, int index);
