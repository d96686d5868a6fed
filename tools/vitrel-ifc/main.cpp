// vitrel-ifc: what the IFC import makes of a building model, one line per element, for scripts.
//
//   vitrel-ifc MODEL.ifc [--json] [--building] [--member NAME] [--materials FOLDER] [--data FOLDER]
//              [--choices FILE]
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
// (e.g. IFCWALLSTANDARDCASE), its name, its area in m² (a window's or door's: of one piece) and where it
// comes from (quantity: the model's quantity, which agrees with the geometry; geometry; width x height: a
// window's or door's overall size; typed; both empty when unknown), the situation of its group (exterior,
// ground, unheated, interior or unknown), the construction of its group (a window's or door's frame) and the
// U-value in W/(m² K) of that construction as the project computes it (empty when there is none). An element
// the project holds through its parts (a roof or floor made of slabs) has no area of its own and the source
// "parts": the area column adds up to the building's. Fields holding a
// comma, a quote or a line break are quoted. With --json, the same as one JSON object per line, with also
// load_bearing_layer (the material of the construction's bearing layer; null where none is known) and lca:
// the element's share (by area) of its project element's impacts over the study period, one number per
// indicator (null while the plan lacks what the project needs).
//
// With --building, one JSON object instead: the building as the project made of the plan computes it (see
// printBuilding).
//
// With --json and --building the plan is taken as the review takes it when the user accepts every proposal:
// a group whose situation is asked takes the one found against the model's word, else the one proposed where
// no heated room lies on either side (takeProposals). The lines then give the situation taken (with
// situation_proposed true), its U-value and its LCA; the building lists the groups in situations_proposed,
// and standard error names each. The CSV lines keep the plan as read.
//
// Standard error: the import's remarks, and what stops the tool, each line "vitrel-ifc: " and the model's
// path as given. Messages are in the user's language (LC_ALL, LC_MESSAGES, LANG: French, German, Italian),
// else English.
//
// Exit codes: 0 the lines were printed; 1 the model cannot be read, the data folder does not load or (with
// --building) the plan lacks what the project needs once the proposals are taken (a situation nothing
// proposes, the energy reference area); 2 the command line is wrong.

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
  std::vector<const TLCAElement*> recordOfGroup;  // by plan group; null where the project has none
  QStringList indicators;                         // names by position 1..4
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
  std::optional<QString> loadBearingLayer;
  std::optional<TLCAImpacts> lca;  // the element's share of its project element's impacts
};

QString fixed(const std::optional<double>& v, int decimals) {
  return v ? QString::number(*v, 'f', decimals) : QString();
}

// The material of the bearing layer of an element's construction; none while the plan does not tell it.
std::optional<QString> loadBearingLayerOf(const TIfcImportPlan& plan, const TIfcElementGroup& group) {
  (void)plan;
  (void)group;
  return std::nullopt;
}

std::vector<int> groupOfElements(const TIfcModel& model, const TIfcImportPlan& plan) {
  std::vector<int> groupOf(model.elements.size(), -1);
  for (size_t g = 0; g < plan.groups.size(); ++g)
    for (int e : plan.groups[g].elements)
      if (e >= 0 && e < int(groupOf.size())) groupOf[size_t(e)] = int(g);
  return groupOf;
}

// The area an element counts with: none for one the project holds through its parts, else its own (a
// window's or door's of one piece), else a window's or door's width × height.
void setArea(const TIfcModel& model, const TIfcElement& e, TRow& row) {
  const bool opening = e.kind == TIfcElementKind::Window || e.kind == TIfcElementKind::Door;
  if (heldThroughParts(model, e)) {
    row.areaSource = PartsSource;
  } else if (e.area.known()) {
    row.area = e.area.value;
    row.areaSource = sourceWord(IfcFigureOriginOf(e.area.source));
  } else if (opening && e.width.known() && e.height.known()) {
    row.area = e.width.value * e.height.value;
    row.areaSource = sourceWord(TIfcFigureOrigin::WidthHeight);
  }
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

std::vector<TRow> rowsOf(const TIfcModel& model, const TIfcImportPlan& plan, const TMaterialList& registry,
                         const TBuilt* built, const std::vector<bool>& proposedOfGroup) {
  const std::vector<int> groupOf = groupOfElements(model, plan);
  const std::vector<std::optional<double>> uOfGroup = IfcGroupUValues(model, plan, &registry);

  std::vector<TRow> rows;
  rows.reserve(model.elements.size());
  for (size_t i = 0; i < model.elements.size(); ++i) {
    const TIfcElement& e = model.elements[i];
    TRow row;
    row.globalId = e.globalId;
    row.type = e.ifcType;
    row.name = e.name;
    setArea(model, e, row);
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
      row.loadBearingLayer = loadBearingLayerOf(plan, group);
      if (built) row.lca = shareOf(group, row, built->recordOfGroup[size_t(g)]);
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
    o.insert(QStringLiteral("load_bearing_layer"),
             r.loadBearingLayer ? QJsonValue(*r.loadBearingLayer) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("lca"), r.lca && built ? QJsonValue(jsonImpacts(*r.lca, built->indicators))
                                                   : QJsonValue(QJsonValue::Null));
    printLine(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
  }
}

// ---- The proposals

// A group whose situation the review asks, with the situation it proposes.
struct TProposal {
  size_t group = 0;
  TIfcSituation situation = TIfcSituation::Unknown;
};

// The situation the review proposes for a group whose situation is asked: the one found against the model's
// word, else the one found where the model says nothing, else the one proposed where no heated room lies on
// either side; Unknown when it asks nothing or
// proposes nothing, or when the group is left out for want of a construction.
TIfcSituation proposedSituation(const TIfcElementGroup& g) {
  if (g.situation != TIfcSituation::Unknown || g.needsConstruction()) return TIfcSituation::Unknown;
  if (g.contradicted != TIfcSituation::Unknown) return g.contradicted;
  return g.found != TIfcSituation::Unknown ? g.found : g.proposed;
}

// The plan as the review builds it when the user accepts every proposal: each proposed situation taken.
std::vector<TProposal> takeProposals(TIfcImportPlan& plan) {
  std::vector<TProposal> taken;
  for (size_t g = 0; g < plan.groups.size(); ++g) {
    const TIfcSituation s = proposedSituation(plan.groups[g]);
    if (s == TIfcSituation::Unknown) continue;
    plan.groups[g].situation = s;
    taken.push_back({g, s});
  }
  return taken;
}

// Per group of the plan, whether its situation is a proposal taken.
std::vector<bool> proposedOfGroups(const TIfcImportPlan& plan, const std::vector<TProposal>& taken) {
  std::vector<bool> out(plan.groups.size(), false);
  for (const TProposal& p : taken) out[p.group] = true;
  return out;
}

// One remark per proposal taken, naming the group and its situation.
QStringList proposalRemarks(const TIfcImportPlan& plan, const std::vector<TProposal>& taken) {
  QStringList out;
  for (const TProposal& p : taken)
    out << translated("IfcToolProposalTaken", "situation proposée prise pour %1 : %2")
               .arg(plan.groups[p.group].name, IfcSituationText(p.situation));
  return out;
}

// The groups whose situation is a proposal taken, each with its name and the situation.
QJsonArray jsonProposals(const TIfcImportPlan& plan, const std::vector<TProposal>& taken) {
  QJsonArray out;
  for (const TProposal& p : taken)
    out.append(QJsonObject{{QStringLiteral("group"), plan.groups[p.group].name},
                           {QStringLiteral("situation"), situationWord(p.situation)}});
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
  built.project->AddImportedRecords();
  built.project->CalcLCA(-1);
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
  built.indicators = indicatorNames();
  return built;
}

// Areas and U-values of the envelope by situation, of the groups the project holds: the sum of the areas
// (windows and doors their count × the area of one) and the area-weighted U-value of those whose U-value is
// known.
QJsonObject envelopeOf(const TIfcModel& model, const TIfcImportPlan& plan, const TMaterialList& registry) {
  struct TSum {
    double area = 0, areaWithU = 0, ua = 0;
  };
  std::map<QString, TSum> sums;
  const std::vector<std::optional<double>> uOfGroup = IfcGroupUValues(model, plan, &registry);
  for (std::size_t k = 0; k < plan.groups.size(); ++k) {
    const TIfcElementGroup& g = plan.groups[k];
    if (g.needsConstruction()) continue;  // left out of the project
    const double area = g.isOpening() ? g.area * g.count() : g.area;
    TSum& s = sums[situationWord(g.situation)];
    s.area += area;
    if (const std::optional<double> u = uOfGroup[k]) {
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
    out.insert(situation, o);
  }
  return out;
}

// The building as one JSON object: energy_reference_area_m2, study_period_years, indicators (each
// indicator's unit, its total over the study period and per m² and year: of the project's whole result,
// and of its construction elements and windows alone), envelope (by situation: area_m2 and the
// area-weighted U) and situations_proposed (the groups whose proposed situation was taken: group and
// situation).
void printBuilding(const TIfcModel& model, const TIfcImportPlan& plan, const TMaterialList& registry,
                   const TBuilt& built, const std::vector<TProposal>& taken) {
  const TLCABuilding& b = built.project->LCABuilding();
  const double era = plan.energyReferenceArea;
  const double years = b.input.lifeSpan;
  TLCAImpacts elements;
  for (const TLCAElement* r : built.recordOfGroup)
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
  o.insert(QStringLiteral("study_period_years"), years);
  o.insert(QStringLiteral("indicators"), indicators);
  o.insert(QStringLiteral("envelope"), envelopeOf(model, plan, registry));
  o.insert(QStringLiteral("situations_proposed"), jsonProposals(plan, taken));
  printLine(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)).trimmed());
}

// ---- The command line

struct TOptions {
  QString model, member, materials, choices;
  bool json = false, building = false;
};

void addOptions(QCommandLineParser& parser, const QString& here) {
  parser.setApplicationDescription(
      QStringLiteral("Prints what the IFC import makes of a model: one CSV line per element."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("model"), QStringLiteral("The IFC model (.ifc or .ifczip)."));
  parser.addOptions({
      {QStringLiteral("json"), QStringLiteral("One JSON object per line instead of CSV.")},
      {QStringLiteral("building"),
       QStringLiteral("One JSON object: the building as the project made of the plan computes it.")},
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
  options.member = parser.value(QStringLiteral("member"));
  options.materials = parser.isSet(QStringLiteral("materials"))
                          ? parser.value(QStringLiteral("materials"))
                          : QDir(parser.value(QStringLiteral("data"))).filePath(QStringLiteral("MCT"));
  options.choices = parser.value(QStringLiteral("choices"));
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
  // The dictionary first: every message after it is in the user's language.
  vitrelifc::TToolProgram program(parsed ? parser.value(QStringLiteral("data")) : here);
  if (!parsed) {
    printMessage(parser.errorText());
    return ExitUsage;
  }
  TOptions options;
  if (const std::optional<int> exit = takeOptions(app, parser, options)) return *exit;
  QString error;
  if (!program.open(options.materials, options.json || options.building, error)) {
    printMessage(error);
    return ExitUnreadable;
  }
  TIfcModel model;
  if (!readModel(options, model)) return ExitUnreadable;
  TIfcImportPlan plan = PlanIfcImport(model, &program.materials(), options.choices);
  for (const QString& remark : plan.remarks) printAbout(options.model, remark);
  // The CSV lines show the plan as read; the project is made with the review's proposals taken.
  const bool project = options.json || options.building;
  const std::vector<TProposal> taken = project ? takeProposals(plan) : std::vector<TProposal>();
  for (const QString& remark : proposalRemarks(plan, taken)) printAbout(options.model, remark);
  const QStringList missing = IfcPlanMissing(plan);
  for (const QString& line : missing) printAbout(options.model, line);
  std::optional<TBuilt> built;
  if (missing.isEmpty() && project) built = buildProject(model, plan, program.materials());
  if (options.building) {
    if (!built) {
      printAbout(options.model, translated("IfcToolNoProject",
                                           "le projet ne peut pas être fait : le plan n'est pas complet"));
      return ExitUnreadable;
    }
    printBuilding(model, plan, program.materials(), *built, taken);
  } else {
    const std::vector<TRow> rows =
        rowsOf(model, plan, program.materials(), built ? &*built : nullptr, proposedOfGroups(plan, taken));
    if (options.json)
      printJson(rows, built ? &*built : nullptr);
    else
      printCsv(rows);
  }
  std::fflush(stdout);
  return ExitOk;
}
