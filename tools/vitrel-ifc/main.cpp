// vitrel-ifc: what the IFC import makes of a building model, one line per element, for scripts.
//
//   vitrel-ifc MODEL.ifc [--json] [--materials FOLDER] [--choices FILE]
//
// The model is read and planned as the import's review plans it (ReadIfcModel, PlanIfcImport): with the
// program's material libraries (--materials, default "MCT" beside the tool; the user's custom folder is not
// read and nothing is written beside the libraries) and the user's remembered material choices (--choices,
// default the file of the user's option folder).
//
// Output on standard output, nothing else: a CSV header
//   GlobalId,type,name,area_m2,area_source,situation,construction,U
// then one line per element of the model in file order: its GlobalId, its entity type as the file writes it
// (e.g. IFCWALLSTANDARDCASE), its name, its area in m² (a window's or door's: of one piece) and where it
// comes from (quantity: the model's quantity, which agrees with the geometry; geometry; width x height: a
// window's or door's overall size; typed; both empty when unknown), the situation of its group (exterior,
// ground, unheated, interior or unknown), the construction of its group (a window's or door's frame) and the
// U-value in W/(m² K) of that construction as the project computes it (empty when there is none). An element
// the project holds through its parts (a roof or floor made of slabs) has no area of its own and the source
// "parts": the area column adds up to the building's. Fields holding a
// comma, a quote or a line break are quoted. With --json, the same as one JSON object per line.
//
// Exit codes: 0 the lines were printed; 1 the model cannot be read (the review's message on standard
// error); 2 the command line is wrong.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "uHelpers.h"
#include "uIfcImport.h"
#include "uIfcModel.h"
#include "uMaterialList.h"
#include "udmTharmel.h"

namespace {

constexpr int ExitOk = 0;
constexpr int ExitUnreadable = 1;
constexpr int ExitUsage = 2;

const QString ToolName = QStringLiteral("vitrel-ifc");
// Decimals of the areas (m²) and U-values (W/(m² K)) printed.
constexpr int AreaDecimals = 3;
constexpr int UDecimals = 3;

void printLine(const QString& line) {
  const QByteArray bytes = (line + u'\n').toUtf8();
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
}

void printMessage(const QString& message) {
  std::fprintf(stderr, "%s: %s\n", ToolName.toUtf8().constData(), message.toUtf8().constData());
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

// One element as the tool prints it.
struct TRow {
  QString globalId, type, name;
  std::optional<double> area;
  QString areaSource;
  QString situation = situationWord(TIfcSituation::Unknown);
  QString construction;
  std::optional<double> u;
};

QString fixed(const std::optional<double>& v, int decimals) {
  return v ? QString::number(*v, 'f', decimals) : QString();
}

std::vector<TRow> rowsOf(const TIfcModel& model, const TIfcImportPlan& plan, const TMaterialList& registry) {
  std::vector<int> groupOf(model.elements.size(), -1);
  for (size_t g = 0; g < plan.groups.size(); ++g)
    for (int e : plan.groups[g].elements)
      if (e >= 0 && e < int(groupOf.size())) groupOf[size_t(e)] = int(g);
  std::vector<std::optional<double>> uOfGroup(plan.groups.size());
  for (size_t g = 0; g < plan.groups.size(); ++g)
    uOfGroup[g] = IfcGroupUValue(model, plan, plan.groups[g], &registry);

  std::vector<TRow> rows;
  rows.reserve(model.elements.size());
  for (size_t i = 0; i < model.elements.size(); ++i) {
    const TIfcElement& e = model.elements[i];
    TRow row;
    row.globalId = e.globalId;
    row.type = e.ifcType;
    row.name = e.name;
    if (heldThroughParts(model, e)) {
      row.areaSource = PartsSource;
    } else if (e.area.known()) {
      row.area = e.area.value;
      row.areaSource = sourceWord(IfcFigureOriginOf(e.area.source));
    }
    if (const int g = groupOf[i]; g >= 0) {
      const TIfcElementGroup& group = plan.groups[size_t(g)];
      row.situation = situationWord(group.situation);
      if (group.isOpening())
        row.construction = frameWord(group.frame);
      else if (!group.libraryConstruction.isEmpty())
        row.construction = group.libraryConstructionName;
      else if (group.construction >= 0)
        row.construction = plan.constructions[size_t(group.construction)].name;
      row.u = uOfGroup[size_t(g)];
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

void printJson(const std::vector<TRow>& rows) {
  for (const TRow& r : rows) {
    QJsonObject o;
    o.insert(QStringLiteral("GlobalId"), r.globalId);
    o.insert(QStringLiteral("type"), r.type);
    o.insert(QStringLiteral("name"), r.name);
    o.insert(QStringLiteral("area_m2"), jsonNumber(r.area, AreaDecimals));
    o.insert(QStringLiteral("area_source"),
             r.areaSource.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(r.areaSource));
    o.insert(QStringLiteral("situation"), r.situation);
    o.insert(QStringLiteral("construction"), r.construction);
    o.insert(QStringLiteral("U"), jsonNumber(r.u, UDecimals));
    printLine(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString here = QCoreApplication::applicationDirPath() + u'/';
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Prints what the IFC import makes of a model: one CSV line per element."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("model"), QStringLiteral("The IFC model (.ifc or .ifczip)."));
  parser.addOptions({
      {QStringLiteral("json"), QStringLiteral("One JSON object per line instead of CSV.")},
      {QStringLiteral("materials"), QStringLiteral("The program's materials folder."),
       QStringLiteral("folder"), here + QStringLiteral("MCT")},
      {QStringLiteral("choices"),
       QStringLiteral("The remembered material choices (default: the user's, of the user option folder)."),
       QStringLiteral("file")},
  });
  if (!parser.parse(app.arguments())) {
    printMessage(parser.errorText());
    return ExitUsage;
  }
  if (parser.isSet(QStringLiteral("help"))) {
    printLine(parser.helpText());
    return ExitOk;
  }
  if (parser.positionalArguments().size() != 1) {
    printMessage(QStringLiteral("one model file expected"));
    return ExitUsage;
  }
  TIfcModel model;
  QString error;
  if (!ReadIfcModel(parser.positionalArguments().first(), model, error)) {
    std::fprintf(stderr, "%s\n", error.toUtf8().constData());
    return ExitUnreadable;
  }
  QString choices = parser.value(QStringLiteral("choices"));
  if (!parser.isSet(QStringLiteral("choices"))) {
    const QString userFolder = udmTharmel::GetOptionsFolder(TOptLocation::optLocation_user, false);
    if (!userFolder.isEmpty()) choices = QDir(userFolder).filePath(QLatin1String(IfcMaterialChoicesFileName));
  }
  // The user's custom library is not read: an empty folder of its own takes what the libraries would write.
  QTemporaryDir scratch;
  TMaterialList registry(parser.value(QStringLiteral("materials")), scratch.path(), nullptr, nullptr);
  registry.LoadFromDirectories(nullptr);
  const TIfcImportPlan plan = PlanIfcImport(model, &registry, choices);
  const std::vector<TRow> rows = rowsOf(model, plan, registry);
  if (parser.isSet(QStringLiteral("json")))
    printJson(rows);
  else
    printCsv(rows);
  std::fflush(stdout);
  return ExitOk;
}
