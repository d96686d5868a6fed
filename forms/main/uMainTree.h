#pragma once

// The project tree in the main window: the tree takes the frame's left-hand area and its automatic-sorting
// switch, rebuilds and refreshes itself when the data module asks the frame, brings up the sheet of the
// focused node, runs the tree commands from the frame's actions and its pop-up menu, and the home page
// joins the frame's sheets.

#include <QObject>

#include <functional>

#include "uBaseDatatypes.h"
#include "uProjectTreeRules.h"

class TfmMain;
class TOrmaItem;
class TProjectTree;
class TProjectTreeCommands;
class TtsEnergy;
class TtsHome;
class TtsItem;
class TtsProject;
class TtsTechnical;
class TtsWin;

class TMainTree : public QObject {
  Q_OBJECT

 public:
  // Installs itself into the frame (which owns it).
  explicit TMainTree(TfmMain& frame);

  TProjectTree* tree() const { return FTree; }
  TProjectTreeCommands* commands() const { return FCommands; }
  TtsHome* home() const { return FHome; }
  TtsProject* projectPages() const { return FProjectPages; }

  // The construction editor of the command "Modifier" (acOrma__ItemEdit), which this library does not link:
  // true when the element's construction changed. The command is available from then on.
  void setConstructionEditor(std::function<bool(TOrmaItem* item)> edit);

  // The construction search of "Ajouter un élement", "Ajouter une porte", the home page's add buttons and
  // "Sélectionner" (replace construction), which this library does not link; without it they offer a plain
  // list of the construction records.
  void setConstructionChooser(
      std::function<bool(const TOrmaCalcOptions& options, const QString& currentId, QString& chosenId)>
          choose);

  // The sheet of a node: the home page for the project, the element and folder sheets for the others (the
  // empty sheet while a kind has none registered).
  void showNode(const TProjectNodeData& node);

 private:
  void rebuild();
  void connectActions();
  void printElement(TOrmaItem* item);
  void connectProjectPages();
  // The LCA results views of elements, windows, technical parts and the energy as parts of their pages.
  void embedResultsViews(TtsItem* itemPage, TtsWin* winPage, TtsTechnical* tecPage, TtsEnergy* energyPage);
  // The frame's RefreshCurrentPage: the page-state rules of the focused node's page.
  void installPageRefresh(TtsItem* itemPage, TtsWin* winPage, TtsTechnical* tecPage);
  // The elements folder's rows lead to their elements in the tree.
  void connectElementsFolder();

  TfmMain& FFrame;
  TProjectTree* FTree = nullptr;
  TProjectTreeCommands* FCommands = nullptr;
  TtsHome* FHome = nullptr;
  TtsProject* FProjectPages = nullptr;
  bool FRefreshingPage = false;
};
