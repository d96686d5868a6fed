// vitrel-ifc: what the IFC import makes of a building model, one line per element, for scripts.
//
//   vitrel-ifc MODEL.ifc [--json] [--building] [--strict] [--member NAME] [--materials FOLDER]
//              [--data FOLDER] [--choices FILE] [--answers FILE]
//
// The model is read and planned as the import's review plans it (ReadIfcModel, PlanIfcImport): with the
// program's material libraries (--materials, default "MCT" of the data folder; the user's custom folder is
// not read and nothing is written beside the libraries), its glazing catalogue and LCA data (--data, the
// program's data folder: default the tool's own folder) and the user's remembered material choices
// (--choices, default the file of the user's option folder). Of an .ifczip holding several models the one
// named by --member is read (default the first; standard error names them all).
//
// Output on standard output: a CSV header
//   GlobalId,type,name,area_m2,area_source,situation,construction,U
// then one line per element of the model in file order: its GlobalId, its entity type as the file writes it
// (e.g. IFCWALLSTANDARDCASE), its name, its area in m² (a window's or door's: of one piece; a slab reaching
// past the building: its part under it, the rest being paving) and where it
// comes from (quantity: the model's quantity, which agrees with the geometry; geometry; width x height: a
// window's or door's overall size; typed; both empty when unknown), the situation of its group (exterior,
// ground, unheated, interior or unknown), the construction of its group (a window's or door's frame) and the
// U-value in W/(m² K) of that construction as the project computes it (empty when there is none). An element
// the project holds through its parts (a roof or floor made of slabs) has no area of its own and the source
// "parts": the area column adds up to the building's. Fields holding a
// comma, a quote or a line break are quoted. With --json, the same as one JSON object per line, with also
// load_bearing_layer (the material of the bearing layer of the group's construction as the review shows it;
// null where the plan has none: a window, a door, a construction of which no layer bears), U_placeholder
// (true where the U-value counts a material without library match with its placeholder values) and lca:
// the element's share (by area) of its project element's impacts over the study period, one number per
// indicator (null for an element the project leaves out: its group's situation or construction asked);
// top_layer (a floor's or roof's layer on top as the review shows it, null for other elements and
// constructions without layers) and top_layer_guessed (true, only where that layer was guessed from the
// layers' kinds).
//
// A member of the structure (beam, column, member, footing, pile, plate) has no area: its line gives its
// volume (volume_m3 and volume_source, null for the other elements), the situation interior, its material as
// the construction and its share (by volume) of its member group's impacts.
//
// With --building, one JSON object instead: the building as the project made of the plan computes it (see
// printBuilding), always: what the plan settles is computed, and what it still asks is listed in "asked"
// (IfcPlanAsked: a group's situation or construction, with its elements, a material without library
// material, the energy reference area; each with the proposal not taken, if any). A group whose situation is
// asked is no part of the project, nor of the envelope; without energy reference area the figures per m²
// are null.
//
// With --json and --building the plan is taken as the review takes it when the user accepts every proposal
// (IfcTakeProposals, the routine the review starts with): a group whose situation is asked takes the one
// found against the model's word, else the one found where the model says nothing, else the one proposed
// where no heated room lies on either side, and a group whose build-up is unknown (a material list or
// constituent set without thicknesses) takes the build-up its type's name spells. The lines then give the
// situation taken (with situation_proposed true), its U-value and its LCA; the building lists the groups in
// situations_proposed, and standard error names each. The CSV lines keep the plan as read.
//
// --answers FILE gives the review's choices in a JSON file (IfcApplyAnswers): situations and constructions
// by group name or an element's GlobalId, library materials by the model's material name, the energy
// reference area. They are applied over the proposals, in every output. A name the model does not hold, a
// value the program does not know, a file that cannot be read, is too large or is no JSON (said with its
// line) stops the tool with status 2 before anything is printed on standard output.
//
// Standard error: the import's remarks (the plan's, and those of the project made of it: materials counted
// with placeholder values and left out of the LCA, groups left out for want of a construction or of a
// situation, U-values the model states that differ from the computed ones), what the plan still lacks
// before the review would make the project, and what stops the tool, each line "vitrel-ifc: " and the
// model's path (or the answers file's) as given. Messages are in the user's language (LC_ALL, LC_MESSAGES,
// LANG: French, German, Italian), else English.
//
// The program's data is read only once the model is: the dictionary when a message is first said, the
// materials and the glazing catalogue once the model has been read, the LCA data only for --json and
// --building.
//
// Exit codes: 0 the lines (or the building) were printed; 1 the model cannot be read or the data folder
// does not load; 2 the command line or the file of answers is wrong; 3 (with --strict) printed, but the
// plan still asks something (see "asked") or the project leaves something of the model out: a group
// without construction, a material without library match (placeholder values, no LCA), an element of the
// model in no group or not read, a member of several materials counted wholly in the first.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "ToolProgram.h"
#include "uDicoText.h"
#include "uHelpers.h"
#include "uIfcImport.h"
#include "uIfcModel.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaWindow.h"
#include "udmLCA.h"
#include "udmTharmel.h"

namespace {

constexpr int ExitOk = 0;
constexpr int ExitUnreadable = 1;
constexpr int ExitUsage = 2;
constexpr int ExitLeftOut = 3;

const QString ToolName = QStringLiteral("vitrel-ifc");
// Decimals of the areas (m²), U-values (W/(m² K)) and LCA figures printed.
constexpr int AreaDecimals = 3;
constexpr int UDecimals = 3;
constexpr int LCADecimals = 3;

void printLine(const QString& line) {
  const QByteArray bytes = (line + u'\n').toUtf8();
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
}

void printMessage(const QString& message) {
  std::fprintf(stderr, "%s: %s\n", ToolName.toUtf8().constData(), message.toUtf8().constData());
}

// A message about the model, naming its path as given.
void printAbout(const QString& path, const QString& message) {
  printMessage(path + QStringLiteral(": ") + message);
}

QString situationWord(TIfcSituation s) {
  switch (s) {
    case TIfcSituation::Exterior:
      return QStringLiteral("exterior");
    case TIfcSituation::Ground:
      return QStringLiteral("ground");
    case TIfcSituation::Unheated:
      return QStringLiteral("unheated");
    case TIfcSituation::Interior:
      return QStringLiteral("interior");
    case TIfcSituation::Unknown:
      break;
  }
  return QStringLiteral("unknown");
}

QString sourceWord(TIfcFigureOrigin s) {
  switch (s) {
    case TIfcFigureOrigin::Quantity:
      return QStringLiteral("quantity");
    case TIfcFigureOrigin::Geometry:
      return QStringLiteral("geometry");
    case TIfcFigureOrigin::WidthHeight:
      return QStringLiteral("width x height");
    case TIfcFigureOrigin::Typed:
      return QStringLiteral("typed");
    case TIfcFigureOrigin::None:
      break;
  }
  return QString();
}

const QString PartsSource = QStringLiteral("parts");

// Whether the project holds the element through its parts, which are elements of the model.
bool heldThroughParts(const TIfcModel& model, const TIfcElement& e) {
  return std::any_of(e.parts.begin(), e.parts.end(),
                     [&](int p) { return p >= 0 && p < int(model.elements.size()); });
}

QString frameWord(TIfcFrame f) {
  switch (f) {
    case TIfcFrame::Wood:
      return QStringLiteral("wood frame");
    case TIfcFrame::PVC:
      return QStringLiteral("PVC frame");
    case TIfcFrame::Metal:
      return QStringLiteral("metal frame");
    case TIfcFrame::Default:
      break;
  }
  return QStringLiteral("default window");
}

QString csvField(const QString& text) {
  if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
    return text;
  QString quoted = text;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

// The project made of a plan and computed: each group's project element and the LCA indicators.
struct TBuilt {
  std::unique_ptr<TOrmaProject> project;
  std::vector<const TLCAElement*> recordOfGroup;   // by plan group; null where the project has none
  std::vector<const TLCAElement*> recordOfMember;  // by member group; null where the project has none
  QStringList indicators;                          // names by position 1..4
  QStringList remarks;                             // the project's remarks beyond the plan's
};

// One element as the tool prints it.
struct TRow {
  QString globalId, type, name;
  std::optional<double> area;
  QString areaSource;
  QString situation = situationWord(TIfcSituation::Unknown);
  bool situationProposed = false;  // the situation is the review's proposal, taken
  QString construction;
  std::optional<double> u;
  bool uPlaceholder = false;  // the U-value counts placeholder values
  std::optional<QString> loadBearingLayer;
  std::optional<QString> topLayer;  // a floor's or roof's layer on top
  bool topGuessed = false;          // that layer guessed from the layers' kinds
  std::optional<TLCAImpacts> lca;   // the element's share of its project element's impacts
  std::optional<double> volume;     // a member's volume, m³
  QString volumeSource;
};

QString fixed(const std::optional<double>& v, int decimals) {
  return v ? QString::number(*v, 'f', decimals) : QString();
}

// The material of the bearing layer of a group's construction of the model, as the review shows it
// (TIfcConstructionPlan::bearingLayerName); none for a window or door, a library construction, a group
// without construction, or a construction of which no layer bears.
std::optional<QString> loadBearingLayerOf(const TIfcImportPlan& plan, const TIfcElementGroup& group) {
  if (group.isOpening() || !group.libraryConstruction.isEmpty()) return std::nullopt;
  if (group.construction < 0 || group.construction >= int(plan.constructions.size())) return std::nullopt;
  const QString name = plan.constructions[size_t(group.construction)].bearingLayerName();
  return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

// The layer on top of a floor's or roof's construction of the model, as the review shows it
// (TIfcConstructionPlan::topLayerName); none for other groups, a library construction, a group without
// construction, or one of a single material.
std::optional<QString> topLayerOf(const TIfcImportPlan& plan, const TIfcElementGroup& group) {
  const bool roof = group.kind == TIfcElementGroup::Kind::Roof;
  if ((!roof && group.kind != TIfcElementGroup::Kind::Floor) || !group.libraryConstruction.isEmpty())
    return std::nullopt;
  if (group.construction < 0 || group.construction >= int(plan.constructions.size())) return std::nullopt;
  const TIfcConstructionPlan& c = plan.constructions[size_t(group.construction)];
  if (c.layerSet < 0 && c.proposedLayers.empty()) return std::nullopt;
  const QString& name = c.topLayerName(roof);
  return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

// The member group of each element of the model; -1 for none.
std::vector<int> memberGroupOfElements(const TIfcModel& model, const TIfcImportPlan& plan) {
  std::vector<int> groupOf(model.elements.size(), -1);
  for (size_t g = 0; g < plan.memberGroups.size(); ++g)
    for (int e : plan.memberGroups[g].elements)
      if (e >= 0 && e < int(groupOf.size())) groupOf[size_t(e)] = int(g);
  return groupOf;
}

QString memberKindWord(TIfcElementKind kind) {
  switch (kind) {
    case TIfcElementKind::Beam:
      return QStringLiteral("beam");
    case TIfcElementKind::Column:
      return QStringLiteral("column");
    case TIfcElementKind::Member:
      return QStringLiteral("member");
    case TIfcElementKind::Footing:
      return QStringLiteral("footing");
    case TIfcElementKind::Pile:
      return QStringLiteral("pile");
    case TIfcElementKind::Plate:
      return QStringLiteral("plate");
    case TIfcElementKind::Stair:
      return QStringLiteral("stair");
    case TIfcElementKind::Ramp:
      return QStringLiteral("ramp");
    case TIfcElementKind::Railing:
      return QStringLiteral("railing");
    case TIfcElementKind::Chimney:
      return QStringLiteral("chimney");
    case TIfcElementKind::ShadingDevice:
      return QStringLiteral("shading_device");
    case TIfcElementKind::Proxy:
      return QStringLiteral("proxy");
    default:
      break;
  }
  return QString();
}

std::vector<int> groupOfElements(const TIfcModel& model, const TIfcImportPlan& plan) {
  std::vector<int> groupOf(model.elements.size(), -1);
  for (size_t g = 0; g < plan.groups.size(); ++g)
    for (int e : plan.groups[g].elements)
      if (e >= 0 && e < int(groupOf.size())) groupOf[size_t(e)] = int(g);
  return groupOf;
}

// The area an element counts with: none for one the project holds through its parts, else its own (a
// window's or door's of one piece; a slab reaching past the building, its part the plan counts), else a
// window's or door's width × height.
void setArea(const TIfcModel& model, const TIfcImportPlan& plan, const TIfcElement& e, TRow& row) {
  const bool opening = e.kind == TIfcElementKind::Window || e.kind == TIfcElementKind::Door;
  const size_t index = size_t(&e - model.elements.data());
  if (heldThroughParts(model, e)) {
    row.areaSource = PartsSource;
  } else if (e.area.known()) {
    row.area = e.area.value * (index < plan.areaShares.size() ? plan.areaShares[index] : 1.0);
    row.areaSource = sourceWord(IfcFigureOriginOf(e.area.source));
  } else if (opening && e.width.known() && e.height.known()) {
    row.area = e.width.value * e.height.value;
    row.areaSource = sourceWord(TIfcFigureOrigin::WidthHeight);
  }
}

// What the project made of the plan leaves out of the model, by cause.
struct TLeftOut {
  // A construction group without construction: its elements are not in the project.
  struct TGroup {
    QString name;
    QStringList elements;  // GlobalIds
    double area = 0;       // m²
  };
  // A material without library match: the project counts its layers with placeholder thermal values and
  // leaves them out of the LCA (counted at 0).
  struct TPlaceholder {
    QString name;
    QStringList groups;  // the groups whose construction has a layer of it
    double area = 0;     // m², of those groups
    double volume = 0;   // m³, of its layers in them
  };
  // An element of the model in no group (not held through its parts either).
  struct TElement {
    QString globalId, type, name;
    std::optional<double> area;
  };
  std::vector<TGroup> noConstruction;
  std::vector<TPlaceholder> placeholders;
  std::vector<TElement> notImported;
  std::vector<TIfcNotRead> notRead;  // the elements the reading leaves out, by type (TIfcModel::notRead)
  // A member group the project leaves out (IfcMemberGroupLeftOut, or a volume unknown), or counts wholly in
  // its material for members of several materials whose shares the model does not give.
  struct TMembers {
    QString name, why;
    int count = 0;
    double volume = 0;  // m³
  };
  std::vector<TMembers> members;
  std::vector<bool> placeholderOfGroup;  // by plan group: its U-value counts placeholder values
  bool empty() const {
    return noConstruction.empty() && placeholders.empty() && notImported.empty() && notRead.empty() &&
           members.empty();
  }
};

TLeftOut leftOutOf(const TIfcModel& model, const TIfcImportPlan& plan, const TMaterialList& registry) {
  TLeftOut out;
  out.placeholderOfGroup.assign(plan.groups.size(), false);
  std::map<int, size_t> placeholderAt;  // plan material -> index in out.placeholders
  for (size_t g = 0; g < plan.groups.size(); ++g) {
    const TIfcElementGroup& group = plan.groups[g];
    if (group.needsConstruction()) {
      TLeftOut::TGroup left{group.name, {}, group.area};
      for (int e : group.elements)
        if (e >= 0 && e < int(model.elements.size())) left.elements << model.elements[size_t(e)].globalId;
      out.noConstruction.push_back(std::move(left));
      continue;
    }
    if (group.isOpening() || !group.libraryConstruction.isEmpty() || group.construction < 0 ||
        group.construction >= int(plan.constructions.size()))
      continue;
    const std::vector<TIfcPlaceholderLayer> layers =
        IfcPlaceholderLayers(model, plan, plan.constructions[size_t(group.construction)], &registry);
    out.placeholderOfGroup[g] = !layers.empty();
    std::map<int, double> thicknessOf;  // plan material -> its layers' thickness in the construction
    for (const TIfcPlaceholderLayer& l : layers) thicknessOf[l.material] += l.thickness;
    for (const auto& [material, thickness] : thicknessOf) {
      auto [at, added] = placeholderAt.emplace(material, out.placeholders.size());
      if (added) out.placeholders.push_back({plan.materials[size_t(material)].name, {}, 0, 0});
      TLeftOut::TPlaceholder& m = out.placeholders[at->second];
      m.groups << group.name;
      m.area += group.area;
      m.volume += group.area * thickness;
    }
  }
  for (const TIfcMemberGroup& g : plan.memberGroups) {
    QString why = IfcMemberGroupLeftOut(plan, g, &registry);
    if (why.isEmpty() && !(g.volume > 0)) why = translated("IfcMemberLeftNoVolume", "volume inconnu");
    if (!why.isEmpty())
      out.members.push_back({g.name, why, g.count(), g.volume});
    else if (g.unshared > 0)
      out.members.push_back(
          {g.name,
           translated("IfcMemberUnsharedWhy", "parts de ses matériaux inconnues : compté dans le premier"),
           g.unshared, g.volume});
  }
  out.notRead = model.notRead;
  const std::vector<int> groupOf = groupOfElements(model, plan);
  const std::vector<int> memberGroupOf = memberGroupOfElements(model, plan);
  for (size_t i = 0; i < model.elements.size(); ++i) {
    const TIfcElement& e = model.elements[i];
    if (groupOf[i] >= 0 || memberGroupOf[i] >= 0 || heldThroughParts(model, e)) continue;
    TRow row;
    setArea(model, plan, e, row);
    out.notImported.push_back({e.globalId, e.ifcType, e.name, row.area});
  }
  return out;
}

// The element's share of its group's project element: by area (windows and doors: one piece of the count).
std::optional<TLCAImpacts> shareOf(const TIfcElementGroup& group, const TRow& row,
                                   const TLCAElement* record) {
  if (!record) return std::nullopt;
  double share = 0;
  if (group.isOpening())
    share = group.count() > 0 ? 1.0 / group.count() : 0;
  else if (group.area > 0)
    share = row.area.value_or(0) / group.area;
  TLCAImpacts out;
  for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos)
    out[pos] = record->output.impTotal[pos] * share;
  return out;
}

// A member's row: interior, its material, its volume and its share (by volume) of its group's impacts.
void setMember(const TIfcImportPlan& plan, const TIfcMemberGroup& group, const TIfcElement& e,
               const TLCAElement* record, TRow& row) {
  row.situation = situationWord(TIfcSituation::Interior);
  if (group.material >= 0) row.construction = plan.materials[size_t(group.material)].name;
  if (e.volume.known()) {
    row.volume = e.volume.value;
    row.volumeSource = sourceWord(IfcFigureOriginOf(e.volume.source));
  }
  if (!record || !(group.volume > 0)) return;
  TLCAImpacts out;
  for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos)
    out[pos] = record->output.impTotal[pos] * row.volume.value_or(0) / group.volume;
  row.lca = out;
}

std::vector<TRow> rowsOf(const TIfcModel& model, const TIfcImportPlan& plan, const TMaterialList& registry,
                         const TBuilt* built, const std::vector<bool>& proposedOfGroup,
                         const std::vector<bool>& placeholderOfGroup) {
  const std::vector<int> groupOf = groupOfElements(model, plan);
  const std::vector<int> memberGroupOf = memberGroupOfElements(model, plan);
  const std::vector<std::optional<double>> uOfGroup = IfcGroupUValues(model, plan, &registry);

  std::vector<TRow> rows;
  rows.reserve(model.elements.size());
  for (size_t i = 0; i < model.elements.size(); ++i) {
    const TIfcElement& e = model.elements[i];
    TRow row;
    row.globalId = e.globalId;
    row.type = e.ifcType;
    row.name = e.name;
    setArea(model, plan, e, row);
    if (const int g = groupOf[i]; g >= 0) {
      const TIfcElementGroup& group = plan.groups[size_t(g)];
      row.situation = situationWord(group.situation);
      row.situationProposed = !proposedOfGroup.empty() && proposedOfGroup[size_t(g)];
      if (group.isOpening())
        row.construction = frameWord(group.frame);
      else if (!group.libraryConstruction.isEmpty())
        row.construction = group.libraryConstructionName;
      else if (group.construction >= 0)
        row.construction = plan.constructions[size_t(group.construction)].name;
      row.u = uOfGroup[size_t(g)];
      row.uPlaceholder = row.u && placeholderOfGroup[size_t(g)];
      row.loadBearingLayer = loadBearingLayerOf(plan, group);
      row.topLayer = topLayerOf(plan, group);
      row.topGuessed = row.topLayer && plan.constructions[size_t(group.construction)].sideGuessed();
      if (built) row.lca = shareOf(group, row, built->recordOfGroup[size_t(g)]);
    } else if (const int m = memberGroupOf[i]; m >= 0) {
      setMember(plan, plan.memberGroups[size_t(m)], e, built ? built->recordOfMember[size_t(m)] : nullptr,
                row);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void printCsv(const std::vector<TRow>& rows) {
  printLine(QStringLiteral("GlobalId,type,name,area_m2,area_source,situation,construction,U"));
  for (const TRow& r : rows)
    printLine(QStringList{csvField(r.globalId), csvField(r.type), csvField(r.name),
                          fixed(r.area, AreaDecimals), r.areaSource, r.situation, csvField(r.construction),
                          fixed(r.u, UDecimals)}
                  .join(u','));
}

QJsonValue jsonNumber(const std::optional<double>& v, int decimals) {
  if (!v) return QJsonValue(QJsonValue::Null);
  const double scale = std::pow(10.0, decimals);
  return std::round(*v * scale) / scale;
}

// One number per indicator, by its name.
QJsonObject jsonImpacts(const TLCAImpacts& impacts, const QStringList& indicators, double divisor = 1) {
  QJsonObject o;
  for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos)
    o.insert(indicators.value(pos - LCAIndPosFirst), jsonNumber(impacts[pos] / divisor, LCADecimals));
  return o;
}

void printJson(const std::vector<TRow>& rows, const TBuilt* built) {
  for (const TRow& r : rows) {
    QJsonObject o;
    o.insert(QStringLiteral("GlobalId"), r.globalId);
    o.insert(QStringLiteral("type"), r.type);
    o.insert(QStringLiteral("name"), r.name);
    o.insert(QStringLiteral("area_m2"), jsonNumber(r.area, AreaDecimals));
    o.insert(QStringLiteral("area_source"),
             r.areaSource.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(r.areaSource));
    o.insert(QStringLiteral("situation"), r.situation);
    o.insert(QStringLiteral("situation_proposed"), r.situationProposed);
    o.insert(QStringLiteral("construction"), r.construction);
    o.insert(QStringLiteral("U"), jsonNumber(r.u, UDecimals));
    o.insert(QStringLiteral("U_placeholder"), r.uPlaceholder);
    o.insert(QStringLiteral("load_bearing_layer"),
             r.loadBearingLayer ? QJsonValue(*r.loadBearingLayer) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("top_layer"),
             r.topLayer ? QJsonValue(*r.topLayer) : QJsonValue(QJsonValue::Null));
    if (r.topGuessed) o.insert(QStringLiteral("top_layer_guessed"), true);
    o.insert(QStringLiteral("lca"), r.lca && built ? QJsonValue(jsonImpacts(*r.lca, built->indicators))
                                                   : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("volume_m3"), jsonNumber(r.volume, AreaDecimals));
    o.insert(QStringLiteral("volume_source"),
             r.volumeSource.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(r.volumeSource));
    printLine(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
  }
}

// ---- The proposals

// The review's proposals taken (IfcTakeProposals), one remark per build-up taken.
TIfcProposalsTaken takeProposals(TIfcImportPlan& plan, QStringList& remarks) {
  const TIfcProposalsTaken taken = IfcTakeProposals(plan);
  for (const int g : taken.buildUps) {
    const TIfcElementGroup& group = plan.groups[size_t(g)];
    remarks << translated("IfcToolBuildUpTaken", "composition proposée prise pour %1 : %2")
                   .arg(group.name, IfcBuildUpText(plan, plan.constructions[size_t(group.construction)]));
  }
  return taken;
}

// Per group of the plan, whether its situation is a proposal taken.
std::vector<bool> proposedOfGroups(const TIfcImportPlan& plan, const TIfcProposalsTaken& taken) {
  std::vector<bool> out(plan.groups.size(), false);
  for (const int g : taken.situations) out[size_t(g)] = true;
  return out;
}

// One remark per proposal taken, naming the group and its situation.
QStringList proposalRemarks(const TIfcImportPlan& plan, const TIfcProposalsTaken& taken) {
  QStringList out;
  for (const int g : taken.situations)
    out << translated("IfcToolProposalTaken", "situation proposée prise pour %1 : %2")
               .arg(plan.groups[size_t(g)].name, IfcSituationText(plan.groups[size_t(g)].situation));
  return out;
}

// The groups whose situation is a proposal taken, each with its name and the situation.
QJsonArray jsonProposals(const TIfcImportPlan& plan, const TIfcProposalsTaken& taken) {
  QJsonArray out;
  for (const int g : taken.situations)
    out.append(QJsonObject{{QStringLiteral("group"), plan.groups[size_t(g)].name},
                           {QStringLiteral("situation"), situationWord(plan.groups[size_t(g)].situation)}});
  return out;
}

QString askedWord(TIfcAskedWhat what) {
  switch (what) {
    case TIfcAskedWhat::Situation:
      return QStringLiteral("situation");
    case TIfcAskedWhat::Construction:
      return QStringLiteral("construction");
    case TIfcAskedWhat::Material:
      return QStringLiteral("material");
    case TIfcAskedWhat::EnergyReferenceArea:
      break;
  }
  return QStringLiteral("energy_reference_area");
}

// What the plan still asks (IfcPlanAsked): each with what (situation, construction, material,
// energy_reference_area); a group's group name, its elements by GlobalId and area_m2 (windows and doors:
// their count × the area of one); a material's material name; and proposal: the situation or the build-up
// proposed and not taken, else null.
QJsonArray jsonAsked(const TIfcModel& model, const TIfcImportPlan& plan,
                     const std::vector<TIfcAsked>& asked) {
  QJsonArray out;
  for (const TIfcAsked& a : asked) {
    QJsonObject o{{QStringLiteral("what"), askedWord(a.what)}};
    if ((a.what == TIfcAskedWhat::Situation || a.what == TIfcAskedWhat::Construction) && a.index >= 0 &&
        a.index < int(plan.groups.size())) {
      const TIfcElementGroup& g = plan.groups[size_t(a.index)];
      QStringList ids;
      for (int e : g.elements)
        if (e >= 0 && e < int(model.elements.size())) ids << model.elements[size_t(e)].globalId;
      o.insert(QStringLiteral("group"), g.name);
      o.insert(QStringLiteral("elements"), QJsonArray::fromStringList(ids));
      o.insert(QStringLiteral("area_m2"),
               jsonNumber(g.isOpening() ? g.area * g.count() : g.area, AreaDecimals));
    }
    if (a.what == TIfcAskedWhat::Material && a.index >= 0 && a.index < int(plan.materials.size()))
      o.insert(QStringLiteral("material"), plan.materials[size_t(a.index)].name);
    QJsonValue proposal(QJsonValue::Null);
    if (a.proposedSituation != TIfcSituation::Unknown) proposal = situationWord(a.proposedSituation);
    if (a.proposedConstruction >= 0 && a.proposedConstruction < int(plan.constructions.size()))
      proposal = IfcBuildUpText(plan, plan.constructions[size_t(a.proposedConstruction)]);
    o.insert(QStringLiteral("proposal"), proposal);
    out.append(o);
  }
  return out;
}

// ---- The building

QStringList indicatorNames() {
  QStringList names;
  TdmLCA* lca = dmLCA();
  for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos)
    names << (lca ? lca->GetIndicatorName(pos) : QString::number(pos));
  return names;
}

// The project of the plan with its libraries taken and its LCA computed; each group's record of the LCA.
TBuilt buildProject(const TIfcModel& model, const TIfcImportPlan& plan, const TMaterialList& registry) {
  TBuilt built;
  QStringList remarks;
  built.project = CreateIfcProject(model, plan, &registry, remarks);
  built.remarks = remarks.mid(plan.remarks.size());
  built.project->AddImportedRecords();
  built.project->CalcLCA(-1);
  // What the LCA left out (a layer linked to no data set, one line each) and its calculation errors.
  built.remarks << built.project->LCAMessages();
  const QString& lcaError = built.project->LCABuilding().output.lcaError;
  if (!lcaError.isEmpty()) built.remarks << lcaError.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  std::map<QString, const TLCAElement*> recordById;
  for (const TLCAElement& el : built.project->LCABuilding().elements) recordById[el.id] = &el;
  // The project makes its elements of the groups in plan order, named after them.
  built.recordOfGroup.assign(plan.groups.size(), nullptr);
  int next = 0;
  for (size_t g = 0; g < plan.groups.size() && next < built.project->ElementsCount(); ++g) {
    const TOrmaElem* elem = built.project->Element(next);
    if (!elem || elem->Getcaption() != plan.groups[g].name) continue;
    ++next;
    const auto it = recordById.find(elem->GUId());
    if (it != recordById.end()) built.recordOfGroup[g] = it->second;
  }
  // Then the member groups the project counts, in plan order.
  built.recordOfMember.assign(plan.memberGroups.size(), nullptr);
  for (size_t g = 0; g < plan.memberGroups.size() && next < built.project->ElementsCount(); ++g) {
    const TOrmaElem* elem = built.project->Element(next);
    if (!elem || elem->Getcaption() != plan.memberGroups[g].name) continue;
    ++next;
    const auto it = recordById.find(elem->GUId());
    if (it != recordById.end()) built.recordOfMember[g] = it->second;
  }
  built.indicators = indicatorNames();
  return built;
}

// Areas and U-values of the envelope by situation, of the groups the project holds: the sum of the areas
// (windows and doors their count × the area of one), the area-weighted U-value of those whose U-value is
// known and counts no placeholder values, and the area of those whose U-value counts placeholder values
// (placeholder_u_area_m2, left out of the mean).
QJsonObject envelopeOf(const TIfcModel& model, const TIfcImportPlan& plan, const TMaterialList& registry,
                       const TLeftOut& leftOut) {
  struct TSum {
    double area = 0, areaWithU = 0, ua = 0, placeholderArea = 0;
  };
  std::map<QString, TSum> sums;
  const std::vector<std::optional<double>> uOfGroup = IfcGroupUValues(model, plan, &registry);
  for (std::size_t k = 0; k < plan.groups.size(); ++k) {
    const TIfcElementGroup& g = plan.groups[k];
    // Left out of the project: no construction, or the situation still asked.
    if (g.needsConstruction() || g.situation == TIfcSituation::Unknown) continue;
    const double area = g.isOpening() ? g.area * g.count() : g.area;
    TSum& s = sums[situationWord(g.situation)];
    s.area += area;
    if (leftOut.placeholderOfGroup[k]) {
      s.placeholderArea += area;
    } else if (const std::optional<double> u = uOfGroup[k]) {
      s.areaWithU += area;
      s.ua += *u * area;
    }
  }
  QJsonObject out;
  for (const auto& [situation, s] : sums) {
    QJsonObject o;
    o.insert(QStringLiteral("area_m2"), jsonNumber(s.area, AreaDecimals));
    o.insert(QStringLiteral("U"),
             s.areaWithU > 0 ? jsonNumber(s.ua / s.areaWithU, UDecimals) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("placeholder_u_area_m2"), jsonNumber(s.placeholderArea, AreaDecimals));
    out.insert(situation, o);
  }
  return out;
}

// What the project leaves out, by cause: no_construction (the groups: group, elements by GlobalId, area_m2),
// placeholder_materials (the materials counted with placeholder values and at 0 in the LCA: material, the
// groups using it, their area_m2 and the volume_m3 of its layers in them) and not_imported (the elements in
// no group: GlobalId, type, name, area_m2; then the elements the reading leaves out: type, count, why).
QJsonObject jsonLeftOut(const TLeftOut& leftOut) {
  QJsonArray noConstruction, placeholders, notImported;
  for (const TLeftOut::TGroup& g : leftOut.noConstruction)
    noConstruction.append(QJsonObject{{QStringLiteral("group"), g.name},
                                      {QStringLiteral("elements"), QJsonArray::fromStringList(g.elements)},
                                      {QStringLiteral("area_m2"), jsonNumber(g.area, AreaDecimals)}});
  for (const TLeftOut::TPlaceholder& m : leftOut.placeholders)
    placeholders.append(QJsonObject{{QStringLiteral("material"), m.name},
                                    {QStringLiteral("groups"), QJsonArray::fromStringList(m.groups)},
                                    {QStringLiteral("area_m2"), jsonNumber(m.area, AreaDecimals)},
                                    {QStringLiteral("volume_m3"), jsonNumber(m.volume, AreaDecimals)}});
  QJsonArray members;
  for (const TLeftOut::TMembers& m : leftOut.members)
    members.append(QJsonObject{{QStringLiteral("group"), m.name},
                               {QStringLiteral("why"), m.why},
                               {QStringLiteral("count"), m.count},
                               {QStringLiteral("volume_m3"), jsonNumber(m.volume, AreaDecimals)}});
  for (const TLeftOut::TElement& e : leftOut.notImported)
    notImported.append(QJsonObject{{QStringLiteral("GlobalId"), e.globalId},
                                   {QStringLiteral("type"), e.type},
                                   {QStringLiteral("name"), e.name},
                                   {QStringLiteral("area_m2"), jsonNumber(e.area, AreaDecimals)}});
  for (const TIfcNotRead& n : leftOut.notRead)
    notImported.append(QJsonObject{{QStringLiteral("type"), n.type},
                                   {QStringLiteral("count"), n.count},
                                   {QStringLiteral("why"), n.why}});
  return QJsonObject{{QStringLiteral("no_construction"), noConstruction},
                     {QStringLiteral("placeholder_materials"), placeholders},
                     {QStringLiteral("not_imported"), notImported},
                     {QStringLiteral("members"), members}};
}

// The member groups: group, kind, type, material (null: none), count, volume_m3, volume_source and lca (their
// impacts over the study period, null where the project leaves them out).
QJsonArray jsonMembers(const TIfcImportPlan& plan, const TBuilt& built) {
  QJsonArray out;
  for (size_t g = 0; g < plan.memberGroups.size(); ++g) {
    const TIfcMemberGroup& m = plan.memberGroups[g];
    const TLCAElement* record = built.recordOfMember[g];
    const QString source = sourceWord(m.volumeOrigin);
    out.append(QJsonObject{
        {QStringLiteral("group"), m.name},
        {QStringLiteral("kind"), memberKindWord(m.kind)},
        {QStringLiteral("type"), m.typeName},
        {QStringLiteral("material"), m.material >= 0 ? QJsonValue(plan.materials[size_t(m.material)].name)
                                                     : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("count"), m.count()},
        {QStringLiteral("volume_m3"), jsonNumber(m.volume, AreaDecimals)},
        {QStringLiteral("volume_source"),
         source.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(source)},
        {QStringLiteral("lca"), record ? QJsonValue(jsonImpacts(record->output.impTotal, built.indicators))
                                       : QJsonValue(QJsonValue::Null)}});
  }
  return out;
}

// How each storey counts in the energy reference area: storey, heated, area_m2 (its share), unheated_m2
// (what its unheated spaces take of it) and spaces_left_out (each unheated space: space, its label, and why,
// translated).
QJsonArray jsonEraStoreys(const TIfcImportPlan& plan) {
  QJsonArray storeys;
  for (size_t st = 0; st < plan.eraStoreys.size(); ++st) {
    const TIfcEraStorey& row = plan.eraStoreys[st];
    QJsonArray leftOut;
    for (const TIfcSpaceChoice& sp : plan.spaces)
      if (sp.storey == int(st) && !sp.heating.heated)
        leftOut.append(QJsonObject{{QStringLiteral("space"), sp.name},
                                   {QStringLiteral("why"), IfcSpaceHeatingText(sp.heating)}});
    storeys.append(QJsonObject{{QStringLiteral("storey"), row.name},
                               {QStringLiteral("heated"), row.heated},
                               {QStringLiteral("area_m2"), jsonNumber(row.area(), AreaDecimals)},
                               {QStringLiteral("unheated_m2"), jsonNumber(row.unheatedArea, AreaDecimals)},
                               {QStringLiteral("spaces_left_out"), leftOut}});
  }
  return storeys;
}

// The building as one JSON object: energy_reference_area_m2, energy_reference_storeys (see jsonEraStoreys),
// study_period_years, indicators (each
// indicator's unit, its total over the study period and per m² and year: of the project's whole result,
// and of its construction elements and windows alone), envelope (by situation: area_m2, the area-weighted
// U of the groups without placeholder values and placeholder_u_area_m2, the area of those with),
// placeholder_u_area_m2 (the envelope's area whose U-value counts placeholder values), left_out (see
// jsonLeftOut) and situations_proposed (the groups whose proposed situation was taken: group and
// situation).
void printBuilding(const TIfcModel& model, const TIfcImportPlan& plan, const TMaterialList& registry,
                   const TBuilt& built, const TIfcProposalsTaken& taken, const TLeftOut& leftOut,
                   const std::vector<TIfcAsked>& asked) {
  const TLCABuilding& b = built.project->LCABuilding();
  const double era = plan.energyReferenceArea;
  const double years = b.input.lifeSpan;
  TLCAImpacts elements;
  std::vector<const TLCAElement*> records = built.recordOfGroup;
  records.insert(records.end(), built.recordOfMember.begin(), built.recordOfMember.end());
  for (const TLCAElement* r : records)
    if (r)
      for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos)
        elements[pos] += r->output.impTotal[pos];
  QJsonObject indicators;
  TdmLCA* lca = dmLCA();
  for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos) {
    QJsonObject o;
    o.insert(QStringLiteral("unit"), lca ? lca->GetIndicatorUnit(pos, false, false, true, true) : QString());
    o.insert(QStringLiteral("total"), jsonNumber(b.output.impTotal[pos], LCADecimals));
    o.insert(QStringLiteral("per_m2_year"),
             era > 0 && years > 0 ? jsonNumber(b.output.impTotal[pos] / era / years, LCADecimals)
                                  : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("elements_total"), jsonNumber(elements[pos], LCADecimals));
    indicators.insert(built.indicators.value(pos - LCAIndPosFirst), o);
  }
  QJsonObject o;
  o.insert(QStringLiteral("name"), plan.title);
  o.insert(QStringLiteral("energy_reference_area_m2"), jsonNumber(era, AreaDecimals));
  o.insert(QStringLiteral("energy_reference_storeys"), jsonEraStoreys(plan));
  o.insert(QStringLiteral("study_period_years"), years);
  o.insert(QStringLiteral("indicators"), indicators);
  const QJsonObject envelope = envelopeOf(model, plan, registry, leftOut);
  double placeholderArea = 0;
  for (size_t g = 0; g < plan.groups.size(); ++g)
    if (leftOut.placeholderOfGroup[g]) placeholderArea += plan.groups[g].area;
  o.insert(QStringLiteral("envelope"), envelope);
  o.insert(QStringLiteral("placeholder_u_area_m2"), jsonNumber(placeholderArea, AreaDecimals));
  o.insert(QStringLiteral("members"), jsonMembers(plan, built));
  o.insert(QStringLiteral("left_out"), jsonLeftOut(leftOut));
  o.insert(QStringLiteral("situations_proposed"), jsonProposals(plan, taken));
  o.insert(QStringLiteral("asked"), jsonAsked(model, plan, asked));
  printLine(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)).trimmed());
}

// The remarks of the project made of the plan beyond the plan's own.
QStringList projectRemarksOf(const TIfcModel& model, const TIfcImportPlan& plan,
                             const TMaterialList& registry) {
  QStringList remarks;
  CreateIfcProject(model, plan, &registry, remarks);
  return remarks.mid(plan.remarks.size());
}

// ---- The command line

struct TOptions {
  QString model, member, materials, choices, answers;
  bool json = false, building = false, strict = false;
};

void addOptions(QCommandLineParser& parser, const QString& here) {
  parser.setApplicationDescription(
      QStringLiteral("Prints what the IFC import makes of a model: one CSV line per element.\n"
                     "Exit codes: 0 printed; 1 the model or the data cannot be read; 2 wrong command line "
                     "or file of answers; 3 printed, but something is still asked or left out of the "
                     "building (--strict)."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("model"), QStringLiteral("The IFC model (.ifc or .ifczip)."));
  parser.addOptions({
      {QStringLiteral("json"), QStringLiteral("One JSON object per line instead of CSV.")},
      {QStringLiteral("building"),
       QStringLiteral("One JSON object: the building as the project made of the plan computes it.")},
      {QStringLiteral("strict"),
       QStringLiteral("Exit code 3 when something is still asked (a situation, a construction, a material, "
                      "the energy reference area) or the project leaves something of the model out (a "
                      "group without construction, a material without library match, an element in no "
                      "group).")},
      {QStringLiteral("answers"),
       QStringLiteral("The review's choices, a JSON file: {\"situations\": {\"<group or GlobalId>\": "
                      "\"exterior|ground|unheated|interior\"}, \"constructions\": {\"<group or "
                      "GlobalId>\": \"proposed|none|<library construction id>\"}, \"materials\": "
                      "{\"<model material>\": \"<library material id or name>\"}, "
                      "\"energy_reference_area_m2\": <m2>}."),
       QStringLiteral("file")},
      {QStringLiteral("member"), QStringLiteral("The model of an .ifczip to read (default: the first)."),
       QStringLiteral("name")},
      {QStringLiteral("materials"),
       QStringLiteral("The program's materials folder (default: MCT of --data)."), QStringLiteral("folder")},
      {QStringLiteral("data"),
       QStringLiteral("The program's data folder: dictionary, GLZ, LCA (default: the tool's folder)."),
       QStringLiteral("folder"), here},
      {QStringLiteral("choices"),
       QStringLiteral("The remembered material choices (default: the user's, of the user option folder)."),
       QStringLiteral("file")},
  });
}

// The options of a command line that parsed; an exit code when the tool stops here (help, version, a
// wrong command line).
std::optional<int> takeOptions(const QCoreApplication& app, const QCommandLineParser& parser,
                               TOptions& options) {
  if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
    printLine(parser.helpText());
    return ExitOk;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    printLine(ToolName + u' ' + app.applicationVersion());
    return ExitOk;
  }
  if (parser.positionalArguments().size() != 1) {
    printMessage(
        translated("IfcToolOneModel", "un seul fichier de modèle attendu (--help liste les options)"));
    return ExitUsage;
  }
  options.model = parser.positionalArguments().first();
  options.json = parser.isSet(QStringLiteral("json"));
  options.building = parser.isSet(QStringLiteral("building"));
  options.strict = parser.isSet(QStringLiteral("strict"));
  options.member = parser.value(QStringLiteral("member"));
  options.materials = parser.isSet(QStringLiteral("materials"))
                          ? parser.value(QStringLiteral("materials"))
                          : QDir(parser.value(QStringLiteral("data"))).filePath(QStringLiteral("MCT"));
  options.choices = parser.value(QStringLiteral("choices"));
  options.answers = parser.value(QStringLiteral("answers"));
  if (!parser.isSet(QStringLiteral("choices"))) {
    const QString userFolder = udmTharmel::GetOptionsFolder(TOptLocation::optLocation_user, false);
    if (!userFolder.isEmpty())
      options.choices = QDir(userFolder).filePath(QLatin1String(IfcMaterialChoicesFileName));
  }
  return std::nullopt;
}

// Reads the model (of an .ifczip the member asked for, naming the others); false with the message printed.
bool readModel(const TOptions& options, TIfcModel& model) {
  const QStringList members = IfcZipModels(options.model);
  if (members.size() > 1) {
    const QString read = options.member.isEmpty() ? members.first() : options.member;
    printAbout(options.model,
               translated("IfcToolSeveralModels", "l'archive contient %1 modèles (%2) ; lu : %3")
                       .arg(members.size())
                       .arg(members.join(QStringLiteral(", ")), read) +
                   QStringLiteral(" (--member)"));
  }
  QString error;
  if (ReadIfcModelMember(options.model, options.member, model, error)) return true;
  printAbout(options.model, error);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationVersion(QStringLiteral(VITREL_VERSION));
  const QString here = QCoreApplication::applicationDirPath() + u'/';
  QCommandLineParser parser;
  addOptions(parser, here);
  const bool parsed = parser.parse(app.arguments());
  // The services first: every message is in the user's language (the dictionary is read for the first).
  vitrelifc::TToolProgram program(parsed ? parser.value(QStringLiteral("data")) : here);
  if (!parsed) {
    printMessage(parser.errorText());
    return ExitUsage;
  }
  TOptions options;
  if (const std::optional<int> exit = takeOptions(app, parser, options)) return *exit;
  // The model first: a model that cannot be read stops the tool before the data is loaded.
  TIfcModel model;
  if (!readModel(options, model)) return ExitUnreadable;
  QString error;
  if (!program.open(options.materials, options.json || options.building, error)) {
    printMessage(error);
    return ExitUnreadable;
  }
  TIfcImportPlan plan = PlanIfcImport(model, &program.materials(), options.choices);
  for (const QString& remark : plan.remarks) printAbout(options.model, remark);
  // The CSV lines show the plan as read; the project is made with the review's proposals taken.
  const bool project = options.json || options.building;
  QStringList buildUpsTaken;
  const TIfcProposalsTaken taken = project ? takeProposals(plan, buildUpsTaken) : TIfcProposalsTaken();
  for (const QString& remark : buildUpsTaken + proposalRemarks(plan, taken))
    printAbout(options.model, remark);
  // The user's answers, over the proposals.
  if (!options.answers.isEmpty()) {
    const QStringList errors = IfcApplyAnswers(model, plan, &program.materials(), options.answers);
    for (const QString& e : errors) printAbout(options.answers, e);
    if (!errors.isEmpty()) return ExitUsage;
  }
  for (const QString& line : IfcPlanMissing(plan)) printAbout(options.model, line);
  // The project of what the plan settles: what is still asked stays out of it.
  std::optional<TBuilt> built;
  if (project) built = buildProject(model, plan, program.materials());
  // What the project made of the plan says beyond the plan's remarks (the plain CSV makes it for them alone).
  const QStringList projectRemarks =
      built ? built->remarks : projectRemarksOf(model, plan, program.materials());
  for (const QString& remark : projectRemarks) printAbout(options.model, remark);
  const TLeftOut leftOut = leftOutOf(model, plan, program.materials());
  const std::vector<TIfcAsked> asked = IfcPlanAsked(plan);
  if (options.building) {
    printBuilding(model, plan, program.materials(), *built, taken, leftOut, asked);
  } else {
    const std::vector<TRow> rows = rowsOf(model, plan, program.materials(), built ? &*built : nullptr,
                                          proposedOfGroups(plan, taken), leftOut.placeholderOfGroup);
    if (options.json)
      printJson(rows, built ? &*built : nullptr);
    else
      printCsv(rows);
  }
  std::fflush(stdout);
  if (options.strict && (!leftOut.empty() || !asked.empty())) {
    if (!asked.empty())
      printAbout(options.model, translated("IfcToolAsked", "le plan pose encore des questions") +
                                    QStringLiteral(" (--strict)"));
    if (!leftOut.empty())
      printAbout(options.model,
                 translated("IfcToolLeftOut", "le projet laisse de côté une partie du modèle") +
                     QStringLiteral(" (--strict)"));
    return ExitLeftOut;
  }
  return ExitOk;
}
