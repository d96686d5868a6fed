// The command-line tool vitrel-ifc: one line per element of the model with what the import's plan makes of
// it, in CSV and in JSON lines; a small wall against its figures worked out by hand; an unreadable file ends
// with the review's message and status 1; its options, messages and data folder; the building as a whole
// against the sum of its element lines.
#include <gtest/gtest.h>

#include <zip.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

#include "TestPaths.h"
#include "uGlazing.h"
#include "uIfcImport.h"
#include "uIfcImportStages.h"
#include "uIfcModel.h"
#include "uMaterialList.h"
#include "uProjectServices.h"

namespace project_test_ifc_tool {

namespace {

const QString kHeader = QStringLiteral("GlobalId,type,name,area_m2,area_source,situation,construction,U");
// The tool prints areas and U-values with 3 decimals.
constexpr double kPrinted = 5.1e-4;

struct ToolRun {
  int exitCode = -1;
  QString out, err;
};

// The tool of the program folder in the locale given (French by default: the plan of the test speaks the
// program's first language too).
ToolRun runTool(const QStringList& args, const QString& locale = QStringLiteral("fr_CH.UTF-8")) {
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("LC_MESSAGES"));
  env.insert(QStringLiteral("LC_ALL"), locale);
  env.insert(QStringLiteral("LANG"), locale);
  tool.setProcessEnvironment(env);
  // No remembered choices of the machine's user: the plan of the test has none either.
  tool.start(testsupport::programDir() + QStringLiteral("/vitrel-ifc"),
             args + QStringList{QStringLiteral("--choices"), QString()});
  ToolRun run;
  if (!tool.waitForFinished(120000)) return run;
  run.exitCode = tool.exitCode();
  run.out = QString::fromUtf8(tool.readAllStandardOutput());
  run.err = QString::fromUtf8(tool.readAllStandardError());
  return run;
}

// What the tool says on standard error about a model, one line each.
QStringList said(const QString& path, const QStringList& lines) {
  QStringList out;
  for (const QString& l : lines) out << QStringLiteral("vitrel-ifc: ") + path + QStringLiteral(": ") + l;
  return out;
}

QString model(const char* name) {
  return testsupport::fixturesDir() + "/ifc/" + name;
}

// Writes to path the fixture model name with records added at the end of its data section.
bool writeWithRecords(const char* name, const QByteArray& records, const QString& path) {
  QFile in(model(name));
  if (!in.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = in.readAll();
  const qsizetype end = bytes.indexOf("ENDSEC;", bytes.indexOf("DATA;"));
  if (end < 0) return false;
  bytes.insert(end, records);
  QFile out(path);
  return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// The fields of a CSV line (quoted fields with doubled quotes).
QStringList csvFields(const QString& line) {
  QStringList fields;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
        field += u'"';
        ++i;
      } else if (c == u'"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u',') {
      fields << field;
      field.clear();
    } else {
      field += c;
    }
  }
  fields << field;
  return fields;
}

QString situationWord(TIfcSituation s) {
  const char* const words[] = {"unknown", "exterior", "ground", "unheated", "interior"};
  return QString::fromLatin1(words[int(s)]);
}

std::optional<double> number(const QString& text) {
  bool ok = false;
  const double v = text.toDouble(&ok);
  return ok ? std::optional<double>(v) : std::nullopt;
}

// The shipped library and glazing catalogue, as the tool loads them.
class IfcTool : public ::testing::Test, public TProjectServices {
 protected:
  void SetUp() override {
    registry.LoadFromDirectories(nullptr);
    glazings.loadFromGL4(glazings.MainFolder() + QStringLiteral("glazings.GL4"), nullptr);
    previous = SetProjectServices(this);
  }
  void TearDown() override { SetProjectServices(previous); }
  TGlazingList* GlazingList() override { return &glazings; }
  QTemporaryDir custom;
  TMaterialList registry{testsupport::programDir() + "/MCT", custom.path(), nullptr, nullptr};
  TGlazingList glazings{testsupport::programDir() + QStringLiteral("/GLZ"), QString(), nullptr};
  TProjectServices* previous = nullptr;
};

}  // namespace

QString sourceWord(TIfcSource s) {
  switch (s) {
    case TIfcSource::Quantity:
      return "quantity";
    case TIfcSource::Geometry:
      return "geometry";
    case TIfcSource::WidthHeight:
      return "width x height";
    case TIfcSource::None:
      break;
  }
  return QString();
}

// Each shared model: the header, then one line per element in file order, each with the element's
// identifier and type, its area and its source as the model reading gives them (the figures the review
// sums), the situation and construction of its group, and the U-value the plan computes (windows and doors
// through the glazing catalogue); on standard error the plan's remarks and what it still lacks. An element
// held through its parts (a roof or floor of slabs) has no area and the source "parts": the areas of the
// walls, slabs, roofs and coverings add up to the plan's.
TEST_F(IfcTool, SharedModelsOneLinePerElementAsThePlanHasIt) {
  for (const char* file : {"duplex.ifc", "example.ifc", "tested_sample_project.ifc", "IfcOpenHouse_IFC4.ifc",
                           "renga_house.ifc", "revit2022_floors_in_parts.ifc", "bricscad_roofs.ifc"}) {
    SCOPED_TRACE(file);
    TIfcModel m;
    QString error;
    ASSERT_TRUE(ReadIfcModel(model(file), m, error)) << error.toStdString();
    const TIfcImportPlan plan = PlanIfcImport(m, &registry);
    const ToolRun run = runTool({model(file)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The plan's remarks, what it lacks, and the remarks of the project made of what it settles.
    QStringList remarks;
    CreateIfcProject(m, plan, &registry, remarks);
    EXPECT_EQ(run.err.split(u'\n', Qt::SkipEmptyParts),
              said(model(file), plan.remarks + IfcPlanMissing(plan) + remarks.mid(plan.remarks.size())));
    QStringList lines = run.out.split(u'\n');
    ASSERT_EQ(lines.takeLast(), QString());  // the last line ends too
    ASSERT_EQ(lines.size(), qsizetype(m.elements.size()) + 1);
    EXPECT_EQ(lines.takeFirst(), kHeader);
    int withU = 0, throughParts = 0;
    double printedArea = 0, planArea = 0;
    for (const TIfcElementGroup& g : plan.groups)
      if (!g.isOpening()) planArea += g.area;
    for (size_t i = 0; i < m.elements.size(); ++i) {
      const TIfcElement& e = m.elements[i];
      SCOPED_TRACE(e.globalId.toStdString());
      const QStringList f = csvFields(lines[qsizetype(i)]);
      ASSERT_EQ(f.size(), 8) << lines[qsizetype(i)].toStdString();
      EXPECT_EQ(f[0], e.globalId);
      EXPECT_TRUE(f[1].startsWith("IFC") && f[1] == f[1].toUpper()) << f[1].toStdString();
      EXPECT_EQ(f[2], e.name);
      const bool opening = e.kind == TIfcElementKind::Window || e.kind == TIfcElementKind::Door;
      if (!e.parts.empty()) {
        EXPECT_TRUE(f[3].isEmpty());
        EXPECT_EQ(f[4], "parts");
        ++throughParts;
      } else if (e.area.known()) {
        ASSERT_TRUE(number(f[3]));
        // A slab reaching past the building counts its part under it.
        const double share = i < plan.areaShares.size() ? plan.areaShares[i] : 1.0;
        EXPECT_NEAR(*number(f[3]), e.area.value * share, kPrinted);
        EXPECT_EQ(f[4], sourceWord(e.area.source));
        if (!opening) printedArea += *number(f[3]);
      } else {
        EXPECT_TRUE(f[3].isEmpty() && f[4].isEmpty());
      }
      const TIfcElementGroup* group = nullptr;
      for (const TIfcElementGroup& g : plan.groups)
        if (std::find(g.elements.begin(), g.elements.end(), int(i)) != g.elements.end()) group = &g;
      // A member of the structure is interior.
      const TIfcSituation situation = group                     ? group->situation
                                      : IsIfcMemberKind(e.kind) ? TIfcSituation::Interior
                                                                : TIfcSituation::Unknown;
      EXPECT_EQ(f[5], situationWord(situation));
      if (group && !group->isOpening() && group->construction >= 0) {
        EXPECT_EQ(f[6], plan.constructions[size_t(group->construction)].name);
      }
      const std::optional<double> u = group ? IfcGroupUValue(m, plan, *group, &registry) : std::nullopt;
      EXPECT_EQ(bool(u), !f[7].isEmpty());
      if (u && number(f[7])) {
        EXPECT_NEAR(*number(f[7]), *u, kPrinted);
        ++withU;
      }
    }
    EXPECT_GT(withU, 0);
    EXPECT_NEAR(printedArea, planArea, kPrinted * double(m.elements.size()));
    if (QByteArray(file).startsWith("revit2022")) {
      EXPECT_GT(throughParts, 0);
    }
  }
}

// The test wall of two layers (Béton armé 20 cm, Laine minérale 16 cm): its area from the geometry, by hand
// (lengths in cm): each layer is a 250 × thickness rectangle swept 250 along the solid's x; the solids' axes
// turn the profile's 250 onto the wall's y and the sweep onto its x, and the wall's placement turns these
// onto the model's x (length 2.5 m) and z (height 2.5 m), the thickness onto y (0 to 20, then 20 to 36).
// Both layers face the same 2.5 × 2.5 m, so the wall's area on its middle plane is 6.25 m² (12.5 would be
// both layers added); the model reading gives the same. Its U-value by hand (EN ISO 6946, heat flowing
// horizontally: Rsi 0.13, Rse 0.04 m²K/W) with the library's λ of reinforced concrete 2.3 and rock wool
// 0.0405 W/(m K): 1 / (0.13 + 0.20 / 2.3 + 0.16 / 0.0405 + 0.04) = 1 / 4.20757 = 0.23767 W/(m² K). The same
// in JSON lines, whose bearing layer is the reinforced concrete (the wall says nothing of LoadBearing; of its
// two layers the concrete is the one of a bearing kind, rock wool bears nothing) and whose U-value counts no
// placeholder.
TEST_F(IfcTool, TestWallByHandInCsvAndJson) {
  const double uByHand = 1.0 / (0.13 + 0.20 / 2.3 + 0.16 / 0.0405 + 0.04);
  TIfcModel m;
  QString message;
  ASSERT_TRUE(ReadIfcModel(model("two-layer-wall.ifc"), m, message));
  ASSERT_EQ(m.elements.size(), 1u);
  const double area = m.elements[0].area.value;
  EXPECT_NEAR(area, 2.5 * 2.5, 1e-9);
  const ToolRun csv = runTool({model("two-layer-wall.ifc")});
  ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
  const QStringList lines = csv.out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], kHeader);
  const QStringList f = csvFields(lines[1]);
  ASSERT_EQ(f.size(), 8);
  EXPECT_EQ(f[0], "00000D0000000000000000");
  EXPECT_EQ(f[1], "IFCWALL");
  EXPECT_EQ(f[2], "Mur d'essai");
  EXPECT_NEAR(number(f[3]).value_or(0), area, kPrinted);
  EXPECT_EQ(f[4], "geometry");
  EXPECT_EQ(f[5], "unknown");  // the model does not say whether the wall is external
  EXPECT_NEAR(number(f[7]).value_or(0), uByHand, kPrinted);

  const ToolRun json = runTool({model("two-layer-wall.ifc"), QStringLiteral("--json")});
  ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
  const QStringList objects = json.out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(objects.size(), 1);
  const QJsonObject o = QJsonDocument::fromJson(objects[0].toUtf8()).object();
  EXPECT_EQ(o.value("GlobalId").toString(), f[0]);
  EXPECT_EQ(o.value("type").toString(), "IFCWALL");
  EXPECT_EQ(o.value("name").toString(), "Mur d'essai");
  EXPECT_NEAR(o.value("area_m2").toDouble(), area, kPrinted);
  EXPECT_EQ(o.value("area_source").toString(), "geometry");
  EXPECT_EQ(o.value("situation").toString(), "unknown");
  EXPECT_EQ(o.value("construction").toString(), f[6]);
  EXPECT_NEAR(o.value("U").toDouble(), uByHand, kPrinted);
  EXPECT_EQ(o.value("load_bearing_layer").toString(), QString::fromUtf8("Béton armé"));
  EXPECT_EQ(o.value("U_placeholder"), QJsonValue(false));
}

// The layer on top of each floor and roof of the Revit 2015 house as --json gives it: the ground floor and
// the simple floor, whose extrusions run down from their finished levels, their screed; the roof, the felt of
// the build-up its type's name spells; the ceilings, whose layers no usage orders, their stud layer above the
// board, guessed from the materials and said so; none for walls, windows and doors.
TEST_F(IfcTool, TopLayerOfFloorsAndRoofs) {
  const ToolRun run = runTool({model("revit2015_ifc4_house.ifc"), QStringLiteral("--json")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const struct {
    const char* name;  // the start of the elements' names
    const char* top;
    bool guessed;
  } cases[] = {
      {"Floor:Floor-Grnd-Susp", "Concrete, Sand/Cement Screed", false},
      {"Floor:Simple floor", "Concrete, Sand/Cement Screed", false},
      {"Basic Roof:Roof_Flat", "Felt", false},
      {"Compound Ceiling:Plain", "Metal Stud Layer", true},
  };
  std::vector<int> seen(std::size(cases), 0);
  for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts)) {
    const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
    const QString name = o.value("name").toString();
    size_t k = 0;
    while (k < std::size(cases) && !name.startsWith(cases[k].name)) ++k;
    SCOPED_TRACE(name.toStdString());
    if (k == std::size(cases)) {
      if (o.value("type").toString() != "IFCSLAB" && o.value("type").toString() != "IFCROOF") {
        EXPECT_TRUE(o.value("top_layer").isNull());
      }
      continue;
    }
    ++seen[k];
    EXPECT_EQ(o.value("top_layer").toString().toStdString(), cases[k].top);
    EXPECT_EQ(o.value("top_layer_guessed").toBool(), cases[k].guessed);
  }
  for (size_t k = 0; k < std::size(cases); ++k) EXPECT_GE(seen[k], 1) << cases[k].name;
}

// The program-made house's door and windows by the sizes the file writes on them (OverallHeight ×
// OverallWidth in mm): the door 2200 × 1000 = 2.2 m², each of the five windows 1600 × 1860 = 2.976 m², told
// as width × height (the file holds no quantity set).
TEST_F(IfcTool, HouseOpeningsBySizesWrittenInTheFile) {
  const ToolRun run = runTool({model("IfcOpenHouse_IFC4.ifc")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  int doors = 0, windows = 0;
  for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList f = csvFields(line);
    if (f.value(1) == "IFCDOOR") {
      ++doors;
      EXPECT_NEAR(number(f[3]).value_or(0), 2.2 * 1.0, kPrinted);
      EXPECT_EQ(f[4], "width x height");
    } else if (f.value(1) == "IFCWINDOW") {
      ++windows;
      EXPECT_NEAR(number(f[3]).value_or(0), 1.6 * 1.86, kPrinted);
      EXPECT_EQ(f[4], "width x height");
    }
  }
  EXPECT_EQ(doors, 1);
  EXPECT_EQ(windows, 5);
}

// The test wall (two-layer-wall.ifc: a storey-less model, no outline, no rooms) leaves its situation and the
// energy reference area open, and nothing proposes either: --building prints the building all the same
// (status 0), without the wall (its situation asked: no envelope, no LCA of it) and with per-m² figures
// null, and lists both in "asked" (the wall with its element and its 2.5 × 2.5 m, no proposal); --strict
// then ends with status 3 after the same building. Said external by the model, the wall is in the building
// and only the area is asked.
TEST_F(IfcTool, BuildingListsWhatIsStillAsked) {
  const ToolRun run = runTool({model("two-layer-wall.ifc"), QStringLiteral("--building")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QJsonObject b = QJsonDocument::fromJson(run.out.toUtf8()).object();
  ASSERT_FALSE(b.isEmpty()) << run.out.toStdString();
  EXPECT_EQ(b.value("energy_reference_area_m2").toDouble(-1), 0);
  EXPECT_TRUE(b.value("envelope").toObject().isEmpty()) << run.out.toStdString();
  for (const QJsonValue& v : b.value("indicators").toObject()) {
    EXPECT_EQ(v.toObject().value("elements_total").toDouble(-1), 0) << "the wall is no part of it yet";
    EXPECT_TRUE(v.toObject().value("per_m2_year").isNull());
  }
  const QJsonArray asked = b.value("asked").toArray();
  ASSERT_EQ(asked.size(), 2) << run.out.toStdString();
  const QJsonObject wall = asked[0].toObject();
  EXPECT_EQ(wall.value("what").toString(), "situation");
  EXPECT_EQ(wall.value("group").toString(), "Mur d'essai");
  EXPECT_EQ(wall.value("elements").toArray(), QJsonArray{"00000D0000000000000000"});
  EXPECT_NEAR(wall.value("area_m2").toDouble(), 2.5 * 2.5, kPrinted);
  EXPECT_TRUE(wall.value("proposal").isNull());
  EXPECT_EQ(asked[1].toObject().value("what").toString(), "energy_reference_area");
  EXPECT_TRUE(run.err.contains("Situation à préciser : Mur d'essai")) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("surface de référence énergétique")) << run.err.toStdString();

  const ToolRun strict =
      runTool({model("two-layer-wall.ifc"), QStringLiteral("--building"), QStringLiteral("--strict")});
  EXPECT_EQ(strict.exitCode, 3) << strict.err.toStdString();
  EXPECT_EQ(strict.out, run.out);

  const QByteArray external =
      "#200= IFCPROPERTYSINGLEVALUE('IsExternal',$,IFCBOOLEAN(.T.),$);\n"
      "#201= IFCPROPERTYSET('0P',$,'Pset_WallCommon',$,(#200));\n"
      "#202= IFCRELDEFINESBYPROPERTIES('0R',$,$,$,(#59),#201);\n";
  QTemporaryDir dir;
  const QString path = dir.filePath("external-wall.ifc");
  ASSERT_TRUE(writeWithRecords("two-layer-wall.ifc", external, path));
  const ToolRun said = runTool({path, QStringLiteral("--building")});
  ASSERT_EQ(said.exitCode, 0) << said.err.toStdString();
  const QJsonObject e = QJsonDocument::fromJson(said.out.toUtf8()).object();
  EXPECT_NEAR(e.value("envelope").toObject().value("exterior").toObject().value("area_m2").toDouble(), 6.25,
              kPrinted);
  ASSERT_EQ(e.value("asked").toArray().size(), 1);
  EXPECT_EQ(e.value("asked").toArray()[0].toObject().value("what").toString(), "energy_reference_area");
}

// A file of answers settles what the test wall leaves open, as the review's choices do: the wall against the
// exterior (named by its GlobalId) and 40 m² of energy reference area. The building then holds the wall,
// 6.25 m² of exterior envelope of U 1 / (0.13 + 0.20 / 2.3 + 0.16 / 0.0405 + 0.04) = 0.23767 W/(m² K) (the
// library's λ of reinforced concrete and rock wool), per m² and year its totals over 40 m², and asks
// nothing: --strict ends with status 0; --json lines take the answers too. The wall of an unknown material,
// its "Unobtainium" answered with the library's reinforced concrete (by its name), counts no placeholder:
// U 1 / (0.13 + 0.36 / 2.3 + 0.04) = 3.068 W/(m² K).
TEST_F(IfcTool, AnswersFileSettlesWhatIsAsked) {
  QTemporaryDir dir;
  const QString answers = dir.filePath("answers.json");
  {
    QFile f(answers);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"situations": {"00000D0000000000000000": "exterior"}, "energy_reference_area_m2": 40})");
  }
  const QString wall = model("two-layer-wall.ifc");
  const ToolRun run = runTool(
      {wall, QStringLiteral("--building"), QStringLiteral("--strict"), QStringLiteral("--answers"), answers});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QJsonObject b = QJsonDocument::fromJson(run.out.toUtf8()).object();
  EXPECT_EQ(b.value("asked").toArray(), QJsonArray());
  EXPECT_NEAR(b.value("energy_reference_area_m2").toDouble(), 40, kPrinted);
  const QJsonObject exterior = b.value("envelope").toObject().value("exterior").toObject();
  EXPECT_NEAR(exterior.value("area_m2").toDouble(), 6.25, kPrinted);
  EXPECT_NEAR(exterior.value("U").toDouble(), 1.0 / (0.13 + 0.20 / 2.3 + 0.16 / 0.0405 + 0.04), kPrinted);
  const double years = b.value("study_period_years").toDouble();
  ASSERT_GT(years, 0);
  for (const QJsonValue& v : b.value("indicators").toObject()) {
    const double total = v.toObject().value("total").toDouble();
    EXPECT_GT(total, 0);
    EXPECT_NEAR(v.toObject().value("per_m2_year").toDouble(), total / 40 / years, 1e-3);
  }
  const ToolRun json = runTool({wall, QStringLiteral("--json"), QStringLiteral("--answers"), answers});
  ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
  const QJsonObject line = QJsonDocument::fromJson(json.out.split(u'\n').first().toUtf8()).object();
  EXPECT_EQ(line.value("situation").toString(), "exterior");
  EXPECT_TRUE(line.value("lca").isObject()) << json.out.toStdString();

  const QString material = dir.filePath("material.json");
  {
    QFile f(material);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString::fromUtf8(R"({"materials": {"Unobtainium": "Béton armé"}})").toUtf8());
  }
  const ToolRun concrete = runTool(
      {model("wall-unknown-material.ifc"), QStringLiteral("--json"), QStringLiteral("--answers"), material});
  ASSERT_EQ(concrete.exitCode, 0) << concrete.err.toStdString();
  const QJsonObject o = QJsonDocument::fromJson(concrete.out.split(u'\n').first().toUtf8()).object();
  EXPECT_NEAR(o.value("U").toDouble(), 1.0 / (0.13 + 0.36 / 2.3 + 0.04), kPrinted);
  EXPECT_EQ(o.value("U_placeholder"), QJsonValue(false));
}

// A wrong file of answers stops the tool with status 2 before anything is printed, said in the program's
// words with the answers file's path: a name the model does not hold, a value the program does not know
// (a situation, a construction proposed where nothing is, a library material, an area), a member of no
// meaning, JSON that does not parse (with its line), a file too large, a file that is missing.
TEST_F(IfcTool, WrongAnswersAreRefused) {
  struct Case {
    const char* answers;
    const char* said;  // in the message, beside the path
  };
  const Case cases[] = {
      {R"({"situations": {"Mur absent": "exterior"}})", "« Mur absent » : le modèle n'a rien de ce nom"},
      {R"({"situations": {"Mur d'essai": "outside"}})", "« outside » n'est pas une valeur connue"},
      {R"({"constructions": {"Mur d'essai": "proposed"}})", "« proposed » n'est pas une valeur connue"},
      {R"({"materials": {"Laine minérale": "Unobtainium"}})", "« Unobtainium » n'est pas une valeur connue"},
      {R"({"materials": {"Granit": "Béton armé"}})", "« Granit » : le modèle n'a rien de ce nom"},
      {R"({"energy_reference_area_m2": -5})", "« -5 » n'est pas une valeur connue"},
      {R"({"situation": {}})", "« situation » : le modèle n'a rien de ce nom"},
      {"{\n  \"situations\": {\n    \"Mur d'essai\": exterior\n  }\n}", "n'est pas du JSON, ligne 3"},
  };
  QTemporaryDir dir;
  const QString answers = dir.filePath("answers.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    QFile f(answers);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(c.answers));
    f.close();
    const ToolRun run = runTool(
        {model("two-layer-wall.ifc"), QStringLiteral("--building"), QStringLiteral("--answers"), answers});
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("vitrel-ifc: " + answers + ": ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << run.err.toStdString();
  }
  {
    QFile f(answers);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(IfcAnswersMaxBytes + 1, ' '));
  }
  const ToolRun large = runTool(
      {model("two-layer-wall.ifc"), QStringLiteral("--building"), QStringLiteral("--answers"), answers});
  EXPECT_EQ(large.exitCode, 2);
  EXPECT_TRUE(large.err.contains("dépasse 4 Mo")) << large.err.toStdString();
  const ToolRun missing =
      runTool({model("two-layer-wall.ifc"), QStringLiteral("--answers"), dir.filePath("none.json")});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_TRUE(missing.err.contains("ne peut pas être lu")) << missing.err.toStdString();
}

// The wall of an unknown material (wall-unknown-material.ifc: Béton armé 20 cm, "Unobtainium" 16 cm, stated
// U 0.205), made a building: both walls said external, a second wall of the same 2.5 × 2.5 m body 10 m away
// with no material at all, and a room of 40 m² (NetFloorArea) on the storey, its energy reference area. By
// hand: the placeholder takes λ 1 W/(m K), so the first wall's U is 1 / (0.13 + 0.20 / 2.3 + 0.16 / 1 + 0.04)
// = 1 / 0.41696 = 2.398 W/(m² K), its 6.25 m² are the envelope's placeholder area and out of its mean U
// (null: no other wall), and Unobtainium is left out over 6.25 m², 6.25 × 0.16 = 1.0 m³; the second wall
// (6.25 m²) is left out for want of a construction; no element is in no group. Standard error carries the
// project's remarks (the placeholder, the wall left out, the stated U against the computed one); --strict
// ends with status 3 once the building is printed.
TEST_F(IfcTool, LeftOutOfTheBuildingByHand) {
  const double uByHand = 1.0 / (0.13 + 0.20 / 2.3 + 0.16 / 1.0 + 0.04);
  const QByteArray added =
      "#200= IFCPROPERTYSINGLEVALUE('IsExternal',$,IFCBOOLEAN(.T.),$);\n"
      "#201= IFCPROPERTYSET('0000P10000000000000000',$,'Pset_WallCommon',$,(#200));\n"
      "#202= IFCRELDEFINESBYPROPERTIES('0000P20000000000000000',$,$,$,(#59,#203),#201);\n"
      "#203= IFCWALL('0000W10000000000000000',$,'Mur sans mat\\X2\\00E9\\X0\\riau',$,$,#204,#68,$,"
      ".NOTDEFINED.);\n"
      "#204= IFCLOCALPLACEMENT($,#205);\n"
      "#205= IFCAXIS2PLACEMENT3D(#206,#66,#67);\n"
      "#206= IFCCARTESIANPOINT((1000.,0.,0.));\n"
      "#207= IFCRELCONTAINEDINSPATIALSTRUCTURE('0000C20000000000000000',$,$,$,(#203),#36);\n"
      "#210= IFCSPACE('0000S10000000000000000',$,'S\\X2\\00E9\\X0\\jour',$,$,$,$,'Room',.ELEMENT.,"
      ".INTERNAL.,$);\n"
      "#211= IFCRELAGGREGATES('0000A90000000000000000',$,$,$,#36,(#210));\n"
      "#212= IFCQUANTITYAREA('NetFloorArea',$,$,40.,$);\n"
      "#213= IFCELEMENTQUANTITY('0000Q10000000000000000',$,'Qto_SpaceBaseQuantities',$,$,(#212));\n"
      "#214= IFCRELDEFINESBYPROPERTIES('0000P30000000000000000',$,$,$,(#210),#213);\n";
  QTemporaryDir dir;
  const QString path = dir.filePath("two-walls.ifc");
  ASSERT_TRUE(writeWithRecords("wall-unknown-material.ifc", added, path));

  const ToolRun run = runTool({path, QStringLiteral("--building")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QJsonObject b = QJsonDocument::fromJson(run.out.toUtf8()).object();
  ASSERT_FALSE(b.isEmpty()) << run.out.toStdString();
  EXPECT_NEAR(b.value("energy_reference_area_m2").toDouble(), 40, kPrinted);
  EXPECT_NEAR(b.value("placeholder_u_area_m2").toDouble(), 6.25, kPrinted);
  const QJsonObject exterior = b.value("envelope").toObject().value("exterior").toObject();
  EXPECT_NEAR(exterior.value("area_m2").toDouble(), 6.25, kPrinted);
  EXPECT_NEAR(exterior.value("placeholder_u_area_m2").toDouble(), 6.25, kPrinted);
  EXPECT_TRUE(exterior.value("U").isNull()) << "a placeholder's U is no part of the mean";
  const QJsonObject leftOut = b.value("left_out").toObject();
  const QJsonArray placeholders = leftOut.value("placeholder_materials").toArray();
  ASSERT_EQ(placeholders.size(), 1);
  const QJsonObject unobtainium = placeholders[0].toObject();
  EXPECT_EQ(unobtainium.value("material").toString(), "Unobtainium");
  EXPECT_NEAR(unobtainium.value("area_m2").toDouble(), 6.25, kPrinted);
  EXPECT_NEAR(unobtainium.value("volume_m3").toDouble(), 6.25 * 0.16, kPrinted);
  const QJsonArray noConstruction = leftOut.value("no_construction").toArray();
  ASSERT_EQ(noConstruction.size(), 1);
  const QJsonObject bare = noConstruction[0].toObject();
  EXPECT_EQ(bare.value("elements").toArray(), QJsonArray{"0000W10000000000000000"});
  EXPECT_NEAR(bare.value("area_m2").toDouble(), 6.25, kPrinted);
  EXPECT_EQ(leftOut.value("not_imported").toArray(), QJsonArray());
  for (const char* remark :
       {"Matériau sans équivalent dans la bibliothèque", "Unobtainium",
        "Élément laissé de côté, sans construction", "Valeur U du modèle 0.205", "calculée 2.398"})
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(remark))) << remark << "\n" << run.err.toStdString();
  // The project's LCA says the placeholder's layer is left out, once, as such: no calculation error.
  const QString layerLine = QString::fromUtf8(
      "Écobilan sans la couche \"Unobtainium\" de l'élément \"%1\" (section 1) : matériau sans équivalent "
      "dans la bibliothèque, sans jeu de données d'écobilan");
  EXPECT_EQ(run.err.count(QStringLiteral("Écobilan sans la couche")), 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(layerLine.arg(unobtainium.value("groups").toArray()[0].toString())))
      << run.err.toStdString();
  EXPECT_FALSE(run.err.contains("Erreur de calcul")) << run.err.toStdString();
  const QJsonObject indicators = b.value("indicators").toObject();
  ASSERT_FALSE(indicators.isEmpty());
  for (const QJsonValue& v : indicators)
    EXPECT_GT(v.toObject().value("elements_total").toDouble(), 0) << "the concrete counts";
  for (const QString& line : run.err.split(u'\n', Qt::SkipEmptyParts))
    EXPECT_TRUE(line.startsWith("vitrel-ifc: " + path + ": ")) << line.toStdString();

  const ToolRun json = runTool({path, QStringLiteral("--json")});
  ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
  const QStringList lines = json.out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  const QJsonObject first = QJsonDocument::fromJson(lines[0].toUtf8()).object();
  EXPECT_NEAR(first.value("U").toDouble(), uByHand, kPrinted);
  EXPECT_EQ(first.value("U_placeholder"), QJsonValue(true));
  EXPECT_EQ(first.value("load_bearing_layer").toString(), QString::fromUtf8("Béton armé"));

  const ToolRun strict = runTool({path, QStringLiteral("--building"), QStringLiteral("--strict")});
  EXPECT_EQ(strict.exitCode, 3) << strict.err.toStdString();
  EXPECT_EQ(strict.out, run.out);
  EXPECT_TRUE(strict.err.contains("--strict")) << strict.err.toStdString();
  // Nothing of the test wall of two library materials is left out, but its situation and the energy
  // reference area are asked: --strict ends with status 3 (answered, with 0: AnswersFileSettlesWhatIsAsked).
  EXPECT_EQ(runTool({model("two-layer-wall.ifc"), QStringLiteral("--strict")}).exitCode, 3);
}

// The BricsCAD roof of six slabs of the layer set "wood" (type "wood 0.4"): the set writes its one layer
// 0.0004 m thick, the slabs' bodies are 0.4 m thick: the layer is taken at 0.4 m, as the remarks say. Its
// U-value by hand (EN ISO 6946, heat flowing upwards: Rsi 0.10, Rse 0.04 m²K/W) with the library's λ of
// timber 0.13 W/(m K): 1 / (0.10 + 0.40 / 0.13 + 0.04) = 0.311 W/(m² K) (0.4 mm would give 6.99).
TEST_F(IfcTool, WoodRoofLayerAtTheScaleOfItsSlabs) {
  const double uByHand = 1.0 / (0.10 + 0.40 / 0.13 + 0.04);
  const ToolRun run = runTool({model("bricscad_roofs.ifc")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("« wood »")) << run.err.toStdString();
  int slabs = 0;
  for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList f = csvFields(line);
    if (f.value(6) != "wood") continue;
    ++slabs;
    EXPECT_EQ(f[1], "IFCSLAB");
    EXPECT_NEAR(number(f[7]).value_or(0), uByHand, kPrinted);
  }
  EXPECT_EQ(slabs, 6);
}

// A file that is no model, a missing file: the review's message on standard error naming the path as
// given, nothing on standard output, status 1. A wrong command line: status 2.
TEST_F(IfcTool, UnreadableFileGivesTheReviewsMessage) {
  QTemporaryDir dir;
  const QString notIfc = dir.filePath("notes.ifc");
  {
    QFile f(notIfc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no STEP file\n");
  }
  for (const QString& file : {notIfc, dir.filePath("missing.ifc")}) {
    SCOPED_TRACE(file.toStdString());
    TIfcModel m;
    QString message;
    ASSERT_FALSE(ReadIfcModel(file, m, message));
    const ToolRun run = runTool({file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err.trimmed(), said(file, {message.trimmed()}).join(u'\n'));
  }
  EXPECT_EQ(runTool({}).exitCode, 2);
  EXPECT_EQ(runTool({model("duplex.ifc"), model("example.ifc")}).exitCode, 2);
  // The model is read before the data: with a data folder that holds nothing, the reader's message all the
  // same (the data's message would name the folder).
  QTemporaryDir empty;
  TIfcModel m;
  QString message;
  ASSERT_FALSE(ReadIfcModel(notIfc, m, message));
  const ToolRun run = runTool({notIfc, QStringLiteral("--data"), empty.path()}, QStringLiteral("C"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(run.err.contains(empty.path())) << run.err.toStdString();
  EXPECT_TRUE(run.err.startsWith(said(notIfc, {QString()}).join(QString()))) << run.err.toStdString();
}

// The options: --help and --help-all list them all and end well, --version names the tool, an option the
// tool does not know is a wrong command line.
TEST_F(IfcTool, HelpVersionAndWrongOptions) {
  for (const char* help : {"--help", "--help-all", "-h"}) {
    SCOPED_TRACE(help);
    const ToolRun run = runTool({QString::fromLatin1(help)});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const char* option : {"--json", "--building", "--strict", "--member", "--materials", "--data",
                               "--choices", "--answers", "--version"})
      EXPECT_TRUE(run.out.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(run.out.contains(QLatin1String("3 printed, but something is still asked or left out")))
        << run.out.toStdString();
  }
  const ToolRun version = runTool({QStringLiteral("--version")});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.out.startsWith("vitrel-ifc ")) << version.out.toStdString();
  EXPECT_EQ(runTool({QStringLiteral("--bogus"), model("duplex.ifc")}).exitCode, 2);
}

// Without its data (a data folder without dictionary, catalogue or LCA data; a materials folder without
// library) the tool stops with status 1 and says what is missing, naming the folder; nothing on standard
// output.
TEST_F(IfcTool, WithoutItsDataFolderTheToolStops) {
  QTemporaryDir empty;
  const QString program = testsupport::programDir();
  struct Case {
    QStringList args;
    QString named;
  };
  const Case cases[] = {
      {{"--data", empty.path()}, empty.path()},
      {{"--materials", empty.path()}, empty.path()},
      {{"--materials", empty.filePath("none")}, empty.filePath("none")},
      {{"--json", "--data", empty.path(), "--materials", program + "/MCT"}, empty.path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const ToolRun run = runTool(c.args + QStringList{model("two-layer-wall.ifc")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.startsWith("vitrel-ifc: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.named)) << run.err.toStdString();
  }
}

// Messages in the user's language, English where the program has not that language; the model named by
// the path as the command line gave it.
TEST_F(IfcTool, MessagesInTheUsersLanguageNamingThePathAsGiven) {
  const QString path = QStringLiteral("no/such/folder/model.ifc");
  struct Case {
    const char* locale;
    const char* text;
  };
  const Case cases[] = {
      {"de_CH.UTF-8", "kann nicht gelesen werden"},
      {"fr_CH.UTF-8", "ne peut pas être lu"},
      {"it_CH.UTF-8", "non può essere letto"},
      {"en_GB.UTF-8", "cannot be read"},
      {"ja_JP.UTF-8", "cannot be read"},
      {"C", "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const ToolRun run = runTool({path}, QString::fromLatin1(c.locale));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("vitrel-ifc: " + path + ": ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.text))) << run.err.toStdString();
  }
  const ToolRun wrong = runTool({}, QStringLiteral("de_CH.UTF-8"));
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_TRUE(wrong.err.contains("genau eine Modelldatei")) << wrong.err.toStdString();
}

// An .ifczip of two models: the first is read unless --member names the other, and standard error names
// both; a member the archive does not hold is an unreadable model.
TEST_F(IfcTool, IfczipOfSeveralModelsReadsTheOneAsked) {
  QTemporaryDir dir;
  const QString path = dir.filePath("two.ifczip");
  QByteArray first, second;
  for (auto [name, bytes] : {std::pair{"duplex.ifc", &first}, std::pair{"two-layer-wall.ifc", &second}}) {
    QFile f(model(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    *bytes = f.readAll();
  }
  int err = 0;
  zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE, &err);
  ASSERT_NE(z, nullptr);
  zip_file_add(z, "a/duplex.ifc", zip_source_buffer(z, first.constData(), zip_uint64_t(first.size()), 0), 0);
  zip_file_add(z, "b/wall.ifc", zip_source_buffer(z, second.constData(), zip_uint64_t(second.size()), 0), 0);
  ASSERT_EQ(zip_close(z), 0);

  const ToolRun byDefault = runTool({path});
  EXPECT_EQ(byDefault.exitCode, 0);
  EXPECT_TRUE(byDefault.out.contains("2O2Fr$t4X7Zf8NOew3FNld")) << "a duplex wall";
  const QString named = byDefault.err.split(u'\n').value(0);
  EXPECT_TRUE(named.contains("a/duplex.ifc") && named.contains("b/wall.ifc") && named.contains("2"))
      << named.toStdString();
  const ToolRun asked = runTool({path, QStringLiteral("--member"), QStringLiteral("b/wall.ifc")});
  EXPECT_EQ(asked.exitCode, 0);
  const QStringList lines = asked.out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].startsWith("00000D0000000000000000,")) << lines[1].toStdString();
  const ToolRun missing = runTool({path, QStringLiteral("--member"), QStringLiteral("c.ifc")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.out.isEmpty());
  EXPECT_TRUE(missing.err.contains("c.ifc")) << missing.err.toStdString();
}

// The building against its element lines, summed by hand: each indicator's total is the sum of the
// elements' shares, and per m² and year that total over the energy reference area and the study period;
// the envelope's area of each situation the sum of the areas of its lines, its U-value their area-weighted
// U (of the lines whose U-value counts no placeholder; those make its placeholder area). Each line names the
// bearing layer of its group's construction as the review shows it (the plan's TIfcConstructionPlan::
// bearingLayerName, which the review dialog's bearing cell selects); an element the model says is
// LoadBearing has one where a layer of its construction could bear (not air, at least
// IfcMinBearingThickness thick: the claim of a finish floor of tiles is not taken), and some lines of the
// models name one. A model whose review asks
// situations (the duplex: walls and slabs where no heated room lies on either side; bricscad_roofs: its
// outer walls, said internal, against the outside; renga_house: walls the model says nothing of, by their
// sides; IfcOpenHouse: its walls and the windows standing in them, which no fills relation places) is
// summed with the review's proposals taken: its lines give the situation taken and say it was proposed, the
// building lists the groups taken, which are those the plain run names as still to choose, each with the
// situation that line proposes, and standard error names them; a model that asks nothing lists none.
TEST_F(IfcTool, BuildingIsTheSumOfItsElementLines) {
  struct Case {
    const char* name;
    bool asks;  // the review asks situations of the model
  };
  int allBearingLines = 0;
  for (const Case c : {Case{"bricscad_roofs.ifc", true}, Case{"duplex.ifc", true},
                       Case{"renga_house.ifc", true}, Case{"IfcOpenHouse_IFC4.ifc", true}}) {
    SCOPED_TRACE(c.name);
    const QString file = model(c.name);
    const ToolRun building = runTool({file, QStringLiteral("--building")});
    ASSERT_EQ(building.exitCode, 0) << building.err.toStdString();
    const QJsonObject b = QJsonDocument::fromJson(building.out.toUtf8()).object();
    ASSERT_FALSE(b.isEmpty()) << building.out.toStdString();
    const ToolRun json = runTool({file, QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    TIfcModel m;
    QString message;
    ASSERT_TRUE(ReadIfcModel(file, m, message)) << message.toStdString();
    const TIfcImportPlan plan = PlanIfcImport(m, &registry);
    std::map<QString, QString> bearingOf;  // GlobalId -> the bearing layer the review shows for its group
    std::set<QString> saidBearing;         // GlobalIds the model says LoadBearing, whose layers could bear
    for (const TIfcElementGroup& g : plan.groups)
      for (int e : g.elements) {
        const TIfcElement& el = m.elements[size_t(e)];
        if (g.isOpening() || !g.libraryConstruction.isEmpty() || g.construction < 0) continue;
        const TIfcConstructionPlan& c = plan.constructions[size_t(g.construction)];
        bearingOf[el.globalId] = c.bearingLayerName();
        bool couldBear = false;
        if (c.layerSet >= 0) {
          for (const TIfcLayer& l : m.layerSets[size_t(c.layerSet)].layers)
            couldBear |= !l.isAirLayer && l.thickness >= IfcMinBearingThickness - 1e-6;
        } else {
          couldBear = el.thickness.known() && el.thickness.value >= IfcMinBearingThickness - 1e-6;
        }
        if (el.loadBearing.value_or(false) && couldBear) saidBearing.insert(el.globalId);
      }

    std::map<QString, double> lca, area, ua, areaWithU, placeholderArea;
    int proposedLines = 0, bearingLines = 0;
    for (const QString& line : json.out.split(u'\n', Qt::SkipEmptyParts)) {
      const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
      const QString id = o.value("GlobalId").toString();
      ASSERT_TRUE(o.contains("load_bearing_layer"));
      const QString bearing = bearingOf.count(id) ? bearingOf[id] : QString();
      if (bearing.isEmpty()) {
        EXPECT_TRUE(o.value("load_bearing_layer").isNull()) << line.toStdString();
      } else {
        EXPECT_EQ(o.value("load_bearing_layer").toString(), bearing) << line.toStdString();
        ++bearingLines;
      }
      if (saidBearing.count(id)) {
        EXPECT_FALSE(bearing.isEmpty()) << "said LoadBearing: " << line.toStdString();
      }
      ASSERT_TRUE(o.value("situation_proposed").isBool()) << line.toStdString();
      proposedLines += o.value("situation_proposed").toBool();
      const QJsonObject impacts = o.value("lca").toObject();
      for (auto it = impacts.begin(); it != impacts.end(); ++it) lca[it.key()] += it.value().toDouble();
      const QString situation = o.value("situation").toString();
      if (o.value("construction").toString().isEmpty() || situation == "unknown") continue;
      const double a = o.value("area_m2").toDouble();
      area[situation] += a;
      if (o.value("U_placeholder").toBool()) {
        placeholderArea[situation] += a;
      } else if (o.value("U").isDouble()) {
        ua[situation] += a * o.value("U").toDouble();
        areaWithU[situation] += a;
      }
    }
    const double era = b.value("energy_reference_area_m2").toDouble();
    const double years = b.value("study_period_years").toDouble();
    ASSERT_GT(era, 0);
    ASSERT_GT(years, 0);
    const QJsonObject indicators = b.value("indicators").toObject();
    ASSERT_EQ(indicators.size(), 4);
    ASSERT_EQ(lca.size(), 4u);
    for (auto it = indicators.begin(); it != indicators.end(); ++it) {
      SCOPED_TRACE(it.key().toStdString());
      const QJsonObject i = it.value().toObject();
      const double total = i.value("total").toDouble();
      EXPECT_GT(total, 0);
      EXPECT_NEAR(lca[it.key()], total, 1e-6 * total + 0.01);
      EXPECT_NEAR(i.value("per_m2_year").toDouble(), total / era / years, 1e-5 * total / era / years + 1e-3);
    }
    const QJsonObject envelope = b.value("envelope").toObject();
    for (const auto& [situation, a] : area) {
      SCOPED_TRACE(situation.toStdString());
      const QJsonObject e = envelope.value(situation).toObject();
      EXPECT_NEAR(e.value("area_m2").toDouble(), a, 0.01);
      if (areaWithU[situation] > 0) {
        EXPECT_NEAR(e.value("U").toDouble(), ua[situation] / areaWithU[situation], 2e-3);
      }
      EXPECT_NEAR(e.value("placeholder_u_area_m2").toDouble(), placeholderArea[situation], 0.01);
    }
    EXPECT_EQ(envelope.size(), qsizetype(area.size()));
    allBearingLines += bearingLines;

    // The groups the plain run asks, with what each line proposes (French: "Situation à préciser : NAME
    // (… proposé : SITUATION)" or "(… trouvé : SITUATION)").
    const ToolRun plain = runTool({file});
    std::map<QString, QString> asked;
    const QString askedMark = QStringLiteral(": Situation à préciser : ");
    for (const QString& line : plain.err.split(u'\n', Qt::SkipEmptyParts)) {
      const qsizetype at = line.indexOf(askedMark);
      if (at < 0) continue;
      const QString rest = line.mid(at + askedMark.size());
      const qsizetype open = rest.lastIndexOf(QStringLiteral(" ("));
      ASSERT_GT(open, 0) << line.toStdString();
      const QString why = rest.mid(open);
      asked[rest.left(open)] = why.mid(why.lastIndexOf(QStringLiteral(" : ")) + 3).chopped(1);
    }
    const QJsonArray taken = b.value("situations_proposed").toArray();
    EXPECT_EQ(asked.empty(), !c.asks);
    EXPECT_EQ(taken.size(), qsizetype(asked.size()));
    EXPECT_EQ(proposedLines > 0, !asked.empty());
    const QStringList said = building.err.split(u'\n', Qt::SkipEmptyParts);
    for (const QJsonValue& v : taken) {
      const QString group = v.toObject().value("group").toString();
      const QString situation = v.toObject().value("situation").toString();
      SCOPED_TRACE(group.toStdString());
      ASSERT_TRUE(asked.count(group));
      EXPECT_TRUE(said.filter(group).join(u'\n').contains(asked[group])) << building.err.toStdString();
      EXPECT_TRUE(envelope.contains(situation));
    }
  }
  EXPECT_GT(allBearingLines, 0) << "some construction of the real models bears";
}

}  // namespace project_test_ifc_tool
