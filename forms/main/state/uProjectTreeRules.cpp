/*
 * Turns a project and the data module's answers into plain values for the tree. TreeModeOf
 * condenses those answers into a TTreeMode, and the root list, the counts and the folder children
 * work from that mode, so calls that must agree have to be given the same one.
 * IsShownInElementsFolder is the single filter behind both counts and the elements folder's
 * children. The node functions read elemtype() first and downcast only on its answer. The picture
 * functions at the end depend on neither the mode nor the project.
 */
#include "uProjectTreeRules.h"

#include <QRegularExpression>

#include "uMatDBMaterials.h"
#include "uOrmaElem.h"
#include "uOrmaEnergy.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaTechnical.h"
#include "uOrmaWindow.h"
#include "uTharmelServices.h"
#include "uuue.h"

namespace {

// The digest text form of the picture cache: each 32-bit word as eight lower-case hexadecimal digits.
constexpr int kCacheDigestForm = 1;

}  // namespace

// Without a project every flag stays false. With a project but no data module, only hasProject is
// set, so the tree still gets its project and elements folder roots.
TTreeMode TreeModeOf(const TOrmaProject* project, const TTharmelServices* services) {
  TTreeMode mode;
  if (!project) return mode;
  const TTharmelServices* s = services ? services : dmTharmel();
  mode.hasProject = true;
  if (!s) return mode;
  mode.allItems = s->IsLCA() && !s->LCAIsQuickCalc();
  mode.energy = s->IsLCAEnergy();
  mode.technical = s->IsLCATechnical();
  return mode;
}

// Must equal the size of the list TreeRoots builds from the same mode: both optional nodes
// together give 4.
int GetTreeRootCount(const TTreeMode& mode) {
  if (!mode.hasProject) return 0;
  return 2 + (mode.energy ? 1 : 0) + (mode.technical ? 1 : 0);
}

std::vector<TTreeRoot> TreeRoots(const TTreeMode& mode) {
  std::vector<TTreeRoot> roots;
  if (!mode.hasProject) return roots;
  roots.push_back(TTreeRoot::project);
  if (mode.energy) roots.push_back(TTreeRoot::energy);
  if (mode.technical) roots.push_back(TTreeRoot::technicalFolder);
  roots.push_back(TTreeRoot::elementsFolder);
  return roots;
}

bool IsShownInElementsFolder(const TOrmaElem* elem, const TTreeMode& mode) {
  if (!elem) return false;
  if (elem->elemtype() == eltOrmaWindow) return true;
  if (elem->elemtype() != eltOrmaItem) return false;
  return mode.allItems || !static_cast<const TOrmaItem*>(elem)->IsInternal();
}

// Windows pass the shared filter too, so the extra type test keeps them out. With three outer
// constructions, one internal and two windows this gives 3 and GetTreeElementsCount gives 5; with
// allItems set they give 4 and 6.
int GetTreeItemsCount(const TOrmaProject* project, const TTreeMode& mode) {
  if (!project) return 0;
  int n = 0;
  for (int i = 0; i < project->ElementsCount(); ++i) {
    const TOrmaElem* e = project->Element(i);
    if (e->elemtype() == eltOrmaItem && IsShownInElementsFolder(e, mode)) ++n;
  }
  return n;
}

int GetTreeElementsCount(const TOrmaProject* project, const TTreeMode& mode) {
  if (!project) return 0;
  int n = 0;
  for (int i = 0; i < project->ElementsCount(); ++i)
    if (IsShownInElementsFolder(project->Element(i), mode)) ++n;
  return n;
}

// Uses the same filter and loop as GetTreeElementsCount, so the list's size equals that count for
// the same project and mode.
std::vector<TOrmaElem*> ElementsFolderChildren(const TOrmaProject* project, const TTreeMode& mode) {
  std::vector<TOrmaElem*> children;
  if (!project) return children;
  children.reserve(size_t(project->ElementsCount()));
  for (int i = 0; i < project->ElementsCount(); ++i) {
    TOrmaElem* e = project->Element(i);
    if (IsShownInElementsFolder(e, mode)) children.push_back(e);
  }
  return children;
}

std::vector<TOrmaTechnical*> TechnicalFolderChildren(const TOrmaProject* project) {
  std::vector<TOrmaTechnical*> children;
  if (!project) return children;
  // Starts true to enter the loop. GetTecAtPos reports through it whether the position holds a
  // part; the first position without one ends the walk, and the kind returned for it is not used.
  bool found = true;
  for (int pos = 0; found; ++pos) {
    const TOrmaTecType kind = project->GetTecAtPos(pos, found);
    if (found) children.push_back(project->Technical(kind));
  }
  return children;
}

int TreeImageIndex(const TProjectNodeData& node) {
  // The folders are answered before the element is looked at, because their Element is null and
  // would otherwise give tiNone.
  if (node.Kind == pnkTechnicalFolder) return tiTechnicalFolder;
  if (node.Kind == pnkElementsFolder) return tiElementsFolder;
  TOrmaElem* e = node.Element;
  if (!e) return tiNone;
  switch (e->elemtype()) {
    case eltOrmaItem: {
      auto* it = static_cast<TOrmaItem*>(e);
      // Door and window flags are tested before the envelope type; a door belonging to a wall
      // would otherwise get the wall picture.
      if (it->IsDoor()) return tiDoor;
      if (it->IsWindow()) return tiWindow;
      switch (it->OwnerEnvType()) {
        case evtp_roof:
          return tiRoof;
        case evtp_floor:
          return it->IsInternal() ? tiInternalFloor : tiFloor;
        case evtp_wall:
          return it->IsInternal() ? tiInternalWall : tiWall;
        default:
          return tiProject;
      }
    }
    case eltOrmaProject:
      return tiProject;
    case eltOrmaTechnical:
      // The kind is added as a plain offset, so the pictures from tiFirstTechnical on must keep
      // the order of TOrmaTecType.
      return int(tiFirstTechnical) + int(static_cast<const TOrmaTechnical*>(e)->tecType());
    case eltOrmaEnergy:
      return tiEnergy;
    case eltOrmaWindow:
      return tiWindow;
    default:
      return tiElementsFolder;
  }
}

QString FormatNonZero(double value, const QLocale& locale) {
  // Only an exact 0 gives the dashes; 0.004 is shown as a rounded zero with two decimals.
  if (value == 0) return QStringLiteral("---");
  QLocale l = locale;
  // Grouping is switched back on in a copy, so a locale that omits separators still shows them
  // here and the caller's locale is unchanged.
  l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
  return l.toString(value, 'f', 2);
}

QString TreeUValueText(TOrmaElem* elem, const QLocale& locale) {
  if (!elem) return QString();
  if (elem->elemtype() == eltOrmaItem) {
    const TOrmaItemUValue u = static_cast<TOrmaItem*>(elem)->UValue();
    // A result not marked valid is passed on as 0, which FormatNonZero turns into the dashes.
    return FormatNonZero(u.valid ? double(u.U) : 0.0, locale);
  }
  if (elem->elemtype() == eltOrmaWindow)
    return FormatNonZero(double(static_cast<TOrmaWindow*>(elem)->uValueCalc()), locale);
  return QString();
}

TReadinessHint ReadinessHint(TOrmaElem* elem) {
  TReadinessHint hint;
  if (!elem) return hint;
  QString msg;
  // The call also fills msg with the reasons, so it has to come before the text is built. A ready
  // element returns with empty html.
  hint.ready = elem->IsReadyForCalculus(msg);
  if (hint.ready) return hint;
  // The reasons are the program's own HTML; the caption is the user's text.
  if (elem->elemtype() == eltOrmaEnergy)
    hint.html = msg;
  else
    hint.html = QStringLiteral("<b>") + elem->caption().toHtmlEscaped() + QStringLiteral("</b><br>") + msg;
  return hint;
}

bool CanDragNode(const TProjectNodeData& node, bool autoSort) {
  // Automatic sorting blocks dragging only; CanDropOnNode does not look at it.
  return !autoSort && CanDropOnNode(node);
}

bool CanDropOnNode(const TProjectNodeData& node) {
  if (node.Kind != pnkElement || !node.Element) return false;
  const TOrmaElemType t = node.Element->elemtype();
  return t == eltOrmaItem || t == eltOrmaWindow;
}

TTreeMenuState TreeMenuState(const TOrmaProject* project, const TProjectNodeData* focused, bool isLCA) {
  TTreeMenuState m;
  // No focused node is treated like the elements folder, so its add entries are offered. An
  // element node whose Element is null gives a menu that does not open.
  const TProjectNodeKind kind = focused ? focused->Kind : pnkElementsFolder;
  const TOrmaElem* e = focused && kind == pnkElement ? focused->Element : nullptr;
  if (!project || (kind == pnkElement && !e)) return m;
  m.show = true;
  if (kind == pnkElementsFolder) {
    m.itemAdd = m.windowAdd = m.doorAdd = true;
    return m;
  }
  if (kind == pnkTechnicalFolder) {
    m.addTechnical = true;
    for (int k = 0; k < OrmaTecTypeCount; ++k)
      m.addTechnicalEnabled[k] = !project->IsTechnical(TOrmaTecType(k));
    return m;
  }
  // Both folder kinds have returned by now, and an element node without an element was refused
  // above, so e is not null here.
  switch (e->elemtype()) {
    case eltOrmaItem:
      m.itemEdit = true;
      // A door can be edited and copied like other construction elements, but has its own delete
      // entry and gets no print or replace.
      if (static_cast<const TOrmaItem*>(e)->IsDoor())
        m.doorDelete = true;
      else
        m.itemDelete = m.itemPrint = m.itemReplace = true;
      m.copy = true;
      break;
    case eltOrmaWindow:
      m.windowDelete = m.copy = true;
      break;
    case eltOrmaTechnical:
      m.technicalDelete = true;
      break;
    case eltOrmaProject:
      m.optionsPHB = true;
      m.optionsLCA = m.projectLCA = isLCA;
      break;
    default:
      break;
  }
  return m;
}

QString PictureCacheFileName(const QString& address, const QString& extension) {
  static const QRegularExpression safe(QStringLiteral("^\\.?[A-Za-z0-9]{1,5}$"));
  // The digest depends on the address alone, so the same address with the same extension gives the
  // same name each time.
  const QString digest = QString::fromLatin1(MD5OfString(address, kCacheDigestForm));
  return safe.match(extension).hasMatch() ? digest + extension : digest;
}

TPictureDownloads CataloguePictureDownloads(const TBasicMaterialDB* record, const QString& language) {
  TPictureDownloads d;
  if (!record || record->getMaterialType() != mdbmatTypeBTK) return d;
  QStringList links;
  record->FindURLS(linkImage, language, &links);
  for (const QString& link : links) {
    // "extension=address": the address may hold "=" itself.
    const qsizetype eq = link.indexOf(u'=');
    // A link without "=" or with nothing after it is skipped before either list grows, which keeps
    // urls and names paired by index. For ".png=a?b=c" the extension is ".png" and the address
    // "a?b=c".
    if (eq < 0) continue;
    const QString address = link.mid(eq + 1).trimmed();
    if (address.isEmpty()) continue;
    d.urls << address;
    d.names << PictureCacheFileName(address, link.left(eq));
  }
  return d;
}
