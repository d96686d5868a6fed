#include "uMainTree.h"

#include <QCheckBox>
#include <QLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>

#include "uOrmaElem.h"
#include "uOrmaProject.h"
#include "uProjectTree.h"
#include "uReportLauncher.h"
#include "udmTharmel.h"
#include "ufmMain.h"
#include "utsElemsFolder.h"
#include "utsEnergy.h"
#include "utsHome.h"
#include "utsItem.h"
#include "utsNodeLCA.h"
#include "utsProject.h"
#include "utsProjectLCA.h"
#include "utsTechnical.h"
#include "utsWin.h"

#include <QAction>
#include <QComboBox>

#include <utility>

TMainTree::TMainTree(TfmMain& frame) : QObject(&frame), FFrame(frame) {
  setObjectName(QStringLiteral("MainTree"));
  FTree = new TProjectTree;
  FTree->model()->setProjectSource([] {
    TdmTharmel* dm = currentDataModule();
    return dm ? dm->project() : nullptr;
  });
  FFrame.setProjectTree(FTree);
  if (auto* box = FFrame.findChild<QCheckBox*>(QStringLiteral("ck__AutoSort"))) FTree->useAutoSortBox(box);
  TProjectTreeHost host;
  // After a command changed the element's construction its page is filled again and recomputed.
  host.refreshItemPage = [this](TOrmaItem*) { showNode(FTree->focusedNode()); };
  host.itemReportChanged = [this](TOrmaItem* item) { FFrame.DelayUpdateItemReport(item); };
  host.printElement = [this](TOrmaItem* item) { printElement(item); };
  host.windowAction = [this](const QString& name) { return FFrame.action(name); };
  FCommands = new TProjectTreeCommands(FTree, std::move(host), this);

  TfmMain::TTreeHooks hooks;
  hooks.rebuild = [this] { rebuild(); };
  hooks.updateNode = [this](TOrmaElem* elem, bool emptyChildren) {
    FTree->UpdateInspectorNode(elem, emptyChildren);
  };
  FFrame.setTreeHooks(hooks);

  connect(FTree, &TProjectTree::nodeFocused, this, &TMainTree::showNode);
  connect(FTree, &TProjectTree::menuRequested, this, [this](const QPoint& pos) {
    if (QMenu* menu = FCommands->buildMenu(&FFrame)) {
      menu->exec(pos);
      menu->deleteLater();
    }
  });

  FHome = new TtsHome;
  TtsHome::THooks home;
  home.projectChanged = [this] {
    FFrame.EnableActions();
    rebuild();
  };
  // After the home page corrected the versions for the new norm: the data version shown taken as chosen
  // (the LCA data connected with it, the preparatory works refilled, the project recomputed over the new
  // norm's study period), then the LCA options page (transports, replacements, ...) refilled.
  home.normChanged = [this] {
    TdmTharmel* dm = currentDataModule();
    if (!dm) return;
    if (!FProjectPages) {
      dm->ConnectLCALibrary();
      return;
    }
    FProjectPages->onDataVersion(int(dm->LCAGetDataVersion()));
    FProjectPages->FillLCAOptionsPage();
  };
  home.refreshPrepWorks = [this] {
    if (FProjectPages) FProjectPages->RefreshPrepWorks();
  };
  home.statusMessage = [this](const TStatusSentence& sentence) { FFrame.ShowStatus(sentence); };
  home.updatingFromData = [this] { return FFrame.UpdatingFromData(); };
  home.addElement = [this](bool isDoor, bool isInternal, int zone) {
    FCommands->AddProjectElement(isDoor, isInternal, zone);
  };
  home.addTechnical = [this](int tag) { FCommands->AddTechnical(tag); };
  home.translated = [this] { FTree->retranslate(); };
  home.showElementsFolder = [this] { FTree->SelectElementsFolder(); };
  home.showEnergy = [this] { FTree->SelectEnergyNode(); };
  home.showLCAOptions = [this] {
    if (QAction* a = FFrame.action(QStringLiteral("ac__OrmaOptionsLCA"))) a->trigger();
  };
  FHome->setHooks(home);
  FFrame.registerSheet(TfmMain::TSheet::tsHome, FHome);
  auto* itemPage = new TtsItem(FFrame);
  itemPage->setAdvertSource(TtsItem::ProgramAdverts());
  // The element's report previews follow its changes 350 ms after the last one.
  itemPage->setReportRequest([this, itemPage] {
    if (TOrmaItem* item = itemPage->item()) FFrame.DelayUpdateItemReport(item);
  });
  FFrame.setItemReportUpdate([itemPage](TOrmaItem* item) { itemPage->UpdateItemReport(item); });
  FFrame.registerSheet(TfmMain::TSheet::tsItem, itemPage);
  auto* winPage = new TtsWin(FFrame);
  FFrame.registerSheet(TfmMain::TSheet::tsWin, winPage);
  auto* tecPage = new TtsTechnical(FFrame);
  FFrame.registerSheet(TfmMain::TSheet::tsTec, tecPage);
  auto* energyPage = new TtsEnergy(FFrame);
  FFrame.registerSheet(TfmMain::TSheet::tsEnergy, energyPage);
  embedResultsViews(itemPage, winPage, tecPage, energyPage);
  // A name typed in the tree goes the page's way when the page shows the element, so that the page shows it
  // and never writes its old name back.
  FTree->model()->setRenameHandler([itemPage, winPage](TOrmaElem* element, const QString& name) {
    if (element == itemPage->item()) {
      itemPage->Rename(name);
    } else if (element == winPage->window()) {
      winPage->Rename(name);
    } else {
      element->Setcaption(name);
      element->SetModified();
    }
  });
  connectActions();
  connectProjectPages();
  installPageRefresh(itemPage, winPage, tecPage);
  connectElementsFolder();
}

void TMainTree::connectElementsFolder() {
  FFrame.whenSheetMade(TfmMain::TSheet::tsElemsFolder, [this](QWidget* sheet) {
    auto* folder = qobject_cast<TtsElemsFolder*>(sheet);
    if (!folder) return;
    // A double click on an element's row focuses its node (which shows its page).
    connect(folder, &TtsElemsFolder::elementActivated, this, [this](const QString& id) {
      TOrmaProject* p = FTree->model()->project();
      if (TOrmaElem* e = p ? p->GetElementById(id) : nullptr) FTree->SelectElementNode(e);
    });
  });
}

void TMainTree::installPageRefresh(TtsItem* itemPage, TtsWin* winPage, TtsTechnical* tecPage) {
  TfmMain::TTreeHooks hooks = FFrame.treeHooks();
  // The page-state rules of the focused node's page run again (after a recalculation, after the actions'
  // enabling changed).
  hooks.refreshCurrentPage = [this, itemPage, winPage, tecPage] {
    if (FRefreshingPage) return;
    FRefreshingPage = true;
    const TProjectNodeData node = FTree->focusedNode();
    if (node.Kind == pnkElementsFolder) {
      // (A folder page not made yet gets its state when it is made and shown.)
      if (auto* folder = qobject_cast<TtsElemsFolder*>(FFrame.madeSheet(TfmMain::TSheet::tsElemsFolder)))
        folder->UpdateElementsFolderPage();
    } else if (node.Kind == pnkElement && node.Element) {
      switch (node.Element->elemtype()) {
        case eltOrmaItem:
          if (itemPage->item() == node.Element) itemPage->UpdateItemPageState();
          break;
        case eltOrmaProject:
          FProjectPages->UpdateProjectPageState();
          break;
        case eltOrmaTechnical:
          if (tecPage->part() == node.Element) tecPage->UpdateTechnicalPageState();
          break;
        case eltOrmaWindow:
          if (winPage->window() == node.Element) winPage->UpdateWindowPageState();
          break;
        default:  // the energy page has no rules of its own
          break;
      }
    }
    FRefreshingPage = false;
  };
  FFrame.setTreeHooks(hooks);
}

void TMainTree::embedResultsViews(TtsItem* itemPage, TtsWin* winPage, TtsTechnical* tecPage,
                                  TtsEnergy* energyPage) {
  using S = TfmMain::TSheet;
  // Each results view, once made, leaves the page stack for its node's data page; the frame still finds it
  // as the sheet of its kind (RecalcCurrentNode redraws it, showSheet brings its page and tab to the front).
  const auto embed = [this](S kind, std::function<void(QWidget*)> place) {
    FFrame.whenSheetMade(kind, [this, place = std::move(place)](QWidget* view) {
      FFrame.pcInfo()->removeWidget(view);
      place(view);
    });
  };
  // (The page stack hides a widget it lets go; in its page the view shows with the page.)
  const std::pair<S, QWidget*> tabs[] = {{S::tsItemLCA, itemPage->ecobilanTab()},
                                         {S::tsWinLCA, winPage->ecobilanTab()}};
  for (const auto& [kind, tab] : tabs)
    embed(kind, [tab](QWidget* view) {
      tab->layout()->addWidget(view);
      view->show();
    });
  embed(S::tsTecLCA, [tecPage](QWidget* view) {
    if (auto* results = qobject_cast<TtsTecLCA*>(view)) tecPage->setResultsView(results);
  });
  embed(S::tsEnergyLCA, [energyPage](QWidget* view) {
    if (auto* results = qobject_cast<TtsEnergyLCA*>(view)) energyPage->setResultsView(results);
  });
  // The technical folder's add button offers the folder's menu of the tree (the parts not in use yet).
  FFrame.whenSheetMade(S::tsTecFolder, [this](QWidget* sheet) {
    if (auto* folder = qobject_cast<TtsTecFolder*>(sheet))
      connect(folder, &TtsTecFolder::addMenuRequested, this, [this](const QPoint& pos) {
        if (QMenu* menu = FCommands->buildMenu(&FFrame)) {
          menu->exec(pos);
          menu->deleteLater();
        }
      });
  });
}

void TMainTree::setConstructionEditor(std::function<bool(TOrmaItem* item)> edit) {
  TProjectTreeHost host = FCommands->host();
  host.editConstruction = std::move(edit);
  FCommands->setHost(std::move(host));
  FFrame.setActionHandler(QStringLiteral("acOrma__ItemEdit"), [this] { FCommands->EditConstruction(); });
}

void TMainTree::setConstructionChooser(
    std::function<bool(const TOrmaCalcOptions& options, const QString& currentId, QString& chosenId)>
        choose) {
  TProjectTreeHost host = FCommands->host();
  host.chooseConstruction = std::move(choose);
  FCommands->setHost(std::move(host));
}

void TMainTree::rebuild() {
  FTree->updateInspector();
}

void TMainTree::showNode(const TProjectNodeData& node) {
  using S = TfmMain::TSheet;
  S sheet = S::tsEmpty;
  if (node.Kind == pnkTechnicalFolder) {
    sheet = S::tsTecFolder;
  } else if (node.Kind == pnkElementsFolder) {
    sheet = S::tsElemsFolder;
  } else if (node.Element) {
    switch (node.Element->elemtype()) {
      case eltOrmaProject:
        sheet = S::tsHome;
        break;
      case eltOrmaItem:
        sheet = S::tsItem;
        break;
      case eltOrmaWindow:
        sheet = S::tsWin;
        break;
      case eltOrmaTechnical:
        sheet = S::tsTec;
        break;
      case eltOrmaEnergy:
        sheet = S::tsEnergy;
        break;
      default:
        break;
    }
  }
  if (!FFrame.sheet(sheet)) sheet = TfmMain::ResultsSheetOf(sheet);
  // The page's results view is in it before the page shows the element.
  FFrame.sheet(TfmMain::ResultsSheetOf(sheet));
  QWidget* page = FFrame.sheet(sheet);
  if (auto* s = dynamic_cast<TMainSheet*>(page)) s->showElement(node.Element);
  FFrame.showSheet(page ? sheet : S::tsEmpty);
  FFrame.RecalcCurrentNode(sheet, node.Element);
}

void TMainTree::connectActions() {
  const auto on = [this](const char* name, std::function<void()> handler) {
    FFrame.setActionHandler(QLatin1String(name), std::move(handler));
  };
  on("acORMA__ItemAdd", [this] { FCommands->AddProjectElement(false, false, -1); });
  on("ac__OrmaDoorAdd", [this] { FCommands->AddProjectElement(true, false, -1); });
  on("acOrma__ItemChange", [this] { FCommands->ReplaceConstruction(); });
  on("acORMA__ItemCopy", [this] { FCommands->CopyElement(); });
  on("acORMA__ItemDelete", [this] { FCommands->DeleteElement(); });
  on("ac__OrmaDoorDelete", [this] { FCommands->DeleteElement(); });
  on("ac__ORMAWindowAdd", [this] { FCommands->AddWindow(); });
  on("ac__ORMAWindowDelete", [this] { FCommands->DeleteWindow(); });
  on("ac__ORMATecDelete", [this] { FCommands->DeleteTechnical(); });
  on("ac__DownloadImage", [this] { FCommands->DownloadPictures(); });
  on("acORMAItem__Print", [this] { FCommands->PrintElement(); });
  // Developer: the selected element marked modified, recomputed and its report asked for eleven times in a
  // row (the report is built once, after the last request).
  on("meTestFastReportsItem", [this] {
    constexpr int kRepeats = 11;
    auto* item = dynamic_cast<TOrmaItem*>(FTree->GetSelectedElement(false));
    auto* page = qobject_cast<TtsItem*>(FFrame.sheet(TfmMain::TSheet::tsItem));
    if (!item || !page || FFrame.UpdatingFromData() || page->item() != item) return;
    for (int i = 0; i < kRepeats; ++i) {
      item->SetModified();
      page->recalc();
      FFrame.DelayUpdateItemReport(item);
    }
  });
}

void TMainTree::printElement(TOrmaItem* item) {
  TdmTharmel* dm = currentDataModule();
  if (!item || !dm || !dm->project()) return;
  // The construction report of this element only; an element whose construction cannot be found is named.
  TdmReportModels& models = PrepareReportModels(true);
  QStringList missing;
  if (!AddItemToReportModels(models, *item, missing)) {
    models.EmptyTables();
    dm->ShowMessage(dm->TranslateNM(QStringLiteral("rscError"), QStringLiteral("Erreur")),
                    MissingElementsMessage(missing));
    return;
  }
  ShowMaterialReport(matrptO_dialog, true, dm->project(), &FFrame);
}

void TMainTree::connectProjectPages() {
  FProjectPages = new TtsProject;
  TtsProject::THooks hooks;
  hooks.updatingFromData = [this] { return FFrame.UpdatingFromData(); };
  // The selected node is recomputed: the building's LCA when the project has one, then the window's
  // enabling, caption and current page follow.
  hooks.recalc = [this] {
    TdmTharmel* dm = currentDataModule();
    if (dm && dm->project() && dm->project()->IsLCA()) dm->project()->CalcLCA();
    FFrame.EnableActions();
  };
  // From the options page, which is no node of the tree, the page stays in front: the tree is rebuilt
  // without a node focused (focusing one would show its page).
  hooks.rebuildTree = [this] {
    if (FFrame.currentSheet() != TfmMain::TSheet::tsProject) return rebuild();
    FTree->model()->rebuild();
    FTree->ClearFocus();
  };
  // The page's editor button runs the window's command, which recomputes the node afterwards.
  hooks.transportEditor = [this] {
    if (QAction* a = FFrame.action(QStringLiteral("ac__TransportEditor"))) a->trigger();
  };
  hooks.connectLCA = [] {
    TdmTharmel* dm = currentDataModule();
    return dm && dm->ConnectLCALibrary();
  };
  hooks.calcVersionChanged = [this] { FHome->UpdateHomePage(); };
  hooks.statusMessage = [this](const TStatusSentence& sentence) { FFrame.ShowStatus(sentence); };
  FProjectPages->setHooks(hooks);
  FFrame.registerSheet(TfmMain::TSheet::tsProject, FProjectPages);

  // The element page's situations use the project pages' options editor; what it adds or edits shows in
  // their situations table.
  if (auto* itemPage = qobject_cast<TtsItem*>(FFrame.sheet(TfmMain::TSheet::tsItem))) {
    itemPage->setOptionsEditor([this](TOrmaCalcOptions& options, QString* name) {
      const auto& edit = FProjectPages->hooks().editCalcOptionsNamed;
      if (!edit) return false;
      if (!name) {
        QString none;
        return edit(options, QString(), none);
      }
      TdmTharmel* dm = currentDataModule();
      const QString title =
          dm ? dm->Translate(QStringLiteral("name"), QStringLiteral("Nom")) : QStringLiteral("Nom");
      return edit(options, title, *name);
    });
    itemPage->setSituationsChanged([this] {
      FProjectPages->FillGroupsTable();
      FProjectPages->ShowGroupSummary();
      FProjectPages->UpdateProjectPageState();
    });
  }

  // The home page's version and limit boxes write through the project pages (user choices only).
  auto* limits = FHome->findChild<QComboBox*>(QStringLiteral("cbLimits"));
  auto* calc = FHome->findChild<QComboBox*>(QStringLiteral("cbCalcVersion"));
  auto* data = FHome->findChild<QComboBox*>(QStringLiteral("cbDataVersion"));
  if (limits)
    connect(limits, &QComboBox::activated, this, [this, limits] { FProjectPages->LCAParamsChange(limits); });
  // So does the building LCA page's, whose targets then follow the threshold chosen.
  FFrame.whenSheetMade(TfmMain::TSheet::tsProjectLCA, [this](QWidget* sheet) {
    if (auto* lcaPage = qobject_cast<TtsProjectLCA*>(sheet))
      connect(lcaPage, &TtsProjectLCA::limitsChosen, this, [this, lcaPage](QComboBox* box) {
        FProjectPages->LCAParamsChange(box);
        lcaPage->ShowBuildingLCA(true);
      });
  });
  if (calc && data)
    connect(calc, &QComboBox::activated, this,
            [this, calc, data] { FProjectPages->onCalcVersion(calc->currentData().toInt()); });
  if (data)
    connect(data, &QComboBox::activated, this,
            [this, data] { FProjectPages->onDataVersion(data->currentData().toInt()); });

  const auto on = [this](const char* name, std::function<void()> handler) {
    FFrame.setActionHandler(QLatin1String(name), std::move(handler));
  };
  const auto show = [this](TtsProject::TTab tab) {
    if (!currentDataModule() || !currentDataModule()->project()) return;
    FProjectPages->fill();
    FProjectPages->showTab(tab);
    FFrame.showSheet(TfmMain::TSheet::tsProject);
    // The options tab is no node of the tree: a click on any node leads back to its page.
    FTree->ClearFocus();
  };
  on("ac__OrmaOptionsLCA", [show] { show(TtsProject::tabLCA); });
  on("ac__OrmaOptionsPHB", [show] { show(TtsProject::tabPHB); });
  // The default author: the project's author block takes the stored one (marked modified, so that it is
  // saved), is stored as the default, or is emptied; the address page shows the block.
  const auto author = [this](void (TOrmaProject::*change)(), bool changesProject) {
    TdmTharmel* dm = currentDataModule();
    TOrmaProject* p = dm ? dm->project() : nullptr;
    if (!p) return;
    (p->*change)();
    if (!changesProject) return;
    p->SetModified();
    FProjectPages->fill();
  };
  on("ac__DefaultAddrLoad", [author] { author(&TOrmaProject::LoadAuthorAddress, true); });
  on("ac__DefaultAddrSave", [author] { author(&TOrmaProject::SaveAuthorAddress, false); });
  on("ac__DefaultAddrClear", [author] { author(&TOrmaProject::clearAuthorAddress, true); });
  for (const char* name : {"ac__DefaultAddrLoad", "ac__DefaultAddrSave", "ac__DefaultAddrClear"}) {
    auto* button = FProjectPages->findChild<QToolButton*>(QStringLiteral("bb") + QLatin1String(name + 4));
    if (QAction* a = FFrame.action(QLatin1String(name)); button && a) button->setDefaultAction(a);
  }
  on("me__UseLoss", [this] {
    if (QAction* a = FFrame.action(QStringLiteral("me__UseLoss"))) FProjectPages->menuUseLoss(a->isChecked());
  });
  int transport = 0;
  for (const char* name : {"me__TransportNone", "me__TransportStd", "me__TransportUser"})
    on(name, [this, t = transport++] { FProjectPages->menuTransport(t); });
}
