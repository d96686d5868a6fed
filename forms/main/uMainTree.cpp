#include "uMainTree.h"

#include <QCheckBox>
#include <QMenu>
#include <QStatusBar>

#include "uOrmaElem.h"
#include "uOrmaProject.h"
#include "uProjectTree.h"
#include "udmTharmel.h"
#include "ufmMain.h"
#include "utsHome.h"
#include "utsItem.h"
#include "utsWin.h"

TMainTree::TMainTree(TfmMain& frame) : QObject(&frame), FFrame(frame) {
  setObjectName(QStringLiteral("MainTree"));
  FTree = new TProjectTree;
  FTree->model()->setProjectSource([] {
    TdmTharmel* dm = currentDataModule();
    return dm ? dm->project() : nullptr;
  });
  FFrame.setProjectTree(FTree);
  if (auto* box = FFrame.findChild<QCheckBox*>(QStringLiteral("ck__AutoSort"))) FTree->useAutoSortBox(box);
  FCommands = new TProjectTreeCommands(FTree, {}, this);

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
  home.normChanged = [] {
    if (TdmTharmel* dm = currentDataModule()) dm->ConnectLCALibrary();
  };
  home.statusMessage = [this](const QString& text) { FFrame.statusBar()->showMessage(text); };
  home.updatingFromData = [this] { return FFrame.UpdatingFromData(); };
  home.addElement = [this](bool isDoor, bool isInternal, int zone) {
    FCommands->AddProjectElement(isDoor, isInternal, zone);
  };
  home.addTechnical = [this](int tag) { FCommands->AddTechnical(tag); };
  home.translated = [this] { FTree->retranslate(); };
  FHome->setHooks(home);
  FFrame.registerSheet(TfmMain::TSheet::tsHome, FHome);
  auto* itemPage = new TtsItem(FFrame);
  itemPage->setAdvertSource(TtsItem::ProgramAdverts());
  FFrame.registerSheet(TfmMain::TSheet::tsItem, itemPage);
  FFrame.registerSheet(TfmMain::TSheet::tsWin, new TtsWin(FFrame));
  connectActions();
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
  QWidget* page = FFrame.sheet(sheet);
  if (auto* s = dynamic_cast<TMainSheet*>(page)) s->showElement(node.Element);
  FFrame.showSheet(page ? sheet : S::tsEmpty);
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
}
