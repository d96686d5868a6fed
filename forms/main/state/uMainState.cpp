/*
 * Turns plain values into the main window's decisions. Action states come from one static table of
 * rules, which EvaluateActionStates runs against a TMainState snapshot. The start-up choice takes
 * its file test as a function, and the recent folders are derived from project file names through
 * RecentFolderOf. Stored settings are kept as "object.property" texts, split once into pairs and
 * joined again into keys, while DescendantsNamed finds objects by name in a single walk.
 */
#include "uMainState.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

#include "uLCAArith.h"

namespace {

using TRule = std::function<bool(const TMainState&)>;

// Which of the two optional fields of TActionState a row fills; the other stays unset, so the
// action keeps that state.
enum class TRuleTarget { Enabled, Visible, EnabledAndVisible };

// One row of the table: the rule's single result goes to whatever the target names, so an action
// needing different conditions for enabled and visible cannot be expressed in one row.
struct TRuleRow {
  const char* name;
  TRuleTarget target;
  bool needsProject;  // evaluated only with a project (the rule reads the project's norm)
  TRule rule;
};

// A plain function, so that it can stand as a rule by itself and also as a term inside other
// rules.
bool P(const TMainState& s) {
  return s.hasProject;
}

// The versions are listed one by one: a data version added to the enumeration leaves
// ac__ConcreteCalculator disabled until it is named here as well.
bool concreteDataVersion(TLCADataVersion v) {
  return v == datKBOB2022v6 || v == datKBOB2022v62 || v == datKBOB2022v7;
}

// Built at the first call and shared from then on. Rules must therefore take everything from the
// state passed to them and capture nothing. The row order is the order of the results and of
// ActionsWithRules.
const QList<TRuleRow>& ruleTable() {
  static const QList<TRuleRow> rows = {
      {"fmMain", TRuleTarget::Enabled, false, [](const TMainState& s) { return s.initialized; }},
      {"ac__OptionsLangEdit", TRuleTarget::Visible, false,
       [](const TMainState& s) { return s.showAndSaveDico; }},
      {"meOptionsLangSep", TRuleTarget::Visible, false,
       [](const TMainState& s) { return s.showAndSaveDico; }},
      {"meDevonly", TRuleTarget::Visible, false, [](const TMainState& s) { return s.devVersion; }},
      {"ac__FileNew", TRuleTarget::Enabled, false, [](const TMainState&) { return true; }},
      {"ac__FilePrint", TRuleTarget::Enabled, false, P},
      {"ac__FileClose", TRuleTarget::Enabled, false, P},
      {"ac__FileSaveAs", TRuleTarget::Enabled, false, P},
      {"ac__FileSave", TRuleTarget::Enabled, false,
       [](const TMainState& s) { return s.hasProject && s.modified; }},
      {"ac__FileOpen", TRuleTarget::Enabled, false, [](const TMainState& s) { return s.initialized; }},
      {"ac__ImportIfc", TRuleTarget::Enabled, false, [](const TMainState& s) { return s.initialized; }},
      {"ac__EditUndo", TRuleTarget::Enabled, false, [](const TMainState& s) { return P(s) && s.canUndo; }},
      {"ac__EditRedo", TRuleTarget::Enabled, false, [](const TMainState& s) { return P(s) && s.canRedo; }},
      {"ac__OrmaOptionsPHB", TRuleTarget::Enabled, false,
       [](const TMainState& s) { return P(s) && s.isPHB; }},
      {"ac__OrmaProjectLCA", TRuleTarget::Enabled, false,
       [](const TMainState& s) { return P(s) && s.isBLD; }},
      {"ac__OrmaOptionsLCA", TRuleTarget::Enabled, false,
       [](const TMainState& s) { return P(s) && s.isLCA; }},
      {"ac__Evolution", TRuleTarget::Enabled, false, [](const TMainState& s) { return P(s) && s.isLCA; }},
      {"ac__BuildingsCompare", TRuleTarget::Enabled, false,
       [](const TMainState& s) { return P(s) && s.isLCA; }},
      {"ac__ORMAWindowAdd", TRuleTarget::Enabled, false, [](const TMainState&) { return true; }},
      {"me__UseLoss", TRuleTarget::Enabled, true,
       [](const TMainState& s) { return P(s) && s.isLCA && NormSwitch(s.norm, TNormSwitch::countLosses); }},
      {"me__UseTransport", TRuleTarget::Enabled, true,
       [](const TMainState& s) {
         return P(s) && s.isLCA && NormSwitch(s.norm, TNormSwitch::countTransport);
       }},
      {"ac__TransportEditor", TRuleTarget::Enabled, true,
       [](const TMainState& s) {
         return P(s) && s.isLCA && NormSwitch(s.norm, TNormSwitch::countTransport);
       }},
      {"acOptions__ImportCustBMP", TRuleTarget::Visible, false, [](const TMainState&) { return true; }},
      {"ac__Import", TRuleTarget::EnabledAndVisible, false, [](const TMainState& s) { return s.devVersion; }},
      {"ac__ConcreteCalculator", TRuleTarget::Enabled, false,
       [](const TMainState& s) { return s.isLCA && concreteDataVersion(s.dataVersion); }},
  };
  return rows;
}

}  // namespace

QList<TActionState> EvaluateActionStates(const TMainState& s) {
  QList<TActionState> result;
  for (const TRuleRow& row : ruleTable()) {
    // Skipped before the rule runs, so the norm of a state without a project is not consulted. The
    // entry is absent from the result, which differs from being reported as disabled.
    if (row.needsProject && !s.hasProject) continue;
    TActionState state;
    state.name = QString::fromLatin1(row.name);
    const bool value = row.rule(s);
    // Testing for "not the other target" lets EnabledAndVisible pass both lines and set both
    // fields.
    if (row.target != TRuleTarget::Visible) state.enabled = value;
    if (row.target != TRuleTarget::Enabled) state.visible = value;
    result.append(state);
  }
  return result;
}

// Names every row whatever the state, including the norm rows that EvaluateActionStates leaves out
// without a project.
QStringList ActionsWithRules() {
  QStringList names;
  for (const TRuleRow& row : ruleTable()) names << QString::fromLatin1(row.name);
  return names;
}

// ---- Start-up ----

bool ShowSplashAtStartup(const QStringList& arguments) {
  return arguments.isEmpty();
}

// Each matching argument overwrites the choice, so with "a.orma b.ORMA", both existing, b.ORMA is
// opened. The command line path is made absolute, while a recent path is returned as it was
// stored.
TStartupChoice ChooseStartupProject(const QStringList& arguments, const QStringList& recentProjects,
                                    bool openLastProject,
                                    const std::function<bool(const QString&)>& fileExists) {
  TStartupChoice choice;
  for (const QString& argument : arguments)
    if (QFileInfo(argument).suffix().compare(QLatin1String("orma"), Qt::CaseInsensitive) == 0 &&
        fileExists(argument))
      choice = {TStartupOpen::CommandLineFile, QFileInfo(argument).absoluteFilePath()};
  // A file from the command line takes precedence over the recent one, whatever openLastProject
  // says.
  if (choice.open == TStartupOpen::CommandLineFile) return choice;
  if (openLastProject && !recentProjects.isEmpty() && fileExists(recentProjects.first()))
    return {TStartupOpen::RecentFile, recentProjects.first()};
  return {};
}

// ---- Recent lists ----

void TRecentList::add(const QString& text) {
  // Returning early for a listed text is what keeps its place; moveToTop has to remove it first
  // for that reason.
  if (text.isEmpty() || FItems.contains(text)) return;
  FItems.prepend(text);
  while (FItems.size() > kCapacity) FItems.removeLast();
}

void TRecentList::remove(const QString& text) {
  FItems.removeAll(text);
}

void TRecentList::moveToTop(const QString& text) {
  remove(text);
  add(text);
}

// Appends where add prepends, because the stored list is already newest first and its order must
// survive. Once ten are held, further texts are ignored.
void TRecentList::setItems(const QStringList& items) {
  FItems.clear();
  for (const QString& item : items)
    if (!item.isEmpty() && !FItems.contains(item) && FItems.size() < kCapacity) FItems.append(item);
}

// A root folder already ends in '/', so the slash is added only when missing: "/a/b.orma" gives
// "/a/" and "/b.orma" gives "/". The uniform ending lets the list recognise repeats by plain text
// comparison.
QString RecentFolderOf(const QString& fileName) {
  QString folder = QFileInfo(fileName).absolutePath();
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

void AddToRecentLists(TRecentList& projects, TRecentList& folders, const QString& fileName) {
  projects.moveToTop(fileName);
  folders.moveToTop(RecentFolderOf(fileName));
}

void AddProjectFoldersToRecentFolders(const TRecentList& projects, TRecentList& folders) {
  for (const QString& file : projects.items()) folders.add(RecentFolderOf(file));
}

// ---- Caption and placement ----

QString MainCaption(const QString& appName, const QString& shortVersion, const QString& fullVersion,
                    const QString& fileName) {
  // Adds the blank together with the version, so an empty version leaves the bare name in both
  // forms of the caption.
  const auto named = [&appName](const QString& version) {
    return version.isEmpty() ? appName : appName + u' ' + version;
  };
  if (fileName.isEmpty()) return named(fullVersion);
  return named(shortVersion) + QStringLiteral(": ") + fileName;
}

// Takes the dot-separated fields 0 and 1; a version with fewer fields comes back whole, so "4"
// stays "4".
QString ShortVersion(const QString& fullVersion) {
  return fullVersion.section(u'.', 0, 1);
}

// For a 1920 x 1040 area at (0, 0) this gives left 58, top 31, width 1805 and height 978. Adding
// the area's own corner keeps the window on its monitor when that monitor does not start at the
// origin.
QRect DefaultMainWindowGeometry(const QRect& workArea) {
  const auto round = [](double v) { return static_cast<int>(std::lround(v)); };
  return QRect(workArea.left() + round(0.03 * workArea.width()),
               workArea.top() + round(0.03 * workArea.height()), round(0.94 * workArea.width()),
               round(0.94 * workArea.height()));
}

// Overlapping one work area by a single pixel is enough. With no work areas given, every placement
// is refused.
bool StoredGeometryUsable(const QRect& stored, const QSize& minimum, const QList<QRect>& workAreas) {
  if (!stored.isValid() || stored.width() < minimum.width() || stored.height() < minimum.height())
    return false;
  for (const QRect& area : workAreas)
    if (area.intersects(stored)) return true;
  return false;
}

// ---- Stored settings ----

const QList<TStoredProperty>& MainFormStoredProperties() {
  // "object.property", as the settings file names them.
  static const char* const names[] = {
      "ckProj__ImpactsByM2SRE.checked",
      "ckProj__ImpactsByYear.checked",
      "rbProjPhases__Separated.checked",
      "rbProjPhases__Stacked.checked",
      "rbProjPhases__Pie.checked",
      "ckProjPhases__3D.checked",
      "ckProjPhases__ShowValues.checked",
      "ckTec__ImpactsByM2SRE.checked",
      "ckTec__ImpactsByYear.checked",
      "ckTecProd.checked",
      "ckTecDistrib.checked",
      "ckTecSanitary.checked",
      "ckTecElec.checked",
      "ckTecVentil.checked",
      "ckTecPV.checked",
      "ckTecSTC.checked",
      "chkElements__Total.checked",
      "radProjElems__FreeSelection.checked",
      "radProjElems__SelectAll.checked",
      "radProjElems__SelectNone.checked",
      "radProjElems__Highest25.checked",
      "radProjElems__Lowest25.checked",
      "cbProjElemsHighLow.ItemIndex",
      "rbProjElems__Separated.checked",
      "rbProjElems__Stacked.checked",
      "rbProjElems__Pie.checked",
      "ckProjElems__3D.checked",
      "ckProjElems__ShowValues.checked",
      "chkMaterials__total.checked",
      "radProjMats__FreeSelection.checked",
      "radProjMats__SelectAll.checked",
      "radProjMats__SelectNone.checked",
      "radProjMats__Highest25.checked",
      "radProjMats__Lowest25.checked",
      "cbProjMatsHighLow.ItemIndex",
      "rbProjMats__Separated.checked",
      "rbProjMats__Stacked.checked",
      "rbProjMats__Pie.checked",
      "ckProjMats__3D.checked",
      "ckProjMats__ShowValues.checked",
      "ckWin__ImpactsByM2SRE.checked",
      "ck__ImpactsByM2Win.checked",
      "ckWin__ImpactsByYear.checked",
      "ckWin__Manufacturing.checked",
      "ckWin__Transport.checked",
      "ckWin__Replacement.checked",
      "ckWin__Elimination.checked",
      "ckWin__Total.checked",
      "rbWinPhases__Separated.checked",
      "rbWinPhases__Stacked.checked",
      "rbWinPhases__Pie.checked",
      "ckWinPhases__3D.checked",
      "ckWinPhases__ShowValues.checked",
      "rbWinMats__Separated.checked",
      "rbWinMats__Stacked.checked",
      "rbWinMats__Pie.checked",
      "ckWinMats__3d.checked",
      "ckWinMats__ShowValues.checked",
      "ckItem__ImpactsByM2SRE.checked",
      "ck__ImpactsByM2Item.checked",
      "ckItem__ImpactsByYear.checked",
      "rbItemMats__Separated.checked",
      "rbItemMats__Pie.checked",
      "ckItemMats__3D.checked",
      "ckItemMats__showvalues.checked",
      "acOptions__WarnIfProjectNotSaved.Checked",
      "acOptions__OpenLastProject.Checked",
      "meOptionsLayersThicknessMM.Checked",
      "ckTecFolder__ShowValues.Checked",
      "ckEnergy__ShowValues.Checked",
      "paLeft.Width",
  };
  // Splits each name at its first dot, once, at the first call. The property's spelling is kept as
  // written ("checked" and "Checked" both occur), since MainFormSettingKey puts it into the key
  // unchanged.
  static const QList<TStoredProperty> properties = [] {
    QList<TStoredProperty> list;
    for (const char* name : names) {
      const QString text = QString::fromLatin1(name);
      list.append({text.section(u'.', 0, 0), text.section(u'.', 1)});
    }
    return list;
  }();
  return properties;
}

// Joins what MainFormStoredProperties split; changing the prefix or the dot would make settings
// already stored under the old keys unreachable.
QString MainFormSettingKey(const QString& object, const QString& property) {
  return QStringLiteral("forms\\TfmMain\\") + object + u'.' + property;
}

namespace {

// Looks among the children of parent, then in each child's tree, for the names still wanted (their count in
// wanted) borne by objects of the type; stops when none is left.
void collectNamed(const QObject& parent, const QMetaObject& type, QHash<QString, QObject*>& found,
                  qsizetype& wanted) {
  const QObjectList& children = parent.children();
  // All direct children are tested before any subtree is entered, which gives the same precedence
  // as findChild. A null value marks a name still wanted, so a later object of the same name does
  // not replace the first hit.
  for (QObject* child : children)
    if (auto it = found.find(child->objectName()); it != found.end() && !*it && type.cast(child)) {
      *it = child;
      if (--wanted == 0) return;
    }
  for (QObject* child : children) {
    // The count is passed by reference, so the last hit, however deep, ends the loops of all the
    // callers too.
    collectNamed(*child, type, found, wanted);
    if (wanted == 0) return;
  }
}

}  // namespace

// Enters each name with a null placeholder, lets collectNamed fill them and drops those left null.
// The names come as a set, so the count of wanted ones is exact. The root itself is not tested,
// only what lies below it.
QHash<QString, QObject*> DescendantsNamed(const QObject& root, const QSet<QString>& names,
                                          const QMetaObject& type) {
  QHash<QString, QObject*> found;
  for (const QString& name : names) found.insert(name, nullptr);
  qsizetype wanted = found.size();
  if (wanted > 0) collectNamed(root, type, found, wanted);
  found.removeIf([](const auto& entry) { return entry.value() == nullptr; });
  return found;
}
