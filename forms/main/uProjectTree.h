#pragma once

// The project tree of the main window: a model over the current project (TProjectTreeModel), the left-hand
// pane that shows it with the readiness hint and the automatic-sorting switch (TProjectTree), and the
// commands that change what it shows (TProjectTreeCommands).
//
// The tree owns nothing: every node refers to an element of the project. The shape (root order, which
// elements are listed, texts, pictures) follows the rules of uProjectTreeRules.h. The model is rebuilt as a
// whole when the project changes in structure and refreshes one node when an element is marked modified.

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "uBaseDatatypes.h"
#include "uProjectTreeRules.h"

class QAction;
class QCheckBox;
class QMenu;
class QTextBrowser;
class QTreeView;
class TOrmaItem;
class TOrmaProject;
class TOrmaWindow;
class TTharmelServices;

// Whether the element stands under the project (itself included); an element under no project at all counts
// as the project's (it is being built).
bool BelongsToProject(const TOrmaElem* elem, const TOrmaProject* project);

class TProjectTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Role { NodeKindRole = Qt::UserRole + 1, NotReadyRole, ImageIndexRole, NotLinkedRole };
  enum Column { colCaption = 0, colUValue = 1, ColumnCount = 2 };
  // The MIME type of a dragged element node (its position in the project's element list).
  static const char* const kElementMime;

  explicit TProjectTreeModel(QObject* parent = nullptr);
  ~TProjectTreeModel() override;

  // The project shown (not owned; null: an empty tree) and the queries that shape the tree (null: the
  // program's data module). The tree is rebuilt.
  void setProject(TOrmaProject* project, const TTharmelServices* services = nullptr);
  // Where every rebuild takes the project from (the data module's current project in the window), so that
  // the tree never keeps a project that was closed.
  void setProjectSource(std::function<TOrmaProject*()> source) { FSource = std::move(source); }
  // Who stores a name typed in the tree (the page that shows the element, so that page and tree share one
  // way of renaming); without one the element takes the name and is marked modified.
  void setRenameHandler(std::function<void(TOrmaElem*, const QString&)> rename) {
    FRename = std::move(rename);
  }
  TOrmaProject* project() const { return FProject; }
  // Builds every node again from the project.
  void rebuild();
  // The element's node is repainted (its children dropped and made again when asked); an element without a
  // node (a technical part or an energy node that became due) rebuilds the tree.
  void refreshElement(TOrmaElem* elem, bool clearChildren);
  // Texts of the folders and column titles in the current language.
  void retranslate();
  // Dragging is refused while the elements are sorted automatically.
  void setAutoSort(bool on) { FAutoSort = on; }
  bool autoSort() const { return FAutoSort; }

  // The node of an element (kind 0) or of a folder (kind 1 or 2, element ignored); invalid when none.
  QModelIndex FindTreeNode(const TOrmaElem* element, int kind) const;
  TProjectNodeData nodeData(const QModelIndex& index) const;
  int rootCount() const;

  // Moves the source element to the target's place in the element list, numbers the list again, marks the
  // project modified and rebuilds. False when either is no construction element or window of the project.
  bool moveElement(TOrmaElem* source, TOrmaElem* target);

  // ---- QAbstractItemModel
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::DropActions supportedDropActions() const override;
  Qt::DropActions supportedDragActions() const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

 signals:
  // A drop moved the element (its node is new: select it).
  void elementMoved(TOrmaElem* element);
  // The user renamed an element in the tree.
  void elementRenamed(TOrmaElem* element);

 private:
  struct Node {
    TProjectNodeData data;
    Node* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;
  };
  Node* nodeOf(const QModelIndex& index) const;
  QModelIndex indexOf(const Node* node, int column = 0) const;
  void fillChildren(Node* node);
  QIcon iconOf(int image, bool notReady, bool notLinked) const;
  // What a row shows beside its name: the text of the element's U value, its not-ready mark and its
  // not-linked mark (a layer left out of the LCA for want of an LCA data set). They are
  // computed together (the element's construction read once) and once until control returns to the event
  // loop: the column's width is measured on the rows in sight and those rows are then painted with the same
  // values.
  struct TRowValues {
    QString uValue;
    bool notReady = false;
    bool notLinked = false;
  };
  const TRowValues& rowValues(const Node* node) const;
  void forgetRowValues();
  TOrmaElem* dropTarget(const QModelIndex& parent, int row) const;

  TOrmaProject* FProject = nullptr;
  std::function<TOrmaProject*()> FSource;
  const TTharmelServices* FServices = nullptr;
  TTreeMode FMode;
  std::vector<std::unique_ptr<Node>> FRoots;
  QHash<const TOrmaElem*, Node*> FNodeOfElement;
  bool FAutoSort = false;
  QString FTechnicalText, FElementsText, FCaptionTitle, FUValueTitle;
  mutable QHash<int, QIcon> FIcons;
  mutable QHash<const Node*, TRowValues> FRowValues;
  mutable QTimer FForgetRowValues;
  std::function<void(TOrmaElem*, const QString&)> FRename;
};

// The left-hand pane: the tree vtProject, the readiness hint htmlError under it and the switch ck__AutoSort.
class TProjectTree : public QWidget {
  Q_OBJECT

 public:
  explicit TProjectTree(QWidget* parent = nullptr);

  TProjectTreeModel* model() const { return FModel; }
  QTreeView* view() const { return FView; }
  QTextBrowser* hintPanel() const { return FHint; }
  QCheckBox* autoSortBox() const { return FAutoSort; }
  // The window's own automatic-sorting switch takes the place of the pane's.
  void useAutoSortBox(QCheckBox* box);

  // Rebuilds the tree from the project and focuses the project node (which shows its page).
  void updateInspector();
  void UpdateInspectorNode(TOrmaElem* elem, bool clearChildren);
  QModelIndex FindTreeNode(const TOrmaElem* element, int kind) const {
    return FModel->FindTreeNode(element, kind);
  }
  // Selects and focuses the element's node (none: the focus is cleared); returns it.
  QModelIndex SelectElementNode(const TOrmaElem* element);
  QModelIndex SelectElementsFolder();
  QModelIndex SelectEnergyNode();
  // The kind of the focused node; 2 without one.
  int GetSelectedNodeKind() const;
  // The element of the focused node (null for folders). Without a focused node: null, and with selectFirst
  // the first node is focused first.
  TOrmaElem* GetSelectedElement(bool selectFirst);
  TProjectNodeData focusedNode() const;
  // Leaves no node focused nor selected, without showing a page: a page the tree does not lead to (the
  // building LCA, the options) is in front, and a click on any node, the last one too, shows its page again
  // instead of starting to rename it.
  void ClearFocus();
  // Focuses the node without showing its page.
  void FocusSilently(const QModelIndex& index);
  // Shows the readiness hint of the node (what hovering it does).
  void showHintFor(const QModelIndex& index);
  void retranslate();

 signals:
  // The focused node changed: show its page.
  void nodeFocused(const TProjectNodeData& node);
  // The Delete key on a construction element, a window or a technical part.
  void deleteRequested(TOrmaElem* element);
  // The pop-up menu is asked for at the point (view coordinates).
  void menuRequested(const QPoint& globalPos);
  // The automatic-sorting switch put the project's elements in another order.
  void elementsSorted();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onCurrentChanged(const QModelIndex& current);
  void focusIndex(const QModelIndex& index);
  void onAutoSortClicked(bool checked);

  TProjectTreeModel* FModel = nullptr;
  QTreeView* FView = nullptr;
  QTextBrowser* FHint = nullptr;
  QCheckBox* FAutoSort = nullptr;
  bool FFocusChanging = false;
};

// What the tree commands ask of the window around them (each may be empty).
// True for a construction element whose library record is a construction (its layers can be edited).
bool ElementHasConstruction(TOrmaElem* element);

struct TProjectTreeHost {
  // Yes/No question; true for Yes.
  std::function<bool(const QString& question)> confirm;
  // The construction search: the options, the current record; true and the chosen record's identifier
  // when the user confirms.
  std::function<bool(const TOrmaCalcOptions& options, const QString& currentId, QString& chosenId)>
      chooseConstruction;
  // Shows the LCA results of an element (construction element or window) after it was selected.
  std::function<void(TOrmaElem* element)> showElementLCA;
  // Refreshes the element page after its construction changed.
  std::function<void(TOrmaItem* item)> refreshItemPage;
  // Prints the element report of one construction element.
  std::function<void(TOrmaItem* item)> printElement;
  // Edits the construction of a construction element; true when the construction changed (the element is
  // then marked modified). Given by the program entry (the editor is not linked here).
  std::function<bool(TOrmaItem* item)> editConstruction;
  // Fetches pictures into the catalogue picture cache (addresses and cache file names, same order).
  // Default: the picture download window, which closes by itself when nothing failed.
  std::function<void(const QStringList& urls, const QStringList& names)> downloadPictures;
  // The element's pictures or report changed: its report is rebuilt (DelayUpdateItemReport).
  std::function<void(TOrmaItem* item)> itemReportChanged;
  // A command of the window by its action's name (the project node's pop-up offers the project's options
  // and building LCA); null when the window has none.
  std::function<QAction*(const QString& name)> windowAction;
};

// The commands of the tree and its pop-up menu. Each one that changes the project marks it modified.
class TProjectTreeCommands : public QObject {
  Q_OBJECT

 public:
  TProjectTreeCommands(TProjectTree* tree, TProjectTreeHost host, QObject* parent = nullptr);

  // Questions go to the data module's message box and the construction is chosen in the libraries unless
  // the host answers them.
  void setHost(TProjectTreeHost host);
  const TProjectTreeHost& host() const { return FHost; }
  TOrmaProject* project() const;

  // A new construction element with the chosen construction; zone -1 the heated zone, 0 the unheated one.
  // Null when the user cancelled or nothing is open.
  TOrmaItem* AddProjectElement(bool isDoor, bool isInternal, int parentZone);
  // The selected construction element takes another construction. False when cancelled or nothing fits.
  bool ReplaceConstruction();
  // A copy of the selected construction element or window, named with " (1)" appended.
  TOrmaElem* CopyElement();
  // Asks, then deletes the selected construction element (or window). A deletion the project refuses
  // leaves the node with its element.
  bool DeleteElement();
  bool DeleteWindow();
  // A new window (only with the elements folder focused).
  TOrmaWindow* AddWindow();
  // Puts the technical part of the tag (0 production … 6 solar thermal) in use; any other tag changes
  // nothing.
  bool AddTechnical(int tag);
  // Takes the selected technical part out of use (its systems stay).
  bool DeleteTechnical();
  // The element report of the selected construction element.
  void PrintElement();
  // The construction editor on the selected construction element's construction; its node and page follow.
  // False when nothing fits or nothing changed.
  bool EditConstruction();
  // Fetches the pictures of the selected element's catalogue component into the picture cache; the number
  // of pictures asked for (0: nothing to fetch, nothing opened).
  int DownloadPictures();
  // The Delete key on an element: the matching delete command.
  void DeleteSelected();
  // The pop-up menu for the focused node, with this object's commands in it (owned by the caller).
  QMenu* buildMenu(QWidget* parent);

 private:
  // Rebuilds the tree around the elements folder and selects the element.
  void showNewElement(TOrmaElem* elem);
  bool deleteElement(TOrmaElem* elem, const QString& key, const QString& defaultText);

  TProjectTree* FTree;
  TProjectTreeHost FHost;
};
