#pragma once

// What the project tree shows, as plain functions over the project and the data module's queries: which
// root nodes it has and in which order, which elements the elements folder lists, the node texts, pictures
// and readiness hints, which elements may be dragged and dropped, which entries its pop-up menu offers, and
// the file name under which a catalogue picture is cached. The tree model (uProjectTree.h) and its commands
// ask these; nothing here keeps state or touches a widget.

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

class TOrmaElem;
class TOrmaProject;
class TOrmaTechnical;
class TTharmelServices;

// The kind of a tree node: one element, the technical installations folder, the construction elements folder.
enum TProjectNodeKind : quint8 { pnkElement = 0, pnkTechnicalFolder = 1, pnkElementsFolder = 2 };

// What a tree node stands for: an element of the current project (not owned; null for the folders) and
// the node's kind.
struct TProjectNodeData {
  TOrmaElem* Element = nullptr;
  TProjectNodeKind Kind = pnkElementsFolder;
};

// The root nodes, in the order they are shown.
enum class TTreeRoot : quint8 { project, energy, technicalFolder, elementsFolder };

// The data module's answers that decide the tree's shape.
struct TTreeMode {
  bool hasProject = false;
  // Every construction element is listed (LCA without quick calculation); else internal ones are left out.
  bool allItems = false;
  bool energy = false;     // IsLCAEnergy: whole-building LCA whose norm counts the operating energy
  bool technical = false;  // IsLCATechnical: whole-building LCA that counts the technical installations
};
// The shape for the project under the data module's queries (services null: the program's data module).
TTreeMode TreeModeOf(const TOrmaProject* project, const TTharmelServices* services = nullptr);

// 0 without a project, else 2, plus one for the energy node and one for the technical folder.
int GetTreeRootCount(const TTreeMode& mode);
// The root nodes in order: project, energy (when shown), technical folder (when shown), elements folder.
std::vector<TTreeRoot> TreeRoots(const TTreeMode& mode);

// Whether an element of the project's element list has a node in the elements folder: every window, and
// every construction element when mode.allItems, else only those that are not internal.
bool IsShownInElementsFolder(const TOrmaElem* elem, const TTreeMode& mode);
// The construction elements (doors included) listed in the elements folder; 0 without a project.
int GetTreeItemsCount(const TOrmaProject* project, const TTreeMode& mode);
// The windows plus GetTreeItemsCount.
int GetTreeElementsCount(const TOrmaProject* project, const TTreeMode& mode);
// The children of the elements folder, in list order.
std::vector<TOrmaElem*> ElementsFolderChildren(const TOrmaProject* project, const TTreeMode& mode);
// The technical parts in use, in kind order (production … solar thermal).
std::vector<TOrmaTechnical*> TechnicalFolderChildren(const TOrmaProject* project);

// ---- Texts and pictures

// Picture indices of the tree's image list.
enum TTreeImage : int {
  tiNone = -1,
  tiProject = 0,
  tiElementsFolder = 1,
  tiWall = 2,
  tiRoof = 3,
  tiFloor = 4,
  tiInternalWall = 5,
  tiInternalFloor = 6,
  tiWindow = 7,
  tiDoor = 8,
  tiEnergy = 9,
  tiTechnicalFolder = 10,
  tiFirstTechnical = 11,  // + the part's kind: 11 production … 17 solar thermal
  tiCount = 18
};
// The picture of a node: folders by kind; elements by kind, a construction element by its door flag,
// envelope type and internal flag.
int TreeImageIndex(const TProjectNodeData& node);

// The value with two decimals and grouped thousands in the locale ("#,##0.00"), or "---" when it is exactly
// 0.
QString FormatNonZero(double value, const QLocale& locale = QLocale());
// Column 1 of an element node: the U-value of a construction element or a window; empty for the others.
QString TreeUValueText(TOrmaElem* elem, const QLocale& locale = QLocale());

// The readiness of an element node for the hint panel: ready, or the HTML text to show: the element's
// caption in bold (HTML-escaped: it is the user's text), a line break and the reasons; for the energy use the
// reasons alone.
struct TReadinessHint {
  bool ready = true;
  QString html;
};
TReadinessHint ReadinessHint(TOrmaElem* elem);

// ---- Drag and drop, pop-up menu

// A node can be dragged when automatic sorting is off and it stands for a construction element or a window.
bool CanDragNode(const TProjectNodeData& node, bool autoSort);
// Only a construction element or a window node takes a drop.
bool CanDropOnNode(const TProjectNodeData& node);

// The entries of the tree's pop-up menu that are shown (and the add-technical entries that are enabled).
struct TTreeMenuState {
  bool show = false;  // the menu opens at all
  bool itemAdd = false, windowAdd = false, doorAdd = false;
  bool itemDelete = false, itemPrint = false, itemReplace = false;
  bool itemEdit = false;  // a construction element or door (its record must still be a construction)
  bool doorDelete = false, windowDelete = false, copy = false;
  bool technicalDelete = false;
  bool addTechnical = false;         // the seven add-technical entries are shown
  bool addTechnicalEnabled[7] = {};  // … and each is enabled while its part is not in use
  bool optionsPHB = false, optionsLCA = false, projectLCA = false;
};
TTreeMenuState TreeMenuState(const TOrmaProject* project, const TProjectNodeData* focused, bool isLCA);

// ---- Catalogue pictures

// The cache file name of a catalogue picture: the address's MD5 digest (its text in the ANSI code page, each
// 32-bit word as eight lower-case hexadecimal digits) followed by the link's extension. The extension comes
// from library data, so only a short alphanumeric one (".jpg", "png": at most five letters or digits after
// an optional dot) is kept; any other gives the digest alone, so no name leaves the cache folder.
QString PictureCacheFileName(const QString& address, const QString& extension);

class TBasicMaterialDB;
// What the picture download of an element fetches: per image link of the record for the language
// (FindURLS), its address and its cache file name (PictureCacheFileName), in the same order. Empty for a
// record that is no catalogue component.
struct TPictureDownloads {
  QStringList urls, names;
};
TPictureDownloads CataloguePictureDownloads(const TBasicMaterialDB* record, const QString& language);
